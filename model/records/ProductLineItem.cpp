#include "model/records/ProductLineItem.h"

#include <utility>

ProductLineItem::ProductLineItem(std::string displayText, const CProductId& productId, int32_t category)
    : m_displayText(std::move(displayText)), m_productId(productId), m_category(category)
{
}
