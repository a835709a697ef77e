#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QDateEdit>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelo {

class ComboList;
class EntryLinesGrid;
class MaskEdit;
class frmMov_LibroComprasData;

// A date box shown "dd-MMM-yyyy" in English. Its text can also be written as
// a date text ("05-Mar-2021", "2021-03-05"), as openers write hand-over values.
class EntryDateEdit : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ dateText WRITE setDateText)
public:
    explicit EntryDateEdit(QWidget* parent = nullptr);
    QString dateText() const;
    // An invalid date text leaves the date as it was.
    void setDateText(const QString& text);
};

// "Validacion Contable": the accounting lines of one document of a supplier
// receipt. The user adds lines (an optional expense, an account, the branch,
// cost centre and section the account asks for, an exempt or a taxed value),
// deletes them, clears the entry, sets the entry date and the notes, and
// validates the document. The server builds every Debe and Haber; the grid
// shows the lines as the server returns them after every change.
//
// Opened by the receipt validation window (frmMov_ContrasenasValidaData),
// which writes the hand-over (Tag = the receipt line's IdTabla, Validada,
// Observaciones, IdDocGasto, FechaPol, lblTipo, lblSerie, lblNumero, lblBase)
// before showing it; this window writes the validated mark, entry date and
// notes back into that window's list item of the document.
class frmMov_ContrasenasValidaConta : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_ContrasenasValidaConta(QWidget* parent = nullptr);
    ~frmMov_ContrasenasValidaConta() override;

    // Hand-over and hidden state.
    QLabel* Validada;
    QLabel* IdDocGasto;
    QLabel* LCDetalle1;
    QLabel* LCDetalle2;
    QLabel* LCDetalle3;
    QLabel* lblTipo;
    QLabel* lblSerie;
    QLabel* lblNumero;
    QLabel* lblBase;

    EntryDateEdit* FechaPol;
    MaskEdit* IdGasto;
    MaskEdit* IdCuenta;
    QLabel* Cuenta;
    QLabel* lSucursal;
    QLabel* lCentroCosto;
    QLabel* lSeccion;
    ComboList* IdSucursal;
    ComboList* IdCentroCosto;
    ComboList* IdSeccion;
    QLabel* lValorG;
    MaskEdit* ValorG;
    QLabel* lValorE;
    MaskEdit* ValorE;
    QPushButton* cAgregar;
    QLabel* lNota;
    EntryLinesGrid* vsData;
    QPlainTextEdit* Observaciones;
    QPushButton* btValidar;
    QPushButton* btLimpiar;
    QPushButton* btRegresar;

    // The command texts of the window, from the fields as they stand.
    ExecText cuentaPagosCommand() const;
    ExecText partidaCommand() const;
    ExecText documentoImpuestoCommand() const;
    ExecText gastoCommand() const;
    ExecText cuentaCommand() const;
    ExecText addLineCommand() const;
    ExecText deleteLineCommand(const QString& lineKey) const;
    ExecText setDateCommand() const;
    ExecText clearCommand() const;
    ExecText validateCommand() const;

    // The purchase-book dialog while it is open.
    frmMov_LibroComprasData* splitDialog() const;

public slots:
    void Agregar();
    void Limpiar();
    void Validar();
    void EliminarLinea();

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GetCuentaPagos();
    void GetPartida();
    void DocumentoConImpuesto();
    bool ValidarGasto();
    bool ValidarCuenta();
    void FillSucursales();
    void sucursalChosen();
    void centroCostoChosen();
    void openExpenseLookup();
    void openAccountPicker();
    void valorELeaving();
    void valorGLeaving();
    void openSplit();
    void fechaPolChanged();
    void setDateQuietly(const QDate& d);
    void resetEntryFields();
    // A message from a check; inside a leave check it waits for the focus
    // move to end, so that a click that moved the focus is dropped first.
    void tell(const QString& message);
    bool isGT() const;
    // The receipt validation window's list item of this document.
    void writeOpenerItem(int column, const QString& text);
    void release();

    QPointer<QWidget> m_opener;
    QPointer<frmMov_LibroComprasData> m_split;
    QString m_cuentaPagos;
    bool m_firstActivation = true;
    bool m_dateArmed = false;
    bool m_settingDate = false;
    bool m_inLeaveCheck = false;
    bool m_released = false;
};

} // namespace kelo
