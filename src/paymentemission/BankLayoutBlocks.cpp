/*
 * Adds report controls at fixed positions, shared by two bank layouts: caption-and-value rows,
 * column headings, a line's Debe and Haber fields, a footer with report totals and signature
 * lines, and a page footer. Debe always sits at left 8460 and Haber at 9720, both 1170 wide, in
 * headings, detail and totals, so the three line up and end at 10890.
 */
#include "BankLayoutBlocks.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"

namespace kelo::banklayout {

// Example: column "Monto" makes a field named "fMonto" bound to column "Monto". The caption is
// 1350 wide, so the value starts just past it at 1530.
ReportControl& dataRow(ReportSection& s, const QString& captionName, const QString& caption, const QString& column,
                       double top, double valueWidth, const QString& format)
{
    s.addLabel(captionName, 90, top, 1350, 270, caption).setFont(kNarrow, 10);
    return s.addField(QStringLiteral("f") + column, 1530, top, valueWidth, 270, column, format).setFont(kNarrow, 10);
}

// Debe and Haber are right-aligned, like the amounts under them.
void columnHeadings(ReportSection& s, double top, double descriptionLeft)
{
    s.addLabel(QStringLiteral("hCuenta"), 0, top, 1350, 180, QStringLiteral("Cuenta")).setFont(kNarrow, 8.5);
    s.addLabel(QStringLiteral("hDescripcion"), descriptionLeft, top, 5400, 180, QStringLiteral("Descripcion"))
        .setFont(kNarrow, 8.5);
    s.addLabel(QStringLiteral("hDebe"), 8460, top, 1170, 180, QStringLiteral("Debe"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    s.addLabel(QStringLiteral("hHaber"), 9720, top, 1170, 180, QStringLiteral("Haber"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
}

// Placed at the top of the detail section, with the same left positions and widths as the
// headings.
void amountFields(ReportSection& d)
{
    d.addField(QStringLiteral("fDebe"), 8460, 0, 1170, 180, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fHaber"), 9720, 0, 1170, 180, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignRight);
}

void signatureFooter(ReportSection& s, double height)
{
    s.height = height;
    s.addLine(QStringLiteral("lineTotales"), 0, 0, 10890, 0);
    s.addSum(QStringLiteral("sDebe"), 8460, 0, 1170, 180, QStringLiteral("Debe"), ReportControl::Scope::Report,
             QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    s.addSum(QStringLiteral("sHaber"), 9720, 0, 1170, 180, QStringLiteral("Haber"), ReportControl::Scope::Report,
             QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    s.addLabel(QStringLiteral("lSolicitado"), 0, 720, 1440, 270, QStringLiteral("Solicitado por:"));
    s.addLabel(QStringLiteral("lRevisado"), 0, 1170, 1440, 270, QStringLiteral("Revisado por:"));
    s.addLabel(QStringLiteral("lEmitido"), 5760, 720, 1440, 270, QStringLiteral("Emitido por:"));
    s.addLabel(QStringLiteral("lVoBo"), 5760, 1170, 1440, 270, QStringLiteral("Vo Bo Dirección:"));
    s.addLine(QStringLiteral("lineSolicitado"), 1440, 990, 5580, 990);
    s.addLine(QStringLiteral("lineRevisado"), 1440, 1440, 5580, 1440);
    s.addLine(QStringLiteral("lineEmitido"), 7200, 990, 10890, 990);
    s.addLine(QStringLiteral("lineVoBo"), 7200, 1440, 10890, 1440);
}

// Sets the height and adds a picture, the print date and time, the user label, a rule, "PAGINA n
// DE m" and a right-aligned notice line.
void pageFooter(ReportSection& s, double height)
{
    s.height = height;
    s.addPicture(QStringLiteral("Image1"), 0, 270, 1080, 360);
    s.addField(QStringLiteral("fReportDate"), 7380, 270, 1440, 180, QStringLiteral("REPORTDATE"),
               QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    // Created with empty text.
    s.addLabel(QStringLiteral("lUsuario"), 9540, 270, 1350, 180, QString()).setFont(kArial, 6).setAlign(Qt::AlignRight);
    s.addLine(QStringLiteral("lineFooter"), 7290, 450, 10890, 450);
    s.addLabel(QStringLiteral("lPagina"), 9090, 450, 540, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    s.addPageNumber(QStringLiteral("fPagina"), 9630, 450, 450, 180).setFont(kArial, 6);
    s.addLabel(QStringLiteral("lDe"), 10080, 450, 360, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    s.addPageCount(QStringLiteral("fPaginas"), 10440, 450, 450, 180).setFont(kArial, 6);
    s.addLabel(QStringLiteral("lAviso"), 7740, 630, 3150, 180, QStringLiteral("Kelo - Cuentas por Pagar"))
        .setFont(kArial, 4)
        .setAlign(Qt::AlignRight)
        .setWordWrap(false);
}

} // namespace kelo::banklayout
