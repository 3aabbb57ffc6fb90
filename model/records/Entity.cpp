/*
 * Fills in, names and writes out the part that catalogue records have in common. MergeFrom settles
 * the family and the fallback sub-family, and the effective sub-family, the JSON text and the kind
 * of node all follow from these two, so a record built without them has to be merged before it is
 * written. WriteJsonMembers is the virtual step that a derived record extends, while ToJson calls
 * WriteEntityMembers directly.
 */
#include "model/records/Entity.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/NodeFamily.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductInfo.h"

namespace {
constexpr const char* kModule = "ProductInfo";

// The member of "object" that names the kind of node, by family; null for
// families that have none.
const char* NodeKindOfFamily(int32_t family)
{
    // A null result is a normal answer here: ToJson then writes "object" without a member.
    switch (family) {
    case NF_DaliSubnet:
    case NF_RVoxSubnet:
    case NF_DMXSubnet:
        return "subnet";
    case NF_Root:
        return "root";
    case NF_RouterRoot:
    case NF_RouterEntry:
    case 6:
    case 7:
        return "routing";
    case NF_ConditionRoot:
    case NF_ConditionBracket:
        return "condition";
    case NF_ConditionTerm:
        return "conditionTerm";
    case NF_GroupsRoot:
        return "groups";
    case NF_Group:
        return "group";
    case NF_SchedulerRoot:
    case NF_SchedulerEntry:
        return "schedule";
    case NF_History:
        return "history";
    case NF_Workgroup:
        return "workgroup";
    case NF_Domain:
        return "domain";
    case NF_Disco:
        return "disco";
    default:
        return nullptr;
    }
}

rapidjson::Value EnglishText(const std::string& text, JsonAllocator& allocator)
{
    rapidjson::Value value(rapidjson::kObjectType);
    JSONObject::AddStringCopy(value, "en", JSONObject::NormaliseDashes(text), allocator);
    return value;
}
} // namespace

CEntity::CEntity(const CProductId& productId, int32_t family, int32_t nameTextId, int32_t iconIndex)
    : m_productId(productId), m_family(family), m_fallbackSubFamily(SF_None), m_nameTextId(nameTextId),
      m_iconIndex(iconIndex)
{
}

CEntity::~CEntity() = default;

std::string CEntity::GetDisplayName() const
{
    if (m_nameTextId == -1)
        ReportAssert(kModule, __LINE__);
    // -1 becomes an id beyond the table, which the table reports and answers empty.
    return GetLang().GetTextA(static_cast<uint32_t>(m_nameTextId));
}

std::string CEntity::ToText() const
{
    // The cast picks out products at run time, so one non-virtual method serves both products and
    // plain node records.
    if (const auto* product = dynamic_cast<const CProductInfo*>(this))
        return product->ToString();
    return m_productId.ToString();
}

uint32_t CEntity::GetEffectiveSubFamily() const
{
    // A fallback of 83 gives 83 whatever the identity says; with 161 the identity decides.
    if (m_fallbackSubFamily != SF_None)
        return static_cast<uint32_t>(m_fallbackSubFamily);
    return m_productId.GetSubFamily();
}

void CEntity::SetIconIndex(int32_t index)
{
    if (index < 0)
        ReportAssert(kModule, __LINE__);
    m_iconIndex = index;
}

void CEntity::MergeFrom(const CEntity& base)
{
    // Taking the effective value means that a base with fallback 161 still passes on a concrete
    // kind: if its identity has sub-family 83, this record gets 83.
    const int32_t baseFallback = static_cast<int32_t>(base.GetEffectiveSubFamily());
    // These checks must come before the assignments below, which overwrite the values being
    // compared. A record that still has NF_None or SF_None has nothing to contradict, so the
    // comparison is skipped for it.
    if (m_family != NF_None) {
        if (base.m_family == NF_None)
            ReportAssert(kModule, __LINE__);
        if (base.m_family != m_family)
            ReportAssert(kModule, __LINE__);
    }
    if (m_fallbackSubFamily != SF_None && m_fallbackSubFamily != baseFallback)
        ReportAssert(kModule, __LINE__);
    if (base.m_family == NF_None)
        ReportAssert(kModule, __LINE__);

    m_family = base.m_family;
    // A base that takes its own kind leaves the record its own identity's kind.
    m_fallbackSubFamily = baseFallback != SF_None ? baseFallback : static_cast<int32_t>(m_productId.GetSubFamily());

    // Checks the merged result, which can still be without a kind when both the base and this
    // record's identity give 161.
    if (m_family == NF_None)
        ReportAssert(kModule, __LINE__);
    if (m_fallbackSubFamily == SF_None)
        ReportAssert(kModule, __LINE__);
}

void CEntity::WriteEntityMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    m_productId.WriteJsonMembers(object, allocator);

    // Replaces the value of a "family" member already in the object with the name for m_family;
    // without such a member none is added. Passing the allocator makes RapidJSON copy the
    // characters, which is needed because name ends with this block.
    auto family = object.FindMember("family");
    if (family != object.MemberEnd()) {
        const std::string name = GetNodeFamilyName(m_family);
        family->value.SetString(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator);
    }

    // RapidJSON does not reject duplicate names when adding, so a member already present is kept
    // and not added again. SF_None (161) lies outside the range looked up, so such a record
    // repeats its "subFamily" text here, as does one whose table name is empty. The identity's
    // members must therefore be written first.
    if (!object.HasMember("fallbackSubFamily")) {
        std::string fallback;
        if (m_fallbackSubFamily >= 1 && m_fallbackSubFamily <= 160)
            fallback = GetSubFamilyNames().GetName(m_fallbackSubFamily);
        if (fallback.empty())
            fallback = JSONObject::GetString(object, "subFamily");
        JSONObject::AddStringCopy(object, "fallbackSubFamily", fallback, allocator);
    }

    if (!object.HasMember("langId"))
        JSONObject::AddInt(object, "langId", m_nameTextId, allocator);

    rapidjson::Value names(rapidjson::kObjectType);
    rapidjson::Value shortName = EnglishText(m_shortName, allocator);
    rapidjson::Value longName = EnglishText(m_longName, allocator);
    rapidjson::Value displayName = EnglishText(m_displayName, allocator);
    JSONObject::AddMember(names, "shortName", shortName, allocator);
    JSONObject::AddMember(names, "longName", longName, allocator);
    JSONObject::AddMember(names, "displayName", displayName, allocator);
    JSONObject::AddMember(object, "name", names, allocator);

    JSONObject::AddInt64(object, "iconIdx", m_iconIndex, allocator);
}

void CEntity::WriteJsonMembers(rapidjson::Value& object, JsonAllocator& allocator) const
{
    WriteEntityMembers(object, allocator);
}

void CEntity::ToJson(rapidjson::Value& object, JsonAllocator& allocator) const
{
    // Not the virtual WriteJsonMembers, so members added by an override of it do not appear in
    // this form.
    WriteEntityMembers(object, allocator);
    rapidjson::Value kind(rapidjson::kObjectType);
    // A record of family NF_Group ends with "object": {"group": {}}; a family without a kind gets
    // "object": {}.
    if (const char* name = NodeKindOfFamily(m_family)) {
        rapidjson::Value empty(rapidjson::kObjectType);
        JSONObject::AddMember(kind, name, empty, allocator);
    }
    JSONObject::AddMember(object, "object", kind, allocator);
}
