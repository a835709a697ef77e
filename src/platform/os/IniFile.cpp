#include "IniFile.h"
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kelo {

namespace {

// Reads the file's lines; false when the file exists but cannot be read, so
// that a write never replaces a file it could not see.
bool readLines(const QString& file, QStringList* out)
{
    out->clear();
    QFile f(file);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    // A byte-order mark would hide the first section's name.
    if (raw.startsWith("\xEF\xBB\xBF")) raw.remove(0, 3);
    // Files written by the Windows tools are in the ANSI code page; UTF-8 is taken when valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (utf8.hasError()) text = QString::fromLatin1(raw);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    *out = lines;
    return true;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

void writeLines(const QString& file, const QStringList& lines)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const QString& l : lines) {
        f.write(l.toUtf8());
        f.write("\r\n");
    }
    f.commit();
}

} // namespace

QString ReadIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    QStringList lines;
    readLines(file, &lines);
    bool in = false;
    for (const QString& line : lines) {
        QString name;
        if (isSection(line, &name)) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!in) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString v = line.mid(eq + 1).trimmed();
        // A value wholly between matching quotes loses them, as the profile reader does.
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                              || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        return v.left(254);
    }
    return defaultValue.left(254);
}

void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines;
    if (!readLines(file, &lines)) return;
    int sectionAt = -1;
    int end = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            if (sectionAt >= 0) {
                end = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0) sectionAt = i;
        }
    }
    if (sectionAt < 0) {
        lines << QStringLiteral("[%1]").arg(section) << key + QLatin1Char('=') + v;
        writeLines(file, lines);
        return;
    }
    int lastEntry = sectionAt;
    for (int i = sectionAt + 1; i < end; ++i) {
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (!lines[i].trimmed().isEmpty()) lastEntry = i;
        if (eq < 0) continue;
        if (lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = lines[i].left(eq).trimmed() + QLatin1Char('=') + v;
            writeLines(file, lines);
            return;
        }
    }
    lines.insert(lastEntry + 1, key + QLatin1Char('=') + v);
    writeLines(file, lines);
}

void DeleteIniSection(const QString& file, const QString& section)
{
    QStringList lines;
    if (!readLines(file, &lines)) return;
    QStringList out;
    bool skip = false;
    for (const QString& l : lines) {
        QString name;
        if (isSection(l, &name)) skip = name.compare(section, Qt::CaseInsensitive) == 0;
        if (!skip) out << l;
    }
    if (out.size() != lines.size()) writeLines(file, out);
}

} // namespace kelo
