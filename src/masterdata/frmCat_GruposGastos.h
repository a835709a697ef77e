#pragma once
#include "CatalogWindows.h"

class QLineEdit;

namespace kelo {

class ListView;

// Expense-group catalog: the list "Catalogo de Grupos de Gastos" (menu code
// AC00), filled at once with every group.
class frmCat_GruposGastosCon : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_GruposGastosCon(QWidget* parent = nullptr);

    // The public reload operation.
    void GetDataGGs();
    ExecText listCommand() const;
    void reload() override { GetDataGGs(); }

    QLineEdit* Consulta = nullptr;
    ListView* lvData = nullptr;

protected:
    void onLoad() override;
    CatalogEditWindow* createEditWindow() override;
};

// One expense group, "Grupo de Gastos".
class frmCat_GruposGastosData : public CatalogEditWindow {
    Q_OBJECT
public:
    explicit frmCat_GruposGastosData(QWidget* parent = nullptr);

    bool LoadGrupoGastos();
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* IdGrupoGastos = nullptr;
    QLineEdit* Descripcion = nullptr;

protected:
    bool loadRecord() override { return LoadGrupoGastos(); }
    bool checkInput() override;
};

} // namespace kelo
