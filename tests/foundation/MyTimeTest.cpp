/*
 * Checks MyTime, which holds a 32-bit count of seconds for a wall-clock time: building it from
 * fields, formatting, breaking down and truncating, plus the tick helpers. The MyTimeInZone tests
 * run once for each time zone, since results must either hold or shift in a known way with the
 * zone. Some tests write to TimeState, which the whole process shares, and must set the daylight
 * flag or tick base before the calls that depend on it.
 */
#include "foundation/MyTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/Lang.h"
#include "foundation/TickClock.h"
#include "tests/foundation/TimeTestZone.h"

using time_test::AssertCount;
using time_test::kNewYorkZone;

namespace {

// Zone() also serves as an index into a test's expected values, so the order of the zones matters.
class MyTimeInZone : public time_test::InEachZone {};

// One set of local fields with the number and the three texts expected from it in every zone.
struct FieldsCase {
    int year, month, day, hour, minute, second;
    bool newYorkDaylight; // the date falls in New York's daylight time
    uint32_t seconds;     // the wall-clock number: the fields read as UTC
    const char* text;
    const char* fileStamp;
    const char* dateText;
};

const FieldsCase kFieldsCases[] = {
    {2024, 2, 29, 10, 20, 30, false, 1709202030, "10:20:30 29-Feb-2024", "20240229_10_20_30",
     "Thu 29 February 2024"},
    {2024, 7, 4, 23, 59, 59, true, 1720137599, "23:59:59 04-Jul-2024", "20240704_23_59_59", "Thu 04 July 2024"},
    {2023, 3, 1, 0, 0, 0, false, 1677628800, "00:00:00 01-Mar-2023", "20230301_00_00_00", "Wed 01 March 2023"},
    {2000, 2, 29, 12, 0, 0, false, 951825600, "12:00:00 29-Feb-2000", "20000229_12_00_00", "Tue 29 February 2000"},
    {1970, 1, 1, 0, 0, 0, false, 0, "00:00:00 01-Jan-1970", "19700101_00_00_00", "Thu 01 January 1970"},
    {2038, 1, 19, 3, 14, 7, false, 2147483647, "03:14:07 19-Jan-2038", "20380119_03_14_07", "Tue 19 January 2038"},
    // From here the 32-bit time functions see a negative time.
    {2038, 1, 19, 3, 14, 8, false, 2147483648u, "Bad Time Value", "Bad Time Value", "Tue 19 January 2038"},
    {2106, 2, 7, 6, 28, 15, false, 4294967295u, "Bad Time Value", "Bad Time Value", "Sun 07 February 2106"},
};

} // namespace

TEST_P(MyTimeInZone, LocalFieldsGiveTheWallClockNumberAndItsTexts)
{
    for (const FieldsCase& c : kFieldsCases) {
        // The process's daylight flag as the options would have it on that date.
        TimeState::DaylightSavingActive = Zone() == kNewYorkZone && c.newYorkDaylight;
        // The flag must already be set here: with the wrong one, the next test reads a time an
        // hour off.
        const MyTime time(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(time.Get(), c.seconds) << c.text;
        EXPECT_EQ(time.ToText(), c.text);
        EXPECT_EQ(time.ToFileStamp(), c.fileStamp);
        EXPECT_EQ(time.ToDateText(), c.dateText);
    }
    EXPECT_EQ(AssertCount(), 0u);
}

TEST_P(MyTimeInZone, TheDaylightFlagIsTheProcessesNotTheDates)
{
    // Noon on 4 July with the flag the other way round from New York's summer.
    TimeState::DaylightSavingActive = Zone() != kNewYorkZone;
    // New York then lacks the hour its date needs and reads 11:00; the other zones get an hour too
    // many and read 13:00.
    const MyTime time(2024, 7, 4, 12, 0, 0);
    EXPECT_EQ(time.ToText(), Zone() == kNewYorkZone ? "11:00:00 04-Jul-2024" : "13:00:00 04-Jul-2024");
}

TEST_P(MyTimeInZone, FieldsOutOfRangeAreReportedAndCarriedOver)
{
    struct Case {
        int year, month, day;
        size_t asserts;
        uint32_t seconds;
    };
    // Month 13 and day 0 are reported yet still carried over, while 30 February passes unreported
    // and becomes 1 March. A result that does not fit in 32 unsigned bits is reported and becomes
    // 0.
    const Case cases[] = {
        {2024, 13, 1, 1, 1735689600}, // 1 January 2025
        {2024, 1, 0, 1, 1703980800},  // 31 December 2023
        {2024, 2, 30, 0, 1709251200}, // 1 March 2024
        {2023, 2, 29, 0, 1677628800}, // 1 March 2023
        {1969, 12, 31, 1, 0},         // before 1970
        {1899, 12, 31, 2, 0},         // year and result
        {2106, 2, 8, 1, 0},           // past the 32-bit word
    };
    for (const Case& c : cases) {
        // The count grows through the test, so a case is judged by the difference it makes.
        const size_t before = AssertCount();
        const MyTime time(c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(time.Get(), c.seconds) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(AssertCount() - before, c.asserts) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_P(MyTimeInZone, BreaksDownWithUtcRulesAndWithLocalRules)
{
    const MyTime time(1709150400); // 2024-02-28 20:00:00 as a wall-clock number
    std::tm fields{};
    ASSERT_TRUE(time.ToTm(fields));
    EXPECT_EQ(fields.tm_mday, 28);
    EXPECT_EQ(fields.tm_hour, 20);

    // Local rules shift the number once more by the zone.
    const int expectedDay[] = {28, 28, 29};
    const int expectedHour[] = {20, 15, 1};
    // The expected hours 20, 15 and 1 are shifts of 0, -5 and +5 hours; the last passes midnight,
    // hence day 29.
    ASSERT_TRUE(time.ToTmLocal(fields));
    EXPECT_EQ(fields.tm_mday, expectedDay[Zone()]);
    EXPECT_EQ(fields.tm_hour, expectedHour[Zone()]);
    // Truncation ignores the zone: 1709150400 less 20 hours (72000 seconds) is 1709078400 in all
    // three.
    EXPECT_EQ(time.TruncateToDay(), 1709078400u);
}

INSTANTIATE_IN_EACH_ZONE(MyTimeInZone);

TEST(MyTime, KeepsItsWordInNetworkOrder)
{
    const MyTime time(0x01020304);
    unsigned char bytes[4];
    // Copies the object's raw memory, so the byte order is seen as stored, without Get() turning
    // it back.
    std::memcpy(bytes, &time, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x04);
    EXPECT_EQ(time.Get(), 0x01020304u);
    EXPECT_EQ(MyTime().Get(), 0u);
}

TEST(MyTime, TruncatesToTheStartOfTheDay)
{
    EXPECT_EQ(TruncateSecondsToDay(0), 0u);
    EXPECT_EQ(TruncateSecondsToDay(86399), 0u);
    EXPECT_EQ(TruncateSecondsToDay(86400), 86400u);
    // 4294944000 is 49710 whole days of 86400 seconds; signed 32-bit arithmetic could not hold it.
    EXPECT_EQ(TruncateSecondsToDay(UINT32_MAX), 4294944000u);
}

TEST(MyTime, FormatGmtPutsTheLanguagesDayOfMonthForTheDayPattern)
{
    CaptureLog();
    const MyTime leapDay(1709202030); // Thursday 29 February 2024, 10:20:30
    EXPECT_EQ(leapDay.FormatGMT("%H:%M:%S"), "10:20:30");
    // The text of day d has id 351 + d, so the 29th uses 380 and, below, the 1st uses 352. Both
    // patterns in one format must be replaced.
    EXPECT_EQ(leapDay.FormatGMT("%A %#d %B, %#d"),
              "Thursday " + GetLang().GetTextA(380) + " February, " + GetLang().GetTextA(380));
    EXPECT_EQ(MyTime(0).FormatGMT("%#d"), GetLang().GetTextA(352));
    EXPECT_EQ(MyTime(0).FormatGMT(std::string(100, 'x').c_str()), "") << "at most 99 characters";
    EXPECT_EQ(AssertCount(), 0u);
}

TEST(MyTime, FormatGmtTakesTheDayTextLiterally)
{
    // A language file whose day texts hold "%" and the day pattern itself.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mytime_lang_" + std::to_string(::getpid()) + ".LNG");
    {
        // Line 1 the title, line n + 2 the text of id n; empty lines change nothing.
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBF" << "Test\r\n";
        // Ids 0 to 351 get empty lines, so that the next two lines land on 352 and 353, the texts
        // of the 1st and the 2nd.
        for (uint32_t id = 0; id < 352; ++id)
            out << "\r\n";
        out << "1%d\r\n" << "2%#d\r\n";
    }
    CLang& lang = GetLang();
    // The stream's block has ended, so the file is flushed and closed before it is read.
    ASSERT_TRUE(lang.ReadLanguageFile(file.string()));
    std::filesystem::remove(file);
    ASSERT_EQ(lang.GetTextA(352), "1%d");
    ASSERT_EQ(lang.GetTextA(353), "2%#d");

    // If the inserted text went on through strftime, its %d would turn into 01 and give "[101]".
    EXPECT_EQ(MyTime(0).FormatGMT("[%#d]"), "[1%d]");
    // 86400 is 2 January, whose text holds the pattern itself; searching the inserted text again
    // would find it over and over.
    EXPECT_EQ(MyTime(86400).FormatGMT("%#d %#d"), "2%#d 2%#d");
}

TEST(MyTime, RefreshTickRenewsATickTenSecondsAwayEitherWayRound)
{
    time_test::ResetTimeState();
    struct Case {
        int32_t distance; // stored tick - current tick, in hundredths
        bool renewed;
    };
    // Distances of 5 and 50 seconds stay well clear of the ten-second limit, because the clock
    // runs on between the calls. INT32_MIN has no positive counterpart in 32 bits.
    const Case cases[] = {{0, false}, {-500, false}, {500, false}, {-5000, true}, {5000, true}, {INT32_MIN, true}};
    // Round the wrap: the current tick lies just past 0, the stored one just before.
    const uint32_t bases[] = {0, 5u - NowHundredths()};
    for (uint32_t base : bases) {
        TimeState::TickBase = base;
        for (const Case& c : cases) {
            // Unsigned addition wraps: with the current tick at 5, a distance of -500 stores
            // 4294966801.
            const uint32_t stored = NowTicks() + static_cast<uint32_t>(c.distance);
            uint32_t tick = stored;
            MyTime::RefreshTick(tick);
            if (c.renewed) {
                EXPECT_NE(tick, stored) << c.distance;
                // A renewed tick may lag by the time the calls take, here under one second;
                // unsigned subtraction keeps the difference right across the wrap.
                EXPECT_LT(static_cast<uint32_t>(NowTicks() - tick), 100u) << c.distance;
            } else {
                EXPECT_EQ(tick, stored) << c.distance << " base " << base;
            }
        }
    }
    uint32_t tick = 1234;
    MyTime::ResetTick(tick);
    EXPECT_EQ(tick, 0u);
}
