/*
 * Drives a DALI control model with scripted bus frames, key events and timer steps, and checks the
 * device state, stored bytes and outgoing frames that result. A parameterised fixture runs each of
 * its tests once per class row, on a fresh bed holding a subnet tree, one device and manually
 * advanced timers. Incoming frames enter through the bed's script runner or directly through the
 * device; outgoing ones come from servicing the device and are read back from the subnet's frame
 * list. State carries over between the steps of a script, so the order of rows matters. A final
 * unparameterised test builds devices outside a tree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualTimers.h"

using modeltest::ModelTestDE;
using Model = CDaliControlModel;

namespace {

constexpr uint32_t kId = 6;
// Bit 0 of a DALI address byte separates commands (1) from direct levels (0), and the short
// address sits in the bits above it. Device 6 therefore takes commands at 13, and 15 (this value
// plus 2) belongs to device 7.
constexpr uint8_t kOwnCommand = 2 * kId + 1; // 13
constexpr uint8_t kOwnLevel = 2 * kId;

// One parameter of the suite: the traits passed to the model and the sub-family used to look up
// the product info. Expected values in the tests are derived from the traits, so that one script
// serves every row.
struct ClassRow {
    const char* name;
    DaliControlModelTraits traits;
    uint32_t subFamily;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const ClassRow& row, std::ostream* os)
{
    *os << row.name;
}

const ClassRow kRows[] = {
    {"Multisensor", kMultisensorModelTraits, dalitest::kSensorKind},
    {"Rotary", kRotaryModelTraits, dalitest::kMiniInputKind},
    {"Slider", kSliderModelTraits, dalitest::kMiniInputKind},
};

// One frame of a script: from another sender, or the echo of the device's
// own frame sent with the tag.
struct Step {
    // Only address and data are required, so {kOwnCommand, 32} means a frame from another sender
    // without the frame flag. The tag has an effect only when echo is true.
    uint8_t address;
    uint8_t data;
    bool flag = false;
    bool echo = false;
    uint8_t tag = 0;
};

// Owns everything one test needs and offers helpers that turn a script into calls on the device.
// The device pointer is borrowed: the tree owns the object, so it must not be used after the bed
// is destroyed.
class ModelBed {
public:
    explicit ModelBed(const DaliControlModelTraits& traits, uint32_t subFamily)
    {
        dalitest::RegisterDaliProducts();
        bed = std::make_unique<dalitest::DaliDeviceTestBed>();
        const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(subFamily);
        device = bed->tree.Add(bed->subnet, std::make_unique<ModelTestDE>(traits, subFamily, kId, info));
        device->SetDefaults(0);
        // Drops whatever was recorded while the device was added and given its defaults, so a test
        // sees just the frames and queued work it causes itself.
        Subnet().frames.clear();
        Subnet().queued.clear();
    }
    dalitest::DaliSubnetBranch& Subnet() { return *bed->subnet; }
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            // An echo is recognised together with the tag of the frame last sent, so the tag has
            // to be in place before the frame is delivered. Frames of other senders leave the
            // device's tag as it is.
            if (step.echo)
                device->m_SendTag = step.tag;
            device->Frame(step.address, step.data, step.flag, step.echo ? 1 : 0);
        }
    }
    // The inputs whose bit of the set is 1, as a mask.
    uint32_t Bits(unsigned set) const
    {
        // Example: if inputs 1 and 5 have the bit set, the result is 0x22. The shift limits this
        // to classes with at most 32 records.
        uint32_t mask = 0;
        for (uint32_t input = 0; input < device->model.Traits().recordCount; ++input)
            mask |= device->model.GetStateBit(set, input) ? 1u << input : 0;
        return mask;
    }
    void SetRecordKind(uint32_t input, uint8_t kind)
    {
        // Records are 6 bytes apart and the kind is the first byte of each, so input 4 has its
        // kind at recordBase + 24.
        device->SetFieldByte(CBaseDaliDE::kE2Field, device->model.Traits().recordBase + 6 * input, kind, false);
    }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }

    // Members are destroyed in reverse order of declaration, so the bed and its tree go first
    // while the timers still exist. Moving this line below the bed would break that.
    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    ModelTestDE* device = nullptr;
};

// Holds one bed per test. A test with independent cases replaces the bed inside its loop, which
// invalidates references obtained earlier through D().
class ControlModelTest : public ::testing::TestWithParam<ClassRow> {
protected:
    void SetUp() override { m = std::make_unique<ModelBed>(GetParam().traits, GetParam().subFamily); }
    void TearDown() override { m.reset(); }
    ModelTestDE& D() { return *m->device; }
    const DaliControlModelTraits& T() const { return GetParam().traits; }
    // The rows are told apart by a trait value instead of by name. A new row with a 256-byte
    // image, or with selection bits 0x3, would also be given the expectations of the multisensor
    // or the slider.
    bool IsMultisensor() const { return T().imageLength == 256; }
    bool IsSlider() const { return T().disableIRSelectionBits == 0x3; }

    std::unique_ptr<ModelBed> m;
};

// The returned text becomes the suffix of the test name, so names in the table must be unique and
// consist of letters, digits or underscores.
std::string RowName(const ::testing::TestParamInfo<ClassRow>& info)
{
    return info.param.name;
}

// ---- Configuration commands count only when sent twice -------------------------------------

TEST_P(ControlModelTest, ResetResetsOnlyWhenSentTwiceInARowByAnotherSender)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        uint32_t resets;
    };
    // The count follows from comparing each frame with the one directly before it. In the last
    // case the second frame completes a pair with the first and the third completes one with the
    // second, which gives 2 resets.
    const Case cases[] = {
        {"once", {{kOwnCommand, 32}}, 0},
        {"twice", {{kOwnCommand, 32}, {kOwnCommand, 32}}, 1},
        {"twice broadcast", {{0xFF, 32}, {0xFF, 32}}, 1},
        {"another frame between", {{kOwnCommand, 32}, {0xA3, 7}, {kOwnCommand, 32}}, 0},
        {"another device's", {{kOwnCommand + 2, 32}, {kOwnCommand + 2, 32}}, 0},
        {"the device's own input frame", {{kOwnCommand, 32, false, true, 3}, {kOwnCommand, 32, false, true, 3}}, 0},
        {"three times", {{kOwnCommand, 32}, {kOwnCommand, 32}, {kOwnCommand, 32}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m = std::make_unique<ModelBed>(T(), GetParam().subFamily);
        // Marks two stored bytes with values that a reset overwrites, so the check sees the
        // defaults being restored as well as the reset counter moving.
        m->SetE2(20, 0x55);
        m->SetE2(CBaseDaliDE::kE2State, 0x1F);
        m->Run(c.steps);
        EXPECT_EQ(D().resets, c.resets);
        // The class's defaults come back with a reset and only then.
        EXPECT_EQ(D().E2(20), c.resets ? 0 : 0x55);
        EXPECT_EQ(D().E2(CBaseDaliDE::kE2State), c.resets ? ModelTestDE::kDefaultState : 0x1F);
    }
}

// ---- Addressing ---------------------------------------------------------------------------

TEST_P(ControlModelTest, AddressingCommandsChangeTheStateTheyName)
{
    // The search bytes of the script are compared with this address: 0x123455 lies below it, so
    // compare turns false, while 0x123456 equals it, so both compare and exact match are true.
    D().SetRandomAddress(0x123456, false);
    struct Expect {
        Step frame;
        bool initialised, compare, exact, notWithdrawn;
        uint8_t shortAddress, dtr;
    };
    // Each row gives the complete state after its frame and builds on the rows before it. Short
    // addresses arrive as 2 * address + 1, so 0x0B programs 5 and 0xFF removes the address.
    // Programming also needs an exact match: near the end 0x0D would give 6, but the address stays
    // 5 because the new INITIALISE has cleared the match.
    const Expect script[] = {
        // An addressed device does not take INITIALISE of the unaddressed.
        {{0xA5, 0xFF}, false, false, false, false, kId, 0},
        {{0xA5, 0x00}, true, true, false, true, kId, 0},
        {{0xB1, 0x12}, true, true, false, true, kId, 0},
        {{0xB3, 0x34}, true, true, false, true, kId, 0},
        {{0xB5, 0x55}, true, false, false, true, kId, 0},
        {{0xB5, 0x56}, true, true, true, true, kId, 0},
        {{0xA9, 0x00}, true, true, true, true, kId, 0},
        {{0xB7, 0xFF}, true, true, true, true, 255, 255},
        {{0xBB, 0x00}, true, true, true, true, 255, 255},
        {{0xA1, 0x00}, false, true, true, true, 255, 255},
        // Without a short address INITIALISE 0xFF is accepted.
        {{0xA5, 0xFF}, true, true, false, true, 255, 255},
        {{0xB1, 0x12}, true, true, false, true, 255, 255},
        {{0xB3, 0x34}, true, true, false, true, 255, 255},
        {{0xB5, 0x56}, true, true, true, true, 255, 255},
        {{0xB7, 0x0B}, true, true, true, true, 5, 255},
        {{0xAB, 0x00}, true, false, true, false, 5, 255},
        {{0xA1, 0x00}, false, false, true, false, 5, 255},
        // Not initialised and no frame flag: PROGRAM SHORT ADDRESS is not accepted.
        {{0xB7, 0x0D}, false, false, true, false, 5, 255},
        // INITIALISE of the device's own short address.
        {{0xA5, 0x0B}, true, true, false, true, 5, 255},
        {{0xB7, 0x0D}, true, true, false, true, 5, 255},
        {{0xA3, 0x15}, true, true, false, true, 5, 0x15},
        // STORE DTR AS SHORT ADDRESS takes the DTR's bits 1-7.
        {{0x0B, 128}, true, true, false, true, 0x0A, 0x15},
    };
    // Serves as the zero-based row index in failure messages, because the rows have no names.
    int line = 0;
    for (const Expect& e : script) {
        SCOPED_TRACE(line++);
        m->Run({e.frame});
        EXPECT_EQ(D().model.IsInitialised(), e.initialised);
        EXPECT_EQ(D().model.IsCompare(), e.compare);
        EXPECT_EQ(D().model.IsExactMatch(), e.exact);
        EXPECT_EQ(D().model.IsNotWithdrawn(), e.notWithdrawn);
        EXPECT_EQ(D().E2(CBaseDaliDE::kE2ShortAddress), e.shortAddress);
        EXPECT_EQ(D().model.GetDTR(), e.dtr);
    }
}

TEST_P(ControlModelTest, StoreDtrAsShortAddressNeedsAPlainFrameAndPhysicalSelectionEndsWithInitialise)
{
    // Both attempts use DTR 0x21. With the frame flag the command is not taken and address 6
    // stays; without it the address becomes 0x21 >> 1 = 0x10.
    m->Run({{0xA3, 0x21}, {kOwnCommand, 128, true}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2ShortAddress), kId);
    m->Run({{kOwnCommand, 128}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2ShortAddress), 0x10);

    m->Run({{0xBD, 0}});
    EXPECT_TRUE(D().model.IsPhysicalSelection());
    m->Run({{0xA5, 0}});
    EXPECT_FALSE(D().model.IsPhysicalSelection());
    EXPECT_TRUE(D().model.IsInitialised());
}

// ---- Memory writes -----------------------------------------------------------------------

TEST_P(ControlModelTest, MemoryWritesNeedWriteEnableAndKeepTheProtectedLocations)
{
    // The DTR is the write index, so its final value tells the outcomes apart: an accepted write
    // advances it, a refused one leaves it, and a skipped one advances it without changing the
    // byte.
    struct Case {
        const char* what;
        bool protect;
        std::vector<Step> steps;
        uint32_t index;
        bool written;
        uint8_t dtr;
    };
    const uint8_t enable = 132;
    const bool skips = T().protectSkips32And35;
    // Write enable covers consecutive writes but ends with any other frame, even one that sets the
    // DTR to the value it already has. In "two writes" 0x11 goes to index 20 and 0x42 to 21,
    // leaving the DTR at 22. Where the class skips 32 and 35, the DTR still moves on to 33 and 36.
    const Case cases[] = {
        {"a write", true, {{0xA3, 20}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 20, true, 21},
        {"two writes", true, {{0xA3, 20}, {kOwnCommand, enable, true}, {0xC3, 0x11, true}, {0xC3, 0x42, true}}, 21, true, 22},
        {"protected index 5", true, {{0xA3, 5}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 5, false, 5},
        {"protected index 9", true, {{0xA3, 9}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 9, false, 9},
        {"unprotected index 5", false, {{0xA3, 5}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 5, true, 6},
        {"protected index 32", true, {{0xA3, 32}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 32, !skips, 33},
        {"protected index 35", true, {{0xA3, 35}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 35, !skips, 36},
        {"unprotected index 32", false, {{0xA3, 32}, {kOwnCommand, enable, true}, {0xC3, 0x42, true}}, 32, true, 33},
        {"no write enable", true, {{0xA3, 20}, {0xC3, 0x42, true}}, 20, false, 20},
        {"another frame after 132", true, {{0xA3, 20}, {kOwnCommand, enable, true}, {0xA3, 20}, {0xC3, 0x42, true}}, 20, false, 20},
        {"without the frame flag", true, {{0xA3, 20}, {kOwnCommand, enable, true}, {0xC3, 0x42}}, 20, false, 20},
        {"132 without the frame flag", true, {{0xA3, 20}, {kOwnCommand, enable}, {0xC3, 0x42, true}}, 20, false, 20},
        {"132 to another device", true, {{0xA3, 20}, {kOwnCommand + 2, enable, true}, {0xC3, 0x42, true}}, 20, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m = std::make_unique<ModelBed>(T(), GetParam().subFamily);
        m->SetE2(CBaseDaliDE::kE2Options, c.protect ? 1 : 0);
        const uint8_t before = D().E2(c.index);
        // If the byte already held the value to be written, a refused write could not be told from
        // an accepted one.
        ASSERT_NE(before, 0x42);
        m->Run(c.steps);
        EXPECT_EQ(D().E2(c.index), c.written ? 0x42 : before);
        EXPECT_EQ(D().model.GetDTR(), c.dtr);
    }
}

TEST_P(ControlModelTest, MemoryWritesAndReadsStopAtTheEndOfTheImage)
{
    // The first write goes to index 127 or 255, the second to whatever the DTR holds afterwards.
    // That is 128, outside the shorter image, or 0 after the 8-bit wrap.
    const uint8_t last = static_cast<uint8_t>(T().imageLength - 1);
    const uint8_t first = D().E2(0);
    m->Run({{0xA3, last}, {kOwnCommand, 132, true}, {0xC3, 0x42, true}, {0xC3, 0x43, true}});
    EXPECT_EQ(D().E2(last), 0x42);
    if (T().imageLength == 128) {
        // Nothing beyond the image, and the DTR stays at its end.
        EXPECT_EQ(D().model.GetDTR(), 128);
    } else {
        // The 8-bit DTR of a 256-byte image goes round to 0, which is protected.
        EXPECT_EQ(D().model.GetDTR(), 0);
        EXPECT_EQ(D().E2(0), first);
    }

    // Five reads from two bytes before the end: a 128-byte image goes 126, 127, 128 and stays
    // there, while a 256-byte image goes 254, 255, 0, 1, 2, 3.
    const uint8_t start = static_cast<uint8_t>(T().imageLength - 2);
    m->Run({{0xA3, start}});
    for (int i = 0; i < 5; ++i)
        m->Run({{kOwnCommand, 154, true}});
    EXPECT_EQ(D().model.GetDTR(), T().imageLength == 128 ? 128 : 3);

    // Command 155 has a limit of its own that does not depend on the image length: from 62 the DTR
    // goes to 63 and 64, and the remaining three frames leave it there.
    m->Run({{0xA3, 62}});
    for (int i = 0; i < 5; ++i)
        m->Run({{kOwnCommand, 155, true}});
    EXPECT_EQ(D().model.GetDTR(), 64);

    // Without the frame flag "Read E2" counts nothing.
    m->Run({{0xA3, 10}, {kOwnCommand, 154}});
    EXPECT_EQ(D().model.GetDTR(), 10);
}

// ---- Group frames and the input state bits -------------------------------------------------

TEST_P(ControlModelTest, FramesSetTheStateBitsOfTheInputsWhoseTargetTheyConcern)
{
    // Input 0 targets device 10, input i >= 1 group i % 4; input 4 has kind bit 3.
    m->SetRecordKind(4, 0x08);
    // The masks are computed from the record count so that the script fits each class. The shift
    // used for the full mask requires fewer than 32 records.
    const uint32_t n = T().recordCount;
    uint32_t group1 = 0, group2 = 0, all = (1u << n) - 1, low = 0, high = 0;
    for (uint32_t i = 1; i < n; ++i) {
        group1 |= i % 4 == 1 ? 1u << i : 0;
        group2 |= i % 4 == 2 ? 1u << i : 0;
    }
    // The conditional selects which mask is modified: inputs below disableSplit go into low, the
    // others into high. Input 4 adds nothing, since its kind bit 3 exempts it from being disabled.
    for (uint32_t i = 0; i < n; ++i)
        (i < T().disableSplit ? low : high) |= i == 4 ? 0 : 1u << i;
    // Broadcasts are expected to change every input except 4, which keeps its off and down bits
    // clear throughout.
    const uint32_t plain = all & ~(1u << 4);
    // Only the sensor has the commands of its own inputs 1 to 3.
    const bool sensor = T().sensorDisableCommands;
    struct Expect {
        const char* what;
        Step frame;
        uint32_t off, down, disabled;
        bool addressed;
    };
    // Expected masks accumulate from row to row. Level 0 sets both off and down, but level 100
    // clears off alone, so group 2 stays marked as down. Device 10's frame changes input 0 yet
    // does not count as addressed. The sensor rows need inputs 1 to 3 below disableSplit: 0x30
    // adds 0xC, 0x32 adds 0x2, 0x31 removes 0xC, and so 0x2 survives 0x8D.
    const Expect script[] = {
        {"a group no input has", {0x8F, 0}, 0, 0, 0, false},
        {"OFF to group 1", {0x83, 0}, group1, group1, 0, true},
        {"RECALL MAX to group 1", {0x83, 5}, 0, 0, 0, true},
        {"DOWN to group 1", {0x83, 2}, 0, group1, 0, true},
        {"UP to group 1", {0x83, 1}, 0, 0, 0, true},
        {"STEP DOWN AND OFF", {0x83, 7}, 0, group1, 0, true},
        {"level 0 to group 2", {0x84, 0}, group2, group1 | group2, 0, true},
        {"level 100 to group 2", {0x84, 100}, 0, group1 | group2, 0, true},
        {"level 0 to device 10", {20, 0}, 1, 1 | group1 | group2, 0, false},
        {"a query to group 1", {0x83, 160}, 1, 1 | group1 | group2, 0, true},
        {"OFF broadcast", {0xFF, 0}, plain, plain, 0, true},
        {"command 30 broadcast", {0xFF, 30}, plain, plain, 0, true},
        {"ON AND STEP UP broadcast", {0xFF, 8}, 0, 0, 0, true},
        {"level 0 with the flag is no plain frame", {0xFE, 0, true}, 0, 0, 0, true},
        {"OFF broadcast with the flag", {0xFF, 0, true}, plain, plain, 0, true},
        {"0x8A disables the low inputs", {0xFF, 0x8A, true}, plain, plain, low, true},
        {"0x8C disables the high inputs", {0xFF, 0x8C, true}, plain, plain, low | high, true},
        {"0x8B enables the low inputs", {0xFF, 0x8B, true}, plain, plain, high, true},
        {"0x8A without the flag", {0xFF, 0x8A}, plain, plain, high, true},
        {"0x30 disables inputs 2 and 3", {0xFF, 0x30, true}, plain, plain, sensor ? high | 0xC : high, true},
        {"0x32 disables input 1", {0xFF, 0x32, true}, plain, plain, sensor ? high | 0xE : high, true},
        {"0x31 enables inputs 2 and 3", {0xFF, 0x31, true}, plain, plain, sensor ? high | 0x2 : high, true},
        {"0x8D enables the high inputs", {0xFF, 0x8D, true}, plain, plain, sensor ? 0x2u : 0u, true},
    };
    for (const Expect& e : script) {
        SCOPED_TRACE(e.what);
        m->Run({e.frame});
        EXPECT_EQ(m->Bits(Model::kSetOff), e.off);
        EXPECT_EQ(m->Bits(Model::kSetDown), e.down);
        EXPECT_EQ(m->Bits(Model::kSetDisabled), e.disabled);
        EXPECT_EQ(D().model.IsAddressed(), e.addressed);
    }
}

TEST_P(ControlModelTest, AnInputsOwnFrameIsRaisedToTheClassAndQueriesSkipTheInputsOnlyOnTheMultisensor)
{
    // Address 0x83 is the command address of group 1, so inputs 1, 5, 9 and so on should be
    // raised, as far as the class has them. The vector comparison also fixes the ascending order
    // and rules out duplicates.
    m->Run({{0x83, ModelTestDE::kInputData}});
    std::vector<uint32_t> own;
    for (const auto& s : D().seen)
        if (s.own)
            own.push_back(s.input);
    std::vector<uint32_t> expected;
    for (uint32_t i = 1; i < T().recordCount; ++i)
        if (i % 4 == 1)
            expected.push_back(i);
    EXPECT_EQ(own, expected);

    // Input 3 sends the device's own command 64 + 3.
    m->SetRecordKind(3, 0x10);
    D().seen.clear();
    // The log is emptied before each frame, since the checks depend on what that single frame
    // reached. A query is processed without visiting the inputs on the multisensor, whereas the
    // other classes still visit them.
    m->Run({{kOwnCommand, 160}});
    EXPECT_EQ(D().seen.empty(), IsMultisensor());
    D().seen.clear();
    m->Run({{kOwnCommand, 67, true}});
    ASSERT_EQ(D().seen.size(), 1u);
    EXPECT_EQ(D().seen[0].input, 3u);
    EXPECT_TRUE(D().seen[0].own);
    // "Read Checksum" with the frame flag ends the processing before the inputs.
    D().seen.clear();
    m->Run({{kOwnCommand, 156, true}});
    EXPECT_TRUE(D().seen.empty());
}

TEST_P(ControlModelTest, PirRetriggerGoesToThePresenceMachineOnlyOnTheMultisensor)
{
    m->Run({{kOwnCommand, 40, true}});
    EXPECT_EQ(D().retriggers, 0u); // record 1 without kind bit 4
    // Kind bit 4 makes record 1 eligible for the retrigger. The same frame is sent before and
    // after setting it, so the difference comes from the kind alone.
    m->SetRecordKind(1, 0x10);
    m->Run({{kOwnCommand, 40, true}});
    EXPECT_EQ(D().retriggers, IsMultisensor() ? 1u : 0u);
}

// ---- The class's commands ----------------------------------------------------------------

TEST_P(ControlModelTest, TheClassCommandsFollowTheTableRow)
{
    m->Run({{kOwnCommand, 134, true}});
    EXPECT_EQ(D().model.GetFlag134(), T().hasFlag134);

    // Command 224 needs a selection bit of the class.
    m->Run({{kOwnCommand, 224, true}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2EventAddress), CBaseDaliDE::kEventAddressDefault);
    // Bit 1 alone satisfies only the slider, whose selection bits are 0x3. Bit 0, set further
    // down, satisfies every row.
    D().model.SetSelectionMask(0x2);
    m->Run({{kOwnCommand, 224, true}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2EventAddress), IsSlider() ? 255 : CBaseDaliDE::kEventAddressDefault);
    D().model.SetSelectionMask(0x1);
    m->Run({{kOwnCommand, 224, true}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2EventAddress), 255);

    // ADD TO GROUP reaches the group learning only while inputs are selected.
    m->Run({{kOwnCommand, 0x65}});
    // Command 0x65 carries the group number in its low four bits, hence 5. The second command, for
    // group 6, arrives with the selection cleared and must leave the list unchanged.
    EXPECT_EQ(D().learned, std::vector<uint8_t>{5});
    D().model.SetSelectionMask(0);
    m->Run({{kOwnCommand, 0x66}});
    EXPECT_EQ(D().learned, std::vector<uint8_t>{5});

    // Lock Panel, and TERMINATE unlocks.
    m->Run({{kOwnCommand, 225}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2State) & 0x80, 0);
    m->Run({{kOwnCommand, 225, true}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2State), 0x80 | ModelTestDE::kDefaultState);
    // Delivered as the device's own echo: it unlocks the panel by clearing bit 7 of the state, but
    // must not count as another sender's TERMINATE.
    m->Run({{0xA1, 0, false, true, 66}});
    EXPECT_EQ(D().E2(CBaseDaliDE::kE2State), ModelTestDE::kDefaultState);
    // Only a TERMINATE of another sender abandons the commissioning sequence.
    EXPECT_EQ(D().abandoned, 0u);
    m->Run({{0xA1, 0}});
    EXPECT_EQ(D().abandoned, T().terminateAbandonsCommissioning ? 1u : 0u);
}

TEST_P(ControlModelTest, ARESETWhileInputsAreSelectedResetsOnlyAnUnaddressedDevice)
{
    D().model.SetSelectionMask(1);
    m->Run({{0xFF, 32}, {0xFF, 32}});
    EXPECT_EQ(D().resets, 0u);
    m->SetE2(CBaseDaliDE::kE2ShortAddress, 63);
    // The frame in front separates this pair from the two resets sent earlier; otherwise the first
    // reset here would already complete a pair with the previous one. Broadcast is used because
    // the device no longer answers to its old address.
    m->Run({{0xA3, 0}, {0xFF, 32}, {0xFF, 32}});
    EXPECT_EQ(D().resets, 1u);
}

// ---- Input events ------------------------------------------------------------------------

TEST_P(ControlModelTest, AnInputActsUnlessItsKindForbidsOrItIsDisabled)
{
    // Event 1 is a press of input 1, and adding 0x40 makes it a hold. The disabled bit blocks both
    // unless kind bit 3 is set. Low kind bits of 7 block the input as well; bit 4 lifts that block
    // but not the disabled one.
    struct Case {
        const char* what;
        uint8_t kind;
        bool disabled;
        uint32_t event;
        bool accepted;
    };
    const Case cases[] = {
        {"plain", 0, false, 1, true},
        {"disabled", 0, true, 1, false},
        {"disabled hold", 0, true, 1 | 0x40, false},
        {"kind bit 3 over disabled", 0x08, true, 1, true},
        {"kind 7", 0x07, false, 1, false},
        {"kind 7 with bit 4", 0x17, false, 1, true},
        {"kind 7 with bit 4, disabled", 0x17, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->SetRecordKind(1, c.kind);
        D().model.SetStateBit(Model::kSetDisabled, 1, c.disabled);
        EXPECT_EQ(D().ExecuteKeyAction(c.event), c.accepted);
    }
    // Event codes past the records are the class's own and always act.
    D().model.SetStateBit(Model::kSetDisabled, 1, true);
    // Input 1 is left disabled here to show that its state bit has no influence on an event code
    // equal to the record count.
    EXPECT_TRUE(D().ExecuteKeyAction(T().recordCount));

    // A disabled input's press is not taken.
    m->SetRecordKind(1, 0);
    // Called with false this reports a press, with true a release. An accepted press stores the
    // input as the pending event and queues work that asks for the device to be polled;
    // ServiceTimer does the sending later.
    D().StopKeyTimer(1, false);
    EXPECT_EQ(D().m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);
    D().model.SetStateBit(Model::kSetDisabled, 1, false);
    D().StopKeyTimer(1, false);
    EXPECT_EQ(D().m_PendingInputEvent, 1);
    ASSERT_FALSE(m->Subnet().queued.empty());
    EXPECT_EQ(m->Subnet().queued.back().priority & CBaseDaliDE::kWorkPollMe, CBaseDaliDE::kWorkPollMe);
}

// ---- Transmit ----------------------------------------------------------------------------

using Frames = std::vector<std::vector<uint32_t>>;

// Reading also empties the list, so each call returns just the frames sent since the previous one.
// A triple holds flags, address and command in that order.
Frames Sent(dalitest::DaliSubnetBranch& subnet)
{
    Frames out;
    for (const auto& f : subnet.frames)
        out.push_back({f.flags, f.address, f.command});
    subnet.frames.clear();
    return out;
}

TEST_P(ControlModelTest, ARequestGoesOutInItsOrderWithFramesAAndBTwice)
{
    Model& model = D().model;
    model.targetAddress = 0x84;
    model.dataA = 1;
    model.dataB = 2;
    model.dataC = 3;
    model.dtrValue = 9;
    // The bits select which prepared values go out, and the model fixes the order: DTR, A, B, C.
    // Flag 0x80 marks a frame as sent twice, so A and B show 0xD0 where the others show 0x50.
    // Target 0x84 becomes 0x85 for commands and stays 0x84 for a direct level.
    D().machineRequest = Model::kRequestDTR | Model::kRequestA | Model::kRequestB | Model::kRequestC;
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0x50, 0xA3, 9}, {0xD0, 0x85, 1}, {0xD0, 0x85, 2}, {0x50, 0x85, 3}}));
    EXPECT_EQ(D().m_RequestByte, 0);
    EXPECT_EQ(D().m_SendTwiceMask, 0xFF);

    // Frame C as a direct level.
    D().machineRequest = Model::kRequestC | Model::kRequestCDirect;
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0x50, 0x84, 3}}));
    EXPECT_EQ(D().commissioningRuns, 0u);

    // Nothing to do: the commissioning sequence gets its turn.
    EXPECT_FALSE(D().ServiceTimer());
    // The commissioning counter was still 0 after the passes that sent something, so the sequence
    // runs only on a pass that has no request to send.
    EXPECT_TRUE(Sent(m->Subnet()).empty());
    EXPECT_EQ(D().commissioningRuns, 1u);

    // While another master commissions the line, a request built is dropped.
    m->Run({{0xA5, 0}});
    D().machineRequest = Model::kRequestA;
    EXPECT_FALSE(D().ServiceTimer());
    EXPECT_TRUE(Sent(m->Subnet()).empty());
}

TEST_P(ControlModelTest, APressSendsTheInputsFrameAndItsEchoClearsTheSameEventPending)
{
    D().StopKeyTimer(2, false);
    EXPECT_EQ(D().m_PendingInputEvent, 2);
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(D().events, std::vector<uint8_t>{2});
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0xD0, 0x85, ModelTestDE::kInputData}}));
    EXPECT_EQ(D().m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);

    // The same input again before the line echoed the first: the echo takes it.
    D().StopKeyTimer(2, false);
    // The echo is matched by the tag of the last frame sent, which is input 2. A pending event for
    // that same input is regarded as done and removed; a different input's event must survive.
    D().Frame(0x85, ModelTestDE::kInputData, false, 1);
    EXPECT_EQ(D().m_LastConfirmedTag, 2);
    EXPECT_EQ(D().m_PendingInputEvent, CBaseDaliDE::kNoInputEvent);
    // Another input's event stays; a frame of another sender sets the tag 0x80.
    D().StopKeyTimer(3, false);
    D().Frame(0x85, ModelTestDE::kInputData, false, 1);
    EXPECT_EQ(D().m_PendingInputEvent, 3);
    D().Frame(0x85, ModelTestDE::kInputData);
    EXPECT_EQ(D().m_LastConfirmedTag, Model::kTagOtherSender);
}

TEST_P(ControlModelTest, AHoldIsPacedAt100MillisecondsAndTheReleaseEndsIt)
{
    // A hold before the device has sent any request: the paced frames go once.
    D().ExecuteKeyActionEx(1);
    EXPECT_EQ(D().m_PendingInputEvent, 1 | CBaseDaliDE::kPressBit);
    // This pass consumes the hold event and starts the repeat timer. Sending begins only when the
    // timer expires, so the first paced frame appears after a full 100 milliseconds.
    EXPECT_FALSE(D().ServiceTimer()); // the timer runs: nothing yet
    EXPECT_EQ(D().events, std::vector<uint8_t>{0x41});
    EXPECT_TRUE(Sent(m->Subnet()).empty());
    m->timers.Advance(99);
    EXPECT_FALSE(D().ServiceTimer());
    m->timers.Advance(1);
    EXPECT_EQ(D().GetPendingWork() & CBaseDaliDE::kWorkPollMe, CBaseDaliDE::kWorkPollMe);
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(D().m_SendTag, Model::kTagPaced);
    // Flag 0x80 is absent because m_SendTwiceMask gets its value from the first request, and none
    // has been sent yet. The same hold shows 0xD0 further down.
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0x50, 0x83, ModelTestDE::kInputData}}));
    m->timers.Advance(100);
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet()).size(), 1u);

    // A press while the hold repeats waits for the release.
    D().StopKeyTimer(2, false);
    // The press stays pending while the repeat is active: nothing is sent and the event list still
    // holds the hold alone.
    EXPECT_FALSE(D().ServiceTimer());
    EXPECT_EQ(D().events.size(), 1u);

    D().StopKeyTimer(1, true);
    EXPECT_EQ(D().m_RepeatMode, 0);
    EXPECT_FALSE(D().IsKeyTimerRunning(Model::kPollTimerKind));
    // Five periods pass after the release. The next pass must yield the waiting press and nothing
    // else, which proves that the repeat has really stopped.
    m->timers.Advance(500);
    // The press: a request, so the echo mask is set from now on.
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0xD0, 0x85, ModelTestDE::kInputData}}));
    EXPECT_FALSE(D().ServiceTimer());

    // A hold now: the paced frames go twice.
    D().ExecuteKeyActionEx(1);
    EXPECT_FALSE(D().ServiceTimer());
    m->timers.Advance(100);
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0xD0, 0x83, ModelTestDE::kInputData}}));

    // No paced frame while another master commissions the line.
    m->Run({{0xA5, 0}});
    // INITIALISE has put the device into the initialised state, so the expired period produces no
    // frame although the hold is still active.
    m->timers.Advance(100);
    EXPECT_FALSE(D().ServiceTimer());
    EXPECT_TRUE(Sent(m->Subnet()).empty());
}

TEST_P(ControlModelTest, TheOwnLevelRepeatGoesOnceAsADirectLevel)
{
    Model& model = D().model;
    model.targetAddress = 0x84;
    model.dataA = 120;
    // Starts the repeat without an input event, so the frame is built from targetAddress and
    // dataA: 120 as a level to group 2, with address bit 0 clear.
    model.StartModelTimer(Model::kRepeatOwnLevel);
    m->timers.Advance(100);
    EXPECT_TRUE(D().ServiceTimer());
    const Frames sent = Sent(m->Subnet());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 0x84u);
    EXPECT_EQ(sent[0][2], 120u);
    EXPECT_EQ(D().m_RepeatMode & Model::kRepeatOwnLevel, 0);
    // The own-level repeat ends itself after one frame. On the multisensor it hands over to the
    // input repeat, while on the other classes that bit stays clear.
    EXPECT_EQ(D().m_RepeatMode & Model::kRepeatInput, IsMultisensor() ? Model::kRepeatInput : 0);
}

TEST_P(ControlModelTest, AResentFrameGoesOnceUntilItsEcho)
{
    Model& model = D().model;
    m->Run({{kOwnCommand, 40}});
    // Takes the frame received last and gives it a new target. Address 13 has bit 0 set, so target
    // 0x20 goes out as 0x21 with the data 40 unchanged.
    model.QueueFrameResend(0x20);
    EXPECT_EQ(D().m_ResendFlags, 1);
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(D().m_SendTag, Model::kTagResend);
    // Data 40 goes with the frame flag; bit 0 of the address follows the frame.
    EXPECT_EQ(Sent(m->Subnet()), (Frames{{0x58, 0x21, 40}}));
    // Bit 0 means a resend is pending and bit 1 that it has been sent and awaits its echo. While
    // either is outstanding a further request is ignored; the echo clears both.
    EXPECT_EQ(D().m_ResendFlags, 3);
    model.QueueFrameResend(0x30); // already pending: nothing
    D().Frame(0x21, 40, true, 1);
    EXPECT_EQ(D().m_ResendFlags, 0);
    // The device's own resent frame is not queued again.
    model.QueueFrameResend(0x30);
    // The last frame on the line is now the device's own resend. Refusing to queue it keeps the
    // device from forwarding its own output over and over.
    EXPECT_EQ(D().m_ResendFlags, 0);
    // And the next frame goes out without the extension flag.
    D().machineRequest = Model::kRequestA;
    model.targetAddress = 0x84;
    EXPECT_TRUE(D().ServiceTimer());
    EXPECT_EQ(Sent(m->Subnet())[0][0], 0xD0u);
}

// Without this line the parameterised tests above would have no rows to run with. A class added to
// the table is picked up here automatically.
INSTANTIATE_TEST_SUITE_P(Classes, ControlModelTest, ::testing::ValuesIn(kRows), RowName);

// ---- Shared operations -------------------------------------------------------------------

TEST(ControlModelSharedTest, TheImageHasTheClassLengthAndADeviceWithoutASubnetSendsNothing)
{
    dalitest::RegisterDaliProducts();
    for (const ClassRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // Built directly and not added to a tree, so it has no subnet. The product lookup needs
        // the registration done at the top of this test, because no ModelBed is created to do it.
        ModelTestDE lone(row.traits, row.subFamily, kId, GetNodeFactory().GetProductInfoBySubFamily(row.subFamily));
        EXPECT_EQ(lone.GetE2Size(), row.traits.imageLength);
        EXPECT_EQ(lone.E2(row.traits.imageLength - 1), 0xFF); // all ones until the defaults
        lone.SetDefaults(0);
        EXPECT_EQ(lone.E2(row.traits.imageLength - 1), 0);
        // Without a subnet the frame goes nowhere (an assertion) and the step still ends.
        lone.SendModelFrame(0x83, 5, true, false);
        // The request must be completed even though its frame cannot be delivered: the pass
        // reports work done and leaves no request bits behind, so the device does not get stuck on
        // it.
        lone.machineRequest = CDaliControlModel::kRequestA;
        EXPECT_TRUE(lone.ServiceTimer());
        EXPECT_EQ(lone.m_RequestByte, 0);
    }
}

} // namespace
