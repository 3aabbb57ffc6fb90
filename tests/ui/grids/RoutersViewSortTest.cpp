// The sort order of the routers view.
#include "ui/grids/RoutersViewSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using State = RoutersViewSort::State;

// Calls every node alive, so rows whose node was never set stay in the list too.
const auto kAllAlive = [](const void*) { return true; };

std::vector<std::string> Names(const std::vector<RoutersViewRecord>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.name);
    return names;
}

// Gives both name columns the same text, which Names reads back as the row's label whichever key
// is being sorted.
RoutersViewRecord Named(const std::string& name)
{
    RoutersViewRecord router;
    router.name = name;
    router.hostName = name;
    return router;
}

TEST(RoutersViewSortTest, OneHeaderTwiceSortsUpThenDownInNaturalOrder)
{
    // Natural order compares runs of digits as numbers, so "r3" comes before "r10". Comparing
    // character by character would put "r10" first, since "1" is less than "3".
    std::vector<RoutersViewRecord> rows = {Named("r10"), Named("r3"), Named("R2"), Named("r1")};
    // Starts on another column, so the first header click is a change of column and gives
    // direction 1. The second one, on the same column, turns it to -1.
    State state{5, 1};
    state = RoutersViewSort::NextState(state, 1);
    EXPECT_EQ(state, (State{1, 1}));
    RoutersViewSort::Sort(rows, state, kAllAlive);
    // No case folding: "R" comes before "r".
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"R2", "r1", "r3", "r10"}));

    state = RoutersViewSort::NextState(state, 1);
    EXPECT_EQ(state, (State{1, -1}));
    RoutersViewSort::Sort(rows, state, kAllAlive);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r10", "r3", "r1", "R2"}));

    // Another column starts ascending again; an unsorted grid stays unsorted.
    EXPECT_EQ(RoutersViewSort::NextState(state, 2), (State{2, 1}));
    // Direction 0 means unsorted, and a click on the same column leaves it at 0.
    EXPECT_EQ(RoutersViewSort::NextState(State{3, 0}, 3), (State{3, 0}));
}

TEST(RoutersViewSortTest, EachColumnSortsByItsKey)
{
    // The two setters capture nothing, so they fit plain function pointers. Each gives one record
    // the key under test and leaves the other fields at their defaults.
    struct Case {
        int32_t column;
        void (*makeFirst)(RoutersViewRecord&); // sets a key that sorts before the default record's
        void (*makeSecond)(RoutersViewRecord&);
    };
    // Many second keys have their top bit set, such as 0x80000000 or 0xC0A80001, and would come
    // first if compared as signed numbers. In column 3, 1 << 40 cut to 32 bits would be 0 and also
    // come first. In column 2, "h9" comes before "h10" by natural order.
    const Case cases[] = {
        {0, [](RoutersViewRecord&) {}, [](RoutersViewRecord& r) { r.warnings = 8; }},
        {2, [](RoutersViewRecord& r) { r.hostName = "h9"; }, [](RoutersViewRecord& r) { r.hostName = "h10"; }},
        {3, [](RoutersViewRecord& r) { r.uniqueId = 1; }, [](RoutersViewRecord& r) { r.uniqueId = 1ull << 40; }},
        // Column 10 orders by unique id as column 3 does, not by the time stamp it shows.
        {10, [](RoutersViewRecord& r) { r.uniqueId = 1; r.timeStamp = 9; },
             [](RoutersViewRecord& r) { r.uniqueId = 2; r.timeStamp = 1; }},
        {4, [](RoutersViewRecord& r) { r.routerId = 5; }, [](RoutersViewRecord& r) { r.routerId = 0x80000000; }},
        {5, [](RoutersViewRecord& r) { r.address = 0x0A000002; }, [](RoutersViewRecord& r) { r.address = 0xC0A80001; }},
        // The clock is signed: a time before 1970 comes first.
        {7, [](RoutersViewRecord& r) { r.time = 0x80000000; }, [](RoutersViewRecord& r) { r.time = 1; }},
        {8, [](RoutersViewRecord& r) { r.firmwareField = 4; }, [](RoutersViewRecord& r) { r.firmwareField = 0x90000000; }},
        {9, [](RoutersViewRecord& r) { r.clusterCommsPort = 9; }, [](RoutersViewRecord& r) { r.clusterCommsPort = 60005; }},
        {11, [](RoutersViewRecord& r) { r.subnetMask = 0x7F000000; }, [](RoutersViewRecord& r) { r.subnetMask = 0xFFFFFF00; }},
        {12, [](RoutersViewRecord& r) { r.gateway = 1; }, [](RoutersViewRecord& r) { r.gateway = 0xFF000000; }},
        {17, [](RoutersViewRecord&) {}, [](RoutersViewRecord& r) { r.discoFlags = 1; }},
    };
    for (const Case& c : cases) {
        RoutersViewRecord first = Named("first");
        RoutersViewRecord second = Named("second");
        c.makeFirst(first);
        c.makeSecond(second);
        // Starts in the wrong order for ascending, and the descending sort then starts from the
        // ascending result. Both sorts therefore have to move rows; one that did nothing would
        // fail.
        std::vector<RoutersViewRecord> rows = {second, first};
        RoutersViewSort::Sort(rows, State{c.column, 1}, kAllAlive);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"first", "second"})) << "column " << c.column;
        RoutersViewSort::Sort(rows, State{c.column, -1}, kAllAlive);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"second", "first"})) << "column " << c.column;
    }
}

TEST(RoutersViewSortTest, MacAddressesCompareByTheirFirstDifferingByte)
{
    // Each pair differs in its first and last bytes in opposite directions.
    RoutersViewRecord a = Named("a");
    // Between a and b the first byte says a (0x01 against 0x02) and the last says b (0xFF against
    // 0x00), so comparing from the wrong end turns them round.
    a.mac = {0x01, 0x10, 0x00, 0x00, 0x00, 0xFF};
    RoutersViewRecord b = Named("b");
    b.mac = {0x02, 0x10, 0x00, 0x00, 0x00, 0x00};
    RoutersViewRecord c = Named("c");
    // Equal to b up to the fifth byte, so the comparison must go on past the first four.
    c.mac = {0x02, 0x10, 0x00, 0x00, 0x01, 0x00};
    RoutersViewRecord d = Named("d");
    // 0xFF is the largest first byte. Read as a signed char it would be -1 and put d in front.
    d.mac = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Three different starting orders, so the result cannot come from the order the rows arrived
    // in.
    const std::vector<std::vector<RoutersViewRecord>> starts = {{d, c, b, a}, {b, d, a, c}, {c, a, d, b}};
    for (const auto& start : starts) {
        std::vector<RoutersViewRecord> rows = start;
        RoutersViewSort::Sort(rows, State{16, 1}, kAllAlive);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "b", "c", "d"}));
        RoutersViewSort::Sort(rows, State{16, -1}, kAllAlive);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"d", "c", "b", "a"}));
    }
}

TEST(RoutersViewSortTest, GoneRoutersLeaveBeforeTheSort)
{
    // More rows than the sort's insertion-sort threshold, every third gone.
    std::vector<int> nodes(90);
    std::vector<RoutersViewRecord> rows;
    std::set<const void*> gone;
    for (int i = 0; i < 90; ++i) {
        // 37 and 90 share no factor, so each number from 0 to 89 comes up once, in mixed order: 0,
        // 37, 74, 21 and so on.
        RoutersViewRecord router = Named("r" + std::to_string((i * 37) % 90));
        // The address of an element serves as the node's identity. The vector is never resized, so
        // the addresses stay valid and distinct.
        router.node = &nodes[i];
        // Thirty of the ninety rows, i = 0, 3, 6 and so on to 87, which leaves the sixty expected
        // below.
        if (i % 3 == 0)
            gone.insert(router.node);
        rows.push_back(router);
    }
    const auto alive = [&gone](const void* node) { return gone.count(node) == 0; };
    for (int direction : {1, -1}) {
        std::vector<RoutersViewRecord> sorted = rows;
        RoutersViewSort::Sort(sorted, State{1, direction}, alive);
        ASSERT_EQ(sorted.size(), 60u);
        for (const auto& row : sorted)
            EXPECT_TRUE(alive(row.node));
        // Descending order swaps the arguments instead of negating the result. Negating would call
        // equal rows less than each other, which is_sorted does not allow.
        const auto before = [direction](const RoutersViewRecord& x, const RoutersViewRecord& y) {
            return direction > 0 ? RoutersViewSort::Less(x, y, 1) : RoutersViewSort::Less(y, x, 1);
        };
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), before));
    }
}

TEST(RoutersViewSortTest, UnsortedOrKeylessColumnsKeepTheOrder)
{
    std::vector<int> nodes(3);
    std::vector<RoutersViewRecord> rows = {Named("c"), Named("a"), Named("b")};
    // Integrity and broadcast both run 3, 2, 1 down the rows, and the names are out of order too.
    // A column that sorted by one of these after all would visibly move the rows.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].node = &nodes[i];
        rows[i].integrity = static_cast<int32_t>(3 - i);
        rows[i].broadcast = static_cast<uint32_t>(3 - i);
    }
    const auto aliveButFirst = [&nodes](const void* node) { return node != &nodes[0]; };
    // The first state is a sortable column with direction 0; the others have a direction but a
    // column without a key.
    const State states[] = {{1, 0}, {6, 1}, {13, -1}, {14, 1}, {15, 1}, {18, 1}, {19, -1}, {55, 1}};
    for (const State& state : states) {
        std::vector<RoutersViewRecord> sorted = rows;
        // Sorts a fresh copy for each state, first with all routers alive and then, on the same
        // copy, with the first one gone.
        RoutersViewSort::Sort(sorted, state, kAllAlive);
        EXPECT_EQ(Names(sorted), (std::vector<std::string>{"c", "a", "b"})) << "column " << state.column;
        // A gone router still leaves.
        RoutersViewSort::Sort(sorted, state, aliveButFirst);
        // Only "c" has left, and the other two keep their order: removal happens even where no
        // sorting does.
        EXPECT_EQ(Names(sorted), (std::vector<std::string>{"a", "b"})) << "column " << state.column;
    }
    std::vector<RoutersViewRecord> none;
    // An empty list must pass through without a row being touched.
    RoutersViewSort::Sort(none, State{1, 1}, kAllAlive);
    EXPECT_TRUE(none.empty());
}

TEST(RoutersViewSortTest, StoredLayoutColumnOrdersByNode)
{
    std::vector<int> nodes(3);
    std::vector<RoutersViewRecord> rows = {Named("1"), Named("2"), Named("0")};
    // Each name is the index of its node, and elements of one array have rising addresses.
    // Ordering by node therefore reads 0, 1, 2 although the rows start as 1, 2, 0.
    rows[0].node = &nodes[1];
    rows[1].node = &nodes[2];
    rows[2].node = &nodes[0];
    RoutersViewSort::Sort(rows, State{RoutersViewSort::kStoredLayoutColumn, 1}, kAllAlive);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"0", "1", "2"}));
    RoutersViewSort::Sort(rows, State{RoutersViewSort::kStoredLayoutColumn, -1}, kAllAlive);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"2", "1", "0"}));
}

} // namespace
