/*
 * Exercises the stored procedures behind advance liquidations through RunCommand, on a fresh test
 * company loaded by liquidationFixture in every test, so no test sees another's writes. Small
 * builders assemble the zebSetPagosCxP calls (attach, save amounts, remove, post) and the
 * zebGetPagosCxL listing. The tests then read the answer's Error column or query the tables
 * directly. A liquidation follows a fixed order: attach a document to an advance, save its amounts
 * on that PagosCxL row, then post, which books one entry for the advance's unposted rows. Results
 * are compared as formatted text, so amounts are checked to the cent.
 */
#include "LiquidationFixture.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"

using namespace kelo;

namespace {

// Reads the Error column of the first answer row; the tests treat an empty text as acceptance and
// compare it with QString().
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

RowSet call(const ExecText& c) { return RunCommand(c); }

// Builds the option-22 call that puts document IdCxP on advance IdPago. attachRules expects it to
// write exactly one PagosCxL row, and expects a second identical call to be refused.
ExecText attachCall(double idCxP, double idPago)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("22"))
        .num(QStringLiteral("IdCxP"), idCxP)
        .num(QStringLiteral("IdPago"), idPago);
}

// Builds the option-24 call that stores amounts on an attached row: Monto in the document's
// currency, MontoL in the advance's, plus the Tasa and Factor relating them. The procedure is
// expected to check MontoL against Monto times Factor, rounded to cents.
ExecText saveCall(double idCxP, double idPago, double monto, double montoL, double tasa, double factor)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("24"))
        .num(QStringLiteral("IdCxP"), idCxP)
        .num(QStringLiteral("IdPago"), idPago)
        .num(QStringLiteral("Monto"), monto)
        .num(QStringLiteral("MontoL"), montoL)
        .num(QStringLiteral("Tasa"), tasa)
        .num(QStringLiteral("Factor"), factor);
}

// Builds the option-23 call that takes a document off an advance; once the row is posted, the
// tests expect it to be refused.
ExecText removeCall(double idCxP, double idPago)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("23"))
        .num(QStringLiteral("IdCxP"), idCxP)
        .num(QStringLiteral("IdPago"), idPago);
}

// Builds the option-25 posting call. The user is always "ana" and the date has a default, so a
// posted entry's header can be compared as fixed text such as "LQ 2021-04-02 00:00:00 LIQ5".
ExecText postCall(double idPago, const QString& notes, const QDate& date = QDate(2021, 4, 2))
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("25"))
        .num(QStringLiteral("IdPago"), idPago)
        .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
        .date(QStringLiteral("Fecha"), date)
        .text(QStringLiteral("Observaciones"), notes);
}

// Builds the option-01 list of advances for a supplier; with an empty supplier it lists every
// supplier's advances.
ExecText listCall(const QString& supplier)
{
    return ExecText::proc(QStringLiteral("zebGetPagosCxL")).opt(QStringLiteral("01")).text(QStringLiteral("IdProveedor"), supplier);
}

// Collects one named column of every row as text, in row order. An empty RowSet gives an empty
// list, so comparing with QStringList{} checks that no rows came back.
QStringList column(const RowSet& rs, const char* name)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.at(i, QString::fromLatin1(name)).toString();
    return out;
}

// Renders an entry's lines as "account:debit/credit" joined by spaces. The inner ORDER BY Linea
// fixes the order group_concat receives, so a change in line order fails the comparison. For
// example, a 150 debit on 210101001 reads "210101001:150.00/0.00".
QString entryLines(test::TestCompany& co, qint64 idDiario)
{
    return co.scalar(QStringLiteral("SELECT group_concat(IdCuenta || ':' || printf('%.2f', Debe) || '/' || printf('%.2f', Haber), ' ') "
                                    "FROM (SELECT IdCuenta, Debe, Haber FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY Linea)"),
                     {Value::number(double(idDiario))});
}

} // namespace

class TestLiquidationProcedures : public QObject {
    Q_OBJECT

private slots:
    void advancesToLiquidate_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QStringList>("advances");
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QStringList>("liquidated");
        // With no supplier the list holds advances 5 and 6 of P0001 and advance 7 of P0002.
        // Advance 7 shows a balance of 0 and 300 liquidated because it is already wholly set
        // against document 23.
        QTest::newRow("every supplier") << "" << QStringList{"5", "6", "7"} << QStringList{"1000", "200", "0"}
                                        << QStringList{"0", "0", "300"};
        QTest::newRow("one supplier") << "P0002" << QStringList{"7"} << QStringList{"0"} << QStringList{"300"};
        // The supplier code is matched regardless of case: "p0001" finds P0001's two advances.
        QTest::newRow("code in lower case") << "p0001" << QStringList{"5", "6"} << QStringList{"1000", "200"}
                                            << QStringList{"0", "0"};
    }

    void advancesToLiquidate()
    {
        QFETCH(QString, supplier);
        QFETCH(QStringList, advances);
        QFETCH(QStringList, balances);
        QFETCH(QStringList, liquidated);
        test::TestCompany co;
        test::liquidationFixture(co);
        RowSet rs = call(listCall(supplier));
        QCOMPARE(column(rs, "IdPago"), advances);
        QCOMPARE(column(rs, "Saldo"), balances);
        QCOMPARE(column(rs, "Liquidado"), liquidated);
        // Header details are checked only on the unfiltered list, where row 0 is advance 5 and row
        // 1 is the dollar advance 6.
        if (supplier.isEmpty()) {
            QCOMPARE(rs.at(0, QStringLiteral("Banco")).toString(), QStringLiteral("BANCO UNO"));
            QCOMPARE(rs.at(0, QStringLiteral("NumeroBanco")).toString(), QStringLiteral("4455"));
            QCOMPARE(rs.at(0, QStringLiteral("IdUsuarioEmite")).toString(), QStringLiteral("eva"));
            QCOMPARE(rs.at(1, QStringLiteral("Moneda")).toString(), QStringLiteral("DOLARES"));
        }
        // Option 06 is expected to name just the two suppliers that have advances, in this order.
        RowSet suppliers = call(ExecText::proc(QStringLiteral("zebGetPagosCxL")).opt(QStringLiteral("06")));
        QCOMPARE(column(suppliers, "Nombre"), (QStringList{"DISTRIBUIDORA EL SOL", "FERRETERIA CENTRAL"}));
    }

    void pendingDocuments_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("documents");
        QTest::newRow("supplier code") << "IdProveedor" << "P0001" << QStringList{"20", "21"};
        // An empty supplier code is taken as no filter at all.
        QTest::newRow("no supplier") << "IdProveedor" << "" << QStringList{"20", "21", "22"};
        // Consulta matches part of the supplier's name regardless of case, the "series-number"
        // text of a document, or the supplier code.
        QTest::newRow("part of the name") << "Consulta" << "ferre" << QStringList{"22"};
        QTest::newRow("series and number") << "Consulta" << "B-200" << QStringList{"21"};
        QTest::newRow("supplier code as text") << "Consulta" << "P0001" << QStringList{"20", "21"};
        QTest::newRow("empty search") << "Consulta" << "" << QStringList{"20", "21", "22"};
        // A quote in the search text is expected to give no rows at all, not an answer row
        // carrying an error.
        QTest::newRow("a quote searched") << "Consulta" << "O'Brien" << QStringList{};
    }

    void pendingDocuments()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        QFETCH(QStringList, documents);
        test::TestCompany co;
        test::liquidationFixture(co);
        // The parameter name comes from the data row, so this one slot covers both the IdProveedor
        // and the Consulta filters of option 08.
        RowSet rs = call(ExecText::proc(QStringLiteral("zebGetPagosCxP")).opt(QStringLiteral("08")).text(parameter, value));
        QCOMPARE(column(rs, "IdCxP"), documents);
    }

    void attachRules_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("advance");
        QTest::addColumn<QString>("error");
        QTest::newRow("validated with balance") << 20 << 5 << "";
        QTest::newRow("other currency") << 21 << 5 << "";
        // Only validated documents with balance left can be attached. Document 23's balance is
        // fully taken by another advance, which gives the same refusal as a document with nothing
        // left.
        QTest::newRow("not validated") << 24 << 5 << "El documento FACTURA A-101 no ha sido validado";
        QTest::newRow("nothing left") << 25 << 5 << "El documento FACTURA A-102 no tiene saldo disponible";
        QTest::newRow("taken by another advance") << 23 << 5 << "El documento FACTURA C-400 no tiene saldo disponible";
        // Advance 8 gets the message that covers both a missing advance and one not issued.
        QTest::newRow("advance not issued") << 20 << 8 << "El anticipo no existe o no ha sido emitido";
        QTest::newRow("unknown document") << 99 << 5 << "El documento no existe";
    }

    void attachRules()
    {
        QFETCH(int, document);
        QFETCH(int, advance);
        QFETCH(QString, error);
        test::TestCompany co;
        test::liquidationFixture(co);
        // A refused attach must write nothing, and an accepted one exactly one row; the count
        // query checks both cases.
        QCOMPARE(err(call(attachCall(document, advance))), error);
        const QString rows = co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxL WHERE IdPago = ? AND IdCxP = ?"),
                                       {Value::number(advance), Value::number(document)});
        QCOMPARE(rows, error.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        // Attaching the same pair again is refused with a message built from the document's Serie
        // and Numero, so the expected text is read from PagosCxPEnc.
        if (error.isEmpty())
            QCOMPARE(err(call(attachCall(document, advance))),
                     co.scalar(QStringLiteral("SELECT 'El documento FACTURA ' || Serie || '-' || Numero || ' ya esta cargado en este anticipo' "
                                              "FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(document)}));
    }

    // Amounts in the document's currency and the advance's: MontoL is the
    // factor times the amount, in cents; the document's balance and the
    // advance's value bound them.
    void amountsInBothCurrencies_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("advance");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("montoL");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        // Document 20 is in quetzales with a balance of 400.00: the whole of it fits, but 400.01
        // is a cent too much.
        QTest::newRow("same currency, whole balance") << 20 << 5 << 400.0 << 1.0 << 1.0 << 400.0 << "" << "400.00/400.00";
        QTest::newRow("same currency, part") << 20 << 5 << 150.25 << 1.0 << 1.0 << 150.25 << "" << "150.25/150.25";
        QTest::newRow("a cent above the balance") << 20 << 5 << 400.01 << 1.0 << 1.0 << 400.01
                                                  << "NO SE PUEDE LIQUIDAR MAS QUE EL SALDO DISPONIBLE DEL DOCUMENTO"
                                                  << "0.00/0.00";
        // Dollar document 21 on quetzal advance 5: 50.00 × 7.75 = 387.50.
        QTest::newRow("dollars into quetzales") << 21 << 5 << 50.0 << 7.75 << 7.75 << 387.5 << "" << "50.00/387.50";
        // 33.33 × 7.7777 = 259.2307…, which rounds to 259.23, the MontoL accepted.
        QTest::newRow("dollars rounded to cents") << 21 << 5 << 33.33 << 7.7777 << 7.7777 << 259.23 << ""
                                                  << "33.33/259.23";
        // Advance 6 is in dollars, so the factor inverts the rate: 400.00 × 0.125 = 50.00, while
        // Tasa keeps 8.
        QTest::newRow("quetzales into dollars") << 20 << 6 << 400.0 << 8.0 << 0.125 << 50.0 << "" << "400.00/50.00";
        QTest::newRow("rate of zero") << 21 << 5 << 10.0 << 0.0 << 0.0 << 0.0
                                      << "DEBE INGRESAR UNA TASA DE CAMBIO PRIMERO" << "0.00/0.00";
        // 10.00 × 7.75 = 77.50, not 80.00, so the save is refused.
        QTest::newRow("value not the factor times the amount")
            << 21 << 5 << 10.0 << 7.75 << 7.75 << 80.0
            << "El valor liquidado no corresponde al valor a liquidar por el factor de cambio" << "0.00/0.00";
        QTest::newRow("negative") << 20 << 5 << -1.0 << 1.0 << 1.0 << -1.0 << "El valor a liquidar no puede ser negativo"
                                  << "0.00/0.00";
    }

    void amountsInBothCurrencies()
    {
        QFETCH(int, document);
        QFETCH(int, advance);
        QFETCH(double, monto);
        QFETCH(double, tasa);
        QFETCH(double, factor);
        QFETCH(double, montoL);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        test::TestCompany co;
        test::liquidationFixture(co);
        // The row is attached first so the save has something to update. A refused save leaves
        // that row's amounts unset or zero, which printf shows as 0.00/0.00.
        QCOMPARE(err(call(attachCall(document, advance))), QString());
        QCOMPARE(err(call(saveCall(document, advance, monto, montoL, tasa, factor))), error);
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f/%.2f', Monto, MontoL) FROM PagosCxL WHERE IdPago = ? AND IdCxP = ?"),
                           {Value::number(advance), Value::number(document)}),
                 stored);
    }

    // The MontoL values of an advance's rows together may not exceed the advance's value. Adding
    // 120 on top of 300 is refused; once document 23 drops to 180, the 120 fits, since 180 + 120 =
    // 300.
    void advanceValueBoundsTheRows()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Advance 7 (Q 300.00) is already wholly set against document 23.
        QCOMPARE(err(call(attachCall(22, 7))), QString());
        QCOMPARE(err(call(saveCall(22, 7, 120, 120, 1, 1))),
                 QStringLiteral("No se puede liquidar mas que el valor del anticipo (300.00)"));
        QCOMPARE(err(call(saveCall(23, 7, 180, 180, 1, 1))), QString());
        QCOMPARE(err(call(saveCall(22, 7, 120, 120, 1, 1))), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', sum(MontoL)) FROM PagosCxL WHERE IdPago = 7")),
                 QStringLiteral("300.00"));
    }

    // Posting turns the saved rows of advance 5 into one entry: a debit on 210101001 per row at
    // its quetzal value, and one credit on 110201001 for the total, 150.00 + 387.50 = 537.50.
    void postingBooksOneEntryOnce()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(attachCall(21, 5))), QString());
        QCOMPARE(err(call(saveCall(20, 5, 150, 150, 1, 1))), QString());
        QCOMPARE(err(call(saveCall(21, 5, 50, 387.5, 7.75, 7.75))), QString());
        // Entries are counted before posting, so the check holds whatever the fixture has already
        // booked.
        const QString before = co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario"));

        // Notes that hold text plus a line break are accepted; notes made only of breaks and
        // blanks are refused (see postingRefusals).
        RowSet posted = call(postCall(5, QStringLiteral("Liquidacion de marzo\nsegunda linea")));
        QCOMPARE(err(posted), QString());
        const qint64 idDiario = posted.at(0, QStringLiteral("IdDiario")).toInt();
        QVERIFY(idDiario > 0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QString::number(before.toInt() + 1));
        QCOMPARE(entryLines(co, idDiario),
                 QStringLiteral("210101001:150.00/0.00 210101001:387.50/0.00 110201001:0.00/537.50"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdTipoPartida || ' ' || Fecha || ' ' || Origen || IdOrigen FROM ContaDiario WHERE IdDiario = ?"),
                           {Value::number(double(idDiario))}),
                 QStringLiteral("LQ 2021-04-02 00:00:00 LIQ5"));
        // Each document's balance drops by Monto in its own currency: document 20 goes from 400 −
        // 150 = 250, and dollar document 21 from 50 − 50 = 0.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(printf('%.2f', Saldo), ' ') FROM PagosCxPEnc WHERE IdCxP IN (20, 21) ORDER BY IdCxP")),
                 QStringLiteral("250.00 0.00"));
        // Both rows carry the new entry's IdDiario, which is what marks them as posted.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxL WHERE IdPago = 5 AND IdDiario = ?"),
                           {Value::number(double(idDiario))}),
                 QStringLiteral("2"));

        // Posted rows stay as they are; nothing is posted twice.
        QCOMPARE(err(call(postCall(5, QStringLiteral("otra vez")))),
                 QStringLiteral("No hay documentos por liquidar en este anticipo"));
        // A posted row can be neither changed nor removed; the refusal names the entry by its LQ
        // number.
        QVERIFY(err(call(saveCall(20, 5, 10, 10, 1, 1))).startsWith(QStringLiteral("El documento ya fue liquidado en la partida LQ-")));
        QVERIFY(err(call(removeCall(20, 5))).startsWith(QStringLiteral("El documento ya fue liquidado en la partida LQ-")));
        // None of the refused calls books another entry.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QString::number(before.toInt() + 1));

        // The advance shows what is liquidated; it stays in the list while some of it is not.
        RowSet list = call(listCall(QStringLiteral("P0001")));
        // Advance 5 is worth 1000: 537.5 liquidated leaves 462.5, so it stays in the list.
        QCOMPARE(column(list, "Liquidado").value(0), QStringLiteral("537.5"));
        QCOMPARE(column(list, "Saldo").value(0), QStringLiteral("462.5"));
    }

    void postingRefusals_data()
    {
        QTest::addColumn<int>("advance");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        // Breaks and blanks alone count as no notes at all.
        QTest::newRow("notes of line breaks only") << 5 << "\n\r\n " << "Las Observaciones son obligatorias";
        // Advance 7's supplier has no advances account, so posting is refused and the message
        // names the supplier.
        QTest::newRow("no advances account") << 7 << "Notas" << "El proveedor FERRETERIA CENTRAL no tiene cuenta contable de anticipos.";
        // Advance 6 has nothing saved on it to post.
        QTest::newRow("nothing to post") << 6 << "Notas" << "No hay documentos por liquidar en este anticipo";
        QTest::newRow("not issued") << 8 << "Notas" << "El anticipo no existe o no ha sido emitido";
    }

    void postingRefusals()
    {
        QFETCH(int, advance);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        test::TestCompany co;
        test::liquidationFixture(co);
        // Advance 5 gets a saved row in every case, so only the advance named by the data row
        // decides the refusal.
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(saveCall(20, 5, 100, 100, 1, 1))), QString());
        RowSet answer = call(postCall(advance, notes));
        QCOMPARE(err(answer), error);
        // A refusal returns no IdDiario and leaves no entry and no posted row; the zero counts
        // mean the fixture starts with no entries.
        QVERIFY(answer.at(0, QStringLiteral("IdDiario")).isNull());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxL WHERE IdDiario IS NOT NULL")), QStringLiteral("0"));
    }

    // A posting whose two sides differ in quetzales puts the difference on
    // the exchange-difference account of the parameters, a posting account;
    // without one nothing is posted.
    void exchangeDifferenceNeedsItsAccount_data()
    {
        const QString missing = QStringLiteral("No esta definida la cuenta de diferencial cambiario en los parametros "
                                               "(CuentaDiferencialCambiario)");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("no parameter") << "" << missing;
        // A blank parameter (a single space) is treated like a missing one, while an account that
        // is unknown or not a detail account gets a message that names it.
        QTest::newRow("blank parameter") << "INSERT INTO Parametros VALUES ('CuentaDiferencialCambiario', ' ')" << missing;
        QTest::newRow("unknown account") << "INSERT INTO Parametros VALUES ('CuentaDiferencialCambiario', '799')"
                                         << "La cuenta de diferencial cambiario 799 no existe o no es de detalle";
        QTest::newRow("not a posting account")
            << "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('6102', 'GASTOS FINANCIEROS', 3, 0);"
               "INSERT INTO Parametros VALUES ('CuentaDiferencialCambiario', '6102')"
            << "La cuenta de diferencial cambiario 6102 no existe o no es de detalle";
        QTest::newRow("a posting account")
            << "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('610201001', 'DIFERENCIAL CAMBIARIO', 5, 1);"
               "INSERT INTO Parametros VALUES ('CuentaDiferencialCambiario', '610201001')"
            << "";
    }

    void exchangeDifferenceNeedsItsAccount()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        test::TestCompany co;
        test::liquidationFixture(co);
        // The setup runs before any call, so the parameter is in place when posting reads it.
        if (!setup.isEmpty()) co.sql(setup);
        // US$ 50.00 booked at 7.75 (387.50), liquidated at 7.80 (390.00).
        QCOMPARE(err(call(attachCall(21, 5))), QString());
        // Saved at 7.80: 50 × 7.8 = 390.00, against the 387.50 the document was booked at.
        QCOMPARE(err(call(saveCall(21, 5, 50, 390, 7.8, 7.8))), QString());
        RowSet answer = call(postCall(5, QStringLiteral("Notas")));
        QCOMPARE(err(answer), error);
        if (error.isEmpty()) {
            // The difference, 390.00 − 387.50 = 2.50, goes on the third line as a debit, so the
            // debits of 387.50 + 2.50 equal the 390.00 credit.
            QCOMPARE(entryLines(co, answer.at(0, QStringLiteral("IdDiario")).toInt()),
                     QStringLiteral("210101001:387.50/0.00 110201001:0.00/390.00 610201001:2.50/0.00"));
            QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 21")),
                     QStringLiteral("0.00"));
        } else {
            // Without a usable account the whole posting is refused: nothing is booked and no row
            // is marked.
            QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("0"));
            QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxL WHERE IdDiario IS NOT NULL")), QStringLiteral("0"));
        }
    }

    // Pieces of a dollar document liquidated one after the other add up to
    // what its entry credited: the last one takes what is left, to the cent.
    void piecesOfADocumentAddUpToItsEntry()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // US$ 10.00 booked at 7.7777: Q 77.78 on the payable account.
        // Each piece against its own advance in quetzales: 5, 10 and 11.
        co.sql(QStringLiteral(R"(
            UPDATE PagosCxPEnc SET Valor = 10, Saldo = 10, Tasa = 7.7777 WHERE IdCxP = 21;
            INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('610201001', 'DIFERENCIAL', 5, 1);
            INSERT INTO Parametros VALUES ('CuentaDiferencialCambiario', '610201001');
            INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                          IdUsuario, FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza) VALUES
                (10, '2021-03-01', 'P0001', 'Q', 1, 100, 'Segundo', 'A', 'ana', '2021-03-01', 'ana', 'luis'),
                (11, '2021-03-01', 'P0001', 'Q', 1, 100, 'Tercero', 'A', 'ana', '2021-03-01', 'ana', 'luis');
            INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,
                                           IdProveedor, IdMoneda, Valor, Tasa, Estado, IdOrigen, IdTipo, IdTablaOrigen,
                                           IdUsuarioAplica, FechaAplica) VALUES
                (40, 1, 2, '4470', 10, 'EVA', '2021-03-05', 'P0001', 'Q', 100, 1, 'E', 'S', 'A', 10, 'eva', '2021-03-05'),
                (41, 1, 2, '4471', 11, 'EVA', '2021-03-05', 'P0001', 'Q', 100, 1, 'E', 'S', 'A', 11, 'eva', '2021-03-05');
            INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) VALUES (40, 10, 100), (41, 11, 100);
        )"));
        QStringList debits;
        // 3.33 + 3.33 + 3.34 = 10.00 dollars, each set against a different quetzal advance.
        const std::pair<int, double> pieces[] = {{5, 3.33}, {10, 3.33}, {11, 3.34}};
        for (const auto& [advance, piece] : pieces) {
            QCOMPARE(err(call(attachCall(21, advance))), QString());
            // MontoL is the piece times the rate rounded to cents, for example 3.33 × 7.7777 =
            // 25.8997 → 25.90, so the save's check passes.
            const double montoL = std::round(piece * 7.7777 * 100) / 100;
            QCOMPARE(err(call(saveCall(21, advance, piece, montoL, 7.7777, 7.7777))), QString());
            RowSet answer = call(postCall(advance, QStringLiteral("Parte")));
            QCOMPARE(err(answer), QString());
            debits << co.scalar(QStringLiteral("SELECT printf('%.2f', Debe) FROM ContaDiarioDet WHERE IdDiario = ? AND Linea = 1"),
                                {answer.at(0, QStringLiteral("IdDiario"))});
        }
        // The first two debits are 25.90 each. The last takes 77.78 − 51.80 = 25.98, so the three
        // add up to the 77.78 booked and no cent is left on the payable account.
        QCOMPARE(debits, (QStringList{"25.90", "25.90", "25.98"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 21")),
                 QStringLiteral("0.00"));
    }

    void documentsOfAnAdvanceAndTheirMarks()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // A document entered for the advance is set against it as it is created.
        co.sql(QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, "
                              "Valor, IdOrigen, NumeroOrigen, Estado) VALUES "
                              "(30, 'P0001', 2, 'Q', '', '900', '2021-03-20', '2021-03-20', 75, 'L', 5, 'P')"));
        // Document 30 has IdOrigen 'L' and NumeroOrigen 5, which ties it to advance 5 without any
        // attach call.
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(attachCall(21, 5))), QString());
        QCOMPARE(err(call(saveCall(20, 5, 400, 400, 1, 1))), QString());
        // Option 27 lists the advance's documents: its own document first, marked xColor 0, then
        // the attached ones, marked 1.
        RowSet rs = call(ExecText::proc(QStringLiteral("zebGetPagosCxP")).opt(QStringLiteral("27")).num(QStringLiteral("IdPago"), 5));
        QCOMPARE(column(rs, "IdCxP"), (QStringList{"30", "20", "21"}));
        QCOMPARE(column(rs, "xColor"), (QStringList{"0", "1", "1"}));
        // Saldo is in each document's currency: 50 is dollar document 21's balance.
        QCOMPARE(column(rs, "Saldo"), (QStringList{"75", "400", "50"}));
        // Document 21 shows Tasa 0 because no amounts were saved on it yet.
        QCOMPARE(column(rs, "Tasa"), (QStringList{"1", "1", "0"}));
        // Numero joins Serie and Numero with a dash, and shows the number alone when Serie is
        // empty.
        QCOMPARE(column(rs, "Numero"), (QStringList{"900", "A-100", "B-200"}));

        // Taken off: the advance's own document goes with it, another one only leaves.
        QCOMPARE(err(call(removeCall(30, 5))), QString());
        QCOMPARE(err(call(removeCall(20, 5))), QString());
        // Only document 20 is left: removing 30 deleted the document itself, while removing 20
        // only took it off the advance, as the next refusal shows.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdCxP IN (20, 30)")), QStringLiteral("1"));
        QCOMPARE(err(call(removeCall(20, 5))), QStringLiteral("El documento no esta cargado en este anticipo"));
    }

    // A liquidation that lowers a scheduled document's balance below its
    // schedule lowers the schedule with it; one below the balance stays.
    void scheduleNeverExceedsTheBalance_data()
    {
        QTest::addColumn<double>("scheduled");
        QTest::addColumn<double>("liquidated");
        QTest::addColumn<QString>("after");   // Saldo/scheduled
        // Document 20's balance is 400. Liquidating 300 leaves 100, so a schedule of 400 comes
        // down to 100.
        QTest::newRow("part of the balance") << 400.0 << 300.0 << "100.00/100.00";
        QTest::newRow("whole balance") << 400.0 << 400.0 << "0.00/0.00";
        // A schedule of 50 is already below the 100 left, so it stays.
        QTest::newRow("schedule below what is left") << 50.0 << 300.0 << "100.00/50.00";
        // A schedule of 100.01 is a cent above and comes down to 100.00.
        QTest::newRow("schedule just above what is left") << 100.01 << 300.0 << "100.00/100.00";
    }
    void scheduleNeverExceedsTheBalance()
    {
        QFETCH(double, scheduled);
        QFETCH(double, liquidated);
        QFETCH(QString, after);
        test::TestCompany co;
        test::liquidationFixture(co);
        // The schedule exists before the liquidation, so it is the posting's change of balance
        // that must adjust it.
        co.query(QStringLiteral("INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza) VALUES (20, ?, 'ana')"),
                 {Value::number(scheduled)});
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(saveCall(20, 5, liquidated, liquidated, 1, 1))), QString());
        QCOMPARE(err(call(postCall(5, QStringLiteral("Papeleria")))), QString());
        const QString state = QStringLiteral("SELECT printf('%.2f', x.Saldo) || '/' || printf('%.2f', s.Cantidad) FROM PagosCxPEnc x "
                                             "JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP WHERE x.IdCxP = 20");
        QCOMPARE(co.scalar(state), after);
        // A file whose schedules were left above their balances before is mended when it is upgraded.
        co.sql(QStringLiteral("DROP TRIGGER PagosCxPEnc_ProgramacionDentroDelSaldo; "
                              "DELETE FROM kelo_schema WHERE Archivo = '92m_schedule_within_balance.sql'; "
                              "UPDATE PagosCxPProgramacion SET Cantidad = 950 WHERE IdCxP = 20; "
                              "INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad) VALUES (22, 120);"));
        // Dropping the trigger and its schema record makes upgrade run that one script again. It
        // must report only that file, bring document 20's schedule of 950 down to its balance, and
        // leave document 22's 120 as it is.
        QCOMPARE(companydb::CompanyDb::upgrade(co.dbPath(), companydb::CompanyDb::schemaScripts()),
                 QStringList{QStringLiteral("92m_schedule_within_balance.sql")});
        // After the upgrade the schedule equals the balance, so the expected text is the left half
        // of after twice, for example "0.00/0.00".
        QCOMPARE(co.scalar(state), after.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + after.section(QLatin1Char('/'), 0, 0));
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Cantidad) FROM PagosCxPProgramacion WHERE IdCxP = 22")),
                 QStringLiteral("120.00"));
    }

    // Calls that name no user record the session's: a liquidated amount
    // changed, a document brought into a fund.
    void writesKeepTheSessionUser()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(saveCall(20, 5, 150, 150, 1, 1))), QString());
        // The save names no user, yet IdUsuarioModifica must be ana, the session's user, and
        // FechaModifica must be filled.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioModifica || ' ' || (FechaModifica IS NOT NULL) FROM PagosCxL WHERE IdCxP = 20")),
                 QStringLiteral("ana 1"));
        // Fund 3 is added so that option 27 has a fund to bring document 22 into.
        co.sql(QStringLiteral("INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdMoneda, Monto, Activo) VALUES "
                              "(3, 'CAJA CHICA CENTRAL', 'Q', 500, 1);"));
        QCOMPARE(err(call(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                              .opt(QStringLiteral("27"))
                              .num(QStringLiteral("IdCxP"), 22)
                              .num(QStringLiteral("IdCajaChica"), 3))),
                 QString());
        // coalesce turns a missing user into "(nadie)", so the comparison fails with a readable
        // value.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCajaChica || ' ' || coalesce(IdUsuario, '(nadie)') FROM CajasChicasDocumentos "
                                          "WHERE IdCxP = 22")),
                 QStringLiteral("3 ana"));
    }

    void postingAlsoPostsTheAdvancesOwnDocuments()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Advance 5's own document 30 gets its own detail lines: a debit on 610101001 and a credit
        // on 210101001.
        co.sql(QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, "
                              "Valor, IdOrigen, NumeroOrigen, Estado) VALUES "
                              "(30, 'P0001', 2, 'Q', '', '900', '2021-03-20', '2021-03-20', 75, 'L', 5, 'P');"
                              "INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdCuenta, Debe, Haber, ValorE) VALUES "
                              "(30, 1, 'G', '610101001', 75, 0, 75), (30, 1, 'P', '210101001', 0, 75, 0)"));
        // No attach call is made: the advance's own document takes amounts directly.
        QCOMPARE(err(call(saveCall(30, 5, 75, 75, 1, 1))), QString());
        RowSet posted = call(postCall(5, QStringLiteral("Recibo de fletes")));
        QCOMPARE(err(posted), QString());
        const qint64 lq = posted.at(0, QStringLiteral("IdDiario")).toInt();
        const QString own = co.scalar(QStringLiteral("SELECT IdDiario FROM PagosCxPEnc WHERE IdCxP = 30"));
        // The document gets an entry of its own, separate from the liquidation's.
        QVERIFY(own.toLongLong() != lq);
        QCOMPARE(entryLines(co, own.toLongLong()), QStringLiteral("610101001:75.00/0.00 210101001:0.00/75.00"));
        QCOMPARE(entryLines(co, lq), QStringLiteral("210101001:75.00/0.00 110201001:0.00/75.00"));
        // Posting also validates the document ('V') and clears its balance.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || printf(' %.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 30")),
                 QStringLiteral("V 0.00"));
    }

    void printDataGroupsEachDocument()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Detail lines are given to document 20 only; document 21 has none.
        co.sql(QStringLiteral("INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdCuenta, Debe, Haber) VALUES "
                              "(20, 1, 'G', '610101001', 400, 0), (20, 1, 'P', '210101001', 0, 400)"));
        QCOMPARE(err(call(attachCall(20, 5))), QString());
        QCOMPARE(err(call(attachCall(21, 5))), QString());
        // Option 05 is expected to give one row per detail line of document 20, plus a single row
        // with an empty account for document 21, which has no lines.
        RowSet rs = call(ExecText::proc(QStringLiteral("zebGetPagosCxL")).opt(QStringLiteral("05"), QStringLiteral(" = ")).num(QStringLiteral("IdPago"), 5));
        QCOMPARE(rs.size(), 3);
        QCOMPARE(column(rs, "IdCuenta"), (QStringList{"610101001", "210101001", ""}));
        QCOMPARE(column(rs, "ProveedorPago"), QStringList(3, QStringLiteral("DISTRIBUIDORA EL SOL")));
        QCOMPARE(column(rs, "Documento").value(0), QStringLiteral("FACTURA"));
        // IdCxL is the same on a document's rows and differs between documents, so rows can be
        // grouped by document.
        QCOMPARE(rs.at(0, QStringLiteral("IdCxL")).toString(), rs.at(1, QStringLiteral("IdCxL")).toString());
        QVERIFY(rs.at(1, QStringLiteral("IdCxL")).toString() != rs.at(2, QStringLiteral("IdCxL")).toString());
    }
};

// The .moc include after this line is needed because the Q_OBJECT test class is declared in this
// source file.
KELO_TEST_MAIN(TestLiquidationProcedures)
#include "test_liquidation_procedures.moc"
