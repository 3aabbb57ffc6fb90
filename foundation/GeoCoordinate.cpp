#include "foundation/GeoCoordinate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/StringUtils.h"

namespace {

constexpr const char* kDegreeSign = "\u00B0"; // UTF-8, like every text in memory
constexpr const char* kMinuteSign = "'";
constexpr const char* kSecondSign = "\"";

// Truncates towards zero like the C conversion, but a value beyond the 32-bit
// range (or not a number) from a mistyped entry gives the nearest end (or 0)
// instead of an undefined conversion.
int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

struct DegreesMinutesSeconds {
    unsigned degrees;
    unsigned minutes;
    unsigned seconds;
};

// From the absolute value; INT32_MIN has no positive 32-bit counterpart, hence the wider type.
DegreesMinutesSeconds SplitAbsolute(int32_t value)
{
    const uint32_t absolute = static_cast<uint32_t>(std::llabs(static_cast<long long>(value)));
    return {absolute / 3600, (absolute % 3600) / 60, absolute % 60};
}

std::string FormatDMSInBuffer(const char* hemisphere, const DegreesMinutesSeconds& parts)
{
    char buffer[50];
    std::snprintf(buffer, sizeof buffer, "%s %02u%s%02u%s%02u%s", hemisphere, parts.degrees, kDegreeSign,
                  parts.minutes, kMinuteSign, parts.seconds, kSecondSign);
    return buffer;
}

} // namespace

void GeoCoordinate::SetFromDMS(const char* hemisphere, double degrees, double minutes, double seconds)
{
    const bool negative = hemisphere != nullptr && (hemisphere[0] == 'W' || hemisphere[0] == 'S');
    const double magnitude = std::trunc(seconds) + minutes * 60.0 + degrees * 3600.0;
    m_Value = TruncateToInt32(negative ? -magnitude : magnitude);
}

void GeoCoordinate::Split(int& sign, double& degrees, double& minutes, double& seconds) const
{
    const DegreesMinutesSeconds parts = SplitAbsolute(m_Value);
    sign = m_Value < 0 ? -1 : 1;
    degrees = parts.degrees;
    minutes = parts.minutes;
    seconds = parts.seconds;
}

void GeoCoordinate::SplitLatitude(int& sign, double& degrees, double& minutes, double& seconds,
                                  std::string& hemisphere) const
{
    Split(sign, degrees, minutes, seconds);
    hemisphere = m_Value < 0 ? "S" : "N";
}

void GeoCoordinate::SplitLongitude(int& sign, double& degrees, double& minutes, double& seconds,
                                   std::string& hemisphere) const
{
    Split(sign, degrees, minutes, seconds);
    hemisphere = m_Value < 0 ? "W" : "E";
}

std::string GeoCoordinate::LatitudeToText() const
{
    const DegreesMinutesSeconds parts = SplitAbsolute(m_Value);
    std::string text;
    return FormatString(text, "%s %02u%s%02u%s%02u%s", m_Value < 0 ? "S" : "N", parts.degrees, kDegreeSign,
                        parts.minutes, kMinuteSign, parts.seconds, kSecondSign);
}

std::string GeoCoordinate::LongitudeToText() const
{
    const DegreesMinutesSeconds parts = SplitAbsolute(m_Value);
    std::string text;
    return FormatString(text, "%s %03u%s%02u%s%02u%s", m_Value < 0 ? "W" : "E", parts.degrees, kDegreeSign,
                        parts.minutes, kMinuteSign, parts.seconds, kSecondSign);
}

std::string GeoCoordinate::LatitudeToBufferText() const
{
    return FormatDMSInBuffer(m_Value < 0 ? "S" : "N", SplitAbsolute(m_Value));
}

std::string GeoCoordinate::LongitudeToBufferText() const
{
    return FormatDMSInBuffer(m_Value < 0 ? "W" : "E", SplitAbsolute(m_Value));
}

std::string FormatGmtOffset(int32_t offset)
{
    if (offset == 0)
        return "GMT";
    const double hours = std::fabs(static_cast<double>(offset)) / 3600.0;
    const double wholeHours = std::floor(hours);
    std::string text;
    return FormatString(text, "GMT %s %02.0f:%02.0f", offset < 0 ? "-" : "+", wholeHours, (hours - wholeHours) * 60.0);
}
