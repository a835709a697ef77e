/*
 * Shows one receipt's header, set by showReceipt, and its documents, which load on the first
 * activation. Enter or a double-click opens a frmMov_ContrasenasValidaConta for the selected
 * document; that window writes its Validada, FechaPol and Observaciones back into this window's
 * lvData. The toolbar validates the receipt once every document is marked, cancels it with a
 * reason, or reprints it. After a validation or cancellation, the list window given by setList is
 * reloaded and this window closes. release lets go of that list once, from an accepted close or
 * from the destructor.
 */
#include "frmMov_ContrasenasValidaData.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/format/DisplayFormat.h"
#include "shell/shared/Permissions.h"
#include "ReceiptPrint.h"
#include "arDiario.h"
#include "frmMov_ContrasenasValidaCon.h"
#include "frmMov_ContrasenasValidaConta.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// cancelCommand cuts the cancellation reason to this many characters.
constexpr int kReasonLength = 100;

// A sunken panel that shows one read-only header value.
QLabel* valueLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(120);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

frmMov_ContrasenasValidaData::frmMov_ContrasenasValidaData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("frmMov_ContrasenasValidaData"));
    setWindowTitle(QStringLiteral("Validacion de Contraseñas"));
    // A fixed-size window whose title bar offers only the close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0xC0FFC0);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 10);
    main->setSpacing(8);

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "V", "Validar"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_ContrasenasValidaData::ValidarContrasena));
    connect(addKeyTool(Toolbar1, "I", "Re Imprimir"), &QAction::triggered, this,
            &frmMov_ContrasenasValidaData::ReimprimirContrasena);
    connect(addKeyTool(Toolbar1, "A", "Anular"), &QAction::triggered, this,
            &frmMov_ContrasenasValidaData::AnularContrasena);
    // Salir goes through close, so closeEvent releases the list.
    connect(addKeyTool(Toolbar1, "S", "Salir"), &QAction::triggered, this, &QWidget::close);
    main->addWidget(Toolbar1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(8);
    auto* head = new QGridLayout;
    IdContrasena = valueLabel(this, QStringLiteral("IdContrasena"));
    Fecha = valueLabel(this, QStringLiteral("Fecha"));
    Proveedor = valueLabel(this, QStringLiteral("Proveedor"));
    Moneda = valueLabel(this, QStringLiteral("Moneda"));
    head->addWidget(new QLabel(QStringLiteral("Numero:"), this), 0, 0);
    head->addWidget(IdContrasena, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Fecha:"), this), 0, 2);
    head->addWidget(Fecha, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Proveedor:"), this), 1, 0);
    head->addWidget(Proveedor, 1, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Moneda:"), this), 2, 0);
    head->addWidget(Moneda, 2, 1);
    head->setColumnStretch(3, 1);
    body->addLayout(head);

    Label5 = new QLabel(QStringLiteral("Seleccione el documento a contabilizar y presione Enter o Doble Click"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFrameShape(QFrame::Box);
    paintBackground(Label5, 0xC0FFFF);
    body->addWidget(Label5);

    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    // The zero-width columns IdTabla, Validada and FechaPol stay in the list as data for
    // openAccounting, the validation check and the accounting window. Indexes 7 to 9 must stay
    // where that window writes them.
    lvData->setKeyCol(0);   // IdTabla
    lvData->addColumn(QStringLiteral("IdTabla"), 0);
    lvData->addColumn(QStringLiteral("IdDocGasto"), 1000);
    lvData->addColumn(QStringLiteral("Documento"), 2600);
    lvData->addColumn(QStringLiteral("Serie"), 1200);
    lvData->addColumn(QStringLiteral("Numero"), 1800);
    lvData->addColumn(QStringLiteral("Fecha"), 1400);
    lvData->addColumn(QStringLiteral("Valor"), 1500);
    lvData->addColumn(QStringLiteral("Validada"), 0);
    lvData->addColumn(QStringLiteral("FechaPol"), 0);
    lvData->addColumn(QStringLiteral("Observaciones"), 3000);
    lvData->setMinimumSize(800, 260);
    body->addWidget(lvData);
    main->addLayout(body);

    connect(lvData, &ListView::rowDoubleClicked, this, [this](int) { openAccounting(); });
    connect(lvData, &ListView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) openAccounting();
    });

    // The window is fixed to the size its layout asks for.
    adjustSize();
    setFixedSize(sizeHint());
}

// release keeps a flag, so closing and then destroying the window releases the list only once.
frmMov_ContrasenasValidaData::~frmMov_ContrasenasValidaData() { release(); }

QAction* frmMov_ContrasenasValidaData::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

// Only sets the header labels; the documents load later, when the window is first activated, from
// the number given here.
void frmMov_ContrasenasValidaData::showReceipt(const QString& idContrasena, const QString& fecha,
                                               const QString& proveedor, const QString& moneda)
{
    IdContrasena->setText(idContrasena);
    Fecha->setText(fecha);
    Proveedor->setText(proveedor);
    Moneda->setText(moneda);
}

ExecText frmMov_ContrasenasValidaData::documentsCommand() const
{
    return ExecText::call(calls::GetPagosContrasenas::ReceiptDocuments).numText(QStringLiteral("IdContrasena"), IdContrasena->text());
}

ExecText frmMov_ContrasenasValidaData::validateCommand() const
{
    return ExecText::call(calls::SetPagosContrasenas::Validate)
        .numText(QStringLiteral("IdContrasena"), IdContrasena->text())
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .lead(QStringLiteral(","));
}

ExecText frmMov_ContrasenasValidaData::cancelCommand(const QString& reason) const
{
    return ExecText::call(calls::SetPagosContrasenas::Cancel)
        .numText(QStringLiteral("IdContrasena"), IdContrasena->text())
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .lead(QStringLiteral(","))
        .text(QStringLiteral("MotivoAnula"), reason.left(kReasonLength));
}

void frmMov_ContrasenasValidaData::onActivate()
{
    // Later activations, such as coming back from the accounting window, keep the rows that it
    // updated in place.
    if (m_activated) return;
    m_activated = true;
    Guarded([this] { GetFacContra(); });
}

void frmMov_ContrasenasValidaData::GetFacContra()
{
    lvData->clearRows();
    RowSet rs = RunCommand(documentsCommand());
    static const char* const columns[] = {"IdTabla", "IdDocGasto", "Documento", "Serie",    "Numero",
                                          "Fecha",   "Valor",      "Validada",  "FechaPol", "Observaciones"};
    // Field positions are looked up by name, so the server's column order does not matter; the Col
    // constants that index idx must follow the order of this array.
    int idx[10];
    for (int c = 0; c < 10; ++c) idx[c] = rs.fieldIndex(QString::fromLatin1(columns[c]));
    // Repainting is turned off while the rows are added and turned back on at the end.
    lvData->setUpdatesEnabled(false);
    for (int i = 0; i < rs.size(); ++i) {
        lvData->addRow({rs.at(i, idx[ColIdTabla]).toString(), rs.at(i, idx[ColIdDocGasto]).toString(),
                        rs.at(i, idx[ColDocumento]).toString(), rs.at(i, idx[ColSerie]).toString(),
                        rs.at(i, idx[ColNumero]).toString(), DisplayFormat::date(rs.at(i, idx[ColFecha])),
                        FormatAmount(rs.at(i, idx[ColValor]).toDouble()), rs.at(i, idx[ColValidada]).toString(),
                        DisplayFormat::date(rs.at(i, idx[ColFechaPol])), rs.at(i, idx[ColObservaciones]).toString()});
    }
    // Selects the first row when nothing is selected, so Enter opens a document right away.
    if (lvData->rowCount() > 0 && lvData->selectedRow() < 0) lvData->selectRow(0);
    lvData->setUpdatesEnabled(true);
    CloseConnection();
}

void frmMov_ContrasenasValidaData::openAccounting()
{
    // Needs at least one row, a selected row and an enabled window.
    if (lvData->rowCount() < 1 || !isEnabled()) return;
    const int r = lvData->selectedRow();
    if (r < 0) return;
    auto* w = new frmMov_ContrasenasValidaConta;
    // The document's amount becomes the accounting window's lblBase, and its name becomes lblTipo.
    w->setReceiptLine({lvData->text(r, ColIdTabla), lvData->text(r, ColValidada), lvData->text(r, ColObservaciones),
                       lvData->text(r, ColIdDocGasto), lvData->text(r, ColFechaPol), lvData->text(r, ColDocumento),
                       lvData->text(r, ColSerie), lvData->text(r, ColNumero), lvData->text(r, ColValor)});
    openChild(this, w);
    w->setFocus(Qt::OtherFocusReason);
}

void frmMov_ContrasenasValidaData::ValidarContrasena()
{
    // The confirmation comes before any check; answering no leaves everything as it is.
    if (!askYesNo(QStringLiteral("El proceso de validacion contabiliza y carga la cuenta por pagar,\n\n"
                                 "Este proceso no tiene reversion!!!\n\nDesea proceder?"),
                  QStringLiteral("Validar?")))
        return;
    // Every document must carry "*"; a receipt with no rows passes this check.
    for (int r = 0; r < lvData->rowCount(); ++r) {
        if (lvData->text(r, ColValidada) != QLatin1String("*")) {
            ShowError(QStringLiteral("No se puede validar una contraseña con facturas pendients de validar"));
            return;
        }
    }
    // Validating the receipt posts the documents' entries: it needs the posting right.
    bool allowed = false;
    // The check runs under Guarded; a failed check and a denied right both stop here without a
    // message from this code.
    if (!Guarded([&] { allowed = HasPermission(QStringLiteral("AE01"), ls().CurrentUser); }) || !allowed) return;
    QString refusal;
    // An empty error text means the server accepted the validation.
    if (!Guarded([&] { refusal = ErrorText(RunCommand(validateCommand())); })) return;
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    // The list is reloaded before this window closes, so it shows the server's state for the
    // receipt.
    if (m_list) Guarded([this] { m_list->GetContraValida(); });
    // The journal is printed before close; the QPointer becomes null if the preview is closed
    // meanwhile.
    QPointer<ReportPreview> journal = ImprimirPolizaContrasena(IdContrasena->text(), Proveedor->text(), Moneda->text());
    close();
    // The journal stays in front of the list that the close brings back.
    if (journal) {
        journal->raise();
        journal->activateWindow();
    }
}

void frmMov_ContrasenasValidaData::AnularContrasena()
{
    const std::optional<QString> reason =
        UserDialogs::current().input(QStringLiteral("Motivo de Anulacion:"), QStringLiteral("Motivo"), QString());
    // Cancelling the dialog or entering only blanks sends nothing.
    if (!reason || reason->trimmed().isEmpty()) return;

    // A refused cancellation is told and the receipt stays open, as it is.
    QString refusal;
    if (!Guarded([&] { refusal = ErrorText(RunCommand(cancelCommand(*reason))); })) return;
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    // After an accepted cancellation, the list reloads and this window closes.
    if (m_list) Guarded([this] { m_list->GetContraValida(); });
    close();
}

void frmMov_ContrasenasValidaData::ReimprimirContrasena()
{
    // The kelo:: qualification calls the free function of the same name, not this slot.
    kelo::ReimprimirContrasena(IdContrasena->text(), Proveedor->text(), Moneda->text());
}

void frmMov_ContrasenasValidaData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Only an accepted close releases the list; a refused one keeps the link.
    if (e->isAccepted()) release();
}

void frmMov_ContrasenasValidaData::release()
{
    // Makes release idempotent, since both closeEvent and the destructor call it.
    if (m_released) return;
    m_released = true;
    releaseOpener(m_list);
}

} // namespace kelo
