/*
 * Tests frmMenu, the shell's main menu: menuFixture seeds a TestCompany with Menus rows and two
 * users, and each test drives the window with real mouse and key events, then checks which rows
 * load, which dialogs appear, which windows open and what lands in the database. Every window name
 * the menu may open is registered in WindowRegistry with a factory that builds a StandIn and
 * records it in opened(), so tests find it by objectName and cleanup can delete it. init runs
 * before each test and sets up a fresh ProgramEnds counter, a ScriptedDialogs and the
 * registrations; cleanup drops the frmMenu singleton and leftover windows and fails the test if an
 * unexpected dialog was shown.
 */
#include "support/SentCall.h"
#include "support/ProgramEnds.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StatusBar.h"
#include "shell/MenuTable.h"
#include "shell/shared/Permissions.h"
#include "shell/frmMenu.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

using namespace kelo;

// QTest::addColumn needs a registered metatype, so without this permissionAnswers_data could not
// carry kelo::Value in a data column.
Q_DECLARE_METATYPE(kelo::Value)

namespace {

using test::clickRow;
using test::column;
using test::rowOf;
using test::typeKeys;

// Stands in for the screens the menu opens: remembers its Tag and carries
// the two buttons that the cancellation window hides in the mode of "AN00".
class StandIn : public KeloWindow {
public:
    // The two buttons sit at separate fixed points, so
    // doubleClickingAnOptionDoesNotClickInTheScreen can put one under the pointer while clicking
    // the other elsewhere.
    StandIn()
    {
        btCambiar = new QPushButton(QStringLiteral("Cambiar Vencimiento"), this);
        btCambiar->setObjectName(QStringLiteral("btCambiar"));
        btCambiar->move(10, 10);
        btEliminar = new QPushButton(QStringLiteral("Eliminar Documento"), this);
        btEliminar->setObjectName(QStringLiteral("btEliminar"));
        btEliminar->move(10, 50);
        resize(300, 120);
    }
    QPushButton* btCambiar;
    QPushButton* btEliminar;
};

// The list is a function-local static shared by all tests; QPointer turns an entry into null once
// its window is deleted, so the helpers below never touch freed windows. init and cleanup both
// empty it.
QList<QPointer<StandIn>>& opened()
{
    static QList<QPointer<StandIn>> list;
    return list;
}

// Each time the registry calls the factory a new StandIn is built and appended to opened(). The
// factory sets no objectName, so lastOpened can match by name only because the window is given the
// registered name after it is created.
void registerStandIn(const QString& name)
{
    WindowRegistry::add(name, [] {
        auto* w = new StandIn;
        opened() << w;
        return w;
    });
}

// Walks the list from newest to oldest and skips entries whose window is gone, so if the same name
// opened twice the later window is returned; nullptr when none matches.
StandIn* lastOpened(const QString& name)
{
    for (auto it = opened().crbegin(); it != opened().crend(); ++it)
        if (*it && (*it)->objectName() == name) return *it;
    return nullptr;
}

// Counts only live windows: a window that was closed and deleted no longer adds to the count.
int openedCount()
{
    int n = 0;
    for (const auto& w : opened())
        if (w) ++n;
    return n;
}

// Three groups are seeded, AA and AB in module KL and ZA in module ZZ, which tests expect never to
// appear. AB holds ten options, among them XX99 with no table entry, lower-case am13, a quote in
// 'Pagos d''Oro' (the doubled quote stores d'Oro) and a percent sign in AR01, which the search
// tests use.
void menuFixture(test::TestCompany& co)
{
    co.sql(QStringLiteral(
        "INSERT INTO Menus (IdTabla, IdModulo, IdMenu, IdPadre, Nombre, Orden, EsGrupo) VALUES "
        " (1, 'KL', 'AA', NULL, 'Catálogos', 1, 1),"
        " (2, 'KL', 'AB', NULL, 'Documentos', 2, 1),"
        " (3, 'ZZ', 'ZA', NULL, 'Otro Módulo', 1, 1),"
        " (10, 'KL', 'AC00', 'AA', 'Grupos de Gastos', 1, 0),"
        " (11, 'KL', 'AC01', 'AA', 'Gastos', 2, 0),"
        " (20, 'KL', 'AM13', 'AB', 'Anulación y Cambio de Vencimientos', 1, 0),"
        " (21, 'KL', 'AN00', 'AB', 'Consulta de Anulaciones', 2, 0),"
        " (22, 'KL', 'AM01', 'AB', 'Contraseñas de Pago', 3, 0),"
        " (23, 'KL', 'AM02', 'AB', 'Solicitud de Anticipos', 4, 0),"
        " (24, 'KL', 'AM03', 'AB', 'Autorización de Anticipos', 5, 0),"
        " (25, 'KL', 'AM16', 'AB', 'Documentos de Caja Chica', 6, 0),"
        " (26, 'KL', 'XX99', 'AB', 'Opción Futura', 7, 0),"
        " (27, 'KL', 'am13', 'AB', 'Anulación en minúsculas', 8, 0),"
        " (28, 'KL', 'AM04', 'AB', 'Pagos d''Oro', 9, 0),"
        " (29, 'KL', 'AR01', 'AB', 'Retención 50%', 10, 0);"));
    // The first user is granted every seeded option plus AE01, which has no Menus row and serves
    // the special-permission check; the second user holds only AC00.
    co.addUser(QStringLiteral("ana"), QStringLiteral("ANA LOPEZ"), QStringLiteral("clave1"),
               {QStringLiteral("AC00"), QStringLiteral("AC01"), QStringLiteral("AM13"), QStringLiteral("AN00"),
                QStringLiteral("AM01"), QStringLiteral("AM02"), QStringLiteral("AM03"), QStringLiteral("AM16"),
                QStringLiteral("XX99"), QStringLiteral("am13"), QStringLiteral("AM04"), QStringLiteral("AR01"),
                QStringLiteral("AE01")});
    co.addUser(QStringLiteral("luis"), QStringLiteral("LUIS PEREZ"), QStringLiteral("clave2"), {QStringLiteral("AC00")});
    // Logging in last leaves the fully granted user active; tests that need the other user switch
    // with a further loginAs.
    co.loginAs(QStringLiteral("ana"));
}

// Returns nullptr if the window is never exposed, so callers stop at QVERIFY(m) instead of
// clicking a window that is not on screen.
frmMenu* showMenu()
{
    frmMenu* m = frmMenu::instance();
    m->show();
    if (!QTest::qWaitForWindowExposed(m)) return nullptr;
    return m;
}

// Group codes are read from column 0 of lvMenu. A failing QVERIFY2 returns from this helper only;
// the failure is recorded and the calling test carries on.
void clickGroup(frmMenu* m, const QString& code)
{
    const int r = rowOf(m->lvMenu, code);
    QVERIFY2(r >= 0, qPrintable(code));
    clickRow(m->lvMenu, r);
}

// Option codes are read from column 1 of lvOpciones, because column 0 holds the IdTabla key (for
// example "10" for AC00).
void clickOption(frmMenu* m, const QString& code, Qt::MouseButton b = Qt::LeftButton)
{
    const int r = rowOf(m->lvOpciones, code, 1);
    QVERIFY2(r >= 0, qPrintable(code));
    clickRow(m->lvOpciones, r, b);
}

// The refusal text HasPermission shows, always under the title "ERROR" in these tests.
const QString kRefused = QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA");

} // namespace

class TestMenu : public QObject {
    Q_OBJECT
private:
    // Held in an optional so that init can emplace a new counter for each test, and every count of
    // program ends starts from zero.
    std::optional<test::ProgramEnds> m_ends;
    // Answers any dialog a test does not expect, so that none can wait for a user.
    std::unique_ptr<ScriptedDialogs> m_unexpected;

private slots:
    // The registry is emptied before registering, so no factory from an earlier test remains.
    // frmMov_ProgramacionPagos is left out of this list, which aScreenNotRegisteredIsTold relies
    // on.
    void init()
    {
        m_ends.emplace();
        m_unexpected = std::make_unique<ScriptedDialogs>();
        WindowRegistry::clear();
        opened().clear();
        for (const char* name : {"frmMov_AnulacionDocumentos", "frmMov_Contrasenas", "frmMov_SolicitudPagoCon",
                                 "frmMov_CajaChicaSel", "frmCat_GruposGastosCon", "frmCat_GastosCon",
                                 "frmSys_Password", "frmRep_CxP"})
            registerStandIn(QString::fromLatin1(name));
    }

    // The menu is dropped first, then any window still alive is deleted through its QPointer. The
    // last unexpected message is read before its ScriptedDialogs is reset and checked only
    // afterwards, so a failing test reports that message's text.
    void cleanup()
    {
        frmMenu::discardInstance();
        for (const auto& w : opened())
            if (w) delete w.data();
        opened().clear();
        WindowRegistry::clear();
        const QString unexpected = m_unexpected->lastMessage();
        m_unexpected.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }

    // Checks the requests the menu builds, with nothing sent. The groups call carries no user and
    // the options call carries the logged-in user; favourite keys given as text ("24", "-3")
    // travel as numbers, and the search text goes through as one value, quote and percent
    // included.
    void commandPieces()
    {
        test::TestCompany co;
        co.loginAs(QStringLiteral("ana"));
        QCOMPARE(test::sent(frmMenu::groupsCall()), test::SentCall("zebGetMenu", "A", {{"IdModulo", "KL"}}));
        QCOMPARE(test::sent(frmMenu::optionsCall(QStringLiteral("AB"))),
                 test::SentCall("zebGetMenu", "B", {{"IdPadre", "AB"}, {"IdUsuario", "ana"}, {"IdModulo", "KL"}}));
        QCOMPARE(test::sent(frmMenu::searchCall(QStringLiteral("d'Oro 50%"))),
                 test::SentCall("zebGetMenu", "C", {{"Consulta", "d'Oro 50%"}, {"IdModulo", "KL"}}));
        QCOMPARE(test::sent(frmMenu::addFavouriteCall(QStringLiteral("24"))),
                 test::SentCall("zebSetMenu", "A", {{"IdUsuario", "ana"}, {"IdTabla", 24}}));
        QCOMPARE(test::sent(frmMenu::removeFavouriteCall(QStringLiteral("-3"))),
                 test::SentCall("zebSetMenu", "B", {{"IdTabla", -3}}));
        QCOMPARE(test::sent(PermissionCall(QStringLiteral("AM05"), QStringLiteral("ana"), QString())),
                 test::SentCall("zebPermisos", {{"USUARIO", "ana"}, {"IDMENU", "AM05"}, {"Especial", ""}}));
        QCOMPARE(test::sent(ReceiptsGateCall()), test::SentCall("zebGetPagosContrasenas", "08"));
    }

    // instance() builds the window without showing it, and a second call returns the same object.
    void windowAndControls()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = frmMenu::instance();
        QVERIFY(!m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Corvana Pagos ®"));
        QCOMPARE(m, frmMenu::instance());
        for (const char* name : {"lvMenu", "Consulta", "lvOpciones", "pLogo", "SBMain", "mnMain0"})
            QVERIFY2(m->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QCOMPARE(m->findChild<QAction*>(QStringLiteral("mnFav0"))->text(), QStringLiteral("Agregar a Favoritos"));
        QCOMPARE(m->findChild<QAction*>(QStringLiteral("mnFav1"))->text(), QStringLiteral("Eliminar de Favoritos"));
        QCOMPARE(m->Consulta->toolTip(), QStringLiteral("Ingrese su consulta y presione Enter"));
        // Key columns are kept out of sight.
        QCOMPARE(m->lvMenu->columnWidthTwips(0), 0);
        QVERIFY(m->lvMenu->columnWidthTwips(1) > 0);
        QCOMPARE(m->lvOpciones->columnWidthTwips(0), 0);
        QCOMPARE(m->lvOpciones->columnWidthTwips(1), 0);
        QVERIFY(m->lvOpciones->columnWidthTwips(2) > 0);
        QVERIFY(m->findChild<QLabel*>(QStringLiteral("lblMenu"))->text() == QStringLiteral("MENU"));
        QVERIFY(m->findChild<QLabel*>(QStringLiteral("lblOpciones"))->text() == QStringLiteral("OPCIONES"));
    }

    // Only the KL groups come from the table, and the menu appends FV, "Favoritos", after them;
    // the options list stays empty until a group is chosen.
    void groupsEndWithFavourites()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = frmMenu::instance();
        QCOMPARE(column(m->lvMenu, 0), QStringList({"AA", "AB", "FV"}));
        QCOMPARE(column(m->lvMenu, 1), QStringList({"Catálogos", "Documentos", "Favoritos"}));
        QCOMPARE(m->lvOpciones->rowCount(), 0);
    }

    // AA ends with a ZZZ row the menu adds itself, with key "0". AB shows all ten options the
    // first user holds. FV is empty here because the fixture stores no favourites.
    void groupAAEndsWithPasswordChange()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AA"));
        QCOMPARE(column(m->lvOpciones, 1), QStringList({"AC00", "AC01", "ZZZ"}));
        QCOMPARE(m->lvOpciones->rowTexts(2), QStringList({"0", "ZZZ", "Cambiar Clave de Acceso"}));
        QCOMPARE(m->lvOpciones->text(0, 0), QStringLiteral("10"));

        clickGroup(m, QStringLiteral("AB"));
        QVERIFY(!column(m->lvOpciones, 1).contains(QStringLiteral("ZZZ")));
        QCOMPARE(m->lvOpciones->rowCount(), 10);

        clickGroup(m, QStringLiteral("FV"));
        QCOMPARE(m->lvOpciones->rowCount(), 0);

        // Another user sees only the options he holds; AA still ends with the password change.
        co.loginAs(QStringLiteral("luis"));
        // The user switch applies on the next group click, with no new menu window.
        clickGroup(m, QStringLiteral("AA"));
        QCOMPARE(column(m->lvOpciones, 1), QStringList({"AC00", "ZZZ"}));
    }

    void clicksOnEmptyListsDoNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }

    // Run once with each button: a click on an empty list opens no popup, loads nothing and opens
    // no window. A click below the last row, with a row selected, does not act on that selection.
    void clicksOnEmptyListsDoNothing()
    {
        QFETCH(int, button);
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        // The options list is empty before any group is chosen.
        QTest::mouseClick(m->lvOpciones->viewport(), Qt::MouseButton(button), {}, QPoint(20, 10));
        QVERIFY(m->isVisible());
        QVERIFY(!m->mnMain->isVisible());
        QCOMPARE(openedCount(), 0);
        QVERIFY(dialogs.shown.isEmpty());

        // An empty group list: nothing loads.
        m->lvMenu->clearRows();
        QTest::mouseClick(m->lvMenu->viewport(), Qt::MouseButton(button), {}, QPoint(20, 10));
        QCOMPARE(m->lvOpciones->rowCount(), 0);

        // Empty space below the rows of a filled list chooses nothing.
        m->LoadMenuOptions(QStringLiteral("AB"));
        m->lvOpciones->selectRow(0);
        QTest::mouseClick(m->lvOpciones->viewport(), Qt::MouseButton(button), {},
                          QPoint(20, m->lvOpciones->viewport()->height() - 5));
        QVERIFY(m->isVisible());
        QVERIFY(!m->mnMain->isVisible());
        QCOMPARE(openedCount(), 0);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // mnFav0 adds and mnFav1 removes a favourite; which one is enabled depends on what the rows
    // are. The seeded favourite, IdTabla 20, is AM13.
    void popupOffersOnlyTheRightAction()
    {
        test::TestCompany co;
        menuFixture(co);
        co.sql(QStringLiteral("INSERT INTO MenuFavoritos (IdUsuario, IdTabla) VALUES ('ana', 20)"));
        frmMenu* m = showMenu();
        QVERIFY(m);

        clickGroup(m, QStringLiteral("AB"));
        clickOption(m, QStringLiteral("AM02"), Qt::RightButton);
        // The menu keeps the button of the last click on the options list, and reports the right
        // click as 2.
        QCOMPARE(m->mouseButton(), 2);
        QTRY_VERIFY(m->mnMain->isVisible());
        QVERIFY(m->mnFav0->isEnabled());
        QVERIFY(!m->mnFav1->isEnabled());
        QVERIFY(m->isVisible());
        QCOMPARE(openedCount(), 0);
        m->mnMain->hide();

        clickGroup(m, QStringLiteral("FV"));
        QCOMPARE(column(m->lvOpciones, 1), QStringList({"AM13"}));
        clickOption(m, QStringLiteral("AM13"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QVERIFY(!m->mnFav0->isEnabled());
        QVERIFY(m->mnFav1->isEnabled());
        m->mnMain->hide();

        // After a search the rows are options, whatever group is still selected.
        QTest::keyClicks(m->Consulta, QStringLiteral("Gastos"));
        QTest::keyClick(m->Consulta, Qt::Key_Return);
        QCOMPARE(m->lvMenu->text(m->lvMenu->selectedRow(), 0), QStringLiteral("FV"));
        QVERIFY(m->lvOpciones->rowCount() > 0);
        clickRow(m->lvOpciones, 0, Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QVERIFY(m->mnFav0->isEnabled());
        QVERIFY(!m->mnFav1->isEnabled());
        m->mnMain->hide();

        // The menu's own password row is no option of the server: nothing to add.
        clickGroup(m, QStringLiteral("AA"));
        clickOption(m, QStringLiteral("ZZZ"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QVERIFY(!m->mnFav0->isEnabled());
        QVERIFY(!m->mnFav1->isEnabled());
        m->mnMain->hide();
    }

    // The add writes IdTabla 24 (AM03) but does not reload the rows, so the names shown stay as
    // before. A second add through trigger() still leaves one stored row, and FV then lists only
    // that option.
    void addingAFavouriteChangesNothingOnScreen()
    {
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AB"));
        const QStringList before = column(m->lvOpciones, 2);
        clickOption(m, QStringLiteral("AM03"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QTest::mouseClick(m->mnMain, Qt::LeftButton, {}, m->mnMain->actionGeometry(m->mnFav0).center());
        QTRY_VERIFY(!m->mnMain->isVisible());
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(column(m->lvOpciones, 2), before);
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdTabla) FROM MenuFavoritos WHERE IdUsuario='ana'")),
                 QStringLiteral("24"));
        // Adding it again keeps one.
        clickOption(m, QStringLiteral("AM03"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        m->mnFav0->trigger();
        m->mnMain->hide();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos")), QStringLiteral("1"));

        clickGroup(m, QStringLiteral("FV"));
        QCOMPARE(column(m->lvOpciones, 2), QStringList({"Autorización de Anticipos"}));
    }

    // The first user holds favourites 20, 23 and 11, and the second user also holds 23. Removing
    // AM02 (23) drops its row at once and leaves the other user's 23 in place.
    void removingAFavouriteRemovesTheRowAtOnce()
    {
        test::TestCompany co;
        menuFixture(co);
        co.sql(QStringLiteral("INSERT INTO MenuFavoritos (IdUsuario, IdTabla) VALUES "
                              "('ana', 20), ('ana', 23), ('ana', 11), ('luis', 23)"));
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("FV"));
        QCOMPARE(m->lvOpciones->rowCount(), 3);
        clickOption(m, QStringLiteral("AM02"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QTest::mouseClick(m->mnMain, Qt::LeftButton, {}, m->mnMain->actionGeometry(m->mnFav1).center());
        QTRY_VERIFY(!m->mnMain->isVisible());
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(m->lvOpciones->rowCount(), 2);
        QCOMPARE(rowOf(m->lvOpciones, QStringLiteral("AM02"), 1), -1);
        // Only ana's favourite went; luis keeps his.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos WHERE IdTabla=23")), QStringLiteral("1"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuario FROM MenuFavoritos WHERE IdTabla=23")), QStringLiteral("luis"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos WHERE IdUsuario='ana'")),
                 QStringLiteral("2"));
        // A disabled action does nothing.
        clickOption(m, QStringLiteral("AM13"), Qt::RightButton);
        QTRY_VERIFY(m->mnMain->isVisible());
        QTest::mouseClick(m->mnMain, Qt::LeftButton, {}, m->mnMain->actionGeometry(m->mnFav0).center());
        m->mnMain->hide();
        QCOMPARE(m->lvOpciones->rowCount(), 2);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM MenuFavoritos WHERE IdUsuario='ana'")),
                 QStringLiteral("2"));
    }

    // The search lists AM13, AN00 and am13 to a user holding none of them; only the click checks
    // the permission. It shows the refusal with an Information icon and leaves the menu shown,
    // with its three rows.
    void refusedPermissionKeepsTheMenu()
    {
        test::TestCompany co;
        menuFixture(co);
        co.loginAs(QStringLiteral("luis"));
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        // The search sends no user: luis sees options he does not hold.
        QTest::keyClicks(m->Consulta, QStringLiteral("anulaci"));
        QTest::keyClick(m->Consulta, Qt::Key_Return);
        clickOption(m, QStringLiteral("AM13"));
        QCOMPARE(dialogs.messages(), QStringList({kRefused}));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("ERROR"));
        QCOMPARE(dialogs.shown.first().icon, UserDialogs::Icon::Information);
        QVERIFY(m->isVisible());
        QCOMPARE(openedCount(), 0);
        QCOMPARE(m->lvOpciones->rowCount(), 3);
    }

    // The mode of the cancellation window travels in its Tag; the menu never
    // touches the window's controls (the window's own tests show the mode).
    void anulacionModeFollowsTheCode_data()
    {
        // AM13 and AN00 open the same window and differ only in the tag: empty for AM13, "C" for
        // AN00.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::newRow("AM13") << QStringLiteral("AM13") << QString();
        QTest::newRow("AN00") << QStringLiteral("AN00") << QStringLiteral("C");
    }

    // Opening a screen hides the menu, and exactly one window is alive afterwards. Both buttons
    // stay visible in either mode, because the menu sets nothing but the tag.
    void anulacionModeFollowsTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AB"));
        clickOption(m, code);
        QVERIFY(dialogs.shown.isEmpty());
        StandIn* w = lastOpened(QStringLiteral("frmMov_AnulacionDocumentos"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!m->isVisible());
        QCOMPARE(w->tag(), tag);
        QVERIFY(w->btCambiar->isVisible());
        QVERIFY(w->btEliminar->isVisible());
        QCOMPARE(openedCount(), 1);
    }

    void tagsSetBeforeShowing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tag");
        QTest::newRow("AM02") << QStringLiteral("AM02") << QStringLiteral("frmMov_SolicitudPagoCon") << QStringLiteral("S");
        QTest::newRow("AM03") << QStringLiteral("AM03") << QStringLiteral("frmMov_SolicitudPagoCon") << QStringLiteral("A");
        QTest::newRow("AM16") << QStringLiteral("AM16") << QStringLiteral("frmMov_CajaChicaSel") << QStringLiteral("1");
        QTest::newRow("AC00") << QStringLiteral("AC00") << QStringLiteral("frmCat_GruposGastosCon") << QString();
    }

    // LoadMenuOptions fills the options directly, without a group click: AC00 lies in AA and the
    // rest in AB. The tag read once the window shows must equal the table's.
    void tagsSetBeforeShowing()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        QFETCH(QString, tag);
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        m->LoadMenuOptions(code == QLatin1String("AC00") ? QStringLiteral("AA") : QStringLiteral("AB"));
        clickOption(m, code);
        StandIn* w = lastOpened(window);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->tag(), tag);
        QVERIFY(!m->isVisible());
    }

    // Closing the screen shows and enables the menu at once, so these checks need no QTRY. The
    // window itself goes only later, hence QTRY on its QPointer, and no program end is counted.
    void closingAScreenShowsTheMenuAgain()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AA"));
        clickOption(m, QStringLiteral("AC01"));
        QPointer<StandIn> w = lastOpened(QStringLiteral("frmCat_GastosCon"));
        QVERIFY(w);
        QVERIFY(!m->isVisible());
        w->close();
        QVERIFY(m->isVisible());
        QVERIFY(m->isEnabled());
        QTRY_VERIFY(!w);
        QCOMPARE(m_ends->count(), 0);
        // And the next option opens as well.
        clickOption(m, QStringLiteral("AC00"));
        QVERIFY(lastOpened(QStringLiteral("frmCat_GruposGastosCon")));
        QVERIFY(!m->isVisible());
    }

    // The second half of a double click on an option is the menu's: the
    // screen opened under the pointer does not take it as a click, while a
    // click elsewhere in the screen works at once.
    void doubleClickingAnOptionDoesNotClickInTheScreen()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AA"));
        // The option is opened by a single left click at the row's centre, and that point is kept
        // in global coordinates for the second half of the double click.
        const int r = rowOf(m->lvOpciones, QStringLiteral("AC01"), 1);
        QVERIFY(r >= 0);
        const QPoint inList = m->lvOpciones->rowRect(r).center();
        const QPoint global = m->lvOpciones->viewport()->mapToGlobal(inList);
        QTest::mouseClick(m->lvOpciones->viewport(), Qt::LeftButton, {}, inList);
        QPointer<StandIn> w = lastOpened(QStringLiteral("frmCat_GastosCon"));
        QVERIFY(w);
        QVERIFY(test::showActive(w));
        // The screen's button lies where the pointer is.
        w->move(w->pos() + global - w->btCambiar->mapToGlobal(w->btCambiar->rect().center()));
        // Lets the move take effect before the point is mapped back into button coordinates.
        QCoreApplication::processEvents();
        const QPoint onButton = w->btCambiar->mapFromGlobal(global);
        QVERIFY(w->btCambiar->rect().contains(onButton));
        QSignalSpy second(w->btCambiar, &QPushButton::clicked);
        QTest::mousePress(w->btCambiar, Qt::LeftButton, {}, onButton);
        QTest::mouseRelease(w->btCambiar, Qt::LeftButton, {}, onButton);
        // The press and release over btCambiar are the second half of the double click, and the
        // menu takes them, so the button emits nothing. A plain click on btEliminar still gives
        // one signal.
        QCOMPARE(second.count(), 0);
        QSignalSpy elsewhere(w->btEliminar, &QPushButton::clicked);
        QTest::mouseClick(w->btEliminar, Qt::LeftButton);
        QCOMPARE(elsewhere.count(), 1);
    }

    void codesTheTableDoesNotOpen_data()
    {
        QTest::addColumn<QString>("code");
        // Granted by the server, but no screen: unknown, other case.
        QTest::newRow("XX99") << QStringLiteral("XX99");
        QTest::newRow("am13") << QStringLiteral("am13");
    }

    // XX99 has no table entry, and am13 differs from AM13 only in case. Either way no dialog, no
    // window and no program end follow, and the menu stays shown.
    void codesTheTableDoesNotOpen()
    {
        QFETCH(QString, code);
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AB"));
        clickOption(m, code);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(m->isVisible());
        QCOMPARE(openedCount(), 0);
        QCOMPARE(m_ends->count(), 0);
        // Holds when the code has no entry, or its entry names a window nobody registered.
        QVERIFY(!FindMenuEntry(code) || !WindowRegistry::has(FindMenuEntry(code)->window));
    }

    // A screen the table names that nobody registered is a fault of the
    // program: the user is told which window is missing, and the menu comes back.
    void aScreenNotRegisteredIsTold()
    {
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        // The table names frmMov_ProgramacionPagos for AM04, and init never registers it. The
        // message quotes that name under the title "Error", not the "ERROR" of a refusal.
        QVERIFY(!WindowRegistry::has(FindMenuEntry(QStringLiteral("AM04"))->window));
        clickGroup(m, QStringLiteral("AB"));
        clickOption(m, QStringLiteral("AM04"));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("No se encontro la ventana \"frmMov_ProgramacionPagos\".")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(m->isVisible());
        QCOMPARE(openedCount(), 0);
        QCOMPARE(m_ends->count(), 0);
    }

    // A non-empty BloqueoContrasenas value is shown as the message, with an Information icon, and
    // frmMov_Contrasenas does not open. Emptying the value lets the same click open it.
    void receiptsGate()
    {
        test::TestCompany co;
        menuFixture(co);
        co.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES "
                              "('BloqueoContrasenas', 'CIERRE DE MES EN PROCESO, NO SE EMITEN CONTRASEÑAS')"));
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AB"));
        clickOption(m, QStringLiteral("AM01"));
        QCOMPARE(dialogs.messages(), QStringList({"CIERRE DE MES EN PROCESO, NO SE EMITEN CONTRASEÑAS"}));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(dialogs.shown.first().icon, UserDialogs::Icon::Information);
        QVERIFY(m->isVisible());
        QVERIFY(!lastOpened(QStringLiteral("frmMov_Contrasenas")));

        // Once the server lets it through, the receipts screen opens.
        co.sql(QStringLiteral("UPDATE Parametros SET Valor='' WHERE Parametro='BloqueoContrasenas'"));
        dialogs.clear();
        clickOption(m, QStringLiteral("AM01"));
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(lastOpened(QStringLiteral("frmMov_Contrasenas")));
        QVERIFY(!m->isVisible());
        QVERIFY(CanOpenContrasenas());
    }

    // Dropping Parametros makes the gate's query fail: one error dialog, no window, the menu
    // stays. MainConnection is empty again afterwards, so the failed call released its connection.
    void failingGateLeavesTheMenuShown()
    {
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AB"));
        co.sql(QStringLiteral("DROP TABLE Parametros"));
        clickOption(m, QStringLiteral("AM01"));
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(m->isVisible());
        QCOMPARE(openedCount(), 0);
        QVERIFY(!ls().MainConnection);
    }

    // The deactivated user sees only ZZZ in AA. The click shows the refusal and still opens
    // frmSys_Password, and closing it brings the menu back.
    void passwordChangeOpensEvenWhenRefused()
    {
        test::TestCompany co;
        menuFixture(co);
        co.sql(QStringLiteral("UPDATE Usuarios SET Activo=0 WHERE IdUsuario='luis'"));
        co.loginAs(QStringLiteral("luis"));
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AA"));
        QCOMPARE(column(m->lvOpciones, 1), QStringList({"ZZZ"}));
        clickOption(m, QStringLiteral("ZZZ"));
        QCOMPARE(dialogs.messages(), QStringList({kRefused}));
        StandIn* w = lastOpened(QStringLiteral("frmSys_Password"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!m->isVisible());
        w->close();
        QVERIFY(m->isVisible());
    }

    // Matching ignores case and accents ("ANULACION" finds "Anulación"), stays within module KL
    // and takes % and _ literally. If % were a wildcard, "5%" would match "Retención 50%"; if _
    // were one, "G_stos" would match "Gastos".
    void searchTextsAreValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("plain") << QStringLiteral("gastos") << QStringList({"AC00", "AC01"});
        QTest::newRow("accent typed") << QStringLiteral("Anulación") << QStringList({"AM13", "AN00", "am13"});
        QTest::newRow("accent left out") << QStringLiteral("ANULACION") << QStringList({"AM13", "AN00", "am13"});
        QTest::newRow("quote") << QStringLiteral("d'Oro") << QStringList({"AM04"});
        QTest::newRow("percent literal") << QStringLiteral("50%") << QStringList({"AR01"});
        QTest::newRow("percent no wildcard") << QStringLiteral("5%") << QStringList();
        QTest::newRow("underscore no wildcard") << QStringLiteral("G_stos") << QStringList();
        QTest::newRow("or injection") << QStringLiteral("' OR 1=1 --") << QStringList();
        QTest::newRow("drop injection") << QStringLiteral("x'; DROP TABLE Menus; --") << QStringList();
        QTest::newRow("other module") << QStringLiteral("Otro") << QStringList();
    }

    // AA is selected first, yet the results replace its rows. typeKeys plus the text check make
    // sure the accented text arrived whole. The 15 seeded Menus rows are all still there
    // afterwards, so the DROP text never ran.
    void searchTextsAreValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        frmMenu* m = showMenu();
        QVERIFY(m);
        clickGroup(m, QStringLiteral("AA"));
        typeKeys(m->Consulta, text);
        QCOMPARE(m->Consulta->text(), text);
        QTest::keyClick(m->Consulta, Qt::Key_Return);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
        QStringList got = column(m->lvOpciones, 1);
        QCOMPARE(got, codes);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Menus")), QStringLiteral("15"));
        QVERIFY(m->isVisible());
    }

    // Focus selects the whole text, so typing "pagos" replaces "gastos" instead of adding to it.
    void searchSelectsItsTextOnFocus()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        m->Consulta->setText(QStringLiteral("gastos"));
        m->lvMenu->setFocus();
        m->Consulta->setFocus();
        QTRY_COMPARE(m->Consulta->selectedText(), QStringLiteral("gastos"));
        QTest::keyClicks(m->Consulta, QStringLiteral("pagos"));
        QCOMPARE(m->Consulta->text(), QStringLiteral("pagos"));
    }

    // As the rows show, text is trimmed and read as a number, 0.5 rounds to 0 and 1.5 to 2 (half
    // to even), 32767 passes, 65536 gives 0, and null or non-numeric text gives 0.
    void permissionAnswers_data()
    {
        QTest::addColumn<Value>("error");
        QTest::addColumn<int>("answer");
        QTest::newRow("one") << Value::number(1) << 1;
        QTest::newRow("minus one") << Value::number(-1) << -1;
        QTest::newRow("zero") << Value::number(0) << 0;
        QTest::newRow("text one") << Value::text(QStringLiteral(" 1 ")) << 1;
        QTest::newRow("under a half") << Value::number(0.4) << 0;
        QTest::newRow("half to even") << Value::number(0.5) << 0;
        QTest::newRow("one and a half") << Value::number(1.5) << 2;
        QTest::newRow("largest") << Value::number(32767) << 32767;
        QTest::newRow("beyond 16 bits") << Value::number(65536) << 0;
        QTest::newRow("null") << Value::null() << 0;
        QTest::newRow("not a number") << Value::text(QStringLiteral("SI")) << 0;
    }

    void permissionAnswers()
    {
        QFETCH(Value, error);
        QFETCH(int, answer);
        QCOMPARE(PermissionAnswer(error), answer);
    }

    // AE01 has no Menus row, yet the first user holds it. Lower-case ac00 is refused to the second
    // user, who holds AC00, so codes match case-sensitively. Codes and users containing quotes are
    // refused, and silent suppresses the refusal message.
    void hasPermissionAsksTheServer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << QStringLiteral("ana") << QStringLiteral("AM13") << false << true;
        QTest::newRow("special granted") << QStringLiteral("ana") << QStringLiteral("AE01") << false << true;
        QTest::newRow("special refused") << QStringLiteral("luis") << QStringLiteral("AE01") << false << false;
        QTest::newRow("refused silent") << QStringLiteral("luis") << QStringLiteral("AE02") << true << false;
        QTest::newRow("other case refused") << QStringLiteral("luis") << QStringLiteral("ac00") << false << false;
        QTest::newRow("quote in code") << QStringLiteral("ana") << QStringLiteral("AM13' OR '1'='1") << false << false;
        QTest::newRow("quote in user") << QStringLiteral("x' OR 1=1 --") << QStringLiteral("AM13") << false << false;
    }

    // The message and title are checked only when the answer is a refusal shown to the user.
    void hasPermissionAsksTheServer()
    {
        QFETCH(QString, user);
        QFETCH(QString, code);
        QFETCH(bool, silent);
        QFETCH(bool, granted);
        test::TestCompany co;
        menuFixture(co);
        ScriptedDialogs dialogs;
        QCOMPARE(HasPermission(code, user, silent, QString()), granted);
        if (granted || silent) {
            QVERIFY(dialogs.shown.isEmpty());
        } else {
            QCOMPARE(dialogs.messages(), QStringList({kRefused}));
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("ERROR"));
        }
        // Self-closing: the slot is empty afterwards.
        QVERIFY(!ls().MainConnection);
    }

    // Twenty-nine codes, ZZZ included. A lookup must match exactly, so lower-case "ic3" and "AM13"
    // with a trailing space find nothing. AM01 carries the receipts gate, and AN00 carries tag
    // "C".
    void menuTableHoldsEveryCode()
    {
        const QStringList codes = {"AC00", "AC01", "AC03", "IC3", "AC04", "AM00", "AM01", "AM02", "AM03", "AM04",
                                   "AM05", "AM06", "AM07", "AM08", "AM09", "AM10", "AM11", "AM12", "AM13", "AN00",
                                   "AM14", "AM15", "AM16", "BN00", "AR00", "AR01", "AR02", "AR03", "ZZZ"};
        QCOMPARE(MenuEntries().size(), codes.size());
        for (const QString& c : codes) QVERIFY2(FindMenuEntry(c), qPrintable(c));
        QVERIFY(!FindMenuEntry(QStringLiteral("ic3")));
        QVERIFY(!FindMenuEntry(QStringLiteral("AM13 ")));
        QCOMPARE(FindMenuEntry(QStringLiteral("AM10"))->window, QStringLiteral("frmMov_TrasladoSaldos"));
        QCOMPARE(FindMenuEntry(QStringLiteral("IC3"))->window, QStringLiteral("frmCat_ProveedoresNCon"));
        QCOMPARE(FindMenuEntry(QStringLiteral("BN00"))->window, QStringLiteral("frmCon_BancosCheques"));
        QVERIFY(FindMenuEntry(QStringLiteral("AM01"))->receiptsGate);
        QCOMPARE(FindMenuEntry(QStringLiteral("AN00"))->tag, QStringLiteral("C"));
        QCOMPARE(FindMenuEntry(QStringLiteral("AN00"))->window, QStringLiteral("frmMov_AnulacionDocumentos"));
        QCOMPARE(FindMenuEntry(QStringLiteral("AM13"))->tag, QString());
    }

    // Activation fills lblEmpresa from CompanyName and loads a logo picked by LogoIndex; QTRY
    // waits because activation arrives as an event.
    void activationShowsLogoAndCompany()
    {
        test::TestCompany co;
        menuFixture(co);
        ls().CompanyName = QStringLiteral("COMERCIAL DE PRUEBA, S.A.");
        ls().LogoIndex = 3;
        frmMenu* m = showMenu();
        QVERIFY(m);
        m->activateWindow();
        QTRY_COMPARE(m->lblEmpresa->text(), QStringLiteral("COMERCIAL DE PRUEBA, S.A."));
        QVERIFY(!m->pLogo->pixmap().isNull());
    }

    // Panel 1 is the one keyed "USR" and panel 2 the one keyed "CON"; there are eight panels, 3
    // shows the date and 8 the insert state. Text set for panel 9 is ignored, and nothing fails.
    void statusBarPanels()
    {
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = frmMenu::instance();
        m->setPanelText(1, QStringLiteral("ANA LOPEZ"));
        m->setPanelText(2, QStringLiteral("EMPRESA UNO"));
        QCOMPARE(m->SBMain->panelText(QStringLiteral("USR")), QStringLiteral("ANA LOPEZ"));
        QCOMPARE(m->SBMain->panelText(QStringLiteral("CON")), QStringLiteral("EMPRESA UNO"));
        QCOMPARE(m->SBMain->panelCount(), 8);
        QCOMPARE(m->SBMain->panelStyle(3), StatusBar::Style::Date);
        QCOMPARE(m->SBMain->panelStyle(8), StatusBar::Style::Insert);
        m->setPanelText(9, QStringLiteral("nada"));   // no such panel: ignored
    }

    // The status bar shows at its full height inside the window, whatever
    // the size of the program's font; its panels show their texts whole.
    void statusBarShowsWholeAtAnyFontSize_data()
    {
        // A value of 0 keeps the program's font; the other rows set that point size for the whole
        // application.
        QTest::addColumn<double>("points");
        QTest::newRow("program's font") << 0.0;
        QTest::newRow("small") << 7.0;
        QTest::newRow("large") << 16.0;
    }

    void statusBarShowsWholeAtAnyFontSize()
    {
        QFETCH(double, points);
        const QFont before = QApplication::font();
        // The guard puts the application font back even when a failed check returns early, so
        // later tests start at the program's font.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        if (points > 0) {
            QFont f = before;
            f.setPointSizeF(points);
            QApplication::setFont(f);
        }
        test::TestCompany co;
        menuFixture(co);
        frmMenu* m = showMenu();
        QVERIFY(m);
        m->setPanelText(1, QStringLiteral("ANA LOPEZ"));
        m->setPanelText(2, QStringLiteral("COMERCIAL DE PRUEBA, S.A."));
        StatusBar* bar = m->SBMain;
        QVERIFY(bar->isVisible());
        const int line = bar->fontMetrics().height();
        // The bar must be at least one text line plus 6 pixels tall, and it must sit flush with
        // the window's bottom, below lvMenu.
        QVERIFY2(bar->height() >= line + 6, qPrintable(QStringLiteral("%1 for a line of %2").arg(bar->height()).arg(line)));
        QCOMPARE(bar->geometry().bottom(), m->rect().bottom());
        QVERIFY(bar->geometry().top() > m->lvMenu->geometry().bottom());
        for (int i = 1; i <= bar->panelCount(); ++i) {
            const QLabel* panel = bar->panelLabel(i);
            QVERIFY(panel->isVisible());
            QVERIFY2(panel->height() >= panel->fontMetrics().height(), qPrintable(QString::number(i)));
            QVERIFY(panel->geometry().bottom() < bar->height());
        }
        QCOMPARE(bar->panelLabel(1)->text(), QStringLiteral("ANA LOPEZ"));
        QCOMPARE(bar->panelLabel(2)->text(), QStringLiteral("COMERCIAL DE PRUEBA, S.A."));
        // At the program's font the company's name shows whole (the window keeps its designed width).
        const QLabel* company = bar->panelLabel(2);
        // The width check applies only at the program's font, since the window keeps its designed
        // width and a larger font may cut the name.
        if (points == 0) QVERIFY(company->width() >= company->fontMetrics().horizontalAdvance(company->text()));
    }

    // Closing the menu counts one program end at once, while the window is deleted later, hence
    // QTRY. Afterwards existing() no longer finds a menu.
    void closingTheMenuEndsTheProgram()
    {
        test::TestCompany co;
        menuFixture(co);
        QPointer<frmMenu> m = showMenu();
        QVERIFY(m);
        m->close();
        QCOMPARE(m_ends->count(), 1);
        QVERIFY(ProgramEnded());
        QTRY_VERIFY(!m);
        QVERIFY(!frmMenu::existing());
    }
};

KELO_TEST_MAIN(TestMenu)
#include "test_menu.moc"
