/*
 * Tests the text helpers used by the shell's edit boxes: key filters that change or swallow a
 * character code by reference, number parsing and formatting, padding, month and day names, date
 * and account conversions, and list lookups. Data-driven cases call each helper directly. The
 * later tests attach the filters to real QLineEdit boxes inside a Host window and drive them with
 * key, paste and input-method events, proving the filters on typed, pasted and composed text
 * alike. Host records the keys a box lets through, which shows whether Enter and Esc were passed
 * or swallowed.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QClipboard>
#include <QDate>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

using namespace kelo;

namespace {

// A window that notes the keys its boxes let pass to it.
class Host : public QWidget {
public:
    // Keys in arrival order; a key lands here only when the focused box ignores it and it
    // propagates to the parent.
    QList<int> reached;

protected:
    void keyPressEvent(QKeyEvent* e) override { reached << e->key(); }
};

using KeyOp = void (*)(int&);

// QTest::keyClicks takes ASCII only; letters such as "ñ" go as their own key.
void typeText(QWidget* w, const QString& text)
{
    // Characters below 128 go through keyClick as a char; any other is sent as a press and release
    // whose key is the upper-case code point and whose text is the character itself, so a filter
    // reading the text sees the character as typed.
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void keyFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        // A filter takes the code by reference and leaves it, changes it, or sets it to 0 to
        // swallow the key; the numeric filter keeps the digits, the point (46) and these control
        // codes.
        const int digitsAndControls[] = {48, 53, 57, 46, 8, 27, 13};
        for (int c : digitsAndControls)
            QTest::addRow("numeric keeps %d", c) << "numeric" << c << c;
        // The numeric filter swallows signs, comma, blank, letters, the enie (241), the codes just
        // outside the digit range (47, 58) and 9.
        const int refusedByNumeric[] = {45, 44, 43, 32, 65, 97, 241, 47, 58, 9};
        for (int c : refusedByNumeric)
            QTest::addRow("numeric swallows %d", c) << "numeric" << c << 0;
        // The digit filter is stricter: it keeps only the digits and 8, while the point and the
        // other control codes that numeric keeps are swallowed here.
        const int keptByDigit[] = {48, 57, 8};
        for (int c : keptByDigit)
            QTest::addRow("digit keeps %d", c) << "digit" << c << c;
        const int refusedByDigit[] = {13, 27, 46, 45, 65};
        for (int c : refusedByDigit)
            QTest::addRow("digit swallows %d", c) << "digit" << c << 0;
        // Upper maps only a to z and the enie to capitals (97 to 65, 241 to 209); accented letters
        // such as 225 and the neighbours of the a to z range (96, 123) stay unchanged.
        QTest::newRow("upper a") << "upper" << 97 << 65;
        QTest::newRow("upper z") << "upper" << 122 << 90;
        QTest::newRow("upper enie") << "upper" << 241 << 209;
        QTest::newRow("upper accented a stays") << "upper" << 225 << 225;
        QTest::newRow("upper A stays") << "upper" << 65 << 65;
        QTest::newRow("upper digit stays") << "upper" << 49 << 49;
        QTest::newRow("upper backquote stays") << "upper" << 96 << 96;
        QTest::newRow("upper brace stays") << "upper" << 123 << 123;
        // Lower mirrors upper: A to Z and the capital enie drop to lower case, while 193 and the
        // neighbours 64 and 91 stay.
        QTest::newRow("lower A") << "lower" << 65 << 97;
        QTest::newRow("lower Z") << "lower" << 90 << 122;
        QTest::newRow("lower ENIE") << "lower" << 209 << 241;
        QTest::newRow("lower accented A stays") << "lower" << 193 << 193;
        QTest::newRow("lower a stays") << "lower" << 97 << 97;
        QTest::newRow("lower at stays") << "lower" << 64 << 64;
        QTest::newRow("lower bracket stays") << "lower" << 91 << 91;
    }
    void keyFilters()
    {
        QFETCH(QString, filter);
        QFETCH(int, code);
        QFETCH(int, expected);
        // The filter name picks the function; any name other than the first three falls to
        // LowerCaseKey.
        KeyOp op = filter == "numeric" ? FilterNumericKey
                   : filter == "digit" ? FilterDigitKey
                   : filter == "upper" ? UpperCaseKey
                                       : LowerCaseKey;
        int k = code;
        op(k);
        QCOMPARE(k, expected);
    }

    void decimalPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        // FilterDecimalPoint looks at the box text: a point is swallowed when the text already
        // holds one, even when the text is only a point, while digits and 8 always pass and an
        // empty text takes its first point.
        QTest::newRow("second point") << "12.5" << 46 << 0;
        QTest::newRow("digit after point") << "12.5" << 55 << 55;
        QTest::newRow("first point") << "125" << 46 << 46;
        QTest::newRow("empty box") << "" << 46 << 46;
        QTest::newRow("only a point") << "." << 46 << 0;
        QTest::newRow("backspace") << "1.2" << 8 << 8;
    }
    void decimalPoint()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(int, expected);
        int k = code;
        FilterDecimalPoint(text, k);
        QCOMPARE(k, expected);
    }

    void valNoCommas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // ValNoCommas drops commas and blanks and reads the longest number at the front: "1.5.3"
        // stops at the second point giving 1.5, "12abc" gives 12, and text with no number gives 0.
        // A comma is never a decimal mark, so "12,50" reads as 1250.
        QTest::newRow("thousands and decimals") << "1,234.50" << 1234.5;
        QTest::newRow("thousands") << "12,000" << 12000.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("millions") << "1,234,567.891" << 1234567.891;
        QTest::newRow("negative") << "-1,000" << -1000.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("blanks anywhere") << " 1 2 3 " << 123.0;
        QTest::newRow("blank after sign") << "- 5" << -5.0;
        QTest::newRow("second point stops") << "1.5.3" << 1.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("sign alone") << "-" << 0.0;
        // Exponents are read, "1.5E-2" giving 0.015; an "e" with no digits after it is ignored,
        // and an exponent too large for a double gives 0 rather than infinity.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("negative exponent") << "1.5E-2" << 0.015;
        QTest::newRow("exponent without digits") << "12e" << 12.0;
        QTest::newRow("overflowing exponent") << "1e999" << 0.0;
        QTest::newRow("comma decimal is not a point") << "12,50" << 1250.0;
        QTest::newRow("only blanks") << "   " << 0.0;
    }
    void valNoCommas()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The QString overload and the text Value overload must agree on every case.
        QCOMPARE(ValNoCommas(text), expected);
        QCOMPARE(ValNoCommas(Value::text(text)), expected);
    }
    void valNoCommasOfOtherKinds()
    {
        // Null and default-built Values read as 0; number Values pass through unchanged, whatever
        // their sign.
        QCOMPARE(ValNoCommas(Value::null()), 0.0);
        QCOMPARE(ValNoCommas(Value()), 0.0);
        QCOMPARE(ValNoCommas(Value::number(12.5)), 12.5);
        QCOMPARE(ValNoCommas(Value::number(-3)), -3.0);
    }

    void padText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("expected");
        // PadText trims the value first, then fills with blanks up to the width: side "D" puts the
        // blanks after the text, and any other side, lowercase "d" and empty included, puts them
        // before. Text at or over the width comes back trimmed but never cut, and a width of zero
        // or less adds nothing.
        QTest::newRow("right fill after trim") << "  AB " << 5 << "D" << "AB   ";
        QTest::newRow("left fill") << "AB" << 5 << "I" << "   AB";
        QTest::newRow("lower d fills left") << "AB" << 5 << "d" << "   AB";
        QTest::newRow("empty side fills left") << "AB" << 4 << "" << "  AB";
        QTest::newRow("exact width D") << "ABCDE" << 5 << "D" << "ABCDE";
        QTest::newRow("exact width I") << " ABCDE " << 5 << "I" << "ABCDE";
        QTest::newRow("longer than width") << "ABCDEFG" << 5 << "I" << "ABCDEFG";
        QTest::newRow("empty value") << "" << 3 << "D" << "   ";
        QTest::newRow("zero width") << "" << 0 << "D" << "";
        QTest::newRow("negative width") << "AB" << -1 << "D" << "AB";
    }
    void padText()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QString, side);
        QFETCH(QString, expected);
        QCOMPARE(PadText(value, width, side), expected);
    }

    void monthAndDayNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<QString>("expected");
        // Spanish month names are padded with blanks to ten characters, the length of Septiembre,
        // while English ones are not; numbers outside 1 to 12 give empty text in either language.
        QTest::newRow("Enero") << "month" << 1 << true << "Enero     ";
        QTest::newRow("Mayo") << "month" << 5 << true << "Mayo      ";
        QTest::newRow("Septiembre") << "month" << 9 << true << "Septiembre";
        QTest::newRow("Diciembre") << "month" << 12 << true << "Diciembre ";
        QTest::newRow("January") << "month" << 1 << false << "January";
        QTest::newRow("September") << "month" << 9 << false << "September";
        QTest::newRow("month 13") << "month" << 13 << true << "";
        QTest::newRow("month 0") << "month" << 0 << false << "";
        // Day 1 is Sunday in both languages; day names are never padded, and numbers outside 1 to
        // 7 give empty text.
        QTest::newRow("Domingo") << "day" << 1 << true << "Domingo";
        QTest::newRow("Miercoles") << "day" << 4 << true << "Miercoles";
        QTest::newRow("Sabado") << "day" << 7 << true << "Sabado";
        QTest::newRow("Sunday") << "day" << 1 << false << "Sunday";
        QTest::newRow("Wednesday") << "day" << 4 << false << "Wednesday";
        QTest::newRow("day 0") << "day" << 0 << true << "";
        QTest::newRow("day 8") << "day" << 8 << false << "";
    }
    void monthAndDayNames()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(bool, spanish);
        QFETCH(QString, expected);
        QCOMPARE(kind == "month" ? MonthName(number, spanish) : DayName(number, spanish), expected);
    }

    void nz()
    {
        // The text form returns the fallback only for null: an empty text stays empty and a number
        // becomes its own text, so 0 gives "0".
        QCOMPARE(Nz(Value::text(""), QStringLiteral("N/A")), QString(""));
        QCOMPARE(Nz(Value::null(), QStringLiteral("N/A")), QString("N/A"));
        QCOMPARE(Nz(Value::null()), QString(""));
        QCOMPARE(Nz(Value::number(0), QStringLiteral("N/A")), QString("0"));
        // The value form keeps the kind.
        QCOMPARE(Nz(Value::number(0), Value::text("x")), Value::number(0));
        QCOMPARE(Nz(Value::text(""), Value::text("x")), Value::text(""));
        QCOMPARE(Nz(Value::null(), Value::number(5)), Value::number(5));
        QCOMPARE(Nz(Value::null(), Value::number(5)).kind(), Value::Kind::Number);
    }

    void dateToSqlText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // DateToSqlText takes day, month and a four-digit year and returns day-MON-year with the
        // month in capitals, or empty for anything that is not a real date. That covers 31
        // February, months 13 and 00, 29 February in a non-leap year (1900 is not leap, 2000 is),
        // two-digit years, day zero, letters and mask underscores. The separators themselves are
        // not checked, as "05-09-2021" shows.
        QTest::newRow("ordinary") << "05/03/2021" << "05-MAR-2021";
        QTest::newRow("31 of February") << "31/02/2021" << "";
        QTest::newRow("month 13") << "05/13/2021" << "";
        QTest::newRow("month 00") << "05/00/2021" << "";
        QTest::newRow("leap day") << "29/02/2020" << "29-FEB-2020";
        QTest::newRow("no leap day") << "29/02/2021" << "";
        QTest::newRow("century leap day") << "29/02/2000" << "29-FEB-2000";
        QTest::newRow("century non leap") << "29/02/1900" << "";
        QTest::newRow("december") << "31/12/1999" << "31-DEC-1999";
        QTest::newRow("other separators") << "05-09-2021" << "05-SEP-2021";
        QTest::newRow("empty mask") << "__/__/____" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("two-digit year") << "05/03/21" << "";
        QTest::newRow("day zero") << "00/03/2021" << "";
        QTest::newRow("letters in day") << "ab/03/2021" << "";
        QTest::newRow("half typed year") << "05/03/20__" << "";
    }
    void dateToSqlText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(DateToSqlText(typed), expected);
    }

    void formatAccount_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QString m = "#-#-##-##";
        // FormatAccount cuts the code into the mask's # groups and joins them with the mask's
        // separators, and may stop after any whole group: with #-#-##-## the code "1101" gives
        // "1-1-01". A code that ends inside a group or runs past the mask gives "Error". An empty
        // mask gives empty text for any code, and an empty code gives "Error" only when the mask
        // begins with #.
        QTest::newRow("whole code") << m << "110101" << "1-1-01-01";
        QTest::newRow("third group") << m << "1101" << "1-1-01";
        QTest::newRow("second group") << m << "11" << "1-1";
        QTest::newRow("first group") << m << "1" << "1";
        QTest::newRow("inside a group") << m << "110" << "Error";
        QTest::newRow("longer than mask") << m << "1101011" << "Error";
        QTest::newRow("empty mask") << "" << "110101" << "";
        QTest::newRow("empty mask empty code") << "" << "" << "";
        QTest::newRow("empty code, mask starts with #") << m << "" << "Error";
        QTest::newRow("empty code, mask starts with separator") << "-##" << "" << "";
        QTest::newRow("dotted mask") << "###.###" << "123456" << "123.456";
        QTest::newRow("dotted mask first group") << "###.###" << "123" << "123";
        // Separators are copied as they stand, so two in a row stay two.
        QTest::newRow("two separators in a row") << "##--##" << "1234" << "12--34";
        QTest::newRow("mask without separators") << "####" << "1234" << "1234";
        QTest::newRow("mask without separators short") << "####" << "12" << "Error";
    }
    void formatAccount()
    {
        QFETCH(QString, mask);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(FormatAccount(code, mask), expected);
    }
    void formatAccountReadsTheCompanyMaskAtEachCall()
    {
        test::TestCompany co;
        // The one-argument form reads the mask from the login state at each call, so changing
        // ContaFormatoCuentas between calls changes the result; with an empty mask the result is
        // empty.
        ls().ContaFormatoCuentas = "";
        QCOMPARE(FormatAccount("110101"), QString(""));
        ls().ContaFormatoCuentas = "#-#-##-##";
        QCOMPARE(FormatAccount("110101"), QString("1-1-01-01"));
        ls().ContaFormatoCuentas = "##.####";
        QCOMPARE(FormatAccount("110101"), QString("11.0101"));
    }

    void stripAccountCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // StripAccountCode removes only dashes and the underscores a mask leaves; other separators
        // such as the point stay.
        QTest::newRow("dashes") << "1-1-01-01" << "110101";
        QTest::newRow("mask placeholders") << "1-1-__-__" << "11";
        QTest::newRow("other separators stay") << "11.01" << "11.01";
        QTest::newRow("empty") << "" << "";
    }
    void stripAccountCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(StripAccountCode(code), expected);
    }

    void lastSpacePos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // LastSpacePos gives the 1-based position of the last blank, or 0 when there is none: in
        // "ABC DEF GH" the last blank is at 8.
        QTest::newRow("two blanks") << "ABC DEF GH" << 8;
        QTest::newRow("none") << "ABC" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("only a blank") << " " << 1;
        QTest::newRow("trailing blank") << "AB " << 3;
    }
    void lastSpacePos()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(LastSpacePos(text), expected);
    }

    void inList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("expected");
        // InList splits the list on commas with no trimming and compares whole pieces, case
        // included: " B" matches the piece after "A,", but "B" does not. An empty item is found
        // only where the split yields an empty piece, as with an empty list, a trailing comma or a
        // doubled comma.
        QTest::newRow("middle") << "A,B,C" << "B" << true;
        QTest::newRow("last") << "A,B,C" << "C" << true;
        QTest::newRow("blank kept") << "A, B" << "B" << false;
        QTest::newRow("blank piece") << "A, B" << " B" << true;
        QTest::newRow("empty list empty item") << "" << "" << true;
        QTest::newRow("case differs") << "A,B" << "a" << false;
        QTest::newRow("trailing comma") << "A,B," << "" << true;
        QTest::newRow("double comma") << "A,,B" << "" << true;
        QTest::newRow("no empty piece") << "A,B" << "" << false;
        QTest::newRow("single") << "A" << "A" << true;
        QTest::newRow("partial") << "AB,C" << "A" << false;
    }
    void inList()
    {
        QFETCH(QString, list);
        QFETCH(QString, item);
        QFETCH(bool, expected);
        QCOMPARE(InList(list, item), expected);
    }

    void formatAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // FormatAmount rounds to the given decimals, halves going away from zero even where the
        // double sits just below the half, then groups thousands with commas. So 1.005 and 2.675
        // round up and 999.999 carries into "1,000.00". A negative that rounds to zero prints
        // without its sign.
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
        QTest::newRow("hundreds") << 999.5 << 2 << "999.50";
        QTest::newRow("thousands") << 1234.5 << 2 << "1,234.50";
        QTest::newRow("millions") << 1234567.891 << 2 << "1,234,567.89";
        QTest::newRow("negative") << -1234.5 << 2 << "-1,234.50";
        QTest::newRow("half cent up") << 1.005 << 2 << "1.01";
        QTest::newRow("half cent up 2") << 2.675 << 2 << "2.68";
        QTest::newRow("negative half cent") << -1.005 << 2 << "-1.01";
        QTest::newRow("tiny negative") << -0.001 << 2 << "0.00";
        QTest::newRow("carry into thousands") << 999.999 << 2 << "1,000.00";
        QTest::newRow("rate four") << 7.8 << 4 << "7.8000";
        QTest::newRow("rate five") << 12345.123456 << 5 << "12,345.12346";
        QTest::newRow("billions") << 1234567890.1 << 2 << "1,234,567,890.10";
    }
    void formatAmount()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmount(value, decimals), expected);
    }
    void formatDate()
    {
        // FormatDate writes day-Mon-year with the month in mixed case, unlike DateToSqlText, and
        // gives empty text for an invalid date.
        QCOMPARE(FormatDate(QDate(2021, 3, 5)), QString("05-Mar-2021"));
        QCOMPARE(FormatDate(QDate(1999, 12, 31)), QString("31-Dec-1999"));
        QCOMPARE(FormatDate(QDate()), QString(""));
    }

    void selectAllTextSelectsTheFocusedBox()
    {
        QWidget w;
        auto* a = new QLineEdit("uno", &w);
        auto* b = new QLineEdit("texto completo", &w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(a);
        lay->addWidget(b);
        w.show();
        w.activateWindow();
        // The window must be active for focus to land, since SelectAllText works on whichever box
        // has focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setFocus();
        // The cursor sits mid-text with nothing selected, so a full selection afterwards can only
        // come from SelectAllText.
        b->setCursorPosition(3);
        b->deselect();
        QVERIFY(b->hasFocus());
        SelectAllText();
        QCOMPARE(b->selectedText(), QString("texto completo"));
        QCOMPARE(a->selectedText(), QString(""));
        // Nothing focused: nothing happens.
        b->clearFocus();
        // With no focused box the call must return without effect; there is nothing left to
        // compare, so only a crash would fail here.
        SelectAllText();
    }

    // The mechanism, driven through real boxes.
    void typingThroughFilters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Sent through typeText, so non-ASCII letters arrive as their own keys: upper turns ñ into
        // Ñ but leaves á, and lower turns Ñ into ñ but leaves Á, as in the code cases above.
        // Amount keeps digits and the first point only, and digits keeps only digits.
        QTest::newRow("upper") << "upper" << "" << QString::fromUtf8("abc ñz-1á") << QString::fromUtf8("ABC ÑZ-1á");
        QTest::newRow("lower") << "lower" << "" << QString::fromUtf8("AbCÑ9Á") << QString::fromUtf8("abcñ9Á");
        QTest::newRow("amount") << "amount" << "" << "12.3.4-5,6a" << "12.3456";
        // The start text already holds a point, so the typed point is swallowed and only the 7 is
        // added.
        QTest::newRow("amount with a point") << "amount" << "1.5" << ".7" << "1.57";
        QTest::newRow("digits") << "digits" << "" << "12.3a4 -5" << "12345";
    }
    void typingThroughFilters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Host w;
        auto* box = new QLineEdit(&w);
        if (kind == "upper") useUpperCase(box);
        if (kind == "lower") useLowerCase(box);
        if (kind == "amount") useAmountKeys(box);
        if (kind == "digits") useDigitKeys(box);
        box->setText(start);
        w.show();
        box->setFocus();
        typeText(box, typed);
        QCOMPARE(box->text(), expected);
    }

    void enterEscapeAndBackspaceGoThroughTheFilter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enterPasses");
        QTest::addColumn<bool>("escapePasses");
        QTest::newRow("amount") << "amount" << true << true;
        QTest::newRow("upper") << "upper" << true << true;
        // Enter and Esc pass the amount and upper filters but are swallowed by the digit filter,
        // so then no returnPressed fires and Esc never reaches Host; backspace passes all three
        // and takes "12" to "1".
        QTest::newRow("digits") << "digits" << false << false;
    }
    void enterEscapeAndBackspaceGoThroughTheFilter()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enterPasses);
        QFETCH(bool, escapePasses);
        Host w;
        auto* box = new QLineEdit(&w);
        if (kind == "upper") useUpperCase(box);
        if (kind == "amount") useAmountKeys(box);
        if (kind == "digits") useDigitKeys(box);
        w.show();
        box->setFocus();
        QSignalSpy returned(box, &QLineEdit::returnPressed);
        QTest::keyClicks(box, "12");
        // Counted through the signal rather than Host, because QLineEdit handles Return itself.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(returned.count(), enterPasses ? 1 : 0);
        QTest::keyClick(box, Qt::Key_Escape);
        // A box ignores Esc, so a key that passed reaches the window.
        QCOMPARE(w.reached.contains(Qt::Key_Escape), escapePasses);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString("1"));
    }

    void ownFilterSwallowsOrChangesKeys()
    {
        Host w;
        auto* box = new QLineEdit(&w);
        // Backspace refused; "," typed as "."; then the upper-case filter runs after it.
        attachKeyFilter(box, [](QLineEdit*, int& k) {
            if (k == 8) k = 0;
            if (k == 44) k = 46;
        });
        // The own filter is attached first and upper second, so upper sees the code after the
        // first one changed it; both run on every typed key.
        useUpperCase(box);
        w.show();
        box->setFocus();
        QTest::keyClicks(box, "a,b");
        QCOMPARE(box->text(), QString("A.B"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString("A.B"));
        // Cursor keys are not typed characters and still move.
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->cursorPosition(), 0);
        // Delete is not a typed character either, so the rule that refuses 8 does not stop it; it
        // removes the A after the cursor.
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString(".B"));
    }

    void filterSeesTheBoxText()
    {
        Host w;
        auto* box = new QLineEdit(&w);
        QStringList seen;
        // The filter runs before the key is applied: it sees "" for the first key and "a" for the
        // second, never the text with the new key in it.
        attachKeyFilter(box, [&seen](QLineEdit* b, int&) { seen << b->text(); });
        w.show();
        box->setFocus();
        QTest::keyClicks(box, "ab");
        QCOMPARE(seen, QStringList({"", "a"}));
    }

    void pastingGoesThroughTheFilter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("expected");
        // Pasted text is filtered as if typed one character at a time against the growing box
        // text: in "Q 1,234.50.7" the letter, blank, comma and second point are dropped, giving
        // 1234.507, and after "3." the pasted point is dropped.
        QTest::newRow("amount") << "amount" << "" << "Q 1,234.50.7" << "1234.507";
        QTest::newRow("amount after a point") << "amount" << "3." << "1.5" << "3.15";
        QTest::newRow("upper") << "upper" << "" << QString::fromUtf8("señor x") << QString::fromUtf8("SEÑOR X");
        QTest::newRow("digits") << "digits" << "" << "12-34\n" << "1234";
    }
    void pastingGoesThroughTheFilter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, clip);
        QFETCH(QString, expected);
        // Reading the text back tells whether the platform clipboard took it; the case is skipped
        // when it did not.
        QClipboard* cb = QApplication::clipboard();
        cb->setText(clip);
        if (cb->text() != clip) QSKIP("no clipboard on this platform");
        Host w;
        auto* box = new QLineEdit(&w);
        if (kind == "upper") useUpperCase(box);
        if (kind == "amount") useAmountKeys(box);
        if (kind == "digits") useDigitKeys(box);
        box->setText(start);
        w.show();
        box->setFocus();
        // Moves the cursor to the end without selecting, so the paste appends to the start text
        // rather than replacing it.
        box->end(false);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), expected);
    }

    void composedCharactersGoThroughTheFilter()
    {
        Host w;
        auto* upper = new QLineEdit(&w);
        auto* amount = new QLineEdit(&w);
        useUpperCase(upper);
        useAmountKeys(amount);
        w.show();
        // An input-method commit string is filtered like typed text: é stays under the upper
        // filter but is dropped by the amount filter, as is the second point.
        QInputMethodEvent toUpper;
        toUpper.setCommitString(QString::fromUtf8("ñé"));
        QApplication::sendEvent(upper, &toUpper);
        QCOMPARE(upper->text(), QString::fromUtf8("Ñé"));
        QInputMethodEvent toAmount;
        toAmount.setCommitString(QString::fromUtf8("é5.5."));
        QApplication::sendEvent(amount, &toAmount);
        QCOMPARE(amount->text(), QString("5.5"));
    }

    void selectAllOnFocusSelectsAndTypingReplaces()
    {
        QWidget w;
        auto* first = new QLineEdit("uno", &w);
        auto* amount = new QLineEdit("1,250.00", &w);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(first);
        lay->addWidget(amount);
        selectAllOnFocus(amount);
        selectAllOnFocus(amount);   // twice is once
        useAmountKeys(amount);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        first->setFocus();
        // By mouse: the click places the cursor, the selection still wins.
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(5, amount->height() / 2));
        QTRY_VERIFY(amount->hasFocus());
        QTRY_COMPARE(amount->selectedText(), QString("1,250.00"));
        // The point is refused while the old text holds one, as the box's whole text is looked at.
        QTest::keyClicks(amount, ".9");
        QCOMPARE(amount->text(), QString("9"));
        // By keyboard.
        first->setFocus();
        // Tab from the first box gives focus by keyboard; the whole text is selected again, so the
        // hook covers both ways of gaining focus.
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(amount->hasFocus());
        QTRY_COMPARE(amount->selectedText(), QString("9"));
    }
};

KELO_TEST_MAIN(TestTextHelpers)
#include "test_texthelpers.moc"
