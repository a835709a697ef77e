/*
 * Stands in for the global printer service while it lives: the constructor saves the current
 * service and installs itself, the destructor puts the saved one back, and print requests are
 * recorded instead of reaching a device.
 */
#include "TestPrinters.h"
#include <QDir>

namespace kelo::test {

TestPrinters::TestPrinters(const QStringList& names)
    : names(names), folder(m_dir.path()), m_previous(&PrinterService::current())
{
    PrinterService::install(this);
}

TestPrinters::~TestPrinters() { PrinterService::install(m_previous); }

QStringList TestPrinters::sentTo() const
{
    QStringList out;
    for (const Job& j : jobs) out << j.printer;
    return out;
}

QStringList TestPrinters::savedFiles() const
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << QDir(folder).filePath(name);
    return out;
}

bool TestPrinters::print(const ReportDocument& doc, const QString& printer, QString* error)
{
    // A set refusal fails every print with that text and records no job.
    if (!refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    jobs.append({printer, doc, nullptr});
    return true;
}

bool TestPrinters::printWithDialog(const ReportDocument& doc, QWidget* parent)
{
    // False when previewPrints is off, and then nothing is added to previewJobs.
    if (!previewPrints) return false;
    previewJobs.append({QString(), doc, parent});
    return true;
}

} // namespace kelo::test
