#pragma once
#include "CatalogWindows.h"

class QLabel;
class QLineEdit;

namespace kelo {

class ListView;
class MaskEdit;

// Movement-type catalog (types of payable documents): the list "Tipos de
// Movimiento" (menu code AC03), filled at once with every type.
class frmCat_MovimientosCon : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_MovimientosCon(QWidget* parent = nullptr);

    // The public reload operation.
    void GetTiposGastosCAT();
    ExecText listCommand() const;
    void reload() override { GetTiposGastosCAT(); }

    QLineEdit* Consulta = nullptr;
    ListView* lvData = nullptr;

protected:
    void onLoad() override;
    CatalogEditWindow* createEditWindow() override;
};

// One movement type, "Tipos de Movimiento CxP". Unlike the other catalogs, a
// type is never saved without an existing account.
class frmCat_MovimientosData : public CatalogEditWindow {
    Q_OBJECT
public:
    explicit frmCat_MovimientosData(QWidget* parent = nullptr);

    bool LoadTipoMovimiento();
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* IdDocGasto = nullptr;
    QLineEdit* Descripcion = nullptr;
    MaskEdit* IdCuenta = nullptr;
    QLabel* lblCuenta = nullptr;

protected:
    bool loadRecord() override { return LoadTipoMovimiento(); }
    bool checkInput() override;
};

} // namespace kelo
