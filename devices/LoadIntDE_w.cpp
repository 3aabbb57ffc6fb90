// The design side of CLoadIntDE: the property entries of a DALI load, the
// texts made from the gear data, its JSON members, the 4.2x import and the
// translation of the emergency unit address on upload.
#include "devices/LoadIntDE.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "settings/JSONObject.h"

namespace {

constexpr const char* kModule = "LoadIntDE_w";

// Further flags of the load's property results.
constexpr uint32_t kPropFlag8 = 0x8;
constexpr uint32_t kPropFlag4 = 0x4;
constexpr uint32_t kPropListedFlags = 512;

// An id added here also needs its value size in ValueSizeOf (4 bytes when not named there), an
// entry in BuildProperties, and a case in both switches of GetProperty and, if it can be written,
// of SetProperty.
enum LoadProperty : uint32_t {
    kPropMissing = 16,
    kPropLevelsHeading = 114,
    kPropChannel = 115,
    kPropPowerOn = 117,
    kPropLevelLimit = 119,
    kPropLoadReading = 126,
    kPropLoadRating = 127,
    kPropGearHeading = 131,
    kPropDeviceTypes = 132,
    kPropDaliVersion = 133,
    kPropLinearFading = 134,
    kPropUniqueId = 135,
    kPropLongAddress = 136,
    kPropEmergencyUnit = 137,
    kPropConsumption = 138,
    kPropSystemFail = 139,
    kPropCorrectLevels = 140,
    kPropOptionsHeading = 152,
    kPropConverterOption = 153,
    kPropMode = 154,
    kPropIdentityHeading = 155,
    kPropGearGtin = 156,
    kPropIdentification = 157,
    kPropTimerHeading = 158,
    kPropDelay1 = 159,
    kPropDelay2 = 160,
    kPropDelay3 = 161,
    kPropTimerSwitch1 = 162,
    kPropTimerSwitch2 = 163,
    kPropTimerSwitch3 = 164,
    kPropBlindsHeading = 192,
    kPropBlindSettings = 193,
    kPropBlindValue = 194,
    kPropBlindOption = 195,
};

// Access levels of the "User Mode" subject.
constexpr uint32_t kUserLevel3 = 0x4000000;
// The levels are compared as plain numbers (mode < level), so their numeric order is the order of
// the access rights.
constexpr uint32_t kUserLevel4 = 0x8000000;

// Language texts of values the gear has not reported.
constexpr uint32_t kTextNotKnown = 1267;
constexpr uint32_t kTextNotGiven = 2366;

// JSON keys of the load's members.
constexpr uint32_t kKeyDeviceChannel = 225;
constexpr uint32_t kKeyLevels = 268;
constexpr uint32_t kKeyDaliLoads = 237;
constexpr uint32_t kKeyDaliType = 238;
constexpr uint32_t kKeyDaliVersion = 239;
constexpr uint32_t kKeySerialNumber = 240;
constexpr uint32_t kKeyLongAddress = 241;
constexpr uint32_t kKeyEmergencyUnit = 242;
constexpr uint32_t kKeyConsumption = 243;
constexpr uint32_t kKeySystemFail = 244;
constexpr uint32_t kKeyCorrectLevels = 245;
constexpr uint32_t kKeyLinearFading = 246;
// Serialize writes these two words and Deserialize compares them exactly, case included. Changing
// one makes JSON written with the former word fail as "no scene level".
constexpr const char* kSceneLevelIgnores = "Ignores";
constexpr const char* kSceneLevelLast = "Last Level";

// Size of a text property including its terminating zero, so 63 characters can be shown.
// Descriptors of text entries must state this size, or GetProperty and SetProperty answer
// kPropSizeMismatch.
constexpr size_t kTextSize = 64;

// The value size of each property id the load shows.
uint32_t ValueSizeOf(uint32_t id)
{
    // The sizes must agree with how the values are moved: 1 byte for flags, a whole buffer for
    // texts, 8 bytes for the consumption, which is a double, and a 32-bit word for the rest.
    switch (id) {
    case kPropMissing: case kPropLinearFading: case kPropCorrectLevels: case kPropTimerSwitch1:
    case kPropTimerSwitch2: case kPropTimerSwitch3:
        return 1;
    case kPropDeviceTypes: case kPropDaliVersion: case kPropUniqueId: case kPropLongAddress: case kPropGearGtin:
    case kPropIdentification:
        return kTextSize;
    case kPropConsumption:
        return 8;
    default:
        return 4;
    }
}

bool IsDesignEditable(const CXNode& node)
{
    return !node.IsLive();
}

uint32_t UserMode()
{
    return GetApplicationState().GetUserMode();
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...)
{
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output at 63 characters and still terminates it.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// The text in a zero-filled property buffer, cut to leave room for its zero.
void CopyText(const std::string& text, char (&buffer)[kTextSize])
{
    // The whole buffer goes to CompareAndCopy, not just the text, so the bytes after the text need
    // a fixed value; otherwise equal texts could compare as different.
    std::memset(buffer, 0, sizeof(buffer));
    std::memcpy(buffer, text.data(), std::min(text.size(), sizeof(buffer) - 1));
}

// Reads a decimal number of the whole text; false for anything else.
bool ParseUnsigned(const std::string& text, uint64_t& out)
{
    // An empty text is accepted and gives 0. For the unique id SetProperty then turns that 0 into
    // "not known", so clearing the entry clears the id.
    if (text.empty()) {
        out = 0;
        return true;
    }
    // strtoull on its own would skip leading spaces and accept a sign, turning "-1" into the
    // largest 64-bit number. Requiring digits throughout rules that out.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. 18446744073709551616, one past the 64-bit range, is refused
    // this way.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    out = value;
    return true;
}

// The property's text value: the bytes up to the first zero, within the buffer.
std::string TextValue(const void* value, uint32_t size)
{
    const char* chars = static_cast<const char*>(value);
    // strnlen stops at the buffer's end, so a text that fills it without a terminating zero is
    // still read within bounds.
    return std::string(chars, strnlen(chars, size));
}

uint64_t BigEndian(const uint8_t* bytes, size_t count)
{
    // The first byte is the most significant: 0x01 0x02 gives 258. Beyond eight bytes the leading
    // ones would be shifted out.
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool Contains(const std::vector<uint32_t>& keys, uint32_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// ---- Texts of the gear data ------------------------------------------------------------------

std::string CLoadIntDE::GetDeviceTypesText() const
{
    const std::vector<uint8_t> types = GetDeviceTypes();
    if (types.empty())
        return "Unknown";
    std::string text = Formatted("%u", static_cast<unsigned>(types.front()));
    for (size_t i = 1; i < types.size(); ++i)
        text += Formatted(", %u", static_cast<unsigned>(types[i]));
    return text.substr(0, kTextSize - 1);
}

std::string CLoadIntDE::GetDaliVersionText() const
{
    // From 8 on, the upper six bits are the major version and the low two the minor: 8 shows as
    // "2.0" and 9 as "2.1". The values 2 to 7 do not fit that form and are shown in brackets. 255
    // has to be caught before the split, or it would show as "63.3".
    const uint8_t version = GetImageByte(kE2DaliVersion);
    if (version <= 1)
        return Formatted("%u", static_cast<unsigned>(version));
    if (version <= 7)
        return Formatted("[%u ??]", static_cast<unsigned>(version));
    if (version == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return Formatted("%u.%u", static_cast<unsigned>(version >> 2), static_cast<unsigned>(version & 3));
}

std::string CLoadIntDE::GetUniqueIdText() const
{
    const uint64_t id = GetUniqueID();
    // All ones is the stored form of an unknown id, and SetProperty writes it when the user enters
    // 0 or nothing. A field 2 shorter than eight bytes cannot hold a full id and is treated the
    // same way.
    if (GetFieldLength(2) < 8 || id == ~uint64_t{0})
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return Formatted("%" PRIu64, id);
}

std::string CLoadIntDE::GetLongAddressText() const
{
    const uint32_t address = GetRandomAddress();
    // The top 256 addresses count as not known. GetProperty uses the same bound to mark the
    // channel number, so the two tests belong together.
    if (address >= 0xFFFF00)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return Formatted("%u", static_cast<unsigned>(address));
}

std::string CLoadIntDE::GetGearGtinText() const
{
    uint8_t bytes[6];
    for (unsigned i = 0; i < 6; ++i)
        bytes[i] = GetImageByte(kE2GearGtin + i);
    const uint64_t gtin = BigEndian(bytes, 6);
    // The limit is the largest number of 14 digits. Six bytes of 0xFF make 281474976710655, which
    // lies above it, so an image that was never filled shows as "Not given".
    if (gtin > 99999999999999ull)
        return GetLang().GetTextOr(kTextNotGiven, "Not given");
    return Formatted("%" PRIu64, gtin);
}

std::string CLoadIntDE::GetIdentificationNumberText() const
{
    const uint8_t version = GetImageByte(kE2DaliVersion);
    // Eight bytes are used when the version is 8 to 254 and IsNotDT6Device holds; otherwise four.
    // The unknown version 255 thus falls back to the short form.
    const size_t count = version >= 8 && version <= 254 && IsNotDT6Device() ? 8 : 4;
    uint8_t bytes[8];
    bool allOnes = true;
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = GetImageByte(kE2IdentificationNumber + static_cast<unsigned>(i));
        allOnes = allOnes && bytes[i] == 0xFF;
    }
    // Only the bytes that count are tested: with the four-byte form, what follows them in the
    // image has no influence.
    if (allOnes)
        return GetLang().GetTextOr(kTextNotGiven, "Not given");
    return Formatted("%" PRIu64, BigEndian(bytes, count));
}

// ---- Properties ------------------------------------------------------------------------------

void CLoadIntDE::BuildProperties(CPropertyList& list)
{
    CBaseDaliDE::BuildProperties(list);
    const uint32_t subFamily = GetSubFamily();
    // Adds a heading and places the entries made by the callback in its group. If the heading is
    // not added, the callback does not run either, so its entries cannot end up loose under the
    // preceding group.
    auto category = [&](uint32_t id, auto&& entries) {
        CPropertyItem* item = AddPropertyByKey(list, id, 0);
        if (item == nullptr)
            return;
        list.BeginGroup(item);
        entries();
        list.EndGroup();
    };
    category(kPropLevelsHeading, [&] {
        if (HasLevelParameters())
            AddPropertyByKey(list, kPropLoadRating, 0);
        if (ReportsChannel())
            AddPropertyByKey(list, kPropChannel, kPropReadOnly);
    });
    category(kPropGearHeading, [&] {
        AddPropertyByKey(list, kPropDeviceTypes, kPropListedFlags);
        AddPropertyByKey(list, kPropDaliVersion, kPropListedFlags);
        if (OffersLinearFading())
            AddPropertyByKey(list, kPropLinearFading, 0);
        if (IsLoadDevice())
            AddPropertyByKey(list, kPropUniqueId, 0);
        AddPropertyByKey(list, kPropLongAddress, 0);
        if (subFamily == kSubFamilyEmergency)
            AddPropertyByKey(list, kPropEmergencyUnit, 0);
        AddPropertyByKey(list, kPropConsumption, kPropReadOnly);
        if (HasLevelParameters())
            AddPropertyByKey(list, kPropSystemFail, 0);
        AddPropertyByKey(list, kPropCorrectLevels, 0);
    });
    // Both kinds share one options heading but have different entries below it. The conditions
    // here must match those of OffersClassEntry, which decides whether the entries can be read and
    // written.
    if (subFamily == kSubFamilyConverterSS)
        category(kPropOptionsHeading, [&] { AddPropertyByKey(list, kPropConverterOption, 0); });
    else if (subFamily >= 148 && subFamily <= 150)
        category(kPropOptionsHeading, [&] { AddPropertyByKey(list, kPropMode, 0); });
    category(kPropIdentityHeading, [&] {
        AddPropertyByKey(list, kPropGearGtin, kPropReadOnly);
        AddPropertyByKey(list, kPropIdentification, kPropReadOnly);
    });
    if (subFamily == kSubFamilyBlinds)
        category(kPropBlindsHeading, [&] {
            for (const uint32_t id : {kPropBlindSettings, kPropBlindValue, kPropBlindOption})
                AddPropertyByKey(list, id, 0);
        });
    if (HasTimerSettings())
        category(kPropTimerHeading, [&] {
            for (const uint32_t id : {kPropDelay1, kPropDelay2, kPropDelay3, kPropTimerSwitch1, kPropTimerSwitch2,
                                      kPropTimerSwitch3})
                AddPropertyByKey(list, id, 0);
        });
}

void CLoadIntDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CBaseDaliDE::NotifyProperty(id, value, apply, states);
    // GetProperty applies the same level 3 threshold when it marks the missing entry read-only, so
    // a change to one of them needs the other changed too.
    const uint32_t mode = UserMode();
    states.push_back({kPropGearGtin, true, mode < kUserLevel4, false, 0});
    states.push_back({kPropIdentification, true, mode < kUserLevel4, false, 0});
    states.push_back({kPropMissing, true, mode < kUserLevel3, false, 0});
}

bool CLoadIntDE::ValidatePropertyText(uint32_t id, const std::string& text)
{
    return CBaseDaliDE::ValidatePropertyText(id, text);
}

bool CLoadIntDE::OffersClassEntry(uint32_t id) const
{
    // GetProperty and SetProperty both ask here, so an entry that this load does not offer is
    // answered with the base class's result in either direction. An id not listed gives false and
    // takes that same path.
    const uint32_t subFamily = GetSubFamily();
    const bool converter = subFamily >= 148 && subFamily <= 150;
    switch (id) {
    case kPropSystemFail:
        return HasLevelParameters();
    case kPropLinearFading:
        return OffersLinearFading();
    case kPropEmergencyUnit:
        return subFamily == kSubFamilyEmergency;
    case kPropOptionsHeading:
        return subFamily == kSubFamilyConverterSS || converter;
    case kPropConverterOption:
        return subFamily == kSubFamilyConverterSS;
    case kPropMode:
        return converter;
    case kPropTimerHeading: case kPropDelay1: case kPropDelay2: case kPropDelay3: case kPropTimerSwitch1:
    case kPropTimerSwitch2: case kPropTimerSwitch3:
        return HasTimerSettings();
    case kPropBlindsHeading: case kPropBlindSettings: case kPropBlindValue: case kPropBlindOption:
        return subFamily == kSubFamilyBlinds;
    default:
        return false;
    }
}

uint32_t CLoadIntDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The base class runs first for each id, with the caller's own buffer. Its result is what the
    // caller gets for an entry this class does not handle.
    const uint32_t base = CBaseDaliDE::GetProperty(id, value, descriptor, first);
    const uint32_t subFamily = GetSubFamily();
    const bool levels = HasLevelParameters();
    bool handled = false;
    // This first switch only decides whether the load offers the entry; the values are made in the
    // second one. The split lets a query with a null value be answered without computing anything.
    switch (id) {
    case kPropMissing: case kPropChannel: case kPropLoadReading: case kPropGearHeading: case kPropIdentityHeading:
    case kPropDeviceTypes: case kPropDaliVersion: case kPropUniqueId: case kPropLongAddress: case kPropConsumption:
    case kPropCorrectLevels: case kPropGearGtin: case kPropIdentification:
        handled = true;
        break;
    case kPropPowerOn:
        // Blinds have no power-on entry, although the base class may already have answered for it.
        // Other loads keep the base class's answer.
        if (subFamily == kSubFamilyBlinds)
            return kPropNotSupported;
        return base;
    case kPropLevelLimit: case kPropLoadRating:
        handled = levels;
        break;
    default:
        handled = OffersClassEntry(id);
        break;
    }
    if (!handled)
        return base;
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = ValueSizeOf(id);
    // The value is written with the size this class expects, so a descriptor of another size is
    // turned away before the buffer is touched.
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }

    // Single values go through the comparing helpers, while counts and powers are added to what
    // the buffer already holds. The caller's first flag is handed on unchanged to each helper.
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, size, first); };
    auto text = [&](const std::string& shown) {
        char buffer[kTextSize];
        CopyText(shown, buffer);
        return CompareAndCopy(value, buffer, sizeof(buffer), first);
    };
    auto summed = [&](uint32_t add) { return AccumulateWord(value, add, first); };
    uint32_t result = 0;
    switch (id) {
    case kPropMissing:
        result = flag(IsDeviceMissing()) | (UserMode() < kUserLevel3 ? kPropReadOnly : 0);
        break;
    case kPropChannel: {
        const uint32_t address = GetRandomAddress();
        // The channel is the low nibble of the random address, so it means nothing while that
        // address is unknown. Sensors of sub-family 152 with software up to 0x010A0000 are marked
        // the same way. The number is still given, with the flag beside it.
        const bool unknown = address >= 0xFFFF00 || (subFamily == kSubFamilyDaliSensor && GetSoftwareVersion() <= 0x010A0000);
        result = number(ChannelNumber()) | kPropReadOnly | (unknown ? kPropFlag8 : 0);
        break;
    }
    case kPropLevelLimit:
        result = number(GetLevelLimit()) | kPropReadOnly;
        break;
    case kPropLoadReading:
        result = summed(GetLoadPowerQuarterWatts());
        break;
    case kPropLoadRating:
        result = number(GetLoadRating());
        break;
    case kPropGearHeading: case kPropIdentityHeading: case kPropOptionsHeading: case kPropTimerHeading:
    case kPropBlindsHeading:
        // A heading has no value of its own and contributes 1 to the sum.
        result = summed(1);
        break;
    case kPropDeviceTypes:
        result = text(GetDeviceTypesText()) | kPropReadOnly;
        break;
    case kPropDaliVersion:
        result = text(GetDaliVersionText()) | kPropReadOnly;
        break;
    case kPropLinearFading:
        result = flag(IsLinearFading());
        break;
    case kPropUniqueId:
        result = text(GetUniqueIdText()) | (IsLive() ? kPropReadOnly : 0);
        break;
    case kPropLongAddress:
        result = text(GetLongAddressText()) | (IsLive() ? kPropReadOnly : 0);
        break;
    case kPropEmergencyUnit:
        result = number(GetImageByte(kE2EmergencyUnit));
        break;
    case kPropConsumption: {
        double sum = 0.0;
        // The running sum is copied out and back with memcpy because the caller's untyped buffer
        // need not be aligned for a double.
        std::memcpy(&sum, value, sizeof(sum));
        result = AccumulateDouble(sum, GetCurrentConsumption() / 100.0, first);
        std::memcpy(value, &sum, sizeof(sum));
        break;
    }
    case kPropSystemFail: {
        const uint16_t level = ReadSceneEntry(kSceneSystemFail);
        // Real levels are shown in percent: 51200 >> 9 is 100 and 25600 >> 9 is 50, with fractions
        // dropped. Entries above the full level, such as "ignore" and "last level", are no
        // percentages and pass unchanged.
        result = number(level <= kLevelFull ? level >> 9 : level);
        break;
    }
    case kPropCorrectLevels:
        result = flag(GetImageByte(kE2CorrectLevels) != 0);
        break;
    case kPropConverterOption:
        result = number(GetImageByte(kE2Options51) & 1);
        break;
    case kPropMode: {
        const uint8_t mode = GetImageByte(kE2Mode);
        // An unknown mode of 255 is shown as 8 and carries a flag to tell it from a real 8.
        // SetProperty refuses to change the mode while the byte is 255.
        result = number(std::min<uint8_t>(mode, 8)) | (mode == 255 ? kPropFlag4 : 0);
        break;
    }
    case kPropGearGtin:
        result = text(GetGearGtinText());
        break;
    case kPropIdentification:
        result = text(GetIdentificationNumberText());
        break;
    case kPropDelay1:
        // The gear image holds minutes and the property seconds: a stored 5 is shown as 300.
        result = number(GetImageByte(kE2Delay1) * 60u);
        break;
    case kPropDelay2:
        result = number(GetImageByte(kE2Delay2) * 60u);
        break;
    case kPropDelay3:
        result = number(GetImageByte(kE2Delay3) * 60u);
        break;
    case kPropTimerSwitch1:
        result = flag(GetImageByte(kE2TimerSwitch1) != 0);
        break;
    case kPropTimerSwitch2:
        result = flag(GetImageByte(kE2TimerSwitch2) != 0);
        break;
    case kPropTimerSwitch3:
        result = flag(GetImageByte(kE2TimerSwitch3) != 0);
        break;
    case kPropBlindSettings:
        // One image byte serves two entries: bits 0-1 are the settings and bit 2 is the option. A
        // byte of 6 therefore gives settings 2 here and 4 for kPropBlindOption.
        result = number(GetImageByte(kE2BlindSettings) & 3);
        break;
    case kPropBlindValue:
        result = number(GetImageByte(kE2BlindValue));
        break;
    case kPropBlindOption:
        result = number(GetImageByte(kE2BlindSettings) & 4);
        break;
    default:
        return base;
    }
    // Handled entries with a value reach this point and get the router and status bits added. The
    // earlier returns leave without them.
    AddRouterMissingBit(result);
    return result | GetStatusBits();
}

uint32_t CLoadIntDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // The base class sees each write first, including those for entries of this class. Its result
    // is returned when the entry is not handled here, and also by some of the cases below.
    const uint32_t base = CBaseDaliDE::SetProperty(id, value, descriptor);
    const uint32_t subFamily = GetSubFamily();
    bool handled = false;
    switch (id) {
    case kPropMissing: case kPropUniqueId: case kPropCorrectLevels:
        handled = true;
        break;
    case kPropPowerOn:
        // For blinds the entry is claimed just so that the second switch can refuse it; for other
        // loads the base class's result stands.
        handled = subFamily == kSubFamilyBlinds;
        break;
    case kPropLinearFading:
        if (!OffersLinearFading())
            return kPropRefused;
        handled = true;
        break;
    case kPropEmergencyUnit: case kPropSystemFail: case kPropConverterOption: case kPropMode: case kPropTimerHeading:
    case kPropDelay1: case kPropDelay2: case kPropDelay3: case kPropTimerSwitch1: case kPropTimerSwitch2:
    case kPropTimerSwitch3: case kPropBlindSettings: case kPropBlindValue: case kPropBlindOption:
        handled = OffersClassEntry(id);
        break;
    default:
        break;
    }
    if (!handled)
        return base;
    // Both pointers null is the question whether the entry can be written. A null value with a
    // descriptor is a faulty call and ends in the assertion below.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    const uint32_t size = ValueSizeOf(id);
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != size)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // Texts and 8-byte values cannot be reduced to one word and leave it at 0; their cases read
    // the buffer themselves. One-byte entries are read as flags and the others as a full 32-bit
    // word, so no more is read than the entry's size.
    const uint32_t word = size == kTextSize || size == 8 ? 0 : (size == 1 ? PropertyFlagAt(value, 1) : PropertyWordAt(value));
    switch (id) {
    case kPropMissing: {
        // A design node can be set missing or present at will. A live node accepts the change only
        // while it already counts as missing in one of the two ways.
        const bool accepted = IsDesignEditable(*this) || (!IsLive() && IsDeviceMissing()) ||
                              (IsLive() && (IsMissing() || IsDeviceMissing()));
        if (!accepted)
            return kPropRefused;
        SetMissing(word != 0, true);
        return kPropSupported;
    }
    case kPropPowerOn:
        return kPropRefused;
    case kPropLinearFading:
        SetImageByteValue(kE2LinearFading, word != 0 ? 1 : 0, true);
        return kPropSupported;
    case kPropUniqueId: {
        // On a live node the id is not changed and the base class's result is returned;
        // GetProperty shows the entry read-only there.
        if (!IsDesignEditable(*this))
            return base;
        uint64_t number = 0;
        if (!ParseUnsigned(TextValue(value, size), number)) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CLoadIntDE::SetProperty - the unique id of %s is no number; refused",
                     GetNameAtAddress().c_str());
            return kPropRefused;
        }
        // 0 stands for "no id" in the entry, while the store marks that with all ones, the value
        // GetUniqueIdText shows as "Not known".
        if (number == 0)
            number = ~uint64_t{0};
        // Bytes 7 to 9 of the image repeat the low three bytes of the id, most significant first:
        // 0x123456 is stored as 0x12, 0x34, 0x56. They have to be written along with SetUniqueID,
        // or the image and the id would disagree.
        SetImageByteValue(7, static_cast<uint8_t>(number >> 16), true);
        SetImageByteValue(8, static_cast<uint8_t>(number >> 8), true);
        SetImageByteValue(9, static_cast<uint8_t>(number), true);
        SetUniqueID(static_cast<uint32_t>(number), static_cast<uint32_t>(number >> 32), true);
        return kPropSupported;
    }
    case kPropEmergencyUnit:
        // A DALI short address runs from 0 to 63, and 255 means that no unit serves the load.
        if (word > 63 && word != 255)
            return kPropRefused;
        SetEmergencyUnitAddress(word, true);
        return kPropSupported;
    case kPropSystemFail: {
        // Up to 100 the word is a percentage; anything larger is taken as a system level or one of
        // the special scene entries. This matches GetProperty, which shows levels in percent and
        // special entries unchanged. The bound below also keeps the value within the 16 bits of
        // the cast.
        const uint32_t level = word > 100 ? word : word * kLevelsPerPercent;
        if (level > kLevelIgnore)
            return kPropRefused;
        SetSceneLevelLow(kSceneSystemFail, static_cast<uint16_t>(level), nullptr, true);
        return kPropSupported;
    }
    case kPropCorrectLevels:
        // On is stored as 255, but reading treats any non-zero byte as on. The value returned is
        // the base class's, not kPropSupported.
        SetImageByteValue(kE2CorrectLevels, word != 0 ? 255 : 0, true);
        return base;
    case kPropConverterOption:
        if (word > 1)
            return kPropRefused;
        // Only bit 0 belongs to this entry; the mask 0xFE carries the other seven over from the
        // image.
        SetImageByteValue(kE2Options51, static_cast<uint8_t>((GetImageByte(kE2Options51) & 0xFE) | word), true);
        return kPropSupported;
    case kPropMode:
        // While the mode is unknown there is nothing to replace, so the write is refused. The
        // accepted values are 0 to 8.
        if (GetImageByte(kE2Mode) == 255 || word >= 9)
            return kPropRefused;
        SetImageByteValue(kE2Mode, static_cast<uint8_t>(word), true);
        return kPropSupported;
    case kPropTimerHeading:
        return kPropSupported;
    case kPropDelay1:
        // The entry comes in seconds and is cut to whole minutes: 359 becomes 5. SetDelayMinutes1
        // decides whether that delay is accepted, and its refusal is passed on.
        return SetDelayMinutes1(word / 60) ? kPropSupported : kPropRefused;
    case kPropDelay2:
        return SetDelayMinutes2(word / 60) ? kPropSupported : kPropRefused;
    case kPropDelay3:
        return SetDelayMinutes3(word / 60) ? kPropSupported : kPropRefused;
    case kPropTimerSwitch1:
        SetImageByteValue(kE2TimerSwitch1, static_cast<uint8_t>(word), true);
        return kPropSupported;
    case kPropTimerSwitch2:
        SetImageByteValue(kE2TimerSwitch2, static_cast<uint8_t>(word), true);
        return kPropSupported;
    case kPropTimerSwitch3:
        SetImageByteValue(kE2TimerSwitch3, static_cast<uint8_t>(word), true);
        return kPropSupported;
    case kPropBlindSettings:
        if (word > 3)
            return kPropRefused;
        // The mask 0xFC keeps the option in bit 2. With a byte of 5, which is settings 1 with the
        // option set, a new value of 2 gives 6.
        SetImageByteValue(kE2BlindSettings, static_cast<uint8_t>((GetImageByte(kE2BlindSettings) & 0xFC) | word), true);
        return kPropSupported;
    case kPropBlindValue:
        // Larger values are capped at 255 rather than refused; the bare cast would turn 256 into
        // 0.
        SetImageByteValue(kE2BlindValue, static_cast<uint8_t>(std::min<uint32_t>(word, 255)), true);
        return kPropSupported;
    case kPropBlindOption: {
        // The option is bit 2, shown as 0 or 4; any other non-zero value sets it too.
        const uint8_t bit = word != 0 ? 4 : 0;
        // The mask 0xFB clears bit 2 alone, so the settings in bits 0-1 survive.
        SetImageByteValue(kE2BlindSettings, static_cast<uint8_t>((GetImageByte(kE2BlindSettings) & 0xFB) | bit), true);
        return kPropSupported;
    }
    default:
        return base;
    }
}

// ---- JSON form -------------------------------------------------------------------------------

void CLoadIntDE::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                           const std::vector<uint32_t>& keys)
{
    CBaseDaliDE::Serialize(object, allocator, keys);
    if (!object.IsObject())
        return;
    // An empty key list asks for everything; otherwise only the named members are written.
    auto wanted = [&keys](uint32_t key) { return keys.empty() || Contains(keys, key); };
    // The members are gathered aside and joined to the object at the end if there are any. A
    // request for other keys thus leaves no empty "DALI Loads" object behind.
    rapidjson::Value loads(rapidjson::kObjectType);
    const std::vector<uint8_t> types = GetDeviceTypes();
    // A gear without a reported device type has no first one to write.
    if (wanted(kKeyDaliType) && !types.empty())
        JSONObject::AddUInt(loads, kJsonKeyNames[kKeyDaliType], types.front(), allocator);
    if (wanted(kKeyDaliVersion))
        JSONObject::AddStringCopy(loads, kJsonKeyNames[kKeyDaliVersion], GetDaliVersionText(), allocator);
    if (wanted(kKeyLinearFading) && OffersLinearFading())
        JSONObject::AddBool(loads, kJsonKeyNames[kKeyLinearFading], IsLinearFading(), allocator);
    if (wanted(kKeySerialNumber))
        JSONObject::AddStringCopy(loads, kJsonKeyNames[kKeySerialNumber], GetUniqueIdText(), allocator);
    // Written as the bare number, even when it lies in the range that the property grid shows as
    // "Not known".
    if (wanted(kKeyLongAddress))
        JSONObject::AddUInt(loads, kJsonKeyNames[kKeyLongAddress], GetRandomAddress(), allocator);
    // Deserialize and TranslateEmergencyUnitAddress use the same sub-family condition, so the
    // member is read back for the same loads that write it.
    if (wanted(kKeyEmergencyUnit) && GetSubFamily() != kSubFamilyEmergency)
        JSONObject::AddUInt(loads, kJsonKeyNames[kKeyEmergencyUnit], GetImageByte(kE2EmergencyUnit), allocator);
    if (wanted(kKeyConsumption))
        JSONObject::AddDouble(loads, kJsonKeyNames[kKeyConsumption], GetCurrentConsumption() / 100.0, allocator);
    if (wanted(kKeySystemFail)) {
        // JSON carries the level in system units, not in percent as the property does, so 25700
        // survives a round trip that the percentage would cut to 25600. The two special entries
        // are written as words.
        const uint16_t level = ReadSceneEntry(kSceneSystemFail);
        if (level == kLevelIgnore)
            JSONObject::AddStringCopy(loads, kJsonKeyNames[kKeySystemFail], kSceneLevelIgnores, allocator);
        else if (level == kLevelLast)
            JSONObject::AddStringCopy(loads, kJsonKeyNames[kKeySystemFail], kSceneLevelLast, allocator);
        else
            JSONObject::AddUInt(loads, kJsonKeyNames[kKeySystemFail], level, allocator);
    }
    if (wanted(kKeyCorrectLevels))
        JSONObject::AddBool(loads, kJsonKeyNames[kKeyCorrectLevels], GetImageByte(kE2CorrectLevels) != 0, allocator);
    if (loads.MemberCount() != 0)
        JSONObject::AddMember(object, kJsonKeyNames[kKeyDaliLoads], loads, allocator);
    // The channel of a multi-channel load joins the device's levels (counted from 1).
    if (wanted(kKeyDeviceChannel) && HasLevelParameters() && ReportsChannel()) {
        // The base class may have left the levels out, for instance when the keys did not ask for
        // them, so the object is created when needed. Adding a member can move the member array
        // and invalidates the iterator, hence the second search.
        auto levels = object.FindMember(kJsonKeyNames[kKeyLevels]);
        if (levels == object.MemberEnd()) {
            rapidjson::Value empty(rapidjson::kObjectType);
            JSONObject::AddMember(object, kJsonKeyNames[kKeyLevels], empty, allocator);
            levels = object.FindMember(kJsonKeyNames[kKeyLevels]);
        }
        if (levels->value.IsObject())
            JSONObject::AddUInt(levels->value, kJsonKeyNames[kKeyDeviceChannel], ChannelNumber() + 1, allocator);
    }
}

bool CLoadIntDE::ReportsChannel() const
{
    // The product pointer is tested before the product word is asked for. An image byte 13 still
    // at 0xFF counts as set here.
    return GetImageByte(kE2VersionByte13) != 0 && GetProductInfo() != nullptr && GetProductWord() > 1;
}

uint32_t CLoadIntDE::ChannelNumber() const
{
    // The channels of one gear share its short address; the random address's low nibble tells them apart.
    return GetRandomAddress() & 0x0F;
}

void CLoadIntDE::Deserialize(const rapidjson::Value& object, bool send)
{
    // The base class's members are applied before anything here is checked, so a bad "DALI Loads"
    // object does not undo them.
    CBaseDaliDE::Deserialize(object, send);
    if (!object.IsObject())
        return;
    const rapidjson::Value* loads = JSONObject::FindMemberValue(object, kJsonKeyNames[kKeyDaliLoads]);
    if (loads == nullptr)
        return;
    const std::string name = GetNameAtAddress();
    if (!loads->IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CLoadIntDE::Deserialize - \"DALI Loads\" of %s is no object; ignored",
                 name.c_str());
        return;
    }
    // A bad member is logged and skipped on its own; the ones after it are still read, so an
    // object can be applied in part.
    auto refuse = [&](uint32_t key, const char* why) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CLoadIntDE::Deserialize - \"%s\" of %s %s; ignored", kJsonKeyNames[key],
                 name.c_str(), why);
    };
    // Gives true only when the member is there and is a real JSON boolean. A missing member is
    // silent and a wrong type is logged; in both cases the caller writes nothing and the image
    // keeps its value.
    auto boolean = [&](uint32_t key, bool& out) {
        const rapidjson::Value* member = JSONObject::FindMemberValue(*loads, kJsonKeyNames[key]);
        if (member == nullptr)
            return false;
        if (!member->IsBool()) {
            refuse(key, "is no true or false");
            return false;
        }
        out = member->GetBool();
        return true;
    };
    bool on = false;
    if (boolean(kKeyLinearFading, on))
        SetImageByteValue(kE2LinearFading, on ? 1 : 0, send);
    if (GetSubFamily() != kSubFamilyEmergency) {
        if (const rapidjson::Value* unit = JSONObject::FindMemberValue(*loads, kJsonKeyNames[kKeyEmergencyUnit])) {
            // IsUint already turns away negative numbers, fractions and strings, so the range test
            // works on a plain unsigned value.
            if (!unit->IsUint() || (unit->GetUint() > 63 && unit->GetUint() != 255))
                refuse(kKeyEmergencyUnit, "is no short address");
            else
                SetEmergencyUnitAddress(unit->GetUint(), send);
        }
    }
    if (const rapidjson::Value* fail = JSONObject::FindMemberValue(*loads, kJsonKeyNames[kKeySystemFail])) {
        // The start value marks "nothing recognised". It cannot clash with an accepted level,
        // since those end at kLevelIgnore and fit in 16 bits. A string other than the two known
        // words, or a number above the limit, leaves it in place and is refused.
        uint32_t level = 0xFFFFFFFF;
        if (fail->IsString() && std::strcmp(fail->GetString(), kSceneLevelIgnores) == 0)
            level = kLevelIgnore;
        else if (fail->IsString() && std::strcmp(fail->GetString(), kSceneLevelLast) == 0)
            level = kLevelLast;
        else if (fail->IsUint() && fail->GetUint() <= kLevelIgnore)
            level = fail->GetUint();
        if (level == 0xFFFFFFFF)
            refuse(kKeySystemFail, "is no scene level");
        else
            SetSceneLevelLow(kSceneSystemFail, static_cast<uint16_t>(level), nullptr, send);
    }
    if (boolean(kKeyCorrectLevels, on))
        SetImageByteValue(kE2CorrectLevels, on ? 255 : 0, send);
}

// ---- 4.2x import and upload ------------------------------------------------------------------

uint32_t CLoadIntDE::ConvertFromV4(const C42xNode* legacy)
{
    const uint32_t converted = CBaseDaliDE::ConvertFromV4(legacy);
    if (legacy != nullptr)
        HasDefaultConfiguration();
    return converted;
}

uint32_t CLoadIntDE::UploadField3(bool& changed, bool send)
{
    // The order matters: the base class's upload brings in the matched node's image, including a
    // unit address that belongs to the other line, and the translation then replaces it. Run the
    // other way round, the copy would overwrite the translated address.
    const uint32_t result = CBaseDaliDE::UploadField3(changed, send);
    // The flag is only raised here. When the translation changes nothing, what the base class
    // reported stays.
    if (TranslateEmergencyUnitAddress(send))
        changed = true;
    return result;
}

bool CLoadIntDE::UploadClassData(uint32_t context)
{
    const bool handled = CBaseDaliDE::UploadClassData(context);
    // The translation runs whatever the base class returned, and with sending on. Repeating it
    // after UploadField3 does no harm, because it starts from the matched node's image and not
    // from the load's own byte.
    TranslateEmergencyUnitAddress(true);
    return handled;
}

bool CLoadIntDE::TranslateEmergencyUnitAddress(bool send)
{
    // Emergency gear is left out: the byte names the unit that serves an ordinary load.
    if (GetSubFamily() == kSubFamilyEmergency)
        return false;
    CXNode* matched = GetMatchedNode();
    // The parent is needed because a short address has meaning only within its own subnet. Without
    // a match or its parent the load's byte stays as it is.
    CXNode* matchedSubnet = matched != nullptr ? matched->GetParent() : nullptr;
    if (matched == nullptr || matchedSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint8_t* image = matched->GetFieldPointer(kImageField);
    // The length must exceed 59 for byte 59 to exist; a shorter image gives an assertion and no
    // change.
    if (image == nullptr || matched->GetFieldLength(kImageField) <= kE2EmergencyUnit) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The matched node names its unit by the unit's address on the matched line.
    const uint8_t named = image[kE2EmergencyUnit];
    uint8_t address = 255;
    // 255 means that no unit serves the load and goes through untranslated. From 64 to 254 no
    // short address exists, so the load keeps its byte and false is returned.
    if (named != 255) {
        if (named > 63) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Example: the matched image names unit 7. Child 7 of the matched subnet has a twin with
        // id 12 on this side, so 12 is stored. If there is no child 7, or it has no twin, the
        // result is 255.
        const CXNode* unit = matchedSubnet->GetChild(named);
        const CXNode* twin = unit != nullptr ? unit->GetMatchedNode() : nullptr;
        // The upload has copied the other line's address: without a twin it names no unit here.
        if (twin != nullptr)
            address = static_cast<uint8_t>(twin->GetID());
    }
    // The result tells whether the byte differs from what the load held, which UploadField3 turns
    // into its changed flag.
    return SetImageByteValue(kE2EmergencyUnit, address, send);
}
