#pragma once
// The decisions of the diagnostic report's options dialog, without the
// window: the preset choice (built-in presets 1-4, the user's presets from
// the profile, the new-preset entry), the name, the 17 category check boxes,
// and which buttons are enabled. The dialog window adapts it to its grid.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/ReportPreset.h"

class CProfile;

class CDiagnosticsDialogModel {
public:
    static constexpr const char* kPresetsEntry = "Diagnostic Report Presets";
    static constexpr uint32_t kNewPresetId = 65535;
    static constexpr uint32_t kFirstUserPresetId = 5;
    static constexpr uint32_t kLastUserPresetId = 65534;
    static constexpr uint32_t kCategoryCount = 17;
    static constexpr uint32_t kSelectAllText = 1522;
    static constexpr uint32_t kClearAllText = 1523;

    struct Entry {
        uint32_t id;
        std::string name;
    };

    explicit CDiagnosticsDialogModel(CProfile& profile);

    // (Re)builds the choice from scratch: presets read again, every box
    // unchecked, no preset chosen.
    void Build();

    const std::vector<Entry>& Entries() const { return m_Entries; }
    std::optional<size_t> Chosen() const { return m_Chosen; }
    const ReportPreset& Current() const { return m_Current; }
    const std::vector<ReportPreset>& UserPresets() const { return m_UserPresets; }

    bool IsChecked(uint32_t category) const { return category < kCategoryCount && m_Checks[category]; }
    uint32_t Mask() const;

    const std::string& NameValue() const { return m_NameValue; }
    bool IsNameEditable() const { return m_NameEditable; }
    bool CanGenerate() const { return m_GenerateEnabled; }
    bool CanSave() const { return m_SaveEnabled; }
    bool CanDelete() const { return m_DeleteEnabled; }
    uint32_t SelectAllButtonText() const { return m_SelectAllText; }

    // The user's changes.
    void SetCategory(uint32_t category, bool checked);
    void ChoosePreset(size_t entry);
    void SetName(const std::string& name);
    void ToggleAll();
    // False when nothing was saved (a built-in name, a failed write, no free id).
    bool Save();
    bool Delete();

    // The built-in presets' masks (1-4); 0 for another id.
    static uint32_t BuiltInMask(uint32_t id);
    // The identifier a new preset takes after these stored presets.
    static std::optional<uint32_t> NextPresetId(const std::vector<ReportPreset>& stored);

    static bool IsUserPresetId(uint32_t id) { return id >= kFirstUserPresetId && id <= kLastUserPresetId; }

private:
    void SetChecks(uint32_t mask);
    std::optional<uint32_t> BuiltInByName(const std::string& name) const;
    std::string FreeName() const;
    void UpdateGenerate(uint32_t mask) { m_GenerateEnabled = mask != 0; }

    CProfile& m_Profile;
    std::vector<ReportPreset> m_UserPresets;
    std::vector<Entry> m_Entries;
    std::optional<size_t> m_Chosen;
    ReportPreset m_Current;
    std::array<bool, kCategoryCount> m_Checks{};
    std::string m_NameValue;
    bool m_NameEditable = false;
    bool m_GenerateEnabled = false;
    bool m_SaveEnabled = false;
    bool m_DeleteEnabled = false;
    bool m_SelectAllFlag = true;
    uint32_t m_SelectAllText = 0;
};
