#pragma once
// A product's identity: the node kind (sub-family number; SF_None, 161, means
// none) and the 64-bit GTIN (0 for kinds that are no product).
#include <cstdint>
#include <string>

#include "settings/JSONObject.h"

class CProductId {
public:
    // The empty identity {161, 0}, without a report.
    CProductId();
    // Both kept as given; sub-family 161 is reported (an assertion) but kept.
    CProductId(uint32_t subFamily, uint64_t gtin = 0);
    virtual ~CProductId() = default;
    CProductId(const CProductId&) = default;
    CProductId& operator=(const CProductId&) = default;

    // An identity has no display name of its own.
    virtual std::string GetDisplayName() const;
    // Adds "gtin" (unsigned 64-bit), "family" and "subFamily" (both the
    // sub-family's name), each only when the object lacks a member of that name.
    virtual void WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const;

    uint32_t GetSubFamily() const { return m_subFamily; }
    uint64_t GetGtin() const { return m_gtin; }
    uint32_t GetGtinLow() const { return static_cast<uint32_t>(m_gtin); }
    uint32_t GetGtinHigh() const { return static_cast<uint32_t>(m_gtin >> 32); }

    // Sub-family other than 161; asks quietly.
    bool IsValid() const;
    // Sub-family 161, reported as an assertion, after a second report when such
    // an identity carries a GTIN after all.
    bool IsInvalid() const;

    // "SubFamily=<name>, GTIN=<decimal>", for log lines.
    std::string ToString() const;

private:
    uint32_t m_subFamily;
    uint64_t m_gtin;
};
