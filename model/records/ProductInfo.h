#pragma once
// The catalogue record of a product (DALI controls, the DMX device kind): its
// own name, the current it draws from the DALI bus, its channel count and its
// icon files. The subclasses for load devices, RVox units, routers and
// device-description controls derive from it.
#include <cstdint>
#include <string>

#include "model/records/IdentifiableEntity.h"

// The icons of a full-form record (catalogue products and built-in variants):
// the five icon file names, and the identify icon by index and by file names.
struct ProductIcons {
    std::string icon16;
    std::string icon32;
    std::string icon64;
    std::string icon128;
    std::string icon256;
    int32_t identifyIconIndex = 0;
    std::string identifyOnIcon;
    std::string identifyOffIcon;
};

class CProductInfo : public CIdentifiableEntity {
public:
    // The short form of the built-in table: no language text (-1), the three
    // names copies of the product name, no icon file names.
    CProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                 const std::string& productName, double busCurrent_mA, uint16_t channelCount, int32_t iconIndex,
                 int32_t identifyIconIndex);
    // The full form: family 27 and fallback 161 until MergeFrom completes the
    // record; only the product name is set, the three names stay empty.
    CProductInfo(const CProductId& productId, const std::string& productName, uint16_t channelCount,
                 int32_t iconIndex, const ProductIcons& icons, double busCurrent_mA);
    ~CProductInfo() override;

    // The product name when the record has no language text, else that text.
    std::string GetDisplayName() const override;
    // The CEntity part, "identifyIconIdx" and the "product" object.
    void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const override;
    // "<identity text>, <product name>, <bus current>, <channel count>".
    virtual std::string ToString() const;

    // The family, reported first when it is 27 (a record not merged yet).
    int32_t GetFamily() const;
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
    // The CProductInfo part of WriteJsonMembers; subclasses add their own parts after it.
    void WriteProductMembers(rapidjson::Value& object, JsonAllocator& allocator) const;
    // The "product" member of the object, added (empty) at the end when it is absent.
    static rapidjson::Value& ProductMember(rapidjson::Value& object, JsonAllocator& allocator);
    // The level members every load is described with: the minimum level, then
    // maximum 100, power-on 80 and physical minimum 0.
    static void AddLevelMembers(rapidjson::Value& load, int32_t minLevel, JsonAllocator& allocator);
    // A copy of the object's "subFamily" text as the target's member name;
    // nothing when that member is no text.
    static void CopySubFamilyText(const rapidjson::Value& object, rapidjson::Value& target, const char* name,
                                  JsonAllocator& allocator);

    std::string m_productName;
    double m_busCurrent_mA;
    uint16_t m_channelCount;
    std::string m_icon16;
    std::string m_icon32;
    std::string m_icon64;
    std::string m_icon128;
    std::string m_icon256;
};
