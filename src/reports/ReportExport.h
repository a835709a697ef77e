#pragma once
#include "platform/data/RowSet.h"
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace kelo {

class Workbook;

// The file a report workbook is saved to: the shared save dialog with the
// name offered; ".xlsx" is added to the name chosen, whatever it ends in,
// and a file that exists is replaced only when the user agrees. Nothing when
// the user cancels either question.
std::optional<QString> chooseWorkbookFile(const QString& title, const QString& proposedName);

// Saves the workbook; a failure is told to the user ("Error"). True when the
// file is written.
bool saveReportWorkbook(Workbook& wb, const QString& path);

// The progress of an export on a window: the bar's range and value and the
// "x de n" text, repainted as rows are written.
class ExportProgress {
public:
    ExportProgress(QProgressBar* bar, QLabel* label, int total);
    // Row count written so far; the window repaints now and then, and always
    // at the last row, so that a long export shows that it moves.
    void step(int written);

private:
    QProgressBar* m_bar;
    QLabel* m_label;
    int m_total;
};
using ProgressStep = std::function<void(int written)>;

// The sheets of the two cell-by-cell exports, from the rows of their calls:
// headings in row 1 (bold), one row per result row, the number formats of
// the columns and widths fitted to what they show.
void writePaymentsAppliedSheet(Workbook& wb, const RowSet& rows, const ProgressStep& progress = {});
void writeStatementSheet(Workbook& wb, const RowSet& rows, const ProgressStep& progress = {});

// The running balance of a supplier statement, the same for the printout and
// the workbook: each supplier starts from the opening balance its first row
// carries (counted once), then every row adds its charges and takes off its
// payments. Amounts are added in cents.
class StatementBalance {
public:
    // Brings the balance up to the row and gives it.
    double next(const QString& supplier, const Value& opening, const Value& charges, const Value& payments);
    void reset() { m_started = false; }

private:
    bool m_started = false;
    QString m_supplier;
    qint64 m_cents = 0;
};

} // namespace kelo
