#pragma once
// CDimmerLoadDE: a DALI dimmer of device type 4 (IEC 62386-205). Besides the
// load's variables it keeps the dimmer's measured values (curve, status,
// temperature, supply and load voltages, load current, rating, failure status
// and real power) in node field 10 and shows them as texts.
#include <cstddef>
#include <cstdint>

#include "devices/LoadIntDE.h"

class CDimmerLoadDE : public CLoadIntDE {
public:
    // The device-type-4 queries (device type x 256 + command).
    static constexpr uint32_t kQueryDimmingCurve = 1262;
    static constexpr uint32_t kQueryDimmerStatus = 1263;
    static constexpr uint32_t kQueryFailureStatus = 1265;
    static constexpr uint32_t kQueryTemperature = 1266;
    static constexpr uint32_t kQuerySupplyVoltage = 1267;
    static constexpr uint32_t kQuerySupplyFrequency = 1268;
    static constexpr uint32_t kQueryLoadVoltage = 1269;
    static constexpr uint32_t kQueryLoadCurrent = 1270;
    static constexpr uint32_t kQueryRealLoadPower = 1271;
    static constexpr uint32_t kQueryLoadRating = 1272;

    // Bytes of field 10 that hold them.
    enum DimmerByte : unsigned {
        kDimmingCurve = 6,
        kDimmerStatus = 7,
        kTemperature = 9,
        kSupplyVoltage = 11,
        kSupplyFrequency = 12,
        kLoadVoltage = 13,
        kLoadCurrent = 14,
        kLoadRatingByte = 15,
        kFailureStatus = 16, // 16..19
        kRealLoadPower = 20, // 20..21
    };

    CDimmerLoadDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    size_t GetMemorySize() const override;
    uint32_t QueryReplyResult(uint32_t query, uint32_t reply) override;
    const uint16_t* GetE2DefaultsTable() const override;
    void Simulate(uint32_t /*kind*/, uint32_t /*value*/) override {}
    void BuildProperties(CPropertyList& list) override;
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;

    // Whether the read operation may ask the dimmer this device-type-4 query.
    bool CanQueryDimmerValue(uint32_t query) const;

    // The value texts of properties 144..151.
    std::string GetStatusText() const;
    std::string GetTemperatureText() const;
    std::string GetFrequencyText() const;
    std::string GetSupplyVoltageText() const;
    std::string GetLoadVoltageText() const;
    std::string GetLoadCurrentText() const;
    std::string GetLoadRatingText() const;
    std::string GetRealPowerText() const;

private:
    void SetDimmerBytes(unsigned byte, uint32_t value, unsigned size);
};
