/*
 * Lays out and opens the journal report of a validated receipt. The arDiario constructor builds a
 * letter-size portrait layout with these parts: a page header with a logo and title labels; one
 * group per IdDiario whose header shows six audit fields and the column captions; detail rows of
 * account, description, cost centre, Debe and Haber; group and report sums; and a page footer with
 * the time and page count. ImprimirPolizaContrasena fills the empty header labels and the account
 * format, then opens the report on the rows of receiptJournalCommand.
 */
#include "arDiario.h"
#include "calls/ServerCalls.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/LoginState.h"

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");
const QString kAmount = QStringLiteral("#,##0.00");
const QString kStamp = QStringLiteral("dd-MMM-yyyy h:mm AM/PM");
// Time stamp format shared by the footer field binding and the text reportStart writes into it.
const QString kReportDate = QStringLiteral("dd-MMM-yyyy   HH:MM:SS");

} // namespace

arDiario::arDiario()
{
    caption = QStringLiteral("Diario de Partidas");
    defaultFont = ReportFont{kArial, 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    // No report header: the page header carries the title on every page instead.
    reportHeader().height = 0;

    ReportSection& ph = pageHeader();
    ph.height = 1530;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    // NomCorp starts empty and is not set in this file; lRango and lTipo are filled by
    // ImprimirPolizaContrasena.
    ph.addLabel(QStringLiteral("NomCorp"), 1440, 0, 7920, 360, QString()).setFont(kArial, 12, true);
    ph.addLabel(QStringLiteral("lReporte"), 1440, 360, 7920, 360, QStringLiteral("DIARIO DE PARTIDAS"))
        .setFont(kArial, 10, true);
    ph.addLabel(QStringLiteral("lRango"), 1440, 720, 7920, 360, QString()).setFont(kArial, 9);
    ph.addLabel(QStringLiteral("lTipo"), 1440, 1080, 7920, 360, QString()).setFont(kArial, 9);
    ph.addLine(QStringLiteral("Line1"), 0, 1500, 10800, 1500);

    // The group is keyed on IdDiario, so each journal entry gets its own header, lines and sums.
    ReportGroup& g = addGroup(QStringLiteral("ghPartidas"), QStringLiteral("gfPartidas"), QStringLiteral("IdDiario"));
    ReportSection& gh = *g.header;
    gh.height = 1020;
    struct Head {
        const char* caption;
        const char* name;
        const char* field;
        double left;
        QString format;
    };
    // Six caption-value pairs at lefts from 2160 to 9360, 1440 apart and 1440 wide each, so the
    // last one ends at 10800, where the rules end.
    const Head heads[] = {
        {"Numero", "Numero", "Numero", 2160, QString()},
        {"Fecha Documento", "fFecha", "Fecha", 3600, QStringLiteral("dd-mmm-yyyy")},
        {"Usuario Genera", "fUsuarioCrea", "IdUsuarioCrea", 5040, QString()},
        {"Fecha Genera", "fFechaCrea", "FechaCrea", 6480, kStamp},
        {"Usuario Actualiza", "fUsuarioActualiza", "IdUsuarioActualiza", 7920, QString()},
        {"Fecha Actualiza", "fFechaActualiza", "FechaActualiza", 9360, kStamp},
    };
    // n runs from 1 to 6, naming the captions lCab1 to lCab6 in the order of heads.
    int n = 0;
    for (const Head& h : heads) {
        gh.addLabel(QStringLiteral("lCab%1").arg(++n), h.left, 60, 1440, 240, QString::fromUtf8(h.caption))
            .setFont(kNarrow, 8, true);
        gh.addField(QString::fromLatin1(h.name), h.left, 300, 1440, 240, QString::fromLatin1(h.field), h.format)
            .setFont(kNarrow, 8)
            .setWordWrap(false);
    }
    // The column captions use the same lefts and widths as the detail fields below them: 0, 1620,
    // 6660, 8100 and 9450.
    gh.addLabel(QStringLiteral("lCuenta"), 0, 690, 1530, 270, QStringLiteral("Cuenta")).setFont(kNarrow, 8.5, true);
    gh.addLabel(QStringLiteral("lDescripcion"), 1620, 690, 4950, 270, QStringLiteral("Descripcion"))
        .setFont(kNarrow, 8.5, true);
    gh.addLabel(QStringLiteral("lCentroCosto"), 6660, 690, 1350, 270, QStringLiteral("Centro de Costo"))
        .setFont(kNarrow, 8.5, true);
    gh.addLabel(QStringLiteral("lDebe"), 8100, 690, 1260, 270, QStringLiteral("Debe"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    gh.addLabel(QStringLiteral("lHaber"), 9450, 690, 1350, 270, QStringLiteral("Haber"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    gh.addLine(QStringLiteral("Line2"), 0, 990, 10800, 990);

    ReportSection& d = detail();
    d.height = 270;
    d.addField(QStringLiteral("IdCuenta"), 0, 0, 1530, 270, QStringLiteral("IdCuenta")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("fCuenta"), 1620, 0, 4950, 270, QStringLiteral("Cuenta")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("fCentroDeCosto"), 6660, 0, 1350, 270, QStringLiteral("CentroDeCosto"))
        .setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("fDebe"), 8100, 0, 1260, 270, QStringLiteral("Debe"), kAmount)
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fHaber"), 9450, 0, 1350, 270, QStringLiteral("Haber"), kAmount)
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);

    ReportSection& gf = *g.footer;
    gf.height = 660;
    gf.addLine(QStringLiteral("Line3"), 8100, 15, 10800, 15);
    // These sums have group scope and restart for each IdDiario. The report footer sums below have
    // report scope and cover every row.
    gf.addSum(QStringLiteral("sDebe"), 8100, 45, 1260, 270, QStringLiteral("Debe"), ReportControl::Scope::Group, kAmount)
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    gf.addSum(QStringLiteral("sHaber"), 9450, 45, 1350, 270, QStringLiteral("Haber"), ReportControl::Scope::Group,
              kAmount)
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    gf.addLabel(QStringLiteral("lDetalle"), 0, 45, 810, 270, QStringLiteral("Detalle:")).setFont(kNarrow, 8.5, true);
    // setCanGrow lets a long detail text take more than the one 270-high line it is given.
    gf.addField(QStringLiteral("fDetalle"), 810, 45, 7200, 270, QStringLiteral("Detalle"))
        .setFont(kNarrow, 8.5)
        .setCanGrow();

    ReportSection& pf = pageFooter();
    pf.height = 360;
    pf.addLine(QStringLiteral("Line4"), 0, 30, 10800, 30);
    pf.addField(QStringLiteral("fReportDate"), 0, 60, 2700, 240, QStringLiteral("REPORTDATE"), kReportDate)
        .setFont(kNarrow, 8)
        .setWordWrap(false);
    // lUsuario starts empty, and nothing in this file sets it.
    pf.addLabel(QStringLiteral("lUsuario"), 2880, 60, 2880, 240, QString()).setFont(kNarrow, 8);
    pf.addLabel(QStringLiteral("lPagina"), 8280, 60, 720, 240, QStringLiteral("PAGINA:"))
        .setFont(kNarrow, 8)
        .setAlign(Qt::AlignRight);
    // The page number and page count sit at 9000 and 9990, after the labels PAGINA: and DE:, so
    // the footer reads "PAGINA: n DE: m".
    pf.addPageNumber(QStringLiteral("fPagina"), 9000, 60, 540, 240).setFont(kNarrow, 8).setAlign(Qt::AlignRight);
    pf.addLabel(QStringLiteral("lDe"), 9540, 60, 450, 240, QStringLiteral("DE:")).setFont(kNarrow, 8).setAlign(Qt::AlignRight);
    pf.addPageCount(QStringLiteral("fPaginas"), 9990, 60, 810, 240).setFont(kNarrow, 8).setAlign(Qt::AlignRight);

    ReportSection& rf = reportFooter();
    rf.height = 360;
    rf.addLine(QStringLiteral("Line5"), 8100, 15, 10800, 15);
    rf.addSum(QStringLiteral("tDebe"), 8100, 45, 1260, 270, QStringLiteral("Debe"), ReportControl::Scope::Report, kAmount)
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    rf.addSum(QStringLiteral("tHaber"), 9450, 45, 1350, 270, QStringLiteral("Haber"), ReportControl::Scope::Report,
              kAmount)
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
}

void arDiario::reportStart()
{
    page.setMargins(720);
    // The report's own time, for data that does not bring one.
    control(QStringLiteral("fReportDate")).setText(DisplayFormat::dateTime(QDateTime::currentDateTime(), kReportDate));
}

ExecText receiptJournalCommand(const QString& receiptNumber)
{
    // The receipt number goes to the server under IdContrasena. The rows must carry the columns
    // the layout binds: IdDiario, the audit fields, IdCuenta, Cuenta, CentroDeCosto, Debe, Haber
    // and Detalle.
    return ExecText::call(calls::GetPagosContrasenas::ValidationEntriesPrint)
        .numText(QStringLiteral("IdContrasena"), receiptNumber);
}

ReportPreview* ImprimirPolizaContrasena(const QString& receiptNumber, const QString& supplier, const QString& currency)
{
    auto rpt = std::make_shared<arDiario>();
    // Account codes print in the company account format taken from the login state.
    rpt->control(QStringLiteral("IdCuenta")).setFormat(ls().ContaFormatoCuentas);
    // Replaces the "DIARIO DE PARTIDAS" title set by the constructor.
    rpt->control(QStringLiteral("lReporte")).setText(QStringLiteral("Validacion de Contraseñas"));
    rpt->control(QStringLiteral("lTipo")).setText(supplier + QStringLiteral("  Numero: ") + receiptNumber);
    rpt->control(QStringLiteral("lRango")).setText(currency);
    // Only a preview that OpenReport actually returned is brought to the front; a null one is
    // passed back as it is.
    ReportPreview* preview = OpenReport(rpt, receiptJournalCommand(receiptNumber));
    if (preview) {
        preview->raise();
        preview->activateWindow();
    }
    return preview;
}

} // namespace kelo
