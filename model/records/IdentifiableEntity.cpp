/*
 * Adds the identify icon to the common record: a default chosen when merging, and one more JSON
 * member.
 */
#include "model/records/IdentifiableEntity.h"

namespace {
constexpr int32_t kDefaultIdentifyIconIndex = 9;
// Identify icons given by MergeFrom to a record that has none.
constexpr int32_t kLampIdentifyIconIndex = 8;
constexpr int32_t kOtherIdentifyIconIndex = 22;

// Fluorescent ballast, ballast controller, emergency, LED and colour loads.
bool IsLampKind(uint32_t subFamily)
{
    return subFamily == 78 || subFamily == 80 || subFamily == 83 || subFamily == 89 || subFamily == 91;
}
} // namespace

CIdentifiableEntity::CIdentifiableEntity(const CProductId& productId, int32_t family, int32_t nameTextId,
                                         int32_t iconIndex)
    : CEntity(productId, family, nameTextId, iconIndex), m_identifyIconIndex(kDefaultIdentifyIconIndex)
{
}

CIdentifiableEntity::~CIdentifiableEntity() = default;

void CIdentifiableEntity::MergeFrom(const CEntity& base)
{
    // Has to run first, because the lamp test below reads the effective sub-family that this call
    // settles. After it, sub-family 83 leads to icon 8 and 84 to icon 22.
    CEntity::MergeFrom(base);
    // The constructor sets index 9, so the choice is made only if the index has since become 0;
    // one icon name is enough to prevent it.
    if (m_identifyIconIndex == 0 && m_identifyOnIcon.empty() && m_identifyOffIcon.empty())
        m_identifyIconIndex = IsLampKind(GetEffectiveSubFamily()) ? kLampIdentifyIconIndex : kOtherIdentifyIconIndex;
}

void CIdentifiableEntity::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteEntityMembers(object, allocator);
    JSONObject::AddInt64(object, "identifyIconIdx", m_identifyIconIndex, allocator);
}
