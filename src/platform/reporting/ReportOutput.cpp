/*
 * Paints report pages, whose unit is the twip, onto any QPainter, and from that one painting
 * renders preview images, prints and writes PDFs, then rebuilds the same texts as an Excel grid.
 * paintPage walks a page's items in order and draws each text, line, rectangle or picture. It
 * queues plain Latin-1 texts in TextBatches so that texts sharing a font and colour become one
 * glyph run. Whatever is about to cover a queued text first draws the queue, so the painting order
 * still holds. renderPage, print and writePdf only scale the painter from twips to their own
 * resolution before calling paintPage. sheetCells ignores the drawing and groups the same texts
 * into rows and columns by position for writeExcel.
 */
#include "ReportOutput.h"
#include "PdfWriter.h"
#include "ReportFonts.h"
#include "platform/data/CompanyFiles.h"
#include "platform/excel/Workbook.h"
#include "platform/format/DisplayFormat.h"
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>


namespace kelo {

namespace {

void drawPicture(QPainter& p, const ReportItem& it)
{
    // A null picture or a box with no area draws nothing; no fit mode runs.
    if (it.picture().isNull() || it.rect().isEmpty()) return;
    switch (it.fit) {
    case ReportItem::Fit::Stretch: p.drawImage(it.rect(), it.picture()); break;
    case ReportItem::Fit::Zoom: {
        // The picture keeps its proportions and is centred in the box: a 200x100 picture in a
        // 1000x1000 box becomes 1000x500, leaving 250 twips empty above and below.
        QSizeF s = QSizeF(it.picture().size()).scaled(it.rect().size(), Qt::KeepAspectRatio);
        QRectF r(QPointF(0, 0), s);
        r.moveCenter(it.rect().center());
        p.drawImage(r, it.picture());
        break;
    }
    case ReportItem::Fit::Clip: {
        // Natural size: the picture's own resolution, 96 dots per inch when it has none.
        const double dpm = it.picture().dotsPerMeterX() > 0 ? it.picture().dotsPerMeterX() : 96 / 0.0254;
        // Twips per picture dot: at 96 dpi, dpm*0.0254 is 96 and 1440/96 is 15, so a 100-dot-wide
        // picture is drawn 1500 twips wide from the box's top left.
        const double twipsPerDot = 1440.0 / (dpm * 0.0254);
        p.save();
        // The clip cuts off whatever runs past the box; save and restore keep the clip from
        // reaching later items.
        p.setClipRect(it.rect());
        p.drawImage(QRectF(it.rect().topLeft(), QSizeF(it.picture().size()) * twipsPerDot), it.picture());
        p.restore();
        break;
    }
    }
}

// Single-line texts of the Latin-1 range are drawn as glyph runs from a
// per-font table of glyph ids and advances: the painter's own text path
// lays out and shapes every text again, which is most of a PDF's time.
// Anything else (wrapped, several lines, other scripts, stretched or
// missing glyphs, text wider than its box) takes the painter's text path.
struct GlyphFont {
    QRawFont raw;
    // Set only when every step of the setup lambda succeeds; otherwise each text in this font
    // takes the painter's path.
    bool usable = false;
    double ascent = 0;
    double height = 0;      // one line: ascent and descent, as a text layout counts it
    // Indexed by Latin-1 code; a glyph id of 0 marks a character the font lacks, and add refuses
    // such texts.
    quint32 glyph[256] = {};
    double advance[256] = {};
};

const GlyphFont& glyphFont(const ReportFont& f)
{
    static PerFont<GlyphFont> fonts;
    // Any early return in this lambda leaves usable false.
    return fonts.get(f, [](GlyphFont& gf, const ReportFont& font) {
        const QFont qf = ReportFonts::font(font);
        // Stretched fonts are refused, since the raw font's advances would not match what the
        // painter draws.
        if (qf.stretch() != QFont::AnyStretch && qf.stretch() != QFont::Unstretched) return;
        gf.raw = QRawFont::fromFont(qf);
        if (!gf.raw.isValid()) return;
        // Holds all 256 codes, control characters included, so that ids[i] and adv[i] line up with
        // code i.
        QString latin1(256, QChar());
        for (int i = 0; i < 256; ++i) latin1[i] = QChar(i);
        const QList<quint32> ids = gf.raw.glyphIndexesForString(latin1);
        const QList<QPointF> adv = gf.raw.advancesForGlyphIndexes(ids);
        // If the lists are not exactly 256 long, the codes would no longer line up, so the font
        // stays unusable.
        if (ids.size() != 256 || adv.size() != 256) return;
        for (int i = 0; i < 256; ++i) {
            gf.glyph[i] = ids[i];
            gf.advance[i] = adv[i].x();
        }
        const QFontMetricsF fm(qf);
        gf.ascent = fm.ascent();
        // Rounded up, to count whole units as a text layout does; add uses it for vertical
        // alignment.
        gf.height = std::ceil(fm.ascent() + fm.descent());
        gf.usable = true;
    });
}

// Texts waiting to be drawn, one glyph run per font and colour: a PDF then
// gets one text object for many texts instead of one each. What waits is
// drawn before anything that would cover it and at the end of the page, so
// that what is painted over what stays as the items say.
class TextBatches {
public:
    // Places a text; false when it must take the painter's text path.
    bool add(const ReportItem& it)
    {
        // Wrapped and underlined texts always go to the painter.
        if (it.wrap || it.font().underline) return false;
        const GlyphFont& gf = glyphFont(it.font());
        if (!gf.usable) return false;
        const qsizetype n = it.text.size();
        const QChar* s = it.text.constData();
        double width = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ch = s[i].unicode();
            // Control characters, DEL, the C1 range, anything past Latin-1 and glyphs the font
            // lacks are rejected here. This happens before anything is appended, so a refused text
            // leaves the batches untouched.
            if (ch < 0x20 || ch >= 0x100 || (ch >= 0x7F && ch < 0xA0) || !gf.glyph[ch]) return false;
            width += gf.advance[ch];
        }
        const QRectF& r = it.rect();
        // A text that does not fit its box is clipped: the painter's path
        // does that. Descenders below the box are not a misfit.
        if (width > r.width() || gf.ascent > r.height() + 1) return false;
        double x = r.left();
        // With a box at left 100 and width 1000 and a text 400 wide, right alignment gives x = 700
        // and centring gives 100 + 300 = 400.
        if (it.align & Qt::AlignRight) x = r.right() - width;
        else if (it.align & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
        double top = r.top();
        // Vertical alignment uses the line height, so a bottom-aligned text's descent ends at the
        // box's bottom.
        if (it.align & Qt::AlignBottom) top = r.bottom() - gf.height;
        else if (it.align & Qt::AlignVCenter) top = r.top() + (r.height() - gf.height) / 2;
        const double baseline = top + gf.ascent;

        // Batches are matched by the GlyphFont's address and the colour; a linear search is enough
        // for the few font and colour pairs on a page.
        Batch* b = nullptr;
        for (Batch& candidate : m_batches)
            if (candidate.font == &gf && candidate.color == it.color()) {
                b = &candidate;
                break;
            }
        if (!b) {
            // A new pair gets its own batch; b is taken after push_back, so a reallocation cannot
            // leave it dangling.
            m_batches.push_back({&gf, it.color(), {}, {}});
            b = &m_batches.back();
        }
        // Each glyph is placed at an absolute position on the baseline; the run is later drawn
        // from origin (0,0).
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ch = s[i].unicode();
            b->ids.append(gf.glyph[ch]);
            b->positions.append(QPointF(x, baseline));
            x += gf.advance[ch];
        }
        // The union of waiting boxes; flushUnder tests overlap against it alone, not against each
        // text.
        m_pending = m_pending.isNull() ? r : m_pending.united(r);
        return true;
    }

    // Draws what waits when area would cover part of it.
    bool flushUnder(QPainter& p, const QRectF& area)
    {
        // Nothing waits, or the area misses every waiting box: nothing is drawn and the pen is
        // unchanged.
        if (m_pending.isNull() || !m_pending.intersects(area)) return false;
        return flush(p);
    }

    // Draws what waits; true when the painter's pen changed.
    bool flush(QPainter& p)
    {
        bool drew = false;
        for (Batch& b : m_batches) {
            // Emptied batches stay in the list, so later texts with the same font and colour reuse
            // them.
            if (b.ids.isEmpty()) continue;
            QGlyphRun run;
            run.setRawFont(b.font->raw);
            run.setGlyphIndexes(b.ids);
            run.setPositions(b.positions);
            // Each batch sets its own pen, which is why the caller must forget the pen it last
            // set.
            p.setPen(b.color);
            p.drawGlyphRun(QPointF(0, 0), run);
            b.ids.clear();
            b.positions.clear();
            drew = true;
        }
        // Cleared even when no batch drew.
        m_pending = QRectF();
        return drew;
    }

private:
    struct Batch {
        const GlyphFont* font;
        QColor color;
        QList<quint32> ids;
        QList<QPointF> positions;
    };
    std::vector<Batch> m_batches;
    QRectF m_pending;   // the boxes of the texts that wait
};

QPageLayout pageLayoutFor(const QSizeF& twipsSize)
{
    // The page size is always given short side by long side, with the orientation saying which way
    // round.
    const bool landscape = twipsSize.width() > twipsSize.height();
    // Twips divided by 20 give points: 15840x12240 twips becomes a 612x792 point page in
    // landscape.
    const QSizeF points(qMin(twipsSize.width(), twipsSize.height()) / 20.0,
                        qMax(twipsSize.width(), twipsSize.height()) / 20.0);
    return QPageLayout(QPageSize(points, QPageSize::Point), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

// Items are drawn in the page's order. Each opaque drawing first calls cover with the area it
// paints, so that texts queued earlier still end up underneath it. Any drawing that sets its own
// pen clears textPenSet.
void ReportOutput::paintPage(QPainter& p, const ReportPage& page)
{
    // Font and pen are set only when they change: each change is written
    // into a PDF page.
    const ReportFont* font = nullptr;
    // The last pen set for painter-path texts; valid only while textPenSet is true.
    QColor textPen;
    bool textPenSet = false;
    TextBatches batches;
    // Whatever covers an area first draws the texts waiting under it.
    const auto cover = [&](const QRectF& area) {
        // A flush sets the pen to each batch's colour, so the text pen must be set again.
        if (batches.flushUnder(p, area)) textPenSet = false;
    };
    const auto border = [&](const ReportItem& it) {
        // The covered area grows by the pen width, because the stroke reaches beyond the
        // rectangle's edge.
        cover(it.rect().adjusted(-it.penWidth(), -it.penWidth(), it.penWidth(), it.penWidth()));
        p.setPen(QPen(it.color(), it.penWidth()));
        p.setBrush(Qt::NoBrush);
        p.drawRect(it.rect());
        textPenSet = false;
    };
    for (auto at = page.items.begin(); at != page.items.end(); ++at) {
        const ReportItem& it = at.placed();
        switch (it.kind) {
        case ReportItem::Kind::Text: {
            if (it.fill().isValid()) {
                cover(it.rect());
                p.fillRect(it.rect(), it.fill());
            }
            if (it.border) border(it);
            // Empty texts draw nothing; texts accepted by the batches are done here; the rest fall
            // through to the painter.
            if (it.text.isEmpty() || batches.add(it)) break;
            if (!textPenSet || textPen != it.color()) {
                p.setPen(it.color());
                textPen = it.color();
                textPenSet = true;
            }
            // Fonts are compared by value, so consecutive texts with equal fonts set the painter's
            // font only once.
            if (!font || !(*font == it.font())) {
                p.setFont(ReportFonts::font(it.font()));
                font = &it.font();
            }
            int flags = int(it.align);
            if (it.wrap) flags |= Qt::TextWordWrap;
            // Clipping costs a clip path per text in a PDF: only where the text overflows.
            if (ReportFonts::fits(it.font(), it.rect().size(), it.text, it.wrap)) flags |= Qt::TextDontClip;
            p.drawText(it.rect(), flags, it.text);
            break;
        }
        case ReportItem::Kind::Line:
            // normalized gives the line's bounding box whatever its direction, before the pen
            // width is added around it.
            cover(QRectF(it.line().p1(), it.line().p2())
                      .normalized()
                      .adjusted(-it.penWidth(), -it.penWidth(), it.penWidth(), it.penWidth()));
            // Flat caps keep the line's ends from reaching past its endpoints.
            p.setPen(QPen(it.color(), it.penWidth(), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(it.line());
            textPenSet = false;
            break;
        case ReportItem::Kind::Rect:
            if (it.fill().isValid()) {
                cover(it.rect());
                p.fillRect(it.rect(), it.fill());
            }
            if (it.border) border(it);
            break;
        case ReportItem::Kind::Picture:
            cover(it.rect());
            drawPicture(p, it);
            if (it.border) border(it);
            break;
        }
    }
    // Texts still waiting at the end of the page are drawn last.
    batches.flush(p);
}

QImage ReportOutput::renderPage(const ReportPage& page, double zoom)
{
    // Pixels per twip: at zoom 1 this is 1/15 (96 dpi), so a 12240-twip-wide page renders 816
    // pixels wide.
    const double scale = zoom / 15.0;
    // Each side is rounded up and kept at least 1 pixel, so a zero-sized page still gives a valid
    // image.
    const QSize px(qMax(1, int(std::ceil(page.size.width() * scale))), qMax(1, int(std::ceil(page.size.height() * scale))));
    QImage img(px, QImage::Format_RGB32);
    // A new RGB32 image's pixels are not set, so the page background is painted white.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    paintPage(p, page);
    return img;
}

bool ReportOutput::print(const ReportDocument& doc, QPrinter& printer, QString* error, int fromPage, int toPage)
{
    // An empty document is refused before the printer is touched.
    if (doc.pageCount() == 0) {
        if (error) *error = QStringLiteral("El documento no tiene páginas.");
        return false;
    }
    // "Print to a file" in the print dialog: the pages chosen, written as
    // every PDF of a document is.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // For fromPage 2 and toPage 5 on a 3-page document: first = 1, last = min(5,3) - 1 = 2, so
        // pages 2 and 3 are chosen.
        const int first = fromPage > 0 ? fromPage - 1 : 0;
        const int last = toPage > 0 ? qMin(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
        ReportDocument chosen;
        chosen.title = doc.title;
        chosen.fromPrintableArea = doc.fromPrintableArea;
        for (int i = first; i <= last; ++i) chosen.pages.push_back(doc.page(i));
        // The chosen pages go through writePdf, so a PDF from the print dialog matches one saved
        // from the preview.
        return writePdf(chosen, printer.outputFileName(), error);
    }
    // A page designed for the whole sheet uses the full page and the first page's size; otherwise
    // the printer's own layout and margins stay.
    printer.setFullPage(!doc.fromPrintableArea);
    if (!doc.fromPrintableArea) printer.setPageLayout(pageLayoutFor(doc.page(0).size));
    if (!doc.title.isEmpty()) printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("No se pudo iniciar la impresión en la impresora %1.").arg(printer.printerName());
        return false;
    }
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
    // Device dots per twip: at 600 dpi, 600/1440 scales each twip to about 0.42 dots.
    const double scale = printer.resolution() / 1440.0;
    for (int i = first; i <= last; ++i) {
        // newPage comes between pages, never before the first.
        if (i > first) printer.newPage();
        // save and restore stop the scale from building up page after page.
        p.save();
        p.scale(scale, scale);
        paintPage(p, doc.page(i));
        p.restore();
    }
    p.end();
    return true;
}

bool ReportOutput::writePdf(const ReportDocument& doc, const QString& path, QString* error)
{
    QString target;
    // When MayWriteInto refuses, nothing is written; otherwise target is the path that gets
    // written.
    if (!MayWriteInto(path, &target, error)) return false;
    // Documents PdfWriter can write never reach the painter's engine.
    if (PdfWriter::canWrite(doc)) return PdfWriter::write(doc, target, error);
    // Other scripts and fonts: the painter's PDF engine embeds what they need.
    QPdfWriter w(target);
    // At 1200 dpi the twip scale below is 1200/1440.
    w.setResolution(1200);
    w.setTitle(doc.title);
    w.setCreator(QStringLiteral("Kelo"));
    // With no pages, the writer still gets a 12240x15840-twip (612x792-point) layout before it
    // begins.
    const QSizeF first = doc.pageCount() > 0 ? doc.page(0).size : QSizeF(12240, 15840);
    w.setPageLayout(pageLayoutFor(first));
    QPainter p;
    if (!p.begin(&w)) {
        if (error) *error = QStringLiteral("No se pudo escribir el archivo %1.").arg(path);
        return false;
    }
    const double scale = w.resolution() / 1440.0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            // The layout is changed before newPage, so the new page takes the new size.
            if (doc.page(i).size != doc.page(i - 1).size) w.setPageLayout(pageLayoutFor(doc.page(i).size));
            w.newPage();
        }
        p.save();
        p.scale(scale, scale);
        paintPage(p, doc.page(i));
        p.restore();
    }
    p.end();
    // Success is judged by a non-empty file at target after the painter ends.
    if (!QFileInfo(target).exists() || QFileInfo(target).size() == 0) {
        if (error) *error = QStringLiteral("No se pudo escribir el archivo %1.").arg(path);
        return false;
    }
    return true;
}

std::vector<ReportOutput::SheetCell> ReportOutput::sheetCells(const ReportDocument& doc,
                                                              std::vector<double>* columnWidths)
{
    // One text with its top in whole-document twips, its left and width, and the item that carries
    // its text, font, value and format.
    struct Placed {
        double top;
        double left;
        double width;
        const ReportItem* item;
    };
    std::vector<Placed> placed;
    // Pages are stacked: texts on page 2 are moved down by page 1's height, so rows keep going
    // across pages.
    double offset = 0;
    for (const ReportPage& pg : doc.pages) {
        // The item a block holds stands for its placings: all but the place is the same.
        for (auto it = pg.items.begin(); it != pg.items.end(); ++it)
            if (it->kind == ReportItem::Kind::Text && !it->text.trimmed().isEmpty())
                placed.push_back({offset + it->rect().top(), it->rect().left(), it->rect().width(), &it.source()});
        offset += pg.size.height();
    }
    // Top to bottom, then left to right; stable, so texts at the same spot keep page order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });

    // Texts closer than this share a row or a column.
    constexpr double tolerance = 60;
    // Column starts are found from all lefts together: with lefts 100, 130, 200 and 1000, the
    // starts are 100, 200 and 1000, because 130 lies within 60 twips of the start 100.
    std::vector<double> lefts;
    for (const Placed& p : placed) lefts.push_back(p.left);
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> colStarts;
    for (double l : lefts)
        if (colStarts.empty() || l - colStarts.back() > tolerance) colStarts.push_back(l);
    const auto columnOf = [&](double left) {
        // Gives the last start not after left; the epsilon keeps a left equal to a start from
        // rounding into the column before. Left 130 with starts 100, 200, 1000 gives column 0.
        auto it = std::upper_bound(colStarts.begin(), colStarts.end(), left + 1e-6);
        return int(it - colStarts.begin()) - 1;
    };

    // Optional minus, digits either grouped by commas in threes or plain, and optional decimals in
    // capture 4.
    static const QRegularExpression numberRe(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.(\\d+))?$"));
    std::vector<SheetCell> cells;
    // Maps (row, column) to its index in cells, so a second text in the same cell can be found.
    QMap<QPair<int, int>, size_t> at;
    std::vector<double> widest(colStarts.size(), 0);
    int row = -1;
    // Far below any top, so the first text always opens row 0.
    double rowTop = -1e18;
    for (const Placed& p : placed) {
        // A text stays in the row while its top is within 60 twips of the row's first top, not of
        // the previous text.
        if (p.top - rowTop > tolerance) {
            ++row;
            rowTop = p.top;
        }
        const int col = qMax(0, columnOf(p.left));
        // Kept only for the last column, whose width has no next start to measure against.
        widest[size_t(col)] = qMax(widest[size_t(col)], p.width);
        const QString text = p.item->text.trimmed();
        const auto key = qMakePair(row, col);
        // A second text in a cell is joined with a space, and the cell becomes plain text even if
        // it started as a number or date.
        if (at.contains(key)) {
            SheetCell& c = cells[at.value(key)];
            c.text += QLatin1Char(' ') + text;
            c.isNumber = false;
            c.isDate = false;
            continue;
        }
        SheetCell c;
        c.row = row;
        c.column = col;
        c.text = text;
        c.bold = p.item->font().bold;
        const Value v = p.item->value();
        // Only finite numbers become numeric cells; infinities and NaN stay text.
        if (v.kind() == Value::Kind::Number && std::isfinite(v.toDouble())) {
            c.isNumber = true;
            c.number = v.toDouble();
            c.numberFormat = sheetNumberFormat(p.item->format());
        } else if (v.kind() == Value::Kind::DateTime && v.toDateTime().isValid()) {
            c.isDate = true;
            c.date = v.toDateTime();
            // A date field whose format is not a date format gets no number format from here.
            if (DisplayFormat::isDateFormat(p.item->format())) c.numberFormat = sheetNumberFormat(p.item->format());
        } else if (v.kind() == Value::Kind::Null && (p.item->align & Qt::AlignRight)) {
            const auto m = numberRe.match(text);
            if (m.hasMatch()) {
                QString plain = text;
                plain.remove(QLatin1Char(','));
                c.isNumber = true;
                c.number = plain.toDouble();
                const int decimals = int(m.captured(4).size());
                c.numberFormat = (text.contains(QLatin1Char(',')) || std::fabs(c.number) >= 1000 ? QStringLiteral("#,##0")
                                                                                                   : QStringLiteral("0"))
                    + (decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString());
            }
        }
        at.insert(key, cells.size());
        cells.push_back(c);
    }
    if (columnWidths) {
        columnWidths->clear();
        for (size_t i = 0; i < colStarts.size(); ++i) {
            // Width in twips up to the next column's start, or the widest text for the last
            // column. It is divided by 105 and kept between 2 and 100 characters, so 1050 twips
            // gives 10.
            const double twipsWide = i + 1 < colStarts.size() ? colStarts[i + 1] - colStarts[i] : widest[i];
            // One character of the sheet's default font is about 105 twips.
            columnWidths->push_back(qBound(2.0, twipsWide / 105.0, 100.0));
        }
    }
    return cells;
}

bool ReportOutput::writeExcel(const ReportDocument& doc, const QString& path, QString* error)
{
    QString target;
    // When MayWriteInto refuses, nothing is written; otherwise the workbook is saved to target.
    if (!MayWriteInto(path, &target, error)) return false;
    std::vector<double> widths;
    const std::vector<SheetCell> cells = sheetCells(doc, &widths);
    Workbook wb;
    // Each column's width is set as a range of just that one column.
    for (size_t c = 0; c < widths.size(); ++c) wb.setColumnWidth(int(c), int(c), widths[c]);
    for (const SheetCell& c : cells) {
        if (c.isNumber) {
            wb.setNumber(c.row, c.column, c.number);
            wb.setCellNumberFormat(c.row, c.column, c.numberFormat);
        } else if (c.isDate) {
            wb.setDate(c.row, c.column, c.date);
            wb.setCellNumberFormat(c.row, c.column, c.numberFormat);
        } else {
            wb.setText(c.row, c.column, c.text);
        }
        // Bold is set on a one-cell range.
        if (c.bold) wb.setBold(c.row, c.column, c.row, c.column);
    }
    if (!wb.save(target)) {
        // The error text comes from the workbook itself.
        if (error) *error = wb.errorText();
        return false;
    }
    return true;
}

} // namespace kelo
