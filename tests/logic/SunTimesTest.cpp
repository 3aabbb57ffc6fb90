// The scheduler's sunrise and sunset: the equations against an independent
// computation of the NOAA sunrise equations, the zone of the computer (half
// hours included), daylight-saving time and the days without sunrise or sunset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/TimeState.h"
#include "logic/Scheduler.h"
#include "platform/TimeZone.h"
#include "tests/platform/TestZone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SchedulerTestBed.h"

namespace {

using schedtest::SchedulerBed;
using schedtest::UtcSeconds;

// The NOAA sunrise equations as the solar calculator's spreadsheet gives them,
// from its own Julian day of the calendar date: sunrise and sunset in seconds
// since local midnight, at local noon of the date.
struct Reference {
    // Fractional seconds, so a whole-second result can be compared with it only within a
    // tolerance.
    double sunrise;
    double sunset;
    // True when the sun does not cross the horizon on the date; both times are then 0 and mean
    // nothing, so check this first.
    bool polar;
};

// Longitude and zone count positive to the east, the zone in hours. Declination and equation of
// time are worked out once, for local noon, and serve both events, so sunrise and sunset lie
// symmetrically about solar noon.
Reference NoaaSunTimes(int year, int month, int day, double latitude, double longitude, double zone)
{
    const double pi = std::acos(-1.0);
    auto rad = [pi](double d) { return d * pi / 180.0; };
    auto deg = [pi](double r) { return r * 180.0 / pi; };
    // Julian day number of the date (Fliegel and Van Flandern), at 00:00 UTC.
    const int a = (14 - month) / 12;
    // Counting the year from March puts the leap day at its end: January and February become
    // months 10 and 11 of the year before.
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    // Integer division throughout is part of the formula. For 2024-06-21, a = 0, y = 6824 and m =
    // 3, so the terms are 21 + 92 + 2490760 + 1706 - 68 + 17 - 32045 = 2460483.
    const long jdn = day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
    // Subtracting the zone turns local noon into UTC: at UTC+5:30 noon is 06:30 UTC, 5.5/24 of a
    // day earlier.
    const double jd = static_cast<double>(jdn) - 0.5 + 0.5 - zone / 24.0; // local noon
    // Julian centuries since J2000.0, the time scale of the polynomials below.
    const double jc = (jd - 2451545.0) / 36525.0;
    const double geomMeanLong = std::fmod(280.46646 + jc * (36000.76983 + jc * 0.0003032), 360.0);
    const double geomMeanAnom = 357.52911 + jc * (35999.05029 - 0.0001537 * jc);
    const double ecc = 0.016708634 - jc * (0.000042037 + 0.0000001267 * jc);
    const double eqCtr = std::sin(rad(geomMeanAnom)) * (1.914602 - jc * (0.004817 + 0.000014 * jc)) +
                         std::sin(rad(2 * geomMeanAnom)) * (0.019993 - 0.000101 * jc) +
                         std::sin(rad(3 * geomMeanAnom)) * 0.000289;
    const double trueLong = geomMeanLong + eqCtr;
    const double appLong = trueLong - 0.00569 - 0.00478 * std::sin(rad(125.04 - 1934.136 * jc));
    const double meanObliq = 23 + (26 + ((21.448 - jc * (46.815 + jc * (0.00059 - jc * 0.001813)))) / 60) / 60;
    const double obliqCorr = meanObliq + 0.00256 * std::cos(rad(125.04 - 1934.136 * jc));
    const double declin = deg(std::asin(std::sin(rad(obliqCorr)) * std::sin(rad(appLong))));
    const double varY = std::tan(rad(obliqCorr / 2)) * std::tan(rad(obliqCorr / 2));
    // In minutes: the bracket is in radians, and the earth turns one degree in 4 minutes.
    const double eqTime = 4 * deg(varY * std::sin(2 * rad(geomMeanLong)) - 2 * ecc * std::sin(rad(geomMeanAnom)) +
                                  4 * ecc * varY * std::sin(rad(geomMeanAnom)) * std::cos(2 * rad(geomMeanLong)) -
                                  0.5 * varY * varY * std::sin(4 * rad(geomMeanLong)) -
                                  1.25 * ecc * ecc * std::sin(2 * rad(geomMeanAnom)));
    // Zenith angle 90.833 degrees instead of 90 allows for refraction and the radius of the sun's
    // disc, so even an equinox day at the equator is longer than 12 hours.
    const double cosHa = std::cos(rad(90.833)) / (std::cos(rad(latitude)) * std::cos(rad(declin))) -
                         std::tan(rad(latitude)) * std::tan(rad(declin));
    // Below -1 the sun never sets, above 1 it never rises. Without this exit acos would return NaN
    // and the times with it.
    if (cosHa < -1 || cosHa > 1)
        return {0, 0, true};
    const double haSunrise = deg(std::acos(cosHa));
    // As a fraction of the day. Delhi at 77.209 E in UTC+5:30 has 720 - 308.8 + 330 = 741.2
    // minutes before the equation of time is taken off.
    const double solarNoon = (720 - 4 * longitude - eqTime + zone * 60) / 1440;
    return {(solarNoon - haSunrise * 4 / 1440) * 86400, (solarNoon + haSunrise * 4 / 1440) * 86400, false};
}

struct Place {
    const char* name;
    int year, month, day;
    // North and east are positive. The zone is the standard offset even where the date falls in
    // summer time: Berlin in September has 1.0.
    double latitude, longitude, zone;
};

// Equator, mid-latitudes north and south, east and west, and a half-hour zone.
constexpr Place kPlaces[] = {
    {"equator, March equinox", 2024, 3, 20, 0.0, 0.0, 0.0},
    {"Quito, June", 2024, 6, 21, -0.1807, -78.4678, -5.0},
    {"London, June solstice", 2024, 6, 21, 51.5, 0.0, 0.0},
    {"London, December solstice", 2024, 12, 21, 51.5, -0.1276, 0.0},
    {"Berlin, September", 2025, 9, 1, 52.52, 13.405, 1.0},
    {"New York, January", 2025, 1, 15, 40.7128, -74.006, -5.0},
    {"Sydney, January", 2025, 1, 15, -33.8688, 151.2093, 10.0},
    {"Cape Town, July", 2024, 7, 1, -33.9249, 18.4241, 2.0},
    {"Buenos Aires, October", 2024, 10, 5, -34.6037, -58.3816, -3.0},
    {"Delhi, half-hour zone", 2024, 11, 2, 28.6139, 77.209, 5.5},
    {"Adelaide, half-hour zone", 2024, 6, 1, -34.9285, 138.6007, 9.5},
    {"Kathmandu, quarter-hour zone", 2024, 4, 14, 27.7172, 85.324, 5.75},
};

TEST(SunTimes, TheEquationsAgreeWithTheNoaaSunriseEquationsEverywhere)
{
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        // Day comes before year here, the reverse of NoaaSunTimes below; swapped arguments would
        // still compile.
        const SunTimes times = CScheduler::ComputeSunTimes(place.day, place.month, place.year, place.latitude,
                                                           place.longitude, place.zone);
        const Reference reference =
            NoaaSunTimes(place.year, place.month, place.day, place.latitude, place.longitude, place.zone);
        // A polar reference holds zeros, which would make the comparisons below meaningless, so
        // the test stops here.
        ASSERT_FALSE(reference.polar);
        EXPECT_FALSE(times.polar);
        // Truncation to whole seconds apart, the two agree.
        EXPECT_NEAR(times.sunrise, reference.sunrise, 1.0);
        EXPECT_NEAR(times.sunset, reference.sunset, 1.0);
        EXPECT_LT(times.sunrise, times.sunset);
    }
}

TEST(SunTimes, TheKnownValuesOfLondonAndTheEquator)
{
    struct Case {
        const char* name;
        int year, month, day;
        double latitude;
        int32_t sunrise, sunset;
    };
    // Exact values, because whole seconds are expected. The equator's pair is 43600 s apart, 12 h
    // 6 min 40 s: the extra 400 s are twice 0.833 degrees at 240 s a degree.
    const Case cases[] = {
        {"51.5 N on 2024-06-21", 2024, 6, 21, 185400 / 3600.0, 13367, 73263}, // 03:42:47 and 20:21:03
        {"the equator on 2024-03-20", 2024, 3, 20, 0.0, 21837, 65437},       // 06:03:57 and 18:10:37
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SunTimes times = CScheduler::ComputeSunTimes(c.day, c.month, c.year, c.latitude, 0.0, 0.0);
        EXPECT_EQ(times.sunrise, c.sunrise);
        EXPECT_EQ(times.sunset, c.sunset);
    }
}

TEST(SunTimes, ADayWithoutSunriseOrSunsetGivesADefinedPair)
{
    struct Case {
        const char* name;
        int month, day;
        double latitude;
        bool sunUp;
    };
    const Case cases[] = {
        {"Longyearbyen, midnight sun", 6, 21, 78.2232, true},
        {"Longyearbyen, polar night", 12, 21, 78.2232, false},
        {"McMurdo, midnight sun", 12, 21, -77.846, true},
        {"McMurdo, polar night", 6, 21, -77.846, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms that the date and latitude really are polar before the entry's answer is
        // judged. Longitude 15.6 and UTC+1 serve the McMurdo cases too, since latitude and
        // declination decide whether the sun crosses the horizon.
        ASSERT_TRUE(NoaaSunTimes(2024, c.month, c.day, c.latitude, 15.6, 1.0).polar);
        const SunTimes times = CScheduler::ComputeSunTimes(c.day, c.month, 2024, c.latitude, 15.6, 1.0);
        EXPECT_TRUE(times.polar);
        EXPECT_EQ(times.sunUp, c.sunUp);
        EXPECT_GE(times.sunrise, 0);
        EXPECT_LE(times.sunset, 86399);
        if (c.sunUp) {
            // The sun is up the whole day.
            EXPECT_EQ(times.sunrise, 0);
            EXPECT_EQ(times.sunset, 86399);
        } else {
            // Dawn and dusk meet at solar noon: at 15.6 E in UTC+1 about
            // 11:57:36, give or take the equation of time (under 17 minutes).
            EXPECT_EQ(times.sunrise, times.sunset);
            EXPECT_NEAR(times.sunrise, (720 - 4 * 15.6 + 60) * 60, 17 * 60);
        }
    }
}

// ---- The published times: the computer's zone, daylight saving, the location ----------------------------

class PublishedSunTimes : public ::testing::Test {
protected:
    // TimeState is global to the test program, so both flags are put into a known state before
    // each test. The scheduler's detail lines are let through because tests below search the log
    // for them.
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_SCHEDULER, DL_DETAIL);
        TimeState::DaylightSavingActive = false;
        TimeState::RouterZoneOverride = false;
    }
    // Some tests end with the flag still set; later tests in the same process would otherwise run
    // an hour off.
    void TearDown() override { TimeState::DaylightSavingActive = false; }

    // The tests call this before they build their bed, so the scheduler starts with the zone
    // already in force.
    static void UseZone(const char* zone)
    {
        ASSERT_TRUE(test_zone::ZoneInstalled(zone));
        test_zone::UseZone(zone);
        // Has to follow the switch, so that the platform layer reads the new zone and not the
        // previous one.
        platform::RefreshZone();
    }
    // The published sunrise and sunset after a recomputation at the location.
    static std::pair<int32_t, int32_t> Publish(SchedulerBed& bed, int32_t latitude, int32_t longitude)
    {
        // Location words are in seconds of arc, 185400 being 51.5 degrees. Both are set and the
        // times recomputed in one locked step, so nothing else that takes the lock sees a
        // half-changed location.
        bed.Locked([&] {
            bed.scheduler->SetLocationWord(CScheduler::kLatitude, latitude);
            bed.scheduler->SetLocationWord(CScheduler::kLongitude, longitude);
            bed.scheduler->ReCalculateDawnDusk_RealT();
        });
        return {TimeState::DawnDuskSeconds[0].load(), TimeState::DawnDuskSeconds[1].load()};
    }
};

TEST_F(PublishedSunTimes, LondonInJuneIsPublishedForTheDayOfTheClock)
{
    UseZone(test_zone::kUtc);
    SchedulerBed bed(UtcSeconds(2024, 6, 21, 9, 30));
    // Same latitude word, date and zone offset as the London case of the direct computation, hence
    // the same seconds: what is tested in addition is the date taken from the clock and the
    // publishing.
    const auto [sunrise, sunset] = Publish(bed, 185400, 0);
    EXPECT_EQ(sunrise, 13367);
    EXPECT_EQ(sunset, 73263);
    EXPECT_FALSE(LinesContaining("SUNRISE 03:42:47").empty());
    EXPECT_FALSE(LinesContaining("SUNSET 20:21:03").empty());
}

TEST_F(PublishedSunTimes, AHalfHourZoneKeepsItsHalfHour)
{
    UseZone(test_zone::kKolkata);
    // 2024-11-02 10:00 in Delhi.
    SchedulerBed bed(UtcSeconds(2024, 11, 2, 4, 30));
    const int32_t latitude = static_cast<int32_t>(28.6139 * 3600);
    const int32_t longitude = static_cast<int32_t>(77.209 * 3600);
    const auto [sunrise, sunset] = Publish(bed, latitude, longitude);
    // Uses the truncated words divided back into degrees, so that rounding the location does not
    // count as a difference.
    const Reference reference = NoaaSunTimes(2024, 11, 2, latitude / 3600.0, longitude / 3600.0, 5.5);
    EXPECT_NEAR(sunrise, reference.sunrise, 1.0);
    EXPECT_NEAR(sunset, reference.sunset, 1.0);
    // Whole hours would put both half an hour early.
    const Reference wholeHours = NoaaSunTimes(2024, 11, 2, latitude / 3600.0, longitude / 3600.0, 5.0);
    // The 2 s leave room for truncation and for the sun's slight movement between the two
    // reference noons, which are half an hour apart.
    EXPECT_NEAR(sunrise - wholeHours.sunrise, 1800.0, 2.0);
}

TEST_F(PublishedSunTimes, InDaylightSavingTimeBothAreOneHourLater)
{
    UseZone(test_zone::kUtc);
    SchedulerBed bed(UtcSeconds(2024, 6, 21, 9, 30));
    const auto standard = Publish(bed, 185400, 0);
    TimeState::DaylightSavingActive = true;
    const auto daylight = Publish(bed, 185400, 0);
    // Compared exactly: the hour is a plain shift of the standard times. Feeding it in as a
    // different zone would move the noon the equations use and could change the result by a
    // second.
    EXPECT_EQ(daylight.first, standard.first + 3600);
    EXPECT_EQ(daylight.second, standard.second + 3600);
}

TEST_F(PublishedSunTimes, APolarDayOrNightIsPublishedAndLogged)
{
    UseZone(test_zone::kUtc);
    struct Case {
        const char* name;
        int month;
        bool daylight;
        int32_t sunrise, sunset;
    };
    // Solar noon at 78.2232 N, 0 E, about 12:00 UTC; the sun's own day stays
    // whole in daylight time, a dark day's noon moves with the clock.
    const Case cases[] = {
        {"midnight sun", 6, false, 0, 86399},
        {"midnight sun in daylight time", 6, true, 0, 86399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count of one below covers this case alone. The
        // text searched for names June, so a case in another month needs its own.
        CaptureLog();
        TimeState::DaylightSavingActive = c.daylight;
        SchedulerBed bed(UtcSeconds(2024, c.month, 21, 12));
        const auto [sunrise, sunset] = Publish(bed, static_cast<int32_t>(78.2232 * 3600), 0);
        EXPECT_EQ(sunrise, c.sunrise);
        EXPECT_EQ(sunset, c.sunset);
        EXPECT_EQ(LinesContaining("no sunrise or sunset on 2024-06-21").size(), 1u);
    }
    // The last case of the loop left daylight time on.
    TimeState::DaylightSavingActive = false;
    CaptureLog();
    SchedulerBed bed(UtcSeconds(2024, 12, 21, 12));
    const auto [sunrise, sunset] = Publish(bed, static_cast<int32_t>(78.2232 * 3600), 0);
    EXPECT_EQ(sunrise, sunset);
    // At 0 E in UTC, solar noon is 43200 s less the equation of time, which is small in late
    // December.
    EXPECT_NEAR(sunrise, 12 * 3600, 600); // the equation of time is under 17 minutes
    EXPECT_EQ(LinesContaining("(polar night)").size(), 1u);
    TimeState::DaylightSavingActive = true;
    const auto moved = Publish(bed, static_cast<int32_t>(78.2232 * 3600), 0);
    // Here the pair does move with daylight time, unlike the 0 and 86399 of the midnight sun,
    // which mark the ends of the day.
    EXPECT_EQ(moved.first, sunrise + 3600);
}

} // namespace
