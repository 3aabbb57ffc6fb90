#pragma once
// A duration in hundredths of a second as text.
#include <cstdint>
#include <string>

// In words, "1 hour 2 minutes 3.40 seconds" (the plural follows the whole
// number alone: "1.50 second"; nothing at all is "0.0 seconds"), or as a
// clock, "%02ld:%02d:%02d.%02d".
std::string FormatHundredthsDuration(uint32_t hundredths, bool words);
