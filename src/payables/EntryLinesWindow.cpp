/*
 * Runs the window that validates a document's accounting entry. It shows the document, a form for
 * one line (expense, account, branch, cost centre, section, and an exempt or a taxed value) and
 * the grid of lines held by the server. On its first activation it reads the supplier's payments
 * account and the entry date, then loads the lines and the document; after that the entry date is
 * sent whenever the user changes it. Agregar checks the form, sends the line and reloads the grid
 * from the server, and the Delete key removes the selected line the same way. The flags
 * m_inLeaveCheck, m_settingDate and m_dateArmed govern when messages appear and when dates are
 * sent.
 */
#include "EntryLinesWindow.h"
#include "EntryLinesGrid.h"
#include "frmMov_LibroComprasData.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

// ---------------------------------------------------------------- window

QLabel* EntryLinesWindow::hiddenLabel(QWidget* parent, const QString& name)
{
    // Invisible labels hold values by object name; LCDetalle1–3 carry the purchase-book split sent
    // with each line.
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setVisible(false);
    return l;
}

QLabel* EntryLinesWindow::caption(QWidget* parent, const QString& text, const QString& name)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// dateBox picks a typed date box or a picker, and with it whether the date is sent on leaving or
// on change.
EntryLinesWindow::EntryLinesWindow(const QString& name, QWidget* parent, DateBox dateBox)
    : KeloWindow(parent), m_dateBox(dateBox)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Validacion Contable"));
    // Key preview lets previewKey see Enter before the focused control does.
    setKeyPreview(true);

    IdDocGasto = hiddenLabel(this, QStringLiteral("IdDocGasto"));
    LCDetalle1 = hiddenLabel(this, QStringLiteral("LCDetalle1"));
    LCDetalle2 = hiddenLabel(this, QStringLiteral("LCDetalle2"));
    LCDetalle3 = hiddenLabel(this, QStringLiteral("LCDetalle3"));

    auto* root = new QVBoxLayout(this);

    buildDocumentBox(root);
    buildLineForm(root);

    vsData = new EntryLinesGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    root->addWidget(vsData, 1);

    auto* buttons = new QHBoxLayout;
    btValidar = new QPushButton(QStringLiteral("Validar"), this);
    btValidar->setObjectName(QStringLiteral("btValidar"));
    btLimpiar = new QPushButton(QStringLiteral("Limpiar"), this);
    btLimpiar->setObjectName(QStringLiteral("btLimpiar"));
    btLimpiar->setToolTip(QStringLiteral("Eliminar la poliza actual y comenzar de nuevo"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    buttons->addStretch(1);
    buttons->addWidget(btValidar);
    buttons->addWidget(btLimpiar);
    buttons->addWidget(btRegresar);
    root->addLayout(buttons);

    // Kept so addAboveButtons and addButtonAfterValidar can insert widgets at the right index.
    m_root = root;
    m_buttons = buttons;

    // Must run after every control above exists, since it connects their signals.
    connectControls();

    resize(760, 620);
}

void EntryLinesWindow::buildDocumentBox(QVBoxLayout* root)
{
    // The document being worked on.
    auto* doc = new QGroupBox(QStringLiteral("DOCUMENTO A OPERAR"), this);
    auto* docRow = new QHBoxLayout(doc);
    lblTipo = caption(doc, QString(), QStringLiteral("lblTipo"));
    lblSerie = caption(doc, QString(), QStringLiteral("lblSerie"));
    lblNumero = caption(doc, QString(), QStringLiteral("lblNumero"));
    lblBase = caption(doc, QString(), QStringLiteral("lblBase"));
    for (QLabel* l : {lblTipo, lblSerie, lblNumero, lblBase}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    docRow->addWidget(caption(doc, QStringLiteral("Tipo:")));
    docRow->addWidget(lblTipo, 3);
    docRow->addWidget(caption(doc, QStringLiteral("Serie:")));
    docRow->addWidget(lblSerie, 1);
    docRow->addWidget(caption(doc, QStringLiteral("Numero:")));
    docRow->addWidget(lblNumero, 2);
    docRow->addWidget(caption(doc, QStringLiteral("Valor:")));
    docRow->addWidget(lblBase, 2);
    root->addWidget(doc);
}

void EntryLinesWindow::buildLineForm(QVBoxLayout* root)
{
    // The line being entered.
    auto* form = new QGridLayout;
    if (m_dateBox == DateBox::Typed) {
        FechaPol = DatePicker::typedBox(QStringLiteral("FechaPol"), this);
        // The entry always has a date: an emptied box is refused.
        FechaPol->setAllowEmpty(false);
    } else {
        FechaPol = new DatePicker(QStringLiteral("FechaPol"), this);
    }
    form->addWidget(caption(this, QStringLiteral("Fecha Partida:")), 0, 0);
    form->addWidget(FechaPol, 0, 1);

    IdGasto = new MaskEdit(this);
    IdGasto->setObjectName(QStringLiteral("IdGasto"));
    IdGasto->setReadOnly(true);
    form->addWidget(caption(this, QStringLiteral("Gasto:")), 1, 0);
    form->addWidget(IdGasto, 1, 1, 1, 3);

    IdCuenta = new MaskEdit(this);
    IdCuenta->setObjectName(QStringLiteral("IdCuenta"));
    Cuenta = caption(this, QString(), QStringLiteral("Cuenta"));
    form->addWidget(caption(this, QStringLiteral("Cuenta:")), 2, 0);
    form->addWidget(IdCuenta, 2, 1);
    form->addWidget(Cuenta, 2, 2, 1, 2);

    lSucursal = caption(this, QStringLiteral("Sucursal:"), QStringLiteral("lSucursal"));
    lCentroCosto = caption(this, QStringLiteral("Centro Costo:"), QStringLiteral("lCentroCosto"));
    lSeccion = caption(this, QStringLiteral("Seccion:"), QStringLiteral("lSeccion"));
    IdSucursal = new ComboList(this);
    IdSucursal->setObjectName(QStringLiteral("IdSucursal"));
    IdCentroCosto = new ComboList(this);
    IdCentroCosto->setObjectName(QStringLiteral("IdCentroCosto"));
    IdSeccion = new ComboList(this);
    IdSeccion->setObjectName(QStringLiteral("IdSeccion"));
    form->addWidget(lSucursal, 3, 0);
    form->addWidget(IdSucursal, 3, 1);
    form->addWidget(lCentroCosto, 3, 2);
    form->addWidget(IdCentroCosto, 3, 3);
    form->addWidget(lSeccion, 4, 0);
    form->addWidget(IdSeccion, 4, 1);

    // The taxed value and its label are blue, as the lines that carry one.
    lValorG = caption(this, QStringLiteral("Valor Grabado:"), QStringLiteral("lValorG"));
    paintForeground(lValorG, EntryLinesGrid::taxedColor());
    ValorG = new AmountInput(QStringLiteral("ValorG"), this);
    paintForeground(ValorG, EntryLinesGrid::taxedColor());
    lValorE = caption(this, QStringLiteral("Valor Excento:"), QStringLiteral("lValorE"));
    ValorE = new AmountInput(QStringLiteral("ValorE"), this);
    for (AmountInput* box : {ValorG, ValorE}) {
        // Both value boxes take amount keys and select their whole text on focus.
        useAmountKeys(box);
        selectAllOnFocus(box);
    }
    form->addWidget(lValorG, 5, 0);
    form->addWidget(ValorG, 5, 1);
    form->addWidget(lValorE, 5, 2);
    form->addWidget(ValorE, 5, 3);

    cAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    cAgregar->setObjectName(QStringLiteral("cAgregar"));
    form->addWidget(cAgregar, 6, 3);
    lNota = caption(this, QStringLiteral("[DEL] - Elimina linea seleccionada"), QStringLiteral("lNota"));
    paintForeground(lNota, Qt::red);
    form->addWidget(lNota, 6, 0, 1, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    root->addLayout(form);
}

void EntryLinesWindow::connectControls()
{
    onLookupKeys(IdGasto, this, [this] { openExpenseLookup(); }, LookupF1::OnPress);
    onLookupKeys(IdCuenta, this, [this] { openAccountPicker(); }, LookupF1::OnPress);

    // Leave checks; "Salir" runs none.
    connect(IdGasto, &MaskEdit::leaving, this, [this](QWidget* next, bool& refuse) {
        if (next == btRegresar) return;
        // While the check runs, tell() defers its message until focus handling ends. A failed
        // check refuses the leave, keeping focus in the box. If the check throws, Guarded handles
        // it and ok stays true, so focus may leave.
        m_inLeaveCheck = true;
        bool ok = true;
        Guarded([&] { ok = ValidarGasto(); });
        m_inLeaveCheck = false;
        refuse = !ok;
    });
    connect(IdCuenta, &MaskEdit::leaving, this, [this](QWidget* next, bool& refuse) {
        if (next == btRegresar) return;
        m_inLeaveCheck = true;
        bool ok = true;
        Guarded([&] { ok = ValidarCuenta(); });
        m_inLeaveCheck = false;
        refuse = !ok;
    });
    // The value boxes never refuse; leaving only reformats and clears the other value.
    connect(ValorE, &MaskEdit::leaving, this, [this](QWidget* next, bool&) {
        if (next != btRegresar) valorELeaving();
    });
    connect(ValorG, &MaskEdit::leaving, this, [this](QWidget* next, bool&) {
        if (next != btRegresar) valorGLeaving();
    });

    connect(IdSucursal, &ComboList::rowChosen, this, GuardedSlot([this] { sucursalChosen(); }));
    connect(IdCentroCosto, &ComboList::rowChosen, this, GuardedSlot([this] { centroCostoChosen(); }));
    if (m_dateBox == DateBox::Typed) {
        // The typed box shows this message for a text that is no date, lets focus go to "Salir"
        // unchecked, and sends the date on leaving. A picker sends it on each change instead.
        FechaPol->setRefusal([] { ShowError(QStringLiteral("Error ingrese una fecha Válida")); });
        FechaPol->leaveUncheckedFor(btRegresar);
        connect(FechaPol, &DatePicker::leaving, this, [this](QWidget* next) { fechaPolLeft(next); });
    } else
        connect(FechaPol, &DatePicker::dateChanged, this, [this] { fechaPolChanged(); });

    connect(cAgregar, &QPushButton::clicked, this, &EntryLinesWindow::Agregar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            // Zeroing the key stops the grid from also handling Delete.
            key = 0;
            EliminarLinea();
        }
    });
}

EntryLinesWindow::~EntryLinesWindow() { release(); }

frmMov_LibroComprasData* EntryLinesWindow::splitDialog() const { return m_split.data(); }

// ---------------------------------------------------------------- commands

ExecText EntryLinesWindow::gastoCommand() const
{
    // The expense comes from the control's tag, not its text.
    return ExecText::call(calls::GetGastosCompra::DefaultAccount)
        .num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto)));
}

ExecText EntryLinesWindow::cuentaCommand() const
{
    return ExecText::call(calls::GetContaCuentas::CheckEntryAccount)
        .text(QStringLiteral("IdCuenta"), StripAccountCode(IdCuenta->value()));
}

void EntryLinesWindow::addLineValues(ExecText& e) const
{
    const QString comma = QStringLiteral(",");
    // Every form value goes with the line, including the three split amounts (bienes, servicios,
    // combustible) held in the hidden labels.
    e.num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto))).lead(comma);
    e.text(QStringLiteral("IdCuenta"), StripAccountCode(IdCuenta->value())).lead(comma);
    e.text(QStringLiteral("IdSucursal"), IdSucursal->tag()).lead(comma);
    e.text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()).lead(comma);
    e.text(QStringLiteral("IdSeccion"), IdSeccion->tag()).lead(comma);
    e.num(QStringLiteral("ValorE"), ValNoCommas(ValorE->text())).lead(comma);
    e.num(QStringLiteral("ValorG"), ValNoCommas(ValorG->text())).lead(comma);
    e.num(QStringLiteral("vBienes"), ValNoCommas(LCDetalle1->text())).lead(comma);
    e.num(QStringLiteral("vServicios"), ValNoCommas(LCDetalle2->text())).lead(comma);
    e.num(QStringLiteral("vCombustible"), ValNoCommas(LCDetalle3->text())).lead(comma);
}

void EntryLinesWindow::setTabChain(std::initializer_list<QWidget*> order)
{
    // Chains neighbours pairwise: {a, b, c} sets a→b and b→c; with one or no widget nothing
    // changes.
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

// Inserting at the button row's index puts w just below the grid and above the buttons.
void EntryLinesWindow::addAboveButtons(QWidget* w) { m_root->insertWidget(m_root->indexOf(m_buttons), w); }

void EntryLinesWindow::addButtonAfterValidar(QPushButton* b)
{
    m_buttons->insertWidget(m_buttons->indexOf(btValidar) + 1, b);
}

// ---------------------------------------------------------------- life cycle

void EntryLinesWindow::onLoad()
{
    // The opener found here is released once, on an accepted close or on destruction.
    m_opener = findOpener();
    // The account box takes the company's account mask from the login state.
    IdCuenta->setMask(ls().ContaFormatoCuentas);
    Guarded([this] { FillSucursales(); });
    m_firstActivation = true;
    vsData->clearLines();
    vsData->autoSize(EntryLinesGrid::ColIdTabla, EntryLinesGrid::ColHaber);
    // At load m_dateArmed is still false, so this date is never sent.
    setDateQuietly(QDate::currentDate());
}

void EntryLinesWindow::onActivate()
{
    // The first activation's reads run once. A failed payments-account read skips the lines and
    // the document but still arms the date.
    if (m_firstActivation) {
        m_firstActivation = false;
        bool ok = true;
        if (!Guarded([this] { GetCuentaPagos(); })) ok = false;
        // Only a read that succeeded with an empty account closes the window.
        if (ok && m_cuentaPagos.isEmpty()) {
            ShowError(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
            close();
            return;
        }
        if (ok) Guarded([this] { GetPartida(); });
        if (ok) Guarded([this] { loadDocument(); });
        // From here on, date changes are the user's.
        m_dateArmed = true;
    }
    activated();
    // Runs on every activation; once the taxed value has been disabled, nothing here enables it
    // again.
    Guarded([this] { DocumentoConImpuesto(); });
}

void EntryLinesWindow::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Only an accepted close takes the split dialog down and releases the opener.
    if (e->isAccepted()) {
        if (m_split) m_split->close();
        release();
    }
}

void EntryLinesWindow::release()
{
    // release() does its work at most once and does nothing for a window that never loaded.
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_opener);
}

bool EntryLinesWindow::previewKey(QKeyEvent* e)
{
    // Enter on a button presses it; elsewhere it moves on as in every edit window.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            // Enter is consumed even on a disabled button, so it never moves focus from there.
            if (b->isEnabled()) b->click();
            return true;
        }
    }
    return KeloWindow::previewKey(e);
}

// ---------------------------------------------------------------- server reads

void EntryLinesWindow::GetCuentaPagos()
{
    RowSet rs = RunCommand(cuentaPagosCommand());
    m_cuentaPagos.clear();
    QDate fecha;
    if (rs.size() > 0) {
        // Without a row, or with a null FechaPol, the server's date is used instead.
        m_cuentaPagos = Nz(rs.at(0, QStringLiteral("IdCuentaPagos")), QString()).trimmed();
        const Value v = rs.at(0, QStringLiteral("FechaPol"));
        if (!v.isNull()) fecha = v.toDateTime().date();
    }
    if (!fecha.isValid()) fecha = ServerDate().date();
    // Set quietly so the change is not sent back to the server.
    setDateQuietly(fecha);
}

void EntryLinesWindow::GetPartida()
{
    // Clearing before the read leaves the grid empty, not stale, when the read throws.
    vsData->clearLines();
    vsData->loadLines(RunCommand(partidaCommand()));
}

void EntryLinesWindow::DocumentoConImpuesto()
{
    RowSet rs = RunCommand(documentoImpuestoCommand());
    // No row or a null Impuesto leaves the text empty, which also disables the taxed value.
    const QString impuesto = rs.size() > 0 ? Nz(rs.at(0, QStringLiteral("Impuesto")), QString()) : QString();
    // Once off, the taxed value stays off for this window.
    if (impuesto != QLatin1String("S")) ValorG->setEnabled(false);
}

void EntryLinesWindow::FillSucursales()
{
    FillCombo(IdSucursal, QStringLiteral("Sucursal"), QStringLiteral("IdSucursal"),
              ExecText::call(calls::GetContaSucursales::List));
}

void EntryLinesWindow::sucursalChosen()
{
    // The centre list depends on the branch just chosen; the section list depends on both.
    FillCombo(IdCentroCosto, QStringLiteral("CentroCosto"), QStringLiteral("IdCentroCosto"),
              ExecText::call(calls::GetContaCentroCosto::OfBranch)
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag()));
}

void EntryLinesWindow::centroCostoChosen()
{
    FillCombo(IdSeccion, QStringLiteral("Seccion"), QStringLiteral("IdSeccion"),
              ExecText::call(calls::GetContaSecciones::OfCostCentre, QStringLiteral(" = "))
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag())
                  .text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()));
}

// ---------------------------------------------------------------- checks

void EntryLinesWindow::tell(const QString& message)
{
    // During a leave check the message is queued with a zero timer, so it opens after focus
    // handling returns; the text is captured by value.
    if (m_inLeaveCheck) QTimer::singleShot(0, this, [message] { ShowError(message); });
    else ShowError(message);
}

bool EntryLinesWindow::ValidarGasto()
{
    // An expense tag that reads as 0 means no expense: it passes without asking the server.
    if (ValNoCommas(controlTag(IdGasto)) == 0) return true;
    RowSet rs = RunCommand(gastoCommand());
    const QString account = rs.size() > 0 ? Nz(rs.at(0, QStringLiteral("IdCuenta")), QString()).trimmed() : QString();
    // An expense without an account also clears the account and its name, so no stale account
    // stays.
    if (account.isEmpty()) {
        IdCuenta->setValue(QString());
        Cuenta->clear();
        tell(QStringLiteral("El gasto no tiene cuenta contable asignada"));
        return false;
    }
    // The expense's account replaces whatever account was typed.
    IdCuenta->setValue(account);
    return true;
}

bool EntryLinesWindow::ValidarCuenta()
{
    RowSet rs = RunCommand(cuentaCommand());
    if (rs.size() == 0) {
        tell(QStringLiteral("Cuenta Invalida"));
        return false;
    }
    // On success each of the three labels' tag takes the account's flag; Agregar treats "S" as
    // required.
    Cuenta->setText(Nz(rs.at(0, QStringLiteral("Cuenta")), QString()));
    setControlTag(lSucursal, Nz(rs.at(0, QStringLiteral("Sucursal")), QString()));
    setControlTag(lCentroCosto, Nz(rs.at(0, QStringLiteral("CentroCosto")), QString()));
    setControlTag(lSeccion, Nz(rs.at(0, QStringLiteral("Seccion")), QString()));
    return true;
}

bool EntryLinesWindow::isGT() const
{
    // Compared trimmed and in upper case, so " gt " also matches.
    return ls().IdAgencia.trimmed().toUpper() == QLatin1String("GT");
}

// ---------------------------------------------------------------- look-ups

void EntryLinesWindow::openExpenseLookup()
{
    OpenLookup(this, IdGasto, ListLookup::Expenses, LookupMode::Tag);
}

void EntryLinesWindow::openAccountPicker()
{
    // No picker opens while the window is disabled.
    if (!isEnabled()) return;
    OpenAccountLookup(this, IdCuenta, AccountLookup::Entry, LookupMode::Account);
}

// ---------------------------------------------------------------- values

// A line carries either an exempt or a taxed value.
void EntryLinesWindow::valorELeaving()
{
    const double v = ValNoCommas(ValorE->text());
    // Reformats the typed amount. A positive exempt value zeroes the taxed one and its split; 0 or
    // less leaves ValorG as it is.
    ValorE->setText(FormatAmount(v));
    if (v <= 0) return;
    ValorG->setText(QStringLiteral("0.00"));
    clearSplit();
}

void EntryLinesWindow::valorGLeaving()
{
    const double v = ValNoCommas(ValorG->text());
    ValorG->setText(FormatAmount(v));
    // A taxed value of 0 or less drops the split. A positive one zeroes the exempt value and, for
    // GT, asks for the split.
    if (v <= 0) {
        clearSplit();
        return;
    }
    ValorE->setText(QStringLiteral("0.00"));
    if (isGT()) openSplit();
}

// The purchase-book split belongs to a taxed value: without one it goes too,
// so a line never sends a split its boxes do not show.
void EntryLinesWindow::clearSplit()
{
    for (QLabel* l : {LCDetalle1, LCDetalle2, LCDetalle3}) l->setText(QStringLiteral("0.00"));
}

void EntryLinesWindow::openSplit()
{
    // While a split dialog exists, no second one is opened.
    if (m_split) return;
    auto* dlg = new frmMov_LibroComprasData;
    dlg->setPurchaseBookCaller(this);
    m_split = dlg;
    // The dialog gets the taxed amount, as a plain number, in its tag.
    dlg->setTag(plainNumber(ValNoCommas(ValorG->text())));
    openChild(this, dlg);
}

// ---------------------------------------------------------------- entry date

void EntryLinesWindow::setDateQuietly(const QDate& d)
{
    // The flag brackets setDate, so fechaPolChanged ignores this change.
    m_settingDate = true;
    FechaPol->setDate(d);
    m_settingDate = false;
}

void EntryLinesWindow::fechaPolLeft(QWidget* next)
{
    // What was typed has been taken (a text that is no date never gets here);
    // "Salir" closes without it.
    if (!m_dateArmed || next == btRegresar) return;
    // The answer is checked with CheckErrorRow; Guarded shows any failure.
    Guarded([this] { CheckErrorRow(RunCommand(setDateCommand())); });
}

void EntryLinesWindow::fechaPolChanged()
{
    // Only the user's changes are sent; the opener's hand-over and the
    // window's own settings are not.
    if (!m_dateArmed || m_settingDate) return;
    Guarded([this] { CheckErrorRow(RunCommand(setDateCommand())); });
}

// ---------------------------------------------------------------- actions

void EntryLinesWindow::Agregar()
{
    Guarded([this] {
        // The expense check runs first because it can replace the account the second check reads.
        // Both run before the stops below, and their failures only stop the add further down.
        const bool gastoOk = ValidarGasto();
        const bool cuentaOk = ValidarCuenta();
        // The "S" flags just set by ValidarCuenta make the matching choice required.
        if (controlTag(lSucursal) == QLatin1String("S") && IdSucursal->tag().isEmpty()) {
            ShowError(QStringLiteral("La sucursal es obligatoria en esta cuenta"));
            return;
        }
        if (controlTag(lCentroCosto) == QLatin1String("S") && IdCentroCosto->tag().isEmpty()) {
            ShowError(QStringLiteral("El centro de costo es obligatorio en esta cuenta"));
            return;
        }
        if (controlTag(lSeccion) == QLatin1String("S") && IdSeccion->tag().isEmpty()) {
            ShowError(QStringLiteral("La seccion es obligatoria en esta cuenta"));
            return;
        }
        const double valorG = ValNoCommas(ValorG->text());
        const double valorE = ValNoCommas(ValorE->text());
        // Only both values at exactly 0 are refused.
        if (valorG == 0 && valorE == 0) {
            ShowError(QStringLiteral("Debe Ingresar un valor en el debe o el haber"));
            return;
        }
        if (isGT() && valorG > 0) {
            // For GT a taxed line also needs a purchase-book split that splitMatches accepts for
            // this value.
            if (!splitMatches(valorG)) {
                ShowError(QStringLiteral("Debe registrar el dato de libro de compras"));
                return;
            }
        }
        // The failed checks have already reported through tell().
        if (!cuentaOk || !gastoOk) return;

        QString error;
        // If the add throws, the grid is reloaded and the error rethrown to the outer Guarded.
        try {
            error = ErrorText(RunCommand(addLineCommand()));
        } catch (...) {
            // The lines show what the server keeps, whatever became of the add.
            Guarded([this] { GetPartida(); });
            throw;
        }
        // The grid is reloaded before any error text is shown, and the fields are reset only after
        // a clean add.
        GetPartida();
        if (!error.isEmpty()) {
            ShowError(error);
            return;
        }
        resetEntryFields();
    });
}

void EntryLinesWindow::resetEntryFields()
{
    IdGasto->setText(QString());
    setControlTag(IdGasto, QString());
    IdSucursal->clearChoice();
    IdCentroCosto->clearChoice();
    IdSeccion->clearChoice();
    Cuenta->clear();
    IdCuenta->setValue(QString());
    ValorG->setText(QStringLiteral("0.00"));
    ValorE->setText(QStringLiteral("0.00"));
    LCDetalle1->setText(QStringLiteral("0.00"));
    LCDetalle2->setText(QStringLiteral("0.00"));
    LCDetalle3->setText(QStringLiteral("0.00"));
    // Branches are refilled; the centre and section lists are emptied until a branch is chosen
    // again.
    FillSucursales();
    IdCentroCosto->clearRows();
    IdSeccion->clearRows();
    IdGasto->setFocus(Qt::OtherFocusReason);
}

void EntryLinesWindow::EliminarLinea()
{
    const int row = vsData->row();
    // Row 0 is the header; with only that row there are no lines.
    if (row <= 0 || vsData->rows() <= 1) return;
    // The separator and the totals row stand for no line: nothing to send.
    if (!vsData->isLineRow(row)) return;
    // The server key of the line sits in the hidden IdTabla column.
    const QString key = vsData->textMatrix(row, EntryLinesGrid::ColIdTabla);
    Guarded([&] {
        RowSet answer = RunCommand(deleteLineCommand(key));
        GetPartida();
        // The answer is checked after the reload, so the grid is refreshed even when the delete
        // reports an error.
        CheckErrorRow(answer);
    });
    // Reselects the same row index, clamped to the last row.
    if (vsData->rows() > 1) vsData->setRow(std::min(row, vsData->rows() - 1));
}

} // namespace kelo
