#pragma once
#include <QString>
#include <QStringList>

namespace kelo {

// The private-profile settings file (Kelo.ini): bracketed sections of
// "key=value" lines. Section and key names are compared without regard to
// case; a read returns at most 254 characters; a write keeps the value on one
// line (carriage returns and line feeds become blanks) and creates the file,
// section and key as needed, keeping every other line as it was.
QString ReadIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value);

// Several values written at once: the file is read once, each set() changes
// it as WriteIni would, and commit() replaces the file whole or, when it
// cannot, leaves it as it was and answers false (errorText says why).
class IniEdit {
public:
    explicit IniEdit(const QString& file);
    void set(const QString& section, const QString& key, const QString& value);
    bool commit();
    QString errorText() const { return m_error; }

private:
    QString m_file;
    QStringList m_lines;
    bool m_readable = false;
    QString m_error;
};

// Removes a whole section (the company list editor drops entries it no longer has).
void DeleteIniSection(const QString& file, const QString& section);

} // namespace kelo
