// Lays out a 5 000-line journal (page header with the page box, groups of
// 50 lines with sums, five fields a line, report totals) into a document and
// writes it as a PDF; prints both times with their aims, the file's size,
// and (for comparison) the time of the painter's PDF engine, which takes
// documents with texts outside WinAnsi.
//   bench_report [--smoke] [lines]
#include "BenchSupport.h"
#include "platform/os/TimeZone.h"
#include "platform/os/Allocator.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportOutput.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kelo;

namespace {

// Builds a journal printout: a page header with a title, a page box and column headings, one group
// per Partida with its own sums, a detail of five fields, report totals and a page footer; run()
// lays rows out into the document it returns.
class Journal : public ReportLayout {
public:
    Journal()
    {
        caption = QStringLiteral("Libro diario");
        defaultFont = ReportFont{QStringLiteral("Arial Narrow"), 8.5};
        // Positions and sizes below share the units of these margins; the header's rightmost items
        // end at 10800.
        page.setMargins(720);
        ReportSection& ph = pageHeader();
        ph.height = 1575;
        ph.addLabel(QStringLiteral("NomCorp"), 1170, 0, 7920, 180, QStringLiteral("EMPRESA DE PRUEBA, S.A.")).setBold();
        ph.addLabel(QStringLiteral("lReporte"), 1170, 270, 7920, 180, QStringLiteral("LIBRO DIARIO"));
        // The rectangle from 9360 to 10800 frames the label, the page number, the slanted line and
        // the page count placed inside it.
        ph.addRectangle(QStringLiteral("Shape1"), 9360, 0, 1440, 720);
        ph.addLabel(QStringLiteral("Label17"), 9360, 90, 1440, 270, QStringLiteral("PAGINA:"))
            .setFont(QStringLiteral("Arial"), 10)
            .setAlign(Qt::AlignHCenter);
        ph.addPageNumber(QStringLiteral("Field14"), 9450, 360, 540, 360).setFont(QStringLiteral("Arial"), 10);
        ph.addLine(QStringLiteral("Line5"), 9990, 540, 10170, 360);
        ph.addPageCount(QStringLiteral("Field15"), 10170, 360, 540, 360).setFont(QStringLiteral("Arial"), 10);
        ph.addLabel(QStringLiteral("Label18"), 0, 1260, 1530, 270, QStringLiteral("Cuenta")).setBold();
        ph.addLabel(QStringLiteral("Label19"), 1620, 1260, 4950, 270, QStringLiteral("Descripcion")).setBold();
        ph.addLabel(QStringLiteral("Label23"), 8100, 1260, 1260, 270, QStringLiteral("Debe")).setBold().setAlign(Qt::AlignRight);
        ph.addLabel(QStringLiteral("Label24"), 9450, 1260, 1350, 270, QStringLiteral("Haber")).setBold().setAlign(Qt::AlignRight);
        ph.addLine(QStringLiteral("Line6"), 0, 1530, 10800, 1530);

        // Rows with the same Partida value form one group; journalRows gives each group 50 rows.
        ReportGroup& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Partida"));
        g.header->height = 270;
        g.header->addField(QStringLiteral("fPartida"), 0, 0, 3000, 270, QStringLiteral("Partida")).setBold();

        ReportSection& d = detail();
        d.height = 270;
        // IdCuenta is printed through the mask "#-#-##-##".
        d.addField(QStringLiteral("IdCuenta"), 0, 0, 1530, 270, QStringLiteral("IdCuenta"), QStringLiteral("#-#-##-##"));
        d.addField(QStringLiteral("Field18"), 1620, 0, 4950, 270, QStringLiteral("Cuenta"));
        d.addField(QStringLiteral("Field20"), 6660, 0, 1350, 270, QStringLiteral("CentroDeCosto"));
        d.addField(QStringLiteral("Field22"), 8100, 0, 1260, 270, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        d.addField(QStringLiteral("Field23"), 9450, 0, 1350, 270, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        // Alternate shading, as the journal printout does.
        d.onFormat = [this](ReportSection& s) {
            // m_shade starts black, which is neither shade, so the first line is grey, the second
            // white and the third grey again.
            m_shade = m_shade == QColor(Qt::white) ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
            s.backColor = m_shade;
        };

        g.footer->height = 300;
        g.footer->addLine(QStringLiteral("Line8"), 8100, 0, 10800, 0);
        // The group scope sums Debe over the current Partida's lines; the report-scope sums below
        // add up every line.
        g.footer->addSum(QStringLiteral("sDebe"), 8100, 0, 1260, 270, QStringLiteral("Debe"), ReportControl::Scope::Group,
                         QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        g.footer->addSum(QStringLiteral("sHaber"), 9450, 0, 1350, 270, QStringLiteral("Haber"),
                         ReportControl::Scope::Group, QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);

        reportFooter().height = 300;
        reportFooter().addSum(QStringLiteral("Field24"), 8100, 0, 1260, 270, QStringLiteral("Debe"),
                              ReportControl::Scope::Report, QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        reportFooter().addSum(QStringLiteral("Field25"), 9450, 0, 1350, 270, QStringLiteral("Haber"),
                              ReportControl::Scope::Report, QStringLiteral("#,##0.00"))
            .setAlign(Qt::AlignRight);
        pageFooter().height = 615;
        pageFooter().addLabel(QStringLiteral("Label10"), 7650, 360, 3150, 180, QStringLiteral("Kelo - Cuentas por Pagar"))
            .setFont(QStringLiteral("Arial"), 4)
            .setAlign(Qt::AlignRight);
    }

private:
    // Black as the start makes the first detail line grey; see onFormat.
    QColor m_shade = QColor(0, 0, 0);
};

// Builds n rows, 50 to a Partida: i = 0 to 49 fall in "Partida 1", and i = 50 begins "Partida 2".
RowSet journalRows(int n)
{
    RowSet rs;
    rs.setColumns({"Partida", "IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber"});
    // Room for all n rows is reserved, so appending does not regrow the set.
    rs.reserveRows(n);
    for (int i = 0; i < n; ++i) {
        // Even rows are debits and odd rows credits; the other column holds 0.
        const bool debit = i % 2 == 0;
        // The product is taken modulo 1000 before the sum: i = 3 gives 100 + 111 + 0.25 = 211.25.
        const double amount = 100 + (i * 37 % 1000) + 0.25;
        // The account is "1101" followed by i modulo 100 in two digits, so i = 7 gives "110107".
        rs.appendRow({Value::text(QStringLiteral("Partida %1").arg(i / 50 + 1)),
                      Value::text(QStringLiteral("1101%1").arg(i % 100, 2, 10, QLatin1Char('0'))),
                      Value::text(QStringLiteral("Cuenta contable numero %1").arg(i)),
                      Value::text(QStringLiteral("CC-%1").arg(i % 7)), Value::number(debit ? amount : 0),
                      Value::number(debit ? 0 : amount)});
    }
    return rs;
}

} // namespace

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    // Set before the QApplication exists, since Qt chooses its platform when the application is
    // built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = bench::takeSmoke(argc, argv);
    // The allocator as the program tunes it at start (KELO_BENCH_DEFAULT_ALLOCATOR=1: its defaults).
    if (qEnvironmentVariableIntValue("KELO_BENCH_DEFAULT_ALLOCATOR") != 1) TuneAllocator();
    QApplication app(argc, argv);
    // A line count given on the command line is at least 1.
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : smoke ? 200 : 5000;
    const int runs = smoke ? 1 : 3;
    // The rows are built once, outside every timer, and shared by all runs.
    const RowSet rows = journalRows(lines);

    // Warm the font caches once, as a running program has them.
    {
        Journal warm;
        // Fifty rows make one group, enough to reach every font and the PDF writer once before
        // timing.
        warm.run(journalRows(50));
        QTemporaryDir dir;
        ReportOutput::writePdf(warm.document(), dir.filePath(QStringLiteral("warm.pdf")));
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("diario.pdf"));
    // Both start far above any time, so std::min lets the first run's figures replace them.
    double layoutMs = 1e18, pdfMs = 1e18;
    bool ok = true;
    QString error;
    int pages = 0;
    size_t items = 0;
    for (int i = 0; i < runs; ++i) {
        Journal rep;
        QElapsedTimer t;
        t.start();
        // Each run uses a fresh Journal, so groups, sums and shading start again.
        const ReportDocument& doc = rep.run(rows);
        layoutMs = std::min(layoutMs, t.nsecsElapsed() / 1e6);
        t.restart();
        // writePdf stands left of &&, so it is called on every run even after a failure; error
        // keeps the last message.
        ok = ReportOutput::writePdf(doc, pdf, &error) && ok;
        pdfMs = std::min(pdfMs, t.nsecsElapsed() / 1e6);
        // Pages and items come from the last run; items adds up every page's item list.
        pages = doc.pageCount();
        items = 0;
        for (const ReportPage& p : doc.pages) items += p.items.size();
    }

    // The file measured is the one the last run wrote.
    const double sizeKb = QFileInfo(pdf).size() / 1024.0;

    // The same document with one text the standard fonts cannot show.
    double painterMs = 0;
    {
        Journal rep;
        // doc is held by value here, so the item pushed below goes into this local document only.
        ReportDocument doc = rep.run(rows);
        ReportItem other;
        other.setRect(QRectF(720, 720, 3000, 270));
        other.text = QStringLiteral("Łódź");
        // The extra item goes on the last page with a text outside WinAnsi, so this document is
        // written through the painter's engine.
        doc.pages.back().items.push_back(other);
        QElapsedTimer t;
        t.start();
        ok = ReportOutput::writePdf(doc, dir.filePath(QStringLiteral("painter.pdf")), &error) && ok;
        // A single run, not the best of several, as the printed line states.
        painterMs = t.nsecsElapsed() / 1e6;
    }

    std::printf("bench_report: a journal of %d lines, %d pages, %zu items (best of %d)\n", lines, pages, items, runs);
    std::printf("  %-46s %9.1f ms\n", "layout into a document", layoutMs);
    // When a write failed, the label shows the error text in place of "PDF written".
    std::printf("  %-46s %9.1f ms  %6.2fx the layout, %.0f KB\n", ok ? "PDF written" : qPrintable(error), pdfMs,
                layoutMs > 0 ? pdfMs / layoutMs : 0.0, sizeKb);
    std::printf("  %-46s %9.1f ms  %6.2fx the layout (one run)\n", "PDF through the painter (text outside WinAnsi)",
                painterMs, layoutMs > 0 ? painterMs / layoutMs : 0.0);
    std::printf("\n");
    bench::aim("layout of the document", layoutMs, 1000, "ms");
    // This aim is relative: the PDF may take at most three times the layout's time, so a faster
    // layout tightens it.
    bench::aim("PDF, times the layout", layoutMs > 0 ? pdfMs / layoutMs : 0.0, 3, "x");
    // The exit code is 1 when any PDF write failed, the painter's included.
    return ok ? 0 : 1;
}
