/*
 * Drives each list window of the menu on the demo company and checks that the record chosen in its
 * list is still the current one after every way of filling the list again. List reads a FlexGrid
 * or a ListView alike and hides the grid's header row. prepare brings a window to a state where
 * its list shows at least two different records, and run performs one way of filling the list
 * again, opening and leaving child windows where needed. Setup steps and paths share one
 * colon-separated step language, and prepare hands the kinds it does not know on to run. A
 * repeated-key handler, installed once for the whole case, collects any list that reports a
 * repeated key, and each data row must end with none collected.
 */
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
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeptRecord.h"
#include "platform/widgets/KeyToolBar.h"
#include "platform/widgets/ListView.h"
#include "reports/ReportsWindows.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/frmMenu.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace kelo;

namespace {

// The list of a window, a grid or a list view, read alike.
struct List {
    // Exactly one of the two is expected to be set; every accessor tries the grid first and then
    // the view, so with neither set the list reads as empty.
    QPointer<FlexGrid> grid;
    QPointer<ListView> view;

    // A grid's row 0 is its header, so its data rows number rows()-1 and grid row r is data row
    // r-1; a grid of 4 rows holds 3 records.
    int count() const { return grid ? grid->rows() - 1 : view ? view->rowCount() : 0; }
    // Data rows from 0.
    int current() const { return grid ? grid->row() - 1 : view ? view->selectedRow() : -1; }
    // Data row i is grid row i+1, while a list view counts from 0; with neither widget set the key
    // is empty.
    QString key(int i) const { return grid ? grid->rowKey(i + 1) : view ? view->rowKey(i) : QString(); }
    // Records told apart: at least two rows with different keys.
    bool twoRecords() const
    {
        // Compares each later row with row 0 only, and an empty key on either side never counts:
        // keys [A, A, B] pass at i=2, but ["", B, C] never pass.
        for (int i = 1; i < count(); ++i)
            if (!key(i).isEmpty() && !key(0).isEmpty() && key(i) != key(0)) return true;
        return false;
    }
    // A list with no key columns cannot tell records apart, so the test rejects it before choosing
    // a row.
    bool keyed() const { return grid ? !grid->keyCols().isEmpty() : view && !view->keyCols().isEmpty(); }
    // Takes a data row index and converts it the same way key() does, so choose(i) followed by
    // currentKey() gives key(i).
    void choose(int i) const
    {
        if (grid) grid->setRow(i + 1);
        else if (view) view->selectRow(i);
    }
    QString currentKey() const { return current() >= 0 ? key(current()) : QStringLiteral("<none>"); }
};

// Holds visible top-level windows by QPointer, so a window deleted while the caller waits reads as
// null rather than dangling; run and prepare compare two such snapshots to find the window that a
// step opened.
QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) out << w;
    return out;
}

// Asks keyTool on each tool bar of the window in turn and returns the first action found for the
// key, or null when no bar has it.
QAction* toolOf(const QWidget* w, const QString& key)
{
    for (const QToolBar* bar : w->findChildren<QToolBar*>())
        if (QAction* a = keyTool(bar, key)) return a;
    return nullptr;
}

} // namespace

// Every list window of the menu keeps the record that was chosen in it
// through each way the window fills its list again: its reload operation (as
// a child window calls it), its search, and a child window opened on the
// record and left with a save or without one.
class TestKeptRecord : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // home and demo are temporary folders for the user's files and for the demo company, and both
    // last for the whole test case.
    QTemporaryDir demo;
    // init calls emplace on it, so each test function starts with a new instance.
    std::optional<test::ProgramEnds> m_ends;
    // The login on the demo is made in init and released in cleanup, after the windows are closed.
    std::unique_ptr<test::TestCompany> co;
    // The repeated-key handler fills this as window.list=key; every data row must leave it empty.
    QStringList repeated;
    // The value -1 means no row has been found yet, so prepare's filter step tries rows from 0 and
    // stores the first one that works.
    int filterRow = -1;   // the row of a filter's choice that gave two records

    // Runs one way of filling the list again; false when the window lacks it.
    bool run(KeloWindow* w, const QString& path, const List& l)
    {
        const QStringList parts = path.split(u':');
        const QString kind = parts.value(0);
        // op:<name> calls a method of the window by name through the meta-object; invokeMethod
        // returns false when the window has no such method, which fails the step.
        if (kind == QLatin1String("op")) return QMetaObject::invokeMethod(w, parts.value(1).toLatin1().constData());
        // filter and pick steps both set the list up and fill it again, so as paths they reuse
        // prepare.
        if (kind == QLatin1String("filter") || kind == QLatin1String("pick")) return prepare(w, path, l);
        // Pressing Return in the named search box runs the window's search; the step fails only
        // when the box is missing.
        if (kind == QLatin1String("search")) {
            auto* box = w->findChild<QLineEdit*>(parts.value(1));
            if (!box) return false;
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        }
        // child:<tool>[:<button>]: the tool (or "Enter" on the list) opens a
        // window on the record; it is left by its button (a save, a cancel)
        // or with Esc.
        QAction* tool = toolOf(w, parts.value(1));
        QWidget* list = l.grid ? static_cast<QWidget*>(l.grid) : l.view;
        // Enter is sent to the list widget itself, so the list must exist when no tool matches the
        // name.
        if (!tool && (parts.value(1) != QLatin1String("Enter") || !list)) return false;
        // The snapshot is taken before acting, so the child is the KeloWindow that appears
        // afterwards.
        const QList<QPointer<QWidget>> before = shownWindows();
        w->activateWindow();
        if (tool) {
            tool->trigger();
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        }
        QWidget* child = nullptr;
        // Polls up to 50 times, 10 ms apart (about half a second), for a new visible KeloWindow;
        // if several appear, the last one listed is used.
        for (int i = 0; i < 50 && !child; ++i) {
            for (const QPointer<QWidget>& s : shownWindows())
                if (s && !before.contains(s) && qobject_cast<KeloWindow*>(s.data())) child = s;
            if (!child) QTest::qWait(10);
        }
        // With no child window the path cannot be taken, and the step fails.
        if (!child) return false;
        // The guard turns null if the child deletes itself on closing, and the loops below treat
        // that as closed.
        QPointer<QWidget> guard(child);
        QTest::qWait(20);
        // child:M:btActualizar clicks btActualizar in the child, while child:M sends Esc to the
        // child's native window.
        if (parts.size() > 2) test::click(child, parts.value(2));
        else if (QWindow* handle = child->windowHandle()) QTest::keyClick(handle, Qt::Key_Escape);
        // A window that Esc does not close is closed by its close box.
        for (int i = 0; i < 20 && guard && guard->isVisible(); ++i) QTest::qWait(10);
        if (guard && guard->isVisible()) guard->close();
        // After close(), waits up to 200 times 10 ms (about two seconds); the step succeeds only
        // if the window is gone or hidden.
        for (int i = 0; i < 200 && guard && guard->isVisible(); ++i) QTest::qWait(10);
        return !guard || !guard->isVisible();
    }

    // Chooses in the drop-downs named (each row of the first, then of the
    // next ...), pressing the button after each choice, until the list holds
    // two records.
    bool pick(KeloWindow* w, const QStringList& combos, const QString& button, const List& l, int at = 0)
    {
        // Base case: every drop-down has a row chosen; the button is pressed only when one is
        // named, since a step such as pick:IdProveedor: names none.
        if (at == combos.size()) {
            if (!button.isEmpty()) test::click(w, button);
            QCoreApplication::processEvents();
            return l.twoRecords();
        }
        // A missing drop-down fails the whole pick.
        auto* combo = w->findChild<ComboList*>(combos.at(at));
        if (!combo) return false;
        // Walks every combination depth-first: for pick:IdMonedaChI,IdBancoCuentaChI: each
        // currency is chosen, then each account under it, stopping at the first pair that shows
        // two records; a drop-down with no rows yields false.
        for (int r = 0; r < combo->rowCount(); ++r) {
            combo->selectRow(r);
            QCoreApplication::processEvents();
            if (pick(w, combos, button, l, at + 1)) return true;
        }
        return false;
    }

    // What a window needs before its list shows records: a date range, choices.
    bool prepare(KeloWindow* w, const QString& step, const List& l)
    {
        // Each step has the form <kind>:<arg>:... and is split on colons; missing parts read as
        // empty strings through value().
        const QStringList parts = step.split(u':');
        if (parts.value(0) == QLatin1String("date")) {
            auto* box = w->findChild<DatePicker*>(parts.value(1));
            if (!box) return false;
            // The date is read as ISO, for example 2000-01-01; text that does not parse gives an
            // invalid QDate, which is set unchanged.
            box->setDate(QDate::fromString(parts.value(2), Qt::ISODate));
            return true;
        }
        if (parts.value(0) == QLatin1String("supplier")) {
            // supplier:<box>:<button>: each supplier with documents in turn, as its look-up hands it over.
            auto* box = w->findChild<QWidget*>(parts.value(1));
            if (!box) return false;
            // Suppliers are ordered by how many documents they have in PagosCxPEnc, most first.
            const RowSet rs = RunCommand(ExecText::sql(QStringLiteral(
                "SELECT IdProveedor FROM PagosCxPEnc GROUP BY IdProveedor ORDER BY COUNT(*) DESC")));
            for (int r = 0; r < rs.size(); ++r) {
                // The supplier's id is written as the box's control tag, and then the button fills
                // the list again.
                setControlTag(box, rs.at(r, 0).toString());
                test::click(w, parts.value(2));
                QCoreApplication::processEvents();
                if (l.twoRecords()) return true;
            }
            return false;
        }
        if (parts.value(0) == QLatin1String("pick"))
            return pick(w, parts.value(1).split(u','), parts.value(2), l);
        if (parts.value(0) == QLatin1String("type")) {
            // type:<box>:<text>
            auto* box = w->findChild<QLineEdit*>(parts.value(1));
            if (!box) return false;
            test::typeInto(box, parts.value(2));
            return true;
        }
        if (parts.value(0) == QLatin1String("click")) return test::click(w, parts.value(1));
        if (parts.value(0) == QLatin1String("tab")) {
            // tab:<tabs>:<index>: the tab's title clicked.
            auto* tabs = w->findChild<QTabWidget*>(parts.value(1));
            if (!tabs) return false;
            QTabBar* bar = tabs->tabBar();
            // Clicks the centre of the tab's title rectangle rather than setting the index;
            // success means that tab became current.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(parts.value(2).toInt()).center());
            return tabs->currentIndex() == parts.value(2).toInt();
        }
        if (parts.value(0) == QLatin1String("filter")) {
            // filter:<tool>:<choice>:<button>: the tool's filter window, each
            // row of its choice in turn, until the list holds two records;
            // again later, the row found then.
            const int first = filterRow;
            // With first < 0 the loop walks rows 0, 1, 2 ... until one shows two records or the
            // rows run out; with first = 3 it runs once, on row 3, so a later filter step shows
            // the same records the setup did.
            for (int r = std::max(first, 0); first < 0 || r == first; ++r) {
                QAction* tool = toolOf(w, parts.value(1));
                if (!tool) return false;
                const QList<QPointer<QWidget>> before = shownWindows();
                tool->trigger();
                QPointer<QWidget> filter;
                // The filter window is taken from the windows shown right after trigger, with no
                // waiting, so it must appear during trigger itself; if several are new, the last
                // one listed is used.
                for (const QPointer<QWidget>& s : shownWindows())
                    if (s && !before.contains(s)) filter = s;
                auto* combo = filter ? filter->findChild<ComboList*>(parts.value(2)) : nullptr;
                // Going past the last row ends the search with false, after closing the filter
                // window.
                if (!combo || r >= combo->rowCount()) {
                    if (filter) filter->close();
                    return false;
                }
                combo->selectRow(r);
                test::click(filter, parts.value(3));
                QCoreApplication::processEvents();
                if (filter && filter->isVisible()) filter->close();
                if (l.twoRecords()) {
                    filterRow = r;
                    return true;
                }
            }
            return false;
        }
        // A way of filling the list that loads it the first time.
        return run(w, step, l);
    }

private slots:
    // The demo is set up once for the whole case; the handler stays installed until
    // cleanupTestCase removes it.
    void initTestCase()
    {
        QVERIFY(home.isValid() && demo.isValid());
        test::startWithTheDemo(home.path(), demo.path());
        setRepeatedKeyHandler([this](const QWidget* list, const QString& key) {
            repeated << list->window()->objectName() + u'.' + list->objectName() + u'=' + key;
        });
    }

    void cleanupTestCase() { setRepeatedKeyHandler({}); }

    // Each test starts with no repeats recorded, no filter row remembered and a new login on the
    // demo.
    void init()
    {
        repeated.clear();
        filterRow = -1;
        m_ends.emplace();
        co = test::loginOnTheDemo(demo.path());
        // A second issued advance of the supplier of the demo's advance 71, so
        // that the advances of one supplier are more than one.
        RunCommand(ExecText::sql(QStringLiteral(
            "INSERT OR IGNORE INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, "
            "Observaciones, ESTADO, IdUsuario, FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza, IdBancoCuenta) "
            "SELECT 171, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, 1200, 'Segundo anticipo', ESTADO, IdUsuario, "
            "FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza, IdBancoCuenta FROM PagosSolicitudes WHERE IdPago = 71")));
        // Bank movement 171 copies movement 71 under its own number, with 171 as its origin;
        // INSERT OR IGNORE leaves an existing row as it is.
        RunCommand(ExecText::sql(QStringLiteral(
            "INSERT OR IGNORE INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, "
            "Firma, Fecha, IdProveedor, NombreChequeCuenta, IdMoneda, Valor, Tasa, Observaciones, Estado, IdOrigen, IdTipo, "
            "IdTablaOrigen, IdUsuarioAplica, FechaAplica) "
            "SELECT 171, IdBancoCuenta, IdTipoTransaccion, '770171', IdInterno, Firma, Fecha, IdProveedor, "
            "NombreChequeCuenta, IdMoneda, 1200, Tasa, 'Pago de anticipo 171', Estado, IdOrigen, IdTipo, 171, "
            "IdUsuarioAplica, FechaAplica FROM BancosMovimientos WHERE IdMovBanco = 71")));
        // A plain INSERT guarded by NOT EXISTS on IdPago 171, so the detail row is added only
        // once.
        RunCommand(ExecText::sql(QStringLiteral(
            "INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) SELECT 171, 171, 1200 "
            "WHERE NOT EXISTS (SELECT 1 FROM BancosMovimientosDet WHERE IdPago = 171)")));
    }

    void cleanup()
    {
        {
            // CloseAll lives only in this inner block, so its destructor closes the windows before
            // the menu instance is discarded and the login is released.
            test::CloseAll closeAll;
        }
        frmMenu::discardInstance();
        co.reset();
    }

    void everyListKeepsItsRecord_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("setup");
        // Catalog windows share one set of paths: search, then open the record with M and leave it
        // by Esc, by btActualizar or by btRegresar.
        const QStringList catalog{"search:Consulta", "child:M", "child:M:btActualizar", "child:M:btRegresar"};
        // Each row is named by its code and list, such as "AM14 vsAbonos", so the two lists of one
        // window are told apart.
        auto row = [](const char* code, const char* window, const char* list, const QStringList& paths,
                      const QStringList& setup = {}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(code), QLatin1String(list))))
                << QString::fromLatin1(code) << QString::fromLatin1(window) << QString::fromLatin1(list) << paths
                << setup;
        };
        row("AC00", "frmCat_GruposGastosCon", "lvData", catalog);
        row("AC01", "frmCat_GastosCon", "vsData", catalog, {"search:Consulta"});
        row("AC03", "frmCat_MovimientosCon", "lvData", catalog);
        row("IC3", "frmCat_ProveedoresNCon", "lvData", catalog, {"search:Consulta"});
        row("AC04", "frmCat_CajasChicasCon", "lvData", catalog, {"search:Consulta"});
        row("AM00", "frmMov_MovimientosCon", "vsData", {"op:GetCxPTem", "child:M", "child:M:btActualizar"});
        row("AM02", "frmMov_SolicitudPagoCon", "vsData", {"op:GetSolPago", "child:M", "child:M:btActualizar", "child:M:btRegresar"});
        // A request its authoriser changes goes back to its requester and leaves this list: no save here.
        row("AM03", "frmMov_SolicitudPagoCon", "vsData", {"op:GetSolPago", "child:M", "child:M:btRegresar"});
        // The pick step serves as both setup and path; as a path it chooses the drop-down rows
        // again and presses cAceptar.
        row("AM04", "frmMov_ProgramacionPagos", "vsData", {"op:Aceptar", "pick:IdMoneda:cAceptar"}, {"pick:IdMoneda:cAceptar"});
        row("AM05", "frmMov_PagosEmision", "vsData", {"op:GetGastosAutorizados", "pick:IdProveedor:"}, {"op:GetGastosAutorizados"});
        // Setup switches to the tab at index 1 and picks a currency and a bank account before the
        // cheques list holds records.
        row("AM05", "frmMov_PagosEmision", "vsChequesI", {"op:GetPagosCheques"}, {"tab:SSTab1:1", "pick:IdMonedaChI,IdBancoCuentaChI:"});
        row("AM06", "frmMov_LiquidacionesCon", "vsData", {"op:GetPagosInfo", "child:D", "child:L"});
        row("AM08", "frmMov_ContrasenasValidaCon", "vsData", {"op:GetContraValida", "child:Enter"});
        row("AM09", "frmMov_PagosValidaciones", "vsData", {"op:GetPagosInfo", "search:Consulta"}, {"search:Consulta"});
        row("AM12", "frmMov_PagoImpuestosCon", "vsData", {"op:GetCxPImp", "child:M"});
        // Sets a range from 2000-01-01 to 2099-12-31, then tries each supplier with documents
        // until two records show.
        const QStringList cancellations{"date:fInicial:2000-01-01", "date:fFinal:2099-12-31", "supplier:IdProveedor:cBuscar"};
        row("AM13", "frmMov_AnulacionDocumentos", "vsData", {"op:CargarDocumentos", "op:Buscar"}, cancellations);
        row("AN00", "frmMov_AnulacionDocumentos", "vsData", {"op:CargarDocumentos", "op:Buscar"}, cancellations);
        // The filter runs in setup and again as a path; the second time it reuses the filter row
        // found the first time.
        row("AM14", "frmMov_Liquidaciones20", "vsData", {"op:GetPagosInfo", "filter:F:IdProveedor:cFiltrar", "child:D", "child:L"},
            {"filter:F:IdProveedor:cFiltrar"});
        row("AM14", "frmMov_Liquidaciones20", "vsAbonos", {"op:GetCxPData", "filter:F:IdProveedor:cFiltrar"},
            {"filter:F:IdProveedor:cFiltrar"});
        row("AM15", "frmMov_ValDoc", "vsData", {"op:GetCxPTem", "child:M"});
        row("AM16", "frmMov_CajaChicaCon", "vsData", {"op:GetCxPTem", "child:M", "child:M:btActualizar"});
        // BN00 types S.A. into Nombre and presses btBuscar before its list holds records.
        row("BN00", "frmCon_BancosCheques", "vsData", {"op:Buscar"}, {"type:Nombre:S.A.", "click:btBuscar"});
    }

    void everyListKeepsItsRecord()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, setup);
        test::Screens screens;
        frmMenu* m = frmMenu::instance();
        OpenMenuScreen(code, m);
        QPointer<KeloWindow> w = test::shownMenuScreen(code);
        QVERIFY2(w && w->objectName() == window, qPrintable(window));
        QVERIFY(test::showActive(w));
        QCoreApplication::processEvents();
        // Both lookups use the list's object name, and whichever type matches fills its member.
        List l{w->findChild<FlexGrid*>(list), w->findChild<ListView*>(list)};
        QVERIFY2(l.grid || l.view, qPrintable(list));
        QVERIFY2(l.keyed(), "the list names no key");
        for (const QString& step : setup) QVERIFY2(prepare(w, step, l), qPrintable(step));
        // A record that is not the first, away from the list's start.
        int chosen = -1;
        // Scans up from the last row for a key that is set and differs from row 0's: with keys [A,
        // B, C] it picks row 2, and with [A, A] it picks none.
        for (int i = l.count() - 1; i > 0 && chosen < 0; --i)
            if (!l.key(i).isEmpty() && l.key(i) != l.key(0)) chosen = i;
        // chosen stays -1 when no such row exists, and the failure then reports the row count.
        QVERIFY2(chosen > 0, qPrintable(QStringLiteral("%1 rows").arg(l.count())));
        l.choose(chosen);
        const QString key = l.key(chosen);
        // Checks that choosing took effect before any refill is run.
        QCOMPARE(l.currentKey(), key);
        for (const QString& path : paths) {
            QVERIFY2(run(w, path, l), qPrintable(path));
            QVERIFY(w);
            QCoreApplication::processEvents();
            QStringList keys;
            // All keys are gathered so that a failure shows where the record went.
            for (int i = 0; i < l.count(); ++i) keys << l.key(i);
            QVERIFY2(l.currentKey() == key, qPrintable(path + QStringLiteral(": ") + l.currentKey() + QStringLiteral(" != ") +
                                                       key + QStringLiteral(" in ") + keys.join(u',')));
        }
        // No list may have reported a repeated key during any step.
        QCOMPARE(repeated, QStringList{});
    }

    // A request changed and saved stays the chosen one: "Eliminar" then
    // deletes that request, and no other.
    void theSavedRequestIsTheOneDeleted()
    {
        // Two requests of the demo user still only entered, after the demo's own.
        RunCommand(ExecText::sql(QStringLiteral(
            "INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, "
            "IdUsuario, FechaCrea) SELECT n, '2024-06-03', IdProveedor, IdMoneda, IdTipoPago, Valor, 'Anticipo ' || n, "
            "'P', 'demo', '2024-06-03' FROM PagosSolicitudes, (SELECT 901 AS n UNION ALL SELECT 902) WHERE IdPago = 1")));
        test::Screens screens;
        OpenMenuScreen(QStringLiteral("AM02"), frmMenu::instance());
        QPointer<KeloWindow> w;
        // QTRY_VERIFY retries until the window is shown or its timeout passes; the assignment
        // inside is what it tests.
        QTRY_VERIFY((w = test::shownWindowNamed(QStringLiteral("frmMov_SolicitudPagoCon"))));
        QVERIFY(test::showActive(w));
        QCoreApplication::processEvents();
        auto* g = w->findChild<FlexGrid*>(QStringLiteral("vsData"));
        // The grid must have exactly one key column, and its number is used to read the request
        // numbers below.
        QVERIFY(g && g->keyCols().size() == 1);
        const int number = g->keyCols().first();
        const QStringList before = test::column(g, number);
        // A request that may be deleted, neither the first row nor the last.
        const QString request = QStringLiteral("901");
        // rowOf gives the grid row of request 901 with the header counted, so 1 is the first data
        // row and rows()-1 is the last.
        const int chosen = test::rowOf(g, request, number);
        QVERIFY2(chosen > 1 && chosen < g->rows() - 1, qPrintable(before.join(u',')));
        g->setRow(chosen);
        // Leaves the child with a save; if that fails, the dialogs' messages explain why.
        QVERIFY2(run(w, QStringLiteral("child:M:btActualizar"), List{g, nullptr}), qPrintable(screens.dialogs.messages().join(u'|')));
        QCoreApplication::processEvents();
        // After the save, the current row must still hold 901.
        QCOMPARE(g->textMatrix(g->row(), number), request);
        screens.dialogs.clear();
        // The next question is answered Yes, so the deletion goes ahead.
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        // E is the delete tool; the two messages expected are the confirmation and the success
        // notice, in that order.
        toolOf(w, QStringLiteral("E"))->trigger();
        QCOMPARE(screens.dialogs.messages(), (QStringList{QStringLiteral("Desea eliminar la solicitud seleccionada?"),
                                                          QStringLiteral("Solicitud Eliminada exitosamente")}));
        // removeOne drops only the first 901, so the grid must equal the earlier column with that
        // one number gone.
        QStringList after = before;
        after.removeOne(request);
        QCOMPARE(test::column(g, number), after);
    }
};

KELO_TEST_MAIN(TestKeptRecord)
#include "test_kept_record.moc"
