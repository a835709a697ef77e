#pragma once
#include "frmMov_ContrasenasValidaData.h"
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLabel;
class QPushButton;

namespace kelo {

class FlexGrid;

// "Validación de Contraseñas": the receipts that wait for their accounting
// validation. Enter or a double-click on a receipt opens it in the detail
// window, which validates, cancels or reprints it.
class frmMov_ContrasenasValidaCon : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_ContrasenasValidaCon(QWidget* parent = nullptr);
    ~frmMov_ContrasenasValidaCon() override;

    QLabel* Label1;
    QPushButton* cExcel;
    FlexGrid* vsData;

    static ExecText pendingCommand();

    // The detail window of the receipt opened last, while it is open.
    frmMov_ContrasenasValidaData* detailWindow() const { return m_detail; }

public slots:
    // Reloads the list of pending receipts.
    void GetContraValida();
    // Opens the receipt of the current row in the detail window.
    void openReceipt();
    void exportToExcel();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<frmMov_ContrasenasValidaData> m_detail;
};

} // namespace kelo
