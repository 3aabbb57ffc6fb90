#include "tests/support/SampleDesign.h"

#include "devices/NodeClasses.h"
#include "logic/LogicNodeClasses.h"
#include "subnets/SubnetNodeClasses.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "devices/BaseDaliDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliEmergencyDE.h"
#include "foundation/Crc32.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEvent.h"
#include "logic/Scheduler.h"
#include "logic/XEvents.h"
#include "model/NodeGuid.h"
#include "model/BigSceneType.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/XParent.h"
#include "platform/ProgramFolder.h"
#include "products/NodeFactory.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/ProductId.h"
#include "model/records/RouterProductInfo.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"

namespace sampledesign {
namespace {

// Sample data: the routers' serial numbers count up from here.
constexpr uint32_t kFirstSerial = 0x00A20001;
// As LoadFinished leaves the local domain of an offline design.
constexpr uint32_t kDesignTolerance = 5;
constexpr uint32_t kModelLoadKind = 151; // a built-in model with its own GTIN

// The product a kind is offered as in the palette: its record's identity, so
// that a node of one of the maker's models carries the model's GTIN.
CProductId KindProduct(uint32_t subFamily)
{
    const CEntity* record = GetNodeFactory().GetProductInfoBySubFamily(subFamily);
    return record != nullptr ? record->GetProductId() : CProductId(subFamily, 0);
}

// The maker's router product with these lines; the fallback router when the
// table has none.
CProductId RouterProduct(int32_t dali, int32_t rvox, int32_t dmx)
{
    for (const auto& record : GetNodeFactory().GetProducts()) {
        const auto* router = dynamic_cast<const CRouterProductInfo*>(record.get());
        if (router != nullptr && router->GetProductId().GetSubFamily() == SF_Router &&
            router->GetProductId().GetGtin() != 0 && router->GetDaliSubnetCount() == dali &&
            router->GetRVoxSubnetCount() == rvox && router->GetDmxSubnetCount() == dmx)
            return router->GetProductId();
    }
    return CProductId(SF_Router, 0);
}

} // namespace

// A new node of the product under the parent at the id, placed as the
// design-file loader places the nodes it makes; null when it was not placed.
CXNode* Place(CXParent& parent, const CProductId& product, uint32_t id, const std::string& name)
{
    CXNode* node = GetNodeFactory().CreateNode(product, id, false);
    if (node == nullptr)
        return nullptr;
    node->SetDefaults(4);
    if (!parent.AddSubNode(node, 4, true)) {
        delete node;
        return nullptr;
    }
    if (!name.empty())
        node->SetName(name, false);
    return node;
}

CXParent* PlaceParent(CXParent& parent, const CProductId& product, uint32_t id, const std::string& name)
{
    return dynamic_cast<CXParent*>(Place(parent, product, id, name));
}

namespace {

void SetWorkgroup(CDiscoMsg& disco)
{
    const std::string name = kWorkgroupName;
    disco.SetWorkgroupName(name);
    disco.SetWorkgroupID(Crc32(name.data(), name.size()));
    disco.SetSubnetMask(IPv4(kNetmask));
}

// The container of that id among the router's children, made when it is missing.
CXParent* Container(CXDomain& router, uint32_t id, uint32_t kind)
{
    if (auto* existing = dynamic_cast<CXParent*>(router.GetChild(id)))
        return existing;
    return PlaceParent(router, CProductId(kind, 0), id, std::string());
}

bool AddLogicContainers(CXDomain& router)
{
    return Container(router, CXDomain::kGroupsId, SF_Groups) != nullptr &&
           Container(router, CXDomain::kConditionsId, SF_Conditions) != nullptr &&
           Container(router, CXDomain::kRoutingsId, SF_Routings) != nullptr &&
           Container(router, CXDomain::kSchedulerId, SF_Scheduler) != nullptr;
}

bool AddGroups(CXDomain& router)
{
    CXParent* groups = Container(router, CXDomain::kGroupsId, SF_Groups);
    if (groups == nullptr)
        return false;
    const char* const names[] = {"Sample offices", "Sample corridor"};
    for (size_t i = 0; i < std::size(kSampleGroups); ++i) {
        if (Place(*groups, CProductId(SF_Group, 0), kSampleGroups[i], names[i]) == nullptr)
            return false;
    }
    return true;
}

// An entry of the kind with its words set before its defaults, as the
// routing-entry views make one.
CXEvent* PlaceEntry(CXParent& routings, uint32_t kind, uint32_t id, const BigSceneType& trigger,
                    const BigSceneType& action, const std::string& name)
{
    auto* entry = dynamic_cast<CXEvent*>(Place(routings, CProductId(kind, 0), id, name));
    if (entry == nullptr)
        return nullptr;
    entry->SetAction(action.Word(), false);
    entry->SetTrigger(trigger.Word(), false);
    entry->SetDefaults(0);
    return entry;
}

// Sample data: the corridor's day curve, a Light-over-Time entry that a scene
// call on the corridor starts and that plays its curve on the corridor. Warm
// white at night, neutral at dawn (a point that keeps the level), daylight at
// noon, a white of the D65 point in the evening.
bool AddDayCurve(CXParent& routings, uint16_t corridor)
{
    CXEvent* curve = PlaceEntry(routings, SF_RE_ColourTempSequencer, kSampleLoTId, BigSceneType(corridor, 0, 0, 98),
                                BigSceneType(corridor, 0, 0, 98), kSampleLoTName);
    CColourAndIntensityPointsField* field = curve != nullptr ? curve->GetLoTPoints() : nullptr;
    if (field == nullptr)
        return false;
    auto point = [](uint32_t level, int16_t minutes, uint8_t kind, double first, double second) {
        LoTPoint p;
        p.intensity = level;
        p.minutes = minutes;
        p.colourKind = kind;
        // Mirek as it stands, chromaticity coordinates times 65536.
        p.first = static_cast<uint16_t>(kind == CColourAndIntensityPointsField::kColourXY ? first * 65536 : first);
        p.second = static_cast<uint16_t>(second * 65536);
        return p;
    };
    constexpr uint8_t kXY = CColourAndIntensityPointsField::kColourXY;
    constexpr uint8_t kCT = CColourAndIntensityPointsField::kColourTemperature;
    return field->SetPoints({point(20 * 512, 0, kXY, 0.4476, 0.4074), point(51202, 360, kXY, 0.3805, 0.3768),
                             point(51200, 720, kCT, 200, 0), point(60 * 512, 1080, kXY, 0.3127, 0.329),
                             point(20 * 512, 1440, kXY, 0.4476, 0.4074)});
}

// The offices (group 1) lead the corridor (group 2): a scene call in the
// offices lights the corridor for a while, the offices' off scene goes on to
// the corridor, and the corridor's scene calls are fixed light.
bool AddRoutingEntries(CXParent& routings)
{
    // The two built-in presence entries, as the container's thread makes them
    // when a design is opened.
    if (auto* events = dynamic_cast<CXEvents*>(&routings)) {
        events->CreateDefaultEntries();
        // Sample data: fixed identities in place of the fresh GUIDs, so that
        // the shipped file is what the generator makes.
        for (uint32_t address : {0u, 1u}) {
            if (CXNode* entry = routings.GetChild(address)) {
                entry->GetNodeData()->SetFieldU32(13, 0, 0x53414D50u, false);
                entry->GetNodeData()->SetFieldU32(13, 1, 0x4C450000u + address, false);
            }
        }
    }
    const uint16_t offices = static_cast<uint16_t>(kSampleGroups[0]);
    const uint16_t corridor = static_cast<uint16_t>(kSampleGroups[1]);
    CXEvent* link = PlaceEntry(routings, SF_RE_GroupLink, kSampleEntryId, BigSceneType(offices, 0, 0, 8),
                               BigSceneType(corridor, 0, 0, 8), "Sample corridor follows offices");
    if (link == nullptr)
        return false;
    link->SetLinkDuration(3000, false);
    // The offices' off scene reaches the corridor only after hours, so the
    // routing sequence from the offices carries the condition's groups.
    CXEvent* redirect = PlaceEntry(routings, SF_RE_SceneRedirect, kSampleRedirectId, BigSceneType(offices, 0, 15, 0),
                                   BigSceneType(corridor, 0, 15, 0), "Sample offices off to corridor");
    if (redirect == nullptr)
        return false;
    redirect->SetConditionRef(kSampleConditionId, false);
    if (PlaceEntry(routings, SF_RE_FixedLight, kSampleFixedLightId, BigSceneType(corridor, 0, 0, 14),
                   BigSceneType(corridor, 0, 0, 14), "Sample corridor fixed light") == nullptr)
        return false;
    if (!AddDayCurve(routings, corridor))
        return false;
    // The entries' run-time state as loading leaves it, so that a loaded
    // sample saves as it was shipped.
    std::vector<CXNode*> entries;
    dynamic_cast<CXParent&>(routings).GetChildren(entries);
    for (CXNode* entry : entries)
        entry->LoadFinished();
    return true;
}

bool AddLogic(CXDomain& local)
{
    CXParent* routings = Container(local, CXDomain::kRoutingsId, SF_Routings);
    CXParent* scheduler = Container(local, CXDomain::kSchedulerId, SF_Scheduler);
    CXParent* conditions = Container(local, CXDomain::kConditionsId, SF_Conditions);
    if (!AddGroups(local) || routings == nullptr || scheduler == nullptr || conditions == nullptr)
        return false;
    // The two built-in emergency-test schedules, as the scheduler's thread
    // makes them when a design is opened, with fixed sample identities.
    if (auto* schedules = dynamic_cast<CScheduler*>(scheduler)) {
        schedules->CreateDefaultSchedules();
        for (uint32_t address : {0u, 1u}) {
            if (CXNode* entry = scheduler->GetChild(address)) {
                entry->GetNodeData()->SetFieldU32(13, 0, 0x53414D50u, false);
                entry->GetNodeData()->SetFieldU32(13, 1, 0x53430000u + address, false);
            }
        }
    }
    CXParent* condition = PlaceParent(*conditions, CProductId(SF_Bracket_And, 0), kSampleConditionId,
                                      "Sample after hours");
    return AddRoutingEntries(*routings) &&
           Place(*scheduler, CProductId(SF_Schedule_Schedule, 0), kSampleScheduleId, "Sample evening off") &&
           condition != nullptr && Place(*condition, CProductId(SF_Term_TimeRange, 0), 1, "Sample evening");
}

void DescribeEmergencyUnit(CXNode& unit);
void DescribeColourPrimaries(CXNode& load);

// The devices of one line, the kinds taking turns.
bool AddDevices(CXParent& line, uint32_t count, uint32_t lineNumber)
{
    const CProductId kinds[] = {KindProduct(SF_LED), KindProduct(SF_LED), KindProduct(SF_Colour),
                                KindProduct(kModelLoadKind), KindProduct(SF_Emergency), KindProduct(SF_Dimmer),
                                KindProduct(SF_FluorescentBallast)};
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = "Sample luminaire " + std::to_string(lineNumber) + "." + std::to_string(i + 1);
        CXNode* device = Place(line, kinds[i % std::size(kinds)], i, name);
        if (device == nullptr)
            return false;
        // The random address each luminaire drew when its line was
        // commissioned, by which the line moves it to another short address.
        // Sample data: the numbers are made up, one range per line.
        if (auto* dali = dynamic_cast<CBaseDaliDE*>(device))
            dali->SetRandomAddress(0x100000 * lineNumber + 0x0357A1 * (i + 1), false);
        if (device->GetSubFamily() == SF_Emergency)
            DescribeEmergencyUnit(*device);
        if (dynamic_cast<CDaliColourDE*>(device) != nullptr)
            DescribeColourPrimaries(*device);
    }
    return true;
}

// The first three luminaires light the offices, the next three the
// corridor: the router's records and the design's follow the joins. The
// address of the scene-button panel among the controls (AddControls).
constexpr uint32_t kSceneButtonsAddress = 43;
// The start-up mode a command line without a mode switch leaves.
constexpr int32_t kOrdinaryStartUpMode = 5;
void JoinSampleGroups(CXParent& line)
{
    // The loads join as after an ordinary start of the program, which keeps
    // their groups in the system's membership list; in the other start-up
    // modes a load's join sets a group bit of its DALI gear instead.
    CApplicationState& state = GetApplicationState();
    const int32_t mode = state.GetStartUpMode();
    state.SetStartUpMode(kOrdinaryStartUpMode);
    constexpr uint32_t kPerGroup = 3;
    for (uint32_t i = 0; i < kPerGroup * std::size(kSampleGroups); ++i) {
        if (CXNode* device = line.GetChild(i))
            device->AddToGroup(kSampleGroups[i / kPerGroup], 0);
    }
    // Sample data: the scene-button panel's keys work the offices, as a
    // room's wall panel does.
    if (auto* panel = dynamic_cast<CBaseDaliDE*>(line.GetChild(kSceneButtonsAddress)))
        panel->SetKeyGroups(kSampleGroups[0], false);
    state.SetStartUpMode(mode);
}

// One control device of each kind an installation has on its lines, after
// the loads: a multisensor, a rotary, a dual slider, a button panel with four
// scene keys (in the offices' group, JoinSampleGroups), the control device with four scene
// keys, an off key and the up and down keys, the two input units, a Ravik
// panel, a Travl keypad and an EnOcean gateway.
bool AddControls(CXParent& line)
{
    struct Control {
        uint32_t subFamily;
        const char* name;
    };
    static constexpr Control kControls[kSampleControlCount] = {{SF_MultiSensor, "Sample multisensor"},
                                            {SF_Rotary, "Sample rotary"},
                                            {SF_Slider2, "Sample dual slider"},
                                            {103, "Sample scene buttons"},
                                            {119, "Sample control panel"},
                                            {137, "Sample input unit"},
                                            {139, "Sample mini input unit"},
                                            {129, "Sample Ravik panel"},
                                            {141, "Sample Travl keypad"},
                                            {154, "Sample EnOcean gateway"}};
    constexpr uint32_t kFirstAddress = 40;
    uint32_t address = kFirstAddress;
    for (const Control& control : kControls) {
        CXNode* device = Place(line, KindProduct(control.subFamily), address++, control.name);
        if (device == nullptr)
            return false;
        // As a device added to a design gets its keys.
        device->CreateChildren();
    }
    return true;
}

// An emergency unit as its features and battery replies leave it: a
// self-contained non-maintained unit that tests itself, battery charged, rated
// for three hours. Without the features the unit's type is unknown and its
// settings cannot be edited.
void DescribeEmergencyUnit(CXNode& unit)
{
    constexpr unsigned kStatusField = 10;
    const uint8_t features = 0x09; // integral emergency gear, auto-test capability
    const uint8_t battery = 254;
    // Sample data: a 3-hour unit, in the gear's 2-minute units.
    const uint8_t rated = 90;
    unit.GetNodeData()->SetFieldBytes(kStatusField, 13, &features, false, 1);
    unit.GetNodeData()->SetFieldBytes(kStatusField, 12, &battery, false, 1);
    unit.GetNodeData()->SetFieldBytes(CLoadIntDE::kImageField, CDaliEmergencyDE::kRatedDurationByte, &rated, false, 1);
}

// A colour load as its gear's primaries leave it: three primaries, the x and
// y of each as 16-bit fractions, big-endian, then the count. Sample data: a
// red, a green and a blue much as RGB luminaires have them.
void DescribeColourPrimaries(CXNode& load)
{
    constexpr double kPrimaries[][2] = {{0.68, 0.31}, {0.20, 0.70}, {0.15, 0.06}};
    uint8_t bytes[4 * std::size(kPrimaries)] = {};
    size_t at = 0;
    for (const auto& primary : kPrimaries) {
        for (const double coordinate : primary) {
            const auto word = static_cast<uint16_t>(coordinate * 65536);
            bytes[at++] = static_cast<uint8_t>(word >> 8);
            bytes[at++] = static_cast<uint8_t>(word & 0xFF);
        }
    }
    const uint8_t count[2] = {0, static_cast<uint8_t>(std::size(kPrimaries))};
    NodeData* data = load.GetNodeData();
    for (size_t i = 0; i < sizeof(bytes); ++i)
        data->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kPrimariesOffset + i, bytes[i], false);
    for (size_t i = 0; i < sizeof(count); ++i)
        data->SetFieldByte(CDaliColourDE::kColourField, CDaliColourDE::kChannelCountOffset + i, count[i], false);
}

// A DMX line (the router's next child id) with its channels, from 1.
bool AddDmxLine(CXDomain& router, uint32_t lineId, uint32_t channels)
{
    CXParent* line = PlaceParent(router, CProductId(SF_DMXSubnet, 0), lineId, std::string());
    if (line == nullptr)
        return false;
    for (uint32_t channel = 1; channel <= channels; ++channel) {
        if (Place(*line, CProductId(SF_DMXDevice, 0), channel, "Sample DMX channel " + std::to_string(channel)) ==
            nullptr)
            return false;
    }
    return true;
}

// An RVox bus (the router's next child id) with one channel of each sample unit.
bool AddRVoxBus(CXDomain& router, uint32_t busId)
{
    CXParent* bus = PlaceParent(router, CProductId(SF_RVoxSubnet, 0), busId, std::string());
    if (bus == nullptr)
        return false;
    const struct {
        uint32_t kind;
        const char* name;
    } units[kSampleRVoxChannels] = {{SF_RVox_UniversalDimmer, "Sample RVox dimmer"},
                                    {SF_RVox_RelayUnit, "Sample RVox relay"},
                                    {SF_RVox_SineWaveDimmer, "Sample RVox sine-wave dimmer"}};
    for (uint32_t channel = 0; channel < kSampleRVoxChannels; ++channel) {
        if (Place(*bus, CProductId(units[channel].kind, 0), channel, units[channel].name) == nullptr)
            return false;
    }
    return true;
}

} // namespace

CXDomain* AddRouter(CSysXRoot& root, uint32_t index)
{
    const IPv4 address(kFirstRouterAddress + index);
    // One router product for all: the one that runs the first router's DMX
    // line and RVox bus besides its DALI lines.
    const CProductId product = RouterProduct(2, 1, 1);
    CXNode* made = GetNodeFactory().CreateNode(product, CSysXRoot::RouterIdOf(address), false);
    auto* router = dynamic_cast<CXDomain*>(made);
    if (router == nullptr) {
        delete made;
        return nullptr;
    }
    router->SetDefaults(4);
    router->SetIPv4(address);
    router->SetClusterMask(IPv4(kNetmask));
    router->SetSerialNumber(kFirstSerial + index);
    // A router's unique id carries its serial number, by which the root finds a group's routers.
    router->SetUniqueID(kFirstSerial + index, 0, false);
    router->EnsureRouterMemberId();
    router->ChangeDiscoMsg(
        [index, &product](CDiscoMsg& disco) {
            SetWorkgroup(disco);
            // A router tells its product in its record.
            disco.SetGTIN(product.GetGtin());
            return disco.SetRouterName("Sample router " + std::to_string(index + 1));
        },
        false);
    if (!root.AddRouter(router)) {
        delete router;
        return nullptr;
    }
    return router;
}


CSysXRoot* CreateSampleAppRoot()
{
    CWorkgroup record;
    record.SetName(kWorkgroupName, false);
    record.SetInterface(IPv4Interface("eth0", IPv4(kDesignAddress), IPv4(kNetmask), IPv4(), IPv4()));
    return CreateSysXRoot(record, nullptr, false);
}

void LoadBuiltInProducts(const std::string& emptyDataFolder)
{
    setenv(kCommonDataFolderVariable, emptyDataFolder.c_str(), 1);
    CNodeFactory& factory = GetNodeFactory();
    factory.ClearForTests();
    factory.LoadProducts();
    RegisterNodeClasses(factory);
    RegisterLogicNodeClasses(factory);
    RegisterSubnetNodeClasses(factory);
    // The process-wide local node keeps its product record across loads.
    CXDomain& local = GetLocalNode();
    local.SetProductInfo(factory.GetProductInfoBySubFamily(local.GetSubFamily()));
}

void UnloadProducts()
{
    GetNodeFactory().ClearForTests();
    GetLocalNode().SetProductInfo(nullptr);
}

std::unique_ptr<CSysXRoot> NewDesignRoot()
{
    auto root = std::make_unique<CSysXRoot>(CProductId(SF_Root, 0), 0,
                                            GetNodeFactory().GetProductInfoBySubFamily(SF_Root));
    PrepareDesignRoot(*root);
    return root;
}

void PrepareDesignRoot(CSysXRoot& root)
{
    root.SetName(kWorkgroupName, false);
    if (CXDomain* local = root.RecreateDesignRoot(IPv4(kDesignAddress), SF_Domain_Tessary)) {
        local->EnsureRouterMemberId();
        local->ChangeDiscoMsg(
            [](CDiscoMsg& disco) {
                SetWorkgroup(disco);
                return disco.SetMasterLifetime(kDesignTolerance);
            },
            false);
    }
}

bool BuildDesign(CSysXRoot& root, const Shape& shape)
{
    CXDomain* local = root.GetLocalDomain();
    if (local == nullptr || !AddLogicContainers(*local))
        return false;
    if (shape.withLogic && !AddLogic(*local))
        return false;
    for (uint32_t r = 0; r < shape.routers; ++r) {
        // A router of a design keeps its own record of the groups it takes
        // part in; its copies of the logic are made when the logic is handed
        // out to the routers, at the end.
        CXDomain* router = AddRouter(root, r);
        if (router == nullptr || Container(*router, CXDomain::kGroupsId, SF_Groups) == nullptr)
            return false;
        if (shape.withLogic && r == 0 && !AddGroups(*router))
            return false;
        const uint32_t lines = r < shape.routersWithLines ? shape.daliLinesPerRouter : 0;
        for (uint32_t line = 0; line < lines; ++line) {
            auto* subnet = dynamic_cast<CXParent*>(router->GetChild(line));
            if (subnet == nullptr)
                subnet = PlaceParent(*router, CProductId(SF_DaliSubnet, 0), line, std::string());
            if (subnet == nullptr || !AddDevices(*subnet, shape.devicesPerLine, line + 1))
                return false;
            if (shape.withControls && r == 0 && line == 0 && !AddControls(*subnet))
                return false;
        }
        if (r == 0 && shape.dmxChannels != 0 && !AddDmxLine(*router, lines, shape.dmxChannels))
            return false;
        if (r == 0 && shape.withRVox && !AddRVoxBus(*router, lines + (shape.dmxChannels != 0 ? 1 : 0)))
            return false;
    }
    if (shape.withLogic) {
        // The luminaires join their groups once every router is in place.
        const std::vector<CXDomain*> routers = root.GetRouters();
        // The routers' containers of the logic they are to be handed.
        for (CXDomain* router : routers)
            router->CreateLogicContainers();
        auto* line = routers.empty() ? nullptr : dynamic_cast<CXParent*>(routers.front()->GetChild(0));
        if (line != nullptr)
            JoinSampleGroups(*line);
        // A design made offline has no masters from discovery to find a
        // router's cluster siblings by: the group repair gives the siblings
        // their records, as an engineer's repair would.
        root.ValidateAndRepairGroups(true);
        // Each router takes its share of the design's logic, as a design
        // handed out to its routers has it.
        root.CleanAllLogic();
    }
    return true;
}

std::vector<CXNode*> LineDevices(CXNode* node)
{
    std::vector<CXNode*> devices;
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr)
        return devices;
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    for (CXNode* child : children) {
        if (node->GetSubFamily() == SF_DaliSubnet) {
            devices.push_back(child);
        } else {
            const std::vector<CXNode*> below = LineDevices(child);
            devices.insert(devices.end(), below.begin(), below.end());
        }
    }
    return devices;
}

namespace {

constexpr uint32_t kFirstCountedGuid = 0x5A300000;
uint32_t g_NextGuid = kFirstCountedGuid;

bool CountedGuid(NodeGuid& out)
{
    out = NodeGuid{};
    out.Data1 = g_NextGuid++;
    return true;
}

} // namespace

bool WriteSampleDesign(const std::string& path)
{
    // Made as the program makes a design after an ordinary start, whose
    // devices keep their limits in their scene tables.
    CApplicationState& state = GetApplicationState();
    const int32_t mode = state.GetStartUpMode();
    state.SetStartUpMode(kOrdinaryStartUpMode);
    // Built in application mode 0 whatever mode the process was left in (a
    // main frame that opened a design leaves it in mode 1): in mode 1 a line
    // hands no group membership up to its router, and the routers would miss
    // their records of the groups and with them their share of the logic.
    const int32_t applicationMode = state.GetApplicationMode();
    state.SetApplicationMode(0);
    // The identities the design's nodes are given are counted, not drawn, so
    // that the generator makes the same file each time.
    g_NextGuid = kFirstCountedGuid;
    SetNodeGuidSource(&CountedGuid);
    std::unique_ptr<CSysXRoot> root = NewDesignRoot();
    const bool built = BuildDesign(*root, kSampleShape);
    CWin32FileMngr file(path);
    const bool written = built && file.Write(root.get(), false);
    root.reset();
    SetNodeGuidSource(nullptr);
    state.SetApplicationMode(applicationMode);
    state.SetStartUpMode(mode);
    return written;
}

std::string ShippedSamplePath()
{
    return platform::GetResourceFolder() + "/designs/Sample.tessary";
}

} // namespace sampledesign
