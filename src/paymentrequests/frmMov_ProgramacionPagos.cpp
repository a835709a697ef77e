/*
 * Builds the payment-scheduling window. Aceptar runs loadCommand for the chosen supplier, currency
 * and type, and fills the grid with the documents grouped by supplier, each block closed by a
 * subtotal row and the whole list by a grand total. Editing a row's percentage, amount or Total
 * check is converted into the other two in afterEdit and sent at once with scheduleCommand.
 * beforeEdit saves the row's earlier state, which restoreRow brings back when the input is refused
 * or the server does not store it. The Programado label is kept as a running sum by adding each
 * stored change, and Imprimir prints the same query.
 */
#include "frmMov_ProgramacionPagos.h"
#include "shell/shared/WindowNames.h"
#include "arRep_CuentaPorPagar.h"
#include "calls/ServerCalls.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Background of supplier heading rows and of supplier subtotal rows.
const QColor kSupplierColor = FlexGrid::vbColor(0xC0FFFF);
// Background of the last total row only, the grand total.
const QColor kTotalColor = FlexGrid::vbColor(0xFFC0C0);

// A text that reads as a whole as an amount (thousands separators allowed).
bool numericText(const QString& text, double* value)
{
    // Accepts any sign and extra decimals, so the range checks in afterEdit decide what is
    // allowed. For example, "1,234.5" gives 1234.5. An empty or blank text is refused even if the
    // check passes it.
    AmountSpec any;
    any.negative = true;
    any.moreDecimals = true;
    const AmountCheck c = checkAmountText(text, any, true);
    if (!c.ok || !c.number || text.trimmed().isEmpty()) return false;
    *value = c.value;
    return true;
}

// The plain text of a number for a label that adds amounts up.
double cents2(double v) { return std::round(v * 100.0) / 100.0; }

} // namespace

frmMov_ProgramacionPagos::frmMov_ProgramacionPagos(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_ProgramacionPagos);
    setWindowTitle(QStringLiteral("Programacion de Pagos"));
    QPalette bg = palette();
    bg.setColor(QPalette::Window, FlexGrid::vbColor(0xC0FFC0));
    setAutoFillBackground(true);
    setPalette(bg);

    // The supplier code is at most 5 characters; the lookup keys open the supplier list in code
    // mode.
    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    IdProveedor->setMaxLength(5);
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    QPalette orange = IdProveedor->palette();
    orange.setColor(QPalette::Base, FlexGrid::vbColor(0xC0E0FF));
    IdProveedor->setPalette(orange);
    IdMoneda = new ComboList(this);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    Tipo = new ComboList(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    cAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cAceptar->setObjectName(QStringLiteral("cAceptar"));
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));

    // One bold font is shared by the two captions and the two total labels that makeLabel builds.
    QFont totals(QStringLiteral("Tahoma"));
    totals.setPointSizeF(9.75);
    totals.setBold(true);
    auto makeLabel = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(totals);
        return l;
    };
    lblSaldo = makeLabel("lblSaldo", QStringLiteral("Saldo Cuenta por Pagar"));
    lblProgramado = makeLabel("lblProgramado", QStringLiteral("Total Programado para Pago"));
    CPSaldo = makeLabel("CPSaldo", QStringLiteral("0.00"));
    Programado = makeLabel("Programado", QStringLiteral("0.00"));

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // A document by its id; a supplier row ("0") by its code and name.
    vsData->setKeyCols({ColId, ColFactura});
    // ColId is 1, so ColCount is 16: column 0 is the fixed column, and the 16 headers below line
    // up with the enum.
    vsData->setCols(ColCount);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    const char* const headers[] = {"", "IdTabla", "Factura", "Fecha", "Vence", "Saldo", "Al Dia", "de 1 a 30 Dias",
                                   "de 31 a 60 Dias", "de 61 a 90 Dias", "de 91 en Adelante", "Monto a Pagar (%)",
                                   "Monto a Pagar (Valor)", "Parcial", "Total", "Descripcion"};
    for (int c = 0; c < ColCount; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    // Hidden but still read: beforeEdit refuses rows whose id reads 0, and afterEdit sends this id
    // with the new amount.
    vsData->setColHidden(ColId, true);
    vsData->setColDataType(ColFactura, FlexGrid::ColType::Text);
    for (int c : {ColFactura, ColFecha, ColVence, ColParcial, ColTotal}) vsData->setColAlignment(c, FlexGrid::Align::Center);
    // Covers Saldo, the five ageing buckets, Por and Programado, which are all the numeric
    // columns.
    for (int c = ColSaldo; c <= ColProgramado; ++c) {
        vsData->setColDataType(c, FlexGrid::ColType::Number);
        vsData->setColAlignment(c, FlexGrid::Align::Right);
    }
    vsData->setColDataType(ColDescripcion, FlexGrid::ColType::Text);
    // beforeEdit narrows this further by refusing supplier rows.
    vsData->setEditableColumns({ColPor, ColProgramado, ColTotal});
    // A text that is no number brings back the cell's earlier value (afterEdit);
    // decimals beyond the second are taken and rounded as the cell is formatted.
    AmountSpec cell;
    cell.screenTakesNonNumbers = true;
    cell.moreDecimals = true;
    vsData->setColAmountInput(ColPor, cell);
    vsData->setColAmountInput(ColProgramado, cell);
    connect(vsData, &FlexGrid::beforeEdit, this, &frmMov_ProgramacionPagos::beforeEdit);
    connect(vsData, &FlexGrid::afterEdit, this, &frmMov_ProgramacionPagos::afterEdit);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Proveedor:"), this), 0, 0);
    filters->addWidget(IdProveedor, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Moneda:"), this), 1, 0);
    filters->addWidget(IdMoneda, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 2, 0);
    filters->addWidget(Tipo, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cAceptar);
    buttons->addWidget(cImprimir);
    buttons->addStretch(1);
    filters->addLayout(buttons, 3, 1);
    auto* totalsBox = new QGridLayout;
    totalsBox->addWidget(lblSaldo, 0, 0);
    totalsBox->addWidget(lblProgramado, 0, 1);
    totalsBox->addWidget(CPSaldo, 1, 0);
    totalsBox->addWidget(Programado, 1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(filters);
    top->addStretch(1);
    top->addLayout(totalsBox);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(vsData, 1);

    connect(cAceptar, &QPushButton::clicked, this, &frmMov_ProgramacionPagos::Aceptar);
    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_ProgramacionPagos::Imprimir));

    resize(1000, 600);
    setWindowState(Qt::WindowMaximized);
}

frmMov_ProgramacionPagos::~frmMov_ProgramacionPagos() = default;

// Imprimir reuses this command, so the report lists the same documents as the grid. An empty
// supplier code is sent as it stands.
ExecText frmMov_ProgramacionPagos::loadCommand() const
{
    return ExecText::call(calls::GetPagosCxP::OpenForScheduling, QStringLiteral(" = "))
        .text(QStringLiteral("IdProveedor"), IdProveedor->text())
        .text(QStringLiteral("IdMoneda"), IdMoneda->tag())
        .text(QStringLiteral("Tipo"), Tipo->tag());
}

// The amount is sent as the whole amount to pay for the document, not as a change, along with the
// current user.
ExecText frmMov_ProgramacionPagos::scheduleCommand(const QString& idCxP, double amount)
{
    return ExecText::call(calls::SetPagosCxP::Schedule)
        .numText(QStringLiteral("IdCxP"), idCxP)
        .num(QStringLiteral("Cantidad"), amount)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

// Currencies are filled under Guarded, so a failed query leaves the combo empty and currencyChosen
// then blocks loading. Tipo is a fixed list, with Local selected first.
void frmMov_ProgramacionPagos::onLoad()
{
    Guarded([this] {
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas")));
    });
    Tipo->clearRows();
    Tipo->addRow({QStringLiteral("Local"), QStringLiteral("L")});
    Tipo->addRow({QStringLiteral("Exterior"), QStringLiteral("E")});
    Tipo->selectRow(0);
    vsData->setRows(1);
}

void frmMov_ProgramacionPagos::openSupplierLookup()
{
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Code);
}

// Precondition for both loading and printing: a currency row with a tag must be selected.
bool frmMov_ProgramacionPagos::currencyChosen()
{
    if (!IdMoneda->tag().isEmpty()) return true;
    showMessage(QStringLiteral("Seleccione una Moneda"), QString(), UserDialogs::Icon::None);
    return false;
}

void frmMov_ProgramacionPagos::Aceptar()
{
    if (!currencyChosen()) return;
    Guarded([this] { GetProgramacion(); });
}

// If the command fails, the grid stays at the header row and the Programado label stays at "0".
void frmMov_ProgramacionPagos::GetProgramacion()
{
    Programado->setText(QStringLiteral("0"));
    vsData->setRows(1);
    RowSet rs = RunCommand(loadCommand());
    const char* const cols[] = {"IdProveedor", "Nombre", "IdCxP", "Factura", "Fecha", "Vence", "Saldo", "D0",
                                "D30", "D60", "D90", "DMAS", "Por", "Programado", "Descripcion"};
    // The 15 entries follow the cols array: 0-1 supplier, 2 id, 3-5 invoice and dates, 6-11 Saldo
    // and buckets, 12 Por, 13 Programado, 14 Descripcion.
    int idx[15];
    for (int i = 0; i < 15; ++i) idx[i] = rs.fieldIndex(QString::fromLatin1(cols[i]));
    // Drawing is off until all rows, colours and checks are in place.
    vsData->setRedraw(false);
    // A list shows each due date many times and mostly empty buckets: their
    // texts are made once.
    const QString zero = FormatAmount(0.0);
    const auto amountText = [&zero](double v) { return v == 0.0 ? zero : FormatAmount(v); };
    QHash<qint64, QString> dates;
    // Each calendar day is formatted once and cached by its Julian day. Values that are not dates
    // go through DisplayFormat::date uncached.
    const auto dateOf = [&dates](const Value& v) {
        const QDate d = v.kind() == Value::Kind::DateTime ? v.toDateTime().date() : QDate();
        if (!d.isValid()) return DisplayFormat::date(v);
        auto it = dates.constFind(d.toJulianDay());
        if (it == dates.constEnd()) it = dates.insert(d.toJulianDay(), FormatDate(d));
        return *it;
    };
    // Saldo and the five buckets; the scheduled amounts are summed in the label only.
    double sums[6] = {};
    double grand[6] = {};
    double scheduled = 0;
    // The rows are made as texts first and added in one go; the looks of the
    // supplier and total rows and the documents' checks follow.
    std::vector<QStringList> texts;
    texts.reserve(size_t(rs.size()) + 64);
    // These positions count from the first built row; the first row returned by addRows is added
    // to them afterwards.
    std::vector<int> supplierRows, totalRows, docRows, scheduledRows;
    // Gives a row of ColCount empty cells. Called bare, it leaves a blank separator row between
    // supplier blocks.
    auto newRow = [&]() -> QStringList& {
        texts.emplace_back();
        QStringList& cells = texts.back();
        cells.resize(ColCount);
        return cells;
    };
    // The "0" id marks a heading row, and beforeEdit refuses any edit on it.
    auto appendSupplier = [&](int i) {
        supplierRows.push_back(int(texts.size()));
        QStringList& cells = newRow();
        cells[ColId] = QStringLiteral("0");
        cells[ColFactura] = rs.at(i, idx[0]).toString() + QStringLiteral(" - ") + rs.at(i, idx[1]).toString();
    };
    auto appendSums = [&](const QString& caption, const double* values) {
        totalRows.push_back(int(texts.size()));
        QStringList& cells = newRow();
        cells[ColFactura] = caption;
        for (int k = 0; k < 6; ++k) cells[ColSaldo + k] = FormatAmount(values[k]);
    };
    // With no documents, no rows are added and both labels show zero.
    if (rs.size() > 0) {
        QString current = rs.at(0, idx[0]).toString();
        appendSupplier(0);
        for (int i = 0; i < rs.size(); ++i) {
            // A block ends whenever the supplier code changes, so the result is expected sorted by
            // supplier. For suppliers A, A, B the rows are: A heading, 2 documents, A subtotal,
            // blank, B heading, document, "Total Proveedor" for B, blank, "Total General".
            if (rs.at(i, idx[0]).toString() != current) {
                appendSums(QStringLiteral("Sub Total Proveedor: "), sums);
                std::fill(std::begin(sums), std::end(sums), 0.0);
                current = rs.at(i, idx[0]).toString();
                newRow();
                appendSupplier(i);
            }
            const int at = int(texts.size());
            docRows.push_back(at);
            QStringList& cells = newRow();
            cells[ColId] = rs.at(i, idx[2]).toString();
            cells[ColFactura] = rs.at(i, idx[3]).toString();
            cells[ColFecha] = dateOf(rs.at(i, idx[4]));
            cells[ColVence] = dateOf(rs.at(i, idx[5]));
            // The balance stands again in its bucket: its text is made once.
            const double saldo = rs.at(i, idx[6]).toDouble();
            const QString saldoText = amountText(saldo);
            for (int k = 0; k < 6; ++k) {
                const double v = rs.at(i, idx[6 + k]).toDouble();
                // The balance usually also stands in one bucket: a Saldo of 500 due in 1-30 days
                // reuses the same text in D30.
                cells[ColSaldo + k] = v == saldo ? saldoText : amountText(v);
                sums[k] += v;
                grand[k] += v;
            }
            cells[ColPor] = amountText(rs.at(i, idx[12]).toDouble());
            const double programado = rs.at(i, idx[13]).toDouble();
            cells[ColProgramado] = amountText(programado);
            // Only documents with an amount above zero get their Parcial or Total mark from
            // setMarks; the rest stay unchecked from the loop below.
            if (programado > 0) scheduledRows.push_back(at);
            cells[ColDescripcion] = rs.at(i, idx[14]).toString();
            scheduled += programado;
        }
        appendSums(QStringLiteral("Total Proveedor: "), sums);
        newRow();
        appendSums(QStringLiteral("Total General: "), grand);
    }
    // Returns the grid row of the first added text row, the base for all recorded positions.
    const int first = vsData->addRows(std::move(texts));
    for (int at : supplierRows) {
        const int r = first + at;
        vsData->setCellBold(r, ColFactura, true);
        vsData->setBackColor(r, 1, r, ColCount - 1, kSupplierColor);
        // The supplier's name reads across the row.
        vsData->setRowMerge(r, ColFactura, ColCount - 1);
    }
    // Each total row merges Factura through Vence so its caption reads across the first columns.
    for (size_t k = 0; k < totalRows.size(); ++k) {
        const int r = first + totalRows[k];
        // The last total is the grand total.
        vsData->setBold(r, 1, r, ColCount - 1, true);
        vsData->setBackColor(r, 1, r, ColCount - 1, k + 1 == totalRows.size() ? kTotalColor : kSupplierColor);
        vsData->setRowMerge(r, ColFactura, ColVence);
    }
    // Setting both cells unchecked turns them into check cells on document rows only.
    for (int at : docRows) {
        vsData->setCellChecked(first + at, ColParcial, FlexGrid::Unchecked);
        vsData->setCellChecked(first + at, ColTotal, FlexGrid::Unchecked);
    }
    for (int at : scheduledRows) setMarks(first + at);
    vsData->autoSize(1, vsData->cols() - 1);
    // Narrow: the headings read across their merged cells.
    vsData->setColWidth(ColFactura, 1000);
    vsData->setRedraw(true);
    // The sum of every document's balance, not just the scheduled ones.
    CPSaldo->setText(FormatAmount(grand[0]));
    // Rounded to cents so that summed floating amounts show no stray digits.
    Programado->setText(FormatAmount(cents2(scheduled)));
}

// Compares formatted texts: a Saldo of "1,000.00" with Programado "1,000.00" marks Total; "400.00"
// marks Parcial; zero clears both.
void frmMov_ProgramacionPagos::setMarks(int row)
{
    const double amount = ValNoCommas(vsData->textMatrix(row, ColProgramado));
    const bool total = amount != 0 && vsData->textMatrix(row, ColProgramado) == vsData->textMatrix(row, ColSaldo);
    vsData->setCellChecked(row, ColTotal, amount != 0 && total ? FlexGrid::Checked : FlexGrid::Unchecked);
    vsData->setCellChecked(row, ColParcial, amount != 0 && !total ? FlexGrid::Checked : FlexGrid::Unchecked);
}

// The earlier state is saved even when the edit is cancelled. afterEdit uses m_amountBefore to
// move the label by the difference.
void frmMov_ProgramacionPagos::beforeEdit(int row, int col, bool& cancel)
{
    if (col != ColPor && col != ColProgramado && col != ColTotal) cancel = true;
    if (ValNoCommas(vsData->textMatrix(row, ColId)) == 0) cancel = true;
    m_amountBefore = ValNoCommas(vsData->textMatrix(row, ColProgramado));
    m_percentBefore = ValNoCommas(vsData->textMatrix(row, ColPor));
    m_parcialBefore = vsData->cellChecked(row, ColParcial);
    m_totalBefore = vsData->cellChecked(row, ColTotal);
}

void frmMov_ProgramacionPagos::restoreRow(int row)
{
    vsData->setTextMatrix(row, ColProgramado, FormatAmount(m_amountBefore));
    vsData->setTextMatrix(row, ColPor, FormatAmount(m_percentBefore));
    vsData->setCellChecked(row, ColParcial, FlexGrid::CheckState(m_parcialBefore));
    vsData->setCellChecked(row, ColTotal, FlexGrid::CheckState(m_totalBefore));
}

// Example: 25 in Por on a balance of 2,000.00 sets Programado to 500.00. An amount of 2,500 on
// that balance is cut to 2,000.00 with Por 100.00.
void frmMov_ProgramacionPagos::afterEdit(int row, int col)
{
    const double balance = ValNoCommas(vsData->textMatrix(row, ColSaldo));
    const QString typed = vsData->textMatrix(row, col);
    double value = 0;
    if (col == ColPor) {
        // The cell refuses a sign as typed; a text that is no number or above 100 brings back the earlier value.
        if (!numericText(typed, &value) || value > 100 || value < 0) {
            restoreRow(row);
            return;
        }
        vsData->setTextMatrix(row, ColProgramado, FormatAmount(value / 100.0 * balance));
        vsData->setTextMatrix(row, ColPor, FormatAmount(value));
    } else if (col == ColProgramado) {
        if (!numericText(typed, &value) || value < 0) {
            restoreRow(row);
            return;
        }
        // More than the balance is the whole balance.
        if (value > balance) value = balance;
        vsData->setTextMatrix(row, ColProgramado, FormatAmount(value));
        // A balance of zero has no share to show.
        vsData->setTextMatrix(row, ColPor, FormatAmount(balance != 0 ? value / balance * 100.0 : 0));
    } else if (col == ColTotal) {
        if (vsData->cellChecked(row, ColTotal) == FlexGrid::Checked) {
            // The balance text is copied as it stands, so setMarks then finds equal texts and
            // checks Total.
            vsData->setTextMatrix(row, ColProgramado, vsData->textMatrix(row, ColSaldo));
            vsData->setTextMatrix(row, ColPor, QStringLiteral("100.00"));
        } else {
            vsData->setTextMatrix(row, ColProgramado, QStringLiteral("0.00"));
            vsData->setTextMatrix(row, ColPor, QStringLiteral("0.00"));
        }
    } else {
        return;
    }

    // The amount is read back from the formatted cell, so the value sent matches what the row
    // shows after rounding.
    const double amount = ValNoCommas(vsData->textMatrix(row, ColProgramado));
    QString error;
    // ran is false when the command itself fails; a non-empty error is the server refusing the
    // change.
    const bool ran = Guarded([&] { error = ErrorText(RunCommand(scheduleCommand(vsData->textMatrix(row, ColId), amount))); });
    // What the server did not store does not show as stored.
    if (!ran || !error.isEmpty()) {
        restoreRow(row);
        if (!error.isEmpty()) ShowError(error);
        return;
    }
    // Moves the label by the difference. For example, 1,000.00 with the row going from 200 to 500
    // gives 1,300.00.
    Programado->setText(FormatAmount(cents2(ValNoCommas(Programado->text()) - m_amountBefore + amount)));
    setMarks(row);
}

// The report takes the same filters, and the combos' shown texts as its captions.
void frmMov_ProgramacionPagos::Imprimir()
{
    if (!currencyChosen()) return;
    PrintPayablesAgeing(loadCommand(), IdMoneda->currentText(), Tipo->currentText());
}

} // namespace kelo
