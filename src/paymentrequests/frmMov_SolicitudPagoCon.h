#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QList>

class QAction;
class QMenu;
class QToolBar;

namespace kelo {

class FlexGrid;
class frmMov_SolicitudPagoData;

// "Solicitud de Anticipo": the advance requests, for the requester (Tag "S",
// list option 01) or the authoriser (Tag "A", option 03). Ticked rows are
// sent for authorisation, authorised, rejected, grouped, ungrouped or
// printed; the current row is changed or deleted. GetSolPago reloads it.
class frmMov_SolicitudPagoCon : public KeloWindow {
    Q_OBJECT
public:
    enum Col { ColTick = 1, ColNumero, ColFecha, ColUsuario, ColProveedor, ColIdOC, ColMoneda, ColValor, ColEstado,
               ColObservaciones, ColCount };

    explicit frmMov_SolicitudPagoCon(QWidget* parent = nullptr);
    ~frmMov_SolicitudPagoCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;
    QMenu* mnFiltros;
    QAction* mnAplicar;
    QAction* mnLimpiar;

    QAction* tool(const QString& key) const;
    QString role() const { return tag(); }

    static ExecText listCommand(const QString& role);
    static ExecText stateCommand(const calls::Call& step, const QString& number);
    static ExecText deleteCommand(const QString& number);
    static ExecText groupCommand(const QString& numbers);
    static ExecText ungroupCommand(const QString& number);
    static ExecText printCommand(const QString& numbers);

public slots:
    void GetSolPago();
    void NuevaSolicitud();
    void ModificarSolicitud();
    void EliminarSolicitud();
    void AgruparSolicitudes();
    void DesagruparSolicitudes();
    void SolicitarAutorizacion();
    void AutorizarSolicitudes();
    void RechazarSolicitudes();
    void ImprimirSolicitudes();
    void AplicarFiltros();
    void LimpiarFiltros();

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Step { Send, Authorise, Reject };
    void changeStates(Step step);
    bool hasCurrentRow() const;
    bool fromImports(int row) const;
    // Ticked data rows, those a filter hid included.
    QList<int> tickedRows() const;
    QString numbers(const QList<int>& rows) const;
    frmMov_SolicitudPagoData* openEditor(bool isNew, const QString& number);
    void showRoleTools();

    bool m_listed = false;
    // The cell of the last right click, for the grid filter.
    int m_mouseRow = 0;
    int m_mouseCol = 0;
};

} // namespace kelo
