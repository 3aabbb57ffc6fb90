/*
 * Copies the 28-byte primaries block out of a load's colour field, in the form
 * CGamutBoundary::SetDeviceGamut takes.
 */
#include "ui/colour/DeviceColourPrimaries.h"

#include <algorithm>

#include "devices/DaliColourDE.h"
#include "model/NodeData.h"

DevicePrimaries DevicePrimariesOf(const CDaliColourDE& load)
{
    DevicePrimaries primaries;
    const NodeData* data = load.GetNodeData();
    constexpr unsigned kEnd = CDaliColourDE::kPrimariesOffset + DevicePrimaries::kSize;
    static_assert(CDaliColourDE::kChannelCountOffset == CDaliColourDE::kPrimariesOffset + 24,
                  "the count follows the six primaries");
    // The block ends at 156 + 28 = 184, so a 183-byte field yields zeros, whose count of 0 keeps
    // the full gamut.
    if (data == nullptr || data->GetFieldLength(CDaliColourDE::kColourField) < kEnd)
        return primaries;
    const uint8_t* field = data->GetFieldData(CDaliColourDE::kColourField);
    std::copy(field + CDaliColourDE::kPrimariesOffset, field + kEnd, primaries.bytes.begin());
    return primaries;
}
