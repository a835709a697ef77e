/*
 * Turns &HBBGGRR colours into QColor and sets widget colours by changing one palette role on a
 * copy of the palette, then setting it back; captions are plain labels, and band captions are bold
 * and filled.
 */
#include "FormLook.h"
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace kelo {

QColor vbColor(quint32 bgr)
{
    // The low byte is red: 0x0080FF gives red 255, green 128, blue 0, and bits above the lowest 24
    // are dropped.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void paintBackground(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // Without filling, a label or frame shows its parent's back colour instead of its own.
    w->setAutoFillBackground(true);
}

void paintBoxBackground(QWidget* box, const QColor& c)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, c);
    box->setPalette(pal);
}

void paintForeground(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

QLabel* caption(QWidget* parent, const QString& text, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

QLabel* bandCaption(QWidget* parent, const QString& text, const QColor& back, Qt::Alignment align)
{
    QLabel* l = caption(parent, text, align);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    paintBackground(l, back);
    return l;
}

} // namespace kelo
