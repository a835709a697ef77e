/*
 * Writes small flat JSON objects and reads JSON documents by path. JsonObjectWriter keeps name and
 * value pairs in the order they were first set and writes them as an indented object.
 * JsonReader::load parses once with Qt and keeps the raw text only when parsing succeeds. at,
 * text, isString and arraySize walk the parsed tree. writtenValue instead walks the kept raw text
 * to return a top-level member exactly as written, for example a number with all its digits.
 * WholeNumberDigits turns such a number text into the digits of a whole number, or the empty text.
 */
#include "Json.h"
#include "platform/data/Value.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace kelo {

namespace {

// The compact form of a one-element array is ["..."], so dropping its first and last byte leaves
// the text quoted and escaped by Qt.
QByteArray quoted(const QString& s)
{
    // ["..."] from Qt, then the brackets dropped: Qt's own escaping of the text.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

} // namespace

// Setting a name again replaces its value but keeps the member where it first went.
JsonObjectWriter& JsonObjectWriter::set(const QString& name, const QString& value)
{
    for (auto& m : m_members) {
        if (m.first == name) {
            m.second = value;
            return *this;
        }
    }
    m_members.append({name, value});
    return *this;
}

QByteArray JsonObjectWriter::toIndented() const { return toIndentedMasked({}); }

// Every value is written as a JSON string, numbers included. A secret member prints "********"
// only when it has a value, so an empty secret still shows "". Two members give "{\n  "a": "1",\n
// "b": "2"\n}" and no member gives "{}".
QByteArray JsonObjectWriter::toIndentedMasked(const QStringList& secretMembers) const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        const auto& [name, value] = m_members[i];
        const bool secret = secretMembers.contains(name);
        out += "\n  " + quoted(name) + ": " + quoted(secret && !value.isEmpty() ? QStringLiteral("********") : value);
        if (i + 1 < m_members.size()) out += ",";
    }
    out += m_members.isEmpty() ? "}" : "\n}";
    return out;
}

bool JsonReader::load(const QByteArray& text)
{
    QJsonParseError err{};
    m_doc = QJsonDocument::fromJson(text, &err);
    // A bare scalar such as 5 does not count as loaded. The raw text is kept only on success, so
    // writtenValue never walks text that failed.
    m_loaded = err.error == QJsonParseError::NoError && (m_doc.isObject() || m_doc.isArray());
    m_text = m_loaded ? text : QByteArray();
    return m_loaded;
}

// A path is names split on dots, each with optional [n] indexes, as "items[0].price", or "[2]" on
// a root array. An empty path returns the root. A missing member, the wrong kind of value or an
// index past the end gives Undefined, and so does any later step.
QJsonValue JsonReader::at(const QString& path) const
{
    if (!m_loaded) return QJsonValue(QJsonValue::Undefined);
    QJsonValue cur = m_doc.isObject() ? QJsonValue(m_doc.object()) : QJsonValue(m_doc.array());
    static const QRegularExpression step(QStringLiteral("^([^\\[]*)((?:\\[\\d+\\])*)$"));
    static const QRegularExpression index(QStringLiteral("\\[(\\d+)\\]"));
    for (const QString& part : path.split(u'.')) {
        const auto m = step.match(part);
        if (!m.hasMatch()) return QJsonValue(QJsonValue::Undefined);
        if (!m.captured(1).isEmpty()) {
            if (!cur.isObject()) return QJsonValue(QJsonValue::Undefined);
            cur = cur.toObject().value(m.captured(1));
        }
        auto it = index.globalMatch(m.captured(2));
        while (it.hasNext()) {
            const int i = it.next().captured(1).toInt();
            if (!cur.isArray() || i >= cur.toArray().size()) return QJsonValue(QJsonValue::Undefined);
            cur = cur.toArray().at(i);
        }
    }
    return cur;
}

// Null and Undefined both give the empty text, so a missing member and a null one read alike.
QString JsonReader::text(const QString& path) const
{
    const QJsonValue v = at(path);
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return plainNumber(v.toDouble());
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

bool JsonReader::isString(const QString& path) const { return at(path).isString(); }

// -1 tells a missing or non-array value apart from an empty array, which gives 0.
int JsonReader::arraySize(const QString& path) const
{
    const QJsonValue v = at(path);
    return v.isArray() ? int(v.toArray().size()) : -1;
}

namespace {

qsizetype skipBlanks(const QByteArray& s, qsizetype i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}

// s[i] opens a string: the index after its closing quote.
qsizetype skipString(const QByteArray& s, qsizetype i)
{
    // A backslash skips the byte after it, so \" does not end the string; with no closing quote
    // the end of the text is returned.
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    return s.size();
}

// The index after the value that starts at i.
qsizetype skipValue(const QByteArray& s, qsizetype i)
{
    if (i >= s.size()) return i;
    if (s[i] == '"') return skipString(s, i);
    if (s[i] == '{' || s[i] == '[') {
        // Braces and brackets share one depth count, and strings are skipped whole so brackets
        // inside them do not count.
        int depth = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') {
                i = skipString(s, i);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return i + 1;
            ++i;
        }
        return i;
    }
    while (i < s.size() && !QByteArrayView(",}] \t\r\n").contains(s[i])) ++i;
    return i;
}

} // namespace

// Keys are decoded through Qt, so a key written with escapes still matches its plain name. For
// {"total": 12.50} and member total the result is "12.50", where the parsed double reads 12.5. A
// missing member gives empty bytes. The walk stops at the first spot that does not fit name,
// colon, value, comma.
QByteArray JsonReader::writtenValue(const QString& member) const
{
    // The text was read as JSON already: it only has to be walked. As in the
    // document, the last of two members of one name is the one that counts.
    if (!m_loaded || !m_doc.isObject()) return {};
    const QByteArray& s = m_text;
    QByteArray found;
    qsizetype i = skipBlanks(s, 0);
    if (i >= s.size() || s[i] != '{') return {};
    i = skipBlanks(s, i + 1);
    while (i < s.size() && s[i] == '"') {
        const qsizetype keyEnd = skipString(s, i);
        const QString key = QJsonDocument::fromJson("[" + s.mid(i, keyEnd - i) + "]").array().at(0).toString();
        i = skipBlanks(s, keyEnd);
        if (i >= s.size() || s[i] != ':') break;
        i = skipBlanks(s, i + 1);
        const qsizetype valueEnd = skipValue(s, i);
        if (key == member) found = s.mid(i, valueEnd - i);
        i = skipBlanks(s, valueEnd);
        if (i >= s.size() || s[i] != ',') break;
        i = skipBlanks(s, i + 1);
    }
    return found;
}

// A minus sign or other bytes fail the match and give the empty text. "1.20e2" gives digits "120"
// with the point at 1+2=3, so "120". "5e3" pads to "5000". "12.50" has the point at 2 with "50"
// after it, which is not all zeros, so the result is empty.
QString WholeNumberDigits(const QByteArray& numberText)
{
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?")));
    const auto m = number.match(QString::fromLatin1(numberText));
    if (!m.hasMatch()) return {};
    QString digits = m.captured(1) + m.captured(2);
    if (digits.isEmpty()) return {};
    // Where the point stands in the digits once the exponent is applied.
    bool ok = true;
    const qlonglong exponent = m.captured(3).isEmpty() ? 0 : m.captured(3).toLongLong(&ok);
    // The bound keeps the zero padding below about a thousand digits.
    if (!ok || exponent > 1000 || exponent < -1000) {
        // Beyond a thousand digits only zero is answered.
        return digits.count(u'0') == digits.size() ? QStringLiteral("0") : QString();
    }
    const qsizetype point = m.captured(1).size() + exponent;
    // A negative point checks every digit: "5e-3" has its point at -2, so digit 5 is checked and
    // the result is empty.
    if (point < digits.size()) {
        for (qsizetype k = qMax<qsizetype>(point, 0); k < digits.size(); ++k)
            if (digits[k] != u'0') return {};
        digits = digits.left(qMax<qsizetype>(point, 0));
    } else {
        digits += QString(point - digits.size(), u'0');
    }
    // Leading zeros are dropped and all zeros give "0": "0.0" leaves "0".
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0') ++lead;
    return lead == digits.size() ? QStringLiteral("0") : digits.mid(lead);
}

} // namespace kelo
