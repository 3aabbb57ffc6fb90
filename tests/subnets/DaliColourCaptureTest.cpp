// The colour a scene panel broadcasts on its line: the bounded, time-limited
// array of the command's frames, the sequence that makes a colour command and
// the colour the line offers afterwards.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/ColourValue.h"
#include "subnets/CorvantisMessageArray.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

using Item = CCorvantisMessageArray::Item;

struct Frame {
    uint8_t flags;
    uint8_t address;
    uint8_t data;
};

class DaliColourCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { LetThrough(DF_SUBNETS, DL_DETAIL); }

    // The frames one after the other, each the gap after the one before.
    void Play(const std::vector<Frame>& frames, uint32_t gapMs = 10)
    {
        for (const Frame& f : frames) {
            clock.Advance(gapMs);
            const uint8_t buffer[4] = {3, f.flags, f.address, f.data};
            line.CaptureColourFrame(buffer);
        }
    }
    static std::vector<Frame> Command(uint8_t opcode, uint8_t dtr1 = 0x12, uint8_t dtr0 = 0x34)
    {
        return {{0x51, 0xC3, dtr1}, {0x50, 0xA3, dtr0}, {0x50, 0xC1, 0x08}, {0xD0, 0xFF, opcode}};
    }
    void Colour(uint16_t& x, uint16_t& y, uint16_t& mirek) const { line.GetCorvantisColour(x, y, mirek); }

    CaptureLogFirst capture;
    ManualClock clock;
    linetest::TestLine line;
};

TEST_F(DaliColourCaptureTest, TheArrayRefusesALateItemAndKeepsWhatItHeld)
{
    CCorvantisMessageArray array;
    EXPECT_TRUE(array.Add({0xC3, 1}));
    clock.Advance(99);
    EXPECT_TRUE(array.Add({0xA3, 2}));
    clock.Advance(100);
    EXPECT_FALSE(array.Add({0xC1, 8}));
    EXPECT_EQ(LinesContaining("34mCCorvantisMessageArray timeout").size(), 1u);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.At(1), (Item{0xA3, 2}));
    EXPECT_THROW(array.At(2), std::out_of_range);
    EXPECT_EQ(LinesContaining("34mCCorvantisMessageArray out of range index (2 of 2)").size(), 1u);
    array.Reset();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetTime(), 0u);
    EXPECT_TRUE(array.Add({0xC3, 1})) << "an empty array takes an item whenever it comes";
}

TEST_F(DaliColourCaptureTest, TheArrayHoldsThirtyTwoItems)
{
    CCorvantisMessageArray array;
    for (uint8_t i = 0; i < 32; ++i)
        ASSERT_TRUE(array.Add({i, i}));
    EXPECT_FALSE(array.Add({32, 32}));
    EXPECT_EQ(LinesContaining("34mCCorvantisMessageArray full").size(), 1u);
    EXPECT_EQ(array.GetCount(), 32u);
    EXPECT_EQ(array.At(31), (Item{31, 31}));
}

TEST_F(DaliColourCaptureTest, AColourCommandSetsTheColourItCarries)
{
    Play(Command(0xE0));
    uint16_t x = 0, y = 0, mirek = 0;
    Colour(x, y, mirek);
    EXPECT_EQ(x, 0x1234);
    EXPECT_EQ(mirek, 0);
    EXPECT_EQ(line.GetColourCapture().GetCount(), 0u);
    EXPECT_EQ(line.GetCorvantisColour().GetKind(), kColourNone) << "no y yet";

    Play(Command(0xE1, 0x56, 0x78));
    const ColourValue xy = line.GetCorvantisColour();
    EXPECT_EQ(xy.GetKind(), kColourXY);
    EXPECT_NEAR(xy.GetX(), 0x1234 / 65536.0, 1e-9);
    EXPECT_NEAR(xy.GetY(), 0x5678 / 65536.0, 1e-9);

    Play(Command(0xE7));
    Colour(x, y, mirek);
    EXPECT_EQ(mirek, 0x1234);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    const uint64_t word = line.GetCorvantisColour().GetWord();
    EXPECT_EQ(word & 0xFF, kColourTemperature);
    EXPECT_EQ((word >> 16) & 0xFF, 0x12u);
    EXPECT_EQ((word >> 24) & 0xFF, 0x34u);
    EXPECT_EQ(LinesContaining("CDaliSubnet::SetCorvantisColour - Corvantis Colour Temp: 0x1234 (4660)").size(), 1u);

    line.ClearCorvantisColour();
    EXPECT_EQ(line.GetCorvantisColour().GetKind(), kColourNone);
}

TEST_F(DaliColourCaptureTest, OnlyTheWholeSequenceCaptures)
{
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        uint32_t gapMs;
        uint16_t x;
    };
    const Case cases[] = {
        {"another device type", {{0x51, 0xC3, 0x12}, {0x50, 0xA3, 0x34}, {0x50, 0xC1, 0x06}, {0x50, 0xFF, 0xE0}}, 10, 0},
        {"another frame between", {{0x51, 0xC3, 0x12}, {0x50, 0xA3, 0x34}, {0x50, 0x05, 0x00}, {0x50, 0xC1, 0x08},
                                   {0x50, 0xFF, 0xE0}}, 10, 0},
        {"no DTR1", {{0x50, 0xA3, 0x34}, {0x50, 0xC1, 0x08}, {0x50, 0xFF, 0xE0}}, 10, 0},
        // Only forward frames count; a frame of another kind between them is passed over.
        {"a frame that is no forward frame", {{0x51, 0xC3, 0x12}, {0x50, 0xA3, 0x34}, {0x60, 0x05, 0x00},
                                              {0x50, 0xC1, 0x08}, {0x50, 0xFF, 0xE0}}, 10, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.ClearCorvantisColour();
        Play(c.frames, c.gapMs);
        uint16_t x = 0, y = 0, mirek = 0;
        Colour(x, y, mirek);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(line.GetColourCapture().GetCount(), 0u);
    }
}

TEST_F(DaliColourCaptureTest, AGapBeforeTheCommandClearsTheColour)
{
    Play(Command(0xE7));
    std::vector<Frame> frames = Command(0xE0);
    Play({frames.begin(), frames.begin() + 3});
    Play({frames[3]}, 100);
    uint16_t x = 1, y = 1, mirek = 1;
    Colour(x, y, mirek);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(mirek, 0);
}

TEST_F(DaliColourCaptureTest, TheLineCapturesTheColourCommandsItProcesses)
{
    // Colour temperature 0x0155 to all gear: DTR1, DTR0, ENABLE DEVICE TYPE 8, the command.
    line.SendDaliFrame(0x50, 0xFF, 0x015508E7);
    line.Transmit();
    uint16_t x = 0, y = 0, mirek = 0;
    Colour(x, y, mirek);
    EXPECT_EQ(mirek, 0x0155);
}

} // namespace
