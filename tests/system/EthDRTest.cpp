// The transport root's design side: discovery records fed to the root become
// router nodes (and other computers virtual routers), conflicting records are
// refused and reported once, the caching latch holds routers back, routers are
// added to and taken out of the root, roots are matched, and the retry
// statistics are dumped. Routers are made by the node factory from the
// built-in product table, as the program makes them.
#include "system/EthDR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/UserDialogs.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/ProcessGlobals.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

// Takes the address as an ordinary number with the first octet on top: 0x0A000005 is 10.0.0.5.
IPv4 Address(uint32_t host)
{
    return IPv4(NetU32(host));
}

constexpr uint32_t kNet = 0x0A000000; // 10.0.0.0

// Pieces of the log lines, which CountLines looks for letter by letter. None of the three is
// contained in another, so one report is not counted under two texts.
const char* const kAddressConflictText = "are have the same IP address";
const char* const kSerialConflictText = "have the same serial number";
const char* const kThreeRoutersText = "There are three routers with conflicting IP address";

// The connection every router node gets, and the connections opened.
struct Connections {
    int state = 0;
    std::vector<IPv4> opened;
};
Connections g_connections;

class FakeSocket : public IRouterSocket {
public:
    int GetConnectionState() const override { return g_connections.state; }
    bool IsOpen() const override { return g_connections.state != 0; }
    void Close() override {}
    // Reports the whole length as sent, so a caller sees no partial or failed send.
    int SendAll(const void* /*data*/, uint32_t length) override { return static_cast<int>(length); }
};

std::unique_ptr<IRouterSocket> MakeFakeSocket()
{
    return std::make_unique<FakeSocket>();
}

// Notes the address in place of opening a connection, so the tests can tell which routers the root
// wanted to reach and in what order.
void RecordConnection(CEthDR& /*root*/, CXDomain& router)
{
    g_connections.opened.push_back(router.GetIPv4());
}

// Builds the record a device at 10.0.0.host would announce. With the client bit set it comes from
// a computer, which the root handles as a virtual router.
CDiscoMsg RouterRecord(uint32_t host, uint32_t serial, bool workstation = false)
{
    CDiscoMsg record;
    record.SetIPv4Address(Address(kNet | host));
    record.SetSerialNumber(serial);
    if (workstation)
        record.GetDiscoFlags().SetBit(DiscoFlags::kClient);
    return record;
}

size_t CountLines(const std::string& text)
{
    return LinesContaining(text).size();
}

// Each test gets a root of its own, but the factory, application state, profile, progress and
// hooks belong to the process. SetUp therefore resets or saves what it touches, and TearDown puts
// it back.
class EthDRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folder variables are set before the products are loaded, so the program's data
        // folders are the temporary ones of this fixture.
        setenv(kCommonDataFolderVariable, products.path.c_str(), 1);
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            savedDataHome = data;
        setenv("XDG_DATA_HOME", user.path.c_str(), 1);
        CaptureLog();
        // The factory outlives a test, so it is emptied before the products and the router class
        // are entered anew.
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        savedMode = state.GetStartUpMode();
        savedOptions = state.GetOptionBits();
        state.SetStartUpMode(0);
        g_connections = Connections{};
        // Installed before the first node is made, since nodes get their connection from this
        // maker.
        SetRouterSocketMaker(&MakeFakeSocket);
        SetTCPDomainConnector(&RecordConnection);
        GetProgressInfo().Reset();

        root = std::make_unique<CEthDR>(CProductId(SF_Root), 0, nullptr, CWorkgroup(), 0);
        // With 0 a first router is asked for its data as soon as it is made, which the first test
        // relies on. The latch test sets 3 for itself.
        root->SetCachingLatch(0);
        // The local computer is 10.0.0.20. The test with two computers picks 10 and 30, one on
        // either side of it.
        local = MakeLocal(kNet | 20);
        PlaceLocal(*root, local);
    }
    void TearDown() override
    {
        // The root and its routers go first, while the hooks, the factory and the application
        // state they were made with are still there.
        root.reset();
        {
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "test");
            // The queue of routers waiting to be cached belongs to the process and would carry
            // this test's requests into the next one. It is emptied under its own lock, after the
            // root that fills it is gone.
            globals.CacheRequestQueue.Clear();
        }
        GetProgressInfo().Reset();
        SetUserDialogs(nullptr);
        SetTCPDomainConnector(nullptr);
        SetRouterSocketMaker(nullptr);
        state.SetStartUpMode(savedMode);
        state.SetOptionBits(savedOptions);
        // One test writes 12 here, and a later test that compares with the default would fail if
        // it stayed.
        GetUserProfile().SetUInt("Discovery Tolerance", CXDomain::kDefaultTolerance, false);
        factory.ClearForTests();
        // An empty saved value stands for a variable that was not set; XDG treats an empty
        // variable as unset as well.
        if (savedDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        unsetenv(kCommonDataFolderVariable);
    }

    // The computer's own node: a workstation-kind domain with the local-node mark.
    CXDomain* MakeLocal(uint32_t address)
    {
        // The node's id is the address without its first octet: 0x0A000014 becomes 20. The cast
        // gives null if the factory makes no node or one of another class, and EXPECT reports
        // that, as ASSERT cannot be used in a function that returns a value.
        auto* node = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Domain_Tessary), address & 0xFFFFFF,
                                                                 false));
        EXPECT_NE(node, nullptr);
        if (node == nullptr)
            return nullptr;
        node->SetFlag(CXNode::Design, true);
        node->SetIPv4(Address(address));
        node->SetDiscoFlags(node->GetDiscoFlags() | 0x2);
        return node;
    }

    // The local domain under the root, as the root factory places it.
    static void PlaceLocal(CSysXRoot& owner, CXDomain* node)
    {
        owner.SetLocalDomain(node, true);
        if (node != nullptr)
            node->SetParent(&owner);
    }

    // As the discovery observer hands a record over: under both locks.
    void Feed(const CDiscoMsg& record)
    {
        // The system-wide lock is taken before the root's own. Keep this order: two threads that
        // take the same locks in opposite orders can block each other for good.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(root->GetLock(), "test");
        root->CreateDomainFromDisco(record);
    }

    CXDomain* Router(uint32_t host) const
    {
        return dynamic_cast<CXDomain*>(root->GetChildNode((kNet | host) & 0xFFFFFF));
    }

    // A known router, as an earlier record left it.
    CXDomain* Known(uint32_t host, uint32_t serial, bool missing)
    {
        Feed(RouterRecord(host, serial));
        CXDomain* router = Router(host);
        EXPECT_NE(router, nullptr);
        if (router != nullptr && missing)
            router->SetIntegrity(0);
        return router;
    }

    TempFolder products{"tessary-ethdr-products"};
    TempFolder user{"tessary-ethdr-user"};
    CNodeFactory& factory = GetNodeFactory();
    CApplicationState& state = GetApplicationState();
    std::unique_ptr<CEthDR> root;
    CXDomain* local = nullptr;
    int32_t savedMode = 0;
    uint32_t savedOptions = 0;
    std::string savedDataHome;
};

// ---- Routers from records -------------------------------------------------------------------------

TEST_F(EthDRTest, ANewRouterRecordMakesARouterThatARepeatOnlyRefreshes)
{
    // The counter is shared by all roots of the process, so the test compares with its value at
    // the start.
    const uint16_t madeBefore = CEthDR::GetDiscoveredRouterCount();
    Feed(RouterRecord(5, 1005));

    CXDomain* router = Router(5);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetFamily(), static_cast<uint32_t>(NF_Router));
    EXPECT_EQ(router->GetIPv4(), Address(kNet | 5));
    EXPECT_EQ(router->GetUniqueID(), 1005u);
    EXPECT_TRUE(router->HasFlag(CXNode::Discovered));
    EXPECT_TRUE(router->GetRouterFlags() & CXDomain::kMadeFromDisco);
    EXPECT_TRUE(router->HasFlag(CXNode::DataRequested)) << "a new router is asked for its data";
    EXPECT_EQ(router->GetIntegrity(), static_cast<int>(CXDomain::kDefaultTolerance));
    EXPECT_EQ(root->GetExpectedChildCount(), 1u);
    // The cast lets the expected value wrap like the 16-bit counter: after 65535 comes 0, not
    // 65536.
    EXPECT_EQ(CEthDR::GetDiscoveredRouterCount(), static_cast<uint16_t>(madeBefore + 1));
    EXPECT_TRUE(local->GetDiscoMsg().GetDiscoFlags().TestBit(DiscoFlags::kCaching));
    EXPECT_EQ(g_connections.opened, std::vector<IPv4>{Address(kNet | 5)});

    // Lowered by hand so that the refresh shows. Without this the value would already be the
    // tolerance and the later comparison would prove nothing.
    router->SetIntegrity(2);
    Feed(RouterRecord(5, 1005));
    EXPECT_EQ(Router(5), router) << "the same address and serial number refresh the node";
    EXPECT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(router->GetIntegrity(), static_cast<int>(CXDomain::kDefaultTolerance));
    EXPECT_EQ(root->GetExpectedChildCount(), 1u) << "a router being asked is not asked again";
    EXPECT_EQ(CEthDR::GetDiscoveredRouterCount(), static_cast<uint16_t>(madeBefore + 1));
}

TEST_F(EthDRTest, ConflictingRecordsFollowTheRulesAndAreReportedOnce)
{
    struct KnownRouter {
        uint32_t host;
        uint32_t serial;
        bool missing;
    };
    struct Case {
        const char* what;
        std::vector<KnownRouter> known;
        uint32_t host;
        uint32_t serial;
        const char* logged;              // the text logged once, or null
        std::vector<uint32_t> survivors; // hosts of the routers left
        bool made;                       // the record made (or kept) a router with its serial
    };
    // A present router wins over a record that contradicts it, and a missing one gives way. Router
    // 5 with serial 1005 refuses a record for 5 with 2005, but is replaced by it once it is
    // missing. In the seventh row router 5 is missing and is removed, yet the record is still
    // refused because the present router 6 holds serial 1006, so just 6 is left.
    const Case cases[] = {
        {"same address and serial", {{5, 1005, false}}, 5, 1005, nullptr, {5}, true},
        {"known address, new serial", {{5, 1005, false}}, 5, 2005, kAddressConflictText, {5}, false},
        {"known serial, new address", {{5, 1005, false}}, 6, 1005, kSerialConflictText, {5}, false},
        {"missing router at the address", {{5, 1005, true}}, 5, 2005, nullptr, {5}, true},
        {"missing router with the serial", {{5, 1005, true}}, 6, 1005, nullptr, {6}, true},
        {"address and serial of two missing routers", {{5, 1005, true}, {6, 1006, true}}, 5, 1006, nullptr, {5},
         true},
        {"address of a missing router, serial of a present one", {{5, 1005, true}, {6, 1006, false}}, 5, 1006,
         kThreeRoutersText, {6}, false},
        {"address and serial of two present routers", {{5, 1005, false}, {6, 1006, false}}, 5, 1006,
         kThreeRoutersText, {5, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The new root is complete before the old one is destroyed, and local must be made again
        // because it belongs to the root it was placed under.
        root = std::make_unique<CEthDR>(CProductId(SF_Root), 0, nullptr, CWorkgroup(), 0);
        local = MakeLocal(kNet | 20);
        PlaceLocal(*root, local);
        for (const KnownRouter& k : c.known)
            Known(k.host, k.serial, k.missing);
        // Called again once the known routers are in place, because the counts below are about the
        // record under test and not about setting the scene.
        CaptureLog();

        Feed(RouterRecord(c.host, c.serial));
        // The same record again, as a device repeats its announcement: it must change nothing more
        // and add no second report.
        Feed(RouterRecord(c.host, c.serial));

        for (const char* text : {kAddressConflictText, kSerialConflictText, kThreeRoutersText})
            EXPECT_EQ(CountLines(text), c.logged != nullptr && std::strcmp(text, c.logged) == 0 ? 1u : 0u)
                << text;
        std::vector<uint32_t> hosts;
        // The list is compared as a whole, so the routers must come in rising order of host as
        // well as be the right ones.
        for (const CXDomain* router : root->GetRouters())
            hosts.push_back(router->GetIPv4().Get() & 0xFF);
        EXPECT_EQ(hosts, c.survivors);
        const CXDomain* atRecord = Router(c.host);
        // Both halves matter. After a refusal there may be no router at the address, or there may
        // be the old one with its own serial, as with 1005 when the record said 2005.
        EXPECT_EQ(atRecord != nullptr && atRecord->GetUniqueID() == c.serial, c.made);
    }
}

TEST_F(EthDRTest, ARecordReadsOnlyTheBytesReceived)
{
    const CDiscoMsg full = RouterRecord(9, 1009);
    // One byte below the minimum: the record is dropped with a log line and no router is made.
    root->CreateDomainFromDisco(full.Bytes(), CEthDR::kMinimumRecordLength - 1);
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_EQ(CountLines("is too short; dropped"), 1u);

    // A datagram of just the fields used: nothing past its end is read.
    const std::vector<uint8_t> received(full.Bytes(), full.Bytes() + CEthDR::kMinimumRecordLength);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(root->GetLock(), "test");
        root->CreateDomainFromDisco(received.data(), received.size());
    }
    CXDomain* router = Router(9);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetUniqueID(), 1009u);
}

TEST_F(EthDRTest, ARouterBackFromOfflineTakesTheProfileToleranceAndIsAskedAgain)
{
    // Set before the router is made, because a new router takes its integrity from the profile as
    // well.
    GetUserProfile().SetUInt("Discovery Tolerance", 12, false);
    CXDomain* router = Known(5, 1005, false);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetIntegrity(), 12);
    // Marked as cached before it goes missing, so the test can see that its return clears the mark
    // and asks for the data once more.
    router->SetFlag(CXNode::Cached, true);
    router->SetIntegrity(0);
    ASSERT_TRUE(router->IsMissing());
    const uint32_t expected = root->GetExpectedChildCount();
    const size_t notifications = GetUserNotifications().GetNotifications().size();

    Feed(RouterRecord(5, 1005));
    EXPECT_EQ(router->GetIntegrity(), 12);
    EXPECT_FALSE(router->IsMissing()) << "only the profile's tolerance clears Missing";
    EXPECT_TRUE(router->HasFlag(CXNode::DataRequested));
    EXPECT_FALSE(router->HasFlag(CXNode::Cached));
    EXPECT_EQ(root->GetExpectedChildCount(), expected + 1);
    EXPECT_EQ(GetUserNotifications().GetNotifications().size(), notifications + 1) << "the router's return is told";
}

TEST_F(EthDRTest, TheCachingLatchHoldsRoutersBackUntilOneIsCached)
{
    // With a latch of 3, routers 1 to 3 are asked for their data and the fourth is made but has to
    // wait until one of them is cached.
    root->SetCachingLatch(3);
    for (uint32_t host = 1; host <= 4; ++host)
        Feed(RouterRecord(host, 1000 + host));
    for (uint32_t host = 1; host <= 3; ++host)
        EXPECT_TRUE(Router(host)->HasFlag(CXNode::DataRequested)) << host;
    CXDomain* fourth = Router(4);
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(fourth->HasFlag(CXNode::DataRequested)) << "three routers are asked and none cached";
    EXPECT_EQ(root->GetExpectedChildCount(), 3u);

    Feed(RouterRecord(4, 1004));
    EXPECT_FALSE(fourth->HasFlag(CXNode::DataRequested));

    // Caching a router does not by itself release the waiting one. The fourth is asked when its
    // next record arrives and finds a cached router.
    Router(1)->SetFlag(CXNode::Cached, true);
    Feed(RouterRecord(4, 1004));
    EXPECT_TRUE(fourth->HasFlag(CXNode::DataRequested));
    EXPECT_EQ(root->GetExpectedChildCount(), 4u);
}

TEST_F(EthDRTest, OfTwoComputersOnlyTheHigherAddressConnects)
{
    Feed(RouterRecord(10, 5010, true));
    Feed(RouterRecord(30, 5030, true));

    EXPECT_EQ(root->GetChildCount(), 0u) << "computers are virtual routers, not children";
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 2u);
    ASSERT_NE(root->GetDomain(Address(kNet | 10)), nullptr);
    EXPECT_TRUE(root->GetDomain(Address(kNet | 10))->IsVirtualRouter());
    EXPECT_EQ(g_connections.opened, std::vector<IPv4>{Address(kNet | 10)});

    // All fake sockets now report a connection, so a repeated record must neither open a second
    // one nor add another virtual router.
    g_connections.state = 6;
    Feed(RouterRecord(10, 5010, true));
    EXPECT_EQ(g_connections.opened.size(), 1u) << "a connected computer is left as it is";
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 2u);
}

// ---- Adding, removing, free addresses ---------------------------------------------------------------

TEST_F(EthDRTest, AddSubNodeTakesRoutersOnly)
{
    struct Case {
        const char* what;
        uint32_t kind;
        bool added;
    };
    const Case cases[] = {
        {"router", SF_Router, true},
        {"computer", SF_Domain_Tessary, false},
        {"DALI subnet", CXDomain::kDaliSubnetKind, false},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test owns the node until the root accepts it. A refused node is freed at the end of
        // the pass, and an accepted one is released, since the root deletes its children and it
        // would otherwise be deleted twice.
        std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(c.kind), id++, false));
        ASSERT_NE(node, nullptr);
        const uint32_t before = root->GetChildCount();
        const bool added = root->AddSubNode(node.get(), 0, false);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(root->GetChildCount(), before + (c.added ? 1u : 0u));
        if (added)
            node.release();
    }
}

TEST_F(EthDRTest, ARouterAddedToADesignGetsItsAddressAndTheLowestFreeMemberId)
{
    std::vector<CXDomain*> added;
    for (uint32_t host : {7u, 8u, 9u}) {
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), kNet | host, false));
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(root->AddSubNode(router, 4, false));
        added.push_back(router);
    }
    EXPECT_EQ(added[0]->GetID(), 7u) << "the id becomes the RouterId";
    EXPECT_EQ(added[0]->GetIPv4(), Address(kNet | 7));
    EXPECT_EQ(added[2]->GetUniqueID(), 3u);
    EXPECT_EQ(added[2]->GetDiscoMsg().GetRouterId(), 3u);

    // RemoveSubNode hands the node back, so it has to be deleted here. This frees number 2, and
    // the next router takes it although 3 is in use.
    delete root->RemoveSubNode(8, false);
    auto* again = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), kNet | 12, false));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(root->AddSubNode(again, 4, false));
    EXPECT_EQ(again->GetUniqueID(), 2u) << "the number the removed router had is free again";

    // A router that discovery brings keeps its own id and serial.
    Feed(RouterRecord(30, 7777));
    ASSERT_NE(Router(30), nullptr);
    EXPECT_EQ(Router(30)->GetUniqueID(), 7777u);
}

TEST_F(EthDRTest, RemoveSubNodeHandsTheRouterBackUndeleted)
{
    Feed(RouterRecord(5, 1005));
    CXDomain* router = Router(5);
    ASSERT_NE(router, nullptr);
    // The caller owns what comes back, and the unique_ptr deletes it. A second removal of the same
    // id finds nothing and gives null.
    std::unique_ptr<CXNode> removed(root->RemoveSubNode(5, true));
    EXPECT_EQ(removed.get(), router);
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_EQ(root->RemoveSubNode(5, true), nullptr);
}

TEST_F(EthDRTest, FindFreeAddressSkipsTakenRouterIds)
{
    Feed(RouterRecord(5, 1005));
    Feed(RouterRecord(6, 1006));
    uint32_t address = kNet | 5;
    EXPECT_TRUE(root->FindFreeAddress(address));
    EXPECT_EQ(address, kNet | 7);
    address = kNet | 9;
    EXPECT_TRUE(root->FindFreeAddress(address));
    EXPECT_EQ(address, kNet | 9) << "a free address stays";
    // A search that begins at the end of the range has nowhere to go, and says so with false
    // instead of starting over at the beginning.
    address = root->GetAddressRangeEnd();
    EXPECT_FALSE(root->FindFreeAddress(address));
}

TEST_F(EthDRTest, AddressesAreRouterPartsOfTheTransportsOwnNet)
{
    // The mask keeps the lower 24 bits: 0xC0A80A07 becomes 0x00A80A07. A value without a first
    // octet passes unchanged.
    EXPECT_EQ(root->ApplyNetMask(0xC0A80A07), 0x00A80A07u) << "192.168.10.7 loses its first octet";
    EXPECT_EQ(root->ApplyNetMask(0x00FFFFFF), 0x00FFFFFFu);
    EXPECT_EQ(root->GetLocalAddress(), 0x0AFE0001u) << "10.254.0.1";

    // Routers 10.0.0.5 and 10.0.0.6: their router parts are taken under any first octet.
    Feed(RouterRecord(5, 1005));
    Feed(RouterRecord(6, 1006));
    struct Case {
        uint32_t start;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x0B000005, 0x0B000007}, // 11.0.0.5 and 11.0.0.6 name the two routers
        {kNet | 5, kNet | 7},
        {kNet | 4, kNet | 4},
        {0x0B000009, 0x0B000009},
    };
    for (const Case& c : cases) {
        uint32_t first = c.start;
        EXPECT_TRUE(root->FindFreeAddressRange(first, 1)) << std::hex << c.start;
        EXPECT_EQ(first, c.expected) << std::hex << c.start;
    }
    const size_t before = CountLines("Assert in file EthDR.cpp");
    uint32_t first = kNet | 5;
    EXPECT_TRUE(root->FindFreeAddressRange(first, 2)) << "a count other than 1 is reported and the search goes on";
    EXPECT_EQ(first, kNet | 7);
    EXPECT_EQ(CountLines("Assert in file EthDR.cpp"), before + 1);
    first = root->GetAddressRangeEnd();
    EXPECT_FALSE(root->FindFreeAddressRange(first, 1));
}

// ---- Matching, upload state, deletion -------------------------------------------------------------

TEST_F(EthDRTest, MatchWithPairsRootsOfTheSameNameAndAsksForOthers)
{
    RecordingDialogs dialogs;
    SetUserDialogs(&dialogs);
    CEthDR design(CProductId(SF_Root), 0, nullptr, CWorkgroup(), 0);
    PlaceLocal(design, MakeLocal(kNet | 21));
    root->SetName("Site", false);
    design.SetName("Other", false);

    // The answer stays No for the rest of the test, so the match that succeeds further down cannot
    // be owed to a question.
    dialogs.answer = DA_No;
    EXPECT_FALSE(root->MatchWith(&design, true, nullptr));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("Site"), std::string::npos);
    EXPECT_NE(dialogs.asked[0].text.find("Other"), std::string::npos);
    // A refused match must leave both roots unpaired, not just the one that was asked.
    EXPECT_EQ(root->GetMatchedNode(), nullptr);
    EXPECT_EQ(design.GetMatchedNode(), nullptr);

    design.SetName("Site", false);
    EXPECT_TRUE(root->MatchWith(&design, true, nullptr));
    EXPECT_EQ(dialogs.asked.size(), 1u) << "equal names need no question";
    EXPECT_EQ(root->GetMatchedNode(), &design);
    EXPECT_EQ(design.GetMatchedNode(), root.get());
    EXPECT_EQ(root->GetMatchState(), 7u);
    EXPECT_EQ(design.GetMatchState(), 7u);
    EXPECT_EQ(design.GetLocalDomain()->GetMatchedNode(), local);

    EXPECT_FALSE(root->MatchWith(local, true, nullptr)) << "only a root matches a root";
    EXPECT_FALSE(root->MatchWith(nullptr, true, nullptr));
    // The match is dropped on both sides while both roots exist. design is destroyed at the end of
    // this function and root later in TearDown, so root would otherwise be left pointing to a
    // destroyed node.
    root->ClearMatch();
    design.ClearMatch();
}

TEST_F(EthDRTest, UploadStateReachesTheRoutersAndTheRootNeverTakesState1)
{
    Feed(RouterRecord(5, 1005));
    Feed(RouterRecord(6, 1006));
    root->RecurseUploadState(5);
    EXPECT_EQ(root->GetMatchState(), 5u);
    for (const CXDomain* router : root->GetRouters())
        EXPECT_EQ(router->GetMatchState(), 5u);

    // State 1 is passed on to the routers, but the root keeps the 5 it had. Code that sets 1 on a
    // whole tree cannot expect to read it back from the root.
    root->RecurseUploadState(1);
    EXPECT_EQ(root->GetMatchState(), 5u);
    for (const CXDomain* router : root->GetRouters())
        EXPECT_EQ(router->GetMatchState(), 1u);
}

TEST_F(EthDRTest, DeletionCheckRunsOnlyLiveWithAnEmptyTransmitQueue)
{
    struct Case {
        const char* what;
        bool live;
        size_t waiting;
        bool pendingAfter;
    };
    // The return value is false in all rows, so the pending mark tells whether the check ran: it
    // is cleared just in the row that is live with an empty queue. Otherwise it stays set for a
    // later call.
    const Case cases[] = {
        {"design root", false, 0, true},
        {"messages waiting", true, 3, true},
        {"live, nothing to delete", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->SetFlag(CXNode::Live, c.live);
        root->SetTxQueueCount(c.waiting);
        // Set anew for each row, because a check that runs clears it.
        SetDeletionCheckPending(true);
        EXPECT_FALSE(root->CheckForDeletion());
        EXPECT_EQ(IsDeletionCheckPending(), c.pendingAfter);
    }
    SetDeletionCheckPending(false);
}

// ---- Retry statistics -------------------------------------------------------------------------------

TEST_F(EthDRTest, RetryRecordsAreAppendedToTheFileInTheUsersFolder)
{
    const std::string path = CEthDR::GetRetryRecordsPath();
    EXPECT_EQ(path, user.path + "/Brenik/Tessary/retry_records.csv");

    // With no records yet the file is still created and gets a line of its own, which serves below
    // to show that later calls append.
    root->StoreRetryRecords();
    EXPECT_EQ(ReadText(path), "nothing to store...\n");

    // The last argument chooses the word in the file: 0 is written as Retry and 1 as Failed. An
    // address of 0 is written as 0.0.0.0.
    root->AddRetryRecord(17, Address(0x0A000005).Stored(), 0);
    root->AddRetryRecord(18, 0, 1);
    root->StoreRetryRecords();
    // Storing does not empty the records, so the second call writes the same two again. That is
    // why two separators and two lines for 17 are expected.
    root->StoreRetryRecords();
    const std::string text = ReadText(path);
    // Searching backwards from position 0 looks at the start of the text alone, so this asks
    // whether the file still begins with its first line.
    EXPECT_EQ(text.rfind("nothing to store...\n", 0), 0u) << "the file is never truncated";
    const std::string separator = "----------------------------------------------\n";
    size_t separators = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
        ++separators;
    EXPECT_EQ(separators, 2u);
    size_t retries = 0;
    // The pattern begins at the first comma, so what stands before it on the line is left open.
    for (size_t at = text.find(", 17, 10.0.0.5, Retry\n"); at != std::string::npos;
         at = text.find(", 17, 10.0.0.5, Retry\n", at + 1))
        ++retries;
    EXPECT_EQ(retries, 2u);
    EXPECT_NE(text.find(", 18, 0.0.0.0, Failed\n"), std::string::npos);

    root->ShowRetryRecords();
    EXPECT_EQ(CountLines("\t17\t10.0.0.5\tRetry"), 1u);
    // The records belong to a root and not to the process: a new root has none, although the other
    // one has just shown its two.
    CEthDR empty(CProductId(SF_Root), 0, nullptr, CWorkgroup(), 0);
    empty.ShowRetryRecords();
    EXPECT_EQ(CountLines("nothing to show!"), 1u);
}

} // namespace

TEST_F(EthDRTest, TheTransportRootOffersThisComputersNetworkIdentityBesideTheDesignRootsOptions)
{
    // Probes: a value is offered when the answer is non-zero.
    CSysXRoot design(CProductId(SF_Root), 0, nullptr, CWorkgroup());
    // These five ids are what the transport root adds. The plain root answers 0 to each, so the
    // test would also notice if one of them moved down into the base class.
    for (uint32_t id : {18u, 19u, 40u, 41u, 42u}) {
        EXPECT_NE(root->GetProperty(id, nullptr, nullptr, true), 0u) << id;
        EXPECT_EQ(design.GetProperty(id, nullptr, nullptr, true), 0u) << id;
    }
    // The design root's own options stay offered on the transport root.
    EXPECT_EQ(root->GetProperty(31, nullptr, nullptr, true), design.GetProperty(31, nullptr, nullptr, true));
}
