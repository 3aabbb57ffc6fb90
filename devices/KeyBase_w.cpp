// The key's property page: the item tree, what each item reads and writes in
// the key data, and how a change of the mode, of a function's action, of a
// scope or of the key's condition shows, hides and pre-sets the other items.
#include "devices/KeyBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/Device.h"
#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/BigSceneType.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "KeyBase_w";

// ---- Property ids ------------------------------------------------------------------------------
constexpr uint32_t kPropKey = 233;
constexpr uint32_t kPropMode = 234;
constexpr uint32_t kPropPresenceLeft = 235;
// The number is handled as an index from 1 to 9. SetProperty writes it as it is to byte 32 of the
// device, and GetPirTimeIndex hands the same byte back, so no conversion to a time takes place
// here.
constexpr uint32_t kPropPresenceIndex = 236;
constexpr uint32_t kPropLightLevel = 237;
constexpr uint32_t kPropPollingInput = 238;
constexpr uint32_t kPropValueText = 239;
constexpr uint32_t kPropUpperThreshold = 240;
constexpr uint32_t kPropLowerThreshold = 241;
constexpr uint32_t kPropKeyCondition = 242;
constexpr uint32_t kPropMainSet = 245;
constexpr uint32_t kPropAlternativeSet = 284;
// The alternative set's group and action items are the main set's plus this.
constexpr uint32_t kAlternativeOffset = 39;
constexpr uint32_t kFirstActionItem = 266;
constexpr uint32_t kLastActionItem = 283;
constexpr uint32_t kMainGroup = 811;
constexpr uint32_t kMainGroup2 = 812;
constexpr uint32_t kMainBlock = 813;
constexpr uint32_t kAlternativeGroup = 814;
constexpr uint32_t kAlternativeGroup2 = 815;
constexpr uint32_t kAlternativeBlock = 816;
constexpr uint32_t kFirstSubItem = 817;
constexpr uint32_t kSubItemsPerFunction = 17;
// Six functions of 17 sub-items fill 817 to 918 without a gap, which lets the readers and writers
// split an id by division. For 857 the offset is 40, giving function 2 (40 / 17) and sub 6 (40 %
// 17), the scene.
constexpr uint32_t kLastSubItem = kFirstSubItem + 6 * kSubItemsPerFunction - 1; // 918

// Function sub-items (id = 817 + 17 x function + sub).
enum Sub : unsigned {
    // The values are offsets inside a function's block of 17 ids, so they are part of the item
    // numbering. The id lists in BuildProperties and the default tables spell out the sums, and a
    // renumbered entry would no longer match them.
    kSubNone = 0,
    kSubAction = 1,
    kSubScope = 2,
    kSubScopeBlock = 3,
    kSubScopeScene = 4,
    kSubBlock = 5,
    kSubScene = 6,
    kSubLevel = 7,
    kSubProportion = 8,
    kSubFadeTime = 9,
    kSubFadeRate = 10,
    kSubRotaryRate = 11,
    kSubValue = 12,
    kSubCondition = 13,
    kSubSpare = 14,
    kSubCoolest = 15,
    kSubWarmest = 16,
};

// ---- Result words ------------------------------------------------------------------------------
constexpr uint32_t kDone = 1;
constexpr uint32_t kTextResultMask = 0x0F000000;
constexpr uint32_t kTextResult = 0x10000000;
// Number results with this word have bits 24-27 cleared first and then get bit 28 and bit 9.
// kLevelAboveByte is added for a light level of 256 or more.
constexpr uint32_t kLevelResult = 0x10000200;
constexpr uint32_t kLevelAboveByte = 8;
// A device whose firmware the program does not support is not edited.
constexpr uint32_t kDeviceUnsupported = 0x8000;

// ---- Values ------------------------------------------------------------------------------------
constexpr uint32_t kTextSize = 64;
constexpr uint32_t kPresenceSubFamily = 132;
constexpr uint32_t kInputUnitSubFamily = 137;
constexpr uint32_t kPresenceIndexByte = 32;
constexpr uint32_t kUpperThresholdByte = 28;
constexpr uint32_t kLowerThresholdByte = 24;
// Each threshold is one byte per key at 28 + key or 24 + key. With four keys the lower ones take
// bytes 24-27 and the upper ones 28-31, just below the presence index at 32; a fifth key would run
// into the neighbouring bytes.
constexpr uint32_t kThresholdKeys = 4;
constexpr uint32_t kTextValueAboveByte = 1267;
constexpr uint32_t kTextEdgeOff = 1069;
constexpr uint32_t kTextEdgeOn = 1068;
// This bit is the top one of the four block bits in an action word, which leaves the blocks 0-7
// for the other three. A block below kBlockCount therefore clears the bit when it is written over
// all four.
constexpr uint32_t kNoBlockBit = 0x8000;
constexpr uint32_t kBlockCount = 8;
constexpr uint32_t kActionNotUsed = 34;
constexpr uint32_t kActionUnusable = 35;
constexpr uint32_t kActionRotary = 31;
// This is 100 percent at 512 steps per percent. It is also the word for a proportion of +100,
// because (100 + 100) x 256 gives the same number.
constexpr uint32_t kLevelFull = 51200;
constexpr uint32_t kDefaultFadeTime = 200;
constexpr uint32_t kDefaultFadeRate = 256;
constexpr uint32_t kDefaultFastRate = 512;
constexpr uint32_t kDefaultCoolestKelvin = 6525;
constexpr uint32_t kDefaultWarmestKelvin = 2700;
// A colour-temperature limit this large is stored in Kelvin, not mirek.
constexpr uint32_t kFirstKelvinLimit = 1666;

// The scoped action families of the property page: group, block and scene level.
struct ScopedFamily {
    // The position in the array is the scope number: 0 for group, 1 for block and 2 for scene.
    // FindFamily returns that position and SetFunctionProperty uses it as an index, so the order
    // within a row must stay as it is.
    uint8_t codes[3];
};
// No code occurs in two rows, so the first match in FindFamily is the only one. A code added twice
// would make the scope of the later entry unreachable.
constexpr ScopedFamily kScopedFamilies[] = {
    {{16, 58, 61}}, {{17, 59, 62}}, {{18, 60, 63}}, {{28, 47, 48}}, {{29, 43, 45}}, {{30, 44, 46}},
    {{36, 49, 50}}, {{37, 54, 55}}, {{51, 52, 53}}, {{64, 65, 66}}, {{67, 68, 69}},
};

// The family of a code and the code's scope; null for a code of no family.
const ScopedFamily* FindFamily(uint32_t code, uint32_t& scope)
{
    for (const ScopedFamily& family : kScopedFamilies) {
        for (uint32_t s = 0; s < 3; ++s) {
            if (family.codes[s] == code) {
                scope = s;
                return &family;
            }
        }
    }
    // Codes outside the table get scope 0 together with the null result, so a caller that shows
    // the scope without testing the family has a defined number to show.
    scope = 0;
    return nullptr;
}

bool IsIn(uint32_t code, std::initializer_list<uint32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsInRange(uint32_t code, uint32_t first, uint32_t last) { return code >= first && code <= last; }

// ---- The function group items --------------------------------------------------------------------
struct GroupItem {
    uint32_t id;     // the main-set item; the alternative set's is id + 39
    uint32_t action; // its action item, likewise
    unsigned function; // within the set
};
// The rows are in ascending order of id, and BuildProperties depends on it: it stops at the first
// id above 261. Several rows share an action item, such as 266 for 246, 247, 249, 252 and 259,
// because they are views of the same function in different modes.
constexpr GroupItem kGroupItems[] = {
    {246, 266, 0}, {247, 266, 0}, {248, 267, 1}, {249, 266, 0}, {250, 267, 1}, {251, 268, 2}, {252, 266, 0},
    {253, 267, 1}, {254, 279, 2}, {255, 273, 0}, {256, 274, 1}, {257, 269, 0}, {258, 270, 1}, {259, 266, 0},
    {260, 267, 1}, {261, 271, 0}, {262, 275, 0}, {263, 276, 1}, {264, 277, 0}, {265, 278, 0},
};

// Whether a main-set function group item belongs to a mode.
bool GroupBelongsToMode(uint32_t id, uint32_t mode)
{
    switch (mode) {
    case 0: return id == 246;
    case 1: return id == 247 || id == 248;
    case 2:
    case 3: return IsInRange(id, 249, 251);
    case 4:
    case 5: return IsInRange(id, 252, 254);
    case 6: return id == 255 || id == 256;
    case 7: return id == 257 || id == 258;
    case 9: return id == 259 || id == 260;
    case 8:
    case 13:
    case 14: return id == 261;
    case 10: return id == 262 || id == 263;
    case 11: return id == 264;
    case 12: return id == 265;
    default: return false;
    }
}

// The condition item of a function (0-5).
uint32_t ConditionItemOf(unsigned function)
{
    // The sub-item at offset 13 reaches the same condition as this separate item. Function 1 has
    // 282 and 851, and function 4 has 321 and 898, so showing or hiding a condition has to name
    // both ids.
    return function < 3 ? 281 + function : 320 + (function - 3);
}

uint32_t SubItemBase(unsigned function) { return kFirstSubItem + kSubItemsPerFunction * function; }

// ---- Mode defaults ------------------------------------------------------------------------------
// An item value standing for the scene default of the key.
constexpr uint32_t kSceneDefault = 0xFFFFFFFF;
struct ItemValue {
    uint32_t id;
    uint32_t value;
};
// The short name keeps the tables below narrow. NotifyProperty replaces the value by the key's own
// scene number before it is handed on, so the marker must not be used as a real default.
constexpr uint32_t S = kSceneDefault;
// The ids pair up by function. Here 266 is the action of function 0 and 822, 823 and 826 are its
// block, scene and fade time; 305, 873, 874 and 877 are the same four of function 3, the first of
// the alternative set.
constexpr ItemValue kDefaults0[] = {{266, 14}, {822, 1}, {823, S}, {826, 200},
                                    {305, 14}, {873, 1}, {874, S}, {877, 200}};
constexpr ItemValue kDefaults1[] = {{266, 14}, {822, 1}, {823, S}, {826, 200}, {305, 14}, {873, 1},
                                    {874, S},  {877, 200}, {267, 14}, {839, 1}, {840, S}, {843, 200},
                                    {306, 14}, {890, 1}, {891, S}, {894, 200}};
constexpr ItemValue kDefaults2[] = {{266, 14}, {822, 1}, {823, S}, {826, 200}, {267, 34}, {843, 200},
                                    {268, 14}, {856, 1}, {857, 15}, {860, 200}, {305, 14}, {873, 1},
                                    {874, S},  {877, 200}, {306, 34}, {894, 200}, {307, 14}, {907, 1},
                                    {908, 15}, {911, 200}};
// Items 268 and 279 are both the action of function 2, as 307 and 318 are of function 5. The entry
// with 64 stands after the one with 14, here and in kRenotify4, so the later one has the last word
// in the list.
constexpr ItemValue kDefaults4[] = {{266, 67}, {819, 0},   {826, 200}, {267, 14}, {839, 1},   {840, 15},
                                    {843, 200}, {268, 14}, {856, 1},   {857, 15}, {861, 512}, {279, 64},
                                    {853, 0},  {861, 512}, {305, 67},  {870, 0},  {877, 200}, {306, 14},
                                    {890, 1},  {891, 15},  {894, 200}, {307, 14}, {907, 1},   {908, 15},
                                    {912, 512}, {318, 64}, {904, 0},   {912, 512}};
// Function 0 gets the fade rate 256 and function 1 the faster 512, in both sets. The ids 827, 844,
// 878 and 895 are all offset 10 of their function.
constexpr ItemValue kDefaults6[] = {{273, 29}, {827, 256}, {274, 29}, {844, 512},
                                    {312, 29}, {878, 256}, {313, 29}, {895, 512}};
constexpr ItemValue kDefaults7[] = {{269, 14}, {822, 1}, {823, S}, {826, 200}, {270, 34},
                                    {308, 14}, {873, 1}, {874, S}, {877, 200}, {309, 34}};
constexpr ItemValue kDefaults8[] = {{280, 37}, {829, 0}, {319, 37}, {880, 0}};

// The action items notified again after a mode's defaults, with their new actions.
constexpr ItemValue kRenotify0[] = {{266, 14}, {305, 14}};
constexpr ItemValue kRenotify1[] = {{266, 14}, {267, 14}, {305, 14}, {306, 14}};
constexpr ItemValue kRenotify2[] = {{266, 14}, {267, 34}, {268, 14}, {305, 14}, {306, 34}, {307, 14}};
// The scope items 819 and 870 are notified after their actions. Action 67 belongs to a scoped
// family, and the scope value 0 then hides the block and scene under the scope.
constexpr ItemValue kRenotify4[] = {{266, 67}, {267, 14}, {268, 14}, {279, 64}, {819, 0},
                                    {305, 67}, {306, 14}, {307, 14}, {318, 64}, {870, 0}};
constexpr ItemValue kRenotify6[] = {{273, 29}, {274, 29}, {312, 29}, {313, 29}};
constexpr ItemValue kRenotify7[] = {{269, 14}, {270, 34}, {308, 14}, {309, 34}};
// The ids 269 and 308 map to the actions of functions 0 and 3, just as 280 and 319 in kDefaults8
// do. The items that follow are worked out from the function, so the result is the same.
constexpr ItemValue kRenotify8[] = {{269, 37}, {308, 37}};

struct ModeDefaults {
    const ItemValue* values = nullptr;
    size_t valueCount = 0;
    const ItemValue* renotify = nullptr;
    size_t renotifyCount = 0;
};

template <size_t N, size_t M>
constexpr ModeDefaults Defaults(const ItemValue (&values)[N], const ItemValue (&renotify)[M])
{
    // The array sizes are taken from the references, so a table can grow without a count to
    // adjust. The result only points at the tables, which have static storage and therefore
    // outlive it.
    return {values, N, renotify, M};
}

ModeDefaults DefaultsOfMode(uint32_t mode)
{
    switch (mode) {
    case 0: return Defaults(kDefaults0, kRenotify0);
    case 1: return Defaults(kDefaults1, kRenotify1);
    case 2:
    case 3: return Defaults(kDefaults2, kRenotify2);
    case 4:
    case 5: return Defaults(kDefaults4, kRenotify4);
    case 6: return Defaults(kDefaults6, kRenotify6);
    case 7: return Defaults(kDefaults7, kRenotify7);
    case 8:
    case 13:
    case 14: return Defaults(kDefaults8, kRenotify8);
    // Modes without a table give null pointers with counts of zero, so the loops in NotifyProperty
    // do nothing and the items keep their values. Their visibility is still set afterwards.
    default: return {};
    }
}

// The sub-items an action shows.
bool ShowsScope(uint32_t a)
{
    return IsInRange(a, 16, 18) || a == 26 || IsInRange(a, 28, 30) || a == 36 || a == 37 || IsInRange(a, 43, 55) ||
           IsInRange(a, 58, 69);
}
bool ShowsBlock(uint32_t a)
{
    return IsIn(a, {14, 15, 19, 27, 39}) || IsInRange(a, 43, 50) || IsInRange(a, 52, 55) || IsIn(a, {65, 66, 68, 69});
}
// Of the scoped codes only third members of a family are listed, as these are the ones that act on
// a scene. The codes 14, 15, 19 and 27 have no family and bring both a block and a scene of their
// own.
bool ShowsScene(uint32_t a) { return IsIn(a, {14, 15, 19, 27, 45, 46, 48, 50, 53, 55, 66, 69}); }
// All three codes of one family are listed, so the level stays in view whichever of its scopes the
// code stands for.
bool ShowsLevel(uint32_t a) { return IsIn(a, {36, 49, 50}); }
bool ShowsProportion(uint32_t a) { return IsIn(a, {26, 28, 47, 48}); }
bool ShowsFadeTime(uint32_t a)
{
    return IsInRange(a, 14, 18) || a == 26 || a == 28 || a == 36 || IsInRange(a, 47, 50) || IsInRange(a, 58, 63) ||
           IsInRange(a, 67, 69);
}
bool ShowsFadeRate(uint32_t a)
{
    return a == 29 || a == 30 || IsInRange(a, 43, 46) || IsInRange(a, 64, 66) || IsInRange(a, 99, 104);
}
bool ShowsRotaryRate(uint32_t a) { return a == kActionRotary; }
bool ShowsValue(uint32_t a) { return a == 37 || IsInRange(a, 51, 55) || a == 117 || a == 118; }
bool ShowsCoolest(uint32_t a) { return IsIn(a, {87, 100, 114, 118}); }
// The codes 87, 114 and 118 have both colour limits, while 99 has only the warmest and 100 only
// the coolest. NotifyFunctionItem has to handle these one-sided cases when it gives defaults.
bool ShowsWarmest(uint32_t a) { return IsIn(a, {87, 99, 114, 118}); }

// The action items whose change is an action change: not the value items
// (272, 311) and not the condition items.
bool IsActionChangeItem(uint32_t id)
{
    uint32_t main = id;
    if (IsInRange(id, kFirstActionItem + kAlternativeOffset, kLastActionItem + kAlternativeOffset))
        main = id - kAlternativeOffset;
    else if (!IsInRange(id, kFirstActionItem, kLastActionItem))
        return false;
    // The accepted ids are 266-280 without 272 and, through the offset, 305-319 without 311. The
    // upper bound keeps out 281-283, which are conditions and have no items depending on them.
    return main <= 280 && main != 272;
}

// The block of an action word: bits 12-15, 0 when bit 15 (no block) is set.
uint32_t BlockOf(uint32_t word) { return (word & kNoBlockBit) != 0 ? 0 : (word >> 12) & 0xF; }


// The block of the first of the functions and kSame; when a later function
// has another block, the first such block and kDiffer.
uint32_t BlockOfFunctions(const CKeyBase& key, unsigned first, unsigned end, uint32_t& block)
{
    block = BlockOf(key.GetFunctionWord(first, CKeyBase::kActionWordOf));
    for (unsigned f = first + 1; f < end; ++f) {
        const uint32_t next = BlockOf(key.GetFunctionWord(f, CKeyBase::kActionWordOf));
        if (next != block) {
            // The output is overwritten with the differing block before the return, so after
            // kDiffer it no longer holds the block of the first function. For blocks 2, 2, 5 the
            // caller gets 5.
            block = next;
            return CKeyBase::kDiffer;
        }
    }
    return CKeyBase::kSame;
}

} // namespace

// ---- Condition bookkeeping ----------------------------------------------------------------------

void CKeyBase::ConditionRefChanged(uint32_t newReference, uint32_t oldReference)
{
    CXNode* router = GetRouterNode();
    if (router == nullptr)
        return;
    // The router's group bookkeeping of the key: the conditions the key's
    // groups need go to its router (the conditions install the copier).
    CXNode::CopyReferencedConditions(this, router);
    // Both references are needed to work out which marks have changed. A result of zero ends the
    // work here, after the conditions have been copied but before the router is marked.
    const uint32_t change = CollectRelated(newReference, oldReference);
    if (change == 0)
        return;
    // Only a router node that is a domain keeps this mark; for other node types the cast gives
    // null and the copied conditions are all that is done.
    if (CXDomain* domain = dynamic_cast<CXDomain*>(router))
        domain->SetLogicChanged(static_cast<int>(change));
}

// ---- The item tree --------------------------------------------------------------------------------

void CKeyBase::BuildProperties(CPropertyList& list)
{
    CXNode::BuildProperties(list);
    CPropertyItem* key = AddPropertyByKey(list, kPropKey, 0);
    if (key == nullptr)
        return;
    // The groups nest by matching pairs of BeginGroup and EndGroup. The key's group is closed
    // before the function groups are made; these reopen the set's item directly, so an early
    // return for a null item must happen before its BeginGroup.
    list.BeginGroup(key);
    for (const uint32_t id : {kPropMode, kPropPresenceIndex, kPropPollingInput, kPropUpperThreshold,
                              kPropLowerThreshold, kPropKeyCondition})
        AddPropertyByKey(list, id, 0);
    CPropertyItem* mainSet = AddPropertyByKey(list, kPropMainSet, 0);
    if (mainSet != nullptr) {
        list.BeginGroup(mainSet);
        AddPropertyByKey(list, kMainGroup, 0);
        AddPropertyByKey(list, kMainGroup2, 0);
        list.EndGroup();
    }
    CPropertyItem* alternativeSet = AddPropertyByKey(list, kPropAlternativeSet, 0);
    if (alternativeSet != nullptr) {
        list.BeginGroup(alternativeSet);
        AddPropertyByKey(list, kAlternativeGroup, 0);
        AddPropertyByKey(list, kAlternativeGroup2, 0);
        list.EndGroup();
    }
    list.EndGroup();

    const uint32_t mode = GetKeyModeValue();
    // The fixed items have already been added at this point, so a key with an unknown mode still
    // shows its mode, condition and set groups, but has no function items.
    if (mode > kMaxMode) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // A group item with its items, under the set's item.
    auto addGroup = [&](CPropertyItem* set, uint32_t groupId, std::initializer_list<uint32_t> items) {
        if (set == nullptr)
            return;
        list.BeginGroup(set);
        CPropertyItem* group = AddPropertyByKey(list, groupId, 0);
        if (group != nullptr) {
            list.BeginGroup(group);
            for (const uint32_t id : items)
                AddPropertyByKey(list, id, 0);
            list.EndGroup();
        }
        list.EndGroup();
    };
    auto addItem = [&](CPropertyItem* set, uint32_t id) {
        if (set == nullptr)
            return;
        list.BeginGroup(set);
        AddPropertyByKey(list, id, 0);
        list.EndGroup();
    };
    switch (mode) {
    case KM_Rotary:
        // The numbers are the action, the coolest and warmest limits, the rotary rate and the
        // condition of one function. For function 0 these are 275, 817 + 15, 817 + 16, 817 + 11
        // and 281; the next row adds 17 to the sub-items for function 1.
        addGroup(mainSet, 262, {275, 832, 833, 828, 281});
        addGroup(mainSet, 263, {276, 849, 850, 845, 282});
        addGroup(alternativeSet, 301, {314, 883, 884, 879, 320});
        addGroup(alternativeSet, 302, {315, 900, 901, 896, 321});
        return;
    case KM_PIR:
        // The block of function 0 is placed directly under the set and not inside the function's
        // group. 873 is the same item for function 3.
        addItem(mainSet, 822);
        addGroup(mainSet, 264, {277, 281});
        addItem(alternativeSet, 873);
        addGroup(alternativeSet, 303, {316, 320});
        return;
    case KM_LightSensor:
        addGroup(mainSet, 265, {278, 281});
        addGroup(alternativeSet, 304, {317, 320});
        return;
    case KM_Corvantis:
        addGroup(mainSet, 261, {280, 819, 820, 821, 829, 832, 833, 281});
        addGroup(alternativeSet, 300, {319, 870, 871, 872, 880, 883, 884, 320});
        return;
    case KM_TemperatureSensor:
    case KM_TemperatureSetPoint:
        // These modes have no function items, so the list ends with the two group items of each
        // set.
        return;
    default:
        break;
    }

    // Modes 0-9 and 13 offer the groups of all those modes, so that a mode
    // change only shows and hides them. The list holds one item per id, and
    // groups of different modes share action and sub-items: the groups are
    // made in id order first, then filled, the key's own mode's first, so
    // that the groups it shows hold all their items.
    struct Made {
        // The pointer refers to a row of the constant table, not to a copy, so it stays valid
        // while the vector grows.
        const GroupItem* row;
        CPropertyItem* items[2];
    };
    std::vector<Made> made;
    for (const GroupItem& row : kGroupItems) {
        // The groups 262-265 belong to modes that have returned above with their own fixed lists.
        // Leaving the loop here, and not merely skipping, is right only while the table is sorted
        // by id.
        if (row.id > 261)
            break;
        Made entry{&row, {nullptr, nullptr}};
        CPropertyItem* sets[2] = {mainSet, alternativeSet};
        for (unsigned s = 0; s < 2; ++s) {
            if (sets[s] == nullptr)
                continue;
            list.BeginGroup(sets[s]);
            // The index of the set serves as the multiplier: 0 leaves the main id and 1 adds 39,
            // so row 246 gives 246 and 285.
            entry.items[s] = AddPropertyByKey(list, row.id + s * kAlternativeOffset, 0);
            list.EndGroup();
        }
        made.push_back(entry);
    }
    auto fill = [&](const Made& entry) {
        for (unsigned s = 0; s < 2; ++s) {
            if (entry.items[s] == nullptr)
                continue;
            // The table counts functions within a set, and the alternative set starts at function
            // 3. Row 248 has function 1, so its groups take the sub-items from 834 and, for
            // function 4, from 885.
            const unsigned function = entry.row->function + 3 * s;
            const uint32_t action = entry.row->action + s * kAlternativeOffset;
            const uint32_t b = SubItemBase(function);
            const uint32_t condition = ConditionItemOf(function);
            list.BeginGroup(entry.items[s]);
            // Group 261 gets the value item at offset 12 and leaves out the levels, fades and the
            // separate block and scene, which the other groups carry.
            if (entry.row->id == 261) {
                for (const uint32_t id : {action, b + 2, b + 3, b + 4, b + 12, b + 15, b + 16, condition})
                    AddPropertyByKey(list, id, 0);
            } else {
                for (const uint32_t id : {action, b + 2, b + 5, b + 6, b + 3, b + 4, b + 15, b + 16, b + 7, b + 8,
                                          b + 9, b + 10, condition})
                    AddPropertyByKey(list, id, 0);
            }
            list.EndGroup();
        }
    };
    for (const Made& entry : made) {
        if (GroupBelongsToMode(entry.row->id, mode))
            fill(entry);
    }
    for (const Made& entry : made) {
        if (!GroupBelongsToMode(entry.row->id, mode))
            fill(entry);
    }
}

// ---- Reading ----------------------------------------------------------------------------------------

uint32_t CKeyBase::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The base class runs first for every id, also for the key's own. Its answer is kept only for
    // items this class does not handle, including the thresholds of keys from 4 up.
    const uint32_t base = CXNode::GetProperty(id, value, descriptor, first);
    const bool keyItem = IsInRange(id, kPropKey, kPropKeyCondition) || IsInRange(id, kPropMainSet, 322) ||
                         IsInRange(id, kMainGroup, kLastSubItem);
    CDevice* device = dynamic_cast<CDevice*>(GetParent());
    // Every answer carries the device's firmware warnings and the router-missing marks.
    auto mark = [&](uint32_t result) {
        // A zero result is left alone, since adding warning bits would turn "nothing" into an
        // answer that looks like a result.
        if (result != 0 && device != nullptr) {
            result |= device->GetStatusBits();
            device->AddRouterMissingBit(result);
            AddRouterMissingBit(result);
        }
        return result;
    };
    // The thresholds belong to the first four keys only.
    const bool threshold = id == kPropUpperThreshold || id == kPropLowerThreshold;
    if (!keyItem || (threshold && GetID() >= kThresholdKeys))
        return mark(base);
    // Without a buffer the caller learns only that the item is supported. No value is read, and
    // mode-dependent items answer the same in every mode.
    if (value == nullptr)
        return mark(kPropSupported);
    const uint32_t size = id == kPropValueText ? kTextSize : 4;
    // The size is compared before anything is copied, because the copy uses the fixed size of the
    // item, 64 bytes for the text and 4 for a number, whatever the caller's buffer holds.
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    const uint32_t mode = GetKeyModeValue();
    // Items that do not apply in the present mode keep this result and leave the buffer untouched.
    // A presence time asked of a key in another mode is therefore supported but has no value.
    uint32_t result = kPropSupported;
    switch (id) {
    case kPropKey:
        result = AccumulateWord(value, 1, first);
        break;
    case kPropMode:
        result = number(mode);
        if (IsIn(mode, {8, 10, 14, 15, 16}))
            result |= kPropReadOnly;
        break;
    case kPropPresenceLeft:
        // The mask clears only the bits 24-27 of the comparison result, so its other bits still
        // reach the caller under the level mark.
        if (mode == KM_PIR)
            result = (number(static_cast<uint32_t>(GetPirRemaining())) & ~kTextResultMask) | kLevelResult;
        break;
    case kPropPresenceIndex: {
        uint32_t index = 0;
        if (GetPirTimeIndex(index))
            result = number(index);
        break;
    }
    case kPropLightLevel:
        if (mode == KM_LightSensor) {
            const uint32_t level = GetLastValue();
            result = (number(level) & ~kTextResultMask) | kLevelResult | (level >= 256 ? kLevelAboveByte : 0);
        }
        break;
    case kPropPollingInput:
        result = number(GetPollingInput());
        break;
    case kPropValueText: {
        const uint32_t last = GetLastValue();
        char text[kTextSize] = {};
        std::string source;
        if (last > 255)
            source = GetLang().GetTextA(kTextValueAboveByte);
        else if (mode == KM_EdgeMode)
            source = GetLang().GetTextA(last == 0 ? kTextEdgeOff : kTextEdgeOn);
        else {
            // Adding 255 before dividing by 510 rounds to the nearest percent. A last value of 128
            // gives (25600 + 255) / 510 = 50, and 255 gives 51255 / 510 = 100.
            std::snprintf(text, sizeof(text), "%u%%", static_cast<unsigned>((last * 200 + 255) / 510));
            source = text;
        }
        // The whole buffer is cleared again because CompareAndCopy is given all 64 bytes, and
        // leftovers from the formatted percentage would count as part of the value. Copying at
        // most 63 bytes keeps the terminating zero, so a longer text is cut.
        std::memset(text, 0, sizeof(text));
        std::memcpy(text, source.data(), std::min<size_t>(source.size(), kTextSize - 1));
        result = (CompareAndCopy(value, text, kTextSize, first) & ~kTextResultMask) | kTextResult;
        break;
    }
    case kPropUpperThreshold:
    case kPropLowerThreshold:
        result = number(GetInputThreshold(id == kPropUpperThreshold));
        break;
    case kPropKeyCondition:
        // The stored word: a keypad key's GetConditionRef already reads it repaired.
        result = number(RepairReference(kConditionWord, true));
        break;
    case kMainGroup:
    case kMainGroup2:
    case kAlternativeGroup:
    case kAlternativeGroup2: {
        uint32_t group = 0;
        result = GetSetGroup(id < kMainBlock, group);
        // Only kSame leads to a number. When the functions disagree, as can happen with the blocks
        // below, the result word is passed on and the buffer is not written.
        if (result == kSame)
            result = number(group);
        break;
    }
    case kMainBlock:
    case kAlternativeBlock: {
        uint32_t block = 0xFFFF;
        result = GetSetBlock(id == kMainBlock, block);
        if (result == kSame)
            result = number(block);
        break;
    }
    default:
        if (id >= kFirstSubItem) {
            // The range is contiguous, so the quotient is the function and the remainder the
            // sub-item. For 874 the offset is 57, giving function 3 and sub 6.
            result = GetFunctionProperty((id - kFirstSubItem) / kSubItemsPerFunction,
                                         (id - kFirstSubItem) % kSubItemsPerFunction, value, first);
        } else {
            unsigned function = 0;
            unsigned sub = 0;
            // The set and function group items hold no value.
            if (MapKeyActionProperty(id, function, sub))
                result = GetFunctionProperty(function, sub, value, first);
        }
        break;
    }
    return mark(result);
}

uint32_t CKeyBase::GetFunctionProperty(unsigned function, unsigned sub, void* buffer, bool first)
{
    if (function >= kFunctionCount || sub >= kSubItemsPerFunction || buffer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kPropNotSupported;
    }
    auto number = [&](uint32_t word) { return CompareAndCopy(buffer, &word, sizeof(word), first); };
    // The action word holds the action in bits 0-7, the scene in bits 8-11, the block in bits
    // 12-15 and the group in bits 16-31. For example, 0x0005310E is group 5, block 3, scene 1 and
    // action 14.
    const uint32_t word = GetFunctionWord(function, kActionWordOf);
    const uint32_t fade = GetFunctionWord(function, kFadeWordOf);
    const uint32_t level = GetFunctionWord(function, kValueWordOf);
    const uint32_t action = word & 0xFF;
    uint32_t scope = 0;
    const ScopedFamily* family = FindFamily(action, scope);
    switch (sub) {
    case kSubAction: {
        // A scoped code is shown as the first code of its family, with the scope as a separate
        // item. A stored 61 reads as action 16 here and as scope 2 under kSubScope, so the action
        // list needs one entry per family.
        const uint32_t result = number(family != nullptr ? family->codes[0] : action);
        return GetKeyModeValue() == KM_Corvantis ? result | kPropReadOnly : result;
    }
    case kSubScope:
        return number(scope);
    case kSubScopeBlock:
    case kSubBlock:
        return number(BlockOf(word));
    case kSubScopeScene:
    case kSubScene:
        return number((word >> 8) & 0xF);
    case kSubLevel:
        // Words up to 51200 are divided by 512, the reverse of the write: 38400 reads as 75.
        // Anything larger is no percentage and is returned raw, so that it is not mistaken for
        // one.
        return number(level > kLevelFull ? level : level >> 9);
    case kSubProportion:
        // The high byte of the low 16 bits holds the proportion plus 100. A stored 32000 has 125
        // there and reads as 25, while 0 reads as -100.
        return number(static_cast<uint32_t>(static_cast<int32_t>((level & 0xFFFF) >> 8) - 100));
    case kSubFadeTime: {
        const int32_t signedFade = static_cast<int32_t>(fade);
        // The magnitude is formed by unsigned subtraction, as negating the smallest signed number
        // would overflow.
        return number(signedFade < 0 ? 0u - fade : fade);
    }
    case kSubFadeRate:
        // The fade word also serves fade times and rotary rates, so it may hold a number that is
        // no rate, such as 200. Such a number reads as 256 without changing what is stored.
        return number(IsIn(fade, {64, 128, 256, 512, 1024}) ? fade : kDefaultFadeRate);
    case kSubRotaryRate:
        // For other actions the same word means a fade time or rate, so no number is given and the
        // buffer stays as it was.
        return action == kActionRotary ? number(fade) : kPropSupported;
    case kSubValue:
        return ShowsValue(action) ? number(level) : kPropSupported;
    case kSubCondition:
        return number(GetFunctionCondition(function));
    case kSubCoolest:
    case kSubWarmest: {
        const uint32_t limit =
            sub == kSubCoolest ? GetCoolestColourTemperature(function) : GetWarmestColourTemperature(function);
        // Limits the design document or a device's defaults wrote in Kelvin read as they are.
        return number(limit >= kFirstKelvinLimit ? limit : MirekToKelvin(static_cast<uint16_t>(limit)));
    }
    default: // sub 0 and 14 hold nothing
        return kPropSupported;
    }
}

bool CKeyBase::MapKeyActionProperty(uint32_t id, unsigned& function, unsigned& sub)
{
    function = 0;
    sub = 0;
    unsigned setOffset = 0;
    uint32_t main = id;
    if (IsInRange(id, kFirstActionItem + kAlternativeOffset, kLastActionItem + kAlternativeOffset)) {
        // The three functions of the alternative set follow those of the main set. Item 306
        // becomes 267, which is function 1, and the offset makes it function 4.
        setOffset = 3;
        main = id - kAlternativeOffset;
    } else if (!IsInRange(id, kFirstActionItem, kLastActionItem)) {
        return false;
    }
    switch (main) {
    // Different modes have their own action items for one function, and they all lead to the same
    // stored word. A change through 269 is therefore seen when 266 is read.
    case 266: case 269: case 271: case 273: case 275: case 277: case 278: case 280:
        function = 0;
        sub = kSubAction;
        break;
    case 272:
        function = 0;
        sub = kSubValue;
        break;
    case 281:
        function = 0;
        sub = kSubCondition;
        break;
    case 267: case 270: case 274: case 276:
        function = 1;
        sub = kSubAction;
        break;
    case 282:
        function = 1;
        sub = kSubCondition;
        break;
    case 268: case 279:
        function = 2;
        sub = kSubAction;
        break;
    case 283:
        function = 2;
        sub = kSubCondition;
        break;
    default:
        return false;
    }
    function += setOffset;
    return true;
}

// ---- The sets ---------------------------------------------------------------------------------------

uint32_t CKeyBase::GetSetGroup(bool main, uint32_t& group) const
{
    const uint32_t mode = GetKeyModeValue();
    unsigned count = 1;
    if (mode > kMaxMode) {
        ReportAssert(kModule, __LINE__);
        count = 3;
    } else if (IsInRange(mode, 1, 5)) {
        count = 3;
    } else if (IsIn(mode, {6, 7, 9, 10})) {
        count = 2;
    }
    const unsigned first = main ? 0 : 3;
    // The group comes from the last function counted for the mode: function 2 for modes 1-5,
    // function 1 for 6, 7, 9 and 10, otherwise function 0, plus 3 for the alternative set. The
    // functions are not compared with each other, so the answer is kSame in each case.
    group = GetFunctionWord(first + count - 1, kActionWordOf) >> 16;
    return kSame;
}

void CKeyBase::SetSetGroup(bool main, uint32_t group, bool notify)
{
    if (!ValidateGroupNumber(group))
        return;
    const unsigned first = main ? 0 : 3;
    // All three functions get the group, even when the mode uses fewer. GetSetGroup reads a
    // different function depending on the mode, and so finds the same group after a mode change.
    for (unsigned f = first; f < first + 3; ++f)
        SetInputGroup(group, f, notify);
}

uint32_t CKeyBase::GetSetBlock(bool main, uint32_t& block) const
{
    const unsigned first = main ? 0 : 3;
    return BlockOfFunctions(*this, first, first + 3, block);
}

void CKeyBase::SetSetBlock(bool main, uint32_t block, bool notify)
{
    if (block >= kBlockCount)
        return;
    const unsigned first = main ? 0 : 3;
    for (unsigned f = first; f < first + 3; ++f) {
        const uint32_t word = GetFunctionWord(f, kActionWordOf);
        // All four block bits are replaced, which also clears the "no block" bit. With block 3,
        // 0x0005810E becomes 0x0005310E; action, scene and group are kept.
        SetFunctionWord(f, kActionWordOf, (word & 0xFFFF0FFFu) | (block << 12), notify);
    }
}

uint32_t CKeyBase::GetBlockConditionType(uint32_t& block) const
{
    return BlockOfFunctions(*this, 0, kFunctionCount, block);
}

void CKeyBase::SetAllBlocks(uint32_t block)
{
    // SetSetBlock drops an unusable block silently, so the test is made here first to leave a
    // message and to skip both sets together.
    if (block >= kBlockCount) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CKeyBase::SetAllBlocks - block %u of %s is out of range; ignored",
                 static_cast<unsigned>(block), GetNameAtAddress().c_str());
        return;
    }
    SetSetBlock(true, block, true);
    SetSetBlock(false, block, true);
}

// ---- Device bytes ------------------------------------------------------------------------------------

uint32_t CKeyBase::GetInputThreshold(bool upper) const
{
    const CBaseDaliDE* device = GetDaliDevice();
    if (device == nullptr || GetID() >= kThresholdKeys) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (device->GetSubFamily() != kInputUnitSubFamily)
        return 0;
    const uint32_t byte = device->GetDataByte((upper ? kUpperThresholdByte : kLowerThresholdByte) + GetID());
    // Adding 127 rounds to the nearest percent and makes up for the truncation in
    // SetInputThreshold. 50 percent is stored as 127, and (12700 + 127) / 255 gives 50 again.
    return (byte * 100 + 127) / 255;
}

void CKeyBase::SetInputThreshold(bool upper, uint32_t percent)
{
    CBaseDaliDE* device = GetDaliDevice();
    if (device == nullptr || GetID() >= kThresholdKeys) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The limit of 100 keeps the product within a byte: 100 percent gives 255. The division
    // truncates, so 1 percent is stored as 2.
    device->SetDataByte((upper ? kUpperThresholdByte : kLowerThresholdByte) + GetID(),
                        static_cast<uint8_t>(std::min<uint32_t>(percent, 100) * 255 / 100), true);
}

bool CKeyBase::GetPirTimeIndex(uint32_t& index) const
{
    index = 0;
    if (GetKeyModeValue() != KM_PIR)
        return false;
    const CBaseDaliDE* device = GetDaliDevice();
    if (device == nullptr || device->GetSubFamily() != kPresenceSubFamily)
        return false;
    // The index is set to 0 before the tests, so a caller has a defined number even on failure.
    // Only the return value tells whether the byte was read.
    index = device->GetDataByte(kPresenceIndexByte);
    return true;
}

// ---- Writing ----------------------------------------------------------------------------------------

uint32_t CKeyBase::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    CDevice* device = dynamic_cast<CDevice*>(GetParent());
    if (device != nullptr) {
        const uint32_t warnings = device->GetStatusBits();
        // The test comes before the base class is called, so nothing is written on such a device.
        // The answer is the warning bits with 1 added.
        if (warnings & kDeviceUnsupported)
            return warnings + 1;
    }
    const uint32_t base = CXNode::SetProperty(id, value, descriptor);
    const bool keyItem = IsInRange(id, kPropKey, 322) || IsInRange(id, kMainGroup, kLastSubItem);
    if (!keyItem)
        return base;
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != 4)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // The word is read only after the null and size tests above, since it takes four bytes from
    // the caller's buffer.
    const uint32_t word = PropertyWordAt(value);
    auto refuse = [&](const char* what) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CKeyBase::SetProperty - %s %u of %s is out of range; refused", what,
                 static_cast<unsigned>(word), GetNameAtAddress().c_str());
        return kPropRefused;
    };
    switch (id) {
    case kPropMode:
        // A mode the key engine does not know would leave the key dead.
        if (word > kMaxMode)
            return refuse("key mode");
        SetKeyMode(word, true);
        return kDone;
    case kPropPresenceIndex: {
        CBaseDaliDE* dali = GetDaliDevice();
        if (dali == nullptr) {
            ReportAssert(kModule, __LINE__);
            return base;
        }
        if (GetKeyModeValue() != KM_PIR || dali->GetSubFamily() != kPresenceSubFamily)
            return base;
        if (word == 0 || word > 9)
            return refuse("presence hold time index");
        dali->SetDataByte(kPresenceIndexByte, static_cast<uint8_t>(word), true);
        return kDone;
    }
    case kPropPollingInput:
        if (word > 0xFFFF)
            return refuse("polling input");
        SetPollingInput(word);
        return kDone;
    case kPropUpperThreshold:
    case kPropLowerThreshold:
        if (GetID() >= kThresholdKeys)
            return base;
        if (GetDaliDevice() == nullptr) {
            ReportAssert(kModule, __LINE__);
            return base;
        }
        // Above 100 percent the byte would wrap round.
        if (word > 100)
            return refuse("input threshold");
        SetInputThreshold(id == kPropUpperThreshold, word);
        return kDone;
    case kPropKeyCondition: {
        // The old reference has to be fetched before the write replaces it, because
        // ConditionRefChanged compares both. It is called after the write, when the key already
        // holds the new condition.
        const uint32_t old = GetKeyData(kConditionWord);
        SetKeyData(kConditionWord, word, true);
        ConditionRefChanged(word, old);
        return kDone;
    }
    case kPropMainSet:
    case kPropAlternativeSet:
        return kDone;
    case kMainGroup:
    case kMainGroup2:
    case kAlternativeGroup:
    case kAlternativeGroup2:
        SetSetGroup(id < kMainBlock, word, true);
        return word <= 0xFFFE ? kDone : kPropRefused;
    case kMainBlock:
    case kAlternativeBlock:
        SetSetBlock(id == kMainBlock, word, true);
        return kDone;
    default:
        break;
    }
    if (id >= kFirstSubItem) {
        // The cast to a signed number lets a proportion below zero arrive as such. Sub-items that
        // want an unsigned word turn it back, and a negative one is then very large and fails
        // their upper limits.
        return SetFunctionProperty((id - kFirstSubItem) / kSubItemsPerFunction,
                                   (id - kFirstSubItem) % kSubItemsPerFunction, static_cast<int32_t>(word));
    }
    unsigned function = 0;
    unsigned sub = 0;
    if (MapKeyActionProperty(id, function, sub))
        return SetFunctionProperty(function, sub, static_cast<int32_t>(word));
    // Read-only items and the function group items take no value.
    ReportAssert(kModule, __LINE__);
    return base;
}

uint32_t CKeyBase::SetFunctionProperty(unsigned function, unsigned sub, int32_t value)
{
    if (function >= kFunctionCount || sub >= kSubItemsPerFunction) {
        ReportAssert(kModule, __LINE__);
        return kPropNotSupported;
    }
    const uint32_t word = GetFunctionWord(function, kActionWordOf);
    const uint32_t unsignedValue = static_cast<uint32_t>(value);
    auto refuse = [&](const char* what) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CKeyBase::SetFunctionProperty - %s %d of function %u of %s is refused", what,
                 static_cast<int>(value), function, GetNameAtAddress().c_str());
        return kPropRefused;
    };
    auto writeAction = [&](uint32_t newWord) {
        // Every action and scope change passes through ClampBlock before it is stored, because the
        // new code is combined with the block bits left from the old one.
        BigSceneType scene(newWord);
        scene.ClampBlock();
        SetFunctionWord(function, kActionWordOf, scene.Word(), true);
    };
    switch (sub) {
    case kSubAction:
        if (unsignedValue == kActionUnusable) {
            ReportAssert(kModule, __LINE__);
            SetFunctionWord(function, kActionWordOf, word, true);
            return refuse("action");
        }
        // The action byte holds the codes below 128 only.
        if (unsignedValue >= BigSceneType::kFirstInvalidAction)
            return refuse("action");
        // Only the low byte changes, so scene, block and group survive a change of action. The
        // item offers first codes of the families, which puts a newly chosen scoped action at
        // scope 0.
        writeAction((word & 0xFFFFFF00u) | unsignedValue);
        return kDone;
    case kSubScope: {
        uint32_t scope = 0;
        const ScopedFamily* family = FindFamily(word & 0xFF, scope);
        if (family != nullptr) {
            // Numbers other than 1 and 2 fall back to the group scope, so the index stays inside
            // the three codes. With action 61 stored, a wanted scope of 1 gives 58 and one of 7
            // gives 16.
            const uint32_t wanted = unsignedValue == 1 || unsignedValue == 2 ? unsignedValue : 0;
            writeAction((word & 0xFFFFFF00u) | family->codes[wanted]);
        } else {
            writeAction(word);
        }
        return kDone;
    }
    case kSubScopeBlock:
    case kSubBlock:
        // The mask keeps four bits, so bit 15, the "no block" mark, can be written through this
        // item as well.
        SetFunctionWord(function, kActionWordOf, (word & 0xFFFF0FFFu) | ((unsignedValue & 0xF) << 12), true);
        return kDone;
    case kSubScopeScene:
    case kSubScene:
        if (unsignedValue < 16)
            SetFunctionWord(function, kActionWordOf, (word & 0xFFFFF0FFu) | (unsignedValue << 8), true);
        return kDone;
    case kSubLevel:
        // Above 100 percent the 16-bit level would wrap round.
        if (value < 0 || value > 100)
            return refuse("level");
        // A percentage is stored in steps of 512, so 75 becomes 38400 and 100 becomes 51200. The
        // level shares its word with the proportion and the plain value; the action decides which
        // reading applies, so writing one replaces the others.
        SetFunctionWord(function, kValueWordOf, unsignedValue * 512, true);
        return kDone;
    case kSubProportion:
        if (value >= -100 && value <= 100)
            SetFunctionWord(function, kValueWordOf, static_cast<uint32_t>(value + 100) << 8, true);
        return kDone;
    case kSubFadeTime:
    case kSubFadeRate:
    case kSubRotaryRate:
        // The three items share one word and only the action tells them apart. A new rate
        // therefore overwrites a fade time kept from an earlier action.
        SetFunctionWord(function, kFadeWordOf, unsignedValue, true);
        return kDone;
    case kSubValue:
        SetFunctionWord(function, kValueWordOf, unsignedValue, true);
        return kDone;
    case kSubCondition: {
        const uint32_t old = GetFunctionWord(function, kConditionOf);
        SetFunctionWord(function, kConditionOf, unsignedValue, true);
        ConditionRefChanged(unsignedValue, old);
        return kDone;
    }
    case kSubCoolest:
    case kSubWarmest: {
        // Kelvin to mirek; 0 K or less is no temperature.
        if (value <= 0)
            return refuse("colour temperature");
        // Adding half the divisor rounds to the nearest mirek. 2700 K gives 1001350 / 2700 = 370,
        // and 6525 K gives 1003262 / 6525 = 153. The test above also keeps a zero out of the
        // division.
        const uint32_t mirek = (1000000u + unsignedValue / 2) / unsignedValue;
        if (sub == kSubCoolest)
            SetCoolestColourTemperature(function, mirek);
        else
            SetWarmestColourTemperature(function, mirek);
        return kDone;
    }
    default: // sub 0 holds nothing, sub 14 takes anything and keeps nothing
        return kDone;
    }
}

// ---- Showing, hiding and pre-setting ---------------------------------------------------------------

void CKeyBase::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CXNode::NotifyProperty(id, value, apply, states);
    DIAG_LOG(kFeatureProperties, DL_DETAIL, 0,
             "CKeyBase::NotifyProperty(PropsItemEnum %d, int %d, std::vector<PropsItemState>& ShowHideVector)\n",
             static_cast<int>(id), static_cast<int>(value));
    // The fields are the item, whether it is shown, whether it is read-only, whether a value is to
    // be set, and that value. This helper changes visibility only.
    auto show = [&](uint32_t item, bool shown) { states.push_back({item, shown, false, false, 0}); };

    if (id == kPropMode) {
        if (value > 17) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        const uint32_t mode = value;
        if (apply) {
            // The scene default of a key: its number + 1 for keys 0-7 (key 4
            // has its own), else 1.
            const uint32_t key = GetID();
            uint32_t scene = key <= 7 ? key + 1 : 1;
            if (key == 4 && mode <= 1)
                scene = 15;
            else if (key == 4 && IsIn(mode, {2, 3, 7}))
                scene = 1;
            // The defaults go into the list before the renotified actions, whose entries show and
            // hide the sub-items to match the new action. Both are skipped when nothing is to be
            // applied, so stored values are not replaced by defaults.
            const ModeDefaults defaults = DefaultsOfMode(mode);
            for (size_t i = 0; i < defaults.valueCount; ++i) {
                const ItemValue& entry = defaults.values[i];
                // Key 2 gets scene 3 where the table holds the marker. Key 4 gets 15 in modes 0
                // and 1, and 1 in modes 2, 3 and 7; these are the modes whose tables use the
                // marker.
                states.push_back({entry.id, true, false, true, entry.value == kSceneDefault ? scene : entry.value});
            }
            for (size_t i = 0; i < defaults.renotifyCount; ++i) {
                const ItemValue& entry = defaults.renotify[i];
                NotifyFunctionItem(entry.id, entry.value, apply, states);
            }
        }
        // The temperature modes take the group from the device: shown, not edited.
        const bool temperature = mode == KM_TemperatureSensor || mode == KM_TemperatureSetPoint;
        states.push_back({kMainGroup, true, temperature, false, 0});
        states.push_back({kMainGroup2, true, temperature, false, 0});
        // Every group row gets an entry, also those to be hidden, so groups left from the previous
        // mode disappear. The two sets are treated alike here; the key condition decides
        // separately which set is in view.
        for (const GroupItem& row : kGroupItems) {
            const bool belongs = GroupBelongsToMode(row.id, mode);
            show(row.id, belongs);
            show(row.id + kAlternativeOffset, belongs);
        }
        show(kPropPollingInput, IsIn(mode, {7, 9, 13}));
        show(kPropUpperThreshold, mode == KM_AnalogueInput);
        show(kPropLowerThreshold, mode == KM_AnalogueInput);
        const CXNode* device = GetParent();
        show(kPropPresenceIndex, mode == KM_PIR && device != nullptr && device->GetSubFamily() == kPresenceSubFamily);
        return;
    }
    if (id == kPropKeyCondition) {
        // A condition that is never met leaves the main set without use, and one that is always
        // met does so for the alternative set. With any other condition both sets are shown.
        show(kPropMainSet, value != kConditionNever);
        show(kPropAlternativeSet, value != kConditionAlways);
        return;
    }
    NotifyFunctionItem(id, value, apply, states);
}

void CKeyBase::NotifyFunctionItem(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    auto push = [&](uint32_t item, bool shown, bool setValue, uint32_t newValue) {
        states.push_back({item, shown, false, setValue, newValue});
    };
    // A scope item: the block and scene under the scope follow it.
    if (IsInRange(id, kFirstSubItem, kLastSubItem) &&
        (id - kFirstSubItem) % kSubItemsPerFunction == kSubScope) {
        // Taking the offset 2 off the id gives the start of the function's block. For 870 that is
        // 868, so 871 and 872 are the block and scene to follow.
        const uint32_t b = id - kSubScope;
        push(b + kSubScopeBlock, value == 1 || value == 2, false, 0);
        push(b + kSubScopeScene, value == 2, false, 0);
        return;
    }
    if (!IsActionChangeItem(id))
        return;
    unsigned function = 0;
    unsigned sub = 0;
    if (!MapKeyActionProperty(id, function, sub) || sub != kSubAction)
        return;
    const uint32_t a = value;
    const bool shown = a != kActionNotUsed;
    const uint32_t b = SubItemBase(function);

    const bool scope = ShowsScope(a);
    // When an edit shows the scope it is also set to 0, because the new action starts at its group
    // scope. Without an edit only the visibility is given and the stored scope stays.
    push(b + kSubScope, scope, apply && scope, 0);
    // The scope starts again at 0, or is gone: the items under it follow.
    if (apply || !scope) {
        push(b + kSubScopeBlock, false, false, 0);
        push(b + kSubScopeScene, false, false, 0);
    }
    push(b + kSubBlock, ShowsBlock(a), false, 0);
    push(b + kSubScene, ShowsScene(a), false, 0);
    push(b + kSubLevel, ShowsLevel(a), false, 0);
    push(b + kSubProportion, ShowsProportion(a), false, 0);

    // A default goes with an item only when the user's edit brings it into view.
    auto withDefault = [&](uint32_t item, bool nowShown, uint8_t& flag, uint32_t defaultValue) {
        // The flag remembers whether the item was in view after the last notified action. It is
        // updated without an edit too, so a first pass over stored values marks the item as shown
        // and a later edit does not overwrite its value. There is one flag per kind of item,
        // shared by the six functions.
        push(item, nowShown, apply && nowShown && flag == 0, defaultValue);
        flag = nowShown ? 1 : 0;
    };
    withDefault(b + kSubFadeTime, ShowsFadeTime(a), m_ShowFadeTime, kDefaultFadeTime);
    withDefault(b + kSubFadeRate, ShowsFadeRate(a), m_ShowFadeRate, kDefaultFadeRate);
    // Items 276 and 315 are the actions of the second rotary function in each set. They start at
    // 512, the first function's at 256.
    const bool fastRotary = id == 276 || id == 276 + kAlternativeOffset;
    withDefault(b + kSubRotaryRate, ShowsRotaryRate(a), m_ShowRotaryRate,
                fastRotary ? kDefaultFastRate : kDefaultFadeRate);
    push(b + kSubValue, ShowsValue(a), false, 0);

    // The two limits go together: either coming into view gives both their defaults.
    const bool coolest = ShowsCoolest(a);
    const bool warmest = ShowsWarmest(a);
    // The flags are tested before they are updated below. Going from 99 to 87 brings only the
    // coolest limit into view, yet both are set, to 6525 and 2700, so that they form a matching
    // pair.
    const bool colourDefaults = apply && ((coolest && m_ShowCoolest == 0) || (warmest && m_ShowWarmest == 0));
    push(b + kSubCoolest, coolest, colourDefaults, kDefaultCoolestKelvin);
    push(b + kSubWarmest, warmest, colourDefaults, kDefaultWarmestKelvin);
    m_ShowCoolest = coolest ? 1 : 0;
    m_ShowWarmest = warmest ? 1 : 0;

    // An unused function (action 34) has no condition to choose. Both ids of the condition are
    // given, as a group may hold either of them.
    push(ConditionItemOf(function), shown, false, 0);
    push(b + kSubCondition, shown, false, 0);
}
