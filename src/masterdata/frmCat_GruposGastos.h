#pragma once
#include "SimpleCatalog.h"

namespace kelo {

// Expense-group catalog: the list "Catalogo de Grupos de Gastos" (menu code
// AC00), filled at once with every group.
class frmCat_GruposGastosCon : public SimpleCatalogList {
    Q_OBJECT
public:
    explicit frmCat_GruposGastosCon(QWidget* parent = nullptr);
    // The public reload operation.
    void GetDataGGs() { reload(); }

protected:
    CatalogEditWindow* createEditWindow() override;
};

// One expense group, "Grupo de Gastos".
class frmCat_GruposGastosData : public SimpleCatalogEdit {
    Q_OBJECT
public:
    explicit frmCat_GruposGastosData(QWidget* parent = nullptr);

    QLineEdit* IdGrupoGastos = nullptr;
};

} // namespace kelo
