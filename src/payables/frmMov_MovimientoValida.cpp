#include "frmMov_MovimientoValida.h"
#include "arMov_CxP.h"
#include "frmMov_ContrasenasValidaConta.h"
#include "shell/Permissions.h"
#include "platform/ui/UserDialogs.h"
#include "EntryLinesGrid.h"
#include "frmMov_LibroComprasData.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace kelo {

namespace {

const QString kGet = QStringLiteral("zebGetPagosCxP");
const QString kSet = QStringLiteral("zebSetPagosCxP");

qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }

QLabel* hiddenLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setVisible(false);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QString windowName(const QWidget* w) { return w ? w->objectName() : QString(); }

// Runs a public reload operation of another window, reached by its name.
void reloadWindow(QWidget* w, const char* operation)
{
    if (!w || !isLiveControl(w)) return;
    QMetaObject::invokeMethod(w, operation, Qt::DirectConnection);
}

QWidget* openRegister()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMov_MovimientosCon") && isLiveControl(w)) return w;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- window

frmMov_MovimientoValida::frmMov_MovimientoValida(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("frmMov_MovimientoValida"));
    setWindowTitle(QStringLiteral("Validacion Contable"));
    setKeyPreview(true);

    IdDocGasto = hiddenLabel(this, QStringLiteral("IdDocGasto"));
    LCDetalle1 = hiddenLabel(this, QStringLiteral("LCDetalle1"));
    LCDetalle2 = hiddenLabel(this, QStringLiteral("LCDetalle2"));
    LCDetalle3 = hiddenLabel(this, QStringLiteral("LCDetalle3"));

    auto* root = new QVBoxLayout(this);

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

    // The line being entered.
    auto* form = new QGridLayout;
    FechaPol = new EntryDateEdit(this);
    FechaPol->setObjectName(QStringLiteral("FechaPol"));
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
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, EntryLinesGrid::taxedColor());
    blue.setColor(QPalette::Text, EntryLinesGrid::taxedColor());
    lValorG = caption(this, QStringLiteral("Valor Grabado:"), QStringLiteral("lValorG"));
    lValorG->setPalette(blue);
    ValorG = new MaskEdit(this);
    ValorG->setObjectName(QStringLiteral("ValorG"));
    ValorG->setPalette(blue);
    lValorE = caption(this, QStringLiteral("Valor Excento:"), QStringLiteral("lValorE"));
    ValorE = new MaskEdit(this);
    ValorE->setObjectName(QStringLiteral("ValorE"));
    for (MaskEdit* box : {ValorG, ValorE}) {
        box->setMaxLength(25);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lNota->setPalette(red);
    form->addWidget(lNota, 6, 0, 1, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    root->addLayout(form);

    vsData = new EntryLinesGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    root->addWidget(vsData, 1);


    auto* buttons = new QHBoxLayout;
    btValidar = new QPushButton(QStringLiteral("Validar"), this);
    btValidar->setObjectName(QStringLiteral("btValidar"));
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btLimpiar = new QPushButton(QStringLiteral("Limpiar"), this);
    btLimpiar->setObjectName(QStringLiteral("btLimpiar"));
    btLimpiar->setToolTip(QStringLiteral("Eliminar la poliza actual y comenzar de nuevo"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    buttons->addStretch(1);
    buttons->addWidget(btValidar);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btLimpiar);
    buttons->addWidget(btRegresar);
    root->addLayout(buttons);

    QWidget* order[] = {FechaPol, IdGasto,  IdCuenta,      IdSucursal, IdCentroCosto, IdSeccion, ValorG,
                        ValorE,   cAgregar, vsData,        btValidar, btActualizar, btLimpiar, btRegresar};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(IdGasto, &MaskEdit::f1Pressed, this, &frmMov_MovimientoValida::openExpenseLookup);
    connect(IdGasto, &MaskEdit::dblClick, this, &frmMov_MovimientoValida::openExpenseLookup);
    connect(IdCuenta, &MaskEdit::f1Pressed, this, &frmMov_MovimientoValida::openAccountPicker);
    connect(IdCuenta, &MaskEdit::dblClick, this, &frmMov_MovimientoValida::openAccountPicker);

    // Leave checks; "Salir" runs none.
    connect(IdGasto, &MaskEdit::leaving, this, [this](QWidget* next, bool& refuse) {
        if (next == btRegresar) return;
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
    connect(ValorE, &MaskEdit::leaving, this, [this](QWidget* next, bool&) {
        if (next != btRegresar) valorELeaving();
    });
    connect(ValorG, &MaskEdit::leaving, this, [this](QWidget* next, bool&) {
        if (next != btRegresar) valorGLeaving();
    });

    connect(IdSucursal, &ComboList::rowChosen, this, [this] { Guarded([this] { sucursalChosen(); }); });
    connect(IdCentroCosto, &ComboList::rowChosen, this, [this] { Guarded([this] { centroCostoChosen(); }); });
    connect(FechaPol, &QDateEdit::dateChanged, this, [this] { fechaPolChanged(); });

    connect(cAgregar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Agregar);
    connect(btValidar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Validar);
    connect(btLimpiar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Limpiar);
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_MovimientoValida::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            key = 0;
            EliminarLinea();
        }
    });

    resize(760, 620);
}

frmMov_MovimientoValida::~frmMov_MovimientoValida() { release(); }

frmMov_LibroComprasData* frmMov_MovimientoValida::splitDialog() const { return m_split; }

// ---------------------------------------------------------------- commands

ExecText frmMov_MovimientoValida::cuentaPagosCommand() const
{
    return ExecText::proc(kGet).opt(QStringLiteral("22")).numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::partidaCommand() const
{
    return ExecText::proc(kGet)
        .opt(QStringLiteral("13"), QStringLiteral(" = "))
        .num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_MovimientoValida::headerCommand() const
{
    return ExecText::proc(kGet).opt(QStringLiteral("24")).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
}

ExecText frmMov_MovimientoValida::documentoImpuestoCommand() const
{
    return ExecText::proc(QStringLiteral("zebGetDocumentosGastos"))
        .opt(QStringLiteral("02"))
        .numText(QStringLiteral("IdDocGasto"), IdDocGasto->text());
}

ExecText frmMov_MovimientoValida::gastoCommand() const
{
    return ExecText::proc(QStringLiteral("zebGetGastosCompra"))
        .opt(QStringLiteral("01"))
        .num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto)));
}

ExecText frmMov_MovimientoValida::cuentaCommand() const
{
    return ExecText::proc(QStringLiteral("zebGetContaCuentas"))
        .opt(QStringLiteral("06"))
        .text(QStringLiteral("IdCuenta"), StripAccountCode(IdCuenta->value()));
}

ExecText frmMov_MovimientoValida::addLineCommand() const
{
    const QString comma = QStringLiteral(",");
    ExecText e = ExecText::proc(kSet).opt(QStringLiteral("18"));
    e.numText(QStringLiteral("IdCxP"), tag()).lead(comma);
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
    return e;
}

ExecText frmMov_MovimientoValida::deleteLineCommand(const QString& lineKey) const
{
    return ExecText::proc(kSet).opt(QStringLiteral("20")).numText(QStringLiteral("IdTabla"), lineKey);
}

ExecText frmMov_MovimientoValida::setDateCommand() const
{
    return ExecText::proc(kSet)
        .opt(QStringLiteral("19"))
        .date(QStringLiteral("FechaPol"), FechaPol->date())
        .numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::clearCommand() const
{
    return ExecText::proc(kSet).opt(QStringLiteral("14")).numText(QStringLiteral("IdCxP"), tag());
}

ExecText frmMov_MovimientoValida::validateCommand() const
{
    return ExecText::proc(kSet)
        .opt(QStringLiteral("15"))
        .numText(QStringLiteral("IdCxP"), tag())
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

// ---------------------------------------------------------------- life cycle

void frmMov_MovimientoValida::onLoad()
{
    m_opener = ls().EntryCaller;
    const QString caller = windowName(m_opener);
    if (caller == QLatin1String("frmMov_CajaChicaCon") || caller == QLatin1String("frmMov_LiquidacionesDoc") ||
        caller == QLatin1String("frmMov_ValDoc"))
        btValidar->setEnabled(false);
    IdCuenta->setMask(ls().ContaFormatoCuentas);
    Guarded([this] { FillSucursales(); });
    m_firstActivation = true;
    vsData->clearLines();
    vsData->autoSize(EntryLinesGrid::ColIdTabla, EntryLinesGrid::ColHaber);
    setDateQuietly(QDate::currentDate());
}

void frmMov_MovimientoValida::onActivate()
{
    if (m_firstActivation) {
        m_firstActivation = false;
        bool ok = true;
        if (!Guarded([this] { GetCuentaPagos(); })) ok = false;
        if (ok && m_cuentaPagos.isEmpty()) {
            ShowError(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
            close();
            return;
        }
        if (ok) Guarded([this] { GetPartida(); });
        if (ok) Guarded([this] { LoadDocumentHeader(); });
        // From here on, date changes are the user's.
        m_dateArmed = true;
    }
    Guarded([this] { DocumentoConImpuesto(); });
}

void frmMov_MovimientoValida::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    if (e->isAccepted()) {
        if (m_split) m_split->close();
        release();
    }
}

void frmMov_MovimientoValida::release()
{
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_opener);
}

bool frmMov_MovimientoValida::previewKey(QKeyEvent* e)
{
    // Enter on a button presses it; elsewhere it moves on as in every edit window.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            if (b->isEnabled()) b->click();
            return true;
        }
    }
    return KeloWindow::previewKey(e);
}

// ---------------------------------------------------------------- server reads

void frmMov_MovimientoValida::GetCuentaPagos()
{
    RowSet rs = RunCommand(cuentaPagosCommand());
    m_cuentaPagos.clear();
    QDate fecha;
    if (rs.size() > 0) {
        m_cuentaPagos = Nz(rs.at(0, QStringLiteral("IdCuentaPagos")), QString()).trimmed();
        const Value v = rs.at(0, QStringLiteral("FechaPol"));
        if (!v.isNull()) fecha = v.toDateTime().date();
    }
    if (!fecha.isValid()) fecha = ServerDate().date();
    setDateQuietly(fecha);
}

void frmMov_MovimientoValida::GetPartida()
{
    vsData->clearLines();
    vsData->loadLines(RunCommand(partidaCommand()));
}

void frmMov_MovimientoValida::LoadDocumentHeader()
{
    RowSet rs = RunCommand(headerCommand());
    if (rs.size() == 0) return;
    IdDocGasto->setText(Nz(rs.at(0, QStringLiteral("IdDocGasto")), QString()));
    lblTipo->setText(Nz(rs.at(0, QStringLiteral("Descripcion")), QString()));
    lblSerie->setText(Nz(rs.at(0, QStringLiteral("Serie")), QString()));
    lblNumero->setText(Nz(rs.at(0, QStringLiteral("Numero")), QString()));
    lblBase->setText(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()));
}

void frmMov_MovimientoValida::DocumentoConImpuesto()
{
    RowSet rs = RunCommand(documentoImpuestoCommand());
    const QString impuesto = rs.size() > 0 ? Nz(rs.at(0, QStringLiteral("Impuesto")), QString()) : QString();
    // Once off, the taxed value stays off for this window.
    if (impuesto != QLatin1String("S")) ValorG->setEnabled(false);
}

void frmMov_MovimientoValida::FillSucursales()
{
    FillCombo(IdSucursal, QStringLiteral("Sucursal"), QStringLiteral("IdSucursal"),
              ExecText::proc(QStringLiteral("zebGetContaSucursales")).opt(QStringLiteral("03")));
}

void frmMov_MovimientoValida::sucursalChosen()
{
    FillCombo(IdCentroCosto, QStringLiteral("CentroCosto"), QStringLiteral("IdCentroCosto"),
              ExecText::proc(QStringLiteral("zebGetContaCentroCosto"))
                  .opt(QStringLiteral("03"))
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag()));
}

void frmMov_MovimientoValida::centroCostoChosen()
{
    FillCombo(IdSeccion, QStringLiteral("Seccion"), QStringLiteral("IdSeccion"),
              ExecText::proc(QStringLiteral("zebGetContaSecciones"))
                  .opt(QStringLiteral("03"), QStringLiteral(" = "))
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag())
                  .text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()));
}

// ---------------------------------------------------------------- checks

void frmMov_MovimientoValida::tell(const QString& message)
{
    if (m_inLeaveCheck) QTimer::singleShot(0, this, [message] { ShowError(message); });
    else ShowError(message);
}

bool frmMov_MovimientoValida::ValidarGasto()
{
    if (ValNoCommas(controlTag(IdGasto)) == 0) return true;
    RowSet rs = RunCommand(gastoCommand());
    const QString account = rs.size() > 0 ? Nz(rs.at(0, QStringLiteral("IdCuenta")), QString()).trimmed() : QString();
    if (account.isEmpty()) {
        IdCuenta->setValue(QString());
        Cuenta->clear();
        tell(QStringLiteral("El gasto no tiene cuenta contable asignada"));
        return false;
    }
    IdCuenta->setValue(account);
    return true;
}

bool frmMov_MovimientoValida::ValidarCuenta()
{
    RowSet rs = RunCommand(cuentaCommand());
    if (rs.size() == 0) {
        tell(QStringLiteral("Cuenta Invalida"));
        return false;
    }
    Cuenta->setText(Nz(rs.at(0, QStringLiteral("Cuenta")), QString()));
    setControlTag(lSucursal, Nz(rs.at(0, QStringLiteral("Sucursal")), QString()));
    setControlTag(lCentroCosto, Nz(rs.at(0, QStringLiteral("CentroCosto")), QString()));
    setControlTag(lSeccion, Nz(rs.at(0, QStringLiteral("Seccion")), QString()));
    return true;
}

bool frmMov_MovimientoValida::isGT() const
{
    return ls().IdAgencia.trimmed().toUpper() == QLatin1String("GT");
}

// ---------------------------------------------------------------- look-ups

void frmMov_MovimientoValida::openExpenseLookup()
{
    if (!isEnabled()) return;
    ls().LookupKind = 18;
    ls().LookupMode = QStringLiteral("TAG");
    ls().LookupCaller = this;
    ls().LookupTarget = IdGasto;
    Guarded([] {
        // The look-up disables this window as it loads, and gives it back.
        KeloWindow* w = WindowRegistry::create(QStringLiteral("zConsultas"));
        if (!w) return;
        w->show();
        w->raise();
        w->activateWindow();
    });
}

void frmMov_MovimientoValida::openAccountPicker()
{
    if (!isEnabled()) return;
    ls().LookupKind = 2;
    ls().LookupMode = QStringLiteral("MED");
    ls().LookupCaller = this;
    ls().LookupAccountTarget = IdCuenta;
    Guarded([] {
        KeloWindow* w = WindowRegistry::create(QStringLiteral("zCuentasConta"));
        if (!w) return;
        w->show();
        w->raise();
        w->activateWindow();
    });
}

// ---------------------------------------------------------------- values

void frmMov_MovimientoValida::valorELeaving()
{
    const double v = ValNoCommas(ValorE->text());
    ValorE->setText(FormatAmount(v));
    if (v > 0) ValorG->setText(QStringLiteral("0.00"));
}

void frmMov_MovimientoValida::valorGLeaving()
{
    const double v = ValNoCommas(ValorG->text());
    ValorG->setText(FormatAmount(v));
    if (v <= 0) return;
    ValorE->setText(QStringLiteral("0.00"));
    if (isGT()) openSplit();
}

void frmMov_MovimientoValida::openSplit()
{
    if (m_split) return;
    setEnabled(false);
    ls().PurchaseBookCaller = this;
    auto* dlg = new frmMov_LibroComprasData;
    m_split = dlg;
    dlg->setTag(plainNumber(ValNoCommas(ValorG->text())));
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

// ---------------------------------------------------------------- entry date

void frmMov_MovimientoValida::setDateQuietly(const QDate& d)
{
    m_settingDate = true;
    FechaPol->setDate(d);
    m_settingDate = false;
}

void frmMov_MovimientoValida::fechaPolChanged()
{
    // Only the user's changes are sent; the opener's hand-over and the
    // window's own settings are not.
    if (!m_dateArmed || m_settingDate) return;
    Guarded([this] { CheckErrorRow(RunCommand(setDateCommand())); });
}

// ---------------------------------------------------------------- actions

void frmMov_MovimientoValida::Agregar()
{
    Guarded([this] {
        const bool gastoOk = ValidarGasto();
        const bool cuentaOk = ValidarCuenta();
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
        if (valorG == 0 && valorE == 0) {
            ShowError(QStringLiteral("Debe Ingresar un valor en el debe o el haber"));
            return;
        }
        if (isGT() && valorG > 0) {
            // Compared to the cent: a split of doubles that reads right must pass.
            const qint64 split = cents(ValNoCommas(LCDetalle1->text())) + cents(ValNoCommas(LCDetalle2->text())) +
                                 cents(ValNoCommas(LCDetalle3->text()));
            if (cents(valorG) != split) {
                ShowError(QStringLiteral("Debe registrar el dato de libro de compras"));
                return;
            }
        }
        if (!cuentaOk || !gastoOk) return;

        QString error;
        try {
            error = ErrorText(RunCommand(addLineCommand()));
        } catch (...) {
            // The lines show what the server keeps, whatever became of the add.
            Guarded([this] { GetPartida(); });
            throw;
        }
        GetPartida();
        if (!error.isEmpty()) {
            ShowError(error);
            return;
        }
        resetEntryFields();
    });
}

void frmMov_MovimientoValida::resetEntryFields()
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
    FillSucursales();
    IdCentroCosto->clearRows();
    IdSeccion->clearRows();
    IdGasto->setFocus(Qt::OtherFocusReason);
}

void frmMov_MovimientoValida::EliminarLinea()
{
    const int row = vsData->row();
    if (row <= 0 || vsData->rows() <= 1) return;
    // The separator and the totals row stand for no line: nothing to send.
    if (!vsData->isLineRow(row)) return;
    const QString key = vsData->textMatrix(row, EntryLinesGrid::ColIdTabla);
    Guarded([&] {
        RowSet answer = RunCommand(deleteLineCommand(key));
        GetPartida();
        CheckErrorRow(answer);
    });
    if (vsData->rows() > 1) vsData->setRow(std::min(row, vsData->rows() - 1));
}

void frmMov_MovimientoValida::Limpiar()
{
    if (askYesNo(QStringLiteral("Desea eliminar la partida e ingresar los datos contables de nuevo?"),
                 QStringLiteral("Limpiar?"))) {
        Guarded([this] {
            RowSet answer = RunCommand(clearCommand());
            GetPartida();
            CheckErrorRow(answer);
        });
    }
    // A pending purchase-book split goes with the entry it was made for.
    LCDetalle1->clear();
    LCDetalle2->clear();
    LCDetalle3->clear();
}

void frmMov_MovimientoValida::Validar()
{
    if (!btValidar->isEnabled()) return;
    if (!HasPermission(QStringLiteral("AE01"), ls().CurrentUser)) return;
    bool done = false;
    Guarded([&] { done = CheckErrorRow(RunCommand(validateCommand())); });
    if (!done) return;
    const qint64 id = qint64(ValNoCommas(tag()));
    Guarded([id] { PrintPayableDocument(id); });
    reloadWindow(openRegister(), "GetCxPTem");
    close();
}

void frmMov_MovimientoValida::Grabar()
{
    // Lines are stored as they are added; only the opener's list is refreshed.
    const QString caller = windowName(m_opener);
    if (caller == QLatin1String("frmMov_LiquidacionesDoc")) reloadWindow(m_opener, "GetPagosDocs");
    else if (caller == QLatin1String("frmMov_CajaChicaCon")) reloadWindow(m_opener, "GetCxPTem");
    close();
}

} // namespace kelo
