/*
 * Builds product records from one product name copied into each name field; a language text, where
 * there is one, replaces that name in GetTypeName but not in ToText.
 */
#include "products/ProductInfo.h"

#include <sstream>

#include "foundation/Lang.h"

CProductInfo::CProductInfo(const CProductId& productId, int32_t fallbackSubFamily, int32_t family,
                           const std::string& productName, double busCurrent_mA, uint16_t channelCount,
                           int32_t iconIndex, int32_t identifyIconIndex)
    : CIdentifiableEntity(productId, family, -1, iconIndex), m_productName(productName),
      m_busCurrent_mA(busCurrent_mA), m_channelCount(channelCount)
{
    // These members belong to the base class, so they are assigned here and cannot stand in the
    // initialiser list.
    m_fallbackSubFamily = fallbackSubFamily;
    m_shortName = productName;
    m_longName = productName;
    m_displayName = productName;
    m_identifyIconIndex = identifyIconIndex;
}

CProductInfo::~CProductInfo() = default;

std::string CProductInfo::GetTypeName() const
{
    if (m_nameTextId == -1)
        return m_productName;
    return GetLang().GetTextA(static_cast<uint32_t>(m_nameTextId));
}

std::string CProductInfo::ToText() const
{
    // The stream's default number form: 2.0 reads "2", 20.5 reads "20.5".
    std::ostringstream text;
    // The stream keeps six significant digits, so 20.12345678 reads "20.1235".
    text << m_productId.ToString() << ", " << m_productName << ", " << m_busCurrent_mA << ", " << m_channelCount;
    return text.str();
}
