/*
 * Writes a ReportDocument as a PDF 1.4 file that uses only the twelve standard Type 1 faces in
 * WinAnsi encoding, with no font embedded. Each report font maps to one standard face, whose
 * written widths come from an installed face with the same metrics. Positions come from the
 * installed font the layout uses, and each text line is stretched with Tz to the width that font
 * gives it. Writer puts each object to the file as it is made: per page any new images, then the
 * content stream and page object; after the pages come the fonts used, shared resources, page
 * tree, catalog, information and cross-reference table. Objects 1 to 4 are reserved so that pages
 * can name them before they are written.
 */
#include "PdfWriter.h"
#include "ReportFonts.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSaveFile>
#include <QTextLayout>
#include <libdeflate.h>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kelo {

namespace {

// ------------------------------------------------------------ WinAnsi

// Unicode of the WinAnsi codes 0x80..0x9F; 0 where the code is unused.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The WinAnsi code of a character; 0 when it has none. Line breaks are not
// characters here.
unsigned char winAnsi(char16_t c)
{
    // Printable ASCII and 0xA0 to 0xFF keep their values, and control characters, DEL and 0x80 to
    // 0x9F answer 0. Anything above 0xFF is looked up in kHigh.
    if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
    if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
    if (c < 0x20 || c == 0x7F || c < 0xA0) return 0;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// The reverse mapping, used to build width tables. Codes without a character give 0, and their
// width stays 0.
char16_t unicodeOf(unsigned char code)
{
    if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
    if (code < 0x20 || code == 0x7F) return 0;
    return code;
}

bool isBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// ------------------------------------------------------------ fonts

// The standard fonts, by family (sans, serif, fixed pitch) and face
// (regular, bold, italic, bold italic).
constexpr const char* kBaseFont[3][4] = {
    {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
};
// The installed faces with the standard fonts' widths.
const char* const kMetricFamily[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
const char* const kMetricFallback[3] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};

// The standard family a printed family stands for; -1 for none.
int standardFamily(const QString& installed)
{
    // The match is exact and case-blind against these lists. Any other family answers -1, so
    // pdfFont leaves the font without a standard face and canWrite refuses its text.
    const QString f = installed.toLower();
    static const QStringList sans = {QStringLiteral("liberation sans"), QStringLiteral("liberation sans narrow"),
                                     QStringLiteral("dejavu sans"),     QStringLiteral("dejavu sans condensed"),
                                     QStringLiteral("arimo"),           QStringLiteral("nimbus sans"),
                                     QStringLiteral("nimbus sans narrow"), QStringLiteral("helvetica"),
                                     QStringLiteral("arial")};
    static const QStringList serif = {QStringLiteral("liberation serif"), QStringLiteral("tinos"),
                                      QStringLiteral("dejavu serif"), QStringLiteral("nimbus roman"),
                                      QStringLiteral("times"), QStringLiteral("times new roman")};
    static const QStringList mono = {QStringLiteral("liberation mono"), QStringLiteral("dejavu sans mono"),
                                     QStringLiteral("cousine"), QStringLiteral("nimbus mono ps"),
                                     QStringLiteral("courier"), QStringLiteral("courier new")};
    if (sans.contains(f)) return 0;
    if (serif.contains(f)) return 1;
    if (mono.contains(f)) return 2;
    return -1;
}

// Widths of a standard font's WinAnsi codes, thousandths of its size.
struct StandardWidths {
    std::array<double, 256> w{};
};

const StandardWidths& standardWidths(int index)
{
    // The index is family times 4 plus face, where face bit 1 means bold and bit 2 italic, the
    // order of kBaseFont's columns. Each of the 12 tables is built on first use and kept for the
    // process.
    static std::array<std::unique_ptr<StandardWidths>, 12> cache;
    auto& slot = cache[size_t(index)];
    if (!slot) {
        slot = std::make_unique<StandardWidths>();
        const int family = index / 4, face = index % 4;
        QFont f;
        f.setFamilies({QString::fromLatin1(kMetricFamily[family]), QString::fromLatin1(kMetricFallback[family])});
        // At a 1000-pixel size, advances come directly in thousandths of the font size, the unit
        // of a PDF /Widths array. The second family is used when the first is not installed.
        f.setPixelSize(1000);
        f.setBold(face & 1);
        f.setItalic(face & 2);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        const QFontMetricsF fm(f);
        for (int c = 0; c < 256; ++c)
            if (const char16_t u = unicodeOf(static_cast<unsigned char>(c)))
                slot->w[size_t(c)] = fm.horizontalAdvance(QChar(u));
    }
    return *slot;
}

// A report font as the PDF writes it: the standard font it prints in and
// the measures of the installed font the layout and the screen use.
struct PdfFont {
    int standard = -1;     // 0..11; -1: no standard font stands for it
    QFont qfont;
    double size = 0;       // twips
    double ascent = 0, descent = 0, leading = 0;
    double underlinePos = 0, underlineWidth = 0;
    std::array<double, 256> advance{};   // per WinAnsi code, twips, as laid out
    const StandardWidths* widths = nullptr;
};

const PdfFont& pdfFont(const ReportFont& f)
{
    static PerFont<PdfFont> fonts;
    return fonts.get(f, [](PdfFont& pf, const ReportFont& font) {
        // Fixed-pitch fonts (those with characters per inch) always go to the Courier family;
        // others go by their resolved family name. With no standard family only qfont is set, so
        // standard stays -1 and all measures stay 0.
        const int family = ReportFonts::charactersPerInch(font.family) > 0 ? 2 : standardFamily(ReportFonts::family(font.family));
        pf.qfont = ReportFonts::font(font);
        if (family < 0) return;
        pf.standard = family * 4 + (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
        pf.widths = &standardWidths(pf.standard);
        const QFontMetricsF fm(pf.qfont);
        // The Qt font's pixel size is taken as the size in twips, the unit of the page's
        // coordinates.
        pf.size = pf.qfont.pixelSize();
        pf.ascent = fm.ascent();
        pf.descent = fm.descent();
        pf.leading = fm.leading();
        pf.underlinePos = fm.underlinePos();
        pf.underlineWidth = fm.lineWidth();
        // Advances come from the installed font, so widths agree with the layout; the standard
        // widths serve only to scale the printed face to them.
        for (int c = 0; c < 256; ++c)
            if (const char16_t u = unicodeOf(static_cast<unsigned char>(c)))
                pf.advance[size_t(c)] = fm.horizontalAdvance(QChar(u));
    });
}

// ------------------------------------------------------------ writing

// Hundredths of a unit at most: a twentieth of a point is a twip.
void putNumber(std::string& out, double v)
{
    // Rounds to hundredths and drops trailing zeros: 12.345 gives 1235 hundredths, "12.35"; 3.5
    // gives "3.5"; 3.05 gives "3.05"; 7 gives "7". A value that rounds to zero, such as -0.004,
    // prints "0" without a sign.
    long long h = std::llround(v * 100);
    if (h < 0) {
        out += '-';
        h = -h;
    }
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, h / 100);
    out.append(buf, r.ptr);
    const int frac = int(h % 100);
    if (frac) {
        out += '.';
        out += char('0' + frac / 10);
        if (frac % 10) out += char('0' + frac % 10);
    }
}

void putInt(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// "0", "0.004" ... "1": a colour component.
const std::string& component(int v)
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        // Three decimals: each of the 256 steps reads back as itself.
        for (int i = 0; i < 256; ++i) {
            // Rounds i/255 to the nearest thousandth with integer arithmetic: 128 gives (128000 +
            // 127) / 255 = 502, "0.502", and 255 gives "1". Trailing zeros are dropped, so 51
            // gives 200, "0.2".
            const int thousandths = (i * 1000 + 127) / 255;
            std::string s = std::to_string(thousandths / 1000);
            if (const int frac = thousandths % 1000) {
                char digits[4];
                std::snprintf(digits, sizeof digits, "%03d", frac);
                std::string f(digits);
                while (f.back() == '0') f.pop_back();
                s += '.' + f;
            }
            t[size_t(i)] = s;
        }
        return t;
    }();
    // Components outside 0..255 are clamped before the lookup.
    return table[size_t(qBound(0, v, 255))];
}

void putColor(std::string& out, const QColor& c)
{
    const QColor rgb = c.toRgb();
    out += component(rgb.red());
    out += ' ';
    out += component(rgb.green());
    out += ' ';
    out += component(rgb.blue());
}

// A PDF string of text: WinAnsi codes, with ( ) \ escaped.
void putString(std::string& out, const QChar* s, qsizetype n)
{
    out += '(';
    for (qsizetype i = 0; i < n; ++i) {
        // A character with no WinAnsi code is written as byte 0; canWrite answers false for such
        // texts.
        const char ch = char(winAnsi(s[i].unicode()));
        if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
        out += ch;
    }
    out += ')';
}

// A text string of the document's information: plain when it is ASCII,
// else UTF-16 with its byte-order mark.
std::string infoString(const QString& s)
{
    // Any character outside 0x20..0x7E makes the whole string hex UTF-16: "é" becomes
    // "<FEFF00E9>". Each UTF-16 unit takes four hex digits, so a surrogate pair takes eight.
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) ascii = false;
    std::string out;
    if (ascii) {
        out += '(';
        for (QChar c : s) {
            const char ch = char(c.unicode());
            if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
            out += ch;
        }
        out += ')';
        return out;
    }
    static const char hex[] = "0123456789ABCDEF";
    out += "<FEFF";
    for (QChar c : s) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
    }
    out += '>';
    return out;
}

class Writer {
public:
    // One compressor serves every stream. When allocation fails it is null, and streams are stored
    // unpacked.
    explicit Writer(const ReportDocument& doc) : m_doc(doc) { m_deflate = libdeflate_alloc_compressor(kLevel); }
    ~Writer()
    {
        if (m_deflate) libdeflate_free_compressor(m_deflate);
    }

    bool write(const QString& path, QString* error);

private:
    // Content streams are packed at the fastest level: text compresses
    // about five times at a few milliseconds a megabyte.
    static constexpr int kLevel = 1;
    // m_lastObject starts at kInfo, so newObject hands out numbers from 5 upward.
    static constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4;

    // Tracks what the content stream has already set, so an operator is emitted only when its
    // value changes. It is reset per page and copied back after every q…Q pair, since Q restores
    // the earlier graphics state.
    struct State {
        int font = -1;
        double fontSize = -1;
        double scale = 100;
        QRgb fill = 0;       // 0: not set; colours carry full alpha
        QRgb stroke = 0;
        double lineWidth = -1;
        bool inText = false;
    };

    // Objects: numbers, offsets, output.
    int newObject() { return ++m_lastObject; }
    void startObject(int n);
    void put(const std::string& s) { put(s.data(), s.size()); }
    void put(const char* s, size_t n);
    void putStream(int n, const std::string& dict, const std::string& data, bool pack);

    void page(const ReportPage& page);
    void text(const ReportItem& it);
    void textLine(const PdfFont& f, const QString& text, qsizetype from, qsizetype count, double x, double baseline,
                  double width, const QColor& color, bool underline);
    void fillRect(const QRectF& r, const QColor& c);
    void strokeRect(const QRectF& r, const QColor& c, double width);
    void line(const QLineF& l, const QColor& c, double width);
    void picture(const ReportItem& it);
    void border(const ReportItem& it)
    {
        if (it.border) strokeRect(it.rect(), it.color(), it.penWidth());
    }
    void endText()
    {
        if (m_state.inText) {
            m_c += "ET\n";
            m_state.inText = false;
        }
    }
    void setFill(const QColor& c)
    {
        // Alpha bits are forced on, so a set colour never equals the 0 that means unset. Colours
        // are written opaque whatever their alpha.
        const QRgb rgb = c.rgb() | 0xFF000000u;
        if (m_state.fill == rgb) return;
        putColor(m_c, c);
        m_c += " rg\n";
        m_state.fill = rgb;
    }
    void setStroke(const QColor& c, double width)
    {
        const QRgb rgb = c.rgb() | 0xFF000000u;
        if (m_state.stroke != rgb) {
            putColor(m_c, c);
            m_c += " RG\n";
            m_state.stroke = rgb;
        }
        if (m_state.lineWidth != width) {
            putNumber(m_c, width);
            m_c += " w\n";
            m_state.lineWidth = width;
        }
    }
    void putRect(const QRectF& r)
    {
        putNumber(m_c, r.left());
        m_c += ' ';
        putNumber(m_c, r.top());
        m_c += ' ';
        putNumber(m_c, r.width());
        m_c += ' ';
        putNumber(m_c, r.height());
        m_c += " re";
    }
    int imageObject(const QImage& image);

    const ReportDocument& m_doc;
    libdeflate_compressor* m_deflate = nullptr;
    QSaveFile* m_file = nullptr;
    qint64 m_offset = 0;
    bool m_failed = false;
    int m_lastObject = kInfo;
    // Numbers never started keep offset 0.
    std::vector<qint64> m_offsets;   // by object number
    std::vector<int> m_pageObjects;
    std::array<bool, 12> m_fontUsed{};
    // An image already written is found again by its cacheKey, so the same image on several pages
    // is stored once.
    QHash<qint64, int> m_imageByKey;   // QImage::cacheKey -> image number
    std::vector<int> m_imageObjects;
    std::string m_c;   // the page's content
    std::string m_packed;
    State m_state;
};

void Writer::put(const char* s, size_t n)
{
    // After a short write the rest is skipped but the offset keeps counting; the failure surfaces
    // at the end of write.
    if (m_failed) return;
    if (m_file->write(s, qint64(n)) != qint64(n)) m_failed = true;
    m_offset += qint64(n);
}

void Writer::startObject(int n)
{
    // Grows the table as needed and records where the object begins, for the cross-reference
    // table.
    if (size_t(n) >= m_offsets.size()) m_offsets.resize(size_t(n) + 1, 0);
    m_offsets[size_t(n)] = m_offset;
    std::string head;
    putInt(head, n);
    head += " 0 obj\n";
    put(head);
}

void Writer::putStream(int n, const std::string& dict, const std::string& data, bool pack)
{
    const char* body = data.data();
    size_t length = data.size();
    bool packed = false;
    // The compressed form is used only when it is strictly smaller. m_packed is reused between
    // streams and only grows. Empty data is written unpacked with length 0.
    if (pack && m_deflate && !data.empty()) {
        const size_t bound = libdeflate_zlib_compress_bound(m_deflate, data.size());
        if (m_packed.size() < bound) m_packed.resize(bound);
        const size_t got = libdeflate_zlib_compress(m_deflate, data.data(), data.size(), m_packed.data(), bound);
        if (got > 0 && got < data.size()) {
            body = m_packed.data();
            length = got;
            packed = true;
        }
    }
    startObject(n);
    std::string head = "<<";
    head += dict;
    head += " /Length ";
    putInt(head, qint64(length));
    if (packed) head += " /Filter /FlateDecode";
    head += " >>\nstream\n";
    put(head);
    put(body, length);
    // 18 is the length of this literal.
    put("\nendstream\nendobj\n", 18);
}

void Writer::fillRect(const QRectF& r, const QColor& c)
{
    // Invalid, fully transparent and empty rectangles draw nothing. Text mode is closed first,
    // since path operators are not allowed between BT and ET.
    if (!c.isValid() || c.alpha() == 0 || r.isEmpty()) return;
    endText();
    setFill(c);
    putRect(r);
    m_c += " f\n";
}

void Writer::strokeRect(const QRectF& r, const QColor& c, double width)
{
    if (!c.isValid() || c.alpha() == 0) return;
    endText();
    setStroke(c, width);
    putRect(r);
    m_c += " S\n";
}

void Writer::line(const QLineF& l, const QColor& c, double width)
{
    if (!c.isValid() || c.alpha() == 0) return;
    endText();
    setStroke(c, width);
    putNumber(m_c, l.x1());
    m_c += ' ';
    putNumber(m_c, l.y1());
    m_c += " m ";
    putNumber(m_c, l.x2());
    m_c += ' ';
    putNumber(m_c, l.y2());
    m_c += " l S\n";
}

// One line of text, its width as laid out; the standard font is scaled
// across to that width.
void Writer::textLine(const PdfFont& f, const QString& text, qsizetype from, qsizetype count, double x,
                      double baseline, double width, const QColor& color, bool underline)
{
    // The natural width is summed from the standard face's widths, in thousandths of the size.
    const QChar* s = text.constData() + from;
    double standard = 0;
    bool ink = false;
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned char code = winAnsi(s[i].unicode());
        standard += f.widths->w[code];
        // A line of only spaces and no-break spaces emits no text operators, though its underline
        // is still drawn.
        if (code != 0x20 && code != 0xA0) ink = true;
    }
    if (ink) {
        if (!m_state.inText) {
            m_c += "BT\n";
            m_state.inText = true;
        }
        setFill(color);
        // Selecting a face marks it used, and only used faces get a font object in write.
        if (m_state.font != f.standard || m_state.fontSize != f.size) {
            m_c += "/F";
            putInt(m_c, f.standard);
            m_c += ' ';
            putNumber(m_c, f.size);
            m_c += " Tf\n";
            m_state.font = f.standard;
            m_state.fontSize = f.size;
            m_fontUsed[size_t(f.standard)] = true;
        }
        const double natural = standard * f.size / 1000.0;
        // Tz is the percentage that stretches the standard face to the laid-out width, rounded to
        // hundredths: a width of 1000 twips against a natural 950 gives 105.26. A line with no
        // natural width keeps 100.
        const double scale = natural > 0 ? std::round(100.0 * width / natural * 100) / 100 : 100;
        if (std::fabs(scale - m_state.scale) >= 0.01) {
            putNumber(m_c, scale);
            m_c += " Tz\n";
            m_state.scale = scale;
        }
        // The text matrix flips y back, since the page matrix counts downward from the top, so
        // glyphs stand upright with their baseline at the given y.
        m_c += "1 0 0 -1 ";
        putNumber(m_c, x);
        m_c += ' ';
        putNumber(m_c, baseline);
        m_c += " Tm ";
        putString(m_c, s, count);
        m_c += " Tj\n";
    }
    // The underline is a filled bar centred on underlinePos below the baseline and as wide as the
    // drawn text.
    if (underline && width > 0)
        fillRect(QRectF(x, baseline + f.underlinePos - f.underlineWidth / 2, width, f.underlineWidth), color);
}

// Texts are placed as the painter's text layout places them: the first
// baseline an ascent below the top, lines a line spacing apart (rounded up
// to a whole unit), the block aligned in its box, clipped to the box when
// it does not fit (descenders of the last line may hang below it).
void Writer::text(const ReportItem& it)
{
    const QString& t = it.text;
    const PdfFont& f = pdfFont(it.font());
    const QRectF& r = it.rect();
    const qsizetype n = t.size();
    const QChar* s = t.constData();
    double width = 0;
    bool breaks = false;
    // Line breaks add no width; every other character adds its advance by WinAnsi code.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (isBreak(c)) breaks = true;
        else width += f.advance[winAnsi(c)];
    }
    const double lineHeight = f.ascent + f.descent;
    const auto alignX = [&](double w) {
        // Right alignment wins over centring, and with neither flag the text starts at the left
        // edge. Vertically, bottom wins over centre in the same way.
        if (it.align & Qt::AlignRight) return r.right() - w;
        if (it.align & Qt::AlignHCenter) return r.left() + (r.width() - w) / 2;
        return r.left();
    };
    const auto alignY = [&](double h) {
        if (it.align & Qt::AlignBottom) return r.bottom() - h;
        if (it.align & Qt::AlignVCenter) return r.top() + (r.height() - h) / 2;
        return r.top();
    };

    // One line with no break that is either unwrapped or fits is drawn directly, without the text
    // layout.
    if (!breaks && (!it.wrap || width <= r.width())) {
        // Half a twip of overflow in width, or one twip of ascent over the box height, is allowed
        // before clipping.
        const bool clip = width > r.width() + 0.5 || f.ascent > r.height() + 1;
        if (clip) endText();
        // The state is saved before the clip's q so it can be set back after Q.
        const State saved = m_state;
        if (clip) {
            m_c += "q ";
            putRect(r);
            m_c += " W n\n";
        }
        textLine(f, t, 0, n, alignX(width), alignY(lineHeight) + f.ascent, width, it.color(), it.font().underline);
        if (clip) {
            endText();
            m_c += "Q\n";
            m_state = saved;
        }
        return;
    }

    // Several lines: the painter's line breaking, at word boundaries within
    // the box when the text wraps, at every line break.
    QString laid = t;
    // Every break form becomes Qt's line separator, at which QTextLayout always breaks.
    laid.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    laid.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, f.qfont);
    QTextOption option;
    option.setWrapMode(it.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    struct Line {
        qsizetype from, count;
        double y, width;
    };
    std::vector<Line> lines;
    double y = 0;
    bool clip = false;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        // Without wrapping, each line gets a width no text reaches, so only the separators split
        // the text.
        l.setLineWidth(it.wrap ? r.width() : 1e9);
        // Each line after the first sits one line spacing lower, rounded up to a whole twip: with
        // ascent 200, descent 50 and leading 10, lines fall at 0, 260 and 520.
        if (!lines.empty()) y = std::ceil(y + lineHeight + f.leading);
        qsizetype from = l.textStart(), count = l.textLength();
        while (count > 0 && laid.at(from + count - 1) == QChar::LineSeparator) --count;
        // What the line shows: its width without the spaces it broke at.
        const double w = l.naturalTextWidth();
        // A line wider than the box by more than half a twip turns on clipping, as a word longer
        // than the box can.
        if (w > r.width() + 0.5) clip = true;
        lines.push_back({from, count, y, w});
    }
    layout.endLayout();
    const double height = lines.empty() ? 0 : y + lineHeight;
    // The last line's descenders may hang below the box.
    if (height - f.descent > r.height() + 1) clip = true;
    // The block runs from the first line's top to the last line's bottom, and alignment places
    // that block in the box.
    const double top = alignY(height);
    if (clip) endText();
    const State saved = m_state;
    if (clip) {
        m_c += "q ";
        putRect(r);
        m_c += " W n\n";
    }
    for (const Line& l : lines) {
        qsizetype count = l.count;
        // Spaces at a wrap are not drawn; the width is of what is.
        double w = 0;
        while (count > 0 && laid.at(l.from + count - 1) == QLatin1Char(' ') && it.wrap) --count;
        // The drawn width is summed from the advances of the characters drawn, while alignment
        // uses the layout's natural width for the line.
        for (qsizetype i = 0; i < count; ++i) w += f.advance[winAnsi(laid.at(l.from + i).unicode())];
        textLine(f, laid, l.from, count, alignX(l.width), top + l.y + f.ascent, w, it.color(), it.font().underline);
    }
    if (clip) {
        endText();
        m_c += "Q\n";
        m_state = saved;
    }
}

int Writer::imageObject(const QImage& source)
{
    const auto found = m_imageByKey.constFind(source.cacheKey());
    if (found != m_imageByKey.constEnd()) return *found;
    const bool alpha = source.hasAlphaChannel();
    // Gray storage is chosen only for images without an alpha channel. An image with alpha is
    // split into RGB samples and a gray mask of its alpha bytes.
    const bool gray = !alpha && source.isGrayscale();
    const QImage img = source.convertToFormat(gray ? QImage::Format_Grayscale8
                                                   : alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    std::string pixels, mask;
    pixels.reserve(size_t(w) * size_t(h) * (gray ? 1 : 3));
    if (alpha) mask.reserve(size_t(w) * size_t(h));
    bool translucent = false;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const char*>(img.constScanLine(y));
        if (gray) pixels.append(line, size_t(w));
        else if (!alpha) pixels.append(line, size_t(w) * 3);
        else
            for (int x = 0; x < w; ++x) {
                pixels.append(line + 4 * x, 3);
                mask += line[4 * x + 3];
                if (static_cast<unsigned char>(line[4 * x + 3]) != 0xFF) translucent = true;
            }
    }
    int maskObject = 0;
    const auto dims = [&](const char* space) {
        std::string d = " /Type /XObject /Subtype /Image /Width ";
        putInt(d, w);
        d += " /Height ";
        putInt(d, h);
        d += " /ColorSpace /";
        d += space;
        d += " /BitsPerComponent 8";
        return d;
    };
    // The mask is written first so the image dictionary can name its object. When every alpha byte
    // is 0xFF, no mask is written.
    if (translucent) {
        maskObject = newObject();
        putStream(maskObject, dims("DeviceGray"), mask, true);
    }
    const int n = newObject();
    std::string dict = dims(gray ? "DeviceGray" : "DeviceRGB");
    dict += " /Interpolate true";
    if (maskObject) {
        dict += " /SMask ";
        putInt(dict, maskObject);
        dict += " 0 R";
    }
    putStream(n, dict, pixels, true);
    // The answer is the index that names the image /ImN in the resources, not its object number.
    const int number = int(m_imageObjects.size());
    m_imageObjects.push_back(n);
    m_imageByKey.insert(source.cacheKey(), number);
    return number;
}

void Writer::picture(const ReportItem& it)
{
    // Null pictures and empty boxes draw nothing; the caller still draws the border.
    if (it.picture().isNull() || it.rect().isEmpty()) return;
    QRectF box = it.rect();
    bool clip = false;
    switch (it.fit) {
    case ReportItem::Fit::Stretch: break;
    case ReportItem::Fit::Zoom: {
        // Zoom keeps the picture's proportions, fits it inside the box and centres it there.
        const QSizeF s = QSizeF(it.picture().size()).scaled(it.rect().size(), Qt::KeepAspectRatio);
        box = QRectF(QPointF(0, 0), s);
        box.moveCenter(it.rect().center());
        break;
    }
    case ReportItem::Fit::Clip: {
        // Natural size: the picture's own resolution, 96 dots per inch when it has none.
        const double dpm = it.picture().dotsPerMeterX() > 0 ? it.picture().dotsPerMeterX() : 96 / 0.0254;
        // Twips per dot are 1440 over dots per inch: at 96 dpi a dot is 15 twips, so a 200 by 100
        // picture takes 3000 by 1500 twips from the box's top-left, clipped to the box.
        const double twipsPerDot = 1440.0 / (dpm * 0.0254);
        box = QRectF(it.rect().topLeft(), QSizeF(it.picture().size()) * twipsPerDot);
        clip = true;
        break;
    }
    }
    const int image = imageObject(it.picture());
    endText();
    const State saved = m_state;
    m_c += "q ";
    if (clip) {
        putRect(it.rect());
        m_c += " W n ";
    }
    // The image's first row at the top of the box.
    putNumber(m_c, box.width());
    m_c += " 0 0 ";
    // The matrix maps the unit square onto the box. With the negative height and the origin at the
    // box's bottom, row 0 lands at the top in the page's downward coordinates.
    putNumber(m_c, -box.height());
    m_c += ' ';
    putNumber(m_c, box.left());
    m_c += ' ';
    putNumber(m_c, box.bottom());
    m_c += " cm /Im";
    putInt(m_c, image);
    m_c += " Do Q\n";
    m_state = saved;
}

void Writer::page(const ReportPage& pg)
{
    // Each page starts from an empty buffer and a fresh state, since every content stream begins
    // in the default graphics state.
    m_c.clear();
    m_state = State{};
    const double heightPt = pg.size.height() / 20.0;
    // One unit is a twip, from the top-left corner down, as the document counts.
    m_c += "0.05 0 0 -0.05 0 ";
    // A twip is a twentieth of a point, hence 0.05; y is negated and the origin moved to the top
    // of the page, and "2 j" sets bevelled line joins.
    putNumber(m_c, heightPt);
    m_c += " cm 2 j\n";
    for (auto at = pg.items.begin(); at != pg.items.end(); ++at) {
        const ReportItem& it = at.placed();
        switch (it.kind) {
        case ReportItem::Kind::Text:
            // A text item draws its fill, then its border, then the text over both. Text with no
            // characters or a fully transparent colour is not drawn.
            if (it.fill().isValid()) fillRect(it.rect(), it.fill());
            border(it);
            if (!it.text.isEmpty() && it.color().alpha() != 0) text(it);
            break;
        case ReportItem::Kind::Line: line(it.line(), it.color(), it.penWidth()); break;
        case ReportItem::Kind::Rect:
            if (it.fill().isValid()) fillRect(it.rect(), it.fill());
            border(it);
            break;
        case ReportItem::Kind::Picture:
            picture(it);
            border(it);
            break;
        }
    }
    endText();

    // The content is written only after all items, so images first met on this page get lower
    // object numbers than its content.
    const int content = newObject();
    putStream(content, std::string(), m_c, true);
    const int pageObject = newObject();
    startObject(pageObject);
    std::string d = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    // The MediaBox is in points, twips divided by 20.
    putNumber(d, pg.size.width() / 20.0);
    d += ' ';
    putNumber(d, heightPt);
    d += "] /Resources 3 0 R /Contents ";
    putInt(d, content);
    d += " 0 R >>\nendobj\n";
    put(d);
    m_pageObjects.push_back(pageObject);
}

bool Writer::write(const QString& path, QString* error)
{
    QSaveFile file(path);
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the target as it was.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("No se pudo escribir el archivo %1.").arg(path);
        return false;
    }
    m_file = &file;
    // The version line and a binary comment line, 15 bytes together.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);

    // A document without pages still gets one blank page, 12240 by 15840 twips, so the page tree
    // is never empty.
    if (m_doc.pages.empty()) page(ReportPage{QSizeF(12240, 15840), {}});
    for (const ReportPage& pg : m_doc.pages) {
        page(pg);
        // Pages stop at the first failed write. The later puts are skipped, and write reports the
        // failure at the end.
        if (m_failed) break;
    }

    // Fonts, the resources every page shares, the page tree, the catalog.
    std::string fonts, d;
    // Only faces some text selected get a font object. Each lists widths for codes 32 to 255,
    // rounded to whole thousandths, 16 to a line.
    for (int i = 0; i < 12; ++i) {
        if (!m_fontUsed[size_t(i)]) continue;
        const int n = newObject();
        startObject(n);
        d = "<< /Type /Font /Subtype /Type1 /BaseFont /";
        d += kBaseFont[i / 4][i % 4];
        d += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
        const StandardWidths& w = standardWidths(i);
        for (int c = 32; c < 256; ++c) {
            putNumber(d, std::round(w.w[size_t(c)]));
            d += c % 16 == 15 ? '\n' : ' ';
        }
        d += "] >>\nendobj\n";
        put(d);
        fonts += " /F";
        putInt(fonts, i);
        fonts += ' ';
        putInt(fonts, n);
        fonts += " 0 R";
    }
    // One resource dictionary is shared by every page, naming fonts /F0 to /F11 by face index and
    // images /Im0 onward.
    startObject(kResources);
    d = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
    d += fonts;
    d += " >>";
    if (!m_imageObjects.empty()) {
        d += " /XObject <<";
        for (size_t i = 0; i < m_imageObjects.size(); ++i) {
            d += " /Im";
            putInt(d, qint64(i));
            d += ' ';
            putInt(d, m_imageObjects[i]);
            d += " 0 R";
        }
        d += " >>";
    }
    d += " >>\nendobj\n";
    put(d);

    startObject(kPages);
    d = "<< /Type /Pages /Count ";
    putInt(d, qint64(m_pageObjects.size()));
    d += " /Kids [";
    for (size_t i = 0; i < m_pageObjects.size(); ++i) {
        putInt(d, m_pageObjects[i]);
        // Page references are put ten to a line.
        d += i % 10 == 9 ? " 0 R\n" : " 0 R ";
    }
    d += "] >>\nendobj\n";
    put(d);

    startObject(kCatalog);
    put(std::string("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));

    startObject(kInfo);
    d = "<< /Creator (Kelo) /Producer (Kelo) /CreationDate (D:";
    d += QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    d += ')';
    if (!m_doc.title.isEmpty()) {
        d += " /Title ";
        d += infoString(m_doc.title);
    }
    d += " >>\nendobj\n";
    put(d);

    // Every number up to m_lastObject gets an entry, each exactly 20 bytes long, and entry 0 heads
    // the free list.
    const qint64 xref = m_offset;
    d = "xref\n0 ";
    putInt(d, m_lastObject + 1);
    d += "\n0000000000 65535 f \n";
    m_offsets.resize(size_t(m_lastObject) + 1, 0);
    char entry[24];
    for (int i = 1; i <= m_lastObject; ++i) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[size_t(i)]));
        d += entry;
    }
    d += "trailer\n<< /Size ";
    putInt(d, m_lastObject + 1);
    d += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    putInt(d, xref);
    d += "\n%%EOF\n";
    put(d);

    // A failed write and a failed commit give the same message.
    if (m_failed || !file.commit()) {
        if (error) *error = QStringLiteral("No se pudo escribir el archivo %1.").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool PdfWriter::canWrite(const ReportDocument& doc)
{
    // Only texts are checked, because lines, rectangles and pictures can always be written. A text
    // needs a standard face, and each of its characters needs a WinAnsi code or must be a line
    // break.
    for (const ReportPage& pg : doc.pages)
        for (auto at = pg.items.begin(); at != pg.items.end(); ++at) {
            const ReportItem& it = at.placed();
            if (it.kind != ReportItem::Kind::Text || it.text.isEmpty()) continue;
            if (pdfFont(it.font()).standard < 0) return false;
            const QChar* s = it.text.constData();
            for (qsizetype i = 0, n = it.text.size(); i < n; ++i) {
                const char16_t c = s[i].unicode();
                if (!winAnsi(c) && !isBreak(c)) return false;
            }
        }
    return true;
}

bool PdfWriter::write(const ReportDocument& doc, const QString& path, QString* error)
{
    // Each call uses its own Writer, so only the static font and colour tables carry over between
    // files.
    Writer w(doc);
    return w.write(path, error);
}

} // namespace kelo
