#pragma once
// The catalogue record of a router (family 17) or of a domain (family 18): the
// subnets of each protocol it provides and its router type.
#include <cstdint>
#include <string>

#include "model/records/ProductInfo.h"

class CRouterProductInfo : public CProductInfo {
public:
    // Short form of the built-in table; the family is given (17 or 18).
    CRouterProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                       const std::string& productName, double busCurrent_mA, uint16_t channelCount,
                       int32_t iconIndex, int32_t identifyIconIndex, int32_t daliSubnetCount,
                       int32_t rvoxSubnetCount, int32_t dmxSubnetCount, int32_t routerType);
    // Full form (catalogue routers, built-in variants): family 27 and fallback
    // 161 until MergeFrom.
    CRouterProductInfo(const CProductId& productId, const std::string& productName, uint16_t channelCount,
                       int32_t iconIndex, const ProductIcons& icons, double busCurrent_mA, int32_t daliSubnetCount,
                       int32_t rvoxSubnetCount, int32_t dmxSubnetCount, int32_t routerType);
    ~CRouterProductInfo() override;

    // The product members, then "configuration" with the subnet counts and the type.
    void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The product members, then "product" gets "router" with one "subnets"
    // entry per subnet: DALI first, then RVox, then DMX.
    void ToJson(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // The fixed text "not yet".
    std::string ToString() const override;

    int32_t GetDaliSubnetCount() const { return m_daliSubnetCount; }
    int32_t GetRVoxSubnetCount() const { return m_rvoxSubnetCount; }
    int32_t GetDmxSubnetCount() const { return m_dmxSubnetCount; }
    // -1 for the fallback router and the domains.
    int32_t GetRouterType() const { return m_routerType; }

private:
    int32_t m_daliSubnetCount;
    int32_t m_rvoxSubnetCount;
    int32_t m_dmxSubnetCount;
    int32_t m_routerType;
};
