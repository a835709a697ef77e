/*
 * Exercises the payment-scheduling procedures zebGetPagosCxP and zebSetPagosCxP against a freshly
 * seeded test company in each test. Calls are built as ExecText chains by the helpers and run
 * either one at a time through RunCommand or as a batch through RunInTransaction. Results are
 * judged in two ways: by the Error column of the first returned row, where an empty string means
 * the call was accepted, and by reading PagosCxPProgramacion back with scalar SQL. The tests cover
 * lookups, field validation, joining and undoing groups, rollback of a refused or failing batch,
 * and how the batch holds SQLite's write lock against a second connection.
 */
#include "paymentrequests/ValidationFixture.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/DataTransaction.h"
#include "shell/shared/LoginState.h"
#include "support/CompanyCalls.h"
#include "support/TestMain.h"
#include <sqlite3.h>

using namespace kelo;

namespace {

// Reads row 0 only, so it expects every zebSetPagosCxP call to return at least one row; the tests
// treat an empty QString as acceptance.
QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

// The option code picks what zebGetPagosCxP returns, and IdCxP is always sent as a number, even
// though the tests compare the returned IDs as text.
ExecText getCall(const QString& option, double idCxP)
{
    return ExecText::proc(QStringLiteral("zebGetPagosCxP")).opt(option).num(QStringLiteral("IdCxP"), idCxP);
}

// The payment data of one document (03) or of a group (02).
ExecText dataCall(const QString& option, double key, double form, double destination, const QString& payee,
                  double account, double commission, const QString& noNeg = QStringLiteral("N"),
                  const QString& user = QStringLiteral("ana"))
{
    // Option "02" keys the call by IdGrupo and any other option keys it by IdCxP, so one helper
    // serves both group and document data. The defaults are NoNegociable "N" and user "ana", and
    // documentData overrides both.
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(option)
        .num(option == QLatin1String("02") ? QStringLiteral("IdGrupo") : QStringLiteral("IdCxP"), key)
        .num(QStringLiteral("IdTipoPago"), form)
        .num(QStringLiteral("IdCuentaPago"), destination)
        .text(QStringLiteral("NombreChequeCuenta"), payee)
        .text(QStringLiteral("NoNegociable"), noNeg)
        .num(QStringLiteral("IdBancoCuenta"), account)
        .num(QStringLiteral("Comision"), commission)
        .text(QStringLiteral("IdUsuario"), user);
}

// Option 04 asks zebSetPagosCxP to add document idCxP to group number group.
ExecText joinCall(double group, double idCxP)
{
    return ExecText::proc(QStringLiteral("zebSetPagosCxP"))
        .opt(QStringLiteral("04"))
        .num(QStringLiteral("IdGrupo"), group)
        .num(QStringLiteral("IdCxP"), idCxP);
}

// Keeps row order, so a QCOMPARE against the result also checks the order in which the procedure
// returned the rows.
QStringList texts(const RowSet& rs, const QString& column)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.at(i, column).toString();
    return out;
}

} // namespace

// Each private slot is a QtTest case, and each builds its own TestCompany, so no data written by
// one slot is seen by another.
class TestValidationProcedures : public QObject {
    Q_OBJECT

private slots:
    void listsAndNames()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Option 04 returns exactly one row for document 13, with the name filled in and
        // RazonSocial empty.
        RowSet names = RunCommand(getCall(QStringLiteral("04"), 13));
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0, QStringLiteral("Nombre")).toString(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(names.at(0, QStringLiteral("RazonSocial")).toString(), QString());
        // Option 05 lists the accounts as single text values of the form "bank - number - name":
        // document 16 has one, and document 13 has none, giving zero rows.
        QCOMPARE(texts(RunCommand(getCall(QStringLiteral("05"), 16)), QStringLiteral("Cuenta")),
                 QStringList{"CITIBANK - 77-1 - GLOBAL IMPORT"});
        QCOMPARE(RunCommand(getCall(QStringLiteral("05"), 13)).size(), 0);
        // Groupable with 13: P2's scheduled documents in quetzales, by due date.
        QCOMPARE(texts(RunCommand(getCall(QStringLiteral("06"), 13)), QStringLiteral("IdCxP")),
                 (QStringList{"15", "14", "13"}));
        // Putting 15 into group 3 and setting 14's Cantidad to 0 removes both from the option 06
        // list, leaving only 13 itself.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 3 WHERE IdCxP = 15;"
                              "UPDATE PagosCxPProgramacion SET Cantidad = 0 WHERE IdCxP = 14;"));
        QCOMPARE(texts(RunCommand(getCall(QStringLiteral("06"), 13)), QStringLiteral("IdCxP")), QStringList{"13"});
        // Document 17 is the one that documentData's "not scheduled" case refuses, and here it
        // gets no groupable documents at all.
        QCOMPARE(RunCommand(getCall(QStringLiteral("06"), 17)).size(), 0);
        // Saved data of a document without any: form 0.
        RowSet saved = RunCommand(getCall(QStringLiteral("07"), 12));
        // Document 12 still gets a row when no payment data is saved, with form 0 and an empty
        // TipoPago, while document 18 below gets no row at all.
        QCOMPARE(saved.at(0, QStringLiteral("IdTipoPago")).toDouble(), 0.0);
        QCOMPARE(saved.at(0, QStringLiteral("TipoPago")).toString(), QString());
        QCOMPARE(saved.at(0, QStringLiteral("IdUsuarioAutoriza")).toString(), QStringLiteral("ana"));
        QCOMPARE(RunCommand(getCall(QStringLiteral("07"), 11)).at(0, QStringLiteral("IdUsuarioAutoriza")).toString(),
                 QStringLiteral("luis"));
        QCOMPARE(RunCommand(getCall(QStringLiteral("07"), 18)).size(), 0);
    }

    // The data table that QtTest pairs with documentData runs one case per newRow. An empty error
    // means the call must be accepted. An empty stored value means document 12 must keep its
    // unsaved values, and otherwise it is the expected row joined with '|'.
    void documentData_data()
    {
        QTest::addColumn<double>("idCxP");
        QTest::addColumn<double>("form");
        QTest::addColumn<double>("destination");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<double>("account");
        QTest::addColumn<double>("commission");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        const QString ana = QStringLiteral("ana");
        // Traced: the payee "  JUAN PEREZ " is stored trimmed as "JUAN PEREZ", the destination 5
        // is stored as 0 under form 2, and the "S" passed by documentData is stored as
        // NoNegociable.
        QTest::newRow("cheque") << 12.0 << 2.0 << 5.0 << "  JUAN PEREZ " << 1.0 << 12.5 << ana << ""
                                << "2|0|JUAN PEREZ|S|1|12.5";
        // Under form 1 the destination 2 is kept and the empty payee is stored as the account text
        // "BANRURAL - 3-999". NoNegociable is stored as "N" even though "S" was passed.
        QTest::newRow("transfer names its account") << 12.0 << 1.0 << 2.0 << "" << 2.0 << 0.0 << ana << ""
                                                    << "1|2|BANRURAL - 3-999|N|2|0.0";
        QTest::newRow("no form") << 12.0 << 0.0 << 0.0 << "X" << 1.0 << 0.0 << ana
                                 << "Debe seleccionar una forma de pago valida" << "";
        // A form id that is never offered gets the same message as form 0.
        QTest::newRow("form never offered") << 12.0 << 5.0 << 0.0 << "X" << 1.0 << 0.0 << ana
                                            << "Debe seleccionar una forma de pago valida" << "";
        QTest::newRow("account of another supplier") << 12.0 << 1.0 << 3.0 << "" << 1.0 << 0.0 << ana
                                                     << "Debe seleccionar una cuenta a donde se transferira" << "";
        // A payee made only of blanks is refused as if it were empty.
        QTest::newRow("payee of blanks") << 12.0 << 4.0 << 0.0 << "   " << 1.0 << 0.0 << ana
                                         << "Debe seleccionar a nombre de quien se emitira el cheque" << "";
        QTest::newRow("no paying account") << 12.0 << 2.0 << 0.0 << "X" << 0.0 << 0.0 << ana
                                           << "Debe seleccionar una cuenta para pagar" << "";
        // An inactive account (4) gets the same message as no account (0).
        QTest::newRow("inactive account") << 12.0 << 2.0 << 0.0 << "X" << 4.0 << 0.0 << ana
                                          << "Debe seleccionar una cuenta para pagar" << "";
        QTest::newRow("account in dollars") << 12.0 << 2.0 << 0.0 << "X" << 3.0 << 0.0 << ana
                                            << "La cuenta para pagar no es de la moneda del documento" << "";
        QTest::newRow("negative commission") << 12.0 << 2.0 << 0.0 << "X" << 1.0 << -1.0 << ana
                                             << "La comision del banco no puede ser negativa" << "";
        QTest::newRow("no user") << 12.0 << 2.0 << 0.0 << "X" << 1.0 << 0.0 << "" << "El usuario es obligatorio" << "";
        // This case targets document 17, yet the read-back below still checks document 12, which
        // confirms that a refused call leaves 12 untouched.
        QTest::newRow("not scheduled") << 17.0 << 2.0 << 0.0 << "X" << 1.0 << 0.0 << ana
                                       << "El documento no esta programado para pago" << "";
    }

    void documentData()
    {
        QFETCH(double, idCxP);
        QFETCH(double, form);
        QFETCH(double, destination);
        QFETCH(QString, payee);
        QFETCH(double, account);
        QFETCH(double, commission);
        QFETCH(QString, user);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        test::TestCompany co;
        test::seedPaymentValidation(co);
        QCOMPARE(err(RunCommand(dataCall(QStringLiteral("03"), idCxP, form, destination, payee, account, commission,
                                         QStringLiteral("S"), user))),
                 error);
        // The values are concatenated in SQLite, so a REAL commission reads back as text such as
        // "12.5" or "0.0".
        const QString row = co.scalar(QStringLiteral("SELECT IdTipoPago || '|' || IdCuentaPago || '|' || NombreChequeCuenta "
                                                     "|| '|' || NoNegociable || '|' || IdBancoCuenta || '|' || Comision FROM "
                                                     "PagosCxPProgramacion WHERE IdCxP = 12"));
        // "0|0||N|0|0.0" is document 12's state straight after seeding, so every refused case must
        // leave it exactly so.
        QCOMPARE(row, stored.isEmpty() ? QStringLiteral("0|0||N|0|0.0") : stored);
        // IdUsuarioDatos is only compared on acceptance, since nothing is written on a refusal.
        if (!stored.isEmpty())
            QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioDatos FROM PagosCxPProgramacion WHERE IdCxP = 12")), user);
    }

    void groups()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Joining: scheduled documents of one supplier and currency.
        QCOMPARE(err(RunCommand(joinCall(5, 13))), QString());
        // Joining a document to the group it is already in is accepted again without error.
        QCOMPARE(err(RunCommand(joinCall(5, 13))), QString());
        QCOMPARE(err(RunCommand(joinCall(5, 14))), QString());
        QCOMPARE(err(RunCommand(joinCall(5, 12))),
                 QStringLiteral("Un grupo de pagos solo puede tener documentos de un mismo proveedor y moneda"));
        // Document 14 now belongs to group 5, so joining it to group 6 is refused with a message
        // naming group 5.
        QCOMPARE(err(RunCommand(joinCall(6, 14))), QStringLiteral("El documento ya pertenece al grupo de pagos 5"));
        QCOMPARE(err(RunCommand(joinCall(6, 17))), QStringLiteral("El documento no esta programado para pago"));
        // Group number 0 is refused outright.
        QCOMPARE(err(RunCommand(joinCall(0, 15))), QStringLiteral("El numero de grupo de pagos no es valido"));
        // A member is paid with its group, never on its own.
        QCOMPARE(err(RunCommand(dataCall(QStringLiteral("03"), 13, 4, 0, QStringLiteral("X"), 1, 0))),
                 QStringLiteral("El documento pertenece al grupo de pagos 5; sus datos de pago son los del grupo"));
        // Group 8 was never given members, so option 02 on it is refused.
        QCOMPARE(err(RunCommand(dataCall(QStringLiteral("02"), 8, 4, 0, QStringLiteral("X"), 1, 0))),
                 QStringLiteral("El grupo de pagos no tiene documentos programados"));
        // Option 02 writes the group's data onto every member: both 13 and 14 get form 4, account
        // 2 and commission 10.
        QCOMPARE(err(RunCommand(dataCall(QStringLiteral("02"), 5, 4, 0, QStringLiteral("COMERCIAL KELO"), 2, 10))), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdCxP || ':' || IdTipoPago || ':' || IdBancoCuenta || ':' || "
                                          "Comision) FROM (SELECT * FROM PagosCxPProgramacion WHERE IdGrupo = 5 ORDER BY IdCxP)")),
                 QStringLiteral("13:4:2:10.0,14:4:2:10.0"));
        // Undoing: each keeps the group's data.
        const ExecText undo = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("05")).num(QStringLiteral("IdGrupo"), 5);
        // Option 05 clears IdGrupo on all members but leaves their form 4 in place. A second undo
        // is refused because the group no longer exists.
        QCOMPARE(err(RunCommand(undo)), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdTipoPago = 4")), QStringLiteral("2"));
        QCOMPARE(err(RunCommand(undo)), QStringLiteral("El grupo de pagos no existe"));
    }

    // Another copy writes after the group has read and before it writes:
    // the group holds the write lock from its start, so that writer is the
    // one who waits, and the group goes through.
    void groupHoldsTheWriteLockFromItsStart()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // A separate table lets the second connection attempt a write without touching the payment
        // rows under test.
        co.sql(QStringLiteral("CREATE TABLE OtraCopia (x INTEGER)"));
        // A second SQLite connection on the same file competes for the database lock. It has no
        // busy timeout set, so a blocked write returns SQLITE_BUSY at once instead of waiting.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(co.dbPath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The value -1 marks that the hook has not yet fired, so the interfering insert happens
        // only on the first option 04 call.
        int otherWrite = -1;
        {
            // Within this block, option 04 of zebSetPagosCxP runs the lambda first and then the
            // usual handler with the same db and parameters.
            test::ScopedCall between(QStringLiteral("zebSetPagosCxP"), QStringLiteral("04"),
                                     [&](companydb::CompanyDb& db, const companydb::Params& p) {
                                         if (otherWrite == -1) {
                                             // The read runs on the transaction's connection
                                             // before the other connection tries to write, which
                                             // reproduces the read-then-write order.
                                             db.execSql(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion"), {});
                                             otherWrite = sqlite3_exec(other, "INSERT INTO OtraCopia VALUES (1)", nullptr,
                                                                       nullptr, nullptr);
                                         }
                                         return test::ScopedCall::usual(db, QStringLiteral("zebSetPagosCxP"), p);
                                     });
            // RunInTransaction returns an empty string when every call in the batch is accepted.
            QCOMPARE(RunInTransaction({joinCall(5, 13), joinCall(5, 14),
                                       dataCall(QStringLiteral("02"), 5, 4, 0, QStringLiteral("X"), 1, 0)}),
                     QString());
        }
        QCOMPARE(otherWrite, SQLITE_BUSY);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo = 5 AND IdTipoPago = 4")),
                 QStringLiteral("2"));
        // Once the group is done the other copy writes.
        QCOMPARE(sqlite3_exec(other, "INSERT INTO OtraCopia VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(other);
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(x) FROM OtraCopia")), QStringLiteral("2"));
    }

    void joinsAndDataInOneTransaction()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // The data call is refused (no paying account): the joins before it are undone.
        QCOMPARE(RunInTransaction({joinCall(5, 13), joinCall(5, 14),
                                   dataCall(QStringLiteral("02"), 5, 4, 0, QStringLiteral("X"), 0, 0)}),
                 QStringLiteral("Debe seleccionar una cuenta para pagar"));
        // The refused data call rolled back both joins that ran before it in the same batch.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0")), QStringLiteral("0"));
        // After the batch, the login state holds no main connection.
        QVERIFY(!ls().MainConnection);
        // A command that fails outright undoes them too.
        bool failed = false;
        try {
            // Option "ZZ" makes the call throw DbError instead of returning an Error row, and the
            // throw passes out of RunInTransaction after the join is undone.
            RunInTransaction({joinCall(5, 13), ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("ZZ"))});
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0")), QStringLiteral("0"));
        // All accepted: all stay.
        QCOMPARE(RunInTransaction({joinCall(5, 13), joinCall(5, 14),
                                   dataCall(QStringLiteral("02"), 5, 4, 0, QStringLiteral("X"), 1, 0)}),
                 QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo = 5 AND IdTipoPago = 4")),
                 QStringLiteral("2"));
        // An accepted group shows up in vPagosPorEmitir as a single row with IdTipo 'G' and
        // IdTabla equal to the group number.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM vPagosPorEmitir WHERE IdTipo = 'G' AND IdTabla = 5")),
                 QStringLiteral("1"));
    }
};

KELO_TEST_MAIN(TestValidationProcedures)
#include "test_validation_procedures.moc"
