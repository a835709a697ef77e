#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/HandOver.h"
#include <QPointer>

class QToolButton;

namespace kelo {

class ComboList;

// Picks branch, cost centre and section from three dependent lists and, on
// "Aceptar", writes the three ids and the three names into the opener's
// members IdSucursal, IdCentroCosto, IdSeccion and CentroCosto.
class zCentroCosto : public KeloWindow {
    Q_OBJECT
public:
    explicit zCentroCosto(QWidget* parent = nullptr);
    ~zCentroCosto() override;

    ComboList* IdSucursal;
    ComboList* IdCentroCosto;
    ComboList* IdSeccion;
    QToolButton* btActualizar;
    QToolButton* btRegresar;

    // The opener hands over itself, the window the picks go to.
    void setHandOver(const LookupHandOver& h);
    QWidget* caller() const { return m_caller; }

public slots:
    void Aceptar();

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fillBranches();
    void fillCostCentres();
    void fillSections();
    void branchChosen();
    void costCentreChosen();
    void release();

    QPointer<QWidget> m_caller;
    bool m_released = false;
};

} // namespace kelo
