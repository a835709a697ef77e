/*
 * Tests the filter dialog that a list grid opens from its right-click menu. GridOpener fills a
 * FlexGrid with six fixed rows across text, date, boolean and number columns. Each test
 * right-clicks a cell, triggers "Aplicar Filtros", fills in the dialog and checks which rows stay
 * visible and how the column header is marked. openFilter returns a QPointer to the dialog, which
 * turns null once the dialog is destroyed, so QTRY_VERIFY(!f) waits for the dialog to close. Each
 * test creates a CloseAll before the opener, so cleanup runs after the opener is destroyed.
 */
#include "platform/ui/KeloWindow.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/ShellWindows.h"
#include "shell/shared/LoginState.h"
#include "shell/zFiltro.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kelo;

namespace {

// Because it is declared first in each test, it is destroyed last. Its destructor closes any
// top-level window still visible, such as a dialog left open by a failed check. It then deletes
// whatever was queued with deleteLater and resets the login state, so the next test starts from
// nothing.
struct CloseAll {
    ~CloseAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        // Deferred deletions are sent explicitly because no event loop runs between tests to
        // process them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetLoginState();
    }
};

using kelo::test::showActive;

// Column 0 stays empty: every addItem text starts with a tab, so the first named field lands in
// column 1.
enum Col { ColProveedor = 1, ColFecha = 2, ColPagado = 3, ColMonto = 4 };

struct Row {
    const char* proveedor;
    const char* fecha;
    bool pagado;
    const char* monto;
};

// Grid row n holds kRows[n-1]. For the text filter there are case and blank variants of "abc". For
// the date filter there are dates on range ends, an empty date, a non-date text and an ISO-style
// date. The paid flags are mixed for the boolean filter.
const Row kRows[] = {
    {"ABC", "01-Mar-2024", true, "100.00"},
    {"xabcx", "15-Mar-2024", false, "250.50"},
    {"  abc  ", "31-Mar-2024", true, "75.25"},
    {"OTRO", "", false, "10.00"},
    {"abc otro", "no es fecha", false, "5.00"},
    {"Zeta", "2024-03-20", true, "1.00"},
};

} // namespace

// An opener as the advance-request list is: a list grid whose right click offers
// "Aplicar Filtros" and "Limpiar Filtros", and which reloads its rows.
class GridOpener : public KeloWindow {
    Q_OBJECT
public:
    GridOpener()
    {
        vsData = new FlexGrid(this);
        vsData->setObjectName(QStringLiteral("vsData"));
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(vsData);
        menu = new QMenu(this);
        aplicar = menu->addAction(QStringLiteral("Aplicar Filtros"));
        limpiar = menu->addAction(QStringLiteral("Limpiar Filtros"));
        // The menu is hidden before the dialog opens, so it does not stay over the grid.
        connect(aplicar, &QAction::triggered, this, [this] {
            menu->hide();
            // openFor receives the opener, the grid and the cell recorded by the last right-click.
            filter = zFiltro::openFor(this, vsData, mouseRow, mouseCol);
        });
        // The header marks are removed first; reload then rebuilds every row, which brings hidden
        // rows back.
        connect(limpiar, &QAction::triggered, this, [this] {
            menu->hide();
            zFiltro::clearFilterMarks(vsData);
            reload();
        });
        // Button 2 is the right button. The clicked cell is stored before the menu shows, so
        // "Aplicar Filtros" uses it. rows() counts the header, so with no data rows no menu
        // appears, though the cell is still recorded.
        connect(vsData, &FlexGrid::mouseDown, this, [this](int button, int row, int col) {
            if (button != 2) return;
            mouseCol = col;
            mouseRow = row;
            if (vsData->rows() > 1) menu->popup(QCursor::pos());
        });
        resize(600, 300);
        reload();
    }

    // The grid shrinks to the header row and the headers are rewritten, which also drops any "[F]"
    // mark. The column types decide which dialog tab a click on that column leaves visible.
    void reload(int count = int(std::size(kRows)))
    {
        vsData->setRows(1);
        vsData->setCols(5);
        vsData->setTextMatrix(0, ColProveedor, QStringLiteral("Proveedor"));
        vsData->setTextMatrix(0, ColFecha, QStringLiteral("Fecha"));
        vsData->setTextMatrix(0, ColPagado, QStringLiteral("Pagado"));
        vsData->setTextMatrix(0, ColMonto, QStringLiteral("Monto"));
        vsData->setColDataType(ColProveedor, FlexGrid::ColType::Text);
        vsData->setColDataType(ColFecha, FlexGrid::ColType::Date);
        vsData->setColDataType(ColPagado, FlexGrid::ColType::Boolean);
        vsData->setColDataType(ColMonto, FlexGrid::ColType::Number);
        for (int i = 0; i < count; ++i) {
            const Row& r = kRows[i];
            // The fields are tab separated. The Pagado field is left empty because that column is
            // a check box, set on the next line from the row index addItem returns.
            const int g = vsData->addItem(QStringLiteral("\t%1\t%2\t\t%3")
                                              .arg(QString::fromUtf8(r.proveedor), QString::fromUtf8(r.fecha),
                                                   QString::fromUtf8(r.monto)));
            vsData->setCellChecked(g, ColPagado, r.pagado ? FlexGrid::Checked : FlexGrid::Unchecked);
        }
    }

    FlexGrid* vsData;
    QMenu* menu;
    QAction* aplicar;
    QAction* limpiar;
    // QPointer lets tests see the dialog vanish when it destroys itself on closing.
    QPointer<zFiltro> filter;
    int mouseRow = 0;
    int mouseCol = 0;
};

class TestZFiltro : public QObject {
    Q_OBJECT

private:
    // Row 0 is the header, which the horizontal header draws, so the press goes to that header's
    // viewport instead of the grid's. Both a press and a release are sent.
    void rightClick(GridOpener& op, int row, int col)
    {
        FlexGrid* g = op.vsData;
        QWidget* where = row == 0 ? g->horizontalHeader()->viewport() : g->viewport();
        const QPoint p = g->cellRect(row, col).center();
        QTest::mousePress(where, Qt::RightButton, {}, p);
        QTest::mouseRelease(where, Qt::RightButton, {}, p);
    }

    // Right click on a cell and "Aplicar Filtros".
    QPointer<zFiltro> openFilter(GridOpener& op, int row, int col)
    {
        rightClick(op, row, col);
        // A hidden menu means the grid had no data rows; returning null makes the caller's QVERIFY
        // fail.
        if (!op.menu->isVisible()) return nullptr;
        op.aplicar->trigger();
        // Waiting for the dialog to become active ensures it is shown before the test touches its
        // fields.
        if (!op.filter || !QTest::qWaitForWindowActive(op.filter)) return nullptr;
        return op.filter;
    }

    QStringList shownColumn(FlexGrid* g, int col)
    {
        QStringList out;
        // The loop starts at 1 to skip the header and keeps the grid order, so results compare
        // directly with the expected lists.
        for (int r = 1; r < g->rows(); ++r)
            if (!g->rowHidden(r)) out << g->textMatrix(r, col);
        return out;
    }

    QList<bool> visibleTabs(zFiltro* f)
    {
        QList<bool> out;
        for (int i = 0; i < f->SSTab1->count(); ++i) out << f->SSTab1->isTabVisible(i);
        return out;
    }

    void verifyReturned(GridOpener& op)
    {
        QVERIFY(op.isEnabled());
        QTRY_VERIFY(op.isActiveWindow());
    }

private slots:
    // Registering the shell windows makes "zFiltro" known to WindowRegistry, which dialogLayout
    // checks.
    void initTestCase() { registerShellWindows(); }

    void dialogLayout()
    {
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, 2, ColMonto);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Filtros"));
        QCOMPARE(f->SSTab1->count(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(f->SSTab1->tabText(i), QStringLiteral("Filtros"));
        QCOMPARE(f->btActualizar->text(), QStringLiteral("Filtrar"));
        QCOMPARE(f->btRegresar->text(), QStringLiteral("Salir"));
        QCOMPARE(f->opT->text(), QStringLiteral("Posee (Verdadero)"));
        QCOMPARE(f->opF->text(), QStringLiteral("No Posee (Falso)"));
        QCOMPARE(f->fInicial->date(), QDate::currentDate());
        QCOMPARE(f->fFinal->date(), QDate::currentDate());
        QCOMPARE(f->fInicial->displayFormat(), QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(f->Texto->text(), QString());
        QVERIFY(!f->opT->isChecked());
        QVERIFY(!f->opF->isChecked());
        // A number column: every tab stays.
        QCOMPARE(visibleTabs(f), (QList<bool>{true, true, true}));
        // The opener stays disabled while the dialog is open; verifyReturned checks it is enabled
        // again.
        QVERIFY(!op.isEnabled());
        QCOMPARE(f->grid(), op.vsData);
        QCOMPARE(f->caller(), static_cast<QWidget*>(&op));
        QVERIFY(WindowRegistry::has(QStringLiteral("zFiltro")));
    }

    // The tab that fits the column's type is the only one left; a text
    // column clicked on a data row brings that cell's text.
    void tabsByType_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QList<bool>>("tabs");
        QTest::addColumn<QString>("texto");
        QTest::newRow("date") << 1 << int(ColFecha) << QList<bool>{true, false, false} << "";
        // Row 3 holds kRows[2], so Texto receives "  abc  " with its blanks intact.
        QTest::newRow("text, data row") << 3 << int(ColProveedor) << QList<bool>{false, true, false} << "  abc  ";
        QTest::newRow("boolean") << 1 << int(ColPagado) << QList<bool>{false, false, true} << "";
    }

    void tabsByType()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QList<bool>, tabs);
        QFETCH(QString, texto);
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, row, col);
        QVERIFY(f);
        // The opener recorded exactly the clicked cell, and the dialog reports the same column.
        QCOMPARE(op.mouseCol, col);
        QCOMPARE(op.mouseRow, row);
        QCOMPARE(f->column(), col);
        QCOMPARE(visibleTabs(f), tabs);
        QCOMPARE(f->Texto->text(), texto);
    }

    // On the header row the opener writes nothing: Texto keeps the text of
    // the grid's current cell.
    void textFromCurrentCell()
    {
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        // Selecting row 6 makes "Zeta" the current cell before the header click.
        op.vsData->select(6, ColProveedor, 6, ColProveedor);
        auto f = openFilter(op, 0, ColProveedor);
        QVERIFY(f);
        QCOMPARE(f->Texto->text(), QStringLiteral("Zeta"));
    }

    void noMenuOnEmptyGrid()
    {
        CloseAll closeAll;
        GridOpener op;
        // Only the header row remains, so rows() is 1. The mouse handler still records the column,
        // but it shows no menu.
        op.reload(0);
        QVERIFY(showActive(&op));
        rightClick(op, 0, ColProveedor);
        QCOMPARE(op.mouseCol, int(ColProveedor));
        QVERIFY(!op.menu->isVisible());
    }

    // Upper and lower case are told apart; blanks around the cell and the
    // text do not count; an empty text hides nothing. The header is marked
    // in every case.
    void textFilter_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("kept");
        // "abc" is a substring match. xabcx, "  abc  " and "abc otro" pass; ABC fails on case, and
        // OTRO and Zeta lack it.
        QTest::newRow("abc") << "abc" << QStringList{"xabcx", "  abc  ", "abc otro"};
        QTest::newRow("blanks around") << "  abc " << QStringList{"xabcx", "  abc  ", "abc otro"};
        QTest::newRow("upper case") << "ABC" << QStringList{"ABC"};
        QTest::newRow("empty") << "" << QStringList{"ABC", "xabcx", "  abc  ", "OTRO", "abc otro", "Zeta"};
        QTest::newRow("nothing matches") << "qq" << QStringList{};
    }

    void textFilter()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, kept);
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, 1, ColProveedor);
        QVERIFY(f);
        f->Texto->setText(texto);
        QTest::mouseClick(f->btActualizar, Qt::LeftButton);
        // Filtering closes the dialog; the QPointer turns null once it is destroyed.
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor), kept);
        // The filtered column's header gains a "[F]" prefix.
        QCOMPARE(op.vsData->textMatrix(0, ColProveedor), QStringLiteral("[F]Proveedor"));
        verifyReturned(op);
    }

    // Both ends of the range are kept; empty cells and texts that are not
    // dates are hidden.
    void dateFilter_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("both ends included") << QDate(2024, 3, 1) << QDate(2024, 3, 15)
                                            << QStringList{"01-Mar-2024", "15-Mar-2024"};
        QTest::newRow("one day") << QDate(2024, 3, 31) << QDate(2024, 3, 31) << QStringList{"31-Mar-2024"};
        // The ISO-style text "2024-03-20" is still read as a date and falls inside 16 to 30 March.
        QTest::newRow("iso text") << QDate(2024, 3, 16) << QDate(2024, 3, 30) << QStringList{"2024-03-20"};
        // When from is after to, no date can lie between them, so every row is hidden.
        QTest::newRow("reversed range") << QDate(2024, 3, 31) << QDate(2024, 3, 1) << QStringList{};
    }

    void dateFilter()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, kept);
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, 1, ColFecha);
        QVERIFY(f);
        f->fInicial->setDate(from);
        f->fFinal->setDate(to);
        // Filtrar is called directly here instead of clicking the button; the closing and result
        // are the same.
        f->Filtrar();
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColFecha), kept);
        QCOMPARE(op.vsData->textMatrix(0, ColFecha), QStringLiteral("[F]Fecha"));
    }

    void booleanFilter_data()
    {
        QTest::addColumn<int>("choice");   // 0 none, 1 opT, 2 opF
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("neither") << 0 << QStringList{"ABC", "xabcx", "  abc  ", "OTRO", "abc otro", "Zeta"};
        // Posee keeps the three rows whose Pagado box is checked; No Posee keeps the other three.
        QTest::newRow("Posee") << 1 << QStringList{"ABC", "  abc  ", "Zeta"};
        QTest::newRow("No Posee") << 2 << QStringList{"xabcx", "OTRO", "abc otro"};
    }

    void booleanFilter()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, kept);
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, 2, ColPagado);
        QVERIFY(f);
        if (choice == 1) f->opT->setChecked(true);
        if (choice == 2) f->opF->setChecked(true);
        QTest::mouseClick(f->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor), kept);
        QCOMPARE(op.vsData->textMatrix(0, ColPagado), QStringLiteral("[F]Pagado"));
    }

    // A number column has no matching input, so the text and option set here hide nothing, yet the
    // header is still marked.
    void otherTypeHidesNothing()
    {
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        auto f = openFilter(op, 1, ColMonto);
        QVERIFY(f);
        f->Texto->setText(QStringLiteral("qq"));
        f->opT->setChecked(true);
        f->Filtrar();
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor).size(), int(std::size(kRows)));
        QCOMPARE(op.vsData->textMatrix(0, ColMonto), QStringLiteral("[F]Monto"));
    }

    // Filters add up; a row hidden before stays hidden; the mark stays single.
    void filtersAddUp()
    {
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        // Keeping paid rows leaves ABC, "  abc  " and Zeta; the "abc" text then leaves only "  abc
        // ", since ABC differs in case.
        auto f = openFilter(op, 1, ColPagado);
        QVERIFY(f);
        f->opT->setChecked(true);
        f->Filtrar();
        QTRY_VERIFY(!f);
        f = openFilter(op, 1, ColProveedor);
        QVERIFY(f);
        f->Texto->setText(QStringLiteral("abc"));
        f->Filtrar();
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor), QStringList{QStringLiteral("  abc  ")});

        // The same column again, with a text that every row would pass.
        f = openFilter(op, 3, ColProveedor);
        QVERIFY(f);
        f->Texto->clear();
        f->Filtrar();
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor), QStringList{QStringLiteral("  abc  ")});
        QCOMPARE(op.vsData->textMatrix(0, ColProveedor), QStringLiteral("[F]Proveedor"));
        QCOMPARE(op.vsData->textMatrix(0, ColPagado), QStringLiteral("[F]Pagado"));

        // "Limpiar Filtros": marks gone, every row back.
        rightClick(op, 3, ColMonto);
        QVERIFY(op.menu->isVisible());
        op.limpiar->trigger();
        // Limpiar acts synchronously, so the marks and rows are checked straight after trigger.
        QCOMPARE(op.vsData->textMatrix(0, ColProveedor), QStringLiteral("Proveedor"));
        QCOMPARE(op.vsData->textMatrix(0, ColPagado), QStringLiteral("Pagado"));
        QCOMPARE(shownColumn(op.vsData, ColProveedor).size(), int(std::size(kRows)));
        QVERIFY(op.isEnabled());
    }

    // "Salir" and the close box change nothing and give the opener back.
    void leaveWithoutFilter_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Salir") << false;
        QTest::newRow("close box") << true;
    }

    void leaveWithoutFilter()
    {
        QFETCH(bool, closeBox);
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        // The grid gets focus first, so the test can check that focus comes back to it after the
        // dialog closes.
        op.vsData->setFocus();
        auto f = openFilter(op, 1, ColProveedor);
        QVERIFY(f);
        f->Texto->setText(QStringLiteral("qq"));
        // Calling close() takes the same path as the window's close box.
        if (closeBox) f->close();
        else QTest::mouseClick(f->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!f);
        QCOMPARE(shownColumn(op.vsData, ColProveedor).size(), int(std::size(kRows)));
        QCOMPARE(op.vsData->textMatrix(0, ColProveedor), QStringLiteral("Proveedor"));
        verifyReturned(op);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(op.vsData));
    }

    // Many rows filter (bench_limits times it).
    void largeGrid()
    {
        CloseAll closeAll;
        GridOpener op;
        QVERIFY(showActive(&op));
        // setRows(1) drops the six fixture rows but keeps the column types set by reload.
        op.vsData->setRows(1);
        for (int i = 0; i < 100000; ++i) op.vsData->addItem(QStringLiteral("\tfila %1\t\t\t").arg(i));
        auto f = openFilter(op, 1, ColProveedor);
        QVERIFY(f);
        f->Texto->setText(QStringLiteral("fila 9999"));
        f->Filtrar();
        QTRY_VERIFY(!f);
        // "fila 9999" is a substring of itself and of fila 99990 through 99999: eleven rows in
        // grid order.
        QCOMPARE(shownColumn(op.vsData, ColProveedor),
                 (QStringList{QStringLiteral("fila 9999"), QStringLiteral("fila 99990"), QStringLiteral("fila 99991"),
                              QStringLiteral("fila 99992"), QStringLiteral("fila 99993"), QStringLiteral("fila 99994"),
                              QStringLiteral("fila 99995"), QStringLiteral("fila 99996"), QStringLiteral("fila 99997"),
                              QStringLiteral("fila 99998"), QStringLiteral("fila 99999")}));
    }
};

KELO_TEST_MAIN(TestZFiltro)
#include "test_zfiltro.moc"
