// The line's fade table: the fade time, fast fade and fade rate set before a
// request, the frames of each request, the priority of levels over steps, the
// merging of a group's identical requests into one DALI group frame and the
// DALI groups given to the logical groups with the most loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "devices/LoadIntDE.h"
#include "devices/Operation.h"
#include "foundation/ColourValue.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationSendLevel.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

// While held, a line without a thread queues its work instead of running it
// at once, so that a test sees what is stored before it goes out.
class CDaliSubnetTestAccess {
public:
    // Sets the line's own mark that a run is under way. Clearing it does not start the queued work
    // by itself, so a test that wants the frames must queue the work again afterwards, as Release
    // does.
    static void Hold(CDaliSubnet& line, bool on) { line.m_bRunningAtOnce = on; }
};

namespace {

using linetest::HistoryWords;
using linetest::TestLine;

// One DALI forward frame as it lies in the transmit packet: a byte of flags for the driver, then
// the address and data bytes of the bus. The defaulted comparison lets whole frame lists be
// compared in one expectation.
struct Frame {
    uint8_t flags;
    uint8_t address;
    uint8_t data;
    bool operator==(const Frame&) const = default;
};

// Found by the test framework when an expectation fails. The bytes are widened to unsigned because
// a uint8_t would be printed as a character, and the stream is set back to decimal for whatever
// follows.
std::ostream& operator<<(std::ostream& out, const Frame& f)
{
    return out << std::hex << "{0x" << unsigned{f.flags} << ", 0x" << unsigned{f.address} << ", 0x"
               << unsigned{f.data} << "}" << std::dec;
}

using Frames = std::vector<Frame>;

// The frames of the line's transmit packet.
Frames PacketFrames(const CDaliSubnet& line)
{
    Frames frames;
    const uint8_t* packet = line.GetTransmitPacket();
    // Byte 0 of the packet is not part of a frame, so frame i starts at 1 + 3 * i: frame 0 is
    // bytes 1 to 3 and frame 2 is bytes 7 to 9.
    for (uint32_t i = 0; i < line.GetFrameCount(); ++i)
        frames.push_back({packet[1 + 3 * i], packet[2 + 3 * i], packet[3 + 3 * i]});
    return frames;
}

// A function in spite of its name. The frame loads the value into the gear's data transfer
// register, from which the store frames below take their operand, so it has to stand before the
// store frame it belongs to.
const Frame kDtr0(uint8_t value)
{
    return {0x50, 0xA3, value};
}
// Address byte 0xFF is a command to every gear on the line. A store frame carries no value of its
// own; what it stores is whatever the last DTR0 frame loaded.
constexpr Frame kStoreFadeTime{0xD0, 0xFF, 0x2E};
constexpr Frame kStoreFadeRate{0xD0, 0xFF, 0x2F};
constexpr Frame kStoreExtendedFade{0xD0, 0xFF, 0x30};
// Opens the command set of device type 6 for the next command, so this frame must come directly
// before kStoreFastFade and after the DTR0 frame with the value.
constexpr Frame kEnableDt6{0x50, 0xC1, 0x06};
constexpr Frame kStoreFastFade{0xD0, 0xFF, 0xE4};

// The third argument ends up in data, which is a fade in hundredths of a second for scenes and
// levels but a fade rate word for up and down. The type is a set of bits for the ways a fade may
// be set: 0x01 the standard fade time, 0x02 the fast fade, 0x04 and 0x08 the extended fade.
DaliMessage Request(uint16_t state, uint16_t value, uint32_t fade, uint32_t type = 1)
{
    DaliMessage message;
    message.kind = state;
    message.value = value;
    message.data = fade;
    message.levelKind = type;
    return message;
}

// ---- A bare line: the set-up frames and the frames of each request -------------------------

class DaliFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_SUBNETS, DL_DETAIL);
    }
    void TearDown() override { CDaliSubnetTestAccess::Hold(line, false); }

    // What one call appended to the packet; the packet is emptied afterwards.
    template <class Call>
    Frames Appended(Call call)
    {
        // Empties the packet first, so that frames left by an earlier call are not counted as this
        // call's.
        line.ResetDriverState();
        call();
        // The frames are copied out of the line's own buffer before the second reset empties it.
        Frames frames = PacketFrames(line);
        line.ResetDriverState();
        return frames;
    }

    // Each test gets a new line, so its fade caches start in the state the constructor gives them,
    // and the expected frames depend on that.
    TestLine line;
};

// Fades are in hundredths of a second. A fade of 150 (1.5 s) is above entry 3 and takes entry 4,
// which is 200. The limits are tested on both sides: 50 still counts as no fade while 51 takes
// index 1, and a fade past the end of the table stays at 15.
TEST_F(DaliFadeTest, TheFadeTimeIndexIsTheFirstTableTimeAtLeastTheFade)
{
    struct Case {
        uint32_t fade;
        uint8_t index;
    };
    for (const Case c : {Case{0, 0}, Case{50, 0}, Case{51, 1}, Case{71, 1}, Case{150, 4}, Case{200, 4},
                         Case{9051, 15}, Case{100000, 15}})
        EXPECT_EQ(CDaliSubnet::FadeTimeIndex(c.fade), c.index) << c.fade;
}

TEST_F(DaliFadeTest, TheFadeTimeTableFollowsTheDaliFormula)
{
    // DALI fade time: 0.5 s x sqrt(2)^index; index 0 stands for no fade.
    for (uint32_t i = 1; i < 16; ++i) {
        // In hundredths of a second, for example 50 * 2^(4/2) = 200 for index 4, the 2 s that the
        // cache tests below expect.
        const double expected = 50.0 * std::pow(std::sqrt(2.0), i);
        // The table holds whole hundredths while the formula gives fractions, 70.7 for index 1, so
        // a difference of up to 1 is accepted.
        EXPECT_NEAR(CDaliSubnet::kFadeTimes[i], expected, 1.0) << i;
    }
}

TEST_F(DaliFadeTest, AStandardFadeTimeIsStoredOnlyWhenTheCacheDiffers)
{
    // 150 is rounded up to table entry 4, so the gear is given 2 s, and the cache reports those
    // 200 hundredths rather than the 150 asked for.
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(150, 0x01); }), (Frames{kDtr0(4), kStoreFadeTime}));
    EXPECT_EQ(line.GetCachedFadeTime(), 4);
    EXPECT_EQ(line.GetCachedFadeTimeHundredths(), 200);
    // 190 differs from 150 but also leads to index 4. The comparison is made on the index, so
    // nothing is sent and the returned frame count is 0.
    EXPECT_TRUE(Appended([&] { EXPECT_EQ(line.PrepareFadeTime(190, 0x01), 0); }).empty());
    // An event makes the gear's setting unknown again.
    line.ReportEvent(DSE_NoReply, 0);
    // -1 stands for an unknown fade time, which matches no request and so makes the next one store
    // its time again, even an unchanged one.
    EXPECT_EQ(line.GetCachedFadeTimeHundredths(), -1);
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(150, 0x01); }), (Frames{kDtr0(4), kStoreFadeTime}));
}

TEST_F(DaliFadeTest, NoFadeClearsTheExtendedFadeAndSetsTheFastFadeOnce)
{
    // Type 0x07 permits all three settings. A fade of 30 is below the first real table time, so
    // the fade time becomes 0 and the fast fade carries the 300 ms, in steps of 25 ms: 300 / 25 =
    // 12. The return value is the number of frames, here 7.
    EXPECT_EQ(Appended([&] { EXPECT_EQ(line.PrepareFadeTime(30, 0x07), 7); }),
              (Frames{kDtr0(0), kStoreExtendedFade, kDtr0(0), kStoreFadeTime, kDtr0(12), kEnableDt6, kStoreFastFade}));
    // Despite its name this cache holds the fast fade value just stored, not the extended fade,
    // which was cleared to 0.
    EXPECT_EQ(line.GetCachedExtendedFade(), 12);
    // Fade time and fast fade are known now; the extended fade is cleared every time.
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(30, 0x07); }), (Frames{kDtr0(0), kStoreExtendedFade}));
    // Without bit 0x04 the extended fade is not touched, and the fade time is already 0. What is
    // left is the new fast fade, 200 ms / 25 ms = 8.
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(20, 0x03); }), (Frames{kDtr0(8), kEnableDt6, kStoreFastFade}));
}

// Gear uses its extended fade only while its fade time is 0, hence the zero stored first. The
// extended byte holds a unit in the high half and a count less one in the low half: 25000 is 250
// s, which rounds to 4 units of one minute and gives 0x43.
TEST_F(DaliFadeTest, AnExtendedFadeGoesBehindAFadeTimeOfZero)
{
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(25000, 0x04); }),
              (Frames{kDtr0(0), kStoreFadeTime, kDtr0(0x43), kStoreExtendedFade}));
    // Extended fades are cached with 16 added, so that they cannot be taken for one of the
    // standard indexes 0 to 15.
    EXPECT_EQ(line.GetCachedFadeTime(), 16 + 0x43);
    EXPECT_TRUE(Appended([&] { line.PrepareFadeTime(25000, 0x04); }).empty());
    // From one extended fade to another the fade time stays 0.
    EXPECT_EQ(Appended([&] { line.PrepareFadeTime(300, 0x04); }), (Frames{kDtr0(0x22), kStoreExtendedFade}));
    // Neither standard nor extended: the line's fade time is left alone.
    EXPECT_TRUE(Appended([&] { EXPECT_EQ(line.PrepareFadeTime(300, 0x02), 0); }).empty());
    // Type 16 is none of the fade bits. Like the fast fade bit alone with a fade too long for it,
    // it returns 0 and adds no frame.
    EXPECT_TRUE(Appended([&] { EXPECT_EQ(line.PrepareFadeTime(300, 16), 0); }).empty());
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade"), 1u);
}

TEST_F(DaliFadeTest, TheExtendedFadeByteRoundsToTheSmallestMultiplierThatFits)
{
    struct Case {
        uint32_t fade;
        uint32_t type;
        uint8_t value;
    };
    // Units by high half are 0.1 s, 1 s, 10 s, 1 min and 10 min, each counting 1 to 16. 164 gives
    // 16.4, rounded to 16 units of 0.1 s, so 0x1F; 165 would round to 17, so it moves on to 2
    // units of 1 s, 0x21. 6000 is 6 units of 10 s, 0x35. The 10 minute unit needs type 8: 99001
    // stops at 0x4F with type 4 but becomes 0x51 with type 8.
    const Case cases[] = {
        {0, 4, 0x10},      {10, 4, 0x10},     {14, 4, 0x10},     {15, 4, 0x11},
        {164, 4, 0x1F},    {165, 4, 0x21},    {25000, 4, 0x43},  {99000, 4, 0x4F},
        {99001, 4, 0x4F},  {99001, 8, 0x51},  {2000000, 8, 0x5F}, {6000, 4, 0x35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDaliSubnet::EncodeExtendedFade(c.fade, c.type), c.value) << c.fade << " type " << c.type;
}

TEST_F(DaliFadeTest, TheFadeRateIsSentOnlyWhenItChanges)
{
    // Right after construction the cached rate is 7.
    EXPECT_TRUE(Appended([&] { EXPECT_FALSE(line.PrepareFadeRate(100)); }).empty());
    // A rate word of 0 also leaves the line at its rate of 7, so it neither sends a frame nor
    // reports a change.
    EXPECT_TRUE(Appended([&] { EXPECT_FALSE(line.PrepareFadeRate(0)); }).empty());
    struct Case {
        uint32_t word;
        uint8_t code;
    };
    // Doubling the word lowers the code by 2, as 64 gives 11 and 128 gives 9, because a lower DALI
    // fade rate code means a faster fade. 100 is not on that scale and gives 7. It comes last,
    // when the cache holds 3, so this time the 7 has to be sent.
    for (const Case c : {Case{64, 11}, Case{128, 9}, Case{512, 5}, Case{1024, 3}, Case{100, 7}}) {
        // The result tells the caller whether frames were added. The second, identical call must
        // find the new code in the cache, or each up or down request would be preceded by the same
        // two frames.
        EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.PrepareFadeRate(c.word)); }), (Frames{kDtr0(c.code), kStoreFadeRate}))
            << c.word;
        EXPECT_TRUE(Appended([&] { EXPECT_FALSE(line.PrepareFadeRate(c.word)); }).empty()) << c.word;
    }
}

// The line remembers a value per destination, with 0xFF for unknown. Destinations overlap, since a
// gear listens to its short address, its groups and the broadcast, so writing one of them can make
// what is known of another untrue.
TEST_F(DaliFadeTest, AnAddressFadeTimeForgetsTheOverlappingDestinations)
{
    // 127 reaches all gear, so the value holds for short address 5 as well, and the line's cached
    // fade rate follows it.
    line.SetAddressFadeTime(127, 3);
    EXPECT_EQ(line.GetAddressFadeTime(5), 3);
    EXPECT_EQ(line.GetCachedFadeRate(), 3);
    // A short address leaves the other short addresses as they are.
    line.SetAddressFadeTime(5, 5);
    EXPECT_EQ(line.GetAddressFadeTime(5), 5);
    EXPECT_EQ(line.GetAddressFadeTime(6), 3);
    // Short address 5 may be a member of any group, and it now holds 5 instead of 3. Neither a
    // group nor the broadcast has one common value any more.
    EXPECT_EQ(line.GetAddressFadeTime(70), 0xFF);
    EXPECT_EQ(line.GetAddressFadeTime(127), 0xFF);
    // A wider destination forgets everything that differs from it.
    line.SetAddressFadeTime(64, 3);
    // Which gear belongs to the group at 64 is not known here. Address 5 held 5 and may now hold
    // 3, so it is forgotten; address 6 held 3 and has 3 whether it is a member or not.
    EXPECT_EQ(line.GetAddressFadeTime(5), 0xFF);
    EXPECT_EQ(line.GetAddressFadeTime(6), 3) << "the same value is kept";
    EXPECT_EQ(line.GetAddressFadeTime(64), 3);
    line.SetAddressFadeTime(128, 1);
    line.SetAddressFadeTime(3, 16);
    // One report for destination 128, which is past the broadcast at 127, and one for value 16,
    // which is past the last code 15.
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade"), 2u);
}

// The index of the fade table chooses the destination: 0 to 63 are short addresses, 64 to 79
// groups and 80 the broadcast.
TEST_F(DaliFadeTest, EachRequestBecomesItsCommandFrameAfterItsFadeSetting)
{
    CDaliSubnetTestAccess::Hold(line, true);
    struct Case {
        const char* what;
        uint8_t index;
        DaliMessage request;
        Frames frames;
    };
    // A group's address byte is 0x80 | group << 1, with bit 0 set for a command and clear for a
    // direct level. Scene 5 for index 67, group 3, is thus 0x87 with data 0x10 + 5. The values
    // 128, 129 and 130 are no scenes but the levels 0, 1 and 254, which go out as direct levels.
    const Case cases[] = {
        {"scene", 67, Request(DALISendRq_Command, 5, CDaliSubnet::kNoFadeChange), {{0x50, 0x87, 0x15}}},
        {"off", 64 + 2, Request(DALISendRq_Command, 128, CDaliSubnet::kNoFadeChange), {{0x50, 0x84, 0x00}}},
        {"level 1", 80, Request(DALISendRq_Command, 129, CDaliSubnet::kNoFadeChange), {{0x50, 0xFE, 0x01}}},
        {"level 254", 73, Request(DALISendRq_Command, 130, CDaliSubnet::kNoFadeChange), {{0x50, 0x92, 0xFE}}},
        {"step up", 73, Request(DALISendRq_StepUp, 3, CDaliSubnet::kNoFadeChange), {{0x50, 0x93, 0x03}}},
        {"step down", 73, Request(DALISendRq_StepDown, 3, CDaliSubnet::kNoFadeChange), {{0x50, 0x93, 0x04}}},
        {"up", 73, Request(DALISendRq_Up, 3, 0), {{0x50, 0x93, 0x01}}},
        {"down", 80, Request(DALISendRq_Down, 3, 0), {{0x50, 0xFF, 0x02}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.StoreModifier(c.index, c.request);
        EXPECT_NE(line.GetSubnetWork() & CDaliSubnet::kWorkFades, 0u);
        // kNoFadeChange, and a rate of 0 for up and down, need no set-up frames, so one call is
        // enough to send the request.
        EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), c.frames);
        EXPECT_EQ(line.GetFadeEntry(c.index).kind, DALISendRq_None);
        EXPECT_FALSE(line.GenerateFade()) << "the table is empty again";
    }
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade"), 0u);
}

// A level with colour takes more than one frame, so GenerateFade does not write it into the packet
// but starts an operation. The colour step is used only when the colour's kind fits the option the
// load asked for; otherwise the plain level is sent.
TEST_F(DaliFadeTest, ALevelGoesOutAsAnOperationWithTheColourStepTheLoadAskedFor)
{
    CDaliSubnetTestAccess::Hold(line, true);
    ColourValue xy;
    xy.SetXY(0.3, 0.3);
    ColourValue warm;
    warm.SetMirek(300);
    struct Case {
        const char* what;
        uint16_t level;
        ColourValue colour;
        uint32_t option;
        Frame first; // of the operation's first packet
    };
    // The first frame already tells the steps apart. 300 mirek is 0x012C and 0.3 of the 16-bit xy
    // range is about 0x4CCC, and their high bytes 0x01 and 0x4C go to DTR1 first. A plain level
    // for index 65 is addressed to group 1, 0x82.
    const Case cases[] = {
        {"colour temperature", 200, warm, COperationSendLevel::kStateColourTemperature, {0x51, 0xC3, 0x01}},
        {"xy", 200, xy, COperationSendLevel::kStateColourXY, {0x51, 0xC3, 0x4C}},
        {"RGBWAF from xy", 200, xy, COperationSendLevel::kStateRgb, {0x50, 0xA3, 0x80}},
        {"a colour the gear does not take", 200, warm, COperationSendLevel::kStateColourXY, {0x50, 0x82, 200}},
        {"no colour", 200, ColourValue(), COperationSendLevel::kStateColourTemperature, {0x50, 0x82, 200}},
        {"level only", 200, xy, COperationSendLevel::kStateLevel, {0x50, 0x82, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaliMessage request = Request(DALISendRq_Level, c.level, CDaliSubnet::kNoFadeChange);
        uint32_t words[2];
        // The request carries a colour as two 32-bit words. Copying the bytes keeps their exact
        // pattern without reading a ColourValue through a pointer of another type.
        std::memcpy(words, &c.colour, sizeof(words));
        request.colour1 = words[0];
        request.colour2 = words[1];
        request.mode = c.option;
        line.StoreModifier(65, request);
        const Frames frames = Appended([&] {
            EXPECT_TRUE(line.GenerateFade());
            // Leaves only the lambda when it fails. Appended then returns no frames, and the check
            // for an empty list below ends the test before frames[0] is read.
            ASSERT_NE(line.GetCurrentOperation(), nullptr);
            // Called by hand because here no driver asks the operation for its first packet.
            line.GetCurrentOperation()->CreateTransaction();
        });
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], c.first);
    }
    // A kept level without a colour step leaves nothing to send.
    line.StoreModifier(65, Request(DALISendRq_Level, COperationSendLevel::kKeepLevel, CDaliSubnet::kNoFadeChange));
    // The result is true although no frame comes of it: the entry was taken from the table and is
    // dealt with.
    EXPECT_TRUE(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }).empty());
    EXPECT_EQ(line.GetCurrentOperation(), nullptr);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(DaliFadeTest, TheFadeSettingGoesOutOnePacketBeforeTheRequest)
{
    CDaliSubnetTestAccess::Hold(line, true);
    // The rate word 1024 needs code 3 while a new line has 7 cached, so the set-up takes the first
    // packet and the up command has to wait for the second.
    line.StoreModifier(64, Request(DALISendRq_Up, 0, 1024));
    EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), (Frames{kDtr0(3), kStoreFadeRate}));
    EXPECT_EQ(line.GetFadeEntry(64).kind, DALISendRq_Up) << "the entry waits for the next packet";
    EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), (Frames{{0x50, 0x81, 0x01}}));

    line.StoreModifier(80, Request(DALISendRq_Command, 2, 150, 0x01));
    // The first call changes the cache from unknown to 4. That is why the second call finds
    // nothing to set and sends scene 2, 0x10 + 2.
    EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), (Frames{kDtr0(4), kStoreFadeTime}));
    EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), (Frames{{0x50, 0xFF, 0x12}}));
    // With the cache at 4 the scene goes out at once.
    line.StoreModifier(80, Request(DALISendRq_Command, 3, 150, 0x01));
    EXPECT_EQ(Appended([&] { EXPECT_TRUE(line.GenerateFade()); }), (Frames{{0x50, 0xFF, 0x13}}));
}

// A scene or level fixes where the light ends up, whereas a step is relative to it. A step stored
// over a pending level would lose that target, but a level makes an earlier step pointless.
TEST_F(DaliFadeTest, AStepNeverReplacesAPendingLevelButALevelReplacesAStep)
{
    CDaliSubnetTestAccess::Hold(line, true);
    line.StoreModifier(64, Request(DALISendRq_Command, 4, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(64, Request(DALISendRq_StepUp, 9, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(64, Request(DALISendRq_Down, 9, 0));
    EXPECT_EQ(line.GetFadeEntry(64).kind, DALISendRq_Command);
    // Both the step up and the down request are refused, each with a line in the log.
    EXPECT_EQ(LinesContaining("Discard Modifier as higher priority message already stored 1 9").size(), 2u);

    line.StoreModifier(65, Request(DALISendRq_StepDown, 1, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(65, Request(DALISendRq_Command, 7, CDaliSubnet::kNoFadeChange));
    EXPECT_EQ(line.GetFadeEntry(65).kind, DALISendRq_Command);
    EXPECT_EQ(line.GetFadeEntry(65).value, 7);
    // A later request of any kind replaces a step.
    line.StoreModifier(66, Request(DALISendRq_StepDown, 1, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(66, Request(DALISendRq_Up, 2, 0));
    EXPECT_EQ(line.GetFadeEntry(66).kind, DALISendRq_Up);

    // The broadcast at 80 is the last entry, so 81 is reported and not stored.
    line.StoreModifier(81, Request(DALISendRq_Command, 7, 0));
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade"), 1u);
}

TEST_F(DaliFadeTest, TheSearchGoesOnFromTheCursorAndSkipsBadEntries)
{
    CDaliSubnetTestAccess::Hold(line, true);
    line.StoreModifier(70, Request(DALISendRq_Command, 1, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(66, Request(DALISendRq_Command, 2, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(68, Request(DALISendRq_Command, 77, CDaliSubnet::kNoFadeChange));
    line.StoreModifier(69, Request(9, 0, CDaliSubnet::kNoFadeChange));
    // Entries are taken in the order of the table and not in the order of storing, so 66 (group 2,
    // 0x85) goes before 70 although it was stored later. The next search starts behind it.
    EXPECT_EQ(Appended([&] { line.GenerateFade(); }), (Frames{{0x50, 0x85, 0x12}}));
    // The bad command and the bad state are dropped with a report each.
    EXPECT_EQ(Appended([&] { line.GenerateFade(); }), (Frames{{0x50, 0x8D, 0x11}}));
    // Value 77 is neither a scene nor one of the level values, and 9 is no request kind. Both are
    // passed over within the one call that also sends entry 70, so a bad entry does not cost a
    // packet.
    EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade"), 2u);
    EXPECT_FALSE(line.GenerateFade());
}

// ---- Loads on a line: what reaches the line, and the acceleration of groups ----------------

class DaliFadeLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        line = tree.Add(tree.router, std::make_unique<TestLine>());
        line->Online(true);
        (void)line->FindHistoryLog();
    }
    void TearDown() override
    {
        // A test that ended early may have left the line held.
        CDaliSubnetTestAccess::Hold(*line, false);
        // The line's own reports; the loads' gear models are not the subject here.
        EXPECT_EQ(standin::AssertsIn("DaliSubnet_fade") + standin::AssertsIn("DaliSubnet"), 0u);
        // The start-up mode belongs to the whole process, so the next test would otherwise run
        // with this fixture's value.
        GetApplicationState().SetStartUpMode(mode);
    }

    // Puts a load with default settings on the line at the short address and makes it a member of
    // the groups. The tree owns the load, while its product record stays with the fixture.
    CDaliGenericDE* AddLoad(uint32_t address, std::vector<uint32_t> groups = {})
    {
        products.push_back(loadtest::MakeLoadProduct(kKind));
        auto* load = tree.Add(line, std::make_unique<CDaliGenericDE>(kKind, address, products.back().get()));
        load->SetDefaults(0);
        load->SetE2Defaults();
        load->ClearModified();
        load->Online(true);
        for (const uint32_t group : groups)
            load->SetGroupMemberEx(group, false);
        return load;
    }

    // The line's own frames recorded since the last call: address and data bytes.
    std::vector<std::pair<uint8_t, uint8_t>> NewFrames()
    {
        // The history grows through the whole test. seen marks how far it was read, so a test
        // calls this once before the action to drop the set-up frames and once after it.
        const std::vector<uint32_t> words = HistoryWords(*line);
        std::vector<std::pair<uint8_t, uint8_t>> frames;
        for (size_t i = seen; i < words.size(); ++i) {
            const uint32_t word = words[i];
            // Words with these codes are events and other records, not frames of the bus.
            if (DaliHistoryWord::Code(word) >= DaliHistoryWord::kFirstMessageCode)
                continue;
            // A frame sent twice is recorded twice.
            if ((word & DaliHistoryWord::kSentTwice) && i > seen && words[i - 1] == word)
                continue;
            // The address byte is the lowest byte of the word and the data byte lies above it.
            frames.emplace_back(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8));
        }
        seen = words.size();
        return frames;
    }

    // A group-addressed lighting message, as the router passes it to the line.
    bool SendGroupMessage(uint16_t group, uint16_t command, uint16_t parameter, uint32_t data)
    {
        // Builds the message by hand: the header announces a group address, the next word holds
        // it, and one operation with one data word follows. The result is true when the line has
        // taken the message over and false when the router has to pass it to the loads.
        SysXMsgBuffer buffer{};
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
        buffer[1] = group;
        CXMsg msg;
        EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, parameter));
        msg.AddOperationData(data);
        return line->StoreOrProcessCommsMessage(msg);
    }

    // The held work runs at once.
    void Release()
    {
        // Must come before queueing, because a held line would only store the work again. Passing
        // the line's pending work bits starts what was collected meanwhile.
        CDaliSubnetTestAccess::Hold(*line, false);
        line->QueueDevice(static_cast<uint8_t>(CDaliSubnet::kSubnetAddress), line->GetSubnetWork());
    }

    static constexpr uint32_t kKind = 89;
    // Members are set up in the order they are declared. The old mode has to be read before
    // startUp replaces it, or TearDown would restore the 5.
    const int32_t mode = GetApplicationState().GetStartUpMode();
    bool startUp = (GetApplicationState().SetStartUpMode(5), true);
    CaptureLogFirst capture;
    ManualClock clock;
    // The comma expression makes the registration run while the fixture is built, before the tree
    // below is made.
    bool registered = (standin::RegisterStandInProducts(), true);
    // Declared before the tree and so destroyed after it: the loads hold plain pointers to these
    // records. Holding them by unique_ptr keeps the addresses fixed when the vector grows.
    std::vector<std::unique_ptr<CDaliDeviceProductInfo>> products;
    standin::StandInTree tree;
    TestLine* line = nullptr;
    size_t seen = 0;
};

TEST_F(DaliFadeLineTest, ALoadsLevelGoesOutAfterTheFadeTimeItNeeds)
{
    CDaliGenericDE* load = AddLoad(6);
    NewFrames();
    // Levels count 512 to the percent, so 25600 is 50 % and 51200 is 100 %. On the logarithmic
    // DALI curve 50 % is arc level 229 and 100 % is 254.
    load->SetTargetLevel(25600);
    load->NativeDirectLevel(25600, ColourValue(), 150, 0, 0xFFFF);
    using F = std::pair<uint8_t, uint8_t>;
    // Address 6 as a direct level is 6 << 1 = 12. The store frame is listed once although it is
    // recorded twice, because NewFrames joins such pairs.
    EXPECT_EQ(NewFrames(), (std::vector<F>{{0xA3, 4}, {0xFF, 0x2E}, {12, 229}}));
    EXPECT_EQ(load->GetLastMessageKind(), 0) << "the load's request has gone out";
    load->SetTargetLevel(51200);
    load->NativeDirectLevel(51200, ColourValue(), 150, 0, 0xFFFF);
    // The fade of 150 is already in the line's cache as index 4, so the second level needs no
    // set-up frames.
    EXPECT_EQ(NewFrames(), (std::vector<F>{{12, 254}}));
    EXPECT_EQ(line->GetSubnetWork() & CDaliSubnet::kWorkFades, 0u);
}

TEST_F(DaliFadeLineTest, ARequestOfARemovedDeviceIsNotSent)
{
    AddLoad(6);
    CDaliGenericDE* kept = AddLoad(7);
    NewFrames();
    CDaliSubnetTestAccess::Hold(*line, true);
    DaliMessage level;
    level.kind = DALISendRq_Command;
    level.value = 130;
    level.data = CDaliSubnet::kNoFadeChange;
    line->StoreModifier(6, level);
    line->StoreModifier(7, level);
    // The node leaves while its request is still stored in the table. RemoveSubNode hands it back
    // to the caller, hence the unique_ptr.
    std::unique_ptr<CXNode> removed(line->RemoveSubNode(6, false));
    ASSERT_NE(removed, nullptr);
    Release();
    using F = std::pair<uint8_t, uint8_t>;
    EXPECT_EQ(NewFrames(), (std::vector<F>{{14, 0xFE}})) << "only the device still on the line";
    EXPECT_EQ(kept->GetLastMessageKind(), 0);
}

TEST_F(DaliFadeLineTest, TheGroupsWithTheMostLoadsGetDaliGroups)
{
    // Groups 11 and 12 have five loads each, 13 three, 14 one, 15 none (in the tree only).
    const std::vector<std::vector<uint32_t>> memberships = {
        {11, 12, 13}, {11, 12, 13}, {11, 12, 13, 14}, {11, 12}, {11, 12},
    };
    std::vector<CDaliGenericDE*> loads;
    for (uint32_t i = 0; i < memberships.size(); ++i)
        loads.push_back(AddLoad(i, memberships[i]));
    line->AllocateAccelerationGroups();
    const auto& map = line->GetAccelerationMap();
    // Group 14 has a single load and gets no DALI group, as one group frame would save nothing
    // there; 15 has no loads at all.
    ASSERT_EQ(map.size(), 3u);
    struct Case {
        uint16_t group;
        uint32_t score;
        uint32_t daliGroup;
    };
    // The score is the number of loads, and DALI groups are given out from the highest score down.
    // 11 and 12 both have 5, and the lower number comes first.
    for (const Case c : {Case{11, 5, 0}, Case{12, 5, 1}, Case{13, 3, 2}}) {
        ASSERT_EQ(map.count(c.group), 1u) << c.group;
        const uint32_t record = map.at(c.group);
        EXPECT_EQ(record & AccelerationGroup::kScoreMask, c.score) << c.group;
        EXPECT_EQ(AccelerationGroup::DaliGroup(record), c.daliGroup) << c.group;
        EXPECT_NE(record & AccelerationGroup::kAllocated, 0u) << c.group;
        EXPECT_NE(record & AccelerationGroup::kLoadBits, 0u) << "the members marked it " << c.group;
    }
    // Bit n of the word is DALI group n. The first load is in 11, 12 and 13, which became 0, 1 and
    // 2, so 0x7; the fourth lacks 13, so 0x3.
    EXPECT_EQ(loads[0]->GetDaliGroupWord(), 0x7);
    EXPECT_EQ(loads[3]->GetDaliGroupWord(), 0x3);

    EXPECT_TRUE(line->CancelAcceleration(12));
    EXPECT_FALSE(line->CancelAcceleration(12)) << "no longer allocated";
    EXPECT_FALSE(line->CancelAcceleration(14));
}

TEST_F(DaliFadeLineTest, ALineScanRoundGivesOutTheGroupsUnlessAccelerationIsOff)
{
    AddLoad(0, {21});
    AddLoad(1, {21});
    // A refused refresh ends the pass without a search on the line.
    line->SetDiscoveryPolicy(2);
    line->CloseRefreshGate();
    line->SetDisableFadeAcceleration(true);
    line->DoPoll();
    // With acceleration off the round has no groups to give out and goes straight to the devices.
    EXPECT_TRUE(line->GetAccelerationMap().empty());
    EXPECT_EQ(line->GetPollAddress(), 1) << "the scan went on at address 0";
    line->SetDisableFadeAcceleration(false);
    line->RestartPoll();
    line->DoPoll(); // the end of the pass
    line->DoPoll();
    EXPECT_EQ(line->GetAccelerationMap().count(21), 1u);
    // This round spent its first poll on giving out the groups, so the scan of the addresses has
    // not moved yet. In the first part of the test the same poll already took it to 1.
    EXPECT_EQ(line->GetPollAddress(), 0);
}

TEST_F(DaliFadeLineTest, IdenticalRequestsOfAGroupGoOutAsOneFrameToItsDaliGroup)
{
    std::vector<CDaliGenericDE*> loads;
    for (uint32_t i = 0; i < 3; ++i)
        loads.push_back(AddLoad(2 + i, {30}));
    AddLoad(9, {31});
    // Done after the last load has joined, because scores are counted from the members present
    // now.
    line->AllocateAccelerationGroups();
    ASSERT_EQ(AccelerationGroup::DaliGroup(line->GetAccelerationMap().at(30)), 0u);
    NewFrames();

    CDaliSubnetTestAccess::Hold(*line, true);
    EXPECT_TRUE(SendGroupMessage(30, SysXDirectLevelLastTP, 25600, 150));
    // The members' separate requests must be gone from the table once they are merged into entry
    // 64, DALI group 0, or each load would receive its level twice.
    for (uint32_t i = 2; i < 5; ++i)
        EXPECT_EQ(line->GetFadeEntry(i).kind, DALISendRq_None) << i;
    EXPECT_EQ(line->GetFadeEntry(64).kind, DALISendRq_Level);
    Release();
    using F = std::pair<uint8_t, uint8_t>;
    EXPECT_EQ(NewFrames(), (std::vector<F>{{0xA3, 4}, {0xFF, 0x2E}, {0x80, 229}}));

    // One member cannot follow: each load gets its own frame.
    loads[1]->SetMaxLevel(12800, false);
    CDaliSubnetTestAccess::Hold(*line, true);
    // With its maximum at 12800, the load at address 3 cannot go to 51200 and asks for another
    // level than the other two, so no single frame serves the three.
    EXPECT_TRUE(SendGroupMessage(30, SysXDirectLevelLastTP, 51200, 150));
    EXPECT_EQ(line->GetFadeEntry(64).kind, DALISendRq_None);
    Release();
    // Taken from the load itself, so the test does not repeat the calculation of its limit.
    const uint8_t bounded = loads[1]->GetExpectedLevel().Round();
    EXPECT_LT(bounded, 229);
    // The group address 0x80 is let through the filter on purpose: a group frame sent besides the
    // three single ones would then make the comparison fail. Fade set-up frames are left out.
    std::vector<F> levels;
    for (const F& frame : NewFrames())
        if (frame.first == 0x80 || frame.first == 4 || frame.first == 6 || frame.first == 8)
            levels.push_back(frame);
    EXPECT_EQ(levels, (std::vector<F>{{4, 254}, {6, bounded}, {8, 254}}));
    EXPECT_FALSE(LinesContaining("AccelerateMessage - Fade messages are not the same - 4").empty());
}

TEST_F(DaliFadeLineTest, GroupMessagesTheLineDoesNotAccelerateAreLeftToTheRouter)
{
    AddLoad(2, {30});
    AddLoad(3, {30});
    AddLoad(4, {32});
    line->AllocateAccelerationGroups();
    CDaliSubnetTestAccess::Hold(*line, true);
    // Group 32 has one load, too few to be given a DALI group.
    EXPECT_FALSE(SendGroupMessage(32, SysXDirectLevelLastTP, 25600, 150)) << "no DALI group";
    // 51202 lies above the full level 51200 and is no brightness that a common frame could carry.
    EXPECT_FALSE(SendGroupMessage(30, SysXDirectLevelLastTP, 51202, 150)) << "the special level";
    EXPECT_FALSE(SendGroupMessage(30, SysXStoreScene, 3, 0)) << "not a level command";
    line->SetDisableFadeAcceleration(true);
    EXPECT_FALSE(SendGroupMessage(30, SysXDirectLevelLastTP, 25600, 150));
    // Switching the acceleration off also drops the groups already given out, not just the use of
    // them.
    EXPECT_TRUE(line->GetAccelerationMap().empty());
    // A refused message must leave no entry behind, since the router now delivers it to each load
    // and the request would otherwise go out twice.
    for (uint32_t i = 0; i < CDaliSubnet::kFadeEntries; ++i)
        EXPECT_EQ(line->GetFadeEntry(i).kind, DALISendRq_None) << i;
}

} // namespace
