#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelo {

class AmountInput;
class ComboList;

// "Factura Especial": issues the invoice the company makes out for a
// purchase from an individual supplier, with its IVA and ISR withholdings;
// saves it (the server numbers it in its series), certifies it with the
// certifier and prints it; reprints and cancels existing ones.
class frmMov_FacturaEspecial : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_FacturaEspecial(QWidget* parent = nullptr);

    // The buttons.
    void Imprimir();
    void Anular();
    void ReImprimir();

    void LimpiarFactura();
    // Supplier check: true when the code was refused.
    bool ValidarProveedor();
    void CalcularRetenciones();

    double montoIVA() const { return MontoIVA; }
    double montoISR() const { return MontoISR; }
    int numero() const { return Numero; }

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void openSupplierLookup();
    void openExpenseLookup();
    void openCostCentre();
    void totalLeft();
    void clearWithholdings();
    bool checkBeforeSave();
    // Prints a certified invoice in the company's layout.
    void printCertified(const QString& serie, int numero);
    // "Desea ingresar otra factura especial?": a clear form, or close.
    void anotherInvoice();
    // Series and number typed in input boxes; false when cancelled or refused.
    bool askInvoice(QString* serie, int* numero);

    MaskEdit* IdProveedor;
    QLineEdit* Proveedor;
    QLineEdit* Nit;
    QLineEdit* Direccion;
    QLineEdit* Identidad;
    ComboList* Serie;
    QLineEdit* Fecha;
    MaskEdit* IdGasto;
    ComboList* TipoCalculo;
    ComboList* TipoCompra;
    AmountInput* Total;
    AmountInput* Valor;
    AmountInput* Cantidad;
    MaskEdit* CentroCosto;
    QPlainTextEdit* Descripcion;
    QLabel* IdSucursal;
    QLabel* IdCentroCosto;
    QLabel* IdSeccion;
    QPushButton* cImprimir;
    QPushButton* btAnular;
    QPushButton* cReImpre;
    QPushButton* cSalida;

    double MontoIVA = 0;
    double MontoISR = 0;
    int Numero = 0;
};

void registerEInvoicingWindows();

} // namespace kelo
