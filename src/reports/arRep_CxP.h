#pragma once
#include "platform/reporting/ReportLayout.h"
#include <QStringList>

namespace kelo {

// Format-time helpers of the ageing layouts.
// Each named field of the section shows only when its text is not "0.00".
void HideZeroAmounts(ReportSection& section, const QStringList& fields);
// White becomes the shade, anything else white: alternate rows shaded, the
// first one included, when the section starts white.
void ShadeRows(ReportSection& section, const QColor& shade);

// "CUENTA POR PAGAR", detailed: the open items of each supplier with their
// balance split into the ageing buckets, a subtotal per supplier and the
// report's totals, in landscape. Its preview carries an "Excel" tool that
// saves the supplier groups alone (no headings, footers or totals) as a
// workbook and closes the report.
class arRep_CxPDetallado : public ReportLayout {
public:
    arRep_CxPDetallado();
    void toolClick(const QString& caption) override;

protected:
    void reportStart() override;
    void reportEnd() override;

private:
    void setExportSections(bool exporting);
};

// "CUENTA POR PAGAR", summary: one line per supplier and the report's totals.
class arRep_CxPResumido : public ReportLayout {
public:
    arRep_CxPResumido();

protected:
    void reportStart() override;
};

// The date and time a report is printed, as the footers show it.
QString reportStamp();

} // namespace kelo
