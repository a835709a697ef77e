#pragma once
#include <QAbstractFileIconProvider>
#include <QString>
#include <functional>
#include <optional>

class QPrintDialog;
class QWidget;

namespace kelo {

// Qt's file dialogs learn a file's type by reading its first bytes. Reading a
// company file outside SQLite opens and closes it, and closing any handle on
// a file drops every lock the program holds on it: the next program that
// opens and closes the file then removes the log the program still writes
// into. The program's file dialogs tell types by name only, and do not list
// database files and their logs.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
    static NameOnlyIconProvider* instance();
};

// True for a database file or one of its logs, by name (".db", ".sqlite",
// "-wal", "-shm", "-journal"): the files a file dialog does not list.
bool IsDatabaseFileName(const QString& fileName);

// Tells the user why a name or folder is refused: the text, and the title of
// the dialog it is refused in.
using TellRefusal = std::function<void(const QString& text, const QString& title)>;

// Asks for the name of a file to save in a dialog that never reads the files
// it lists and does not take a file of the company's database (it says so
// through tell and stays open). startPath: folder, or folder and proposed
// name. Nothing when cancelled.
std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                      const QString& filter, const TellRefusal& tell);

// A print dialog prints on printers only: its own print to a file opens the
// file it names before it asks anything (a company file among them), so
// files are written through "Guardar PDF". Its file lists tell types by name.
void GuardPrintDialog(QPrintDialog* dialog);

} // namespace kelo
