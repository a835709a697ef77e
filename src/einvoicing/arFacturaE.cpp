/*
 * Builds the one-copy special invoice layout in two designs, the general one and an older one with
 * authorisation lines, plus subclasses that put a firm's fixed letterhead into the design texts.
 * The constructor creates the named controls that printOneCopy later looks up by name, so a
 * control renamed here must be renamed there too. Printing runs one server command and checks its
 * first row. It then fills the letterhead from that row or from a fixed table, swaps the amount
 * formats for the invoice's currency, sets the date line, the amount in words and the print
 * stamps, and opens the preview over the same command.
 */
#include "arFacturaE.h"
#include "calls/ServerCalls.h"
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
// Amounts print after the sign of the invoice's currency ("Q", "US$").
QString amountFormat(const QString& sign) { return QStringLiteral("\"%1\" ##,##0.0000").arg(sign); }
}

// The public default builds the general design.
arFacturaE::arFacturaE() : arFacturaE(Design::General) {}

arFacturaE::arFacturaE(Design design)
{
    // The older design has a shorter header, a Serie box bound to SerieFace, two authorisation
    // lines in place of the certification strip, and a taller footer whose CAE line pushes the
    // acceptance boxes down.
    const bool pelmar = design == Design::Pelmar;
    // The older layout's preview is captioned as what it prints, an invoice.
    caption = QStringLiteral("Factura Especial");
    defaultFont.family = QStringLiteral("Arial");
    defaultFont.size = 8;

    ReportSection& h = pageHeader();
    h.height = pelmar ? 3420 : 3945;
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
    h.addField(QStringLiteral("Serie"), 7300, 700, 1600, 300, pelmar ? QStringLiteral("SerieFace") : QStringLiteral("Serie"))
        .setSize(10).setBold().setAlign(Qt::AlignHCenter);
    h.addField(QStringLiteral("Numero"), 9000, 700, 1700, 300, QStringLiteral("DTE")).setSize(10).setBold().setAlign(Qt::AlignHCenter);
    // The older layout's shorter header moves the date and the supplier up.
    const double clientTop = pelmar ? 2040 : 2150;
    h.addLabel(QStringLiteral("lblFecha"), 0, pelmar ? 1820 : 1900, 7000, 220, {}).setBold();
    // captions and fields are paired by index. The control names are not in row order: Field5 (the
    // code) prints above Field4 (the identity).
    const char* captions[] = {"NIT:", "CLIENTE:", "DIRECCION:", "CODIGO:", "IDENTIFICACION:"};
    const char* fields[][2] = {{"Field1", "tNit"}, {"Field2", "Nombre"}, {"Field3", "Direccion"}, {"Field5", "IdProveedor"},
                               {"Field4", "Identidad"}};
    for (int i = 0; i < 5; ++i) {
        h.addLabel(QStringLiteral("lCliente%1").arg(i), 0, clientTop + i * 200, 1500, 200, QString::fromLatin1(captions[i])).setBold();
        h.addField(QString::fromLatin1(fields[i][0]), 1500, clientTop + i * 200, 9300, 200, QString::fromLatin1(fields[i][1]));
    }
    // Column headings sit below the strip's value row, which ends at 3600. The older design moves
    // them up to 3220, just under its authorisation lines, which end there.
    double headingsTop = 3700;
    if (pelmar) {
        // The older scheme prints its two authorisation lines instead of the certification strip.
        h.addLabel(QStringLiteral("eRes1"), 0, 3040, 7440, 180, QStringLiteral("RESOLUCION")).setSize(7);
        h.addLabel(QStringLiteral("eRes2"), 7800, 3040, 3000, 180, QStringLiteral("RANGO")).setSize(7).setAlign(Qt::AlignRight);
        headingsTop = 3220;
    } else {
        // Four columns 2700 wide, at x 0, 2700, 5400 and 8100, fill the 10800 width exactly; the
        // values below use the same grid.
        const char* strip[] = {"NUMERO DE AUTORIZACION", "CERTIFICADOR", "FECHA CERTIFICACION", "REFERENCIA"};
        for (int i = 0; i < 4; ++i)
            h.addLabel(QStringLiteral("lCert%1").arg(i), i * 2700, 3200, 2700, 200, QString::fromLatin1(strip[i])).setBold();
        // The uuid is 36 characters: small enough to show whole.
        h.addField(QStringLiteral("Field25"), 0, 3400, 2700, 200, QStringLiteral("CAE")).setSize(6).setWordWrap(false);
        h.addLabel(QStringLiteral("Label54"), 2700, 3400, 2700, 200, QStringLiteral("INFILE, S.A. NIT: 12521337"));
        h.addField(QStringLiteral("Field26"), 5400, 3400, 2700, 200, QStringLiteral("FECHACERT"), QStringLiteral("dd/mm/yyyy h:mm:ss AM/PM"));
        h.addField(QStringLiteral("Field27"), 8100, 3400, 2700, 200, QStringLiteral("REFERENCIA"), QStringLiteral("dd/mm/yyyy h:mm:ss AM/PM"));
    }
    // The heading band and the detail band share colX and colW, so each value prints under its
    // heading.
    const char* cols[] = {"CANTIDAD", "DESCRIPCION", "PRECIO UNITARIO", "TOTAL"};
    const double colX[] = {0, 1300, 7000, 8900};
    const double colW[] = {1200, 5600, 1800, 1900};
    for (int i = 0; i < 4; ++i)
        h.addLabel(QStringLiteral("lCol%1").arg(i), colX[i], headingsTop, colW[i], pelmar ? 200 : 220, QString::fromLatin1(cols[i]))
            .setBold()
            .setAlign(i >= 2 ? Qt::AlignRight : Qt::AlignLeft);   // over the amounts, as they align

    ReportSection& d = detail();
    // With canGrow off, every line band stays 180 high, whatever the length of its description.
    d.height = 180;
    d.canGrow = false;
    d.addField(QStringLiteral("fCantidad"), colX[0], 0, colW[0], 180, QStringLiteral("CANTIDAD"), QStringLiteral("#,##0.00"));
    d.addField(QStringLiteral("Field12"), colX[1], 0, colW[1], 180, QStringLiteral("Descripcion"));
    // These quetzal formats hold only until printing: printOneCopy replaces the formats of
    // fPrecio, fTlinea and fTotal with one built from the invoice's currency sign.
    d.addField(QStringLiteral("fPrecio"), colX[2], 0, colW[2], 180, QStringLiteral("Total"), QStringLiteral("\\Q#,##0.00"))
        .setAlign(Qt::AlignRight);
    d.addField(QStringLiteral("fTlinea"), colX[3], 0, colW[3], 180, QStringLiteral("TLinea"), QStringLiteral("\\Q#,##0.00"))
        .setAlign(Qt::AlignRight);

    ReportSection& f = pageFooter();
    f.height = pelmar ? 2190 : 1950;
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
    // The older design's CAE row at 950 pushes the boxes down from 1000 to 1240. Its footer is 240
    // taller to match (2190 against 1950).
    const double boxTop = pelmar ? 1240 : 1000;
    if (pelmar) {
        f.addLabel(QStringLiteral("lCae"), 0, 950, 700, 200, QStringLiteral("CAE:")).setBold();
        f.addField(QStringLiteral("Field18"), 700, 950, 10100, 200, QStringLiteral("CAE"));
    }
    // Each box has an upper and a lower caption; a lower caption left empty is still created, as a
    // blank label.
    const char* boxes[][2] = {{"RECIBO CONFORME", "ACEPTADO LIBRE DE PROTESTO"},
                              {"LUGAR Y FECHA DE ACEPTACION", "GUATEMALA"},
                              {"SELLO", ""},
                              {"VALIDA POR EL AVAL", ""}};
    // Boxes are 2650 wide on a 2700 step, leaving a 50 gap; box i starts at i*2700, so the fourth
    // starts at 8100.
    for (int i = 0; i < 4; ++i) {
        f.addRectangle(QStringLiteral("Box%1").arg(i), i * 2700, boxTop, 2650, 900);
        f.addLabel(QStringLiteral("lBoxA%1").arg(i), i * 2700 + 60, boxTop + 40, 2550, 200, QString::fromLatin1(boxes[i][0])).setSize(7);
        f.addLabel(QStringLiteral("lBoxB%1").arg(i), i * 2700 + 60, boxTop + 240, 2550, 200, QString::fromLatin1(boxes[i][1])).setSize(7);
    }
    // lPiePagina lies inside the fourth box, under its captions. Printing fills it with the firm's
    // short name or the issuer's legal name.
    f.addLabel(QStringLiteral("lPiePagina"), 3 * 2700 + 60, boxTop + 640, 2550, 200, {});
}

void arFacturaE::reportStart()
{
    // The invoice takes the upper half of a letter sheet.
    page.paper = PageSetup::Letter;
    page.orientation = PageSetup::Orientation::Portrait;
    page.setMargins(720, 360, 360, 8280);
}

// Each field keeps its quetzal default unless its column exists and its trimmed first-row text is
// non-empty, so the fields are overridden independently. For example, Moneda "USD" with an empty
// NombreMoneda gives code USD but the name QUETZALES.
InvoiceCurrency invoiceCurrency(const RowSet& printData)
{
    InvoiceCurrency c;
    auto text = [&](const char* column) {
        const int i = printData.columnIndex(QString::fromLatin1(column));
        // A missing column (index -1) or an empty row set yields an empty string without reading
        // row 0.
        return i >= 0 && printData.size() ? printData.at(0, i).toString().trimmed() : QString();
    };
    const QString code = text("Moneda");
    if (!code.isEmpty()) c.code = code;
    if (!text("Signo").isEmpty()) c.sign = text("Signo");
    if (!text("NombreMoneda").isEmpty()) c.name = text("NombreMoneda");
    return c;
}

// The same command reads the print data and is also handed to OpenReport with the layout in
// printOneCopy.
ExecText specialInvoicePrintCommand(const QString& serie, int numero)
{
    return ExecText::call(calls::GetFel::SpecialInvoicePrint, {.eq = QStringLiteral(" = "), .procedure = QStringLiteral("zebGetFEL")})
        .num(QStringLiteral("Numero"), numero)
        .text(QStringLiteral("Serie"), serie)
        .lead(QStringLiteral(","));
}

QString invoiceDateLine(const QDate& d)
{
    if (!d.isValid()) return {};
    // Qt numbers the days Monday 1 to Sunday 7; dayOfWeek() % 7 + 1 turns that into Sunday 1,
    // Monday 2, up to Saturday 7 before DayName receives it. An invalid date gives an empty line.
    return QStringLiteral("Guatemala, %1 %2 de %3 del %4")
        .arg(DayName(d.dayOfWeek() % 7 + 1, true).trimmed())
        .arg(d.day())
        .arg(MonthName(d.month(), true).trimmed())
        .arg(d.year());
}

namespace {

// One firm's fixed letterhead of a one-copy layout.
struct Letterhead {
    // Each text is a UTF-8 literal, converted with fromUtf8 when it is set on a control.
    const char* name;        // the label with the firm's name
    const char* legalName;   // NombreComercial
    const char* slogan;
    const char* branch;      // SucursalNombre
    const char* address;     // Direccion1
    const char* city;        // Direccion2
    const char* phones;      // Telefonos
    const char* nit;
    const char* web;
    const char* email;
    const char* shortName;   // the fourth acceptance box
};

// This table feeds designLetterhead in the first derived layout's constructor, and printLetterhead
// when that layout prints.
const Letterhead kLusar{"LUSAR", "DISTRIBUIDORA LUSAR, S.A.", "Calidad que se nota", "SUCURSAL CENTRAL",
                        "Calzada Roosevelt 22-43 Zona 11", "Guatemala, Guatemala", "PBX: 2440-1100  FAX: 2440-1101",
                        "NIT: 4521789-3", "www.lusar.com.gt", "facturacion@lusar.com.gt", "LUSAR"};
// The older design's letterhead, used the same two ways by arNCePelmar and ImprimirFACE.
const Letterhead kPelmar{"PELMAR", "PELMAR, SOCIEDAD ANONIMA", "Servimos con esmero", "AGENCIA ZONA 12",
                         "Avenida Petapa 41-10 Zona 12", "Guatemala, Guatemala", "TEL: 2477-3300  FAX: 2477-3301",
                         "NIT: 3318842-K", "www.pelmar.com.gt", "ventas@pelmar.com.gt", "PELMAR"};

// The design texts of a firm's letterhead; the print operation sets four of them again.
void designLetterhead(ReportLayout& l, const Letterhead& f)
{
    // Eleven controls get their design text here. The firm's name goes to lRazon and the short
    // name to the footer's fourth box.
    l.control(QStringLiteral("lRazon")).setText(QString::fromUtf8(f.name));
    l.control(QStringLiteral("NombreComercial")).setText(QString::fromUtf8(f.legalName));
    l.control(QStringLiteral("lSlogan")).setText(QString::fromUtf8(f.slogan));
    l.control(QStringLiteral("SucursalNombre")).setText(QString::fromUtf8(f.branch));
    l.control(QStringLiteral("Direccion1")).setText(QString::fromUtf8(f.address));
    l.control(QStringLiteral("Direccion2")).setText(QString::fromUtf8(f.city));
    l.control(QStringLiteral("Telefonos")).setText(QString::fromUtf8(f.phones));
    l.control(QStringLiteral("lNit")).setText(QString::fromUtf8(f.nit));
    l.control(QStringLiteral("lWeb")).setText(QString::fromUtf8(f.web));
    l.control(QStringLiteral("lemail")).setText(QString::fromUtf8(f.email));
    l.control(QStringLiteral("lPiePagina")).setText(QString::fromUtf8(f.shortName));
}

void printLetterhead(ReportLayout& l, const Letterhead& f)
{
    // Only these four are set again at print. The other seven keep what designLetterhead gave
    // them, because printOneCopy fills letterhead controls from the data only for
    // Letter::FromData.
    l.control(QStringLiteral("NombreComercial")).setText(QString::fromUtf8(f.legalName));
    l.control(QStringLiteral("SucursalNombre")).setText(QString::fromUtf8(f.branch));
    l.control(QStringLiteral("Direccion1")).setText(QString::fromUtf8(f.address));
    l.control(QStringLiteral("Direccion2")).setText(QString::fromUtf8(f.city));
}

// FromData fills the issuer from the print row and hides the controls it has no data for; the
// other two use a fixed table.
enum class Letter { FromData, Lusar, Pelmar };

// What the three one-copy prints share: the header row read (and checked),
// the letterhead, amounts, date line, amount in words and the two stamps.
ReportPreview* printOneCopy(std::shared_ptr<ReportLayout> rpt, const ExecText& command, Letter letter,
                            const QString& serie, int numero)
{
    // Stays nullptr on each early return below, which callers take as nothing printed.
    ReportPreview* preview = nullptr;
    Guarded([&] {
        rpt->control(QStringLiteral("logCorp")).setPicture(zCommon::instance().logo(ls().LogoIndex).toImage());
        // These four controls are hidden for the data-filled letterhead, since no column of the
        // print row is read for them.
        if (letter == Letter::FromData)
            for (const char* hidden : {"lSlogan", "lWeb", "lemail", "SucursalNombre"})
                rpt->control(QString::fromLatin1(hidden)).visible = false;
        else
            printLetterhead(*rpt, letter == Letter::Lusar ? kLusar : kPelmar);
        const RowSet rs = RunCommand(command);
        // No row means the server has no print data for this series and number.
        if (rs.size() == 0) {
            ShowError(QStringLiteral("No se encontro la factura especial %1-%2 para imprimir").arg(serie).arg(numero));
            return;
        }
        auto col = [&](const char* name) { return rs.at(0, QString::fromLatin1(name)); };
        const QDateTime fecha = col("Fecha").toDateTime();
        // The date feeds the date line and the total feeds the amount in words, so a row lacking
        // either is refused before its values are used.
        if (!fecha.isValid() || col("Total").isNull()) {
            ShowError(QStringLiteral("Los datos de impresion de la factura especial %1-%2 estan incompletos (fecha o total)")
                          .arg(serie)
                          .arg(numero));
            return;
        }
        if (letter == Letter::FromData) {
            rpt->control(QStringLiteral("lRazon")).setText(col("RazonSocial").toString());
            rpt->control(QStringLiteral("NombreComercial")).setText(col("NombreComercial").toString());
            rpt->control(QStringLiteral("Direccion1")).setText(col("eDireccion").toString());
            rpt->control(QStringLiteral("Direccion2")).setText(col("ePais").toString());
            rpt->control(QStringLiteral("Telefonos")).setText(col("Tel").toString());
            rpt->control(QStringLiteral("lNit")).setText(QStringLiteral("NIT: ") + col("ENit").toString());
            // In the data-filled letterhead the issuer's legal name also goes into the fourth
            // acceptance box.
            rpt->control(QStringLiteral("lPiePagina")).setText(col("RazonSocial").toString());
        }
        // The document's own currency: its sign before the amounts, its name after the amount in words.
        const InvoiceCurrency cur = invoiceCurrency(rs);
        const QString& sign = cur.sign;
        const QString& currency = cur.name;
        // The three amount controls swap the design's quetzal format for the invoice's sign and
        // four decimals; for example, the sign US$ gives "US$" ##,##0.0000.
        for (const char* amount : {"fPrecio", "fTlinea", "fTotal"})
            rpt->control(QString::fromLatin1(amount)).setFormat(amountFormat(sign));
        rpt->control(QStringLiteral("lblFecha")).setText(invoiceDateLine(fecha.date()));
        // With the default currency this reads as the total in words followed by QUETZALES.
        rpt->control(QStringLiteral("lblTLetras")).setText(AmountInWords(col("Total").toDouble()) + u' ' + currency);
        // Initial print: the creating user and the creation stamp. The current print below uses
        // the login user and the server's time.
        rpt->control(QStringLiteral("lblOInicial"))
            .setText(col("IdUsuarioCrea").toString() + QStringLiteral("  ") + DisplayFormat::stamp(col("FechaCrea").toDateTime()));
        // eRes1 and eRes2 exist only in the older design, so they are filled only for its
        // letterhead.
        if (letter == Letter::Pelmar) {
            rpt->control(QStringLiteral("eRes1")).setText(col("eRes1").toString());
            rpt->control(QStringLiteral("eRes2")).setText(col("eRes2").toString());
        }
        rpt->control(QStringLiteral("lblOActual"))
            .setText(ls().CurrentUser + QStringLiteral("  ") + DisplayFormat::stamp(ServerDate()));
        // OpenReport receives the layout together with the command that read its rows.
        preview = OpenReport(rpt, command);
    });
    return preview;
}

} // namespace

// The general design, with the first fixed letterhead's design texts.
arFacturaELusar::arFacturaELusar() { designLetterhead(*this, kLusar); }

// The older design, with the second fixed letterhead's texts.
arNCePelmar::arNCePelmar() : arFacturaE(Design::Pelmar) { designLetterhead(*this, kPelmar); }

ExecText olderPathPrintCommand(const QString& serie, int numero)
{
    // Unlike specialInvoicePrintCommand, this passes only the separator and leaves the procedure
    // to the call.
    return ExecText::call(calls::GetEDocumento::InvoicePrint, QStringLiteral(" = "))
        .num(QStringLiteral("Numero"), numero)
        .text(QStringLiteral("Serie"), serie)
        .lead(QStringLiteral(","));
}

ReportPreview* ImprimirFacturaE(const QString& serie, int numero)
{
    return printOneCopy(std::make_shared<arFacturaE>(), specialInvoicePrintCommand(serie, numero), Letter::FromData,
                        serie, numero);
}

ReportPreview* ImprimirFacturaELusar(const QString& serie, int numero)
{
    // Same data as ImprimirFacturaE, but with the first fixed letterhead.
    return printOneCopy(std::make_shared<arFacturaELusar>(), specialInvoicePrintCommand(serie, numero), Letter::Lusar,
                        serie, numero);
}

ReportPreview* ImprimirFACE(const QString& serie, int numero)
{
    // The older path's command, design and letterhead go together; only this path reads eRes1 and
    // eRes2 from its row.
    return printOneCopy(std::make_shared<arNCePelmar>(), olderPathPrintCommand(serie, numero), Letter::Pelmar, serie,
                        numero);
}

} // namespace kelo
