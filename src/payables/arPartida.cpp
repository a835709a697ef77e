/*
 * Lays out the printed journal entry as report sections built once in the constructor: a page
 * header with the company block, page numbers and column titles, one detail row per entry line, a
 * page footer, and a report footer with the notes, the debit and credit totals and the audit
 * fields. reportStart resets the per-run state before any row is formatted, and the detail
 * section's format hook alternates the row back colour through m_rowColor. ImprimirPartida pairs a
 * fresh layout with the entry's data command, sets the company account mask on the account column,
 * and hands both to OpenReport.
 */
#include "arPartida.h"
#include "calls/ServerCalls.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/LoginState.h"

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kSilver = 0xC0C0C0;

// Colours are kept as 0xBBGGRR integers, so the low byte is red and the high byte is blue; kSilver
// 0xC0C0C0 gives QColor(192, 192, 192).
QColor colorOf(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

} // namespace

arPartida::arPartida()
{
    caption = QStringLiteral("Partida Contable");
    defaultFont = ReportFont{kArial, 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    // With no report header, the company block and column titles come only from the page header
    // below.
    reportHeader().height = 0;

    ReportSection& ph = pageHeader();
    ph.height = 1575;
    ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1170, 990);
    ph.addLabel(QStringLiteral("NomCorp"), 1170, 0, 7920, 180, QString()).setFont(kNarrow, 8.5, true);
    ph.addLabel(QStringLiteral("lReporte"), 1170, 270, 7920, 180, QStringLiteral("DETALLE DE PARTIDA CONTABLE"))
        .setFont(kNarrow, 8.5);
    ph.addField(QStringLiteral("Field26"), 1170, 450, 7920, 180, QStringLiteral("TipoPartida")).setFont(kNarrow, 8.5);
    ph.addField(QStringLiteral("Field27"), 1170, 630, 7920, 180, QStringLiteral("Fecha"), QStringLiteral("dd-mmm-yyyy"))
        .setFont(kNarrow, 8.5);
    ph.addField(QStringLiteral("Numero"), 1170, 810, 7920, 180, QStringLiteral("Numero")).setFont(kNarrow, 8.5);
    ph.addRectangle(QStringLiteral("Shape1"), 9360, 0, 1440, 720);
    ph.addLabel(QStringLiteral("Label17"), 9360, 90, 1440, 270, QStringLiteral("PAGINA:"))
        .setFont(kArial, 10)
        .setAlign(Qt::AlignHCenter);
    ph.addPageNumber(QStringLiteral("Field14"), 9450, 360, 540, 360).setFont(kArial, 10).setAlign(Qt::AlignHCenter);
    ph.addLine(QStringLiteral("Line5"), 9990, 540, 10170, 360);
    ph.addPageCount(QStringLiteral("Field15"), 10170, 360, 540, 360).setFont(kArial, 10).setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("Label18"), 0, 1260, 1530, 270, QStringLiteral("Cuenta")).setFont(kNarrow, 8.5, true);
    ph.addLabel(QStringLiteral("Label19"), 1620, 1260, 4950, 270, QStringLiteral("Descripcion"))
        .setFont(kNarrow, 8.5, true);
    ph.addLabel(QStringLiteral("Label21"), 6660, 1260, 1350, 270, QStringLiteral("Centro de Costo"))
        .setFont(kNarrow, 8.5, true);
    ph.addLabel(QStringLiteral("Label23"), 8100, 1260, 1260, 270, QStringLiteral("Debe"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    ph.addLabel(QStringLiteral("Label24"), 9450, 1260, 1350, 270, QStringLiteral("Haber"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    ph.addLine(QStringLiteral("Line6"), 0, 1530, 10800, 1530);

    // Each detail field is bound by name to a column of the rows the data command returns
    // (IdCuenta, Cuenta, CentroDeCosto, Debe, Haber), so those names must match the command's
    // columns.
    ReportSection& d = detail();
    d.height = 270;
    d.addField(QStringLiteral("IdCuenta"), 0, 0, 1530, 270, QStringLiteral("IdCuenta")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("Field18"), 1620, 0, 4950, 270, QStringLiteral("Cuenta")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("Field20"), 6660, 0, 1350, 270, QStringLiteral("CentroDeCosto")).setFont(kNarrow, 8.5);
    d.addField(QStringLiteral("Field22"), 8100, 0, 1260, 270, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("Field23"), 9450, 0, 1350, 270, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    // White, silver, white ... from the first line of the report on.
    d.onFormat = [this](ReportSection& s) {
        // Anything other than kWhite, including the 0 that reportStart leaves, turns into kWhite,
        // and kWhite turns into kSilver.
        m_rowColor = m_rowColor != kWhite ? kWhite : kSilver;
        s.backColor = colorOf(m_rowColor);
    };

    ReportSection& pf = pageFooter();
    pf.height = 615;
    pf.addPicture(QStringLiteral("Image1"), 0, 180, 1080, 360);
    pf.addLabel(QStringLiteral("Label10"), 7650, 360, 3150, 180, QStringLiteral("Kelo - Cuentas por Pagar"))
        .setFont(kArial, 4)
        .setAlign(Qt::AlignRight)
        .setWordWrap(false);

    // The report footer prints once after the last line; its two sums use Scope::Report, so they
    // total every Debe and Haber of the entry and not just the rows of the last page.
    ReportSection& rf = reportFooter();
    rf.height = 1320;
    rf.addLine(QStringLiteral("Line9"), 0, 0, 10800, 0);
    rf.addLabel(QStringLiteral("Label25"), 0, 0, 810, 270, QStringLiteral("Detalle:")).setFont(kArial, 10, true);
    rf.addField(QStringLiteral("Field16"), 810, 0, 7200, 540, QStringLiteral("Detalle")).setFont(kArial, 10);
    rf.addSum(QStringLiteral("Field24"), 8100, 0, 1260, 270, QStringLiteral("Debe"), ReportControl::Scope::Report,
              QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    rf.addSum(QStringLiteral("Field25"), 9450, 0, 1350, 270, QStringLiteral("Haber"), ReportControl::Scope::Report,
              QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    rf.addLine(QStringLiteral("Line8"), 8100, 270, 10800, 270);
    rf.addLabel(QStringLiteral("Label26"), 810, 720, 1440, 270, QStringLiteral("Usuario Genera")).setFont(kArial, 8.5);
    rf.addLabel(QStringLiteral("Label27"), 2250, 720, 1440, 270, QStringLiteral("Fecha Genera")).setFont(kArial, 8.5);
    rf.addLabel(QStringLiteral("Label28"), 3690, 720, 1440, 270, QStringLiteral("Usuario Actualiza"))
        .setFont(kArial, 8.5);
    rf.addLabel(QStringLiteral("Label29"), 5130, 720, 1440, 270, QStringLiteral("Fecha Actualiza"))
        .setFont(kArial, 8.5);
    // The horizontal line and the three vertical ones draw the grid of the audit block: titles sit
    // above 990 and the user and date values below it.
    rf.addLine(QStringLiteral("Line10"), 810, 990, 6570, 990);
    rf.addLine(QStringLiteral("Line11"), 2250, 720, 2250, 1260);
    rf.addLine(QStringLiteral("Line12"), 3690, 720, 3690, 1260);
    rf.addLine(QStringLiteral("Line13"), 5130, 720, 5130, 1260);
    rf.addField(QStringLiteral("Field28"), 810, 990, 1440, 270, QStringLiteral("IdUsuarioCrea")).setFont(kNarrow, 7);
    rf.addField(QStringLiteral("Field29"), 2250, 990, 1440, 270, QStringLiteral("FechaCrea"),
                QStringLiteral("dd-MMM-yyyy h:mm AM/PM"))
        .setFont(kNarrow, 7);
    rf.addField(QStringLiteral("Field31"), 3690, 990, 1440, 270, QStringLiteral("IdUsuarioActualiza"))
        .setFont(kNarrow, 7);
    rf.addField(QStringLiteral("Field30"), 5130, 990, 1440, 270, QStringLiteral("FechaActualiza"),
                QStringLiteral("dd-MMM-yyyy h:mm AM/PM"))
        .setFont(kNarrow, 7);
}

void arPartida::reportStart()
{
    // Margins and the row colour are set per run rather than in the constructor, so a layout that
    // is run again starts over with a white first row.
    page.setMargins(720);
    m_rowColor = 0;
}

ExecText journalEntryCommand(qint64 idDiario)
{
    // The entry id goes to the server call as the numeric parameter IdDiario.
    return ExecText::call(calls::GetContaDiario::EntryPrint)
        .num(QStringLiteral("IdDiario"), double(idDiario));
}

ReportPreview* ImprimirPartida(qint64 idDiario)
{
    auto rpt = std::make_shared<arPartida>();
    // The account column is formatted with the company's account mask from the login state before
    // the report runs.
    rpt->control(QStringLiteral("IdCuenta")).setFormat(ls().ContaFormatoCuentas);
    return OpenReport(rpt, journalEntryCommand(idDiario));
}

} // namespace kelo
