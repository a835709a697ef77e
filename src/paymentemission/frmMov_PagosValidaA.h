#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class EntryLinesGrid;
class PaymentForm;
class frmMov_PagosEmision;

// "Validación Contable" of an authorised advance: the request (supplier,
// currency, amount, rate, total), its payment data with the rules of the
// payment forms, the preview of the entry the server builds for its payment
// or its provision, "Grabar" and "Validar". After a validation the advance
// waits for emission on its bank account and payment form, and the emission
// screen reloads its authorised advances. The Tag holds the IdPago.
class frmMov_PagosValidaA : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagosValidaA(QWidget* parent = nullptr);
    ~frmMov_PagosValidaA() override;

    // The emission screen that opened the dialog: reloaded after a
    // validation, given back its controls when the dialog closes.
    void setEmission(frmMov_PagosEmision* emission);

    QLineEdit* IdProveedor;
    QLineEdit* IdMoneda;   // the currency's name; its id in the property "Tag"
    QLineEdit* Valor;
    QLineEdit* Tasa;
    QLineEdit* Total;
    PaymentForm* payment;  // IdTipoPago, IdCuentaPago, NombreChequeCuenta, chkNoNegociable, IdBancoCuenta, Comision
    QLabel* lblTitulo;
    QComboBox* VerPoliza;
    EntryLinesGrid* vsData;
    QPushButton* cmdGrabar;
    QPushButton* cmdValidar;
    QPushButton* cmdSalir;

    bool isSaved() const { return m_saved; }

    // The calls, as they are sent.
    ExecText requestCommand() const;
    ExecText previewCommand() const;
    ExecText saveCommand() const;
    ExecText validateCommand() const;

public slots:
    // Reloads the preview for the entry kind chosen in VerPoliza.
    void GetDiarioDet();
    void Grabar();
    void Validar();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GetPago();
    double idPago() const;

    QPointer<frmMov_PagosEmision> m_emission;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_released = false;
};

} // namespace kelo
