// The router node's design side: upload of a router and its children, the
// caching follow-up, what the router's status does to its children, network
// settings, the status text, the conversion of a version 4.2x router and the
// router's share of the statistics. Routers come from the node factory with
// the built-in product table; their children are the test's recording nodes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/Crc32.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/RouterProductInfo.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

// Octets are given in written order: Address(192, 168, 1, 10) equals the 32-bit value 0xC0A8010A
// that the conversion test writes into a legacy record.
IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// What the recording children were asked, in order.
struct Event {
    // The id is the recording node's own GetID(), so a list of events can be compared directly
    // with a list of child ids.
    uint32_t id;
    std::string what;
};
// All recording children share this list. SetUp empties it, and several tests clear it again after
// placing a router so that only the operation under test is seen.
std::vector<Event> g_events;

// A subnet or logic container that notes the design operations it is given and holds any node.
class RecordingChild : public CXParent {
public:
    // The constructor installs the node data and an empty child list itself, so a node from the
    // factory can take children at once; the Missing test puts a device below one.
    RecordingChild(uint32_t subFamily, uint32_t id, const CEntity* info) : CXParent(CProductId(subFamily), id, info)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
        SetChildList(std::make_unique<CNodeVector>());
    }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    // Does not call the base class, so an upload ends at this node and nothing below it is
    // visited. The result true reports success to the router.
    bool Upload(bool /*update*/) override
    {
        g_events.push_back({GetID(), "Upload"});
        return true;
    }
    // Unlike Upload and ConvertFromV4, this notes the call and then still runs the real CXParent
    // code.
    void RetryCachingFailures() override
    {
        g_events.push_back({GetID(), "Retry"});
        CXParent::RetryCachingFailures();
    }
    // Ignores the legacy node and converts nothing; tests see only that the call arrived and in
    // which order.
    uint32_t ConvertFromV4(const C42xNode* /*legacy*/) override
    {
        g_events.push_back({GetID(), "Convert"});
        return 0;
    }
};

// Has the constructor signature that the factory registers. The hardware flag has no effect here,
// and the new node is handed out as a raw pointer.
CXNode* MakeRecordingChild(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new RecordingChild(subFamily, id, info);
}

// Counts by name only, whichever child made the entry; each comparison adds 0 or 1.
size_t EventsOf(const std::string& what)
{
    size_t n = 0;
    for (const Event& event : g_events)
        n += event.what == what;
    return n;
}

// A parent that counts the cached notifications of its routers.
class NotedParent : public standin::Branch {
public:
    NotedParent() : Branch(0) {}
    // The notification is not passed to the base class, so it ends here and the count is exactly
    // what the router sent upwards.
    void NotifyAChildHasBeenCached(CXNode* /*child*/, CXNode* /*origin*/) override { ++notified; }
    int notified = 0;
};

// A version 4.2x record as the importer would give it.
class LegacyNode : public C42xNode {
public:
    bool IsValid() const override { return true; }
    // Entries in children are not counted here; they are reached only by their id through
    // GetChild, because ids such as 0xFFF6 are not positions in a list.
    uint16_t GetChildCount() const override { return 0; }
    // The index is compared with the stored id and not used as an offset: with one entry {0xFFF6,
    // node}, GetChild(0xFFF6) finds it while GetChild(0) gives nullptr.
    const C42xNode* GetChild(uint16_t index) const override
    {
        for (const auto& [id, child] : children)
            if (id == index)
                return child;
        return nullptr;
    }
    // A field that was never filled has length 0, the same answer as for a field number of 16 or
    // more.
    uint16_t GetFieldLength(unsigned n) const override
    {
        return n < 16 ? static_cast<uint16_t>(fields[n].size()) : 0;
    }
    // The range includes last: first 12 and last 15 copy four bytes. An empty field always fails,
    // since last >= 0 holds for every value, and a failed call leaves out untouched.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        if (n >= 16 || last < first || last >= fields[n].size())
            return false;
        std::memcpy(out, fields[n].data() + first, last - first + 1u);
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 255; }
    uint32_t GetAddress() const override { return 0; }

    // The 16 entries match the bound tested in GetFieldLength and GetFieldData; change them
    // together.
    std::vector<uint8_t> fields[16];
    // The pointers are not owned. The legacy children are locals of the test and must live until
    // the conversion has returned.
    std::vector<std::pair<uint16_t, const C42xNode*>> children;
};

// Writes the most significant byte first: 0x04020100 becomes the bytes 04 02 01 00. The field is
// not enlarged, so it must already hold at least at + 4 bytes.
void PutWord(std::vector<uint8_t>& field, size_t at, uint32_t value)
{
    field[at] = static_cast<uint8_t>(value >> 24);
    field[at + 1] = static_cast<uint8_t>(value >> 16);
    field[at + 2] = static_cast<uint8_t>(value >> 8);
    field[at + 3] = static_cast<uint8_t>(value);
}

// A local node that can hold routers, as one below which routers were nested.
class HostingDomain : public CXDomain {
public:
    // The Design flag is what makes a router node the local node in these tests; it is set from
    // the start so that routers placed below are counted as nested.
    HostingDomain() : CXDomain(CProductId(CXDomain::kRouterKind), 9, nullptr) { SetFlag(Design, true); }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// The stand-ins of the subsystems the design side calls.
struct Services {
    std::vector<CDiscoMsg> discoSent;
    // Runs parallel to discoSent: entry i is the address to which record i was sent, so both lists
    // must be cleared together.
    std::vector<IPv4> discoSentTo;
    bool discoFails = false;
    // Only the pointers are kept, so they are valid no longer than the tree of the test that
    // filled the list.
    std::vector<const CXNode*> statsSubnets;
    int hashResets = 0;
    std::vector<uint32_t> recalculations;
};
Services g_services;

class XDomainDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the products are loaded, so whatever looks up the common data folder from
        // here on gets this test's temporary folder.
        setenv(kCommonDataFolderVariable, data.path.c_str(), 1);
        CaptureLog();
        // The factory is shared by the whole process; emptying it first keeps products and
        // constructors registered elsewhere out of this test.
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        // The router class itself stays the real one, while the seven kinds of child below it are
        // built as recording nodes. This is how a test exercises CXDomain and still sees each call
        // that it makes on its children.
        for (const uint32_t kind : {CXDomain::kGroupsKind, CXDomain::kConditionsKind, CXDomain::kSchedulerKind,
                                    CXDomain::kRoutingsKind, CXDomain::kDaliSubnetKind, CXDomain::kRVoxSubnetKind,
                                    CXDomain::kDMXSubnetKind})
            factory.RegisterConstructor(kind, &MakeRecordingChild);
        // Start-up mode, user mode and the present router count outlive the test, so they are
        // saved here and put back in TearDown.
        savedMode = state.GetStartUpMode();
        savedUser = state.GetUserMode();
        savedCount = CSysXRoot::GetPresentRouterCount();
        state.SetStartUpMode(0);
        g_events.clear();
        g_services = Services{};
        CXDomain::DesignServices services;
        // Notes a copy of the record and its destination. The error is set to 101 even when the
        // send succeeds, so code that judged by the error instead of the result would show up in
        // the tests.
        services.sendDiscoRecord = [](const CDiscoMsg& record, IPv4 address, int& error) {
            g_services.discoSent.push_back(record);
            g_services.discoSentTo.push_back(address);
            error = 101;
            return !g_services.discoFails;
        };
        // Notes the subnet but adds nothing to the statistics, so any count a test finds there
        // came from the router's own code.
        services.addSubnetDeviceStats = [](const CXNode* subnet, SystemStats&) {
            g_services.statsSubnets.push_back(subnet);
        };
        services.resetRouterHashCodes = [](CSysXRoot*) { ++g_services.hashResets; };
        services.setRoutingRecalculation = [](CXNode*, uint32_t value) {
            g_services.recalculations.push_back(value);
        };
        CXDomain::SetDesignServices(services);
    }
    void TearDown() override
    {
        CXDomain::SetDesignServices(CXDomain::DesignServices{});
        state.SetStartUpMode(savedMode);
        state.SetUserMode(savedUser);
        CSysXRoot::SetPresentRouterCount(savedCount);
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // The router product of the table with these line counts.
    CProductId RouterProduct(int32_t dali, int32_t rvox, int32_t dmx) const
    {
        // The first product in table order with all three counts equal wins; entries that are not
        // router products fail the cast and are skipped.
        for (const auto& product : factory.GetProducts()) {
            const auto* info = dynamic_cast<const CRouterProductInfo*>(product.get());
            if (info != nullptr && info->GetDaliSubnetCount() == dali && info->GetRVoxSubnetCount() == rvox &&
                info->GetDmxSubnetCount() == dmx)
                return info->GetProductId();
        }
        // The failure is recorded, but the test runs on with the plain router kind, since a
        // function with a return value cannot use a fatal assertion.
        ADD_FAILURE() << "no router product with " << dali << "/" << rvox << "/" << dmx << " lines";
        return CProductId(CXDomain::kRouterKind);
    }

    // A router of the product placed under the parent, its default children made.
    CXDomain* Place(CXParent& parent, const CProductId& product, uint32_t id = 5)
    {
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(product, id, false));
        EXPECT_NE(router, nullptr);
        if (router == nullptr)
            return nullptr;
        // With 7 the default children are made during placement; the conversion test passes 0 to
        // get a router without them. A router that the parent refuses still belongs to this
        // function and is deleted here.
        if (!parent.AddSubNode(router, 7, false)) {
            ADD_FAILURE() << "the router was not placed";
            delete router;
            return nullptr;
        }
        return router;
    }

    // The notification list is shared and not emptied by SetUp, so a test must take the number
    // beforehand and compare the difference.
    static size_t NotificationsOfType(int32_t type)
    {
        size_t n = 0;
        for (const UserNotification& record : GetUserNotifications().GetNotifications())
            n += record.Type == type;
        return n;
    }

    // As a member, the folder exists before SetUp runs and is destroyed only after TearDown has
    // removed the variable that points to it.
    TempFolder data{"tessary-router-design"};
    CNodeFactory& factory = GetNodeFactory();
    CApplicationState& state = GetApplicationState();
    int32_t savedMode = 0;
    uint32_t savedUser = 0;
    uint16_t savedCount = 0;
};

// ---- Upload ------------------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, AnUploadTakesEveryChildInAddressOrderAndTheGroupsLast)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(2, 0, 0));
    ASSERT_NE(router, nullptr);
    // The progress limit is shared state with an unknown start value, so only its growth is
    // checked: one step for each child of the router.
    const uint32_t limit = GetProgressInfo().GetLimit();
    g_events.clear();

    EXPECT_TRUE(router->UploadChildren(1));

    std::vector<uint32_t> order;
    for (const Event& event : g_events)
        order.push_back(event.id);
    // Two DALI lines give the subnets 0 and 1. The logic containers follow, and the groups
    // container closes the upload.
    const std::vector<uint32_t> expected = {0, 1, CXDomain::kConditionsId, CXDomain::kRoutingsId,
                                            CXDomain::kSchedulerId, CXDomain::kGroupsId};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(GetProgressInfo().GetLimit(), limit + router->GetChildCount());
}

TEST_F(XDomainDesignTest, ARouterMatchesOnlyARouterAndTakesItsCommonSettings)
{
    // The two sides of a match live under separate roots, so both can hold a router with id 5.
    standin::CapturingRoot live;
    standin::CapturingRoot design;
    CXDomain* mine = Place(design, CProductId(CXDomain::kRouterKind), 5);
    CXDomain* theirs = Place(live, CProductId(CXDomain::kRouterKind), 5);
    CXDomain* former = Place(live, CProductId(CXDomain::kRouterKind), 6);
    ASSERT_TRUE(mine != nullptr && theirs != nullptr && former != nullptr);

    standin::StandInNode other(standin::kDeviceKind, 1);
    EXPECT_FALSE(mine->MatchWith(&other, true));
    EXPECT_FALSE(LinesContaining("they are of different types").empty());
    EXPECT_FALSE(mine->MatchWith(nullptr, true));

    // Matching twice is deliberate: the second match must also clear the link held by the first
    // partner, or former would still point at a router that is now paired with theirs.
    ASSERT_TRUE(mine->MatchWith(former, true));
    ASSERT_TRUE(mine->MatchWith(theirs, false));
    EXPECT_EQ(mine->GetMatchedNode(), theirs);
    EXPECT_EQ(theirs->GetMatchedNode(), mine);
    EXPECT_EQ(mine->GetMatchState(), 7u);
    EXPECT_EQ(theirs->GetMatchState(), 7u);
    EXPECT_EQ(former->GetMatchedNode(), nullptr) << "the old partner lets go";

    theirs->SetCommonSetting3(true, false);
    theirs->SetCommonSetting12(true, false);
    // The settings are read from the matched node, so this needs the match made above. Both were
    // set only on theirs, so finding them on mine proves the transfer.
    EXPECT_TRUE(mine->UploadClassData(1));
    EXPECT_TRUE(mine->GetCommonSetting3());
    EXPECT_TRUE(mine->GetCommonSetting12());
    EXPECT_NE(mine->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u) << "marked: it goes to the router";
}

// ---- Caching -------------------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, ARouterIsCachedWhenItsLastExpectedChildReports)
{
    struct Case {
        const char* what;
        // The number of child notifications the router waits for. With 0 the first notification
        // already completes it, as the first case shows.
        uint32_t expected;
        bool missing;
        bool local;
        int notifications;
        bool cached; // after the notifications
        // In the completed cases this is 1: with three expected, the first two notifications stay
        // silent and only the third reaches the parent.
        int parentTold;
    };
    const Case cases[] = {
        {"nothing expected: the first completes", 0, false, false, 1, true, 1},
        {"two of three", 3, false, false, 2, false, 0},
        {"three of three", 3, false, false, 3, true, 1},
        {"a Missing router completes at once", 3, true, false, 1, true, 1},
        {"the local node ignores them", 0, false, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NotedParent parent;
        CXDomain* router = Place(parent, CProductId(CXDomain::kRouterKind));
        ASSERT_NE(router, nullptr);
        // Both flags are cleared after placement, because a flag that was already set would make
        // the cached cases pass without any notification.
        router->SetFlag(CXNode::Cached | CXNode::CachedAllChildren, false);
        router->SetFlag(CXNode::Design, c.local);
        router->SetExpectedChildCount(c.expected);
        if (c.missing)
            router->WriteNodeStatus(CXDomain::kStatusMissing, 0);
        // The same child reports each time, so the result depends on the number of notifications
        // and not on which children sent them.
        for (int i = 0; i < c.notifications; ++i)
            router->NotifyAChildHasBeenCached(router->GetChild(CXDomain::kGroupsId), nullptr);
        EXPECT_EQ(router->HasFlag(CXNode::Cached), c.cached);
        EXPECT_EQ(router->HasFlag(CXNode::CachedAllChildren), c.cached);
        EXPECT_EQ(parent.notified, c.parentTold);
    }
}

TEST_F(XDomainDesignTest, RetryingClearsTheCachingFlagsOfAnUncachedRouterAndAsksItsChildren)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(1, 0, 0));
    ASSERT_NE(router, nullptr);
    // A retry treats these three flags as one group: it clears all of them or, on a cached router,
    // none.
    constexpr uint32_t kCaching = CXNode::Cached | CXNode::DataRequested | CXNode::CachedAllChildren;

    router->SetFlag(kCaching, true);
    g_events.clear();
    router->RetryCachingFailures();
    EXPECT_EQ(router->GetFlags() & kCaching, kCaching) << "a cached router is left alone";
    EXPECT_TRUE(g_events.empty());

    // Only Cached is cleared by hand; that DataRequested and CachedAllChildren are gone afterwards
    // is the work of the retry.
    router->SetFlag(CXNode::Cached, false);
    router->RetryCachingFailures();
    EXPECT_EQ(router->GetFlags() & kCaching, 0u);
    EXPECT_EQ(EventsOf("Retry"), router->GetChildCount()) << "every child is asked";
}

TEST_F(XDomainDesignTest, TheLocalNodeKeepsItsCachedFlagsWhenTheTreeIsMarked)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(1, 0, 0), 5);
    CXDomain* local = Place(root, RouterProduct(1, 0, 0), 6);
    ASSERT_TRUE(router != nullptr && local != nullptr);
    local->SetFlag(CXNode::Design, true);
    // Both routers go through identical steps and differ only in the Design flag, so that flag
    // alone accounts for the different results.
    for (CXDomain* node : {router, local}) {
        node->SetFlag(CXNode::Cached, false);
        node->GetChild(0)->SetFlag(CXNode::Cached | CXNode::CachedAllChildren, false);
        // Both ways of marking are called. For the local node neither may set a flag, on the node
        // itself or on its child.
        node->SetCached(true);
        node->SetCachedIfLive(true);
    }
    EXPECT_TRUE(router->HasFlag(CXNode::Cached));
    EXPECT_TRUE(router->GetChild(0)->HasFlag(CXNode::Cached));
    EXPECT_TRUE(router->GetChild(0)->HasFlag(CXNode::CachedAllChildren));
    EXPECT_FALSE(local->HasFlag(CXNode::Cached));
    EXPECT_FALSE(local->GetChild(0)->HasFlag(CXNode::Cached));
    EXPECT_FALSE(local->GetChild(0)->HasFlag(CXNode::CachedAllChildren));
}

// ---- Status ---------------------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, AMissingRouterMarksItsSubtreeAndLowersThePresentCountOnce)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(1, 0, 0));
    ASSERT_NE(router, nullptr);
    auto* subnet = dynamic_cast<CXParent*>(router->GetChild(0));
    ASSERT_NE(subnet, nullptr);
    // The device is a grandchild of the router and shows how deep a status change reaches: setting
    // Missing arrives here, clearing it does not.
    auto* device = new standin::StandInNode(standin::kDeviceKind, 3);
    ASSERT_TRUE(subnet->AddSubNode(device, 7, false));
    CSysXRoot::SetPresentRouterCount(4);
    const size_t missingBefore = NotificationsOfType(6);

    // The first call takes the count from 4 to 3. The second finds the router already Missing and
    // leaves the count alone, but sends its notification all the same.
    router->SetNodeStatus(CXDomain::kStatusMissing, 1);
    router->SetNodeStatus(CXDomain::kStatusMissing, 1);
    EXPECT_EQ(CSysXRoot::GetPresentRouterCount(), 3) << "lowered once";
    EXPECT_TRUE(subnet->IsMissing());
    EXPECT_TRUE(device->IsMissing()) << "the children's children too";
    EXPECT_EQ(NotificationsOfType(6), missingBefore + 2) << "told each time";

    // Leaving the Missing state raises the count from 3 back to 4, the counterpart of the single
    // decrease above.
    router->ClearNodeStatus(CXDomain::kStatusMissing, 1);
    EXPECT_FALSE(router->IsMissing());
    EXPECT_EQ(CSysXRoot::GetPresentRouterCount(), 4);
    EXPECT_FALSE(subnet->IsMissing());
    EXPECT_TRUE(device->IsMissing()) << "coming back clears only the children";
    // The return is told by discovery, not here.
    EXPECT_EQ(NotificationsOfType(6), missingBefore + 2);
}

TEST_F(XDomainDesignTest, ThePresentCountStaysAtZeroAndDiscoveryEntriesDoNotCount)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, CProductId(CXDomain::kRouterKind), 5);
    CXDomain* entry = Place(root, CProductId(CXDomain::kRouterKind), 6);
    ASSERT_TRUE(router != nullptr && entry != nullptr);
    entry->SetRouterFlags(CXDomain::kDiscoveryEntry, true);

    // Starting from 0 tests the lower bound: an unchecked decrease of a 16-bit unsigned count
    // would give 65535.
    CSysXRoot::SetPresentRouterCount(0);
    router->SetNodeStatus(CXDomain::kStatusMissing, 1);
    EXPECT_EQ(CSysXRoot::GetPresentRouterCount(), 0) << "a 16-bit count never wraps below 0";

    // Going Missing and returning would cancel each other out in the final count, so this checks
    // the pair and not each step.
    CSysXRoot::SetPresentRouterCount(2);
    entry->SetNodeStatus(CXDomain::kStatusMissing, 1);
    entry->ClearNodeStatus(CXDomain::kStatusMissing, 1);
    EXPECT_EQ(CSysXRoot::GetPresentRouterCount(), 2);

    // The router is still Missing from the first step. Were the new bit taken for a return, the
    // count would rise from 2 to 3.
    router->SetNodeStatus(0x10, 1);
    EXPECT_EQ(CSysXRoot::GetPresentRouterCount(), 2) << "another bit on a Missing router is no return";
    EXPECT_TRUE(router->IsMissing());
}

TEST_F(XDomainDesignTest, TheStatusTextOfARouterStartsWithItsDiscoveryWarnings)
{
    CXDomain* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 5, false));
    ASSERT_NE(router, nullptr);
    // The router is never placed under a parent, so the test itself owns it and must delete it.
    std::unique_ptr<CXDomain> owned(router);
    // Each call builds a new property list, so the text reflects the status at that moment. It is
    // returned by value because the list ends with the call.
    auto statusText = [&] {
        CPropertyList list;
        CPropertyItem* item = router->AddPropertyByKey(list, 12, 0);
        return item != nullptr ? item->GetText() : std::string();
    };
    const std::string quiet = statusText();

    router->ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.GetWarnings().SetBit(DiscoWarnings::kRouterWarning);
            record.GetWarnings().SetBit(DiscoWarnings::kClockDifference);
            return true;
        },
        false);
    // The expected warning text comes from the record itself, so the test checks its position and
    // the separator without repeating the wording.
    std::string warnings;
    ASSERT_TRUE(router->GetDiscoMsg().GetWarnings().ToText(warnings));
    router->WriteNodeStatus(0x1, 0);
    // Status bit 0 supplies text 1251; the discovery warnings come before it, joined by a comma
    // and a space.
    EXPECT_EQ(statusText(), warnings + ", " + GetLang().GetTextA(1251));
    EXPECT_NE(statusText(), quiet);
}

// ---- Network settings -----------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, NetworkSettingsOutOfRangeAreLeftAndTheOthersApplied)
{
    struct Case {
        const char* what;
        // A zero address, like an empty name, means that the setting is not to be changed.
        IPv4 address;
        IPv4 subnetMask;
        IPv4 clusterMask;
        uint16_t port;
        const char* name;
        // Expected afterwards.
        IPv4 newAddress;
        IPv4 newSubnetMask;
        IPv4 newClusterMask;
        uint16_t newPort;
        const char* newName;
    };
    const IPv4 start = Address(192, 168, 1, 10);
    const IPv4 startMask = Address(255, 255, 255, 0);
    const IPv4 startCluster = Address(255, 255, 255, 240);
    const Case cases[] = {
        {"all in range", Address(192, 168, 2, 20), Address(255, 255, 255, 128), Address(255, 255, 255, 192), 50000,
         "North", Address(192, 168, 2, 20), Address(255, 255, 255, 128), Address(255, 255, 255, 192), 50000, "North"},
        {"a mask with a hole, the class mask as cluster mask", IPv4(), Address(255, 0, 255, 0),
         Address(255, 255, 255, 0), 60000, "", start, startMask, startCluster, 60005, "Old"},
        {"a mask below the class mask, port 60010", IPv4(), Address(255, 255, 0, 0), Address(0, 0, 0, 0), 60010, "",
         start, startMask, startCluster, 60005, "Old"},
        {"ports at the edges", IPv4(), IPv4(), IPv4(), 60011, "", start, startMask, startCluster, 60011, "Old"},
        {"port 49151", IPv4(), IPv4(), IPv4(), 49151, "", start, startMask, startCluster, 60005, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own router, so a setting accepted in one case cannot pass for the
        // untouched value of the next.
        CXDomain* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 5, false));
        ASSERT_NE(router, nullptr);
        std::unique_ptr<CXDomain> owned(router);
        // A discovery entry: its record goes out through discovery, not the transport.
        router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);
        router->ChangeDiscoMsg(
            [&](CDiscoMsg& record) {
                record.SetIPv4Address(start);
                record.SetSubnetMask(startMask);
                record.SetClusterMask(startCluster);
                record.SetWorkgroupName("Old");
                return true;
            },
            false);
        CXDomain::NetworkSettings settings;
        // The settings hold pointers into the case table, which outlives the call.
        settings.address = &c.address;
        settings.subnetMask = &c.subnetMask;
        settings.clusterMask = &c.clusterMask;
        settings.clusterPort = c.port;
        std::strncpy(settings.workgroupName, c.name, sizeof settings.workgroupName - 1);
        // The result is true even in the cases where every value offered is refused, so it does
        // not tell a caller whether anything was applied.
        EXPECT_TRUE(router->SetNetworkSettings(settings));
        const CDiscoMsg& record = router->GetDiscoMsg();
        EXPECT_EQ(record.GetIPv4Address(), c.newAddress);
        // The old address is kept as the previous one only when a new address is given; otherwise
        // the field stays zero.
        EXPECT_EQ(record.GetPreviousAddress(), c.address.Get() != 0 ? start : IPv4());
        EXPECT_EQ(record.GetSubnetMask(), c.newSubnetMask);
        EXPECT_EQ(record.GetClusterMask(), c.newClusterMask);
        EXPECT_EQ(record.GetClusterUDPPort(), c.newPort);
        EXPECT_EQ(record.GetWorkgroupName(), c.newName);
    }
}

TEST_F(XDomainDesignTest, ADiscoveryEntrySendsItsNewSettingsToTheAddressTheRouterStillHas)
{
    const IPv4 start = Address(192, 168, 1, 10);
    const IPv4 moved = Address(192, 168, 1, 20);
    const struct {
        const char* what;
        uint32_t userMode;
        IPv4 previous; // already in the record
        IPv4 sentTo;
        bool topUserBit;
    } cases[] = {
        {"first change", 0x1000000, IPv4(), start, false},
        {"a change not yet answered", 0x1000000, Address(192, 168, 1, 5), Address(192, 168, 1, 5), false},
        {"by the top user", 0x10000000, IPv4(), start, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_services.discoSent.clear();
        g_services.discoSentTo.clear();
        state.SetUserMode(c.userMode);
        CXDomain* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 5, false));
        ASSERT_NE(router, nullptr);
        std::unique_ptr<CXDomain> owned(router);
        router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);
        router->ChangeDiscoMsg(
            [&](CDiscoMsg& record) {
                record.SetIPv4Address(c.previous.Get() != 0 ? moved : start);
                record.SetPreviousAddress(c.previous);
                return true;
            },
            false);
        // Starting at the tolerance makes the fall to 0 visible after the update.
        router->SetIntegrity(static_cast<int>(CXDomain::GetDiscoveryTolerance()));
        router->UpdateHardware(true, true);
        ASSERT_EQ(g_services.discoSent.size(), 1u);
        const CDiscoMsg& sent = g_services.discoSent[0];
        EXPECT_EQ(sent.GetCommand(), 0x18);
        EXPECT_EQ(g_services.discoSentTo[0], c.sentTo);
        EXPECT_EQ(sent.GetPreviousAddress(), c.sentTo);
        // Bit 17 of the prefix word is set only when the user mode is 0x10000000; the mode
        // 0x1000000 of the other cases leaves it clear.
        EXPECT_EQ(sent.GetPrefixWord().TestBit(17), c.topUserBit);
        EXPECT_NE(router->GetDiscoMsg().GetCommand(), 0x18) << "only the copy carries the command";
        EXPECT_EQ(router->GetIntegrity(), 0) << "the entry waits for the router's next record";
        EXPECT_TRUE(router->IsMissing());
        EXPECT_EQ(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    }
}

TEST_F(XDomainDesignTest, OnlyMasksOfOneRunFromTheTopAreContiguous)
{
    // The empty run counts as well: a mask of 0 is contiguous, just like one with all 32 bits set.
    for (const uint32_t mask : {0xFFFFFFFFu, 0xFFFFFF00u, 0x80000000u, 0u})
        EXPECT_TRUE(CXDomain::IsContiguousMask(IPv4(NetU32(mask)))) << std::hex << mask;
    // The first has a gap, the second does not begin at the top bit, and the third has a lone bit
    // 0 after its run of 24.
    for (const uint32_t mask : {0xFF00FF00u, 0x7FFFFFFFu, 0xFFFFFF01u})
        EXPECT_FALSE(CXDomain::IsContiguousMask(IPv4(NetU32(mask)))) << std::hex << mask;
}

// ---- Identification --------------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, ADiscoveryEntryIdentifiesThroughADiscoveryRecord)
{
    CXDomain* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 5, false));
    ASSERT_NE(router, nullptr);
    std::unique_ptr<CXDomain> owned(router);
    router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);

    // Switching identification on sends command 0x1B, switching it off sends 0x58.
    EXPECT_TRUE(router->SendDiscoIdentify(true));
    EXPECT_TRUE(router->SendDiscoIdentify(false));
    ASSERT_EQ(g_services.discoSent.size(), 2u);
    EXPECT_EQ(g_services.discoSent[0].GetCommand(), 0x1B);
    EXPECT_EQ(g_services.discoSent[1].GetCommand(), 0x58);
    EXPECT_NE(router->GetDiscoMsg().GetCommand(), 0x1B) << "only the copy carries the command";

    g_services.discoFails = true;
    EXPECT_FALSE(router->SendDiscoIdentify(true));
    // Exactly one line is expected. The two successful sends also had the error set to 101, so
    // this shows that the message depends on the result and not on the error value.
    EXPECT_EQ(LinesContaining("Failed to send disco Identity Message: E=101.").size(), 1u);
}

// ---- Conversion of a version 4.2x router -----------------------------------------------------------------

TEST_F(XDomainDesignTest, AVersion42xRouterTakesItsNetworkRecordWithTheNewDefaults)
{
    standin::CapturingRoot root;
    auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(RouterProduct(1, 0, 0), 5, false));
    ASSERT_NE(router, nullptr);
    // The parent takes over the router here, so unlike in the tests with an unplaced router there
    // is no owning pointer.
    ASSERT_TRUE(root.AddSubNode(router, 0, false)) << "placed without its children: the conversion makes them";

    LegacyNode legacy;
    std::vector<uint8_t>& network = legacy.fields[11];
    // The record gets its full size first, since PutWord and memcpy below write in place. The
    // zeros also end the name copied to offset 44 without a terminator.
    network.assign(216, 0);
    // Big-endian words at fixed offsets: serial number at 12, address at 20, subnet mask at 24,
    // gateway at 28 and broadcast address at 32. The checks after the conversion read the same
    // values back through the new record.
    PutWord(network, 12, 123456);
    PutWord(network, 20, 0xC0A8010A); // 192.168.1.10
    PutWord(network, 24, 0xFFFFFF00);
    PutWord(network, 28, 0xC0A80101);
    PutWord(network, 32, 0xC0A801FF);
    PutWord(network, 204, 0x11223344);
    const std::string name = "Office";
    std::memcpy(network.data() + 44, name.data(), name.size());
    // Field 7 carries the software version as one big-endian word.
    legacy.fields[7].assign(4, 0);
    PutWord(legacy.fields[7], 0, 0x04020100);
    RecordingChild groups(CXDomain::kGroupsKind, 0, nullptr);
    LegacyNode legacyGroups;
    // 0xFFF6 is the id under which the conversion looks for the legacy groups.
    legacy.children.push_back({0xFFF6, &legacyGroups});

    router->ConvertFromV4(&legacy);

    const CDiscoMsg& record = router->GetDiscoMsg();
    EXPECT_EQ(record.GetSerialNumber(), 123456u);
    EXPECT_EQ(static_cast<uint32_t>(router->GetUniqueID()), 123456u);
    EXPECT_EQ(record.GetIPv4Address(), Address(192, 168, 1, 10));
    EXPECT_EQ(record.GetSubnetMask(), Address(255, 255, 255, 0));
    EXPECT_EQ(record.GetGateway(), Address(192, 168, 1, 1));
    EXPECT_EQ(record.GetBroadcastAddress(), Address(192, 168, 1, 255));
    EXPECT_EQ(record.GetMulticastAddress(), IPv4());
    // The legacy bytes written above hold no cluster mask, so this value comes from the
    // conversion.
    EXPECT_EQ(record.GetClusterMask(), Address(255, 255, 255, 0));
    EXPECT_EQ(record.GetWorkgroupName(), name);
    // The workgroup id is the CRC-32 of the name without its terminator, with the top four bits
    // cleared to leave 28.
    EXPECT_EQ(record.GetWorkgroupID(), Crc32(name.data(), name.size()) & 0x0FFFFFFFu);
    EXPECT_EQ(router->GetSoftwareVersion(), 0x04020100u);
    // These four bytes keep both their offset and their order, so they are compared raw and not as
    // a number.
    EXPECT_EQ(std::memcmp(record.Bytes() + 204, network.data() + 204, 4), 0);
    EXPECT_EQ(router->GetRouterMemberId(), 123456u);
    EXPECT_NE(router->GetChild(0), nullptr) << "its default subnet";
    EXPECT_NE(router->GetGroupsContainer(), nullptr);
    // The default subnet is a recording child too. A single event therefore means that it was
    // created without being asked to convert, as the legacy router has no child for it.
    ASSERT_EQ(EventsOf("Convert"), 1u) << "the groups container converts the legacy groups";
    EXPECT_EQ(g_events.back().id, CXDomain::kGroupsId);
}

TEST_F(XDomainDesignTest, TheLocalNodeConvertsOnlyTheLegacyLogic)
{
    standin::CapturingRoot root;
    CXDomain* local = Place(root, CProductId(CXDomain::kRouterKind));
    ASSERT_NE(local, nullptr);
    local->SetFlag(CXNode::Design, true);
    const IPv4 before = local->GetIPv4();
    LegacyNode legacy, routings, scheduler, conditions;
    // The legacy children are listed in another order than the one expected below, which shows
    // that the conversion follows its own sequence.
    legacy.children = {{0xFFF3, &routings}, {0xFFF4, &scheduler}, {0xFFF5, &conditions}};
    legacy.fields[11].assign(216, 0xAB);
    // The pending flag is shared by the process; it is cleared first so that finding it set can
    // only come from the conversion.
    SetChangesPending(false);
    g_events.clear();

    local->ConvertFromV4(&legacy);

    std::vector<uint32_t> order;
    for (const Event& event : g_events)
        order.push_back(event.id);
    const std::vector<uint32_t> expected = {CXDomain::kConditionsId, CXDomain::kRoutingsId, CXDomain::kSchedulerId};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(IsChangesPending());
    // Recalculation is requested once, with the value 2, and not once for each converted
    // container.
    EXPECT_EQ(g_services.recalculations, std::vector<uint32_t>{2});
    EXPECT_EQ(local->GetIPv4(), before) << "its own settings stay";
    // TearDown does not reset this flag, so the test clears it itself.
    SetChangesPending(false);
}

// ---- Statistics, texts -----------------------------------------------------------------------------------

TEST_F(XDomainDesignTest, RoutersCountFaultyDaliSubnetsAndTheLocalNodeItsNestedRouters)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(2, 0, 0), 5);
    ASSERT_NE(router, nullptr);
    ASSERT_NE(router->GetChild(1), nullptr);
    // The two subnets carry different status bits, so a count of 1 shows which bit matters; a test
    // for any status at all would give 2.
    router->GetChild(0)->WriteNodeStatus(0x8, 0);
    router->GetChild(1)->WriteNodeStatus(0x1, 0);
    SystemStats stats;
    router->CollectSystemStats(stats);
    EXPECT_EQ(stats.CountG, 1u) << "status bit 3 counts, bit 0 does not";
    EXPECT_EQ(g_services.statsSubnets.size(), 2u) << "every DALI subnet adds its devices";
    EXPECT_EQ(stats.NestedRouters, 0u);

    // The plain router class is not used as the host here: HostingDomain accepts any child family
    // and already has the Design flag.
    HostingDomain local;
    ASSERT_NE(Place(local, CProductId(CXDomain::kRouterKind), 5), nullptr);
    ASSERT_NE(Place(local, CProductId(CXDomain::kRouterKind), 6), nullptr);
    SystemStats nested;
    local.CollectSystemStats(nested);
    EXPECT_EQ(nested.NestedRouters, 2u);
    EXPECT_EQ(nested.CountG, 0u);
}

TEST_F(XDomainDesignTest, TheFramSizeHasATextForTheTwoKnownSizes)
{
    CXDomain* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 5, false));
    ASSERT_NE(router, nullptr);
    std::unique_ptr<CXDomain> owned(router);
    struct Case {
        uint32_t size;
        std::string text;
    };
    // 4096 stands for any size without a text of its own; it gets the first eight characters of
    // language text 1267.
    const Case cases[] = {{2048, "2K"}, {8192, "8K"}, {4096, GetLang().GetTextA(1267).substr(0, 8)}};
    for (const Case& c : cases) {
        router->ChangeDiscoMsg([&c](CDiscoMsg& record) { return record.SetFramSize(c.size); }, false);
        EXPECT_EQ(router->GetFRAMSizeText(), c.text) << c.size;
    }
}

TEST_F(XDomainDesignTest, TheSyncFlagOfTheLiveLocalNodeMakesEveryRouterHashStale)
{
    standin::CapturingRoot root;
    CXDomain* local = Place(root, CProductId(CXDomain::kRouterKind));
    ASSERT_NE(local, nullptr);
    // The node has neither been made local nor live at this point, so the call must not reach the
    // hash service.
    local->FlagSyncVerify(0, 0);
    EXPECT_EQ(g_services.hashResets, 0) << "not the local node";
    // Both flags are set together, after which a single call produces a single reset.
    local->SetFlag(CXNode::Design | CXNode::Live, true);
    local->FlagSyncVerify(0, 0);
    EXPECT_EQ(g_services.hashResets, 1);
}

} // namespace

TEST_F(XDomainDesignTest, TheTraceViewerIsTheProfilesProgramGivenTheRouterAddressAsOneArgument)
{
    standin::CapturingRoot root;
    CXDomain* router = Place(root, RouterProduct(2, 0, 0));
    ASSERT_NE(router, nullptr);
    const std::string output = data.path + "/arguments";
    const std::string viewer = data.path + "/viewer";
    {
        // The inner block closes the stream before the script is started; until then its text may
        // still sit in the buffer, and a file open for writing may be refused for execution.
        std::ofstream script(viewer);
        // Each argument is printed with a bar after it, so one address gives "a.b.c.d|" and a
        // second argument would add another bar. The script writes to a .part file and renames it
        // when complete, so the output file never appears half written.
        script << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << output << ".part' && mv '" << output << ".part' '" << output
               << "'\n";
    }
    // The new file has no execute permission by default, and without it the launch would fail.
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    ASSERT_TRUE(GetUserProfile().SetString(CXDomain::kTraceViewerKey, viewer));

    // This mode lies below the highest user level, so the launch is refused even though a working
    // viewer is configured.
    state.SetUserMode(0x8000000);
    EXPECT_FALSE(router->LaunchTraceViewer()) << "only for the top user";
    state.SetUserMode(kUserLevelHighest);
    ASSERT_TRUE(router->LaunchTraceViewer());
    // The viewer runs as a process of its own, so its output has to be awaited before it is read.
    WaitUntil([&] { return std::filesystem::exists(output); });
    std::ifstream arguments(output);
    std::string text((std::istreambuf_iterator<char>(arguments)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, IPv4Text(router->GetIPv4()) + "|");
    // The profile is shared by the process; without this line later code would find a viewer path
    // inside a temporary folder that belongs to this test.
    GetUserProfile().SetString(CXDomain::kTraceViewerKey, "UDPTraceViewer");
}
