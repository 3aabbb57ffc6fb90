#include "model/ClipboardRules.h"

#include "foundation/tables/TableCheck.h"

using enum CopyRule;

constexpr ClipboardRuleRow kClipboardRules[kClipboardRuleCount] = TABLE_ROWS(kClipboardRules,
    {NF_Root, NF_Root, PasteIntoEmpty},
    {NF_Root, NF_Router, PasteWithIdCheck},
    {NF_Root, NF_RouterEntry, PasteNodeOntoNode},
    {NF_Root, NF_SchedulerEntry, PasteNodeOntoNode},
    {NF_Root, NF_ConditionBracket, PasteNodeOntoNode},

    {NF_DaliSubnet, NF_DaliSubnet, PasteIntoEmpty},
    {NF_DaliSubnet, NF_DaliControl, PasteWithIdCheck},
    {NF_DaliSubnet, NF_DaliDevice, PasteWithIdCheck},

    {NF_DaliControl, NF_DaliControl, PasteSameProduct},

    {NF_DaliDevice, NF_DaliDevice, PasteSameProduct},

    {NF_RVoxSubnet, NF_RVoxSubnet, PasteIntoEmpty},
    {NF_RVoxSubnet, NF_RVoxDevice, PasteWithIdCheck},

    {NF_RVoxDevice, NF_RVoxDevice, PasteAsChild},

    {NF_DMXSubnet, NF_DMXSubnet, PasteIntoEmpty},
    {NF_DMXSubnet, NF_DMXDevice, PasteWithIdCheck},

    {NF_DMXDevice, NF_DMXDevice, PasteAsChild},

    {NF_Router, NF_Router, PasteWithIdCheck},
    {NF_Router, NF_DaliSubnet, PasteNodeOntoNode},
    {NF_Router, NF_RVoxSubnet, PasteNodeOntoNode},
    {NF_Router, NF_DMXSubnet, PasteNodeOntoNode},
    {NF_Router, NF_RouterEntry, PasteNodeOntoNode},
    {NF_Router, NF_SchedulerEntry, PasteNodeOntoNode},
    {NF_Router, NF_ConditionBracket, PasteNodeOntoNode},

    {NF_RouterRoot, NF_RouterEntry, PasteAsChild},
    {NF_RouterRoot, NF_RouterRoot, PasteIntoEmpty},

    {NF_RouterEntry, NF_RouterEntry, PasteAsChild},

    {NF_SchedulerRoot, NF_SchedulerEntry, PasteAsChild},
    {NF_SchedulerRoot, NF_SchedulerRoot, PasteIntoEmpty},

    {NF_SchedulerEntry, NF_SchedulerEntry, PasteAsChild},

    {NF_ConditionRoot, NF_ConditionBracket, PasteBracketWithTerms},
    {NF_ConditionRoot, NF_ConditionRoot, PasteIntoEmpty},

    {NF_ConditionBracket, NF_ConditionBracket, PasteBracketTree},
    {NF_ConditionBracket, NF_ConditionTerm, PasteAsChild},

    {NF_ConditionTerm, NF_ConditionTerm, PasteAsChild},
);

namespace {

// Each (target, source) pair has one rule, and the rows of one target stand
// together, so the table reads as a map of maps.
constexpr bool PairsOnceTargetsTogether()
{
    for (size_t i = 0; i < kClipboardRuleCount; ++i) {
        for (size_t j = i + 1; j < kClipboardRuleCount; ++j) {
            const ClipboardRuleRow& a = kClipboardRules[i];
            const ClipboardRuleRow& b = kClipboardRules[j];
            if (a.targetFamily == b.targetFamily && a.sourceFamily == b.sourceFamily)
                return false;
            if (a.targetFamily == b.targetFamily && kClipboardRules[j - 1].targetFamily != a.targetFamily)
                return false;
        }
    }
    return true;
}
static_assert(PairsOnceTargetsTogether(), "one rule per pair, targets grouped");

constexpr size_t CountTargetFamilies()
{
    size_t targets = 0;
    for (size_t i = 0; i < kClipboardRuleCount; ++i) {
        if (i == 0 || kClipboardRules[i - 1].targetFamily != kClipboardRules[i].targetFamily)
            ++targets;
    }
    return targets;
}
static_assert(CountTargetFamilies() == 16, "16 target families");

} // namespace

std::optional<CopyRule> LookupClipboardRule(int32_t targetFamily, int32_t sourceFamily)
{
    for (const ClipboardRuleRow& row : kClipboardRules) {
        if (row.targetFamily == targetFamily && row.sourceFamily == sourceFamily)
            return row.rule;
    }
    return std::nullopt;
}

bool IsClipboardTargetFamily(int32_t targetFamily)
{
    for (const ClipboardRuleRow& row : kClipboardRules) {
        if (row.targetFamily == targetFamily)
            return true;
    }
    return false;
}

namespace {
bool g_bApplyToAll = false;
bool g_bApplyToAllReplaces = true;
}

bool GetApplyToAll()
{
    return g_bApplyToAll;
}

void SetApplyToAll(bool on)
{
    g_bApplyToAll = on;
    if (!on)
        g_bApplyToAllReplaces = true;
}

bool GetApplyToAllReplaces()
{
    return g_bApplyToAllReplaces;
}

void RememberApplyToAllReplaces(bool replaceExisting)
{
    g_bApplyToAllReplaces = replaceExisting;
}
