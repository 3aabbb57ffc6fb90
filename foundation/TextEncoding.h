#pragma once
// Conversions between UTF-8, UTF-16 and the system's "ANSI" code page
// (Windows-1252). Unlike the other helpers' "wide" forms, which hold UTF-8,
// these are the places where UTF-16 really is wanted, so their wide side is
// std::u16string. None throws; a failure is logged and keeps the part
// converted so far.
#include <cstddef>
#include <cstdint>
#include <string>

// Invalid sequences are first replaced with U+FFFD. A null text gives "".
std::u16string Utf8ToWide(const char* text);
// A null text gives "". An unpaired surrogate ends the conversion: logged, and
// the text before it is kept.
std::string WideToUtf8(const char16_t* text);
// Replaces every invalid sequence in place with U+FFFD.
void ReplaceInvalidUtf8(std::string& text);

// A null text gives "". A failure calls LogConversionError.
std::u16string AnsiToWString(const char* text);
std::string WStringToAnsi(const char16_t* text);

// Copies the low byte of each character, terminator included, when the text is
// not empty and shorter than size, and answers its length; otherwise writes
// nothing and answers 0.
size_t WideToNarrowCopy(char* out, const char16_t* text, size_t size);

// Logs "%s %d %s": the caption of conversion errors (language text 1254),
// errno and its message text.
void LogConversionError();

constexpr uint32_t kConversionErrorTextId = 1254;
