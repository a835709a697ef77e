/*
 * Lays out and prints a special invoice twice on one letter sheet, an original above a copy, in
 * three firms' designs. One detail section holds both halves. A Half helper adds each half's
 * controls at fixed offsets from its top and suffixes the copy's names with "2"; printTwoCopies
 * then fills both halves by looping over the same two suffixes. The printer reads the header row,
 * refuses an invoice with no authorisation number, builds the QR code, and fills the controls and
 * the hidden SerieF/NumeroF before opening the preview. reportStart reads those hidden labels to
 * bind one lines subreport per half, except in the withholdings design, which has no subreports.
 */
#include "arFacturaENorsa.h"
#include "FelExchange.h"
#include "arFacturaE.h"
#include "calls/ServerCalls.h"
#include "platform/format/DisplayFormat.h"
#include "platform/os/QrCode.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/AmountInWords.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QPainter>

namespace kelo {

namespace {

// The copy's controls start 7290 below the original's, 90 under the cut line at 7200.
constexpr double kHalf = 7290;   // the copy lies this much lower than the original
// The QR picture is square, zoomed to fit, and placed against the right edge at x 10800 - 1900 =
// 8900.
constexpr double kQrSide = 1900;
constexpr int kQrQuietZone = 4;   // modules of white around the code
// In the twins the area starts at 2440 + 240 = 2680 and ends at 4840, just above the total in
// words at 4880.
constexpr double kDescriptionArea = 2160;   // the twins' lines, between the headings and the total

// The fixed texts each firm's layout carries.
struct FirmTexts {
    const char* phone;
    // An empty nit or web makes Half::issuer skip that line and move the next ones up.
    const char* nit;      // empty for the layout that prints the issuer's tax id from the data
    const char* web;
    const char* email;
    const char* initials; // drawn in the firm's logo
    QColor color;
};

// These are function-local statics, so the returned reference stays valid for the Half that keeps
// it. A Firm value that is neither Norsa nor Odrin gets the Quenta texts.
const FirmTexts& firmTexts(arFacturaE2Copias::Firm f)
{
    static const FirmTexts norsa{"PBX: 2385-7700", "NIT: 2754109-1", "", "facturas@norsa.com.gt", "NORSA",
                                 QColor(0, 70, 140)};
    static const FirmTexts odrin{"TELS.: 2331-4455 / 2331-4456", "NIT: 6610327-4", "", "contabilidad@odrin.com.gt",
                                 "ODRIN", QColor(150, 30, 30)};
    static const FirmTexts quenta{"TEL.: 2268-9090", "", "www.quenta.com.gt", "servicio@quenta.com.gt", "QUENTA",
                                  QColor(20, 110, 60)};
    switch (f) {
    case arFacturaE2Copias::Firm::Norsa: return norsa;
    case arFacturaE2Copias::Firm::Odrin: return odrin;
    case arFacturaE2Copias::Firm::Quenta: break;
    }
    return quenta;
}

const QString kCertifier = QStringLiteral("CERTIFICADOR: INFILE, S.A. NIT: 12521337");

// The firm's own logo, part of the layout.
QImage firmLogo(const FirmTexts& t)
{
    // Drawn anew on each call: a 360 by 200 white image, a rounded border inset 6 with an 8-pixel
    // pen, and the initials centred at 64 pixels in the firm's colour.
    QImage img(360, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.color, 8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 6, 348, 188), 30, 30);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(t.color);
    p.drawText(QRectF(0, 0, 360, 200), Qt::AlignCenter, QString::fromLatin1(t.initials));
    return img;
}

ExecText headerCommand(const QString& serie, int numero)
{
    // The same command reads the header row and becomes the layout's data source in
    // printTwoCopies.
    return twoCopyInvoiceCommand(calls::GetFacturas2020::Header, serie, numero);
}

} // namespace

// ---------------------------------------------------------------- detail

arFacturaENorsaDet::arFacturaENorsaDet()
{
    // The lines subreport has no page header or footer and one 165-high band. Its two fields sit
    // at x 60 and 8600, with widths 8400 and 2140, under the lDescripcion and lValor headings of
    // each half.
    defaultFont.family = QStringLiteral("Arial");
    defaultFont.size = 8;
    pageHeader().height = 0;
    pageFooter().height = 0;
    ReportSection& d = detail();
    d.height = 165;
    d.canGrow = false;
    d.addField(QStringLiteral("Field3"), 60, 0, 8400, 165, QStringLiteral("Descripcion"));
    d.addField(QStringLiteral("Field5"), 8600, 0, 2140, 165, QStringLiteral("Total"), QStringLiteral("#,##0.00"))
        .setAlign(Qt::AlignRight);
}

// ---------------------------------------------------------------- two copies

arFacturaE2Copias::arFacturaE2Copias(Firm firm) : m_firm(firm)
{
    caption = QStringLiteral("Factura Especial");
    defaultFont.family = QStringLiteral("Arial");
    defaultFont.size = 7;
    pageHeader().height = 0;
    pageFooter().height = 0;
    ReportSection& d = detail();
    // A single band holds both halves; with canGrow off it keeps this fixed height.
    d.height = firm == Firm::Norsa ? 14445 : 14430;
    d.canGrow = false;
    buildHalf(0, true);
    // The cut line sits between the original's caption, which ends at 7020, and the copy, which
    // starts at 7290.
    d.addLine(QStringLiteral("LineaCorte"), 0, 7200, 10800, 7200);
    buildHalf(kHalf, false);
}

namespace {

// One half of the sheet, the original or the copy: its controls carry the
// half's suffix and lie from its top down.
struct Half {
    using Firm = arFacturaE2Copias::Firm;
    // sfx is empty for the original and "2" for the copy, so Serie and Serie2 name the same field
    // in the two halves.
    Half(ReportSection& d, double top, bool original, Firm kind)
        : d(d), top(top), original(original), kind(kind), sfx(original ? QString() : QStringLiteral("2")),
          quenta(kind == Firm::Quenta), odrin(kind == Firm::Odrin), firm(firmTexts(kind))
    {
    }
    QString name(const char* n) const { return QString::fromLatin1(n) + sfx; }
    // y is relative to the half's top; labels and fields are 200 high.
    ReportControl& label(const char* n, double x, double y, double w, const QString& text)
    {
        return d.addLabel(name(n), x, top + y, w, 200, text);
    }
    // A field is an empty label whose text printTwoCopies sets.
    ReportControl& field(const char* n, double x, double y, double w) { return d.addLabel(name(n), x, top + y, w, 200, {}); }

    void issuer();
    void documentBox();
    void supplier();
    void description();
    void totalAndSignatures();
    void certification();

    // d is the section that buildHalf passes in; a Half lives only during that call.
    ReportSection& d;
    const double top;
    const bool original;
    const Firm kind;
    const QString sfx;
    const bool quenta;
    const bool odrin;
    const FirmTexts& firm;
};

void Half::issuer()
{
    // Pictures and rectangles take absolute positions, so top is added by hand, unlike in label
    // and field.
    d.addPicture(name("Logo"), 0, top, 1800, 1000).setPicture(firmLogo(firm), ReportItem::Fit::Zoom);

    // Issuer.
    field("RazonSocial", 1900, 0, 4800).setSize(10).setBold();
    field("NombreComercial", 1900, 240, 4800).setBold();
    field("Direccion", 1900, 440, 4800);
    // y moves down 200 for each printed line. With quenta set (no nit, a web) the lines are
    // corpNit 640, phone 840, web 1040 and e-mail 1240. With a nit and no web they are phone 640,
    // NIT 840 and e-mail 1040.
    double y = 640;
    if (quenta) {
        field("corpNit", 1900, y, 4800);
        y += 200;
    }
    label("lTelefonoFirma", 1900, y, 4800, QString::fromLatin1(firm.phone));
    y += 200;
    if (*firm.nit) {
        label("lNitFirma", 1900, y, 4800, QString::fromLatin1(firm.nit));
        y += 200;
    }
    if (*firm.web) {
        label("lWebFirma", 1900, y, 4800, QString::fromLatin1(firm.web));
        y += 200;
    }
    label("lEmailFirma", 1900, y, 4800, QString::fromLatin1(firm.email));
}

void Half::documentBox()
{
    // Document box.
    d.addRectangle(name("BoxDocumento"), 6900, top, 3900, 1500);
    if (quenta) {
        label("lDatosFactura", 6950, 20, 3800, QStringLiteral("DATOS DE FACTURA")).setBold().setAlign(Qt::AlignHCenter);
        label("lDte", 6950, 200, 3800, QStringLiteral("DOCUMENTO TRIBUTARIO ELECTRÓNICO")).setAlign(Qt::AlignHCenter);
        label("lFacturaE", 6950, 380, 3800, QStringLiteral("FACTURA ESPECIAL ELECTRÓNICA")).setBold().setAlign(Qt::AlignHCenter);
        label("lAutorizacion", 6950, 560, 3800, QStringLiteral("NÚMERO DE AUTORIZACIÓN:")).setBold();
        field("Autorizacion", 6950, 740, 3800).setSize(6);
        label("lSerie", 6950, 920, 1000, QStringLiteral("SERIE:")).setBold();
        field("Serie", 7950, 920, 2800);
        label("lNumero", 6950, 1100, 1000, QStringLiteral("NÚMERO:")).setBold();
        field("Numero", 7950, 1100, 2800);
        label("lReferencia", 6950, 1280, 1400, QStringLiteral("No. INTERNO:")).setBold();
        field("Referencia", 8350, 1280, 2400);
    } else {
        label("lDte", 6950, 40, 3800, QStringLiteral("DOCUMENTO TRIBUTARIO ELECTRONICO")).setBold().setAlign(Qt::AlignHCenter);
        label("lFacturaE", 6950, 240, 3800, QStringLiteral("FACTURA ESPECIAL ELECTRONICA")).setBold().setAlign(Qt::AlignHCenter);
        label("lSerie", 7000, 500, 1100, QStringLiteral("SERIE:")).setBold();
        field("Serie", 8100, 500, 2650);
        label("lNumero", 7000, 700, 1100, QStringLiteral("NUMERO:")).setBold();
        field("Numero", 8100, 700, 2650);
        // With odrin set the REFERENCIA caption is left out, but the Referencia field is still
        // created and filled.
        if (!odrin) label("lReferencia", 7000, 900, 1100, QStringLiteral("REFERENCIA:")).setBold();
        field("Referencia", 8100, 900, 2650);
        label("lAutorizacion", 7000, 1100, 3700, odrin ? QStringLiteral("AUTORIZACION:") : QStringLiteral("AUTORIZACION"))
            .setBold();
        field("Autorizacion", 7000, 1280, 3750).setSize(6);
    }
}

void Half::supplier()
{
    // Supplier.
    const double s = 1600;
    if (quenta) {
        label("lDatosCliente", 0, s, 6800, QStringLiteral("DATOS DEL CLIENTE")).setBold();
        label("lNombre", 0, s + 200, 1100, QStringLiteral("Cliente:")).setBold();
        field("tNombre", 1100, s + 200, 5600);
        label("lNit", 0, s + 400, 1100, QStringLiteral("CUI:")).setBold();
        field("tNit", 1100, s + 400, 2400);
        label("lCodigo", 3600, s + 400, 900, QStringLiteral("Código:")).setBold();
        field("IdCliente", 4500, s + 400, 2200);
        label("lDireccion", 0, s + 600, 1100, QStringLiteral("Dirección:")).setBold();
        field("tDireccion", 1100, s + 600, 5600);
        label("lTelefono", 0, s + 800, 1100, QStringLiteral("Teléfono:")).setBold();
        field("tTelefono", 1100, s + 800, 5600);
        label("lFecha", 6900, s + 200, 1900, QStringLiteral("FECHA DE EMISIÓN:")).setBold();
        field("tFecha", 8800, s + 200, 2000);
    } else {
        label("lNombre", 0, s, 1700, QStringLiteral("CLIENTE:")).setBold();
        field("tNombre", 1700, s, 9100);
        label("lNit", 0, s + 200, 1700, QStringLiteral("NIT:")).setBold();
        field("tNit", 1700, s + 200, 3000);
        label("lFecha", 6000, s + 200, 1900, QStringLiteral("FECHA DE EMISIÓN:")).setBold();
        field("tFecha", 7900, s + 200, 2900);
        label("lDireccion", 0, s + 400, 1700, QStringLiteral("DIRECCIÓN:")).setBold();
        field("tDireccion", 1700, s + 400, 9100);
        label("lTelefono", 0, s + 600, 1700, odrin ? QStringLiteral("TELÉFONO (S):") : QStringLiteral("TELÉFONO:")).setBold();
        field("tTelefono", 1700, s + 600, 9100);
    }
}

void Half::description()
{
    // The headings, then the description area below them: all the lines of
    // the invoice in the twins; one line and the withholdings block in Quenta.
    const double h = quenta ? 2640 : 2440;
    d.addRectangle(name("BoxTitulos"), 0, top + h, 10800, 240);
    label("lDescripcion", 60, h + 20, 8400, quenta ? QStringLiteral("Descripción") : QStringLiteral("DESCRIPCIÓN")).setBold();
    label("lValor", 8600, h + 20, 2140, quenta ? QStringLiteral("Valor") : QStringLiteral("VALOR")).setBold().setAlign(Qt::AlignRight);
    const double a = h + 240;
    if (quenta) {
        d.addRectangle(name("BoxDescripcion"), 0, top + a, 10800, 660);
        field("tDescripcion", 60, a + 20, 8400).setWordWrap(true);
        field("tValor", 8600, a + 20, 2140).setAlign(Qt::AlignRight);
        // The withholdings and what the supplier is paid, in the middle of the half.
        const double r = a + 760;
        d.addRectangle(name("BoxRetenciones"), 5500, top + r, 3300, 640);
        label("lrIVA", 5600, r + 20, 1700, QStringLiteral("Retención IVA:")).setBold();
        field("rIVA", 7300, r + 20, 1450).setAlign(Qt::AlignRight);
        label("lrISR", 5600, r + 220, 1700, QStringLiteral("Retención ISR:")).setBold();
        field("rISR", 7300, r + 220, 1450).setAlign(Qt::AlignRight);
        label("lrTotal", 5600, r + 420, 1700, QStringLiteral("Total a Pagar:")).setBold();
        field("rTotal", 7300, r + 420, 1450).setAlign(Qt::AlignRight);
    } else {
        d.addRectangle(name("BoxDescripcion"), 0, top + a, 10800, kDescriptionArea);
        // The subreport is inset 20 at the top and the bottom inside the box; with canGrow off it
        // keeps the area's height.
        ReportControl& sr = d.addSubreport(name("srDetalle"), 0, top + a + 20, 10800, kDescriptionArea - 40);
        sr.canGrow = false;
    }
}

void Half::totalAndSignatures()
{
    // Total in words and figures.
    const double t = 4880;
    label("lTotalLetras", 0, t, 2000, quenta ? QStringLiteral("TOTAL EN LETRAS:") : QStringLiteral("CANTIDAD EN LETRAS:")).setBold();
    field("tTotalLetras", 2000, t, 6800);
    // Only the withholdings design's original reads plain TOTAL, because its amount already
    // carries the sign; printTwoCopies relies on this text to leave that caption alone.
    label("lTotal", 5600, t + 220, 1700, quenta && original ? QStringLiteral("TOTAL") : QStringLiteral("TOTAL Q.")).setBold();
    field("tTotal", 7300, t + 220, 1500).setBold().setAlign(Qt::AlignRight);

    // Signatures and the maker, left of the QR code.
    const double g = 5360;
    if (quenta) {
        const char* boxes[] = {"RECIBÍ CONFORME", "NOMBRE Y DOC. IDENTIDAD", "LUGAR Y FECHA", "FIRMA"};
        for (int i = 0; i < 4; ++i) {
            d.addRectangle(name("BoxFirma") + QString::number(i), i * 2200, top + g, 2150, 650);
            d.addLabel(name("lFirma") + QString::number(i), i * 2200 + 40, top + g + 20, 2070, 200, QString::fromUtf8(boxes[i]));
        }
        label("lHechoPor", 0, g + 700, 1200, QStringLiteral("HECHO POR:")).setBold();
        field("tHechoPor", 1200, g + 700, 3000);
    } else {
        if (odrin) {
            d.addRectangle(name("BoxFirma0"), 0, top + g, 5900, 650);
            label("lFirma0", 40, g + 20, 5800, QStringLiteral("NOMBRE Y FIRMA DEL ACEPTANTE:"));
            label("lLibreProtesto", 40, g + 440, 5800, QStringLiteral("LIBRE DE PROTESTO")).setBold();
        } else {
            d.addRectangle(name("BoxFirma0"), 0, top + g, 2900, 650);
            label("lFirma0", 40, g + 20, 2800, QStringLiteral("NOMBRE DEL ACEPTANTE:"));
            d.addRectangle(name("BoxFirma1"), 3000, top + g, 2900, 650);
            label("lFirma1", 3040, g + 20, 2800, QStringLiteral("FIRMA DEL ACEPTANTE:"));
        }
        d.addRectangle(name("BoxHechoPor"), 6000, top + g, 2800, 650);
        label("lHechoPor", 6040, g + 20, 2700, QStringLiteral("DOCUMENTO HECHO POR:"));
        field("tHechoPor", 6040, g + 300, 2700);
    }
    // A code a phone reads from paper: about 27 mm with its quiet zone of four modules.
    d.addPicture(name("QRCode"), 10800 - kQrSide, top + t, kQrSide, kQrSide).fit = ReportItem::Fit::Zoom;
}

void Half::certification()
{
    // Certifier, certification time and the caption of the half, clear of the code.
    const double c = 6300;
    label("lCertificador", 0, c, 4000, kCertifier);
    label("lfCertificacion", 4000, c, 2000, quenta ? QStringLiteral("FECHA CERTIFICACIÓN:") : QStringLiteral("FECHA CERTIFICACION:"))
        .setBold();
    field("fCertificacion", 6000, c, 2800);
    QString half = QStringLiteral("COPIA - ARCHIVO");
    // The original's caption differs by firm; the copy's caption is the same in all three designs.
    if (original) half = kind == Firm::Norsa ? QStringLiteral("ORIGINAL - PROVEEDOR") : QStringLiteral("ORIGINAL - CLIENTE");
    label("lCopia", 0, 6820, 10800, half).setSize(9).setBold().setAlign(Qt::AlignHCenter);

    // SerieF and NumeroF are created only here, in the original half when quenta is not set.
    // reportStart reads them only for the same designs, so the two conditions must stay in step.
    if (original && !quenta) {
        // The internal series and number, for the lines' subreports.
        for (const char* hidden : {"SerieF", "NumeroF"}) d.addLabel(QString::fromLatin1(hidden), 0, top + 6950, 100, 100, {}).visible = false;
    }
}

} // namespace

void arFacturaE2Copias::buildHalf(double top, bool original)
{
    // The six parts use fixed offsets, so their order only sets the order in which controls are
    // added.
    Half part(detail(), top, original, m_firm);
    part.issuer();
    part.documentBox();
    part.supplier();
    part.description();
    part.totalAndSignatures();
    part.certification();
}

void arFacturaE2Copias::reportStart()
{
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;
    page.setMargins(650);
    // The withholdings design has no subreports and no SerieF/NumeroF, so it stops here.
    if (m_firm == Firm::Quenta) return;
    // These hidden labels hold what printTwoCopies set before opening the preview; empty text
    // would give numero 0.
    const QString serie = control(QStringLiteral("SerieF")).text();
    const int numero = control(QStringLiteral("NumeroF")).text().toInt();
    const ExecText lines = twoCopyInvoiceCommand(calls::GetFacturas2020::Lines, serie, numero);
    // Each half gets its own subreport instance over the same lines command. The query lambda
    // captures the command by value, so it outlives this call.
    for (const char* sr : {"srDetalle", "srDetalle2"}) {
        auto det = std::make_shared<arFacturaENorsaDet>();
        det->dcRepo.connectionString = ls().ConnectionString;
        det->dcRepo.source = lines.render();
        det->dcRepo.query = [lines] { return RunCommand(lines); };
        control(QString::fromLatin1(sr)).subreport = det;
    }
}

ExecText twoCopyInvoiceCommand(const calls::Call& part, const QString& serie, int numero)
{
    // Serie comes before Numero here, the reverse of the one-copy print commands.
    return ExecText::call(part)
        .text(QStringLiteral("Serie"), serie)
        .num(QStringLiteral("Numero"), numero);
}

// The QR text is the configured document page with the uuid appended directly, with no separator
// added.
QString InvoiceQrText(const QString& uuid) { return LoadFelEndpoints().documentPage + uuid; }

namespace {

ReportPreview* printTwoCopies(std::shared_ptr<arFacturaE2Copias> rpt, const QString& serie, int numero)
{
    const ExecText command = headerCommand(serie, numero);
    // Names the invoice in messages: series A and number 12 give A-12.
    const QString name = QStringLiteral("%1-%2").arg(serie).arg(numero);
    ReportPreview* preview = nullptr;
    Guarded([&] {
        const RowSet rs = RunCommand(command);
        if (rs.size() == 0) {
            ShowError(QStringLiteral("No se encontro la factura especial %1 para imprimir").arg(name));
            return;
        }
        auto col = [&](const char* n) { return rs.at(0, QString::fromLatin1(n)); };
        // The uuid is the trimmed Cae column; when it is blank, nothing prints.
        const QString uuid = col("Cae").toString().trimmed();
        if (uuid.isEmpty()) {
            ShowError(QStringLiteral("La factura especial %1 no esta certificada: no tiene numero de autorizacion").arg(name));
            return;
        }
        // Each print makes its own picture: no code of an earlier invoice can show.
        const QImage qr = QrCodeImage(InvoiceQrText(uuid), kQrQuietZone, 5, QrLevel::L);
        if (qr.isNull()) {
            ShowError(QStringLiteral("No se pudo generar el codigo QR de la factura especial %1").arg(name));
            return;
        }
        const bool quenta = rpt->firm() == arFacturaE2Copias::Firm::Quenta;
        const double total = col("Total").toDouble();
        // The invoice's own currency: "Q." for quetzales, the currency's sign otherwise; the amount
        // in words names a foreign currency, so that it cannot be read as quetzales.
        const InvoiceCurrency cur = invoiceCurrency(rs);
        // Quetzals print as Q.; another currency prints its own sign, for example US$.
        const QString sign = cur.local() ? QStringLiteral("Q.") : cur.sign;
        const QString words = AmountInWords(total) + (cur.local() ? QString() : u' ' + cur.name);
        // The sign, a space and the column's amount at two decimals; used for the withholdings
        // design's amounts.
        auto money = [&](const char* n) { return sign + u' ' + DisplayFormat::amount(col(n).toDouble(), 2); };
        // Both halves receive the same texts: the empty suffix fills the original and "2" fills
        // the copy.
        for (const QString sfx : {QString(), QStringLiteral("2")}) {
            auto set = [&](const char* control, const QString& text) {
                rpt->control(QString::fromLatin1(control) + sfx).setText(text);
            };
            set("RazonSocial", col("RazonSocial").toString());
            set("NombreComercial", col("NombreComercial").toString());
            set("Direccion", col("Direccion").toString());
            set("Serie", col("eSerie").toString());
            set("Numero", col("eNumero").toString());
            set("Referencia", col("Referencia").toString());
            set("Autorizacion", uuid);
            // These four columns share their names with the controls.
            for (const char* c : {"tNombre", "tNit", "tDireccion", "tTelefono"}) set(c, col(c).toString());
            set("tFecha", DisplayFormat::date(col("tFecha").toDateTime()));
            set("tTotalLetras", words);
            set("tHechoPor", col("IdUsuario").toString());
            set("fCertificacion", DisplayFormat::stamp(col("fCertificacion").toDateTime()));
            // These controls exist only in the withholdings design, so they are set only there;
            // its total carries the sign through money.
            if (quenta) {
                set("rISR", money("ISR"));
                set("rIVA", money("IVA"));
                set("rTotal", money("Valor"));
                set("corpNit", QStringLiteral("NIT: ") + col("corpNIT").toString());
                set("IdCliente", col("IdProveedor").toString());
                set("tDescripcion", col("Descripcion").toString());
                set("tValor", money("Total"));
                set("tTotal", money("Total"));
            } else {
                set("tTotal", DisplayFormat::amount(total, 2));
            }
            // "TOTAL Q.", or the caption with the invoice's currency.
            ReportControl& caption = rpt->control(QStringLiteral("lTotal") + sfx);
            // For a foreign currency, a TOTAL Q. caption becomes TOTAL plus the sign, for example
            // TOTAL US$. A plain TOTAL is kept, because its amount already shows the sign.
            if (!cur.local() && caption.text() != QLatin1String("TOTAL")) caption.setText(QStringLiteral("TOTAL ") + sign);
            // Both halves show the one picture made for this print.
            rpt->control(QStringLiteral("QRCode") + sfx).setPicture(qr, ReportItem::Fit::Zoom);
        }
        if (!quenta) {
            // Set before ReportPreview::open so that reportStart, which reads them, finds this
            // invoice.
            rpt->control(QStringLiteral("SerieF")).setText(serie);
            rpt->control(QStringLiteral("NumeroF")).setText(QString::number(numero));
        }
        // The layout prints its one section once, over the header row.
        rpt->dcRepo.connectionString = ls().ConnectionString;
        rpt->dcRepo.source = command.render();
        // The header row is handed to the layout directly, so its one section prints once over it.
        rpt->dcRepo.setRows(rs);
        preview = ReportPreview::open(rpt);
    });
    return preview;
}

} // namespace

// The three entry points differ only in the layout they build, and so in the firm.
ReportPreview* ImprimirFacturaENorsa(const QString& serie, int numero)
{
    return printTwoCopies(std::make_shared<arFacturaENorsa>(), serie, numero);
}

ReportPreview* ImprimirFacturaEOdrin(const QString& serie, int numero)
{
    return printTwoCopies(std::make_shared<arFacturaEOdrin>(), serie, numero);
}

ReportPreview* ImprimirFacturaEQuenta(const QString& serie, int numero)
{
    return printTwoCopies(std::make_shared<arFacturaEQuenta>(), serie, numero);
}

} // namespace kelo
