#pragma once
// The catalogue record of a DALI load device (family 21): levels, power, lamps,
// DC voltage and, for colour devices, the gamut primaries and the colour
// temperature range.
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/ProductInfo.h"

// One colour primary in CIE 1931 coordinates, built from x and y in that order.
struct ColourPoint {
    double y;
    double x;
    ColourPoint(double x_, double y_) : y(y_), x(x_) {}
};

class CDaliDeviceProductInfo : public CProductInfo {
public:
    // Short form of the built-in table (family 21).
    CDaliDeviceProductInfo(const CProductId& productId, int32_t fallbackSubFamily, const std::string& productName,
                           double busCurrent_mA, uint16_t channelCount, int32_t iconIndex, int32_t identifyIconIndex,
                           double defaultPowerLoadingWatts, int32_t minLevel, int32_t lampCount, double dcVoltage,
                           const std::vector<ColourPoint>& primaries, double minCCT_Mireds, double maxCCT_Mireds,
                           double loadRating);
    // Full form (catalogue products, built-in variants): family 27 and
    // fallback 161 until MergeFrom.
    CDaliDeviceProductInfo(const CProductId& productId, const std::string& productName, uint16_t channelCount,
                           int32_t iconIndex, const ProductIcons& icons, double busCurrent_mA,
                           double defaultPowerLoadingWatts, int32_t minLevel, int32_t lampCount, double dcVoltage,
                           const std::vector<ColourPoint>& primaries, double minCCT_Mireds, double maxCCT_Mireds,
                           double loadRating);
    ~CDaliDeviceProductInfo() override;

    // The product members, then "configuration" with the load data.
    void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The product members, then "product" gets "daliDevice" with the load data
    // (under "colourLoad" with the primaries when the device has any).
    void ToJson(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The product text, then default power, minimum level, lamp count and DC voltage.
    std::string ToString() const override;

    int32_t GetMinLevel() const { return m_minLevel; }
    double GetDefaultPowerLoadingWatts() const { return m_defaultPowerLoadingWatts; }
    int32_t GetLampCount() const { return m_lampCount; }
    double GetDcVoltage() const { return m_dcVoltage; }
    const std::vector<ColourPoint>& GetColourGamutPrimaries() const { return m_colourGamutPrimaries; }
    double GetMinCCT_Mireds() const { return m_minCCT_Mireds; } // NaN: not given
    double GetMaxCCT_Mireds() const { return m_maxCCT_Mireds; } // NaN: not given
    double GetLoadRating() const { return m_loadRating; }

private:
    // The load members of "configuration" (with the primaries) and of
    // "controlledLoad" (without them).
    void WriteLoadMembers(rapidjson::Value& object, JsonAllocator& allocator, bool withPrimaries) const;
    rapidjson::Value PrimariesArray(JsonAllocator& allocator) const;

    int32_t m_minLevel;
    double m_defaultPowerLoadingWatts;
    int32_t m_lampCount;
    double m_dcVoltage;
    std::vector<ColourPoint> m_colourGamutPrimaries;
    double m_minCCT_Mireds;
    double m_maxCCT_Mireds;
    double m_loadRating;
};
