// The EnOcean switch: the debounce of its telegrams on the monotonic clock,
// the poll interval, the signal strength from the gateway's frames, the
// switch type and its refusal of values that name no switch, its EnOcean id
// and random address bytes, matching, its properties and its model.
#include "devices/EnOceanControlDE.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/NodeData.h"
#include "model/PropsItemState.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/Gtin.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/DdpTestFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

using ddptest::DdpRecordBuilder;
using modeltest::PanelBed;

namespace {

constexpr uint32_t kId = 6;
constexpr uint8_t kOwnLevel = 2 * kId;
constexpr uint8_t kOwnCommand = 2 * kId + 1;
// Item reference 15: the switches whose poll reads the telegram.
constexpr uint64_t kPolledGtin = 4012345000157ull;
constexpr uint64_t kOtherGtin = 4012345000263ull;

struct KeyUpCall {
    uint32_t event, keyCode, eventByte;
    bool operator==(const KeyUpCall&) const = default;
};

DdpRecordBuilder TwoRockers(uint64_t gtin = kPolledGtin)
{
    DdpRecordBuilder b(gtin);
    b.ImageLength(64).ChecksumLength(64).Add(1, 0x8111).Add(1, 0x0310);
    return b;
}

class EnOceanControlDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_DEVICES, DL_DETAIL);
        LetThrough(DF_SYSTEM, DL_DETAIL);
    }
    void TearDown() override
    {
        GetDiagnostics().SetFeatureEntry(DF_DEVICES, savedDevices);
        GetDiagnostics().SetFeatureEntry(DF_SYSTEM, savedSystem);
    }
    // With keys the test's own recording keys 0 and 1 (missing ones left out).
    CEnOceanControlDE* Make(const DdpRecordBuilder& builder, std::vector<uint32_t> keys = {0, 1}, uint32_t id = kId)
    {
        infos.push_back(builder.MakeInfo(CEnOceanControlDE::kSubFamily));
        const uint64_t gtin = infos.back() != nullptr ? infos.back()->GetProductId().GetGtin() : 0;
        auto made = std::make_unique<CEnOceanControlDE>(CProductId(CEnOceanControlDE::kSubFamily, gtin), id,
                                                        infos.back().get());
        CEnOceanControlDE* d = bed.Add(std::move(made), false);
        for (const uint32_t id : keys)
            EXPECT_TRUE(d->AddSubNode(new dalitest::TestKey(id), 7));
        return d;
    }
    static std::vector<KeyUpCall> KeyUps(const CEnOceanControlDE& d)
    {
        std::vector<KeyUpCall> calls;
        if (auto* key = dynamic_cast<dalitest::TestKey*>(d.GetChildNode(0)))
            for (const auto& k : key->keyUps)
                calls.push_back({k.event, k.a, k.b});
        return calls;
    }
    static void Live(CEnOceanControlDE& d, uint32_t n, uint8_t value)
    {
        d.SetFieldByte(CBaseDaliDE::kLiveValueField, n, value, false);
    }
    static uint8_t LiveByte(const CEnOceanControlDE& d, uint32_t n)
    {
        return d.GetNodeData()->GetFieldData(CBaseDaliDE::kLiveValueField)[n];
    }
    // One telegram as the poll's read writes it: key code, then event byte.
    static void Telegram(CEnOceanControlDE& d, uint8_t keyCode, uint8_t eventByte)
    {
        Live(d, CEnOceanControlDE::kLiveKeyCode, keyCode);
        Live(d, CEnOceanControlDE::kLiveEvent, eventByte);
    }
    void AdvanceSeconds(uint64_t seconds) { clock.Advance(seconds * 1000); }

    // The reader is attached before the bed is built, or the bed's first line builds the writer without it.
    FakeDiagnosticReader& log = CaptureLog();
    DiagnosticsFeatureEntry savedDevices = GetDiagnostics().GetFeatureEntry(DF_DEVICES);
    DiagnosticsFeatureEntry savedSystem = GetDiagnostics().GetFeatureEntry(DF_SYSTEM);
    ManualClock clock; // before the bed: the device reads it while the bed runs
    PanelBed bed;
    std::vector<std::unique_ptr<CDaliDDpControlInfo>> infos;
};

} // namespace

// ---- Telegrams -----------------------------------------------------------------------------------

TEST_F(EnOceanControlDETest, TelegramsAreDebouncedAlongTheTimeline)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    struct Step {
        uint64_t at; // seconds after the start
        uint32_t byte;
        uint8_t value;
        bool forwarded;
        const char* what;
    };
    const Step steps[] = {
        {0, 17, 255, false, "byte 17 alone: byte 18 never written"},
        {0, 18, 0, true, "both bytes seen: the first telegram passes"},
        {10, 17, 255, false, "the same telegram 10 s later"},
        {50, 17, 0, false, "key code 0 never passes"},
        {50, 17, 255, false, "the same key code within 240 s"},
        {50, 17, 127, true, "another key code after 45 s"},
        {55, 18, 1, true, "another event byte passes at once"},
        {56, 18, 1, false, "the same event byte 1 s later"},
    };
    std::vector<KeyUpCall> expected;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (i > 0)
            AdvanceSeconds(s.at - steps[i - 1].at);
        SCOPED_TRACE(s.what);
        Live(d, s.byte, s.value);
        if (s.forwarded)
            expected.push_back({0, LiveByte(d, 17), LiveByte(d, 18)});
        EXPECT_EQ(KeyUps(d), expected);
    }
    EXPECT_EQ(d.GetLastKeyCode(), 127);
    EXPECT_EQ(d.GetLastEvent(), 1);
}

TEST_F(EnOceanControlDETest, ARepeatedTelegramPassesByItsAgeKeyCodeAndPollInterval)
{
    struct Case {
        uint64_t after;        // seconds from the first telegram
        uint64_t pollInterval; // between the last two poll starts
        uint8_t keyCode;       // the first's is 5
        uint8_t eventByte;     // the first's is 0x30
        bool passes;
    };
    const Case cases[] = {
        {30, 0, 5, 0x30, false},  {30, 0, 6, 0x30, false},   {30, 0, 5, 0x31, true},
        {60, 0, 5, 0x30, false},  {60, 0, 6, 0x30, true},    {239, 0, 5, 0x30, false},
        {240, 0, 5, 0x30, true},  {300, 0, 5, 0x30, true},   {300, 0, 6, 0x30, true},
        {30, 20, 6, 0x30, true},  {60, 200, 5, 0x30, true},  {0, 0, 0, 0x31, false},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.after << " s, poll interval " << c.pollInterval << ", key "
                                          << int{c.keyCode} << ", event " << int{c.eventByte});
        CEnOceanControlDE& d = *Make(TwoRockers(kOtherGtin), {0, 1}, id++);
        d.StartPollOperations();
        AdvanceSeconds(c.pollInterval);
        d.StartPollOperations();
        ASSERT_EQ(d.GetPollInterval(), c.pollInterval);
        Telegram(d, 5, 0x30);
        ASSERT_EQ(KeyUps(d).size(), 1u);
        AdvanceSeconds(c.after);
        Telegram(d, c.keyCode, c.eventByte);
        // The key code's write checks with the old event byte; the event byte's with both new.
        const std::vector<KeyUpCall> all = KeyUps(d);
        EXPECT_EQ(all.size() > 1, c.passes);
        if (c.passes) {
            EXPECT_EQ(all.back(), (KeyUpCall{0, c.keyCode, c.eventByte}));
        }
    }
}

TEST_F(EnOceanControlDETest, ThePollIntervalNeedsTwoPollStartsAndOnlyItemReference15ReadsTheTelegram)
{
    ASSERT_EQ(CGtin(kPolledGtin).GetItemReference(), 15u);
    CEnOceanControlDE& polled = *Make(TwoRockers());
    EXPECT_TRUE(polled.StartPollOperations());
    // The first poll has no earlier one: its interval is not the time since the tick began.
    EXPECT_EQ(polled.GetPollInterval(), 0u);
    AdvanceSeconds(7);
    EXPECT_TRUE(polled.StartPollOperations());
    EXPECT_EQ(polled.GetPollInterval(), 7u);
    ASSERT_FALSE(bed.Subnet().operationRequests.empty());
    const OperationRequest& read = bed.Subnet().operationRequests.front();
    EXPECT_EQ(read.start, 17u);
    EXPECT_EQ(read.length, 2u);
    EXPECT_EQ(read.readKind, 4u);

    bed.Subnet().operationRequests.clear();
    CEnOceanControlDE& other = *Make(TwoRockers(kOtherGtin), {0, 1}, kId + 1);
    EXPECT_TRUE(other.StartPollOperations());
    EXPECT_TRUE(bed.Subnet().operationRequests.empty());
}

TEST_F(EnOceanControlDETest, TheGatewaysLevelToTheSwitchIsItsSignalStrength)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    PanelBed::Frame(d, kOwnLevel, 190);
    EXPECT_EQ(LiveByte(d, CEnOceanControlDE::kLiveSignal), 190);
    for (const auto& [address, flag] : {std::pair<uint8_t, bool>{kOwnLevel, true}, {kOwnCommand, false},
                                        {static_cast<uint8_t>(kOwnLevel + 2), false}}) {
        PanelBed::Frame(d, address, 77, flag);
        EXPECT_EQ(LiveByte(d, CEnOceanControlDE::kLiveSignal), 190) << int{address} << " " << flag;
    }
    // The model still took the level as the last direct level addressed to the device.
    EXPECT_EQ(d.model.GetLastDirectLevel(), 77);
}

// ---- Switch type, id and address -------------------------------------------------------------------

TEST_F(EnOceanControlDETest, ANewSwitchTypeIsToldToKeysZeroAndOne)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    d.SetSwitchType(CEnOceanControlDE::kSwitchDual);
    standin::NodeEventRecorder recorder;
    d.AttachObserver(&recorder);
    d.SetSwitchType(CEnOceanControlDE::kSwitchSingle);
    ASSERT_EQ(recorder.Count(ONT_AddNode), 2u);
    // The write's own update and the output change.
    EXPECT_EQ(recorder.Count(CDevice::kNotifyOutput), 2u);
    std::vector<CXNode*> told;
    for (const auto& e : recorder.events)
        if (e.low == ONT_AddNode && e.nodes.size() == 2)
            told.push_back(e.nodes[1]);
    EXPECT_EQ(told, (std::vector<CXNode*>{d.GetChildNode(0), d.GetChildNode(1)}));

    recorder.events.clear();
    d.SetSwitchType(CEnOceanControlDE::kSwitchSingle);
    EXPECT_EQ(recorder.Count(ONT_AddNode), 0u);
    EXPECT_EQ(recorder.Count(CDevice::kNotifyOutput), 1u);
    d.DetachObserver(&recorder);

    // Without key 1 the change asserts for it and key 0 is still told.
    CEnOceanControlDE& one = *Make(TwoRockers(), {0}, kId + 1);
    one.SetSwitchType(CEnOceanControlDE::kSwitchDual);
    standin::NodeEventRecorder second;
    one.AttachObserver(&second);
    CaptureLog();
    const size_t asserts = standin::AssertsIn("EnOceanControlDE");
    one.SetSwitchType(CEnOceanControlDE::kSwitchSingle);
    EXPECT_EQ(second.Count(ONT_AddNode), 1u);
    EXPECT_EQ(standin::AssertsIn("EnOceanControlDE"), asserts + 1);
    one.DetachObserver(&second);
}

TEST_F(EnOceanControlDETest, ASwitchTypeThatNamesNoSwitchIsLoggedAndKeepsTheKnownOne)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    d.SetSwitchType(CEnOceanControlDE::kSwitchSingle);
    standin::NodeEventRecorder recorder;
    d.AttachObserver(&recorder);
    CaptureLog();
    for (const uint8_t bad : {uint8_t{0}, uint8_t{3}, uint8_t{0xFF}}) {
        d.SetFieldByte(CBaseDaliDE::kE2Field, CEnOceanControlDE::kE2SwitchType, bad, true);
        EXPECT_EQ(d.GetSwitchType(), CEnOceanControlDE::kSwitchSingle) << int{bad};
    }
    EXPECT_EQ(LinesContaining("is neither 2 (dual rocker) nor 4 (single rocker); refused").size(), 3u);

    // The same from the line: a memory write of byte 24 with value 9.
    PanelBed::Frame(d, 0xA3, 24);               // DTR := 24
    PanelBed::Frame(d, kOwnCommand, 132, true); // "Enable Write E2"
    PanelBed::Frame(d, 0xC3, 9, true);          // memory write at the DTR
    EXPECT_EQ(d.GetSwitchType(), CEnOceanControlDE::kSwitchSingle);
    EXPECT_EQ(recorder.Count(ONT_AddNode) + recorder.Count(CDevice::kNotifyOutput), 0u);
    d.DetachObserver(&recorder);
    // The next byte still takes the line's write: only the bad byte was refused.
    PanelBed::Frame(d, 0xC3, 0x42, true);
    EXPECT_EQ(d.GetDataByte(25), 0x42);
}

TEST_F(EnOceanControlDETest, TheEnOceanIdAndTheRandomAddressAreHighByteFirst)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    d.SetEnOceanId(0x11223344);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(d.GetDataByte(20 + i), 0x11 * (i + 1));
    EXPECT_EQ(d.GetEnOceanId(), 0x11223344u);
    char text[64] = {};
    d.GetProperty(230, text, nullptr, true);
    EXPECT_STREQ(text, "11223344");

    d.SetRandomAddress(0x010203, false);
    EXPECT_EQ((std::array<uint8_t, 3>{d.GetDataByte(17), d.GetDataByte(18), d.GetDataByte(19)}),
              (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(d.GetRandomAddress(), 0x010203u);
    // Wider than 24 bits is no random address.
    CaptureLog();
    d.SetRandomAddress(0x01020304, false);
    EXPECT_EQ(d.GetRandomAddress(), 0x010203u);
    EXPECT_EQ(LinesContaining("is no random address").size(), 1u);
}

TEST_F(EnOceanControlDETest, MatchingKeepsTheOthersIdAndGivesItThisSwitchType)
{
    CEnOceanControlDE& mine = *Make(TwoRockers());
    mine.SetEnOceanId(0xAABBCCDD);
    mine.SetSwitchType(CEnOceanControlDE::kSwitchDual);
    CEnOceanControlDE& other = *Make(TwoRockers(), {0, 1}, kId + 1);
    other.SetEnOceanId(0x01020304);
    other.SetSwitchType(CEnOceanControlDE::kSwitchSingle);
    mine.SetName("Hall switch", false);
    CXNode& asNode = mine; // the node core's slot
    asNode.CopyMatchStateEx(&other, 0);
    EXPECT_EQ(other.GetName(1), "Hall switch") << "the node core's copy ran";
    EXPECT_EQ(other.GetEnOceanId(), 0x01020304u);
    EXPECT_EQ(other.GetSwitchType(), CEnOceanControlDE::kSwitchDual);
    EXPECT_EQ(mine.GetEnOceanId(), 0xAABBCCDDu);

    CaptureLog();
    auto stranger = std::make_unique<dalitest::TestKey>(3);
    const size_t asserts = standin::AssertsIn("EnOceanControlDE");
    mine.CopyMatchStateEx(stranger.get(), 0);
    EXPECT_EQ(standin::AssertsIn("EnOceanControlDE"), asserts + 1);
    EXPECT_EQ(mine.GetSwitchType(), CEnOceanControlDE::kSwitchDual);
}

// ---- Properties, defaults and the model --------------------------------------------------------------

TEST_F(EnOceanControlDETest, SwitchesWithoutRockersHideTheRockerProperties)
{
    auto hidden = [](CEnOceanControlDE& d) {
        ShowHideVector states;
        d.NotifyProperty(0, 0, false, states);
        std::vector<uint32_t> ids;
        for (const PropsItemState& s : states)
            if (!s.show && (s.id == 229 || s.id == 223 || s.id == 224))
                ids.push_back(s.id);
        return ids;
    };
    DdpRecordBuilder noRockers(kOtherGtin);
    noRockers.ImageLength(64).ChecksumLength(64).Add(19, 0x8111).Add(20, 0x0310);
    EXPECT_EQ(hidden(*Make(noRockers)), (std::vector<uint32_t>{229, 223, 224}));
    DdpRecordBuilder mixed(kOtherGtin);
    mixed.ImageLength(64).ChecksumLength(64).Add(19, 0x8111).Add(5, 0x0310);
    EXPECT_TRUE(hidden(*Make(mixed, {0, 1}, kId + 1)).empty());
}

TEST_F(EnOceanControlDETest, DefaultsAndTheLinesResetWriteTheRecordsAndTheTailBytes)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    auto record = [&d](uint32_t r) {
        std::array<uint8_t, 6> bytes{};
        for (uint32_t n = 0; n < 6; ++n)
            bytes[n] = d.GetDataByte(32 + 6 * r + n);
        return bytes;
    };
    EXPECT_EQ(d.model.Traits().recordCount, 2);
    EXPECT_EQ(d.GetDataByte(11), 10);
    EXPECT_EQ(d.GetDataByte(16), 1);
    EXPECT_EQ(record(0), (std::array<uint8_t, 6>{0x81, 4, 255, 16, 0, 0}));
    EXPECT_EQ(record(1), (std::array<uint8_t, 6>{0x81, 4, 255, 17, 0, 0}));
    // Past the two records the image is untouched.
    EXPECT_EQ(d.GetDataByte(44), 0xFF);

    d.SetEnOceanId(0x11223344);
    d.SetFieldByte(CBaseDaliDE::kE2Field, 32 + 3, 0x55, false);
    PanelBed::Frame(d, kOwnCommand, 32);
    PanelBed::Frame(d, kOwnCommand, 32);
    EXPECT_EQ(record(0), (std::array<uint8_t, 6>{0x81, 4, 255, 16, 0, 0}));
    const std::array<uint8_t, 6> tail = {d.GetDataByte(16), d.GetDataByte(17), d.GetDataByte(18),
                                         d.GetDataByte(19), d.GetDataByte(20), d.GetDataByte(21)};
    EXPECT_EQ(tail, (std::array<uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00}));
    EXPECT_EQ(d.GetDataByte(22), 0x33);
}

TEST_F(EnOceanControlDETest, InstancesPastTheImageAreLoggedAndTheModelKeepsWorking)
{
    CaptureLog();
    DdpRecordBuilder many(kOtherGtin);
    // A record that fits its own 128-byte image but not the switch's 64 bytes.
    many.ImageLength(128).ChecksumLength(128);
    for (int i = 0; i < 7; ++i)
        many.Add(1, 0x8111);
    CEnOceanControlDE& d = *Make(many);
    EXPECT_EQ(d.GetInstanceCount(), 7u);
    EXPECT_EQ(d.model.Traits().recordCount, 5);
    EXPECT_EQ(LinesContaining("holds input records for 5").size(), 1u);
    // Region k of record r is bit k × N + r.
    d.model.SetStateBit(CDaliControlModel::kSetDisabled, 1, true);
    EXPECT_EQ(d.model.GetStateByte(2), 1u << 0); // bit 3 × 5 + 1 = 16
    // A frame still reaches the model: the DTR follows it.
    PanelBed::Frame(d, 0xA3, 0x21);
    EXPECT_EQ(d.model.GetDTR(), 0x21);
    // Codes past the records are accepted and do nothing.
    EXPECT_TRUE(d.ExecuteKeyAction(5));
    EXPECT_FALSE(d.IsOnlineHardware());
    EXPECT_TRUE(d.IsSelectable());
    EXPECT_EQ(d.GetPresenceValue(), 0u);
    EXPECT_EQ(d.GetInputMode(0), 2u);
}

TEST_F(EnOceanControlDETest, KeysRunTheRecordsInputEdgesAreDroppedAndBytes18And19LinkAddresses)
{
    CEnOceanControlDE& d = *Make(TwoRockers());
    // A key event of record 0 (a scene record to broadcast) goes out; one past the records does nothing.
    d.StopKeyTimer(0, false);
    EXPECT_FALSE(bed.Transmit(d).empty());
    d.StopKeyTimer(4, false);
    EXPECT_TRUE(bed.Transmit(d).empty());
    // Every input is of type 1: its edge is taken and sends nothing.
    d.SetInputState(0, 0);
    EXPECT_EQ(d.Edges().GetPressedEdges(), 1);
    EXPECT_TRUE(bed.Transmit(d).empty());
    EXPECT_EQ(d.Edges().GetPressedEdges(), 0);

    // The random address's low bytes are the link's: GO TO SCENE 1 to group 1 is repeated to group 2.
    d.SetRandomAddress(0x008284, false);
    PanelBed::Frame(d, 0x83, 0x11);
    EXPECT_EQ(bed.Transmit(d), (std::vector<PanelBed::Sent>{{0x85, 0x11, false, false}}));
}
