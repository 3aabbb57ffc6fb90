/*
 * Routes lighting messages through a container of entries: an incoming action record is matched
 * against the entries' trigger words, matching entries act on it, and a record that none of them
 * takes is sent out as it is. Messages enter at MessageIn and come back from the inherited queue
 * at MessageFromQ, which hands routable records to RouteRecord. Three maps index the child entries
 * by trigger, action and group; they hold plain pointers, so adding, deleting or rewording a child
 * has to go with a matching map change. The queue thread fills the maps when it starts. The
 * remaining methods spread constant-light settings over a group and pass group colour requests to
 * the groups container.
 */
#include "logic/XEvents.h"

#include <algorithm>
#include <cstring>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ReplyBuffer.h"
#include "foundation/TickClock.h"
#include "foundation/UserDialogs.h"
#include "logic/RouterDeletionNotice.h"
#include "logic/XEvent.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/ContainerNodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/records/BrenikNetMsg.h"
#include "settings/MachineProfile.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XEvents";
constexpr const char* kWrapperModule = "SysXMessageWrapper";

// Feature words of the container's log lines.
constexpr uint32_t kFeatureMessageIn = 0x400A;
constexpr uint32_t kFeatureRouting = 0x800A;
constexpr uint32_t kFeatureQueries = 0x1000009;

// Used when the machine profile has no "Max events" value.
constexpr uint32_t kDefaultMaxEvents = 4000;
// The reason of a duplicate removal: no report when such a deletion fails.
constexpr uint32_t kDuplicateReason = 6;
// Application option bit 10: built-in entries are made in a live container too.
constexpr uint32_t kOptionDefaultEntriesWhenLive = 0x400;

// Action codes the container itself looks at.
constexpr uint8_t kActionHoldRedirect = 3;
constexpr uint8_t kActionConstantLight = 5;
constexpr uint8_t kActionLightSensorResult = 42;
constexpr uint8_t kActionLedOnly = 56;
constexpr uint8_t kActionConstantLightAlt = 84;
constexpr uint8_t kActionLightOverTime = 98;
// Commands that end the handling at once: the PIR retriggers.
constexpr uint16_t kFirstRetriggerCommand = 57;
constexpr uint16_t kLastRetriggerCommand = 59;
// The SysXAction parameter that the container ignores.
constexpr uint16_t kIgnoredActionParameter = 57;

// Masks of the scene word.
constexpr uint32_t kActionByteMask = 0xFFFFFF00u;
// A scene word holds the group in bits 16 to 31, the block in bits 12 to 15, the scene in bits 8
// to 11 and the action code in the low byte. So 0x00122300 is group 18, block 2, scene 3, action
// 0, with block and scene counted from zero.
constexpr uint32_t kClearSceneNibble = 0xFFFFF0FFu;
constexpr uint32_t kClearBlockNibble = 0xFFFF0FFFu;
constexpr uint32_t kClearSceneByte = 0xFFFF00FFu;

// Language texts.
constexpr uint32_t kTextTypeName = 1255;
constexpr uint32_t kTextPresenceEntry = 760;
constexpr uint32_t kTextSpreadLightsOff = 214;
constexpr uint32_t kTextSpreadTarget = 215;

// One access table for the whole program, shared by the containers and replaced as a whole by
// SetGroupColourAccess.
GroupColourAccess g_groupColourAccess;

// Swaps the action code and leaves group, block and scene alone: 0x00122300 with code 5 gives
// 0x00122305.
uint32_t WithAction(uint32_t word, uint8_t code)
{
    return (word & kActionByteMask) | code;
}

// How a probe code compares the trigger: whole word, block, or group.
enum class ProbeClass { Exact, Block, Group, Unknown };

// The class decides how much of the word RouteRecord clears before a lookup. Keep this switch in
// step with kProbeCodes: a code listed there but not here is reported and skipped, so its entries
// are not found by that probe.
ProbeClass ClassOf(uint8_t code)
{
    switch (code) {
    case 0: case 6: case 14: case 80: case 81: case 97:
        return ProbeClass::Exact;
    case 1: case 3: case 4: case 7: case 82: case 85: case 96: case 105:
        return ProbeClass::Block;
    case 2: case 5: case 8: case 84: case 86: case 98:
        return ProbeClass::Group;
    default:
        return ProbeClass::Unknown;
    }
}

// The probes whose action-map pass also finds entries acting on another group.
bool HasActionPass(uint8_t code)
{
    return code == 5 || code == 84 || code == 85 || code == 96 || code == 105;
}

// The cast drops nothing, since the shift leaves 16 bits: 0x00122300 gives 0x0012, group 18.
uint16_t GroupOf(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}

// A log line of a prefix followed by the message's trace; the prefix is kept whole.
void LogWithTrace(uint32_t feature, uint16_t level, const char* prefix, const CXMsg& msg, const CXNode* node)
{
    // Checked first so that the trace text is not built for a line that would not be logged.
    if (!DiagShouldLog(feature, level))
        return;
    std::string trace;
    TraceSysXMsg(msg, trace, node);
    DIAG_LOG(feature, level, 0, "%s%s", prefix, trace.c_str());
}

} // namespace

void SetGroupColourAccess(const GroupColourAccess& access)
{
    g_groupColourAccess = access;
}

const GroupColourAccess& GetGroupColourAccess()
{
    return g_groupColourAccess;
}

// ---- Construction and destruction ----------------------------------------------------------

CXEvents::CXEvents(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXEventsBase(productId, id, productInfo)
{
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    // The queue adopts this lock when its thread starts.
    CreateOwnNodeLock("CXEvents::m_pcs");
}

CXEvents::~CXEvents()
{
    // The thread calls MessageFromQ of this class: it must end while the class still exists.
    KillThreadAndEvents();
    // The maps, the work vector and the sequences are torn down after the thread has ended, so no
    // queued message can be looking up an entry at that point.
    DestructorHelper();
}

void CXEvents::DestructorHelper()
{
    m_TriggerMap.clear();
    m_ActionMap.clear();
    m_GroupMap.clear();
    {
        // The node lock is taken first and the sequences lock inside it. Code that needs both has
        // to keep this order, or two threads could block each other.
        CCSLockGuard node(GetLock(), "CXEvents::DestructorHelper");
        // The design side owns what the work vector points at.
        m_WorkVector.clear();
        CCSLockGuard sequences(&m_SequencesLock, "CXEvents::DestructorHelper");
        DeleteStoredSequences();
        m_VisitedLists.clear();
    }
    // The destructor has already made this call before it enters the helper, so it has to tolerate
    // being repeated.
    KillThreadAndEvents();
    CXQueue::DestructorHelper(false);
}

// ---- Node operations -----------------------------------------------------------------------

size_t CXEvents::GetMemorySize() const
{
    return CXQueue::GetMemorySize() + 8 * size_t{GetChildCount()} + sizeof(CXEvents);
}

void CXEvents::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // The string is split after the escape because a hex escape takes in as many hex digits as
    // follow: written in one piece, the 3 and 2 would become part of the character code. The
    // sequence turns terminal text green.
    LogWithTrace(kFeatureMessageIn, DL_INFO, "\x1b" "32mCXEvents::MessageIn  - ", msg, this);
    CXQueue::MessageIn(msg, replyBuffer);
}

uint32_t CXEvents::GetMaxChildren() const
{
    return GetMachineProfile().GetUInt("Max events", kDefaultMaxEvents);
}

uint32_t CXEvents::GetDescendantCount(bool /*ownChildrenToo*/) const
{
    return GetChildCount();
}

// Empties the maps in two steps, before and after the base class deletes the children. The early
// return for a missing child list still leaves the maps empty.
void CXEvents::DeleteChildrenFast()
{
    {
        CCSLockGuard system(&GetGlobalLock(), "CXEvents::DeleteChildrenFast");
        CCSLockGuard node(GetLock(), "CXEvents::DeleteChildrenFast");
        m_TriggerMap.clear();
        m_ActionMap.clear();
        m_GroupMap.clear();
        if (GetChildList() == nullptr)
            return;
    }
    // The queue stops the threads below before it takes the locks again itself.
    CXQueue::DeleteChildrenFast();
    // The locks were released for the base call, so another thread may have filed an entry in
    // between. Clearing again keeps pointers to deleted children out of the maps.
    CCSLockGuard node(GetLock(), "CXEvents::DeleteChildrenFast");
    m_TriggerMap.clear();
    m_ActionMap.clear();
    m_GroupMap.clear();
}

void CXEvents::DeleteChildren(uint32_t reason)
{
    CXQueue::DeleteChildren(reason);
    CCSLockGuard node(GetLock(), "CXEvents::DeleteChildren");
    m_TriggerMap.clear();
    m_ActionMap.clear();
    m_GroupMap.clear();
}

// Compares the entries' present words and not the map keys. An entry counts when either its
// trigger or its action lies in the group. Groups are 16 bits wide in the words, so an argument
// above 65535 matches nothing.
bool CXEvents::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    for (const auto& [key, entry] : m_TriggerMap) {
        if (GroupOf(entry->GetTrigger()) == group || GroupOf(entry->GetAction()) == group)
            return true;
    }
    return false;
}

std::string CXEvents::GetTypePath() const
{
    return GetAddressPrefix();
}

std::string CXEvents::GetTypeName() const
{
    return GetLang().GetTextA(kTextTypeName);
}

// On entry replyLength is the room in reply; on success it becomes the number of bytes of names
// written. A false return leaves both untouched.
bool CXEvents::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    const uint16_t command = query.GetCommand();
    switch (command) {
    // These two commands are declined without a log line, unlike unknown ones, which reach the
    // default case.
    case 161:
    case 164:
        return false;
    case 166: {
        if (reply == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Held while the child pointers are gathered and used, so that the list and the entries
        // behind it stay together.
        CCSLockGuard node(GetLock(), "CXEvents::ServiceBrenikNetQuery");
        ReplyBuffer names(64);
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children) {
            if (const auto* entry = dynamic_cast<const CXEvent*>(child))
                entry->GetEIOSceneName(names);
        }
        // Never beyond the room the caller gave.
        const uint32_t length = std::min<uint32_t>(names.GetUsed(), replyLength);
        if (length > 0)
            std::memcpy(reply, names.GetData(), length);
        // The terminating zero is written only when there is room, and it is not counted. With 10
        // bytes of names and room for 64, reply[10] becomes 0 and the length is 10; with room for
        // 8, eight bytes are copied without a terminator and the length is 8.
        if (length < replyLength)
            reply[length] = 0;
        replyLength = length;
        return true;
    }
    default:
        DIAG_LOG(kFeatureQueries, DL_ERROR, 0, "CXEvents::ServiceBrenikNetQuery - no case for cmd:%u",
                 static_cast<unsigned>(command));
        return false;
    }
}

// The base class must accept the node before it is filed; a refused node never gets into the maps.
// Children that are not routing entries are kept as children without being filed here.
bool CXEvents::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    if (!CXQueue::AddSubNode(node, flags, changed))
        return false;
    if (const auto* event = dynamic_cast<const CXEvent*>(node); event != nullptr && event->IsRoutingEntry())
        AddEntryToMaps(static_cast<CXEventBase*>(node));
    return true;
}

// Deletes the child at an address and marks the group links and sequences for renewal. A missing
// child is reported, except for a duplicate removal, where it may already be gone.
bool CXEvents::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    CXNode* child = GetChild(address);
    if (child == nullptr) {
        if (reason != kDuplicateReason)
            ReportAssert(kModule, __LINE__);
        return false;
    }
    auto* entry = dynamic_cast<CXEventBase*>(child);
    // Must happen before the base class deletes the child: the maps and the timed list hold
    // pointers that would otherwise outlive it.
    if (entry != nullptr)
        RemoveEntryFromMaps(entry);
    if (auto* timed = dynamic_cast<CXTNode*>(child))
        RemoveFromTimedList(timed, true);
    if (!CXQueue::DeleteChildUsingIndex(address, reason)) {
        // After a failed deletion the entry is filed again only if the address still holds the
        // same child. The test compares pointers without looking into the child, so it also works
        // when the object no longer exists.
        if (reason != kDuplicateReason)
            ReportAssert(kModule, __LINE__);
        // The entry stays: it stays findable.
        if (entry != nullptr && GetChild(address) == child)
            AddEntryToMaps(entry);
        return false;
    }
    SetChangesPending(true);
    m_GroupLinksDirty = 2;
    m_SequenceState = 2;
    RequestWarningsRefresh();
    return true;
}

// Works like DeleteChildUsingIndex, but a missing child is no reported error here, and after a
// successful deletion in a design container the routers are told.
bool CXEvents::DeleteChildByID(uint32_t address, uint32_t reason)
{
    CXNode* child = GetChild(address);
    if (child == nullptr)
        return false;
    auto* entry = dynamic_cast<CXEventBase*>(child);
    if (entry != nullptr)
        RemoveEntryFromMaps(entry);
    if (auto* timed = dynamic_cast<CXTNode*>(child))
        RemoveFromTimedList(timed, true);

    // Without the Design flag the child goes through DeleteCopiedChild: no router notice is sent,
    // no change is marked as pending, and the result is true whatever happens there.
    if (!HasFlag(Design)) {
        DeleteCopiedChild(address, reason);
        return true;
    }

    // The routers hear of the deletion.
    CRouterDeletionNotice notice(*child);
    // The notice was built from the child while it still existed, since its data cannot be read
    // after this call. It is sent further down, once the deletion has succeeded, so routers do not
    // hear of one that failed.
    if (!CXQueue::DeleteChildByID(address, reason)) {
        if (reason != kDuplicateReason)
            ReportAssert(kModule, __LINE__);
        if (entry != nullptr && GetChild(address) == child)
            AddEntryToMaps(entry);
        return false;
    }
    notice.SendToAllRouters(GetSystemRoot());
    SetChangesPending(true);
    m_GroupLinksDirty = 2;
    m_SequenceState = 2;
    RequestWarningsRefresh();
    return true;
}

// Refreshes the clock members from one reading, so the total and its hundredths belong to the same
// moment. The relaxed store publishes the single value to other threads but gives them no ordering
// with the two plain members.
void CXEvents::UpdateClock()
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    m_Clock = total;
    m_ClockHundredths = hundredths;
    // The queue services the timed list against this clock.
    m_CurrentTime.store(m_Clock, std::memory_order_relaxed);
}

// Runs at the start of the queue thread: makes missing built-in entries, files the children in the
// maps, links the entries to the application root and works out the first timeout.
uint32_t CXEvents::CustomThreadStart()
{
    // Insertion takes the locks in its own order (global, root, node). The
    // root made the entries before this thread started; only an entry still
    // missing is made here.
    if (!IsLive()) {
        CCSLockGuard system(&GetGlobalLock(), "CXEvents::CustomThreadStart");
        // The built-in entries are no edit of the design: within this hold of
        // the global lock the root's building flag comes back as it was.
        CXNode* root = GetAppRoot();
        // The flag is remembered so that it is cleared afterwards only if it was clear before. A
        // flag already set by a real edit therefore survives.
        const bool building = root != nullptr && root->HasFlag(CXNode::Building);
        CreateDefaultEntries();
        if (root != nullptr && !building)
            root->SetFlag(CXNode::Building, false);
    }
    // Global lock before node lock, the same order as in DeleteChildrenFast. Both are held to the
    // end, so the maps cannot change while the entries are being linked.
    CCSLockGuard system(&GetGlobalLock(), "CXEvents::CustomThreadStart");
    CCSLockGuard node(GetLock(), "CXEvents::CustomThreadStart");
    CXNode* app = GetAppRoot();
    // Linking the entries to the root is no edit either; an edit the user
    // made before this thread started stays one.
    const bool building = app != nullptr && app->HasFlag(CXNode::Building);
    // Filing has to come before the loop below, which reaches the entries through the trigger map
    // and would otherwise miss those not yet filed.
    RebuildTriggerMaps();
    if (app == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        for (auto& [key, entry] : m_TriggerMap) {
            entry->SetRoot(app);
            entry->SetSystemRoot(app);
        }
    CalculateTimeout();
    if (app != nullptr && !building)
        app->SetFlag(CXNode::Building, false);
    return 0;
}

// ---- Routing -------------------------------------------------------------------------------

void CXEvents::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    // 1. What of the incoming destinations a logged recall keeps.
    uint32_t keep = 0;
    // Just the network-client destinations of the message survive in keep. RouteRecord adds
    // Send_Internal to them when it logs a cancelled recall; a message without words keeps none.
    if (msg.GetWords() == nullptr || msg.GetChainWordCount() == 0)
        ReportAssert(kWrapperModule, __LINE__);
    else
        keep = msg.GetDestinations() & Send_BrenikNetClients;

    // A message without an operation is treated as a SysXAction with parameter 0. One without
    // words takes the same path and ends at the check for a whole record, since it has no payload.
    const bool hasOperation = msg.GetWords() != nullptr && msg.HasOperation();
    const uint16_t command = hasOperation ? msg.GetCommand() : static_cast<uint16_t>(SysXAction);
    const uint16_t parameter = hasOperation ? msg.GetParameter() : 0;
    const uint8_t* payload = msg.GetWords() != nullptr ? msg.GetPayload() : nullptr;
    // A payload shorter than WfmAction::kSize is not read as a record, which keeps FromBytes
    // inside the payload. Polled values and sensor results are taken before the command and Design
    // checks, so they are recorded for other commands and in containers that do not route.
    const bool wholeRecord = payload != nullptr && msg.GetPayloadSize() >= WfmAction::kSize;

    WfmAction record;
    if (wholeRecord) {
        record = WfmAction::FromBytes(payload);
        // 2. The last value of every polled input.
        if (const uint16_t input = record.GetPolledIndex(); input != 0)
            m_PolledInputs[input] = record.GetPolledValue();
        // 3. Light-sensor results also reach the conditions.
        if (BigSceneType(record.GetScene()).Action() == kActionLightSensorResult) {
            CSysXRoot* root = GetSystemRoot();
            CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
            CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
            if (conditions != nullptr)
                conditions->MessageIn(msg, replyBuffer);
            else
                ReportAssert(kModule, __LINE__);
        }
    }

    // 4. Other commands.
    if (command != SysXAction) {
        // Both ends are included: commands 57, 58 and 59 stop here. The rest go to CXParent's
        // handler by its full name, so this class's MessageIn is not entered again.
        if (command >= kFirstRetriggerCommand && command <= kLastRetriggerCommand)
            return;
        CXParent::MessageIn(msg, replyBuffer);
        return;
    }
    // Only the router this program runs routes; elsewhere the router does.
    if (!HasFlag(Design) || parameter == kIgnoredActionParameter)
        return;
    // Without this check a default-constructed record would be routed in place of the missing one.
    if (!wholeRecord) {
        DIAG_LOG(DF_EVENTS, DL_WARNING, 0,
                 "CXEvents::MessageFromQ - no whole action record in the message (%u bytes), ignored",
                 static_cast<unsigned>(payload != nullptr ? msg.GetPayloadSize() : 0));
        return;
    }

    // 5. Routable records meet the entries; others go out as they are.
    if (record.IsRoutable()) {
        // The result is not needed here: RouteRecord itself sends a record that no entry handled.
        RouteRecord(msg, record, parameter, keep);
    } else {
        SysXMsgBuffer buffer{};
        if (BuildLightingMessage(buffer.data(), &record, &msg)) {
            CXMsg out(buffer.data());
            LogWithTrace(kFeatureRouting, DL_DETAIL,
                         "\x1b" "32mCXEvents::MessageFromQ about to send ungrouped, non-routable message ", out, this);
            SendLightingMessage(buffer.data());
        }
    }

    // 6. Keypad LEDs follow scene calls.
    if (parameter == 14 || parameter == 15)
        SendLedTellback(record);
    DIAG_LOG(kFeatureRouting, DL_DETAIL, 0, "CXEvents::MessageFromQ - end");
}

// Tries the probe codes in turn and lets each entry found handle the record. For 0x00122300, probe
// 0 looks for exactly that word, probe 1 for 0x00122001 (the whole block) and probe 2 for
// 0x00120002 (the whole group). Returns true when at least one entry handled it.
bool CXEvents::RouteRecord(CXMsg& msg, const WfmAction& record, uint16_t parameter, uint32_t keep)
{
    const uint32_t word = record.GetScene();
    const uint8_t action = BigSceneType(word).Action();
    // A light-sensor result is probed as block 0, scene 15; the record keeps its own.
    const uint32_t probeWord = action == kActionLightSensorResult ? ((word & kClearSceneByte) | 0x0F00u) : word;
    const uint8_t sceneByte = static_cast<uint8_t>(probeWord >> 8);
    // For the log alone. A scene byte with its top bit set is shown as block 0; the line adds 1 to
    // block and scene, so scene byte 0x23 reads as B:3, S:4.
    const unsigned block = (sceneByte & 0x80) != 0 ? 0u : static_cast<unsigned>(sceneByte >> 4);
    DIAG_LOG(kFeatureRouting, DL_DETAIL, 0, "CXEvents::MessageFromQ - OriginalGBSA: G:%u,B:%u,S:%u,A:%u",
             static_cast<unsigned>(GroupOf(probeWord)), block + 1, static_cast<unsigned>(sceneByte & 0x0F) + 1,
             static_cast<unsigned>(action));

    // Read once, so that the entries tried for this record are given the same time.
    const uint32_t evaluationTime = record.GetTime();
    bool routed = false;
    CXEventBase* last = nullptr;
    // Notes the entry before trying it, so last is the entry tried most recently, whether or not
    // it handled the record. The cancelled-recall check below looks at that one.
    auto trigger = [&](CXEventBase* entry) {
        last = entry;
        if (entry->HandleTrigger(&msg, record, parameter, evaluationTime, false))
            routed = true;
    };

    for (const uint8_t code : kProbeCodes) {
        // The key is rebuilt from probeWord for each code, because the masks below would otherwise
        // carry over into the next probe.
        uint32_t key = WithAction(probeWord, code);
        switch (ClassOf(code)) {
        case ProbeClass::Exact:
            break;
        case ProbeClass::Block:
            key &= kClearSceneNibble;
            break;
        case ProbeClass::Group:
            key &= kClearSceneByte;
            break;
        case ProbeClass::Unknown:
            ReportAssert(kModule, __LINE__);
            continue;
        }
        for (CXEventBase* entry : EntriesUnder(m_TriggerMap, key))
            trigger(entry);
        if (!HasActionPass(code))
            continue;
        // Entries that act on another group than their trigger's hear of it too.
        for (CXEventBase* entry : EntriesUnder(m_ActionMap, key)) {
            const uint16_t actionGroup = GroupOf(entry->GetAction());
            // The inequality also prevents a double trigger. The key carries one group, so an
            // entry found under it in both maps has equal trigger and action groups and was
            // already tried in the first pass. Action group 0 is left out.
            if (actionGroup != 0 && actionGroup != GroupOf(entry->GetTrigger()))
                trigger(entry);
        }
    }

    // No entry handled the record, so it goes out itself. If one did, the record is not sent from
    // here, even when the entry cancelled the recall.
    if (!routed) {
        SysXMsgBuffer buffer{};
        if (BuildLightingMessage(buffer.data(), &record, &msg)) {
            CXMsg out(buffer.data());
            LogWithTrace(kFeatureRouting, DL_DETAIL,
                         "\x1b" "32mCXEvents::MessageFromQ {1} about to send non-routable message ", out, this);
            SendLightingMessage(buffer.data());
        }
    }

    if (action == BigSceneType::kSceneRecall || action == BigSceneType::kConstantLight) {
        // A cancelled recall that the entry wants logged goes to the group's log unsent.
        if (last != nullptr && routed && last->IsCancelTriggerSceneRecall() && last->IsLogCancelledTriggerSceneRecall()) {
            SysXMsgBuffer buffer{};
            if (BuildLightingMessage(buffer.data(), &record, &msg)) {
                CXMsg logged(buffer.data());
                // Replaces the destinations set by BuildLightingMessage with the internal one and
                // the client bits saved by MessageFromQ.
                logged.SetDestinations(keep | Send_Internal);
                CXNode* groups = GetGroupsContainer();
                if (groups == nullptr)
                    ReportAssert(kModule, __LINE__);
                else if (GetRootGroupServices().logEvent != nullptr)
                    GetRootGroupServices().logEvent(groups, logged);
            }
        }
        // Scheduled recalls, enables and daylight-saving switches on the same scene.
        for (uint8_t code = 9; code <= 13; ++code) {
            // These probes use the full word without masks, so group, block and scene must all
            // match. Their results are ignored: they come after the decision to send and cannot
            // change it.
            for (CXEventBase* entry : EntriesUnder(m_TriggerMap, WithAction(word, code)))
                entry->HandleTrigger(&msg, record, parameter, evaluationTime, false);
        }
    }
    return routed;
}

// Runs the routing backwards: finds the entries whose action matches the called scene and sends an
// LED record for their triggers. Codes 0, 1 and 2 match the whole word, the block and the group.
void CXEvents::SendLedTellback(const WfmAction& record)
{
    const uint32_t word = record.GetScene();
    for (uint8_t code = 0; code <= 2; ++code) {
        uint32_t key = WithAction(word, code);
        if (code == 1)
            key &= kClearSceneNibble;
        else if (code == 2)
            key &= kClearSceneByte;
        for (CXEventBase* entry : EntriesUnder(m_ActionMap, key)) {
            if (!entry->IsEnableLEDTellback() || !entry->IsActionable(record, record.GetTime()))
                continue;
            // A block or group entry leaves the scene open in its trigger, so the called one is
            // filled in. With word 0x00122300 and trigger 0x00054001, code 1 gives 0x00054301, and
            // the LED action makes it 0x00054338. Code 2 takes over the block as well and gives
            // 0x00052338.
            uint32_t led = entry->GetTrigger();
            if (code == 1)
                led = (led & kClearSceneNibble) | (word & 0x0F00u);
            else if (code == 2)
                led = (led & kClearSceneByte) | (word & 0xFF00u);
            led = WithAction(led, kActionLedOnly);
            WfmAction ledRecord;
            ledRecord.SetScene(led);
            SysXMsgBuffer buffer{};
            if (!BuildLightingMessage(buffer.data(), &ledRecord, nullptr))
                continue;
            CXMsg out(buffer.data());
            LogWithTrace(kFeatureRouting, DL_DETAIL, "\x1b" "32mSending LED message ", out, this);
            SendLightingMessage(buffer.data());
        }
    }
}

// Wraps a built buffer in a message and posts it to the root queue. A null buffer, or one that
// ChangeTree refuses, is reported and nothing is posted.
void CXEvents::SendLightingMessage(SysXMsg* buffer)
{
    CXMsg msg;
    if (buffer == nullptr || !msg.ChangeTree(buffer, false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Send_Internal only: the root thread delivers it into the model.
    PostToRootQueue(msg);
}

// ---- Maps ----------------------------------------------------------------------------------

uint32_t CXEvents::TriggerKeyOf(const CXEventBase& entry)
{
    const uint32_t trigger = entry.GetTrigger();
    // The key can be wider than the trigger, depending on what the entry does. A hold redirect
    // ignores the scene, so 0x00122301 is filed as 0x00122001; light over time ignores the block,
    // so 0x00122362 is filed as 0x00120362.
    switch (entry.GetActionCode()) {
    case kActionHoldRedirect:
        return trigger & kClearSceneNibble;
    case kActionLightOverTime:
        return trigger & kClearBlockNibble;
    default:
        return trigger;
    }
}

// Searches by pointer and not by key: the entry's words may have changed since it was filed, and a
// lookup under the new key would leave the old pair behind. The cost is a walk through the whole
// map.
void CXEvents::EraseEntry(EntryMap& map, const CXEventBase* entry)
{
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == entry)
            it = map.erase(it);
        else
            ++it;
    }
}

// An unknown key gives an empty list. Entries sharing a key are all returned, in map order. The
// pointers still belong to the container.
std::vector<CXEventBase*> CXEvents::EntriesUnder(const EntryMap& map, uint32_t key)
{
    // A copy: an entry's engine may route again and so read the maps meanwhile.
    std::vector<CXEventBase*> entries;
    const auto [first, end] = map.equal_range(key);
    for (auto it = first; it != end; ++it)
        entries.push_back(it->second);
    return entries;
}

// Files an entry in all three maps. Call it again after changing the trigger, action, action code
// or transmission router, because the keys are worked out here and do not follow the entry.
void CXEvents::AddEntryToMaps(CXEventBase* entry)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard node(GetLock(), "CXEvents::AddEntryToMaps");
    // Each entry is filed once, under its current words.
    RemoveEntryFromMaps(entry);
    // Filing also lifts a temporary disable, so a rebuild of the maps does the same for the
    // entries it files.
    entry->SetTemporarilyDisabled(false);
    m_TriggerMap.emplace(TriggerKeyOf(*entry), entry);
    m_ActionMap.emplace(entry->GetAction(), entry);
    // The group map has two kinds of key: the transmission router for RE_SceneEIO entries and the
    // trigger's group for the others.
    const uint32_t groupKey = entry->GetSubFamily() == RE_SceneEIO ? entry->GetTransmissionRouter()
                                                                   : GroupOf(entry->GetTrigger());
    m_GroupMap.emplace(groupKey, entry);
}

// Takes an entry out of the maps without deleting it; one that was not filed changes nothing.
// AddEntryToMaps calls this while holding the node lock, so the lock must let the same thread
// enter again.
void CXEvents::RemoveEntryFromMaps(CXEventBase* entry)
{
    CCSLockGuard node(GetLock(), "CXEvents::RemoveEntryFromMaps");
    EraseEntry(m_TriggerMap, entry);
    EraseEntry(m_ActionMap, entry);
    // The group map must never hand out a deleted entry.
    EraseEntry(m_GroupMap, entry);
}

// Files the children afresh from their present words, dropping keys left over from earlier ones.
// The lock covers the clearing and refilling, so a thread that takes it does not see half-filled
// maps.
void CXEvents::RebuildTriggerMaps()
{
    CCSLockGuard node(GetLock(), "CXEvents::RebuildTriggerMaps");
    m_TriggerMap.clear();
    m_ActionMap.clear();
    m_GroupMap.clear();
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        if (auto* entry = dynamic_cast<CXEventBase*>(child))
            AddEntryToMaps(entry);
    }
}

// The action byte of the argument does not matter, as it is replaced by the scene-recall code
// before the lookup. With markedOnly the first entry carrying the search flag is taken. Returns
// null when none fits.
CXEventBase* CXEvents::FindEntryByTrigger(uint32_t sceneWord, bool markedOnly) const
{
    const uint32_t key = WithAction(sceneWord, BigSceneType::kSceneRecall);
    const auto [first, end] = m_TriggerMap.equal_range(key);
    for (auto it = first; it != end; ++it) {
        if (!markedOnly || it->second->IsSearchFlag())
            return it->second;
    }
    return nullptr;
}

// The strict search wants the whole key. The loose one compares group and action code and ignores
// the scene byte, so key 0x00122300 also finds an entry stored under 0x00124500; the first in map
// order wins.
CXEventBase* CXEvents::FindForwardEntry(uint32_t key, bool loose) const
{
    if (!loose) {
        const auto it = m_TriggerMap.find(key);
        return it != m_TriggerMap.end() ? it->second : nullptr;
    }
    for (const auto& [stored, entry] : m_TriggerMap) {
        if ((stored >> 16) == (key >> 16) && (stored & 0xFF) == (key & 0xFF))
            return entry;
    }
    return nullptr;
}

// The key is a group number, or a transmission router for RE_SceneEIO entries. Both share the map,
// so one number can return entries of both kinds.
std::vector<CXEventBase*> CXEvents::GetEntriesForGroup(uint32_t key) const
{
    return EntriesUnder(m_GroupMap, key);
}

std::vector<CXEventBase*> CXEvents::GetTriggerEntries(uint32_t key) const
{
    return EntriesUnder(m_TriggerMap, key);
}

std::vector<CXEventBase*> CXEvents::GetActionEntries(uint32_t key) const
{
    return EntriesUnder(m_ActionMap, key);
}

// Prefers the name of an entry marked with the search flag and otherwise describes the word
// itself.
std::string CXEvents::GetTriggerDescription(uint32_t sceneWord, const CXNode* node) const
{
    if (const CXEventBase* entry = FindEntryByTrigger(sceneWord, true))
        return entry->GetName();
    return BigSceneType(sceneWord).GetDescription(node);
}

// Forward means the trigger map, reverse the action map. The key is printed beside the entry's own
// words, which shows where the filing widened it or where the words have changed since.
void CXEvents::TraceRoutingEntries(uint32_t feature) const
{
    if (!DiagShouldLog(feature, DL_DETAIL))
        return;
    auto traceMap = [feature](const EntryMap& map) {
        for (const auto& [key, entry] : map) {
            BigSceneType(key).Trace(feature, "Key ", " - ");
            BigSceneType(entry->GetTrigger()).Trace(feature, "Trigger ", " - ");
            BigSceneType(entry->GetAction()).Trace(feature, "Action ", "\n");
        }
    };
    DIAG_LOG(feature, DL_DETAIL, 0, "========== Forward Routing Entries ==========\n");
    traceMap(m_TriggerMap);
    DIAG_LOG(feature, DL_DETAIL, 0, "========== Reverse Routing Entries ==========\n");
    traceMap(m_ActionMap);
    DIAG_LOG(feature, DL_DETAIL, 0, "========== End of Routing Entries ===========\n\n");
}

// ---- Built-in entries, polled inputs, constant light -------------------------------------

void CXEvents::CreateDefaultEntries()
{
    // In a live container the built-in entries are made only when option bit 10 is set.
    if (IsLive() && (GetApplicationState().GetOptionBits() & kOptionDefaultEntriesWhenLive) == 0)
        return;
    struct BuiltIn {
        uint32_t address;
        const char* suffix; // the names are "%s 1" and "%s 2" of the text
        uint8_t block;
    };
    // The second first, as it always was; existing children at either address stay.
    static constexpr BuiltIn kBuiltIns[] = {{1, " 2", 1}, {0, " 1", 0}};
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (GetChild(builtIn.address) != nullptr)
            continue;
        const std::string name = GetLang().GetTextA(kTextPresenceEntry) + builtIn.suffix;
        CXNode* node = InsertNodeAtAddress(builtIn.address, CProductId(RE_PresenceRedirect), name);
        auto* entry = dynamic_cast<CXEventBase*>(node);
        // An insertion that fails, or yields another kind of node, is reported, and the loop goes
        // on to the other built-in entry.
        if (entry == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (entry->HasField(CXEventBase::kCommonField))
            entry->SetRefNumber(builtIn.address, false);
        entry->SetTrigger(BigSceneType(0, builtIn.block, 0, BigSceneType::kPresenceDetection).Word(), false);
        entry->SetConditionRef(CXNode::kConditionNever, false);
        entry->SetOptionBit(CXEventBase::kOptSearchFlag, true, false);
        // Setting the defaults is not a user's change, so the entry must not stay marked as
        // modified.
        entry->ClearModified();
        // Both are filed under their new trigger: a stale key would match other triggers.
        AddEntryToMaps(entry);
    }
}

// Reports the last value MessageFromQ saw for this input. False means none has arrived, and value
// is then left as it was. Input 0 is never stored.
bool CXEvents::GetPolledInput(uint16_t id, uint16_t& value) const
{
    const auto it = m_PolledInputs.find(id);
    if (it == m_PolledInputs.end())
        return false;
    value = it->second;
    return true;
}

void CXEvents::ShareCLDirectProportion(uint32_t groupWord, int32_t value)
{
    // Group 18 gives key 0x00120005. It has no block or scene, so entries whose action word names
    // either one are not reached.
    const uint32_t key = (groupWord << 16) | kActionConstantLight;
    for (CXEventBase* entry : EntriesUnder(m_ActionMap, key)) {
        // The signed value is stored as its bit pattern: -1 becomes 0xFFFFFFFF, and a reader has
        // to convert it back.
        entry->SetTransientWord(CXEventBase::kTrCLDirectProportion, static_cast<uint32_t>(value), false);
        DIAG_LOG(kFeatureRouting, DL_DETAIL, 0, "\x1b" "33mCXEvents::ShareCLDirectProportion() %s",
                 entry->GetName(0).c_str());
    }
}

// Gives the group's constant-light entries one common reference: the highest of the value passed
// in and their own percentages. With value 40 and entries at 55 and 30, both receive 55.
void CXEvents::SetConstantLightReference(uint32_t group, uint32_t value)
{
    std::vector<CXEventBase*> entries;
    std::vector<CXNode*> children;
    GetChildren(children);
    uint32_t reference = value;
    for (CXNode* child : children) {
        auto* entry = dynamic_cast<CXEventBase*>(child);
        if (entry == nullptr || entry->GetActionCode() != kActionConstantLight || GroupOf(entry->GetTrigger()) != group)
            continue;
        entries.push_back(entry);
        reference = std::max<uint32_t>(reference, entry->GetPercentage());
    }
    // A second pass is needed because the maximum is known only after all children have been
    // looked at.
    for (CXEventBase* entry : entries) {
        entry->SetReferencePercentage(static_cast<uint16_t>(reference), true);
        entry->UpdateHardware(true, true);
    }
}

namespace {

// Whether an entry other than the source takes the value: asks once when a
// condition is involved; the answer is kept in the state.
bool SpreadsTo(const CXEventBase& entry, const CXEventBase* source, CXEvents::QuestionState& state, uint32_t text)
{
    // Either side can make the change conditional: the entry itself or the source it comes from. A
    // null source adds no condition.
    const bool conditional = entry.GetConditionRef() != CXNode::kConditionAlways ||
                             (source != nullptr && source->GetConditionRef() != CXNode::kConditionAlways);
    if (!state.asked && conditional) {
        ReportAssert(kModule, __LINE__);
        // Any answer other than DA_Yes counts as no. Once given, it applies to the entries that
        // follow, conditional or not, as long as the caller keeps the same state.
        state.answer = GetUserDialogs().Ask(GetLang().GetText(text), "", DialogIcon::Question, DB_YesNo, DA_No) ==
                       DA_Yes;
        state.asked = true;
    }
    return state.answer;
}

// Applies a change to the source first, without asking and without checking its group or action,
// then to the group's other constant-light entries that SpreadsTo lets through. The source may be
// null; it is skipped in the loop so that it does not change twice.
template <class Change>
void SpreadToGroup(CXParent& container, CXEventBase* source, uint32_t group, CXEvents::QuestionState& state,
                   uint32_t text, Change change)
{
    if (source != nullptr) {
        change(*source);
        source->UpdateHardware(true, true);
    }
    std::vector<CXNode*> children;
    container.GetChildren(children);
    for (CXNode* child : children) {
        auto* entry = dynamic_cast<CXEventBase*>(child);
        if (entry == nullptr || entry == source)
            continue;
        const uint8_t code = entry->GetActionCode();
        if ((code != kActionConstantLight && code != kActionConstantLightAlt) || GroupOf(entry->GetTrigger()) != group)
            continue;
        if (!SpreadsTo(*entry, source, state, text))
            continue;
        change(*entry);
        entry->UpdateHardware(true, true);
    }
}

} // namespace

// The caller owns the question state, so several calls, for example one per scene, can share a
// single answer.
void CXEvents::ApplyConstantLightTarget(CXEventBase* source, uint32_t group, uint32_t scene, uint8_t level,
                                        QuestionState& state)
{
    SpreadToGroup(*this, source, group, state, kTextSpreadTarget, [scene, level](CXEventBase& entry) {
        entry.SetConstantLightTargetLevel(scene, level, false, true);
    });
}

// Uses the program-wide question state in place of one from the caller.
void CXEvents::ApplyLightsOffLevel(CXEventBase* source, uint32_t group, uint32_t scene, uint8_t level)
{
    SpreadToGroup(*this, source, group, LightsOffQuestionState(), kTextSpreadLightsOff,
                  [scene, level](CXEventBase& entry) { entry.SetLightsOffLevel(scene, level, true); });
}

// The static object lives as long as the program, so an answer stays in force for later calls and
// other containers until a caller changes it through this reference.
CXEvents::QuestionState& CXEvents::LightsOffQuestionState()
{
    static QuestionState state;
    return state;
}

// ---- Group colours -------------------------------------------------------------------------

CXNode* CXEvents::GetGroupsContainer() const
{
    // Yields a container only while the parent is a CXDomain; otherwise the result is null, which
    // RouteRecord and the colour methods report.
    if (const auto* router = dynamic_cast<const CXDomain*>(GetParent()))
        return router->GetGroupsContainer();
    return nullptr;
}

namespace {

// Asks the router's groups container through the installed access; a router
// without one is reported, and an access not installed finds no group.
template <class Value, class Call>
bool AskGroups(CXNode* groups, Call call, uint32_t group, Value& value)
{
    // The container is checked before the access, so a missing container is reported even when no
    // access is installed.
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return call != nullptr && call(groups, group, value);
}

} // namespace

bool CXEvents::GetGroupColour(uint32_t group, ColourValue& colour)
{
    return AskGroups(GetGroupsContainer(), GetGroupColourAccess().getColour, group, colour);
}

// The value is const here, so the template deduces a const type and the installed function cannot
// change the caller's colour.
bool CXEvents::SetGroupColour(uint32_t group, const ColourValue& colour)
{
    return AskGroups(GetGroupsContainer(), GetGroupColourAccess().setColour, group, colour);
}

bool CXEvents::GetGroupHueSaturation(uint32_t group, HueSaturationRecord& record)
{
    return AskGroups(GetGroupsContainer(), GetGroupColourAccess().getHueSaturation, group, record);
}

bool CXEvents::SetGroupHueSaturation(uint32_t group, const HueSaturationRecord& record)
{
    return AskGroups(GetGroupsContainer(), GetGroupColourAccess().setHueSaturation, group, record);
}

// ---- Change markers ------------------------------------------------------------------------

void CXEvents::SetGroupLinksDirty(uint32_t value)
{
    m_GroupLinksDirty = value;
    SetChangesPending(true);
}
