/*
 * Keeps a schedule entry's place in its scheduler's timed list in step with its data, and its
 * group membership in step with its action word. Arm works out today's due time and files the
 * entry; Disarm takes it out. Arm refuses an entry that already has a time, so MessageIn and
 * UpdateHardware run Disarm first. Group changes leave the old group before the action word is
 * rewritten, because the old number is read from that word. The rest supplies texts and
 * diagnostics records.
 */
#include "logic/Schedule.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/TickClock.h"
#include "foundation/TimeHelper.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "logic/Scheduler.h"
#include "model/BigSceneType.h"
#include "model/GroupingRecord.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/records/ProductId.h"

namespace {

constexpr const char* kModule = "Schedule";
constexpr const char* kDesignModule = "Schedule_w";

constexpr uint32_t kTextSummary = 1659;
// The largest word that is a clock time (reference 0).
constexpr uint32_t kLastClockWord = 0x00FFFFFF;

// Diagnostics flags and the codes of their records.
constexpr uint32_t kDiagSchedules = 0x08;
constexpr uint32_t kDiagSummary = 0x20;
constexpr uint32_t kDiagBroadcast = 0x40;
constexpr uint32_t kDiagListedGroups = 0x80;
// Each code joins the general flag 0x08 with the flag that selects it: 0x08 + 0x20 = 40, 0x08 +
// 0x40 = 72, 0x08 + 0x80 = 136.
constexpr uint32_t kCodeSummary = 40;
constexpr uint32_t kCodeBroadcast = 72;
constexpr uint32_t kCodeListedGroup = 136;
constexpr uint32_t kBroadcastGroup = 0xFFFF;

struct KindCode {
    uint32_t kind;
    uint8_t code;
};

// Pairs a node kind with the action code its entries carry. A kind missing here gets code 0 from
// ActionCodeOfKind, which the constructor rejects.
constexpr KindCode kKindCodes[] = {
    {SK_Schedule, 9},
    {SK_EIO, 81},
    {SK_DaylightSavingEnable, 12},
    {SK_DaylightSavingDisable, 13},
    {SK_Enable, 10},
    {SK_Disable, 11},
    {SK_EmergencyFunctionTest, CSchedule::kActionEmergencyFunctionTest},
    {SK_EmergencyDurationTest, CSchedule::kActionEmergencyDurationTest},
};

} // namespace

// ---- Construction and destruction ---------------------------------------------------------------

CSchedule::CSchedule(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventBase(productId, id, productInfo)
{
    const uint8_t code = ActionCodeOfKind(productId.GetSubFamily());
    if (code == 0) {
        // Schedule_Update (41) and any other kind cannot be built as a schedule.
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Trigger and action start with the same word, which holds nothing but the code: kind 37 gives
    // code 10 in group 0.
    const BigSceneType word(0, 0, 0, code);
    SetTrigger(word.Word(), false);
    // Written directly, so that the first action group is joined without the
    // action setter's side effects.
    const uint16_t oldGroup = GroupOf(GetAction());
    if (oldGroup != word.Group())
        LeaveGroup(oldGroup);
    SetRecordWord(kWordAction, word.Word(), false);
    BuildGroupAssociations();
}

CSchedule::~CSchedule()
{
    // Only a permanent Design entry gives up its groups here. One still under construction skips
    // the disarming but leaves its groups all the same.
    if (HasFlag(Design) && !HasFlag(TemporaryNode)) {
        if (!HasFlag(UnderConstruction)) {
            if (CScheduler* scheduler = GetScheduler())
                Disarm(*scheduler);
        }
        LeaveAllGroups(false);
    } else if (CScheduler* scheduler = GetScheduler(); scheduler != nullptr && HasTime()) {
        // A listed entry would leave the list pointing at a deleted node.
        Disarm(*scheduler);
    }
}

size_t CSchedule::GetMemorySize() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return sizeof(CSchedule) + (fields != nullptr ? fields->GetMemorySize() : 0);
}

// ---- Kinds ---------------------------------------------------------------------------------------

uint8_t CSchedule::ActionCodeOfKind(uint32_t kind)
{
    for (const KindCode& entry : kKindCodes) {
        if (entry.kind == kind)
            return entry.code;
    }
    return 0;
}

bool CSchedule::HasActionGroup(uint32_t kind)
{
    return kind != SK_EIO && kind != SK_DaylightSavingEnable && kind != SK_DaylightSavingDisable;
}

CScheduler* CSchedule::GetScheduler() const
{
    return dynamic_cast<CScheduler*>(GetParent());
}

// ---- Arming ---------------------------------------------------------------------------------------

bool CSchedule::Arm(uint32_t now)
{
    CScheduler* scheduler = GetScheduler();
    if (scheduler == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A disabled entry, a scheduler without a thread and an entry that already has a time are
    // turned away; the last keeps one entry from being filed twice.
    if ((GetNodeStatus() & kStatusDisabled) != 0 || scheduler->HasNoThread() || HasTime())
        return false;
    // The condition is already evaluated when the entry is filed, with the scheduler's clock
    // turned into ticks. kConditionAlways skips the evaluation.
    const uint32_t condition = GetConditionRef();
    if (condition != kConditionAlways && EvaluateCondition(condition, ClockToTimeStamp(now), 0, 0) == 0)
        return false;
    // With now = 100000 the remainder of 86400 is 13600, so midnight is 86400. A time of 28800
    // (08:00) is due at 115200 and is filed; 10800 (03:00) gives 97200, which has passed. A due
    // time equal to now is still filed.
    const uint32_t midnight = now - now % kSecondsPerDay;
    const uint32_t due = midnight + ResolveTimeOfDay(TimeOfDayWord(GetTimeWord()));
    // A time already past today waits for the next midnight.
    if (due < now)
        return false;
    scheduler->AddToTimedList(this, due);
    return HasTime();
}

void CSchedule::Disarm(CScheduler& scheduler)
{
    // One sign of membership is enough. The head is compared as well, because a lone entry has no
    // neighbours on either side.
    if (HasTime() || GetNextInTime() != nullptr || GetPrevInTime() != nullptr ||
        scheduler.GetTimedListHead() == this)
        scheduler.RemoveFromTimedList(this, true);
}

uint32_t CSchedule::ClockToTimeStamp(uint32_t clock) const
{
    return TicksFromSeconds(clock);
}

// ---- Messages and sending ------------------------------------------------------------------------

void CSchedule::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    CXEventBase::MessageIn(msg, replyBuffer);
    if (!msg.HasOperation()) {
        ReportAssert("SysXMessageWrapper", __LINE__);
        return;
    }
    switch (msg.GetCommand()) {
    case SysXEnable:
        NotifyObservers(ONT_UpdateNode, 0, this);
        break;
    case SysXUIBrowseSet:
    case SysXBrowseSetReply: {
        CScheduler* scheduler = GetScheduler();
        if (scheduler == nullptr) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        // New field data: the time, the condition or the status may have changed.
        Disarm(*scheduler);
        // Arm would refuse an entry that still had its old time.
        Arm(scheduler->GetClock());
        break;
    }
    default:
        break;
    }
}

void CSchedule::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXEventBase::UpdateHardware(updateTimeStamp, updateVersions);
    CScheduler* scheduler = GetScheduler();
    if (scheduler == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    // The clock is brought up to date before Arm compares it with the due time. The scheduler's
    // queue is woken only for an entry that was really filed.
    scheduler->UpdateClock();
    Disarm(*scheduler);
    if (Arm(scheduler->GetClock()) && !scheduler->HasNoThread())
        scheduler->MySetEvent(CXQueue::EventWakeup);
}

void CSchedule::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    SendToOtherRouters(routerNode, msg, context != 0);
}

// ---- Groups ------------------------------------------------------------------------------------------

bool CSchedule::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    return GroupOf(GetAction()) == group;
}

void CSchedule::GetGroups(std::vector<uint32_t>& list) const
{
    if (HasActionGroup(GetSubFamily()))
        list.push_back(GroupOf(GetAction()));
}

void CSchedule::RefreshGroupAssociation(bool noCreate)
{
    if (HasActionGroup(GetSubFamily()))
        JoinGroup(GroupOf(GetAction()), !noCreate);
}

void CSchedule::BuildGroupAssociations()
{
    if (JoinsGroupsOnBuild())
        RefreshGroupAssociation(false);
}

bool CSchedule::LeaveAllGroups(bool notify)
{
    if (!HasFlag(Design))
        return true;
    const uint32_t action = GetAction();
    LeaveGroup(GroupOf(action));
    SetAction(WithGroup(action, 0), notify);
    // Families 0, 1 and 17 join nothing afterwards, nor does family 2 without a membership record;
    // the others go into group 0, which is not created when missing.
    const uint32_t family = GetFamily();
    const bool plain = family == 0 || family == 1 || family == 17;
    const bool withoutMembership = family == 2 && GetGroupMembershipConst() == nullptr;
    if (!plain && !withoutMembership)
        JoinGroup(0, false);
    if (notify)
        UpdateHardware(true, true);
    return true;
}

bool CSchedule::RemoveGroup(uint32_t group)
{
    return RemoveGroup(group, true);
}

bool CSchedule::RemoveGroup(uint32_t group, bool update)
{
    const uint32_t action = GetAction();
    if (GroupOf(action) != group)
        return false;
    LeaveGroup(group);
    // The word now names group 0, so the rebuild that follows can join only that group and not the
    // one just left.
    SetRecordWord(kWordAction, WithGroup(action, 0), true);
    BuildGroupAssociations();
    if (IsLive() && update)
        UpdateHardware(true, true);
    return true;
}

// ---- Texts and diagnostics ------------------------------------------------------------------------------

std::string CSchedule::GetSummaryText() const
{
    // Words up to 0x00FFFFFF are plain clock times; from 0x01000000 on the word carries another
    // reference and is formatted as such.
    const uint32_t word = GetTimeWord();
    std::string time;
    if (word <= kLastClockWord)
        time = TimeHelper(word).ToText(THF_Hours | THF_Minutes | THF_Seconds, THS_Clock);
    else
        time = FormatTimeOfDay(TimeOfDayWord(word));
    std::string text;
    FormatString(text, "%s %s", GetLang().GetTextA(kTextSummary).c_str(), time.c_str());
    return text;
}

void CSchedule::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                   const std::vector<uint32_t>& groups)
{
    // The 0x08 flag must be set before the three selecting flags count. At most one record
    // results: flags 0x68 hold both summary and broadcast, and the summary wins with code 40.
    if ((flags & kDiagSchedules) == 0 || IsSearchFlag())
        return;
    const uint32_t group = GroupOf(GetAction());
    GroupingRecord record(this);
    record.group = group;
    if ((flags & kDiagSummary) != 0) {
        record.kind = kCodeSummary;
        record.text = GetSummaryText() + " " + GetActionDescription();
    } else if ((flags & kDiagBroadcast) != 0) {
        if (group != kBroadcastGroup)
            return;
        record.kind = kCodeBroadcast;
    } else if ((flags & kDiagListedGroups) != 0) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            return;
        record.kind = kCodeListedGroup;
    } else {
        return;
    }
    list.push_back(std::move(record));
}
