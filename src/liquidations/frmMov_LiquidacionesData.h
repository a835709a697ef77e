#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/LookupKinds.h"
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kelo {

class ComboList;
class DatePicker;
class FlexGrid;
class AmountInput;

// "Ingreso de Documentos": one liquidation document of an advance (the
// supplier document that liquidates part of it) and, on its second tab, the
// document's accounting lines. It works over the documents window of the
// advance (frmMov_LiquidacionesDoc, whose Tag is the advance): the opener sets
// IsNewRecord, the Tag (the IdCxL of an existing document) and the advance's
// currency (setAdvanceCurrency), and disables itself.
class frmMov_LiquidacionesData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesData(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesData() override;

    QTabWidget* SSTab1;
    QPushButton* btActualizar;
    QPushButton* btLimpiar;
    QPushButton* btRegresar;
    // Tab "Documento".
    QPushButton* cLimpiar;
    QPushButton* cIdCxp;
    MaskEdit* IdProveedor;
    ComboList* IdDocGasto;
    QLineEdit* Serie;
    QLineEdit* Numero;
    DatePicker* Fecha;
    DatePicker* Vence;
    ComboList* IdMoneda;
    AmountInput* Valor;
    AmountInput* Tasa;
    AmountInput* Total;
    AmountInput* Liquidar;
    QPlainTextEdit* Observaciones;
    QLineEdit* Text1;
    QLabel* lMoneda;
    QLabel* IdMonedaLQ;
    // Tab " Partida Contable".
    DatePicker* FechaPol;
    MaskEdit* IdGasto;
    QLabel* IdCuenta;
    QLabel* Cuenta;
    QLabel* lSucursal;
    QLabel* lCentroCosto;
    QLabel* lSeccion;
    QLabel* ValorF;
    ComboList* IdSucursal;
    ComboList* IdCentroCosto;
    ComboList* IdSeccion;
    QLineEdit* Debe;
    QPushButton* cAgregar;
    FlexGrid* vsData;

    // The advance's currency id (the hidden IdMonedaLQ).
    void setAdvanceCurrency(const QString& currency);
    // Set by the opener before the window is first used: a new document or
    // the one of the Tag.
    void setNewRecord(bool isNew) { m_openAsNew = isNew; }
    bool isNew() const { return m_isNew; }
    bool linesTabShown() const;

    ExecText saveCommand(bool isNew) const;
    ExecText addLineCommand() const;
    ExecText readCommand() const;
    ExecText linesCommand() const;

    // The payable document chosen for "Cargar de Cuenta por Pagar".
    void takePayableDocument(const QString& idCxP);

public slots:
    void GetDocCxP();
    void GetDocCxL();
    void Grabar();
    void LimpiarForma();
    void Agregar();
    void LimpiarPartida();
    void GetPartida();
    void CargarDeCxP();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildDocumentTab(QWidget* tab);
    void buildEntryTab(QWidget* tab);
    void takeMode();
    bool RateStep();
    bool ValidarGasto();
    void LockDocumentFields();
    void clearDocumentFields();
    void showLinesTab(bool on);
    void fillBranches();
    void fillCentres();
    void fillSections();
    void openLookup(QLineEdit* target, ListLookup kind);
    QString advanceId() const;

    QPointer<QWidget> m_documents;   // the advance's documents window
    bool m_isNew = true;
    bool m_openAsNew = false;
    bool m_modeTaken = false;
    bool m_loaded = false;
    bool m_expenseAccepted = false;
    bool m_unloaded = false;
};

// "Documentos Pendientes de Pago" for one supplier: the payable documents
// with something left to liquidate; the one picked becomes the liquidation
// document of the window that opened the list.
class PendingDocumentPicker : public KeloWindow {
    Q_OBJECT
public:
    PendingDocumentPicker(frmMov_LiquidacionesData* caller, const QString& supplier);

    FlexGrid* vsData;
    static ExecText listCommand(const QString& supplier);

public slots:
    void pick();

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<frmMov_LiquidacionesData> m_caller;
    QString m_supplier;
};

} // namespace kelo
