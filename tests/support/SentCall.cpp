/*
 * Builds comparable records of server calls. The test-side constructors wrap literals as Value
 * objects, sent() pulls the same shape out of a real ExecText, equality checks every field, and
 * toString writes a readable form for QCOMPARE's failure message.
 */
#include "SentCall.h"
#include <QTest>

namespace kelo::test {

// A date becomes the DateTime at midnight of that day, so the call must bind exactly that time to
// match.
Sent::Sent(const QDate& d) : value(Value::dateTime(QDateTime(d, QTime(0, 0)))) {}

SentCall::SentCall(const QString& procedure, const Sent& option, std::initializer_list<SentParam> list)
    : procedure(procedure)
{
    // The option always goes first, under the name Opcion, ahead of the listed parameters.
    params.append({QStringLiteral("Opcion"), option.value});
    for (const SentParam& p : list) params.append({p.name, p.value.value});
}

SentCall::SentCall(const QString& procedure, std::initializer_list<SentParam> list) : procedure(procedure)
{
    for (const SentParam& p : list) params.append({p.name, p.value.value});
}

SentCall SentCall::sql(const QString& statement, std::initializer_list<Sent> list)
{
    SentCall c;
    c.statement = statement;
    for (const Sent& a : list) c.args.append(a.value);
    return c;
}

bool SentCall::operator==(const SentCall& o) const
{
    // A procedure call has a non-empty procedure and a plain statement an empty one, so the two
    // kinds never compare equal.
    return procedure == o.procedure && params == o.params && statement == o.statement && args == o.args;
}

SentCall sent(const ExecText& call)
{
    SentCall c;
    // A plain statement fills statement and args and leaves procedure empty; toString picks its
    // form by that.
    if (!call.isProcedure()) {
        c.statement = call.statement();
        for (const Value& v : call.args()) c.args.append(v);
        return c;
    }
    c.procedure = call.procedure();
    for (const auto& p : call.params()) c.params.append({p.name, p.value});
    return c;
}

namespace {
// The kind shows: 'text', 12, date '15-Jan-2024', NULL.
QString shown(const Value& v)
{
    if (v.kind() == Value::Kind::DateTime) return QStringLiteral("date ") + ExecText::renderValue(v);
    return ExecText::renderValue(v);
}
} // namespace

char* toString(const SentCall& call)
{
    QStringList parts;
    QString out;
    if (call.procedure.isEmpty()) {
        for (const Value& v : call.args) parts << shown(v);
        out = call.statement + QStringLiteral(" [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    } else {
        for (const auto& [name, v] : call.params) parts << QLatin1Char('@') + name + QLatin1Char('=') + shown(v);
        out = call.procedure + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Procedures print as name(@A=..., @B=...), statements as text [v1, v2]; QTest::toString
    // returns a heap copy.
    return QTest::toString(out);
}

} // namespace kelo::test
