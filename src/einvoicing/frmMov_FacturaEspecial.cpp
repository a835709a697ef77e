/*
 * A window for entering a special invoice: it validates the supplier and the typed data, computes
 * withholdings, saves through a server call, and then either registers the invoice with the GFACE
 * or certifies it, depending on the FEL parameter, before printing. CalcularRetenciones stores
 * MontoIVA and MontoISR, and Imprimir later sends them with the save. The Serie combo's tag and
 * IdGasto's tag carry the chosen series and expense code that the checks and the save read. onLoad
 * calls LimpiarFactura, which refills the combos and the date. ReImprimir and Anular each ask for
 * a series and number and act on an invoice that was saved earlier.
 */
#include "frmMov_FacturaEspecial.h"
#include "shell/shared/WindowNames.h"
#include "FelExchange.h"
#include "FelWriter.h"
#include "Retenciones.h"
#include "arFacturaE.h"
#include "arFacturaENorsa.h"
#include "eFactura.h"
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
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Caption of every error box this window shows through showMessage.
const QString kTitle = QStringLiteral("Error");

// A maxLength of 0 or less leaves the box's default length. The Box type must offer setMaxLength
// and setReadOnly, which both QLineEdit and MaskEdit do here.
template <class Box = QLineEdit>
Box* lineEdit(QWidget* parent, const QString& name, int maxLength = 0, bool locked = false)
{
    auto* e = new Box(parent);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setReadOnly(locked);
    return e;
}

// Gives the three fields that open lookups (IdProveedor, IdGasto and CentroCosto) a light orange
// background.
void tintLookup(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(255, 224, 192));
    w->setPalette(p);
}

// The first character of a typed text that an electronic document cannot
// carry at all (control characters but tab and line ends); 0 when none.
char32_t forbiddenCharacter(const QString& text)
{
    // xmlSafe reports the names of the characters it would drop, and the loop maps the first such
    // name back to a character of the text. If no character has that name, the result is 0, just
    // as for clean text.
    QStringList dropped;
    fel::xmlSafe(text, 0, &dropped);
    if (dropped.isEmpty()) return 0;
    for (char32_t c : text.toUcs4())
        if (fel::characterName(c) == dropped.first()) return c;
    return 0;
}

} // namespace

frmMov_FacturaEspecial::frmMov_FacturaEspecial(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_FacturaEspecial);
    setWindowTitle(QStringLiteral("Factura Especial"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Key preview lets the window see keys before the focused field does. The lookup keys wired in
    // buildForm rely on it.
    setKeyPreview(true);
    buildForm();
}

void frmMov_FacturaEspecial::buildForm()
{
    // The supplier code takes at most 5 characters. Name, NIT and address are read-only, because
    // only ValidarProveedor or the supplier lookup fills them.
    IdProveedor = lineEdit<MaskEdit>(this, QStringLiteral("IdProveedor"), 5);
    Proveedor = lineEdit(this, QStringLiteral("Proveedor"), 0, true);
    Nit = lineEdit(this, QStringLiteral("Nit"), 0, true);
    Direccion = lineEdit(this, QStringLiteral("Direccion"), 0, true);
    Identidad = lineEdit(this, QStringLiteral("Identidad"), 20);
    // The series actually sent is this combo's tag, which is set from column 1 of the chosen row.
    // It is not the shown text.
    Serie = new ComboList(this);
    Serie->setObjectName(QStringLiteral("Serie"));
    Fecha = lineEdit(this, QStringLiteral("Fecha"), 0, true);
    IdGasto = lineEdit<MaskEdit>(this, QStringLiteral("IdGasto"));
    TipoCalculo = new ComboList(this);
    TipoCalculo->setObjectName(QStringLiteral("TipoCalculo"));
    TipoCompra = new ComboList(this);
    TipoCompra->setObjectName(QStringLiteral("TipoCompra"));
    // Valor is read-only because only CalcularRetenciones writes it. In the code shown, Cantidad
    // is only ever set to 1.00, by LimpiarFactura.
    Total = new AmountInput(QStringLiteral("Total"), this);
    Valor = new AmountInput(QStringLiteral("Valor"), this);
    Valor->setReadOnly(true);
    Cantidad = new AmountInput(QStringLiteral("Cantidad"), this);
    Cantidad->setReadOnly(true);
    CentroCosto = lineEdit<MaskEdit>(this, QStringLiteral("CentroCosto"));
    Descripcion = new QPlainTextEdit(this);
    Descripcion->setObjectName(QStringLiteral("Descripcion"));
    Descripcion->setFixedHeight(70);
    Descripcion->setTabChangesFocus(true);
    // These labels stay hidden. Their text is sent as IdSucursal, IdCentroCosto and IdSeccion with
    // each save.
    for (QLabel** l : {&IdSucursal, &IdCentroCosto, &IdSeccion}) {
        *l = new QLabel(this);
        (*l)->hide();
    }
    IdSucursal->setObjectName(QStringLiteral("IdSucursal"));
    IdCentroCosto->setObjectName(QStringLiteral("IdCentroCosto"));
    IdSeccion->setObjectName(QStringLiteral("IdSeccion"));
    // The casts give the braced list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(IdProveedor), static_cast<QWidget*>(IdGasto), static_cast<QWidget*>(CentroCosto)})
        tintLookup(w);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Proveedor:"), IdProveedor);
    form->addRow(QStringLiteral("Nombre:"), Proveedor);
    form->addRow(QStringLiteral("Nit:"), Nit);
    form->addRow(QStringLiteral("Direccion:"), Direccion);
    form->addRow(QStringLiteral("Doc. de Identidad:"), Identidad);
    form->addRow(QStringLiteral("Serie:"), Serie);
    form->addRow(QStringLiteral("Fecha:"), Fecha);
    form->addRow(QStringLiteral("Gasto:"), IdGasto);
    form->addRow(QStringLiteral("Tipo de Calculo:"), TipoCalculo);
    form->addRow(QStringLiteral("Tipo de Compra:"), TipoCompra);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(Total);
    amounts->addWidget(new QLabel(QStringLiteral("Valor Factura:"), this));
    amounts->addWidget(Valor);
    form->addRow(QStringLiteral("Monto a Pagar:"), amounts);
    form->addRow(QStringLiteral("Cantidad:"), Cantidad);
    form->addRow(QStringLiteral("Centro de Costo:"), CentroCosto);
    form->addRow(QStringLiteral("Descripcion:"), Descripcion);

    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette pp = panel->palette();
    pp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(pp);
    auto* buttons = new QHBoxLayout(panel);
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), panel);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    btAnular = new QPushButton(QStringLiteral("Anular"), panel);
    btAnular->setObjectName(QStringLiteral("btAnular"));
    cReImpre = new QPushButton(QStringLiteral("ReImprimir"), panel);
    cReImpre->setObjectName(QStringLiteral("cReImpre"));
    cSalida = new QPushButton(QStringLiteral("Salida"), panel);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    // No button acts as an auto-default button, so pressing Enter in a field does not press
    // Imprimir.
    for (QPushButton* b : {cImprimir, btAnular, cReImpre, cSalida}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(panel);
    // Together with the fixed-size window hint, this keeps the window at the layout's own size.
    root->setSizeConstraint(QLayout::SetFixedSize);

    useUpperCase(IdProveedor);
    selectAllOnFocus(IdProveedor);
    selectAllOnFocus(Identidad);
    useAmountKeys(Total);
    useAmountKeys(Cantidad);
    selectAllOnFocus(Total);
    selectAllOnFocus(Cantidad);
    // A focus-out from these two fields runs the checks in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(IdProveedor), static_cast<QWidget*>(Total)}) w->installEventFilter(this);
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    onLookupKeys(IdGasto, this, [this] { openExpenseLookup(); });
    onLookupKeys(CentroCosto, this, [this] { openCostCentre(); });

    // Changing the calculation type or the purchase type recomputes the withholdings from the
    // current Total.
    connect(TipoCalculo, &ComboList::rowChosen, this, [this] { CalcularRetenciones(); });
    connect(TipoCompra, &ComboList::rowChosen, this, [this] { CalcularRetenciones(); });
    // Keeps the series tag in step with the row the user chose. checkBeforeSave refuses an empty
    // tag.
    connect(Serie, &ComboList::rowChosen, this, [this](int r) { Serie->setTag(Serie->columnText(r, 1)); });
    // Salida closes the window directly; the other three buttons run their actions through
    // GuardedSlot.
    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_FacturaEspecial::Imprimir));
    connect(btAnular, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_FacturaEspecial::Anular));
    connect(cReImpre, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_FacturaEspecial::ReImprimir));
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);
}

void frmMov_FacturaEspecial::onLoad()
{
    // Every opening starts from a cleared form, with the series list and the server date read
    // again.
    LimpiarFactura();
    IdProveedor->setFocus();
}

// The supplier, the entered values and the withholdings are all cleared. IdGasto's tag is also
// cleared because the chosen expense lives there, not in the text. Both combos are rebuilt so that
// the first rows (Descontar and Bienes) are chosen. Imprimir sends only their first letters, D or
// A and B or S.
void frmMov_FacturaEspecial::LimpiarFactura()
{
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{IdProveedor, Proveedor, Direccion, Nit, Identidad, IdGasto, Total, Valor,
                                                           CentroCosto}) e->clear();
    setControlTag(IdGasto, QString());
    Descripcion->clear();
    for (QLabel* l : {IdSucursal, IdCentroCosto, IdSeccion}) l->clear();
    Cantidad->setText(QStringLiteral("1.00"));
    TipoCalculo->clearRows();
    TipoCalculo->addRow({QStringLiteral("Descontar")});
    TipoCalculo->addRow({QStringLiteral("Absorber")});
    TipoCalculo->selectRow(0);
    TipoCompra->clearRows();
    TipoCompra->addRow({QStringLiteral("Bienes")});
    TipoCompra->addRow({QStringLiteral("Servicios")});
    TipoCompra->selectRow(0);
    // A cleared form carries no withholdings of an earlier invoice.
    clearWithholdings();
    // The two server reads run last, inside Guarded, so the local reset is already done before
    // either of them is attempted.
    Guarded([&] {
        FillCombo(Serie, QStringLiteral("Descripcion"), QStringLiteral("Serie"),
                  ExecText::sql(QStringLiteral("Select Serie, Descripcion from Series_FEspecial Where Estado = 'A'")));
        Fecha->setText(FormatDate(ServerDate().date()));
    });
}

void frmMov_FacturaEspecial::clearWithholdings()
{
    MontoIVA = 0;
    MontoISR = 0;
    Valor->clear();
}

// Returns true when the supplier is refused, not when it is valid. A refusal empties the code,
// name, address and NIT and puts the focus back on the code. If the query itself fails inside
// Guarded, the result stays false and the fields keep their values.
bool frmMov_FacturaEspecial::ValidarProveedor()
{
    bool refused = false;
    Guarded([&] {
        const RowSet rs = RunCommand(ExecText::call(calls::GetProveedores::SpecialInvoiceCheck)
                                         .text(QStringLiteral("IdProveedor"), IdProveedor->text()));
        if (rs.size() == 0) {
            showMessage(QStringLiteral("Proveedor invalido"), kTitle);
            for (QLineEdit* e : std::initializer_list<QLineEdit*>{Proveedor, Direccion, Nit, IdProveedor}) e->clear();
            IdProveedor->setFocus();
            refused = true;
            return;
        }
        Proveedor->setText(rs.at(0, QStringLiteral("NOMBRE")).toString());
        Direccion->setText(rs.at(0, QStringLiteral("DIRECCION")).toString());
        Nit->setText(rs.at(0, QStringLiteral("NIT")).toString());
    });
    return refused;
}

void frmMov_FacturaEspecial::CalcularRetenciones()
{
    // Total is the amount to pay. The second argument is true only for Descontar, and the VAT
    // factor comes from the login state.
    const double t = ValNoCommas(Total->text());
    const Retenciones r = kelo::CalcularRetenciones(t, TipoCalculo->currentText() == QLatin1String("Descontar"), ls().IvaFactor);
    // When nothing could be computed, the earlier Valor, MontoIVA and MontoISR are kept as they
    // were.
    if (!r.computed) return;
    Valor->setText(r.valor);
    MontoIVA = r.montoIVA;
    MontoISR = r.montoISR;
}

void frmMov_FacturaEspecial::totalLeft()
{
    // A zero, negative or empty amount clears Valor and both withholdings. checkBeforeSave then
    // refuses the zero Valor.
    if (ValNoCommas(Total->text()) <= 0) {
        // No amount, no withholdings: nothing stale can be saved.
        clearWithholdings();
        return;
    }
    // The typed amount is rewritten with two decimals before the withholdings are computed from
    // it.
    Total->setText(FormatAmount(ValNoCommas(Total->text()), 2));
    CalcularRetenciones();
}

bool frmMov_FacturaEspecial::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && (watched == IdProveedor || watched == Total)) {
        // Leaving towards "Anular", "ReImprimir" or "Salida" checks nothing.
        QWidget* to = QApplication::focusWidget();
        const bool validates = to && to->window() == this && to != btAnular && to != cReImpre && to != cSalida;
        if (validates && isEnabled()) {
            if (watched == Total) {
                // Total's value is only used once commit accepts the typed text.
                if (Total->commit()) totalLeft();
            }
            else if (!IdProveedor->text().isEmpty() && ValidarProveedor()) return false;
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

void frmMov_FacturaEspecial::openSupplierLookup()
{
    if (!isEnabled()) return;
    // Does nothing while the window is disabled, the same condition under which eventFilter skips
    // validation.
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Text, Proveedor);
}

// Tag mode stores the chosen expense in IdGasto's tag, which checkBeforeSave requires and Imprimir
// sends as IdGasto.
void frmMov_FacturaEspecial::openExpenseLookup() { OpenLookup(this, IdGasto, ListLookup::Expenses, LookupMode::Tag); }

void frmMov_FacturaEspecial::openCostCentre() { OpenCostCentreLookup(this); }

bool frmMov_FacturaEspecial::checkBeforeSave()
{
    // The check empties a refused code, which the first check below then refuses.
    ValidarProveedor();
    const QString identidad = Identidad->text();
    struct Check {
        bool fails;
        const char* message;
    };
    bool numeric = false;
    QLocale::c().toDouble(identidad.trimmed(), &numeric);
    // Every condition is evaluated first, but only the first failing one, in this order, is shown.
    // For example, the identity " 123" passes the blank and numeric tests and fails on the space
    // test. Only the whole identity text is parsed as a number, using the C locale.
    const Check checks[] = {
        {IdProveedor->text().isEmpty(), "Proveedor invalido"},
        {Direccion->text().isEmpty(), "La direccion es obligatoria"},
        {identidad.trimmed().isEmpty(), "El documento de identidad es obligatorio"},
        {Serie->tag().trimmed().isEmpty(), "Debe seleccionar una serie de Facturas"},
        {controlTag(IdGasto).trimmed().isEmpty(), "Seleccione un gasto"},
        {ValNoCommas(Cantidad->text()) == 0, "La cantidad es obligatoria"},
        {ValNoCommas(Valor->text()) == 0, "Debe ingresar un valor mayor a cero"},
        {Descripcion->toPlainText().trimmed().isEmpty(), "Escriba una descripcion valida"},
        {identidad.contains(u' '), "La identidad no puede llevar espacios"},
        {!numeric, "La identidad debe de ser numerica"},
    };
    for (const Check& c : checks) {
        if (c.fails) {
            showMessage(QString::fromUtf8(c.message), kTitle);
            return false;
        }
    }
    // The electronic document cannot carry a control character: it is named, never dropped unseen.
    if (const char32_t c = forbiddenCharacter(Descripcion->toPlainText())) {
        showMessage(QStringLiteral("La descripcion contiene el caracter %1, que la factura electronica no admite. Quitelo.")
                        .arg(fel::characterName(c)),
                    kTitle);
        return false;
    }
    // What the electronic document cannot carry is refused before the invoice
    // is saved, not by the certifier after it.
    if (GetParameter(QStringLiteral("FEL")) == QLatin1String("S")) {
        const Check fel[] = {
            {fel::blankInDocument(Direccion->text()), fel::kAddressBlank},
            {!fel::identityFitsDocument(identidad), fel::kIdentityMalformed},
        };
        for (const Check& c : fel) {
            if (c.fails) {
                showMessage(QString::fromUtf8(c.message), kTitle);
                return false;
            }
        }
    }
    return true;
}

void frmMov_FacturaEspecial::Imprimir()
{
    if (!checkBeforeSave()) return;
    const QString serie = Serie->tag();
    RowSet answer;
    const bool saved = Guarded([&] {
        // Any value of Contabiliza other than "N", including an empty one, selects the call that
        // also posts the invoice.
        const bool post = GetParameter(QStringLiteral("Contabiliza")) != QLatin1String("N");
        ExecText save = ExecText::call(post ? calls::SetPagosFacturaEspecial::SaveAndPost : calls::SetPagosFacturaEspecial::Save);
        save.text(QStringLiteral("Serie"), serie).lead(QStringLiteral(","));
        save.text(QStringLiteral("IdProveedor"), IdProveedor->text()).lead(QStringLiteral(","));
        save.text(QStringLiteral("Identidad"), Identidad->text(), QStringLiteral(" =")).lead(QStringLiteral(","));
        // Only the first letters of the two combos are sent: D or A, and B or S.
        save.text(QStringLiteral("TipoCalculo"), TipoCalculo->currentText().left(1)).lead(QStringLiteral(","));
        save.text(QStringLiteral("TipoCompra"), TipoCompra->currentText().left(1)).lead(QStringLiteral(","));
        save.num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto))).lead(QStringLiteral(","));
        // The amount saved as Total is the computed invoice value in Valor, not the typed amount
        // to pay. IVA and ISR come from the last calculation.
        save.num(QStringLiteral("Total"), ValNoCommas(Valor->text())).lead(QStringLiteral(","));
        save.num(QStringLiteral("IVA"), MontoIVA).lead(QStringLiteral(","));
        save.num(QStringLiteral("ISR"), MontoISR).lead(QStringLiteral(","));
        save.num(QStringLiteral("Cantidad"), ValNoCommas(Cantidad->text())).lead(QStringLiteral(","));
        save.text(QStringLiteral("Descripcion"), Descripcion->toPlainText()).lead(QStringLiteral(","));
        save.text(QStringLiteral("IdSucursal"), IdSucursal->text()).lead(QStringLiteral(","));
        save.text(QStringLiteral("IdCentroCosto"), IdCentroCosto->text()).lead(QStringLiteral(","));
        save.text(QStringLiteral("IdSeccion"), IdSeccion->text()).lead(QStringLiteral(","));
        save.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
        answer = RunCommand(save);
    });
    // A failed save returns with the form untouched, so the user can correct it and press Imprimir
    // again.
    if (!saved || !CheckErrorRow(answer)) return;
    // The number the server assigned is kept in Numero and used for registration or certification
    // and for printing.
    Numero = int(answer.at(0, QStringLiteral("Numero")).toInt());

    if (GetParameter(QStringLiteral("FEL")) != QLatin1String("S")) {
        // Only a result of exactly 3 (registered with a matching number) counts as success. Per
        // RegistrarDTE's declaration, the other results are failures it has already shown.
        if (RegistrarDTE(serie, Numero) != GfaceRegistrado) {
            // Saved but not registered: as on the FEL path, a clean form so
            // that the same purchase is not saved twice.
            showMessage(QStringLiteral("La factura especial %1-%2 quedo grabada pero NO fue registrada en el GFACE. "
                                       "Puede registrarla e imprimirla despues con ReImprimir.")
                            .arg(serie)
                            .arg(Numero),
                        kTitle);
            LimpiarFactura();
            IdProveedor->setFocus();
            return;
        }
        // On the GFACE path the invoice prints through ImprimirFACE. On the FEL path,
        // printCertified chooses the format.
        ImprimirFACE(serie, Numero);
        anotherInvoice();
        return;
    }
    if (!CertificarDTE(QStringLiteral("FESP"), serie, Numero)) {
        // Saved but not certified: say so, and start a clean form so the same
        // purchase is not saved twice.
        showMessage(QStringLiteral("La factura especial %1-%2 quedo grabada pero NO fue certificada. "
                                   "Puede certificarla e imprimirla despues con ReImprimir.")
                        .arg(serie)
                        .arg(Numero),
                    kTitle);
        LimpiarFactura();
        IdProveedor->setFocus();
        return;
    }
    printCertified(serie, Numero);
    anotherInvoice();
}

void frmMov_FacturaEspecial::anotherInvoice()
{
    // Yes starts a fresh form; No closes the window.
    if (askYesNo(QStringLiteral("Desea ingresar otra factura especial?"), QStringLiteral("Otra?"))) {
        LimpiarFactura();
        IdProveedor->setFocus();
    } else {
        close();
    }
}

void frmMov_FacturaEspecial::printCertified(const QString& serie, int numero)
{
    const QString format = GetParameter(QStringLiteral("FelFormatoFE"));
    // FelFormatoFE selects one of five printed layouts, 01 to 05.
    if (format == QLatin1String("01")) ImprimirFacturaE(serie, numero);
    else if (format == QLatin1String("02")) ImprimirFacturaENorsa(serie, numero);
    else if (format == QLatin1String("03")) ImprimirFacturaEOdrin(serie, numero);
    else if (format == QLatin1String("04")) ImprimirFacturaELusar(serie, numero);
    else if (format == QLatin1String("05")) ImprimirFacturaEQuenta(serie, numero);
    // Any other value prints nothing.
}

bool frmMov_FacturaEspecial::askInvoice(QString* serie, int* numero)
{
    // Cancelling either prompt returns false without any message.
    const std::optional<QString> s = UserDialogs::current().input(QStringLiteral("Serie"), QStringLiteral("Serie"), QString());
    if (!s) return false;
    const std::optional<QString> n = UserDialogs::current().input(QStringLiteral("Numero"), QStringLiteral("Numero"), QString());
    if (!n) return false;
    bool ok = false;
    // Only a positive whole number is accepted, so "0" and "12x" both show the error. The series
    // is trimmed and upper-cased, so " a " becomes "A".
    const int number = n->trimmed().toInt(&ok);
    if (!ok || number <= 0) {
        ShowError(QStringLiteral("ERROR EN EL NUMERO DE FACTURA"));
        return false;
    }
    *serie = s->trimmed().toUpper();
    *numero = number;
    return true;
}

void frmMov_FacturaEspecial::ReImprimir()
{
    QString serie;
    int numero = 0;
    if (!askInvoice(&serie, &numero)) return;
    // Reprinting repeats the registration or certification before printing, so an invoice that
    // failed that step after being saved can be finished here.
    if (GetParameter(QStringLiteral("FEL")) != QLatin1String("S")) {
        if (RegistrarDTE(serie, numero) == GfaceRegistrado) ImprimirFACE(serie, numero);
        return;
    }
    if (CertificarDTE(QStringLiteral("FESP"), serie, numero)) printCertified(serie, numero);
}

void frmMov_FacturaEspecial::Anular()
{
    QString serie;
    int numero = 0;
    if (!askInvoice(&serie, &numero)) return;
    const QString name = QStringLiteral("%1-%2").arg(serie).arg(numero);
    int existe = 0;
    if (!Guarded([&] {
            const RowSet rs = RunCommand(ExecText::call(calls::GetFel::InvoiceState, {.name = QStringLiteral("OPcion")})
                                             .text(QStringLiteral("Serie"), serie)
                                             .num(QStringLiteral("Numero"), numero));
            // Existe is 1 when the invoice has to be annulled at the certifier first. An empty
            // result counts as 0, and then only the books are annulled.
            existe = rs.size() ? int(rs.at(0, QStringLiteral("Existe")).toInt()) : 0;
        }))
        return;
    const bool annulledAtCertifier = existe == 1;
    // If the certifier refuses, the method stops before anything changes in the company's books.
    if (annulledAtCertifier && !AnularDTE(QStringLiteral("FESP"), serie, numero)) return;
    RowSet answer;
    if (!Guarded([&] {
            answer = RunCommand(ExecText::call(calls::GetPagosCxP::CancelSpecialInvoice)
                                    .text(QStringLiteral("Serie"), serie)
                                    .num(QStringLiteral("Numero"), numero)
                                    .text(QStringLiteral("IdUsuario"), ls().CurrentUser));
        }))
        return;
    const QString error = ErrorText(answer);
    if (!error.isEmpty()) {
        // Once the certifier has annulled the invoice, a failure in the books gets its own
        // message, which tells the user not to annul it at the certifier again.
        if (annulledAtCertifier)
            ShowError(QStringLiteral("La factura especial %1 quedo ANULADA en el certificador (SAT), pero el servidor no la anulo "
                                     "en los libros de la empresa: %2\nComuniquese con el administrador del sistema para "
                                     "anularla en el sistema; no vuelva a anularla en el certificador.")
                          .arg(name, error));
        else
            ShowError(error);
        return;
    }
    showMessage(QStringLiteral("Factura anulada exitosamente"), QStringLiteral("Anulacion"));
}

void registerEInvoicingWindows()
{
    // Registers a factory under the window's name, so each request creates a new window.
    WindowRegistry::add(WindowNames::frmMov_FacturaEspecial, [] { return new frmMov_FacturaEspecial; });
}

} // namespace kelo
