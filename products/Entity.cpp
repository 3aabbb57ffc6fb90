/*
 * Keeps what product records share: identity, family, icon, and a name fetched from the language
 * table at each call.
 */
#include "products/Entity.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/SubFamilyNames.h"

namespace {
constexpr const char* kModule = "ProductInfo";
} // namespace

CEntity::CEntity(const CProductId& productId, int32_t family, int32_t nameTextId, int32_t iconIndex)
    : m_productId(productId), m_family(family), m_fallbackSubFamily(SF_None), m_nameTextId(nameTextId),
      m_iconIndex(iconIndex)
{
}

CEntity::~CEntity() = default;

std::string CEntity::GetTypeName() const
{
    if (m_nameTextId == -1)
        ReportAssert(kModule, __LINE__);
    // -1 becomes an id beyond the table, which the table reports and answers empty.
    return GetLang().GetTextA(static_cast<uint32_t>(m_nameTextId));
}

std::string CEntity::ToText() const
{
    return m_productId.ToString();
}

uint32_t CEntity::GetEffectiveSubFamily() const
{
    // The fallback, once set, wins over the identity's own sub-family; SF_None, its value after
    // construction, means there is none.
    if (m_fallbackSubFamily != SF_None)
        return static_cast<uint32_t>(m_fallbackSubFamily);
    return m_productId.GetSubFamily();
}

void CEntity::SetIconIndex(int32_t index)
{
    // The report does not stop the call: a negative index is stored too.
    if (index < 0)
        ReportAssert(kModule, __LINE__);
    m_iconIndex = index;
}
