#include "model/RouterFlashFiles.h"

#include <cstring>

#include "foundation/tables/TableCheck.h"

const char* const kRouterFlashRegions[kRouterFlashRegionCount] = TABLE_ROWS(kRouterFlashRegions,
    "memory.bin 50000000,00010000", // boot loader, alone below the others
    "memory.bin 50200000,00100000",
    "memory.bin 50300000,00270000", // first half of the data area
    "memory.bin 50570000,00270000", // second half
    "memory.bin 507E0000,00010000",
    "memory.bin 507F0000,00010000",
);

const char* const kRouterFirmwareFilesBanked[kRouterFlashRegionCount] = TABLE_ROWS(kRouterFirmwareFilesBanked,
    "bootloader.bin", "files.bin", "data_a.bin", "data_b.bin", "bsp.bin", "factory.bin",
);

// Both data rows stay, so that the region numbering holds; "data.bin" joins the halves.
const char* const kRouterFirmwareFiles[kRouterFlashRegionCount] = TABLE_ROWS(kRouterFirmwareFiles,
    "bootloader.bin", "files.bin", "data.bin", "data.bin", "bsp.bin", "factory.bin",
);

std::vector<size_t> RouterFlashableRegions()
{
    std::vector<size_t> regions;
    for (size_t row = 0; row < kRouterFlashRegionCount; ++row) {
        bool seen = false;
        for (size_t earlier : regions)
            seen = seen || std::strcmp(kRouterFirmwareFiles[earlier], kRouterFirmwareFiles[row]) == 0;
        if (!seen)
            regions.push_back(row);
    }
    return regions;
}
