/*
 * Runs the dialog that records how one scheduled document, its whole group, or a group being
 * formed will be paid. A PaymentForm holds the payment fields, and this window supplies its
 * destination-account and cheque-name lists for the document whose id is the tag. On the first
 * activation it fills the lists and loads the saved data, closing itself if that fails. Validar
 * checks the fields, then saves either the group data or the single document's data, and refreshes
 * the list window. Hidden labels hold the group, the currency and the list row it was opened with.
 */
#include "frmMov_PagosValidacionesB.h"
#include "shell/shared/WindowNames.h"
#include "PaymentForm.h"
#include "frmMov_PagosValidaciones.h"
#include "frmMov_ProgramacionesAgrupar.h"
#include "calls/ServerCalls.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/DataTransaction.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace kelo {

namespace {

using Field = PaymentForm::Field;

// An id of the answer as the lists keep it: whole numbers without decimals.
QString idText(const Value& v)
{
    // A null id becomes empty text.
    if (v.isNull()) return QString();
    const double d = v.toDouble();
    // A whole number loses its decimals, e.g. 15.0 becomes "15", to match the ids the lists keep;
    // 15.5 keeps its own text.
    return d == std::floor(d) ? QString::number(qint64(d)) : v.toString();
}

// Puts a saved choice into a list; an id of 0 is no choice.
void putSaved(ComboList* list, const QString& id, const QString& text)
{
    // A saved 0 clears the list's choice instead of showing a row with id 0.
    if (ValNoCommas(id) == 0) {
        list->clearChoice();
        return;
    }
    PaymentForm::showChoice(list, id, text);
}

} // namespace

frmMov_PagosValidacionesB::frmMov_PagosValidacionesB(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_PagosValidacionesB);
    setWindowTitle(QStringLiteral("Selecione Forma de Pago"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    PaymentForm::Setup setup;
    // The lambdas call tag() each time they run, so the lists follow the document id set after
    // construction.
    setup.destinationAccounts = [this] { return destinationAccountsCommand(); };
    setup.payeeNames = [this] { return payeeNamesCommand(); };
    setup.amountKeysOnCommission = true;
    form = new PaymentForm(this, setup);

    cValidar = new QPushButton(QStringLiteral("Validar"), this);
    cValidar->setObjectName(QStringLiteral("cValidar"));
    cSalir = new QPushButton(QStringLiteral("Salir"), this);
    cSalir->setObjectName(QStringLiteral("cSalir"));
    // Each hidden label keeps a value as text and starts at "0".
    auto hidden = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setVisible(false);
        return l;
    };
    IdGrupo = hidden("IdGrupo");
    IdMoneda = hidden("IdMoneda");
    // The currency starts empty until setScheduledPayment gives it one.
    IdMoneda->clear();
    R = hidden("R");

    auto* grid = new QGridLayout;
    form->addToGrid(grid, 0, QStringLiteral("Banco y Cuenta Origen:"));
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cValidar);
    buttons->addWidget(cSalir);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    connect(cValidar, &QPushButton::clicked, this, &frmMov_PagosValidacionesB::Validar);
    connect(cSalir, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 260);
}

frmMov_PagosValidacionesB::~frmMov_PagosValidacionesB() = default;

void frmMov_PagosValidacionesB::setScheduledPayment(const QString& idGrupo, const QString& idMoneda, int row)
{
    IdGrupo->setText(idGrupo);
    IdMoneda->setText(idMoneda);
    R->setText(QString::number(row));
}

ExecText frmMov_PagosValidacionesB::savedDataCommand() const
{
    return ExecText::call(calls::GetPagosCxP::PaymentData, QStringLiteral(" = ")).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_PagosValidacionesB::payeeNamesCommand() const
{
    return ExecText::call(calls::GetPagosCxP::ChequeNames).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_PagosValidacionesB::destinationAccountsCommand() const
{
    return ExecText::call(calls::GetPagosCxP::TransferAccounts).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_PagosValidacionesB::joinCommand(double group, const QString& idCxP)
{
    return ExecText::call(calls::SetPagosCxP::JoinGroup).num(QStringLiteral("IdGrupo"), group).numText(QStringLiteral("IdCxP"), idCxP);
}

ExecText frmMov_PagosValidacionesB::groupDataCommand(double group) const
{
    ExecText e = ExecText::call(calls::SetPagosCxP::StoreGroupPaymentData);
    // Both writes send the same seven fields in the same order after the id; only the call and the
    // id differ.
    e.num(QStringLiteral("IdGrupo"), group).lead(QStringLiteral(","));
    form->addParameters(e, {Field::IdTipoPago, Field::IdCuentaPago, Field::NombreChequeCuenta, Field::NoNegociable,
                            Field::IdBancoCuenta, Field::Comision, Field::IdUsuario});
    return e;
}

ExecText frmMov_PagosValidacionesB::documentDataCommand() const
{
    ExecText e = ExecText::call(calls::SetPagosCxP::StorePaymentData);
    e.num(QStringLiteral("IdCxP"), ValNoCommas(tag())).lead(QStringLiteral(","));
    form->addParameters(e, {Field::IdTipoPago, Field::IdCuentaPago, Field::NombreChequeCuenta, Field::NoNegociable,
                            Field::IdBancoCuenta, Field::Comision, Field::IdUsuario});
    return e;
}

void frmMov_PagosValidacionesB::onActivate()
{
    // Loaded once: coming back to the dialog keeps what the user chose.
    if (m_loaded) return;
    m_loaded = true;
    // found starts true, so a failure before GetPagoCxP runs is caught by ran alone.
    bool found = true;
    const bool ran = Guarded([&] {
        form->fillPaymentForms();
        form->fillBankAccounts(IdMoneda->text());
        found = GetPagoCxP();
    });
    // The close is deferred to the event loop, so the window does not close while its own
    // activation is still being handled.
    if (!ran || !found) QTimer::singleShot(0, this, &QWidget::close);
}

bool frmMov_PagosValidacionesB::GetPagoCxP()
{
    RowSet rs = RunCommand(savedDataCommand());
    // No saved row means the document is not scheduled for payment; the caller then closes the
    // dialog.
    if (rs.size() == 0) {
        ShowError(QStringLiteral("El documento no esta programado para pago"));
        return false;
    }
    auto text = [&](const char* column) { return Nz(rs.at(0, QString::fromLatin1(column)), QString()); };
    auto id = [&](const char* column) { return idText(rs.at(0, QString::fromLatin1(column))); };
    putSaved(form->IdTipoPago, id("IdTipoPago"), text("TipoPago"));
    putSaved(form->IdCuentaPago, id("IdCuentaPago"), text("CuentaPagar"));
    const QString payee = text("NombreChequeCuenta");
    form->setNoNegociable(text("NoNegociable") == QLatin1String("S"));
    putSaved(form->IdBancoCuenta, id("IdBancoCuenta"), text("BancoPago"));
    form->setCommission(rs.at(0, QStringLiteral("Comision")).toDouble());
    // The group is taken from the saved data only when none was given and no new group is being
    // formed; a new group gets its number at save time.
    if (ValNoCommas(IdGrupo->text()) == 0 && !m_grouping) IdGrupo->setText(id("IdGrupo"));
    // With no saved payment form there is nothing to set up, so only the payee is restored.
    if (ValNoCommas(form->IdTipoPago->tag()) == 0) {
        form->setPayee(payee);
        return true;
    }
    // SetFormaPago can reset the account and the payee for the chosen form, so both are put back
    // after it.
    form->SetFormaPago();
    putSaved(form->IdCuentaPago, id("IdCuentaPago"), text("CuentaPagar"));
    form->setPayee(payee);
    return true;
}

void frmMov_PagosValidacionesB::Validar()
{
    if (!form->checkPaymentData()) return;
    // The group path is taken when a group is being formed or the document already has one;
    // otherwise the single document is saved.
    const bool done = m_grouping || ValNoCommas(IdGrupo->text()) != 0 ? validateGroup() : validateDocument();
    // On failure the dialog stays open with what the user entered.
    if (done) close();
}

bool frmMov_PagosValidacionesB::validateGroup()
{
    std::vector<ExecText> commands;
    double group = ValNoCommas(IdGrupo->text());
    if (m_grouping) {
        // A new group gets its number now, when it is saved.
        if (!Guarded([&] { group = GetCorrelative(QStringLiteral("GRPAG")); })) return false;
        // The ticked documents join the group before the group's payment data is stored, all in
        // one command list.
        for (const QString& id : m_grouping->tickedIds()) commands.push_back(joinCommand(group, id));
    }
    commands.push_back(groupDataCommand(group));
    QString error;
    if (!Guarded([&] { error = RunInTransaction(commands); })) return false;
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    // IdGrupo keeps the number the group was saved under.
    IdGrupo->setText(QString::number(qint64(group)));
    if (m_list) Guarded([this] { m_list->GetPagosInfo(); });
    return true;
}

bool frmMov_PagosValidacionesB::validateDocument()
{
    QString error;
    RowSet saved;
    if (!Guarded([&] {
            // The saved data is read back only when the store returned no error.
            error = ErrorText(RunCommand(documentDataCommand()));
            if (error.isEmpty()) saved = RunCommand(savedDataCommand());
        }))
        return false;
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    // Opened without a list window, there is no row to update.
    if (!m_list) return true;
    // The row shows what the server stored (a transfer is made out to its account).
    QStringList texts{form->IdTipoPago->currentText(), form->IdCuentaPago->currentText(), form->payee(),
                      form->IdBancoCuenta->currentText()};
    bool noNegociable = form->chkNoNegociable->isChecked();
    // If the reread returns no row, the row shows the dialog's own texts.
    if (saved.size() > 0) {
        auto text = [&](const char* column) { return Nz(saved.at(0, QString::fromLatin1(column)), QString()); };
        texts = {text("TipoPago"), text("CuentaPagar"), text("NombreChequeCuenta"), text("BancoPago")};
        noNegociable = text("NoNegociable") == QLatin1String("S");
    }
    // R holds the list row this dialog was opened for; showPaymentData ignores it if that row no
    // longer exists.
    m_list->showPaymentData(int(ValNoCommas(R->text())), texts, noNegociable);
    return true;
}

void frmMov_PagosValidacionesB::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // This goes on only when the close was accepted, and only once: m_released stops a second
    // close event from repeating it.
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    // A grouping dialog that handed its documents over closes together with this one.
    if (m_grouping) m_grouping->close();
    releaseOpener(m_list);
}

} // namespace kelo
