// Design files end to end: the shipped sample is the generator's output, it
// loads into an application root made by the root factory, and what is saved
// again is what was loaded; every record of a saved file follows its node; an
// opened design has its built-in entries, whatever the containers' threads have done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devices/DMXDE.h"
#include "devices/RVoxDE.h"
#include "devices/BaseDaliDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliEmergencyDE.h"
#include "devices/LumivexKey.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "model/NodeLayouts.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/records/Gtin.h"
#include "model/records/RouterProductInfo.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "model/EventLinkSequence.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "tests/support/DesignFileRecords.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace sampledesign;

constexpr size_t kHeaderSize = 8;
constexpr unsigned kNameBytes = 24; // the kind name at the start of a file record's payload

// A group's scene record is what the opened design recalled since (its
// logic runs), not what the file gave it: cleared for the comparison.
void ClearGroupSceneRecord(CXMsg& msg)
{
    constexpr unsigned kSceneRecordField = 11;
    uint8_t* payload = msg.GetPayload();
    const uint16_t size = msg.GetPayloadSize();
    uint32_t operation = 0;
    if (payload == nullptr || size < kNameBytes || !msg.TryGetOperation(operation) ||
        std::strncmp(reinterpret_cast<const char*>(payload), "Group", kNameBytes) != 0)
        return;
    const uint16_t mask = static_cast<uint16_t>(operation & 0xFFFF);
    if ((mask & (1u << kSceneRecordField)) == 0)
        return;
    size_t offset = 0;
    for (unsigned n = 0; n < kSceneRecordField; ++n)
        if (mask & (1u << n))
            offset += kXGroupLayout.ends[n] - (n == 0 ? 0 : kXGroupLayout.ends[n - 1]);
    const size_t length = kXGroupLayout.ends[kSceneRecordField] - kXGroupLayout.ends[kSceneRecordField - 1];
    if (offset + length <= size)
        std::memset(payload + offset, 0, length);
}

// A record as it compares across saves: expanded, with its time-stamp word
// and a group's scene record cleared.
std::vector<uint8_t> Comparable(const DesignFileRecord& record)
{
    SysXMsgBuffer words = record.words;
    CXMsg msg;
    if (msg.ChangeTree(words.data(), false) && msg.HasTimeStamp())
        msg.SetTimeStamp(0);
    if (msg.GetLength() > 0)
        ClearGroupSceneRecord(msg);
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    return std::vector<uint8_t>(bytes, bytes + (words[0] & SYSX_HDR_LENGTH));
}

// Two design files hold the same design: the same version word and the same
// records, apart from the file's and the records' time stamps.
void ExpectSameDesign(const std::string& expected, const std::string& actual)
{
    const std::string a = ReadText(expected);
    const std::string b = ReadText(actual);
    ASSERT_GE(a.size(), kHeaderSize);
    ASSERT_GE(b.size(), kHeaderSize);
    EXPECT_EQ(a.substr(0, 4), b.substr(0, 4)) << "version word";
    const auto left = ReadDesignFileRecords(expected, kHeaderSize);
    const auto right = ReadDesignFileRecords(actual, kHeaderSize);
    ASSERT_EQ(left.size(), right.size());
    for (size_t i = 0; i < left.size(); ++i) {
        const std::vector<uint8_t> a = Comparable(left[i]);
        const std::vector<uint8_t> b = Comparable(right[i]);
        if (a == b)
            continue;
        std::string differences;
        for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
            const int x = k < a.size() ? a[k] : -1;
            const int y = k < b.size() ? b[k] : -1;
            if (x != y && differences.size() < 400)
                differences += " @" + std::to_string(k) + ":" + std::to_string(x) + "/" + std::to_string(y);
        }
        ADD_FAILURE() << "record " << i << " of " << a.size() << " and " << b.size() << " bytes differs at" << differences;
    }
}

class DesignFileRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LoadBuiltInProducts(data.path);
    }
    void TearDown() override
    {
        DestroyFactoryRoot(root);
        UnloadProducts();
    }

    // The shell's way of opening a design: a new application root from the
    // factory, then the file loaded into it.
    void Open(const std::string& path)
    {
        root.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(CXNode::GetAppRoot(), root.get());
        CWin32FileMngr file(path);
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
    }

    void SaveTo(const std::string& path)
    {
        CWin32FileMngr file(path);
        ASSERT_TRUE(file.Write(root.get(), false));
    }

    CXParent* Child(CXNode* parent, uint32_t id)
    {
        auto* holder = dynamic_cast<CXParent*>(parent);
        return holder != nullptr ? dynamic_cast<CXParent*>(holder->GetChild(id)) : nullptr;
    }
    CXNode* Leaf(CXNode* parent, uint32_t id)
    {
        auto* holder = dynamic_cast<CXParent*>(parent);
        return holder != nullptr ? holder->GetChild(id) : nullptr;
    }

    TempFolder data{"tessary-design-data"};
    TempFolder folder{"tessary-design"};
    std::unique_ptr<CSysXRoot> root;
};

// Run from the source folder to renew the shipped sample after a change.
TEST_F(DesignFileRoundTripTest, DISABLED_WriteSampleDesign)
{
    ASSERT_TRUE(WriteSampleDesign("resources/designs/Sample.tessary"));
}

// Whatever application mode the process is in: a main frame that opened a
// design leaves it in mode 1, and the next test makes its sample after that.
TEST_F(DesignFileRoundTripTest, ShippedSampleIsWhatTheGeneratorMakes)
{
    CApplicationState& state = GetApplicationState();
    const int32_t saved = state.GetApplicationMode();
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE("application mode " + std::to_string(mode));
        state.SetApplicationMode(mode);
        const std::string made = folder / ("Sample" + std::to_string(mode) + ".tessary");
        EXPECT_TRUE(WriteSampleDesign(made));
        ExpectSameDesign(ShippedSamplePath(), made);
        EXPECT_EQ(state.GetApplicationMode(), mode) << "the process's mode as it was";
    }
    state.SetApplicationMode(saved);
}

TEST_F(DesignFileRoundTripTest, SampleLoadsWithItsRoutersLinesDevicesAndLogic)
{
    Open(ShippedSamplePath());
    EXPECT_EQ(LinesContaining("Reading file parts OK").size(), 1u);
    EXPECT_EQ(LinesContaining("File load finished!").size(), 1u);
    // The loaded groups are checked, and the sound sample has nothing to mend.
    EXPECT_EQ(LinesContaining("ValidateAndRepairGroups - bRepair=0 phase 1 of 1 step 2").size(), 1u);
    EXPECT_EQ(root->ValidateAndRepairGroups(false), 0);

    const std::vector<CXDomain*> routers = root->GetRouters();
    ASSERT_EQ(routers.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(routers[i]->GetIPv4(), IPv4(kFirstRouterAddress + i));
        EXPECT_EQ(routers[i]->GetClusterMask(), IPv4(kNetmask));
        EXPECT_NE(routers[i]->GetGroupsContainer(), nullptr) << "router " << i;
    }

    // The first router's DALI line and its devices, in the order they were placed.
    CXParent* line = Child(routers[0], 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSubFamily(), static_cast<uint32_t>(SF_DaliSubnet));
    const uint32_t kinds[] = {SF_LED, SF_LED, SF_Colour, 151, SF_Emergency, SF_Dimmer, SF_FluorescentBallast};
    ASSERT_EQ(line->GetChildCount(), std::size(kinds) + kSampleControlCount);
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
        CXNode* device = line->GetChild(i);
        ASSERT_NE(device, nullptr) << i;
        EXPECT_EQ(device->GetSubFamily(), kinds[i]) << i;
        EXPECT_EQ(device->GetName(), "Sample luminaire 1." + std::to_string(i + 1));
    }
    EXPECT_NE(line->GetChild(3)->GetGTIN(), 0u) << "the model keeps its GTIN";
    EXPECT_NE(dynamic_cast<CDaliColourDE*>(line->GetChild(2)), nullptr) << "a colour load of its own class";
    // The loads come back with the limits their gear was given, in either start-up mode.
    auto* led = dynamic_cast<CDevice*>(line->GetChild(0));
    ASSERT_NE(led, nullptr);
    CApplicationState& state = GetApplicationState();
    const int32_t mode = state.GetStartUpMode();
    for (const int32_t startUp : {0, 5}) {
        state.SetStartUpMode(startUp);
        EXPECT_EQ(led->GetMaxLevel(), CDevice::kLevelFull) << "start-up mode " << startUp;
        EXPECT_LE(led->GetMinLevel(), CDevice::kLevelFull) << "start-up mode " << startUp;
    }
    state.SetStartUpMode(mode);
    EXPECT_NE(dynamic_cast<CDaliEmergencyDE*>(line->GetChild(4)), nullptr) << "an emergency unit of its own class";
    // The control devices after the loads, each of its own class with the keys it was made with.
    const struct {
        uint32_t subFamily;
        size_t keys;
    } controls[kSampleControlCount] = {
        // The device's keys and its remote's seven; the input units' inputs; the gateway has none.
        {SF_MultiSensor, 3 + 7}, {SF_Rotary, 2 + 7}, {SF_Slider2, 2 + 7}, {103, 5 + 7}, {119, 7 + 7},
        {137, 8}, {139, 4}, {129, 11 + 7}, {141, 6 + 7}, {154, 0}};
    for (uint32_t i = 0; i < kSampleControlCount; ++i) {
        SCOPED_TRACE(i);
        auto* control = dynamic_cast<CBaseDaliDE*>(line->GetChild(40 + i));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetSubFamily(), controls[i].subFamily);
        EXPECT_EQ(control->GetChildCount(), controls[i].keys);
    }
    // The DMX line after the DALI line, its channels from 1.
    CXParent* dmx = Child(routers[0], 1);
    ASSERT_NE(dmx, nullptr);
    EXPECT_EQ(dmx->GetSubFamily(), static_cast<uint32_t>(SF_DMXSubnet));
    ASSERT_EQ(dmx->GetChildCount(), kSampleShape.dmxChannels);
    for (uint32_t channel = 1; channel <= kSampleShape.dmxChannels; ++channel) {
        auto* device = dynamic_cast<CDMXDE*>(dmx->GetChild(channel));
        ASSERT_NE(device, nullptr) << channel;
        EXPECT_EQ(device->GetName(), "Sample DMX channel " + std::to_string(channel));
    }
    // The RVox bus after the DMX line, its channels from 0 with the kinds they were made with.
    CXParent* rvox = Child(routers[0], 2);
    ASSERT_NE(rvox, nullptr);
    EXPECT_EQ(rvox->GetSubFamily(), static_cast<uint32_t>(SF_RVoxSubnet));
    ASSERT_EQ(rvox->GetChildCount(), kSampleRVoxChannels);
    const uint32_t units[kSampleRVoxChannels] = {SF_RVox_UniversalDimmer, SF_RVox_RelayUnit,
                                                 SF_RVox_SineWaveDimmer};
    for (uint32_t channel = 0; channel < kSampleRVoxChannels; ++channel) {
        auto* device = dynamic_cast<CRVoxDE*>(rvox->GetChild(channel));
        ASSERT_NE(device, nullptr) << channel;
        EXPECT_EQ(device->GetSubFamily(), units[channel]);
        EXPECT_EQ(device->GetSettingsByte(0), 0xD3) << "the channel's default settings";
    }
    EXPECT_EQ(Child(routers[1], 0), nullptr) << "the second router has no line";
    // The first router's luminaires light both groups: its records list it,
    // and the design's list its cluster.
    const uint32_t member = routers[0]->GetRouterMemberId();
    const uint32_t cluster = routers[0]->GetNetworkAddress().Stored();
    for (const uint32_t group : kSampleGroups) {
        auto* record = dynamic_cast<CXGroup*>(Leaf(routers[0]->GetGroupsContainer(), group));
        ASSERT_NE(record, nullptr) << group;
        EXPECT_TRUE(record->IsRouterMember(NetU32(member).Stored())) << group;
        EXPECT_TRUE(record->IsClusterMember(cluster)) << group;
        EXPECT_TRUE(line->GetChild(3 * (group - kSampleGroups[0]))->IsInGroup(group, 1)) << group;
    }

    // Each router holds its share of the logic: the first the entries of the
    // groups its luminaires light and the condition they wait for, the second none of them.
    for (const uint32_t id : {kSampleEntryId, kSampleRedirectId, kSampleFixedLightId}) {
        ASSERT_NE(routers[0]->GetRoutingsContainer(), nullptr);
        ASSERT_NE(routers[1]->GetRoutingsContainer(), nullptr);
        EXPECT_NE(routers[0]->GetRoutingsContainer()->GetChild(id), nullptr) << id;
        EXPECT_EQ(routers[1]->GetRoutingsContainer()->GetChild(id), nullptr) << id;
    }
    ASSERT_NE(routers[0]->GetConditionsContainer(), nullptr);
    EXPECT_NE(routers[0]->GetConditionsContainer()->GetChild(kSampleConditionId), nullptr);
    EXPECT_EQ(routers[1]->GetConditionsContainer()->GetChild(kSampleConditionId), nullptr);

    // The design's logic in the local domain, which took the design's address.
    CXDomain* local = root->GetLocalDomain();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetIPv4(), IPv4(kDesignAddress));
    EXPECT_EQ(local->GetID(), CSysXRoot::RouterIdOf(IPv4(kDesignAddress)));
    CXParent* groups = local->GetGroupsContainer();
    ASSERT_NE(groups, nullptr);
    // The design's groups in their own class, beside the Ungrouped group that
    // every workgroup has and no file holds.
    EXPECT_EQ(groups->GetChildCount(), std::size(kSampleGroups) + 1);
    EXPECT_NE(dynamic_cast<CXGroup*>(Leaf(groups, 0)), nullptr);
    auto* corridor = dynamic_cast<CXGroup*>(Leaf(groups, kSampleGroups[1]));
    ASSERT_NE(corridor, nullptr);
    EXPECT_EQ(corridor->GetName(), "Sample corridor");
    EXPECT_TRUE(corridor->IsClusterMember(cluster));
    // The routing entries in their own classes: the two built-in presence
    // entries, then the offices' link, redirect, the corridor's fixed light and day curve.
    auto* routings = dynamic_cast<CXEvents*>(local->GetChild(CXDomain::kRoutingsId));
    ASSERT_NE(routings, nullptr);
    const struct {
        uint32_t id;
        uint32_t kind;
        uint32_t trigger;
        uint32_t action;
    } entries[] = {{0, SF_RE_PresenceRedirect, 0x00000004, 0x00000004},
                   {1, SF_RE_PresenceRedirect, 0x00001004, 0x00000004},
                   {kSampleEntryId, SF_RE_GroupLink, 0x00010008, 0x00020008},
                   {kSampleRedirectId, SF_RE_SceneRedirect, 0x00010F00, 0x00020F00},
                   {kSampleFixedLightId, SF_RE_FixedLight, 0x0002000E, 0x0002000E},
                   {kSampleLoTId, SF_RE_ColourTempSequencer, 0x00020062, 0x00020062}};
    EXPECT_EQ(routings->GetChildCount(), std::size(entries));
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        auto* entry = dynamic_cast<CXEvent*>(routings->GetChild(e.id));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSubFamily(), e.kind);
        EXPECT_EQ(entry->GetTrigger(), e.trigger);
        EXPECT_EQ(entry->GetAction(), e.action);
        EXPECT_EQ(routings->FindForwardEntry(CXEvents::TriggerKeyOf(*entry), false) != nullptr, true);
    }
    EXPECT_EQ(dynamic_cast<CXEvent*>(routings->GetChild(kSampleEntryId))->GetLinkDuration(), 3000u);
    // The day curve keeps its points, the keep-level point among them.
    const CColourAndIntensityPointsField* curve = dynamic_cast<CXEvent*>(routings->GetChild(kSampleLoTId))->GetLoTPoints();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetPointCount(), 5u);
    EXPECT_EQ(curve->GetPoint(1).intensity, 51202u);
    EXPECT_EQ(curve->GetPoint(4).minutes, 1440);
    EXPECT_EQ(routings->GetChild(kSampleRedirectId)->GetConditionRef(), kSampleConditionId);
    // Loading worked out the routing sequences: the link and the redirect both
    // lead from the offices to the corridor, one chain of groups kept once.
    EXPECT_EQ(routings->GetSequenceState(), 0u);
    std::vector<EventLinkSequence*> sequences;
    routings->CalculateGroupSequences({}, sequences, false, true);
    ASSERT_EQ(sequences.size(), 1u);
    for (const EventLinkSequence* sequence : sequences) {
        ASSERT_EQ(sequence->size(), 2u);
        EXPECT_EQ(sequence->front().Group(), kSampleGroups[0]);
        EXPECT_EQ(sequence->back().Group(), kSampleGroups[1]);
    }
    CXNode* schedule = Leaf(Child(local, CXDomain::kSchedulerId), kSampleScheduleId);
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->GetSubFamily(), static_cast<uint32_t>(SF_Schedule_Schedule));
    CXParent* condition = Child(local->GetConditionsContainer(), kSampleConditionId);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->GetSubFamily(), static_cast<uint32_t>(SF_Bracket_And));
    EXPECT_EQ(condition->GetChildCount(), 1u);
}

// What a user reads of the sample's hardware: each router is one of the
// maker's router products with its GTIN, each line is labelled by its kind,
// and each device names its product, a model carrying its own GTIN.
TEST_F(DesignFileRoundTripTest, SampleHardwareNamesItsProductsAndTheirGtins)
{
    Open(ShippedSamplePath());
    const CNodeFactory& factory = GetNodeFactory();
    auto readable = [](const std::string& name) { return !name.empty() && name.find("Model_") == std::string::npos; };
    // The node carries a GTIN the table knows, the one of the node's own product.
    auto expectKnownGtin = [&factory](const CXNode& node) {
        const uint64_t gtin = node.GetGTIN();
        EXPECT_NE(gtin, 0u);
        EXPECT_TRUE(CGtin(gtin).IsCheckDigitValid()) << gtin;
        EXPECT_EQ(factory.FindProductInfoByGtin(static_cast<int32_t>(node.GetFamily()), gtin), node.GetProductInfo());
    };

    const std::vector<CXDomain*> routers = root->GetRouters();
    ASSERT_EQ(routers.size(), 2u);
    size_t models = 0;
    for (CXDomain* router : routers) {
        SCOPED_TRACE(IPv4Text(router->GetIPv4()));
        const auto* product = dynamic_cast<const CRouterProductInfo*>(router->GetProductInfo());
        ASSERT_NE(product, nullptr);
        EXPECT_NE(product, factory.GetProductInfoBySubFamily(SF_Router)) << "not the fallback router";
        EXPECT_TRUE(readable(router->GetTypeName())) << router->GetTypeName();
        expectKnownGtin(*router);
        EXPECT_EQ(router->GetDiscoMsg().GetGTIN(), router->GetGTIN()) << "the router's record tells its product";

        std::vector<CXNode*> lines;
        router->GetChildren(lines);
        int32_t counts[3] = {0, 0, 0}; // DALI, RVox, DMX
        for (CXNode* node : lines) {
            const uint32_t family = node->GetFamily();
            if (family != NF_DaliSubnet && family != NF_RVoxSubnet && family != NF_DMXSubnet)
                continue;
            ++counts[family];
            auto* line = dynamic_cast<CXParent*>(node);
            ASSERT_NE(line, nullptr);
            const std::string label = line->GetFullName();
            EXPECT_TRUE(readable(line->GetTypeName())) << label;
            EXPECT_EQ(label.rfind(line->GetTypeName() + " @ ", 0), 0u) << label;
            std::vector<CXNode*> devices;
            line->GetChildren(devices);
            for (CXNode* device : devices) {
                SCOPED_TRACE(device->GetName());
                EXPECT_TRUE(readable(device->GetTypeName())) << device->GetTypeName();
                ASSERT_NE(device->GetProductInfo(), nullptr);
                if (device->GetProductInfo()->GetProductId().GetGtin() == 0)
                    continue; // a generic product, of no maker in particular
                ++models;
                expectKnownGtin(*device);
            }
        }
        // The product has the lines the router was given.
        EXPECT_GE(product->GetDaliSubnetCount(), counts[NF_DaliSubnet]);
        EXPECT_GE(product->GetRVoxSubnetCount(), counts[NF_RVoxSubnet]);
        EXPECT_GE(product->GetDmxSubnetCount(), counts[NF_DMXSubnet]);
    }
    // The model load and the control devices but the multisensor, a generic product.
    EXPECT_EQ(models, 1 + kSampleControlCount - 1);
}

// A file stores no key labels: the keys of a loaded design take theirs from
// their devices, the same a fresh device of that product gives its keys, and
// keep them through a save and a reload.
// A key keeps its groups in its own records only: loaded, it joins them
// again, so that a group lists the control devices that work it.
TEST_F(DesignFileRoundTripTest, LoadedKeysAreMembersOfTheGroupsTheyWork)
{
    Open(ShippedSamplePath());
    const std::vector<CXDomain*> routers = root->GetRouters();
    ASSERT_FALSE(routers.empty());
    CXParent* line = Child(routers[0], 0);
    ASSERT_NE(line, nullptr);
    constexpr uint32_t kSceneButtonsAddress = 43;
    auto* panel = dynamic_cast<CXParent*>(line->GetChild(kSceneButtonsAddress));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "Sample scene buttons");
    CXNode* offices = Leaf(root->GetLocalDomain()->GetGroupsContainer(), kSampleGroups[0]);
    CXNode* corridor = Leaf(root->GetLocalDomain()->GetGroupsContainer(), kSampleGroups[1]);
    ASSERT_NE(offices, nullptr);
    ASSERT_NE(corridor, nullptr);
    std::vector<CXNode*> keys;
    panel->GetChildren(keys);
    std::erase(keys, nullptr);
    ASSERT_FALSE(keys.empty());
    for (CXNode* key : keys) {
        EXPECT_TRUE(offices->Associated(key)) << key->GetID();
        EXPECT_FALSE(corridor->Associated(key)) << key->GetID();
    }
}

TEST_F(DesignFileRoundTripTest, LoadedKeysCarryTheLabelsTheirDevicesGiveThem)
{
    struct Label {
        uint32_t functionCode;
        int32_t parameter;
        std::string title;
    };
    // The labels of the keys a fresh device of the device's product makes, by key id.
    // Its key count too, which the device keeps beside its keys.
    auto freshLabels = [](CXParent& line, const CXNode& device, uint16_t& keyCount) {
        std::map<uint32_t, Label> labels;
        constexpr uint32_t kScratchAddress = 63;
        auto* twin = dynamic_cast<CXParent*>(Place(line, device.GetProductId(), kScratchAddress, std::string()));
        if (twin == nullptr) {
            ADD_FAILURE() << "no fresh " << device.GetName();
            return labels;
        }
        twin->CreateChildren();
        if (const auto* dali = dynamic_cast<const CBaseDaliDE*>(twin))
            keyCount = dali->GetKeyCount16();
        std::vector<CXNode*> keys;
        twin->GetChildren(keys);
        for (const CXNode* node : keys)
            if (const auto* key = dynamic_cast<const CLumivexKey*>(node))
                labels[key->GetID()] = {key->GetFunctionCode(), key->GetParameter(), key->GetTitle()};
        line.DeleteChildByID(kScratchAddress, 0);
        return labels;
    };
    auto expectDeviceLabels = [&]() {
        CXParent* line = Child(root->GetRouters().front(), 0);
        ASSERT_NE(line, nullptr);
        size_t keysSeen = 0;
        for (uint32_t i = 0; i < kSampleControlCount; ++i) {
            auto* device = dynamic_cast<CXParent*>(line->GetChild(40 + i));
            ASSERT_NE(device, nullptr) << i;
            SCOPED_TRACE(device->GetName());
            uint16_t freshKeyCount = 0;
            const std::map<uint32_t, Label> fresh = freshLabels(*line, *device, freshKeyCount);
            std::vector<CXNode*> keys;
            device->GetChildren(keys);
            ASSERT_EQ(keys.size(), fresh.size());
            const auto* dali = dynamic_cast<const CBaseDaliDE*>(device);
            ASSERT_NE(dali, nullptr);
            EXPECT_EQ(dali->GetKeyCount16(), freshKeyCount) << "the key count";
            for (const CXNode* node : keys) {
                const auto* key = dynamic_cast<const CLumivexKey*>(node);
                ASSERT_NE(key, nullptr);
                SCOPED_TRACE(key->GetID());
                const auto made = fresh.find(key->GetID());
                ASSERT_NE(made, fresh.end());
                EXPECT_EQ(key->GetFunctionCode(), made->second.functionCode);
                EXPECT_EQ(key->GetParameter(), made->second.parameter);
                EXPECT_EQ(key->GetTitle(), made->second.title);
                const std::string title = key->GetTitle();
                if (made->second.parameter != 0) {
                    EXPECT_FALSE(title.size() >= 3 && title.compare(title.size() - 3, 3, ": 0") == 0) << title;
                }
                ++keysSeen;
            }
        }
        EXPECT_GT(keysSeen, 0u);
    };

    Open(ShippedSamplePath());
    {
        SCOPED_TRACE("opened");
        expectDeviceLabels();
    }
    const std::string saved = folder / "keys.tessary";
    SaveTo(saved);
    DestroyFactoryRoot(root);
    Open(saved);
    {
        SCOPED_TRACE("saved and opened again");
        expectDeviceLabels();
    }
}

TEST_F(DesignFileRoundTripTest, SaveLoadAndSaveAgainGiveTheSameRecords)
{
    const std::string first = folder / "first.tessary";
    const std::string second = folder / "second.tessary";
    std::unique_ptr<CSysXRoot> design = NewDesignRoot();
    // Larger than the sample: three routers of two full DALI lines each.
    ASSERT_TRUE(BuildDesign(*design, Shape{3, 3, 2, 64, true}));
    {
        CWin32FileMngr file(first);
        ASSERT_TRUE(file.Write(design.get(), false));
    }
    design.reset();

    Open(first);
    SaveTo(second);
    ExpectSameDesign(first, second);

    // And the shipped sample comes back as it is.
    DestroyFactoryRoot(root);
    Open(ShippedSamplePath());
    const std::string sample = folder / "sample.tessary";
    SaveTo(sample);
    ExpectSameDesign(ShippedSamplePath(), sample);
}

// A file record of the node as the saver makes it, uncompressed, with another
// kind's name in place of the node's, the payload cut to size bytes (0 keeps
// it whole), and addressed to the sibling at id.
std::string RecordOfAnotherKind(CXNode& node, const char* kind, uint16_t size, uint32_t id)
{
    SysXMsgBuffer words{};
    node.BuildFileRecord(words.data());
    CXMsg msg;
    if (!msg.ChangeTree(words.data(), false) || msg.GetPayloadSize() < kNameBytes ||
        !msg.SetAddressValue(static_cast<uint16_t>(msg.GetChainWordCount() - 1), id)) {
        ADD_FAILURE() << "no record of " << node.GetNameAtAddress();
        return std::string();
    }
    std::memset(msg.GetPayload(), 0, kNameBytes);
    std::memcpy(msg.GetPayload(), kind, std::strlen(kind));
    if (size != 0)
        msg.SetPayloadLength(size);
    return std::string(reinterpret_cast<const char*>(words.data()), words[0] & SYSX_HDR_LENGTH);
}

// The node's file record with an empty field mask.
std::string RecordWithoutFields(CXNode& node)
{
    SysXMsgBuffer words{};
    node.BuildFileRecord(words.data());
    CXMsg msg;
    if (!msg.ChangeTree(words.data(), false)) {
        ADD_FAILURE() << "no record of " << node.GetNameAtAddress();
        return std::string();
    }
    msg.SetOperation(SysXMakeOperation(SysXUIBrowseFile, 0));
    return std::string(reinterpret_cast<const char*>(words.data()), words[0] & SYSX_HDR_LENGTH);
}

// A record of another kind for a node that is there replaces the node only
// when it makes a node of that kind that can be placed there, and never a
// router's logic container; a record without fields deletes nothing. Any
// other is refused, and the node there stays with everything below it.
TEST_F(DesignFileRoundTripTest, ARecordOfAnotherKindThatMakesNoNodeLeavesTheNodeThere)
{
    Open(ShippedSamplePath());
    const std::string sound = folder / "sound.tessary";
    SaveTo(sound);
    CXDomain* router = root->GetRouters().at(0);
    CXParent* localGroups = root->GetLocalDomain()->GetGroupsContainer();
    CXParent* routerGroups = router->GetGroupsContainer();
    CXParent* line = Child(router, 0);
    ASSERT_NE(localGroups, nullptr);
    ASSERT_NE(routerGroups, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(localGroups->GetChildCount(), 0u);
    ASSERT_EQ(routerGroups->GetChildCount(), std::size(kSampleGroups));
    constexpr const char* kContainerStays = "would take the place of the";
    constexpr const char* kDoesNotFit = "does not fit the fields of its kind; refused";
    constexpr const char* kNotPlaced = "names a kind that cannot be placed here; refused";
    constexpr const char* kNoRecord = "is no node's record";
    const struct {
        const char* what;
        std::string record;
        const char* refusal;
    } cases[] = {
        {"a groups container's record naming a group, cut short",
         RecordOfAnotherKind(*localGroups, "Group", 13, localGroups->GetID()), kContainerStays},
        // Another container's kind fits a container's fields.
        {"a groups container's record naming conditions",
         RecordOfAnotherKind(*routerGroups, "Conditions", 0, routerGroups->GetID()), kContainerStays},
        {"a line's record naming a groups container", RecordOfAnotherKind(*line, "Groups", 0, line->GetID()),
         kDoesNotFit},
        // A group takes a container's fields, but a router holds no group.
        {"a container's fields as a group at a line", RecordOfAnotherKind(*routerGroups, "Group", 0, line->GetID()),
         kNotPlaced},
        // It would delete the line and its devices.
        {"a line's record without fields", RecordWithoutFields(*line), kNoRecord},
    };
    std::string damaged = ReadText(sound);
    for (const auto& c : cases) {
        ASSERT_FALSE(c.record.empty()) << c.what;
        damaged += c.record;
    }
    const std::string path = folder / "damaged.tessary";
    WriteText(path, damaged);
    DestroyFactoryRoot(root);

    CaptureLog();
    Open(path);
    for (const char* refusal : {kContainerStays, kDoesNotFit, kNotPlaced, kNoRecord}) {
        const auto expected = std::count_if(std::begin(cases), std::end(cases),
                                            [refusal](const auto& c) { return c.refusal == refusal; });
        EXPECT_EQ(LinesContaining(refusal).size(), static_cast<size_t>(expected)) << refusal;
    }
    EXPECT_TRUE(LinesContaining("Had to delete child").empty());
    ASSERT_NE(root->GetRouters().at(0)->GetGroupsContainer(), nullptr);
    EXPECT_EQ(root->GetRouters().at(0)->GetGroupsContainer()->GetChildCount(), std::size(kSampleGroups));
    const std::string again = folder / "again.tessary";
    SaveTo(again);
    ExpectSameDesign(sound, again);
}

// A router record whose address names another router id than the one it is
// filed under: its children follow it under the filed id, so that id holds and
// the address takes it; a save then reloads with every child in place.
TEST_F(DesignFileRoundTripTest, ARouterRecordWhoseAddressNamesAnotherIdKeepsItsChildren)
{
    Open(ShippedSamplePath());
    const std::string sound = folder / "sound.tessary";
    SaveTo(sound);
    CXDomain* router = root->GetRouters().at(0);
    const uint32_t id = router->GetID();
    const uint32_t children = router->GetChildCount();
    ASSERT_GT(children, 0u);
    const IPv4 address = router->GetIPv4();
    router->SetIPv4(IPv4((address.Get() & 0xFF000000u) | 0x00FFFDEDu));
    SysXMsgBuffer words{};
    router->BuildFileRecord(words.data());
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(words.data(), false));
    ASSERT_TRUE(msg.SetAddressValue(static_cast<uint16_t>(msg.GetChainWordCount() - 1), id));
    const std::string path = folder / "damaged.tessary";
    WriteText(path, ReadText(sound) + std::string(reinterpret_cast<const char*>(words.data()),
                                                  words[0] & SYSX_HDR_LENGTH));
    DestroyFactoryRoot(root);

    CaptureLog();
    Open(path);
    EXPECT_EQ(LinesContaining("names address 192.255.253.237 of router 0xfffded").size(), 1u);
    ASSERT_EQ(root->GetRouters().at(0)->GetID(), id);
    EXPECT_EQ(root->GetRouters().at(0)->GetIPv4(), address);
    const std::string first = folder / "first.tessary";
    SaveTo(first);
    DestroyFactoryRoot(root);
    Open(first);
    ASSERT_EQ(root->GetRouters().at(0)->GetID(), id);
    EXPECT_EQ(root->GetRouters().at(0)->GetChildCount(), children);
    const std::string again = folder / "again.tessary";
    SaveTo(again);
    ExpectSameDesign(sound, again);
}

// The node a record addresses in the loaded tree; null when there is none.
CXNode* NodeAt(CSysXRoot& root, const CXMsg& msg)
{
    CXNode* node = &root;
    for (uint16_t level = 1; level < msg.GetChainWordCount(); ++level) {
        uint32_t start = 0;
        uint32_t end = 0;
        if (!msg.GetAddress(level, start, end))
            return nullptr;
        if (level == 1) {
            CXDomain* local = root.GetLocalDomain();
            node = local != nullptr && start == local->GetID() ? local : root.GetChild(start);
        } else {
            auto* parent = dynamic_cast<CXParent*>(node);
            node = parent != nullptr ? parent->GetChild(start) : nullptr;
        }
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

TEST_F(DesignFileRoundTripTest, EveryRecordFollowsItsNode)
{
    const std::string path = folder / "design.tessary";
    std::unique_ptr<CSysXRoot> design = NewDesignRoot();
    ASSERT_TRUE(BuildDesign(*design, Shape{3, 2, 2, 64, true}));
    // A router placed after the others with a lower address still comes first.
    CXNode* made = GetNodeFactory().CreateNode(CProductId(SF_Router, 0), 0x000205, false);
    auto* router = dynamic_cast<CXDomain*>(made);
    ASSERT_NE(router, nullptr);
    router->SetIPv4(IPv4(0xC0000205));
    ASSERT_TRUE(design->AddRouter(router));
    {
        CWin32FileMngr file(path);
        ASSERT_TRUE(file.Write(design.get(), false));
    }

    std::set<const CXNode*> seen;
    std::vector<uint32_t> routerOrder;
    size_t compressed = 0;
    size_t index = 0;
    for (const DesignFileRecord& record : ReadDesignFileRecords(path, kHeaderSize)) {
        SCOPED_TRACE("record " + std::to_string(index++));
        SysXMsgBuffer words = record.words;
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(words.data(), false));
        CXNode* node = NodeAt(*design, msg);
        ASSERT_NE(node, nullptr);
        const uint16_t command = msg.GetCommand();
        const uint16_t parameter = msg.GetParameter();

        if (command == SysXUIBrowseFile) {
            EXPECT_EQ(parameter, node->GetRecordFieldMask()) << node->GetNameAtAddress();
            EXPECT_EQ(msg.GetPayloadSize(), node->GetFieldsLength(parameter)) << node->GetNameAtAddress();
            EXPECT_EQ(msg.GetPayloadSize(), node->GetRecordDataSize()) << node->GetNameAtAddress();
            ASSERT_GE(msg.GetPayloadSize(), kNameBytes);
            const auto* name = reinterpret_cast<const char*>(msg.GetPayload());
            EXPECT_EQ(std::string(name, strnlen(name, kNameBytes)),
                      GetSubFamilyNames().GetName(static_cast<int32_t>(node->GetSubFamily())));
            // Parents first: the node's own parent has had its record (the root has none above it).
            if (node != design.get()) {
                const CXNode* parent = node->GetParent() != nullptr ? node->GetParent() : design.get();
                EXPECT_TRUE(seen.count(parent) != 0) << node->GetNameAtAddress();
            }
            EXPECT_TRUE(seen.insert(node).second) << "one file record per node";
            if (node->GetParent() == design.get() && node != design->GetLocalDomain())
                routerOrder.push_back(node->GetID());
        } else {
            // A variable-length field's record follows its node's and is stored as it is.
            ASSERT_EQ(command, SysXBrowseFileVarLenField);
            EXPECT_TRUE(seen.count(node) != 0);
            EXPECT_FALSE(record.compressed);
            const CVarLenFields* fields = node->GetVarLenFields();
            ASSERT_NE(fields, nullptr);
            ASSERT_NE(fields->GetField(parameter), nullptr);
            EXPECT_EQ(msg.GetPayloadSize(), fields->GetField(parameter)->GetLength());
        }

        // Coded only when that is shorter, and then exactly as the coder makes it.
        const auto* body = reinterpret_cast<const uint8_t*>(record.words.data()) + 4;
        const size_t bodySize = (record.words[0] & SYSX_HDR_LENGTH) - 4;
        uint8_t coded[SYSXMSGSIZE_MAX];
        const size_t codedSize = SysXRleCompress(body, bodySize, coded, sizeof coded);
        if (record.compressed) {
            ++compressed;
            EXPECT_EQ(record.storedLength, codedSize + 4);
            EXPECT_LT(record.storedLength, bodySize + 4);
        } else if (command == SysXUIBrowseFile) {
            EXPECT_TRUE(codedSize == kRleOverflow || codedSize >= bodySize);
        }
    }
    EXPECT_GT(compressed, 0u);
    EXPECT_TRUE(seen.count(design.get()) != 0);
    EXPECT_TRUE(seen.count(design->GetLocalDomain()) != 0);
    EXPECT_EQ(routerOrder, (std::vector<uint32_t>{0x000205, 0x00020A, 0x00020B, 0x00020C}));
}

// Whether the record belongs to the entry at id in the local domain's container of that id.
bool IsLocalEntryRecord(const DesignFileRecord& record, const CXDomain& local, uint32_t container, uint32_t id)
{
    SysXMsgBuffer words = record.words;
    CXMsg msg;
    if (!msg.ChangeTree(words.data(), false) || msg.GetChainWordCount() != 4)
        return false;
    const uint32_t expected[] = {local.GetID(), container, id};
    for (uint16_t level = 1; level < 4; ++level) {
        uint32_t start = 0;
        uint32_t end = 0;
        if (!msg.GetAddress(level, start, end) || start != expected[level - 1] || end != start)
            return false;
    }
    return true;
}

// The kind name that a file record's payload starts with; empty for any other record.
std::string RecordKindName(const DesignFileRecord& record)
{
    SysXMsgBuffer words = record.words;
    CXMsg msg;
    if (!msg.ChangeTree(words.data(), false) || msg.GetCommand() != SysXUIBrowseFile ||
        msg.GetPayloadSize() < kNameBytes)
        return std::string();
    const auto* name = reinterpret_cast<const char*>(msg.GetPayload());
    return std::string(name, strnlen(name, kNameBytes));
}

// A design of the local domain's logic alone (it loads fast, as a small file
// does) whose built-in entries were edited: the built-in entries at address 1
// of the scheduler and of the routing-entry container deleted, or with
// removeAll those at address 0 as well, and otherwise the first schedule
// re-timed and renamed. Saved to path.
void WriteDesignWithEditedBuiltIns(const std::string& path, bool removeAll)
{
    std::unique_ptr<CSysXRoot> design = NewDesignRoot();
    ASSERT_TRUE(BuildDesign(*design, Shape{0, 0, 0, 0, true}));
    CXDomain* local = design->GetLocalDomain();
    CXParent* scheduler = local->GetSchedulerContainer();
    CXParent* routings = local->GetRoutingsContainer();
    ASSERT_NE(scheduler, nullptr);
    ASSERT_NE(routings, nullptr);
    for (CXParent* container : {scheduler, routings}) {
        ASSERT_TRUE(container->DeleteChildByID(1, 0));
        if (removeAll) {
            ASSERT_TRUE(container->DeleteChildByID(0, 0));
        }
    }
    if (!removeAll) {
        auto* first = dynamic_cast<CSchedule*>(scheduler->GetChild(0));
        ASSERT_NE(first, nullptr);
        first->SetTimeWord(4000, false);
        first->SetName("Sample night test", false);
    }
    CWin32FileMngr file(path);
    ASSERT_TRUE(file.Write(design.get(), false));
}

TEST_F(DesignFileRoundTripTest, ASaveRightAfterAnOpenHoldsTheBuiltInEntriesAndWhatWasLoaded)
{
    const std::string path = folder / "design.tessary";
    WriteDesignWithEditedBuiltIns(path, false);
    ASSERT_FALSE(HasFailure());
    std::vector<std::vector<uint8_t>> loaded;
    for (const DesignFileRecord& record : ReadDesignFileRecords(path, kHeaderSize))
        loaded.push_back(Comparable(record));

    // The containers' threads start with each open: what a save holds must
    // not depend on how far they have come. Every other run holds them at
    // their start (they wait for the global lock) until the save is done, as
    // a loaded machine may; the others leave them to run as they will.
    const std::string saved = folder / "saved.tessary";
    for (int run = 0; run < 200 && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        {
            CCSLockGuard threadsWait(run % 2 == 0 ? &CXNode::GetGlobalLock() : nullptr,
                                     "ASaveRightAfterAnOpenHoldsTheBuiltInEntriesAndWhatWasLoaded");
            Open(path);
            SaveTo(saved);
        }
        ASSERT_NE(root->GetLocalDomain(), nullptr);
        std::vector<std::vector<uint8_t>> others;
        std::vector<std::string> made;
        for (const DesignFileRecord& record : ReadDesignFileRecords(saved, kHeaderSize)) {
            const CXDomain& local = *root->GetLocalDomain();
            if (IsLocalEntryRecord(record, local, CXDomain::kSchedulerId, 1) ||
                IsLocalEntryRecord(record, local, CXDomain::kRoutingsId, 1))
                made.push_back(RecordKindName(record));
            else
                others.push_back(Comparable(record));
        }
        // The missing ones are made again; the re-timed one stays as the file has it.
        EXPECT_EQ(made, (std::vector<std::string>{"RE_PresenceRedirect", "EmergencyDurationTest"}));
        EXPECT_TRUE(others == loaded) << "the save holds what was loaded";
        DestroyFactoryRoot(root);
    }
}

TEST_F(DesignFileRoundTripTest, ADesignWithoutTheBuiltInEntriesHasThemOnceLoaded)
{
    const std::string path = folder / "design.tessary";
    WriteDesignWithEditedBuiltIns(path, true);
    ASSERT_FALSE(HasFailure());
    // Opened as the shell opens it, and loaded into a root that no factory
    // made (and whose containers run no thread): the load makes them itself.
    for (const bool byFactory : {true, false}) {
        SCOPED_TRACE(byFactory ? "the shell's root" : "a design root");
        std::unique_ptr<CSysXRoot> plain;
        CSysXRoot* design = nullptr;
        if (byFactory) {
            Open(path);
            design = root.get();
        } else {
            plain = NewDesignRoot();
            design = plain.get();
            CWin32FileMngr file(path);
            ASSERT_EQ(file.StartThread(design, false), 0u);
        }
        ASSERT_NE(design, nullptr);
        {
            // No waiting: the load is done, and so are they.
            CCSLockGuard system(&CXNode::GetGlobalLock(), "ADesignWithoutTheBuiltInEntriesHasThemOnceLoaded");
            EXPECT_FALSE(design->HasFlag(CXNode::Building)) << "they are no edit of the design";
            CXParent* scheduler = design->GetLocalDomain()->GetSchedulerContainer();
            CXParent* routings = design->GetLocalDomain()->GetRoutingsContainer();
            ASSERT_NE(scheduler, nullptr);
            ASSERT_NE(routings, nullptr);
            const struct {
                uint32_t kind;
                uint8_t code;
                uint32_t time;
            } schedules[] = {{SF_EmergencyFunctionTest, 71, 3600}, {SF_EmergencyDurationTest, 72, 7200}};
            for (uint32_t address = 0; address < 2; ++address) {
                SCOPED_TRACE(address);
                auto* entry = dynamic_cast<CSchedule*>(scheduler->GetChild(address));
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->GetSubFamily(), schedules[address].kind);
                EXPECT_EQ(entry->GetAction(), BigSceneType(0, 1, 0, schedules[address].code).Word());
                EXPECT_EQ(entry->GetTrigger(), entry->GetAction());
                EXPECT_EQ(entry->GetTimeWord(), schedules[address].time);
                EXPECT_EQ(entry->GetRefNumber(), address);
                CXNode* presence = routings->GetChild(address);
                ASSERT_NE(presence, nullptr);
                EXPECT_EQ(presence->GetSubFamily(), static_cast<uint32_t>(SF_RE_PresenceRedirect));
            }
            // The design's own schedule stays beside them.
            EXPECT_EQ(scheduler->GetChildCount(), 3u);
            EXPECT_NE(scheduler->GetChild(kSampleScheduleId), nullptr);
        }
        DestroyFactoryRoot(root);
    }
}

} // namespace
