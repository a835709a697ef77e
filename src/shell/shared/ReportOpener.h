#pragma once
#include "ExecText.h"
#include <QStringList>
#include <memory>

namespace kelo {

class ReportLayout;
class ReportPreview;
class ReportSection;

// Opens a report layout on a command, the way every printed layout opens:
// the company header the layout has (logo LogCorp, name NomCorp, user
// lUsuario) is filled in, its data control dcRepo gets the connection string
// and the command, and the layout runs into its own preview. A failing read
// abandons the print and the user is told why; nullptr then, or when the
// layout closed its preview while it ran.
ReportPreview* OpenReport(std::shared_ptr<ReportLayout> layout, const ExecText& command);

// Only the company header and the data control, for a layout that is run
// some other way (printed directly, or opened later).
void BindReport(ReportLayout& layout, const ExecText& command);

// The named account fields of a section are poured into the company's
// account mask as the section formats.
void formatAccountsOnFormat(ReportSection& s, const QStringList& fields);

} // namespace kelo
