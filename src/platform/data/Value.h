#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <variant>

namespace kelo {

// One cell of an answer, or one value of a server call: null, text, number,
// date-time or picture (raw bytes).
class Value {
public:
    enum class Kind : unsigned char { Null, Text, Number, DateTime, Blob };

    Value() = default;
    static Value null() { return {}; }
    static Value text(const QString& s) { Value v; v.m_data = s; return v; }
    static Value number(double d) { Value v; v.m_data = d; return v; }
    static Value dateTime(const QDateTime& d) { Value v; v.m_data = d; return v; }
    static Value blob(const QByteArray& b) { Value v; v.m_data = b; return v; }

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Text of the value: null gives "", numbers their plain decimal text,
    // date-times "dd-MMM-yyyy" (with the time when it is not midnight).
    QString toString() const;
    // Numbers as they are; texts as read by ValNoCommas-like parsing without commas; null 0.
    double toDouble() const;
    qint64 toInt() const;
    // Dates as they are; texts in ISO or "dd-MMM-yyyy" form are parsed; else invalid.
    QDateTime toDateTime() const;
    QByteArray toBlob() const;

    bool operator==(const Value& o) const { return m_data == o.m_data; }

private:
    std::variant<std::monostate, QString, double, QDateTime, QByteArray> m_data;
};

// Plain decimal text of a number: "." as the point, no exponent, no thousands
// separators, integers without decimals ("12", "1234.5", "-0.25").
QString plainNumber(double d);

// Parses the date texts that the servers answer ("yyyy-MM-dd[ HH:mm:ss[.zzz]]",
// "yyyy-MM-ddTHH:mm:ss", "dd-MMM-yyyy"); invalid when none fits.
QDateTime parseDateText(const QString& s);

} // namespace kelo
