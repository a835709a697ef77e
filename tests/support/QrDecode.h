#pragma once
#include <QImage>
#include <QStringList>

namespace kelo::test {

// The texts of the QR codes found in a picture (a real decoder, so a test
// reads what a phone would).
QStringList DecodeQr(const QImage& picture);

} // namespace kelo::test
