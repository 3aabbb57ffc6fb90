/*
 * Checks the wizard selection in two layers: first the state class without a window, then the
 * dialog with its list, description and buttons. Both write each pick straight into an integer
 * that belongs to the caller, so the tests read the result from their own variable. Where a modal
 * run is needed, RunWith queues the test's action and then blocks in the dialog's Run until the
 * action has closed it.
 */
#include "ui/wizards/DialogWizardSelection.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"

namespace {

using State = CDialogWizardSelectionState;

// Returns by value, since the buffer handed to the language file ends with this function.
std::string Multiline(uint32_t id)
{
    std::string text;
    return GetLang().GetTextMultiline(text, id);
}

TEST(DialogWizardSelectionStateTest, EachChoiceHasItsDescriptionOrLeavesTheText)
{
    // The rows 0 to 2 and the starting choice 4 have a description. For 3, 5 and -1 there is none,
    // and the empty optional tells the dialog to leave its text alone.
    const std::vector<std::pair<int32_t, std::optional<uint32_t>>> cases = {
        {0, 3278}, {1, 3279}, {2, 3280}, {4, 3281}, {3, std::nullopt}, {5, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& [choice, description] : cases) {
        SCOPED_TRACE(choice);
        EXPECT_EQ(State::DescriptionTextId(choice), description);
        // The state takes a reference it can write through, so it gets a variable of its own and
        // not the constant table entry.
        int32_t held = choice;
        EXPECT_EQ(State(held).OnInit(), description);
    }
}

TEST(DialogWizardSelectionStateTest, APickWritesTheCallersChoice)
{
    int32_t choice = State::kNoWizardYet;
    State state(choice);
    EXPECT_EQ(state.OnSelect(1), std::optional<uint32_t>(3279));
    EXPECT_EQ(choice, 1);
    // A double-click does two things at once: it writes the choice and gives the answer that
    // closes the dialog.
    EXPECT_EQ(state.OnDoubleClick(2), State::kOk);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(state.GetChoice(), 2);
}

class DialogWizardSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    }

    // Runs the dialog modally; the action is taken inside the run once the dialog shows.
    static int RunWith(CDialogWizardSelection& dialog, const std::function<void()>& action)
    {
        // The step captures itself, the dialog and the action by reference. That holds because Run
        // blocks below, so this frame outlives the steps taken during the run.
        std::function<void()> step = [&] {
            if (!dialog.isVisible()) {
                QMetaObject::invokeMethod(&dialog, step, Qt::QueuedConnection);
                return;
            }
            action();
        };
        // Posted to the dialog itself, so Qt drops the call if the dialog is destroyed first.
        QMetaObject::invokeMethod(&dialog, step, Qt::QueuedConnection);
        return dialog.Run();
    }
};

TEST_F(DialogWizardSelectionTest, OpensWithTheWizardsAndTheDescriptionOfChoiceFour)
{
    int32_t choice = State::kNoWizardYet;
    CDialogWizardSelection dialog(nullptr, choice);
    ASSERT_EQ(dialog.GetList()->count(), 3);
    const std::vector<uint32_t> ids = {3213, 3223, 3231};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(dialog.GetList()->item(row)->text().toStdString(), GetLang().GetText(ids[row]));
    // Without this check a missing language text would make the next comparison pass with two
    // empty strings.
    ASSERT_FALSE(Multiline(3281).empty());
    EXPECT_EQ(dialog.GetDescription()->text().toStdString(), Multiline(3281));
    // Multi-line: the language text's backslashes are line feeds.
    EXPECT_NE(dialog.GetDescription()->text().toStdString().find('\n'), std::string::npos);
    EXPECT_EQ(dialog.GetLaunchButton()->text().toStdString(), GetLang().GetText(3268));
    EXPECT_FALSE(GetLang().GetText(3268).empty());
    EXPECT_TRUE(dialog.GetLaunchButton()->isDefault());
    // Asks isHidden and not isVisible, because the dialog is never shown here and every widget in
    // it would count as not visible.
    EXPECT_TRUE(dialog.GetSuggestButton()->isHidden());
}

TEST_F(DialogWizardSelectionTest, LaunchAtOnceAnswersOkWithTheChoiceStillFour)
{
    int32_t choice = State::kNoWizardYet;
    CDialogWizardSelection dialog(nullptr, choice);
    EXPECT_EQ(RunWith(dialog, [&] { dialog.GetLaunchButton()->click(); }), State::kOk);
    EXPECT_EQ(choice, State::kNoWizardYet);
}

TEST_F(DialogWizardSelectionTest, PicksWriteTheChoiceAndShowItsDescription)
{
    struct Case {
        const char* what;
        int row;
        bool doubleClick;
        bool cancel;
        int answer;
        int32_t choice;
        uint32_t description;
    };
    // The row number is also the choice that gets written: row 1 gives choice 1 and text 3279.
    // Cancelling changes only the answer, not the choice already written.
    const std::vector<Case> cases = {
        {"stairwell, launched", 1, false, false, State::kOk, 1, 3279},
        {"corridor, then cancelled: the choice stays written", 2, false, true, State::kCancel, 2, 3280},
        {"room partition, double-clicked", 0, true, false, State::kOk, 0, 3278},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t choice = State::kNoWizardYet;
        CDialogWizardSelection dialog(nullptr, choice);
        std::string shown;
        const int answer = RunWith(dialog, [&] {
            QListWidget* list = dialog.GetList();
            QListWidgetItem* item = list->item(c.row);
            if (c.doubleClick) {
                // The mouse events go to the list's viewport, whose coordinates visualItemRect
                // uses. The single click comes first, as it would with a real double-click.
                const QRect place = list->visualItemRect(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
            } else {
                list->setCurrentRow(c.row);
            }
            // Read inside the run, before a button closes the dialog.
            shown = dialog.GetDescription()->text().toStdString();
            // A double-click has already ended the dialog, so a button is pressed only if it is
            // still open.
            if (dialog.isVisible())
                (c.cancel ? dialog.GetCancelButton() : dialog.GetLaunchButton())->click();
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(shown, Multiline(c.description));
    }
}

// Choice 3 has no description, so the label starts empty; a later pick fills it. No modal run is
// needed for either.
TEST_F(DialogWizardSelectionTest, AChoiceWithoutDescriptionLeavesTheTextEmpty)
{
    int32_t choice = 3;
    CDialogWizardSelection dialog(nullptr, choice);
    EXPECT_TRUE(dialog.GetDescription()->text().isEmpty());
    dialog.GetList()->setCurrentRow(1);
    EXPECT_EQ(dialog.GetDescription()->text().toStdString(), Multiline(3279));
}

} // namespace
