/*
 * Holds the stored record of a routing entry and its transient run state, and turns both into
 * timers on the parent's queue. Record writes go through SetRecordWord or the node data directly,
 * and a change is announced only when something differs and the caller asks for it. The transient
 * field is a second block of big-endian values; when a new copy of it arrives through SetField,
 * the local timer is brought into line with the remaining time it carries. Initialise runs after
 * loading and after each update and arms the timer by action code. The action word must therefore
 * be in place before Initialise or SetDefaults is called.
 */
#include "logic/XEventBase.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "foundation/Diagnostics.h"
#include "foundation/EscapedText.h"
#include "foundation/Observer.h"
#include "foundation/TimeState.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEvent.h"
#include "logic/XEventsBase.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/EventNodeData.h"
#include "model/NodeData.h"
#include "model/NodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/VarLenFields.h"
#include "model/XParent.h"
#include "model/queue/XQueue.h"
#include "settings/UserNotification.h"

namespace {
constexpr const char* kModule = "XEventBase";

// The literal is split because a hexadecimal escape takes all hex digits that follow it: written
// in one piece, the 34 would become part of the escape.
#define EVB_BLUE "\x1b" "34m"
#define EVB_RED "\x1b" "31m"

// The transient synchronisation traces, and the Light over Time start trace.
constexpr uint32_t kSyncFeature = 0x400A;
constexpr uint32_t kLoTStartFeature = 0x20000A;

// Action codes the record treats by name.
constexpr uint8_t kActSceneRedirect = 0;
constexpr uint8_t kActCorridorHold = 3;
constexpr uint8_t kActPresenceDetection = 4;
constexpr uint8_t kActLightSensor = 5;
constexpr uint8_t kActSceneLink = 6;
constexpr uint8_t kActGroupLink = 8;
constexpr uint8_t kActScheduledSceneRecall = 9;
constexpr uint8_t kActEnable = 10;
constexpr uint8_t kActDisable = 11;
constexpr uint8_t kActDaylightSavingEnable = 12;
constexpr uint8_t kActDaylightSavingDisable = 13;
constexpr uint8_t kActCallSceneFixedLight = 14;
constexpr uint8_t kActCallSceneConstantLight = 15;
constexpr uint8_t kActEmergencyFunctionTest = 71;
constexpr uint8_t kActEmergencyDurationTest = 72;
constexpr uint8_t kActSceneEthernetOutput = 80;
constexpr uint8_t kActTimeEthernetOutput = 81;
constexpr uint8_t kActSunTracking = 82;
constexpr uint8_t kActRedirect83 = 83;
constexpr uint8_t kActOpenLoopConstantLight = 84;
constexpr uint8_t kActBlindsSomfy = 85;
constexpr uint8_t kActOpenLoopSceneRecall = 86;
constexpr uint8_t kActBlindsQMotion = 96;
constexpr uint8_t kActBlindsRS485 = 97;
constexpr uint8_t kActLightOverTime = 98;
constexpr uint8_t kActBlindsRedirect = 105;

// The scheduled-recall kinds.
constexpr uint8_t kRecallEnableAbsoluteMax = 106;
constexpr uint8_t kRecallDisableAbsoluteMax = 107;
constexpr uint8_t kRecallEnableAbsoluteMin = 108;
constexpr uint8_t kRecallDisableAbsoluteMin = 109;
constexpr uint8_t kRecallEnableScaling = 110;
constexpr uint8_t kRecallDisableScaling = 111;
constexpr uint8_t kRecallEnableAlternateBlock = 112;
constexpr uint8_t kRecallDisableAlternateBlock = 113;
// These four bits together hold one recall kind, so they have to be cleared and set as a unit.
constexpr uint32_t kRecallKindBits = CXEventBase::kOptCancelTriggerSceneRecall | CXEventBase::kOptLinkAbortTest |
                                     CXEventBase::kOptConstantLight | CXEventBase::kOptEnableLEDTellback;

constexpr uint32_t kPacketLengthMask = 0x7FFu << CXEventBase::kPacketLengthShift;

constexpr uint32_t kOptionsRouted = 0x10100;   // enabled, further routing allowed
constexpr uint32_t kOptionsEnabled = 0x100;    // enabled
constexpr uint32_t kOptionsRedirect = 0x500;   // enabled, trigger recall cancelled

constexpr uint32_t kDefaultTransmissionRouter = 0x0AFE0101; // 10.254.1.1
constexpr uint32_t kDefaultDestinationIp = 0x0AFEFE02;      // 10.254.254.2
constexpr uint16_t kDefaultIPPort = 50003;

// Levels of the light-reading scale.
constexpr uint8_t kLevelMax = 200;
// 253 and 254 lie above the scale's maximum of 200 and pass the clamp of
// SetConstantLightTargetLevel unchanged.
constexpr uint8_t kLevelKeep253 = 253;
constexpr uint8_t kLevelKeep254 = 254;
constexpr uint8_t kTargetLevelDefault = 75;
constexpr uint8_t kLightsOffMargin = 5;

// Node flag that every routing entry carries.
constexpr uint32_t kEntryNodeFlag = 0x1000;

// Status bit of a Missing node.
constexpr uint32_t kMissingBit = 0x4;

// Short timings: the system-wide run-time option (bit 11) shortens the
// timeouts of entries that are not live.
constexpr uint32_t kRunTimeShortTimings = 0x800;
// In hundredths of a second like the other delays here, so 15 s.
constexpr uint32_t kShortTimeout = 1500;

// Presence detection waits at least 100 minutes after start-up.
constexpr uint32_t kStartUpHoldOff = 600000;
// The engines of the colour, sun and open-loop entries start 5 s after initialisation.
constexpr uint32_t kEngineStartDelay = 500;

// Lies above kFullLevel, so it cannot be confused with a level from 0 to full.
constexpr uint32_t kNoLevelChange = 51202;
constexpr uint32_t kFullLevel = 51200;
constexpr uint16_t kDefaultLoTColourTemperature = 140;

const char* const kPresenceClashWarning =
    "Warning - More than one Presence Detection entry shares the same group/block combination^"
    "Either use conditions to prevent clashes,^or use different group/block combinations";
// The user-notification type of routing-entry warnings.
constexpr uint32_t kRoutingEntryNotification = 39;

// The block of a scene word: the high nibble of byte 1, or 0 when byte 1 has bit 7 set.
uint8_t BlockOf(uint32_t word)
{
    const uint8_t byte1 = static_cast<uint8_t>(word >> 8);
    // 0x3000 has 0x30 in byte 1 and gives block 3; 0x9000 has bit 7 set and gives block 0.
    return (byte1 & 0x80) != 0 ? 0 : static_cast<uint8_t>(byte1 >> 4);
}

uint32_t WithByte(uint32_t word, unsigned byte, uint8_t value)
{
    // Byte 0 is the lowest, and byte must be 0 to 3 for the shift to stay inside the word.
    // WithByte(0x11223344, 2, 0xAA) gives 0x11AA3344.
    const unsigned shift = 8 * byte;
    return (word & ~(0xFFu << shift)) | (uint32_t{value} << shift);
}

// A record change travels as a set-fields message of the record fields.
void NotifyRecordChanged(CXEventBase& entry)
{
    // The fields are marked before the change is announced, so whoever handles the announcement
    // finds the marks set.
    entry.MarkFieldsChanged(CXEventBase::kRecordFieldsMask);
    entry.FieldChanged(CXEventBase::kRecordFieldsMask);
}

// The place after the last non-zero byte of the packet; 1 when all are zero
// (an empty packet still sends its one zero byte).
uint16_t UsedPacketLength(const uint8_t* packet)
{
    // i is a length and not an index. Bytes 7, 0, 9 followed by zeros give 3: a zero in the middle
    // counts, while zeros at the end cannot be told from unused space.
    for (uint16_t i = CXEventBase::kDataPacketSize; i > 0; --i) {
        if (packet[i - 1] != 0)
            return i;
    }
    return 1;
}

// The 40 bytes of the data packet, cleared without notification.
void ClearPacketBytes(NodeData* data)
{
    if (data == nullptr || data->GetFieldLength(CXEventBase::kRecordField) <
                               CXEventBase::kDataPacketOffset + CXEventBase::kDataPacketSize) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint8_t zeros[CXEventBase::kDataPacketSize] = {};
    // SetField takes positions within the whole data block, and the last one is inclusive, hence
    // the -1 below.
    const uint16_t first = data->GetFieldOffset(CXEventBase::kRecordField, CXEventBase::kDataPacketOffset);
    data->SetField(CXEventBase::kRecordField, zeros, false, first,
                   static_cast<uint16_t>(first + CXEventBase::kDataPacketSize - 1));
}
} // namespace

// ---- Construction ---------------------------------------------------------------------------

CXEventBase::CXEventBase(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXTNode(productId, id, productInfo)
{
    // Has to come first: the fields written below live in this object.
    InitNodeData(std::make_unique<EventNodeData>(this));
    if (NodeData* data = GetNodeData(); data != nullptr && data->GetFieldLength(kTransientField) >= kTransientLength) {
        uint8_t* transient = data->GetFieldData(kTransientField);
        // The length is a big-endian word, so its low byte is the one at + 3. Writing that byte
        // alone relies on kTransientLength being below 256 and on the three bytes before it being
        // zero. SetField later compares the whole word to recognise a matching layout.
        transient[kTrLength + 3] = static_cast<uint8_t>(kTransientLength);
        transient[kTrState] = 1;
        transient[kTrCLLastLevel] = 100;
    }
    SetFlag(kEntryNodeFlag, true);
    if (GetSubFamily() == kLightOverTimeKind) {
        CVarLenFields* fields = GetVarLenFields();
        if (fields == nullptr) {
            ReportAssert("VarLenFields", __LINE__);
        } else {
            // GetLoTPoints looks for the points in field 0, so this must stay the first field
            // added.
            fields->AddField(new CColourAndIntensityPointsField());
            fields->SetNode(this);
        }
    }
}

uint16_t CXEventBase::GroupOf(uint32_t word)
{
    return BigSceneType(word).Group();
}

uint32_t CXEventBase::WithGroup(uint32_t word, uint16_t group)
{
    BigSceneType scene(word);
    scene.SetGroup(group);
    return scene.Word();
}

CXEventBase::~CXEventBase()
{
    // A filed timer would leave the container's timed list pointing at a
    // deleted entry. A container that is itself being destroyed is no queue
    // any more, and its list goes with it.
    if (HasTime() || GetNextInTime() != nullptr || GetPrevInTime() != nullptr) {
        // The CXEvent part of the object is already gone at this point. This catches a timer that
        // its destructor left, and those of other classes built on this one.
        if (auto* queue = dynamic_cast<CXQueue*>(GetParent()))
            queue->RemoveFromTimedList(this, false);
    }
}

size_t CXEventBase::GetMemorySize() const
{
    // Capacity is counted instead of size, since reserved elements take up memory too.
    const CVarLenFields* fields = GetVarLenFields();
    return sizeof(*this) + (m_PendingList.capacity() + m_SensorSources.capacity()) * sizeof(uint32_t) +
           m_CLReadings.capacity() + m_LoTStepPoints.capacity() + (fields != nullptr ? fields->GetMemorySize() : 0);
}

// ---- The record -------------------------------------------------------------------------------

uint32_t CXEventBase::GetRecordWord(unsigned word) const
{
    const NodeData* data = GetNodeData();
    // Checks the index against both the declared number of words and the bytes really present:
    // word 5 needs 24 bytes. A failed read gives 0, which the caller cannot tell from a stored 0.
    if (data == nullptr || word >= kRecordWords || data->GetFieldLength(kRecordField) < (word + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldU32(kRecordField, word);
}

bool CXEventBase::SetRecordWord(unsigned word, uint32_t value, bool notify)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || word >= kRecordWords || data->GetFieldLength(kRecordField) < (word + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A result of 0 is taken as no change, so writing the value already present marks and sends
    // nothing. The false return also covers a bad index.
    if (data->SetFieldU32(kRecordField, word, value, false) == 0)
        return false;
    // With notify false the caller takes over the announcement, as SetDataPacket does to announce
    // two writes at once.
    if (notify)
        NotifyRecordChanged(*this);
    return true;
}

bool CXEventBase::SetTrigger(uint32_t word, bool notify)
{
    const uint32_t old = GetTrigger();
    // Only warns; the trigger is written in either case. Group 0xFFFF is exempt from the check.
    if ((word & 0xFF) == kActPresenceDetection && GroupOf(word) != 0xFFFF)
        WarnPresenceClash(word);
    // The order matters: leave by the old number, write the word, then join.
    // BuildGroupAssociations reads the groups back from the record and would join the old one
    // again if it ran before the write.
    if (GroupOf(old) != GroupOf(word))
        LeaveGroup(GroupOf(old));
    const bool changed = SetRecordWord(kWordTrigger, word, notify);
    BuildGroupAssociations();
    return changed;
}

bool CXEventBase::SetAction(uint32_t word, bool notify)
{
    const uint32_t old = GetAction();
    // When the trigger still names the group that is left here, the rebuild below puts the entry
    // back, because CXEvent joins both its groups there.
    if (GroupOf(old) != GroupOf(word))
        LeaveGroup(GroupOf(old));
    const bool changed = SetRecordWord(kWordAction, word, notify);
    BuildGroupAssociations();
    return changed;
}

void CXEventBase::WarnPresenceClash(uint32_t trigger) const
{
    const CXParent* parent = GetParent();
    const CNodeVector* children = parent != nullptr ? parent->GetChildList() : nullptr;
    // An entry bound to a condition is not checked, since its condition may keep it apart from the
    // others.
    if (children == nullptr || GetConditionRef() != kConditionAlways)
        return;
    // Steps from id to id through NextAfter, starting with kNone for the first child.
    for (CXNode* node = children->NextAfter(CNodeVector::kNone); node != nullptr;
         node = children->NextAfter(node->GetID())) {
        const auto* other = dynamic_cast<const CXEventBase*>(node);
        if (other == nullptr || other == this || other->IsSearchFlag())
            continue;
        const uint32_t theirs = other->GetTrigger();
        // A clash needs the presence code, the same group and the same block; the scene plays no
        // part. BlockOf gives 0 when bit 7 of the scene byte is set, so such a trigger clashes
        // with one for block 0.
        if ((theirs & 0xFF) != kActPresenceDetection || GroupOf(theirs) != GroupOf(trigger) ||
            BlockOf(theirs) != BlockOf(trigger))
            continue;
        if (other->GetConditionRef() != kConditionAlways)
            continue;
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "%s", kPresenceClashWarning);
        GetUserNotifications().Notify(kRoutingEntryNotification, kPresenceClashWarning);
        // One warning is enough, however many entries share the combination.
        return;
    }
}

uint32_t CXEventBase::GetFadeTime() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kRecordField) < 8) {
        ReportAssert("NodeData", __LINE__);
        // Differs from the 0 that GetRecordWord returns on failure, so that a missing record does
        // not read as a fade of no length.
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kRecordField, kWordFadeTime);
}

bool CXEventBase::SetFadeTime(uint32_t hundredths, bool notify)
{
    return SetRecordWord(kWordFadeTime, hundredths, notify);
}

bool CXEventBase::SetOptions(uint32_t options, bool notify)
{
    return SetRecordWord(kWordOptions, options, notify);
}

bool CXEventBase::SetOptionBit(uint32_t bit, bool on, bool notify)
{
    const uint32_t options = GetOptions();
    const bool changed = SetOptions(on ? (options | bit) : (options & ~bit), notify);
    // Observers hear of these two flags separately, and only when the bit really changed and
    // notification is wanted.
    if (changed && notify && (bit & (kOptFlag14 | kOptFlag15)) != 0)
        NotifyObservers(ONT_UpdateNode, 0, this);
    return changed;
}

uint8_t CXEventBase::GetScheduledRecallKind() const
{
    const uint32_t options = GetOptions();
    const bool bit10 = (options & kOptCancelTriggerSceneRecall) != 0;
    const bool bit17 = (options & kOptLinkAbortTest) != 0;
    const bool enable = (options & kOptConstantLight) != 0;
    const bool bit19 = (options & kOptEnableLEDTellback) != 0;
    // kOptConstantLight picks enable or disable within a pair; the other three bits pick the pair.
    // Bit 19 with bit 17 gives 112 or 113, bit 19 alone 110 or 111, bit 17 alone 106 or 107, and
    // bit 10 alone 108 or 109.
    if (!bit10 && bit19) {
        if (bit17)
            return enable ? kRecallEnableAlternateBlock : kRecallDisableAlternateBlock;
        return enable ? kRecallEnableScaling : kRecallDisableScaling;
    }
    if (!bit10 && !bit19 && bit17)
        return enable ? kRecallEnableAbsoluteMax : kRecallDisableAbsoluteMax;
    if (bit10 && !bit19 && !bit17)
        return enable ? kRecallEnableAbsoluteMin : kRecallDisableAbsoluteMin;
    // No extra bit means a plain recall, 15 or 14. Combinations that SetScheduledRecallKind does
    // not write, such as bit 10 with bit 19, end here as well.
    return enable ? kActCallSceneConstantLight : kActCallSceneFixedLight;
}

bool CXEventBase::SetScheduledRecallKind(uint8_t kind, bool notify)
{
    uint32_t bits = 0;
    switch (kind) {
    case kActCallSceneFixedLight: bits = 0; break;
    case kActCallSceneConstantLight: bits = kOptConstantLight; break;
    case kRecallEnableAbsoluteMax: bits = kOptLinkAbortTest | kOptConstantLight; break;
    case kRecallDisableAbsoluteMax: bits = kOptLinkAbortTest; break;
    case kRecallEnableAbsoluteMin: bits = kOptCancelTriggerSceneRecall | kOptConstantLight; break;
    case kRecallDisableAbsoluteMin: bits = kOptCancelTriggerSceneRecall; break;
    case kRecallEnableScaling: bits = kOptEnableLEDTellback | kOptConstantLight; break;
    case kRecallDisableScaling: bits = kOptEnableLEDTellback; break;
    case kRecallEnableAlternateBlock: bits = kOptLinkAbortTest | kOptEnableLEDTellback | kOptConstantLight; break;
    case kRecallDisableAlternateBlock: bits = kOptLinkAbortTest | kOptEnableLEDTellback; break;
    default:
        ReportAssert(kModule, __LINE__);
        // The options stay as they were. False is also the answer when the kind was already set,
        // so it does not by itself mean an error.
        return false;
    }
    // Without the clearing, old bits would mix with the new. Going from 106 (bit 17 and enable) to
    // 111 (bit 19) would leave all three set, which reads back as 112.
    return SetOptions((GetOptions() & ~kRecallKindBits) | bits, notify);
}

uint32_t CXEventBase::NormalisedConditionRef(unsigned word) const
{
    // The stored word is normalised on each read; SetConditionRef stores what it is given, and
    // CollectConditionGroups reads the raw word.
    return ValidConditionRefOr(GetRecordWord(word));
}

uint32_t CXEventBase::GetConditionRef() const
{
    return NormalisedConditionRef(kWordCondition);
}

bool CXEventBase::SetConditionRef(uint32_t reference, bool notify)
{
    return SetRecordWord(kWordCondition, reference, notify);
}

// ---- Timeouts, rates and values -----------------------------------------------------------------

bool CXEventBase::UsesShortTimings() const
{
    // Test mode shortens the timings of a live entry too, while the system-wide option leaves live
    // entries alone. The stored words are not changed, so the real times return when the mode
    // ends.
    if ((GetNodeStatus() & kStatusTestMode) != 0)
        return true;
    return (GetApplicationState().GetOptionBits() & kRunTimeShortTimings) != 0 && !IsLive();
}

uint32_t CXEventBase::GetOnTime() const
{
    return UsesShortTimings() ? kShortTimeout : GetRecordWord(kWord10);
}

uint32_t CXEventBase::GetTransitionTime() const
{
    return UsesShortTimings() ? kShortTimeout : GetRecordWord(kWord11);
}

uint32_t CXEventBase::GetExitDelay() const
{
    return UsesShortTimings() ? kShortTimeout : GetRecordWord(kWord12);
}

uint8_t CXEventBase::GetDeadBand() const
{
    // Word 10 has more than one reading: GetOnTime takes it as one time, while here its upper
    // three bytes are the dead band and the two rates. The action code decides which applies.
    const uint8_t value = static_cast<uint8_t>(GetRecordWord(kWord10) >> 24);
    // A stored 0 means not set and reads as 4, so a dead band of 0 cannot be had through this
    // getter.
    return value != 0 ? value : 4;
}

uint8_t CXEventBase::GetUpRate() const
{
    const uint8_t value = static_cast<uint8_t>(GetRecordWord(kWord10) >> 16);
    // A stored 0 reads as 1, which keeps the rate from being zero; the down rate follows the same
    // rule.
    return value != 0 ? value : 1;
}

uint8_t CXEventBase::GetDownRate() const
{
    const uint8_t value = static_cast<uint8_t>(GetRecordWord(kWord10) >> 8);
    return value != 0 ? value : 1;
}

bool CXEventBase::SetDeadBand(uint8_t value, bool notify)
{
    // Reads the word, replaces one byte and writes it back, so that the rates in the other bytes
    // survive.
    return SetRecordWord(kWord10, WithByte(GetRecordWord(kWord10), 3, value), notify);
}

bool CXEventBase::SetUpRate(uint8_t value, bool notify)
{
    return SetRecordWord(kWord10, WithByte(GetRecordWord(kWord10), 2, value), notify);
}

bool CXEventBase::SetDownRate(uint8_t value, bool notify)
{
    return SetRecordWord(kWord10, WithByte(GetRecordWord(kWord10), 1, value), notify);
}

uint8_t CXEventBase::GetPercentage() const
{
    return static_cast<uint8_t>(GetRecordWord(kWord16));
}

bool CXEventBase::SetPercentage(uint8_t value, bool notify)
{
    return SetRecordWord(kWord16, WithByte(GetRecordWord(kWord16), 0, value), notify);
}

uint16_t CXEventBase::GetReferencePercentage() const
{
    const uint16_t value = static_cast<uint16_t>(GetRecordWord(kWord15));
    // Anything outside 1 to 100 reads as 100. The 0 that SetDefaults stores for the open-loop
    // scene recall is therefore seen as 100.
    return value >= 1 && value <= 100 ? value : 100;
}

bool CXEventBase::SetReferencePercentage(uint16_t value, bool notify)
{
    // The upper half of the word is kept as it is.
    return SetRecordWord(kWord15, (GetRecordWord(kWord15) & 0xFFFF0000u) | value, notify);
}

bool CXEventBase::SetIPPort(uint16_t port, bool notify)
{
    return SetRecordWord(kWord12, (GetRecordWord(kWord12) & 0xFFFF0000u) | port, notify);
}

bool CXEventBase::SetIPProtocol(uint16_t protocol, bool notify)
{
    // Protocol in the high half, port in the low half, each setter keeping the other's part:
    // protocol 1 with port 50003 is 0x0001C353.
    return SetRecordWord(kWord12, (uint32_t{protocol} << 16) | (GetRecordWord(kWord12) & 0xFFFF), notify);
}

bool CXEventBase::SetSomfyDestination(uint32_t destination, bool notify)
{
    // Capped and not masked: 0x1000005 becomes 0xFFFFFF, not 5.
    return SetRecordWord(kWord12, std::min<uint32_t>(destination, 0xFFFFFF), notify);
}

bool CXEventBase::SetInterfaceId(uint32_t value, bool notify)
{
    // Out-of-range values are moved to the nearest limit without a report: 0 becomes 1, and 20
    // becomes 15.
    return SetRecordWord(kWord11, std::clamp<uint32_t>(value, 1, 15), notify);
}

bool CXEventBase::SetRFChannel(uint32_t value, bool notify)
{
    // Word 12 also serves as exit delay, as port with protocol and as Somfy destination. Setting
    // one of these on an entry of another kind overwrites that kind's value.
    return SetRecordWord(kWord12, std::clamp<uint32_t>(value, 1, 15), notify);
}

bool CXEventBase::SetFieldOfViewFrom(uint16_t degrees, bool notify)
{
    const uint16_t value = std::min<uint16_t>(degrees, 360);
    return SetRecordWord(kWord17, (GetRecordWord(kWord17) & 0xFFFF0000u) | value, notify);
}

bool CXEventBase::SetFieldOfViewTo(uint16_t degrees, bool notify)
{
    const uint16_t value = std::min<uint16_t>(degrees, 360);
    // The end angle lies in the high half and the start angle in the low half: 90 to 270 degrees
    // is 0x010E005A. The start may be greater than the end, as no order is checked.
    return SetRecordWord(kWord17, (uint32_t{value} << 16) | (GetRecordWord(kWord17) & 0xFFFF), notify);
}

// ---- Byte tables ----------------------------------------------------------------------------------

uint8_t CXEventBase::GetTableByte(unsigned firstWord, uint32_t entries, uint32_t index) const
{
    if (index >= entries) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // Four entries to a word, lowest byte first: index 6 is in word firstWord + 1 at shift 16.
    return static_cast<uint8_t>(GetRecordWord(firstWord + index / 4) >> (8 * (index % 4)));
}

bool CXEventBase::SetTableByte(unsigned firstWord, uint32_t entries, uint32_t index, uint8_t value, bool notify)
{
    if (index >= entries) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const unsigned word = firstWord + index / 4;
    // The three other entries in the same word are written back with their old values.
    return SetRecordWord(word, WithByte(GetRecordWord(word), index % 4, value), notify);
}

uint8_t CXEventBase::GetConstantLightTargetLevel(uint32_t scene) const
{
    if (scene > 15) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "GetConstantLightTargetLevel Called with Scene = %u\n", scene);
        // A scene that is too high is logged and answered with 75, a usable level, where the other
        // tables report an assert.
        return kTargetLevelDefault;
    }
    return GetTableByte(kWord17, 16, scene);
}

bool CXEventBase::SetConstantLightTargetLevel(uint32_t scene, uint8_t level, bool clamp, bool notify)
{
    if (scene > 15) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // With clamp set, 230 becomes 200. SetDefaults passes false, which lets it store the 255 it
    // uses for scene 15 of the open-loop scene recall.
    if (clamp && level > kLevelMax && level != kLevelKeep253 && level != kLevelKeep254)
        level = kLevelMax;
    return SetTableByte(kWord17, 16, scene, level, notify);
}

uint8_t CXEventBase::GetLightsOffLevel(uint32_t scene) const
{
    if (scene > 11) {
        ReportAssert(kModule, __LINE__);
        return kLevelMax;
    }
    return GetTableByte(20, 12, scene);
}

bool CXEventBase::SetLightsOffLevel(uint32_t scene, uint8_t level, bool notify)
{
    if (scene > 11) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The lights go off only clearly above the level the regulation aims at.
    const uint32_t target = GetConstantLightTargetLevel(scene);
    uint32_t value = kLevelMax;
    // For a target of 100, a wish of 90 is raised to 105; for a target of 198 the margin would
    // give 203, so 200 is stored. With a target above 200, such as 253, the wish is ignored and
    // 200 stands.
    if (target <= kLevelMax)
        value = std::min<uint32_t>(std::max<uint32_t>(level, target + kLightsOffMargin), kLevelMax);
    return SetTableByte(20, 12, scene, static_cast<uint8_t>(value), notify);
}

uint8_t CXEventBase::GetCommandByte(uint32_t index) const
{
    // 17 entries fill four words and one byte of a fifth.
    return GetTableByte(kWord13, 17, index);
}

bool CXEventBase::SetCommandByte(uint32_t index, uint8_t value, bool notify)
{
    return SetTableByte(kWord13, 17, index, value, notify);
}

uint8_t CXEventBase::GetPositionByte(uint32_t index) const
{
    return GetTableByte(kWord18, 17, index);
}

bool CXEventBase::SetPositionByte(uint32_t index, uint8_t value, bool notify)
{
    return SetTableByte(kWord18, 17, index, value, notify);
}

uint8_t CXEventBase::GetElevationProfile(uint32_t index) const
{
    // The same bytes from word 13 that blinds entries use for commands hold the elevation profile
    // of a sun-tracking entry.
    return GetTableByte(kWord13, 17, index);
}

bool CXEventBase::SetElevationProfile(uint32_t index, uint8_t value, bool notify)
{
    return SetTableByte(kWord13, 17, index, value, notify);
}

uint8_t CXEventBase::GetLoTOption(uint32_t index) const
{
    return GetTableByte(kWord22, 4, index);
}

bool CXEventBase::SetLoTOption(uint32_t index, uint8_t value, bool notify)
{
    return SetTableByte(kWord22, 4, index, value, notify);
}

uint32_t CXEventBase::GetLoTRepeatMinutes() const
{
    const uint8_t minutes = GetLoTOption(2);
    // The length is kept in one byte, where 0 stands for a whole day of 1440 minutes.
    return minutes != 0 ? minutes : 1440;
}

bool CXEventBase::SetLoTRepeatMinutes(uint32_t minutes, bool notify)
{
    // Lengths of 256 minutes or more do not fit the byte and become 0, so 300 reads back as 1440.
    const bool changed = SetLoTOption(2, minutes >= 256 ? 0 : static_cast<uint8_t>(minutes), notify);
    // An offset chosen for the old length is dropped. SetLoTStartMinutes marks and sends the
    // transient field itself, whatever notify says.
    if (GetTransientWord(kTrLoTStartOffset) != 0)
        SetLoTStartMinutes(-1);
    return changed;
}

// ---- The data packet --------------------------------------------------------------------------------

bool CXEventBase::SetDataPacket(const std::string& text)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kRecordField) < kDataPacketOffset + kDataPacketSize) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A leading \x marks the text as hexadecimal; the choice is kept in the options.
    const bool hex = text.size() >= 2 && text[0] == '\\' && text[1] == 'x';
    uint8_t packet[kDataPacketSize] = {};
    uint16_t count = 0;
    // The text is decoded into a local buffer, so one that cannot be read leaves the record
    // untouched.
    if (!EscapedTextToBytes(packet, text.c_str(), hex, count))
        return false;
    // The rest of the packet is zeroed below, otherwise the tail of a longer earlier packet would
    // stay behind a shorter new one.
    count = std::min<uint16_t>(count, kDataPacketTextBytes);
    std::fill(packet + count, packet + kDataPacketSize, uint8_t{0});

    const uint16_t first = data->GetFieldOffset(kRecordField, kDataPacketOffset);
    SetFieldResult written =
        data->SetField(kRecordField, packet, false, first, static_cast<uint16_t>(first + kDataPacketSize - 1));
    const uint32_t options = (GetOptions() & ~(uint32_t{kOptHexPacket} | kPacketLengthMask)) | (hex ? uint32_t{kOptHexPacket} : 0u) |
                             (uint32_t{count} << kPacketLengthShift);
    const bool optionsChanged = SetOptions(options, false);
    // Bytes and options are written silently and announced once, so that the length is not sent
    // apart from the bytes it describes.
    if (written.changed || optionsChanged)
        NotifyRecordChanged(*this);
    // True means that the text was valid, not that anything changed.
    return true;
}

void CXEventBase::GetDataPacketText(char* buffer, size_t size, bool hex)
{
    if (buffer == nullptr || size == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Clearing first leaves an empty string when there is no packet.
    std::memset(buffer, 0, size);
    const uint8_t* packet = GetDataPacket();
    if (packet == nullptr)
        return;
    uint16_t length = GetDataPacketLength();
    // A length of 0 means that none is recorded. It is worked out from the bytes and stored with
    // notification, so this read can change the record, which is why the method is not const.
    if (length == 0) {
        length = UsedPacketLength(packet);
        SetOptions((GetOptions() & ~kPacketLengthMask) | (uint32_t{length} << kPacketLengthShift), true);
    }
    // The length has 11 bits; the packet has 40 bytes.
    length = std::min<uint16_t>(length, kDataPacketSize);
    // One byte is held back so that the zero written above still ends the text when it fills the
    // buffer.
    const uint16_t room = static_cast<uint16_t>(std::min<size_t>(size - 1, 0xFFFF));
    BytesToEscapedText(packet, length, buffer, room, hex);
}

uint16_t CXEventBase::GetSendLength() const
{
    const uint8_t* packet = GetDataPacket();
    if (packet == nullptr)
        return 0;
    const uint16_t length = GetDataPacketLength();
    // Works out a missing length as GetDataPacketText does, but stores nothing. An all-zero packet
    // without a recorded length gives 1; a record that is too short gives 0.
    return length != 0 ? std::min<uint16_t>(length, kDataPacketSize) : UsedPacketLength(packet);
}

const uint8_t* CXEventBase::GetDataPacket() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kRecordField) < kDataPacketOffset + kDataPacketSize) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Points into the node's own data and is not a copy, so a write to the packet shows through
    // it.
    return data->GetFieldData(kRecordField) + kDataPacketOffset;
}

// ---- The transient record ------------------------------------------------------------------------------

uint8_t CXEventBase::GetTransientByte(uint16_t offset) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || offset >= kTransientLength || data->GetFieldLength(kTransientField) < kTransientLength) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldData(kTransientField)[offset];
}

uint32_t CXEventBase::GetTransientWord(uint16_t offset) const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || offset + 4u > kTransientLength ||
        data->GetFieldLength(kTransientField) < kTransientLength) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint8_t* p = data->GetFieldData(kTransientField) + offset;
    // The highest byte comes first, independent of the machine: 00 00 01 F4 reads as 500.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool CXEventBase::SetTransientByte(uint16_t offset, uint8_t value, bool notify)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || offset >= kTransientLength || data->GetFieldLength(kTransientField) < kTransientLength) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t first = data->GetFieldOffset(kTransientField, offset);
    // An unchanged value ends here, so setting the same state again sends nothing.
    if (!data->SetField(kTransientField, &value, false, first, first).changed)
        return false;
    if (notify) {
        MarkFieldsChanged(kTransientFieldMask);
        // Calls the CXNode version by name. The overrides would empty the pending list and run
        // Initialise, which arms the timer afresh, for a mere change of run state.
        CXNode::UpdateHardware(true, true);
    }
    return true;
}

bool CXEventBase::SetTransientWord(uint16_t offset, uint32_t value, bool notify)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || offset + 4u > kTransientLength ||
        data->GetFieldLength(kTransientField) < kTransientLength) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Same byte order as GetTransientWord; the two have to change together.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    const uint16_t first = data->GetFieldOffset(kTransientField, offset);
    if (!data->SetField(kTransientField, bytes, false, first, static_cast<uint16_t>(first + 3)).changed)
        return false;
    if (notify) {
        MarkFieldsChanged(kTransientFieldMask);
        CXNode::UpdateHardware(true, true);
    }
    return true;
}

void CXEventBase::SetLoTStartMinutes(int32_t minutes)
{
    // -1 removes the offset. Any other value becomes seconds relative to the base time: minute 600
    // with a base of 30000 gives 36000 - 30000 = 6000.
    const int32_t offset = minutes == -1 ? 0 : minutes * 60 - m_LoTBaseTime;
    SetTransientWord(kTrLoTStartOffset, static_cast<uint32_t>(offset), false);
    m_LoTSecondTime = -1;
    // Marked and sent even if the offset is the same as before, unlike SetTransientWord with
    // notify set.
    MarkFieldsChanged(kTransientFieldMask);
    CXNode::UpdateHardware(true, true);
}

void CXEventBase::CalculateLoTStartTime()
{
    const uint32_t now = MyTimeNow(false, true);
    uint32_t start = now;
    if (GetLoTOption(1) == 0) {
        // The curve runs by the time of day: its period began at a multiple of its length.
        const CColourAndIntensityPointsField* points = GetLoTPoints();
        int32_t minutes = points != nullptr ? points->GetCurveMinutes() : 1440;
        // A curve that ends at or before midnight has no period: a day stands in.
        if (minutes <= 0)
            minutes = 1440;
        const uint32_t period = static_cast<uint32_t>(minutes) * 60;
        // A curve of 1440 minutes has a period of 86400 s and so starts at the last midnight; one
        // of 60 minutes starts at the last full hour.
        start = now - now % period;
    }
    // Rounds down to a whole minute. This only matters when option 1 is not 0, because the start
    // found above is already a multiple of 60.
    if (GetLoTOption(2) == 0)
        start -= start % 60;
    SetTransientWord(kTrLoTStart, start, false);
    // Resets the stored level to the marker for no change, so a level from the previous run is not
    // carried into the new one.
    SetTransientWord(kTrLoTLevel, kNoLevelChange, false);
    // Asked first so that the time is formatted only when the trace is wanted.
    if (DiagShouldLog(kLoTStartFeature, DL_DETAIL)) {
        const time_t seconds = static_cast<time_t>(start);
        struct tm fields {};
        gmtime_r(&seconds, &fields);
        char text[16] = {};
        std::strftime(text, sizeof(text), "%H:%M:%S", &fields);
        DiagLog(kLoTStartFeature, DL_DETAIL, 0, EVB_RED "CXEventBase::CalculateLoTStartTime() Start %s", text);
    }
}

// ---- Field writes and the transient synchronisation -------------------------------------------------------

void CXEventBase::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                           uint16_t last)
{
    if (n != kTransientField) {
        CXTNode::SetField(result, n, source, notify, first, last);
        return;
    }
    NodeData* data = GetNodeData();
    uint8_t before[kTransientLength] = {};
    // Without a complete field there is nothing to compare with or to restore, so the write then
    // goes through without synchronisation.
    const bool whole = data != nullptr && data->GetFieldLength(kTransientField) >= kTransientLength;
    // Copied before the write because the old bytes serve twice below: for the trace of the old
    // state and for undoing a write with a foreign layout.
    if (whole)
        std::memcpy(before, data->GetFieldData(kTransientField), kTransientLength);
    CXTNode::SetField(result, n, source, notify, first, last);
    if (!whole)
        return;

    DIAG_LOG(kSyncFeature, DL_DETAIL, 0, EVB_BLUE "CXEventBase::SetField() for a %s routing entry ID %d\n",
             GetSubFamilyName().c_str(), static_cast<int>(GetID() + 1));
    if (GetActionCode() == kActLightOverTime && before[kTrState] != GetState())
        DIAG_LOG(kSyncFeature, DL_DETAIL, 0, EVB_RED "CXEventBase::SetField() m_LOTstate changed from %u to %u\n",
                 static_cast<unsigned>(before[kTrState]), static_cast<unsigned>(GetState()));
    if (GetTransientWord(kTrLength) != kTransientLength) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "CXEventBase::SetField() Transient data from a router running incompatible code\n");
        // A record laid out by other code would be read as ours: the good one stays.
        const uint16_t start = data->GetFieldOffset(kTransientField);
        data->SetField(kTransientField, before, false, start, static_cast<uint16_t>(start + kTransientLength - 1));
        // The old bytes are back in place, so the caller must not treat the write as a change.
        // Synchronisation is skipped too, as the remaining time came from a record with another
        // layout.
        result.changed = false;
        return;
    }
    SynchroniseTransient();
}

void CXEventBase::SynchroniseTransient()
{
    auto* queue = dynamic_cast<CXQueue*>(GetParent());
    // With no thread running the container's clock is not kept, and a remaining time could not be
    // compared with it.
    if (queue == nullptr || !queue->IsThreadRunning())
        return;
    const uint32_t clock = GetContainerClock();
    const uint32_t remote = GetTransientWord(kTrRemainingTime);
    const bool hasLocal = HasTime();
    // An overdue local timer has nothing left.
    const int32_t left = hasLocal ? static_cast<int32_t>(GetNextTime() - clock) : 0;
    // The signed difference survives a wrap of the clock: a timer due at 5 with the clock at
    // 0xFFFFFFF0 has 21 left. A negative value becomes 0.
    const uint32_t local = left > 0 ? static_cast<uint32_t>(left) : 0;
    DIAG_LOG(kSyncFeature, DL_DETAIL, 0,
             EVB_BLUE "CXEventBase::SetField() m_PIRstate=%d RemoteRemainingTime=%.2fs LocalRemainingTime=%.2fs\n",
             static_cast<int>(GetState()), remote / 100.0, local / 100.0);

    uint32_t difference = 0;
    if (hasLocal) {
        // For a remote time of 1000, a local 50 or less is left to expire and 950 or more counts
        // as equal, while 400 is replaced by 1000. The products are made in 64 bits because 20
        // times a long delay can overflow 32.
        if (local < remote) {
            // Within 5% the timers agree; a nearly expired local timer is left to run.
            if (local <= remote / 20 || uint64_t{local} * 20 >= uint64_t{remote} * 19)
                return;
            DIAG_LOG(kSyncFeature, DL_DETAIL, 0, EVB_RED "CXEventBase::SetField() pushing local timeout later\n");
            difference = remote - local;
        } else {
            // There is no tolerance in this direction: a local timer with more time left is moved
            // to the remote time however small the difference.
            if (local == remote)
                return;
            DIAG_LOG(kSyncFeature, DL_DETAIL, 0, EVB_RED "CXEventBase::SetField() pushing local timeout earlier\n");
            difference = local - remote;
        }
        // A remote time of 0 neither disarms nor arms, so a local timer then runs on as it was.
        if (remote != 0)
            DisarmTimer();
    }
    // Also covers an entry without a local timer, which gets one here.
    if (remote != 0)
        ArmTimer(remote);
    if (difference != 0)
        DIAG_LOG(kSyncFeature, DL_DETAIL, 0,
                 EVB_RED "CXEventBase::SetField() corrected for local/remote time difference of "
                         "LocalRemoteTimeDifference=%.2f\n",
                 difference / 100.0);
    DIAG_LOG(kSyncFeature, DL_DETAIL, 0, EVB_RED "CXEventBase::SetField() will execute in %.2fs\n", remote / 100.0);
}

// ---- Initialisation and defaults ------------------------------------------------------------------------

void CXEventBase::Initialise(bool startUp)
{
    // Only the router this program runs drives its entries.
    if (HasFlag(DesignOnly) || !HasFlag(Design) || HasFlag(UnderConstruction))
        return;
    const uint8_t code = GetActionCode();
    switch (code) {
    case kActPresenceDetection:
        // Nothing happens for an edit after start-up, so a presence timer already running is not
        // disturbed by it.
        if (startUp) {
            SetState(9, false);
            // The hold-off is a minimum: the default transition time of 9000, or the short 1500,
            // still waits 600000.
            ArmTimer(std::max<uint32_t>(GetTransitionTime(), kStartUpHoldOff));
        }
        return;
    case kActEmergencyFunctionTest:
    case kActEmergencyDurationTest: {
        const uint32_t clock = GetContainerClock();
        const uint32_t dayStart = clock - clock % kSecondsPerDay;
        ArmTimer(dayStart + GetTimeWord() - clock);
        return;
    }
    case kActLightOverTime:
        // An empty curve gets two points that differ only in their time, the second at minute
        // 1440, so that it spans a day at one constant value.
        if (CColourAndIntensityPointsField* points = GetLoTPoints(); points != nullptr && points->GetPointCount() == 0) {
            LoTPoint point;
            point.intensity = kFullLevel;
            point.colourKind = CColourAndIntensityPointsField::kColourTemperature;
            point.first = kDefaultLoTColourTemperature;
            LoTPoint end = point;
            end.minutes = 1440;
            points->SetPoints({point, end});
        }
        // Only at start-up are the state and the start time set. After an edit the curve keeps
        // both, and just the timer is armed again below.
        if (startUp) {
            if (IsCalledAtStartup()) {
                SetState(2, false);
                CalculateLoTStartTime();
            } else {
                SetState(0, false);
                SetTransientWord(kTrLoTStart, 0, false);
                SetTransientWord(kTrLoTStartOffset, 0, false);
                m_LoTBaseTime = 0;
                m_LoTSecondTime = 0;
            }
            DIAG_LOG(DF_EVENTS, DL_DETAIL, 0,
                     EVB_BLUE "CXEventBase::Initialise() {%s} WFM_LightOverTime IsCalledAtStartup() %d "
                              "GetLoTRelNotAbsMode() %d mLOTstart_time %d Set initial state to %u",
                     GetNameAtAddress().c_str(), IsCalledAtStartup() ? 1 : 0, GetLoTRelNotAbsMode() ? 1 : 0,
                     static_cast<int>(GetTransientWord(kTrLoTStart)), static_cast<unsigned>(GetState()));
        }
        break;
    case kActCallSceneFixedLight:
    case kActSunTracking:
    case kActOpenLoopConstantLight:
    case kActOpenLoopSceneRecall:
        break;
    default:
        // Codes not named above keep whatever timer they have.
        return;
    }
    // A fixed-light entry starts its engine at start-up only; the calls after a save or an update
    // end here.
    if (!startUp && code == kActCallSceneFixedLight)
        return;
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, EVB_BLUE "CXEventBase::Initialise() for Colour Temp/Sun Tracking/Open Loop SR/LoT\n");
    SetTransientByte(kTrLightReading, 255, false);
    // ArmTimer first drops a timer already filed, so several edits in a row push the start back
    // instead of starting the engine more than once.
    ArmTimer(kEngineStartDelay);
}

void CXEventBase::SetDefaults(uint32_t /*flags*/)
{
    // Nothing in this method asks for notification; the caller has to send the finished record.
    SetRecordWord(kWordCondition, kConditionAlways, false);
    SetFadeTime(200, false);

    // Stands for the codes that do not choose their own options below.
    uint32_t options = kOptionsEnabled;
    switch (GetActionCode()) {
    case kActPresenceDetection:
        // In hundredths of a second: 120 s here and 90 s for each of the next two words.
        SetRecordWord(kWord10, 12000, false);
        SetRecordWord(kWord11, 9000, false);
        SetRecordWord(kWord12, 9000, false);
        SetFadeTime(200, false);
        SetTransitionFadeTime(200, false);
        SetOffFadeTime(200, false);
        SetRecordWord(kWordCondition, kConditionAlways, false);
        SetRecordWord(kWord9, kConditionAlways, false);
        // Presence entries have no target levels per scene, so the first two bytes of that table
        // hold their inhibit levels.
        SetConstantLightTargetLevel(1, 200, false, false); // holdOnInhibitLevel
        SetConstantLightTargetLevel(0, 200, false, false); // onInhibitLevel
        SetState(1, false);
        SetSceneAbsenceChecking(0xFFFF, false);
        options = kOptionsRouted;
        break;
    case kActLightSensor:
        SetPercentage(75, false);
        for (uint32_t scene = 0; scene < 12; ++scene) {
            SetConstantLightTargetLevel(scene, 100, false, false);
            // Must follow the target level of the same scene, which SetLightsOffLevel reads back
            // to enforce its margin. With the target at 100, the 200 is stored as given.
            SetLightsOffLevel(scene, 200, false);
        }
        SetReferencePercentage(75, false);
        options = kOptionsRouted;
        break;
    case kActOpenLoopConstantLight: {
        // Falls from the top of the scale, 200 for scene 0, to 20 for scene 11; scenes 12 to 15
        // are not written.
        static constexpr uint8_t kTargets[12] = {200, 180, 160, 140, 120, 100, 80, 60, 50, 40, 30, 20};
        SetPercentage(100, false);
        for (uint32_t scene = 0; scene < 12; ++scene) {
            SetConstantLightTargetLevel(scene, kTargets[scene], false, false);
            SetLightsOffLevel(scene, 200, false);
        }
        SetReferencePercentage(100, false);
        options = kOptionsRouted;
        break;
    }
    case kActOpenLoopSceneRecall: {
        static constexpr uint8_t kTargets[16] = {1, 25, 50, 75, 100, 125, 150, 175, 0, 0, 0, 0, 0, 0, 0, 255};
        SetTransientByte(kTrLastScene, 255, false);
        SetPercentage(0, false);
        // Stored without clamping, since the 255 for scene 15 would otherwise become 200.
        for (uint32_t scene = 0; scene < 16; ++scene)
            SetConstantLightTargetLevel(scene, kTargets[scene], false, false);
        SetReferencePercentage(0, false);
        options = kOptionsRouted;
        break;
    }
    case kActSunTracking: {
        static constexpr uint8_t kProfile[16] = {0, 12, 25, 37, 50, 62, 75, 87, 90, 165, 165, 165, 165, 165, 164, 165};
        SetTransientByte(kTrLastScene, 255, false);
        SetLoTOption(3, 0, false);
        SetFieldOfViewFrom(90, false);
        SetFieldOfViewTo(270, false);
        SetSunSensingCondition(kConditionAlways, false);
        SetSunTrackingCondition(kConditionAlways, false);
        // The profile has 16 values, one for each index from 0 to 15.
        for (uint32_t i = 0; i < 16; ++i)
            SetElevationProfile(i, kProfile[i], false);
        Initialise(false);
        options = kOptionsRouted;
        SetRecordWord(kWord10, 100, false);
        break;
    }
    case kActSceneLink:
    // Code 7, the block link, has no constant of its own and is reached by counting on from the
    // scene link.
    case kActSceneLink + 1:
    case kActGroupLink:
        options = kOptionsRouted;
        SetLinkDuration(100, false);
        break;
    case kActCorridorHold:
        options = kOptionsRouted;
        break;
    case kActSceneRedirect:
    // Codes 1 and 2, the block and the group redirect, are likewise written as offsets from the
    // scene redirect.
    case kActSceneRedirect + 1:
    case kActSceneRedirect + 2:
        options = kOptionsRedirect;
        break;
    case kActBlindsRedirect:
        SetTransientByte(kTrEngineState, 0, false);
        SetTransientByte(kTrEnginePrevious, 0, false);
        options = kOptionsRedirect;
        break;
    case kActBlindsSomfy: {
        static constexpr uint8_t kCommands[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
        // Entries 0 to 8 go from 100 down to 0 in steps of an eighth, rounded down: 100, 87, 75
        // and so on.
        static constexpr uint8_t kPositions[17] = {100, 87, 75, 62, 50, 37, 25, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        SetTransientByte(kTrEngineState, 0, false);
        SetTransientByte(kTrEnginePrevious, 0, false);
        SetTransmissionRouter(kDefaultTransmissionRouter, false);
        SetDestinationType(2, false);
        SetRecordWord(kWord12, 0, false);
        for (uint32_t i = 0; i < 17; ++i) {
            SetCommandByte(i, kCommands[i], false);
            SetPositionByte(i, kPositions[i], false);
        }
        break;
    }
    case kActBlindsQMotion: {
        static constexpr uint8_t kCommands[17] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 2, 0, 0};
        static constexpr uint8_t kPositions[17] = {2, 14, 13, 11, 10, 9, 4, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        SetTransientByte(kTrEngineState, 0, false);
        SetTransientByte(kTrEnginePrevious, 0, false);
        SetTransmissionRouter(kDefaultTransmissionRouter, false);
        SetInterfaceId(1, false);
        SetRFChannel(1, false);
        for (uint32_t i = 0; i < 17; ++i) {
            SetCommandByte(i, kCommands[i], false);
            SetPositionByte(i, kPositions[i], false);
        }
        break;
    }
    case kActBlindsRS485:
        SetTransmissionRouter(kDefaultTransmissionRouter, false);
        ClearPacketBytes(GetNodeData());
        break;
    case kActLightOverTime:
        SetLoTOption(1, 0, false);
        SetLoTOption(0, 1, false);
        // 1440 is too large for the byte and is stored as 0, which GetLoTRepeatMinutes turns back
        // into 1440.
        SetLoTRepeatMinutes(1440, false);
        options = kOptionsRouted;
        break;
    case kActScheduledSceneRecall:
        SetFadeTime(200, false);
        options = kOptionsRouted;
        break;
    case kActDaylightSavingEnable:
    case kActDaylightSavingDisable:
        SetTimeWord(7200, false); // 02:00:00
        break;
    case kActCallSceneFixedLight:
        Initialise(false);
        break;
    case kActEmergencyFunctionTest:
    case kActEmergencyDurationTest:
        SetFadeTime(0, false);
        SetTimeWord(3600, false); // 01:00:00
        break;
    case kActSceneEthernetOutput:
    case kActTimeEthernetOutput:
        SetDestinationIpAddress(kDefaultDestinationIp, false);
        SetTransmissionRouter(kDefaultTransmissionRouter, false);
        SetIPProtocol(1, false);
        SetIPPort(kDefaultIPPort, false);
        ClearPacketBytes(GetNodeData());
        break;
    case kActEnable:
    case kActDisable:
        break;
    default:
        // An unexpected code is reported, but the entry still gets the common options and
        // transient words below.
        ReportAssert(kModule, __LINE__);
        break;
    }
    // Replaces the whole options word, so an earlier packet length or recall kind goes too. For a
    // packet just cleared, the length is then 0 and is worked out from the bytes when needed.
    SetOptions(options, false);
    SetTransientWord(kTrRemainingTime, 0, false);
    // Other copies compare this word before they accept the transient field, so it has to be in
    // place before the field is sent.
    SetTransientWord(kTrLength, kTransientLength, false);
}

// ---- Node operations ------------------------------------------------------------------------------------

uint16_t CXEventBase::SetNodeStatus(uint32_t bits, uint32_t context)
{
    // An entry lives in its router's memory: it is never missing on its own.
    if ((bits & kMissingBit) != 0) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "CXEventBase::SetNodeStatus - Missing @ %s", GetAddressPath().c_str());
        bits &= ~kMissingBit;
    }
    return CXTNode::SetNodeStatus(bits, context);
}

bool CXEventBase::IsDataEqual(const CXNode* other) const
{
    const NodeData* mine = GetNodeData();
    const NodeData* theirs = other != nullptr ? other->GetNodeData() : nullptr;
    // The cast also rejects a null pointer and nodes that are not routing entries.
    if (dynamic_cast<const CXEventBase*>(other) == nullptr || mine == nullptr || theirs == nullptr)
        return false;
    // Equal size and equal fields mean that the offsets agree, which lets the offset taken from
    // this entry be used for both copies below.
    if (mine->GetDataSize() != theirs->GetDataSize() || mine->GetPresentMask() != theirs->GetPresentMask())
        return false;
    const uint16_t size = mine->GetDataSize();
    // Compared as copies, so the reference number can be blanked without touching either node.
    std::vector<uint8_t> a(mine->GetBlock(), mine->GetBlock() + size);
    std::vector<uint8_t> b(theirs->GetBlock(), theirs->GetBlock() + size);
    // The reference number is each copy's own.
    if (mine->GetFieldLength(kCommonField) >= 12) {
        const uint16_t at = mine->GetFieldOffset(kCommonField, 8);
        std::fill(a.begin() + at, a.begin() + at + 4, uint8_t{0});
        std::fill(b.begin() + at, b.begin() + at + 4, uint8_t{0});
    }
    return a == b;
}

bool CXEventBase::IsEmpty() const
{
    return false;
}

bool CXEventBase::IsEditable() const
{
    // Ids 0 and 1 are the container's built-in entries.
    return GetID() > 1;
}

bool CXEventBase::IsSelectable() const
{
    return GetID() > 1;
}

bool CXEventBase::IsUngrouped() const
{
    const uint8_t code = GetActionCode();
    const bool triggerUngrouped = GroupOf(GetTrigger()) == 0;
    // Codes 0 to 3 and 5 to 8 need both groups, so one group of 0 is enough to call them
    // ungrouped. For code 4 and those above 8 the trigger group alone decides.
    if (code <= kActCorridorHold || (code >= kActLightSensor && code <= kActGroupLink))
        return GroupOf(GetAction()) == 0 || triggerUngrouped;
    return triggerUngrouped;
}

bool CXEventBase::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    // Looks at both words for each kind, including the kinds whose action group CXEvent does not
    // join.
    return group == GroupOf(GetAction()) || group == GroupOf(GetTrigger());
}

uint16_t CXEventBase::BuildAddressEx(SysXMsg* buffer, uint32_t* context, bool addChildLevel) const
{
    // Only a Design node makes use of the context; for others the plain address is built and the
    // context is left as it was.
    if (HasFlag(Design))
        return CXTNode::BuildAddressEx(buffer, context, addChildLevel);
    return BuildAddress(buffer, addChildLevel);
}

uint32_t CXEventBase::ComputeCRC(bool force, uint32_t level)
{
    return CXTNode::ComputeCRC(force, level);
}

void CXEventBase::LoadFinished()
{
    // The one call in this class that asks for the start-up steps: first states, hold-off and
    // curve start.
    Initialise(true);
}

void CXEventBase::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CXTNode::UpdateHardware(updateTimeStamp, updateVersions);
    m_PendingList.clear();
    // The edit may have changed times or the action code, so the timer is set up again from the
    // new record once the base class has dealt with it.
    Initialise(false);
}

void CXEventBase::ApplyPendingChanges()
{
    // Marks are set whether or not the entry is live, so changes made while it is not live stay
    // marked.
    MarkFieldsChanged(kRecordFieldsMask);
    if (IsLive())
        UpdateHardware(true, true);
}

void CXEventBase::SetTestMode(bool on)
{
    // This status bit is the one UsesShortTimings tests, so the timeouts read from now on are the
    // short ones.
    if (on)
        CXTNode::SetNodeStatus(kStatusTestMode, 0);
    else
        ClearNodeStatus(kStatusTestMode, 0);
    SendToMe(SysXSetTestMode, on ? 1 : 0, kNoDataWord, Send_Internal | Send_Routers);
}

bool CXEventBase::IsRedirectAction(uint32_t code)
{
    // Covers codes 0 to 3, 83 and 105. CXEvent::UpdateHardware passes the trigger code instead of
    // the action code, which fits as long as an entry has the same code in both words.
    return code <= kActCorridorHold || code == kActRedirect83 || code == kActBlindsRedirect;
}

bool CXEventBase::IsRedirectToItself() const
{
    // The whole words are compared, so group, block, scene and code all have to match.
    return IsRedirectAction(GetActionCode()) && GetAction() == GetTrigger();
}

bool CXEventBase::AllowFurtherRouting(bool& handled) const
{
    // handled is set only where the kind itself decides. Otherwise it keeps the caller's value, so
    // the caller has to initialise it.
    if (GetSubFamily() == RE_HoldRedirect) {
        handled = true;
        return true;
    }
    // A sequencer whose action goes to its own trigger group refuses further routing, whatever its
    // option bit says.
    if (GetSubFamily() == kLightOverTimeKind && GroupOf(GetTrigger()) == GroupOf(GetAction())) {
        handled = true;
        return false;
    }
    return IsAllowFurtherRouting();
}

void CXEventBase::CollectConditionGroups(std::vector<uint32_t>& groups) const
{
    std::vector<unsigned> words;
    switch (GetActionCode()) {
    // A presence entry has a second condition in word 9 and a sun-tracking entry has two more;
    // leaving one out would hide the groups it depends on.
    case kActPresenceDetection: words = {kWordCondition, kWord9}; break;
    case kActSunTracking: words = {kWord19, kWord18, kWordCondition}; break;
    default: words = {kWordCondition}; break;
    }
    for (unsigned word : words) {
        const uint32_t reference = GetRecordWord(word);
        // Always and never name no condition.
        if (reference == kConditionAlways || reference == kConditionNever)
            continue;
        GetConditionGroups(groups, reference);
    }
}

CColourAndIntensityPointsField* CXEventBase::GetLoTPoints() const
{
    // Null stands for another kind, for a node without variable fields and for a first field of
    // another type, so callers must test the result.
    if (GetSubFamily() != kLightOverTimeKind)
        return nullptr;
    const CVarLenFields* fields = GetVarLenFields();
    if (fields == nullptr || fields->GetCount() == 0)
        return nullptr;
    return dynamic_cast<CColourAndIntensityPointsField*>(fields->GetField(0));
}

// ---- Timer -------------------------------------------------------------------------------------------------

CXQueue* CXEventBase::GetContainerQueue() const
{
    auto* queue = dynamic_cast<CXQueue*>(GetParent());
    // Reports a parent that is no queue; SynchroniseTransient makes its own cast because it
    // returns quietly in that case.
    if (queue == nullptr)
        ReportAssert(kModule, __LINE__);
    return queue;
}

uint32_t CXEventBase::GetContainerClock() const
{
    const auto* container = dynamic_cast<const CXEventsBase*>(GetParent());
    // Gives 0 without a suitable container, and a delay added to it is then counted from 0.
    return container != nullptr ? container->GetClock() : 0;
}

void CXEventBase::ArmTimer(uint32_t delay)
{
    CXQueue* queue = GetContainerQueue();
    if (queue == nullptr)
        return;
    // The list is linked through the entry itself, so it can be filed only once; an old timer has
    // to go before a new one is added.
    DisarmTimer();
    // Until the container's thread runs nobody keeps its clock: a timer filed
    // against the stale one (at load, 0) would fall due the moment it starts.
    if (!queue->IsThreadRunning()) {
        if (auto* container = dynamic_cast<CXEventsBase*>(GetParent()))
            container->UpdateClock();
    }
    // The sum may wrap: clock 0xFFFFFF00 and delay 256 give 0, which the test below turns into 1
    // so that the timer is not taken for none.
    uint32_t due = GetContainerClock() + delay;
    // Due time 0 means no timer.
    if (due == 0)
        due = 1;
    queue->AddToTimedList(this, due);
}

void CXEventBase::DisarmTimer()
{
    CXQueue* queue = GetContainerQueue();
    // ArmTimer comes here without asking whether a timer is filed, so the queue also receives
    // entries that are not in its list.
    if (queue != nullptr)
        queue->RemoveFromTimedList(this, false);
}
