#include "arFacturaE.h"
#include "platform/format/DisplayFormat.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/AmountInWords.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/TextHelpers.h"
#include "shell/shared/zCommon.h"

namespace kelo {

namespace {
const QString kAmountFormat = QStringLiteral("\"Q\" ##,##0.0000");
}

arFacturaE::arFacturaE()
{
    caption = QStringLiteral("Factura Especial");
    defaultFont.family = QStringLiteral("Arial");
    defaultFont.size = 8;

    ReportSection& h = pageHeader();
    h.height = 3945;
    h.addPicture(QStringLiteral("logCorp"), 0, 0, 1500, 1100);
    h.addLabel(QStringLiteral("lRazon"), 1600, 0, 5400, 300, {}).setSize(12).setBold();
    h.addLabel(QStringLiteral("NombreComercial"), 1600, 300, 5400, 250, {}).setSize(10);
    h.addLine(QStringLiteral("Line1"), 1600, 570, 7000, 570);
    h.addLabel(QStringLiteral("lNit"), 1600, 600, 5400, 200, {});
    h.addLabel(QStringLiteral("Direccion1"), 1600, 800, 5400, 200, {});
    h.addLabel(QStringLiteral("Direccion2"), 1600, 1000, 5400, 200, {});
    h.addLabel(QStringLiteral("Telefonos"), 1600, 1200, 5400, 200, {});
    h.addLabel(QStringLiteral("lWeb"), 1600, 1400, 2600, 200, {});
    h.addLabel(QStringLiteral("lSlogan"), 4300, 1400, 2700, 200, {});
    h.addLabel(QStringLiteral("SucursalNombre"), 1600, 1600, 2600, 200, {});
    h.addLabel(QStringLiteral("lemail"), 4300, 1600, 2700, 200, {});
    h.addRectangle(QStringLiteral("BoxDocumento"), 7200, 0, 3600, 1300);
    h.addLabel(QStringLiteral("lDocumento"), 7200, 60, 3600, 300, QStringLiteral("FACTURA ESPECIAL")).setSize(12).setBold().setAlign(Qt::AlignHCenter);
    h.addLabel(QStringLiteral("lSerie"), 7300, 450, 1600, 200, QStringLiteral("SERIE")).setAlign(Qt::AlignHCenter);
    h.addLabel(QStringLiteral("lNumero"), 9000, 450, 1700, 200, QStringLiteral("NUMERO")).setAlign(Qt::AlignHCenter);
    h.addField(QStringLiteral("Serie"), 7300, 700, 1600, 300, QStringLiteral("Serie")).setSize(10).setBold().setAlign(Qt::AlignHCenter);
    h.addField(QStringLiteral("Numero"), 9000, 700, 1700, 300, QStringLiteral("DTE")).setSize(10).setBold().setAlign(Qt::AlignHCenter);
    h.addLabel(QStringLiteral("lblFecha"), 0, 1900, 7000, 220, {}).setBold();
    const char* captions[] = {"NIT:", "CLIENTE:", "DIRECCION:", "CODIGO:", "IDENTIFICACION:"};
    const char* fields[][2] = {{"Field1", "tNit"}, {"Field2", "Nombre"}, {"Field3", "Direccion"}, {"Field5", "IdProveedor"},
                               {"Field4", "Identidad"}};
    for (int i = 0; i < 5; ++i) {
        h.addLabel(QStringLiteral("lCliente%1").arg(i), 0, 2150 + i * 200, 1500, 200, QString::fromLatin1(captions[i])).setBold();
        h.addField(QString::fromLatin1(fields[i][0]), 1500, 2150 + i * 200, 9300, 200, QString::fromLatin1(fields[i][1]));
    }
    const char* strip[] = {"NUMERO DE AUTORIZACION", "CERTIFICADOR", "FECHA CERTIFICACION", "REFERENCIA"};
    for (int i = 0; i < 4; ++i)
        h.addLabel(QStringLiteral("lCert%1").arg(i), i * 2700, 3200, 2700, 200, QString::fromLatin1(strip[i])).setBold();
    h.addField(QStringLiteral("Field25"), 0, 3400, 2700, 200, QStringLiteral("CAE"));
    h.addLabel(QStringLiteral("Label54"), 2700, 3400, 2700, 200, QStringLiteral("INFILE, S.A. NIT: 12521337"));
    h.addField(QStringLiteral("Field26"), 5400, 3400, 2700, 200, QStringLiteral("FECHACERT"), QStringLiteral("dd/mm/yyyy h:mm:ss AM/PM"));
    h.addField(QStringLiteral("Field27"), 8100, 3400, 2700, 200, QStringLiteral("REFERENCIA"), QStringLiteral("dd/mm/yyyy h:mm:ss AM/PM"));
    const char* cols[] = {"CANTIDAD", "DESCRIPCION", "PRECIO UNITARIO", "TOTAL"};
    const double colX[] = {0, 1300, 7000, 8900};
    const double colW[] = {1200, 5600, 1800, 1900};
    for (int i = 0; i < 4; ++i)
        h.addLabel(QStringLiteral("lCol%1").arg(i), colX[i], 3700, colW[i], 220, QString::fromLatin1(cols[i])).setBold();

    ReportSection& d = detail();
    d.height = 180;
    d.canGrow = false;
    d.addField(QStringLiteral("fCantidad"), colX[0], 0, colW[0], 180, QStringLiteral("CANTIDAD"), QStringLiteral("#,##0.00"));
    d.addField(QStringLiteral("Field12"), colX[1], 0, colW[1], 180, QStringLiteral("Descripcion"));
    d.addField(QStringLiteral("fPrecio"), colX[2], 0, colW[2], 180, QStringLiteral("Total"), QStringLiteral("\\Q#,##0.00"))
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTlinea"), colX[3], 0, colW[3], 180, QStringLiteral("TLinea"), QStringLiteral("\\Q#,##0.00"))
        .setAlign(Qt::AlignRight);

    ReportSection& f = pageFooter();
    f.height = 1950;
    f.addLabel(QStringLiteral("lTotal"), 7000, 0, 1800, 220, QStringLiteral("TOTAL:")).setBold();
    f.addField(QStringLiteral("fTotal"), 8900, 0, 1900, 220, QStringLiteral("Total"), QStringLiteral("\\Q#,##0.00"))
        .setAlign(Qt::AlignRight)
        .setBold();
    f.addLabel(QStringLiteral("lblTLetras"), 0, 250, 10800, 220, {});
    f.addLabel(QStringLiteral("lInicial"), 0, 500, 1900, 200, QStringLiteral("IMPRESION INICIAL:"));
    f.addLabel(QStringLiteral("lblOInicial"), 1900, 500, 4000, 200, {});
    f.addLabel(QStringLiteral("lActual"), 0, 700, 1900, 200, QStringLiteral("IMPRESION ACTUAL:"));
    f.addLabel(QStringLiteral("lblOActual"), 1900, 700, 4000, 200, {});
    f.addLabel(QStringLiteral("lblOriginal"), 8900, 600, 1900, 250, QStringLiteral("ORIGINAL")).setBold().setAlign(Qt::AlignRight);
    const char* boxes[][2] = {{"RECIBO CONFORME", "ACEPTADO LIBRE DE PROTESTO"},
                              {"LUGAR Y FECHA DE ACEPTACION", "GUATEMALA"},
                              {"SELLO", ""},
                              {"VALIDA POR EL AVAL", ""}};
    for (int i = 0; i < 4; ++i) {
        f.addRectangle(QStringLiteral("Box%1").arg(i), i * 2700, 1000, 2650, 900);
        f.addLabel(QStringLiteral("lBoxA%1").arg(i), i * 2700 + 60, 1040, 2550, 200, QString::fromLatin1(boxes[i][0]));
        f.addLabel(QStringLiteral("lBoxB%1").arg(i), i * 2700 + 60, 1240, 2550, 200, QString::fromLatin1(boxes[i][1]));
    }
    f.addLabel(QStringLiteral("lPiePagina"), 3 * 2700 + 60, 1640, 2550, 200, {});
}

void arFacturaE::reportStart()
{
    // The invoice takes the upper half of a letter sheet.
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;
    page.setMargins(720, 360, 360, 8280);
}

ExecText specialInvoicePrintCommand(const QString& serie, int numero)
{
    return ExecText::proc(QStringLiteral("zebGetFEL"))
        .opt(QStringLiteral("09"), QStringLiteral(" = "))
        .num(QStringLiteral("Numero"), numero)
        .text(QStringLiteral("Serie"), serie)
        .lead(QStringLiteral(","));
}

QString invoiceDateLine(const QDate& d)
{
    if (!d.isValid()) return {};
    return QStringLiteral("Guatemala, %1 %2 de %3 del %4")
        .arg(DayName(d.dayOfWeek() % 7 + 1, true).trimmed())
        .arg(d.day())
        .arg(MonthName(d.month(), true).trimmed())
        .arg(d.year());
}

ReportPreview* ImprimirFacturaE(const QString& serie, int numero)
{
    const ExecText command = specialInvoicePrintCommand(serie, numero);
    ReportPreview* preview = nullptr;
    Guarded([&] {
        const RowSet rs = RunCommand(command);
        if (rs.size() == 0) {
            ShowError(QStringLiteral("No se encontro la factura especial %1-%2 para imprimir").arg(serie).arg(numero));
            return;
        }
        auto rpt = std::make_shared<arFacturaE>();
        rpt->control(QStringLiteral("logCorp")).setPicture(zCommon::instance().logo(ls().LogoIndex).toImage());
        for (const char* hidden : {"lSlogan", "lWeb", "lemail", "SucursalNombre"})
            rpt->control(QString::fromLatin1(hidden)).visible = false;
        auto col = [&](const char* name) { return rs.at(0, QString::fromLatin1(name)); };
        rpt->control(QStringLiteral("lRazon")).setText(col("RazonSocial").toString());
        rpt->control(QStringLiteral("NombreComercial")).setText(col("NombreComercial").toString());
        rpt->control(QStringLiteral("Direccion1")).setText(col("eDireccion").toString());
        rpt->control(QStringLiteral("Direccion2")).setText(col("ePais").toString());
        rpt->control(QStringLiteral("Telefonos")).setText(col("Tel").toString());
        rpt->control(QStringLiteral("lNit")).setText(QStringLiteral("NIT: ") + col("ENit").toString());
        rpt->control(QStringLiteral("lPiePagina")).setText(col("RazonSocial").toString());
        for (const char* amount : {"fPrecio", "fTlinea", "fTotal"})
            rpt->control(QString::fromLatin1(amount)).setFormat(kAmountFormat);
        rpt->control(QStringLiteral("lblFecha")).setText(invoiceDateLine(col("Fecha").toDateTime().date()));
        rpt->control(QStringLiteral("lblTLetras")).setText(AmountInWords(col("Total").toDouble()) + QStringLiteral(" QUETZALES"));
        rpt->control(QStringLiteral("lblOInicial"))
            .setText(col("IdUsuarioCrea").toString() + QStringLiteral("  ") + DisplayFormat::stamp(col("FechaCrea").toDateTime()));
        rpt->control(QStringLiteral("lblOActual"))
            .setText(ls().CurrentUser + QStringLiteral("  ") + DisplayFormat::stamp(ServerDate()));
        preview = OpenReport(rpt, command);
    });
    return preview;
}

} // namespace kelo
