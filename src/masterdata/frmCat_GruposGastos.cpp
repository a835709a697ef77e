#include "frmCat_GruposGastos.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QLineEdit>

namespace kelo {

namespace {

const QString kProcGet = QStringLiteral("zebGetPagosGruposGastos");
const QString kProcSet = QStringLiteral("zebSetPagosGruposGastos");

} // namespace

// --- list --------------------------------------------------------------------

frmCat_GruposGastosCon::frmCat_GruposGastosCon(QWidget* parent)
    : CatalogListWindow(QStringLiteral("Catalogo de Grupos de Gastos"), parent)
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

void frmCat_GruposGastosCon::onLoad()
{
    Guarded([this] { GetDataGGs(); });
}

ExecText frmCat_GruposGastosCon::listCommand() const
{
    return ExecText::proc(kProcGet).opt(QStringLiteral("02")).text(QStringLiteral("Consulta"), Consulta->text());
}

void frmCat_GruposGastosCon::GetDataGGs()
{
    fillListView(RunCommand(listCommand()), {QStringLiteral("IdGrupoGastos"), QStringLiteral("Descripcion")});
}

CatalogEditWindow* frmCat_GruposGastosCon::createEditWindow() { return new frmCat_GruposGastosData; }

// --- edit window ---------------------------------------------------------------

frmCat_GruposGastosData::frmCat_GruposGastosData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Grupo de Gastos"), QStringLiteral("IdGrupoGastos"), QStringLiteral("Auto."),
                        parent)
{
    // Loaded once: coming back to the window must not wipe what was typed.
    setLoadOnce(true);
    IdGrupoGastos = codeField();
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Descripción:"), 100, false, false);
    resize(480, 260);
}

ExecText frmCat_GruposGastosData::recordCommand() const
{
    return ExecText::proc(kProcGet)
        .opt(QStringLiteral("03"), QStringLiteral(" = "))
        .numText(QStringLiteral("IdGrupoGastos"), IdGrupoGastos->text());
}

bool frmCat_GruposGastosData::LoadGrupoGastos()
{
    RowSet rs = RunCommand(recordCommand());
    if (rs.size() == 0) return false;
    Descripcion->setText(Nz(rs.at(0, QStringLiteral("Descripcion")), QString()));
    fillAudit(rs);
    return true;
}

bool frmCat_GruposGastosData::checkInput()
{
    // At least four characters once the outer blanks are set aside.
    if (Descripcion->text().trimmed().size() <= 3) {
        showMessage(QStringLiteral("La descripcion es obligatoria"), QStringLiteral("Error"));
        return false;
    }
    return true;
}

ExecText frmCat_GruposGastosData::saveCommand() const
{
    ExecText e = ExecText::proc(kProcSet);
    if (isNewRecord()) {
        e.opt(QStringLiteral("01"), QStringLiteral(" = "));
    } else {
        e.opt(QStringLiteral("02"), QStringLiteral(" = "));
        e.numText(QStringLiteral("IdGrupoGastos"), IdGrupoGastos->text());
    }
    // The description goes as typed, outer blanks included.
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    return e;
}

} // namespace kelo
