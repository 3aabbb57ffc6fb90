/*
 * Turns the dialog's choices into an option word and a list of group numbers, or into the reason
 * for refusing. CheckGenerate tests the kinds first and reads the typed text only for the listed
 * scope. ParseGroupList then scans that text once and passes its finds to AddSingle and AddRange,
 * which keep every number within kMaxGroupNumber. Duplicates and the typed order are kept.
 */
#include "ui/reports/GroupingReportDialogModel.h"

#include "foundation/Diagnostics.h"

namespace {

constexpr uint32_t kReportsDetail = DF_REPORTS | 0x8000;

// Digits past the highest group number only keep the value above it, so a long
// run cannot overflow.
constexpr uint64_t kValueCap = uint64_t{CGroupingReportDialogModel::kMaxGroupNumber} + 1;

void AddSingle(std::vector<uint32_t>& groups, uint64_t value)
{
    if (value > CGroupingReportDialogModel::kMaxGroupNumber) {
        DIAG_LOG(DF_REPORTS, DL_WARNING, 0, "Group list: a number above %u is left out",
                 CGroupingReportDialogModel::kMaxGroupNumber);
        return;
    }
    groups.push_back(static_cast<uint32_t>(value));
    DIAG_LOG(kReportsDetail, DL_DETAIL, 0, "SysXGroupIdx = %u\n", static_cast<uint32_t>(value));
}

// Expects start <= end, which the parser checks. A range that crosses the limit is shortened:
// 65530 to 70000 adds the six numbers 65530 to 65535.
void AddRange(std::vector<uint32_t>& groups, uint64_t start, uint64_t end)
{
    if (start > CGroupingReportDialogModel::kMaxGroupNumber) {
        DIAG_LOG(DF_REPORTS, DL_WARNING, 0, "Group list: a range starting above %u is left out",
                 CGroupingReportDialogModel::kMaxGroupNumber);
        return;
    }
    if (end > CGroupingReportDialogModel::kMaxGroupNumber) {
        DIAG_LOG(DF_REPORTS, DL_WARNING, 0, "Group list: a range ends at %u",
                 CGroupingReportDialogModel::kMaxGroupNumber);
        end = CGroupingReportDialogModel::kMaxGroupNumber;
    }
    // Counted in 32 bits, so a range up to the highest number ends there.
    for (uint32_t number = static_cast<uint32_t>(start); number <= end; ++number) {
        groups.push_back(number);
        DIAG_LOG(kReportsDetail, DL_DETAIL, 0, "%u added to vector", number);
    }
}

} // namespace

std::vector<uint32_t> CGroupingReportDialogModel::KindTextIds()
{
    return {1193, 301, 1255, 914, 189};
}

void CGroupingReportDialogModel::SetKind(uint32_t bit, bool on)
{
    // The mask keeps bits outside the kinds out of m_Kinds, where they would mix with the scope
    // bits in the option word.
    if (on)
        m_Kinds |= bit & kKindBits;
    else
        m_Kinds &= ~bit;
}

uint32_t CGroupingReportDialogModel::ToggleSelectAll()
{
    // The flag alone decides, not the boxes' present state. It starts true, so the first press
    // sets 0x1F and returns 1522, the second sets 0 and returns 1523.
    const bool check = m_SelectAll;
    SetKinds(check ? kKindBits : 0);
    m_SelectAll = !check;
    return check ? kSelectAllDoneText : kClearAllDoneText;
}

uint32_t CGroupingReportDialogModel::GetOptionWord() const
{
    // Adds exactly one scope bit: kinds 0x3 with the listed scope give 0x83.
    switch (m_Scope) {
    case kUngroupedOnly:
        return m_Kinds | kScopeUngrouped;
    case kListedGroups:
        return m_Kinds | kScopeListed;
    default:
        return m_Kinds | kScopeAllGroups;
    }
}

std::optional<CGroupingReportDialogModel::Refusal> CGroupingReportDialogModel::CheckGenerate(
    std::vector<uint32_t>& groups) const
{
    // Cleared before the checks, so a refusal or another scope leaves no numbers from an earlier
    // call.
    groups.clear();
    if (!CanGenerate())
        return Refusal{1529, 902, 904};
    if (GetOptionWord() & kScopeListed) {
        if (m_GroupListText.empty())
            return Refusal{1529, 903, 899};
        groups = ParseGroupList(m_GroupListText);
    }
    return std::nullopt;
}

std::vector<uint32_t> CGroupingReportDialogModel::ParseGroupList(const std::string& text)
{
    const size_t length = text.size() < kMaxGroupListBytes ? text.size() : kMaxGroupListBytes;
    std::vector<uint32_t> groups;
    bool inBracket = false;
    bool haveStart = false; // inside a bracket: a range start was read
    bool haveDash = false;  // ... and the "-" after it
    bool rangeDone = false; // ... and its end: further numbers are single
    uint64_t start = 0;
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            uint64_t value = 0;
            while (i < length && text[i] >= '0' && text[i] <= '9') {
                value = value * 10 + static_cast<uint64_t>(text[i] - '0');
                // Capped after each digit: 99999 becomes 65536, which is still above the limit and
                // so is left out.
                if (value > kValueCap)
                    value = kValueCap;
                ++i;
            }
            // In "[10-12]" 10 becomes the start, the dash sets haveDash and 12 adds 10, 11 and 12.
            // A further number before the "]" is then added singly.
            if (!inBracket || rangeDone) {
                AddSingle(groups, value);
            } else if (!haveStart) {
                start = value;
                haveStart = true;
            } else if (haveDash) {
                if (value >= start)
                    AddRange(groups, start, value);
                // Set for a reversed range too: "[12-10]" adds nothing, yet counts as finished.
                rangeDone = true;
            }
            // A second number after a start with no "-" between is ignored.
            continue;
        }
        if (c == '[') {
            inBracket = true;
            // Each "[" starts afresh, even when the previous bracket was not closed.
            haveStart = haveDash = rangeDone = false;
        } else if (c == ']') {
            // Outside brackets a dash only separates, so "5-8" gives 5 and 8.
            inBracket = false;
        } else if (c == '-' && inBracket && haveStart && !rangeDone) {
            haveDash = true;
        }
        // Only for characters other than digits; the digit loop has already moved i past its
        // number.
        ++i;
    }
    return groups;
}
