/*
 * Checks the conversion of a calendar date to a day number counted from 30 December 1899, and the
 * splitting of a day fraction into hours, minutes and seconds. Fractions that cannot give clock
 * fields must yield zeros and one logged assert each.
 */
#include "foundation/OleDay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/LogCapture.h"

TEST(OleDay, CountsDaysFrom30December1899)
{
    struct Case {
        int32_t day, month, year;
        int32_t oleDay;
    };
    // Neighbouring dates pin down the leap rule: 2000 and 1600 have a 29 February, while 2100 goes
    // from 73109 straight to 73110. Dates before day 0 count negative.
    const Case cases[] = {
        {30, 12, 1899, 0},    {31, 12, 1899, 1},    {1, 1, 1900, 2},
        // 1900 is no leap year: the day after 28 February is 1 March.
        {28, 2, 1900, 60},    {1, 3, 1900, 61},     {1, 1, 2000, 36526},
        {29, 2, 2000, 36585}, {1, 3, 2000, 36586},  {28, 2, 2023, 44985},
        {1, 3, 2023, 44986},  {29, 2, 2024, 45351}, {1, 3, 2024, 45352},
        {28, 2, 2100, 73109}, {1, 3, 2100, 73110},  {29, 2, 1600, -109512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateToOleDay(c.day, c.month, c.year), c.oleDay) << c.day << "." << c.month << "." << c.year;
}

TEST(OleDay, SplitsAFractionOfADayIntoWholeClockFields)
{
    struct Case {
        double fraction;
        int32_t hours, minutes, seconds;
    };
    // These fractions are exact in binary, so no rounding blurs the result: 0.0625 of 24 hours is
    // 1.5 hours, or 1:30:00. Whole days are kept as hours, so 1.5 gives 36.
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {0.5, 12, 0, 0},
        {0.0625, 1, 30, 0},
        {37.0 / 64.0, 13, 52, 30}, // 13.875 hours
        {1.5, 36, 0, 0},
    };
    for (const Case& c : cases) {
        // No valid result is -1, so a field the call leaves unwritten shows up.
        int32_t hours = -1;
        int32_t minutes = -1;
        int32_t seconds = -1;
        DayFractionToHMS(c.fraction, hours, minutes, seconds);
        EXPECT_EQ(hours, c.hours) << c.fraction;
        EXPECT_EQ(minutes, c.minutes) << c.fraction;
        EXPECT_EQ(seconds, c.seconds) << c.fraction;
    }
}

TEST(OleDay, AFractionWithoutClockFieldsGivesMidnightAndAReport)
{
    CaptureLog();
    // Besides the two non-finite values, 1e12 days would be 2.4e13 hours, far past a 32-bit field.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12};
    for (double fraction : bad) {
        int32_t hours = -1;
        int32_t minutes = -1;
        int32_t seconds = -1;
        DayFractionToHMS(fraction, hours, minutes, seconds);
        EXPECT_EQ(hours, 0);
        EXPECT_EQ(minutes, 0);
        EXPECT_EQ(seconds, 0);
    }
    EXPECT_EQ(LinesContaining("Assert in file OleDay").size(), 3u);
}
