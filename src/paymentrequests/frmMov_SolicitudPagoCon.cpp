/*
 * Lists advance payment requests in a grid and drives them through server calls. The window tag
 * picks the requester or authoriser list and which toolbar actions show. Each action comes from
 * one kTools entry and runs a slot that reads the ticked rows or the current row, builds a command
 * through the static builders, runs it and reloads the grid through GetSolPago. Editing opens a
 * frmMov_SolicitudPagoData child, which is given this window so it can reload the list after
 * saving. The grid is fetched on the first activation; after that, only actions, an unsaved edit
 * or clearing the filters reload it.
 */
#include "frmMov_SolicitudPagoCon.h"
#include "shell/shared/WindowNames.h"
#include "arMov_PagosSolicitudes.h"
#include "frmMov_SolicitudPagoData.h"
#include "calls/ServerCalls.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "shell/zFiltro.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Shown whenever an action meets a row whose IdOC is not "0"; such requests are refused by every
// action here.
const QString kImports =
    QStringLiteral("Esta solicitud se origino en importaciones, debe de ser administrada en ese modulo");

// One toolbar action: the two flags say whether it shows for the requester and for the authoriser
// role, and slot is the member it runs.
struct Tool {
    const char* key;
    const char* caption;
    const char* tip;
    bool requester;
    bool authoriser;
    void (frmMov_SolicitudPagoCon::*slot)();
};

// Toolbar order follows this array. For role "A" the visible actions are DA, P, A, R and I; for
// any other role they are N, M, E, AG, DA, P and I.
const Tool kTools[] = {
    {"N", "Nuevo", "Agregar Solicitud", true, false, &frmMov_SolicitudPagoCon::NuevaSolicitud},
    {"M", "Modificar", "Modificar Solicitud", true, false, &frmMov_SolicitudPagoCon::ModificarSolicitud},
    {"E", "Eliminar", "Eliminar Solicitud", true, false, &frmMov_SolicitudPagoCon::EliminarSolicitud},
    {"AG", "Agrupar", "Agrupar Solicitudes Similares", true, false, &frmMov_SolicitudPagoCon::AgruparSolicitudes},
    {"DA", "Des Agrupar", "Desagrupar Solicitudes", true, true, &frmMov_SolicitudPagoCon::DesagruparSolicitudes},
    {"P", "Solicitar", "Solicitar autorizacion", true, true, &frmMov_SolicitudPagoCon::SolicitarAutorizacion},
    {"A", "Auotrizar", "", false, true, &frmMov_SolicitudPagoCon::AutorizarSolicitudes},
    {"R", "Rechazar", "", false, true, &frmMov_SolicitudPagoCon::RechazarSolicitudes},
    {"I", "Imprimir", "", true, true, &frmMov_SolicitudPagoCon::ImprimirSolicitudes},
};

} // namespace

frmMov_SolicitudPagoCon::frmMov_SolicitudPagoCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_SolicitudPagoCon);
    setWindowTitle(QStringLiteral("Solicitud de Anticipo"));

    Toolbar1 = newKeyToolBar(this);
    // Each action is wired to its own entry's slot, so a new action needs only a new kTools row.
    for (const Tool& t : kTools)
        connect(addKeyTool(Toolbar1, QString::fromLatin1(t.key), QString::fromUtf8(t.caption), QString::fromUtf8(t.tip)),
                &QAction::triggered, this, t.slot);
    addExitTool(Toolbar1, this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(ColNumero);
    vsData->setCols(ColCount);
    // Column 0 is a fixed column with an empty heading, which is why ColTick starts at 1 and
    // headers holds ColCount (11) entries.
    vsData->setFixedCols(1);
    vsData->setRows(1);
    const char* const headers[] = {"", "*", "Numero", "Fecha", "Usuario", "Proveedor", "IdOC", "Moneda", "Valor",
                                   "Estado", "Observaciones"};
    for (int c = 0; c < ColCount; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColDataType(ColTick, FlexGrid::ColType::Boolean);
    vsData->setColAlignment(ColTick, FlexGrid::Align::Center);
    vsData->setColDataType(ColNumero, FlexGrid::ColType::Long);
    vsData->setColDataType(ColFecha, FlexGrid::ColType::Date);
    vsData->setColAlignment(ColFecha, FlexGrid::Align::Center);
    for (int c : {ColUsuario, ColProveedor, ColMoneda, ColEstado, ColObservaciones})
        vsData->setColDataType(c, FlexGrid::ColType::Text);
    vsData->setColDataType(ColValor, FlexGrid::ColType::Number);
    vsData->setColAlignment(ColValor, FlexGrid::Align::Right);
    // Hidden from the user but still read by fromImports for every action.
    vsData->setColHidden(ColIdOC, true);
    // Only the tick can be edited.
    vsData->setEditableColumns({ColTick});
    // Backs up setEditableColumns: an edit that starts on any cell other than the tick is
    // cancelled.
    connect(vsData, &FlexGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != ColTick) cancel = true;
    });

    mnFiltros = new QMenu(QStringLiteral("Filtros"), this);
    mnFiltros->setObjectName(QStringLiteral("mnFiltros"));
    mnAplicar = mnFiltros->addAction(QStringLiteral("Aplicar Filtros"));
    mnLimpiar = mnFiltros->addAction(QStringLiteral("Limpiar Filtros"));
    connect(mnAplicar, &QAction::triggered, this, &frmMov_SolicitudPagoCon::AplicarFiltros);
    connect(mnLimpiar, &QAction::triggered, this, &frmMov_SolicitudPagoCon::LimpiarFiltros);
    // Only button 2 (the right one) counts. The clicked cell is kept for AplicarFiltros, and the
    // menu stays closed while the grid has only its header row.
    connect(vsData, &FlexGrid::mouseDown, this, [this](int button, int row, int col) {
        if (button != 2) return;
        m_mouseCol = col;
        m_mouseRow = row;
        if (vsData->rows() > 1) mnFiltros->popup(QCursor::pos());
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 1);

    resize(681, 346);
}

frmMov_SolicitudPagoCon::~frmMov_SolicitudPagoCon() = default;

QAction* frmMov_SolicitudPagoCon::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_SolicitudPagoCon::listCommand(const QString& role)
{
    // Only "A" selects the authoriser list; any other tag, an empty one included, gets the
    // requester list.
    return ExecText::call(role == QLatin1String("A") ? calls::GetPagosSolicitudes::AuthoriserList
                                                 : calls::GetPagosSolicitudes::RequesterList);
}

ExecText frmMov_SolicitudPagoCon::stateCommand(const calls::Call& step, const QString& number)
{
    // The step call itself (Send, Authorise or Reject) decides the new state; the current user
    // goes with it as the one who acted.
    return ExecText::call(step, QStringLiteral(" = "))
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .numText(QStringLiteral("IdPago"), number);
}

ExecText frmMov_SolicitudPagoCon::deleteCommand(const QString& number)
{
    return ExecText::call(calls::SetPagosSolicitudes::Delete, QStringLiteral(" = ")).numText(QStringLiteral("IdPago"), number);
}

ExecText frmMov_SolicitudPagoCon::groupCommand(const QString& numbers)
{
    // numbers is the comma list from numbers(), e.g. "14,20", sent as one argument so all the
    // requests are grouped in a single call.
    return ExecText::call(calls::SetPagosSolicitudes::Group)
        .text(QStringLiteral("Sls"), numbers)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

ExecText frmMov_SolicitudPagoCon::ungroupCommand(const QString& number)
{
    return ExecText::call(calls::SetPagosSolicitudes::Ungroup).numText(QStringLiteral("IdPago"), number);
}

ExecText frmMov_SolicitudPagoCon::printCommand(const QString& numbers)
{
    return ExecText::call(calls::GetPagosSolicitudes::AuthorisedPrint).text(QStringLiteral("Solicitudes"), numbers);
}

void frmMov_SolicitudPagoCon::showRoleTools()
{
    const bool authoriser = role() == QLatin1String("A");
    for (const Tool& t : kTools)
        if (QAction* a = tool(QString::fromLatin1(t.key))) a->setVisible(authoriser ? t.authoriser : t.requester);
}

void frmMov_SolicitudPagoCon::onActivate()
{
    // Runs before the m_listed check, so the tools follow the role on every activation while the
    // grid is fetched only on the first.
    showRoleTools();
    if (m_listed) return;
    m_listed = true;
    Guarded([this] { GetSolPago(); });
}

void frmMov_SolicitudPagoCon::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
}

void frmMov_SolicitudPagoCon::GetSolPago()
{
    // Dropping to the header row first means that a throwing RunCommand leaves an empty grid
    // rather than old rows.
    vsData->setRows(1);
    const RowSet rs = RunCommand(listCommand(role()));
    // Every row is bound with its tick at "0", so any reload drops all ticks.
    vsData->bindRowSet(rs, {FlexGrid::Field::constant(ColTick, QStringLiteral("0")),
                            {ColNumero, QStringLiteral("IdPago")},
                            FlexGrid::Field::date(ColFecha, QStringLiteral("Fecha")),
                            {ColUsuario, QStringLiteral("Usuario")},
                            {ColProveedor, QStringLiteral("Proveedor")},
                            {ColIdOC, QStringLiteral("IdOc")},
                            {ColMoneda, QStringLiteral("Moneda")},
                            FlexGrid::Field::amount(ColValor, QStringLiteral("Valor")),
                            {ColEstado, QStringLiteral("ESTADO")},
                            {ColObservaciones, QStringLiteral("OBSERVACIONES")}});
    vsData->autoSize(1, vsData->cols() - 1);
}

// Row 0 is the header, so a real selection needs row > 0 and at least one data row.
bool frmMov_SolicitudPagoCon::hasCurrentRow() const { return vsData->row() > 0 && vsData->rows() >= 2; }

bool frmMov_SolicitudPagoCon::fromImports(int row) const
{
    return vsData->textMatrix(row, ColIdOC).trimmed() != QLatin1String("0");
}

QList<int> frmMov_SolicitudPagoCon::tickedRows() const
{
    QList<int> out;
    // A ticked row stays chosen when a filter hides it afterwards.
    for (int r = 1; r < vsData->rows(); ++r)
        if (vsData->cellChecked(r, ColTick) == FlexGrid::Checked) out << r;
    return out;
}

// Rows holding numbers 14 and 20 give "14,20"; an empty list gives an empty string.
QString frmMov_SolicitudPagoCon::numbers(const QList<int>& rows) const
{
    QStringList out;
    for (int r : rows) out << vsData->textMatrix(r, ColNumero);
    return out.join(QLatin1Char(','));
}

frmMov_SolicitudPagoData* frmMov_SolicitudPagoCon::openEditor(bool isNew, const QString& number)
{
    // The editor is created without a parent and placed by openChild; its tag carries the request
    // number, which is empty for a new request.
    auto* editor = new frmMov_SolicitudPagoData;
    editor->setList(this);
    editor->setNewRecord(isNew);
    editor->setTag(number);
    openChild(this, editor);
    return editor;
}

void frmMov_SolicitudPagoCon::NuevaSolicitud()
{
    if (!isEnabled()) return;
    openEditor(true, QString());
}

void frmMov_SolicitudPagoCon::ModificarSolicitud()
{
    if (!isEnabled() || !hasCurrentRow()) return;
    const int row = vsData->row();
    // A request in state "P" has not been sent yet, so only the other states get the warning about
    // losing their authorisation.
    const bool entered = vsData->textMatrix(row, ColEstado) == QLatin1String("P");
    if (!entered) {
        if (!askYesNo(QStringLiteral("Toda autorizacion que posea la solicitud sera invalidad al modificar!"),
                      QStringLiteral("Proceder?")))
            return;
    }
    // The import check follows the question, so an imported request is first asked about and then
    // refused.
    if (fromImports(row)) {
        ShowError(kImports);
        return;
    }
    // The grid shows "P" at once, before anything is saved; for a request that was not already
    // entered, the handler below reloads the list if the editor closes without saving.
    vsData->setTextMatrix(row, ColEstado, QStringLiteral("P"));
    frmMov_SolicitudPagoData* editor = openEditor(false, vsData->textMatrix(row, ColNumero));
    // An already entered request needs no reload, since its shown state did not change.
    if (entered) return;
    // Left unsaved, the request keeps its state in the file: the list shows it again.
    connect(editor, &KeloWindow::closed, this, [this, editor] {
        if (!editor->saved()) Guarded([this] { GetSolPago(); });
    });
}

void frmMov_SolicitudPagoCon::EliminarSolicitud()
{
    if (!isEnabled() || !hasCurrentRow()) return;
    const int row = vsData->row();
    // Here the import check comes before the question, the reverse of ModificarSolicitud.
    if (fromImports(row)) {
        ShowError(kImports);
        return;
    }
    if (UserDialogs::current().message(QStringLiteral("Desea eliminar la solicitud seleccionada?"),
                                       QStringLiteral("Eliminar?"), UserDialogs::Icon::None,
                                       UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes)
        return;
    const QString number = vsData->textMatrix(row, ColNumero);
    // The list reloads only when CheckErrorRow accepts the answer; a refusal leaves the grid as it
    // was.
    Guarded([&] {
        RowSet answer = RunCommand(deleteCommand(number));
        if (!CheckErrorRow(answer)) return;
        showMessage(QStringLiteral("Solicitud Eliminada exitosamente"), QString());
        GetSolPago();
    });
}

void frmMov_SolicitudPagoCon::changeStates(Step step)
{
    if (!isEnabled()) return;
    bool sent = false;
    bool refused = false;
    Guarded([&] {
        // Send takes rows in "P" that are not from imports; Authorise and Reject take such rows in
        // "S". Imported rows raise kImports, except under Authorise, where only imported rows in
        // "S" do. Every other row is skipped silently. E.g. Authorise over ticked rows in P, S
        // (imported) and S: the first is skipped, the second shows the error and the third is
        // sent.
        for (int r : tickedRows()) {
            const QString estado = vsData->textMatrix(r, ColEstado);
            const bool imports = fromImports(r);
            bool warn = false;
            bool send = false;
            const calls::Call* option = nullptr;
            switch (step) {
            case Step::Send:
                warn = imports;
                send = !imports && estado == QLatin1String("P");
                option = &calls::SetPagosSolicitudes::Send;
                break;
            case Step::Authorise:
                warn = imports && estado == QLatin1String("S");
                send = !imports && estado == QLatin1String("S");
                option = &calls::SetPagosSolicitudes::Authorise;
                break;
            case Step::Reject:
                warn = imports;
                send = !imports && estado == QLatin1String("S");
                option = &calls::SetPagosSolicitudes::Reject;
                break;
            }
            if (warn) {
                ShowError(kImports);
                continue;
            }
            if (!send) continue;
            RowSet answer = RunCommand(stateCommand(*option, vsData->textMatrix(r, ColNumero)));
            // A refusal is shown for its request; the walk goes on with the others.
            if (!CheckErrorRow(answer)) {
                refused = true;
                continue;
            }
            vsData->setCellChecked(r, ColTick, FlexGrid::Unchecked);
            sent = true;
        }
    });
    // No row went through, so there is no success message; the grid reloads only if the server
    // refused a row.
    if (!sent) {
        if (refused) Guarded([this] { GetSolPago(); });
        return;
    }
    // One message for the whole walk, however many rows went through.
    const char* done = step == Step::Send        ? "Solicitud(es) girada(s) exitosamente"
                       : step == Step::Authorise ? "Autorizacion(es) girada(s) exitosamente"
                                                 : "Solicitud(es) Rechazada(s) exitosamente";
    showMessage(QString::fromLatin1(done), QString());
    Guarded([this] { GetSolPago(); });
}

void frmMov_SolicitudPagoCon::SolicitarAutorizacion() { changeStates(Step::Send); }
void frmMov_SolicitudPagoCon::AutorizarSolicitudes() { changeStates(Step::Authorise); }
void frmMov_SolicitudPagoCon::RechazarSolicitudes() { changeStates(Step::Reject); }

void frmMov_SolicitudPagoCon::AgruparSolicitudes()
{
    if (!isEnabled()) return;
    const QList<int> rows = tickedRows();
    // With no tick there is no call; the group goes as one call, and the list reloads only when
    // that call is accepted.
    if (rows.isEmpty()) return;
    Guarded([&] {
        RowSet answer = RunCommand(groupCommand(numbers(rows)));
        if (!CheckErrorRow(answer)) return;
        GetSolPago();
    });
}

void frmMov_SolicitudPagoCon::DesagruparSolicitudes()
{
    if (!isEnabled()) return;
    Guarded([&] {
        // One ungroup call per ticked row; each answer is checked on its own, and a refusal does
        // not stop the rest.
        for (int r : tickedRows()) {
            RowSet answer = RunCommand(ungroupCommand(vsData->textMatrix(r, ColNumero)));
            CheckErrorRow(answer);
        }
        // Reloads even when nothing was ticked or every call was refused.
        GetSolPago();
    });
}

void frmMov_SolicitudPagoCon::ImprimirSolicitudes()
{
    if (!isEnabled()) return;
    QList<int> rows;
    // Only ticked rows in state "A" are printed; the others are dropped without a message, and
    // when none are left nothing happens.
    for (int r : tickedRows())
        if (vsData->textMatrix(r, ColEstado) == QLatin1String("A")) rows << r;
    if (rows.isEmpty()) return;
    PrintAdvanceRequests(numbers(rows));
}

void frmMov_SolicitudPagoCon::AplicarFiltros()
{
    if (!isEnabled()) return;
    // Filters on the cell last right-clicked, as kept by the mouseDown handler.
    zFiltro::openFor(this, vsData, m_mouseRow, m_mouseCol);
}

void frmMov_SolicitudPagoCon::LimpiarFiltros()
{
    // The reload after clearing the marks fetches every row again, which also clears every tick.
    zFiltro::clearFilterMarks(vsData);
    Guarded([this] { GetSolPago(); });
}

} // namespace kelo
