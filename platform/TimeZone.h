#pragma once
// The computer's time zone, in place of GetTimeZoneInformation: the C library's
// zone (TZ, else /etc/localtime, with the rules of /usr/share/zoneinfo), told in
// the Windows terms of minutes west of UTC. The broken-down forms of a time
// with UTC and with local rules, and local fields back to UTC (mktime).
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

struct ZoneInformation {
    int32_t biasMinutes = 0;         // standard time: UTC = local standard time + bias (west positive)
    int32_t daylightBiasMinutes = 0; // added to the bias in daylight time: -60 for a clock one hour ahead
    bool hasDaylightRule = false;    // the zone keeps daylight time at some point of the instant's year
    bool daylightNow = false;        // the instant falls in daylight time
    std::string standardName;        // "EST", "IST", "UTC"
    std::string daylightName;        // "EDT"; empty without a daylight rule
};

// The zone as it stands at an instant (seconds since 1970, UTC).
ZoneInformation GetZoneInformation(int64_t utcSeconds);

// The standard-time bias in minutes west of UTC at an instant; the cheap part of
// GetZoneInformation, for every time conversion.
int32_t GetZoneBiasMinutes(int64_t utcSeconds);

// Reads the zone setting again (TZ may have changed since the last reading).
void RefreshZone();

// Broken-down fields of an instant with UTC rules and with the local zone's
// rules. False when the year does not fit the fields.
bool UtcFields(int64_t utcSeconds, std::tm& fields);
bool LocalFields(int64_t utcSeconds, std::tm& fields);

// The instant of local fields; a negative tm_isdst leaves daylight time to the
// zone's rules. Out-of-range fields are carried over as mktime does. False when
// the fields name no representable instant.
bool LocalFieldsToUtc(const std::tm& fields, int64_t& utcSeconds);

} // namespace platform
