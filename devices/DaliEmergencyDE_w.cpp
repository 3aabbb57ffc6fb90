// The design side of CDaliEmergencyDE: the emergency entries of the property
// grid, their values and the few that may be written.
#include "devices/DaliEmergencyDE.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/TimeOfDayWord.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"

namespace {

constexpr const char* kModule = "DaliEmergencyDE_w.cpp";

// These flags are ORed onto the result of a property read, so the caller gets the displayed value
// together with the remark that it is unknown or has overflowed.
constexpr uint32_t kPropValueUnknown = 0x8;
constexpr uint32_t kPropOverflow = 0x100000;
constexpr uint32_t kEditsRefused = 0x8000;

// The ids must stay contiguous, with the category first and the duration test state last, because
// IsEmergencyProperty tests only these two ends.
enum EmergencyProperty : uint32_t {
    kPropEmergency = 196,
    kPropEmergencyType = 197,
    kPropTestDayAndWeek = 198,
    kPropRatedDuration = 199,
    kPropProlongTime = 200,
    kPropBatteryCharge = 201,
    kPropLampEmergencyTime = 202,
    kPropLampTotalTime = 203,
    kPropEmergencyLevel = 204,
    kPropEmergencyMinLevel = 205,
    kPropEmergencyMaxLevel = 206,
    kPropFunctionTestTime = 207,
    kPropFunctionTestState = 208,
    kPropDurationTestTime = 209,
    kPropDurationTestState = 210,
};

// The load entries an emergency unit does not show.
constexpr uint32_t kHiddenLoadProperties[] = {119, 126, 127};

constexpr uint32_t kTextSize = 64;
// The largest prolong time in 30-second units: 254 units are 7620 seconds. The byte value 255 is
// never written from the grid.
constexpr uint32_t kProlongLimit = 254;
constexpr uint32_t kNoRandomAddress = 0xFFFFFE;

bool IsEmergencyProperty(uint32_t id)
{
    return id >= kPropEmergency && id <= kPropDurationTestState;
}

// The sizes must agree with what GetProperty copies out, 64 bytes for a text and 4 for a number.
// An id added to the text entries needs its case here, or its reads fail the size check.
uint32_t ValueSizeOf(uint32_t id)
{
    switch (id) {
    case kPropEmergencyType: case kPropTestDayAndWeek: case kPropBatteryCharge: case kPropLampEmergencyTime:
    case kPropLampTotalTime: case kPropFunctionTestState: case kPropDurationTestState:
        return kTextSize;
    default:
        return 4;
    }
}

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// The texts of the test states.
uint32_t StateTextId(uint32_t state)
{
    // A state other than passed, busy or no result counts as failed, whatever cause bits it holds.
    switch (state) {
    case CDaliEmergencyDE::kTestPassed: return 680;
    case CDaliEmergencyDE::kTestBusy: return 651;
    case CDaliEmergencyDE::kTestNoResult: return 412;
    default: return 679;
    }
}

// Whether a text reads as the number 0 (the only lamp time that may be
// written): a run of zeros, then the end or a space and a unit word.
bool ReadsAsZero(const char* text, size_t size)
{
    // strnlen bounds the read, so a text that fills its buffer without a terminator is not read
    // past the end.
    const std::string value(text, strnlen(text, size));
    size_t i = value.find_first_not_of(' ');
    if (i == std::string::npos || value[i] != '0')
        return false;
    while (i < value.size() && value[i] == '0')
        ++i;
    // "0", "000" and "  0 h" pass; "05", "0.5" and an empty text do not.
    return i == value.size() || value[i] == ' ';
}

// The language text's "%s" takes the day and its "%u" the week. The text is
// filled in here rather than handed to printf, so that a language file with
// other conversions cannot read arguments that are not there.
std::string DayAndWeekText(const std::string& format, const std::string& day, uint32_t week)
{
    if (format.empty())
        return day + " " + std::to_string(week);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A lone '%' at the end has no conversion after it and is copied as it stands.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        // The index moves onto the conversion letter, so both characters are consumed. An unknown
        // conversion such as "%d" therefore drops out of the text without output.
        const char conversion = format[++i];
        if (conversion == 's')
            out += day;
        else if (conversion == 'u')
            out += std::to_string(week);
        else if (conversion == '%')
            out += '%';
    }
    return out;
}

// A level in percent for the grid, the special values as they are.
uint32_t LevelInPercent(uint32_t level)
{
    return level > CDevice::kLevelFull ? level : level / CDevice::kLevelsPerPercent;
}

} // namespace

void CDaliEmergencyDE::BuildProperties(CPropertyList& list)
{
    CLoadIntDE::BuildProperties(list);
    // Without a category item there is nothing to group under, so the emergency entries are left
    // out and no group is opened that would need closing.
    CPropertyItem* category = AddPropertyByKey(list, kPropEmergency, 0);
    if (category == nullptr)
        return;
    list.BeginGroup(category);
    AddPropertyByKey(list, kPropEmergencyType, kPropReadOnly);
    AddPropertyByKey(list, kPropTestDayAndWeek, kPropReadOnly);
    AddPropertyByKey(list, kPropRatedDuration, kPropReadOnly);
    AddPropertyByKey(list, kPropProlongTime, 0);
    AddPropertyByKey(list, kPropBatteryCharge, kPropReadOnly);
    AddPropertyByKey(list, kPropLampEmergencyTime, 0);
    AddPropertyByKey(list, kPropLampTotalTime, 0);
    // The level entries depend on the features byte. Its unknown value 255 has this bit set too,
    // so they also appear before the features are known. GetProperty uses the same test, and the
    // two must stay in step.
    if ((StatusByte(kFeaturesByte) & kFeatureAdjustableLevel) != 0) {
        AddPropertyByKey(list, kPropEmergencyLevel, 0);
        AddPropertyByKey(list, kPropEmergencyMinLevel, kPropReadOnly);
        AddPropertyByKey(list, kPropEmergencyMaxLevel, kPropReadOnly);
    }
    for (const uint32_t id : {kPropFunctionTestTime, kPropFunctionTestState, kPropDurationTestTime,
                              kPropDurationTestState})
        AddPropertyByKey(list, id, kPropReadOnly);
    list.EndGroup();
}

void CDaliEmergencyDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CLoadIntDE::NotifyProperty(id, value, apply, states);
    // The lamp times are reset on the unit itself, so only while it is live.
    states.push_back({kPropLampEmergencyTime, true, !IsLive(), false, 0});
    states.push_back({kPropLampTotalTime, true, !IsLive(), false, 0});
    for (const uint32_t hidden : kHiddenLoadProperties)
        states.push_back({hidden, false, false, false, 0});
}

uint32_t CDaliEmergencyDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The base class sees every id first. Its result stands for the ids outside the emergency
    // range and for the level entries of a unit without an adjustable level.
    const uint32_t base = CLoadIntDE::GetProperty(id, value, descriptor, first);
    if (!IsEmergencyProperty(id))
        return base;
    const bool adjustable = (StatusByte(kFeaturesByte) & kFeatureAdjustableLevel) != 0;
    if (!adjustable && (id == kPropEmergencyLevel || id == kPropEmergencyMinLevel || id == kPropEmergencyMaxLevel))
        return base;
    // A call without a buffer only asks whether the property exists, so it is answered before the
    // size check and before anything is copied.
    if (value == nullptr)
        return kPropSupported;
    // The check comes before any copy, since a text entry writes 64 bytes and would overrun a
    // buffer meant for a 4-byte number.
    if (descriptor != nullptr && descriptor->GetSize() != ValueSizeOf(id)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto text = [&](const std::string& shown) {
        // The whole buffer is compared and copied, not just the text, so the bytes behind the text
        // are zeroed to make equal texts equal in all 64 bytes. Longer texts are cut to 63
        // characters.
        char buffer[kTextSize] = {};
        std::snprintf(buffer, sizeof(buffer), "%s", shown.c_str());
        return CompareAndCopy(value, buffer, sizeof(buffer), first);
    };
    char scratch[kTextSize] = {};
    uint32_t result = 0;
    switch (id) {
    case kPropEmergency:
        result = number(1);
        break;
    case kPropEmergencyType: {
        static constexpr uint32_t kTypeTexts[] = {654, 656, 655, 652, 653, 654};
        // The state indexes the table directly; a value beyond its end falls back to text 654, the
        // same as for state 0.
        const uint32_t state = GetEmergencyState();
        result = text(Text(state < std::size(kTypeTexts) ? kTypeTexts[state] : 654));
        break;
    }
    case kPropTestDayAndWeek: {
        // Day and week both come from the random address: 1000 gives day 1000 % 7 = 6, text 402,
        // and week 1000 % 52 + 1 = 13. For 0xFFFFFF a day and week are still computed, but the
        // result is flagged as unknown.
        const uint32_t random = GetRandomAddress();
        result = text(DayAndWeekText(Text(673), Text(396 + random % 7), random % 52 + 1)) |
                 (random > kNoRandomAddress ? kPropValueUnknown : 0);
        break;
    }
    case kPropRatedDuration: {
        uint32_t seconds = 0;
        const bool known = GetRatedDuration(seconds);
        result = number(seconds) | (known ? 0 : kPropValueUnknown);
        break;
    }
    case kPropProlongTime:
        result = number(GetProlongTime());
        break;
    case kPropBatteryCharge: {
        uint8_t charge = 0;
        // The division rounds down, so only a full 254 shows 100%: 127 gives 50% and 253 gives
        // 99%.
        if (GetBatteryCharge(charge))
            std::snprintf(scratch, sizeof(scratch), "%u%%", charge * 100u / 254u);
        else
            std::snprintf(scratch, sizeof(scratch), "<100");
        result = text(scratch);
        break;
    }
    case kPropLampEmergencyTime: {
        // The byte already counts hours, so it is shown directly. At 255 the text still says 255,
        // and the overflow flag tells that the real time may be longer.
        const uint8_t hours = StatusByte(kLampEmergencyTimeByte);
        if (hours == 1)
            std::snprintf(scratch, sizeof(scratch), "1 %s", Text(1808).c_str());
        else
            std::snprintf(scratch, sizeof(scratch), "%u %s", static_cast<unsigned>(hours), Text(1809).c_str());
        result = text(scratch) | (hours == 0xFF ? kPropOverflow : 0);
        break;
    }
    case kPropLampTotalTime: {
        // Each unit is four hours: 10 shows as 40, and 255 shows as 1020 with the overflow flag.
        const uint8_t units = StatusByte(kLampTotalTimeByte);
        std::snprintf(scratch, sizeof(scratch), "%u %s", units * 4u, Text(1809).c_str());
        result = text(scratch) | (units == 0xFF ? kPropOverflow : 0);
        break;
    }
    case kPropEmergencyLevel:
        // The editable level is passed as a level, the form SetProperty takes back, while its two
        // read-only limits below are converted to percent.
        result = number(PercentToLevel(E2Byte(kEmergencyLevelByte)));
        break;
    case kPropEmergencyMinLevel:
        result = number(LevelInPercent(PercentToLevel(E2Byte(kEmergencyMinLevelByte))));
        break;
    case kPropEmergencyMaxLevel:
        result = number(LevelInPercent(PercentToLevel(E2Byte(kEmergencyMaxLevelByte))));
        break;
    case kPropFunctionTestTime:
        result = number(GetFunctionTestTime());
        break;
    case kPropFunctionTestState:
        result = text(Text(StateTextId(GetFunctionTestState())));
        break;
    case kPropDurationTestTime:
        result = number(GetDurationTestTime());
        break;
    case kPropDurationTestState: {
        const uint32_t state = GetDurationTestState();
        std::string shown = Text(StateTextId(state));
        const uint32_t word = StatusWord(kDurationResultWord);
        // The duration is appended only for a finished test that recorded one. A word of
        // 0x80000E10, for example, is a failed test that ran 3600 seconds: bit 31 marks the
        // failure and the low bits hold the time.
        if (state != kTestBusy && state != kTestNoResult && (word & TimeOfDayWord::kSecondsMask) != 0)
            shown += ": " + FormatOffsetDuration(TimeOfDayWord(word));
        result = text(shown);
        break;
    }
    default:
        return base;
    }
    // Only the emergency entries handled above reach this point; the early returns leave without
    // these status bits.
    AddRouterMissingBit(result);
    return result | GetStatusBits();
}

uint32_t CDaliEmergencyDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // The base class is called for every id, and its result is also the answer when edits are
    // refused.
    const uint32_t base = CLoadIntDE::SetProperty(id, value, descriptor);
    if (id != kPropProlongTime && id != kPropLampEmergencyTime && id != kPropLampTotalTime &&
        id != kPropEmergencyLevel)
        return base;
    if (GetStatusBits() & kEditsRefused)
        return base;
    if (value == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // ReadsAsZero may read up to 64 bytes from the value, so a smaller one has to be turned away
    // first.
    if (descriptor != nullptr && descriptor->GetSize() != ValueSizeOf(id)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    switch (id) {
    case kPropProlongTime: {
        const uint32_t seconds = PropertyWordAt(value);
        // Whole units are kept and the rest is dropped: 59 seconds become 1 unit, and 7649 still
        // give 254, while 7650 give 255 and are refused.
        uint32_t units = seconds / 30;
        // A short time other than 0 is raised to one unit; otherwise 20 seconds would be stored as
        // no prolong time at all.
        if (seconds != 0 && units == 0)
            units = 1;
        if (units > kProlongLimit) {
            DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "CDaliEmergencyDE::SetProperty - prolong time %u s of %s too long",
                     seconds, GetNameAtAddress().c_str());
            return kPropRefused;
        }
        SetE2Byte(kProlongTimeByte, static_cast<uint8_t>(units), true);
        return kPropSupported;
    }
    case kPropLampEmergencyTime:
    // Both entries share one path because ResetLampTimes clears both counters, so writing 0 to
    // either resets the other as well.
    case kPropLampTotalTime:
        if (!ReadsAsZero(static_cast<const char*>(value), kTextSize)) {
            DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "CDaliEmergencyDE::SetProperty - a lamp time of %s is only reset to 0",
                     GetNameAtAddress().c_str());
            return kPropRefused;
        }
        ResetLampTimes();
        return kPropSupported;
    case kPropEmergencyLevel: {
        const uint32_t level = PropertyWordAt(value);
        // The range is checked on the full 32-bit word, before the conversion and the narrowing to
        // a byte could turn a large value into a valid one.
        if (level > kLevelFull) {
            DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "CDaliEmergencyDE::SetProperty - emergency level %u of %s out of range",
                     level, GetNameAtAddress().c_str());
            return kPropRefused;
        }
        // A unit whose emergency level is not adjustable makes SetEmergencyLevel return false,
        // which the grid sees as a refused edit.
        return SetEmergencyLevel(static_cast<uint8_t>(LevelToPercent(level)), true) ? kPropSupported : kPropRefused;
    }
    default:
        return base;
    }
}
