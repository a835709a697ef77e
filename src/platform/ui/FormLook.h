#pragma once
#include <QColor>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace kelo {

// The look the screens give their forms, written once.

// Form measures are written in twips, 15 to the pixel.
constexpr int twipsToPixels(int twips) { return twips >= 0 ? (twips + 7) / 15 : -((7 - twips) / 15); }

// Colours as the screens write them: &HBBGGRR.
QColor vbColor(quint32 bgr);

// The back colour of a window, frame or label (filled, not inherited).
void paintBackground(QWidget* w, const QColor& c);
inline void paintBackground(QWidget* w, quint32 bgr) { paintBackground(w, vbColor(bgr)); }
// The back colour of an entry box (where the text is typed).
void paintBoxBackground(QWidget* box, const QColor& c);
inline void paintBoxBackground(QWidget* box, quint32 bgr) { paintBoxBackground(box, vbColor(bgr)); }
// The text colour of a label or box.
void paintForeground(QWidget* w, const QColor& c);

// The caption beside a box.
QLabel* caption(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
// A bold caption on a band of colour.
QLabel* bandCaption(QWidget* parent, const QString& text, const QColor& back,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace kelo
