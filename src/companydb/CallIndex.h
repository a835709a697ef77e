#pragma once
#include <QString>
#include <QStringList>

namespace kelo::companydb {

// Where the embedded database answers a procedure's option: its procedure
// file ("companydb/procedures/zebSetPagosCxP.sql") or the source file of the
// handler registered under the call's name; "" when it does not answer it.
QString answeredIn(const QString& procedure, const QString& option);

// The index of the server calls (docs/calls.md): every option a call names or
// the database answers, with its name, where it is answered and what it does.
QString callIndex();

// "zebX option 'NN'" of the named calls the database does not answer.
QStringList unansweredCalls();
// "zebX option 'NN'" of the options the database answers that no call names.
QStringList unnamedOptions();

} // namespace kelo::companydb
