#pragma once
// Text helpers that every module uses: printf-style formatting into strings,
// trimming, replacing and splitting, numbers, hexadecimal and binary texts,
// rounding, IPv4 address texts, time texts, a hex dump, the last-error log and
// the developer's console loop. None throws to its caller except the standard
// library's own length errors; bad input is an assertion report and a neutral
// answer.
//
// Text is UTF-8. The "wide" forms keep their names for their callers and take
// UTF-8 too; where they work character by character a character is a code
// point, so a multi-byte character is never split.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Formatting. A null format gives "". A format the run time cannot apply (an
// encoding error) gives "" and an assertion report rather than growing the
// buffer for ever.
std::string& FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string& FormatStringV(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// As FormatString, appending to what out holds.
std::string& AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string& FormatWString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One buffer of 2047 characters: longer output is cut, at a character boundary.
std::string& FormatWStringFixed(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
constexpr size_t kFixedFormatCharacters = 2047;
// At most size - 1 bytes and always terminated; -1 for a size below 1 (or a
// null buffer or format), otherwise the formatter's count, -1 when cut.
int SafeSprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Trimming, replacing, splitting. The 8-bit forms work on bytes, the wide forms
// on code points.
std::string& TrimString(std::string& text, std::string_view set);
std::string& TrimStringRight(std::string& text, std::string_view set);
std::string& TrimStringLeft(std::string& text, std::string_view set);
std::string& TrimWString(std::string& text, std::string_view set);
std::string& TrimWStringRight(std::string& text, std::string_view set);
std::string& TrimWStringLeft(std::string& text, std::string_view set);
// Removes every blank, backslash and slash.
void RemoveSpacesAndSlashes(std::string& text);
void ReplaceChar(std::string& text, char from, char to);
void ReplaceWChar(std::string& text, char32_t from, char32_t to);
// The scan resumes after each inserted text, so "to" is never rescanned. An
// empty text or "from" changes nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
void ReplaceAllW(std::string& text, std::string_view from, std::string_view to);
// Splits at any of the delimiters and drops empty pieces. out must be empty on
// entry; otherwise an assertion report, and it is cleared first.
void SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out);
void SplitWString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out);
// Splits at every c and keeps empty pieces: "a,,b" gives "a", "" and "b", and
// "" gives one empty piece. out is replaced.
void SplitAtChar(std::string_view text, char c, std::vector<std::string>& out);
void SplitAtWChar(std::string_view text, char32_t c, std::vector<std::string>& out);
// One trailing backslash or slash is dropped, then the text after the last
// one; false, and out untouched, when there is none.
bool GetLastPathComponent(std::string_view path, std::string& out);
bool IsAllDigits(std::string_view text); // true for ""
// atoi as the Windows run time reads a number: blanks, a sign, digits, clamped
// to int's range; 0 without digits. plainDigits tells whether the text was
// one or more digits and nothing else.
int AsciiToInt(std::string_view text, bool* plainDigits = nullptr);
bool IsNotDigit(char c);
bool HasNoListSeparator(std::string_view text); // neither "," nor ";"
const char* StringEnd(const char* text);
const char* WideStringEnd(const char* text);

// Numbers.
uint8_t ByteToPercent(uint8_t value);
// Percentages above 100 give 255 rather than wrapping round to a small byte.
uint8_t PercentToByte(uint8_t percent);
// To the 0 to 51200 level scale, truncated; values beyond int clamp to its range.
int PercentToLevel(double percent);
// To the nearest integer, halves away from zero; clamped to int's range, NaN gives 0.
int RoundToInt(double value);
double RoundToDecimals(double value, int decimals);
// A step of 0 is an assertion report and answers the value unchanged.
double RoundToMultiple(double value, double step);
float PowFloat(float base, float exponent);
double PowInt(double base, int exponent); // a negative exponent gives the reciprocal
// low + rand() % (high - low), the generator seeded from the clock on first use.
// high must exceed low: otherwise an assertion report and low. One thread at a time.
int RandomInRange(int low, int high);
// Most significant bit first. Each function has its own buffer (one per
// thread), which its next call overwrites.
const char* ByteToBinaryString(uint8_t value);
const char* WordToBinaryString(uint16_t value);
const char* DWordToBinaryString(uint32_t value);
// Comma-separated decimal values; "" for an empty list.
std::string& IntListToString(const std::vector<uint32_t>& values, std::string& out);

// Hexadecimal.
constexpr uint16_t kNoHexDigit = 0xFFFF;
uint16_t HexDigitValue(char c);       // kNoHexDigit for a character that is no hex digit
int HexDigitValueChecked(char c);     // such a character is an assertion report and gives 0
char HexDigitCharLower(unsigned value); // "0" for values above 15
// Case-insensitive, most significant digit first; an invalid digit is an
// assertion report and counts as 0. Only the last 8 digits count.
int HexStringToInt(std::string_view text);
// "0x" and two lower-case digits per byte.
std::string& BytesToHexString(const uint8_t* data, std::string& out, uint16_t count);
// Logs "%02X " groups, 32 bytes a line, each line as "caption: bytes\n", at
// detail level under featureWord.
void LogHexDump(const char* caption, uint32_t featureWord, const uint8_t* data, unsigned count);

// IPv4 texts of stored (network-order) address words: the first octet is the
// first byte in memory.
std::string& IPv4ToString(uint32_t address, std::string& out, bool lastTwoOnly = false);
// Comma-separated dotted addresses; "" for an empty list.
std::string& IPv4ListToString(const std::vector<uint32_t>& addresses, std::string& out);

// Times: time values are seconds since 1970-01-01 UTC; texts are in local time.
// "%H:%M:%S %d-%m-%Y" of an unsigned 32-bit time value (good to 2106).
std::string& FormatTimeStamp(std::string& out, uint32_t time);
// The current time as "%H:%M:%S %d-%m-%Y" (mode 0) or "%d-%m-%Y" (mode 1);
// other modes give "".
void FormatDateTimeNow(std::string& out, int mode);
// The current time: hours, minutes and seconds joined by timeSeparator, a
// blank, then day, month and four-digit year joined by dateSeparator.
void FormatNowStamp(std::string& out, char timeSeparator, char dateSeparator);
// "HH:MM:SS" (8 characters, exactly two colons): that clock time on the local
// calendar day of time value 0, as a time value; a clock time that falls before
// 1970-01-01 00:00 UTC (most of that day west of UTC) keeps its value as a
// 32-bit two's complement rather than the run time's -1. "HH:MM:SS.hh" (11
// characters): hundredths since midnight, kept to 24 bits; a number that cannot
// be read counts as 0 and is logged. Anything else: an assertion report and 0.
uint32_t ParseTimeOfDayText(std::string_view text);
// A decimal number of seconds as a clock time on the local calendar day of
// time value 0. A text that is not a number counts as atoi reads it and is logged.
uint32_t TimeFromSecondsOfDay(std::string_view text);
// Seconds and microseconds since 1970 from the system clock, and the zone as
// minutes west of UTC (standard time) with the flag of a zone that has
// daylight saving, as the C library has them after tzset; each pair is
// written when its pointer is given. Answers 0.
int GetTimeOfDay(uint32_t* secondsAndMicroseconds, int32_t* zoneAndDst);
// The run time's 32-bit forms: a time outside 1970-01-01 to 2038-01-19 (UTC)
// gives -1 from MakeTime32 and CurrentTime32, and false from LocalTime32.
int32_t MakeTime32(std::tm& local);
bool LocalTime32(int32_t time, std::tm& local);
int32_t CurrentTime32();

// Process and console.
// Running as root stands for an elevated process token.
bool IsProcessElevated();
// Logs "Error: %d - %s" with errno and its message text (level 0) when errno is
// not 0 and featureWord passes the pre-test.
void LogLastError(uint32_t featureWord);
// A developer aid reading lines from input: an empty line waits a second; "c"
// clears the console; "x" ends the loop; another single character does nothing;
// a longer line goes to the engine debug output as "stdin:%s, len:%u\n" after a second.
void ConsoleStdinLoop(std::FILE* input = stdin);
