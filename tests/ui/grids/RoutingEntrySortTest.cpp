// The sorting of the routing and scheduler views: the sort state a header
// double-click leaves, the header's mark, the key of each column and the sort.
#include "ui/grids/RoutingEntrySort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/NaturalCompare.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "tests/support/DistributionTestBed.h"

namespace {

using State = RoutingEntrySort::State;
using Key = RoutingEntrySort::Key;
constexpr RoutingEntryViewKind kRouting = RoutingEntryViewKind::Routing;
constexpr RoutingEntryViewKind kScheduler = RoutingEntryViewKind::Scheduler;

// Clicking another column starts at direction 1 whatever the old direction was, and clicking the
// same one flips the sign. Direction 0 stays 0 on the same column, since negating it changes
// nothing; only a click on another column leaves that state.
TEST(RoutingEntrySortTest, AHeaderDoubleClickStartsANewColumnAtOneAndNegatesTheSameOne)
{
    struct Case {
        State current;
        int32_t clicked;
        State expected;
    };
    const Case cases[] = {
        {{0, 0}, 2, {2, 1}},   {{2, 1}, 2, {2, -1}},   {{2, -1}, 2, {2, 1}},
        {{2, -1}, 4, {4, 1}},  {{2, 0}, 2, {2, 0}},    {{100, 0}, 100, {100, 0}},
        {{100, -1}, 1, {1, 1}}, {{100, 1}, 100, {100, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntrySort::NextState(c.current, c.clicked), c.expected)
            << c.current.column << "/" << c.current.direction << " clicked " << c.clicked;
}

// Only the sign of the direction counts, so 5 gives the same mark as 1. Direction 0 gives no mark
// even on the sort column.
TEST(RoutingEntrySortTest, OnlyTheSortColumnWithADirectionIsMarked)
{
    struct Case {
        int32_t column;
        State state;
        const char* expected;
    };
    const Case cases[] = {
        {2, {2, 1}, "Name +"}, {2, {2, -1}, "Name -"}, {2, {2, 0}, "Name"},
        {3, {2, 1}, "Name"},   {2, {2, 5}, "Name +"},  {2, {2, -5}, "Name -"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntrySort::HeaderText("Name", c.column, c.state), c.expected)
            << c.column << " " << c.state.column << "/" << c.state.direction;
}

// The routing view gives columns 0, 2 and 7 their own number, maps 100 to kind 0 and has no kind
// for 8, 12 or -1. The scheduler view falls back to kind 3 for 100, 12 and -1, so a stray column
// still sorts there while the routing view refuses it.
TEST(RoutingEntrySortTest, TheSortColumnNamesAKeyKindByView)
{
    struct Case {
        RoutingEntryViewKind view;
        int32_t column;
        int32_t kind;
    };
    const Case cases[] = {
        {kRouting, 0, 0},    {kRouting, 2, 2},    {kRouting, 7, 7},
        {kRouting, 100, 0},  {kRouting, 8, RoutingEntrySort::kNoKind},
        {kRouting, 12, RoutingEntrySort::kNoKind}, {kRouting, -1, RoutingEntrySort::kNoKind},
        {kScheduler, 0, 0},  {kScheduler, 7, 7},  {kScheduler, 100, 3},
        {kScheduler, 12, 3}, {kScheduler, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntrySort::SortKind(c.view, c.column), c.kind)
            << static_cast<int>(c.view) << " column " << c.column;
}

// Translates a sorted list back to positions in the unsorted one, so an expected order can be
// written as short index lists. Keys are matched by identity, which therefore has to be unique:
// two keys sharing one would each be listed twice.
std::vector<int> Order(const std::vector<Key>& keys, const std::vector<Key>& sorted)
{
    std::vector<int> order;
    for (const Key& key : sorted) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].identity == key.identity)
                order.push_back(static_cast<int>(i));
        }
    }
    return order;
}

TEST(RoutingEntrySortTest, KeysSortAscendingOrDescendingByTheirKind)
{
    // Only the addresses of these elements are used, as identities. They rise with the index,
    // which makes the order among equal flags predictable. The array is static so that the lambda
    // can use it without a capture.
    static const int ids[5] = {};
    auto key = [](int i, uint32_t number, bool flag, const char* text) {
        return Key{&ids[i], number, flag, text};
    };
    // Number, flag and text each give a different order, so sorting by the wrong one fails.
    // 4000000000 would be negative as a signed number and come first instead of last.
    const std::vector<Key> keys = {
        key(0, 30, true, "Entry 10"),
        key(1, 4000000000u, false, "entry 2"),
        key(2, 2, true, "Entry 9"),
        key(3, 7, false, "Entry 2"),
        key(4, 0, false, "Entry 10b"),
    };
    struct Case {
        int32_t kind;
        int32_t direction;
        std::vector<int> expected;
    };
    // For the text kind the ascending order is "Entry 2", "Entry 9", "Entry 10", "Entry 10b",
    // "entry 2"; plain character order would put "Entry 10" before "Entry 2". For kind 3 the
    // unflagged keys 1, 3, 4 come before the flagged 0 and 2, and descending is the exact reverse,
    // ties included.
    const Case cases[] = {
        // Numbers compare unsigned: four thousand million is the largest.
        {0, 1, {4, 2, 3, 0, 1}},
        {0, -1, {1, 0, 3, 2, 4}},
        {100, 1, {4, 2, 3, 0, 1}},
        {1, 1, {4, 2, 3, 0, 1}},
        // Natural order, upper case before lower case.
        {2, 1, {3, 2, 0, 4, 1}},
        {7, -1, {1, 4, 0, 2, 3}},
        // The flag: without it first ascending, with it first descending,
        // equal flags by identity, reversed between the directions.
        {3, 1, {1, 3, 4, 0, 2}},
        {3, -1, {2, 0, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        // Each case sorts a fresh copy, so no result depends on the order the case before left.
        std::vector<Key> sorted = keys;
        RoutingEntrySort::SortKeys(sorted, c.kind, c.direction);
        EXPECT_EQ(Order(keys, sorted), c.expected) << "kind " << c.kind << " direction " << c.direction;
    }
}

// Entries of a design's routing-entry container and scheduler.
class RoutingEntrySortNodesTest : public ::testing::Test {
protected:
    distributiontest::DistributionBed bed;

    // Reads each node directly, so the list must hold only live nodes.
    std::vector<uint32_t> Addresses(const std::vector<CXNode*>& nodes)
    {
        std::vector<uint32_t> addresses;
        for (const CXNode* node : nodes)
            addresses.push_back(node->GetAddress());
        return addresses;
    }
};

// Checks what direction 0 means in each view and then how the columns 100 and 12 are treated,
// going through real nodes instead of ready-made keys. The steps share the two vectors, so each
// starts from the order the step before left.
TEST_F(RoutingEntrySortNodesTest, DirectionZeroSortsRoutingEntriesByReferenceAndSchedulesByAddress)
{
    std::vector<CXNode*> entries;
    std::vector<CXNode*> schedules;
    // Addresses 20, 19 and 18 get references 9, 3 and 6. By reference that reads 19, 18, 20 and by
    // address 18, 19, 20, both unlike the order of creation, so a sort that did nothing or used
    // the wrong key is noticed.
    const uint32_t refs[] = {9, 3, 6};
    uint32_t address = 20;
    for (uint32_t ref : refs) {
        CXEvent* entry = bed.AddEntry(address, {0x0E, 0, 1});
        CSchedule* schedule = bed.AddSchedule(address, SK_Schedule, {9, 0, 1});
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(schedule, nullptr);
        entry->SetRefNumber(ref, false);
        schedule->SetRefNumber(ref, false);
        entries.push_back(entry);
        schedules.push_back(schedule);
        --address;
    }
    // SortEntries reads the nodes, so the global lock is taken once they are set up and held for
    // the sorts below.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "RoutingEntrySortTest");
    // A column past the keys does not matter while the direction is 0.
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kRouting, entries, {12, 0}));
    EXPECT_EQ(Addresses(entries), (std::vector<uint32_t>{19, 18, 20}));
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kScheduler, schedules, {0, 0}));
    EXPECT_EQ(Addresses(schedules), (std::vector<uint32_t>{18, 19, 20}));

    // Stored-layout column 100: the routing view by reference, the scheduler
    // view by the power-up flag.
    static_cast<CXEventBase*>(schedules[2])->SetCalledAtPowerUp(true);
    // Descending by reference: 9, 6, 3, which are the addresses 20, 18, 19.
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kRouting, entries, {100, -1}));
    EXPECT_EQ(Addresses(entries), (std::vector<uint32_t>{20, 18, 19}));
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kScheduler, schedules, {100, -1}));
    // Only the flagged schedule's place is checked. The other two have equal flags and are ordered
    // by identity, which the test does not fix.
    EXPECT_EQ(schedules.front()->GetAddress(), 20u);

    // Column 12: the scheduler view by the flag, the routing view refuses
    // and keeps its order.
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kScheduler, schedules, {12, 1}));
    // Ascending puts the flagged schedule last, the opposite end from the check above.
    EXPECT_EQ(schedules.back()->GetAddress(), 20u);
    const std::vector<CXNode*> before = entries;
    EXPECT_FALSE(RoutingEntrySort::SortEntries(kRouting, entries, {12, 1}));
    EXPECT_EQ(entries, before);
}

// Gone entries have no name left to compare, and a sort needs a consistent order among its
// elements. SortEntries therefore drops them from the vector itself, which ends up shorter than it
// went in.
TEST_F(RoutingEntrySortNodesTest, GoneEntriesLeaveBeforeTheSortSoTheOrderHolds)
{
    std::vector<CXNode*> entries;
    for (uint32_t address = 2; address < 60; ++address) {
        CXEvent* entry = bed.AddEntry(address, {0x0E, 0, 1});
        ASSERT_NE(entry, nullptr);
        // 59 is prime, so the 58 names are distinct and far from address order: address 2 becomes
        // "Sample 15" and address 3 "Sample 52".
        entry->SetName("Sample " + std::to_string((address * 37) % 59), false);
        entries.push_back(entry);
    }
    // Every third entry goes while the view still holds it.
    for (uint32_t address = 2; address < 60; address += 3)
        ASSERT_TRUE(bed.designRoutings->DeleteChildByID(address, 6));
    // The container is a live node but no routing entry, so it must be dropped as well, for a
    // different reason than the deleted ones.
    entries.push_back(bed.designRoutings);

    CCSLockGuard global(&CXNode::GetGlobalLock(), "RoutingEntrySortTest");
    ASSERT_TRUE(RoutingEntrySort::SortEntries(kRouting, entries, {2, 1}));
    // 58 entries were made and the 20 at addresses 2, 5 and so on to 59 were deleted, leaving 38.
    // The container is not among them.
    ASSERT_EQ(entries.size(), 38u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Liveness is asserted first, because the next line reads the address through the pointer.
        ASSERT_NE(IsNodeAlive(entries[i]), nullptr);
        // The deleted addresses are those that leave 2 when divided by 3.
        EXPECT_NE(entries[i]->GetAddress() % 3, 2u) << entries[i]->GetAddress();
        if (i > 0) {
            EXPECT_LE(NaturalCompareStrings(entries[i - 1]->GetNameAtAddress(0), entries[i]->GetNameAtAddress(0)), 0);
        }
    }
}

} // namespace
