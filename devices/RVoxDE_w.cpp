/*
 * Builds the property list of a channel, answers reads and writes of those properties, and
 * composes the tool tip for a live channel. BuildProperties decides which entries appear, and
 * GetProperty repeats the conditions for the readings, so the two have to stay in step. Most
 * settings are bit groups packed into the bytes of field 3: SetProperty reads a byte, replaces one
 * group and stores it through SetSettingsByte, while GetProperty unpacks the same groups. Where
 * the unit supplies a setting, GetProperty marks the entry read-only and NotifyProperty passes the
 * same condition on to the grid. Anything not handled here goes to CDevice.
 */
#include "devices/RVoxDE.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/records/RVoxProductInfo.h"
#include "settings/UserNotification.h"

namespace {

constexpr const char* kModule = "RVoxDE_w";

// Each text property is handed over as a block of exactly this many bytes, terminator and zero
// padding included.
constexpr size_t kTextSize = 64;

// The numeric order matters: BuildProperties loops over 144-151 and 177-185, and the Between tests
// rely on the groups being contiguous. An id inserted inside a range is picked up by these loops
// and tests.
enum ChannelProperty : uint32_t {
    kPropVersion = 7,
    kPropLoadLevelEntry = 119,
    kPropPower = 126,
    kPropLoadRating = 127,
    kPropPowerFactor = 128,
    kPropRangeLow = 129,
    kPropRangeHigh = 130,
    kPropReadingsHeading = 143,
    kPropState = 144,
    kPropTemperature = 145,
    kPropPeriod = 146,
    kPropVoltage = 147,
    kPropReading148 = 148,
    kPropCurrent = 149,
    kPropRatedCurrent = 150,
    kPropReading151 = 151,
    kPropSettingsHeading = 165,
    kPropUnitType = 166,
    kPropUnitDecidesMode = 167,
    kPropOutputModeFirst = 168,
    kPropOutputModeLast = 176,
    kPropResponse = 177,
    kPropValueFromUnit = 178,
    kPropChannelValue = 179,
    kPropMinimumFromUnit = 180,
    kPropMinimum = 181,
    kPropAlternativeScale = 182,
    kPropDerivedMinimum = 183,
    kPropFlagNibble = 184,
    kPropConfiguredType = 185,
};

// A property shown in the grid but not offered for editing.
constexpr uint32_t kGridReadOnly = 0x200;
constexpr uint32_t kGridReadOnlyNotLive = 0x2200;
// Added to the result of an output mode property when the unit decides the mode and the channel is
// live.
constexpr uint32_t kFlaggedWhileLive = 0x8;

// Language texts.
constexpr uint32_t kTextNoReading = 1267;
constexpr uint32_t kTextNotReporting = 1756;
constexpr uint32_t kTextReportingAgreed = 1667;
// The mismatch text's id is not given by the maker: 1666 names the bus's
// heading in the properties view and 1668 is the line-break text.
constexpr uint32_t kTextTypesDiffer = 3134;
constexpr uint32_t kTextState20 = 1153;
constexpr uint32_t kTextCommsErrors = 1755;
constexpr uint32_t kTextSevereErrors = 1670;
// Shown when bit 7 of status byte 31 is clear, for a channel that has a unit kind.
constexpr uint32_t kTextOutputWordClear = 1669;

bool Between(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

// These are the ids GetProperty answers itself. The output modes 168-176 fall inside the last
// range; ids 7 and 119 are outside, so 7 needs its own test ahead of this one.
bool IsChannelProperty(uint32_t id)
{
    return Between(id, kPropPower, kPropRangeHigh) || Between(id, kPropReadingsHeading, kPropReading151) ||
           Between(id, kPropSettingsHeading, kPropConfiguredType);
}

// A reading with its unit.
std::string ReadingText(unsigned value, const char* unit)
{
    char buffer[kTextSize] = {};
    std::snprintf(buffer, sizeof(buffer), "%u %s", value, unit);
    return buffer;
}

// 4.26 gives "4.3 A" with one decimal, used for the rated current, and "4.26 A" with two, used for
// the measured one.
std::string AmpsText(double amps, bool oneDecimal)
{
    char buffer[kTextSize] = {};
    if (oneDecimal)
        std::snprintf(buffer, sizeof(buffer), "%1.1lf A", amps);
    else
        std::snprintf(buffer, sizeof(buffer), "%1.2lf A", amps);
    return buffer;
}

// Masking after the shift keeps an oversized value from spilling into neighbouring bits. With byte
// 0x95, mask 0xC0, value 5 and shift 6, the shifted value 0x140 is cut to 0x40 and the result is
// 0x55.
uint8_t WithBits(uint8_t byte, uint8_t mask, uint32_t value, unsigned shift)
{
    return static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

// The nine properties all edit the same four bits, bits 0-3 of settings byte 0; the unit type only
// selects which of them is listed. With 0, BuildProperties adds no mode entry.
uint32_t CRVoxDE::OutputModePropertyFor(uint8_t unitType)
{
    switch (unitType) {
    case 0xE5: case 0xEF:
        return 170;
    case 0xE8:
        return 176;
    case 0xEA: case 0xEC: case 0xF0: case 0xF7:
        return 173;
    case 0xF2: case 0xF4:
        return 175;
    case 0xF5:
        return 174;
    case 0xF9: case 0xFA: case 0xFF:
        return 168;
    case 0xFB:
        return 172;
    case 0xFC:
        return 171;
    case 0xFD:
        return 169;
    default:
        return 0;
    }
}

void CRVoxDE::BuildProperties(CPropertyList& list)
{
    CDevice::BuildProperties(list);
    // Reading 2, the voltage, stands for the whole group: without it none of the readings is
    // listed, and GetProperty refuses them by the same test.
    if (GetRVoxReading2() != kNoReading) {
        if (CPropertyItem* heading = AddPropertyByKey(list, kPropReadingsHeading, 0)) {
            list.BeginGroup(heading);
            for (uint32_t id = kPropState; id <= kPropReading151; ++id)
                AddPropertyByKey(list, id, kGridReadOnly);
            list.EndGroup();
        }
    }
    // True for this class itself, so the early return only takes effect in a derived class that
    // overrides IsLoadDevice.
    if (!IsLoadDevice())
        return;
    CPropertyItem* heading = AddPropertyByKey(list, kPropSettingsHeading, 0);
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    AddPropertyByKey(list, kPropUnitType, kGridReadOnlyNotLive);
    AddPropertyByKey(list, kPropUnitDecidesMode, 0);
    // The configured type picks the entry, not the reported one, so the choice does not depend on
    // what is on the bus.
    if (const uint32_t mode = OutputModePropertyFor(GetConfiguredUnitType()))
        AddPropertyByKey(list, mode, 0);
    // Only the derived minimum is read-only here: it is calculated from settings byte 1, and
    // SetProperty has no case for it.
    for (uint32_t id = kPropResponse; id <= kPropConfiguredType; ++id)
        AddPropertyByKey(list, id, id == kPropDerivedMinimum ? kGridReadOnly : 0);
    list.EndGroup();
}

// The states are taken from the stored settings bytes and not from the value passed in, so the
// base class call comes first and they reflect whatever it leaves stored.
void CRVoxDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CDevice::NotifyProperty(id, value, apply, states);
    const bool unitDecides = (GetSettingsByte(0) & 0x10) != 0;
    const bool minimumFromUnit = (GetSettingsByte(1) & 0x80) != 0;
    // The loop runs one past the modes to include the response, which the unit takes over together
    // with the mode. It covers every mode id, although at most one is in the list.
    for (uint32_t mode = kPropOutputModeFirst; mode <= kPropResponse; ++mode)
        states.push_back({mode, true, unitDecides, false, 0});
    states.push_back({kPropChannelValue, true, (GetSettingsByte(2) & 0x80) != 0, false, 0});
    states.push_back({kPropMinimum, true, minimumFromUnit, false, 0});
    states.push_back({kPropAlternativeScale, true, minimumFromUnit, false, 0});
    states.push_back({kPropLoadLevelEntry, false, false, false, 0});
}

uint32_t CRVoxDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id == kPropVersion && (GetSubFamily() == kKindNone || GetSubFamily() == kKindAnyUnit)) {
        // No unit has told its version yet: every such channel shows the same word.
        const uint32_t result = CDevice::GetProperty(id, value, descriptor, first);
        // The base class result is used for its checks only: a support query, a refusal or a size
        // mismatch is returned before anything is written to value.
        if (value == nullptr || result == kPropNotSupported || result == kPropSizeMismatch)
            return result;
        return CompareAndCopy(value, &kNoUnitVersion, sizeof(kNoUnitVersion), first) | kPropReadOnly;
    }
    if (!IsChannelProperty(id))
        return CDevice::GetProperty(id, value, descriptor, first);
    // The load rating is offered only outside RVox mode, the power factor and range limits only
    // within it. This is tested before the null check below, so a mere support query gets the same
    // refusal as a read.
    const bool rvoxMode = GetRVoxMode();
    // Entries this channel does not offer.
    if ((id == kPropLoadRating && rvoxMode) || (Between(id, kPropPowerFactor, kPropRangeHigh) && !rvoxMode) ||
        (Between(id, kPropReadingsHeading, kPropReading151) && GetRVoxReading2() == kNoReading))
        return kPropNotSupported;
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = PropertyWidthOf(id);
    // The helpers below write a fixed number of bytes to value, so a caller expecting another
    // width has to be turned away first.
    if (size == 0 || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, 1, first); };
    // At most 63 characters are copied into the zeroed block, so it stays terminated, and the
    // padding makes equal texts compare equal over all 64 bytes.
    auto text = [&](const std::string& shown) {
        char bounded[kTextSize] = {};
        std::memcpy(bounded, shown.data(), std::min(shown.size(), kTextSize - 1));
        return CompareAndCopy(value, bounded, kTextSize, first);
    };
    auto language = [&](uint32_t textId) { return text(GetLang().GetText(textId)); };

    const uint8_t byte0 = GetSettingsByte(0);
    const uint8_t byte1 = GetSettingsByte(1);
    const uint8_t byte2 = GetSettingsByte(2);
    const bool unitDecides = (byte0 & 0x10) != 0;
    const bool minimumFromUnit = (byte1 & 0x80) != 0;
    uint32_t result = 0;
    switch (id) {
    case kPropPower: {
        // The number is in quarter watts: 400 stands for 100 W.
        uint32_t quarterWatts = 0;
        GetPowerReading(quarterWatts);
        result = number(quarterWatts) | kPropReadOnly;
        break;
    }
    case kPropLoadRating:
        result = number(GetLoadRating());
        break;
    case kPropPowerFactor:
        result = number(GetParameterByte());
        break;
    case kPropRangeLow:
        result = number(GetParameterRangeLower());
        break;
    case kPropRangeHigh:
        result = number(GetParameterRangeUpper());
        break;
    case kPropReadingsHeading:
    case kPropSettingsHeading:
        // Headings hold no value of their own. They return directly and so skip
        // AddRouterMissingBit below.
        return AccumulateWord(value, 1, first);
    case kPropState: {
        const uint32_t kind = GetSubFamily();
        uint32_t textId = kTextNoReading;
        if (kind == kKindSineWaveDimmer) {
            textId = 550;
        } else if (kind == kKindTransistorDimmer) {
            textId = 551;
        } else if (kind == kKindUniversalDimmer) {
            // Bit 2 clear settles on 549 whatever the other bits say, then bit 3 gives 1676, and
            // only then do bits 0-1 count, with bit 0 winning over bit 1. State 0x05 gives 551,
            // 0x06 gives 552 and 0x04 gives 553.
            const uint8_t state = GetStatusByte(42);
            if ((state & 0x4) == 0)
                textId = 549;
            else if ((state & 0x8) != 0)
                textId = 1676;
            else
                textId = (state & 0x3) == 0 ? 553 : (state & 0x1) != 0 ? 551 : 552;
        } else if (Between(kind, kKindSineWaveDimmer, kKindScrDimmer)) {
            // Kinds 71 to 73 are taken above, so this is for 74 and 75. Any other kind keeps the
            // no-reading text.
            textId = 549;
        }
        result = language(textId);
        break;
    }
    case kPropTemperature: {
        const uint32_t reading = GetRVoxReading1();
        // Without the test for kNoReading the grid would show 4294967295 C.
        result = reading == kNoReading ? language(kTextNoReading) : text(ReadingText(reading, "C"));
        break;
    }
    case kPropPeriod: {
        const uint32_t reading = GetRVoxReading3();
        result = reading == kNoReading ? language(kTextNoReading) : text(ReadingText(reading, "Hz"));
        break;
    }
    case kPropVoltage: {
        const uint32_t reading = GetRVoxReading2();
        result = reading == kNoReading ? language(kTextNoReading) : text(ReadingText(reading, "V"));
        break;
    }
    case kPropCurrent: {
        double amps = 0;
        // Success is told by the return value, so a measured zero shows as "0.00 A" and not as a
        // missing reading.
        result = GetCurrentAmps(amps) ? text(AmpsText(amps, false)) : language(kTextNoReading);
        break;
    }
    case kPropRatedCurrent: {
        const CRVoxProductInfo* product = GetRVoxProduct();
        // Here zero does mean unknown: a missing product record and a record without a rating both
        // end in the no-reading text.
        const double rated = product != nullptr ? product->GetLoadRating() : 0.0;
        result = rated > 0 ? text(AmpsText(rated, true)) : language(kTextNoReading);
        break;
    }
    case kPropReading148:
    case kPropReading151:
        result = language(kTextNoReading);
        break;
    case kPropUnitType:
        result = number(GetUnitType()) | kPropReadOnly;
        break;
    case kPropUnitDecidesMode:
        result = flag(unitDecides);
        break;
    case kPropResponse:
        result = number(GetResponse()) | (unitDecides ? kPropReadOnly : 0);
        break;
    case kPropValueFromUnit:
        result = flag((byte2 & 0x80) != 0);
        break;
    case kPropChannelValue: {
        const bool fromUnit = (byte2 & 0x80) != 0;
        // 0xFFFFFFFF stands for no value of the channel's own. The stored seven bits are untouched
        // while the unit supplies the value and show again once bit 7 is cleared.
        result = number(!HasLevelParameters() || fromUnit ? 0xFFFFFFFF : byte2 & 0x7Fu) |
                 (fromUnit ? kPropReadOnly : 0);
        break;
    }
    case kPropMinimumFromUnit:
        result = flag(minimumFromUnit);
        break;
    case kPropMinimum:
        result = number(GetMinimumPercent()) | (minimumFromUnit ? kPropReadOnly : 0);
        break;
    case kPropAlternativeScale:
        result = flag((byte1 & 0x20) != 0) | (minimumFromUnit ? kPropReadOnly : 0);
        break;
    case kPropDerivedMinimum: {
        // b equals the minimum percent, 2m + 2. For m = 4, b is 10: the normal scale gives 9, the
        // alternative 10 * 204 / 256 = 7, less 1 is 6. The smallest b is 2, which gives 1 or 0, so
        // the subtraction cannot wrap.
        const uint32_t b = ((byte1 & 0x1Fu) + 1) * 2;
        result = number((byte1 & 0x20) != 0 ? b * 204 / 256 - 1 : b - 1) | kPropReadOnly;
        break;
    }
    case kPropFlagNibble:
        // Bit 0 alone does not count as set; SetProperty writes 15 or 0, which read back as on and
        // off.
        result = flag((GetSettingsByte(3) & 0x0E) != 0);
        break;
    case kPropConfiguredType:
        result = number(GetConfiguredUnitType());
        break;
    default: // the output modes
        // GetOutputMode gives the mode in use, which can be the unit's and then differ from bits
        // 0-3 of settings byte 0.
        result = number(GetOutputMode());
        if (unitDecides)
            result |= kPropReadOnly | (IsLive() ? kFlaggedWhileLive : 0);
        break;
    }
    AddRouterMissingBit(result);
    return result;
}

uint32_t CRVoxDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // Ids left out here, such as the load rating, the unit type and the derived minimum, go to
    // CDevice.
    const bool settable = id == kPropPowerFactor || id == kPropRangeLow || id == kPropRangeHigh ||
                          Between(id, kPropUnitDecidesMode, kPropMinimum) || id == kPropAlternativeScale ||
                          id == kPropFlagNibble || id == kPropConfiguredType;
    if (!settable)
        return CDevice::SetProperty(id, value, descriptor);
    // Both pointers null asks only whether the property can be set. A null value with a descriptor
    // counts as a size mismatch.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    const uint32_t size = PropertyWidthOf(id);
    if (value == nullptr || size == 0 || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // A one-byte property is read as a single byte, so nothing beyond the caller's value is
    // touched.
    const uint32_t word = size == 1 ? *static_cast<const uint8_t*>(value) : PropertyWordAt(value);
    const bool on = word != 0;
    const uint8_t byte0 = GetSettingsByte(0);
    const uint8_t byte1 = GetSettingsByte(1);
    const uint8_t byte2 = GetSettingsByte(2);
    switch (id) {
    case kPropPowerFactor:
        SetParameterByte(std::min<uint32_t>(word, kParameterByteMax), true);
        break;
    case kPropRangeLow: {
        const uint32_t low = std::min<uint32_t>(word, kRangeValueMax);
        SetParameterRangeLower(low, true);
        // The limit being set wins and pushes the other along, keeping lower <= upper. With a
        // range of 20 to 50, a lower limit of 70 gives 70 to 70.
        if (GetParameterRangeUpper() < low)
            SetParameterRangeUpper(low, true);
        break;
    }
    case kPropRangeHigh: {
        const uint32_t high = std::min<uint32_t>(word, kRangeValueMax);
        SetParameterRangeUpper(high, true);
        // The mirror case: with 20 to 50, an upper limit of 10 gives 10 to 10.
        if (GetParameterRangeLower() > high)
            SetParameterRangeLower(high, true);
        break;
    }
    case kPropUnitDecidesMode:
        SetSettingsByte(0, WithBits(byte0, 0x10, on ? 1 : 0, 4));
        break;
    case kPropResponse:
        SetSettingsByte(0, WithBits(byte0, 0xC0, word, 6));
        break;
    case kPropValueFromUnit:
        SetSettingsByte(2, WithBits(byte2, 0x80, on ? 1 : 0, 7));
        break;
    case kPropChannelValue:
        SetSettingsByte(2, WithBits(byte2, 0x7F, word, 0));
        break;
    case kPropMinimumFromUnit:
        SetSettingsByte(1, WithBits(byte1, 0x80, on ? 1 : 0, 7));
        break;
    case kPropMinimum: {
        // Inverts 2m + 2: 10 percent becomes 8, stored as m = 4. An odd 11 also gives m = 4 and
        // reads back as 10. Below 2 the subtraction would wrap, so 0 is used, and above 64 the
        // result is held at 62, the largest that fits five bits (m = 31).
        const uint32_t percent = word > 64 ? 62 : word < 2 ? 0 : word - 2;
        SetSettingsByte(1, WithBits(byte1, 0x1F, percent / 2, 0));
        break;
    }
    case kPropAlternativeScale:
        SetSettingsByte(1, WithBits(byte1, 0x20, on ? 1 : 0, 5));
        break;
    case kPropFlagNibble:
        // Replaces the whole byte, so its upper four bits become zero as well.
        SetSettingsByte(3, on ? 15 : 0);
        break;
    case kPropConfiguredType: {
        const auto type = static_cast<uint8_t>(word);
        NodeData* data = GetNodeData();
        if (data == nullptr) {
            ReportAssert(kModule, __LINE__);
            return kPropSizeMismatch;
        }
        // During building the byte goes straight into the field data, bypassing the field store
        // and its notification; otherwise SetSettingsByte notifies of the change.
        if (HasFlag(Building))
            data->GetFieldData(kSettingsField)[kUnitTypeByte] = type;
        else
            SetSettingsByte(kUnitTypeByte, type);
        uint16_t flags = GetRawStatusFlags();
        // With no live unit to report a type, the configured one is entered as the reported type
        // too, so the comparison below finds no mismatch.
        if (!IsLive()) {
            data->GetFieldData(kStatusField)[29] = type;
            flags = static_cast<uint16_t>(flags & ~kFlagState08);
        }
        // This has to follow both writes above, since it reads the two types back. On a live
        // channel whose unit reports 0xF2, configuring 0xF4 sets flag 0x80, and configuring 0xF2
        // clears it.
        flags = static_cast<uint16_t>(GetConfiguredUnitType() != GetReportedUnitType() ? flags | kFlagTypeMismatch
                                                                                       : flags & ~kFlagTypeMismatch);
        SetRawStatusFlags(flags);
        break;
    }
    default: // the output modes; a relay unit has only one
        // For a relay unit the write is dropped, yet the call still returns kPropSupported.
        if (GetSubFamily() != kKindRelayUnit)
            SetSettingsByte(0, WithBits(byte0, 0x0F, word, 0));
        break;
    }
    return kPropSupported;
}

// ---- Tool tip -------------------------------------------------------------------------------

bool CRVoxDE::GetToolTipText(bool skip, std::string& out) const
{
    // The status flags are used only for a live channel; otherwise the base class supplies the
    // text.
    if (skip || !IsLive())
        return CDevice::GetToolTipText(skip, out);
    const uint16_t flags = GetRawStatusFlags();
    const CLang& lang = GetLang();
    // The first line replaces whatever out held, and later lines are appended. Reporting is tested
    // before the mismatch flag, so a mismatch is named only for a reporting unit.
    if ((flags & kFlagReporting) == 0) {
        out = lang.GetText(kTextNotReporting);
    } else if ((flags & kFlagTypeMismatch) == 0) {
        out = lang.GetText(kTextReportingAgreed);
    } else {
        const CRVoxProductInfo* reported = LookupRVoxProductInfo(GetReportedUnitType());
        const CRVoxProductInfo* configured = LookupRVoxProductInfo(GetConfiguredUnitType());
        // An unknown type code yields a null record; an empty name then takes its place, so the
        // format still gets both arguments, reported unit first.
        out = FillTextFormats(lang.GetText(kTextTypesDiffer),
                              {reported != nullptr ? reported->GetProductName() : std::string(),
                               configured != nullptr ? configured->GetProductName() : std::string()});
    }
    auto line = [&](uint32_t textId) { out += "\r\n" + lang.GetText(textId); };
    // These conditions are independent of each other and of the first line, so several lines can
    // follow it.
    if ((flags & kFlagState20) != 0)
        line(kTextState20);
    if ((flags & kFlagCommsErrors) != 0)
        line(kTextCommsErrors);
    if ((flags & kFlagSevereErrors) != 0)
        line(kTextSevereErrors);
    const uint32_t kind = GetSubFamily();
    if (kind != kKindNone && (GetStatusByte(31) & 0x80) == 0)
        line(kTextOutputWordClear);
    const uint32_t version = GetSoftwareVersion();
    // The two kinds left out are those for which GetProperty also shows no version.
    if (kind != kKindNone && kind != kKindAnyUnit && version != 0xFFFFFFFF) {
        char buffer[kTextSize] = {};
        // Only the low 16 bits are used, high byte first: 0x020A shows as 2.10.
        std::snprintf(buffer, sizeof(buffer), "Software Version %d.%d", static_cast<int>((version >> 8) & 0xFF),
                      static_cast<int>(version & 0xFF));
        out += "\r\n";
        out += buffer;
    }
    return true;
}
