/*
 * Implements the petty-cash fund catalog: a search-driven list window, its edit window, and the
 * way to the users of a fund. The list sends the search text with the GetPagosCajasChicas list
 * call and fills a code and description view. "U" takes the selected fund, or the first row when
 * none is selected. It hands ready list, revoke and grant calls for that fund to the
 * frmPermisosCon window through a UserListHandOver. The edit window loads one fund by its code
 * through the record call and saves through SetPagosCajasChicas Insert or Update.
 */
#include "frmCat_CajasChicas.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QLabel>
#include <QLineEdit>

namespace kelo {

namespace {

// The "EXEC ... @OPCION" spelling shared by the list call and by every call handed to the user
// list.
const ExecText::Spelling kExecOpcion{.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")};

// "EXEC proc @OPCION='code', @IdCajaChica=fund": the ready texts of the user list.
ExecText fundCall(const calls::Call& call, const QString& fund)
{
    // The fund code goes through numText under the key IdCajaChica.
    return ExecText::call(call, kExecOpcion)
        .numText(QStringLiteral("IdCajaChica"), fund);
}

} // namespace

// --- list --------------------------------------------------------------------

frmCat_CajasChicasCon::frmCat_CajasChicasCon(QWidget* parent)
    : CatalogListWindow(QStringLiteral("Cajas Chicas"), parent)
{
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    // Besides the tools shared with the other catalogs, this list has a "U" tool that opens the
    // user list of the chosen fund.
    addTool(QStringLiteral("U"), [this] { ShowUsuariosCaja(); });
    addTool(QStringLiteral("S"));
    addSearchBox(100);
    setSearchSelectsAll(true);
    setDownEntersList(true);
    setEscReturnsToSearch(true);
    Consulta = searchBox();
    lvData = addListView();
    lvData->addColumn(QStringLiteral("CODIGO"), 1200);
    lvData->addColumn(QStringLiteral("DESCRIPCION"), 6000);
    resize(560, 420);
}

ExecText frmCat_CajasChicasCon::listCommand() const
{
    // The search text is sent with " = " between the parameter and its value.
    return ExecText::call(calls::GetPagosCajasChicas::CatalogList, kExecOpcion)
        .text(QStringLiteral("Consulta"), Consulta->text(), QStringLiteral(" = "));
}

void frmCat_CajasChicasCon::GetCajasC()
{
    // The IdCajaChica column feeds column 0 and Descripcion feeds column 1; ShowUsuariosCaja reads
    // the fund code and description back from those columns.
    fillListView(RunCommand(listCommand()), {QStringLiteral("IdCajaChica"), QStringLiteral("Descripcion")});
}

void frmCat_CajasChicasCon::ShowUsuariosCaja()
{
    // With an empty list, no user list opens.
    if (lvData->rowCount() == 0) return;
    // When no row is selected, selectedRow is below zero and row 0 is used.
    const int sel = lvData->selectedRow() >= 0 ? lvData->selectedRow() : 0;
    const QString fund = lvData->text(sel, 0);
    UserListHandOver h;
    // The three calls are all built for the same fund code: one lists its users, one revokes a
    // user and one grants a user.
    h.PermisosListSql = fundCall(calls::GetPagosCajasChicas::Users, fund);
    h.PermisosDeleteSql = fundCall(calls::SetPagosCajasChicas::RevokeUser, fund);
    h.PermisosAddSql = fundCall(calls::SetPagosCajasChicas::GrantUser, fund);
    // The user list gives the focus back to this window when it closes.
    h.LookupCaller = this;
    KeloWindow* w = WindowRegistry::create(WindowNames::frmPermisosCon, h);
    // If the registry yields no window, nothing opens and nothing else happens.
    if (!w) return;
    // The window is loaded before its labels are looked up by name.
    w->ensureLoaded();
    auto label = [w](const char* name, const QString& text) {
        // A label the window lacks is skipped without complaint.
        if (auto* l = w->control<QLabel>(QString::fromLatin1(name))) l->setText(text);
    };
    // The title, fund code and description taken from the list's selected row are shown in the
    // user window's labels.
    label("lTitulo", QStringLiteral("CAJA CHICA:"));
    label("lId", fund);
    label("lDesc", lvData->text(sel, 1));
    w->setWindowTitle(QStringLiteral("Usuarios con acceso a esta Caja Chica"));
    openChild(this, w);
}

// Each call builds a new edit window with no parent.
CatalogEditWindow* frmCat_CajasChicasCon::createEditWindow() { return new frmCat_CajasChicasData; }

// --- edit window ---------------------------------------------------------------

frmCat_CajasChicasData::frmCat_CajasChicasData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Cajas Chicas"), QStringLiteral("IdCajaChica"), QStringLiteral("Auto.."),
                        parent)
{
    setLoadOnce(true);
    // IdCajaChica is the code field that the base class creates, under the key name passed to it.
    IdCajaChica = codeField();
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Descripción:"), 100, true, true);
    IdCuenta = addAccountField(QStringLiteral("IdCuenta"), QStringLiteral("Cuenta Contable:"),
                               QStringLiteral("lblCuenta"));
    lblCuenta = accountLabel(IdCuenta);
    resize(520, 320);
}

ExecText frmCat_CajasChicasData::recordCommand() const
{
    // The record call uses " = " as the option spelling, with the code passed through numText.
    return ExecText::call(calls::GetPagosCajasChicas::Record, QStringLiteral(" = "))
        .numText(QStringLiteral("IdCajaChica"), IdCajaChica->text());
}

bool frmCat_CajasChicasData::LoadCajaChica()
{
    RowSet rs = RunCommand(recordCommand());
    // No row means no such fund: the fields stay untouched and false is returned.
    if (rs.size() == 0) return false;
    auto col = [&](const char* name) { return Nz(rs.at(0, QString::fromLatin1(name)), QString()); };
    Descripcion->setText(col("Descripcion"));
    IdCuenta->setValue(col("IdCuenta"));
    lblCuenta->setText(col("cCuenta"));
    fillAudit(rs);
    return true;
}

// Only the description is checked here; unlike SimpleCatalogEdit with an account, the account is
// saved without any check.
bool frmCat_CajasChicasData::checkInput() { return descriptionGiven(Descripcion); }

ExecText frmCat_CajasChicasData::saveCommand() const
{
    ExecText e = ExecText::call(isNewRecord() ? calls::SetPagosCajasChicas::Insert : calls::SetPagosCajasChicas::Update,
                                QStringLiteral(" = "));
    if (!isNewRecord()) {
        // On update the key is sent as a number, taken from the code text through ValNoCommas.
        e.num(QStringLiteral("IdCajaChica"), ValNoCommas(IdCajaChica->text()), QStringLiteral(" = "));
    }
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    // The account is sent as the MaskEdit's value, with its own " =" spelling.
    e.text(QStringLiteral("IdCuenta"), IdCuenta->value(), QStringLiteral(" =")).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    return e;
}

} // namespace kelo
