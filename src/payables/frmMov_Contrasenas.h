#pragma once
#include "ReceiptPrint.h"
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/ExecText.h"
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kelo {

class ComboList;
class ListView;
class AmountInput;

// "Emision de Contraseñas de Pago": a supplier's receipt for the documents
// he delivers. One supplier, currency and estimated payment date for the
// whole receipt, one line per document; saving numbers the receipt on the
// server, stores its lines, prints it twice on the receipt printer and
// starts again empty.
class frmMov_Contrasenas : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_Contrasenas(QWidget* parent = nullptr);
    ~frmMov_Contrasenas() override;

    QFrame* fDatos;
    MaskEdit* IdProveedor;
    ComboList* IdMoneda;
    DatePicker* fPago;
    ComboList* IdDocGasto;
    QLineEdit* Serie;
    QLineEdit* Numero;
    DatePicker* Fecha;
    AmountInput* Valor;
    QPushButton* cAgregar;
    QLabel* Label9;
    ListView* lvData;
    QPlainTextEdit* Observaciones;
    QPushButton* cImprimir;
    QPushButton* cSalida;
    QPushButton* cIniciar;

    // Command texts, from the fields as they stand.
    ExecText duplicateCheckCommand() const;
    ExecText headerCommand() const;
    ExecText lineCommand(int row, qint64 receiptNumber) const;
    ExecText cancelCommand(qint64 receiptNumber) const;

    // The receipt of the last save, as it is printed.
    ReceiptData receiptData(qint64 receiptNumber) const;

public slots:
    void Agregar();          // "Agregar"
    void Imprimir();         // "Imprimir": save and print
    void Iniciar();          // "Iniciar"
    void LimpiarForma();
    // One printed copy of the receipt just saved, with its caption at the foot.
    void ImprimirContrasena(const QString& caption);

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The supplier's header and the row that enters one document.
    void buildHeader(QVBoxLayout* main);
    void buildDocumentRow(QVBoxLayout* main);
    bool AgregarDocumento();
    void setDefaultCurrency();
    void openSupplierLookup();
    void removeSelectedLine();
    // Sends the lines of a saved header; answers the refusals, one text each.
    QStringList sendLines(qint64 receiptNumber);
    void refuseIncompleteReceipt(qint64 receiptNumber, const QStringList& refusals);

    qint64 m_number = 0;
};

} // namespace kelo
