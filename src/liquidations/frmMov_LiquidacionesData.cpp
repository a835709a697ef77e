/*
 * Enters a new liquidation document (CxL) of the advance whose documents window is open, or edits
 * a saved one, together with its accounting lines. The Tag holds the IdCxL, and control tags carry
 * the supplier id (IdProveedor), the source payable (cIdCxp), the exchange factor (Tasa) and the
 * expense (IdGasto). The hidden label IdMonedaLQ holds the advance's currency. takeMode fixes new
 * or existing on first use, and an existing document is read by GetDocCxL and GetPartida. Grabar
 * validates, recomputes the rate and inserts or updates; a document taken from a payable then gets
 * server-built lines. Agregar and LimpiarPartida edit lines by hand, and PendingDocumentPicker
 * hands a chosen payable back through takePayableDocument.
 */
#include "frmMov_LiquidacionesData.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The Tag of this window is the advance id (advanceId), and this window is reloaded and released
// when this one closes.
const QString kDocumentsWindow = WindowNames::frmMov_LiquidacionesDoc;
// Index 1 is the "Partida Contable" tab, the second one added in the constructor.
constexpr int kLinesTab = 1;

// Amounts get 2 decimals unless told otherwise; Tasa asks for 5.
AmountInput* amountBox(QWidget* parent, const char* name, int decimals = 2)
{
    return new AmountInput(QString::fromLatin1(name), parent, AmountSpec{decimals});
}

template <class T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QDate valueDate(const Value& v)
{
    return v.toDateTime().date();
}

} // namespace

frmMov_LiquidacionesData::frmMov_LiquidacionesData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesData);
    setWindowTitle(QStringLiteral("Ingreso de Documentos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    SSTab1 = named(new QTabWidget(this), "SSTab1");
    auto* documentTab = new QWidget;
    auto* entryTab = new QWidget;
    // Both tabs must be built before the connects below, because cLimpiar, cIdCxp and cAgregar are
    // created inside them.
    buildDocumentTab(documentTab);
    buildEntryTab(entryTab);
    SSTab1->addTab(documentTab, QStringLiteral("Documento"));
    SSTab1->addTab(entryTab, QStringLiteral(" Partida Contable"));

    btActualizar = named(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btLimpiar = named(new QPushButton(QStringLiteral("Limpiar"), this), "btLimpiar");
    btLimpiar->setToolTip(QStringLiteral("Eliminar la poliza actual y comenzar de nuevo"));
    btRegresar = named(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    // Hidden label whose text is the advance's currency id, set through setAdvanceCurrency. The
    // document is foreign when IdMoneda's tag differs from it, and it is the target currency of
    // the exchange factor.
    IdMonedaLQ = named(new QLabel(this), "IdMonedaLQ");
    IdMonedaLQ->hide();

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(btActualizar);
    bar->addWidget(btLimpiar);
    bar->addWidget(btRegresar);
    auto* root = new QVBoxLayout(this);
    root->addWidget(SSTab1, 1);
    root->addLayout(bar);

    connect(btActualizar, &QPushButton::clicked, this, &frmMov_LiquidacionesData::Grabar);
    connect(btLimpiar, &QPushButton::clicked, this, &frmMov_LiquidacionesData::LimpiarPartida);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
    // LimpiarForma runs server calls through FillCombo, so it is wrapped to catch failures.
    connect(cLimpiar, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_LiquidacionesData::LimpiarForma));
    connect(cIdCxp, &QPushButton::clicked, this, &frmMov_LiquidacionesData::CargarDeCxP);
    connect(cAgregar, &QPushButton::clicked, this, &frmMov_LiquidacionesData::Agregar);

    resize(760, 520);
}

frmMov_LiquidacionesData::~frmMov_LiquidacionesData() = default;

void frmMov_LiquidacionesData::buildDocumentTab(QWidget* tab)
{
    cLimpiar = named(new QPushButton(QStringLiteral("Limpiar Forma"), tab), "cLimpiar");
    cIdCxp = named(new QPushButton(QStringLiteral("Cargar de Cuenta por Pagar"), tab), "cIdCxp");
    IdProveedor = named(new MaskEdit(tab), "IdProveedor");
    // The supplier box starts disabled; clearDocumentFields enables it. The supplier id used by
    // Grabar and CargarDeCxP is the box's control tag, not its text.
    IdProveedor->setReadOnly(true);
    IdProveedor->setEnabled(false);
    paintBoxBackground(IdProveedor, QColor(0xFF, 0xFF, 0xC0));
    IdProveedor->installEventFilter(this);
    onLookupKeys(IdProveedor, this, [this] { openLookup(IdProveedor, ListLookup::Suppliers); });
    IdDocGasto = named(new ComboList(tab), "IdDocGasto");
    Serie = named(new QLineEdit(tab), "Serie");
    Serie->setMaxLength(20);
    Numero = named(new QLineEdit(tab), "Numero");
    Numero->setMaxLength(50);
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), tab);
    Vence = DatePicker::typedBox(QStringLiteral("Vence"), tab);
    IdMoneda = named(new ComboList(tab), "IdMoneda");
    Valor = amountBox(tab, "Valor");
    Tasa = amountBox(tab, "Tasa", 5);
    Total = amountBox(tab, "Total");
    // Total is only computed: RateStep sets it to factor × Valor, or it comes from a payable or a
    // saved document.
    Total->setReadOnly(true);
    Liquidar = amountBox(tab, "Liquidar");
    Observaciones = named(new QPlainTextEdit(tab), "Observaciones");
    Observaciones->setTabChangesFocus(true);
    Observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1 = named(new QLineEdit(tab), "Text1");
    // lMoneda sits at row 4, column 4, beside the Total box.
    lMoneda = named(new QLabel(QStringLiteral("Total:"), tab), "lMoneda");

    auto* g = new QGridLayout(tab);
    g->addWidget(cLimpiar, 0, 1);
    g->addWidget(cIdCxp, 0, 3);
    const std::pair<const char*, QWidget*> left[] = {{"Proveedor:", IdProveedor}, {"Documento:", IdDocGasto},
                                                     {"Serie:", Serie},           {"Numero:", Numero},
                                                     {"Fecha:", Fecha},           {"Vence:", Vence}};
    // Both caption columns fill rows 1 to 6. After the second loop r is 7, so the description goes
    // on row 7 and spans columns 1 to 4.
    int r = 1;
    for (const auto& [text, field] : left) {
        g->addWidget(caption(tab, QString::fromUtf8(text)), r, 0);
        g->addWidget(field, r, 1);
        ++r;
    }
    const std::pair<const char*, QWidget*> right[] = {{"Moneda:", IdMoneda}, {"(Saldo) Valor:", Valor},
                                                      {"Tasa:", Tasa},       {"Total:", Total},
                                                      {"A Liquidar:", Liquidar}, {"Valor Real:", Text1}};
    r = 1;
    for (const auto& [text, field] : right) {
        g->addWidget(caption(tab, QString::fromUtf8(text)), r, 2);
        g->addWidget(field, r, 3);
        ++r;
    }
    g->addWidget(lMoneda, 4, 4);
    g->addWidget(caption(tab, QStringLiteral("Descripcion:"), Qt::AlignRight | Qt::AlignTop), r, 0);
    g->addWidget(Observaciones, r, 1, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The tab order skips Total, which is read-only, and Text1.
    QWidget* order[] = {IdProveedor, IdDocGasto, Serie, Numero, Fecha, Vence, IdMoneda, Valor, Tasa, Liquidar,
                        Observaciones};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Leaving a box, changed or not, runs its step.
    Valor->installEventFilter(this);
    Tasa->installEventFilter(this);
    Liquidar->installEventFilter(this);
    // A blank due date takes the document date on leaving; for example, Fecha 10 March with Vence
    // empty becomes Vence 10 March.
    connect(Vence, &DatePicker::leaving, this, [this](QWidget*) {
        if (!Vence->date().isValid()) Vence->setDate(Fecha->date());
    });
}

void frmMov_LiquidacionesData::buildEntryTab(QWidget* tab)
{
    FechaPol = named(new DatePicker(tab), "FechaPol");
    IdGasto = named(new MaskEdit(tab), "IdGasto");
    IdGasto->setReadOnly(true);
    paintBoxBackground(IdGasto, QColor(0xFF, 0xFF, 0xC0));
    IdGasto->installEventFilter(this);
    onLookupKeys(IdGasto, this, [this] { openLookup(IdGasto, ListLookup::Expenses); });
    IdCuenta = named(new QLabel(tab), "IdCuenta");
    Cuenta = named(new QLabel(tab), "Cuenta");
    lSucursal = named(new QLabel(QStringLiteral("Sucursal:"), tab), "lSucursal");
    lCentroCosto = named(new QLabel(QStringLiteral("Centro Costo:"), tab), "lCentroCosto");
    lSeccion = named(new QLabel(QStringLiteral("Seccion:"), tab), "lSeccion");
    IdSucursal = named(new ComboList(tab), "IdSucursal");
    IdCentroCosto = named(new ComboList(tab), "IdCentroCosto");
    IdSeccion = named(new ComboList(tab), "IdSeccion");
    Debe = amountBox(tab, "Debe");
    // Valor, Tasa and Liquidar already exist because the document tab is built first, and Debe was
    // created just above.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{Valor, Tasa, Liquidar, Debe}) useAmountKeys(box);
    cAgregar = named(new QPushButton(QStringLiteral("Agregar"), tab), "cAgregar");
    ValorF = named(new QLabel(tab), "ValorF");

    vsData = named(new FlexGrid(tab), "vsData");
    // Column layout: 0 is fixed; 1 to 7 are hidden ids and names (IdTabla, branch, centre,
    // section); 8 is the account code; 9 the account; 10 the cost centre; 11 to 14 the debit and
    // credit, each in the transaction and the local currency.
    vsData->setCols(15);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    const char* const headers[] = {"",        "IdTabla",    "IdSucursal",      "Sucursal",   "IdCentroCosto",
                                   "Centro de Costo", "IdSeccion", "Seccion", "Codigo",     "Cuenta",
                                   "Centro de Costo", "Debe Tran.", "Debe Local", "Haber Tran.", "Haber Local"};
    for (int c = 0; c < 15; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    for (int c = 1; c <= 7; ++c) vsData->setColHidden(c, true);
    for (int c = 11; c <= 14; ++c) vsData->setColAlignment(c, FlexGrid::Align::Right);

    auto* g = new QGridLayout(tab);
    g->addWidget(caption(tab, QStringLiteral("Fecha Partida:")), 0, 0);
    g->addWidget(FechaPol, 0, 1);
    g->addWidget(caption(tab, QStringLiteral("Valor Factura:")), 0, 2);
    g->addWidget(ValorF, 0, 3);
    g->addWidget(caption(tab, QStringLiteral("Gasto:")), 1, 0);
    g->addWidget(IdGasto, 1, 1, 1, 3);
    g->addWidget(caption(tab, QStringLiteral("Cuenta:")), 2, 0);
    g->addWidget(IdCuenta, 2, 1);
    g->addWidget(Cuenta, 2, 2, 1, 2);
    g->addWidget(lSucursal, 3, 0, Qt::AlignRight);
    g->addWidget(IdSucursal, 3, 1);
    g->addWidget(lCentroCosto, 3, 2, Qt::AlignRight);
    g->addWidget(IdCentroCosto, 3, 3);
    g->addWidget(lSeccion, 4, 0, Qt::AlignRight);
    g->addWidget(IdSeccion, 4, 1);
    g->addWidget(caption(tab, QStringLiteral("Valor:")), 4, 2);
    g->addWidget(Debe, 4, 3);
    g->addWidget(cAgregar, 4, 4);
    g->addWidget(vsData, 5, 0, 1, 5);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The combos cascade: choosing a branch refills the cost centres, and choosing a centre
    // refills the sections for that branch and centre.
    connect(IdSucursal, &ComboList::rowChosen, this, GuardedSlot([this] { fillCentres(); }));
    connect(IdCentroCosto, &ComboList::rowChosen, this, GuardedSlot([this] { fillSections(); }));
}

void frmMov_LiquidacionesData::setAdvanceCurrency(const QString& currency) { IdMonedaLQ->setText(currency); }

bool frmMov_LiquidacionesData::linesTabShown() const { return SSTab1->isTabVisible(kLinesTab); }

void frmMov_LiquidacionesData::showLinesTab(bool on) { SSTab1->setTabVisible(kLinesTab, on); }

// Empty when the documents window was not open at load, so a new document is then saved with an
// IdPago of zero.
QString frmMov_LiquidacionesData::advanceId() const { return m_documents ? controlTag(m_documents) : QString(); }

// --- commands -------------------------------------------------------------------------

ExecText frmMov_LiquidacionesData::saveCommand(bool isNew) const
{
    const QString comma = QStringLiteral(",");
    // Insert or Update are chosen by isNew, with " = " between name and value and each parameter
    // led by a comma. IdCxL comes from the Tag, which Grabar fills with a new correlative before
    // an insert.
    ExecText e = ExecText::call(isNew ? calls::SetPagosCxL::Insert : calls::SetPagosCxL::Update, QStringLiteral(" = "));
    e.num(QStringLiteral("IdCxL"), ValNoCommas(tag())).lead(comma);
    e.num(QStringLiteral("IdCxP"), ValNoCommas(controlTag(cIdCxp))).lead(comma);
    e.num(QStringLiteral("IdPago"), ValNoCommas(advanceId())).lead(comma);
    e.text(QStringLiteral("IdProveedor"), controlTag(IdProveedor)).lead(comma);
    e.numText(QStringLiteral("IdDocGasto"), IdDocGasto->tag()).lead(comma);
    e.text(QStringLiteral("IdMoneda"), IdMoneda->tag()).lead(comma);
    e.text(QStringLiteral("Serie"), Serie->text()).lead(comma);
    e.text(QStringLiteral("Numero"), Numero->text()).lead(comma);
    e.date(QStringLiteral("Fecha"), Fecha->date()).lead(comma);
    e.date(QStringLiteral("Vence"), Vence->date()).lead(comma);
    e.num(QStringLiteral("Valor"), ValNoCommas(Valor->text())).lead(comma);
    e.num(QStringLiteral("Tasa"), ValNoCommas(Tasa->text())).lead(comma);
    // Factor is the converted factor kept in Tasa's control tag by RateStep, separate from the
    // rate typed in Tasa; ValorCxL below is the amount to liquidate.
    e.num(QStringLiteral("Factor"), ValNoCommas(controlTag(Tasa))).lead(comma);
    e.date(QStringLiteral("FechaOperacion"), FechaPol->date()).lead(comma);
    e.num(QStringLiteral("ValorCxL"), ValNoCommas(Liquidar->text())).lead(comma);
    e.text(QStringLiteral("Observaciones"), Observaciones->toPlainText()).lead(comma);
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(comma);
    return e;
}

ExecText frmMov_LiquidacionesData::addLineCommand() const
{
    const QString comma = QStringLiteral(",");
    // Each line hangs on the document in the Tag. The account code is sent through
    // StripAccountCode, and the amount goes as ValorC from Debe.
    ExecText e = ExecText::call(calls::SetPagosCxL::AddLine);
    e.numText(QStringLiteral("IdCxL"), tag()).lead(comma);
    e.num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto))).lead(comma);
    e.text(QStringLiteral("IdCuenta"), StripAccountCode(IdCuenta->text())).lead(comma);
    e.text(QStringLiteral("IdSucursal"), IdSucursal->tag()).lead(comma);
    e.text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()).lead(comma);
    e.text(QStringLiteral("IdSeccion"), IdSeccion->tag()).lead(comma);
    e.date(QStringLiteral("FechaPol"), FechaPol->date()).lead(comma);
    e.num(QStringLiteral("ValorC"), ValNoCommas(Debe->text())).lead(comma);
    return e;
}

ExecText frmMov_LiquidacionesData::readCommand() const
{
    return ExecText::call(calls::GetPagosCxL::Document, QStringLiteral(" = "))
        .numText(QStringLiteral("IdCxL"), tag());
}

ExecText frmMov_LiquidacionesData::linesCommand() const
{
    return ExecText::call(calls::GetPagosCxL::DocumentLines, QStringLiteral(" = "))
        .num(QStringLiteral("IdCxL"), ValNoCommas(tag()));
}

// --- opening ----------------------------------------------------------------------------

void frmMov_LiquidacionesData::onLoad()
{
    // Taken once at load: when the documents window is not open this stays null, advanceId is
    // empty and closing reloads nothing.
    m_documents = liveWindow(kDocumentsWindow);
    Guarded([this] {
        fillBranches();
        LimpiarForma();
    });
    // LimpiarForma set m_loaded to true; resetting it lets the first activation read an existing
    // document.
    m_loaded = false;
    SSTab1->setCurrentIndex(0);
}

void frmMov_LiquidacionesData::takeMode()
{
    // The opener may hand the mode over after the Tag, which already loaded
    // the window; the mode is taken when the window is first used.
    if (m_modeTaken) return;
    m_modeTaken = true;
    // A new document has no saved IdCxL to hang lines on, so the lines tab is shown only for an
    // existing one.
    m_isNew = m_openAsNew;
    showLinesTab(!m_isNew);
}

void frmMov_LiquidacionesData::onActivate()
{
    takeMode();
    // m_loaded makes the document and its lines load once per load, not on every activation.
    if (!m_isNew && !m_loaded) {
        m_loaded = true;
        Guarded([this] {
            GetDocCxL();
            GetPartida();
        });
    }
}

void frmMov_LiquidacionesData::fillBranches()
{
    FillCombo(IdSucursal, QStringLiteral("Sucursal"), QStringLiteral("IdSucursal"),
              ExecText::call(calls::GetContaSucursales::List));
}

void frmMov_LiquidacionesData::fillCentres()
{
    FillCombo(IdCentroCosto, QStringLiteral("CentroCosto"), QStringLiteral("IdCentroCosto"),
              ExecText::call(calls::GetContaCentroCosto::OfBranch)
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag()));
}

void frmMov_LiquidacionesData::fillSections()
{
    FillCombo(IdSeccion, QStringLiteral("Seccion"), QStringLiteral("IdSeccion"),
              ExecText::call(calls::GetContaSecciones::OfCostCentre, QStringLiteral(" = "))
                  .text(QStringLiteral("IdSucursal"), IdSucursal->tag())
                  .text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()));
}

// --- the document ---------------------------------------------------------------------

void frmMov_LiquidacionesData::clearDocumentFields()
{
    // The document types and currencies are fetched again on each clear, so the combos follow the
    // server's current lists.
    FillCombo(IdDocGasto, QStringLiteral("Descripcion"), QStringLiteral("IdDocGasto"),
              ExecText::call(calls::GetDocumentosGastos::InvoiceTypes));
    FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
              ExecText::call(calls::GetMonedas::List));
    // Undoes LockDocumentFields. Tasa and Liquidar are not in the lock list, so they stay editable
    // throughout.
    for (QWidget* w : std::initializer_list<QWidget*>{IdDocGasto, IdMoneda, IdProveedor, Serie, Numero, Fecha, Vence,
                                                      Valor, Observaciones})
        w->setEnabled(true);
    setControlTag(IdProveedor, QString());
    IdProveedor->clear();
    Serie->clear();
    Numero->clear();
    Fecha->setDate(QDate());
    Vence->setDate(QDate());
    for (QLineEdit* b : {Valor, Tasa, Total, Liquidar}) b->clear();
    Observaciones->clear();
    // With no source payable, Grabar then requires observations and does not ask the server for
    // lines.
    setControlTag(cIdCxp, QString());
}

void frmMov_LiquidacionesData::LimpiarForma()
{
    clearDocumentFields();
    fillBranches();
    // Set so that an activation after a clear does not reload the document that was on screen.
    m_loaded = true;
    vsData->setRows(1);
    vsData->autoSize(1, vsData->cols() - 1);
    FechaPol->setDate(QDate::currentDate());
    // onLoad calls this before the mode is taken, so the clear done at load keeps the Tag, which
    // is the id of an existing document.
    if (!isLoaded() || !m_modeTaken) return;
    // Clearing starts another document: the one saved before stays as it was
    // and the next save inserts a new one with its own lines.
    setTag(QString());
    m_isNew = true;
    showLinesTab(false);
    SSTab1->setCurrentIndex(0);
    // Re-enables the buttons that Grabar disables after saving a document taken from a payable.
    btLimpiar->setEnabled(true);
    cAgregar->setEnabled(true);
}

bool frmMov_LiquidacionesData::RateStep()
{
    // A currency is required because the factor converts from the document's currency to the
    // advance's currency.
    if (IdMoneda->tag().isEmpty()) {
        ShowError(QStringLiteral("Debe seleccionar una moneda"));
        IdMoneda->setFocus();
        return false;
    }
    const double rate = ValNoCommas(Tasa->text());
    // The typed rate is reformatted to 5 decimals before it is used.
    Tasa->setText(FormatAmount(rate, 5));
    double factor = 0;
    // When the factor lookup throws, the previous factor and Total stay and false stops Grabar.
    if (!Guarded([&] { factor = GetExchangeFactor(IdMoneda->tag(), IdMonedaLQ->text(), rate); })) return false;
    // Kept in C locale with 15 significant digits, so the dot decimal point reads back through
    // ValNoCommas. For example, a factor of 7.8 and a Valor of 100.00 give a Total of 780.00.
    setControlTag(Tasa, QLocale::c().toString(factor, 'g', 15));
    Total->setText(FormatAmount(ValNoCommas(controlTag(Tasa)) * ValNoCommas(Valor->text())));
    return true;
}

void frmMov_LiquidacionesData::Grabar()
{
    takeMode();
    QString message;
    // The document is foreign when its currency differs from the advance's; only then does the
    // rate have to be nonzero.
    const bool foreign = IdMoneda->tag() != IdMonedaLQ->text();
    if (controlTag(IdProveedor).isEmpty()) message = QStringLiteral("El proveedor es un campo obligatorio");
    else if (IdDocGasto->currentText().isEmpty())
        message = QStringLiteral("Seleccione el documento que se obtendra como comprobante");
    else if (!Fecha->date().isValid() || !Vence->date().isValid())
        message = QStringLiteral("Debe ingresar una fecha VALIDA");
    else if (Numero->text().trimmed().isEmpty()) message = QStringLiteral("Debe ingresar un numero VALIDO");
    else if (IdMoneda->tag().trimmed().isEmpty()) message = QStringLiteral("Debe seleccionar una moneda");
    else if (ValNoCommas(controlTag(cIdCxp)) == 0 && Observaciones->toPlainText().trimmed().isEmpty())
        message = QStringLiteral("Debe ingresar observaciones");
    else if (foreign && ValNoCommas(Tasa->text()) == 0) message = QStringLiteral("Ingrese una moneda valida");
    if (!message.isEmpty()) {
        ShowError(message);
        return;
    }
    // The balance check compares with the total at the rate now typed.
    if (!RateStep()) return;
    // The amount to liquidate must be nonzero and at most Total; for example, Total 780.00 with
    // Liquidar 800.00 is refused.
    if (ValNoCommas(Total->text()) < ValNoCommas(Liquidar->text()))
        message = QStringLiteral("No puede liquidar un valor mayor al del documento");
    else if (ValNoCommas(Liquidar->text()) == 0) message = QStringLiteral("Debe Ingresar un monto a liquidar");
    if (!message.isEmpty()) {
        ShowError(message);
        return;
    }

    // Captured before the call: m_isNew changes only after the save succeeds.
    const bool inserting = m_isNew;
    QString error;
    const bool ran = Guarded([&] {
        // The new IdCxL goes into the Tag before saveCommand reads it.
        if (inserting) setTag(QString::number(GetCorrelative(QStringLiteral("IdCxL"))));
        error = ErrorText(RunCommand(saveCommand(inserting)));
    });
    // Any failure, whether an exception or a server refusal, hides the lines tab.
    if (!ran || !error.isEmpty()) {
        if (!error.isEmpty()) ShowError(error);
        // A refused insert leaves nothing behind: the number is not this
        // window's document.
        if (inserting) setTag(QString());
        showLinesTab(false);
        return;
    }
    // Later saves now update this document, and lines can be added.
    m_isNew = false;
    showLinesTab(true);
    // A manual document stops here and gets its lines through Agregar.
    if (ValNoCommas(controlTag(cIdCxp)) == 0) return;

    // For a document from a payable, the server builds the lines (LinesFromPayable), and manual
    // adding and clearing stay disabled until LimpiarForma.
    btLimpiar->setEnabled(false);
    cAgregar->setEnabled(false);
    Guarded([this] {
        const QString e = ErrorText(RunCommand(
            ExecText::call(calls::SetPagosCxL::LinesFromPayable).numText(QStringLiteral("IdCxL"), tag())));
        if (!e.isEmpty()) ShowError(e);
        else GetPartida();
    });
}

void frmMov_LiquidacionesData::LockDocumentFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{IdDocGasto, IdMoneda, IdProveedor, Serie, Numero, Fecha, Vence,
                                                      Valor, Total, Observaciones})
        w->setEnabled(false);
}

void frmMov_LiquidacionesData::GetDocCxP()
{
    // Fills the document from the payable in cIdCxp's tag, with Valor set to its balance. The
    // supplier is not touched, since it was chosen before the picker opened. Unknown ids report an
    // error and change nothing.
    RowSet rs = RunCommand(ExecText::call(calls::GetPagosCxP::ForLiquidationDocument, QStringLiteral(" = "))
                               .numText(QStringLiteral("IdCxP"), controlTag(cIdCxp)));
    if (rs.size() == 0) {
        ShowError(QStringLiteral("El documento no existe"));
        return;
    }
    IdDocGasto->chooseId(Nz(rs.at(0, QStringLiteral("IdDocGasto"))), Nz(rs.at(0, QStringLiteral("DocGasto"))));
    IdMoneda->chooseId(Nz(rs.at(0, QStringLiteral("IdMoneda"))), Nz(rs.at(0, QStringLiteral("Moneda"))));
    Serie->setText(Nz(rs.at(0, QStringLiteral("Serie"))));
    Numero->setText(Nz(rs.at(0, QStringLiteral("Numero"))));
    Fecha->setDate(valueDate(rs.at(0, QStringLiteral("Fecha"))));
    Vence->setDate(valueDate(rs.at(0, QStringLiteral("Vence"))));
    const double saldo = rs.at(0, QStringLiteral("Saldo")).toDouble();
    Valor->setText(FormatAmount(saldo));
    // With the same currency the rate is 1.00 and Total equals the balance. A foreign document
    // keeps Tasa and Total as they were, for RateStep to settle on save.
    if (IdMoneda->tag() == IdMonedaLQ->text()) {
        Tasa->setText(QStringLiteral("1.00"));
        Total->setText(FormatAmount(saldo));
        Tasa->setEnabled(true);
        Total->setEnabled(false);
    }
    Observaciones->setPlainText(Nz(rs.at(0, QStringLiteral("Observaciones"))));
    LockDocumentFields();
}

void frmMov_LiquidacionesData::GetDocCxL()
{
    // Reads the saved document whose IdCxL is in the Tag; an empty answer reports an error and
    // leaves the fields as they were.
    RowSet rs = RunCommand(readCommand());
    if (rs.size() == 0) {
        ShowError(QStringLiteral("El documento no existe"));
        return;
    }
    setControlTag(IdProveedor, Nz(rs.at(0, QStringLiteral("IdProveedor"))));
    IdProveedor->setText(Nz(rs.at(0, QStringLiteral("Proveedor"))));
    IdDocGasto->chooseId(Nz(rs.at(0, QStringLiteral("IdDocGasto"))), Nz(rs.at(0, QStringLiteral("DocGasto"))));
    IdMoneda->chooseId(Nz(rs.at(0, QStringLiteral("IdMoneda"))), Nz(rs.at(0, QStringLiteral("Moneda"))));
    Serie->setText(Nz(rs.at(0, QStringLiteral("Serie"))));
    Numero->setText(Nz(rs.at(0, QStringLiteral("Numero"))));
    Fecha->setDate(valueDate(rs.at(0, QStringLiteral("Fecha"))));
    Vence->setDate(valueDate(rs.at(0, QStringLiteral("Vence"))));
    // The server's ValorDoc fills the Valor box and its Valor fills the Total box.
    Valor->setText(FormatAmount(rs.at(0, QStringLiteral("ValorDoc")).toDouble()));
    Tasa->setText(FormatAmount(rs.at(0, QStringLiteral("Tasa")).toDouble(), 5));
    setControlTag(Tasa, Nz(rs.at(0, QStringLiteral("Factor"))));
    Total->setText(FormatAmount(rs.at(0, QStringLiteral("Valor")).toDouble()));
    Liquidar->setText(FormatAmount(rs.at(0, QStringLiteral("ValorCxL")).toDouble()));
    Observaciones->setPlainText(Nz(rs.at(0, QStringLiteral("Observaciones"))));
    const QDateTime op = rs.at(0, QStringLiteral("FechaOperacion")).toDateTime();
    // The entry date keeps its current value when the server sends no valid FechaOperacion.
    if (op.isValid()) FechaPol->setDate(op.date());
    // Restoring the source payable makes Grabar treat a reloaded document as taken from a payable.
    setControlTag(cIdCxp, Nz(rs.at(0, QStringLiteral("IdCxP"))));
    LockDocumentFields();
}

void frmMov_LiquidacionesData::CargarDeCxP()
{
    // The picker lists only this supplier's pending payables, so a supplier is needed first.
    if (controlTag(IdProveedor).isEmpty()) {
        ShowError(QStringLiteral("Seleccione un proveedor"));
        return;
    }
    auto* picker = new PendingDocumentPicker(this, controlTag(IdProveedor));
    openChild(this, picker);
}

void frmMov_LiquidacionesData::takePayableDocument(const QString& idCxP)
{
    // The id must be in cIdCxp's tag before GetDocCxP reads it.
    setControlTag(cIdCxp, idCxP);
    Guarded([this] { GetDocCxP(); });
}

// --- the supplier's pending documents -------------------------------------------------------

PendingDocumentPicker::PendingDocumentPicker(frmMov_LiquidacionesData* caller, const QString& supplier)
    : m_caller(caller), m_supplier(supplier)
{
    setObjectName(QStringLiteral("PendingDocumentPicker"));
    setWindowTitle(QStringLiteral("Documentos Pendientes de Pago"));
    vsData = named(new FlexGrid(this), "vsData");
    vsData->setCols(9);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const char* const headers[] = {"", "IdCxP", "Proveedor", "Documento", "Numero", "Fecha", "Vence", "Moneda", "Saldo"};
    for (int c = 0; c < 9; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColHidden(1, true);
    vsData->setColAlignment(8, FlexGrid::Align::Right);
    auto* root = new QVBoxLayout(this);
    root->addWidget(vsData);
    connect(vsData, &FlexGrid::dblClick, this, &PendingDocumentPicker::pick);
    // Enter or Return picks the selected row and Escape closes the picker; the key code is then
    // cleared to 0.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            pick();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            close();
        }
    });
    resize(700, 320);
}

ExecText PendingDocumentPicker::listCommand(const QString& supplier)
{
    // The same server call as the other payables search, but filtered by IdProveedor.
    return ExecText::call(calls::GetPagosCxP::ToLiquidate)
        .text(QStringLiteral("IdProveedor"), supplier);
}

void PendingDocumentPicker::onLoad()
{
    Guarded([this] {
        const RowSet rs = RunCommand(listCommand(m_supplier));
        vsData->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                                {2, QStringLiteral("Nombre")},
                                {3, QStringLiteral("Documento")},
                                {4, QStringLiteral("Numero")},
                                FlexGrid::Field::date(5, QStringLiteral("Fecha")),
                                FlexGrid::Field::date(6, QStringLiteral("Vence")),
                                {7, QStringLiteral("Moneda")},
                                FlexGrid::Field::amount(8, QStringLiteral("Saldo"))});
        // Selecting the first data row lets Enter pick at once.
        if (rs.size() > 0) vsData->setRow(1);
        vsData->autoSize(1, vsData->cols() - 1);
    });
}

void PendingDocumentPicker::pick()
{
    if (vsData->row() < 1 || vsData->rows() < 2) return;
    const QString id = vsData->textMatrix(vsData->row(), 1);
    // Closing first releases the caller, and then the caller loads the chosen payable.
    close();
    if (m_caller) m_caller->takePayableDocument(id);
}

void PendingDocumentPicker::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // The caller is released only on an accepted close, and only while the pointer is set.
    if (e->isAccepted() && m_caller) releaseOpener(m_caller);
}

// --- the lines ------------------------------------------------------------------------------

bool frmMov_LiquidacionesData::ValidarGasto()
{
    // An expense id of zero passes with no check. Otherwise the expense's default account is
    // fetched, and an expense without one clears the account labels and refuses.
    if (ValNoCommas(controlTag(IdGasto)) == 0) return true;
    RowSet rs = RunCommand(ExecText::call(calls::GetGastosCompra::DefaultAccountWithName)
                               .num(QStringLiteral("IdGasto"), ValNoCommas(controlTag(IdGasto))));
    const QString account = rs.size() ? Nz(rs.at(0, QStringLiteral("IdCuenta"))) : QString();
    if (account.isEmpty()) {
        IdCuenta->clear();
        Cuenta->clear();
        ShowError(QStringLiteral("El gasto no tiene cuenta contable asignada"));
        return false;
    }
    IdCuenta->setText(FormatAccount(account));
    Cuenta->setText(Nz(rs.at(0, QStringLiteral("Cuenta"))));
    return true;
}

void frmMov_LiquidacionesData::Agregar()
{
    // Stays false when validation threw or refused. The required-field errors below are still
    // shown first, and a refused expense then stops without a second message.
    m_expenseAccepted = true;
    if (!Guarded([this] { m_expenseAccepted = ValidarGasto(); })) m_expenseAccepted = false;
    QString message;
    // A label whose "Tag" property is "S" makes its dimension required for the account.
    if (lSucursal->property("Tag").toString() == QLatin1String("S") && IdSucursal->tag().isEmpty())
        message = QStringLiteral("La sucursal es obligatoria en esta cuenta");
    else if (lCentroCosto->property("Tag").toString() == QLatin1String("S") && IdCentroCosto->tag().isEmpty())
        message = QStringLiteral("El centro de costo es obligatorio en esta cuenta");
    else if (lSeccion->property("Tag").toString() == QLatin1String("S") && IdSeccion->tag().isEmpty())
        message = QStringLiteral("La seccion es obligatoria en esta cuenta");
    else if (ValNoCommas(Debe->text()) == 0) message = QStringLiteral("Debe Ingresar un valor en el debe o el haber");
    if (!message.isEmpty()) {
        ShowError(message);
        return;
    }
    if (!m_expenseAccepted) return;
    QString error;
    if (!Guarded([&] { error = ErrorText(RunCommand(addLineCommand())); })) return;
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // After a successful add, the lines are reloaded and the line entry fields reset. The branches
    // are refilled and the centres and sections emptied, since they depend on the branch.
    Guarded([this] {
        GetPartida();
        setControlTag(IdGasto, QString());
        IdGasto->clear();
        IdCuenta->clear();
        Cuenta->clear();
        fillBranches();
        IdCentroCosto->clearRows();
        IdSeccion->clearRows();
        Debe->clear();
        IdGasto->setFocus();
    });
}

void frmMov_LiquidacionesData::LimpiarPartida()
{
    if (!askYesNo(QStringLiteral("Desea eliminar la partida e ingresar los datos contables de nuevo?"),
                  QStringLiteral("Limpiar?")))
        return;
    // Removes every line of the document in the Tag; the server's answer is not checked before the
    // lines are reloaded.
    Guarded([this] {
        RunCommand(ExecText::call(calls::SetPagosCxL::ClearLines).numText(QStringLiteral("IdCxL"), tag()));
        GetPartida();
    });
}

void frmMov_LiquidacionesData::GetPartida()
{
    // Binds one grid row per line, then appends a blank row and a totals row. For example, lines
    // with Debe Local 100.00 and 50.00 give "Sumas..:" with 150.00 in column 12.
    vsData->setRows(1);
    const RowSet rs = RunCommand(linesCommand());
    const char* const amounts[] = {"DebeM", "Debe", "HaberM", "Haber"};
    QList<FlexGrid::Field> fields;
    const char* const cols[] = {"IdTabla", "IdSucursal", "Sucursal", "IdCentroCosto", "CentroCosto", "IdSeccion", "Seccion"};
    for (int c = 0; c < 7; ++c) fields.append({c + 1, QString::fromLatin1(cols[c])});
    // The account code is shown through FormatAccount; Agregar strips that format again before
    // sending.
    fields.append({8, QStringLiteral("IdCuenta"), [](const Value& v) { return FormatAccount(Nz(v)); }});
    fields.append({9, QStringLiteral("Cuenta")});
    fields.append({10, QStringLiteral("CentroDeCosto")});
    for (int c = 0; c < 4; ++c) fields.append(FlexGrid::Field::amount(11 + c, QString::fromLatin1(amounts[c])));
    vsData->bindRowSet(rs, fields);
    // Redraw is off while the extra rows are added, and is turned back on at the end.
    vsData->setRedraw(false);
    double debeM = 0, debe = 0, haberM = 0, haber = 0;
    for (int i = 0; i < rs.size(); ++i) {
        debeM += rs.at(i, QStringLiteral("DebeM")).toDouble();
        debe += rs.at(i, QStringLiteral("Debe")).toDouble();
        haberM += rs.at(i, QStringLiteral("HaberM")).toDouble();
        haber += rs.at(i, QStringLiteral("Haber")).toDouble();
    }
    if (rs.size() > 0) {
        int r = vsData->rows();
        vsData->setRows(r + 2);
        // A "0" in the hidden IdTabla column marks the two extra rows as not being lines.
        vsData->setTextMatrix(r, 1, QStringLiteral("0"));
        ++r;
        vsData->setTextMatrix(r, 1, QStringLiteral("0"));
        vsData->setTextMatrix(r, 9, QStringLiteral("Sumas..: "));
        const double sums[] = {debeM, debe, haberM, haber};
        for (int c = 0; c < 4; ++c) vsData->setTextMatrix(r, 11 + c, FormatAmount(sums[c]));
        // Bold runs from the "Sumas..:" caption across the four totals.
        vsData->setBold(r, 9, r, vsData->cols() - 1, true);
    }
    vsData->autoSize(1, vsData->cols() - 1);
    vsData->setRedraw(true);
}

// --- keys, look-ups, closing -------------------------------------------------------------------

void frmMov_LiquidacionesData::openLookup(QLineEdit* target, ListLookup kind)
{
    OpenLookup(this, target, kind, LookupMode::Tag);
}

bool frmMov_LiquidacionesData::eventFilter(QObject* watched, QEvent* e)
{
    // Steps run only while the window is visible and enabled, so focus lost while hiding or
    // disabling sets nothing off.
    if (e->type() == QEvent::FocusOut && isVisible() && isEnabled()) {
        // What a leave sets off works on the amount kept.
        if (auto* amount = qobject_cast<AmountInput*>(watched)) amount->commit();
        if (watched == Tasa) {
            // Leaving Tasa recomputes the factor and Total for the typed rate.
            Guarded([this] { RateStep(); });
        } else if (watched == Valor) {
            Valor->setText(FormatAmount(ValNoCommas(Valor->text())));
        } else if (watched == Liquidar) {
            const double v = ValNoCommas(Liquidar->text());
            // A blank or zero amount to liquidate takes the whole Total; for example, Total 780.00
            // gives Liquidar 780.00.
            Liquidar->setText(v == 0 ? Total->text() : FormatAmount(v));
        } else if (watched == IdGasto) {
            bool ok = true;
            Guarded([&] { ok = ValidarGasto(); });
            // A refused expense keeps the focus where it is.
            if (!ok) QTimer::singleShot(0, IdGasto, [box = IdGasto] { box->setFocus(); });
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

void frmMov_LiquidacionesData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // m_unloaded makes the reload and release happen once, even if another close is accepted
    // later.
    if (!e->isAccepted() || m_unloaded) return;
    m_unloaded = true;
    if (QWidget* documents = m_documents) {
        // The documents window's list is reloaded so the new or changed liquidation shows there,
        // and the window is then released.
        Guarded([documents] { Reload<ReloadsAdvanceDocuments>(documents); });
        releaseOpener(documents);
    }
}

} // namespace kelo
