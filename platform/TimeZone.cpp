/*
 * Describes the local time zone around a given instant and converts between UTC seconds and
 * broken-down fields. GetZoneInformation takes what the instant itself shows, then probes the
 * months of its year for the other half of the rule. GetZoneBiasMinutes does that search only when
 * the instant is not in standard time.
 */
#include "platform/TimeZone.h"

#include <array>

namespace platform {

namespace {

// Noon UTC on the first of each month of the instant's year: a daylight period
// of a month or more contains one of them, whatever the hemisphere.
std::array<int64_t, 12> MonthProbes(int64_t utcSeconds)
{
    std::array<int64_t, 12> probes{};
    std::tm fields{};
    if (!UtcFields(utcSeconds, fields)) {
        // Without a year to work from, every probe is the instant itself.
        probes.fill(utcSeconds);
        return probes;
    }
    for (int month = 0; month < 12; ++month) {
        std::tm first{};
        first.tm_year = fields.tm_year;
        first.tm_mon = month;
        first.tm_mday = 1;
        first.tm_hour = 12;
        probes[static_cast<size_t>(month)] = static_cast<int64_t>(::timegm(&first));
    }
    return probes;
}

// tm_gmtoff counts seconds east, hence the sign: 3600 gives -60.
int32_t WestMinutes(long gmtOffsetSeconds) { return static_cast<int32_t>(-gmtOffsetSeconds / 60); }

} // namespace

ZoneInformation GetZoneInformation(int64_t utcSeconds)
{
    ZoneInformation zone;
    std::tm now{};
    if (!LocalFields(utcSeconds, now))
        return zone;
    zone.daylightNow = now.tm_isdst > 0;

    // The instant settles one of the two offsets; the loop below looks for the other.
    bool haveStandard = !zone.daylightNow;
    long standardOffset = now.tm_gmtoff;
    long daylightOffset = now.tm_gmtoff;
    if (haveStandard)
        zone.standardName = now.tm_zone != nullptr ? now.tm_zone : "";
    else {
        zone.hasDaylightRule = true;
        zone.daylightName = now.tm_zone != nullptr ? now.tm_zone : "";
    }
    for (int64_t probe : MonthProbes(utcSeconds)) {
        std::tm fields{};
        if (!LocalFields(probe, fields))
            continue;
        if (fields.tm_isdst > 0) {
            // The first daylight probe wins, and an offset taken from the instant itself is never
            // replaced.
            if (!zone.hasDaylightRule) {
                zone.hasDaylightRule = true;
                daylightOffset = fields.tm_gmtoff;
                zone.daylightName = fields.tm_zone != nullptr ? fields.tm_zone : "";
            }
        } else if (!haveStandard) {
            haveStandard = true;
            standardOffset = fields.tm_gmtoff;
            zone.standardName = fields.tm_zone != nullptr ? fields.tm_zone : "";
        }
    }
    // timezone counts seconds west, so it is negated to match tm_gmtoff.
    if (!haveStandard) {
        // Daylight time all year: the library still knows the rule's standard offset.
        standardOffset = -::timezone;
        zone.standardName = ::tzname[0] != nullptr ? ::tzname[0] : "";
    }
    zone.biasMinutes = WestMinutes(standardOffset);
    // For New York, offsets of -18000 and -14400 become 300 and 240, so the daylight bias is -60.
    if (zone.hasDaylightRule)
        zone.daylightBiasMinutes = WestMinutes(daylightOffset) - zone.biasMinutes;
    return zone;
}

int32_t GetZoneBiasMinutes(int64_t utcSeconds)
{
    std::tm now{};
    // Outside daylight time the current offset is already the standard one.
    if (LocalFields(utcSeconds, now) && now.tm_isdst <= 0)
        return WestMinutes(now.tm_gmtoff);
    return GetZoneInformation(utcSeconds).biasMinutes;
}

// localtime_r need not look at TZ again by itself, so a changed setting needs this call.
void RefreshZone() { ::tzset(); }

bool UtcFields(int64_t utcSeconds, std::tm& fields)
{
    const time_t seconds = static_cast<time_t>(utcSeconds);
    return ::gmtime_r(&seconds, &fields) != nullptr;
}

bool LocalFields(int64_t utcSeconds, std::tm& fields)
{
    const time_t seconds = static_cast<time_t>(utcSeconds);
    return ::localtime_r(&seconds, &fields) != nullptr;
}

bool LocalFieldsToUtc(const std::tm& fields, int64_t& utcSeconds)
{
    std::tm copy = fields;
    // mktime answers -1 both for failure and for 23:59:59 UTC on 31 December
    // 1969; only a failure leaves the weekday unset.
    copy.tm_wday = -1;
    // mktime normalises its argument, which is why it works on a copy.
    const time_t seconds = ::mktime(&copy);
    if (seconds == static_cast<time_t>(-1) && copy.tm_wday == -1)
        return false;
    utcSeconds = static_cast<int64_t>(seconds);
    return true;
}

} // namespace platform
