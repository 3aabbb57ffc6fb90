/*
 * Checks the texts made from time values: the long form for 32-bit times, the value form for
 * 64-bit times, the bounded copy, and the day and month names. The formatting cases run once in
 * each test zone with the same expected texts, which shows that the computer's zone has no
 * influence. The other tests need no zone and cover buffer limits, threads and the language
 * lookup.
 */
#include "foundation/TimeTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "foundation/Lang.h"
#include "tests/foundation/TimeTestZone.h"

using time_test::AssertCount;

namespace {

class TimeTextsInZone : public time_test::InEachZone {};

} // namespace

TEST_P(TimeTextsInZone, TimeTextsUseUtcRulesInAnyZone)
{
    struct Case {
        int64_t time;
        const char* longText; // for the 32-bit time
        const char* valueText;
    };
    // A null longText marks a time that does not fit in 32 bits, so the cast below is never made
    // for it. The day before 1970 has a value text but an empty long text.
    const Case cases[] = {
        {0, "Thu, Jan 01, 1970, 00:00:00", "Not Set, Zero"},
        {1709202030, "Thu, Feb 29, 2024, 10:20:30", "10:20:30 29-Feb-2024"},
        {2147483647, "Tue, Jan 19, 2038, 03:14:07", "03:14:07 19-Jan-2038"},
        {-86400, "", "00:00:00 31-Dec-1969"},
        {5000000000, nullptr, "08:53:20 11-Jun-2128"},
        {INT64_MAX, nullptr, "Invalid Time"},
    };
    for (const Case& c : cases) {
        if (c.longText != nullptr) {
            EXPECT_EQ(FormatTimeLongW(static_cast<int32_t>(c.time)), c.longText);
        }
        char buffer[kTimeValueTextSize];
        FormatTimeValueTo(c.time, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.valueText);
        EXPECT_STREQ(FormatTimeValue(c.time), c.valueText);
    }
    EXPECT_EQ(AssertCount(), 0u);
}

INSTANTIATE_IN_EACH_ZONE(TimeTextsInZone);

TEST(TimeTexts, FormatTimeValueToRefusesABufferBelow100Bytes)
{
    CaptureLog();
    char buffer[99];
    // The fill shows whether a refused call wrote anything: 99 bytes is one too few, and a null
    // buffer is refused even with a sufficient size.
    std::memset(buffer, 'x', sizeof buffer);
    FormatTimeValueTo(1709202030, buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 'x');
    FormatTimeValueTo(1709202030, nullptr, 100);
    EXPECT_EQ(AssertCount(), 2u);
}

TEST(TimeTexts, FormatTimeValueKeepsOneBufferPerThread)
{
    const char* mine = FormatTimeValue(0);
    const char* theirs = nullptr;
    std::thread other([&theirs] { theirs = FormatTimeValue(1709202030); });
    // The join makes the other thread's result visible here. This thread's text must still read as
    // before, although the other thread has formatted a different time since.
    other.join();
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, "Not Set, Zero");
}

TEST(TimeTexts, CopyTimeTextAlwaysEndsInsideTheBuffer)
{
    CaptureLog();
    // The guard lies directly behind the text, so a terminator written one place too far would
    // replace the '#'. The 29 characters are cut to 25 plus the terminator.
    struct Guarded {
        char text[kTimeTextSize];
        char guard;
    } out{};
    out.guard = '#';
    CopyTimeText(out.text, "12345678901234567890123456789");
    EXPECT_STREQ(out.text, "1234567890123456789012345");
    EXPECT_EQ(out.guard, '#');
    CopyTimeText(out.text, "10:20:30 29-Feb-2024");
    EXPECT_STREQ(out.text, "10:20:30 29-Feb-2024");
    EXPECT_EQ(AssertCount(), 0u);
    CopyTimeText(out.text, nullptr);
    EXPECT_STREQ(out.text, "");
    EXPECT_EQ(AssertCount(), 1u);
}

TEST(TimeTexts, DayAndMonthNamesComeFromTheLanguage)
{
    const CLang& lang = GetLang();
    EXPECT_EQ(GetDayName(0), lang.GetTextA(1283));
    EXPECT_EQ(GetDayName(6), lang.GetTextA(1289));
    EXPECT_EQ(GetMonthName(0), lang.GetTextA(1271));
    EXPECT_EQ(GetMonthName(11), lang.GetTextA(1282));

    struct Case {
        uint32_t day;
        bool weekStartsSunday;
        uint32_t index; // into the seven names, Sunday first
    };
    // With Sunday first the index is day % 7, so 13 gives 6. With Monday first it is one further
    // on: day 5 gives 6 and day 6 wraps to 0, Sunday.
    const Case cases[] = {{0, true, 0}, {6, true, 6}, {0, false, 1}, {5, false, 6}, {6, false, 0}, {13, true, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetWeekdayName(c.day, c.weekStartsSunday), lang.GetTextA(389 + c.index)) << c.day;
        EXPECT_EQ(GetWeekdayLongName(c.day, c.weekStartsSunday), lang.GetTextA(403 + c.index)) << c.day;
    }
    // Without this, the comparisons above would also pass if both sides were empty.
    EXPECT_FALSE(GetWeekdayName(0, true).empty()) << "the English file names the days";
}
