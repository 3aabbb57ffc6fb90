/*
 * Writes known primaries and a channel count byte by byte into a colour device's node data, then
 * checks that the record built from that device agrees with the device's own reader and with the
 * stored bytes.
 */
#include "ui/colour/DeviceColourPrimaries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/NodeData.h"
#include "tests/support/DaliColourTestBed.h"

namespace {

TEST(DeviceColourPrimaries, RecordIsTheColourFieldsPrimariesAndCount)
{
    colourtest::ColourTestBed bed;
    // Six primaries of distinct words, then a count of 4 (only the first four
    // count for a boundary; the record carries all six).
    std::vector<uint8_t> block;
    // Twelve 16-bit words go in high byte first, 0x1234, 0x2143, 0x3052 and so on, so that swapped
    // bytes or exchanged x and y words would show.
    for (uint16_t word = 0x1234; block.size() < 24; word = static_cast<uint16_t>(word + 0x0F0F)) {
        block.push_back(static_cast<uint8_t>(word >> 8));
        block.push_back(static_cast<uint8_t>(word & 0xFF));
    }
    const uint8_t count[2] = {0, 4};
    NodeData* data = bed.colour->GetNodeData();
    for (size_t i = 0; i < block.size(); ++i)
        data->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kPrimariesOffset + i, block[i], false);
    for (size_t i = 0; i < 2; ++i)
        data->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kChannelCountOffset + i, count[i], false);

    const DevicePrimaries record = DevicePrimariesOf(*bed.colour);
    EXPECT_EQ(record.Count(), 4u);
    for (unsigned i = 0; i < CDaliColourDE::kMaxPrimaries; ++i) {
        uint16_t x = 0;
        uint16_t y = 0;
        ASSERT_TRUE(bed.colour->GetPrimary(i, x, y));
        EXPECT_EQ(record.Word(4 * i), x) << i;
        EXPECT_EQ(record.Word(4 * i + 2), y) << i;
        EXPECT_EQ(x, static_cast<uint16_t>(block[4 * i] << 8 | block[4 * i + 1])) << i;
    }
    // The comparison runs past the counted primaries to the end of the record; the size is
    // asserted first so that the indexing stays within the field.
    const std::vector<uint8_t> field = bed.ColourField();
    ASSERT_GE(field.size(), CDaliColourDE::kPrimariesOffset + DevicePrimaries::kSize);
    for (size_t i = 0; i < DevicePrimaries::kSize; ++i)
        EXPECT_EQ(record.bytes[i], field[CDaliColourDE::kPrimariesOffset + i]) << i;
}

} // namespace
