#include "system/Legacy42xFactory.h"

#include <cstring>

#include "system/42xBaseDaliDE.h"
#include "system/42xSysXDomain.h"
#include "system/42xSysXGroups.h"
#include "system/42xSysXRoot.h"
#include "system/42xSysXRoutingEntryBase.h"
#include "system/42xSysXVistrelDE.h"

namespace {

#include "system/sample/Legacy42xProductTypes.inc"

constexpr uint16_t kAny = 0;
constexpr uint16_t kAnyHigh = 270;
constexpr uint16_t kNone = 0xFFFF;
using V = C42xVariantSource;

// Field lengths, fields 0 to 15.
#define F(...) {__VA_ARGS__}
constexpr C42xClassInfo kPlain{"C42xSysXNode", F(0), 4, 0, kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kRoot{"C42xSysXRoot", F(8, 0, 8, 0, 0, 0, 0, 0, 44, 0, 4, 64, 0, 0, 4, 260), 1, 0xFFFF,
                              kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kDomain{"C42xSysXDomain", F(8, 4, 180, 0, 0, 0, 0, 4, 44, 128, 4, 216, 0, 0, 4, 280), 2,
                                0xFFF8, 233, 233, 257, V::None, false, false, false};
constexpr C42xClassInfo kDaliSubnet{"C42xDaliSubnet", F(8, 0, 4, 0, 0, 0, 0, 4, 44, 8, 4, 0, 0, 0, 4, 280), 3, 64,
                                    197, 202, kNone, V::None, false, false, false};
constexpr C42xClassInfo kVistrel{"C42xSysXVistrel", F(8, 0, 4, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 280), 3, 252,
                                 197, 202, kNone, V::None, false, false, false};
constexpr C42xClassInfo kDMXIn{"C42xSysXDMXIn", F(8, 0, 12, 0, 0, 0, 0, 0, 44, 0, 8, 0, 0, 0, 4, 280), 3, 512, 197,
                               202, kNone, V::None, false, false, false};
constexpr C42xClassInfo kDMXDE{"C42xSysXDMXDE", F(8, 0, 32, 140, 32, 0, 0, 4, 44, 4, 28, 0, 64, 0, 4, 280), 4,
                               0xFFFF, 232, 232, kNone, V::None, false, false, false};
constexpr C42xClassInfo kVistrelDE{"C42xSysXVistrelDE", F(8, 0, 12, 140, 32, 0, 0, 4, 44, 4, 44, 0, 64, 0, 4, 280),
                                   4, 0xFFFF, 231, 231, kNone, V::DeviceCode, true, false, false};
#define DALI_CONTROL(name, f2, f9)                                                                                    \
    constexpr C42xClassInfo name{#name, F(8, 4, f2, 0, 0, 0, 0, 4, 44, f9, 4, 0, 0, 0, 4, 280), 4, 0xFFFF, 229, 229, \
                                 kNone, V::None, false, false, true}
DALI_CONTROL(C42xButtonDE, 128, 64);
DALI_CONTROL(C42xSliderDE, 128, 64);
DALI_CONTROL(C42xRotaryDE, 128, 64);
DALI_CONTROL(C42xMSensorDE, 256, 64);
DALI_CONTROL(C42xRavikDE, 256, 64);
DALI_CONTROL(C42xTravlDE, 256, 64);
DALI_CONTROL(C42x617DE, 256, 64);
DALI_CONTROL(C42xUnrecDE, 256, 64);
DALI_CONTROL(C42xInputUnitDE, 256, 20);
DALI_CONTROL(C42xInputUnit358DE, 256, 20);
DALI_CONTROL(C42xMiniInputUnitDE, 128, 20);
DALI_CONTROL(C42xEnOceanGatewayDE, 32, 64);
DALI_CONTROL(C42xPT2xxDE, 64, 64);
#undef DALI_CONTROL
constexpr C42xClassInfo kLoad{"C42xLoadIntDE", F(8, 4, 128, 140, 32, 0, 0, 4, 44, 4, 28, 0, 64, 0, 4, 280), 4,
                              0xFFFF, 229, 229, kNone, V::LoadByte, true, true, false};
constexpr C42xClassInfo kRouter{"C42xSysXRouter", F(8, 0, 0, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 3, 0xFFFF, kAny,
                                kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kScheduler{"C42xSysXScheduler", F(8, 0, 16, 0, 0, 0, 0, 0, 44, 0, 4, 0, 4, 0, 4, 0), 3,
                                   0xFFFF, kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kConditions{"C42xSysXConditions", F(8, 0, 0, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 3, 4096,
                                    kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kGlobalGroups{"C42xSysXGroups", F(8, 0, 0, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 3, 0x4000,
                                      kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kLocalGroups{"C42xSysXGroups", F(8, 0, 0, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 3, 256,
                                     kAny, kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kEntry{"C42xSysXRoutingEntry", F(8, 0, 92, 0, 0, 0, 0, 0, 44, 0, 4, 76, 0, 0, 4, 0), 4, 0,
                               234, 234, kNone, V::EntryKind, false, false, false};
constexpr C42xClassInfo kScheduleEntry{"C42xSysXSchedulerEntry", F(8, 0, 92, 0, 0, 0, 0, 0, 44, 0, 4, 76, 0, 0, 4, 0),
                                       4, 0, 241, 241, kNone, V::EntryKind, false, false, false};
constexpr C42xClassInfo kGroup{"C42xSysXGroup", F(8, 0, 36, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 4, 0, kAny,
                               kAnyHigh, kNone, V::None, false, false, false};
constexpr C42xClassInfo kBracket{"C42xSysXBracket", F(8, 0, 4, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 4, 0xFFFF, 236,
                                 236, kNone, V::TermKind, false, false, false};
constexpr C42xClassInfo kTerm{"C42xSysXTerm", F(8, 0, 24, 0, 0, 0, 0, 0, 44, 0, 4, 0, 0, 0, 4, 0), 5, 0, 237, 237,
                              kNone, V::TermKind, false, false, false};
constexpr C42xClassInfo kLumivexKey{"C42xSysXLumivexKey", F(8, 0, 112, 0, 0, 0, 0, 0, 44, 0, 4, 16, 0, 0, 4, 280), 5, 0,
                                    kAny, kAnyHigh, kNone, V::KeyRecord, false, false, false};
#undef F

constexpr unsigned Total(const C42xClassInfo& info)
{
    unsigned total = 0;
    for (uint16_t length : info.lengths)
        total += length;
    return total;
}
static_assert(Total(kRoot) == 392 && Total(kDomain) == 872 && Total(kLoad) == 740 && Total(kDMXDE) == 640);
static_assert(Total(C42xButtonDE) == 540 && Total(C42xMSensorDE) == 668 && Total(C42xInputUnitDE) == 624);
static_assert(Total(C42xMiniInputUnitDE) == 496 && Total(C42xEnOceanGatewayDE) == 444 && Total(C42xPT2xxDE) == 476);
static_assert(Total(kDaliSubnet) == 356 && Total(kVistrelDE) == 636 && Total(kVistrel) == 344 && Total(kDMXIn) == 356);
static_assert(Total(kRouter) == 60 && Total(kEntry) == 228 && Total(kGroup) == 96 && Total(kScheduler) == 80);
static_assert(Total(kBracket) == 64 && Total(kLumivexKey) == 468 && Total(kTerm) == 84);

enum class Builds { None, Node, Parent, Root, Domain, Dali, Groups, Entry, Vistrel };

struct ClassChoice {
    const C42xClassInfo* info;
    Builds builds;
};

bool In(uint16_t type, uint16_t low, uint16_t high)
{
    return type >= low && type <= high;
}

ClassChoice ChooseClass(uint16_t type, bool localGroups)
{
    if (In(type, 197, 202))
        return {&kDomain, Builds::Domain};
    switch (type) {
    case 233: return {&kRoot, Builds::Root};
    case 229: return {&kDaliSubnet, Builds::Parent};
    case 231: return {&kVistrel, Builds::Parent};
    case 232: return {&kDMXIn, Builds::Parent};
    case 254: return {&kDMXDE, Builds::Parent};
    case 234: return {&kRouter, Builds::Parent};
    case 241: return {&kScheduler, Builds::Parent};
    case 235: return {&kEntry, Builds::Entry};
    case 242: return {&kScheduleEntry, Builds::Entry};
    case 239: return {localGroups ? &kLocalGroups : &kGlobalGroups, Builds::Groups};
    case 240: return {&kGroup, Builds::Node};
    case 236: return {&kConditions, Builds::Parent};
    case 237: return {&kBracket, Builds::Parent};
    case 238: return {&kTerm, Builds::Node};
    case 243: return {&kLumivexKey, Builds::Node};
    default: break;
    }
    if (In(type, 172, 196) || type == 230 || type == 270)
        return {&kVistrelDE, Builds::Vistrel};
    if (type == 0 || type == 25 || type == 85 || In(type, 93, 94) || type == 102)
        return {&C42xRotaryDE, Builds::Dali};
    if (In(type, 1, 2) || In(type, 86, 87) || In(type, 95, 96))
        return {&C42xSliderDE, Builds::Dali};
    if (In(type, 3, 24) || In(type, 88, 92) || In(type, 97, 101))
        return {&C42xButtonDE, Builds::Dali};
    if (In(type, 26, 27) || type == 103 || type == 215 || type == 217 || type == 226 || type == 228)
        return {&C42xUnrecDE, Builds::Dali};
    if (In(type, 28, 36) || type == 48)
        return {&C42xMSensorDE, Builds::Dali};
    if (In(type, 37, 43) || In(type, 52, 70) || In(type, 82, 84) || In(type, 105, 171) || In(type, 203, 213) ||
        type == 216 || In(type, 218, 225) || type == 227 || In(type, 265, 269))
        return {&kLoad, Builds::Dali};
    if (In(type, 44, 46))
        return {&C42xEnOceanGatewayDE, Builds::Dali};
    if (type == 47)
        return {&C42xInputUnitDE, Builds::Dali};
    if (type == 49 || type == 81)
        return {&C42xInputUnit358DE, Builds::Dali};
    if (In(type, 50, 51) || type == 104)
        return {&C42xMiniInputUnitDE, Builds::Dali};
    if (type == 71)
        return {&C42x617DE, Builds::Dali};
    if (type == 72)
        return {&C42xRavikDE, Builds::Dali};
    if (In(type, 73, 80))
        return {&C42xTravlDE, Builds::Dali};
    if (In(type, 263, 264))
        return {&C42xPT2xxDE, Builds::Dali};
    return {&kPlain, Builds::None};
}

// Bytes 5-7 of the internal kinds' ids (rows 203-262; bytes 0-4 are 0).
constexpr uint8_t kInternalIds[60][3] = {
    {0x00, 0x00, 0xF0}, {0x00, 0x01, 0xF0}, {0x00, 0x02, 0xF0}, {0x00, 0x03, 0xF0}, {0x00, 0x04, 0xF0},
    {0x00, 0x05, 0xF0}, {0x00, 0x06, 0xF0}, {0x00, 0x07, 0xF0}, {0x00, 0x08, 0xF0}, {0x00, 0x09, 0xF0},
    {0x00, 0x10, 0xF0}, {0x00, 0x11, 0xF0}, {0x99, 0x00, 0xF0}, {0x99, 0x01, 0xF0}, {0x99, 0x02, 0xF0},
    {0x00, 0x00, 0xF0}, {0x00, 0x00, 0xA1}, {0x00, 0x00, 0xA2}, {0x00, 0x00, 0xA3}, {0x00, 0x00, 0xA4},
    {0x00, 0x00, 0xA5}, {0x00, 0x00, 0xA6}, {0x00, 0x00, 0xA7}, {0x00, 0x10, 0x00}, {0x00, 0x00, 0xF1},
    {0x00, 0x10, 0x01}, {0x00, 0x20, 0xF0}, {0x00, 0x30, 0xF0}, {0x00, 0x40, 0xF0}, {0x00, 0x50, 0xF0},
    {0x00, 0x70, 0xF0}, {0x00, 0x80, 0xF0}, {0x01, 0x00, 0xF0}, {0x01, 0x10, 0xF0}, {0x01, 0x20, 0xF0},
    {0x01, 0x30, 0xF0}, {0x02, 0x90, 0xF0}, {0x03, 0x00, 0xF0}, {0x01, 0x60, 0xF0}, {0x01, 0x70, 0xF0},
    {0x01, 0x40, 0xF0}, {0x01, 0x50, 0xF0}, {0x01, 0x90, 0xF0}, {0x02, 0x00, 0xF0}, {0x02, 0x10, 0xF0},
    {0x02, 0x20, 0xF0}, {0x02, 0x30, 0xE0}, {0x02, 0x40, 0xE0}, {0x02, 0x60, 0xF0}, {0x02, 0x70, 0xF0},
    {0x02, 0x80, 0xF0}, {0x02, 0xE0, 0xF0}, {0x02, 0xA0, 0xF0}, {0x02, 0xB0, 0xF0}, {0x02, 0xC0, 0xF0},
    {0x02, 0xD0, 0xF0}, {0x03, 0x30, 0xF0}, {0x03, 0x40, 0xF0}, {0x03, 0x50, 0xF0}, {0x03, 0x60, 0xF0},
};

struct TypeTable {
    LegacyProductIdBytes rows[kLegacyProductTypeRows];
    TypeTable()
    {
        for (uint16_t row = 0; row < kLegacyProductTypeRows; ++row) {
            if (row >= 203 && row <= 262) {
                rows[row] = {};
                std::memcpy(rows[row].data() + 5, kInternalIds[row - 203], 3);
            } else {
                rows[row] = LegacyIdToBcd(kLegacySampleProductTypeCodes[row < 203 ? row : row - 60]);
            }
        }
    }
};

const TypeTable& GetTypeTable()
{
    static const TypeTable table;
    return table;
}

uint16_t TypeOfRow(uint16_t row)
{
    if (row >= 218 && row <= 225)
        return static_cast<uint16_t>(row - 15);
    if (row >= 226 && row <= 228)
        return static_cast<uint16_t>(row - 11);
    return row;
}

} // namespace

LegacyProductIdBytes LegacyIdToBcd(uint64_t value)
{
    LegacyProductIdBytes bytes{};
    for (int i = 7; i >= 0; --i) {
        const unsigned low = static_cast<unsigned>(value % 10);
        value /= 10;
        const unsigned high = static_cast<unsigned>(value % 10);
        value /= 10;
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((high << 4) | low);
    }
    return bytes;
}

uint16_t GetLegacyProductType(const uint8_t* productId)
{
    if (productId == nullptr)
        return k42xUnknownType;
    const TypeTable& table = GetTypeTable();
    for (uint16_t row = 0; row < kLegacyProductTypeRows; ++row)
        if (std::memcmp(table.rows[row].data(), productId, 8) == 0)
            return TypeOfRow(row);
    return k42xUnknownType;
}

LegacyProductIdBytes GetLegacyProductIdBytes(uint16_t type)
{
    return type < kLegacyProductTypeRows ? GetTypeTable().rows[type] : LegacyProductIdBytes{};
}

const C42xClassInfo& GetLegacyClassInfo(uint16_t type)
{
    return *ChooseClass(type, false).info;
}

std::unique_ptr<C42xSysXNode> CreateLegacyNode(uint32_t id, uint16_t type, bool localGroups)
{
    const ClassChoice choice = ChooseClass(type, localGroups);
    std::unique_ptr<C42xSysXNode> node;
    switch (choice.builds) {
    case Builds::None: return nullptr;
    case Builds::Root: return nullptr; // the legacy root is built by the import only
    case Builds::Node: node = std::make_unique<C42xSysXNode>(*choice.info); break;
    case Builds::Parent: node = std::make_unique<C42xSysXParent>(*choice.info); break;
    case Builds::Domain: node = std::make_unique<C42xSysXDomain>(*choice.info); break;
    case Builds::Dali: node = std::make_unique<C42xBaseDaliDE>(*choice.info); break;
    case Builds::Groups: node = std::make_unique<C42xSysXGroups>(*choice.info); break;
    case Builds::Entry: node = std::make_unique<C42xSysXRoutingEntryBase>(*choice.info); break;
    case Builds::Vistrel: node = std::make_unique<C42xSysXVistrelDE>(*choice.info); break;
    }
    node->SetProductType(type);
    // A DALI device refuses an id past the short addresses: it is then no node.
    if (!node->SetId(id))
        return nullptr;
    const LegacyProductIdBytes productId = GetLegacyProductIdBytes(type);
    bool changed = false;
    node->WriteField(changed, 0, productId.data(), 0, 7);
    return node;
}
