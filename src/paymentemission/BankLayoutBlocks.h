#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ReportOpener.h"
#include <QStringList>

// What the bank debit note and the movement voucher share: caption and value
// rows, the column headings, the amounts of a line, the signature footer and
// the page footer.

namespace kelo::banklayout {

inline const QString kArial = QStringLiteral("Arial");
inline const QString kNarrow = QStringLiteral("Arial Narrow");

// A caption at 90 and its value at 1530, 270 high; answers the value.
ReportControl& dataRow(ReportSection& s, const QString& captionName, const QString& caption, const QString& column,
                       double top, double valueWidth, const QString& format = {});
// "Cuenta", "Descripcion", "Debe", "Haber" at the given top; the description at descriptionLeft.
void columnHeadings(ReportSection& s, double top, double descriptionLeft);
// Debe at 8460 and Haber at 9720 of a detail line.
void amountFields(ReportSection& detail);
// Totals of Debe and Haber and the four signature lines.
void signatureFooter(ReportSection& s, double height);
// Print date, user, page n of m.
void pageFooter(ReportSection& s, double height);

} // namespace kelo::banklayout
