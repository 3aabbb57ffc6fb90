// The selection, the writes and the notifications the three colour picker
// panes share, on loads of a design built from the program's own nodes.
#include "ui/colour/PickerViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "devices/DaliColourDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ObserverNotification.h"
#include "model/BigSceneType.h"
#include "tests/support/PickerTestBed.h"
#include "ui/colour/DeviceColourPrimaries.h"

namespace {

using namespace pickertest;
using Kind = CPickerViewModel::PaneKind;

// A pane model leaves the observer registry before it goes, as its window does.
struct Unregistering {
    // The order matters: were the model deleted first, the registry would keep a pointer to freed
    // memory and could notify it. As this is the deleter of PaneModel, it also runs when a fatal
    // assertion leaves a test early.
    void operator()(CPickerViewModel* model) const
    {
        GetObserverNotification().Unregister(model);
        delete model;
    }
};
using PaneModel = std::unique_ptr<CPickerViewModel, Unregistering>;

// Pane models are locals of the test bodies, so they are gone before the bed, timer and hooks they
// were given are destroyed.
class PickerViewModelTest : public ::testing::Test {
protected:
    // A pane model with the hand timer and the counting hooks, registered as an observer.
    PaneModel Pane(Kind kind)
    {
        // Hooks and timer are set before the model is registered, so a notification cannot reach a
        // model that is only half set up.
        PaneModel model(new CPickerViewModel(kind));
        model->SetHooks(&hooks);
        model->SetApplyTimer(&timer);
        GetObserverNotification().Register(model.get());
        return model;
    }
    // The variables start at zero and the high word is dropped, so the tests can compare the low
    // codes directly.
    static uint32_t PendingLow(const CPickerViewModel& model)
    {
        uint32_t low = 0;
        uint32_t high = 0;
        model.GetPendingCodes(low, high);
        return low;
    }

    PickerTestBed bed;
    HandTimer timer;
    CountingHooks hooks;
};

// ---- Selection -----------------------------------------------------------------------------

TEST_F(PickerViewModelTest, EachPaneChoosesItsDeviceByTheColourTypeAndTheOrderOfTheList)
{
    // Each case gives a pane kind, a list of loads in order and a colour type, and names the load
    // the pane must settle on. The list [dimmer, tunable white] yields the tunable white in a
    // colour pane for type 1 but the dimmer for type 0, because type 0 does not restrict the
    // choice. The intensity pane takes the first entry in either case.
    struct Case {
        const char* title;
        Kind kind;
        std::vector<std::string> names;
        int colourType;
        const char* chosen; // null: none
        bool usable;
    };
    const Case cases[] = {
        {"intensity takes the first device", Kind::kIntensityPane, {PickerTestBed::kDimmer, PickerTestBed::kTunableWhite},
         1, PickerTestBed::kDimmer, true},
        {"chromaticity skips a dimmer for type 1", Kind::kChromaticityPane,
         {PickerTestBed::kDimmer, PickerTestBed::kTunableWhite}, 1, PickerTestBed::kTunableWhite, true},
        {"temperature skips a dimmer for type 1", Kind::kColourTemperaturePane,
         {PickerTestBed::kDimmer, PickerTestBed::kTunableWhite}, 1, PickerTestBed::kTunableWhite, true},
        {"type 0 gives the colour panes the dimmer", Kind::kChromaticityPane,
         {PickerTestBed::kDimmer, PickerTestBed::kTunableWhite}, 0, PickerTestBed::kDimmer, true},
        {"a colour load first sets the type for the rest", Kind::kColourTemperaturePane,
         {PickerTestBed::kTunableWhite, PickerTestBed::kDimmer}, 0, PickerTestBed::kTunableWhite, true},
        {"the first colour load of its own type wins", Kind::kChromaticityPane,
         {PickerTestBed::kColour, PickerTestBed::kTunableWhite}, 2, PickerTestBed::kColour, true},
        {"a dimmer alone is no colour selection", Kind::kChromaticityPane, {PickerTestBed::kDimmer}, 2, nullptr, false},
        {"a control device is no device to edit", Kind::kIntensityPane, {PickerTestBed::kSensor}, 0,
         PickerTestBed::kSensor, true},
    };
    const uint32_t scene = PickerTestBed::ViewScene(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto model = Pane(c.kind);
        model->SetPickerObjRefs(bed.Refs(c.names), scene, c.colourType);
        // Reference 0 stands for no device chosen.
        EXPECT_EQ(model->GetDeviceRef(), c.chosen != nullptr ? bed.Ref(c.chosen) : 0u);
        EXPECT_EQ(model->IsSelectionUsable(), c.usable);
    }
}

TEST_F(PickerViewModelTest, AColourPaneIgnoresAColourSelectionInALaterSceneBlock)
{
    // The same scene number 3 as elsewhere, but in block 1 instead of the view's block.
    const uint32_t block1 = BigSceneType(BigSceneType::kAllGroups, 1, 3, 0).Word();
    // A special scene code belongs to no block: it counts as block 0.
    const uint32_t special = (uint32_t{BigSceneType::kAllGroups} << 16) | (uint32_t{BigSceneType::kSceneOff} << 8);
    struct Case {
        const char* title;
        Kind kind;
        uint32_t scene;
        int colourType;
        bool taken;
    };
    // A selection is refused only when three things meet: a colour pane, a block after the first,
    // and colour type 2. Each accepted case changes one of them: type 0, the intensity pane, or a
    // special code that counts as block 0.
    const Case cases[] = {
        {"chromaticity, block 1, type 2", Kind::kChromaticityPane, block1, 2, false},
        {"temperature, block 1, type 2", Kind::kColourTemperaturePane, block1, 2, false},
        {"chromaticity, block 1, type 0", Kind::kChromaticityPane, block1, 0, true},
        {"intensity, block 1, type 2", Kind::kIntensityPane, block1, 2, true},
        {"chromaticity, special code, type 2", Kind::kChromaticityPane, special, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto model = Pane(c.kind);
        // The hooks are shared by the cases. Counting from zero shows that an accepted selection
        // redraws once and a refused one not at all.
        hooks.shown = 0;
        model->SetPickerObjRefs(bed.Refs({PickerTestBed::kColour}), c.scene, c.colourType);
        EXPECT_EQ(model->GetDeviceRef(), c.taken ? bed.Ref(PickerTestBed::kColour) : 0u);
        EXPECT_EQ(model->IsSelectionUsable(), c.taken);
        EXPECT_EQ(hooks.shown, c.taken ? 1 : 0);
    }
}

TEST_F(PickerViewModelTest, AnEmptyListLetsGoOfTheLastSelectionAndRedrawsNothing)
{
    auto model = Pane(Kind::kIntensityPane);
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kDimmer}), PickerTestBed::ViewScene(3), 0);
    // Makes sure there is a selection to let go of; otherwise the checks below would pass without
    // proving anything.
    ASSERT_FALSE(model->IsSelectionEmpty());
    hooks.shown = 0;

    model->SetPickerObjRefs({}, PickerTestBed::ViewScene(3), 0);
    EXPECT_TRUE(model->IsSelectionEmpty());
    EXPECT_FALSE(model->IsSelectionUsable());
    EXPECT_EQ(hooks.shown, 0);
    // The dimmer's changes no longer reach the pane.
    bed.Device(PickerTestBed::kDimmer)->NotifyObservers(CDevice::kNotifyLevel, 0);
    // The model is still registered as an observer, so the silence comes from the dropped
    // selection and not from a missing registration.
    EXPECT_EQ(PendingLow(*model), 0u);
}

TEST_F(PickerViewModelTest, TheChosenDeviceShowsItsSceneValueInSceneEditModeAndItsLiveValueOtherwise)
{
    auto* colour = dynamic_cast<CDaliColourDE*>(bed.Device(PickerTestBed::kColour));
    ASSERT_NE(colour, nullptr);
    const ColourValue sceneColour = Xy(0.3, 0.4);
    colour->SetSceneLevelLow(3, 12800, &sceneColour, false);
    const uint32_t scene = PickerTestBed::ViewScene(3);
    ColourValue stored;
    // Confirms that the scene really holds the level before the pane is asked to show it.
    ASSERT_EQ(colour->GetEditSceneLevel(scene, stored, true), 12800);

    auto model = Pane(Kind::kChromaticityPane);
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kColour}), scene, 2);
    EXPECT_EQ(model->GetLevel(), 12800);
    EXPECT_EQ(model->GetColourValue().GetWord(), sceneColour.GetWord());
    EXPECT_EQ(model->GetSceneWord(), scene);
    EXPECT_EQ(model->GetColourType(), 2);
    EXPECT_EQ(model->GetColourInfo().bytes, DevicePrimariesOf(*colour).bytes);
    // Two empty sets of primaries would also compare equal above, so the count has to show that
    // there are some.
    EXPECT_NE(model->GetColourInfo().Count(), 0u);
    // Mirek values run against kelvin, being a million divided by it, so the coolest white gives
    // the smallest mirek and the warmest the largest.
    EXPECT_EQ(model->GetMirekMin(), colour->GetColourTemperature(CDaliColourDE::kCoolest));
    EXPECT_EQ(model->GetMirekMax(), colour->GetColourTemperature(CDaliColourDE::kWarmest));

    // Turns scene editing off for the pane. The call reports whether anything changed, so
    // repeating it with the same values returns false.
    ASSERT_TRUE(model->SetLoTAttachment(false, 0));
    EXPECT_FALSE(model->SetLoTAttachment(false, 0));
    // Selected once more so that the pane reads its values again, this time from the live state.
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kColour}), scene, 2);
    ColourValue live;
    // The call on the right also fills the live colour, so this line has to stay ahead of the
    // colour check.
    EXPECT_EQ(model->GetLevel(), colour->GetCurrentLevelAndColour(live));
    EXPECT_EQ(model->GetColourValue().GetWord(), live.GetWord());
}

// ---- Writes --------------------------------------------------------------------------------

TEST_F(PickerViewModelTest, TenStepsWithinTheWindowGiveOneWriteAtOnceAndOneWithTheLastValue)
{
    // With the attachment set to false the pane writes live values, so each level goes to the load
    // and not into a scene.
    auto model = Pane(Kind::kIntensityPane);
    model->SetLoTAttachment(false, 0);
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kDimmer}), PickerTestBed::ViewScene(3), 0);
    // The first step, 1000, is sent at once and opens the window. The other nine only replace the
    // pending value, so 10000 is what remains when the window ends.
    for (uint16_t step = 1; step <= 10; ++step)
        model->NotifyObserved(static_cast<uint16_t>(step * 1000), true, ColourValue(), false, 1, -1);
    const SentLevel first{PickerTestBed::kDimmer, 1000, 0, CPickerViewModel::kSendData};
    ASSERT_EQ(bed.root->sent, std::vector<SentLevel>{first});
    // Ten steps started the timer once. Restarting it on each step would hold the last value back
    // for as long as the slider moves.
    ASSERT_EQ(timer.starts, (std::vector<std::pair<uint32_t, uint32_t>>{{1200, 200}}));

    // The test ends the window by hand, so no real time has to pass.
    model->OnTimer(CPickerViewModel::kApplyTimerId);
    const SentLevel last{PickerTestBed::kDimmer, 10000, 0, CPickerViewModel::kSendData};
    EXPECT_EQ(bed.root->sent, (std::vector<SentLevel>{first, last}));
    // The pending write opened the next window; with nothing new it ends quietly.
    EXPECT_EQ(timer.starts.size(), 2u);
    // Nothing arrived since the last write, so this end of the window neither sends nor starts the
    // timer again, and the next step can go out at once.
    model->OnTimer(CPickerViewModel::kApplyTimerId);
    EXPECT_EQ(bed.root->sent.size(), 2u);
    EXPECT_EQ(timer.starts.size(), 2u);
    EXPECT_FALSE(model->IsTimerRunning());
}

TEST_F(PickerViewModelTest, ASceneEditWriteStoresThePendingSceneValueAndSendsOnlyWithOperationFlag0)
{
    struct Case {
        const char* title;
        int32_t operationFlag;
        bool hasLevel;
        uint16_t level;
        ColourValue colour;
        bool hasColour;
        uint16_t pendingLevel; // 0xFFFF: the scene's present level
        std::vector<SentLevel> sent;
    };
    const ColourValue xy = Xy(0.25, 0.35);
    const ColourValue warm = Mirek(250);
    const std::string load = PickerTestBed::kColour;
    // Storing and sending are separate. Flag 1 stores level and colour but sends nothing. A colour
    // alone leaves the stored level at 12800 while 51202 is what goes out with the colour. The
    // ignore colour is stored as the pending colour, yet nothing is sent for it.
    const Case cases[] = {
        {"level and colour", 0, true, 25600, xy, true, 25600, {{load, 25600, xy.GetWord(), 15}}},
        {"operation flag 1 sends nothing", 1, true, 25600, xy, true, 25600, {}},
        {"colour alone keeps the level", 0, false, 0, warm, true, 0xFFFF, {{load, 51202, warm.GetWord(), 15}}},
        {"ignore colour sends no level", 0, false, 0, IgnoreColour(), true, 0xFFFF, {}},
    };
    auto* device = bed.Device(PickerTestBed::kColour);
    auto* colourLoad = dynamic_cast<CDaliColourDE*>(device);
    ASSERT_NE(colourLoad, nullptr);
    device->SetSceneLevelLow(3, 12800, &xy, false);
    ColourValue stored;
    // The cases marked 0xFFFF rely on this level being there, so a failed setup stops the test
    // here.
    ASSERT_EQ(device->GetEditSceneLevel(PickerTestBed::ViewScene(3), stored, true), 12800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const uint32_t scene = PickerTestBed::ViewScene(3);
        bed.frame.currentScene = scene;
        bed.frame.operationFlag = c.operationFlag;
        // The device is shared by the cases. Without this the pending 25600 of an earlier case
        // could pass for the scene's level in the cases that write a colour alone.
        device->ClearPendingScene();
        bed.root->sent.clear();
        // A new model for each case has no apply window running, so its write goes out at once
        // instead of waiting for the timer.
        auto model = Pane(Kind::kChromaticityPane);
        model->SetPickerObjRefs(bed.Refs({load}), scene, 2);

        model->NotifyObserved(c.level, c.hasLevel, c.colour, c.hasColour, 1, -1);
        uint16_t pending = 0;
        ColourValue pendingColour;
        device->GetPendingScene(pending, pendingColour);
        // 0xFFFF in the table is only a marker and is replaced here by the 12800 stored in the
        // scene above.
        EXPECT_EQ(pending, c.pendingLevel == 0xFFFF ? 12800 : c.pendingLevel);
        EXPECT_EQ(pendingColour.GetWord(), c.colour.GetWord());
        EXPECT_EQ(bed.root->sent, c.sent);
    }
}

TEST_F(PickerViewModelTest, TheFirstOfflineSceneWriteStartsTheSceneViewsEditOfThePanesScene)
{
    // The pane edits scene 3 while the views show scene 5. The difference is needed to see that
    // the write brings the views to the pane's scene and not the other way round.
    const uint32_t edited = PickerTestBed::ViewScene(3);
    bed.frame.currentScene = PickerTestBed::ViewScene(5);
    bed.frame.filterFlags = 0x3;
    auto model = Pane(Kind::kIntensityPane);
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kDimmer}), edited, 0);

    model->NotifyObserved(5120, true, ColourValue(), false, 1, -1);
    EXPECT_TRUE(bed.frame.editFlag);
    // Starting the edit clears bit 0x2 of the filter and leaves bit 0x1 as it was.
    EXPECT_EQ(bed.frame.filterFlags, 0x1);
    EXPECT_EQ(bed.frame.broadcasts, std::vector<uint32_t>{4});
    EXPECT_EQ(bed.frame.currentScene, edited) << "the views edit the scene the pane edits";
    EXPECT_EQ(model->GetSceneWord(), edited);
    EXPECT_EQ(bed.Device(PickerTestBed::kDimmer)->GetPendingSceneLevel(), 5120);

    // Once the edit runs, later writes leave the views alone.
    model->OnTimer(CPickerViewModel::kApplyTimerId);
    // The window was ended just before, so this write is not merely held back by the timer. The
    // broadcast count stays at one because the edit is already running.
    model->NotifyObserved(6000, true, ColourValue(), false, 1, -1);
    EXPECT_EQ(bed.frame.broadcasts.size(), 1u);

    // Online, or writing live, the pickers start no edit.
    for (const bool live : {true, false}) {
        // Edit flag and broadcasts are put back first, so that an edit started by this pass would
        // show.
        bed.frame.editFlag = false;
        bed.frame.broadcasts.clear();
        // Each pass takes away one condition of the edit. The first is online with scene editing
        // on; the second is offline but writes live values.
        bed.frame.liveMode = live ? 1 : 0;
        auto other = Pane(Kind::kIntensityPane);
        other->SetLoTAttachment(live, 0);
        other->SetPickerObjRefs(bed.Refs({PickerTestBed::kDimmer}), PickerTestBed::ViewScene(3), 0);
        other->NotifyObserved(7000, true, ColourValue(), false, 1, -1);
        EXPECT_FALSE(bed.frame.editFlag) << live;
        EXPECT_TRUE(bed.frame.broadcasts.empty()) << live;
    }
}

TEST_F(PickerViewModelTest, OnlyLoadsThatAreStillRegisteredAreWritten)
{
    const uint32_t scene = PickerTestBed::ViewScene(3);
    bed.frame.currentScene = scene;
    CDevice* sensor = bed.Device(PickerTestBed::kSensor);
    CDevice* dimmer = bed.Device(PickerTestBed::kDimmer);
    CDevice* white = bed.Device(PickerTestBed::kTunableWhite);
    ASSERT_NE(sensor, nullptr);
    auto model = Pane(Kind::kIntensityPane);
    // The selection is a sensor, a dimmer and a tunable white, in that order, so the write has to
    // get past two entries it must skip to reach the third.
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kSensor, PickerTestBed::kDimmer, PickerTestBed::kTunableWhite}),
                            scene, 0);
    // The dimmer leaves the design after it was selected.
    {
        // The node tree is changed under its global lock. The block ends before the write below,
        // so the lock is not held while the pane looks up its loads.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerViewModelTest");
        auto* line = dynamic_cast<CXParent*>(dimmer->GetParent());
        ASSERT_NE(line, nullptr);
        // The dimmer pointer must not be used from here on, since the node has left its parent;
        // the model still lists its reference.
        ASSERT_TRUE(line->DeleteChildByID(dimmer->GetID(), 0));
    }

    model->NotifyObserved(20480, true, ColourValue(), false, 1, -1);
    // One entry for three references: the sensor is no load, and the dimmer can no longer be found
    // by its reference.
    EXPECT_EQ(bed.root->sent,
              (std::vector<SentLevel>{{PickerTestBed::kTunableWhite, 20480, 0, CPickerViewModel::kSendData}}));
    EXPECT_FALSE(sensor->HasPendingScene());
    EXPECT_EQ(white->GetPendingSceneLevel(), 20480);
}

// ---- Light-over-Time targets ----------------------------------------------------------------

TEST_F(PickerViewModelTest, ALightOverTimeTargetShowsItsCurrentPoint)
{
    // Declared before the model and so destroyed after it, because the model attaches itself to
    // the target's subject.
    RecordingTarget target;
    target.pointColours = {Xy(0.2, 0.3), Xy(0.4, 0.4), Mirek(300)};
    // The index counts from 0, so the pane has to show the second colour, Xy(0.4, 0.4).
    target.currentPoint = 1;
    target.pointLevel = 12800;
    auto model = Pane(Kind::kChromaticityPane);
    // The colour load behind the target must not win: the target decides the whole selection, and
    // the scene word passed here is not kept.
    model->SetPickerObjRefs({target.ref, bed.Ref(PickerTestBed::kColour)}, PickerTestBed::ViewScene(3), 2);

    EXPECT_TRUE(model->IsLoTSelection());
    EXPECT_TRUE(model->IsSelectionUsable());
    EXPECT_EQ(model->GetDeviceRef(), target.ref);
    EXPECT_EQ(model->GetSceneWord(), CPickerViewModel::kNoSceneWord);
    // A target has no limits of its own for the colour temperature. They have to be tested with
    // isnan, as such a value is unequal even to itself.
    EXPECT_TRUE(std::isnan(model->GetMirekMin()));
    EXPECT_TRUE(std::isnan(model->GetMirekMax()));
    EXPECT_EQ(model->GetColourInfo().Count(), 0u);
    EXPECT_EQ(model->GetCurrentChartPoint(), 1);
    EXPECT_EQ(model->GetColourValue().GetWord(), target.pointColours[1].GetWord());
    EXPECT_EQ(model->GetChartPointColours().size(), 3u);
    EXPECT_EQ(model->GetLevel(), 12800);
    EXPECT_TRUE(target.subject.IsAttached(model.get()));
}

TEST_F(PickerViewModelTest, AWriteToALightOverTimeTargetGoesToTheChartPointTheIndexNames)
{
    const ColourValue colour = Xy(0.3, 0.3);
    const std::string word = std::to_string(colour.GetWord());
    struct Case {
        const char* title;
        int pointIndex;
        bool hasLevel;
        uint16_t level;
        bool hasColour;
        int32_t liveMode;
        std::vector<std::string> calls;
    };
    // The index picks the way of writing: -1 the current point, 0 or above selects that point
    // first, and -2 hands over the chart's colour and reports a change. A level reaches the target
    // in percent, 25600 / 512 = 50, whereas 51201, just above the 51200 of 100 %, is passed on
    // unchanged. When online the target gets no call at all.
    const Case cases[] = {
        {"the current point", -1, true, 25600, true, 0, {"level 50.000000", "colour " + word}},
        {"another point first", 2, true, 51201, false, 0, {"select 2", "level 51201.000000"}},
        {"the chart's point republished", -2, false, 0, true, 0, {"chart colour " + word, "changed"}},
        {"online nothing", -1, true, 25600, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingTarget target;
        target.pointColours = {Xy(0.2, 0.3), Xy(0.4, 0.4), Mirek(300)};
        bed.frame.liveMode = c.liveMode;
        auto model = Pane(Kind::kChromaticityPane);
        model->SetLoTAttachment(true, 1);
        model->SetPickerObjRefs({target.ref}, CPickerViewModel::kNoSceneWord, 2);
        model->NotifyObserved(c.level, c.hasLevel, colour, c.hasColour, 1, c.pointIndex);
        EXPECT_EQ(target.calls, c.calls);
        // Writes to a target stay with the target; no load receives a level.
        EXPECT_TRUE(bed.root->sent.empty());
    }
}

TEST_F(PickerViewModelTest, AReferenceThatLeftTheTargetRegistryIsNeverTakenForAView)
{
    uint32_t stale = 0;
    {
        RecordingTarget gone;
        // Only the number is kept. The target ends with this block, which leaves a reference that
        // was valid once.
        stale = gone.ref;
    }
    // Has the bit that marks target references but belongs to no registered target, so the bit
    // alone must not be enough to accept it.
    const uint32_t neverIssued = LoTPickerTargets::kRefBit | 0x7FFFFF00u;
    for (const uint32_t ref : {stale, neverIssued}) {
        SCOPED_TRACE(ref);
        auto model = Pane(Kind::kChromaticityPane);
        // The dead reference is passed over and the colour load behind it is chosen, as if it were
        // the first entry.
        model->SetPickerObjRefs({ref, bed.Ref(PickerTestBed::kColour)}, PickerTestBed::ViewScene(3), 2);
        EXPECT_FALSE(model->IsLoTSelection());
        EXPECT_EQ(model->GetDeviceRef(), bed.Ref(PickerTestBed::kColour));
        // With nothing else in the list there is no device to fall back on, so the selection is
        // unusable.
        model->SetPickerObjRefs({ref}, PickerTestBed::ViewScene(3), 2);
        EXPECT_FALSE(model->IsLoTSelection());
        EXPECT_FALSE(model->IsSelectionUsable());
    }

    // A target that goes after it was selected is no longer written.
    auto model = Pane(Kind::kChromaticityPane);
    {
        // Here the target is deliberately shorter-lived than the model: it goes at the end of the
        // block while the model still holds its reference.
        RecordingTarget going;
        model->SetPickerObjRefs({going.ref}, CPickerViewModel::kNoSceneWord, 2);
        ASSERT_TRUE(model->IsLoTSelection());
    }
    // Index -2 would hand the colour to the target. The model has to notice that the reference is
    // dead, and must not send to a load instead.
    model->NotifyObserved(25600, true, Xy(0.3, 0.3), true, 1, -2);
    EXPECT_TRUE(bed.root->sent.empty());
}

// ---- Notifications ---------------------------------------------------------------------------

TEST_F(PickerViewModelTest, AModelThreadsNotificationOfThePanesDeviceIsReReadOnThePump)
{
    auto model = Pane(Kind::kChromaticityPane);
    model->SetLoTAttachment(false, 0);
    model->SetPickerObjRefs(bed.Refs({PickerTestBed::kColour, PickerTestBed::kTunableWhite}),
                            PickerTestBed::ViewScene(3), 2);
    CDevice* colour = bed.Device(PickerTestBed::kColour);
    CDevice* white = bed.Device(PickerTestBed::kTunableWhite);
    // The rest of the test depends on which of the two is the pane's own device, the colour load,
    // and which is merely part of the selection.
    ASSERT_EQ(model->GetDeviceRef(), bed.Ref(PickerTestBed::kColour));
    hooks.shown = 0;

    // Another device of the selection: shown again, not re-read.
    std::thread([white] { white->NotifyObservers(CDevice::kNotifyLevel, 0); }).join();
    // The thread has been joined, so the code is already noted, but nothing is shown until the
    // pump runs. The mask checks the level bit and leaves other bits open.
    EXPECT_EQ(PendingLow(*model) & CPickerViewModel::kCodeLevel, CPickerViewModel::kCodeLevel);
    GetObserverNotification().DispatchPending();
    EXPECT_TRUE(hooks.reread.empty());
    EXPECT_EQ(hooks.shown, 1);
    // Dispatching takes the codes away, so the same change is not handled again on the next pump.
    EXPECT_EQ(PendingLow(*model), 0u);

    // The pane's own device, from a model thread: re-read once, then shown.
    std::thread([colour] { colour->NotifyObservers(CDevice::kNotifyColour, 0); }).join();
    GetObserverNotification().DispatchPending();
    // The hook receives the device once for one notification, unlike the white load above, which
    // caused no re-read.
    EXPECT_EQ(hooks.reread, std::vector<CDevice*>{colour});
    EXPECT_EQ(hooks.shown, 2);
    // The re-read has already used up the changed flag. Were it still set, the device would be
    // read again without a new change.
    EXPECT_FALSE(model->TakeDeviceChanged());

    // While the apply timer runs the pane's own level echo is ignored.
    model->NotifyObserved(1024, true, ColourValue(), false, 1, -1);
    // The echo below is dropped only while the window is open, so the test has to be sure that it
    // is.
    ASSERT_TRUE(model->IsTimerRunning());
    std::thread([colour] { colour->NotifyObservers(CDevice::kNotifyLevel, 0); }).join();
    // The echo is dropped when it arrives rather than at the pump, so an older level cannot pull
    // the control back while the user is moving it.
    EXPECT_EQ(PendingLow(*model), 0u);
    EXPECT_FALSE(model->TakeDeviceChanged());
}

TEST_F(PickerViewModelTest, ALanguageChangeRetitlesThePane)
{
    auto model = Pane(Kind::kColourTemperaturePane);
    // The code is put into the model directly, without a notification from a device, and is then
    // handled by the same dispatch as the others.
    model->AddPendingCodes(ONT_LanguageChanged, 0);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(hooks.titles, 1);
    EXPECT_EQ(PendingLow(*model), 0u);
}

} // namespace
