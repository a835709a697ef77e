#include "DataTransaction.h"
#include "DataAccess.h"

namespace kelo {

QString RunInTransaction(const std::vector<ExecText>& commands)
{
    OpenConnection();
    bool begun = false;
    try {
        Exec(ExecText::sql(QStringLiteral("BEGIN TRANSACTION")));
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
