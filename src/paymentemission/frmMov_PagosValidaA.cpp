/*
 * Drives the accounting validation of one authorised advance, whose IdPago is the number in the
 * window's Tag. On first activation GetPago loads the request through requestCommand, fills the
 * read-only boxes and hands the saved payment data to the shared PaymentForm. GetDiarioDet then
 * shows the server's entry preview for the kind picked in VerPoliza. Validar always runs Grabar
 * first and sends validateCommand only when that save set m_saved; a successful validation reloads
 * the emission screen's authorised advances and closes. Closing gives the opener back its controls
 * at most once.
 */
#include "frmMov_PagosValidaA.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_PagosEmision.h"
#include "calls/ServerCalls.h"
#include "payables/EntryLinesGrid.h"
#include "paymentrequests/PaymentForm.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Display-only field: read-only and out of the tab order, right-aligned when it shows an amount.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name, bool right = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    if (right) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

} // namespace

frmMov_PagosValidaA::frmMov_PagosValidaA(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_PagosValidaA);
    setWindowTitle(QStringLiteral("Validación Contable"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QGridLayout;
    IdProveedor = readOnlyBox(this, QStringLiteral("IdProveedor"));
    IdProveedor->setMinimumWidth(260);
    IdMoneda = readOnlyBox(this, QStringLiteral("IdMoneda"));
    Valor = readOnlyBox(this, QStringLiteral("Valor"), true);
    Tasa = readOnlyBox(this, QStringLiteral("Tasa"), true);
    Total = readOnlyBox(this, QStringLiteral("Total"), true);
    const std::pair<QString, QLineEdit*> boxes[] = {{QStringLiteral("Proveedor:"), IdProveedor},
                                                   {QStringLiteral("Moneda:"), IdMoneda},
                                                   {QStringLiteral("Valor:"), Valor},
                                                   {QStringLiteral("Tasa:"), Tasa},
                                                   {QStringLiteral("Total:"), Total}};
    int r = 0;
    for (const auto& [text, box] : boxes) {
        left->addWidget(caption(this, text), r, 0);
        left->addWidget(box, r, 1);
        ++r;
    }
    // The row after the last pair takes the spare height, so the captions and boxes stay packed at
    // the top.
    left->setRowStretch(r, 1);
    top->addLayout(left);

    PaymentForm::Setup setup;
    // The PaymentForm asks for these commands only when it fills a list, so idPago() reads the Tag
    // at that time, not while the dialog is built.
    setup.destinationAccounts = [this] {
        return ExecText::call(calls::GetPagosSolicitudes::TransferAccounts).num(QStringLiteral("IdPago"), idPago());
    };
    setup.payeeNames = [this] {
        return ExecText::call(calls::GetPagosSolicitudes::ChequeNames).num(QStringLiteral("IdPago"), idPago());
    };
    // The commission box takes any key; what is not a number is refused on save.
    setup.amountKeysOnCommission = false;
    // A cheque payee left blank falls back to the supplier's name shown in this dialog.
    setup.payeeWhenLeftEmpty = [this] { return IdProveedor->text(); };
    payment = new PaymentForm(this, setup);
    auto* right = new QGridLayout;
    payment->addToGrid(right, 0, QStringLiteral("Banco y Cuenta de Pago:"), QStringLiteral("** En Moneda de Pago"));
    top->addLayout(right, 1);
    main->addLayout(top);

    auto* entryBar = new QHBoxLayout;
    lblTitulo = new QLabel(QStringLiteral("DETALLE DE POLIZA CONTABLE"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = lblTitulo->font();
    bold.setBold(true);
    lblTitulo->setFont(bold);
    VerPoliza = new QComboBox(this);
    VerPoliza->setObjectName(QStringLiteral("VerPoliza"));
    entryBar->addWidget(lblTitulo);
    entryBar->addStretch(1);
    entryBar->addWidget(VerPoliza);
    main->addLayout(entryBar);

    vsData = new EntryLinesGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setTaxedLinesBlue(false);
    vsData->setMinimumSize(760, 200);
    main->addWidget(vsData, 1);

    auto* buttons = new QHBoxLayout;
    cmdGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));
    cmdValidar = new QPushButton(QStringLiteral("Validar"), this);
    cmdValidar->setObjectName(QStringLiteral("cmdValidar"));
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    buttons->addStretch(1);
    buttons->addWidget(cmdGrabar);
    buttons->addWidget(cmdValidar);
    buttons->addWidget(cmdSalir);
    main->addLayout(buttons);

    connect(cmdGrabar, &QPushButton::clicked, this, &frmMov_PagosValidaA::Grabar);
    connect(cmdValidar, &QPushButton::clicked, this, &frmMov_PagosValidaA::Validar);
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    // Before the first activation GetPago has not run, so choosing an entry kind then loads
    // nothing.
    connect(VerPoliza, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_loaded) GetDiarioDet();
    });

    // Fixing the dialog at its laid-out size keeps it from being resized.
    adjustSize();
    setFixedSize(size());
}

frmMov_PagosValidaA::~frmMov_PagosValidaA() = default;

void frmMov_PagosValidaA::setEmission(frmMov_PagosEmision* emission) { m_emission = emission; }

double frmMov_PagosValidaA::idPago() const { return ValNoCommas(tag()); }

void frmMov_PagosValidaA::onLoad()
{
    // The forms are listed before GetPago runs, so showChoice can find the saved form as a row of
    // the list instead of showing it as bare text.
    Guarded([this] { payment->fillPaymentForms(); });
    // previewCommand sends the first character of the chosen text, so "2. Poliza de Provision"
    // asks for entry kind 2.
    VerPoliza->addItems({QStringLiteral("1. Poliza de Pago"), QStringLiteral("2. Poliza de Provision")});
    VerPoliza->setCurrentIndex(0);
}

void frmMov_PagosValidaA::onActivate()
{
    // Later activations keep what the user has chosen meanwhile.
    if (m_loaded) return;
    // The flag is set before loading, so a later activation never reloads over what the user
    // changed, even if GetPago fails.
    m_loaded = true;
    GetPago();
    // GetPago closes the dialog when the request cannot be read; the preview is then skipped.
    if (isVisible()) GetDiarioDet();
}

ExecText frmMov_PagosValidaA::requestCommand() const
{
    return ExecText::call(calls::GetPagosSolicitudes::ForValidation).num(QStringLiteral("IdPago"), idPago());
}

ExecText frmMov_PagosValidaA::previewCommand() const
{
    return ExecText::call(calls::GetPagosSolicitudes::EntryPreview, QStringLiteral(" = "))
        .numText(QStringLiteral("IdPoliza"), VerPoliza->currentText().left(1))
        .num(QStringLiteral("IdPago"), idPago());
}

ExecText frmMov_PagosValidaA::saveCommand() const
{
    ExecText c = ExecText::call(calls::SetPagosSolicitudes::SavePaymentData);
    payment->addParameters(c, {PaymentForm::Field::IdCuentaPago, PaymentForm::Field::IdTipoPago,
                               PaymentForm::Field::NombreChequeCuenta, PaymentForm::Field::NoNegociable,
                               PaymentForm::Field::IdBancoCuenta, PaymentForm::Field::Comision,
                               PaymentForm::Field::IdUsuario});
    c.num(QStringLiteral("IdPago"), idPago()).lead(QStringLiteral(","));
    return c;
}

ExecText frmMov_PagosValidaA::validateCommand() const
{
    ExecText c = ExecText::call(calls::SetPagosSolicitudes::Validate).num(QStringLiteral("IdPago"), idPago());
    c.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    return c;
}

void frmMov_PagosValidaA::GetPago()
{
    RowSet rs;
    // A failed call, an empty result or an error text from the server all close the dialog.
    if (!Guarded([&] { rs = RunCommand(requestCommand()); })) {
        close();
        return;
    }
    const QString error = rs.size() == 0 ? QStringLiteral("La solicitud no existe") : ErrorText(rs);
    if (!error.isEmpty()) {
        ShowError(error);
        close();
        return;
    }
    auto text = [&](const char* c) { return rs.at(0, QString::fromLatin1(c)).toString(); };
    auto number = [&](const char* c) { return rs.at(0, QString::fromLatin1(c)).toDouble(); };
    IdProveedor->setText(text("Proveedor"));
    IdMoneda->setText(text("Moneda"));
    // The currency id kept in the Tag chooses which bank accounts are offered below.
    setControlTag(IdMoneda, text("IdMoneda"));
    Valor->setText(FormatAmount(number("Valor")));
    Tasa->setText(FormatAmount(number("Tasa"), 5));
    Total->setText(FormatAmount(number("Total")));
    const QString idCuentaPago = text("IdCuentaPago");
    const QString cuentaPago = text("CuentaPago");
    const QString payee = text("NombreChequeCuenta");
    const QString idBancoCuenta = text("IdBancoCuenta");
    const QString bancoCuenta = text("BancoCuenta");
    payment->setNoNegociable(text("NoNegociable") == QLatin1String("S"));
    payment->setCommission(number("Comision"));
    PaymentForm::showChoice(payment->IdTipoPago, text("IdTipoPago"), text("TipoPago"));

    // SetFormaPago resets the payee and refills the destination accounts for the saved form, and
    // the bank list is filled for the currency; only after both can the saved choices be shown, or
    // they would be wiped.
    Guarded([&] {
        payment->SetFormaPago();
        payment->fillBankAccounts(controlTag(IdMoneda));
    });
    // The saved data replace what the set-up proposed, the payee too.
    if (ValNoCommas(idBancoCuenta) != 0) PaymentForm::showChoice(payment->IdBancoCuenta, idBancoCuenta, bancoCuenta);
    // A zero id means nothing was saved, so what the set-up proposed stays.
    if (ValNoCommas(idCuentaPago) != 0) PaymentForm::showChoice(payment->IdCuentaPago, idCuentaPago, cuentaPago);
    // setPayee clears the typed mark, so for a cashier's cheque choosing another bank account
    // replaces this saved payee with the bank's name.
    payment->setPayee(payee);
}

void frmMov_PagosValidaA::GetDiarioDet()
{
    // Clearing first means a failed call leaves the grid empty instead of showing the other entry
    // kind's lines.
    vsData->clearLines();
    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(previewCommand()); })) return;
    Guarded([&] { vsData->loadLines(rs); });
}

void frmMov_PagosValidaA::Grabar()
{
    // Reset first so that Validar sees false after any early return: refused payment data, a
    // failed call or a server error.
    m_saved = false;
    if (!payment->checkPaymentData()) return;
    QString error;
    if (!Guarded([&] { error = ErrorText(RunCommand(saveCommand())); })) return;
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    m_saved = true;
    // The preview is read again after a save, since the entry the server builds follows the saved
    // payment data.
    GetDiarioDet();
}

void frmMov_PagosValidaA::Validar()
{
    // Validation always saves the current payment data first; when that save fails nothing is
    // validated.
    Grabar();
    if (!m_saved) return;
    QString error;
    if (!Guarded([&] { error = ErrorText(RunCommand(validateCommand())); })) return;
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    showMessage(QStringLiteral("Pago validado exitosamente"), QStringLiteral("Info"), UserDialogs::Icon::Information);
    // m_emission is a QPointer, so it is null once the emission screen is destroyed, and the
    // reload is then skipped.
    if (m_emission) Guarded([this] { m_emission->GetGastosAutorizados(); });
    close();
}

void frmMov_PagosValidaA::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Only an accepted close releases the opener, and m_released keeps a second close event from
    // releasing it twice.
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    releaseOpener(m_emission);
}

} // namespace kelo
