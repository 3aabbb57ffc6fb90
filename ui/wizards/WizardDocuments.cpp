// The two documents the area generator writes: routing entries and conditions
// in the form the local node's containers read. A routing entry equal to one
// the model holds already is kept out of the events document.
#include "ui/wizards/Wizard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "logic/RoutingEntryTypeTexts.h"
#include "logic/XEventBase.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "products/RoutingEntries.h"
#include "settings/JSONObject.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Wizard";
// A routing entry read from a document without "id" takes the first free place.
constexpr uint32_t kAnyNodeId = 0xFFFF;
// The presence-redirect entry, whose action group and tell-back a duplicate
// may differ in: the group a presence sensor acts on follows its detector.
constexpr uint32_t kPresenceRedirectSubFamily = 52;

// The members of a node's JSON form that say which node it is, not what it does.

CXDomain* LocalNode()
{
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return root->GetLocalDomain();
    return &GetLocalNode();
}

const char* ConditionTypeName(int32_t kind)
{
    switch (kind) {
    case 17:
        return "conditionAnd";
    case 18:
        return "conditionNAnd";
    case 19:
        return "conditionOr";
    case 20:
        return "conditionNOr";
    default:
        return nullptr;
    }
}

// "type" and an empty "operations" when the document lacks them.
void EnsureHeader(rapidjson::Document& document, const char* type)
{
    if (!document.IsObject())
        document.SetObject();
    auto& allocator = document.GetAllocator();
    if (!document.HasMember("type"))
        JSONObject::AddStringCopy(document, "type", type, allocator);
    if (!document.HasMember("operations")) {
        rapidjson::Value operations(rapidjson::kArrayType);
        JSONObject::AddMember(document, "operations", operations, allocator);
    }
}

void AddGroupAddress(rapidjson::Value& object, const char* name, uint32_t group,
                     rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value address(rapidjson::kObjectType);
    JSONObject::AddUInt(address, "G", group, allocator);
    JSONObject::AddInt(address, "B", 1, allocator);
    JSONObject::AddInt(address, "S", 1, allocator);
    JSONObject::AddMember(object, name, address, allocator);
}

// Replaces (or adds) member name of target with a copy of source's, or removes
// it when source has none.
void TakeMember(rapidjson::Value& target, const rapidjson::Value& source, const char* name,
                rapidjson::Document::AllocatorType& allocator)
{
    if (target.IsObject())
        target.RemoveMember(name);
    const rapidjson::Value* value = JSONObject::FindMemberValue(source, name);
    if (value == nullptr)
        return;
    rapidjson::Value copy(*value, allocator);
    JSONObject::AddMember(target, name, copy, allocator);
}

// The temporary entry takes over all of the existing one that is not its
// configuration (its place, name, GUID and reference number, CRC, change record and
// flags), so that only configuration tells the two apart; both then carry the
// newer of their two version stamps.
void TakeOverIdentity(CXEventBase& temporary, CXEventBase& existing)
{
    NodeData* mine = temporary.GetNodeData();
    const NodeData* theirs = existing.GetNodeData();
    if (mine != nullptr && theirs != nullptr) {
        const auto copyField = [&](unsigned field, uint16_t bytes) {
            if ((theirs->GetPresentMask() & (1u << field)) == 0 || (mine->GetPresentMask() & (1u << field)) == 0)
                return;
            const uint16_t size = std::min({bytes, mine->GetFieldLength(field), theirs->GetFieldLength(field)});
            std::memcpy(mine->GetFieldData(field), theirs->GetFieldData(field), size);
        };
        // Field 13: the node's GUID and its reference number, which the
        // serialisation gives as its id.
        copyField(13, 0xFFFF);
        copyField(14, 4);
        mine->m_ChangedMask = theirs->m_ChangedMask;
        mine->m_ChangedFirst = theirs->m_ChangedFirst;
        mine->m_ChangedLast = theirs->m_ChangedLast;
    }
    temporary.SetName(existing.GetName(), false);
    temporary.SetID(existing.GetID());
    temporary.SetParent(existing.GetParent());
    temporary.SetRoot(existing.GetRoot());
    temporary.SetSystemRoot(existing.GetSystemRoot());
    temporary.SetFlag(~0u, false);
    temporary.SetFlag(existing.GetFlags(), true);
    const uint32_t stamp = std::max(temporary.GetTimeStamp(), existing.GetTimeStamp());
    temporary.UpdateTimeStamp(stamp);
    existing.UpdateTimeStamp(stamp);
}

// The term list of the condition numbered condition; null when there is none.
rapidjson::Value* ConditionChildren(rapidjson::Document& document, int32_t condition)
{
    if (!document.IsObject() || !document.HasMember("operations") ||
        !document["operations"].IsArray()) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    for (rapidjson::Value& element : document["operations"].GetArray()) {
        const rapidjson::Value* id = JSONObject::FindMemberValue(element, "id");
        if (id == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (!id->IsInt() || id->GetInt() != condition)
            continue;
        if (!element.HasMember("children") || !element["children"].IsArray()) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        return &element["children"];
    }
    return nullptr;
}

} // namespace

int32_t CWizard::CreateCondition(const std::string& name, int32_t kind)
{
    m_GeneratedItems.push_back({name, false});
    EnsureHeader(m_ConditionsDocument, "conditions");
    auto& allocator = m_ConditionsDocument.GetAllocator();
    const int32_t number = ++m_ConditionCounter;
    rapidjson::Value condition(rapidjson::kObjectType);
    if (const char* type = ConditionTypeName(kind)) {
        JSONObject::AddStringCopy(condition, "name", name, allocator);
        JSONObject::AddInt(condition, "id", number, allocator);
        JSONObject::AddStringCopy(condition, "type", type, allocator);
        rapidjson::Value children(rapidjson::kArrayType);
        JSONObject::AddMember(condition, "children", children, allocator);
    }
    m_ConditionsDocument["operations"].PushBack(condition, allocator);
    return number;
}

bool CWizard::AddConditionRefTerm(const std::string& name, int32_t condition, int32_t referenced)
{
    m_GeneratedItems.push_back({name, false});
    rapidjson::Value* children = ConditionChildren(m_ConditionsDocument, condition);
    if (children == nullptr)
        return false;
    auto& allocator = m_ConditionsDocument.GetAllocator();
    rapidjson::Value term(rapidjson::kObjectType);
    JSONObject::AddStringCopy(term, "name", name, allocator);
    JSONObject::AddStringCopy(term, "type", "termConditionRef", allocator);
    JSONObject::AddUInt(term, "conditionRef", static_cast<uint32_t>(referenced), allocator);
    children->PushBack(term, allocator);
    return true;
}

bool CWizard::AddLastSceneTerm(const std::string& name, int32_t condition)
{
    rapidjson::Value* children = ConditionChildren(m_ConditionsDocument, condition);
    if (children == nullptr)
        return false;
    auto& allocator = m_ConditionsDocument.GetAllocator();
    rapidjson::Value term(rapidjson::kObjectType);
    JSONObject::AddStringCopy(term, "name", name, allocator);
    JSONObject::AddStringCopy(term, "type", "termLastScene", allocator);
    rapidjson::Value action(rapidjson::kObjectType);
    JSONObject::AddUInt(action, "G", 0, allocator);
    JSONObject::AddUInt(action, "B", 1, allocator);
    JSONObject::AddUInt(action, "S", 1, allocator);
    JSONObject::AddMember(term, "action", action, allocator);
    children->PushBack(term, allocator);
    return true;
}

void CWizard::CreateRoutingEntry(const std::string& name, int32_t kind, uint32_t triggerGroup, uint32_t actionGroup,
                                 int32_t condition)
{
    EnsureHeader(m_EventsDocument, "events");
    auto& allocator = m_EventsDocument.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    JSONObject::AddStringCopy(entry, "name", name, allocator);
    JSONObject::AddStringCopy(entry, "type", RoutingEntryTypeText(static_cast<uint8_t>(kind)), allocator);
    JSONObject::AddUInt(entry, "conditionRef", static_cast<uint32_t>(condition), allocator);
    JSONObject::AddBool(entry, "cancelTriggerSceneRecall", false, allocator);
    JSONObject::AddBool(entry, "enableLEDTellback", true, allocator);
    JSONObject::AddBool(entry, "allowFurtherRouting", true, allocator);
    AddGroupAddress(entry, "trigger", triggerGroup, allocator);
    AddGroupAddress(entry, "action", actionGroup, allocator);

    rapidjson::Document single;
    single.CopyFrom(entry, single.GetAllocator());
    m_EventsDocument["operations"].PushBack(entry, allocator);
    const bool duplicate = CheckDuplicateRoutingEntries(single);
    if (duplicate)
        m_EventsDocument["operations"].PopBack();
    m_GeneratedItems.push_back({name, duplicate});
}

bool CWizard::CheckDuplicateRoutingEntries(const rapidjson::Document& document)
{
    CXDomain* local = LocalNode();
    CXParent* container = local->GetRoutingsContainer();
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::vector<CXNode*> existing;
    container->GetChildren(existing);
    if (!document.IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CXEvents::Deserialize() failed. No DOM root object found...");
        return false;
    }

    CCSLockGuard global(&CXNode::GetGlobalLock(), "CWizard::CheckDuplicateRoutingEntries");
    CCSLockGuard node(container->GetLock(), "CWizard::CheckDuplicateRoutingEntries");

    const rapidjson::Value* type = JSONObject::FindMemberValue(document, "type");
    if (type == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    uint32_t kind = 0;
    if (type->IsString())
        kind = RoutingEntryTypeCode(std::string(type->GetString(), type->GetStringLength()));
    else if (type->IsUint())
        kind = type->GetUint();
    const rapidjson::Value* id = JSONObject::FindMemberValue(document, "id");
    const uint32_t nodeId = id != nullptr && id->IsUint() ? id->GetUint() : kAnyNodeId;

    // The entry reads its condition through the local conditions container: a
    // condition the container does not hold yet (one the conditions document
    // is about to add) would read as none, and the entry would pass for a
    // duplicate of an entry without condition. Nothing in the model names a
    // condition that is not there, so such an entry is new.
    uint32_t conditionId = CXNode::kConditionAlways;
    if (const rapidjson::Value* reference = JSONObject::FindMemberValue(document, "conditionRef");
        reference != nullptr && reference->IsUint() && reference->GetUint() != 0) {
        conditionId = local->GetConditionsContainer() != nullptr
                          ? local->GetConditionIdFromRef(reference->GetUint() - 1)
                          : CXNode::kConditionAlways;
        if (conditionId == CXNode::kConditionAlways)
            return false;
    }

    CProductId productId;
    GetRoutingEntryProductId(kind, productId);
    if (!productId.IsValid()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::unique_ptr<CXNode> temporary(GetNodeFactory().CreateNode(productId, nodeId, false));
    auto* entry = dynamic_cast<CXEventBase*>(temporary.get());
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The temporary entry is never the container's child: it stays out of the
    // container's maps and out of the groups' member lists.
    entry->SetDefaults(0);
    entry->Deserialize(document, false);
    if (conditionId != CXNode::kConditionAlways)
        entry->SetConditionRef(conditionId, false);
    // Its condition is written through the same local node as the existing entries'.
    entry->SetRoot(container->GetRoot());
    entry->SetSystemRoot(container->GetSystemRoot());

    bool duplicate = false;
    for (CXNode* other : existing) {
        auto* otherEntry = dynamic_cast<CXEventBase*>(IsNodeAlive(other));
        if (otherEntry == nullptr)
            continue;
        TakeOverIdentity(*entry, *otherEntry);
        rapidjson::Document candidate(rapidjson::kObjectType);
        entry->Serialize(candidate, candidate.GetAllocator(), {});
        // The parent is only borrowed for the entry's address.
        entry->SetParent(nullptr);
        rapidjson::Document theirs(rapidjson::kObjectType);
        otherEntry->Serialize(theirs, theirs.GetAllocator(), {});
        if (otherEntry->GetSubFamily() == kPresenceRedirectSubFamily) {
            // A presence redirect is the same entry whatever it acts on. Taken
            // over in the entry's form, not its record: an action set on the
            // entry would make it a member of the action's group.
            TakeMember(candidate, theirs, "action", candidate.GetAllocator());
            TakeMember(candidate, theirs, "enableLEDTellback", candidate.GetAllocator());
        }
        if (JSONObject::ContainsSameMembers(candidate, theirs, true)) {
            duplicate = true;
            break;
        }
    }
    entry->SetRoot(nullptr);
    return duplicate;
}

