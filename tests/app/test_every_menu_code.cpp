#include "app/MenuScreens.h"
#include "support/ProgramEnds.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/DemoCompany.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_AnulacionDocumentos.h"
#include "payables/frmMov_ContrasenasValidaCon.h"
#include "payables/frmMov_ContrasenasValidaConta.h"
#include "payables/frmMov_ContrasenasValidaData.h"
#include "payables/frmMov_MovimientoData.h"
#include "payables/frmMov_MovimientoValida.h"
#include "payables/frmMov_MovimientosCon.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ListView.h"
#include "reports/ReportsWindows.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/frmMenu.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/WindowNames.h"
#include "shell/shared/ProgramEnd.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <memory>

using namespace kelo;

namespace {

// How the user opens a screen from its option in the menu.
enum class Opening { Click, DoubleClick, LateDoubleClick };

// What opens a window from a screen, as the user does it.
using Action = std::function<void(KeloWindow* screen)>;

Action tool(const char* key)
{
    return [key](KeloWindow* screen) {
        QAction* a = screen->findChild<QAction*>(QString::fromLatin1(key));
        QVERIFY2(a && a->isVisible() && a->isEnabled(), key);
        a->trigger();
    };
}

Action doubleClick(const char* control)
{
    return [control](KeloWindow* screen) {
        auto* c = screen->findChild<QWidget*>(QString::fromLatin1(control));
        QVERIFY2(c, control);
        QTest::mouseDClick(c, Qt::LeftButton);
    };
}

// On the first row of the screen's grid, which the demo fills as it opens.
Action onFirstRow(Action then)
{
    return [then](KeloWindow* screen) {
        auto* grid = screen->findChild<FlexGrid*>(QStringLiteral("vsData"));
        QVERIFY(grid);
        QVERIFY(grid->rows() > 1);
        grid->setFocus();
        grid->setRow(1);
        then(screen);
    };
}

Action press(Qt::Key key)
{
    return [key](KeloWindow* screen) {
        auto* grid = screen->findChild<FlexGrid*>(QStringLiteral("vsData"));
        QVERIFY(grid);
        QTest::keyClick(grid, key);
    };
}

// What a box shows: its text, or the row a list box shows chosen.
QString shownText(const QWidget* box)
{
    if (auto* list = qobject_cast<const QComboBox*>(box)) return list->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    return QStringLiteral("<no text>");
}

// The screen has the keys on field: what the clerk types at once, as the
// keyboard sends it to the active window, lands there.
Action typedInto(const char* field, const char* keys, const char* shown)
{
    return [=](KeloWindow* screen) {
        auto* box = screen->findChild<QWidget*>(QString::fromLatin1(field));
        QVERIFY2(box, field);
        QCOMPARE(QApplication::focusWidget(), box);
        test::typeToWindow(screen, QString::fromLatin1(keys));
        QCOMPARE(shownText(box), QString::fromLatin1(shown));
    };
}

// The screen has the keys on field: key, typed at once, opens the window named opens.
Action openedWithKey(const char* field, Qt::Key key, const QString& opens)
{
    return [=](KeloWindow* screen) {
        auto* box = screen->findChild<QWidget*>(QString::fromLatin1(field));
        QVERIFY2(box, field);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(screen->windowHandle(), key);
        QTRY_VERIFY(test::shownWindowNamed(opens));
    };
}

// The screen has the keys on field, a box of a look-up: F1 opens it.
Action lookedUpWithF1(const char* field) { return openedWithKey(field, Qt::Key_F1, LookupWindows::List); }

// The documents of a supplier of the demo found, and a new due date asked for the first.
void newDueDate(KeloWindow* screen)
{
    auto* w = qobject_cast<frmMov_AnulacionDocumentos*>(screen);
    QVERIFY(w);
    const QString supplier = RunCommand(ExecText::sql(QStringLiteral(
                                            "Select IdProveedor From PagosCxPEnc Where Estado='V' Order By IdCxP")))
                                 .at(0, 0)
                                 .toString();
    QVERIFY(!supplier.isEmpty());
    setControlTag(w->IdProveedor, supplier);
    w->IdProveedor->setText(supplier);
    w->fInicial->setDate(QDate(2000, 1, 1));
    w->fFinal->setDate(QDate(2030, 12, 31));
    QTest::mouseClick(w->cBuscar, Qt::LeftButton);
    QVERIFY(w->vsData->rows() > 1);
    w->vsData->setRow(1);
    QTest::mouseClick(w->btCambiar, Qt::LeftButton);
}

// A new document written in the screen's editor and saved, as the user does:
// the accounting entry of the document opens after it.
void newDocumentSaved(KeloWindow* screen)
{
    tool("N")(screen);
    if (QTest::currentTestFailed()) return;
    QPointer<frmMov_MovimientoData> ed;
    QTRY_VERIFY((ed = test::shownWindow<frmMov_MovimientoData>()));
    QVERIFY(test::showActive(ed));
    const RowSet supplier = RunCommand(ExecText::sql(
        QStringLiteral("Select IdProveedor, Nombre From Proveedores Where Activo='S' Order By IdProveedor")));
    QVERIFY(supplier.size() > 0);
    ed->IdProveedor->setText(supplier.at(0, 1).toString());
    setControlTag(ed->IdProveedor, supplier.at(0, 0).toString());
    QVERIFY(ed->IdDocGasto->rowCount() > 0);
    ed->IdDocGasto->selectRow(0);
    test::typeInto(ed->Numero, QStringLiteral("88001"));
    const QString today = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    test::typeInto(ed->Fecha, today);
    test::typeInto(ed->Vence, today);
    test::chooseId(ed->IdMoneda, QStringLiteral("Q"));
    QVERIFY(!ed->IdMoneda->tag().isEmpty());
    test::typeInto(ed->Valor, QStringLiteral("125.50"));
    ed->Observaciones->setPlainText(QStringLiteral("Gastos de oficina"));
    QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
    auto* told = dynamic_cast<ScriptedDialogs*>(&UserDialogs::current());
    QTRY_VERIFY2(!ed || !ed->isVisible(), told ? qPrintable(told->messages().join(u'|')) : "");
    QPointer<frmMov_MovimientoValida> entry;
    QTRY_VERIFY((entry = test::shownWindow<frmMov_MovimientoValida>()));
    QCOMPARE(entry->windowTitle(), QStringLiteral("Validacion Contable"));
    // The screen keeps it, as the last window it opened.
    QTRY_VERIFY(!screen->openDialogs().isEmpty() && screen->openDialogs().last() == entry.data());
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Opening)

// The whole program's registration, as start-up makes it: every option of the
// demo company's menu opens its own screen, from the menu, on the demo data.
class TestEveryMenuCode : public QObject {
    Q_OBJECT

    // The program is never ended for real.
    std::optional<test::ProgramEnds> m_ends;
    QTemporaryDir home;
    QTemporaryDir demo;
    std::unique_ptr<test::TestCompany> co;
    // What lies under the program's windows: none of the program's.
    QWindow m_desktop;

    // The menu shown with the options of group: the row of code's option, -1 when it has none.
    static int showOption(const QString& group, const QString& code)
    {
        frmMenu* m = frmMenu::instance();
        m->show();
        if (!QTest::qWaitForWindowExposed(m)) return -1;
        const int g = test::rowOf(m->lvMenu, group);
        if (g < 0) return -1;
        test::clickRow(m->lvMenu, g);
        return test::rowOf(m->lvOpciones, code, 1);
    }

    // Opens the screen of a menu code from the menu, as the user does.
    static QPointer<KeloWindow> openFromMenu(const QString& group, const QString& code)
    {
        const int r = showOption(group, code);
        if (r < 0) return nullptr;
        test::clickRow(frmMenu::instance()->lvOpciones, r);
        return test::shownMenuScreen(code);
    }

    // A click where the desktop delivers it: to the window under the pointer
    // by then, if any; else to the desktop, which takes the keys from the
    // program's windows. Told late, the program learns it as X11 tells it:
    // only once 400 ms pass without a window taking the keys back.
    void clickAt(const QPoint& global, bool toldLate = false)
    {
        // The pointer stands where it clicks.
        QCursor::setPos(global);
        QWidget* under = QApplication::topLevelAt(global);
        if (under && under->windowHandle()) {
            QTest::mouseClick(under->windowHandle(), Qt::LeftButton, {}, under->windowHandle()->mapFromGlobal(global));
            return;
        }
        QSignalSpy taken(qApp, &QGuiApplication::focusWindowChanged);
        if (toldLate) QTest::qWait(400);
        m_desktop.setGeometry(QRect(global, QSize(1, 1)));
        m_desktop.show();
        m_desktop.requestActivate();
        QTRY_VERIFY(!taken.isEmpty());
        QCOMPARE(taken.first().first().value<QWindow*>(), &m_desktop);
    }

    // Opens the screen of a menu code with a double click on its option: the
    // first click opens it, the second lands on what lies under the pointer
    // then. The screen is the one the option opens, left as the clicks leave it
    // (the fund picker of "AM16" too). A late second click comes at nine
    // tenths of the double-click interval, as a slow hand's does.
    QPointer<KeloWindow> doubleClickFromMenu(const QString& group, const QString& code, bool late = false)
    {
        const MenuEntry* e = FindMenuEntry(code);
        const int r = showOption(group, code);
        if (!e || r < 0) return nullptr;
        ListView* options = frmMenu::instance()->lvOpciones;
        const QPoint global = options->viewport()->mapToGlobal(options->rowRect(r).center());
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        clickAt(global);
        // The second click comes a moment later, once a desktop has shown the screen.
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        (void)QTest::qWaitFor([&] { return QApplication::topLevelAt(global) != nullptr; }, interval / 2);
        if (late) QTest::qWait(qMax(0, int(interval * 9 / 10 - sinceFirst.elapsed())));
        clickAt(global, late);
        QPointer<KeloWindow> screen;
        (void)QTest::qWaitFor([&] { return (screen = test::shownWindowNamed(e->window)) != nullptr; });
        return screen;
    }

    // Down then Enter as typed, to the window once it has become the active one.
    static void pressDownThenEnter(QWidget* window)
    {
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid() && demo.isValid());
        test::startWithTheDemo(home.path(), demo.path());
    }

    void init()
    {
        m_ends.emplace();
        co = test::loginOnTheDemo(demo.path());
    }

    void cleanup()
    {
        {
            test::CloseAll closeAll;
        }
        m_desktop.hide();
        frmMenu::discardInstance();
        co.reset();
    }

    void everyCodeHasItsScreen()
    {
        for (const MenuEntry& e : MenuEntries())
            QVERIFY2(WindowRegistry::has(e.window), qPrintable(e.code + QStringLiteral(" ") + e.window));
    }

    // Every window that code reaches by name is registered by start-up's
    // registrations: a name nobody registers fails here, not in the user's hands.
    void everyWindowReachedByNameIsRegistered()
    {
        for (const QString& name : WindowNames::all()) QVERIFY2(WindowRegistry::has(name), qPrintable(name));
        for (const QString& name : {LookupWindows::List, LookupWindows::Accounts, LookupWindows::CostCentres})
            QVERIFY2(WindowRegistry::has(name), qPrintable(name));
    }

    // A name that misses is told to the user, with the name.
    void aNameThatMissesIsTold()
    {
        ScriptedDialogs dialogs;
        QVERIFY(!WindowRegistry::create(QStringLiteral("frmMov_NoExiste")));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("No se encontro la ventana \"frmMov_NoExiste\".")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
    }

    void everyOptionOpensFromTheMenu_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        const QList<std::pair<const char*, QStringList>> groups = {
            {"AA", {"AC00", "AC01", "AC03", "IC3", "AC04"}},
            {"AB", {"AM01", "AM08", "AM00", "AM15", "AM11", "AM10", "AM13", "AN00"}},
            {"AD", {"AM02", "AM03", "AM04", "AM09", "AM05", "AM12", "BN00"}},
            {"AF", {"AM06", "AM14", "AM16"}},
            {"AG", {"AM07"}},
            {"AR", {"AR00", "AR01", "AR02", "AR03"}}};
        for (const auto& [group, codes] : groups)
            for (const QString& code : codes)
                QTest::newRow(qPrintable(code)) << QString::fromLatin1(group) << code;
    }

    void everyOptionOpensFromTheMenu()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        ScriptedDialogs dialogs;
        frmMenu* m = frmMenu::instance();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const int g = test::rowOf(m->lvMenu, group);
        QVERIFY2(g >= 0, qPrintable(group));
        test::clickRow(m->lvMenu, g);
        const int r = test::rowOf(m->lvOpciones, code, 1);
        QVERIFY2(r >= 0, qPrintable(code));
        test::clickRow(m->lvOpciones, r);

        const MenuEntry* e = FindMenuEntry(code);
        QVERIFY(e);
        // The fund picker of "AM16" opens the fund's documents at once when the user has one fund.
        QTRY_VERIFY2(test::shownWindowNamed(e->window) || (code == QLatin1String("AM16") &&
                                                     test::shownWindowNamed(QStringLiteral("frmMov_CajaChicaCon"))),
                     qPrintable(e->window));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
        QVERIFY(!m->isVisible());
    }

    // A window that a screen opens is kept by it: the screen does not close
    // under it, and the window keeps what it holds.
    void aWindowOpenedFromAScreenKeepsItOpen_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Action>("open");
        QTest::newRow("AC00") << "AA" << "AC00" << tool("N");
        QTest::newRow("AC01") << "AA" << "AC01" << tool("N");
        QTest::newRow("AC03") << "AA" << "AC03" << tool("N");
        QTest::newRow("IC3") << "AA" << "IC3" << tool("N");
        QTest::newRow("AC04") << "AA" << "AC04" << tool("N");
        QTest::newRow("AM01") << "AB" << "AM01" << doubleClick("IdProveedor");
        QTest::newRow("AM08") << "AB" << "AM08" << onFirstRow(press(Qt::Key_Return));
        QTest::newRow("AM00") << "AB" << "AM00" << tool("N");
        QTest::newRow("AM15") << "AB" << "AM15" << onFirstRow(tool("M"));
        QTest::newRow("AM11") << "AB" << "AM11" << doubleClick("IdProveedor");
        QTest::newRow("AM10") << "AB" << "AM10" << doubleClick("IdProveedorO");
        QTest::newRow("AM13") << "AB" << "AM13" << Action(newDueDate);
        QTest::newRow("AN00") << "AB" << "AN00" << doubleClick("IdProveedor");
        QTest::newRow("AM02") << "AD" << "AM02" << tool("N");
        QTest::newRow("AM04") << "AD" << "AM04" << doubleClick("IdProveedor");
        QTest::newRow("AM12") << "AD" << "AM12" << tool("N");
        QTest::newRow("AM06") << "AF" << "AM06" << tool("F");
        QTest::newRow("AM14") << "AF" << "AM14" << tool("F");
        QTest::newRow("AM16") << "AF" << "AM16" << Action(newDocumentSaved);
        QTest::newRow("AM07") << "AG" << "AM07" << doubleClick("IdProveedor");
        QTest::newRow("AR01") << "AR" << "AR01" << doubleClick("IdProveedor");
    }

    void aWindowOpenedFromAScreenKeepsItOpen()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(Action, open);
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = openFromMenu(group, code);
        QVERIFY2(screen, qPrintable(code));
        QVERIFY(test::showActive(screen));
        open(screen);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
        QTRY_VERIFY(!screen->openDialogs().isEmpty());
        QPointer<QWidget> child = screen->openDialogs().last();
        QVERIFY(child->isVisible());

        QVERIFY(!screen->close());
        QVERIFY(screen && screen->isVisible());
        QVERIFY(child && child->isVisible());
        QVERIFY(!ProgramEnded());

        child->close();
        QTRY_VERIFY(!child || !child->isVisible());
        QTRY_VERIFY(screen->isEnabled());
        QVERIFY(screen->close());
        QTRY_VERIFY(frmMenu::instance()->isVisible());
    }

    // Opened from the menu, a list has the keys on the row it shows chosen,
    // with no click: Down then Enter opens the second record, and once that
    // closes, Down then Enter opens the third.
    void aListOpenedFromTheMenuTakesTheKeys()
    {
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = openFromMenu(QStringLiteral("AB"), QStringLiteral("AM00"));
        auto* list = qobject_cast<frmMov_MovimientosCon*>(screen.data());
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        QVERIFY(g->rows() > 3);
        QCOMPARE(g->row(), 1);
        pressDownThenEnter(list);
        QPointer<frmMov_MovimientoData> record;
        QTRY_VERIFY((record = test::shownWindow<frmMov_MovimientoData>()));
        QCOMPARE(record->tag(), g->textMatrix(2, 1));
        QVERIFY(QTest::qWaitForWindowActive(record));
        QVERIFY(test::click(record, QStringLiteral("btRegresar")));
        QTRY_VERIFY(!record);
        pressDownThenEnter(list);
        QTRY_VERIFY((record = test::shownWindow<frmMov_MovimientoData>()));
        QCOMPARE(record->tag(), g->textMatrix(3, 1));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
    }

    // A screen opens with the keys on its first field, opened with a click
    // or a double click on its option: what the clerk types at once lands there.
    void aScreenOpensWithTheKeysOnItsFirstField_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Action>("typing");
        QTest::newRow("AM05 click") << "AD" << "AM05" << Opening::Click
                                    << typedInto("IdProveedor", "COM", "COMBUSTIBLES DEL NORTE");
        QTest::newRow("AM11 click") << "AB" << "AM11" << Opening::Click << lookedUpWithF1("IdProveedor");
        QTest::newRow("AM10 click") << "AB" << "AM10" << Opening::Click << typedInto("IdProveedorO", "P0001", "P0001");
        QTest::newRow("AM10 double click") << "AB" << "AM10" << Opening::DoubleClick
                                           << typedInto("IdProveedorO", "P0001", "P0001");
        QTest::newRow("AM04 click") << "AD" << "AM04" << Opening::Click << typedInto("IdProveedor", "P0001", "P0001");
        QTest::newRow("AM04 double click") << "AD" << "AM04" << Opening::DoubleClick
                                           << typedInto("IdProveedor", "P0001", "P0001");
        // Screens that do not cover the point clicked.
        QTest::newRow("AR00 double click") << "AR" << "AR00" << Opening::DoubleClick << lookedUpWithF1("IdProveedor");
        QTest::newRow("AR01 double click") << "AR" << "AR01" << Opening::DoubleClick
                                           << typedInto("IdProveedor", "P0001", "P0001");
        QTest::newRow("AR03 double click") << "AR" << "AR03" << Opening::DoubleClick << lookedUpWithF1("IdProveedor");
        QTest::newRow("AM16 double click") << "AF" << "AM16" << Opening::DoubleClick
                                           << openedWithKey("lvData", Qt::Key_Return, WindowNames::frmMov_CajaChicaCon);
        QTest::newRow("AR00 late double click") << "AR" << "AR00" << Opening::LateDoubleClick
                                                << lookedUpWithF1("IdProveedor");
        QTest::newRow("AR01 late double click") << "AR" << "AR01" << Opening::LateDoubleClick
                                                << typedInto("IdProveedor", "P0001", "P0001");
        QTest::newRow("AR03 late double click") << "AR" << "AR03" << Opening::LateDoubleClick
                                                << lookedUpWithF1("IdProveedor");
        QTest::newRow("AM16 late double click") << "AF" << "AM16" << Opening::LateDoubleClick
                                                << openedWithKey("lvData", Qt::Key_Return, WindowNames::frmMov_CajaChicaCon);
    }

    void aScreenOpensWithTheKeysOnItsFirstField()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(Opening, opening);
        QFETCH(Action, typing);
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = opening == Opening::Click
                                          ? openFromMenu(group, code)
                                          : doubleClickFromMenu(group, code, opening == Opening::LateDoubleClick);
        QVERIFY2(screen, qPrintable(code));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(screen.data()));
        typing(screen);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
    }

    // The keys the clerk types at once after a late second click, before the
    // screen is the active window again (a window manager takes a moment to
    // make it so), come where the desktop stands: they reach the screen's
    // field whole.
    void keysTypedRightAfterALateSecondClickReachTheScreen_data()
    {
        QTest::addColumn<int>("toDesktop");   // how many of the keys the desktop gets
        QTest::newRow("the first key") << 1;
        QTest::newRow("the first two keys") << 2;
        QTest::newRow("every key") << 5;
    }

    void keysTypedRightAfterALateSecondClickReachTheScreen()
    {
        QFETCH(int, toDesktop);
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = doubleClickFromMenu(QStringLiteral("AR"), QStringLiteral("AR01"), true);
        QVERIFY(screen);
        auto* box = screen->findChild<QLineEdit*>(QStringLiteral("IdProveedor"));
        QVERIFY(box);
        const QString keys = QStringLiteral("P0001");
        for (int i = 0; i < keys.size(); ++i) {
            QWindow* to = i < toDesktop ? &m_desktop : QGuiApplication::focusWindow();
            QVERIFY(to);
            QTest::keyClick(to, keys.at(i).toLatin1());
        }
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(screen.data()));
        QCOMPARE(box->text(), keys);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
    }

    // A window the clerk clicks into right after an option opened its screen
    // keeps the keys: another program's (to the program, no window of its
    // own is active, as X11 tells it) or another of the program's. What is
    // typed there lands there, not in the screen.
    void aWindowClickedWhileTheMenuWatchesKeepsTheKeys_data()
    {
        QTest::addColumn<bool>("program");   // a window of the program, else another program's
        QTest::newRow("another program's window") << false;
        QTest::newRow("a window of the program") << true;
    }

    void aWindowClickedWhileTheMenuWatchesKeepsTheKeys()
    {
        QFETCH(bool, program);
        ScriptedDialogs dialogs;
        const MenuEntry* e = FindMenuEntry(QStringLiteral("AR01"));
        QVERIFY(e);
        const int r = showOption(QStringLiteral("AR"), QStringLiteral("AR01"));
        QVERIFY(r >= 0);
        ListView* options = frmMenu::instance()->lvOpciones;
        const QPoint option = options->viewport()->mapToGlobal(options->rowRect(r).center());
        clickAt(option);
        QPointer<KeloWindow> screen;
        QTRY_VERIFY((screen = test::shownWindowNamed(e->window)));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(screen.data()));
        auto* box = screen->findChild<QLineEdit*>(QStringLiteral("IdProveedor"));
        QVERIFY(box);

        // Away from the option and from the screen.
        const QRect screenArea = screen->frameGeometry().united(QRect(option, QSize(1, 1)));
        const QRect place(screenArea.bottomRight() + QPoint(40, 40), QSize(160, 60));
        QWindow otherProgram;
        QWidget ours;
        auto* field = new QLineEdit(&ours);
        field->setGeometry(0, 0, 160, 30);
        QWindow* other = &otherProgram;
        if (program) {
            ours.setGeometry(place);
            ours.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ours));
            other = ours.windowHandle();
        } else {
            otherProgram.setGeometry(place);
            otherProgram.show();
        }
        // The click, and the window it makes active, as a window manager does.
        const QPoint at = program ? field->geometry().center() : QPoint(80, 30);
        QCursor::setPos(other->mapToGlobal(at));
        QTest::mouseClick(other, Qt::LeftButton, {}, at);
        other->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), other);
        for (const char c : QByteArray("P0001")) QTest::keyClick(QGuiApplication::focusWindow(), c);
        // Past the time the menu watches.
        QTest::qWait(QApplication::doubleClickInterval() + 1500);
        QCOMPARE(QGuiApplication::focusWindow(), other);
        QCOMPARE(box->text(), QString());
        if (program) QCOMPARE(field->text(), QStringLiteral("P0001"));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
    }

    // The receipts to validate take the keys the same way, and so does the
    // list of documents of the receipt that Enter opens.
    void theReceiptsToValidateTakeTheKeys()
    {
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = openFromMenu(QStringLiteral("AB"), QStringLiteral("AM08"));
        auto* list = qobject_cast<frmMov_ContrasenasValidaCon*>(screen.data());
        QVERIFY(list);
        FlexGrid* g = list->vsData;
        QVERIFY(g->rows() > 2);
        QCOMPARE(g->row(), 1);
        pressDownThenEnter(list);
        QPointer<frmMov_ContrasenasValidaData> receipt;
        QTRY_VERIFY((receipt = list->detailWindow()));
        QCOMPARE(test::labelText(receipt, QStringLiteral("IdContrasena")), g->textMatrix(2, 1));
        QVERIFY(QTest::qWaitForWindowActive(receipt));
        receipt->tool(QStringLiteral("S"))->trigger();
        QTRY_VERIFY(!receipt);

        // Back on the second receipt: Up then Enter opens the first, whose documents are two.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(list));
        QTest::keyClick(list->windowHandle(), Qt::Key_Up);
        QTest::keyClick(list->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY((receipt = list->detailWindow()));
        QCOMPARE(test::labelText(receipt, QStringLiteral("IdContrasena")), g->textMatrix(1, 1));
        ListView* documents = receipt->lvData;
        QTRY_VERIFY(documents->rowCount() > 1);
        QCOMPARE(documents->selectedRow(), 0);
        pressDownThenEnter(receipt);
        QPointer<frmMov_ContrasenasValidaConta> entry;
        QTRY_VERIFY((entry = test::shownWindow<frmMov_ContrasenasValidaConta>()));
        QCOMPARE(entry->tag(), documents->text(1, frmMov_ContrasenasValidaData::ColIdTabla));
        // Its accounting opens with the keys on its first field, the entry's date.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(entry.data()));
        typedInto("FechaPol", "10032021", "10032021")(entry);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
    }

    // Closing the menu closes the screens as their own close boxes do; a
    // screen that keeps a window open stays, with what was typed in it, and
    // the program goes on.
    void theMenuDoesNotEndTheProgramUnderAnOpenWindow()
    {
        ScriptedDialogs dialogs;
        QPointer<KeloWindow> screen = openFromMenu(QStringLiteral("AB"), QStringLiteral("AM13"));
        QVERIFY(screen);
        QVERIFY(test::showActive(screen));
        newDueDate(screen);
        QPointer<frmMov_Vencimientos> dueDate = qobject_cast<frmMov_AnulacionDocumentos*>(screen.data())->dueDateWindow();
        QVERIFY(dueDate);
        QVERIFY(test::showActive(dueDate));
        test::typeInto(test::control<DatePicker>(dueDate, QStringLiteral("Fecha")), QStringLiteral("20062031"));
        // The menu in sight beside them, as a window that closed may have left it.
        frmMenu* m = frmMenu::instance();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));

        QVERIFY(!m->close());
        QVERIFY(!ProgramEnded());
        QVERIFY(screen && screen->isVisible());
        QVERIFY(dueDate && dueDate->isVisible());
        QCOMPARE(test::control<DatePicker>(dueDate, QStringLiteral("Fecha"))->date(), QDate(2031, 6, 20));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dueDate.data()));

        dueDate->close();
        QTRY_VERIFY(!dueDate);
        QVERIFY(m->close());
        QVERIFY(ProgramEnded());
        QTRY_VERIFY(!screen);
    }
};

KELO_TEST_MAIN(TestEveryMenuCode)
#include "test_every_menu_code.moc"
