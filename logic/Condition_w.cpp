// The design side of a condition: its property page and its JSON form (the
// condition objects of a conditions document).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/TimeState.h"
#include "foundation/tables/JsonKeyNames.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/records/ProductId.h"
#include "settings/JSONObject.h"

namespace {

constexpr const char* kModule = "Condition_w";

constexpr uint32_t kPropSection = 679;
constexpr uint32_t kPropOperator = 680;
constexpr uint32_t kPropMet = 681;
// The answer of the section header: the count of the selection, copied.
constexpr uint32_t kSectionCount = 0x1F000C01;
constexpr uint32_t kChangingValue = 0x2200;
constexpr uint32_t kNodeUpdated = 0x100;

// The table is used for writing only. Serialize searches it by kind, so the order of the rows has
// no meaning.
struct ConditionTypeName {
    uint32_t kind;
    const char* name;
};
constexpr ConditionTypeName kConditionTypeNames[] = {
    {CCondition::Bracket_And, "conditionAnd"},
    {CCondition::Bracket_Nand, "conditionNAnd"},
    {CCondition::Bracket_Or, "conditionOr"},
    {CCondition::Bracket_Nor, "conditionNOr"},
};

struct TermTypeName {
    const char* name;
    uint32_t kind;
};
// The reading direction, from JSON name to term kind. DeserializeCondition uses kind 0 for "no row
// matched", so a row with kind 0 would be treated as an unknown type.
constexpr TermTypeName kTermTypeNames[] = {
    {"termTimeRange", Term_TimeRange},   {"termDaysOfTheWeek", Term_DaysOfTheWeek},
    {"termDayAndMonth", Term_DayAndMonth}, {"termAnnualDateRange", Term_DateRangeYearly},
    {"termDateRange", Term_DateRange},   {"termAnalogue", Term_Analog},
    {"termSwitch", Term_Switch},         {"termConditionRef", Term_ConditionRef},
    {"termLastScene", Term_LastScene},   {"termLightLevel", Term_LightLevel},
};

// The range test relies on the four operator kinds of the table above lying between Bracket_And
// and Bracket_Nor. An operator numbered outside that range would be refused by SetProperty.
bool IsOperatorKind(uint32_t kind)
{
    return kind >= CCondition::Bracket_And && kind <= CCondition::Bracket_Nor;
}

} // namespace

// ---- Properties ---------------------------------------------------------------------------------

uint32_t CCondition::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The parent is asked first for each id, also for the three handled here. For those its answer
    // is dropped once the range test has passed.
    const uint32_t base = CXParent::GetProperty(id, value, descriptor, first);
    if (id < kPropSection || id > kPropMet)
        return base;
    // Without a buffer the call only asks whether the property exists, so nothing is evaluated.
    if (value == nullptr)
        return kPropSupported;
    // The three values are 32-bit words, so a descriptor of another size would not fit what is
    // copied. A missing descriptor skips the test.
    if (descriptor != nullptr && descriptor->GetSize() != 4) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    switch (id) {
    case kPropSection:
        AccumulateWord(value, 1, first);
        return kSectionCount;
    case kPropOperator:
        return number(GetSubFamily());
    default:
        // Evaluated at the moment of reading, with the current time and depth 0. The extra bit is
        // ORed onto the result of CompareAndCopy, so a caller must test bits and not compare the
        // whole word.
        return number(IsLogicMet(MyTimeNow(false, true), 0, false)) | kChangingValue;
    }
}

uint32_t CCondition::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t base = CXParent::SetProperty(id, value, descriptor);
    if (id != kPropOperator)
        return base;
    // A null value is a support query only when the descriptor is null too. A descriptor without a
    // value is a caller's error and is reported as a size mismatch.
    if (value == nullptr) {
        if (descriptor == nullptr)
            return kPropSupported;
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    if (descriptor != nullptr && descriptor->GetSize() != 4) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    const uint32_t kind = PropertyWordAt(value);
    // Another kind would turn the condition into a node of another class.
    if (!IsOperatorKind(kind)) {
        // A refused kind leaves the stored operator as it was, and no observer is told.
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CCondition::SetProperty - operator kind %u of %s is out of range; refused",
                 static_cast<unsigned>(kind), GetNameAtAddress().c_str());
        return kPropRefused;
    }
    SetSubFamily(kind, true);
    // Observers are told after the new operator is stored, so one that reads the property back
    // gets the new kind.
    NotifyObservers(kNodeUpdated, 0);
    return kPropSupported;
}

// ---- JSON ---------------------------------------------------------------------------------------

void CCondition::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    JSONObject::AddStringCopy(object, "name", GetName(0), allocator);
    // The JSON ids count from 1 and the reference numbers from 0: reference 0 is written as id 1.
    // DeserializeCondition subtracts the 1 again.
    JSONObject::AddUInt(object, "id", GetRefNumber() + 1, allocator);
    // A condition without operator is evaluated as AND, and is written so.
    const char* type = "conditionAnd";
    for (const ConditionTypeName& row : kConditionTypeNames) {
        if (row.kind == GetSubFamily())
            type = row.name;
    }
    JSONObject::AddStringCopy(object, "type", type, allocator);
    rapidjson::Value children(rapidjson::kArrayType);
    for (CConditionTerm* term : GetTerms()) {
        rapidjson::Value child(rapidjson::kObjectType);
        term->Serialize(child, allocator, keys);
        // PushBack moves the value, so child is empty afterwards and a fresh object is made for
        // each term.
        children.PushBack(child, allocator);
    }
    JSONObject::AddMember(object, "children", children, allocator);
}

void CCondition::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    // The member is tested before it is indexed, because operator[] of rapidjson requires that the
    // name exists.
    if (!document.IsObject() || !document.HasMember("operations") || !document["operations"].IsArray()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    rapidjson::Value operation(rapidjson::kObjectType);
    // The operation is built with the document's own allocator, since the array takes over its
    // memory by moving and does not copy it.
    Serialize(operation, document.GetAllocator(), keys);
    document["operations"].PushBack(operation, document.GetAllocator());
}

// Name, id and children are optional and read independently: a bad one is logged and left out
// while the others still count. Terms are added to those the condition already has; nothing is
// cleared first.
void CCondition::DeserializeCondition(const rapidjson::Value& object, DeferredReferenceTerms& deferred, bool send)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (const rapidjson::Value* name = JSONObject::FindMemberValue(object, "name")) {
        const std::string text = name->IsString() ? std::string(name->GetString(), name->GetStringLength()) : "";
        if (!name->IsString())
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CCondition::DeserializeCondition - \"name\" of %s is no text; left out",
                     GetNameAtAddress().c_str());
        // The type name the writer wrote for a nameless condition keeps it nameless.
        else if (!(IsNameEmpty() && text == GetName(2)))
            SetName(text, send);
    }
    if (const rapidjson::Value* id = JSONObject::FindMemberValue(object, "id")) {
        // Id 1 becomes reference 0. Id 0 is refused, because subtracting 1 would wrap to
        // 0xFFFFFFFF.
        if (id->IsUint() && id->GetUint() >= 1)
            SetRefNumber(id->GetUint() - 1, send);
        else
            DIAG_LOG(DF_JSON, DL_ERROR, 0,
                     "CCondition::DeserializeCondition - \"id\" of %s is no number from 1; left out",
                     GetNameAtAddress().c_str());
    }
    const rapidjson::Value* children = JSONObject::FindMemberValue(object, "children");
    if (children == nullptr)
        return;
    if (!children->IsArray()) {
        DIAG_LOG(DF_JSON, DL_ERROR, 0, "CCondition::DeserializeCondition - \"children\" of %s is no array; no terms",
                 GetNameAtAddress().c_str());
        return;
    }
    for (const rapidjson::Value& element : children->GetArray()) {
        const rapidjson::Value* type = JSONObject::FindMemberValue(element, "type");
        // An element without a type is skipped silently, while one with an unknown type is
        // reported below.
        if (type == nullptr)
            continue;
        uint32_t kind = 0;
        if (type->IsString()) {
            for (const TermTypeName& row : kTermTypeNames) {
                // The match is exact and case-sensitive: "termSwitch" gives Term_Switch,
                // "TermSwitch" leaves kind at 0.
                if (std::strcmp(type->GetString(), row.name) == 0)
                    kind = row.kind;
            }
        }
        if (kind == 0) {
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(DF_JSON, DL_ERROR, 0, "CCondition::DeserializeCondition - a term of %s has no term type; left out",
                     GetNameAtAddress().c_str());
            continue;
        }
        // Reference terms wait until every condition of the document exists.
        if (kind == Term_ConditionRef) {
            // The list keeps a pointer into the JSON document, not a copy. The document and this
            // condition must stay alive and unmoved until the deferred terms are resolved.
            deferred.emplace_back(this, &element);
            continue;
        }
        CXNode* term = InsertNodeAtAvailableAddress(CProductId(kind), std::string());
        if (term == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The term is inserted first and filled afterwards, so it already has its parent and
        // address when it reads its own members.
        term->Deserialize(element, send);
    }
}
