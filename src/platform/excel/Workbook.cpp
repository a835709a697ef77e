#include "Workbook.h"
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
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cmath>

#if __has_include(<xlsxwriter.h>)
#include <xlsxwriter.h>
#define KELO_HAVE_XLSXWRITER 1
#endif

namespace kelo {

namespace {

constexpr quint32 kMaxText = 32767;   // the longest text a sheet cell holds

int utf8Chars(const char* s, quint32 len)
{
    int n = 0;
    for (quint32 i = 0; i < len; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

int intDigits(double v)
{
    v = std::fabs(v);
    if (v < 10) return 1;
    return int(std::floor(std::log10(v))) + 1;
}

} // namespace

Workbook::Workbook() : m_sheetName(QStringLiteral("Hoja1"))
{
    m_formats.emplace_back();   // index 0: no format
}

Workbook::~Workbook() = default;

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
    if (create) m_colCount = std::max(m_colCount, col + 1);
    return &r[size_t(col)];
}

const Workbook::Cell* Workbook::cell(int row, int col) const
{
    if (row < 0 || col < 0 || size_t(row) >= m_rows.size()) return nullptr;
    const auto& r = m_rows[size_t(row)];
    return size_t(col) < r.size() ? &r[size_t(col)] : nullptr;
}

void Workbook::storeText(Cell& c, QStringView text)
{
    c.kind = quint8(CellKind::Text);
    c.str.off = quint32(m_pool.size());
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
        if (u.size() > qsizetype(kMaxText)) {
            // Cut at a character boundary.
            qsizetype cut = kMaxText;
            while (cut > 0 && (static_cast<unsigned char>(u[cut]) & 0xC0) == 0x80) --cut;
            u.truncate(cut);
        }
        m_pool.append(u.constData(), size_t(u.size()));
    }
    c.str.len = quint32(m_pool.size() - c.str.off);
    m_pool.push_back('\0');
}

QString Workbook::cellString(const Cell& c) const
{
    return QString::fromUtf8(m_pool.data() + c.str.off, qsizetype(c.str.len));
}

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
    const double days = double(epoch.daysTo(d.date()));
    const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
    c->kind = quint8(CellKind::Date);
    c->num = days + frac;
}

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
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-') ++i;
    const qsizetype intStart = i;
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
    if (grouped && groupLen != 3) return false;
    decimals = 0;
    if (i < n && t[i] == u'.') {
        for (++i; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) ++decimals;
        if (decimals == 0) return false;
    }
    if (i != n || (intDigits == 0 && decimals == 0)) return false;
    const QChar first = t[intStart];
    if (intDigits > 1 && first == u'0') return false;
    if (intDigits + decimals > 15) return false;
    bool ok = false;
    v = grouped ? t.toString().remove(u',').toDouble(&ok) : t.toDouble(&ok);
    return ok;
}

bool pastedDate(QStringView t)
{
    // d-Mmm-yyyy or dd-Mmm-yyyy
    const qsizetype n = t.size();
    if (n != 10 && n != 11) return false;
    const qsizetype d = n - 9;   // digits of the day
    auto digit = [&](qsizetype i) { return t[i].isDigit() && t[i].unicode() < 128; };
    for (qsizetype i = 0; i < d; ++i) if (!digit(i)) return false;
    if (t[d] != u'-' || t[d + 4] != u'-') return false;
    for (qsizetype i = d + 1; i < d + 4; ++i) if (!t[i].isLetter()) return false;
    for (qsizetype i = d + 5; i < n; ++i) if (!digit(i)) return false;
    return true;
}

} // namespace

void Workbook::setPasted(int row, int col, QStringView text)
{
    if (text.isEmpty()) {
        if (Cell* c = cell(row, col, true)) c->kind = quint8(CellKind::Empty);
        return;
    }
    const QChar first = text.front(), last = text.back();
    const bool maybeNumber = first.isDigit() || first == u'-' || first == u'.';
    if (maybeNumber && last.isDigit()) {
        double v = 0;
        bool grouped = false;
        int decimals = 0;
        if (pastedNumber(text, v, grouped, decimals)) {
            setNumber(row, col, v);
            // Keep the look the text had.
            QString f;
            if (grouped) f = QStringLiteral("#,##0");
            else if (decimals) f = QStringLiteral("0");
            if (decimals) f += u'.' + QString(decimals, u'0');
            if (!f.isEmpty()) setCellNumberFormat(row, col, f);
            return;
        }
        if (pastedDate(text)) {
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

Workbook::CellKind Workbook::cellKind(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? CellKind(c->kind) : CellKind::Empty;
}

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

double Workbook::cellNumber(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c && (CellKind(c->kind) == CellKind::Number || CellKind(c->kind) == CellKind::Date) ? c->num : 0.0;
}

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

bool Workbook::cellBold(int row, int col) const
{
    for (const Block& b : m_bold)
        if (row >= b.r1 && (b.r2 < 0 || row <= b.r2) && col >= b.c1 && col <= b.c2) return true;
    return false;
}

void Workbook::setBold(int r1, int c1, int r2, int c2)
{
    if (r2 >= 0 && r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    m_bold.push_back({std::max(r1, 0), std::max(c1, 0), r2, c2, -1});
}

bool Workbook::setBold(const QString& ref)
{
    int r1, c1, r2, c2;
    if (!parseRef(ref, r1, c1, r2, c2)) return false;
    setBold(r1, c1, r2, c2);
    return true;
}

void Workbook::setNumberFormat(int c1, int c2, const QString& format)
{
    if (c1 > c2) std::swap(c1, c2);
    m_colFormats.push_back({0, std::max(c1, 0), -1, c2, formatIndex(format)});
}

bool Workbook::setNumberFormat(const QString& columnsRef, const QString& format)
{
    int r1, c1, r2, c2;
    if (!parseRef(columnsRef, r1, c1, r2, c2)) return false;
    setNumberFormat(c1, c2, format);
    return true;
}

void Workbook::setCellNumberFormat(int row, int col, const QString& format)
{
    if (Cell* c = cell(row, col, true)) c->fmt = quint16(format.isEmpty() ? 0 : formatIndex(format));
}

void Workbook::setColumnWidth(int c1, int c2, double chars)
{
    if (c1 > c2) std::swap(c1, c2);
    if (c1 < 0 || c2 >= kMaxCols) return;
    if (m_widths.size() <= size_t(c2)) m_widths.resize(size_t(c2) + 1, 0.0);
    for (int c = c1; c <= c2; ++c) m_widths[size_t(c)] = std::clamp(chars, 0.0, 255.0);
}

double Workbook::columnWidth(int col) const
{
    return col >= 0 && size_t(col) < m_widths.size() ? m_widths[size_t(col)] : 0.0;
}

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
    case CellKind::Date: return c.num - std::floor(c.num) > 0 ? 22 : 11;
    default: return 0;
    }
}

void Workbook::autoFit(int c1, int c2)
{
    if (c1 > c2) std::swap(c1, c2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, std::max(m_colCount - 1, c1));
    std::vector<int> best(size_t(c2 - c1 + 1), 0);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& row = m_rows[r];
        const int last = std::min(c2, int(row.size()) - 1);
        for (int c = c1; c <= last; ++c) {
            const Cell& cl = row[size_t(c)];
            if (CellKind(cl.kind) == CellKind::Empty) continue;
            int len = estimateLength(cl, c);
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

bool Workbook::parseRef(const QString& ref, int& r1, int& c1, int& r2, int& c2)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d+)?(?::\\$?([A-Za-z]{1,3})\\$?(\\d+)?)?$"));
    const QRegularExpressionMatch m = re.match(ref.trimmed());
    if (!m.hasMatch()) return false;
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

bool Workbook::save(const QString& path)
{
    m_error.clear();
#ifndef KELO_HAVE_XLSXWRITER
    Q_UNUSED(path);
    m_error = QStringLiteral("No se pueden escribir libros de Excel en este equipo.");
    return false;
#else
    if (m_rows.size() > size_t(kMaxRows) || m_colCount > kMaxCols) {
        m_error = QStringLiteral("El libro excede el máximo de una hoja de Excel (%1 filas y %2 columnas).")
                      .arg(kMaxRows)
                      .arg(kMaxCols);
        return false;
    }
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || !target.dir().exists()) {
        m_error = QStringLiteral("No se pudo guardar el archivo %1: la carpeta no existe.").arg(path);
        return false;
    }
    // Write beside the target and put it in place only when complete.
    const QString partial = path + QStringLiteral(".parcial");
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        m_error = QStringLiteral("No se pudo crear el archivo %1.").arg(path);
        return false;
    }
    const QByteArray sheetName = m_sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);

    // One format object per (bold, number format) pair in use, by format index.
    const int dateIndex = formatIndex(QStringLiteral("dd-mmm-yyyy"));
    const int dateTimeIndex = formatIndex(QStringLiteral("dd-mmm-yyyy hh:mm:ss AM/PM"));
    std::vector<lxw_format*> formats(m_formats.size() * 2, nullptr);
    auto formatFor = [&](bool bold, int fmt) -> lxw_format* {
        if (!bold && !fmt) return nullptr;
        lxw_format*& f = formats[size_t(fmt) * 2 + (bold ? 1 : 0)];
        if (!f) {
            f = workbook_add_format(wb);
            if (bold) format_set_bold(f);
            if (fmt) format_set_num_format(f, m_formats[size_t(fmt)].toUtf8().constData());
        }
        return f;
    };

    lxw_error err = LXW_NO_ERROR;
    const int widthCols = std::max(int(m_widths.size()), m_colCount);
    std::vector<int> colFormats(size_t(std::max(widthCols, 1)), 0);
    for (int c = 0; c < widthCols && err == LXW_NO_ERROR; ++c) {
        const double w = columnWidth(c);
        const int f = columnFormat(c);
        colFormats[size_t(c)] = f;
        if (w <= 0 && !f) continue;
        err = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), w > 0 ? w : LXW_DEF_COL_WIDTH, formatFor(false, f));
    }

    const bool anyBold = !m_bold.empty();
    for (size_t r = 0; r < m_rows.size() && err == LXW_NO_ERROR; ++r) {
        const auto& row = m_rows[r];
        for (size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
            const Cell& cl = row[c];
            const CellKind kind = CellKind(cl.kind);
            if (kind == CellKind::Empty) continue;
            const bool bold = anyBold && cellBold(int(r), int(c));
            int fmt = 0;
            if (kind != CellKind::Text) {
                fmt = cl.fmt ? cl.fmt : colFormats[c];
                if (!fmt && kind == CellKind::Date) fmt = cl.num - std::floor(cl.num) > 0 ? dateTimeIndex : dateIndex;
            }
            lxw_format* f = formatFor(bold, fmt);
            if (kind == CellKind::Text)
                err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), m_pool.data() + cl.str.off, f);
            else
                err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cl.num, f);
        }
    }
    const lxw_error closeErr = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closeErr;
    if (err != LXW_NO_ERROR) {
        QFile::remove(partial);
        m_error = QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path, QString::fromUtf8(lxw_strerror(err)));
        return false;
    }
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        m_error = QStringLiteral("No se pudo reemplazar el archivo %1: está en uso o protegido.").arg(path);
        return false;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        m_error = QStringLiteral("No se pudo guardar el archivo %1.").arg(path);
        return false;
    }
    return true;
#endif
}

// ---------------------------------------------------------------------------
// New workbook from the clipboard text
// ---------------------------------------------------------------------------

namespace {

WorkbookOpener& opener()
{
    static WorkbookOpener o;
    return o;
}

QString& lastPath()
{
    static QString p;
    return p;
}

bool openOnDesktop(const QString& path)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

WorkbookOpener setWorkbookOpener(WorkbookOpener o)
{
    WorkbookOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

QString lastNewWorkbookPath() { return lastPath(); }

bool copyToNewWorkbook(const QString& tabText)
{
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        cb->clear();
        cb->setText(tabText);
    }

    // Rows end at line ends, cells at tabs; a last line end closes no row.
    Workbook wb;
    const QStringView all(tabText);
    int row = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
        if (row >= Workbook::kMaxRows) {
            showMessage(QStringLiteral("La lista tiene más filas de las que caben en una hoja de Excel (%1). "
                                       "El contenido quedó copiado en el portapapeles.")
                            .arg(Workbook::kMaxRows),
                        QStringLiteral("Error"));
            return false;
        }
        int col = 0;
        qsizetype cellStart = start;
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
    wb.autoFit(0, std::max(0, wb.colCount() - 1));

    // A fresh name in the temporary folder, kept for the program that opens it.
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
    lastPath() = path;
    const bool opened = opener() ? opener()(path) : openOnDesktop(path);
    if (!opened) {
        showMessage(QStringLiteral("No se pudo abrir la hoja de cálculo. El libro quedó en %1 y el contenido "
                                   "en el portapapeles.")
                        .arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("Error"));
        return false;
    }
    return true;
}

bool copyGridToNewWorkbook(FlexGrid& grid, int firstCol, int lastCol)
{
    grid.select(0, firstCol, grid.rows() - 1, lastCol);
    return copyToNewWorkbook(grid.clip());
}

} // namespace kelo
