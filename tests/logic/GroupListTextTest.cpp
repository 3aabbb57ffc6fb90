/*
 * Turns comma-separated group names into lists of group numbers and back, and checks the numbers,
 * the text and the groups that result. The fixture starts each test with groups 0, 2, 4 and 5, so
 * 1 and 3 are the lowest free numbers for a new name. Reading a text can add groups to the
 * container it searches, so a later read in the same test sees what an earlier one made.
 */
#include "logic/GroupListText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace groupstest;
using standin::AssertsIn;

// The numbers of the list until its first 0.
std::vector<uint32_t> Listed(const GroupListValue& value)
{
    std::vector<uint32_t> numbers;
    // A full list holds no 0; the loop then ends with the array.
    for (const uint32_t number : value) {
        if (number == 0)
            break;
        numbers.push_back(number);
    }
    return numbers;
}

class GroupListTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        groups = bed.localGroups;
        groups->CreateChildren(); // group 0, Ungrouped
        groups->AddGroup(2, false)->SetName("Hall", true);
        groups->AddGroup(4, false)->SetName("Stairwell", true);
        groups->AddGroup(5, false); // unnamed
    }

    // Dereferences the group unchecked, so the caller must know that the number exists.
    std::string NameOf(uint32_t number) const { return groups->GetGroup(number)->GetName(1); }

    GroupsBed bed;
    CXGroups* groups = nullptr;
    GroupListValue value{};
};

TEST_F(GroupListTextTest, NamesAreReadBackIntoNumbers)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint32_t> numbers;
    };
    // Kitchen and Living room are unknown here and get 1, the lowest free number. Stair-well finds
    // Stairwell and H.a!l(l) finds Hall, because punctuation inside a name does not count in the
    // comparison.
    const Case cases[] = {
        {"blanks around names and a dash inside one", "Hall , Stair-well,Kitchen", {2, 4, 1}},
        {"a text of one comma", ",", {}},
        {"any letter case; inner blanks are kept", "  hALL,  Living  room  ", {2, 1}},
        {"a name without a comma after it", "stairwell", {4}},
        {"empty names between commas", ",,Hall,,", {2}},
        {"punctuation only separates nothing", "H.a!l(l)", {2}},
        {"the empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupListValue read;
        read.fill(7); // zero-filled by the reader
        GroupListFromText(read, c.text, groups);
        EXPECT_EQ(Listed(read), c.numbers);
        // With {2, 4, 1} this is read[3]: the 0 that ends the list must follow the last number
        // directly.
        EXPECT_EQ(read[c.numbers.size()], 0u);
        EXPECT_EQ(read.back(), 0u);
        // The next case starts from the fixture's groups again.
        for (const uint32_t number : GroupsBed::Numbers(groups))
            if (number != 0 && number != 2 && number != 4 && number != 5)
                groups->DeleteChildByID(number, 1);
    }
}

TEST_F(GroupListTextTest, NamesNotFoundBecomeGroupsAtTheLowestFreeNumbers)
{
    // Kitchen takes 1; 2 belongs to Hall, so Cellar gets 3.
    GroupListFromText(value, "Kitchen, Hall, Cellar", groups);
    EXPECT_EQ(Listed(value), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(NameOf(1), "Kitchen");
    EXPECT_EQ(NameOf(3), "Cellar");
    // Made while reading, not edited: nothing is marked to be sent.
    EXPECT_FALSE(groups->GetGroup(1)->IsModified());
    // Read again, the new names are found.
    GroupListFromText(value, "cellar,kitchen", groups);
    EXPECT_EQ(Listed(value), (std::vector<uint32_t>{3, 1}));
}

// This container has no group 0, so a plain search for the lowest free number would give 0.
TEST_F(GroupListTextTest, ANewNameInARoutersContainerNeverBecomesGroupZero)
{
    // Group 0 would end the list for its readers and stand for "no group".
    GroupListFromText(value, "Porch, Attic", bed.groupsA);
    EXPECT_EQ(Listed(value), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(bed.groupsA->GetGroup(0), nullptr);
    EXPECT_EQ(bed.groupsA->GetGroup(1)->GetName(1), "Porch");
}

TEST_F(GroupListTextTest, TheUngroupedAndBroadcastNamesAreSkipped)
{
    const std::string ungrouped = GetLang().GetTextA(912);
    const std::string broadcast = GetLang().GetTextA(63);
    // An empty name would be skipped like the empty ones between commas, and the test would pass
    // without showing anything about this name.
    ASSERT_FALSE(ungrouped.empty());
    GroupListFromText(value, ungrouped + ", Hall, " + broadcast, groups);
    EXPECT_EQ(Listed(value), std::vector<uint32_t>{2});
    EXPECT_EQ(groups->GetChildCount(), 4u); // no group was made for either
}

TEST_F(GroupListTextTest, AnUnnamedGroupIsFoundByItsTypeName)
{
    // Group 5 has no name of its own; the type name with its number is also what GroupListToText
    // writes for it.
    GroupListFromText(value, GetLang().GetTextA(941) + " 5", groups);
    EXPECT_EQ(Listed(value), std::vector<uint32_t>{5});
}

TEST_F(GroupListTextTest, LongNamesAreCutAndTheListGoesOn)
{
    GroupListFromText(value, std::string(150, 'a') + ", Hall", groups);
    ASSERT_EQ(Listed(value), (std::vector<uint32_t>{1, 2}));
    // The group holds the first 63 characters of the name.
    EXPECT_EQ(NameOf(1), std::string(63, 'a'));
}

TEST_F(GroupListTextTest, NamesInOtherScriptsAreNames)
{
    // The literal is split because a hex escape takes in all hex digits that follow it, and the c
    // of "che" is one.
    GroupListFromText(value, "K\xC3\xBC" "che, Hall", groups);
    ASSERT_EQ(Listed(value), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(NameOf(1), "K\xC3\xBC" "che");
}

TEST_F(GroupListTextTest, AListFullOfNamesDropsTheRest)
{
    std::string text;
    for (int n = 0; n < 300; ++n)
        text += "n" + std::to_string(n) + ",";
    GroupListFromText(value, text, groups);
    // The names n0 to n255 fill all 256 places, which leaves no room for a closing 0.
    EXPECT_EQ(Listed(value).size(), 256u);
    EXPECT_NE(value.back(), 0u);
    // No group was made for a name past the 256th.
    EXPECT_NE(groups->GetGroupFromDescription("n255", false, false), nullptr);
    EXPECT_EQ(groups->GetGroupFromDescription("n256", false, false), nullptr);
    EXPECT_EQ(groups->GetChildCount(), 4u + 256u);
}

TEST_F(GroupListTextTest, NumbersAreWrittenAsNames)
{
    value[0] = 2;
    value[1] = 5;
    value[2] = 4;
    std::string text;
    GroupListToText(value, text, groups);
    EXPECT_EQ(text, "Hall, " + GetLang().GetTextA(941) + " 5, Stairwell");

    // Appended after what the text holds; a number without group adds no name.
    std::string more = "Before";
    GroupListValue other{};
    // 9 has no group: its separator is still written, with an empty name after it, and one assert
    // is reported.
    other[0] = 9;
    other[1] = 2;
    // The log may already hold asserts, so the difference is checked and not the total.
    const size_t before = AssertsIn("GroupListText");
    GroupListToText(other, more, groups);
    EXPECT_EQ(more, "Before, , Hall");
    EXPECT_EQ(AssertsIn("GroupListText"), before + 1);

    // The text read back gives the numbers again.
    GroupListValue back{};
    GroupListFromText(back, text, groups);
    EXPECT_EQ(Listed(back), (std::vector<uint32_t>{2, 5, 4}));
}

TEST_F(GroupListTextTest, WithoutAContainerNothingIsWritten)
{
    const size_t before = AssertsIn("GroupListText");
    std::string text = "kept";
    // A marker: a reader that cleared the list before it looked at the container would turn this
    // to 0.
    value[0] = 3;
    GroupListToText(value, text, nullptr);
    GroupListFromText(value, "Hall", nullptr);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(value[0], 3u);
    EXPECT_EQ(AssertsIn("GroupListText"), before + 2);
}

} // namespace
