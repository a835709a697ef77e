/*
 * Installs answer overrides on CompanyDb, keyed by procedure and option, for the lifetime of an
 * object, and records the calls that pass through them. ScopedCall saves the override already in
 * place, installs its own handler, and puts the saved one back when destroyed. usual and
 * usualStatement let a handler fall through to the normal answer by lifting the override for a
 * single call. CallLog makes one ScopedCall per watched pair; each handler appends to calls and
 * then answers through usual or usualStatement. Overrides are global to CompanyDb, so nested
 * objects must be destroyed in the reverse order of their creation.
 */
#include "CompanyCalls.h"
#include "platform/data/RowSet.h"

namespace kelo::test {

using companydb::CompanyDb;

// m_previous is read before the new handler is set, so the destructor restores exactly what this
// object replaced, even if that was an empty handler.
ScopedCall::ScopedCall(const QString& procedure, const QString& option, CompanyDb::Handler handler)
    : m_procedure(procedure), m_option(option), m_previous(CompanyDb::callOverride(procedure, option))
{
    CompanyDb::setCallOverride(procedure, option, std::move(handler));
}

ScopedCall::~ScopedCall() { CompanyDb::setCallOverride(m_procedure, m_option, m_previous); }

RowSet ScopedCall::usual(CompanyDb& db, const QString& procedure, const companydb::Params& params)
{
    const QString option = params.text(QStringLiteral("Opcion"));
    // The override is lifted so that db.call cannot re-enter this same handler. The Restore
    // destructor reinstalls it even if db.call throws. The key is read from "Opcion", so it must
    // match the option the override was registered under.
    CompanyDb::Handler mine = CompanyDb::callOverride(procedure, option);
    CompanyDb::setCallOverride(procedure, option, {});
    struct Restore {
        QString procedure, option;
        CompanyDb::Handler h;
        ~Restore() { CompanyDb::setCallOverride(procedure, option, h); }
    } restore{procedure, option, mine};
    return db.call(procedure, params);
}

RowSet ScopedCall::usualStatement(CompanyDb& db, const QString& statement, const companydb::Params& params)
{
    CompanyDb::Handler mine = CompanyDb::callOverride(QString(), statement);
    CompanyDb::setCallOverride(QString(), statement, {});
    struct Restore {
        QString statement;
        CompanyDb::Handler h;
        ~Restore() { CompanyDb::setCallOverride(QString(), statement, h); }
    } restore{statement, mine};
    std::vector<Value> args;
    // Positional values are read from parameters named "1", "2" and so on, stopping at the first
    // missing number. For example, "1", "2" and "4" give two arguments.
    for (int i = 1; params.has(QString::number(i)); ++i) args.push_back(params.get(QString::number(i)));
    return db.execSql(statement, args);
}

RowSet errorAnswer(const QString& text)
{
    RowSet rs;
    rs.setColumns({QStringLiteral("Error")});
    rs.appendRow({Value::text(text)});
    return rs;
}

CallLog::CallLog(const QList<QPair<QString, QString>>& watched)
{
    for (const auto& [procedure, option] : watched) {
        // The handler captures this, so the CallLog must outlive every call routed through it; the
        // destructor removes the overrides first.
        m_overrides << new ScopedCall(procedure, option,
                                      [this, procedure, option](CompanyDb& db, const companydb::Params& p) {
                                          // With an empty procedure, the option is the statement
                                          // text itself, so it is recorded as given rather than
                                          // read from the parameters.
                                          if (procedure.isEmpty()) {
                                              calls.append({procedure, option, p});
                                              return ScopedCall::usualStatement(db, option, p);
                                          }
                                          calls.append({procedure, p.text(QStringLiteral("Opcion")), p});
                                          return ScopedCall::usual(db, procedure, p);
                                      });
    }
}

CallLog::~CallLog()
{
    // Undone in the reverse order, so each override gives back what it found.
    while (!m_overrides.isEmpty()) delete m_overrides.takeLast();
}

// Matches come back in the order they were recorded. An empty procedure selects the recorded plain
// statements.
QList<CallLog::Call> CallLog::callsOf(const QString& procedure) const
{
    QList<Call> out;
    for (const Call& c : calls)
        if (c.procedure == procedure) out << c;
    return out;
}

} // namespace kelo::test
