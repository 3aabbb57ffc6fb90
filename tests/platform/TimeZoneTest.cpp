/*
 * Checks the zone layer in zones set through TZ: the Windows-style description of a zone, the
 * conversion to local fields and back, and the edges of the time range. Each test picks its zone
 * first, since the conversions work on the process-wide setting. The parameterized test runs once
 * for each row of the zone table.
 */
#include "platform/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/platform/TestZone.h"

namespace {

// One zone at one instant with the description expected for it. Zones without a daylight rule
// expect a daylight bias of 0 and an empty daylight name.
struct ZoneCase {
    const char* zone;
    int64_t instant;
    // Minutes to add to local standard time to get UTC, so zones west of UTC are positive: New
    // York 300, Kolkata -330.
    int32_t biasMinutes;
    // Added to the bias during daylight time: New York in July is 300 - 60 = 240 minutes behind
    // UTC.
    int32_t daylightBiasMinutes;
    bool hasDaylightRule;
    bool daylightNow;
    const char* standardName;
    const char* daylightName;
};

constexpr int64_t kJuly2024 = 1719835200;   // 2024-07-01 12:00:00 UTC
constexpr int64_t kJanuary2024 = 1705320000; // 2024-01-15 12:00:00 UTC

const ZoneCase kZoneCases[] = {
    {test_zone::kUtc, kJuly2024, 0, 0, false, false, "UTC", ""},
    {test_zone::kNewYork, kJuly2024, 300, -60, true, true, "EST", "EDT"},
    {test_zone::kNewYork, kJanuary2024, 300, -60, true, false, "EST", "EDT"},
    {test_zone::kKolkata, kJuly2024, -330, 0, false, false, "IST", ""},
    // Southern hemisphere: the daylight period spans the turn of the year.
    {"Australia/Sydney", kJuly2024, -600, -60, true, false, "AEST", "AEDT"},
    {"Australia/Sydney", kJanuary2024, -600, -60, true, true, "AEST", "AEDT"},
    {test_zone::kPermanentDaylight, kJuly2024, 300, -60, true, true, "EST", "EDT"},
};

// GoogleTest finds this by its name and uses it to show the parameter; without it a failure would
// print the raw bytes of the struct.
void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.zone << " at " << c.instant; }

class ZoneInformationTest : public ::testing::TestWithParam<ZoneCase> {};

} // namespace

TEST_P(ZoneInformationTest, TellsTheZoneInWindowsTerms)
{
    const ZoneCase& c = GetParam();
    ASSERT_TRUE(test_zone::ZoneInstalled(c.zone));
    test_zone::UseZone(c.zone);

    const platform::ZoneInformation zone = platform::GetZoneInformation(c.instant);
    EXPECT_EQ(zone.biasMinutes, c.biasMinutes);
    EXPECT_EQ(zone.daylightBiasMinutes, c.daylightBiasMinutes);
    EXPECT_EQ(zone.hasDaylightRule, c.hasDaylightRule);
    EXPECT_EQ(zone.daylightNow, c.daylightNow);
    EXPECT_EQ(zone.standardName, c.standardName);
    EXPECT_EQ(zone.daylightName, c.daylightName);
    // The standard bias is expected even in daylight time: New York in July gives 300, not 240.
    EXPECT_EQ(platform::GetZoneBiasMinutes(c.instant), c.biasMinutes);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneInformationTest, ::testing::ValuesIn(kZoneCases));

TEST(TimeZone, LocalFieldsFollowTheZoneAcrossALeapDay)
{
    struct Case {
        const char* zone;
        int64_t instant;
        int year, month, day, hour, minute;
        int isDaylight;
    };
    const Case cases[] = {
        // 2024-02-28 20:00 UTC is already the leap day in Kolkata.
        {test_zone::kKolkata, 1709150400, 2024, 2, 29, 1, 30, 0},
        {test_zone::kNewYork, 1709150400, 2024, 2, 28, 15, 0, 0},
        {test_zone::kNewYork, kJuly2024, 2024, 7, 1, 8, 0, 1},
        {test_zone::kUtc, 1709150400, 2024, 2, 28, 20, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test_zone::ZoneInstalled(c.zone));
        test_zone::UseZone(c.zone);
        std::tm fields{};
        ASSERT_TRUE(platform::LocalFields(c.instant, fields)) << c.zone;
        EXPECT_EQ(fields.tm_year + 1900, c.year) << c.zone;
        EXPECT_EQ(fields.tm_mon + 1, c.month) << c.zone;
        EXPECT_EQ(fields.tm_mday, c.day) << c.zone;
        EXPECT_EQ(fields.tm_hour, c.hour) << c.zone;
        EXPECT_EQ(fields.tm_min, c.minute) << c.zone;
        EXPECT_EQ(fields.tm_isdst, c.isDaylight) << c.zone;

        int64_t back = 0;
        // -1 leaves it to the C library to find out whether daylight time applies, so the way back
        // does not lean on the flag just computed.
        fields.tm_isdst = -1;
        ASSERT_TRUE(platform::LocalFieldsToUtc(fields, back)) << c.zone;
        EXPECT_EQ(back, c.instant) << c.zone;
    }
}

TEST(TimeZone, TheLastSecondOf1969IsNoFailure)
{
    test_zone::UseZone(test_zone::kUtc);
    std::tm fields{};
    fields.tm_year = 69;
    fields.tm_mon = 11;
    fields.tm_mday = 31;
    fields.tm_hour = 23;
    fields.tm_min = 59;
    fields.tm_sec = 59;
    fields.tm_isdst = -1;
    int64_t utc = 0;
    ASSERT_TRUE(platform::LocalFieldsToUtc(fields, utc));
    // The right answer equals the value mktime returns on failure, so success has to be told apart
    // from it by other means.
    EXPECT_EQ(utc, -1);
}

TEST(TimeZone, AnInstantBeyondTheYearFieldCannotBeBrokenDown)
{
    test_zone::UseZone(test_zone::kUtc);
    std::tm fields{};
    // INT64_MAX seconds is about 292 billion years, far more than the int tm_year can hold.
    EXPECT_FALSE(platform::UtcFields(INT64_MAX, fields));
    EXPECT_FALSE(platform::LocalFields(INT64_MAX, fields));
    EXPECT_TRUE(platform::UtcFields(0, fields));
    EXPECT_EQ(fields.tm_year, 70);
}
