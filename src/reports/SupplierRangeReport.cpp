/*
 * Builds the shared frame of the report windows that cover a supplier over a date range. It holds
 * a read-only supplier box filled by the look-up, two typed date boxes, a progress label and bar,
 * and Excel, print and exit buttons. Both report buttons go through RunReport, which checks the
 * dates and the window's own checks before calling the subclass's PrintReport or ExportToExcel.
 * Exports go through exportRows: it asks for the file, runs the call, and hands the rows to a
 * sheet writer while the window shows progress.
 */
#include "SupplierRangeReport.h"
#include "ReportExport.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

SupplierRangeReport::SupplierRangeReport(QWidget* parent) : KeloWindow(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    paintBackground(this, 0xC0FFC0);

    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    IdProveedor->setReadOnly(true);
    paintBoxBackground(IdProveedor, 0xC0E0FF);
    // The window filters this box's keys so that Delete and Backspace can clear it. Releasing F1
    // or double-clicking opens the supplier look-up.
    IdProveedor->installEventFilter(this);
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    fInicial = DatePicker::typedBox(QStringLiteral("fInicial"), this);
    fFinal = DatePicker::typedBox(QStringLiteral("fFinal"), this);

    const QColor band = vbColor(0xC0FFFF);
    m_form = new QGridLayout;
    m_form->addWidget(bandCaption(this, QStringLiteral("Proveedor:"), band), 0, 0);
    m_form->addWidget(IdProveedor, 0, 1);
    m_form->addWidget(new QLabel(QStringLiteral("** Dejar en Blanco para mostrar todos."), this), 1, 1);
    m_form->addWidget(bandCaption(this, QStringLiteral("Fecha Inicial:"), band), 2, 0);
    m_form->addWidget(fInicial, 2, 1);
    m_form->addWidget(bandCaption(this, QStringLiteral("Fecha Final:"), band), 3, 0);
    m_form->addWidget(fFinal, 3, 1);
    m_form->setColumnStretch(1, 1);

    lblExport = new QLabel(QStringLiteral("x de xxxxx"), this);
    lblExport->setObjectName(QStringLiteral("lblExport"));
    lblExport->setAlignment(Qt::AlignCenter);
    pbExp = new QProgressBar(this);
    pbExp->setObjectName(QStringLiteral("pbExp"));
    pbExp->setTextVisible(false);

    cGenerar = new QPushButton(QStringLiteral("Excel"), this);
    cGenerar->setObjectName(QStringLiteral("cGenerar"));
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cGenerar, cImprimir, cSalida}) buttons->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->addLayout(m_form);
    main->addWidget(lblExport);
    main->addWidget(pbExp);
    main->addLayout(buttons);

    // RunReport prints for "R" and treats any other mode, such as this "E", as an export.
    connect(cGenerar, &QPushButton::clicked, this, [this] { RunReport(QStringLiteral("E")); });
    connect(cImprimir, &QPushButton::clicked, this, [this] { RunReport(QStringLiteral("R")); });
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(425);
}

// The code comes from the box's tag, not from the name it shows, so a cleared box gives "" for all
// suppliers.
QString SupplierRangeReport::supplier() const { return controlTag(IdProveedor); }

QDate SupplierRangeReport::startDate() const { return fInicial->date(); }

QDate SupplierRangeReport::endDate() const { return fFinal->date(); }

// Month and day are zero-padded, which gives a fixed ten-character string.
QString SupplierRangeReport::callDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString SupplierRangeReport::rangeLine() const
{
    // Uses the text the pickers show rather than callDate, so the line reads as the user sees the
    // dates.
    return QStringLiteral("Del: ") + fInicial->dateText() + QStringLiteral("  Al: ") + fFinal->dateText();
}

bool SupplierRangeReport::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == IdProveedor) {
        // The box takes no typing; Delete goes back to all suppliers.
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                // Both the shown name and the tag are cleared, so supplier() gives "" again.
                // Returning true keeps the key from reaching the read-only box.
                IdProveedor->clear();
                setControlTag(IdProveedor, QString());
                return true;
            }
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

void SupplierRangeReport::openSupplierLookup()
{
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

void SupplierRangeReport::RunReport(const QString& mode)
{
    // Checks run in this order and stop at the first failure: the start date, the end date, their
    // order, then the window's moreChecks. An invalid date's box gets the focus, while an inverted
    // range only shows a message.
    if (!startDate().isValid()) {
        ShowError(QStringLiteral("Ingrese una Fecha Inicial Válida"));
        fInicial->setFocus();
        return;
    }
    if (!endDate().isValid()) {
        ShowError(QStringLiteral("Ingrese una Fecha Final Válida"));
        fFinal->setFocus();
        return;
    }
    if (startDate() > endDate()) {
        showMessage(QStringLiteral("Seleccione un rango valido de fecha"), QStringLiteral("Error"));
        return;
    }
    if (!moreChecks()) return;
    if (mode == QLatin1String("R")) PrintReport();
    else ExportToExcel();
}

void SupplierRangeReport::exportRows(const ExecText& command, const QString& proposedName, SheetWriter writer)
{
    // Where to save comes first: a cancelled dialog leaves the server alone.
    const std::optional<QString> path = chooseWorkbookFile(QStringLiteral("Exportar a Excel"), proposedName);
    if (!path) return;
    RowSet rows;
    // When Guarded reports a failure, the export stops and no workbook is written.
    if (!Guarded([&] { rows = RunCommand(command); })) return;
    // An empty result still gives its workbook: the headings alone.
    setEnabled(false);
    Workbook wb;
    // The progress total is the row count, which matches the counts the writer reports.
    ExportProgress progress(pbExp, lblExport, rows.size());
    writer(wb, rows, [&progress](int written) { progress.step(written); });
    const bool saved = saveReportWorkbook(wb, *path);
    setEnabled(true);
    if (saved) showMessage(QStringLiteral("Archivo Generado"), QStringLiteral("Info"));
}

} // namespace kelo
