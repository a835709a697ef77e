/*
 * Builds the two accounts-payable ageing layouts, detailed and summary, from shared pieces: a
 * company header, a page footer, a landscape page setup and a table of six amount columns (the
 * balance and five age buckets). That table drives the headings, detail fields, supplier subtotals
 * and report totals alike. At format time each detail row hides its zero bucket amounts and flips
 * its shading. The detailed layout can also export: its Excel tool hides the framing sections and
 * runs the report, and reportEnd writes the resulting document to a workbook and closes the
 * preview.
 */
#include "arRep_CxP.h"
#include "ReportExport.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportOutput.h"
#include "platform/ui/UserDialogs.h"
#include <QDateTime>

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kAmount = QStringLiteral("#,##0.00");
const QString kDate = QStringLiteral("dd-MMM-yyyy");
// ShadeRows compares against this exact colour, so a detail section must start at kWhite for the
// first row to come out shaded.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kShade(0xC0, 0xC0, 0xC0);
// The five bucket detail fields that HideZeroAmounts blanks. fSaldo is left out, so a zero balance
// still prints.
const QStringList kBucketFields{QStringLiteral("fD0"), QStringLiteral("fD30"), QStringLiteral("fD60"),
                                QStringLiteral("fD90"), QStringLiteral("fDMas")};
// The subtotal fields of the same buckets, hidden when zero in the supplier footer. stSaldo is
// left out the same way.
const QStringList kBucketSubtotals{QStringLiteral("stD0"), QStringLiteral("stD30"), QStringLiteral("stD60"),
                                   QStringLiteral("stD90"), QStringLiteral("stDMas")};

// The amount columns: column, heading, and the names of their detail,
// subtotal and total fields.
struct AmountCol {
    const char* column;
    const char* heading;
    const char* detail;
    const char* subtotal;
    const char* total;
};
// Entry order fixes the column order. Entry i is placed at the layout's left edge plus i × 1080,
// so the balance comes first and the 91+ bucket last.
const AmountCol kAmounts[] = {{"Saldo", "Saldo", "fSaldo", "stSaldo", "tSaldo"},
                              {"D0", "Al Dia", "fD0", "stD0", "tD0"},
                              {"D30", "de 1 a 30", "fD30", "stD30", "tD30"},
                              {"D60", "de 31 a 60", "fD60", "stD60", "tD60"},
                              {"D90", "de 61 a 90", "fD90", "stD90", "tD90"},
                              {"DMas", "de 91+", "fDMas", "stDMas", "tDMas"}};

// Turns the table's Latin-1 literals into QString for the layout calls.
QString name(const char* s) { return QString::fromLatin1(s); }

// Logo, company and the four heading lines the screen fills.
void companyHeader(ReportSection& rh)
{
    // The header is 1440 high and the logo is a 1440 square on its left, so the text starts at
    // 1530, just right of it.
    rh.height = 1440;
    rh.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    rh.addLabel(QStringLiteral("NomCorp"), 1530, 0, 10800, 360, QString()).setFont(kNarrow, 14.5).setAlign(Qt::AlignHCenter);
    // Four lines, each 270 high, are stacked under the 360-high name at 360, 630, 900 and 1170.
    // The last ends at 1170 + 270 = 1440, the header's bottom. Their texts stay empty here and are
    // set by name (lLinea1..lLinea4) before the run.
    const double tops[] = {360, 630, 900, 1170};
    for (int i = 0; i < 4; ++i)
        rh.addLabel(QStringLiteral("lLinea%1").arg(i + 1), 1530, tops[i], 10710, 270, QString())
            .setFont(kNarrow, 12)
            .setAlign(Qt::AlignHCenter);
}

void addAgeingFooter(ReportSection& pf)
{
    // fReportDate is bound to REPORTDATE here, but each layout's reportStart overwrites its text
    // with reportStamp().
    pf.height = 600;
    pf.addLabel(QStringLiteral("lPie"), 0, 90, 3600, 180, QStringLiteral("Kelo - Cuentas por Pagar")).setFont(kNarrow, 6);
    pf.addField(QStringLiteral("fReportDate"), 10800, 90, 2070, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kNarrow, 6);
    pf.addLabel(QStringLiteral("lUsuario"), 12960, 90, 1350, 180, QString()).setFont(kNarrow, 6).setAlign(Qt::AlignRight);
    pf.addLine(QStringLiteral("lnPie"), 10710, 285, 14310, 285);
    pf.addLabel(QStringLiteral("lPagina"), 12510, 315, 540, 180, QStringLiteral("PAGINA:")).setFont(kNarrow, 6);
    // Page number and page count sit between the PAGINA: and DE: labels, giving "PAGINA: n DE: m".
    pf.addPageNumber(QStringLiteral("fPagina"), 13050, 315, 450, 180).setFont(kNarrow, 6);
    pf.addLabel(QStringLiteral("lDe"), 13500, 315, 360, 180, QStringLiteral("DE:")).setFont(kNarrow, 6);
    pf.addPageCount(QStringLiteral("fPaginas"), 13860, 315, 450, 180).setFont(kNarrow, 6);
}

void setUpPage(ReportLayout& l)
{
    // Each reportStart calls this again, so changes made to the page between runs are undone.
    l.page.paper = PageSetup::Letter;
    l.page.orientation = PageSetup::Orientation::Landscape;
    l.page.setMargins(360, 360, 720, 720);
    l.previewZoom = 135;
}

} // namespace

// Compares the already formatted text, so a zero hides only when the kAmount mask renders it
// exactly as "0.00". A name with no control in the section is skipped. A nonzero value makes a
// field hidden on an earlier row visible again.
void HideZeroAmounts(ReportSection& section, const QStringList& fields)
{
    for (const QString& f : fields)
        if (ReportControl* c = section.find(f)) c->visible = c->text() != QLatin1String("0.00");
}

void ShadeRows(ReportSection& section, const QColor& shade)
{
    // Each call flips the section's colour. A section reset to white goes shade, white, shade, and
    // so on. Any colour other than kWhite, the shade included, becomes white.
    section.backColor = section.backColor == kWhite ? shade : kWhite;
}

QString reportStamp()
{
    // Formats the current local time with the same mask the footers' fReportDate uses.
    return DisplayFormat::dateTime(QDateTime::currentDateTime(), QStringLiteral("dd-MMM-yyyy   HH:MM:SS"));
}

arRep_CxPDetallado::arRep_CxPDetallado()
{
    caption = QStringLiteral("Cuenta por Pagar");
    defaultFont = ReportFont{kNarrow, 7};
    setUpPage(*this);
    companyHeader(reportHeader());
    // Height 0 hides the page header. The column headings live in the supplier group header
    // instead, so they repeat for each supplier.
    pageHeader().height = 0;

    // A new supplier group starts whenever IdProveedor changes between rows. Its header names the
    // supplier and its footer sums that supplier's amounts.
    ReportGroup& g = addGroup(QStringLiteral("ghProveedores"), QStringLiteral("gfProveedores"), QStringLiteral("IdProveedor"));
    ReportSection& gh = *g.header;
    gh.height = 420;
    gh.addField(QStringLiteral("fIdProveedor"), 0, 0, 630, 180, QStringLiteral("IdProveedor")).setBold();
    gh.addField(QStringLiteral("fNombre"), 720, 0, 6480, 180, QStringLiteral("Nombre")).setBold();
    gh.addLabel(QStringLiteral("hDocumento"), 0, 195, 1710, 180, QStringLiteral("Documento")).setBold();
    gh.addLabel(QStringLiteral("hFecha"), 1800, 195, 810, 180, QStringLiteral("Fecha")).setBold().setAlign(Qt::AlignHCenter);
    gh.addLabel(QStringLiteral("hVence"), 2700, 195, 810, 180, QStringLiteral("Vence")).setBold().setAlign(Qt::AlignHCenter);
    // Headings, fields and sums share x = 3600 + i × 1080 with width 990. For example, i = 0 puts
    // Saldo at 3600 and i = 5 puts 91+ at 9000, ending at 9990, where the subtotal and total rules
    // also end.
    for (int i = 0; i < 6; ++i)
        gh.addLabel(QStringLiteral("h") + name(kAmounts[i].column), 3600 + i * 1080, 195, 990, 180, name(kAmounts[i].heading))
            .setBold()
            .setAlign(Qt::AlignRight);
    gh.addLabel(QStringLiteral("hNotas"), 10080, 195, 5040, 180, QStringLiteral("Notas")).setBold();
    gh.addLine(QStringLiteral("lnGrupo"), 0, 390, 15120, 390);

    ReportSection& d = detail();
    d.height = 180;
    d.backColor = kWhite;
    d.addField(QStringLiteral("fFactura"), 0, 0, 1710, 180, QStringLiteral("Factura"));
    d.addField(QStringLiteral("fFecha"), 1800, 0, 810, 180, QStringLiteral("Fecha"), kDate).setAlign(Qt::AlignHCenter);
    d.addField(QStringLiteral("fVence"), 2700, 0, 810, 180, QStringLiteral("Vence"), kDate).setAlign(Qt::AlignHCenter);
    // Each amount field is bound to the column named in the table's column entry (Saldo, D0…DMas)
    // and shown with the two-decimal mask.
    for (int i = 0; i < 6; ++i)
        d.addField(name(kAmounts[i].detail), 3600 + i * 1080, 0, 990, 180, name(kAmounts[i].column), kAmount)
            .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fDescripcion"), 10080, 0, 5040, 180, QStringLiteral("Descripcion")).setWordWrap(false);
    // Runs once per detail row: zero buckets are blanked first, then the row's background flips.
    d.onFormat = [](ReportSection& s) {
        HideZeroAmounts(s, kBucketFields);
        ShadeRows(s, kShade);
    };

    ReportSection& gf = *g.footer;
    gf.height = 270;
    // Group-scope sums restart for each supplier, giving that supplier's subtotal in the same x
    // positions as the detail amounts.
    for (int i = 0; i < 6; ++i)
        gf.addSum(name(kAmounts[i].subtotal), 3600 + i * 1080, 30, 990, 180, name(kAmounts[i].column),
                  ReportControl::Scope::Group, kAmount)
            .setAlign(Qt::AlignRight);
    gf.addLine(QStringLiteral("lnSubtotal1"), 3600, 15, 9990, 15);
    gf.addLine(QStringLiteral("lnSubtotal2"), 3600, 225, 9990, 225);
    // Zero subtotals are hidden the same way, but the footer's colour is never flipped.
    gf.onFormat = [](ReportSection& s) { HideZeroAmounts(s, kBucketSubtotals); };

    addAgeingFooter(ReportLayout::pageFooter());
    // A hidden flag on the page footer that reads "1" during an export run and "0" otherwise. The
    // report header's format handler and reportEnd both read it by name.
    ReportLayout::pageFooter().addLabel(QStringLiteral("Exported"), 0, 450, 360, 120, QStringLiteral("0")).visible = false;

    ReportSection& rf = reportFooter();
    rf.height = 300;
    // Report-scope sums total every row of the run, drawn between two rules at 30 and 270.
    for (int i = 0; i < 6; ++i)
        rf.addSum(name(kAmounts[i].total), 3600 + i * 1080, 60, 990, 180, name(kAmounts[i].column),
                  ReportControl::Scope::Report, kAmount)
            .setBold()
            .setAlign(Qt::AlignRight);
    rf.addLine(QStringLiteral("lnTotal1"), 3600, 30, 9990, 30);
    rf.addLine(QStringLiteral("lnTotal2"), 3600, 270, 9990, 270);
    // During an export run the report header is also hidden at format time, in addition to
    // setExportSections hiding it before the run.
    reportHeader().onFormat = [this](ReportSection& s) {
        if (control(QStringLiteral("Exported")).text() == QLatin1String("1")) s.visible = false;
    };

    // Adds the preview's Excel button. Its caption is the text toolClick receives.
    addTool(QStringLiteral("Excel"));
}

void arRep_CxPDetallado::reportStart()
{
    // Resets the page settings and the detail colour on every run, so shading always starts with a
    // shaded first row. The footer date shows this run's time.
    setUpPage(*this);
    detail().backColor = kWhite;
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

void arRep_CxPDetallado::setExportSections(bool exporting)
{
    // One switch covers all four framing sections. During an export run only group headers,
    // details and group footers remain.
    for (ReportSection* s : {&reportHeader(), &pageHeader(), &pageFooter(), &reportFooter()}) s->visible = !exporting;
    control(QStringLiteral("Exported")).setText(exporting ? QStringLiteral("1") : QStringLiteral("0"));
}

void arRep_CxPDetallado::toolClick(const QString& caption)
{
    // Other tool captions are ignored.
    if (caption != QLatin1String("Excel")) return;
    // The flag must be set before run(), because reportEnd decides from it whether this run is an
    // export.
    setExportSections(true);
    run();
}

void arRep_CxPDetallado::reportEnd()
{
    // An ordinary print run ends here untouched.
    if (control(QStringLiteral("Exported")).text() != QLatin1String("1")) return;
    // The export run's document is taken first. Then the sections are shown again and the flag
    // reset to "0", so the next run prints the full report.
    const ReportDocument doc = document();
    setExportSections(false);
    if (const std::optional<QString> path = chooseWorkbookFile(QStringLiteral("Exportar a Excel"),
                                                               QStringLiteral("Cuenta por Pagar"))) {
        // Written, the report just closes; a file that could not be written
        // is said, as the closing alone would pass for a success.
        QString error;
        // On failure, the error text filled in by writeExcel is shown inside the message.
        if (!ReportOutput::writeExcel(doc, *path, &error))
            showMessage(QStringLiteral("No se pudo generar el archivo: %1").arg(error), QStringLiteral("Error"),
                        UserDialogs::Icon::Critical);
    }
    // Cancelled: the report closes without a file and without a word.
    closePreview();
}

arRep_CxPResumido::arRep_CxPResumido()
{
    caption = QStringLiteral("Cuenta por Pagar");
    defaultFont = ReportFont{kNarrow, 7};
    setUpPage(*this);
    companyHeader(reportHeader());

    // Unlike the detailed layout, the headings sit in the page header and repeat on each page, and
    // there are no supplier groups.
    ReportSection& ph = pageHeader();
    ph.height = 240;
    ph.addLabel(QStringLiteral("hProveedor"), 0, 0, 5760, 180, QStringLiteral("Proveedor")).setBold();
    // The amounts start further right, at 5850 + i × 1080. For i = 5 that is 11250, ending at
    // 11250 + 990 = 12240, where the total rules end.
    for (int i = 0; i < 6; ++i)
        ph.addLabel(QStringLiteral("h") + name(kAmounts[i].column), 5850 + i * 1080, 0, 990, 180, name(kAmounts[i].heading))
            .setBold()
            .setAlign(Qt::AlignRight);
    ph.addLine(QStringLiteral("lnEncabezado"), 0, 210, 15120, 210);

    ReportSection& d = detail();
    d.height = 180;
    d.backColor = kWhite;
    // The name does not wrap, so a long supplier name stays on its 180-high line.
    d.addField(QStringLiteral("fProveedor"), 0, 0, 5760, 180, QStringLiteral("Proveedor")).setWordWrap(false);
    for (int i = 0; i < 6; ++i)
        d.addField(name(kAmounts[i].detail), 5850 + i * 1080, 0, 990, 180, name(kAmounts[i].column), kAmount)
            .setAlign(Qt::AlignRight);
    // Same per-row handler as the detailed layout: blank the zero buckets, then flip the shading.
    d.onFormat = [](ReportSection& s) {
        HideZeroAmounts(s, kBucketFields);
        ShadeRows(s, kShade);
    };

    addAgeingFooter(ReportLayout::pageFooter());

    ReportSection& rf = reportFooter();
    rf.height = 300;
    for (int i = 0; i < 6; ++i)
        rf.addSum(name(kAmounts[i].total), 5850 + i * 1080, 60, 990, 180, name(kAmounts[i].column),
                  ReportControl::Scope::Report, kAmount)
            .setBold()
            .setAlign(Qt::AlignRight);
    rf.addLine(QStringLiteral("lnTotal1"), 5850, 30, 12240, 30);
    rf.addLine(QStringLiteral("lnTotal2"), 5850, 270, 12240, 270);
}

void arRep_CxPResumido::reportStart()
{
    // Same per-run reset as the detailed layout. This layout has no export flag to clear.
    setUpPage(*this);
    detail().backColor = kWhite;
    control(QStringLiteral("fReportDate")).setText(reportStamp());
}

} // namespace kelo
