/*
 * Checks that each special-invoice print layout shows the right invoice data, amounts, currency
 * and a QR code that decodes back to the document page. Before each test, init builds a fresh
 * company with certified invoices FE-1 and FE-2, sets the document-page prefix in the ini file and
 * queues nothing in the scripted dialogs. The layout is chosen by the FelFormatoFE parameter. Most
 * tests reprint through the invoice window, feeding the series and number as scripted answers,
 * then inspect the shown ReportPreview's document by item name. On two-copy layouts, each item of
 * the lower copy has the same name plus "2".
 */
#include "FelFixture.h"
#include "calls/ServerCalls.h"
#include "einvoicing/arFacturaE.h"
#include "einvoicing/arFacturaENorsa.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "platform/format/DisplayFormat.h"
#include "platform/os/IniFile.h"
#include "platform/os/QrCode.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/PdfFile.h"
#include "support/QrDecode.h"
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include "support/Screen.h"
#include "support/TestMain.h"

using namespace kelo;
using namespace kelo::test;

namespace {
// Prefix written to the ini under FEL/URLDOCUMENTO in init. The expected QR payload is this prefix
// followed by the invoice's Cae value.
const QString kPage = QStringLiteral("https://documentos.certificador.test/ver?uuid=");
// Cae values stored in FelResultado for FE-1 and FE-2. Tests expect them both as the printed
// authorization and as the tail of the QR text.
const QString kUuid1 = QStringLiteral("7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10");
const QString kUuid2 = QStringLiteral("0B9E4D21-77AA-4C3B-8E55-1F2A3B4C5D6E");
} // namespace

// The company and dialogs are rebuilt in init and dropped in cleanup, so no test function or data
// row sees another's rows, parameters or queued answers.
class TestInvoiceLayouts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCompany> c;
    // Holds queued answers for input and save prompts and records the messages shown. Tests
    // compare messages() to an empty list to prove a print raised no error.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Overwrites the FelFormatoFE row that init inserts as '02'. Tests that never call this one
    // print with format 02.
    void setFormat(const QString& code)
    {
        c->sql(QStringLiteral("UPDATE Parametros SET Valor = '%1' WHERE Parametro = 'FelFormatoFE'").arg(code));
    }

    // Reprints an invoice from the screen as the user does.
    ReportPreview* reprint(const QString& serie, const QString& numero)
    {
        // Queues the answers before calling ReImprimir: series first, then number, in the order
        // the window asks for them. Returns the preview then shown, or null if no preview
        // appeared, which formatChoosesTheLayout relies on for unknown formats.
        auto w = openWindow<frmMov_FacturaEspecial>(QStringLiteral("frmMov_FacturaEspecial"));
        if (!w) return nullptr;
        dialogs->answerInput(serie);
        dialogs->answerInput(numero);
        w->ReImprimir();
        return shownWindow<ReportPreview>();
    }

    // Gives a null image when no item has that name, so a missing code fails at the decode
    // comparison instead of dereferencing null.
    static QImage picture(const ReportDocument& doc, const QString& name)
    {
        const auto f = doc.first(name);
        return f ? f->picture() : QImage();
    }

private slots:
    // Runs once for the whole run, so openWindow can find frmMov_FacturaEspecial by its name in
    // every test.
    void initTestCase() { registerEInvoicingWindows(); }

    // Runs before every test function and every data row, so each starts from the same two
    // certified invoices and the default format.
    void init()
    {
        c = std::make_unique<TestCompany>();
        addSpecialInvoices(*c);
        // FE-1 and FE-2 certified; the supplier has a telephone and no tax id.
        c->sql(QStringLiteral(
            "INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S'), ('FelFormatoFE', '02');"
            "INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion, IdSat,"
            " IdSerieSat, Cae, IdUsuario, Fecha) VALUES"
            " ('CER', 'FESP', 'FE', 1, 'true', 'ok', '2919711047', '7C1A2B3D', '%1', 'ana', '2021-02-04 15:08:10'),"
            " ('CER', 'FESP', 'FE', 2, 'true', 'ok', '0194407713', '0B9E4D21', '%2', 'ana', '2021-02-05 09:01:02');")
                   .arg(kUuid1, kUuid2));
        // documentPageIsTakenAsConfigured overwrites this value to check that the prefix is used
        // as written.
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("URLDOCUMENTO"), kPage);
        // The logged-in user differs from the creator 'ana', so olderPathLayout can tell the
        // creator's line from the current user's line.
        ls().CurrentUser = QStringLiteral("luis");
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        // Declared first, so it is destroyed last, after the dialogs and company have been reset.
        CloseAll closeAll;
        dialogs.reset();
        c.reset();
    }

    // Covers a plain URL with a UUID, non-ASCII letters, and a payload of more than 300 characters
    // that needs a larger symbol.
    void qrCodesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("page and uuid") << kPage + kUuid1;
        QTest::newRow("accents") << QStringLiteral("FACTURA ESPECIAL ELECTRÓNICA Ñandú");
        QTest::newRow("long") << kPage + QString(300, u'A');
    }

    void qrCodesReadBack()
    {
        QFETCH(QString, text);
        QVERIFY(QrCodeAvailable());
        // The width is checked to be a multiple of 5, which matches the 5 pixels per module that
        // twoCopyLayouts assumes.
        const QImage img = QrCodeImage(text, 3, 5, QrLevel::L);
        QVERIFY(!img.isNull());
        QCOMPARE(img.width() % 5, 0);
        QCOMPARE(DecodeQr(img), QStringList{text});
        // Empty text must give a null image, not a blank code.
        QVERIFY(QrCodeImage(QString(), 3, 5, QrLevel::L).isNull());
    }

    // Each row gives a two-copy format code, the heading its upper half prints, and whether that
    // layout has the withholdings block.
    void twoCopyLayouts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("quenta");
        QTest::newRow("Norsa") << "02" << "ORIGINAL - PROVEEDOR" << false;
        QTest::newRow("Odrin") << "03" << "ORIGINAL - CLIENTE" << false;
        QTest::newRow("Quenta") << "05" << "ORIGINAL - CLIENTE" << true;
    }

    void twoCopyLayouts()
    {
        QFETCH(QString, format);
        QFETCH(QString, original);
        QFETCH(bool, quenta);
        setFormat(format);
        ReportPreview* p = reprint(QStringLiteral("FE"), QStringLiteral("1"));
        QVERIFY(p);
        // An empty message list means the reprint found the invoice and its certification without
        // warning.
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(p->windowTitle(), QStringLiteral("Factura Especial"));
        const ReportDocument& doc = p->document();
        QCOMPARE(doc.pageCount(), 1);
        // Exactly one original heading and one copy heading, both on the single page.
        QCOMPARE(doc.findText(original).size(), size_t(1));
        QCOMPARE(doc.findText(QStringLiteral("COPIA - ARCHIVO")).size(), size_t(1));

        // Both halves carry the same data, the copy 7,290 twips lower.
        auto both = [&](const char* name) {
            // Puts the upper half's texts first and then the "2"-suffixed copy's texts, so each
            // expected list reads upper, lower.
            return doc.textsOf(QString::fromLatin1(name)) + doc.textsOf(QString::fromLatin1(name) + QStringLiteral("2"));
        };
        QCOMPARE(both("tNombre"), (QStringList{"PEDRO AJQUI TZOC", "PEDRO AJQUI TZOC"}));
        QCOMPARE(both("tNit"), (QStringList{"2546789010101", "2546789010101"}));
        QCOMPARE(both("Autorizacion"), (QStringList{kUuid1, kUuid1}));
        QCOMPARE(both("Serie"), (QStringList{"7C1A2B3D", "7C1A2B3D"}));
        QCOMPARE(both("Numero"), (QStringList{"2919711047", "2919711047"}));
        QCOMPARE(both("Referencia"), (QStringList{"FE-1", "FE-1"}));
        QCOMPARE(both("RazonSocial"), (QStringList{"LA EMPRESA, S.A.", "LA EMPRESA, S.A."}));
        QCOMPARE(both("tHechoPor"), (QStringList{"ana", "ana"}));
        // The expected text is built with the same display formatter the layouts use, so the check
        // follows the configured date style instead of a fixed string.
        const QString issued = DisplayFormat::date(QDate(2021, 2, 4));
        QCOMPARE(both("tFecha"), (QStringList{issued, issued}));
        const QString certified = DisplayFormat::stamp(QDateTime(QDate(2021, 2, 4), QTime(15, 8, 10)));
        QCOMPARE(both("fCertificacion"), (QStringList{certified, certified}));
        // The certification time 15:08:10 must come out in 12-hour form.
        QVERIFY(certified.endsWith(QLatin1String("PM")));
        QCOMPARE(both("tTotalLetras"), (QStringList{"QUINIENTOS CON 00/100", "QUINIENTOS CON 00/100"}));
        const auto nombre = doc.first(QStringLiteral("tNombre")), nombre2 = doc.first(QStringLiteral("tNombre2"));
        // The copy's name sits exactly 7,290 twips below the upper one.
        QCOMPARE(nombre2->rect().top() - nombre->rect().top(), 7290.0);
        // The upper half runs from 650 to 7,850 twips, and the name must lie inside it.
        QVERIFY(nombre->rect().top() > 650 && nombre->rect().bottom() < 650 + 7200);

        // The QR code: the certifier's page of the document, in both halves,
        // at least 25 mm across with its quiet zone, clear of every text.
        const auto qr = doc.first(QStringLiteral("QRCode"));
        QVERIFY(qr);
        const QImage code = picture(doc, QStringLiteral("QRCode"));
        QCOMPARE(code.width(), code.height());
        QCOMPARE(qr->rect().width(), qr->rect().height());
        // Worked example: a 165-pixel image is 33 modules, and taking off the 8 quiet-zone modules
        // leaves 25 symbol modules.
        const int modules = code.width() / 5 - 8;   // 5 pixels a module, 4 modules of quiet zone each side
        // Scales the printed width down to the symbol without its quiet zone and compares it with
        // 25 mm in twips, about 1,417. With 25 modules out of 33, a 1,800-twip picture gives about
        // 1,363 and would fail.
        QVERIFY(qr->rect().width() * modules / (modules + 8) >= 25 / 25.4 * 1440);
        // The outer 20 pixels, 4 modules at 5 pixels each, must be pure white on every side.
        for (int y = 0; y < code.height(); ++y)
            for (int x = 0; x < code.width(); ++x)
                if (x < 20 || y < 20 || x >= code.width() - 20 || y >= code.height() - 20)
                    QVERIFY(code.pixelColor(x, y) == Qt::white);
        // The code must fit inside the upper half and within 10,800 twips of the left margin.
        QVERIFY(qr->rect().top() > 650 && qr->rect().bottom() < 650 + 7200 && qr->rect().right() <= 650 + 10800);
        QCOMPARE(doc.first(QStringLiteral("QRCode2"))->rect().top() - qr->rect().top(), 7290.0);
        // Only non-empty text items are checked, and a failure reports the item's name.
        for (const ReportItem& item : doc.page(0).items)
            if (item.kind == ReportItem::Kind::Text && !item.text.isEmpty())
                QVERIFY2(!item.rect().intersects(qr->rect()), qPrintable(item.name()));
        // Both halves must decode to the configured prefix plus FE-1's Cae.
        QCOMPARE(DecodeQr(picture(doc, QStringLiteral("QRCode"))), QStringList{kPage + kUuid1});
        QCOMPARE(DecodeQr(picture(doc, QStringLiteral("QRCode2"))), QStringList{kPage + kUuid1});

        // Only Quenta prints the withholdings block and its own supplier fields.
        if (quenta) {
            // What is withheld and what the supplier is paid, in both halves.
            QCOMPARE(both("rIVA"), (QStringList{"Q. 53.57", "Q. 53.57"}));
            QCOMPARE(both("rISR"), (QStringList{"Q. 22.32", "Q. 22.32"}));
            QCOMPARE(both("rTotal"), (QStringList{"Q. 424.11", "Q. 424.11"}));
            // Printed once in each half.
            QCOMPARE(doc.findText(QStringLiteral("Total a Pagar:")).size(), size_t(2));
            // The block stands in the middle of the half, below the description and above the total.
            const auto block = doc.first(QStringLiteral("lrIVA"));
            QVERIFY(block->rect().top() > doc.first(QStringLiteral("tDescripcion"))->rect().bottom());
            QVERIFY(doc.first(QStringLiteral("rTotal"))->rect().bottom() < doc.first(QStringLiteral("lTotalLetras"))->rect().top());
            QCOMPARE(both("tTotal"), (QStringList{"Q. 500.00", "Q. 500.00"}));
            QCOMPARE(both("tDescripcion"), (QStringList{"COMPRA DE MAIZ", "COMPRA DE MAIZ"}));
            QCOMPARE(both("IdCliente"), (QStringList{"00020", "00020"}));
            QCOMPARE(both("corpNit"), (QStringList{"NIT: 1234567K", "NIT: 1234567K"}));
            QCOMPARE(doc.findText(QStringLiteral("CUI:")).size(), size_t(2));
            // The two halves label the total differently: the copy adds the currency sign.
            QCOMPARE(doc.textsOf(QStringLiteral("lTotal")), QStringList{"TOTAL"});
            QCOMPARE(doc.textsOf(QStringLiteral("lTotal2")), QStringList{"TOTAL Q."});
            // Quenta prints the description in tDescripcion and has no Field3 line items.
            QVERIFY(doc.findByName(QStringLiteral("Field3")).empty());
        } else {
            // The twin layouts print the total as a bare number, with no currency sign.
            QCOMPARE(both("tTotal"), (QStringList{"500.00", "500.00"}));
            // Every line of the invoice, in each half, under the headings.
            QCOMPARE(doc.textsOf(QStringLiteral("Field3")), (QStringList{"COMPRA DE MAIZ", "COMPRA DE MAIZ"}));
            QCOMPARE(doc.textsOf(QStringLiteral("Field5")), (QStringList{"500.00", "500.00"}));
            const auto lines = doc.findByName(QStringLiteral("Field3"));
            // Relies on findByName returning the upper half's line first.
            QCOMPARE(lines[1].item->rect().top() - lines[0].item->rect().top(), 7290.0);
            QVERIFY(lines[0].item->rect().top() > doc.first(QStringLiteral("lDescripcion"))->rect().bottom());
            // The twins print no currency name anywhere.
            QVERIFY(doc.findContaining(QStringLiteral("QUETZALES")).empty());
            QVERIFY(doc.findByName(QStringLiteral("SerieF")).empty());   // hidden
            // No withholdings block on the twins.
            for (const char* n : {"rIVA", "rISR", "rTotal", "lrIVA", "lrISR", "lrTotal", "rIVA2", "rTotal2"})
                QVERIFY2(doc.findByName(QString::fromLatin1(n)).empty(), n);
            // Neither the block's heading nor the net amount may appear under any other item name.
            QVERIFY(doc.findText(QStringLiteral("Total a Pagar:")).empty());
            QVERIFY(doc.findContaining(QStringLiteral("Retención")).empty());
            QVERIFY(doc.findContaining(QStringLiteral("424.11")).empty());
            // The description area: 2,160 twips between the headings and the total, the lines at its top.
            for (const QString sfx : {QString(), QStringLiteral("2")}) {
                // Runs once with no suffix for the upper half and once with "2" for the copy.
                const auto area = doc.first(QStringLiteral("BoxDescripcion") + sfx);
                const auto headings = doc.first(QStringLiteral("BoxTitulos") + sfx);
                QVERIFY(area && headings);
                QCOMPARE(area->rect().height(), 2160.0);
                QCOMPARE(area->rect().top(), headings->rect().bottom());
                QVERIFY(area->rect().bottom() <= doc.first(QStringLiteral("lTotalLetras") + sfx)->rect().top());
                const auto line = doc.first(QStringLiteral("Field3"));
                QVERIFY(line->rect().top() >= doc.first(QStringLiteral("BoxDescripcion"))->rect().top());
                // The first line must start within 165 twips of the area's top, so the lines sit
                // at its top.
                QVERIFY(line->rect().top() - doc.first(QStringLiteral("BoxDescripcion"))->rect().top() < 165);
            }
        }
    }


    // Printed and read back as a phone would from paper: each half's code
    // decodes from a 150-dpi rendering of the page.
    void codeReadsFromThePrintedPage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("Norsa") << "02";
        QTest::newRow("Odrin") << "03";
        QTest::newRow("Quenta") << "05";
    }

    // Goes further than the preview: saves the page as a PDF, renders it, and reads the codes from
    // the pixels.
    void codeReadsFromThePrintedPage()
    {
        QFETCH(QString, format);
        setFormat(format);
        ReportPreview* p = reprint(QStringLiteral("FE"), QStringLiteral("1"));
        QVERIFY(p);
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(QStringLiteral("factura.pdf"));
        // The save answer is queued before the action fires, so the save prompt it opens receives
        // this path.
        dialogs->answerSave(path);
        p->findChild<QAction*>(QStringLiteral("acPdf"))->trigger();
        const PdfFile pdf = readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pages, 1);
        // Renders page 1 at 150 dpi.
        const QImage page = pdf.render(1, 150);
        QVERIFY(!page.isNull());
        // The two halves apart, so that each code is read on its own.
        const QImage upper = page.copy(0, 0, page.width(), page.height() / 2);
        // The lower half takes the remaining rows, so an odd height loses none. For a height of
        // 1,651, the upper half is rows 0 to 824 and the lower half is 826 rows from row 825.
        const QImage lower = page.copy(0, page.height() / 2, page.width(), page.height() - page.height() / 2);
        QCOMPARE(DecodeQr(upper), QStringList{kPage + kUuid1});
        QCOMPARE(DecodeQr(lower), QStringList{kPage + kUuid1});
        // The withholdings block prints on Quenta's layout only.
        const bool quenta = format == QLatin1String("05");
        // The PDF's extracted text has three occurrences on Quenta and none on the other layouts.
        QCOMPARE(pdf.phrase(QStringLiteral("Total a Pagar:")).size(), quenta ? 3 : 0);
        QCOMPARE(pdf.text().contains(QStringLiteral("Q. 424.11")), quenta);
    }

    // A dollar invoice's copies show the dollar and say the amount in dollars.
    void dollarInvoiceOnTheTwoCopies_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("Norsa") << "02";
        QTest::newRow("Quenta") << "05";
    }

    void dollarInvoiceOnTheTwoCopies()
    {
        QFETCH(QString, format);
        // Adds a US dollar currency and series FX, then invoice FX-1 in USD at a rate of 7.75 with
        // a certification row. Its total of 235.79 is 200 plus 25.26 and 10.53.
        c->sql(QStringLiteral(
            "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local, CodigoISO) VALUES"
            " ('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ'), ('US$', 'DOLARES', 'US$', 7.75, 0, 'USD');"
            "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, IdMoneda) VALUES ('FX', 'SERIE FX', 'A', 'USD');"
            "INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total,"
            " IVA, ISR, Valor, Cantidad, Descripcion, IdMoneda, Tasa, Fecha, Estado, IdUsuarioCrea, FechaCrea) VALUES"
            " ('FX', 1, '00020', '2546789010101', 'A', 'B', 1, 235.79, 25.26, 10.53, 200, 1, 'ASESORIA', 'USD', 7.75,"
            "  '2021-02-05 10:00:00', 'A', 'ana', '2021-02-05 10:00:00');"
            "INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion, IdSat,"
            " IdSerieSat, Cae, IdUsuario, Fecha) VALUES ('CER', 'FESP', 'FX', 1, 'true', 'ok', '3019711047', '1C1A2B3D',"
            " '1C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10', 'ana', '2021-02-05 10:01:00');"));
        setFormat(format);
        ReportPreview* p = reprint(QStringLiteral("FX"), QStringLiteral("1"));
        QVERIFY(p);
        const ReportDocument& doc = p->document();
        auto both = [&](const char* name) {
            return doc.textsOf(QString::fromLatin1(name)) + doc.textsOf(QString::fromLatin1(name) + QStringLiteral("2"));
        };
        const QString words = QStringLiteral("DOSCIENTOS TREINTA Y CINCO CON 79/100 DOLARES");
        // The amount in words names the dollar currency in both halves.
        QCOMPARE(both("tTotalLetras"), (QStringList{words, words}));
        if (format == QLatin1String("05")) {
            QCOMPARE(both("rIVA"), (QStringList{"US$ 25.26", "US$ 25.26"}));
            // The amount paid, 200.00, is the 235.79 total less both withholdings.
            QCOMPARE(both("rTotal"), (QStringList{"US$ 200.00", "US$ 200.00"}));
        } else {
            QVERIFY(both("rIVA").isEmpty());
        }
        // The copy's total label carries the invoice's sign instead of the quetzal's.
        QCOMPARE(doc.textsOf(QStringLiteral("lTotal2")), QStringList{"TOTAL US$"});
        QVERIFY(doc.findText(QStringLiteral("TOTAL Q.")).empty());
        // No quetzal sign or name may appear on either half.
        QVERIFY(doc.findContaining(QStringLiteral("Q. ")).empty());
        QVERIFY(doc.findContaining(QStringLiteral("QUETZALES")).empty());
        // The total carries the sign only on Quenta's layout, as with the quetzal invoice.
        if (format == QLatin1String("05")) QCOMPARE(both("tTotal"), (QStringList{"US$ 235.79", "US$ 235.79"}));
        else QCOMPARE(both("tTotal"), (QStringList{"235.79", "235.79"}));
    }

    // The one-copy layouts print the document's currency.
    void dollarInvoiceOnTheGeneralLayout()
    {
        c->sql(QStringLiteral(
            "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local, CodigoISO) VALUES"
            " ('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ'), ('US$', 'DOLARES', 'US$', 7.75, 0, 'USD');"
            "UPDATE Series_FEspecial SET IdMoneda = 'USD' WHERE Serie = 'FE';"
            "UPDATE FacturaEspecial SET IdMoneda = 'USD' WHERE Serie = 'FE';"));
        // Calls both one-copy printers directly, without the invoice window, on FE-1 switched to
        // dollars.
        for (auto print : {&ImprimirFacturaE, &ImprimirFacturaELusar}) {
            ReportPreview* p = print(QStringLiteral("FE"), 1);
            QVERIFY(p);
            // The one-copy layouts show amounts with the sign and four decimals.
            QCOMPARE(p->document().textsOf(QStringLiteral("fTotal")), QStringList{"US$ 500.0000"});
            QCOMPARE(p->document().textsOf(QStringLiteral("lblTLetras")), QStringList{"QUINIENTOS CON 00/100 DOLARES"});
            QCOMPARE(p->document().textsOf(QStringLiteral("fPrecio")), QStringList{"US$ 500.0000"});
        }
    }

    // The document page's address is taken as configured: the code carries it as it stands.
    void documentPageIsTakenAsConfigured()
    {
        // Differs from kPage only in its scheme. The code must carry whichever value the ini
        // holds.
        const QString page = QStringLiteral("http://documentos.certificador.test/ver?uuid=");
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("URLDOCUMENTO"), page);
        setFormat(QStringLiteral("03"));
        ReportPreview* p = reprint(QStringLiteral("FE"), QStringLiteral("1"));
        QVERIFY(p);
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(DecodeQr(picture(p->document(), QStringLiteral("QRCode"))), QStringList{page + kUuid1});
        QCOMPARE(DecodeQr(picture(p->document(), QStringLiteral("QRCode2"))), QStringList{page + kUuid1});
    }

    void eachPrintHasItsOwnCode()
    {
        setFormat(QStringLiteral("02"));
        // Two separate previews stay open at once, one for each invoice.
        ReportPreview* first = ImprimirFacturaENorsa(QStringLiteral("FE"), 1);
        ReportPreview* second = ImprimirFacturaENorsa(QStringLiteral("FE"), 2);
        QVERIFY(first && second && first != second);
        // Each print encodes its own invoice's Cae, so the second print does not reuse the first
        // print's code.
        QCOMPARE(DecodeQr(picture(first->document(), QStringLiteral("QRCode2"))), QStringList{kPage + kUuid1});
        QCOMPARE(DecodeQr(picture(second->document(), QStringLiteral("QRCode"))), QStringList{kPage + kUuid2});
        QCOMPARE(DecodeQr(picture(second->document(), QStringLiteral("QRCode2"))), QStringList{kPage + kUuid2});
    }

    void printsThatCannotBeMadeSaySo_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such invoice") << 9 << "No se encontro la factura especial FE-9 para imprimir";
        QTest::newRow("not certified") << 3
                                       << "La factura especial FE-3 no esta certificada: no tiene numero de autorizacion";
    }

    void printsThatCannotBeMadeSaySo()
    {
        QFETCH(int, numero);
        QFETCH(QString, message);
        // FE-3 has no FelResultado row, so it exists but is uncertified. Number 9 does not exist
        // at all.
        c->sql(QStringLiteral("INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra,"
                              " IdGasto, Total, IVA, ISR, Valor, Fecha, Estado) VALUES ('FE', 3, '00020', '1', 'D', 'B', 1,"
                              " 10, 1.07, 0.45, 8.48, '2021-02-06', 'A')"));
        // Each two-copy printer must return null and show exactly one message. The dialogs are
        // cleared first so messages from the previous printer don't accumulate.
        for (auto print : {&ImprimirFacturaENorsa, &ImprimirFacturaEOdrin, &ImprimirFacturaEQuenta}) {
            dialogs->clear();
            QVERIFY(!print(QStringLiteral("FE"), numero));
            QCOMPARE(dialogs->messages(), QStringList{message});
        }
        // No failed print may leave a preview on screen.
        QVERIFY(!shownWindow<ReportPreview>());
    }

    void formatChoosesTheLayout_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("marker");   // a text only that layout prints; empty: nothing printed
        QTest::newRow("01 general") << "01" << "NIT: 1234567K";
        QTest::newRow("02 Norsa") << "02" << "ORIGINAL - PROVEEDOR";
        QTest::newRow("03 Odrin") << "03" << "LIBRE DE PROTESTO";
        QTest::newRow("04 Lusar") << "04" << "www.lusar.com.gt";
        QTest::newRow("05 Quenta") << "05" << "DATOS DEL CLIENTE";
        // An empty or unknown format code prints nothing and, as checked below, shows no message
        // either.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("06") << "06" << "";
    }

    void formatChoosesTheLayout()
    {
        QFETCH(QString, format);
        QFETCH(QString, marker);
        setFormat(format);
        ReportPreview* p = reprint(QStringLiteral("FE"), QStringLiteral("1"));
        // Checked before the branch, so silent failure is required for the unknown codes too.
        QCOMPARE(dialogs->messages(), QStringList());
        if (marker.isEmpty()) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QVERIFY(!p->document().findText(marker).empty());
    }

    void lusarPrintsItsLetterhead()
    {
        // Prints FE-1 with the default data, with no format or window involved.
        ReportPreview* p = ImprimirFacturaELusar(QStringLiteral("FE"), 1);
        QVERIFY(p);
        const ReportDocument& doc = p->document();
        for (const char* t : {"LUSAR", "DISTRIBUIDORA LUSAR, S.A.", "Calidad que se nota", "SUCURSAL CENTRAL",
                              "Calzada Roosevelt 22-43 Zona 11", "Guatemala, Guatemala", "NIT: 4521789-3",
                              "www.lusar.com.gt", "facturacion@lusar.com.gt"})
            QVERIFY2(!doc.findText(QString::fromUtf8(t)).empty(), t);
        // Nothing of the company's own letterhead; the certification strip and amounts as the general layout.
        QVERIFY(doc.findText(QStringLiteral("LA EMPRESA, S.A.")).empty());
        QCOMPARE(doc.textsOf(QStringLiteral("lPiePagina")), QStringList{"LUSAR"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field25")), QStringList{kUuid1});
        // These match the general layout's quetzal amounts, with the sign and four decimals.
        QCOMPARE(doc.textsOf(QStringLiteral("fTotal")), QStringList{"Q 500.0000"});
        QCOMPARE(doc.textsOf(QStringLiteral("lblTLetras")), QStringList{"QUINIENTOS CON 00/100 QUETZALES"});
        // The date is written out in Spanish from FE-1's date, 2021-02-04.
        QCOMPARE(doc.textsOf(QStringLiteral("lblFecha")), QStringList{"Guatemala, Jueves 4 de Febrero del 2021"});
    }

    void olderPathLayout()
    {
        // Gives series FE the FACE63 resolution type and texts, and records a FacturaGface result
        // for FE-2.
        c->sql(QStringLiteral(
            "UPDATE Series_FEspecial SET TipoERes = 'FACE63', eRes1 = 'GFACE: INFILE, S.A. DEL 1 AL 5000',"
            " eRes2 = 'RES. 2021-5-123456' WHERE Serie = 'FE';"
            "INSERT INTO FacturaGface (Serie, Numero, Resultado, Descripcion, IdSat, IdSerieSat, pSerie, pNoDocumento, Cae,"
            " Usuario, Fecha) VALUES ('FE', 2, 'true', 'DTE registrado', '100234567', '0000000002', 'FE', '2',"
            " 'A1B2C3D4E5', 'ana', '2021-02-05 09:00:30');"));
        // Uses the older FACE printer, which reads FacturaGface instead of FelResultado.
        ReportPreview* p = ImprimirFACE(QStringLiteral("FE"), 2);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Factura Especial"));
        const ReportDocument& doc = p->document();
        QCOMPARE(doc.textsOf(QStringLiteral("lDocumento")), QStringList{"FACTURA ESPECIAL"});
        // On this layout the Serie field shows the series' TipoERes, Numero shows IdSat, and
        // Field18 shows the Cae.
        QCOMPARE(doc.textsOf(QStringLiteral("Serie")), QStringList{"FACE63"});
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), QStringList{"100234567"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field18")), QStringList{"A1B2C3D4E5"});
        QCOMPARE(doc.textsOf(QStringLiteral("eRes1")), QStringList{"GFACE: INFILE, S.A. DEL 1 AL 5000"});
        QCOMPARE(doc.textsOf(QStringLiteral("eRes2")), QStringList{"RES. 2021-5-123456"});
        // The newer authorization heading must not appear on this layout.
        QVERIFY(doc.findText(QStringLiteral("NUMERO DE AUTORIZACION")).empty());
        QCOMPARE(doc.textsOf(QStringLiteral("lblFecha")), QStringList{"Guatemala, Viernes 5 de Febrero del 2021"});
        QCOMPARE(doc.textsOf(QStringLiteral("lblTLetras")), QStringList{"QUINIENTOS OCHENTA Y NUEVE CON 48/100 QUETZALES"});
        QCOMPARE(doc.textsOf(QStringLiteral("fPrecio")), QStringList{"Q 589.4800"});
        // The creator's line starts with the creator's name.
        QVERIFY(doc.textsOf(QStringLiteral("lblOInicial")).value(0).startsWith(QStringLiteral("ana  05-")));
        // The current-user line starts with the logged-in user set in init.
        QVERIFY(doc.textsOf(QStringLiteral("lblOActual")).value(0).startsWith(QStringLiteral("luis  ")));
        QVERIFY(!doc.findText(QStringLiteral("PELMAR")).empty());
        QVERIFY(!doc.findText(QStringLiteral("www.pelmar.com.gt")).empty());
        QCOMPARE(doc.textsOf(QStringLiteral("lPiePagina")), QStringList{"PELMAR"});
        // Eight lines fit between this header and footer on the half sheet.
        const auto header = doc.first(QStringLiteral("lCol0"));
        const auto footer = doc.first(QStringLiteral("lTotal"));
        // Between 1,440 and 1,620 twips lies between the header and the footer: room for eight
        // 180-twip lines but not nine.
        QVERIFY(footer->rect().top() - header->rect().bottom() >= 8 * 180);
        QVERIFY(footer->rect().top() - header->rect().bottom() < 9 * 180);
        // Checks the built commands without sending them: procedure name, code and parameters, in
        // the order each builder gives them.
        QCOMPARE(test::sent(olderPathPrintCommand(QStringLiteral("FE"), 15)),
                 test::SentCall("zebGetEDocumento", "08", {{"Numero", 15}, {"Serie", "FE"}}));
        QCOMPARE(test::sent(twoCopyInvoiceCommand(calls::GetFacturas2020::Header, QStringLiteral("FE"), 15)),
                 test::SentCall("zebGetFacturas2020", "05", {{"Serie", "FE"}, {"Numero", 15}}));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
KELO_TEST_MAIN(TestInvoiceLayouts)
#include "test_invoice_layouts.moc"
