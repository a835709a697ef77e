/*
 * Enters supplier credit notes and applies them to the supplier's open documents, using three
 * tabs. Tab 0 collects the note. Leaving Numero on a new note searches for an existing note by
 * supplier, type, series and number, and Grabar saves a new one. Either path sets m_idCxP, which
 * disables Grabar, enables tab 1 (applications of the note) and tab 2 (open documents of the
 * supplier), and locks tab 0. A nonzero m_idCxP blocks saving, searching and the supplier lookup.
 * On tab 2 the user types a rate and an amount per row. A nonzero amount is sent as an
 * application, then the note's balance and the grid reload. Delete on tab 1 removes an
 * application.
 */
#include "frmMov_NotaCredito.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "arPartida.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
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
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Captions in narrow bold on a light band.
QLabel* noteCaption(QWidget* parent, const QString& text)
{
    QLabel* l = bandCaption(parent, text, vbColor(0xC4FEFF), Qt::AlignRight | Qt::AlignVCenter);
    QFont f(QStringLiteral("Arial Narrow"), 10);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Builds the four right-aligned bold Valor/Saldo labels. BuscarNotaCredito, Grabar and
// GetSaldoNota fill them.
QLabel* amountLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(140);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmMov_NotaCredito::frmMov_NotaCredito(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_NotaCredito);
    setWindowTitle(QStringLiteral("Ingreso de Notas de Credito"));
    // The window only has a close button. setFixedSize at the end of the constructor freezes it at
    // the layout's natural size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0xC0FFC0);
    // previewKey below depends on this to see Enter before the focused cell of the open-documents
    // grid does.
    setKeyPreview(true);

    auto* main = new QVBoxLayout(this);
    TabMain = new QTabWidget(this);
    TabMain->setObjectName(QStringLiteral("TabMain"));
    main->addWidget(TabMain);

    buildDocumentTab();
    buildApplicationsTab();
    buildSupplierBalanceTab();

    // Buttons on the dark panel.
    auto* panel = new QFrame(this);
    paintBackground(panel, 0x404040);
    auto* pl = new QHBoxLayout(panel);
    btActualizar = new QPushButton(QStringLiteral("Grabar"), panel);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), panel);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    for (QPushButton* b : {btActualizar, btRegresar}) b->setFont(QFont(QStringLiteral("Arial Narrow"), 9));
    pl->addStretch();
    pl->addWidget(btActualizar);
    pl->addWidget(btRegresar);
    main->addWidget(panel);

    QWidget* order[] = {IdProveedor, IdDocGasto, Serie, Numero, Fecha, IdMoneda, Valor, opSi, opNo, Observaciones,
                        btActualizar, btRegresar};
    // Starting at 1 links each pair in the order: 12 widgets give 11 links.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connectControls();

    adjustSize();
    setFixedSize(sizeHint());
}

void frmMov_NotaCredito::buildDocumentTab()
{
    // Tab 0: the note.
    auto* doc = new QWidget(TabMain);
    auto* g = new QGridLayout(doc);
    IdProveedor = new MaskEdit(doc);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    // The supplier cannot be typed. It arrives only through the lookup, which stores it in the tag
    // that controlTag reads.
    IdProveedor->setReadOnly(true);
    IdProveedor->setMinimumWidth(380);
    paintBoxBackground(IdProveedor, 0xC0E0FF);
    IdDocGasto = new ComboList(doc);
    IdDocGasto->setObjectName(QStringLiteral("IdDocGasto"));
    Serie = new QLineEdit(doc);
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(20);
    Numero = new QLineEdit(doc);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(50);
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), doc);
    IdMoneda = new ComboList(doc);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    Valor = new AmountInput(QStringLiteral("Valor"), doc);
    useAmountKeys(Valor);
    fCredito = new QFrame(doc);
    fCredito->setObjectName(QStringLiteral("fCredito"));
    auto* fc = new QHBoxLayout(fCredito);
    fc->setContentsMargins(0, 0, 0, 0);
    opSi = new QRadioButton(QStringLiteral("SI"), fCredito);
    opSi->setObjectName(QStringLiteral("opSi"));
    opNo = new QRadioButton(QStringLiteral("NO"), fCredito);
    opNo->setObjectName(QStringLiteral("opNo"));
    fc->addWidget(opSi);
    fc->addWidget(opNo);
    fc->addStretch();
    Observaciones = new QPlainTextEdit(doc);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    Observaciones->setTabChangesFocus(true);
    Observaciones->setFixedHeight(70);
    int r = 0;
    g->addWidget(noteCaption(doc, QStringLiteral("Proveedor:")), r, 0);
    g->addWidget(IdProveedor, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Tipo de Operación:")), r, 0);
    g->addWidget(IdDocGasto, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Serie:")), r, 0);
    g->addWidget(Serie, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Numero:")), r, 0);
    g->addWidget(Numero, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Fecha:")), r, 0);
    g->addWidget(Fecha, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Moneda:")), r, 0);
    g->addWidget(IdMoneda, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Valor:")), r, 0);
    g->addWidget(Valor, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Aplica Crédito Fiscal:")), r, 0);
    g->addWidget(fCredito, r++, 1);
    g->addWidget(noteCaption(doc, QStringLiteral("Descripcion:")), r, 0);
    g->addWidget(Observaciones, r++, 1);
    TabMain->addTab(doc, QStringLiteral("Documento"));
}

void frmMov_NotaCredito::buildApplicationsTab()
{
    // Tab 1: applications made with the note.
    auto* ab = new QWidget(TabMain);
    auto* abl = new QVBoxLayout(ab);
    auto* abh = new QHBoxLayout;
    lValor1 = amountLabel(ab, QStringLiteral("lValor1"));
    lSaldo1 = amountLabel(ab, QStringLiteral("lSaldo1"));
    abh->addWidget(new QLabel(QStringLiteral("Valor:"), ab));
    abh->addWidget(lValor1);
    abh->addWidget(new QLabel(QStringLiteral("Saldo:"), ab));
    abh->addWidget(lSaldo1);
    abh->addStretch();
    abl->addLayout(abh);
    vsAbonos = new FlexGrid(ab);
    vsAbonos->setObjectName(QStringLiteral("vsAbonos"));
    // removeCommand sends this hidden IdTabla of the current row.
    vsAbonos->setKeyCol(1);   // IdTabla
    vsAbonos->setCols(8);
    {
        const QStringList h{QString(), QStringLiteral("IdTabla"), QStringLiteral("Documento"), QStringLiteral("Numero"),
                            QStringLiteral("Fecha"), QStringLiteral("Abono"), QStringLiteral("Tasa"),
                            QStringLiteral("Total")};
        const int w[] = {105, 960, 960, 960, 975, 960, 960, 960};
        for (int c = 0; c < h.size(); ++c) {
            vsAbonos->setTextMatrix(0, c, h[c]);
            vsAbonos->setColWidth(c, w[c]);
        }
    }
    vsAbonos->setColHidden(1, true);
    for (int c : {5, 6, 7}) vsAbonos->setColAlignment(c, FlexGrid::Align::Right);
    vsAbonos->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    abl->addWidget(vsAbonos);
    auto* del = new QLabel(QStringLiteral("[DEL] Elimina abono aplicado"), ab);
    del->setAlignment(Qt::AlignCenter);
    abl->addWidget(del);
    TabMain->addTab(ab, QStringLiteral("[F3] - Abonos"));
}

void frmMov_NotaCredito::buildSupplierBalanceTab()
{
    // Tab 2: open documents of the supplier.
    auto* sd = new QWidget(TabMain);
    auto* sdl = new QVBoxLayout(sd);
    auto* sdh = new QHBoxLayout;
    lValor2 = amountLabel(sd, QStringLiteral("lValor2"));
    lSaldo2 = amountLabel(sd, QStringLiteral("lSaldo2"));
    sdh->addWidget(new QLabel(QStringLiteral("Valor:"), sd));
    sdh->addWidget(lValor2);
    sdh->addWidget(new QLabel(QStringLiteral("Saldo:"), sd));
    sdh->addWidget(lSaldo2);
    sdh->addStretch();
    sdl->addLayout(sdh);
    vsSaldo = new FlexGrid(sd);
    vsSaldo->setObjectName(QStringLiteral("vsSaldo"));
    // applyCommand sends the hidden IdCxP in column 1 as IdCxPAbona. beforeSaldoEdit compares the
    // hidden currency in column 2 with the note's currency.
    vsSaldo->setKeyCol(1);   // IdCxP
    vsSaldo->setCols(9);
    {
        const QStringList h{QString(), QStringLiteral("IdCxP"), QStringLiteral("IdMoneda"), QStringLiteral("Documento"),
                            QStringLiteral("Numero"), QStringLiteral("Fecha"), QStringLiteral("Saldo"),
                            QStringLiteral("Tasa"), QStringLiteral("a Abonar")};
        const int w[] = {45, 960, 960, 960, 960, 960, 960, 960, 960};
        for (int c = 0; c < h.size(); ++c) {
            vsSaldo->setTextMatrix(0, c, h[c]);
            vsSaldo->setColWidth(c, w[c]);
        }
    }
    vsSaldo->setColHidden(1, true);
    vsSaldo->setColHidden(2, true);
    for (int c : {6, 7, 8}) vsSaldo->setColAlignment(c, FlexGrid::Align::Right);
    // Only the rate (7) and the amount (8) can be edited. beforeSaldoEdit cancels edits in every
    // other column.
    vsSaldo->setEditableColumns({7, 8});
    // The rate and the amount reach afterSaldoEdit as typed: what reads as 0
    // becomes "0.00" there, anything else goes to the server, which judges it.
    vsSaldo->setColAmountInput(7, AmountSpec{.decimals = 5, .negative = true, .screenTakesNonNumbers = true,
                                             .moreDecimals = true});
    vsSaldo->setColAmountInput(8, AmountSpec{.negative = true, .screenTakesNonNumbers = true, .moreDecimals = true});
    sdl->addWidget(vsSaldo);
    TabMain->addTab(sd, QStringLiteral("[F4] - Saldo Proveedor"));
}

void frmMov_NotaCredito::connectControls()
{
    // A user's choice stores the row's column 1 in the tag, and the commands and checks read that
    // tag. activated fires only for user choices, so the currency that BuscarNotaCredito sets with
    // setTag is left alone.
    connect(IdMoneda, qOverload<int>(&QComboBox::activated), this,
            [this](int row) { IdMoneda->setTag(IdMoneda->columnText(row, 1)); });
    connect(IdDocGasto, qOverload<int>(&QComboBox::activated), this,
            [this](int row) { IdDocGasto->setTag(IdDocGasto->columnText(row, 1)); });
    // Each tab change reloads that tab's grid, so the grids show the server's current state.
    connect(TabMain, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1) GetAbonos();
        else if (tab == 2) moGetSaldo();
    });
    connect(vsSaldo, &FlexGrid::beforeEdit, this, &frmMov_NotaCredito::beforeSaldoEdit);
    connect(vsSaldo, &FlexGrid::afterEdit, this, &frmMov_NotaCredito::afterSaldoEdit);
    // Delete removes the current application. The key is zeroed so the grid does not act on it as
    // well.
    connect(vsAbonos, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            key = 0;
            removeApplication();
        }
    });
    connect(btActualizar, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_NotaCredito::Grabar));
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
}

frmMov_NotaCredito::~frmMov_NotaCredito() = default;

void frmMov_NotaCredito::onLoad()
{
    Guarded([this] {
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::call(calls::GetMonedas::List, {.name = QStringLiteral("OPCION")}));
    });
    Guarded([this] {
        FillCombo(IdDocGasto, QStringLiteral("Descripcion"), QStringLiteral("IdDocGasto"),
                  ExecText::call(calls::GetPagosMovimientosTipos::CatalogList)
                      .text(QStringLiteral("Consulta"), QString()));
    });
    // After filling, no entry is preselected. The tags stay unset until the user picks one, which
    // Grabar and leaveNumero check for.
    IdMoneda->clearChoice();
    IdDocGasto->clearChoice();
    opSi->setChecked(true);
    // Tabs 1 and 2 stay disabled until the note has an IdCxP (see enterRecorded).
    TabMain->setTabEnabled(1, false);
    TabMain->setTabEnabled(2, false);
    TabMain->setCurrentIndex(0);
}

// Puts the sign text, then one space, before the formatted amount. A sign of "-" gives "- "
// followed by FormatAmount's text.
QString frmMov_NotaCredito::signed_(const QString& sign, double amount) const
{
    return sign + QLatin1Char(' ') + FormatAmount(amount);
}

bool frmMov_NotaCredito::eventFilter(QObject* watched, QEvent* e)
{
    // On a new note, focus leaving Numero starts the search. It does not start when the window
    // loses activation, when a popup opens, or when focus goes to Salir.
    if (watched == Numero && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // The search is deferred until the focus change is complete. It checks Salir again because
        // focus may have reached it by then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != btRegresar && m_idCxP == 0)
            QTimer::singleShot(0, this, [this] {
                if (QApplication::focusWidget() != btRegresar) leaveNumero();
            });
    } else if (watched == Valor && e->type() == QEvent::FocusOut) {
        // When the typed value commits and is not empty, it is rewritten in the standard amount
        // format.
        if (Valor->commit() && !Valor->text().isEmpty()) Valor->setText(FormatAmount(ValNoCommas(Valor->text())));
    } else if (e->type() == QEvent::KeyRelease && watched != IdProveedor && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this && isEnabled()) {
        // The tab keys work from every control but the supplier box.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // F3 and F4 only switch to tabs that are enabled, which is only after a note has a key.
        if (key == Qt::Key_F3 && TabMain->isTabEnabled(1)) TabMain->setCurrentIndex(1);
        else if (key == Qt::Key_F4 && TabMain->isTabEnabled(2)) TabMain->setCurrentIndex(2);
    }
    // The event still goes on to the base filter, so the controls get it too.
    return KeloWindow::eventFilter(watched, e);
}

bool frmMov_NotaCredito::previewKey(QKeyEvent* e)
{
    // Enter in the open documents stays in the grid: it ends the cell's edit
    // there, and the rate leads on to the amount of the same row.
    m_rateEnteredRow = 0;
    // Ctrl+Enter and Alt+Enter are left to the base handler.
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QWidget* f = focusWidget();
    if (enter && f && (f == vsSaldo || vsSaldo->isAncestorOf(f))) {
        // While a cell is being edited, its editor gets the Enter. If the cell is a rate, the row
        // is remembered so afterSaldoEdit can move on to the amount.
        if (vsSaldo->isEditing()) {
            if (vsSaldo->col() == 7) m_rateEnteredRow = vsSaldo->row();
            return false;   // the cell's editor takes it
        }
        // When no edit is open, Enter in the rate column moves to the amount column and is used
        // up.
        if (vsSaldo->col() == 7) {
            vsSaldo->setCol(8);
            return true;
        }
    }
    return KeloWindow::previewKey(e);
}

void frmMov_NotaCredito::openSupplierLookup()
{
    // The supplier stays fixed once the note has a key.
    if (!isEnabled() || m_idCxP != 0) return;
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

void frmMov_NotaCredito::leaveNumero()
{
    if (m_idCxP != 0) return;
    // The checks run in order: supplier, type, number. Each failure focuses the control that needs
    // input and stops before the search.
    if (controlTag(IdProveedor).trimmed().isEmpty()) {
        showMessage(QStringLiteral("Debe seleccionar un proveedor"), QStringLiteral("Error"));
        IdProveedor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A type tag that reads as zero means no type has been chosen.
    if (ValNoCommas(IdDocGasto->tag()) == 0) {
        ShowError(QStringLiteral("Debe seleccionar el tipo de transaccion"));
        IdDocGasto->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Numero->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Ingrese un numero de documento"), QStringLiteral("Error"));
        Numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    BuscarNotaCredito();
}

ExecText frmMov_NotaCredito::findCommand() const
{
    // The search uses series, number, supplier and type. Date and value are not part of it.
    return ExecText::call(calls::GetPagosCxP::CreditNote)
        .text(QStringLiteral("Serie"), Serie->text())
        .text(QStringLiteral("Numero"), Numero->text())
        .text(QStringLiteral("IdProveedor"), controlTag(IdProveedor))
        .numText(QStringLiteral("IdDocGasto"), IdDocGasto->tag());
}

void frmMov_NotaCredito::BuscarNotaCredito()
{
    RowSet rs;
    // If the call fails or returns no row, m_idCxP stays 0 and the window remains in entry mode.
    if (!Guarded([&] { rs = RunCommand(findCommand()); })) return;
    if (rs.size() == 0) return;
    m_idCxP = rs.at(0, QStringLiteral("IdCxP")).toInt();
    // A row whose key is zero counts as not found.
    if (m_idCxP == 0) return;
    // The currency and sign come from the stored note. Every signed amount in this window is
    // formatted with that sign through signed_.
    IdMoneda->setTag(rs.at(0, QStringLiteral("IdMoneda")).toString());
    m_signo = rs.at(0, QStringLiteral("Signo")).toString();
    enterRecorded();
    const double valor = rs.at(0, QStringLiteral("Valor")).toDouble();
    const double saldo = rs.at(0, QStringLiteral("Saldo")).toDouble();
    lValor1->setText(signed_(m_signo, valor));
    lValor2->setText(signed_(m_signo, valor));
    lSaldo1->setText(signed_(m_signo, saldo));
    lSaldo2->setText(signed_(m_signo, saldo));
}

void frmMov_NotaCredito::enterRecorded()
{
    // Saving is disabled, and the applications tab is opened. If tab 1 is already current,
    // currentChanged will not fire, so GetAbonos is called directly. Tab 0 is disabled last, once
    // another tab is current.
    btActualizar->setEnabled(false);
    TabMain->setTabEnabled(1, true);
    TabMain->setTabEnabled(2, true);
    if (TabMain->currentIndex() == 1) GetAbonos();
    else TabMain->setCurrentIndex(1);
    TabMain->setTabEnabled(0, false);
}

ExecText frmMov_NotaCredito::saveCommand() const
{
    const QString comma = QStringLiteral(",");
    // The fields are sent in a fixed order. CreditoFiscal is "S" or "N" from the radio buttons.
    return ExecText::call(calls::SetPagosCxP::SaveCreditNote)
        .text(QStringLiteral("IdProveedor"), controlTag(IdProveedor))
        .lead(comma)
        .text(QStringLiteral("IdMoneda"), IdMoneda->tag())
        .lead(comma)
        .text(QStringLiteral("Serie"), Serie->text())
        .lead(comma)
        .text(QStringLiteral("Numero"), Numero->text())
        .lead(comma)
        .date(QStringLiteral("Fecha"), Fecha->date())
        .lead(comma)
        .numText(QStringLiteral("Valor"), Valor->text())
        .lead(comma)
        .numText(QStringLiteral("IdDocGasto"), IdDocGasto->tag())
        .lead(comma)
        .text(QStringLiteral("CreditoFiscal"), opSi->isChecked() ? QStringLiteral("S") : QStringLiteral("N"))
        .lead(comma)
        .text(QStringLiteral("Observaciones"), Observaciones->toPlainText())
        .lead(comma)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .lead(comma);
}

void frmMov_NotaCredito::Grabar()
{
    // A note that was found or already saved is not saved again.
    if (m_idCxP != 0) return;
    QString problem;
    // Only the first failing check is reported. The order is supplier, date, type, number,
    // currency, observations, value. The value must be above zero, so 0 and negative amounts are
    // refused.
    if (controlTag(IdProveedor).isEmpty())
        problem = QStringLiteral("El proveedor es un campo obligatorio");
    else if (!Fecha->date().isValid())
        problem = QStringLiteral("Debe ingresar una fecha VALIDA");
    else if (ValNoCommas(IdDocGasto->tag()) == 0)
        problem = QStringLiteral("Debe seleccionar un tipo de documento");
    else if (Numero->text().trimmed().isEmpty())
        problem = QStringLiteral("Debe ingresar un numero VALIDO");
    else if (IdMoneda->tag().trimmed().isEmpty())
        problem = QStringLiteral("Debe seleccionar una moneda");
    else if (Observaciones->toPlainText().trimmed().isEmpty())
        problem = QStringLiteral("Debe ingresar observaciones");
    else if (!(ValNoCommas(Valor->text()) > 0))
        problem = QStringLiteral("El valor debe ser mayor a cero");
    if (!problem.isEmpty()) {
        ShowError(problem);
        return;
    }

    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(saveCommand()); })) return;
    const QString error = ErrorText(rs);
    // A missing row gives a key of 0, which is then refused like an error.
    const qint64 id = rs.size() ? rs.at(0, QStringLiteral("IdCxP")).toInt() : 0;
    // m_idCxP stays 0, so the user can correct the form and save again.
    if (!error.isEmpty() || id <= 0) {
        // A save that answers no key has stored nothing the window can work on.
        showMessage(error.isEmpty() ? QStringLiteral("No se pudo grabar la nota de credito") : error,
                    QStringLiteral("Error"));
        return;
    }
    m_idCxP = id;
    m_idDiario = rs.at(0, QStringLiteral("IdDiario")).toInt();
    btActualizar->setEnabled(false);
    // The entry is printed only when the server returned a journal id above zero.
    if (m_idDiario > 0) ImprimirPartida(m_idDiario);
    enterRecorded();
    // The value labels show the amount as typed. Only the balance comes back from the server,
    // through GetSaldoNota.
    lValor1->setText(Valor->text());
    lValor2->setText(Valor->text());
    GetSaldoNota();
}

// Refreshes both balance labels. An empty answer blanks them, and a failed call leaves them as
// they were.
void frmMov_NotaCredito::GetSaldoNota()
{
    RowSet rs;
    if (!Guarded([&] {
            rs = RunCommand(ExecText::call(calls::GetPagosCxP::CreditNoteBalance).num(QStringLiteral("IdCxP"), double(m_idCxP)));
        }))
        return;
    const QString text = rs.size() ? signed_(m_signo, rs.at(0, QStringLiteral("Saldo")).toDouble()) : QString();
    lSaldo1->setText(text);
    lSaldo2->setText(text);
}

void frmMov_NotaCredito::GetAbonos()
{
    // The grid is cut back to its header before loading, so a failed call leaves it empty instead
    // of stale.
    vsAbonos->setRows(1);
    Guarded([this] {
        const RowSet rs =
            RunCommand(ExecText::call(calls::GetPagosCxP::CreditNoteApplications).num(QStringLiteral("IdCxP"), double(m_idCxP)));
        // The Abono column carries the note's own sign (m_signo).
        vsAbonos->bindRowSet(rs, {{1, QStringLiteral("IdTabla")},
                                  {2, QStringLiteral("Documento")},
                                  {3, QStringLiteral("Numero")},
                                  FlexGrid::Field::date(4, QStringLiteral("Fecha")),
                                  {5, QStringLiteral("Abono"), [this](const Value& v) { return signed_(m_signo, v.toDouble()); }},
                                  FlexGrid::Field::amount(6, QStringLiteral("Tasa"), 5)});
        // The total carries the sign of its own document.
        for (int i = 0; i < rs.size(); ++i)
            vsAbonos->setTextMatrix(i + 1, 7, signed_(rs.at(i, QStringLiteral("Signo")).toString(),
                                                      rs.at(i, QStringLiteral("Total")).toDouble()));
    });
    vsAbonos->autoSize(1, vsAbonos->cols() - 1);
    // Focus goes to the grid so the Delete key reaches it.
    vsAbonos->setFocus(Qt::OtherFocusReason);
}

void frmMov_NotaCredito::moGetSaldo()
{
    // Lists the supplier's documents that this note can pay. The rate and amount columns are left
    // blank for the user.
    vsSaldo->setRows(1);
    Guarded([this] {
        const RowSet rs =
            RunCommand(ExecText::call(calls::GetPagosCxP::PayableByCreditNote).num(QStringLiteral("IdCxP"), double(m_idCxP)));
        vsSaldo->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                                 {2, QStringLiteral("IdMoneda")},
                                 {3, QStringLiteral("Documento")},
                                 {4, QStringLiteral("Numero")},
                                 FlexGrid::Field::date(5, QStringLiteral("Fecha"))});
        for (int i = 0; i < rs.size(); ++i)
            vsSaldo->setTextMatrix(i + 1, 6, signed_(rs.at(i, QStringLiteral("Signo")).toString(),
                                                     rs.at(i, QStringLiteral("Saldo")).toDouble()));
    });
    vsSaldo->autoSize(1, vsSaldo->cols() - 1);
    // After autoSize, the blank entry columns get the width of the balance column.
    vsSaldo->setColWidth(7, vsSaldo->colWidth(6));
    vsSaldo->setColWidth(8, vsSaldo->colWidth(6));
    vsSaldo->setFocus(Qt::OtherFocusReason);
}

void frmMov_NotaCredito::beforeSaldoEdit(int row, int col, bool& cancel)
{
    if (col != 7 && col != 8) {
        cancel = true;
        return;
    }
    // An amount needs a rate when the row's currency differs from the note's. For example, with a
    // rate of 0 and a different currency in column 2, the edit is refused with a message.
    if (col == 8 && ValNoCommas(vsSaldo->textMatrix(row, 7)) == 0 && vsSaldo->textMatrix(row, 2) != IdMoneda->tag()) {
        showMessage(QStringLiteral("La moneda a abonar es distinta al saldo, ingrese una tasa de cambio"),
                    QStringLiteral("Error"));
        cancel = true;
    }
}

void frmMov_NotaCredito::afterSaldoEdit(int row, int col)
{
    if (col == 7) {
        // A rate that reads as zero is shown as "0.00".
        if (ValNoCommas(vsSaldo->textMatrix(row, 7)) == 0) vsSaldo->setTextMatrix(row, 7, QStringLiteral("0.00"));
        // Only a rate edit ended by Enter moves on. The move waits until the editor closes and
        // checks again that the rate cell is still current.
        if (row == m_rateEnteredRow) {
            m_rateEnteredRow = 0;
            // Once the editor is gone.
            QTimer::singleShot(0, this, [this, row] {
                if (vsSaldo->row() == row && vsSaldo->col() == 7 && !vsSaldo->isEditing()) vsSaldo->setCol(8);
            });
        }
        return;
    }
    if (col != 8) return;
    // An amount that reads as zero is not sent.
    if (ValNoCommas(vsSaldo->textMatrix(row, 8)) == 0) {
        vsSaldo->setTextMatrix(row, 8, QStringLiteral("0.00"));
        return;
    }
    // The grid is reloaded after the call, so the call waits until the editor is gone.
    QTimer::singleShot(0, this, [this, row] { applyRow(row); });
}

ExecText frmMov_NotaCredito::applyCommand(int row) const
{
    // The amount and the rate are parsed from the row's cells. The note's key travels as IdCxP and
    // the paid document's key as IdCxPAbona.
    return ExecText::call(calls::SetPagosCxP::ApplyCreditNote)
        .num(QStringLiteral("IdCxP"), double(m_idCxP))
        .numText(QStringLiteral("IdCxPAbona"), vsSaldo->textMatrix(row, 1))
        .num(QStringLiteral("Valor"), ValNoCommas(vsSaldo->textMatrix(row, 8)))
        .num(QStringLiteral("Tasa"), ValNoCommas(vsSaldo->textMatrix(row, 7)));
}

void frmMov_NotaCredito::applyRow(int row)
{
    // The row may be gone by the time this deferred call runs, so its bounds are checked. Row 0 is
    // the header.
    if (row < 1 || row >= vsSaldo->rows()) return;
    QString error;
    // If the call fails or the server refuses it, the amount is reset to "0.00" and nothing is
    // reloaded.
    if (!Guarded([&] { error = ErrorText(RunCommand(applyCommand(row))); })) {
        vsSaldo->setTextMatrix(row, 8, QStringLiteral("0.00"));
        return;
    }
    if (!error.isEmpty()) {
        showMessage(error, QStringLiteral("Error"));
        vsSaldo->setTextMatrix(row, 8, QStringLiteral("0.00"));
        return;
    }
    // On success, the balance and the open documents reload. The reload clears the typed rates and
    // amounts.
    GetSaldoNota();
    moGetSaldo();
}

ExecText frmMov_NotaCredito::removeCommand(int row) const
{
    return ExecText::call(calls::SetPagosCxP::RemoveApplication)
        .numText(QStringLiteral("IdTabla"), vsAbonos->textMatrix(row, 1))
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

void frmMov_NotaCredito::removeApplication()
{
    // Nothing happens without a current data row. Row 0 is the header.
    if (vsAbonos->row() < 1 || vsAbonos->rows() < 2) return;
    QString error;
    // A refused removal says why instead of passing in silence.
    if (Guarded([&] { error = ErrorText(RunCommand(removeCommand(vsAbonos->row()))); }) && !error.isEmpty())
        showMessage(error, QStringLiteral("Error"));
    // Both reloads run whatever the result, so the labels and the list match the server.
    GetSaldoNota();
    GetAbonos();
}

} // namespace kelo
