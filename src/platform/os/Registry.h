#pragma once
#include <QString>
#include <QVariant>

namespace kelo {

// The current user's registry (QSettings native format: the real registry on
// Windows, a settings file elsewhere).
enum class RegistryRoot { CurrentUser };

// Text for a text value, a 32-bit number for a double-word value, "" when the
// key or value is missing or of another kind.
QVariant ReadRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName);
void WriteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName, const QVariant& value,
                        bool asText);

} // namespace kelo
