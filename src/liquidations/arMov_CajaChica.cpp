/*
 * Lays out the petty-cash report. It has a page header with logo, company name, title and fund
 * name; an xColor group holding an IdMoneda group; one detail line per document in the six columns
 * of kCols; a per-currency sum of Valor; and a page footer with page numbers, date and user.
 * PrintPettyCash fills in the fund name and opens the layout with the given command.
 */
#include "arMov_CajaChica.h"
#include "shell/shared/ReportOpener.h"

namespace kelo {

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kAmount = QStringLiteral("#,##0.00");

// Left edge and width of each column.
struct Col {
    const char* heading;
    const char* name;
    const char* column;
    double left;
    double width;
};
// Column headings and detail fields take their positions from this one table, so moving a column
// here moves both. Heading names are the field names with h as the first letter, so fProveedor
// gives hProveedor.
const Col kCols[] = {{"Proveedor", "fProveedor", "Proveedor", 0, 4230},
                     {"Documento", "fDocumento", "DocumentoGasto", 4320, 2250},
                     {"Numero", "fNumero", "Numero", 6660, 1440},
                     {"Fecha", "fFecha", "Fecha", 8190, 1080},
                     {"Valor", "fValor", "Valor", 9360, 1350},
                     {"Observaciones", "fObservaciones", "Observaciones", 10890, 3510}};
// The full line width: the last column ends at 10890 + 3510 = 14400.
constexpr double kWidth = 14400;

} // namespace

arMov_CajaChica::arMov_CajaChica()
{
    caption = QStringLiteral("Caja Chica");
    defaultFont = ReportFont{kNarrow, 8};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Landscape;
    previewZoom = 135;

    ReportSection& ph = pageHeader();
    ph.height = 1260;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1170, 1170);
    ph.addLabel(QStringLiteral("NomCorp"), 1260, 0, 11880, 360, QString()).setFont(kArial, 14).setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("lReporte"), 1260, 405, 11880, 315, QStringLiteral("REPORTE DE CAJA CHICA"))
        .setFont(kArial, 12, true)
        .setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("lCaja"), 1260, 765, 11880, 315, QString()).setFont(kArial, 11).setAlign(Qt::AlignHCenter);

    // Groups live in a vector: keep their sections, not the groups.
    ReportGroup& valida = addGroup(QStringLiteral("ghValida"), QStringLiteral("gfValida"), QStringLiteral("xColor"));
    ReportSection& gv = *valida.header;
    ReportSection& gfv = *valida.footer;
    gv.height = 315;
    // The xColor group shows only xRef as its heading line; its footer is given no height further
    // down.
    gv.addField(QStringLiteral("fxRef"), 0, 45, kWidth, 240, QStringLiteral("xRef")).setFont(kArial, 10, true);

    ReportGroup& moneda = addGroup(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("IdMoneda"));
    ReportSection& gm = *moneda.header;
    gm.height = 495;
    gm.addField(QStringLiteral("fMoneda"), 180, 0, 6300, 225, QStringLiteral("Moneda")).setFont(kNarrow, 9, true);
    for (const Col& c : kCols) {
        ReportControl& h = gm.addLabel(QStringLiteral("h") + QString::fromLatin1(c.name).mid(1), c.left, 240, c.width,
                                       210, QString::fromLatin1(c.heading));
        h.setFont(kNarrow, 8, true);
        // Only the Valor heading is right-aligned, so it sits over its right-aligned amounts.
        if (QLatin1String(c.column) == QLatin1String("Valor")) h.setAlign(Qt::AlignRight);
    }
    gm.addLine(QStringLiteral("Line1"), 0, 465, kWidth, 465);

    ReportSection& d = detail();
    d.height = 210;
    for (const Col& c : kCols) {
        const QString column = QString::fromLatin1(c.column);
        // Fecha gets a date format, Valor the amount format, and every other column prints as it
        // comes.
        const QString format = column == QLatin1String("Fecha")   ? QStringLiteral("d-mmm-yyyy")
                               : column == QLatin1String("Valor") ? kAmount
                                                                  : QString();
        ReportControl& f = d.addField(QString::fromLatin1(c.name), c.left, 0, c.width, 210, column, format);
        if (column == QLatin1String("Valor")) f.setAlign(Qt::AlignRight);
    }

    ReportSection& fm = *moneda.footer;
    fm.height = 345;
    fm.addField(QStringLiteral("fMonedaT"), 4320, 45, 4950, 225, QStringLiteral("Moneda")).setFont(kNarrow, 8, true);
    // The rule and the sum span exactly the Valor column, 9360 to 9360 + 1350 = 10710.
    fm.addLine(QStringLiteral("Line2"), 9360, 30, 10710, 30);
    // Group scope makes the sum restart for each currency.
    fm.addSum(QStringLiteral("sValor"), 9360, 45, 1350, 225, QStringLiteral("Valor"), ReportControl::Scope::Group, kAmount)
        .setFont(kNarrow, 8, true)
        .setAlign(Qt::AlignRight);

    // With zero height, the xColor footer, the report header and the report footer take no room on
    // the page.
    gfv.height = 0;
    reportHeader().height = 0;
    reportFooter().height = 0;

    ReportSection& pf = pageFooter();
    pf.height = 630;
    pf.addLabel(QStringLiteral("lPie"), 0, 90, 9000, 180, QStringLiteral("Cuentas por Pagar - Caja Chica"))
        .setFont(kArial, 6);
    pf.addLine(QStringLiteral("Line3"), 0, 60, kWidth, 60);
    pf.addLabel(QStringLiteral("lPagina"), 12330, 90, 630, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    pf.addPageNumber(QStringLiteral("fPagina"), 12960, 90, 450, 180).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lDe"), 13455, 90, 360, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    pf.addPageCount(QStringLiteral("fPaginas"), 13860, 90, 540, 180).setFont(kArial, 6);
    pf.addField(QStringLiteral("fReportDate"), 0, 315, 2160, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lUsuario"), 2250, 315, 1800, 180, QString()).setFont(kArial, 6);
    pf.addPicture(QStringLiteral("pPie"), 14040, 270, 360, 360);
}

void arMov_CajaChica::reportStart()
{
    // Orientation is set again when the report starts, with 720 on each of the four margins.
    page.orientation = PageSetup::Orientation::Landscape;
    page.setMargins(720, 720, 720, 720);
}

ReportPreview* PrintPettyCash(const ExecText& command, const QString& fundName)
{
    auto rpt = std::make_shared<arMov_CajaChica>();
    // lCaja is filled before the report opens, so the fund's name shows in every page header.
    rpt->control(QStringLiteral("lCaja")).setText(fundName);
    return OpenReport(rpt, command);
}

} // namespace kelo
