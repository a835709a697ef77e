#pragma once
#include <QString>

namespace kelo {
// Each character as one ISO 8859-1 byte ("?" when it has none), in Base64.
QString EncodeBase64(const QString& text);
}
