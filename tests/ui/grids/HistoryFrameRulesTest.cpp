// The history pane's caption and the enabled states of its toolbar.
#include "ui/grids/HistoryFrameRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Parts = HistoryFrameRules::CaptionParts;

TEST(HistoryFrameRulesTest, TheCaptionNamesTheNodeElseTheLogAndShowsThePause)
{
    struct Case {
        const char* what;
        Parts parts;
        std::string caption;
    };
    // The rows fill Parts by position, so swapping two members of the same type would still
    // compile and change what each row means. The node's name comes first, else the log's name
    // with its suffix, and a pause adds the last text in brackets. It is the node's presence that
    // counts, not its name: a paused node with an empty name gives " (P)", while a paused view
    // with neither node nor log gives an empty caption.
    const Case cases[] = {
        {"a node", {true, false, true, "Line 1 @ 1.2", true, "DALI History", " (logging)", "Paused"}, "Line 1 @ 1.2"},
        {"a paused node", {true, true, true, "Line 1 @ 1.2", true, "DALI History", "", "Paused"},
         "Line 1 @ 1.2 (Paused)"},
        {"the node wins over the log", {true, false, true, "R", true, "Router History", "x", "Paused"}, "R"},
        {"a log without a node", {true, false, false, "", true, "Event Log", " - Logging to file", "Paused"},
         "Event Log - Logging to file"},
        {"a paused log without a node", {true, true, false, "", true, "Event Log", "", "Paused"},
         "Event Log (Paused)"},
        {"a view without a log counts as paused but has no name", {true, true, false, "", false, "", "", "Paused"},
         ""},
        {"no view", {false, true, true, "Line 1", true, "DALI History", "", "Paused"}, ""},
        {"a node without a name keeps the pause", {true, true, true, "", false, "", "", "P"}, " (P)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HistoryFrameRules::CaptionText(c.parts), c.caption);
    }
}

TEST(HistoryFrameRulesTest, LiveOnlyPausesPausedOnlyResumesAndAnEmptyLogNeitherClearsNorExports)
{
    using R = HistoryFrameRules;
    struct Case {
        const char* what;
        bool hasView;
        bool paused;
        int32_t rows;
        bool resume, pause, clear, exportRows;
    };
    // Resume and pause depend on the view and its paused state alone, so an empty log can still be
    // paused. Clear and export need at least one row and ignore the pause. Without a view
    // everything is off, even with 5 rows.
    const Case cases[] = {
        {"live with rows", true, false, 3, false, true, true, true},
        {"paused with rows", true, true, 3, true, false, true, true},
        {"live and empty", true, false, 0, false, true, false, false},
        {"paused and empty", true, true, 0, true, false, false, false},
        {"no view", false, false, 5, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(R::IsCommandEnabled(R::kResumeCommand, c.hasView, c.paused, c.rows), c.resume);
        EXPECT_EQ(R::IsCommandEnabled(R::kPauseCommand, c.hasView, c.paused, c.rows), c.pause);
        EXPECT_EQ(R::IsCommandEnabled(R::kClearCommand, c.hasView, c.paused, c.rows), c.clear);
        EXPECT_EQ(R::IsCommandEnabled(R::kExportCommand, c.hasView, c.paused, c.rows), c.exportRows);
    }
    // With a live view and 3 rows, pause, clear and export are all enabled, so the refusal here
    // can only come from the command number.
    EXPECT_FALSE(R::IsCommandEnabled(51675, true, false, 3)) << "not a toolbar command";
}

} // namespace
