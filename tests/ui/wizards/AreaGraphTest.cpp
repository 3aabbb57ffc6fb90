/*
 * Runs an AreaGraph through scripted operations and compares what it holds afterwards with literal
 * expectations. A Step names one call and the answer it should give; Apply makes the call, and
 * AreasOf flattens the graph's areas so that a whole graph can be compared in one line. The first
 * test is a table of such scripts, each run on its own graph, so no case sees the areas of
 * another. The other two tests ask a filled graph for links and areas, and check where the group
 * numbers run out.
 */
#include "ui/wizards/AreaGraph.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both adds end in AddLink and differ only in its last argument, the one-way flag.
enum class Op { AddTwoWay, AddOneWay, Remove, ToFront, Up, Down };

// The defaults serve the short forms: b = 0 means no second group, so an add makes the area alone
// and a Remove drops the whole area. The members are filled by position, so a step that expects
// false has to spell out b and value as well, as in {Op::Up, 1, 0, -1, false}.
struct Step {
    Op op;
    uint32_t a;
    uint32_t b = 0;
    int32_t value = -1;
    bool result = true;
};

using Areas = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;
using Values = std::map<std::pair<uint32_t, uint32_t>, int32_t>;

// Passes on only what the operation uses: value counts for the two adds, and b is ignored by the
// three moves.
bool Apply(AreaGraph& graph, const Step& step)
{
    switch (step.op) {
    case Op::AddTwoWay:
        return graph.AddLink(step.a, step.b, step.value, false);
    case Op::AddOneWay:
        return graph.AddLink(step.a, step.b, step.value, true);
    case Op::Remove:
        return graph.RemoveLink(step.a, step.b);
    case Op::ToFront:
        return graph.MoveAreaToFront(step.a);
    case Op::Up:
        return graph.MoveAreaUp(step.a);
    case Op::Down:
        return graph.MoveAreaDown(step.a);
    }
    // Reached only by an op without a case above; an enum added there needs its case here.
    return false;
}

// Keeps the graph's order of areas and of neighbours, so a comparison fails on a wrong order too.
// The link values are compared as a map, where the order of adding plays no part.
Areas AreasOf(const AreaGraph& graph)
{
    Areas areas;
    for (const AreaGraph::Area& area : graph.GetAreas())
        areas.emplace_back(area.group, area.neighbours);
    return areas;
}

TEST(AreaGraphTest, OperationsLeaveTheAreasTheirOrderAndTheLinkValues)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Areas areas;
        Values values;
    };
    // The order case traced: linking 30 with 10 appends 30, then 10. Linking 20 with 10 appends
    // only 20, and 10 now lists 30 and 20. The values lie under (10, 30) and (10, 20), the smaller
    // number first.
    const std::vector<Case> cases = {
        {"an area linked to itself is its own neighbour", {{Op::AddTwoWay, 5, 5, -1}}, {{5, {5}}}, {{{5, 5}, -1}}},
        {"a two-way link is stored under (smaller, larger)",
         {{Op::AddTwoWay, 8, 3, 12}},
         {{8, {3}}, {3, {8}}},
         {{{3, 8}, 12}}},
        {"removing the pair in the other order forgets the value and both listings",
         {{Op::AddTwoWay, 8, 3, 12}, {Op::Remove, 3, 8}},
         {{8, {}}, {3, {}}},
         {}},
        {"a one-way link to a group that is no area makes no area of it",
         {{Op::AddOneWay, 4, 9, 2}},
         {{4, {9}}},
         {{{4, 9}, 2}}},
        {"a one-way link is stored under (from, to) even when from is larger",
         {{Op::AddTwoWay, 2, 0}, {Op::AddOneWay, 7, 2, 5}},
         {{2, {}}, {7, {2}}},
         {{{7, 2}, 5}}},
        {"b = 0 adds the area alone, once",
         {{Op::AddTwoWay, 6, 0}, {Op::AddTwoWay, 6, 0}},
         {{6, {}}},
         {}},
        {"linking again lists no neighbour twice and the new value replaces the old",
         {{Op::AddTwoWay, 1, 2, 3}, {Op::AddTwoWay, 2, 1, 9}},
         {{1, {2}}, {2, {1}}},
         {{{1, 2}, 9}}},
        {"new areas go to the end in the order added",
         {{Op::AddTwoWay, 30, 10}, {Op::AddTwoWay, 20, 10}},
         {{30, {10}}, {10, {30, 20}}, {20, {10}}},
         {{{10, 30}, -1}, {{10, 20}, -1}}},
        {"removing an area leaves it in its neighbours' lists and its values stored",
         {{Op::AddTwoWay, 4, 5, 1}, {Op::AddTwoWay, 4, 6, 2}, {Op::Remove, 4, 0}},
         {{5, {4}}, {6, {4}}},
         {{{4, 5}, 1}, {{4, 6}, 2}}},
        {"removing a link of an area to itself does nothing",
         {{Op::AddTwoWay, 5, 5, 4}, {Op::Remove, 5, 5, -1, false}},
         {{5, {5}}},
         {{{5, 5}, 4}}},
        {"removing a pair that is not there changes nothing and still answers true",
         {{Op::AddTwoWay, 1, 2, 3}, {Op::Remove, 1, 7}, {Op::Remove, 8, 9}},
         {{1, {2}}, {2, {1}}},
         {{{1, 2}, 3}}},
        {"moving an area with neighbours to the front empties its list only",
         {{Op::AddTwoWay, 1, 2}, {Op::AddTwoWay, 2, 3}, {Op::ToFront, 2}},
         {{2, {}}, {1, {2}}, {3, {2}}},
         {{{1, 2}, -1}, {{2, 3}, -1}}},
        {"moving a new group to the front makes it the first area",
         {{Op::AddTwoWay, 1, 0}, {Op::ToFront, 9}},
         {{9, {}}, {1, {}}},
         {}},
        {"up and down swap with the neighbour in the order",
         {{Op::AddTwoWay, 1, 0}, {Op::AddTwoWay, 2, 0}, {Op::AddTwoWay, 3, 0}, {Op::Up, 3}, {Op::Down, 1}},
         {{3, {}}, {1, {}}, {2, {}}},
         {}},
        {"the first cannot go up, the last not down, a missing group neither",
         {{Op::AddTwoWay, 1, 2},
          {Op::Up, 1, 0, -1, false},
          {Op::Down, 2, 0, -1, false},
          {Op::Up, 7, 0, -1, false},
          {Op::Down, 7, 0, -1, false}},
         {{1, {2}}, {2, {1}}},
         {{{1, 2}, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaGraph graph;
        // The steps build on one another, and each answer is checked at once. Areas and values are
        // compared only after the last step.
        for (const Step& step : c.steps)
            EXPECT_EQ(Apply(graph, step), step.result);
        EXPECT_EQ(AreasOf(graph), c.areas);
        EXPECT_EQ(graph.GetLinkValues(), c.values);
    }
}

// Looking up a value ignores the order of the pair, while IsNotLinked follows the direction of a
// one-way link.
TEST(AreaGraphTest, LookupsAnswerInEitherOrderAndForMissingAreas)
{
    AreaGraph graph;
    graph.AddLink(8, 3, 12, false);
    graph.AddLink(4, 9, 2, true);
    struct Case {
        uint32_t a, b;
        int32_t value;
        bool notLinked;
    };
    // The one-way link 4 to 9 shows the difference: (9, 4) still finds the value 2 but counts as
    // not linked. A pair without a link, such as (8, 4), answers -1.
    const std::vector<Case> cases = {
        {8, 3, 12, false}, {3, 8, 12, false}, {4, 9, 2, false}, {9, 4, 2, true}, {8, 4, -1, true}, {7, 3, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "-" + std::to_string(c.b));
        EXPECT_EQ(graph.GetLinkValue(c.a, c.b), c.value);
        EXPECT_EQ(graph.IsNotLinked(c.a, c.b), c.notLinked);
    }
    EXPECT_FALSE(graph.IsNotArea(3));
    // 9 was only the target of a one-way link, so it never became an area and has no neighbour
    // list.
    EXPECT_TRUE(graph.IsNotArea(9));
    EXPECT_TRUE(graph.IsNotArea(0));
    EXPECT_EQ(graph.GetNeighbours(9), nullptr);
    // Has to be fatal, since the next line dereferences the pointer.
    ASSERT_NE(graph.GetNeighbours(4), nullptr);
    EXPECT_EQ(*graph.GetNeighbours(4), std::vector<uint32_t>{9});
}

// The sum of the starting group and the highest area may be 65534 at most: 64934 + 600 = 65534
// fits, 64935 + 600 = 65535 does not. Without areas the starting group is judged alone.
TEST(AreaGraphTest, GroupRangeEndsAt65534)
{
    struct Case {
        int32_t start;
        std::vector<uint32_t> areas;
        bool exceeds;
    };
    const std::vector<Case> cases = {
        {64934, {600}, false},
        {64935, {600}, true},
        // The highest area counts, not the last added.
        {64935, {600, 12}, true},
        {60000, {6000}, true},
        {60000, {5534}, false},
        {65534, {}, false},
        {65535, {}, true},
        // The largest start and group do not wrap round.
        {0x7FFFFFFF, {0xFFFFFFFF}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        AreaGraph graph;
        graph.m_StartingGroup = c.start;
        for (uint32_t area : c.areas)
            graph.AddLink(area, 0, -1, false);
        EXPECT_EQ(graph.ExceedsGroupRange(), c.exceeds);
    }
}

} // namespace
