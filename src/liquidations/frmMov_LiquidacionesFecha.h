#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QPlainTextEdit;
class QPushButton;

namespace kelo {

class DatePicker;

// "Data para Poliza Contable": posts the liquidation of the advance whose
// IdPago is in the Tag with the entry's date and notes, prints the journal
// entry the server answers and reloads the advances list that opened it.
class frmMov_LiquidacionesFecha : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesFecha(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesFecha() override;

    DatePicker* Fecha;
    QPlainTextEdit* Observaciones;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // The advances list reloaded (GetPagosInfo) after a posting.
    QPointer<QWidget> list;

    ExecText postCommand() const;

public slots:
    void PostLiquidation();
};

} // namespace kelo
