/*
 * Checks that a value is shown the same way wherever the program shows it: by
 * DisplayFormat::apply, by a FlexGrid column that is either bound to a RowSet or typed in, by a
 * ReportLayout field, and, for amount formats, by FormatAmount. Every row runs under a Spanish
 * default locale, so the expected texts prove the output does not depend on the locale. Further
 * tests check that FormatAmount matches DisplayFormat::number for 0 to 9 decimals, that dates show
 * alike under several locales, and that parseDateText agrees with the C locale's own reading. The
 * cleanup slot puts the default locale back to C after each test function, because several of them
 * change it.
 */
#include "support/TestMain.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/TextHelpers.h"
#include <QLocale>
#include <QRegularExpression>

using namespace kelo;

namespace {

// Turns a test datum into a Value: doubles become numbers, strings become text and date-times
// become date-times. Any other type, a null QVariant included, becomes the default Value, which
// the "null" rows expect to show as an empty string.
Value valueOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: return Value::number(v.toDouble());
    case QMetaType::QString: return Value::text(v.toString());
    case QMetaType::QDateTime: return Value::dateTime(v.toDateTime());
    default: return Value();
    }
}

// The decimals of an amount format "##,##0.00..." (-1 when it is no such format).
int amountDecimals(const QString& format)
{
    // For example, "##,##0.0000" leaves ".0000", whose four characters after the dot are all '0',
    // so it gives 4, and a bare "##,##0" gives 0. "0.00" and "0.00%" give -1, so the amount helper
    // is not checked for them.
    if (!format.startsWith(QLatin1String("##,##0"))) return -1;
    const QString rest = format.mid(6);
    if (rest.isEmpty()) return 0;
    // The count of '0' after the dot must equal the remaining length. ".00%" has 2 zeros in 3
    // characters, so it is rejected.
    if (!rest.startsWith(u'.') || rest.mid(1).count(u'0') != rest.size() - 1) return -1;
    return int(rest.size() - 1);
}

} // namespace

class TestDisplayFormat : public QObject {
    Q_OBJECT
private slots:
    // Resets the default locale that shownAlikeEverywhere and dates set, so that one test
    // function's locale cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Every place that shows a value (a grid column, a report field and the
    // amount helper of the screens) shows it alike.
    void shownAlikeEverywhere_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        // The midnight stamp checks that hour 0 shows as 12 AM on the 12-hour clock.
        const QDateTime afternoon(QDate(2024, 4, 22), QTime(15, 4, 5));
        const QDateTime morning(QDate(2024, 1, 2), QTime(9, 30, 0));
        const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 0, 0));

        QTest::newRow("exact half of a rate") << QVariant(123456789.125) << "##,##0.0000" << "123,456,789.1250";
        QTest::newRow("rate just under a half") << QVariant(9999207.87394) << "##,##0.0000" << "9,999,207.8739";
        QTest::newRow("rate of five") << QVariant(9999207.87394) << "##,##0.00000" << "9,999,207.87394";
        // 1.005 and 2.675 are stored slightly below the half in binary, yet they must round up.
        // The format therefore rounds the decimal reading of the double, half away from zero, as
        // the negative rows also show.
        QTest::newRow("half a cent up") << QVariant(1.005) << "##,##0.00" << "1.01";
        QTest::newRow("binary half a cent up") << QVariant(2.675) << "##,##0.00" << "2.68";
        QTest::newRow("sum with binary noise") << QVariant(0.1 + 0.2) << "##,##0.00" << "0.30";
        QTest::newRow("amount") << QVariant(1234567.891) << "##,##0.00" << "1,234,567.89";
        QTest::newRow("carry into thousands") << QVariant(999.995) << "##,##0.00" << "1,000.00";
        QTest::newRow("negative") << QVariant(-1234.5) << "##,##0.00" << "-1,234.50";
        QTest::newRow("negative half away") << QVariant(-1.005) << "##,##0.00" << "-1.01";
        // A negative amount that rounds to zero shows no minus sign. The same holds for -0.0.
        QTest::newRow("negative to nothing") << QVariant(-0.004) << "##,##0.00" << "0.00";
        QTest::newRow("negative zero") << QVariant(-0.0) << "##,##0.00" << "0.00";
        QTest::newRow("carry into a new digit") << QVariant(9.995) << "##,##0.00" << "10.00";
        QTest::newRow("half of a unit") << QVariant(0.5) << "##,##0" << "1";
        QTest::newRow("tenth up") << QVariant(0.05) << "0.0" << "0.1";
        QTest::newRow("thousandth up") << QVariant(0.0005) << "0.000" << "0.001";
        QTest::newRow("tiny") << QVariant(1e-7) << "##,##0.00" << "0.00";
        QTest::newRow("far below a cent") << QVariant(1e-20) << "0.00" << "0.00";
        QTest::newRow("nine places") << QVariant(0.123456789012) << "0.000000000" << "0.123456789";
        QTest::newRow("nine places up") << QVariant(2.0000000005) << "##,##0.000000000" << "2.000000001";
        QTest::newRow("many places") << QVariant(1.25) << "0.000000000000000000000000" << "1.250000000000000000000000";
        QTest::newRow("fifteen digits") << QVariant(9999999999999.99) << "##,##0.00" << "9,999,999,999,999.99";
        QTest::newRow("fourteen digits up") << QVariant(99999999999999.995) << "##,##0.0" << "100,000,000,000,000.0";
        QTest::newRow("negative zero, whole") << QVariant(-0.0) << "##,##0" << "0";
        QTest::newRow("zero") << QVariant(0.0) << "##,##0.00" << "0.00";
        QTest::newRow("negative zero") << QVariant(-0.0) << "##,##0.00" << "0.00";
        QTest::newRow("negative whole to nothing") << QVariant(-0.4) << "##,##0" << "0";
        QTest::newRow("a hundredth of a cent") << QVariant(0.0001) << "##,##0.00" << "0.00";
        QTest::newRow("tiny rate") << QVariant(0.000123456) << "##,##0.000000000" << "0.000123456";
        QTest::newRow("negative millions") << QVariant(-98765432.105) << "##,##0.00" << "-98,765,432.11";
        QTest::newRow("just under fifteen digits") << QVariant(999999999999999.0) << "##,##0" << "999,999,999,999,999";
        // 99999999999999.99 has sixteen significant digits. Read to fifteen, it becomes
        // 100000000000000, so it shows as 100,000,000,000,000.00 rather than keeping .99.
        QTest::newRow("sixteen digits read as fifteen") << QVariant(99999999999999.99) << "##,##0.00"
                                                        << "100,000,000,000,000.00";
        QTest::newRow("zero rate") << QVariant(0.0) << "##,##0.0000" << "0.0000";
        QTest::newRow("zero whole") << QVariant(0.0) << "##,##0" << "0";
        QTest::newRow("zero of nine decimals") << QVariant(0.0) << "##,##0.000000000" << "0.000000000";
        QTest::newRow("rate") << QVariant(7.8) << "##,##0.00000" << "7.80000";
        QTest::newRow("whole") << QVariant(12345.5) << "##,##0" << "12,346";
        QTest::newRow("count") << QVariant(2.5) << "0" << "3";
        QTest::newRow("negative count") << QVariant(-2.5) << "0" << "-3";
        QTest::newRow("billions") << QVariant(1234567890.1) << "##,##0.00" << "1,234,567,890.10";
        // A whole number past fifteen digits is still written out in full.
        QTest::newRow("beyond fifteen digits") << QVariant(1234567890123456.0) << "##,##0" << "1,234,567,890,123,456";
        // A percent format multiplies by 100 before rounding: 0.125 shows as 12.50%.
        QTest::newRow("percent") << QVariant(0.125) << "0.00%" << "12.50%";
        QTest::newRow("percent half") << QVariant(0.00125) << "0.0%" << "0.1%";
        // Text that reads as a number, thousands separators included, is formatted as that number.
        // Text that does not read as a number is shown unchanged.
        QTest::newRow("amount as text") << QVariant("1,234.5") << "##,##0.00" << "1,234.50";
        QTest::newRow("rate as text") << QVariant("123456789.125") << "##,##0.0000" << "123,456,789.1250";
        QTest::newRow("not a number") << QVariant("N/A") << "##,##0.00" << "N/A";
        QTest::newRow("null") << QVariant() << "##,##0.00" << "";
        QTest::newRow("null date") << QVariant() << "dd-MMM-yyyy" << "";
        QTest::newRow("date") << QVariant(afternoon) << "dd-MMM-yyyy" << "22-Apr-2024";
        QTest::newRow("date as text") << QVariant("2024-04-22") << "dd-MMM-yyyy" << "22-Apr-2024";
        // A server's date-time text with milliseconds still reads as a date.
        QTest::newRow("date text of a server") << QVariant("2024-04-22 15:04:05.000") << "dd-MMM-yyyy" << "22-Apr-2024";
        QTest::newRow("stamp afternoon") << QVariant(afternoon) << "dd-MMM-yyyy HH:MM:SS AMPM"
                                         << "22-Apr-2024 03:04:05 PM";
        QTest::newRow("stamp morning") << QVariant(morning) << "dd-MMM-yyyy HH:MM:SS AMPM" << "02-Jan-2024 09:30:00 AM";
        QTest::newRow("stamp midnight") << QVariant(midnight) << "dd-MMM-yyyy HH:MM:SS AMPM"
                                        << "31-Dec-2024 12:00:00 AM";
        QTest::newRow("stamp as text") << QVariant("2024-04-22 15:04:05") << "dd-MMM-yyyy HH:MM:SS AMPM"
                                       << "22-Apr-2024 03:04:05 PM";
        QTest::newRow("not a date") << QVariant("mañana") << "dd-MMM-yyyy" << "mañana";
    }

    void shownAlikeEverywhere()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        // Another locale on the machine changes nothing.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Guatemala));
        const Value v = valueOf(value);

        // This is the reference path. The grid, the report and the amount helper below must all
        // give the same text.
        QCOMPARE(DisplayFormat::apply(v, format), shown);

        // A grid column with the format, bound to an answer and typed in.
        RowSet rs;
        rs.setColumns({QStringLiteral("Valor")});
        rs.appendRow({v});
        FlexGrid bound;
        // The bound grid shows the single row of rs. Its cell (1,1) is read with the format set on
        // column 1.
        bound.bindRowSet(rs);
        bound.setColFormat(1, format);
        QCOMPARE(bound.displayText(1, 1), shown);
        // A typed cell receives v.toString(), so date-time values are checked only through the
        // bound grid.
        if (v.kind() != Value::Kind::DateTime) {
            FlexGrid typed;
            // Sizing the grid to 2 by 2 makes cell (1,1) exist before text is written into it.
            typed.setCols(2);
            typed.setRows(2);
            typed.setColFormat(1, format);
            typed.setTextMatrix(1, 1, v.toString());
            QCOMPARE(typed.displayText(1, 1), shown);
        }

        // A report field with the format.
        ReportLayout rep;
        // The field reads column "Valor" of the row set and uses the row's format. Its position
        // and size do not affect the text.
        rep.detail().addField(QStringLiteral("fValor"), 0, 0, 3000, 270, QStringLiteral("Valor"), format);
        const ReportDocument& doc = rep.run(rs);
        const QStringList printed = doc.textsOf(QStringLiteral("fValor"));
        // QStringList::value(0) gives an empty string when nothing was printed, so the null rows
        // can compare without indexing past the end.
        QCOMPARE(printed.value(0), shown);

        // The amount helper of the screens.
        const int decimals = amountDecimals(format);
        // FormatAmount is compared only when amountDecimals recognises the format and the value is
        // a number. Rows such as "0.00", percents, text and dates skip it.
        if (decimals >= 0 && v.kind() == Value::Kind::Number) QCOMPARE(FormatAmount(v.toDouble(), decimals), shown);
    }

    // The amount helper writes what the general format writes, for any
    // amount and any number of decimals.
    void amountsAsTheirFormat_data()
    {
        QTest::addColumn<double>("value");
        const double values[] = {0.0, -0.0, 0.004, 0.005, -0.005, 1.005, 2.675, 0.1 + 0.2, 999.995, -999.995,
                                 1234567.891, -1234.5, 12345.5, 0.5, 1.5, 2.5, 999999.9999, 1e-7, -1e-300, 123.456789,
                                 9999207.87394, 123456789.125, 99999999999999.99, 999999999999999.0, -999999999999999.0,
                                 1e15, -2.5e15, 1234567890123456.0, 7.8, 100, -100, 1e21};
        for (double v : values)
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }

    void amountsAsTheirFormat()
    {
        QFETCH(double, value);
        for (int decimals = 0; decimals <= 9; ++decimals) {
            QString format = QStringLiteral("#,##0");
            // Builds "#,##0" plus a dot and the given number of zeros, for example "#,##0.000" for
            // 3 decimals.
            if (decimals > 0) format += QLatin1Char('.') + QString(decimals, u'0');
            QCOMPARE(FormatAmount(value, decimals), DisplayFormat::number(value, format));
        }
        // The sign of a negative amount stays, unless nothing is left to show.
        const QString shown = FormatAmount(value);
        // A value is shown with a minus sign only when it is negative and some digit 1 to 9
        // remains. -1e-300 and -0.0 therefore show no sign.
        QCOMPARE(shown.startsWith(u'-'), value < 0 && shown.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("january") << QDate(2024, 1, 5) << "05-Jan-2024";
        QTest::newRow("april") << QDate(2024, 4, 22) << "22-Apr-2024";
        QTest::newRow("december") << QDate(1999, 12, 31) << "31-Dec-1999";
        QTest::newRow("invalid") << QDate() << "";
    }

    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        // Spanish and German have their own month abbreviations, yet every locale must give the
        // English ones shown in the rows.
        for (const QLocale& l : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::German)}) {
            QLocale::setDefault(l);
            QCOMPARE(DisplayFormat::date(date), shown);
            QCOMPARE(FormatDate(date), shown);
            // A date-time at 10:00 shows its date only.
            QCOMPARE(DisplayFormat::date(Value::dateTime(QDateTime(date, QTime(10, 0)))), shown);
            // An invalid QDate has no ISO text to read, so only valid dates take this path.
            if (date.isValid())
                QCOMPARE(DisplayFormat::date(Value::text(date.toString(Qt::ISODate))), shown);
        }
        // A value that is no date is shown as it is.
        QCOMPARE(DisplayFormat::date(Value::text(QStringLiteral("Pendiente"))), QStringLiteral("Pendiente"));
        // A null Value shows as an empty string.
        QCOMPARE(DisplayFormat::date(Value()), QString());
    }

    // The program's own date texts read back as the C locale reads them, in
    // any case and with or without the time.
    void shownDatesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("day and month") << "05-Mar-2026" << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("one-digit day") << "5-Mar-2026" << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("upper case") << "31-DEC-1999" << QDateTime(QDate(1999, 12, 31), QTime(0, 0));
        QTest::newRow("lower case") << "01-jan-2024" << QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        QTest::newRow("with the time") << "22-Apr-2024 15:04:05" << QDateTime(QDate(2024, 4, 22), QTime(15, 4, 5));
        QTest::newRow("blanks around") << "  22-Apr-2024 " << QDateTime(QDate(2024, 4, 22), QTime(0, 0));
        QTest::newRow("leap day") << "29-Feb-2024" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("no such day") << "30-Feb-2024" << QDateTime();
        QTest::newRow("no such month") << "05-Mzo-2024" << QDateTime();
        QTest::newRow("Spanish month") << "05-Ene-2024" << QDateTime();
        QTest::newRow("no such hour") << "05-Mar-2024 25:00:00" << QDateTime();
        QTest::newRow("short year") << "05-Mar-24" << QDateTime();
        QTest::newRow("text after") << "05-Mar-2024x" << QDateTime();
    }

    void shownDatesReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime read = parseDateText(text);
        QCOMPARE(read.isValid(), expected.isValid());
        if (expected.isValid()) QCOMPARE(read, expected);
        // The general reader agrees.
        const QString t = text.trimmed();
        const int a = int(t.indexOf(u'-'));
        // Changes the month's case to the C locale's form. For example, "31-DEC-1999" has its dash
        // at index 2, so it is rebuilt as "31-" + "D" + "ec" + "-1999".
        const QString normal = t.left(a + 1) + t.mid(a + 1, 1).toUpper() + t.mid(a + 2, 2).toLower() + t.mid(a + 4);
        QDateTime general;
        // The formats are tried from the longest down. The first valid reading wins, and
        // "d-MMM-yyyy" takes a one-digit day such as "5-Mar-2026".
        for (const char* f : {"dd-MMM-yyyy HH:mm:ss", "dd-MMM-yyyy", "d-MMM-yyyy"}) {
            general = QLocale::c().toDateTime(normal, QString::fromLatin1(f));
            if (general.isValid()) break;
        }
        // This also requires both readings to be invalid together, as for "30-Feb-2024" or a
        // trailing "x".
        QCOMPARE(general, read);
        // Shown again through a grid's date format.
        if (expected.isValid())
            QCOMPARE(DisplayFormat::text(text, QStringLiteral("DD/MM/YYYY")), expected.date().toString(QStringLiteral("dd/MM/yyyy")));
    }
};

KELO_TEST_MAIN(TestDisplayFormat)
#include "test_displayformat.moc"
