/*
 * Empty text returns empty at once; otherwise each character becomes one byte before Base64
 * encoding.
 */
#include "Base64.h"
#include <QByteArray>

namespace kelo {

QString EncodeBase64(const QString& text)
{
    if (text.isEmpty()) return {};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace kelo
