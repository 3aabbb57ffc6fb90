/*
 * Checks the fixed knowledge about panes, keyed by pane id: side and neighbour, the pane a command
 * shows, whether it gets a window, whether it is kept at start, its caption and its title menu.
 * The functions are called directly with plain values and need no window. Most tests walk a table
 * of cases that includes ids at the edges of a range and ids without an entry.
 */
#include "ui/shell/PaneTable.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"

using Side = PaneTable::Side;

TEST(PaneTable, SidesAndNeighbours)
{
    struct Case {
        int id;
        Side side;
        int neighbour;
    };
    // A neighbour of 0 means that the pane has none and goes to that side of the main window. With
    // a neighbour the side is relative to it: {51448, Bottom, 51441} goes below pane 51441.
    const Case cases[] = {
        {51440, Side::Left, 0},      {51441, Side::Right, 0},      {51443, Side::Bottom, 0},
        {51448, Side::Bottom, 51441}, {51451, Side::Right, 51440}, {51476, Side::Right, 51440},
        {51658, Side::Bottom, 0},     {55003, Side::Bottom, 0},     {55499, Side::Bottom, 0},
        // Unlisted ids dock left, apart from the few that count as bottom.
        {51460, Side::Bottom, 0},     {51461, Side::Bottom, 0},     {51466, Side::Bottom, 0},
        {51659, Side::Bottom, 0},     {51462, Side::Left, 0},       {55500, Side::Left, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaneTable::SideOf(c.id), c.side) << c.id;
        EXPECT_EQ(PaneTable::NeighbourOf(c.id), c.neighbour) << c.id;
    }
}

TEST(PaneTable, ViewCommandsAndThePanesTheyShow)
{
    // A result of 0 means that the command shows no pane. Several commands may share one: 51474
    // and 51475 both lead to 51473, while 51440 leads to itself.
    const std::pair<int, int> cases[] = {
        {51403, 0}, {51470, 0}, {51473, 51473}, {51474, 51473}, {51475, 51473}, {51440, 51440}, {55010, 55010},
    };
    for (const auto& [command, pane] : cases)
        EXPECT_EQ(PaneTable::PaneShownBy(command), pane) << command;
}

TEST(PaneTable, WhichPanesGetAWindow)
{
    struct Case {
        int id;
        bool standAlone;
        bool historyLog;
        bool makes;
    };
    // Stand-alone takes the window from 51443, 51444, 51445 and 51452, but not from 51440, 51473
    // or 55003. 51465 depends on the history log instead: without it there is no window, with it
    // there is one.
    const Case cases[] = {
        {51440, true, false, true},   {51443, false, false, true},  {51443, true, false, false},
        {51444, true, false, false},  {51445, true, false, false},  {51452, true, false, false},
        {51465, false, false, false}, {51465, false, true, true},   {55003, true, false, true},
        {51659, false, false, false}, {51462, false, false, false}, {51473, true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneTable::MakesWindow(c.id, c.standAlone, c.historyLog), c.makes) << c.id;
}

TEST(PaneTable, PanesKeptAtStart)
{
    struct Case {
        int id;
        bool closed;
        bool kept;
    };
    // Both ends of the range count: 51402 and 51500 are kept, 51401 and 51501 are not. Inside it a
    // closed pane is dropped, as 51440 is, except 51465, which stays either way.
    const Case cases[] = {
        {51402, false, true}, {51500, false, true},  {51401, false, false}, {51501, false, false},
        {55003, false, false}, {51440, true, false}, {51465, true, true},   {51465, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneTable::KeptAtStart(c.id, c.closed), c.kept) << c.id << " closed " << c.closed;
}

TEST(PaneTable, TitlesComeFromTheLanguageTable)
{
    EXPECT_EQ(PaneTable::TitleTextOf(51440), 995);
    EXPECT_EQ(PaneTable::TitleTextOf(51658), 2841);
    // -1 means no title text. The pane can still have a caption, which CaptionOf then takes from
    // its View command.
    EXPECT_EQ(PaneTable::TitleTextOf(51443), -1);
    EXPECT_EQ(PaneTable::TitleTextOf(55003), -1);
    // Find returns null for an id without an entry, so a caller that walks a range of ids must
    // check, as the loop in the next test does.
    EXPECT_EQ(PaneTable::Find(51447), nullptr);
}

// Every listed pane has a caption before anything else names it: its title
// text, or else its View command's caption without the "&" (a tab of the
// scheduler, the routing view or the Light-over-Time pane was blank).
TEST(PaneTable, EveryListedPaneHasACaptionWithoutAMnemonic)
{
    // Walks the whole id range and not a fixed list, so a pane added to the table is checked
    // without a change here.
    for (int id = PaneTable::kFirstViewId; id <= PaneTable::kLastViewId; ++id) {
        if (PaneTable::Find(id) == nullptr)
            continue;
        SCOPED_TRACE(id);
        const std::string caption = PaneTable::CaptionOf(id);
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(caption.find('&'), std::string::npos) << caption;
    }
    struct Case {
        int id;
        std::string caption;
    };
    // The expected titles are fetched from the language table by number, so they hold for
    // whichever language is loaded. 55003 has neither a title text nor a caption, and gives an
    // empty one.
    for (const Case& c : {Case{51440, GetLang().GetText(995)}, Case{51443, "Scheduler"}, Case{51472, GetLang().GetText(2161)},
                          Case{55003, ""}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PaneTable::CaptionOf(c.id), c.caption);
    }
}

TEST(PaneTable, TheTitleMenuOffersWhatThePaneCanDo)
{
    using Item = PaneTable::TitleMenuItem;
    // The fields are command, text number and whether the entry is enabled. Command 0 with text -1
    // marks the separator.
    const Item separator{0, -1, true};
    const Item close{PaneTable::kCloseCommand, 1358, true};
    // The first argument tells whether the pane floats. It swaps the two entries: a docked pane
    // can be floated, a floating one can be docked.
    EXPECT_EQ(PaneTable::TitleMenu(false, false),
              (std::vector<Item>{{PaneTable::kFloatCommand, 1360, true}, {PaneTable::kDockCommand, 1359, false},
                                 separator, close}));
    EXPECT_EQ(PaneTable::TitleMenu(true, false),
              (std::vector<Item>{{PaneTable::kFloatCommand, 1360, false}, {PaneTable::kDockCommand, 1359, true},
                                 separator, close}));
    // With the second argument true neither Float nor Dock is enabled. They stay in the menu,
    // greyed, and Close still works.
    EXPECT_EQ(PaneTable::TitleMenu(false, true),
              (std::vector<Item>{{PaneTable::kFloatCommand, 1360, false}, {PaneTable::kDockCommand, 1359, false},
                                 separator, close}));
}
