#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLabel;
class QPushButton;

namespace kelo {

class ComboList;
class EntryDateEdit;
class EntryLinesGrid;
class MaskEdit;
class frmMov_LibroComprasData;

// "Validacion Contable" of one payable document (IdCxP in the Tag): the user
// adds entry lines (an optional expense, an account, the branch, cost centre
// and section the account asks for, an exempt or a taxed value), deletes
// them, clears the entry, sets the entry date, and posts the document with
// the right AE01, which prints it with its entry. The server builds every
// Debe and Haber. EntryCaller is the window to return to; opened from the
// batch validation, a petty-cash fund or an advance's documents it cannot
// post.
class frmMov_MovimientoValida : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_MovimientoValida(QWidget* parent = nullptr);
    ~frmMov_MovimientoValida() override;

    // Hidden state the purchase-book dialog writes by name, and the type.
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
    QPushButton* btValidar;
    QPushButton* btActualizar;
    QPushButton* btLimpiar;
    QPushButton* btRegresar;

    ExecText cuentaPagosCommand() const;
    ExecText partidaCommand() const;
    ExecText headerCommand() const;
    ExecText documentoImpuestoCommand() const;
    ExecText gastoCommand() const;
    ExecText cuentaCommand() const;
    ExecText addLineCommand() const;
    ExecText deleteLineCommand(const QString& lineKey) const;
    ExecText setDateCommand() const;
    ExecText clearCommand() const;
    ExecText validateCommand() const;

    frmMov_LibroComprasData* splitDialog() const;

public slots:
    void Agregar();
    void Limpiar();
    void Validar();
    void Grabar();
    void EliminarLinea();

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GetCuentaPagos();
    void GetPartida();
    void LoadDocumentHeader();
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
    void tell(const QString& message);
    bool isGT() const;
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
