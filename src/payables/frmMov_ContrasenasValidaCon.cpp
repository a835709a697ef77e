/*
 * Lists the receipts that wait for validation in a grid whose column 0 is a fixed, unlabelled
 * column, and loads that list when the window loads. Enter or a double-click on a data row creates
 * a frmMov_ContrasenasValidaData, hands it this window through setList along with the row's
 * number, date, supplier and currency, and keeps it in a QPointer for detailWindow. The detail
 * window can call GetContraValida to refresh this list after it validates or cancels a receipt.
 */
#include "frmMov_ContrasenasValidaCon.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_ContrasenasValidaData.h"
#include "calls/ServerCalls.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace kelo {

frmMov_ContrasenasValidaCon::frmMov_ContrasenasValidaCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_ContrasenasValidaCon);
    setWindowTitle(QStringLiteral("Validación de Contraseñas"));
    paintBackground(this, 0xC0FFC0);

    Label1 = new QLabel(QStringLiteral("Seleccione la contraseña a validar y presione Enter o Doble Click"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(12, 14);
    Label1->adjustSize();

    cExcel = new QPushButton(QStringLiteral("Exportar a Excel"), this);
    cExcel->setObjectName(QStringLiteral("cExcel"));
    cExcel->adjustSize();

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 holds IdContrasena, which is passed to the detail window as the receipt number.
    vsData->setKeyCol(1);   // IdContrasena
    vsData->setCols(7);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    struct Column {
        const char* header;
        int width;
        FlexGrid::Align align;
    };
    const Column columns[] = {{"", 135, FlexGrid::Align::General},         {"Numero", 1185, FlexGrid::Align::General},
                              {"Fecha", 1140, FlexGrid::Align::Center},    {"Proveedor", 960, FlexGrid::Align::General},
                              {"Moneda", 960, FlexGrid::Align::General},   {"Documentos", 1125, FlexGrid::Align::Right},
                              {"Total", 1200, FlexGrid::Align::Right}};
    // Reads exactly seven entries, matching setCols(7) and the length of the column table.
    for (int c = 0; c < 7; ++c) {
        vsData->setTextMatrix(0, c, QString::fromLatin1(columns[c].header));
        vsData->setColWidth(c, columns[c].width);
        vsData->setColAlignment(c, columns[c].align);
    }
    vsData->setColDataType(2, FlexGrid::ColType::Date);
    vsData->move(12, 48);
    // The keys go to the list when the window opens, not to the button before it.
    vsData->setFocus();

    connect(cExcel, &QPushButton::clicked, this, &frmMov_ContrasenasValidaCon::exportToExcel);
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_ContrasenasValidaCon::openReceipt);
    // The grid passes the key by reference; Enter or Return is set to 0 before the receipt opens,
    // and every other key is left as it came.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            openReceipt();
        }
    });

    resize(900, 600);
    setWindowState(Qt::WindowMaximized);
}

frmMov_ContrasenasValidaCon::~frmMov_ContrasenasValidaCon() = default;

ExecText frmMov_ContrasenasValidaCon::pendingCommand()
{
    return ExecText::call(calls::GetPagosContrasenas::PendingValidation);
}

void frmMov_ContrasenasValidaCon::onLoad()
{
    Guarded([this] { GetContraValida(); });
}

void frmMov_ContrasenasValidaCon::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
    if (isMinimized()) return;
    // The grid takes the window size less margins given in twips; qMax keeps both sizes at zero or
    // more when the window is very small.
    vsData->resize(qMax(0, width() - twipsToPixels(360)), qMax(0, height() - twipsToPixels(915)));
    // The button sits 12 pixels from the right edge but never within 12 pixels of the caption's
    // right end; with a width of 900 and a 120-pixel button it goes to x 768, unless the caption
    // ends past 756.
    cExcel->move(qMax(Label1->geometry().right() + 12, width() - 12 - cExcel->width()), 8);
}

void frmMov_ContrasenasValidaCon::GetContraValida()
{
    vsData->setRows(1);
    const RowSet rs = RunCommand(pendingCommand());
    // Each pair maps a record field to a grid column; Valor is shown as an amount under the Total
    // heading.
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdContrasena")},
                            FlexGrid::Field::date(2, QStringLiteral("Fecha")),
                            {3, QStringLiteral("Proveedor")},
                            {4, QStringLiteral("Moneda")},
                            {5, QStringLiteral("Documentos")},
                            FlexGrid::Field::amount(6, QStringLiteral("Valor"))});
    CloseConnection();
    // Sizes only columns 1 to the last, so the fixed column keeps its width.
    vsData->autoSize(1, vsData->cols() - 1);
}

void frmMov_ContrasenasValidaCon::openReceipt()
{
    // Row 0 is the header, so a data row must exist and be current; a disabled window ignores the
    // request.
    if (vsData->row() < 1 || vsData->rows() < 2 || !isEnabled()) return;
    const int r = vsData->row();

    auto* detail = new frmMov_ContrasenasValidaData;
    detail->ensureLoaded();
    // The detail window keeps this list so it can reload it after it validates or cancels the
    // receipt.
    detail->setList(this);
    detail->showReceipt(vsData->textMatrix(r, 1), vsData->textMatrix(r, 2), vsData->textMatrix(r, 3),
                        vsData->textMatrix(r, 4));
    // The QPointer turns null when the detail window is destroyed, so detailWindow never returns a
    // deleted window.
    m_detail = detail;
    openChild(this, detail);
}

void frmMov_ContrasenasValidaCon::exportToExcel()
{
    copyGridToNewWorkbook(*vsData, 1, vsData->cols() - 1);
}

} // namespace kelo
