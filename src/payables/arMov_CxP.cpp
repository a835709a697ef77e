/*
 * Lays out and opens the printed page of one accounts-payable document. The constructor builds the
 * page header, the line group and the page footer in turn, on a letter-size portrait layout. The
 * header shows the document's data as caption-value pairs, followed by the column captions. Each
 * detail row is an entry line whose account code is formatted by the company mask, and one group
 * footer totals Debe and Haber. PrintPayableDocument opens the layout on the rows of
 * payableDocumentCommand for one IdCxP.
 */
#include "arMov_CxP.h"
#include "calls/ServerCalls.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"

namespace kelo {

namespace {

const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kArial = QStringLiteral("Arial");

} // namespace

arMov_CxP::arMov_CxP()
{
    caption = QStringLiteral("Ingreso de Documentos");
    defaultFont = ReportFont{kArial, 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;

    buildPageHeader();
    buildLines();
    buildPageFooter();
}

void arMov_CxP::buildPageHeader()
{
    ReportSection& ph = pageHeader();
    // 4695 holds the caption rows from 450 to 4140, 270 apart, the 630-high remarks box at 2610,
    // the note at 4320 and the column captions at 4500, down to Line4 at 4680.
    ph.height = 4695;
    ph.addLabel(QStringLiteral("NomCorp"), 90, 0, 10530, 180, QString())
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignHCenter);
    ph.addLabel(QStringLiteral("lReporte"), 90, 180, 10530, 180,
                QStringLiteral("INGRESO DE DOCUMENTOS CUENTA POR PAGAR"))
        .setFont(kNarrow, 8.5)
        .setAlign(Qt::AlignHCenter);

    // Captions at the left, values beside them.
    const auto captionAt = [&](const QString& name, double top, const QString& text) {
        // Every caption is bold and right-aligned in the same column from 90 to 1440, ending at
        // the vertical rule at 1440.
        ph.addLabel(name, 90, top, 1350, 270, text).setFont(kNarrow, 8.5, true).setAlign(Qt::AlignRight);
    };
    // Values start at 1530. A second value on the same row, as in the series-number and code-name
    // pairs, starts at 2250.
    const auto valueAt = [&](const QString& name, double left, double top, double width, double height,
                             const QString& column, const QString& format = QString()) {
        ph.addField(name, left, top, width, height, column, format).setFont(kArial, 8);
    };
    captionAt(QStringLiteral("lFecha"), 450, QStringLiteral("Fecha:"));
    valueAt(QStringLiteral("Field1"), 1530, 450, 1350, 270, QStringLiteral("Fecha"), QStringLiteral("dd-mmm-yyyy"));
    captionAt(QStringLiteral("lDocumento"), 720, QStringLiteral("Documento:"));
    valueAt(QStringLiteral("Field2"), 1530, 720, 5670, 270, QStringLiteral("Documento"));
    captionAt(QStringLiteral("lNumero"), 990, QStringLiteral("Número:"));
    valueAt(QStringLiteral("Field3"), 1530, 990, 630, 270, QStringLiteral("Serie"));
    valueAt(QStringLiteral("Field4"), 2250, 990, 1350, 270, QStringLiteral("Numero"));
    captionAt(QStringLiteral("lProveedor"), 1260, QStringLiteral("Proveedor:"));
    valueAt(QStringLiteral("Field5"), 1530, 1260, 630, 270, QStringLiteral("IdProveedor"));
    valueAt(QStringLiteral("Field6"), 2250, 1260, 7830, 270, QStringLiteral("Nombre"));
    captionAt(QStringLiteral("lMoneda"), 1530, QStringLiteral("Moneda:"));
    valueAt(QStringLiteral("Field7"), 1530, 1530, 630, 270, QStringLiteral("IdMoneda"));
    captionAt(QStringLiteral("lValor"), 1800, QStringLiteral("Valor:"));
    valueAt(QStringLiteral("Field8"), 1530, 1800, 1350, 270, QStringLiteral("Valor"), QStringLiteral("#,##0.00"));
    captionAt(QStringLiteral("lVence"), 2070, QStringLiteral("Fecha Vence:"));
    valueAt(QStringLiteral("Field25"), 1530, 2070, 1350, 270, QStringLiteral("Vence"), QStringLiteral("dd-mmm-yyyy"));
    captionAt(QStringLiteral("lUsuarioCrea"), 2340, QStringLiteral("Usuario:"));
    valueAt(QStringLiteral("Field9"), 1530, 2340, 1350, 270, QStringLiteral("IdUsuarioCrea"));
    captionAt(QStringLiteral("lObservaciones"), 2610, QStringLiteral("Observaciones:"));
    // The remarks box is 630 high, more than two 270 rows: 2610 + 630 ends at Line2 (3240), so the
    // next caption starts at 3330 rather than 2880.
    valueAt(QStringLiteral("Field10"), 1530, 2610, 8550, 630, QStringLiteral("Observaciones"));
    captionAt(QStringLiteral("lTipoPartida"), 3330, QStringLiteral("Tipo Partida:"));
    valueAt(QStringLiteral("Field11"), 1530, 3330, 4230, 270, QStringLiteral("TipoPartida"));
    captionAt(QStringLiteral("lPartida"), 3600, QStringLiteral("Numero:"));
    valueAt(QStringLiteral("Field12"), 1530, 3600, 1350, 270, QStringLiteral("IdPartida"));
    captionAt(QStringLiteral("lFechaPartida"), 3870, QStringLiteral("Fecha:"));
    valueAt(QStringLiteral("Field13"), 1530, 3870, 1350, 270, QStringLiteral("FechaPartida"),
            QStringLiteral("dd-mmm-yyyy"));
    captionAt(QStringLiteral("lDiario"), 4140, QStringLiteral("Numero Interno:"));
    valueAt(QStringLiteral("Field14"), 1530, 4140, 1350, 270, QStringLiteral("IdDiario"));

    // The note tells the reader that the entry amounts below are in local currency, whatever
    // IdMoneda shows above.
    ph.addLabel(QStringLiteral("Label21"), 2970, 4320, 7650, 180,
                QStringLiteral("** Datos de la Partida contable expresados en Moneda Local"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignRight);
    // The column captions use the same lefts and widths as the detail fields (90, 1530, 5850, 7290
    // and 8730) and sit between Line3 at 4500 and Line4 at 4680.
    ph.addLabel(QStringLiteral("hCuenta"), 90, 4500, 1350, 180, QStringLiteral("Cuenta")).setFont(kNarrow, 6, true);
    ph.addLabel(QStringLiteral("hNombreCuenta"), 1530, 4500, 4230, 180, QStringLiteral("Cuenta"))
        .setFont(kNarrow, 6, true);
    ph.addLabel(QStringLiteral("hCentroCosto"), 5850, 4500, 1350, 180, QStringLiteral("Centro Costo"))
        .setFont(kNarrow, 6, true);
    ph.addLabel(QStringLiteral("hDebe"), 7290, 4500, 1350, 180, QStringLiteral("Debe"))
        .setFont(kNarrow, 6, true)
        .setAlign(Qt::AlignRight);
    ph.addLabel(QStringLiteral("hHaber"), 8730, 4500, 1350, 180, QStringLiteral("Haber"))
        .setFont(kNarrow, 6, true)
        .setAlign(Qt::AlignRight);
    ph.addLine(QStringLiteral("Line1"), 90, 360, 10620, 360);
    ph.addLine(QStringLiteral("Line2"), 90, 3240, 10620, 3240);
    ph.addLine(QStringLiteral("Line3"), 90, 4500, 10620, 4500);
    ph.addLine(QStringLiteral("Line4"), 90, 4680, 10620, 4680);
    // Line5 is vertical: x stays at 1440 from 360 to 4500, splitting the captions from the values.
    ph.addLine(QStringLiteral("Line5"), 1440, 360, 1440, 4500);
}

void arMov_CxP::buildLines()
{
    // One group over all the data: its footer closes the lines once.
    ReportGroup& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    // Zero height: the group adds nothing before the lines, only its footer totals after them.
    g.header->height = 0;

    ReportSection& d = detail();
    d.height = 165;
    d.addField(QStringLiteral("IdCuenta"), 90, 0, 1350, 180, QStringLiteral("IdCuenta")).setFont(kNarrow, 6);
    d.addField(QStringLiteral("Field16"), 1530, 0, 4230, 180, QStringLiteral("Cuenta")).setFont(kNarrow, 6);
    d.addField(QStringLiteral("Field17"), 5850, 0, 1350, 180, QStringLiteral("CentroDeCosto")).setFont(kNarrow, 6);
    d.addField(QStringLiteral("Field18"), 7290, 0, 1350, 180, QStringLiteral("Debe"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6)
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("Field19"), 8730, 0, 1350, 180, QStringLiteral("Haber"), QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6)
        .setAlign(Qt::AlignRight);
    // The hook gets the detail section and rewrites the text of its IdCuenta control through
    // FormatAccount.
    d.onFormat = [](ReportSection& s) {
        // The pointer is checked first, so a section without IdCuenta is left alone.
        ReportControl* code = s.find(QStringLiteral("IdCuenta"));
        // Without a company mask the code prints as the server keeps it.
        if (code && !ls().ContaFormatoCuentas.isEmpty()) code->setText(FormatAccount(code->text()));
    };

    // Line6 spans the full width at the top of the footer; the sums Field23 and Field24 sit under
    // Debe and Haber at 7290 and 8730.
    g.footer->height = 225;
    g.footer->addLine(QStringLiteral("Line6"), 90, 0, 10620, 0);
    // Group scope over the single group that covers all the data, so these are the totals of every
    // line of the document.
    g.footer->addSum(QStringLiteral("Field23"), 7290, 0, 1350, 180, QStringLiteral("Debe"),
                     ReportControl::Scope::Group, QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6, true)
        .setAlign(Qt::AlignRight);
    g.footer->addSum(QStringLiteral("Field24"), 8730, 0, 1350, 180, QStringLiteral("Haber"),
                     ReportControl::Scope::Group, QStringLiteral("#,##0.00"))
        .setFont(kNarrow, 6, true)
        .setAlign(Qt::AlignRight);
}

void arMov_CxP::buildPageFooter()
{
    ReportSection& pf = pageFooter();
    pf.height = 2130;
    // Signature line from 3510 to 7830. The centred "(f): REVISADO" caption is 4320 wide, so it
    // spans the line exactly.
    pf.addLine(QStringLiteral("Line7"), 3510, 720, 7830, 720);
    pf.addLabel(QStringLiteral("Label23"), 3510, 720, 4320, 270, QStringLiteral("(f): REVISADO"))
        .setFont(kNarrow, 8.5, true)
        .setAlign(Qt::AlignHCenter);
    // Print time bound to REPORTDATE. This reportStart does not set its text, unlike the journal
    // report.
    pf.addField(QStringLiteral("Field21"), 7200, 1530, 1440, 180, QStringLiteral("REPORTDATE"),
                QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setFont(kArial, 6);
    // lUsuario starts empty and is not set in this file.
    pf.addLabel(QStringLiteral("lUsuario"), 9360, 1530, 1350, 180, QString()).setFont(kArial, 6).setAlign(Qt::AlignRight);
    pf.addLine(QStringLiteral("Line8"), 7110, 1710, 10710, 1710);
    pf.addLabel(QStringLiteral("lPagina"), 8910, 1710, 540, 180, QStringLiteral("PAGINA:")).setFont(kArial, 6);
    pf.addPageNumber(QStringLiteral("Field20"), 9450, 1710, 450, 180).setFont(kArial, 6);
    pf.addLabel(QStringLiteral("lDe"), 9900, 1710, 360, 180, QStringLiteral("DE:")).setFont(kArial, 6);
    pf.addPageCount(QStringLiteral("Field22"), 10260, 1710, 450, 180).setFont(kArial, 6);
    // Image1 gets no picture in this file.
    pf.addPicture(QStringLiteral("Image1"), 90, 1620, 1080, 360);
    pf.addLabel(QStringLiteral("Label18"), 7560, 1890, 3150, 180, QStringLiteral("Kelo - Cuentas por Pagar"))
        .setFont(kArial, 4)
        .setAlign(Qt::AlignRight)
        .setWordWrap(false);
}

// Margins of 720 are applied when the report starts; the layout's own positions run from 90 to
// 10710.
void arMov_CxP::reportStart() { page.setMargins(720); }

ExecText payableDocumentCommand(qint64 idCxP)
{
    // The id goes to the server under IdCxP, converted to double for num.
    return ExecText::call(calls::GetPagosCxP::DocumentPrint).num(QStringLiteral("IdCxP"),
                                                                                          double(idCxP));
}

ReportPreview* PrintPayableDocument(qint64 idCxP)
{
    // The preview is returned as OpenReport gives it, without being raised. Account codes here get
    // their format from the detail hook, not from a control format set by the caller.
    return OpenReport(std::make_shared<arMov_CxP>(), payableDocumentCommand(idCxP));
}

} // namespace kelo
