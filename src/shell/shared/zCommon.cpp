/*
 * Draws the program's 26 emblem pictures once, when the single zCommon is first asked for, and
 * keeps them in a vector indexed from 1; a company picture set later takes slot 27. instance()
 * builds the object lazily and makes it a child of the application. logo() gives an empty pixmap
 * for any index outside the filled range.
 */
#include "zCommon.h"
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtMath>

namespace kelo {

namespace {

constexpr int kLogoWidth = 208;
constexpr int kLogoHeight = 200;
constexpr int kDeliveredLogos = 26;

QPainterPath polygonPath(const QPointF& c, double r, int sides, double startDeg)
{
    QPolygonF p;
    for (int i = 0; i < sides; ++i) {
        // Vertices are evenly spaced starting at startDeg; because Qt's y axis points down, -90
        // puts the first vertex straight above the centre.
        const double a = qDegreesToRadians(startDeg + 360.0 * i / sides);
        p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(p);
    path.closeSubpath();
    return path;
}

QPainterPath starPath(const QPointF& c, double outer, double inner, int points)
{
    QPolygonF p;
    for (int i = 0; i < points * 2; ++i) {
        // There are twice as many vertices as points, alternating outer and inner radius every
        // 180/points degrees: five points give ten vertices 36 degrees apart, starting at the top.
        const double r = (i % 2) ? inner : outer;
        const double a = qDegreesToRadians(-90.0 + 180.0 * i / points);
        p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(p);
    path.closeSubpath();
    return path;
}

// The outer body of an emblem: seven simple shapes.
QPainterPath bodyPath(int shape, const QRectF& box)
{
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) / 2.0;
    QPainterPath path;
    switch (shape) {
    case 0: path.addEllipse(c, r, r); break;
    case 1: path.addRoundedRect(QRectF(c.x() - r * 0.9, c.y() - r * 0.9, r * 1.8, r * 1.8), 22, 22); break;
    case 2: path = polygonPath(c, r, 4, -90); break;
    case 3: path = polygonPath(c, r, 6, -90); break;
    case 4: {
        // Shield: flat top, pointed bottom.
        const double w = r * 1.6, top = c.y() - r * 0.9;
        path.moveTo(c.x() - w / 2, top);
        path.lineTo(c.x() + w / 2, top);
        path.lineTo(c.x() + w / 2, c.y() + r * 0.1);
        path.quadTo(c.x() + w / 2, c.y() + r * 0.7, c.x(), c.y() + r);
        path.quadTo(c.x() - w / 2, c.y() + r * 0.7, c.x() - w / 2, c.y() + r * 0.1);
        path.closeSubpath();
        break;
    }
    case 5: path = polygonPath(QPointF(c.x(), c.y() + r * 0.15), r * 1.05, 3, -90); break;
    // The octagon is turned by 22.5 degrees, half of its 45-degree step, so a flat edge lies on
    // top.
    default: path = polygonPath(c, r, 8, -90 + 22.5); break;
    }
    return path;
}

// The white mark inside the body: five simple motifs.
void drawMotif(QPainter& p, int motif, const QPointF& c, double r, const QColor& body)
{
    const QColor ink(Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (motif) {
    case 0: {   // ring with a dot
        p.setPen(QPen(ink, r * 0.16));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 0.42, r * 0.42);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, r * 0.14, r * 0.14);
        break;
    }
    case 1: {   // three rising bars
        const double w = r * 0.2;
        for (int i = 0; i < 3; ++i) {
            const double h = r * (0.35 + 0.25 * i);
            p.drawRect(QRectF(c.x() - r * 0.45 + i * (w + r * 0.1), c.y() + r * 0.4 - h, w, h));
        }
        break;
    }
    case 2: {   // chevron
        p.setPen(QPen(ink, r * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF v;
        v << QPointF(c.x() - r * 0.42, c.y() - r * 0.2) << QPointF(c.x(), c.y() + r * 0.25)
          << QPointF(c.x() + r * 0.42, c.y() - r * 0.2);
        p.drawPolyline(v);
        break;
    }
    case 3: {   // cross
        const double a = r * 0.18, b = r * 0.5;
        p.drawRect(QRectF(c.x() - a, c.y() - b, 2 * a, 2 * b));
        p.drawRect(QRectF(c.x() - b, c.y() - a, 2 * b, 2 * a));
        break;
    }
    default: {   // star with the body's colour at its heart
        p.drawPath(starPath(c, r * 0.55, r * 0.23, 5));
        p.setBrush(body);
        p.drawEllipse(c, r * 0.08, r * 0.08);
        break;
    }
    }
}

QPixmap drawEmblem(int index)
{
    // Shape and motif cycle with different periods, so no two emblems repeat them both.
    const int shape = (index - 1) % 7;
    // Shape repeats every 7 and motif every 5, so the pair repeats every 35, beyond the 26 emblems
    // drawn. Index 1 is a circle with a ring, and index 8 a circle with a chevron.
    const int motif = (index - 1) % 5;
    // Hue steps 137 degrees per index, wrapped at 360. Saturation stays within 170-229 and value
    // within 150-219.
    const QColor body = QColor::fromHsv(((index - 1) * 137) % 360, 170 + ((index * 29) % 60), 150 + ((index * 41) % 70));

    QImage img(kLogoWidth, kLogoHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(14, 10, kLogoWidth - 28, kLogoHeight - 20);
    const QPainterPath path = bodyPath(shape, box);
    p.setPen(QPen(body.darker(140), 6));
    p.setBrush(body);
    p.drawPath(path);
    // For the triangle the motif shrinks to 0.75 r and is lowered by 0.35 of that, into the
    // triangle's wider lower part.
    const double r = std::min(box.width(), box.height()) / 2.0 * (shape == 5 ? 0.75 : 1.0);
    QPointF c = box.center();
    if (shape == 5) c.ry() += r * 0.35;
    drawMotif(p, motif, c, r, body);
    p.end();
    return QPixmap::fromImage(img);
}

} // namespace

zCommon& zCommon::instance()
{
    // Owned by the application so that its pictures go before the GUI does.
    static QPointer<zCommon> one;
    // QPointer turns null if the application deletes the object, and the next call then makes a
    // new one; with no application yet, the object has no parent.
    if (!one) {
        one = new zCommon;
        if (QCoreApplication::instance()) one->setParent(QCoreApplication::instance());
    }
    return *one;
}

zCommon::zCommon()
{
    setObjectName(QStringLiteral("zCommon"));
    // There are 27 slots, and index 0 stays empty so indices match the 1-based picture numbers.
    m_logos.resize(kDeliveredLogos + 1);
    for (int i = 1; i <= kDeliveredLogos; ++i) m_logos[i] = drawEmblem(i);
}

QPixmap zCommon::logo(int index) const
{
    // Before setCompanyLogo, index 27 is out of range and also gives an empty pixmap.
    if (index < 1 || index >= m_logos.size()) return {};
    return m_logos.at(index);
}

void zCommon::setCompanyLogo(const QPixmap& p)
{
    // The vector grows only on the first call; a later call just replaces picture 27.
    if (m_logos.size() < kDeliveredLogos + 2) m_logos.resize(kDeliveredLogos + 2);
    m_logos[kDeliveredLogos + 1] = p;
}

int zCommon::logoCount() const
{
    // Gives 26 before a company picture is set and 27 after, not counting slot 0.
    return int(m_logos.size()) - 1;
}

} // namespace kelo
