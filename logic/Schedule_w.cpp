// The design side of a schedule entry: its property-grid values (ids
// 660-673). The built-in entries show every value read-only.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/tables/SubFamilyNames.h"
#include "settings/JsonEncodings.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/BigSceneType.h"
#include "model/LanguageTextMaps.h"
#include "model/RoutingEntryTypeNames.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kDesignModule = "Schedule_w";

// Ids 666 and 667 show the same group, and 671 and 672 the same fade time, so getter and setter
// treat each pair alike. The first and last ids double as category headings, which closes the
// range test at both ends.
enum ScheduleProperty : uint32_t {
    kPropFirst = 660,
    kPropCategory = 660,
    kPropAction = 661,
    kPropTime = 662,
    kPropAllowFurtherRouting = 663,
    kPropCondition = 664,
    kPropCategory2 = 665,
    kPropGroup = 666,
    kPropGroup2 = 667,
    kPropBlock = 668,
    kPropRecallKind = 669,
    kPropScene = 670,
    kPropFadeTime = 671,
    kPropFadeTime2 = 672,
    kPropCategory3 = 673,
    kPropLast = 673,
};

// The parent's observers hear of a changed entry.
constexpr uint32_t kNotifyChildChanged = 4;
// Group-links dirty word: rebuild the links of every group.
constexpr uint32_t kLinksRebuildAll = 2;

bool IsCategory(uint32_t id)
{
    return id == kPropCategory || id == kPropCategory2 || id == kPropCategory3;
}

// Bytes behind a value pointer: one for the flag, four for every other id. Getter and setter
// refuse a descriptor of another size before they touch the memory.
uint32_t ValueSize(uint32_t id)
{
    return id == kPropAllowFurtherRouting ? 1 : 4;
}

} // namespace

uint32_t CSchedule::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id < kPropFirst || id > kPropLast)
        return CXEventBase::GetProperty(id, value, descriptor, first);
    // Both pointers null is a question whether the property exists, not a read, so it is answered
    // before a null value counts as a mismatch.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != ValueSize(id))) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    }
    const uint32_t readOnly = IsBuiltIn() ? kPropReadOnly : 0;
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first) | readOnly; };
    const BigSceneType action(GetAction());
    switch (id) {
    case kPropAction:
        // The action code is read-only for each entry, built-in or not; SetProperty accordingly
        // passes this id to the base class.
        return number(action.Action()) | kPropReadOnly;
    case kPropTime:
        return number(GetTimeWord());
    case kPropAllowFurtherRouting: {
        const uint8_t flag = IsAllowFurtherRouting() ? 1 : 0;
        return CompareAndCopy(value, &flag, sizeof(flag), first) | readOnly;
    }
    case kPropCondition:
        return number(GetConditionRef());
    case kPropGroup:
    case kPropGroup2:
        return number(action.Group());
    case kPropBlock:
        // Block and scene go out as stored, counted from zero; the JSON form adds one to each.
        return number(action.GetBlock());
    case kPropRecallKind:
        return number(GetScheduledRecallKind());
    case kPropScene:
        return number(action.GetScene());
    case kPropFadeTime:
    case kPropFadeTime2:
        return number(GetFadeTime());
    default: // the category headings
        return kPropSupported | readOnly;
    }
}

uint32_t CSchedule::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    uint32_t answer = 0;
    // Headings, the action code and ids outside 660 to 673 go to the base class; its answer still
    // passes the notification test below.
    if (id < kPropFirst || id > kPropLast || IsCategory(id) || id == kPropAction) {
        answer = CXEventBase::SetProperty(id, value, descriptor);
    } else if (value == nullptr && descriptor == nullptr) {
        return kPropSupported;
    } else if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != ValueSize(id))) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    } else {
        answer = SetPropertyValue(id, value);
    }
    // Observers of the parent are told only when the answer carries the supported bit; an entry
    // without a parent has nobody to tell and is reported.
    if ((answer & kPropSupported) != 0) {
        if (CXNode* parent = GetParent())
            parent->NotifyObservers(kNotifyChildChanged, 0, this);
        else
            ReportAssert(kDesignModule, __LINE__);
    }
    return answer;
}

uint32_t CSchedule::SetPropertyValue(uint32_t id, const void* value)
{
    uint32_t word = 0;
    // The flag is handled first because its value is one byte; the four-byte copy below would read
    // past it.
    if (id == kPropAllowFurtherRouting) {
        uint8_t flag = 0;
        std::memcpy(&flag, value, sizeof(flag));
        SetOptionBit(kOptAllowFurtherRouting, flag != 0, true);
        return kPropSupported;
    }
    // The value comes as an untyped pointer, so its bytes are copied instead of cast, which makes
    // no demand on alignment.
    std::memcpy(&word, value, sizeof(word));
    BigSceneType action(GetAction());
    switch (id) {
    case kPropTime:
        SetTimeWord(word, true);
        break;
    case kPropCondition: {
        // Read before the setter overwrites it: CollectRelated needs both references to find out
        // what changed.
        const uint32_t oldReference = GetConditionRef();
        SetConditionRef(word, true);
        // Only when the groups the two conditions reach differ do the
        // scheduler's group links need rebuilding.
        if (const uint32_t change = CollectRelated(word, oldReference); change != 0)
            MarkRouterLogicChanged(*this, 0, change);
        break;
    }
    case kPropGroup:
    case kPropGroup2: {
        const uint16_t oldGroup = action.Group();
        const uint16_t newGroup = static_cast<uint16_t>(word);
        // Leaving goes by the old number and joining by the new one, so the action word is
        // rewritten between the two. The variable action is a local copy; without SetAction the
        // entry would keep its old group.
        LeaveGroupKeepDefault(oldGroup);
        action.SetGroup(newGroup);
        SetAction(action.Word(), true);
        JoinGroup(newGroup, false);
        // Moving from group 0 to 5 records only 5 as changed; moving from 5 to 7, or back to 0,
        // marks the links of every group for rebuilding.
        if (oldGroup == 0 && newGroup != 0) {
            AddChangedGroupNumber(GetChangedGroupNumbers(), newGroup);
            SetChangesPending(true);
        } else {
            MarkRouterLogicChanged(*this, 0, kLinksRebuildAll);
        }
        break;
    }
    case kPropBlock:
        // Bits 12 to 15 hold the block. Word 0x00051103 with block 3 is cleared to 0x00050103 and
        // becomes 0x00053103; the other bits stay.
        SetAction((action.Word() & 0xFFFF0FFFu) | ((word & 0xF) << 12), true);
        break;
    case kPropRecallKind:
        SetScheduledRecallKind(static_cast<uint8_t>(word), true);
        break;
    case kPropScene:
        // Scenes are numbered 0 to 15. A larger value is refused before the action word is
        // touched.
        if (word > 15) {
            ReportAssert(kDesignModule, __LINE__);
            return kPropRefused;
        }
        action.SetScene(static_cast<uint8_t>(word));
        SetAction(action.Word(), true);
        break;
    case kPropFadeTime:
    case kPropFadeTime2:
        SetFadeTime(word, true);
        break;
    default:
        return kPropNotSupported;
    }
    return kPropSupported;
}

// ---- JSON ---------------------------------------------------------------------------------------------

namespace {

// Key numbers of the members the entry writes.
constexpr uint32_t kKeyType = 38;
// These numbers select members in the key list given to Serialize; some also tell the JSONObject
// readers in Deserialize which member to fetch.
constexpr uint32_t kKeyAction = 43;
constexpr uint32_t kKeyConditionRef = 44;
constexpr uint32_t kKeyAllowFurtherRouting = 45;
constexpr uint32_t kKeyTriggerTime = 158;
constexpr uint32_t kKeyEthernetOutput = 167;
constexpr uint32_t kKeyTransmissionRouter = 135;
constexpr uint32_t kKeyDestinationIpAddress = 154;

CXDomain* RouterOf(const CXNode& node)
{
    // The router is two levels up, above the scheduler. An entry without a parent or grandparent,
    // or with something else there, gives null.
    return dynamic_cast<CXDomain*>(node.GetParent() != nullptr ? node.GetParent()->GetParent() : nullptr);
}

} // namespace

namespace {

// Only the rows that make schedule entries: the routing-entry texts name
// other kinds, and a code of theirs would not be a schedule's action.
bool IsScheduleRow(const RoutingEntryTypeRow& row)
{
    return row.kind >= SF_Schedule_Schedule && row.kind <= SF_Schedule_Update;
}

} // namespace

const char* CSchedule::TypeTextOf(uint8_t code)
{
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        if (row.code == code && IsScheduleRow(row))
            return row.text;
    }
    return "";
}

uint8_t CSchedule::ActionCodeOfTypeText(const std::string& text)
{
    // The first row with this text decides. When it belongs to another kind the answer is
    // kNoAction at once, the same as for an unknown text.
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        if (text == row.text)
            return IsScheduleRow(row) ? static_cast<uint8_t>(row.code) : static_cast<uint8_t>(kNoAction);
    }
    return kNoAction;
}

void CSchedule::Serialize(rapidjson::Value& object,
                          rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                          const std::vector<uint32_t>& keys)
{
    // The base class writes its members first; if the value is still no object afterwards, nothing
    // can be added to it.
    CXEventBase::Serialize(object, allocator, keys);
    if (!object.IsObject())
        return;
    // An empty key list asks for all members, otherwise a member is written only when its number
    // is listed.
    auto wanted = [&keys](uint32_t key) { return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end(); };
    const BigSceneType action(GetAction());
    if (wanted(kKeyType))
        JSONObject::AddStringCopy(object, "type", TypeTextOf(action.Action()), allocator);
    if (wanted(kKeyConditionRef)) {
        const uint32_t reference = GetConditionRef();
        const CXDomain* router = RouterOf(*this);
        // The number stays 0 for the always and never references and for an entry without a
        // router; other references get the number the router knows them by.
        int32_t number = 0;
        if (reference != kConditionAlways && reference != kConditionNever && router != nullptr)
            number = static_cast<int32_t>(router->GetConditionRefNumber(reference));
        JSONObject::AddConditionRef(object, "conditionRef", static_cast<int32_t>(reference), number, allocator);
    }
    // Kinds 35 to 38 have no members of their own here and go straight on to the trigger time.
    switch (GetSubFamily()) {
    case SK_Schedule:
        if (wanted(kKeyAllowFurtherRouting))
            JSONObject::AddBool(object, "allowFurtherRouting", IsAllowFurtherRouting(), allocator);
        if (wanted(kKeyAction)) {
            rapidjson::Value target(rapidjson::kObjectType);
            // The top bit of the scene byte marks a word whose block is written as 0. Otherwise
            // block and scene are written counting from one: stored block 2 and scene 4 become B 3
            // and S 5.
            const bool special = (action.SceneByte() & 0x80) != 0;
            JSONObject::AddUInt(target, "G", action.Group(), allocator);
            JSONObject::AddUInt(target, "B", special ? 0u : action.GetBlock() + 1u, allocator);
            JSONObject::AddUInt(target, "S", action.GetScene() + 1u, allocator);
            JSONObject::AddUInt(target, "function", GetScheduledRecallKind(), allocator);
            JSONObject::AddDuration(target, allocator, "fadeTime", GetFadeTime());
            JSONObject::AddMember(object, "action", target, allocator);
        }
        break;
    case SK_EIO:
        if (wanted(kKeyEthernetOutput)) {
            rapidjson::Value output(rapidjson::kObjectType);
            std::string text;
            JSONObject::AddStringCopy(output, "destinationIpAddress", IPv4ToString(GetDestinationIpAddress(), text),
                                      allocator);
            JSONObject::AddStringCopy(output, "transmissionRouter", IPv4ToString(GetTransmissionRouter(), text),
                                      allocator);
            // The English word, so that the document reads back whatever the language.
            JSONObject::AddStringCopy(output, "IPProtocol", LookupToText(IpProtocolToText(), GetIPProtocol() == 1 ? 1 : 0),
                                      allocator);
            JSONObject::AddUInt(output, "IPPort", GetIPPort(), allocator);
            const uint8_t* packet = GetDataPacket();
            std::string bytes;
            // Stops at the first zero byte or at kDataPacketSize, whichever comes first, so a full
            // packet needs no terminator; a null packet gives an empty text.
            for (uint16_t i = 0; packet != nullptr && i < kDataPacketSize && packet[i] != 0; ++i)
                bytes += static_cast<char>(packet[i]);
            JSONObject::AddStringCopy(output, "dataPacket", bytes, allocator);
            JSONObject::AddMember(object, "ethernetOutput", output, allocator);
        }
        break;
    case SK_EmergencyFunctionTest:
    case SK_EmergencyDurationTest:
        if (wanted(kKeyAction)) {
            rapidjson::Value target(rapidjson::kObjectType);
            JSONObject::AddUInt(target, "G", action.Group(), allocator);
            JSONObject::AddMember(object, "action", target, allocator);
        }
        break;
    default:
        break;
    }
    if (wanted(kKeyTriggerTime)) {
        const TimeOfDayWord word(GetTimeWord());
        // Kinds beyond TOD_AfterDusk are written with style 0, while the seconds are kept.
        const uint32_t style = word.Kind() <= TOD_AfterDusk ? word.Kind() : 0;
        JSONObject::AddScheduleTime(object, allocator, "triggerTime", word.Seconds(), style);
    }
}

void CSchedule::Deserialize(const rapidjson::Value& object, bool update)
{
    if (!object.IsObject()) {
        DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CSchedule::Deserialize: no JSON object");
        return;
    }
    // A missing or unknown type keeps the entry's own action: taken as code 0
    // it would turn the schedule's action into a scene redirect.
    uint8_t code = BigSceneType(GetAction()).Action();
    if (const rapidjson::Value* type = JSONObject::FindMemberValue(object, "type")) {
        // A type that is no string counts as unknown. The resulting code matters only to kinds 33,
        // 39 and 40, which build their action word from it below.
        const uint8_t named = type->IsString() ? ActionCodeOfTypeText(JSONObject::GetString(object, "type")) : kNoAction;
        if (named != kNoAction)
            code = named;
        else
            DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CSchedule::Deserialize: \"type\" of %s names no entry kind; its action kept",
                     GetNameAtAddress().c_str());
    }

    if (const rapidjson::Value* member = JSONObject::FindMemberValue(object, "conditionRef")) {
        if (!member->IsInt64() && !member->IsString()) {
            DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CSchedule::Deserialize: \"conditionRef\" is neither a number nor a text");
        } else if (CXDomain* router = RouterOf(*this)) {
            // The router translates the document's reference into the id the entry stores, so it
            // can be taken over only once the entry hangs under a router's scheduler.
            const auto reference = static_cast<uint32_t>(JSONObject::GetConditionRef(kKeyConditionRef, object));
            SetConditionRef(router->GetConditionIdFromRef(reference), update);
        } else {
            ReportAssert(kDesignModule, __LINE__);
        }
    }
    if (const rapidjson::Value* trigger = JSONObject::FindMemberValue(object, "triggerTime")) {
        if (trigger->IsObject()) {
            const uint32_t word = JSONObject::GetScheduleTime(object);
            // An unchanged time is not written again, which spares the entry a needless update.
            if (word != GetTimeWord())
                SetTimeWord(word, update);
        } else {
            DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CSchedule::Deserialize: \"triggerTime\" is not an object");
        }
    }
    if (const rapidjson::Value* name = JSONObject::FindMemberValue(object, "name"); name != nullptr && name->IsString())
        SetName(name->GetString(), update);

    switch (GetSubFamily()) {
    case SK_Schedule: {
        const rapidjson::Value* further = JSONObject::FindMemberValue(object, "allowFurtherRouting");
        // A missing or non-boolean member switches the option off, whereas a missing action object
        // leaves the action, recall kind and fade time as they are.
        SetOptionBit(kOptAllowFurtherRouting, further != nullptr && further->IsBool() && further->GetBool(), update);
        const rapidjson::Value* action = JSONObject::FindMemberValue(object, "action");
        if (action == nullptr || !action->IsObject())
            break;
        SetScheduledRecallKind(static_cast<uint8_t>(JSONObject::GetUInt(*action, "function")), update);
        if (JSONObject::FindMemberValue(*action, "fadeTime") != nullptr)
            SetFadeTime(JSONObject::GetTimeOfDay("fadeTime", *action), update);
        // The action code found above goes into the new word together with the address from the
        // document; on kNoSceneWord the old action stays.
        const uint32_t word = JSONObject::GetSceneAddress(kKeyAction, object, code);
        if (word != kNoSceneWord)
            SetAction(word, update);
        break;
    }
    case SK_EIO: {
        const rapidjson::Value* output = JSONObject::FindMemberValue(object, "ethernetOutput");
        if (output == nullptr || !output->IsObject())
            break;
        SetDestinationIpAddress(JSONObject::GetIPv4(kKeyDestinationIpAddress, *output), update);
        SetTransmissionRouter(JSONObject::GetIPv4(kKeyTransmissionRouter, *output), update);
        const std::string protocol = JSONObject::GetString(*output, "IPProtocol");
        const auto named = IpProtocolFromText().find(protocol);
        // Only a text that maps to 0 selects protocol 0; an unknown text gives 1.
        SetIPProtocol(named != IpProtocolFromText().end() && named->second == 0 ? 0 : 1, update);
        SetIPPort(static_cast<uint16_t>(JSONObject::GetUInt(*output, "IPPort")), update);
        SetDataPacket(JSONObject::GetString(*output, "dataPacket"));
        break;
    }
    case SK_EmergencyFunctionTest:
    case SK_EmergencyDurationTest: {
        // The emergency tests build their word the same way as kind 33 but read no recall kind,
        // fade time or routing option.
        const uint32_t word = JSONObject::GetSceneAddress(kKeyAction, object, code);
        if (word != kNoSceneWord)
            SetAction(word, update);
        break;
    }
    default:
        break;
    }
}
