/*
 * Defines the slot-to-resource table for the tree pictures and proves at compile time which slots
 * are empty, so a row left out or filled by mistake stops the build.
 */
#include "model/TreeStatusBitmaps.h"

#include "foundation/tables/TableCheck.h"

constexpr uint32_t TreeStatusBitmaps[kTreeStatusBitmapCount] = TABLE_ROWS(TreeStatusBitmaps,
    kNoBitmapResource, // 0
    983,               // 1
    kNoBitmapResource, // 2
    962,               // 3
    962,               // 4
    968,               // 5
    1034,              // 6
    kNoBitmapResource, // 7
    1105,              // 8
    1149,              // 9
    1150,              // 10
    1111,              // 11
    1317,              // 12
    996,               // 13
    1352,              // 14
    1356,              // 15
);

namespace {

// The bound comes from the header, so a missing row would read as an empty slot.
constexpr bool OnlySlotsZeroTwoAndSevenEmpty()
{
    for (size_t slot = 0; slot < kTreeStatusBitmapCount; ++slot) {
        const bool empty = slot == 0 || slot == 2 || slot == 7;
        // The test works both ways: a resource in slot 2 fails it, and so does an empty slot 3.
        if ((TreeStatusBitmaps[slot] == kNoBitmapResource) != empty)
            return false;
    }
    return true;
}
static_assert(OnlySlotsZeroTwoAndSevenEmpty());

} // namespace
