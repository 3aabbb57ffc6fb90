#include "model/DefaultSceneLevels.h"

#include <bit>

namespace {

constexpr uint16_t ToNetworkOrder16(uint16_t host)
{
    if constexpr (std::endian::native == std::endian::big)
        return host;
    return static_cast<uint16_t>((host >> 8) | (host << 8));
}

constexpr std::array<uint16_t, kInitialSceneLevelCount> BuildInitialSceneLevels()
{
    std::array<uint16_t, kInitialSceneLevelCount> levels{};
    levels.fill(ToNetworkOrder16(kInitialSceneLevel));
    return levels;
}

} // namespace

// The field is 272 bytes in every device class that copies it.
static_assert(sizeof(std::array<uint16_t, kInitialSceneLevelCount>) == 272);

constinit const std::array<uint16_t, kInitialSceneLevelCount> kInitialSceneLevels = BuildInitialSceneLevels();
