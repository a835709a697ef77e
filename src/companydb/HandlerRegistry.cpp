/*
 * Keeps the process-wide table of procedure options answered in C++, keyed by lower-case procedure
 * and then by option, beside a separate table of per-test overrides. Handler files enlist their
 * register functions through static HandlerSet objects, and those functions run once, under
 * call_once, the first time handlers() is used. While they run, registerHandler stops the program
 * if an option is already answered by the procedure book or by another handler. The lookups
 * (options, answers, procedures) merge this table with the book's blocks. Registering through a
 * Call also records which source file did it.
 */
#include "HandlerRegistry.h"
#include "ProcedureBook.h"
#include "handlers/Handlers.h"
#include <mutex>
#include <vector>

namespace kelo::companydb {

namespace {

QHash<QString, QHash<QString, CompanyDb::Handler>>& handlerTable()
{
    // Reached directly by registerHandler, never through handlers(): registration runs inside
    // handlers()'s call_once, and calling back into it from there would re-enter it.
    static QHash<QString, QHash<QString, CompanyDb::Handler>> h;
    return h;
}

// procedure (lower case) + "\n" + option -> the source file that registered its handler by name
QHash<QString, QString>& handlerFiles()
{
    static QHash<QString, QString> files;
    return files;
}

bool& registeringBuiltins()
{
    static bool on = false;
    return on;
}

// The register functions of the handler files, as each file names its own.
std::vector<void (*)()>& handlerSets()
{
    static std::vector<void (*)()> sets;
    return sets;
}

QString overrideKey(const QString& procedure, const QString& option)
{
    return procedure.toLower() + QLatin1Char('\n') + option;
}

} // namespace

// Only stores the function; nothing is registered until handlers() is first called.
HandlerSet::HandlerSet(void (*registerFn)()) { handlerSets().push_back(registerFn); }

QHash<QString, QHash<QString, CompanyDb::Handler>>& handlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // On only while the built-in sets run, so handlers registered later by name replace an
        // entry without any conflict check.
        registeringBuiltins() = true;
        for (void (*registerFn)() : handlerSets()) registerFn();
        registeringBuiltins() = false;
    });
    return handlerTable();
}

QHash<QString, CompanyDb::Handler>& overrides()
{
    static QHash<QString, CompanyDb::Handler> table;
    return table;
}

void CompanyDb::registerHandler(const QString& procedure, const QString& option, Handler h)
{
    if (registeringBuiltins()) {
        const QString conflict = handlerConflict(procedure, option);
        // Two answers to one option: the program must not start with either.
        if (!conflict.isEmpty()) qFatal("%s", qPrintable(conflict));
    }
    handlerTable()[procedure.toLower()].insert(option, std::move(h));
    // A handler registered by name has no source file; the Call overload records its file only
    // after this, so this removal does not erase that record.
    handlerFiles().remove(procedure.toLower() + QLatin1Char('\n') + option);
}

void CompanyDb::registerHandler(const calls::Call& call, Handler h, std::source_location where)
{
    const QString procedure = QString::fromLatin1(call.procedure);
    const QString option = call.option ? QString::fromLatin1(call.option) : QString();
    registerHandler(procedure, option, std::move(h));
    handlerFiles().insert(procedure.toLower() + QLatin1Char('\n') + option, QString::fromUtf8(where.file_name()));
}

QString CompanyDb::handlerFile(const QString& procedure, const QString& option)
{
    // Called for its side effect: the built-in sets must be registered before their files can be
    // looked up.
    handlers();
    return handlerFiles().value(procedure.toLower() + QLatin1Char('\n') + option);
}

// Handler options first, then book options not already listed, sorted case-sensitively; the
// procedure is matched case-insensitively, but options are compared exactly.
QStringList CompanyDb::options(const QString& procedure)
{
    QStringList out;
    const auto h = handlers().constFind(procedure.toLower());
    if (h != handlers().constEnd()) out = h->keys();
    const auto p = book().blocks.constFind(procedure.toLower());
    if (p != book().blocks.constEnd())
        for (auto it = p->constBegin(); it != p->constEnd(); ++it)
            if (!out.contains(it.key())) out << it.key();
    out.sort();
    return out;
}

void CompanyDb::setCallOverride(const QString& procedure, const QString& option, Handler h)
{
    // An empty handler clears the override, so a test can restore the normal answer.
    if (h) overrides().insert(overrideKey(procedure, option), std::move(h));
    else overrides().remove(overrideKey(procedure, option));
}

CompanyDb::Handler CompanyDb::callOverride(const QString& procedure, const QString& option)
{
    return overrides().value(overrideKey(procedure, option));
}

QString CompanyDb::handlerConflict(const QString& procedure, const QString& option)
{
    // The book is checked first, so an option answered both by a file and by a handler reports the
    // file.
    if (!procedureBlock(procedure, option).isEmpty())
        return QStringLiteral("%1 opción '%2': ya la responde su archivo de procedimiento").arg(procedure, option);
    const auto p = handlerTable().constFind(procedure.toLower());
    if (p != handlerTable().constEnd() && p->contains(option))
        return QStringLiteral("%1 opción '%2': ya tiene otro manejador").arg(procedure, option);
    return {};
}

bool CompanyDb::answers(const QString& procedure, const QString& option)
{
    const auto h = handlers().constFind(procedure.toLower());
    if (h != handlers().constEnd() && h->contains(option)) return true;
    const auto p = book().blocks.constFind(procedure.toLower());
    return p != book().blocks.constEnd() && p->contains(option);
}

QStringList CompanyDb::procedures()
{
    // Handler procedures missing from the book's names are added under their lower-case key, and
    // the list is sorted case-insensitively.
    QStringList out = book().names.values();
    for (auto it = handlers().constBegin(); it != handlers().constEnd(); ++it)
        if (!book().names.contains(it.key())) out << it.key();
    out.sort(Qt::CaseInsensitive);
    return out;
}

} // namespace kelo::companydb
