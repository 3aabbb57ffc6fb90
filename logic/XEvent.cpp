/*
 * Gives a new routing entry its first trigger and action words, keeps it listed in the groups
 * those words name, and holds back an edit that would send redirects round in a circle. The
 * constructor takes the words from a table by kind; later changes go through the record setters of
 * CXEventBase. A changed record is refiled in the parent container's maps by SaveToFlash, while
 * UpdateHardware stands between an edit and the base class that passes it on. Wherever a group
 * changes, the entry leaves the old group before the word is overwritten, because the old group
 * number is read from that word.
 */
#include "logic/XEvent.h"

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ReplyBuffer.h"
#include "foundation/StringUtils.h"
#include "foundation/TickClock.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/Scheduler.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/queue/XQueue.h"
#include "model/records/ProductId.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

constexpr const char* kModule = "XEvent";
constexpr const char* kDesignModule = "XEvent_w";

// Language texts.
constexpr uint32_t kTextLightLevel = 735;
constexpr uint32_t kTextSummary = 736;
constexpr uint32_t kTextSunTracking = 2070;
constexpr uint32_t kTextLoTNotDayAligned = 3152;

// User notification types.
constexpr uint32_t kNotifyCircularRedirect = 9;
constexpr uint32_t kNotifyRoutingEntries = 39;

// Feature word of the scene-name reply check.
constexpr uint32_t kFeatureEIOReply = 0x4000A;

// The first words of a new entry of each kind.
struct KindWords {
    uint32_t kind;
    uint8_t triggerCode;
    uint8_t actionCode;
    uint8_t actionScene;  // scene nibble
    uint8_t actionBlock;  // block nibble
    uint16_t actionGroup;
};

// Trigger code and action code agree in each row. The scene, group, block and 571 redirects also
// give the action one nibble or group that differs from the trigger's zeros, so that a new entry
// does not redirect to itself: RE_GroupRedirect starts with trigger group 0 and action group 1.
// The hold redirect starts with both words equal.
constexpr KindWords kKindWords[] = {
    {RE_FixedLight, 14, 14, 0, 0, 0},
    {RE_ConstantLight, 5, 5, 0, 0, 0},
    {RE_SceneLink, 6, 6, 0, 0, 0},
    {RE_GroupLink, 8, 8, 0, 0, 0},
    {RE_BlockLink, 7, 7, 0, 0, 0},
    {RE_SceneRedirect, 0, 0, 1, 0, 0},
    {RE_GroupRedirect, 2, 2, 0, 0, 1},
    {RE_BlockRedirect, 1, 1, 0, 1, 0},
    {RE_HoldRedirect, 3, 3, 0, 0, 0},
    {RE_PresenceRedirect, 4, 4, 0, 0, 0},
    {RE_SceneEIO, 80, 80, 0, 0, 0},
    {RE_SceneEnable, 10, 10, 0, 0, 0},
    {RE_SceneDisable, 11, 11, 0, 0, 0},
    {RE_ColourTempSequencer, 98, 98, 0, 0, 0},
    {RE_BlindsControlSomfy, 85, 85, 0, 0, 0},
    {RE_BlindsControlQMotion, 96, 96, 0, 0, 0},
    {RE_BlindsControlRS485, 97, 97, 0, 0, 0},
    {RE_BlindsControl571, 105, 105, 1, 0, 0},
    {RE_OLoopConstantLight, 84, 84, 0, 0, 0},
    {RE_LoopSceneRecall, 86, 86, 0, 0, 0},
    {RE_SunTracking, 82, 82, 0, 0, 0},
};

// Null means that the kind has no row; the constructor then reports it and writes neither word.
const KindWords* FindKindWords(uint32_t kind)
{
    for (const KindWords& words : kKindWords) {
        if (words.kind == kind)
            return &words;
    }
    return nullptr;
}

const std::string& Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// The routing-entry container of the system root's local domain, or null.
CXEvents* LocalRoutingContainer(const CXNode& node)
{
    // The cast gives null for a container of another type too, so callers need one test for both
    // cases.
    CXDomain* local = LocalDomainOf(node);
    return local != nullptr ? dynamic_cast<CXEvents*>(local->GetRoutingsContainer()) : nullptr;
}

// Drops the node from the group nodes that list it (its trigger and action
// groups and group 0) without touching its record: a node that is going must
// not stay behind in a group's association list.
void DropGroupAssociations(CXEvent& entry)
{
    std::vector<uint32_t> groups;
    entry.GetGroups(groups);
    // LeaveAllGroups moves an entry to group 0, which its own words may not show for an entry that
    // kept them.
    groups.push_back(0);
    // Sorting brings equal numbers together for unique, so each group is left once: trigger group
    // 5 and action group 5 give 0, 5, 5 and then 0, 5.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (uint32_t group : groups)
        entry.LeaveGroup(group);
}

} // namespace

// ---- Construction and destruction ---------------------------------------------------------------

CXEvent::CXEvent(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventBase(productId, id, productInfo)
{
    const KindWords* words = FindKindWords(productId.GetSubFamily());
    if (words == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    BigSceneType trigger(0, 0, 0, words->triggerCode);
    // SetTrigger ends in the virtual BuildGroupAssociations. The object already counts as a
    // CXEvent here, so the override of this class runs.
    SetTrigger(trigger.Word(), false);

    BigSceneType action(words->actionGroup, words->actionBlock, words->actionScene, words->actionCode);
    // The comparison relies on the numbering: kinds 43 to 50 take this branch. A kind inserted or
    // renumbered below RE_BlockRedirect would change its branch without any other sign.
    if (words->kind <= RE_BlockRedirect) {
        // Written directly, so that the entry's first action group is joined
        // without the action setter's side effects.
        const uint16_t oldGroup = GroupOf(GetAction());
        // Must come before the word is overwritten; afterwards the old group number is lost and
        // that group could go on listing the entry.
        if (oldGroup != action.Group())
            LeaveGroup(oldGroup);
        SetRecordWord(kWordAction, action.Word(), false);
        BuildGroupAssociations();
    } else {
        SetAction(action.Word(), false);
    }
}

CXEvent::~CXEvent()
{
    auto* queue = dynamic_cast<CXQueue*>(GetParent());
    const bool ownRouter = HasFlag(Design) && !HasFlag(TemporaryNode);
    // A timer still listed would leave the container's list pointing at a
    // deleted node, so a listed timer always goes.
    const bool listed = queue != nullptr && (GetNextInTime() != nullptr || GetPrevInTime() != nullptr ||
                                             queue->GetTimedListHead() == this);
    // The head test in listed catches an entry that is alone in the list: it has no neighbour on
    // either side, yet the list starts with it.
    if (queue != nullptr && ((ownRouter && !HasFlag(UnderConstruction)) || listed))
        queue->RemoveFromTimedList(this, false);
    // With notify true this would run UpdateHardware on an entry that is being destroyed.
    if (ownRouter)
        LeaveAllGroups(false);
    // LeaveAllGroups puts the entry into group 0; an entry of a mirrored
    // router keeps its words but is still dropped from the groups' lists.
    if (!HasFlag(TemporaryNode))
        DropGroupAssociations(*this);
}

size_t CXEvent::GetMemorySize() const
{
    const CVarLenFields* fields = GetVarLenFields();
    return sizeof(CXEvent) + (fields != nullptr ? fields->GetMemorySize() : 0);
}

// ---- Messages, saving and sending -------------------------------------------------------------

void CXEvent::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation())
        ReportAssert("SysXMessageWrapper", __LINE__);
    CXEventBase::MessageIn(msg, replyBuffer);
}

bool CXEvent::SaveToFlash()
{
    const NodeData* data = GetNodeData();
    // Taken before the save, so that the refiling below depends on what was pending at the call,
    // whatever the save does to the mask.
    const uint16_t changed = data != nullptr ? data->GetChangedMask() : 0;
    const bool saved = CXNode::SaveToFlash();
    // Refiling follows the changed record and not the result of the save, so it also happens when
    // saved is false.
    if (changed & (1u << kRecordField)) {
        // Trigger or action may have changed: the maps must file the entry under its new words.
        if (auto* container = dynamic_cast<CXEvents*>(GetParent())) {
            // Removing first moves the entry to its new words instead of filing it a second time.
            container->RemoveEntryFromMaps(this);
            container->AddEntryToMaps(this);
        } else {
            ReportAssert(kModule, __LINE__);
        }
        Initialise(false);
    }
    return saved;
}

void CXEvent::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    auto* container = dynamic_cast<CXEvents*>(GetParent());
    // The search for a circle runs only for redirect codes and only while the container has its
    // routing-changed mark; other edits go straight to the base class.
    if (container != nullptr && container->IsRoutingChanged() && IsRedirectAction(GetTriggerCode())) {
        const uint32_t circle = container->CheckCircularRedirect(this);
        if (circle != 0) {
            const std::string name = GetName(0);
            DIAG_LOG(DF_EVENTS, DL_ERROR, 0,
                     "@ CXEvent::UpdateHardware - Circular Redirect detected in %s! This change has not been sent "
                     "to the ROUTERS.",
                     name.c_str());
            // The disabled mark doubles as a note that the user has been told: further refused
            // edits stay quiet until one without a circle clears the mark below.
            if (!IsTemporarilyDisabled()) {
                GetUserNotifications().Notify(kNotifyCircularRedirect, name.c_str(),
                                              static_cast<int32_t>(GetAddress()), static_cast<int32_t>(circle));
                SetTemporarilyDisabled(true);
            }
            const NodeData* data = GetNodeData();
            if (data != nullptr && data->GetChangedMask() != 0)
                ClearModified();
            // Returning here skips the base class, which would pass the change on, empty the
            // pending list and start the timers again.
            return;
        }
        // Reached when the routing changed and no circle was found, so an entry disabled by an
        // earlier circle is enabled again.
        SetTemporarilyDisabled(false);
    }
    CXEventBase::UpdateHardware(updateTimeStamp, updateVersions);
}

void CXEvent::UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context)
{
    SendToOtherRouters(routerNode, msg, context != 0);
}

// ---- Groups -----------------------------------------------------------------------------------

void CXEvent::GetGroups(std::vector<uint32_t>& list) const
{
    // Appends without clearing the list or looking for duplicates: the same trigger and action
    // group appears twice.
    list.push_back(GroupOf(GetTrigger()));
    if (JoinsActionGroup(GetSubFamily()))
        list.push_back(GroupOf(GetAction()));
}

void CXEvent::RefreshGroupAssociation(bool noCreate)
{
    // JoinGroup takes the opposite sense, whether it may create the group, hence the negation.
    JoinGroup(GroupOf(GetTrigger()), !noCreate);
    if (JoinsActionGroup(GetSubFamily()))
        JoinGroup(GroupOf(GetAction()), !noCreate);
}

void CXEvent::BuildGroupAssociations()
{
    // Both word setters come through here after a write and both groups are joined each time, so
    // JoinGroup is also called for a group the entry is already in.
    if (JoinsGroupsOnBuild())
        RefreshGroupAssociation(false);
}

bool CXEvent::LeaveAllGroups(bool notify)
{
    if (!HasFlag(Design))
        return true;
    const uint32_t trigger = GetTrigger();
    LeaveGroup(GroupOf(trigger));
    // Written with SetRecordWord because SetTrigger would end by building the associations again
    // and rejoin the action group halfway through.
    SetRecordWord(kWordTrigger, WithGroup(trigger, 0), notify);
    const uint32_t action = GetAction();
    LeaveGroup(GroupOf(action));
    SetRecordWord(kWordAction, WithGroup(action, 0), notify);
    JoinGroup(0, false);
    if (notify)
        UpdateHardware(true, true);
    return true;
}

bool CXEvent::RemoveGroup(uint32_t group)
{
    return RemoveGroup(group, true);
}

bool CXEvent::RemoveGroup(uint32_t group, bool update)
{
    bool changed = false;
    const uint32_t trigger = GetTrigger();
    // SetTrigger leaves the old group and rebuilds the associations itself; the action branch
    // below does the same steps by hand.
    if (GroupOf(trigger) == group)
        changed = SetTrigger(WithGroup(trigger, 0), true) || changed;
    const uint32_t action = GetAction();
    if (GroupOf(action) == group) {
        LeaveGroup(group);
        // The setter stands left of the ||, so it runs even when the trigger has already set
        // changed. The other way round, the action would keep the removed group.
        changed = SetRecordWord(kWordAction, WithGroup(action, 0), true) || changed;
        BuildGroupAssociations();
    }
    // Names the base class on purpose: the circle check of this class is not run for a group
    // removal.
    if (update && changed)
        CXEventBase::UpdateHardware(true, true);
    return true;
}

void CXEvent::ChangeGroupAndMarkSequences(uint32_t group, bool force)
{
    JoinGroup(group, false);
    CXEvents* container = LocalRoutingContainer(*this);
    if (container == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    // Two degrees of marking: a forced call or group 0 marks sequences and group links with 2 and
    // touches the scheduler, while a single group sets state 1 and records just its number.
    if (force || group == 0) {
        container->SetSequenceState(2);
        container->SetGroupLinksDirtyWord(2);
        SetChangesPending(true);
        CXDomain* local = LocalDomainOf(*this);
        if (auto* scheduler = local != nullptr ? dynamic_cast<CScheduler*>(local->GetSchedulerContainer()) : nullptr)
            scheduler->SetGroupLinksDirtyWord(0);
    } else {
        container->SetSequenceState(1);
        AddChangedGroupNumber(GetChangedGroupNumbers(), group);
    }
}

void CXEvent::MarkRoutingChanged()
{
    CXEvents* container = LocalRoutingContainer(*this);
    if (container == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    // UpdateHardware looks for circular redirects only when its container carries this mark.
    container->SetRoutingChanged(true);
    const uint32_t dirty = HasFlag(NeverSet) ? 1 : 2;
    container->SetSequenceState(dirty);
    container->SetGroupLinksDirtyWord(dirty);
    SetChangesPending(true);
    // Only the action group is recorded here, and group 0 is left out.
    const uint16_t group = GroupOf(GetAction());
    if (group != 0)
        AddChangedGroupNumber(GetChangedGroupNumbers(), group);
}

// ---- Checks, time and texts -----------------------------------------------------------------------

bool CXEvent::IsConsistent() const
{
    // Only a sequencer in absolute mode can fail. A missing points field counts as consistent as
    // well.
    if (GetSubFamily() != RE_ColourTempSequencer || GetLoTRelNotAbsMode())
        return true;
    const CColourAndIntensityPointsField* points = GetLoTPoints();
    if (points == nullptr || points->IsDayAligned())
        return true;
    const std::string text = FillTextFormat(Text(kTextLoTNotDayAligned), GetName(0));
    GetUserNotifications().Notify(kNotifyRoutingEntries, text.c_str());
    return false;
}

uint32_t CXEvent::ClockToTimeStamp(uint32_t clock) const
{
    return TicksFromOffset(clock);
}

std::string CXEvent::GetSummaryText() const
{
    std::string text = Text(kTextSummary);
    text += ' ';
    const BigSceneType trigger(GetTrigger());
    // The trigger code decides how much of the address is described. Code 5, for example, gives
    // the summary text, the group description and the light-level text, with spaces between.
    switch (trigger.Action()) {
    case 0: case 6: case 80: case 81: case 97:
    case 9: case 10: case 11: case 14: case 71: case 72:
        text += trigger.GetDescription(this);
        break;
    case 1: case 3: case 4: case 7: case 85: case 96: case 105:
        text += trigger.GetGroupBlockDescription(this);
        break;
    case 2: case 8: case 98:
        text += trigger.GetGroupDescription(this);
        break;
    case 5: case 84: case 86:
        text += trigger.GetGroupDescription(this);
        text += ' ';
        text += Text(kTextLightLevel);
        break;
    case 82:
        text += Text(kTextSunTracking);
        break;
    default:
        // 12 and 13 (daylight saving) belong to schedules, every other code to no entry.
        ReportAssert(kModule, __LINE__);
        break;
    }
    return text;
}

void CXEvent::GetEIOSceneName(ReplyBuffer& reply) const
{
    if (GetActionCode() != BigSceneType::kSceneRecall)
        return;
    const BigSceneType trigger(GetTrigger());
    // Block and scene count from 0 in the word and from 1 in the text. A scene byte with bit 7 set
    // has no block nibble and is written as block 1. Group 3, block 0, scene 4 with the name Hall
    // becomes @3.1.5:Hall.
    const unsigned block = (trigger.SceneByte() & 0x80) != 0 ? 1u : trigger.GetBlock() + 1u;
    std::string item;
    FormatString(item, "@%u.%u.%u:%s", static_cast<unsigned>(trigger.Group()), block,
                 static_cast<unsigned>(trigger.GetScene()) + 1u, GetName(0).c_str());

    const uint16_t separator = reply.GetUsed() != 0 ? 1 : 0;
    // Reserve takes 16 bits; without the cap a very long name would wrap round to a small request.
    const size_t wanted = std::min<size_t>(item.size() + separator, 0xFFFF);
    reply.Reserve(static_cast<uint16_t>(wanted));
    uint8_t* data = reply.GetData();
    if (data == nullptr)
        return;
    uint16_t used = reply.GetUsed();
    // The capacity is read back instead of assumed, so an item that does not fit is cut. With 90
    // bytes used of 100 and an item of 20, the comma takes one byte and 9 bytes of the item
    // follow.
    const uint16_t capacity = reply.GetCapacity();
    if (separator != 0 && used < capacity)
        data[used++] = ',';
    const size_t room = used < capacity ? capacity - used : 0;
    const size_t length = std::min(item.size(), room);
    std::memcpy(data + used, item.data(), length);
    used = static_cast<uint16_t>(used + length);
    // No closing zero is written; the used length alone marks the end of the reply.
    reply.SetUsed(used);
    for (uint16_t i = 0; i < used; ++i) {
        if (data[i] == 0)
            DIAG_LOG(kFeatureEIOReply, DL_DETAIL, 0, "GetEIOSceneName - pstrReply[%u] = 0\n", static_cast<unsigned>(i));
    }
}

// ---- Record words the entry sets itself ---------------------------------------------------------------

bool CXEvent::SetPercentageWord(uint32_t value)
{
    // Replaces all 32 bits of the word, whereas SetPercentage of the base class changes its low
    // byte.
    return SetRecordWord(kWord16, value, true);
}

bool CXEvent::SetInputSource(uint32_t value, bool notify)
{
    return SetRecordWord(kWord14, value, notify);
}

// ---- Kind groups ----------------------------------------------------------------------------------------

bool CXEvent::IsRedirectKind(uint32_t kind)
{
    // RE_BlindsControl571 belongs to the redirects and to the blinds, so the kind groups overlap;
    // presence, 52, is not a redirect here although its name says so.
    return kind == RE_SceneRedirect || kind == RE_GroupRedirect || kind == RE_BlockRedirect ||
           kind == RE_HoldRedirect || kind == RE_BlindsControl571;
}

bool CXEvent::IsLinkKind(uint32_t kind)
{
    return kind == RE_SceneLink || kind == RE_GroupLink || kind == RE_BlockLink;
}

bool CXEvent::IsConstantLightKind(uint32_t kind)
{
    return kind == RE_ConstantLight || kind == RE_OLoopConstantLight || kind == RE_LoopSceneRecall;
}

bool CXEvent::IsOpenLoopKind(uint32_t kind)
{
    // Both kinds also count as constant light, so code that treats them apart has to ask this
    // before IsConstantLightKind.
    return kind == RE_OLoopConstantLight || kind == RE_LoopSceneRecall;
}

bool CXEvent::IsBlindsKind(uint32_t kind)
{
    return kind == RE_BlindsControlSomfy || kind == RE_BlindsControlQMotion || kind == RE_BlindsControlRS485 ||
           kind == RE_BlindsControl571;
}

bool CXEvent::JoinsActionGroup(uint32_t kind)
{
    return kind != RE_FixedLight && kind != RE_PresenceRedirect && kind != RE_SceneEIO;
}
