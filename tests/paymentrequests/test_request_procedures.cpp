/*
 * Runs the payment-request and payables-scheduling stored procedures directly through RunCommand
 * and checks what they return and what they leave in the tables. Every test slot builds its own
 * TestCompany and seeds it with seedPaymentRequests, so each case starts from the same requests
 * and documents. The helpers in the anonymous namespace build ExecText calls: setCall picks an
 * option of the request-writing procedure, and the other helpers chain the fields each option
 * reads. Each data-driven slot pairs with a _data table, and QFETCH reads the columns that table
 * declares. A refused call is checked against a snapshot taken before it, to prove the tables did
 * not change.
 */
#include "paymentrequests/Fixture.h"
#include "support/TestMain.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"

using namespace kelo;

namespace {

// The message expected whenever a request that came from imports is sent, authorised, changed or
// deleted; seeded requests 5 and 6 are the ones that raise it here.
const QString kImports =
    QStringLiteral("Esta solicitud se origino en importaciones, debe de ser administrada en ese modulo");

// Starts a call to the request-writing procedure with a two-digit option; callers chain the
// parameters that option reads.
ExecText setCall(const QString& option)
{
    return ExecText::proc(QStringLiteral("zebSetPagosSolicitudes")).opt(option);
}

// Reads the Error column of the first returned row; every case that expects success compares it
// with an empty string.
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// Builds the save call used by option 09 (new) and option 10 (change); Tipo is always "A", and the
// user defaults to ana.
ExecText saveCall(const QString& option, double id, const QString& supplier, const QString& currency, double form,
                  const QString& notes, double value, const QString& user = QStringLiteral("ana"))
{
    ExecText e = setCall(option);
    // IdPago is only sent when positive, so a new request (id 0) leaves the procedure to assign
    // the key.
    if (id > 0) e.num(QStringLiteral("IdPago"), id);
    return e.text(QStringLiteral("IdProveedor"), supplier)
        .text(QStringLiteral("IdMoneda"), currency)
        .text(QStringLiteral("Tipo"), QStringLiteral("A"))
        .num(QStringLiteral("IdTipoPago"), form)
        .text(QStringLiteral("Observaciones"), notes)
        .text(QStringLiteral("IdUsuario"), user)
        .num(QStringLiteral("Valor"), value);
}

// Option 01 of the scheduling procedure records Cantidad as the amount to pay on document IdCxP,
// as user ana; the scheduling slot reads it back from PagosCxPProgramacion.
ExecText scheduleCall(double id, double amount)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("01"))
        .num(QStringLiteral("IdCxP"), id)
        .num(QStringLiteral("Cantidad"), amount)
        .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"));
}

// Builds the open-documents listing call; an empty supplier lists every supplier, as the ageing
// slot shows with QString().
ExecText ageingCall(const QString& supplier, const QString& currency, const QString& type)
{
    return ExecText::proc(QStringLiteral("zebGetPagosCxP"))
        .opt(QStringLiteral("02"), QStringLiteral(" = "))
        .text(QStringLiteral("IdProveedor"), supplier)
        .text(QStringLiteral("IdMoneda"), currency)
        .text(QStringLiteral("Tipo"), type);
}

// Collects one column from every row as text in row order, so comparing the list also checks the
// procedure's sort order.
QStringList ids(const RowSet& rs, const QString& column)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.at(i, column).toString();
    return out;
}

} // namespace

class TestRequestProcedures : public QObject {
    Q_OBJECT

private slots:
    // The state column holds "before>after" for accepted changes, or just the unchanged state for
    // refused ones; userColumn names the column that must be stamped with the acting user.
    void stateChanges_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("userColumn");
        QTest::newRow("send entered") << "03" << 1 << "" << "P>S" << "IdUsuarioSolicita";
        QTest::newRow("send a sent one") << "03" << 2 << "Solo una solicitud ingresada se puede enviar a autorizacion"
                                         << "S" << "";
        QTest::newRow("send from imports") << "03" << 5 << kImports << "P" << "";
        QTest::newRow("authorise sent") << "04" << 2 << "" << "S>A" << "IdUsuarioAutoriza";
        QTest::newRow("authorise entered")
            << "04" << 1 << "Solo una solicitud enviada a autorizacion se puede autorizar" << "P" << "";
        QTest::newRow("authorise from imports") << "04" << 6 << kImports << "S" << "";
        QTest::newRow("reject sent") << "05" << 2 << "" << "S>R" << "IdUsuarioRechaza";
        QTest::newRow("reject authorised")
            << "05" << 3 << "Solo una solicitud enviada a autorizacion se puede rechazar" << "A" << "";
        // No row exists for id 99, so the state query is expected to return an empty string.
        QTest::newRow("unknown request") << "04" << 99 << "La solicitud no existe" << "" << "";
    }

    void stateChanges()
    {
        QFETCH(QString, option);
        QFETCH(int, id);
        QFETCH(QString, error);
        QFETCH(QString, state);
        QFETCH(QString, userColumn);
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // The login user and the IdUsuario parameter are both luis, so the stamped-user check
        // below expects luis whichever of the two the procedure uses.
        ls().CurrentUser = QStringLiteral("luis");
        RowSet rs = RunCommand(setCall(option).text(QStringLiteral("IdUsuario"), QStringLiteral("luis"))
                                   .num(QStringLiteral("IdPago"), id));
        QCOMPARE(err(rs), error);
        const QString now = co.scalar(QStringLiteral("SELECT ESTADO FROM PagosSolicitudes WHERE IdPago = ?"),
                                      {Value::number(id)});
        // section(-1) keeps the text after the last '>': "P>S" is compared with "S", while "S"
        // alone is compared with itself.
        QCOMPARE(now, state.section(QLatin1Char('>'), -1));
        // Only accepted transitions name a user column, so refused rows skip this check.
        if (!userColumn.isEmpty())
            QCOMPARE(co.scalar(QStringLiteral("SELECT %1 FROM PagosSolicitudes WHERE IdPago = ?").arg(userColumn),
                               {Value::number(id)}),
                     QStringLiteral("luis"));
    }

    // The form numbers are seeded payment forms: 2 and 5 are accepted on an advance, 6 is refused.
    void saving_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("new") << "09" << 0 << "P1" << 2 << "Nuevo" << 1500.0 << "";
        QTest::newRow("new without supplier") << "09" << 0 << "" << 2 << "Nuevo" << 1.0
                                              << "El proveedor es un campo obligatorio";
        QTest::newRow("new with a Cc form") << "09" << 0 << "P1" << 5 << "Nuevo" << 1.0 << "";
        QTest::newRow("change to a Cc form") << "10" << 1 << "P1" << 5 << "Cambiado" << 25.0 << "";
        QTest::newRow("new with a Cr form") << "09" << 0 << "P1" << 6 << "Nuevo" << 1.0
                                            << "La forma de pago no se puede usar en un anticipo";
        // Zero and negative values are both refused with the same message.
        QTest::newRow("new with zero") << "09" << 0 << "P1" << 2 << "Nuevo" << 0.0 << "Ingrese un Valor Válido";
        QTest::newRow("new with a negative value") << "09" << 0 << "P1" << 2 << "Nuevo" << -5.0
                                                   << "Ingrese un Valor Válido";
        QTest::newRow("new with blank notes") << "09" << 0 << "P1" << 2 << "   " << 5.0
                                              << "La descripcion es un campo obligatorio";
        QTest::newRow("change authorised") << "10" << 3 << "P2" << 1 << "Cambiado" << 3100.0 << "";
        QTest::newRow("change from imports") << "10" << 5 << "P3" << 1 << "Cambiado" << 10.0 << kImports;
        QTest::newRow("change unknown") << "10" << 77 << "P1" << 1 << "Cambiado" << 10.0 << "La solicitud no existe";
    }

    void saving()
    {
        QFETCH(QString, option);
        QFETCH(int, id);
        QFETCH(QString, supplier);
        QFETCH(int, form);
        QFETCH(QString, notes);
        QFETCH(double, value);
        QFETCH(QString, error);
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // Count and value total joined into one string, for example "8/…"; on a refusal it must
        // match afterwards, proving no row was added and no value altered.
        const QString before = co.scalar(QStringLiteral("SELECT count(*) || '/' || total(Valor) FROM PagosSolicitudes"));
        RowSet rs = RunCommand(saveCall(option, id, supplier, QStringLiteral("Q"), form, notes, value));
        QCOMPARE(err(rs), error);
        if (!error.isEmpty()) {
            QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) || '/' || total(Valor) FROM PagosSolicitudes")), before);
            return;
        }
        // For option 09 the new key comes back in the IdPago column; for option 10 it is the id
        // that was passed.
        const double key = option == QLatin1String("09") ? rs.at(0, QStringLiteral("IdPago")).toDouble() : id;
        // A new request must get a key above the eight seeded ones.
        QVERIFY(key > 8 || option == QLatin1String("10"));
        RowSet row = co.query(QStringLiteral("SELECT ESTADO, IdProveedor, Valor, IdTipoPago, IdOc, Tipo, "
                                             "coalesce(IdUsuarioAutoriza, '') FROM PagosSolicitudes WHERE IdPago = ?"),
                              {Value::number(key)});
        // Every accepted save, even of authorised request 3, leaves the request in state P with
        // IdOc "0" and Tipo "A".
        QCOMPARE(row.at(0, 0).toString(), QStringLiteral("P"));
        QCOMPARE(row.at(0, 1).toString(), supplier);
        QCOMPARE(row.at(0, 2).toDouble(), value);
        QCOMPARE(row.at(0, 3).toInt(), form);
        QCOMPARE(row.at(0, 4).toString(), QStringLiteral("0"));
        QCOMPARE(row.at(0, 5).toString(), QStringLiteral("A"));
        // A change voids the authorisation it had.
        QCOMPARE(row.at(0, 6).toString(), QString());
    }

    // Entered and rejected requests can be deleted; authorised and imported ones cannot.
    void deleting_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        QTest::newRow("entered") << 1 << "";
        QTest::newRow("rejected") << 4 << "";
        QTest::newRow("authorised") << 3 << "La solicitud ya fue autorizada; no se puede eliminar";
        QTest::newRow("from imports") << 5 << kImports;
    }

    void deleting()
    {
        QFETCH(int, id);
        QFETCH(QString, error);
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RowSet rs = RunCommand(setCall(QStringLiteral("08")).num(QStringLiteral("IdPago"), id));
        QCOMPARE(err(rs), error);
        // After a successful delete the count is 0, and after a refusal the row is still there
        // (count 1).
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosSolicitudes WHERE IdPago = ?"), {Value::number(id)}),
                 error.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // The list is sent as comma-separated ids in Sls; each refusal names the first rule the
    // selection breaks.
    void grouping_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("error");
        QTest::newRow("two similar") << "7,8" << "";
        QTest::newRow("one only") << "7" << "Para agrupar debe seleccionar al menos 2 solicitudes";
        QTest::newRow("other supplier") << "1,7"
                                        << "Solo se pueden agrupar solicitudes del mismo proveedor y moneda";
        QTest::newRow("other state") << "3,7" << "Solo se pueden agrupar solicitudes en el mismo estado";
        // An unknown member is reported with its id in front of the general message.
        QTest::newRow("unknown") << "7,99" << "Solicitud 99: La solicitud no existe";
        // Text that is not a pure list of ids counts as fewer than two requests, so nothing is
        // grouped.
        QTest::newRow("not a list") << "7,8;DELETE" << "Para agrupar debe seleccionar al menos 2 solicitudes";
    }

    void grouping()
    {
        QFETCH(QString, list);
        QFETCH(QString, error);
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RowSet rs = RunCommand(setCall(QStringLiteral("11")).text(QStringLiteral("Sls"), list)
                                   .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        QCOMPARE(err(rs), error);
        // Option 01 lists the requests; after a refusal all eight seeded rows are still listed,
        // proving no group was created.
        RowSet listed = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosSolicitudes")).opt(QStringLiteral("01")));
        if (!error.isEmpty()) {
            QCOMPARE(listed.size(), 8);
            return;
        }
        // The group stands for its members: their sum, their state, one row.
        const QString group = rs.at(0, QStringLiteral("IdPago")).toString();
        // Once grouped, members 7 and 8 drop out of the list and the group row takes their place
        // at the end.
        QCOMPARE(ids(listed, QStringLiteral("IdPago")),
                 (QStringList{"1", "2", "3", "4", "5", "6", group}));
        RowSet g = co.query(QStringLiteral("SELECT Valor, ESTADO, IdProveedor, EsGrupo, Observaciones FROM PagosSolicitudes "
                                           "WHERE IdPago = ?"),
                            {Value::text(group)});
        // The group's Valor is the sum of the values of members 7 and 8; their notes are joined
        // with "; ".
        QCOMPARE(g.at(0, 0).toDouble(), 950.5);
        QCOMPARE(g.at(0, 1).toString(), QStringLiteral("S"));
        QCOMPARE(g.at(0, 2).toString(), QStringLiteral("P2"));
        QCOMPARE(g.at(0, 4).toString(), QStringLiteral("Agua oficinas; Agua bodega"));

        // Authorised as a group, then undone: the members come back authorised.
        QCOMPARE(err(RunCommand(setCall(QStringLiteral("04")).text(QStringLiteral("IdUsuario"), QStringLiteral("luis"))
                                    .text(QStringLiteral("IdPago"), group))),
                 QString());
        // Option 12 ungroups: the members take the group's authorised state and authoriser,
        // IdGrupo goes back to 0, and the group row is deleted.
        QCOMPARE(err(RunCommand(setCall(QStringLiteral("12")).text(QStringLiteral("IdPago"), group))), QString());
        RowSet members = co.query(QStringLiteral("SELECT IdPago, ESTADO, IdUsuarioAutoriza, IdGrupo FROM PagosSolicitudes "
                                                 "WHERE IdPago IN (7, 8) ORDER BY IdPago"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(members.at(i, 1).toString(), QStringLiteral("A"));
            QCOMPARE(members.at(i, 2).toString(), QStringLiteral("luis"));
            QCOMPARE(members.at(i, 3).toInt(), 0);
        }
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosSolicitudes WHERE IdPago = ?"), {Value::text(group)}),
                 QStringLiteral("0"));
        // A request that is no group has nothing to undo.
        QCOMPARE(err(RunCommand(setCall(QStringLiteral("12")).num(QStringLiteral("IdPago"), 1))), QString());
    }

    // The first group created after the eight seeded requests gets key 9, which the expected
    // messages below name.
    void membersCannotBeChanged()
    {
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RunCommand(setCall(QStringLiteral("11")).text(QStringLiteral("Sls"), QStringLiteral("7,8"))
                       .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        QCOMPARE(err(RunCommand(setCall(QStringLiteral("04")).text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
                                    .num(QStringLiteral("IdPago"), 7))),
                 QStringLiteral("La solicitud forma parte del grupo 9"));
        QCOMPARE(err(RunCommand(setCall(QStringLiteral("08")).num(QStringLiteral("IdPago"), 9))),
                 QStringLiteral("La solicitud agrupa otras solicitudes; desagrupela para eliminarla"));
    }

    // Of the ids 1, 3, 2 and 99 only authorised request 3 comes back; entered 1, sent 2 and
    // unknown 99 are left out.
    void printRowsOnlyAuthorised()
    {
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosSolicitudes"))
                                   .opt(QStringLiteral("15"))
                                   .text(QStringLiteral("Solicitudes"), QStringLiteral("1,3,2,99")));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.at(0, QStringLiteral("IdPago")).toInt(), 3);
        QCOMPARE(rs.at(0, QStringLiteral("FormaPago")).toString(), QStringLiteral("CHEQUE"));
        QCOMPARE(rs.at(0, QStringLiteral("UsuarioSolicita")).toString(), QStringLiteral("ana"));
        QCOMPARE(rs.at(0, QStringLiteral("UsuarioAutoriza")).toString(), QStringLiteral("luis"));
        QVERIFY(rs.at(0, QStringLiteral("REPORTDATE")).toDateTime().isValid());
    }

    // Option 03 lists sent and authorised requests in id order, including group members 7 and 8;
    // the third row is request 6.
    void authoriserListsSentAndAuthorised()
    {
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosSolicitudes")).opt(QStringLiteral("03")));
        QCOMPARE(ids(rs, QStringLiteral("IdPago")), (QStringList{"2", "3", "6", "7", "8"}));
        QCOMPARE(rs.at(2, QStringLiteral("IdOc")).toString(), QStringLiteral("OC-7"));
    }

    void ageing()
    {
        test::TestCompany co;
        test::seedPaymentRequests(co);
        RowSet rs = RunCommand(ageingCall(QString(), QStringLiteral("Q"), QStringLiteral("L")));
        // Paid and unvalidated documents are not open; dollars and foreign suppliers apart.
        // A supplier's documents together, the oldest due first.
        QCOMPARE(ids(rs, QStringLiteral("IdCxP")), (QStringList{"12", "11", "15", "14", "13"}));
        // Documents 11..15 fall in the buckets D0..DMAS, in that order.
        const char* const buckets[] = {"D0", "D30", "D60", "D90", "DMAS"};
        for (int i = 0; i < 5; ++i) {
            // Documents 11 to 15 fall into buckets D0 to DMAS in that order, so id minus 11 is the
            // bucket index, e.g. document 13 gives 2 (D60); that bucket must equal Saldo and every
            // other bucket must be 0.
            const int bucket = rs.at(i, QStringLiteral("IdCxP")).toInt() - 11;
            for (int b = 0; b < 5; ++b)
                QCOMPARE(rs.at(i, QString::fromLatin1(buckets[b])).toDouble(),
                         b == bucket ? rs.at(i, QStringLiteral("Saldo")).toDouble() : 0.0);
        }
        // The first row is document 12, fully scheduled (500, 100 %); the last is document 13, a
        // quarter scheduled.
        QCOMPARE(rs.at(0, QStringLiteral("Programado")).toDouble(), 500.0);
        QCOMPARE(rs.at(0, QStringLiteral("Por")).toDouble(), 100.0);
        QCOMPARE(rs.at(4, QStringLiteral("Por")).toDouble(), 25.0);
        QCOMPARE(rs.at(1, QStringLiteral("Factura")).toString(), QStringLiteral("A-11"));

        // A supplier code with spaces and in lower case still selects P2's documents.
        QCOMPARE(ids(RunCommand(ageingCall(QStringLiteral(" p2 "), QStringLiteral("Q"), QStringLiteral("L"))),
                     QStringLiteral("IdCxP")),
                 (QStringList{"15", "14", "13"}));
        // Dollar documents of foreign suppliers are listed separately; only document 16 qualifies.
        QCOMPARE(ids(RunCommand(ageingCall(QString(), QStringLiteral("US$"), QStringLiteral("E"))),
                     QStringLiteral("IdCxP")),
                 QStringList{"16"});
        // A quote in the code is a value, never part of the statement.
        QCOMPARE(RunCommand(ageingCall(QStringLiteral("x' OR '1'='1"), QStringLiteral("Q"), QStringLiteral("L"))).size(), 0);
    }

    // stored is -1 on refused rows, where the stored amount must stay as it was.
    void scheduling_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("stored");
        QTest::newRow("part") << 11 << 250.25 << "" << 250.25;
        QTest::newRow("all") << 11 << 1000.0 << "" << 1000.0;
        // Zero is accepted and stored as 0, which takes a document back off the schedule.
        QTest::newRow("zero unschedules") << 12 << 0.0 << "" << 0.0;
        // Document 11's balance is 1000.00, so one cent more is refused while the full 1000 is
        // accepted.
        QTest::newRow("above the balance") << 11 << 1000.01
                                           << "El monto a pagar no puede ser mayor al saldo del documento" << -1.0;
        QTest::newRow("negative") << 11 << -10.0 << "El monto a pagar no puede ser negativo" << -1.0;
        QTest::newRow("paid document") << 17 << 10.0 << "El documento no tiene saldo pendiente de pago" << -1.0;
        QTest::newRow("not validated") << 18 << 10.0 << "El documento no tiene saldo pendiente de pago" << -1.0;
        QTest::newRow("unknown") << 99 << 10.0 << "El documento no existe" << -1.0;
    }

    void scheduling()
    {
        QFETCH(int, id);
        QFETCH(double, amount);
        QFETCH(QString, error);
        QFETCH(double, stored);
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // Largest scheduled amount for the document, or -1 when none exists; a refused call must
        // leave this value unchanged.
        const QString before = co.scalar(QStringLiteral("SELECT coalesce(max(Cantidad), -1) FROM PagosCxPProgramacion "
                                                        "WHERE IdCxP = ?"),
                                         {Value::number(id)});
        QCOMPARE(err(RunCommand(scheduleCall(id, amount))), error);
        RowSet row = co.query(QStringLiteral("SELECT Cantidad, IdUsuarioAutoriza, FechaAutoriza FROM PagosCxPProgramacion "
                                             "WHERE IdCxP = ?"),
                              {Value::number(id)});
        if (!error.isEmpty()) {
            QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(max(Cantidad), -1) FROM PagosCxPProgramacion "
                                              "WHERE IdCxP = ?"),
                               {Value::number(id)}),
                     before);
            return;
        }
        QCOMPARE(row.at(0, 0).toDouble(), stored);
        QCOMPARE(row.at(0, 1).toString(), QStringLiteral("ana"));
        // An accepted schedule records ana as the authoriser and today as the authorisation date.
        QCOMPARE(row.at(0, 2).toDateTime().date(), QDate::currentDate());
    }
};

// Expands to the program's main, which runs every private slot of this class in declaration order.
KELO_TEST_MAIN(TestRequestProcedures)
#include "test_request_procedures.moc"
