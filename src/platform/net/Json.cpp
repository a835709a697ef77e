#include "Json.h"
#include "platform/data/Value.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace kelo {

namespace {

QByteArray quoted(const QString& s)
{
    // ["..."] from Qt, then the brackets dropped: Qt's own escaping of the text.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

} // namespace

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
    m_loaded = err.error == QJsonParseError::NoError && (m_doc.isObject() || m_doc.isArray());
    return m_loaded;
}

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

int JsonReader::arraySize(const QString& path) const
{
    const QJsonValue v = at(path);
    return v.isArray() ? int(v.toArray().size()) : -1;
}

} // namespace kelo
