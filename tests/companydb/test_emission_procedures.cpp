#include "../paymentemission/EmissionFixture.h"
#include "support/TestMain.h"
#include "shell/shared/DataAccess.h"

using namespace kelo;

namespace {

QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

ExecText waitingCall(double account, const QString& form)
{
    return ExecText::proc(QStringLiteral("zebGetPagosSolicitudes"))
        .opt(QStringLiteral("07"), QStringLiteral(" = "))
        .num(QStringLiteral("IdBancoCuenta"), account)
        .text(QStringLiteral("TpConta"), form)
        .lead(QStringLiteral(","));
}

ExecText otherCall(double number, const QString& origin, const QString& type, double id, const QString& parameter,
                   double value, const QString& date = QString())
{
    ExecText c = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("07"));
    c.num(QStringLiteral("NumChe"), number).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdOrigen"), origin).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdTipo"), type).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdTabla"), id).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
    c.text(QStringLiteral("Parametro"), parameter).lead(QStringLiteral(","));
    c.num(QStringLiteral("Valor"), value).lead(QStringLiteral(","));
    if (!date.isEmpty()) c.text(QStringLiteral("Fecha"), date).lead(QStringLiteral(","));
    return c;
}

ExecText chequeCall(double number, const QString& date, double id, double value)
{
    ExecText c = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("06"));
    c.num(QStringLiteral("NumChe"), number).lead(QStringLiteral(","));
    c.text(QStringLiteral("Fecha"), date).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdOrigen"), QStringLiteral("P")).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdTipo"), QStringLiteral("D")).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdTabla"), id).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
    c.num(QStringLiteral("Valor"), value).lead(QStringLiteral(","));
    return c;
}

QStringList ids(const RowSet& rs)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << rs.at(i, QStringLiteral("IdTipo")).toString() + rs.at(i, QStringLiteral("IdTabla")).toString();
    return out;
}

QString entryOf(test::TestCompany& co, qint64 movement)
{
    return co.scalar(QStringLiteral(
                         "SELECT group_concat(IdCuenta || ':' || printf('%.2f', Debe) || '/' || printf('%.2f', Haber), ' ') "
                         "FROM (SELECT l.IdCuenta, l.Debe, l.Haber FROM ContaDiarioDet l JOIN BancosMovimientos m "
                         "      ON m.IdDiario = l.IdDiario WHERE m.IdMovBanco = ? ORDER BY l.Linea)"),
                     {Value::number(double(movement))});
}

} // namespace

class TestEmissionProcedures : public QObject {
    Q_OBJECT

private slots:
    void waitingLists_data()
    {
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cheques") << 1.0 << "B" << QStringList{"D11", "D12"};
        QTest::newRow("electronic transfer") << 1.0 << "T" << QStringList{"D13"};
        QTest::newRow("regular transfer group") << 1.0 << "R" << QStringList{"G5"};
        QTest::newRow("electronic cheque") << 1.0 << "M" << QStringList{"D16"};
        QTest::newRow("dollars") << 2.0 << "T" << QStringList{"D17"};
        QTest::newRow("no account") << 0.0 << "B" << QStringList{};
    }
    void waitingLists()
    {
        QFETCH(double, account);
        QFETCH(QString, form);
        QFETCH(QStringList, expected);
        test::TestCompany co;
        test::emissionFixture(co);
        const ExecText call = waitingCall(account, form);
        QCOMPARE(call.render(), QStringLiteral("Exec zebGetPagosSolicitudes @Opcion = '07', @IdBancoCuenta=%1,@TpConta='%2'")
                                    .arg(account)
                                    .arg(form));
        RowSet rs = RunCommand(call);
        QCOMPARE(rs.columnNames(), QStringList({"IdOrigen", "IdTipo", "IdTabla", "Proveedor", "Valor"}));
        QCOMPARE(ids(rs), expected);
        if (form == QLatin1String("R")) QCOMPARE(rs.at(0, QStringLiteral("Valor")).toDouble(), 300.0);
    }

    // A transfer becomes one movement with a balanced entry; the document's
    // balance goes down and the payment leaves the list; a second issue of
    // it is refused.
    void transferIsIssuedOnce()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        const ExecText call = otherCall(884512, QStringLiteral("P"), QStringLiteral("D"), 13,
                                        QStringLiteral("TransferenciaE"), 250.75, QStringLiteral("03-May-2024"));
        QCOMPARE(call.render(), QStringLiteral("Exec zebSetPagosCxP @Opcion='07',@NumChe=884512,@IdOrigen='P',@IdTipo='D',"
                                               "@IdTabla=13,@IdUsuario='ana',@Parametro='TransferenciaE',@Valor=250.75,"
                                               "@Fecha='03-May-2024'"));
        RowSet rs = RunCommand(call);
        QCOMPARE(err(rs), QString());
        const qint64 movement = rs.at(0, QStringLiteral("IdMovBanco")).toInt();
        QVERIFY(movement > 0);
        RowSet m = co.query(QStringLiteral("SELECT IdBancoCuenta, IdTipoTransaccion, Numero, Fecha, Valor, NombreChequeCuenta, "
                                           "IdProveedor, IdUsuarioAplica, Estado FROM BancosMovimientos WHERE IdMovBanco = ?"),
                            {Value::number(double(movement))});
        QCOMPARE(m.at(0, 0).toInt(), 1);
        QCOMPARE(m.at(0, 1).toInt(), 2);
        QCOMPARE(m.at(0, 2).toString(), QStringLiteral("884512"));
        QCOMPARE(m.at(0, 3).toDateTime().date(), QDate(2024, 5, 3));
        QCOMPARE(m.at(0, 4).toDouble(), 250.75);
        QCOMPARE(m.at(0, 5).toString(), QStringLiteral("CTA 9-99 BANCO DOS"));
        QCOMPARE(m.at(0, 6).toString(), QStringLiteral("P0002"));
        QCOMPARE(m.at(0, 7).toString(), QStringLiteral("ana"));
        QCOMPARE(entryOf(co, movement), QStringLiteral("210101001:250.75/0.00 110102001:0.00/250.75"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 13")), QStringLiteral("0.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Cantidad) || '/' || IdTipoPago FROM PagosCxPProgramacion WHERE IdCxP = 13")),
                 QStringLiteral("0.00/0"));
        QCOMPARE(ids(RunCommand(waitingCall(1, QStringLiteral("T")))), QStringList());
        // The debit note and the voucher read it back.
        RowSet note = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosMovimientos"))
                                     .opt(QStringLiteral("11"), QStringLiteral(" = "))
                                     .num(QStringLiteral("IdTabla"), double(movement)));
        QCOMPARE(note.size(), 2);
        QCOMPARE(note.at(0, QStringLiteral("Proveedor")).toString(), QStringLiteral("SERVICIOS GENERALES"));

        RowSet again = RunCommand(call);
        QCOMPARE(err(again), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '884512'")),
                 QStringLiteral("1"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 13")), QStringLiteral("0.00"));
    }

    void refusalsLeaveNothingWritten_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("id");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("other form") << 5.0 << "D" << 13.0 << "ChequeE" << 250.75
                                    << "La forma de pago no corresponde a la del pago.";
        QTest::newRow("unknown form") << 5.0 << "D" << 13.0 << "Otro" << 250.75
                                      << "La forma de pago no corresponde a la del pago.";
        QTest::newRow("changed value") << 5.0 << "D" << 13.0 << "TransferenciaE" << 250.7
                                       << "El valor del pago cambio; actualice la lista.";
        QTest::newRow("zero") << 0.0 << "D" << 13.0 << "TransferenciaE" << 250.75
                              << "El numero de transaccion debe ser un numero entero mayor a cero.";
        QTest::newRow("negative") << -3.0 << "D" << 13.0 << "TransferenciaE" << 250.75
                                  << "El numero de transaccion debe ser un numero entero mayor a cero.";
        QTest::newRow("fraction") << 1.5 << "D" << 13.0 << "TransferenciaE" << 250.75
                                  << "El numero de transaccion debe ser un numero entero mayor a cero.";
        QTest::newRow("not waiting") << 5.0 << "D" << 18.0 << "TransferenciaE" << 90.0
                                     << "El pago ya no esta pendiente de emision; actualice la lista.";
        QTest::newRow("duplicate number") << 998877.0 << "D" << 17.0 << "TransferenciaE" << 100.0
                                          << "El numero 998877 ya fue emitido en la cuenta 222.";
    }
    void refusalsLeaveNothingWritten()
    {
        QFETCH(double, number);
        QFETCH(QString, type);
        QFETCH(double, id);
        QFETCH(QString, parameter);
        QFETCH(double, value);
        QFETCH(QString, error);
        test::TestCompany co;
        test::emissionFixture(co);
        const QString before = co.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM BancosMovimientos) || '/' || (SELECT count(*) FROM ContaDiario) || '/' || "
            "(SELECT sum(Saldo) FROM PagosCxPEnc) || '/' || (SELECT sum(Cantidad) FROM PagosCxPProgramacion)"));
        RowSet rs = RunCommand(otherCall(number, QStringLiteral("P"), type, id, parameter, value));
        QCOMPARE(err(rs), error);
        QVERIFY(rs.at(0, QStringLiteral("IdMovBanco")).isNull());
        const QString after = co.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM BancosMovimientos) || '/' || (SELECT count(*) FROM ContaDiario) || '/' || "
            "(SELECT sum(Saldo) FROM PagosCxPEnc) || '/' || (SELECT sum(Cantidad) FROM PagosCxPProgramacion)"));
        QCOMPARE(after, before);
    }

    // A refusal found after the movement was written (a supplier without its
    // payable account) takes everything back.
    void lateRefusalTakesAllBack()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        co.sql(QStringLiteral("UPDATE Proveedores SET CuentaPagos = NULL WHERE IdProveedor = 'P0002';"
                              "UPDATE DocumentosGastos SET IdCuenta = '';"));
        RowSet rs = RunCommand(otherCall(77, QStringLiteral("P"), QStringLiteral("D"), 13, QStringLiteral("TransferenciaE"),
                                         250.75));
        QCOMPARE(err(rs), QStringLiteral("El proveedor SERVICIOS GENERALES no tiene cuenta contable por pagar."));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '77'")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario WHERE IdTipoPartida = 'PG'")),
                 QStringLiteral("2"));
    }

    // A group pays each of its documents; the commission goes to its own account.
    void groupAndCommission()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        RowSet g = RunCommand(otherCall(10, QStringLiteral("P"), QStringLiteral("G"), 5, QStringLiteral("TransferenciaR"), 300));
        QCOMPARE(err(g), QString());
        QCOMPARE(entryOf(co, g.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:100.00/0.00 210101001:200.00/0.00 110102001:0.00/300.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(printf('%.2f', Saldo), ',') FROM PagosCxPEnc WHERE IdCxP IN (14, 15)")),
                 QStringLiteral("0.00,100.00"));
        RowSet c = RunCommand(otherCall(11, QStringLiteral("P"), QStringLiteral("D"), 16, QStringLiteral("ChequeE"), 2000));
        QCOMPARE(err(c), QString());
        QCOMPARE(entryOf(co, c.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:2000.00/0.00 610101004:15.00/0.00 110102001:0.00/2015.00"));
        // Dollars post at the currency's rate.
        RowSet d = RunCommand(otherCall(12, QStringLiteral("P"), QStringLiteral("D"), 17, QStringLiteral("TransferenciaE"), 100));
        QCOMPARE(err(d), QString());
        QCOMPARE(entryOf(co, d.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:775.00/0.00 110102002:0.00/775.00"));
        // Without the operation date the movement is dated today.
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Fecha) FROM BancosMovimientos WHERE Numero = '12'")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A cheque takes its number from the series: the reservation is used and
    // the number cannot be issued again on the account.
    void chequeUsesItsNumber()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        auto draw = [] {
            return RunCommand(ExecText::proc(QStringLiteral("zebGetBancosCatalogo"))
                                  .opt(QStringLiteral("14"))
                                  .num(QStringLiteral("IdTabla"), 1))
                .at(0, QStringLiteral("Corre"))
                .toInt();
        };
        QCOMPARE(draw(), 1001);
        const ExecText call = chequeCall(1001, QStringLiteral("10-MAY-2024"), 11, 600);
        QCOMPARE(call.render(), QStringLiteral("Exec zebSetPagosCxP @Opcion='06',@NumChe=1001,@Fecha='10-MAY-2024',"
                                               "@IdOrigen='P',@IdTipo='D',@IdTabla=11,@IdUsuario='ana',@Valor=600"));
        RowSet rs = RunCommand(call);
        QCOMPARE(err(rs), QString());
        const qint64 movement = rs.at(0, QStringLiteral("IdMovBanco")).toInt();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosCorrelativosNumeros")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero || ' ' || date(Fecha) || ' ' || NoNegociable || ' ' || IdCorrelativo "
                                          "FROM BancosMovimientos WHERE IdMovBanco = ?"),
                           {Value::number(double(movement))}),
                 QStringLiteral("1001 2024-05-10 S 1"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 11")), QStringLiteral("400.00"));
        // The cheque data print with the mark as a text.
        RowSet print = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosMovimientos"))
                                      .opt(QStringLiteral("07"))
                                      .num(QStringLiteral("IdTabla"), double(movement)));
        QCOMPARE(print.at(0, QStringLiteral("NoNegociable")).toString(), QStringLiteral("NO NEGOCIABLE"));
        QCOMPARE(print.at(0, QStringLiteral("NombreChequeCuenta")).toString(), QStringLiteral("DISTRIBUIDORA EL SOL, S.A."));
        // A typed number already on a cheque of the account is refused; the
        // running number of the series moves past a typed one.
        RowSet dup = RunCommand(chequeCall(1001, QStringLiteral("10-MAY-2024"), 12, 500));
        QCOMPARE(err(dup), QStringLiteral("El numero 1001 ya fue emitido en la cuenta 111."));
        QCOMPARE(err(RunCommand(chequeCall(1002, QStringLiteral("10-MAY-2024"), 12, 500))), QString());
        QCOMPARE(draw(), 1003);
        // A cheque needs its date; a transfer tab's payment is not a cheque.
        test::TestCompany other;
        test::emissionFixture(other);
        QCOMPARE(err(RunCommand(chequeCall(1, QString(), 11, 600))), QStringLiteral("La fecha del cheque no es valida."));
        QCOMPARE(err(RunCommand(chequeCall(1, QStringLiteral("10-MAY-2024"), 13, 250.75))),
                 QStringLiteral("La forma de pago no corresponde a la del pago."));
    }

    // Release: back to payment selection without payment data; only a waiting payment.
    void release()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        const ExecText call = ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                  .opt(QStringLiteral("08"))
                                  .text(QStringLiteral("IdOrigen"), QStringLiteral("P"))
                                  .text(QStringLiteral("IdTipo"), QStringLiteral("G"))
                                  .num(QStringLiteral("IdTabla"), 5);
        QCOMPARE(call.render(), QStringLiteral("Exec zebSetPagosCxP @Opcion='08', @IdOrigen='P', @IdTipo='G', @IdTabla=5"));
        QCOMPARE(err(RunCommand(call)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(printf('%.2f', Cantidad) || ':' || IdTipoPago || ':' || IdBancoCuenta, ',') "
                                          "FROM PagosCxPProgramacion WHERE IdCxP IN (14, 15)")),
                 QStringLiteral("100.00:0:0,200.00:0:0"));
        QCOMPARE(ids(RunCommand(waitingCall(1, QStringLiteral("R")))), QStringList());
        QCOMPARE(err(RunCommand(call)), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
    }
};

KELO_TEST_MAIN(TestEmissionProcedures)
#include "test_emission_procedures.moc"
