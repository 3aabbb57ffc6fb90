#pragma once
// Member names that older profile files spelt differently. The XML conversion
// renames them (exact, case-sensitive matches); every other name is kept.
#include <cstddef>
#include <string>

struct LegacyKeyName {
    const char* legacyName;
    const char* jsonName;
};

constexpr size_t kLegacyKeyNameCount = 4;
extern const LegacyKeyName kLegacyKeyNames[kLegacyKeyNameCount];

// The JSON name of an element or attribute name of a legacy file.
std::string ConvertLegacyKeyName(const std::string& name);
