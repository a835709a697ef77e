/*
 * Two supplier-range report windows, each building one server call from the supplier and date
 * range that SupplierRangeReport holds. That same command feeds both the printed preview and the
 * workbook export, so the two outputs show the same rows. The preview path creates a report
 * layout, fills its heading labels from the form, and hands layout and command to OpenReport. The
 * statement window adds a currency list that is filled on load and must have a selection before
 * its report runs.
 */
#include "frmRep_DetalleAbonos.h"
#include "shell/shared/WindowNames.h"
#include "ReportExport.h"
#include "arRep_DetalleAbonos.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/ReportOpener.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kelo {

frmRep_DetalleAbonos::frmRep_DetalleAbonos(QWidget* parent) : SupplierRangeReport(parent)
{
    setObjectName(WindowNames::frmRep_DetalleAbonos);
    setWindowTitle(QStringLiteral("Detalle de Abonos"));
    // The window is measured after its layout is complete and then frozen at that size, so the
    // user cannot resize it.
    adjustSize();
    setFixedSize(size());
}

ExecText frmRep_DetalleAbonos::reportCommand() const
{
    // The supplier goes in as it stands, while both dates pass through callDate before they reach
    // the call.
    return ExecText::call(calls::RepPagosCxP::PaymentsApplied)
        .text(QStringLiteral("IdProveedor"), supplier())
        .text(QStringLiteral("fInicial"), callDate(startDate()))
        .text(QStringLiteral("fFinal"), callDate(endDate()));
}

ReportPreview* frmRep_DetalleAbonos::PrintReport()
{
    auto layout = std::make_shared<arRep_DetalleAbonos>();
    // The layout's "lFechas" label carries the range text of the form, so the printout names the
    // period it covers.
    layout->control(QStringLiteral("lFechas")).setText(rangeLine());
    return OpenReport(layout, reportCommand());
}

void frmRep_DetalleAbonos::ExportToExcel()
{
    // The command built for the preview is reused here, with writePaymentsAppliedSheet filling the
    // sheet from its rows.
    exportRows(reportCommand(), QStringLiteral("Detalle de Abonos"), writePaymentsAppliedSheet);
}

frmRep_EstadoCuenta::frmRep_EstadoCuenta(QWidget* parent) : SupplierRangeReport(parent)
{
    setObjectName(WindowNames::frmRep_EstadoCuenta);
    setWindowTitle(QStringLiteral("Estado de Cuenta"));
    IdMoneda = new ComboList(this);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    // The currency row goes into row 4 of the inherited form grid, with its caption in column 0
    // and the list in column 1.
    form()->addWidget(caption(this, QStringLiteral("Moneda:")), 4, 0);
    form()->addWidget(IdMoneda, 4, 1);
    // The size is taken only after the currency row is added, so the fixed size leaves room for
    // it.
    adjustSize();
    setFixedSize(size());
}

void frmRep_EstadoCuenta::onLoad()
{
    Guarded([this] {
        // Each entry shows Descripcion and keeps IdMoneda. Running inside Guarded means a failing
        // query is handled there instead of escaping onLoad.
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas")));
    });
}

bool frmRep_EstadoCuenta::moreChecks()
{
    // An empty tag means no currency was chosen, so the report is refused with a message.
    if (!IdMoneda->tag().isEmpty()) return true;
    ShowError(QStringLiteral("Debe seleccionar una moneda"));
    return false;
}

ExecText frmRep_EstadoCuenta::reportCommand() const
{
    return ExecText::call(calls::RepPagosCxP::Statement)
        .text(QStringLiteral("IdMoneda"), IdMoneda->tag())
        .text(QStringLiteral("IdProveedor"), supplier())
        .text(QStringLiteral("fInicial"), callDate(startDate()))
        .text(QStringLiteral("fFinal"), callDate(endDate()));
}

ReportPreview* frmRep_EstadoCuenta::PrintReport()
{
    auto layout = std::make_shared<arRep_EstadoCuenta>();
    layout->control(QStringLiteral("lFechas")).setText(rangeLine());
    // The heading shows the currency's visible description, while the command below sends its tag.
    layout->control(QStringLiteral("lMoneda")).setText(IdMoneda->currentText());
    return OpenReport(layout, reportCommand());
}

void frmRep_EstadoCuenta::ExportToExcel()
{
    exportRows(reportCommand(), QStringLiteral("Estado de Cuenta "), writeStatementSheet);
}

} // namespace kelo
