#pragma once

namespace kelo {

// The regional values the program works with (dates as "dd-MMM-yyyy" with
// English month names), under the current user's registry key. The start-up
// rule rewrites them when they differ; an installer writes them beforehand.
struct RegionalValue {
    const char* name;
    const char* wanted;
};
extern const char* const RegionalSettingsKey;
extern const RegionalValue RegionalValues[6];

// Writes every regional value as wanted; true when one had to change.
bool WriteRegionalSettings();

} // namespace kelo
