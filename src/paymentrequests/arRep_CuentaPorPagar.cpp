/*
 * Lays out the payables ageing report. The report header holds the logo and two caller texts, and
 * one group per IdProveedor carries the column captions in its header and the subtotals in its
 * footer. The detail has one row per document, followed by grand totals, a page footer with the
 * stamp and page count, and the report footer. The kAmounts table drives the detail fields, the
 * group sums and the report sums, so the three stay in line column by column. Format hooks blank
 * the zero ageing buckets and alternate the detail background through m_band, which reportStart
 * resets before each run.
 */
#include "arRep_CuentaPorPagar.h"
#include "shell/shared/ReportOpener.h"

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");
const QString kAmount = QStringLiteral("#,##0.00");
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0xC0, 0xC0, 0xC0);

// The amount columns: left edge, column, and the names of their detail,
// subtotal and total fields.
struct AmountCol {
    double left;
    const char* column;
    const char* detail;
    const char* subtotal;
    const char* total;
    // False only for Saldo: the balance prints even when it is zero, and only the five ageing
    // buckets can be blanked.
    bool bucket;
};
// The columns are 1080 apart and 990 wide, leaving 90 between them. The last one ends at 8550+990
// = 9540, where the sum lines stop.
const AmountCol kAmounts[] = {{3150, "Saldo", "Field25", "Field32", "Field38", false},
                              {4230, "D0", "fD0", "stD0", "tD0", true},
                              {5310, "D30", "fD30", "stD30", "tD30", true},
                              {6390, "D60", "fD60", "stD60", "tD60", true},
                              {7470, "D90", "fD90", "stD90", "tD90", true},
                              {8550, "DMas", "fDMas", "stDMas", "tDMas", true}};

// An empty ageing bucket prints as a blank cell.
void hideZeroBuckets(ReportSection& s, bool subtotal)
{
    for (const AmountCol& a : kAmounts) {
        if (!a.bucket) continue;
        // Detail sections hold the f… names and group footers hold the st… names, so the flag must
        // match the section passed in. A name that is not found is skipped.
        ReportControl* c = s.find(QString::fromLatin1(subtotal ? a.subtotal : a.detail));
        // The test is on the shown text, not on the number, so it relies on kAmount formatting a
        // zero as "0.00".
        if (c) c->visible = c->text() != QLatin1String("0.00");
    }
}

} // namespace

arRep_CuentaPorPagar::arRep_CuentaPorPagar()
{
    caption = QStringLiteral("Cuenta por Pagar");
    defaultFont = ReportFont{kNarrow, 7};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Landscape;
    previewZoom = 135;

    ReportSection& rh = reportHeader();
    rh.height = 1440;
    // The logo is a 1440 square, filling the header's whole height.
    rh.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    rh.addLabel(QStringLiteral("NomCorp"), 1530, 0, 10800, 360, QString())
        .setFont(kArial, 14.5)
        .setAlign(Qt::AlignHCenter);
    rh.addLabel(QStringLiteral("Field19"), 1620, 360, 10710, 360, QStringLiteral("CUENTA POR PAGAR"))
        .setFont(kNarrow, 14.5)
        .setAlign(Qt::AlignHCenter);
    // The caller's texts: the data has no columns of these names.
    rh.addLabel(QStringLiteral("lMoneda"), 1620, 720, 10710, 270, QString()).setFont(kNarrow, 12).setAlign(Qt::AlignHCenter);
    rh.addLabel(QStringLiteral("lFecha"), 1620, 990, 10710, 270, QString()).setFont(kNarrow, 12).setAlign(Qt::AlignHCenter);

    pageHeader().height = 0;

    // The group is keyed on IdProveedor. Its header names the supplier and repeats the column
    // captions, and its footer sums that supplier's columns.
    ReportGroup& g = addGroup(QStringLiteral("ghProveedores"), QStringLiteral("gfProveedores"), QStringLiteral("IdProveedor"));
    ReportSection& gh = *g.header;
    gh.height = 405;
    gh.addField(QStringLiteral("Field20"), 0, 0, 630, 180, QStringLiteral("IdProveedor")).setFont(kNarrow, 7, true);
    gh.addField(QStringLiteral("Field21"), 720, 0, 6480, 180, QStringLiteral("Nombre")).setFont(kNarrow, 7, true);
    gh.addLabel(QStringLiteral("hFactura"), 0, 180, 1080, 180, QStringLiteral("Factura")).setFont(kNarrow, 7, true);
    gh.addLabel(QStringLiteral("hFecha"), 1170, 180, 900, 180, QStringLiteral("Fecha")).setFont(kNarrow, 7, true);
    gh.addLabel(QStringLiteral("hVence"), 2160, 180, 900, 180, QStringLiteral("Vence")).setFont(kNarrow, 7, true);
    // The captions match kAmounts by index: 0 is the balance and 1 to 5 are the buckets. The loop
    // bound of 6 has to follow the table's length.
    const char* const captions[] = {"Saldo", "Al Dia", "de 1 a 30", "de 31 a 60", "de 61 a 90", "de 91+"};
    for (int i = 0; i < 6; ++i)
        gh.addLabel(QStringLiteral("h%1").arg(i), kAmounts[i].left, 180, 990, 180, QString::fromLatin1(captions[i]))
            .setFont(kNarrow, 7, true)
            .setAlign(Qt::AlignRight);
    // Notes starts at 9630 and is 5490 wide, the same as the detail's Descripcion field, so
    // caption and data line up.
    gh.addLabel(QStringLiteral("hNotas"), 9630, 180, 5490, 180, QStringLiteral("Notas")).setFont(kNarrow, 7, true);
    gh.addLine(QStringLiteral("Line1"), 0, 360, 15120, 360);

    ReportSection& d = detail();
    d.height = 180;
    d.backColor = kWhite;
    d.addField(QStringLiteral("Field22"), 0, 0, 1080, 180, QStringLiteral("Factura"));
    d.addField(QStringLiteral("Field23"), 1170, 0, 900, 180, QStringLiteral("Fecha"), QStringLiteral("dd-MMM-yyyy"))
        .setAlign(Qt::AlignHCenter);
    d.addField(QStringLiteral("Field24"), 2160, 0, 900, 180, QStringLiteral("Vence"), QStringLiteral("dd-MMM-yyyy"))
        .setAlign(Qt::AlignHCenter);
    for (const AmountCol& a : kAmounts)
        d.addField(QString::fromLatin1(a.detail), a.left, 0, 990, 180, QString::fromLatin1(a.column), kAmount)
            .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("Field31"), 9630, 0, 5490, 180, QStringLiteral("Descripcion"));
    // The hook captures this because m_band belongs to the layout. It runs once for each formatted
    // detail row.
    d.onFormat = [this](ReportSection& s) {
        hideZeroBuckets(s, false);
        // Grey, white, grey ... through the whole report.
        m_band = m_band == kWhite ? kGrey : kWhite;
        s.backColor = m_band;
    };

    ReportSection& gf = *g.footer;
    gf.height = 255;
    for (const AmountCol& a : kAmounts)
        gf.addSum(QString::fromLatin1(a.subtotal), a.left, 12, 990, 180, QString::fromLatin1(a.column),
                  ReportControl::Scope::Group, kAmount)
            .setAlign(Qt::AlignRight);
    gf.addLine(QStringLiteral("Line2"), 3150, 0, 9540, 0);
    gf.addLine(QStringLiteral("Line6"), 3150, 180, 9540, 180);
    // No capture is needed here; it blanks the zero subtotals of the buckets, as the detail hook
    // does for rows.
    gf.onFormat = [](ReportSection& s) { hideZeroBuckets(s, true); };

    ReportSection& pf = pageFooter();
    pf.height = 750;
    pf.addField(QStringLiteral("Field13"), 10800, 180, 1440, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lUsuario"), 12960, 180, 1350, 180, QString()).setFont(kArial, 6).setAlign(Qt::AlignRight);
    pf.addLabel(QStringLiteral("lPagina"), 12510, 360, 540, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    // Together with the labels, this prints as "PAGINA: n DE: m".
    pf.addPageNumber(QStringLiteral("Field11"), 13050, 360, 450, 180).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lDe"), 13500, 360, 360, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    pf.addPageCount(QStringLiteral("Field12"), 13860, 360, 450, 180).setFont(kArial, 6);
    pf.addLine(QStringLiteral("Line5"), 10710, 360, 14310, 360);

    ReportSection& rf = reportFooter();
    rf.height = 480;
    for (const AmountCol& a : kAmounts)
        rf.addSum(QString::fromLatin1(a.total), a.left, 90, 990, 180, QString::fromLatin1(a.column),
                  ReportControl::Scope::Report, kAmount)
            .setFont(kNarrow, 7, true)
            .setAlign(Qt::AlignRight);
    rf.addLine(QStringLiteral("Line3"), 3150, 0, 9540, 0);
    rf.addLine(QStringLiteral("Line4"), 3150, 360, 9540, 360);
}

void arRep_CuentaPorPagar::reportStart()
{
    page.orientation = PageSetup::Orientation::Landscape;
    page.setMargins(360, 360, 720, 720);
    // Resetting here means a second run of the same layout starts grey again instead of continuing
    // from the last row.
    m_band = kWhite;
}

ReportPreview* PrintPayablesAgeing(const ExecText& command, const QString& currency, const QString& type)
{
    auto rpt = std::make_shared<arRep_CuentaPorPagar>();
    // The header labels are filled on this instance before the run, because the data has no such
    // columns.
    rpt->control(QStringLiteral("lMoneda")).setText(currency);
    rpt->control(QStringLiteral("lFecha")).setText(type);
    return OpenReport(rpt, command);
}

} // namespace kelo
