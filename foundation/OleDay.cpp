/*
 * Turns a calendar date into a day number by integer arithmetic alone, and a fraction of a day
 * into clock fields by taking off whole hours, then minutes, then seconds.
 */
#include "foundation/OleDay.h"

#include <cmath>

#include "foundation/Diagnostics.h"

int32_t DateToOleDay(int32_t day, int32_t month, int32_t year)
{
    // Fliegel and Van Flandern (1968), integer division truncating toward zero;
    // 64 bits so that no year overflows the intermediate products.
    const int64_t d = day;
    const int64_t m = month;
    const int64_t y = year;
    // -1 for January and February, else 0, so these two count as the last months of the year
    // before and a leap day falls at its end. For 1 January 1900 the sum is 2415021, which gives
    // day 2.
    const int64_t a = (m - 14) / 12;
    const int64_t julianDay = d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - a * 12) / 12 -
                              3 * ((y + 4900 + a) / 100) / 4;
    return static_cast<int32_t>(julianDay - 2415019);
}

void DayFractionToHMS(double fraction, int32_t& hours, int32_t& minutes, int32_t& seconds)
{
    hours = 0;
    minutes = 0;
    seconds = 0;
    const double dayHours = fraction * 24.0;
    if (!std::isfinite(dayHours) || std::fabs(dayHours) >= 2147483647.0) {
        ReportAssert("OleDay", __LINE__);
        return;
    }
    // Rounding down leaves the sign to the hours: 0.5078125 gives 12:11:15, and -0.2578125, or
    // -6.1875 hours, gives -7, 48 and 45. Whole days are not taken off, so 1.5 gives 36 hours.
    const double wholeHours = std::floor(dayHours);
    const double dayMinutes = (dayHours - wholeHours) * 60.0;
    const double wholeMinutes = std::floor(dayMinutes);
    hours = static_cast<int32_t>(wholeHours);
    minutes = static_cast<int32_t>(wholeMinutes);
    seconds = static_cast<int32_t>(std::floor((dayMinutes - wholeMinutes) * 60.0));
}
