/*
 * Tests the date picker and the form colour and caption helpers with Qt Test's data-driven slots,
 * where each _data slot fills rows that the matching slot fetches by column name. The date tests
 * change the process-wide default locale, and cleanup sets it back to C after each test function.
 * The colour test builds a small widget tree and reads back the palettes and label settings the
 * helpers set.
 */
#include "support/TestMain.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/DatePicker.h"
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

using namespace kelo;

class TestFormWidgets : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void datePickerShowsEnglishMonths_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        // Whatever the default locale, the date is shown as a two-digit day, an English
        // three-letter month and a four-digit year: January 5 gives 05-Jan-2024.
        QTest::newRow("spanish april") << QLocale(QLocale::Spanish, QLocale::Guatemala) << QDate(2024, 4, 22)
                                       << "22-Apr-2024";
        QTest::newRow("spanish january") << QLocale(QLocale::Spanish, QLocale::Spain) << QDate(2024, 1, 5)
                                         << "05-Jan-2024";
        QTest::newRow("german december") << QLocale(QLocale::German, QLocale::Germany) << QDate(1999, 12, 31)
                                         << "31-Dec-1999";
        QTest::newRow("c august") << QLocale::c() << QDate(2023, 8, 1) << "01-Aug-2023";
    }

    void datePickerShowsEnglishMonths()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QLocale::setDefault(locale);
        // A picker given a name and no parent takes that name as its object name and starts on
        // today's date.
        DatePicker box(QStringLiteral("fFecha"), nullptr);
        QCOMPARE(box.objectName(), QStringLiteral("fFecha"));
        QCOMPARE(box.date(), QDate::currentDate());
        box.setDate(date);
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.dateText(), shown);
        QCOMPARE(box.property("text").toString(), shown);
    }

    void datePickerTypedByTheUser()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Guatemala));
        DatePicker box;
        box.setDate(QDate(2024, 4, 22));
        box.show();
        box.setFocus();
        // The test waits until the shown, focused window is exposed before it sends any key
        // events.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The day section is current: typing a day changes only the day.
        box.setSelectedSection(DatePicker::DaySection);
        QTest::keyClicks(&box, QStringLiteral("15"));
        QCOMPARE(box.date(), QDate(2024, 4, 15));
        // The day section is chosen again so that Up steps the day from 15 to 16, and the shown
        // text follows.
        box.setSelectedSection(DatePicker::DaySection);
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.date(), QDate(2024, 4, 16));
        QCOMPARE(box.text(), QStringLiteral("16-Apr-2024"));
    }

    void datePickerTakesDateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Setting the text property parses the date and keeps the old one, June 1, 2000, when the
        // text is not a date or is empty.
        QTest::newRow("iso") << "2024-03-05" << QDate(2024, 3, 5);
        QTest::newRow("server stamp") << "2024-03-05 10:20:30.000" << QDate(2024, 3, 5);
        QTest::newRow("shown") << "05-Mar-2024" << QDate(2024, 3, 5);
        QTest::newRow("upper case") << "05-MAR-2024" << QDate(2024, 3, 5);
        QTest::newRow("not a date") << "mañana" << QDate(2000, 6, 1);
        QTest::newRow("empty") << "" << QDate(2000, 6, 1);
    }

    void datePickerTakesDateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        DatePicker box;
        box.setDate(QDate(2000, 6, 1));
        box.setProperty("text", text);
        QCOMPARE(box.date(), date);
    }

    void formColours()
    {
        // vbColor reads red from the lowest byte and blue from the highest: 0x80C0FF gives red FF,
        // green C0, blue 80.
        QCOMPARE(vbColor(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(vbColor(0x80C0FF), QColor(0xFF, 0xC0, 0x80));
        QWidget w;
        paintBackground(&w, 0xFFC0C0);
        QVERIFY(w.autoFillBackground());
        QCOMPARE(w.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
        QLineEdit box(&w);
        // Boxes get the Base role, not Window; paintForeground takes a QColor as it is, with no
        // byte swap.
        paintBoxBackground(&box, 0xC0E0FF);
        QCOMPARE(box.palette().color(QPalette::Base), QColor(0xFF, 0xE0, 0xC0));
        paintForeground(&box, Qt::red);
        QCOMPARE(box.palette().color(QPalette::Text), QColor(Qt::red));
        QLabel* c = caption(&w, QStringLiteral("Proveedor:"));
        QCOMPARE(c->text(), QStringLiteral("Proveedor:"));
        QCOMPARE(c->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // bandCaption takes a colour already converted, here red FF, green FF, blue C0, and gives
        // a bold label that fills its background.
        QLabel* band = bandCaption(&w, QStringLiteral("Origen:"), vbColor(0xC0FFFF));
        QVERIFY(band->font().bold());
        QVERIFY(band->autoFillBackground());
        QCOMPARE(band->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    }
};

KELO_TEST_MAIN(TestFormWidgets)
#include "test_formwidgets.moc"
