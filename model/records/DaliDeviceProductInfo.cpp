/*
 * Holds the load data of a DALI device and writes it as JSON in two layouts, or as one line of
 * text. Both layouts start with the product members of the base class and share one routine for
 * the load members, so a new load value added there shows up in both. They differ in where the
 * colour primaries go: inside the load data in one, beside it in the other.
 */
#include "model/records/DaliDeviceProductInfo.h"

#include <sstream>

#include "foundation/tables/NodeFamilies.h"

// The primaries are copied into the record, so the caller's vector need not outlive the call.
CDaliDeviceProductInfo::CDaliDeviceProductInfo(const CProductId& productId, int32_t fallbackSubFamily,
                                               const std::string& productName, double busCurrent_mA,
                                               uint16_t channelCount, int32_t iconIndex, int32_t identifyIconIndex,
                                               double defaultPowerLoadingWatts, int32_t minLevel, int32_t lampCount,
                                               double dcVoltage, const std::vector<ColourPoint>& primaries,
                                               double minCCT_Mireds, double maxCCT_Mireds, double loadRating)
    : CProductInfo(productId, fallbackSubFamily, NF_DaliDevice, productName, busCurrent_mA, channelCount, iconIndex,
                   identifyIconIndex),
      m_minLevel(minLevel), m_defaultPowerLoadingWatts(defaultPowerLoadingWatts), m_lampCount(lampCount),
      m_dcVoltage(dcVoltage), m_colourGamutPrimaries(primaries), m_minCCT_Mireds(minCCT_Mireds),
      m_maxCCT_Mireds(maxCCT_Mireds), m_loadRating(loadRating)
{
}

// The order of the numeric arguments differs from the short form: here the channel count and icons
// come before the bus current. Neighbouring numbers convert silently, so check the order when
// switching a call between forms.
CDaliDeviceProductInfo::CDaliDeviceProductInfo(const CProductId& productId, const std::string& productName,
                                               uint16_t channelCount, int32_t iconIndex, const ProductIcons& icons,
                                               double busCurrent_mA, double defaultPowerLoadingWatts,
                                               int32_t minLevel, int32_t lampCount, double dcVoltage,
                                               const std::vector<ColourPoint>& primaries, double minCCT_Mireds,
                                               double maxCCT_Mireds, double loadRating)
    : CProductInfo(productId, productName, channelCount, iconIndex, icons, busCurrent_mA), m_minLevel(minLevel),
      m_defaultPowerLoadingWatts(defaultPowerLoadingWatts), m_lampCount(lampCount), m_dcVoltage(dcVoltage),
      m_colourGamutPrimaries(primaries), m_minCCT_Mireds(minCCT_Mireds), m_maxCCT_Mireds(maxCCT_Mireds),
      m_loadRating(loadRating)
{
}

CDaliDeviceProductInfo::~CDaliDeviceProductInfo() = default;

rapidjson::Value CDaliDeviceProductInfo::PrimariesArray(JsonAllocator& allocator) const
{
    rapidjson::Value primaries(rapidjson::kArrayType);
    // ColourPoint stores y before x, so the coordinates are passed by name to keep x first in the
    // output. Without primaries the loop does nothing and the array is empty.
    for (const ColourPoint& point : m_colourGamutPrimaries)
        JSONObject::AppendXY(primaries, point.x, point.y, allocator);
    return primaries;
}

void CDaliDeviceProductInfo::WriteLoadMembers(rapidjson::Value& object, JsonAllocator& allocator,
                                              bool withPrimaries) const
{
    AddLevelMembers(object, m_minLevel, allocator);
    JSONObject::AddDouble(object, "defaultPowerLoadingWatts", m_defaultPowerLoadingWatts, allocator);
    JSONObject::AddInt(object, "lampCount", m_lampCount, allocator);
    JSONObject::AddDouble(object, "dcVoltage", m_dcVoltage, allocator);
    // ToJson passes false because it puts the primaries next to the load object instead of inside
    // it.
    if (withPrimaries) {
        rapidjson::Value primaries = PrimariesArray(allocator);
        JSONObject::AddMember(object, "colourGamutPrimaries", primaries, allocator);
    }
    JSONObject::AddDouble(object, "minCCT_Mireds", m_minCCT_Mireds, allocator);
    JSONObject::AddDouble(object, "maxCCT_Mireds", m_maxCCT_Mireds, allocator);
    JSONObject::AddDouble(object, "loadRating", m_loadRating, allocator);
}

void CDaliDeviceProductInfo::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteProductMembers(object, allocator);
    rapidjson::Value configuration(rapidjson::kObjectType);
    WriteLoadMembers(configuration, allocator, true);
    JSONObject::AddMember(object, "configuration", configuration, allocator);
}

void CDaliDeviceProductInfo::ToJson(rapidjson::Value& object, JsonAllocator& allocator) const
{
    // The product members go in first because the steps below work on the same object when they
    // copy the sub-family text and fetch its product member.
    WriteProductMembers(object, allocator);

    rapidjson::Value load(rapidjson::kObjectType);
    WriteLoadMembers(load, allocator, false);

    rapidjson::Value device(rapidjson::kObjectType);
    CopySubFamilyText(object, device, "daliDeviceType", allocator);
    // The presence of primaries decides the nesting. With three primaries the load ends up under
    // daliDevice, colourLoad, controlledLoad; with none it sits directly under daliDevice,
    // controlledLoad.
    if (!m_colourGamutPrimaries.empty()) {
        rapidjson::Value colourLoad(rapidjson::kObjectType);
        rapidjson::Value primaries = PrimariesArray(allocator);
        JSONObject::AddMember(colourLoad, "controlledLoad", load, allocator);
        JSONObject::AddMember(colourLoad, "colourGamutPrimaries", primaries, allocator);
        JSONObject::AddMember(device, "colourLoad", colourLoad, allocator);
    } else {
        JSONObject::AddMember(device, "controlledLoad", load, allocator);
    }
    JSONObject::AddMember(ProductMember(object, allocator), "daliDevice", device, allocator);
}

std::string CDaliDeviceProductInfo::ToString() const
{
    std::ostringstream text;
    // The stream keeps its default precision of six significant digits, so a power of 12.345678
    // appears as 12.3457. The text is for reading, not for restoring the value.
    text << CProductInfo::ToString() << ", " << m_defaultPowerLoadingWatts << ", " << m_minLevel << ", "
         << m_lampCount << ", " << m_dcVoltage;
    return text.str();
}
