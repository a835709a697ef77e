#pragma once
#include <QList>
#include <QString>

namespace kelo {

// The company database files this program has opened. Nothing the program
// writes at a user's choice (a PDF, a workbook, a printout to a file, any
// saved file) may land on one of them, their logs (-wal, -shm, -journal) or
// their sessions folder: writing, truncating or replacing any of them, or
// even opening and closing one outside the database, loses the company's
// work or the locks that keep other programs from removing its log. The same
// holds for the files of the other companies of the company list and for any
// other SQLite database: a folder made where a log of one goes keeps it from
// opening.

// Remembers a company file (done when it is opened).
void ProtectCompanyFile(const QString& path);

// The program's settings file (Kelo.ini, the company list and the program's
// settings) is kept the same way, by any name or link that leads to it;
// replaces the one given before ("" for none).
void ProtectSettingsFile(const QString& path);

// The company files of the company list (Kelo.ini) and the names the user
// knows them by; replaces the list given before.
struct ListedCompanyFile {
    QString path;
    QString company;
};
void ListCompanyFiles(const QList<ListedCompanyFile>& files);

// The message refusing to write path when it is one of those files: the same
// file (device and inode, whatever name or link leads to it), the same name
// in the same folder (for a log not created yet), a file that is a SQLite
// database, or a file in a folder (at any depth, by any link) that is a log
// or the sessions folder of one. "" when path may be written.
QString CompanyFileRefusal(const QString& path);

// The same for a folder about to be made or entered (the file dialog's new
// folder and the folder it shows).
QString CompanyFolderRefusal(const QString& path);

// Whether path names a folder by its form: it ends in "/", "/." or "/..".
// Such a name is that folder, never a file to write.
bool NamesFolder(const QString& path);

// path as the system reaches it: the real path of its nearest existing
// folder, links and ".." taken in the order the system takes them (a ".."
// after a link goes up from where the link leads, not from the link's
// folder), then the names below it not made yet. The last name is kept as
// given; a name that names a folder ends in "/". A name the user types is
// checked, named and written as this path.
QString SystemPath(const QString& path);

// Whether a file the user chose may be written at path: no company file, no
// name of a folder, and only into a folder that is there (none is made: one
// is made only when the user asks for it, in the file dialog) where the user
// may write, over a file the user may change. target: where
// the system takes path, the file to write; error: why not, for the user.
bool MayWriteInto(const QString& path, QString* target, QString* error);
// Its check of the place alone, for a writer that replaces a company file
// by design (a new company file): why the user cannot write a file at path
// (its folder is not there, the name is a folder's, the user may not write
// the folder or the file), "" when the user can.
QString WriteRefusal(const QString& path, QString* target);

} // namespace kelo
