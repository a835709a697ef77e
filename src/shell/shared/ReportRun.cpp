/*
 * Does what BindReport does, minus the header controls, then opens the preview under Guarded and
 * returns nullptr when the guarded open assigns nothing.
 */
#include "ReportRun.h"
#include "DataAccess.h"
#include "LoginState.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPreview.h"

namespace kelo {

ReportPreview* RunReport(const std::shared_ptr<ReportLayout>& layout, const ExecText& command)
{
    layout->dcRepo.connectionString = ls().ConnectionString;
    layout->dcRepo.source = command.render();
    layout->dcRepo.query = [command] { return RunCommand(command); };
    ReportPreview* preview = nullptr;
    Guarded([&] { preview = ReportPreview::open(layout); });
    return preview;
}

} // namespace kelo
