/*
 * Checks the tables that describe a router's flash regions, which share one row order, and the
 * item numbers that select a row. The region texts are parsed back into start and length so that
 * the layout can be checked by arithmetic. The last test covers the shorter list of flashable
 * files, in which the two data halves share one name.
 */
#include "model/RouterFlashFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Region {
    unsigned long start = 0;
    unsigned long length = 0;
};

// Reads "memory.bin SSSSSSSS,LLLLLLLL" back, insisting on upper-case hex.
bool ParseRegion(const std::string& text, Region& region)
{
    // The prefix takes 11 characters, each number 8 and the comma 1, which makes 28. Testing the
    // size first keeps text[19] and the fixed offsets below in range.
    if (text.size() != 28 || text.compare(0, 11, "memory.bin ") != 0 || text[19] != ',')
        return false;
    for (size_t i : {11u, 20u}) {
        for (size_t k = i; k < i + 8; ++k) {
            const char c = text[k];
            // std::stoul alone would also accept lower-case digits, a sign or leading spaces.
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return false;
        }
    }
    region.start = std::stoul(text.substr(11, 8), nullptr, 16);
    region.length = std::stoul(text.substr(20, 8), nullptr, 16);
    return true;
}

} // namespace

TEST(RouterFlashFiles, RegionItemSelectsItsRowInEveryTable)
{
    // Bit 31 marks a region item and the low bits hold the row, so 0x80000003 is row 3.
    const uint32_t item = 0x80000003;
    ASSERT_TRUE(IsRouterFlashRegionItem(item));
    const size_t region = RouterFlashRegionOfItem(item);
    EXPECT_EQ(region, 3u);
    EXPECT_STREQ(kRouterFlashRegions[region], "memory.bin 50570000,00270000");
    EXPECT_STREQ(kRouterFirmwareFilesBanked[region], "data_b.bin");
    EXPECT_STREQ(kRouterFirmwareFiles[region], "data.bin");

    for (size_t row = 0; row < kRouterFlashRegionCount; ++row) {
        EXPECT_EQ(RouterFlashRegionItemData(row), 0x80000000u | row);
        EXPECT_EQ(RouterFlashRegionOfItem(RouterFlashRegionItemData(row)), row);
    }
    // Items without bit 31 (routers and folders), and numbers past the last region, are no region items.
    for (uint32_t other : {0x00000003u, 0x00000006u, 0x80000006u, 0xFFFFFFFFu})
        EXPECT_FALSE(IsRouterFlashRegionItem(other)) << std::hex << other;
}

TEST(RouterFlashFiles, ListingCaptionsInRegionOrder)
{
    const std::vector<std::string> expected = {"bootloader.bin", "files.bin", "data_a.bin",
                                               "data_b.bin",     "bsp.bin",   "factory.bin"};
    std::vector<std::string> captions(std::begin(kRouterFirmwareFilesBanked), std::end(kRouterFirmwareFilesBanked));
    EXPECT_EQ(captions, expected);
}

TEST(RouterFlashFiles, RegionTextsDescribeTheFlashLayout)
{
    Region regions[kRouterFlashRegionCount];
    // Stops at the first text that does not parse, so the sums below work on values that were
    // really read.
    for (size_t row = 0; row < kRouterFlashRegionCount; ++row)
        ASSERT_TRUE(ParseRegion(kRouterFlashRegions[row], regions[row])) << kRouterFlashRegions[row];

    EXPECT_EQ(regions[0].start, 0x50000000u);
    EXPECT_EQ(regions[0].length, 0x10000u);
    // Region 0 ends at 0x50010000, well below 0x50200000, so a gap is accepted here.
    EXPECT_LE(regions[0].start + regions[0].length, regions[1].start) << "the boot loader stands alone";
    // Regions 1 to 5 follow one another without a gap up to 0x50800000.
    EXPECT_EQ(regions[1].start, 0x50200000u);
    // Region 3, for example, starts at 0x50570000 and is 0x270000 long, so region 4 must start at
    // 0x507E0000.
    for (size_t row = 2; row < kRouterFlashRegionCount; ++row)
        EXPECT_EQ(regions[row].start, regions[row - 1].start + regions[row - 1].length) << row;
    EXPECT_EQ(regions[5].start + regions[5].length, 0x50800000u);
    // The data area's two halves are equal.
    EXPECT_EQ(regions[2].length, 2555904u);
    EXPECT_EQ(regions[3].length, regions[2].length);
}

TEST(RouterFlashFiles, FlashableSetMakesOneFilePerDistinctName)
{
    const std::vector<size_t> rows = RouterFlashableRegions();
    // Rows 2 and 3 both name data.bin, so the first of them stands for both and row 3 is left out.
    EXPECT_EQ(rows, (std::vector<size_t>{0, 1, 2, 4, 5}));
    std::vector<std::string> names;
    for (size_t row : rows)
        names.push_back(kRouterFirmwareFiles[row]);
    EXPECT_EQ(names, (std::vector<std::string>{"bootloader.bin", "files.bin", "data.bin", "bsp.bin", "factory.bin"}));
    // Outside the data halves the flashable file keeps the downloaded file's name.
    for (size_t row : {0u, 1u, 4u, 5u})
        EXPECT_STREQ(kRouterFirmwareFiles[row], kRouterFirmwareFilesBanked[row]) << row;
}
