#include "ui/reports/GroupingReportDialogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "tests/support/LogCapture.h"

namespace {

using Dialog = CGroupingReportDialogModel;
using Numbers = std::vector<uint32_t>;

TEST(GroupingReportDialogModelTest, GroupListTextsGiveTheirNumbers)
{
    const struct {
        std::string text;
        Numbers numbers;
    } cases[] = {
        {"1, 5, [10-12]", {1, 5, 10, 11, 12}},
        {"[3]", {}},
        {"[3-3]", {3}},
        {"[5-2]", {}},
        {"", {}},
        {"a;b", {}},
        {"7 8", {7, 8}},
        {"[1-2 9]", {1, 2, 9}},
        {"[4-]6", {6}},
        {"[2-3][20-21]", {2, 3, 20, 21}},
        {"0", {0}},
        {"-4", {4}},
        {"65535", {65535}},
        {"[65534-70000]", {65534, 65535}},
        {"[65535-65535]", {65535}},
        {"65536, 2", {2}},
        {"99999999999999999999999, 3", {3}},
        {"[70000-70002], 1", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialog::ParseGroupList(c.text), c.numbers) << '"' << c.text << '"';
}

TEST(GroupingReportDialogModelTest, GroupListIsReadOnlyToFiveHundredBytes)
{
    // A number that straddles the cut keeps only its digits before it.
    const struct {
        size_t fill;
        std::string tail;
        Numbers numbers;
    } cases[] = {
        {497, "123", {123}},
        {498, "123", {12}},
        {499, "123", {1}},
        {500, "123", {}},
        {496, "[1-30]", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(c.fill, ' ') + c.tail;
        EXPECT_EQ(Dialog::ParseGroupList(text), c.numbers) << c.fill << " blanks, then " << c.tail;
    }
}

TEST(GroupingReportDialogModelTest, NumbersAboveTheHighestGroupAreLoggedAndLeftOut)
{
    CaptureLog();
    EXPECT_EQ(Dialog::ParseGroupList("70000"), Numbers{});
    EXPECT_FALSE(LinesContaining("Group list: a number above 65535 is left out").empty());
    CaptureLog();
    EXPECT_EQ(Dialog::ParseGroupList("[65535-65536]"), Numbers{65535});
    EXPECT_FALSE(LinesContaining("Group list: a range ends at 65535").empty());
}

TEST(GroupingReportDialogModelTest, OptionWordJoinsKindsAndScope)
{
    const struct {
        uint32_t kinds;
        int scope;
        uint32_t word;
        bool editable;
    } cases[] = {
        {0x1F, Dialog::kAllGroups, 0x3F, false},
        {0x01, Dialog::kUngroupedOnly, 0x41, false},
        {0x14, Dialog::kListedGroups, 0x94, true},
        {0x02, 7, 0x22, false},
    };
    for (const auto& c : cases) {
        Dialog dialog;
        dialog.SetKinds(c.kinds);
        dialog.SetScope(c.scope);
        EXPECT_EQ(dialog.GetOptionWord(), c.word) << c.kinds << '/' << c.scope;
        EXPECT_EQ(dialog.IsGroupListEditable(), c.editable) << c.scope;
    }
}

TEST(GroupingReportDialogModelTest, GenerateIsRefusedWithoutKindOrListedGroups)
{
    const struct {
        uint32_t kinds;
        int scope;
        std::string text;
        bool refused;
        uint32_t instruction;
        uint32_t content;
        Numbers groups;
    } cases[] = {
        {0, Dialog::kAllGroups, "", true, 902, 904, {}},
        {0, Dialog::kListedGroups, "1", true, 902, 904, {}},
        {0x1, Dialog::kListedGroups, "", true, 903, 899, {}},
        {0x1, Dialog::kListedGroups, "x", false, 0, 0, {}},
        {0x1, Dialog::kListedGroups, "4, [6-7]", false, 0, 0, {4, 6, 7}},
        // The text is kept but not read outside the listed-groups scope.
        {0x1, Dialog::kAllGroups, "4", false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        Dialog dialog;
        dialog.SetKinds(c.kinds);
        dialog.SetScope(c.scope);
        dialog.SetGroupListText(c.text);
        Numbers groups{99};
        const auto refusal = dialog.CheckGenerate(groups);
        ASSERT_EQ(refusal.has_value(), c.refused) << c.kinds << " \"" << c.text << '"';
        EXPECT_EQ(dialog.CanGenerate(), c.kinds != 0);
        if (refusal) {
            EXPECT_EQ(refusal->titleId, 1529u);
            EXPECT_EQ(refusal->instructionId, c.instruction);
            EXPECT_EQ(refusal->contentId, c.content);
        }
        EXPECT_EQ(groups, c.groups) << '"' << c.text << '"';
    }
}

} // namespace
