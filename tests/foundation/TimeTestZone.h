#pragma once
// A test of the time values in one of the three zones: UTC, New York (west of
// UTC, daylight saving) and Kolkata (half-hour offset). The process-wide time
// state starts cleared, as at program start.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "foundation/TimeState.h"
#include "tests/platform/TestZone.h"
#include "tests/support/LogCapture.h"

namespace time_test {

enum ZoneIndex : size_t { kUtcZone = 0, kNewYorkZone = 1, kKolkataZone = 2, kZoneCount = 3 };

constexpr const char* kZones[kZoneCount] = {test_zone::kUtc, test_zone::kNewYork, test_zone::kKolkata};
// Standard-time offsets, seconds west of UTC.
constexpr int32_t kZoneBias[kZoneCount] = {0, 18000, -19800};

inline void ResetTimeState()
{
    TimeState::DaylightSavingActive = false;
    TimeState::RouterZoneOverride = false;
    TimeState::RouterZoneOffset = 0;
    TimeState::RouterZoneDaylight = false;
    TimeState::RouterClockOffset = 0;
    TimeState::PendingRouterClockOffset = 0;
    TimeState::TickBase = 0;
    TimeState::DawnDuskSeconds[0] = 0;
    TimeState::DawnDuskSeconds[1] = 0;
}

inline std::string ZoneName(const ::testing::TestParamInfo<size_t>& info)
{
    static const char* const names[kZoneCount] = {"Utc", "NewYork", "Kolkata"};
    return names[info.param];
}

class InEachZone : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_zone::ZoneInstalled(kZones[Zone()]));
        test_zone::UseZone(kZones[Zone()]);
        ResetTimeState();
        CaptureLog();
    }
    size_t Zone() const { return GetParam(); }
    int32_t Bias() const { return kZoneBias[Zone()]; }
};

inline size_t AssertCount() { return LinesContaining("Assert in file").size(); }

} // namespace time_test

#define INSTANTIATE_IN_EACH_ZONE(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Zones, Suite,                                                                \
                             ::testing::Values(time_test::kUtcZone, time_test::kNewYorkZone,             \
                                               time_test::kKolkataZone),                                  \
                             time_test::ZoneName)
