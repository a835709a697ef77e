#pragma once
#include "SupplierRangeReport.h"

namespace kelo {

class ComboList;

// "Detalle de Abonos": the payments applied in a date range with the
// documents each one paid, printed or written into a workbook.
class frmRep_DetalleAbonos : public SupplierRangeReport {
    Q_OBJECT
public:
    explicit frmRep_DetalleAbonos(QWidget* parent = nullptr);

    ExecText reportCommand() const;

public slots:
    ReportPreview* PrintReport() override;
    void ExportToExcel() override;
};

// "Estado de Cuenta": the statement of account of a supplier (or all) in one
// currency over a date range, with its running balance.
class frmRep_EstadoCuenta : public SupplierRangeReport {
    Q_OBJECT
public:
    explicit frmRep_EstadoCuenta(QWidget* parent = nullptr);

    ComboList* IdMoneda;

    ExecText reportCommand() const;

public slots:
    ReportPreview* PrintReport() override;
    void ExportToExcel() override;

protected:
    void onLoad() override;
    bool moreChecks() override;
};

} // namespace kelo
