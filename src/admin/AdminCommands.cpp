#include "AdminCommands.h"
#include "companydb/CallIndex.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "companydb/DemoCompany.h"
#include "companydb/SchemaText.h"
#include "companydb/SharedAccess.h"
#include "platform/data/CompanyFiles.h"
#include "platform/data/DbError.h"
#include "platform/os/RegionalSettings.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kelo::companydb {

namespace {

const QLatin1String kReplace("--replace");
const QLatin1String kYear("--year");

// The first of the files that is already there; "" when none is.
QString existing(const QStringList& files)
{
    for (const QString& f : files)
        if (QFileInfo::exists(f)) return f;
    return {};
}

int refuse(QTextStream& err, const QString& file)
{
    err << QStringLiteral("Ya existe %1: no se reemplaza. Use --replace para reemplazarlo.").arg(file) << Qt::endl;
    return 1;
}

// A company file that a running program has open is not replaced under it:
// its next save would be answered as done and lost with the file. Told by
// SQLite's own locks, whichever journal mode the program uses.
bool openInAProgram(const QString& file, QTextStream& err)
{
    const QFileInfo fi(file);
    if (!fi.isFile()) return false;
    // SQLite keeps the index beside the file a link leads to.
    const QString real = fi.canonicalFilePath();
    // The tool's own connections are none of another program's; closed, they hold no lock a look would drop.
    pool().release(file);
    pool().release(real);
    if (!heldElsewhere(real, true)) return false;
    err << QStringLiteral("No se reemplaza %1: un programa en marcha tiene abierta la base de datos de la empresa. "
                          "Cierre el programa en todos los equipos e intente de nuevo.")
               .arg(file)
        << Qt::endl;
    return true;
}

// A company file (any SQLite database) is never written over, not even with
// --replace; another file only with it. A folder's name, a name in a folder
// that is not there, or one the user may not write, is refused as every
// writer refuses it.
bool writeText(const QString& file, const QString& text, bool replace, QTextStream& err)
{
    QString target, refused;
    const bool may = MayWriteInto(file, &target, &refused);
    // A file that is there is told so first, whoever may write it; a company
    // file (target is then not set) or a folder is told as what it is.
    if (!replace && !target.isEmpty() && QFileInfo::exists(target) && !QFileInfo(target).isDir()) {
        refuse(err, file);
        return false;
    }
    if (!may) {
        err << refused << Qt::endl;
        return false;
    }
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        err << QStringLiteral("No se puede escribir %1: %2").arg(file, f.errorString()) << Qt::endl;
        return false;
    }
    return true;
}

// Where a new company file goes: the user's place to write, told as every
// writer tells it; the file itself may be replaced.
bool mayWrite(const QString& file, QTextStream& err)
{
    QString target;
    const QString refused = WriteRefusal(file, &target);
    if (!refused.isEmpty()) err << refused << Qt::endl;
    return refused.isEmpty();
}

// The demo's folder, made when it is not there.
bool demoFolder(const QString& folder, QTextStream& err)
{
    const QFileInfo fi(folder);
    if (fi.isDir()) return true;
    if (fi.exists()) {
        err << QStringLiteral("No se puede crear la empresa de demostración en %1: es un archivo, no una carpeta.")
                   .arg(folder)
            << Qt::endl;
        return false;
    }
    if (QDir().mkpath(folder)) return true;
    QString above = fi.absolutePath();
    while (!QFileInfo(above).exists() && QFileInfo(above).absolutePath() != above) above = QFileInfo(above).absolutePath();
    err << QStringLiteral("No se pudo crear la carpeta %1: el usuario no tiene permiso para escribir en la carpeta %2.")
               .arg(folder, above)
        << Qt::endl;
    return false;
}

} // namespace

int runAdminCommand(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const bool replace = args.removeAll(kReplace) > 0;
    const bool year = args.removeAll(kYear) > 0;
    try {
        if (args.size() == 2 && args[0] == QLatin1String("create-demo")) {
            const QDir dir(args[1]);
            QStringList files{dir.filePath(QStringLiteral("Kelo.ini"))};
            for (const QString& f : demoCompanyFiles()) files << dir.filePath(f);
            const QString there = existing(files);
            if (!replace && !there.isEmpty()) return refuse(err, there);
            for (const QString& f : demoCompanyFiles())
                if (openInAProgram(dir.filePath(f), err)) return 1;
            if (!demoFolder(args[1], err)) return 1;
            for (const QString& f : files)
                if (!mayWrite(f, err)) return 1;
            createDemoCompany(args[1], year ? kYearDocuments : 0);
            WriteRegionalSettings();
            out << QStringLiteral("Empresa de demostración creada en %1").arg(args[1]) << Qt::endl;
            return 0;
        }
        if (year) {
            err << QStringLiteral("--year solo acompaña a create-demo") << Qt::endl;
            return 2;
        }
        if (args.size() == 2 && args[0] == QLatin1String("create")) {
            // A file that is there is told so first, whoever may write it.
            if (!replace && QFileInfo::exists(args[1]) && !QFileInfo(args[1]).isDir()) return refuse(err, args[1]);
            if (!mayWrite(args[1], err)) return 1;
            if (openInAProgram(args[1], err)) return 1;
            CompanyDb::create(args[1], false);
            return 0;
        }
        if (args.size() == 2 && args[0] == QLatin1String("calls-index")) {
            if (!writeText(args[1], callIndex(), replace, err)) return 1;
            out << QStringLiteral("Índice de llamadas escrito en %1").arg(args[1]) << Qt::endl;
            return 0;
        }
        if (args.size() == 2 && args[0] == QLatin1String("schema")) {
            if (!writeText(args[1], schemaText(), replace, err)) return 1;
            out << QStringLiteral("Esquema escrito en %1").arg(args[1]) << Qt::endl;
            return 0;
        }
    } catch (const DbError& e) {
        err << e.text() << Qt::endl;
        return 1;
    }
    err << QStringLiteral("uso: kelo-admin create-demo CARPETA [--year] [--replace] | create ARCHIVO [--replace] | calls-index ARCHIVO [--replace] | schema ARCHIVO [--replace]") << Qt::endl;
    return 2;
}

} // namespace kelo::companydb
