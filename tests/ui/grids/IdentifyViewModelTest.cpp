// The identify view's decisions on a DALI line of the recording transport:
// what each identification step sends the subject, when the timer runs,
// what choosing another subject restores, and applying group and name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "settings/UserProfile.h"
#include "tests/support/DMXTestBed.h"
#include "tests/support/EmergencyUnitBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/ManualTimers.h"
#include "ui/grids/IdentifyRules.h"
#include "ui/grids/IdentifyViewModel.h"
#include "ui/kit/GridViewState.h"

namespace {

// Runs the identify view model against loads, a line, an emergency unit and a DMX channel whose
// messages are recorded instead of sent. Time is moved by hand through ManualTimers, so each test
// decides when a step falls due and then reads which commands went out. Reading through Operations
// also empties the record, so every check sees only what came since the last one. The chosen kind
// and state are read from the grid view state, which all models share, and the rate and relay
// choice from the user profile, which SavedProfile restores.
constexpr uint32_t kScene = 1;       // the scene recall
constexpr uint32_t kDirectLevel = 0; // a direct level
constexpr uint32_t kEmergencyIdentify = 76;

struct Sent {
    uint16_t command;
    uint16_t parameter;
    bool operator==(const Sent&) const = default;
};

// Splits each operation into its upper 16 bits, the command, and its lower 16 bits, the parameter:
// 0x00010081 becomes scene recall 129. The list is taken by reference because it is emptied on the
// way out.
std::vector<Sent> Operations(std::vector<standin::CapturedMessage>& sent)
{
    std::vector<Sent> out;
    for (const standin::CapturedMessage& message : sent)
        out.push_back({static_cast<uint16_t>(message.Operation() >> 16), static_cast<uint16_t>(message.Operation())});
    sent.clear();
    return out;
}

// A load that notes the groups it is asked to join, with a level limit the
// test may set (0: its own).
class RecordingLoad : public CDaliGenericDE {
public:
    using CDaliGenericDE::CDaliGenericDE;
    void AddToGroup(uint32_t group, uint32_t send) override
    {
        // Noted before the real method runs, so the request is recorded whatever the load then
        // does with it.
        joined.push_back(group);
        CDaliGenericDE::AddToGroup(group, send);
    }
    uint16_t GetLevelLimit() const override { return limit != 0 ? limit : CDaliGenericDE::GetLevelLimit(); }
    std::vector<uint32_t> joined;
    uint16_t limit = 0;
};

// Keeps the user's identify settings as they were.
struct SavedProfile {
    SavedProfile()
        : rate(GetUserProfile().GetUInt("Identify update rate", 1000)),
          relays(GetUserProfile().GetUInt("Identify relay override", 0))
    {
        // The old rate has been read by the initializers above, so it is not lost. The fixed 1000
        // gives every model built afterwards a known period.
        GetUserProfile().SetUInt("Identify update rate", 1000, false);
    }
    ~SavedProfile()
    {
        GetUserProfile().SetUInt("Identify update rate", rate, false);
        GetUserProfile().SetUInt("Identify relay override", relays, false);
    }
    uint32_t rate;
    uint32_t relays;
};

class IdentifyViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = bed.Add<RecordingLoad>(89, 4);
        second = bed.Add<RecordingLoad>(89, 5);
        // Drops whatever building the bed sent, so that a test starts with an empty record.
        bed.tree.Sent().clear();
    }

    std::vector<Sent> Taken() { return Operations(bed.tree.Sent()); }

    // The scenes the steps of the given time sent, one per rate period.
    std::vector<uint16_t> ScenesOver(uint32_t periods, uint32_t rate)
    {
        std::vector<uint16_t> scenes;
        for (uint32_t i = 0; i < periods; ++i) {
            // Each period is advanced and read separately, which keeps the scenes in the order of
            // the steps.
            timers.Advance(rate);
            for (const Sent& sent : Taken()) {
                EXPECT_EQ(sent.command, kScene);
                scenes.push_back(sent.parameter);
            }
        }
        return scenes;
    }

    // Declared first and therefore destroyed last, so the user's settings come back after the
    // timers and the bed are gone.
    SavedProfile profile;
    ManualTimers timers;
    loadtest::LoadTestBed bed;
    RecordingLoad* first = nullptr;
    RecordingLoad* second = nullptr;
};

TEST_F(IdentifyViewModelTest, TheSameNodeAgainDoesNothingUnlessForced)
{
    CIdentifyViewModel model;
    model.SetNode(first, false);
    EXPECT_EQ(GetGridViewState().identifyKind, CIdentifyRules::kLoad);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    EXPECT_FALSE(model.IsTimerRunning());
    EXPECT_TRUE(Taken().empty()) << "a subject chosen without force is not signalled";

    model.SetNode(first, false);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(GetGridViewState().identifyState, 0u);

    model.SetNode(first, true);
    EXPECT_EQ(GetGridViewState().identifyState, 2u) << "forcing starts toggling";
    EXPECT_TRUE(model.IsTimerRunning());
    const std::vector<Sent> sent = Taken();
    // Stops the test here if nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (Sent{kScene, 129}));
}

TEST_F(IdentifyViewModelTest, ALoadTogglesItsScenesEveryRatePeriod)
{
    struct Case {
        const char* name;
        bool relays;
        uint16_t limit;
        uint16_t first;
    };
    // The first scene is 128 only when the flag is set and the load has the limit 51200; either
    // one alone leaves 129. The second scene is 130 in all four cases.
    const Case cases[] = {
        {"dimmed load", false, 512, 129},
        {"relay flag on a dimmed load", true, 512, 129},
        {"relay flag on a relay", true, 51200, 128},
        {"relay without the flag", false, 51200, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->limit = c.limit;
        CIdentifyViewModel model;
        model.RelaysItem()->SetBool(c.relays);
        // The test passes the change on itself, because no grid is there to report that the item
        // was edited.
        model.OnGridNotifyHelper(model.RelaysItem(), CIdentifyRules::kIdentifyRelays);
        // The default 9 is neither of the expected values, so a setting that was never stored
        // fails the check.
        EXPECT_EQ(GetUserProfile().GetUInt("Identify relay override", 9), c.relays ? 1u : 0u);
        model.SetNode(first, false);
        Taken();
        model.OnGridNotifyHelper(model.Button(1), CIdentifyRules::kStartToggling);
        EXPECT_EQ(Taken(), (std::vector<Sent>{{kScene, c.first}}));
        EXPECT_EQ(GetGridViewState().identifyState, 2u);
        // The first scene went out at the start and was already read, so the timer's steps begin
        // with 130.
        EXPECT_EQ(ScenesOver(4, 1000), (std::vector<uint16_t>{130, c.first, 130, c.first}));
        // One millisecond short of the next period, so nothing may be due yet.
        timers.Advance(999);
        EXPECT_TRUE(Taken().empty()) << "nothing between two periods";
        // Stopping can send the load back to its level; that message is read and dropped so it
        // does not count for the next case.
        model.StopIdentify();
        Taken();
    }
}

TEST_F(IdentifyViewModelTest, ANewViewStartsWithTheStoredRelayChoice)
{
    // Makes the load a relay; on a dimmed load the flag changes nothing and both cases would look
    // alike.
    first->limit = 51200;
    struct Case {
        uint32_t stored;
        bool relays;
        uint16_t first; // the scene the first step sends a relay
    };
    const Case cases[] = {{0, false, 129}, {1, true, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the model is built, because a new model takes its choice from the profile.
        GetUserProfile().SetUInt("Identify relay override", c.stored, false);
        CIdentifyViewModel model;
        EXPECT_EQ(model.GetRelays(), c.relays);
        EXPECT_EQ(model.RelaysItem()->GetBool(), c.relays) << "the item shows the flag in force";
        model.SetNode(first, false);
        Taken();
        model.OnGridNotifyHelper(model.Button(1), CIdentifyRules::kStartToggling);
        EXPECT_EQ(Taken(), (std::vector<Sent>{{kScene, c.first}}));
        model.StopIdentify();
        Taken();
    }
}

TEST_F(IdentifyViewModelTest, AChangedRateAppliesAtOnceAndIsStored)
{
    CIdentifyViewModel model;
    model.SetNode(first, true);
    Taken();
    model.RateItem()->SetEnum(500);
    model.OnGridNotifyHelper(model.RateItem(), CIdentifyRules::kUpdateRate);
    EXPECT_EQ(GetUserProfile().GetUInt("Identify update rate", 0), 500u);
    // Scene 129 went out when the node was forced, so 130 follows. Each step now needs only 500
    // ms, which shows that the timer already running took over the new rate.
    EXPECT_EQ(ScenesOver(2, 500), (std::vector<uint16_t>{130, 129}));
    CIdentifyViewModel later;
    EXPECT_EQ(later.GetRate(), 500) << "a new view starts at the stored rate";
    EXPECT_EQ(later.RateItem()->GetValue(), "500 ms");
}

TEST_F(IdentifyViewModelTest, ANewSubjectRestoresTheOldLoadAndTogglesAtOnce)
{
    // Two different levels make it clear in the messages below which load is being restored.
    first->SetCurrentLevel(25600);
    second->SetCurrentLevel(10240);
    CIdentifyViewModel model;
    model.SetNode(first, true);
    timers.Advance(1000);
    Taken();

    // Not forced, yet toggling goes on, because it was running for the previous subject.
    model.SetNode(second, false);
    const std::vector<standin::CapturedMessage> sent = bed.tree.Sent();
    const std::vector<Sent> operations = Taken();
    // The count comes first, so the two entries can be indexed; their order matters too, the old
    // load being restored before the new one is signalled.
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0], (Sent{kDirectLevel, 25600})) << "the old load goes back to its level";
    EXPECT_EQ(operations[1], (Sent{kScene, 129})) << "toggling goes on with the new subject at once";
    EXPECT_EQ(GetGridViewState().identifyState, 2u);
    EXPECT_EQ(model.GetNode(), second);

    model.StopIdentify();
    EXPECT_EQ(Taken(), (std::vector<Sent>{{kDirectLevel, 10240}})) << "stopping restores the new subject's level";
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    // Ten whole periods pass, enough to reveal a timer that was left running.
    timers.Advance(10000);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(IdentifyViewModelTest, ALineSignalsEveryLoadAndSetsTheWholeLine)
{
    CIdentifyViewModel model;
    model.SetNode(bed.line, false);
    EXPECT_EQ(GetGridViewState().identifyKind, CIdentifyRules::kLineFamily0);
    EXPECT_TRUE(model.GroupItem()->IsHidden());
    EXPECT_TRUE(model.Button(CIdentifyRules::kApplyGroupAndName)->IsHidden());
    EXPECT_FALSE(model.Button(CIdentifyRules::kLineFull)->IsHidden());

    // Toggling a line sends one message for each load, so the two loads of the bed give two equal
    // entries per step.
    model.OnGridNotifyHelper(model.Button(1), 1);
    EXPECT_EQ(Taken(), (std::vector<Sent>{{kScene, 129}, {kScene, 129}})) << "each of the two loads";
    timers.Advance(1000);
    EXPECT_EQ(Taken(), (std::vector<Sent>{{kScene, 130}, {kScene, 130}}));

    // A steady line style goes out once for the whole line, so one entry is expected here instead
    // of two.
    model.OnGridNotifyHelper(model.Button(8), 8);
    EXPECT_EQ(Taken(), (std::vector<Sent>{{kDirectLevel, 15360}})) << "one message to all the line's children";
    EXPECT_FALSE(model.IsTimerRunning()) << "a steady style does not repeat";
}

TEST_F(IdentifyViewModelTest, AnOfflineLoadShowsWhyAndNoStyleButtons)
{
    first->SetNodeStatus(0x4, 0);
    // Guards the setup: if the status bit did not stick, the load would count as online and the
    // rest would test something else.
    ASSERT_NE(first->GetNodeStatus() & 0x4, 0u);
    CIdentifyViewModel model;
    model.SetNode(first, true);
    EXPECT_EQ(GetGridViewState().identifyKind, CIdentifyRules::kNotIdentifiable);
    EXPECT_EQ(GetGridViewState().identifyState, 0u) << "forcing does not start an offline device";
    EXPECT_EQ(model.GetIconIndex(), 22);
    for (const CIdentifyRules::StyleButton& button : CIdentifyRules::kStyleButtons)
        EXPECT_TRUE(model.Button(button.id)->IsHidden()) << button.id;
    // Only the buttons inside the category are hidden; the category and the name stay visible.
    EXPECT_FALSE(model.StyleCategory()->IsHidden());
    EXPECT_FALSE(model.NameItem()->IsHidden());
    timers.Advance(10000);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(IdentifyViewModelTest, AGoneSubjectStopsTheTimerSilently)
{
    CIdentifyViewModel model;
    model.SetNode(first, true);
    Taken();
    // The line hands the load back and the test deletes it, so first is dangling from here on and
    // must not be used again.
    delete bed.line->RemoveSubNode(first->GetAddress(), false);
    // The model finds out at its next timer step, and this step must send nothing and end the
    // timer.
    timers.Advance(1000);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(GetGridViewState().identifyKind, 0u);
    EXPECT_FALSE(model.IsTimerRunning());
}

TEST_F(IdentifyViewModelTest, GroupAndNameApplyOnlyFromSoundTexts)
{
    struct Case {
        const char* group;
        bool grouped;
    };
    // 65534 is the highest group accepted. 4294967308 is 2 to the power of 32 plus 12, so a
    // conversion cut to 32 bits would wrongly join group 12.
    const Case cases[] = {
        {"12", true}, {"12a", false}, {"", false}, {"65534", true}, {"65535", false}, {"4294967308", false}, {"-3", false},
    };
    CIdentifyViewModel model;
    model.SetNode(first, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        first->joined.clear();
        model.GroupItem()->SetValue(c.group);
        model.NameItem()->SetValue("Desk lamp");
        // Reset for each case, so the name found below must have been applied in this round and
        // not left from the last.
        first->SetNameA("Old", false);
        model.OnGridNotifyHelper(model.Button(12), CIdentifyRules::kApplyGroupAndName);
        if (c.grouped)
            EXPECT_EQ(first->joined, (std::vector<uint32_t>{static_cast<uint32_t>(std::stoul(c.group))}));
        else
            EXPECT_TRUE(first->joined.empty()) << "no group, and none wrapped round";
        EXPECT_EQ(first->GetName(), "Desk lamp") << "the name applies either way";
    }
    // 80 characters go in and 63 come out, so a name that is too long is cut rather than refused.
    model.NameItem()->SetValue(std::string(80, 'x'));
    model.ToggleIdentifyItem(first);
    EXPECT_EQ(first->GetName(), std::string(63, 'x'));
}

TEST(IdentifyEmergencyTest, AnEmergencyUnitIsSignalledEveryTwoAndAHalfSeconds)
{
    SavedProfile profile;
    ManualTimers timers;
    emergencytest::EmergencyUnitBed bed;
    // Selecting the unit is enough to start its signal; both ways must give the same rhythm.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "selected");
        CIdentifyViewModel model;
        model.SetNode(bed.unit, forced);
        EXPECT_EQ(GetGridViewState().identifyKind, CIdentifyRules::kEmergencyUnit);
        // Cleared after the node is set, so only messages sent by the timer are counted.
        bed.tree->Sent().clear();
        for (int period = 0; period < 3; ++period) {
            // 2499 plus 1 makes the 2500 ms period exact from both sides. The stored rate is 1000
            // here, so the period does not follow it.
            timers.Advance(2499);
            EXPECT_TRUE(bed.tree->Sent().empty());
            timers.Advance(1);
            EXPECT_EQ(Operations(bed.tree->Sent()), (std::vector<Sent>{{kEmergencyIdentify, 0}}));
        }
        model.StopIdentify();
    }
}

TEST(IdentifyDmxTest, AChannelIsIdentifiableOnlyOnALineThatDrivesIt)
{
    SavedProfile profile;
    ManualTimers timers;
    dmxtest::DMXTestBed bed;
    struct Case {
        uint32_t mode;
        uint32_t kind;
        int32_t icon;
    };
    // Modes 1 and 2 drive the channels; the others only read them.
    const Case cases[] = {
        {0, CIdentifyRules::kNotIdentifiable, 22}, {1, CIdentifyRules::kLoad, 8}, {2, CIdentifyRules::kLoad, 8},
        {3, CIdentifyRules::kNotIdentifiable, 22}, {5, CIdentifyRules::kNotIdentifiable, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set before the model looks at the channel, because the line's mode decides the kind.
        bed.line->mode = c.mode;
        CIdentifyViewModel model;
        model.SetNode(bed.channel, true);
        EXPECT_EQ(GetGridViewState().identifyKind, c.kind);
        EXPECT_EQ(model.GetIconIndex(), c.icon);
        EXPECT_EQ(model.StyleCategory()->IsHidden(), c.kind == CIdentifyRules::kNotIdentifiable);
        EXPECT_EQ(GetGridViewState().identifyState, c.kind == CIdentifyRules::kLoad ? 2u : 0u)
            << "forcing signals only a channel that can show itself";
        // Ends the toggling of modes 1 and 2 before the next case changes the mode under the same
        // channel.
        model.StopIdentify();
    }
}

} // namespace
