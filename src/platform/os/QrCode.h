#pragma once
#include <QImage>
#include <QString>

namespace kelo {

// Error-correction level of a QR code (L is the lowest).
enum class QrLevel { L = 0, M = 1, Q = 2, H = 3 };

// The QR code of a text (UTF-8) as a black-on-white picture: each module is
// moduleSize pixels, with a quiet zone of margin modules around it. A null
// image when the text cannot be encoded (too long, or no encoder built in);
// the caller reports that instead of printing a code.
QImage QrCodeImage(const QString& text, int margin = 3, int moduleSize = 5, QrLevel level = QrLevel::L);

// Whether this build has a QR encoder.
bool QrCodeAvailable();

} // namespace kelo
