// Sun tracking: where the sun stands, and the scene its elevation recalls.
//
// The positions are checked against a computation of the test's own: the
// sun's right ascension and declination from the low-precision almanac
// formulae and the hour angle from Greenwich sidereal time, where the entry
// goes through the equation of time and true solar time.
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/TimeState.h"
#include "system/ScheduleLocation.h"
#include "tests/logic/EngineTestFixture.h"

namespace {

using enginetest::Sent;
using enginetest::Word;

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Degrees: azimuth clockwise from north in 0 to 360, elevation negative below the horizon.
struct Position {
    double azimuth;
    double elevation;
};

// The sun at a UTC instant (seconds since 1970) from a place.
Position AlmanacPosition(double latitude, double longitude, int64_t utc)
{
    // Days since J2000.0. At 2000-01-01 12:00 UTC, utc is 946728000, or 10957.5 days, and n comes
    // out as 0.
    const double n = static_cast<double>(utc) / 86400.0 + 2440587.5 - 2451545.0;
    const double meanLongitude = Radians(std::fmod(280.460 + 0.9856474 * n, 360.0));
    const double anomaly = Radians(std::fmod(357.528 + 0.9856003 * n, 360.0));
    const double eclipticLongitude =
        meanLongitude + Radians(1.915) * std::sin(anomaly) + Radians(0.020) * std::sin(2 * anomaly);
    const double obliquity = Radians(23.439 - 0.0000004 * n);
    // The two-argument arctangent keeps the right ascension in the quadrant of the ecliptic
    // longitude; a plain arctangent would lose half of the year.
    const double rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    const double declination = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude));
    const double siderealHours = std::fmod(18.697374558 + 24.06570982441908 * n, 24.0);
    // Sidereal time gains 15 degrees an hour, and east longitude adds to it. The angle is left
    // unreduced because only its sine and cosine are used.
    const double hourAngle = Radians(siderealHours * 15.0 + longitude) - rightAscension;
    const double lat = Radians(latitude);
    const double elevation = std::asin(std::sin(lat) * std::sin(declination) +
                                       std::cos(lat) * std::cos(declination) * std::cos(hourAngle));
    // Before noon the hour angle is negative, so the minus sign makes the first argument positive
    // and puts the morning sun in the east.
    double azimuth = Degrees(std::atan2(-std::sin(hourAngle),
                                        std::tan(declination) * std::cos(lat) - std::sin(lat) * std::cos(hourAngle)));
    // atan2 yields -180 to 180; a sun due west comes out as -90 and becomes 270.
    if (azimuth < 0)
        azimuth += 360.0;
    return {azimuth, Degrees(elevation)};
}

// timegm reads the fields as UTC, where mktime would apply the zone of the computer running the
// test. Months count from 0 and years from 1900 in struct tm.
int64_t Utc(int year, int month, int day, int hour, int minute)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return static_cast<int64_t>(timegm(&fields));
}

double AngleBetween(double a, double b)
{
    // The shorter way round the circle. For 1 and 359: -358 + 540 = 182, less 180 gives 2. Adding
    // 540 instead of 180 keeps the fmod argument positive for two azimuths in 0 to 360, as fmod
    // takes the sign of its argument.
    const double difference = std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0);
    return difference;
}

TEST(SunPositionTest, AgreesWithTheAlmanacAcrossPlacesSeasonsAndZones)
{
    struct Case {
        const char* name;
        double latitude;
        double longitude;
        double zone; // hours east of UTC
        int year, month, day, hour, minute; // local
    };
    const Case cases[] = {
        {"London, midsummer noon", 51.5, -0.13, 0, 2024, 6, 21, 12, 0},
        {"New York, winter morning", 40.7, -74.0, -5, 2024, 12, 21, 10, 0},
        {"Sydney, summer afternoon", -33.9, 151.2, 10, 2024, 1, 15, 15, 0},
        {"Delhi, half-hour zone", 28.6, 77.2, 5.5, 2024, 9, 1, 9, 30},
        {"Adelaide, half-hour zone", -34.9, 138.6, 9.5, 2024, 11, 10, 11, 0},
        {"Sao Paulo, autumn afternoon", -23.5, -46.6, -3, 2024, 4, 1, 16, 0},
        {"Reykjavik, equinox", 64.1, -21.9, 0, 2024, 3, 20, 13, 0},
        {"Tokyo, summer morning", 35.7, 139.7, 9, 2025, 7, 1, 7, 0},
        {"Quito, night", -0.2, -78.5, -5, 2024, 5, 5, 22, 0},
        {"Tromso, midnight sun", 69.65, 18.96, 1, 2024, 6, 20, 23, 46},
        {"Tromso, polar night", 69.65, 18.96, 1, 2024, 12, 21, 11, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Local time as a fraction of the day, 12:00 being 0.5; the zone is passed separately.
        const double fraction = (c.hour + c.minute / 60.0) / 24.0;
        const CXEventBase::SunPosition sun =
            CXEventBase::ComputeSunPosition(c.latitude, c.longitude, c.year, c.month, c.day, fraction, c.zone);
        // The fields are local, so the zone is taken off: Delhi's 09:30 less 19800 s is 04:00 UTC.
        const int64_t utc = Utc(c.year, c.month, c.day, c.hour, c.minute) - static_cast<int64_t>(c.zone * 3600);
        const Position expected = AlmanacPosition(c.latitude, c.longitude, utc);
        ASSERT_TRUE(std::isfinite(sun.azimuth));
        ASSERT_TRUE(std::isfinite(sun.elevation));
        EXPECT_GE(sun.azimuth, 0.0);
        EXPECT_LT(sun.azimuth, 360.0);
        EXPECT_NEAR(sun.elevation, expected.elevation, 0.3);
        // A plain difference would fail around north. Tromso at 23:46 is such a case: solar noon
        // there is near 11:46 (720 - 75.8 + 60 minutes, plus about 2 for the equation of time), so
        // twelve hours later the sun stands almost exactly at 0 or 360.
        EXPECT_LT(AngleBetween(sun.azimuth, expected.azimuth), 0.5) << sun.azimuth << " vs " << expected.azimuth;
    }
}

TEST(SunPositionTest, AtThePolesTheAzimuthIsDefinedAndOneLineSaysSo)
{
    struct Case {
        const char* name;
        double latitude;
        // Compared exactly, since at a pole this is a fixed convention and not a computed angle:
        // 180 at the north pole, 0 at the south pole.
        double azimuth;
        double elevation; // the declination, seen from the pole
    };
    const Case cases[] = {
        {"north pole, polar day", 90.0, 180.0, 23.4},
        {"south pole, polar night", -90.0, 0.0, -23.4},
    };
    LetThrough(DF_EVENTS, DL_DETAIL);
    CaptureLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is captured once for both cases, so each one counts the lines already there and
        // expects a single new one.
        const size_t before = LinesContaining("has no azimuth of its own").size();
        const CXEventBase::SunPosition sun = CXEventBase::ComputeSunPosition(c.latitude, 0.0, 2024, 6, 21, 0.5, 0);
        EXPECT_TRUE(sun.degenerate);
        EXPECT_EQ(sun.azimuth, c.azimuth);
        EXPECT_NEAR(sun.elevation, c.elevation, 0.2);
        EXPECT_EQ(LinesContaining("has no azimuth of its own").size(), before + 1);
    }
}

// ---- The entry --------------------------------------------------------------------------------

// The router's scheduler as far as sun tracking asks it: its location.
class LocationStandIn : public standin::Branch, public IScheduleLocation {
public:
    // Degrees become whole seconds of arc, the unit of the location interface; the cast drops any
    // fraction towards zero.
    LocationStandIn(double latitude, double longitude)
        : standin::Branch(SysXPseudoSubnetScheduler), m_Latitude(static_cast<int32_t>(latitude * 3600)),
          m_Longitude(static_cast<int32_t>(longitude * 3600))
    {
    }
    int32_t GetLatitude() const override { return m_Latitude; }
    int32_t GetLongitude() const override { return m_Longitude; }
    // Longitude comes before latitude here, the opposite of the constructor.
    void SetLocationAndTime(uint32_t /*now*/, int32_t longitude, int32_t latitude, bool /*send*/) override
    {
        m_Longitude = longitude;
        m_Latitude = latitude;
    }

private:
    int32_t m_Latitude;
    int32_t m_Longitude;
};

class SunTrackingTest : public enginetest::EngineTest {
protected:
    // On the equator at the prime meridian, in March: the morning sun a little south of east.
    static constexpr double kLatitude = 0.0;
    static constexpr double kLongitude = 0.0;

    void SetUp() override
    {
        EngineTest::SetUp();
        auto location = std::make_unique<LocationStandIn>(kLatitude, kLongitude);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // tree owns the object from then on.
        m_Location = location.get();
        bed.tree.Add(bed.design, std::move(location));
    }
    // Takes degrees, latitude first, and swaps the order for SetLocationAndTime.
    void MoveTo(double latitude, double longitude)
    {
        m_Location->SetLocationAndTime(0, static_cast<int32_t>(longitude * 3600), static_cast<int32_t>(latitude * 3600),
                                       false);
    }
    // A sun-tracking entry with the default profile (0 12 25 37 50 62 75 87
    // 90, unused, "sun not usable" at scene 15) driving group 8.
    CXEvent* SunTracking()
    {
        CXEvent* entry = Entry(RE_SunTracking, Word(8, 1, 0, 82), Word(8, 1, 0, 82));
        entry->SetFadeTime(400, false);
        // Creating and setting up the entry may leave a timer armed or actions queued. Both are
        // cleared, so that what a test sees comes from its own RunAt or Trigger.
        entry->DisarmTimer();
        bed.ClearSent();
        return entry;
    }
    // The calendar clock at a UTC time; the entry's timer runs there.
    void RunAt(CXEventBase* entry, int64_t utc)
    {
        // The clock is set before the timer is armed, so that the run computes the sun for this
        // instant.
        clock.SetWallClock({utc, 0});
        entry->ArmTimer(1);
        RunTimer(entry);
    }
    std::vector<Sent> Recalls() const { return QueuedActions(); }

private:
    // Not owned; valid as long as the tree holds the object.
    LocationStandIn* m_Location = nullptr;
};

// The router's zone in force, restored afterwards.
class RouterZone {
public:
    // The initialisers save all four globals before the body overwrites them, and the destructor
    // puts them back, even when a failed ASSERT leaves the test early.
    RouterZone(int32_t secondsEast, bool daylight)
        : m_Override(TimeState::RouterZoneOverride.load()), m_Offset(TimeState::RouterZoneOffset.load()),
          m_Daylight(TimeState::RouterZoneDaylight.load()), m_ClockOffset(TimeState::RouterClockOffset.load())
    {
        TimeState::RouterZoneOverride = true;
        // The global counts seconds west, so the sign turns: UTC+5:30 arrives as 19800 and is
        // stored as -19800.
        TimeState::RouterZoneOffset = -secondsEast;
        TimeState::RouterZoneDaylight = daylight;
        // The router's clock shows its zone's time, summer time included.
        TimeState::RouterClockOffset = GetSystemZoneBiasSeconds() + secondsEast + (daylight ? kDaylightSeconds : 0);
    }
    ~RouterZone()
    {
        TimeState::RouterZoneOverride = m_Override;
        TimeState::RouterZoneOffset = m_Offset;
        TimeState::RouterZoneDaylight = m_Daylight;
        TimeState::RouterClockOffset = m_ClockOffset;
    }
    // A copy would restore the globals a second time, possibly over a newer zone.
    RouterZone(const RouterZone&) = delete;
    RouterZone& operator=(const RouterZone&) = delete;

private:
    bool m_Override;
    int32_t m_Offset;
    bool m_Daylight;
    int32_t m_ClockOffset;
};

TEST_F(SunTrackingTest, TheElevationPicksItsSceneAndASunOutOfViewPicksSceneFifteen)
{
    struct Case {
        const char* name;
        int hour, minute; // UTC, 2024-03-10
        uint8_t scene;    // index
    };
    // On this date solar noon at 0 E is near 12:10, so at 08:10 the sun is 4 hours or 60 degrees
    // short of it, which on the equator means an elevation of about 30. Index 2 is the profile's
    // 25; index 14 is scene fifteen.
    const Case cases[] = {
        {"morning sun at about 30 degrees", 8, 10, 2},
        {"sun below the horizon", 20, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = SunTracking();
        const int64_t utc = Utc(2024, 3, 10, c.hour, c.minute);
        RunAt(entry, utc);
        // The run has armed the timer again by itself, in units of 10 ms.
        EXPECT_EQ(Remaining(entry), 3000u); // every 30 s
        const std::vector<Sent> sent = Recalls();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(8, 1, c.scene, 14));
        EXPECT_EQ(sent[0].record.GetFadeTime(), 400u);

        // What the entry keeps for the routers.
        const Position expected = AlmanacPosition(kLatitude, kLongitude, utc);
        // In a sun-tracking entry kTrLoTColour holds the elevation and kTrLoTLevel the azimuth, in
        // whole degrees, hence the wider tolerances. The words are unsigned; the cast brings back
        // the sign of an elevation below the horizon.
        const auto elevation = static_cast<int32_t>(entry->GetTransientWord(CXEventBase::kTrLoTColour));
        const auto azimuth = static_cast<int32_t>(entry->GetTransientWord(CXEventBase::kTrLoTLevel));
        EXPECT_NEAR(elevation, expected.elevation, 1.0);
        EXPECT_LT(AngleBetween(azimuth, expected.azimuth), 1.5);
    }
}

TEST_F(SunTrackingTest, TheRoutersZoneKeepsItsHalfHourAndSummerTimeIsTakenOff)
{
    struct Case {
        const char* name;
        double latitude, longitude;
        int32_t secondsEast;
        bool daylight;
        int month, day, hour, minute; // UTC, 2024
    };
    // Router clock times: 04:00 UTC in Delhi shows 09:30, minute 570; 07:00 UTC in Paris shows
    // 09:00, minute 540, from 3600 s of zone and 3600 s of summer time.
    const Case cases[] = {
        {"Delhi, UTC+5:30", 28.6, 77.2, 19800, false, 9, 1, 4, 0},
        {"Adelaide, UTC+9:30", -34.9, 138.6, 34200, false, 6, 10, 1, 30},
        {"Paris in summer time", 48.85, 2.35, 3600, true, 6, 21, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In force until the end of this pass of the loop, so each case starts from the saved
        // zone.
        const RouterZone zone(c.secondsEast, c.daylight);
        MoveTo(c.latitude, c.longitude);
        CXEvent* entry = SunTracking();
        const int64_t utc = Utc(2024, c.month, c.day, c.hour, c.minute);
        RunAt(entry, utc);
        // Worked out from UTC alone, so an error in zone handling cannot cancel out. A lost half
        // hour would turn the hour angle by 7.5 degrees, a summer hour left in by 15.
        const Position expected = AlmanacPosition(c.latitude, c.longitude, utc);
        const auto elevation = static_cast<int32_t>(entry->GetTransientWord(CXEventBase::kTrLoTColour));
        const auto azimuth = static_cast<int32_t>(entry->GetTransientWord(CXEventBase::kTrLoTLevel));
        EXPECT_NEAR(elevation, expected.elevation, 1.0);
        EXPECT_LT(AngleBetween(azimuth, expected.azimuth), 1.5);
        // The minute of the day as the router's clock shows it.
        EXPECT_EQ(entry->GetTransientWord(CXEventBase::kTrSunMinute),
                  static_cast<uint32_t>(((utc + c.secondsEast + (c.daylight ? 3600 : 0)) / 60) % 1440));
        // Keeps this case's entry from running again once the next case changes the zone and moves
        // the location.
        entry->DisarmTimer();
    }
}

TEST_F(SunTrackingTest, ConditionsOverrideTheSunAndNoSceneIsSentTwice)
{
    struct Case {
        const char* name;
        bool sensing;
        bool tracking;
        uint8_t scene;
    };
    // At the time used, 08:10, the sun itself would pick index 2, so either scene here can come
    // only from the condition.
    const Case cases[] = {
        {"sun sensing off: sun not usable", false, true, 14},
        {"tracking off: angle 1", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXEvent* entry = SunTracking();
        entry->SetSunSensingCondition(c.sensing ? CXNode::kConditionAlways : CXNode::kConditionNever, false);
        entry->SetSunTrackingCondition(c.tracking ? CXNode::kConditionAlways : CXNode::kConditionNever, false);
        RunAt(entry, Utc(2024, 3, 10, 8, 10));
        // A second run with the same outcome must queue nothing, which is why one recall is
        // expected after two runs.
        RunTimer(entry);
        const std::vector<Sent> sent = Recalls();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.GetScene(), Word(8, 1, c.scene, 14));
    }
}

TEST_F(SunTrackingTest, OnlyTheEntrysOwnTimerRunsIt)
{
    CXEvent* entry = SunTracking();
    // A time at which a timer run would recall a scene, so an empty queue shows that the trigger
    // was ignored and not that the sun had nothing to say.
    clock.SetWallClock({Utc(2024, 3, 10, 8, 10), 0});
    Trigger(entry, Record(Word(8, 1, 0, 14)));
    EXPECT_TRUE(Recalls().empty());
    // The trigger must not start the timer either; SunTracking left it disarmed.
    EXPECT_FALSE(entry->HasTime());
}

} // namespace
