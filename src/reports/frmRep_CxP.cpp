/*
 * A fixed-size form that collects the ageing parameters: supplier, currency, account type, report
 * kind, detailed or summary, and date. It either prints them through one of the two ageing layouts
 * or copies the server's rows into a new workbook. Both paths run the same parameter checks and
 * send the same server call, built in reportCommand, whose procedure follows the Detalle choice.
 * The workbook path first loads the rows into a hidden grid and copies from there.
 */
#include "frmRep_CxP.h"
#include "shell/shared/WindowNames.h"
#include "arRep_CxP.h"
#include "calls/ServerCalls.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/ReportOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Builds a two-row list, each row holding a caption and a one-letter code, and selects the given
// row (0 or 1).
ComboList* twoRowList(QWidget* parent, const QString& name, const QStringList& first, const QStringList& second, int chosen)
{
    auto* list = new ComboList(parent);
    list->setObjectName(name);
    list->addRow(first);
    list->addRow(second);
    list->selectRow(chosen);
    return list;
}

} // namespace

frmRep_CxP::frmRep_CxP(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmRep_CxP);
    setWindowTitle(QStringLiteral("Reporte de Cuenta por Pagar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    // Accepts at most five characters. The lookup keys open the supplier list to fill it.
    IdProveedor->setMaxLength(5);
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    IdMoneda = new ComboList(this);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    // Defaults are the Local account, the Cuenta por Pagar report (row 1) and Detallado.
    Tipo = twoRowList(this, QStringLiteral("Tipo"), {QStringLiteral("Local"), QStringLiteral("L")},
                      {QStringLiteral("Exterior"), QStringLiteral("E")}, 0);
    Reporte = twoRowList(this, QStringLiteral("Reporte"), {QStringLiteral("Pagos Anticipados no Aplicados"), QStringLiteral("A")},
                         {QStringLiteral("Cuenta por Pagar"), QStringLiteral("C")}, 1);
    Detalle = twoRowList(this, QStringLiteral("Detalle"), {QStringLiteral("Detallado"), QStringLiteral("D")},
                         {QStringLiteral("Resumido"), QStringLiteral("R")}, 0);
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), this);

    auto* form = new QGridLayout;
    form->addWidget(caption(this, QStringLiteral("Proveedor:")), 0, 0);
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(IdProveedor);
    supplierRow->addWidget(new QLabel(QStringLiteral("** Dejar en Blanco para mostrar todos."), this), 1);
    form->addLayout(supplierRow, 0, 1);
    form->addWidget(caption(this, QStringLiteral("Moneda:")), 1, 0);
    form->addWidget(IdMoneda, 1, 1);
    form->addWidget(caption(this, QStringLiteral("Cuenta:")), 2, 0);
    form->addWidget(Tipo, 2, 1);
    form->addWidget(caption(this, QStringLiteral("Reporte:")), 3, 0);
    form->addWidget(Reporte, 3, 1);
    form->addWidget(caption(this, QStringLiteral("Detalle:")), 4, 0);
    form->addWidget(Detalle, 4, 1);
    form->addWidget(caption(this, QStringLiteral("Fecha:")), 5, 0);
    form->addWidget(Fecha, 5, 1);
    form->setColumnStretch(1, 1);

    // The grid the workbook copy goes through; never shown.
    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 0 is fixed, and the workbook copy starts at column 1.
    vsData->setFixedCols(1);
    vsData->hide();

    btExcel = new QPushButton(QStringLiteral("Excel"), this);
    btExcel->setObjectName(QStringLiteral("btExcel"));
    btExcel->setToolTip(QStringLiteral("Exportar a Excel"));
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btExcel, cImprimir, cSalida}) buttons->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);

    connect(btExcel, &QPushButton::clicked, this, &frmRep_CxP::ExportToExcel);
    // Printing runs through GuardedSlot. Excel guards only the server call, inside ExportToExcel.
    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmRep_CxP::Imprimir));
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);

    setMinimumWidth(460);
    adjustSize();
    // Locks the window at the size the layout settled on.
    setFixedSize(size());
}

void frmRep_CxP::onLoad()
{
    Guarded([this] {
        // Currencies show their Descripcion, while IdMoneda is kept as the tag that reportCommand
        // sends and parametersValid requires.
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas")));
        // The date starts at the server's date, not the local clock.
        Fecha->setDate(ServerDate().date());
    });
}

void frmRep_CxP::openSupplierLookup()
{
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Code);
}

ExecText frmRep_CxP::reportCommand() const
{
    // Detalle's code "R" selects the summary procedure; any other code selects the detailed one.
    const bool summary = Detalle->tag() == QLatin1String("R");
    // The supplier is sent as typed; left blank, it goes empty, which the form's hint says shows
    // all suppliers. The date is sent as SQL text.
    return ExecText::call(summary ? calls::RepPagosCxP::AgeingSummary : calls::RepPagosCxP::Ageing, QStringLiteral(" = "))
        .text(QStringLiteral("IdProveedor"), IdProveedor->text())
        .text(QStringLiteral("IdMoneda"), IdMoneda->tag())
        .text(QStringLiteral("Tipo"), Tipo->tag())
        .text(QStringLiteral("TipoTran"), Reporte->tag())
        .text(QStringLiteral("Fecha"), DateToSqlText(Fecha->dateText()));
}

bool frmRep_CxP::parametersValid()
{
    // Nothing runs without a currency. The date must also convert to SQL text; an empty conversion
    // means the typed date is not valid.
    if (IdMoneda->tag().isEmpty()) {
        showMessage(QStringLiteral("Seleccione una Moneda"), QString(), UserDialogs::Icon::None);
        return false;
    }
    if (DateToSqlText(Fecha->dateText()).isEmpty()) {
        ShowError(QStringLiteral("Ingrese una fecha valida"));
        return false;
    }
    return true;
}

ReportPreview* frmRep_CxP::Imprimir()
{
    // Returns nullptr when the checks fail, and otherwise the opened preview.
    if (!parametersValid()) return nullptr;
    std::shared_ptr<ReportLayout> layout;
    // The layout follows the same Detalle code as reportCommand, so the printout matches the
    // procedure called.
    if (Detalle->tag() == QLatin1String("R")) layout = std::make_shared<arRep_CxPResumido>();
    else layout = std::make_shared<arRep_CxPDetallado>();
    // Both layouts create lLinea1..lLinea4 in their company header. The fourth line reads, for
    // example, "Cuenta por Pagar Al: " followed by the date text.
    layout->control(QStringLiteral("lLinea1")).setText(QStringLiteral("CUENTA POR PAGAR"));
    layout->control(QStringLiteral("lLinea2")).setText(IdMoneda->currentText());
    layout->control(QStringLiteral("lLinea3")).setText(Tipo->currentText());
    layout->control(QStringLiteral("lLinea4")).setText(Reporte->currentText() + QStringLiteral(" Al: ") + Fecha->dateText());
    return OpenReport(layout, reportCommand());
}

void frmRep_CxP::ExportToExcel()
{
    // The copy holds what the printout would: same checks, every column.
    if (!parametersValid()) return;
    RowSet rs;
    // A failed call stops here: Guarded returns false, and the grid keeps whatever rows it was
    // bound to before.
    if (!Guarded([&] { rs = RunCommand(reportCommand()); })) return;
    vsData->bindRowSet(rs);
    // Copies columns 1 through cols() − 1, leaving out the fixed column 0.
    copyGridToNewWorkbook(*vsData, 1, vsData->cols() - 1);
}

} // namespace kelo
