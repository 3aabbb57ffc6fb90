#pragma once
// The colour presets of the colour pickers, "CurrentUserColours.json" in the user
// folder:
//     {"BrenikColour": {"{GUID}": {"name": "...", "position": 0, "predefined": true,
//                                  "colour_xy": {"x": 0.31, "y": 0.33}}, ...}}
// One kind member per preset: "colour_xy", "colour_temperature" {"kelvin"} or
// "intensity" {"percentage"}. The presets live in a cache of their own; the
// profile's base cache is not used.
#include <string>
#include <vector>

#include "settings/ColourPresets.h"
#include "settings/Profile.h"

class CColourProfile : public CProfile {
public:
    static constexpr const char* kFileName = "CurrentUserColours.json";

    CColourProfile();

    void ApplyDefaults() override {}
    // A new file is the empty colour document, written by saving.
    bool CreateStubFile(const std::string& path) override;
    // Binds the colour cache to the ".json" file; a file without "BrenikColour" is
    // replaced by the conversion of an ".xml" file when there is one.
    bool Load() override;
    bool Save() override;

    // Opens the file, then starts the colour cache's worker with backups on and
    // repairs the positions.
    int Start();

    static std::string GetEntryPointer(const Guid& guid);

    using CProfile::AddEntry;
    using CProfile::HasEntry;
    bool HasEntry(const Guid& guid);
    bool RemoveEntry(const Guid& guid);
    // Replaces the name of a preset that exists; adds nothing.
    bool SetEntryName(const Guid& guid, const std::string& name);
    // The picker's label edit; the text is UTF-8.
    bool RenameEntry(const Guid& guid, const std::string& name);

    // The pointer of the preset of that kind at that position, or "". guid is
    // meaningful only when a pointer is returned.
    std::string FindEntryByPosition(int32_t position, uint32_t kind, Guid& guid);
    // The positions (0 or more) that presets of that kind hold, in ascending
    // order, each once; a hand-edited or repaired file may leave gaps.
    std::vector<int32_t> GetEntryPositions(uint32_t kind);
    // The preset of that kind at that position: x and y, or the kelvin or percentage
    // in both values. Outputs whose members are absent are left as they were.
    bool GetEntry(uint32_t kind, int32_t position, Guid& guid, std::string& name, bool& predefined, double& value1,
                  double& value2);
    // Writes each preset (replacing or adding its members); an unknown kind stops at
    // once with false. Saves at the end when asked.
    bool AddEntries(const std::vector<ColourPreset>& presets, bool save);
    bool AddEntry(const Guid& guid, const std::string& name, int32_t position, bool predefined, uint32_t kind,
                  double value1, double value2, bool save);
    // Among presets of one kind that share a position, the first keeps it and the
    // others move behind the highest position, in document order.
    bool RepairPositions();

private:
    // Replaces the member, or adds it (with the preset) when missing.
    bool SetOrAdd(const std::string& pointer, const rapidjson::Value& value);

    tinyxml2::XMLDocument m_colourLegacyDocument;
    JsonCache m_colourCache;
};

// The process-wide colour profile, built on first use.
CColourProfile& GetColourProfile();
