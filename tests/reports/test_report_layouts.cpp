/*
 * Checks the printed layout of the payables reports, the bank debit note, the bank voucher and the
 * liquidation against a demo company that initTestCase builds once in a temporary directory. Each
 * test prints through print(), which drives a report screen or print procedure and hands back the
 * document of the one new visible ReportPreview. The tests then walk that ReportDocument page by
 * page, picking items by section and name. They check that no text is clipped, that headings sit
 * above the first detail line, that group headers print once per supplier, that some reports print
 * no totals, and that a PDF round trip keeps phrases whole. init points the login at the shared
 * demo file before each test, and cleanup closes the windows and drops the TestCompany.
 */
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "liquidations/arMov_CxL.h"
#include "paymentemission/arMovBanco.h"
#include "paymentemission/arNotaDebitoBan.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportOutput.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include "reports/ReportsWindows.h"
#include "reports/arRep_DetalleAbonos.h"
#include "reports/frmRep_CxP.h"
#include "reports/frmRep_DetalleAbonos.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/PdfFile.h"
#include "platform/widgets/DatePicker.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// The previews shown, newest last.
QList<ReportPreview*> previews()
{
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) out << p;
    return out;
}

// Dates go into the date fields as bare digits, day then month then year; 5 March 2024 becomes
// 05032024.
QString typed(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }

// Sections that frame a page rather than list its lines.
bool framing(const ReportItem& it)
{
    // These sections are skipped when checking that no listing line stands above the headings,
    // since page and report headers sit above them on purpose.
    return it.section() == QLatin1String("PageHeader") || it.section() == QLatin1String("PageFooter")
        || it.section() == QLatin1String("ReportHeader");
}

} // namespace

// The printouts of the demo company's year, as a clerk prints them: no text
// cut by its box; headings in a page header open every page that lists
// lines, headings in a group header print where the group begins.
class TestReportLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir demo;
    // A fresh TestCompany is made by init for each test and reset by cleanup, so its login state
    // does not outlive a test.
    std::unique_ptr<test::TestCompany> co;

    // The file that createDemoCompany fills in the shared temporary directory; every test reads
    // the same file, so the liquidation update made by print() stays for the tests that run after
    // it.
    QString demoDb() const { return QDir(demo.path()).filePath(QStringLiteral("demo.db")); }
    // A value of the demo company's file.
    QString scalar(const QString& sql)
    {
        // Opens the demo file on each call and takes the first column of the first row; with no
        // rows it returns a null string, which later turns into id 0 through toLongLong.
        const RowSet rs = companydb::CompanyDb::open(demoDb())->execSql(sql, {});
        return rs.size() ? rs.at(0, 0).toString() : QString();
    }

    // The document of one printout, printed from its screen or its print
    // procedure; empty when it could not be made.
    ReportDocument print(const QString& which, test::Screens& screens)
    {
        // Every date range runs from a year before today up to today, so the demo data is judged
        // against the current date.
        const QDate today = QDate::currentDate();
        // Taken before printing so that the loop at the end can tell the new preview from those
        // already shown.
        const QList<ReportPreview*> before = previews();
        // For the ageing, the currency in `which` picks both the currency and the type: "US$"
        // gives US$ and E, anything else gives Q and L. "resumido" sets Detalle to R, and
        // "anticipos" sets Reporte to A.
        if (which.startsWith(QLatin1String("AR01"))) {
            QPointer<frmRep_CxP> w = screens.open<frmRep_CxP>(QStringLiteral("frmRep_CxP"));
            if (!w) return {};
            const bool dollars = which.contains(QLatin1String("US$"));
            test::chooseId(w->IdMoneda, dollars ? QStringLiteral("US$") : QStringLiteral("Q"));
            test::chooseId(w->Tipo, dollars ? QStringLiteral("E") : QStringLiteral("L"));
            if (which.contains(QLatin1String("resumido"))) test::chooseId(w->Detalle, QStringLiteral("R"));
            if (which.contains(QLatin1String("anticipos"))) test::chooseId(w->Reporte, QStringLiteral("A"));
            test::typeInto(w->Fecha, typed(today));
            test::click(w, QStringLiteral("cImprimir"));
        } else if (which.startsWith(QLatin1String("AR00")) || which.startsWith(QLatin1String("AR03"))) {
            // The payments applied and the statement share the supplier date-range screen; only
            // the statement also chooses a currency.
            const bool statement = which.startsWith(QLatin1String("AR03"));
            QPointer<SupplierRangeReport> w = screens.open<SupplierRangeReport>(
                statement ? QStringLiteral("frmRep_EstadoCuenta") : QStringLiteral("frmRep_DetalleAbonos"));
            if (!w) return {};
            test::typeInto(w->fInicial, typed(today.addYears(-1)));
            test::typeInto(w->fFinal, typed(today));
            // The cast is only sound because the screen opened under the name frmRep_EstadoCuenta
            // is a frmRep_EstadoCuenta.
            if (statement)
                test::chooseId(static_cast<frmRep_EstadoCuenta*>(w.data())->IdMoneda,
                               which.contains(QLatin1String("US$")) ? QStringLiteral("US$") : QStringLiteral("Q"));
            test::click(w, QStringLiteral("cImprimir"));
        } else if (which == QLatin1String("liquidacion")) {
            // The advance liquidated with the most lines, its expenses those
            // of the longest name.
            companydb::CompanyDb::open(demoDb())->run(QStringLiteral("UPDATE PagosCxPDet SET IdGasto = (SELECT IdGasto FROM Gastos ORDER BY length(Descripcion) DESC, "
                                   "IdGasto LIMIT 1) WHERE Tipo = 'G' AND IdCxP IN (SELECT IdCxP FROM PagosCxL)"),
                    {});
            // Picks the payment with the most detail lines among those that have a journal, with
            // ties going to the lowest IdPago.
            PrintLiquidation(scalar(QStringLiteral(
                "SELECT l.IdPago FROM PagosCxL l JOIN PagosCxPDet d ON d.IdCxP = l.IdCxP "
                "WHERE l.IdDiario IS NOT NULL GROUP BY l.IdPago ORDER BY count(*) DESC, l.IdPago LIMIT 1")));
        } else if (which == QLatin1String("nota de debito")) {
            // The lowest issued movement (Estado E) whose transaction is not a cheque; when there
            // is none, scalar gives an empty string and the id becomes 0.
            const qint64 id = scalar(QStringLiteral(
                "SELECT m.IdMovBanco FROM BancosMovimientos m JOIN BancosTransacciones t "
                "ON t.IdTipoTransaccion = m.IdTipoTransaccion WHERE m.Estado = 'E' AND t.Parametro <> 'Cheque' "
                "ORDER BY m.IdMovBanco LIMIT 1")).toLongLong();
            // The transaction name and the bank account text are passed as fixed strings, not read
            // from the movement.
            PrintBankDebitNote(debitNoteCommand(id), QStringLiteral("TRANSFERENCIA ELECTRONICA"),
                               QStringLiteral("BANCO INDUSTRIAL - 001-234567-8"));
        } else if (which == QLatin1String("voucher")) {
            // Prints the voucher of the lowest issued bank movement, whatever its transaction
            // type.
            PrintBankVoucher(scalar(QStringLiteral("SELECT min(IdMovBanco) FROM BancosMovimientos WHERE Estado = 'E'"))
                                 .toLongLong());
        }
        // Returns the first preview that was not visible before printing; with none, for example
        // when a screen failed to open, the empty document makes the callers' page checks fail.
        for (ReportPreview* p : previews())
            if (!before.contains(p)) return p->document();
        return {};
    }

private slots:
    // Runs once for the whole class: the report windows are registered and the demo company is
    // created before any test opens a screen by name.
    void initTestCase()
    {
        registerReportsWindows();
        companydb::createDemoCompany(demo.path());
    }

    void init()
    {
        co = std::make_unique<test::TestCompany>();
        // The connection string of the new TestCompany has its own database path swapped for the
        // demo file, so every screen in the test reads the demo data.
        ls().ConnectionString = co->connectionString().replace(co->dbPath(), demoDb());
        co->loginAs(QStringLiteral("demo"));
        ls().CompanyName = QStringLiteral("COMERCIAL DEMO, S.A.");
    }

    void cleanup()
    {
        {
            // The inner scope ends the CloseAll object before co is reset, so the windows go
            // first.
            test::CloseAll closeAll;
        }
        co.reset();
    }

    // `which` selects the branch of print(): "AR01 Q resumido" takes the ageing branch with Q,
    // type L and Detalle R. minPages is the least page count accepted.
    void nothingCutAndHeadingsOnEveryPage_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("heading");   // on every page that lists lines, above them
        QTest::addColumn<int>("minPages");
        QTest::addColumn<bool>("everyPage");   // the headings stand in the page header
        QTest::newRow("AR00 pagos aplicados") << "AR00" << "hDocumento" << 3 << false;
        QTest::newRow("AR01 detallado Q") << "AR01 Q" << "hDocumento" << 2 << false;
        QTest::newRow("AR01 detallado US$") << "AR01 US$" << "hDocumento" << 1 << false;
        QTest::newRow("AR01 resumido") << "AR01 Q resumido" << "hProveedor" << 1 << true;
        QTest::newRow("AR01 anticipos") << "AR01 Q anticipos" << "hDocumento" << 1 << false;
        QTest::newRow("AR03 estado de cuenta Q") << "AR03 Q" << "hFecha" << 3 << false;
        QTest::newRow("AR03 estado de cuenta US$") << "AR03 US$" << "hFecha" << 1 << false;
        QTest::newRow("liquidacion") << "liquidacion" << "hCuenta" << 1 << true;
        QTest::newRow("nota de debito") << "nota de debito" << "hCuenta" << 1 << true;
        QTest::newRow("voucher bancario") << "voucher" << "hCuenta" << 1 << true;
    }
    void nothingCutAndHeadingsOnEveryPage()
    {
        QFETCH(QString, which);
        QFETCH(QString, heading);
        QFETCH(int, minPages);
        QFETCH(bool, everyPage);
        test::Screens screens;
        const ReportDocument doc = print(which, screens);
        // The failure message shows the actual page count.
        QVERIFY2(doc.pageCount() >= minPages, qPrintable(QString::number(doc.pageCount())));
        int lines = 0;
        // Each item in a Detail section counts as one line; a report with no detail items fails
        // here.
        for (const ReportPage& page : doc.pages)
            for (const ReportItem& it : page.items) lines += it.section() == QLatin1String("Detail") ? 1 : 0;
        QVERIFY(lines > 0);

        QStringList cut;
        // Each clipped item is listed with its 1-based page, its name and its text.
        for (const ReportDocument::Found& f : doc.clipped())
            cut << QStringLiteral("p%1 %2 \"%3\"").arg(f.page + 1).arg(f->name(), f->text);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

        // When the headings belong to a group header, only their first appearance is checked: its
        // bottom may lie at most 0.5 below the top of the first detail text on that page, and no
        // earlier page may hold any detail item.
        if (!everyPage) {
            // Printed with the first group, above its first line.
            const auto headings = doc.findByName(heading);
            QVERIFY(!headings.empty());
            const auto first = headings.front();
            // A sentinel: on a page with no detail text it stays at 1e12, and the position check
            // passes trivially.
            double firstLine = 1e12;
            for (const ReportItem& it : doc.page(first.page).items)
                if (it.section() == QLatin1String("Detail") && it.kind == ReportItem::Kind::Text)
                    firstLine = qMin(firstLine, it.rect().top());
            QVERIFY(first->rect().bottom() <= firstLine + 0.5);
            for (int p = 0; p < first.page; ++p)
                for (const ReportItem& it : doc.page(p).items) QVERIFY(it.section() != QLatin1String("Detail"));
            return;
        }
        // When the headings stand in the page header, every page that lists lines must carry the
        // heading, and its first occurrence must end no lower than 0.5 below the first detail
        // text.
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportPage& page = doc.page(p);
            double headingBottom = -1, firstBody = 1e12;
            for (const ReportItem& it : page.items) {
                if (it.name() == heading && headingBottom < 0) headingBottom = it.rect().bottom();
                if (it.section() == QLatin1String("Detail") && it.kind == ReportItem::Kind::Text)
                    firstBody = qMin(firstBody, it.rect().top());
            }
            // The sentinel is untouched, so the page holds no detail text and there is nothing to
            // check.
            if (firstBody > 1e11) continue;   // a page of totals alone
            const QString where = QStringLiteral("page %1 of %2").arg(p + 1).arg(doc.pageCount());
            QVERIFY2(headingBottom >= 0, qPrintable(where));
            QVERIFY2(headingBottom <= firstBody + 0.5, qPrintable(where));
            // Nothing of the listing stands above the headings.
            for (const ReportItem& it : page.items)
                if (!framing(it) && it.kind == ReportItem::Kind::Text && it.rect().bottom() < headingBottom - 200)
                    QVERIFY2(it.section() != QLatin1String("Detail"), qPrintable(where + QStringLiteral(": ") + it.text));
        }
    }

    // A group header prints where its group begins, not again on the page
    // its group goes on to; the ageing closes with its totals.
    void groupHeadersOnlyWhereTheGroupChanges_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("group");   // the group header's section
        QTest::addColumn<QStringList>("totals");   // printed at the end of the report
        QTest::addColumn<bool>("continues");   // the fixture runs a group on over a page
        // AR00 and AR03 must run a group on over a page break. The ageing row must instead end
        // with its two totals on the last page.
        QTest::newRow("AR00") << "AR00" << "ghProveedor" << QStringList() << true;
        QTest::newRow("AR01") << "AR01 Q" << "ghProveedores" << QStringList{"tSaldo", "tD0"} << false;
        QTest::newRow("AR03") << "AR03 Q" << "ghMoneda" << QStringList() << true;
    }
    void groupHeadersOnlyWhereTheGroupChanges()
    {
        QFETCH(QString, which);
        QFETCH(QString, group);
        QFETCH(QStringList, totals);
        QFETCH(bool, continues);
        test::Screens screens;
        const ReportDocument doc = print(which, screens);
        QVERIFY(doc.pageCount() > 1);
        // The supplier of each group header printed, in print order: each
        // once, as the rows change supplier.
        QStringList printed;
        int continued = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            bool hasLines = false, hasHeader = false;
            for (const ReportItem& it : doc.page(p).items) {
                hasLines = hasLines || it.section() == QLatin1String("Detail");
                if (it.section() == group && it.name() == QLatin1String("fIdProveedor")) {
                    hasHeader = true;
                    printed << it.text;
                }
            }
            if (hasLines && !hasHeader) ++continued;
        }
        QVERIFY(!printed.isEmpty());
        // A set as large as the list means no supplier's header printed twice; the list P1, P2, P2
        // gives a set of 2 against 3 and fails.
        QCOMPARE(QSet<QString>(printed.cbegin(), printed.cend()).size(), printed.size());
        if (continues) QVERIFY(continued > 0);
        for (const QString& t : totals) {
            const auto found = doc.findByName(t);
            // Each named total must appear exactly once, on the last page, with some text.
            QCOMPARE(found.size(), size_t(1));
            QCOMPARE(found.front().page, doc.pageCount() - 1);
            QVERIFY(!found.front()->text.isEmpty());
        }
    }

    // A year's statement of a bigger company opens on its first page and
    // lays out the others from the event loop, as the payments applied do,
    // and ends with the pages a whole run of the same rows gives.
    void longStatementOpensOnItsFirstPage()
    {
        QTemporaryDir big;
        // A second, larger demo company is built in its own directory. The connection string set
        // next lasts only for this test, because init rewrites it for the next one.
        companydb::createDemoCompany(big.path(), 3000);
        ls().ConnectionString =
            co->connectionString().replace(co->dbPath(), QDir(big.path()).filePath(QStringLiteral("demo.db")));
        test::Screens screens;
        const QDate today = QDate::currentDate();
        QPointer<frmRep_EstadoCuenta> w = screens.open<frmRep_EstadoCuenta>(QStringLiteral("frmRep_EstadoCuenta"));
        QVERIFY(w);
        test::typeInto(w->fInicial, typed(today.addYears(-1)));
        test::typeInto(w->fFinal, typed(today));
        test::chooseId(w->IdMoneda, QStringLiteral("Q"));
        // The same rows the screen prints are fetched directly, so the streamed preview can be
        // compared with a whole layout of them.
        const RowSet rows = RunCommand(w->reportCommand());
        QVERIFY2(rows.size() > 2000, qPrintable(QString::number(rows.size())));

        QVERIFY(test::click(w, QStringLiteral("cImprimir")));
        QPointer<ReportPreview> shown = previews().value(0);
        QVERIFY(shown);
        // Right after the click the preview is still laying out and holds only its first page.
        QVERIFY(shown->layingOut());
        QCOMPARE(shown->pageCount(), 1);
        while (shown && shown->layingOut()) QCoreApplication::processEvents();
        QVERIFY(shown);

        arRep_EstadoCuenta whole;
        // Laying out all rows at once gives the reference; the streamed document must match it in
        // page count and in the texts of each named field.
        const ReportDocument& all = whole.run(rows);
        const ReportDocument& streamed = shown->document();
        QVERIFY(all.pageCount() > 20);
        QCOMPARE(streamed.pageCount(), all.pageCount());
        for (const char* name : {"fIdProveedor", "fFecha", "fCargos", "fAbonos", "tSaldo"})
            QCOMPARE(streamed.textsOf(QString::fromLatin1(name)), all.textsOf(QString::fromLatin1(name)));
    }

    // The payments applied and the statement print no totals: their group
    // footers hold a rule alone and the report footer prints nothing.
    void paymentsAndStatementPrintNoTotals_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("AR00") << "AR00";
        QTest::newRow("AR03") << "AR03 Q";
    }
    void paymentsAndStatementPrintNoTotals()
    {
        QFETCH(QString, which);
        test::Screens screens;
        const ReportDocument doc = print(which, screens);
        QVERIFY(doc.pageCount() > 0);
        // Any text item in a section whose name starts with gf, or in the report footer, is
        // collected; one of them is enough to fail, and the message lists section and text.
        QStringList totals;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const ReportItem& it : doc.page(p).items)
                if ((it.section().startsWith(QLatin1String("gf")) || it.section() == QLatin1String("ReportFooter"))
                    && it.kind == ReportItem::Kind::Text)
                    totals << it.section() + QLatin1Char(' ') + it.text;
        QVERIFY2(totals.isEmpty(), qPrintable(totals.join(QStringLiteral("; "))));
        // No item anywhere in the document may contain "Total".
        QVERIFY(doc.findContaining(QStringLiteral("Total")).empty());
    }

    // Written as a PDF and read back, the texts that used to be cut are whole.
    void pdfShowsWholeTexts_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("signature of the debit note") << "nota de debito" << QStringLiteral("Vo Bo Dirección:");
        QTest::newRow("signature of the voucher") << "voucher" << QStringLiteral("Vo Bo Dirección:");
        QTest::newRow("ageing footer") << "AR01 Q" << QStringLiteral("Kelo - Cuentas por Pagar");
        QTest::newRow("payments heading") << "AR00" << QStringLiteral("MONEDA");
        QTest::newRow("expense of a liquidation") << "liquidacion" << QStringLiteral("REPUESTOS Y REPARACION DE VEHICULOS");
    }
    void pdfShowsWholeTexts()
    {
        QFETCH(QString, which);
        QFETCH(QString, phrase);
        test::Screens screens;
        const ReportDocument doc = print(which, screens);
        QVERIFY(doc.pageCount() > 0);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("impreso.pdf"));
        // The document is written to a PDF in a temporary directory and read back, so the check
        // sees the text as the PDF holds it rather than as the layout placed it.
        QVERIFY(ReportOutput::writePdf(doc, path));
        const test::PdfFile pdf = test::readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const QList<test::PdfFile::Word> words = pdf.phrase(phrase, 1);
        // When the phrase is not found, the failure message holds the text read back from the PDF.
        QVERIFY2(!words.isEmpty(), qPrintable(pdf.text(1)));
        // On one line.
        for (const test::PdfFile::Word& w : words) QVERIFY(qAbs(w.yMin - words.first().yMin) < 1);
    }
};

KELO_TEST_MAIN(TestReportLayouts)
#include "test_report_layouts.moc"
