#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelo {

class ComboList;
class AmountInput;
class DatePicker;

// "Pago de Impuestos": one customs-duty payment, new (IsNewRecord) or the
// one whose key is the Tag. It computes the taxable base and the VAT,
// checks the fields, saves, and opens the purchase orders the payment
// covers (once it is saved); getInfoOrdenes shows them as one text.
class frmMov_PagoImpuestosData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagoImpuestosData(QWidget* parent = nullptr);
    ~frmMov_PagoImpuestosData() override;

    QLineEdit* NumeroPoliza;
    DatePicker* Fecha;
    ComboList* IdRegimen;
    AmountInput* Fob;
    AmountInput* Flete;
    AmountInput* Seguro;
    AmountInput* Tasa;
    AmountInput* Base;
    AmountInput* Dai;
    AmountInput* Iva;
    ComboList* IdBancoCuenta;
    QLineEdit* Numero;
    DatePicker* FechaDebito;
    QPlainTextEdit* Observaciones;
    QLabel* lblOrdenes;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // The list to reload after "Grabar" and to give the focus back to.
    void setList(QWidget* list) { m_list = list; }
    // Set by the opener before the window shows: a new payment or the one of the Tag.
    void setNewPayment(bool isNew) { m_isNew = isNew; }
    bool isNewPayment() const { return m_isNew; }

    ExecText loadCommand() const;
    ExecText ordersTextCommand() const;
    ExecText saveCommand() const;

    // The computations of the editor, on the numbers of the boxes.
    static double ComputeBase(double fob, double flete, double seguro, double tasa);
    static double ComputeIva(double base, double dai, double ivaRate);

public slots:
    void getInfoOrdenes();
    void Grabar();
    void OpenOrders();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void LoadPayment();
    bool ValidatePayment();
    bool SavePayment();
    // Each answers false, the user told, when its result does not fit its column.
    bool setBaseFromBoxes();
    bool setIvaFromBoxes();
    static bool fits(const AmountInput* box, double value);
    bool leavingForSalir() const;

    QPointer<QWidget> m_list;
    bool m_isNew = false;
    bool m_loadPending = true;
    bool m_released = false;
};

} // namespace kelo
