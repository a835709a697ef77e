/*
 * Lists the payable documents entered directly and starts the actions on them. The constructor
 * builds a toolbar with four key tools and an exit tool, and a 10-column grid whose hidden column
 * 1 holds each document's IdCxP. onLoad and DeleteDocument both refill the grid through GetCxPTem.
 * GetCxPTem cuts the grid back to its header row and binds the rows of the list call. New, Modify
 * and Validate hand this window and the grid to shared helpers. Delete asks for confirmation,
 * sends the delete call with the selected row's key, reloads, and only then checks the server's
 * answer.
 */
#include "frmMov_MovimientosCon.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_MovimientoData.h"
#include "calls/ServerCalls.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

frmMov_MovimientosCon::frmMov_MovimientosCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_MovimientosCon);
    setWindowTitle(QStringLiteral("Ingreso de Documentos"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "N", "Nuevo", "Agregar Registro"), &QAction::triggered, this,
            &frmMov_MovimientosCon::NewDocument);
    connect(addKeyTool(Toolbar1, "M", "Modificar", "Modificar Registro"), &QAction::triggered, this,
            &frmMov_MovimientosCon::EditDocument);
    connect(addKeyTool(Toolbar1, "D", "Eliminar", "Eliminar Registro"), &QAction::triggered, this,
            &frmMov_MovimientosCon::DeleteDocument);
    connect(addKeyTool(Toolbar1, "V", "Validar", "Registrar Movimiento"), &QAction::triggered, this,
            &frmMov_MovimientosCon::ValidateDocument);
    addExitTool(Toolbar1, this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 is the key that every action reads from the selected row. It stays hidden (see
    // below).
    vsData->setKeyCol(1);   // IdCxP
    vsData->setCols(10);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    // The header positions match the column numbers bound in GetCxPTem. Column 0 is the fixed,
    // blank selector column.
    const char* const headers[] = {"", "IdTabla", "Proveedor", "Documento", "Numero", "Fecha", "Vence", "Moneda",
                                   "Valor", "IdDocGasto"};
    for (int c = 0; c < 10; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColHidden(1, true);
    vsData->setColHidden(9, true);
    vsData->setColAlignment(8, FlexGrid::Align::Right);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 1);

    connect(vsData, &FlexGrid::dblClick, this, &frmMov_MovimientosCon::EditDocument);
    // Enter opens the row the same way a double-click does. The key is set to 0 so the grid does
    // not also act on it.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            EditDocument();
        }
    });

    resize(900, 560);
}

frmMov_MovimientosCon::~frmMov_MovimientosCon() = default;

QAction* frmMov_MovimientosCon::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_MovimientosCon::listCommand()
{
    return ExecText::call(calls::GetPagosCxP::DirectRegister);
}

ExecText frmMov_MovimientosCon::deleteCommand(const QString& id)
{
    return ExecText::call(calls::SetPagosCxP::Delete).numText(QStringLiteral("IdCxP"), id);
}

void frmMov_MovimientosCon::onLoad()
{
    Guarded([this] { GetCxPTem(); });
}

void frmMov_MovimientosCon::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
    if (isMinimized()) return;
    // Columns 1 to the last are refitted to their contents. The fixed column 0 keeps its width of
    // 135.
    vsData->autoSize(1, vsData->cols() - 1);
}

void frmMov_MovimientosCon::GetCxPTem()
{
    // The grid is cut back to its header row before the call, so rows from an earlier load never
    // mix with the new ones.
    vsData->setRows(1);
    const RowSet rs = RunCommand(listCommand());
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                            {2, QStringLiteral("Proveedor")},
                            {3, QStringLiteral("DocumentoGasto")},
                            {4, QStringLiteral("Numero")},
                            FlexGrid::Field::date(5, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(6, QStringLiteral("Vence")),
                            {7, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(8, QStringLiteral("Valor")),
                            {9, QStringLiteral("IdDocGasto")}});
    vsData->autoSize(1, vsData->cols() - 1);
}

bool frmMov_MovimientosCon::hasSelection() const { return PendingRowChosen(vsData); }

void frmMov_MovimientosCon::NewDocument() { OpenNewPendingDocument(this); }

void frmMov_MovimientosCon::EditDocument() { OpenPendingDocument(this, vsData); }

void frmMov_MovimientosCon::DeleteDocument()
{
    if (!isEnabled() || !hasSelection()) return;
    if (!askYesNo(QStringLiteral("Desea eliminar el registro seleccionado"), QStringLiteral("Eliminar?"))) return;
    // The key is read before GetCxPTem rebinds the grid, because the rebind replaces the rows and
    // may move the current row.
    const QString id = vsData->textMatrix(vsData->row(), 1);
    Guarded([&] {
        // The answer is checked only after the reload, so the list shows the server's state even
        // when the delete is refused.
        RowSet answer = RunCommand(deleteCommand(id));
        GetCxPTem();
        // A document already posted is not deleted; say why instead of nothing.
        CheckErrorRow(answer);
    });
}

void frmMov_MovimientosCon::ValidateDocument() { OpenPendingDocumentEntry(this, vsData); }

} // namespace kelo
