#include "settings/LegacyKeyNames.h"

#include "foundation/tables/TableCheck.h"

const LegacyKeyName kLegacyKeyNames[kLegacyKeyNameCount] = TABLE_ROWS(kLegacyKeyNames,
    {"routerCount", "Router Count"},
    {"ReportPreset", "Report Preset"},
    {"ExcludedItem", "Exclusion Item"},
    {"PresetId", "Preset ID"},
);

std::string ConvertLegacyKeyName(const std::string& name)
{
    for (const LegacyKeyName& row : kLegacyKeyNames) {
        if (name == row.legacyName)
            return row.jsonName;
    }
    return name;
}
