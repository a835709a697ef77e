/*
 * A purchase-book window with a start date, an end date, three buttons and a grid. On load the
 * range is preset to the first of the current month through today. Generar picks the server call
 * from the start date, runs it and binds the rows into the grid, and Excel copies that grid into a
 * new workbook. The Col enum ties together the header array, the column types and the bound
 * fields, so a column added in one place must be added in all three.
 */
#include "frmRep_LibroCompras.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Numbering starts at 1 because column 0 is the grid's fixed column with an empty heading.
// ColCount is 11 and includes that column, which matches the 11 entries of the headers array.
enum Col { ColFecha = 1, ColTD, ColNumero, ColNit, ColNombre, ColBienes, ColServicios, ColImportaciones, ColExcentas, ColIva,
           ColCount };

} // namespace

frmRep_LibroCompras::frmRep_LibroCompras(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmRep_LibroCompras);
    setWindowTitle(QStringLiteral("Libro de Compras"));
    // The window has a title, a minimize button and a close button, but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    fInicial = new DatePicker(QStringLiteral("fInicial"), this);
    fFinal = new DatePicker(QStringLiteral("fFinal"), this);
    btGenerar = new QPushButton(QStringLiteral("Generar"), this);
    btGenerar->setObjectName(QStringLiteral("btGenerar"));
    btExcel = new QPushButton(QStringLiteral("Excel"), this);
    btExcel->setObjectName(QStringLiteral("btExcel"));
    btExcel->setToolTip(QStringLiteral("Exportar a Excel"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));

    auto* top = new QHBoxLayout;
    top->addWidget(caption(this, QStringLiteral("Fecha Inicial:")));
    top->addWidget(fInicial);
    top->addWidget(caption(this, QStringLiteral("Fecha Final:")));
    top->addWidget(fFinal);
    top->addStretch();
    for (QPushButton* b : {btGenerar, btExcel, btRegresar}) top->addWidget(b);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setCols(ColCount);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const char* const headers[] = {"", "Fecha", "TD", "Numero", "Nit", "Nombre", "Bienes", "Servicios", "Importaciones",
                                   "Excentas", "IVA"};
    // Row 0 is the heading row, and column 0 gets the empty first heading.
    for (int c = 0; c < ColCount; ++c) vsData->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
    // The fixed column keeps this width, because autoSize below starts at ColFecha and never
    // touches it.
    vsData->setColWidth(0, 135);
    vsData->setColDataType(ColFecha, FlexGrid::ColType::Date);
    vsData->setColFormat(ColFecha, QStringLiteral("DD/MM/YYYY"));
    vsData->setColDataType(ColTD, FlexGrid::ColType::Text);
    // The five amount columns, 6 through 10, are numeric and right-aligned.
    for (int c = ColBienes; c <= ColIva; ++c) {
        vsData->setColDataType(c, FlexGrid::ColType::Number);
        vsData->setColAlignment(c, FlexGrid::Align::Right);
    }
    vsData->setMinimumSize(960, 420);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(vsData, 1);

    connect(btGenerar, &QPushButton::clicked, this, &frmRep_LibroCompras::Generar);
    connect(btExcel, &QPushButton::clicked, this, &frmRep_LibroCompras::Excel);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
}

void frmRep_LibroCompras::onLoad()
{
    // One row leaves only the headings, so the window opens with an empty book.
    vsData->setRows(1);
    const QDate today = QDate::currentDate();
    // For example, on 17 March the range becomes 1 March to 17 March.
    fInicial->setDate(QDate(today.year(), today.month(), 1));
    fFinal->setDate(today);
}

ExecText frmRep_LibroCompras::bookCommand() const
{
    // Only the start date decides the call, so a range that begins in January 2014 and ends later
    // still uses the older one.
    const bool older = fInicial->date() < QDate(2014, 2, 1);
    return ExecText::call(older ? calls::SetPagosLC::PurchaseBookBefore2014 : calls::SetPagosLC::PurchaseBook)
        .date(QStringLiteral("FechaDel"), fInicial->date())
        .date(QStringLiteral("FechaAl"), fFinal->date());
}

void frmRep_LibroCompras::Generar()
{
    const ExecText command = bookCommand();
    DebugShowQuery(command.render());
    // The old rows are cleared before the run, so a failed run leaves only the headings.
    vsData->setRows(1);
    RowSet rs;
    // Guarded answers false when the command fails, and the grid is left cleared.
    if (!Guarded([&] { rs = RunCommand(command); })) return;
    // The book runs in date order, so a day's text is made once and shared by its rows.
    QDate lastDay;
    QString lastDayText;
    // An empty Fecha gives an empty cell. The isNull test makes the first row format its day even
    // if it equals the default lastDay. For rows dated 5, 5 and 6, FormatDate runs twice.
    const auto dayText = [&](const Value& f) {
        if (f.isNull()) return QString();
        const QDate day = f.toDateTime().date();
        if (day != lastDay || lastDayText.isNull()) {
            lastDay = day;
            lastDayText = FormatDate(day);
        }
        return lastDayText;
    };
    QList<FlexGrid::Field> fields{{ColFecha, QStringLiteral("Fecha"), dayText},
                                  {ColTD, QStringLiteral("TD")},
                                  {ColNumero, QStringLiteral("Numero")},
                                  {ColNit, QStringLiteral("Nit"), [](const Value& v) { return Nz(v, QStringLiteral("C/F")); }},
                                  {ColNombre, QStringLiteral("Nombre")}};
    // These are the column names of the result set, which is why they are spelled differently from
    // the grid headings "Excentas" and "IVA".
    const char* const amounts[] = {"Bienes", "Servicios", "Importaciones", "Excentos", "Iva"};
    // For i from 0 to 4, the fields fill columns 6 through 10 in the order of the amounts array.
    for (int i = 0; i < 5; ++i) fields << FlexGrid::Field::amount(ColBienes + i, QString::fromLatin1(amounts[i]));
    vsData->bindRowSet(rs, fields);
    // Columns 1 through 10 fit their contents, while column 0 keeps its width of 135.
    vsData->autoSize(ColFecha, ColIva);
}

// The whole grid, its empty fixed column included: the sheet's column A
// stays empty and the headings start at B.
void frmRep_LibroCompras::Excel() { copyGridToNewWorkbook(*vsData, 0, ColIva); }

} // namespace kelo
