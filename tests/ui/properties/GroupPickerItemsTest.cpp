// The group items: what each picker shows for a stored group, what it makes
// of a typed number or name, which groups it offers, and when it counts as
// changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyGroupIDPicker.h"
#include "ui/properties/GridPropertyGroupItemEdit.h"
#include "ui/properties/GridPropertyGroupPicker.h"
#include "ui/properties/GridPropertyGroupPickerAppend.h"

namespace {

// Text the name and list items show while no group is set.
const std::string& NoGroup()
{
    return GridItemText::Lang(912);
}

// Keeps the order of the choices, so comparisons check order as well as content.
std::vector<int32_t> ChoiceData(const CXTPPropertyGridItemEnum& item)
{
    std::vector<int32_t> data;
    for (const PropertyGridChoice& choice : item.GetChoices())
        data.push_back(choice.data);
    return data;
}

// A workgroup's groups: Ungrouped, Hall 1, Kitchen 3, Office 5, Stairs 12 and Broadcast.
class GroupPickerItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Covers every addition to the group tree below; Special takes no lock and leaves that to
        // its caller.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "GroupPickerItemsTest");
        Special(CXGroups::kUngroupedKind, 0, "Ungrouped");
        groupstest::Record(bed.localGroups, 1, {}, {}, "Hall");
        groupstest::Record(bed.localGroups, 3, {}, {}, "Kitchen");
        groupstest::Record(bed.localGroups, 5, {}, {}, "Office");
        groupstest::Record(bed.localGroups, 12, {}, {}, "Stairs");
        Special(CXGroups::kBroadcastKind, 0xFFFF, "Broadcast");
        GridGroupsSource::SetContainer(bed.localGroups);
    }
    void TearDown() override { GridGroupsSource::SetContainer(nullptr); }

    // The unique_ptr keeps the group until AddSubNode has accepted it; only then does the
    // container own it and release lets go. If adding fails, the group is freed on return.
    void Special(uint32_t kind, uint32_t number, const std::string& name)
    {
        auto group = std::make_unique<CXGroup>(kind, number);
        group->SetName(name, false);
        ASSERT_TRUE(bed.localGroups->AddSubNode(group.get()));
        group.release();
    }

    // Further groups until the container holds count children.
    void FillTo(uint32_t count)
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "GroupPickerItemsTest");
        // Numbers start at 100 plus the child count, clear of the small named groups and of
        // earlier calls: going from 6 children to 1001 makes groups 106 to 1100, and the next call
        // starts at 1101.
        for (uint32_t number = 100 + bed.localGroups->GetChildCount(); bed.localGroups->GetChildCount() < count; ++number)
            ASSERT_NE(bed.localGroups->AddGroup(number, false), nullptr);
    }

    groupstest::GroupsBed bed;
};

TEST_F(GroupPickerItemsTest, NumberPickerShowsTheNumberAndReadsTypedNumbersAndNames)
{
    CGridPropertyGroupIDPicker stored("Group", 5);
    EXPECT_EQ(stored.GetValue(), "5");
    EXPECT_FALSE(stored.IsValueChanged());
    EXPECT_EQ(ChoiceData(stored), (std::vector<int32_t>{0, 1, 3, 5, 12, 0xFFFF}));

    // A stored group that does not exist shows as empty text and is not added to the choices.
    CGridPropertyGroupIDPicker missing("Group", 9);
    EXPECT_EQ(missing.GetValue(), "");
    EXPECT_EQ(missing.GetChoices().size(), 6u) << "the groups that exist";

    struct Case {
        const char* typed;
        const char* shown;
        uint32_t group;
        uint32_t newGroup;
    };
    // An accepted edit sets one of the two numbers and zeroes the other: Stairs gives group 12 and
    // new group 0, the unused 7 gives 0 and 7. Refused text leaves both at 5, as they were for the
    // stored group.
    const Case cases[] = {
        {"7", "7", 0, 7},             // no group 7 yet: to be made
        {"12", "12", 12, 0},
        {"Stairs", "12", 12, 0},      // a name becomes its number
        {"kitchen", "3", 3, 0},
        {"Nowhere", "5", 5, 5},       // names no group: unchanged
        {"70000", "5", 5, 5},         // no group number
        {"4294967301", "5", 5, 5},    // beyond 32 bits: refused, not read as 5
        {"4294967308", "5", 5, 5},    // nor as 12
        {"Broadcast", "5", 5, 5},
    };
    for (const Case& c : cases) {
        CGridPropertyGroupIDPicker item("Group", 5);
        // True even for text that is refused, so the outcome has to be read from the item and not
        // from this result.
        EXPECT_TRUE(item.CommitEdit(c.typed));
        EXPECT_EQ(item.GetValue(), c.shown) << c.typed;
        EXPECT_EQ(item.GetGroup(), c.group) << c.typed;
        EXPECT_EQ(item.GetNewGroup(), c.newGroup) << c.typed;
    }
}

TEST_F(GroupPickerItemsTest, NumberPickerOnNoGroupCountsEveryNoGroupFormAsUnchanged)
{
    CGridPropertyGroupIDPicker item("Group", 0);
    ASSERT_EQ(item.GetValue(), "0");
    item.OnRequestEdit();
    EXPECT_EQ(item.GetValue(), "") << "the edit starts empty";
    // Empty text, 0 and the no-group text all mean group 0, so none of them differs from the
    // stored value.
    for (const std::string& text : {std::string(), std::string("0"), NoGroup()}) {
        item.SetValue(text);
        EXPECT_FALSE(item.IsValueChanged()) << text;
    }
    item.SetValue("3");
    EXPECT_TRUE(item.IsValueChanged());
}

TEST_F(GroupPickerItemsTest, NamePickerShowsTheNameAndLooksUpTheFirstTypedName)
{
    CGridPropertyGroupPicker stored("Group", 5);
    EXPECT_EQ(stored.GetValue(), "Office");
    EXPECT_FALSE(stored.IsValueChanged());

    struct Case {
        const char* typed;
        std::string shown;
        uint32_t group;
    };
    // On text it cannot resolve the name picker empties itself, where the number picker goes back
    // to the stored group. Starting from group 1 makes this visible: Nowhere ends at 0, not at 1.
    // 4294967297 is 2^32 + 1.
    const Case cases[] = {
        {"kitchen;hall", "Kitchen", 3}, // the first of a list only
        {"Hall, Kitchen", "Hall", 1},
        {"12", "Stairs", 12},           // a number names its group
        {"Nowhere", NoGroup(), 0},      // names no group: emptied
        {"4294967297", NoGroup(), 0},   // beyond 32 bits: not group 1 wrapped
        {"4294967301", NoGroup(), 0},   // nor group 5
    };
    for (const Case& c : cases) {
        CGridPropertyGroupPicker item("Group", 1);
        item.CommitEdit(c.typed);
        EXPECT_EQ(item.GetValue(), c.shown) << c.typed;
        EXPECT_EQ(item.GetGroup(), c.group) << c.typed;
    }
}

TEST_F(GroupPickerItemsTest, AppendPickerOffersOnlyGroupsTheDeviceIsNotIn)
{
    // The list ends at the first 0, so the 5 behind it is no membership and group 5 is still
    // offered.
    const uint32_t members[] = {1, 3, 0, 5};
    CGridPropertyGroupPickerAppend item("Add to group", members);
    EXPECT_EQ(ChoiceData(item), (std::vector<int32_t>{5, 12})) << "no member, Ungrouped or Broadcast";
    EXPECT_EQ(item.GetMembers(), (std::vector<uint32_t>{1, 3}));

    item.CommitEdit("hall");
    EXPECT_EQ(item.GetGroup(), 0u) << "a member is no choice";
    item.CommitEdit("office;stairs");
    EXPECT_EQ(item.GetValue(), "Office");
    EXPECT_EQ(item.GetGroup(), 5u);

    // A null list means no memberships: the four ordinary groups are offered, while Ungrouped and
    // Broadcast stay out.
    CGridPropertyGroupPickerAppend unbound("Add to group", nullptr);
    EXPECT_EQ(ChoiceData(unbound), (std::vector<int32_t>{1, 3, 5, 12}));
}

TEST_F(GroupPickerItemsTest, OnlyWorkgroupsBelow1002GroupsGetADropDownList)
{
    struct Case {
        uint32_t groups;
        bool listed;
    };
    // The smaller count must come first, since FillTo only adds groups. 1001 is the largest count
    // that still gets a list.
    for (const Case& c : {Case{1001, true}, Case{1002, false}}) {
        FillTo(c.groups);
        CGridPropertyGroupIDPicker number("Group", 5);
        CGridPropertyGroupPicker name("Group", 5);
        // Choices and combo button have to go together, so that no picker shows a button with an
        // empty list behind it.
        for (const CXTPPropertyGridItemEnum* item : {static_cast<CXTPPropertyGridItemEnum*>(&number),
                                                     static_cast<CXTPPropertyGridItemEnum*>(&name)}) {
            EXPECT_EQ(item->GetChoices().size(), c.listed ? c.groups : 0u) << c.groups;
            EXPECT_EQ((item->GetFlags() & CXTPPropertyGridItem::kFlagHasComboButton) != 0, c.listed) << c.groups;
        }
        EXPECT_EQ(number.GetValue(), "5");
        EXPECT_EQ(name.GetValue(), "Office");
        EXPECT_TRUE(number.CommitEdit("Stairs")) << "typed names still count";
        EXPECT_EQ(number.GetValue(), "12");
        const uint32_t members[] = {1, 0};
        CGridPropertyGroupPickerAppend append("Add", members);
        // Three are left out, member 1, Ungrouped and Broadcast, so 1002 groups give 999 choices.
        EXPECT_EQ(append.GetChoices().size(), c.groups - 3) << "the append picker always lists";
    }
}

TEST_F(GroupPickerItemsTest, ListItemStartsEmptyOnNoGroupAndGetsItBack)
{
    CGridPropertyGroupItemEdit item("Groups", NoGroup());
    // The no-group text is cleared for typing, and this does not count as a change. Committing
    // either empty text or 0 brings it back.
    item.OnRequestEdit();
    EXPECT_EQ(item.GetValue(), "");
    EXPECT_FALSE(item.IsValueChanged());
    EXPECT_TRUE(item.CommitEdit(""));
    EXPECT_EQ(item.GetValue(), NoGroup());
    EXPECT_TRUE(item.CommitEdit("0"));
    EXPECT_EQ(item.GetValue(), NoGroup());
    EXPECT_TRUE(item.CommitEdit("Hall, Kitchen"));
    EXPECT_TRUE(item.IsValueChanged());

    // A real list is kept when editing starts, so it can be extended instead of typed again.
    CGridPropertyGroupItemEdit listed("Groups", "Hall, Kitchen");
    listed.OnRequestEdit();
    EXPECT_EQ(listed.GetValue(), "Hall, Kitchen");
}

} // namespace
