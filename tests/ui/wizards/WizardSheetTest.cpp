/*
 * Runs CWizardSheet as a real Qt window over page states whose answers each test scripts. AddPage
 * puts a state into a slot of the wizard, the sheet gets a window for it through PlainPage, and
 * activating the state sends a button word that the sheet turns into Back, Next and Finish. That
 * word arrives through the event loop, so a test must call WaitForWord before it looks at the
 * buttons. Clicks then go back to the state, whose answer decides whether the sheet moves, stays
 * or closes.
 */
#include "ui/wizards/WizardSheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardPageState.h"

namespace {

// A page whose answers the test chooses.
class ScriptedState : public CWizardPageState {
public:
    // The word and the title are only stored here; they reach the page at its activation.
    ScriptedState(CWizard& wizard, int buttons, int title)
        : CWizardPageState(WizardPageKind::Blank, wizard), buttons(buttons), title(title)
    {
    }
    void OnSetActive() override
    {
        ++activations;
        SetButtons(buttons);
        SetTitleTextId(title);
    }
    int OnWizardNext() override { return onNext ? onNext() : kGoOn; }
    int OnWizardBack() override { return onBack ? onBack() : kGoOn; }
    bool OnWizardFinish() override
    {
        // Counted before the answer, so a refused finish counts too.
        ++finishes;
        return finishAllowed;
    }

    // A change takes effect at the next activation.
    int buttons;
    int title;
    int activations = 0;
    int finishes = 0;
    bool finishAllowed = true;
    // Runs while the sheet is handling Next, and may fill further slots of the wizard. Left empty,
    // the page simply goes on.
    std::function<int()> onNext;
    std::function<int()> onBack;
};

// The wizard takes ownership, and the reference is good until the slot is filled again. The cast
// is sound because the state was made as a ScriptedState in the same call.
ScriptedState& AddPage(CWizard& wizard, WizardPageSlot& slot, int buttons, int title = 0)
{
    return static_cast<ScriptedState&>(
        wizard.FillSlot(slot, std::make_unique<ScriptedState>(wizard, buttons, title)));
}

// The sheet's own pages: plain page windows over the scripted states.
CWizardPage* PlainPage(CWizardPageState& state, CWizardSheet& sheet)
{
    return new CWizardPage(state, sheet);
}

// Qt reports a button as visible only while its window is shown, so this means something only
// after show().
bool Shown(QWizard& sheet, QWizard::WizardButton which)
{
    return sheet.button(which)->isVisible();
}

// Says nothing about visibility; the tests ask it of Next and Finish only when those are shown.
bool Enabled(QWizard& sheet, QWizard::WizardButton which)
{
    return sheet.button(which)->isEnabled();
}

// The word the current page posted has reached the sheet.
bool WaitForWord(CWizardSheet& sheet, int word)
{
    // Runs the event loop until the word is in force, or gives false after 30 seconds. The pending
    // check matters when the old word equals the new one, as the old one would pass otherwise. The
    // page is fetched at each try because it may have changed.
    return QTest::qWaitFor(
        [&] {
            auto* page = qobject_cast<CWizardPage*>(sheet.currentPage());
            return page != nullptr && !page->HasPostedButtons() && page->GetMappedButtons() == word;
        },
        30000);
}

class WizardSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        TestQtApp();
        // The title checks compare with texts of this file. A failure here keeps the test body
        // from running.
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    }
};

TEST_F(WizardSheetTest, ButtonWordsMapToBackNextAndFinish)
{
    struct Case {
        int word;
        bool backEnabled;
        bool nextShown, nextEnabled;
        bool finishShown, finishEnabled;
    };
    using S = CWizardPageState;
    // Next is shown unless the word has kFinish or kDisabledFinish, and is enabled only by kNext.
    // A word of 0 therefore shows a disabled Next, and kBack | kDisabledFinish shows a disabled
    // Finish in its place.
    const std::vector<Case> cases = {
        {S::kBack | S::kNext, true, true, true, false, false},
        {S::kNext, false, true, true, false, false},
        {S::kBack, true, true, false, false, false},
        {S::kBack | S::kFinish, true, false, false, true, true},
        {S::kBack | S::kDisabledFinish, true, false, false, true, false},
        {S::kFinish, false, false, false, true, true},
        {0, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CWizard wizard("caption");
        AddPage(wizard, wizard.m_CorridorIntro, c.word);
        // A later page, so that Next has somewhere to go.
        AddPage(wizard, wizard.m_CorridorSummary, S::kBack | S::kFinish);
        // Declared after the wizard it refers to, so it is destroyed first.
        CWizardSheet sheet(wizard, nullptr, &PlainPage);
        sheet.show();
        ASSERT_TRUE(WaitForWord(sheet, c.word));
        EXPECT_EQ(Enabled(sheet, QWizard::BackButton), c.backEnabled);
        EXPECT_EQ(Shown(sheet, QWizard::NextButton), c.nextShown);
        if (c.nextShown) {
            EXPECT_EQ(Enabled(sheet, QWizard::NextButton), c.nextEnabled);
        }
        EXPECT_EQ(Shown(sheet, QWizard::FinishButton), c.finishShown);
        if (c.finishShown) {
            EXPECT_EQ(Enabled(sheet, QWizard::FinishButton), c.finishEnabled);
        }
    }
}

// Follows one sheet through a page that is created only during Next, then back, then through Next
// again, which fills the same slot with a new state.
TEST_F(WizardSheetTest, APageAddedWhileLeavingIsReachedByNextAndBackAsksThePage)
{
    using S = CWizardPageState;
    CWizard wizard("Sheet caption");
    ScriptedState& first = AddPage(wizard, wizard.m_CorridorIntro, S::kNext, 3213);
    // Set anew by every Next; after the second one the earlier state must not be used.
    ScriptedState* added = nullptr;
    first.onNext = [&] {
        added = &AddPage(wizard, wizard.m_CorridorSummary, S::kBack | S::kFinish, 3223);
        return S::kGoOn;
    };
    CWizardSheet sheet(wizard, nullptr, &PlainPage);
    // The wizard's caption, until the first active page sets its own title.
    EXPECT_EQ(sheet.windowTitle().toStdString(), "Sheet caption");
    sheet.show();
    // With no later page yet, Next stays and Finish does not show.
    ASSERT_TRUE(WaitForWord(sheet, S::kNext));
    EXPECT_TRUE(Shown(sheet, QWizard::NextButton));
    EXPECT_TRUE(Enabled(sheet, QWizard::NextButton));
    EXPECT_FALSE(Shown(sheet, QWizard::FinishButton));
    EXPECT_EQ(sheet.windowTitle().toStdString(), GetLang().GetText(3213));

    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_NE(added, nullptr);
    // The page has changed as soon as the click returns; only the buttons need the wait.
    EXPECT_EQ(sheet.currentPage(), sheet.GetPageOf(*added));
    ASSERT_TRUE(WaitForWord(sheet, S::kBack | S::kFinish));
    EXPECT_EQ(added->activations, 1);
    EXPECT_EQ(sheet.windowTitle().toStdString(), GetLang().GetText(3223));
    EXPECT_TRUE(Enabled(sheet, QWizard::BackButton));
    EXPECT_TRUE(Shown(sheet, QWizard::FinishButton));
    EXPECT_FALSE(Shown(sheet, QWizard::NextButton));

    // The page may keep the user on it.
    added->onBack = [] { return S::kStay; };
    QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
    EXPECT_EQ(sheet.currentPage(), sheet.GetPageOf(*added));
    added->onBack = nullptr;
    QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
    EXPECT_EQ(sheet.currentPage(), sheet.GetPageOf(first));
    // Once when the sheet opened and once on coming back. The refused Back did not activate it.
    EXPECT_EQ(first.activations, 2);
    ASSERT_TRUE(WaitForWord(sheet, S::kNext));

    // Leaving again replaces the added page: its window goes, the new one is reached.
    const ScriptedState* before = added;
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    // The new state is built while the old one is still in its slot, so the two addresses cannot
    // be the same.
    ASSERT_NE(added, before);
    EXPECT_EQ(sheet.GetPageOf(*before), nullptr);
    EXPECT_EQ(sheet.currentPage(), sheet.GetPageOf(*added));
    // Two and not three: the window of the replaced state has left the sheet.
    EXPECT_EQ(sheet.pageIds().size(), 2);

    // Finish closes the sheet only when the page agrees.
    ASSERT_TRUE(WaitForWord(sheet, S::kBack | S::kFinish));
    added->finishAllowed = false;
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(added->finishes, 1);
    // The refused Finish reached the page, yet the sheet stays open.
    EXPECT_TRUE(sheet.isVisible());
    added->finishAllowed = true;
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(added->finishes, 2);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(WizardSheetTest, NextThatAddsNoPageStaysOnThePage)
{
    using S = CWizardPageState;
    CWizard wizard("caption");
    ScriptedState& only = AddPage(wizard, wizard.m_CorridorIntro, S::kNext);
    int nexts = 0;
    only.onNext = [&] {
        ++nexts;
        return S::kGoOn;
    };
    CWizardSheet sheet(wizard, nullptr, &PlainPage);
    sheet.show();
    ASSERT_TRUE(WaitForWord(sheet, S::kNext));
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    // The page was asked and agreed, but with no later page there is nowhere to go, and the sheet
    // does not take that as finishing.
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(sheet.currentPage(), sheet.GetPageOf(only));
    EXPECT_TRUE(sheet.isVisible());
}

// Run blocks until the sheet closes and tells Finish (true) from Cancel (false).
TEST_F(WizardSheetTest, RunAnswersFinishedOrCancelled)
{
    using S = CWizardPageState;
    {
        // Nothing to ask: finished at once, no window shown.
        CWizard wizard("caption");
        CWizardSheet sheet(wizard, nullptr, &PlainPage);
        EXPECT_TRUE(sheet.Run());
    }
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish);
        CWizard wizard("caption");
        ScriptedState& page = AddPage(wizard, wizard.m_CorridorIntro, S::kFinish);
        CWizardSheet sheet(wizard, nullptr, &PlainPage);
        // Pressed from inside the modal run, once the page's word has arrived.
        std::function<void()> press = [&] {
            auto* current = qobject_cast<CWizardPage*>(sheet.currentPage());
            if (!sheet.isVisible() || current == nullptr || current->HasPostedButtons() ||
                current->GetMappedButtons() != S::kFinish) {
                // Posts itself again instead of looping, so the modal run can handle the events
                // that show the sheet and bring the word.
                QMetaObject::invokeMethod(&sheet, press, Qt::QueuedConnection);
                return;
            }
            sheet.button(finish ? QWizard::FinishButton : QWizard::CancelButton)->click();
        };
        // Queued before Run, because nothing after Run is reached until a button closes the sheet.
        // What the lambda captures by reference lives through the whole run.
        QMetaObject::invokeMethod(&sheet, press, Qt::QueuedConnection);
        EXPECT_EQ(sheet.Run(), finish);
        // Cancel closes the sheet without asking the page's OnWizardFinish.
        EXPECT_EQ(page.finishes, finish ? 1 : 0);
    }
}

} // namespace
