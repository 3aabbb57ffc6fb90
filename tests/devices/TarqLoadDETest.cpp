// The maker's ballast: the rated power from its lamp selector, its extended
// data read one value at a time, their text-protocol answers, the lamp hours
// property, its simulation, and the memory-map write that replaces the delete
// action; and the unrecognised DALI device, which follows no frames.
#include "devices/TarqLoadDE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devices/UnrecDE.h"
#include "foundation/Lang.h"
#include "model/NodeData.h"
#include "model/records/BrenikNetMsg.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using loadtest::LoadTestBed;

class TarqLoadDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        ballast = bed.Add<CTarqLoadDE>(81, 4, {.lampCount = 2});
    }

    // Sends one protocol query and returns the answer as a word. The buffer starts zeroed, so an
    // answer shorter than four bytes still reads as its plain value on a little-endian host. A
    // refused query fails the test but does not stop it.
    uint32_t Query(uint16_t command)
    {
        BrenikNetMsg query(command);
        uint8_t reply[4] = {};
        uint32_t length = sizeof(reply);
        EXPECT_TRUE(ballast->ServiceBrenikNetQuery(query, reply, length)) << command;
        uint32_t word = 0;
        std::memcpy(&word, reply, sizeof(word));
        return word;
    }

    LoadTestBed bed;
    CTarqLoadDE* ballast = nullptr;
};

TEST_F(TarqLoadDETest, TheLampSelectorGivesTheRatedPower)
{
    EXPECT_EQ(ballast->QueryReplyResult(40, 2), CTarqLoadDE::kRatingChanged);
    // 224 is 56 W counted in quarter watts: 2 x 28 x 4.
    EXPECT_EQ(ballast->GetLoadRating(), 224u) << "two 28 W lamps";
    // The same answer again changes nothing, so no change is reported. A selector of 4 next also
    // reports none and leaves the rating alone.
    EXPECT_EQ(ballast->QueryReplyResult(40, 2), 0u);
    EXPECT_EQ(ballast->QueryReplyResult(40, 4), 0u);
    EXPECT_EQ(ballast->GetLoadRating(), 224u);
}

TEST_F(TarqLoadDETest, ExtendedDataKeysCycleThroughTheTable)
{
    std::vector<uint32_t> keys;
    uint32_t key = 0;
    uint32_t kind = 0;
    // The table has 13 keys, six of kind 2 spaced two apart and seven of kind 1 in sequence. The
    // 14th call therefore shows the wrap back to 515.
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(ballast->NextExtendedDataKey(key, kind));
        keys.push_back(key);
        EXPECT_EQ(kind, key < 527 ? 2u : 1u) << key;
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{515, 517, 519, 521, 523, 525, 527, 528, 529, 530, 531, 532, 533, 515}));
}

TEST_F(TarqLoadDETest, StoredExtendedDataAnswersTheProtocol)
{
    loadtest::DetailLog detail(0x10013);
    // Low byte first: 0x2710 is 10000.
    const uint8_t hours[2] = {0x10, 0x27};
    EXPECT_TRUE(ballast->StoreExtendedData(517, 2, hours));
    // Key 517 is the second in the table, hence index 1. Key 528 below is the eighth, index 7.
    EXPECT_EQ(ballast->GetExtendedValue(1), 10000u);
    EXPECT_EQ(LinesContaining("Extended Data @4.5, {1] = 10000").size(), 1u);
    const uint8_t byte[1] = {231};
    EXPECT_TRUE(ballast->StoreExtendedData(528, 1, byte));
    EXPECT_FALSE(ballast->StoreExtendedData(600, 1, byte)) << "no such key";
    EXPECT_FALSE(ballast->StoreExtendedData(528, 2, hours)) << "the table's kind is 1";
    // Commands 70, 71, 72 and 75 read the values at indexes 0, 1, 7 and 10. That 72 still gives
    // 231 shows that the refused two-byte store left the value alone.
    EXPECT_EQ(Query(71), 10000u);
    EXPECT_EQ(Query(72), 231u);
    ballast->SetExtendedValue(0, 77);
    ballast->SetExtendedValue(10, 12);
    EXPECT_EQ(Query(70), 77u);
    EXPECT_EQ(Query(75), 12u);
    // Indexes run from 0 to 12, so 13 is the first one past the table and reads as 0xFFFF.
    EXPECT_EQ(ballast->GetExtendedValue(13), 0xFFFFu);
}

TEST_F(TarqLoadDETest, LampHoursAreShownAndOnlyReset)
{
    ballast->SetExtendedValue(0, 1);
    EXPECT_EQ(ballast->GetLampHoursText(), "1 hour");
    ballast->SetExtendedValue(0, 5);
    EXPECT_EQ(ballast->GetLampHoursText(), "5 hours");
    char value[64] = "5";
    // Any hours but zero are refused with 0x10000 and the stored count stays.
    EXPECT_EQ(ballast->SetProperty(142, value, nullptr), 0x10000u);
    EXPECT_EQ(ballast->GetExtendedValue(0), 5u);
    std::strcpy(value, "0");
    EXPECT_EQ(ballast->SetProperty(142, value, nullptr), 1u);
    EXPECT_EQ(ballast->GetExtendedValue(0), 0u);
    std::strcpy(value, "none");
    // Text that is no number must not pass for a zero, or it would reset the hours.
    EXPECT_EQ(ballast->SetProperty(142, value, nullptr), 0x10000u);
}

TEST_F(TarqLoadDETest, SimulationRunsTheHoursAndTheExtremes)
{
    ballast->Simulate(0, 0);
    const uint8_t* values = ballast->GetNodeData()->GetFieldData(10);
    EXPECT_EQ(ballast->GetExtendedValue(0), 1u);
    // Two pairs of extremes move apart at different speeds. Bytes 19 and 18 move one step in 16
    // ticks, while byte 23 rises on each tick: 41 at tick 0 and 41 + 15 = 56 at tick 15.
    EXPECT_EQ(values[19], 241);
    EXPECT_EQ(values[18], 239);
    EXPECT_EQ(values[23], 41);
    EXPECT_EQ(values[22], 39);
    for (int i = 1; i < 16; ++i)
        ballast->Simulate(0, 0);
    EXPECT_EQ(ballast->GetExtendedValue(2), 16u);
    EXPECT_EQ(values[23], 56);
    ballast->Simulate(0, 0); // tick 16
    EXPECT_EQ(values[19], 242);
    EXPECT_EQ(values[18], 238);
}

TEST_F(TarqLoadDETest, TheDeleteActionWritesTheMemoryMap)
{
    // The result is false because no operation came back, yet the request itself was made and is
    // recorded on the line.
    EXPECT_FALSE(ballast->BuildDaliMessage(CBaseDaliDE::kWorkDeleteAction)) << "the engine made no operation";
    ASSERT_EQ(bed.line->operationRequests.size(), 1u);
    EXPECT_EQ(bed.line->operationRequests[0].kind, OperationKind::WriteMap);
}

TEST(UnrecDE, AnUnrecognisedDeviceKeepsItsImageAndIgnoresFrames)
{
    LoadTestBed bed;
    CUnrecDE* device = bed.tree.Add(bed.line, std::make_unique<CUnrecDE>(94, 7, nullptr));
    EXPECT_EQ(device->GetFieldLength(3), 16u);
    device->SetE2Defaults();
    // The frame comes after the defaults, so the image compared below also shows that it changed
    // none of the 16 bytes.
    EXPECT_EQ(device->DaliRx(1), 0u);
    const uint8_t* image = device->GetNodeData()->GetFieldData(3);
    EXPECT_EQ(std::vector<uint8_t>(image, image + 16), std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(device->GetNodeData()->GetPresentMask(), 0xE78F);
    EXPECT_FALSE(device->IsLoadDevice());
}

} // namespace
