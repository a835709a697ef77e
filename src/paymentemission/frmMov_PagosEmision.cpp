/*
 * Runs the payment validation and emission screen. One tab lists authorised expenses awaiting
 * validation, filtered by supplier. Four tabs list payments awaiting emission for a chosen bank
 * account: one for cheques and three for electronic transfers, regular transfers and electronic
 * cashier's cheques. Every payment grid is filled by loadPayments, which also keeps each row's
 * value in m_values for paymentValue to read back. Cheques are ticked and handed to the cheque
 * dialog, which reads them through tickedChequeRows and chequePayment and asks for a reload when
 * it is done; the other tabs issue the selected row directly with a typed transaction number and
 * print a bank debit note.
 */
#include "frmMov_PagosEmision.h"
#include "shell/shared/WindowNames.h"
#include "arNotaDebitoBan.h"
#include "frmMov_PagosCheque.h"
#include "frmMov_PagosValidaA.h"
#include "calls/ServerCalls.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

const QString kReleaseTip = QStringLiteral("Liberar y retornar a seleccion de pago");

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

ComboList* combo(const QString& name, QWidget* parent)
{
    auto* c = new ComboList(parent);
    c->setObjectName(name);
    c->setMinimumWidth(360);
    return c;
}

// An electronic tab's settings by the Tag of its Imprimir button.
struct OtherTab {
    QString tag;
    // tpConta picks the tab's grid and account and is the TpConta sent when its list loads; title
    // heads the debit note that is printed.
    QString tpConta;
    QString title;
};

// ImprimirOtros looks entries up by the Tag of the print button, not by position.
const OtherTab kOtherTabs[] = {
    {QStringLiteral("TransferenciaE"), QStringLiteral("T"), QStringLiteral("Transferencia Electronica")},
    {QStringLiteral("ChequeE"), QStringLiteral("M"), QStringLiteral("Emision de Cheque de Caja Electronico")},
    {QStringLiteral("TransferenciaR"), QStringLiteral("R"), QStringLiteral("Transferencia Regular")},
};

// The bank's transaction number as a whole number above zero; 0 when it is not one.
qint64 transactionNumber(const QString& typed)
{
    QString t = typed.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // For example, " 1,234 " becomes 1234, while "12.5", "-3", "abc" and "3000000000" all give 0.
    if (!ok || !std::isfinite(v) || v <= 0 || v != std::floor(v) || v > std::numeric_limits<qint32>::max()) return 0;
    return qint64(v);
}

} // namespace

frmMov_PagosEmision::frmMov_PagosEmision(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_PagosEmision);
    setWindowTitle(QStringLiteral("Validacion y Emision de Pagos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildAuthorisedTab(), QStringLiteral("Gastos Autorizados"));
    SSTab1->addTab(buildChequeTab(), QStringLiteral("Cheques Impresos"));
    // Each electronic tab gets a release index in btLimpiar, a print index in cImprimirOtros and a
    // print tag; Liberar maps indexes 2, 1 and 0 back to these three grids.
    SSTab1->addTab(buildOtherTab(IdBancoCuentaTFe, vsPagosTFe, 2, 0, kOtherTabs[0].tag, QStringLiteral("Fecha Operacion")),
                   QStringLiteral("Transferencia Electronica"));
    SSTab1->addTab(buildOtherTab(IdBancoCuentaTF, vsPagosTF, 1, 2, kOtherTabs[2].tag, QStringLiteral("Fecha Operacion")),
                   QStringLiteral("Transferencia Regular"));
    SSTab1->addTab(buildOtherTab(IdBancoCuentaCHe, vsPagosCHe, 0, 1, kOtherTabs[1].tag, QStringLiteral("Fecha Operacion")),
                   QStringLiteral("Cheque Electronico"));
    main->addWidget(SSTab1);

    // These tabs' combos and grids are built without names and are named here, once buildOtherTab
    // has stored them in the members passed by reference.
    IdBancoCuentaTFe->setObjectName(QStringLiteral("IdBancoCuentaTFe"));
    vsPagosTFe->setObjectName(QStringLiteral("vsPagosTFe"));
    IdBancoCuentaTF->setObjectName(QStringLiteral("IdBancoCuentaTF"));
    vsPagosTF->setObjectName(QStringLiteral("vsPagosTF"));
    IdBancoCuentaCHe->setObjectName(QStringLiteral("IdBancoCuentaCHe"));
    vsPagosCHe->setObjectName(QStringLiteral("vsPagosCHe"));

    connect(SSTab1, &QTabWidget::tabBarClicked, this, &frmMov_PagosEmision::tabClicked);
    connect(IdProveedor, &ComboList::rowChosen, this, [this] { GetGastosAutorizados(); });
    // A new currency refills the cheque accounts and clears the cheque grid together with its
    // stored values, so no payment from the former account stays on view.
    connect(IdMonedaChI, &ComboList::rowChosen, this, [this] {
        Guarded([&] {
            FillCombo(IdBancoCuentaChI, QStringLiteral("BancoCuenta"), QStringLiteral("IdTabla"),
                      ExecText::call(calls::GetBancos::ActiveAccountsOfCurrency)
                          .text(QStringLiteral("IdMoneda"), IdMonedaChI->tag()));
        });
        vsChequesI->setRows(1);
        m_values[vsChequesI].clear();
    });
    connect(IdBancoCuentaChI, &ComboList::rowChosen, this, [this] { GetPagosCheques(); });
    // Each account choice loads its tab with the matching TpConta: T, R or M.
    connect(IdBancoCuentaTFe, &ComboList::rowChosen, this,
            [this] { GetPagosOtros(QStringLiteral("T"), qint64(ValNoCommas(IdBancoCuentaTFe->tag()))); });
    connect(IdBancoCuentaTF, &ComboList::rowChosen, this,
            [this] { GetPagosOtros(QStringLiteral("R"), qint64(ValNoCommas(IdBancoCuentaTF->tag()))); });
    connect(IdBancoCuentaCHe, &ComboList::rowChosen, this,
            [this] { GetPagosOtros(QStringLiteral("M"), qint64(ValNoCommas(IdBancoCuentaCHe->tag()))); });
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_PagosEmision::openAdvanceValidation);
    connect(cMarcar, &QPushButton::clicked, this, &frmMov_PagosEmision::Marcar);
    connect(cImprimirCh, &QPushButton::clicked, this, &frmMov_PagosEmision::ImprimirCheques);
    for (int i = 0; i < 3; ++i)
        connect(cImprimirOtros[size_t(i)], &QPushButton::clicked, this, GuardedSlot([this, i] { ImprimirOtros(i); }));
    for (int i = 0; i < 4; ++i) connect(btLimpiar[size_t(i)], &QPushButton::clicked, this, [this, i] { Liberar(i); });

    adjustSize();
    setFixedSize(size());
}

QWidget* frmMov_PagosEmision::buildAuthorisedTab()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    IdProveedor = combo(QStringLiteral("IdProveedor"), page);
    head->addWidget(new QLabel(QStringLiteral("Proveedor:"), page));
    head->addWidget(IdProveedor);
    head->addStretch();
    box->addLayout(head);

    vsData = new FlexGrid(page);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(1);   // IdPago
    vsData->setCols(10);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const QStringList headers{QString(),           QStringLiteral("Numero"), QStringLiteral("Tipo"),
                              QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Proveedor"),
                              QStringLiteral("Gasto"), QStringLiteral("Moneda"), QStringLiteral("Valor"),
                              QStringLiteral("Observaciones")};
    for (int c = 0; c < headers.size(); ++c) vsData->setTextMatrix(0, c, headers[c]);
    vsData->setColWidth(0, 135);
    // The IdPago column is hidden, and openAdvanceValidation reads it as the tag of the validation
    // window.
    vsData->setColHidden(1, true);
    vsData->setColDataType(3, FlexGrid::ColType::Date);
    vsData->setColAlignment(3, FlexGrid::Align::Center);
    vsData->setColAlignment(8, FlexGrid::Align::Right);
    vsData->setMinimumSize(900, 360);
    box->addWidget(vsData, 1);

    lblInstruccion = new QLabel(
        QStringLiteral("Seleccione el gasto a Validar y presione doble click o enter para validar."), page);
    lblInstruccion->setObjectName(QStringLiteral("lblInstruccion"));
    QFont f = lblInstruccion->font();
    f.setBold(true);
    lblInstruccion->setFont(f);
    lblInstruccion->setAlignment(Qt::AlignHCenter);
    box->addWidget(lblInstruccion);
    return page;
}

FlexGrid* frmMov_PagosEmision::paymentGrid(const QString& name, bool cheques)
{
    auto* g = new FlexGrid(this);
    g->setObjectName(name);
    // A payment is named by its origin, type and id together.
    g->setKeyCols({ColOrigen, ColTipo, ColId});
    g->setCols(7);
    g->setFixedCols(1);
    g->setRows(1);
    g->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const QStringList headers{QString(),
                              QStringLiteral("Origen"),
                              QStringLiteral("Tipo"),
                              QStringLiteral("ID"),
                              QStringLiteral("Proveedor"),
                              QStringLiteral("Valor"),
                              cheques ? QStringLiteral("Imprimir") : QStringLiteral("Fecha Operacion")};
    for (int c = 0; c < headers.size(); ++c) g->setTextMatrix(0, c, headers[c]);
    g->setColWidth(0, 135);
    for (int c = 1; c <= 5; ++c) g->setColWidth(c, 960);
    g->setColWidth(6, cheques ? 960 : 1395);
    g->setColHidden(ColOrigen, true);
    g->setColHidden(ColTipo, true);
    g->setColHidden(ColId, true);
    g->setColAlignment(ColValor, FlexGrid::Align::Center);
    // On the cheque grid, the last column is a tick box that marks the payments to issue. On the
    // other grids it is a date-input cell for the operation date sent with the issue.
    if (cheques) {
        g->setColDataType(ColSexta, FlexGrid::ColType::Boolean);
        g->setColAlignment(ColSexta, FlexGrid::Align::Center);
    }
    g->setEditable(true);
    g->setEditableColumns({ColSexta});
    // Editing is cancelled for every column but the last, so keys and values cannot be changed in
    // the grid.
    connect(g, &FlexGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != ColSexta) cancel = true;
    });
    if (!cheques) g->setColDateInput(ColSexta);
    g->setMinimumSize(900, 340);
    return g;
}

QWidget* frmMov_PagosEmision::buildChequeTab()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    auto* head = new QGridLayout;
    IdMonedaChI = combo(QStringLiteral("IdMonedaChI"), page);
    IdBancoCuentaChI = combo(QStringLiteral("IdBancoCuentaChI"), page);
    head->addWidget(new QLabel(QStringLiteral("Moneda:"), page), 0, 0);
    head->addWidget(IdMonedaChI, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Cuenta:"), page), 1, 0);
    head->addWidget(IdBancoCuentaChI, 1, 1);
    head->setColumnStretch(2, 1);
    box->addLayout(head);
    vsChequesI = paymentGrid(QStringLiteral("vsChequesI"), true);
    box->addWidget(vsChequesI, 1);
    auto* buttons = new QHBoxLayout;
    btLimpiar[3] = button(QStringLiteral("btLimpiar(3)"), QStringLiteral("Liberar"), page);
    btLimpiar[3]->setToolTip(kReleaseTip);
    cMarcar = button(QStringLiteral("cMarcar"), QStringLiteral("Marcar Todos"), page);
    cMarcar->setProperty("Tag", QStringLiteral("M"));
    cImprimirCh = button(QStringLiteral("cImprimirCh"), QStringLiteral("Imprimir"), page);
    buttons->addWidget(btLimpiar[3]);
    buttons->addStretch();
    buttons->addWidget(cMarcar);
    buttons->addWidget(cImprimirCh);
    box->addLayout(buttons);
    return page;
}

// Builds one electronic tab and stores its combo, grid, release button and print button through
// the references and indexes passed in.
QWidget* frmMov_PagosEmision::buildOtherTab(ComboList*& account, FlexGrid*& grid, int releaseIndex, int printIndex,
                                            const QString& printTag, const QString&)
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    account = combo(QString(), page);
    head->addWidget(new QLabel(QStringLiteral("Cuenta:"), page));
    head->addWidget(account);
    head->addStretch();
    box->addLayout(head);
    grid = paymentGrid(QString(), false);
    box->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton*& release = btLimpiar[size_t(releaseIndex)];
    release = button(QStringLiteral("btLimpiar(%1)").arg(releaseIndex), QStringLiteral("Liberar"), page);
    release->setToolTip(kReleaseTip);
    QPushButton*& print = cImprimirOtros[size_t(printIndex)];
    print = button(QStringLiteral("cImprimirOtros(%1)").arg(printIndex), QStringLiteral("Imprimir"), page);
    print->setProperty("Tag", printTag);
    buttons->addWidget(release);
    buttons->addStretch();
    buttons->addWidget(print);
    box->addLayout(buttons);
    return page;
}

void frmMov_PagosEmision::onLoad()
{
    SSTab1->setCurrentIndex(0);
    vsData->setRows(1);
    Guarded([&] {
        // One active-accounts query fills all three electronic account combos; the supplier combo
        // lists only suppliers with expenses awaiting validation.
        const ExecText accounts = ExecText::call(calls::GetBancosCatalogo::ActiveAccounts);
        for (ComboList* c : {IdBancoCuentaCHe, IdBancoCuentaTF, IdBancoCuentaTFe})
            FillCombo(c, QStringLiteral("BancoCuenta"), QStringLiteral("IdBancoCuenta"), accounts);
        FillCombo(IdProveedor, QStringLiteral("Proveedor"), QStringLiteral("IdProveedor"),
                  ExecText::call(calls::GetPagosSolicitudes::SuppliersAwaitingValidation));
    });
    // An "all suppliers" row is placed first with id 0, and nothing is left chosen;
    // authorisedCommand reads both cases as every supplier. The row is inserted even if the
    // queries above failed.
    IdProveedor->insertItem(0, QStringLiteral("TODOS LOS PROVEEDORES"));
    IdProveedor->setItemData(0, QStringList{QStringLiteral("TODOS LOS PROVEEDORES"), QStringLiteral("0")});
    IdProveedor->clearChoice();
}

void frmMov_PagosEmision::tabClicked(int tab)
{
    // Clicking the authorised tab reloads it. Clicking the cheque tab refills the currencies and
    // empties the account combo, so an account must be chosen again before cheques load. Clicking
    // any other tab loads nothing.
    if (tab == 0) {
        GetGastosAutorizados();
    } else if (tab == 1) {
        Guarded([&] {
            FillCombo(IdMonedaChI, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                      ExecText::call(calls::GetMonedas::ForChequeAccounts));
        });
        IdBancoCuentaChI->clearRows();
        IdBancoCuentaChI->setTag(QString());
    }
}

ExecText frmMov_PagosEmision::authorisedCommand() const
{
    // "All" is the first row or no choice; a supplier's code is never read as a number.
    const int row = IdProveedor->selectedRow();
    if (row <= 0 || IdProveedor->tag().isEmpty()) return ExecText::call(calls::GetPagosSolicitudes::AwaitingValidation);
    return ExecText::call(calls::GetPagosSolicitudes::AwaitingValidationOfSupplier).text(QStringLiteral("IdProveedor"), IdProveedor->tag());
}

void frmMov_PagosEmision::GetGastosAutorizados()
{
    // The grid is cleared first, so a failed query leaves only its header row.
    vsData->setRows(1);
    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(authorisedCommand()); })) return;
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdPago")},
                            {2, QStringLiteral("Tipo")},
                            {3, QStringLiteral("Fecha"),
                             [](const Value& v) {
                                 // Dates that do not parse show as blank.
                                 const QDateTime d = v.toDateTime();
                                 return d.isValid() ? FormatDate(d.date()) : QString();
                             }},
                            {4, QStringLiteral("IdUsuarioSolicita")},
                            {5, QStringLiteral("Proveedor")},
                            {7, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(8, QStringLiteral("Valor")),
                            {9, QStringLiteral("Observaciones")}});
    vsData->autoSize(1, vsData->cols() - 1);
}

ExecText frmMov_PagosEmision::waitingCommand(const QString& tpConta, qint64 idBancoCuenta) const
{
    // The cheque tab asks with TpConta B; the electronic tabs ask with T, R or M.
    return ExecText::call(calls::GetPagosSolicitudes::AwaitingEmission, QStringLiteral(" = "))
        .num(QStringLiteral("IdBancoCuenta"), double(idBancoCuenta))
        .text(QStringLiteral("TpConta"), tpConta)
        .lead(QStringLiteral(","));
}

void frmMov_PagosEmision::loadPayments(FlexGrid* grid, const ExecText& command)
{
    grid->setRows(1);
    // m_values is keyed by grid. Its entry holds one value per data row, with index 0 for grid row
    // 1, so it is cleared on every reload.
    auto& values = m_values[grid];
    values.clear();
    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(command); })) return;
    grid->bindRowSet(rs, {{ColOrigen, QStringLiteral("IdOrigen")},
                          {ColTipo, QStringLiteral("IdTipo")},
                          {ColId, QStringLiteral("IdTabla")},
                          {ColProveedor, QStringLiteral("Proveedor")},
                          FlexGrid::Field::amount(ColValor, QStringLiteral("Valor"))});
    // Redraw is off while each cheque row is set unticked and each value is recorded, and it is
    // back on before the columns are sized.
    grid->setRedraw(false);
    values.reserve(size_t(rs.size()));
    for (int r = 0; r < rs.size(); ++r) {
        if (grid == vsChequesI) grid->setCellChecked(r + 1, ColSexta, FlexGrid::Unchecked);
        values.push_back(rs.at(r, QStringLiteral("Valor")).toDouble());
    }
    grid->setRedraw(true);
    grid->autoSize(1, grid->cols() - 1);
}

double frmMov_PagosEmision::paymentValue(const FlexGrid* grid, int row) const
{
    // Reads the stored value when the row falls within the grid's list, and otherwise parses the
    // displayed text. For example, row 3 reads index 2.
    const auto it = m_values.constFind(grid);
    if (it != m_values.constEnd() && row >= 1 && size_t(row) <= it->size()) return (*it)[size_t(row - 1)];
    return ValNoCommas(grid->textMatrix(row, ColValor));
}

void frmMov_PagosEmision::GetPagosCheques()
{
    loadPayments(vsChequesI, waitingCommand(QStringLiteral("B"), qint64(ValNoCommas(IdBancoCuentaChI->tag()))));
}

void frmMov_PagosEmision::GetPagosOtros(const QString& tpConta, qint64 idBancoCuenta)
{
    // R goes to the regular transfer grid, T to the electronic transfer grid, and anything else to
    // the electronic cheque grid.
    FlexGrid* grid = tpConta == QLatin1String("R")   ? vsPagosTF
                     : tpConta == QLatin1String("T") ? vsPagosTFe
                                                     : vsPagosCHe;
    loadPayments(grid, waitingCommand(tpConta, idBancoCuenta));
}

// True when the current row is past the header and the grid has at least one data row.
bool frmMov_PagosEmision::rowSelected(const FlexGrid* grid) { return grid->row() > 0 && grid->rows() >= 2; }

void frmMov_PagosEmision::Marcar()
{
    if (vsChequesI->rows() < 2) return;
    const bool mark = cMarcar->property("Tag").toString() == QLatin1String("M");
    for (int r = 1; r < vsChequesI->rows(); ++r)
        vsChequesI->setCellChecked(r, ColSexta, mark ? FlexGrid::Checked : FlexGrid::Unchecked);
    cMarcar->setProperty("Tag", mark ? QStringLiteral("D") : QStringLiteral("M"));
    cMarcar->setText(mark ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
}

int frmMov_PagosEmision::tickedCheques() const { return int(tickedChequeRows().size()); }

QList<int> frmMov_PagosEmision::tickedChequeRows() const
{
    QList<int> rows;
    // Rows are returned in grid order, top to bottom, which is the order in which cheques are
    // numbered and registered.
    for (int r = 1; r < vsChequesI->rows(); ++r)
        if (vsChequesI->cellChecked(r, ColSexta) == FlexGrid::Checked) rows << r;
    return rows;
}

frmMov_PagosEmision::ChequePayment frmMov_PagosEmision::chequePayment(int row) const
{
    // Origin, type and id are read from the hidden key columns; the value comes through
    // paymentValue.
    return {vsChequesI->textMatrix(row, ColOrigen), vsChequesI->textMatrix(row, ColTipo),
            ValNoCommas(vsChequesI->textMatrix(row, ColId)), paymentValue(vsChequesI, row)};
}

void frmMov_PagosEmision::reloadChequesKeepingTicks()
{
    // Rows are matched by origin, type and id rather than by position, because the reload can drop
    // issued payments and shift the rest.
    const auto keyOf = [this](int r) {
        return QStringList{vsChequesI->textMatrix(r, ColOrigen), vsChequesI->textMatrix(r, ColTipo),
                           vsChequesI->textMatrix(r, ColId)};
    };
    QList<QStringList> ticked;
    for (int r = 1; r < vsChequesI->rows(); ++r)
        if (vsChequesI->cellChecked(r, ColSexta) == FlexGrid::Checked) ticked << keyOf(r);
    GetPagosCheques();
    for (int r = 1; r < vsChequesI->rows(); ++r)
        if (ticked.contains(keyOf(r))) vsChequesI->setCellChecked(r, ColSexta, FlexGrid::Checked);
}

void frmMov_PagosEmision::ImprimirCheques()
{
    // Nothing opens when no cheque is ticked.
    if (tickedCheques() == 0) return;
    auto* dialog = new frmMov_PagosCheque(this);
    dialog->setBankAccountCaption(IdBancoCuentaChI->currentText());
    dialog->ensureLoaded();
    // The account id set as the dialog's tag is the id its seriesCommand asks for series under.
    dialog->setTag(IdBancoCuentaChI->tag());
    openChild(this, dialog);
}

void frmMov_PagosEmision::ImprimirOtros(int index)
{
    const QString tag = cImprimirOtros[size_t(index)]->property("Tag").toString();
    const OtherTab* tab = nullptr;
    for (const OtherTab& t : kOtherTabs)
        if (t.tag == tag) tab = &t;
    // A button tag with no matching kOtherTabs entry does nothing.
    if (!tab) return;
    FlexGrid* grid = tab->tpConta == QLatin1String("R")   ? vsPagosTF
                     : tab->tpConta == QLatin1String("T") ? vsPagosTFe
                                                          : vsPagosCHe;
    ComboList* account = tab->tpConta == QLatin1String("R")   ? IdBancoCuentaTF
                         : tab->tpConta == QLatin1String("T") ? IdBancoCuentaTFe
                                                              : IdBancoCuentaCHe;
    const qint64 accountId = qint64(ValNoCommas(account->tag()));
    const QString accountText = account->currentText();

    // With no row selected nothing is issued, but the tab is still reloaded for its account.
    if (rowSelected(grid)) {
        const int row = grid->row();
        const std::optional<QString> typed =
            UserDialogs::current().input(QStringLiteral("Ingrese numero de transaccion bancaria"), QStringLiteral("Numero"),
                                         QString());
        // A cancelled prompt answers nothing, which is no number.
        const qint64 number = transactionNumber(typed.value_or(QString()));
        if (number == 0) {
            showMessage(QStringLiteral("Numero invalido"), QStringLiteral("Error"), UserDialogs::Icon::Information);
            return;
        }
        ExecText call = ExecText::call(calls::SetPagosCxP::IssueOther);
        call.num(QStringLiteral("NumChe"), double(number)).lead(QStringLiteral(","));
        call.text(QStringLiteral("IdOrigen"), grid->textMatrix(row, ColOrigen)).lead(QStringLiteral(","));
        call.text(QStringLiteral("IdTipo"), grid->textMatrix(row, ColTipo)).lead(QStringLiteral(","));
        call.num(QStringLiteral("IdTabla"), ValNoCommas(grid->textMatrix(row, ColId))).lead(QStringLiteral(","));
        call.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
        // Parametro carries the button's tag to the server.
        call.text(QStringLiteral("Parametro"), tag).lead(QStringLiteral(","));
        call.num(QStringLiteral("Valor"), paymentValue(grid, row)).lead(QStringLiteral(","));
        // The operation date typed in the last column is sent only when it parses; otherwise Fecha
        // is left out of the call.
        const QDateTime operation = parseDateText(grid->textMatrix(row, ColSexta).trimmed());
        if (operation.isValid()) call.date(QStringLiteral("Fecha"), operation.date()).lead(QStringLiteral(","));
        RowSet answer;
        if (!Guarded([&] { answer = RunCommand(call); })) return;
        const QString error = ErrorText(answer);
        if (!error.isEmpty()) {
            showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Information);
            return;
        }
        const qint64 movement = answer.at(0, QStringLiteral("IdMovBanco")).toInt();
        // The debit note is printed from the new movement id, under the tab's title and the
        // account's caption.
        PrintBankDebitNote(debitNoteCommand(movement), tab->title, accountText);
    }
    // Every early return above skips this reload, so the grid stays as it was.
    GetPagosOtros(tab->tpConta, accountId);
}

void frmMov_PagosEmision::Liberar(int index)
{
    // Index 3 is the cheque tab; 2, 1 and 0 are the electronic transfer, regular transfer and
    // electronic cheque tabs, as the constructor assigned them.
    FlexGrid* grid = index == 3 ? vsChequesI : index == 2 ? vsPagosTFe : index == 1 ? vsPagosTF : vsPagosCHe;
    if (!rowSelected(grid)) return;
    const int row = grid->row();
    // The release is keyed by origin, type and id, the same as every payment row.
    const ExecText call = ExecText::call(calls::SetPagosCxP::Release)
                              .text(QStringLiteral("IdOrigen"), grid->textMatrix(row, ColOrigen))
                              .text(QStringLiteral("IdTipo"), grid->textMatrix(row, ColTipo))
                              .num(QStringLiteral("IdTabla"), ValNoCommas(grid->textMatrix(row, ColId)));
    RowSet answer;
    if (!Guarded([&] { answer = RunCommand(call); })) return;
    const QString error = ErrorText(answer);
    if (!error.isEmpty()) {
        showMessage(error, QStringLiteral("Info"), UserDialogs::Icon::Information);
        return;
    }
    // Only a successful release reloads the grid, and the reload uses the account of the tab the
    // release came from.
    switch (index) {
    case 3: GetPagosCheques(); break;
    case 2: GetPagosOtros(QStringLiteral("T"), qint64(ValNoCommas(IdBancoCuentaTFe->tag()))); break;
    case 1: GetPagosOtros(QStringLiteral("R"), qint64(ValNoCommas(IdBancoCuentaTF->tag()))); break;
    default: GetPagosOtros(QStringLiteral("M"), qint64(ValNoCommas(IdBancoCuentaCHe->tag()))); break;
    }
}

void frmMov_PagosEmision::openAdvanceValidation()
{
    if (!rowSelected(vsData)) return;
    auto* w = new frmMov_PagosValidaA;
    w->setEmission(this);
    // Column 1 holds the expense's IdPago, which is passed as the validation window's tag.
    w->setTag(vsData->textMatrix(vsData->row(), 1));
    openChild(this, w);
}

} // namespace kelo
