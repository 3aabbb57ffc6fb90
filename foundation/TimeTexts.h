#pragma once
// Time texts for logs, traces and lists, and the language's day and month names.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kTimeTextSize = 26;      // a time text buffer, terminator included
constexpr size_t kTimeValueTextSize = 100; // the smallest buffer FormatTimeValueTo writes

// "%a, %b %d, %Y, %H:%M:%S" of a 32-bit time with UTC rules (at most 99
// characters); empty for a time before 1970.
std::string FormatTimeLongW(int32_t time);

// "Not Set, Zero" for 0, else "%H:%M:%S %d-%b-%Y" with UTC rules, "Invalid
// Time" when the time cannot be broken down. A buffer of fewer than 100 bytes
// reports an assertion and is not written.
void FormatTimeValueTo(int64_t time, char* buffer, size_t size);
// The same text in a buffer of the calling thread, valid until its next call.
const char* FormatTimeValue(int64_t time);

// At most 25 characters and the terminator.
void CopyTimeText(char (&buffer)[kTimeTextSize], const char* text);

// Day (0 Sunday to 6) and month (0 January to 11) names of the language.
const std::string& GetDayName(uint32_t day);
const std::string& GetMonthName(uint32_t month);
// The short and long names of column `day` of a week that starts on Sunday
// (weekStartsSunday) or on Monday.
const std::string& GetWeekdayName(uint32_t day, bool weekStartsSunday);
const std::string& GetWeekdayLongName(uint32_t day, bool weekStartsSunday);
