#include "model/records/ProductInfo.h"

#include <sstream>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"

namespace {
constexpr const char* kModule = "ProductInfo";
// Every product of the catalogue is the system maker's.
constexpr int32_t kManufacturerId = 1;
constexpr int32_t kMaxLevel = 100;
constexpr int32_t kPowerOnLevel = 80;
constexpr int32_t kPhysicalMinLevel = 0;

bool NamesControlFamily(const rapidjson::Value& object)
{
    const std::string family = JSONObject::GetString(object, "family");
    return family == "DaliControl" || family == "Dali2Control" || family == "DaliSubControl";
}
} // namespace

CProductInfo::CProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                           const std::string& productName, double busCurrent_mA, uint16_t channelCount,
                           int32_t iconIndex, int32_t identifyIconIndex)
    : CIdentifiableEntity(productId, family, -1, iconIndex), m_productName(productName),
      m_busCurrent_mA(busCurrent_mA), m_channelCount(channelCount)
{
    m_fallbackSubFamily = fallbackSubFamily;
    m_shortName = productName;
    m_longName = productName;
    m_displayName = productName;
    m_identifyIconIndex = identifyIconIndex;
}

CProductInfo::CProductInfo(const CProductId& productId, const std::string& productName, uint16_t channelCount,
                           int32_t iconIndex, const ProductIcons& icons, double busCurrent_mA)
    : CIdentifiableEntity(productId, NF_None, -1, iconIndex), m_productName(productName),
      m_busCurrent_mA(busCurrent_mA), m_channelCount(channelCount), m_icon16(icons.icon16), m_icon32(icons.icon32),
      m_icon64(icons.icon64), m_icon128(icons.icon128), m_icon256(icons.icon256)
{
    m_identifyIconIndex = icons.identifyIconIndex;
    m_identifyOnIcon = icons.identifyOnIcon;
    m_identifyOffIcon = icons.identifyOffIcon;
}

CProductInfo::~CProductInfo() = default;

int32_t CProductInfo::GetFamily() const
{
    if (m_family == NF_None)
        ReportAssert(kModule, __LINE__);
    return m_family;
}

std::string CProductInfo::GetDisplayName() const
{
    if (m_nameTextId == -1)
        return m_productName;
    return GetLang().GetTextA(static_cast<uint32_t>(m_nameTextId));
}

rapidjson::Value& CProductInfo::ProductMember(rapidjson::Value& object, JsonAllocator& allocator)
{
    auto found = object.FindMember("product");
    if (found != object.MemberEnd())
        return found->value;
    rapidjson::Value product(rapidjson::kObjectType);
    JSONObject::AddMember(object, "product", product, allocator);
    return object.FindMember("product")->value;
}

void CProductInfo::AddLevelMembers(rapidjson::Value& load, int32_t minLevel, JsonAllocator& allocator)
{
    JSONObject::AddInt(load, "minLevel", minLevel, allocator);
    JSONObject::AddInt(load, "maxLevel", kMaxLevel, allocator);
    JSONObject::AddInt(load, "powerOnLevel", kPowerOnLevel, allocator);
    JSONObject::AddInt(load, "physicalMinLevel", kPhysicalMinLevel, allocator);
}

void CProductInfo::CopySubFamilyText(const rapidjson::Value& object, rapidjson::Value& target, const char* name,
                                     JsonAllocator& allocator)
{
    const rapidjson::Value* subFamily = JSONObject::FindMemberValue(object, "subFamily");
    if (subFamily != nullptr && subFamily->IsString())
        JSONObject::AddStringCopy(target, name, subFamily->GetString(), allocator);
}

void CProductInfo::WriteProductMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    CIdentifiableEntity::WriteJsonMembers(object, allocator);

    const bool control = NamesControlFamily(object);
    rapidjson::Value& product = ProductMember(object, allocator);
    JSONObject::AddInt(product, "manufacturerId", kManufacturerId, allocator);
    JSONObject::AddDouble(product, "busCurrent_mA", m_busCurrent_mA, allocator);
    JSONObject::AddInt(product, "channelCount", m_channelCount, allocator);
    if (control) {
        rapidjson::Value empty(rapidjson::kObjectType);
        JSONObject::AddMember(product, "control", empty, allocator);
    }
}

void CProductInfo::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteProductMembers(object, allocator);
}

std::string CProductInfo::ToString() const
{
    // The stream's default number form: 2.0 reads "2", 20.5 reads "20.5".
    std::ostringstream text;
    text << m_productId.ToString() << ", " << m_productName << ", " << m_busCurrent_mA << ", " << m_channelCount;
    return text.str();
}
