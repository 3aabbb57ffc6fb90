#include "model/ClipboardRules.h"

#include "foundation/tables/TableCheck.h"

using enum CopyRule;

constexpr ClipboardRuleRow kClipboardRules[kClipboardRuleCount] = TABLE_ROWS(kClipboardRules,
    {NF_Root, NF_Root, CopyIntoEmptyTarget},
    {NF_Root, NF_Router, CopyIntoParent},
    {NF_Root, NF_RouterEntry, CopyByFamily},
    {NF_Root, NF_SchedulerEntry, CopyByFamily},
    {NF_Root, NF_ConditionBracket, CopyByFamily},

    {NF_DaliSubnet, NF_DaliSubnet, CopyIntoEmptyTarget},
    {NF_DaliSubnet, NF_DaliControl, CopyIntoParent},
    {NF_DaliSubnet, NF_DaliDevice, CopyIntoParent},

    {NF_DaliControl, NF_DaliControl, CopySameProduct},

    {NF_DaliDevice, NF_DaliDevice, CopySameProduct},

    {NF_RVoxSubnet, NF_RVoxSubnet, CopyIntoEmptyTarget},
    {NF_RVoxSubnet, NF_RVoxDevice, CopyIntoParent},

    {NF_RVoxDevice, NF_RVoxDevice, CopyNode},

    {NF_DMXSubnet, NF_DMXSubnet, CopyIntoEmptyTarget},
    {NF_DMXSubnet, NF_DMXDevice, CopyIntoParent},

    {NF_DMXDevice, NF_DMXDevice, CopyNode},

    {NF_Router, NF_Router, CopyIntoParent},
    {NF_Router, NF_DaliSubnet, CopyByFamily},
    {NF_Router, NF_RVoxSubnet, CopyByFamily},
    {NF_Router, NF_DMXSubnet, CopyByFamily},
    {NF_Router, NF_RouterEntry, CopyByFamily},
    {NF_Router, NF_SchedulerEntry, CopyByFamily},
    {NF_Router, NF_ConditionBracket, CopyByFamily},

    {NF_RouterRoot, NF_RouterEntry, CopyNode},
    {NF_RouterRoot, NF_RouterRoot, CopyIntoEmptyTarget},

    {NF_RouterEntry, NF_RouterEntry, CopyNode},

    {NF_SchedulerRoot, NF_SchedulerEntry, CopyNode},
    {NF_SchedulerRoot, NF_SchedulerRoot, CopyIntoEmptyTarget},

    {NF_SchedulerEntry, NF_SchedulerEntry, CopyNode},

    {NF_ConditionRoot, NF_ConditionBracket, CopyNodeWithChildren},
    {NF_ConditionRoot, NF_ConditionRoot, CopyIntoEmptyTarget},

    {NF_ConditionBracket, NF_ConditionBracket, CopyNodeTree},
    {NF_ConditionBracket, NF_ConditionTerm, CopyNode},

    {NF_ConditionTerm, NF_ConditionTerm, CopyNode},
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
}

bool GetApplyToAll()
{
    return g_bApplyToAll;
}

void SetApplyToAll(bool on)
{
    g_bApplyToAll = on;
}
