/*
 * Reads an .xlsx file for test checks. It unzips it in memory with libdeflate, checks that the
 * required parts exist and that every part is well-formed XML, and takes the first sheet's name
 * from the workbook. Each cell style is resolved to a number format and a bold flag, then the
 * cells, column widths and column formats of sheet1 are read into an XlsxBook. A failure sets
 * book.error and returns early; ok is set true only after the whole sheet has parsed.
 */
#include "XlsxReader.h"
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <libdeflate.h>

namespace kelo::test {

namespace {

quint32 u16(const QByteArray& b, qsizetype at)
{
    // Little-endian, as ZIP header fields are; at needs two readable bytes.
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

quint32 u32(const QByteArray& b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; }

bool unzip(const QByteArray& zip, XlsxBook& book)
{
    qsizetype eocd = -1;
    // The end-of-central-directory record is 22 fixed bytes that a comment of up to 65535 bytes
    // may follow, so the search runs backwards from the last place it can start; a file shorter
    // than 22 bytes finds nothing.
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i)
        if (u32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) {
        book.error = QStringLiteral("no end of central directory");
        return false;
    }
    // Offset 10 holds the total entry count and offset 16 the start of the central directory.
    const quint32 count = u16(zip, eocd + 10);
    qsizetype at = qsizetype(u32(zip, eocd + 16));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (quint32 i = 0; i < count; ++i) {
        // Each central directory entry is 46 fixed bytes followed by its name, extra field and
        // comment, and that is how at steps to the next entry.
        if (at + 46 > zip.size() || u32(zip, at) != 0x02014b50) {
            book.error = QStringLiteral("bad central directory");
            break;
        }
        const quint32 method = u16(zip, at + 10), crc = u32(zip, at + 16), packed = u32(zip, at + 20),
                      size = u32(zip, at + 24), nameLen = u16(zip, at + 28), extra = u16(zip, at + 30),
                      comment = u16(zip, at + 32), local = u32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        at += 46 + nameLen + extra + comment;
        if (qsizetype(local) + 30 > zip.size() || u32(zip, local) != 0x04034b50) {
            book.error = QStringLiteral("bad local header of ") + name;
            break;
        }
        // The local header has its own name and extra-field lengths at offsets 26 and 28, so the
        // data start is worked out from those and not from the central directory's.
        const qsizetype data = qsizetype(local) + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (data + packed > zip.size()) {
            book.error = QStringLiteral("member cut short: ") + name;
            break;
        }
        QByteArray out;
        // Method 0 is stored bytes and method 8 is deflate; any other method stops the unzip.
        if (method == 0) {
            out = zip.mid(data, packed);
        } else if (method == 8) {
            // The output is sized from the directory's uncompressed size, and a failed inflate or
            // a short result counts as an error.
            out.resize(qsizetype(size));
            size_t got = 0;
            if (libdeflate_deflate_decompress(d, zip.constData() + data, packed, out.data(), size, &got)
                    != LIBDEFLATE_SUCCESS
                || got != size) {
                book.error = QStringLiteral("cannot inflate ") + name;
                break;
            }
        } else {
            book.error = QStringLiteral("unknown method in ") + name;
            break;
        }
        // Every member's CRC-32 is checked against the directory, stored members included.
        if (quint32(libdeflate_crc32(0, out.constData(), size_t(out.size()))) != crc) {
            book.error = QStringLiteral("checksum of ") + name;
            break;
        }
        book.members << name;
        // Only members that pass every check are kept; a break leaves the earlier ones in parts
        // and sets error, so unzip returns false.
        book.parts.insert(name, out);
    }
    libdeflate_free_decompressor(d);
    return book.error.isEmpty();
}

QString xmlError(const QXmlStreamReader& x, const QString& part)
{
    return QStringLiteral("%1: %2 at line %3").arg(part, x.errorString()).arg(x.lineNumber());
}

} // namespace

int XlsxBook::rowCount() const
{
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    int n = 0;
    // The trailing digits of each cell reference give its row, so B12 counts as 12; with no cells
    // the result is 0.
    for (auto it = cells.begin(); it != cells.end(); ++it) n = std::max(n, digits.match(it.key()).captured().toInt());
    return n;
}

double shownWidth(double stored)
{
    // Calibri 11: 7 pixels a digit and 5 of padding.
    const double pixels = std::trunc(stored * 7 + 0.5);
    // For example, a stored width of 10 gives trunc(70.5) = 70 pixels and (70 - 5) / 7 ≈ 9.29. A
    // stored width of 1 gives 7 pixels, which is at most 12, so 7 / 12 ≈ 0.58.
    return pixels <= 12 ? pixels / 12 : (pixels - 5) / 7;
}

XlsxBook readXlsx(const QString& path)
{
    XlsxBook book;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        book.error = f.errorString();
        return book;
    }
    if (!unzip(f.readAll(), book)) return book;
    for (const char* need : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/styles.xml", "xl/worksheets/sheet1.xml"})
        if (!book.parts.contains(QString::fromLatin1(need))) {
            book.error = QStringLiteral("missing ") + QString::fromLatin1(need);
            return book;
        }
    // Every part is well-formed XML.
    for (auto it = book.parts.begin(); it != book.parts.end(); ++it) {
        // A full pass over each part finds malformed XML anywhere, even in parts never read below.
        QXmlStreamReader x(it.value());
        while (!x.atEnd()) x.readNext();
        if (x.hasError()) {
            book.error = xmlError(x, it.key());
            return book;
        }
    }
    {
        QXmlStreamReader x(book.parts.value(QStringLiteral("xl/workbook.xml")));
        // Only the first sheet element counts; the loop stops as soon as a non-empty name is
        // found.
        while (!x.atEnd() && book.sheetName.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                book.sheetName = x.attributes().value(QLatin1String("name")).toString();
    }

    // Styles: number formats by id, fonts (bold), cell formats.
    QHash<int, QString> numFmts = {{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                   {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")},
                                   {14, QStringLiteral("mm-dd-yy")}};
    // Fonts and cell formats are kept in document order, because elements refer to them by index.
    QList<bool> fontBold;
    struct Xf {
        QString format;
        bool bold;
    };
    QList<Xf> xfs;
    {
        QXmlStreamReader x(book.parts.value(QStringLiteral("xl/styles.xml")));
        bool inFonts = false, inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                // An xf resolves its format and bold flag when it is read, so only the numFmt and
                // font elements that come before cellXfs count for it. A b element marks the most
                // recent font bold.
                if (n == QLatin1String("numFmt"))
                    numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   x.attributes().value(QLatin1String("formatCode")).toString());
                else if (n == QLatin1String("fonts")) inFonts = true;
                else if (n == QLatin1String("font") && inFonts) fontBold << false;
                else if (n == QLatin1String("b") && inFonts && !fontBold.isEmpty()) fontBold.last() = true;
                else if (n == QLatin1String("cellXfs")) inCellXfs = true;
                else if (n == QLatin1String("xf") && inCellXfs) {
                    const auto a = x.attributes();
                    // A missing numFmtId or fontId reads as 0, and an id with no entry gives an
                    // empty format or false.
                    xfs << Xf{numFmts.value(a.value(QLatin1String("numFmtId")).toInt()),
                              fontBold.value(a.value(QLatin1String("fontId")).toInt())};
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("fonts")) inFonts = false;
                if (x.name() == QLatin1String("cellXfs")) inCellXfs = false;
            }
        }
    }

    QStringList shared;
    if (book.parts.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(book.parts.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            // Each si starts a new entry and every t inside it appends, so rich-text runs join
            // into one string.
            if (x.isStartElement() && x.name() == QLatin1String("si")) shared << QString();
            else if (x.isStartElement() && x.name() == QLatin1String("t") && !shared.isEmpty())
                shared.last() += x.readElementText();
        }
    }

    QXmlStreamReader x(book.parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxBook::Cell cur;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            const auto a = x.attributes();
            if (n == QLatin1String("col")) {
                const int min = a.value(QLatin1String("min")).toInt(), max = a.value(QLatin1String("max")).toInt();
                // A col element covers columns min to max, numbered from 1; each column gets the
                // width only when customWidth is 1.
                for (int c = min; c <= max; ++c) {
                    if (a.value(QLatin1String("customWidth")) == QLatin1String("1"))
                        book.widths.insert(c, a.value(QLatin1String("width")).toDouble());
                    if (a.hasAttribute(QLatin1String("style")))
                        book.columnFormats.insert(c, xfs.value(a.value(QLatin1String("style")).toInt()).format);
                }
            } else if (n == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                // Each c starts from a blank cell; a missing t attribute means a number, and a
                // missing s means style 0.
                cur = XlsxBook::Cell();
                cur.type = a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString()
                                                               : QStringLiteral("n");
                const Xf xf = xfs.value(a.value(QLatin1String("s")).toInt());
                cur.format = xf.format;
                cur.bold = xf.bold;
            } else if (n == QLatin1String("v")) {
                const QString v = x.readElementText();
                // A shared-string cell's value is an index into shared; an index out of range
                // gives empty text.
                if (cur.type == QLatin1String("s")) cur.text = shared.value(v.toInt());
                else if (cur.type == QLatin1String("n")) {
                    cur.text = v;
                    cur.number = v.toDouble();
                } else cur.text = v;
            } else if (n == QLatin1String("t")) {
                // Inline strings carry their text in t elements, not in v.
                cur.text += x.readElementText();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // Escaped characters the sheet's way: _xHHHH_.
            static const QRegularExpression esc(QStringLiteral("_x([0-9A-F]{4})_"));
            // Only cells that are not numbers are unescaped, and the pattern takes uppercase hex
            // only, so _x000a_ stays as written.
            if (cur.type != QLatin1String("n") && cur.text.contains(QLatin1String("_x"))) {
                QString out;
                qsizetype last = 0;
                auto it = esc.globalMatch(cur.text);
                while (it.hasNext()) {
                    const auto m = it.next();
                    out += cur.text.mid(last, m.capturedStart() - last);
                    out += QChar(m.captured(1).toUShort(nullptr, 16));
                    last = m.capturedEnd();
                }
                cur.text = out + cur.text.mid(last);
            }
            // A cell is stored when its c element ends, keyed by its reference; a repeated
            // reference replaces the earlier cell.
            book.cells.insert(ref, cur);
        }
    }
    // Checked after the loop, because a parse error ends the loop early through atEnd.
    if (x.hasError()) {
        book.error = xmlError(x, QStringLiteral("sheet1.xml"));
        return book;
    }
    book.ok = true;
    return book;
}

} // namespace kelo::test
