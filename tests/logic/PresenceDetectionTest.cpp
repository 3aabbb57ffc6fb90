// Presence detection: the occupancy states an entry moves through as sensors
// and keypads report, the scenes it recalls and the timers it files.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/logic/EngineTestFixture.h"

namespace {

using enginetest::Sent;
using enginetest::Word;

constexpr uint8_t kUnoccupied = 1;
constexpr uint8_t kExitDelay = 2;
constexpr uint8_t kOccupied = 5;
constexpr uint8_t kTransition = 9;
constexpr uint8_t kLeaveLightsOn = 11;

constexpr uint32_t kOnTime = 12000;
constexpr uint32_t kTransitionTime = 9000;
constexpr uint32_t kExitDelayTime = 9000;

class PresenceDetectionTest : public enginetest::EngineTest {
protected:
    // A presence entry on group 5 block 2 whose on-scene is scene 3, unoccupied.
    CXEvent* Presence()
    {
        CXEvent* entry = Entry(RE_PresenceRedirect, Word(5, 1, 0, 4), Word(5, 1, 2, 4));
        entry->SetFadeTime(150, false);
        entry->SetTransitionFadeTime(250, false);
        entry->SetOffFadeTime(350, false);
        entry->DisarmTimer();
        entry->SetState(kUnoccupied, false);
        enginetest::LastScenes()[{5, 1}] = 4;
        bed.ClearSent();
        return entry;
    }
    // "Occupied ago hundredths ago" from the sensor.
    static WfmAction Retrigger(uint32_t ago) { return Record(Word(5, 1, 0, 39), ago); }
    static WfmAction SceneCall(uint8_t scene) { return Record(Word(5, 1, scene, 14), 0); }
    static WfmAction LightReading(uint8_t reading)
    {
        // The sensor's value scale is 0-254, the readings' 0-200.
        return Record(Word(5, 1, 0, 42), WfmAction::kNone, static_cast<uint16_t>((reading * 254 + 199) / 200));
    }
    size_t ForceUnoccupiedCount() const { return QueuedWithCommand(SysXPIRForceUnoccupied).size(); }
};

TEST_F(PresenceDetectionTest, ARoomIsLitWhileOccupiedThenDimmedThenSwitchedOff)
{
    CXEvent* entry = Presence();

    // Someone walks in: the on-scene with the on fade, for the on time.
    Trigger(entry, Retrigger(0));
    EXPECT_EQ(entry->GetState(), kOccupied);
    EXPECT_EQ(Remaining(entry), kOnTime);
    std::vector<Sent> sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(5, 1, 2, 14));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 150u);
    EXPECT_EQ(sent[0].message.groupNumber, 5u);
    // Occupancy needs no forcing: every time is 90 s or more and no forcing rule fired.
    EXPECT_EQ(ForceUnoccupiedCount(), 0u);

    // A minute later the sensor saw someone 10 s ago: the on time runs from then.
    bed.ClearSent();
    Advance(6000);
    Trigger(entry, Retrigger(1000));
    EXPECT_EQ(entry->GetState(), kOccupied);
    EXPECT_EQ(Remaining(entry), kOnTime - 1000);
    EXPECT_TRUE(QueuedActions().empty()); // already lit

    // An older sighting never brings the timer forward.
    Trigger(entry, Retrigger(kOnTime - 500));
    EXPECT_EQ(Remaining(entry), kOnTime - 1000);

    // The on time runs out with the room empty: the transition scene, and the routers are told.
    bed.ClearSent();
    RunTimer(entry);
    EXPECT_EQ(entry->GetState(), kTransition);
    EXPECT_EQ(Remaining(entry), kTransitionTime);
    sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(5, 1, 13, 14));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 250u);
    EXPECT_EQ(ForceUnoccupiedCount(), 1u);

    // The transition time runs out: scene 13 with the off fade, no timer left.
    bed.ClearSent();
    RunTimer(entry);
    EXPECT_EQ(entry->GetState(), kUnoccupied);
    EXPECT_FALSE(entry->HasTime());
    sent = QueuedActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.GetScene(), Word(5, 1, 12, 14));
    EXPECT_EQ(sent[0].record.GetFadeTime(), 350u);
    EXPECT_EQ(ForceUnoccupiedCount(), 1u);
}

TEST_F(PresenceDetectionTest, TheOnInhibitKeepsABrightRoomDarkAndTheConstantLightOptionCallsScenesAsSuch)
{
    struct Case {
        const char* name;
        uint8_t reading;
        bool constantLight;
        bool lights;
    };
    const Case cases[] = {
        {"dim room", 80, false, true},
        {"bright room", 150, false, false},
        {"dim room, constant light", 80, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.ClearSent();
        CXEvent* entry = Presence();
        entry->SetConstantLightTargetLevel(0, 100, false, false); // onInhibitLevel
        entry->SetOptionBit(CXEventBase::kOptConstantLight, c.constantLight, false);
        Trigger(entry, LightReading(c.reading));
        EXPECT_EQ(entry->GetTransientByte(CXEventBase::kTrLightReading), c.reading);
        Trigger(entry, Retrigger(0));
        EXPECT_EQ(entry->GetState(), c.lights ? kOccupied : kUnoccupied);
        const std::vector<Sent> sent = QueuedActions();
        ASSERT_EQ(sent.size(), c.lights ? 1u : 0u);
        if (c.lights) {
            EXPECT_EQ(sent[0].record.GetScene(), Word(5, 1, 2, c.constantLight ? 15 : 14));
            EXPECT_EQ(sent[0].message.parameter, c.constantLight ? 15 : 14);
        }
    }
}

TEST_F(PresenceDetectionTest, WithoutConfirmedAbsenceTheLightsStayOnAndAnyPresenceTakesThemBack)
{
    CXEvent* entry = Presence();
    entry->SetAbsenceConditionRef(CXNode::kConditionNever, false);
    entry->SetConstantLightTargetLevel(1, 100, false, false); // holdOnInhibitLevel
    Trigger(entry, SceneCall(2));
    ASSERT_EQ(entry->GetState(), kOccupied);

    RunTimer(entry);
    EXPECT_EQ(entry->GetState(), kLeaveLightsOn);
    EXPECT_EQ(Remaining(entry), 6000u);

    // Too bright to hold the light on, yet the retrigger still counts here.
    Trigger(entry, LightReading(150));
    Trigger(entry, Retrigger(0));
    EXPECT_EQ(entry->GetState(), kOccupied);
    EXPECT_EQ(Remaining(entry), kOnTime);
}

TEST_F(PresenceDetectionTest, AManualOffStartsTheExitDelayWhichRetriggersOnlyRestart)
{
    CXEvent* entry = Presence();
    Trigger(entry, SceneCall(2));
    bed.ClearSent();

    Trigger(entry, SceneCall(15)); // scene 16: off
    EXPECT_EQ(entry->GetState(), kExitDelay);
    EXPECT_EQ(Remaining(entry), kExitDelayTime);
    EXPECT_EQ(ForceUnoccupiedCount(), 1u);

    Advance(3000);
    Trigger(entry, Retrigger(0));
    EXPECT_EQ(entry->GetState(), kExitDelay);
    EXPECT_EQ(Remaining(entry), kExitDelayTime);
    EXPECT_TRUE(QueuedActions().empty()); // nobody switched the light back on

    RunTimer(entry);
    EXPECT_EQ(entry->GetState(), kUnoccupied);
}

TEST_F(PresenceDetectionTest, ASensorTimeoutOrASightingOlderThanTheWaitCountsAsExpired)
{
    struct Case {
        const char* name;
        uint8_t state;
        uint32_t ago;
        uint8_t expectedState;
        uint32_t expectedRemaining; // 0: no timer
    };
    const Case cases[] = {
        {"sensor timeout while occupied", kOccupied, 0xFFFF, kTransition, kTransitionTime},
        {"sighting older than the on time while occupied", kOccupied, kOnTime + 1000, kTransition, kTransitionTime},
        {"sighting exactly the on time ago", kOccupied, kOnTime, kTransition, kTransitionTime},
        {"old sighting in an empty room", kUnoccupied, kOnTime + 1000, kUnoccupied, 0},
        {"sighting older than the exit delay", kExitDelay, kExitDelayTime + 1, kUnoccupied, 0},
        {"recent sighting during the exit delay", kExitDelay, 1000, kExitDelay, kExitDelayTime - 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = Presence();
        entry->SetState(c.state, false);
        Trigger(entry, Retrigger(c.ago));
        EXPECT_EQ(entry->GetState(), c.expectedState);
        EXPECT_EQ(Remaining(entry), c.expectedRemaining);
    }
}

TEST_F(PresenceDetectionTest, ShortTimesForceTheRoutersUnoccupiedOnEveryChange)
{
    struct Case {
        const char* name;
        uint32_t onTime;
        size_t forced;
    };
    const Case cases[] = {
        {"all times 90 s or more", 9000, 0},
        {"an on time below 90 s", 8999, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = Presence();
        entry->SetOnTime(c.onTime, false);
        Trigger(entry, SceneCall(2));
        EXPECT_EQ(entry->GetState(), kOccupied);
        const std::vector<Sent> forced = QueuedWithCommand(SysXPIRForceUnoccupied);
        ASSERT_EQ(forced.size(), c.forced);
        if (c.forced != 0) {
            EXPECT_EQ(forced[0].message.groupNumber, 5u);
        }
    }
}

TEST_F(PresenceDetectionTest, InTestModeEveryWaitIsFifteenSeconds)
{
    CXEvent* entry = Presence();
    entry->SetNodeStatus(CXEventBase::kStatusTestMode, 0);
    Trigger(entry, SceneCall(2));
    EXPECT_EQ(Remaining(entry), 1500u);
    Trigger(entry, SceneCall(15));
    EXPECT_EQ(Remaining(entry), 1500u);
    RunTimer(entry);
    EXPECT_EQ(entry->GetState(), kUnoccupied);
    EXPECT_FALSE(LinesContaining("in test mode").empty());
}

} // namespace
