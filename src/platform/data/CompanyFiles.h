#pragma once
#include <QString>

namespace kelo {

// The company database files this program has opened. Nothing the program
// writes at a user's choice (a PDF, a workbook, a printout to a file, any
// saved file) may land on one of them, their logs (-wal, -shm, -journal) or
// their sessions folder: writing, truncating or replacing any of them, or
// even opening and closing one outside the database, loses the company's
// work or the locks that keep other programs from removing its log.

// Remembers a company file (done when it is opened).
void ProtectCompanyFile(const QString& path);

// The message refusing to write path when it is one of those files: the same
// file (device and inode, whatever name or link leads to it), the same name
// in the same folder (for a log not created yet), or a file in the sessions
// folder. "" when path may be written.
QString CompanyFileRefusal(const QString& path);

} // namespace kelo
