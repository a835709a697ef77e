/*
 * Turns the picture into a tightly packed 8-bit gray buffer and hands it to the zbar C scanner,
 * with every symbology off except QR, returning the text of each symbol found.
 */
#include "QrDecode.h"
#include <zbar.h>

using namespace zbar;

namespace kelo::test {

QStringList DecodeQr(const QImage& picture)
{
    QStringList out;
    if (picture.isNull()) return out;
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width(), h = gray.height();
    QByteArray y8(w * h, '\0');
    // Rows are copied one at a time because a QImage scanline can be padded past w bytes, while
    // the Y800 buffer must hold exactly w bytes a row.
    for (int r = 0; r < h; ++r) memcpy(y8.data() + r * w, gray.constScanLine(r), size_t(w));
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // The bytes as they were encoded (UTF-8), not a guessed character set.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(w), unsigned(h));
    // No cleanup handler is given, so y8 keeps owning the bytes and must outlive img, which is
    // destroyed below.
    zbar_image_set_data(img, y8.constData(), unsigned(y8.size()), nullptr);
    if (zbar_scan_image(scanner, img) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
            out << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    }
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return out;
}

} // namespace kelo::test
