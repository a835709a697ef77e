/*
 * Lays out the advance-request report. The constructor puts two nested frames, the logo, the
 * company name, the title, seven caption and field rows, two signature blocks and the run stamp
 * into the detail section alone, so each request row prints as one framed block. reportStart sets
 * the margins when a run begins. PrintAdvanceRequests pairs a new layout with the request list's
 * print command and opens it.
 */
#include "arMov_PagosSolicitudes.h"
#include "frmMov_SolicitudPagoCon.h"
#include "shell/shared/ReportOpener.h"

namespace kelo {

namespace {

// The narrow face used by the captions, the data fields and the signature blocks.
const QString kNarrow = QStringLiteral("Arial Narrow");

} // namespace

arMov_PagosSolicitudes::arMov_PagosSolicitudes()
{
    caption = QStringLiteral("Solicitud de Anticipo o Pago");
    defaultFont = ReportFont{QStringLiteral("Arial"), 10};
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;
    // With a zero-height page header and footer, the page holds only detail blocks.
    pageHeader().height = 0;
    pageFooter().height = 0;

    ReportSection& d = detail();
    // The detail is 150 taller than the outer frame (7170 against 7020), which leaves a gap
    // between consecutive request blocks.
    d.height = 7170;
    d.addRectangle(QStringLiteral("Shape1"), 0, 0, 10800, 7020);
    // The inner frame is inset 90 on each side: it runs from 90 to 90+10620 = 10710, inside the
    // outer frame's 10800.
    d.addRectangle(QStringLiteral("Shape2"), 90, 90, 10620, 6840);
    d.addPicture(QStringLiteral("LogCorp"), 270, 270, 1080, 990);
    d.addLabel(QStringLiteral("NomCorp"), 1440, 270, 7830, 360, QString()).setSize(14.5).setAlign(Qt::AlignHCenter);
    d.addLabel(QStringLiteral("lTitulo"), 1440, 630, 7830, 270, QStringLiteral("SOLICITUD DE ANTICIPOS"))
        .setAlign(Qt::AlignHCenter);
    d.addLine(QStringLiteral("Line1"), 90, 1440, 10710, 1440);

    struct Row {
        const char* caption;
        const char* field;
        double top;
        double width;
        double height;
        const char* format;
    };
    // The rows step down by 360 (1620, 1980 … 3780). Only the description is 1530 tall, so it ends
    // at 5310, just above the signature captions at 5400.
    const Row rows[] = {{"Numero:", "IdPago", 1620, 1440, 270, ""},
                        {"Fecha:", "Fecha", 1980, 1440, 270, "dd-mmm-yy"},
                        {"Proveedor:", "Proveedor", 2340, 8910, 270, ""},
                        {"Forma:", "FormaPago", 2700, 4140, 270, ""},
                        {"Moneda:", "Moneda", 3060, 4140, 270, ""},
                        {"Valor:", "Valor", 3420, 1440, 270, "#,##0.00"},
                        {"Descripcion", "Observaciones", 3780, 8910, 1530, ""}};
    // The counter gives each caption a distinct name, lCaption1 to lCaption7.
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        d.addLabel(QStringLiteral("lCaption%1").arg(n), 360, r.top, 1080, 270, QString::fromUtf8(r.caption))
            .setFont(kNarrow, 10, true);
        // The control takes the data column's name as its own name, so it can be looked up by that
        // column.
        d.addField(QString::fromLatin1(r.field), 1440, r.top, r.width, r.height, QString::fromLatin1(r.field),
                   QString::fromLatin1(r.format))
            .setFont(kNarrow, 10);
    }
    d.addLabel(QStringLiteral("lSolicita"), 1440, 5400, 1260, 270, QStringLiteral("Solicitado Por:"))
        .setFont(kNarrow, 10, true);
    d.addLine(QStringLiteral("Line2"), 1440, 6210, 5760, 6210);
    d.addField(QStringLiteral("UsuarioSolicita"), 1440, 6300, 4320, 270, QStringLiteral("UsuarioSolicita"))
        .setFont(kNarrow, 10)
        .setAlign(Qt::AlignHCenter);
    d.addLabel(QStringLiteral("lAutoriza"), 6120, 5400, 1350, 270, QStringLiteral("Autorizado Por:"))
        .setFont(kNarrow, 10, true);
    d.addLine(QStringLiteral("Line3"), 6120, 6210, 10440, 6210);
    d.addField(QStringLiteral("UsuarioAutoriza"), 6120, 6300, 4320, 270, QStringLiteral("UsuarioAutoriza"))
        .setFont(kNarrow, 10)
        .setAlign(Qt::AlignHCenter);
    d.addField(QStringLiteral("REPORTDATE"), 180, 6660, 1440, 180, QStringLiteral("REPORTDATE"),
               QStringLiteral("dd-MMM-yyyy   HH:MM:SS"))
        .setSize(6);
    // Right-aligned and ending at 9270+1350 = 10620, the inner frame's right edge, whatever the
    // length of the text put in it.
    d.addLabel(QStringLiteral("lUsuario"), 9270, 6660, 1350, 180, QString()).setSize(6).setAlign(Qt::AlignRight);
}

// A margin of 720 on each side, applied at the start of each run.
void arMov_PagosSolicitudes::reportStart() { page.setMargins(720); }

ReportPreview* PrintAdvanceRequests(const QString& numbers)
{
    // Every call builds a new layout, so nothing carries over from one print to the next.
    return OpenReport(std::make_shared<arMov_PagosSolicitudes>(), frmMov_SolicitudPagoCon::printCommand(numbers));
}

} // namespace kelo
