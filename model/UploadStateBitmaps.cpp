#include "model/UploadStateBitmaps.h"

#include "foundation/tables/TableCheck.h"

constexpr uint32_t UploadStateBitmaps[kUploadStateBitmapCount] = TABLE_ROWS(UploadStateBitmaps,
    967,  // 0
    937,  // 1
    933,  // 2
    957,  // 3
    956,  // 4
    964,  // 5
    966,  // 6
    963,  // 7
    965,  // 8
    1001, // 9
    1108, // 10
    1109, // 11
);

namespace {

// The bound comes from the header, so a missing row would read as resource 0.
constexpr bool EverySlotLoaded()
{
    for (const uint32_t resource : UploadStateBitmaps) {
        if (resource == 0)
            return false;
    }
    return true;
}
static_assert(EverySlotLoaded());

} // namespace
