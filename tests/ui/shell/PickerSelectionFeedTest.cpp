// The scene table hands the colour pickers what it shows selected: the
// devices of the first selected row's columns in that row's scene, and
// whether they edit the scene or the live output.
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/grids/GridCellCentre.h"
#include "tests/ui/shell/RecordingPickerPane.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/SceneTable.h"
#include "devices/Device.h"
#include "model/XParent.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

// One recorded call of the selection hook. RecordPickers fills all four fields on each call, so
// the defaults, which differ from the values the range test expects, never stand in for a reported
// one.
struct PickerCall {
    std::vector<uint32_t> refs;
    uint32_t sceneWord = 0;
    int colourType = -1;
    bool intensityOnly = true;
};

// Runs the frame on the sample design with a fixed start-up mode and can put recorders in place of
// the pickers. The start-up mode, the grid hooks and the scene filter outlive a single test, so
// TearDown puts them back before the base class takes its part down.
class PickerSelectionFeedTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they have to go before it is destroyed. The address
        // of calls is the key they were registered under.
        ClearGridShellHooks(&calls);
        GetApplicationState().SetStartUpMode(m_StartUpMode);
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::groupOnly = 0;
        SceneViewFilter::filterNode = nullptr;
        SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
        SampleFrameTest<>::TearDown();
    }
    // The pickers' side of the frame, recorded.
    void RecordPickers()
    {
        // Both hooks only append to the fixture's vectors. The selection hook answers 1, as if a
        // pane had taken the selection.
        GridShellHooks hooks;
        hooks.setPickersSelection = [this](const std::vector<uint32_t>& refs, uint32_t word, int type, bool only) {
            calls.push_back({refs, word, type, only});
            return 1;
        };
        hooks.setPickersLoTAttachment = [this](bool sceneEdit, int source) { attachments.emplace_back(sceneEdit, source); };
        SetGridShellHooks(&calls, hooks);
    }

    std::vector<PickerCall> calls;
    std::vector<std::pair<bool, int>> attachments;

private:
    // Read while the fixture is constructed, which is before SetUp changes the mode, so it holds
    // the value TearDown must restore.
    const int32_t m_StartUpMode = GetApplicationState().GetStartUpMode();
};

// Each round delivers pending model notifications first and then runs the Qt events, so whatever
// the observers post can be handled before the condition is tested.
bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        return done();
    });
}

TEST_F(PickerSelectionFeedTest, ASelectedRangeGivesThePickersItsColumnsDevicesInTheRowsScene)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    int row = -1;
    ASSERT_TRUE(PumpUntil([&] {
        // The condition also stores the row it finds, and the click below uses that index once the
        // wait succeeds.
        return (row = sampleframe::RowNamed(*list, "Sample offices")) >= 0 && list->ReportView().isVisible();
    }));
    QTreeView& groups = list->ReportView();
    const QModelIndex index = groups.model()->index(row, 0);
    QTest::mouseClick(groups.viewport(), Qt::LeftButton, Qt::NoModifier, groups.visualRect(index).center());

    frame->OnCommand(CSceneTable::kPaneId);
    CSceneTable* table = frame->GetSceneTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return table->GetColumnCount() >= 3 && table->isVisible(); }));
    frame->resize(1600, 1200);
    QDockWidget* dock = frame->Panes().FindPane(CSceneTable::kPaneId);
    ASSERT_NE(dock, nullptr);
    // Floating frees the table from the main window's layout, so the size asked for next can take
    // effect and leave room for the cells to be clicked.
    dock->setFloating(true);
    dock->resize(900, 700);
    ASSERT_TRUE(PumpUntil([&] { return table->viewport()->height() > 400; }));
    // With both scrolls at zero, the first display column after the fixed ones is model column 0.
    // The expected devices are read from model columns 0 to 2 and rely on that.
    table->SetModelColumnScroll(0);
    table->SetModelRowScroll(0);
    table->Layout();
    // Recording starts only now, so calls made while the table was opened and laid out don't
    // count.
    RecordPickers();

    // The second scene's row, from the first luminaire's column to the third's.
    const int32_t firstColumn = table->FixedDisplayColumns();
    // Display rows count the fixed ones and model rows don't: fixed rows + 1 here is model row 1,
    // the row whose scene word is compared below.
    const int32_t sceneRow = table->FixedDisplayRows() + 1;
    const QPoint from = GridCellCentre(*table, firstColumn, sceneRow);
    const QPoint to = GridCellCentre(*table, firstColumn + 2, sceneRow);
    ASSERT_FALSE(from.isNull());
    ASSERT_FALSE(to.isNull());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The shift click extends the selection from the cell clicked before it. Each click may
    // report, so only the last call is checked.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, to);

    ASSERT_FALSE(calls.empty());
    const PickerCall& last = calls.back();
    std::vector<uint32_t> expected;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerSelectionFeedTest");
        for (uint32_t column = 0; column < 3; ++column)
            expected.push_back(ObjectRefs::RefFor(table->GetColumnObject(column)));
    }
    EXPECT_EQ(last.refs, expected);
    BigSceneType word(table->SceneWordOfRow(1));
    // The pickers get the row's scene with the action set to 0, so the action is cleared here
    // before the words are compared.
    word.SetAction(0);
    EXPECT_EQ(last.sceneWord, word.Word());
    EXPECT_EQ(last.colourType, 2);
    EXPECT_FALSE(last.intensityOnly);
    // Offline with the group filter on, the pickers edit the table's scene.
    ASSERT_FALSE(attachments.empty());
    EXPECT_EQ(attachments.back(), std::make_pair(true, 0));
    frame->CloseFrame();
}

TEST_F(PickerSelectionFeedTest, ANodeShownInTheSceneViewsIsWhatThePickersEditLive)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    RecordingPickerPane intensity(CPickerViewModel::kIntensityPane, 1);
    RecordingPickerPane colour(CPickerViewModel::kChromaticityPane, 1);
    // From here the frame's calls for these two pane ids reach the recorders. They are declared
    // after the frame, so they are destroyed before it on an early return as well.
    frame->PickerPanes().Adopt(51448, &intensity, nullptr);
    frame->PickerPanes().Adopt(51449, &colour, nullptr);
    auto* line = dynamic_cast<CXParent*>(sampleframe::FirstLine());
    ASSERT_NE(line, nullptr);
    // Looks only at the line's direct children. A name that isn't found gives null, which the
    // loop's first assertion reports under the case's title.
    auto named = [&](const std::string& name) -> CXNode* {
        std::vector<CXNode*> children;
        line->GetChildren(children);
        for (CXNode* child : children)
            if (child->GetName(0) == name)
                return child;
        return nullptr;
    };
    struct Case {
        const char* title;
        CXNode* node;
        int colourType;
    };
    const Case cases[] = {{"the colour luminaire", named("Sample luminaire 1.3"), 2},
                          {"a dimmer", named("Sample luminaire 1.6"), 0},
                          {"the line, no device", line, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NE(c.node, nullptr);
        // Cleared for each case so that the size check proves one call per shown node. The colour
        // pane's selections keep growing, which is why its last entry is compared.
        intensity.selections.clear();
        colour.attachments.clear();
        frame->ShowNodeInSceneViews(c.node);
        ASSERT_EQ(intensity.selections.size(), 1u);
        std::vector<uint32_t> expected;
        // The line is no device, so its expected list stays empty: the panes are still called, but
        // with nothing to edit.
        if (dynamic_cast<CDevice*>(c.node) != nullptr) {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerSelectionFeedTest");
            expected.push_back(ObjectRefs::RefFor(c.node));
        }
        EXPECT_EQ(intensity.selections[0].refs, expected);
        EXPECT_EQ(intensity.selections[0].colourType, c.colourType);
        EXPECT_EQ(colour.selections.back().refs, expected);
        EXPECT_EQ(colour.attachments, (std::vector<std::pair<bool, int>>{{false, 0}}));
    }

    // A recall replaces what they edit with nothing.
    intensity.selections.clear();
    frame->RecallScene(BigSceneType(1, 0, 2, BigSceneType::kSceneRecall).Word(), 0, false, false);
    ASSERT_EQ(intensity.selections.size(), 1u);
    EXPECT_TRUE(intensity.selections[0].refs.empty());
    frame->CloseFrame();
}

} // namespace
