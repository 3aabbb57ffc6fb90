#pragma once
// Trace names of the input types (modes) of control-device keys. Users see other
// texts, from the language table; these only name a key's mode in log lines.
#include <cstddef>
#include <cstdint>

constexpr size_t kInputTypeCount = 17;

// Entry t names input type t; the valid input types are exactly 0 to 16.
extern const char* const kInputTypeNames[kInputTypeCount];

// A key's input type is the low 16 bits of its mode word (word 24 of the key's
// data field); the high 16 bits are something else.
constexpr uint16_t InputTypeOfKeyMode(uint32_t modeWord) { return static_cast<uint16_t>(modeWord & 0xFFFFu); }

// Entry t of kInputTypeNames, or "Unknown" for 17 and above (a key whose data is
// too short reads its mode as all ones and lands here too).
const char* LookupInputTypeName(uint16_t inputType);
