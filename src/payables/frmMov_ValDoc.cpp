/*
 * Lists the payable documents awaiting validation, lets the user tick them, and posts the ticked
 * ones. onLoad fills the list. Moving to a different data row loads that document's entry date,
 * notes and entry lines into the lower pane; m_shownRow keeps column moves within the same row
 * from querying again. ValidateMarked posts ticked rows in grid order and prints each one right
 * after it posts. Any stop or a completed run ends in a reload. Modificar opens a child window for
 * the current row's IdCxP.
 */
#include "frmMov_ValDoc.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/format/DisplayFormat.h"
#include "EntryLinesGrid.h"
#include "arMov_CxP.h"
#include "frmMov_MovimientoValida.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

frmMov_ValDoc::frmMov_ValDoc(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_ValDoc);
    setWindowTitle(QStringLiteral("Validacion de Documentos"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "Mt", "Marcar Todas"), &QAction::triggered, this, [this] { SetAllMarks(true); });
    connect(addKeyTool(Toolbar1, "Dt", "Desmarcar Todas"), &QAction::triggered, this, [this] { SetAllMarks(false); });
    connect(addKeyTool(Toolbar1, "M", "Modificar", "Modificar Registro"), &QAction::triggered, this,
            [this] { Modificar(); });
    addKeyTool(Toolbar1, "I", "Imprimir", "Imprimir Marcadas");
    connect(addKeyTool(Toolbar1, "V", "Validar", "Validar Marcadas"), &QAction::triggered, this,
            [this] { ValidateMarked(); });
    addExitTool(Toolbar1, this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 0 is the fixed selector column; ColIdTabla holds the IdCxP and is the row key.
    vsData->setKeyCol(ColIdTabla);
    vsData->setCols(ColumnCount);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    // One header per Column value, fourteen in all, in enum order starting at column 0.
    const char* const headers[] = {"",       "IdTabla", "Validar", "Proveedor",  "Documento", "Numero",     "Fecha",
                                   "Vence",  "Moneda",  "Valor",   "IdDocGasto", "Usuario",   "Origen", "Ref. Origen"};
    for (int c = 0; c < ColumnCount; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColHidden(ColIdTabla, true);
    vsData->setColHidden(ColIdDocGasto, true);
    vsData->setColDataType(ColValidar, FlexGrid::ColType::Boolean);
    vsData->setColAlignment(ColValidar, FlexGrid::Align::Center);
    vsData->setColDataType(ColNumero, FlexGrid::ColType::Text);
    vsData->setColDataType(ColFecha, FlexGrid::ColType::Date);
    vsData->setColAlignment(ColValor, FlexGrid::Align::Right);
    // Only the tick can be changed.
    vsData->setEditable(true);
    vsData->setEditableColumns({ColValidar});
    connect(vsData, &FlexGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != ColValidar) cancel = true;
    });
    // Fires on every cell move. The entry is fetched only for a data row (r > 0), when data rows
    // exist, and when the row differs from the one already shown.
    connect(vsData, &FlexGrid::rowColChange, this, [this] {
        const int r = vsData->row();
        if (r > 0 && vsData->rows() > 1 && r != m_shownRow) {
            m_shownRow = r;
            // The IdCxP text is read without its commas, e.g. "1,234" becomes 1234.
            const qint64 id = qint64(ValNoCommas(vsData->textMatrix(r, ColIdTabla)));
            Guarded([this, id] { ShowEntry(id); });
        }
    });

    auto* pane = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Fecha Poliza:"), this));
    fPol = new QLabel(this);
    fPol->setObjectName(QStringLiteral("fPol"));
    left->addWidget(fPol);
    left->addWidget(new QLabel(QStringLiteral("Observaciones:"), this));
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    Observaciones->setReadOnly(true);
    left->addWidget(Observaciones, 1);
    pane->addLayout(left, 1);
    vsDiario = new EntryLinesGrid(this);
    vsDiario->setObjectName(QStringLiteral("vsDiario"));
    pane->addWidget(vsDiario, 3);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 3);
    root->addLayout(pane, 2);

    resize(1000, 640);
}

frmMov_ValDoc::~frmMov_ValDoc() = default;

QAction* frmMov_ValDoc::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_ValDoc::pendingCommand() { return ExecText::call(calls::GetPagosCxP::AwaitingValidation); }

ExecText frmMov_ValDoc::entryHeaderCommand(qint64 idCxP)
{
    return ExecText::call(calls::GetPagosCxP::EntryDateAndNotes).num(QStringLiteral("IdCxP"), double(idCxP));
}

ExecText frmMov_ValDoc::entryLinesCommand(qint64 idCxP)
{
    return ExecText::call(calls::GetPagosCxP::EntryLines, QStringLiteral(" = ")).num(QStringLiteral("IdCxP"), double(idCxP));
}

ExecText frmMov_ValDoc::validateCommand(const QString& idCxP)
{
    return ExecText::call(calls::SetPagosCxP::Post)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

// A failed load leaves the list at whatever GetCxPTem reached; the entry pane is cleared either
// way.
void frmMov_ValDoc::onLoad()
{
    Guarded([this] { GetCxPTem(); });
    clearEntry();
}

void frmMov_ValDoc::GetCxPTem()
{
    vsData->setRows(1);
    // Reset so that, after a reload, the first row selected shows its entry even if it has the
    // same number as before.
    m_shownRow = -1;
    const RowSet rs = RunCommand(pendingCommand());
    vsData->bindRowSet(rs, {{ColIdTabla, QStringLiteral("IdCxP")},
                            FlexGrid::Field::constant(ColValidar, QStringLiteral("0")),
                            {ColProveedor, QStringLiteral("Proveedor")},
                            {ColDocumento, QStringLiteral("DocumentoGasto")},
                            {ColNumero, QStringLiteral("Numero")},
                            FlexGrid::Field::date(ColFecha, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(ColVence, QStringLiteral("Vence")),
                            {ColMoneda, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(ColValor, QStringLiteral("Valor")),
                            {ColIdDocGasto, QStringLiteral("IdDocGasto")},
                            {ColUsuario, QStringLiteral("IdUsuarioCrea")},
                            {ColOrigen, QStringLiteral("IdOrigen")},
                            {ColRefOrigen, QStringLiteral("NumeroOrigen")}});
    vsData->autoSize(1, ColumnCount - 1);
}

void frmMov_ValDoc::clearEntry()
{
    vsDiario->clearLines();
    fPol->clear();
    Observaciones->clear();
}

// Lines are cleared first, so a failing call does not leave the previous document's lines under
// the new one.
void frmMov_ValDoc::ShowEntry(qint64 idCxP)
{
    vsDiario->clearLines();
    RowSet head = RunCommand(entryHeaderCommand(idCxP));
    // With no header row, the date and notes are blanked instead of read. A null Observaciones
    // becomes an empty text.
    fPol->setText(head.size() ? DisplayFormat::date(head.at(0, QStringLiteral("FechaPol"))) : QString());
    Observaciones->setPlainText(head.size() ? Nz(head.at(0, QStringLiteral("Observaciones")), QString()) : QString());
    vsDiario->loadLines(RunCommand(entryLinesCommand(idCxP)));
}

void frmMov_ValDoc::SetAllMarks(bool ticked)
{
    for (int r = 1; r < vsData->rows(); ++r)
        vsData->setCellChecked(r, ColValidar, ticked ? FlexGrid::Checked : FlexGrid::Unchecked);
}

void frmMov_ValDoc::Modificar()
{
    // Does nothing while the window is disabled or when there is no current data row.
    if (!isEnabled() || vsData->row() <= 0 || vsData->rows() < 2) return;
    auto* valida = new frmMov_MovimientoValida;
    valida->setEntryCaller(this);
    // The child window gets the current document's IdCxP as its tag.
    valida->setTag(vsData->textMatrix(vsData->row(), ColIdTabla));
    openChild(this, valida);
}

void frmMov_ValDoc::ValidateMarked()
{
    // The last row is taken once before posting begins.
    const int last = vsData->rows() - 1;
    for (int r = 1; r <= last; ++r) {
        if (vsData->cellChecked(r, ColValidar) != FlexGrid::Checked) continue;
        const QString id = vsData->textMatrix(r, ColIdTabla);
        QString error;
        // A call that fails inside Guarded ends the run with no reload, so rows already posted
        // stay listed until the next load.
        if (!Guarded([&] { error = ErrorText(RunCommand(validateCommand(id))); })) return;
        if (!error.isEmpty()) {
            ShowError(error);
            // When the server refuses a document, its message is shown and the list is reloaded,
            // so posted documents drop out before the run ends.
            Guarded([this] { GetCxPTem(); });
            return;
        }
        // Each posted document is printed at once. A failed print does not stop the rest from
        // posting.
        Guarded([&] { PrintPayableDocument(qint64(ValNoCommas(id))); });
    }
    // The pane is cleared because the reload resets m_shownRow and the pane could otherwise still
    // show a posted document.
    clearEntry();
    Guarded([this] { GetCxPTem(); });
}

} // namespace kelo
