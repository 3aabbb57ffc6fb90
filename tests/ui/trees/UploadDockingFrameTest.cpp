// The upload pane's frame with a stand-in main frame: its toolbar, the file
// operations its buttons post, their states, and what showing, hiding and
// closing the pane ask of the main frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include <memory>
#include <vector>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/UploadDockingFrame.h"

namespace {

using Popup = RecordingTreeFrame::Popup;

// The frame calls its main frame while it is being destroyed. As a member of the fixture,
// mainFrame outlives the frames, which are locals of the tests.
class UploadDockingFrameTest : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget is created, so this comes before a
    // test builds its frame.
    void SetUp() override { TestQtApp(); }

    RecordingTreeFrame mainFrame;
};

TEST_F(UploadDockingFrameTest, TheToolbarHoldsTheUploadOperationsInTheirGroupsWithTheirTexts)
{
    CUploadDockingFrame frame(&mainFrame);
    ASSERT_NE(frame.Toolbar(), nullptr);
    EXPECT_EQ(frame.Toolbar()->windowTitle(), QString::fromLatin1("Upload Toolbar"));
    // A group begins after a separator; the first button needs none.
    const struct {
        int32_t id;
        bool group;
        uint32_t text;
    } rows[] = {
        {51700, true, 780},   {51701, false, 783},  {51702, false, 788},  {51703, false, 787},
        {51705, true, 1948},  {51714, true, 1903},  {51709, true, 1949},  {51710, false, 1958},
        {51711, true, 1960},  {51712, true, 1961},  {51713, false, 1959}, {51715, true, 1901},
        {51716, false, 1902}, {51717, false, 1899}, {51718, false, 1900},
    };
    std::vector<QAction*> buttons;
    std::vector<bool> separated;
    // Remembers a separator until the next button takes it, so a button counts as the start of a
    // group when it stands directly behind one.
    bool separatorBefore = false;
    for (QAction* action : frame.Toolbar()->actions()) {
        if (action->isSeparator()) {
            separatorBefore = true;
            continue;
        }
        buttons.push_back(action);
        separated.push_back(separatorBefore);
        separatorBefore = false;
    }
    // Stops the test on a different count, because the loop below uses one index for both lists.
    ASSERT_EQ(buttons.size(), std::size(rows));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(buttons[i]->data().toInt(), rows[i].id);
        // The first row is marked as a group although no separator precedes it, so it is left out
        // of this comparison.
        if (i > 0) {
            EXPECT_EQ(separated[i], rows[i].group);
        }
        std::string caption;
        GetLang().GetTextTitle(caption, rows[i].text);
        // For a text id without an entry the caption and the tooltip could both be empty and still
        // agree.
        EXPECT_FALSE(caption.empty()) << "text " << rows[i].text;
        EXPECT_EQ(buttons[i]->toolTip().toStdString(), caption);
        EXPECT_FALSE(buttons[i]->text().isEmpty()) << "a button without its picture shows its caption";
    }
}

TEST_F(UploadDockingFrameTest, AButtonPostsItsFileOperationAndIsEnabledWhenTheMainFrameAllowsIt)
{
    CUploadDockingFrame frame(&mainFrame);
    for (const CUploadDockingFrame::ToolbarRow& row : CUploadDockingFrame::ToolbarRows()) {
        SCOPED_TRACE(row.commandId);
        QAction* action = frame.FindToolbarControl(row.commandId);
        ASSERT_NE(action, nullptr);
        mainFrame.fileCommandsAllowed = false;
        // The buttons take over the main frame's answer in UpdateButtons, so the call is repeated
        // after each change of the flag.
        frame.UpdateButtons();
        EXPECT_FALSE(action->isEnabled());
        mainFrame.fileCommandsAllowed = true;
        frame.UpdateButtons();
        EXPECT_TRUE(action->isEnabled());
        // The list grows with each trigger. Emptied here, it holds this button's operation alone,
        // whose number is the command id itself.
        mainFrame.fileOperations.clear();
        action->trigger();
        EXPECT_EQ(mainFrame.fileOperations, std::vector<uint32_t>{static_cast<uint32_t>(row.commandId)});
    }
}

TEST_F(UploadDockingFrameTest, ShownTheTreesIndentWideHiddenNarrowAndTheUploadPopupGoesWithTheFrame)
{
    // Held by pointer so that the test chooses the moment of destruction and can look at the
    // recorded calls afterwards.
    auto frame = std::make_unique<CUploadDockingFrame>(&mainFrame);
    frame->show();
    EXPECT_EQ(mainFrame.wideIndents, std::vector<bool>{true});
    EXPECT_EQ(mainFrame.popups, (std::vector<Popup>{{4, true}}));
    frame->hide();
    EXPECT_EQ(mainFrame.wideIndents, (std::vector<bool>{true, false}));
    EXPECT_EQ(mainFrame.popups.back(), (Popup{4, true})) << "hiding keeps the popup";
    // The frame is already hidden, so its end closes popup 4 but must not ask for the narrow
    // indent a second time.
    frame.reset();
    EXPECT_EQ(mainFrame.wideIndents, (std::vector<bool>{true, false})) << "already narrow";
    EXPECT_EQ(mainFrame.popups.back(), (Popup{4, false})) << "gone with the frame";

    // Gone while shown: the trees do not stay wide.
    mainFrame.wideIndents.clear();
    frame = std::make_unique<CUploadDockingFrame>(&mainFrame);
    frame->show();
    // No hide() came before, so the destruction itself has to bring the narrow indent as well as
    // the end of the popup.
    frame.reset();
    EXPECT_EQ(mainFrame.wideIndents, (std::vector<bool>{true, false}));
    EXPECT_EQ(mainFrame.popups.back(), (Popup{4, false}));
}

// The frame is still shown when it goes, which would normally end the popup with {4, false}. After
// SetFrame(nullptr) the number of popup calls must stay as it was.
TEST_F(UploadDockingFrameTest, AFrameWhoseMainFrameWentCallsNothingAsItGoes)
{
    auto frame = std::make_unique<CUploadDockingFrame>(&mainFrame);
    frame->show();
    const size_t calls = mainFrame.popups.size();
    frame->SetFrame(nullptr);
    EXPECT_EQ(frame->Tree().GetFrame(), nullptr) << "the tree forgets it too";
    frame.reset();
    EXPECT_EQ(mainFrame.popups.size(), calls);
}

} // namespace
