#include "ReportFonts.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace kelo {

namespace {

struct Mapped {
    QStringList families;   // first installed wins
    double cpi = 0;         // fixed pitch: characters per inch
    double sizeFactor = 1;  // double-size device fonts
    int stretch = 0;        // fixed stretch when a narrow family is missing
};

const QString kSans = QStringLiteral("Liberation Sans");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kDejaSans = QStringLiteral("DejaVu Sans");
const QString kDejaMono = QStringLiteral("DejaVu Sans Mono");

bool installed(const QString& family) { return QFontDatabase::hasFamily(family); }

Mapped mapName(const QString& name)
{
    static const QRegularExpression bracket(QStringLiteral("\\[[^\\]]*\\]\\s*$"));
    static const QRegularExpression cpiRe(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*cpi"));
    QString n = name.trimmed().toLower();
    n.remove(bracket);
    n = n.trimmed();

    Mapped m;
    const auto mono = [&](double cpi, double factor = 1) {
        m.families = {kMono, kDejaMono};
        m.cpi = cpi;
        m.sizeFactor = factor;
    };
    if (const auto match = cpiRe.match(n); match.hasMatch()) mono(match.captured(1).toDouble());
    else if (n.startsWith(QLatin1String("fonta"))) mono(15);    // receipt printer font A, 12 dots at 180 dpi
    else if (n.startsWith(QLatin1String("fontb"))) mono(20);    // font B, 9 dots
    else if (n == QLatin1String("b22")) mono(10, 2);            // font B at double width and height
    else if (n == QLatin1String("a22")) mono(7.5, 2);
    else if (n == QLatin1String("arial narrow")) {
        if (installed(kNarrow)) m.families = {kNarrow};
        else {
            m.families = {kSans, kDejaSans};
            m.stretch = 82;
        }
    } else if (n == QLatin1String("arial") || n == QLatin1String("helvetica") || n == QLatin1String("ms sans serif")
               || n == QLatin1String("microsoft sans serif") || n == QLatin1String("tahoma")
               || n == QLatin1String("verdana") || n == QLatin1String("calibri") || n.isEmpty())
        m.families = {kSans, kDejaSans};
    else if (n == QLatin1String("times new roman") || n == QLatin1String("times"))
        m.families = {kSerif, kDejaSans};
    else if (n == QLatin1String("courier new") || n == QLatin1String("courier") || n == QLatin1String("lucida console")
             || n == QLatin1String("consolas"))
        m.families = {kMono, kDejaMono};
    else if (installed(name.trimmed()))
        m.families = {name.trimmed()};
    else
        m.families = {kSans, kDejaSans};
    return m;
}

const Mapped& mapped(const QString& name)
{
    static QHash<QString, Mapped> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.insert(name, mapName(name));
    return *it;
}

QFont build(const ReportFont& f)
{
    const Mapped& m = mapped(f.family);
    QFont q;
    QStringList fams;
    for (const QString& fam : m.families)
        if (installed(fam)) fams << fam;
    if (fams.isEmpty()) fams = m.families;
    q.setFamilies(fams);
    q.setStyleHint(m.cpi > 0 ? QFont::Monospace : QFont::SansSerif);
    q.setPixelSize(qMax(1, qRound(f.size * m.sizeFactor * 20)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    if (m.cpi > 0) {
        const double natural = QFontMetricsF(q).horizontalAdvance(QLatin1Char('0'));
        if (natural > 0) q.setStretch(qBound(1, qRound(100.0 * (1440.0 / m.cpi) / natural), 4000));
    } else if (m.stretch > 0) {
        q.setStretch(m.stretch);
    }
    return q;
}

struct Entry {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    // Asked for every text placed: taken from the metrics once.
    double height = 0;
    double descent = 0;
    // Widths of the texts measured in this font: a report's cells repeat
    // (names, dates, amounts), and shaping a text costs far more than
    // looking it up. Emptied when it grows large.
    mutable QHash<QString, double> widths;
    struct Wrapped {
        double width;
        int align;
        QString text;
        bool operator==(const Wrapped&) const = default;
        friend size_t qHash(const Wrapped& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width, k.align); }
    };
    mutable QHash<Wrapped, double> heights;

    // Advances of the Latin-1 characters; 0 until measured.
    mutable double advances[256] = {};

    // Texts of Latin-1 characters without an "f" (which starts every
    // ligature of these fonts) are as wide as their characters: kerning is
    // off. Amounts, dates, codes and most names are.
    static bool simple(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF || u == u'f') return false;
        }
        return true;
    }

    // Whether a simple text shows whole on one line of the box, as fits
    // finds when it does.
    bool fitsOnOneLine(const QSizeF& box, const QString& text) const
    {
        return width(text) <= box.width() + 0.5 && height <= box.height() + descent + 1;
    }

    double width(const QString& text) const
    {
        if (simple(text)) {
            double w = 0;
            for (const QChar c : text) {
                double& a = advances[c.unicode()];
                if (a == 0) a = metrics->horizontalAdvance(c);
                w += a;
            }
            return w;
        }
        if (const auto it = widths.constFind(text); it != widths.cend()) return *it;
        if (widths.size() >= 50000) widths.clear();
        const double w = metrics->horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
};

const Entry& entry(const ReportFont& f)
{
    static PerFont<Entry> fonts;
    return fonts.get(f, [](Entry& e, const ReportFont& font) {
        e.font = build(font);
        e.metrics = std::make_unique<QFontMetricsF>(e.font);
        e.height = e.metrics->height();
        e.descent = e.metrics->descent();
    });
}

} // namespace

QFont ReportFonts::font(const ReportFont& f) { return entry(f).font; }

QString ReportFonts::family(const QString& name)
{
    for (const QString& fam : mapped(name).families)
        if (installed(fam)) return fam;
    return mapped(name).families.value(0);
}

double ReportFonts::charactersPerInch(const QString& name) { return mapped(name).cpi; }

double ReportFonts::lineHeight(const ReportFont& f) { return entry(f).height; }

double ReportFonts::descent(const ReportFont& f) { return entry(f).descent; }

double ReportFonts::textWidth(const ReportFont& f, const QString& text)
{
    return entry(f).width(text);
}

double ReportFonts::wrappedHeight(const ReportFont& f, double width, const QString& text, Qt::Alignment align)
{
    if (text.isEmpty()) return lineHeight(f);
    const Entry& e = entry(f);
    // A growing box measures its text on every row: the same texts often.
    const Entry::Wrapped key{width, int(align & Qt::AlignHorizontal_Mask), text};
    if (const auto it = e.heights.constFind(key); it != e.heights.cend()) return *it;
    if (e.heights.size() >= 20000) e.heights.clear();
    const QRectF r = e.metrics->boundingRect(QRectF(0, 0, qMax(1.0, width), 1e7),
                                             int(Qt::TextWordWrap | (align & Qt::AlignHorizontal_Mask)), text);
    const double h = qMax(r.height(), e.height);
    e.heights.insert(key, h);
    return h;
}

bool ReportFonts::fits(const ReportFont& f, const QSizeF& box, const QString& text, bool wrap)
{
    if (text.isEmpty()) return true;
    const Entry& e = entry(f);
    const QFontMetricsF& fm = *e.metrics;
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    // The last line's descenders may hang below the box: the painters do
    // not clip them.
    const double room = box.height() + fm.descent() + 1;
    if (!breaks) {
        if (e.width(text) <= box.width() + 0.5) return fm.height() <= room;
        if (!wrap) return false;
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = t.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!wrap) {
            if (e.width(line) > box.width() + 0.5) return false;
            continue;
        }
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (e.width(word) > box.width() + 0.5) return false;
    }
    const int flags = wrap ? int(Qt::TextWordWrap) : 0;
    const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(1.0, box.width()), 1e7), flags, t);
    return qMax(r.height(), fm.height()) <= room;
}

double ReportFonts::smallestSize(double size) { return qMin(size, qMax(5.0, size * 0.65)); }

namespace {
struct FitKey {
    ReportFont font;
    QSizeF box;
    bool wrap;
    QString text;
    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font.family, k.font.size, k.font.bold, k.font.italic, k.font.underline,
                      k.box.width(), k.box.height(), k.wrap);
}

ReportFonts::Fitted fitUncached(const ReportFont& font, const QSizeF& box, const QString& text, bool wrap)
{
    ReportFonts::Fitted out{font, wrap, false};
    if (ReportFonts::fits(font, box, text, wrap)) return out;
    const double floor = ReportFonts::smallestSize(font.size);
    ReportFont f = font;
    // From the design size down by quarter points: the first that fits
    // wins, as designed before broken into lines.
    for (double size = font.size; size >= floor - 1e-9; size = std::ceil(size * 4 - 1) / 4) {
        f.size = size;
        for (const bool w : {wrap, true}) {
            if (!ReportFonts::fits(f, box, text, w)) continue;
            out.font = f;
            out.wrap = w;
            return out;
        }
    }
    out.font.size = floor;
    out.clipped = true;
    return out;
}
} // namespace

ReportFonts::Fitted ReportFonts::fit(const ReportFont& font, const QSizeF& box, const QString& text, bool wrap)
{
    if (text.isEmpty()) return {font, wrap, false};
    // Most texts fit as designed, and are measured faster than looked up.
    if (Entry::simple(text) && entry(font).fitsOnOneLine(box, text)) return {font, wrap, false};
    // A report fits the same texts into the same boxes over and over (names,
    // accounts, dates): each is measured, and broken into lines, once.
    static QHash<FitKey, Fitted> cache;
    FitKey key{font, box, wrap, text};
    if (const auto it = cache.constFind(key); it != cache.cend()) return *it;
    if (cache.size() >= 50000) cache.clear();
    const Fitted f = fitUncached(font, box, text, wrap);
    cache.insert(std::move(key), f);
    return f;
}

bool ReportFonts::fitText(ReportItem& it)
{
    it.clipped = false;
    if (it.kind != ReportItem::Kind::Text || it.text.isEmpty()) return true;
    const Fitted f = fit(it.font(), it.rect().size(), it.text, it.wrap);
    it.setFont(f.font);
    it.wrap = f.wrap;
    it.clipped = f.clipped;
    return !f.clipped;
}

} // namespace kelo
