#include "model/ClipboardRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using enum CopyRule;

TEST(ClipboardRules, RuleForTargetAndSource)
{
    struct Case {
        int32_t target;
        int32_t source;
        std::optional<CopyRule> rule;
    };
    const Case cases[] = {
        // A DALI device: onto a DALI device, onto its subnet, not onto a router or the root.
        {NF_DaliDevice, NF_DaliDevice, PasteSameProduct},
        {NF_DaliSubnet, NF_DaliDevice, PasteWithIdCheck},
        {NF_Router, NF_DaliDevice, std::nullopt},
        {NF_Root, NF_DaliDevice, std::nullopt},
        // A subnet onto a subnet of its kind only when empty; onto a router by family.
        {NF_DaliSubnet, NF_DaliSubnet, PasteIntoEmpty},
        {NF_RVoxSubnet, NF_DaliSubnet, std::nullopt},
        {NF_Router, NF_DaliSubnet, PasteNodeOntoNode},
        {NF_Router, NF_DMXSubnet, PasteNodeOntoNode},
        {NF_DaliControl, NF_DaliControl, PasteSameProduct},
        {NF_DaliControl, NF_DaliDevice, std::nullopt},
        {NF_RVoxDevice, NF_RVoxDevice, PasteAsChild},
        {NF_DMXDevice, NF_DMXDevice, PasteAsChild},
        {NF_DMXSubnet, NF_DMXDevice, PasteWithIdCheck},
        // A condition term onto a term or into a bracket, not onto the condition root.
        {NF_ConditionTerm, NF_ConditionTerm, PasteAsChild},
        {NF_ConditionBracket, NF_ConditionTerm, PasteAsChild},
        {NF_ConditionRoot, NF_ConditionTerm, std::nullopt},
        {NF_ConditionRoot, NF_ConditionBracket, PasteBracketWithTerms},
        {NF_ConditionBracket, NF_ConditionBracket, PasteBracketTree},
        {NF_ConditionTerm, NF_ConditionBracket, std::nullopt},
        // A routing entry onto a router or the root, by family; onto its container as a node.
        {NF_Router, NF_RouterEntry, PasteNodeOntoNode},
        {NF_Root, NF_RouterEntry, PasteNodeOntoNode},
        {NF_RouterRoot, NF_RouterEntry, PasteAsChild},
        {NF_RouterEntry, NF_RouterRoot, std::nullopt},
        {NF_RouterRoot, NF_RouterRoot, PasteIntoEmpty},
        {NF_SchedulerRoot, NF_SchedulerEntry, PasteAsChild},
        {NF_SchedulerRoot, NF_RouterEntry, std::nullopt},
        // Roots and routers.
        {NF_Root, NF_Root, PasteIntoEmpty},
        {NF_Root, NF_Router, PasteWithIdCheck},
        {NF_Router, NF_Router, PasteWithIdCheck},
        {NF_Router, NF_Root, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookupClipboardRule(c.target, c.source), c.rule) << "target " << c.target << " source " << c.source;
        EXPECT_TRUE(IsClipboardTargetFamily(c.target)) << c.target;
    }
}

TEST(ClipboardRules, SomeFamiliesAcceptNothing)
{
    const int32_t acceptNothing[] = {NF_GroupsRoot, NF_Group,         NF_History,        NF_Workgroup,
                                     NF_Domain,     NF_Disco,         NF_Dali2Control,   NF_DaliSubControl,
                                     NF_Dali2Device, 6, 7, NF_None, -1, NF_None + 1};
    for (int32_t target : acceptNothing) {
        EXPECT_FALSE(IsClipboardTargetFamily(target)) << target;
        for (int32_t source = -1; source <= NF_None + 1; ++source)
            EXPECT_EQ(LookupClipboardRule(target, source), std::nullopt) << "target " << target << " source " << source;
    }
}

// The drag helper routes a target through the copy checks only for these families.
TEST(ClipboardRules, SixteenTargetFamilies)
{
    int targets = 0;
    for (int32_t family = -1; family <= NF_None + 1; ++family) {
        if (IsClipboardTargetFamily(family))
            ++targets;
    }
    EXPECT_EQ(targets, 16);
}

// The replace choice of an answer for all lasts as long as the answer: once
// it is reset, a taken address is asked about again and the next copies
// replace by default.
TEST(ClipboardRules, TheAnswerForAllGoesWithApplyToAll)
{
    SetApplyToAll(false);
    EXPECT_TRUE(GetApplyToAllReplaces());
    SetApplyToAll(true);
    RememberApplyToAllReplaces(false);
    EXPECT_TRUE(GetApplyToAll());
    EXPECT_FALSE(GetApplyToAllReplaces());
    SetApplyToAll(true);
    EXPECT_FALSE(GetApplyToAllReplaces());
    SetApplyToAll(false);
    EXPECT_FALSE(GetApplyToAll());
    EXPECT_TRUE(GetApplyToAllReplaces());
}

} // namespace
