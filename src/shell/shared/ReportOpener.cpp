/*
 * Fills a layout's company header from ls() and points its data control at a command, then opens
 * the preview under Guarded; formatAccountsOnFormat adds account masking to a section's format
 * step.
 */
#include "ReportOpener.h"
#include "DataAccess.h"
#include "LoginState.h"
#include "TextHelpers.h"
#include "zCommon.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPreview.h"

namespace kelo {

void BindReport(ReportLayout& layout, const ExecText& command)
{
    // Each header control is looked up by name and skipped when absent, so a layout without a
    // logo, name or user box still binds.
    if (ReportControl* logo = layout.findControl(QStringLiteral("LogCorp")))
        logo->setPicture(zCommon::instance().logo(ls().LogoIndex).toImage());
    if (ReportControl* name = layout.findControl(QStringLiteral("NomCorp"))) name->setText(ls().CompanyName);
    if (ReportControl* user = layout.findControl(QStringLiteral("lUsuario"))) user->setText(ls().CurrentUser);
    layout.dcRepo.connectionString = ls().ConnectionString;
    layout.dcRepo.source = command.render();
    // The command is captured by value, so the query can run after the caller's ExecText is gone.
    layout.dcRepo.query = [command] { return RunCommand(command); };
}

ReportPreview* OpenReport(std::shared_ptr<ReportLayout> layout, const ExecText& command)
{
    BindReport(*layout, command);
    ReportPreview* preview = nullptr;
    Guarded([&] { preview = ReportPreview::open(layout); });
    return preview;
}

void formatAccountsOnFormat(ReportSection& s, const QStringList& fields)
{
    s.onFormat = [fields](ReportSection& sec) {
        // Without a company mask the code prints as the server keeps it.
        if (ls().ContaFormatoCuentas.isEmpty()) return;
        // Empty cells are skipped because with mask "###-##" an empty code would come back as
        // "Error".
        for (const QString& f : fields)
            if (ReportControl* c = sec.find(f); c && !c->text().isEmpty()) c->setText(FormatAccount(c->text()));
    };
}

} // namespace kelo
