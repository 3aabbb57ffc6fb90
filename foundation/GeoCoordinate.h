#pragma once
// GeoCoordinate: a latitude or longitude of the sun-position (dawn and dusk)
// settings, in seconds of arc; negative is south (latitudes) or west
// (longitudes). It is shown as degrees, minutes and seconds with the
// hemisphere letter. FormatGmtOffset gives a location's time-zone offset.
#include <cstdint>
#include <string>

class GeoCoordinate {
public:
    constexpr GeoCoordinate() = default;
    constexpr explicit GeoCoordinate(int32_t seconds) : m_Value(seconds) {}

    constexpr int32_t GetValue() const { return m_Value; }
    constexpr void SetValue(int32_t seconds) { m_Value = seconds; }

    // sign x (truncated seconds + minutes x 60 + degrees x 3600); the sign is
    // negative when the hemisphere text begins with "W" or "S".
    void SetFromDMS(const char* hemisphere, double degrees, double minutes, double seconds);

    // Sign (1 or -1) and degrees, minutes and seconds of the absolute value.
    void Split(int& sign, double& degrees, double& minutes, double& seconds) const;
    // The same with the hemisphere: "N" or "S".
    void SplitLatitude(int& sign, double& degrees, double& minutes, double& seconds, std::string& hemisphere) const;
    // The same with the hemisphere: "E" or "W".
    void SplitLongitude(int& sign, double& degrees, double& minutes, double& seconds, std::string& hemisphere) const;

    // "S 34°17'36\"": two-digit degrees for latitudes, three for longitudes.
    std::string LatitudeToText() const;
    std::string LongitudeToText() const;
    // The same through a 50-character buffer, both with two-digit degrees.
    std::string LatitudeToBufferText() const;
    std::string LongitudeToBufferText() const;

private:
    int32_t m_Value = 0;
};

// "GMT" for 0; otherwise "GMT - 05:30" or "GMT + 01:00": the whole hours of the
// offset (in seconds) and the rest of the hour as minutes.
std::string FormatGmtOffset(int32_t offset);
