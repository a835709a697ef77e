/*
 * Edits one advance request in a small fixed-size dialog: a new one when the opener says so,
 * otherwise the request whose number is the window tag. The combos are filled on load and the
 * stored request is read on the first activation. Grabar checks the fields, sends the insert or
 * update built by saveCommand, reloads the opening list and closes. The opener is released once
 * when the window closes, whether or not anything was saved, and saved() lets the opener tell the
 * two cases apart.
 */
#include "frmMov_SolicitudPagoData.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_SolicitudPagoCon.h"
#include "calls/ServerCalls.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Field captions: right aligned, bold, Arial Narrow at 9.75 points.
QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// bgr keeps red in the low byte and blue in the high one, so 0x80C0FF gives red 0xFF, green 0xC0
// and blue 0x80. Base gets the same colour so that input fields are filled too, and auto-fill
// makes the background paint.
void tint(QWidget* w, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

} // namespace

frmMov_SolicitudPagoData::frmMov_SolicitudPagoData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_SolicitudPagoData);
    setWindowTitle(QStringLiteral("Solicitud de Anticipo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);
    tint(this, 0xC0FFC0);

    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    // The supplier cannot be typed; only the look-up keys set it, with its id kept as the control
    // tag and its name as the text.
    IdProveedor->setReadOnly(true);
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    tint(IdProveedor, 0x80C0FF);
    IdTipoPago = new ComboList(this);
    IdTipoPago->setObjectName(QStringLiteral("IdTipoPago"));
    IdMoneda = new ComboList(this);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    Valor = new AmountInput(QStringLiteral("Valor"), this);
    useAmountKeys(Valor);
    selectAllOnFocus(Valor);
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    Observaciones->setTabChangesFocus(true);
    Observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));

    auto* form = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {{"Proveedor:", IdProveedor},
                                                      {"Forma de Pago:", IdTipoPago},
                                                      {"Moneda:", IdMoneda},
                                                      {"Valor:", Valor},
                                                      {"Descripcion:", Observaciones}};
    int r = 0;
    // Each pair becomes one grid row: the caption goes in column 0 and the field in column 1,
    // which is the only column that stretches.
    for (const auto& [text, field] : rows) {
        form->addWidget(caption(this, QString::fromUtf8(text)), r, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(field, r, 1);
        ++r;
    }
    form->setColumnStretch(1, 1);
    auto* strip = new QWidget(this);
    tint(strip, 0x808080);
    auto* buttons = new QHBoxLayout(strip);
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(strip);

    QWidget* order[] = {IdProveedor, IdTipoPago, IdMoneda, Valor, Observaciones, btActualizar, btRegresar};
    // Links each widget in the array to the next one, giving the tab order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(Valor, &QLineEdit::editingFinished, this, [this] {
        // Leaving for "Salir" does not rewrite the amount.
        if (focusWidget() == btRegresar) return;
        // Commas are stripped before the amount is formatted again, so hand-typed text turns into
        // the same form that GetSolicitud shows.
        Valor->setText(FormatAmount(ValNoCommas(Valor->text())));
    });
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_SolicitudPagoData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    resize(553, 287);
}

frmMov_SolicitudPagoData::~frmMov_SolicitudPagoData() = default;

// Payment forms whose TipoManejo is not 'Cr', ordered by name, with the id and name columns that
// FillCombo reads.
ExecText frmMov_SolicitudPagoData::paymentFormsCommand()
{
    // A "Cc" form may be proposed; the emission chooses an issuable one before paying.
    return ExecText::sql(QStringLiteral("SELECT IdTipoPagoSG, TipoPagoSG FROM SEGUIMIENTOS_TP "
                                        "WHERE TipoManejo <> 'Cr' ORDER BY TIPOPAGOSG"));
}

ExecText frmMov_SolicitudPagoData::readCommand() const
{
    // The tag goes through ValNoCommas, so a number shown with thousands commas still reads the
    // right request.
    return ExecText::call(calls::GetPagosSolicitudes::Request, QStringLiteral(" = ")).num(QStringLiteral("IdPago"),
                                                                                    ValNoCommas(tag()));
}

ExecText frmMov_SolicitudPagoData::saveCommand() const
{
    const QString comma = QStringLiteral(",");
    // Insert or Update follows m_isNew; only an update carries IdPago, and it comes first. Tipo is
    // always "A".
    ExecText e = ExecText::call(m_isNew ? calls::SetPagosSolicitudes::Insert : calls::SetPagosSolicitudes::Update);
    if (!m_isNew) {
        e.numText(QStringLiteral("IdPago"), tag()).lead(comma);
    }
    e.text(QStringLiteral("IdProveedor"), controlTag(IdProveedor)).lead(comma);
    e.text(QStringLiteral("IdMoneda"), IdMoneda->tag()).lead(comma);
    e.text(QStringLiteral("Tipo"), QStringLiteral("A")).lead(comma);
    e.numText(QStringLiteral("IdTipoPago"), IdTipoPago->tag()).lead(comma);
    e.text(QStringLiteral("Observaciones"), Observaciones->toPlainText()).lead(comma);
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(comma);
    e.num(QStringLiteral("Valor"), ValNoCommas(Valor->text())).lead(comma);
    return e;
}

void frmMov_SolicitudPagoData::onLoad()
{
    Guarded([this] {
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::call(calls::GetMonedas::List));
        FillCombo(IdTipoPago, QStringLiteral("TipoPagoSG"), QStringLiteral("IdTipoPagoSG"), paymentFormsCommand());
    });
    // Cleared after the combos are filled, so the next activation reads the stored request into
    // them.
    m_loaded = false;
}

void frmMov_SolicitudPagoData::onActivate()
{
    if (m_loaded) return;
    m_loaded = true;
    // A new request has nothing to read, so its fields stay empty.
    if (!m_isNew) Guarded([this] { GetSolicitud(); });
}

void frmMov_SolicitudPagoData::GetSolicitud()
{
    RowSet rs = RunCommand(readCommand());
    // With an empty answer every field stays blank and the dialog stays open.
    if (rs.size() == 0) {
        ShowError(QStringLiteral("La solicitud no existe"));
        return;
    }
    setControlTag(IdProveedor, Nz(rs.at(0, QStringLiteral("IdProveedor")), QString()));
    IdProveedor->setText(Nz(rs.at(0, QStringLiteral("Proveedor")), QString()));
    IdTipoPago->showId(Nz(rs.at(0, QStringLiteral("IdTipoPago")), QString()),
                       Nz(rs.at(0, QStringLiteral("TipoPagoSG")), QString()));
    IdMoneda->showId(Nz(rs.at(0, QStringLiteral("IdMoneda")), QString()),
                     Nz(rs.at(0, QStringLiteral("Moneda")), QString()));
    // The amount is formatted from its number, in the same form that a hand-typed amount gets.
    Valor->setText(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()));
    Observaciones->setPlainText(Nz(rs.at(0, QStringLiteral("Observaciones")), QString()));
}

void frmMov_SolicitudPagoData::openSupplierLookup()
{
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

bool frmMov_SolicitudPagoData::checkInput()
{
    QString message;
    UserDialogs::Icon icon = UserDialogs::Icon::Information;
    // The checks run in field order, and only the first failure is shown; the currency message
    // alone goes without the information icon.
    if (controlTag(IdProveedor).isEmpty()) {
        message = QStringLiteral("El proveedor es un campo obligatorio");
    } else if (IdTipoPago->currentText().isEmpty()) {
        message = QStringLiteral("Seleccione una forma de pago");
    } else if (IdMoneda->tag().trimmed().isEmpty()) {
        message = QStringLiteral("Seleccione la moneda del pago");
        icon = UserDialogs::Icon::None;
    } else if (ValNoCommas(Valor->text()) == 0) {
        message = QStringLiteral("Ingrese un Valor Válido");
    } else if (Observaciones->toPlainText().trimmed().isEmpty()) {
        message = QStringLiteral("La descripcion es un campo obligatorio");
    }
    if (message.isEmpty()) return true;
    showMessage(message, QStringLiteral("Error"), icon);
    return false;
}

void frmMov_SolicitudPagoData::Grabar()
{
    // Set before the checks so that a later activation, such as one after a message closes, does
    // not read the stored request over the values typed.
    m_loaded = true;
    if (!checkInput()) return;
    QString error;
    // When Guarded reports a failure, the dialog stays open and nothing is marked saved; ErrorText
    // is empty when the server accepted the request.
    if (!Guarded([&] { error = ErrorText(RunCommand(saveCommand())); })) return;
    // A refusal keeps the dialog open with what the user typed.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    m_saved = true;
    // The list reloads only when the opener is a frmMov_SolicitudPagoCon that still exists; the
    // QPointer turns null once it is gone.
    if (auto* list = qobject_cast<frmMov_SolicitudPagoCon*>(m_list.data())) Guarded([list] { list->GetSolPago(); });
    close();
}

void frmMov_SolicitudPagoData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // The base class may refuse the close, so the opener is released only for an accepted close,
    // and m_released keeps a second close from releasing it again.
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    releaseOpener(m_list);
}

} // namespace kelo
