/*
 * Shows the supplier documents liquidated against one advance (the window's Tag, sent as IdPago)
 * and lets the user set, per row, the exchange rate and the amount to liquidate, saving each
 * changed row to the server at once. open copies the advance's row from the opener's grid into the
 * header labels and the Tag; the first activation then loads the documents through
 * documentsCommand. A grid edit runs beforeEdit, which snapshots the row, then afterEdit, which
 * validates, derives the liquidated value as factor × amount, checks the balance, saves and
 * updates the total. Any refusal puts the snapshot back. Keys and double-click open child windows
 * to add, edit or pick documents.
 */
#include "frmMov_LiquidacionesDoc.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_CajaChicaSel.h"
#include "frmMov_LiquidacionesCxP.h"
#include "calls/ServerCalls.h"
#include "payables/frmMov_MovimientoData.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

namespace kelo {

namespace {

// Messages shared by afterEdit and LiquidateWholeBalance; kRateFirst is shown when a row in
// another currency still has a rate of 0.
const QString kRateFirst = QStringLiteral("DEBE INGRESAR UNA TASA DE CAMBIO PRIMERO");
const QString kOverBalance = QStringLiteral("NO SE PUEDE LIQUIDAR MAS QUE EL SALDO DISPONIBLE DEL DOCUMENTO");
const QString kRateNotZero = QStringLiteral("La tasa de cambio debe ser mayor que cero");

// Whole cents, so amounts compare and add up without floating-point noise; a non-finite value
// counts as 0. For example 10.006 gives 1001.
qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }

// A text that reads as a whole as a number (thousands separators allowed).
bool numericText(const QString& text, double* value)
{
    // Commas are dropped, so "1,250.50" reads as 1250.5. An empty text is accepted as 0. Negative,
    // non-finite or partly numeric text is refused, and the C locale keeps '.' as the decimal
    // point.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0) return false;
    *value = v;
    return true;
}

// Hidden labels carry data only: IdProveedor and IdMoneda are read by foreignRow, AddDocument and
// PickPendingDocuments.
QLabel* member(QWidget* parent, const char* name, bool shown = true)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setVisible(shown);
    return l;
}

} // namespace

frmMov_LiquidacionesDoc::frmMov_LiquidacionesDoc(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesDoc);
    setWindowTitle(QStringLiteral("Documentos Liquidados"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    IdProveedor = member(this, "IdProveedor", false);
    IdMoneda = member(this, "IdMoneda", false);
    Banco = member(this, "Banco");
    Cuenta = member(this, "Cuenta");
    Moneda = member(this, "Moneda");
    Fecha = member(this, "Fecha");
    Nombre = member(this, "Nombre");
    Valor = member(this, "Valor");
    Liquidado = member(this, "Liquidado");
    Liquidado->setText(QStringLiteral("0.00"));
    QFont bold = Valor->font();
    bold.setBold(true);
    Valor->setFont(bold);
    Liquidado->setFont(bold);

    auto* header = new QGridLayout;
    // Each pair is a caption and its value label; left fills grid columns 0–1 and right fills
    // columns 2–3, each from row 0.
    const std::pair<const char*, QLabel*> left[] = {{"Banco:", Banco}, {"Cuenta", Cuenta}, {"Moneda:", Moneda}};
    const std::pair<const char*, QLabel*> right[] = {{"Fecha:", Fecha}, {"Nombre:", Nombre}, {"Saldo:", Valor},
                                                    {" Liquidado:", Liquidado}};
    int r = 0;
    for (const auto& [text, value] : left) {
        header->addWidget(new QLabel(QString::fromLatin1(text), this), r, 0, Qt::AlignRight);
        header->addWidget(value, r++, 1);
    }
    r = 0;
    for (const auto& [text, value] : right) {
        header->addWidget(new QLabel(QString::fromLatin1(text), this), r, 2, Qt::AlignRight);
        header->addWidget(value, r++, 3);
    }
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    auto* help = new QLabel(QStringLiteral("[Ins] Agregar Linea   [Enter] Modificar Linea   [Del] Eliminar Linea   "
                                           "[F9] Cargar de CxP   [F8] Liquidar Total Doc.   [F7] Carcar Caja Chica"),
                            this);
    help->setObjectName(QStringLiteral("lAyuda"));

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Rows come from the server keyed by ColId (IdCxP). Row 0 is the header, so data rows start at
    // 1 throughout the file.
    vsData->setKeyCol(ColId);
    vsData->setCols(ColCount);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::Free);
    const char* const headers[] = {"", "IdTabla", "Proveedor", "Documento", "Numero", "Fecha", "Vence", "Moneda",
                                   "Valor", "IdDocGasto", "Saldo", "Tasa", "a Liquidar", "xColor", "Factor",
                                   "Valor Liq."};
    for (int c = 0; c < ColCount; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    // These columns stay hidden but are still read: ids for saving and editing, xColor to lock
    // rows, and the factor for the liquidated value.
    for (int c : {int(ColId), int(ColIdDocGasto), int(ColColor), int(ColFactor)}) vsData->setColHidden(c, true);
    vsData->setColAlignment(ColValor, FlexGrid::Align::Right);
    for (int c : {int(ColSaldo), int(ColTasa), int(ColMonto), int(ColMontoL)}) {
        vsData->setColDataType(c, FlexGrid::ColType::Number);
        vsData->setColAlignment(c, FlexGrid::Align::Right);
    }
    // Only rate and amount can be edited at all; beforeEdit narrows this further for each row.
    vsData->setEditableColumns({ColTasa, ColMonto});
    vsData->setColAmountInput(ColTasa, AmountSpec{4});
    vsData->setColAmountInput(ColMonto, AmountSpec{});
    connect(vsData, &FlexGrid::beforeEdit, this, &frmMov_LiquidacionesDoc::beforeEdit);
    connect(vsData, &FlexGrid::afterEdit, this, &frmMov_LiquidacionesDoc::afterEdit);
    connect(vsData, &FlexGrid::keyPressEdit, this, [](int, int, int& key) { FilterNumericKey(key); });
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_LiquidacionesDoc::EditDocument);
    // Setting key to 0 marks the key as handled, so the grid does not also act on it.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        switch (key) {
        case Qt::Key_Insert: key = 0; AddDocument(); break;
        case Qt::Key_Delete: key = 0; RemoveDocument(); break;
        case Qt::Key_F9: key = 0; PickPendingDocuments(); break;
        case Qt::Key_F8: key = 0; LiquidateWholeBalance(); break;
        case Qt::Key_F7: key = 0; AttachPettyCash(); break;
        default: break;
        }
    });
    connect(vsData, &FlexGrid::keyPress, this, [this](int& ascii) {
        // Enter (13) opens the row's document and Escape (27) closes the window; both are
        // consumed.
        if (ascii == 13) {
            ascii = 0;
            EditDocument();
        } else if (ascii == 27) {
            ascii = 0;
            close();
        }
    });

    auto* root = new QVBoxLayout(this);
    root->addLayout(header);
    root->addWidget(help);
    root->addWidget(vsData, 1);
    resize(1000, 520);
}

frmMov_LiquidacionesDoc::~frmMov_LiquidacionesDoc() = default;

// Fills the window from one data row of the opener's advances grid. Column 2 becomes IdProveedor's
// control tag and column 1 becomes the window Tag, used as IdPago by every command. The balance
// comes from the caller, not from the grid.
frmMov_LiquidacionesDoc* frmMov_LiquidacionesDoc::open(QWidget* opener, const FlexGrid* advances, int row,
                                                       const QString& balance)
{
    auto* w = new frmMov_LiquidacionesDoc;
    w->opener = opener;
    // Loading runs before the labels are filled, so onLoad's reset of the grid and of Liquidado
    // comes first.
    w->ensureLoaded();
    w->IdProveedor->setText(advances->textMatrix(row, 3));
    setControlTag(w->IdProveedor, advances->textMatrix(row, 2));
    w->IdMoneda->setText(advances->textMatrix(row, 4));
    w->Banco->setText(advances->textMatrix(row, 5));
    w->Cuenta->setText(advances->textMatrix(row, 6));
    w->Moneda->setText(advances->textMatrix(row, 7));
    w->Fecha->setText(advances->textMatrix(row, 8));
    w->Nombre->setText(advances->textMatrix(row, 10));
    w->Valor->setText(balance);
    w->setTag(advances->textMatrix(row, 1));
    openChild(opener, w);
    return w;
}

ExecText frmMov_LiquidacionesDoc::documentsCommand(const QString& idPago)
{
    return ExecText::call(calls::GetPagosCxP::AgainstAdvance).numText(QStringLiteral("IdPago"), idPago);
}

ExecText frmMov_LiquidacionesDoc::saveCommand(const QString& idCxP, const QString& idPago, double monto, double montoL,
                                              double tasa, double factor)
{
    // Monto is in the document's currency. MontoL is the value that UpdateLiquidatedTotal adds up,
    // and Tasa and Factor are stored with it.
    return ExecText::call(calls::SetPagosCxP::AdvanceAmount)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .numText(QStringLiteral("IdPago"), idPago).lead(QStringLiteral(","))
        .num(QStringLiteral("Monto"), monto).lead(QStringLiteral(","))
        .num(QStringLiteral("MontoL"), montoL).lead(QStringLiteral(","))
        .num(QStringLiteral("Tasa"), tasa).lead(QStringLiteral(","))
        .num(QStringLiteral("Factor"), factor).lead(QStringLiteral(","));
}

ExecText frmMov_LiquidacionesDoc::removeCommand(const QString& idCxP, const QString& idPago)
{
    return ExecText::call(calls::SetPagosCxP::DetachFromAdvance)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .numText(QStringLiteral("IdPago"), idPago).lead(QStringLiteral(","));
}

void frmMov_LiquidacionesDoc::onLoad()
{
    // The documents load on the first activation rather than here, once open has set the Tag they
    // are fetched by.
    vsData->setRows(1);
    m_firstActivation = true;
    Liquidado->setText(QStringLiteral("0.00"));
}

void frmMov_LiquidacionesDoc::onActivate()
{
    if (!m_firstActivation) return;
    m_firstActivation = false;
    Guarded([this] { GetPagosDocs(); });
}

void frmMov_LiquidacionesDoc::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // The opener is handed back only when the close was accepted; a refused close leaves
    // everything as it was.
    if (!e->isAccepted()) return;
    releaseOpener(opener);
}

// Rebuilds the whole list from the server, then fills the rate and factor columns, which are not
// bound directly.
void frmMov_LiquidacionesDoc::GetPagosDocs()
{
    vsData->setRows(1);
    const RowSet rs = RunCommand(documentsCommand(tag()));
    const QString advanceCurrency = IdMoneda->text();
    vsData->bindRowSet(rs, {{ColId, QStringLiteral("IdCxP")},
                            {ColProveedor, QStringLiteral("Proveedor")},
                            {ColDocumento, QStringLiteral("DocumentoGasto")},
                            {ColNumero, QStringLiteral("Numero")},
                            FlexGrid::Field::date(ColFecha, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(ColVence, QStringLiteral("Vence")),
                            {ColMoneda, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(ColValor, QStringLiteral("Valor")),
                            {ColIdDocGasto, QStringLiteral("IdDocGasto")},
                            FlexGrid::Field::amount(ColSaldo, QStringLiteral("Saldo")),
                            FlexGrid::Field::amount(ColMonto, QStringLiteral("Monto")),
                            {ColColor, QStringLiteral("xColor")},
                            FlexGrid::Field::amount(ColMontoL, QStringLiteral("MontoL"))});
    vsData->setRedraw(false);
    for (int i = 0; i < rs.size(); ++i) {
        const int r = i + 1;
        auto v = [&](const char* name) { return rs.at(i, QString::fromLatin1(name)); };
        // A row in the advance's own currency always gets rate and factor 1.00, whatever the
        // server sent. Other rows take the server's Tasa (4 decimals) and Factor.
        if (v("IdMoneda").toString() == advanceCurrency) {
            vsData->setTextMatrix(r, ColTasa, QStringLiteral("1.00"));
            vsData->setTextMatrix(r, ColFactor, QStringLiteral("1.00"));
        } else {
            vsData->setTextMatrix(r, ColTasa, FormatAmount(v("Tasa").toDouble(), 4));
            vsData->setTextMatrix(r, ColFactor, plainNumber(v("Factor").toDouble()));
        }
        // A row with non-zero xColor is drawn in another colour from column 1 to ColMontoL;
        // EditDocument also refuses to open such rows.
        if (ValNoCommas(v("xColor")) != 0)
            vsData->setForeColor(r, 1, r, ColMontoL, FlexGrid::vbColor(0x008000));
    }
    vsData->autoSize(1, vsData->cols() - 1);
    vsData->setRedraw(true);
    UpdateLiquidatedTotal();
}

// Row 0 is the header, so a data row has to exist and be current.
bool frmMov_LiquidacionesDoc::hasSelection() const { return vsData->row() > 0 && vsData->rows() >= 2; }

bool frmMov_LiquidacionesDoc::foreignRow(int row) const
{
    return vsData->textMatrix(row, ColMoneda) != IdMoneda->text();
}

// The amount can always be edited, but the rate only on rows in another currency. Either edit
// first snapshots the row so restoreRow can undo it.
void frmMov_LiquidacionesDoc::beforeEdit(int row, int col, bool& cancel)
{
    if (col == ColMonto) {
        rememberRow(row);
        return;
    }
    if (col == ColTasa && foreignRow(row)) {
        rememberRow(row);
        return;
    }
    cancel = true;
}

void frmMov_LiquidacionesDoc::rememberRow(int row)
{
    m_before = {vsData->textMatrix(row, ColTasa), vsData->textMatrix(row, ColMonto),
                vsData->textMatrix(row, ColFactor), vsData->textMatrix(row, ColMontoL)};
}

void frmMov_LiquidacionesDoc::restoreRow(int row)
{
    vsData->setTextMatrix(row, ColTasa, m_before.tasa);
    vsData->setTextMatrix(row, ColMonto, m_before.monto);
    vsData->setTextMatrix(row, ColFactor, m_before.factor);
    vsData->setTextMatrix(row, ColMontoL, m_before.montoL);
}

// The amount, in the document's currency, above the balance. It is not
// taken back from the liquidated value: rounded to cents in the advance's
// currency, that comes back a few cents above a whole balance.
bool frmMov_LiquidacionesDoc::balanceExceeded(int row) const
{
    // A missing or non-positive factor counts as exceeded, so nothing is saved without a usable
    // factor.
    if (!(ValNoCommas(vsData->textMatrix(row, ColFactor)) > 0)) return true;
    // Compared in cents: with Saldo 100.00, an amount of 100.004 rounds to 10000 and passes, while
    // 100.01 is refused.
    return cents(ValNoCommas(vsData->textMatrix(row, ColMonto))) > cents(ValNoCommas(vsData->textMatrix(row, ColSaldo)));
}

void frmMov_LiquidacionesDoc::afterEdit(int row, int col)
{
    if (col != ColTasa && col != ColMonto) return;
    const bool foreign = foreignRow(row);
    // An amount typed on a foreign row whose rate is still 0 is refused; the row is restored and
    // its amount shown as 0.00.
    if (col == ColMonto && foreign && ValNoCommas(vsData->textMatrix(row, ColTasa)) == 0) {
        restoreRow(row);
        vsData->setTextMatrix(row, ColMonto, QStringLiteral("0.00"));
        ShowError(kRateFirst);
        return;
    }
    double typed = 0;
    // Text that does not parse restores the row. Zero passes here and is refused only for the rate
    // below.
    if (!numericText(vsData->textMatrix(row, col), &typed)) {
        restoreRow(row);
        ShowError(col == ColTasa ? kRateNotZero : QStringLiteral("El valor a liquidar debe ser un numero positivo"));
        return;
    }
    if (col == ColTasa) {
        // A rate of 0 has no factor to divide by: refused, the row keeps its rate.
        if (!(typed > 0)) {
            restoreRow(row);
            ShowError(kRateNotZero);
            return;
        }
        double factor = 0;
        // Guarded returns false when the lookup fails, and the row is put back. The factor
        // converts the document's currency into the advance's at the typed rate.
        if (!Guarded([&] { factor = GetExchangeFactor(vsData->textMatrix(row, ColMoneda), IdMoneda->text(), typed); })) {
            restoreRow(row);
            return;
        }
        if (!(factor > 0) || !std::isfinite(factor)) {
            restoreRow(row);
            ShowError(kRateNotZero);
            return;
        }
        vsData->setTextMatrix(row, ColTasa, FormatAmount(typed, 4));
        vsData->setTextMatrix(row, ColFactor, plainNumber(factor));
    } else {
        vsData->setTextMatrix(row, ColMonto, FormatAmount(typed));
    }
    // Recomputed after either edit, for example factor 0.5 with Monto 200.00 gives MontoL 100.00.
    const double factor = ValNoCommas(vsData->textMatrix(row, ColFactor));
    vsData->setTextMatrix(row, ColMontoL, FormatAmount(factor * ValNoCommas(vsData->textMatrix(row, ColMonto))));
    vsData->autoSize(1, vsData->cols() - 1);
    if (balanceExceeded(row)) {
        // The amount saved before stays: nothing is saved.
        restoreRow(row);
        ShowError(kOverBalance);
        return;
    }
    // A failed save also restores the row, so the grid keeps matching what the server holds.
    if (!SaveLiquidationRow(row)) {
        restoreRow(row);
        return;
    }
    UpdateLiquidatedTotal();
}

// A call that fails inside Guarded and an error text returned by the server both give false, so
// the caller restores the row; the error text is shown here.
bool frmMov_LiquidacionesDoc::SaveLiquidationRow(int row)
{
    QString error;
    const bool ran = Guarded([&] {
        error = ErrorText(RunCommand(saveCommand(vsData->textMatrix(row, ColId), tag(),
                                                 ValNoCommas(vsData->textMatrix(row, ColMonto)),
                                                 ValNoCommas(vsData->textMatrix(row, ColMontoL)),
                                                 ValNoCommas(vsData->textMatrix(row, ColTasa)),
                                                 ValNoCommas(vsData->textMatrix(row, ColFactor)))));
    });
    if (!ran) return false;
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    return true;
}

void frmMov_LiquidacionesDoc::UpdateLiquidatedTotal()
{
    qint64 total = 0;
    // Added in cents over every data row, for example 10.10 + 20.20 gives 3030, shown as 30.30.
    for (int r = 1; r < vsData->rows(); ++r) total += cents(ValNoCommas(vsData->textMatrix(r, ColMontoL)));
    Liquidado->setText(FormatAmount(double(total) / 100.0));
}

void frmMov_LiquidacionesDoc::LiquidateWholeBalance()
{
    // F8 sets the selected row's amount to its whole balance and saves it.
    if (!isEnabled() || !hasSelection()) return;
    const int row = vsData->row();
    rememberRow(row);
    // Refused as in afterEdit: a foreign row needs a rate before an amount.
    if (foreignRow(row) && ValNoCommas(vsData->textMatrix(row, ColTasa)) == 0) {
        vsData->setTextMatrix(row, ColMonto, QStringLiteral("0.00"));
        ShowError(kRateFirst);
        return;
    }
    // The whole balance as shown: no balance check to fail on rounding.
    vsData->setTextMatrix(row, ColMonto, vsData->textMatrix(row, ColSaldo));
    const double factor = ValNoCommas(vsData->textMatrix(row, ColFactor));
    vsData->setTextMatrix(row, ColMontoL, FormatAmount(factor * ValNoCommas(vsData->textMatrix(row, ColMonto))));
    if (!SaveLiquidationRow(row)) {
        restoreRow(row);
        return;
    }
    UpdateLiquidatedTotal();
}

void frmMov_LiquidacionesDoc::RemoveDocument()
{
    if (!isEnabled() || !hasSelection()) return;
    // Asks for confirmation before detaching the selected document from the advance.
    if (!askYesNo(QStringLiteral("Desea eliminar el registro seleccionado"), QStringLiteral("Eliminar?"))) return;
    const QString id = vsData->textMatrix(vsData->row(), ColId);
    Guarded([&] {
        RowSet answer = RunCommand(removeCommand(id, tag()));
        // The list is reloaded before the answer is checked, so it shows the server's state even
        // when an error row comes back.
        GetPagosDocs();
        CheckErrorRow(answer);
    });
}

// Opens the payables document editor for a new document of the advance's supplier, with this
// window as its caller.
void frmMov_LiquidacionesDoc::AddDocument()
{
    if (!isEnabled()) return;
    auto* editor = new frmMov_MovimientoData;
    editor->setDocumentCaller(this);
    editor->setNewRecord(true);
    editor->ensureLoaded();
    editor->setSupplier(IdProveedor->text(), controlTag(IdProveedor));
    openChild(this, editor);
}

void frmMov_LiquidacionesDoc::EditDocument()
{
    if (!isEnabled() || !hasSelection()) return;
    const int row = vsData->row();
    // Rows flagged by xColor are not opened for editing.
    if (ValNoCommas(vsData->textMatrix(row, ColColor)) != 0) return;
    auto* editor = new frmMov_MovimientoData;
    editor->setDocumentCaller(this);
    editor->setNewRecord(false);
    editor->setTag(vsData->textMatrix(row, ColId));
    openChild(this, editor);
}

// Opens the pending-documents list, with its search text preset to the advance's supplier.
void frmMov_LiquidacionesDoc::PickPendingDocuments()
{
    if (!isEnabled()) return;
    auto* picker = new frmMov_LiquidacionesCxP;
    picker->setTag(QStringLiteral("1"));
    picker->setSearchText(IdProveedor->text());
    openChild(this, picker);
}

// Opens the petty cash selection window as a child of this window.
void frmMov_LiquidacionesDoc::AttachPettyCash()
{
    if (!isEnabled()) return;
    auto* funds = new frmMov_CajaChicaSel;
    funds->setTag(QStringLiteral("2"));
    openChild(this, funds);
}

} // namespace kelo
