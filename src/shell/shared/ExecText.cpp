/*
 * Builds the text of one server call as a value. The factories start it as a procedure call or a
 * plain statement, and the chained adders append named parameters in order. Each parameter records
 * the separator before it: " " for the first and ", " for the rest. render() rebuilds the call as
 * written, with the call site's keyword, spacing and quoting. prepared() and bound() give the
 * driver the same call with "?" placeholders and the values in the same order.
 */
#include "ExecText.h"
#include <QLocale>

namespace kelo {

ExecText ExecText::proc(const QString& procedure, const QString& keyword)
{
    ExecText e;
    e.m_isProc = true;
    e.m_keyword = keyword;
    e.m_proc = procedure;
    return e;
}

ExecText ExecText::call(const calls::Call& c, const QString& eq)
{
    Spelling s;
    s.eq = eq;
    return call(c, s);
}

ExecText ExecText::call(const calls::Call& c, const Spelling& spelling)
{
    const QString named = QString::fromLatin1(c.procedure);
    // Another spelling may change only the case: the server finds the procedure either way.
    Q_ASSERT(spelling.procedure.isEmpty() || spelling.procedure.compare(named, Qt::CaseInsensitive) == 0);
    // A spelling with an empty procedure keeps the name from the call. A call with no option
    // returns here, with no @Opcion at all.
    ExecText e = proc(spelling.procedure.isEmpty() ? named : spelling.procedure, spelling.keyword);
    if (!c.option) return e;
    const QString option = QString::fromLatin1(c.option);
    if (spelling.number) return e.num(spelling.name, option.toDouble(), spelling.eq);
    return e.text(spelling.name, option, spelling.eq);
}

ExecText ExecText::proc(const calls::Call& c, const QString& keyword)
{
    return proc(QString::fromLatin1(c.procedure), keyword);
}

ExecText ExecText::sql(const QString& statement, std::vector<Value> args)
{
    ExecText e;
    e.m_isProc = false;
    e.m_sql = statement;
    e.m_args = std::move(args);
    return e;
}

ExecText& ExecText::opt(const QString& code, const QString& eq) { return text(QStringLiteral("Opcion"), code, eq); }

ExecText& ExecText::opt(const calls::Call& c, const QString& name, const QString& eq)
{
    Q_ASSERT(c.option && QString::fromLatin1(c.procedure).compare(m_proc, Qt::CaseInsensitive) == 0);
    return text(name, QString::fromLatin1(c.option), eq);
}

ExecText& ExecText::text(const QString& name, const QString& v, const QString& eq)
{
    // The first parameter follows the procedure after a single space ("Exec p @A='x'"), and every
    // later one after ", ".
    m_params.push_back({name, Value::text(v), eq, m_params.empty() ? QStringLiteral(" ") : QStringLiteral(", ")});
    return *this;
}

ExecText& ExecText::num(const QString& name, double v, const QString& eq)
{
    m_params.push_back({name, Value::number(v), eq, m_params.empty() ? QStringLiteral(" ") : QStringLiteral(", ")});
    return *this;
}

ExecText& ExecText::numText(const QString& name, const QString& plain, const QString& eq)
{
    // Thousands separators as typed ("1,234.50") are dropped, as the number conversion does.
    return num(name, Value::text(plain).toDouble(), eq);
}

ExecText& ExecText::digits(const QString& name, const QString& digits, const QString& eq)
{
    QString d;
    for (QChar c : digits)
        if (c.isDigit()) d += c;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    if (d.isEmpty()) d = QStringLiteral("0");
    // The trailing true marks the value as bare: render() writes this text unquoted, as typed.
    m_params.push_back({name, Value::text(d), eq, m_params.empty() ? QStringLiteral(" ") : QStringLiteral(", "), true});
    return *this;
}

ExecText& ExecText::date(const QString& name, const QDate& d, const QString& eq)
{
    // The time is set to midnight; renderValue uses only the date part.
    m_params.push_back({name, Value::dateTime(QDateTime(d, QTime(0, 0))), eq,
                        m_params.empty() ? QStringLiteral(" ") : QStringLiteral(", ")});
    return *this;
}

ExecText& ExecText::null(const QString& name, const QString& eq)
{
    m_params.push_back({name, Value::null(), eq, m_params.empty() ? QStringLiteral(" ") : QStringLiteral(", ")});
    return *this;
}

ExecText& ExecText::lead(const QString& separator)
{
    // Does nothing when no parameter has been added yet.
    if (!m_params.empty()) m_params.back().lead = separator;
    return *this;
}

QString ExecText::option() const
{
    const Value* v = param(QStringLiteral("Opcion"));
    return v ? v->toString() : QString();
}

const Value* ExecText::param(const QString& name) const
{
    // The first match wins if the same name was added twice.
    for (const auto& p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p.value;
    return nullptr;
}

QString ExecText::quote(const QString& s)
{
    QString out = s;
    // Quotes are doubled, so it's becomes 'it''s'.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString ExecText::renderValue(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QStringLiteral("NULL");
    case Value::Kind::Number: return plainNumber(v.toDouble());
    case Value::Kind::DateTime:
        // The C locale keeps the month abbreviations in English whatever the user's locale is.
        return quote(QLocale::c().toString(v.toDateTime().date(), QStringLiteral("dd-MMM-yyyy")));
    case Value::Kind::Text:
    case Value::Kind::Blob: return quote(v.toString());
    }
    return {};
}

QString ExecText::render() const
{
    if (!m_isProc) {
        QString out;
        size_t next = 0;
        bool inQuote = false;
        for (QChar c : m_sql) {
            // A doubled quote flips the flag twice, so it stays inside the literal. For "a='?' AND
            // b=?" with args {5}, the result is "a='?' AND b=5".
            if (c == QLatin1Char('\'')) inQuote = !inQuote;
            if (c == QLatin1Char('?') && !inQuote) {
                // Placeholders beyond the args stay as "?", and extra args are ignored.
                out += next < m_args.size() ? renderValue(m_args[next]) : QStringLiteral("?");
                ++next;
            } else {
                out += c;
            }
        }
        return out;
    }
    QString out = m_keyword + QLatin1Char(' ') + m_proc;
    for (const auto& p : m_params)
        out += p.lead + QLatin1Char('@') + p.name + p.eq + (p.bare ? p.value.toString() : renderValue(p.value));
    return out;
}

QString ExecText::prepared() const
{
    if (!m_isProc) return m_sql;
    // Always "EXEC" with "=?" and ", " separators; the keyword, eq and lead spellings only affect
    // render().
    QString out = QStringLiteral("EXEC ") + m_proc;
    bool first = true;
    for (const auto& p : m_params) {
        out += first ? QStringLiteral(" @") : QStringLiteral(", @");
        out += p.name + QStringLiteral("=?");
        first = false;
    }
    return out;
}

std::vector<Value> ExecText::bound() const
{
    // A statement's args are already in the order of its placeholders.
    if (!m_isProc) return m_args;
    std::vector<Value> out;
    out.reserve(m_params.size());
    for (const auto& p : m_params) out.push_back(p.value);
    return out;
}

} // namespace kelo
