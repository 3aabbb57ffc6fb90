/*
 * Turns a router's catalogue record into JSON from four numbers set at construction: three subnet
 * counts and a router type. Both writers start with the common product members from
 * WriteProductMembers and then add the router's own data. WriteJsonMembers gives the counts as
 * plain numbers, while ToJson expands them into one array entry for each subnet.
 */
#include "model/records/RouterProductInfo.h"

CRouterProductInfo::CRouterProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                                       const std::string& productName, double busCurrent_mA, uint16_t channelCount,
                                       int32_t iconIndex, int32_t identifyIconIndex, int32_t daliSubnetCount,
                                       int32_t rvoxSubnetCount, int32_t dmxSubnetCount, int32_t routerType)
    : CProductInfo(productId, fallbackSubFamily, family, productName, busCurrent_mA, channelCount, iconIndex,
                   identifyIconIndex),
      m_daliSubnetCount(daliSubnetCount), m_rvoxSubnetCount(rvoxSubnetCount), m_dmxSubnetCount(dmxSubnetCount),
      m_routerType(routerType)
{
}

CRouterProductInfo::CRouterProductInfo(const CProductId& productId, const std::string& productName,
                                       uint16_t channelCount, int32_t iconIndex, const ProductIcons& icons,
                                       double busCurrent_mA, int32_t daliSubnetCount, int32_t rvoxSubnetCount,
                                       int32_t dmxSubnetCount, int32_t routerType)
    : CProductInfo(productId, productName, channelCount, iconIndex, icons, busCurrent_mA),
      m_daliSubnetCount(daliSubnetCount), m_rvoxSubnetCount(rvoxSubnetCount), m_dmxSubnetCount(dmxSubnetCount),
      m_routerType(routerType)
{
}

CRouterProductInfo::~CRouterProductInfo() = default;

void CRouterProductInfo::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteProductMembers(object, allocator);
    rapidjson::Value configuration(rapidjson::kObjectType);
    JSONObject::AddInt(configuration, "daliSubnetCount", m_daliSubnetCount, allocator);
    JSONObject::AddInt(configuration, "rvoxSubnetCount", m_rvoxSubnetCount, allocator);
    JSONObject::AddInt(configuration, "dmxSubnetCount", m_dmxSubnetCount, allocator);
    // The type travels unsigned: the fallback router's -1 reads 4294967295.
    JSONObject::AddUInt(configuration, "routerType", static_cast<uint32_t>(m_routerType), allocator);
    JSONObject::AddMember(object, "configuration", configuration, allocator);
}

void CRouterProductInfo::ToJson(rapidjson::Value& object, JsonAllocator& allocator) const
{
    // One row per protocol: how many subnets to write, and the name and address limit that each of
    // their entries repeats.
    struct SubnetKind {
        int32_t count;
        const char* protocol;
        uint32_t maxAddresses;
    };
    // The loop below walks this table once from the top, so the row order is the order of the
    // "subnets" array.
    const SubnetKind kinds[] = {
        {m_daliSubnetCount, "DALI", 64},
        {m_rvoxSubnetCount, "RVOX", 252},
        {m_dmxSubnetCount, "DMX", 512},
    };

    WriteProductMembers(object, allocator);
    rapidjson::Value router(rapidjson::kObjectType);
    // The same unsigned cast as in WriteJsonMembers, so both forms give the same number for the
    // same type.
    JSONObject::AddUInt(router, "routerType", static_cast<uint32_t>(m_routerType), allocator);
    rapidjson::Value subnets(rapidjson::kArrayType);
    for (const SubnetKind& kind : kinds) {
        // Counts of 2, 1 and 0 give the entries DALI, DALI, RVOX. A count of zero or less adds
        // nothing, and with no entries at all the array is still written, empty.
        for (int32_t i = 0; i < kind.count; ++i) {
            rapidjson::Value subnet(rapidjson::kObjectType);
            JSONObject::AddStringCopy(subnet, "protocol", kind.protocol, allocator);
            JSONObject::AddUInt(subnet, "maxAddresses", kind.maxAddresses, allocator);
            JSONObject::AppendObject(subnets, subnet, allocator);
        }
    }
    JSONObject::AddMember(router, "subnets", subnets, allocator);
    // The router goes inside the product member, unlike "configuration", which WriteJsonMembers
    // adds beside the product members.
    JSONObject::AddMember(ProductMember(object, allocator), "router", router, allocator);
}

std::string CRouterProductInfo::ToString() const
{
    return "not yet";
}
