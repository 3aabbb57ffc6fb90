/*
 * Drives the toolbar side of the curve editor through its model, with recording dialogs and stub
 * hosts in place of windows. The frame model, the view model and the chart container are wired
 * together as one set: selecting an entry goes through the frame into the view, which puts its
 * chart into the container, and command states are read back from all three. Live mode,
 * application mode and the dialog handler are global, so the fixture sets and restores them around
 * each test.
 */
#include "ui/charts/LightOverTimeDockingFrameModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEventBase.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LightOverTimeViewModel.h"
#include "ui/charts/LoTChart.h"

namespace {

using Model = CLightOverTimeDockingFrameModel;

// The view needs a host, but none of these tests looks at repaints or captions, so the calls do
// nothing.
class ViewHost : public ILightOverTimeViewHost {
public:
    void RepaintNow() override {}
    void UpdatePaneCaption() override {}
    void FrameLanguageChange() override {}
    uint32_t PickerRef() override { return 0; }
};

// Keeps the last values the frame model pushed out, so a test can compare them with the model's
// own state.
class FrameHost : public ILightOverTimeDockingFrameHost {
public:
    void ShowColourKindIndex(int index) override { kindIndex = index; }
    void ShowPresetEntries(const std::vector<std::string>& shown) override { entries = shown; }
    bool ChoosePresetFile(const std::string&, std::string&) override { return false; }
    void RefreshChart() override {}
    // Starts at -2 because -1 is already a real answer, meaning that no box entry matches the
    // kind; a call with -1 can thus be told from no call.
    int kindIndex = -2;
    std::vector<std::string> entries;
};

// A plain function, so its address can be given to SetLocalNodeLiveQuery to make the node count as
// live.
bool LiveNode() { return true; }

// Every command of the toolbar's buttons.
const int32_t kButtons[] = {Model::kApply,     Model::kRevert,      Model::kLock,       Model::kLink,
                            Model::kSpaceByColour, Model::kSpaceInTime, Model::kPickRange, Model::kMoveMode2,
                            Model::kMoveMode1, Model::kAddPoint,    Model::kDeletePoint, Model::kResetStart,
                            Model::kZoomIn,    Model::kZoomBack,    Model::kZoomReset,  Model::kPanLeft,
                            Model::kPanRight};

class LightOverTimeDockingFrameModelTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        SetUserDialogs(&dialogs);
        routings = design->GetLocalDomain()->GetRoutingsContainer();
        ASSERT_NE(routings, nullptr);
    }
    // The live query and application mode are undone here even if a test stopped early, or the
    // next test would find editing disabled. The frame goes before the view because it was built
    // on a reference to it.
    void TearDown() override
    {
        SetLocalNodeLiveQuery(nullptr);
        GetApplicationState().SetApplicationMode(0);
        frame.reset();
        view.reset();
        SetUserDialogs(nullptr);
        SampleDesignTest::TearDown();
    }

    // A routing entry of the kind with two points; startTime sets the
    // Light-over-Time start-time byte.
    CXEventBase* MakeEntry(uint32_t id, uint32_t kind = SF_RE_ColourTempSequencer, bool startTime = false)
    {
        auto* entry = dynamic_cast<CXEventBase*>(sampledesign::Place(*routings, CProductId(kind, 0), id, "Sample"));
        if (entry == nullptr)
            return nullptr;
        // A kind without a points field skips this step and still gives a usable entry. Both
        // points share level and colour, since the second is copied from the first before its time
        // moves to 1440, the end of the day; the curve is flat.
        if (CColourAndIntensityPointsField* points = entry->GetLoTPoints()) {
            LoTPoint first;
            first.colourKind = 16;
            LoTPoint last = first;
            last.minutes = 1440;
            points->SetPoints({first, last});
        }
        entry->SetLoTOption(1, startTime ? 1 : 0, false);
        return entry;
    }

    RecordingDialogs dialogs;
    ViewHost viewHost;
    FrameHost frameHost;
    CChartContainerModel container;
    // Declared after the container and before the frame: members are built in this order, and each
    // of the two takes references to those above it.
    std::unique_ptr<CLightOverTimeViewModel> view = std::make_unique<CLightOverTimeViewModel>(container, &viewHost);
    std::unique_ptr<Model> frame = std::make_unique<Model>(*view, container, &frameHost);
    CXParent* routings = nullptr;
};

TEST_F(LightOverTimeDockingFrameModelTest, WithoutAnEntryNoCommandIsEnabled)
{
    // Pending edits would normally speak for apply and revert, so this shows that a missing entry
    // outweighs them.
    view->SetPending(true);
    for (int32_t id : kButtons)
        EXPECT_FALSE(frame->GetCommandState(id).enabled) << id;
    frame->OnRoutingEntrySelected(MakeEntry(20));
    EXPECT_TRUE(frame->GetCommandState(Model::kZoomIn).enabled);
    EXPECT_TRUE(frame->GetCommandState(Model::kLink).enabled);
}

TEST_F(LightOverTimeDockingFrameModelTest, LiveApplicationModeOneLeavesOnlyZoomAndPan)
{
    frame->OnRoutingEntrySelected(MakeEntry(20, SF_RE_ColourTempSequencer, true));
    // A selected point, pending edits and an entry with a start time give the editing commands
    // what they need. Whatever is disabled later is then due to live mode and not to a missing
    // condition.
    container.SelectPoint(0);
    view->SetPending(true);
    // Offline, the editing commands are enabled.
    for (int32_t id : {Model::kApply, Model::kRevert, Model::kLink, Model::kMoveMode1, Model::kSpaceInTime})
        EXPECT_TRUE(frame->GetCommandState(id).enabled) << id;
    GetApplicationState().SetApplicationMode(1);
    SetLocalNodeLiveQuery(&LiveNode);
    for (int32_t id : kButtons) {
        // Skips by number, so it relies on the zoom and pan commands having neighbouring ids from
        // kZoomIn to kPanRight. An editing command numbered inside that range would go unchecked.
        if (id >= Model::kZoomIn && id <= Model::kPanRight)
            continue;
        EXPECT_FALSE(frame->GetCommandState(id).enabled) << id;
    }
    EXPECT_TRUE(frame->GetCommandState(Model::kZoomIn).enabled);
}

TEST_F(LightOverTimeDockingFrameModelTest, AnotherLightOverTimeEntryAsksFirstAnotherKindClearsUnasked)
{
    CXEventBase* first = MakeEntry(20);
    CXEventBase* second = MakeEntry(21);
    CXEventBase* fixed = MakeEntry(22, SF_RE_FixedLight);
    ASSERT_NE(fixed, nullptr);
    frame->OnRoutingEntrySelected(first);
    // The first selection asks nothing, as there are no edits to lose.
    ASSERT_EQ(view->GetLoTNode(), first);
    EXPECT_EQ(frameHost.kindIndex, 0) << "the xy entry of the colour-kind box";

    // The same entry again: nothing asked, the edits kept.
    view->SetPending(true);
    frame->OnRoutingEntrySelected(first);
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
    EXPECT_TRUE(view->IsPending());

    // Another one asks; applying writes the edits to the first entry.
    view->GetLoTChart()->GetPoints()[1].y = 50;
    // Queues the answer for the next question: 1 is the apply button and 2 the discard button, as
    // the button list below confirms.
    dialogs.buttonAnswers = {1};
    frame->OnRoutingEntrySelected(second);
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
    EXPECT_NE(dialogs.buttonQuestions[0].text.find(GetLang().GetText(Model::kAskApplyTitle)), std::string::npos);
    const std::vector<DialogButton> buttons{{GetLang().GetText(Model::kApplyButtonText), 1},
                                            {GetLang().GetText(Model::kDiscardButtonText), 2}};
    EXPECT_EQ(dialogs.buttonQuestions[0].buttons, buttons);
    // The chart works in per cent and the entry in steps of 512 per cent point, so 50 is stored as
    // 25600 and full level as 51200.
    EXPECT_EQ(first->GetLoTPoints()->GetPoint(1).intensity, 50u * 512u);
    EXPECT_EQ(view->GetLoTNode(), second);
    EXPECT_FALSE(view->IsPending());

    // Discarding leaves the entry as it was.
    view->GetLoTChart()->GetPoints()[1].y = 20;
    view->SetPending(true);
    dialogs.buttonAnswers = {2};
    frame->OnRoutingEntrySelected(first);
    EXPECT_EQ(dialogs.buttonQuestions.size(), 2u);
    // The edit to 20 would have been stored as 10240; the value the entry was made with shows that
    // discarding wrote nothing.
    EXPECT_EQ(second->GetLoTPoints()->GetPoint(1).intensity, 51200u) << "as made";

    // Another kind: cleared, nothing asked.
    view->SetPending(true);
    // The question count must stay at 2 although edits are pending: this path drops them without a
    // chance to keep them.
    frame->OnRoutingEntrySelected(fixed);
    EXPECT_EQ(dialogs.buttonQuestions.size(), 2u);
    EXPECT_EQ(view->GetLoTChart(), nullptr);
    EXPECT_FALSE(view->IsPending());
}

TEST_F(LightOverTimeDockingFrameModelTest, WithoutAStartTimeTheLockStaysSetAndItsButtonDisabled)
{
    struct Case {
        bool startTime;
        bool enabled;
    };
    uint32_t id = 20;
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.startTime);
        frame->OnRoutingEntrySelected(MakeEntry(id++, SF_RE_ColourTempSequencer, c.startTime));
        // Clears the flag by hand before the state is asked for. Without a start time it must be
        // set again afterwards, both in the button state and in the chart itself, so do not treat
        // the state query as free of effects on the chart.
        view->GetLoTChart()->SetLockFlag(false);
        const Model::CommandState state = frame->GetCommandState(Model::kLock);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, !c.startTime);
        EXPECT_EQ(view->GetLoTChart()->GetLockFlag(), !c.startTime);
    }
}

TEST_F(LightOverTimeDockingFrameModelTest, ApplyAndRevertClearBothMovingModes)
{
    CXEventBase* entry = MakeEntry(20);
    frame->OnRoutingEntrySelected(entry);
    // Runs the four pairs of command and mode. Each pass leaves both modes at 0, which gives the
    // next one the same starting point.
    for (int32_t command : {Model::kApply, Model::kRevert}) {
        for (int32_t mode : {Model::kMoveMode1, Model::kMoveMode2}) {
            SCOPED_TRACE(std::to_string(command) + " after " + std::to_string(mode));
            ASSERT_TRUE(frame->RunCommand(mode));
            EXPECT_TRUE(frame->GetCommandState(mode).checked);
            // Set anew in each pass, because the command before it cleared the flag and the check
            // below would otherwise prove nothing.
            view->SetPending(true);
            ASSERT_TRUE(frame->RunCommand(command));
            EXPECT_EQ(container.moveMode1, 0);
            EXPECT_EQ(container.moveMode2, 0);
            EXPECT_FALSE(view->IsPending());
        }
    }
    // The two modes exclude each other.
    frame->RunCommand(Model::kMoveMode1);
    frame->RunCommand(Model::kMoveMode2);
    EXPECT_EQ(container.moveMode1, 0);
    EXPECT_EQ(container.moveMode2, 1);
}

TEST_F(LightOverTimeDockingFrameModelTest, PresetsListByTheirNameBeforeTheSaveAndLoadEntries)
{
    const std::string save = GetLang().GetText(Model::kSavePresetText);
    const std::string load = GetLang().GetText(Model::kLoadPresetText);
    TempFolder presets{"tessary-lot-presets"};
    for (const char* name : {"day.json", "a.json.json", "notes.txt"})
        std::ofstream(presets / name) << "{}";
    frame->FillPresetList(presets.path);
    // Leaves out the last two entries, which are save and load. The names are then sorted, since a
    // folder listing has no guaranteed order. "a.json.json" must come out as "a", with both
    // endings gone, and "notes.txt" must not appear.
    std::vector<std::string> names(frame->GetPresetEntries().begin(), frame->GetPresetEntries().end() - 2);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "day"}));
    EXPECT_EQ(frame->GetPresetEntries().end()[-2], save);
    EXPECT_EQ(frame->GetPresetEntries().back(), load);
    // Paths exist for preset files alone, so this list is two shorter than the shown one, and an
    // index past its end means save or load.
    ASSERT_EQ(frame->GetPresetPaths().size(), 2u);
    // rfind with position 0 can match only at the start, which makes it a test for the prefix.
    for (const std::string& path : frame->GetPresetPaths())
        EXPECT_EQ(path.rfind(presets.path + "/", 0), 0u) << path;
    EXPECT_EQ(frameHost.entries, frame->GetPresetEntries());

    // A missing folder, and no common folder at all, list the two entries alone.
    for (const std::string& folder : {presets / "missing", std::string()}) {
        // Also shows that refilling drops the names and paths of the earlier folder.
        frame->FillPresetList(folder);
        EXPECT_EQ(frame->GetPresetEntries(), (std::vector<std::string>{save, load}));
        EXPECT_TRUE(frame->GetPresetPaths().empty());
    }
}

TEST_F(LightOverTimeDockingFrameModelTest, TheColourKindBoxMapsItsEntriesToTheKinds)
{
    struct Case {
        int index;
        int kind;
    };
    const Case cases[] = {{0, 16}, {1, 32}, {2, 255}, {3, -1}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Model::KindOfComboIndex(c.index), c.kind) << c.index;
        // The reverse lookup is tried for real kinds only; -1 cast to unsigned would become a huge
        // number and not a kind.
        if (c.kind >= 0) {
            EXPECT_EQ(Model::ComboIndexOfKind(static_cast<uint32_t>(c.kind)), c.index);
        }
    }
    EXPECT_EQ(Model::ComboIndexOfKind(64), -1);
    frame->OnRoutingEntrySelected(MakeEntry(20));
    frame->OnColourKindChosen(1);
    EXPECT_EQ(container.GetColourKind(), 32);
    EXPECT_TRUE(view->IsPending());
    // An index without a kind is ignored, so the container keeps 32 from the choice before.
    frame->OnColourKindChosen(5);
    EXPECT_EQ(container.GetColourKind(), 32);
}

} // namespace
