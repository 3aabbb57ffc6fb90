// The design side of CDaliColourDE: its colour properties and the "Colour"
// member of its JSON form.
#include "devices/DaliColourDE.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "settings/JSONObject.h"

namespace {

// These names go into assertions only. The log lines spell out class and method themselves.
constexpr const char* kModule = "DaliColourDE_w.cpp";

// Result codes and flags of the property protocol.
constexpr uint32_t kPropNoValue = 0x8;

// The ids must stay contiguous: IsColourProperty tests only the two ends, and GetProperty takes
// whatever its switch does not name for the primary count.
enum ColourProperty : uint32_t {
    kPropColourCount = 211,
    kPropColourSystem = 212,
    kPropCoolest = 213,
    kPropPhysicalCoolest = 214,
    kPropWarmest = 215,
    kPropPhysicalWarmest = 216,
    kPropPrimaryCount = 217,
};
// The size of the text property's buffer including its terminating zero, so at most 63 bytes of
// text are shown.
constexpr uint32_t kColourSystemSize = 64;

// Language texts of the colour systems.
constexpr uint32_t kTextTemperatureAndXY = 102;
constexpr uint32_t kTextTemperatureOnly = 103;
constexpr uint32_t kTextXYTwoChannels = 104;
constexpr uint32_t kTextXYOnly = 111;

// JSON keys of the "Colour" member.
constexpr uint32_t kKeyColour = 275;
constexpr uint32_t kKeyCoolest = 279;
constexpr uint32_t kKeyPhysicalCoolest = 280;
constexpr uint32_t kKeyWarmest = 281;
constexpr uint32_t kKeyPhysicalWarmest = 282;
constexpr uint32_t kKeyPrimaryCount = 283;

bool IsColourProperty(uint32_t id)
{
    return id >= kPropColourCount && id <= kPropPrimaryCount;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t value)
{
    for (const uint32_t v : list)
        if (v == value)
            return true;
    return false;
}

} // namespace

// Gear with only colour temperature, xy or both gets one text from the language table. As soon as
// primaries or a default colour type are present, the features are listed instead, joined by
// commas: temperature with primaries gives "Colour Temperature, N Primary". Gear with none of the
// four falls through to the list and gives an empty string.
std::string CDaliColourDE::GetColourSystemText() const
{
    const bool xy = SupportsColourXY();
    const bool temperature = SupportsColourTemperature();
    const bool primaries = GetColourPrimaryBits() != 0;
    const bool rgbwaf = GetDefaultColourType() != 0;
    if (!primaries && !rgbwaf) {
        if (temperature && !xy)
            return GetLang().GetTextA(kTextTemperatureOnly);
        if (temperature && xy)
            return GetLang().GetTextA(kTextTemperatureAndXY);
        // Only xy without colour temperature gets here. Exactly two channels have a text of their
        // own.
        if (xy)
            return GetLang().GetTextA(GetColourChannelCount() == 2 ? kTextXYTwoChannels : kTextXYOnly);
    }
    std::string text;
    auto add = [&text](bool present, const char* name) {
        if (!present)
            return;
        if (!text.empty())
            text += ", ";
        text += name;
    };
    add(temperature, "Colour Temperature");
    add(xy, "XY Colour");
    add(primaries, "N Primary");
    add(rgbwaf, "RGBWAF Colour");
    return text;
}

// Mirek runs against Kelvin, so the coolest limit is the smaller word. With a physical range of
// 153..370 mirek, 2700 K becomes 1000000 / 2700 + 0.5 = 370 and is stored, while 2000 K becomes
// 500 and is refused. The result says that the value was acceptable, not that the stored word
// changed.
bool CDaliColourDE::SetColourTemperatureLimit(ColourTemperatureWord word, uint32_t kelvin, bool send)
{
    uint16_t mirek = 0;
    if (!KelvinToColourTemperature(kelvin, mirek))
        return false;
    const uint16_t coolest = GetColourTemperature(kPhysicalCoolest);
    const uint16_t warmest = GetColourTemperature(kPhysicalWarmest);
    // Without the gear's physical range no limit can be checked.
    if (!IsColourTemperatureSet(coolest) || !IsColourTemperatureSet(warmest) || mirek < coolest || mirek > warmest)
        return false;
    SetColourTemperature(word, mirek, send);
    return true;
}

// ---- Properties ----------------------------------------------------------------------------

void CDaliColourDE::BuildProperties(CPropertyList& list)
{
    CLoadIntDE::BuildProperties(list);
    CPropertyItem* heading = AddPropertyByKey(list, kPropColourCount, 0);
    // Without a heading there is nothing to group under, so the group is neither begun nor ended.
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    AddPropertyByKey(list, kPropColourSystem, kPropReadOnly);
    AddPropertyByKey(list, kPropCoolest, 0);
    AddPropertyByKey(list, kPropPhysicalCoolest, kPropReadOnly);
    AddPropertyByKey(list, kPropWarmest, 0);
    AddPropertyByKey(list, kPropPhysicalWarmest, kPropReadOnly);
    AddPropertyByKey(list, kPropPrimaryCount, kPropReadOnly);
    list.EndGroup();
}

// The states follow the colour features the gear reports: without colour temperature all four rows
// are hidden. The third value marks the row read-only; for the two limits it holds only while the
// word is not set, the same case in which GetProperty adds kPropReadOnly.
void CDaliColourDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CLoadIntDE::NotifyProperty(id, value, apply, states);
    const bool visible = SupportsColourTemperature();
    states.push_back({kPropCoolest, visible, !IsColourTemperatureSet(GetColourTemperature(kCoolest)), false, 0});
    states.push_back({kPropPhysicalCoolest, visible, true, false, 0});
    states.push_back({kPropWarmest, visible, !IsColourTemperatureSet(GetColourTemperature(kWarmest)), false, 0});
    states.push_back({kPropPhysicalWarmest, visible, true, false, 0});
}

uint32_t CDaliColourDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The load's answers carry the status bits already.
    if (!IsColourProperty(id))
        return CLoadIntDE::GetProperty(id, value, descriptor, first);
    // A null value only asks whether the property exists, so it is answered before the size check.
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = id == kPropColourSystem ? kColourSystemSize : 4;
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    // A word that is not set still delivers a number, 0 K, and the flags tell the caller that it
    // is no value. Only the two limits pass kPropReadOnly here, since the physical words are
    // read-only from BuildProperties on.
    auto temperature = [&](ColourTemperatureWord word, uint32_t unsetFlags) {
        const uint16_t mirek = GetColourTemperature(word);
        return number(ColourTemperatureToKelvin(mirek)) | (IsColourTemperatureSet(mirek) ? 0 : unsetFlags);
    };
    uint32_t result = 0;
    switch (id) {
    case kPropColourCount: {
        // Each device contributes 1, whatever its colour features are.
        result = AccumulateWord(value, 1, first);
        break;
    }
    case kPropColourSystem: {
        char text[kColourSystemSize] = {};
        const std::string system = GetColourSystemText();
        // The buffer starts zeroed and one byte less than its size is copied, so the text stays
        // terminated even when it is cut. All 64 bytes are then compared, which works because the
        // rest is zero.
        std::memcpy(text, system.data(), std::min<size_t>(system.size(), kColourSystemSize - 1));
        result = CompareAndCopy(value, text, sizeof(text), first);
        break;
    }
    case kPropCoolest:
        result = temperature(kCoolest, kPropReadOnly | kPropNoValue);
        break;
    case kPropPhysicalCoolest:
        result = temperature(kPhysicalCoolest, kPropNoValue);
        break;
    case kPropWarmest:
        result = temperature(kWarmest, kPropReadOnly | kPropNoValue);
        break;
    case kPropPhysicalWarmest:
        result = temperature(kPhysicalWarmest, kPropNoValue);
        break;
    // IsColourProperty has let only the seven ids through, so this is kPropPrimaryCount. A count
    // above 6 exceeds the primaries the field can hold and is flagged as no value.
    default: {
        const uint32_t channels = GetColourChannelCount();
        result = number(channels) | (channels > kMaxPrimaries ? kPropNoValue : 0);
        break;
    }
    }
    AddRouterMissingBit(result);
    // The inherited answers contain the status bits already; the colour answers must add them
    // here.
    return result | GetStatusBits();
}

uint32_t CDaliColourDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    // The other colour ids are not writable here and go to the load like any foreign id.
    if (id != kPropCoolest && id != kPropWarmest)
        return CLoadIntDE::SetProperty(id, value, descriptor);
    // Both pointers null is the question whether the property can be set. A null value with a
    // descriptor is a wrong call and ends in the assertion below.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != 4)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    const uint32_t kelvin = PropertyWordAt(value);
    if (!SetColourTemperatureLimit(id == kPropCoolest ? kCoolest : kWarmest, kelvin, true)) {
        // The warmest word comes first because it is the lower Kelvin end: 370 mirek is about 2700
        // K, 153 mirek about 6500 K.
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDaliColourDE::SetProperty - %u K for property %u of %s is outside %u..%u K; refused",
                 static_cast<unsigned>(kelvin), static_cast<unsigned>(id), GetNameAtAddress().c_str(),
                 static_cast<unsigned>(ColourTemperatureToKelvin(GetColourTemperature(kPhysicalWarmest))),
                 static_cast<unsigned>(ColourTemperatureToKelvin(GetColourTemperature(kPhysicalCoolest))));
        return kPropRefused;
    }
    return kPropSupported;
}

// ---- JSON form -----------------------------------------------------------------------------

void CDaliColourDE::Serialize(rapidjson::Value& object,
                              rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                              const std::vector<uint32_t>& keys)
{
    CLoadIntDE::Serialize(object, allocator, keys);
    if (!object.IsObject())
        return;
    // As with the load's "Levels", the keys select the members; the object
    // follows when it has any.
    auto wanted = [&keys](uint32_t key) { return keys.empty() || Contains(keys, key); };
    rapidjson::Value colour(rapidjson::kObjectType);
    // A word that is not set is written as 0, which Deserialize takes as nothing to store, so an
    // unset limit survives a round trip.
    auto kelvin = [&](uint32_t key, ColourTemperatureWord word) {
        if (wanted(key))
            JSONObject::AddUInt(colour, kJsonKeyNames[key], ColourTemperatureToKelvin(GetColourTemperature(word)),
                                allocator);
    };
    kelvin(kKeyCoolest, kCoolest);
    kelvin(kKeyPhysicalCoolest, kPhysicalCoolest);
    kelvin(kKeyWarmest, kWarmest);
    kelvin(kKeyPhysicalWarmest, kPhysicalWarmest);
    if (wanted(kKeyPrimaryCount))
        JSONObject::AddUInt(colour, kJsonKeyNames[kKeyPrimaryCount], GetColourChannelCount(), allocator);
    // When the keys select none of the members, the object gets no empty "Colour".
    if (colour.MemberCount() != 0)
        JSONObject::AddMember(object, kJsonKeyNames[kKeyColour], colour, allocator);
}

// Only the two limits are taken back. The physical range and the primary count are written for the
// reader's information, but they belong to the gear and are not set from JSON. The limits are
// checked against the range the device already has.
void CDaliColourDE::Deserialize(const rapidjson::Value& object, bool send)
{
    CLoadIntDE::Deserialize(object, send);
    if (!object.IsObject())
        return;
    const rapidjson::Value* colour = JSONObject::FindMemberValue(object, kJsonKeyNames[kKeyColour]);
    if (colour == nullptr)
        return;
    const std::string name = GetNameAtAddress();
    if (!colour->IsObject()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDaliColourDE::Deserialize - \"Colour\" of %s is no object; ignored",
                 name.c_str());
        return;
    }
    // A bad member is logged and skipped on its own, so a wrong coolest value does not keep the
    // warmest one from being taken.
    auto limit = [&](uint32_t key, ColourTemperatureWord word) {
        const rapidjson::Value* member = JSONObject::FindMemberValue(*colour, kJsonKeyNames[key]);
        if (member == nullptr)
            return;
        // Negative numbers, fractions and strings all fail this test.
        if (!member->IsUint()) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CDaliColourDE::Deserialize - \"%s\" of %s is no Kelvin value; ignored",
                     kJsonKeyNames[key], name.c_str());
            return;
        }
        // 0 is how an unset temperature is written: nothing to take.
        const uint32_t kelvin = member->GetUint();
        if (kelvin == 0 || SetColourTemperatureLimit(word, kelvin, send))
            return;
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CDaliColourDE::Deserialize - \"%s\" of %s (%u K) is outside the physical range; ignored",
                 kJsonKeyNames[key], name.c_str(), static_cast<unsigned>(kelvin));
    };
    limit(kKeyCoolest, kCoolest);
    limit(kKeyWarmest, kWarmest);
}
