#pragma once
// The catalogue record of a node kind that is no product (workgroup, root,
// groups, conditions, schedules, routing entries), and the root of the record
// family: every record has its identity, its node family and the sub-family
// whose node class it takes. The catalogue owns the records; after start-up
// they do not change, so any thread reads them without a lock.
#include <cstdint>
#include <string>

#include "model/records/ProductId.h"
#include "settings/JSONObject.h"

class CEntity {
public:
    // Fallback sub-family 161 (the identity's own), the three names empty.
    CEntity(const CProductId& productId, int32_t family, int32_t nameTextId, int32_t iconIndex);
    virtual ~CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // The name the user sees: the language text of the name text number, looked
    // up in the current language at each call; a record without one (-1)
    // reports an assertion and gets the empty text.
    virtual std::string GetDisplayName() const;
    // Completes a record built without family (27) and fallback (161) from the
    // base record of its sub-family: both are taken from the base. Mismatches
    // are reported and the base's values win.
    virtual void MergeFrom(const CEntity& base);
    // Adds the record's members to a JSON object of the document that owns the
    // allocator.
    virtual void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const;
    // The record's complete JSON form: the members of the CEntity part and an
    // "object" member naming the kind of node.
    virtual void ToJson(rapidjson::Value& object, JsonAllocator& allocator) const;

    // Older names, kept for the node code: the display name, and the one-line
    // text (CProductInfo::ToString for products, else the identity's text).
    std::string GetTypeName() const { return GetDisplayName(); }
    std::string ToText() const;

    const CProductId& GetProductId() const { return m_productId; }
    // NF_None (27) when the record has no family.
    int32_t GetFamily() const { return m_family; }
    // SF_None (161) when the record takes its identity's own sub-family.
    int32_t GetFallbackSubFamily() const { return m_fallbackSubFamily; }
    // The fallback sub-family when there is one, else the identity's.
    uint32_t GetEffectiveSubFamily() const;
    int32_t GetNameTextId() const { return m_nameTextId; }
    const std::string& GetShortName() const { return m_shortName; }
    const std::string& GetLongName() const { return m_longName; }
    // The stored display-name text (the JSON "displayName"), not the name the
    // user sees (GetDisplayName).
    const std::string& GetDisplayNameText() const { return m_displayName; }
    int32_t GetIconIndex() const { return m_iconIndex; }
    // A negative index is reported (an assertion) and stored all the same.
    void SetIconIndex(int32_t index);

protected:
    // The CEntity part of WriteJsonMembers, which ToJson writes for every class.
    void WriteEntityMembers(rapidjson::Value& object, JsonAllocator& allocator) const;

    CProductId m_productId;
    int32_t m_family;
    int32_t m_fallbackSubFamily;
    int32_t m_nameTextId; // -1: no language text
    std::string m_shortName;
    std::string m_longName;
    std::string m_displayName;
    int32_t m_iconIndex;
};
