// The Ctrl+F filter of the routing and scheduler views: how the entered text
// reads and which entries the rows keep.
#include "ui/grids/RoutingEntryFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "tests/support/DistributionTestBed.h"
#include "ui/grids/RoutingEntryRecord.h"

namespace {

// Builds a record by hand, so the filter can be tested without nodes or locks. The default
// condition is the value that "C:-1" matches.
RoutingEntryRecord Entry(uint16_t triggerGroup, uint16_t actionGroup, uint32_t condition = 0xFFFFFFFF,
                         const std::string& name = "Hall")
{
    RoutingEntryRecord entry;
    entry.address = 5;
    // The group sits in the upper 16 bits: group 5 gives 0x00050100. The cast comes before the
    // shift because a uint16_t is promoted to int, and 0xFFFF shifted by 16 would not fit one. The
    // low half is non-zero, so a filter comparing the whole word would fail.
    entry.trigger = static_cast<uint32_t>(triggerGroup) << 16 | 0x0100;
    entry.action = static_cast<uint32_t>(actionGroup) << 16 | 0x000E;
    entry.conditionRef = condition;
    entry.name = name;
    return entry;
}

// A text with "G:" is a group range, otherwise one with "C:" is a condition, and the rest is a
// name search. The prefixes are case-sensitive and need their colon, so "g:5" and "G5" search
// names.
TEST(RoutingEntryFilterTest, TheEnteredTextPicksTheModeAndItsNumbers)
{
    struct Case {
        const char* text;
        int32_t mode;
        int32_t low;
        int32_t high;
        int32_t condition;
        const char* name;
    };
    // One number sets both ends of the range and two set low and high. Three numbers, or none that
    // can be read, leave 0 to 0. "G:2C:4" splits at the colons into "2C" and "4", which read as 2
    // and 4.
    const Case cases[] = {
        {"G:5", RoutingEntryFilter::kGroupRange, 5, 5, 0, ""},
        {"G:3:7", RoutingEntryFilter::kGroupRange, 3, 7, 0, ""},
        {"G:1:2:3", RoutingEntryFilter::kGroupRange, 0, 0, 0, ""},
        {"G:", RoutingEntryFilter::kGroupRange, 0, 0, 0, ""},
        {"G:x", RoutingEntryFilter::kGroupRange, 0, 0, 0, ""},
        {"C:4", RoutingEntryFilter::kConditionRef, 0, 0, 4, ""},
        {"C:", RoutingEntryFilter::kConditionRef, 0, 0, 0, ""},
        // "G:" wins over "C:"; each part is read up to its first non-digit.
        {"G:2C:4", RoutingEntryFilter::kGroupRange, 2, 4, 0, ""},
        {"Hall", RoutingEntryFilter::kNameText, 0, 0, 0, "Hall"},
        {"g:5", RoutingEntryFilter::kNameText, 0, 0, 0, "g:5"},
        {"G5", RoutingEntryFilter::kNameText, 0, 0, 0, "G5"},
        {"", RoutingEntryFilter::kNameText, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        RoutingEntryFilter filter;
        // What an earlier filter left must not survive the new text.
        filter.Parse("C:9");
        // The two earlier texts leave different remains, first a condition number and then a name,
        // so the checks below cover both being cleared.
        filter.Parse("Earlier");
        filter.Parse(c.text);
        EXPECT_EQ(filter.mode, c.mode) << c.text;
        EXPECT_EQ(filter.lowGroup, c.low) << c.text;
        EXPECT_EQ(filter.highGroup, c.high) << c.text;
        EXPECT_EQ(filter.conditionRef, c.condition) << c.text;
        EXPECT_EQ(filter.text, c.name) << c.text;
    }
}

// A group range keeps an entry when its trigger group or its action group lies inside. Each group
// is tested by itself: for 3 to 7, groups 2 and 8 lie on either side of the range and the entry is
// dropped.
TEST(RoutingEntryFilterTest, EachModeKeepsTheEntriesThatMatchIt)
{
    struct Case {
        const char* filterText;
        RoutingEntryRecord entry;
        bool kept;
    };
    // A range given backwards is not swapped, so "G:7:3" does not keep group 5. "C:-1" matches the
    // stored 0xFFFFFFFF, the same 32 bits read as unsigned. A name matches on any part of it, with
    // case respected: "all" is found in "Hall lights" and "All" is not.
    const Case cases[] = {
        {"G:5", Entry(5, 9), true},
        {"G:5", Entry(9, 5), true},
        {"G:5", Entry(4, 6), false},
        // Both ends of a range count.
        {"G:3:7", Entry(3, 0), true},
        {"G:3:7", Entry(0, 7), true},
        {"G:3:7", Entry(2, 8), false},
        {"G:3:7", Entry(8, 2), false},
        // Groups are unsigned 16-bit numbers.
        {"G:65535", Entry(0xFFFF, 1), true},
        {"G:7:3", Entry(5, 5), false},
        // Three numbers leave the range 0 to 0.
        {"G:1:2:3", Entry(0, 4), true},
        {"G:1:2:3", Entry(2, 2), false},
        {"C:4", Entry(1, 1, 4), true},
        {"C:4", Entry(1, 1, 5), false},
        {"C:-1", Entry(1, 1, 0xFFFFFFFF), true},
        {"all", Entry(1, 1, 0, "Hall lights"), true},
        {"All", Entry(1, 1, 0, "Hall lights"), false},
        {"lights", Entry(1, 1, 0, "Hall lights"), true},
        {"Hall lights on", Entry(1, 1, 0, "Hall lights"), false},
    };
    for (const Case& c : cases) {
        RoutingEntryFilter filter;
        filter.Parse(c.filterText);
        EXPECT_EQ(filter.Keeps(c.entry), c.kept) << c.filterText << " trigger group " << c.entry.TriggerGroup()
                                                 << " action group " << c.entry.ActionGroup() << " condition "
                                                 << c.entry.conditionRef << " name " << c.entry.name;
    }
}

// Before ShowAll and before Reset, a filter that rejects the entry is set and checked. Without
// that step the entry would be kept anyway and the test could not tell whether the calls did
// anything.
TEST(RoutingEntryFilterTest, EscapeAndAResetShowEveryEntryAndAnUnknownModeNone)
{
    const RoutingEntryRecord entry = Entry(9, 9, 2, "Stairs");
    RoutingEntryFilter filter;
    EXPECT_TRUE(filter.Keeps(entry));
    filter.Parse("G:1");
    ASSERT_FALSE(filter.Keeps(entry));
    filter.ShowAll();
    EXPECT_TRUE(filter.Keeps(entry));
    filter.Parse("Hall");
    ASSERT_FALSE(filter.Keeps(entry));
    filter.Reset();
    EXPECT_TRUE(filter.Keeps(entry));
    EXPECT_EQ(filter.text, "");
    // A mode that Parse did not set in any case above. The filter must then keep nothing instead
    // of falling back to showing the entry.
    filter.mode = 7;
    EXPECT_FALSE(filter.Keeps(entry));
}

TEST(RoutingEntryFilterTest, NodesAreReadFromTheirEntryAndGoneOnesAreNotKeptUnderAFilter)
{
    distributiontest::DistributionBed bed;
    // The third number is the trigger group, 5 here and 9 for the other entry. The range 4 to 6
    // further down separates the two by it.
    CXEvent* near = bed.AddEntry(10, {0x0E, 0, 5});
    CXEvent* far = bed.AddEntry(11, {0x0E, 0, 9});
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    near->SetName("Sample near", false);
    far->SetName("Sample far", false);

    // The global lock is taken before the container's, and both are held to the end of the test,
    // so the reads and the deletion all run under them.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "RoutingEntryFilterTest");
    CCSLockGuard container(bed.designRoutings->GetLock(), "RoutingEntryFilterTest");
    RoutingEntryRecord record;
    ASSERT_TRUE(RoutingEntryRecord::Read(near, record));
    EXPECT_EQ(record.address, 10u);
    EXPECT_EQ(record.TriggerGroup(), 5);
    EXPECT_EQ(record.name, "Sample near");
    // A node that is no routing entry has no record.
    EXPECT_FALSE(RoutingEntryRecord::Read(bed.designRoutings, record));

    RoutingEntryFilter filter;
    // The same two nodes are tried with a group filter and then with a name filter, each keeping a
    // different one. A filter that ignored its mode could not pass both.
    filter.Parse("G:4:6");
    EXPECT_TRUE(filter.KeepsNode(near));
    EXPECT_FALSE(filter.KeepsNode(far));
    filter.Parse("far");
    EXPECT_TRUE(filter.KeepsNode(far));
    EXPECT_FALSE(filter.KeepsNode(near));

    // The pointer now outlives its node. The filter is still "far", which kept this node a moment
    // ago, so a false answer can only come from the node being gone.
    const CXNode* gone = far;
    ASSERT_TRUE(bed.designRoutings->DeleteChildByID(11, 6));
    EXPECT_FALSE(filter.KeepsNode(gone));
    EXPECT_FALSE(RoutingEntryRecord::Read(gone, record));
}

} // namespace
