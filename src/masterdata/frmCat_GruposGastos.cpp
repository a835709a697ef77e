/*
 * Describes the expense-group catalog as a SimpleCatalog constant. The shared list and edit
 * windows, which keep a reference to kGruposGastos, do all the work. There is no account field.
 * The description needs at least 4 characters after trimming, or "La descripcion es obligatoria"
 * is shown. The list opens this catalog's own edit window for its records.
 */
#include "frmCat_GruposGastos.h"
#include "calls/ServerCalls.h"

namespace kelo {

namespace {

const SimpleCatalog kGruposGastos{
    .listCaption = QStringLiteral("Catalogo de Grupos de Gastos"),
    .editCaption = QStringLiteral("Grupo de Gastos"),
    .list = &calls::GetPagosGruposGastos::CatalogList,
    .record = &calls::GetPagosGruposGastos::Record,
    .insert = &calls::SetPagosGruposGastos::Insert,
    .update = &calls::SetPagosGruposGastos::Update,
    .optionEquals = QStringLiteral(" = "),
    .keyName = QStringLiteral("IdGrupoGastos"),
    .descriptionMinLength = 4,
    .descriptionMessage = QStringLiteral("La descripcion es obligatoria"),
    .descriptionSelectsAll = false,
    .hasAccount = false,
    .listSize = QSize(560, 420),
    .editSize = QSize(480, 260),
};

} // namespace

frmCat_GruposGastosCon::frmCat_GruposGastosCon(QWidget* parent) : SimpleCatalogList(kGruposGastos, parent) {}

CatalogEditWindow* frmCat_GruposGastosCon::createEditWindow() { return new frmCat_GruposGastosData; }

frmCat_GruposGastosData::frmCat_GruposGastosData(QWidget* parent) : SimpleCatalogEdit(kGruposGastos, parent)
{
    // IdGrupoGastos is only a second name for the code field that the base edit window creates.
    IdGrupoGastos = codeField();
}

} // namespace kelo
