#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Pago de Impuestos": the customs-duty payments. New, modify and delete a
// payment, apply it (a bank debit with its entry, without reversal, then its
// debit note), and the customs-regime catalog. GetCxPImp reloads the list.
class frmMov_PagoImpuestosCon : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagoImpuestosCon(QWidget* parent = nullptr);
    ~frmMov_PagoImpuestosCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;

    static ExecText listCommand();
    static ExecText deleteCommand(const QString& id);
    static ExecText applyCommand(const QString& id);
    // The text under "Poliza SAT" on the debit note of a grid row.
    QString declarationSummary(int row) const;

public slots:
    void GetCxPImp();
    void NewPayment();
    void ModifyPayment();
    void DeletePayment();
    void ApplyPayment();
    void OpenRegimes();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool hasSelection() const;
    void openEditor(bool isNew, const QString& key);
};

} // namespace kelo
