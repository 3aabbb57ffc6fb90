/*
 * Keeps the state behind the diagnostic report's options and decides what each change does to it.
 * Build loads the user's presets and resets the choice; choosing, naming and checking then work in
 * memory, and only Save and Delete write to the profile. The check boxes and the mask are two
 * forms of the same selection, with bit c standing for category c, and Mask and SetChecks convert
 * between them. The current preset's id decides whether Save updates a stored preset or adds one,
 * and whether Delete may act.
 */
#include "ui/reports/DiagnosticsDialogModel.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "settings/Profile.h"

namespace {
struct BuiltIn {
    uint32_t id;
    uint32_t nameText;
    uint32_t mask;
};
// Ids 1-4 lie below kFirstUserPresetId, so they cannot clash with stored presets. The masks use
// the category bits: 0x380 checks categories 7, 8 and 9, and 0x1FFFF checks all 17.
constexpr BuiltIn kBuiltIns[] = {{1, 476, 0x18303}, {2, 467, 0x1E3E7}, {3, 484, 0x1FFFF}, {4, 477, 0x380}};
constexpr uint32_t kNewPresetText = 1260;
constexpr uint32_t kNameText = 489;
constexpr uint32_t kFreeNameText = 481;
constexpr uint32_t kSaveFailedText = 483;
constexpr uint32_t kDeleteFailedText = 471;

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal with three iterators would otherwise read past
    // the end of a shorter b. The cast is needed since std::tolower is undefined for negative char
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

CDiagnosticsDialogModel::CDiagnosticsDialogModel(CProfile& profile) : m_Profile(profile)
{
    Build();
}

void CDiagnosticsDialogModel::Build()
{
    m_UserPresets.clear();
    m_Profile.GetReportPresets(kPresetsEntry, m_UserPresets);
    m_Entries.clear();
    // The order is built-ins, user presets, then the new-preset entry; Save relies on the last
    // place when it inserts a preset.
    for (const BuiltIn& builtIn : kBuiltIns)
        m_Entries.push_back(Entry{builtIn.id, GetLang().GetText(builtIn.nameText)});
    for (const ReportPreset& preset : m_UserPresets)
        m_Entries.push_back(Entry{preset.presetId, preset.name});
    m_Entries.push_back(Entry{kNewPresetId, "<" + GetLang().GetText(kNewPresetText) + "...>"});
    m_Chosen.reset();
    m_Current = ReportPreset{};
    m_Checks.fill(false);
    m_NameValue = GetLang().GetText(kNameText);
    m_NameEditable = false;
    m_DeleteEnabled = false;
}

// Boxes 0 and 2 checked give 0x1 | 0x4 = 0x5; no box checked gives 0, which disables generating.
uint32_t CDiagnosticsDialogModel::Mask() const
{
    uint32_t mask = 0;
    for (uint32_t c = 0; c < kCategoryCount; ++c) {
        if (m_Checks[c])
            mask |= 1u << c;
    }
    return mask;
}

void CDiagnosticsDialogModel::SetChecks(uint32_t mask)
{
    // Sets every box, so earlier checks do not survive; bits above category 16 are ignored.
    for (uint32_t c = 0; c < kCategoryCount; ++c)
        m_Checks[c] = (mask & (1u << c)) != 0;
}

uint32_t CDiagnosticsDialogModel::BuiltInMask(uint32_t id)
{
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (builtIn.id == id)
            return builtIn.mask;
    }
    return 0;
}

std::optional<uint32_t> CDiagnosticsDialogModel::BuiltInByName(const std::string& name) const
{
    for (const BuiltIn& builtIn : kBuiltIns) {
        // A language without the preset's name gives no name to match.
        const std::string& builtInName = GetLang().GetText(builtIn.nameText);
        if (!builtInName.empty() && EqualIgnoringCase(name, builtInName))
            return builtIn.id;
    }
    return std::nullopt;
}

// Starts one past the number of user presets: with two stored it tries 3, then 4 if that name is
// used. The search ends because only finitely many names are taken.
std::string CDiagnosticsDialogModel::FreeName() const
{
    const std::string& stem = GetLang().GetText(kFreeNameText);
    for (size_t number = m_UserPresets.size() + 1;; ++number) {
        const std::string name = stem + " " + std::to_string(number);
        const bool used = std::any_of(m_UserPresets.begin(), m_UserPresets.end(),
                                      [&](const ReportPreset& preset) { return preset.name == name; });
        if (!used)
            return name;
    }
}

std::optional<uint32_t> CDiagnosticsDialogModel::NextPresetId(const std::vector<ReportPreset>& stored)
{
    // After the last entry, as the list grows; but never 65535 (the new-preset
    // entry) nor an id a stored preset already has, which would make a later
    // update or removal hit two presets.
    const auto taken = [&](uint32_t id) {
        return std::any_of(stored.begin(), stored.end(), [&](const ReportPreset& p) { return p.presetId == id; });
    };
    // A last id of 7 proposes 8. A last id of 65534 proposes 65535, which the range test below
    // turns back to 5.
    uint32_t candidate = stored.empty() ? kFirstUserPresetId : stored.back().presetId + 1;
    // The bound gives 65530 tries, one for each id from 5 to 65534, so an empty result means that
    // all of them are taken.
    for (uint32_t tries = 0; tries <= kLastUserPresetId - kFirstUserPresetId; ++tries, ++candidate) {
        if (!IsUserPresetId(candidate))
            candidate = kFirstUserPresetId;
        if (!taken(candidate))
            return candidate;
    }
    return std::nullopt;
}

void CDiagnosticsDialogModel::SetCategory(uint32_t category, bool checked)
{
    if (category >= kCategoryCount)
        return;
    m_Checks[category] = checked;
    UpdateGenerate(Mask());
    // Changing boxes under a built-in preset does not allow saving, because that preset has no
    // stored copy to update.
    m_SaveEnabled = IsUserPresetId(m_Current.presetId) || m_Current.presetId == kNewPresetId;
}

void CDiagnosticsDialogModel::ChoosePreset(size_t entry)
{
    if (entry >= m_Entries.size())
        return;
    m_Chosen = entry;
    // The flags start at 0 and are filled in by the branch that applies.
    m_Current = ReportPreset{m_Entries[entry].id, m_Entries[entry].name, 0};
    if (m_Current.presetId == kNewPresetId) {
        m_NameEditable = true;
        m_Current.name = FreeName();
        m_NameValue = m_Current.name;
        // A new preset starts from the boxes as they stand. Choosing built-in preset 4 and then
        // the new-preset entry therefore begins with 0x380.
        m_Current.flags = Mask();
        m_DeleteEnabled = false;
        m_SaveEnabled = true;
    } else {
        m_NameEditable = false;
        if (IsUserPresetId(m_Current.presetId)) {
            m_DeleteEnabled = true;
            const auto it = std::find_if(m_UserPresets.begin(), m_UserPresets.end(),
                                         [&](const ReportPreset& p) { return p.name == m_Current.name; });
            if (it != m_UserPresets.end())
                m_Current.flags = it->flags;
            SetChecks(m_Current.flags);
        } else {
            m_SaveEnabled = false;
            m_Current.flags = BuiltInMask(m_Current.presetId);
            SetChecks(m_Current.flags);
        }
    }
    UpdateGenerate(m_Current.flags);
}

void CDiagnosticsDialogModel::SetName(const std::string& name)
{
    m_SaveEnabled = true;
    UpdateGenerate(Mask());
    m_Current.name = name;
    m_NameValue = name;
    // A built-in name, in any letter case, cannot be saved; typing it checks that preset's boxes
    // instead.
    if (const std::optional<uint32_t> builtIn = BuiltInByName(name)) {
        m_SaveEnabled = false;
        SetChecks(BuiltInMask(*builtIn));
        UpdateGenerate(Mask());
    } else if (std::any_of(m_UserPresets.begin(), m_UserPresets.end(),
                           [&](const ReportPreset& p) { return p.name == name; })) {
        m_SaveEnabled = true;
        m_DeleteEnabled = true;
    }
}

// The flag holds what the next call will do, whatever the boxes show, so calls alternate between
// all and none even after single boxes were changed.
void CDiagnosticsDialogModel::ToggleAll()
{
    if (m_SelectAllFlag) {
        SetChecks(0x1FFFF);
        m_SelectAllText = kSelectAllText;
    } else {
        SetChecks(0);
        m_SelectAllText = kClearAllText;
    }
    m_SelectAllFlag = !m_SelectAllFlag;
    UpdateGenerate(Mask());
}

// Updates the stored preset when the current id is a user id; otherwise takes a free id and adds a
// new one.
bool CDiagnosticsDialogModel::Save()
{
    // Tested here as well as in SetName, so the refusal does not depend on the button's state.
    if (BuiltInByName(m_Current.name)) {
        ReportAssert(__FILE__, __LINE__);
        return false;
    }
    // Single box edits and ToggleAll do not touch m_Current, so its flags are brought up to date
    // here.
    m_Current.flags = Mask();
    if (IsUserPresetId(m_Current.presetId)) {
        for (ReportPreset& preset : m_UserPresets) {
            if (preset.presetId == m_Current.presetId) {
                preset.name = m_Current.name;
                preset.flags = m_Current.flags;
            }
        }
        if (!m_Profile.SaveReportPreset(kPresetsEntry, m_Current)) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", GetLang().GetText(kSaveFailedText).c_str());
            return false;
        }
        return true;
    }
    const std::optional<uint32_t> id = NextPresetId(m_UserPresets);
    if (!id) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", GetLang().GetText(kSaveFailedText).c_str());
        return false;
    }
    const ReportPreset preset{*id, m_Current.name, m_Current.flags};
    // The preset lists change only once the profile has accepted the preset, so a failed write
    // leaves them as they were.
    if (!m_Profile.AddReportPreset(kPresetsEntry, preset)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", GetLang().GetText(kSaveFailedText).c_str());
        return false;
    }
    m_UserPresets.push_back(preset);
    m_Entries.pop_back(); // the new-preset entry goes back to the end
    m_Entries.push_back(Entry{preset.presetId, preset.name});
    m_Entries.push_back(Entry{kNewPresetId, "<" + GetLang().GetText(kNewPresetText) + "...>"});
    // The saved preset is now second to last. Five entries become six, so the choice is position 4
    // and the new-preset entry is at 5.
    m_Chosen = m_Entries.size() - 2;
    // The current preset now has a user id, so saving again updates it rather than adding another.
    m_Current = preset;
    m_NameEditable = false;
    m_NameValue.clear();
    m_SaveEnabled = false;
    return true;
}

bool CDiagnosticsDialogModel::Delete()
{
    // Built-in presets and the new-preset entry are outside the user id range and never reach the
    // profile.
    if (!IsUserPresetId(m_Current.presetId))
        return false;
    if (!m_Profile.RemoveReportPreset(kPresetsEntry, m_Current)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", GetLang().GetText(kDeleteFailedText).c_str());
        return false;
    }
    m_DeleteEnabled = false;
    // Has to follow the removal: it reads the presets from the profile again and resets m_Current,
    // which the removal needs.
    Build();
    return true;
}
