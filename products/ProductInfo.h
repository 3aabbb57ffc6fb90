#pragma once
// The catalogue record of a product (DALI controls, the DMX device kind): its
// own name, the current it draws from the DALI bus, its channel count and its
// icon files. The subclasses for load devices, RVox units, routers and
// device-description controls derive from it.
#include <cstdint>
#include <string>

#include "products/IdentifiableEntity.h"

class CProductInfo : public CIdentifiableEntity {
public:
    // The short form of the built-in table: no language text (-1), the three
    // names copies of the product name, no icon file names.
    CProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                 const std::string& productName, double busCurrent_mA, uint16_t channelCount, int32_t iconIndex,
                 int32_t identifyIconIndex);
    ~CProductInfo() override;

    // The product name when the record has no language text, else that text.
    std::string GetTypeName() const override;
    // "<identity text>, <product name>, <bus current>, <channel count>".
    std::string ToText() const override;

    const std::string& GetProductName() const { return m_productName; }
    // NaN when not given.
    double GetBusCurrent() const { return m_busCurrent_mA; }
    uint16_t GetChannelCount() const { return m_channelCount; }
    const std::string& GetIcon16() const { return m_icon16; }
    const std::string& GetIcon32() const { return m_icon32; }
    const std::string& GetIcon64() const { return m_icon64; }
    const std::string& GetIcon128() const { return m_icon128; }
    const std::string& GetIcon256() const { return m_icon256; }

protected:
    std::string m_productName;
    double m_busCurrent_mA;
    uint16_t m_channelCount;
    std::string m_icon16;
    std::string m_icon32;
    std::string m_icon64;
    std::string m_icon128;
    std::string m_icon256;
};
