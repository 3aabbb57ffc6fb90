#pragma once
// The "ANSI" code page of this system, Windows-1252: bytes below 0x80 are ASCII
// and bytes from 0xA0 are the Latin-1 code points of the same number; only the
// row 0x80 to 0x9F differs, and this table gives it.
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint8_t kWindows1252FirstSpecial = 0x80;
constexpr size_t kWindows1252SpecialCount = 32;

// Code point of byte 0x80 + i. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control of the same
// number, as Windows converts them.
extern const char16_t kWindows1252Specials[]; // kWindows1252SpecialCount rows

} // namespace platform
