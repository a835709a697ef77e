/*
 * The accounting entry of one payable document, keyed by the IdCxP in the Tag, built on
 * EntryLinesWindow. It supplies the server commands for the lines: reading, adding, deleting,
 * dating and clearing them, and posting the entry. loadDocument fills the document's head from the
 * header call. Validar checks the user's permission and posts the entry. It then prints the
 * document, reloads the register and closes. Grabar only reloads the opener and closes. Opened
 * from a petty-cash fund, an advance's documents or frmMov_ValDoc, the window cannot post.
 */
#include "frmMov_MovimientoValida.h"
#include "frmMov_MovimientoData.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "arMov_CxP.h"
#include "calls/ServerCalls.h"
#include "shell/shared/Permissions.h"
#include "platform/ui/UserDialogs.h"
#include "EntryLinesGrid.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace kelo {

namespace {

// Rounds to the nearest cent; non-finite values count as 0.
qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }

// A null window yields an empty name, which matches none of the opener names.
QString windowName(const QWidget* w) { return w ? w->objectName() : QString(); }

} // namespace

frmMov_MovimientoValida::frmMov_MovimientoValida(QWidget* parent)
    : EntryLinesWindow(WindowNames::frmMov_MovimientoValida, parent, DateBox::Typed)
{
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    addButtonAfterValidar(btActualizar);

    // Tab order runs through the line fields and grid before the buttons.
    setTabChain({FechaPol, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, ValorG, ValorE, cAgregar, vsData,
                 btValidar, btActualizar, btLimpiar, btRegresar});

    // Validar runs through GuardedSlot, which wraps the whole action.
    connect(btValidar, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_MovimientoValida::Validar));
    connect(btLimpiar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Limpiar);
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Grabar);
}

// ---------------------------------------------------------------- commands

ExecText frmMov_MovimientoValida::cuentaPagosCommand() const
{
    return ExecText::call(calls::GetPagosCxP::DocumentAccount).numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::partidaCommand() const
{
    return ExecText::call(calls::GetPagosCxP::EntryLines, QStringLiteral(" = "))
        .num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_MovimientoValida::headerCommand() const
{
    return ExecText::call(calls::GetPagosCxP::Header).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_MovimientoValida::documentoImpuestoCommand() const
{
    // Uses the IdDocGasto text that loadDocument filled from the header.
    return ExecText::call(calls::GetDocumentosGastos::CarriesTax)
        .numText(QStringLiteral("IdDocGasto"), IdDocGasto->text());
}

ExecText frmMov_MovimientoValida::addLineCommand() const
{
    const QString comma = QStringLiteral(",");
    ExecText e = ExecText::call(calls::SetPagosCxP::AddEntryLine);
    e.numText(QStringLiteral("IdCxP"), tag()).lead(comma);
    // The line's values come after the IdCxP, added by addLineValues.
    addLineValues(e);
    return e;
}

ExecText frmMov_MovimientoValida::deleteLineCommand(const QString& lineKey) const
{
    return ExecText::call(calls::SetPagosCxP::DeleteEntryLine).numText(QStringLiteral("IdTabla"), lineKey);
}

ExecText frmMov_MovimientoValida::setDateCommand() const
{
    return ExecText::call(calls::SetPagosCxP::EntryDate)
        .date(QStringLiteral("FechaPol"), FechaPol->date())
        .numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::clearCommand() const
{
    return ExecText::call(calls::SetPagosCxP::ClearEntry).numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::validateCommand() const
{
    return ExecText::call(calls::SetPagosCxP::Post)
        .numText(QStringLiteral("IdCxP"), tag())
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

// ---------------------------------------------------------------- life cycle

void frmMov_MovimientoValida::onLoad()
{
    EntryLinesWindow::onLoad();
    const QString caller = windowName(m_opener);
    // These openers handle the entry through their own flow, so here only Grabar is offered.
    if (caller == WindowNames::frmMov_CajaChicaCon || caller == WindowNames::frmMov_LiquidacionesDoc ||
        caller == WindowNames::frmMov_ValDoc)
        btValidar->setEnabled(false);
}

// The opener comes from setEntryCaller, not from the widget tree.
QWidget* frmMov_MovimientoValida::findOpener() { return m_entryCaller; }

void frmMov_MovimientoValida::loadDocument()
{
    RowSet rs = RunCommand(headerCommand());
    // Without a header row the labels keep their previous text.
    if (rs.size() == 0) return;
    IdDocGasto->setText(Nz(rs.at(0, QStringLiteral("IdDocGasto")), QString()));
    lblTipo->setText(Nz(rs.at(0, QStringLiteral("Descripcion")), QString()));
    lblSerie->setText(Nz(rs.at(0, QStringLiteral("Serie")), QString()));
    lblNumero->setText(Nz(rs.at(0, QStringLiteral("Numero")), QString()));
    lblBase->setText(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()));
}

// Example: valorG 250.50 against 100.00, 150.50 and 0.00 gives 10000 + 15050 + 0 = 25050, equal to
// 25050.
bool frmMov_MovimientoValida::splitMatches(double valorG) const
{
    // Compared to the cent: a split of doubles that reads right must pass.
    const qint64 split = cents(ValNoCommas(LCDetalle1->text())) + cents(ValNoCommas(LCDetalle2->text())) +
                         cents(ValNoCommas(LCDetalle3->text()));
    return cents(valorG) == split;
}

// ---------------------------------------------------------------- actions

void frmMov_MovimientoValida::Limpiar()
{
    if (askYesNo(QStringLiteral("Desea eliminar la partida e ingresar los datos contables de nuevo?"),
                 QStringLiteral("Limpiar?"))) {
        // Lines are reloaded before the answer is checked, so the grid shows the server's state
        // even when clearing failed.
        Guarded([this] {
            RowSet answer = RunCommand(clearCommand());
            GetPartida();
            CheckErrorRow(answer);
        });
    }
    // A pending purchase-book split goes with the entry it was made for.
    LCDetalle1->clear();
    LCDetalle2->clear();
    LCDetalle3->clear();
}

void frmMov_MovimientoValida::Validar()
{
    // Returns early when the button is disabled, as it is for the openers listed in onLoad, even
    // if Validar is called another way.
    if (!btValidar->isEnabled()) return;
    // Without the permission the action returns quietly.
    if (!HasPermission(QStringLiteral("AE01"), ls().CurrentUser)) return;
    bool done = false;
    // Only a post that CheckErrorRow accepts goes on to print and close.
    Guarded([&] { done = CheckErrorRow(RunCommand(validateCommand())); });
    if (!done) return;
    const qint64 id = qint64(ValNoCommas(tag()));
    // Printing runs in its own Guarded call, so a print failure still lets the reload and close
    // happen.
    Guarded([id] { PrintPayableDocument(id); });
    ReloadIfOpen<ReloadsPendingDocuments>(liveWindow(WindowNames::frmMov_MovimientosCon));
    close();
}

void frmMov_MovimientoValida::Grabar()
{
    // Lines are stored as they are added; only the opener's list is refreshed.
    ReloadDocumentOpener(m_opener);
    // Openers other than an advance or a petty-cash list get no reload here.
    close();
}

} // namespace kelo
