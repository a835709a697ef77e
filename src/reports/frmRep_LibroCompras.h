#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QPushButton;

namespace kelo {

class DatePicker;
class FlexGrid;

// "Libro de Compras": the purchase book of a date range in a grid, copied on
// request into a new workbook.
class frmRep_LibroCompras : public KeloWindow {
    Q_OBJECT
public:
    explicit frmRep_LibroCompras(QWidget* parent = nullptr);

    DatePicker* fInicial;
    DatePicker* fFinal;
    QPushButton* btGenerar;
    QPushButton* btExcel;
    QPushButton* btRegresar;
    FlexGrid* vsData;

    // Option 01 for ranges that start before 1 February 2014, 02 after.
    ExecText bookCommand() const;

public slots:
    void Generar();
    void Excel();

protected:
    void onLoad() override;
};

} // namespace kelo
