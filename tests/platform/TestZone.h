#pragma once
// Puts the process in a time zone for a test. Each test runs in its own
// process under ctest, so the zone set here stays with that one test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace test_zone {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";

// A zone of the zone database ("America/New_York") or a POSIX rule ("EST5EDT,...").
inline void UseZone(const std::string& zone)
{
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

// Without the database the C library silently falls back to UTC, and every
// zone test would pass for the wrong reason.
inline ::testing::AssertionResult ZoneInstalled(const std::string& zone)
{
    if (zone.find(',') != std::string::npos)
        return ::testing::AssertionSuccess(); // a POSIX rule needs no file
    if (std::filesystem::exists(kZoneFolder + zone))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "zone " << zone << " missing: install the tzdata package";
}

// The three zones every conversion is tried in: UTC, one west of UTC with
// daylight saving, and one with a half-hour offset and no daylight saving.
constexpr const char* kUtc = "UTC";
constexpr const char* kNewYork = "America/New_York";
constexpr const char* kKolkata = "Asia/Kolkata";
// Daylight time all year round (the permanent-daylight rule of RFC 8536).
constexpr const char* kPermanentDaylight = "EST5EDT,0/0,J365/25";

} // namespace test_zone
