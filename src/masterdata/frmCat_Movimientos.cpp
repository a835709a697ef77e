#include "frmCat_Movimientos.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QLabel>
#include <QLineEdit>

namespace kelo {

namespace {

const QString kProcGet = QStringLiteral("zebGetPagosMovimientosTipos");
const QString kProcSet = QStringLiteral("zebSetPagosDocumentosNC");

} // namespace

// --- list --------------------------------------------------------------------

frmCat_MovimientosCon::frmCat_MovimientosCon(QWidget* parent)
    : CatalogListWindow(QStringLiteral("Tipos de Movimiento"), parent)
{
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    addTool(QStringLiteral("S"));
    addSearchBox(100);
    Consulta = searchBox();
    lvData = addListView();
    lvData->addColumn(QStringLiteral("CODIGO"), 1200);
    lvData->addColumn(QStringLiteral("DESCRIPCION"), 6000);
    resize(560, 420);
}

void frmCat_MovimientosCon::onLoad()
{
    Guarded([this] { GetTiposGastosCAT(); });
}

ExecText frmCat_MovimientosCon::listCommand() const
{
    return ExecText::proc(kProcGet).opt(QStringLiteral("01")).text(QStringLiteral("Consulta"), Consulta->text());
}

void frmCat_MovimientosCon::GetTiposGastosCAT()
{
    fillListView(RunCommand(listCommand()), {QStringLiteral("IdDocGasto"), QStringLiteral("Descripcion")});
}

CatalogEditWindow* frmCat_MovimientosCon::createEditWindow() { return new frmCat_MovimientosData; }

// --- edit window ---------------------------------------------------------------

frmCat_MovimientosData::frmCat_MovimientosData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Tipos de Movimiento CxP"), QStringLiteral("IdDocGasto"),
                        QStringLiteral("Auto."), parent)
{
    setLoadOnce(true);
    IdDocGasto = codeField();
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Descripción:"), 100, false, true);
    IdCuenta = addAccountField(QStringLiteral("IdCuenta"), QStringLiteral("Cuenta Contable:"),
                               QStringLiteral("lblCuenta"));
    lblCuenta = accountLabel(IdCuenta);
    resize(520, 320);
}

ExecText frmCat_MovimientosData::recordCommand() const
{
    return ExecText::proc(kProcGet).opt(QStringLiteral("02")).numText(QStringLiteral("IdDocGasto"), IdDocGasto->text());
}

bool frmCat_MovimientosData::LoadTipoMovimiento()
{
    RowSet rs = RunCommand(recordCommand());
    if (rs.size() == 0) return false;
    auto col = [&](const char* name) { return Nz(rs.at(0, QString::fromLatin1(name)), QString()); };
    Descripcion->setText(col("Descripcion"));
    IdCuenta->setValue(col("IdCuenta"));
    lblCuenta->setText(col("Cuenta"));
    fillAudit(rs);
    return true;
}

bool frmCat_MovimientosData::checkInput()
{
    if (Descripcion->text().trimmed().size() < 3) {
        showMessage(QStringLiteral("Ingrese una descripcion Válida"), QStringLiteral("Error"));
        return false;
    }
    if (IdCuenta->value().remove(QLatin1Char(' ')).isEmpty()) {
        showMessage(QStringLiteral("La Cuenta contable es Obligatoria"), QStringLiteral("Error"));
        return false;
    }
    if (!checkAccount(IdCuenta)) {
        // The code stays as typed, for the user to correct it.
        ShowError(QStringLiteral("Debe seleccionar una cuenta contable"));
        IdCuenta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

ExecText frmCat_MovimientosData::saveCommand() const
{
    ExecText e = ExecText::proc(kProcSet);
    if (isNewRecord()) {
        e.opt(QStringLiteral("01"));
    } else {
        e.opt(QStringLiteral("02"));
        e.numText(QStringLiteral("IdDocGasto"), IdDocGasto->text());
    }
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdCuenta"), IdCuenta->value()).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    return e;
}

} // namespace kelo
