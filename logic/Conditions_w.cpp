// The JSON form of the condition container: the conditions document
// {"type": "conditions", "operations": [...]}, one condition object per element.
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "model/records/ProductId.h"
#include "settings/JSONObject.h"

namespace {

constexpr const char* kModule = "Conditions_w";

// One row per operator: the JSON spelling and the kind number it stands for. The row's kind also
// serves as the product id of the node DeserializeCondition inserts.
struct ConditionTypeName {
    const char* name;
    uint32_t kind;
};
constexpr ConditionTypeName kConditionTypeNames[] = {
    {"conditionAnd", CCondition::Bracket_And},
    {"conditionOr", CCondition::Bracket_Or},
    {"conditionNAnd", CCondition::Bracket_Nand},
    {"conditionNOr", CCondition::Bracket_Nor},
};

// The operator kind of a condition object's "type"; 0 when it names none.
uint32_t ConditionKindOf(const rapidjson::Value& type)
{
    // The match is exact and case-sensitive: "conditionOr" gives Bracket_Or, "ConditionOr" matches
    // no row and ends in 0.
    if (type.IsString()) {
        for (const ConditionTypeName& row : kConditionTypeNames) {
            if (std::strcmp(type.GetString(), row.name) == 0)
                return row.kind;
        }
    } else if (type.IsUint() && type.GetUint() >= CCondition::Bracket_And &&
               type.GetUint() <= CCondition::Bracket_Nor) {
        // A number is taken as the kind itself, if it lies from Bracket_And to Bracket_Nor
        // inclusive. The range test relies on the four kinds being the ends and the inside of one
        // run.
        return type.GetUint();
    }
    return 0;
}

} // namespace

void CConditions::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    for (CCondition* condition : GetConditions())
        condition->SerializeOperation(document, keys);
}

void CConditions::ForEachCondition(rapidjson::Value& object,
                                   rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                                   const std::vector<uint32_t>& keys)
{
    // One object per condition: written into one object they would repeat its keys.
    if (!object.IsArray()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (CCondition* condition : GetConditions()) {
        // PushBack moves the element into the array, so each round needs a fresh value, built with
        // the allocator that owns the array's memory.
        rapidjson::Value element(rapidjson::kObjectType);
        condition->Serialize(element, allocator, keys);
        object.PushBack(element, allocator);
    }
}

void CConditions::Deserialize(const rapidjson::Value& object, bool update)
{
    if (!object.IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CConditions::Deserialize() failed. No DOM root object found...");
        return;
    }
    const rapidjson::Value* type = JSONObject::FindMemberValue(object, "type");
    // A document of another type is left without a log entry; only a "conditions" document that
    // lacks its operations array is reported.
    if (type == nullptr || !type->IsString() || std::strcmp(type->GetString(), "conditions") != 0)
        return;
    // The conditions go into the master container, whichever container the call was made on, so
    // the lock and the insertions below use master, not this.
    auto* master = dynamic_cast<CConditions*>(GetMasterContainer());
    if (master == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const rapidjson::Value* operations = JSONObject::FindMemberValue(object, "operations");
    if (operations == nullptr || !operations->IsArray()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CConditions::Deserialize - the document has no \"operations\" array");
        return;
    }
    // Global lock first, then the node lock, the order the container keeps throughout. Both stay
    // held over the two passes, so the condition pointers collected in the first are used under
    // the same locks in the second.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CConditions::Deserialize");
    CCSLockGuard node(master->GetLock(), "CConditions::Deserialize");
    DeferredReferenceTerms deferred;
    for (const rapidjson::Value& element : operations->GetArray())
        master->DeserializeCondition(element, deferred, update);
    // Reference terms last: they may name conditions that came later in the document.
    for (const auto& [condition, termObject] : deferred) {
        // A bad pair or a failed insertion costs this one term; the remaining pairs are still
        // worked off.
        if (condition == nullptr || termObject == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXNode* term = condition->InsertNodeAtAvailableAddress(CProductId(Term_ConditionRef), std::string());
        if (term == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        term->Deserialize(*termObject, true);
    }
}

// Takes no lock itself; Deserialize calls it with both held. A null result concerns this element
// alone, as the caller's loop ignores it and goes on.
CCondition* CConditions::DeserializeCondition(const rapidjson::Value& object, DeferredReferenceTerms& deferred,
                                              bool send)
{
    if (!object.IsObject()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CConditions::DeserializeCondition - an element of \"operations\" is no object");
        return nullptr;
    }
    const rapidjson::Value* type = JSONObject::FindMemberValue(object, "type");
    if (type == nullptr)
        return nullptr;
    const uint32_t kind = ConditionKindOf(*type);
    if (kind == 0) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CConditions::DeserializeCondition - a condition has no condition type; left out");
        return nullptr;
    }
    // The container picks the address. The cast gives null both when nothing was inserted and when
    // the new node is no CCondition.
    auto* condition = dynamic_cast<CCondition*>(InsertNodeAtAvailableAddress(CProductId(kind), std::string()));
    if (condition == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The node is already in the container when its content is read; reference terms are put aside
    // in deferred for the caller's second pass.
    condition->DeserializeCondition(object, deferred, send);
    return condition;
}
