/*
 * Checks how typed amounts and dates are read and refused, first through the plain functions
 * parseTypedDate and checkAmountText, then through the AmountInput and DatePicker boxes, then
 * through FlexGrid cells edited with F2. Each box is placed in a Form, a shown window with a
 * second line edit, so that moving the focus to that line edit runs the box's check on leaving.
 * Refusal messages are collected either by ScriptedDialogs or, where a real message box must
 * appear and be answered, by test::MessageBoxAnswerer, and the collected texts are compared with
 * the expected lists. One test sets a Spanish default locale, so cleanup puts the C locale back
 * after every test function.
 */
#include "support/TestMain.h"
#include "support/Screen.h"
#include "platform/format/DateEntry.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace kelo;

namespace {

// Template for the refusal of text that is not a number; %1 is the text the check saw at the
// moment of refusal. In the boxes this is the text up to the first refused key, so typing
// "3l00.5O" is reported as "3l".
const QString kNotNumber =
    QStringLiteral("El valor \"%1\" no es un numero: escriba solo digitos, comas de miles y un punto decimal.");
// Template for the refusal of a date, filled with the whole text typed when the box or cell is
// left.
const QString kBadDate =
    QStringLiteral("La fecha \"%1\" no es valida: escriba dia, mes y año, por ejemplo 05/12/2026 o 05-dic-2026.");

// A window with the box under test and another control to leave to.
struct Form {
    // Parent of both the box under test and the other line edit, so the Qt parent-child rule
    // deletes the box along with the Form.
    QWidget window;
    QLineEdit* other;
    // Takes a box that has no parent yet, re-parents it into the window and shows the window.
    // Tests build the box with a null parent and pass it here.
    explicit Form(QWidget* box)
    {
        auto* l = new QVBoxLayout(&window);
        box->setParent(&window);
        l->addWidget(box);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        l->addWidget(other);
        window.show();
        window.activateWindow();
        // Key and focus events reach the widgets only once the window is active, so the tests wait
        // for it here. On failure QVERIFY returns from this constructor only.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Focuses the box as Tab would, then selects all of its text, so the typed keys replace the old
// text instead of being inserted into it.
void typeOver(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Clicks into a box before the character at pos, as the mouse does.
void clickInto(QLineEdit* box, int pos)
{
    // Puts the caret at pos first, so that the input-method query gives the caret's rectangle for
    // that position. Clicking at that rectangle's x, halfway down the box, lands the mouse cursor
    // where the caret should go.
    box->setCursorPosition(pos);
    const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(caret.center().x(), box->height() / 2));
    // The click must have given the box the focus and must leave the caret at pos, so the box may
    // not move the caret on focus-in from a mouse click.
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->cursorPosition(), pos);
}

// Moves the focus to the Form's other line edit, which makes the box run its check on leaving.
// Processing events afterwards delivers whatever that check left queued.
void leave(Form& f)
{
    f.other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// A grid with an amount column (2) and a date column (3), one row.
void fillGrid(FlexGrid& g)
{
    g.setCols(4);
    g.setRows(1);
    g.setTextMatrix(0, 1, QStringLiteral("Documento"));
    g.setTextMatrix(0, 2, QStringLiteral("a Liquidar"));
    g.setTextMatrix(0, 3, QStringLiteral("Fecha Operacion"));
    g.addItem(QStringLiteral("\tA-1\t0.00\t14-Dec-2026"));
    g.setEditableColumns({2, 3});
    g.setColAmountInput(2, AmountSpec{});
    g.setColDateInput(3);
    g.resize(640, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
}

// The grid's cell editor is taken to be the first visible QLineEdit under the viewport. A nullptr
// result means no edit is open.
QLineEdit* editor(FlexGrid& g)
{
    for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Starts an edit with F2 on the given cell, selects the editor's text so the typed keys replace
// it, and ends the edit with Return. Processing events lets the commit or the refusal finish
// before the caller looks at the cell. If no editor appears, QVERIFY returns early and nothing is
// typed.
void typeCell(FlexGrid& g, int row, int col, const QString& text)
{
    g.setFocus();
    g.setRow(row);
    g.setCol(col);
    QTest::keyClick(&g, Qt::Key_F2);
    QLineEdit* ed = editor(g);
    QVERIFY(ed);
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
}


// A grid with a cell of each kind: an amount (2), a date (3), an amount whose
// screen takes texts that are no number (4), an amount behind the amount keys (5).
void fillEveryKindOfCell(FlexGrid& g)
{
    // Column 4 lets the screen take texts that are not numbers. Column 5 has a plain amount spec,
    // but the keyPressEdit handler passes each key by reference to FilterNumericKey, which may
    // change it before the editor sees it. The rows that use this grid expect "1e-5" typed into
    // column 5 to end up as "15".
    g.setCols(6);
    g.setRows(1);
    const QStringList heads{"", "Documento", "a Liquidar", "Fecha Operacion", "Monto a Pagar (Valor)", "Valor"};
    for (int c = 0; c < heads.size(); ++c) g.setTextMatrix(0, c, heads.at(c));
    g.addItem(QStringLiteral("\tA-1\t0.00\t14-Dec-2026\t0.00\t0.00"));
    g.setEditableColumns({2, 3, 4, 5});
    g.setColAmountInput(2, AmountSpec{});
    g.setColDateInput(3);
    AmountSpec screenTakes;
    screenTakes.screenTakesNonNumbers = true;
    g.setColAmountInput(4, screenTakes);
    g.setColAmountInput(5, AmountSpec{});
    // The handler filters keys only for column 5 and leaves keys for every other column untouched.
    QObject::connect(&g, &FlexGrid::keyPressEdit, &g, [](int, int col, int& key) {
        if (col == 5) FilterNumericKey(key);
    });
    g.resize(800, 300);
    g.show();
    // Activation, not only exposure, is awaited here because these tests send keys through the
    // window and answer real message boxes.
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
}

} // namespace

// QtTest runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without that suffix, and cleanup runs after each test function.
class TestTypedInputs : public QObject {
    Q_OBJECT
private slots:
    // dateBoxTakesTyping sets a Spanish default locale; resetting it here keeps that setting out
    // of the later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // --- the date parser -------------------------------------------------------

    void typedDates_data()
    {
        // Each row pairs a typed text with the date it must give, and an invalid QDate where the
        // text must be refused. Separators may be slashes, dashes or points, and month names may
        // be English or Spanish in any case. Eight bare digits are read as day, month and year,
        // while seven digits, a two-digit year and the year 1700 are all refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        const QDate dec5(2026, 12, 5);
        QTest::newRow("slashes") << "05/12/2026" << dec5;
        QTest::newRow("dashes") << "05-12-2026" << dec5;
        QTest::newRow("points") << "05.12.2026" << dec5;
        QTest::newRow("single digits") << "5/12/2026" << dec5;
        QTest::newRow("single month") << "05-1-2027" << QDate(2027, 1, 5);
        QTest::newRow("digits only") << "05122026" << dec5;
        QTest::newRow("spanish abbreviation") << "05-dic-2026" << dec5;
        QTest::newRow("spanish upper case") << "05-DIC-2026" << dec5;
        QTest::newRow("spanish with slashes") << "10/ago/2026" << QDate(2026, 8, 10);
        QTest::newRow("english abbreviation") << "05-Dec-2026" << dec5;
        QTest::newRow("english lower case") << "03-jun-2024" << QDate(2024, 6, 3);
        QTest::newRow("spanish month name") << "1 enero 2026" << QDate(2026, 1, 1);
        QTest::newRow("spanish set") << "15-set-2026" << QDate(2026, 9, 15);
        QTest::newRow("blanks around") << "  04/01/2027 " << QDate(2027, 1, 4);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("server iso") << "2026-12-05" << dec5;
        QTest::newRow("server stamp") << "2026-12-05 10:20:30.000" << dec5;
        QTest::newRow("list stamp") << "05-Dec-2026 10:20:30" << dec5;
        QTest::newRow("not a day") << "31/02/2026" << QDate();
        QTest::newRow("month 13") << "05/13/2026" << QDate();
        QTest::newRow("two-digit year") << "05/12/26" << QDate();
        QTest::newRow("seven digits") << "0512202" << QDate();
        QTest::newRow("day only") << "05" << QDate();
        QTest::newRow("unknown month") << "05-xyz-2026" << QDate();
        QTest::newRow("letters in year") << "05/12/2O26" << QDate();
        QTest::newRow("before the server's dates") << "01/01/1700" << QDate();
        QTest::newRow("mask remains") << "05--D-ec-2" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("words") << "mañana" << QDate();
    }

    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // parseTypedDate is called with the text exactly as typed, blanks included, as the "blanks
        // around" row needs.
        QCOMPARE(parseTypedDate(typed), date);
    }

    // --- the amount check --------------------------------------------------------

    void amountTexts_data()
    {
        // "complete" false means text still being typed and true means the final text. The same
        // "1,2" is therefore taken while typing as 12, an unfinished group, but refused at the
        // end, and "." alone is taken as 0 while typing but refused at the end. With 2 decimals
        // the largest value taken is 9,999,999,999,999.99, thirteen whole digits, so fourteen
        // nines are refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "12345678.95" << 2 << true << true << 12345678.95 << "";
        QTest::newRow("grouped") << "12,345,678.95" << 2 << true << true << 12345678.95 << "";
        QTest::newRow("largest") << "9,999,999,999,999.99" << 2 << true << true << 9999999999999.99 << "";
        QTest::newRow("twelve digits") << "999,999,999,999.99" << 2 << true << true << 999999999999.99 << "";
        QTest::newRow("empty") << "" << 2 << true << true << 0.0 << "";
        QTest::newRow("point first") << ".5" << 2 << true << true << 0.5 << "";
        QTest::newRow("leading zeros") << "0000000000000000012" << 2 << true << true << 12.0 << "";
        QTest::newRow("rate") << "7.75123" << 5 << true << true << 7.75123 << "";
        QTest::newRow("letter l") << "3l00.5O" << 2 << false << false << 0.0 << kNotNumber.arg("3l00.5O");
        QTest::newRow("letter O") << "2OOO" << 2 << false << false << 0.0 << kNotNumber.arg("2OOO");
        QTest::newRow("two points") << "1.2.3" << 2 << false << false << 0.0 << kNotNumber.arg("1.2.3");
        QTest::newRow("comma after point") << "1.2,3" << 2 << false << false << 0.0 << kNotNumber.arg("1.2,3");
        QTest::newRow("minus") << "-500" << 2 << false << false << 0.0
                               << "El valor \"-500\" no puede ser negativo.";
        QTest::newRow("minus alone") << "-" << 2 << false << false << 0.0 << "El valor \"-\" no puede ser negativo.";
        QTest::newRow("three decimals") << "12.345" << 2 << false << false << 0.0
                                        << "El valor \"12.345\" tiene mas de 2 decimales.";
        QTest::newRow("too large") << "99999999999999" << 2 << false << false << 0.0
                                   << "El valor \"99999999999999\" es mayor que el maximo que admite "
                                      "(9,999,999,999,999.99).";
        QTest::newRow("unfinished group while typing") << "1,2" << 2 << false << true << 12.0 << "";
        QTest::newRow("unfinished group at the end") << "1,2" << 2 << true << false << 0.0 << kNotNumber.arg("1,2");
        QTest::newRow("decimal comma") << "12,50" << 2 << true << false << 0.0 << kNotNumber.arg("12,50");
        QTest::newRow("point alone at the end") << "." << 2 << true << false << 0.0 << kNotNumber.arg(".");
        QTest::newRow("point alone while typing") << "." << 2 << false << true << 0.0 << "";
    }

    void amountTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, complete);
        QFETCH(bool, ok);
        QFETCH(double, value);
        QFETCH(QString, message);
        // The spec is built from the row's decimals, 2 for amounts and 5 for the "rate" row, with
        // every other setting left at its default.
        const AmountCheck c = checkAmountText(text, AmountSpec{decimals}, complete);
        QCOMPARE(c.ok, ok);
        QCOMPARE(c.message, message);
        // Only taken texts are checked for their value; a refused check's value is not asserted.
        if (ok) QCOMPARE(c.value, value);
    }

    // With screenTakesNonNumbers set, text that does not read as a number is passed on with ok
    // true and number false. Text that does read as a number is still held to the sign, decimals
    // and maximum rules, and a lone "-" counts as a number here, so it is refused as negative.
    void nonNumbersLeftToTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << true << false << "";
        QTest::newRow("half an exponent") << "1e" << true << false << "";
        QTest::newRow("two points") << "1.2.3" << true << false << "";
        QTest::newRow("a number") << "1,250.5" << true << true << "";
        QTest::newRow("sign") << "-" << false << true << "El valor \"-\" no puede ser negativo.";
        QTest::newRow("third decimal") << "0.005" << false << true << "El valor \"0.005\" tiene mas de 2 decimales.";
        QTest::newRow("too large") << "99999999999999" << false << true
                                   << "El valor \"99999999999999\" es mayor que el maximo que admite "
                                      "(9,999,999,999,999.99).";
    }

    void nonNumbersLeftToTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, number);
        QFETCH(QString, message);
        AmountSpec spec;
        spec.screenTakesNonNumbers = true;
        // Each row is checked both while typing and at the end, and the result must be the same in
        // both cases.
        for (bool complete : {false, true}) {
            const AmountCheck c = checkAmountText(text, spec, complete);
            QCOMPARE(c.ok, ok);
            QCOMPARE(c.number, number);
            QCOMPARE(c.message, message);
        }
    }


    // With negative allowed, a leading minus is taken, giving -1500.25. A minus inside the digits,
    // as in "1-5", is still refused, even while typing.
    void negativeWhereAllowed()
    {
        AmountSpec spec;
        spec.negative = true;
        const AmountCheck c = checkAmountText(QStringLiteral("-1,500.25"), spec, true);
        QVERIFY(c.ok);
        QCOMPARE(c.value, -1500.25);
        QVERIFY(!checkAmountText(QStringLiteral("1-5"), spec, false).ok);
    }

    // A rate takes the decimals typed beyond its column's, but not more
    // whole digits than the column holds.
    void moreDecimalsWhereTaken()
    {
        // Five decimals with moreDecimals lets "7.751234567" through with all nine decimals. The
        // maximum becomes 9,999,999,999.99999, ten whole digits, so the eleven whole digits of
        // "12345678901.5" are refused.
        AmountSpec spec;
        spec.decimals = 5;
        spec.moreDecimals = true;
        const AmountCheck c = checkAmountText(QStringLiteral("7.751234567"), spec, true);
        QVERIFY(c.ok);
        QCOMPARE(c.value, 7.751234567);
        const AmountCheck big = checkAmountText(QStringLiteral("12345678901.5"), spec, true);
        QVERIFY(!big.ok);
        QCOMPARE(big.message, QStringLiteral("El valor \"12345678901.5\" es mayor que el maximo que admite "
                                             "(9,999,999,999.99999)."));
    }

    // --- the amount box ------------------------------------------------------------

    // Typed over "0.00" and left: what the box shows, and the message.
    void amountBox_data()
    {
        // Each row is typed over "0.00" and the box is then left. A refused box goes back to
        // "0.00", and its message quotes the text at the first refused key: "2O" for "2OOO" and
        // "-" for "-500". "1,2" is taken while typing and refused only on leaving, so its message
        // quotes all of it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("eight digits and cents") << "12345678.95" << "12345678.95" << QStringList{};
        QTest::newRow("twelve digits") << "999999999999.99" << "999999999999.99" << QStringList{};
        QTest::newRow("grouped as typed") << "999,999,999,999.99" << "999,999,999,999.99" << QStringList{};
        QTest::newRow("letters") << "3l" << "0.00" << QStringList{kNotNumber.arg("3l")};
        QTest::newRow("letters then digits") << "3l00.5O" << "0.00" << QStringList{kNotNumber.arg("3l")};
        QTest::newRow("letter O") << "2OOO" << "0.00" << QStringList{kNotNumber.arg("2O")};
        QTest::newRow("minus") << "-500" << "0.00" << QStringList{"El valor \"-\" no puede ser negativo."};
        QTest::newRow("bad grouping on leaving") << "1,2" << "0.00" << QStringList{kNotNumber.arg("1,2")};
        QTest::newRow("third decimal") << "5.255" << "0.00"
                                       << QStringList{"El valor \"5.255\" tiene mas de 2 decimales."};
    }

    void amountBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        ScriptedDialogs dialogs;
        auto* box = new AmountInput(QStringLiteral("Valor"), nullptr);
        Form f(box);
        box->setText(QStringLiteral("0.00"));
        typeOver(box, typed);
        leave(f);
        QCOMPARE(box->text(), shown);
        QCOMPARE(dialogs.messages(), messages);
        // The title is checked only for rows where a message was shown.
        if (!messages.isEmpty()) QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // What is read is what is shown.
        QCOMPARE(box->amount(), QLocale::c().toDouble(shown.remove(QLatin1Char(','))));
    }

    // A paste (from the menu, not a key) that is no amount is refused once the
    // paste has returned; the box keeps its value.
    void pasteRefusedAfterItReturned()
    {
        // paste() is called directly rather than through a key. Right after it returns, no message
        // has been shown and the text is still "10.00"; QTRY_COMPARE then spins the event loop
        // until the refusal arrives.
        ScriptedDialogs dialogs;
        auto* box = new AmountInput(QStringLiteral("Valor"), nullptr);
        Form f(box);
        box->setText(QStringLiteral("10.00"));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("12a"));
        box->paste();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(box->text(), QStringLiteral("10.00"));
        QTRY_COMPARE(dialogs.messages(), QStringList{kNotNumber.arg("12a")});
        QCOMPARE(box->text(), QStringLiteral("10.00"));
    }

    // A 20-character grouped amount is neither cut short by the box nor refused by it, and it is
    // read back as 9999999999999.99. The box here has no parent and is never shown.
    void amountBoxHasNoLengthLimit()
    {
        AmountInput box;
        box.setText(QStringLiteral("9,999,999,999,999.99"));
        QCOMPARE(box.text(), QStringLiteral("9,999,999,999,999.99"));
        QCOMPARE(box.amount(), 9999999999999.99);
    }

    // Return on "1,2" gives the refusal, puts the box back to "10.00" and emits no returnPressed.
    // The "99" typed next leaves the text unchanged while the message has the keys. After the box
    // is left and typed over with "1,234", a single Return is accepted and read as 1234.
    void amountBoxChecksOnEnter()
    {
        ScriptedDialogs dialogs;
        auto* box = new AmountInput(QStringLiteral("Valor"), nullptr);
        Form f(box);
        box->setText(QStringLiteral("10.00"));
        typeOver(box, QStringLiteral("1,2"));
        QSignalSpy entered(box, &QLineEdit::returnPressed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialogs.messages(), QStringList{kNotNumber.arg("1,2")});
        QCOMPARE(box->text(), QStringLiteral("10.00"));
        QCOMPARE(entered.count(), 0);
        // Typing on goes to the message; the box takes keys again once it has the focus back.
        QTest::keyClicks(box, QStringLiteral("99"));
        QCOMPARE(box->text(), QStringLiteral("10.00"));
        leave(f);
        typeOver(box, QStringLiteral("1,234"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(box->amount(), 1234.0);
    }

    // --- the date box ----------------------------------------------------------------

    void dateBoxTakesTyping_data()
    {
        // A refused or half-typed date leaves the box on its starting date of 14 December 2026.
        // Emptying the box gets a message of its own with no quoted text. Accepted dates are shown
        // as "dd-MMM-yyyy" with English month names, even though the default locale is Spanish.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("slashes") << "05/12/2026" << QDate(2026, 12, 5) << "05-Dec-2026" << QStringList{};
        QTest::newRow("dashes") << "10-12-2026" << QDate(2026, 12, 10) << "10-Dec-2026" << QStringList{};
        QTest::newRow("digits") << "05122026" << QDate(2026, 12, 5) << "05-Dec-2026" << QStringList{};
        QTest::newRow("spanish") << "10-dic-2026" << QDate(2026, 12, 10) << "10-Dec-2026" << QStringList{};
        QTest::newRow("english") << "03-Jun-2024" << QDate(2024, 6, 3) << "03-Jun-2024" << QStringList{};
        QTest::newRow("not a day") << "31/02/2026" << QDate(2026, 12, 14) << "14-Dec-2026"
                                   << QStringList{kBadDate.arg("31/02/2026")};
        QTest::newRow("half typed") << "05-Dec" << QDate(2026, 12, 14) << "14-Dec-2026"
                                    << QStringList{kBadDate.arg("05-Dec")};
        QTest::newRow("emptied") << "" << QDate(2026, 12, 14) << "14-Dec-2026"
                                 << QStringList{"Escriba una fecha: dia, mes y año, por ejemplo 05/12/2026 o "
                                                "05-dic-2026."};
    }

    void dateBoxTakesTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        // The Spanish locale makes the Spanish "dic" part of this test's conditions; cleanup
        // restores the C locale afterwards.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Guatemala));
        ScriptedDialogs dialogs;
        auto* box = new DatePicker(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        box->setDate(QDate(2026, 12, 14));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        // keyClicks with an empty string would send no key at all, so the emptied row clears the
        // selected text with Backspace.
        if (typed.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        else QTest::keyClicks(box, typed);
        leave(f);
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), shown);
        QCOMPARE(dialogs.messages(), messages);
    }

    // A click on a part of the date and typing changes that part only.
    void dateBoxFieldUnderTheCaret_data()
    {
        // clickAt is a caret position in the shown text. In "dd-MMM-yyyy" positions 0 and 1 fall
        // in the day, 4 and 5 in the month and 9 in the year, and in "dd-MM-yyyy" position 3 falls
        // in the month. Typing "06" or "ene" into the month section of a named-month box both set
        // the month, and a single "3" is enough for a numeric month.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("clickAt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day") << "dd-MMM-yyyy" << 1 << "05" << QDate(2026, 12, 5);
        QTest::newRow("day at its start") << "dd-MMM-yyyy" << 0 << "05" << QDate(2026, 12, 5);
        QTest::newRow("month in spanish") << "dd-MMM-yyyy" << 4 << "ene" << QDate(2026, 1, 14);
        QTest::newRow("month as digits") << "dd-MMM-yyyy" << 5 << "06" << QDate(2026, 6, 14);
        QTest::newRow("year") << "dd-MMM-yyyy" << 9 << "2027" << QDate(2027, 12, 14);
        QTest::newRow("day of a numeric box") << "dd-MM-yyyy" << 1 << "05" << QDate(2026, 12, 5);
        QTest::newRow("month of a numeric box") << "dd-MM-yyyy" << 3 << "3" << QDate(2026, 3, 14);
    }

    void dateBoxFieldUnderTheCaret()
    {
        QFETCH(QString, format);
        QFETCH(int, clickAt);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        ScriptedDialogs dialogs;
        auto* box = new DatePicker(QStringLiteral("Fecha"), nullptr);
        box->setDisplayFormat(format);
        Form f(box);
        box->setDate(QDate(2026, 12, 14));
        box->setFocus(Qt::MouseFocusReason);
        box->setCursorPosition(clickAt);
        QTest::keyClicks(box, typed);
        // The date is checked while the box still has the focus and again after leaving, so the
        // typed part must change the date at once and leaving must not undo it.
        QCOMPARE(box->date(), date);
        leave(f);
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), box->dateText());
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A whole date typed after a click into the box is taken, wherever the
    // click put the caret.
    void dateBoxTakesAWholeDateAfterAClick_data()
    {
        // typedBox true uses the DatePicker::typedBox factory and false a full picker. The caret
        // position differs from row to row, but a whole date typed after the click must replace
        // the starting date of 5 November 2026 either way.
        QTest::addColumn<bool>("typedBox");
        QTest::addColumn<int>("clickAt");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("typed box, on the year") << true << 10 << "10/12/2026" << QDate(2026, 12, 10);
        QTest::newRow("typed box, on the day") << true << 1 << "10-12-2026" << QDate(2026, 12, 10);
        QTest::newRow("typed box, on the month") << true << 4 << "10122026" << QDate(2026, 12, 10);
        QTest::newRow("typed box, one-digit day") << true << 0 << "5/1/2027" << QDate(2027, 1, 5);
        QTest::newRow("picker, on the month") << false << 4 << "10-dic-2026" << QDate(2026, 12, 10);
        QTest::newRow("picker, on the year") << false << 9 << "10.12.2026" << QDate(2026, 12, 10);
    }

    void dateBoxTakesAWholeDateAfterAClick()
    {
        QFETCH(bool, typedBox);
        QFETCH(int, clickAt);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        ScriptedDialogs dialogs;
        DatePicker* box = typedBox ? DatePicker::typedBox(QStringLiteral("Fecha"), nullptr)
                                   : new DatePicker(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        box->setDate(QDate(2026, 11, 5));
        // The focus is moved away first so that the click is what brings the focus into the box,
        // as a user's click would.
        f.other->setFocus(Qt::TabFocusReason);
        clickInto(box, clickAt);
        QTest::keyClicks(box, keys);
        // Tab must move the focus on to the other line edit; a refusal would have kept the focus
        // in the box.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.other);
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), box->dateText());
        QVERIFY(dialogs.shown.isEmpty());
    }

    // After a refused date, answered in a real message box, a whole date
    // typed again is taken, with or without another click into the box.
    void dateBoxTakesAWholeDateAfterARefusal_data()
    {
        // The rows differ only in whether, and where, the box is clicked before the second date is
        // typed.
        QTest::addColumn<int>("clickAgainAt");   // -1: no click
        QTest::newRow("typed at once") << -1;
        QTest::newRow("after a click on the day") << 1;
        QTest::newRow("after a click on the year") << 10;
    }

    void dateBoxTakesAWholeDateAfterARefusal()
    {
        QFETCH(int, clickAgainAt);
        // A real message box is shown here, and the answerer records its texts and closes it.
        test::MessageBoxAnswerer answerer;
        DatePicker* box = DatePicker::typedBox(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        box->setDate(QDate(2026, 11, 5));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        test::typeToWindow(&f.window, QStringLiteral("31/02/2026"));
        // A key sent to the QWindow is routed by Qt to the focused widget, the same way a key from
        // the desktop is.
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Tab);
        // Waits until no modal widget remains, that is until the refusal's message box has been
        // answered and closed.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answerer.texts, QStringList{kBadDate.arg("31/02/2026")});
        // The desktop gives the window back its activation when the message closes.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QCOMPARE(QApplication::focusWidget(), box);
        // After the refusal the box shows its previous date again, in the typed box's numeric
        // month format.
        QCOMPARE(box->text(), QStringLiteral("05-11-2026"));
        if (clickAgainAt >= 0) clickInto(box, clickAgainAt);
        test::typeToWindow(&f.window, QStringLiteral("10/12/2026"));
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), f.other);
        QCOMPARE(box->date(), QDate(2026, 12, 10));
        QCOMPARE(box->text(), QStringLiteral("10-12-2026"));
        // Only the first date was refused; the second one was taken without a message.
        QCOMPARE(answerer.texts.size(), 1);
    }

    // A click on a button the box is left unchecked for takes nothing and
    // refuses nothing; the box shows its date again.
    void dateBoxLeftUncheckedForAButton_data()
    {
        // Both a date that does not exist and a valid one are typed; neither may be taken when the
        // focus leaves for the button.
        QTest::addColumn<QString>("keys");
        QTest::newRow("no date") << "31/02/2026";
        QTest::newRow("a date") << "10/12/2026";
    }

    void dateBoxLeftUncheckedForAButton()
    {
        QFETCH(QString, keys);
        ScriptedDialogs dialogs;
        DatePicker* box = DatePicker::typedBox(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        auto* salir = new QPushButton(QStringLiteral("Salir"), &f.window);
        f.window.layout()->addWidget(salir);
        salir->show();
        // Leaving for salir skips the check, so the button's click goes through once, with the
        // focus on the button. No message is shown, and the box goes back to 05-11-2026 whatever
        // was typed.
        box->leaveUncheckedFor(salir);
        int clicks = 0;
        connect(salir, &QPushButton::clicked, this, [&] { ++clicks; });
        box->setDate(QDate(2026, 11, 5));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, keys);
        QTest::mouseClick(salir, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(QApplication::focusWidget(), salir);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(box->text(), QStringLiteral("05-11-2026"));
        QCOMPARE(box->date(), QDate(2026, 11, 5));
        // The next leave for another control checks again.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("31/02/2026"));
        leave(f);
        QCOMPARE(dialogs.messages(), QStringList{kBadDate.arg("31/02/2026")});
        QCOMPARE(box->text(), QStringLiteral("05-11-2026"));
    }

    // Up on the month section steps April to May, and Down on the year steps 2024 to 2023. Each
    // step emits dateChanged, two in all, and the last one carries 22 May 2023.
    void dateBoxStepsAndSignals()
    {
        auto* box = new DatePicker(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        box->setDate(QDate(2024, 4, 22));
        QSignalSpy changed(box, &DatePicker::dateChanged);
        box->setFocus();
        box->setSelectedSection(DatePicker::MonthSection);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->date(), QDate(2024, 5, 22));
        box->setSelectedSection(DatePicker::YearSection);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->date(), QDate(2023, 5, 22));
        QCOMPARE(box->text(), QStringLiteral("22-May-2023"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().toDate(), QDate(2023, 5, 22));
    }

    // The typed box starts empty with an invalid date. "04/0" is refused and the box keeps
    // 04-01-2027. Deleting all of the text and leaving is taken without a message, empties the box
    // and makes its date invalid again, so the message count stays at one.
    void typedBoxMayBeEmpty()
    {
        ScriptedDialogs dialogs;
        DatePicker* box = DatePicker::typedBox(QStringLiteral("Vence"), nullptr);
        Form f(box);
        QVERIFY(box->text().isEmpty());
        QVERIFY(!box->date().isValid());
        typeOver(box, QStringLiteral("04/01/2027"));
        leave(f);
        QCOMPARE(box->text(), QStringLiteral("04-01-2027"));
        QCOMPARE(box->date(), QDate(2027, 1, 4));
        typeOver(box, QStringLiteral("04/0"));
        leave(f);
        QCOMPARE(box->text(), QStringLiteral("04-01-2027"));
        QCOMPARE(dialogs.messages(), QStringList{kBadDate.arg("04/0")});
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        leave(f);
        QVERIFY(box->text().isEmpty());
        QVERIFY(!box->date().isValid());
        QCOMPARE(dialogs.messages().size(), 1);
    }

    // The typed box has the keys of a masked box: no calendar, no stepping.
    void typedBoxHasNoCalendarNorStepping()
    {
        // With the caret in the typed box's month, Up and Down, F4 and Alt+Down open no popup and
        // change nothing, so the date stays 22 April 2024. The full picker in the second Form has
        // a calendar: Up on the day steps 22 to 23 and F4 opens a popup. The test closes that
        // popup before it ends.
        ScriptedDialogs dialogs;
        DatePicker* box = DatePicker::typedBox(QStringLiteral("Fecha"), nullptr);
        Form f(box);
        QVERIFY(!box->hasCalendar());
        QVERIFY(!box->findChild<QAction*>(QStringLiteral("calendar")));
        typeOver(box, QStringLiteral("22/04/2024"));
        leave(f);
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(4);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_F4);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!box->window()->findChild<QWidget*>(QStringLiteral("calendarPopup")));
        QCOMPARE(box->text(), QStringLiteral("22-04-2024"));
        QCOMPARE(box->date(), QDate(2024, 4, 22));
        // A date picker keeps them.
        auto* picker = new DatePicker(QStringLiteral("FechaPol"), nullptr);
        Form g(picker);
        QVERIFY(picker->hasCalendar());
        picker->setDate(QDate(2024, 4, 22));
        picker->setFocus();
        picker->setSelectedSection(DatePicker::DaySection);
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->date(), QDate(2024, 4, 23));
        QTest::keyClick(picker, Qt::Key_F4);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
        QVERIFY(dialogs.shown.isEmpty());
    }

    // --- grid cells --------------------------------------------------------------------

    void amountCells_data()
    {
        // afterEdits is 1 when the cell takes the value and 0 when it is refused. A taken amount
        // is stored as typed, grouping commas included; a refused one leaves "0.00". The quoted
        // text in each message is again the text at the first refused key.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("afterEdits");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("amount") << "1500.25" << "1500.25" << 1 << QStringList{};
        QTest::newRow("large") << "999,999,999,999.99" << "999,999,999,999.99" << 1 << QStringList{};
        QTest::newRow("letters") << "2OOO" << "0.00" << 0 << QStringList{kNotNumber.arg("2O")};
        QTest::newRow("minus") << "-50" << "0.00" << 0 << QStringList{"El valor \"-\" no puede ser negativo."};
        QTest::newRow("bad grouping") << "2,00" << "0.00" << 0 << QStringList{kNotNumber.arg("2,00")};
        QTest::newRow("too large") << "12345678901234" << "0.00" << 0
                                   << QStringList{"El valor \"12345678901234\" es mayor que el maximo que admite "
                                                  "(9,999,999,999,999.99)."};
    }

    void amountCells()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(int, afterEdits);
        QFETCH(QStringList, messages);
        ScriptedDialogs dialogs;
        FlexGrid g;
        fillGrid(g);
        int after = 0;
        connect(&g, &FlexGrid::afterEdit, this, [&](int, int) { ++after; });
        typeCell(g, 1, 2, typed);
        // The edit must have ended whether the value was taken or refused.
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(1, 2), cell);
        QCOMPARE(after, afterEdits);
        QCOMPARE(dialogs.messages(), messages);
    }

    void dateCells_data()
    {
        // Taken dates are stored as "dd-MMM-yyyy" with English month names. Emptying a date cell
        // is taken and fires afterEdit; refused texts leave 14-Dec-2026 and fire nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("afterEdits");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("slashes") << "10/12/2026" << "10-Dec-2026" << 1 << QStringList{};
        QTest::newRow("dashes") << "10-12-2026" << "10-Dec-2026" << 1 << QStringList{};
        QTest::newRow("spanish") << "10-dic-2026" << "10-Dec-2026" << 1 << QStringList{};
        QTest::newRow("english") << "10-Dec-2026" << "10-Dec-2026" << 1 << QStringList{};
        QTest::newRow("emptied") << "" << "" << 1 << QStringList{};
        QTest::newRow("not a date") << "32/12/2026" << "14-Dec-2026" << 0 << QStringList{kBadDate.arg("32/12/2026")};
        QTest::newRow("words") << "hoy" << "14-Dec-2026" << 0 << QStringList{kBadDate.arg("hoy")};
    }

    void dateCells()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(int, afterEdits);
        QFETCH(QStringList, messages);
        ScriptedDialogs dialogs;
        FlexGrid g;
        fillGrid(g);
        int after = 0;
        connect(&g, &FlexGrid::afterEdit, this, [&](int, int) { ++after; });
        // typeCell with no text would send no keys, so Return would commit the old selected text.
        // To empty the cell, its text is deleted explicitly before Return.
        if (typed.isEmpty()) {
            g.setFocus();
            g.setRow(1);
            g.setCol(3);
            QTest::keyClick(&g, Qt::Key_F2);
            QLineEdit* ed = editor(g);
            QVERIFY(ed);
            ed->selectAll();
            QTest::keyClick(ed, Qt::Key_Delete);
            QTest::keyClick(ed, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            typeCell(g, 1, 3, typed);
        }
        QVERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(1, 3), cell);
        QCOMPARE(after, afterEdits);
        QCOMPARE(dialogs.messages(), messages);
    }


    // A refusal answered in a real message box, while the key that brought it
    // is still being handled by the cell's editor: the program lives on, the
    // cell keeps its value and the grid is ready for the next edit.
    void refusedCellAnsweredInAMessageBox_data()
    {
        // In keys a "\n" is sent as Enter; the rows without one are refused on a key while typing.
        // Column 4 takes "1e" because that column's screen accepts text that is not a number, and
        // column 5 turns "1e-5" into "15" through the key filter; these are the only rows that
        // fire afterEdit.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");   // "\n" is Enter
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("afterEdits");
        QTest::addColumn<QStringList>("messages");
        const QString decimals = QStringLiteral("El valor \"0.005\" tiene mas de 2 decimales.");
        const QString negative = QStringLiteral("El valor \"-\" no puede ser negativo.");
        QTest::newRow("amount, third decimal") << 2 << "0.005" << "0.00" << 0 << QStringList{decimals};
        QTest::newRow("amount, exponent") << 2 << "1e" << "0.00" << 0 << QStringList{kNotNumber.arg("1e")};
        QTest::newRow("amount, sign") << 2 << "-" << "0.00" << 0 << QStringList{negative};
        QTest::newRow("amount, too large") << 2 << "12345678901234" << "0.00" << 0
                                           << QStringList{"El valor \"12345678901234\" es mayor que el maximo que "
                                                          "admite (9,999,999,999,999.99)."};
        QTest::newRow("amount, on Enter") << 2 << "1,2\n" << "0.00" << 0 << QStringList{kNotNumber.arg("1,2")};
        QTest::newRow("date, on Enter") << 3 << "32/12/2026\n" << "14-Dec-2026" << 0
                                        << QStringList{kBadDate.arg("32/12/2026")};
        QTest::newRow("screen's amount, third decimal") << 4 << "0.005" << "0.00" << 0 << QStringList{decimals};
        QTest::newRow("screen's amount, sign") << 4 << "-" << "0.00" << 0 << QStringList{negative};
        QTest::newRow("screen's amount, exponent") << 4 << "1e\n" << "1e" << 1 << QStringList{};
        QTest::newRow("amount keys, third decimal") << 5 << "0.005" << "0.00" << 0 << QStringList{decimals};
        QTest::newRow("amount keys, exponent and sign") << 5 << "1e-5\n" << "15" << 1 << QStringList{};
    }

    void refusedCellAnsweredInAMessageBox()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, cell);
        QFETCH(int, afterEdits);
        QFETCH(QStringList, messages);
        test::MessageBoxAnswerer answerer;
        FlexGrid g;
        fillEveryKindOfCell(g);
        int after = 0;
        connect(&g, &FlexGrid::afterEdit, this, [&](int, int) { ++after; });
        g.setFocus();
        g.setRow(1);
        g.setCol(col);
        // F2 is sent through the QWindow so that it reaches the focused grid the way a real key
        // does.
        QTest::keyClick(g.windowHandle(), Qt::Key_F2);
        // A QPointer becomes null if the editor is deleted, so a deletion during the refusal does
        // not leave it dangling.
        QPointer<QLineEdit> ed = editor(g);
        QVERIFY(ed);
        ed->selectAll();
        test::typeToWindow(&g, keys);
        // Waits for the answered message box to close, then lets the editor's pending work run
        // before the texts are compared.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(answerer.texts, messages);
        // The edit may end only once event processing has caught up, so this is polled.
        QTRY_VERIFY(!g.isEditing());
        QCOMPARE(g.textMatrix(1, col), cell);
        QCOMPARE(after, afterEdits);
        // The grid goes on: the next edit is taken.
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.setFocus();
        g.setRow(1);
        g.setCol(2);
        QTest::keyClick(g.windowHandle(), Qt::Key_F2);
        // The new editor is polled for because it may appear only after events have been
        // processed.
        QTRY_VERIFY(editor(g));
        editor(g)->selectAll();
        test::typeToWindow(&g, QStringLiteral("12.5\n"));
        // "12.5" is typed into the amount column and the cell is polled until the commit shows it,
        // which proves the grid is ready for another edit after the refusal.
        QTRY_COMPARE(g.textMatrix(1, 2), QStringLiteral("12.5"));
    }

    // In a date cell, a click on the day and "05" gives day 05.
    void dateCellFieldUnderTheCaret()
    {
        // The editor opens with "14-Dec-2026". Clearing the selection and putting the caret at
        // position 1, inside the day, makes "05" replace only the day, which gives 05-Dec-2026
        // with no message.
        ScriptedDialogs dialogs;
        FlexGrid g;
        fillGrid(g);
        g.setFocus();
        g.setRow(1);
        g.setCol(3);
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* ed = editor(g);
        QVERIFY(ed);
        ed->deselect();
        ed->setCursorPosition(1);
        QTest::keyClicks(ed, QStringLiteral("05"));
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g.textMatrix(1, 3), QStringLiteral("05-Dec-2026"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // In a date cell, a whole date typed with the caret on the day is taken.
    void dateCellTakesAWholeDate()
    {
        // Starts like the single-day case, with the caret inside the day. A whole date is typed
        // there instead, and it replaces the whole cell, giving 10-Nov-2026 rather than a changed
        // day.
        ScriptedDialogs dialogs;
        FlexGrid g;
        fillGrid(g);
        g.setFocus();
        g.setRow(1);
        g.setCol(3);
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* ed = editor(g);
        QVERIFY(ed);
        ed->deselect();
        ed->setCursorPosition(1);
        QTest::keyClicks(ed, QStringLiteral("10/11/2026"));
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g.textMatrix(1, 3), QStringLiteral("10-Nov-2026"));
        QVERIFY(dialogs.shown.isEmpty());
    }
};

KELO_TEST_MAIN(TestTypedInputs)
#include "test_typed_inputs.moc"
