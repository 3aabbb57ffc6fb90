// The design side of the scheduler: its location properties and its JSON
// form, an element of the document's "scheduler" array with the router's
// "timeAndLocation".
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/GeoCoordinate.h"
#include "foundation/TimeState.h"
#include "logic/Conditions.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/BigSceneType.h"
#include "model/PropertyDescriptor.h"
#include "model/SysXMessageWrapper.h"
#include "model/PropertyResultCodes.h"
#include "settings/JSONObject.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kDesignModule = "Scheduler_w";

enum SchedulerProperty : uint32_t {
    kPropCategory = 34,
    kPropLatitude = 35,
    kPropLongitude = 36,
    kPropTimeZone = 37,
    kPropDaylightSaving = 38,
};
constexpr uint32_t kTimeZoneTextSize = 64;
// JSON key 170: "timeAndLocation".
constexpr uint32_t kKeyTimeAndLocation = 170;
// Discovery flags bit 2: the router keeps daylight-saving time.
constexpr uint32_t kDiscoDaylightBit = 0x4;
// The reason an uploaded entry is added with, and the upload state of a built copy.
constexpr uint32_t kUploadReason = 7;
constexpr uint32_t kUploadStateBuilt = 11;

// A member absent reads 0; one that is no 32-bit integer is reported and
// leaves the stored word as it was.
void ReadLocationMember(CScheduler& scheduler, const rapidjson::Value& location, const char* name,
                        CScheduler::LocationWord word)
{
    const rapidjson::Value* member = JSONObject::FindMemberValue(location, name);
    if (member == nullptr) {
        scheduler.SetLocationWord(word, 0);
        return;
    }
    if (!member->IsInt()) {
        DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CScheduler::Deserialize: \"%s\" is not a 32-bit integer; kept %d", name,
                 static_cast<int>(word == CScheduler::kLatitude    ? scheduler.GetLatitude()
                                  : word == CScheduler::kLongitude ? scheduler.GetLongitude()
                                                                   : scheduler.GetDaylightWord()));
        return;
    }
    scheduler.SetLocationWord(word, member->GetInt());
}

} // namespace

uint32_t CScheduler::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id < kPropCategory || id > kPropDaylightSaving)
        return CXEventsBase::GetProperty(id, value, descriptor, first);
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    const uint32_t size = id == kPropTimeZone ? kTimeZoneTextSize : 4;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    const auto* router = dynamic_cast<const CXDomain*>(GetParent());
    switch (id) {
    case kPropCategory:
        return kPropSupported;
    case kPropLatitude:
        return number(static_cast<uint32_t>(GetLatitude()));
    case kPropLongitude:
        return number(static_cast<uint32_t>(GetLongitude()));
    case kPropTimeZone: {
        if (router == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            return kPropSupported;
        }
        char text[kTimeZoneTextSize] = {};
        const std::string zone = FormatGmtOffset(-router->CopyDiscoMsg().GetTimeZoneOffset());
        std::memcpy(text, zone.data(), std::min<size_t>(zone.size(), kTimeZoneTextSize - 1));
        return CompareAndCopy(value, text, sizeof(text), first) | kPropReadOnly;
    }
    default:
        if (router == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            return kPropSupported;
        }
        return number((router->GetDiscoFlags() & kDiscoDaylightBit) != 0 ? 1 : 0);
    }
}

uint32_t CScheduler::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    if (id != kPropLatitude && id != kPropLongitude)
        return CXEventsBase::SetProperty(id, value, descriptor);
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != 4)) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    }
    int32_t word = 0;
    std::memcpy(&word, value, sizeof(word));
    const uint32_t now = MyTimeNow(false, true);
    if (id == kPropLatitude)
        SetLocationAndTime(now, GetLongitude(), word, true);
    else
        SetLocationAndTime(now, word, GetLatitude(), true);
    return kPropSupported;
}

void CScheduler::SendToVersionInRouter(CXNode* router, CXMsg& msg, bool /*update*/)
{
    auto* domain = dynamic_cast<CXDomain*>(router);
    CXNode* scheduler = domain != nullptr ? domain->GetSchedulerContainer() : nullptr;
    if (scheduler == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    uint32_t stamp = 0;
    if (scheduler->HandleBrowseSet(msg, true) && msg.GetTimeStamp(stamp))
        scheduler->UpdateTimeStamp(stamp);
    scheduler->UpdateHardware(false, false);
}

CXNode* CScheduler::CreateChildFrom(uint32_t address, CXNode* source)
{
    auto* live = dynamic_cast<CSchedule*>(source);
    if (source == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return nullptr;
    }
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(source->GetProductId(), address, HasFlag(Discovered)));
    auto* entry = dynamic_cast<CSchedule*>(made.get());
    if (entry == nullptr || live == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        UpdateUploadState();
        return nullptr;
    }
    if (!AddSubNode(entry, kUploadReason, false)) {
        ReportAssert(kDesignModule, __LINE__);
        UpdateUploadState();
        return nullptr;
    }
    made.release();
    entry->SetCached(true);
    // The pair is matched and the copy takes the live entry's record.
    live->MergeMatchState(entry);
    live->CopyMatchState(entry, 0);
    entry->RecurseUploadState(kUploadStateBuilt);
    live->RecurseUploadState(kUploadStateBuilt);
    entry->AddToGroup(BigSceneType(entry->GetTrigger()).Group(), 0);
    entry->Upload(true);

    const uint32_t reference = entry->GetConditionRef();
    if (reference != kConditionAlways && reference != kConditionNever) {
        CSysXRoot* root = GetSystemRoot();
        CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
        auto* conditions = local != nullptr ? dynamic_cast<CConditions*>(local->GetConditionsContainer()) : nullptr;
        if (conditions == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            UpdateUploadState();
            return entry;
        }
        // A reference the upload did not renumber stays as it is.
        const auto& map = conditions->GetUploadAddressMap();
        const auto found = map.find(reference);
        const uint32_t mapped = found != map.end() ? found->second : reference;
        if (entry->SetConditionRef(mapped, true))
            entry->UpdateHardware(true, true);
    }
    UpdateUploadState();
    return entry;
}

void CScheduler::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    if (!document.IsObject())
        document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value object(rapidjson::kObjectType);
    Serialize(object, allocator, keys);
    auto member = document.FindMember("scheduler");
    if (member == document.MemberEnd() || !member->value.IsArray()) {
        if (member != document.MemberEnd())
            document.RemoveMember(member);
        rapidjson::Value array(rapidjson::kArrayType);
        document.AddMember("scheduler", array, allocator);
        member = document.FindMember("scheduler");
    }
    member->value.PushBack(object, allocator);
}

void CScheduler::Serialize(rapidjson::Value& object,
                           rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys)
{
    if (!object.IsObject()) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    JSONObject::AddStringCopy(object, "subFamily", GetSubFamilyName(), allocator);
    const bool wanted = keys.empty() || std::find(keys.begin(), keys.end(), kKeyTimeAndLocation) != keys.end();
    if (GetSubFamily() != kKind || !wanted)
        return;
    rapidjson::Value location(rapidjson::kObjectType);
    JSONObject::AddInt64(location, "latitude", GetLatitude(), allocator);
    JSONObject::AddInt64(location, "longitude", GetLongitude(), allocator);
    // Without a router above, the computer's zone and daylight flag stand in.
    int64_t zone = -static_cast<int64_t>(GetZoneOffsetSeconds(true, true));
    uint64_t daylight = TimeState::DaylightSavingActive.load(std::memory_order_relaxed) ? 1 : 0;
    if (const auto* router = dynamic_cast<const CXDomain*>(GetParent())) {
        zone = -static_cast<int64_t>(router->CopyDiscoMsg().GetTimeZoneOffset());
        daylight = (router->GetDiscoFlags() & kDiscoDaylightBit) != 0 ? 1 : 0;
    }
    JSONObject::AddInt64(location, "timeZone", zone, allocator);
    JSONObject::AddUInt64(location, "daylightSaving", daylight, allocator);
    JSONObject::AddMember(object, "timeAndLocation", location, allocator);
}

void CScheduler::Deserialize(const rapidjson::Value& object, bool /*update*/)
{
    if (!object.IsObject()) {
        DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CScheduler::Deserialize: no JSON object");
        return;
    }
    const std::string subFamily = JSONObject::GetString(object, "subFamily");
    if (subFamily.empty() || GetSubFamily() != kKind || subFamily != GetSubFamilyName())
        return;
    const rapidjson::Value* location = JSONObject::FindMemberValue(object, "timeAndLocation");
    if (location == nullptr || !location->IsObject()) {
        if (location != nullptr)
            DIAG_LOG(DF_SCHEDULER, DL_ERROR, 0, "CScheduler::Deserialize: \"timeAndLocation\" is not an object");
        return;
    }
    // "timeZone" is not read: the zone always comes from the computer.
    ReadLocationMember(*this, *location, "latitude", kLatitude);
    ReadLocationMember(*this, *location, "longitude", kLongitude);
    ReadLocationMember(*this, *location, "daylightSaving", kDaylight);
}
