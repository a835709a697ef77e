/*
 * Prints supplier receipts line by line on a direct printer. The text helpers lay out wrapped
 * texts, fixed-width document rows and time stamps, and printReceipt writes the logo, the
 * letterhead, the receipt data, the document table, the remarks and the caller's foot lines in
 * that order. ReimprimirContrasena reads a saved receipt from the server into a ReceiptData and
 * passes it to printReceipt with a reprint foot. Both print on whatever printer is current, so
 * chooseReceiptPrinter is called first to pick the receipt printer.
 */
#include "ReceiptPrint.h"
#include "calls/ServerCalls.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "shell/shared/zCommon.h"

namespace kelo {

namespace {

constexpr int kWrapWidth = 50;
const QString kNarrow = QStringLiteral("Arial Narrow");

// Matches the document row width of 15 + 15 + 13 + 13 = 56 characters, so the rules above and
// below the table span all four columns.
QString hyphens() { return QString(56, QLatin1Char('-')); }

} // namespace

bool chooseReceiptPrinter()
{
    // An absent key gives an empty name, which leaves the current printer as it is.
    const QString name = ReadIni(ls().IniPath, QStringLiteral("PAGOS"), QStringLiteral("PrnC"), QString());
    return DirectPrinter::choosePrinter(name);
}

QStringList wrapReceiptText(const QString& text)
{
    QStringList out;
    QString rest = text;
    // Each pass removes at least one character, because cut is never below 1, so the loop ends. An
    // empty or short text comes back as one line holding it whole.
    while (rest.size() > kWrapWidth) {
        const QString head = rest.left(kWrapWidth);
        const int blank = LastSpacePos(head);   // 1-based; 0 when none
        // The cut keeps the blank at the end of the first line. For a 60-character text whose last
        // blank within its first 50 is at position 45, the first line holds 45 characters and the
        // second the other 15. With no blank, the cut falls at 50, mid-word.
        const int cut = blank > 0 ? blank : kWrapWidth;
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    out << rest;
    return out;
}

QString receiptLineText(const ReceiptLine& line)
{
    // Only the series and number are cut to their columns; the date and value are padded but never
    // cut.
    return PadText(line.serie.left(15), 15, QStringLiteral("D")) + PadText(line.numero.left(15), 15, QStringLiteral("D")) +
           PadText(line.fecha, 13, QStringLiteral("D")) + PadText(line.valor, 13, QStringLiteral("I"));
}

QString receiptDateTime(const QDateTime& d)
{
    return DisplayFormat::dateTime(d, QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM"));
}

ReportDocument printReceipt(const ReceiptData& r, const QStringList& foot)
{
    DirectPrinter prn;

    // A logo number that names no picture prints no logo; the letterhead
    // still starts below where it would stand.
    const QPixmap logo = zCommon::instance().logo(ls().ConLogo);
    if (!logo.isNull()) prn.paintPicture(logo.toImage(), 0, 0, 4000, 1000);

    prn.setFontName(QStringLiteral("FontA11[255]"));
    for (int i = 0; i < 6; ++i) prn.print(QStringLiteral(" "));

    prn.setFontName(kNarrow);
    prn.setFontSize(8);
    prn.setFontBold(true);
    prn.print(ls().DIR1);
    prn.print(ls().DIR2);
    prn.print(ls().TEL + QStringLiteral("  ") + ls().FAX);
    prn.print(ls().WEB);
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral("Contraseña No.: ") + r.number);
    // The supplier line goes through the wrap, so a long name continues on further lines of at
    // most 50 characters.
    for (const QString& l : wrapReceiptText(QStringLiteral("Proveedor: ") + r.supplier)) prn.print(l);
    prn.print(QStringLiteral("Fecha: ") + receiptDateTime(r.dateTime));
    prn.print(QStringLiteral("Usuario: ") + r.user);
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral("Para este trámite deberán incluir los siguientes documentos:"));
    prn.print(QStringLiteral("Fotocopia de Factura, Ingreso a Bodega y Orden de Compra."));
    prn.print(QStringLiteral("Los cuales estan sujetos a revisión; si estos no cumplen"));
    prn.print(QStringLiteral("con lo solicitado seran devueltos."));
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral("Datos expresados en:") + r.currency);
    prn.print(QStringLiteral(" "));

    prn.setFontName(QStringLiteral("FontB11"));
    prn.print(QStringLiteral("SERIE          NUMERO         FECHA        VALOR        "));
    prn.print(hyphens());
    // A blank line comes before each document row, so n documents take 2n lines between the hyphen
    // rules.
    for (const ReceiptLine& line : r.lines) {
        prn.print(QStringLiteral(" "));
        prn.print(receiptLineText(line));
    }
    prn.print(hyphens());

    prn.setFontName(kNarrow);
    prn.setFontSize(8);
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral("Observaciones:"));
    // Empty remarks still print one blank line, because the wrap returns one empty entry.
    for (const QString& l : wrapReceiptText(r.remarks)) prn.print(l);
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral(" "));
    prn.setFontBold(true);
    prn.print(QStringLiteral("SI LOS REQUISITOS ESTAN COMPLETOS"));
    prn.print(QStringLiteral("FECHA ESTIMADA DE PAGO: ") + r.paymentDate);
    prn.print(QStringLiteral(" "));
    prn.print(QStringLiteral(" "));

    // The foot lines keep the bold set above; bold is turned off only after them.
    prn.setFontName(QStringLiteral("B22"));
    for (const QString& l : foot) prn.print(l);
    prn.setFontBold(false);
    prn.endDoc();
    return prn.document();
}

bool ReimprimirContrasena(const QString& number, const QString& supplier, const QString& currency)
{
    const ExecText command = ExecText::call(calls::GetPagosContrasenas::ReceiptPrint)
                                 .numText(QStringLiteral("IdContrasena"), number);
    // done becomes true only at the end of the guarded block, so an empty answer, or any step that
    // does not finish, leaves the result false.
    bool done = false;
    Guarded([&] {
        RowSet rs = RunCommand(command);
        if (rs.size() == 0) {
            ShowError(QStringLiteral("No se encontraron los documentos de la contraseña No. %1; no hay nada que "
                                     "reimprimir.")
                          .arg(number));
            return;
        }
        ReceiptData r;
        r.number = number;
        r.supplier = supplier;
        r.currency = currency;
        // The time, creating user, payment date and remarks come from the first row. Every row,
        // the first included, becomes one document line.
        r.dateTime = rs.at(0, QStringLiteral("FechaO")).toDateTime();
        r.user = rs.at(0, QStringLiteral("IdUsuarioCrea")).toString();
        r.paymentDate = DisplayFormat::date(rs.at(0, QStringLiteral("FPago")));
        r.remarks = rs.at(0, QStringLiteral("Observaciones")).toString();
        for (int i = 0; i < rs.size(); ++i) {
            r.lines.append({rs.at(i, QStringLiteral("Serie")).toString(), rs.at(i, QStringLiteral("Numero")).toString(),
                            DisplayFormat::date(rs.at(i, QStringLiteral("Fecha"))),
                            FormatAmount(rs.at(i, QStringLiteral("Valor")).toDouble())});
        }
        // The reprint foot uses the server's time rather than the local clock.
        const QDateTime now = ServerDate();
        printReceipt(r, {QStringLiteral("REIMPRESION"), ls().CurrentUser + QStringLiteral("  ") + receiptDateTime(now)});
        done = true;
    });
    return done;
}

} // namespace kelo
