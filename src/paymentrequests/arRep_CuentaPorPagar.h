#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "CUENTA POR PAGAR": the ageing of the scheduling screen's selection, in
// landscape: per supplier its open documents with their balance in ageing
// buckets and a subtotal line, then the grand totals. Empty buckets print
// blank; document rows alternate grey and white across the whole report.
class arRep_CuentaPorPagar : public ReportLayout {
public:
    arRep_CuentaPorPagar();

protected:
    void reportStart() override;

private:
    QColor m_band;
};

// Prints the ageing of the selection of command (zebGetPagosCxP option 02)
// with the currency's description and "Local" / "Exterior" in its header.
ReportPreview* PrintPayablesAgeing(const ExecText& command, const QString& currency, const QString& type);

} // namespace kelo
