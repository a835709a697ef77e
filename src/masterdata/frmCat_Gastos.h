#pragma once
#include "CatalogWindows.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kelo {

class ComboList;
class FlexGrid;
class MaskEdit;

// Expense catalog: the list "Gastos" (menu code AC01). The list stays empty
// until the user searches.
class frmCat_GastosCon : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_GastosCon(QWidget* parent = nullptr);

    // The public reload operation.
    void GetDataGastosC();
    ExecText listCommand() const;
    void reload() override { GetDataGastosC(); }
    void EditGasto() { modifyRecord(); }
    // The whole grid, fixed column and hidden key included, into a new workbook.
    void ExportGastosExcel();

    QLineEdit* Consulta = nullptr;
    FlexGrid* vsData = nullptr;

protected:
    void onLoad() override;
    CatalogEditWindow* createEditWindow() override;
};

// One expense, "Catalogo de Gastos".
class frmCat_GastosData : public CatalogEditWindow {
    Q_OBJECT
public:
    explicit frmCat_GastosData(QWidget* parent = nullptr);

    bool LoadGasto();
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* IdGasto = nullptr;
    QLineEdit* Descripcion = nullptr;
    QLineEdit* Iniciales = nullptr;
    QCheckBox* chkTipo = nullptr;
    ComboList* IdGrupoGastos = nullptr;
    MaskEdit* IdCuenta = nullptr;
    QLabel* lblCuenta = nullptr;
    ComboList* TipoLC = nullptr;

protected:
    void loadLists() override;
    bool loadRecord() override { return LoadGasto(); }
    bool checkInput() override;
};

} // namespace kelo
