#pragma once
#include "ExecText.h"
#include <memory>

namespace kelo {

class ReportLayout;
class ReportPreview;

// Runs a layout on the rows of one server call and shows its preview: the
// data control gets the company's connection string, the command as text and
// the call itself with bound values. A failing read abandons the print and
// the user is told why; nullptr then.
ReportPreview* RunReport(const std::shared_ptr<ReportLayout>& layout, const ExecText& command);

} // namespace kelo
