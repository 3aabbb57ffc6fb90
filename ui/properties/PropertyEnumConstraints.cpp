/*
 * Fills a choice item from one large switch on the list id: the entry point checks the item, the
 * switch appends captions with their data words, and small helpers build the runs that several
 * lists share or that come from the model. Choices are appended in call order, so the order of the
 * statements is the order of the list. Nothing is cached here: language texts, user mode, options,
 * groups and products are read on each fill, and a later change shows only when an item is filled
 * again. The data words correspond to the raw property value, so they must not be renumbered.
 */
#include "ui/properties/PropertyEnumConstraints.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/RVoxProductInfo.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertiesSelection.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {
constexpr const char* kModule = "PropertiesView";

// The extra choices of tail A and list 30 need both a user level of at least
// this and the run-time option bit.
constexpr uint32_t kExtraChoicesUserMode = 0x4000000;
constexpr uint32_t kExtraChoicesOption = 0x20;
constexpr uint32_t kSerialDimmerSubFamily = 25;
constexpr uint32_t kScenesPerBlock = 16;
// The data of block 1, scene 1. Scene data run on from here without gaps, sixteen to a block, so
// eight blocks end at 51839, just below the fixed entry 51840 that AddScenes puts first.
constexpr int32_t kFirstSceneChoice = 51712;
// The raw level for which list 68 leaves out its entry 51202. The item factory compares with the
// same number when it locks lists 67 and 68.
constexpr uint32_t kNoLevel = 0xFFFF;

// A choice by its language text, or by a fixed caption when literal is set.
struct Choice {
    // Not looked up when literal is set, so Fixed can leave it 0.
    uint32_t text;
    int32_t data;
    // Borrowed, not owned: the captions passed here are string literals, which outlive the table.
    // Add builds its own string from the pointer.
    const char* literal = nullptr;
};

Choice Fixed(const char* caption, int32_t data)
{
    return {0, data, caption};
}

void Add(CXTPPropertyGridItemEnum& item, std::initializer_list<Choice> choices)
{
    // One table may mix both kinds of caption, as list 109 does with its angles and two language
    // texts. Only language texts pass through ChoiceText; a literal reaches the item unchanged.
    for (const Choice& choice : choices)
        item.AddChoice(choice.literal != nullptr ? std::string(choice.literal)
                                                 : GridItemText::ChoiceText(GridItemText::Lang(choice.text)),
                       choice.data);
}

// A number followed by a unit text: "<number> <unit>".
void AddWithUnit(CXTPPropertyGridItemEnum& item, const char* number, uint32_t unitText, int32_t data)
{
    // The data is independent of the number shown, so the caller must keep the two in step
    // whenever the unit text changes.
    item.AddChoice(std::string(number) + " " + GridItemText::Lang(unitText), data);
}

// Both tests must pass. The user mode is a threshold, so higher modes pass too, while the option
// is one bit masked out of the preferences word; a high mode without the bit adds nothing.
bool ExtraChoicesAllowed()
{
    return GetApplicationState().GetUserMode() >= kExtraChoicesUserMode &&
           (GetSystemOptions().GetPreferences() & kExtraChoicesOption) != 0;
}

void AddExtraChoices(CXTPPropertyGridItemEnum& item)
{
    if (ExtraChoicesAllowed())
        Add(item, {{3038, 110}, {3039, 111}, {3041, 112}, {3042, 113}});
}

void AddTailA(CXTPPropertyGridItemEnum& item)
{
    Add(item, {{1057, 71}, {1056, 72}, {1061, 73}, {1055, 74}, {1058, 75}, {1060, 76}, {1059, 77},
               {3032, 106}, {3033, 107}, {3035, 108}, {3036, 109}});
    // The extras go between 109 and the closing entry 34, so that 34 stays last whether or not
    // they are allowed. Lists 28, 75, 76 and 80 to 84 end with this run.
    AddExtraChoices(item);
    Add(item, {{1101, 34}});
}

// One choice per scene of every block of the router layout.
void AddScenes(CXTPPropertyGridItemEnum& item)
{
    // Five fixed entries come first, whatever the number of blocks; with no blocks they are the
    // whole run.
    Add(item, {{1102, 51840}, {1620, 51841}, {1619, 51842}, {1265, 51843}, {1168, 51201}});
    const std::string& scene = GridItemText::Lang(1622);
    const uint32_t blocks = BigSceneType::GetNumBlocks();
    // Blocks and scenes count from 1 in the caption and from 0 in the data: scene "2.3" gets 51712
    // + 1 * 16 + 2 = 51730.
    for (uint32_t block = 1; block <= blocks; ++block) {
        for (uint32_t number = 1; number <= kScenesPerBlock; ++number)
            item.AddChoice(scene + " " + std::to_string(block) + "." + std::to_string(number),
                           kFirstSceneChoice + static_cast<int32_t>((block - 1) * kScenesPerBlock + number - 1));
    }
}

// The groups of the first selected node's system, by name with their
// numbers; the group holding the only selected node is left out.
void AddSystemGroups(CXTPPropertyGridItemEnum& item, const CPropertiesSelection& selection)
{
    // Held from before the reference is resolved until the last group has been added, because
    // root, domain, container and children are raw pointers into the node tree.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "PropertiesView::AddEnumConstraints");
    // front() needs at least one reference; list 57 checks IsEmpty before it calls this. A
    // reference that no longer resolves ends the fill with an assertion and no groups.
    CXNode* first = CPropertiesSelection::Resolve(selection.GetRefs().front());
    if (first == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // A node that answers no system root may be the root itself, so it is tried by cast before the
    // search is given up. A break anywhere between root, domain and container leaves groups null
    // and ends in the one check below.
    CSysXRoot* root = first->GetSystemRoot();
    if (root == nullptr)
        root = dynamic_cast<CSysXRoot*>(first);
    CXDomain* domain = root != nullptr ? root->GetLocalDomain() : nullptr;
    CXParent* groups = domain != nullptr ? domain->GetGroupsContainer() : nullptr;
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // With one node selected, its parent is compared by address with each child and passed over.
    // With several nodes the pointer is null and matches no child, so the parents of all of them
    // stay in the list.
    const CXNode* skipped = selection.GetCount() == 1 ? first->GetParent() : nullptr;
    std::vector<CXNode*> children;
    groups->GetChildren(children);
    for (const CXNode* group : children) {
        if (group != skipped)
            item.AddChoice(group->GetName(), static_cast<int32_t>(group->GetAddress()));
    }
}

void AddSerialDimmerUnits(CXTPPropertyGridItemEnum& item)
{
    // The whole product table is searched, so the choices follow its order. Name and unit type
    // code are read through the unit record type; a product of the subfamily that is of another
    // type is reported and passed over, and the rest still get their entries.
    for (const auto& product : GetNodeFactory().GetProducts()) {
        if (product->GetProductId().GetSubFamily() != kSerialDimmerSubFamily)
            continue;
        const auto* unit = dynamic_cast<const CRVoxProductInfo*>(product.get());
        if (unit == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        item.AddChoice(unit->GetProductName(), unit->GetUnitTypeCode());
    }
}

// Adds the list's choices; false for a list that has no entry.
bool AddList(CXTPPropertyGridItemEnum& item, uint32_t list, uint32_t raw, const CPropertiesSelection* selection)
{
    // The raw value matters only to lists 53 and 68, and the selection only to list 57; the other
    // lists ignore both.
    switch (list) {
    // These ids are known but add nothing here. They answer true so that the caller does not
    // report them as unhandled.
    case 2: case 13: case 43: case 44: case 45: case 46: case 48: case 62: case 69: case 131: case 159:
    case 160: case 170:
        return true;
    case 14: {
        static const char* const seconds[] = {"0", "0.5", "1", "1.5", "2", "3", "4", "5", "6",
                                              "7", "8", "9", "10", "12", "15", "20", "30", "45"};
        // Both tables run in step and the size of the first one bounds the loop, so an entry has
        // to be added to both. "1.5" pairs with 150.
        static const int32_t hundredths[] = {0, 50, 100, 150, 200, 300, 400, 500, 600,
                                             700, 800, 900, 1000, 1200, 1500, 2000, 3000, 4500};
        for (size_t i = 0; i < std::size(seconds); ++i)
            AddWithUnit(item, seconds[i], 1812, hundredths[i]);
        // The data stay in hundredths of a second while the unit text changes: 6000 is 60 seconds
        // and 9000 is 90.
        AddWithUnit(item, "1", 768, 6000);
        AddWithUnit(item, "1.5", 1811, 9000);
        return true;
    }
    case 15:
        Add(item, {{766, 0}});
        for (const char* number : {"360", "250", "180", "120", "90", "60", "45", "30", "20", "15", "10", "8", "5",
                                   "4", "3"})
            AddWithUnit(item, number, 767, 1);
        return true;
    case 27: {
        Add(item, {{1034, 255}});
        static const char* const hex = "0123456789ABCDEF";
        // The hexadecimal digit is the caption: 9 shows "9", 10 shows "A" and 14 shows "E". 0 and
        // 15 have no entry, and 255 heads the list.
        for (int32_t value = 1; value <= 14; ++value)
            item.AddChoice(std::string(1, hex[value]), value);
        return true;
    }
    case 28: case 75: case 80: case 81: case 82: case 83: case 84:
        Add(item, {{1114, 14}, {1113, 15}, {1259, 67}, {1096, 16}, {1097, 17}, {1102, 18}, {1119, 27},
                   {1062, 36}, {1063, 28}, {1065, 29}, {1064, 30}});
        AddTailA(item);
        return true;
    case 29:
        Add(item, {{1114, 14}, {1113, 15}});
        return true;
    case 30:
        Add(item, {{1114, 14}, {1113, 15}, {3032, 106}, {3033, 107}, {3035, 108}, {3036, 109}});
        AddExtraChoices(item);
        return true;
    case 31: case 32: case 77: case 78:
        Add(item, {{1114, 14}, {1113, 15}, {1259, 67}, {1096, 16}, {1097, 17}, {1102, 18}, {1065, 29},
                   {1064, 30}, {1062, 36}, {1063, 28}, {99, 99}, {93, 100}, {92, 101}, {91, 102}, {98, 103},
                   {97, 104}, {1101, 34}});
        return true;
    case 33:
        Add(item, {{941, 0}, {1110, 1}, {1622, 2}});
        return true;
    case 52:
        Add(item, {{25, 0}, {6, 1}, {14, 2}, {9, 3}, {18, 4}, {19, 14}, {4, 85}, {2105, 96}, {2106, 97},
                   {2623, 105}, {2071, 82}, {2161, 98}, {23, 6}, {5, 7}, {13, 8}, {12, 10}, {11, 11},
                   {1111, 5}, {16, 84}, {17, 86}, {26, 80}});
        return true;
    case 53:
        Add(item, {{33, 9}, {28, 12}, {27, 13}, {34, 81}, {31, 71}, {30, 72}});
        // 71 and 72 are the data of the last two choices. The description is decided from the raw
        // value at fill time, and for other values an empty one is set, so that a text from an
        // earlier fill does not stay.
        item.SetDescription(raw == 71 || raw == 72 ? GridItemText::Lang(677) : std::string());
        return true;
    case 55: case 172:
        Add(item, {{1198, 0}, {1200, 1}, {1199, 2}});
        return true;
    case 171:
        Add(item, {{1200, 1}, {1199, 2}});
        return true;
    case 57:
        // The fixed entries frame the groups. A null or empty selection skips the groups in
        // between, and a failed walk of the node tree does the same, so both fixed entries are in
        // the list in either case.
        Add(item, {{175, CPropertyEnumConstraints::kNoGroupChoice}});
        if (selection != nullptr && !selection->IsEmpty())
            AddSystemGroups(item, *selection);
        Add(item, {{181, CPropertyEnumConstraints::kNewGroupChoice}});
        return true;
    case 59:
        Add(item, {{176, 17}, {185, 19}, {179, 18}, {182, 20}});
        return true;
    case 60:
        Add(item, {{194, 28}, {205, 21}, {199, 22}, {197, 23}, {192, 24}, {196, 25}, {191, 26}, {204, 27},
                   {203, 30}, {735, 31}});
        return true;
    case 61:
        Add(item, {{1259, 253}, {1238, 254}});
        return true;
    case 63:
        Add(item, {{1251, 200}});
        return true;
    case 64:
        // The data are signed, and the item factory hands the raw word over as a signed number: a
        // raw 0xFFFFFFFE arrives as -2.
        Add(item, {{221, 10}, {226, 5}, {225, 4}, {224, 3}, {223, 2}, {222, 1}, {216, -2}, {217, -3}, {218, -4},
                   {219, -5}, {220, -10}});
        return true;
    case 65:
        Add(item, {{210, 2}, {211, 3}, {212, 4}, {213, 6}, {209, 10}});
        return true;
    case 66:
        Add(item, {{1251, 0}});
        return true;
    case 67:
        AddScenes(item);
        return true;
    case 68:
        // A value below 0xFFFF, even one the list does not hold, brings the entry 51202 in front
        // of the scenes; 0xFFFF and above get the scenes alone.
        if (raw < kNoLevel)
            Add(item, {{1256, 51202}});
        AddScenes(item);
        return true;
    case 70:
        Add(item, {{1256, 51202}});
        return true;
    case 71:
        Add(item, {{1618, 51201}});
        return true;
    case 76:
        Add(item, {{1114, 14}, {1113, 15}, {2705, 67}, {1096, 16}, {1097, 17}, {1102, 18}, {1119, 27},
                   {1062, 36}, {1063, 28}, {18, 39}});
        AddTailA(item);
        return true;
    case 79:
        Add(item, {{1106, 64}, {1101, 34}});
        return true;
    case 85:
        Add(item, {{1062, 37}, {1063, 51}, {126, 87}, {118, 90}, {122, 93}, {1101, 34}});
        return true;
    case 86:
        Add(item, {{1104, 31}, {126, 114}, {118, 115}, {122, 116}, {1101, 34}});
        return true;
    case 87:
        Add(item, {{18, 39}, {1101, 34}});
        return true;
    case 88:
        Add(item, {{1111, 42}, {1101, 34}});
        return true;
    case 89:
        Add(item, {{1062, 37}, {3190, 117}, {3191, 118}});
        return true;
    case 92:
        Add(item, {{1191, 0}, {1192, 1}});
        return true;
    case 93:
        Add(item, {{58, 0}, {59, 2}, {60, 3}});
        return true;
    case 94:
        Add(item, {{57, 0}, {62, 4}});
        return true;
    case 97:
        Add(item, {{765, 64}, {764, 128}, {761, 256}, {762, 512}, {763, 1024}});
        return true;
    case 98:
        Add(item, {{1051, 0}, {1050, 1}});
        return true;
    case 107:
        Add(item, {Fixed("0°", 0), Fixed("45°", 45), Fixed("90°", 90), Fixed("135°", 135), Fixed("180°", 180),
                   Fixed("225°", 225), Fixed("270°", 270), Fixed("315°", 315)});
        return true;
    case 108:
        Add(item, {Fixed("N (0°)", 0), Fixed("NE (45°)", 45), Fixed("E (90°)", 90), Fixed("SE (135°)", 135),
                   Fixed("S (180°)", 180), Fixed("SW (225°)", 225), Fixed("W (270°)", 270),
                   Fixed("NW (315°)", 315)});
        return true;
    case 109:
        // The data is the angle itself. The last two entries lie outside 0 to 90, so they cannot
        // be mistaken for an angle of the list.
        Add(item, {Fixed("90°", 90), Fixed("80°", 80), Fixed("70°", 70), Fixed("60°", 60), Fixed("50°", 50),
                   Fixed("45°", 45), Fixed("40°", 40), Fixed("30°", 30), Fixed("20°", 20), Fixed("10°", 10),
                   Fixed("0°", 0), {2081, -92}, {1263, -91}});
        return true;
    case 111:
        Add(item, {{1803, 0}, {1801, 1}});
        return true;
    case 112:
        Add(item, {{1149, 0}, {1150, 1}});
        return true;
    case 113:
        Add(item, {{1242, 0}, {1243, 1}, {1267, 2}});
        return true;
    case 114:
        Add(item, {{1680, 0}, {1673, 1}, {1671, 2}, {1678, 3}, {1677, 4}, {1688, 5}, {1675, 6}});
        item.AddChoice(GridItemText::Lang(1182) + " 7", 7);
        item.AddChoice(GridItemText::Lang(1182) + " 8", 8);
        return true;
    case 117:
        Add(item, {{1033, 0}, {1032, 1}});
        return true;
    case 119:
        Add(item, {Fixed("20ms", 0), Fixed("150ms", 1), Fixed("500ms", 2), Fixed("1s", 3)});
        return true;
    case 120:
        AddSerialDimmerUnits(item);
        return true;
    case 121:
        Add(item, {{1676, 0}, {1713, 1}, {1715, 2}, {1714, 3}, {1712, 4}, {1711, 5}, {1710, 6}, {1679, 7},
                   {1709, 8}});
        return true;
    case 122:
        Add(item, {{1700, 0}, {1701, 1}, {1702, 2}, {1703, 3}, {1704, 4}, {1705, 5}, {1706, 6}, {1707, 7},
                   {1708, 8}});
        return true;
    case 123:
        // Values 7 and 8 share text 1679 and look alike in the list; both entries are needed so
        // that either value has a caption and keeps its own data. Lists 126 to 129 repeat the text
        // in the same way.
        Add(item, {{1676, 0}, {1685, 1}, {1687, 2}, {1686, 3}, {1690, 4}, {1684, 5}, {1683, 6}, {1679, 7},
                   {1679, 8}});
        return true;
    case 124:
        Add(item, {{1676, 0}, {1713, 1}, {1715, 2}, {1714, 3}, {1698, 4}, {1697, 5}, {1699, 6}, {1679, 7},
                   {1694, 8}});
        return true;
    case 125:
        Add(item, {{1689, 0}, {1673, 1}, {1672, 2}, {1677, 3}, {1692, 4}, {1695, 5}, {1674, 6}, {1693, 7},
                   {1696, 8}});
        return true;
    case 126:
        Add(item, {{1676, 0}, {1713, 1}, {1715, 2}, {1714, 3}, {1690, 4}, {1691, 5}, {1679, 6}, {1679, 7},
                   {1679, 8}});
        return true;
    case 127:
        Add(item, {{1689, 0}, {1673, 1}, {1672, 2}, {1678, 3}, {1677, 4}, {1688, 5}, {1674, 6}, {1679, 7},
                   {1679, 8}});
        return true;
    case 128:
        Add(item, {{1680, 0}, {1673, 1}, {1671, 2}, {1678, 3}, {1677, 4}, {1688, 5}, {1674, 6}, {1679, 7},
                   {1679, 8}});
        return true;
    case 129:
        Add(item, {{1676, 0}, {1681, 1}, {1194, 2}, {1682, 3}, {1679, 4}, {1679, 5}, {1679, 6}, {1679, 7},
                   {1679, 8}});
        return true;
    case 130:
        // Captions count from 1 and the data from 0, so the entry ending in "1" stores 0.
        item.AddChoice(GridItemText::Lang(327) + " 1", 0);
        item.AddChoice(GridItemText::Lang(327) + " 2", 1);
        Add(item, {{1729, 2}, {941, 255}});
        return true;
    case 133:
        Add(item, {{583, 0}, {584, 1}});
        // The option byte is read while filling, so the list has two or five entries. Neither form
        // uses data 2.
        if (GetApplicationState().GetOptionByte43() != 0)
            Add(item, {{2136, 3}, {2137, 4}, {2138, 5}});
        return true;
    case 134:
        // The data is the position in the table, not the number shown: "9600" stores 5. An entry
        // inserted in the middle must not shift the positions already in use.
        Add(item, {Fixed("110", 0), Fixed("300", 1), Fixed("1200", 2), Fixed("2400", 3), Fixed("4800", 4),
                   Fixed("9600", 5), Fixed("14400", 6), Fixed("19200", 7), Fixed("28800", 8), Fixed("31250", 9),
                   Fixed("38400", 10), Fixed("57600", 11), Fixed("115200", 12), Fixed("230400", 13),
                   Fixed("250000", 14), Fixed("460800", 15)});
        return true;
    case 135:
        Add(item, {Fixed("5", 0), Fixed("6", 1), Fixed("7", 2), Fixed("8", 3)});
        return true;
    case 136:
        Add(item, {Fixed("1", 0), Fixed("2", 1)});
        return true;
    case 137:
        Add(item, {{1100, 0}, {2154, 2}, {2155, 1}});
        return true;
    case 138:
        Add(item, {{2156, 0}, {2157, 1}});
        return true;
    case 144:
        // The data is about 100 divided by the frequency, that is a period in hundredths of a
        // second: 25 Hz stores 4 and 2 Hz stores 50, so a larger number means slower.
        Add(item, {Fixed("33 Hz", 3), Fixed("25 Hz", 4), Fixed("20 Hz", 5), Fixed("16.67 Hz", 6),
                   Fixed("14.28 Hz", 7), Fixed("12.5 Hz", 8), Fixed("11 Hz", 9), Fixed("10 Hz", 10),
                   Fixed("5 Hz", 20), Fixed("2 Hz", 50), Fixed("1 Hz", 100)});
        return true;
    case 145:
        Add(item, {{2156, 0}});
        return true;
    case 149:
        Add(item, {{727, 0}, {731, 1}});
        return true;
    case 152:
        Add(item, {{683, 255}, {684, 0}});
        return true;
    case 153:
        Add(item, {{1102, 0}, {681, 1}, {682, 2}});
        return true;
    case 154:
        Add(item, {{686, 0}, {685, 1}});
        return true;
    case 155:
        Add(item, {{1102, 0}, {718, 1}, {717, 2}});
        return true;
    case 157:
        Add(item, {{63, 2}, {2210, 1}, {2209, 0}});
        return true;
    case 158:
        Add(item, {{1101, 0}, {2139, 1}, {2140, 2}, {2141, 3}, {545, 5}});
        return true;
    case 161: case 162:
        for (int32_t value = 1; value <= 15; ++value)
            item.AddChoice(std::to_string(value), value);
        return true;
    case 163:
        Add(item, {{1101, 0}, {1065, 2}, {1064, 3}, {298, 5}});
        return true;
    case 164:
        // The percentages are in rising order, the data are not: 50% is 10, while 100% is 2. The
        // number before the equals sign repeats the data word, so the two have to be changed
        // together.
        Add(item, {Fixed("1=Up [0%]", 1), Fixed("6=Preset1 [12.5%]", 6), Fixed("7=Preset2 [25%]", 7),
                   Fixed("9=Preset3 [37.5%]", 9), Fixed("10=Preset4 [50%]", 10), Fixed("11=Preset5 [62.5%]", 11),
                   Fixed("13=Preset6 [75%]", 13), Fixed("14=Preset7 [87.5%]", 14), Fixed("2=Down [100%]", 2),
                   Fixed("4=SetPointA", 4), Fixed("8=SetPointB", 8), Fixed("12=SetPointC", 12)});
        return true;
    case 165:
        Add(item, {{1101, 0}, {2142, 4}});
        return true;
    case 166:
        // Caption and data come from the same number and cannot drift apart.
        for (int32_t kelvin : {50000, 20000, 15000, 10000, 8000, 6500, 6000, 5000, 4000, 3500, 3000, 2500, 2000,
                               1800, 1700})
            item.AddChoice(std::to_string(kelvin) + " K", kelvin);
        return true;
    case 167:
        Add(item, {{2648, 0}, {2649, 1}});
        return true;
    case 168:
        // The data of this list are minutes, so the 1440 of the leading entry is a full day.
        Add(item, {{1251, 1440}});
        for (int32_t minutes : {1, 2, 4, 5, 10, 15, 20, 24, 30, 60})
            item.AddChoice(std::to_string(minutes) + " " + GridItemText::Lang(972), minutes);
        return true;
    case 175:
        Add(item, {{1250, 0}, {1252, 1}});
        return true;
    case 177:
        Add(item, {{2816, 0}, {2817, 1}, {3296, 2}});
        return true;
    default:
        // Only an id without a case gets here; the item is left as it was and the caller does the
        // reporting.
        return false;
    }
}
} // namespace

void CPropertyEnumConstraints::AddEnumConstraints(CXTPPropertyGridItemEnum* item, uint32_t listId, uint32_t rawValue,
                                                  const CPropertiesSelection* selection)
{
    // Tested first because AddList and its helpers take the item by reference.
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!AddList(*item, listId, rawValue, selection)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "AddEnumConstraints - Unhandled: %u", listId);
        ReportAssert(kModule, __LINE__);
    }
}
