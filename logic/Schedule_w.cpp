// The design side of a schedule entry: its property-grid values (ids
// 660-673). The built-in entries show every value read-only.
#include <cstring>

#include "foundation/Diagnostics.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/BigSceneType.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kDesignModule = "Schedule_w";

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

uint32_t ValueSize(uint32_t id)
{
    return id == kPropAllowFurtherRouting ? 1 : 4;
}

// The scheduler of the router this program runs, whose group links the
// sequences read; null when there is none.
CScheduler* LocalScheduler(const CXNode& node)
{
    CSysXRoot* root = node.GetSystemRoot();
    if (root == nullptr)
        root = node.GetRoot();
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? dynamic_cast<CScheduler*>(local->GetSchedulerContainer()) : nullptr;
}

} // namespace

uint32_t CSchedule::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id < kPropFirst || id > kPropLast)
        return CXEventBase::GetProperty(id, value, descriptor, first);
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
    if (id == kPropAllowFurtherRouting) {
        uint8_t flag = 0;
        std::memcpy(&flag, value, sizeof(flag));
        SetOptionBit(kOptAllowFurtherRouting, flag != 0, true);
        return kPropSupported;
    }
    std::memcpy(&word, value, sizeof(word));
    BigSceneType action(GetAction());
    switch (id) {
    case kPropTime:
        SetTimeWord(word, true);
        break;
    case kPropCondition:
        if (SetConditionRef(word, true)) {
            // The groups the old and new conditions reach may differ: the
            // sequences rebuild the scheduler's group links.
            if (CScheduler* scheduler = LocalScheduler(*this)) {
                scheduler->SetGroupLinksDirtyWord(kLinksRebuildAll);
                SetChangesPending(true);
            }
        }
        break;
    case kPropGroup:
    case kPropGroup2: {
        const uint16_t oldGroup = action.Group();
        const uint16_t newGroup = static_cast<uint16_t>(word);
        LeaveGroupKeepDefault(oldGroup);
        action.SetGroup(newGroup);
        SetAction(action.Word(), true);
        JoinGroup(newGroup, false);
        if (oldGroup == 0 && newGroup != 0)
            AddChangedGroupNumber(GetChangedGroupNumbers(), newGroup);
        else if (CScheduler* scheduler = LocalScheduler(*this))
            scheduler->SetGroupLinksDirtyWord(kLinksRebuildAll);
        SetChangesPending(true);
        break;
    }
    case kPropBlock:
        SetAction((action.Word() & 0xFFFF0FFFu) | ((word & 0xF) << 12), true);
        break;
    case kPropRecallKind:
        SetScheduledRecallKind(static_cast<uint8_t>(word), true);
        break;
    case kPropScene:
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
