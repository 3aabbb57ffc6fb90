#pragma once
// Short byte strings (at most 36 bytes) as users type and read them: C-style
// escaped text ("On\r\n", "\x1B[0m") or plain hexadecimal ("\x0A1B2C"). The
// escape letters are the tables EscapeLetterToChar and EscapeCharToLetter of
// foundation/tables/ModuleContainers.h.
#include <cstdint>

constexpr uint16_t kMaxEscapedBytes = 36;

// Reads text into at most 36 bytes of out, count the bytes written. With hex a
// leading "\x" is skipped and the text read as hex digits, two per byte (with
// an odd number of digits the first byte from one digit). False at a character
// that cannot be read; a null text or out is an assertion report that answers
// true with count 0.
bool EscapedTextToBytes(uint8_t* out, const char* text, bool hex, uint16_t& count);

// Reads one byte at cursor, with remaining characters left there, and advances
// both. "\" and an escape letter is its byte; "\x" or "\X" and one or two hex
// digits that value; a "\" followed by anything else is a backslash, and what
// follows is read on its own. No characters left is an assertion report that
// answers true and reads nothing. False only for a bad hex digit in hex text.
bool ParseEscapedChar(const char*& cursor, uint16_t& remaining, uint8_t& out, bool hex);

// At a cursor on the "x" of "\x": reads the one or two hex digits that follow
// into out, advances past them, and answers how many there were (0, reading
// nothing and leaving the cursor, when none follow). A cursor not on "x" or
// "X" is an assertion report.
uint16_t ParseHexEscape(const char*& cursor, uint16_t& remaining, uint8_t& out);

// Writes count bytes as text into out, never more than outSize characters and
// without a terminator, and answers how many it wrote. With hex: "\x" and two
// upper-case digits a byte (nothing when outSize is below 2). Otherwise
// (nothing when the first byte is 0): a byte with an escape letter as "\" and
// the letter, any other byte below 32 as "\x" and two digits, the rest as they
// are. A byte whose text does not fit whole is left out with all after it.
uint16_t BytesToEscapedText(const uint8_t* bytes, uint16_t count, char* out, uint16_t outSize, bool hex);

// "0"-"9", "A"-"F" for 0 to 15; a larger value is an assertion report and gives "0".
char HexDigitChar(unsigned value);
