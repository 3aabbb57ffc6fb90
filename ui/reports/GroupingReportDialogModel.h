#pragma once
// What the grouping report's options dialog decides: the option word from the
// kind check boxes and the scope choice, when a report may be generated, why
// not, and the group list read from the typed text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CGroupingReportDialogModel {
public:
    // Option word bits.
    static constexpr uint32_t kLoadDevices = 0x1;
    static constexpr uint32_t kControlDevices = 0x2;
    static constexpr uint32_t kRoutingEntries = 0x4;
    static constexpr uint32_t kSchedules = 0x8;
    static constexpr uint32_t kConditions = 0x10;
    static constexpr uint32_t kKindBits = 0x1F;
    static constexpr uint32_t kScopeAllGroups = 0x20;
    static constexpr uint32_t kScopeUngrouped = 0x40;
    static constexpr uint32_t kScopeListed = 0x80;

    // The select-all button's texts after a press: what the next press does.
    static constexpr uint32_t kSelectAllDoneText = 1522;
    static constexpr uint32_t kClearAllDoneText = 1523;

    // The scope choice's values.
    static constexpr int kAllGroups = 0;
    static constexpr int kUngroupedOnly = 1;
    static constexpr int kListedGroups = 2;

    // The typed group list is cut to this many bytes before it is read.
    static constexpr size_t kMaxGroupListBytes = 500;
    // The highest group number; a range stops here and a larger number is left out.
    static constexpr uint32_t kMaxGroupNumber = 65535;

    // Why no report is made: the message box's title, instruction and content texts.
    struct Refusal {
        uint32_t titleId = 0;
        uint32_t instructionId = 0;
        uint32_t contentId = 0;
    };

    // The kinds' check-box captions, bits 0 to 4 in order.
    static std::vector<uint32_t> KindTextIds();

    void SetKind(uint32_t bit, bool on);
    void SetKinds(uint32_t bits) { m_Kinds = bits & kKindBits; }
    uint32_t GetKinds() const { return m_Kinds; }
    // The select-all press: every kind checked, the next press clears them
    // all; the button's new text.
    uint32_t ToggleSelectAll();
    // Values outside the three choices count as all groups.
    void SetScope(int scope) { m_Scope = scope; }
    int GetScope() const { return m_Scope; }
    void SetGroupListText(std::string text) { m_GroupListText = std::move(text); }
    const std::string& GetGroupListText() const { return m_GroupListText; }

    uint32_t GetOptionWord() const;
    // The generate buttons are enabled while a kind is chosen.
    bool CanGenerate() const { return m_Kinds != 0; }
    // The group list can be typed only for the listed-groups scope.
    bool IsGroupListEditable() const { return m_Scope == kListedGroups; }

    // The checks of a generate press: none when a report may be made, and then
    // the group list is filled (for the listed-groups scope) from the text.
    std::optional<Refusal> CheckGenerate(std::vector<uint32_t>& groups) const;

    // The group numbers of a typed list: single numbers, and ranges in square
    // brackets ("1, 5, [10-12]" gives 1, 5, 10, 11, 12). Any other character
    // separates numbers. Only the first kMaxGroupListBytes bytes are read.
    static std::vector<uint32_t> ParseGroupList(const std::string& text);

private:
    uint32_t m_Kinds = 0;
    int m_Scope = kAllGroups;
    std::string m_GroupListText;
    bool m_SelectAll = true;
};
