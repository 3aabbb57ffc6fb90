// Deleting the selected rows of the routing and scheduler views.
#include "ui/grids/RoutingEntryDelete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "tests/support/DistributionTestBed.h"

namespace {

using Answer = RoutingEntryDelete::Answer;
using Outcome = RoutingEntryDelete::Outcome;
using Range = RoutingEntryDelete::Range;

// The callback counts its own calls, so each row checks two things: what Decide returns and
// whether the user was asked at all. No rows, a header range ending at -1 and live mode are
// settled without a question, while answering No still costs one.
TEST(RoutingEntryDeleteTest, EachRangeCoversItsRowsAndTheHeaderRowCoversThemFromTheTop)
{
    struct Case {
        const char* what;
        int32_t rowCount;
        bool live;
        // First row, last row and whether the range started in the header. With the header flag
        // the first number is dropped and the range starts at row 0: {4, 3, true} gives rows 0 to
        // 3. A last row past the end is cut to the last one: {1, 9} of 3 rows gives 1 to 2.
        Range range;
        bool yes;
        Outcome outcome;
        // Compared only when the outcome is Delete; the 0 and -1 of the other rows are filler.
        int32_t first;
        int32_t last;
        int asked;
    };
    const Case cases[] = {
        {"data rows", 6, false, {2, 4, false}, true, Outcome::Delete, 2, 4, 1},
        {"one row", 6, false, {3, 3, false}, true, Outcome::Delete, 3, 3, 1},
        {"from the header row", 6, false, {4, 3, true}, true, Outcome::Delete, 0, 3, 1},
        {"header without rows", 6, false, {2, -1, true}, true, Outcome::Nothing, 0, -1, 0},
        {"answered No", 6, false, {2, 4, false}, false, Outcome::Nothing, 0, -1, 1},
        {"no rows at all", 0, false, {0, 0, false}, true, Outcome::Nothing, 0, -1, 0},
        {"live application mode", 6, true, {2, 4, false}, true, Outcome::LiveWarning, 0, -1, 0},
        {"past the last row", 3, false, {1, 9, false}, true, Outcome::Delete, 1, 2, 1},
    };
    for (const Case& c : cases) {
        int asked = 0;
        // Decide remembers the reply through this variable, so it must start as NotAsked for each
        // case. A Yes left from the case before would suppress the question and asked would stay
        // 0.
        Answer answer = Answer::NotAsked;
        const RoutingEntryDelete::Decision decision =
            RoutingEntryDelete::Decide(c.rowCount, c.live, c.range, answer, [&] {
                ++asked;
                return c.yes;
            });
        EXPECT_EQ(decision.outcome, c.outcome) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        if (c.outcome == Outcome::Delete) {
            EXPECT_EQ(decision.firstRow, c.first) << c.what;
            EXPECT_EQ(decision.lastRow, c.last) << c.what;
        }
    }
}

TEST(RoutingEntryDeleteTest, OneQuestionCoversEveryRangeOfTheSelection)
{
    for (const bool yes : {true, false}) {
        int asked = 0;
        // Declared outside the loop over the ranges: the first range asks and stores the reply,
        // and the next two find it there. The No pass matters as well, since a refusal must also
        // be remembered and not asked again.
        Answer answer = Answer::NotAsked;
        const auto ask = [&] {
            ++asked;
            return yes;
        };
        const Range ranges[] = {{1, 2, false}, {4, 5, false}, {7, 7, false}};
        for (const Range& range : ranges)
            EXPECT_EQ(RoutingEntryDelete::Decide(9, false, range, answer, ask).outcome,
                      yes ? Outcome::Delete : Outcome::Nothing);
        EXPECT_EQ(asked, 1) << yes;
        EXPECT_EQ(answer, yes ? Answer::Yes : Answer::No);
    }
    EXPECT_EQ(RoutingEntryDelete::kTitleText, 758u);
    EXPECT_EQ(RoutingEntryDelete::kQuestionText, 1235u);
}

TEST(RoutingEntryDeleteTest, TheRowsGoButTheEntriesThatRefuseToBeSentStay)
{
    distributiontest::DistributionBed bed;
    CXEvents* container = bed.designRoutings;
    // Options bit 20 keeps the entries at addresses 0 and 1 from being sent,
    // not the ones after them.
    CXEvent* builtIn0 = bed.AddEntry(0, {6, 1u << 8 | distributiontest::kWorkgroupWide, 5});
    CXEvent* builtIn1 = bed.AddEntry(1, {6, 1u << 8 | distributiontest::kWorkgroupWide, 5});
    ASSERT_NE(builtIn0, nullptr);
    ASSERT_NE(builtIn1, nullptr);
    std::vector<CXNode*> rows = {builtIn0, builtIn1};
    for (uint32_t id = 20; id < 25; ++id) {
        // Entry 20 carries the same option as the built-in two and is still deleted, which ties
        // the refusal to addresses 0 and 1 and not to the option alone.
        CXEvent* entry = bed.AddEntry(id, {6, 1u << 8 | (id == 20 ? distributiontest::kWorkgroupWide : 0), 5});
        ASSERT_NE(entry, nullptr);
        rows.push_back(entry);
    }
    // Row 3 holds an entry with a warning; row 4 an entry already gone.
    dynamic_cast<CXEventBase*>(rows[3])->SetTemporarilyDisabled(true);
    // The vector keeps its pointer to entry 22, so DeleteRows meets a row whose node is gone. It
    // has to pass over it without counting it.
    ASSERT_TRUE(container->DeleteChildByID(22, 6));
    // The flag must be clear here, or the check at the end would prove nothing about the deletion.
    ASSERT_FALSE(container->IsWarningsFlagSet());

    Answer answer = Answer::NotAsked;
    // The header flag turns {5, 5} into rows 0 to 5. Row 6, which holds entry 24, lies outside and
    // stays.
    const RoutingEntryDelete::Decision decision =
        RoutingEntryDelete::Decide(static_cast<int32_t>(rows.size()), false, {5, 5, true}, answer, [] { return true; });
    ASSERT_EQ(decision.outcome, Outcome::Delete);
    // Six rows give three deletions, entries 20, 21 and 23: rows 0 and 1 refuse and row 4 is
    // already gone.
    EXPECT_EQ(RoutingEntryDelete::DeleteRows(rows, decision), 3u);

    // Ids leaves out addresses 0 and 1, so the built-in entries need the two checks that follow.
    EXPECT_EQ(distributiontest::DistributionBed::Ids(container), (std::vector<uint32_t>{24}));
    EXPECT_NE(container->GetChild(0), nullptr);
    EXPECT_NE(container->GetChild(1), nullptr);
    EXPECT_TRUE(container->IsWarningsFlagSet());
}

} // namespace
