#pragma once
#include "platform/data/RowSet.h"
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"
#include <QDate>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelo {

class DatePicker;
class ReportPreview;
class Workbook;

// The report windows of a supplier (or all) over a date range, printed in a
// layout or written into a workbook saved under a chosen name: the supplier
// box filled by the look-up, the two dates, the export's progress, and
// RunReport checking the parameters before it prints ("R") or exports.
class SupplierRangeReport : public KeloWindow {
    Q_OBJECT
public:
    explicit SupplierRangeReport(QWidget* parent = nullptr);

    MaskEdit* IdProveedor;   // name shown; the supplier's code in its Tag
    DatePicker* fInicial;
    DatePicker* fFinal;
    QLabel* lblExport;
    QProgressBar* pbExp;
    QPushButton* cGenerar;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    // The supplier chosen ("" for all) and the dates typed.
    QString supplier() const;
    QDate startDate() const;
    QDate endDate() const;
    // "yyyy-MM-dd", as these calls take their dates.
    static QString callDate(const QDate& d);

public slots:
    void RunReport(const QString& mode);
    virtual ReportPreview* PrintReport() = 0;
    virtual void ExportToExcel() = 0;

protected:
    // The window's own controls go into the form after the dates.
    QGridLayout* form() const { return m_form; }
    // Checks of a window beyond the dates; false stops the report.
    virtual bool moreChecks() { return true; }
    // "Del: 01-01-2024  Al: 31-12-2024".
    QString rangeLine() const;
    // Runs the call and writes its rows into a new workbook saved under a
    // chosen name, with the progress on the window.
    using SheetWriter = void (*)(Workbook&, const RowSet&, const std::function<void(int)>&);
    void exportRows(const ExecText& command, const QString& proposedName, SheetWriter writer);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void openSupplierLookup();
    QGridLayout* m_form;
};

} // namespace kelo
