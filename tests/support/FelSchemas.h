#pragma once
#include <QByteArray>
#include <QString>

namespace kelo::test {

// Validates electronic documents against the tax authority's published
// schemas with libxml2. Answers "" when the document is valid, otherwise
// libxml2's messages.
QString validateDte(const QByteArray& document);
QString validateAnnulment(const QByteArray& document);

} // namespace kelo::test
