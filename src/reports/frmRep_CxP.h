#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"

class QLineEdit;
class QPushButton;

namespace kelo {

class ComboList;
class FlexGrid;
class DatePicker;
class ReportPreview;

// "Reporte de Cuenta por Pagar": the ageing of one currency on one date, for
// one supplier or all, printed detailed or summarised, or copied into a new
// workbook.
class frmRep_CxP : public KeloWindow {
    Q_OBJECT
public:
    explicit frmRep_CxP(QWidget* parent = nullptr);

    MaskEdit* IdProveedor;
    ComboList* IdMoneda;
    ComboList* Tipo;
    ComboList* Reporte;
    ComboList* Detalle;
    DatePicker* Fecha;
    FlexGrid* vsData;
    QPushButton* btExcel;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    // The call of the ageing chosen (option 07 detailed, 08 summary).
    ExecText reportCommand() const;

public slots:
    ReportPreview* Imprimir();
    void ExportToExcel();

protected:
    void onLoad() override;

private:
    bool parametersValid();
    void openSupplierLookup();
};

} // namespace kelo
