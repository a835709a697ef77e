#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelo {

class AmountInput;
class ComboList;

// "Solicitud de Anticipo": enters a new advance request (IsNewRecord) or
// changes the one whose number is the Tag: supplier (look-up), payment form,
// currency, amount and description. A saved request is entered again ('P').
class frmMov_SolicitudPagoData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_SolicitudPagoData(QWidget* parent = nullptr);
    ~frmMov_SolicitudPagoData() override;

    MaskEdit* IdProveedor;
    ComboList* IdTipoPago;
    ComboList* IdMoneda;
    AmountInput* Valor;
    QPlainTextEdit* Observaciones;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // The request list to reload after a save and to give the focus back to.
    void setList(QWidget* list) { m_list = list; }
    // Set by the opener before the window shows: a new request or the one of the Tag.
    void setNewRecord(bool isNew) { m_isNew = isNew; }
    // Whether the server took the request: a window left without it saves nothing.
    bool saved() const { return m_saved; }

    ExecText readCommand() const;
    ExecText saveCommand() const;
    static ExecText paymentFormsCommand();

public slots:
    void Grabar();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GetSolicitud();
    void openSupplierLookup();
    // The first input check that fails, with its icon; empty when all pass.
    bool checkInput();

    QPointer<QWidget> m_list;
    bool m_isNew = false;
    bool m_loaded = false;
    bool m_released = false;
    bool m_saved = false;
};

} // namespace kelo
