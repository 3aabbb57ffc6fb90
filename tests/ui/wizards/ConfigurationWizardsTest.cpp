/*
 * Runs the configuration wizards with their real windows and checks the links they hand back.
 * Running a wizard blocks in a modal loop, so a test first queues a step with Repeat,
 * PressWhenShown or WalkSheet and then makes the blocking call, whose loop carries the step out. A
 * drop wizard takes two calls: ConfigureDropWizard proposes the entries, then RunDropWizard shows
 * them for the same type. A queued step stays in the event queue until it finds its window, so it
 * must be queued only where a window will show.
 */
#include "ui/wizards/ConfigurationWizards.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "foundation/Lang.h"
#include "model/BigSceneType.h"
#include "tests/support/QtApp.h"
#include "ui/wizards/DialogWizardSelection.h"
#include "ui/wizards/WizardSheet.h"

namespace {

// Packs a group and a kind into the word the results carry, with the two arguments between them
// left at 0.
uint32_t Word(uint16_t group, uint8_t kind)
{
    return BigSceneType(group, 0, 0, kind).Word();
}

// Runs the step on the event loop's turns until it answers that it is done:
// the modal runs started next take it inside their loops.
void Repeat(std::function<bool()> step)
{
    // Shared, because Repeat returns before the first turn runs. The function holds a pointer to
    // itself, which keeps it alive between turns until the last one clears it.
    auto turn = std::make_shared<std::function<void()>>();
    *turn = [turn, step = std::move(step)] {
        // The queue runs its own copy of the function, so clearing the shared one at the end does
        // not destroy the one being executed.
        if (!step())
            QMetaObject::invokeMethod(qApp, *turn, Qt::QueuedConnection);
        else
            *turn = nullptr; // lets go of itself
    };
    // Queued and not called directly, so that the caller can go on to open its window first.
    QMetaObject::invokeMethod(qApp, *turn, Qt::QueuedConnection);
}

// Presses the selection dialog's button once the dialog shows.
void PressWhenShown(const std::function<QPushButton*(CDialogWizardSelection&)>& pick)
{
    // Captures pick by value: the reference given to PressWhenShown may be gone by the time the
    // step runs.
    Repeat([pick] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CDialogWizardSelection*>(window);
            // A dialog can be among the top-level widgets before it is shown, and pressing its
            // button then would come before its modal run.
            if (dialog != nullptr && dialog->isVisible()) {
                pick(*dialog)->click();
                return true;
            }
        }
        return false;
    });
}

// Goes through the sheet once it shows: Next while there is one, then
// Finish; or Cancel at once.
void WalkSheet(bool cancel)
{
    // Presses Next at most once per sheet and turn, then answers false, so the next turn looks at
    // the buttons afresh on the page that followed.
    Repeat([cancel] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<CWizardSheet*>(window);
            if (sheet == nullptr || !sheet->isVisible())
                continue;
            if (cancel) {
                sheet->button(QWizard::CancelButton)->click();
                return true;
            }
            QAbstractButton* finish = sheet->button(QWizard::FinishButton);
            // Finish is tried before Next, so the walk ends on the first page that allows it. A
            // button can be visible yet disabled, hence both checks.
            if (finish->isVisible() && finish->isEnabled()) {
                finish->click();
                return true;
            }
            QAbstractButton* next = sheet->button(QWizard::NextButton);
            // While the page does not allow Next nothing is pressed, and the step simply comes
            // round again.
            if (next->isVisible() && next->isEnabled())
                next->click();
        }
        return false;
    });
}

class ConfigurationWizardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made.
        TestQtApp();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    }
    // A new fixture is made for every test, so a drop wizard configured in one test is not there
    // in the next.
    CConfigurationWizards wizards;
};

// A single group leaves no page to show, so no WalkSheet is queued here; it would wait on and
// press the buttons of a later sheet. The one group serves as both trigger and action.
TEST_F(ConfigurationWizardsTest, AnEventWizardWithNothingToAskGivesItsLinkAsTheEntry)
{
    std::vector<WizardResult> results;
    ASSERT_TRUE(wizards.RunWizard(EventGroups, 2, {9}, results, "Title"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].trigger, Word(9, 2));
    EXPECT_EQ(results[0].action, Word(9, 2));
    EXPECT_EQ(results[0].conditionRef, -1);
    EXPECT_EQ(results[0].name, "");
}

TEST_F(ConfigurationWizardsTest, TheEventWizardsRunTheirPagesAndGiveTheLinksWhenFinished)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> groups;
        bool cancel;
        bool finished;
        size_t entries;
    };
    // Two groups give one entry and four give three. A cancelled run answers false and leaves the
    // results empty.
    const std::vector<Case> cases = {
        {"two groups", {3, 4}, false, true, 1},
        {"four groups through the strategy page", {3, 4, 5, 6}, false, true, 3},
        {"cancelled", {3, 4}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<WizardResult> results;
        // Must come before RunWizard, which does not return until the sheet is closed.
        WalkSheet(c.cancel);
        EXPECT_EQ(wizards.RunWizard(EventGroups, 2, c.groups, results, "Title"), c.finished);
        EXPECT_EQ(results.size(), c.entries);
    }
}

TEST_F(ConfigurationWizardsTest, ADropWizardShowsWhatItProposedAndAnswersFinishOrCancel)
{
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        std::vector<WizardResult> entries;
        wizards.ConfigureDropWizard(EventGroupOnGroup, 2, {3, 4}, entries);
        ASSERT_EQ(entries.size(), 1u);
        // The name is changed between configuring and running, so that a cancelled run can be seen
        // to keep the caller's entries and not a fresh proposal.
        entries[0].name = "Kept";
        WalkSheet(cancel);
        EXPECT_EQ(wizards.RunDropWizard(EventGroupOnGroup, "Title", entries), !cancel);
        // What the pages made of it (the groups they list) is theirs; a
        // cancelled run leaves the entries as the starter had them.
        ASSERT_EQ(entries.size(), 1u);
        if (cancel) {
            EXPECT_EQ(BigSceneType(entries[0].trigger).Group(), 3);
            EXPECT_EQ(BigSceneType(entries[0].action).Group(), 4);
            EXPECT_EQ(entries[0].name, "Kept");
        }
    }
    // Each run shows the wizard configured for it, once.
    std::vector<WizardResult> entries;
    // The runs above have used up their configurations, so this one answers false without showing
    // a sheet and needs no WalkSheet.
    EXPECT_FALSE(wizards.RunDropWizard(EventGroupOnGroup, "Title", entries));
}

TEST_F(ConfigurationWizardsTest, TheAreaWizardsShowTheirFirstPageAndCancelGivesNothing)
{
    struct Case {
        int type;
        uint32_t title;
    };
    const Case cases[] = {{RoomPartition, 3213}, {Stairwell, 3223}, {Corridor, 3231}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The first page titles the sheet with the wizard's own text, then Cancel.
        auto title = std::make_shared<QString>();
        // Reads the title before pressing Cancel, while the sheet is still up. The string is
        // shared, so the test can read it once the run has returned.
        Repeat([title] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* sheet = qobject_cast<CWizardSheet*>(window);
                if (sheet != nullptr && sheet->isVisible()) {
                    *title = sheet->windowTitle();
                    sheet->button(QWizard::CancelButton)->click();
                    return true;
                }
            }
            return false;
        });
        std::vector<WizardResult> results;
        EXPECT_FALSE(wizards.RunWizard(c.type, 123, {1, 2}, results, "Title"));
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(title->toStdString(), GetLang().GetText(c.title));
    }
    std::vector<WizardResult> results;
    // No step is queued, as an unknown type opens no window.
    EXPECT_FALSE(wizards.RunWizard(6, 123, {1, 2}, results, "Title")) << "no such wizard";
}

TEST_F(ConfigurationWizardsTest, ADropWizardProposesItsLinkWithTheDropsKind)
{
    struct Case {
        int type;
        std::vector<uint32_t> objects;
        uint32_t trigger, action;
    };
    // The second argument is 0 in both cases, yet the words carry kind 4 for the sensor and 2 for
    // group on group: the kind follows from the wizard type. The sensor's action has group 0, as
    // only one object was given.
    const std::vector<Case> cases = {
        {EventSensor, {7}, Word(7, 4), Word(0, 4)},
        {EventGroupOnGroup, {3, 4}, Word(3, 2), Word(4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<WizardResult> entries;
        wizards.ConfigureDropWizard(c.type, 0, c.objects, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].trigger, c.trigger);
        EXPECT_EQ(entries[0].action, c.action);
        EXPECT_EQ(entries[0].conditionRef, -1);
    }
    // No other wizard is a drop wizard.
    std::vector<WizardResult> entries;
    wizards.ConfigureDropWizard(EventGroups, 0, {1, 2}, entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ConfigurationWizardsTest, ADropWizardRunsOnlyAsConfigured)
{
    std::vector<WizardResult> entries;
    EXPECT_FALSE(wizards.RunDropWizard(EventSensor, "Title", entries));
    wizards.ConfigureDropWizard(EventSensor, 4, {7}, entries);
    // Configured for the sensor, run as group on group: nothing to show.
    EXPECT_FALSE(wizards.RunDropWizard(EventGroupOnGroup, "Title", entries));
    // The refused run leaves the proposed entry in place.
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(ConfigurationWizardsTest, TheSelectionAnswersTheChoiceOrMinusOne)
{
    // Launching without a pick answers the choice passed in, here 4. Cancelling gives -1 instead
    // of that choice.
    PressWhenShown([](CDialogWizardSelection& dialog) { return dialog.GetLaunchButton(); });
    EXPECT_EQ(wizards.SelectWizard(4), 4);
    PressWhenShown([](CDialogWizardSelection& dialog) { return dialog.GetCancelButton(); });
    EXPECT_EQ(wizards.SelectWizard(4), -1);
}

} // namespace
