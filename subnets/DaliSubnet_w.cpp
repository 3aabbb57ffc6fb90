// The design side of CDaliSubnet: the line's settings word (node field 3), its
// property-grid entries, tooltip, progress label, diagnostics records, the
// conversion of old designs and the small node operations of the line.
#include "subnets/DaliSubnet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/Device.h"
#include "devices/HistoryDaliDE.h"
#include "devices/LogDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"

namespace {

constexpr const char* kModule = "DaliSubnet_w.cpp";

// The field block of the line's layout.
constexpr size_t kDaliSubnetBlock = 472;

// The settings word packs single-bit switches beside three wider fields: polling rate, system size
// and discovery policy. Each wide field has a mask already shifted into place, so a setter can
// clear the old value before it ORs in the new one.
constexpr uint32_t kPollingRateMask = 0xFFu << CDaliSubnet::kPollingRateShift;
constexpr uint32_t kSystemSizeBits = CDaliSubnet::kSystemSizeMask << CDaliSubnet::kSystemSizeShift;
constexpr uint32_t kDiscoveryPolicyMask = 0x3u << CDaliSubnet::kDiscoveryPolicyShift;
constexpr uint32_t kMaxPollingRate = 0xFF;
constexpr uint32_t kMaxSystemSize = 64;
constexpr uint32_t kMaxDiscoveryPolicy = 3;
// The three heal switches as one group. The defaults and the heal-all entry set or clear them
// together, while IsHealSettingMixed tells whether they still agree.
constexpr uint32_t kHealBits =
    CDaliSubnet::AutoHealByType | CDaliSubnet::AllowHealByShortAddress | CDaliSubnet::AllowHealByLongAddress;

// Property ids of the line.
enum SubnetProperty : uint32_t {
    // An id listed here also needs a length in ValueLength. Without one, both GetProperty and
    // SetProperty hand it to the base class.
    kPropLineCount = 75,
    kPropBusCurrent = 76,
    kPropDiscoveryPolicy = 77,
    kPropHealAll = 78,
    kPropHealByType = 79,
    kPropHealByShortAddress = 80,
    kPropHealByLongAddress = 81,
    kPropPropagateHistory = 82,
    kPropNoBackgroundPolling = 83,
    kPropNoForegroundPolling = 84,
    kPropSettingsFlag8 = 85,
    kPropPollingRate = 86,
    kPropSimulateDevices = 87,
    kPropNoFadeAcceleration = 88,
    kPropSystemSize = 89,
    kPropDirectProportion = 90,
    kPropExpertCount = 114,
    kPropTemporaryMin = 122,
    kPropTemporaryMax = 123,
};

// Answers of the property protocol beyond the shared codes.
constexpr uint32_t kPropDone = 1;
constexpr uint32_t kPropSizeRefused = 0x10001;

// The user levels that see the expert entries.
constexpr uint32_t kAccessSeesExpert = 0x4000000;
constexpr uint32_t kAccessHigh = 0x8000000;

// The display-flag rules: the answer's bits 24-28 as (answer & mask) | set.
constexpr uint32_t kMaskLevel1 = 0xFCFFFFFF;
constexpr uint32_t kSetLevel1 = 0x1C000000;
constexpr uint32_t kMaskLevel2 = 0xF8FFFFFF;
constexpr uint32_t kSetLevel2 = 0x18000000;
constexpr uint32_t kMaskLevel3 = 0xF0FFFFFF;
constexpr uint32_t kSetLevel3 = 0x10000000;

// The status bit of an interface fault, and the bus current the line may carry.
constexpr uint32_t kStatusLineFault = 0x8;
constexpr uint32_t kMaxBusCurrent = 25000; // hundredths of a mA
// These bits serve twice: the caller's context selects the checks with them, and the record
// reports the failed checks with them.
constexpr uint32_t kDiagNoFreeAddresses = 1;
constexpr uint32_t kDiagBusCurrent = 2;

// The input units, whose keys the line hands out.
constexpr uint32_t kFirstInputUnitKind = 136;
constexpr uint32_t kLastInputUnitKind = 138;
// A device has at most this many keys (GetKeyNode takes the index's low byte).
constexpr uint32_t kMaxKeys = 256;

// Language texts.
constexpr uint32_t kTextInterfaceFault = 319;
constexpr uint32_t kTextControlsMissing = 604;
constexpr uint32_t kTextLoadsMissing = 658;
constexpr uint32_t kTextReading = 661;
constexpr uint32_t kTextWriting = 665;
constexpr uint32_t kTextDiscovering = 667;
constexpr uint32_t kTextRefreshing = 669;
constexpr uint32_t kTextIdle = 671;

// The value length of each of the line's properties; 0 for an id of another class.
uint32_t ValueLength(uint32_t id)
{
    // The length is also the contract for the caller's buffer: 8 bytes hold a double, 4 an
    // unsigned word and 1 a switch. The 0 for other ids is what routes them to the base class.
    switch (id) {
    case kPropBusCurrent:
        return 8;
    case kPropLineCount:
    case kPropDiscoveryPolicy:
    case kPropPollingRate:
    case kPropSystemSize:
    case kPropExpertCount:
    case kPropTemporaryMin:
    case kPropTemporaryMax:
        return 4;
    case kPropHealAll:
    case kPropHealByType:
    case kPropHealByShortAddress:
    case kPropHealByLongAddress:
    case kPropPropagateHistory:
    case kPropNoBackgroundPolling:
    case kPropNoForegroundPolling:
    case kPropSettingsFlag8:
    case kPropSimulateDevices:
    case kPropNoFadeAcceleration:
    case kPropDirectProportion:
        return 1;
    default:
        return 0;
    }
}

uint32_t Display(uint32_t answer, uint32_t mask, uint32_t set)
{
    return (answer & mask) | set;
}

// The entries only the users from the expert level on see.
bool IsExpertEntry(uint32_t id)
{
    return id == kPropExpertCount || id == kPropTemporaryMin || id == kPropTemporaryMax;
}

uint32_t UserMode()
{
    return GetApplicationState().GetUserMode();
}

// "address: text..." of a progress label.
std::string AddressLabel(uint32_t address, const std::string& text)
{
    char buffer[512];
    // snprintf cuts a long text at 511 characters and still terminates it, so an overlong
    // translation shortens the label but cannot overrun the buffer.
    std::snprintf(buffer, sizeof(buffer), "%u: %s...", static_cast<unsigned>(address), text.c_str());
    return buffer;
}

// The value of one of the line's own properties.
uint32_t GetLineProperty(const CDaliSubnet& line, uint32_t id, void* value, const PropertyDescriptor* descriptor,
                         bool first)
{
    const uint32_t size = ValueLength(id);
    // The user level is tested before the query for support below, so a user under the expert
    // level is told that the entry does not exist even when no value is asked for.
    if (IsExpertEntry(id) && UserMode() < kAccessSeesExpert)
        return kPropNotSupported;
    // With neither a value nor a descriptor the caller just asks whether the entry is offered, and
    // nothing is written.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    // The size can be compared only when a descriptor is given. A caller that passes a value
    // without one must itself provide a buffer of ValueLength bytes.
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    // Both helpers pass the line's value, the caller's buffer and first on to the node's
    // compare-and-copy calls, whose answer then goes through the display rules.
    auto number = [&](uint32_t word) { return line.CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return line.CompareAndCopyFlag(value, on, 1, first); };
    const uint32_t settings = line.GetSettings();
    const bool healMixed = line.IsHealSettingMixed();
    // The switches shown at the second level while they are off.
    auto offSwitch = [&](uint32_t bit) {
        // A switch that is on keeps its plain answer. One that is off gets the level 2 display
        // bits.
        const bool on = (settings & bit) != 0;
        const uint32_t answer = flag(on);
        return on ? answer : Display(answer, kMaskLevel2, kSetLevel2);
    };
    auto healSwitch = [&](uint32_t bit) {
        const uint32_t answer = flag((settings & bit) != 0);
        // While the three heal bits agree, the single entries get the level 3 bits; once they
        // differ, the plain answers are returned. The heal-all entry works the other way round and
        // gives a value only while they agree.
        return healMixed ? answer : Display(answer, kMaskLevel3, kSetLevel3);
    };

    switch (id) {
    case kPropLineCount:
    case kPropExpertCount:
        // The line contributes 1 to the count, whatever its settings are.
        return CXNode::AccumulateWord(value, 1, first);
    case kPropBusCurrent: {
        // The running sum goes through a local double because the caller's buffer need not be
        // aligned for one. It is read before first is looked at, so all 8 bytes must be readable
        // even on the first call.
        double sum = 0.0;
        std::memcpy(&sum, value, sizeof(sum));
        // The total is kept in hundredths of a mA and shown in mA: 12345 becomes 123.45.
        const double current = static_cast<double>(line.GetTotalBusCurrent()) / 100.0;
        const uint32_t answer = CXNode::AccumulateDouble(sum, current, first);
        std::memcpy(value, &sum, sizeof(sum));
        return answer;
    }
    case kPropDiscoveryPolicy:
        return Display(number(line.GetDiscoveryPolicy()), kMaskLevel1, kSetLevel1);
    // In the mixed case the buffer stays unwritten. Otherwise all three bits are equal, so the
    // by-type bit can speak for the group.
    case kPropHealAll:
        // Mixed heal bits have no one value to show.
        return healMixed ? kPropSupported : flag(line.GetAutoHealByType());
    case kPropHealByType:
        return healSwitch(CDaliSubnet::AutoHealByType);
    case kPropHealByShortAddress:
        return healSwitch(CDaliSubnet::AllowHealByShortAddress);
    case kPropHealByLongAddress:
        return healSwitch(CDaliSubnet::AllowHealByLongAddress);
    case kPropPropagateHistory:
        return offSwitch(CDaliSubnet::PropagateHistory);
    case kPropNoBackgroundPolling:
        return offSwitch(CDaliSubnet::DisableBackgroundPolling);
    case kPropNoForegroundPolling:
        return offSwitch(CDaliSubnet::DisableForegroundPolling);
    case kPropSettingsFlag8:
        return offSwitch(CDaliSubnet::SettingsFlag8);
    case kPropPollingRate: {
        const uint32_t rate = line.GetPollingRate();
        const uint32_t answer = number(rate);
        // The comparison uses the rate as GetPollingRate returns it, after its lower limit, not
        // the raw bits of the word.
        return rate == CDaliSubnet::kDefaultPollingRate ? Display(answer, kMaskLevel2, kSetLevel2) : answer;
    }
    case kPropSimulateDevices:
        return Display(flag(line.GetSimulateDevices()), kMaskLevel3, kSetLevel3);
    case kPropNoFadeAcceleration: {
        const bool on = line.GetDisableFadeAcceleration();
        const uint32_t answer = flag(on);
        return on ? answer : Display(answer, kMaskLevel1, kSetLevel1);
    }
    case kPropSystemSize:
        return Display(number(line.GetSystemSize()), kMaskLevel2, kSetLevel2);
    case kPropDirectProportion:
        return Display(flag(line.GetDirectProportionChange()), kMaskLevel1, kSetLevel1);
    // An id that has a length in ValueLength but no case above would also end up here and read as
    // a four-byte 0, so a new property needs both.
    default: // the temporary limits have no value of their own on the line
        return number(0);
    }
}

bool HasBit(uint32_t settings, uint32_t bit) { return (settings & bit) != 0; }
uint32_t WithBit(uint32_t settings, uint32_t bit, bool on) { return on ? settings | bit : settings & ~bit; }

} // namespace

// ---- Node operations ------------------------------------------------------------------------

uint32_t CDaliSubnet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The value length decides the route: ids without one belong to the base class. Both routes
    // join again below, so the router-missing bit is applied to base answers as well.
    uint32_t result = ValueLength(id) == 0 ? CXSubNet::GetProperty(id, value, descriptor, first)
                                           : GetLineProperty(*this, id, value, descriptor, first);
    // A not-offered entry stays not offered.
    if (result != kPropNotSupported)
        AddRouterMissingBit(result);
    return result;
}

uint32_t CDaliSubnet::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const uint32_t size = ValueLength(id);
    // The two counts and the bus current are derived values with nothing to store, so writes to
    // them go to the base class just like foreign ids.
    if (size == 0 || id == kPropLineCount || id == kPropBusCurrent || id == kPropExpertCount)
        return CXSubNet::SetProperty(id, value, descriptor);
    // IsExpertEntry is not needed here, because the expert count has already been passed on above.
    // As in the read path, the user level comes before the query for support.
    if ((id == kPropTemporaryMin || id == kPropTemporaryMax) && UserMode() < kAccessSeesExpert)
        return kPropNotSupported;
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // A switch is one byte long, so reading a whole word from it would take in bytes beyond the
    // caller's value. Any nonzero value counts as on.
    const uint32_t word = size == 1 ? *static_cast<const uint8_t*>(value) : PropertyWordAt(value);
    const bool on = word != 0;
    switch (id) {
    case kPropDiscoveryPolicy:
        // Only two bits hold the policy: a larger value would store another one.
        if (word > kMaxDiscoveryPolicy) {
            DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "CDaliSubnet::SetProperty - discovery policy %u of %s refused",
                     static_cast<unsigned>(word), GetNameAtAddress().c_str());
            return kPropRefused;
        }
        SetDiscoveryPolicy(word);
        break;
    case kPropHealAll: {
        const uint32_t settings = GetSettings();
        // All three bits change in one write of the word, so no mixed state is stored or sent in
        // between, and the other settings keep their values.
        SetSettings(on ? settings | kHealBits : settings & ~kHealBits, true);
        break;
    }
    case kPropHealByType:
        SetAutoHealByType(on, true);
        break;
    case kPropHealByShortAddress:
        SetAllowHealByShortAddress(on, true);
        break;
    case kPropHealByLongAddress:
        SetAllowHealByLongAddress(on, true);
        break;
    case kPropPropagateHistory:
        SetPropagateHistory(on);
        break;
    case kPropNoBackgroundPolling:
        SetDisableBackgroundPolling(on, true);
        break;
    case kPropNoForegroundPolling:
        SetDisableForegroundPolling(on, true);
        break;
    case kPropSettingsFlag8:
        SetSettingsFlag8(on);
        break;
    case kPropPollingRate:
        // A rate of 300 is stored as 255. A rate below kMinPollingRate is stored as given and
        // raised when it is read back.
        SetPollingRate(std::min(word, kMaxPollingRate), true);
        break;
    case kPropSimulateDevices:
        SetSimulationFlag(on);
        break;
    case kPropNoFadeAcceleration:
        SetDisableFadeAcceleration(on);
        break;
    case kPropSystemSize:
        // A size of 0 or above 64 leaves the settings as they were and gets its own answer code
        // instead of the general refusal.
        if (!SetSystemSize(word, true))
            return kPropSizeRefused;
        break;
    case kPropDirectProportion:
        SetDirectProportionChange(on);
        break;
    // The temporary limits are not part of the settings word. They are handed to the line's own
    // level functions, and a false from those is answered as not supported.
    case kPropTemporaryMin:
        return SetTemporaryAbsoluteMinLevel(word) ? kPropDone : kPropNotSupported;
    default: // kPropTemporaryMax
        return SetTemporaryAbsoluteMaxLevel(word) ? kPropDone : kPropNotSupported;
    }
    return kPropDone;
}

// The search text alone decides and the line's name plays no part. The comparison is
// case-sensitive: "DALI 2" matches, "dali" does not.
bool CDaliSubnet::MatchesSearchText(const std::string& text) const
{
    return !text.empty() && text.find("DALI") != std::string::npos;
}

bool CDaliSubnet::GetToolTipText(bool skip, std::string& out) const
{
    // The first line tells the missing devices, the second the interface fault.
    return GetToolTipTextOfKind(skip ? 1 : 0, out);
}

bool CDaliSubnet::GetToolTipTextOfKind(uint32_t kind, std::string& out) const
{
    // Kinds 0 and 1 return true even when there is nothing to tell, and out then stays as the
    // caller passed it. False means that the kind is unknown.
    if (kind == 1) {
        if (GetNodeStatus() & kStatusLineFault)
            GetLang().GetTextDetail(out, kTextInterfaceFault);
        return true;
    }
    if (kind != 0)
        return false;
    uint32_t loads = 0;
    uint32_t controls = 0;
    {
        // The vector holds plain pointers to the children, so the lock covers the whole walk and
        // not just the copying. The text is built after its release, from the two counters.
        CCSLockGuard guard(GetLock(), "CDaliSubnet::GetToolTipTextOfKind");
        std::vector<CXNode*> children;
        GetChildren(children);
        for (const CXNode* child : children) {
            if (child == nullptr || !child->IsMissing())
                continue;
            // A child is counted once, with the load test first. A missing child that is neither a
            // load nor a control device is left out.
            if (child->IsLoadDevice())
                ++loads;
            else if (child->IsControlDevice())
                ++controls;
        }
    }
    if (loads > 0) {
        char buffer[512];
        // The separator is added just when a controls part follows, giving for example "<loads
        // text> = 2, <controls text> = 1".
        std::snprintf(buffer, sizeof(buffer), "%s = %u%s", GetLang().GetText(kTextLoadsMissing).c_str(),
                      static_cast<unsigned>(loads), controls > 0 ? ", " : "");
        out = buffer;
    }
    if (controls > 0) {
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), "%s = %u", GetLang().GetText(kTextControlsMissing).c_str(),
                      static_cast<unsigned>(controls));
        out += buffer;
    }
    return true;
}

void CDaliSubnet::RouteLogRecordOfKind(uint32_t kind, uint32_t mode)
{
    // Kinds other than the line's own go to the base class. It receives the address of this
    // by-value parameter, which is valid only until the call returns.
    if (kind != kSubFamily) {
        CXSubNet::RouteLogRecord(&kind, mode);
        return;
    }
    // The cast gives null both when no log is found and when the node found is not a CLogDE, so
    // the assert covers both cases. For this kind, mode serves as the log folder.
    if (auto* log = dynamic_cast<CLogDE*>(FindHistoryLog()))
        log->SetLogFolder(mode);
    else
        ReportAssert(kModule, __LINE__);
}

bool CDaliSubnet::IsHighAccessLevel() const
{
    return UserMode() >= kAccessHigh;
}

uint32_t CDaliSubnet::ConvertFromV4(const C42xNode* legacy)
{
    // The base conversion runs first and its result is returned on every path. Carrying over the
    // version is an extra step that cannot turn the conversion into a failure.
    const uint32_t result = CXSubNet::ConvertFromV4(legacy);
    // A version field shorter than the four-byte buffer is not copied, so the line keeps the
    // version it has after the base conversion.
    if (legacy == nullptr || !legacy->IsValid() || legacy->GetFieldLength(kVersionField) < 4)
        return result;
    uint8_t version[4] = {};
    if (legacy->GetFieldData(kVersionField, 0, 3, version) && GetNodeData() != nullptr)
        GetNodeData()->SetFieldBytes(kVersionField, 0, version, false, sizeof(version));
    return result;
}

void CDaliSubnet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                     std::vector<uint32_t>& counters)
{
    CXSubNet::GetDiagnosticsData(list, context, counters);
    // One record for the line, carrying every check it fails.
    uint32_t checks = 0;
    // Each check runs only if the caller's context asks for it. For the bus current this also
    // spares the locked walk over the children when it is not wanted.
    if ((context & kDiagNoFreeAddresses) && HasNoFreeAddresses())
        checks |= kDiagNoFreeAddresses;
    // The limit itself is still allowed: 25000 passes and 25001 is reported. A line that fails
    // both checks gets one record with the value 3.
    if ((context & kDiagBusCurrent) && GetTotalBusCurrent() > kMaxBusCurrent)
        checks |= kDiagBusCurrent;
    if (checks != 0)
        list.push_back(DiagnosticsRecord{this, checks});
}

std::unique_ptr<CLogDE> CDaliSubnet::CreateHistoryLog(const std::string& name)
{
    // The caller owns the returned log.
    return CHistoryDaliDE::MakeForSubnet(name, GetFullName());
}

// ---- The settings word ----------------------------------------------------------------------

void CDaliSubnet::SetDefaultSettings()
{
    // The constructor's first field write: the line binds its field store here
    // unless a base has bound one.
    if (GetNodeData() == nullptr)
        InitNodeData(std::make_unique<NodeDataWithBlock<kDaliSubnetBlock>>(this, &kDaliSubnetLayout));
    // The two wide fields are cleared first, since ORing onto old bits would mix the values. Bits
    // outside these fields and the heal group stay as they are.
    uint32_t settings = GetSettings() & ~(kPollingRateMask | kSystemSizeBits);
    settings |= kDefaultPollingRate << kPollingRateShift;
    // The size is stored less one, so 64 goes in as 63. GetSystemSize adds the one back.
    settings |= (kMaxSystemSize - 1) << kSystemSizeShift;
    settings |= kHealBits;
    SetSettings(settings, false);
    // This member repeats the size held in the word, and SetSettings does not update it. Code that
    // changes the size bits must therefore set both, as SetSystemSize does.
    m_SystemSize = static_cast<uint16_t>(kMaxSystemSize);
}

uint32_t CDaliSubnet::GetSettings() const
{
    const NodeData* data = GetNodeData();
    // Without a field store the word reads as 0: the switches appear off, the system size comes
    // out as 1 and the polling rate as its minimum.
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return data->GetFieldU32(kSettingsField, 0);
}

void CDaliSubnet::SetSettings(uint32_t settings, bool send)
{
    NodeData* data = GetNodeData();
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The word is always written whole, so callers must start from GetSettings to keep the fields
    // they do not mean to change.
    data->SetFieldU32(kSettingsField, 0, settings, send);
}

bool CDaliSubnet::HasSettingsBit(uint32_t bit) const { return HasBit(GetSettings(), bit); }

void CDaliSubnet::SetSettingsBit(uint32_t bit, bool on, bool send)
{
    // Reads the word, changes the given bit and writes everything back. The single-switch setters
    // below go through here and differ in their bit and in whether the caller chooses send.
    SetSettings(WithBit(GetSettings(), bit, on), send);
}

bool CDaliSubnet::GetAutoHealByType() const { return HasSettingsBit(AutoHealByType); }
void CDaliSubnet::SetAutoHealByType(bool on, bool send) { SetSettingsBit(AutoHealByType, on, send); }

bool CDaliSubnet::GetAllowHealByShortAddress() const { return HasSettingsBit(AllowHealByShortAddress); }
void CDaliSubnet::SetAllowHealByShortAddress(bool on, bool send) { SetSettingsBit(AllowHealByShortAddress, on, send); }

bool CDaliSubnet::GetPropagateHistory() const { return HasSettingsBit(PropagateHistory); }
// Setters without a send parameter, like this one, pass true, so they cannot be used for a change
// that is meant to stay unsent.
void CDaliSubnet::SetPropagateHistory(bool on) { SetSettingsBit(PropagateHistory, on, true); }

bool CDaliSubnet::GetDisableBackgroundPolling() const { return HasSettingsBit(DisableBackgroundPolling); }
void CDaliSubnet::SetDisableBackgroundPolling(bool on, bool send)
{
    SetSettingsBit(DisableBackgroundPolling, on, send);
}

bool CDaliSubnet::GetDisableForegroundPolling() const { return HasSettingsBit(DisableForegroundPolling); }
void CDaliSubnet::SetDisableForegroundPolling(bool on, bool send)
{
    SetSettingsBit(DisableForegroundPolling, on, send);
}

bool CDaliSubnet::GetAllowHealByLongAddress() const { return HasSettingsBit(AllowHealByLongAddress); }
void CDaliSubnet::SetAllowHealByLongAddress(bool on, bool send) { SetSettingsBit(AllowHealByLongAddress, on, send); }

bool CDaliSubnet::GetDisableFadeAcceleration() const { return HasSettingsBit(DisableFadeAcceleration); }
void CDaliSubnet::SetDisableFadeAcceleration(bool on) { SetSettingsBit(DisableFadeAcceleration, on, true); }

bool CDaliSubnet::GetDirectProportionChange() const { return HasSettingsBit(DirectProportionChange); }
void CDaliSubnet::SetDirectProportionChange(bool on) { SetSettingsBit(DirectProportionChange, on, true); }

bool CDaliSubnet::GetSettingsFlag8() const { return HasSettingsBit(SettingsFlag8); }
void CDaliSubnet::SetSettingsFlag8(bool on) { SetSettingsBit(SettingsFlag8, on, true); }

bool CDaliSubnet::GetSimulateDevices() const { return HasSettingsBit(SimulateDevices); }
void CDaliSubnet::SetSimulationFlag(bool on) { SetSettingsBit(SimulateDevices, on, true); }

uint32_t CDaliSubnet::GetSystemSize() const
{
    return ((GetSettings() >> kSystemSizeShift) & kSystemSizeMask) + 1;
}

bool CDaliSubnet::SetSystemSize(uint32_t size, bool send)
{
    // The check must come before the subtraction: for 0, size - 1 would wrap to 0xFFFFFFFF and
    // overwrite every field from the size upwards. A refused size changes neither the word nor
    // m_SystemSize.
    if (size == 0 || size > kMaxSystemSize) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The shift binds tighter than the OR, so the reduced size is moved into place before it is
    // merged.
    SetSettings((GetSettings() & ~kSystemSizeBits) | (size - 1) << kSystemSizeShift, send);
    m_SystemSize = static_cast<uint16_t>(size);
    return true;
}

uint32_t CDaliSubnet::GetDiscoveryPolicy() const
{
    return (GetSettings() & kDiscoveryPolicyMask) >> kDiscoveryPolicyShift;
}

void CDaliSubnet::SetDiscoveryPolicy(uint32_t policy)
{
    // Masking after the shift keeps a large policy out of the neighbouring fields, but it also
    // drops the high bits: 6 would become 2. SetProperty refuses such values before they get here.
    SetSettings((GetSettings() & ~kDiscoveryPolicyMask) | ((policy << kDiscoveryPolicyShift) & kDiscoveryPolicyMask),
                true);
}

uint32_t CDaliSubnet::GetPollingRate() const
{
    // No mask follows the shift, so this gives the rate alone only as long as the rate is the
    // topmost field of the word. A setting placed above it would be read as part of the rate.
    return std::max(GetSettings() >> kPollingRateShift, kMinPollingRate);
}

void CDaliSubnet::SetPollingRate(uint32_t rate, bool send)
{
    // The rate has eight bits: a larger one is the slowest rate, not its low byte.
    const uint32_t stored = std::min(rate, kMaxPollingRate);
    SetSettings((GetSettings() & ~kPollingRateMask) | stored << kPollingRateShift, send);
}

bool CDaliSubnet::IsHealSettingMixed() const
{
    const uint32_t settings = GetSettings();
    const bool byType = HasBit(settings, AutoHealByType);
    // Comparing one bit with the other two is enough: if both equal the first, they equal each
    // other. All on and all off both count as not mixed.
    return byType != HasBit(settings, AllowHealByShortAddress) || byType != HasBit(settings, AllowHealByLongAddress);
}

bool CDaliSubnet::HasNoFreeAddresses() const
{
    // The answer comes from a bit in the node status. The children are not counted here.
    return (GetNodeStatus() & kStatusNoFreeAddresses) != 0;
}

void CDaliSubnet::LogSettings() const
{
    // The values come from the getters, so the log shows the rate after its lower limit and the
    // size as 1 upwards, not the raw fields.
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "PollingRate               %u\n", static_cast<unsigned>(GetPollingRate()));
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "SystemSize\t\t\t\t  %u\n", static_cast<unsigned>(GetSystemSize()));
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "PropagateHistory          %u\n", GetPropagateHistory() ? 1u : 0u);
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "AllowHealByShortAddress   %u\n", GetAllowHealByShortAddress() ? 1u : 0u);
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "AutoHealByType            %u\n", GetAutoHealByType() ? 1u : 0u);
}

uint32_t CDaliSubnet::GetTotalBusCurrent() const
{
    CCSLockGuard guard(GetLock(), "CDaliSubnet::GetTotalBusCurrent");
    std::vector<CXNode*> children;
    GetChildren(children);
    uint32_t total = 0;
    for (const CXNode* child : children) {
        // The cast skips null entries as well as children that are not devices. The sum is in
        // hundredths of a mA, the unit of kMaxBusCurrent.
        if (const auto* device = dynamic_cast<const CDevice*>(child))
            total += device->GetCurrentConsumption();
    }
    return total;
}

void CDaliSubnet::GetListLabels(std::string& out) const
{
    const CLang& lang = GetLang();
    // Addresses count from 0 inside and from 1 on screen, so progress address 0 is shown as "1:
    // ...".
    const uint32_t address = uint32_t{m_ProgressAddress} + 1;
    switch (m_OperationProgress) {
    case DP_None:
        out = lang.GetText(kTextIdle);
        break;
    case 1:
        // During operation 1, an address from kSubnetAddress upwards stands for no single device,
        // so the refreshing text is shown without a number.
        out = m_ProgressAddress < kSubnetAddress ? AddressLabel(address, lang.GetText(kTextDiscovering))
                                                 : lang.GetText(kTextRefreshing) + "...";
        break;
    case 2:
        out = AddressLabel(address, lang.GetText(kTextReading));
        break;
    case 3:
        out = AddressLabel(address, lang.GetText(kTextWriting));
        break;
    default:
        // An operation without a label empties the text, so the caller does not go on showing an
        // earlier one.
        out.clear();
        break;
    }
}

void CDaliSubnet::CollectInputUnitData(std::vector<CXNode*>& inputs) const
{
    CCSLockGuard guard(GetLock(), "CDaliSubnet::CollectInputUnitData");
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        const auto* unit = dynamic_cast<const CBaseDaliDE*>(child);
        // Both ends of the kind range are included. Children of other classes fail the cast and
        // are skipped by the same test.
        if (unit == nullptr || unit->GetSubFamily() < kFirstInputUnitKind || unit->GetSubFamily() > kLastInputUnitKind)
            continue;
        // Keys are numbered without gaps as far as this loop is concerned: the first null ends the
        // unit. The upper bound matters for a unit with all 256 keys, where index 256 has the low
        // byte 0 and would start over at the first key.
        for (uint32_t index = 0; index < kMaxKeys; ++index) {
            CXNode* key = unit->GetKeyNode(index);
            if (key == nullptr)
                break;
            // Keys are appended in child order and then by index, behind whatever the caller's
            // list already holds. The list receives plain pointers and no ownership.
            inputs.push_back(key);
        }
    }
}
