// CKeyBase: the scoped action families, the action classes and the texts of
// functions and keys.
#include "devices/KeyBase.h"

#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/BigSceneType.h"
#include "model/WfmAction.h"

namespace {

constexpr const char* kModule = "KeyBase_text";

// One scoped family: the group-level code and its block and scene variants.
struct ScopedFamily {
    uint8_t group, block, scene;
};
constexpr ScopedFamily kScopedFamilies[] = {
    {16, 58, 61}, // Maximum
    {17, 59, 62}, // Minimum
    {18, 60, 63}, // Off
    {28, 47, 48}, // Direct Proportion Key
    {29, 43, 45}, // Modifier Up
    {30, 44, 46}, // Modifier Down
    {36, 49, 50}, // Direct Level
    {67, 68, 69}, // Last Level
};

// The property page's further families, which share the texts by scope.
constexpr ScopedFamily kSlideFamilies[] = {
    {37, 54, 55}, // Direct Level Slide
    {51, 52, 53}, // Direct Proportion Slide
    {87, 88, 89}, // Direct CT
    {90, 91, 92}, // Direct Colour Hue
    {93, 94, 95}, // Direct Colour Saturation
};

const ScopedFamily* FindFamily(uint32_t code, const ScopedFamily* begin, const ScopedFamily* end, uint32_t& scope)
{
    for (const ScopedFamily* f = begin; f != end; ++f) {
        if (code == f->group || code == f->block || code == f->scene) {
            scope = code == f->group ? 0 : code == f->block ? 1 : 2;
            return f;
        }
    }
    return nullptr;
}

std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// Language texts of the key descriptions: the action's own display text as
// the action names give it, so that a key and a routing entry say the same.
constexpr uint32_t kTextGeneric = 1244;
constexpr uint32_t kTextMaximum = 1096;
constexpr uint32_t kTextMinimum = 1097;
constexpr uint32_t kTextOff = 1102;
constexpr uint32_t kTextDirectProportion = 1063;
constexpr uint32_t kTextStoreScene = 1119;
constexpr uint32_t kTextUp = 1065;
constexpr uint32_t kTextDown = 1064;
constexpr uint32_t kTextRotary = 1104;
constexpr uint32_t kTextNotUsed = 1101;
constexpr uint32_t kTextDirectLevel = 1062;
constexpr uint32_t kTextPirRetrigger = 1112;
constexpr uint32_t kTextLightSensor = 1111;
constexpr uint32_t kTextLastLevel = 1259;
constexpr uint32_t kTextColourTemperature = 126;
constexpr uint32_t kTextHue = 118;
constexpr uint32_t kTextSaturation = 122;
constexpr uint32_t kTextAlternateBlock = 3041;
constexpr uint32_t kTextColourXY = 3190;
constexpr uint32_t kTextColourCT = 3191;
// The lighting default of a tunable-white key, which shows its colour action as colour temperature.
constexpr uint16_t kTunableWhiteDefault = 1012;

// Suffixes of the actions that carry a text of their own, by code.
struct SuffixRow {
    uint8_t code;
    uint16_t textId;
};
constexpr SuffixRow kGroupSuffixes[] = {
    {26, kTextDirectProportion}, {31, kTextRotary}, {39, kTextPirRetrigger}, {42, kTextLightSensor},
    {71, 1057}, {72, 1056}, {73, 1061}, {74, 1055}, {75, 1058}, {76, 1060}, {77, 1059},
    {99, 99}, {100, 93}, {101, 92}, {102, 91}, {103, 98}, {104, 97},
    {106, 3032}, {107, 3033}, {108, 3035}, {109, 3036}, {110, 3038}, {111, 3039}, {113, 3042},
    {114, 94}, {115, 95}, {116, 96}, {117, kTextColourXY}, {119, 3300}, {120, 3299},
};

uint32_t GroupSuffix(uint32_t code)
{
    for (const SuffixRow& row : kGroupSuffixes) {
        if (row.code == code)
            return row.textId;
    }
    return 0;
}

// Codes of 14..120 without a text of their own: the generic text.
bool IsGenericCode(uint32_t code)
{
    if (code < 14 || code > 120)
        return true;
    switch (code) {
    case 19: case 20: case 21: case 22: case 23: case 24: case 25:
    case 32: case 33: case 38: case 40: case 41: case 56: case 57:
    case 64: case 65: case 66: case 70:
    case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 85: case 86:
    case 96: case 97: case 98: case 105:
        return true;
    default:
        return false;
    }
}

// The number of characters of a UTF-8 text (continuation bytes not counted).
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace

// ---- Families and classes -------------------------------------------------------------------

uint32_t CKeyBase::SplitScopedAction(uint32_t& code)
{
    uint32_t scope = 0;
    if (const ScopedFamily* family = FindFamily(code, std::begin(kScopedFamilies), std::end(kScopedFamilies), scope)) {
        code = family->group;
        return scope;
    }
    return 0;
}

uint32_t CKeyBase::MakeScopedAction(uint32_t code, uint32_t scope)
{
    uint32_t ownScope = 0;
    const ScopedFamily* family = FindFamily(code, std::begin(kScopedFamilies), std::end(kScopedFamilies), ownScope);
    if (family == nullptr || scope > 2) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return scope == 0 ? family->group : scope == 1 ? family->block : family->scene;
}

bool CKeyBase::HasFadeTimeAction(uint32_t code)
{
    if (code < 14 || code > 109)
        return false;
    return (code >= 14 && code <= 18) || (code >= 27 && code <= 30) || code == 36 || (code >= 58 && code <= 63) ||
           code == 67 || code == 99 || code == 100 || code >= 106;
}

bool CKeyBase::HasFadeRateAction(uint32_t code)
{
    switch (code) {
    case 29: case 30: case 99: case 100: case 114: case 115: case 116:
        return true;
    default:
        return false;
    }
}

// ---- Texts ------------------------------------------------------------------------------------

std::string CKeyBase::GetFunctionText(const WfmAction& action) const
{
    const BigSceneType word(action.GetScene());
    const uint32_t code = word.Action();
    const uint16_t value = action.GetValue();

    if (IsGenericCode(code)) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s %u (%08X)", Text(kTextGeneric).c_str(), code, word.Word());
        return buffer;
    }

    const std::string group = word.GetGroupDescription();
    auto suffixed = [](const std::string& prefix, uint32_t id) { return prefix + " " + Text(id); };

    // The prefix by scope: the group, the group and block, or the group and scene.
    auto scoped = [&](uint32_t scope) {
        if (scope == 1)
            return word.GetGroupBlockDescription();
        if (scope == 2)
            return word.GetRoutedDescription(0, nullptr);
        return group;
    };

    if (code == BigSceneType::kSceneRecall || code == BigSceneType::kConstantLight)
        return word.GetRoutedDescription(0, nullptr);
    if (code == 27)
        return suffixed(word.GetRoutedDescription(0, nullptr), kTextStoreScene);
    if (code == 34 || code == 35)
        return suffixed(word.Group() != BigSceneType::kNoGroup ? group : std::string(), kTextNotUsed);
    if (code == 112)
        return group + " " + Text(kTextAlternateBlock) + " " + BigSceneType::GetBlockText(word.GetBlock() + 1u);
    if (code == 118)
        return suffixed(group, GetLightingDefault() == kTunableWhiteDefault ? kTextColourTemperature : kTextColourCT);
    if (const uint32_t id = GroupSuffix(code); id != 0)
        return suffixed(group, id);

    uint32_t scope = 0;
    uint32_t family = code;
    if (FindFamily(code, std::begin(kScopedFamilies), std::end(kScopedFamilies), scope) != nullptr) {
        SplitScopedAction(family);
        const std::string prefix = scoped(scope);
        char number[32];
        switch (family) {
        case 16:
            return suffixed(prefix, kTextMaximum);
        case 17:
            return suffixed(prefix, kTextMinimum);
        case 18:
            return suffixed(prefix, kTextOff);
        case 28:
            std::snprintf(number, sizeof number, "%d%%", static_cast<int>((value >> 8) & 0xFF) - 100);
            return suffixed(prefix, kTextDirectProportion) + " " + number;
        case 29:
            return suffixed(prefix, kTextUp);
        case 30:
            return suffixed(prefix, kTextDown);
        case 36:
            // Above full level the value is a special level, shown as it is.
            std::snprintf(number, sizeof number, "%u%%", value > 51200 ? unsigned{value} : (value >> 9) & 0x7Fu);
            return suffixed(prefix, kTextDirectLevel) + " " + number;
        case 67:
            return suffixed(prefix, kTextLastLevel);
        default:
            break;
        }
    }
    if (const ScopedFamily* slide = FindFamily(code, std::begin(kSlideFamilies), std::end(kSlideFamilies), scope)) {
        const std::string prefix = scoped(scope);
        switch (slide->group) {
        case 37:
            return suffixed(prefix, kTextDirectLevel);
        case 51:
            return suffixed(prefix, kTextDirectProportion);
        case 87:
            return suffixed(prefix, kTextColourTemperature);
        case 90:
            return suffixed(prefix, kTextHue);
        case 93:
            return suffixed(prefix, kTextSaturation);
        default:
            break;
        }
    }
    // Every code of 14..120 has its text above.
    ReportAssert(kModule, __LINE__);
    return group;
}

std::string CKeyBase::GetFunctionTextOf(unsigned function) const
{
    WfmAction action;
    action.SetScene(GetFunctionWord(function, kActionWordOf));
    action.SetValue(static_cast<uint16_t>(GetFunctionWord(function, kValueWordOf) & 0xFFFF));
    return GetFunctionText(action);
}

std::string CKeyBase::GetTypeName() const
{
    const uint32_t mode = GetKeyModeValue();
    switch (mode) {
    case KM_ToggleBlock:
    case KM_ToggleSolo:
    case KM_TouchDimBlock:
    case KM_TouchDimSolo: {
        static constexpr uint32_t kModeNames[] = {1125, 1124, 1127, 1128};
        const BigSceneType word(GetFunctionWord(0, kActionWordOf));
        return word.GetGroupDescription() + " " + Text(kModeNames[mode - KM_ToggleBlock]);
    }
    case KM_EdgeMode: {
        std::string first = GetFunctionTextOf(0);
        const uint8_t secondAction = static_cast<uint8_t>(GetFunctionWord(1, kActionWordOf) & 0xFF);
        if (secondAction == 34 || secondAction == 35)
            return first;
        const std::string second = GetFunctionTextOf(1);
        if (CharacterCount(second) > 22)
            first += "...";
        return first + " / " + second;
    }
    default:
        return GetFunctionTextOf(0);
    }
}
