// The design side of the record that routing entries and schedule entries
// share: the property values of the summary and of the Ethernet output, the
// tooltips, the upkeep of condition references, matching for the upload and
// the conversion of version 4.2x entries.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/HundredthsDuration.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "logic/XEvents.h"
#include "logic/RoutingEntryTypeTexts.h"
#include "logic/XEventBase.h"
#include "logic/XEventsBase.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "model/SysXMessageNames.h"
#include "model/XParent.h"
#include "settings/JSONObject.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

// The module name that goes with the line number into this file's assertion reports;
// MarkRouterLogicChanged below passes a different one.
constexpr const char* kDesignModule = "XEventBase_w";

// Property ids.
constexpr uint32_t kPropSummary = 12;
// Several ids stand for one value: each id in this list ends in the same getter and setter, so 492
// and 675 read and write the same word. A further id needs nothing but an entry in the list that
// fits its value.
constexpr uint32_t kPropTransmissionRouter[] = {492, 564, 616, 620, 675};
constexpr uint32_t kPropDataPacket[] = {617, 623, 678};
constexpr uint32_t kPropDestinationIp[] = {619, 674};
constexpr uint32_t kPropIPProtocol[] = {621, 676};
constexpr uint32_t kPropIPPort[] = {622, 677};

// Both sizes count bytes of the caller's buffer. A summary holds at most 119 bytes of text,
// because GetProperty keeps the last byte as the terminating zero.
constexpr uint32_t kSummarySize = 120;
constexpr uint32_t kPacketTextSize = 88;
constexpr uint32_t kWordSize = 4;

// The node kinds whose data packet the page shows: the schedule's Ethernet
// output, the scene-triggered Ethernet output and the RS485 blinds entry.
constexpr uint32_t kPacketKinds[] = {34, 53, 59};

// Language texts.
constexpr uint32_t kTextEnabled = 1253;
constexpr uint32_t kTextDisabled = 1251;
constexpr uint32_t kTextEnabledOption = 757;
constexpr uint32_t kTextDisabledOption = 756;
constexpr uint32_t kTextCalledAtPowerUp = 755;
constexpr uint32_t kTextTemporarilyDisabled = 2824;
constexpr uint32_t kTextFadeTime = 769;
constexpr uint32_t kTextNever = 181;
constexpr uint32_t kTextAlways = 175;
constexpr uint32_t kTextMissingCondition = 173;
constexpr uint32_t kTextNoConditions = 206;

constexpr uint8_t kActCallSceneFixedLight = 14;
constexpr uint8_t kActPresenceDetection = 4;
constexpr uint8_t kActSunTracking = 82;
constexpr uint32_t kOptBit9 = 1u << 9;

// Fields that a synchronised condition-reference change marks to be sent.
constexpr uint16_t kSyncedFieldMask = 0xB1FF;

// The array is taken by reference so that its length is part of the type; a list can grow or
// shrink without a count to keep in step.
template <size_t N>
bool IsOneOf(uint32_t id, const uint32_t (&ids)[N])
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

const std::string& Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// The value size of a property the record handles itself; 0 for the others.
uint32_t OwnPropertySize(const CXEventBase& entry, uint32_t id)
{
    if (id == kPropSummary)
        return kSummarySize;
    // The answer depends on the entry as well as on the id. For a kind outside kPacketKinds the
    // size is 0, and 0 sends the request on to CXTNode in both GetProperty and SetEntryProperty.
    if (IsOneOf(id, kPropDataPacket))
        return IsOneOf(entry.GetSubFamily(), kPacketKinds) ? kPacketTextSize : 0;
    if (IsOneOf(id, kPropTransmissionRouter) || IsOneOf(id, kPropDestinationIp) || IsOneOf(id, kPropIPProtocol) ||
        IsOneOf(id, kPropIPPort))
        return kWordSize;
    return 0;
}

// Returns null when the node has no local domain or that domain has no conditions container, so
// callers need one test for both cases.
CXParent* LocalConditions(const CXNode& node)
{
    CXDomain* local = LocalDomainOf(node);
    return local != nullptr ? local->GetConditionsContainer() : nullptr;
}

// The one unsigned comparison rules out kConditionNever together with all values above it.
bool IsRealCondition(uint32_t reference)
{
    return reference < CXNode::kConditionNever;
}

// The reference another entry's condition has in this design: the upload maps
// design conditions to the router's through the entry's container, and outside
// an upload every condition is itself.
uint32_t TranslatedConditionRef(const CXNode& entry, uint32_t reference)
{
    // The cast gives null for an entry without a parent as well as for a parent of another type;
    // in both cases the reference comes back unchanged.
    const auto* container = dynamic_cast<const CXEventsBase*>(entry.GetParent());
    return container != nullptr ? container->TranslateNode(reference) : reference;
}

// Adds the reference unless the list has it, then what its condition reaches.
void CollectReference(const CXNode& entry, uint32_t reference, std::vector<uint32_t>& list)
{
    // The duplicate test is also what ends the walk: a reference that is already listed is not
    // followed a second time.
    if (!IsRealCondition(reference) || std::find(list.begin(), list.end(), reference) != list.end())
        return;
    // Entered before its condition is asked for its own references. If that condition leads back
    // to this reference, the test above finds it and the recursion stops.
    list.push_back(reference);
    const CXParent* conditions = LocalConditions(entry);
    if (conditions == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return;
    }
    // A reference whose condition does not exist stays in the list; there is just nothing further
    // to follow from it.
    if (const CXNode* condition = conditions->GetChild(reference))
        condition->CollectReferencedGroups(list);
}

} // namespace

void CXEventBase::MarkRouterLogicChanged(const CXNode& node, uint32_t events, uint32_t scheduler)
{
    CXDomain* local = LocalDomainOf(node);
    auto* routing = local != nullptr ? dynamic_cast<CXEventsBase*>(local->GetRoutingsContainer()) : nullptr;
    auto* schedules = local != nullptr ? dynamic_cast<CXEventsBase*>(local->GetSchedulerContainer()) : nullptr;
    // A missing container is reported but does not end the call: the other container still gets
    // its word, and the pending flag is set in either case.
    if (routing == nullptr || schedules == nullptr)
        ReportAssert("XNode_w", __LINE__);
    if (routing != nullptr)
        routing->SetGroupLinksDirtyWord(events);
    if (schedules != nullptr)
        schedules->SetGroupLinksDirtyWord(scheduler);
    SetChangesPending(true);
}

// ---- Properties -----------------------------------------------------------------------------------

uint32_t CXEventBase::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // Size 0 means that the record does not handle the id itself. From any other size on, the
    // value buffer must hold exactly that many bytes, since the code below fills all of them.
    const uint32_t size = OwnPropertySize(*this, id);
    uint32_t answer = 0;
    if (size == 0) {
        answer = CXTNode::GetProperty(id, value, descriptor, first);
    } else if (value == nullptr && descriptor == nullptr) {
        // With neither value nor descriptor the call merely asks whether the property exists, so
        // nothing is read from the entry.
        return kPropSupported;
    } else if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    } else if (value == nullptr) {
        return kPropSupported;
    } else {
        // Texts are cut to fit the value with its zero and zero-filled behind
        // it, so that equal texts compare equal across a selection.
        auto text = [&](const std::string& source) {
            // The vector starts as zeros and at most size - 1 bytes are copied in. A 130-byte
            // summary with size 120 therefore keeps its first 119 bytes and a zero; a 10-byte one
            // is followed by 110 zeros.
            std::vector<char> bounded(size, 0);
            std::memcpy(bounded.data(), source.data(), std::min<size_t>(source.size(), size - 1));
            return CompareAndCopy(value, bounded.data(), size, first);
        };
        // The word is a by-value parameter, so its address is good for the length of the
        // CompareAndCopy call and each getter can be passed straight in.
        auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
        if (id == kPropSummary) {
            // The first part comes from the node status and the second from an option bit. They
            // are independent, so an entry can show enabled in one and disabled in the other.
            std::string summary = Text((GetNodeStatus() & kStatusDisabled) == 0 ? kTextEnabled : kTextDisabled);
            // One separator throughout: the stored order put the blank before the comma.
            summary += ", ";
            summary += Text(GetOptionBit(kOptEnabled) ? kTextEnabledOption : kTextDisabledOption);
            if (IsCalledAtStartup()) {
                summary += ", ";
                summary += Text(kTextCalledAtPowerUp);
            }
            if (IsTemporarilyDisabled()) {
                summary += ", ";
                summary += Text(kTextTemporarilyDisabled);
            }
            // Read-only for all entries, not just the built-in ones: the text is put together from
            // several states, and SetEntryProperty has no way to take it apart again.
            answer = text(summary) | kPropReadOnly;
        } else if (IsOneOf(id, kPropDataPacket)) {
            // Cleared first because the whole 88 bytes are compared, including those behind the
            // text; leftover stack bytes would make equal packets look different in a selection.
            char packet[kPacketTextSize] = {};
            GetDataPacketText(packet, sizeof(packet), GetOptionBit(kOptHexPacket));
            answer = CompareAndCopy(value, packet, sizeof(packet), first);
        } else if (IsOneOf(id, kPropTransmissionRouter)) {
            answer = number(GetTransmissionRouter());
        } else if (IsOneOf(id, kPropDestinationIp)) {
            answer = number(GetDestinationIpAddress());
        } else if (IsOneOf(id, kPropIPProtocol)) {
            answer = number(GetIPProtocol());
        } else {
            answer = number(GetIPPort());
        }
    }
    // The built-in entries are the container's own: the user changes none of their values.
    if (value != nullptr && GetAddress() <= 1 && answer != kPropNotSupported && answer != kPropSizeMismatch)
        answer |= kPropReadOnly;
    // Bits may have been added to the code by now, so a caller that compares the answer with
    // kPropSupported alone misses the read-only values.
    return answer;
}

// Wraps SetEntryProperty so that all its successful returns, those of the base class included,
// pass one place that asks for new warnings.
uint32_t CXEventBase::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t result = SetEntryProperty(id, value, descriptor);
    // An edit of the entry can change what the routing warnings find.
    if (value != nullptr && result == kPropSupported) {
        // Parents of another type than CXEvents, and entries without a parent, are passed over
        // without a report.
        if (auto* container = dynamic_cast<CXEvents*>(GetParent()))
            container->RequestWarningsRefresh();
    }
    return result;
}

// Does the storing for SetProperty. The order of the checks matters: the owner of the id is
// settled first, then the query without a value, then the size, and only then is the value read.
uint32_t CXEventBase::SetEntryProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // The summary has a size for reading but counts as 0 here, so a write to it goes to the base
    // class and never reaches the code for words below.
    const uint32_t size = id == kPropSummary ? 0 : OwnPropertySize(*this, id);
    if (size == 0)
        return CXTNode::SetProperty(id, value, descriptor);
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    // A descriptor without a value is an error when writing, whereas GetProperty answers the same
    // pair with kPropSupported.
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    }
    if (IsOneOf(id, kPropDataPacket)) {
        // The edited text is read no further than its value, with or without a zero.
        const char* text = static_cast<const char*>(value);
        return SetDataPacket(std::string(text, strnlen(text, size))) ? kPropSupported : kPropRefused;
    }
    uint32_t word = 0;
    // Copied instead of read through a cast pointer, because the caller's buffer need not be
    // aligned for a 32-bit word.
    std::memcpy(&word, value, sizeof(word));
    if (IsOneOf(id, kPropTransmissionRouter)) {
        SetTransmissionRouter(word, true);
    } else if (IsOneOf(id, kPropDestinationIp)) {
        SetDestinationIpAddress(word, true);
    } else {
        // Protocol and port are halves of one word: a wider value would spill into the other.
        if (word > 0xFFFF) {
            DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "CXEventBase::SetProperty - value %u of property %u of %s is above 65535; refused",
                     static_cast<unsigned>(word), static_cast<unsigned>(id), GetNameAtAddress().c_str());
            return kPropRefused;
        }
        // Just protocol and port ids can arrive here, since OwnPropertySize gave a size of 4 and
        // the other two lists are already dealt with. The check above makes both casts lossless.
        if (IsOneOf(id, kPropIPProtocol))
            SetIPProtocol(static_cast<uint16_t>(word), true);
        else
            SetIPPort(static_cast<uint16_t>(word), true);
    }
    return kPropSupported;
}

// Builds the time of day and three angles in compass order. The sun's azimuth stands without
// brackets and the two limits stand in brackets, so its place in the row shows whether it is
// before, inside or past the field of view.
std::string CXEventBase::GetSunTrackingStatusText() const
{
    // Minutes since midnight: 754 gives 754 / 60 = 12 and 754 % 60 = 34, shown as 12:34.
    const uint32_t minuteOfDay = GetTransientWord(kTrSunMinute);
    const auto azimuth = static_cast<int32_t>(GetTransientWord(kTrLoTLevel));
    // Brings full turns back below 360, so an end of 360 becomes 0. A field from 270 to 360 is
    // then 270 to 0 and is handled by the test for a field across north.
    const int32_t from = GetFieldOfViewFrom() % 360;
    const int32_t to = GetFieldOfViewTo() % 360;
    const int hours = static_cast<int>(minuteOfDay / 60);
    const int minutes = static_cast<int>(minuteOfDay % 60);
    // A field of view whose end lies below its start runs across north.
    const bool inside = from <= to ? (azimuth >= from && azimuth <= to) : (azimuth >= from || azimuth <= to);
    std::string text;
    // With the limits 300 and 60, an azimuth of 350 passes through 350 >= 300 and reads "(300°)
    // 350° (60°)"; 30 passes through 30 <= 60.
    if (inside)
        return FormatString(text, "%02d:%02d (%d°) %d° (%d°)", hours, minutes, from, azimuth, to);
    // Outside a field that crosses north the azimuth lies between end and start, so it is always
    // below the start and takes this branch: 180 with limits 300 and 60 gives "180° (300°) (60°)".
    // The last format is left for ordinary fields the sun has passed.
    if (azimuth < from)
        return FormatString(text, "%02d:%02d %d° (%d°) (%d°)", hours, minutes, azimuth, from, to);
    return FormatString(text, "%02d:%02d (%d°) (%d°) %d°", hours, minutes, from, to, azimuth);
}

// ---- Messages and synchronisation ------------------------------------------------------------------

bool CXEventBase::SendToMe(uint16_t command, uint16_t parameter, uint32_t dataWord, uint32_t destinations,
                           int32_t routerHint)
{
    // Stopped here and answered with false; every other command goes to the base class unchanged.
    if (command == SysXRecursiveTransientRequest)
        return false;
    return CXTNode::SendToMe(command, parameter, dataWord, destinations, routerHint);
}

bool CXEventBase::SyncToRouter()
{
    // While the search flag is set, the built-in entries at addresses 0 and 1 are left out; the
    // other entries are synchronised as usual.
    if (IsSearchFlag() && GetAddress() <= 1)
        return false;
    return CXTNode::SyncToRouter();
}

// ---- Texts ------------------------------------------------------------------------------------------

bool CXEventBase::GetToolTipText(bool skip, std::string& out) const
{
    return GetToolTipTextOfKind(skip ? 1 : 0, out);
}

// Kinds 0 to 2 are three parts of one tooltip: what the entry is, a detail, and its condition. Any
// other kind returns false and leaves the output as it was, so a caller can count upwards until
// false.
bool CXEventBase::GetToolTipTextOfKind(uint32_t kind, std::string& out) const
{
    const bool callScene = GetActionCode() == kActCallSceneFixedLight;
    switch (kind) {
    case 0:
        out = callScene ? GetTypeName() : GetSummaryText();
        return true;
    case 1:
        if (callScene) {
            out = Text(kTextFadeTime);
            out += ' ';
            out += FormatHundredthsDuration(GetFadeTime(), true);
        } else {
            out = GetActionDescription();
        }
        return true;
    case 2: {
        out.clear();
        const uint32_t reference = GetConditionRef();
        // The dash is set before the name of a condition but not before the texts for always and
        // never.
        if (reference != kConditionNever && reference != kConditionAlways)
            out = " - ";
        // The text may store a repaired reference; the tooltip is the entry's own view of it.
        out += const_cast<CXEventBase*>(this)->GetConditionRefText();
        return true;
    }
    default:
        return false;
    }
}

// Not const, because reading can repair: the stored word is checked first, and the text is then
// built from the checked reference, so text and record agree afterwards.
std::string CXEventBase::GetConditionRefText()
{
    const uint32_t stored = GetRecordWord(kWordCondition);
    const uint32_t reference = ValidConditionRefOr(stored);
    // Stored without notification, as the change comes from showing a text and not from an edit.
    if (reference != stored)
        SetConditionRef(reference, false);
    if (reference == kConditionNever)
        return Text(kTextNever);
    if (reference == kConditionAlways)
        return Text(kTextAlways);
    const CXParent* conditions = LocalConditions(*this);
    if (conditions == nullptr)
        return Text(kTextNoConditions);
    const CXNode* condition = conditions->GetChild(reference);
    // The text shows the id plus 1: a missing condition with id 4 appears as 5.
    if (condition == nullptr)
        return FillTextFormat(Text(kTextMissingCondition), std::to_string(reference + 1));
    return condition->IsLive() ? condition->GetNameAtAddress() : condition->GetName(0);
}

std::string CXEventBase::GetSubFamilyName() const
{
    return RoutingEntryTypeText(GetActionCode());
}

// ---- Condition references ------------------------------------------------------------------------------

void CXEventBase::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    // The order of the list follows the calls below: for sun tracking the sensing condition, the
    // tracking condition, then the entry's own condition, each followed by what it reaches.
    switch (GetActionCode()) {
    case kActPresenceDetection:
        CollectReference(*this, GetConditionRef(), list);
        CollectReference(*this, GetAbsenceConditionRef(), list);
        break;
    case kActSunTracking:
        CollectReference(*this, GetSunSensingCondition(), list);
        CollectReference(*this, GetSunTrackingCondition(), list);
        break;
    default:
        break;
    }
    // Runs for all action codes. For presence detection the same reference was collected above, so
    // this call finds it listed and does nothing.
    CollectReference(*this, GetConditionRef(), list);
}

// The form for an entry without a live twin; the null root means that no version is recorded.
void CXEventBase::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference)
{
    ModifySynchedConditionRef(oldReference, newReference, nullptr);
}

// Replaces the old reference wherever the entry holds it, then carries out the follow-up work
// once, however many references changed. An entry that does not hold it is left untouched.
void CXEventBase::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference, CXNode* liveRoot)
{
    if (oldReference == newReference)
        return;
    // A design entry follows its live twin; an entry of the router this program runs stands alone.
    if (HasFlag(Design) == (liveRoot != nullptr))
        ReportAssert(kDesignModule, __LINE__);
    // The twin is looked up by this entry's id and may be null even with a live root; the
    // replacement goes on without it.
    CXNode* live = liveRoot != nullptr ? liveRoot->GetChild(GetID()) : nullptr;
    bool versionStarted = false;
    bool changed = false;
    // Takes the current value and a setter. A value that differs from the old reference ends the
    // step before either flag is touched.
    auto replace = [&](uint32_t current, auto set) {
        if (current != oldReference)
            return;
        if (!versionStarted && live != nullptr && live->GetVersionCount() != 0)
            versionStarted = true;
        // The setter stands on the left of || so that it always runs. The other way round, a first
        // successful replacement would skip the second.
        changed = set() || changed;
    };
    replace(GetConditionRef(), [&] { return SetConditionRef(newReference, true); });
    // A presence entry has two references that are compared independently, so one call may change
    // either, both or neither.
    if (GetActionCode() == kActPresenceDetection)
        replace(GetAbsenceConditionRef(), [&] { return SetAbsenceConditionRef(newReference, true); });
    // A started version without a change means that the old reference was found but no setter
    // accepted the new one, which is reported.
    if (!changed) {
        if (versionStarted)
            ReportAssert(kDesignModule, __LINE__);
        return;
    }
    UpdateCRC(0);
    // The twin pointer needs no test here: versionStarted becomes true only when it is not null.
    if (versionStarted)
        live->AddToVersions(this);
    // The mask drops bits 9, 10, 11 and 14 of the entry's field mask and lets the others through:
    // 0xFFFF would become 0xB1FF.
    MarkFieldsChanged(static_cast<uint16_t>(GetFieldMask() & kSyncedFieldMask));
    UpdateHardware(false, true);
}

// Compares the raw stored word, not the result of GetConditionRef, so just an entry that really
// stores the old reference is changed.
void CXEventBase::ReplaceConditionRef(uint32_t oldReference, uint32_t newReference)
{
    if (oldReference != newReference && GetRecordWord(kWordCondition) == oldReference)
        SetConditionRef(newReference, true);
}

// The entry falls back to kConditionAlways, so it stays in place and runs without a condition. The
// notify flag goes to the setter alone; the hardware update follows every match.
void CXEventBase::RemoveConditionRef(uint32_t reference, bool notify)
{
    if (GetRecordWord(kWordCondition) != reference)
        return;
    SetConditionRef(kConditionAlways, notify);
    UpdateHardware(true, true);
}

// Pasting needs equal conditions on both sides. The other entry's references are translated first,
// while this entry's own are compared as they stand.
bool CXEventBase::CanPasteFrom(const CXNode* node) const
{
    const CXParent* conditions = LocalConditions(*this);
    if (conditions == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return false;
    }
    const auto* other = dynamic_cast<const CXEventBase*>(node);
    // The cast also turns a null node into null, so nothing to paste from gives false without a
    // report.
    if (other == nullptr)
        return false;
    if (GetConditionRef() != TranslatedConditionRef(*this, other->GetConditionRef()))
        return false;
    // The second reference counts for presence detection alone; for other kinds a difference in it
    // does not prevent the paste.
    if (GetActionCode() == kActPresenceDetection &&
        GetAbsenceConditionRef() != TranslatedConditionRef(*this, other->GetAbsenceConditionRef()))
        return false;
    return true;
}

// ---- Matching and upload ------------------------------------------------------------------------------------

bool CXEventBase::ClearMatch()
{
    if (CXNode* partner = GetMatchedNode())
        partner->SetMatchState(1);
    SetMatchState(1);
    m_pMatchedNode = nullptr;
    return true;
}

bool CXEventBase::MatchWith(CXNode* node, bool /*clearFirst*/, void* /*window*/)
{
    auto* other = dynamic_cast<CXEventBase*>(node);
    // Null, a node of another type and the entry itself are refused before either side has been
    // changed.
    if (other == nullptr || other == this) {
        ReportAssert(kDesignModule, __LINE__);
        return false;
    }
    // An earlier partner of either entry must not keep pointing at it.
    if (GetMatchedNode() != nullptr && GetMatchedNode() != other)
        ClearMatch();
    if (other->GetMatchedNode() != nullptr && other->GetMatchedNode() != this)
        other->ClearMatch();
    SetMatchedNode(other);
    other->SetMatchedNode(this);
    // Compared once and given to both, so partners always show the same state: 8 for equal
    // configurations, 6 for matched entries that differ.
    const uint32_t state = IsConfigurationEqual(other) ? 8 : 6;
    SetMatchState(state);
    other->SetMatchState(state);
    if (CXParent* parent = GetParent())
        parent->UpdateUploadState();
    return GetMatchedNode() != nullptr;
}

bool CXEventBase::Upload(bool live)
{
    return CXTNode::Upload(live);
}

// True when the upload has to add this entry: it has no partner, is not built in, and the parent's
// counterpart holds nothing at its address. An unmatched entry whose address is taken over there
// answers false.
bool CXEventBase::NeedsCreate() const
{
    if (GetMatchedNode() != nullptr || GetAddress() <= 1)
        return false;
    const CXParent* parent = GetParent();
    if (parent == nullptr || !parent->IsUploadable())
        return false;
    const CXNode* theirs = parent->GetMatchedNode();
    return theirs != nullptr && theirs->GetChild(GetAddress()) == nullptr;
}

// ---- Legacy conversion ---------------------------------------------------------------------------------------

uint32_t CXEventBase::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    NodeData* data = GetNodeData();
    const uint16_t mine = GetFieldLength(kRecordField);
    // The shorter of the two lengths is read, while the buffer has the full current length. A
    // shorter legacy record thus leaves zeros in the words it lacks, and a longer one cannot run
    // past the buffer.
    const uint16_t length = std::min(legacy->GetFieldLength(2), mine);
    std::vector<uint8_t> bytes(mine, 0);
    // The last byte is given as an inclusive index, so 64 bytes are read as 0 to 63. The test for
    // length > 0 comes first because 0 - 1 would become 65535 as a 16-bit value.
    if (data != nullptr && length > 0 && legacy->GetFieldData(2, 0, static_cast<uint16_t>(length - 1), bytes.data())) {
        // Words lie in the record with the highest byte first: 00 05 00 03 reads as 0x00050003.
        // putWord writes the same order, so the pair does not depend on the byte order of the
        // machine.
        auto wordAt = [&](unsigned word) {
            const uint8_t* p = bytes.data() + word * 4;
            return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        };
        auto putWord = [&](unsigned word, uint32_t value) {
            uint8_t* p = bytes.data() + word * 4;
            p[0] = static_cast<uint8_t>(value >> 24);
            p[1] = static_cast<uint8_t>(value >> 16);
            p[2] = static_cast<uint8_t>(value >> 8);
            p[3] = static_cast<uint8_t>(value);
        };
        // The legacy groups count from 0 with 0xFFFF for none; the current ones from 1 with 0 for none.
        auto convert = [](uint32_t word) {
            // The group is the upper half: 0x00040007 becomes 0x00050007, and 0xFFFF0007 becomes
            // 0x00000007. The lower half passes through unchanged.
            const uint32_t group = word >> 16;
            return ((group == 0xFFFF ? 0u : group + 1) << 16) | (word & 0xFFFF);
        };
        // The legacy record must reach to the end of the action word. If it is shorter, the entry
        // keeps its current trigger and action, which are not converted, as they already count in
        // the current way.
        const bool hasWords = length >= (kWordAction + 1) * 4;
        const uint32_t trigger = hasWords ? convert(wordAt(kWordTrigger)) : GetTrigger();
        const uint32_t action = hasWords ? convert(wordAt(kWordAction)) : GetAction();
        // The record goes in with the current trigger and action, which are
        // then changed through their setters so that the groups follow.
        const uint32_t oldAction = GetAction();
        putWord(kWordTrigger, GetTrigger());
        putWord(kWordAction, oldAction);
        SetFieldResult result;
        SetField(result, kRecordField, bytes.data(), false);
        SetTrigger(trigger, false);
        // The old group is left only when the action moves to another one, and before the new word
        // is stored.
        if (BigSceneType(oldAction).Group() != BigSceneType(action).Group())
            LeaveGroup(BigSceneType(oldAction).Group());
        SetRecordWord(kWordAction, action, false);
        // Called once both words are in place, so that the associations are built from the new
        // trigger and the new action.
        BuildGroupAssociations();

        CXDomain* local = LocalDomainOf(*this);
        CXParent* groups = local != nullptr ? local->GetGroupsContainer() : nullptr;
        if (groups == nullptr) {
            // Reported, but the converted record stays, and the base class still gets its turn
            // below.
            ReportAssert(kDesignModule, __LINE__);
        } else if (GroupCreator create = GetGroupCreator()) {
            // Trigger and action group are looked up one after the other, so a group named by both
            // is looked up again before a second creation.
            for (const uint16_t group : {BigSceneType(trigger).Group(), BigSceneType(action).Group()}) {
                if (groups->GetChild(group) == nullptr)
                    create(groups, group, false);
            }
        }
    }
    // Reached even if the legacy record could not be read, so the parts that the base class
    // converts do not depend on this one.
    return CXTNode::ConvertFromV4(legacy);
}

// ---- Own operations --------------------------------------------------------------------------------------------

bool CXEventBase::SetEnabledOption(bool on)
{
    return SetOptionBit(kOptEnabled, on, true);
}

// The option setters of this group differ in the bit alone; they pass true as the last argument
// and hand back the answer of SetOptionBit.
bool CXEventBase::SetOptionBit9(bool on)
{
    return SetOptionBit(kOptBit9, on, true);
}

bool CXEventBase::SetCancelTriggerSceneRecall(bool on)
{
    return SetOptionBit(kOptCancelTriggerSceneRecall, on, true);
}

bool CXEventBase::SetLogCancelledTriggerSceneRecall(bool on)
{
    return SetOptionBit(kOptLogCancelledTriggerSceneRecall, on, true);
}

bool CXEventBase::SetCalledAtPowerUp(bool on)
{
    return SetOptionBit(kOptCalledAtPowerUp, on, true);
}

bool CXEventBase::IsHighlightedActionKind() const
{
    const uint8_t code = GetActionCode();
    // Codes 4 and 14 are those of kActPresenceDetection and kActCallSceneFixedLight; the range
    // takes in both ends, 78 and 81.
    return code == 4 || code == 14 || (code >= 78 && code <= 81) || code == 97;
}

// The first record that holds the value wins, so the order of the list decides when a number
// occurs twice. Null means that no record has it.
const CXNode* CXEventBase::FindRecordContaining(const std::vector<NumberListRecord>& records, uint32_t value)
{
    for (const NumberListRecord& record : records) {
        if (std::find(record.numbers.begin(), record.numbers.end(), value) != record.numbers.end())
            return record.id;
    }
    return nullptr;
}

void CXEventBase::AddEmptyEntities(rapidjson::Value& object,
                                   rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator)
{
    // Adds an empty object and not an empty array, so the member reads "entities": {}.
    rapidjson::Value entities(rapidjson::kObjectType);
    JSONObject::AddMember(object, "entities", entities, allocator);
}
