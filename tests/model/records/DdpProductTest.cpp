/*
 * Checks how DdpProduct turns the default value of a key into the lighting default it reports. The
 * tests pack a record with DdpRecordBuilder, decode it, then compare GetLightingDefault with the
 * expected number and the count of Ddp asserts in the captured log. In the cases here the panel
 * block decides the result for 16415, while for 799 the key type does.
 */
#include "model/records/DdpProduct.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/support/DdpTestFiles.h"
#include "tests/support/LogCapture.h"

using ddptest::DdpRecordBuilder;
using ddptest::PanelPattern;

namespace {

size_t DdpAsserts()
{
    return LinesContaining("Assert in file Ddp line").size();
}

} // namespace

TEST(DdpProductTest, LightingDefaultTellsTheLevelControlsApartAndReads799OnType5As1010)
{
    CaptureLog();
    std::array<uint8_t, DdpProduct::kPanelBlockSize> unknown = PanelPattern(0);
    unknown[34] = 1;
    struct Case {
        const char* what;
        int pattern; // -1: a block of no known form
        uint8_t keyType;
        uint16_t lighting;
        uint16_t expected;
        size_t asserts;
    };
    const Case cases[] = {
        {"level control, form 1", 0, 1, 16415, 16415, 0},
        {"level control, form 2", 1, 1, 16415, 16416, 0},
        {"level control, form 3", 2, 1, 16415, 16417, 0},
        {"level control, no known form", -1, 1, 16415, 16415, 1},
        {"799 on key type 5", -1, 5, 799, 1010, 0},
        {"799 on another key type", -1, 6, 799, 799, 0},
        {"another default ignores the block", -1, 5, 0x0111, 0x0111, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        DdpRecordBuilder builder;
        // The key under test is added second, behind a filler key, so index 1 reads it. With
        // pattern 2 the value 16415 becomes 16417; with the unknown block it stays 16415 and
        // leaves one assert.
        builder.PanelBlock(c.pattern < 0 ? unknown : PanelPattern(c.pattern)).Add(3, 7).Add(c.keyType, c.lighting);
        const auto product = builder.Decode();
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->GetLightingDefault(1), c.expected);
        EXPECT_EQ(DdpAsserts(), c.asserts);
        // The key definition itself keeps the value of the file.
        EXPECT_EQ(product->GetInstances()[1].definition.GetDefaultValue(), c.lighting);
    }
}

TEST(DdpProductTest, LightingDefaultOfAnInstancePastTheCountIsReportedAndZero)
{
    CaptureLog();
    DdpRecordBuilder builder;
    builder.Add(1, 0x0111).Add(1, 0x0112);
    const auto product = builder.Decode();
    ASSERT_NE(product, nullptr);
    // Two instances make 1 the last valid index, and 2 the first one past the end.
    EXPECT_EQ(product->GetLightingDefault(1), 0x0112);
    EXPECT_EQ(product->GetLightingDefault(2), 0);
    EXPECT_EQ(DdpAsserts(), 1u);
}
