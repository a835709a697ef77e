#pragma once
#include "Connection.h"
#include "ExecText.h"
#include "platform/data/DbError.h"
#include "platform/data/RowSet.h"
#include <QDateTime>
#include <functional>
#include <type_traits>
#include <utility>

class QObject;

namespace kelo {

class ComboList;

// The shared connection slots. Every operation opens MainConnection, runs its
// commands and closes it again.
void OpenConnection(const QString& cursorMode = QString(), int timeoutSeconds = 0);
void CloseConnection();
void OpenCentralConnection(const QString& cursorMode = QString());
void CloseCentralConnection();

// Runs one command on the open MainConnection (or CentralConnection).
RowSet Exec(const ExecText& command);
RowSet ExecCentral(const ExecText& command);
// OpenConnection, one command, CloseConnection: the common operation.
RowSet RunCommand(const ExecText& command);

// The text of the Error (or ERROR) column of the first row; "" for none.
QString ErrorText(const RowSet& answer);
// True when the answer is free of error; otherwise shows it through ShowError.
bool CheckErrorRow(const RowSet& answer);

void ShowError(const QString& message);
void DebugShowQuery(const QString& commandText);
// The two user ids that see DebugShowQuery (settings DEBUGUSER1, DEBUGUSER2 of
// the GENERAL section of Kelo.ini, or KELO_DEBUG_USERS="a,b").
QStringList DebugUsers();

QDateTime ServerDate();
int GetCorrelative(const QString& series);
QString GetParameter(const QString& name);
QString GetAccountName(const QString& accountId);
double GetExchangeFactor(const QString& sourceCurrency, const QString& targetCurrency, double rate);
void FillCombo(ComboList* list, const QString& textColumn, const QString& idColumn, const ExecText& command);

// Runs an operation; a failing command is shown with the database's text and
// the operation is abandoned. Returns false when it was abandoned.
bool Guarded(const std::function<void()>& operation);

// A signal handler that runs server commands, for connect(): it runs inside
// Guarded, so a failure is shown and the handler abandoned before it could
// unwind through Qt's event code, which is built without exceptions and would
// skip its own clean-up. It takes the signal's arguments the handler accepts.
template <class Handler>
auto GuardedSlot(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args)
               -> std::enable_if_t<std::is_invocable_v<Handler&, decltype(args)...>> {
        Guarded([&] { std::invoke(handler, std::forward<decltype(args)>(args)...); });
    };
}

// The same for a member function: GuardedSlot(this, &Window::Grabar).
template <class Object, class Method>
auto GuardedSlot(Object* object, Method method)
{
    return GuardedSlot(std::bind_front(method, object));
}

} // namespace kelo
