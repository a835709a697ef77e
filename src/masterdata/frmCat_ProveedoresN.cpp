/*
 * Maintains suppliers: a searchable list, plus an edit window with five tabs. Loading fills every
 * field while m_loading is set, which keeps the tax-flag rules quiet, and then lists the
 * supplier's bank accounts. Default expenses are listed each time their tab is shown. Saving first
 * validates. If this company is not the central one, the supplier is written to the central
 * company, then to this company's database, and then its two accounts are written. m_centralCode
 * remembers a central insert whose local save failed, so the next save keeps that code. Bank
 * accounts are edited in a frame that replaces their list in place.
 */
#include "frmCat_ProveedoresN.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Every value of a supplier save goes as ",@NAME='value'".
void addValue(ExecText& e, const char* name, const QString& value)
{
    e.text(QString::fromLatin1(name), value).lead(QStringLiteral(","));
}

QString flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); }

// Runs one command on the central company's database.
RowSet runCentral(const ExecText& command)
{
    // The central connection is closed on both the normal and the failing path, and any exception
    // is thrown again after it closes.
    try {
        OpenCentralConnection();
        RowSet rs = ExecCentral(command);
        CloseCentralConnection();
        return rs;
    } catch (...) {
        CloseCentralConnection();
        throw;
    }
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, the button does not become the default button when it gets focus.
    b->setAutoDefault(false);
    return b;
}

QGridLayout* pageGrid(QTabWidget* tabs, const QString& caption)
{
    // The page is added as a tab, and the empty grid is returned for the caller to fill.
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    tabs->addTab(page, caption);
    return grid;
}

// Keeps the rows of a grid page at the top.
void closePage(QGridLayout* grid) { grid->setRowStretch(grid->rowCount(), 1); }

} // namespace

// --- list --------------------------------------------------------------------

frmCat_ProveedoresNCon::frmCat_ProveedoresNCon(QWidget* parent)
    : CatalogListWindow(QStringLiteral("Catalogo de Proveedores"), parent)
{
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    addTool(QStringLiteral("S"));
    // Consulta is the search box itself, so listCommand always sends whatever text is currently
    // typed there.
    addSearchBox(100);
    setSearchSelectsAll(true);
    Consulta = searchBox();
    lvData = addListView();
    lvData->addColumn(QStringLiteral("CODIGO"), 0);
    lvData->addColumn(QStringLiteral("DESCRIPCION"), 5000);
    resize(420, 460);
}

void frmCat_ProveedoresNCon::setSearchText(const QString& text) { Consulta->setText(text); }

ExecText frmCat_ProveedoresNCon::listCommand() const
{
    return ExecText::call(calls::GetProveedores::CatalogList).text(QStringLiteral("Consulta"), Consulta->text());
}

void frmCat_ProveedoresNCon::GetProvCat()
{
    // Only the IdProveedor and Nombre columns of the answer go into the CODIGO and DESCRIPCION
    // columns.
    fillListView(RunCommand(listCommand()), {QStringLiteral("IdProveedor"), QStringLiteral("Nombre")});
}

CatalogEditWindow* frmCat_ProveedoresNCon::createEditWindow() { return new frmCat_ProveedoresNData; }

// --- edit window ---------------------------------------------------------------

frmCat_ProveedoresNData::frmCat_ProveedoresNData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Proveedores"), QStringLiteral("IDPROVEEDOR"), QStringLiteral("Auto."), parent)
{
    // No Enter/Esc moves here: the fields take what is typed.
    setKeyPreview(false);
    setLoadOnce(true);

    // IDPROVEEDOR and IdProveedor point to the same box, which holds at most 5 characters.
    IDPROVEEDOR = codeField();
    IDPROVEEDOR->setMaxLength(5);
    IdProveedor = IDPROVEEDOR;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == IDPROVEEDOR) l->setText(QStringLiteral("Código:"));
    NOMBRE = addBox(QStringLiteral("NOMBRE"), QStringLiteral("Nombre Comercial:"), 100);
    RazonSocial = addBox(QStringLiteral("RazonSocial"), QStringLiteral("Razón Social:"), 100);
    Activo = new QCheckBox(QStringLiteral("Proveedor Activo"), this);
    Activo->setObjectName(QStringLiteral("Activo"));
    addField(QString(), Activo);

    TabProveedor = new QTabWidget(this);
    TabProveedor->setObjectName(QStringLiteral("TabProveedor"));
    // The tabs are inserted only when the body layout is a QVBoxLayout. They go at index 1 with
    // stretch 1, so they take the spare height.
    if (auto* body = qobject_cast<QVBoxLayout*>(layout())) body->insertWidget(1, TabProveedor, 1);

    // The tabs are added in this order, so their indexes follow it. onLoad, saveSupplier and the
    // payables handler compare against TabGenerales, TabContable, TabTransferencias and
    // TabCuentaPorPagar, which must match this order.
    buildGeneralTab();
    buildContactsTab();
    buildAccountingTab();
    buildTransfersTab();
    buildPayablesTab();
    resize(640, 600);
}

void frmCat_ProveedoresNData::buildGeneralTab()
{
    // "Generales"
    QGridLayout* g = pageGrid(TabProveedor, QStringLiteral("Generales"));
    // The addBox and addField calls that follow are placed on this page's grid.
    setFormGrid(g);
    DIRECCION = addBox(QStringLiteral("DIRECCION"), QStringLiteral("DIRECCION:"), 100);
    ESTADO = addBox(QStringLiteral("ESTADO"), QStringLiteral("ESTADO:"), 50);
    CIUDAD = addBox(QStringLiteral("CIUDAD"), QStringLiteral("CIUDAD:"), 50);
    idPAIS = new MaskEdit(this);
    idPAIS->setObjectName(QStringLiteral("idPAIS"));
    idPAIS->setMaxLength(5);
    idPAIS->setReadOnly(true);
    idPAIS->setMaximumWidth(70);
    paintBoxBackground(idPAIS, QColor(0xFF, 0xC0, 0x80));   // &H80C0FF
    idPAIS->setToolTip(QStringLiteral("F1 o doble clic: consulta de países"));
    // idPAIS is read-only, so the country code changes only through the lookup, which also fills
    // PAIS.
    onLookupKeys(idPAIS, this, [this] { openCountryLookup(); });
    addField(QStringLiteral("PAIS:"), idPAIS);
    PAIS = new QLineEdit(this);
    PAIS->setObjectName(QStringLiteral("PAIS"));
    PAIS->setMaxLength(50);
    PAIS->setReadOnly(true);
    PAIS->setEnabled(false);
    // PAIS goes into column 2 of the row that addField has just used, beside the country code.
    g->addWidget(PAIS, g->rowCount() - 1, 2);
    CODIGO_POSTAL = addBox(QStringLiteral("CODIGO_POSTAL"), QStringLiteral("ZIP / CP:"), 10);
    TELEFONOS = addBox(QStringLiteral("TELEFONOS"), QStringLiteral("TELEFONOS:"), 50);
    FAX = addBox(QStringLiteral("FAX"), QStringLiteral("FAX:"), 50);
    WEB_SITE = addBox(QStringLiteral("WEB_SITE"), QStringLiteral("PAGINA WEB:"), 200);
    EMAIL = addBox(QStringLiteral("EMAIL"), QStringLiteral("E-MAIL:"), 200);
    // The boxes take the whole width; only the country's row has two.
    for (QLineEdit* box : {DIRECCION, ESTADO, CIUDAD, CODIGO_POSTAL, TELEFONOS, FAX, WEB_SITE, EMAIL}) {
        // Each box is taken out and put back in the same row spanning columns 1 and 2. For
        // example, DIRECCION in row 0, column 1 becomes row 0, columns 1 to 2.
        int row = 0, col = 0, rows = 0, cols = 0;
        g->getItemPosition(g->indexOf(box), &row, &col, &rows, &cols);
        g->removeWidget(box);
        g->addWidget(box, row, 1, 1, 2);
    }
    // Only column 2 stretches, so the country name takes the extra width while idPAIS stays
    // narrow.
    g->setColumnStretch(1, 0);
    g->setColumnStretch(2, 1);
    closePage(g);
}

void frmCat_ProveedoresNData::buildContactsTab()
{
    // "Contactos"
    QGridLayout* g = pageGrid(TabProveedor, QStringLiteral("Contactos"));
    setFormGrid(g);
    V_NOMBRE = addBox(QStringLiteral("V_NOMBRE"), QStringLiteral("CONTACTO:"), 100);
    V_TELEFONO = addBox(QStringLiteral("V_TELEFONO"), QStringLiteral("TELEFONO:"), 50);
    V_MOVIL = addBox(QStringLiteral("V_MOVIL"), QStringLiteral("MOVIL:"), 50);
    V_EMAIL = addBox(QStringLiteral("V_EMAIL"), QStringLiteral("E-MAIL:"), 200);
    closePage(g);
}

void frmCat_ProveedoresNData::buildAccountingTab()
{
    // "Contable"
    QGridLayout* g = pageGrid(TabProveedor, QStringLiteral("Contable"));
    setFormGrid(g);
    Nit = addBox(QStringLiteral("Nit"), QStringLiteral("Numero de Id. Tributaria:"), 20);
    CuentaAnticipos = addAccountField(QStringLiteral("CuentaAnticipos"), QStringLiteral("Cuenta para Anticipos:"),
                                      QStringLiteral("lblCuentaAnticipos"));
    // The description label belonging to each account box is kept so that LoadProveedor can fill
    // it.
    lblCuentaAnticipos = accountLabel(CuentaAnticipos);
    CuentaPagos = addAccountField(QStringLiteral("CuentaPagos"), QStringLiteral("Cuenta para Pagos:"),
                                  QStringLiteral("lblCuentaPagos"));
    lblCuentaPagos = accountLabel(CuentaPagos);
    auto addFlag = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(name));
        addField(QString::fromUtf8(caption), box);
        return box;
    };
    chkRetenedor = addFlag("chkRetenedor", "Agente Retenedor:");
    chkISR = addFlag("chkISR", "Retener ISR:");
    chkPC = addFlag("chkPC", "Pequeño Contribuyente:");
    closePage(g);
    // A small taxpayer is neither a withholding agent nor withheld income tax.
    connect(chkISR, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking ISR while the small-taxpayer flag is set clears that flag. The cleared flag's
        // own handler then sees false and returns, so the handlers do not loop.
        if (on && !m_loading) chkPC->setChecked(false);
    });
    connect(chkRetenedor, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_loading) chkPC->setChecked(false);
    });
    connect(chkPC, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking the small-taxpayer flag clears both other flags, and their handlers receive
        // false and do nothing. While m_loading is set, none of these rules run, so stored
        // combinations are shown unchanged.
        if (!on || m_loading) return;
        chkISR->setChecked(false);
        chkRetenedor->setChecked(false);
    });
}

void frmCat_ProveedoresNData::buildTransfersTab()
{
    // "Transferencias"
    auto* transfers = new QWidget(TabProveedor);
    auto* tg = new QGridLayout(transfers);
    fList = new QFrame(transfers);
    fList->setObjectName(QStringLiteral("fList"));
    auto* fl = new QVBoxLayout(fList);
    lvData = new ListView(fList);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->addColumn(QStringLiteral("ID"), 0);
    lvData->addColumn(QStringLiteral("Banco"), 3000);
    lvData->addColumn(QStringLiteral("Cuenta"), 3000);
    lvData->addColumn(QStringLiteral("Nombre"), 3000);
    // The Detalle column has width 0. It carries the detail text so editBankAccount can read it
    // from the row.
    lvData->addColumn(QStringLiteral("Detalle"), 0);
    // Column 0 holds IdTabla, the key used for updates and deletes.
    lvData->setKeyCol(0);
    fl->addWidget(lvData, 1);
    auto* fb = new QHBoxLayout;
    cNuevo = makeButton(fList, "cNuevo", "Agregar");
    cModificar = makeButton(fList, "cModificar", "Modificar");
    cEliminar = makeButton(fList, "cEliminar", "Eliminar");
    fb->addWidget(cNuevo);
    fb->addWidget(cModificar);
    fb->addWidget(cEliminar);
    fb->addStretch(1);
    fl->addLayout(fb);

    fData = new QFrame(transfers);
    fData->setObjectName(QStringLiteral("fData"));
    auto* dg = new QGridLayout(fData);
    auto bankBox = [this, dg](const char* name, const char* caption, int row) {
        auto* box = new QLineEdit(fData);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(50);
        auto* label = new QLabel(QString::fromUtf8(caption), fData);
        label->setBuddy(box);
        dg->addWidget(label, row, 0);
        dg->addWidget(box, row, 1);
        return box;
    };
    Banco = bankBox("Banco", "Banco:", 0);
    Cuenta = bankBox("Cuenta", "No. Cta:", 1);
    NombreCuenta = bankBox("NombreCuenta", "Nombre:", 2);
    Detalle = new QPlainTextEdit(fData);
    Detalle->setObjectName(QStringLiteral("Detalle"));
    Detalle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus out of the detail box instead of typing a tab character.
    Detalle->setTabChangesFocus(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    Detalle->setFont(mono);
    auto* detailLabel = new QLabel(QStringLiteral("Detalle:"), fData);
    detailLabel->setBuddy(Detalle);
    dg->addWidget(detailLabel, 3, 0, Qt::AlignTop);
    dg->addWidget(Detalle, 3, 1);
    dg->setRowStretch(3, 1);
    auto pictureButton = [this](const char* name, QStyle::StandardPixmap icon, const char* tip) {
        auto* b = new QToolButton(fData);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    cGrabar = pictureButton("cGrabar", QStyle::SP_DialogSaveButton, "Guardar Cambios");
    cCancelar = pictureButton("cCancelar", QStyle::SP_DialogCancelButton, "Cancelar y Regresar al Listado");
    auto* db = new QHBoxLayout;
    db->addStretch(1);
    db->addWidget(cGrabar);
    db->addWidget(cCancelar);
    dg->addLayout(db, 4, 0, 1, 2);
    tg->addWidget(fList, 0, 0);
    // Both frames occupy the same cell, so only one is visible at a time. showBankList and
    // editBankAccount swap between them.
    tg->addWidget(fData, 0, 0);
    fData->hide();
    TabProveedor->addTab(transfers, QStringLiteral("Transferencias"));

    connect(cNuevo, &QPushButton::clicked, this, [this] { editBankAccount(true); });
    connect(cModificar, &QPushButton::clicked, this, [this] { editBankAccount(false); });
    // A double click on a real row (row 0 or higher) opens that account for editing.
    connect(lvData, &ListView::rowDoubleClicked, this, [this](int row) {
        if (row >= 0) editBankAccount(false);
    });
    // The delete and save handlers reach the database, so they are wrapped in GuardedSlot.
    connect(cEliminar, &QPushButton::clicked, this, GuardedSlot([this] { deleteBankAccount(); }));
    connect(cGrabar, &QToolButton::clicked, this, GuardedSlot([this] { saveBankAccount(); }));
    connect(cCancelar, &QToolButton::clicked, this, [this] { showBankList(); });
}

void frmCat_ProveedoresNData::buildPayablesTab()
{
    // "Cuenta por Pagar"
    auto* payables = new QWidget(TabProveedor);
    auto* pl = new QVBoxLayout(payables);
    auto* head = new QLabel(QStringLiteral("Listado de Gastos por Defecto"), payables);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    pl->addWidget(head);
    lvGastos = new ListView(payables);
    lvGastos->setObjectName(QStringLiteral("lvGastos"));
    lvGastos->addColumn(QStringLiteral("IdGasto"), 0);
    lvGastos->addColumn(QStringLiteral("Gasto"), 5000);
    lvGastos->setKeyCol(0);
    pl->addWidget(lvGastos, 1);
    auto* pb = new QHBoxLayout;
    cGastosAdd = makeButton(payables, "cGastosAdd", "Agregar");
    cGastosDel = makeButton(payables, "cGastosDel", "Eliminar");
    pb->addWidget(cGastosAdd);
    pb->addWidget(cGastosDel);
    pb->addStretch(1);
    pl->addLayout(pb);
    auto* note = new QLabel(QStringLiteral("En esta lista debera ingresar los gastos que nos factura este proveedor para "
                                           "facilitar la validacion de documentos, si no le igresa gastos el sistema "
                                           "mostrara todos."),
                            payables);
    note->setObjectName(QStringLiteral("lblGastosNota"));
    note->setWordWrap(true);
    pl->addWidget(note);
    TabProveedor->addTab(payables, QStringLiteral("Cuenta por Pagar"));

    connect(cGastosAdd, &QPushButton::clicked, this, [this] { openExpenseLookup(); });
    connect(cGastosDel, &QPushButton::clicked, this, GuardedSlot([this] { deleteExpense(); }));
    connect(TabProveedor, &QTabWidget::currentChanged, this, [this](int index) {
        // The expenses are queried again every time the tab is selected. The m_loading check stops
        // tab changes made during a load from querying.
        if (index == TabCuentaPorPagar && !m_loading) Guarded([this] { getGastosProv(); });
    });
}

QLineEdit* frmCat_ProveedoresNData::addBox(const QString& name, const QString& caption, int maxLength)
{
    return addTextField(name, caption, maxLength, false, false);
}

void frmCat_ProveedoresNData::onLoad()
{
    // The base onLoad runs first, and only then are the tabs shown or hidden.
    CatalogEditWindow::onLoad();
    // Bank accounts and default expenses belong to a saved supplier.
    TabProveedor->setTabVisible(TabTransferencias, !isNewRecord());
    TabProveedor->setTabVisible(TabCuentaPorPagar, !isNewRecord());
    TabProveedor->setCurrentIndex(TabGenerales);
}

// --- command texts -------------------------------------------------------------

ExecText frmCat_ProveedoresNData::recordCommand() const
{
    return ExecText::call(calls::GetProveedores::Record)
        .text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text(), QStringLiteral(" = "));
}

ExecText frmCat_ProveedoresNData::saveCommand() const { return supplierCommand(isNewRecord()); }

ExecText frmCat_ProveedoresNData::supplierCommand(bool insert) const
{
    // Insert and update send the same values in the same order. Only the called procedure differs,
    // and every value goes as text, including the S/N flags.
    ExecText e = ExecText::call(insert ? calls::SetProveedores::Insert : calls::SetProveedores::Update, QStringLiteral(" = "));
    addValue(e, "IDPROVEEDOR", IDPROVEEDOR->text());
    addValue(e, "NOMBRE", NOMBRE->text());
    addValue(e, "DIRECCION", DIRECCION->text());
    addValue(e, "ESTADO", ESTADO->text());
    addValue(e, "CIUDAD", CIUDAD->text());
    addValue(e, "IDPAIS", idPAIS->text());
    addValue(e, "CODIGO_POSTAL", CODIGO_POSTAL->text());
    addValue(e, "TELEFONOS", TELEFONOS->text());
    addValue(e, "FAX", FAX->text());
    addValue(e, "WEB_SITE", WEB_SITE->text());
    addValue(e, "EMAIL", EMAIL->text());
    addValue(e, "V_NOMBRE", V_NOMBRE->text());
    addValue(e, "V_TELEFONO", V_TELEFONO->text());
    addValue(e, "V_MOVIL", V_MOVIL->text());
    addValue(e, "V_EMAIL", V_EMAIL->text());
    addValue(e, "IDUSUARIO", ls().CurrentUser);
    addValue(e, "CuentaPagos", CuentaPagos->value());
    addValue(e, "CuentaAnticipos", CuentaAnticipos->value());
    addValue(e, "RazonSocial", RazonSocial->text());
    addValue(e, "Nit", Nit->text());
    addValue(e, "Retenedor", flag(chkRetenedor));
    addValue(e, "ISR", flag(chkISR));
    addValue(e, "PCont", flag(chkPC));
    addValue(e, "Activo", flag(Activo));
    return e;
}

ExecText frmCat_ProveedoresNData::nextCodeCommand() { return ExecText::call(calls::SetProveedores::NextCode); }

ExecText frmCat_ProveedoresNData::accountsCommand() const
{
    return ExecText::call(calls::SetProveedores::Accounts, QStringLiteral(" = "))
        .text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text())
        .text(QStringLiteral("CuentaAnticipos"), CuentaAnticipos->value())
        .text(QStringLiteral("CuentaPagos"), CuentaPagos->value());
}

ExecText frmCat_ProveedoresNData::bankAccountsCommand() const
{
    return ExecText::call(calls::GetProveedores::BankAccounts).text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text());
}

ExecText frmCat_ProveedoresNData::bankAccountSaveCommand() const
{
    ExecText e = ExecText::call(m_bankNew ? calls::SetProveedores::InsertBankAccount : calls::SetProveedores::UpdateBankAccount,
                                QStringLiteral(" = "));
    if (m_bankNew) {
        e.text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text()).lead(QStringLiteral(" ,"));
    } else {
        // An update identifies the account by m_bankId, which editBankAccount took from column 0
        // of the chosen row.
        e.numText(QStringLiteral("IdTabla"), m_bankId, QStringLiteral(" = ")).lead(QStringLiteral(" ,"));
    }
    e.text(QStringLiteral("Banco"), Banco->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("Detalle"), Detalle->toPlainText()).lead(QStringLiteral(","));
    e.text(QStringLiteral("Cuenta"), Cuenta->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("NombreCuenta"), NombreCuenta->text()).lead(QStringLiteral(","));
    return e;
}

ExecText frmCat_ProveedoresNData::bankAccountDeleteCommand() const
{
    // deleteBankAccount has already made sure that a row is selected before it builds this
    // command.
    const int row = lvData->selectedRow();
    return ExecText::call(calls::SetProveedores::RemoveBankAccount)
        .numText(QStringLiteral("IdTabla"), row >= 0 ? lvData->text(row, 0) : QString(), QStringLiteral(" = "));
}

ExecText frmCat_ProveedoresNData::expensesCommand() const
{
    return ExecText::call(calls::GetProveedores::DefaultExpenses).text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text());
}

ExecText frmCat_ProveedoresNData::expenseDeleteCommand() const
{
    const int row = lvGastos->selectedRow();
    return ExecText::call(calls::SetProveedores::RemoveDefaultExpense, QStringLiteral(" = "))
        .text(QStringLiteral("IdProveedor"), IDPROVEEDOR->text())
        .numText(QStringLiteral("IdGasto"), row >= 0 ? lvGastos->text(row, 0) : QString());
}

// Matching ids mean this company is the central one, so a single save in this company's own
// database is enough.
bool frmCat_ProveedoresNData::savesInCentral() { return ls().IdCentral != ls().IdAgencia; }

// --- load ----------------------------------------------------------------------

bool frmCat_ProveedoresNData::LoadProveedor()
{
    // After a load, the code cannot be changed, so an update always targets the supplier that was
    // loaded.
    IDPROVEEDOR->setReadOnly(true);
    RowSet rs = RunCommand(recordCommand());
    if (rs.size() == 0) return false;
    auto col = [&](const char* name) { return Nz(rs.at(0, QString::fromLatin1(name)), QString()); };
    auto isYes = [&](const char* name) { return col(name) == QLatin1String("S"); };

    // The flags show what is stored; their rules are for the user's ticks.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    NOMBRE->setText(col("Nombre"));
    RazonSocial->setText(col("RazonSocial"));
    DIRECCION->setText(col("Direccion"));
    ESTADO->setText(col("ESTADO"));
    CIUDAD->setText(col("CIUDAD"));
    idPAIS->setText(col("idPAIS"));
    PAIS->setText(col("PAIS"));
    CODIGO_POSTAL->setText(col("CODIGO_POSTAL"));
    TELEFONOS->setText(col("Telefonos"));
    FAX->setText(col("FAX"));
    EMAIL->setText(col("EMAIL"));
    WEB_SITE->setText(col("WEB_SITE"));
    V_NOMBRE->setText(col("V_NOMBRE"));
    V_TELEFONO->setText(col("V_TELEFONO"));
    V_MOVIL->setText(col("V_MOVIL"));
    V_EMAIL->setText(col("V_EMAIL"));
    Activo->setChecked(isYes("Activo"));
    Nit->setText(col("Nit"));
    chkRetenedor->setChecked(isYes("Retenedor"));
    chkISR->setChecked(isYes("ISR"));
    chkPC->setChecked(isYes("PCont"));
    CuentaAnticipos->setValue(col("CuentaAnticipos"));
    // The labels show the account descriptions, which come from the columns prefixed with "c".
    lblCuentaAnticipos->setText(col("cCuentaAnticipos"));
    CuentaPagos->setValue(col("CuentaPagos"));
    lblCuentaPagos->setText(col("cCuentaPagos"));
    fillAudit(rs);
    // Bank accounts are loaded together with the record, whereas default expenses wait until their
    // tab is opened.
    LoadCuentasBancarias();
    return true;
}

// --- save ----------------------------------------------------------------------

void frmCat_ProveedoresNData::save()
{
    Guarded([this] { saveSupplier(); });
}

// exec runs each step on whichever connection the caller has opened. The code is drawn and the
// supplier inserted inside one transaction. If the insert is refused, the transaction is rolled
// back and the box gets its previous text back, so a drawn code (for example 00042) is not used
// up.
QString frmCat_ProveedoresNData::drawCodeAndInsert(const std::function<RowSet(const ExecText&)>& exec)
{
    const QString shown = IDPROVEEDOR->text();
    exec(ExecText::sql(QStringLiteral("BEGIN TRANSACTION")));
    QString refusal;
    const RowSet rs = exec(nextCodeCommand());
    const int c = rs.columnIndex(QStringLiteral("IdProveedor"));
    // A code requires at least one row and an IdProveedor column, and it is trimmed. If the code
    // is blank, the server's error text, or else a fixed message, becomes the refusal.
    const QString code = rs.size() && c >= 0 ? rs.at(0, c).toString().trimmed() : QString();
    if (code.isEmpty()) {
        refusal = ErrorText(rs);
        if (refusal.isEmpty()) refusal = QStringLiteral("El servidor no devolvió el código del nuevo proveedor");
    } else {
        IDPROVEEDOR->setText(code);
        refusal = ErrorText(exec(supplierCommand(true)));
    }
    if (refusal.isEmpty()) {
        exec(ExecText::sql(QStringLiteral("COMMIT TRANSACTION")));
        return {};
    }
    // A refused supplier gives its code back: the next save draws the same one.
    exec(ExecText::sql(QStringLiteral("ROLLBACK TRANSACTION")));
    IDPROVEEDOR->setText(shown);
    return refusal;
}

void frmCat_ProveedoresNData::saveSupplier()
{
    // The checks trim the text, so a box containing only blanks counts as empty.
    if (IDPROVEEDOR->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("El Codigo es un campo Obligatorio"));
        return;
    }
    if (NOMBRE->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("El Nombre Comercial es un campo obligatorio"));
        return;
    }
    if (Nit->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("El Numero de indentificacion tributaria es Obligatorio"));
        return;
    }
    if (idPAIS->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("El pais es un campo obligatorio"));
        return;
    }
    // An account that does not exist is refused: saving the supplier without
    // it would lose what the user meant to keep.
    for (MaskEdit* account : {CuentaAnticipos, CuentaPagos}) {
        // The first account that fails checkAccount opens the Contable tab and gets the focus.
        if (!checkAccount(account)) {
            ShowError(accountMissingMessage());
            TabProveedor->setCurrentIndex(TabContable);
            account->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    const bool central = savesInCentral();
    const bool isNew = isNewRecord();
    // The central company already holds this new supplier from an earlier
    // try: it keeps its code there, and only this company's save is missing.
    const bool inCentralAlready = isNew && central && !m_centralCode.isEmpty() && m_centralCode == IDPROVEEDOR->text();
    // A new supplier's code is drawn in the transaction that inserts it.
    const bool drawCode = isNew && !inCentralAlready;

    if (central) {
        QString refusal;
        if (drawCode) {
            try {
                OpenCentralConnection();
                refusal = drawCodeAndInsert([](const ExecText& e) { return ExecCentral(e); });
                CloseCentralConnection();
            } catch (...) {
                CloseCentralConnection();
                throw;
            }
        } else {
            // An existing supplier, or one already stored in the central company, is updated
            // there.
            refusal = ErrorText(runCentral(supplierCommand(false)));
        }
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            return;
        }
        // The code is remembered before the local save, so a local refusal still leaves it for the
        // next try.
        if (isNew) m_centralCode = IDPROVEEDOR->text();
    }

    QString refusal;
    QString accountsRefusal;
    bool saved = false;
    try {
        OpenConnection();
        // When the code was drawn in the central company, the local insert reuses it through
        // supplierCommand.
        if (drawCode && !central) refusal = drawCodeAndInsert([](const ExecText& e) { return Exec(e); });
        else refusal = ErrorText(Exec(supplierCommand(isNew)));
        saved = refusal.isEmpty();
        // The accounts go only with a supplier this company has accepted.
        if (saved) accountsRefusal = ErrorText(Exec(accountsCommand()));
        CloseConnection();
    } catch (const DbError& e) {
        CloseConnection();
        // A DbError after the supplier was saved counts against the accounts. Before that, in
        // central mode, it becomes the refusal explained below. In single-company mode it is
        // thrown on to save's Guarded.
        if (saved) accountsRefusal = e.text();
        else if (central) refusal = e.text();
        else throw;
    }
    const QString code = IDPROVEEDOR->text();

    if (!saved) {
        if (!central) {
            ShowError(refusal);
        } else if (isNew) {
            ShowError(QStringLiteral("El proveedor %1 quedó grabado en la empresa central, pero esta empresa rechazó "
                                     "la grabación:\n\n%2\n\nEn esta empresa no se grabó nada (tampoco las cuentas "
                                     "contables). Corrija y presione Grabar de nuevo: el proveedor se grabará aquí "
                                     "con el mismo código.")
                          .arg(code, refusal));
        } else {
            ShowError(QStringLiteral("Los cambios del proveedor %1 quedaron grabados en la empresa central, pero esta "
                                     "empresa rechazó la grabación:\n\n%2\n\nEn esta empresa no se grabó nada "
                                     "(tampoco las cuentas contables).")
                          .arg(code, refusal));
        }
        return;
    }

    // From here on the supplier exists: another "Grabar" changes it.
    m_centralCode.clear();
    // This happens even when the accounts fail, so another Grabar updates the supplier and sends
    // the accounts again.
    setNewRecord(false);
    if (!accountsRefusal.isEmpty()) {
        ShowError(QStringLiteral("El proveedor %1 quedó grabado, pero sus cuentas contables no se grabaron:\n\n%2")
                      .arg(code, accountsRefusal));
        return;
    }

    if (auto* list = qobject_cast<frmCat_ProveedoresNCon*>(listWindow())) {
        // The list is searched by the saved name, so the supplier appears in it before this window
        // closes.
        list->setSearchText(NOMBRE->text());
        Guarded([list] { list->GetProvCat(); });
    }
    close();
}

// --- look-ups ------------------------------------------------------------------

void frmCat_ProveedoresNData::openCountryLookup()
{
    // The lookup writes the code into idPAIS and the name into PAIS.
    OpenLookup(this, idPAIS, ListLookup::Countries, LookupMode::Text, PAIS);
}

void frmCat_ProveedoresNData::openExpenseLookup()
{
    OpenLookup(this, nullptr, ListLookup::Expenses, LookupMode::SupplierExpense);
}

// --- bank accounts -------------------------------------------------------------

void frmCat_ProveedoresNData::LoadCuentasBancarias()
{
    // The answer first: a failing query leaves the list as it was.
    RowSet rs = RunCommand(bankAccountsCommand());
    // The names follow the columns of lvData in order: ID, Banco, Cuenta, Nombre, Detalle.
    const QStringList names{QStringLiteral("IdTabla"), QStringLiteral("Banco"), QStringLiteral("Cuenta"),
                            QStringLiteral("Nombre"), QStringLiteral("Detalle")};
    QList<int> at;
    for (const QString& n : names) at << rs.fieldIndex(n);
    // Switching back to the list also closes the edit frame after a successful save.
    showBankList();
    lvData->clearRows();
    for (int r = 0; r < rs.size(); ++r) {
        QStringList texts;
        for (int c : at) texts << Nz(rs.at(r, c), QString());
        lvData->addRow(texts);
    }
    // When nothing is selected, the first row is selected, so Modificar and Eliminar have a
    // target.
    if (lvData->rowCount() > 0 && lvData->selectedRow() < 0) lvData->selectRow(0);
}

void frmCat_ProveedoresNData::showBankList()
{
    fData->hide();
    fList->show();
}

void frmCat_ProveedoresNData::editBankAccount(bool isNew)
{
    int row = -1;
    if (!isNew) {
        // Modify does nothing silently when the list is empty or no row is selected.
        if (lvData->rowCount() == 0) return;
        row = lvData->selectedRow();
        if (row < 0) return;
    }
    // The mode and the key are kept for bankAccountSaveCommand, which runs later when the save
    // button is pressed.
    m_bankNew = isNew;
    m_bankId = isNew ? QString() : lvData->text(row, 0);
    Banco->setText(isNew ? QString() : lvData->text(row, 1));
    Cuenta->setText(isNew ? QString() : lvData->text(row, 2));
    NombreCuenta->setText(isNew ? QString() : lvData->text(row, 3));
    Detalle->setPlainText(isNew ? QString() : lvData->text(row, 4));
    fList->hide();
    fData->show();
    Banco->setFocus(Qt::OtherFocusReason);
}

void frmCat_ProveedoresNData::saveBankAccount()
{
    // Only Banco and Detalle are required. Cuenta and NombreCuenta may be left blank.
    if (Banco->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("El Banco es obligatorio"));
        return;
    }
    if (Detalle->toPlainText().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Ingrese un Detalle Valido"));
        return;
    }
    // A refused change is told and the frame keeps what was typed.
    if (!CheckErrorRow(RunCommand(bankAccountSaveCommand()))) return;
    LoadCuentasBancarias();
}

void frmCat_ProveedoresNData::deleteBankAccount()
{
    if (lvData->rowCount() == 0 || lvData->selectedRow() < 0) return;
    if (!askYesNo(QStringLiteral("Esta seguro de eliminar el registro seleccionado?"), QStringLiteral("Eliminar")))
        return;
    // The list is reloaded even when the delete is refused, so it shows what the server actually
    // holds.
    CheckErrorRow(RunCommand(bankAccountDeleteCommand()));
    LoadCuentasBancarias();
}

// --- default expenses ----------------------------------------------------------

void frmCat_ProveedoresNData::getGastosProv()
{
    RowSet rs = RunCommand(expensesCommand());
    const int cId = rs.fieldIndex(QStringLiteral("IdGasto"));
    const int cName = rs.fieldIndex(QStringLiteral("Gasto"));
    lvGastos->clearRows();
    // Each row takes IdGasto and Gasto, the same order as the lvGastos columns.
    for (int r = 0; r < rs.size(); ++r) lvGastos->addRow({rs.at(r, cId).toString(), rs.at(r, cName).toString()});
    if (lvGastos->rowCount() > 0 && lvGastos->selectedRow() < 0) lvGastos->selectRow(0);
}

void frmCat_ProveedoresNData::deleteExpense()
{
    if (lvGastos->rowCount() == 0 || lvGastos->selectedRow() < 0) return;
    // Unlike a bank account, a default expense is deleted without asking the user, and the list is
    // then queried again.
    CheckErrorRow(RunCommand(expenseDeleteCommand()));
    getGastosProv();
}

} // namespace kelo
