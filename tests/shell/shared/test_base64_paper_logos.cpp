/*
 * Tests three small shared helpers and the shared picture store. EncodeBase64 is checked against
 * exact encodings, PaperLengthTenthsMm against converted lengths, and SetPrinterPaperLength
 * against a PDF QPrinter whose page layout is read back. The zCommon slots share one singleton, so
 * a company logo set in one slot stays set for the slots that run after it.
 */
#include "support/TestMain.h"
#include "shell/shared/Base64.h"
#include "shell/shared/PrinterPaper.h"
#include "shell/shared/zCommon.h"
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QSet>
#include <limits>

using namespace kelo;

class TestBase64PaperLogos : public QObject {
    Q_OBJECT
private slots:
    // The rows show that text is encoded one byte per character, even for a character with no
    // Latin-1 byte, and they cover padding: 2 bytes take one '=', 3 take none, 4 take two. For the
    // long row, 100 bytes make 33 full three-byte groups ("QUFB" each) plus one byte with two
    // pads, all on one line.
    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enie is one byte") << QString::fromUtf8("ñ") << "8Q==";
        QTest::newRow("euro has no byte") << QString::fromUtf8("€") << "Pw==";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one pad") << "ab" << "YWI=";
        QTest::newRow("no pad") << "abc" << "YWJj";
        QTest::newRow("two pads") << "abcd" << "YWJjZA==";
        QTest::newRow("rfc example") << "foobar" << "Zm9vYmFy";
        // The bytes 0xFB 0xFF 0xBF split into the 6-bit values 62, 63, 62, 63, the last two
        // entries of the standard alphabet, so the output must use '+' and '/'.
        QTest::newRow("plus and slash") << QString::fromLatin1("\xfb\xff\xbf") << "+/+/";
        QTest::newRow("mixed") << QString::fromUtf8("Año €1") << "QfFvID8x";
        // Long texts stay on one line.
        QTest::newRow("long") << QString(100, QLatin1Char('A')) << QString("QUFB").repeated(33) + "QQ==";
    }
    void base64()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EncodeBase64(text), expected);
    }

    // Lengths are inches turned into tenths of a millimetre (one inch is 254): 3.5 gives 889, 3.66
    // gives 929.64 and rounds to 930, 0.002 gives 0.508 and rounds to 1. Zero, negative and NaN
    // give 0, and 200 inches (50800) stops at 32767, the largest signed 16-bit value.
    void paperLength_data()
    {
        QTest::addColumn<double>("inches");
        QTest::addColumn<int>("tenths");
        QTest::newRow("3.5 in") << 3.5 << 889;
        QTest::newRow("11 in") << 11.0 << 2794;
        QTest::newRow("rounds to nearest") << 3.66 << 930;
        QTest::newRow("one tenth") << 0.002 << 1;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -2.0 << 0;
        QTest::newRow("beyond 16 bits") << 200.0 << 32767;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void paperLength()
    {
        QFETCH(double, inches);
        QFETCH(int, tenths);
        QCOMPARE(PaperLengthTenthsMm(inches), tenths);
    }

    // A 3.5-inch length is expected to become a portrait page 88.9 mm long and 203.2 mm (8 inches)
    // wide. The 0.05 mm tolerance allows for rounding when the page size is read back in
    // millimetres.
    void paperLengthOnAPrinter()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        SetPrinterPaperLength(nullptr, 3.5, &printer);
        const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        QVERIFY2(qAbs(mm.width() - 203.2) < 0.05, qPrintable(QString::number(mm.width())));
        QVERIFY2(qAbs(mm.height() - 88.9) < 0.05, qPrintable(QString::number(mm.height())));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }
    // A zero or negative length must leave the Letter page untouched. The last call leaves out the
    // printer argument.
    void unfitLengthLeavesThePrinter()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        SetPrinterPaperLength(nullptr, 0.0, &printer);
        SetPrinterPaperLength(nullptr, -1.0, &printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        // Without a printer of its own the call does not fail either.
        SetPrinterPaperLength(nullptr, 3.5);
    }

    // zCommon::instance() must hand back the same object each time. Pictures 1 to 26 must each be
    // 208 by 200, with a clear corner and a drawn centre at (104, 100), and no two may have the
    // same pixel bytes. Numbers 0, -1 and 28 give a null pixmap.
    void logos()
    {
        zCommon& z = zCommon::instance();
        QCOMPARE(&zCommon::instance(), &z);
        QVERIFY(z.logoCount() >= 26);
        QSet<QByteArray> seen;
        for (int i = 1; i <= 26; ++i) {
            const QPixmap p = z.logo(i);
            QVERIFY2(!p.isNull(), qPrintable(QString::number(i)));
            QCOMPARE(p.size(), QSize(208, 200));
            const QImage img = p.toImage();
            // Drawn, with a transparent margin around the emblem.
            QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
            QVERIFY(qAlpha(img.pixel(104, 100)) > 0);
            const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
            seen.insert(bytes);
        }
        QCOMPARE(seen.size(), 26);
        QVERIFY(z.logo(0).isNull());
        QVERIFY(z.logo(28).isNull());
        QVERIFY(z.logo(-1).isNull());
    }
    // setCompanyLogo makes the given pixmap picture 27 and raises the count to 27. Because the
    // singleton is shared, the logo stays set after this slot ends.
    void companyLogoIsPicture27()
    {
        zCommon& z = zCommon::instance();
        QPixmap own(120, 60);
        own.fill(Qt::red);
        z.setCompanyLogo(own);
        QCOMPARE(z.logoCount(), 27);
        QCOMPARE(z.logo(27).size(), QSize(120, 60));
        QCOMPARE(z.logo(27).toImage().pixelColor(5, 5), QColor(Qt::red));
        // Picture 26 is still the delivered one.
        QCOMPARE(z.logo(26).size(), QSize(208, 200));
    }
    // timerVersion is a public QTimer member, expected to be stopped until someone starts it;
    // setting its interval must not start it.
    void versionTimerIsThere()
    {
        zCommon& z = zCommon::instance();
        QVERIFY(!z.timerVersion.isActive());
        z.timerVersion.setInterval(1000);
        QCOMPARE(z.timerVersion.interval(), 1000);
    }
};

KELO_TEST_MAIN(TestBase64PaperLogos)
#include "test_base64_paper_logos.moc"
