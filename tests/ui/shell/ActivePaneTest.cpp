// Which pane is the active one as the keyboard focus moves about the window.
#include "ui/shell/ActivePane.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Place = CActivePane::Place;

struct Step {
    const char* what;
    Place place;
    int paneId;      // the pane the focus went into, or the pane closed
    bool closes;     // the pane is closed (no focus move)
    bool activated;  // a pane became the active one
    int activeAfter; // the active pane's id afterwards
};

} // namespace

TEST(ActivePaneTest, TheFocusMakesAPaneActiveTheBarsKeepItAndDocumentsOrClosingEndIt)
{
    const std::vector<Step> steps = {
        {"nothing is active at first; the menu bar takes the focus", Place::Elsewhere, 0, false, false, 0},
        {"into the device tree", Place::Pane, 51440, false, true, 51440},
        {"to the menu bar", Place::Elsewhere, 0, false, false, 51440},
        {"back into the tree: it was active all along", Place::Pane, 51440, false, false, 51440},
        {"into the properties view", Place::Pane, 51446, false, true, 51446},
        {"back into the tree", Place::Pane, 51440, false, true, 51440},
        {"another pane is closed", Place::Elsewhere, 51446, true, false, 51440},
        {"into a report document", Place::Document, 0, false, false, 0},
        {"into the groups list", Place::Pane, 51451, false, true, 51451},
        {"the groups list is closed", Place::Elsewhere, 51451, true, false, 0},
        {"the focus left the application", Place::Elsewhere, 0, false, false, 0},
    };
    CActivePane active;
    for (const Step& step : steps) {
        bool activated = false;
        if (step.closes)
            active.PaneClosed(step.paneId);
        else
            activated = active.FocusMoved(step.place, step.paneId);
        EXPECT_EQ(activated, step.activated) << step.what;
        EXPECT_EQ(active.Id(), step.activeAfter) << step.what;
    }
}
