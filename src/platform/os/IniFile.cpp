#include "IniFile.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <mutex>
#include <sys/stat.h>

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

// What tells one state of the file from another: a write in place changes
// its time or size, a replacement its inode.
struct Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && size == o.size && seconds == o.seconds && nanoseconds == o.nanoseconds
            && inode == o.inode && device == o.device;
    }
};

Stamp stampOf(const QString& file)
{
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.seconds = qint64(st.st_mtim.tv_sec);
    s.nanoseconds = qint64(st.st_mtim.tv_nsec);
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// The values of one file, read once and kept while the file is unchanged:
// section (lower case) -> key (lower case) -> the first value given.
struct ParsedFile {
    Stamp stamp;
    QHash<QString, QHash<QString, QString>> values;
};

class IniCache {
public:
    // The value or null when the file does not give it.
    QString lookUp(const QString& file, const QString& section, const QString& key, bool* found)
    {
        const Stamp now = stampOf(file);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_files.find(file);
        if (it == m_files.end() || !(it->stamp == now)) {
            ParsedFile parsed;
            parsed.stamp = now;
            QStringList lines;
            // A file that cannot be read is read again next time.
            if (!readLines(file, &lines)) {
                m_files.remove(file);
                *found = false;
                return {};
            }
            QHash<QString, QString>* current = nullptr;
            for (const QString& line : lines) {
                QString name;
                if (isSection(line, &name)) {
                    current = &parsed.values[name.toLower()];
                    continue;
                }
                if (!current) continue;
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq < 0) continue;
                const QString k = line.left(eq).trimmed().toLower();
                if (!current->contains(k)) current->insert(k, line.mid(eq + 1).trimmed());
            }
            it = m_files.insert(file, std::move(parsed));
        }
        const auto sec = it->values.constFind(section.toLower());
        if (sec == it->values.constEnd()) {
            *found = false;
            return {};
        }
        const auto v = sec->constFind(key.toLower());
        *found = v != sec->constEnd();
        return *found ? *v : QString();
    }

    void forget(const QString& file)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.remove(file);
    }

private:
    std::mutex m_mutex;
    QHash<QString, ParsedFile> m_files;
};

IniCache& cache()
{
    static IniCache c;
    return c;
}

// Replaces the file whole, or leaves it as it was; false (and why) when it
// could not be written.
bool writeLines(const QString& file, const QStringList& lines, QString* error = nullptr)
{
    cache().forget(file);
    QSaveFile f(file);
    bool done = f.open(QIODevice::WriteOnly);
    if (done) {
        QByteArray text;
        for (const QString& l : lines) text += l.toUtf8() + "\r\n";
        // flush() first: commit() would not see a write that fails as the
        // file is closed (a full disk) and would put a cut file in place.
        done = f.write(text) == text.size() && f.flush() && f.commit();
    }
    if (!done && error) *error = f.errorString();
    cache().forget(file);
    return done;
}

} // namespace

QString ReadIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    bool found = false;
    QString v = cache().lookUp(file, section, key, &found);
    if (!found) return defaultValue.left(254);
    // A value wholly between matching quotes loses them, as the profile reader does.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v.left(254);
}
IniEdit::IniEdit(const QString& file) : m_file(file) { m_readable = readLines(file, &m_lines); }

void IniEdit::set(const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList& lines = m_lines;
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
        return;
    }
    int lastEntry = sectionAt;
    for (int i = sectionAt + 1; i < end; ++i) {
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (!lines[i].trimmed().isEmpty()) lastEntry = i;
        if (eq < 0) continue;
        if (lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = lines[i].left(eq).trimmed() + QLatin1Char('=') + v;
            return;
        }
    }
    lines.insert(lastEntry + 1, key + QLatin1Char('=') + v);
}

bool IniEdit::commit()
{
    m_error.clear();
    // A file that exists but cannot be read is never replaced by what was seen of it.
    if (!m_readable) {
        m_error = QStringLiteral("no se pudo leer el archivo");
        return false;
    }
    QString why;
    if (writeLines(m_file, m_lines, &why)) return true;
    m_error = why.isEmpty() ? QStringLiteral("no se pudo escribir el archivo") : why;
    return false;
}

void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    IniEdit edit(file);
    edit.set(section, key, value);
    edit.commit();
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
