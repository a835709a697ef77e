/*
 * Checks that list widgets keep the chosen record current when they are refilled, finding it again
 * by a key column rather than by its row number. The fill helper loads a FlexGrid in five ways:
 * sizing rows, adding tab-separated items, binding a row set with or without a column map, and
 * overwriting rows in place. Data-driven cases then move, remove or empty the chosen key. Further
 * cases cover another key column, no key, a key of two columns, a ListView keyed by text or by
 * tag, and a key found on several rows, which must leave no row current and be reported through
 * setRepeatedKeyHandler. The last two cases open real list windows on a test company and check
 * that the kept record survives applying a payment and closing a child window.
 */
#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_LiquidacionesFecha.h"
#include "masterdata/MasterDataWindows.h"
#include "paymentemission/CustomsFixture.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagoImpuestosCon.h"
#include "payables/PayablesWindows.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeptRecord.h"
#include "platform/widgets/ListView.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include <QAction>

using namespace kelo;

namespace {

// A list grid of records keyed in column 1, filled as the list windows fill it.
void fill(FlexGrid& g, const QStringList& keys, const QString& how)
{
    // Row 0 is the header, so key i is written to row i+1; shrinking to one row first drops the
    // old data rows. Keys 71,72,73 fill rows 1 to 3.
    if (how == QLatin1String("rows")) {
        g.setRows(1);
        g.setRows(int(keys.size()) + 1);
        for (int i = 0; i < keys.size(); ++i) {
            g.setTextMatrix(i + 1, 1, keys[i]);
            g.setTextMatrix(i + 1, 2, QStringLiteral("N") + keys[i]);
        }
    } else if (how == QLatin1String("addItem")) {
        g.setRows(1);
        // The leading tab leaves column 0 empty, so the key lands in column 1 and "N"+key in
        // column 2, as in the other ways.
        for (const QString& k : keys) g.addItem(QStringLiteral("\t%1\tN%1").arg(k));
    } else if (how == QLatin1String("inPlace")) {
        // Overwrites the rows it has, without emptying the grid first.
        g.setRows(int(keys.size()) + 1);
        for (int i = 0; i < keys.size(); ++i) {
            g.setTextMatrix(i + 1, 1, keys[i]);
            g.setTextMatrix(i + 1, 2, QStringLiteral("N") + keys[i]);
        }
    } else if (how == QLatin1String("bind") || how == QLatin1String("map")) {
        // A throwaway company supplies a RowSet; ORDER BY rowid keeps the insertion order, so the
        // rows follow the key list. The "map" way binds grid columns 1 and 2 to the fields Id and
        // Nombre by name.
        test::TestCompany co;
        co.sql(QStringLiteral("CREATE TABLE T (Id TEXT, Nombre TEXT)"));
        for (const QString& k : keys)
            co.sql(QStringLiteral("INSERT INTO T VALUES ('%1', 'N%1')").arg(k));
        const RowSet rs = co.query(QStringLiteral("SELECT Id, Nombre FROM T ORDER BY rowid"));
        if (how == QLatin1String("bind")) g.bindRowSet(rs);
        else g.bindRowSet(rs, {{1, QStringLiteral("Id")}, {2, QStringLiteral("Nombre")}});
    }
}

// An empty string gives no keys rather than one empty key, so the "emptied" cases fill no data
// rows.
QStringList keysOf(const QString& csv) { return csv.isEmpty() ? QStringList{} : csv.split(u','); }

} // namespace

class TestKeptSelection : public QObject {
    Q_OBJECT
private slots:
    // Registers the window sets once for the run; the last two cases open their list windows by
    // name.
    void initTestCase()
    {
        registerMasterDataWindows();
        registerPayablesWindows();
        registerPaymentEmissionWindows();
        registerLiquidationsWindows();
    }

    void gridKeepsTheRecordAcrossAFill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("row");   // current row after the fill
        for (const char* how : {"rows", "addItem", "bind", "map", "inPlace"}) {
            const QString h = QString::fromLatin1(how);
            // Moved down: 72 was row 2 and is row 3 once 70 comes first. Moved up: 73 was row 3
            // and becomes row 1 of 73,71.
            QTest::newRow(qPrintable(h + ": moved down")) << h << "71,72,73" << "72" << "70,71,72,73" << 3;
            QTest::newRow(qPrintable(h + ": moved up")) << h << "71,72,73" << "73" << "73,71" << 1;
            // Gone: a list filled afresh starts at its first row; one written
            // over in place stays at the row it had.
            QTest::newRow(qPrintable(h + ": gone")) << h << "71,72,73" << "72" << "71,73" << (h == "inPlace" ? 2 : 1);
            // With no data rows left, the only row to stand on is the header row, 0.
            QTest::newRow(qPrintable(h + ": emptied")) << h << "71,72" << "72" << "" << 0;
        }
    }

    void gridKeepsTheRecordAcrossAFill()
    {
        QFETCH(QString, how);
        QFETCH(QString, before);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(int, row);
        FlexGrid g;
        g.setCols(3);
        g.setKeyCol(1);
        g.setSelectionMode(FlexGrid::SelectionMode::ByRow);
        fill(g, keysOf(before), how);
        QCoreApplication::processEvents();
        // indexOf gives the key's position from 0; adding 1 skips the header row.
        g.setRow(int(keysOf(before).indexOf(chosen)) + 1);
        QCOMPARE(g.textMatrix(g.row(), 1), chosen);

        fill(g, keysOf(after), how);
        // Kept at once, before the event loop turns: the caller acts on it next.
        QCOMPARE(g.row(), row);
        // In ByRow mode the selected row must follow the current row.
        QCOMPARE(g.rowSel(), row);
        // Only when the key is still present can the row be checked to hold it; in the "gone"
        // cases it holds another key.
        if (keysOf(after).contains(chosen)) QCOMPARE(g.textMatrix(g.row(), 1), chosen);
        // Running the event loop must not move the row again after the fill placed it.
        QCoreApplication::processEvents();
        QCOMPARE(g.row(), row);
    }

    void gridKeysAnotherColumnOrNone()
    {
        FlexGrid g;
        g.setCols(3);
        g.setKeyCol(2);
        // Key column 2 holds "N"+key: row 2 held N2, and after 0 is added in front, N2 is at row
        // 3.
        fill(g, {"1", "2", "3"}, QStringLiteral("rows"));
        g.setRow(2);
        fill(g, {"0", "1", "2", "3"}, QStringLiteral("rows"));
        QCOMPARE(g.textMatrix(g.row(), 2), QStringLiteral("N2"));

        // With -1 no key is kept, so a fresh fill returns to row 1 although row 3 was chosen.
        g.setKeyCol(-1);
        g.setRow(3);
        fill(g, {"9", "8", "7", "3"}, QStringLiteral("rows"));
        QCOMPARE(g.row(), 1);
    }

    void aKeyNotSeenInTheFillIsForgotten()
    {
        FlexGrid g;
        g.setCols(3);
        g.setKeyCol(1);
        fill(g, {"1", "2", "3"}, QStringLiteral("rows"));
        g.setRow(2);
        fill(g, {"1", "3"}, QStringLiteral("rows"));
        // Key 2 is absent from the second fill, so row 1 is current and the kept key is dropped.
        QCOMPARE(g.row(), 1);
        QCoreApplication::processEvents();
        // A record added later by hand does not pull the selection.
        g.addItem(QStringLiteral("\t2\tN2"));
        QCOMPARE(g.row(), 1);
    }

    void listViewKeepsTheRecord_data()
    {
        QTest::addColumn<bool>("tags");
        QTest::newRow("by its first text") << false;
        QTest::newRow("by its tag") << true;
    }

    void listViewKeepsTheRecord()
    {
        QFETCH(bool, tags);
        ListView lv;
        lv.addColumn(QStringLiteral("Codigo"), 1200);
        lv.addColumn(QStringLiteral("Nombre"), 2400);
        // Only the text-keyed case names column 0 as the key; in the tagged case the tag alone
        // must tell the rows apart.
        if (!tags) lv.setKeyCol(0);
        auto load = [&](const QStringList& keys) {
            lv.clearRows();
            for (const QString& k : keys) {
                // Rows told apart by their tags share their texts.
                const int r = lv.addRow({tags ? QStringLiteral("X") : k, QStringLiteral("N") + k});
                if (tags) lv.setRowTag(r, k);
            }
            if (lv.rowCount() > 0 && lv.selectedRow() < 0) lv.selectRow(0);
        };
        load({"A", "B", "C"});
        lv.selectRow(2);
        load({"0", "A", "B", "C"});
        // C was row 2; with 0 added in front it is row 3, and its second column confirms it.
        QCOMPARE(lv.selectedRow(), 3);
        QCOMPARE(lv.text(3, 1), QStringLiteral("NC"));
        load({"A", "B"});
        // C is gone, so nothing is kept and load picks row 0 itself.
        QCOMPARE(lv.selectedRow(), 0);
    }

    // A list that names no key keeps nothing: a fresh fill starts at its first row.
    void gridWithoutAKeyStartsAtItsFirstRow()
    {
        FlexGrid g;
        g.setCols(3);
        fill(g, {"1", "2", "3"}, QStringLiteral("rows"));
        g.setRow(3);
        fill(g, {"0", "1", "2", "3"}, QStringLiteral("rows"));
        // No key column is set, so row 3 is not looked for.
        QCOMPARE(g.row(), 1);
    }

    // Two columns together name the record; neither alone does.
    void gridKeepsTheRecordByTwoColumns()
    {
        FlexGrid g;
        g.setCols(4);
        // Row 3 is (TR, c, 7). CH repeats in column 1 and 7 repeats in column 3, but only the pair
        // TR and 7 is unique. After a row is added in front it is row 4, and column 2 still reads
        // "c".
        g.setKeyCols({1, 3});
        auto load = [&](const QList<QStringList>& rows) {
            // Shrinking to the header row empties the grid before each load, so the items are
            // added afresh.
            g.setRows(1);
            for (const QStringList& r : rows) g.addItem(QStringLiteral("\t") + r.join(u'\t'));
        };
        load({{"CH", "a", "7"}, {"CH", "b", "8"}, {"TR", "c", "7"}});
        g.setRow(3);
        load({{"CH", "x", "6"}, {"CH", "a", "7"}, {"CH", "b", "8"}, {"TR", "c", "7"}});
        QCOMPARE(g.row(), 4);
        QCOMPARE(g.textMatrix(4, 2), QStringLiteral("c"));
    }

    // A key that names more than one row keeps no row current (never the
    // first of them), and the list that declared it is reported.
    void aRepeatedKeyKeepsNoRow_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"rows", "addItem", "bind", "map", "inPlace"}) QTest::newRow(how) << QString::fromLatin1(how);
    }

    void aRepeatedKeyKeepsNoRow()
    {
        QFETCH(QString, how);
        QStringList reported;
        // The handler records the list's object name and the repeated key.
        setRepeatedKeyHandler([&](const QWidget* list, const QString& key) { reported << list->objectName() + u'=' + key; });
        FlexGrid g;
        g.setObjectName(QStringLiteral("vsData"));
        g.setCols(3);
        g.setKeyCol(1);
        g.setSelectionMode(FlexGrid::SelectionMode::ByRow);
        fill(g, {"1", "2", "3"}, how);
        QCoreApplication::processEvents();
        g.setRow(2);
        // Key 2, the chosen one, is now on rows 1 and 4, so no row can be kept.
        fill(g, {"2", "0", "5", "2"}, how);
        // Cleared before the checks so that no later list calls a lambda holding references to
        // this method's locals.
        setRepeatedKeyHandler({});
        QCOMPARE(g.row(), 0);
        // The repeated key is reported once, under the grid's object name.
        QCOMPARE(reported, QStringList{"vsData=2"});
        QCoreApplication::processEvents();
        QCOMPARE(g.row(), 0);
    }

    void aRepeatedKeyKeepsNoListViewRow()
    {
        QStringList reported;
        setRepeatedKeyHandler([&](const QWidget*, const QString& key) { reported << key; });
        ListView lv;
        lv.addColumn(QStringLiteral("Marca"), 600);
        lv.addColumn(QStringLiteral("Codigo"), 1200);
        lv.setKeyCol(0);
        auto load = [&](const QStringList& keys) {
            lv.clearRows();
            // Column 0, the key, holds "0" on every row, so the key of the chosen row names all
            // three rows.
            for (const QString& k : keys) lv.addRow({QStringLiteral("0"), k});
        };
        load({"A", "B", "C"});
        lv.selectRow(2);
        load({"A", "B", "C"});
        setRepeatedKeyHandler({});
        // No row is selected, and the key "0" is reported once.
        QCOMPARE(lv.selectedRow(), -1);
        QCOMPARE(reported, QStringList{"0"});
    }

    // Customs-duty payments: the applied payment moves down the list, and
    // stays the chosen one.
    void customsListKeepsThePaymentAfterApplying()
    {
        test::TestCompany co;
        test::customsFixture(co);
        co.addUser(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("x"), {QStringLiteral("AM12")});
        test::Screens screens;
        auto list = screens.open<frmMov_PagoImpuestosCon>(QStringLiteral("frmMov_PagoImpuestosCon"));
        QVERIFY(list);
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"1", "2"}));
        list->vsData->setRow(1);
        // The answer is queued before the action so that the question it raises is answered Yes.
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        // Applying reorders the list to 2,1, and payment 1 is still current at row 2.
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"2", "1"}));
        QCOMPARE(list->vsData->row(), 2);
        // Report previews left open by applying are closed so that they do not outlive the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w)) p->close();
    }

    // The advances list: the advance chosen before its documents window is
    // the one "Liquidar" posts after it closes.
    void advancesListKeepsTheAdvanceAfterItsDocuments()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QVERIFY(list);
        // A row past 1 matters: a fresh fill would land on row 1, so only a kept record stays on
        // this row.
        const int row = test::rowOf(list->vsData, QStringLiteral("6"));
        QVERIFY(row > 1);
        list->vsData->setFocus();
        list->vsData->setRow(row);
        QTest::keyClick(list->vsData, Qt::Key_Return);
        QPointer<frmMov_LiquidacionesDoc> docs = test::shownWindow<frmMov_LiquidacionesDoc>();
        QVERIFY(docs);
        docs->close();
        // Waits until the documents window is deleted, which nulls the QPointer.
        QTRY_VERIFY(!docs);
        // Lets work queued by the close run before the row is read.
        QCoreApplication::processEvents();
        QCOMPARE(list->vsData->textMatrix(list->vsData->row(), 1), QStringLiteral("6"));

        list->tool(QStringLiteral("L"))->trigger();
        QPointer<frmMov_LiquidacionesFecha> posting = test::shownWindow<frmMov_LiquidacionesFecha>();
        QVERIFY(posting);
        // The posting window's tag carries the advance chosen before the documents window, 6.
        QCOMPARE(posting->tag(), QStringLiteral("6"));
        posting->close();
    }
};

KELO_TEST_MAIN(TestKeptSelection)
#include "test_keptselection.moc"
