#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelo {

class ComboList;
class AmountInput;
class DatePicker;
class FlexGrid;

// "Ingreso de Documentos": one payable document entered directly (supplier,
// type, series, number, dates, currency, value, notes). DocumentCaller is the
// window that opened it and decides the origin: an advance's documents
// ("L" and its IdPago), a petty-cash fund ("C" and its IdCajaChica) or the
// register (no origin). IsNewRecord -1 opens it empty; 0 reads the document
// whose IdCxP is in the Tag. After a save the opener's list is reloaded and
// the document goes on to its accounting entry (frmMov_MovimientoValida).
class frmMov_MovimientoData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_MovimientoData(QWidget* parent = nullptr);
    ~frmMov_MovimientoData() override;

    MaskEdit* IdProveedor;
    ComboList* IdDocGasto;
    QLineEdit* Serie;
    QLineEdit* Numero;
    DatePicker* Fecha;
    DatePicker* Vence;
    ComboList* IdMoneda;
    AmountInput* Valor;
    QPlainTextEdit* Observaciones;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // Set by the opener before the window loads: the window that opened it
    // (DocumentCaller, which fixes the document's origin) and whether it opens
    // for a new document or the one of the Tag.
    void setDocumentCaller(QWidget* caller) { m_caller = caller; }
    void setNewRecord(bool isNew) { m_isNew = isNew; }
    // A new document of a supplier the opener already knows: its name, and its code as the box's Tag.
    void setSupplier(const QString& name, const QString& code);
    QWidget* documentCaller() const { return m_caller; }

    QString origin() const { return m_origin; }
    qint64 originNumber() const { return m_originNumber; }
    bool isNew() const { return m_isNew; }
    bool saved() const { return m_saved; }

    ExecText readCommand() const;
    ExecText saveCommand() const;

public slots:
    void Grabar();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void LoadDocument();
    void openSupplierLookup();
    void handOver();

    QPointer<QWidget> m_caller;
    QString m_origin;
    qint64 m_originNumber = 0;
    bool m_isNew = false;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_handedOver = false;
};

// Reloads the list that opened a document or its entry when that list is an
// advance's documents or a petty-cash fund; false for any other opener.
bool ReloadDocumentOpener(QWidget* opener);

// What a list of pending documents (the register, a petty-cash fund) opens
// from its grid (the IdCxP in column 1 of the chosen row), each only while
// the list is enabled: a new document, the chosen one to edit, or the
// chosen one's accounting entry.
bool PendingRowChosen(const FlexGrid* grid);
void OpenNewPendingDocument(QWidget* list);
void OpenPendingDocument(QWidget* list, const FlexGrid* grid);
void OpenPendingDocumentEntry(QWidget* list, const FlexGrid* grid);

} // namespace kelo
