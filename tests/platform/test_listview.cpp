/*
 * Checks the ListView and StatusBar widgets. For ListView it covers columns given in twips and
 * shown at 15 twips a pixel, where a width of 0 hides the column. It also covers row texts, tags,
 * removal and selection, check boxes whose signal fires only for changes made through the item,
 * mouse and key signals, and fitting columns to their widest text. For StatusBar it covers panels
 * numbered from 1 and found by name in any case, text set only on text panels, a fixed height of
 * one font line, and Caps Lock, Insert and Num Lock states taken from the keys typed.
 */
#include "support/TestMain.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StatusBar.h"
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QListWidget>
#include <QtTest>

using namespace kelo;

class TestListView : public QObject {
    Q_OBJECT
private slots:
    void columnsInTwips()
    {
        ListView lv;
        QCOMPARE(lv.columnCount(), 0);
        // addColumn returns the new index, counting from 0; a width of 0 hides the column.
        QCOMPARE(lv.addColumn(QStringLiteral("IdMenu"), 0, QStringLiteral("IdMenu")), 0);
        QCOMPARE(lv.addColumn(QStringLiteral("Nombre"), 2500), 1);
        QCOMPARE(lv.columnCount(), 2);
        QVERIFY(lv.isColumnHidden(0));
        QCOMPARE(lv.columnWidthTwips(0), 0);
        QCOMPARE(lv.columnWidth(1), 167);   // 2500 / 15, rounded
        // Column names are matched whatever their case; an unknown name gives -1.
        QCOMPARE(lv.columnIndex(QStringLiteral("idmenu")), 0);
        QCOMPARE(lv.columnIndex(QStringLiteral("NOMBRE")), 1);
        QCOMPARE(lv.columnIndex(QStringLiteral("Otra")), -1);
        // 1500 twips / 15 = 100 pixels, and a width above 0 shows the hidden column again.
        lv.setColumnWidthTwips(0, 1500);
        QVERIFY(!lv.isColumnHidden(0));
        QCOMPARE(lv.columnWidth(0), 100);
        lv.setColumnWidthTwips(7, 100);   // no such column: ignored
    }

    void rowsSelectionRemoval()
    {
        ListView lv;
        lv.addColumn(QStringLiteral("A"), 1500);
        lv.addColumn(QStringLiteral("B"), 1500);
        QSignalSpy changed(&lv, &ListView::selectedRowChanged);
        // addRow returns the new row's index. A row given fewer texts than there are columns reads
        // empty in the rest, as does a row out of range.
        QCOMPARE(lv.addRow({"1", "uno"}), 0);
        QCOMPARE(lv.addRow({"2", "dos"}), 1);
        QCOMPARE(lv.addRow({"3"}), 2);
        QCOMPARE(lv.rowCount(), 3);
        QCOMPARE(lv.text(1, 1), QStringLiteral("dos"));
        QCOMPARE(lv.text(2, 1), QString());
        QCOMPARE(lv.text(9, 0), QString());
        // A new list has no row selected until one is chosen.
        QCOMPARE(lv.selectedRow(), -1);
        lv.selectRow(1);
        QCOMPARE(lv.selectedRow(), 1);
        // At least one emission is required, so repeated signals for one change still pass.
        QVERIFY(changed.count() >= 1);
        lv.setText(1, 1, QStringLiteral("DOS"));
        lv.setRowTag(1, QStringLiteral("t"));
        QCOMPARE(lv.rowTexts(1), QStringList({"2", "DOS"}));
        QCOMPARE(lv.rowTag(1), QStringLiteral("t"));
        lv.removeRow(0);
        QCOMPARE(lv.rowCount(), 2);
        // Removing row 0 moves every row up: the edited row 1 is now row 0 and keeps its new text.
        QCOMPARE(lv.text(0, 1), QStringLiteral("DOS"));
        lv.removeRow(5);   // out of range: nothing
        QCOMPARE(lv.rowCount(), 2);
        lv.selectRow(-1);
        QCOMPARE(lv.selectedRow(), -1);
        lv.clearRows();
        QCOMPARE(lv.rowCount(), 0);
        // clearRows drops rows only; the columns and their headers stay.
        QCOMPARE(lv.columnCount(), 2);
        QCOMPARE(lv.columnHeader(1), QStringLiteral("B"));
    }

    void checkBoxes()
    {
        ListView lv;
        lv.addColumn(QStringLiteral("A"), 1500);
        lv.addRow({"x"});
        QVERIFY(!lv.isChecked(0));
        lv.setChecked(0, true);   // no check boxes: ignored
        QVERIFY(!lv.isChecked(0));
        // Check boxes turned on after row 0 was added leave it unchecked.
        lv.setCheckBoxes(true);
        lv.addRow({"y"});
        QSignalSpy spy(&lv, &ListView::checkChanged);
        lv.setChecked(1, true);
        QVERIFY(lv.isChecked(1));
        QVERIFY(!lv.isChecked(0));
        QCOMPARE(spy.count(), 0);   // set by the program, not by the user
        lv.topLevelItem(0)->setCheckState(0, Qt::Checked);   // as a click on the box does
        QCOMPARE(spy.count(), 1);
        // The signal carries the row and its new checked state.
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
        QCOMPARE(spy.at(0).at(1).toBool(), true);
    }

    void mouseAndKeys()
    {
        ListView lv;
        lv.addColumn(QStringLiteral("Id"), 0);
        lv.addColumn(QStringLiteral("Nombre"), 3000);
        for (int i = 0; i < 3; ++i) lv.addRow({QString::number(i), QStringLiteral("fila %1").arg(i)});
        lv.resize(300, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QSignalSpy down(&lv, &ListView::mouseDown);
        QSignalSpy click(&lv, &ListView::mouseClick);
        QSignalSpy dbl(&lv, &ListView::rowDoubleClicked);
        QSignalSpy keys(&lv, &ListView::keyDown);

        // rowRect is in viewport coordinates, so its centre is a point inside row 1 to click.
        const QPoint row1 = lv.rowRect(1).center();
        QVERIFY(lv.rowRect(1).isValid());
        QTest::mouseClick(lv.viewport(), Qt::RightButton, {}, row1);
        QCOMPARE(down.count(), 1);
        // The first argument is the Qt button value; Qt::RightButton is 2. The click also reports
        // row 1 and the point pressed.
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QCOMPARE(down.at(0).at(1).toPoint(), row1);
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.at(0).at(0).toInt(), 2);
        QCOMPARE(click.at(0).at(1).toInt(), 1);
        QCOMPARE(click.at(0).at(2).toPoint(), row1);
        QCOMPARE(lv.selectedRow(), 1);

        // A press on empty space leaves nothing selected.
        QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, QPoint(10, lv.viewport()->height() - 5));
        QCOMPARE(click.last().at(0).toInt(), 1);
        // Qt::LeftButton is 1, and row -1 marks a press below the last row.
        QCOMPARE(click.last().at(1).toInt(), -1);
        QCOMPARE(lv.selectedRow(), -1);

        QTest::mouseDClick(lv.viewport(), Qt::LeftButton, {}, lv.rowRect(2).center());
        QCOMPARE(dbl.count(), 1);
        // A double click reports the row under the pointer, 2.
        QCOMPARE(dbl.at(0).at(0).toInt(), 2);

        QTest::keyClick(&lv, Qt::Key_Up);
        QCOMPARE(keys.count(), 1);
        // keyDown carries the Qt key code.
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Up));
        // A row that does not exist has an empty rectangle.
        QCOMPARE(lv.rowRect(7), QRect());
    }

    // A row chosen by the program in a list whose first column has no width
    // (a key's): Up and Down move from it at once.
    void arrowKeysMoveFromAChosenRow()
    {
        ListView lv;
        lv.addColumn(QStringLiteral("Id"), 0);
        lv.addColumn(QStringLiteral("Nombre"), 3000);
        for (int i = 0; i < 3; ++i) lv.addRow({QString::number(i), QStringLiteral("fila %1").arg(i)});
        lv.resize(300, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        lv.setFocus();
        // The row is chosen by the program rather than clicked, yet Down moves from it to row 1 on
        // the first press.
        lv.selectRow(0);
        QTest::keyClick(&lv, Qt::Key_Down);
        QCOMPARE(lv.selectedRow(), 1);
        QTest::keyClick(&lv, Qt::Key_Down);
        QCOMPARE(lv.selectedRow(), 2);
        QTest::keyClick(&lv, Qt::Key_Up);
        QCOMPARE(lv.selectedRow(), 1);
    }

    void autoSizeFitsTheWidestItem()
    {
        ListView lv;
        lv.addColumn(QStringLiteral("Key"), 0);
        lv.addColumn(QStringLiteral("Corto"), 300);
        lv.addColumn(QStringLiteral("Largo"), 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        // Without rows the widths stay.
        AutoSizeColumns(&lv);
        // 300 twips stay 300 when there is no text to measure.
        QCOMPARE(lv.columnWidthTwips(1), 300);

        lv.addRow({"k", "ab", "un texto bastante mas largo que los otros"});
        lv.addRow({"k2", "abc", "corto"});
        const QFontMetrics fm(lv.font());
        // Only column 2 is fitted; column 1 keeps 300 twips, which is 20 pixels.
        AutoSizeColumns(&lv, 2);
        const int wide = lv.columnWidth(2);
        QVERIFY(wide >= fm.horizontalAdvance(QStringLiteral("un texto bastante mas largo que los otros")));
        QCOMPARE(lv.columnWidth(1), 20);   // only the column asked for

        AutoSizeColumns(&lv);
        // Fitting every column widens column 1 to "abc" only, still narrower than column 2, which
        // keeps its width.
        QVERIFY(lv.columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("abc")));
        QVERIFY(lv.columnWidth(1) < wide);
        QCOMPARE(lv.columnWidth(2), wide);
        // A column kept out of sight stays so.
        QVERIFY(lv.isColumnHidden(0));
        QCOMPARE(lv.columnWidthTwips(0), 0);
        // Widths read back in twips are the pixels times 15.
        QCOMPARE(lv.columnWidthTwips(2), wide * 15);
        AutoSizeColumns(nullptr);   // nothing to do, no failure
    }

    void statusBarPanels()
    {
        StatusBar bar;
        // addPanel returns a position counting from 1; the named text panel is set up with a width
        // of 2000 and true as its last argument.
        QCOMPARE(bar.addPanel(StatusBar::Style::Text, QStringLiteral("USR"), 2000, true), 1);
        QCOMPARE(bar.addPanel(StatusBar::Style::Text, QStringLiteral("CON")), 2);
        QCOMPARE(bar.addPanel(StatusBar::Style::Date), 3);
        QCOMPARE(bar.addPanel(StatusBar::Style::Time), 4);
        QCOMPARE(bar.addPanel(StatusBar::Style::CapsLock), 5);
        QCOMPARE(bar.addPanel(StatusBar::Style::Insert), 6);
        bar.setPanelText(1, QStringLiteral("ANA"));
        bar.setPanelText(QStringLiteral("con"), QStringLiteral("EMPRESA"));
        // Text is not set on a date panel, on index 0, or on an unknown name; panelIndex gives 0
        // for a name it lacks.
        bar.setPanelText(3, QStringLiteral("no"));    // not a text panel
        bar.setPanelText(0, QStringLiteral("no"));
        bar.setPanelText(QStringLiteral("XYZ"), QStringLiteral("no"));
        QCOMPARE(bar.panelText(1), QStringLiteral("ANA"));
        QCOMPARE(bar.panelText(QStringLiteral("CON")), QStringLiteral("EMPRESA"));
        QCOMPARE(bar.panelIndex(QStringLiteral("usr")), 1);
        QCOMPARE(bar.panelIndex(QStringLiteral("XYZ")), 0);
        // The date panel shows today's date in the C locale as dd-MMM-yyyy.
        QCOMPARE(bar.panelText(3), QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")));
        QVERIFY(!bar.panelText(4).isEmpty());
        QCOMPARE(bar.panelText(5), QStringLiteral("CAPS"));
        QCOMPARE(bar.panelText(6), QStringLiteral("INS"));
        // Index 9 has no panel and reads empty.
        QCOMPARE(bar.panelText(9), QString());
        QVERIFY(bar.panelOn(1));
    }

    // However a window places it, the bar keeps one line of its font: in a
    // layout with a widget that takes all the room, in a window made very
    // small, and when code gives it a few pixels.
    void statusBarKeepsItsHeight()
    {
        QWidget w;
        auto* list = new QListWidget(&w);
        list->setMinimumHeight(10);
        auto* bar = new StatusBar(&w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(list, 1);
        lay->addWidget(bar);
        bar->addPanel(StatusBar::Style::Text, QStringLiteral("USR"), 2000, true);
        bar->addPanel(StatusBar::Style::Date);
        bar->setPanelText(1, QStringLiteral("ANA LOPEZ"));
        w.resize(400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int line = bar->fontMetrics().height();
        // The bar is at least one font line tall plus 6 pixels.
        QVERIFY(bar->height() >= line + 6);
        // A fixed vertical policy keeps the layout from giving the bar's height to the list.
        QCOMPARE(bar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        const int natural = bar->height();

        // At 40 pixels the list gives up the room and the bar keeps its natural height.
        w.resize(400, 40);
        QTRY_COMPARE(bar->height(), natural);
        QVERIFY(list->height() < 40);
        // Even a geometry of 3 pixels leaves the bar at its natural height, with its panel tall
        // enough for its text.
        bar->setGeometry(0, 0, 400, 3);
        QCOMPARE(bar->height(), natural);
        QVERIFY(bar->panelLabel(1)->height() >= bar->panelLabel(1)->fontMetrics().height());
        QCOMPARE(bar->panelText(1), QStringLiteral("ANA LOPEZ"));

        // A larger font makes a taller bar.
        QFont big = bar->font();
        // Doubling the point size must make the bar grow past its natural height.
        big.setPointSizeF(big.pointSizeF() * 2);
        bar->setFont(big);
        QTRY_VERIFY(bar->height() >= bar->fontMetrics().height() + 6);
        QVERIFY(bar->height() > natural);
    }

    void keyStatesFollowTheKeyboard()
    {
        QWidget w;
        auto* box = new QLineEdit(&w);
        auto* bar = new StatusBar(&w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(box);
        lay->addWidget(bar);
        const int caps = bar->addPanel(StatusBar::Style::CapsLock);
        const int ins = bar->addPanel(StatusBar::Style::Insert);
        const int num = bar->addPanel(StatusBar::Style::NumLock);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box->setFocus();
        // All three states are cleared first so the checks do not depend on the real keyboard.
        StatusBar::setKeyState(StatusBar::Style::CapsLock, false);
        StatusBar::setKeyState(StatusBar::Style::Insert, false);
        StatusBar::setKeyState(StatusBar::Style::NumLock, false);
        QVERIFY(!bar->panelOn(caps));
        // A panel whose key is off shows a disabled label.
        QVERIFY(!bar->panelLabel(caps)->isEnabled());

        // The Caps Lock key turns the state on; the letters typed next correct it.
        QTest::keyClick(box, Qt::Key_CapsLock);
        QVERIFY(bar->panelOn(caps));
        QVERIFY(bar->panelLabel(caps)->isEnabled());
        // A lower-case letter typed without Shift tells that Caps Lock is off.
        QTest::keyClick(box, 'a');
        QVERIFY(!bar->panelOn(caps));
        // A capital without Shift tells that it is on; with Shift, that it is off.
        QTest::keyClick(box, 'B');
        QVERIFY(bar->panelOn(caps));
        QTest::keyClick(box, 'C', Qt::ShiftModifier);
        QVERIFY(!bar->panelOn(caps));
        // Keypad digits tell that Num Lock is on; keypad arrows that it is off.
        QTest::keyClick(box, Qt::Key_7, Qt::KeypadModifier);
        // A digit from the keypad means Num Lock is on; Home from the keypad means it is off.
        QVERIFY(bar->panelOn(num));
        QTest::keyClick(box, Qt::Key_Home, Qt::KeypadModifier);
        QVERIFY(!bar->panelOn(num));

        // Each press of Insert toggles its state.
        QTest::keyClick(box, Qt::Key_Insert);
        QVERIFY(bar->panelOn(ins));
        QTest::keyClick(box, Qt::Key_Insert);
        QVERIFY(!bar->panelOn(ins));
    }
};

KELO_TEST_MAIN(TestListView)
#include "test_listview.moc"
