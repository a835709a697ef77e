/*
 * Describes the movement-type catalog as a SimpleCatalog constant for the shared list and edit
 * windows. It lists and loads through GetPagosMovimientosTipos calls but inserts and updates
 * through SetPagosDocumentosNC. Its key is IdDocGasto and its option spelling is "=" without
 * blanks. Every record needs an existing account, and the description needs at least 3 characters
 * after trimming.
 */
#include "frmCat_Movimientos.h"
#include "calls/ServerCalls.h"

namespace kelo {

namespace {

const SimpleCatalog kMovimientos{
    .listCaption = QStringLiteral("Tipos de Movimiento"),
    .editCaption = QStringLiteral("Tipos de Movimiento CxP"),
    .list = &calls::GetPagosMovimientosTipos::CatalogList,
    .record = &calls::GetPagosMovimientosTipos::Record,
    .insert = &calls::SetPagosDocumentosNC::Insert,
    .update = &calls::SetPagosDocumentosNC::Update,
    .optionEquals = QStringLiteral("="),
    .keyName = QStringLiteral("IdDocGasto"),
    .descriptionMinLength = 3,
    .descriptionMessage = QStringLiteral("Ingrese una descripcion Válida"),
    .descriptionSelectsAll = true,
    .hasAccount = true,
    .listSize = QSize(560, 420),
    .editSize = QSize(520, 320),
};

} // namespace

frmCat_MovimientosCon::frmCat_MovimientosCon(QWidget* parent) : SimpleCatalogList(kMovimientos, parent) {}

CatalogEditWindow* frmCat_MovimientosCon::createEditWindow() { return new frmCat_MovimientosData; }

frmCat_MovimientosData::frmCat_MovimientosData(QWidget* parent) : SimpleCatalogEdit(kMovimientos, parent)
{
    // IdDocGasto is only a second name for the base edit window's code field.
    IdDocGasto = codeField();
}

} // namespace kelo
