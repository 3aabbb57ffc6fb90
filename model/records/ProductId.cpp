#include "model/records/ProductId.h"

#include "foundation/Diagnostics.h"
#include "model/records/Gtin.h"
#include "model/records/NodeSubFamily.h"

namespace {
constexpr const char* kModule = "ProductId";
} // namespace

CProductId::CProductId() : m_subFamily(SF_None), m_gtin(0) {}

CProductId::CProductId(uint32_t subFamily, uint64_t gtin) : m_subFamily(subFamily), m_gtin(gtin)
{
    if (subFamily == static_cast<uint32_t>(SF_None))
        ReportAssert(kModule, __LINE__);
}

std::string CProductId::GetDisplayName() const
{
    return std::string();
}

void CProductId::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    if (!object.HasMember("gtin"))
        JSONObject::AddUInt64(object, "gtin", m_gtin, allocator);
    // "family" carries the sub-family's name here too; a record that knows its
    // family replaces it with the family's name.
    const std::string& name = GetSubFamilyNames().GetName(static_cast<int32_t>(m_subFamily));
    if (!object.HasMember("family"))
        JSONObject::AddStringCopy(object, "family", name, allocator);
    if (!object.HasMember("subFamily"))
        JSONObject::AddStringCopy(object, "subFamily", name, allocator);
}

bool CProductId::IsValid() const
{
    return m_subFamily != static_cast<uint32_t>(SF_None);
}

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
    text += CGtin(m_gtin).ToString();
    return text;
}
