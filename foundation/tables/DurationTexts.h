#pragma once
// The unit suffixes and field separators of the duration texts, for display and
// for JSON documents. Indexed by field position: 0 hours, 1 minutes, 2 seconds,
// 3 hundredths (the bits 1, 2, 4 and 8 of the formatter's field mask).
#include <cstddef>

constexpr size_t kDurationFieldCount = 4;

// The unit style writes a field's number and then its suffix, which begins with
// a blank ("5 s"). Position 3 repeats " h": it is reached only by a mask that
// selects hundredths without seconds, which no caller passes.
extern const char* const kDurationUnitSuffixes[kDurationFieldCount];

// The clock style writes a field and then its separator when another selected
// field follows ("01:05:03.25"); nothing follows the hundredths.
extern const char* const kDurationFieldSeparators[kDurationFieldCount];
