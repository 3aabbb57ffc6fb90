#pragma once
// The timing of DALI control gear that the load's receive model follows
// (IEC 62386-102): how long a fade of each fade time lasts, and how far one
// UP or DOWN command moves the level at each fade rate.
#include <cstdint>

#include "devices/HiResDALI.h"

constexpr uint32_t kDaliFadeIndexLast = 15;
// The fade rate of gear as it leaves the factory or a RESET.
constexpr uint8_t kDaliDefaultFadeRate = 7;

// The fade time of a fade time index in milliseconds: 0 for index 0 (no
// fade), else 0.5 x sqrt(2^n) seconds; an index above 15 (the unset 255
// among them) is taken as 15.
uint32_t DaliFadeTimeMs(uint32_t fadeTimeIndex);

// The arc levels one UP or DOWN command moves in its 200 ms at a fade rate
// index; an index above 15 (the unset 255 among them) moves as the default
// rate 7 does.
CHiResDALI DaliUpDownStep(uint32_t fadeRateIndex);
