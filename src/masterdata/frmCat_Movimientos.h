#pragma once
#include "SimpleCatalog.h"

namespace kelo {

// Movement-type catalog (types of payable documents): the list "Tipos de
// Movimiento" (menu code AC03), filled at once with every type.
class frmCat_MovimientosCon : public SimpleCatalogList {
    Q_OBJECT
public:
    explicit frmCat_MovimientosCon(QWidget* parent = nullptr);
    // The public reload operation.
    void GetTiposGastosCAT() { reload(); }

protected:
    CatalogEditWindow* createEditWindow() override;
};

// One movement type, "Tipos de Movimiento CxP". Unlike the other catalogs, a
// type is never saved without an existing account.
class frmCat_MovimientosData : public SimpleCatalogEdit {
    Q_OBJECT
public:
    explicit frmCat_MovimientosData(QWidget* parent = nullptr);

    QLineEdit* IdDocGasto = nullptr;
};

} // namespace kelo
