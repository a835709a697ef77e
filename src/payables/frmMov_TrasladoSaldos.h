#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"

class QLineEdit;
class QPushButton;

namespace kelo {

class FlexGrid;

// "Traslado de Saldos": moves ticked open documents of one supplier, with
// their balances, to another supplier, one server call per document.
class frmMov_TrasladoSaldos : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_TrasladoSaldos(QWidget* parent = nullptr);

    MaskEdit* IdProveedorO;
    QLineEdit* ProveedorO;
    MaskEdit* IdProveedorD;
    QLineEdit* ProveedorD;
    QPushButton* cSeleccionar;
    FlexGrid* vsData;
    QPushButton* cTrasladar;

    ExecText moveCommand(int row) const;

public slots:
    void Seleccionar();
    void Trasladar();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CargarProveedor(const QString& code, const QString& side);
    void openSupplierLookup(QLineEdit* code, QLineEdit* name);

    bool m_moving = false;
};

} // namespace kelo
