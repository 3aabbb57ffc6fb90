/*
 * Turns a packed schedule time into seconds since midnight or into text. SetDawnDusk stores the
 * day's two sun times in TimeState, and ResolveTimeOfDay reads them on each call, so the same word
 * can give another result after they change. The texts show only the offset and the event, never
 * the resolved time.
 */
#include "foundation/TimeOfDayWord.h"


#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeState.h"

namespace {

constexpr uint32_t kAfterDawnText = 1804;
constexpr uint32_t kAfterDuskText = 1805;
constexpr uint32_t kBeforeDawnText = 1806;
constexpr uint32_t kBeforeDuskText = 1807;
constexpr uint32_t kHourText = 1808;
constexpr uint32_t kHoursText = 1809;
constexpr uint32_t kMinutesText = 1810;
constexpr uint32_t kAtDawnText = 1813;
constexpr uint32_t kAtDuskText = 1814;
constexpr int64_t kLastSecondOfDay = 86399;

int64_t DawnDusk(size_t index) { return TimeState::DawnDuskSeconds[index].load(std::memory_order_relaxed); }

} // namespace

uint32_t SetDawnDusk(uint32_t passThrough, int32_t seconds, uint32_t index)
{
    if (index > 1) {
        ReportAssert("TimeOfDayWord", __LINE__);
        return passThrough;
    }
    // The sun times of a far zone may fall on the neighbouring day.
    int64_t value = seconds;
    const int64_t day = kSecondsPerDay;
    // Two steps in either direction bring in values from -172800 to 259199. For example, -90000
    // becomes -3600 and then 82800.
    if (value < 0) {
        value += day;
        if (value < 0)
            value += day;
    } else if (value > kLastSecondOfDay) {
        value -= day;
        if (value >= day)
            value -= day;
    }
    TimeState::DawnDuskSeconds[index].store(static_cast<int32_t>(value), std::memory_order_relaxed);
    return passThrough;
}

uint32_t ResolveTimeOfDay(TimeOfDayWord word)
{
    const int64_t seconds = word.Seconds();
    int64_t result = 0;
    switch (word.Kind()) {
    case TOD_Clock:
        return word.Seconds();
    case TOD_BeforeDawn:
    case TOD_BeforeDusk:
        // Signed 64-bit arithmetic lets the result fall below 0 before it is held there: dawn at
        // 21600 less an offset of 25200 gives -3600, so 0.
        result = DawnDusk(word.Kind() == TOD_BeforeDawn ? 0 : 1) - seconds;
        return result < 0 ? 0 : static_cast<uint32_t>(result);
    case TOD_AfterDawn:
    case TOD_AfterDusk:
        result = DawnDusk(word.Kind() == TOD_AfterDawn ? 0 : 1) + seconds;
        // Held at the last second instead of running into the next day: dusk at 72000 plus 18000
        // is 90000, which gives 86399.
        if (result >= static_cast<int64_t>(kSecondsPerDay))
            return static_cast<uint32_t>(kLastSecondOfDay);
        return result < 0 ? 0 : static_cast<uint32_t>(result);
    default:
        return 0;
    }
}

// Leftover seconds are dropped. 5400 gives 1h 30m and 2700 gives 45 with the minutes text; 7200
// has no minutes left and ends in the last line with the hours text.
std::string FormatOffsetDuration(TimeOfDayWord word)
{
    // "%luh %lum" and "%lu %s" of the 32-bit numbers.
    const uint32_t seconds = word.Seconds();
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    if (hours != 0 && minutes != 0)
        return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
    if (minutes != 0)
        return std::to_string(minutes) + " " + GetLang().GetTextA(kMinutesText);
    return std::to_string(hours) + " " + GetLang().GetTextA(hours < 2 ? kHourText : kHoursText);
}

std::string FormatTimeOfDay(TimeOfDayWord word)
{
    const uint32_t kind = word.Kind();
    if (kind == TOD_Clock)
        return MyTime(word.Seconds()).FormatGMT("%H:%M:%S");
    if (kind > TOD_AfterDusk)
        return "Invalid Time";
    const bool dawn = kind == TOD_BeforeDawn || kind == TOD_AfterDawn;
    // An offset below a minute would show as zero, so the text names the event itself.
    if (word.Seconds() < 60)
        return GetLang().GetTextA(dawn ? kAtDawnText : kAtDuskText);
    // Preset for TOD_AfterDusk, the one kind that reaches the default case.
    uint32_t eventText = kAfterDuskText;
    switch (kind) {
    case TOD_BeforeDawn:
        eventText = kBeforeDawnText;
        break;
    case TOD_BeforeDusk:
        eventText = kBeforeDuskText;
        break;
    case TOD_AfterDawn:
        eventText = kAfterDawnText;
        break;
    default:
        break;
    }
    return FormatOffsetDuration(word) + " " + GetLang().GetTextA(eventText);
}
