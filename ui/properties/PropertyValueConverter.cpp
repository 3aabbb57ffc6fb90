/*
 * Turns what a property grid item currently shows into the raw bytes stored for its property.
 * ToRawValue looks up the property's definition by the item's id, sizes and zeroes the buffer from
 * it, and hands over to Convert, which picks the case by general type, casts the item to the class
 * that case needs and copies its parsed value in. The later steps rely on that zero fill, since
 * they write only the front of the buffer. The group cases also read the process's shared group
 * list, and the name picker may add a group to it, so a conversion can change more than the
 * buffer. The public helpers fit texts, dates and scaled decimals to their stored form.
 */
#include "ui/properties/PropertyValueConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "devices/GroupListValue.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "logic/GroupListText.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/PropertyDefinitions.h"
#include "ui/properties/GridPropertyAngle.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyConstantLightLevel.h"
#include "ui/properties/GridPropertyDateRangePart.h"
#include "ui/properties/GridPropertyDayAndMonth.h"
#include "ui/properties/GridPropertyDiagnostics.h"
#include "ui/properties/GridPropertyGroupIDPicker.h"
#include "ui/properties/GridPropertyGroupPicker.h"
#include "ui/properties/GridPropertyGroupPickerAppend.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/GridPropertyKeyFuncAction.h"
#include "ui/properties/GridPropertyKeyMode.h"
#include "ui/properties/GridPropertyLatitude.h"
#include "ui/properties/GridPropertyLongitude.h"
#include "ui/properties/GridPropertyNetIfaceDesc.h"
#include "ui/properties/GridPropertyNumberWithStringReplace.h"
#include "ui/properties/GridPropertyPercentage.h"
#include "ui/properties/GridPropertySceneLevelAndPowerOnVariations.h"
#include "ui/properties/GridPropertySceneLevelPercentage.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/GridPropertyTimeRangePart.h"
#include "ui/properties/GridPropertySomfyDestinationNumber.h"
#include "ui/properties/GridValueOrAutomatic.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemDouble.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"

namespace {
constexpr const char* kModule = "PropertyValueConverter";

// Writes the value at the start of the buffer; false when it does not fit.
template <typename T>
bool Put(std::vector<uint8_t>& value, T word)
{
    if (value.size() < sizeof(T))
        return false;
    // The width written is that of T, so a getter's return type or the cast at the call decides
    // how many bytes the property must have. Bytes after the word keep the zeros from ToRawValue:
    // a 4-byte word in an 8-byte value leaves the last four at 0.
    std::memcpy(value.data(), &word, sizeof(T));
    return true;
}

template <typename Item>
const Item* As(const CXTPPropertyGridItem& item)
{
    // Yields null when the item is of another class than its general type calls for, which the
    // callers turn into a failed conversion.
    return dynamic_cast<const Item*>(&item);
}

// Writes as much of the list as the value holds; false when it holds no word.
bool PutList(std::vector<uint8_t>& value, const GroupListValue& list)
{
    if (value.size() < sizeof(uint32_t))
        return false;
    // Unlike Put, a value shorter than the list is accepted and the list's tail is cut off; a
    // longer value keeps zeros after the list.
    std::memcpy(value.data(), list.data(), std::min(value.size(), sizeof(list)));
    return true;
}

// The group a name picker names: its choice, else the group of that name,
// else a new group of that name; a text that means no group keeps the item's
// group word.
uint32_t NamedGroup(const CGridPropertyGroupPicker& item)
{
    const std::string& text = item.GetValue();
    // A listed choice carries its group number as data, so neither the group list nor the lock is
    // needed for it.
    if (const PropertyGridChoice* choice = item.FindChoice(text))
        return static_cast<uint32_t>(choice->data);
    CXGroups* groups = GridGroupsSource::Get();
    // These texts have to be sorted out before the search by name; otherwise they would fall
    // through to the creation below and become the names of new groups.
    if (groups == nullptr || GridGroupsSource::MeansNoGroup(text) || GridItemText::IsLangText(text, 63) ||
        GridItemText::IsMultipleValues(text))
        return item.GetGroup();
    uint32_t number = 0;
    std::string name;
    if (GridGroupsSource::Find(groups, text, false, number, name))
        return number;
    // Held until the return, so adding the group, naming it and reading its number happen as one
    // step for other users of the global lock.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::ApplyGridItem");
    CXGroup* made = groups->AddNewGroup();
    if (made == nullptr)
        return item.GetGroup();
    made->SetName(text, false);
    return made->GetID();
}

// The conversion by general type; false when there is none or it does not fit.
bool Convert(const CXTPPropertyGridItem& item, uint16_t type, std::vector<uint8_t>& value)
{
    switch (type) {
    case PUI_Text: {
        if (value.empty())
            return false;
        // FitText returns at most size - 1 bytes, so the last byte stays 0 from the fill and ends
        // the text. An 8-byte property takes up to 7 bytes of text. An empty buffer was refused
        // above because it has no room even for that end.
        const std::string text = PropertyValueConverter::FitText(item.GetValue(), static_cast<uint32_t>(value.size()));
        std::memcpy(value.data(), text.data(), text.size());
        return true;
    }
    case PUI_Number: case PUI_NumberB: case PUI_NumberC: case PUI_NumberPercent:
    case PUI_NumberPlusOne: case PUI_NumberPlusOneB: {
        const auto* number = As<CXTPPropertyGridItemNumber>(item);
        if (number == nullptr)
            return false;
        uint32_t word = static_cast<uint32_t>(number->GetNumber());
        // These types show the stored number plus one, so a shown 5 is stored as 4. A 0 is left
        // alone because subtracting would wrap it to 4294967295; shown 0 and 1 therefore both
        // store 0.
        if ((type == PUI_NumberPlusOne || type == PUI_NumberPlusOneB) && word != 0)
            word -= 1;
        if (type == PUI_NumberPercent && word > 100)
            word = 100;
        return Put(value, word);
    }
    case PUI_Double: {
        const auto* number = As<CXTPPropertyGridItemDouble>(item);
        return number != nullptr && Put(value, number->GetDouble());
    }
    case PUI_Bool: case PUI_CheckBox: case PUI_AutoHideBool: {
        const auto* flag = As<CXTPPropertyGridItemBool>(item);
        // The explicit uint8_t matters: the conditional yields an int, and a property of one byte
        // would then be refused as too small.
        return flag != nullptr && Put<uint8_t>(value, flag->GetBool() ? 1 : 0);
    }
    case PUI_Enum: {
        const auto* choice = As<CXTPPropertyGridItemEnum>(item);
        return choice != nullptr && Put(value, static_cast<uint32_t>(choice->GetEnum()));
    }
    case PUI_Duration: case PUI_HoursMinutes: case PUI_MinutesSeconds: {
        const auto* time = As<CGridPropertyTime>(item);
        return time != nullptr && Put(value, time->GetTimeValue());
    }
    case PUI_Percentage: case PUI_PercentageOrUnknown: case PUI_PercentageOrNoAction: case PUI_SignedPercentage: {
        const auto* percentage = As<CGridPropertyPercentage>(item);
        return percentage != nullptr && Put(value, static_cast<uint32_t>(percentage->ParsePercentage()));
    }
    case PUI_LevelPercentage: case PUI_LevelAsPercentage: {
        const auto* percentage = As<CGridPropertyPercentage>(item);
        return percentage != nullptr && Put(value, percentage->ParseLevel(type == PUI_LevelPercentage));
    }
    case PUI_IPv4: {
        const auto* address = As<CGridPropertyIPv4>(item);
        return address != nullptr && Put(value, address->GetAddress().Get());
    }
    case PUI_Latitude: {
        const auto* latitude = As<CGridPropertyLatitude>(item);
        return latitude != nullptr && Put(value, latitude->GetCoordinate().GetValue());
    }
    case PUI_Longitude: {
        const auto* longitude = As<CGridPropertyLongitude>(item);
        return longitude != nullptr && Put(value, longitude->GetCoordinate().GetValue());
    }
    case PUI_Angle: case PUI_AngleB: case PUI_AngleC: {
        const auto* angle = As<CGridPropertyAngle>(item);
        return angle != nullptr && Put(value, static_cast<uint32_t>(angle->ParseAngle()));
    }
    case PUI_GroupID: case PUI_GroupIDB: {
        const auto* picker = As<CGridPropertyGroupIDPicker>(item);
        // A typed number no group has yet is that group, not "no group".
        return picker != nullptr && Put(value, picker->GetGroup() != 0 ? picker->GetGroup() : picker->GetNewGroup());
    }
    case PUI_GroupPicker: {
        const auto* picker = As<CGridPropertyGroupPicker>(item);
        return picker != nullptr && Put(value, NamedGroup(*picker));
    }
    case PUI_GroupList: {
        CXGroups* groups = GridGroupsSource::Get();
        if (groups == nullptr)
            return false;
        GroupListValue list{};
        // The lock covers turning the text into group numbers against the shared list, and is
        // released on leaving this case.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::ApplyGridItem");
        GroupListFromText(list, item.GetValue(), groups);
        return PutList(value, list);
    }
    case PUI_GroupPickerAppend: {
        const auto* picker = As<CGridPropertyGroupPickerAppend>(item);
        return picker != nullptr && Put(value, picker->GetGroup());
    }
    case PUI_NumberListEdit: case PUI_NumberListText: {
        GroupListValue list{};
        ParseNumberList(list, item.GetValue());
        return PutList(value, list);
    }
    case PUI_TimeRangePart: {
        const auto* part = As<CGridPropertyTimeRangePart>(item);
        if (part == nullptr || part->GetKindPart() == nullptr)
            return false;
        // Preset to 0 so that a defined word is written even if the call leaves it untouched.
        uint32_t word = 0;
        part->GetTimeOfDayWord(word);
        return Put(value, word);
    }
    case PUI_DayAndMonth: case PUI_DayAndMonthB: {
        const auto* dayAndMonth = As<CGridPropertyDayAndMonth>(item);
        if (dayAndMonth == nullptr)
            return false;
        // Both words go out in one Put, day first and month second, so the property needs 8 bytes;
        // a smaller one gets neither. The item's own day and month are the starting values that
        // the next call may replace.
        std::array<uint32_t, 2> words{dayAndMonth->GetDay(), dayAndMonth->GetMonth()};
        dayAndMonth->GetDayAndMonth(words[0], words[1]);
        return Put(value, words);
    }
    case PUI_Date: {
        const auto* date = As<CXTPPropertyGridItemDate>(item);
        if (date == nullptr)
            return false;
        const GridDate& d = date->GetDate();
        return Put(value, PropertyValueConverter::DateToTimeValue(d.year, d.month, d.day, d.hour, d.minute, d.second));
    }
    case PUI_ConstantLightSelectable: case PUI_ConstantLight: case PUI_ConstantLightWide:
    case PUI_ConstantLightDisabled: case PUI_ConstantLightZeroDisabled: {
        const auto* level = As<CGridPropertyConstantLightLevel>(item);
        return level != nullptr && Put(value, level->ParseLevel());
    }
    case PUI_SceneLevelNoChange: case PUI_SceneLevelLast: case PUI_SceneLevelLastAlt: case PUI_SceneLevelNoAction: {
        const auto* level = As<CGridPropertySceneLevelPercentage>(item);
        return level != nullptr && Put(value, level->ParseSceneLevel());
    }
    case PUI_SceneLevelPowerOn: {
        const auto* level = As<CGridPropertySceneLevelAndPowerOnVariations>(item);
        return level != nullptr && Put(value, static_cast<uint32_t>(level->ParseLevel()));
    }
    case PUI_KeyMode: {
        const auto* mode = As<CGridPropertyKeyMode>(item);
        return mode != nullptr && Put(value, static_cast<uint32_t>(mode->GetEnum()));
    }
    case PUI_KeyFunction: {
        const auto* action = As<CGridPropertyKeyFuncAction>(item);
        return action != nullptr && Put(value, action->GetActionCode());
    }
    case PUI_NumberOrWord: case PUI_NumberPlusOneOrWord: {
        const auto* number = As<CGridPropertyNumberWithStringReplace>(item);
        return number != nullptr && Put(value, number->ParseValue(type == PUI_NumberPlusOneOrWord ? 1 : 0));
    }
    case PUI_Quarters: case PUI_Hundredths: {
        // The raw value these show is 16 bits wide, and so is what they write.
        const auto* number = As<CXTPPropertyGridItemDouble>(item);
        if (number == nullptr)
            return false;
        // A shown 21.5 is stored as 86 in quarters, and 1.25 as 125 in hundredths. The limit of
        // 65535 is applied before the narrowing cast, so larger input stops at 16383.75 or 655.35
        // instead of wrapping round.
        const double factor = type == PUI_Quarters ? 4.0 : 100.0;
        return Put(value, static_cast<uint16_t>(PropertyValueConverter::ScaleToUnsigned(number->GetDouble(), factor,
                                                                                         UINT16_MAX)));
    }
    case PUI_SomfyDestinationType: case PUI_SomfyCommand: case PUI_SomfyModifier: case PUI_QMotionCommand: {
        const auto* choice = As<CXTPPropertyGridItemEnum>(item);
        return choice != nullptr && Put(value, static_cast<uint32_t>(choice->GetEnum()));
    }
    case PUI_SomfyDestinationAddress: case PUI_SomfyDestinationGroup: {
        const auto* destination = As<CGridPropertySomfyDestinationNumber>(item);
        return destination != nullptr && Put(value, destination->ParseNumber());
    }
    case PUI_Tenths: {
        const auto* number = As<CXTPPropertyGridItemDouble>(item);
        if (number == nullptr)
            return false;
        const uint32_t word = PropertyValueConverter::ScaleToUnsigned(number->GetDouble(), 10.0, UINT32_MAX);
        // Zero is never stored for this type: 2.5 gives 25, but 0.04 rounds to 0 and is raised to
        // 1, the same as 0.1.
        return Put(value, word == 0 ? 1u : word);
    }
    case PUI_NetIfaceDesc: case PUI_NetIfaceDescB: {
        const auto* iface = As<CGridPropertyNetIfaceDesc>(item);
        return iface != nullptr && Put(value, static_cast<uint32_t>(iface->GetEnum()));
    }
    case PUI_DiagnosticsCapture: case PUI_DiagnosticsDisplay: {
        // The parts of the settings carry the key of the whole record and write it whole.
        const CXTPPropertyGridItem* source = &item;
        // Climbs from the edited part to the item that owns the record; the item itself may
        // already be that owner. The search ends with null if no ancestor is of that class.
        while (source != nullptr && dynamic_cast<const CGridPropertyDiagnostics*>(source) == nullptr)
            source = source->GetParentItem();
        if (source == nullptr || value.size() < CGridPropertyDiagnostics::kRecordSize)
            return false;
        // The static cast depends on the loop above having stopped at an item of exactly this
        // kind.
        const CGridPropertyDiagnostics::Record record =
            static_cast<const CGridPropertyDiagnostics*>(source)->GetDiagnosticsRecord();
        std::memcpy(value.data(), record.data(), record.size());
        return true;
    }
    case PUI_ValueOrAutomatic: {
        const auto* automatic = As<CGridValueOrAutomatic>(item);
        return automatic != nullptr && Put(value, static_cast<uint32_t>(automatic->ParseValue()));
    }
    default:
        // Types 0, 1, 13, 14, 24, 34, 44, 64, 74, 75 and 77 have no conversion;
        // the others are converted by items of their own, not made here.
        return false;
    }
}

// Days from 1970-01-01 to the civil date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end of its year.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted by 399 to round down: year -1
    // lands in era -1 as year 399, not in era 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Zero-based day counted from 1 March: 1 March gives 0, and 1 January gives 1532 / 5 = 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 is the day count of 1970-01-01 in this
    // scheme. That date works out as era 4, year 369, day 306: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}
} // namespace

// The buffer's size comes from the property's definition, not from the item, and the caller's
// earlier content is dropped in any case. On failure the value is left empty and an assertion is
// reported.
bool PropertyValueConverter::ToRawValue(const CXTPPropertyGridItem& item, std::vector<uint8_t>& value)
{
    value.clear();
    const PropertyDescriptor* definition = GetPropertyDefinition(item.GetID());
    if (definition == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    value.assign(definition->GetSize(), 0);
    if (!Convert(item, item.GetGeneralType(), value)) {
        ReportAssert(kModule, __LINE__);
        // Without this the caller would be left with a full-sized buffer of zeros that looks like
        // a real value.
        value.clear();
        return false;
    }
    return true;
}

std::string PropertyValueConverter::FitText(const std::string& text, uint32_t size)
{
    if (size == 0)
        return std::string();
    // Stops at an embedded zero byte as well as at the size, with one byte kept back for the
    // terminator.
    size_t length = std::min<size_t>(strnlen(text.c_str(), text.size()), size - 1);
    // Back off over continuation bytes to the start of the character that
    // does not fit whole.
    if (length < text.size()) {
        // The byte tested is the first one left out; if it continues a character, that character
        // was split. With "Küche" in UTF-8 and size 3, the length starts at 2, the byte there is
        // the second half of the "ü", and the result is "K".
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    return text.substr(0, length);
}

uint32_t PropertyValueConverter::DateToTimeValue(int year, int month, int day, int hour, int minute, int second)
{
    // Widened to 64 bits before multiplying, so large field values don't overflow int.
    const int64_t timeOfDay = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    const int64_t days = DaysFromCivil(year, month, day);
    // A date before 1970 has no time value, so only the time of day is kept: 1899-12-30 14:30:00
    // gives 52200.
    if (days < 0)
        return static_cast<uint32_t>(std::clamp<int64_t>(timeOfDay, 0, 86399));
    const int64_t seconds = days * 86400 + timeOfDay;
    // 1970-01-02 01:00:00 gives 90000. The fields are taken as they are, with no time zone
    // applied, and moments past 2038-01-19 03:14:07 all give the same largest value.
    return static_cast<uint32_t>(std::clamp<int64_t>(seconds, 0, INT32_MAX));
}

uint32_t PropertyValueConverter::ScaleToUnsigned(double value, double factor, uint32_t maximum)
{
    // Rounding makes up for binary fractions: 0.29 * 100 comes out just below 29 and would be cut
    // to 28 by the cast alone.
    const double scaled = std::round(value * factor);
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // up as 0 along with negative values.
    if (!(scaled > 0.0))
        return 0;
    // Has to come before the cast, because converting a double outside the target's range is
    // undefined; infinity is caught here too.
    if (scaled >= static_cast<double>(maximum))
        return maximum;
    return static_cast<uint32_t>(scaled);
}
