#include "DataTransaction.h"
#include "DataAccess.h"
#include "EmbeddedConnection.h"
#include "LoginState.h"

namespace kelo {

QString RunInTransaction(const std::vector<ExecText>& commands)
{
    OpenConnection();
    bool begun = false;
    try {
        // The embedded database takes its write lock at the start, so the
        // group waits for another writer like any other write instead of
        // failing when that writer commits between its first read and write.
        const bool embedded = dynamic_cast<EmbeddedConnection*>(ls().MainConnection.get()) != nullptr;
        Exec(ExecText::sql(embedded ? QStringLiteral("BEGIN IMMEDIATE TRANSACTION") : QStringLiteral("BEGIN TRANSACTION")));
        begun = true;
        for (const ExecText& command : commands) {
            const QString error = ErrorText(Exec(command));
            if (!error.isEmpty()) {
                Exec(ExecText::sql(QStringLiteral("ROLLBACK TRANSACTION")));
                CloseConnection();
                return error;
            }
        }
        Exec(ExecText::sql(QStringLiteral("COMMIT TRANSACTION")));
        CloseConnection();
        return QString();
    } catch (...) {
        if (begun) {
            try {
                Exec(ExecText::sql(QStringLiteral("ROLLBACK TRANSACTION")));
            } catch (...) {
                // Closing the connection undoes it all the same.
            }
        }
        CloseConnection();
        throw;
    }
}

} // namespace kelo
