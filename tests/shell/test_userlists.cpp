/*
 * Tests the window that lists the users allowed into one petty-cash fund, and the user picker it
 * opens to grant access. init builds a fresh test company before each test: four users, funds 5
 * (beto, carla), 6 (ana) and 7 (none), a login as ana, and the registered shell windows. Each test
 * opens the list through Opener, drives it and the picker with mouse and key events, and checks
 * three things: the server table through granted, the rows shown, and the commands sent. cleanup
 * deletes every remaining KeloWindow and fails the test if any scripted dialog recorded a message.
 */
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "shell/ShellWindows.h"
#include "shell/frmCon_Usuarios.h"
#include "shell/frmPermisosCon.h"
#include "shell/shared/LoginState.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

using namespace kelo;

namespace {

using test::column;
using test::rowOf;

// Stands in for the petty-cash catalog: opens the user list of one fund as
// that catalog does.
class Opener : public KeloWindow {
public:
    Opener() { resize(200, 100); }

    // Builds three command texts that differ only in procedure and option (03 lists, 05 deletes,
    // 04 adds), each bound to the fund id as numeric text. It then creates the window through the
    // registry and returns null if the registry gives no frmPermisosCon. The labels and title are
    // set before show, so the first paint already carries them.
    frmPermisosCon* openUsers(const QString& fundId, const QString& fundName)
    {
        const QString exec = QStringLiteral("EXEC");
        UserListHandOver h;
        h.PermisosListSql = ExecText::proc(QStringLiteral("zebGetPagosCajasChicas"), exec)
                                .text(QStringLiteral("OPCION"), QStringLiteral("03"))
                                .numText(QStringLiteral("IdCajaChica"), fundId);
        h.PermisosDeleteSql = ExecText::proc(QStringLiteral("zebSetPagosCajasChicas"), exec)
                                  .text(QStringLiteral("OPCION"), QStringLiteral("05"))
                                  .numText(QStringLiteral("IdCajaChica"), fundId);
        h.PermisosAddSql = ExecText::proc(QStringLiteral("zebSetPagosCajasChicas"), exec)
                               .text(QStringLiteral("OPCION"), QStringLiteral("04"))
                               .numText(QStringLiteral("IdCajaChica"), fundId);
        // exitGivesTheOpenerBack expects this window to be enabled and active again after Salida
        // is pressed.
        h.LookupCaller = this;
        auto* w = qobject_cast<frmPermisosCon*>(WindowRegistry::create(QStringLiteral("frmPermisosCon"), h));
        if (!w) return nullptr;
        w->lTitulo->setText(QStringLiteral("CAJA CHICA:"));
        w->lId->setText(fundId);
        w->lDesc->setText(fundName);
        w->setWindowTitle(QStringLiteral("Usuarios con acceso a esta Caja Chica"));
        // The opener stays disabled while its list is open; listsTheUsersOfTheItem checks this.
        setEnabled(false);
        w->show();
        w->activateWindow();
        return w;
    }
};

} // namespace

class TestUserLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    // Collects every message a dialog would have shown; cleanup treats any leftover message as a
    // failure.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // A guarded pointer, so it reads null once cleanup has deleted the opener.
    QPointer<Opener> opener;

    // Reads the server table directly, sorted by user id, so checks do not depend on the order the
    // list window shows. For fund 5 after init it returns beto, carla.
    QStringList granted(int fund) const
    {
        QStringList out;
        RowSet rs = co->query(
            QStringLiteral("SELECT IdUsuario FROM CajasChicasUsuarios WHERE IdCajaChica=? ORDER BY IdUsuario"),
            {Value::number(fund)});
        for (; !rs.eof(); rs.moveNext()) out << rs.field(0).toString();
        return out;
    }

    // Any fund other than 5 is shown as OTRA, including fund 7.
    frmPermisosCon* openFund(int fund = 5)
    {
        opener = new Opener;
        opener->show();
        frmPermisosCon* w = opener->openUsers(QString::number(fund),
                                              fund == 5 ? QStringLiteral("CAJA CENTRAL") : QStringLiteral("OTRA"));
        return w;
    }

    // Clicks Nuevo, then scans the top-level widgets for a visible picker. It returns the last one
    // found, or null if none appeared.
    frmCon_Usuarios* openPicker(frmPermisosCon* w)
    {
        QTest::mouseClick(w->cNuevo, Qt::LeftButton);
        frmCon_Usuarios* picker = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmCon_Usuarios*>(top); p && p->isVisible()) picker = p;
        return picker;
    }

private slots:
    // The user "o'neil" carries a quote in its id. The names mix case ("carla Ruiz") so that name
    // order, id order and server order can be told apart. UserListSql is the text the picker fills
    // itself from, and it must be set before any picker opens.
    void init()
    {
        co = std::make_unique<test::TestCompany>();
        co->addUser(QStringLiteral("ana"), QStringLiteral("Zoila Ana"), QStringLiteral("x"));
        co->addUser(QStringLiteral("beto"), QStringLiteral("Alberto Paz"), QStringLiteral("x"));
        co->addUser(QStringLiteral("carla"), QStringLiteral("carla Ruiz"), QStringLiteral("x"));
        co->addUser(QStringLiteral("o'neil"), QStringLiteral("Mario O'Neil"), QStringLiteral("x"));
        co->sql(QStringLiteral(
            "INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdCuenta) VALUES (5, 'CAJA CENTRAL', ''),"
            " (6, 'OTRA', ''), (7, 'VACIA', '');"
            "INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES (5, 'beto'), (5, 'carla'), (6, 'ana');"));
        co->loginAs(QStringLiteral("ana"));
        ls().UserListSql = ExecText::proc(QStringLiteral("zebGetUsuarios"), QStringLiteral("EXEC"))
                               .text(QStringLiteral("OPCION"), QStringLiteral("C"));
        registerShellWindows();
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    // Windows are gathered as guarded pointers first, so that if deleting one also deletes
    // another, the later delete sees null instead of a freed object. The messages are read and
    // everything is torn down before the check, because a failing QVERIFY returns at once.
    void cleanup()
    {
        QList<QPointer<KeloWindow>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<KeloWindow*>(w)) windows << k;
        for (const auto& w : windows) delete w.data();
        WindowRegistry::clear();
        const QStringList unexpected = dialogs->messages();
        dialogs.reset();
        co.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('|'))));
    }

    // Three ids pass through the same expectations: a plain one, one with a quote, and one holding
    // SQL text. In every row the fund is 5 and the id comes back unchanged as its own piece.
    void commandPieces_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<test::SentCall>("revoke");
        QTest::addColumn<test::SentCall>("grant");
        const auto row = [](const char* tag, const char* user) {
            QTest::newRow(tag) << QString::fromUtf8(user)
                               << test::SentCall("zebSetPagosCajasChicas",
                                                 {{"OPCION", "05"}, {"IdCajaChica", 5}, {"IDUSUARIO", user}})
                               << test::SentCall("zebSetPagosCajasChicas",
                                                 {{"OPCION", "04"}, {"IdCajaChica", 5}, {"IDUSUARIO", user}});
        };
        row("plain", "beto");
        row("quote", "o'neil");
        row("injection", "x'; DELETE FROM Usuarios; --");
    }

    // Checks the handed-over list text and the user-list text, then the revoke and grant calls
    // each window completes from them for the given user.
    void commandPieces()
    {
        QFETCH(QString, user);
        QFETCH(test::SentCall, revoke);
        QFETCH(test::SentCall, grant);
        frmPermisosCon* w = openFund();
        QVERIFY(w);
        QCOMPARE(test::sent(w->handOver().PermisosListSql),
                 test::SentCall("zebGetPagosCajasChicas", {{"OPCION", "03"}, {"IdCajaChica", 5}}));
        QCOMPARE(test::sent(ls().UserListSql), test::SentCall("zebGetUsuarios", {{"OPCION", "C"}}));
        QPointer<frmCon_Usuarios> picker = openPicker(w);
        QVERIFY(picker);
        QCOMPARE(test::sent(w->revokeCall(user)), revoke);
        QCOMPARE(test::sent(picker->grantCall(user)), grant);
        // Completing a text leaves the handed-over one as it was.
        QCOMPARE(test::sent(w->handOver().PermisosDeleteSql),
                 test::SentCall("zebSetPagosCajasChicas", {{"OPCION", "05"}, {"IdCajaChica", 5}}));
        // The user id travels as a bound value.
        QCOMPARE(picker->grantCall(user).prepared(),
                 QStringLiteral("EXEC zebSetPagosCajasChicas @OPCION=?, @IdCajaChica=?, @IDUSUARIO=?"));
    }

    // Fixed look of both windows. A list created without an opener keeps its default title label,
    // FAMILIA:, which the opener overwrites.
    void windowsAndControls()
    {
        frmPermisosCon* w = openFund();
        QCOMPARE(w->size(), QSize(538, 320));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(w->cNuevo->text(), QStringLiteral("Nuevo"));
        QCOMPARE(w->cNuevo->toolTip(), QStringLiteral("Agregar Sub Familia"));
        QCOMPARE(w->cEliminar->text(), QStringLiteral("Eliminar"));
        QCOMPARE(w->cSalida->text(), QStringLiteral("Salida"));
        QStringList labels;
        for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("•  Permisos")));
        QCOMPARE(w->lvData->columnHeader(0), QStringLiteral("CODIGO"));
        QCOMPARE(w->lvData->columnHeader(1), QStringLiteral("USUARIO"));
        QCOMPARE(w->lvData->columnWidthTwips(0), 1500);
        // At 96 dots per inch a pixel is 15 twips, so 5000 twips lies between 333 pixels (4995)
        // and 334 pixels (5010).
        QVERIFY(qAbs(w->lvData->columnWidthTwips(1) - 5000) < 15);   // whole pixels
        // What the opener set.
        QCOMPARE(w->windowTitle(), QStringLiteral("Usuarios con acceso a esta Caja Chica"));
        QCOMPARE(w->lTitulo->text(), QStringLiteral("CAJA CHICA:"));
        QCOMPARE(w->lId->text(), QStringLiteral("5"));
        QCOMPARE(w->lDesc->text(), QStringLiteral("CAJA CENTRAL"));
        auto* fresh = new frmPermisosCon;
        QCOMPARE(fresh->lTitulo->text(), QStringLiteral("FAMILIA:"));
        delete fresh;

        frmCon_Usuarios* picker = openPicker(w);
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), QStringLiteral("Consulta de Usuarios"));
        QCOMPARE(picker->size(), QSize(467, 459));
        QCOMPARE(picker->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0x80));
        QCOMPARE(picker->vsData->cols(), 3);
        QCOMPARE(picker->vsData->fixedCols(), 1);
        QCOMPARE(picker->vsData->colWidth(0), 105);
        QCOMPARE(picker->vsData->textMatrix(0, 1), QStringLiteral("Codigo"));
        QCOMPARE(picker->vsData->textMatrix(0, 2), QStringLiteral("Nombre"));
    }

    // QTRY_COMPARE polls because the rows may arrive after show returns. The server holds beto and
    // carla for fund 5, and "Alberto Paz" sorts before "carla Ruiz".
    void listsTheUsersOfTheItem()
    {
        frmPermisosCon* w = openFund();
        QTRY_COMPARE(w->lvData->rowCount(), 2);
        // Ascending by name, without regard to case.
        QCOMPARE(column(w->lvData, 0), QStringList({"beto", "carla"}));
        QCOMPARE(column(w->lvData, 1), QStringList({"Alberto Paz", "carla Ruiz"}));
        QVERIFY(!opener->isEnabled());
    }

    // The list text is replaced with one that yields a null id. Sorted by name, the rows are Ana
    // (aa), Bea (zz) and the id-less row; only the id-less row is dropped.
    void rowsWithoutIdAreSkipped()
    {
        frmPermisosCon* w = openFund();
        QTRY_COMPARE(w->lvData->rowCount(), 2);
        // Any opener's list text will do; this one answers a row without id.
        UserListHandOver h = w->handOver();
        h.PermisosListSql = ExecText::sql(QStringLiteral(
            "SELECT NULL AS IDUSUARIO, 'Sin codigo' AS NOMBRE UNION ALL SELECT 'zz', 'Bea' UNION ALL SELECT 'aa', 'Ana'"));
        w->setHandOver(h);
        w->ListUsers();
        QCOMPARE(column(w->lvData, 0), QStringList({"aa", "zz"}));
    }

    // Row 1 is carla, since the list is sorted by name. CallLog records only calls to the
    // procedure with option 05, and the check on fund 6 shows that only fund 5 was touched.
    void revoke()
    {
        frmPermisosCon* w = openFund();
        QTRY_COMPARE(w->lvData->rowCount(), 2);
        w->lvData->selectRow(1);
        test::CallLog log({{QStringLiteral("zebSetPagosCajasChicas"), QStringLiteral("05")}});
        QTest::mouseClick(w->cEliminar, Qt::LeftButton);
        // No question; the user leaves the server and the list at once.
        QCOMPARE(granted(5), QStringList({"beto"}));
        QCOMPARE(column(w->lvData, 0), QStringList({"beto"}));
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls[0].text("IdCajaChica"), QStringLiteral("5"));
        QCOMPARE(log.calls[0].text("IDUSUARIO"), QStringLiteral("carla"));
        QCOMPARE(test::sent(w->revokeCall(QStringLiteral("carla"))),
                 test::SentCall("zebSetPagosCajasChicas", {{"OPCION", "05"}, {"IdCajaChica", 5}, {"IDUSUARIO", "carla"}}));
        QCOMPARE(granted(6), QStringList({"ana"}));
    }

    // Fund 7 has no users, so there is no count to poll for; the short wait gives the list time to
    // fill. Eliminar with no rows must send nothing and leave the other funds intact.
    void revokeOnAnEmptyList()
    {
        frmPermisosCon* w = openFund(7);
        QTest::qWait(20);
        QCOMPARE(w->lvData->rowCount(), 0);
        test::CallLog log({{QStringLiteral("zebSetPagosCajasChicas"), QStringLiteral("05")}});
        QTest::mouseClick(w->cEliminar, Qt::LeftButton);
        QVERIFY(log.calls.isEmpty());
        QCOMPARE(granted(5), QStringList({"beto", "carla"}));
        QCOMPARE(granted(6), QStringList({"ana"}));
    }

    // The "already granted" row still sends exactly one add call, and the server ends with the
    // same two users.
    void grant_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("double click") << "ana" << false << QStringList({"ana", "beto", "carla"});
        QTest::newRow("Enter") << "ana" << true << QStringList({"ana", "beto", "carla"});
        QTest::newRow("quote in the id") << "o'neil" << false << QStringList({"beto", "carla", "o'neil"});
        QTest::newRow("already granted") << "beto" << true << QStringList({"beto", "carla"});
    }

    // While the picker is open the list window is disabled and is the picker's caller. The user is
    // picked by clicking the centre of its name cell: the Enter path first selects the row with a
    // single click and checks the current row, while the other path double-clicks. After the
    // picker hides, the list is enabled and filled again from the server. Its ids are sorted
    // before comparing, because the window orders rows by name.
    void grant()
    {
        QFETCH(QString, user);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, after);
        frmPermisosCon* w = openFund();
        QTRY_COMPARE(w->lvData->rowCount(), 2);
        QPointer<frmCon_Usuarios> picker = openPicker(w);
        QVERIFY(picker);
        QVERIFY(!w->isEnabled());
        QCOMPARE(picker->entryCaller(), static_cast<QWidget*>(w));
        test::CallLog log({{QStringLiteral("zebSetPagosCajasChicas"), QStringLiteral("04")}});
        // Five rows: the fixed header row plus the four users.
        QTRY_COMPARE(picker->vsData->rows(), 5);
        // In the order the server answers.
        QCOMPARE(column(picker->vsData, 1), QStringList({"beto", "o'neil", "ana", "carla"}));
        QCOMPARE(column(picker->vsData, 2), QStringList({"Alberto Paz", "Mario O'Neil", "Zoila Ana", "carla Ruiz"}));

        const int row = rowOf(picker->vsData, user);
        const QPoint at = picker->vsData->cellRect(row, 2).center();
        if (byEnter) {
            QTest::mouseClick(picker->vsData->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(picker->vsData->row(), row);
            QTest::keyClick(picker->vsData, Qt::Key_Return);
        } else {
            QTest::mouseDClick(picker->vsData->viewport(), Qt::LeftButton, {}, at);
        }
        QTRY_VERIFY(!picker || !picker->isVisible());
        QCOMPARE(granted(5), after);
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls[0].text("IdCajaChica"), QStringLiteral("5"));
        QCOMPARE(log.calls[0].text("IDUSUARIO"), user);
        QVERIFY(w->isEnabled());
        // The list window is active again and lists what the server holds.
        QTRY_COMPARE(w->lvData->rowCount(), after.size());
        QStringList shown = column(w->lvData, 0);
        shown.sort();
        QCOMPARE(shown, after);

        // The quoted id is also revoked, so the quote is exercised in the delete call too.
        if (user == QLatin1String("o'neil")) {
            // And back out again.
            w->lvData->selectRow(column(w->lvData, 0).indexOf(user));
            QTest::mouseClick(w->cEliminar, Qt::LeftButton);
            QCOMPARE(granted(5), QStringList({"beto", "carla"}));
        }
    }

    // Double-clicks the middle of header section 1. This must neither grant nor close the picker,
    // so the list stays disabled and fund 5 keeps beto and carla.
    void headerDoubleClickGrantsNothing()
    {
        frmPermisosCon* w = openFund();
        QPointer<frmCon_Usuarios> picker = openPicker(w);
        QTRY_COMPARE(picker->vsData->rows(), 5);
        QHeaderView* header = picker->vsData->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(20);
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(granted(5), QStringList({"beto", "carla"}));
        QVERIFY(!w->isEnabled());
    }

    // The row inserted behind the picker's back appears only because the list refills when it
    // becomes active again: three rows instead of the two shown before.
    void escClosesThePicker()
    {
        frmPermisosCon* w = openFund();
        QTRY_COMPARE(w->lvData->rowCount(), 2);
        QPointer<frmCon_Usuarios> picker = openPicker(w);
        QTRY_COMPARE(picker->vsData->rows(), 5);
        // Granted meanwhile by someone else: the list shows it once it is active again.
        co->sql(QStringLiteral("INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES (5, 'ana')"));
        picker->vsData->setFocus();
        QTest::keyClick(picker->vsData, Qt::Key_Escape);
        QVERIFY(!picker || !picker->isVisible());
        QCOMPARE(granted(5), QStringList({"ana", "beto", "carla"}));
        QVERIFY(w->isEnabled());
        QTRY_COMPARE(w->lvData->rowCount(), 3);
        QTRY_VERIFY(w->isActiveWindow());
    }

    // Salida must re-enable the opener, which Opener disabled while opening the list, and make it
    // the active window again.
    void exitGivesTheOpenerBack()
    {
        frmPermisosCon* w = openFund();
        QVERIFY(!opener->isEnabled());
        QTest::mouseClick(w->cSalida, Qt::LeftButton);
        QVERIFY(opener->isEnabled());
        QVERIFY(opener->isVisible());
        QTRY_VERIFY(opener->isActiveWindow());
    }
};

KELO_TEST_MAIN(TestUserLists)
#include "test_userlists.moc"
