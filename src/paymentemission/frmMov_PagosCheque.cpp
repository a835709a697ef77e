/*
 * Drives the cheque-issuing dialog opened from the emission screen. On load it lists the installed
 * printers and takes the date from the server. Each activation refills the series offered for the
 * account whose id is the window's tag. Imprimir walks the emission screen's ticked cheque rows in
 * order: for each row it gets a number with chequeNumber, registers the cheque through
 * registrationCommand, and prints it when both a series and a printer are set. If the run stops
 * part-way, the cheques already registered stay registered and the emission screen is asked to
 * reload its list.
 */
#include "frmMov_PagosCheque.h"
#include "ChequePrint.h"
#include "frmMov_PagosEmision.h"
#include "calls/ServerCalls.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

// Creates a label owned by parent and gives it an object name so it can be found by name.
QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

frmMov_PagosCheque::frmMov_PagosCheque(frmMov_PagosEmision* emission, QWidget* parent)
    : KeloWindow(parent), m_emission(emission)
{
    setObjectName(QStringLiteral("frmMov_PagosCheque"));
    setWindowTitle(QStringLiteral("Emision de Cheques"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Banco y Cuenta:"), this);
    lblBancoCuenta = label(QStringLiteral("lblBancoCuenta"), QString(), this);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Fecha:"), this);
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), this);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Correlativo:"), this);
    Correlativo = new ComboList(this);
    Correlativo->setObjectName(QStringLiteral("Correlativo"));
    Correlativo->setMinimumWidth(320);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Impresora:"), this);
    prnCheques = new QComboBox(this);
    prnCheques->setObjectName(QStringLiteral("prnCheques"));
    prnCheques->setEditable(true);
    form->addWidget(Label1, 0, 0);
    form->addWidget(lblBancoCuenta, 0, 1);
    form->addWidget(Label4, 1, 0);
    form->addWidget(Fecha, 1, 1);
    form->addWidget(Label2, 2, 0);
    form->addWidget(Correlativo, 2, 1);
    form->addWidget(Label3, 3, 0);
    form->addWidget(prnCheques, 3, 1);
    main->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    buttons->addStretch();
    buttons->addWidget(cImprimir);
    buttons->addWidget(cSalida);
    main->addLayout(buttons);

    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_PagosCheque::Imprimir));
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);

    // Sizes the window to its layout once, then locks that size.
    adjustSize();
    setFixedSize(size());
}

void frmMov_PagosCheque::onLoad()
{
    FillPrinterList();
    QDateTime today;
    // The date is set only when the server answers; if the call fails, the picker keeps whatever
    // it already held.
    if (Guarded([&] { today = ServerDate(); })) Fecha->setDate(today.date());
}

void frmMov_PagosCheque::onActivate() { fillSeries(); }

void frmMov_PagosCheque::FillPrinterList()
{
    prnCheques->clear();
    prnCheques->setEditText(QString());
    prnCheques->addItems(DirectPrinter::installedPrinters());
    // No printer starts chosen. With the text left blank, Imprimir sets DoPrint to false, so
    // cheques are registered without printing unless the user picks or types a printer.
    prnCheques->setCurrentIndex(-1);
    prnCheques->setEditText(QString());
}

ExecText frmMov_PagosCheque::seriesCommand() const
{
    // The window's tag holds the paying account id, set by the emission screen; the series are
    // asked for under that id.
    return ExecText::call(calls::GetBancosCatalogo::ChequeSeries).num(QStringLiteral("IdTabla"), ValNoCommas(tag()));
}

void frmMov_PagosCheque::fillSeries()
{
    // The series chosen stays chosen while it is still offered.
    const QString chosen = Correlativo->tag();
    if (!Guarded([&] { FillCombo(Correlativo, QStringLiteral("Descripcion"), QStringLiteral("IdTabla"), seriesCommand()); }))
        return;
    // Each row's column 1 is compared with the earlier tag. An empty earlier tag matches nothing,
    // so the first fill leaves no series chosen.
    for (int r = 0; r < Correlativo->rowCount(); ++r) {
        if (!chosen.isEmpty() && Correlativo->columnText(r, 1) == chosen) {
            Correlativo->setCurrentIndex(r);
            Correlativo->setTag(chosen);
        }
    }
}

void frmMov_PagosCheque::setBankAccountCaption(const QString& text) { lblBancoCuenta->setText(text); }

ExecText frmMov_PagosCheque::registrationCommand(qint64 number, int row) const
{
    // The payment's origin, type, id and stored value come from the given row of the emission
    // screen's cheque grid.
    const frmMov_PagosEmision::ChequePayment payment = m_emission->chequePayment(row);
    ExecText c = ExecText::call(calls::SetPagosCxP::IssueCheque);
    c.num(QStringLiteral("NumChe"), double(number)).lead(QStringLiteral(","));
    c.text(QStringLiteral("Fecha"), DateToSqlText(Fecha->dateText())).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdOrigen"), payment.origen).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdTipo"), payment.tipo).lead(QStringLiteral(","));
    c.num(QStringLiteral("IdTabla"), payment.id).lead(QStringLiteral(","));
    c.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    c.num(QStringLiteral("Valor"), payment.value).lead(QStringLiteral(","));
    return c;
}

void frmMov_PagosCheque::Imprimir()
{
    // A date that DateToSqlText cannot turn into text stops the run before any number is drawn.
    if (DateToSqlText(Fecha->dateText()).isEmpty()) {
        ShowError(QStringLiteral("Ingrese una fecha valida"));
        return;
    }
    if (!m_emission) return;
    // A series tag that reads as 0 means no series, and a number is then typed for each cheque.
    UseSeries = ValNoCommas(Correlativo->tag()) != 0;
    DoPrint = !prnCheques->currentText().trimmed().isEmpty();
    int issued = 0;
    const bool complete = EmitCheques(&issued);
    // The emission screen may have been destroyed while boxes were shown during the run; the
    // QPointer is then null.
    if (!m_emission) return;
    // When every ticked payment was issued, the list is reloaded and the dialog closes, which
    // hands back to the emission screen through closeEvent. When none were issued, the list and
    // its ticks are left untouched.
    if (complete) {
        m_emission->GetPagosCheques();
        close();
    } else if (issued > 0) {
        // A payment issued before the stop is never offered, and ticked, a
        // second time; the others keep their ticks.
        m_emission->reloadChequesKeepingTicks();
    }
}

qint64 frmMov_PagosCheque::chequeNumber()
{
    if (UseSeries) {
        QString error;
        qint64 drawn = 0;
        if (!Guarded([&] {
                // The server draws the next number of the series. An error text in its answer is
                // shown, and the run stops with 0.
                const RowSet rs = RunCommand(ExecText::call(calls::GetBancosCatalogo::DrawChequeNumber)
                                                 .num(QStringLiteral("IdTabla"), ValNoCommas(Correlativo->tag())));
                error = ErrorText(rs);
                if (error.isEmpty()) drawn = rs.at(0, QStringLiteral("Corre")).toInt();
            }))
            return 0;
        if (!error.isEmpty()) {
            showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Information);
            return 0;
        }
        return drawn;
    }
    const std::optional<QString> typed =
        UserDialogs::current().input(QStringLiteral("Ingrese Numero de Cheque"), QStringLiteral("Numero"), QString());
    // A cancelled box answers nothing, which reads as 0.
    const double v = ValNoCommas(typed.value_or(QString()));
    if (!(v > 0)) {
        showMessage(QStringLiteral("Debe ingresar un numero mayor a cero"), QString(), UserDialogs::Icon::None);
        return 0;
    }
    // For example, 12.5 is refused as not whole and 3000000000 as above the 32-bit limit, while
    // 1250 passes.
    if (v != std::floor(v) || v > std::numeric_limits<qint32>::max()) {
        showMessage(QStringLiteral("El numero de cheque debe ser un numero entero mayor a cero"), QString(),
                    UserDialogs::Icon::None);
        return 0;
    }
    return qint64(v);
}

bool frmMov_PagosCheque::EmitCheques(int* issued)
{
    // The series id is read once, before the loop. A drawn number is given back to it, and the
    // print layout is looked up under it.
    const double series = ValNoCommas(Correlativo->tag());
    // The emission screen is disabled while this dialog is open: its ticks hold.
    for (const int row : m_emission->tickedChequeRows()) {
        // A number is obtained just before each cheque is registered, so with no series the user
        // is asked once per ticked row, in grid order.
        const qint64 number = chequeNumber();
        if (number <= 0) return false;

        RowSet answer;
        const bool sent = Guarded([&] { answer = RunCommand(registrationCommand(number, row)); });
        const QString error = sent ? ErrorText(answer) : QString();
        if (!sent || !error.isEmpty()) {
            if (!error.isEmpty()) showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Information);
            // A number drawn from the series but not used by a registration is given back; the
            // result of that call is not checked.
            if (UseSeries)
                Guarded([&] {
                    RunCommand(ExecText::call(calls::GetBancosCatalogo::GiveChequeNumberBack).num(QStringLiteral("IdTabla"), series));
                });
            return false;
        }
        // Registered: an answer that cannot be read still leaves the cheque
        // issued, and its number is not given back.
        ++*issued;
        // The new bank movement id is what ChequePrint needs to print this cheque.
        if (!Guarded([&] { IdMovBanco = answer.at(0, QStringLiteral("IdMovBanco")).toInt(); })) return false;

        if (DoPrint && UseSeries) {
            if (!Guarded([&] {
                    const RowSet layout = RunCommand(ExecText::call(calls::GetBancosMovimientos::SeriesLayout)
                                                         .num(QStringLiteral("IdTabla"), series));
                    // A series with no layout row prints with format 0 and length 0.
                    IdFormato = layout.size() ? int(layout.at(0, QStringLiteral("IdFormato")).toInt()) : 0;
                    Largo = layout.size() ? layout.at(0, QStringLiteral("Largo")).toDouble() : 0;
                }))
                return false;
            ChequePrint::print(IdFormato, IdMovBanco, Largo, prnCheques->currentText());
        }
    }
    return true;
}

void frmMov_PagosCheque::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Control is handed back only on an accepted close, and only while the emission screen still
    // exists.
    if (e->isAccepted() && m_emission) returnToOpener(m_emission);
}

} // namespace kelo
