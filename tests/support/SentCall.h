#pragma once
#include "shell/shared/ExecText.h"
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <cstddef>
#include <initializer_list>

// A server call by what is bound, not by its text: the procedure and each
// named parameter with its value, in the order they are sent, or a plain
// statement with its values. Names and texts compare exactly; a number, a
// text and a date never compare equal.
//
//   QCOMPARE(test::sent(w->saveCommand()),
//            test::SentCall("zebSetPagosCxP", "03", {{"IdCxP", 12}, {"Nombre", "O'Brien"}, {"Vence", QDate(2024, 1, 15)}}));
//   QCOMPARE(test::sent(call), test::SentCall("zebGetUsuarios", {{"OPCION", "C"}}));
namespace kelo::test {

// One value as a test writes it: a text, a number, a date (its midnight) or null.
struct Sent {
    Value value;
    Sent(const char* s) : value(Value::text(QString::fromUtf8(s))) {}
    Sent(const QString& s) : value(Value::text(s)) {}
    Sent(int n) : value(Value::number(n)) {}
    Sent(double d) : value(Value::number(d)) {}
    Sent(const QDate& d);
    Sent(std::nullptr_t) {}
};

struct SentParam {
    QString name;   // without "@"
    Sent value;
};

struct SentCall {
    QString procedure;          // empty for a plain statement
    QList<std::pair<QString, Value>> params;
    QString statement;
    QList<Value> args;

    SentCall() = default;
    // A procedure called with @Opcion first, then params.
    SentCall(const QString& procedure, const Sent& option, std::initializer_list<SentParam> params = {});
    // A procedure called with exactly these parameters: none, or an option
    // under another name or in another place.
    SentCall(const QString& procedure, std::initializer_list<SentParam> params);
    explicit SentCall(const QString& procedure) : procedure(procedure) {}
    // A plain statement with its "?" values.
    static SentCall sql(const QString& statement, std::initializer_list<Sent> args = {});

    bool operator==(const SentCall& o) const;
};

// What the call binds.
SentCall sent(const ExecText& call);

// For QCOMPARE's message.
char* toString(const SentCall& call);

} // namespace kelo::test

Q_DECLARE_METATYPE(kelo::test::SentCall)
