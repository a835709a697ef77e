/*
 * Draws a QR code into an image with libqrencode when the build includes it; without it, every
 * image is null and QrCodeAvailable answers false.
 */
#include "QrCode.h"
#include <QPainter>
#if defined(KELO_HAVE_QRENCODE)
#include <qrencode.h>
#endif

namespace kelo {

bool QrCodeAvailable()
{
#if defined(KELO_HAVE_QRENCODE)
    return true;
#else
    return false;
#endif
}

QImage QrCodeImage(const QString& text, int margin, int moduleSize, QrLevel level)
{
#if defined(KELO_HAVE_QRENCODE)
    if (text.isEmpty() || moduleSize < 1 || margin < 0) return {};
    const QByteArray utf8 = text.toUtf8();
    QRecLevel lv = QR_ECLEVEL_L;
    switch (level) {
    case QrLevel::L: lv = QR_ECLEVEL_L; break;
    case QrLevel::M: lv = QR_ECLEVEL_M; break;
    case QrLevel::Q: lv = QR_ECLEVEL_Q; break;
    case QrLevel::H: lv = QR_ECLEVEL_H; break;
    }
    // Version 0 lets the encoder pick the smallest symbol that holds the bytes; a null result, as
    // for a text too long for any symbol, gives a null image.
    QRcode* code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, lv);
    if (!code) return {};
    const int n = code->width;
    // With the defaults, a code of 21 modules is (21 + 6) * 5 = 135 pixels square.
    const int side = (n + 2 * margin) * moduleSize;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Only the lowest bit of each module byte marks it dark.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (code->data[y * n + x] & 1)
                    p.drawRect((x + margin) * moduleSize, (y + margin) * moduleSize, moduleSize, moduleSize);
    }
    QRcode_free(code);
    return img;
#else
    Q_UNUSED(text);
    Q_UNUSED(margin);
    Q_UNUSED(moduleSize);
    Q_UNUSED(level);
    return {};
#endif
}

} // namespace kelo
