/*
 * Drives the database procedures that save, validate, issue and release supplier advances. Calls
 * go through RunCommand against a TestCompany seeded by fixture(), except demoAdvances, which
 * opens the demo database directly through CompanyDb. The anonymous-namespace helpers build each
 * ExecText call and reduce answers to short strings, so one QCOMPARE checks a whole entry or list.
 * writes() takes a snapshot that refusal tests compare before and after a call to show nothing
 * changed. The tests follow the order the procedures require: payment data are saved before
 * validation, and validation comes before issue or release.
 */
#include "../paymentemission/EmissionFixture.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include "support/SentCall.h"
#include "support/TestMain.h"
#include <QDir>
#include <QTemporaryDir>

using namespace kelo;

// The accounting validation of an advance on the database's side: the
// request with its payment data, the two entries it previews and posts, its
// place in the emission list, its issue and its release.

namespace {

// kGet serves the request, the previews, the waiting and authorised lists and the payee lists.
// kSet saves, validates, changes and groups requests. Which action runs depends on the option
// passed.
const QString kGet = QStringLiteral("zebGetPagosSolicitudes");
const QString kSet = QStringLiteral("zebSetPagosSolicitudes");

// Reads the Error column of the first row. Success is checked by comparing this text with an empty
// string.
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// Besides the emission fixture: advance 4 in dollars for P0002 (authorised),
// P0002's bank accounts 21 and 22, and P0001's account 23.
void fixture(test::TestCompany& co)
{
    // Requests 1 to 3, bank accounts 1 and 2, the dollar rate and the waiting payments PD11, PD12,
    // PD16 and PD17 in later lists come from the emission fixture, because none of them is
    // inserted here.
    test::emissionFixture(co);
    // Request 4 has no paying account, so requestValuesAndSavedData reads IdBancoCuenta 0 for it.
    // Account 22 has an empty Nombre, which is why its label in the account list stops after the
    // number: "BANCO TRES - 7-77".
    co.sql(QStringLiteral(R"(
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('210101002', 'PROVEEDORES DEL EXTERIOR', 5, 1);
        INSERT INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                      IdUsuario, FechaCrea, IdUsuarioSolicita) VALUES
            (4, 'A', '2024-05-05', 'P0002', 'US$', 1, 120.5, 'Anticipo en dolares', 'A', 'ana', '2024-05-05', 'ana');
        INSERT INTO ProveedoresCuentasBancarias (IdTabla, IdProveedor, Banco, Cuenta, Nombre, Detalle) VALUES
            (21, 'P0002', 'BANCO DOS', '9-99', 'SERVICIOS GENERALES', 'MONETARIA'),
            (22, 'P0002', 'BANCO TRES', '7-77', '', 'AHORRO'),
            (23, 'P0001', 'BANCO DOS', '1-11', 'EL SOL', 'MONETARIA');
    )"));
}

// Option 05 takes only the request id. Its answer is one row whose Error column is empty when the
// advance can be validated and otherwise holds the reason it cannot.
ExecText requestCall(double id) { return ExecText::proc(kGet).opt(QStringLiteral("05")).num(QStringLiteral("IdPago"), id); }

// Kind 1 is the payment entry, which the issue posts later. Kind 2 is the provision, which the
// validation posts. Once an advance is validated, kind 2 returns the posted entry instead of a
// newly built one.
ExecText previewCall(int kind, double id)
{
    return ExecText::proc(kGet)
        .opt(QStringLiteral("06"), QStringLiteral(" = "))
        .num(QStringLiteral("IdPoliza"), kind)
        .num(QStringLiteral("IdPago"), id);
}

// Parameters are appended in a fixed order, each with a comma lead. The SentCall expected in
// validateAndIssue pins that order. The user defaults to "ana", and an empty user is refused.
ExecText saveCall(double id, double form, double destination, const QString& payee, const QString& noNegociable,
                  double bank, double commission, const QString& user = QStringLiteral("ana"))
{
    ExecText c = ExecText::proc(kSet).opt(QStringLiteral("06"));
    c.num(QStringLiteral("IdCuentaPago"), destination).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdTipoPago"), form).lead(QStringLiteral(","));
    c.text(QStringLiteral("NombreChequeCuenta"), payee).lead(QStringLiteral(","));
    c.text(QStringLiteral("NoNegociable"), noNegociable).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdBancoCuenta"), bank).lead(QStringLiteral(","));
    c.num(QStringLiteral("Comision"), commission).lead(QStringLiteral(","));
    // The saving user is stored as IdUsuarioDatos on the request, separately from the requester.
    c.text(QStringLiteral("IdUsuario"), user).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdPago"), id).lead(QStringLiteral(","));
    return c;
}

// Validation takes only the id and the user. It posts the provision and stores IdUsuarioValida and
// the rate on the request.
ExecText validateCall(double id, const QString& user = QStringLiteral("ana"))
{
    ExecText c = ExecText::proc(kSet).opt(QStringLiteral("07")).num(QStringLiteral("IdPago"), id);
    c.text(QStringLiteral("IdUsuario"), user).lead(QStringLiteral(","));
    return c;
}

// Lists the payments waiting for emission on one paying account under one form letter: M, B or T
// in these tests. Each row carries IdOrigen, IdTipo and IdTabla, which waiting() reduces to tags.
ExecText waitingCall(double account, const QString& form)
{
    return ExecText::proc(kGet)
        .opt(QStringLiteral("07"), QStringLiteral(" = "))
        .num(QStringLiteral("IdBancoCuenta"), account)
        .text(QStringLiteral("TpConta"), form)
        .lead(QStringLiteral(","));
}

// Issues a waiting advance, origin S and type A, under the given number. Parameter names the issue
// kind ("ChequeE" or "TransferenciaE"), and Valor is the amount in the advance's own currency. The
// answer carries IdMovBanco, the id of the bank movement it created.
ExecText issueCall(double number, double id, const QString& parameter, double value)
{
    ExecText c = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("07"));
    c.num(QStringLiteral("NumChe"), number).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdOrigen"), QStringLiteral("S")).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdTipo"), QStringLiteral("A")).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdTabla"), id).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
    c.text(QStringLiteral("Parametro"), parameter).lead(QStringLiteral(","));
    c.num(QStringLiteral("Valor"), value).lead(QStringLiteral(","));
    return c;
}

// Undoes the validation of an advance that is still waiting. The call is refused once the advance
// has been issued or already released.
ExecText releaseCall(double id)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("08"))
        .text(QStringLiteral("IdOrigen"), QStringLiteral("S"))
        .text(QStringLiteral("IdTipo"), QStringLiteral("A"))
        .num(QStringLiteral("IdTabla"), id);
}

// "account:debe/haber" of each line of an answer or of a posted entry.
QString linesOf(const RowSet& rs)
{
    // Each amount is printed with two decimals, so a preview and a posted entry compare as text
    // whatever numeric type the answer holds. Lines keep the order of the answer's rows.
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << QStringLiteral("%1:%2/%3")
                   .arg(rs.at(i, QStringLiteral("IdCuenta")).toString())
                   .arg(rs.at(i, QStringLiteral("Debe")).toDouble(), 0, 'f', 2)
                   .arg(rs.at(i, QStringLiteral("Haber")).toDouble(), 0, 'f', 2);
    // Lines are joined by one space, for example "110201001:700.00/0.00 210101001:0.00/700.00" for
    // request 2's provision.
    return out.join(QLatin1Char(' '));
}

QString entry(test::TestCompany& co, const QString& idDiario)
{
    // Lines are read in Linea order. A posted entry therefore equals a preview only when both list
    // their lines in the same order.
    return linesOf(co.query(QStringLiteral("SELECT IdCuenta, Debe, Haber FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY Linea"),
                            {Value::text(idDiario)}));
}

QStringList waiting(double account, const QString& form)
{
    // Each row becomes origin, type and id joined together. For example, "SA2" is advance 2 and
    // "PD16" is a fixture payment of origin P.
    RowSet rs = RunCommand(waitingCall(account, form));
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << rs.at(i, QStringLiteral("IdOrigen")).toString() + rs.at(i, QStringLiteral("IdTipo")).toString() +
                   rs.at(i, QStringLiteral("IdTabla")).toString();
    return out;
}

QStringList authorised()
{
    // Option 04 lists requests by id. validateAndIssue sees request 2 drop out of this list after
    // validation, and releaseUndoesTheValidation sees it come back after release.
    RowSet rs = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("04")));
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.at(i, QStringLiteral("IdPago")).toString();
    return out;
}

QString writes(test::TestCompany& co)
{
    // Joins the number of entries, the number of bank movements and every request's payment
    // columns into one string. A null FechaValida is shown as "-". Any save, posting or issue
    // between two snapshots makes them differ.
    return co.scalar(QStringLiteral(
        "SELECT (SELECT count(*) FROM ContaDiario) || '/' || (SELECT count(*) FROM BancosMovimientos) || '/' || "
        "(SELECT group_concat(IdPago || ':' || IdTipoPago || ':' || IdCuentaPago || ':' || NombreChequeCuenta || ':' || "
        "  NoNegociable || ':' || IdBancoCuenta || ':' || Comision || ':' || coalesce(FechaValida, '-'), ';') "
        " FROM PagosSolicitudes)"));
}

} // namespace

// Each slot builds its own TestCompany and fixture. Data-driven slots run on a fresh company for
// each row, so no slot sees another slot's writes.
class TestAdvanceProcedures : public QObject {
    Q_OBJECT

private slots:
    // The request and its saved data, or why it cannot be validated.
    void requestForValidation_data()
    {
        // Request 2 is ready. Request 1's supplier has no advances account. Request 3 is not
        // authorised. Ids 99 and 0 are both answered as nonexistent, so a zero id is treated as an
        // unknown one.
        QTest::addColumn<double>("id");
        QTest::addColumn<QString>("error");
        QTest::newRow("ready") << 2.0 << "";
        QTest::newRow("no advances account") << 1.0 << "El proveedor DISTRIBUIDORA EL SOL no tiene cuenta contable de anticipos.";
        QTest::newRow("not authorised") << 3.0 << "La solicitud no esta autorizada";
        QTest::newRow("unknown") << 99.0 << "La solicitud no existe";
        QTest::newRow("zero") << 0.0 << "La solicitud no existe";
    }
    void requestForValidation()
    {
        QFETCH(double, id);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        const ExecText call = requestCall(id);
        // Checks the call as it will be sent before running it, which pins the procedure name,
        // option 05 and the single IdPago parameter.
        QCOMPARE(test::sent(call), test::SentCall("zebGetPagosSolicitudes", "05", {{"IdPago", id}}));
        RowSet rs = RunCommand(call);
        // A refusal also answers exactly one row with the full column set, so screens can read
        // every column whatever the outcome.
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.columnNames(),
                 QStringList({"Error", "Proveedor", "IdMoneda", "Moneda", "Valor", "Tasa", "Total", "IdCuentaPago", "CuentaPago",
                              "NombreChequeCuenta", "NoNegociable", "IdBancoCuenta", "BancoCuenta", "Comision", "IdTipoPago",
                              "TipoPago"}));
        QCOMPARE(err(rs), error);
    }

    // Values in the advance's currency, the current rate and the total in
    // local currency; the saved payment data come back with their texts.
    void requestValuesAndSavedData()
    {
        test::TestCompany co;
        fixture(co);
        RowSet d = RunCommand(requestCall(4));
        QCOMPARE(err(d), QString());
        QCOMPARE(d.at(0, QStringLiteral("Proveedor")).toString(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(d.at(0, QStringLiteral("IdMoneda")).toString(), QStringLiteral("US$"));
        QCOMPARE(d.at(0, QStringLiteral("Moneda")).toString(), QStringLiteral("DOLARES"));
        QCOMPARE(d.at(0, QStringLiteral("Valor")).toDouble(), 120.5);
        QCOMPARE(d.at(0, QStringLiteral("Tasa")).toDouble(), 7.75);
        // Total is Valor times Tasa, rounded to cents: 120.5 × 7.75 = 933.875, which is shown as
        // 933.88.
        QCOMPARE(d.at(0, QStringLiteral("Total")).toDouble(), 933.88);
        QCOMPARE(d.at(0, QStringLiteral("IdTipoPago")).toInt(), 1);
        QCOMPARE(d.at(0, QStringLiteral("TipoPago")).toString(), QStringLiteral("TRANSFERENCIA ELECTRONICA"));
        // Before any save there is no paying account, so the id is 0, and the non-negotiable flag
        // starts at N.
        QCOMPARE(d.at(0, QStringLiteral("IdBancoCuenta")).toInt(), 0);
        QCOMPARE(d.at(0, QStringLiteral("NoNegociable")).toString(), QStringLiteral("N"));

        // Saves form 1 (a transfer, as TipoPago showed above) to destination 21, with flag S,
        // dollar paying account 2 and commission 3.5.
        QCOMPARE(err(RunCommand(saveCall(4, 1, 21, QString(), QStringLiteral("S"), 2, 3.5))), QString());
        RowSet s = RunCommand(requestCall(4));
        QCOMPARE(s.at(0, QStringLiteral("IdCuentaPago")).toInt(), 21);
        // The destination label is bank, number and name joined by " - ".
        QCOMPARE(s.at(0, QStringLiteral("CuentaPago")).toString(), QStringLiteral("BANCO DOS - 9-99 - SERVICIOS GENERALES"));
        QCOMPARE(s.at(0, QStringLiteral("NombreChequeCuenta")).toString(), QString());
        // A transfer is never non-negotiable.
        QCOMPARE(s.at(0, QStringLiteral("NoNegociable")).toString(), QStringLiteral("N"));
        QCOMPARE(s.at(0, QStringLiteral("IdBancoCuenta")).toInt(), 2);
        // The paying account's label ends with its currency code. Account 2 is in dollars, the
        // same currency as advance 4.
        QCOMPARE(s.at(0, QStringLiteral("BancoCuenta")).toString(), QStringLiteral("BANCO UNO - 222 (US$)"));
        QCOMPARE(s.at(0, QStringLiteral("Comision")).toDouble(), 3.5);
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioDatos FROM PagosSolicitudes WHERE IdPago = 4")), QStringLiteral("ana"));

        // The payee names and destination accounts of the advance's supplier.
        RowSet names = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("09")).num(QStringLiteral("IdPago"), 2));
        // Option 09 gives request 2's payee names. This supplier has a Nombre but an empty
        // RazonSocial.
        QCOMPARE(names.at(0, QStringLiteral("Nombre")).toString(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(names.at(0, QStringLiteral("RazonSocial")).toString(), QString());
        // Option 10 lists only the supplier's own accounts, 21 and 22. Account 23 is missing
        // because it belongs to P0001. Because account 22's name is empty, its label drops the
        // name part.
        RowSet accounts = RunCommand(ExecText::proc(kGet).opt(QStringLiteral("10")).num(QStringLiteral("IdPago"), 2));
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(0, QStringLiteral("Cuenta")).toString(), QStringLiteral("BANCO DOS - 9-99 - SERVICIOS GENERALES"));
        QCOMPARE(accounts.at(1, QStringLiteral("Cuenta")).toString(), QStringLiteral("BANCO TRES - 7-77"));
        QCOMPARE(accounts.at(1, QStringLiteral("IdTabla")).toInt(), 22);
    }

    // Payment data that cannot be the advance's are refused and nothing changes.
    void saveRefusals_data()
    {
        // Every row targets request 2 except the last two. A transfer (form 1) needs one of the
        // supplier's own destination accounts. A cheque (form 3) needs a non-blank payee and an
        // active paying account in the advance's currency.
        QTest::addColumn<double>("id");
        QTest::addColumn<double>("form");
        QTest::addColumn<double>("destination");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<double>("bank");
        QTest::addColumn<double>("commission");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::newRow("no form") << 2.0 << 0.0 << 21.0 << "" << 1.0 << 0.0 << "ana" << "Debe seleccionar una forma de pago valida";
        // Form 9 is inserted by saveRefusals with a null TpConta, and it is refused with the same
        // message as form 0.
        QTest::newRow("form never issued") << 2.0 << 9.0 << 0.0 << "X" << 1.0 << 0.0 << "ana"
                                           << "Debe seleccionar una forma de pago valida";
        QTest::newRow("transfer without account") << 2.0 << 1.0 << 0.0 << "" << 1.0 << 0.0 << "ana"
                                                  << "Debe seleccionar una cuenta a donde se transferira";
        QTest::newRow("another supplier's account") << 2.0 << 1.0 << 23.0 << "" << 1.0 << 0.0 << "ana"
                                                    << "Debe seleccionar una cuenta a donde se transferira";
        QTest::newRow("cheque without payee") << 2.0 << 3.0 << 0.0 << "" << 1.0 << 0.0 << "ana"
                                              << "Debe seleccionar a nombre de quien se emitira el cheque";
        // A payee made only of blanks is refused like an empty payee.
        QTest::newRow("payee of blanks") << 2.0 << 3.0 << 0.0 << "   " << 1.0 << 0.0 << "ana"
                                         << "Debe seleccionar a nombre de quien se emitira el cheque";
        QTest::newRow("no bank account") << 2.0 << 3.0 << 0.0 << "X" << 0.0 << 0.0 << "ana"
                                         << "Debe seleccionar una cuenta para pagar";
        // Request 2 validates at rate 1.0 later in this file, so it is a local-currency advance,
        // while paying account 2 is the dollar account.
        QTest::newRow("account of another currency") << 2.0 << 3.0 << 0.0 << "X" << 2.0 << 0.0 << "ana"
                                                     << "La cuenta bancaria de pago no es de la moneda del anticipo";
        // Only a negative commission is refused. The other rows pass zero and reach their own
        // checks.
        QTest::newRow("negative commission") << 2.0 << 3.0 << 0.0 << "X" << 1.0 << -1.0 << "ana" << "La comision no es valida";
        QTest::newRow("no user") << 2.0 << 3.0 << 0.0 << "X" << 1.0 << 0.0 << "" << "El usuario es obligatorio";
        QTest::newRow("not authorised") << 3.0 << 3.0 << 0.0 << "X" << 1.0 << 0.0 << "ana" << "La solicitud no esta autorizada";
        // Request 5 has IdGrupo 6, the group header inserted in saveRefusals. The message names
        // that group.
        QTest::newRow("member of a group") << 5.0 << 3.0 << 0.0 << "X" << 1.0 << 0.0 << "ana"
                                           << "La solicitud forma parte del grupo 6";
    }
    void saveRefusals()
    {
        QFETCH(double, id);
        QFETCH(double, form);
        QFETCH(double, destination);
        QFETCH(QString, payee);
        QFETCH(double, bank);
        QFETCH(double, commission);
        QFETCH(QString, user);
        QFETCH(QString, error);
        test::TestCompany co;
        fixture(co);
        co.sql(QStringLiteral(
            "INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES (9, 'TARJETA', 'Cc', NULL);"
            "INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, ESTADO, IdGrupo, EsGrupo, "
            "  IdUsuario, FechaCrea) VALUES (6, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 0, 1, 'ana', '2024-05-06'), "
            "  (5, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 6, 0, 'ana', '2024-05-06');"));
        // The snapshot is taken after the extra inserts, so the comparison covers only what the
        // refused save might have written.
        const QString before = writes(co);
        QCOMPARE(err(RunCommand(saveCall(id, form, destination, payee, QStringLiteral("N"), bank, commission, user))), error);
        QCOMPARE(writes(co), before);
    }

    // The whole road of an advance paid by an electronic cashier's cheque:
    // saved data, both previews, the validation with its provision, the
    // emission list, the issue with its movement and entry.
    void validateAndIssue()
    {
        test::TestCompany co;
        fixture(co);
        // Before any payment data only the provision can be built.
        QCOMPARE(RunCommand(previewCall(1, 2)).size(), 0);
        // The provision needs no payment data. It debits the supplier's advances account 110201001
        // and credits payable 210101001 for request 2's 700.
        RowSet provision = RunCommand(previewCall(2, 2));
        QCOMPARE(provision.columnNames(), QStringList({"IdTabla", "IdSucursal", "Sucursal", "IdCentroCosto", "CentroCosto",
                                                       "IdSeccion", "Seccion", "IdCuenta", "Cuenta", "CentroDeCosto", "Debe",
                                                       "Haber"}));
        QCOMPARE(linesOf(provision), QStringLiteral("110201001:700.00/0.00 210101001:0.00/700.00"));
        QCOMPARE(provision.at(0, QStringLiteral("Cuenta")).toString(), QStringLiteral("ANTICIPOS"));

        // Form 4 with flag S, paying account 1 and commission 15. Destination 21 is passed but not
        // kept, as the next check shows.
        const ExecText save = saveCall(2, 4, 21, QStringLiteral("BANCO UNO"), QStringLiteral("S"), 1, 15);
        QCOMPARE(test::sent(save),
                 test::SentCall("zebSetPagosSolicitudes", "06", {{"IdCuentaPago", 21}, {"IdTipoPago", 4},
                                                                 {"NombreChequeCuenta", "BANCO UNO"},
                                                                 {"NoNegociable", "S"}, {"IdBancoCuenta", 1},
                                                                 {"Comision", 15}, {"IdUsuario", "ana"}, {"IdPago", 2}}));
        QCOMPARE(err(RunCommand(save)), QString());
        // A cheque form keeps no destination account.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCuentaPago FROM PagosSolicitudes WHERE IdPago = 2")), QStringLiteral("0"));
        RowSet payment = RunCommand(previewCall(1, 2));
        QCOMPARE(test::sent(previewCall(1, 2)),
                 test::SentCall("zebGetPagosSolicitudes", "06", {{"IdPoliza", 1}, {"IdPago", 2}}));
        // The payment entry debits payable 700 and the commission account 610101004 15. It credits
        // 110102001 for 715, which is 700 + 15. The credit account follows the paying account: it
        // becomes 110102002 when account 2 pays in rateIsFixedByTheValidation.
        QCOMPARE(linesOf(payment), QStringLiteral("210101001:700.00/0.00 610101004:15.00/0.00 110102001:0.00/715.00"));

        const ExecText validate = validateCall(2);
        QCOMPARE(test::sent(validate),
                 test::SentCall("zebSetPagosSolicitudes", "07", {{"IdPago", 2}, {"IdUsuario", "ana"}}));
        RowSet v = RunCommand(validate);
        QCOMPARE(err(v), QString());
        // The provision's entry id is stored on the request, and the test reads the posted lines
        // through that id.
        const QString provisionId = co.scalar(QStringLiteral("SELECT IdDiarioProvision FROM PagosSolicitudes WHERE IdPago = 2"));
        QCOMPARE(entry(co, provisionId), QStringLiteral("110201001:700.00/0.00 210101001:0.00/700.00"));
        // The provision's header carries entry type CP, origin SOL, the request id and the
        // validating user.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdTipoPartida || ' ' || Origen || ' ' || IdOrigen || ' ' || IdUsuarioCrea "
                                          "FROM ContaDiario WHERE IdDiario = ?"),
                           {Value::text(provisionId)}),
                 QStringLiteral("CP SOL 2 ana"));
        // The rate in force is stored at validation. For request 2 that rate is 1.0.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioValida || ' ' || Tasa FROM PagosSolicitudes WHERE IdPago = 2")),
                 QStringLiteral("ana 1.0"));
        // Validated: out of the authorised list, on the cashier's cheque tab of its account.
        QCOMPARE(authorised(), QStringList({"1", "4"}));
        // Advance 2 appears as SA2 on tab M of paying account 1, listed before the fixture's PD16.
        // Tab B still holds only the fixture's cheques.
        QCOMPARE(waiting(1, QStringLiteral("M")), QStringList({"SA2", "PD16"}));
        QCOMPARE(waiting(1, QStringLiteral("B")), QStringList({"PD11", "PD12"}));
        // After validation, the request, a second validation and a new save all answer the same
        // refusal, and nothing is posted twice.
        QCOMPARE(err(RunCommand(requestCall(2))), QStringLiteral("El anticipo ya fue validado contablemente"));
        QCOMPARE(err(RunCommand(validate)), QStringLiteral("El anticipo ya fue validado contablemente"));
        QCOMPARE(err(RunCommand(save)), QStringLiteral("El anticipo ya fue validado contablemente"));
        // The provision preview is the posted entry now.
        QCOMPARE(linesOf(RunCommand(previewCall(2, 2))), QStringLiteral("110201001:700.00/0.00 210101001:0.00/700.00"));

        // The issue posts what the payment preview showed.
        RowSet issued = RunCommand(issueCall(4455, 2, QStringLiteral("ChequeE"), 700));
        QCOMPARE(err(issued), QString());
        const QString movement = issued.at(0, QStringLiteral("IdMovBanco")).toString();
        // The entry posted by the issue equals the payment preview taken before validation,
        // commission line included.
        QCOMPARE(entry(co, co.scalar(QStringLiteral("SELECT IdDiario FROM BancosMovimientos WHERE IdMovBanco = ?"),
                                     {Value::text(movement)})),
                 linesOf(payment));
        // The movement records origin SA2, the saved payee and flag, the 700, the commission 15
        // and the supplier.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdOrigen || IdTipo || IdTablaOrigen || ' ' || NombreChequeCuenta || ' ' || "
                                          "NoNegociable || ' ' || Valor || ' ' || Comision || ' ' || IdProveedor "
                                          "FROM BancosMovimientos WHERE IdMovBanco = ?"),
                           {Value::text(movement)}),
                 QStringLiteral("SA2 BANCO UNO S 700.0 15.0 P0002"));
        // The detail row ties the movement to request 2 for 700 and has no payable; a null IdCxP
        // is shown as "-".
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdPago || ':' || Valor || ':' || coalesce(IdCxP, '-') FROM BancosMovimientosDet "
                                          "WHERE IdMovBanco = ?"),
                           {Value::text(movement)}),
                 QStringLiteral("2:700.0:-"));
        // Once issued, advance 2 leaves tab M and only PD16 remains.
        QCOMPARE(waiting(1, QStringLiteral("M")), QStringList{"PD16"});
        QCOMPARE(err(RunCommand(requestCall(2))), QStringLiteral("El anticipo ya fue pagado"));
        // A second issue and a release are both refused with the message asking the user to
        // refresh the list.
        QCOMPARE(err(RunCommand(issueCall(4456, 2, QStringLiteral("ChequeE"), 700))),
                 QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        QCOMPARE(err(RunCommand(releaseCall(2))), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        // Issuing does not put the advance back on the authorised list.
        QCOMPARE(authorised(), QStringList({"1", "4"}));
    }

    // A validated advance paid by a printed cheque of the account's series:
    // the number drawn is used and the cheque prints its payee and entry.
    void chequeForAnAdvance()
    {
        test::TestCompany co;
        fixture(co);
        // Saves form 3 with a payee containing a comma and a period, flag S, paying account 1 and
        // no commission.
        QCOMPARE(err(RunCommand(saveCall(2, 3, 0, QStringLiteral("SERVICIOS GENERALES, S.A."), QStringLiteral("S"), 1, 0))),
                 QString());
        QCOMPARE(err(RunCommand(validateCall(2))), QString());
        // Option 14 of zebGetBancosCatalogo reads account 1's next cheque number, which is 1001
        // here.
        const int number = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosCatalogo"))
                                          .opt(QStringLiteral("14"))
                                          .num(QStringLiteral("IdTabla"), 1))
                               .at(0, QStringLiteral("Corre"))
                               .toInt();
        QCOMPARE(number, 1001);
        // Option 06 of zebSetPagosCxP takes a date and no Parametro, unlike the option 07 call
        // built by issueCall.
        ExecText c = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("06"));
        c.num(QStringLiteral("NumChe"), number).lead(QStringLiteral(","));
        c.text(QStringLiteral("Fecha"), QStringLiteral("10-MAY-2024")).lead(QStringLiteral(","));
        c.text(QStringLiteral("IdOrigen"), QStringLiteral("S")).lead(QStringLiteral(","));
        c.text(QStringLiteral("IdTipo"), QStringLiteral("A")).lead(QStringLiteral(","));
        c.num(QStringLiteral("IdTabla"), 2).lead(QStringLiteral(","));
        c.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
        c.num(QStringLiteral("Valor"), 700).lead(QStringLiteral(","));
        RowSet rs = RunCommand(c);
        QCOMPARE(err(rs), QString());
        const Value movement = rs.at(0, QStringLiteral("IdMovBanco"));
        // The movement stores number 1001, series 1 and the saved flag S.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero || ' ' || IdCorrelativo || ' ' || NoNegociable FROM BancosMovimientos "
                                          "WHERE IdMovBanco = ?"),
                           {movement}),
                 QStringLiteral("1001 1 S"));
        // Using 1001 moves the series to 1002, so the next read offers a new number.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Siguiente FROM BancosCorrelativos WHERE IdTabla = 1")), QStringLiteral("1002"));
        RowSet print = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosMovimientos"))
                                      .opt(QStringLiteral("07"))
                                      .num(QStringLiteral("IdTabla"), movement.toDouble()));
        // The print answer has two rows, and its first row carries the saved payee exactly as
        // typed.
        QCOMPARE(print.size(), 2);
        QCOMPARE(print.at(0, QStringLiteral("NombreChequeCuenta")).toString(), QStringLiteral("SERVICIOS GENERALES, S.A."));
        // After the issue, tab B holds only the fixture's PD11 and PD12 again.
        QCOMPARE(waiting(1, QStringLiteral("B")), QStringList({"PD11", "PD12"}));
    }

    // A dollar advance keeps the rate of its validation up to its issue, so
    // the payable account the provision credited is paid in full.
    void rateIsFixedByTheValidation()
    {
        test::TestCompany co;
        fixture(co);
        // A transfer to the supplier's account 22, paid from dollar account 2 with no commission.
        QCOMPARE(err(RunCommand(saveCall(4, 1, 22, QString(), QStringLiteral("N"), 2, 0))), QString());
        // Before validation the preview converts at the current rate: 120.5 × 7.75 = 933.875,
        // giving 933.88 on both sides.
        QCOMPARE(linesOf(RunCommand(previewCall(1, 4))), QStringLiteral("210101001:933.88/0.00 110102002:0.00/933.88"));
        QCOMPARE(err(RunCommand(validateCall(4))), QString());
        // If the preview converted at the new rate, the lines would read 120.5 × 8 = 964.00. The
        // unchanged 933.88 below shows the stored 7.75 is used.
        co.sql(QStringLiteral("UPDATE Monedas SET Tasa = 8 WHERE IdMoneda = 'US$';"));
        RowSet d = RunCommand(previewCall(1, 4));
        QCOMPARE(linesOf(d), QStringLiteral("210101001:933.88/0.00 110102002:0.00/933.88"));
        // Transfers wait on tab T of account 2, listed after the fixture's PD17.
        QCOMPARE(waiting(2, QStringLiteral("T")), QStringList({"PD17", "SA4"}));
        // The transfer's payee is its destination account.
        QCOMPARE(co.scalar(QStringLiteral("SELECT NombreChequeCuenta FROM vPagosPorEmitir WHERE IdOrigen = 'S'")),
                 QStringLiteral("BANCO TRES - 7-77"));
        // The issue passes 120.5, the amount in the advance's own currency, not the converted
        // total.
        RowSet issued = RunCommand(issueCall(5566, 4, QStringLiteral("TransferenciaE"), 120.5));
        QCOMPARE(err(issued), QString());
        // Sums payable 210101001 over SOL and BAN entries whose id is above 2. The provision's
        // credit of 933.88 and the issue's debit of 933.88 net to 0.00.
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', sum(l.Debe) - sum(l.Haber)) FROM ContaDiarioDet l "
                                          "JOIN ContaDiario h ON h.IdDiario = l.IdDiario "
                                          "WHERE h.Origen IN ('SOL', 'BAN') AND l.IdCuenta = '210101001' "
                                          "AND h.IdDiario > 2")),
                 QStringLiteral("0.00"));
        // The movement keeps the validation rate 7.75, not the later 8.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Tasa FROM BancosMovimientos WHERE IdMovBanco = ?"),
                           {issued.at(0, QStringLiteral("IdMovBanco"))}),
                 QStringLiteral("7.75"));
    }

    // What the validation refuses, with nothing posted.
    void validationRefusals()
    {
        test::TestCompany co;
        fixture(co);
        const QString before = writes(co);
        // Request 2 has no saved payment data yet, so validation asks for it first.
        QCOMPARE(err(RunCommand(validateCall(2))), QStringLiteral("Grabe los datos de pago del anticipo antes de validarlo"));
        QCOMPARE(err(RunCommand(validateCall(1))),
                 QStringLiteral("El proveedor DISTRIBUIDORA EL SOL no tiene cuenta contable de anticipos."));
        QCOMPARE(err(RunCommand(validateCall(3))), QStringLiteral("La solicitud no esta autorizada"));
        QCOMPARE(writes(co), before);
        // The snapshot is retaken after a successful save, because the save itself changes the
        // payment columns.
        QCOMPARE(err(RunCommand(saveCall(2, 3, 0, QStringLiteral("SERVICIOS GENERALES"), QStringLiteral("N"), 1, 5))), QString());
        const QString saved = writes(co);
        // An empty user is refused at validation as it is at save.
        QCOMPARE(err(RunCommand(validateCall(2, QString()))), QStringLiteral("El usuario es obligatorio"));
        // The commission's account went away after the save.
        co.sql(QStringLiteral("DELETE FROM Parametros WHERE Parametro = 'CuentaComisionBanco';"));
        // Validation checks the commission account again, even though the save succeeded while
        // that account was defined.
        QCOMPARE(err(RunCommand(validateCall(2))), QStringLiteral("No esta definida la cuenta contable de comisiones bancarias."));
        // The paying account was closed after the save.
        co.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaComisionBanco', '610101004');"
                              "UPDATE BancosCuentas SET Activa = 0 WHERE IdBancoCuenta = 1;"));
        // An inactive paying account gets the same message as a missing one.
        QCOMPARE(err(RunCommand(validateCall(2))), QStringLiteral("Debe seleccionar una cuenta para pagar"));
        // None of the refused validations changed entries, movements or payment columns.
        QCOMPARE(writes(co), saved);
    }

    // "Liberar" of a validated advance reverses its provision and sends it back
    // to its validation with its payment data; it can be validated again.
    void releaseUndoesTheValidation()
    {
        test::TestCompany co;
        fixture(co);
        QCOMPARE(err(RunCommand(saveCall(2, 3, 0, QStringLiteral("SERVICIOS GENERALES"), QStringLiteral("S"), 1, 0))), QString());
        QCOMPARE(err(RunCommand(validateCall(2))), QString());
        // A cheque (form 3) puts SA2 on tab B of account 1, after the fixture's cheques.
        QCOMPARE(waiting(1, QStringLiteral("B")), QStringList({"PD11", "PD12", "SA2"}));
        const QString entries = co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario"));
        QCOMPARE(err(RunCommand(releaseCall(2))), QString());
        QCOMPARE(waiting(1, QStringLiteral("B")), QStringList({"PD11", "PD12"}));
        QCOMPARE(authorised(), QStringList({"1", "2", "4"}));
        // Release adds exactly one entry, the reversal. The provision is kept rather than deleted.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QString::number(entries.toInt() + 1));
        // The advances account 110201001 shows the provision's 700 debit and the reversal's 700
        // credit for request 2.
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f/%.2f', sum(l.Debe), sum(l.Haber)) FROM ContaDiarioDet l "
                                          "JOIN ContaDiario h ON h.IdDiario = l.IdDiario "
                                          "WHERE h.Origen = 'SOL' AND h.IdOrigen = 2 AND l.IdCuenta = '110201001'")),
                 QStringLiteral("700.00/700.00"));
        // The request can be validated again, and its saved payee and flag survive the release.
        RowSet d = RunCommand(requestCall(2));
        QCOMPARE(err(d), QString());
        QCOMPARE(d.at(0, QStringLiteral("NombreChequeCuenta")).toString(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(d.at(0, QStringLiteral("NoNegociable")).toString(), QStringLiteral("S"));
        // A released advance is no longer waiting, so a second release is refused.
        QCOMPARE(err(RunCommand(releaseCall(2))), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        // Validating again posts a new provision and puts SA2 back on tab B.
        QCOMPARE(err(RunCommand(validateCall(2))), QString());
        QCOMPARE(waiting(1, QStringLiteral("B")), QStringList({"PD11", "PD12", "SA2"}));
    }

    // A validated advance is not changed, grouped or ungrouped from the request screens.
    void validatedRequestsStayAsTheyAre()
    {
        test::TestCompany co;
        fixture(co);
        // Request 6 is a group header (EsGrupo 1) whose members are 5 and 7, and all three are
        // authorised local-currency requests.
        co.sql(QStringLiteral(
            "INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, ESTADO, IdGrupo, EsGrupo, "
            "  IdUsuario, FechaCrea) VALUES (6, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 0, 1, 'ana', '2024-05-06'), "
            "  (5, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 6, 0, 'ana', '2024-05-06'), "
            "  (7, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 6, 0, 'ana', '2024-05-06');"));
        // Validates both the single advance 2 and the group header 6.
        for (double id : {2.0, 6.0}) {
            QCOMPARE(err(RunCommand(saveCall(id, 3, 0, QStringLiteral("SERVICIOS GENERALES"), QStringLiteral("N"), 1, 0))),
                     QString());
            QCOMPARE(err(RunCommand(validateCall(id))), QString());
        }
        const QString validated = writes(co);
        // Option 10 tries to change supplier, form, currency, amount and notes of validated
        // advance 2, and is refused.
        RowSet change = RunCommand(ExecText::proc(kSet)
                                       .opt(QStringLiteral("10"))
                                       .text(QStringLiteral("IdProveedor"), QStringLiteral("P0002"))
                                       .num(QStringLiteral("IdTipoPago"), 3)
                                       .text(QStringLiteral("IdMoneda"), QStringLiteral("Q"))
                                       .num(QStringLiteral("Valor"), 800)
                                       .text(QStringLiteral("Observaciones"), QStringLiteral("Otro"))
                                       .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
                                       .num(QStringLiteral("IdPago"), 2));
        QCOMPARE(err(change),
                 QStringLiteral("El anticipo ya fue validado contablemente; liberelo en la emision de pagos para modificarlo"));
        // Option 12, tried on group 6, is refused with the message telling the user to release it
        // first.
        QCOMPARE(err(RunCommand(ExecText::proc(kSet).opt(QStringLiteral("12")).num(QStringLiteral("IdPago"), 6))),
                 QStringLiteral("El anticipo ya fue validado contablemente; liberelo en la emision de pagos para desagruparlo"));
        QCOMPARE(writes(co), validated);
        // Request 8 is an unvalidated request, used to try grouping it with validated request 2.
        co.sql(QStringLiteral("INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, ESTADO, "
                              "IdUsuario, FechaCrea) VALUES (8, '2024-05-06', 'P0002', 'Q', 3, 10, 'A', 'ana', '2024-05-06');"));
        // The snapshot includes request 8, so the comparison covers only what the grouping call
        // might write.
        const QString withEight = writes(co);
        // Option 11 takes a comma-separated list of request ids. The refusal names the validated
        // member, 2.
        QCOMPARE(err(RunCommand(ExecText::proc(kSet)
                                    .opt(QStringLiteral("11"))
                                    .text(QStringLiteral("Sls"), QStringLiteral("8,2"))
                                    .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")))),
                 QStringLiteral("Solicitud 2: el anticipo ya fue validado contablemente"));
        QCOMPARE(writes(co), withEight);
    }

    // The demo: advance 4 is ready for its validation, advance 3 waits on
    // the cheque tab of Banco Industrial's quetzal account; validating and
    // issuing 4 nets its payable account to zero.
    void demoAdvances()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The demo is created in a temporary directory and opened through CompanyDb, which does
        // not go through RunCommand.
        companydb::createDemoCompany(dir.path());
        auto db = companydb::CompanyDb::open(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        QVERIFY(db);
        // Sets Opcion first and then each named value, then calls the procedure on the opened
        // database.
        auto call = [&](const QString& procedure, const QString& option,
                        std::initializer_list<std::pair<const char*, Value>> values) {
            companydb::Params p;
            p.set(QStringLiteral("Opcion"), Value::text(option));
            for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
            return db->call(procedure, p);
        };
        // Demo advance 4 passes the request check, so its payment data are already saved. Its
        // paying account is the quetzal account of Banco Industrial.
        RowSet ready = call(kGet, QStringLiteral("05"), {{"IdPago", Value::number(4)}});
        QCOMPARE(err(ready), QString());
        QCOMPARE(ready.at(0, QStringLiteral("BancoCuenta")).toString(), QStringLiteral("BANCO INDUSTRIAL - 001-123456-7 (Q)"));
        // Demo advance 3 is already validated.
        QCOMPARE(err(call(kGet, QStringLiteral("05"), {{"IdPago", Value::number(3)}})),
                 QStringLiteral("El anticipo ya fue validado contablemente"));
        // Scans tab B of account 1 for origin S with id 3, instead of comparing the whole list, so
        // other demo payments do not affect the check.
        RowSet cheques = call(kGet, QStringLiteral("07"), {{"IdBancoCuenta", Value::number(1)}, {"TpConta", Value::text("B")}});
        bool three = false;
        for (int i = 0; i < cheques.size(); ++i)
            three = three || (cheques.at(i, QStringLiteral("IdOrigen")).toString() == QLatin1String("S") &&
                              cheques.at(i, QStringLiteral("IdTabla")).toInt() == 3);
        QVERIFY(three);
        RowSet authorised = call(kGet, QStringLiteral("04"), {});
        QStringList ids;
        for (int i = 0; i < authorised.size(); ++i) ids << authorised.at(i, QStringLiteral("IdPago")).toString();
        // Advances 3 and 4 are not on the authorised list; it holds 4 and 10.
        QCOMPARE(ids, QStringList({"4", "10"}));

        // Validates advance 4 as user demo, with no save needed beforehand.
        QCOMPARE(err(call(kSet, QStringLiteral("07"), {{"IdPago", Value::number(4)}, {"IdUsuario", Value::text("demo")}})),
                 QString());
        // Issues advance 4 for 8200 under number 778899.
        RowSet issued = call(QStringLiteral("zebSetPagosCxP"), QStringLiteral("07"),
                             {{"NumChe", Value::number(778899)}, {"IdOrigen", Value::text("S")}, {"IdTipo", Value::text("A")},
                              {"IdTabla", Value::number(4)}, {"IdUsuario", Value::text("demo")},
                              {"Parametro", Value::text("ChequeE")}, {"Valor", Value::number(8200)}});
        QCOMPARE(err(issued), QString());
        // Payable 210101001 nets to zero between advance 4's provision and the entry of its issue
        // movement.
        QCOMPARE(db->execSql(QStringLiteral("SELECT printf('%.2f', sum(l.Debe) - sum(l.Haber)) FROM ContaDiarioDet l "
                                            "JOIN ContaDiario h ON h.IdDiario = l.IdDiario WHERE l.IdCuenta = '210101001' "
                                            "AND ((h.Origen = 'SOL' AND h.IdOrigen = 4) OR (h.Origen = 'BAN' AND h.IdOrigen = ?))"),
                             {issued.at(0, QStringLiteral("IdMovBanco"))})
                     .at(0, 0)
                     .toString(),
                 QStringLiteral("0.00"));
        // All SOL entries in the demo together net to zero.
        QCOMPARE(db->execSql(QStringLiteral("SELECT printf('%.2f', sum(l.Debe) - sum(l.Haber)) FROM ContaDiarioDet l "
                                            "JOIN ContaDiario h ON h.IdDiario = l.IdDiario WHERE h.Origen = 'SOL'"),
                             {})
                     .at(0, 0)
                     .toString(),
                 QStringLiteral("0.00"));
    }
};

// Defines main for this class. The moc include that follows is required because Q_OBJECT is
// declared inside this cpp.
KELO_TEST_MAIN(TestAdvanceProcedures)
#include "test_advance_procedures.moc"
