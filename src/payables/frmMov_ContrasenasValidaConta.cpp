/*
 * Shows and edits the accounting lines of one receipt document on top of EntryLinesWindow. This
 * class feeds the base with the server command texts, each keyed by the Tag that setReceiptLine
 * sets from the document's IdTabla. Validar sends the entry date and notes. Once the server
 * accepts, it marks the document with "*", writes the mark, date and notes into the opener's
 * lvData item and closes. Limpiar clears the entry and reloads its lines, and removes the mark
 * only when the server accepts. A document already marked opens with adding and validating turned
 * off.
 */
#include "frmMov_ContrasenasValidaConta.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_LibroComprasData.h"
#include "calls/ServerCalls.h"
#include "platform/widgets/ListView.h"
#include "EntryLinesGrid.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelo {

namespace {

// Must equal the object name that the receipt validation window gives itself in its constructor.
const QString kOpenerName = QStringLiteral("frmMov_ContrasenasValidaData");

// Columns of the opener's list that this window writes.
constexpr int kColValidada = 7;
// These indexes follow the column order of the opener's lvData, where 7 is Validada, 8 FechaPol
// and 9 Observaciones.
constexpr int kColFechaPol = 8;
constexpr int kColObservaciones = 9;

// The receipt validation window that opened this one: the active one, or
// else the one on screen.
QWidget* findReceiptWindow()
{
    QWidget* active = QApplication::activeWindow();
    // With several receipt windows open, the active one wins; otherwise the first visible one in
    // top-level order is used.
    if (active && active->objectName() == kOpenerName) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kOpenerName && w->isVisible()) return w;
    return nullptr;
}

} // namespace

void frmMov_ContrasenasValidaConta::setReceiptLine(const ReceiptLine& line)
{
    // The tag carries the document's IdTabla, and every command text of this window is built from
    // it.
    setTag(line.idTabla);
    setControlText(Validada, line.validada);
    setControlText(Observaciones, line.observaciones);
    setControlText(IdDocGasto, line.idDocGasto);
    // An empty or non-date text leaves the date picker as it is, instead of clearing it.
    if (parseDateText(line.fechaPol).isValid()) setControlText(FechaPol, line.fechaPol);
    setControlText(lblTipo, line.tipo);
    setControlText(lblSerie, line.serie);
    setControlText(lblNumero, line.numero);
    setControlText(lblBase, line.base);
}

frmMov_ContrasenasValidaConta::frmMov_ContrasenasValidaConta(QWidget* parent)
    : EntryLinesWindow(WindowNames::frmMov_ContrasenasValidaConta, parent)
{
    // Holds "*" when the document is validated; activated and Validar read and set it.
    Validada = hiddenLabel(this, QStringLiteral("Validada"));

    addAboveButtons(caption(this, QStringLiteral("Observaciones:")));
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    // Tab leaves the notes box instead of inserting a tab, so the tab chain below keeps working.
    Observaciones->setTabChangesFocus(true);
    Observaciones->setMaximumHeight(70);
    addAboveButtons(Observaciones);

    setTabChain({FechaPol, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, ValorG, ValorE, cAgregar, vsData,
                 Observaciones, btValidar, btLimpiar, btRegresar});

    connect(btValidar, &QPushButton::clicked, this, &frmMov_ContrasenasValidaConta::Validar);
    connect(btLimpiar, &QPushButton::clicked, this, &frmMov_ContrasenasValidaConta::Limpiar);
}

// ---------------------------------------------------------------- commands

ExecText frmMov_ContrasenasValidaConta::cuentaPagosCommand() const
{
    return ExecText::call(calls::GetPagosContrasenas::DocumentAccount).numText(QStringLiteral("IdTabla"), tag());
}

ExecText frmMov_ContrasenasValidaConta::partidaCommand() const
{
    return ExecText::call(calls::GetPagosContrasenas::DocumentEntryLines, QStringLiteral(" = "))
        .num(QStringLiteral("IdOrigen"), ValNoCommas(tag()));
}

ExecText frmMov_ContrasenasValidaConta::documentoImpuestoCommand() const
{
    return ExecText::call(calls::GetDocumentosGastos::CarriesTax)
        .num(QStringLiteral("IdDocGasto"), ValNoCommas(IdDocGasto->text()));
}

ExecText frmMov_ContrasenasValidaConta::addLineCommand() const
{
    const QString comma = QStringLiteral(",");
    ExecText e = ExecText::call(calls::SetPagosContrasenas::AddEntryLine);
    // The base's addLineValues appends the entry line's own values after the document key.
    e.num(QStringLiteral("IdOrigen"), ValNoCommas(tag())).lead(comma);
    addLineValues(e);
    return e;
}

ExecText frmMov_ContrasenasValidaConta::deleteLineCommand(const QString& lineKey) const
{
    return ExecText::call(calls::SetPagosContrasenas::DeleteEntryLine).num(QStringLiteral("IdTabla"), ValNoCommas(lineKey));
}

ExecText frmMov_ContrasenasValidaConta::setDateCommand() const
{
    return ExecText::call(calls::SetPagosContrasenas::DocumentEntryDate)
        .date(QStringLiteral("FechaPol"), FechaPol->date())
        .numText(QStringLiteral("IdTabla"), tag());
}

ExecText frmMov_ContrasenasValidaConta::clearCommand() const
{
    return ExecText::call(calls::SetPagosContrasenas::ClearDocumentEntry).num(QStringLiteral("IdOrigen"), ValNoCommas(tag()));
}

ExecText frmMov_ContrasenasValidaConta::validateCommand() const
{
    const QString comma = QStringLiteral(",");
    ExecText e = ExecText::call(calls::SetPagosContrasenas::ValidateEntry);
    e.num(QStringLiteral("IdOrigen"), ValNoCommas(tag()));
    // The validation carries the entry date and the notes along with the document key.
    e.date(QStringLiteral("FechaPol"), FechaPol->date()).lead(comma);
    e.text(QStringLiteral("Observaciones"), Observaciones->toPlainText()).lead(comma);
    return e;
}

// ---------------------------------------------------------------- hooks

QWidget* frmMov_ContrasenasValidaConta::findOpener() { return findReceiptWindow(); }

void frmMov_ContrasenasValidaConta::activated()
{
    // Only adding lines and validating are blocked; Limpiar stays available to undo the entry.
    if (Validada->text() == QLatin1String("*")) {
        cAgregar->setEnabled(false);
        btValidar->setEnabled(false);
    }
}

bool frmMov_ContrasenasValidaConta::splitMatches(double valorG) const
{
    // Strips the commas from the three detail totals before comparing them with the split value.
    return PurchaseBookSplitMatches(valorG, ValNoCommas(LCDetalle1->text()), ValNoCommas(LCDetalle2->text()),
                                    ValNoCommas(LCDetalle3->text()));
}

// ---------------------------------------------------------------- actions

void frmMov_ContrasenasValidaConta::Limpiar()
{
    Guarded([this] {
        RowSet answer = RunCommand(clearCommand());
        // The lines are reloaded before the answer is checked, so the grid shows the server's
        // state even after a refusal.
        GetPartida();
        // A refused clear leaves the document as the server keeps it.
        if (!CheckErrorRow(answer)) return;
        // On an accepted clear, the mark is removed both here and in the opener's list, and both
        // actions become available again.
        Validada->clear();
        writeOpenerItem(kColValidada, QString());
        cAgregar->setEnabled(true);
        btValidar->setEnabled(true);
    });
}

void frmMov_ContrasenasValidaConta::Validar()
{
    bool done = false;
    // done stays false when Guarded fails or the server refuses, and nothing local changes.
    Guarded([&] { done = CheckErrorRow(RunCommand(validateCommand())); });
    if (!done) return;
    Validada->setText(QStringLiteral("*"));
    writeOpenerItem(kColValidada, QStringLiteral("*"));
    // The date is written in the same text format that the list uses for FechaPol.
    writeOpenerItem(kColFechaPol, FormatDate(FechaPol->date()));
    writeOpenerItem(kColObservaciones, Observaciones->toPlainText());
    close();
}

void frmMov_ContrasenasValidaConta::writeOpenerItem(int column, const QString& text)
{
    if (!m_opener) return;
    // The list is found by object name in the opener; qobject_cast returns null if that control is
    // not a ListView.
    auto* list = qobject_cast<ListView*>(findControl(m_opener, QStringLiteral("lvData")));
    if (!list) return;
    // The item of this document, even when the user has since selected another.
    int row = -1;
    // Looks for this document's IdTabla in the key column 0.
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->text(r, 0) == tag()) {
            row = r;
            break;
        }
    }
    // If no item has this key, the selected row is used; with neither, nothing is written.
    if (row < 0) row = list->selectedRow();
    if (row < 0) return;
    list->setText(row, column, text);
}

} // namespace kelo
