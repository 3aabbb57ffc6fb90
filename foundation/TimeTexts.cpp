/*
 * Writes time values as text with UTC rules and looks up day and month names by number in the
 * current language. FormatTimeValue wraps FormatTimeValueTo with a buffer of its own, and the
 * names come from consecutive text numbers, so an index is simply added to the first.
 */
#include "foundation/TimeTexts.h"

#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "platform/TimeFormat.h"
#include "platform/TimeZone.h"

namespace {

constexpr uint32_t kFirstWeekdayText = 389;     // short names, 389 Sunday to 395 Saturday
constexpr uint32_t kFirstWeekdayLongText = 403; // long names, 403 to 409
constexpr uint32_t kFirstMonthText = 1271;      // 1271 January to 1282 December
constexpr uint32_t kFirstDayText = 1283;        // 1283 Sunday to 1289 Saturday

void CopyText(char* buffer, size_t size, const std::string& text)
{
    // size must be at least 1, or size - 1 would wrap. A text of 100 characters in a buffer of 100
    // is cut to 99 to leave room for the terminator.
    const size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Turns a column into a day counted from Sunday. With a Monday start, column 0 gives 1 (Monday)
// and column 6 wraps to 0 (Sunday).
uint32_t WeekdayIndex(uint32_t day, bool weekStartsSunday) { return (day + (weekStartsSunday ? 0 : 1)) % 7; }

} // namespace

std::string FormatTimeLongW(int32_t time)
{
    std::tm fields{};
    if (time < 0 || !platform::UtcFields(time, fields))
        return std::string();
    return platform::FormatTimeFields("%a, %b %d, %Y, %H:%M:%S", fields, kTimeValueTextSize);
}

void FormatTimeValueTo(int64_t time, char* buffer, size_t size)
{
    if (buffer == nullptr || size < kTimeValueTextSize) {
        ReportAssert("TimeTexts", __LINE__);
        return;
    }
    if (time == 0) {
        CopyText(buffer, size, "Not Set, Zero");
        return;
    }
    std::tm fields{};
    if (!platform::UtcFields(time, fields)) {
        CopyText(buffer, size, "Invalid Time");
        return;
    }
    CopyText(buffer, size, platform::FormatTimeFields("%H:%M:%S %d-%b-%Y", fields, kTimeValueTextSize));
}

const char* FormatTimeValue(int64_t time)
{
    // One buffer per thread: the traces of several threads call this at once.
    thread_local char buffer[kTimeValueTextSize];
    FormatTimeValueTo(time, buffer, sizeof buffer);
    return buffer;
}

void CopyTimeText(char (&buffer)[kTimeTextSize], const char* text)
{
    if (text == nullptr) {
        ReportAssert("TimeTexts", __LINE__);
        buffer[0] = '\0';
        return;
    }
    // The last character of the buffer is always the terminator.
    std::strncpy(buffer, text, kTimeTextSize - 1);
    // strncpy writes no terminator when the text has 25 characters or more.
    buffer[kTimeTextSize - 1] = '\0';
}

const std::string& GetDayName(uint32_t day) { return GetLang().GetTextA(kFirstDayText + day); }

// The month is not checked, so callers must keep it within 0 to 11: 12 would give text 1283, the
// name of Sunday.
const std::string& GetMonthName(uint32_t month) { return GetLang().GetTextA(kFirstMonthText + month); }

const std::string& GetWeekdayName(uint32_t day, bool weekStartsSunday)
{
    return GetLang().GetTextA(kFirstWeekdayText + WeekdayIndex(day, weekStartsSunday));
}

const std::string& GetWeekdayLongName(uint32_t day, bool weekStartsSunday)
{
    return GetLang().GetTextA(kFirstWeekdayLongText + WeekdayIndex(day, weekStartsSunday));
}
