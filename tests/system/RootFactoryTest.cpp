// The root factory: the upload root, the application root with the local node
// wired into it, and the roots it makes in the stand-alone mode.
#include "system/RootFactory.h"
#include "system/Eth.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/XParent.h"
#include "model/queue/XQueue.h"
#include "model/records/ProductId.h"
#include "foundation/tables/SubFamilyNames.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kPc = 0xC0000221;      // 192.0.2.33
constexpr uint32_t kMask = 0xFFFFFF00;
constexpr uint32_t kGateway = 0xC00002FE; // 192.0.2.254
// The part of kPc left when its top byte is dropped: 0xC0000221 becomes 0x000221. The tests expect
// it as the local domain's id and as the serial number.
constexpr uint32_t kRouterId = 0x000221;

// Counts the factory's assert lines in the captured log. Lines of earlier cases remain in it, so a
// test that loops takes the difference between two counts.
size_t FactoryAsserts()
{
    return LinesContaining("Assert in file RootFactory.cpp").size();
}

class RootFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
    }
    // The roots go first, while the products they were built from are still loaded. The loopback
    // root and the start-up mode are process-wide; some tests change the mode, so it is set back
    // to 6.
    void TearDown() override
    {
        DestroyAll();
        SetLoopbackRoot(nullptr);
        GetApplicationState().SetStartUpMode(6);
        sampledesign::UnloadProducts();
    }

    CWorkgroup Record(const std::string& name = "Sample", bool designOnly = false, bool online = false)
    {
        CWorkgroup record;
        record.SetName(name, false);
        record.SetInterface(IPv4Interface("eth0", IPv4(kPc), IPv4(kMask), IPv4(kGateway), IPv4(0xC00002FF)));
        record.SetDesignOnly(designOnly);
        record.SetOnline(online);
        return record;
    }

    // The record is taken by value, so a change the factory made to it would stay hidden from the
    // caller; the refresh test calls the factory itself for that reason. A null result is returned
    // but not stored, so the list holds real roots.
    CSysXRoot* Make(CWorkgroup record, CObserver* observer = nullptr)
    {
        CSysXRoot* root = CreateSysXRoot(record, observer, false);
        if (root != nullptr)
            roots.emplace_back(root);
        return root;
    }

    // The application root last: made first, it goes after the others.
    void DestroyAll()
    {
        // Going backwards destroys the newest root first. Tests that loop over cases call this at
        // the end of each pass, and the call in TearDown then finds an empty list and does
        // nothing.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            DestroyFactoryRoot(*it);
        roots.clear();
    }

    // Declared before the roots, so it is destroyed after them and the data folder outlives
    // whatever is still in the list.
    TempFolder data{"tessary-factory"};
    std::vector<std::unique_ptr<CSysXRoot>> roots;
};

TEST_F(RootFactoryTest, DesignOnlyRecordMakesTheUploadRoot)
{
    struct Case {
        const char* name;
        bool online;
        size_t asserts;
    };
    // Design-only and online at once is a caller's mistake: reported, then design-only.
    const Case cases[] = {{"design only", false, 0}, {"design only and online", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the factory runs, so the second case is judged by its own single assert and
        // not by the total.
        const size_t before = FactoryAsserts();
        CSysXRoot* root = Make(Record("Upload", true, c.online));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(FactoryAsserts() - before, c.asserts);
        EXPECT_EQ(GetLoopbackRoot(), root);
        // The upload root is entered as the loopback root and leaves the application root unset.
        // An application root does the opposite, as the next test checks.
        EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
        EXPECT_TRUE(root->HasFlag(CXNode::DesignOnly));
        EXPECT_NE(root->GetLock(), nullptr) << "the nodes below find a lock";
        EXPECT_FALSE(root->HasRootThread());
        EXPECT_FALSE(root->IsThreadRunning());
        EXPECT_FALSE(root->HasFlag(CXNode::Building));
        CXDomain* local = root->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        EXPECT_NE(local, &GetLocalNode()) << "a design-only root has its own local domain";
        EXPECT_EQ(local->GetSubFamily(), static_cast<uint32_t>(SF_Domain_Tessary));
        EXPECT_EQ(local->GetID(), kRouterId);
        EXPECT_EQ(local->GetIPv4(), IPv4(kPc)) << "the record's address, which gives the id";
        EXPECT_TRUE(local->HasFlag(CXNode::Design));
        EXPECT_TRUE(local->IsVirtualRouter());
        EXPECT_NE(local->GetGroupsContainer(), nullptr);
        DestroyAll();
    }
}

TEST_F(RootFactoryTest, ApplicationRootWiresTheLocalNodeAndStarts)
{
    standin::NodeEventRecorder observer;
    CSysXRoot* root = Make(Record(), &observer);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CXNode::GetAppRoot(), root);
    EXPECT_EQ(GetLoopbackRoot(), nullptr);
    EXPECT_EQ(root->GetSystemRoot(), root);
    EXPECT_TRUE(root->HasRootThread());
    EXPECT_FALSE(root->HasFlag(CXNode::Building));

    CXDomain& local = GetLocalNode();
    EXPECT_EQ(root->GetLocalDomain(), &local);
    EXPECT_EQ(local.GetParent(), root);
    EXPECT_EQ(local.GetSystemRoot(), root);
    EXPECT_EQ(local.GetID(), kRouterId);
    EXPECT_TRUE(local.HasFlag(CXNode::Design)) << "the local-node mark";
    // The record is offline, so the local node is not live, and the client and offline flags
    // checked below are both set.
    EXPECT_FALSE(local.IsLive());
    EXPECT_TRUE(root->GetSubject()->IsAttached(&observer));
    EXPECT_TRUE(local.GetSubject()->IsAttached(&observer));
    EXPECT_NE(local.GetGroupsContainer(), nullptr);
    EXPECT_NE(local.GetConditionsContainer(), nullptr);

    const CDiscoMsg& disco = local.GetDiscoMsg();
    EXPECT_EQ(disco.GetAppVersion().Get(), 0x05050702u);
    // The same version number has to appear in the discovery record and in field 7 of the node
    // data, so a change to one place must be made in the other too.
    EXPECT_EQ(local.GetNodeData()->GetFieldU32(7, 0), 0x05050702u);
    EXPECT_EQ(disco.GetIPv4Address(), IPv4(kPc));
    EXPECT_EQ(disco.GetSubnetMask(), IPv4(kMask));
    EXPECT_EQ(disco.GetGateway(), IPv4(kGateway));
    EXPECT_EQ(disco.GetSerialNumber(), kRouterId);
    EXPECT_EQ(disco.GetHardwareRevision(), 128u);
    EXPECT_TRUE(disco.GetDiscoFlags().IsClient());
    EXPECT_TRUE(disco.GetDiscoFlags().IsOffline());
    EXPECT_EQ(disco.GetClientValue(), 0u);
    EXPECT_EQ(disco.GetWorkgroupName(), "Sample");
    // The buffer is zeroed and one byte is held back in the call, so the text is terminated even
    // if the host name fills it.
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(disco.GetRouterName(), std::string(host));
}

TEST_F(RootFactoryTest, WorkgroupIdIsTheCrcOfTheName)
{
    const std::string longName(70, 'w');
    struct Case {
        std::string name;
        std::string kept; // what the record holds: at most 63 bytes
    };
    // The id is computed from the name as the record keeps it. For the name of 70 characters that
    // is the CRC over the first 63, so a CRC over the full name would not match.
    const Case cases[] = {{"Sample", "Sample"}, {"Sample 2", "Sample 2"}, {longName, longName.substr(0, 63)}};
    std::vector<uint32_t> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Make(Record(c.name)), nullptr);
        const CDiscoMsg& disco = GetLocalNode().GetDiscoMsg();
        EXPECT_EQ(disco.GetWorkgroupName(), c.kept);
        EXPECT_EQ(disco.GetWorkgroupID(), Crc32(c.kept.data(), c.kept.size()));
        ids.push_back(disco.GetWorkgroupID());
        // The local node is one shared object, so the root has to be gone before the next case
        // wires it again.
        DestroyAll();
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(RootFactoryTest, VpnConnectionChoosesToleranceAndCachingLatch)
{
    CUserProfile& profile = GetUserProfile();
    // The profile outlives the test: it gets the values that read as the defaults again.
    struct Restore {
        ~Restore()
        {
            CUserProfile& user = GetUserProfile();
            user.SetUInt("Connected Over VPN", 0, false);
            user.SetUInt("Discovery Tolerance", 5, false);
            user.SetUInt("Caching Latch", 20, false);
        }
    } restore;
    struct Case {
        const char* name;
        uint32_t vpn;
        int tolerance; // -1: not in the profile
        int latch;
        uint32_t expectedTolerance;
        uint32_t expectedLatch;
    };
    // Without the VPN the root keeps the latch it read itself (default 20).
    const Case cases[] = {
        {"no VPN, nothing set", 0, -1, -1, 5, 20},
        {"VPN, nothing set", 1, -1, -1, 25, 3},
        {"VPN, both set", 1, 12, 7, 12, 7},
        {"no VPN, both set", 0, 12, 7, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(profile.SetUInt("Connected Over VPN", c.vpn, false));
        if (c.tolerance >= 0) {
            ASSERT_TRUE(profile.SetUInt("Discovery Tolerance", static_cast<uint32_t>(c.tolerance), false));
        }
        if (c.latch >= 0) {
            ASSERT_TRUE(profile.SetUInt("Caching Latch", static_cast<uint32_t>(c.latch), false));
        }
        CSysXRoot* root = Make(Record());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetMasterLifetime(), c.expectedTolerance);
        EXPECT_EQ(root->GetCachingLatch(), c.expectedLatch);
        DestroyAll();
    }
}

TEST_F(RootFactoryTest, SecondRootIsNeitherRegisteredNorStarted)
{
    CSysXRoot* first = Make(Record());
    ASSERT_NE(first, nullptr);
    // Made while the first root still exists. It is a valid object, but it gets no local domain
    // and no thread, and the shared local node keeps the first root's workgroup name.
    CSysXRoot* second = Make(Record("Other"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CXNode::GetAppRoot(), first);
    EXPECT_EQ(first->GetLocalDomain(), &GetLocalNode());
    EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetWorkgroupName(), "Sample") << "the local node stays with the first";
    EXPECT_EQ(second->GetLocalDomain(), nullptr);
    EXPECT_FALSE(second->HasRootThread());
    EXPECT_FALSE(second->IsThreadRunning());
    EXPECT_EQ(LinesContaining("Assert in file XNode.cpp").size(), 0u) << "no second registration was tried";
}

TEST_F(RootFactoryTest, OnlineRecordMakesALiveTransportRoot)
{
    CSysXRoot* root = Make(Record("Live", false, true));
    ASSERT_NE(root, nullptr);
    // The factory returns the base type, so the cast is what proves that an online record leads to
    // the transport class.
    auto* transport = dynamic_cast<CEth*>(root);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetOptions(), CEth::kLiveOptions);
    EXPECT_TRUE(root->IsLive());
    // Make passes no observer here, so the one found must have been supplied by the root or the
    // factory.
    EXPECT_NE(transport->GetObserver(), nullptr);
    EXPECT_EQ(CXNode::GetAppRoot(), root);
}

TEST_F(RootFactoryTest, OnlineLocalNodePublishesClusterMaskAndClock)
{
    struct Case {
        const char* name;
        bool online;
        uint32_t clusterMask;
        uint32_t expectedMask;
    };
    // An unset cluster mask falls back to the interface's subnet mask; offline the record keeps its default.
    const uint32_t offlineMask = 0xFFFFFF00;
    const Case cases[] = {
        {"online, cluster mask given", true, 0xFFFFFFF0, 0xFFFFFFF0},
        {"online, cluster mask unset", true, 0, kMask},
        {"offline", false, 0xFFFFFFF0, offlineMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkgroup record = Record("Live", false, c.online);
        record.SetClusterMask(IPv4(c.clusterMask));
        // The client value is a time in seconds taken while the root is made. Reading the clock
        // before and after gives a range that holds on a slow machine too; both ends may be equal.
        const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
        ASSERT_NE(Make(record), nullptr);
        const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
        const CDiscoMsg& disco = GetLocalNode().GetDiscoMsg();
        // The masked flag is compared with 1, so the check also relies on this flag being the
        // lowest bit.
        EXPECT_EQ(GetLocalNode().GetRouterFlags() & CXDomain::kMadeFromDisco, c.online ? 1u : 0u) << "the online bit";
        EXPECT_EQ(disco.GetClusterMask(), IPv4(c.expectedMask));
        if (c.online) {
            EXPECT_GE(disco.GetClientValue(), before);
            EXPECT_LE(disco.GetClientValue(), after);
        } else {
            EXPECT_EQ(disco.GetClientValue(), 0u);
        }
        DestroyAll();
    }
}

TEST_F(RootFactoryTest, ObserverIsAttachedToDiscovery)
{
    standin::NodeEventRecorder observer;
    ASSERT_NE(Make(Record(), &observer), nullptr);
    CSubject* disco = GetDisco().GetSubject();
    ASSERT_NE(disco, nullptr);
    EXPECT_TRUE(disco->IsAttached(&observer));
    DestroyAll();
    // The discovery subject is still there after the roots are destroyed, while the observer is a
    // local variable. It has to be detached before it goes out of scope.
    disco->DetachObserver(&observer);
}

TEST_F(RootFactoryTest, RefreshKeepsTheRecordsInterfaceWhenNoInterfaceHasTheChosenAddress)
{
    CUserProfile& profile = GetUserProfile();
    // The address lies in a range reserved for documentation, so no interface of the test machine
    // should have it, and the lookup has to fail.
    ASSERT_TRUE(profile.SetUInt("Ethernet Adapter IP Address", 0xCB00710A, false)); // 203.0.113.10
    CWorkgroup record = Record();
    // Called directly because Make always passes false for the refresh and works on a copy,
    // whereas this test has to look at the record afterwards. The root is then added by hand so
    // that it is destroyed with the others.
    CSysXRoot* root = CreateSysXRoot(record, nullptr, true);
    ASSERT_NE(root, nullptr);
    roots.emplace_back(root);
    profile.SetUInt("Ethernet Adapter IP Address", 0, false);
    EXPECT_EQ(record.GetInterface().address, IPv4(kPc));
    EXPECT_EQ(GetLocalNode().GetID(), kRouterId);
    EXPECT_EQ(LinesContaining("no interface has the address 203.0.113.10").size(), 1u);
}

namespace defaults {
// Kept outside the fixture because the two functions are installed as hooks and have no other way
// to reach the test. The test empties the list before use.
std::vector<std::string> made;
void Entries(CXNode*)
{
    made.emplace_back("entries");
}
void Schedules(CXNode*)
{
    made.emplace_back("schedules");
}
} // namespace defaults

TEST_F(RootFactoryTest, UploadRootStartsWithTheBuiltInLogic)
{
    const RootLogicServices saved = GetRootLogicServices();
    RootLogicServices logic = saved;
    logic.createDefaultEntries = &defaults::Entries;
    logic.createDefaultSchedules = &defaults::Schedules;
    SetRootLogicServices(logic);
    defaults::made.clear();
    CSysXRoot* upload = Make(Record("Upload", true));
    // The saved hooks go back before the first ASSERT, so a failure cannot leave the recording
    // ones installed for later tests.
    SetRootLogicServices(saved);
    ASSERT_NE(upload, nullptr);
    // The order is part of the check: the schedules are made before the routing entries.
    EXPECT_EQ(defaults::made, (std::vector<std::string>{"schedules", "entries"}));
}

// The nodes under the upload root's local domain (its conditions, schedules
// and routing entries) tell their observers of a change, as every node of the
// root does: the trees that show them follow their renames.
TEST_F(RootFactoryTest, TheUploadRootsLogicNodesTellTheirObservers)
{
    CSysXRoot* upload = Make(Record("Upload", true));
    ASSERT_NE(upload, nullptr);
    CXDomain* local = upload->GetLocalDomain();
    ASSERT_NE(local, nullptr);
    auto* conditions = dynamic_cast<CXParent*>(local->GetConditionsContainer());
    auto* scheduler = dynamic_cast<CXParent*>(local->GetSchedulerContainer());
    auto* routings = dynamic_cast<CXParent*>(local->GetRoutingsContainer());
    // Checked together because the next line dereferences the conditions, and the table below
    // reads the children of the other two.
    ASSERT_TRUE(conditions != nullptr && scheduler != nullptr && routings != nullptr);
    CXNode* condition = sampledesign::Place(*conditions, CProductId(SF_Bracket_And, 0), 1, "Sample after hours");
    ASSERT_NE(condition, nullptr);

    struct Case {
        const char* what;
        CXNode* node;
    };
    // Two containers or conditions and two built-in nodes. The children at position 0 are not made
    // by this test; they come from the default logic the factory sets up.
    const Case cases[] = {
        {"the conditions container", conditions},
        {"a condition", condition},
        {"a built-in schedule", scheduler->GetChild(0)},
        {"a built-in routing entry", routings->GetChild(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        RecordingObserver observer;
        observer.AttachNodeToObserver(c.node);
        // The second argument is true here, unlike in the setup helpers, because the observer is
        // meant to hear of the change.
        ASSERT_TRUE(c.node->SetName(std::string("Renamed ") + c.what, true));
        EXPECT_NE(observer.Pending().first & ONT_UpdateNode, 0u);
        // Each pass has its own observer, which must let go of the node before it is destroyed at
        // the end of the pass.
        observer.DetachFromAllNodes();
    }
}

TEST_F(RootFactoryTest, AnApplicationRootHasItsBuiltInLogicBeforeItsThreadsRun)
{
    struct Case {
        const char* name;
        int32_t startUpMode;
    };
    const Case cases[] = {{"a new design", 6}, {"stand-alone", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetApplicationState().SetStartUpMode(c.startUpMode);
        {
            // The containers' threads wait at their start for the global lock:
            // what the root holds now, it holds without them.
            CCSLockGuard threadsWait(&CXNode::GetGlobalLock(), "AnApplicationRootHasItsBuiltInLogicBeforeItsThreadsRun");
            CSysXRoot* root = Make(Record());
            ASSERT_NE(root, nullptr);
            EXPECT_FALSE(root->HasFlag(CXNode::Building)) << "they are no edit of the design";
            CXDomain& local = GetLocalNode();
            ASSERT_EQ(root->GetLocalDomain(), &local);
            auto* scheduler = dynamic_cast<CXParent*>(local.GetSchedulerContainer());
            auto* routings = dynamic_cast<CXParent*>(local.GetRoutingsContainer());
            ASSERT_NE(scheduler, nullptr);
            ASSERT_NE(routings, nullptr);
            const uint32_t schedules[] = {SF_EmergencyFunctionTest, SF_EmergencyDurationTest};
            // Address 0 holds the function test and address 1 the duration test, each paired with
            // a routing entry of the same single kind at the same address.
            for (uint32_t address = 0; address < 2; ++address) {
                SCOPED_TRACE(address);
                CXNode* schedule = scheduler->GetChild(address);
                CXNode* entry = routings->GetChild(address);
                ASSERT_NE(schedule, nullptr);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(schedule->GetSubFamily(), schedules[address]);
                EXPECT_EQ(entry->GetSubFamily(), static_cast<uint32_t>(SF_RE_PresenceRedirect));
            }
        }
        DestroyAll();
    }
}

// The logic containers' threads start late on a loaded machine: an edit the
// user made before then is still an edit once they have started.
TEST_F(RootFactoryTest, AnEditMadeBeforeTheLogicThreadsStartStaysAnEdit)
{
    GetApplicationState().SetStartUpMode(6);
    CSysXRoot* root = nullptr;
    {
        CCSLockGuard threadsWait(&CXNode::GetGlobalLock(), "AnEditMadeBeforeTheLogicThreadsStartStaysAnEdit");
        root = Make(Record());
        ASSERT_NE(root, nullptr);
        // Shows that the flag is clear after construction, so the flag found at the end of the
        // test can only stem from the call on the next line.
        ASSERT_FALSE(root->HasFlag(CXNode::Building));
        root->SetBuildingFlag();
    }
    CXDomain& local = GetLocalNode();
    for (CXNode* container : {local.GetSchedulerContainer(), local.GetRoutingsContainer()}) {
        auto* queue = dynamic_cast<CXQueue*>(container);
        ASSERT_NE(queue, nullptr);
        // A posted call runs once the thread's start is behind it.
        std::atomic<bool> ran{false};
        // Posting is repeated until the queue accepts it, since the thread may not be ready yet.
        // The waiting ends with the first success, so one call is queued.
        ASSERT_TRUE(WaitUntil([&] { return queue->PostCall([&ran] { ran = true; }); }));
        ASSERT_TRUE(WaitUntil([&] { return ran.load(); })) << container->GetName();
    }
    EXPECT_TRUE(root->HasFlag(CXNode::Building)) << "the edit is kept";
    DestroyAll();
}

TEST_F(RootFactoryTest, StandAloneModeUsesTheStandAloneDomainKind)
{
    GetApplicationState().SetStartUpMode(1);
    CSysXRoot* upload = Make(Record("Upload", true));
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(GetLoopbackRoot(), upload);
    ASSERT_NE(upload->GetLocalDomain(), nullptr);
    EXPECT_EQ(upload->GetLocalDomain()->GetSubFamily(), static_cast<uint32_t>(SF_Domain_Pantrel));
    EXPECT_EQ(upload->GetLocalDomain()->GetIPv4(), IPv4()) << "the unset address";

    // The upload root still exists at this point. The two are held in separate places, so making
    // the application root is not treated as making a second one, and it gets the local node and
    // its thread.
    CSysXRoot* root = Make(Record());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CXNode::GetAppRoot(), root);
    EXPECT_EQ(root->GetLocalDomain(), &GetLocalNode());
    // The shared local node takes the stand-alone kind as well, as the start-up mode decides it
    // for both roots. TearDown resets the mode.
    EXPECT_EQ(GetLocalNode().GetSubFamily(), static_cast<uint32_t>(SF_Domain_Pantrel));
    EXPECT_TRUE(GetLocalNode().HasFlag(CXNode::Design));
    EXPECT_TRUE(root->HasRootThread());
}

} // namespace
