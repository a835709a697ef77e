#include "support/TestMain.h"
#include "support/PdfFile.h"
#include "support/TestPrinters.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/ui/UserDialogs.h"
#include <QFile>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// A receipt's head as it prints: the logo at the top-left corner of the
// printable area, then lines of text from its left edge.
void printReceiptHead(DirectPrinter& prn)
{
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    prn.paintPicture(logo, 0, 0, 4000, 1000);
    for (int i = 0; i < 6; ++i) prn.print(QStringLiteral(" "));
    prn.setFontName(QStringLiteral("Arial Narrow"));
    prn.setFontSize(8);
    prn.print(QStringLiteral("Contraseña No.: 12"));
    prn.print(QStringLiteral("Proveedor: EMPRESA ELÉCTRICA DE GUATEMALA"));
}

} // namespace

// Direct printing keeps the positions it was given on a printer (they count
// from the printer's printable area) and keeps everything on the sheet, with
// a printer's margin, when the document goes to a PDF file instead.
class TestDirectPrint : public QObject {
    Q_OBJECT

private slots:
    void aPrinterGetsThePositionsAsGiven()
    {
        test::TestPrinters printers({QStringLiteral("Recibos")});
        DirectPrinter prn;
        printReceiptHead(prn);
        QCOMPARE(prn.endDoc(), QString());
        QVERIFY(prn.printed());
        QCOMPARE(printers.jobs.size(), 1);
        const ReportDocument& sent = printers.jobs[0].doc;
        QVERIFY(sent.fromPrintableArea);
        const ReportItem& logo = sent.page(0).items.front();
        QCOMPARE(logo.kind, ReportItem::Kind::Picture);
        QCOMPARE(logo.rect(), QRectF(0, 0, 4000, 1000));
        QCOMPARE(sent.findText(QStringLiteral("Contraseña No.: 12"))[0]->rect().left(), 0.0);
    }

    void aPdfInsteadKeepsTextAndLogoInsideThePrintableMargin_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("no printer") << QStringList() << false;
        QTest::newRow("printer refuses") << QStringList({"Recibos"}) << false;
    }

    void aPdfInsteadKeepsTextAndLogoInsideThePrintableMargin()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, accepts);
        test::TestPrinters printers(installed);
        if (!accepts) printers.refusal = QStringLiteral("sin papel");

        ScriptedDialogs dlg;
        DirectPrinter prn;
        printReceiptHead(prn);
        const QString path = prn.endDoc();
        QVERIFY(QFile::exists(path));

        const ReportDocument sheet = DirectPrinter::onPdfSheet(prn.document());
        QVERIFY(!sheet.fromPrintableArea);
        const double m = DirectPrinter::kPdfMarginTwips;
        QVERIFY(m >= 288);   // at least a fifth of an inch
        const ReportPage& page = sheet.page(0);
        QCOMPARE(page.size, prn.document().page(0).size);
        for (const ReportItem& it : page.items) {
            QVERIFY2(it.rect().left() >= m && it.rect().top() >= m, qPrintable(it.text));
            QVERIFY2(it.rect().right() <= page.size.width() - m && it.rect().bottom() <= page.size.height() - m,
                     qPrintable(it.text));
        }
        // The logo whole, at the margin's corner, its size kept.
        QCOMPARE(page.items.front().kind, ReportItem::Kind::Picture);
        QCOMPARE(page.items.front().rect(), QRectF(m, m, 4000, 1000));
        const auto first = sheet.findText(QStringLiteral("Contraseña No.: 12"));
        QCOMPARE(first[0]->rect().left(), m);
        // The document the program keeps still holds the positions it was given.
        QCOMPARE(prn.document().page(0).items.front().rect(), QRectF(0, 0, 4000, 1000));

        // The file holds that sheet: the texts whole at the margin, the logo.
        const test::PdfFile pdf = test::readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pages, 1);
        QCOMPARE(pdf.pageSizes.value(0), page.size / 20.0);
        const QList<test::PdfFile::Word> number = pdf.phrase(QStringLiteral("Contraseña No.: 12"));
        QCOMPARE(number.size(), 3);
        QVERIFY(qAbs(number[0].xMin - m / 20.0) < 0.3);
        QVERIFY2(!pdf.phrase(QStringLiteral("Proveedor: EMPRESA ELÉCTRICA DE GUATEMALA")).isEmpty(), qPrintable(pdf.text()));
        QCOMPARE(pdf.images.size(), 1);
        QCOMPARE(pdf.images[0].width, 400);
        QCOMPARE(pdf.images[0].height, 100);
    }

    void aDocumentNotEndedIsDiscarded_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::newRow("printer") << QStringList({"Cheques"});
        QTest::newRow("no printer, no file either") << QStringList();
    }

    // A print that failed half-way never ends its document: the half-laid
    // sheet goes neither to the printer nor to a file, and nothing is said.
    void aDocumentNotEndedIsDiscarded()
    {
        QFETCH(QStringList, installed);
        test::TestPrinters printers(installed);
        ScriptedDialogs dlg;
        {
            DirectPrinter prn;
            printReceiptHead(prn);
            prn.newPage();
            prn.print(QStringLiteral("Segunda hoja"));
            QVERIFY(!prn.ended());
        }
        QVERIFY(printers.jobs.isEmpty());
        QVERIFY(printers.savedFiles().isEmpty());
        QVERIFY(dlg.shown.isEmpty());
    }

    void linesMoveWithTheRest()
    {
        ReportDocument doc;
        doc.fromPrintableArea = true;
        ReportItem line;
        line.kind = ReportItem::Kind::Line;
        line.setLine(QLineF(0, 100, 5000, 100));
        doc.pages.push_back(ReportPage{QSizeF(12240, 15840), {line}});
        const ReportDocument sheet = DirectPrinter::onPdfSheet(doc);
        const double m = DirectPrinter::kPdfMarginTwips;
        QCOMPARE(sheet.page(0).items[0].line(), QLineF(m, 100 + m, 5000 + m, 100 + m));
        // A laid-out report is already placed on its paper: it does not move.
        doc.fromPrintableArea = false;
        QCOMPARE(DirectPrinter::onPdfSheet(doc).page(0).items[0].line(), line.line());
    }
};

KELO_TEST_MAIN(TestDirectPrint)
#include "test_direct_print.moc"
