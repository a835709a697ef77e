/*
 * Reads a PDF through poppler's command-line tools and fills a PdfFile from what they print.
 * readPdf runs pdfinfo for the page count, title and per-page sizes, pdftotext -bbox for words and
 * their boxes, pdffonts for the font table and pdfimages -list for images. It stops at the first
 * failed run, leaving error set and ok false. The cross-reference check reads the file's bytes
 * directly. The query methods scan the collected words in order, and render calls pdftoppm for a
 * single page.
 */
#include "PdfFile.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

namespace kelo::test {

namespace {

bool run(const QString& tool, const QStringList& args, QString* out, QString* error)
{
    // The tool is looked up on PATH. A run fails if it takes longer than 60 seconds, crashes or
    // exits non-zero, and error then holds its standard error.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        *error = tool + QStringLiteral(" is not installed (poppler-utils, scripts/bootstrap)");
        return false;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

QString unescape(QString s)
{
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" rather than "<".
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// The classic table: "xref", "0 N", then N entries of 20 bytes.
bool exactCrossReference(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray d = file.readAll();
    // Only the last startxref is followed, so only the table it points to is checked.
    const qsizetype at = d.lastIndexOf("startxref");
    if (at < 0) return false;
    // The number after "startxref" is the table's byte offset. Text that does not parse gives 0,
    // which passes only if the file itself starts with "xref".
    const qsizetype xref = d.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (!d.mid(xref).startsWith("xref")) return false;
    const QList<QByteArray> lines = d.mid(xref).split('\n');
    if (lines.size() < 3) return false;
    // N is the second token of the subsection line, so "0 12" gives 12.
    const int count = lines[1].split(' ').value(1).toInt();
    if (count < 1 || lines.size() < 2 + count) return false;
    // Entry 0 is skipped, and so are entries not marked in use. Entry i sits at lines[2 + i], and
    // its first ten digits are an offset where "i 0 obj" must begin; for example, entry 3 at
    // offset 15 needs "3 0 obj" at byte 15.
    for (int i = 1; i < count; ++i) {
        const QByteArray& entry = lines[2 + i];
        if (!entry.endsWith(" n ")) continue;
        const qsizetype offset = entry.left(10).toLongLong();
        if (!d.mid(offset).startsWith(QByteArray::number(i) + " 0 obj")) return false;
    }
    return true;
}

} // namespace

QString PdfFile::text(int page) const
{
    QStringList out;
    // Words are joined in the order pdftotext printed them.
    for (const Word& w : words)
        if (page == 0 || w.page == page) out << w.text;
    return out.join(QLatin1Char(' '));
}

const PdfFile::Word* PdfFile::word(const QString& t, int page) const
{
    // The result points into words and stays valid only while this PdfFile lives and words is
    // unchanged.
    for (const Word& w : words)
        if ((page == 0 || w.page == page) && w.text == t) return &w;
    return nullptr;
}

QList<PdfFile::Word> PdfFile::phrase(const QString& p, int page) const
{
    // The phrase is split on spaces and matched against consecutive words, all on the first word's
    // page; page filters only where the match starts. For example, "Total a pagar" matches three
    // adjacent words.
    const QStringList parts = p.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + parts.size() <= words.size(); ++i) {
        if (page != 0 && words[i].page != page) continue;
        bool same = true;
        for (qsizetype k = 0; k < parts.size() && same; ++k)
            same = words[i + k].text == parts[k] && words[i + k].page == words[i].page;
        if (same) return words.mid(i, parts.size());
    }
    return {};
}

bool PdfFile::hasFont(const QString& name) const
{
    return std::any_of(fonts.begin(), fonts.end(), [&](const Font& f) { return f.name == name; });
}

QImage PdfFile::render(int page, double dpi) const
{
    // With -singlefile, pdftoppm writes just prefix.png. The image is loaded before dir goes out
    // of scope and deletes the folder.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    QString out, error;
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"), path, prefix},
             &out, &error))
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

PdfFile readPdf(const QString& path)
{
    PdfFile f;
    f.path = path;
    QString out;
    if (!run(QStringLiteral("pdfinfo"), {path}, &out, &f.error)) return f;
    static const QRegularExpression pagesRe(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    // A missing Pages line leaves pages at 0, which is reported as an error below.
    f.pages = pagesRe.match(out).captured(1).toInt();
    static const QRegularExpression titleRe(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption);
    f.title = titleRe.match(out).captured(1).trimmed();
    // This is computed before the page check, so it is set even for a file without pages.
    f.crossReferenceExact = exactCrossReference(path);
    if (f.pages <= 0) {
        f.error = QStringLiteral("no pages: ") + out;
        return f;
    }
    // Asking for a page range makes pdfinfo print one "Page N size" line per page, and these are
    // collected in page order.
    if (!run(QStringLiteral("pdfinfo"),
             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(f.pages), path}, &out,
             &f.error))
        return f;
    static const QRegularExpression sizeRe(QStringLiteral("^Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                           QRegularExpression::MultilineOption);
    for (auto it = sizeRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        f.pageSizes << QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }

    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &out, &f.error)) return f;
    static const QRegularExpression tagRe(
        QStringLiteral("<page [^>]*>|<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                       "yMax=\"([\\d.-]+)\">(.*?)</word>"));
    // Each <page> tag advances the counter, so words carry 1-based page numbers; a word before any
    // <page> tag would get 0.
    int page = 0;
    for (auto it = tagRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // Only the word alternative fills captures 1 to 5; a <page> tag is recognised by its whole
        // match.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        f.words << PdfFile::Word{page, unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble()};
    }

    if (!run(QStringLiteral("pdffonts"), {path}, &out, &f.error)) return f;
    // Columns as the dashes under the heading mark them.
    const QStringList lines = out.split(QLatin1Char('\n'));
    if (lines.size() >= 2) {
        QList<QPair<int, int>> cols;
        const QString dashes = lines[1];
        for (int i = 0; i < dashes.size();) {
            if (dashes[i] != QLatin1Char('-')) {
                ++i;
                continue;
            }
            int j = i;
            while (j < dashes.size() && dashes[j] == QLatin1Char('-')) ++j;
            cols << qMakePair(i, j - i);
            i = j;
        }
        // Rows are read only when at least four columns were found; column 3 is the embedded flag,
        // which is true only for "yes".
        for (int l = 2; l < lines.size() && cols.size() >= 4; ++l) {
            const QString& line = lines[l];
            if (line.trimmed().isEmpty()) continue;
            const auto col = [&](int c) { return line.mid(cols[c].first, cols[c].second).trimmed(); };
            f.fonts << PdfFile::Font{col(0), col(1), col(2), col(3) == QLatin1String("yes")};
        }
    }

    if (!run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &out, &f.error)) return f;
    const QStringList imageLines = out.split(QLatin1Char('\n'));
    // The first two lines are the heading and the dashes. The page, type, width, height and color
    // come from fields 0, 2, 3, 4 and 5, and lines with fewer than six fields are skipped.
    for (int l = 2; l < imageLines.size(); ++l) {
        const QStringList parts = imageLines[l].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 6) continue;
        f.images << PdfFile::Image{parts[0].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5], parts[2]};
    }
    // This is reached only when every tool run has succeeded.
    f.ok = true;
    return f;
}

} // namespace kelo::test
