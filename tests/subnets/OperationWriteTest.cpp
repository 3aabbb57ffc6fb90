// The write operations: the E2 runs of control devices, the load parameters,
// scenes, colours, limits and groups of loads, the map bank of the maker's
// ballast, against the recording line stand-in, on the real line engine's
// packet and on the simulated line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/CorvantisDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/TarqLoadDE.h"
#include "foundation/ColourMaths.h"
#include "model/NodeData.h"
#include "model/NodeLayout.h"
#include "subnets/OperationWrite.h"
#include "subnets/OperationWriteMap.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

using devicetest::Describe;
using devicetest::EventList;
using devicetest::Events;
using devicetest::FakeDaliSubnet;

namespace {

using Frame = FakeDaliSubnet::Frame;
using Frames = std::vector<Frame>;

std::vector<std::string> Describe(const std::vector<Frames>& transactions)
{
    std::vector<std::string> texts;
    for (const Frames& frames : transactions)
        texts.push_back(devicetest::Describe(frames));
    return texts;
}

// Every transaction of the operation until it ends, each answered with the replies.
std::vector<Frames> RunAll(COperation& operation, FakeDaliSubnet& line, std::vector<uint32_t> replies = {})
{
    std::vector<Frames> sent;
    for (int guard = 0; guard < 64; ++guard) {
        line.frames.clear();
        if (operation.CreateTransaction() != COperation::kResultRunning)
            break;
        sent.push_back(line.frames);
        line.replies = replies;
        operation.HandleTransaction(line.GetReply(0));
    }
    return sent;
}

// The design's byte, straight into the image: the image read from the device keeps its value.
void SetDesign(CBaseDaliDE& device, uint32_t n, uint8_t value)
{
    device.GetNodeData()->GetFieldData(CBaseDaliDE::kE2Field)[n] = value;
}

// A control device with a 512-byte memory image.
constexpr NodeFieldLength kLargeImageFields[] = {{0, 24}, {1, 8},  {2, 8},  {3, 512}, {7, 4},  {8, 64},
                                                 {9, 64}, {10, 4}, {13, 80}, {14, 4}, {15, 280}};
constexpr NodeLayout kLargeImageLayout = MakeNodeLayout(kLargeImageFields);

class LargeImageDevice : public dalitest::TestDaliDE {
public:
    explicit LargeImageDevice(uint32_t id) : TestDaliDE(dalitest::kInputUnitKind, id)
    {
        InitDaliNodeData(kLargeImageLayout);
    }
};

// ---- Control devices --------------------------------------------------------------------------

class OperationWriteControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
        bed = std::make_unique<dalitest::DaliDeviceTestBed>(dalitest::kInputUnitKind);
        line = bed->subnet;
    }
    void TearDown() override { EXPECT_EQ(standin::AssertsIn("OperationWrite"), 0u); }
    // A device of the kind at address 7, design and read image alike.
    template <class Device = dalitest::TestDaliDE, class... Args>
    Device* Add(Args&&... args)
    {
        auto* added = bed->tree.Add(line, std::make_unique<Device>(std::forward<Args>(args)...));
        added->SetDefaults(0);
        added->ResetE2Image(false);
        return added;
    }

    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    dalitest::DaliSubnetBranch* line = nullptr;
};

TEST_F(OperationWriteControlTest, E2RunsSkipTheDeviceBytesAndNeverCrossABankOf256)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> changed;
        std::vector<std::string> transactions;
    };
    const uint8_t d = 2 * 7 + 1;
    auto data = [](uint32_t n) { return "(88,195," + std::to_string(n & 0x7F) + ")"; };
    auto head = [d](uint32_t n) {
        std::string text = "(208,163," + std::to_string(n & 0xFF) + ")";
        if (n >= 256)
            text += "(88,197," + std::to_string(n >> 8) + ")";
        return text + "(88," + std::to_string(d) + ",132)";
    };
    auto run = [&](uint32_t first, uint32_t count) {
        std::string text = head(first);
        for (uint32_t n = first; n < first + count; ++n)
            text += data(n);
        return text;
    };
    std::vector<uint32_t> from250;
    for (uint32_t n = 250; n < 270; ++n)
        from250.push_back(n);
    const std::vector<Case> cases{
        {"device bytes", {0, 3, 9, 10, 12}, {run(10, 1), run(12, 1)}},
        {"a run over the bank", from250, {run(250, 6), run(256, 5), run(261, 5), run(266, 4)}},
        {"a short run over the bank", {253, 254, 255, 256, 257}, {run(253, 3), run(256, 2)}},
        {"the last byte", {511}, {run(511, 1)}},
    };
    for (const Case& c : cases) {
        auto* device = Add<LargeImageDevice>(7u);
        for (const uint32_t n : c.changed)
            SetDesign(*device, n, static_cast<uint8_t>(n & 0x7F));
        COperationWrite op(device, line);
        EXPECT_EQ(op.GetState(), OPWriteE2) << c.name;
        EXPECT_EQ(Describe(RunAll(op, *line)), c.transactions) << c.name;
        EXPECT_TRUE(op.IsFinished()) << c.name;
        // What was written counts as read: the device bytes too, although they were not written.
        EXPECT_TRUE(device->IsImageEqualToShadow()) << c.name;
        std::unique_ptr<CXNode>(line->RemoveSubNodeUsingNodeID(7, true));
    }
}

TEST_F(OperationWriteControlTest, ANothingToWriteEndsAtOnceAndTheDipSwitchKindsWriteTheirByte)
{
    auto* device = Add(dalitest::kInputUnitKind, 7u);
    COperationWrite quiet(device, line);
    EXPECT_TRUE(quiet.IsFinished());
    EXPECT_EQ(quiet.CreateTransaction(), 0u);
    EXPECT_TRUE(line->frames.empty());

    // The multisensor writes its dip-switch byte after its E2 run.
    auto* sensor = Add(dalitest::kSensorKind, 8u);
    SetDesign(*sensor, 20, 0x42);
    SetDesign(*sensor, 38, 0x05);
    COperationWrite op(sensor, line);
    const std::vector<std::string> expected{
        "(208,163,20)(88,17,132)(88,195,66)",
        "(208,163,38)(88,17,132)(88,195,5)",
        "(208,163,38)(88,17,132)(88,195,5)",
    };
    EXPECT_EQ(Describe(RunAll(op, *line)), expected);
}

TEST_F(OperationWriteControlTest, TheScenePanelGetsItsColourTemperatureRangeAfterItsE2)
{
    auto* panel = Add<CorvantisDE>(CProductId(CorvantisDE::kSubFamilyNoFascia), 9u, nullptr);
    SetDesign(*panel, 30, 0x11);
    COperationWrite op(panel, line);
    // The range record's bytes in the order the panel's record reads them back.
    const std::vector<std::string> expected{
        "(208,163,30)(88,19,132)(88,195,17)",
        "(208,195,71)(208,163,42)(208,19,129)(80,201,2)(80,201,88)(80,201,0)(80,201,20)",
    };
    EXPECT_EQ(Describe(RunAll(op, *line)), expected);
    EXPECT_EQ(panel->GetMirekRecord(), CorvantisDE::kExpectedMirek);

    // Once it holds the range there is nothing more to write.
    COperationWrite again(panel, line);
    EXPECT_TRUE(again.IsFinished());
}

// ---- Loads ------------------------------------------------------------------------------------

class TestLoad : public CDaliGenericDE {
public:
    using CDaliGenericDE::CDaliGenericDE;
    using CLoadIntDE::SetImageByteValue;
};

class OperationWriteLoadTest : public ::testing::Test {
protected:
    static constexpr uint8_t kA = 4;
    static constexpr uint8_t kD = 2 * kA + 1;

    // A new line with a load whose design and read image are alike.
    TestLoad* AddLoad(uint32_t subFamily = 89)
    {
        load = nullptr;
        bed = std::make_unique<loadtest::LoadTestBed>();
        line = bed->line;
        load = bed->Add<TestLoad>(subFamily, kA);
        load->Online(true);
        load->SetDefaults(0);
        load->ResetE2Image(false);
        line->children[kA] = load;
        line->frames.clear();
        return load;
    }

    void TearDown() override { EXPECT_EQ(standin::AssertsIn("OperationWrite"), 0u); }

    std::unique_ptr<loadtest::LoadTestBed> bed;
    loadtest::RecordingDaliLine* line = nullptr;
    TestLoad* load = nullptr;
};

TEST_F(OperationWriteLoadTest, ChangedGroupsAreRemovedAndAddedWithCommandsSentTwice)
{
    AddLoad();
    load->SetDaliGroupWord(0x000A, false); // {1, 3} on the device
    load->ResetE2Image(false);
    load->SetDaliGroupWord(0x0018, false); // {3, 4} in the design
    COperationWrite op(load, line);
    EXPECT_EQ(op.GetChangedGroups(), 0x0012);
    const std::vector<std::string> expected{"(208,9,113)(208,9,100)"};
    EXPECT_EQ(Describe(RunAll(op, *line)), expected);

    // More changes than a packet holds go on in the next transaction.
    AddLoad();
    load->SetDaliGroupWord(0x0000, false);
    load->ResetE2Image(false);
    load->SetDaliGroupWord(0x03FF, false);
    COperationWrite many(load, line);
    const auto sent = RunAll(many, *line);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 8u);
    EXPECT_EQ(Describe(sent[1]), "(208,9,104)(208,9,105)");
}

TEST_F(OperationWriteLoadTest, LoadParametersGoWholeIntoAPacketAndTheRestFollows)
{
    AddLoad();
    // Scenes 0..2, the maker's byte 51 and the first emergency test interval.
    for (const uint32_t n : {16u, 17u, 18u})
        SetDesign(*load, n, static_cast<uint8_t>(n + 100));
    SetDesign(*load, 51, 0x01);
    SetDesign(*load, 68, 0x07);
    COperationWrite op(load, line);
    EXPECT_EQ(op.GetState(), OPWriteLoad);
    const auto sent = RunAll(op, *line);
    // Three scenes take six frames: the maker's write (three frames) waits for the next packet,
    // with the emergency entry (DTR, ENABLE DEVICE TYPE, command) after it.
    const std::vector<std::string> expected{
        "(80,163,116)(208,9,64)(80,163,117)(208,9,65)(80,163,118)(208,9,66)",
        "(208,163,51)(88,9,132)(88,195,1)(80,163,7)(208,9,492)",
    };
    EXPECT_EQ(Describe(sent), expected);
    EXPECT_TRUE(load->IsImageEqualToShadow());
}

TEST_F(OperationWriteLoadTest, SpecialLevelValuesFollowTheGear)
{
    struct Case {
        const char* name;
        uint8_t version12, version13;
        uint32_t imageByte;
        uint8_t value;
        std::string frames;
    };
    const std::vector<Case> cases{
        {"max level 255 is written", 8, 0, 42, 255, "(80,163,255)(208,9,42)"},
        {"power-on 0, DALI version", 8, 0, 45, 0, "(80,163,0)(208,9,45)"},
        {"power-on 255, the maker's gear", 0, 3, 45, 255, "(80,163,255)(216,9,45)"},
        {"power-on 0, the oldest gear", 0, 0, 45, 0, "(80,163,1)(208,9,45)"},
        {"power-on 255, the oldest gear", 0, 0, 45, 255, "(80,163,254)(208,9,45)"},
        {"power-on 100, the oldest gear", 0, 0, 45, 100, "(80,163,100)(208,9,45)"},
    };
    for (const Case& c : cases) {
        AddLoad();
        loadtest::DetailLog detail(DF_SUBNETS);
        SetDesign(*load, 12, c.version12);
        SetDesign(*load, 13, c.version13);
        SetDesign(*load, c.imageByte, static_cast<uint8_t>(c.value ^ 0x5A));
        load->ResetE2Image(false);
        SetDesign(*load, c.imageByte, c.value);
        COperationWrite op(load, line);
        const auto sent = RunAll(op, *line);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(Describe(sent[0]), c.frames) << c.name;
        EXPECT_EQ(LinesContaining("Trying to set DALI Max Level @5 to 255 ????").size(),
                  c.imageByte == 42 ? 1u : 0u)
            << c.name;
    }
}

TEST_F(OperationWriteLoadTest, TheMakersSettingsFollowTheLoadParameters)
{
    struct Case {
        const char* name;
        uint32_t subFamily;
        std::vector<std::pair<uint32_t, uint8_t>> design;
        std::vector<std::string> transactions;
    };
    // The placeholder random address of address 4 is 0xFFFF04: bit 0 clear, low three bits 4.
    const std::vector<Case> cases{
        {"blinds", 151, {{32, 1}, {33, 2}, {37, 3}},
         {"(208,163,176)(88,9,132)(88,195,1)", "(208,163,192)(88,9,132)(88,195,2)",
          "(208,163,160)(88,9,132)(88,195,3)"}},
        {"option below 9", 149, {{38, 5}}, {"(208,163,132)(88,197,1)(88,9,132)(88,195,5)"}},
        {"option 9 is not written", 148, {{38, 9}}, {}},
        {"power-on ignore", 153, {{41, 7}}, {"(208,163,52)(88,197,1)(88,9,132)(88,195,7)"}},
        {"controller bytes", 89, {{88, 10}, {94, 20}},
         {"(208,163,52)(88,197,1)(88,9,132)(88,195,10)", "(208,163,148)(88,197,1)(88,9,132)(88,195,20)"}},
    };
    for (const Case& c : cases) {
        AddLoad(c.subFamily);
        for (const auto& [n, value] : c.design)
            SetDesign(*load, n, value);
        COperationWrite op(load, line);
        EXPECT_EQ(Describe(RunAll(op, *line)), c.transactions) << c.name;
    }
}

// ---- Colour gear -------------------------------------------------------------------------------

class OperationWriteColourTest : public ::testing::Test {
protected:
    static constexpr uint8_t kD = 2 * colourtest::kColourLoadId + 1;

    void SetUp() override
    {
        CaptureLog();
        bed = std::make_unique<colourtest::ColourTestBed>();
        gear = bed->colour;
        bed->subnet->children[colourtest::kColourLoadId] = gear;
        gear->ResetE2Image(false);
    }
    // Field 6 written as the design tool writes it: changed items and limits are marked.
    void WriteColourField(const std::function<void(std::vector<uint8_t>&)>& change)
    {
        std::vector<uint8_t> field = bed->ColourField();
        change(field);
        NodeData* data = gear->GetNodeData();
        const uint16_t first = data->GetFieldOffset(CDaliColourDE::kColourField);
        SetFieldResult result;
        gear->SetField(result, CDaliColourDE::kColourField, field.data(), true, first,
                       static_cast<uint16_t>(first + field.size() - 1));
    }
    // The gear's colour capabilities straight into the field.
    void SetFeatures(uint16_t typeFeatures, uint16_t channels)
    {
        uint8_t* field = gear->GetNodeData()->GetFieldData(CDaliColourDE::kColourField);
        field[CDaliColourDE::kTypeFeaturesOffset] = static_cast<uint8_t>(typeFeatures >> 8);
        field[CDaliColourDE::kTypeFeaturesOffset + 1] = static_cast<uint8_t>(typeFeatures);
        field[CDaliColourDE::kChannelCountOffset] = static_cast<uint8_t>(channels >> 8);
        field[CDaliColourDE::kChannelCountOffset + 1] = static_cast<uint8_t>(channels);
    }
    static void PutColour(std::vector<uint8_t>& field, unsigned item, const ColourValue& colour)
    {
        std::memcpy(field.data() + 8 * item, &colour, 8);
    }
    std::vector<Frames> Run()
    {
        COperationWrite op(gear, bed->subnet);
        EXPECT_EQ(op.GetState(), OPWriteSceneColour);
        return RunAll(op, *bed->subnet);
    }

    void TearDown() override { EXPECT_EQ(standin::AssertsIn("OperationWrite"), 0u); }

    std::unique_ptr<colourtest::ColourTestBed> bed;
    CDaliColourDE* gear = nullptr;
};

TEST_F(OperationWriteColourTest, SceneColoursGoBeforeTheirLevels)
{
    struct Case {
        const char* name;
        uint16_t features;
        const ColourValue* colour; // null: only the level changed, the scene has no colour
        std::string colourFrames;
    };
    ColourValue xy;
    xy.SetXY(0.3, 0.4);
    ColourValue tc;
    tc.SetMirek(250);
    const std::vector<Case> cases{
        // The recording stand-in keeps the low 16 bits of a command word: device type and opcode.
        {"xy", CDaliColourDE::kFeatureXY, &xy, "(80,7,2272)(80,7,2273)"},
        {"colour temperature", CDaliColourDE::kFeatureColourTemperature, &tc, "(80,7,2279)"},
        {"no colour: removed from the scene", CDaliColourDE::kFeatureXY, nullptr, "(208,7,82)"},
    };
    for (const Case& c : cases) {
        SetUp();
        SetFeatures(c.features, 3);
        if (c.colour != nullptr)
            WriteColourField([&](std::vector<uint8_t>& field) { PutColour(field, 2, *c.colour); });
        else
            SetDesign(*gear, 18, 99);
        const auto sent = Run();
        ASSERT_EQ(sent.size(), 2u) << c.name;
        EXPECT_EQ(Describe(sent[0]), c.colourFrames) << c.name;
        const std::string level = std::to_string(gear->GetDataByte(18));
        EXPECT_EQ(Describe(sent[1]), "(80,163," + level + ")(208,7,66)") << c.name;
    }
}

TEST_F(OperationWriteColourTest, AWafColourTakesTwoTransactionsWithAmberAndFreeColourAtZero)
{
    SetFeatures(0, 4); // RGBWAF: neither xy nor colour temperature
    ColourValue xy;
    xy.SetXY(0.35, 0.36);
    WriteColourField([&](std::vector<uint8_t>& field) { PutColour(field, 5, xy); });
    const auto sent = Run();

    float r = 0, g = 0, b = 0, red = 0, green = 0, blue = 0, white = 0;
    const auto raw = [](double v) { return std::lround(v * 65536.0) / 65535.0; };
    XYToRGB(static_cast<float>(raw(xy.GetX())), static_cast<float>(raw(xy.GetY())), 1.0f, r, g, b);
    RGBToRGBW(r, g, b, red, green, blue, white);
    // Each share x 254, cut to a byte.
    const auto share = [](float v) { return std::to_string(static_cast<int>(v * 254.0f)); };
    const std::vector<std::string> expected{
        "(80,163,128)(80,7,2285)",
        "(80,163," + share(red) + ")(80,195," + share(green) + ")(80,197," + share(blue) + ")(80,7,2283)",
        "(80,163," + share(white) + ")(80,195,0)(80,197,0)(80,7,2284)(208,7,69)",
        "(80,163," + std::to_string(gear->GetDataByte(21)) + ")(208,7,69)",
    };
    EXPECT_EQ(Describe(sent), expected);
}

TEST_F(OperationWriteColourTest, ChangedLimitsAreStoredOneByOneAndTheScenesAreNotStoredTwice)
{
    WriteColourField([](std::vector<uint8_t>& field) {
        field[152] = 0x01; // warmest
        field[153] = 0x72;
        field[154] = 0x01; // physical warmest
        field[155] = 0x90;
    });
    SetDesign(*gear, 16, 200); // scene 0
    SetDesign(*gear, 42, 250); // max level
    COperationWrite op(gear, bed->subnet);
    const auto sent = RunAll(op, *bed->subnet);
    // Scene 0 has no colour: it leaves the scene before its level is stored.
    const std::vector<std::string> expected{
        "(208,7,80)",
        "(80,163,200)(208,7,64)",
        "(80,197,1)(208,7,2290)",
        "(80,197,3)(208,7,2290)",
        "(80,163,250)(208,7,42)",
    };
    EXPECT_EQ(Describe(sent), expected);
    EXPECT_EQ(gear->GetColourTemperatureChanges(), 0u);
}

// ---- The packets on the line engine -------------------------------------------------------------

// A line that makes no operation for its devices: the test drives its own by hand.
class HandDrivenLine : public simdali::SimLineSubnet {
public:
    using SimLineSubnet::SimLineSubnet;
    COperation* CreateOperation(const OperationRequest& /*request*/, CBaseDaliDE& /*device*/) override
    {
        return nullptr;
    }
};

// The colour gear on a real line engine that is not started: the packets the engine builds.
class OperationWriteEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        line = tree.Add(tree.router, std::make_unique<HandDrivenLine>(bus, 0));
        product = colourtest::ColourProduct();
        gear = tree.Add(line, std::make_unique<CDaliColourDE>(CProductId(colourtest::kColourSubFamily), 3,
                                                              product.get()));
        gear->Online(true);
        gear->SetDefaults(0);
        gear->ResetE2Image(false);
    }
    void TearDown() override { line->KillThreadAndEvents(); }

    std::vector<std::vector<uint8_t>> Packets(COperation& op)
    {
        std::vector<std::vector<uint8_t>> packets;
        for (int guard = 0; guard < 32; ++guard) {
            line->ResetDriverState();
            if (op.CreateTransaction() != COperation::kResultRunning)
                break;
            const uint8_t* packet = line->GetTransmitPacket();
            packets.emplace_back(packet + 1, packet + 1 + packet[0]);
            op.HandleTransaction(0);
        }
        return packets;
    }

    simdali::SimDaliLine bus;
    std::unique_ptr<CDaliDeviceProductInfo> product;
    standin::StandInTree tree;
    HandDrivenLine* line = nullptr;
    CDaliColourDE* gear = nullptr;
};

TEST_F(OperationWriteEngineTest, EveryPacketHoldsAtMostEightFramesAndTheDtrPairsCarryTheValues)
{
    const uint8_t* field = gear->GetNodeData()->GetFieldData(CDaliColourDE::kColourField);
    std::vector<uint8_t> bytes(field, field + gear->GetNodeData()->GetFieldLength(CDaliColourDE::kColourField));
    // RGBWAF gear: neither xy nor colour temperature, four channels.
    bytes[CDaliColourDE::kTypeFeaturesOffset] = 0;
    bytes[CDaliColourDE::kTypeFeaturesOffset + 1] = 0;
    bytes[CDaliColourDE::kChannelCountOffset] = 0;
    bytes[CDaliColourDE::kChannelCountOffset + 1] = 4;
    ColourValue xy;
    xy.SetXY(0.3, 0.3);
    std::memcpy(bytes.data() + 8 * 1, &xy, 8);
    bytes[148] = 0x00; // coolest 160 mirek
    bytes[149] = 0xA0;
    const uint16_t first = gear->GetNodeData()->GetFieldOffset(CDaliColourDE::kColourField);
    SetFieldResult result;
    gear->SetField(result, CDaliColourDE::kColourField, bytes.data(), true, first,
                   static_cast<uint16_t>(first + bytes.size() - 1));
    COperationWrite op(gear, line);
    const auto packets = Packets(op);
    ASSERT_EQ(packets.size(), 5u);
    for (const auto& packet : packets)
        EXPECT_LE(packet.size(), 3u * 8u);
    // The WAF levels: ENABLE DEVICE TYPE 8 before each, the store in the second packet.
    EXPECT_EQ(packets[1].size(), 3u * 5u);
    ASSERT_EQ(packets[2].size(), 3u * 6u);
    EXPECT_EQ(std::vector<uint8_t>(packets[2].begin() + 3, packets[2].end()),
              (std::vector<uint8_t>{0x50, 0xC3, 0, 0x50, 0xC5, 0, 0x50, 0xC1, 8, 0x50, 7, 0xEC, 0xD0, 7, 65}));
    // The coolest limit: DTR2 0, DTR1:DTR 0x00A0.
    EXPECT_EQ(packets[4], (std::vector<uint8_t>{0x50, 0xC5, 0, 0x51, 0xC3, 0x00, 0x50, 0xA3, 0xA0, 0x50, 0xC1, 8,
                                                0xD0, 7, 0xF2}));
}

// ---- The map bank ---------------------------------------------------------------------------------

class OperationWriteMapTest : public ::testing::Test {
protected:
    static constexpr uint8_t kA = 6;
    static constexpr uint16_t kParameter = (2 * kA + 1) << 8;

    void SetUp() override
    {
        CaptureLog();
        ballast = bed.Add<CTarqLoadDE>(81, kA);
        line->children[kA] = ballast;
    }

    loadtest::LoadTestBed bed;
    loadtest::RecordingDaliLine* line = bed.line;
    CTarqLoadDE* ballast = nullptr;
};

TEST_F(OperationWriteMapTest, TheBankIsUnlockedWrittenAndLockedAgain)
{
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> replies;
        size_t transactions;
        size_t events;
        uint16_t map;
    };
    const std::vector<Case> cases{
        {"written", {{0x55}, {0x12, 0x34}, {0xFF}}, 3, 0, 0x1234},
        {"the bank stays locked", {{256}}, 1, 1, 0},
        {"a byte does not read back", {{0x55}, {0x12, 0x35}, {0xFF}}, 3, 1, 0},
        {"the lock does not read back", {{0x55}, {0x12, 0x34}, {0x00}}, 3, 1, 0x1234},
    };
    const uint8_t d = 2 * kA + 1;
    const std::vector<std::string> frames{
        "(208,163,2)(208,195,2)(208," + std::to_string(d) + ",129)(84,199,85)",
        "(208,163,3)(208,195,2)(208," + std::to_string(d) + ",129)(84,199,18)(84,199,52)",
        "(208,163,2)(208,195,2)(208," + std::to_string(d) + ",129)(84,199,255)",
    };
    for (const Case& c : cases) {
        ballast->StoreMap(0, 0);
        line->events.clear();
        line->frames.clear();
        COperationWriteMap op(ballast, line);
        EXPECT_EQ(op.GetMapAddress(), 0x203);
        op.SetData(0x12, 0x34);
        size_t sent = 0;
        while (op.CreateTransaction() == COperation::kResultRunning && sent < c.replies.size()) {
            EXPECT_EQ(Describe(line->frames), frames[sent]) << c.name;
            line->frames.clear();
            line->replies = c.replies[sent++];
            op.HandleTransaction(line->GetReply(0));
        }
        EXPECT_TRUE(op.IsFinished()) << c.name;
        EXPECT_EQ(sent, c.transactions) << c.name;
        ASSERT_EQ(line->events.size(), c.events) << c.name;
        for (const auto& e : line->events) {
            EXPECT_EQ(e.code, 788u) << c.name;
            EXPECT_EQ(e.parameter, kParameter) << c.name;
        }
        EXPECT_EQ(ballast->GetMap(), c.map) << c.name;
    }
}

// ---- On the simulated line ------------------------------------------------------------------------

class OperationWriteSimLineTest : public ::testing::Test {
protected:
    static constexpr uint8_t kA = 4;

    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        line = tree.Add(tree.router, std::make_unique<simdali::SimLineSubnet>(bus, 0));
        ASSERT_TRUE(line->Start());
    }
    void TearDown() override
    {
        if (line != nullptr)
            line->KillThreadAndEvents();
    }

    simdali::SimDaliLine bus;
    std::unique_ptr<CDaliDeviceProductInfo> product = loadtest::MakeLoadProduct(89);
    standin::StandInTree tree;
    simdali::SimLineSubnet* line = nullptr;
};

TEST_F(OperationWriteSimLineTest, TheGearEndsInTheDesignsGroupsAndLevels)
{
    simdali::SimDaliGear& gear = bus.AddGear(11);
    gear.SetShortAddress(kA);
    bus.SendTwice(2 * kA + 1, 96 + 1);
    bus.SendTwice(2 * kA + 1, 96 + 3);
    ASSERT_EQ(gear.Groups(), 0x000A);

    TestLoad* load = nullptr;
    line->RunOnLine([&] {
        load = tree.Add(line, std::make_unique<TestLoad>(89, kA, product.get()));
        load->Online(true);
        load->SetDefaults(0);
        load->SetE2Defaults();
        load->SetDaliGroupWord(0x000A, false);
        load->ResetE2Image(false);
        load->SetDaliGroupWord(0x0018, false);
        SetDesign(*load, 16 + 3, 77);  // scene 3
        SetDesign(*load, 42, 200);     // max level
        load->SetOperation(new COperationWrite(load, line));
    });
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(gear.Groups(), 0x0018);
    EXPECT_EQ(gear.SceneLevel(3), 77);
    EXPECT_EQ(gear.MaxLevel(), 200);
    line->RunOnLine([&] {
        EXPECT_EQ(load->GetOperation(), nullptr);
        EXPECT_TRUE(load->IsImageEqualToShadow());
    });
}

} // namespace
