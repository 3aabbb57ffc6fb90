// CNodeFactory::LoadProducts and the built-in product table: a record for every
// node kind that is no product and for every generic and built-in product, in
// a fixed order, with the palette entries of the products offered for insertion.
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/NaturalCompare.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/Gtin.h"
#include "model/records/IdentifiableEntity.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "products/ProductCatalogue.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/ProductInfo.h"
#include "model/records/RVoxProductInfo.h"
#include "model/records/RouterProductInfo.h"

namespace {

#include "products/sample/EditionLabel.inc"
#include "products/sample/MakerCompanyPrefix.inc"

constexpr const char* kModule = "NodeFactory";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kNoText = -1;
constexpr int32_t kNoCategory = ProductLineItem::kNoCategory;
// The check of the palette entries reports under the table's own name.
constexpr const char* kTableModule = "StaticNodeData";
constexpr int kUnknownEntryLine = 1405;
// The category of a model row without a palette entry.
constexpr int32_t kNoEntry = -2;

enum class RecordClass { Entity, Identifiable, Product, DaliDevice, RVox, Router };

struct DaliLoad {
    int32_t minLevel = 1;
    double dcVoltage = 0;
    bool colour = false; // the colour device's primaries and temperature range
};

struct RVoxUnit {
    uint8_t code = 0;
    bool mains = false;
    int32_t temp = 0;
    int32_t current = 0;
    int32_t voltage = 0;
    double loadRating = 0;
};

struct RouterSubnets {
    int32_t dali = 0;
    int32_t rvox = 0;
    int32_t dmx = 0;
    int32_t type = -1;
};

// One base row. Model rows (the maker's own products) take their GTIN, icon,
// name and palette text from the sample data, by row number.
struct BaseRow {
    RecordClass cls;
    uint32_t subFamily;
    int32_t family;
    int32_t fallback = SF_None;
    int32_t nameText = kNoText; // node kinds
    const char* name = "";      // generic products; nullptr: the edition label
    double mA = 2;
    uint16_t channels = 1;
    int32_t icon = 0;
    int32_t identifyIcon = 0;
    DaliLoad dali{};
    RVoxUnit rvox{};
    RouterSubnets router{};
    bool model = false;
    int32_t paletteText = kNoText; // generic products; models: from the sample data
    int32_t category = kNoCategory;
};

constexpr BaseRow Kind(uint32_t subFamily, int32_t family, int32_t nameText, int32_t icon)
{
    return {.cls = RecordClass::Entity, .subFamily = subFamily, .family = family, .nameText = nameText, .icon = icon};
}

constexpr BaseRow Subnet(uint32_t subFamily, int32_t family, int32_t nameText, int32_t icon)
{
    BaseRow row = Kind(subFamily, family, nameText, icon);
    row.cls = RecordClass::Identifiable;
    return row;
}

constexpr BaseRow Router(uint32_t subFamily, int32_t family, int32_t fallback, const char* name, int32_t icon,
                         int32_t identifyIcon, int32_t dali)
{
    return {.cls = RecordClass::Router, .subFamily = subFamily, .family = family, .fallback = fallback,
            .name = name, .icon = icon, .identifyIcon = identifyIcon, .router = {dali, 0, 0, -1}};
}

constexpr BaseRow RVox(uint32_t subFamily, const char* name, int32_t icon, RVoxUnit unit)
{
    return {.cls = RecordClass::RVox, .subFamily = subFamily, .family = NF_RVoxDevice, .fallback = SF_RVox_AnyUnit,
            .name = name, .icon = icon, .identifyIcon = 8, .rvox = unit};
}

constexpr BaseRow Load(uint32_t subFamily, int32_t fallback, const char* name, int32_t icon, DaliLoad load,
                       int32_t paletteText = kNoText, int32_t category = kNoCategory)
{
    return {.cls = RecordClass::DaliDevice, .subFamily = subFamily, .family = NF_DaliDevice, .fallback = fallback,
            .name = name, .icon = icon, .identifyIcon = 8, .dali = load, .paletteText = paletteText,
            .category = category};
}

constexpr BaseRow Control(uint32_t subFamily, int32_t family, const char* name, double mA, int32_t icon,
                          int32_t identifyIcon)
{
    return {.cls = RecordClass::Product, .subFamily = subFamily, .family = family, .name = name, .mA = mA,
            .icon = icon, .identifyIcon = identifyIcon};
}

// A model row of the maker; category kNoEntry: the model has no palette entry.
constexpr BaseRow Model(RecordClass cls, uint32_t subFamily, int32_t fallback, double mA, uint16_t channels,
                        int32_t identifyIcon, int32_t category)
{
    int32_t family = NF_DaliControl;
    if (cls == RecordClass::DaliDevice)
        family = NF_DaliDevice;
    else if (cls == RecordClass::RVox)
        family = NF_RVoxDevice;
    return {.cls = cls, .subFamily = subFamily, .family = family, .fallback = fallback, .name = nullptr, .mA = mA,
            .channels = channels, .identifyIcon = identifyIcon, .model = true, .category = category};
}

constexpr BaseRow ModelLoad(uint32_t subFamily, int32_t fallback, int32_t minLevel, double mA, uint16_t channels,
                            int32_t category)
{
    BaseRow row = Model(RecordClass::DaliDevice, subFamily, fallback, mA, channels, 8, category);
    row.dali.minLevel = minLevel;
    return row;
}

constexpr BaseRow ModelRVox(uint32_t subFamily, uint8_t code, uint16_t channels)
{
    BaseRow row = Model(RecordClass::RVox, subFamily, SF_RVox_AnyUnit, 2, channels, 8, 39);
    row.rvox.code = code;
    return row;
}

constexpr BaseRow ModelControl(uint32_t subFamily, int32_t fallback, double mA, int32_t identifyIcon,
                               int32_t category)
{
    return Model(RecordClass::Product, subFamily, fallback, mA, 1, identifyIcon, category);
}


constexpr DaliLoad kLoad{};
constexpr DaliLoad kTarq{1, 12, false};
constexpr DaliLoad kConverter{136, 0, false};
constexpr DaliLoad kSwitched{254, 0, false};
constexpr DaliLoad kColourLoad{1, 0, true};

// Rows 1 to 148, in table order.
constexpr BaseRow kBaseRows[] = {
    Kind(0, NF_Workgroup, 2006, 0),
    Kind(1, NF_Root, 2006, 0),
    Kind(2, NF_Disco, 525, 170),
    Router(3, NF_Router, SF_Router, "Fallback Router", 40, 14, 2),
    ModelControl(4, SF_None, 2, 14, kNoCategory),
    Router(8, NF_Domain, SF_None, "Tessary Domain", 42, 22, 0),
    Router(9, NF_Domain, SF_None, nullptr, 42, 22, 1), // the edition label
    Subnet(5, NF_RVoxSubnet, 1729, 45),
    Subnet(6, NF_DMXSubnet, 585, 46),
    Subnet(7, NF_DaliSubnet, 327, 44),
    Kind(10, NF_History, 965, 170),
    Kind(156, NF_History, 546, 170),
    Kind(11, NF_GroupsRoot, 942, 2),
    Kind(12, NF_Group, 941, 2),
    Kind(13, NF_Group, 912, 3),
    Kind(14, NF_Group, 63, 4),
    Kind(157, NF_GroupsRoot, 937, 170),
    Kind(15, NF_ConditionRoot, 189, 23),
    Kind(16, NF_ConditionBracket, kNoText, 170),
    Kind(17, NF_ConditionBracket, 177, 24),
    Kind(18, NF_ConditionBracket, 180, 26),
    Kind(19, NF_ConditionBracket, 186, 25),
    Kind(20, NF_ConditionBracket, 183, 27),
    Kind(21, NF_ConditionTerm, 205, 29),
    Kind(22, NF_ConditionTerm, 199, 33),
    Kind(23, NF_ConditionTerm, 197, 32),
    Kind(24, NF_ConditionTerm, 192, 30),
    Kind(25, NF_ConditionTerm, 196, 31),
    Kind(26, NF_ConditionTerm, 191, 34),
    Kind(27, NF_ConditionTerm, 204, 35),
    Kind(28, NF_ConditionTerm, 194, 37),
    Kind(31, NF_ConditionTerm, 735, 38),
    Kind(30, NF_ConditionTerm, 203, 36),
    Kind(32, NF_SchedulerRoot, 1665, 16),
    Kind(33, NF_SchedulerEntry, 33, 17),
    Kind(34, NF_SchedulerEntry, 34, 22),
    Kind(35, NF_SchedulerEntry, 28, 18),
    Kind(36, NF_SchedulerEntry, 27, 19),
    Kind(37, NF_SchedulerEntry, 1252, 170),
    Kind(38, NF_SchedulerEntry, 1250, 170),
    Kind(39, NF_SchedulerEntry, 31, 20),
    Kind(40, NF_SchedulerEntry, 30, 21),
    Kind(42, NF_RouterRoot, 1255, 5),
    Kind(43, NF_RouterEntry, 19, 6),
    Kind(44, NF_RouterEntry, 8, 10),
    Kind(52, NF_RouterEntry, 18, 9),
    Kind(45, NF_RouterEntry, 23, 8),
    Kind(46, NF_RouterEntry, 13, 8),
    Kind(47, NF_RouterEntry, 5, 8),
    Kind(48, NF_RouterEntry, 25, 7),
    Kind(49, NF_RouterEntry, 14, 7),
    Kind(50, NF_RouterEntry, 6, 7),
    Kind(51, NF_RouterEntry, 9, 7),
    Kind(53, NF_RouterEntry, 26, 15),
    Kind(54, NF_RouterEntry, 1252, 7),
    Kind(55, NF_RouterEntry, 1250, 7),
    Kind(56, NF_RouterEntry, 2161, 12),
    Kind(57, NF_RouterEntry, 4, 14),
    Kind(58, NF_RouterEntry, 2105, 14),
    Kind(59, NF_RouterEntry, 2106, 14),
    Kind(60, NF_RouterEntry, 2623, 14),
    Kind(61, NF_RouterEntry, 15, 11),
    Kind(62, NF_RouterEntry, 17, 11),
    Kind(63, NF_RouterEntry, 2071, 13),
    // Generic products.
    RVox(65, "Dimmer", 55, {255, true, 1, 1, 1, 0}),
    RVox(64, "No Device", 56, {0, false, 0, 0, 0, 0}),
    RVox(70, "Relay Unit", 53, {254, false, 0, 0, 0, 0}),
    RVox(71, "Sine Wave Dimmer", 47, {248, true, 2, 1, 1, 0}),
    RVox(75, "SCR Dimmer", 49, {250, true, 1, 1, 1, 0}),
    RVox(72, "Transistor Dimmer", 51, {252, true, 1, 1, 2, 0}),
    RVox(73, "Universal Dimmer", 51, {252, true, 1, 1, 1, 0}),
    RVox(69, "Output Unit", 50, {251, false, 0, 0, 0, 0}),
    RVox(76, "Current Monitor Unit", 54, {253, false, 0, 2, 0, 0}),
    RVox(74, "Ruderora Duziza", 48, {249, true, 1, 0, 1, 0}),
    [] {
        BaseRow row = Control(77, NF_DMXDevice, "DMX Device", 2, 140, 22);
        row.paletteText = 1469;
        return row;
    }(),
    Load(78, SF_None, "DALI Fluorescent Ballast", 57, kLoad, 1461, 29),
    Load(80, SF_None, "DALI Fluorescent Ballast", 57, kLoad),
    Load(81, SF_FluorescentBallast, "DALI Tarq Ballast Single Lamp", 57, kTarq),
    Load(82, SF_FluorescentBallast, "DALI Tarq Ballast Multi Lamp", 57, kTarq),
    Load(83, SF_None, "DALI Emergency", 69, kLoad, 1460, 30),
    Load(84, SF_None, "DALI HID", 57, kLoad, 1462, 31),
    Load(85, SF_None, "DALI LV Halogen", 57, kLoad, 1464, 32),
    Load(86, SF_None, "DALI Dimmer", 58, kLoad, 1459, 1),
    Load(87, SF_None, "DALI1-10 Converter", 62, kConverter, 1457, 2),
    Load(88, SF_None, "DALI1-10 Converter", 62, kConverter),
    Load(89, SF_None, "DALI LED", 70, kLoad, 1463, 4),
    Load(90, SF_None, "DALI Relay", 60, kSwitched, 1465, 3),
    Load(91, SF_None, "DALI Colour", 71, kColourLoad, 1458, 33),
    Load(92, SF_None, "Faulty DALI Load", 57, kLoad),
    Control(93, NF_DaliControl, "", 2, 170, 8),
    Control(94, NF_DaliControl, "Unknown DALI Control", 2, 113, 8),
    Control(95, NF_DaliControl, "Faulty DALI Control", 2, 113, 8),
    Control(96, NF_DaliSubControl, "", 2, 170, 22),
    Control(131, NF_DaliControl, "MultiSensor", 15, 83, 10),
    Control(132, NF_DaliControl, "Presence Detector", 15, 84, 10),
    Control(133, NF_DaliControl, "Occupancy Sensor", 15, 84, 10),
    // The maker's models.
    ModelLoad(151, SF_None, 1, 2, 2, 3),
    ModelLoad(152, SF_Relay, 254, 2, 8, 3),
    ModelLoad(153, SF_Relay, 254, 2, 8, 3),
    ModelControl(97, SF_None, 10, 11, 22),
    ModelControl(98, SF_None, 10, 3, 21),
    ModelControl(99, SF_None, 10, 1, 21),
    ModelControl(100, SF_None, 10, 4, 5),
    ModelControl(101, SF_None, 10, 5, 5),
    ModelControl(103, SF_None, 10, 0, 5),
    ModelControl(104, SF_None, 10, 2, 5),
    ModelControl(105, SF_None, 10, 7, 5),
    ModelControl(106, 100, 10, 23, 6),
    ModelControl(107, 101, 10, 24, 6),
    ModelControl(109, 103, 10, 25, 6),
    ModelControl(110, 104, 10, 26, 6),
    ModelControl(111, 105, 10, 27, 6),
    ModelControl(112, SF_None, 10, 28, 6),
    ModelControl(113, SF_None, 10, 27, kNoEntry),
    ModelControl(114, SF_None, 10, 27, 7),
    ModelControl(115, SF_None, 10, 27, 7),
    ModelControl(116, SF_None, 10, 27, 7),
    ModelControl(117, SF_None, 10, 27, 7),
    ModelControl(118, SF_None, 10, 27, 7),
    ModelControl(119, SF_None, 10, 27, 7),
    ModelControl(120, SF_None, 10, 27, 7),
    ModelControl(121, SF_None, 10, 27, 7),
    ModelControl(154, SF_None, 20, 13, 20),
    ModelControl(154, SF_None, 20, 13, 20),
    ModelControl(154, SF_None, 20, 13, 20),
    ModelControl(128, SF_None, 10, 6, 25),
    ModelControl(130, SF_None, 15, 10, kNoEntry),
    ModelControl(135, SF_None, 15, 10, 24),
    ModelControl(134, SF_None, 10, 10, 24),
    ModelControl(138, SF_None, 10, 12, 23),
    ModelControl(139, 138, 15, 12, 23),
    ModelControl(137, SF_None, 10, 12, 23),
    ModelControl(140, SF_None, 20.5, 16, kNoEntry),
    ModelControl(141, SF_None, 22, 17, 9),
    ModelControl(142, SF_None, 19, 18, kNoEntry),
    ModelControl(143, SF_None, 19, 15, kNoEntry),
    ModelControl(144, SF_None, 22, 20, kNoEntry),
    ModelControl(146, SF_None, 35, 20, kNoEntry),
    ModelControl(145, SF_None, 22, 21, 9),
    ModelControl(147, SF_None, 35, 21, kNoEntry),
    ModelControl(129, SF_None, 10, 19, kNoEntry),
    ModelLoad(149, SF_1to10Convertor, 1, 0, 8, 2),
    ModelLoad(148, SF_1to10Convertor, 1, 0, 4, 2),
    ModelLoad(150, SF_1to10Convertor, 1, 0, 4, 2),
    ModelLoad(90, SF_Relay, 254, 0, 8, 3),
    ModelRVox(68, 242, 4),
    ModelRVox(67, 244, 8),
    ModelRVox(66, 245, 4),
};
static_assert(std::size(kBaseRows) == 148, "the base section has 148 rows");

// Row numbers count from 1.
constexpr int kFirstVariantRow = 149;

struct ModelSample {
    int row;
    uint32_t itemReference;
    int32_t icon;
    int32_t paletteText;
    const char* modelName;
};

constexpr ModelSample kModelSamples[] = {
#define MODEL_PRODUCT(row, item, icon, text, name) {row, item, icon, text, name},
#include "products/sample/BuiltInModelProducts.inc"
#undef MODEL_PRODUCT
};

// Every model row has exactly one sample line with a model name, and a palette text
// when it has a palette entry.
consteval bool ModelSamplesMatchRows()
{
    size_t models = 0;
    for (size_t i = 0; i < std::size(kBaseRows); ++i) {
        if (!kBaseRows[i].model)
            continue;
        ++models;
        int found = 0;
        for (const ModelSample& sample : kModelSamples) {
            if (sample.row != static_cast<int>(i + 1))
                continue;
            ++found;
            if ((sample.paletteText >= 0) != (kBaseRows[i].category != kNoEntry))
                return false;
            if (sample.modelName == nullptr || sample.modelName[0] == '\0')
                return false;
        }
        if (found != 1)
            return false;
    }
    return models == std::size(kModelSamples);
}
static_assert(ModelSamplesMatchRows(), "one sample line for each model row");

// Rows 149 to 182: variants, completed from the base record of their kind.
struct VariantRow {
    RecordClass cls;
    uint32_t subFamily;
    double mA;
    uint16_t channels;
    int32_t identifyIcon;
    RVoxUnit rvox{};
    RouterSubnets router{};
    int32_t category = kNoCategory;
};

constexpr VariantRow RVoxVariant(uint32_t subFamily, uint16_t channels, RVoxUnit unit, int32_t category)
{
    return {RecordClass::RVox, subFamily, 2, channels, 8, unit, {}, category};
}

constexpr VariantRow RouterVariant(int32_t dali, int32_t rvox, int32_t dmx, int32_t type)
{
    return {RecordClass::Router, SF_Router, 0, 1, 14, {}, {dali, rvox, dmx, type}, kNoCategory};
}

constexpr VariantRow SensorVariant(uint32_t subFamily, double mA)
{
    return {RecordClass::Product, subFamily, mA, 1, 10, {}, {}, 24};
}

constexpr VariantRow kVariantRows[] = {
    RVoxVariant(69, 8, {230, false, 0, 0, 0, 0}, 39),
    RVoxVariant(69, 2, {251, false, 0, 0, 0, 0}, 39),
    RVoxVariant(75, 8, {247, true, 1, 0, 1, 10}, 37),
    RVoxVariant(75, 4, {240, true, 1, 0, 1, 10}, 37),
    RVoxVariant(74, 4, {249, true, 1, 0, 1, 0}, 37),
    RVoxVariant(72, 4, {239, false, 1, 0, 1, 2.2}, 37),
    RVoxVariant(73, 4, {229, true, 1, 0, 1, 2.2}, 37),
    RVoxVariant(73, 8, {232, true, 1, 3, 1, 6}, 37),
    RVoxVariant(75, 1, {236, false, 0, 0, 1, 16}, 37),
    RVoxVariant(75, 1, {234, false, 0, 0, 1, 25}, 37),
    RVoxVariant(72, 2, {252, false, 0, 1, 1, 0}, 37),
    RVoxVariant(75, 2, {250, true, 1, 1, 1, 0}, 37),
    RVoxVariant(71, 2, {248, false, 0, 1, 1, 0}, 37),
    RVoxVariant(70, 8, {243, false, 0, 0, 0, 0}, 38),
    RVoxVariant(70, 4, {241, false, 0, 0, 0, 0}, 38),
    RVoxVariant(70, 8, {246, false, 0, 0, 0, 0}, 38),
    RVoxVariant(70, 8, {228, false, 0, 0, 0, 0}, 38),
    RVoxVariant(70, 1, {235, false, 0, 0, 0, 16}, 38),
    RVoxVariant(70, 1, {233, false, 0, 0, 0, 16}, 38),
    RVoxVariant(70, 8, {254, false, 0, 0, 0, 0}, 38),
    RouterVariant(1, 0, 0, 813),
    RouterVariant(2, 0, 0, 829),
    RouterVariant(2, 1, 1, 845),
    SensorVariant(132, 15),
    SensorVariant(131, 15),
    SensorVariant(132, 20),
    SensorVariant(132, 40),
    SensorVariant(131, 10),
    SensorVariant(132, 20),
    SensorVariant(133, 10),
    SensorVariant(132, 15),
    SensorVariant(133, 10),
    SensorVariant(131, 10),
    SensorVariant(131, 10),
};
static_assert(std::size(kVariantRows) == 34, "the variant section has 34 rows");

struct VariantSample {
    int row;
    uint32_t itemReference;
    int32_t paletteText;
    const char* modelName; // nullptr: named by the palette text
};

constexpr VariantSample kVariantSamples[] = {
#define VARIANT_PRODUCT(row, item, text, name) {row, item, text, name},
#include "products/sample/BuiltInVariantProducts.inc"
#undef VARIANT_PRODUCT
};
static_assert(std::size(kVariantSamples) == std::size(kVariantRows), "one sample line for each variant row");

consteval bool VariantSamplesInRowOrder()
{
    for (size_t i = 0; i < std::size(kVariantSamples); ++i) {
        if (kVariantSamples[i].row != kFirstVariantRow + static_cast<int>(i) || kVariantSamples[i].paletteText < 0)
            return false;
    }
    return true;
}
static_assert(VariantSamplesInRowOrder(), "variant samples follow the rows, each with a palette text");

struct DaliLoadGtin {
    uint32_t subFamily;
    uint32_t itemReference;
};

constexpr DaliLoadGtin kDaliLoadGtins[] = {
#define DALI_LOAD_GTIN(subFamily, item) {subFamily, item},
#include "products/sample/DaliLoadGtins.inc"
#undef DALI_LOAD_GTIN
};

// The kinds come in a fixed order: 82, eight 81, 82, eight 81, 82, 81, five 82, 80.
consteval bool DaliLoadKindsInOrder()
{
    constexpr uint32_t kinds[] = {82, 81, 81, 81, 81, 81, 81, 81, 81, 82, 81, 81, 81, 81,
                                  81, 81, 81, 81, 82, 81, 82, 82, 82, 82, 82, 80};
    if (std::size(kinds) != std::size(kDaliLoadGtins))
        return false;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        if (kDaliLoadGtins[i].subFamily != kinds[i])
            return false;
    }
    return true;
}
static_assert(DaliLoadKindsInOrder(), "26 ballast GTINs in the fixed order of kinds");

// A GTIN-13 of the maker: company prefix, item reference and the GS1 check digit.
uint64_t MakerGtin(uint32_t itemReference)
{
    return CGtin::Compose(kMakerCompanyPrefix, itemReference).GetValue();
}

std::string LanguageText(int32_t id)
{
    return GetLang().GetTextA(static_cast<uint32_t>(id));
}

const ModelSample* FindModelSample(int row)
{
    for (const ModelSample& sample : kModelSamples) {
        if (sample.row == row)
            return &sample;
    }
    return nullptr;
}

std::vector<ColourPoint> Primaries(const DaliLoad& load)
{
    if (!load.colour)
        return {};
    return {ColourPoint(0.2, 0.2), ColourPoint(0.25, 0.6), ColourPoint(0.5, 0.3)};
}

std::unique_ptr<CEntity> MakeBaseRecord(const BaseRow& row, const CProductId& id, const std::string& name,
                                        int32_t icon)
{
    switch (row.cls) {
    case RecordClass::Entity:
        return std::make_unique<CEntity>(id, row.family, row.nameText, icon);
    case RecordClass::Identifiable:
        return std::make_unique<CIdentifiableEntity>(id, row.family, row.nameText, icon);
    case RecordClass::Product:
        return std::make_unique<CProductInfo>(id, row.fallback, row.family, name, row.mA, row.channels, icon,
                                              row.identifyIcon);
    case RecordClass::DaliDevice: {
        const double minCct = row.dali.colour ? 20 : kNaN;
        const double maxCct = row.dali.colour ? 600 : kNaN;
        return std::make_unique<CDaliDeviceProductInfo>(id, row.fallback, name, row.mA, row.channels, icon,
                                                        row.identifyIcon, 0.0, row.dali.minLevel, 1,
                                                        row.dali.dcVoltage, Primaries(row.dali), minCct, maxCct,
                                                        0.0);
    }
    case RecordClass::RVox:
        return std::make_unique<CRVoxProductInfo>(id, row.fallback, name, row.mA, row.channels, icon,
                                                  row.identifyIcon, row.rvox.code, row.rvox.mains, row.rvox.temp,
                                                  row.rvox.current, row.rvox.voltage, row.rvox.loadRating);
    case RecordClass::Router:
        return std::make_unique<CRouterProductInfo>(id, row.fallback, row.family, name, row.mA, row.channels, icon,
                                                    row.identifyIcon, row.router.dali, row.router.rvox,
                                                    row.router.dmx, row.router.type);
    }
    return nullptr;
}

// Variants carry no icon of their own: icon index 0 takes the base record's later.
std::unique_ptr<CEntity> MakeVariantRecord(const VariantRow& row, const CProductId& id, const std::string& name)
{
    ProductIcons icons;
    icons.identifyIconIndex = row.identifyIcon;
    switch (row.cls) {
    case RecordClass::RVox:
        return std::make_unique<CRVoxProductInfo>(id, name, row.channels, 0, icons, row.mA, row.rvox.code,
                                                  row.rvox.mains, row.rvox.temp, row.rvox.current,
                                                  row.rvox.voltage, row.rvox.loadRating);
    case RecordClass::Router:
        return std::make_unique<CRouterProductInfo>(id, name, row.channels, 0, icons, row.mA, row.router.dali,
                                                    row.router.rvox, row.router.dmx, row.router.type);
    case RecordClass::Product:
        return std::make_unique<CProductInfo>(id, name, row.channels, 0, icons, row.mA);
    case RecordClass::Entity:
    case RecordClass::Identifiable:
    case RecordClass::DaliDevice:
        break;
    }
    return nullptr;
}

} // namespace

void CNodeFactory::AddDaliLoadGtinMap()
{
    for (const DaliLoadGtin& entry : kDaliLoadGtins)
        AddDaliLoadGtin(CProductId(entry.subFamily, MakerGtin(entry.itemReference)));
}

void CNodeFactory::AddBuiltInBaseRows()
{
    for (size_t i = 0; i < std::size(kBaseRows); ++i) {
        const BaseRow& row = kBaseRows[i];
        uint64_t gtin = 0;
        int32_t icon = row.icon;
        int32_t paletteText = row.paletteText;
        std::string name = row.name != nullptr ? row.name : kEditionDomainName;
        if (row.model) {
            const ModelSample* sample = FindModelSample(static_cast<int>(i + 1));
            if (sample == nullptr) { // the build checks this; kept safe all the same
                ReportAssert(kTableModule, __LINE__);
                continue;
            }
            gtin = MakerGtin(sample->itemReference);
            icon = sample->icon;
            paletteText = sample->paletteText;
            name = sample->modelName;
        }
        const CProductId id(row.subFamily, gtin);
        AddProduct(MakeBaseRecord(row, id, name, icon), true);
        if (paletteText >= 0)
            AddProductLineItem(std::make_unique<ProductLineItem>(LanguageText(paletteText), id, row.category));
    }
}

void CNodeFactory::AddBuiltInVariants()
{
    for (size_t i = 0; i < std::size(kVariantRows); ++i) {
        const VariantRow& row = kVariantRows[i];
        const VariantSample& sample = kVariantSamples[i];
        const CProductId id(row.subFamily, MakerGtin(sample.itemReference));
        const std::string text = LanguageText(sample.paletteText);
        AddProduct(MakeVariantRecord(row, id, sample.modelName != nullptr ? sample.modelName : text), false);
        AddProductLineItem(std::make_unique<ProductLineItem>(text, id, row.category));
    }
}

void CNodeFactory::MergeLateRecords(size_t from)
{
    for (size_t i = from; i < m_products.size(); ++i) {
        CEntity& record = *m_products[i];
        if (const CEntity* base = GetProductInfoBySubFamily(record.GetProductId().GetSubFamily()))
            record.MergeFrom(*base);
    }
}

void CNodeFactory::GiveLateRecordsDefaultIcons(size_t from)
{
    for (size_t i = from; i < m_products.size(); ++i) {
        CEntity& record = *m_products[i];
        if (record.GetIconIndex() != 0)
            continue;
        if (const CEntity* base = GetProductInfoBySubFamily(record.GetProductId().GetSubFamily()))
            record.SetIconIndex(base->GetIconIndex());
    }
}

void CNodeFactory::CheckAndSortProductLineItems()
{
    for (const auto& item : m_productLineItems) {
        // An entry that inserts nothing stays; it is only reported.
        if (GetProductInfo(item->GetProductId()) == nullptr)
            ReportAssert(kTableModule, kUnknownEntryLine);
    }
    std::stable_sort(m_productLineItems.begin(), m_productLineItems.end(),
                     [](const std::unique_ptr<ProductLineItem>& a, const std::unique_ptr<ProductLineItem>& b) {
                         return NaturalCompare(a->GetDisplayText(), b->GetDisplayText(), false) == -1;
                     });
}

void CNodeFactory::LoadProducts()
{
    if (!m_products.empty()) {
        // A second load would register every record twice.
        ReportAssert(kModule, __LINE__);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_languageCodeLock);
        m_languageCode.clear();
    }
    CObserverNotification& registry = GetObserverNotification();
    if (!registry.IsRegistered(this))
        registry.Register(this);
    GetLang().AttachObserver(this);

    AddDaliLoadGtinMap();
    AddBuiltInBaseRows();
    LoadDdpFiles();
    if (m_baseProductCount != m_products.size()) {
        // Only base records may come before the base count is taken.
        ReportAssert(kModule, __LINE__);
    }
    const size_t late = m_baseProductCount;
    AddBuiltInVariants();
    MergeLateRecords(late);
    LoadCatalogueFolder(GetProductsFolder(), *this);
    GiveLateRecordsDefaultIcons(late);
    CheckAndSortProductLineItems();
    BuildProductImageList();
}
