#include "devices/DaliGearTiming.h"

#include <array>

namespace {

constexpr std::array<uint32_t, kDaliFadeIndexLast + 1> kFadeTimeMs = {
    0, 707, 1000, 1414, 2000, 2828, 4000, 5657, 8000, 11314, 16000, 22627, 32000, 45255, 64000, 90510,
};

// Rate n gives 506 / sqrt(2^n) steps a second; a command moves for 200 ms.
// Rate 0 is not defined by the standard and moves as rate 1.
constexpr std::array<uint32_t, kDaliFadeIndexLast + 1> kUpDownStep = {
    0x47999999, 0x47999999, 0x32999999, 0x23CCCCCC, 0x19666666, 0x11E147AE, 0xCA8F5C2, 0x8F0A3D7,
    0x651EB85,  0x47AE147,  0x328F5C2,  0x23D70A3,  0x1947AE1,  0x11EB851,  0xCCCCCC,  0x8F5C28,
};

} // namespace

uint32_t DaliFadeTimeMs(uint32_t fadeTimeIndex)
{
    return kFadeTimeMs[fadeTimeIndex > kDaliFadeIndexLast ? kDaliFadeIndexLast : fadeTimeIndex];
}

CHiResDALI DaliUpDownStep(uint32_t fadeRateIndex)
{
    return CHiResDALI::FromRaw(kUpDownStep[fadeRateIndex > kDaliFadeIndexLast ? kDaliDefaultFadeRate : fadeRateIndex]);
}
