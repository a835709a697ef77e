/*
 * Prints a bank movement's cheque and its voucher straight to a printer, at positions given in
 * centimetres. Format number n selects row n − 1 of two twelve-row tables: kFaces places the
 * cheque face and kVouchers places the voucher. All data comes from one server call before
 * printing starts. Printing then does the face, the voucher reference, four lines of remarks, and
 * the entry lines. When the lines fill the room above the footer, a footer is printed and a new
 * sheet starts with the reference repeated.
 */
#include "ChequePrint.h"
#include "calls/ServerCalls.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/AmountInWords.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QPointF>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace kelo {

namespace {

const QString kDraft17 = QStringLiteral("Draft 17cpi");
const QString kDraft6 = QStringLiteral("Draft 6cpi");

// Forms of the date line.
enum class DateForm { Guatemala, SanPedroSula, Plain, Apart, SanSalvador };

// Where one format places each part of the cheque face. If number is empty, no number is printed.
// markFirst prints the mark first, in the 6 cpi font, before everything else.
struct Face {
    bool longPaper;
    std::optional<QPointF> number;
    DateForm form;
    QPointF date;                 // forms other than Apart
    QPointF day, month, year;     // form Apart
    QPointF amount, payee, words, mark;
    bool markFirst;
};

// Voucher positions for one format. The x values are columns and the y values are rows, all in
// centimetres.
struct Voucher {
    bool numberReference;   // "No.: n (id)" instead of "id(Firma)"
    QPointF reference;
    double descriptionY, entryY, accountX, nameX, debeX, haberX;
    double footerY, userX, dayX, monthX, yearX;
};

using P = QPointF;
// Used for the positions a format never prints.
constexpr P none{};

// Row n − 1 describes format n; the rows match kVouchers.
const std::array<Face, 12> kFaces{{
    {true, P(16, 1.7), DateForm::Guatemala, P(3, 2.5), none, none, none, P(16, 2.5), P(3, 3.3), P(2, 3.9), P(0.5, 4.7), false},
    {true, P(16, 1.7), DateForm::Guatemala, P(3, 2.5), none, none, none, P(16, 2.5), P(3, 3.3), P(2, 3.9), P(3.2, 1.1), true},
    {false, P(12, 1.5), DateForm::Guatemala, P(2.5, 2.5), none, none, none, P(12.7, 2.5), P(2.3, 3.2), P(2.3, 3.8), P(5.5, 1.5), true},
    {false, P(12, 1.8), DateForm::Guatemala, P(2.5, 2.5), none, none, none, P(13.7, 2.5), P(2.3, 3.2), P(2.6, 3.8), P(5.5, 1.8), true},
    {false, P(14, 1.5), DateForm::Guatemala, P(2.8, 2.65), none, none, none, P(13.5, 2.65), P(2.3, 3.2), P(2.3, 3.8), P(5.5, 2), true},
    {false, P(14, 1.6), DateForm::Guatemala, P(4.3, 2.6), none, none, none, P(13.5, 2.6), P(3.8, 3.2), P(3.8, 3.8), P(5.5, 2.1), true},
    {false, std::nullopt, DateForm::SanPedroSula, P(10, 1.7), none, none, none, P(12.5, 2.5), P(2.3, 2.5), P(2, 3.2), P(1, 5.5), false},
    {false, P(5.5, 1.2), DateForm::SanPedroSula, P(10, 1.2), none, none, none, P(12.5, 2.3), P(2.3, 2.3), P(2, 3.1), P(1, 5.5), false},
    {false, P(14, 1), DateForm::Plain, P(11, 1.3), none, none, none, P(13, 2.6), P(1, 2.6), P(1, 3.5), P(3, 1.7), false},
    {false, P(14, 0.7), DateForm::Apart, none, P(9.8, 1.3), P(11.2, 1.3), P(14.5, 1.3), P(13, 2.6), P(1, 2.6), P(1, 3.5), P(3, 1.7), false},
    {false, P(13.5, 1), DateForm::SanSalvador, P(3.5, 1.7), none, none, none, P(11.5, 1.7), P(3, 2.3), P(2.5, 2.9), P(6, 4), false},
    {true, P(16, 1.7), DateForm::Guatemala, P(3, 2.2), none, none, none, P(16, 2.2), P(3, 3), P(2, 3.9), P(2, 5.5), false},
}};

const std::array<Voucher, 12> kVouchers{{
    {false, P(0.5, 6), 8, 10.5, 0.5, 5, 13, 16, 17.2, 3.8, 12, 13, 13.8},
    {false, P(0.5, 6), 8, 10.5, 0.5, 5, 13, 16, 17.2, 3.8, 12, 13, 13.8},
    {false, P(12.5, 6), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 5.7), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 5.8), 9.5, 11.8, 0.5, 5, 14, 16.7, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 5.7), 9.5, 11.8, 0.5, 5, 14, 16.7, 18.5, 5, 13.2, 14.5, 15},
    {true, P(12.5, 5.7), 9.5, 11.8, 0.5, 5, 14, 17, 20, 5, 13.2, 14.5, 15},
    {false, P(12.5, 5.7), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 6.5), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 6.5), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(12.5, 6.5), 9.5, 11.8, 0.5, 5, 14, 17, 18.5, 5, 13.2, 14.5, 15},
    {false, P(0.5, 6), 8.5, 10.5, 0.1, 3, 12, 15, 20.9, 2.8, 16, 17, 17.7},
}};

// Distance between printed lines, used both for remarks and for entry lines.
constexpr double kLineStep = 0.4;

// A value as the cheque prints it: a number with a blank before and after
// it (the place of its sign), anything else as it is.
QString printed(const Value& v)
{
    // Example: 1234 becomes " 1234 " and 12.6 becomes " 13 "; a number is printed with no
    // decimals.
    if (v.kind() == Value::Kind::Number) return QLatin1Char(' ') + QString::number(v.toDouble(), 'f', 0) + QLatin1Char(' ');
    return v.toString();
}

class Sheet {
public:
    // Every position is shifted by the format's x offset and by the shared y offset.
    Sheet(DirectPrinter& p, int layout) : m_p(p), m_ox(ChequePrint::offsetX(layout)) {}

    void at(double x, double y, const QString& text)
    {
        const float px = float(m_ox) + float(x);
        const float py = float(ChequePrint::offsetY()) + float(y);
        m_p.printAt(double(px), double(py), text);
    }
    void at(const QPointF& p, const QString& text) { at(p.x(), p.y(), text); }

    // Always bold, size 10 and in centimetres; only the font name varies.
    void font(const QString& name)
    {
        m_p.setScaleMode(DirectPrinter::ScaleMode::Centimetres);
        m_p.setFontBold(true);
        m_p.setFontName(name);
        m_p.setFontSize(10);
    }

private:
    DirectPrinter& m_p;
    double m_ox;
};

// Guatemala, Plain and SanSalvador write the day, the month name and the year in words.
// SanPedroSula uses two-digit day and month with a four-digit year. Apart returns empty text
// because print places the day, month and year separately.
QString dateLine(DateForm form, const QDate& d)
{
    const QString words = QString::number(d.day()) + QStringLiteral(" de ") + MonthName(d.month(), true).trimmed() +
                          QStringLiteral(" de ") + QString::number(d.year());
    switch (form) {
    case DateForm::Guatemala: return QStringLiteral("Guatemala, ") + words;
    case DateForm::SanPedroSula: return QStringLiteral("San Pedro Sula, ") + d.toString(QStringLiteral("dd-MM-yyyy"));
    case DateForm::Plain: return words;
    case DateForm::SanSalvador: return QStringLiteral("San Salvador, ") + words;
    case DateForm::Apart: break;
    }
    return {};
}

// What one cheque prints, read from the server's answer.
struct Cheque {
    struct Entry {
        QString account, name;
        double amount;
        bool debit;
    };
    // Stays false unless the server returns at least one row.
    bool found = false;
    QDate today, fecha;
    Value numero;
    double valor = 0;
    QString mark, payee, firma, remarks;
    std::vector<Entry> entries;
};

} // namespace

// Returns 0 for a number with no layout. Example for format 1: (17.2 − 10.5) / 0.4 = 16.75,
// floored to 16, plus 1 gives 17 lines. For format 12, (20.9 − 10.5) / 0.4 is exactly 26; the
// small subtraction drops the line that would land on the footer row itself, giving 26 lines.
int ChequePrint::entryRoom(int idFormato)
{
    if (!isLayout(idFormato)) return 0;
    const Voucher& v = kVouchers[size_t(idFormato - 1)];
    // Lines that start above the footer line.
    return int(std::floor((v.footerY - v.entryY) / kLineStep - 1e-9)) + 1;
}

// Returns false when the format is unknown, the read fails or no rows come back; each of these
// cases prints nothing. Returns true once the document has been ended.
bool ChequePrint::print(int idFormato, qint64 idMovBanco, double paperLength, const QString& printer)
{
    if (!isLayout(idFormato)) {
        showMessage(QStringLiteral("El formato de cheque %1 no existe; el cheque se registro pero no se imprimio.")
                        .arg(idFormato),
                    QStringLiteral("Error"), UserDialogs::Icon::Information);
        return false;
    }
    const Face& face = kFaces[size_t(idFormato - 1)];
    const Voucher& voucher = kVouchers[size_t(idFormato - 1)];

    // Everything the sheet shows is read before its first page is made: a
    // value missing from the answer must not leave half a cheque to print.
    Cheque c;
    const bool read = Guarded([&] {
        const RowSet rows = RunCommand(ExecText::call(calls::GetBancosMovimientos::ChequePrint)
                                           .num(QStringLiteral("IdTabla"), double(idMovBanco)));
        // The footer's date comes from the server, not from the cheque's own date.
        c.today = ServerDate().date();
        if (rows.size() == 0) return;
        const auto col = [&](int row, const char* name) { return rows.at(row, QString::fromLatin1(name)); };
        c.found = true;
        c.numero = col(0, "Numero");
        c.fecha = col(0, "Fecha").toDateTime().date();
        c.valor = col(0, "Valor").toDouble();
        c.mark = col(0, "NoNegociable").toString();
        c.payee = col(0, "NombreChequeCuenta").toString();
        if (!voucher.numberReference) c.firma = col(0, "Firma").toString();
        // Limited to 500 characters, which is exactly the four lines of 125 printed below.
        c.remarks = col(0, "Observaciones").toString().left(500);
        for (int r = 0; r < rows.size(); ++r) {
            // Rows with neither an account id nor an account name add no entry line.
            if (col(r, "Idcuenta").isNull() && col(r, "Cuenta").toString().isEmpty()) continue;   // movement without entry
            const QString code = col(r, "Idcuenta").toString();
            // Without a company mask the code prints as the server keeps it.
            c.entries.push_back({ls().ContaFormatoCuentas.isEmpty() ? code : FormatAccount(code),
                                 col(r, "Cuenta").toString(), col(r, "ValorDetalle").toDouble(),
                                 col(r, "Haber").toDouble() == 0});
        }
    });
    if (!read) return false;
    if (!c.found) {
        showMessage(QStringLiteral("No se encontraron los datos del cheque %1 para imprimirlo.").arg(idMovBanco),
                    QStringLiteral("Error"), UserDialogs::Icon::Information);
        return false;
    }

    const QString wanted = printer.trimmed();
    if (!wanted.isEmpty()) DirectPrinter::choosePrinter(wanted);
    DirectPrinter p;
    // A named printer that is not there never gets the cheque silently sent
    // to another one: the sheet is saved and the user told where.
    if (!wanted.isEmpty() && p.printerName().trimmed() != wanted) p.setPrinterName(wanted);
    // Only long-paper formats take the length: 8 inches wide and paperLength inches long. A length
    // of zero or less keeps the printer's paper.
    if (face.longPaper && paperLength > 0) p.setPaperSize(QSizeF(8 * twips::perInch, paperLength * twips::perInch));

    Sheet s(p, idFormato);
    p.print();
    p.setCurrentX(0);
    p.setCurrentY(0);
    s.font(face.markFirst ? kDraft6 : kDraft17);

    // The face.
    if (face.markFirst) {
        // The mark is printed in the 6 cpi font set just above; the face then continues in 17 cpi.
        s.at(face.mark, c.mark);
        s.font(kDraft17);
    }
    if (face.number) s.at(*face.number, printed(c.numero));
    if (face.form == DateForm::Apart) {
        s.at(face.day, printed(Value::number(c.fecha.day())));
        s.at(face.month, MonthName(c.fecha.month(), true).trimmed());
        s.at(face.year, QString::number(c.fecha.year()));
    } else {
        s.at(face.date, dateLine(face.form, c.fecha));
    }
    s.at(face.amount, FormatAmount(c.valor));
    s.at(face.payee, c.payee);
    s.at(face.words, QStringLiteral("***") + AmountInWords(c.valor) + QStringLiteral("***"));
    if (!face.markFirst) {
        s.font(kDraft6);
        s.at(face.mark, c.mark);
        s.font(kDraft17);
    }

    // The voucher: reference, description, entry lines, footer. Lines that
    // do not fit above the footer go on to another sheet.
    const QString reference = voucher.numberReference
        ? QStringLiteral("No.: ") + printed(c.numero) + QStringLiteral(" (") + QString::number(idMovBanco) + QLatin1Char(')')
        : QString::number(idMovBanco) + QLatin1Char('(') + c.firma + QLatin1Char(')');
    const QString user = ls().CurrentUser;
    const auto footer = [&] {
        if (voucher.numberReference) s.at(0.5, voucher.footerY, QStringLiteral("Numero: ") + printed(c.numero));
        s.at(voucher.userX, voucher.footerY, user);
        s.at(voucher.dayX, voucher.footerY, QString::number(c.today.day()));
        s.at(voucher.monthX, voucher.footerY, QString::number(c.today.month()));
        s.at(voucher.yearX, voucher.footerY, QString::number(c.today.year()));
    };
    s.at(voucher.reference, reference);
    // Remarks shorter than 500 characters leave the later lines empty.
    for (int i = 0; i < 4; ++i) s.at(0.5, voucher.descriptionY + kLineStep * i, c.remarks.mid(125 * i, 125));

    const int room = entryRoom(idFormato);
    double y = voucher.entryY;
    int onSheet = 0;
    for (const Cheque::Entry& e : c.entries) {
        // Example: format 1 with 20 lines prints 17 lines on the first sheet, then the footer; the
        // second sheet gets the reference and the remaining 3 lines. Room is at least 1 here,
        // because unknown formats returned earlier.
        if (onSheet == room) {
            footer();
            p.newPage();
            s.font(kDraft17);
            s.at(voucher.reference, reference);
            y = voucher.entryY;
            onSheet = 0;
        }
        s.at(voucher.accountX, y, e.account);
        s.at(voucher.nameX, y, e.name);
        const QString amount = FormatAmount(e.amount);
        // Amounts shorter than 18 characters are brought to 18 with PadText before printing.
        const QString padded = amount.size() < 18 ? PadText(amount, 18, QStringLiteral("I")) : amount;
        s.at(e.debit ? voucher.debeX : voucher.haberX, y, padded);
        y += kLineStep;
        ++onSheet;
    }
    // Every sheet, including the last, ends with its footer.
    footer();

    // The note names the cheque by its number with the surrounding blanks removed.
    p.setFallbackNote(QStringLiteral("El cheque %1 quedó registrado pero no se imprimió.").arg(printed(c.numero).trimmed()));
    p.endDoc();
    return true;
}

} // namespace kelo
