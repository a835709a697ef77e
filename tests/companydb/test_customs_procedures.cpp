/*
 * Tests the stored procedures behind customs-duty payments through the same command layer the
 * editor uses. Most tests run on a fresh company seeded by customsFixture. The helpers build
 * commands for one procedure and an option code: saveCall sends 01 without a key or 02 with one,
 * applyCall sends 04, linkCall sends 05 or 06, and deletions send 03. run reduces an answer to its
 * error text, so an empty string means success. Tests then read the tables directly to prove what
 * was or was not written, and data rows change one input of a payment that otherwise passes.
 */
#include "paymentemission/CustomsFixture.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include <QTemporaryDir>
#include "support/TestMain.h"

using namespace kelo;

namespace {

// kSet carries every write these tests make (save, delete, apply, link), and kGet the reads, each
// chosen by its option code.
const QString kSet = QStringLiteral("zebSetPagosImpuestos");
const QString kGet = QStringLiteral("zebGetPagosImpuestos");

// The values of a payment that passes every check, by parameter name.
QMap<QString, QString> goodPayment()
{
    // All values are strings because saveCall converts each one to the kind the procedure takes.
    // Refusal rows overwrite a single key with a bad value.
    return {{"Numero", "987654"},   {"NumeroPoliza", "4-2024-1"}, {"Fecha", "2024-04-02"}, {"FechaDebito", "2024-04-03"},
            {"Base", "7800"},       {"Dai", "780"},               {"Iva", "1029.6"},       {"IdRegimen", "1"},
            {"FOB", "1000"},        {"Flete", "0"},               {"Seguro", "0"},         {"Tasa", "7.8"},
            {"IdBancoCuenta", "1"}, {"IdUsuario", "ana"},         {"Observaciones", "Repuestos de abril"}};
}

// An insert (no key) or update of a payment with these values, in the
// order and kinds the editor sends them.
ExecText saveCall(const QMap<QString, QString>& v, const QString& key = QString())
{
    // An empty key picks option 01, an insert, and any key picks 02, an update. This lets the same
    // values be checked both ways.
    ExecText e = ExecText::proc(kSet).opt(key.isEmpty() ? QStringLiteral("01") : QStringLiteral("02"));
    // Only the update carries IdPagoImpuesto, and it goes before the other fields.
    if (!key.isEmpty()) e.numText(QStringLiteral("IdPagoImpuesto"), key);
    // Numero goes through digits rather than numText. insertThenUpdate expects a 52-character
    // value sent this way to come back stored as text.
    e.digits(QStringLiteral("Numero"), v.value("Numero"));
    e.text(QStringLiteral("NumeroPoliza"), v.value("NumeroPoliza"));
    // QDate::fromString gives an invalid date for an empty string or an impossible one such as
    // 2024-02-31. That is how the refusal rows send a date that cannot be kept.
    e.date(QStringLiteral("Fecha"), QDate::fromString(v.value("Fecha"), Qt::ISODate));
    e.date(QStringLiteral("FechaDebito"), QDate::fromString(v.value("FechaDebito"), Qt::ISODate));
    // Amounts, the rate and the ids all go as numeric text, in this fixed order.
    for (const char* n : {"Base", "Dai", "Iva", "IdRegimen", "FOB", "Flete", "Seguro", "Tasa", "IdBancoCuenta"})
        e.numText(QString::fromLatin1(n), v.value(QString::fromLatin1(n)));
    e.text(QStringLiteral("IdUsuario"), v.value("IdUsuario"));
    e.text(QStringLiteral("Observaciones"), v.value("Observaciones"));
    return e;
}

// Applies payment id as user ana. No amounts are sent, so the procedure works from what is stored.
ExecText applyCall(int id)
{
    return ExecText::proc(kSet).opt(QStringLiteral("04")).text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
        .num(QStringLiteral("IdPagoImpuesto"), id);
}

// link true sends 05 to attach the order to the payment, and false sends 06 to detach it.
ExecText linkCall(int id, int order, bool link)
{
    return ExecText::proc(kSet).opt(link ? QStringLiteral("05") : QStringLiteral("06"))
        .num(QStringLiteral("IdPagoImpuesto"), id).num(QStringLiteral("NumeroOC"), order);
}

// ErrorText is empty on success, so the happy paths compare against QString().
QString run(const ExecText& e) { return ErrorText(RunCommand(e)); }

// Returns one column as strings in row order, so a single QCOMPARE checks both the content and the
// order.
QStringList column(const RowSet& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.at(r, name).toString();
    return out;
}

} // namespace

// What the company database keeps of customs-duty payments: its checks,
// the application as one bank debit with its entry, and that an applied
// payment no longer changes.
class TestCustomsProcedures : public QObject {
    Q_OBJECT

private slots:
    // Each row names the field to overwrite, the bad value and the exact message expected. 1234
    // and 123 are the declaration and the debit number the fixture already holds.
    void saveRefusesWhatCannotBeKept_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("no declaration") << "NumeroPoliza" << "   " << "EL NUMERO DE POLIZA ES OBLIGATORIO";
        // 51 characters, one past the 50 the message allows.
        QTest::newRow("declaration of 51") << "NumeroPoliza" << QString(51, QLatin1Char('9'))
                                           << "EL NUMERO DE POLIZA NO PUEDE TENER MAS DE 50 CARACTERES";
        QTest::newRow("declaration paid") << "NumeroPoliza" << "1234" << "YA EXISTE UN PAGO DE IMPUESTOS DE LA POLIZA 1234";
        QTest::newRow("no date") << "Fecha" << "" << "LA FECHA DEL PAGO NO ES VALIDA";
        QTest::newRow("no debit date") << "FechaDebito" << "2024-02-31" << "LA FECHA DEL DEBITO NO ES VALIDA";
        QTest::newRow("no regime") << "IdRegimen" << "0" << "DEBE SELECCIONAR UN REGIMEN";
        QTest::newRow("unknown account") << "IdBancoCuenta" << "9" << "LA CUENTA PARA PAGO NO EXISTE O NO PAGA IMPUESTOS";
        // A debit number made only of zeros counts as missing rather than as a number.
        QTest::newRow("zeros as debit") << "Numero" << "000" << "EL NUMERO DE DEBITO ES OBLIGATORIO";
        QTest::newRow("debit of 51 digits") << "Numero" << QString(51, QLatin1Char('7'))
                                            << "EL NUMERO DE DEBITO DEBE SER DE DIGITOS, HASTA 50";
        QTest::newRow("debit used") << "Numero" << "123" << "EL NUMERO DE DEBITO 123 YA FUE REGISTRADO EN ESA CUENTA";
        QTest::newRow("negative duty") << "Dai" << "-1" << "LOS VALORES DEL PAGO NO PUEDEN SER NEGATIVOS";
        QTest::newRow("no rate") << "Tasa" << "0" << "LA TASA DE CAMBIO DEBE SER MAYOR A CERO";
        // 0.004 is under a cent, and the procedure treats it as no base at all.
        QTest::newRow("no base") << "Base" << "0.004" << "LA BASE ES OBLIGATORIA";
        // The padding is trimmed, leaving five letters, which is still refused.
        QTest::newRow("five letters") << "Observaciones" << "  abcde  " << "INGRESE UNA DESCRIPCION VALIDA";
    }
    // Runs each refusal twice, as an insert and then as an update of payment 2, before checking
    // that neither call wrote anything.
    void saveRefusesWhatCannotBeKept()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        test::TestCompany co;
        test::customsFixture(co);
        QMap<QString, QString> v = goodPayment();
        v[field] = value;
        QCOMPARE(run(saveCall(v)), error);
        // The same checks on a change.
        QCOMPARE(run(saveCall(v, QStringLiteral("2"))), error);
        // The fixture holds two payments. A refused insert that slipped through would make three,
        // and a refused update would have replaced payment 2's declaration T-77.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos")), QStringLiteral("2"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT NumeroPoliza FROM PagosImpuestos WHERE IdPagoImpuesto = 2")),
                 QStringLiteral("T-77"));
    }

    // The key comes back; amounts are kept to the cent and the rate to five
    // decimals; a debit number of 50 digits is kept whole, as text.
    void insertThenUpdate()
    {
        test::TestCompany co;
        test::customsFixture(co);
        QMap<QString, QString> v = goodPayment();
        // 7800.004999 rounds to 7800.00 at the cent and reads back as 7800.0. 7.8000049 rounds to
        // 7.80000 at five decimals and reads back as 7.8.
        v["Base"] = QStringLiteral("7800.004999");
        v["Tasa"] = QStringLiteral("7.8000049");
        // Two leading zeros plus 50 nines is 52 characters in. The stored value is the 50 nines:
        // the zeros are dropped, but the digits are not turned into a number.
        v["Numero"] = QStringLiteral("00") + QString(50, QLatin1Char('9'));
        // The apostrophe must survive into the stored declaration unchanged.
        v["NumeroPoliza"] = QStringLiteral("O'Hara 1");
        RowSet answer = RunCommand(saveCall(v));
        QCOMPARE(ErrorText(answer), QString());
        const QString key = answer.at(0, QStringLiteral("IdPagoImpuesto")).toString();
        // Fixture payments hold keys 1 and 2, so the new one is 3.
        QCOMPARE(key, QStringLiteral("3"));
        // One concatenated string checks eight columns at once. Estado P marks a payment not yet
        // applied, and IdUsuarioCrea takes the IdUsuario that was sent.
        QCOMPARE(co.scalar(QStringLiteral("SELECT NumeroPoliza || '|' || Base || '|' || Tasa || '|' || Numero || '|' || "
                                          "typeof(Numero) || '|' || date(Fecha) || '|' || Estado || '|' || IdUsuarioCrea "
                                          "FROM PagosImpuestos WHERE IdPagoImpuesto = 3")),
                 QStringLiteral("O'Hara 1|7800.0|7.8|") + QString(50, QLatin1Char('9')) + QStringLiteral("|text|2024-04-02|P|ana"));
        v["Observaciones"] = QStringLiteral("Repuestos de abril, segunda entrega");
        // Saving again with the key changes the description and records ana as the one who
        // modified it.
        QCOMPARE(run(saveCall(v, key)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Observaciones || '|' || IdUsuarioModifica FROM PagosImpuestos "
                                          "WHERE IdPagoImpuesto = 3")),
                 QStringLiteral("Repuestos de abril, segunda entrega|ana"));
        // Updating a key that does not exist is refused rather than turned into an insert.
        QCOMPARE(run(saveCall(v, QStringLiteral("99"))), QStringLiteral("EL PAGO DE IMPUESTOS NO EXISTE"));
    }

    // One bank debit for the duty and the VAT, its entry, and then nothing
    // about the payment can change or be done again.
    void applyingIsOneDebitWithItsEntryAndIsFinal()
    {
        // Applies fixture payment 1. Other tests show it uses regime 1 and is linked to order 501.
        test::TestCompany co;
        test::customsFixture(co);
        RowSet answer = RunCommand(applyCall(1));
        QCOMPARE(ErrorText(answer), QString());
        // The answer returns the new bank movement's id, which is used to find both the movement
        // and its entry.
        const QString movement = answer.at(0, QStringLiteral("IdMovBanco")).toString();
        QVERIFY(movement.toInt() > 8);
        // The movement is on account 1, with transaction type 5, the payment's debit number 123,
        // value 1760 and the payment's date. IdOrigen and IdTablaOrigen are joined with no
        // separator, giving I1.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdBancoCuenta || '|' || IdTipoTransaccion || '|' || Numero || '|' || Valor "
                                          "|| '|' || date(Fecha) || '|' || IdProveedor || '|' || NombreChequeCuenta || '|' || "
                                          "IdOrigen || IdTablaOrigen || '|' || IdInterno || '|' || Firma "
                                          "FROM BancosMovimientos WHERE IdMovBanco = ?"),
                           {Value::text(movement)}),
                 QStringLiteral("1|5|123|1760.0|2024-03-11|P0001|POLIZA 1234|I1|4|ANA"));
        // Follows the movement to its accounting entry and that entry's lines, in line order.
        RowSet lines = co.query(QStringLiteral("SELECT l.IdCuenta, l.Debe, l.Haber, d.IdTipoPartida, date(d.Fecha) "
                                               "FROM BancosMovimientos m JOIN ContaDiario d ON d.IdDiario = m.IdDiario "
                                               "JOIN ContaDiarioDet l ON l.IdDiario = d.IdDiario WHERE m.IdMovBanco = ? "
                                               "ORDER BY l.Linea"),
                                {Value::text(movement)});
        // Two debits of 500 and 1260 and one credit of 1760 = 500 + 1260, which equals the
        // movement value. The entry is of type PG and dated like the movement.
        QCOMPARE(column(lines, QStringLiteral("IdCuenta")), (QStringList{"510101002", "110202001", "110102001"}));
        QCOMPARE(column(lines, QStringLiteral("Debe")), (QStringList{"500", "1260", "0"}));
        QCOMPARE(column(lines, QStringLiteral("Haber")), (QStringList{"0", "0", "1760"}));
        QCOMPARE(lines.at(0, 3).toString(), QStringLiteral("PG"));
        QCOMPARE(lines.at(0, 4).toString(), QStringLiteral("2024-03-11"));
        // Estado A, the movement id and ana are concatenated, so the payment records the debit
        // that applied it and who applied it.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || IdMovBanco || IdUsuarioAplica FROM PagosImpuestos "
                                          "WHERE IdPagoImpuesto = 1")),
                 QStringLiteral("A") + movement + QStringLiteral("ana"));

        // The debit note of the movement: one row per line of the entry.
        RowSet note = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("03"), QStringLiteral(" = "))
                                     .num(QStringLiteral("IdTabla"), movement.toDouble()));
        QCOMPARE(note.size(), 3);
        QCOMPARE(note.at(0, QStringLiteral("Proveedor")).toString(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(note.at(0, QStringLiteral("Numero")).toString(), QStringLiteral("123"));
        QCOMPARE(note.at(2, QStringLiteral("Haber")).toDouble(), 1760.0);
        // Not the note of a movement of another kind.
        QCOMPARE(RunCommand(ExecText::proc(kGet).opt(QStringLiteral("03"), QStringLiteral(" = "))
                                .num(QStringLiteral("IdTabla"), 7)).size(), 0);

        // Takes a snapshot of the movement and entry counts, which must be unchanged after every
        // refused action below.
        const QString movements = co.scalar(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM ContaDiario) "
                                                           "FROM BancosMovimientos"));
        QCOMPARE(run(applyCall(1)), QStringLiteral("EL PAGO YA FUE APLICADO"));
        QMap<QString, QString> v = goodPayment();
        v["NumeroPoliza"] = QStringLiteral("1234");
        v["Numero"] = QStringLiteral("123");
        // Sends payment 1's own declaration 1234 and debit 123. This way the refusal comes from
        // the applied state and not from a duplicate check.
        QCOMPARE(run(saveCall(v, QStringLiteral("1"))), QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE MODIFICARSE"));
        QCOMPARE(run(ExecText::proc(kSet).opt(QStringLiteral("03")).num(QStringLiteral("IdPagoImpuesto"), 1)),
                 QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE ELIMINARSE"));
        // Once the payment is applied, both linking 502 and unlinking 501 are refused.
        QCOMPARE(run(linkCall(1, 502, true)), QStringLiteral("EL PAGO YA FUE APLICADO, SUS ORDENES NO PUEDEN CAMBIAR"));
        QCOMPARE(run(linkCall(1, 501, false)), QStringLiteral("EL PAGO YA FUE APLICADO, SUS ORDENES NO PUEDEN CAMBIAR"));
        // Option 04 on the regime procedure deletes a regime. Regime 1 is still used by payment 1.
        QCOMPARE(run(ExecText::proc(QStringLiteral("zebGetPagosImpuestosRegimen")).opt(QStringLiteral("04"))
                         .num(QStringLiteral("IdRegimen"), 1)),
                 QStringLiteral("EL REGIMEN TIENE PAGOS DE IMPUESTOS REGISTRADOS, NO PUEDE ELIMINARSE"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM ContaDiario) "
                                          "FROM BancosMovimientos")),
                 movements);
        // The payment is still applied and its regime still exists.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos WHERE IdPagoImpuesto = 1 AND Estado = 'A'")),
                 QStringLiteral("1"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestosRegimenes WHERE IdRegimen = 1")),
                 QStringLiteral("1"));
    }

    // Each row breaks one precondition of applying by running SQL against the fixture before the
    // call.
    void applyRefusals_data()
    {
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("orders required, none linked")
            << 1 << "DELETE FROM PagosImpuestosOrdenes"
            << "EL REGIMEN DEFINITIVA REQUIERE ORDENES DE COMPRA, SELECCIONE LAS ORDENES DEL PAGO";
        // Moving payment 2, which has no linked orders, to regime 3 makes it need orders it lacks.
        QTest::newRow("regime without the flag needs orders")
            << 2 << "UPDATE PagosImpuestos SET IdRegimen = 3 WHERE IdPagoImpuesto = 2"
            << "EL REGIMEN DEPOSITO REQUIERE ORDENES DE COMPRA, SELECCIONE LAS ORDENES DEL PAGO";
        QTest::newRow("dollar account") << 2 << "UPDATE PagosImpuestos SET IdBancoCuenta = 2"
                                        << "LA CUENTA PARA PAGO DEBE SER EN MONEDA LOCAL";
        QTest::newRow("account no longer pays duties") << 2 << "UPDATE BancosCuentas SET PagaImpuestos = 0"
                                                       << "LA CUENTA PARA PAGO NO EXISTE O NO PAGA IMPUESTOS";
        QTest::newRow("nothing to debit") << 2 << "UPDATE PagosImpuestos SET Dai = 0, Iva = 0"
                                          << "EL PAGO NO TIENE DAI NI IVA QUE DEBITAR";
        // Gives payment 2 the debit number 1234 and turns movement 7 into type 5, the type an
        // apply itself writes. The number then counts as already issued on account 111.
        QTest::newRow("debit already issued")
            << 2 << "UPDATE PagosImpuestos SET Numero = '1234' WHERE IdPagoImpuesto = 2; "
                    "UPDATE BancosMovimientos SET IdTipoTransaccion = 5 WHERE IdMovBanco = 7"
            << "EL NUMERO DE DEBITO 1234 YA FUE EMITIDO EN LA CUENTA 111";
        // Removing the duty account parameter, or pointing the VAT one at an unknown account,
        // stops the apply before any entry is written.
        QTest::newRow("no duty account") << 1 << "DELETE FROM Parametros WHERE Parametro = 'CuentaDAI'"
                                         << "NO ESTA DEFINIDA LA CUENTA CONTABLE DEL DAI";
        QTest::newRow("VAT account unknown") << 2 << "UPDATE Parametros SET Valor = '999' WHERE Parametro = 'CuentaIVA'"
                                             << "NO ESTA DEFINIDA LA CUENTA CONTABLE DEL IVA";
        // Payment 9 does not exist, and the empty setup is skipped.
        QTest::newRow("no payment") << 9 << "" << "EL PAGO DE IMPUESTOS NO EXISTE";
    }
    void applyRefusals()
    {
        QFETCH(int, payment);
        QFETCH(QString, setup);
        QFETCH(QString, error);
        test::TestCompany co;
        test::customsFixture(co);
        // Some setups hold two statements separated by a semicolon in one string.
        if (!setup.isEmpty()) co.sql(setup);
        RowSet answer = RunCommand(applyCall(payment));
        QCOMPARE(ErrorText(answer), error);
        // A refused apply returns no movement id.
        QVERIFY(answer.at(0, QStringLiteral("IdMovBanco")).isNull());
        // The fixture starts with two movements, two entries and no applied payment. Any partial
        // write would change one of these counts.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), QStringLiteral("2"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("2"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos WHERE Estado = 'A'")), QStringLiteral("0"));
    }

    // A failure half-way leaves neither the movement nor the entry behind.
    void applyIsOneTransaction()
    {
        test::TestCompany co;
        test::customsFixture(co);
        // The trigger aborts the update of Estado that applying makes, so the call fails part way
        // through the apply.
        co.sql(QStringLiteral("CREATE TRIGGER fail_entry BEFORE UPDATE OF Estado ON PagosImpuestos "
                              "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;"));
        ScriptedDialogs dialogs;
        // Guarded must report the failed command as false instead of letting the failure escape
        // the test.
        QVERIFY(!Guarded([] { RunCommand(applyCall(2)); }));
        // Both counts are still 2, so nothing written earlier in the failed call persisted.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), QStringLiteral("2"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("2"));
        co.sql(QStringLiteral("DROP TRIGGER fail_entry"));
        // Without the trigger the same apply succeeds and adds the third movement.
        QCOMPARE(run(applyCall(2)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), QStringLiteral("3"));
    }

    // Each row gives the call and the full sorted list of order numbers expected to be linked
    // afterwards. The fixture links order 501 to payment 1.
    void linkRules_data()
    {
        QTest::addColumn<int>("payment");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("linked");
        QTest::newRow("link") << 1 << 502 << true << "" << "501,502";
        QTest::newRow("link of another payment") << 2 << 501 << true
                                                 << "LA ORDEN DE COMPRA 501 YA ESTA AFECTA AL PAGO DE LA POLIZA 1234"
                                                 << "501";
        QTest::newRow("twice") << 1 << 501 << true << "LA ORDEN DE COMPRA 501 YA ESTA SELECCIONADA" << "501";
        QTest::newRow("annulled") << 1 << 602 << true << "LA ORDEN DE COMPRA 602 ESTA ANULADA" << "501";
        QTest::newRow("unknown") << 1 << 999 << true << "LA ORDEN DE COMPRA 999 NO EXISTE" << "501";
        QTest::newRow("unlink") << 1 << 501 << false << "" << "";
        QTest::newRow("unlink one not linked") << 1 << 601 << false
                                               << "LA ORDEN DE COMPRA 601 NO ESTA SELECCIONADA EN ESTE PAGO" << "501";
        // The missing payment is reported even though order 601 exists.
        QTest::newRow("no payment") << 9 << 601 << true << "EL PAGO DE IMPUESTOS NO EXISTE" << "501";
    }
    void linkRules()
    {
        QFETCH(int, payment);
        QFETCH(int, order);
        QFETCH(bool, link);
        QFETCH(QString, error);
        QFETCH(QString, linked);
        test::TestCompany co;
        test::customsFixture(co);
        QCOMPARE(run(linkCall(payment, order, link)), error);
        // group_concat over an ordered subquery gives, for example, 501,502. coalesce turns no
        // links at all into the empty string the unlink row expects.
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(NUMERO), '') FROM "
                                          "(SELECT NUMERO FROM PagosImpuestosOrdenes ORDER BY NUMERO)")),
                 linked);
    }

    // A payment not applied is deleted with its links; a regime no payment
    // uses can be deleted.
    void deleting()
    {
        test::TestCompany co;
        test::customsFixture(co);
        // Deleting payment 1 also removes its link to 501, leaving one payment and no links.
        QCOMPARE(run(ExecText::proc(kSet).opt(QStringLiteral("03")).num(QStringLiteral("IdPagoImpuesto"), 1)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM PagosImpuestosOrdenes) "
                                          "FROM PagosImpuestos")),
                 QStringLiteral("1/0"));
        // A second delete of the same key finds nothing.
        QCOMPARE(run(ExecText::proc(kSet).opt(QStringLiteral("03")).num(QStringLiteral("IdPagoImpuesto"), 1)),
                 QStringLiteral("EL PAGO DE IMPUESTOS NO EXISTE"));
        // This is the base command for deleting a regime. ExecText(regime) copies it, so each call
        // adds only its own IdRegimen.
        const ExecText regime = ExecText::proc(QStringLiteral("zebGetPagosImpuestosRegimen")).opt(QStringLiteral("04"));
        // Regime 2 is still used by payment 2.
        QCOMPARE(run(ExecText(regime).num(QStringLiteral("IdRegimen"), 2)),
                 QStringLiteral("EL REGIMEN TIENE PAGOS DE IMPUESTOS REGISTRADOS, NO PUEDE ELIMINARSE"));
        // Regime 1 lost its only payment in the deletion above, so it can be deleted, leaving 2
        // and 3.
        QCOMPARE(run(ExecText(regime).num(QStringLiteral("IdRegimen"), 1)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdRegimen) FROM PagosImpuestosRegimenes")),
                 QStringLiteral("2,3"));
    }

    // The demo company's payments: those ready are applied with balanced
    // entries on two different accounts; the one whose regime needs orders
    // and has none is refused.
    void demoPayments()
    {
        test::TestCompany co;
        QTemporaryDir demo;
        companydb::createDemoCompany(demo.path());
        const QString path = demo.path() + QStringLiteral("/demo.db");
        // Points the shared connection at the demo file by swapping the test company's path inside
        // its connection string, so RunCommand runs against the demo.
        ls().ConnectionString = co.connectionString().replace(co.dbPath(), path);
        RowSet list = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("01")));
        // Pending payments are listed before the applied one.
        QCOMPARE(column(list, QStringLiteral("IdPagoImpuesto")), (QStringList{"2", "3", "4", "1"}));
        QCOMPARE(column(list, QStringLiteral("Estado")), (QStringList{"P", "P", "P", "A"}));
        // Payment 4's regime needs orders and it has none. Payment 1 is already applied.
        QCOMPARE(run(applyCall(4)),
                 QStringLiteral("EL REGIMEN DEPOSITO ADUANERO REQUIERE ORDENES DE COMPRA, SELECCIONE LAS ORDENES DEL PAGO"));
        QCOMPARE(run(applyCall(1)), QStringLiteral("EL PAGO YA FUE APLICADO"));
        for (int id : {2, 3}) QCOMPARE(run(applyCall(id)), QString());
        // Opens the demo file directly to inspect the entries the applies wrote.
        auto db = companydb::CompanyDb::open(path);
        // For each entry behind a movement with IdOrigen I, gathers the debit total, the credit
        // total, the movement value and the number of distinct accounts.
        RowSet entries = db->execSql(
            QStringLiteral("SELECT d.IdDiario, round(sum(l.Debe), 2), round(sum(l.Haber), 2), m.Valor, "
                           "       count(DISTINCT l.IdCuenta) "
                           "FROM BancosMovimientos m JOIN ContaDiario d ON d.IdDiario = m.IdDiario "
                           "JOIN ContaDiarioDet l ON l.IdDiario = d.IdDiario WHERE m.IdOrigen = 'I' "
                           "GROUP BY d.IdDiario ORDER BY d.IdDiario"),
            {});
        // Three entries: the demo's already applied payment 1 plus the two just applied.
        QCOMPARE(entries.size(), 3);
        for (int r = 0; r < entries.size(); ++r) {
            // Each entry balances, and its total equals its bank movement's value.
            QCOMPARE(entries.at(r, 1).toDouble(), entries.at(r, 2).toDouble());
            QCOMPARE(entries.at(r, 1).toDouble(), entries.at(r, 3).toDouble());
        }
        // Payment 3 pays VAT alone: two lines.
        QCOMPARE(column(entries, QStringLiteral("count(DISTINCT l.IdCuenta)")), (QStringList{"3", "3", "2"}));
        // Across the whole demo file, no entry has one account on both sides.
        QCOMPARE(db->execSql(QStringLiteral("SELECT count(*) FROM (SELECT l.IdDiario FROM ContaDiarioDet l "
                                            "GROUP BY l.IdDiario, l.IdCuenta HAVING sum(l.Debe) > 0 AND sum(l.Haber) > 0)"),
                             {})
                     .at(0, 0)
                     .toInt(),
                 0);
        // Releases the shared connection to the demo file before QTemporaryDir removes it at the
        // end of the scope.
        CloseConnection();
    }

    // The reads the three windows make.
    void reads()
    {
        test::TestCompany co;
        test::customsFixture(co);
        // Marks payment 1 as applied so the listing order can be checked.
        co.sql(QStringLiteral("UPDATE PagosImpuestos SET Estado = 'A' WHERE IdPagoImpuesto = 1"));
        RowSet list = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("01")));
        // Every column the list window reads must be present.
        for (const char* c : {"IdPagoImpuesto", "NumeroPoliza", "Fecha", "Regimen", "FOB", "Flete", "Seguro", "Tasa", "Base",
                              "Dai", "Iva", "Banco", "Cuenta"})
            QVERIFY2(list.columnIndex(QString::fromLatin1(c)) >= 0, c);
        // Those still to apply first.
        QCOMPARE(column(list, QStringLiteral("IdPagoImpuesto")), (QStringList{"2", "1"}));
        QCOMPARE(list.at(1, QStringLiteral("Regimen")).toString(), QStringLiteral("DEFINITIVA"));
        QCOMPARE(list.at(1, QStringLiteral("Banco")).toString(), QStringLiteral("BANCO UNO"));

        // Option 02 reads one payment. The bank account comes back formatted as bank, account
        // number and currency.
        RowSet one = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("02")).num(QStringLiteral("IdPagoImpuesto"), 1));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0, QStringLiteral("Fob")).toDouble(), 1200.0);
        QCOMPARE(one.at(0, QStringLiteral("BancoCuenta")).toString(), QStringLiteral("BANCO UNO - 111 (Q)"));

        // Option 05 returns a payment's orders as one text.
        auto ordersText = [](int id) {
            return RunCommand(ExecText::proc(kGet).opt(QStringLiteral("05")).num(QStringLiteral("IdPagoImpuesto"), id))
                .at(0, QStringLiteral("Ordenes")).toString();
        };
        // Payment 1 already has 501, so adding 601 makes the text join both with OC- prefixes. A
        // payment with no orders gives N/A.
        co.sql(QStringLiteral("INSERT INTO PagosImpuestosOrdenes VALUES (1, 601)"));
        QCOMPARE(ordersText(1), QStringLiteral("OC-501, OC-601"));
        QCOMPARE(ordersText(2), QStringLiteral("N/A"));
        // This read sends the option as a text parameter named OPCION instead of through opt.
        // Option 04 returns the linked orders with their suppliers.
        RowSet linked = RunCommand(ExecText::proc(kGet).text(QStringLiteral("OPCION"), QStringLiteral("04"))
                                       .num(QStringLiteral("IdPagoImpuesto"), 1));
        QCOMPARE(column(linked, QStringLiteral("Proveedor")), (QStringList{"DISTRIBUIDORA EL SOL", "IMPORTADORA O'HARA"}));

        // Option 35 of the order procedure filters orders by supplier name.
        auto search = [](const QString& text) {
            return column(RunCommand(ExecText::proc(QStringLiteral("zebGetOrdenesCompra"))
                                         .text(QStringLiteral("OPCION"), QStringLiteral("35"))
                                         .text(QStringLiteral("NOMPROV"), text)),
                          QStringLiteral("NUMERO"));
        };
        // Empty text returns 501, 502 and 601 but not the annulled 602. Matching ignores case, the
        // apostrophe in O'HARA is handled, and a % is taken literally, so it matches nothing.
        QCOMPARE(search(QString()), (QStringList{"501", "502", "601"}));
        QCOMPARE(search(QStringLiteral("O'HARA")), QStringList{"601"});
        QCOMPARE(search(QStringLiteral("distribuidora")), (QStringList{"501", "502"}));
        QCOMPARE(search(QStringLiteral("%")), QStringList());

        // Regimes come back sorted by description.
        RowSet regimes = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosImpuestosRegimen")).opt(QStringLiteral("05")));
        QCOMPARE(column(regimes, QStringLiteral("Descripcion")), (QStringList{"DEFINITIVA", "DEPOSITO", "TEMPORAL"}));
    }
};

KELO_TEST_MAIN(TestCustomsProcedures)
#include "test_customs_procedures.moc"
