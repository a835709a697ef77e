#include "FileChooser.h"
#include "platform/data/CompanyFiles.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace kelo {

namespace {

// Leaves database files and their logs out of a file dialog's list.
class HideDatabaseFiles : public QSortFilterProxyModel {
public:
    HideDatabaseFiles(QObject* dialog, const TellRefusal& tell) : QSortFilterProxyModel(dialog), m_tell(tell) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex i = files->index(row, 0, parent);
        return files->isDir(i) || !IsDatabaseFileName(files->fileName(i));
    }

public:
    // A file or folder renamed in the dialog (the new folder the dialog's own
    // button makes is named this way) takes no name of a company file.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::EditRole && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            const QString target = QDir(files->filePath(source.parent())).filePath(value.toString());
            const QString refused = files->isDir(source) ? CompanyFolderRefusal(target) : CompanyFileRefusal(target);
            if (!refused.isEmpty()) {
                // Said once the name editor has closed.
                auto* dialog = qobject_cast<QWidget*>(parent());
                const QString title = dialog ? dialog->windowTitle() : QString();
                QTimer::singleShot(0, this, [this, refused, title] { m_tell(refused, title); });
                return false;
            }
        }
        return QSortFilterProxyModel::setData(index, value, role);
    }

private:
    TellRefusal m_tell;
};

// Refuses a file of the company's database before the dialog asks whether to
// replace it, and stays open for another name.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& filter, const TellRefusal& tell)
        : QFileDialog(parent, title, QString(), filter), m_tell(tell)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString refused = chosen.isEmpty() ? QString() : CompanyFileRefusal(chosen.constFirst());
        if (!refused.isEmpty()) {
            m_tell(refused, windowTitle());
            return;
        }
        QFileDialog::accept();
    }

private:
    TellRefusal m_tell;
};

// folder, or the nearest folder above it that is no log or sessions folder of
// a company file, nor inside one.
QString outsideCompanyFolders(const QString& folder)
{
    QString out = QFileInfo(folder).absoluteFilePath();
    for (int depth = 0; depth < 64 && !CompanyFolderRefusal(out).isEmpty(); ++depth) out = QFileInfo(out).absolutePath();
    return out;
}

} // namespace

QIcon NameOnlyIconProvider::icon(IconType type) const { return QAbstractFileIconProvider::icon(type); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // QFileInfo asks the system about the entry (stat); it never opens it.
    if (info.isDir()) return QAbstractFileIconProvider::icon(Folder);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QIcon fallback = QAbstractFileIconProvider::icon(File);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), fallback));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir()) return QStringLiteral("Carpeta");
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault() && !mime.comment().isEmpty()) return mime.comment();
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo %1").arg(suffix.toUpper());
}

NameOnlyIconProvider* NameOnlyIconProvider::instance()
{
    static NameOnlyIconProvider provider;
    return &provider;
}

bool IsDatabaseFileName(const QString& fileName)
{
    static const QRegularExpression names(QStringLiteral("(\\.(db|sqlite|sqlite3)|-wal|-shm|-journal)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return names.match(fileName).hasMatch();
}

std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                      const QString& filter, const TellRefusal& tell)
{
    // Qt's own dialog, where the list can be told how to show files; a
    // desktop's dialog would read them in this process all the same.
    SaveDialog dialog(parent, title, filter, tell);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(NameOnlyIconProvider::instance());
    auto* shown = new HideDatabaseFiles(&dialog, tell);
    dialog.setProxyModel(shown);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QFileInfo start(startPath);
    if (!startPath.isEmpty() && start.isDir()) {
        dialog.setDirectory(outsideCompanyFolders(startPath));
    } else if (!startPath.isEmpty()) {
        if (start.dir().exists() && startPath.contains(QLatin1Char('/')))
            dialog.setDirectory(outsideCompanyFolders(start.absolutePath()));
        dialog.selectFile(start.fileName());
    }
    // The dialog does not stay in a folder kept beside a company file (its
    // sessions folder, a folder named as its log): its own new folder would
    // be made there.
    if (auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel())) {
        QObject::connect(files, &QFileSystemModel::rootPathChanged, &dialog, [&dialog, &tell](const QString& folder) {
            const QString refused = CompanyFolderRefusal(folder);
            if (refused.isEmpty()) return;
            dialog.setDirectory(outsideCompanyFolders(folder));
            tell(refused, dialog.windowTitle());
        }, Qt::QueuedConnection);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void GuardPrintDialog(QPrintDialog* dialog)
{
    if (!dialog) return;
    dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
    // Set before the dialog returns to the event loop, so the lists never
    // describe a file with another provider.
    for (QFileSystemModel* files : dialog->findChildren<QFileSystemModel*>())
        files->setIconProvider(NameOnlyIconProvider::instance());
}

} // namespace kelo
