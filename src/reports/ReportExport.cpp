/*
 * Backs the cell-by-cell report exports: it picks and checks the target file, writes each report's
 * rows into a workbook sheet, shows progress on the window while rows are written, and saves the
 * file with a message on failure. The sheet writers call a progress callback with each count of
 * rows written, and ExportProgress turns those counts into occasional repaints. The statement
 * sheet takes its balance column from StatementBalance, which carries the running total from row
 * to row in whole cents.
 */
#include "ReportExport.h"
#include "platform/data/CompanyFiles.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/UserDialogs.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace kelo {

namespace {

// Excel number-format codes. Amounts get thousands separators and two decimals, with negatives in
// parentheses; dates show the day, the short month name and a two-digit year.
const QString kAmountFormat = QStringLiteral("#,##0.00_);(#,##0.00)");
const QString kDateFormat = QStringLiteral("[$-409]d/mmm/yy;@");

qint64 cents(const Value& v)
{
    const double d = v.isNull() ? 0.0 : v.toDouble();
    return std::isfinite(d) ? std::llround(d * 100.0) : 0;
}

// Headings fill row 0, so data rows start at row 1.
void headings(Workbook& wb, const QStringList& titles)
{
    for (int c = 0; c < titles.size(); ++c) wb.setText(0, c, titles[c]);
}

} // namespace

std::optional<QString> chooseWorkbookFile(const QString& title, const QString& proposedName)
{
    UserDialogs::SaveRequest r;
    r.title = title;
    r.filter = QStringLiteral("Archivo de Excel (*.xlsx)");
    r.fileName = proposedName;
    const std::optional<QString> chosen = UserDialogs::current().saveFile(r);
    // A cancelled dialog or a blank name gives nothing.
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    // The extension is always added, also to a name that already has it; a
    // name that is a folder is no file to write, and the writer refuses it.
    if (NamesFolder(*chosen)) return *chosen;
    const QString path = *chosen + QStringLiteral(".xlsx");
    // When MayWriteFile refuses the path, nothing is returned and no file is chosen.
    if (!MayWriteFile(path)) return std::nullopt;
    return path;
}

bool saveReportWorkbook(Workbook& wb, const QString& path)
{
    if (wb.save(path)) return true;
    // The message gives just the file name, or the whole path in native form when the path has no
    // file-name part, followed by the workbook's error text.
    const QString name = QFileInfo(path).fileName();
    showMessage(QStringLiteral("No se pudo generar el archivo %1: %2")
                    .arg(name.isEmpty() ? QDir::toNativeSeparators(path) : name, wb.errorText()),
                QStringLiteral("Error"), UserDialogs::Icon::Critical);
    return false;
}

ExportProgress::ExportProgress(QProgressBar* bar, QLabel* label, int total) : m_bar(bar), m_label(label), m_total(total)
{
    if (m_bar) {
        // A total of zero would give a range of 0 to 0, which QProgressBar shows as a busy
        // indicator; a minimum of 1 keeps a plain bar.
        m_bar->setRange(0, std::max(1, total));
        m_bar->setValue(0);
    }
}

void ExportProgress::step(int written)
{
    // Counts past the total are ignored. With 600 rows, the window is repainted at 1, 257, 513 and
    // 600.
    if (written > m_total) return;
    // Painting every row would cost more than writing it.
    if (written != m_total && written % 256 != 1) return;
    const QLocale c = QLocale::c();
    if (m_bar) {
        m_bar->setValue(written);
        // repaint() paints at once, because the event loop does not run while an export is writing
        // rows.
        m_bar->repaint();
    }
    if (m_label) {
        m_label->setText(c.toString(written) + QStringLiteral(" de ") + c.toString(m_total));
        m_label->repaint();
    }
}

void writePaymentsAppliedSheet(Workbook& wb, const RowSet& rows, const ProgressStep& progress)
{
    headings(wb, {QStringLiteral("Codigo"), QStringLiteral("Proveedor"), QStringLiteral("Transaccion"),
                  QStringLiteral("Fecha"), QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("Moneda"),
                  QStringLiteral("Valor"), QStringLiteral("Banco"), QStringLiteral("Cuenta"),
                  QStringLiteral("Usuario Opera"), QStringLiteral("Fecha Opera"), QStringLiteral("------------->"),
                  QStringLiteral("Transaccion Abonada"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                  QStringLiteral("Valor"), QStringLiteral("Tasa"), QStringLiteral("Total")});
    // Sheet column of each result column; M stays empty.
    const char* const columns[] = {"IdProveedor", "Proveedor", "Transaccion", "Fecha",     "Serie",
                                   "Numero",      "IdMoneda",  "Valor",       "Banco",     "Cuenta",
                                   "IdUsuarioCrea", "FechaCrea", nullptr,     "Documento", "SerieAbo",
                                   "NumeroAbo",   "ValorAbo",  "Tasa",        "Total"};
    int index[19];
    // Names that are absent from the result, and the empty M column, get a negative index, so
    // their cells are never written.
    for (int c = 0; c < 19; ++c) index[c] = columns[c] ? rows.columnIndex(QString::fromLatin1(columns[c])) : -1;
    const int n = rows.size();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 19; ++c)
            if (index[c] >= 0) wb.setValue(r + 1, c, rows.at(r, index[c]));
        if (progress) progress(r + 1);
    }
    wb.setBold(QStringLiteral("A1:S1"));
    // Column D holds Fecha, L holds FechaCrea, H holds Valor, and Q to S hold ValorAbo, Tasa and
    // Total.
    wb.setNumberFormat(QStringLiteral("D:D"), kDateFormat);
    wb.setNumberFormat(QStringLiteral("L:L"), kDateFormat);
    wb.setNumberFormat(QStringLiteral("H:H"), kAmountFormat);
    wb.setNumberFormat(QStringLiteral("Q:S"), kAmountFormat);
    // Widths follow what the cells show once they carry their formats.
    wb.autoFit(QStringLiteral("A:S"));
}

void writeStatementSheet(Workbook& wb, const RowSet& rows, const ProgressStep& progress)
{
    headings(wb, {QStringLiteral("Codigo"), QStringLiteral("Proveedor"), QStringLiteral("Transaccion"),
                  QStringLiteral("Fecha"), QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("Detalle"),
                  QStringLiteral("Moneda"), QStringLiteral("Cargos"), QStringLiteral("Abonos"), QStringLiteral("Saldo")});
    const char* const columns[] = {"IdProveedor", "Proveedor", "Transaccion", "Fecha", "Serie",
                                   "Numero",      "BancoCuenta", "IdMoneda",  "Cargos", "Abonos"};
    int index[10];
    // Detalle is filled from BancoCuenta. Saldo is read from the result but never written
    // directly; it only feeds the running balance in column K.
    for (int c = 0; c < 10; ++c) index[c] = rows.columnIndex(QString::fromLatin1(columns[c]));
    const int supplier = index[0];
    const int saldo = rows.columnIndex(QStringLiteral("Saldo"));
    StatementBalance balance;
    const int n = rows.size();
    for (int r = 0; r < n; ++r) {
        // The balance is worked out before the row is written and goes into column K. When the
        // result has no Saldo column, each supplier starts from zero.
        const double running = balance.next(rows.at(r, supplier).toString(), saldo >= 0 ? rows.at(r, saldo) : Value(),
                                            rows.at(r, index[8]), rows.at(r, index[9]));
        for (int c = 0; c < 10; ++c)
            if (index[c] >= 0) wb.setValue(r + 1, c, rows.at(r, index[c]));
        wb.setNumber(r + 1, 10, running);
        if (progress) progress(r + 1);
    }
    wb.setBold(QStringLiteral("A1:K1"));
    wb.setNumberFormat(QStringLiteral("D:D"), kDateFormat);
    wb.setNumberFormat(QStringLiteral("I:K"), kAmountFormat);
    wb.autoFit(QStringLiteral("A:K"));
}

// Worked example: a supplier's first row with an opening of 100.00, charges of 50.25 and payments
// of 20.00 gives 130.25. A second row for the same supplier with charges of 10.00 gives 140.25,
// and its opening is ignored. A change of supplier restarts from that row's opening, so one
// supplier's rows must be consecutive to share a single running total.
double StatementBalance::next(const QString& supplier, const Value& opening, const Value& charges, const Value& payments)
{
    if (!m_started || supplier != m_supplier) {
        m_started = true;
        m_supplier = supplier;
        m_cents = cents(opening);
    }
    m_cents += cents(charges) - cents(payments);
    return double(m_cents) / 100.0;
}

} // namespace kelo
