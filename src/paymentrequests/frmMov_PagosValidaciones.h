#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QLineEdit;
class QToolBar;
class QAction;

namespace kelo {

class FlexGrid;

// "Validacion de Pagos Programados": the scheduled payable documents of the
// suppliers whose name matches the search, with the payment data chosen so
// far. A double-click gives a document (or its group) its payment data,
// "Agrupar" forms a group of documents paid together, "Eliminar Grupo"
// undoes one. GetPagosInfo reloads the list.
class frmMov_PagosValidaciones : public KeloWindow {
    Q_OBJECT
public:
    enum Col { ColId = 1, ColGrupo, ColProveedor, ColFactura, ColFecha, ColVence, ColMoneda, ColSaldo, ColAutorizado,
               ColAutoriza, ColFechaAutoriza, ColFormaPago, ColCuentaDestino, ColNombre, ColNoNegociable, ColBanco,
               ColIdMoneda, ColCount };

    explicit frmMov_PagosValidaciones(QWidget* parent = nullptr);
    ~frmMov_PagosValidaciones() override;

    QLineEdit* Consulta;
    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;

    ExecText listCommand() const;
    static ExecText undoGroupCommand(double group);

    // Puts a document's new payment data into its row; who authorised it shows at the next search.
    void showPaymentData(int row, const QStringList& texts, bool noNegociable);

public slots:
    void GetPagosInfo();
    void Agrupar();
    void EliminarGrupo();
    void ValidarPago();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool dataRowSelected() const;
};

} // namespace kelo
