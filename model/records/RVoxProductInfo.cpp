#include "model/records/RVoxProductInfo.h"

#include "foundation/tables/NodeFamilies.h"

namespace {
// An RVox unit dims from 0 and is described without a load of its own.
constexpr int32_t kMinLevel = 0;
constexpr double kDefaultPowerLoadingWatts = 0.0;
} // namespace

CRVoxProductInfo::CRVoxProductInfo(const CProductId& productId, int32_t fallbackSubFamily,
                                   const std::string& productName, double busCurrent_mA, uint16_t channelCount,
                                   int32_t iconIndex, int32_t identifyIconIndex, uint8_t unitTypeCode,
                                   bool supportsMainsFrequency, int32_t tempAlgorithm, int32_t currentAlgorithm,
                                   int32_t voltageAlgorithm, double loadRating)
    : CProductInfo(productId, fallbackSubFamily, NF_RVoxDevice, productName, busCurrent_mA, channelCount, iconIndex,
                   identifyIconIndex),
      m_supportsMainsFrequency(supportsMainsFrequency), m_tempAlgorithm(tempAlgorithm),
      m_currentAlgorithm(currentAlgorithm), m_voltageAlgorithm(voltageAlgorithm), m_loadRating(loadRating),
      m_unitTypeCode(unitTypeCode)
{
}

CRVoxProductInfo::CRVoxProductInfo(const CProductId& productId, const std::string& productName,
                                   uint16_t channelCount, int32_t iconIndex, const ProductIcons& icons,
                                   double busCurrent_mA, uint8_t unitTypeCode, bool supportsMainsFrequency,
                                   int32_t tempAlgorithm, int32_t currentAlgorithm, int32_t voltageAlgorithm,
                                   double loadRating)
    : CProductInfo(productId, productName, channelCount, iconIndex, icons, busCurrent_mA),
      m_supportsMainsFrequency(supportsMainsFrequency), m_tempAlgorithm(tempAlgorithm),
      m_currentAlgorithm(currentAlgorithm), m_voltageAlgorithm(voltageAlgorithm), m_loadRating(loadRating),
      m_unitTypeCode(unitTypeCode)
{
}

CRVoxProductInfo::~CRVoxProductInfo() = default;

void CRVoxProductInfo::WriteUnitMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    AddLevelMembers(object, kMinLevel, allocator);
    JSONObject::AddDouble(object, "defaultPowerLoadingWatts", kDefaultPowerLoadingWatts, allocator);
    JSONObject::AddBool(object, "supportsMainsFrequency", m_supportsMainsFrequency, allocator);
    JSONObject::AddInt(object, "tempAlgorithm", m_tempAlgorithm, allocator);
    JSONObject::AddInt(object, "currentAlgorithm", m_currentAlgorithm, allocator);
    JSONObject::AddInt(object, "voltageAlgorithm", m_voltageAlgorithm, allocator);
    JSONObject::AddDouble(object, "loadRating", m_loadRating, allocator);
}

void CRVoxProductInfo::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteProductMembers(object, allocator);
    rapidjson::Value configuration(rapidjson::kObjectType);
    WriteUnitMembers(configuration, allocator);
    JSONObject::AddMember(object, "configuration", configuration, allocator);
}

void CRVoxProductInfo::ToJson(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteProductMembers(object, allocator);
    rapidjson::Value unit(rapidjson::kObjectType);
    CopySubFamilyText(object, unit, "rVoxType", allocator);
    rapidjson::Value load(rapidjson::kObjectType);
    WriteUnitMembers(load, allocator);
    JSONObject::AddMember(unit, "controlledLoad", load, allocator);
    JSONObject::AddMember(ProductMember(object, allocator), "rVoxDevice", unit, allocator);
}

std::string CRVoxProductInfo::ToString() const
{
    return CProductInfo::ToString() + (m_supportsMainsFrequency ? ", 1" : ", 0");
}
