#include "devices/LumivexControlDE_DDP.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/DdpTestFiles.h"
#include "tests/support/LogCapture.h"

using ddptest::DdpDeviceBed;
using ddptest::DdpRecordBuilder;
using Record = std::array<uint8_t, 6>;
using Frames = std::vector<std::vector<uint32_t>>;

namespace {

constexpr uint8_t kOwnCommand = 2 * DdpDeviceBed::kShortAddress + 1;

// Record defaults of every kind, an empty default that ends them, and one after it.
DdpRecordBuilder Defaults()
{
    DdpRecordBuilder b;
    b.Add(1, 0x0111)  // a scene: byte 1 = 4
        .Add(1, 0x0600)  // kind 6, data 0: byte 1 = 2
        .Add(1, 0x0605)  // kind 6, data 5: byte 1 = 1
        .Add(1, 0x0520)  // a dim record: byte 1 = 0
        .Add(1, 0x0010)  // action type 0: byte 1 = 4
        .Add(1, 0x0700)  // empty: the defaults end here
        .Add(1, 0x0111);
    return b;
}

constexpr uint32_t kOnce = 0x50;
constexpr uint32_t kTwice = 0xD0;
constexpr uint32_t kExtension = 0x08;

// The frames the device handed to the line since the last call.
Frames Sent(DdpDeviceBed& b)
{
    Frames frames;
    for (const auto& f : b.Subnet().frames)
        frames.push_back({f.flags, f.address, f.command});
    b.Subnet().frames.clear();
    return frames;
}

// Runs the transmit step until the device has nothing more to send.
Frames Serve(DdpDeviceBed& b)
{
    for (int i = 0; i < 40 && b.device->ServiceTimer(); ++i) {
    }
    return Sent(b);
}

} // namespace

TEST(LumivexControlDEDdpTest, MemoryDefaultsComeFromTheLightingDefaultsUpToTheFirstEmptyRecord)
{
    DdpDeviceBed b(Defaults());
    const struct {
        uint32_t input;
        Record bytes;
    } expected[] = {
        {0, {1, 4, 255, 0x11, 0, 0}},       {1, {6, 2, 255, 0, 0, 0}},
        {2, {6, 1, 255, 5, 0, 0}},          {3, {5, 0, 255, 0x20, 0, 0}},
        {4, {0, 4, 255, 0x10, 0, 0}},       {5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.input);
        EXPECT_EQ(b.GetRecord(e.input), e.bytes);
    }
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2State), 10);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2IRFilter), 255);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2Enable), 255);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2PanelOption), 1);
}

TEST(LumivexControlDEDdpTest, RecordDefaultsOfAGroupTargetCarryTheGroupsBit)
{
    DdpDeviceBed b(Defaults());
    EXPECT_EQ(b.device->LoadRecordDefaults(0, 0x87).groupsLow, 0x08);
    const CDaliControlModel::InputRecord high = b.device->LoadRecordDefaults(3, 0x93);
    EXPECT_EQ(high.groupsHigh, 0x02);
    EXPECT_EQ(high.groupsLow, 0);
    EXPECT_EQ(high.address, 0x93);
    // The loaded registers hold it.
    EXPECT_EQ(b.device->Model().Record().kind, 5);
}

TEST(LumivexControlDEDdpTest, ResetSentTwiceRestoresTheRecordsButNotTheStateByte)
{
    for (const int times : {1, 2}) {
        SCOPED_TRACE(times);
        DdpDeviceBed b(Defaults());
        b.SetRecord(0, {2, 0, 0x15, 17, 1, 2});
        b.SetRecord(6, {1, 0, 0x15, 18, 0, 0});
        for (const uint32_t n : {11u, 12u, 13u, 14u, 17u})
            b.SetE2(n, 0x33);
        for (int i = 0; i < times; ++i)
            b.Frame(kOwnCommand, 32);
        const bool reset = times == 2;
        EXPECT_EQ(b.GetRecord(0), (reset ? Record{1, 4, 255, 0x11, 0, 0} : Record{2, 0, 0x15, 17, 1, 2}));
        // Past the first empty default nothing is written.
        EXPECT_EQ(b.GetRecord(6), (Record{1, 0, 0x15, 18, 0, 0}));
        EXPECT_EQ(b.E2(11), 0x33);
        EXPECT_EQ(b.E2(12), reset ? 255 : 0x33);
        EXPECT_EQ(b.E2(13), reset ? 129 : 0x33);
        EXPECT_EQ(b.E2(14), reset ? 255 : 0x33);
        EXPECT_EQ(b.E2(17), reset ? 1 : 0x33);
    }
}

TEST(LumivexControlDEDdpTest, ProtectedLowLocationsKeepTheirBytesAndTheDtr)
{
    DdpDeviceBed b(Defaults());
    b.SetE2(CBaseDaliDE::kE2Options, 0x01);
    b.Frame(0xA3, 5);
    b.Frame(kOwnCommand, 132, true);
    b.Frame(0xC3, 0x77, true);
    EXPECT_EQ(b.device->Model().GetDTR(), 5);
    EXPECT_NE(b.E2(5), 0x77);
    b.Frame(0xA3, 32);
    b.Frame(kOwnCommand, 132, true);
    b.Frame(0xC3, 0x07, true);
    EXPECT_EQ(b.device->Model().GetDTR(), 33);
    EXPECT_EQ(b.E2(32), 0x07);
}

// ---- Presses and input events, through the device base --------------------------------------------

TEST(LumivexControlDEDdpTest, AHeldSceneKeyStoresTheSceneUnlessThePanelIsLocked)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        DdpDeviceBed b(Defaults());
        b.SetRecord(0, {1, 4, 0x15, 17, 0, 0}); // GO TO SCENE 1 on device 10
        if (locked)
            b.SetE2(CBaseDaliDE::kE2State, 0x8A);
        b.device->ExecuteKeyActionEx(0);
        EXPECT_EQ(b.device->m_PendingInputEvent, CBaseDaliDE::kPressBit);
        const Frames expected = locked ? Frames{{kOnce, 0x15, 17}} : Frames{{kTwice, 0x15, 33}, {kTwice, 0x15, 65}};
        EXPECT_EQ(Serve(b), expected);
        // A short press recalls the scene.
        b.device->StopKeyTimer(0, false);
        EXPECT_EQ(Serve(b), (Frames{{kOnce, 0x15, 17}}));
    }
}

TEST(LumivexControlDEDdpTest, AToggleKeySwitchesOffWhileItsTargetIsOnAndBackOnceItIsOff)
{
    DdpDeviceBed b(Defaults());
    b.SetRecord(0, {2, 0, 0x15, 17, 0, 0}); // OFF or GO TO SCENE 1 on device 10
    b.device->StopKeyTimer(0, false);
    EXPECT_EQ(Serve(b), (Frames{{kOnce, 0x15, 0}}));
    b.Frame(0x15, 0); // another sender switches the target off
    b.device->StopKeyTimer(0, false);
    EXPECT_EQ(Serve(b), (Frames{{kOnce, 0x15, 17}}));
    b.Frame(0x15, 17);
    b.device->StopKeyTimer(0, false);
    EXPECT_EQ(Serve(b), (Frames{{kOnce, 0x15, 0}}));
}

TEST(LumivexControlDEDdpTest, GroupDimmingCodesDimTheGroupsFromTheEventAddress)
{
    struct Case {
        uint32_t event;
        Frames frames;
    };
    const Case cases[] = {
        {27, {{kOnce, 0x8B, 8}}}, // code 0x25: ON AND STEP UP to group 5
        {43, {{kOnce, 0x8B, 7}}}, // code 0x35: STEP DOWN AND OFF to group 5
        {22, {{kOnce, 0x81, 8}}}, // code 0x20: group 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        DdpDeviceBed b(Defaults());
        b.device->ProcessInputEvent(c.event);
        EXPECT_EQ(Serve(b), c.frames);
    }
}

TEST(LumivexControlDEDdpTest, SpecialFunction128OnAHoldStartsFadeProgrammingOfThePressedKeys)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        DdpDeviceBed b(Defaults());
        if (locked)
            b.SetE2(CBaseDaliDE::kE2State, 0x8A);
        b.SetRecord(3, {1, 4, 0x15, 20, 0, 0});
        // Code 128 with the hold bit.
        b.device->ProcessInputEvent(0xC0 - CLumivexControlDE_DDP::kInputEventOffset);
        Serve(b);
        ASSERT_EQ(b.device->Model().IsFadeProgramming(), !locked);
        if (locked)
            continue;
        // Key 1 is the selection (fade code 6); key 3 takes it; nothing goes on the line.
        b.device->StopKeyTimer(1, false);
        b.device->StopKeyTimer(3, false);
        EXPECT_EQ(b.device->m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);
        EXPECT_EQ(Serve(b), Frames{});
        EXPECT_EQ(b.GetRecord(3), (Record{0x81, 6, 0x15, 20, 0, 0}));
        // The programmed record fades from the DTR: DTR 6, STORE THE DTR AS FADE TIME, then the scene.
        b.SetRecord(1, {2, 0, 0x15, 17, 0, 0});
        b.device->StopKeyTimer(1, false); // a toggle ends the programming
        ASSERT_FALSE(b.device->Model().IsFadeProgramming());
        b.device->StopKeyTimer(3, false);
        EXPECT_EQ(Serve(b), (Frames{{kOnce, 0xA3, 6}, {kTwice, 0x15, 46}, {kOnce, 0x15, 20}}));
    }
}

TEST(LumivexControlDEDdpTest, SceneProgrammingStoresThePanelsScenesOnTheTargetOfItsSpecialFunction)
{
    struct Case {
        uint8_t code;
        uint8_t target;
    };
    for (const Case c : {Case{131, 0x95}, Case{132, 0x23}}) {
        SCOPED_TRACE(c.code);
        DdpDeviceBed b(Defaults());
        b.SetE2(94, 0x95);
        b.SetE2(34, 0x23);
        b.device->ProcessInputEvent((c.code | CBaseDaliDE::kPressBit) - CLumivexControlDE_DDP::kInputEventOffset);
        const Frames frames = Serve(b);
        const uint8_t levels[] = {254, 243, 229, 203, 170, 85, 1, 0, 0, 0, 1, 0, 254};
        const uint8_t scenes[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15};
        Frames expected;
        for (size_t n = 0; n < 13; ++n) {
            expected.push_back({kOnce, 0xA3, levels[n]});
            expected.push_back({kTwice, c.target, static_cast<uint32_t>(64 + scenes[n])});
        }
        EXPECT_EQ(frames, expected);
        EXPECT_TRUE(b.device->Model().IsSceneProgrammingDone());
    }
}

TEST(LumivexControlDEDdpTest, ACommand134BlocksTheSpecialFunctionsButNotTheKeys)
{
    DdpDeviceBed b(Defaults());
    b.Frame(kOwnCommand, 134, true);
    b.device->ProcessInputEvent((131 | CBaseDaliDE::kPressBit) - CLumivexControlDE_DDP::kInputEventOffset);
    EXPECT_EQ(Serve(b), Frames{});
    b.SetRecord(0, {1, 4, 0x15, 17, 0, 0});
    b.device->StopKeyTimer(0, false);
    EXPECT_EQ(Serve(b), (Frames{{kOnce, 0x15, 17}}));
}

TEST(LumivexControlDEDdpTest, OwnAddressRecordsSendTheKeyPressCommandWithTheFrameFlag)
{
    DdpDeviceBed b(Defaults());
    b.SetRecord(2, {0x11, 4, 0x15, 17, 0, 0});
    b.device->StopKeyTimer(2, false);
    EXPECT_EQ(Serve(b), (Frames{{kOnce | kExtension, kOwnCommand, 64 + 2}}));
}
