#pragma once
// A node-kind record with the icon shown while the device identifies itself
// (subnets, and through CProductInfo every product).
#include <string>

#include "model/records/Entity.h"

class CIdentifiableEntity : public CEntity {
public:
    // As CEntity, with identify icon index 9 and no identify icon names.
    CIdentifiableEntity(const CProductId& productId, int32_t family, int32_t nameTextId, int32_t iconIndex);
    ~CIdentifiableEntity() override;

    // The CEntity part, then a record without any identify icon (index 0 and
    // no names) gets the default one of its kind: 8 for the lamp kinds, else 22.
    void MergeFrom(const CEntity& base) override;
    // The CEntity part, then "identifyIconIdx".
    void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const override;

    int32_t GetIdentifyIconIndex() const { return m_identifyIconIndex; }
    // The index the identify image lists gave the record's own identify pictures.
    void SetIdentifyIconIndex(int32_t index) { m_identifyIconIndex = index; }
    const std::string& GetIdentifyOnIcon() const { return m_identifyOnIcon; }
    const std::string& GetIdentifyOffIcon() const { return m_identifyOffIcon; }

protected:
    int32_t m_identifyIconIndex;
    std::string m_identifyOnIcon;  // icon file while identifying; empty when none
    std::string m_identifyOffIcon; // icon file while not identifying; empty when none
};
