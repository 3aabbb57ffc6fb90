// A multisensor on a running DALI line with a lamp in its target group: what
// the sensor sees is announced on the bus, and the line's presence tick ends
// its hold time and its exit delay, so the lamp goes on and off again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/MSensorDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/ProductInfo.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

namespace {

using simdali::SimDaliGear;
using simdali::SimDaliLine;
using simdali::SimLineSubnet;

constexpr uint32_t kSensorId = 7;
constexpr uint8_t kLampAddress = 10;
constexpr uint8_t kGroup = 3;
constexpr uint8_t kGroupCommand = 0x81 | (kGroup << 1);
constexpr uint32_t kRecords = 48;
// The scenes the sensor's default actions recall: 15 occupied, 13 the exit
// delay's low level, 14 unoccupied.
constexpr uint8_t kOccupiedLevel = 254;
constexpr uint8_t kExitDelayLevel = 1;
constexpr uint8_t kGoToScene15 = 31;
constexpr uint8_t kGoToScene13 = 29;
constexpr uint8_t kGoToScene14 = 30;
// The default times: hold 60 units, exit delay 1 unit, of a second each.
constexpr uint64_t kHoldMs = 60'000;
constexpr uint64_t kExitDelayMs = 1'000;

struct Sent {
    uint8_t address;
    uint8_t data;
    bool operator==(const Sent&) const = default;
};

// The forward frames of the packets written, in order.
std::vector<Sent> FramesOf(const std::vector<std::vector<uint8_t>>& written)
{
    std::vector<Sent> frames;
    for (const auto& packet : written) {
        if (packet.empty() || packet[0] % 3 != 0 || packet.size() != packet[0] + 1u)
            continue;
        for (size_t i = 1; i + 2 < packet.size(); i += 3) {
            if ((packet[i] & 0x70) == 0x50)
                frames.push_back({packet[i + 1], packet[i + 2]});
        }
    }
    return frames;
}

bool Contains(const std::vector<Sent>& frames, Sent frame)
{
    for (const Sent& f : frames) {
        if (f == frame)
            return true;
    }
    return false;
}

class DaliPresenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        dalitest::RegisterDaliProducts();
        SimDaliGear& gear = bus.AddGear(1);
        gear.SetShortAddress(kLampAddress);
        lamp = &gear;
        const uint8_t command = static_cast<uint8_t>(2 * kLampAddress + 1);
        bus.SendTwice(command, static_cast<uint8_t>(0x60 + kGroup));
        const struct {
            uint8_t scene;
            uint8_t level;
        } scenes[] = {{13, kExitDelayLevel}, {14, 0}, {15, kOccupiedLevel}};
        for (const auto& s : scenes) {
            bus.Send(0xA3, s.level);
            bus.SendTwice(command, static_cast<uint8_t>(0x40 + s.scene));
        }
        bus.Send(command, 0); // OFF
        ASSERT_EQ(lamp->ActualLevel(), 0);

        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router, std::make_unique<SimLineSubnet>(bus, 0));
        line->SetFlag(CXNode::Live, true);
        // The line's own polls and searches are not what these tests watch.
        line->SetDiscoverType(0);
        ASSERT_TRUE(line->Start());
        ASSERT_TRUE(line->WaitIdle());

        info = std::make_unique<CProductInfo>(CProductId(131, 0), 161, NF_DaliControl, "Sample sensor", 15.0, 1, 0, 9);
        line->RunOnLine([&] {
            sensor = tree->Add(line, std::make_unique<CMSensorDE>(131, kSensorId, info.get()));
            sensor->SetDefaults(0);
            sensor->CreateChildren();
            // A sensor that drives its lamps itself: inputs 1 to 3 with their
            // factory actions, on the lamp's group.
            const uint8_t actions[] = {kGoToScene15, kGoToScene13, kGoToScene14};
            for (uint32_t input = 1; input <= 3; ++input) {
                SetRecordByte(input, 0, 0x80);
                SetRecordByte(input, 2, kGroupCommand);
                SetRecordByte(input, 3, actions[input - 1]);
                SetRecordByte(input, 5, 1u << kGroup);
            }
        });
        // The defaults start with an exit delay of 60 ticks: it ends, and the lamp stays off.
        Pass(4'000);
        ASSERT_EQ(State(), CMSensorDE::kUnoccupied);
        ASSERT_EQ(lamp->ActualLevel(), 0);
        line->ClearWritten();
    }
    void TearDown() override
    {
        if (line != nullptr)
            line->KillThreadAndEvents();
        for (const std::string& text : LinesContaining("Assert in file"))
            ADD_FAILURE() << text;
        tree.reset();
        GetNodeFactory().ClearForTests();
    }

    void SetRecordByte(uint32_t input, unsigned n, uint8_t value)
    {
        sensor->SetFieldByte(CBaseDaliDE::kE2Field, kRecords + 6 * input + n, value, false);
    }
    // The line's service step, as the interface runs it after a wake-up, and
    // everything it sends carried out.
    void Service()
    {
        line->RunOnLine([&] { line->ServiceDriver(); });
        ASSERT_TRUE(line->WaitIdle());
    }
    // Time passes in steps of a few ticks, each with its service step.
    void Pass(uint64_t ms)
    {
        constexpr uint64_t kStepMs = 5 * CDaliSubnet::kPresenceTickMs;
        for (uint64_t passed = 0; passed < ms; passed += kStepMs) {
            clock.Advance(kStepMs);
            Service();
        }
    }
    // The simulated occupant shows itself to the sensor.
    void Occupant()
    {
        line->RunOnLine([&] { sensor->Simulate(1, 0); });
        ASSERT_TRUE(line->WaitIdle());
    }
    uint8_t State()
    {
        uint8_t state = 0;
        line->RunOnLine([&] { state = sensor->GetPresenceState(); });
        return state;
    }
    std::vector<Sent> Frames() const { return FramesOf(line->Written()); }

    keytest::StartUpModeGuard mode{0};
    ManualClock clock; // before the line: its timers read it from the start
    ManualTimers timers;
    SimDaliLine bus;
    SimDaliGear* lamp = nullptr;
    std::unique_ptr<standin::StandInTree> tree;
    SimLineSubnet* line = nullptr;
    std::unique_ptr<CProductInfo> info;
    CMSensorDE* sensor = nullptr;
};

TEST_F(DaliPresenceTest, PresenceSwitchesTheLampOnAndTheEndOfTheTimesSwitchesItOffAgain)
{
    Occupant();
    // The occupied action: fade time from the record's DTR, then scene 15.
    EXPECT_TRUE(Contains(Frames(), {kGroupCommand, kGoToScene15}));
    EXPECT_EQ(lamp->ActualLevel(), kOccupiedLevel);
    EXPECT_EQ(State(), CMSensorDE::kOccupied);

    // Just before the hold time ends nothing more has gone out.
    line->ClearWritten();
    Pass(kHoldMs - 1'000);
    EXPECT_EQ(State(), CMSensorDE::kOccupied);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(lamp->ActualLevel(), kOccupiedLevel);

    // The end of the hold time: the level is kept as scene 15, input 2 dims to
    // the exit delay's level, and at the end of the exit delay input 3 switches off.
    Pass(2'000);
    EXPECT_EQ(State(), CMSensorDE::kExitDelay);
    const std::vector<Sent> ending = Frames();
    EXPECT_TRUE(Contains(ending, {kGroupCommand, 33})) << "STORE ACTUAL LEVEL IN DTR";
    EXPECT_TRUE(Contains(ending, {kGroupCommand, 79})) << "STORE DTR AS SCENE 15";
    EXPECT_TRUE(Contains(ending, {kGroupCommand, kGoToScene13}));
    EXPECT_EQ(lamp->ActualLevel(), kExitDelayLevel);
    EXPECT_EQ(lamp->SceneLevel(15), kOccupiedLevel);

    Pass(kExitDelayMs + 100);
    EXPECT_TRUE(Contains(Frames(), {kGroupCommand, kGoToScene14}));
    EXPECT_EQ(lamp->ActualLevel(), 0);
    EXPECT_EQ(State(), CMSensorDE::kUnoccupied);

    // Someone comes back: the lamp goes on again.
    Occupant();
    EXPECT_EQ(lamp->ActualLevel(), kOccupiedLevel);
}

TEST_F(DaliPresenceTest, ADetectionDuringTheHoldTimeRenewsIt)
{
    Occupant();
    ASSERT_EQ(State(), CMSensorDE::kOccupied);
    Pass(kHoldMs / 2);
    Occupant();
    line->ClearWritten();
    // Past the first hold time's end the lamp stays on ...
    Pass(kHoldMs - 1'000);
    EXPECT_EQ(State(), CMSensorDE::kOccupied);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(lamp->ActualLevel(), kOccupiedLevel);
    // ... until the renewed one ends.
    Pass(2'000);
    EXPECT_EQ(State(), CMSensorDE::kExitDelay);
    EXPECT_EQ(lamp->ActualLevel(), kExitDelayLevel);
}

TEST_F(DaliPresenceTest, ALateServiceStepCountsTheTicksItMissedUpToABound)
{
    Occupant();
    ASSERT_EQ(State(), CMSensorDE::kOccupied);
    Service(); // the hold time starts with the next tick
    // A busy line sees its next service step only after 20 s: those ticks count.
    clock.Advance(20'000);
    Service();
    uint16_t count = 0;
    line->RunOnLine([&] { count = sensor->GetCount(); });
    EXPECT_GE(count, 20'000 / CDaliSubnet::kPresenceTickMs - 1);
    EXPECT_LE(count, 20'000 / CDaliSubnet::kPresenceTickMs + 1);
    // While a time runs the thread wakes for the next tick.
    uint32_t wait = 0;
    line->RunOnLine([&] {
        line->SetEventTimeOut(CXQueue::kNoTimeout);
        line->PresenceTick(platform::TickCount32());
        wait = line->GetEventTimeOut();
    });
    EXPECT_LE(wait, CDaliSubnet::kPresenceTickMs / 10);

    // A clock that jumps far on counts no more than the bound at once, and says so.
    LetThrough(DF_SUBNETS, DL_WARNING);
    clock.Advance(10 * CDaliSubnet::kWatchdogMs);
    Service();
    EXPECT_EQ(LinesContaining("ticks counted").size(), 1u);
    line->RunOnLine([&] { count = sensor->GetCount(); });
    EXPECT_GE(count, 20'000 / CDaliSubnet::kPresenceTickMs + CDaliSubnet::kMaxPresenceCatchUp - 1);
    EXPECT_EQ(State(), CMSensorDE::kOccupied);
}

TEST_F(DaliPresenceTest, WithoutARunningTimeTheLineDoesNotWakeForTicks)
{
    uint32_t wait = 0;
    line->RunOnLine([&] {
        line->SetEventTimeOut(CXQueue::kNoTimeout);
        line->PresenceTick(platform::TickCount32());
        wait = line->GetEventTimeOut();
    });
    EXPECT_EQ(wait, CXQueue::kNoTimeout);
}

} // namespace
