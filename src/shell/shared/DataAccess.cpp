/*
 * Opens, uses and closes the two shared connection slots held in the login state, and builds the
 * program's common server reads on top of them. Each read goes through RunCommand, which opens
 * MainConnection, runs one command and closes the connection whether the command succeeds or
 * fails. Failures travel as DbError. Guarded catches them, closes the main connection and shows
 * the text unless it was already shown, so an opening failure that OpenConnection reported is not
 * shown twice.
 */
#include "DataAccess.h"
#include "LoginState.h"
#include "calls/ServerCalls.h"
#include "ReloadOperations.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include <QObject>

namespace kelo {

namespace {

void openSlot(std::shared_ptr<Connection>& slot, const QString& cs, const QString& cursorMode, int timeout,
              bool catchFailure)
{
    // The slot always gets a new connection object, chosen from the connection string, in place of
    // any previous one, and only then is opening tried.
    slot = Connection::forConnectionString(cs);
    try {
        // Cursor mode "S" asks for a server cursor; any other value, including empty, does not.
        slot->open(cs, cursorMode == QLatin1String("S"), timeout);
    } catch (const DbError& e) {
        // The main slot shows the failure and keeps the connection that failed to open, which
        // execOn then refuses with an error marked as already shown. The central slot passes the
        // failure on to its caller.
        if (!catchFailure) throw;
        ShowError(e.text());
    }
}

RowSet execOn(const std::shared_ptr<Connection>& slot, const ExecText& command)
{
    // A connection that failed to open was already reported by OpenConnection;
    // an empty slot means the operation never opened one, and that is told.
    if (!slot) throw DbError(QStringLiteral("La operación no está permitida si el objeto está cerrado."));
    if (!slot->isOpen())
        throw DbError(QStringLiteral("La operación no está permitida si el objeto está cerrado."), true);
    return slot->execute(command);
}

} // namespace

void OpenConnection(const QString& cursorMode, int timeoutSeconds)
{
    openSlot(ls().MainConnection, ls().ConnectionString, cursorMode, timeoutSeconds, true);
}

void CloseConnection()
{
    if (ls().MainConnection) ls().MainConnection->close();
    ls().MainConnection.reset();
}

void OpenCentralConnection(const QString& cursorMode)
{
    openSlot(ls().CentralConnection, ls().CentralConnectionString, cursorMode, 0, false);
}

void CloseCentralConnection()
{
    if (ls().CentralConnection) ls().CentralConnection->close();
    ls().CentralConnection.reset();
}

RowSet Exec(const ExecText& command) { return execOn(ls().MainConnection, command); }
RowSet ExecCentral(const ExecText& command) { return execOn(ls().CentralConnection, command); }

RowSet RunCommand(const ExecText& command)
{
    OpenConnection();
    try {
        RowSet rs = Exec(command);
        // The connection is closed before the answer is handed back, and the catch below also
        // closes it before rethrowing.
        CloseConnection();
        return rs;
    } catch (...) {
        CloseConnection();
        throw;
    }
}

QString ErrorText(const RowSet& answer)
{
    // An empty answer, or one without an Error column, counts as no error.
    if (answer.size() == 0) return {};
    int c = answer.columnIndex(QStringLiteral("Error"));
    if (c < 0) return {};
    return answer.at(0, c).toString();
}

bool CheckErrorRow(const RowSet& answer)
{
    const QString e = ErrorText(answer);
    if (e.isEmpty()) return true;
    ShowError(e);
    return false;
}

void ShowError(const QString& message)
{
    UserDialogs::current().message(message, QStringLiteral("Error"), UserDialogs::Icon::Information,
                                   UserDialogs::Buttons::Ok);
}

QStringList DebugUsers()
{
    QStringList out;
    const QString env = qEnvironmentVariable("KELO_DEBUG_USERS");
    if (!env.isEmpty()) {
        // The environment variable wins over the ini file, which is read only when the variable is
        // empty. Blank entries are skipped, so "a, ,b,c" gives a and b once the list is cut to
        // two.
        for (const QString& u : env.split(QLatin1Char(',')))
            if (!u.trimmed().isEmpty()) out << u.trimmed();
    } else if (!ls().IniPath.isEmpty()) {
        for (const char* key : {"DEBUGUSER1", "DEBUGUSER2"}) {
            const QString u =
                ReadIni(ls().IniPath, QStringLiteral("GENERAL"), QString::fromLatin1(key), QString()).trimmed();
            if (!u.isEmpty()) out << u;
        }
    }
    return out.mid(0, 2);
}

void DebugShowQuery(const QString& commandText)
{
    // The user name must match one of them exactly, letter case included.
    if (ls().CurrentUser.isEmpty() || !DebugUsers().contains(ls().CurrentUser, Qt::CaseSensitive)) return;
    UserDialogs::current().input(QStringLiteral("Query"), QStringLiteral("Query"), commandText);
}

QDateTime ServerDate()
{
    RowSet rs = RunCommand(ExecText::sql(QStringLiteral("SELECT GETDATE() AS FECHA")));
    // The machine's own clock would be a silent wrong answer.
    const QDateTime d = rs.size() ? rs.at(0, QStringLiteral("FECHA")).toDateTime() : QDateTime();
    if (!d.isValid()) throw DbError(QStringLiteral("El servidor no devolvió la fecha"));
    return d;
}

int GetCorrelative(const QString& series)
{
    // A missing row is an error here, while GetParameter and GetAccountName below return empty
    // text for one.
    RowSet rs = RunCommand(ExecText::call(calls::GetCorrelativo::Next).text(QStringLiteral("TIPO"), series));
    if (rs.size() == 0) throw DbError(QStringLiteral("El servidor no devolvió el correlativo de %1").arg(series));
    return int(rs.at(0, QStringLiteral("CORRELATIVO")).toInt());
}

QString GetParameter(const QString& name)
{
    RowSet rs = RunCommand(
        ExecText::sql(QStringLiteral("Select Valor From Parametros Where Parametro=?"), {Value::text(name)}));
    if (rs.size() == 0) return {};
    return rs.at(0, QStringLiteral("Valor")).toString();
}

QString GetAccountName(const QString& accountId)
{
    RowSet rs = RunCommand(ExecText::call(calls::GetContaCuentas::AccountName)
                               .text(QStringLiteral("IdCuenta"), accountId));
    if (rs.size() == 0) return {};
    return rs.at(0, QStringLiteral("Cuenta")).toString();
}

double GetExchangeFactor(const QString& sourceCurrency, const QString& targetCurrency, double rate)
{
    RowSet rs = RunCommand(ExecText::call(calls::GetMonedas::ConversionFactor, QStringLiteral(" = "))
                               .text(QStringLiteral("IdMonedaO"), sourceCurrency)
                               .text(QStringLiteral("IdMonedaD"), targetCurrency)
                               .num(QStringLiteral("Tasa"), rate));
    if (rs.size() == 0) throw DbError(QStringLiteral("El servidor no devolvió el factor de cambio"));
    return rs.at(0, QStringLiteral("Factor")).toDouble();
}

void FillCombo(ComboList* list, const QString& textColumn, const QString& idColumn, const ExecText& command)
{
    // The list is emptied before the query runs, so a failing command leaves it empty rather than
    // holding old rows.
    list->clearRows();
    RowSet rs = RunCommand(command);
    const int t = rs.fieldIndex(textColumn);
    const int i = rs.fieldIndex(idColumn);
    // Each row carries its text column first and its id column second.
    for (int r = 0; r < rs.size(); ++r) list->addRow({rs.at(r, t).toString(), rs.at(r, i).toString()});
    list->clearChoice();
}

bool Guarded(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const DbError& e) {
        // The main connection is closed on any caught failure, so the next operation starts from a
        // fresh slot. Exceptions not derived from std::exception are not caught here.
        CloseConnection();
        if (!e.alreadyShown()) ShowError(e.text());
        return false;
    } catch (const std::exception& e) {
        // Anything else that fails is told too, instead of ending the program.
        CloseConnection();
        ShowError(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace kelo
