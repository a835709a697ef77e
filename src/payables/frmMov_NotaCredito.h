#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ExecText.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelo {

class ComboList;
class FlexGrid;
class AmountInput;
class DatePicker;

// "Ingreso de Notas de Credito": records one credit note of a supplier (or
// finds a recorded one) and applies its balance to the supplier's open
// documents, one document at a time.
class frmMov_NotaCredito : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_NotaCredito(QWidget* parent = nullptr);
    ~frmMov_NotaCredito() override;

    QTabWidget* TabMain;
    MaskEdit* IdProveedor;
    ComboList* IdDocGasto;
    QLineEdit* Serie;
    QLineEdit* Numero;
    DatePicker* Fecha;
    ComboList* IdMoneda;
    AmountInput* Valor;
    QFrame* fCredito;
    QRadioButton* opSi;
    QRadioButton* opNo;
    QPlainTextEdit* Observaciones;
    QLabel* lValor1;
    QLabel* lSaldo1;
    FlexGrid* vsAbonos;
    QLabel* lValor2;
    QLabel* lSaldo2;
    FlexGrid* vsSaldo;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    qint64 idCxP() const { return m_idCxP; }
    qint64 idDiario() const { return m_idDiario; }
    QString signo() const { return m_signo; }

    ExecText findCommand() const;
    ExecText saveCommand() const;
    ExecText applyCommand(int row) const;
    ExecText removeCommand(int row) const;

public slots:
    void moGetSaldo();
    void Grabar();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool previewKey(QKeyEvent* e) override;

private:
    // The tabs of the window and the wiring of its controls.
    void buildDocumentTab();
    void buildApplicationsTab();
    void buildSupplierBalanceTab();
    void connectControls();
    void BuscarNotaCredito();
    void GetAbonos();
    void GetSaldoNota();
    void openSupplierLookup();
    void leaveNumero();
    void enterRecorded();
    void beforeSaldoEdit(int row, int col, bool& cancel);
    void afterSaldoEdit(int row, int col);
    void applyRow(int row);
    void removeApplication();
    QString signed_(const QString& sign, double amount) const;

    qint64 m_idCxP = 0;
    qint64 m_idDiario = 0;
    QString m_signo;
    int m_rateEnteredRow = 0;   // the row whose rate Enter is ending
};

} // namespace kelo
