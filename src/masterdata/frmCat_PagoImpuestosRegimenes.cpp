/*
 * Lists the customs regimes and edits one at a time. The list window fills a four-column grid from
 * the list call, keeping IdRegimen in a hidden key column. It deletes the chosen row after the
 * user confirms, then reloads. When it creates the edit window, it puts the chosen key into the
 * window's Tag, and only does so for an existing record. The edit window reads that Tag to load
 * the description and the purchase-order flag, refuses an empty description, and builds an insert
 * or update command. Both windows turn the stored flag into text through ocText.
 */
#include "frmCat_PagoImpuestosRegimenes.h"
#include "shell/shared/WindowNames.h"
#include "calls/ServerCalls.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace kelo {

namespace {

// A regime without the flag requires a purchase order.
QString ocText(const Value& v)
{
    // Nz turns a null value into an empty string. Empty text becomes "S" and any other text is
    // kept as stored: null or "" gives "S", while "N" stays "N".
    const QString oc = Nz(v, QString());
    return oc.isEmpty() ? QStringLiteral("S") : oc;
}

} // namespace

// --- list --------------------------------------------------------------------

frmCat_PagoImpuestosRegimenes::frmCat_PagoImpuestosRegimenes(QWidget* parent)
    : CatalogListWindow(QStringLiteral("Regimenes"), parent)
{
    setObjectName(WindowNames::frmCat_PagoImpuestosRegimenes);
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    addTool(QStringLiteral("E"), [this] { DeleteRegimen(); });
    addTool(QStringLiteral("S"));

    // The grid is created before the window is loaded, so onLoad and GetDatosReg can rely on
    // vsData.
    vsData = addGrid();
    vsData->setCols(4);
    vsData->setColWidth(0, 135);
    const char* headers[] = {"", "IdRegimen", "Regimen", "Requiere OC"};
    for (int c = 0; c < 4; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColHidden(1, true);
    // Column 1 holds IdRegimen hidden from the user and is marked as the key column. Column 0
    // keeps an empty header and a fixed width of 135.
    vsData->setKeyCol(1);
    vsData->setColAlignment(2, FlexGrid::Align::Left);
    vsData->setColAlignment(3, FlexGrid::Align::Center);
    resize(520, 380);

    // Back to the customs-duty payments, not to the menu.
    connect(this, &KeloWindow::closed, this, [this] { returnToOpener(m_opener); });
}

void frmCat_PagoImpuestosRegimenes::onLoad()
{
    // Cutting the grid to its header row first means that a failing reload shows an empty grid
    // rather than stale rows.
    vsData->setRows(1);
    Guarded([this] { GetDatosReg(); });
}

ExecText frmCat_PagoImpuestosRegimenes::listCommand() { return ExecText::call(calls::GetPagosImpuestosRegimen::List); }

ExecText frmCat_PagoImpuestosRegimenes::deleteCommand(const QString& id)
{
    return ExecText::call(calls::GetPagosImpuestosRegimen::Delete).numText(QStringLiteral("IdRegimen"), id);
}

void frmCat_PagoImpuestosRegimenes::GetDatosReg()
{
    // The query runs first: a failing one leaves the grid as it was.
    const RowSet rs = RunCommand(listCommand());
    // Columns 1 and 2 are copied as they are. Column 3 goes through ocText, so a regime with no
    // stored flag shows "S" under "Requiere OC".
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdRegimen")}, {2, QStringLiteral("Descripcion")}, {3, QStringLiteral("OC"), ocText}});
    vsData->autoSize(1, 3);
}

void frmCat_PagoImpuestosRegimenes::DeleteRegimen()
{
    // The key is read before the question, so the regime that is deleted is the one that was
    // chosen when the user pressed "E".
    if (!hasChosenRecord()) return;
    const QString id = chosenKey();
    if (!askYesNo(QStringLiteral("Desea eliminar el registro seleccionado?"), QStringLiteral("Eliminar?"))) return;
    // When CheckErrorRow reports a refusal, the list is not reloaded.
    if (!CheckErrorRow(RunCommand(deleteCommand(id)))) return;
    GetDatosReg();
}

CatalogEditWindow* frmCat_PagoImpuestosRegimenes::createEditWindow()
{
    auto* w = new frmCat_PagoImpuestosRegimenesData;
    // The key of the regime travels in the edit window's Tag.
    if (!editorForNewRecord()) w->setTag(chosenKey());
    return w;
}

// --- edit window ---------------------------------------------------------------

frmCat_PagoImpuestosRegimenesData::frmCat_PagoImpuestosRegimenesData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Regimenes"), QStringLiteral("IdRegimen"), QString(), parent)
{
    setKeyPreview(false);
    setLoadOnce(true);
    // The key is in the Tag; the code field of the pattern is not shown.
    codeField()->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == codeField()) l->hide();
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Regimen:"), 100, false, false);
    chkOC = new QCheckBox(this);
    chkOC->setObjectName(QStringLiteral("chkOC"));
    addField(QStringLiteral("Requiere OC:"), chkOC);
    resize(480, 260);
}

ExecText frmCat_PagoImpuestosRegimenesData::recordCommand() const
{
    // ValNoCommas converts the Tag's text before it goes to the record call as a number.
    return ExecText::call(calls::GetPagosImpuestosRegimen::Record).num(QStringLiteral("IdRegimen"), ValNoCommas(tag()));
}

bool frmCat_PagoImpuestosRegimenesData::LoadRegimen()
{
    RowSet rs = RunCommand(recordCommand());
    if (rs.size() == 0) return false;
    Descripcion->setText(Nz(rs.at(0, QStringLiteral("Descripcion")), QString()));
    // The box is ticked for "S" and for an empty or null flag, because ocText maps those to "S".
    chkOC->setChecked(ocText(rs.at(0, QStringLiteral("OC"))) == QLatin1String("S"));
    fillAudit(rs);
    return true;
}

bool frmCat_PagoImpuestosRegimenesData::checkInput()
{
    // Blanks are text: only an empty box is refused.
    if (Descripcion->text().isEmpty()) {
        ShowError(QStringLiteral("La descripcion es obligatoria"));
        // Focus returns to the box so the user can type the description straight away.
        Descripcion->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

ExecText frmCat_PagoImpuestosRegimenesData::saveCommand() const
{
    // isNewRecord chooses between the Insert and Update calls. Only an update carries the key from
    // the Tag.
    ExecText e = ExecText::call(isNewRecord() ? calls::GetPagosImpuestosRegimen::Insert
                                              : calls::GetPagosImpuestosRegimen::Update);
    if (!isNewRecord()) {
        e.numText(QStringLiteral("IdRegimen"), tag());
    }
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    // The checkbox always produces "S" or "N", so a regime saved from here never has the empty
    // flag that ocText reads as "S".
    e.text(QStringLiteral("OC"), chkOC->isChecked() ? QStringLiteral("S") : QStringLiteral("N"))
        .lead(QStringLiteral(","));
    return e;
}

} // namespace kelo
