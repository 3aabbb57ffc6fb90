/*
 * Turns one property into the grid item that shows or edits it and hangs that item into the tree.
 * CreateGridItem checks the parent and the size of the value first, because MakeItem then reads
 * fixed-width values without further checks; the new item gets the property's id and a packed data
 * word before its ownership goes to the parent or to the top-level list. Where a special value
 * would lock an item, differing values among the selected nodes keep it open. Two kinds of item
 * rewrite the property's own value while they are made, so a property is to pass through here once
 * per build.
 */
#include "ui/properties/PropertyGridItemFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <utf8.h>

#include "comms/NetworkSettings.h"
#include "devices/GroupListValue.h"
#include "foundation/AppVersion.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/GeoCoordinate.h"
#include "foundation/IPv4.h"
#include "foundation/MyTime.h"
#include "logic/GroupListText.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "foundation/TimeHelper.h"
#include "model/PropertyItem.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyAngle.h"
#include "ui/properties/GridPropertyAutoHideBool.h"
#include "ui/properties/GridPropertyConstantLightLevel.h"
#include "ui/properties/GridPropertyDateRangePart.h"
#include "ui/properties/GridPropertyDayAndMonth.h"
#include "ui/properties/GridPropertyDiagnostics.h"
#include "ui/properties/GridPropertyGroupIDPicker.h"
#include "ui/properties/GridPropertyGroupItemEdit.h"
#include "ui/properties/GridPropertyGroupPicker.h"
#include "ui/properties/GridPropertyGroupPickerAppend.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/GridPropertyKeyFuncAction.h"
#include "ui/properties/GridPropertyKeyMode.h"
#include "ui/properties/GridPropertyLatitude.h"
#include "ui/properties/GridPropertyLongitude.h"
#include "ui/properties/GridPropertyNetIfaceDesc.h"
#include "ui/properties/GridPropertyNumberHex.h"
#include "ui/properties/GridPropertyNumberWithStringReplace.h"
#include "ui/properties/GridPropertyPercentage.h"
#include "ui/properties/GridPropertyPercentageFromSysXLevel.h"
#include "ui/properties/GridPropertyPercentageOrUnknown.h"
#include "ui/properties/GridPropertyQMotionCommand.h"
#include "ui/properties/GridPropertySceneLevelAndPowerOnVariations.h"
#include "ui/properties/GridPropertySceneLevelPercentage.h"
#include "ui/properties/GridPropertyText.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/GridPropertyTimeRangePart.h"
#include "ui/properties/GridPropertySomfyCommand.h"
#include "ui/properties/GridPropertySomfyDestinationAddress.h"
#include "ui/properties/GridPropertySomfyDestinationGroup.h"
#include "ui/properties/GridPropertySomfyDestinationType.h"
#include "ui/properties/GridPropertySomfyModifier.h"
#include "ui/properties/GridValueOrAutomatic.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemDouble.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"

namespace {
constexpr const char* kModule = "PropertyGridItemFactory";

constexpr uint32_t kNoDescriptionTextId = 170;
constexpr uint32_t kUnknownTextId = 1267;
constexpr uint32_t kNeverTextId = 411;
constexpr uint32_t kNoActionTextId = 1101;
constexpr uint32_t kNoneTextId = 1263;
constexpr uint32_t kUngroupedTextId = 912;
constexpr uint32_t kMultiLineSubtype = 0x5B; // "["
constexpr uint32_t kVersionWithoutLeadingZero = 6;
// One percent is 512 of these units, so 51200 / 512 gives 100.
constexpr uint32_t kFullLevel = 51200;
constexpr uint32_t kNoLevel = 0xFFFF;

// The raw value read at the start of the property's value, in host order.
template <typename T>
T ReadRaw(const CPropertyItem& property)
{
    // A byte copy works at any alignment of the value. The caller must know that sizeof(T) bytes
    // are there; CreateGridItem ensures it through RawValueWidth, which therefore has to agree
    // with the reads in MakeItem.
    T value{};
    std::memcpy(&value, property.GetValue(), sizeof(T));
    return value;
}

// A text value up to its zero and never beyond the value; a sequence that is
// no UTF-8 is replaced, so the grid only ever holds valid text.
std::string RawText(const CPropertyItem& property)
{
    // The value need not be terminated: strnlen stops at GetSize(), so a buffer filled to its last
    // byte is taken whole.
    const char* text = static_cast<const char*>(property.GetValue());
    const std::string raw(text, strnlen(text, property.GetSize()));
    return utf8::replace_invalid(raw);
}

uint32_t CountLines(const std::string& text)
{
    // Counts pairs of carriage return and line feed, plus one: an empty text has 1 line, two words
    // with one pair between them have 2, and a lone line feed adds none. The search goes on two
    // characters further, past the pair just found.
    uint32_t lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

void AddChoices(const GridItemContext& context, CXTPPropertyGridItemEnum& item, uint32_t subtype, uint32_t raw)
{
    // The filler is optional; without one no choices are added. Only the low byte of the subtype
    // names the list, so 0x143 asks for list 67.
    if (context.addChoices)
        context.addChoices(item, subtype & 0xFF, raw);
}

// What the constant-light types differ in; they share one item class and get these values from the
// table below.
struct ConstantLightRow {
    uint16_t maximum;
    uint16_t special;
    CGridPropertyConstantLightLevel::Switches switches;
};

ConstantLightRow ConstantLightSettings(uint16_t generalType)
{
    switch (generalType) {
    case PUI_ConstantLightSelectable: return {200, 200, {true, true, false, false}};
    case PUI_ConstantLightUnknown: return {200, 200, {false, false, false, true}};
    case PUI_ConstantLightWide: return {65535, 0, {false, false, true, false}};
    case PUI_ConstantLightDisabled: return {200, 200, {false, false, true, false}};
    case PUI_ConstantLightZeroDisabled: return {200, 0, {false, false, true, false}};
    // PUI_ConstantLight has no row of its own and ends here with all switches off. Another
    // constant-light type added without a row would behave like it.
    default: return {200, 200, {false, false, false, false}};
    }
}

struct ReplacementRow {
    uint32_t textId; // 0: no replacement text
    // The raw value the replacement text belongs to; MakeItem also leaves it unraised.
    uint32_t special;
};

ReplacementRow ReplacementSettings(uint32_t subtype)
{
    // Only the low byte counts, as for the choice lists. A subtype without a row gets text 0, for
    // which MakeItem passes an empty replacement.
    switch (subtype & 0xFF) {
    case 100: return {kNoActionTextId, 0};
    case 105: return {kNoActionTextId, 255};
    case 131: return {kNoneTextId, 255};
    case 132: return {kUngroupedTextId, 0};
    default: return {0, 0};
    }
}

// A list value (group or plain numbers) read from the raw value, never
// beyond its end; the rest stays zero.
GroupListValue RawList(const CPropertyItem& property)
{
    // Zeroed first because the copy may cover only part of it. The smaller of both sizes is
    // copied, so a value longer than the list is cut at the list's capacity.
    GroupListValue list{};
    std::memcpy(list.data(), property.GetValue(), std::min<size_t>(property.GetSize(), sizeof(list)));
    return list;
}

std::string NumberListText(const CPropertyItem& property)
{
    std::string text;
    FormatNumberList(RawList(property), text);
    return text;
}

// A group's last-scenes record read from the raw value, never beyond its
// end; a short value leaves the rest as a new group has it.
LastScenesRecord RawLastScenes(const CPropertyItem& property)
{
    LastScenesRecord record = LastScenesRecord::Initial();
    std::memcpy(record.bytes, property.GetValue(), std::min<size_t>(property.GetSize(), sizeof(record.bytes)));
    return record;
}

int32_t KeyType(const GridItemContext& context)
{
    // Without a callback the key items are told that the key types are mixed. The callback runs
    // only for the types that need a key type, not for every item.
    return context.keyType ? context.keyType() : CGridPropertyKeyMode::kMixedKeyTypes;
}

// The duration text style of hours-and-minutes items: subtypes 146-148 choose
// styles 3-5, any other the units of the non-zero fields.
uint32_t TimeTextStyle(uint32_t subtype)
{
    return subtype >= 146 && subtype <= 148 ? subtype - 143 : THS_Units;
}

// The date and time of day of a time value.
GridDate DateOf(uint32_t time)
{
    std::tm fields{};
    GridDate date;
    // When the conversion fails the date keeps its default fields. std::tm counts years from 1900
    // and months from 0, so 124 and 0 become 2024 and 1.
    if (MyTime(time).ToTm(fields)) {
        date.year = fields.tm_year + 1900;
        date.month = fields.tm_mon + 1;
        date.day = fields.tm_mday;
        date.hour = fields.tm_hour;
        date.minute = fields.tm_min;
        date.second = fields.tm_sec;
    }
    return date;
}

// Makes the item for the property's type but neither attaches it nor gives it an id; null means
// the type has no item. The value's size must have been checked before. Related types share a case
// and are told apart by flags or a small table.
std::unique_ptr<CXTPPropertyGridItem> MakeItem(CPropertyItem& property, const GridItemContext& context,
                                               const std::string& caption)
{
    const uint16_t type = property.GetEditorKind();
    const uint32_t subtype = property.GetCategory();
    // The selected nodes hold different values. The raw value then does not speak for all of them,
    // so the checks below do not lock the item because of it.
    const bool differ = (property.GetResult() & PropertyGridItemFactory::kValuesDiffer) != 0;
    const uint32_t width = PropertyGridItemFactory::RawValueWidth(type);
    // Read up front only for types of at least four bytes. Narrower types keep raw at 0 and read
    // what they need in their own case; the eight-byte types get their first word here but do not
    // use it.
    const uint32_t raw = width >= 4 ? ReadRaw<uint32_t>(property) : 0;
    const int32_t signedRaw = static_cast<int32_t>(raw);

    switch (type) {
    case PUI_Category:
        // The prepared caption is not used here: a category shows the node count and has its own
        // rule for where the description starts.
        return std::make_unique<CXTPPropertyGridItemCategory>(
            PropertyGridItemFactory::CategoryCaption(property.GetCaption(), context.selectedNodeCount));
    case PUI_SubCategory:
        return std::make_unique<CXTPPropertyGridItemCategory>(caption);
    case PUI_Text: {
        auto item = std::make_unique<CGridPropertyText>(caption, RawText(property), property.GetSize());
        if (subtype == kMultiLineSubtype)
            item->SetMultiLineCount(CountLines(item->GetValue()));
        return item;
    }
    case PUI_Number: case PUI_NumberB: case PUI_NumberPercent: case PUI_NumberC:
        return std::make_unique<CXTPPropertyGridItemNumber>(caption, signedRaw);
    case PUI_NumberPlusOne: case PUI_NumberPlusOneB: {
        // The shown number is one above the raw one and is written back into the property, so that
        // both hold the same: 4 becomes 5 in property and item. A second item made from the same
        // property would raise it again, and 0xFFFFFFFF wraps to 0.
        const uint32_t raised = raw + 1;
        std::memcpy(property.GetValue(), &raised, sizeof(raised));
        return std::make_unique<CXTPPropertyGridItemNumber>(caption, static_cast<int32_t>(raised));
    }
    case PUI_Double:
        return std::make_unique<CXTPPropertyGridItemDouble>(caption, ReadRaw<double>(property));
    case PUI_Bool:
        return std::make_unique<CXTPPropertyGridItemBool>(caption, ReadRaw<uint8_t>(property) != 0);
    case PUI_CheckBox: {
        auto item = std::make_unique<CXTPPropertyGridItemBool>(caption, ReadRaw<uint8_t>(property) != 0);
        item->SetCheckBoxStyle();
        return item;
    }
    case PUI_Enum: {
        auto item = std::make_unique<CXTPPropertyGridItemEnum>(caption, signedRaw);
        AddChoices(context, *item, subtype, raw);
        // Set again once the choices are in, since the constructor got the value while the list
        // was still empty.
        item->SetEnum(signedRaw);
        const uint32_t list = subtype & 0xFF;
        // The scene lists have no entry for 0xFFFF, so an item whose nodes agree on it is shown
        // but cannot be changed. With differing values it stays open, so that one choice can be
        // made for all of them.
        if ((list == 67 || list == 68) && raw == kNoLevel && !differ)
            item->SetReadOnly();
        return item;
    }
    case PUI_Duration:
        // The mask has one set bit for each field range: 15 goes with four ranges here, 3 with two
        // and 7 with three below. Changing one means changing the other.
        return std::make_unique<CGridPropertyTime>(
            caption, std::string(), raw, uint8_t{15},
            std::vector<TimeFieldRange>{{0, 45, 1}, {0, 59, 1}, {0, 59, 1}, {0, 99, 1}}, THS_Units);
    case PUI_HoursMinutes:
        return std::make_unique<CGridPropertyTime>(caption, std::string(), raw, uint8_t{3},
                                                   std::vector<TimeFieldRange>{{0, 24, 1}, {0, 59, 1}},
                                                   TimeTextStyle(subtype));
    case PUI_MinutesSeconds:
        return std::make_unique<CGridPropertyTime>(
            caption, std::string(), raw, uint8_t{7},
            std::vector<TimeFieldRange>{{0, 1020, 1}, {0, 59, 1}, {0, 59, 1}}, TimeTextStyle(subtype));
    case PUI_TimeStamp: case PUI_TimeStampOrNever: {
        // A zero time is not formatted as a date but shown as a word, and the type decides which.
        const std::string text = raw != 0 ? MyTime(raw).ToText()
                                          : GridItemText::Lang(type == PUI_TimeStamp ? kUnknownTextId : kNeverTextId);
        return std::make_unique<CXTPPropertyGridItem>(caption, text);
    }
    case PUI_Percentage: case PUI_PercentageOrUnknown: case PUI_PercentageOrNoAction: {
        std::unique_ptr<CXTPPropertyGridItem> item;
        if (type == PUI_PercentageOrUnknown)
            item = std::make_unique<CGridPropertyPercentageOrUnknown>(caption, signedRaw, 0, 100);
        else
            item = std::make_unique<CGridPropertyPercentage>(
                caption, signedRaw, 0, 100,
                type == PUI_PercentageOrNoAction ? GridItemText::Lang(kNoActionTextId) : std::string());
        // raw is unsigned, so this locks negative numbers too: -1 is 0xFFFFFFFF and lies above
        // 100. The same test covers all three types of this case.
        if (raw > 100 && !differ)
            item->SetReadOnly();
        return item;
    }
    case PUI_SignedPercentage:
        // The signed reading matters here: 0xFFFFFFCE is -50 and lies within the range.
        return std::make_unique<CGridPropertyPercentage>(caption, signedRaw, -100, 100);
    case PUI_LevelPercentage: {
        auto item = std::make_unique<CGridPropertyPercentageFromSysXLevel>(caption, raw, 1, static_cast<int32_t>(kFullLevel));
        // Only 0xFFFF locks the level; another value above 51200 leaves the item open.
        if (raw == kNoLevel && !differ)
            item->SetReadOnly();
        return item;
    }
    case PUI_LevelAsPercentage:
        // Integer division drops the rest: 25600 gives 50 and 767 gives 1. A value above 51200 is
        // passed on undivided, which puts it outside the range of 0 to 100.
        return std::make_unique<CGridPropertyPercentage>(
            caption, raw <= kFullLevel ? static_cast<int32_t>(raw / 512) : signedRaw, 0, 100);
    case PUI_IPv4:
        return std::make_unique<CGridPropertyIPv4>(caption, IPv4(raw));
    case PUI_Version: {
        const bool leadingZero = (subtype & 0xFF) != kVersionWithoutLeadingZero;
        std::string text = AppVersion(raw).ToString(leadingZero);
        // How a version was read is traced for the highest user level only.
        if (GetApplicationState().GetUserMode() == kUserLevelHighest)
            DIAG_LOG(DF_UI | 0x800000, DL_DETAIL, 0,
                     "PUI_Version - bLeadingZero: %u, pPropInfo->itemGeneralType: %u, version: 0x%08x:%s",
                     leadingZero ? 1u : 0u, static_cast<unsigned>(subtype), static_cast<unsigned>(raw), text.c_str());
        return std::make_unique<CXTPPropertyGridItem>(caption, std::move(text));
    }
    case PUI_Latitude:
        return std::make_unique<CGridPropertyLatitude>(caption, GeoCoordinate(signedRaw));
    case PUI_Longitude:
        return std::make_unique<CGridPropertyLongitude>(caption, GeoCoordinate(signedRaw));
    case PUI_Angle: case PUI_AngleB: case PUI_AngleC: {
        auto item = std::make_unique<CGridPropertyAngle>(caption);
        // Choices first, then the angle: the constructor takes only the caption, so the value
        // arrives when the list is complete.
        AddChoices(context, *item, subtype, raw);
        item->SetAngle(signedRaw);
        return item;
    }
    case PUI_TimeRangePart: {
        auto item = std::make_unique<CGridPropertyTimeRangePart>(caption, std::string(), &raw);
        // The parts show it once the item is in the grid.
        if (differ)
            item->ShowMultipleValues(GridItemText::Lang(GridItemText::kMultipleValuesTextId));
        return item;
    }
    case PUI_DayAndMonth: case PUI_DayAndMonthB: {
        // RawValueWidth asks for eight bytes for both of these types, so the second word lies
        // inside the value.
        const auto* words = static_cast<const uint32_t*>(property.GetValue());
        return std::make_unique<CGridPropertyDayAndMonth>(caption, std::string(), words[0], words[1],
                                                          type == PUI_DayAndMonth);
    }
    case PUI_Date:
        return std::make_unique<CGridPropertyDateRangePart>(caption, DateOf(raw));
    case PUI_Password:
        return std::make_unique<CGridPropertyPassword>(caption, RawText(property), 0, context.passwordPrompt);
    case PUI_LastScenes:
        return std::make_unique<CGridPropertyText>(caption, CXGroup::GetLastScenesText(RawLastScenes(property)),
                                                   property.GetSize());
    case PUI_LastScene:
        return std::make_unique<CGridPropertyText>(caption, CXGroup::GetLastSceneText(RawLastScenes(property)),
                                                   property.GetSize());
    case PUI_NetIfaceDesc: case PUI_NetIfaceDescB: {
        // Settings given in the context take the place of the application's own. The item is built
        // from the interface selection found for the raw address, so the property's caption is not
        // used.
        CNetworkSettings& settings = context.networkSettings != nullptr ? *context.networkSettings : NetworkSettings();
        // The first kind offers the automatic choice, the second only the interfaces.
        return std::make_unique<CGridPropertyNetIfaceDesc>(settings.GetNetIfaceSel(IPv4(NetU32(raw))),
                                                           type == PUI_NetIfaceDesc, settings);
    }
    case PUI_DiagnosticsCapture: case PUI_DiagnosticsDisplay:
        return std::make_unique<CGridPropertyDiagnostics>(
            caption, CGridPropertyDiagnostics::RecordFromBytes(property.GetValue(), property.GetSize()));
    case PUI_GroupID: case PUI_GroupIDB:
        return std::make_unique<CGridPropertyGroupIDPicker>(caption, raw);
    case PUI_GroupPicker:
        return std::make_unique<CGridPropertyGroupPicker>(caption, raw);
    case PUI_GroupList: {
        std::string text;
        // Without a group source the text stays empty and the item shows the no-group text, as it
        // does for a list that yields no text. The global lock covers only the conversion and is
        // released before the item is made.
        if (CXGroups* groups = GridGroupsSource::Get()) {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::CreateGridItem");
            GroupListToText(RawList(property), text, groups);
        }
        return std::make_unique<CGridPropertyGroupItemEdit>(caption, text.empty() ? GridGroupsSource::NoGroupText() : text);
    }
    case PUI_GroupPickerAppend: {
        // The memberships are the one node's own; a selection of several has none in common.
        const bool one = context.selectedNodeCount == 1;
        const GroupListValue members = RawList(property);
        // Null members stand for a selection that is not exactly one node. The count is in whole
        // words and never above the list's capacity: a value of 10 bytes counts 2 members, and the
        // two bytes left over are not counted.
        return std::make_unique<CGridPropertyGroupPickerAppend>(
            caption, one ? members.data() : nullptr, std::min<size_t>(property.GetSize() / sizeof(uint32_t), members.size()));
    }
    case PUI_NumberListEdit: {
        // Plain numbers are formatted without the group objects, so this needs no group source and
        // no lock.
        const std::string text = NumberListText(property);
        return std::make_unique<CGridPropertyGroupItemEdit>(caption, text.empty() ? GridGroupsSource::NoGroupText() : text);
    }
    case PUI_NumberListText:
        return std::make_unique<CXTPPropertyGridItem>(caption, NumberListText(property));
    case PUI_ConstantLightSelectable: case PUI_ConstantLightUnknown: case PUI_ConstantLight:
    case PUI_ConstantLightWide: case PUI_ConstantLightDisabled: case PUI_ConstantLightZeroDisabled: {
        const ConstantLightRow row = ConstantLightSettings(type);
        auto item = std::make_unique<CGridPropertyConstantLightLevel>(caption, raw, row.maximum, row.switches,
                                                                      row.special);
        AddChoices(context, *item, subtype, raw);
        return item;
    }
    case PUI_SceneLevelNoChange: case PUI_SceneLevelLast: case PUI_SceneLevelLastAlt: case PUI_SceneLevelNoAction: {
        // The four flags are derived from the type, so exactly one of them is true for each type
        // of this case.
        auto item = std::make_unique<CGridPropertySceneLevelPercentage>(
            caption, signedRaw, type == PUI_SceneLevelLast, type == PUI_SceneLevelLastAlt,
            type == PUI_SceneLevelNoChange, type == PUI_SceneLevelNoAction);
        AddChoices(context, *item, subtype, raw);
        // Locks a level of 255 or more unless one of the three exceptions holds: the no-change
        // level, the no-action type, or differing values. raw is unsigned, so a negative number
        // counts as large in the first test.
        if (raw >= 255 && raw != CGridPropertySceneLevelPercentage::kNoChangeLevel &&
            type != PUI_SceneLevelNoAction && !differ)
            item->SetReadOnly();
        return item;
    }
    case PUI_SceneLevelPowerOn: {
        auto item = std::make_unique<CGridPropertySceneLevelAndPowerOnVariations>(caption, signedRaw);
        AddChoices(context, *item, subtype, raw);
        return item;
    }
    case PUI_KeyMode:
        return std::make_unique<CGridPropertyKeyMode>(caption, KeyType(context), signedRaw);
    case PUI_KeyFunction: {
        // Differing actions are replaced by one mark, which is written into the property as well
        // so that property and item agree. The choice list below still gets the raw value read
        // before this change.
        const int32_t action = differ ? CGridPropertyKeyFuncAction::kMixedActions : signedRaw;
        std::memcpy(property.GetValue(), &action, sizeof(action));
        auto item = std::make_unique<CGridPropertyKeyFuncAction>(caption, action, KeyType(context));
        AddChoices(context, *item, subtype, raw);
        // Has to follow AddChoices, because it works on the choices the item holds by then.
        item->TakeChoicesAsFunctions();
        return item;
    }
    case PUI_AutoHideBool:
        return std::make_unique<CGridPropertyAutoHideBool>(caption, ReadRaw<uint8_t>(property) != 0);
    case PUI_NumberOrWord: case PUI_NumberPlusOneOrWord: case PUI_NumberOrWordShown: {
        const ReplacementRow row = ReplacementSettings(subtype);
        const std::string replacement = row.textId != 0 ? GridItemText::Lang(row.textId) : std::string();
        // Raised for display only; unlike PUI_NumberPlusOne, the property keeps its raw value. The
        // special value is not raised, or it would no longer match its text: with subtype 105, raw
        // 4 shows 5 and raw 255 stays 255.
        const uint32_t shown = (type == PUI_NumberPlusOneOrWord && raw != row.special) ? raw + 1 : raw;
        return std::make_unique<CGridPropertyNumberWithStringReplace>(caption, shown, replacement,
                                                                      row.special, true);
    }
    case PUI_Quarters:
        // A raw 10 shows 2.5. The two-byte read agrees with the width RawValueWidth gives for this
        // type.
        return std::make_unique<CXTPPropertyGridItemDouble>(caption, ReadRaw<uint16_t>(property) * 0.25);
    case PUI_Hundredths:
        // A raw 1234 shows 12.34.
        return std::make_unique<CXTPPropertyGridItemDouble>(caption, ReadRaw<uint16_t>(property) / 100.0);
    case PUI_SomfyDestinationType:
        // -1 stands for differing values, here and in the command and modifier items below,
        // instead of a value that only some of the nodes have.
        return std::make_unique<CGridPropertySomfyDestinationType>(caption, differ ? -1 : signedRaw);
    case PUI_SomfyDestinationAddress: case PUI_SomfyDestinationGroup: {
        // Room for eight hexadecimal digits and the closing zero: 0xFFFFFFFF fills it exactly.
        // When the nodes differ, the multiple-values text takes the place of the digits.
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%X", raw);
        const std::string text = differ ? GridItemText::Lang(GridItemText::kMultipleValuesTextId) : std::string(hex);
        if (type == PUI_SomfyDestinationAddress)
            return std::make_unique<CGridPropertySomfyDestinationAddress>(caption, text);
        return std::make_unique<CGridPropertySomfyDestinationGroup>(caption, text);
    }
    case PUI_SomfyCommand:
        return std::make_unique<CGridPropertySomfyCommand>(caption, differ ? -1 : signedRaw);
    case PUI_SomfyModifier:
        return std::make_unique<CGridPropertySomfyModifier>(caption, differ ? -1 : signedRaw);
    case PUI_QMotionCommand:
        return std::make_unique<CGridPropertyQMotionCommand>(caption, differ ? -1 : signedRaw);
    case PUI_Tenths:
        // 25 shows 2.5, while 0 is raised to the smallest step and shows 0.1. The unsigned value
        // is divided, so the result is never negative.
        return std::make_unique<CXTPPropertyGridItemDouble>(caption, std::max(raw / 10.0, 0.1));
    case PUI_NumberHex:
        return std::make_unique<CGridPropertyNumberHex>(caption, raw);
    case PUI_ValueOrAutomatic: {
        auto item = std::make_unique<CGridValueOrAutomatic>(caption);
        item->SetAutomaticValue(signedRaw);
        AddChoices(context, *item, subtype, raw);
        return item;
    }
    default:
        // Types 9, 21, 22, 55, 69, 73 and those above 82 have no item; the
        // others are items of their own not made here.
        return nullptr;
    }
}
} // namespace

std::string PropertyGridItemFactory::PropertyCaption(uint16_t captionTextId)
{
    // Name and description share one text, parted by a line feed. A text without a line feed gets
    // one and text 170 after it, so a caption leaves here with both parts.
    std::string caption = GridItemText::Lang(captionTextId);
    if (caption.find('\n') == std::string::npos)
        caption += "\n" + GridItemText::Lang(kNoDescriptionTextId);
    return caption;
}

std::string PropertyGridItemFactory::CategoryCaption(uint16_t captionTextId, uint32_t selectedNodeCount)
{
    std::string caption = GridItemText::Lang(captionTextId);
    // The first backslash of the text marks where the name ends: for three nodes "A\B" becomes "A
    // (3)", a line feed and "B". Without a backslash the suffix goes to the end. One node or none
    // gives no count, just the line feed.
    const std::string suffix =
        selectedNodeCount > 1 ? " (" + GridItemText::Unsigned(selectedNodeCount) + ")\n" : std::string("\n");
    const size_t backslash = caption.find('\\');
    if (backslash != std::string::npos)
        caption.replace(backslash, 1, suffix);
    else
        caption += suffix;
    return caption;
}

// The least size a value must have before MakeItem may read it. 0 lets any size pass, since a text
// is bounded by its own size and a category reads no value. The default of 4 also covers list and
// record types, which may be longer. A type with a wider fixed read needs a case here.
uint32_t PropertyGridItemFactory::RawValueWidth(uint16_t generalType)
{
    switch (generalType) {
    case PUI_Category: case PUI_SubCategory: case PUI_Text:
        return 0;
    case PUI_Bool: case PUI_CheckBox: case PUI_AutoHideBool:
        return 1;
    case PUI_Quarters: case PUI_Hundredths:
        return 2;
    case PUI_DayAndMonth: case PUI_DayAndMonthB:
        return 8;
    case PUI_Double:
        return 8;
    default:
        return 4;
    }
}

CXTPPropertyGridItem* PropertyGridItemFactory::CreateGridItem(CXTPPropertyGridItem* parent, CPropertyItem& property,
                                                              const GridItemContext& context)
{
    const uint16_t type = property.GetEditorKind();
    // Everything but a category must hang below a parent. A category may also start a tree and
    // then needs the top-level list to go into; both conditions are tested before anything is
    // built.
    if (type != PUI_Category && parent == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (type == PUI_Category && parent == nullptr && context.topLevel == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // A value shorter than its type reads would be read, and raised in
    // place, beyond its end.
    if (property.GetSize() < RawValueWidth(type)) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    std::unique_ptr<CXTPPropertyGridItem> item = MakeItem(property, context, PropertyCaption(property.GetCaption()));
    // Null is the regular answer for a type without an item, so it is passed on without an
    // assertion and the caller has to expect it.
    if (!item)
        return nullptr;
    item->SetID(property.GetID());
    // The type sits in the upper half and the size in the lower: type 3 with 4 bytes gives
    // 0x00030004. The size is capped at 0xFFFF because a larger one would spill into the type's
    // bits.
    item->SetItemData((static_cast<uint32_t>(type) << 16) | std::min<uint32_t>(property.GetSize(), 0xFFFF));
    if (type == PUI_Category)
        item->Expand();
    // Ownership passes to the parent, and the caller gets a pointer it must not delete. A category
    // that has a parent goes here too, not into the top-level list.
    if (parent != nullptr)
        return parent->AddChildItem(std::move(item));
    context.topLevel->push_back(std::move(item));
    // The list holds its items by unique_ptr, so the address returned stays good when the list
    // grows.
    return context.topLevel->back().get();
}
