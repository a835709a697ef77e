/*
 * Tests for FlexGrid, a table widget addressed by grid row and column, where row 0 is a fixed
 * header row and, by default, column 0 a fixed narrow column. The grid keeps its own matrix of
 * texts and styles and presents a model to the view without the fixed row and column. Model index
 * (r - 1, c - 1) is therefore grid cell (r, c), and many checks read both sides. Cases fill the
 * grid by addItem, addRows or bindRowSet on a RowSet from test::TestCompany. Once showGrid has
 * laid the grid out, they drive it with mouse and key events and watch its signals through
 * QSignalSpy or connected lambdas.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QVBoxLayout>
#include "platform/data/DbError.h"
#include "platform/widgets/FlexGrid.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

using namespace kelo;

namespace {

// A list grid as the screens set it up: header row, narrow fixed column,
// one row per record.
void fillList(FlexGrid& g)
{
    // Four columns: 0 fixed, 1 Codigo, 2 Nombre, 3 Valor. setRows(1) drops any earlier data rows,
    // so a refill starts from the header row.
    g.setCols(4);
    g.setRows(1);
    g.setTextMatrix(0, 1, QStringLiteral("Codigo"));
    g.setTextMatrix(0, 2, QStringLiteral("Nombre"));
    g.setTextMatrix(0, 3, QStringLiteral("Valor"));
    // Each record string starts with a tab, so its first field, column 0's, is empty; the records
    // land on rows 1 to 4.
    g.addItem(QStringLiteral("\t1\tACME\t1,234.50"));
    g.addItem(QStringLiteral("\t2\tBETA\t0.00"));
    g.addItem(QStringLiteral("\t3\tGAMA\t99.90"));
    g.addItem(QStringLiteral("\t4\tDELTA\t10.00"));
}

void showGrid(FlexGrid& g)
{
    // Cell rectangles and click points only hold once the widget is shown and exposed and its
    // pending events are processed.
    g.resize(640, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
}

// Centre of a cell's rectangle as cellRect gives it, used as the click point.
QPoint centre(const FlexGrid& g, int row, int col) { return g.cellRect(row, col).center(); }

// The in-place editor is a visible QLineEdit under the viewport; nullptr when no edit is open.
QLineEdit* editor(FlexGrid& g)
{
    for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies the rows of the case with
// the same name.
class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void shapeAndTextMatrix()
    {
        FlexGrid g;
        // A new grid has one row, the header, with one fixed row and one fixed column, and the
        // header row is current.
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.fixedRows(), 1);
        QCOMPARE(g.fixedCols(), 1);
        QCOMPARE(g.row(), 0);
        fillList(g);
        // fillList's four records make 5 rows.
        QCOMPARE(g.rows(), 5);
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.textMatrix(0, 2), QStringLiteral("Nombre"));
        QCOMPARE(g.textMatrix(3, 2), QStringLiteral("GAMA"));
        QCOMPARE(g.textMatrix(1, 0), QString());
        // The header row is the view's header; column 0 its row header.
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
        // The model leaves out the fixed row and column: 3 of 4 columns and 4 of 5 rows.
        QCOMPARE(g.model()->columnCount(), 3);
        QCOMPARE(g.model()->rowCount(), 4);
        // Out of range reads empty and writes nothing.
        QCOMPARE(g.textMatrix(9, 1), QString());
        QCOMPARE(g.textMatrix(1, 9), QString());
        // A write outside the grid is ignored and does not grow it.
        g.setTextMatrix(9, 9, QStringLiteral("x"));
        QCOMPARE(g.rows(), 5);
        // The first rows make row 1 current; emptying leaves the header row.
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 1);
        // setRows(1) keeps only the header row, texts included, and makes it current.
        g.setRows(1);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.textMatrix(0, 3), QStringLiteral("Valor"));
        // A record with fewer fields leaves the later columns empty; addItem into a header-only
        // grid makes row 1 current.
        g.addItem(QStringLiteral("\t7\tOMEGA"));
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("7"));
        QCOMPARE(g.textMatrix(1, 3), QString());
    }

    void addItemInsertAndRemove()
    {
        FlexGrid g;
        fillList(g);
        // GAMA is on row 3 before the insert.
        g.setRow(3);
        // addItem with a row number inserts there and returns that row; the rows below move down
        // one.
        QCOMPARE(g.addItem(QStringLiteral("\t9\tNUEVO\t5.00"), 2), 2);
        QCOMPARE(g.rows(), 6);
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("NUEVO"));
        QCOMPARE(g.textMatrix(3, 2), QStringLiteral("BETA"));
        QCOMPARE(g.row(), 4);   // still on GAMA
        QCOMPARE(g.textMatrix(g.row(), 2), QStringLiteral("GAMA"));
        // Removing row 1 (ACME) moves NUEVO up, and the current row moves with GAMA.
        g.removeItem(1);
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("NUEVO"));
        QCOMPARE(g.textMatrix(g.row(), 2), QStringLiteral("GAMA"));
        // Row 0, the header, is refused by removeItem.
        g.removeItem(0);   // the header row is not removed
        QCOMPARE(g.rows(), 5);
        g.setRow(g.rows() - 1);
        // Removing the current last row leaves the new last row current.
        g.removeItem(g.rows() - 1);
        QCOMPARE(g.row(), g.rows() - 1);
        // Cells beyond the columns are dropped.
        g.addItem(QStringLiteral("\ta\tb\tc\td\te"));
        QCOMPARE(g.textMatrix(g.rows() - 1, 3), QStringLiteral("c"));
    }

    // Many rows added in one go read as rows added one by one, with one
    // insertion for the view whether it draws or not.
    void addRowsInOneGo_data()
    {
        // redraw is the setRedraw state during the addRows call; shown says whether the grid is on
        // screen.
        QTest::addColumn<bool>("redraw");
        QTest::addColumn<bool>("shown");
        QTest::newRow("drawing, shown") << true << true;
        QTest::newRow("redraw off, shown") << false << true;
        QTest::newRow("drawing, not shown") << true << false;
    }

    void addRowsInOneGo()
    {
        QFETCH(bool, redraw);
        QFETCH(bool, shown);
        FlexGrid g;
        fillList(g);
        if (shown) showGrid(g);
        g.setRow(2);
        // The two spies together must see exactly one signal: the view hears of the new rows once,
        // as an insertion or as a reset.
        QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(g.model(), &QAbstractItemModel::modelReset);
        g.setRedraw(redraw);
        std::vector<QStringList> texts;
        // Four lists: a full record, an empty one that makes a blank row, one with a fifth field
        // past the last column, and one with text for column 0.
        texts.push_back({QString(), QStringLiteral("5"), QStringLiteral("EPSILON"), QStringLiteral("1.00")});
        texts.push_back({});
        texts.push_back({QString(), QStringLiteral("6"), QString(), QString(), QStringLiteral("de mas")});
        texts.push_back({QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("ZETA")});
        // addRows returns the grid row of the first row added: the grid had 5 rows, so the new
        // ones are 5 to 8.
        QCOMPARE(g.addRows(std::move(texts)), 5);
        g.setRedraw(true);
        QCoreApplication::processEvents();
        QCOMPARE(g.rows(), 9);
        // 8 model rows: 9 grid rows less the header.
        QCOMPARE(g.model()->rowCount(), 8);
        QCOMPARE(inserted.size() + reset.size(), 1);
        QCOMPARE(g.textMatrix(5, 2), QStringLiteral("EPSILON"));
        QCOMPARE(g.textMatrix(6, 1), QString());
        QCOMPARE(g.textMatrix(7, 1), QStringLiteral("6"));
        QCOMPARE(g.textMatrix(7, 3), QString());   // cells beyond the columns are dropped
        // A list's first entry goes to column 0.
        QCOMPARE(g.textMatrix(8, 0), QStringLiteral("x"));
        QCOMPARE(g.textMatrix(8, 2), QStringLiteral("ZETA"));
        // Model (7, 1) is grid (8, 2).
        QCOMPARE(g.model()->data(g.model()->index(7, 1)).toString(), QStringLiteral("ZETA"));
        QCOMPARE(g.row(), 2);   // the current row stays where it was
        // With nothing to add, addRows returns rows(), 9, and adds nothing.
        QCOMPARE(g.addRows({}), 9);
        QCOMPARE(g.rows(), 9);
        // Into an empty grid: the first row becomes current, as with addItem.
        g.setRows(1);
        // Into a header-only grid the first added row is 1, and it becomes current.
        QCOMPARE(g.addRows({{QString(), QStringLiteral("8")}, {QString(), QStringLiteral("9")}}), 1);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("9"));
    }

    // A list filled again in one go keeps its current record by its key.
    void addRowsKeepsTheCurrentRecord()
    {
        FlexGrid g;
        // Column 1 holds the key used to find the current record again after a refill.
        g.setKeyCol(1);
        fillList(g);
        showGrid(g);
        g.setRow(3);   // GAMA, key 3
        g.setRedraw(false);
        // With redraw off the grid is emptied and refilled; the current row is checked after
        // redraw is turned back on.
        g.setRows(1);
        g.addRows({{QString(), QStringLiteral("4"), QStringLiteral("DELTA")},
                   {QString(), QStringLiteral("1"), QStringLiteral("ACME")},
                   {QString(), QStringLiteral("3"), QStringLiteral("GAMA")}});
        g.setRedraw(true);
        // Key 3 (GAMA) is the third refilled record, so it is current on row 3.
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.textMatrix(g.row(), 2), QStringLiteral("GAMA"));
    }

    void focusKeepsTheHeaderRowCurrent()
    {
        QWidget w;
        auto* before = new QLineEdit(&w);
        auto* g = new FlexGrid(&w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(before);
        lay->addWidget(g);
        fillList(*g);
        // Row 0 is made current by code before the grid gets focus.
        g->setRow(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        before->setFocus();
        // Tab from the line edit moves focus into the grid, and the current row must stay on the
        // header row.
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(g->hasFocus());
        QCOMPARE(g->row(), 0);
        // A grid on a data row keeps that row.
        g->setRow(2);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(g->hasFocus());
        QCOMPARE(g->row(), 2);
    }

    void bindRowSet()
    {
        test::TestCompany co;
        // Two records; BETA's Valor is NULL.
        co.sql(QStringLiteral("CREATE TABLE Prov (IdProveedor INTEGER, Nombre TEXT, Fecha TEXT, Valor REAL);"
                              "INSERT INTO Prov VALUES (10, 'ACME', '2021-03-15', 1234.5);"
                              "INSERT INTO Prov VALUES (20, 'BETA', '2021-04-01', NULL);"));
        RowSet rs = co.query(QStringLiteral("SELECT IdProveedor, Nombre, Fecha, Valor FROM Prov ORDER BY IdProveedor"));
        FlexGrid g;
        g.bindRowSet(rs);
        // Header plus 2 records make 3 rows; fixed column 0 plus 4 fields make 5 columns, with the
        // field names as header texts from column 1.
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.cols(), 5);
        QCOMPARE(g.textMatrix(0, 0), QString());
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("IdProveedor"));
        QCOMPARE(g.textMatrix(0, 4), QStringLiteral("Valor"));
        QCOMPARE(g.textMatrix(1, 0), QString());
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("10"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("ACME"));
        QCOMPARE(g.textMatrix(1, 4), QStringLiteral("1234.5"));
        // A NULL value reads as an empty text.
        QCOMPARE(g.textMatrix(2, 4), QString());
        // Column types come from the data: the integer and real fields are Number, the text field
        // Text.
        QCOMPARE(g.colDataType(1), FlexGrid::ColType::Number);
        QCOMPARE(g.colDataType(2), FlexGrid::ColType::Text);
        QCOMPARE(g.colDataType(4), FlexGrid::ColType::Number);
        // valueMatrix gives the number behind the cell.
        QCOMPARE(g.valueMatrix(1, 4), 1234.5);
        g.setColFormat(4, QStringLiteral("##,##0.00"));
        // displayText applies the column format while textMatrix keeps the raw value; the model
        // shows the formatted text, model (0, 3) being grid (1, 4).
        QCOMPARE(g.displayText(1, 4), QStringLiteral("1,234.50"));
        QCOMPARE(g.model()->data(g.model()->index(0, 3)).toString(), QStringLiteral("1,234.50"));
        // Binding makes the first record current.
        QCOMPARE(g.row(), 1);

        // A write to a bound cell keeps the rest of the row.
        QSignalSpy changed(&g, &FlexGrid::cellChanged);
        // A changed text raises cellChanged once and leaves the row's other cells and the next row
        // as bound.
        g.setTextMatrix(1, 2, QStringLiteral("ACME S.A."));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("ACME S.A."));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("10"));
        QCOMPARE(g.textMatrix(1, 4), QStringLiteral("1234.5"));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("BETA"));
        g.setTextMatrix(1, 2, QStringLiteral("ACME S.A."));   // same text: no change
        QCOMPARE(changed.count(), 1);

        // An answer without rows leaves the header row with the column names.
        RowSet none = co.query(QStringLiteral("SELECT IdProveedor, Nombre FROM Prov WHERE 0"));
        // An answer with no rows: 2 fields plus the fixed column make 3 columns, only the header
        // row, and row 0 current.
        g.bindRowSet(none);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), 3);
        QCOMPARE(g.textMatrix(0, 2), QStringLiteral("Nombre"));
        QCOMPARE(g.row(), 0);

        // Without a fixed column the answer starts at column 0.
        FlexGrid plain;
        // With no fixed column the first field goes to column 0, and cols equals the field count,
        // 4.
        plain.setFixedCols(0);
        plain.bindRowSet(rs);
        QCOMPARE(plain.cols(), 4);
        QCOMPARE(plain.textMatrix(0, 0), QStringLiteral("IdProveedor"));
        QCOMPARE(plain.textMatrix(2, 1), QStringLiteral("BETA"));
    }

    // A list filled by a map of columns: each grid column from its field,
    // as the text its screen shows.
    void bindRowSetByColumnMap_data()
    {
        // kind picks how column 3 is filled and field names the answer field for it; first and
        // second are the texts expected on rows 1 and 2, ACME's and BETA's.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("text") << "plain" << "Nombre" << "ACME" << "BETA";
        QTest::newRow("number as text") << "plain" << "IdProveedor" << "10" << "20";
        // A plain field shows NULL as an empty text.
        QTest::newRow("null as empty") << "plain" << "Valor" << "1234.5" << "";
        // The date field's 2021-03-15 shows as 15-Mar-2021; a field that is not a date passes
        // through unchanged.
        QTest::newRow("date") << "date" << "Fecha" << "15-Mar-2021" << "01-Apr-2021";
        QTest::newRow("not a date kept") << "date" << "Nombre" << "ACME" << "BETA";
        // amount shows two decimals with separators and a NULL as 0.00; amount with 5 gives five
        // decimals.
        QTest::newRow("amount, null as zero") << "amount" << "Valor" << "1,234.50" << "0.00";
        QTest::newRow("rate") << "rate" << "Valor" << "1,234.50000" << "0.00000";
        // constant writes the same text on every row and reads no field.
        QTest::newRow("constant") << "constant" << "" << "0" << "0";
        // own replaces the text function, which receives the field's Value.
        QTest::newRow("own text") << "own" << "Nombre" << "<ACME>" << "<BETA>";
        // Field names are matched in any case.
        QTest::newRow("field name in another case") << "plain" << "NOMBRE" << "ACME" << "BETA";
    }

    void bindRowSetByColumnMap()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        test::TestCompany co;
        co.sql(QStringLiteral("CREATE TABLE Prov (IdProveedor INTEGER, Nombre TEXT, Fecha TEXT, Valor REAL);"
                              "INSERT INTO Prov VALUES (10, 'ACME', '2021-03-15', 1234.5);"
                              "INSERT INTO Prov VALUES (20, 'BETA', '2021-04-01', NULL);"));
        const RowSet rs = co.query(QStringLiteral("SELECT IdProveedor, Nombre, Fecha, Valor FROM Prov ORDER BY IdProveedor"));
        FlexGrid g;
        g.setCols(4);
        g.setTextMatrix(0, 1, QStringLiteral("Codigo"));
        g.setTextMatrix(0, 3, QStringLiteral("Dato"));
        // Field{column, name} is a plain field; the factory functions build the other kinds for
        // the same column.
        FlexGrid::Field f{3, field};
        if (kind == QLatin1String("date")) f = FlexGrid::Field::date(3, field);
        else if (kind == QLatin1String("amount")) f = FlexGrid::Field::amount(3, field);
        else if (kind == QLatin1String("rate")) f = FlexGrid::Field::amount(3, field, 5);
        else if (kind == QLatin1String("constant")) f = FlexGrid::Field::constant(3, QStringLiteral("0"));
        else if (kind == QLatin1String("own")) f.text = [](const Value& v) { return u'<' + v.toString() + u'>'; };
        // Column 1 comes from IdProveedor and column 3 from f; column 2 has no field.
        g.bindRowSet(rs, {{1, QStringLiteral("IdProveedor")}, f});
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.textMatrix(1, 3), first);
        QCOMPARE(g.textMatrix(2, 3), second);
        // The headers stay the screen's; a column without a field stays empty.
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("Codigo"));
        QCOMPARE(g.textMatrix(0, 3), QStringLiteral("Dato"));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("10"));
        QCOMPARE(g.textMatrix(1, 2), QString());
        // The cells are texts, as a screen writes them.
        QCOMPARE(g.cellValue(1, 1).kind(), Value::Kind::Text);
        QCOMPARE(g.row(), 1);
    }

    // A map fill empties the old rows with their looks; the columns keep
    // their settings; the current record stays current by its key.
    void bindRowSetByColumnMapRefills()
    {
        test::TestCompany co;
        co.sql(QStringLiteral("CREATE TABLE T (Id INTEGER, Nombre TEXT, Orden INTEGER);"
                              "INSERT INTO T VALUES (1, 'UNO', 3), (2, 'DOS', 2), (3, 'TRES', 1);"));
        FlexGrid g;
        // Key column 1 lets a refill keep the current record.
        g.setKeyCol(1);
        g.setCols(3);
        // A width and format set before the first fill, and a back colour after it, show which
        // settings survive a refill.
        g.setColWidth(2, 1500);
        g.setColFormat(2, QStringLiteral(">"));
        const QList<FlexGrid::Field> map{{1, QStringLiteral("Id")}, {2, QStringLiteral("Nombre")}};
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T ORDER BY Id")), map);
        QCOMPARE(g.rows(), 4);
        g.setCellBackColor(2, 2, Qt::red);
        g.setRow(2);   // "DOS"
        QSignalSpy moved(&g, &FlexGrid::rowColChange);

        // Ordered by Orden the rows are TRES, DOS, UNO; DOS, key 2, is again on row 2 and stays
        // current.
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T ORDER BY Orden")), map);
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("TRES"));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("DOS"));
        QCOMPARE(g.textMatrix(3, 2), QStringLiteral("UNO"));
        QCOMPARE(g.row(), 2);
        // The colour set on the old rows is gone while the column width and format stay, and
        // rowColChange fires at least once during the refill.
        QVERIFY(!g.cellBackColor(2, 2).isValid());
        QCOMPARE(g.colWidth(2), 1500);
        QCOMPARE(g.colFormat(2), QStringLiteral(">"));
        QVERIFY(moved.count() > 0);

        // The record gone: the first row is current, as a fresh list starts.
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T WHERE Id <> 2 ORDER BY Id")), map);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("TRES"));

        // Only the records that keep() takes become rows.
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T ORDER BY Id")), map,
                     [](int record) { return record != 1; });
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("UNO"));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("TRES"));

        // An empty answer leaves the header row.
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T WHERE 0")), map);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.row(), 0);
    }

    // A field the answer lacks is the database layer's error, and the list
    // stays as it was; an answer without rows lacks nothing.
    void bindRowSetByColumnMapMissingField()
    {
        test::TestCompany co;
        co.sql(QStringLiteral("CREATE TABLE T (Id INTEGER, Nombre TEXT); INSERT INTO T VALUES (1, 'UNO'), (2, 'DOS');"));
        FlexGrid g;
        g.setCols(3);
        const QList<FlexGrid::Field> map{{1, QStringLiteral("Id")}, {2, QStringLiteral("Nombre")}};
        g.bindRowSet(co.query(QStringLiteral("SELECT Id, Nombre FROM T ORDER BY Id")), map);
        g.setRow(2);
        // Binding an answer without Nombre throws DbError carrying the database layer's text; the
        // grid keeps its three rows, its texts and its current row.
        try {
            g.bindRowSet(co.query(QStringLiteral("SELECT Id FROM T")), map);
            QFAIL("filled without its name column");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("No se encontró el elemento en la colección: Nombre"));
        }
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("DOS"));
        QCOMPARE(g.row(), 2);

        // An empty answer without Nombre binds without throwing and leaves only the header row.
        g.bindRowSet(co.query(QStringLiteral("SELECT Id FROM T WHERE 0")), map);
        QCOMPARE(g.rows(), 1);
    }

    void formats_data()
    {
        // text is a cell text, format a grid format, and shown what formatText returns.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << "1234.5" << "##,##0.00" << "1,234.50";
        // Text with thousands separators is read as its number.
        QTest::newRow("amount with separators") << "1,234.5" << "##,##0.00" << "1,234.50";
        QTest::newRow("negative") << "-1234567.567" << "#,##0.00" << "-1,234,567.57";
        QTest::newRow("zero") << "0" << "##,##0.00" << "0.00";
        // Halves round away from zero, 1.005 to 1.01 and -2.5 to -3; -0.001 rounds to zero and
        // shows no minus.
        QTest::newRow("half up") << "1.005" << "0.00" << "1.01";
        QTest::newRow("half away") << "-2.5" << "0" << "-3";
        QTest::newRow("tiny negative") << "-0.001" << "0.00" << "0.00";
        QTest::newRow("rate") << "7.8125" << "##,##0.0000" << "7.8125";
        QTest::newRow("rate five") << "7.8" << "##,##0.00000" << "7.80000";
        // # digits are optional: 0.5 under #.## shows .5 with no leading zero.
        QTest::newRow("optional decimals") << "0.5" << "#.##" << ".5";
        QTest::newRow("count") << "12345" << "##,##0" << "12,345";
        // Standard shows two decimals with separators.
        QTest::newRow("standard") << "1000" << "Standard" << "1,000.00";
        // With two sections a negative takes the second one, without its minus: -5 shows (5.00).
        QTest::newRow("sections") << "-5" << "#,##0.00_);(#,##0.00)" << "(5.00)";
        // Texts that are neither numbers nor dates show unchanged, and an empty text stays empty.
        QTest::newRow("not a number") << "N/A" << "##,##0.00" << "N/A";
        QTest::newRow("empty") << "" << "##,##0.00" << "";
        // Dates are read from ISO and dd-Mmm-yyyy text; DD/MM/YYYY and dd-mmm-yy work in either
        // case, and there MM is the month.
        QTest::newRow("date") << "2021-03-05" << "dd-MMM-yyyy" << "05-Mar-2021";
        QTest::newRow("date slashes") << "15-Mar-2021" << "DD/MM/YYYY" << "15/03/2021";
        QTest::newRow("short year") << "15-MAR-2021" << "dd-mmm-yy" << "15-Mar-21";
        // After hours, MM reads as minutes, so 15:04:05 shows 03:04:05 PM; nn is minutes too, and
        // hour 0 shows as 12 AM.
        QTest::newRow("time stamp") << "2021-03-15 15:04:05" << "dd-MMM-yyyy HH:MM:SS AMPM"
                                    << "15-Mar-2021 03:04:05 PM";
        QTest::newRow("midnight") << "2021-03-15 00:30:00" << "dd-MMM-yyyy hh:nn AM/PM" << "15-Mar-2021 12:30 AM";
        QTest::newRow("not a date") << "mañana" << "dd-MMM-yyyy" << "mañana";
    }

    void formats()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(FlexGrid::formatText(text, format), shown);
    }

    void formatValues()
    {
        // -0.125 rounds away from zero to -0.13.
        QCOMPARE(FlexGrid::formatValue(Value::number(-0.125), QStringLiteral("##,##0.00")), QStringLiteral("-0.13"));
        QCOMPARE(FlexGrid::formatValue(Value::dateTime(QDateTime(QDate(2020, 12, 1), QTime(9, 5))),
                                       QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM")),
                 QStringLiteral("01-Dec-2020 09:05:00 AM"));
        // A text Value shows as it is under a number format; an empty Value gives an empty string.
        QCOMPARE(FlexGrid::formatValue(Value::text(QStringLiteral("ABC")), QStringLiteral("0.00")), QStringLiteral("ABC"));
        QCOMPARE(FlexGrid::formatValue(Value(), QStringLiteral("0.00")), QString());
        // vbColor takes the low byte as red and the high byte as blue: 0xFF0000 is pure blue and
        // 0x008000 green 128.
        QCOMPARE(FlexGrid::vbColor(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(FlexGrid::vbColor(0x008000), QColor(0, 128, 0));
    }

    void columnFormatsAndAlignment()
    {
        FlexGrid g;
        fillList(g);
        g.setColFormat(3, QStringLiteral("##,##0.00"));
        g.setTextMatrix(4, 3, QStringLiteral("2500"));
        QCOMPARE(g.textMatrix(4, 3), QStringLiteral("2500"));   // the text as written
        QCOMPARE(g.displayText(4, 3), QStringLiteral("2,500.00"));
        // Reads the model's alignment for grid cell (r, c) at model index (r - 1, c - 1).
        auto align = [&](int r, int c) {
            return Qt::Alignment(g.model()->data(g.model()->index(r - 1, c - 1), Qt::TextAlignmentRole).toInt());
        };
        // A number text in a column with no type or alignment aligns right, and a text aligns
        // left.
        QVERIFY(align(1, 3) & Qt::AlignRight);   // a number in a general column
        QVERIFY(align(1, 2) & Qt::AlignLeft);
        g.setColDataType(1, FlexGrid::ColType::Text);
        QVERIFY(align(1, 1) & Qt::AlignLeft);
        g.setColAlignment(2, FlexGrid::Align::Center);
        QVERIFY(align(1, 2) & Qt::AlignHCenter);
        // With the alignment back to General, the Number type decides, and the cell aligns right.
        g.setColDataType(2, FlexGrid::ColType::Number);
        g.setColAlignment(2, FlexGrid::Align::General);
        QVERIFY(align(1, 2) & Qt::AlignRight);
    }

    void checks()
    {
        FlexGrid g;
        fillList(g);
        // A fifth column, typed Boolean.
        g.setCols(5);
        g.setColDataType(4, FlexGrid::ColType::Boolean);
        // A Boolean cell with no text is Unchecked with value 0; Checked stores -1, which
        // textMatrix shows as -1, and the text True reads as Checked.
        QCOMPARE(g.cellChecked(1, 4), FlexGrid::Unchecked);
        QCOMPARE(g.valueMatrix(1, 4), 0.0);
        g.setCellChecked(2, 4, FlexGrid::Checked);
        QCOMPARE(g.cellChecked(2, 4), FlexGrid::Checked);
        QCOMPARE(g.valueMatrix(2, 4), -1.0);
        QCOMPARE(g.textMatrix(2, 4), QStringLiteral("-1"));
        g.setTextMatrix(3, 4, QStringLiteral("True"));
        QCOMPARE(g.cellChecked(3, 4), FlexGrid::Checked);
        // In the model a Boolean cell has only a check state and no display text; model (1, 3) is
        // grid (2, 4).
        QCOMPARE(g.model()->data(g.model()->index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!g.model()->data(g.model()->index(1, 3), Qt::DisplayRole).isValid());
        // A check box beside a text.
        QCOMPARE(g.cellChecked(1, 2), FlexGrid::NoCheckbox);
        // Any other cell can carry a check box beside its text, and NoCheckbox removes it; the
        // header row never has one.
        g.setCellChecked(1, 2, FlexGrid::Unchecked);
        QCOMPARE(g.cellChecked(1, 2), FlexGrid::Unchecked);
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("ACME"));
        g.setCellChecked(1, 2, FlexGrid::NoCheckbox);
        QCOMPARE(g.cellChecked(1, 2), FlexGrid::NoCheckbox);
        QCOMPARE(g.cellChecked(0, 4), FlexGrid::NoCheckbox);
    }

    void clickingACheckBox_data()
    {
        // editable puts column 4 among the editable columns, or only column 2; cancel is what
        // beforeEdit answers; toggled is the expected outcome.
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("toggled");
        QTest::newRow("editable column") << true << false << true;
        QTest::newRow("cancelled by beforeEdit") << true << true << false;
        QTest::newRow("read-only column") << false << false << false;
    }

    void clickingACheckBox()
    {
        QFETCH(bool, editable);
        QFETCH(bool, cancel);
        QFETCH(bool, toggled);
        FlexGrid g;
        fillList(g);
        g.setCols(5);
        g.setColDataType(4, FlexGrid::ColType::Boolean);
        g.setEditableColumns(editable ? QList<int>{4} : QList<int>{2});
        showGrid(g);
        QList<QPair<int, int>> before;
        int after = 0;
        // Records each beforeEdit and sets the cancel flag it receives by reference.
        connect(&g, &FlexGrid::beforeEdit, this, [&](int r, int c, bool& cancelIt) {
            before << qMakePair(r, c);
            cancelIt = cancel;
        });
        connect(&g, &FlexGrid::afterEdit, this, [&](int, int) { ++after; });
        // A click on the box at (2, 4) toggles it only in an editable column whose beforeEdit did
        // not cancel, and then raises afterEdit once; a read-only column raises no beforeEdit.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 2, 4));
        QCOMPARE(g.cellChecked(2, 4), toggled ? FlexGrid::Checked : FlexGrid::Unchecked);
        QCOMPARE(after, toggled ? 1 : 0);
        QCOMPARE(before.size(), editable ? 1 : 0);
        if (editable) QCOMPARE(before.first(), qMakePair(2, 4));
        // The space bar toggles too.
        g.setRow(3);
        g.setCol(4);
        // The space bar on current cell (3, 4) follows the same rules.
        QTest::keyClick(&g, Qt::Key_Space);
        QCOMPARE(g.cellChecked(3, 4), toggled ? FlexGrid::Checked : FlexGrid::Unchecked);
    }

    void hiddenRowsAndColumns()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        g.setRowHidden(1, true);
        g.setRowHidden(3, true);
        QVERIFY(g.rowHidden(1));
        QVERIFY(!g.rowHidden(2));
        QVERIFY(g.rowHidden(3));
        QVERIFY(!g.rowHidden(0));
        QCOMPARE(g.rows(), 5);   // hidden rows are still rows
        // Hidden rows leave the model on the next turn of the event loop: 4 data rows less 2 leave
        // 2.
        QCoreApplication::processEvents();
        QCOMPARE(g.model()->rowCount(), 2);
        // A hidden row has an empty rectangle.
        QVERIFY(g.cellRect(1, 2).isEmpty());
        // A click on the first row in sight is a click on row 2.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 2, 2));
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.textMatrix(g.row(), 2), QStringLiteral("BETA"));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 4, 1));
        QCOMPARE(g.row(), 4);
        QCOMPARE(g.col(), 1);
        // The hidden rows are part of the text of a block.
        QCOMPARE(g.clip(1, 2, 4, 2), QStringLiteral("ACME\nBETA\nGAMA\nDELTA"));
        g.setRowHidden(1, false);
        QCOMPARE(g.model()->rowCount(), 2);   // shown at the next turn of the event loop
        QCoreApplication::processEvents();
        QCOMPARE(g.model()->rowCount(), 3);
        QVERIFY(!g.cellRect(1, 2).isEmpty());
        // Emptying the grid forgets hidden rows.
        g.setRows(1);
        // Row 3 was still hidden, yet the one new row after emptying shows, and the model counts
        // 1.
        g.addItem(QStringLiteral("\tx"));
        QVERIFY(!g.rowHidden(1));
        QCoreApplication::processEvents();
        QCOMPARE(g.model()->rowCount(), 1);

        fillList(g);
        // Hiding grid column 1 hides view column 0.
        g.setColHidden(1, true);
        QVERIFY(g.colHidden(1));
        QVERIFY(g.isColumnHidden(0));
        QVERIFY(g.cellRect(1, 1).isEmpty());
        // Hiding column 0, the fixed one, hides the vertical header.
        g.setColHidden(0, true);
        QVERIFY(!g.verticalHeader()->isVisible());
        // Showing grid column 1 again shows view column 0.
        g.setColHidden(1, false);
        QVERIFY(!g.isColumnHidden(0));
    }

    void coloursAndBold()
    {
        FlexGrid g;
        fillList(g);
        // 0x8000 is green 128 in vbColor's byte order.
        const QColor green = FlexGrid::vbColor(0x8000);
        // Range calls take two corners: (2, 1) to (2, 3) is row 2, columns 1 to 3, and (4, 3) to
        // (4, 2) is row 4, columns 2 and 3.
        g.setForeColor(2, 1, 2, 3, green);
        g.setBold(4, 3, 4, 2, true);   // any order
        g.setCellBackColor(1, 1, Qt::yellow);
        QCOMPARE(g.cellForeColor(2, 1), green);
        QCOMPARE(g.cellForeColor(2, 3), green);
        QVERIFY(!g.cellForeColor(1, 1).isValid());
        QVERIFY(g.cellBold(4, 2));
        QVERIFY(g.cellBold(4, 3));
        QVERIFY(!g.cellBold(4, 1));
        QCOMPARE(g.cellBackColor(1, 1), QColor(Qt::yellow));
        // Model (1, 0) is grid (2, 1); its foreground brush carries the colour.
        const QModelIndex i = g.model()->index(1, 0);
        QCOMPARE(g.model()->data(i, Qt::ForegroundRole).value<QBrush>().color(), green);
        QVERIFY(g.model()->data(g.model()->index(3, 1), Qt::FontRole).value<QFont>().bold());
        // Model (0, 1) is grid (1, 2), which is not bold, so no font is given for it.
        QVERIFY(!g.model()->data(g.model()->index(0, 1), Qt::FontRole).isValid());
        // An invalid QColor clears the colour.
        g.setForeColor(2, 1, 2, 3, QColor());
        QVERIFY(!g.cellForeColor(2, 2).isValid());
        // Styles leave with the rows.
        g.setRows(1);
        g.addItem(QStringLiteral("\ta\tb\tc"));
        QVERIFY(!g.cellBold(1, 2));
    }

    void clipText()
    {
        FlexGrid g;
        fillList(g);
        // A cell text holding a tab and a line break.
        g.setTextMatrix(2, 2, QStringLiteral("BE\tTA\nX"));
        // select takes the anchor first: row and col become (0, 0), and rowSel and colSel the far
        // corner (4, 3).
        g.select(0, 0, g.rows() - 1, 3);
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.col(), 0);
        QCOMPARE(g.rowSel(), 4);
        QCOMPARE(g.colSel(), 3);
        // clip joins cells with tabs and rows with line breaks, with none after the last row; a
        // tab or line break inside a cell becomes a blank.
        QCOMPARE(g.clip(), QStringLiteral("\tCodigo\tNombre\tValor\n"
                                          "\t1\tACME\t1,234.50\n"
                                          "\t2\tBE TA X\t0.00\n"
                                          "\t3\tGAMA\t99.90\n"
                                          "\t4\tDELTA\t10.00"));
        // The selection may run upwards and leftwards.
        g.select(3, 3, 2, 2);
        QCOMPARE(g.clip(), QStringLiteral("BE TA X\t0.00\nGAMA\t99.90"));
        g.setRow(1);
        g.setCol(1);
        // After setRow and setCol the clip is the current cell alone.
        QCOMPARE(g.clip(), QStringLiteral("1"));
    }

    void selectionWithTheMouse()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        QSignalSpy rowCol(&g, &FlexGrid::rowColChange);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 2, 1));
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 1);
        // rowColChange fires for the move.
        QVERIFY(rowCol.count() >= 1);
        // Shift extends the block; the cell clicked last is the current one.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(g, 3, 2));
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), 2);
        // The anchor (2, 1) stays in rowSel and colSel, so the block is rows 2 to 3 and columns 1
        // to 2.
        QCOMPARE(g.rowSel(), 2);
        QCOMPARE(g.colSel(), 1);
        QCOMPARE(g.clip(), QStringLiteral("2\tBETA\n3\tGAMA"));

        // In ListBox mode a click on row 4 gives a clip of that row's Nombre and Valor cells.
        g.setSelectionMode(FlexGrid::SelectionMode::ListBox);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 4, 2));
        QCOMPARE(g.row(), 4);
        QCOMPARE(g.clip(), QStringLiteral("DELTA\t10.00"));
    }

    void mouseEvents()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        QList<QList<int>> downs, ups;
        int clicks = 0, dbl = 0, dblRow = -1;
        // mouseDown and mouseUp carry the button (1 left, 2 right) and the grid row and column.
        connect(&g, &FlexGrid::mouseDown, this, [&](int b, int r, int c) { downs << QList<int>{b, r, c}; });
        connect(&g, &FlexGrid::mouseUp, this, [&](int b, int r, int c) { ups << QList<int>{b, r, c}; });
        connect(&g, &FlexGrid::click, this, [&] { ++clicks; });
        connect(&g, &FlexGrid::dblClick, this, [&] { ++dbl; dblRow = g.row(); });

        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 3, 2));
        QCOMPARE(downs.last(), (QList<int>{1, 3, 2}));
        QCOMPARE(ups.last(), (QList<int>{1, 3, 2}));
        QCOMPARE(clicks, 1);
        QCOMPARE(g.row(), 3);

        // A right press tells where it was and leaves the current row.
        QTest::mousePress(g.viewport(), Qt::RightButton, {}, centre(g, 1, 3));
        QCOMPARE(downs.last(), (QList<int>{2, 1, 3}));
        // mouseRow and mouseCol keep where the press was.
        QCOMPARE(g.mouseRow(), 1);
        QCOMPARE(g.mouseCol(), 3);
        QCOMPARE(g.row(), 3);
        QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, centre(g, 1, 3));
        QCOMPARE(ups.last(), (QList<int>{2, 1, 3}));

        // A double-click makes its row current before dblClick is raised, so the handler reads 2.
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, centre(g, 2, 2));
        QCOMPARE(dbl, 1);
        QCOMPARE(dblRow, 2);

        // The header row: mouse row 0, and a double-click there chooses no record.
        QWidget* header = g.horizontalHeader()->viewport();
        // Header cell (0, 2) is placed in the header's viewport through cellRect.
        const QPoint h = g.cellRect(0, 2).center();
        QTest::mousePress(header, Qt::RightButton, {}, h);
        QCOMPARE(g.mouseRow(), 0);
        QCOMPARE(g.mouseCol(), 2);
        // A right press on the header leaves the current row, 2 since the double-click.
        QCOMPARE(g.row(), 2);
        QTest::mouseRelease(header, Qt::RightButton, {}, h);
        // The double-click on the header makes row 0 current and raises dblClick with it.
        QTest::mouseDClick(header, Qt::LeftButton, {}, h);
        QCOMPARE(dbl, 2);
        QCOMPARE(dblRow, 0);
        QCOMPARE(g.row(), 0);

        // Outside the cells.
        QTest::mousePress(g.viewport(), Qt::RightButton, {}, QPoint(g.viewport()->width() - 2, g.viewport()->height() - 2));
        // A press past the last cells gives -1 for both mouse row and mouse column.
        QCOMPARE(g.mouseRow(), -1);
        QCOMPARE(g.mouseCol(), -1);
        QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, QPoint(g.viewport()->width() - 2, g.viewport()->height() - 2));
    }

    void keyEvents()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        g.setFocus();
        QList<int> downs, presses;
        // keyDown gets the key by reference; setting it to 0 swallows it, here the Down key on row
        // 2.
        connect(&g, &FlexGrid::keyDown, this, [&](int& k, Qt::KeyboardModifiers) {
            downs << k;
            if (k == Qt::Key_Down && g.row() == 2) k = 0;   // swallowed
        });
        // keyPress gets a character code by reference.
        connect(&g, &FlexGrid::keyPress, this, [&](int& a) { presses << a; });
        g.setRow(1);
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.row(), 2);
        QTest::keyClick(&g, Qt::Key_Down);
        // The second Down was swallowed, so the row stays 2.
        QCOMPARE(g.row(), 2);
        QTest::keyClick(&g, Qt::Key_Return);
        QTest::keyClick(&g, Qt::Key_Escape);
        QTest::keyClick(&g, Qt::Key_Delete);
        // keyDown sees every key, but keyPress only keys with a character: Return as 13 and Escape
        // as 27, not Down or Delete.
        QCOMPARE(downs, (QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete}));
        QCOMPARE(presses, (QList<int>{13, 27}));
        QTest::keyClick(&g, Qt::Key_F8);
        // Function keys reach keyDown.
        QCOMPARE(downs.last(), int(Qt::Key_F8));
    }

    // A list whose current column is its hidden key column, as a fresh list
    // starts: the arrow keys still move over its rows, and the current column
    // stays the key column.
    void arrowKeysMoveFromAHiddenColumn()
    {
        FlexGrid g;
        // ByRow selection, with column 1, the current column of a fresh list, hidden.
        g.setSelectionMode(FlexGrid::SelectionMode::ByRow);
        fillList(g);
        g.setColHidden(1, true);
        showGrid(g);
        g.setFocus();
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 1);
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.row(), 2);
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.row(), 3);
        QTest::keyClick(&g, Qt::Key_Up);
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 1);
        QCOMPARE(g.textMatrix(g.row(), g.col()), QStringLiteral("2"));
    }

    void editingOnlyInEditableColumns()
    {
        FlexGrid g;
        fillList(g);
        // Only column 3 opens an editor.
        g.setEditableColumns({3});
        showGrid(g);
        g.setFocus();
        QList<QPair<int, int>> before, after;
        QSignalSpy changed(&g, &FlexGrid::cellChanged);
        connect(&g, &FlexGrid::beforeEdit, this, [&](int r, int c, bool&) { before << qMakePair(r, c); });
        connect(&g, &FlexGrid::afterEdit, this, [&](int r, int c) { after << qMakePair(r, c); });
        // Amounts take digits and the point only.
        connect(&g, &FlexGrid::keyPressEdit, this, [&](int, int, int& a) {
            // Codes of 32 and up other than digits and the point become 0 and are not typed; lower
            // codes, such as control keys, pass.
            if (a >= 32 && !(a >= '0' && a <= '9') && a != '.') a = 0;
        });

        // A read-only column opens no editor.
        g.setRow(2);
        g.setCol(2);
        // Typing in read-only column 2 opens nothing and raises no beforeEdit.
        QTest::keyClick(&g, Qt::Key_X);
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("BETA"));
        QVERIFY(before.isEmpty());

        // An editable one: typing replaces the text.
        g.setCol(3);
        // A digit typed on an editable cell raises beforeEdit, opens the editor and starts its
        // text with that digit.
        QTest::keyClick(&g, Qt::Key_1);
        QVERIFY(g.isEditing());
        QCOMPARE(before, (QList<QPair<int, int>>{qMakePair(2, 3)}));
        QLineEdit* ed = editor(g);
        QVERIFY(ed);
        // The handler drops the a, so 1 followed by 2.5 gives 12.5.
        QTest::keyClicks(ed, QStringLiteral("2a.5"));
        QCOMPARE(ed->text(), QStringLiteral("12.5"));
        // Return commits: the text is written, and afterEdit and cellChanged each fire once.
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(2, 3), QStringLiteral("12.5"));
        QCOMPARE(after, (QList<QPair<int, int>>{qMakePair(2, 3)}));
        QCOMPARE(changed.count(), 1);

        // F2 and Enter without a change still end in afterEdit; no cell change.
        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(g.isEditing());
        QTest::keyClick(editor(g), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(after.size(), 2);
        QCOMPARE(changed.count(), 1);

        // Esc leaves the text as it was, without afterEdit.
        QTest::keyClick(&g, Qt::Key_F2);
        QTest::keyClicks(editor(g), QStringLiteral("99"));
        QTest::keyClick(editor(g), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(2, 3), QStringLiteral("12.5"));
        QCOMPARE(after.size(), 2);

        // beforeEdit may refuse.
        connect(&g, &FlexGrid::beforeEdit, this, [&](int r, int, bool& cancel) { cancel = r == 4; });
        g.setRow(4);
        QTest::keyClick(&g, Qt::Key_7);
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(4, 3), QStringLiteral("10.00"));

        // A grid that is not editable opens nothing.
        g.setEditable(false);
        g.setRow(1);
        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(!g.isEditing());
    }

    void editorKeysCanBeReplaced()
    {
        FlexGrid g;
        fillList(g);
        g.setEditableColumns({2});
        showGrid(g);
        g.setFocus();
        // Codes turn to upper case as they are typed.
        connect(&g, &FlexGrid::keyPressEdit, this, [](int, int, int& a) {
            // A lower-case letter's code less 32 is its capital: 'a' 97 becomes 'A' 65.
            if (a >= 'a' && a <= 'z') a -= 32;
        });
        g.setRow(1);
        g.setCol(2);
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* ed = editor(g);
        QVERIFY(ed);
        // selectAll so that the typing replaces ACME.
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("acme 2"));
        QCOMPARE(ed->text(), QStringLiteral("ACME 2"));
        // Backspace passes the handler unchanged and removes the 2.
        QTest::keyClick(ed, Qt::Key_Backspace);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("ACME "));
    }

    void fixedColumnAndNoFixedColumn()
    {
        FlexGrid g;
        fillList(g);
        // 300 units is 20 pixels at 15 units a pixel, as widthsAndAutoSize shows.
        g.setColWidth(0, 300);
        showGrid(g);
        // A press on the narrow fixed column names column 0 and its row.
        QTest::mouseClick(g.verticalHeader()->viewport(), Qt::LeftButton, {}, g.cellRect(3, 0).center());
        QCOMPARE(g.mouseRow(), 3);
        QCOMPARE(g.mouseCol(), 0);
        QCOMPARE(g.row(), 3);
        // Text in column 0 is vertical header text: grid row 2 is header section 1.
        g.setTextMatrix(2, 0, QStringLiteral("*"));
        QCOMPARE(g.model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));

        FlexGrid plain;
        // With no fixed column there is no vertical header, and column 0 is the first horizontal
        // header section.
        plain.setFixedCols(0);
        plain.setCols(2);
        plain.setTextMatrix(0, 0, QStringLiteral("Codigo"));
        plain.addItem(QStringLiteral("A\tuno"));
        plain.addItem(QStringLiteral("B\tdos"));
        showGrid(plain);
        QVERIFY(!plain.verticalHeader()->isVisible());
        QCOMPARE(plain.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codigo"));
        QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, plain.cellRect(2, 0).center());
        QCOMPARE(plain.row(), 2);
        QCOMPARE(plain.col(), 0);
        QCOMPARE(plain.clip(), QStringLiteral("B"));
    }

    void headerRowCurrentByCode()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        QSignalSpy rowCol(&g, &FlexGrid::rowColChange);
        g.setRow(0);
        QCOMPARE(g.row(), 0);
        // setRow(0) raises rowColChange once; the header row has no model index, so currentIndex
        // is invalid.
        QCOMPARE(rowCol.count(), 1);
        QVERIFY(!g.currentIndex().isValid());
        g.setRow(2);
        // Grid row 2 is model row 1.
        QCOMPARE(g.currentIndex().row(), 1);
        g.setRow(7);   // no such row: nothing moves
        QCOMPARE(g.row(), 2);
        // Emptying and refilling starts again at row 1.
        g.setRow(0);
        g.setRows(1);
        fillList(g);
        QCOMPARE(g.row(), 1);
    }

    // A formatted column is as wide as its longest shown text, wherever that
    // text lies among rows that repeat one another.
    void autoSizeOfFormattedTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("texts");
        // Each list entry fills 40 rows in a row; six entries give 240 rows, and the longest shown
        // text covers only some of the 40-row stretches.
        const QStringList days{"2021-05-03", "2021-05-03", "2021-05-03", "2021-09-15", "2021-09-15", "2021-05-03"};
        QTest::newRow("long date") << "dddd, mmmm dd, yyyy" << days;
        // Dates in the dd-Mmm-yyyy form, in either case, plus an empty text, under a long date
        // format.
        QTest::newRow("days in the program's form") << "dddd, mmmm dd, yyyy"
                                                   << QStringList{"03-May-2021", "03-may-2021", "15-Sep-2021", "", "03-May-2021"};
        QTest::newRow("amounts") << "#,##0.00" << QStringList{"1", "1", "1", "1234567.5", "1", "12"};
        QTest::newRow("texts") << "" << QStringList{"a", "a", "a", "a much longer text", "a", ""};
    }

    void autoSizeOfFormattedTexts()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, texts);
        FlexGrid g;
        g.setCols(2);
        g.setFixedCols(1);
        g.setColFormat(1, format);
        // Many rows, the longest one once, deep in the list.
        const int n = 40 * int(texts.size());
        g.setRows(n + 1);
        // Row r gets texts[(r - 1) / 40]: rows 1 to 40 the first entry, 41 to 80 the second.
        for (int r = 1; r <= n; ++r) g.setTextMatrix(r, 1, texts.at((r - 1) / 40));
        showGrid(g);
        // The width to beat is the widest displayText under the grid's font; view column 0 is grid
        // column 1.
        g.autoSize(1);
        int widest = 0;
        for (int r = 1; r <= n; ++r) widest = std::max(widest, g.fontMetrics().horizontalAdvance(g.displayText(r, 1)));
        QVERIFY(widest > 0);
        QVERIFY2(g.columnWidth(0) >= widest, qPrintable(QStringLiteral("%1 < %2").arg(g.columnWidth(0)).arg(widest)));
    }

    // Fitting many columns at once gives each the width it gets alone: the
    // longest texts of one column never count for another, be they checked,
    // bold, merged across, formatted, or read from a bound answer.
    void autoSizeOfManyColumnsAtOnce_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::newRow("own texts") << false;
        QTest::newRow("bound answer") << true;
    }

    void autoSizeOfManyColumnsAtOnce()
    {
        QFETCH(bool, bound);
        // fill builds the same 300-record grid either way: bound to the RowSet, or as texts
        // through addRows with an empty column 0.
        const auto fill = [&](FlexGrid& g) {
            RowSet rs;
            rs.setColumns({QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Valor"),
                           QStringLiteral("Marca"), QStringLiteral("Activo")});
            for (int i = 0; i < 300; ++i) {
                // The longest text of each column lies on another row.
                const QString name = i == 17 ? QStringLiteral("PROVEEDOR DE SERVICIOS GENERALES, S.A.")
                                             : QStringLiteral("N%1").arg(i);
                rs.appendRow({Value::text(i == 250 ? QStringLiteral("00000000001") : QString::number(i)),
                              Value::text(name), Value::number(i == 120 ? 123456789.5 : i * 1.5),
                              Value::text(i == 299 ? QStringLiteral("WWWWWWWWWW") : QStringLiteral("x")),
                              Value::number(i % 2 ? -1 : 0)});
            }
            if (bound) {
                g.bindRowSet(rs);
            } else {
                g.setCols(6);
                g.setRows(1);
                std::vector<QStringList> rows;
                for (int r = 0; r < rs.size(); ++r) {
                    QStringList cells{QString()};
                    for (int c = 0; c < 5; ++c) cells << rs.at(r, c).toString();
                    rows.push_back(cells);
                }
                g.addRows(std::move(rows));
            }
            // Then come the extras autoSize must weigh: a format on column 3, a Boolean column 5,
            // a check box, a bold cell and two merged rows.
            g.setColFormat(3, QStringLiteral("#,##0.00"));
            g.setColDataType(5, FlexGrid::ColType::Boolean);
            g.setCellChecked(40, 4, FlexGrid::Checked);
            g.setBold(299, 4, 299, 4, true);
            // A heading merged across the first columns reads over them.
            g.setRowMerge(17, 2, 4);
            // This long text sits in column 1 but is merged over columns 1 to 3, so it must not
            // widen column 1.
            g.setTextMatrix(60, 1, QStringLiteral("CODIGO MUY LARGO DE UNA FILA"));
            g.setRowMerge(60, 1, 3);
        };
        FlexGrid together;
        fill(together);
        showGrid(together);
        // One call over columns 1 to 5 must give each column the width that a separate grid gets
        // from autoSize of that column alone.
        together.autoSize(1, together.cols() - 1);
        for (int c = 1; c < together.cols(); ++c) {
            FlexGrid alone;
            fill(alone);
            showGrid(alone);
            alone.autoSize(c);
            QCOMPARE(together.colWidth(c), alone.colWidth(c));
        }
        // Each column is as wide as its longest own text.
        QFont bold = together.font();
        bold.setBold(true);
        // View column 0 is grid column 1: wide enough for 00000000001 but not for the merged text.
        // View column 2 fits the formatted 123,456,789.50, and view column 3 the W text in bold.
        QVERIFY(together.columnWidth(0) >= together.fontMetrics().horizontalAdvance(QStringLiteral("00000000001")));
        QVERIFY(together.columnWidth(0) < together.fontMetrics().horizontalAdvance(QStringLiteral("CODIGO MUY LARGO DE UNA FILA")));
        QVERIFY(together.columnWidth(2) >= together.fontMetrics().horizontalAdvance(QStringLiteral("123,456,789.50")));
        QVERIFY(together.columnWidth(3) >= QFontMetrics(bold).horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
    }

    void widthsAndAutoSize()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        // colWidth units are 15 times columnWidth pixels: 105 gives a 7-pixel vertical header and
        // 960 a 64-pixel column.
        g.setColWidth(0, 105);
        QCOMPARE(g.colWidth(0), 105);
        QCOMPARE(g.verticalHeader()->width(), 7);
        g.setColWidth(2, 960);
        QCOMPARE(g.colWidth(2), 960);
        QCOMPARE(g.columnWidth(1), 64);
        const QString longText = QStringLiteral("PROVEEDOR DE SERVICIOS GENERALES DE GUATEMALA, S.A.");
        g.setTextMatrix(3, 2, longText);
        g.setBold(3, 2, 3, 2, true);
        // The bold long text in column 2 sets its width, measured with a bold font.
        g.autoSize(1, g.cols() - 1);
        QFont bold = g.font();
        bold.setBold(true);
        QVERIFY(g.columnWidth(1) >= QFontMetrics(bold).horizontalAdvance(longText));
        // After autoSize, colWidth is still the pixel width times 15.
        QCOMPARE(g.colWidth(2), g.columnWidth(1) * 15);
        // The header counts too.
        g.setTextMatrix(0, 1, QStringLiteral("Codigo del proveedor registrado"));
        g.autoSize(1);
        // The header text is measured with the header's font metrics.
        QVERIFY(g.columnWidth(0) >= g.horizontalHeader()->fontMetrics().horizontalAdvance(g.textMatrix(0, 1)));
        // A hidden column stays hidden.
        g.setColHidden(3, true);
        // autoSize over a range leaves hidden column 3, view column 2, hidden.
        g.autoSize(1, 3);
        QVERIFY(g.isColumnHidden(2));
        // Widths survive emptying and refilling.
        const int w = g.colWidth(2);
        g.setRows(1);
        fillList(g);
        QCOMPARE(g.colWidth(2), w);
    }

    void sorting()
    {
        FlexGrid g;
        fillList(g);
        g.setColDataType(3, FlexGrid::ColType::Number);
        // Column 3 as Number sorts 0.00, 10.00, 99.90, 1,234.50 ascending, reading the separators:
        // BETA, DELTA, GAMA, ACME.
        g.sort(3);
        QCOMPARE(g.clip(1, 2, 4, 2), QStringLiteral("BETA\nDELTA\nGAMA\nACME"));
        // false sorts descending; column 2 is text.
        g.sort(2, false);
        QCOMPARE(g.clip(1, 2, 4, 2), QStringLiteral("GAMA\nDELTA\nBETA\nACME"));
        g.setTextMatrix(1, 1, QStringLiteral("01-Feb-2021"));
        g.setTextMatrix(2, 1, QStringLiteral("15-Jan-2021"));
        g.setTextMatrix(3, 1, QStringLiteral("2020-12-31"));
        g.setTextMatrix(4, 1, QString());
        // As Date, ISO and dd-Mmm-yyyy texts compare as dates, and the empty text comes first.
        g.setColDataType(1, FlexGrid::ColType::Date);
        g.sort(1);
        QCOMPARE(g.clip(1, 1, 4, 1), QStringLiteral("\n2020-12-31\n15-Jan-2021\n01-Feb-2021"));
    }

    void aHundredThousandRowsBindScrollAndFilter()
    {
        test::TestCompany co;
        // A recursive query makes 100000 rows: key i, 997 repeating names, dates over 365 days,
        // Valor i * 1.25 and Saldo i % 100.
        co.sql(QStringLiteral(
            "CREATE TABLE Docs (IdCxP INTEGER, Proveedor TEXT, Fecha TEXT, Valor REAL, Saldo REAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO Docs SELECT i, 'PROVEEDOR ' || (i % 997), date('2021-01-01', '+' || (i % 365) || ' days'), "
            "i * 1.25, i % 100 FROM n;"));
        RowSet rs = co.query(QStringLiteral("SELECT IdCxP, Proveedor, Fecha, Valor, Saldo FROM Docs ORDER BY IdCxP"));
        QCOMPARE(rs.size(), 100000);
        FlexGrid g;
        showGrid(g);
        g.bindRowSet(rs);
        g.setColFormat(4, QStringLiteral("##,##0.00"));
        QCoreApplication::processEvents();
        g.viewport()->repaint();
        QCOMPARE(g.rows(), 100001);
        QCOMPARE(g.textMatrix(100000, 1), QStringLiteral("100000"));
        // Row 100000's Valor is 125000, shown as 125,000.00.
        QCOMPARE(g.displayText(100000, 4), QStringLiteral("125,000.00"));

        // Scrolling to the end and fitting the widths (bench_limits times them).
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        g.viewport()->repaint();
        g.autoSize(1, g.cols() - 1);
        // rowAt gives a model row, so adding 1 gives the grid row; the last row in sight at the
        // bottom must be 99990 or later.
        QCOMPARE(g.rowAt(g.viewport()->height() - 2) + 1 >= 99990, true);

        // A filter hiding half of the rows, and the Excel copy of everything.
        for (int r = 1; r < g.rows(); r += 2) g.setRowHidden(r, true);
        QCoreApplication::processEvents();
        const QString all = g.clip(0, 0, g.rows() - 1, g.cols() - 1);
        QCOMPARE(g.model()->rowCount(), 50000);
        // clip covers all 100001 rows, hidden ones included, so it holds 100000 line breaks.
        QCOMPARE(all.count(u'\n'), 100000);
    }

    void manyRowsAddedOneByOne()
    {
        FlexGrid g;
        g.setCols(4);
        showGrid(g);
        // Redraw stays off through 100000 single addItem calls; the model reports them all once
        // redraw is back and events have run.
        g.setRedraw(false);
        for (int i = 1; i <= 100000; ++i)
            g.addItem(QStringLiteral("\t%1\tNOMBRE %1\t%2").arg(i).arg(i * 2.5, 0, 'f', 2));
        g.setRedraw(true);
        QCoreApplication::processEvents();
        QCOMPARE(g.model()->rowCount(), 100000);
        QCOMPARE(g.textMatrix(100000, 2), QStringLiteral("NOMBRE 100000"));
    }

    void mergedCellsReadAcross()
    {
        FlexGrid g;
        fillList(g);
        showGrid(g);
        const QString heading = QStringLiteral("00003 - DISTRIBUIDORA DE REPUESTOS Y ACCESORIOS, S.A.");
        // Inserted at row 2 with the heading in column 2, so h is 2.
        const int h = g.addItem(QStringLiteral("\t\t") + heading, 2);
        // 600 units is 40 pixels, narrower than the heading.
        for (int c = 1; c < 4; ++c) g.setColWidth(c, 600);
        QVERIFY(g.cellRect(h, 2).width() < g.fontMetrics().horizontalAdvance(heading));
        g.setColAlignment(2, FlexGrid::Align::Center);
        // setRowMerge(h, 2, 3) joins columns 2 and 3 on row h; rowMerge reports the span, and (-1,
        // -1) for a row without one.
        g.setRowMerge(h, 2, 3);
        QCOMPARE(g.rowMerge(h), qMakePair(2, 3));
        // It reads from its start; the column's other cells keep their alignment.
        QCOMPARE(g.model()->index(h - 1, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(g.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        QCOMPARE(g.rowMerge(1), qMakePair(-1, -1));
        QCoreApplication::processEvents();
        // One cell over both columns, holding the first one's text.
        QCOMPARE(g.cellRect(h, 2), g.cellRect(h, 2).united(g.cellRect(h, 3)));
        QCOMPARE(g.cellRect(h, 2).width(), g.cellRect(1, 2).united(g.cellRect(1, 3)).width());
        // Autosize leaves the merged text out: it reads across the merge.
        g.autoSize(2);
        // autoSize(2) must not fit the heading: colWidth stays under the heading's pixel width
        // times 15.
        QVERIFY(g.colWidth(2) < g.fontMetrics().horizontalAdvance(heading) * 15);
        // The merge follows its row through inserts, filters and sorting.
        g.addItem(QStringLiteral("\t0\tALFA\t1.00"), 1);
        QCOMPARE(g.rowMerge(h + 1), qMakePair(2, 3));
        g.setRowHidden(1, true);
        QCoreApplication::processEvents();
        QCOMPARE(g.cellRect(h + 1, 2).width(), g.cellRect(2, 2).united(g.cellRect(2, 3)).width());
        g.sort(1);
        QCoreApplication::processEvents();
        // After the sort, rowOf finds the heading's new row by its text in column 2.
        const int moved = test::rowOf(&g, heading, 2);
        QVERIFY(moved > 0);
        QCOMPARE(g.rowMerge(moved), qMakePair(2, 3));
        const int beta = test::rowOf(&g, QStringLiteral("BETA"), 2);
        QCOMPARE(g.cellRect(moved, 2).width(), g.cellRect(beta, 2).united(g.cellRect(beta, 3)).width());
        // Undone.
        g.setRowMerge(moved, 2, 2);
        QCOMPARE(g.rowMerge(moved), qMakePair(-1, -1));
        QCoreApplication::processEvents();
        QCOMPARE(g.cellRect(moved, 2).width(), g.cellRect(beta, 2).width());
    }

    void frozenColumnsStayInSight()
    {
        FlexGrid g;
        // Eleven data columns of 1500 units, 100 pixels each, in a 500-pixel grid, so most need
        // scrolling; column 1 is hidden.
        g.setCols(12);
        for (int c = 1; c < 12; ++c) {
            g.setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
            g.setColWidth(c, 1500);
        }
        g.setColHidden(1, true);
        for (int r = 0; r < 3; ++r) {
            QStringList cells{QString()};
            for (int c = 1; c < 12; ++c) cells << QStringLiteral("%1.%2").arg(r + 1).arg(c);
            g.addItem(cells.join(QLatin1Char('\t')));
        }
        // Two frozen columns: with column 1 hidden, column 2 is the frozen one in sight, and
        // leftCol, the first scrolling column, is 3.
        g.setFrozenCols(2);
        QCOMPARE(g.frozenCols(), 2);
        QCOMPARE(g.leftCol(), 3);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCoreApplication::processEvents();
        // Left edge of frozen column 2, which must not move while the rest scrolls.
        const int keyLeft = g.cellRect(1, 2).left();
        QScrollBar* bar = g.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scrolled all the way right: the key column where it was, the last column in sight.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(g.leftCol() > 3);
        QCOMPARE(g.cellRect(1, 2).left(), keyLeft);
        // At the far right, column 3 is out of sight, column 11 fits within the viewport, and
        // hiding is unchanged.
        QVERIFY(g.cellRect(1, 3).isEmpty());
        QVERIFY(!g.cellRect(1, 11).isEmpty());
        QVERIFY(g.cellRect(1, 11).right() <= g.viewport()->width());
        QVERIFY(g.colHidden(1) && !g.colHidden(3));
        // The keys bring a column back into sight; the frozen ones never leave.
        g.setCurrentIndex(g.model()->index(0, g.leftCol() - 1));
        QTest::keyClick(&g, Qt::Key_Left);
        QCOMPARE(g.col(), g.leftCol());
        g.setRow(2);
        g.setCol(11);
        // showCell on column 3 brings leftCol back to 3, and on column 11 sets the bar back to its
        // maximum.
        g.showCell(2, 3);
        QCOMPARE(g.leftCol(), 3);
        QVERIFY(!g.cellRect(2, 3).isEmpty());
        QCOMPARE(g.cellRect(2, 2).left(), keyLeft);
        g.showCell(2, 11);
        QVERIFY(!g.cellRect(2, 11).isEmpty());
        QCOMPARE(bar->value(), bar->maximum());
        // A merge that starts in a frozen column keeps its start while the rest scrolls.
        g.setRowMerge(3, 2, 11);
        QCoreApplication::processEvents();
        QCOMPARE(g.cellRect(3, 2).left(), keyLeft);
        QVERIFY(g.cellRect(3, 2).width() > g.cellRect(1, 2).width());
        // Back at 0, the first scrolling column is 3 again.
        bar->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(g.leftCol(), 3);
        QCOMPARE(g.cellRect(1, 2).left(), keyLeft);
        QVERIFY(!g.cellRect(1, 3).isEmpty());
    }
};

KELO_TEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
