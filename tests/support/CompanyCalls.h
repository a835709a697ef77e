#pragma once
#include "companydb/CompanyDb.h"
#include <QList>
#include <QPair>
#include <QString>

// Changing how the company database answers, for one test only: each object
// takes effect when it is made and is undone when it goes, so a test that
// fails half-way leaves the next test the database as it was.
namespace kelo::test {

// Answers one procedure and option with handler while it lives.
class ScopedCall {
public:
    ScopedCall(const QString& procedure, const QString& option, companydb::CompanyDb::Handler handler);
    ~ScopedCall();
    ScopedCall(const ScopedCall&) = delete;
    ScopedCall& operator=(const ScopedCall&) = delete;

    // The answer the call gives without this override (the procedure's own
    // block or handler), for a handler that changes only some answers.
    static RowSet usual(companydb::CompanyDb& db, const QString& procedure, const companydb::Params& params);
    // The same for a plain statement watched under an empty procedure.
    static RowSet usualStatement(companydb::CompanyDb& db, const QString& statement, const companydb::Params& params);

private:
    QString m_procedure;
    QString m_option;
    companydb::CompanyDb::Handler m_previous;
};

// An answer made of one Error row, as the server refuses.
RowSet errorAnswer(const QString& text);

// Records the calls of some procedures and options while it lives; they are
// answered as usual. A plain statement is watched as {"", its text}; its
// positional values are recorded as the parameters "1", "2", ...
class CallLog {
public:
    struct Call {
        QString procedure;
        QString option;
        companydb::Params params;
        QString text(const char* name) const { return params.text(QString::fromLatin1(name)); }
    };

    explicit CallLog(const QList<QPair<QString, QString>>& watched);
    ~CallLog();

    QList<Call> calls;
    QList<Call> callsOf(const QString& procedure) const;
    void clear() { calls.clear(); }

private:
    QList<ScopedCall*> m_overrides;
};

} // namespace kelo::test
