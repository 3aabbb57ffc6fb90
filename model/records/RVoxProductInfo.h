#pragma once
// The catalogue record of a unit on the RVox serial dimming bus (family 25):
// the unit-type code it reports and its control algorithms.
#include <cstdint>
#include <string>

#include "model/records/ProductInfo.h"

class CRVoxProductInfo : public CProductInfo {
public:
    // Short form of the built-in table (family 25).
    CRVoxProductInfo(const CProductId& productId, int32_t fallbackSubFamily, const std::string& productName,
                     double busCurrent_mA, uint16_t channelCount, int32_t iconIndex, int32_t identifyIconIndex,
                     uint8_t unitTypeCode, bool supportsMainsFrequency, int32_t tempAlgorithm,
                     int32_t currentAlgorithm, int32_t voltageAlgorithm, double loadRating);
    // Full form (built-in variants): family 27 and fallback 161 until MergeFrom.
    CRVoxProductInfo(const CProductId& productId, const std::string& productName, uint16_t channelCount,
                     int32_t iconIndex, const ProductIcons& icons, double busCurrent_mA, uint8_t unitTypeCode,
                     bool supportsMainsFrequency, int32_t tempAlgorithm, int32_t currentAlgorithm,
                     int32_t voltageAlgorithm, double loadRating);
    ~CRVoxProductInfo() override;

    // The product members, then "configuration" with the unit's data.
    void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The product members, then "product" gets "rVoxDevice".
    void ToJson(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The product text, then "1" or "0" for the mains-frequency flag.
    std::string ToString() const override;

    uint8_t GetUnitTypeCode() const { return m_unitTypeCode; }
    bool GetSupportsMainsFrequency() const { return m_supportsMainsFrequency; }
    int32_t GetTempAlgorithm() const { return m_tempAlgorithm; }
    int32_t GetCurrentAlgorithm() const { return m_currentAlgorithm; }
    int32_t GetVoltageAlgorithm() const { return m_voltageAlgorithm; }
    double GetLoadRating() const { return m_loadRating; }

private:
    void WriteUnitMembers(rapidjson::Value& object, JsonAllocator& allocator) const;

    bool m_supportsMainsFrequency;
    int32_t m_tempAlgorithm;
    int32_t m_currentAlgorithm;
    int32_t m_voltageAlgorithm;
    double m_loadRating;
    uint8_t m_unitTypeCode; // 228 to 255; 0 for the no-device record
};
