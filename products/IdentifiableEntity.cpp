/*
 * Adds a second icon index to the product record; the constructor starts it at the default,
 * whatever iconIndex is passed.
 */
#include "products/IdentifiableEntity.h"

namespace {
constexpr int32_t kDefaultIdentifyIconIndex = 9;
} // namespace

CIdentifiableEntity::CIdentifiableEntity(const CProductId& productId, int32_t family, int32_t nameTextId,
                                         int32_t iconIndex)
    : CEntity(productId, family, nameTextId, iconIndex), m_identifyIconIndex(kDefaultIdentifyIconIndex)
{
}

CIdentifiableEntity::~CIdentifiableEntity() = default;
