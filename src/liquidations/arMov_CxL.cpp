/*
 * Lays out the printed liquidation of one payment. A report header shows the payment's supplier,
 * bank, account, document, date, number, currency and amount. Each IdCxL group shows the document
 * being liquidated with its column headings, then detail lines of account, cost centre, expense,
 * description, debit and credit, then group sums of Debe and Haber. liquidationPrintCommand builds
 * the server call for a payment, and PrintLiquidation opens a fresh layout with it.
 */
#include "arMov_CxL.h"
#include "calls/ServerCalls.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/TextHelpers.h"

namespace kelo {

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kNarrow = QStringLiteral("Arial Narrow");

// A bold caption, right-aligned, then 960 further on the field of the same
// name as its column.
void captionedField(ReportSection& s, double height, double size, const char* caption, const char* name, double left,
                    double top, double width, const QString& format = QString())
{
    // The label is 900 wide and the field starts 960 from the same left, leaving 60 between them.
    // For example, Banco at 90 puts lBanco from 90 to 990 and the Banco field from 1050, 3600
    // wide.
    s.addLabel(QStringLiteral("l") + QString::fromLatin1(name), left, top, 900, height, QString::fromUtf8(caption))
        .setFont(kNarrow, size, true)
        .setAlign(Qt::AlignRight);
    // The field's name is also the column it reads, so each name given here must match a column of
    // the server's result.
    s.addField(QString::fromLatin1(name), left + 960, top, width, height, QString::fromLatin1(name), format)
        .setFont(kNarrow, size);
}

} // namespace

arMov_CxL::arMov_CxL()
{
    caption = QStringLiteral("Cuenta por Liquidar");
    defaultFont = ReportFont{kArial, 8};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    // The report header prints once, so the payment's data appears only at the top of the report,
    // while the page header repeats ** DOCUMENTOS ** on every page.
    ReportSection& rh = reportHeader();
    // The rows of the payment block step by 240 with fields 225 high; the last ends at 1530 + 225
    // = 1755, within the header's 1800.
    rh.height = 1800;
    rh.addPicture(QStringLiteral("LogCorp"), 90, 0, 1440, 720);
    rh.addLabel(QStringLiteral("NomCorp"), 1620, 0, 7380, 270, QString()).setFont(kArial, 11, true).setAlign(Qt::AlignHCenter);
    rh.addLabel(QStringLiteral("lTitulo"), 1620, 300, 7380, 270, QStringLiteral("LIQUIDACION DE DOCUMENTOS"))
        .setFont(kArial, 10, true)
        .setAlign(Qt::AlignHCenter);
    captionedField(rh, 225, 8, "Proveedor:", "ProveedorPago", 90, 810, 6300);
    captionedField(rh, 225, 8, "Banco:", "Banco", 90, 1050, 3600);
    captionedField(rh, 225, 8, "Cuenta:", "Cuenta", 5400, 1050, 2400);
    captionedField(rh, 225, 8, "Documento:", "DocPago", 90, 1290, 2400);
    captionedField(rh, 225, 8, "Fecha:", "FechaDocumento", 3600, 1290, 1200, QStringLiteral("dd-mmm-yy"));
    captionedField(rh, 225, 8, "Numero:", "NumeroBanco", 6300, 1290, 1800);
    captionedField(rh, 225, 8, "Moneda:", "MonedaPago", 90, 1530, 2400);
    captionedField(rh, 225, 8, "Valor:", "ValorPago", 3600, 1530, 1500, QStringLiteral("#,##0.00"));

    ReportSection& ph = pageHeader();
    ph.height = 300;
    ph.addLabel(QStringLiteral("lDocumentos"), 90, 30, 10530, 225, QStringLiteral("** DOCUMENTOS **"))
        .setFont(kArial, 9, true)
        .setAlign(Qt::AlignHCenter);

    // Each IdCxL value starts a new group, so every document gets its own block of data, account
    // lines and totals.
    ReportGroup& g = addGroup(QStringLiteral("ghCxL"), QStringLiteral("gfCxL"), QStringLiteral("IdCxL"));
    ReportSection& gh = *g.header;
    gh.height = 1020;
    captionedField(gh, 210, 7.5, "Documento:", "Documento", 90, 60, 3000);
    captionedField(gh, 210, 7.5, "Proveedor:", "Proveedor", 4200, 60, 5400);
    captionedField(gh, 210, 7.5, "Fecha:", "Fecha", 90, 290, 1000, QStringLiteral("dd-mmm-yy"));
    captionedField(gh, 210, 7.5, "Numero:", "Numero", 2100, 290, 1300);
    captionedField(gh, 210, 7.5, "Moneda:", "IdMoneda", 4400, 290, 500);
    captionedField(gh, 210, 7.5, "Valor:", "Valor", 5900, 290, 1100, QStringLiteral("#,##0.00"));
    captionedField(gh, 210, 7.5, "Tasa:", "Tasa", 8000, 290, 700, QStringLiteral("#,##0.00"));
    // a Liquidar sits under Tasa on the third row, at the same left of 8000.
    captionedField(gh, 210, 7.5, "a Liquidar:", "ValorCxL", 8000, 520, 1100, QStringLiteral("#,##0.00"));
    captionedField(gh, 210, 7.5, "Observaciones:", "Observaciones", 90, 520, 6800);
    // The column headings share this top; 790 + 180 = 970 leaves them just above lineHead at 990,
    // inside the header's 1020.
    const double top = 790;
    gh.addLabel(QStringLiteral("hCuenta"), 90, top, 1350, 180, QStringLiteral("Cuenta")).setFont(kNarrow, 6.5, true);
    gh.addLabel(QStringLiteral("hCentro"), 1500, top, 1200, 180, QStringLiteral(" Centro de Costo")).setFont(kNarrow, 6.5, true);
    gh.addLabel(QStringLiteral("hGasto"), 2760, top, 2000, 180, QStringLiteral("Gasto")).setFont(kNarrow, 6.5, true);
    gh.addLabel(QStringLiteral("hDescripcion"), 4820, top, 3000, 180, QStringLiteral("Descripcion")).setFont(kNarrow, 6.5, true);
    gh.addLabel(QStringLiteral("hDebe"), 7900, top, 1300, 180, QStringLiteral("Debe")).setFont(kNarrow, 6.5, true).setAlign(Qt::AlignRight);
    gh.addLabel(QStringLiteral("hHaber"), 9300, top, 1300, 180, QStringLiteral("Haber")).setFont(kNarrow, 6.5, true).setAlign(Qt::AlignRight);
    gh.addLine(QStringLiteral("lineHead"), 90, 990, 10620, 990);

    ReportSection& d = detail();
    d.height = 180;
    // Each detail field lines up with the group-header heading of the same left and width.
    d.addField(QStringLiteral("fContaCuenta"), 90, 0, 1350, 180, QStringLiteral("IdCuenta")).setFont(kNarrow, 6.5);
    d.addField(QStringLiteral("fCentro"), 1500, 0, 1200, 180, QStringLiteral("CentroDeCosto")).setFont(kNarrow, 6.5);
    d.addField(QStringLiteral("fGasto"), 2760, 0, 2000, 180, QStringLiteral("Gasto")).setFont(kNarrow, 6.5);
    d.addField(QStringLiteral("fCuenta"), 4820, 0, 3000, 180, QStringLiteral("ContaCuenta")).setFont(kNarrow, 6.5);
    d.addField(QStringLiteral("fDebe"), 7900, 0, 1300, 180, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6.5)
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fHaber"), 9300, 0, 1300, 180, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6.5)
        .setAlign(Qt::AlignRight);
    // fContaCuenta, the field showing IdCuenta, is handed to formatAccountsOnFormat together with
    // the detail section.
    formatAccountsOnFormat(d, {QStringLiteral("fContaCuenta")});

    ReportSection& gf = *g.footer;
    gf.height = 330;
    gf.addLine(QStringLiteral("lineSum"), 7900, 20, 10620, 20);
    // Group scope makes both sums restart for each IdCxL, giving each document its own debit and
    // credit totals.
    gf.addSum(QStringLiteral("sDebe"), 7900, 40, 1300, 180, QStringLiteral("Debe"), ReportControl::Scope::Group,
              QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6.5, true)
        .setAlign(Qt::AlignRight);
    gf.addSum(QStringLiteral("sHaber"), 9300, 40, 1300, 180, QStringLiteral("Haber"), ReportControl::Scope::Group,
              QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6.5, true)
        .setAlign(Qt::AlignRight);
    // lineEnd at 280 closes the block inside the footer's 330.
    gf.addLine(QStringLiteral("lineEnd"), 90, 280, 10620, 280);

    ReportSection& pf = pageFooter();
    pf.height = 540;
    pf.addLine(QStringLiteral("lineFoot"), 90, 0, 10620, 0);
    pf.addLabel(QStringLiteral("lPie"), 90, 40, 5400, 180, QStringLiteral("Kelo - Cuentas por Pagar")).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lPagina"), 8910, 40, 540, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    pf.addPageNumber(QStringLiteral("fPagina"), 9450, 40, 450, 180).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lDe"), 9900, 40, 360, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    pf.addPageCount(QStringLiteral("fPaginas"), 10260, 40, 450, 180).setFont(kArial, 6);
    pf.addField(QStringLiteral("fFecha"), 7200, 260, 1440, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lUsuario"), 9360, 260, 1350, 180, QString()).setFont(kArial, 6).setAlign(Qt::AlignRight);
    pf.addPicture(QStringLiteral("Image1"), 90, 240, 720, 240);
}

void arMov_CxL::reportStart() { page.setMargins(720); }

ExecText liquidationPrintCommand(const QString& idPago)
{
    // This only builds the call; nothing runs until PrintLiquidation hands it to OpenReport.
    return ExecText::call(calls::GetPagosCxL::LiquidationPrint, QStringLiteral(" = "))
        .numText(QStringLiteral("IdPago"), idPago);
}

ReportPreview* PrintLiquidation(const QString& idPago)
{
    // A new layout is made for each print, so no state carries over between payments.
    return OpenReport(std::make_shared<arMov_CxL>(), liquidationPrintCommand(idPago));
}

} // namespace kelo
