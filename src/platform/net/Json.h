#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

namespace kelo {

// A JSON object of string members written in the order they are set, as
// indented text. (QJsonObject sorts its members; the services read them in
// the order their contracts give.) Values are escaped by QJsonDocument.
class JsonObjectWriter {
public:
    JsonObjectWriter& set(const QString& name, const QString& value);
    QByteArray toIndented() const;
    // The same text with the named members' values replaced by asterisks, for
    // showing or saving a request without its secrets.
    QByteArray toIndentedMasked(const QStringList& secretMembers) const;

private:
    QList<QPair<QString, QString>> m_members;
};

// A JSON answer read by path: "resultado", "descripcion_errores[2].mensaje_error".
class JsonReader {
public:
    // Loads a text; false when it is not a JSON object or array.
    bool load(const QByteArray& text);
    bool isLoaded() const { return m_loaded; }
    // The value at path as text: absent or null "", strings as they are,
    // true/false as "true"/"false", numbers in plain form.
    QString text(const QString& path) const;
    // True when the value at path is a JSON string (not a number, object...).
    bool isString(const QString& path) const;
    // The size of the array at path; -1 when absent or not an array.
    int arraySize(const QString& path) const;
    // The value of a member of the top-level object as the text writes it
    // ("2919711047", "2.5e3", "\"x\""); empty when absent. A number read as
    // a double has lost digits its text still has (2919711047.0000001).
    QByteArray writtenValue(const QString& member) const;

private:
    QJsonValue at(const QString& path) const;
    QJsonDocument m_doc;
    QByteArray m_text;
    bool m_loaded = false;
};

// The digits of a JSON number's text when it is a whole number not below
// zero ("2.919711047e9" gives "2919711047", "0.0" gives "0"), taken from the
// text, not through a double; empty for a fraction, a negative number, a
// number of more than a thousand digits, or a text that is no number.
QString WholeNumberDigits(const QByteArray& numberText);

} // namespace kelo
