#pragma once
// One diagnostic report preset, kept in the user profile's entry
// "Diagnostic Report Presets" as {"Preset ID": number, "Preset": text, "Flags": number}.
#include <cstdint>
#include <string>

struct ReportPreset {
    uint32_t presetId = 0; // "Preset ID"
    std::string name;      // "Preset"
    uint32_t flags = 0;    // "Flags"

    std::string GetName() const { return name; }
};
