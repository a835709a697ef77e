/*
 * Holds one spreadsheet in memory, writes it out as a single-sheet xlsx package, and fills such a
 * workbook from tab-separated text or from a grid before handing it to the desktop spreadsheet
 * program. Cells live in a vector of rows, each a vector of small Cell records. Texts sit in one
 * byte pool that cells point into by offset and length, and number formats sit in a deduplicated
 * list where index 0 means none. Bold and column formats are kept as rectangular blocks and
 * resolved only when asked or at save time. Saving builds a Writer that marks bold cells, writes
 * the sheet part (collecting shared texts and styles as it goes), then writes the shared-text,
 * styles and workbook parts and zips them into a file that replaces the target only when complete.
 */
#include "Workbook.h"
#include "ZipWriter.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include "platform/data/CompanyFiles.h"
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>


namespace kelo {

namespace {

constexpr quint32 kMaxText = 32767;   // the longest text a sheet cell holds

// Counts code points in UTF-8 bytes by skipping continuation bytes (10xxxxxx); "ñ" is two bytes
// and counts as 1. autoFit uses the count as a text cell's width in characters.
int utf8Chars(const char* s, quint32 len)
{
    int n = 0;
    for (quint32 i = 0; i < len; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Digits before the decimal point of |v|: 999.9 gives floor(2.99…)+1 = 3. Anything below 10, zero
// included, gives 1, which also keeps log10 away from 0.
int intDigits(double v)
{
    v = std::fabs(v);
    if (v < 10) return 1;
    return int(std::floor(std::log10(v))) + 1;
}

} // namespace

// Starts with one empty format so that a cell or column format of 0 means "none" and real formats
// get indexes from 1.
Workbook::Workbook() : m_sheetName(QStringLiteral("Hoja1"))
{
    m_formats.emplace_back();   // index 0: no format
}

Workbook::~Workbook() = default;

// With create false this never grows anything and returns null past the end. With create true it
// grows the row list and the row to reach the cell, filling gaps with empty cells. Negative
// indexes give null either way. The pointer is into the row's vector, so a later call that grows
// the same row can invalidate it.
Workbook::Cell* Workbook::cell(int row, int col, bool create)
{
    if (row < 0 || col < 0) return nullptr;
    if (size_t(row) >= m_rows.size()) {
        if (!create) return nullptr;
        m_rows.resize(size_t(row) + 1);
    }
    auto& r = m_rows[size_t(row)];
    if (size_t(col) >= r.size()) {
        if (!create) return nullptr;
        // Rows tend to be as wide as the rows before them.
        if (r.capacity() == 0) r.reserve(size_t(std::max(m_colCount, col + 1)));
        r.resize(size_t(col) + 1, Cell{});
    }
    // m_colCount tracks the widest position reached with create. It later sizes the dimension, the
    // column letters and the autoFit range at save.
    if (create) m_colCount = std::max(m_colCount, col + 1);
    return &r[size_t(col)];
}

// Read-only lookup: null for a negative index or for any position past the stored rows or past the
// row's end; storage is never grown.
const Workbook::Cell* Workbook::cell(int row, int col) const
{
    if (row < 0 || col < 0 || size_t(row) >= m_rows.size()) return nullptr;
    const auto& r = m_rows[size_t(row)];
    return size_t(col) < r.size() ? &r[size_t(col)] : nullptr;
}

// Appends the text to m_pool followed by a zero byte and records its offset and byte length in the
// cell, so the length excludes the zero. Texts longer than kMaxText UTF-8 bytes are cut. Giving a
// cell new text appends again; the earlier bytes stay in the pool.
void Workbook::storeText(Cell& c, QStringView text)
{
    c.kind = quint8(CellKind::Text);
    c.str.off = quint32(m_pool.size());
    // ASCII takes one byte per character, so the direct copy is used only when the length already
    // fits the limit. A longer ASCII text goes the UTF-8 way and is cut there.
    bool ascii = text.size() <= qsizetype(kMaxText);
    for (QChar ch : text)
        if (ch.unicode() >= 0x80) { ascii = false; break; }
    if (ascii) {
        // Most texts are plain ASCII: copy them without a detour.
        const size_t at = m_pool.size();
        m_pool.resize(at + size_t(text.size()));
        char* out = m_pool.data() + at;
        for (QChar ch : text) *out++ = char(ch.unicode());
    } else {
        QByteArray u = text.toUtf8();
        // u[cut] is the first byte dropped; while it is a continuation byte the cut moves back. A
        // two-byte character at bytes 32766–32767 is therefore dropped whole, leaving 32766 bytes.
        if (u.size() > qsizetype(kMaxText)) {
            // Cut at a character boundary.
            qsizetype cut = kMaxText;
            while (cut > 0 && (static_cast<unsigned char>(u[cut]) & 0xC0) == 0x80) --cut;
            u.truncate(cut);
        }
        m_pool.append(u.constData(), size_t(u.size()));
    }
    // Measured after the append so both paths share it.
    c.str.len = quint32(m_pool.size() - c.str.off);
    m_pool.push_back('\0');
}

// Meant for Text cells: only storeText sets the offset and length read here.
QString Workbook::cellString(const Cell& c) const
{
    return QString::fromUtf8(m_pool.data() + c.str.off, qsizetype(c.str.len));
}

// Clears any per-cell format. An empty text leaves an Empty cell that still exists in its row.
void Workbook::setText(int row, int col, const QString& text)
{
    Cell* c = cell(row, col, true);
    if (!c) return;
    c->fmt = 0;
    if (text.isEmpty()) {
        c->kind = quint8(CellKind::Empty);
        return;
    }
    storeText(*c, text);
}

void Workbook::setNumber(int row, int col, double v)
{
    Cell* c = cell(row, col, true);
    if (!c) return;
    c->fmt = 0;
    // NaN and infinities are kept as the text plainNumber gives for them, not as a number.
    if (!std::isfinite(v)) {
        storeText(*c, plainNumber(v));
        return;
    }
    c->kind = quint8(CellKind::Number);
    c->num = v;
}

void Workbook::setDate(int row, int col, const QDateTime& d)
{
    Cell* c = cell(row, col, true);
    if (!c) return;
    c->fmt = 0;
    if (!d.isValid()) {
        c->kind = quint8(CellKind::Empty);
        return;
    }
    // Sheet serial: days since 30-Dec-1899, the time as the fraction.
    static const QDate epoch(1899, 12, 30);
    // The serial counts whole days from the epoch plus the time of day as a fraction: noon two
    // days after the epoch gives 2.5. Only the date and time parts of d are read, with no
    // time-zone conversion.
    const double days = double(epoch.daysTo(d.date()));
    const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
    c->kind = quint8(CellKind::Date);
    c->num = days + frac;
}

// A Null only marks the cell Empty and, unlike the other setters, keeps its per-cell format. Any
// kind other than Number and DateTime goes in as the value's text.
void Workbook::setValue(int row, int col, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: {
        if (Cell* c = cell(row, col, true)) c->kind = quint8(CellKind::Empty);
        break;
    }
    case Value::Kind::Number: setNumber(row, col, v.toDouble()); break;
    case Value::Kind::DateTime: setDate(row, col, v.toDateTime()); break;
    default: setText(row, col, v.toString()); break;
    }
}

namespace {

// "1,234.50", "-12", ".5": sign, digits (grouped by threes or not), decimals.
// Codes with leading zeros and more than 15 digits are not numbers here.
bool pastedNumber(QStringView t, double& v, bool& grouped, int& decimals)
{
    // Worked cases: "1,234.50" gives v 1234.5, grouped, with 2 decimals. "1234,567" fails (four
    // digits before the first comma). "0012" and any code of 16 digits fail, so they stay text.
    // Only ASCII digits count.
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-') ++i;
    const qsizetype intStart = i;
    // groupLen is -1 until the first comma, then counts the digits since the latest comma; a
    // fourth digit in a group ends the parse as not a number.
    int intDigits = 0, groupLen = -1;
    grouped = false;
    for (; i < n; ++i) {
        const QChar ch = t[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            ++intDigits;
            if (groupLen >= 0 && ++groupLen > 3) return false;
        } else if (ch == u',') {
            // A separator needs one to three digits before the first and three between.
            if (intDigits == 0 || (groupLen < 0 && intDigits > 3) || (groupLen >= 0 && groupLen != 3)) return false;
            grouped = true;
            groupLen = 0;
        } else {
            break;
        }
    }
    // The last group must be complete: "1,23" fails here.
    if (grouped && groupLen != 3) return false;
    decimals = 0;
    // A point must be followed by at least one digit, so "5." fails. The decimals count later sets
    // the display format.
    if (i < n && t[i] == u'.') {
        for (++i; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) ++decimals;
        if (decimals == 0) return false;
    }
    // Anything left over, such as letters, a second point or a plus sign, rejects the text, and so
    // does a lone "-" or ".".
    if (i != n || (intDigits == 0 && decimals == 0)) return false;
    // intStart is just after the sign; by this point a digit or decimal follows it, so the index
    // is in range.
    const QChar first = t[intStart];
    if (intDigits > 1 && first == u'0') return false;
    // Past 15 significant digits a double no longer keeps every digit, so such texts stay text.
    if (intDigits + decimals > 15) return false;
    bool ok = false;
    v = grouped ? t.toString().remove(u',').toDouble(&ok) : t.toDouble(&ok);
    return ok;
}

// Checks the shape only; the month letters and the day are validated afterwards by parseDateText.
bool pastedDate(QStringView t)
{
    // d-Mmm-yyyy or dd-Mmm-yyyy
    const qsizetype n = t.size();
    if (n != 10 && n != 11) return false;
    // For 11 characters d is 2: day at 0–1, '-' at 2, month letters at 3–5, '-' at 6 and year at
    // 7–10. For 10 characters everything shifts left by one.
    const qsizetype d = n - 9;   // digits of the day
    auto digit = [&](qsizetype i) { return t[i].isDigit() && t[i].unicode() < 128; };
    for (qsizetype i = 0; i < d; ++i) if (!digit(i)) return false;
    if (t[d] != u'-' || t[d + 4] != u'-') return false;
    for (qsizetype i = d + 1; i < d + 4; ++i) if (!t[i].isLetter()) return false;
    for (qsizetype i = d + 5; i < n; ++i) if (!digit(i)) return false;
    return true;
}

} // namespace

// Tries a number, then a date, then falls back to text. A number gets a per-cell format that
// reproduces how it was typed, and a date gets dd-mmm-yyyy. An empty text leaves an Empty cell
// that keeps any earlier format.
void Workbook::setPasted(int row, int col, QStringView text)
{
    if (text.isEmpty()) {
        if (Cell* c = cell(row, col, true)) c->kind = quint8(CellKind::Empty);
        return;
    }
    const QChar first = text.front(), last = text.back();
    // Both parsers need a digit at the end and a digit, sign or point at the start, so other texts
    // skip them.
    const bool maybeNumber = first.isDigit() || first == u'-' || first == u'.';
    if (maybeNumber && last.isDigit()) {
        double v = 0;
        bool grouped = false;
        int decimals = 0;
        if (pastedNumber(text, v, grouped, decimals)) {
            setNumber(row, col, v);
            // Keep the look the text had.
            QString f;
            // "1,234" → "#,##0"; "1,234.50" → "#,##0.00"; "3.25" → "0.00". A plain integer gets no
            // format and shows as General.
            if (grouped) f = QStringLiteral("#,##0");
            else if (decimals) f = QStringLiteral("0");
            if (decimals) f += u'.' + QString(decimals, u'0');
            if (!f.isEmpty()) setCellNumberFormat(row, col, f);
            return;
        }
        if (pastedDate(text)) {
            // The result is checked, so a well-shaped text with an unknown month or day falls
            // through to text.
            const QDateTime d = parseDateText(text.toString());
            if (d.isValid()) {
                setDate(row, col, d);
                setCellNumberFormat(row, col, QStringLiteral("dd-mmm-yyyy"));
                return;
            }
        }
    }
    if (Cell* c = cell(row, col, true)) {
        c->fmt = 0;
        storeText(*c, text);
    }
}

// Missing cells read as Empty.
Workbook::CellKind Workbook::cellKind(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? CellKind(c->kind) : CellKind::Empty;
}

// Returns text as stored (possibly cut) and numbers via plainNumber. Dates give only their day, in
// C-locale dd-MMM-yyyy; the floor drops the time fraction.
QString Workbook::cellText(int row, int col) const
{
    const Cell* c = cell(row, col);
    if (!c) return {};
    switch (CellKind(c->kind)) {
    case CellKind::Text: return cellString(*c);
    case CellKind::Number: return plainNumber(c->num);
    case CellKind::Date: {
        static const QDate epoch(1899, 12, 30);
        const QDate d = epoch.addDays(qint64(std::floor(c->num)));
        return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy"));
    }
    default: return {};
    }
}

// Numbers give their value and dates their serial; everything else gives 0.
double Workbook::cellNumber(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c && (CellKind(c->kind) == CellKind::Number || CellKind(c->kind) == CellKind::Date) ? c->num : 0.0;
}

// Searches from 1, so index 0 is never matched and equal formats share one index; a new format is
// appended. The index is then kept in a 16-bit cell field.
int Workbook::formatIndex(const QString& f)
{
    for (size_t i = 1; i < m_formats.size(); ++i)
        if (m_formats[i] == f) return int(i);
    m_formats.push_back(f);
    return int(m_formats.size() - 1);
}

int Workbook::columnFormat(int col) const
{
    // The last format set over a column wins.
    for (auto it = m_colFormats.rbegin(); it != m_colFormats.rend(); ++it)
        if (col >= it->c1 && col <= it->c2) return it->fmt;
    return 0;
}

// Precedence: the cell's own format, then the column's, then a default for dates chosen by whether
// the serial has a time fraction (2.5 gets date and time, 2.0 gets the day only), else empty.
QString Workbook::cellFormat(int row, int col) const
{
    const Cell* c = cell(row, col);
    if (c && c->fmt) return m_formats[c->fmt];
    const int f = columnFormat(col);
    if (f) return m_formats[size_t(f)];
    if (c && CellKind(c->kind) == CellKind::Date) {
        const double frac = c->num - std::floor(c->num);
        return frac > 0 ? QStringLiteral("dd-mmm-yyyy hh:mm:ss AM/PM") : QStringLiteral("dd-mmm-yyyy");
    }
    return {};
}

// A block with r2 < 0 runs to the bottom of the sheet. Blocks are scanned in turn, so each call
// costs time in proportion to their number.
bool Workbook::cellBold(int row, int col) const
{
    for (const Block& b : m_bold)
        if (row >= b.r1 && (b.r2 < 0 || row <= b.r2) && col >= b.c1 && col <= b.c2) return true;
    return false;
}

// Rows are swapped only when the block has an end, and negative starts are raised to 0. The
// trailing -1 fills the block's format slot, which bold does not use.
void Workbook::setBold(int r1, int c1, int r2, int c2)
{
    if (r2 >= 0 && r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    m_bold.push_back({std::max(r1, 0), std::max(c1, 0), r2, c2, -1});
}

// Takes references such as "A1:C1" or "B:D"; false when parseRef rejects the text.
bool Workbook::setBold(const QString& ref)
{
    int r1, c1, r2, c2;
    if (!parseRef(ref, r1, c1, r2, c2)) return false;
    setBold(r1, c1, r2, c2);
    return true;
}

// Stored as a block over all rows (r2 = -1). A later call over the same columns takes precedence
// in columnFormat.
void Workbook::setNumberFormat(int c1, int c2, const QString& format)
{
    if (c1 > c2) std::swap(c1, c2);
    m_colFormats.push_back({0, std::max(c1, 0), -1, c2, formatIndex(format)});
}

// Only the columns of the reference are used; any rows in it are ignored.
bool Workbook::setNumberFormat(const QString& columnsRef, const QString& format)
{
    int r1, c1, r2, c2;
    if (!parseRef(columnsRef, r1, c1, r2, c2)) return false;
    setNumberFormat(c1, c2, format);
    return true;
}

// Creates the cell if needed. An empty format clears the cell's own format so the column's applies
// again.
void Workbook::setCellNumberFormat(int row, int col, const QString& format)
{
    if (Cell* c = cell(row, col, true)) c->fmt = quint16(format.isEmpty() ? 0 : formatIndex(format));
}

// A width of 0 in m_widths means unset. A range with a column outside 0..kMaxCols-1 is ignored
// whole, and widths are held to 0–255 characters.
void Workbook::setColumnWidth(int c1, int c2, double chars)
{
    if (c1 > c2) std::swap(c1, c2);
    if (c1 < 0 || c2 >= kMaxCols) return;
    if (m_widths.size() <= size_t(c2)) m_widths.resize(size_t(c2) + 1, 0.0);
    for (int c = c1; c <= c2; ++c) m_widths[size_t(c)] = std::clamp(chars, 0.0, 255.0);
}

// 0 for columns never given a width.
double Workbook::columnWidth(int col) const
{
    return col >= 0 && size_t(col) < m_widths.size() ? m_widths[size_t(col)] : 0.0;
}

// Estimates the characters a cell shows. General: 1234.5 gives 4 digits, a point and max(1, 6)
// decimals = 11, and -12 gives 3. With "#,##0.00", 1234567 gives 7 digits, 2 group commas, 3 for
// ".00" and 1 spare, which is 13.
int Workbook::estimateLength(const Cell& c, int col) const
{
    switch (CellKind(c.kind)) {
    case CellKind::Text: return utf8Chars(m_pool.data() + c.str.off, c.str.len);
    case CellKind::Number: {
        // What the cell shows: General (up to 11 characters) or its own format.
        const int digits = intDigits(c.num) + (c.num < 0 ? 1 : 0);
        const int f = c.fmt ? c.fmt : columnFormat(col);
        if (!f) return std::min(11, digits + (c.num == std::floor(c.num) ? 0 : 1 + std::max(1, 10 - digits)));
        const QString& fmt = m_formats[size_t(f)];
        const int dot = int(fmt.indexOf(u'.'));
        int decimals = 0;
        if (dot >= 0)
            for (int i = dot + 1; i < fmt.size() && (fmt[i] == u'0' || fmt[i] == u'#'); ++i) ++decimals;
        const int groups = fmt.contains(u',') ? (intDigits(c.num) - 1) / 3 : 0;
        return digits + groups + (decimals ? decimals + 1 : 0) + 1;
    }
    // 11 for dd-mmm-yyyy, 22 when a time is shown too.
    case CellKind::Date: return c.num - std::floor(c.num) > 0 ? 22 : 11;
    default: return 0;
    }
}

// c2 is cut to the last used column but never below c1. Each non-empty cell's estimate is taken,
// with bold ones widened by about a tenth (13 → 15). Each column's maximum plus 1.7 becomes its
// width, capped at 255.
void Workbook::autoFit(int c1, int c2)
{
    if (c1 > c2) std::swap(c1, c2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, std::max(m_colCount - 1, c1));
    std::vector<int> best(size_t(c2 - c1 + 1), 0);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& row = m_rows[r];
        // Shorter rows contribute only up to their own end.
        const int last = std::min(c2, int(row.size()) - 1);
        for (int c = c1; c <= last; ++c) {
            const Cell& cl = row[size_t(c)];
            if (CellKind(cl.kind) == CellKind::Empty) continue;
            int len = estimateLength(cl, c);
            // Testing m_bold first lets sheets without bold skip the block scan.
            if (!m_bold.empty() && cellBold(int(r), c)) len += (len + 9) / 10;
            best[size_t(c - c1)] = std::max(best[size_t(c - c1)], len);
        }
    }
    for (int c = c1; c <= c2; ++c) {
        const int len = best[size_t(c - c1)];
        // A column with nothing in it keeps the sheet's default width.
        if (len > 0) setColumnWidth(c, c, std::min(255.0, len + 1.7));
    }
}

bool Workbook::autoFit(const QString& columnsRef)
{
    int r1, c1, r2, c2;
    if (!parseRef(columnsRef, r1, c1, r2, c2)) return false;
    autoFit(c1, c2);
    return true;
}

// Accepts "A1", "A1:C10" or "B:D", with optional $ signs, any case and surrounding blanks. Columns
// come back 0-based and sorted. Rows come back 0-based, or as r1=0, r2=-1 for whole columns. Fails
// for a range where only one side has a row, for row 0, for a lone column, or when the last column
// is at or past kMaxCols.
bool Workbook::parseRef(const QString& ref, int& r1, int& c1, int& r2, int& c2)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d+)?(?::\\$?([A-Za-z]{1,3})\\$?(\\d+)?)?$"));
    const QRegularExpressionMatch m = re.match(ref.trimmed());
    if (!m.hasMatch()) return false;
    // Base-26 letters without a zero digit: "AB" = 1·26 + 2 = 28, minus one gives column 27.
    auto colOf = [](const QString& letters) {
        int n = 0;
        for (QChar ch : letters) n = n * 26 + (ch.toUpper().unicode() - 'A' + 1);
        return n - 1;
    };
    c1 = colOf(m.captured(1));
    c2 = m.capturedLength(3) ? colOf(m.captured(3)) : c1;
    const bool row1 = m.capturedLength(2) > 0, row2 = m.capturedLength(4) > 0;
    if (m.capturedLength(3) && row1 != row2) return false;
    if (row1) {
        r1 = m.captured(2).toInt() - 1;
        r2 = m.capturedLength(3) ? m.captured(4).toInt() - 1 : r1;
        // "A0" gives -1 and fails here.
        if (r1 < 0 || r2 < 0) return false;
        if (r1 > r2) std::swap(r1, r2);
    } else {
        if (!m.capturedLength(3)) return false;   // "D" alone is not a reference
        r1 = 0;
        r2 = -1;
    }
    if (c1 > c2) std::swap(c1, c2);
    return c2 < kMaxCols;
}

namespace {

// A growing output buffer written through a raw pointer: the sheet is
// millions of small pieces.
class XmlOut {
public:
    // Grown with realloc and never cleared first: a sheet's buffer is tens
    // of megabytes that are all written.
    explicit XmlOut(size_t reserve = 4096) : m_cap(std::max<size_t>(reserve, 256))
    {
        m_buf = static_cast<char*>(std::malloc(m_cap));
        if (!m_buf) throw std::bad_alloc();
    }
    ~XmlOut() { std::free(m_buf); }
    XmlOut(const XmlOut&) = delete;
    XmlOut& operator=(const XmlOut&) = delete;
    // Grows to at least double the capacity, so many small appends cost amortized constant time. A
    // failed allocation throws bad_alloc and leaves the buffer as it was.
    void ensure(size_t n)
    {
        if (m_len + n <= m_cap) return;
        const size_t cap = std::max(m_cap * 2, m_len + n);
        char* grown = static_cast<char*>(std::realloc(m_buf, cap));
        if (!grown) throw std::bad_alloc();
        m_buf = grown;
        m_cap = cap;
    }
    void raw(const char* s, size_t n)
    {
        ensure(n);
        std::memcpy(m_buf + m_len, s, n);
        m_len += n;
    }
    template <size_t N>
    void lit(const char (&s)[N]) { raw(s, N - 1); }
    void str(std::string_view s) { raw(s.data(), s.size()); }
    // A long long prints in at most 20 characters, so reserving 24 bytes is enough.
    void integer(long long v)
    {
        ensure(24);
        m_len = size_t(std::to_chars(m_buf + m_len, m_buf + m_cap, v).ptr - m_buf);
    }
    void number(double v)
    {
        // Shortest text that reads back as the same double.
        ensure(32);
        // to_chars' shortest form of any double fits well within the 32 bytes reserved.
        m_len = size_t(std::to_chars(m_buf + m_len, m_buf + m_cap, v).ptr - m_buf);
    }
    // UTF-8 text as XML character data (attr: inside double quotes too).
    // Control characters XML cannot hold are written the sheet's way, _xHHHH_.
    void text(const char* s, size_t n, bool attr = false)
    {
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char ch = static_cast<unsigned char>(s[i]);
            if (ch >= 0x20 && ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '_') continue;
            if (ch == '"' && !attr) continue;
            // An underscore is escaped only where it opens what a reader would take as an escape:
            // "_x", four more characters, then an underscore.
            if (ch == '_' && !(i + 6 < n && s[i + 1] == 'x' && s[i + 6] == '_')) continue;
            if ((ch == '\t' || ch == '\n' || ch == '\r') && !attr) continue;
            raw(s + start, i - start);
            start = i + 1;
            switch (ch) {
            case '&': lit("&amp;"); break;
            case '<': lit("&lt;"); break;
            case '>': lit("&gt;"); break;
            case '"': lit("&quot;"); break;
            case '_': lit("_x005F_"); break;   // a literal "_xHHHH_" stays literal
            default: {
                static const char hex[] = "0123456789ABCDEF";
                const char esc[] = {'_', 'x', '0', '0', hex[ch >> 4], hex[ch & 15], '_'};
                raw(esc, sizeof esc);
            }
            }
        }
        raw(s + start, n - start);
    }
    void text(const QString& s, bool attr = false)
    {
        const QByteArray u = s.toUtf8();
        text(u.constData(), size_t(u.size()), attr);
    }
    // Valid until the next write that grows the buffer.
    std::string_view view() const { return std::string_view(m_buf, m_len); }

private:
    char* m_buf = nullptr;
    size_t m_cap = 0;
    size_t m_len = 0;
};

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The shared-string table's index of each different text, given in the order
// the texts first appear. Open addressing over (hash, index) pairs in one
// array: a long list's look-ups touch one slot and, on a hash match, the text;
// a node per text scattered over the heap made a long list dearer per row.
struct SharedTexts {
    struct Slot {
        quint32 hash = 0;
        quint32 index = kFree;
    };
    // Marks an empty slot; real indexes stay below it.
    static constexpr quint32 kFree = 0xFFFFFFFFu;
    // Views into the workbook's pool, in first-seen order, which is also the order of the shared
    // table; the pool must not change while they are in use.
    std::vector<std::string_view> texts;
    // The size stays a power of two so that hash & (size - 1) picks a slot.
    std::vector<Slot> table = std::vector<Slot>(1024);

    // Scratch space reused from one block to the next.
    std::vector<quint32> hashes;

    // The index of each text of `in`, in order, into `out`.
    void indexesOf(const std::vector<std::string_view>& in, std::vector<quint32>& out)
    {
        constexpr size_t kAhead = 8;
        hashes.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) hashes[i] = quint32(std::hash<std::string_view>{}(in[i]));
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            // A hint only: if grow has changed the table since, the prefetch just misses, and
            // results are unaffected.
            if (i + kAhead < in.size()) __builtin_prefetch(&table[hashes[i + kAhead] & (table.size() - 1)]);
            out[i] = indexOf(in[i], hashes[i]);
        }
    }

    // Linear probing from the hash's slot until either a free slot (a new text, appended and given
    // the next index) or a slot with the same 32-bit hash and equal text. The table grows once
    // more than half full, so a free slot is always reached.
    quint32 indexOf(std::string_view text, quint32 h)
    {
        const size_t mask = table.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = table[i];
            if (s.index == kFree) {
                s = {h, quint32(texts.size())};
                texts.push_back(text);
                if (texts.size() * 2 > table.size()) grow();
                return quint32(texts.size() - 1);
            }
            if (s.hash == h && texts[s.index] == text) return s.index;
        }
    }

    // Doubles the table and re-places each used slot by its stored hash. Texts are not rehashed or
    // compared, since all are already distinct.
    void grow()
    {
        std::vector<Slot> old(table.size() * 2);
        old.swap(table);
        const size_t mask = table.size() - 1;
        for (const Slot& s : old) {
            if (s.index == kFree) continue;
            size_t i = s.hash & mask;
            while (table[i].index != kFree) i = (i + 1) & mask;
            table[i] = s;
        }
    }
};

std::string columnLetters(int col)
{
    std::string s;
    // Builds letters from the right in bijective base 26: column 27 gives n = 28 → 'B', then n = 1
    // → 'A', so "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

// The width a sheet stores for a width in characters of its default font
// (Calibri 11: 7 pixels a digit, 5 pixels of padding).
double storedWidth(double chars)
{
    constexpr double digit = 7, padding = 5;
    // Rounds through whole pixels. 8.43 characters gives 59 + 5 = 64 pixels, 59/7 back, and
    // floor(64/7·256)/256 = 9.140625 stored. Below one character the padding is shared in
    // proportion: 0.5 gives 6 pixels and 1.2109375.
    const int pixels = chars < 1 ? int(chars * (digit + padding) + 0.5) : int(chars * digit + 0.5) + int(padding);
    const double w = chars < 1 ? pixels / (digit + padding) : (pixels - padding) / digit;
    return std::floor((w * digit + padding) / digit * 256.0) / 256.0;
}

// Characters a sheet name cannot hold become blanks; 31 characters at most.
QString sheetNameFor(const QString& name)
{
    QString n = name;
    for (QChar& ch : n)
        if (QStringView(u"[]:*?/\\").contains(ch) || ch.unicode() < 0x20) ch = u' ';
    // Cut to 31 characters before trimming, so a name shortened here loses its trailing blanks
    // too. Quotes at either end are then stripped, and an empty result falls back to the default
    // name.
    n = n.left(31).trimmed();
    while (n.startsWith(u'\'')) n.remove(0, 1);
    while (n.endsWith(u'\'')) n.chop(1);
    return n.isEmpty() ? QStringLiteral("Hoja1") : n;
}

// The package's fixed parts: content types for the four xl parts, the root relationship to the
// workbook, and the workbook's rId1–rId3 links to the sheet, styles and shared strings.
// writeBook's r:id="rId1" must stay in step with kBookRels.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "</Types>";
const char kRootRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char kBookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

} // namespace

// Collects what only the whole sheet can tell (the styles in use and the shared texts) while
// writing the sheet part, so writeSheet must run before writeSharedTexts and writeStyles. It holds
// a reference to the workbook and writes bold marks into its cells' pad fields.
class Workbook::Writer {
public:
    explicit Writer(Workbook& wb);

    void markBold();
    void writeSheet(XmlOut& sheet);
    void writeSharedTexts(XmlOut& sst) const;
    void writeStyles(XmlOut& st) const;
    void writeBook(XmlOut& book) const;

    size_t cellCount() const;
    size_t sharedTextCount() const { return m_shared.texts.size(); }

private:
    int styleFor(bool bold, int fmt);
    void writeColumns(XmlOut& sheet);
    void writeRows(XmlOut& sheet);

    Workbook& m_wb;
    // Indexes of the two default date formats, added to the workbook's list if absent.
    const int m_dateIndex;
    const int m_dateTimeIndex;
    // Cell styles: one per (bold, number format) pair in use; 0 is the plain cell.
    std::vector<int> m_styleOf;
    std::vector<std::pair<bool, int>> m_styles{{false, 0}};
    int m_widthCols = 0;
    // Each column's format, resolved once so rows need no block scan.
    std::vector<int> m_colFormats;
    // Letters for each used column, computed once instead of per cell.
    std::vector<std::string> m_letters;
    SharedTexts m_shared;
    // Counts every text cell written, for the table's count attribute.
    size_t m_sharedCount = 0;
};

// Member order matters: the two date formats are added to the workbook before m_styleOf is sized,
// so m_styleOf has a slot pair for every format present, those two included.
Workbook::Writer::Writer(Workbook& wb)
    : m_wb(wb), m_dateIndex(wb.formatIndex(QStringLiteral("dd-mmm-yyyy"))),
      m_dateTimeIndex(wb.formatIndex(QStringLiteral("dd-mmm-yyyy hh:mm:ss AM/PM"))),
      m_styleOf(wb.m_formats.size() * 2, -1)
{
    // (no format, not bold) is style 0, the first entry of m_styles.
    m_styleOf[0] = 0;
    // Widths may reach past the last used column and the reverse, so columns are covered up to the
    // larger of the two.
    m_widthCols = std::max(int(m_wb.m_widths.size()), m_wb.m_colCount);
    m_colFormats.assign(size_t(std::max(m_widthCols, 1)), 0);
    for (int c = 0; c < m_widthCols; ++c) m_colFormats[size_t(c)] = m_wb.columnFormat(c);
    m_letters.resize(size_t(std::max(m_wb.m_colCount, 1)));
    for (int c = 0; c < m_wb.m_colCount; ++c) m_letters[size_t(c)] = columnLetters(c);
}

// Slot fmt*2+bold caches the style for each pair, so bold with format 3 is slot 7. The first
// request appends a new style, so style numbers follow first use.
int Workbook::Writer::styleFor(bool bold, int fmt)
{
    int& s = m_styleOf[size_t(fmt) * 2 + (bold ? 1 : 0)];
    if (s < 0) {
        s = int(m_styles.size());
        m_styles.emplace_back(bold, fmt);
    }
    return s;
}

// Bold blocks marked on the cells once (pad bit 0), not looked up per cell.
void Workbook::Writer::markBold()
{
    // pad is reset first because marks from an earlier save stay in the cells. Only existing cells
    // are marked; a block reaching past a row's end marks nothing there.
    auto& rows = m_wb.m_rows;
    for (auto& row : rows)
        for (Cell& c : row) c.pad = 0;
    for (const Block& b : m_wb.m_bold) {
        const size_t last = b.r2 < 0 ? rows.size() : std::min(rows.size(), size_t(b.r2) + 1);
        for (size_t r = size_t(b.r1); r < last; ++r) {
            auto& row = rows[r];
            const size_t lastCol = std::min(row.size(), size_t(b.c2) + 1);
            for (size_t c = size_t(b.c1); c < lastCol; ++c) row[c].pad = 1;
        }
    }
}

size_t Workbook::Writer::cellCount() const
{
    size_t cellCount = 0;
    for (const auto& row : m_wb.m_rows) cellCount += row.size();
    return cellCount;
}

// The dimension is "A1" alone for an empty sheet, otherwise it runs from A1 to the last used
// column and the row count: 3 columns and 10 rows give A1:C10.
void Workbook::Writer::writeSheet(XmlOut& sheet)
{
    sheet.lit(kXmlHead);
    sheet.lit("<worksheet xmlns=\"");
    sheet.lit(kMainNs);
    sheet.lit("\" xmlns:r=\"");
    sheet.lit(kRelNs);
    sheet.lit("\"><dimension ref=\"A1");
    if (m_wb.m_colCount > 0 && !m_wb.m_rows.empty()) {
        sheet.lit(":");
        sheet.str(m_letters[size_t(m_wb.m_colCount - 1)]);
        sheet.integer(qint64(m_wb.m_rows.size()));
    }
    sheet.lit("\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
              "<sheetFormatPr defaultRowHeight=\"15\"/>");
    writeColumns(sheet);
    sheet.lit("<sheetData>");
    writeRows(sheet);
    sheet.lit("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
              "footer=\"0.3\"/></worksheet>");
}

// Writes one <col> per column that has a width or a column format. A column with only a format
// keeps the default width 8.43 and gets a non-bold style with that format. <cols> is opened only
// if some column qualifies.
void Workbook::Writer::writeColumns(XmlOut& sheet)
{
    bool colsOpen = false;
    for (int c = 0; c < m_widthCols; ++c) {
        const double w = m_wb.columnWidth(c);
        const int f = m_colFormats[size_t(c)];
        if (w <= 0 && !f) continue;
        if (!colsOpen) sheet.lit("<cols>");
        colsOpen = true;
        sheet.lit("<col min=\"");
        sheet.integer(c + 1);
        sheet.lit("\" max=\"");
        sheet.integer(c + 1);
        sheet.lit("\" width=\"");
        sheet.number(storedWidth(w > 0 ? w : 8.43));
        sheet.lit("\"");
        if (w > 0) sheet.lit(" customWidth=\"1\"");
        if (f) {
            sheet.lit(" style=\"");
            sheet.integer(styleFor(false, f));
            sheet.lit("\"");
        }
        sheet.lit("/>");
    }
    if (colsOpen) sheet.lit("</cols>");
}

void Workbook::Writer::writeRows(XmlOut& sheet)
{
    const auto& rows = m_wb.m_rows;
    const std::string& pool = m_wb.m_pool;
    // The texts of a block of rows are looked up together before the block is
    // written, so that each look-up's slot is fetched while earlier ones run.
    constexpr size_t kBlockRows = 256;
    std::vector<std::string_view> blockTexts;
    std::vector<quint32> blockIndexes;
    size_t nextText = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        // At each block start, views of the block's text cells are collected in row and cell
        // order. The loop below consumes blockIndexes through nextText in the same order, so both
        // must visit and skip cells alike.
        if (r % kBlockRows == 0) {
            blockTexts.clear();
            for (size_t b = r; b < std::min(rows.size(), r + kBlockRows); ++b)
                for (const Cell& cl : rows[b])
                    if (CellKind(cl.kind) == CellKind::Text) blockTexts.emplace_back(pool.data() + cl.str.off, cl.str.len);
            m_shared.indexesOf(blockTexts, blockIndexes);
            nextText = 0;
        }
        const auto& row = rows[r];
        bool open = false;
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cl = row[c];
            const CellKind kind = CellKind(cl.kind);
            if (kind == CellKind::Empty) continue;
            if (!open) {
                sheet.lit("<row r=\"");
                sheet.integer(qint64(r) + 1);
                sheet.lit("\">");
                open = true;
            }
            const bool bold = cl.pad & 1;
            int fmt = 0;
            // Text cells get no number format, only bold. Numbers and dates use their own format,
            // else the column's. A date with neither gets the day-only or day-and-time default
            // according to its fraction.
            if (kind != CellKind::Text) {
                fmt = cl.fmt ? cl.fmt : m_colFormats[c];
                if (!fmt && kind == CellKind::Date) fmt = cl.num - std::floor(cl.num) > 0 ? m_dateTimeIndex : m_dateIndex;
            }
            // Plain cells skip styleFor and keep style 0, which lets the s attribute be left out.
            const int style = bold || fmt ? styleFor(bold, fmt) : 0;
            sheet.lit("<c r=\"");
            sheet.str(m_letters[c]);
            sheet.integer(qint64(r) + 1);
            if (style) {
                sheet.lit("\" s=\"");
                sheet.integer(style);
            }
            if (kind == CellKind::Text) {
                // Each different text once in the shared table; lists repeat
                // names and codes down their columns.
                sheet.lit("\" t=\"s\"><v>");
                sheet.integer(blockIndexes[nextText++]);
                sheet.lit("</v></c>");
                ++m_sharedCount;
            } else {
                sheet.lit("\"><v>");
                sheet.number(cl.num);
                sheet.lit("</v></c>");
            }
        }
        // Rows with no non-empty cell are left out altogether; the r attributes keep the positions
        // right.
        if (open) sheet.lit("</row>");
    }
}

// count is the number of text cells written and uniqueCount the table size. The table is in
// first-seen order, matching the indexes written in the sheet.
void Workbook::Writer::writeSharedTexts(XmlOut& sst) const
{
    const std::vector<std::string_view>& sharedTexts = m_shared.texts;
    sst.lit(kXmlHead);
    sst.lit("<sst xmlns=\"");
    sst.lit(kMainNs);
    sst.lit("\" count=\"");
    sst.integer(qint64(m_sharedCount));
    sst.lit("\" uniqueCount=\"");
    sst.integer(qint64(sharedTexts.size()));
    sst.lit("\">");
    for (std::string_view t : sharedTexts) {
        const size_t n = t.size();
        // Leading or trailing blanks need xml:space="preserve" for readers to keep them.
        const bool keepBlanks = n && (t[0] == ' ' || t[n - 1] == ' ' || t[0] == '\t' || t[n - 1] == '\n');
        if (keepBlanks) sst.lit("<si><t xml:space=\"preserve\">");
        else sst.lit("<si><t>");
        sst.text(t.data(), n);
        sst.lit("</t></si>");
    }
    sst.lit("</sst>");
}

// Custom number format ids are 163 + the format index, so index 1 is 164, and only formats used by
// a style are listed. Font 1 is the bold one. cellXfs are written in m_styles order, so each s
// attribute in the sheet is a position here.
void Workbook::Writer::writeStyles(XmlOut& st) const
{
    st.lit(kXmlHead);
    st.lit("<styleSheet xmlns=\"");
    st.lit(kMainNs);
    st.lit("\">");
    std::vector<int> usedFormats;
    for (const auto& s : m_styles)
        if (s.second && std::find(usedFormats.begin(), usedFormats.end(), s.second) == usedFormats.end())
            usedFormats.push_back(s.second);
    if (!usedFormats.empty()) {
        st.lit("<numFmts count=\"");
        st.integer(qint64(usedFormats.size()));
        st.lit("\">");
        for (int f : usedFormats) {
            st.lit("<numFmt numFmtId=\"");
            st.integer(163 + f);
            st.lit("\" formatCode=\"");
            st.text(m_wb.m_formats[size_t(f)], true);
            st.lit("\"/>");
        }
        st.lit("</numFmts>");
    }
    st.lit("<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"");
    st.integer(qint64(m_styles.size()));
    st.lit("\">");
    for (const auto& [bold, fmt] : m_styles) {
        st.lit("<xf numFmtId=\"");
        st.integer(fmt ? 163 + fmt : 0);
        st.lit(bold ? "\" fontId=\"1\"" : "\" fontId=\"0\"");
        st.lit(" fillId=\"0\" borderId=\"0\" xfId=\"0\"");
        if (fmt) st.lit(" applyNumberFormat=\"1\"");
        if (bold) st.lit(" applyFont=\"1\"");
        st.lit("/>");
    }
    st.lit("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>");
}

void Workbook::Writer::writeBook(XmlOut& book) const
{
    book.lit(kXmlHead);
    book.lit("<workbook xmlns=\"");
    book.lit(kMainNs);
    book.lit("\" xmlns:r=\"");
    book.lit(kRelNs);
    book.lit("\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"");
    book.text(sheetNameFor(m_wb.m_sheetName), true);
    book.lit("\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
}

// Checks the path and the sheet's size limits, builds every part in memory, then zips them through
// QSaveFile. m_error is cleared first and set on each failure. Buffers are pre-sized from the cell
// count (about 28 bytes a cell) and the pool size to spare most regrowth.
bool Workbook::save(const QString& path)
{
    m_error.clear();
    // The folder is checked, named and written where the system takes the name.
    QString target;
    if (!MayWriteInto(path, &target, &m_error)) return false;
    if (m_rows.size() > size_t(kMaxRows) || m_colCount > kMaxCols) {
        m_error = QStringLiteral("El libro excede el máximo de una hoja de Excel (%1 filas y %2 columnas).")
                      .arg(kMaxRows)
                      .arg(kMaxCols);
        return false;
    }

    // markBold must precede writeSheet, which reads the pad marks, and writeSheet must precede the
    // shared-text and styles parts, which it fills.
    Writer w(*this);
    w.markBold();
    XmlOut sheet(w.cellCount() * 28 + m_pool.size() + 4096);
    w.writeSheet(sheet);
    XmlOut sst(m_pool.size() + w.sharedTextCount() * 16 + 256);
    w.writeSharedTexts(sst);
    XmlOut st;
    w.writeStyles(st);
    XmlOut book;
    w.writeBook(book);

    // Written under a temporary name beside the target and put in its place
    // only when complete: a failed save leaves the old file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    // Parts go in a fixed order with the content types first; && stops at the first failed add.
    ZipWriter zip(file);
    const bool written = zip.add("[Content_Types].xml", kContentTypes) && zip.add("_rels/.rels", kRootRels)
        && zip.add("xl/workbook.xml", book.view()) && zip.add("xl/_rels/workbook.xml.rels", kBookRels)
        && zip.add("xl/styles.xml", st.view()) && zip.add("xl/sharedStrings.xml", sst.view())
        && zip.add("xl/worksheets/sheet1.xml", sheet.view()) && zip.finish();
    if (!written) {
        // Drops the partial temporary so the target is untouched.
        file.cancelWriting();
        m_error = QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path, zip.errorText());
        return false;
    }
    if (!file.commit()) {
        m_error = QStringLiteral("No se pudo reemplazar el archivo %1: está en uso o protegido.").arg(path);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// New workbook from the clipboard text
// ---------------------------------------------------------------------------

namespace {

// Under the offscreen and minimal platforms there is no desktop to show a file, so open reports
// success without trying; otherwise the system's handler for the file is asked.
class DesktopSpreadsheet : public SpreadsheetProgram {
public:
    bool open(const QString& path) override
    {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

// A replaceable program for current(); null means the desktop default.
SpreadsheetProgram*& installedSpreadsheet()
{
    static SpreadsheetProgram* p = nullptr;
    return p;
}

} // namespace

SpreadsheetProgram& SpreadsheetProgram::current()
{
    static DesktopSpreadsheet desktop;
    SpreadsheetProgram* p = installedSpreadsheet();
    return p ? *p : desktop;
}

// install(nullptr) restores the default. Only the pointer is kept, so the caller keeps the object
// alive while it is installed.
void SpreadsheetProgram::install(SpreadsheetProgram* p) { installedSpreadsheet() = p; }

namespace {

// Runs before anything can fail, so every error message can say the text is on the clipboard.
void putOnClipboard(const QString& tabText)
{
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        cb->clear();
        cb->setText(tabText);
    }
}

void tooManyRows()
{
    showMessage(QStringLiteral("La lista tiene más filas de las que caben en una hoja de Excel (%1). "
                               "El contenido quedó copiado en el portapapeles.")
                    .arg(Workbook::kMaxRows),
                QStringLiteral("Error"));
}

// Saves the workbook under a fresh temporary name and hands it to the
// spreadsheet program; failures are told, the clipboard already has the text.
bool openAsNewWorkbook(Workbook& wb)
{
    // Opening the temporary file reserves a unique name. autoRemove is off so the file outlives
    // this function for the spreadsheet program, and it is closed before save writes the same
    // path. A failed save removes the file; a failed open keeps it and shows its path.
    QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/Kelo-XXXXXX.xlsx"));
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        showMessage(QStringLiteral("No se pudo crear el libro de Excel en la carpeta temporal. "
                                   "El contenido quedó copiado en el portapapeles."),
                    QStringLiteral("Error"));
        return false;
    }
    const QString path = tmp.fileName();
    tmp.close();
    if (!wb.save(path)) {
        QFile::remove(path);
        showMessage(wb.errorText() + QStringLiteral("\nEl contenido quedó copiado en el portapapeles."),
                    QStringLiteral("Error"));
        return false;
    }
    const bool opened = SpreadsheetProgram::current().open(path);
    if (!opened) {
        showMessage(QStringLiteral("No se pudo abrir la hoja de cálculo. El libro quedó en %1 y el contenido "
                                   "en el portapapeles.")
                        .arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("Error"));
        return false;
    }
    return true;
}

} // namespace

bool copyToNewWorkbook(const QString& tabText)
{
    putOnClipboard(tabText);

    // Rows end at line ends, cells at tabs; a last line end closes no row.
    Workbook wb;
    const QStringView all(tabText);
    int row = 0;
    qsizetype start = 0;
    // Example: "a\tb\r\n1\t\t2\n" gives row 0 with a and b, and row 1 with 1 in column 0 and 2 in
    // column 2. The empty piece between the tabs leaves column 1 without a cell but still counts.
    // CRLF is one line end, as is a lone CR or LF, and a blank line still takes a row.
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
        // Checked before the row is filled: a row index equal to kMaxRows fails the whole copy,
        // with the text already on the clipboard.
        if (row >= Workbook::kMaxRows) {
            tooManyRows();
            return false;
        }
        int col = 0;
        qsizetype cellStart = start;
        // i runs to end inclusive so the line's last cell, which no tab follows, is closed at end.
        for (qsizetype i = start; i <= end; ++i) {
            if (i < end && all[i] != u'\t') continue;
            if (i > cellStart) wb.setPasted(row, col, all.mid(cellStart, i - cellStart));
            ++col;
            cellStart = i + 1;
        }
        ++row;
        if (end < all.size() && all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    // Fits every used column; with nothing pasted the range is just column 0.
    wb.autoFit(0, std::max(0, wb.colCount() - 1));
    return openAsNewWorkbook(wb);
}

// Maps a grid column format to a sheet number format, or to empty for none. Masks and unknown
// codes give none, and named formats map to fixed codes. Date formats are lowered, with AM/PM
// restored and n turned to m: "dd/mm/yyyy hh:nn AMPM" → "dd/mm/yyyy hh:mm AM/PM". Other codes pass
// only if made of # 0 , . % ; ( ) - blank and underscore.
QString sheetNumberFormat(const QString& gridFormat)
{
    const QString f = gridFormat.trimmed();
    if (f.isEmpty() || DisplayFormat::isMask(f)) return {};
    const QString lower = f.toLower();
    if (lower == QLatin1String("standard") || lower == QLatin1String("currency")) return QStringLiteral("#,##0.00");
    if (lower == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (lower == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (DisplayFormat::isDateFormat(f)) {
        // The sheet's date codes are the grid's in lower case, but for AM/PM.
        for (QChar ch : lower)
            if (!QStringView(u"dmyhns:/-. ap").contains(ch)) return {};
        QString out = lower;
        out.replace(QLatin1String("ampm"), QLatin1String("AM/PM"));
        out.replace(QLatin1String("am/pm"), QLatin1String("AM/PM"));
        out.replace(u'n', u'm');
        return out;
    }
    for (QChar ch : lower)
        if (!QStringView(u"#0,.%;()- _").contains(ch)) return {};
    // The text is returned as given, not lowered.
    return f;
}

// Grid row 0 becomes the header row as text, grid row r becomes sheet row r, and grid column
// firstCol becomes sheet column 0. Rows from kMaxRows on are left out. Column formats become sheet
// column formats, and text columns are flagged so their texts are not read as numbers or dates.
void fillFromGrid(Workbook& wb, const FlexGrid& grid, int firstCol, int lastCol)
{
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, grid.cols() - 1);
    const int rows = std::min(grid.rows(), Workbook::kMaxRows);
    std::vector<char> textColumn;
    for (int c = firstCol; c <= lastCol; ++c) {
        const int col = c - firstCol;
        const QString header = grid.textMatrix(0, c);
        if (!header.isEmpty()) wb.setText(0, col, header);
        const QString f = sheetNumberFormat(grid.colFormat(c));
        if (!f.isEmpty()) wb.setNumberFormat(col, col, f);
        // Indexed by sheet column, one entry per copied column.
        textColumn.push_back(grid.colDataType(c) == FlexGrid::ColType::Text);
    }
    for (int r = 1; r < rows; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const int col = c - firstCol;
            const Value v = grid.cellValue(r, c);
            switch (v.kind()) {
            // A Null value leaves no cell.
            case Value::Kind::Null: break;
            case Value::Kind::Number: wb.setNumber(r, col, v.toDouble()); break;
            case Value::Kind::DateTime: wb.setDate(r, col, v.toDateTime()); break;
            default:
                // Texts of text columns stay texts; a text typed into another
                // column is read as a paste reads it (amounts, dates).
                if (textColumn[size_t(col)]) wb.setText(r, col, v.toString());
                else wb.setPasted(r, col, v.toString());
                break;
            }
        }
    }
    if (lastCol >= firstCol) wb.autoFit(0, lastCol - firstCol);
}

// Selects the whole block on the grid and copies it to the clipboard first, so even the
// too-many-rows error leaves the data there; the grid keeps that selection afterwards.
bool copyGridToNewWorkbook(FlexGrid& grid, int firstCol, int lastCol)
{
    grid.select(0, firstCol, grid.rows() - 1, lastCol);
    putOnClipboard(grid.clip());
    if (grid.rows() > Workbook::kMaxRows) {
        tooManyRows();
        return false;
    }
    Workbook wb;
    fillFromGrid(wb, grid, firstCol, lastCol);
    return openAsNewWorkbook(wb);
}

} // namespace kelo
