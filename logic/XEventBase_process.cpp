// The engine of routing and schedule entries: the trigger handler, the common
// part of every run (time-stamp check, recursion guard, the outgoing action
// message), the behaviour of each action code that has no engine of its own,
// the timer expiry and the system messages addressed to an entry.
//
// Everything here runs on the container's queue thread under the global
// system lock and the container's node lock. A message handed straight to the
// routing-entry container is routed on this same thread (nested routing, cut
// by the recursion counter); a queued one is routed later by the root thread.
#include <arpa/inet.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "comms/EthernetOutput.h"
#include "system/BrenikNet.h"
#include "foundation/Diagnostics.h"
#include "foundation/EscapedText.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "foundation/TickClock.h"
#include "foundation/TimeState.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SystemOptions.h"
#include "model/queue/XQueue.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XEventBase";

// Feature words of the engine's log lines.
constexpr uint32_t kFeatureProcess = 0x1000A;
constexpr uint32_t kFeatureRedirect = 0x2000A;
constexpr uint32_t kFeatureEthernet = 0x4000A;
constexpr uint32_t kFeatureHold = 0x8000A;
constexpr uint32_t kFeatureLink = 0x100000A;
constexpr uint32_t kFeatureBlinds = 0x200000A;
constexpr uint32_t kFeatureSchedule = 0x1000B;
constexpr uint32_t kFeatureEmergency = 0x2000B;
constexpr uint32_t kFeatureTimeUp = 0x4000B;
constexpr uint32_t kFeatureMessages = 0x400A;

// Action codes.
constexpr uint8_t kSceneRedirect = 0;
constexpr uint8_t kBlockRedirect = 1;
constexpr uint8_t kGroupRedirect = 2;
constexpr uint8_t kCorridorHold = 3;
constexpr uint8_t kPresenceDetection = 4;
constexpr uint8_t kLightSensor = 5;
constexpr uint8_t kSceneLink = 6;
constexpr uint8_t kBlockLink = 7;
constexpr uint8_t kGroupLink = 8;
constexpr uint8_t kScheduledRecall = 9;
constexpr uint8_t kEnable = 10;
constexpr uint8_t kDisable = 11;
constexpr uint8_t kDaylightSavingEnable = 12;
constexpr uint8_t kDaylightSavingDisable = 13;
constexpr uint8_t kCallSceneFixed = 14;
constexpr uint8_t kCallSceneConstant = 15;
constexpr uint8_t kModifyProportion = 20;
constexpr uint8_t kDirectProportion = 28;
constexpr uint8_t kModifierUp = 29;
constexpr uint8_t kModifierDown = 30;
constexpr uint8_t kDirectLevel = 36;
constexpr uint8_t kDirectLevelOther = 37;
constexpr uint8_t kPirRetrigger = 39;
constexpr uint8_t kEmergencyFunctionTest = 71;
constexpr uint8_t kEmergencyDurationTest = 72;
constexpr uint8_t kSceneEthernet = 80;
constexpr uint8_t kTimeEthernet = 81;
constexpr uint8_t kSunTracking = 82;
constexpr uint8_t kOpenLoopConstantLight = 84;
constexpr uint8_t kBlindsSomfy = 85;
constexpr uint8_t kOpenLoopSceneRecall = 86;
constexpr uint8_t kBlindsQMotion = 96;
constexpr uint8_t kBlindsRS485 = 97;
constexpr uint8_t kLightOverTime = 98;
constexpr uint8_t kBlindsRedirect = 105;
constexpr uint8_t kFirstUnknownCode = 106;

// The blinds messages' data-block protocols.
constexpr uint8_t kProtocolSomfy = 0;
constexpr uint8_t kProtocolQMotion = 1;
constexpr uint8_t kProtocolRS485 = 2;
constexpr uint32_t kBlindsFade = 1234;
constexpr uint32_t kModifierCommandEntry = 16;

// An incoming time stamp this far from now (either way) is replaced by now.
constexpr int32_t kTimeStampTolerance = 1000;
// The counter travels in the message and grows by one at each entry that sends it on. Values 0 to
// 5 are routed nested on this thread, 6 to 10 go through the root queue, and 11 or more sends
// nothing at all.
constexpr uint8_t kRecursionDisable = 11;
constexpr uint8_t kRecursionQueue = 6;
// Transient byte 11: deferred sends also go to the BrenikNet clients.
constexpr uint8_t kSavedBrenikNetFlag = 0x10;
// The hold time that means "expire now".
constexpr uint32_t kHoldExpireNow = 0xFFFF;
// The system-wide test option of the more-preferences word: emergency tests
// then repeat every minute.
constexpr uint32_t kTestOptionBit = 1u << 11;
// The workgroup option bit that TimeUp watches: daylight saving.
constexpr uint32_t kDaylightSavingFlag = 1u << 2;
// Wake-up margins: a wake-up already due this close is kept.
constexpr uint64_t kRoutingWakeUpMargin = 250;
constexpr uint64_t kScheduleWakeUpMargin = 5;

// One earliest wake-up time is shared by all entries of the program. Relaxed ordering is enough
// because only the number itself is exchanged: no other data is published through it.
std::atomic<uint32_t> g_nextWakeUp{CXEventBase::kNoWakeUp};

// Scene words carry the action code in bits 0 to 7 and the scene byte in bits 8 to 15. In
// 0x0005120E the code is 0x0E (14) and the scene byte 0x12. The helpers below replace one field
// and leave the upper half as it was.
uint8_t ActionOf(uint32_t word)
{
    return static_cast<uint8_t>(word & 0xFF);
}

uint8_t SceneByteOf(uint32_t word)
{
    return static_cast<uint8_t>((word >> 8) & 0xFF);
}

uint32_t WithAction(uint32_t word, uint8_t code)
{
    return (word & 0xFFFFFF00u) | code;
}

uint32_t WithSceneByte(uint32_t word, uint8_t byte1)
{
    return (word & 0xFFFF00FFu) | (uint32_t{byte1} << 8);
}

// The incoming scene taken into a word that keeps its own block: a special
// code (no block of its own) comes over whole.
uint32_t WithIncomingScene(uint32_t word, uint32_t incoming)
{
    const uint8_t byte1 = SceneByteOf(incoming);
    if (byte1 >= BigSceneType::kFirstSpecialScene)
        return WithSceneByte(word, byte1);
    // Only bits 8 to 11 change, so the word keeps its own block. With scene byte 0x30 in the word
    // and an ordinary incoming 0x27 the result is 0x37.
    return (word & 0xFFFFF0FFu) | (incoming & 0x00000F00u);
}

std::string AddressText(uint32_t hostOrder)
{
    std::string text;
    return IPv4ToString(htonl(hostOrder), text);
}

std::string PacketText(const uint8_t* bytes, uint16_t count)
{
    // There is room for four characters for each byte of a full data packet, plus one spare that
    // the conversion is not given. A caller must therefore not ask for more than kDataPacketSize
    // bytes. The string is cut by the returned length, not by a terminator.
    char text[4 * CXEventBase::kDataPacketSize + 1] = {};
    const uint16_t written = BytesToEscapedText(bytes, count, text, sizeof(text) - 1, false);
    return std::string(text, written);
}

// Local seconds since 1970 to the day of the week, Sunday 0 (1970-01-01 was a Thursday).
bool IsSunday(uint32_t localSeconds)
{
    // Day 0 gives 4, a Thursday; day 3 gives 7 % 7 = 0, which is Sunday 4 January 1970. The
    // seconds must already be local time, or the day changes at the wrong hour.
    return (localSeconds / kSecondsPerDay + 4) % 7 == 0;
}

// The routing-entry container an entry's messages are routed through: its
// parent when that is one, else its router's (a schedule entry's).
CXEvents* RoutingContainerOf(const CXEventBase& entry)
{
    if (auto* events = dynamic_cast<CXEvents*>(entry.GetParent()))
        return events;
    // The root is tested before the router is asked for, and the router must be able to have
    // children before a child is looked up. The result is null when a link is missing, so each
    // caller has to test it before routing.
    CXNode* router = entry.GetRootNode() != nullptr ? entry.GetRouterNode() : nullptr;
    if (router == nullptr || !router->CanHaveChildren())
        return nullptr;
    return dynamic_cast<CXEvents*>(router->GetChild(SysXPseudoSubnetRoutingEntries));
}

CSysXRoot* SystemRootOf(const CXEventBase& entry)
{
    return entry.GetSystemRootNode() != nullptr ? entry.GetSystemRoot() : nullptr;
}

// The router this program runs: the system root's local domain.
CXDomain* LocalRouterOf(const CXEventBase& entry)
{
    CSysXRoot* root = SystemRootOf(entry);
    // The plain root stands in when there is no system root. A non-null router is therefore no
    // proof of a system root, and callers that need one test SystemRootOf as well.
    if (root == nullptr && entry.GetRootNode() != nullptr)
        root = entry.GetRoot();
    return root != nullptr ? root->GetLocalDomain() : nullptr;
}

} // namespace

// ---- Trigger handling ---------------------------------------------------------------------

bool CXEventBase::HandleTrigger(const CXMsg* header, const WfmAction& record, uint16_t parameter,
                                uint32_t evaluationTime, bool forceQueue)
{
    // The result tells the caller whether the trigger is used up. It is kept apart from the result
    // of Process, which only says whether observers must hear of changed transient data.
    const bool actionable = IsActionable(record, evaluationTime);
    const uint8_t code = GetActionCode();
    // These engines run even when not actionable, so that their states keep up.
    const bool keepsState = code == kPresenceDetection || code == kLightSensor || code == kCallSceneFixed ||
                            code == kOpenLoopConstantLight || code == kLightOverTime;
    if (!actionable && !keepsState)
        return false;

    bool consumed = false;
    bool notConsumed = false;
    if (Process(header, record, parameter, actionable, forceQueue, consumed, notConsumed))
        NotifyObservers(ONT_UpdateNodeTransient, 0);
    // The engine's verdict comes first and "consumed" wins if both flags are set. An engine that
    // sets neither leaves the decision to the entry's own cancel option.
    if (consumed)
        return true;
    if (notConsumed)
        return false;
    return IsCancelTriggerSceneRecall();
}

bool CXEventBase::IsActionable(const WfmAction& record, uint32_t evaluationTime) const
{
    // The recursion guard's block comes before the forced test, so even a timer expiry cannot run
    // an entry that has been temporarily disabled.
    if (IsTemporarilyDisabled()) {
        DIAG_LOG(kFeatureProcess, DL_WARNING, 0,
                 "CXEventBase::IsActionable ignores \"%s\" (@%d) because it is temporarily disabled!",
                 GetName(0).c_str(), static_cast<int>(GetID() + 1));
        return false;
    }
    // A forced record passes over the disabled status only; the condition below still has to hold.
    // The expiry of a routing entry's timer is forced in this way, so a link already pending can
    // finish after the entry was disabled.
    if (!record.IsForced() && (GetNodeStatus() & kStatusDisabled) != 0)
        return false;
    return EvaluateCondition(GetConditionRef(), TickToMyTime(evaluationTime), 0, 0) != 0;
}

// ---- Process ------------------------------------------------------------------------------

bool CXEventBase::Process(const CXMsg* header, const WfmAction& record, uint16_t parameter, bool actionable,
                          bool forceQueue, bool& consumed, bool& notConsumed)
{
    const uint32_t trigger = GetTrigger();
    if (DiagShouldLog(kFeatureProcess, DL_DETAIL)) {
        const BigSceneType word(trigger);
        DiagLog(kFeatureProcess, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() Action: %s - begin %ld.%ld.%ld - %s\n",
                GetActionName(word.Action()).c_str(), static_cast<long>(word.Group()),
                static_cast<long>(word.GetBlock()) + 1, static_cast<long>(word.GetScene()) + 1, GetName(0).c_str());
    }

    // A timer expiry has no header to read destinations from. The flag that ProcessLink saved in
    // the transient byte then stands in for it.
    const bool toBrenikNet = (header != nullptr && (header->GetDestinations() & Send_BrenikNetClients) != 0) ||
                             (GetTransientByte(kTrDestinationFlags) & kSavedBrenikNetFlag) != 0;

    // A stamp far from now (a router's clock, a stale queue) would make timed
    // engines misjudge: it becomes now.
    WfmAction incoming = record;
    const uint32_t now = NowTicks();
    // The unsigned difference read as signed stays right when the tick counter wraps: a stamp of
    // 0x00000010 against a now of 0xFFFFFFF0 gives 32, not a huge gap. An offset of 999 is kept
    // and one of 1000 is replaced. The change is made on the copy, so the caller's record keeps
    // its stamp.
    const int32_t offset = static_cast<int32_t>(incoming.GetTime() - now);
    if (offset >= kTimeStampTolerance || offset <= -kTimeStampTolerance)
        incoming.SetTime(now);

    // HandleTrigger still lets the state-keeping engines through when IsActionable has refused, so
    // the block has to be tested again here to stop them too.
    if (IsTemporarilyDisabled()) {
        DIAG_LOG(kFeatureProcess, DL_ERROR, 0,
                 "Circular or very deep redirects (from routing entry %s). This routing entry is disabled",
                 GetName(0).c_str());
        return false;
    }

    const uint8_t counter = incoming.GetRecursionCounter();
    if (counter >= kRecursionDisable) {
        DIAG_LOG(kFeatureProcess, DL_ERROR, 0, "Circular or very deep redirects (from routing entry %s)",
                 GetName(0).c_str());
        if (IsRedirectAction(GetTriggerCode())) {
            SetTemporarilyDisabled(true);
            DIAG_LOG(kFeatureProcess, DL_ERROR, 0, "%s is now disabled.", GetName(0).c_str());
        }
        return false;
    }
    // Queueing lets the nested calls on this thread unwind before the message is routed again. The
    // counter goes along in the payload, so a loop that runs through the queue still reaches the
    // limit above.
    if (counter >= kRecursionQueue) {
        forceQueue = true;
        DIAG_LOG(kFeatureProcess, DL_WARNING, 0,
                 "\x1b" "34mForcing the message to be queued because %d>70 OR "
                 "pPayloadFromIncomingMessage->GetRecursionCounter()>5 (is %d)",
                 0, static_cast<int>(counter));
    }

    // The outgoing action message.
    Outgoing out;
    // The fade time and the scene are only placeholders here: GenericSend or the engine decides
    // the fade, and SendOutgoing writes the scene word last.
    out.payload.SetTime(incoming.GetTime());
    out.payload.SetFadeTime(WfmAction::kNone);
    out.payload.SetScene(0xFFFFFFFF);
    // The raised counter goes into bits 16 to 23 above the incoming value: a value of 0x0080 that
    // arrives with counter 2 leaves as 0x00030080. Without this step a circular redirect would
    // never reach the limits tested above.
    uint32_t value = incoming.GetValue() | (static_cast<uint32_t>(static_cast<uint8_t>(counter + 1)) << 16);
    if (IsAllowFurtherRouting())
        value |= WfmAction::kRoutableBit;
    out.payload.SetValueWord(value);
    out.payload.SetColourBytes(incoming.ColourBytes());
    out.command = SysXAction;
    out.parameter = parameter;
    out.destinations = FilterDestinations(Send_Internal | (toBrenikNet ? Send_BrenikNetClients : 0u));
    out.forceQueue = forceQueue;

    const uint32_t action = GetAction();
    const uint32_t in = incoming.GetScene();
    const uint8_t inCode = ActionOf(in);
    const uint8_t code = ActionOf(action);
    switch (code) {
    // The three redirects differ in how much of the incoming scene byte they take over, and each
    // passes on the incoming action code. With 0x30 configured and an ordinary 0x27 coming in, the
    // scene redirect sends 0x30, the block redirect 0x37 and the group redirect 0x27.
    case kSceneRedirect:
        DIAG_LOG(kFeatureRedirect, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_SceneRedirect");
        // A retrigger ends here, whereas the block and group redirects below pass it on under its
        // own code.
        if (inCode == kPirRetrigger)
            return false;
        return GenericSend(out, incoming, WithAction(action, inCode), false, false);
    case kBlockRedirect:
        DIAG_LOG(kFeatureRedirect, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_BlockRedirect");
        return GenericSend(out, incoming, WithAction(WithIncomingScene(action, in), inCode), false, false);
    case kGroupRedirect:
        DIAG_LOG(kFeatureRedirect, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_GroupRedirect");
        return GenericSend(out, incoming, WithAction(WithSceneByte(action, SceneByteOf(in)), inCode), false, false);
    case kCorridorHold:
        DIAG_LOG(kFeatureHold, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_HoldRedirect");
        return ProcessCorridorHold(incoming, out);
    case kPresenceDetection:
        return ProcessPresenceDetection(header, incoming, out, actionable, consumed, notConsumed);
    case kLightSensor:
    case kOpenLoopConstantLight:
        return ProcessConstantLight(header, incoming, out, actionable, consumed, notConsumed);
    case kOpenLoopSceneRecall:
        return ProcessOpenLoopSceneRecall(header, incoming, out, actionable, consumed, notConsumed);
    case kSceneLink:
    case kBlockLink:
    case kGroupLink:
        return ProcessLink(incoming, out);
    case kScheduledRecall: {
        const BigSceneType word(action);
        DIAG_LOG(kFeatureSchedule, DL_INFO, 0, "\x1b" "34mCXEventBase::Process() WFM_Schedule %u.%u.%u",
                 static_cast<unsigned>(word.Group()), static_cast<unsigned>(word.GetBlock()) + 1,
                 static_cast<unsigned>(word.GetScene()) + 1);
        if (word.Group() == 0)
            return false;
        // The configured kind serves both as the message parameter and as the action code of the
        // scene word, so the two agree. The entry's own fade time is used if it has one.
        const uint8_t kind = GetScheduledRecallKind();
        out.parameter = kind;
        return GenericSend(out, incoming, WithAction(action, kind), true, false);
    }
    case kEnable:
    case kDisable:
        DIAG_LOG(kFeatureProcess, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_Enable or WFM_Disable");
        out.command = SysXEnable;
        out.parameter = code == kEnable ? 1 : 0;
        return GenericSend(out, incoming, action, true, false);
    case kDaylightSavingEnable:
    case kDaylightSavingDisable: {
        DIAG_LOG(DF_EVENTS, DL_DETAIL, 0,
                 code == kDaylightSavingEnable ? "\x1b" "34mCXEventBase::Process() WFM_DaylightSavingEnable"
                                               : "\x1b" "34mCXEventBase::Process() WFM_DaylightSavingDisable");
        // This acts on the local router directly and sends no message. TimeUp compares the
        // router's daylight-saving flag before and after the trigger to see whether it was
        // switched off.
        CXDomain* local = LocalRouterOf(*this);
        if (local == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            local->SetDaylightSaving(code == kDaylightSavingEnable);
        return false;
    }
    case kCallSceneFixed:
        return ProcessCallSceneFixedLight(incoming, out, actionable, consumed, notConsumed);
    case kEmergencyFunctionTest:
    case kEmergencyDurationTest:
        return ProcessEmergencyTest(out);
    case kSceneEthernet:
    case kTimeEthernet:
        return ProcessEthernetOutput(incoming, out);
    case kSunTracking:
        return ProcessSunTracking(header, incoming, out, actionable, consumed, notConsumed);
    case kLightOverTime:
        return ProcessLightOverTime(header, incoming, out, actionable, consumed, notConsumed);
    case kBlindsSomfy:
    case kBlindsQMotion:
    case kBlindsRS485:
        return ProcessBlinds(incoming, out);
    case kBlindsRedirect:
        return ProcessBlindsRedirect(incoming, out);
    default:
        break;
    }
    static_assert(kFirstUnknownCode == kBlindsRedirect + 1, "every code from 106 on has no behaviour");
    // A code without a case of its own, for example 20 as an entry's action, is reported and then
    // still sent unchanged with the entry's fade time.
    ReportAssert(kModule, __LINE__);
    return GenericSend(out, incoming, action, true, false);
}

// ---- The common tail ------------------------------------------------------------------------

bool CXEventBase::GenericSend(Outgoing& out, const WfmAction& incoming, uint32_t sceneWord, bool useEntryFade,
                              bool result)
{
    // The fade is chosen in order: the entry's own where the action uses it, then the incoming
    // one, and otherwise the kNone that Process put there. An entry set to kNone that receives a
    // fade of 500 therefore sends 500.
    const uint32_t entryFade = useEntryFade ? GetFadeTime() : WfmAction::kNone;
    if (entryFade != WfmAction::kNone)
        out.payload.SetFadeTime(entryFade);
    else if (incoming.GetFadeTime() != WfmAction::kNone)
        out.payload.SetFadeTime(incoming.GetFadeTime());
    // Group 0 means there is no target. Nothing is sent and the answer is false, whatever result
    // the caller passed in.
    if (GroupOf(sceneWord) == 0)
        return false;
    SendOutgoing(out, sceneWord);
    return result;
}

// Both ways of sending share this one message. If the header cannot be built or no routing
// container is found, the message is reported and dropped; the caller gets no sign of it, so
// GenericSend returns its result all the same.
void CXEventBase::SendOutgoing(Outgoing& out, uint32_t sceneWord)
{
    out.payload.SetScene(sceneWord);
    SysXMsgBuffer buffer{};
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = GroupOf(sceneWord) & SYSX_ADDR_ROUTER_MASK;
    CXMsg msg;
    // The message has to be built from the header words first, since the operation and the payload
    // are then added to it.
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(out.command, out.parameter));
    msg.SetPayload(out.payload.Bytes(), static_cast<uint16_t>(WfmAction::kSize));
    if (out.forceQueue) {
        // Routed later by the root thread: it cannot recurse into this one.
        PostToRootQueue(msg);
        return;
    }
    msg.SetDestinations(out.destinations);
    CXEvents* container = RoutingContainerOf(*this);
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Other entries run inside this call and a circular redirect can come back to this very entry
    // before it returns. Engines therefore store their transient state before they send, not
    // after.
    container->MessageFromQ(msg, nullptr);
}

// ---- Per action code ------------------------------------------------------------------------

bool CXEventBase::ProcessCorridorHold(const WfmAction& record, Outgoing& out)
{
    const uint32_t in = record.GetScene();
    // The entry keeps its own group and block, takes the incoming scene and sends the retrigger
    // code whatever kind of call came in. The switch below only decides whether the call counts as
    // activity and how long the hold is.
    const uint32_t word = WithAction(WithIncomingScene(GetAction(), in), kPirRetrigger);
    out.parameter = kPirRetrigger;
    uint32_t hold = 0;
    // Scene numbers count from 0 in the code, so the limit of 12 below stands for scene 13. Codes
    // without a case, such as the modifiers up and down, send no hold.
    switch (ActionOf(in)) {
    case kCallSceneFixed:
    case kCallSceneConstant:
        // Scenes 13-16 are the special scenes: they hold nothing.
        if (SceneByteOf(in) < BigSceneType::kFirstSpecialScene && BigSceneType(in).GetScene() >= 12)
            return false;
        break;
    case kModifyProportion:
        break;
    case kDirectProportion:
    case kDirectLevel:
    case kDirectLevelOther:
        // A direct call to level zero switches the light off, so it does not count as activity.
        if (record.GetValue() == 0)
            return false;
        break;
    case kPirRetrigger:
        // Only a retrigger brings a hold time of its own, and 300 is passed on as 300. The value
        // 0xFFFF stops this entry's timer and goes out as 0; the scene and level calls above also
        // send 0.
        hold = record.GetFadeTime();
        if (hold == kHoldExpireNow) {
            DisarmTimer();
            hold = 0;
        }
        break;
    default:
        return false;
    }
    // Presence detection reads the hold as "occupied that long ago".
    out.payload.SetFadeTime(hold);
    out.payload.SetValue(static_cast<uint16_t>(hold));
    // This does not go through GenericSend, which would put the incoming fade time over the hold
    // just set: a scene call with a fade of 200 would then go out as a hold of 200 instead of 0.
    // The group test has to be made here for the same reason.
    if (GroupOf(word) != 0)
        SendOutgoing(out, word);
    return false;
}

// A link runs in two passes. An ordinary scene call stores the word to send and starts the timer;
// when the timer ends, TimeUp comes back with a forced record and the stored word is sent.
bool CXEventBase::ProcessLink(const WfmAction& record, Outgoing& out)
{
    DIAG_LOG(kFeatureLink, DL_DETAIL, 0,
             "\x1b" "34mCXEventBase::Process() WFM_SceneLink or WFM_BlockLink or WFM_GroupLink");
    if (record.IsForced()) {
        // The link time has run out.
        if (GetOptionBit(kOptLinkAbortTest)) {
            DIAG_LOG(kFeatureLink, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() testing for LCD compatible termination");
            const BigSceneType trigger(GetTrigger());
            CXNode* groups = GetRootNode() != nullptr ? GetGroupsNode() : nullptr;
            const uint16_t last = trigger.GetLastSceneInBlock(groups);
            DIAG_LOG(kFeatureLink, DL_DETAIL, 0,
                     "\x1b" "31mCXEventBase::Process() - Link Scene change Test - TriggerGBSA.GetBigScene: %u != "
                     "TriggerLastScene: %u",
                     static_cast<unsigned>(trigger.SceneByte()), static_cast<unsigned>(last));
            // The trigger's own scene must still be the last one called in its block. With trigger
            // byte 0x12 a last scene of 0x15 drops the link, while 0x12 lets it go on. 0xFFFF is
            // no scene and never aborts.
            if (last != trigger.SceneByte() && last != 0xFFFF) {
                DIAG_LOG(kFeatureLink, DL_DETAIL, 0,
                         "\x1b" "31mCXEventBase::Process() link timeout expired and link scene changed - link aborted");
                return true;
            }
        }
        DIAG_LOG(kFeatureLink, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() link timeout expired - ok to proceed");
        // The record of an expiry holds the entry's configured action, not the call that started
        // the link. The target and the call's code must therefore come from the word stored in the
        // first pass.
        const uint32_t link = GetTransientWord(kTrPendingLink);
        out.parameter = ActionOf(link);
        GenericSend(out, record, link, true, true);
        return true;
    }

    const uint32_t in = record.GetScene();
    const uint8_t inCode = ActionOf(in);
    if (inCode != kCallSceneFixed && inCode != kCallSceneConstant)
        return true;
    DIAG_LOG(kFeatureLink, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() link scene - starting timeout");
    // The target is made up as in the matching redirect: a scene link keeps its own scene byte, a
    // block link takes the incoming scene number, and a group link takes the whole scene byte.
    uint32_t link = WithAction(GetAction(), inCode);
    if (GetActionCode() == kBlockLink)
        link = WithIncomingScene(link, in);
    else if (GetActionCode() == kGroupLink)
        link = WithSceneByte(link, SceneByteOf(in));
    SetTransientWord(kTrPendingLink, link, false);
    // The deferred send goes where this one would have gone.
    const uint8_t saved = GetTransientByte(kTrDestinationFlags);
    // Only this one bit is changed, because the other bits of the byte belong to other uses.
    const uint8_t flags = (out.destinations & Send_BrenikNetClients) != 0
                              ? static_cast<uint8_t>(saved | kSavedBrenikNetFlag)
                              : static_cast<uint8_t>(saved & ~kSavedBrenikNetFlag);
    SetTransientByte(kTrDestinationFlags, flags, false);
    // The link duration is never shortened by test mode.
    DisarmTimer();
    // A further scene call during the wait replaces the pending word and starts the time again. Of
    // two calls within one link duration only the second is sent.
    ArmTimer(GetLinkDuration());
    DIAG_LOG(kFeatureLink, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() Link end");
    return true;
}

bool CXEventBase::ProcessCallSceneFixedLight(const WfmAction& record, Outgoing& out, bool actionable, bool& consumed,
                                             bool& notConsumed)
{
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_CallSceneFixedLight");
    const uint8_t inCode = ActionOf(record.GetScene());
    if (inCode != kCallSceneFixed && inCode != kCallSceneConstant)
        return false;
    // This engine is entered even when its condition fails or it is disabled. The scene call is
    // then taken out of further handling without anything being sent.
    if (!actionable) {
        consumed = true;
        return false;
    }
    if (IsSearchFlag()) {
        notConsumed = true;
        return false;
    }
    // Only a first-level scene call becomes the configured kind.
    if (record.GetRecursionCounter() > 1) {
        // Counters 0 and 1 go on to the send, 2 and above stop here. The message sent below
        // carries the entry's own trigger word, so it can match this entry again; it leaves with
        // the counter raised, and this test ends the round.
        consumed = true;
        return false;
    }
    // The option picks the call kind, and the same code goes into both the parameter and the
    // trigger word, so the scene stays as it was called and only its kind changes.
    const uint8_t code = GetOptionBit(kOptConstantLight) ? kCallSceneConstant : kCallSceneFixed;
    out.parameter = code;
    return GenericSend(out, record, WithAction(GetTrigger(), code), false, false);
}

// The test goes out in a message of its own through the root queue, so the prepared outgoing
// message, with its counter and destinations, plays no part.
bool CXEventBase::ProcessEmergencyTest(Outgoing& /*out*/)
{
    DIAG_LOG(kFeatureEmergency, DL_INFO, 0,
             "\x1b" "34mCXEventBase::Process() WFM_Emergency_Function_Test or WFM_Emergency_Duration_Test");
    const uint8_t code = GetActionCode();
    const bool outOfBand = IsSearchFlag();
    WfmAction test;
    uint32_t word = GetAction();
    if (outOfBand) {
        test.SetTime(MyTimeNow(false, true));
        if (GroupOf(word) != 0)
            ReportAssert(kModule, __LINE__);
        // An out-of-band test is not addressed to a group. If one is configured it is reported and
        // then cut off, leaving only the scene byte and the action code.
        word &= 0x0000FFFFu;
        test.SetFadeTime(0);
    } else {
        test.SetFadeTime(GetFadeTime());
    }
    test.SetScene(word);

    CXEvents* container = RoutingContainerOf(*this);
    if (container == nullptr)
        return false;
    SysXMsgBuffer buffer{};
    // If the message cannot be built nothing is posted, but the repeat under the test option
    // further down is still set up.
    if (container->BuildLightingMessage(buffer.data(), &test, nullptr)) {
        CXMsg msg;
        bool send = msg.ChangeTree(buffer.data(), false);
        if (!send)
            ReportAssert(kModule, __LINE__);
        if (send && outOfBand) {
            // The command can only be replaced once the message has been built from the buffer. A
            // test in the normal band keeps the lighting command it was built with.
            msg.SetCommand(code == kEmergencyFunctionTest ? SysXStartEmergencyOOBFT : SysXStartEmergencyOOBDT);
            // The out-of-band duration test runs on Sundays only.
            if (code == kEmergencyDurationTest && !IsSunday(MyTimeNow(false, true)))
                send = false;
        }
        if (send)
            PostToRootQueue(msg);
    }

    if ((GetSystemOptions().GetMorePreferences() & kTestOptionBit) != 0) {
        // Under test the entry comes round again at the start of the next minute.
        const uint32_t local = MyTimeNow(false, true);
        const uint32_t minutes = (local % kSecondsPerDay) / 60;
        // The entry's time is counted in seconds of the local day. At 10:12:34 the day is 36754
        // seconds old, which is minute 612, so the new time is 613 * 60 = 36780, or 10:13:00.
        SetTimeWord((minutes + 1) * 60, false);
        CXNode* router = GetRootNode() != nullptr ? GetRouterNode() : nullptr;
        CXNode* scheduler =
            router != nullptr && router->CanHaveChildren() ? router->GetChild(SysXPseudoSubnetScheduler) : nullptr;
        // The scheduler comes with its own issue; its queue is woken to re-read its times.
        if (auto* queue = dynamic_cast<CXQueue*>(scheduler))
            queue->MySetEvent(CXQueue::EventWakeup);
    }
    return false;
}

bool CXEventBase::ProcessEthernetOutput(const WfmAction& record, Outgoing& out)
{
    const uint8_t inCode = ActionOf(record.GetScene());
    // Dimming steps and retriggers can repeat quickly and select no scene, so they neither send
    // the packet nor pass on the entry's own action.
    if (inCode == kModifierUp || inCode == kModifierDown || inCode == kPirRetrigger) {
        DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                 "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - Ignoring action");
        return false;
    }
    CXDomain* local = LocalRouterOf(*this);
    // Without a system root or local router the packet is left out, but the entry's action is
    // still sent to its group.
    if (SystemRootOf(*this) == nullptr || local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return GenericSend(out, record, GetAction(), true, false);
    }
    const uint32_t localAddress = local->GetIPv4().Get();
    const uint32_t transmitter = GetTransmissionRouter();
    const uint32_t destination = GetDestinationIpAddress();
    DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
             "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - IP:%s, TxAddress:%s, RxAddress:%s",
             AddressText(localAddress).c_str(), AddressText(transmitter).c_str(), AddressText(destination).c_str());

    // The same entry can run on several routers. Only the one whose address is named as the
    // transmitter sends the packet, so the receiver gets it once; the others go straight on to the
    // send at the end.
    if (localAddress == transmitter) {
        const uint16_t port = GetIPPort();
        const uint16_t protocol = GetIPProtocol();
        const uint8_t* packet = GetDataPacket(); // null (reported) for a short record
        if (GetOptionBit(kOptPacketSuppressed)) {
            DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - td:%u",
                     1u);
        } else if (packet != nullptr) {
            const uint16_t stored = GetDataPacketLength();
            const std::string text = PacketText(packet, kDataPacketSize);
            DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                     "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - EthIODataPacketLength - %u, buff: %s",
                     static_cast<unsigned>(stored), text.c_str());
            DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                     "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - EthIOStrFieldSz:%u, "
                     "EthIODataPacketLength:%u, buff:%s",
                     static_cast<unsigned>(kDataPacketSize), static_cast<unsigned>(stored), text.c_str());
            const uint16_t length = GetSendLength();
            DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                     "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - explicit msglen:%u",
                     static_cast<unsigned>(length));
            if (stored == 0)
                DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                         "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - calculated msglen:%u",
                         static_cast<unsigned>(kDataPacketSize));
            DIAG_LOG(kFeatureEthernet, DL_DETAIL, 0,
                     "\x1b" "34mCXEventBase::Process() WFM_SceneEIO/WFM_ScheduleEIO - Dest:%s, Port:%d, "
                     "TCPnotUDP:%d, String:%s, msglen:%u",
                     AddressText(destination).c_str(), static_cast<int>(port), static_cast<int>(protocol),
                     PacketText(packet, length).c_str(), static_cast<unsigned>(length));
            // Protocol 0 is UDP and 1 is TCP. Any other value is reported and then sent by TCP,
            // since the branches below only ask whether it is zero.
            if (protocol != 0 && protocol != 1)
                ReportAssert(kModule, __LINE__);
            // The text-protocol server sends them from its own socket and connections.
            if (auto* server = dynamic_cast<CBrenikNet*>(SystemRootOf(*this)))
                server->AVSendExternal(packet, length, IPv4(NetU32(destination)).Stored(), port, protocol != 0);
            else if (protocol == 0)
                CEthernetOutput::AVSendMsgViaUDP(packet, length, destination, port);
            else
                CEthernetOutput::AVSendMsgViaTCP(packet, length, destination, nullptr, port, true);
        }
    }
    // The network packet comes in addition to the action: an entry with a group in its action word
    // also sends that, and with group 0 GenericSend sends nothing.
    return GenericSend(out, record, GetAction(), true, false);
}

// The engine state byte says whether somebody has taken the blinds into local control. While it is
// set, calls from other groups do not move the blinds, until a constant scene call on the blinds'
// own group hands them back.
bool CXEventBase::ProcessBlinds(const WfmAction& record, Outgoing& out)
{
    const uint32_t in = record.GetScene();
    const uint8_t inCode = ActionOf(in);
    if (inCode != kCallSceneFixed && inCode != kCallSceneConstant && inCode != kModifierUp && inCode != kModifierDown)
        return false;
    DIAG_LOG(kFeatureBlinds, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() WFM_BlindsControlSomfy/QMotion/RS485");
    CXDomain* local = LocalRouterOf(*this);
    if (SystemRootOf(*this) == nullptr || local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t localAddress = local->GetIPv4().Get();
    const uint32_t transmitter = GetTransmissionRouter();
    DIAG_LOG(kFeatureBlinds, DL_DETAIL, 0,
             "\x1b" "34mCXEventBase::Process() WFM_BlindsControlSomfy/QMotion/RS485 IP: 0x%08x, IP_RDRT: 0x%08x",
             localAddress, transmitter);

    const bool localControl = GetTransientByte(kTrEngineState) != 0;
    if (localControl)
        DIAG_LOG(kFeatureBlinds, DL_DETAIL, 0,
                 "\x1b" "34mCSysXRoutingEntryBase::Process() WFM_BlindsControlSomfy/QMotion/RS485 in local control");
    // Only the router named as the transmitter drives the blinds.
    const bool fromThisRouter = transmitter == localAddress || transmitter == 0xFFFFFFFF;
    bool send = !localControl && fromThisRouter;

    const uint8_t code = GetActionCode();
    uint8_t sceneByte = SceneByteOf(in);
    // Example for these two kinds: in local control another group calls scene byte 0x03, which is
    // stored but not sent. A constant scene call on the blinds' own group then clears the state
    // and sends the command stored for scene 3. RS485 entries skip this and neither set nor clear
    // the state.
    if (code == kBlindsSomfy || code == kBlindsQMotion) {
        if (GroupOf(in) == GroupOf(GetAction())) {
            // A command on the blinds' own group.
            if (inCode == kCallSceneConstant) {
                SetTransientByte(kTrEngineState, 0, false);
                sceneByte = GetTransientByte(kTrLastScene);
            } else {
                SetTransientByte(kTrEngineState, 1, false);
            }
            // Commands on the blinds' own group are carried out even in local control; only the
            // transmitter test still applies.
            send = fromThisRouter;
        } else {
            SetTransientByte(kTrLastScene, sceneByte, false);
        }
    }
    CXEvents* container = RoutingContainerOf(*this);
    // Routers that are not the transmitter leave only here, after the state and the last scene
    // have been stored, so their bytes follow the same calls.
    if (!send || container == nullptr)
        return false;

    // The command and position of the call.
    uint8_t command = 0;
    uint8_t position[2] = {0, 0};
    if (code != kBlindsRS485) {
        if (inCode == kModifierUp || inCode == kModifierDown) {
            // Entry 16 lies behind the sixteen scene entries 0 to 15 and holds the command for
            // dimming. A zero means none is configured and nothing is sent; otherwise the command
            // is always 4 with fixed position bytes.
            if (GetCommandByte(kModifierCommandEntry) == 0)
                return false;
            command = 4;
            position[0] = inCode == kModifierUp ? 0x00 : 0xFF;
            position[1] = inCode == kModifierUp ? 0x01 : 0xFF;
        } else {
            // A special code (off, minimum, ...) has no blinds scene.
            if (sceneByte >= BigSceneType::kFirstSpecialScene)
                return false;
            // The block is dropped, so scene bytes 0x13 and 0x23 both use entry 3. A scene whose
            // command is 0 does not move the blinds.
            const uint32_t scene = sceneByte & 0x0F;
            command = GetCommandByte(scene);
            if (command == 0)
                return false;
            const uint16_t value = GetPositionByte(scene);
            // The position is split with its low byte first: 0x0132 goes out as 0x32, 0x01.
            position[0] = static_cast<uint8_t>(value & 0xFF);
            position[1] = static_cast<uint8_t>(value >> 8);
        }
    }

    WfmAction blinds = out.payload;
    // All three kinds are sent under this one action code. The receiver tells them apart by the
    // protocol number in the first byte of the data block.
    blinds.SetScene(WithAction(GetAction(), kBlindsSomfy));
    blinds.SetFadeTime(kBlindsFade);
    // The lighting message is built for its header and addressing; its payload is replaced by the
    // data block before it is posted.
    SysXMsgBuffer buffer{};
    if (!container->BuildLightingMessage(buffer.data(), &blinds, nullptr))
        return false;
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Every byte of the block has a value: reserved bytes go out as zero.
    uint8_t block[2 + kDataPacketSize] = {};
    // Somfy and QMotion blocks are both 12 bytes long, although QMotion fills only the first six.
    // RS485 sets its own size: a packet of 20 bytes makes a block of 22.
    uint16_t size = 12;
    if (code == kBlindsRS485) {
        const uint8_t* packet = GetDataPacket();
        if (packet == nullptr)
            return false;
        // The length has to fit both the single length byte and the kDataPacketSize bytes left in
        // the block behind the two head bytes.
        const uint16_t length = GetSendLength();
        block[0] = kProtocolRS485;
        block[1] = static_cast<uint8_t>(length);
        std::memcpy(block + 2, packet, length);
        size = static_cast<uint16_t>(2 + length);
    } else if (code == kBlindsQMotion) {
        block[0] = kProtocolQMotion;
        block[1] = static_cast<uint8_t>(GetInterfaceId());
        block[2] = static_cast<uint8_t>(GetRFChannel());
        block[3] = command;
        block[4] = position[0];
        block[5] = position[1];
    } else {
        // The address is turned to network order so that its four bytes lie in the block in the
        // order they are written. Bytes 2, 3 and 9 keep their zeros.
        const uint32_t destination = htonl(GetSomfyDestination());
        block[0] = kProtocolSomfy;
        block[1] = static_cast<uint8_t>(GetDestinationType());
        std::memcpy(block + 4, &destination, 4);
        block[8] = command;
        block[10] = position[0];
        block[11] = position[1];
    }
    msg.SetPayload(block, size);
    PostToRootQueue(msg);
    return false;
}

// Local control works as in ProcessBlinds, but the result is an ordinary redirected call instead
// of a data block, and no transmitter is checked.
bool CXEventBase::ProcessBlindsRedirect(const WfmAction& record, Outgoing& out)
{
    const uint32_t in = record.GetScene();
    const uint8_t inCode = ActionOf(in);
    const bool localControl = GetTransientByte(kTrEngineState) != 0;
    if (localControl)
        DIAG_LOG(kFeatureBlinds, DL_DETAIL, 0,
                 "\x1b" "34mCSysXRoutingEntryBase::Process() WFM_BlindsControlRedirect in local control");
    uint8_t passCode = inCode;
    uint8_t sceneByte = SceneByteOf(in);
    bool pass = !localControl;
    // A call on the target group itself comes from the local side. Codes not named below, such as
    // a direct level, leave the state alone and pass only while local control is off.
    if (GroupOf(in) == GroupOf(GetAction())) {
        if (inCode == kCallSceneFixed || inCode == kModifierUp || inCode == kModifierDown) {
            SetTransientByte(kTrEngineState, 1, false);
            pass = true;
        } else if (inCode == kCallSceneConstant) {
            // Back to automatic: the scene the automation last asked for.
            SetTransientByte(kTrEngineState, 0, false);
            // The constant call only serves to hand the blinds back, so the stored scene is sent
            // as a fixed call. If automation last asked for scene byte 0x04, that one goes out
            // with code 14.
            passCode = kCallSceneFixed;
            sceneByte = GetTransientByte(kTrLastScene);
            pass = true;
        }
    } else {
        // The wish of another group is stored even while local control holds it back, so that the
        // hand-over above finds the latest one.
        SetTransientByte(kTrLastScene, sceneByte, false);
    }
    if (!pass)
        return false;
    out.parameter = passCode;
    // The message goes to the same group whose fixed calls switch local control on. If it were
    // routed further it could return here as such a command, so the routable bit that Process may
    // have set is taken off again.
    out.payload.SetRoutable(false);
    return GenericSend(out, record, WithAction(WithSceneByte(GetAction(), sceneByte), passCode), false, false);
}

// ---- Timers -----------------------------------------------------------------------------------

bool CXEventBase::TimeUp(uint32_t time)
{
    CXDomain* local = LocalRouterOf(*this);
    const bool daylightBefore = local != nullptr && (local->GetDiscoFlags() & kDaylightSavingFlag) != 0;

    // An expiry has no incoming message, so a record is made up from the entry itself: its action
    // as the scene, its own fade time and the present ticks, which the time-stamp check then
    // accepts.
    WfmAction record;
    record.SetTime(NowTicks());
    record.SetFadeTime(GetFadeTime());
    record.SetScene(GetAction());
    uint32_t value = WfmAction::kRoutableBit;
    // Only routing entries treat their own expiry as "timeout expired".
    if (GetFamily() == static_cast<uint32_t>(NF_RouterEntry))
        value |= WfmAction::kForceBit;
    record.SetValueWord(value);
    DIAG_LOG(kFeatureTimeUp, DL_INFO, 0, "CXEventBase::TimeUp() - %s", GetName(0).c_str());

    // The condition is evaluated for the time the timer was due, while the record carries the
    // present time. Messages are queued, not routed from inside the timer handling, and the
    // consumed result has no meaning without an incoming message.
    HandleTrigger(nullptr, record, kCallSceneFixed, ClockToTimeStamp(time), true);

    const bool daylightAfter = local != nullptr && (local->GetDiscoFlags() & kDaylightSavingFlag) != 0;
    // The result is true only if this run switched daylight saving off. Switching it on, or having
    // no local router, gives false.
    return daylightBefore && !daylightAfter;
}

void CXEventBase::SetNextTimeUp(uint32_t time)
{
    const uint32_t family = GetFamily();
    if (family == CXNode::kNoFamily) {
        ReportAssert("XNode", __LINE__);
        return;
    }
    // For a routing entry due at 10000 a stored wake-up of 10200 is kept, although it is 200 late,
    // and one of 10250 is replaced. A schedule entry accepts 10004 but not 10005. The sum is made
    // in 64 bits so that a time near the top of the range cannot wrap to a small one.
    const uint64_t margin =
        family == static_cast<uint32_t>(NF_RouterEntry) ? kRoutingWakeUpMargin : kScheduleWakeUpMargin;
    uint32_t current = g_nextWakeUp.load(std::memory_order_relaxed);
    // If another thread changes the value in between, the failed exchange reloads it and the test
    // is made again, so an earlier time stored meanwhile is not overwritten.
    while (!(current < uint64_t{time} + margin)) {
        if (g_nextWakeUp.compare_exchange_weak(current, time, std::memory_order_relaxed))
            break;
    }
}

uint32_t CXEventBase::GetNextWakeUp()
{
    return g_nextWakeUp.load(std::memory_order_relaxed);
}

// Unlike SetNextTimeUp this stores the time without comparing, so it can also move the wake-up
// later or clear it with kNoWakeUp.
void CXEventBase::SetNextWakeUp(uint32_t time)
{
    g_nextWakeUp.store(time, std::memory_order_relaxed);
}

// ---- Messages to the entry ----------------------------------------------------------------------

void CXEventBase::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    const uint16_t command = msg.OperationCommandOrNone();
    // A message without an operation has no parameter to read, so it is reported and left to the
    // node before the switch.
    if (command == CXMsg::kNoCommand) {
        ReportAssert("SysXMessageWrapper", __LINE__);
        CXNode::MessageIn(msg, replyBuffer);
        return;
    }
    const uint16_t parameter = msg.GetParameter();
    switch (command) {
    case SysXEnable:
        // Entries are enabled through their options, not by this message.
        ReportAssert(kModule, __LINE__);
        CXNode::MessageIn(msg, replyBuffer);
        break;
    case SysXUIBrowseSet:
    case SysXBrowseSetReply:
        CXNode::MessageIn(msg, replyBuffer);
        // Observers are told after the node has handled the data, so that they read the new
        // values. A message without payload changes nothing and stays silent.
        if (msg.GetPayloadSize() > 0)
            NotifyObservers(ONT_UpdateNodeTransient, 0);
        break;
    case SysXUIBrowseFile:
        // The running state is set again from the stored option before the node handles the
        // request, so the two agree by then.
        Enable(GetOptionBit(kOptEnabled), 0);
        CXNode::MessageIn(msg, replyBuffer);
        break;
    case SysXSetTestMode:
        DIAG_LOG(kFeatureMessages, DL_DETAIL, 0, "\x1b" "33mCXEventBase::MessageIn() SysXSetTestMode Param=%u",
                 static_cast<unsigned>(parameter));
        if (parameter != 0) {
            // The status comes first so that Initialise already runs in test mode. Leaving test
            // mode only clears the status and does not initialise the entry again.
            SetNodeStatus(kStatusTestMode, 0);
            Initialise(false);
        } else {
            ClearNodeStatus(kStatusTestMode, 0);
        }
        CXNode::MessageIn(msg, replyBuffer);
        break;
    case SysXBrowseSetVarLenField:
    case SysXBrowseFileVarLenField:
        // The node's own handling hands the message to the field its parameter
        // names: with parameter 0 the LoT points.
        CXNode::MessageIn(msg, replyBuffer);
        break;
    case SysXBrowseGetVarLenField:
        DIAG_LOG(kFeatureMessages, DL_DETAIL, 0, "CXEventBase::MessageIn() case SysXBrowseGetVarLenField");
        // The node's own handling sends the variable-length fields back.
        CXNode::MessageIn(msg, replyBuffer);
        break;
    default:
        CXNode::MessageIn(msg, replyBuffer);
        break;
    }
}
