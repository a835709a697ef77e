/*
 * Compares each wanted regional value with what the current user's registry key holds, and writes
 * as text only the ones that differ.
 */
#include "RegionalSettings.h"
#include "Registry.h"
#include <QString>

namespace kelo {

const char* const RegionalSettingsKey = "Control Panel\\International";

const RegionalValue RegionalValues[6] = {
    {"Locale", "0000409"},
    {"LocaleName", "en-US"},
    {"sShortDate", "dd-MMM-yyyy"},
    {"sDate", "-"},
    {"sCountry", "United States"},
    {"sLanguage", "ENU"},
};

bool WriteRegionalSettings()
{
    const QString key = QString::fromLatin1(RegionalSettingsKey);
    bool changed = false;
    for (const RegionalValue& v : RegionalValues) {
        const QString name = QString::fromLatin1(v.name);
        const QString wanted = QString::fromLatin1(v.wanted);
        // A missing value reads as "", and a double-word reads as decimal digits; neither equals
        // its wanted text, so either is rewritten as text.
        if (ReadRegistryValue(RegistryRoot::CurrentUser, key, name).toString() != wanted) {
            WriteRegistryValue(RegistryRoot::CurrentUser, key, name, wanted, true);
            changed = true;
        }
    }
    return changed;
}

} // namespace kelo
