#pragma once
// The six regions of a router's flash memory: the name under which the
// router's FTP server hands out each region, the local file a region is
// downloaded to, and the file each region's flashable image is made from.
// All three tables are indexed by region number.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kRouterFlashRegionCount = 6;

// "memory.bin <start>,<length>", both as eight upper-case hex digits.
extern const char* const kRouterFlashRegions[kRouterFlashRegionCount];
// Local file name of a region as downloaded; also its caption in the router file tree.
extern const char* const kRouterFirmwareFilesBanked[kRouterFlashRegionCount];
// Flashable file of a region; the two data halves (regions 2 and 3) share "data.bin".
extern const char* const kRouterFirmwareFiles[kRouterFlashRegionCount];

// A region's item in the router file tree carries the region number with bit 31
// set, which tells it from the tree's other items.
constexpr uint32_t kRouterFlashRegionItemFlag = 0x80000000u;

constexpr uint32_t RouterFlashRegionItemData(size_t region)
{
    return kRouterFlashRegionItemFlag | static_cast<uint32_t>(region);
}

// Only data with bit 31 set and a region number below 6 is a region item, so
// that the region number it gives can index the tables.
constexpr bool IsRouterFlashRegionItem(uint32_t itemData)
{
    return (itemData & kRouterFlashRegionItemFlag) != 0 &&
           (itemData & ~kRouterFlashRegionItemFlag) < kRouterFlashRegionCount;
}

constexpr size_t RouterFlashRegionOfItem(uint32_t itemData) { return itemData & ~kRouterFlashRegionItemFlag; }

// The regions whose flashable file is made, in the order they are made: each
// row of kRouterFirmwareFiles whose name no earlier row has (0, 1, 2, 4, 5).
std::vector<size_t> RouterFlashableRegions();
