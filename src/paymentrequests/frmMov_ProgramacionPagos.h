#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class ComboList;
class FlexGrid;

// "Programacion de Pagos": the open payable documents of one currency and
// type (Local / Exterior), optionally of one supplier, grouped by supplier
// with their ageing; the amount to pay of each document is set in place as
// a percentage, an amount or the whole balance ("Total") and stored at once.
class frmMov_ProgramacionPagos : public KeloWindow {
    Q_OBJECT
public:
    enum Col { ColId = 1, ColFactura, ColFecha, ColVence, ColSaldo, ColD0, ColD30, ColD60, ColD90, ColDMas, ColPor,
               ColProgramado, ColParcial, ColTotal, ColDescripcion, ColCount };

    explicit frmMov_ProgramacionPagos(QWidget* parent = nullptr);
    ~frmMov_ProgramacionPagos() override;

    MaskEdit* IdProveedor;
    ComboList* IdMoneda;
    ComboList* Tipo;
    QPushButton* cAceptar;
    QPushButton* cImprimir;
    QLabel* lblSaldo;
    QLabel* lblProgramado;
    QLabel* CPSaldo;
    QLabel* Programado;
    FlexGrid* vsData;

    ExecText loadCommand() const;
    static ExecText scheduleCommand(const QString& idCxP, double amount);

public slots:
    void Aceptar();
    void Imprimir();

protected:
    void onLoad() override;

private:
    void GetProgramacion();
    void beforeEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    // Puts the row back as it was before the edit; nothing is sent.
    void restoreRow(int row);
    void setMarks(int row);
    // Adds a change of a document's amount to pay to its supplier's subtotal and the grand total.
    void openSupplierLookup();
    bool currencyChosen();

    double m_amountBefore = 0;
    double m_percentBefore = 0;
    int m_parcialBefore = 0;
    int m_totalBefore = 0;
};

} // namespace kelo
