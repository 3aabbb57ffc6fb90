/*
 * Implements a product's identity, a sub-family paired with a GTIN, in which SF_None as sub-family
 * marks the identity as invalid.
 */
#include "products/ProductId.h"

#include "foundation/Diagnostics.h"
#include "products/NodeSubFamily.h"

namespace {
constexpr const char* kModule = "ProductId";
} // namespace

CProductId::CProductId() : m_subFamily(SF_None), m_gtin(0) {}

// A deliberately invalid identity comes from the default constructor, which reports nothing.
CProductId::CProductId(uint32_t subFamily, uint64_t gtin) : m_subFamily(subFamily), m_gtin(gtin)
{
    if (subFamily == static_cast<uint32_t>(SF_None))
        ReportAssert(kModule, __LINE__);
}

std::string CProductId::GetDisplayName() const
{
    return std::string();
}

bool CProductId::IsValid() const
{
    return m_subFamily != static_cast<uint32_t>(SF_None);
}

// More than the negation of IsValid: an invalid identity is also reported, twice if its GTIN is
// not 0.
bool CProductId::IsInvalid() const
{
    if (IsValid())
        return false;
    if (m_gtin != 0)
        ReportAssert(kModule, __LINE__);
    ReportAssert(kModule, __LINE__);
    return true;
}

std::string CProductId::ToString() const
{
    std::string text = "SubFamily=";
    text += GetSubFamilyNames().GetName(static_cast<int32_t>(m_subFamily));
    text += ", GTIN=";
    text += std::to_string(m_gtin);
    return text;
}
