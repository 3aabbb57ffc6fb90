// The discovery of a DALI line, driven by the real line engine on the
// simulated bus: addresses given to unaddressed gear and the maker's control
// devices, gear that share a random address, an empty line, devices gone from
// their address, a replaced device healed onto the missing one's address, the
// discovery policy that forbids moves, and the progress the line shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/LoadIntDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/Gtin.h"
#include "model/records/ProductId.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationDiscover.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/WaitUntil.h"

namespace {

using linetest::HistoryWords;
using simdali::GearIdentity;
using simdali::SimDaliGear;
using simdali::SimDaliLine;
using simdali::SimLineSubnet;

// Sample data: kinds and GTINs of the test catalogue.
constexpr uint32_t kLedKind = 89;
constexpr uint32_t kColourKind = 91;
constexpr uint32_t kRelayKind = 90;
constexpr uint32_t kFaultyKind = 92;
constexpr uint32_t kControlKind = dalitest::kInputUnitKind;
// The same GTIN goes into the catalogue record and into the simulated device's identity, which is
// how discovery gets from the device to its kind.
constexpr uint64_t kControlGtin = 5012345678900ull;
// The simulated gear's bank-0 GTIN: the LED kind's record of the test catalogue
// (the stand-in kinds hold a plain record of the kind).
constexpr uint64_t kLedGtin = 0x0123456789AB;

CXNode* MakeLoad(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CDaliGenericDE(subFamily, id, info);
}
CXNode* MakeControl(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new dalitest::TestDaliDE(subFamily, id, info);
}

// Only the LED kind's record carries a GTIN; the other load kinds have 0. Gear that report the LED
// GTIN are therefore found by it, while gear with an unlisted GTIN have to be placed by their
// device types.
void RegisterProducts()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    for (const uint32_t kind : {kLedKind, kColourKind, kRelayKind, kFaultyKind}) {
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(
            CProductId(kind, kind == kLedKind ? kLedGtin : 0), 161, "Test load", 2.0, uint16_t{1}, 0, 0, 0.0, 85, 1,
            0.0, std::vector<ColourPoint>{}, std::nan(""), std::nan(""), 0.0));
        factory.RegisterConstructor(kind, MakeLoad);
    }
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kControlKind, kControlGtin), 161, NF_DaliControl,
                                                      "Test input unit", 0.0, 1, 0, 9));
    factory.RegisterConstructor(kControlKind, MakeControl);
}

// The serial shows up again in two parts: of 0xA1B2C3D4 the upper three bytes become the node's
// random address, 0xA1B2C3, and the last byte, 0xD4, becomes its data byte 10.
GearIdentity ControlIdentity(uint32_t serial)
{
    GearIdentity identity;
    identity.makersControl = true;
    identity.gtin = kControlGtin;
    identity.serial = serial;
    return identity;
}

// The discovery with a note of the bus's frame count when it ends: what runs
// afterwards (the devices' reads) is not counted.
class WatchedDiscover : public COperationDiscover {
public:
    WatchedDiscover(CDaliSubnet* line, uint32_t mode, uint32_t address, std::function<void()> onEnd)
        : COperationDiscover(line, mode, address), m_OnEnd(std::move(onEnd))
    {
    }
    // The base class does the work; this override only watches its result. The first result other
    // than running marks the end of the discovery.
    uint32_t CreateTransaction() override
    {
        const uint32_t result = COperationDiscover::CreateTransaction();
        if (result != kResultRunning && m_OnEnd) {
            m_OnEnd();
            // Cleared after the call so that the note is taken once, even if a transaction is
            // asked for again.
            m_OnEnd = nullptr;
        }
        return result;
    }

private:
    std::function<void()> m_OnEnd;
};

class OperationDiscoverTest : public ::testing::Test {
protected:
    // The line is set up but not started. Tests can set the system size and add nodes first, and
    // Discover starts the thread when it is not yet running.
    void SetUp() override
    {
        CaptureLog();
        RegisterProducts();
        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router, std::make_unique<SimLineSubnet>(bus, 0));
        (void)line->FindHistoryLog();
        // The interface's status starts no discovery of its own: each test runs the one it means.
        line->SetDiscoverType(0);
    }
    // Tests that loop over cases call this themselves, followed by a fresh bus and SetUp, so it
    // must undo everything SetUp did, the global factory's registrations included.
    void TearDown() override
    {
        if (line != nullptr)
            line->KillThreadAndEvents();
        tree.reset();
        GetNodeFactory().ClearForTests();
    }

    // A node of the kind at the address, as a design holds it.
    CBaseDaliDE* AddNode(uint32_t kind, uint32_t address, uint32_t randomAddress, bool missing)
    {
        // The product id has to match the registered record exactly, so the LED kind needs its
        // GTIN here as well.
        CXNode* node = GetNodeFactory().CreateNode(CProductId(kind, kind == kLedKind ? kLedGtin : 0), address, false);
        auto* device = dynamic_cast<CBaseDaliDE*>(node);
        EXPECT_NE(device, nullptr);
        if (device == nullptr)
            return nullptr;
        // A node given the value its gear will draw is recognised as that gear; any other value
        // makes the gear a stranger to it.
        device->SetRandomAddress(randomAddress, false);
        EXPECT_TRUE(line->AddSubNode(node, 5));
        if (missing)
            node->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
        return device;
    }

    // Runs the discovery to its end; the frames it carried.
    uint32_t Discover(uint32_t mode, uint32_t address = 0xFF, bool faultsExpected = false)
    {
        // A test that has already started the line, to clear its written packets or to hold them,
        // keeps that thread.
        if (!line->IsThreadRunning()) {
            EXPECT_TRUE(line->Start());
        }
        // Taken after the start, so the difference returned at the end covers the discovery's
        // frames without the ones before it.
        const uint32_t before = bus.FrameCount();
        uint32_t atEnd = 0;
        bool ended = false;
        // The callback writes to locals of this function from the line's thread. They stay valid
        // because the function waits for the line to become idle before it reads them or returns.
        line->RunOnLine([&] {
            line->StartOperation(new WatchedDiscover(line, mode, address, [&] {
                atEnd = bus.FrameCount();
                ended = true;
            }));
        });
        EXPECT_TRUE(line->WaitIdle(60000));
        bool running = true;
        // The end of the discovery is checked from two sides: the callback must have run, and the
        // line must no longer hold an operation.
        line->RunOnLine([&] { running = line->GetCurrentOperation() != nullptr; });
        EXPECT_TRUE(ended);
        EXPECT_FALSE(running);
        // Nothing on the way was an internal fault, the reads of the found devices included.
        const std::vector<std::string> faults = LinesContaining("Assert in file");
        // A test that provokes an internal fault on purpose passes true; for the others a single
        // such message is a failure, even if the addresses came out right.
        if (!faultsExpected) {
            EXPECT_EQ(faults, std::vector<std::string>{});
        }
        return atEnd - before;
    }

    std::vector<uint32_t> EventCodes() const
    {
        std::vector<uint32_t> codes;
        // The history holds bus frames as well as events. Words with a code of 768 or more that
        // are not marked as the line's own frames are kept, in the order of the history.
        for (const uint32_t word : HistoryWords(*line))
            if (DaliHistoryWord::Code(word) >= 768 && (word & DaliHistoryWord::kOwnFrame) == 0)
                codes.push_back(DaliHistoryWord::Code(word));
        return codes;
    }
    // Code and parameter must both match. Many events carry the address as address << 9 | 0x100,
    // so address 5 gives 0xA00 | 0x100 = 0xB00.
    bool HasEvent(uint32_t code, uint16_t parameter) const
    {
        const auto words = HistoryWords(*line);
        return std::find(words.begin(), words.end(), DaliHistoryWord::Event(code, parameter)) != words.end();
    }
    // Starts a discovery of the whole line and holds its first packet in the
    // interface; false when the packet did not come.
    bool StartHeld(uint32_t mode)
    {
        // The hold comes before the refresh, or the first packet could already be gone. The caller
        // has to release it before waiting for an idle line.
        line->HoldWrites(true);
        line->RunOnLine([&] { line->DoRefresh(mode, 0xFF); });
        return WaitUntil([&] { return line->IsWriteHeld(); });
    }
    // Null stands for an empty address as well as for a child that is no DALI device, since a
    // dynamic_cast of null gives null.
    CBaseDaliDE* NodeAt(uint32_t address) const { return dynamic_cast<CBaseDaliDE*>(line->GetChild(address)); }

    // Declared first so that it outlives the tree and the line in it.
    SimDaliLine bus;
    std::unique_ptr<standin::StandInTree> tree;
    SimLineSubnet* line = nullptr;
};

// ---- Unaddressed devices ------------------------------------------------------------------------

TEST_F(OperationDiscoverTest, UnaddressedGearTakeAddressesFromTheBottomAndControlsFromTheTop)
{
    struct Case {
        uint32_t systemSize;
        uint8_t controlAddress;
    };
    // 63 is the controls' last resort on a full-size line; a smaller line starts at its top.
    for (const Case c : {Case{64, 62}, Case{16, 15}}) {
        SCOPED_TRACE(c.systemSize);
        // The old line must be gone before its bus is replaced, and SetUp then builds a line on
        // the new bus. Any other order would leave a running thread on a bus that is being
        // overwritten.
        TearDown();
        bus = SimDaliLine();
        SetUp();
        ASSERT_TRUE(line->SetSystemSize(c.systemSize, false));
        for (const uint32_t seed : {11u, 22u, 33u})
            bus.AddGear(seed);
        SimDaliGear& control = bus.AddGear(99, ControlIdentity(0xA1B2C3D4));

        Discover(COperationDiscover::DiscoverUnaddressedDevices);

        // Which gear gets which address depends on the random addresses, so the addresses are
        // compared as a set and not gear by gear.
        std::set<uint8_t> gearAddresses;
        for (const auto& gear : bus.Gear())
            if (gear.get() != &control)
                gearAddresses.insert(gear->ShortAddress());
        EXPECT_EQ(gearAddresses, (std::set<uint8_t>{0, 1, 2}));
        EXPECT_EQ(control.ShortAddress(), c.controlAddress);
        // Covers the control device too: each of the four must have a node that knows its random
        // address and a new device event. Address 2 gives the parameter 2 << 9 | 0x100 = 0x500.
        for (const auto& gear : bus.Gear()) {
            CBaseDaliDE* node = NodeAt(gear->ShortAddress());
            ASSERT_NE(node, nullptr) << static_cast<int>(gear->ShortAddress());
            EXPECT_EQ(node->GetRandomAddress(), gear->RandomAddress());
            EXPECT_TRUE(HasEvent(DSE_NewDevice, static_cast<uint16_t>(gear->ShortAddress() << 9 | 0x100)));
        }
        EXPECT_EQ(line->GetChildCount(), 4u);
        // The control device's identity came from its E2: kind by GTIN, serial byte 10, the GTIN's BCD.
        CBaseDaliDE* node = NodeAt(c.controlAddress);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetSubFamily(), kControlKind);
        EXPECT_EQ(node->GetRandomAddress(), 0xA1B2C3u);
        EXPECT_EQ(node->GetDataByte(10), 0xD4);
        const CGtin gtin(kControlGtin);
        // Seven BCD bytes hold fourteen digits, the full length of a GTIN.
        for (uint32_t i = 0; i < 7; ++i)
            EXPECT_EQ(node->GetDataByte(i), gtin.GetBcdByte(i)) << i;
        // Address 0 belongs to one of the three plain gear, whose GTIN is in the catalogue as the
        // LED kind.
        EXPECT_EQ(NodeAt(0)->GetSubFamily(), kLedKind);
    }
}

TEST_F(OperationDiscoverTest, GearWithTheSameRandomAddressAreRandomisedUntilTheyPart)
{
    GearIdentity first;
    GearIdentity second;
    // Both gear start from seed 7 and so draw the same first random address; the different salt
    // lets a later draw tell them apart.
    second.randomSalt = 0x5A5A5A;
    SimDaliGear& a = bus.AddGear(7, first);
    SimDaliGear& b = bus.AddGear(7, second);
    // Started here and not in Discover, so that packets from the start can be cleared and only the
    // search's own are counted.
    ASSERT_TRUE(line->Start());
    line->ClearWritten();

    Discover(COperationDiscover::DiscoverUnaddressedDevices);

    // A second search round, with RANDOMISE again, after the shared address was seen.
    size_t randomisations = 0;
    // Packets are walked in steps of three bytes after the length byte. The flag 0xD0 makes the
    // interface send a frame twice, so one RANDOMISE counts once here although the bus carries it
    // twice.
    for (const auto& packet : line->Written())
        for (size_t i = 1; i + 2 < packet.size(); i += 3)
            randomisations += packet[i] == 0xD0 && packet[i + 1] == 0xA7 ? 1 : 0;
    EXPECT_EQ(randomisations, 2u);

    EXPECT_NE(a.RandomAddress(), b.RandomAddress());
    EXPECT_EQ((std::set<uint8_t>{a.ShortAddress(), b.ShortAddress()}), (std::set<uint8_t>{0, 1}));
    EXPECT_EQ(line->GetChildCount(), 2u);
    // Both drew the seed's first address: the first round saw them answer at once.
    std::mt19937 seed(7);
    // The first draw is the generator's first value cut to 24 bits; a gear that still had it would
    // never have been randomised a second time.
    EXPECT_NE(a.RandomAddress(), seed() & 0xFFFFFF) << "the gear were randomised again";
}

TEST_F(OperationDiscoverTest, GearThatNeverPartAreTakenAsOneFaultyDevice)
{
    // Sample data: two gear that draw the same addresses for ever.
    SimDaliGear& a = bus.AddGear(9);
    // Same seed and same salt: RANDOMISE can never separate these two, so the search has to give
    // up at some point instead of repeating for ever.
    SimDaliGear& b = bus.AddGear(9);

    Discover(COperationDiscover::DiscoverUnaddressedDevices);

    EXPECT_EQ(a.ShortAddress(), 0);
    // Both gear hold the same random address, so both are selected together and both take the
    // address programmed.
    EXPECT_EQ(b.ShortAddress(), 0);
    ASSERT_NE(NodeAt(0), nullptr) << "asked for at the address both were given";
    // Two gear at one address answer over each other and no kind can be read from them, so the
    // node gets the kind kept for faulty devices.
    EXPECT_EQ(NodeAt(0)->GetSubFamily(), kFaultyKind);
    EXPECT_NE(NodeAt(0)->GetNodeStatus() & 8u, 0u) << "the faulty node keeps its mark";
    EXPECT_EQ(line->GetChildCount(), 1u);
}

TEST_F(OperationDiscoverTest, ALineWithoutDevicesEndsAfterTheFirstCompare)
{
    ASSERT_TRUE(line->Start());
    line->ClearWritten();
    const uint32_t frames = Discover(COperationDiscover::DiscoverUnaddressedDevices);
    const auto written = line->Written();
    // With no answer to the first COMPARE there is nothing to narrow down, so the search ends
    // after a single packet and its closing TERMINATE.
    ASSERT_EQ(written.size(), 2u);
    // TERMINATE, INITIALISE 255, RANDOMISE, the search address 0xFFFFFF and COMPARE; then TERMINATE.
    EXPECT_EQ(written[0], (std::vector<uint8_t>{21, 0x50, 0xA1, 0x00, 0xD0, 0xA5, 0xFF, 0xD0, 0xA7, 0x00, 0x50, 0xB1,
                                                0xFF, 0x50, 0xB3, 0xFF, 0x50, 0xB5, 0xFF, 0x54, 0xA9, 0x00}));
    EXPECT_EQ(written[1], (std::vector<uint8_t>{3, 0x50, 0xA1, 0x00}));
    // The first packet has seven frames, of which INITIALISE and RANDOMISE go twice, making nine;
    // the closing TERMINATE is the tenth.
    EXPECT_EQ(frames, 10u) << "the configuration frames go twice";
    EXPECT_EQ(line->GetChildCount(), 0u);
}

TEST_F(OperationDiscoverTest, GearOfSeveralDeviceTypesListsThem)
{
    GearIdentity identity;
    // Type 6 is an LED module and type 8 is colour control. Both must be listed on the node,
    // though only the colour type decides its kind.
    identity.deviceTypes = {6, 8};
    identity.gtin = 0x777; // not in the catalogue: the device types name the kind
    bus.AddGear(5, identity).SetShortAddress(0);
    ASSERT_TRUE(line->SetSystemSize(2, false));

    // Only address 0 is resolved, so this gear is identified where it stands and no search gives
    // it an address.
    Discover(COperationDiscover::DiscoverResolveAddress, 0);

    auto* load = dynamic_cast<CLoadIntDE*>(NodeAt(0));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetSubFamily(), kColourKind) << "a colour gear whatever else it is";
    EXPECT_EQ(load->GetDeviceTypes(), (std::vector<uint8_t>{6, 8}));
    EXPECT_EQ(load->GetDataByte(CLoadIntDE::kE2VersionByte14), 2) << "the extended version";
    EXPECT_NE(load->GetRandomAddress(), SimDaliGear::kNoRandom) << "never randomised: asked to";
    // The node must hold the value the gear really drew, since later re-addressing finds the gear
    // by it.
    EXPECT_EQ(load->GetRandomAddress(), bus.Gear()[0]->RandomAddress());
}

TEST_F(OperationDiscoverTest, GearOfAKindWithoutARecordKeepsItsAddress)
{
    // Device type 5 names a kind the test catalogue does not hold: no node can be made.
    GearIdentity identity;
    identity.deviceType = 5;
    identity.gtin = 0x777;
    SimDaliGear& gear = bus.AddGear(12, identity);

    // The true allows internal fault messages, which are expected here because a kind without a
    // record is asked for.
    const uint32_t frames = Discover(COperationDiscover::DiscoverUnaddressedDevices, 0xFF, true);

    EXPECT_EQ(gear.ShortAddress(), 0) << "moving it would find no better address";
    EXPECT_EQ(line->GetChildCount(), 0u);
    const std::vector<uint32_t> codes = EventCodes();
    // Exactly one report: a second would mean the same gear was found and tried again.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), COperationDiscover::kEventDeviceNotPlaced), 1);
    // The limit is generous for one pass but too low for a search that keeps returning to a gear
    // it cannot place.
    EXPECT_LT(frames, 200u) << "one search, one addressing, one identification";
}

// INITIALISE leaves gear open to addressing commands for many minutes. However the search is cut
// short, a TERMINATE must follow, or a later search or selection would meet gear still in that
// state.
TEST_F(OperationDiscoverTest, ASearchThatEndsEarlyLeavesNoGearInitialised)
{
    using Bytes = std::vector<uint8_t>;
    const Bytes terminate{3, 0x50, 0xA1, 0x00};
    struct Case {
        const char* name;
        std::function<void()> end; // what the interface or the engine does to the search's first packet
    };
    // The lambdas reach the line through the fixture, so each uses the line that SetUp made for
    // its own case and not the one that existed when the table was built.
    const Case cases[] = {
        {"the interface abandons the transmission", [&] { line->Inject({0x70, 0x00, 0x00}); }},
        {"the transaction fails in the interface", [&] { line->Inject({0x03, 0x64, 0x6E, 0x00}); }},
        {"the interface is busy and restarts", [&] { line->Inject({0x74, 0x00, 0x00}); }},
        {"the watchdog restarts the line", [&] { line->RunOnLine([&] { line->StartSubnet(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        bus = SimDaliLine();
        SetUp();
        bus.AddGear(11);
        bus.AddGear(12);
        ASSERT_TRUE(line->Start());
        // The search's first packet reaches the gear, and its answer is left to the case.
        line->SetSilent(true);
        // Clearing comes after the line falls silent, so the first packet written from here on is
        // the search's.
        line->ClearWritten();
        line->RunOnLine([&] { line->DoRefresh(COperationDiscover::DiscoverUnaddressedDevices, 0xFF); });
        ASSERT_TRUE(WaitUntil([&] { return !line->Written().empty(); }, std::chrono::seconds(60)));
        const auto written = line->Written();
        ASSERT_EQ(written.size(), 1u);
        // The fatal size check protects the index below. Byte 0 is the length, bytes 1 to 3 are
        // TERMINATE, and byte 5 is the address byte of the second frame.
        ASSERT_GE(written[0].size(), 7u);
        ASSERT_EQ(written[0][5], 0xA5) << "INITIALISE";
        // The silent interface did not pass the packet on, so it is given to the bus by hand. The
        // gear are then truly initialising while the line still waits for its answer.
        bus.Transact(written[0]);
        for (const auto& gear : bus.Gear())
            ASSERT_TRUE(gear->IsInitialising());
        // Cleared again so that a TERMINATE found later was sent after the interruption; answers
        // are switched back on so that the clean-up can finish.
        line->ClearWritten();
        line->SetSilent(false);

        c.end();
        ASSERT_TRUE(line->WaitIdle(60000));

        bool running = true;
        line->RunOnLine([&] { running = line->GetCurrentOperation() != nullptr; });
        EXPECT_FALSE(running) << "the search is over";
        const auto after = line->Written();
        // TERMINATE must go out as a packet of its own, since whole packets are compared. The gear
        // are checked as well, because a packet written is not yet a packet obeyed.
        EXPECT_NE(std::find(after.begin(), after.end(), terminate), after.end()) << "TERMINATE went out";
        for (const auto& gear : bus.Gear())
            EXPECT_FALSE(gear->IsInitialising()) << "gear of random address " << gear->RandomAddress();
    }
}

TEST_F(OperationDiscoverTest, AFoundLoadShowsTheLevelItsGearReportedBeforeItsFirstPoll)
{
    // The line's clock stands still: no time passes between the node's making and the read after the search.
    ManualClock clock;
    // Arc levels follow DALI's logarithmic curve: 229 is about 50 percent light, not 90, while 0
    // is off and 254 is full.
    struct Case {
        uint8_t arc;
        uint32_t percent;
    };
    for (const Case c : {Case{229, 50}, Case{0, 0}, Case{254, 100}}) {
        const uint8_t arc = c.arc;
        SCOPED_TRACE(static_cast<int>(arc));
        TearDown();
        bus = SimDaliLine();
        SetUp();
        SimDaliGear& gear = bus.AddGear(11);
        // DIRECT ARC POWER to every gear.
        bus.Send(0xFE, arc);
        // Makes sure the gear took the level, so that a wrong value further down can only come
        // from the discovery or the node.
        ASSERT_EQ(gear.ActualLevel(), arc);

        Discover(COperationDiscover::DiscoverUnaddressedDevices);

        auto* load = dynamic_cast<CLoadIntDE*>(NodeAt(gear.ShortAddress()));
        ASSERT_NE(load, nullptr);
        // With the clock standing still no poll can have supplied the value; it must come from
        // what the gear reported during the discovery.
        EXPECT_EQ(load->GetCurrentLevelPercent(), c.percent);
        EXPECT_EQ(load->GetCurrentLevel(), load->PercentToLevel(arc));
    }
}

// ---- An existing system ----------------------------------------------------------------------------

TEST_F(OperationDiscoverTest, ADeviceGoneFromItsAddressIsReportedMissing)
{
    ASSERT_TRUE(line->SetSystemSize(4, false));
    bus.AddGear(3).SetShortAddress(0);
    // The node knows the random address the gear draws when it is asked to.
    std::mt19937 draw(3);
    // The first value of a generator with the gear's seed, cut to 24 bits, is what the gear will
    // draw, so this node and the gear at 0 belong together. Nothing on the bus stands for the node
    // at 2.
    AddNode(kLedKind, 0, draw() & 0xFFFFFF, false);
    CBaseDaliDE* gone = AddNode(kLedKind, 2, 0x123456, false);

    Discover(COperationDiscover::DiscoverExistingSystem);

    // This event carries the address shifted by eight, 2 << 8 = 0x200, and not in the << 9 | 0x100
    // form of the device events.
    EXPECT_TRUE(HasEvent(COperationDiscover::kEventDeviceGone, 2 << 8));
    EXPECT_NE(gone->GetNodeStatus() & CDaliSubnet::kStatusMissing, 0u);
    EXPECT_EQ(NodeAt(0)->GetNodeStatus() & CDaliSubnet::kStatusMissing, 0u);
    const std::vector<uint32_t> codes = EventCodes();
    // The node at 0 must not be reported as well, and the one at 2 only once.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), COperationDiscover::kEventDeviceGone), 1);
    EXPECT_TRUE(HasEvent(DSE_DeviceReturned, 0 << 9 | 0x100)) << "the gear at 0 is the node's own";
    // The qualified call reads the status as CXNode gives it, past anything the line's own class
    // would make of it. Bit 16 is set while a refresh runs.
    EXPECT_EQ(line->CXNode::GetNodeStatus() & 16u, 0u) << "no longer refreshing";
}

TEST_F(OperationDiscoverTest, ASameFamilyReplacementIsHealedOntoTheMissingAddress)
{
    line->SetAutoHealByType(true, false);
    ASSERT_TRUE(line->SetSystemSize(8, false));
    // The missing node's random address is not the one the new gear will draw, so only the
    // matching family can bring the two together.
    AddNode(kLedKind, 5, 0x111111, true);
    SimDaliGear& replacement = bus.AddGear(42);

    Discover(COperationDiscover::DiscoverUnaddressedDevices);

    // The gear first gets the lowest free address, where a node is made for it, and is then moved
    // on to 5, the address the design expects.
    EXPECT_EQ(replacement.ShortAddress(), 5);
    CBaseDaliDE* node = NodeAt(5);
    ASSERT_NE(node, nullptr);
    // The node at 5 must know the new gear's random address, or the next discovery would take the
    // gear for a stranger again.
    EXPECT_EQ(node->GetRandomAddress(), replacement.RandomAddress());
    EXPECT_EQ(line->GetChildCount(), 1u) << "the node at the first free address is gone";
    EXPECT_TRUE(HasEvent(DSE_HealShort, 5 << 9 | 0x100));
    EXPECT_EQ(LinesContaining("CheckForAutoHealByType() removed device").size(), 1u);
    EXPECT_EQ(replacement.IsInitialising(), false) << "the search ended with TERMINATE";
}

TEST_F(OperationDiscoverTest, ADeviceFoundElsewhereGoesBackToItsMissingNodeByItsRandomAddress)
{
    // Here the random address decides and not the family, so the device is known to be the very
    // one the node stood for.
    line->SetAllowHealByLongAddress(true, false);
    ASSERT_TRUE(line->SetSystemSize(6, false));
    SimDaliGear& gear = bus.AddGear(21);
    gear.SetShortAddress(0);
    // The node knows the random address the gear draws when it is asked to.
    std::mt19937 draw(21);
    // The node at 3 gets the value that the gear, now sitting at 0, will draw when it is
    // randomised.
    const uint32_t random = draw() & 0xFFFFFF;
    CBaseDaliDE* missing = AddNode(kLedKind, 3, random, true);

    Discover(COperationDiscover::DiscoverExistingSystem);

    EXPECT_EQ(gear.ShortAddress(), 3);
    // The original node object is kept, so what the design has stored on it survives the device's
    // detour.
    EXPECT_EQ(NodeAt(3), missing) << "the node it belongs to stands for it again";
    EXPECT_EQ(missing->GetNodeStatus() & CDaliSubnet::kStatusMissing, 0u);
    EXPECT_EQ(NodeAt(0), nullptr) << "the node made where it was found is gone";
    // The event names the address it returned to: 3 << 9 | 0x100 = 0x700.
    EXPECT_TRUE(HasEvent(DSE_DeviceReturned, 3 << 9 | 0x100));
    EXPECT_EQ(LinesContaining("CheckForAutoHealByLongAddress() removed device").size(), 1u);
}

TEST_F(OperationDiscoverTest, AnAddressAnotherDeviceAnswersAtIsPassedOver)
{
    // Gear at 0 that the design does not know: the new gear's first choice is taken.
    bus.AddGear(31).SetShortAddress(0);
    // Only this gear has no short address, so it is the one that INITIALISE 255 opens for the
    // search.
    SimDaliGear& newcomer = bus.AddGear(32);

    Discover(COperationDiscover::DiscoverUnaddressedDevices);

    // Address 0 is free in the model but not on the bus. Taking it from the model alone would put
    // two gear at one address.
    EXPECT_EQ(newcomer.ShortAddress(), 1);
    EXPECT_EQ(bus.FindGear(0)->RandomAddress(), SimDaliGear::kNoRandom) << "the other gear was left alone";
    ASSERT_NE(NodeAt(1), nullptr);
    // A search for unaddressed devices makes no node for gear that already had an address.
    EXPECT_EQ(NodeAt(0), nullptr);
}

TEST_F(OperationDiscoverTest, TheDiscoveryPolicyDecidesWhetherAnIncompatibleDeviceMoves)
{
    // With policy 0 the gear is moved to the free address 0. With 1 and 2 it stays at 1, and the
    // node there is marked instead.
    struct Case {
        uint32_t policy;
        uint8_t gearAddress;
        bool held;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 1, true}, Case{2, 1, true}}) {
        SCOPED_TRACE(c.policy);
        TearDown();
        bus = SimDaliLine();
        SetUp();
        ASSERT_TRUE(line->SetSystemSize(3, false));
        line->SetDiscoveryPolicy(c.policy);
        // The design has a control device where an LED driver answers.
        CBaseDaliDE* control = AddNode(kControlKind, 1, 0xFFFFFF, false);
        SimDaliGear& gear = bus.AddGear(8);
        gear.SetShortAddress(1);

        Discover(COperationDiscover::DiscoverExistingSystem);

        EXPECT_EQ(gear.ShortAddress(), c.gearAddress);
        // Bit 8 is the same mark that the faulty node carries; it appears only when the device was
        // left in place.
        EXPECT_EQ((control->GetNodeStatus() & 8u) != 0, c.held);
        // The parameter 3 << 8 is 0x300, the same as 1 << 9 | 0x100, so it names address 1, where
        // the gear was found. The event comes under each of the three policies, a successful move
        // included.
        EXPECT_TRUE(HasEvent(COperationDiscover::kEventDeviceNotPlaced, 3 << 8));
        if (!c.held) {
            ASSERT_NE(NodeAt(0), nullptr);
            EXPECT_EQ(NodeAt(0)->GetSubFamily(), kLedKind);
            EXPECT_EQ(NodeAt(0)->GetRandomAddress(), gear.RandomAddress());
        } else {
            EXPECT_EQ(NodeAt(0), nullptr);
        }
    }
}

TEST_F(OperationDiscoverTest, ADeviceGivenAMissingNodesAddressReplacesThatNode)
{
    // No free address: the line offers the address of its missing node.
    ASSERT_TRUE(line->SetSystemSize(2, false));
    AddNode(kLedKind, 0, 0x111111, true);
    SimDaliGear& present = bus.AddGear(4);
    present.SetShortAddress(1);
    std::mt19937 draw(4);
    // The gear at 1 is matched to its node by the first draw of its seed, so it is no candidate
    // for replacement.
    AddNode(kLedKind, 1, draw() & 0xFFFFFF, false);
    SimDaliGear& newcomer = bus.AddGear(77);

    Discover(COperationDiscover::DiscoverUnaddressedDevices);

    EXPECT_EQ(newcomer.ShortAddress(), 0);
    ASSERT_NE(NodeAt(0), nullptr) << "the replaced node's address keeps a node";
    // The node at 0 must describe the newcomer and no longer the old device, whose random address
    // was 0x111111.
    EXPECT_EQ(NodeAt(0)->GetRandomAddress(), newcomer.RandomAddress());
    EXPECT_EQ(NodeAt(0)->GetNodeStatus() & CDaliSubnet::kStatusMissing, 0u);
    // Three events record the one replacement at address 0: the address given out, the old node
    // replaced and the new device taken in.
    EXPECT_TRUE(HasEvent(DSE_AddressAllocatedType, 0 << 9 | 0x100));
    EXPECT_TRUE(HasEvent(DSE_ForceReplace, 0 << 9 | 0x100));
    EXPECT_TRUE(HasEvent(DSE_NewDevice, 0 << 9 | 0x100));
    // The working device must not have been moved to make room.
    EXPECT_EQ(present.ShortAddress(), 1);
}

// ---- Progress and the refresh entry ------------------------------------------------------------------

TEST_F(OperationDiscoverTest, TheLineShowsWhichAddressIsQueriedWhileTheDiscoveryRuns)
{
    ASSERT_TRUE(line->SetSystemSize(2, false));
    bus.AddGear(1).SetShortAddress(1);
    ASSERT_TRUE(line->Start());
    // Holding the first packet freezes the discovery at its first step, so the progress can be
    // read without racing against it.
    ASSERT_TRUE(StartHeld(COperationDiscover::DiscoverFreshSystem));
    uint32_t progress = 0;
    uint8_t address = 0xFF;
    bool refreshing = false;
    // The three values are read in one call on the line's thread, so they belong to the same
    // moment.
    line->RunOnLine([&] {
        progress = line->GetOperationDiscoProgress();
        address = line->GetProgressAddress();
        refreshing = (line->CXNode::GetNodeStatus() & 16u) != 0;
    });
    EXPECT_EQ(progress, 2u) << "querying an address";
    // The query begins at the bottom address, although the only gear is at 1.
    EXPECT_EQ(address, 0);
    EXPECT_TRUE(refreshing);
    // The line could never become idle while its packet is held, so the release has to come before
    // the wait.
    line->HoldWrites(false);
    ASSERT_TRUE(line->WaitIdle(60000));
    ASSERT_NE(NodeAt(1), nullptr) << "the fresh system's device became a node";
    line->RunOnLine([&] {
        progress = line->GetOperationDiscoProgress();
        refreshing = (line->CXNode::GetNodeStatus() & 16u) != 0;
    });
    EXPECT_EQ(progress, 0u);
    EXPECT_FALSE(refreshing);
}

TEST_F(OperationDiscoverTest, ADiscoveryResetMidwayLeavesTheLineIdle)
{
    ASSERT_TRUE(line->SetSystemSize(8, false));
    bus.AddGear(1).SetShortAddress(1);
    // Gear without an address gives the discovery further work after the queries, which the reset
    // must cancel too.
    bus.AddGear(2);
    ASSERT_TRUE(line->Start());
    ASSERT_TRUE(StartHeld(COperationDiscover::DiscoverFreshSystem));
    // The reset arrives while the first packet is still held, so the discovery is cut off with an
    // answer outstanding.
    line->RunOnLine([&] { line->ResetDriverState(); });
    line->HoldWrites(false);
    ASSERT_TRUE(line->WaitIdle(60000));
    // Counted only after the held packet has gone out and the line is idle, so that frame does not
    // count against the cancelled discovery.
    const uint32_t framesAfterReset = bus.FrameCount();

    line->RunOnLine([&] {
        EXPECT_EQ(line->GetCurrentOperation(), nullptr);
        EXPECT_TRUE(line->IsDriverIdle());
        EXPECT_EQ(line->GetOperationDiscoProgress(), 0u);
        // The progress, the refreshing bit and the gate must all be put back; a leftover from the
        // cancelled run would make the line look busy.
        EXPECT_EQ(line->CXNode::GetNodeStatus() & 16u, 0u) << "no longer refreshing";
        EXPECT_FALSE(line->IsRefreshGateOpen());
    });
    EXPECT_EQ(NodeAt(1), nullptr) << "the discovery stopped before it made nodes";
    // Nothing more goes out for the cancelled discovery.
    ASSERT_TRUE(line->WaitIdle(30000));
    // An unchanged count after a second wait shows that no delayed step of the old discovery woke
    // up.
    EXPECT_EQ(bus.FrameCount(), framesAfterReset);
}

TEST(OperationDiscoverLoopback, ALineThatAnswersNothingIsNotSearchedAsIfDevicesAnswered)
{
    CaptureLog();
    standin::RegisterStandInProducts();
    SimDaliLine bus;
    // This line is never started, so the refresh runs in the test's own thread and is over when
    // the call returns; no RunOnLine or waiting is needed.
    SimLineSubnet line(bus);
    // Without a thread the packets loop back unanswered: every reply slot is missing.
    line.DoRefresh(COperationDiscover::DiscoverUnaddressedDevices, 0xFF);
    EXPECT_EQ(line.GetCurrentOperation(), nullptr);
    // A missing reply to COMPARE must not pass for a yes, or the search would narrow down to a
    // device that does not exist.
    EXPECT_TRUE(LinesContaining("found a device with long address").empty());
    // The step is given up once and the whole operation ends with it; a second message would mean
    // the search had gone on.
    EXPECT_TRUE(LinesContaining("ReTry of State 3 Abandoned").size() == 1u);
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
    // The factory is shared by the whole test program, and without the fixture's TearDown this
    // test has to clear its registrations itself.
    GetNodeFactory().ClearForTests();
}

} // namespace
