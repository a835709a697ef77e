/*
 * Exercises the payment-emission stored procedures against a fixture company: the lists of
 * payments waiting for emission, issuing transfers and cheques, refusals that must write nothing,
 * releasing a payment, and dollar payments that book an exchange difference. Each test builds a
 * fresh test::TestCompany and loads emissionFixture. It builds calls with the helpers below, in
 * several tests first pinning their parameters through test::sent, then runs them with RunCommand.
 * Results come from the returned RowSet's Error and IdMovBanco columns and from direct SQL on the
 * tables. entryOf and owedOnPayables turn the accounting into strings and cents so that a single
 * compare checks a whole entry.
 */
#include "../paymentemission/EmissionFixture.h"
#include "support/SentCall.h"
#include "support/TestMain.h"
#include "shell/shared/DataAccess.h"

using namespace kelo;

namespace {

// Reads the Error column of the first row; the tests treat an empty string as an accepted call and
// compare it with QString().
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// Builds option 07 of the request-list procedure, filtered by bank account and a payment-form code
// (B, T, R or M in waitingLists); waitingLists checks the resulting parameter list against
// SentCall before running it.
ExecText waitingCall(double account, const QString& form)
{
    return ExecText::proc(QStringLiteral("zebGetPagosSolicitudes"))
        .opt(QStringLiteral("07"), QStringLiteral(" = "))
        .num(QStringLiteral("IdBancoCuenta"), account)
        .text(QStringLiteral("TpConta"), form)
        .lead(QStringLiteral(","));
}

// Builds option 07 of zebSetPagosCxP, which issues non-cheque payments; Parametro carries the form
// name (TransferenciaE, TransferenciaR or ChequeE in these tests) and the user is always "ana".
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
    // An empty date adds no Fecha parameter at all; groupAndCommission relies on this to check
    // that the movement is then dated today.
    if (!date.isEmpty()) c.text(QStringLiteral("Fecha"), date).lead(QStringLiteral(","));
    return c;
}

// Builds option 06, the cheque issue. Unlike otherCall it always sends Fecha, even when empty,
// which is how chequeUsesItsNumber reaches the invalid-date refusal. Origin and type are fixed to
// P and D, so each cheque pays one document.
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

// Keys each listed payment as IdTipo followed by IdTabla, so type D with table 11 gives "D11" and
// group 5 gives "G5", and rows compare in order with a plain QStringList.
QStringList ids(const RowSet& rs)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << rs.at(i, QStringLiteral("IdTipo")).toString() + rs.at(i, QStringLiteral("IdTabla")).toString();
    return out;
}

// Renders the lines of the journal linked to a bank movement, in Linea order, as
// account:debit/credit with two decimals, space separated; a 250.75 transfer gives
// "210101001:250.75/0.00 110102001:0.00/250.75". The link goes through BancosMovimientos.IdDiario.
QString entryOf(test::TestCompany& co, qint64 movement)
{
    return co.scalar(QStringLiteral(
                         "SELECT group_concat(IdCuenta || ':' || printf('%.2f', Debe) || '/' || printf('%.2f', Haber), ' ') "
                         "FROM (SELECT l.IdCuenta, l.Debe, l.Haber FROM ContaDiarioDet l JOIN BancosMovimientos m "
                         "      ON m.IdDiario = l.IdDiario WHERE m.IdMovBanco = ? ORDER BY l.Linea)"),
                     {Value::number(double(movement))});
}


// Dollar documents 60 (US$ 3,876.00) and, for a group, 61 (US$ 1,000.00) of
// P0001, validated, each booked at bookedRate by its own entry (960, 961)
// on 210101001, scheduled whole on the dollar account 2 (at 7.75) to be
// paid in the form given (3 cheque, 1 transfer, 2 group 9 by regular
// transfer); the exchange difference goes to 610201001.
void dollarDocuments(test::TestCompany& co, double bookedRate, int form, bool group)
{
    // The exchange-difference account and its parameter go in first;
    // exchangeDifferenceNeedsItsAccount deletes the parameter again to provoke its refusal.
    co.sql(QStringLiteral(R"(
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('610201001', 'DIFERENCIAL CAMBIARIO', 5, 1);
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaDiferencialCambiario', '610201001');
    )"));
    // A group adds document 61, so the group owes 3,876.00 + 1,000.00 = 4,876.00.
    const QList<std::pair<int, double>> docs = group ? QList<std::pair<int, double>>{{60, 3876}, {61, 1000}}
                                                     : QList<std::pair<int, double>>{{60, 3876}};
    for (const auto& [id, value] : docs) {
        // Local amount rounded to cents: 3876 × 7.78 = 30155.28 and 1000 × 7.70 = 7700.00.
        const double booked = std::round(value * bookedRate * 100) / 100;
        const Value idV = Value::number(id);
        // Each document gets its own journal numbered 900 + id (960, 961), inside the IdDiario >=
        // 900 range that owedOnPayables sums.
        co.query(QStringLiteral("INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, "
                                "IdUsuarioCrea) VALUES (?1 + 900, 'CP', ?1, '2024-05-01', 'INV', 'CXP', ?1, 'ana')"),
                 {idV});
        // Debits expense 610101004 and credits payables 210101001 with the booked amount; that
        // credit is what a payment must clear.
        co.query(QStringLiteral("INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES "
                                "(?1 + 900, 1, '610101004', ?2, 0), (?1 + 900, 2, '210101001', 0, ?2)"),
                 {idV, Value::number(booked)});
        // Saldo starts equal to Valor, Tasa holds the booked rate, Estado is 'V', and IdDiario
        // points at the entry above.
        co.query(QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, "
                                "Valor, Saldo, Tasa, Estado, IdDiario) VALUES (?1, 'P0001', 1, 'US$', 'INV', ?1, '2024-05-01', "
                                "'2024-06-01', ?2, ?2, ?3, 'V', ?1 + 900)"),
                 {idV, Value::number(value), Value::number(bookedRate)});
        // Schedules the whole value on bank account 2 in the given form; IdGrupo is 9 for a group
        // and 0 otherwise, matching the G 9 call in dollarPaymentClearsWhatTheDocumentBooked.
        co.query(QStringLiteral("INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdTipoPago, NombreChequeCuenta, IdBancoCuenta, "
                                "IdGrupo) VALUES (?1, ?2, ?3, 'DISTRIBUIDORA EL SOL', 2, ?4)"),
                 {idV, Value::number(value), Value::number(form), Value::number(group ? 9 : 0)});
    }
}

// What 210101001 still owes in local cents (credit less debit).
qint64 owedOnPayables(test::TestCompany& co)
{
    // Sums rounded integer cents so two-decimal amounts compare exactly; coalesce turns no lines
    // into 0. A negative result means a debit remains, as in the last test's -686223.
    return co.scalar(QStringLiteral("SELECT CAST(coalesce(sum(round(Haber * 100)) - sum(round(Debe * 100)), 0) AS INTEGER) "
                                    "FROM ContaDiarioDet WHERE IdCuenta = '210101001' AND IdDiario >= 900"))
        .toLongLong();
}

} // namespace

// Each slot builds its own company, so no test sees another's writes; each _data slot feeds rows
// through QFETCH to the slot of the same name.
class TestEmissionProcedures : public QObject {
    Q_OBJECT

private slots:
    // Each row gives bank account, form code and the expected payment keys in order; account 0
    // matches nothing, so that list is empty, and the dollar row reads account 2.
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
        // Pins the parameter names and values the builder produces before the call is run.
        QCOMPARE(test::sent(call),
                 test::SentCall("zebGetPagosSolicitudes", "07", {{"IdBancoCuenta", account}, {"TpConta", form}}));
        RowSet rs = RunCommand(call);
        // The list's column names and order are part of what is checked, not just its rows.
        QCOMPARE(rs.columnNames(), QStringList({"IdOrigen", "IdTipo", "IdTabla", "Proveedor", "Valor"}));
        QCOMPARE(ids(rs), expected);
        // The group row carries the group's total: group 5 pays 100.00 and 200.00 (see
        // groupAndCommission), so 300.
        if (form == QLatin1String("R")) QCOMPARE(rs.at(0, QStringLiteral("Valor")).toDouble(), 300.0);
    }

    // A transfer becomes one movement with a balanced entry; the document's
    // balance goes down and the payment leaves the list; a second issue of
    // it is refused.
    void transferIsIssuedOnce()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        // Document 13 is scheduled as a 250.75 electronic transfer on account 1 for supplier
        // P0002.
        const ExecText call = otherCall(884512, QStringLiteral("P"), QStringLiteral("D"), 13,
                                        QStringLiteral("TransferenciaE"), 250.75, QStringLiteral("03-May-2024"));
        QCOMPARE(test::sent(call),
                 test::SentCall("zebSetPagosCxP", "07", {{"NumChe", 884512}, {"IdOrigen", "P"}, {"IdTipo", "D"},
                                                         {"IdTabla", 13}, {"IdUsuario", "ana"},
                                                         {"Parametro", "TransferenciaE"}, {"Valor", 250.75},
                                                         {"Fecha", "03-May-2024"}}));
        RowSet rs = RunCommand(call);
        QCOMPARE(err(rs), QString());
        const qint64 movement = rs.at(0, QStringLiteral("IdMovBanco")).toInt();
        QVERIFY(movement > 0);
        RowSet m = co.query(QStringLiteral("SELECT IdBancoCuenta, IdTipoTransaccion, Numero, Fecha, Valor, NombreChequeCuenta, "
                                           "IdProveedor, IdUsuarioAplica, Estado FROM BancosMovimientos WHERE IdMovBanco = ?"),
                            {Value::number(double(movement))});
        // Columns are read by index in SELECT order: account 1, transaction type 2, the number
        // stored as text, the date taken from "03-May-2024", the value, the payee name, the
        // supplier and the applying user.
        QCOMPARE(m.at(0, 0).toInt(), 1);
        QCOMPARE(m.at(0, 1).toInt(), 2);
        QCOMPARE(m.at(0, 2).toString(), QStringLiteral("884512"));
        QCOMPARE(m.at(0, 3).toDateTime().date(), QDate(2024, 5, 3));
        QCOMPARE(m.at(0, 4).toDouble(), 250.75);
        QCOMPARE(m.at(0, 5).toString(), QStringLiteral("CTA 9-99 BANCO DOS"));
        QCOMPARE(m.at(0, 6).toString(), QStringLiteral("P0002"));
        QCOMPARE(m.at(0, 7).toString(), QStringLiteral("ana"));
        // Payables are debited and the bank account 110102001 credited with the same 250.75, so
        // the entry balances.
        QCOMPARE(entryOf(co, movement), QStringLiteral("210101001:250.75/0.00 110102001:0.00/250.75"));
        // The full balance is cleared, and the schedule drops to amount 0 and form 0, which takes
        // it off the T list.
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

        // Repeating the identical call must be refused, leave one movement with that number and
        // keep the balance at 0.00.
        RowSet again = RunCommand(call);
        QCOMPARE(err(again), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '884512'")),
                 QStringLiteral("1"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 13")), QStringLiteral("0.00"));
    }

    // Each row runs otherCall for origin P without a date; 250.7 is 0.05 short of the scheduled
    // 250.75; document 18 is not waiting; 998877 is already issued on the account of document 17.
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
        // Packs movement count, journal count, total balance and total scheduled into one string,
        // so one compare covers all four tables; SQLite's || yields NULL if any part is NULL.
        const QString before = co.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM BancosMovimientos) || '/' || (SELECT count(*) FROM ContaDiario) || '/' || "
            "(SELECT sum(Saldo) FROM PagosCxPEnc) || '/' || (SELECT sum(Cantidad) FROM PagosCxPProgramacion)"));
        RowSet rs = RunCommand(otherCall(number, QStringLiteral("P"), type, id, parameter, value));
        QCOMPARE(err(rs), error);
        // On a refusal the IdMovBanco column is present but null.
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
        // With the supplier's CuentaPagos null and every document type's IdCuenta empty, no
        // payable account can be found for the payment.
        co.sql(QStringLiteral("UPDATE Proveedores SET CuentaPagos = NULL WHERE IdProveedor = 'P0002';"
                              "UPDATE DocumentosGastos SET IdCuenta = '';"));
        RowSet rs = RunCommand(otherCall(77, QStringLiteral("P"), QStringLiteral("D"), 13, QStringLiteral("TransferenciaE"),
                                         250.75));
        QCOMPARE(err(rs), QStringLiteral("El proveedor SERVICIOS GENERALES no tiene cuenta contable por pagar."));
        // No movement numbered 77 remains and the 'PG' journal count stays at 2, so the written
        // movement and any entry were taken back.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '77'")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario WHERE IdTipoPartida = 'PG'")),
                 QStringLiteral("2"));
    }

    // A group pays each of its documents; the commission goes to its own account.
    void groupAndCommission()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        // Pays group 5 (documents 14 and 15) by regular transfer for its 300 total.
        RowSet g = RunCommand(otherCall(10, QStringLiteral("P"), QStringLiteral("G"), 5, QStringLiteral("TransferenciaR"), 300));
        QCOMPARE(err(g), QString());
        // One debit line per document in the group, and one bank credit for the total.
        QCOMPARE(entryOf(co, g.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:100.00/0.00 210101001:200.00/0.00 110102001:0.00/300.00"));
        // Document 14 is cleared; document 15 keeps 100.00, as the group paid 200.00 of it.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(printf('%.2f', Saldo), ',') FROM PagosCxPEnc WHERE IdCxP IN (14, 15)")),
                 QStringLiteral("0.00,100.00"));
        // An electronic cheque for document 16: the bank pays 2000 plus a 15.00 commission, booked
        // on 610101004.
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
        // Reads Corre from catalog option 14 for series 1, the next cheque number of the series.
        auto draw = [] {
            return RunCommand(ExecText::proc(QStringLiteral("zebGetBancosCatalogo"))
                                  .opt(QStringLiteral("14"))
                                  .num(QStringLiteral("IdTabla"), 1))
                .at(0, QStringLiteral("Corre"))
                .toInt();
        };
        QCOMPARE(draw(), 1001);
        const ExecText call = chequeCall(1001, QStringLiteral("10-MAY-2024"), 11, 600);
        QCOMPARE(test::sent(call),
                 test::SentCall("zebSetPagosCxP", "06", {{"NumChe", 1001}, {"Fecha", "10-MAY-2024"}, {"IdOrigen", "P"},
                                                         {"IdTipo", "D"}, {"IdTabla", 11}, {"IdUsuario", "ana"},
                                                         {"Valor", 600}}));
        RowSet rs = RunCommand(call);
        QCOMPARE(err(rs), QString());
        const qint64 movement = rs.at(0, QStringLiteral("IdMovBanco")).toInt();
        // After issuing, BancosCorrelativosNumeros is empty, so the reservation made by drawing is
        // used up.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosCorrelativosNumeros")), QStringLiteral("0"));
        // Number, date parsed from "10-MAY-2024", non-negotiable mark S and series 1 are stored on
        // the movement.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero || ' ' || date(Fecha) || ' ' || NoNegociable || ' ' || IdCorrelativo "
                                          "FROM BancosMovimientos WHERE IdMovBanco = ?"),
                           {Value::number(double(movement))}),
                 QStringLiteral("1001 2024-05-10 S 1"));
        // Paying 600 of document 11 leaves 400.00.
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 11")), QStringLiteral("400.00"));
        // The cheque data print with the mark as a text.
        RowSet print = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosMovimientos"))
                                      .opt(QStringLiteral("07"))
                                      .num(QStringLiteral("IdTabla"), double(movement)));
        // Option 07, the print read, returns the S mark as the text "NO NEGOCIABLE".
        QCOMPARE(print.at(0, QStringLiteral("NoNegociable")).toString(), QStringLiteral("NO NEGOCIABLE"));
        QCOMPARE(print.at(0, QStringLiteral("NombreChequeCuenta")).toString(), QStringLiteral("DISTRIBUIDORA EL SOL, S.A."));
        // A typed number already on a cheque of the account is refused; the
        // running number of the series moves past a typed one.
        RowSet dup = RunCommand(chequeCall(1001, QStringLiteral("10-MAY-2024"), 12, 500));
        QCOMPARE(err(dup), QStringLiteral("El numero 1001 ya fue emitido en la cuenta 111."));
        // Typing 1002 is accepted, and the next draw gives 1003: the running number moves past the
        // typed one.
        QCOMPARE(err(RunCommand(chequeCall(1002, QStringLiteral("10-MAY-2024"), 12, 500))), QString());
        QCOMPARE(draw(), 1003);
        // A cheque needs its date; a transfer tab's payment is not a cheque.
        test::TestCompany other;
        test::emissionFixture(other);
        // chequeCall sends an empty Fecha here, which the procedure refuses.
        QCOMPARE(err(RunCommand(chequeCall(1, QString(), 11, 600))), QStringLiteral("La fecha del cheque no es valida."));
        // Document 13 is scheduled as a transfer, so the cheque option refuses it as the wrong
        // form.
        QCOMPARE(err(RunCommand(chequeCall(1, QStringLiteral("10-MAY-2024"), 13, 250.75))),
                 QStringLiteral("La forma de pago no corresponde a la del pago."));
    }

    // Release: back to payment selection without payment data; only a waiting payment.
    void release()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        // Option 08, the release, takes only origin, type and id: no number, date or user.
        const ExecText call = ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                  .opt(QStringLiteral("08"))
                                  .text(QStringLiteral("IdOrigen"), QStringLiteral("P"))
                                  .text(QStringLiteral("IdTipo"), QStringLiteral("G"))
                                  .num(QStringLiteral("IdTabla"), 5);
        QCOMPARE(test::sent(call),
                 test::SentCall("zebSetPagosCxP", "08", {{"IdOrigen", "P"}, {"IdTipo", "G"}, {"IdTabla", 5}}));
        QCOMPARE(err(RunCommand(call)), QString());
        // Amounts 100.00 and 200.00 stay while form and bank account drop to 0, returning the
        // payments to selection.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(printf('%.2f', Cantidad) || ':' || IdTipoPago || ':' || IdBancoCuenta, ',') "
                                          "FROM PagosCxPProgramacion WHERE IdCxP IN (14, 15)")),
                 QStringLiteral("100.00:0:0,200.00:0:0"));
        // The released group leaves the R list, and releasing it again is refused as no longer
        // waiting.
        QCOMPARE(ids(RunCommand(waitingCall(1, QStringLiteral("R")))), QStringList());
        QCOMPARE(err(RunCommand(call)), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
    }

    // A dollar payment at today's rate debits each document's payable with
    // what the document's own entry credited; the bank pays at the movement's
    // rate and the difference goes to the exchange-difference account.
    void dollarPaymentClearsWhatTheDocumentBooked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("bookedRate");
        QTest::addColumn<QString>("entry");
        // Bank credits at 7.75: 3876 × 7.75 = 30039.00 for one document, 4876 × 7.75 = 37789.00
        // for the group.
        const QString one = QStringLiteral("210101001:%1/0.00 110102002:0.00/30039.00");
        const QString two = QStringLiteral("210101001:%1/0.00 210101001:%2/0.00 110102002:0.00/37789.00");
        for (const QString& kind : {QStringLiteral("cheque"), QStringLiteral("transfer")}) {
            // Booked 30155.28 exceeds the bank's 30039.00 by 116.28, which is credited to
            // 610201001.
            QTest::addRow("%s booked above", qPrintable(kind))
                << kind << 7.78 << one.arg(QStringLiteral("30155.28")) + QStringLiteral(" 610201001:0.00/116.28");
            // Booked 29845.20 falls 193.80 short of 30039.00, so the difference is debited.
            QTest::addRow("%s booked below", qPrintable(kind))
                << kind << 7.70 << one.arg(QStringLiteral("29845.20")) + QStringLiteral(" 610201001:193.80/0.00");
            // At the same rate the payable equals the bank credit and no difference line is
            // written.
            QTest::addRow("%s booked at the same rate", qPrintable(kind)) << kind << 7.75 << one.arg(QStringLiteral("30039.00"));
        }
        // 30155.28 + 7780.00 − 37789.00 = 146.28 credited.
        QTest::newRow("group booked above")
            << "group" << 7.78 << two.arg(QStringLiteral("30155.28"), QStringLiteral("7780.00")) + QStringLiteral(" 610201001:0.00/146.28");
        // 37789.00 − (29845.20 + 7700.00) = 243.80 debited.
        QTest::newRow("group booked below")
            << "group" << 7.70 << two.arg(QStringLiteral("29845.20"), QStringLiteral("7700.00")) + QStringLiteral(" 610201001:243.80/0.00");
        QTest::newRow("group booked at the same rate")
            << "group" << 7.75 << two.arg(QStringLiteral("30039.00"), QStringLiteral("7750.00"));
    }
    void dollarPaymentClearsWhatTheDocumentBooked()
    {
        QFETCH(QString, kind);
        QFETCH(double, bookedRate);
        QFETCH(QString, entry);
        test::TestCompany co;
        test::emissionFixture(co);
        const bool group = kind == QLatin1String("group");
        // Form codes follow dollarDocuments: cheque 3, group 2, single transfer 1.
        dollarDocuments(co, bookedRate, kind == QLatin1String("cheque") ? 3 : group ? 2 : 1, group);
        // A cheque pays document 60 alone; the group transfer pays group 9 for its 4,876 total.
        RowSet rs = kind == QLatin1String("cheque")
                        ? RunCommand(chequeCall(5001, QStringLiteral("10-MAY-2024"), 60, 3876))
                        : RunCommand(otherCall(5001, QStringLiteral("P"), group ? QStringLiteral("G") : QStringLiteral("D"),
                                               group ? 9 : 60, group ? QStringLiteral("TransferenciaR") : QStringLiteral("TransferenciaE"),
                                               group ? 4876 : 3876));
        QCOMPARE(err(rs), QString());
        QCOMPARE(entryOf(co, rs.at(0, QStringLiteral("IdMovBanco")).toInt()), entry);
        // The payment's debits cancel the documents' credits to the cent.
        QCOMPARE(owedOnPayables(co), 0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', sum(Saldo)) FROM PagosCxPEnc WHERE IdCxP IN (60, 61)")),
                 QStringLiteral("0.00"));
    }

    // Paid in two parts, a dollar document clears its booked credit in the
    // end: each part takes its share, the last what is left.
    void dollarDocumentPaidInParts()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        dollarDocuments(co, 7.78, 1, false);
        // Only 1000.01 of the 3,876.00 is scheduled for the first part.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET Cantidad = 1000.01 WHERE IdCxP = 60"));
        RowSet first = RunCommand(otherCall(5001, QStringLiteral("P"), QStringLiteral("D"), 60,
                                            QStringLiteral("TransferenciaE"), 1000.01));
        QCOMPARE(err(first), QString());
        // First share 1000.01 × 7.78 = 7780.0778 → 7780.08; bank 1000.01 × 7.75 = 7750.0775 →
        // 7750.08; the 30.00 difference is credited.
        QCOMPARE(entryOf(co, first.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:7780.08/0.00 110102002:0.00/7750.08 610201001:0.00/30.00"));
        // Issuing reset the schedule to zero, so amount, form, account and payee are set again for
        // the rest.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET Cantidad = 2875.99, IdTipoPago = 1, IdBancoCuenta = 2, "
                              "NombreChequeCuenta = 'DISTRIBUIDORA EL SOL' WHERE IdCxP = 60"));
        RowSet rest = RunCommand(otherCall(5002, QStringLiteral("P"), QStringLiteral("D"), 60,
                                           QStringLiteral("TransferenciaE"), 2875.99));
        QCOMPARE(err(rest), QString());
        // The last part debits what is left, 30155.28 − 7780.08 = 22375.20; bank 2875.99 × 7.75 →
        // 22288.92; difference 86.28.
        QCOMPARE(entryOf(co, rest.at(0, QStringLiteral("IdMovBanco")).toInt()),
                 QStringLiteral("210101001:22375.20/0.00 110102002:0.00/22288.92 610201001:0.00/86.28"));
        QCOMPARE(owedOnPayables(co), 0);
    }

    // Without the exchange-difference account a payment that needs it is
    // refused and nothing is written.
    void exchangeDifferenceNeedsItsAccount()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        dollarDocuments(co, 7.78, 1, false);
        // Booked at 7.78 and paid at 7.75, this payment needs a difference line, so the missing
        // parameter must stop it.
        co.sql(QStringLiteral("DELETE FROM Parametros WHERE Parametro = 'CuentaDiferencialCambiario'"));
        RowSet rs = RunCommand(otherCall(5001, QStringLiteral("P"), QStringLiteral("D"), 60, QStringLiteral("TransferenciaE"), 3876));
        QCOMPARE(err(rs), QStringLiteral("No esta definida la cuenta de diferencial cambiario en los parametros "
                                         "(CuentaDiferencialCambiario)"));
        // No movement was written and the document still owes its full 3876.00.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '5001'")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 60")),
                 QStringLiteral("3876.00"));
    }
    // A dollar note (booked at 7.72) applied to document 60 twice, the first
    // application removed, then the rest of the document paid by cheque:
    // nothing of the document stays on the payable, only the note's open
    // share (888.89 of its 7,720.00).
    void aChequeForTheRestClearsADocumentWhoseApplicationWasRemoved()
    {
        test::TestCompany co;
        test::emissionFixture(co);
        // Document 60 is booked at 7.78 and scheduled for cheque.
        dollarDocuments(co, 7.78, 3, false);
        // Adds a credit-note document type 6 on 510101001 and sets the dollar rate to 7.72, so the
        // note books 1000 × 7.72 = 7720.00.
        co.sql(QStringLiteral(R"(
            INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('510101001', 'DEVOLUCIONES', 5, 1);
            INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito) VALUES
                (6, 'NOTA DE CREDITO', '510101001', 'N', 1);
            UPDATE Monedas SET Tasa = 7.72 WHERE IdMoneda = 'US$';
        )"));
        // Option 16 saves a 1,000-dollar note for P0001 and returns its IdCxP.
        const RowSet saved = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                            .opt(QStringLiteral("16"))
                                            .text(QStringLiteral("IdProveedor"), QStringLiteral("P0001"))
                                            .text(QStringLiteral("IdMoneda"), QStringLiteral("US$"))
                                            .text(QStringLiteral("Serie"), QStringLiteral("NC"))
                                            .text(QStringLiteral("Numero"), QStringLiteral("1"))
                                            .text(QStringLiteral("Fecha"), QStringLiteral("02-MAY-2024"))
                                            .num(QStringLiteral("Valor"), 1000)
                                            .num(QStringLiteral("IdDocGasto"), 6)
                                            .text(QStringLiteral("CreditoFiscal"), QStringLiteral("N"))
                                            .text(QStringLiteral("Observaciones"), QStringLiteral("Rebaja"))
                                            .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        QCOMPARE(err(saved), QString());
        const double note = saved.at(0, QStringLiteral("IdCxP")).toDouble();
        // The rate goes back to 7.75 before the note is applied.
        co.sql(QStringLiteral("UPDATE Monedas SET Tasa = 7.75 WHERE IdMoneda = 'US$'"));
        // Applies 333.33 and then 111.11 of the note to document 60, each with Tasa 0.
        for (double amount : {333.33, 111.11})
            QCOMPARE(err(RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                        .opt(QStringLiteral("17"))
                                        .num(QStringLiteral("IdCxP"), note)
                                        .num(QStringLiteral("IdCxPAbona"), 60)
                                        .num(QStringLiteral("Valor"), amount)
                                        .num(QStringLiteral("Tasa"), 0))),
                     QString());
        // Takes the smallest IdTabla in PagosCxPAbonos as the first application, which option 21
        // then removes.
        const double first = co.scalar(QStringLiteral("SELECT min(IdTabla) FROM PagosCxPAbonos")).toDouble();
        QCOMPARE(err(RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                    .opt(QStringLiteral("21"))
                                    .num(QStringLiteral("IdTabla"), first)
                                    .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")))),
                 QString());
        // What is left is 3876 − 111.11 = 3764.89, scheduled and paid by cheque.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET Cantidad = 3764.89 WHERE IdCxP = 60"));
        QCOMPARE(err(RunCommand(chequeCall(5001, QStringLiteral("10-MAY-2024"), 60, 3764.89))), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 60")),
                 QStringLiteral("0.00"));
        // −686223 cents is the note's open share left as a debit: 1000 − 111.11 = 888.89, and
        // 888.89 × 7.72 = 6862.2308 → 6862.23.
        QCOMPARE(owedOnPayables(co), -686223);
    }
};

KELO_TEST_MAIN(TestEmissionProcedures)
#include "test_emission_procedures.moc"
