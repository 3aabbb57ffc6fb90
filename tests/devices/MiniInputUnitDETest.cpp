// The mini input unit: its memory defaults and reset, its keys, the input
// types of its two masks and the records of a re-typed input, the frames of
// its default records, the address link between bytes 18 and 19, its disable
// commands and the own-address events of byte 14 bit 7.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devices/MiniInputUnitDE.h"
#include "model/ApplicationState.h"
#include "model/records/ProductId.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

// The mini input unit as the bed builds it.
class Mini : public CMiniInputUnitDE {
public:
    // Takes the bare sub-family number, so that a test can pick the unit's variant; the product id
    // is put together from it here.
    Mini(uint32_t subFamily, uint32_t id, const CEntity* info) : CMiniInputUnitDE(CProductId(subFamily, 0), id, info) {}
};

using Bed = modeltest::ControlDeviceBed<Mini>;
using Frame = devicetest::FakeDaliSubnet::Frame;
using modeltest::Same;
using Bytes = std::vector<uint8_t>;

// The unit's own command address: the RESET frames below go to it, and the own-address events go
// out on it.
constexpr uint8_t kOwnCommand = Bed::kOwnCommand;

class MiniInputUnitDETest : public ::testing::Test {
protected:
    // Capturing starts before each test, because the refused input types are checked by counting
    // assert lines in the log.
    void SetUp() override { CaptureLog(); }
};

// Used after construction and after RESET, so both must give the same records. Records 0-2 recall
// scenes 0-2 on broadcast (data 16-18) and record 3 holds data 31, which is 16 + 15, scene 15.
// Kind 0x07 marks an empty record.
void ExpectDefaultRecords(const Bed& bed)
{
    EXPECT_EQ(bed.Record(0), (Bytes{0x81, 4, 255, 16, 0, 0}));
    EXPECT_EQ(bed.Record(1), (Bytes{0x81, 4, 255, 17, 0, 0}));
    EXPECT_EQ(bed.Record(2), (Bytes{0x81, 4, 255, 18, 0, 0}));
    EXPECT_EQ(bed.Record(3), (Bytes{0x02, 0, 255, 31, 0, 0}));
    for (uint32_t r = 4; r < CMiniInputUnitDE::kRecordCount; ++r)
        EXPECT_EQ(bed.Record(r), (Bytes{0x07, 0, 255, 255, 0, 0})) << "record " << r;
}

// ---- Defaults, reset and keys ---------------------------------------------------------------------

TEST_F(MiniInputUnitDETest, TheDefaultsLeaveFourInputsPresentAndUnusedAndTheFirstFourClosingRecordsSet)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    // Reads bytes 11 to 21. Byte 13 is the event address (129), bytes 18 and 19 are the link with
    // both sides unset (255), and bytes 20 and 21 are the two type masks.
    EXPECT_EQ(bed.Range(11, 11), (Bytes{10, 255, 129, 255, Bed::kId, 255, 255, 255, 255, 0xF0, 0x00}));
    ExpectDefaultRecords(bed);
    // A type comes from the input's bit in both masks: clear in both is type 1 (present, unused),
    // set in both is type 0 (contact), set in the first only is type 4 (absent). With 0xF0 and
    // 0x00, inputs 0-3 are therefore type 1 and 4-7 type 4.
    for (uint32_t input = 0; input < 8; ++input)
        EXPECT_EQ(bed.device->GetInputType(input), input < 4 ? 1u : 4u) << "input " << input;
    // Taken modulo 8.
    EXPECT_EQ(bed.device->GetInputType(12), 4u);
    EXPECT_EQ(bed.device->GetStatusByte(), 0u);
}

TEST_F(MiniInputUnitDETest, RESETSentTwiceRewritesTheRecordsAndBytes16To21)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    // One record from each half and all of bytes 16-21 are made to differ from the defaults, so
    // that a reset which skips a part shows up.
    bed.SetRecord(0, {0x00, 1, 0x83, 5, 0, 2});
    bed.SetRecord(12, {0x01, 1, 0x83, 5, 0, 2});
    for (uint32_t n = 16; n <= 21; ++n)
        bed.SetE2(n, 0x11);
    bed.SetE2(CBaseDaliDE::kE2EventAddress, 3);

    // Once is not enough.
    bed.Frame(kOwnCommand, 32);
    // DALI carries out a configuration command such as RESET (32) only when it comes twice in a
    // row, so the first frame must change nothing.
    EXPECT_EQ(bed.E2(16), 0x11);
    bed.Frame(kOwnCommand, 32);
    EXPECT_EQ(bed.Range(16, 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00}));
    EXPECT_EQ(bed.E2(CBaseDaliDE::kE2EventAddress), 129);
    ExpectDefaultRecords(bed);
}

TEST_F(MiniInputUnitDETest, EachPresentInputHasAKey)
{
    struct Case {
        uint32_t subFamily;
        uint8_t maskA, maskB;
        std::vector<uint32_t> keys;
    };
    // With masks 0xF2 and 0x20, bit 1 is set in the first only (absent), bit 5 in both (contact),
    // and bits 0, 2 and 3 in neither (unused but present). That leaves keys 0, 2, 3 and 5.
    const Case cases[] = {
        {CMiniInputUnitDE::kSubFamily, 0xF0, 0x00, {0, 1, 2, 3}},
        {CMiniInputUnitDE::kSubFamilyLed, 0xF0, 0x00, {0, 1, 2, 3}},
        // Input 5 a contact, input 1 absent.
        {CMiniInputUnitDE::kSubFamily, 0xF2, 0x20, {0, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-family " << c.subFamily << " masks " << unsigned{c.maskA} << "/"
                                        << unsigned{c.maskB});
        Bed bed(c.subFamily);
        bed.SetE2(CMiniInputUnitDE::kE2TypeMaskA, c.maskA);
        bed.SetE2(CMiniInputUnitDE::kE2TypeMaskB, c.maskB);
        // The keys again, for these masks (the defaults made keys 0-3).
        for (uint32_t id = 0; id < 4; ++id)
            delete bed.device->RemoveSubNodeUsingNodeID(id, false);
        // Builds the keys from the masks as they stand now, so the masks have to be written first.
        // A key's id is its input number, so an absent input leaves a gap in the ids.
        bed.device->SetupKeys();
        std::vector<uint32_t> keys;
        for (uint32_t id = 0; id < 8; ++id) {
            if (bed.device->GetChildNode(id) != nullptr)
                keys.push_back(id);
        }
        EXPECT_EQ(keys, c.keys);
    }
}

// ---- Input types --------------------------------------------------------------------------------

TEST_F(MiniInputUnitDETest, SettingAnInputsTypeWritesBothMasksAndEmptiesItsRecordsOutsideTheRouter)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    // Type 0 sets bit 2 in both masks: 0xF0 becomes 0xF4 and 0x00 becomes 0x04. Input n owns
    // record n for closing and record n + 8 for opening, hence the look at records 2 and 10.
    EXPECT_TRUE(bed.device->SetInputType(2, 0, false));
    EXPECT_EQ(bed.E2(20), 0xF4);
    EXPECT_EQ(bed.E2(21), 0x04);
    EXPECT_EQ(bed.Record(2)[0], 0x07);
    EXPECT_EQ(bed.Record(10)[0], 0x07);
    EXPECT_EQ(bed.device->GetInputType(2), 0u);

    // Unchanged: nothing written.
    bed.SetRecord(2, {0x81, 4, 255, 18, 0, 0});
    EXPECT_FALSE(bed.device->SetInputType(2, 0, false));
    EXPECT_EQ(bed.Record(2)[0], 0x81);

    // Type 1 clears the bit in both: the input is present and unused.
    EXPECT_TRUE(bed.device->SetInputType(2, 1, false));
    EXPECT_EQ(bed.E2(20), 0xF0);
    EXPECT_EQ(bed.E2(21), 0x00);
    EXPECT_EQ(bed.device->GetInputType(2), 1u);
    // Type 0 on an absent input makes it present.
    EXPECT_TRUE(bed.device->SetInputType(6, 0, false));
    EXPECT_EQ(bed.device->GetInputType(6), 0u);

    // Types past 1, and inputs past the eight, are refused.
    const size_t asserts = LinesContaining("Assert in file MiniInputUnitDE").size();
    EXPECT_FALSE(bed.device->SetInputType(3, 2, false));
    EXPECT_FALSE(bed.device->SetInputType(8, 0, false));
    EXPECT_EQ(LinesContaining("Assert in file MiniInputUnitDE").size(), asserts + 2);
    EXPECT_EQ(bed.device->GetInputType(3), 1u);
    EXPECT_EQ(bed.E2(20), 0xF0);
    EXPECT_EQ(bed.E2(21), 0x40);
}

TEST_F(MiniInputUnitDETest, InTheRouterARetypedInputKeepsItsRecords)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    // The guard is made after the bed, so the unit gets its defaults outside this mode and only
    // the re-typing runs under it. Record 1 then stays at 0x81, where the test above finds the
    // re-typed input's record emptied to 0x07.
    keytest::StartUpModeGuard router(5);
    EXPECT_TRUE(bed.device->SetInputType(1, 0, false));
    EXPECT_EQ(bed.Record(1)[0], 0x81);
    EXPECT_EQ(bed.Record(9)[0], 0x07);
    EXPECT_EQ(bed.device->GetInputType(1), 0u);
}

TEST_F(MiniInputUnitDETest, TheDisplayCodeShowsAContactsStateAndCode2ForOtherInputs)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    ASSERT_TRUE(bed.device->SetInputType(0, 0, false));
    // Code 0 is an open contact and 1 a closed one; state 0 passed to SetInputState means closed.
    // Input 8 wraps to input 0 and so reads 1 as well. Input 1 is present but unused and input 5
    // absent, so both read 2 whatever their state.
    EXPECT_EQ(bed.device->GetInputMode(0), 0u);
    bed.device->SetInputState(0, 0);
    EXPECT_EQ(bed.device->GetInputMode(0), 1u);
    EXPECT_EQ(bed.device->GetInputMode(8), 1u);
    bed.device->SetInputState(1, 0);
    EXPECT_EQ(bed.device->GetInputMode(1), 2u);
    EXPECT_EQ(bed.device->GetInputMode(5), 2u);
}

// ---- Input events ---------------------------------------------------------------------------------

TEST_F(MiniInputUnitDETest, ClosingAContactWithItsDefaultRecordRecallsItsSceneEverywhere)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    ASSERT_TRUE(bed.device->SetInputType(1, 0, false));
    // Has to follow SetInputType, which has just emptied this record.
    bed.SetRecord(1, {0x81, 4, 255, 17, 0, 0});
    bed.device->SetInputState(1, 0);
    // The record's value 4 goes to the DTR (0xA3), command 46 stores it as the fade time on
    // broadcast, and data 17 then recalls scene 1 there.
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0xA3, 4}, {0xD0, 0xFF, 46}, {0x50, 0xFF, 17}}));
    // Opening: record 9 is empty.
    bed.device->SetInputState(1, 1);
    EXPECT_TRUE(bed.Run().empty());
}

TEST_F(MiniInputUnitDETest, OwnAddressEventsPast71GoOut24HigherWhileByte14Bit7IsSet)
{
    struct Case {
        uint8_t byte14;
        uint32_t input;
        uint32_t inactive;
        uint8_t data;
    };
    // The data is 64 plus the record number, where the record is the input, plus 8 when it goes
    // inactive. With bit 7 of byte 14 set, results above 71 gain 24: input 0 opening gives 64 + 8
    // + 24 = 96, while input 7 closing gives exactly 71 and stays. With 0x7F the bit is clear, so
    // input 1 opening stays at 73.
    const Case cases[] = {
        {0xFF, 1, 1, 97}, // record 9: 64 + 9 + 24
        {0xFF, 7, 0, 71}, // record 7
        {0xFF, 0, 1, 96}, // record 8
        {0x7F, 1, 1, 73},
        {0x7F, 7, 0, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 14 " << unsigned{c.byte14} << " input " << c.input << " inactive "
                                        << c.inactive);
        Bed bed(CMiniInputUnitDE::kSubFamily);
        ASSERT_TRUE(bed.device->SetInputType(c.input, 0, false));
        bed.SetE2(CBaseDaliDE::kE2Enable, c.byte14);
        // Written after the re-typing, which would empty it. Kind 0x10 makes the record send an
        // own-address event instead of a command to its target.
        bed.SetRecord(c.input + (c.inactive ? 8 : 0), {0x10, 0, 255, 0, 0, 0});
        bed.device->SetInputState(c.input, c.inactive);
        EXPECT_TRUE(Same(bed.Run(), {{0x58, kOwnCommand, c.data}}));
    }
}

// ---- The per-input step ------------------------------------------------------------------------------

TEST_F(MiniInputUnitDETest, DisableCommandsReachEveryRecordThroughDataBit1AndKeepItsOwnFrameBit)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    for (uint32_t r : {0u, 12u})
        bed.SetRecord(r, {0x01, 0, 0x83, 17, 0, 0x02});
    // This is the very frame both records send, so it sets their own-frame bit, which the disable
    // commands below must leave alone.
    bed.Frame(0x83, 17);
    ASSERT_TRUE(bed.device->model.GetStateBit(CDaliControlModel::kSetOwn, 12));

    // Data bit 2 alone reaches none of them.
    bed.Frame(0x83, 0x8C, true);
    EXPECT_TRUE(bed.device->ExecuteKeyAction(0));
    EXPECT_TRUE(bed.device->ExecuteKeyAction(12));
    // 0x8A carries data bit 1 and disables record 0 and record 12 alike, so there is no split into
    // halves here. 0x8B is the same command with bit 0 set and enables them again.
    // ExecuteKeyAction returns whether the record still acts.
    bed.Frame(0x83, 0x8A, true);
    EXPECT_FALSE(bed.device->ExecuteKeyAction(0));
    EXPECT_FALSE(bed.device->ExecuteKeyAction(12));
    EXPECT_TRUE(bed.device->model.GetStateBit(CDaliControlModel::kSetOwn, 0));
    EXPECT_TRUE(bed.device->model.GetStateBit(CDaliControlModel::kSetOwn, 12));
    bed.Frame(0x83, 0x8B, true);
    EXPECT_TRUE(bed.device->ExecuteKeyAction(12));
}

TEST_F(MiniInputUnitDETest, TheAddressLinkRepeatsAFrameForOneLinkAddressToTheOtherWhileRecord0sTargetIsOn)
{
    struct Case {
        const char* what;
        uint8_t first, second;
        bool targetOff;
        uint8_t address, data;
        bool frameFlag;
        std::vector<Frame> resent;
    };
    // The link bytes hold addresses with the lowest bit clear. A frame matches with that bit
    // ignored, and the repeat carries it over: command address 0x83 becomes 0x85, while level
    // address 0x84 becomes 0x82.
    const Case cases[] = {
        {"first to second", 0x82, 0x84, false, 0x83, 17, false, {{0x50, 0x85, 17}}},
        {"second to first", 0x82, 0x84, false, 0x85, 17, false, {{0x50, 0x83, 17}}},
        {"a direct level keeps its kind", 0x82, 0x84, false, 0x84, 100, false, {{0x50, 0x82, 100}}},
        {"PIR Retrigger with the frame flag", 0x82, 0x84, false, 0x83, 40, true, {{0x58, 0x85, 40}}},
        {"a command that is not plain", 0x82, 0x84, false, 0x83, 33, false, {}},
        {"a direct level with the frame flag", 0x82, 0x84, false, 0x84, 100, true, {}},
        {"an address of neither", 0x82, 0x84, false, 0x87, 17, false, {}},
        {"record 0's target off", 0x82, 0x84, true, 0x83, 17, false, {}},
        {"no link", 0xFF, 0xFF, false, 0xFF, 17, false, {}},
        // A link to 255 would repeat the frame to every device on the line.
        {"one side unset", 0x82, 0xFF, false, 0x83, 17, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bed bed(CMiniInputUnitDE::kSubFamily);
        bed.SetE2(CMiniInputUnitDE::kE2LinkFirst, c.first);
        bed.SetE2(CMiniInputUnitDE::kE2LinkSecond, c.second);
        if (c.targetOff) {
            // Record 0 (to broadcast) sees its target switched off.
            bed.Frame(0xFF, 0);
            // Drops anything sent so far, so that the comparison below sees only what the link
            // repeats.
            bed.Sent().clear();
            ASSERT_TRUE(bed.device->model.GetStateBit(CDaliControlModel::kSetOff, 0));
        }
        bed.Frame(c.address, c.data, c.frameFlag);
        EXPECT_TRUE(Same(bed.Run(), c.resent));
    }
}

TEST_F(MiniInputUnitDETest, TheEchoOfARepeatedFrameIsNotRepeatedBack)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    bed.SetE2(CMiniInputUnitDE::kE2LinkFirst, 0x82);
    bed.SetE2(CMiniInputUnitDE::kE2LinkSecond, 0x84);
    bed.Frame(0x83, 17);
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0x85, 17}}));
    // The repeated frame is itself addressed to a link address. If it were taken as new, the two
    // addresses would pass it back and forth without end.
    EXPECT_FALSE(bed.device->ServiceTimer());
    EXPECT_TRUE(bed.Sent().empty());
}

} // namespace
