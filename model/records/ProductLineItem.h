#pragma once
// An entry of the catalogue that the user can insert (device palette,
// drag-and-drop, property choice lists): its text, the product it inserts and
// its palette category. The node factory owns the entries and keeps them in
// natural order of their texts once loading is done.
#include <cstdint>
#include <string>

#include "model/records/ProductId.h"

class ProductLineItem {
public:
    // 41: no category.
    static constexpr int32_t kNoCategory = 41;

    ProductLineItem(std::string displayText, const CProductId& productId, int32_t category);

    const std::string& GetDisplayText() const { return m_displayText; }
    // A copy: callers keep it beyond the entry's life.
    CProductId GetProductId() const { return m_productId; }
    int32_t GetCategory() const { return m_category; }

private:
    std::string m_displayText; // copied when the entry is made; a later language change leaves it
    CProductId m_productId;
    int32_t m_category;
};
