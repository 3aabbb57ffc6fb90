// What a DALI line makes of a found device (new node, returned device, heal,
// device to be moved), the addresses it hands out and the swap of two addresses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/EnOceanControlDE.h"
#include "devices/EnOceanGatewayDE.h"
#include "devices/HistoryBaseDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeVector.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductInfo.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using linetest::HistoryWords;
using linetest::TestLine;

// The kinds of the test catalogue: fluorescent ballasts (81 and 82 stand in
// for 78), a dimmer, a relay, an input unit, the two scene-panel kinds and the
// wireless gateway and switch.
constexpr uint32_t kFluorescent = 78;
// Both ballast kinds are registered with 78 as their fallback, which makes them compatible with
// each other and with 78 itself. The heal tests use them as two different kinds that may replace
// one another.
constexpr uint32_t kTarqSingle = 81;
constexpr uint32_t kTarqMulti = 82;
constexpr uint32_t kLed = 86;
constexpr uint32_t kRelay = 90;
constexpr uint32_t kInputUnit = 137;
constexpr uint32_t kScenePanel = 123;
// A scene panel that is recognised by its fascia, the low half of its GTIN, in addition to its
// random address.
constexpr uint32_t kCorvantis = 160;
constexpr uint32_t kGateway = 154;
constexpr uint32_t kSwitch = 155;

// The Make functions are what the node factory calls for a kind. They return a new node that
// belongs to the caller, and the unnamed flag has no use here.
CXNode* MakeLoad(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CDaliGenericDE(subFamily, id, info);
}
// Control kinds get the test bed's device class, which is a DALI device but not a load. The
// address searches below depend on that difference.
CXNode* MakeControl(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new dalitest::TestDaliDE(subFamily, id, info);
}
CXNode* MakeGateway(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CEnOceanGatewayDE(CProductId(subFamily), id, info);
}
CXNode* MakeSwitch(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CEnOceanControlDE(CProductId(subFamily), id, info);
}

// The stand-in kinds, then the kinds above with their node classes.
void RegisterProducts()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    struct LoadRow {
        uint32_t subFamily;
        int32_t fallback;
    };
    // 81 and 82 share the fallback 78. The LED and the relay share 161, which does not make them
    // compatible: a search for a missing relay finds nothing while an LED device is missing.
    for (const LoadRow row : {LoadRow{kFluorescent, 161}, LoadRow{kTarqSingle, 78}, LoadRow{kTarqMulti, 78},
                              LoadRow{kLed, 161}, LoadRow{kRelay, 161}}) {
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(
            CProductId(row.subFamily), row.fallback, "Test load", 2.0, uint16_t{1}, 0, 0, 0.0, 85, 1, 0.0,
            std::vector<ColourPoint>{}, std::nan(""), std::nan(""), 0.0));
        // A kind needs both its product record and its constructor. One test later replaces only
        // the constructor, to get a known product whose node cannot be made.
        factory.RegisterConstructor(row.subFamily, MakeLoad);
    }
    struct ControlRow {
        uint32_t subFamily;
        NodeConstructor make;
    };
    // These kinds differ from one another in the class of their node; family and product values
    // are the same for the five.
    for (const ControlRow row : {ControlRow{kInputUnit, MakeControl}, ControlRow{kScenePanel, MakeControl},
                                 ControlRow{kCorvantis, MakeControl}, ControlRow{kGateway, MakeGateway},
                                 ControlRow{kSwitch, MakeSwitch}}) {
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(row.subFamily), 161, NF_DaliControl,
                                                          "Test control", 2.0, 1, 0, 9));
        factory.RegisterConstructor(row.subFamily, row.make);
    }
}

constexpr uint32_t kMissing = CDaliSubnet::kStatusMissing;
constexpr uint32_t kDeviceMissingBit30 = 0x40000000;

// The event word a device record must have. The address lies above bit 8, which is set: address 5
// gives 5 << 9 | 0x100 = 0xB00.
uint32_t DeviceEvent(uint32_t code, uint32_t address)
{
    return DaliHistoryWord::Event(code, static_cast<uint16_t>(address << 9 | 0x100));
}

size_t AssertsHere()
{
    return LinesContaining("Assert in file DaliSubnet_devices").size();
}

class DaliNewDevicesTest : public ::testing::Test {
public: // the case tables' set-ups reach the fixture
    // The order matters: the products must be known before the tree creates nodes, and the line
    // must stand in the tree before its history log is looked up.
    DaliNewDevicesTest()
    {
        RegisterProducts();
        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router, std::make_unique<TestLine>(CProductId(7, 0), 0, nullptr));
        // The tests work on a design line, with no bus behind it, unless one sets the flag again.
        line->SetFlag(CXNode::Live, false);
        // Events are recorded once the log exists.
        EXPECT_NE(line->FindHistoryLog(), nullptr);
        // Drops what the set-up logged, so that the tests can expect exact numbers of lines.
        TestReader().Clear();
    }
    // The tree goes first, because its nodes refer to product records that the factory owns. The
    // factory serves the whole process and is emptied for the next test.
    ~DaliNewDevicesTest() override
    {
        tree.reset();
        GetNodeFactory().ClearForTests();
    }

    // A device of the kind at the address, with its random address; missing when told.
    CXNode* Add(uint32_t kind, uint32_t address, uint32_t randomAddress = 0xFFFFFF, bool missing = false)
    {
        // Created through the factory, so the node has the class registered for its kind.
        // AddSubNode then hands it to the line, which deletes it later.
        CXNode* node = GetNodeFactory().CreateNode(CProductId(kind), address, false);
        EXPECT_NE(node, nullptr) << "kind " << kind;
        if (node == nullptr)
            return nullptr;
        // The random address first, so that the line maps the device's serial number.
        if (auto* device = dynamic_cast<CBaseDaliDE*>(node))
            device->SetRandomAddress(randomAddress, false);
        EXPECT_TRUE(line->AddSubNode(node, 5));
        if (missing)
            node->SetNodeStatus(kMissing, 0);
        return node;
    }

    // Puts an LED device at each of the 64 short addresses but one. The default of 64 is never
    // reached by the loop, so it fills the line completely.
    void Fill(uint32_t except = 64)
    {
        for (uint32_t address = 0; address < 64; ++address)
            if (address != except)
                Add(kLed, address);
    }

    // The device events recorded (frames and interface records left out).
    std::vector<uint32_t> Events() const
    {
        // Reads the whole history each time, so the list keeps growing during a test. Tests
        // compare the last event, or the size before and after.
        std::vector<uint32_t> events;
        for (uint32_t word : HistoryWords(*line))
            if (DaliHistoryWord::Code(word) >= 768)
                events.push_back(word);
        return events;
    }

    // Reports a found device to the line, with its random address, its short address and its kind.
    // The GTIN travels inside the product id.
    CXNode* Find(uint32_t randomAddress, uint8_t address, uint32_t kind, bool force = false, uint64_t gtin = 0)
    {
        return line->HandleNewDevice({randomAddress, address}, CProductId(kind, gtin), force);
    }

    CaptureLogFirst capture;
    // The line's commissioning lines carry a sub-feature bit.
    loadtest::DetailLog detail{DF_SUBNETS};
    // Held by pointer because it may be built only after the constructor has registered the
    // products, and has to go before the destructor clears them.
    std::unique_ptr<standin::StandInTree> tree;
    TestLine* line = nullptr;
};

// ---- HandleNewDevice ---------------------------------------------------------------------------

TEST_F(DaliNewDevicesTest, ADeviceAtAnEmptyAddressBecomesANewEnabledNode)
{
    // The tree collects what goes to the router. Its size is taken before the call because
    // building the line may have sent something already.
    const size_t sentBefore = tree->Sent().size();
    CXNode* node = Find(0x123456, 5, kLed);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(line->GetChild(5), node);
    EXPECT_EQ(node->GetSubFamily(), kLed);
    EXPECT_EQ(node->GetID(), 5u);
    ASSERT_NE(dynamic_cast<CBaseDaliDE*>(node), nullptr);
    EXPECT_EQ(dynamic_cast<CBaseDaliDE*>(node)->GetRandomAddress(), 0x123456u);
    // Discovered set marks a node as disabled, as the last test does with the line, so a clear
    // flag here means that the new device is enabled.
    EXPECT_FALSE(node->HasFlag(CXNode::Discovered));
    EXPECT_TRUE(node->HasFlag(0x800));
    EXPECT_GT(tree->Sent().size(), sentBefore) << "the new node's fields go to the router";
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_NewDevice, 5)});
    // The log counts addresses from 1 and the code from 0, so address 5 appears as 1.6 here and as
    // address 6 in other lines.
    EXPECT_EQ(LinesContaining("HandleNewDevice() @ 1.6 [kMaxShortAddresses: 64] - productId:SubFamily=").size(), 1u);
    EXPECT_EQ(LinesContaining("@ 1.6 didn't exist in the subnet").size(), 1u);
    EXPECT_EQ(LinesContaining("ForceFieldAsChanged & UpdateFromRouter 2003 @ 1.6").size(), 1u);
}

TEST_F(DaliNewDevicesTest, AShortAddressPastTheLineIsAFaultAndChangesNothing)
{
    // 64 is the first value past the short addresses 0 to 63. It is refused before a node is made
    // or an event is recorded.
    EXPECT_EQ(Find(0x123456, 64, kLed), nullptr);
    EXPECT_EQ(line->GetChildCount(), 0u);
    EXPECT_EQ(AssertsHere(), 1u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(DaliNewDevicesTest, ANodeTheLineRefusesIsNotHandedOut)
{
    // A DMX device has no place on a DALI line.
    EXPECT_EQ(Find(0x123456, 5, standin::kDmxDeviceKind), nullptr);
    // A node the line did not accept must not stay behind at the address, and the caller gets null
    // rather than a node outside the tree.
    EXPECT_EQ(line->GetChild(5), nullptr);
    EXPECT_EQ(AssertsHere(), 1u);
}

// Random address, kind and short address all agree, so this is the known device coming back. The
// node is kept with its configuration, and the event is a return and not a new device.
TEST_F(DaliNewDevicesTest, TheMissingDeviceAtItsOwnAddressIsTheExistingNode)
{
    CXNode* existing = Add(kLed, 5, 0x123456, true);
    EXPECT_EQ(Find(0x123456, 5, kLed), existing);
    EXPECT_EQ(line->GetChild(5), existing);
    EXPECT_EQ(line->GetChildCount(), 1u);
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_DeviceReturned, 5)});
    EXPECT_EQ(LinesContaining("missing device returned at address 6").size(), 1u);
}

TEST_F(DaliNewDevicesTest, WirelessKindsAreKnownByTheirUniqueIdNotTheirRandomAddress)
{
    // Both kinds use the same address in turn, which is why each round ends by deleting the node.
    for (const uint32_t kind : {kGateway, kSwitch}) {
        SCOPED_TRACE(kind);
        CXNode* existing = Add(kind, 5);
        ASSERT_NE(existing, nullptr);
        existing->SetUniqueID(0x00ABCDEF, 0x12, false);
        // The random address is set to something else than the unique id, so that the two finds
        // below can show which of them is compared.
        dynamic_cast<CBaseDaliDE*>(existing)->SetRandomAddress(0x000123, false);
        ASSERT_NE(dynamic_cast<CBaseDaliDE*>(existing)->GetRandomAddress(), 0x00ABCDEFu);

        EXPECT_EQ(Find(0x00ABCDEF, 5, kind), existing);
        // The node was not marked missing here. A device that proves its identity is recorded as
        // returned all the same.
        EXPECT_EQ(Events().back(), DeviceEvent(DSE_DeviceReturned, 5));
        // Its own random address is no proof: the node is healed instead.
        CXNode* healed = Find(0x000123, 5, kind);
        EXPECT_NE(healed, nullptr);
        EXPECT_NE(healed, existing);
        EXPECT_EQ(Events().back(), DeviceEvent(DSE_HealShort, 5));
        // Makes address 5 empty for the next kind.
        EXPECT_TRUE(line->DeleteChildUsingIndex(5, 0));
    }
}

// The replacement must be made before the old node is given up. Otherwise a failure would leave
// the address without a node and its configuration lost.
TEST_F(DaliNewDevicesTest, AHealWhoseNodeCannotBeMadeKeepsTheOldNode)
{
    CXNode* existing = Add(kTarqSingle, 5, 0x111111);
    // The kind's product stays, its node class goes.
    GetNodeFactory().RegisterConstructor(kTarqMulti, [](uint32_t, uint32_t, bool, const CEntity*) -> CXNode* {
        // Gives the factory a known kind that yields no node.
        return nullptr;
    });
    EXPECT_EQ(Find(0x222222, 5, kTarqMulti), nullptr);
    EXPECT_EQ(line->GetChild(5), existing);
    EXPECT_EQ(AssertsHere(), 1u);
    // The heal is recorded when it is decided, before the new node exists, so the event stands in
    // the history even though the heal came to nothing.
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_HealShort, 5)});
}

TEST_F(DaliNewDevicesTest, ACorvantisPanelReturnsOnlyWithItsFascia)
{
    CXNode* existing = Add(kCorvantis, 5, 0x123456);
    // The first find below has 9 instead of 7 in the upper half and the same 0xAB in the lower,
    // and counts as the same panel. The second has 0xAC in the lower half and does not.
    existing->SetGTIN(0x00000007000000ABull);
    // The low 32 bits decide.
    EXPECT_EQ(Find(0x123456, 5, kCorvantis, false, 0x00000009000000ABull), existing);
    EXPECT_EQ(Events().back(), DeviceEvent(DSE_DeviceReturned, 5));
    EXPECT_TRUE(LinesContaining("fascia changed").empty());

    // With both ways of healing off, a panel that is not recognised has to be moved. If they
    // stayed on, the changed fascia would lead to a heal and hide the comparison tested here.
    line->SetAllowHealByShortAddress(false, false);
    line->SetAutoHealByType(false, false);
    EXPECT_EQ(Find(0x123456, 5, kCorvantis, false, 0x00000007000000ACull), nullptr);
    EXPECT_EQ(LinesContaining("device at address 6 Corvantis fascia changed").size(), 1u);
    EXPECT_EQ(LinesContaining("autoheal is off so move it").size(), 1u);
    EXPECT_EQ(line->GetChild(5), existing);
}

TEST_F(DaliNewDevicesTest, HealByTypeReplacesTheNodeAndTakesOverItsConfiguration)
{
    // Switches off the heal by short address so that the heal by type alone must carry the
    // replacement.
    line->SetAllowHealByShortAddress(false, false);
    ASSERT_TRUE(line->GetAutoHealByType());
    CXNode* existing = Add(kTarqSingle, 5, 0x111111);
    // The name stands for the configuration that has to pass from the old node to the new one.
    existing->SetName("Lobby", false);
    CXNode* healed = Find(0x222222, 5, kTarqMulti);
    ASSERT_NE(healed, nullptr);
    EXPECT_NE(healed, existing);
    EXPECT_EQ(line->GetChild(5), healed);
    EXPECT_EQ(line->GetChildCount(), 1u);
    EXPECT_EQ(healed->GetSubFamily(), kTarqMulti);
    EXPECT_EQ(healed->GetName(), "Lobby");
    // Unlike the name, the random address comes from the found device and not from the old node;
    // without it the device would not be recognised at the next search.
    EXPECT_EQ(dynamic_cast<CBaseDaliDE*>(healed)->GetRandomAddress(), 0x222222u);
    EXPECT_TRUE(healed->HasFlag(0x800));
    // There is no separate event for a heal by type; it is recorded with the same code as one by
    // short address.
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_HealShort, 5)});
    EXPECT_EQ(LinesContaining("HandleNewDevice() Original Device - ").size(), 1u);
    EXPECT_EQ(LinesContaining("HandleNewDevice() New Device - ").size(), 1u);
}

TEST_F(DaliNewDevicesTest, AHealedNodesSerialNumberLeavesTheLinesMap)
{
    CXNode* existing = Add(kInputUnit, 7, 0x111111);
    // Read before the find, because the heal deletes the node and the pointer may not be used for
    // this afterwards.
    const uint64_t oldSerial = CXSubNet::GetDeviceSerial(*existing);
    ASSERT_EQ(line->GetSerialMap().count(oldSerial), 1u);
    CXNode* healed = Find(0x222222, 7, kInputUnit);
    ASSERT_NE(healed, nullptr);
    ASSERT_NE(healed, existing);
    const CXSubNet::SerialNodeMap map = line->GetSerialMap();
    EXPECT_EQ(map.count(oldSerial), 0u) << "no stale entry for the deleted node";
    ASSERT_EQ(map.count(CXSubNet::GetDeviceSerial(*healed)), 1u);
    // One id and no more: the old and the new node both stood at 7, and a second entry would mean
    // that the address was mapped twice.
    EXPECT_EQ(map.at(CXSubNet::GetDeviceSerial(*healed)), std::vector<uint32_t>{7});
}

TEST_F(DaliNewDevicesTest, ForceReplaceDeletesTheNodeAtTheAddress)
{
    Add(kLed, 5, 0x111111);
    // Null does not mean a failure here. The node is deleted and the address left empty, and no
    // new node is made in the same call.
    EXPECT_EQ(Find(0x222222, 5, kLed, true), nullptr);
    EXPECT_EQ(line->GetChild(5), nullptr);
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_ForceReplace, 5)});
    EXPECT_EQ(LinesContaining("Delete the existing device for Auto Heal or Force Replace !!").size(), 1u);
}

TEST_F(DaliNewDevicesTest, ADeviceThatMustBeMovedLeavesTheModelAlone)
{
    // One reason to refuse the heal per case. setUp brings the line into that state, and log is
    // the line that names the reason.
    struct Case {
        const char* name;
        uint32_t newKind;
        std::function<void(DaliNewDevicesTest&, CXNode&)> setUp;
        const char* log;
        const char* detail = "";
    };
    // The node at address 5 is a kTarqSingle each time, and kTarqMulti is compatible with it.
    // Three of the cases would therefore end in a heal if their setUp did not prevent it; the
    // second is refused for its kind alone.
    const Case cases[] = {
        {"both heal bits clear", kTarqMulti,
         [](DaliNewDevicesTest& t, CXNode&) {
             t.line->SetAutoHealByType(false, false);
             t.line->SetAllowHealByShortAddress(false, false);
         },
         "HandleNewDevice() This is a new device and autoheal is off so move it"},
        {"kinds that are not compatible", kRelay, [](DaliNewDevicesTest&, CXNode&) {},
         "HandleNewDevice() The Two devices are incompatible so get the device moved.",
         "newSubFamily:90:"},
        {"the found device is missing at another address", kTarqMulti,
         [](DaliNewDevicesTest& t, CXNode&) { t.Add(kLed, 9, 0x222222, true); },
         "HandleNewDevice() Long Address Match"},
        {"a virtual device", kTarqMulti,
         [](DaliNewDevicesTest&, CXNode& existing) { existing.SetNodeStatus(kDeviceMissingBit30, 0); },
         "HandleNewDevice() Virtual devices are not a autoheal candidate !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXNode* existing = Add(kTarqSingle, 5, 0x111111);
        c.setUp(*this, *existing);
        // After setUp, so that the counts below cover the find and not the nodes added for the
        // case.
        TestReader().Clear();
        EXPECT_EQ(Find(0x222222, 5, c.newKind), nullptr);
        EXPECT_EQ(line->GetChild(5), existing);
        EXPECT_EQ(LinesContaining(c.log).size(), 1u);
        EXPECT_EQ(LinesContaining(c.detail).empty(), false);
        EXPECT_EQ(LinesContaining("There is a different device at this address 6").size(), 1u);
        // A refused heal must leave no trace in the history, since the model has not changed.
        EXPECT_TRUE(Events().empty());
        // Back to a line with its default settings and no devices.
        for (CXNode* child : std::vector<CXNode*>{line->GetChild(5), line->GetChild(9)})
            if (child != nullptr)
                line->DeleteChildUsingIndex(child->GetID(), 0);
        // The cases share one line, so a setting left off would give the next case the wrong
        // reason for its refusal.
        line->SetAutoHealByType(true, false);
        line->SetAllowHealByShortAddress(true, false);
    }
}

// The counterpart of the long address case above: there the match was a missing node at address 9,
// which may be the device's real place. Here the match is the node at the address itself, so there
// is no other place to move the device to.
TEST_F(DaliNewDevicesTest, TheSameDeviceMissingAtItsOwnAddressDoesNotStopTheHeal)
{
    ASSERT_TRUE(line->GetAllowHealByLongAddress());
    // The node at the address is missing and carries the found random address,
    // but under another kind: the heal goes on.
    CXNode* existing = Add(kTarqSingle, 5, 0x222222, true);
    CXNode* healed = Find(0x222222, 5, kTarqMulti);
    ASSERT_NE(healed, nullptr);
    EXPECT_NE(healed, existing);
    EXPECT_EQ(LinesContaining("it's the same device! NewNodeType: 82 ExistingNodeType: 81").size(), 1u);
    EXPECT_EQ(Events(), std::vector<uint32_t>{DeviceEvent(DSE_HealShort, 5)});
}

TEST_F(DaliNewDevicesTest, ScenePanelsAreAlwaysCompatible)
{
    struct Case {
        uint32_t first, second;
        bool panels;
    };
    // Both sides have to be panels, in either order; a panel next to a load is not enough.
    const Case cases[] = {
        {kScenePanel, kScenePanel, true}, {kScenePanel, kCorvantis, true}, {kCorvantis, kScenePanel, true},
        {kCorvantis, kCorvantis, true},   {kScenePanel, kLed, false},      {kLed, kCorvantis, false},
        {kLed, kLed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDaliSubnet::AreScenePanelKinds(CProductId(c.first), CProductId(c.second)), c.panels)
            << c.first << " " << c.second;

    // A scene panel found where the other panel kind stands heals it.
    CXNode* existing = Add(kCorvantis, 5, 0x111111);
    // Runs with the line's default settings, under which healing is allowed. The two kinds have
    // different node constructors or records but count as one family.
    CXNode* healed = Find(0x222222, 5, kScenePanel);
    ASSERT_NE(healed, nullptr);
    EXPECT_NE(healed, existing);
    EXPECT_EQ(line->GetChild(5), healed);
}

// ---- The searches for missing children --------------------------------------------------------

TEST_F(DaliNewDevicesTest, FindSingleMissingOfKindWantsExactlyOneCompatibleMissingChild)
{
    // 255 is the answer for no usable child, which is no short address and so cannot be mixed up
    // with one.
    EXPECT_EQ(line->FindSingleMissingOfKind(kFluorescent), 255);
    Add(kLed, 1, 0x1, true);
    Add(kTarqSingle, 2, 0x2, false);
    EXPECT_EQ(line->FindSingleMissingOfKind(kFluorescent), 255) << "the ballast is present";
    Add(kTarqSingle, 3, 0x3, true);
    EXPECT_EQ(line->FindSingleMissingOfKind(kFluorescent), 3);
    // Asked for 82, the search finds the missing 81, since both go back to 78. The missing LED
    // device at 1 is passed over although it comes first.
    EXPECT_EQ(line->FindSingleMissingOfKind(kTarqMulti), 3);
    EXPECT_EQ(line->FindSingleMissingOfKind(kLed), 1);
    Add(kFluorescent, 4, 0x4, true);
    // With 3 and 4 both missing it cannot be told which of them the found device replaces, so the
    // search gives none rather than the first.
    EXPECT_EQ(line->FindSingleMissingOfKind(kTarqMulti), 255) << "two missing of one family";
    EXPECT_EQ(line->FindSingleMissingOfKind(kRelay), 255);
}

TEST_F(DaliNewDevicesTest, FindMissingByRandomAddressWantsTheExactKindAndAnotherId)
{
    Add(kLed, 2, 0xABCDEF, false);
    Add(kLed, 3, 0xABCDEF, true);
    Add(kTarqSingle, 4, 0xABCDEF, true);
    Add(kLed, 7, 0xABCDEF, true);
    // An id of 255 excludes no child. The node at 2 has the right random address but is present,
    // so the lowest missing one, 3, is the answer.
    EXPECT_EQ(line->FindMissingByRandomAddress(kLed, 0xABCDEF, 255), 3);
    // Excluding 3 makes the search go on to the next match instead of giving up.
    EXPECT_EQ(line->FindMissingByRandomAddress(kLed, 0xABCDEF, 3), 7);
    EXPECT_EQ(line->FindMissingByRandomAddress(kTarqMulti, 0xABCDEF, 255), 255) << "no compatible kinds here";
    // The only match is the excluded child itself.
    EXPECT_EQ(line->FindMissingByRandomAddress(kTarqSingle, 0xABCDEF, 4), 255);
    EXPECT_EQ(line->FindMissingByRandomAddress(kLed, 0xABCDEE, 255), 255);
}

// ---- Free addresses ---------------------------------------------------------------------------

TEST_F(DaliNewDevicesTest, ControlDevicesTakeFreeAddressesFromTheTop)
{
    struct Case {
        uint32_t free;
        bool found;
        uint32_t address;
    };
    // One address is left free in each case, and 64 leaves none. 63 is found as well when it is
    // the sole free one, though it is not the first choice.
    const Case cases[] = {{62, true, 62}, {63, true, 63}, {64, false, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        Fill(c.free);
        uint32_t address = 0;
        EXPECT_EQ(line->FindFreeAddress(address, NF_DaliControl), c.found);
        // When the search fails, the address it leaves behind has no meaning and is not compared.
        if (c.found) {
            EXPECT_EQ(address, c.address);
        }
        // Empties the line, as the next case fills nearly all of it again.
        line->DeleteChildrenFast();
    }
    // With 62 and 63 both free, 62 comes first.
    EXPECT_EQ(line->GetChildCount(), 0u);
    Add(kLed, 0);
    uint32_t address = 0;
    EXPECT_TRUE(line->FindFreeAddress(address, NF_DaliControl));
    EXPECT_EQ(address, 62u);
    EXPECT_EQ(AssertsHere(), 0u);
}

TEST_F(DaliNewDevicesTest, LoadsTakeFreeAddressesFromTheBottomAndOtherModesAreFaults)
{
    Add(kLed, 0);
    Add(kLed, 1);
    Add(kLed, 3);
    // 40 is itself free. Getting 2 shows that the value passed in is not used as a starting point.
    uint32_t address = 40;
    EXPECT_TRUE(line->FindFreeAddress(address, NF_DaliDevice));
    EXPECT_EQ(address, 2u) << "the search starts at address 0";
    EXPECT_EQ(AssertsHere(), 0u);
    address = 40;
    EXPECT_TRUE(line->FindFreeAddress(address, CXNode::kNoFamily));
    // A family that is neither control nor load still gets the lowest free address, but the call
    // is reported.
    EXPECT_EQ(address, 2u);
    EXPECT_EQ(AssertsHere(), 1u);
    line->DeleteChildrenFast();
    Fill();
    EXPECT_FALSE(line->FindFreeAddress(address, NF_DaliDevice));
}

// ---- Addresses for found devices --------------------------------------------------------------

TEST_F(DaliNewDevicesTest, AnAddressForAFoundDeviceComesFromTheMissingChildren)
{
    // control tells which sort of device was found, and excluded lists the addresses the caller
    // has ruled out.
    struct Case {
        const char* name;
        bool control;
        uint32_t randomAddress;
        std::vector<uint32_t> excluded;
        uint8_t address;
        uint32_t event;
    };
    // Missing: a control at 2, a load at 4 with random address 0x444444, a load at 6.
    const Case cases[] = {
        {"its own random address", false, 0x444444, {}, 4, DSE_HealLong},
        {"its own random address, excluded", false, 0x444444, {4}, 6, DSE_AddressAllocatedType},
        {"a load takes a load's address", false, 0x999999, {}, 4, DSE_AddressAllocatedType},
        {"a control takes a control's address", true, 0x999999, {}, 2, DSE_AddressAllocatedType},
        {"a control takes a load's when it must", true, 0x999999, {2}, 4, DSE_AddressAllocatedMissing},
        {"a load takes a control's when it must", false, 0x999999, {4, 6}, 2, DSE_AddressAllocatedMissing},
    };
    // The one control among the missing children. The check that it is no load guards the cases,
    // which rest on that difference.
    CXNode* control = Add(kInputUnit, 2, 0x222222, true);
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(control->IsLoadDevice());
    // Has the random address that five of the cases ask for... but is present. Being present it
    // may not give up its address, so 3 is never an answer.
    Add(kLed, 3, 0x999999, false);
    Add(kLed, 4, 0x444444, true);
    Add(kLed, 6, 0x666666, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Indexed by short address. The request only points to it, so it has to live until the
        // call returns.
        std::array<bool, 64> excluded{};
        for (uint32_t id : c.excluded)
            excluded[id] = true;
        const size_t before = Events().size();
        // The choice goes from the missing child with the same random address, over the first
        // missing child of the same sort, to a missing child of the other sort. The children stay
        // missing after the call, which lets the cases share one line.
        EXPECT_EQ(line->AllocateAddressForDevice({c.control, c.randomAddress, &excluded}), c.address);
        const std::vector<uint32_t> events = Events();
        // Ends the case if nothing was recorded, so that the last event compared below is really
        // this call's.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back(), DeviceEvent(c.event, c.address));
    }
    EXPECT_EQ(line->GetNodeStatus() & CDaliSubnet::kStatusNoFreeAddresses, 0u);
}

TEST_F(DaliNewDevicesTest, NoAddressLeftMarksTheLineAndRecordsIt)
{
    Add(kLed, 4, 0x444444, true);
    Add(kLed, 6, 0x666666, true);
    std::array<bool, 64> excluded{};
    excluded[4] = excluded[6] = true;
    // Gives the cache a known value, so that the reset to 0xFF expected below can be told from a
    // cache that was unknown all along.
    line->SetCachedFadeTime(7);
    EXPECT_EQ(line->AllocateAddressForDevice({false, 0x444444, &excluded}), 255);
    // Written out in full because there is no address to put into DeviceEvent; the low byte is the
    // 255 that the call returned.
    EXPECT_EQ(Events(), std::vector<uint32_t>{0x312400FFu});
    EXPECT_EQ(line->GetNodeStatus() & CDaliSubnet::kStatusNoFreeAddresses, CDaliSubnet::kStatusNoFreeAddresses);
    // Failing to find an address also makes the line forget its fade settings, so the next fade
    // stores them again.
    EXPECT_EQ(line->GetCachedFadeTime(), 0xFF);
    EXPECT_EQ(line->GetCachedExtendedFade(), 0xFF);
    EXPECT_EQ(AssertsHere(), 0u);

    // Without a table: a fault, and no address either.
    EXPECT_EQ(line->AllocateAddressForDevice({false, 0x444444, nullptr}), 255);
    EXPECT_EQ(AssertsHere(), 1u);
    // The call without a table is recorded in the history too, not just reported as a fault.
    EXPECT_EQ(Events().size(), 2u);
}

// ---- Swaps ------------------------------------------------------------------------------------

TEST_F(DaliNewDevicesTest, ADesignLineSwapsInTheModelAndALiveLineMovesTheDevicesFirst)
{
    CXNode* two = Add(kLed, 2);
    CXNode* five = Add(kRelay, 5);
    ASSERT_FALSE(line->IsLive());
    // Without a bus there is nothing to readdress, so the two nodes change places within the call.
    line->SwapNodeIDs(2, 5, 2);
    EXPECT_EQ(line->GetChild(5), two);
    EXPECT_EQ(line->GetChild(2), five);

    // Neither device can be reached on the bus (they never were found there),
    // so the model follows at once.
    line->SetFlag(CXNode::Live, true);
    // Swaps the nodes back, so success shows as each node standing at its first address again.
    line->SwapNodeIDs(2, 5, 2);
    EXPECT_EQ(line->GetChild(2), two);
    EXPECT_EQ(line->GetChild(5), five);
    // One line after two swaps: the swap on the design line never looked for real devices.
    EXPECT_EQ(LinesContaining("No real devices found to ReAddress calling SwapNodeData").size(), 1u);

    // A disabled live line is only a model.
    line->SetFlag(CXNode::Discovered, true);
    line->SwapNodeIDs(2, 5, 2);
    EXPECT_EQ(line->GetChild(5), two);
    EXPECT_EQ(line->GetChild(2), five);
}

} // namespace
