/*
 * An entry form for one payable document. onLoad fills the document-type and currency combos and
 * fixes the origin from the opening window. onActivate reads an existing document, once, by the
 * IdCxP in the Tag. Grabar checks the fields and runs an insert or an update. For a new document
 * it stores the returned IdCxP in the Tag, then reloads the opener's list and closes. On an
 * accepted close, handOver either releases the opener or, after a save, opens the accounting entry
 * for the same IdCxP. The free functions are how list windows open this editor or the entry from a
 * grid row.
 */
#include "frmMov_MovimientoData.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "frmMov_MovimientoValida.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Opener names compared with the caller's objectName, both to choose the origin and to choose
// which reload to run.
const QString kLiquidation = WindowNames::frmMov_LiquidacionesDoc;
const QString kPettyCash = WindowNames::frmMov_CajaChicaCon;

} // namespace

frmMov_MovimientoData::frmMov_MovimientoData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_MovimientoData);
    setWindowTitle(QStringLiteral("Ingreso de Documentos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    // Read-only: the supplier comes only from the lookup, with its name as the text and its code
    // in the Tag.
    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    IdProveedor->setReadOnly(true);
    paintBoxBackground(IdProveedor, QColor(0xFF, 0xFF, 0xC0));
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    IdDocGasto = new ComboList(this);
    IdDocGasto->setObjectName(QStringLiteral("IdDocGasto"));
    Serie = new QLineEdit(this);
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(20);
    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(50);
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), this);
    Vence = DatePicker::typedBox(QStringLiteral("Vence"), this);
    IdMoneda = new ComboList(this);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    Valor = new AmountInput(QStringLiteral("Valor"), this);
    useAmountKeys(Valor);
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    // Tab leaves the notes box instead of inserting a tab character.
    Observaciones->setTabChangesFocus(true);
    Observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));

    auto* form = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"Proveedor:", IdProveedor}, {"Documento:", IdDocGasto}, {"Serie:", Serie},   {"Numero:", Numero},
        {"Fecha:", Fecha},           {"Vence:", Vence},          {"Moneda:", IdMoneda}, {"Valor:", Valor},
        {"Descripcion:", Observaciones}};
    int r = 0;
    // Each pair becomes one grid row with a right-aligned caption, in the order listed.
    for (const auto& [text, field] : rows) {
        form->addWidget(caption(this, QString::fromUtf8(text)), r, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(field, r, 1);
        ++r;
    }
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);

    QWidget* order[] = {IdProveedor, IdDocGasto, Serie, Numero, Fecha, Vence, IdMoneda, Valor, Observaciones,
                        btActualizar, btRegresar};
    // Chains each widget to the next, so Tab runs top to bottom and then to the buttons.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(Valor, &QLineEdit::editingFinished, this, [this] { Valor->setText(FormatAmount(ValNoCommas(Valor->text()))); });
    connect(Vence, &DatePicker::leaving, this, [this](QWidget* next) {
        // Moving to Salir leaves an empty due date as it is; any other exit fills an invalid due
        // date with the document date.
        if (next == btRegresar) return;
        if (!Vence->date().isValid()) Vence->setDate(Fecha->date());
    });
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_MovimientoData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    resize(520, 420);
}

frmMov_MovimientoData::~frmMov_MovimientoData() = default;

void frmMov_MovimientoData::setSupplier(const QString& name, const QString& code)
{
    IdProveedor->setText(name);
    // Only the Tag code is sent on save; the text is what the user sees.
    setControlTag(IdProveedor, code);
}

ExecText frmMov_MovimientoData::readCommand() const
{
    return ExecText::call(calls::GetPagosCxP::Document)
        .num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_MovimientoData::saveCommand() const
{
    const QString comma = QStringLiteral(",");
    // Insert sends no IdCxP and Update sends the Tag's; every field after it follows in the same
    // order in both.
    ExecText e = ExecText::call(m_isNew ? calls::SetPagosCxP::Insert : calls::SetPagosCxP::Update);
    if (!m_isNew) {
        e.num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
    }
    e.text(QStringLiteral("IdProveedor"), controlTag(IdProveedor)).lead(comma);
    e.num(QStringLiteral("IdDocGasto"), ValNoCommas(IdDocGasto->tag())).lead(comma);
    e.text(QStringLiteral("IdMoneda"), IdMoneda->tag()).lead(comma);
    e.text(QStringLiteral("Serie"), Serie->text()).lead(comma);
    e.text(QStringLiteral("Numero"), Numero->text()).lead(comma);
    e.date(QStringLiteral("Fecha"), Fecha->date()).lead(comma);
    e.date(QStringLiteral("Vence"), Vence->date()).lead(comma);
    e.num(QStringLiteral("Valor"), ValNoCommas(Valor->text())).lead(comma);
    e.text(QStringLiteral("Observaciones"), Observaciones->toPlainText()).lead(comma);
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(comma);
    // Empty origin and 0 for documents of the register, set by onLoad.
    e.text(QStringLiteral("IdOrigen"), m_origin).lead(comma);
    e.num(QStringLiteral("NumeroOrigen"), double(m_originNumber)).lead(comma);
    return e;
}

void frmMov_MovimientoData::onLoad()
{
    // Both combo fills run inside one Guarded call; the flags and origin below are set after it
    // returns either way.
    Guarded([this] {
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::call(calls::GetMonedas::List).lead(QString()));
        FillCombo(IdDocGasto, QStringLiteral("Descripcion"), QStringLiteral("IdDocGasto"),
                  ExecText::call(calls::GetDocumentosGastos::InvoiceTypes));
    });
    // Reset on each load, so a reused window reads its document again and starts unsaved.
    m_loaded = false;
    m_saved = false;
    // The origin follows the window that opened the editor, fixed now.
    const QString caller = m_caller ? m_caller->objectName() : QString();
    // Example: opened from a petty-cash fund whose Tag is 57 gives origin "C" and number 57; from
    // an advance's documents, "L" and that list's Tag.
    if (caller == kLiquidation || caller == kPettyCash) {
        m_origin = caller == kLiquidation ? QStringLiteral("L") : QStringLiteral("C");
        m_originNumber = qint64(ValNoCommas(m_caller ? controlTag(m_caller) : QString()));
    } else {
        m_origin.clear();
        m_originNumber = 0;
    }
}

void frmMov_MovimientoData::onActivate()
{
    // Only an existing document is read, on the first activation and not on later ones, so edits
    // survive switching windows.
    if (!m_isNew && !m_loaded) {
        m_loaded = true;
        Guarded([this] { LoadDocument(); });
    }
}

void frmMov_MovimientoData::LoadDocument()
{
    RowSet rs = RunCommand(readCommand());
    // An empty result leaves every field blank, and the form stays open.
    if (rs.size() == 0) {
        ShowError(QStringLiteral("El documento no existe"));
        return;
    }
    // The supplier code goes to the Tag and the name to the text, as setSupplier does.
    setControlTag(IdProveedor, Nz(rs.at(0, QStringLiteral("IdProveedor")), QString()));
    IdProveedor->setText(Nz(rs.at(0, QStringLiteral("Proveedor")), QString()));
    IdDocGasto->chooseId(Nz(rs.at(0, QStringLiteral("IdDocGasto")), QString()),
                         Nz(rs.at(0, QStringLiteral("DocumentoGasto")), QString()));
    Serie->setText(Nz(rs.at(0, QStringLiteral("Serie")), QString()));
    Numero->setText(Nz(rs.at(0, QStringLiteral("Numero")), QString()));
    // A null date gives an invalid date here, which Grabar later rejects.
    const QDateTime f = rs.at(0, QStringLiteral("Fecha")).toDateTime();
    const QDateTime v = rs.at(0, QStringLiteral("Vence")).toDateTime();
    Fecha->setDate(f.date());
    Vence->setDate(v.date());
    IdMoneda->chooseId(Nz(rs.at(0, QStringLiteral("IdMoneda")), QString()),
                       Nz(rs.at(0, QStringLiteral("Moneda")), QString()));
    Valor->setText(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()));
    Observaciones->setPlainText(Nz(rs.at(0, QStringLiteral("Observaciones")), QString()));
}

void frmMov_MovimientoData::openSupplierLookup()
{
    // Tag mode puts the chosen supplier's code in the Tag of IdProveedor.
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

void frmMov_MovimientoData::Grabar()
{
    QString message;
    // Checks run in this order and only the first failure is reported, so a form missing both
    // supplier and number shows only the supplier message.
    if (controlTag(IdProveedor).isEmpty()) message = QStringLiteral("El proveedor es un campo obligatorio");
    else if (IdDocGasto->currentText().isEmpty())
        message = QStringLiteral("Seleccione el documento que se obtendra como comprobante");
    else if (!Fecha->date().isValid() || !Vence->date().isValid())
        message = QStringLiteral("Debe ingresar una fecha VALIDA");
    else if (Numero->text().trimmed().isEmpty()) message = QStringLiteral("Debe ingresar un numero VALIDO");
    else if (IdMoneda->tag().trimmed().isEmpty()) message = QStringLiteral("Debe seleccionar una moneda");
    else if (Observaciones->toPlainText().trimmed().isEmpty()) message = QStringLiteral("Debe ingresar observaciones");
    else if (!(ValNoCommas(Valor->text()) > 0)) message = QStringLiteral("El valor debe ser mayor a cero");
    if (!message.isEmpty()) {
        ShowError(message);
        return;
    }

    QString error;
    bool ran = Guarded([&] {
        RowSet rs = RunCommand(saveCommand());
        error = ErrorText(rs);
        // A new document takes the IdCxP returned in the first row as its Tag; clearing m_isNew
        // turns any later save into an update.
        if (error.isEmpty() && m_isNew) {
            setTag(Nz(rs.at(0, QStringLiteral("IdCxP")), QString()));
            m_isNew = false;
        }
    });
    // When Guarded reports a failure, the form stays open and unsaved.
    if (!ran) return;
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // Set before close so handOver opens the accounting entry instead of just releasing the
    // opener.
    m_saved = true;
    // An opener that is neither an advance nor a petty-cash list falls back to reloading the
    // register list, if it is open.
    if (!ReloadDocumentOpener(m_caller))
        ReloadIfOpen<ReloadsPendingDocuments>(liveWindow(WindowNames::frmMov_MovimientosCon));
    close();
}

void frmMov_MovimientoData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // A refused close leaves the opener and the entry untouched.
    if (!e->isAccepted()) return;
    handOver();
}

void frmMov_MovimientoData::handOver()
{
    // Runs once, and never for a window that did not load.
    if (m_handedOver || !isLoaded()) return;
    m_handedOver = true;
    if (!m_saved) {
        releaseOpener(m_caller);
        return;
    }
    // The opener stays disabled until the accounting entry closes, and keeps it.
    auto* valida = new frmMov_MovimientoValida;
    // The entry gets the same opener, so its own Grabar reloads that list; the Tag carries the
    // saved IdCxP.
    valida->setEntryCaller(m_caller);
    valida->setTag(tag());
    openChild(m_caller, valida, OpenerWaits::No);
}

bool ReloadDocumentOpener(QWidget* opener)
{
    const QString name = opener ? opener->objectName() : QString();
    // Advance lists reload their advance documents, and petty-cash lists their pending documents.
    if (name == kLiquidation) ReloadIfOpen<ReloadsAdvanceDocuments>(opener);
    else if (name == kPettyCash) ReloadIfOpen<ReloadsPendingDocuments>(opener);
    else return false;
    return true;
}

// Row 0 is the grid's header, so a real choice needs a row above 0 and at least one data row.
bool PendingRowChosen(const FlexGrid* grid) { return grid->row() > 0 && grid->rows() >= 2; }

void OpenNewPendingDocument(QWidget* list)
{
    // A disabled list already has a child open, so nothing else opens from it.
    if (!list->isEnabled()) return;
    auto* editor = new frmMov_MovimientoData;
    editor->setDocumentCaller(list);
    editor->setNewRecord(true);
    openChild(list, editor);
}

void OpenPendingDocument(QWidget* list, const FlexGrid* grid)
{
    if (!list->isEnabled() || !PendingRowChosen(grid)) return;
    auto* editor = new frmMov_MovimientoData;
    editor->setDocumentCaller(list);
    editor->setNewRecord(false);
    // Column 1 of the chosen row holds the IdCxP, which becomes the editor's Tag.
    editor->setTag(grid->textMatrix(grid->row(), 1));
    openChild(list, editor);
}

void OpenPendingDocumentEntry(QWidget* list, const FlexGrid* grid)
{
    if (!list->isEnabled() || !PendingRowChosen(grid)) return;
    auto* valida = new frmMov_MovimientoValida;
    valida->setEntryCaller(list);
    valida->setTag(grid->textMatrix(grid->row(), 1));
    // Goes straight to the accounting entry of the chosen document, without the editor.
    openChild(list, valida);
}

} // namespace kelo
