// The router node: its field store and discovery record, its children, its
// address word, its discovery integrity, the records it takes in and the
// messages it handles itself. Routers are made by the node factory from the
// built-in product table, as the program makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeServices.h"
#include "model/NodeVector.h"
#include "model/PropertyDefinitions.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "foundation/tables/VersionConstants.h"
#include "products/NodeFactory.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductDataFolders.h"
#include "products/ProvisionalNode.h"
#include "model/records/RouterProductInfo.h"
#include "settings/UserProfile.h"
#include "system/RootServices.h"
#include "system/ScheduleLocation.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr uint32_t kSubnetKinds[] = {CXDomain::kDaliSubnetKind, CXDomain::kRVoxSubnetKind, CXDomain::kDMXSubnetKind};

// Octets are given in written order. Get() and Stored() then give the two forms the tests compare,
// and Stored() is the network-order word that the setters below and the log entries use.
IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// Counts the assertions logged from the router's own source. Most tests here compare it with a
// value taken just before the step under test, so that an assertion raised by the preparation does
// not count.
size_t RouterAsserts()
{
    return standin::AssertsIn("XDomain.cpp");
}

// A logic container that notes the commands it is given.
class RecordingContainer : public CXParent {
public:
    // Both parts are handed over as unique_ptr, so the node owns its 176-byte store and its empty
    // child list. The store takes the container layout, which lets the node stand under a router
    // in place of the real container class.
    RecordingContainer(uint32_t subFamily, uint32_t id, const CEntity* info) : CXParent(CProductId(subFamily), id, info)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
        SetChildList(std::make_unique<CNodeVector>());
    }
    // The message ends here: nothing is passed to the base class and no reply is written. The
    // commands stay in the order of arrival, so a test can check both how many came and in which
    // sequence.
    void MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/) override { commands.push_back(msg.GetCommand()); }
    std::vector<uint16_t> commands;
};

// Has the signature the factory expects of a registered constructor. The hardware argument is
// ignored, and the caller takes over the raw pointer.
CXNode* MakeRecordingContainer(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new RecordingContainer(subFamily, id, info);
}

// A scheduler that counts the loads of its saved location.
// It holds the location it is given and notes each setting of it.
class LocatedScheduler : public RecordingContainer, public IScheduleLocation {
public:
    using RecordingContainer::RecordingContainer;
    int32_t GetLatitude() const override { return latitude; }
    int32_t GetLongitude() const override { return longitude; }
    // The longitude comes before the latitude here, in the aggregate below and in Setting. Both
    // are int32_t, so a swapped pair would compile without a word; keep the three in the same
    // order.
    void SetLocationAndTime(uint32_t now, int32_t newLongitude, int32_t newLatitude, bool send) override
    {
        settings.push_back({now, newLongitude, newLatitude, send});
        longitude = newLongitude;
        latitude = newLatitude;
    }
    // Counts the call and leaves both coordinates alone, so a test can tell a load of the saved
    // location from a setting of a new one.
    void LoadLocation() override { ++loads; }
    struct Setting {
        uint32_t now;
        int32_t longitude;
        int32_t latitude;
        bool send;
    };
    int loads = 0;
    int32_t latitude = 0;
    int32_t longitude = 0;
    std::vector<Setting> settings;
};

CXNode* MakeLocatedScheduler(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new LocatedScheduler(subFamily, id, info);
}

// The connection a router gets while the test's maker is installed.
struct SocketState {
    // IsOpen() takes 0 as closed and everything else as open. The tests use 4 for a connection
    // still being made and 6, 8 and 10 for an established one.
    int state = 0;
    int closes = 0;
    std::vector<uint32_t> sent;
};
// Global because the maker is a plain function without an argument to carry a test's state. Every
// fake socket reads and writes this one object, so a test can change the state before or after its
// router is made. SetUp resets it.
SocketState g_socket;

// Holds nothing of its own: state, close count and sent lengths live in g_socket, where they can
// still be read after the router and its socket are gone.
class FakeSocket : public IRouterSocket {
public:
    int GetConnectionState() const override { return g_socket.state; }
    bool IsOpen() const override { return g_socket.state != 0; }
    void Close() override { ++g_socket.closes; }
    // Reports the full length as sent, so a send that gets this far succeeds. Only the length is
    // noted, which is enough to tell whether the router reached its socket.
    int SendAll(const void* /*data*/, uint32_t length) override
    {
        g_socket.sent.push_back(length);
        return static_cast<int>(length);
    }
};

std::unique_ptr<IRouterSocket> MakeFakeSocket()
{
    return std::make_unique<FakeSocket>();
}

struct LoggedFault {
    uint16_t command;
    uint32_t source;
};
// Global for the same reason as g_socket: the log is made by a plain function and belongs to the
// root. SetUp empties it, so each test starts with no faults.
std::vector<LoggedFault> g_logged;

class RecordingLog : public IRootLog {
public:
    void LogMessage(const CXMsg& msg, uint32_t source, uint32_t /*arg*/) override
    {
        g_logged.push_back({msg.GetCommand(), source});
    }
};

// Gives a log for the workgroup history and nullptr for the other kinds, so what lands in g_logged
// came through that one log. It has to be installed before the root is constructed in the test
// that uses it.
std::unique_ptr<IRootLog> MakeRecordingLog(RootLogKind kind, const std::string& /*name*/, CSysXRoot* /*owner*/)
{
    if (kind != RootLogKind::WorkgroupHistory)
        return nullptr;
    return std::make_unique<RecordingLog>();
}

class XDomainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application state, system options, user profile, factory and environment variable
        // are shared by the whole process. What a test may change is therefore saved or reset here
        // and put back in TearDown; a new test that changes another shared value has to do the
        // same.
        setenv(kCommonDataFolderVariable, data.path.c_str(), 1);
        CaptureLog();
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        // Saved before the start-up mode is forced to 0, otherwise TearDown would restore the
        // forced value instead of the one the process had.
        savedMode = state.GetStartUpMode();
        savedOptions = state.GetOptionBits();
        savedPreferences = GetSystemOptions().GetPreferences();
        state.SetStartUpMode(0);
        g_socket = SocketState{};
        g_logged.clear();
    }
    void TearDown() override
    {
        // The routers go first. They were created with pointers to product entries of the factory,
        // and the factory is emptied further down. The socket and log makers are removed next, so
        // that no later test gets a fake by accident.
        routers.clear();
        SetRouterSocketMaker(nullptr);
        SetRootLogMaker(nullptr);
        state.SetStartUpMode(savedMode);
        state.SetOptionBits(savedOptions);
        GetSystemOptions().SetPreferences(savedPreferences);
        GetUserProfile().SetUInt("Discovery Tolerance", CXDomain::kDefaultTolerance, false);
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // The logic containers are built as recording ones from here on.
    void RecordContainers()
    {
        // Has to run before CreateChildren, because a container's class is settled when the
        // factory builds it. The tests that cast containers to RecordingContainer with static_cast
        // depend on this call. A later registration for one of the kinds replaces the one made
        // here.
        for (const uint32_t kind : {CXDomain::kGroupsKind, CXDomain::kConditionsKind, CXDomain::kSchedulerKind,
                                    CXDomain::kRoutingsKind})
            factory.RegisterConstructor(kind, &MakeRecordingContainer);
    }

    // Builds the router through the factory and keeps it in the routers list, so the fixture owns
    // what it returns. A router that is to be added to a root must not come from here, since the
    // root would own it as well.
    CXDomain* Make(const CProductId& product, uint32_t id = 5, bool live = false)
    {
        CXNode* node = factory.CreateNode(product, id, live);
        auto* router = dynamic_cast<CXDomain*>(node);
        EXPECT_NE(router, nullptr);
        // A node of another class is deleted here, because the list holds routers only. The null
        // result then ends the test at its own ASSERT_NE.
        if (router == nullptr) {
            delete node;
            return nullptr;
        }
        routers.emplace_back(router);
        return router;
    }
    // Takes a kind and nothing else. A test that needs a certain id or a live router passes a
    // CProductId, as in Make(CProductId(kind), 20).
    CXDomain* Make(uint32_t kind = CXDomain::kRouterKind) { return Make(CProductId(kind)); }

    // The router product of the table with these subnet counts.
    CProductId RouterProduct(int32_t dali, int32_t rvox, int32_t dmx) const
    {
        // Takes the first product whose three subnet counts all match. The entries are of mixed
        // classes, so those that are not router products fail the cast and are passed over.
        for (const auto& product : factory.GetProducts()) {
            const auto* info = dynamic_cast<const CRouterProductInfo*>(product.get());
            if (info != nullptr && info->GetDaliSubnetCount() == dali && info->GetRVoxSubnetCount() == rvox &&
                info->GetDmxSubnetCount() == dmx)
                return info->GetProductId();
        }
        // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
        // and the plain router kind is returned. The test goes on, but it is already marked as
        // failed.
        ADD_FAILURE() << "no router product with " << dali << "/" << rvox << "/" << dmx << " lines";
        return CProductId(CXDomain::kRouterKind);
    }

    // A message to the router itself (or to a node below it) with a command.
    static SysXMsgBuffer MessageTo(const CXDomain& router, uint16_t command, bool below = false,
                                   const std::vector<uint8_t>& payload = {})
    {
        // The address has to be in the buffer before the message is bound to it, because the
        // operation and payload are placed after it. The message works on the buffer itself, so
        // returning the buffer returns the finished message. The local CXMsg does not outlive this
        // call, and callers bind a new one.
        SysXMsgBuffer buffer{};
        router.BuildAddress(buffer.data(), below);
        CXMsg msg;
        EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, 0));
        if (!payload.empty())
            msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
        return buffer;
    }
    // Gives the router's own verdict: true means the message ended at the router, false that it is
    // to go on down the tree. No reply buffer is passed, so this suits messages that need no
    // answer.
    static bool Handle(CXDomain& router, SysXMsgBuffer& buffer)
    {
        CXMsg msg;
        EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
        return router.HandleDomainMessage(msg, nullptr);
    }

    TempFolder data{"tessary-router"};
    CNodeFactory& factory = GetNodeFactory();
    CApplicationState& state = GetApplicationState();
    // Owns the routers from Make and the clone made in the address test. TearDown clears it before
    // the factory is emptied.
    std::vector<std::unique_ptr<CXDomain>> routers;
    int32_t savedMode = 0;
    uint32_t savedOptions = 0;
    uint32_t savedPreferences = 0;
};

// ---- Construction ------------------------------------------------------------------------

TEST_F(XDomainTest, ANewRouterHasTheRouterFieldStoreAndANewDiscoveryRecord)
{
    // The masks are read bit by bit, one bit per field. 0xE78F holds fields 0 to 3, 7 to 10 and 13
    // to 15. The CRC mask 0x018F holds fields 0 to 3, 7 and 8, so a change in fields 9, 10 or 13
    // to 15 does not reach the CRC.
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetFieldMask(), 0xE78F);
    EXPECT_EQ(router->GetDataSize(), 1116);
    EXPECT_EQ(router->GetDefaultFieldMask(), 0xB3FF);
    EXPECT_EQ(router->GetRecordFieldMask(), 0xE78F) << "every field present, field 9 among them";
    EXPECT_EQ(router->GetRecordDataSize(), 1116);
    EXPECT_EQ(router->GetCRCFieldMask(), 0x018F);
    EXPECT_EQ(router->GetQueueSize(), CXDomain::kQueueSize);
    // All ones is the empty unique id, not a real one. The address tests below rely on the same
    // value: its low 24 bits appear as 0xFFFFFF in a discovery entry's address word.
    EXPECT_EQ(router->GetUniqueID(), ~0ull);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(router->GetFieldPointer(0))),
              GetSubFamilyNames().GetName(CXDomain::kRouterKind));
    EXPECT_EQ(router->GetIntegrity(), 0);
    EXPECT_EQ(router->GetRouterFlags(), 0u);
    EXPECT_EQ(router->GetNodeStatus(), 0u);
    EXPECT_FALSE(router->IsVirtualRouter());

    const CDiscoMsg& record = router->GetDiscoMsg();
    EXPECT_EQ(record.GetSerialNumber(), CXDomain::kUnsetSerial);
    EXPECT_EQ(record.GetAppVersion().Stored(), kApplicationVersion);
    EXPECT_EQ(record.GetBroadcastAddress(), Address(255, 255, 255, 255));
    EXPECT_EQ(record.GetMulticastAddress(), Address(239, 0, 0, 1));
    EXPECT_EQ(record.GetClusterUDPPort(), 60005);
    EXPECT_EQ(record.GetMasterLifetime(), 5u) << "the discovery tolerance the router uses";
    EXPECT_EQ(record.GetIPv4Address(), IPv4());
    EXPECT_EQ(router->GetRouterMemberId(), CXDomain::kUnsetSerial) << "no member id: the serial number stands in";
}

TEST_F(XDomainTest, TheLocalNodeLeavesItsRecordOutOfItsCRC)
{
    CXDomain* router = Make(CXDomain::kTessaryDomainKind);
    ASSERT_NE(router, nullptr);
    // Taken before the Design flag is set, since the flag alone changes which fields count. Field
    // 3, the discovery record, drops out: 0x018F without bit 3 is 0x0187, and the length falls by
    // the record's 512 bytes.
    const uint16_t routerLength = router->GetCRCLength();
    router->SetFlag(CXNode::Design, true);
    EXPECT_EQ(router->GetCRCFieldMask(), 0x0187);
    EXPECT_EQ(router->GetCRCLength(), routerLength - 512);
}

TEST_F(XDomainTest, ARecordPreparedForADesignGetsClassMasksAndAnUnsetSerial)
{
    struct Case {
        const char* what;
        bool local;
        IPv4 address;
        IPv4 cluster;
        IPv4 subnetMask;
        IPv4 clusterMask;
    };
    // The subnet mask follows the address class: 8, 16 or 24 bits for A, B and C. The cluster mask
    // is replaced by a 24-bit one when it is empty or all ones, as in the first two cases; the
    // 16-bit mask of the third case is neither and stays.
    const Case cases[] = {
        {"class A", false, Address(10, 1, 2, 3), IPv4(), Address(255, 0, 0, 0), Address(255, 255, 255, 0)},
        {"class B", false, Address(172, 16, 0, 9), Address(255, 255, 255, 255), Address(255, 255, 0, 0),
         Address(255, 255, 255, 0)},
        {"class C keeps a cluster mask", true, Address(192, 0, 2, 20), Address(255, 255, 0, 0),
         Address(255, 255, 255, 0), Address(255, 255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain* router = Make(CXDomain::kTessaryDomainKind);
        ASSERT_NE(router, nullptr);
        router->SetFlag(CXNode::Design, c.local);
        router->SetIPv4(c.address);
        router->SetClusterMask(c.cluster);
        // A real number is put in first, so that the check for the unset serial number below shows
        // that preparing the record removed it.
        router->SetSerialNumber(77);
        router->InitLocalDiscoRecord();
        router->CopyGtinToDiscoRecord();
        const CDiscoMsg& record = router->GetDiscoMsg();
        EXPECT_EQ(record.GetSubnetMask(), c.subnetMask);
        EXPECT_EQ(record.GetClusterMask(), c.clusterMask);
        EXPECT_EQ(record.GetSerialNumber(), CXDomain::kUnsetSerial);
        EXPECT_EQ(static_cast<uint32_t>(router->GetUniqueID()), CXDomain::kUnsetSerial);
        EXPECT_EQ(router->IsVirtualRouter(), c.local) << "the local node is the computer";
        EXPECT_EQ(record.GetRouterName().empty(), !c.local) << "the local node takes the computer's name";
        EXPECT_EQ(record.GetGTIN(), router->GetGTIN());
        EXPECT_EQ(NetU32(router->GetSoftwareVersion()).Stored(), kApplicationVersion);
    }
}

TEST_F(XDomainTest, TheFactoryBuildsRouterNodesForTheRouterKindsOnly)
{
    // These nodes are held by a local unique_ptr and not made with Make, which records a failure
    // for a node that is no router. The last check needs just such a node.
    for (const uint32_t kind : {CXDomain::kRouterKind, CXDomain::kTessaryDomainKind, CXDomain::kPantrelDomainKind}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(kind), 1, false));
        EXPECT_NE(dynamic_cast<CXDomain*>(node.get()), nullptr);
    }
    std::unique_ptr<CXNode> variant(factory.CreateNode(RouterProduct(2, 1, 1), 1, false));
    EXPECT_NE(dynamic_cast<CXDomain*>(variant.get()), nullptr) << "a catalogue router of the fallback kind";
    std::unique_ptr<CXNode> subnet(factory.CreateNode(CProductId(CXDomain::kDaliSubnetKind), 1, false));
    EXPECT_EQ(dynamic_cast<CXDomain*>(subnet.get()), nullptr);
}

// ---- Children ------------------------------------------------------------------------------

TEST_F(XDomainTest, ChildrenAreTheProductsSubnetsAndTheFourLogicContainers)
{
    // Each case gives the product's line counts and the state in which CreateChildren runs. The
    // expected kinds are 7 for DALI, 5 for RVox and 6 for DMX, listed by child id, so {7, 7, 5, 6}
    // means ids 0 and 1 are DALI, 2 is RVox and 3 is DMX.
    struct Case {
        const char* what;
        int32_t dali, rvox, dmx;
        int32_t mode;
        uint32_t nodeFlags;
        uint32_t optionBits;
        std::vector<uint32_t> subnetKinds; // in child-id order from 0
    };
    const Case cases[] = {
        {"two DALI lines", 2, 0, 0, 0, 0, 0, {7, 7}},
        {"DALI, then RVox, then DMX", 2, 1, 1, 0, 0, 0, {7, 7, 5, 6}},
        {"one DALI line", 1, 0, 0, 0, 0, 0, {7}},
        {"the editions' mode makes none", 2, 1, 1, 5, 0, 0, {}},
        {"a router from discovery has its own", 2, 1, 1, 0, CXNode::Discovered, 0, {}},
        {"the local node has none", 2, 1, 1, 0, CXNode::Design, 0, {}},
        {"none while a design loads", 2, 1, 1, 0, 0, 0x100, {}},
        {"stand-alone makes them even from discovery", 2, 1, 1, 1, CXNode::Discovered, 0, {7, 7, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode, the option bits and the node flags all have to be in place before
        // CreateChildren, which consults them to decide about the subnets. Setting one of them
        // afterwards would not change the children already made.
        state.SetStartUpMode(c.mode);
        state.SetOptionBits(savedOptions | c.optionBits);
        CXDomain* router = Make(RouterProduct(c.dali, c.rvox, c.dmx));
        ASSERT_NE(router, nullptr);
        router->SetFlag(c.nodeFlags, true);
        router->CreateChildren();
        // The extra option bit is taken away at once, so that it covers the creation and nothing
        // after it. The next case sets its own bits on top of savedOptions again.
        state.SetOptionBits(savedOptions);

        std::vector<CXNode*> children;
        router->GetChildren(children);
        // The four logic containers are there in every case, also where no subnet is made. With
        // two DALI lines the router has 2 + 4 = 6 children; in the editions' mode it has 4.
        ASSERT_EQ(children.size(), c.subnetKinds.size() + 4);
        for (size_t i = 0; i < c.subnetKinds.size(); ++i) {
            // The index doubles as the expected id: the subnets stand before the containers in the
            // list and are numbered from 0 without gaps.
            EXPECT_EQ(children[i]->GetID(), i);
            EXPECT_EQ(children[i]->GetSubFamily(), c.subnetKinds[i]);
            EXPECT_EQ(children[i]->GetParent(), router);
        }
        EXPECT_EQ(router->GetGroupsContainer()->GetSubFamily(), CXDomain::kGroupsKind);
        EXPECT_EQ(router->GetConditionsContainer()->GetSubFamily(), CXDomain::kConditionsKind);
        EXPECT_EQ(router->GetRoutingsContainer()->GetSubFamily(), CXDomain::kRoutingsKind);
        EXPECT_EQ(router->GetSchedulerContainer()->GetSubFamily(), CXDomain::kSchedulerKind);
        // The containers have fixed ids near the top of the 16-bit range, away from the subnets
        // counted up from 0. Other code finds them by these ids, as the deletion test does with
        // kGroupsId.
        EXPECT_EQ(router->GetGroupsContainer()->GetID(), 0xFFFBu);
        EXPECT_EQ(router->GetConditionsContainer()->GetID(), 0xFFFCu);
        EXPECT_EQ(router->GetRoutingsContainer()->GetID(), 0xFFFDu);
        EXPECT_EQ(router->GetSchedulerContainer()->GetID(), 0xFFFEu);
    }
    EXPECT_EQ(RouterAsserts(), 0u);
}

TEST_F(XDomainTest, ChildrenWithoutTheirClassesAreBuiltInTheirClassesLayouts)
{
    // RecordContainers is deliberately not called here. With no class registered for the children,
    // the factory gives provisional nodes, and each of these must still know the class whose
    // layout it carries. Id 1 is left out of the list because it is the second DALI line, of the
    // same kind as id 0.
    CXDomain* router = Make(RouterProduct(2, 1, 1));
    ASSERT_NE(router, nullptr);
    router->CreateChildren();
    const struct {
        uint32_t id;
        const char* nodeClass;
    } expected[] = {{0, "CWin32DaliSubnet"}, {2, "CRVoxSubnet"}, {3, "CDMXSubnet"}, {0xFFFB, "CXGroups"},
                    {0xFFFC, "CConditions"},   {0xFFFD, "CXEvents"}, {0xFFFE, "CScheduler"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.nodeClass);
        const CXNode* child = router->GetChild(e.id);
        ASSERT_NE(child, nullptr);
        ASSERT_NE(GetProvisionalNodeClass(child), nullptr);
        EXPECT_STREQ(GetProvisionalNodeClass(child), e.nodeClass);
    }
}

TEST_F(XDomainTest, ASecondCreationKeepsTheContainersThatExist)
{
    RecordContainers();
    CXDomain* router = Make(RouterProduct(1, 0, 0));
    ASSERT_NE(router, nullptr);
    router->CreateChildren();
    CXParent* groups = router->GetGroupsContainer();
    CXParent* routings = router->GetRoutingsContainer();

    // Two ways of repeating the creation are told apart. CreateLogicContainers only fills gaps and
    // finds none. CreateChildren expects to start without a groups container, so it asserts once,
    // but it keeps the existing containers all the same.
    const size_t before = RouterAsserts();
    router->CreateLogicContainers();
    EXPECT_EQ(RouterAsserts(), before) << "nothing is missing";
    router->CreateChildren();
    EXPECT_EQ(RouterAsserts(), before + 1) << "the groups container existed";
    EXPECT_EQ(router->GetGroupsContainer(), groups);
    EXPECT_EQ(router->GetRoutingsContainer(), routings);
}

TEST_F(XDomainTest, ADesignRoutersNewSchedulerTakesTheSavedLocation)
{
    RecordContainers();
    // Replaces the plain recorder that RecordContainers has just registered for the scheduler
    // kind. The order matters: the other way round the scheduler would be a RecordingContainer and
    // the cast below would give null.
    factory.RegisterConstructor(CXDomain::kSchedulerKind, &MakeLocatedScheduler);
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live);
        CXDomain* router = Make(RouterProduct(1, 0, 0), 5, live);
        ASSERT_NE(router, nullptr);
        // The Live flag is set before the children are made, because the router's state at that
        // moment decides whether the new scheduler loads the saved location.
        router->SetFlag(CXNode::Live, live);
        router->CreateChildren();
        auto* scheduler = dynamic_cast<LocatedScheduler*>(router->GetSchedulerContainer());
        ASSERT_NE(scheduler, nullptr);
        EXPECT_EQ(scheduler->loads, live ? 0 : 1) << "a live router's scheduler holds the router's own location";
        // The scheduler already exists, so this call must not load again. A second load would
        // overwrite a location that was changed in the meantime.
        router->CreateLogicContainers();
        EXPECT_EQ(scheduler->loads, live ? 0 : 1) << "only a new scheduler loads it";
    }
}

TEST_F(XDomainTest, TheLocationPropertiesAreTheSchedulersAndADiscoveryEntrysRecord)
{
    RecordContainers();
    factory.RegisterConstructor(CXDomain::kSchedulerKind, &MakeLocatedScheduler);
    CXDomain* router = Make(RouterProduct(1, 0, 0), 5, false);
    ASSERT_NE(router, nullptr);
    router->CreateChildren();
    auto* scheduler = dynamic_cast<LocatedScheduler*>(router->GetSchedulerContainer());
    ASSERT_NE(scheduler, nullptr);
    // Locations are whole arc seconds: 185000 / 3600 is about 51.39 degrees, and -7200 / 3600 is
    // -2. South and west are negative.
    scheduler->latitude = 185000;   // 51.39 degrees north
    scheduler->longitude = -7200;   // 2 degrees west
    // The record gets a location far from the scheduler's, so each value read below shows which of
    // the two it came from.
    router->ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.SetLatitude(-120000);
            return record.SetLongitude(36000);
        },
        false);
    // Property 35 is the latitude and 36 the longitude. The value is cleared before each read, so
    // a read that writes nothing shows as 0 and not as the previous result.
    auto read = [router](uint32_t id, int32_t& value) {
        value = 0;
        return router->GetProperty(id, &value, GetPropertyDefinition(id), true);
    };
    auto write = [router](uint32_t id, int32_t value) {
        return router->SetProperty(id, &value, GetPropertyDefinition(id));
    };
    int32_t value = 0;

    // A router shows and sets its scheduler's location; the other coordinate stays.
    EXPECT_NE(read(35, value), 0u);
    EXPECT_EQ(value, 185000);
    read(36, value);
    EXPECT_EQ(value, -7200);
    // The time handed to the scheduler is read from the clock inside SetProperty and cannot be
    // known exactly. It is checked to lie between one reading before the call and one after it.
    const uint32_t before = MyTimeNow(false, true);
    EXPECT_EQ(write(35, 190000), 1u);
    ASSERT_EQ(scheduler->settings.size(), 1u);
    EXPECT_EQ(scheduler->settings[0].latitude, 190000);
    // SetLocationAndTime takes both coordinates at once, so setting the latitude has to pass the
    // current longitude along. Without that, a change of one coordinate would reset the other.
    EXPECT_EQ(scheduler->settings[0].longitude, -7200);
    EXPECT_TRUE(scheduler->settings[0].send);
    EXPECT_GE(scheduler->settings[0].now, before);
    EXPECT_LE(scheduler->settings[0].now, MyTimeNow(false, true));
    EXPECT_NE(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    EXPECT_EQ(write(36, 3600), 1u);
    ASSERT_EQ(scheduler->settings.size(), 2u);
    EXPECT_EQ(scheduler->settings[1].latitude, 190000);
    EXPECT_EQ(scheduler->settings[1].longitude, 3600);
    EXPECT_EQ(router->GetDiscoMsg().GetLatitude(), -120000) << "the router's location is its scheduler's";

    // A discovery entry has no schedules: it shows its record's location and sets nothing.
    router->SetRouterFlags(CXDomain::kDiscoveryEntry | CXDomain::kLocalRecordChanges, false);
    // The call before clears two bits and this one sets the entry bit again. So
    // kLocalRecordChanges, raised by the writes above, starts clear, and the check further down
    // shows that a refused write does not raise it.
    router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);
    read(35, value);
    EXPECT_EQ(value, -120000);
    read(36, value);
    EXPECT_EQ(value, 36000);
    write(35, 1);
    EXPECT_EQ(scheduler->settings.size(), 2u);
    EXPECT_EQ(router->GetDiscoMsg().GetLatitude(), -120000);
    EXPECT_EQ(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    router->SetRouterFlags(CXDomain::kDiscoveryEntry, false);

    // The stand-alone program offers no location.
    state.SetStartUpMode(1);
    // Null pointers are enough for the value and the definition, since the answer in this mode is
    // 0. The mode is put back straight afterwards for the rest of the test.
    EXPECT_EQ(router->GetProperty(35, nullptr, nullptr, true), 0u);
    state.SetStartUpMode(0);

    // Without a scheduler the location is an assertion, and nothing is set.
    CXDomain* bare = Make(RouterProduct(1, 0, 0), 6, false);
    ASSERT_NE(bare, nullptr);
    // Starts the log afresh after the router is made, so the count at the end covers the two
    // property calls and nothing else. Reading and setting raise one assertion each.
    CaptureLog();
    value = 0;
    bare->GetProperty(35, &value, GetPropertyDefinition(35), true);
    bare->SetProperty(36, &value, GetPropertyDefinition(36));
    EXPECT_EQ(standin::AssertsIn("XDomain_w"), 2u);
}

TEST_F(XDomainTest, OnlyNodesOfTheFamiliesARouterHoldsAreAllowedUnderIt)
{
    // The second router is never added to the first. The question is whether a node's family may
    // stand under a router, and it can be asked before any node is attached. A null node is
    // answered with false.
    CXDomain* router = Make(RouterProduct(1, 0, 0));
    CXDomain* other = Make(RouterProduct(1, 0, 0), 6);
    ASSERT_NE(router, nullptr);
    ASSERT_NE(other, nullptr);
    router->CreateChildren();
    EXPECT_TRUE(router->IsAllowedUnderRouter(router->GetChild(0))) << "its DALI subnet";
    EXPECT_TRUE(router->IsAllowedUnderRouter(router->GetGroupsContainer()));
    EXPECT_FALSE(router->IsAllowedUnderRouter(other)) << "a router is no child of a router";
    EXPECT_FALSE(router->IsAllowedUnderRouter(nullptr));
}

TEST_F(XDomainTest, DeletedContainersAreMadeAgainAndLeaveNoShortcutBehind)
{
    RecordContainers();
    CXDomain* router = Make(RouterProduct(1, 0, 0));
    ASSERT_NE(router, nullptr);
    router->CreateChildren();
    // Removes three of the four containers. The router keeps direct pointers to its containers, so
    // each getter has to give null after this and not a pointer to a deleted node.
    router->DeleteSpecialNodes();
    EXPECT_EQ(router->GetRoutingsContainer(), nullptr);
    EXPECT_EQ(router->GetSchedulerContainer(), nullptr);
    EXPECT_EQ(router->GetConditionsContainer(), nullptr);
    EXPECT_NE(router->GetGroupsContainer(), nullptr) << "the groups stay";
    EXPECT_NE(router->GetChild(0), nullptr) << "so does the subnet";

    router->CreateLogicContainers();
    EXPECT_NE(router->GetRoutingsContainer(), nullptr);
    EXPECT_NE(router->GetSchedulerContainer(), nullptr);
    EXPECT_NE(router->GetConditionsContainer(), nullptr);

    // A container taken away by any other path is not found any longer either.
    ASSERT_TRUE(router->DeleteChildByID(CXDomain::kGroupsId, 0));
    // This container was removed by its id, not through DeleteSpecialNodes, and the direct pointer
    // has to be cleared on this path as well. HoldsGroup must then answer false without a
    // container to look in.
    EXPECT_EQ(router->GetGroupsContainer(), nullptr);
    EXPECT_FALSE(router->HoldsGroup(1));
}

// ---- Address word --------------------------------------------------------------------------

TEST_F(XDomainTest, TheRoutersOwnAddressWordCarriesItsRouterIdAndKind)
{
    // The expected words are sums of single bits and a 24-bit number. Octets 2, 3 and 4 give
    // 0x020304, and bit 27 makes 0x08020304. A further level adds bit 31 (0x88020304), the local
    // node adds bit 29 (0x28020304). A discovery entry uses the low 24 bits of its serial number
    // instead: 0x345678 with bit 28 gives 0x10345678.
    struct Case {
        const char* what;
        bool discoveryEntry;
        bool local;
        bool childLevel;
        uint32_t word;
    };
    const Case cases[] = {
        {"a router: the address's low 24 bits and bit 27", false, false, false, 0x08020304},
        {"with a level below the more bit stays", false, false, true, 0x88020304},
        {"a discovery entry: its serial number and bit 28", true, false, false, 0x10345678},
        {"the local node adds bit 29", false, true, false, 0x28020304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain* router = Make();
        ASSERT_NE(router, nullptr);
        router->SetLevel(2);
        router->SetIPv4(Address(10, 2, 3, 4));
        // Each router gets both an address and a serial number, so the word shows which of them
        // was used. The top byte 0x12 of the serial number must not appear, because only 24 bits
        // have room.
        router->SetUniqueID(0x12345678, 0, false);
        router->SetRouterFlags(CXDomain::kDiscoveryEntry, c.discoveryEntry);
        router->SetFlag(CXNode::Design, c.local);
        SysXMsgBuffer buffer{};
        const size_t before = RouterAsserts();
        // The length is in bytes, four for each word: 8 with the router's own level, 12 when a
        // level below it follows. The router's word is the second one, buffer[1].
        EXPECT_EQ(router->BuildAddress(buffer.data(), c.childLevel), c.childLevel ? 12 : 8);
        EXPECT_EQ(buffer[1], c.word);
        EXPECT_EQ(RouterAsserts(), before);
    }
}

TEST_F(XDomainTest, AnExtendedAddressOfADiscoveryEntryIsAnAssertion)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    router->SetLevel(2);
    router->SetRouterFlags(CXDomain::kDiscoveryEntry, true);
    SysXMsgBuffer buffer{};
    // The assertion does not stop the call: a complete address word is still written. The unique
    // id was never set and is all ones, so its low 24 bits with bit 28 give 0x10FFFFFF.
    const size_t before = RouterAsserts();
    router->BuildAddressEx(buffer.data(), nullptr, false);
    EXPECT_EQ(RouterAsserts(), before + 1);
    EXPECT_EQ(buffer[1], 0x10FFFFFFu) << "an empty unique id gives all ones";
}

// ---- Integrity -----------------------------------------------------------------------------

TEST_F(XDomainTest, TheToleranceIsTheProfileValueWithinFiveToTwentyFive)
{
    // The profile value is limited to 5 to 25, so 3 becomes 5 and 40 becomes 25. The probe count
    // is the tolerance less 10 but at least 2: 12 gives 2, 13 gives 3 and 25 gives 15.
    const struct {
        uint32_t profile;
        uint32_t tolerance;
        int probe;
    } cases[] = {{3, 5, 2}, {5, 5, 2}, {10, 10, 2}, {12, 12, 2}, {13, 13, 3}, {25, 25, 15}, {40, 25, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(GetUserProfile().SetUInt("Discovery Tolerance", c.profile, false));
        EXPECT_EQ(CXDomain::GetDiscoveryTolerance(), c.tolerance);
        EXPECT_EQ(CXDomain::ProbeIntegrity(c.tolerance), c.probe);
    }
}

TEST_F(XDomainTest, ADiscoveryPeriodWithoutARecordLowersTheIntegrity)
{
    // Each case is one period in which nothing was heard. The count falls by one, except that a
    // router which announced its leaving drops from 3 straight to 0. The result says whether the
    // router is lost, and it stays true when the count was 0 already.
    struct Case {
        const char* what;
        int from;
        bool leaving;
        bool lost;
        int to;
        bool missing;
    };
    const Case cases[] = {
        {"an ordinary period", 5, false, false, 4, false},
        {"from 3 one step", 3, false, false, 2, false},
        {"a leaving router goes at 3", 3, true, true, 0, true},
        {"a leaving router counts down above 3", 4, true, false, 3, false},
        {"the last step", 1, false, true, 0, true},
        {"a lost router stays lost", 0, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain* router = Make();
        ASSERT_NE(router, nullptr);
        // The 0x40 flag is what marks a router as leaving in this test. It is set before the
        // count, because ReduceIntegrity looks at both together.
        router->SetDiscoFlags(c.leaving ? 0x40 : 0);
        router->SetIntegrity(c.from);
        EXPECT_EQ(router->ReduceIntegrity(), c.lost);
        EXPECT_EQ(router->GetIntegrity(), c.to);
        EXPECT_EQ(router->IsMissing(), c.missing);
    }
}

TEST_F(XDomainTest, MissingAtZeroAndBackAtTheTolerance)
{
    // The maker has to be installed before the router is made, so that the router gets a fake
    // connection and its closing can be counted.
    SetRouterSocketMaker(&MakeFakeSocket);
    ASSERT_TRUE(GetUserProfile().SetUInt("Discovery Tolerance", 7, false));
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    g_socket.state = 8;

    router->SetIntegrity(0);
    EXPECT_TRUE(router->IsMissing());
    EXPECT_NE(router->GetNodeStatus() & CXDomain::kStatusMissing, 0u);
    EXPECT_EQ(g_socket.closes, 1) << "the connection is closed";
    // The two limits differ on purpose: a router goes missing at 0 but returns only at the full
    // tolerance, 7 here. A router heard now and then would otherwise switch between missing and
    // present with every period.
    router->SetIntegrity(3);
    EXPECT_TRUE(router->IsMissing()) << "only the full tolerance brings it back";
    router->SetIntegrity(7);
    EXPECT_FALSE(router->IsMissing());
    EXPECT_EQ(router->GetIntegrity(), 7);
}

TEST_F(XDomainTest, AConnectedRouterIsPingedWhenItsIntegrityReachesTheProbeCount)
{
    SetRouterSocketMaker(&MakeFakeSocket);
    standin::CapturingRoot root;
    GetSystemOptions().SetPreferences(savedPreferences | 0x200000); // after the root loaded the options
    ASSERT_TRUE(GetUserProfile().SetUInt("Discovery Tolerance", 25, false));

    // With a tolerance of 25 the probe count is 15. A ping needs three things together: an
    // established connection, exactly this count and the option bit 0x200000. The cases take away
    // the count and the connection in turn, and the part after the loop takes away the option.
    struct Case {
        const char* what;
        int state;
        int integrity;
        bool probe;
    };
    const Case cases[] = {
        {"connected, at tolerance - 10", 6, 15, true},
        {"connected, another count", 10, 14, false},
        {"connecting", 4, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made directly by the factory, since the root owns the router once it is added. With Make
        // the router would be deleted twice.
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 9, false));
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(root.AddSubNode(router));
        // Emptied after the router is added, so that anything the adding itself sends is not
        // mistaken for the ping.
        root.sent.clear();
        g_socket.state = c.state;
        router->SetIntegrity(c.integrity);
        ASSERT_EQ(root.sent.size(), c.probe ? 1u : 0u);
        if (c.probe) {
            EXPECT_EQ(root.sent[0].Operation(), SysXMakeOperation(128, 1));
        }
        // Deletes the router as well, which frees id 9 for the next case.
        root.DeleteChildByID(9, 0);
    }

    GetSystemOptions().SetPreferences(savedPreferences & ~0x200000u);
    auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 9, false));
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(root.AddSubNode(router));
    root.sent.clear();
    g_socket.state = 6;
    router->SetIntegrity(15);
    EXPECT_TRUE(root.sent.empty()) << "the option is off";
}

TEST_F(XDomainTest, AMissingRouterSendsNothing)
{
    SetRouterSocketMaker(&MakeFakeSocket);
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // The level is set by hand because this router has no parent, and the address built for the
    // message depends on it.
    router->SetLevel(2);
    SysXMsgBuffer buffer = MessageTo(*router, SysXIdentifyLEDs);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    g_socket.state = 8;
    EXPECT_EQ(router->SendTo(msg), msg.GetLength());
    // The fake connection still reports state 8, so the -1 below comes from the router being
    // missing and not from the socket. The single noted length shows that the second message never
    // got there.
    router->SetIntegrity(0);
    EXPECT_EQ(router->SendTo(msg), -1);
    EXPECT_EQ(g_socket.sent.size(), 1u);

    // Without a maker the next router has no connection at all. SendTo has to answer -1 in that
    // case too.
    SetRouterSocketMaker(nullptr);
    CXDomain* unconnected = Make();
    ASSERT_NE(unconnected, nullptr);
    EXPECT_EQ(unconnected->SendTo(msg), -1) << "a router without a connection";
}

// ---- Received records ------------------------------------------------------------------------

// A received datagram: every byte a pattern of its offset, the header words set.
std::vector<uint8_t> Datagram(size_t size, uint32_t prefixLength)
{
    // The pattern makes neighbouring bytes differ, so a copy that ends too early or is shifted by
    // a few bytes shows up as a wrong byte.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(0x5A ^ i);
    // The header is built by CDiscoMsg itself, so the layout of the length word is not repeated
    // here. The length is cut to 11 bits, 0x7FF at most. Just the first four bytes are taken over,
    // or fewer if the datagram is shorter.
    CDiscoMsg header;
    header.SetLength(static_cast<uint16_t>(prefixLength & 0x7FF));
    std::memcpy(bytes.data(), header.Bytes(), std::min<size_t>(4, size));
    return bytes;
}

TEST_F(XDomainTest, AReceivedRecordIsCopiedNoFurtherThanItsLengthItsDatagramOrTheRecord)
{
    // The number of bytes copied is the smallest of three: the length in the header, the bytes
    // received and the record's 512. A header length of 0x7FF in a datagram of 600 bytes therefore
    // copies 512, and 512 claimed in 60 bytes copies 60.
    struct Case {
        const char* what;
        uint32_t prefix;
        size_t received;
        size_t copied;
    };
    const Case cases[] = {
        {"a whole record", 512, 512, 512},
        {"a shorter valid part", 100, 512, 100},
        {"a length past what was received", 512, 60, 60},
        {"a length past the record", 0x7FF, 600, 512},
        {"a datagram longer than its length", 300, 600, 300},
        {"nothing valid", 0, 512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain* router = Make();
        ASSERT_NE(router, nullptr);
        // A copy, not a reference: the record is about to change, and the bytes past the copied
        // part are compared with their old values below.
        const CDiscoMsg before = router->GetDiscoMsg();
        // Exactly the received bytes: reading one more would be caught.
        const std::vector<uint8_t> datagram = Datagram(c.received, c.prefix);
        router->SetDiscoMsg(datagram.data(), datagram.size());

        const uint8_t* record = router->GetDiscoMsg().Bytes();
        // The record's size stands for "no wrong byte", and the loop stops at the first
        // difference. One failure then names one offset instead of reporting hundreds of bytes.
        size_t firstWrong = CDiscoMsg::kSize;
        for (size_t i = 0; i < CDiscoMsg::kSize && firstWrong == CDiscoMsg::kSize; ++i) {
            if (i >= 80 && i < 84)
                continue; // the serial number as last received
            // Past the copied part the record must keep what it had, neither cleared nor filled
            // from beyond the datagram.
            const uint8_t expected = i < c.copied ? datagram[i] : before.Bytes()[i];
            if (record[i] != expected)
                firstWrong = i;
        }
        EXPECT_EQ(firstWrong, CDiscoMsg::kSize) << "first byte not as expected";
        // Holds in every case, even when no byte was valid: the flag says that a record was
        // received, not how much of it was used.
        EXPECT_NE(router->GetRouterFlags() & CXDomain::kDiscoTakenIn, 0u);
    }
}

TEST_F(XDomainTest, AReceivedRecordGivesTheRouterItsSerialNumberAndVersion)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // The serial number also becomes the low 32 bits of the unique id, and the version goes to the
    // node's software version. Both are fields outside the record and have to be brought along
    // when it is received.
    CDiscoMsg received;
    received.SetSerialNumber(0x00123456);
    received.SetAppVersion(AppVersion(NetU32(0x05040102)));
    received.SetIPv4Address(Address(192, 0, 2, 10));
    router->SetDiscoMsg(received);
    EXPECT_EQ(router->GetIPv4(), Address(192, 0, 2, 10));
    EXPECT_EQ(router->GetDiscoMsg().GetOlderSerialNumber(), 0x00123456u);
    EXPECT_EQ(static_cast<uint32_t>(router->GetUniqueID()), 0x00123456u);
    EXPECT_EQ(router->GetSoftwareVersion(), 0x05040102u);
}

TEST_F(XDomainTest, AReceivedRecordDoesNotOverwriteLocalChanges)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    router->SetIPv4(Address(192, 0, 2, 1));
    // A change reports true and marks the record in two places: the router flag that protects it
    // against received records, and bit 3 of the changed mask that sends it with the next upload.
    // Setting the same value again reports false.
    EXPECT_TRUE(router->SetRouterOption11(true));
    EXPECT_FALSE(router->SetRouterOption11(true)) << "unchanged";
    EXPECT_NE(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    EXPECT_NE(router->GetNodeData()->GetChangedMask() & (1u << 3), 0u) << "the record goes with the next upload";

    CDiscoMsg received;
    received.SetIPv4Address(Address(192, 0, 2, 99));
    router->SetDiscoMsg(received);
    // The received record differs in its address, so the old address shows that local changes win
    // until they are uploaded. The record still counts as taken in, as the flag below shows.
    EXPECT_EQ(router->GetIPv4(), Address(192, 0, 2, 1));
    EXPECT_TRUE(router->GetRouterOption11());
    EXPECT_NE(router->GetRouterFlags() & CXDomain::kDiscoTakenIn, 0u);
}

TEST_F(XDomainTest, CommonSettingsMarkTheRecordOnlyWhenAsked)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // The last argument decides whether the change counts as a local one. Without it the value is
    // stored, but no flag protects it and no upload carries it, which suits a value that only
    // follows what is already set elsewhere.
    EXPECT_TRUE(router->SetCommonSetting3(true, false));
    EXPECT_TRUE(router->GetCommonSetting3());
    EXPECT_EQ(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    EXPECT_EQ(router->GetNodeData()->GetChangedMask() & (1u << 3), 0u);
    EXPECT_TRUE(router->SetCommonSetting12(true, true));
    EXPECT_NE(router->GetRouterFlags() & CXDomain::kLocalRecordChanges, 0u);
    EXPECT_NE(router->GetNodeData()->GetChangedMask() & (1u << 3), 0u);
}

TEST_F(XDomainTest, TheJsonSettersAnswerSameRefusedOrStoredAndMarkWhatTheyStore)
{
    using Setter = std::function<int(CXDomain&)>;
    using Check = std::function<bool(const CDiscoMsg&)>;
    // The JSON setters take the address as its network-order word, while the record getters give
    // an IPv4. The checks therefore compare with Address() and the calls pass stored().
    auto stored = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Address(a, b, c, d).Stored(); };
    const int same = CXDomain::kJsonSame;
    const int refused = CXDomain::kJsonRefused;
    const int kept = CXDomain::kJsonStored;
    // Every case starts from the same record, set up in the loop. A mask must be contiguous: a
    // last octet of 253 (11111101) has a gap and is refused, 240 (11110000) is accepted. A cluster
    // mask may not be wider than the subnet mask. The multicast discovery bit works the other way
    // round: it is set when multicast discovery is off.
    const struct {
        const char* what;
        Setter set;
        int result;
        Check after; // holds after the call
    } cases[] = {
        {"the same subnet mask", [&](CXDomain& r) { return r.SetSubnetMask(stored(255, 255, 255, 0)); }, same,
         [](const CDiscoMsg& m) { return m.GetSubnetMask() == Address(255, 255, 255, 0); }},
        {"a subnet mask with a gap", [&](CXDomain& r) { return r.SetSubnetMask(stored(255, 0, 255, 0)); }, refused,
         [](const CDiscoMsg& m) { return m.GetSubnetMask() == Address(255, 255, 255, 0); }},
        {"an empty subnet mask", [&](CXDomain& r) { return r.SetSubnetMask(stored(0, 0, 0, 0)); }, kept,
         [](const CDiscoMsg& m) { return m.GetSubnetMask() == Address(0, 0, 0, 0); }},
        {"the same cluster mask is stored again", [&](CXDomain& r) { return r.SetClusterMask(stored(255, 255, 255, 0)); },
         kept, [](const CDiscoMsg& m) { return m.GetClusterMask() == Address(255, 255, 255, 0); }},
        {"an all-ones cluster mask", [&](CXDomain& r) { return r.SetClusterMask(stored(255, 255, 255, 255)); },
         refused, [](const CDiscoMsg& m) { return m.GetClusterMask() == Address(255, 255, 255, 0); }},
        {"a cluster mask below the subnet mask", [&](CXDomain& r) { return r.SetClusterMask(stored(255, 255, 0, 0)); },
         refused, [](const CDiscoMsg& m) { return m.GetClusterMask() == Address(255, 255, 255, 0); }},
        {"a cluster mask with a gap", [&](CXDomain& r) { return r.SetClusterMask(stored(255, 255, 255, 253)); },
         refused, [](const CDiscoMsg& m) { return m.GetClusterMask() == Address(255, 255, 255, 0); }},
        {"a narrower cluster mask", [&](CXDomain& r) { return r.SetClusterMask(stored(255, 255, 255, 240)); }, kept,
         [](const CDiscoMsg& m) { return m.GetClusterMask() == Address(255, 255, 255, 240); }},
        {"the subnet's broadcast address", [&](CXDomain& r) { return r.SetBroadcastAddress(stored(192, 0, 2, 255)); },
         kept, [](const CDiscoMsg& m) { return m.GetBroadcastAddress() == Address(192, 0, 2, 255); }},
        {"the limited broadcast address",
         [&](CXDomain& r) { return r.SetBroadcastAddress(stored(255, 255, 255, 255)); }, kept,
         [](const CDiscoMsg& m) { return m.GetBroadcastAddress() == Address(255, 255, 255, 255); }},
        {"a broadcast address with host bits clear",
         [&](CXDomain& r) { return r.SetBroadcastAddress(stored(192, 0, 2, 128)); }, refused,
         [](const CDiscoMsg& m) { return m.GetBroadcastAddress() == Address(192, 0, 3, 255); }},
        {"an administratively scoped multicast address",
         [&](CXDomain& r) { return r.SetMulticastAddress(stored(239, 255, 0, 1)); }, kept,
         [](const CDiscoMsg& m) { return m.GetMulticastAddress() == Address(239, 255, 0, 1); }},
        {"a multicast address outside 239/8", [&](CXDomain& r) { return r.SetMulticastAddress(stored(224, 0, 0, 1)); },
         refused, [](const CDiscoMsg& m) { return m.GetMulticastAddress() == Address(239, 1, 1, 1); }},
        {"the same multicast address", [&](CXDomain& r) { return r.SetMulticastAddress(stored(239, 1, 1, 1)); }, same,
         [](const CDiscoMsg& m) { return m.GetMulticastAddress() == Address(239, 1, 1, 1); }},
        {"port 60000", [](CXDomain& r) { return r.SetClusterPort(60000); }, refused,
         [](const CDiscoMsg& m) { return m.GetClusterUDPPort() == 60005; }},
        {"port 60011", [](CXDomain& r) { return r.SetClusterPort(60011); }, kept,
         [](const CDiscoMsg& m) { return m.GetClusterUDPPort() == 60011; }},
        {"the same port", [](CXDomain& r) { return r.SetClusterPort(60005); }, same,
         [](const CDiscoMsg& m) { return m.GetClusterUDPPort() == 60005; }},
        {"another gateway", [&](CXDomain& r) { return r.SetGateway(stored(192, 0, 2, 254)); }, kept,
         [](const CDiscoMsg& m) { return m.GetGateway() == Address(192, 0, 2, 254); }},
        {"multicast discovery off", [](CXDomain& r) { return r.SetMulticastDiscovery(false); }, kept,
         [](const CDiscoMsg& m) { return m.GetBSPFlags().TestBit(BSPFlags::kMulticastDiscoveryMessage); }},
        {"multicast discovery on as it is", [](CXDomain& r) { return r.SetMulticastDiscovery(true); }, same,
         [](const CDiscoMsg& m) { return !m.GetBSPFlags().TestBit(BSPFlags::kMulticastDiscoveryMessage); }},
        {"router debugging on", [](CXDomain& r) { return r.SetRouterDebugging(true); }, kept,
         [](const CDiscoMsg& m) { return m.GetBSPFlags().TestBit(BSPFlags::kRouterDebuggingEnabled); }},
        {"a debugging address", [&](CXDomain& r) { return r.SetRouterDebuggingAddress(stored(192, 0, 2, 9)); }, kept,
         [](const CDiscoMsg& m) { return m.GetRouterDebuggingAddress() == Address(192, 0, 2, 9); }},
    };
    // All cases run twice because the two kinds of node note a stored change differently, while
    // the result and the stored value must be the same for both.
    for (const bool entry : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (entry ? " (discovery entry)" : " (router)"));
            CXDomain* router = Make();
            ASSERT_NE(router, nullptr);
            router->SetRouterFlags(CXDomain::kDiscoveryEntry, entry);
            // The starting broadcast address lies outside the router's subnet, so the subnet's own
            // broadcast address and the limited one both count as changes. With the first of them
            // as the starting value, its case would not show that a new value is stored.
            router->ChangeDiscoMsg(
                [](CDiscoMsg& m) {
                    m.SetIPv4Address(Address(192, 0, 2, 10));
                    m.SetSubnetMask(Address(255, 255, 255, 0));
                    m.SetClusterMask(Address(255, 255, 255, 0));
                    m.SetGateway(Address(192, 0, 2, 1));
                    m.SetBroadcastAddress(Address(192, 0, 3, 255));
                    m.SetMulticastAddress(Address(239, 1, 1, 1));
                    m.SetClusterUDPPort(60005);
                    m.GetBSPFlags().SetBitFrom(BSPFlags::kMulticastDiscoveryMessage, false);
                    m.GetBSPFlags().SetBitFrom(BSPFlags::kRouterDebuggingEnabled, false);
                    return true;
                },
                false);
            // Preparing the record may leave marks behind. They are cleared here so that the marks
            // checked below come from the setter alone.
            router->ClearModified();
            router->SetRouterFlags(CXDomain::kLocalRecordChanges, false);
            CaptureLog();
            EXPECT_EQ(c.set(*router), c.result);
            EXPECT_TRUE(c.after(router->GetDiscoMsg()));
            // What is stored goes with the next upload; a discovery entry notes it as its own change.
            const bool marked = (router->GetNodeData()->GetChangedMask() & (1u << 3)) != 0;
            // For a router the changed mask must carry bit 3 and the flag must stay clear; for a
            // discovery entry it is the reverse. A refused or unchanged value must leave no mark
            // in either place.
            const bool flagged = (router->GetRouterFlags() & CXDomain::kLocalRecordChanges) != 0;
            EXPECT_EQ(marked, c.result == kept && !entry);
            EXPECT_EQ(flagged, c.result == kept && entry);
        }
    }
    CaptureLog();
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    router->SetClusterPort(60010);
    EXPECT_EQ(LinesContaining("Invalid Cluster Comms Port:60010, choose a port between 49152 - 60000, 60005 or a port "
                              "between 60011 - 65535")
                  .size(),
              1u);
}

// ---- CRC ------------------------------------------------------------------------------------

TEST_F(XDomainTest, TheCRCLeavesTheVolatilePartsOfTheRecordOutAndKeepsThem)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    router->SetIPv4(Address(192, 0, 2, 7));
    // The value to compare with is taken once the address is set, so that the later differences
    // come from the volatile parts alone.
    const uint32_t crc = router->ComputeCRC(true, 0);

    // These five values differ between two readings of a router whose configuration is the same.
    // If they counted, the CRC would report a change where there is none.
    router->ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.SetTime(123456);
            record.SetTickBase(7);
            record.SetTimeZoneOffset(-3600);
            record.SetBuildTime(99);
            record.SetMemberOfGroup(42);
            return true;
        },
        false);
    EXPECT_EQ(router->ComputeCRC(true, 0), crc);
    // Leaving parts out must not cost the record their values. Were they blanked in the record for
    // the calculation and not put back, computing a CRC would lose the group, the time and the
    // zone.
    EXPECT_EQ(router->GetDiscoMsg().GetMemberOfGroup(), 42u) << "the announced group survives the CRC";
    EXPECT_EQ(router->GetDiscoMsg().GetTime(), 123456u);
    EXPECT_EQ(router->GetDiscoMsg().GetTimeZoneOffset(), -3600);

    // The counterpart to the check above: an address is configuration, so a change of one octet
    // has to give another CRC. Without this, a CRC that ignored the whole record would pass.
    router->SetIPv4(Address(192, 0, 2, 8));
    EXPECT_NE(router->ComputeCRC(true, 0), crc);
}

// ---- The address read by other threads ----------------------------------------------------------

// The address that threads holding none of the router's locks read is kept
// apart from the record; each way in which the record's bytes change must
// bring it along.
TEST_F(XDomainTest, TheAddressOtherThreadsReadFollowsEveryWriteOfTheRecord)
{
    const IPv4 address = Address(172, 16, 9, 33);
    CDiscoMsg record;
    record.SetIPv4Address(address);
    // A router whose record carries the address, for the copying cases.
    const auto source = [&] {
        // The source is owned by the fixture and stays alive until TearDown, so a case may use it
        // in a single expression and drop the pointer.
        CXDomain* from = Make();
        from->ChangeDiscoMsg([&](CDiscoMsg& r) { return r.SetIPv4Address(address); }, false);
        return from;
    };
    // Each case writes the record by another route and returns the router to examine. For the
    // clone that is a new node; for the others it is the one passed in. A new route that writes
    // the record's bytes belongs in this table.
    struct Case {
        const char* what;
        std::function<CXDomain*(CXDomain& router)> change; // answers the router to look at
    };
    const Case cases[] = {
        {"the address setter", [&](CXDomain& r) { r.SetIPv4(address); return &r; }},
        {"a change of the whole record",
         [&](CXDomain& r) {
             r.ChangeDiscoMsg([&](CDiscoMsg& mine) { mine = record; return true; }, false);
             return &r;
         }},
        {"a record received from the router",
         [&](CXDomain& r) { r.SetDiscoMsg(record.Bytes(), CDiscoMsg::kSize); return &r; }},
        {"a set-fields payload of the record, as a design file or a peer sends it",
         [&](CXDomain& r) {
             // The second argument is the mask of the fields in the payload, here the record's
             // field alone, so the payload is exactly the record's 512 bytes.
             r.ApplyFields(record.Bytes(), 1u << CXDomain::kDiscoField, 0xFFFF0000u, false, CDiscoMsg::kSize);
             return &r;
         }},
        {"a write of the address bytes alone",
         [&](CXDomain& r) {
             // The address lies 44 bytes into the record, and SetField wants the offset within the
             // whole field store. The end offset is inclusive, so at to at + 3 are the four
             // address bytes.
             const uint16_t at = static_cast<uint16_t>(r.GetNodeData()->GetFieldOffset(CXDomain::kDiscoField) + 44);
             SetFieldResult result;
             r.SetField(result, CXDomain::kDiscoField, record.Bytes() + 44, false, at, static_cast<uint16_t>(at + 3));
             return &r;
         }},
        {"an assignment from another router", [&](CXDomain& r) { r.Assign(*source()); return &r; }},
        {"a copy of another router's data", [&](CXDomain& r) { source()->CopyDataTo(&r, false); return &r; }},
        {"another router copied into it", [&](CXDomain& r) { source()->CopyInto(&r); return &r; }},
        {"a clone",
         [&](CXDomain&) {
             // Clone gives a new node that nobody owns yet, so it joins the fixture's routers. The
             // node passed in is not used in this case.
             auto* clone = dynamic_cast<CXDomain*>(source()->Clone());
             if (clone != nullptr)
                 routers.emplace_back(clone);
             return clone;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXDomain* router = Make();
        ASSERT_NE(router, nullptr);
        // The kept address has to agree with the record from construction on, before any write.
        EXPECT_EQ(router->GetIPv4(), router->GetDiscoMsg().GetIPv4Address()) << "a new router";
        CXDomain* changed = c.change(*router);
        ASSERT_NE(changed, nullptr);
        // The record is checked before the kept address. If the first check fails the route did
        // not write at all; if only the next one fails, the kept address was left behind.
        EXPECT_EQ(changed->GetDiscoMsg().GetIPv4Address(), address) << "the record changed";
        EXPECT_EQ(changed->GetIPv4(), address);
        EXPECT_EQ(changed->GetAddress(), address.Get());
    }
}

// Every log line reads the local node's address on its own thread while the
// main thread changes the local record (as a design load does).
TEST_F(XDomainTest, LinesLoggedWhileTheLocalRecordChangesCarryOneOfItsAddressesWhole)
{
    // The local node is one object for the whole process. Its record is copied here and written
    // back at the end, so that later tests find it unchanged.
    CXDomain& local = GetLocalNode();
    const CDiscoMsg saved = local.CopyDiscoMsg();
    const IPv4 first = Address(10, 1, 2, 3);
    const IPv4 second = Address(192, 168, 40, 50);
    // Set before the log is started, so every probe line is written while the address is one of
    // the two. With the saved address still in place, an early line would fail the check.
    local.SetIPv4(first);
    EXPECT_EQ(GetLocalNodeAddress(), first.Stored()) << "the network-order word";
    CaptureLog();

    std::atomic<bool> writing{true};
    std::atomic<int> logged{0};
    std::thread logger([&] {
        while (writing.load(std::memory_order_acquire)) {
            // The line carries the local address without this code asking for it: the log fills in
            // routerAddress as the line is made, on this thread and without the node's locks.
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "local address probe");
            logged.fetch_add(1, std::memory_order_release);
        }
    });
    // The writes start once the logger runs, and it logs until they are over.
    EXPECT_TRUE(WaitUntil([&] { return logged.load(std::memory_order_acquire) > 0; }));
    for (uint32_t i = 0; i < 3000; ++i) {
        // Writes another part of the same record between the address changes, so the logger also
        // meets writes that do not concern the address.
        local.SetRouterMemberId(i);
        local.SetIPv4(i % 2 == 0 ? second : first);
    }
    // The logger has to be joined before the record is put back. A line logged after that would
    // carry the saved address, which is neither of the two allowed.
    writing.store(false, std::memory_order_release);
    logger.join();
    local.ChangeDiscoMsg(
        [&saved](CDiscoMsg& record) {
            record = saved;
            return true;
        },
        false);

    size_t probes = 0;
    for (const DiagnosticsMessage& entry : TestReader().Entries()) {
        if (entry.text.find("local address probe") == std::string::npos)
            continue;
        ++probes;
        // Any value other than the two would be a torn one, for instance half of the first address
        // with half of the second.
        EXPECT_TRUE(entry.routerAddress == first.Stored() || entry.routerAddress == second.Stored())
            << std::hex << entry.routerAddress;
    }
    // The loop above proves nothing if no probe line was kept, so at least one is required.
    EXPECT_GT(probes, 0u);
}

// The words and the copy of the record that other threads read, while the
// router's own thread writes the record whole, time after time: each read
// gives one of the records written, never a mixture, and never races the write.
TEST_F(XDomainTest, TheRecordsWordsAndCopyReadOnAnotherThreadAreThoseOfOneWrite)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    struct State {
        IPv4 address;
        IPv4 clusterMask;
        uint32_t flags;
        uint32_t serial;
        uint32_t member;
        int32_t zone;
    };
    // The two states differ in each of their six values, so a value or a copy can be traced to one
    // write. Flag bit 1 is clear in both 0x00000004 and 0x00001008, which is why the reader can
    // demand that IsVirtualRouter is false at all times.
    const State states[2] = {
        {Address(10, 0, 0, 5), Address(255, 255, 255, 0), 0x00000004, 0x00A1A1A1, 0x111, 3600},
        {Address(10, 9, 8, 7), Address(255, 255, 0, 0), 0x00001008, 0x00B2B2B2, 0x222, -7200},
    };
    const auto write = [&](const State& state) {
        router->ChangeDiscoMsg(
            [&state](CDiscoMsg& record) {
                record.SetIPv4Address(state.address);
                record.SetClusterMask(state.clusterMask);
                record.GetDiscoFlags().Set(state.flags);
                record.SetSerialNumber(state.serial);
                record.SetRouterId(state.member);
                record.SetTimeZoneOffset(state.zone);
                return true;
            },
            false);
    };
    // Checks a single value against both states. Two getters called one after the other may see
    // different writes, so they are not compared with each other; only the copy has to agree as a
    // whole.
    const auto isState = [&states](auto&& field, auto value) {
        return field(states[0]) == value || field(states[1]) == value;
    };
    // Written before the reader starts. The values of a new router belong to neither state and
    // would be reported as wrong.
    write(states[0]);

    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::vector<std::string> wrong; // only the reader adds, and only until it is joined
    std::thread reader([&] {
        while (writing.load(std::memory_order_acquire)) {
            if (!isState([](const State& x) { return x.address; }, router->GetIPv4()))
                wrong.push_back("address");
            if (!isState([](const State& x) { return x.clusterMask; }, router->GetClusterMask()))
                wrong.push_back("cluster mask");
            if (!isState([](const State& x) { return x.flags; }, router->GetDiscoFlags()))
                wrong.push_back("flags");
            if (router->IsVirtualRouter()) // flag bit 1, clear in both
                wrong.push_back("virtual router");
            if (!isState([](const State& x) { return x.serial; }, router->GetSerialNumber()))
                wrong.push_back("serial number");
            if (!isState([](const State& x) { return x.member; }, router->GetRouterMemberId()))
                wrong.push_back("member id");
            const CDiscoMsg copy = router->CopyDiscoMsg();
            // All six values must match the same state. A copy with the address of one and the
            // zone of the other would pass a check value by value, but it fails this one.
            const bool whole = std::any_of(std::begin(states), std::end(states), [&copy](const State& x) {
                return copy.GetIPv4Address() == x.address && copy.GetClusterMask() == x.clusterMask &&
                       copy.GetDiscoFlags().Get() == x.flags && copy.GetSerialNumber() == x.serial &&
                       copy.GetRouterId() == x.member && copy.GetTimeZoneOffset() == x.zone;
            });
            if (!whole)
                wrong.push_back("a copy mixing two records");
            reads.fetch_add(1, std::memory_order_release);
        }
    });
    // The writes start once the reader reads, and it reads until they are over.
    EXPECT_TRUE(WaitUntil([&] { return reads.load(std::memory_order_acquire) > 0; }));
    // Starts with states[1], because states[0] is already in place and writing it again would
    // change nothing.
    for (int i = 0; i < 2000; ++i)
        write(states[i % 2 == 0 ? 1 : 0]);
    writing.store(false, std::memory_order_release);
    reader.join();
    // The text is only built when the check fails, and then the list has at least one entry. That
    // is why front() may stand here although the list is normally empty.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong reads, the first of " << wrong.front();
}

// The discovery and transport threads set and clear router flags of one
// router while other bits are set elsewhere: no bit set by one is lost to the other.
TEST_F(XDomainTest, RouterFlagsSetOnTwoThreadsAreAllKept)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // This bit is touched by the second thread alone, the four below by the main thread alone. All
    // of them share one word, so a change that reads the word, alters it and writes it back in
    // separate steps could undo a bit set in between.
    constexpr uint32_t kToggled = CXDomain::kDiscoTakenIn;
    const uint32_t kept[] = {CXDomain::kDuplicateAddressWarned, CXDomain::kDuplicateSerialWarned,
                             CXDomain::kSubnetMaskWarned, CXDomain::kLocalRecordChanges};
    std::atomic<bool> setting{true};
    std::atomic<int> toggles{0};
    std::thread toggler([&] {
        while (setting.load(std::memory_order_acquire)) {
            router->SetRouterFlags(kToggled, true);
            router->SetRouterFlags(kToggled, false);
            toggles.fetch_add(1, std::memory_order_release);
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return toggles.load(std::memory_order_acquire) > 0; }));
    for (const uint32_t bit : kept) {
        // Each bit is set while the other thread is still toggling its own.
        const int before = toggles.load(std::memory_order_acquire);
        router->SetRouterFlags(bit, true);
        // Waits for more than 50 further rounds after each bit, so that a stale write of the other
        // thread has many chances to remove the bit before the next one is set.
        EXPECT_TRUE(WaitUntil([&] { return toggles.load(std::memory_order_acquire) > before + 50; }));
    }
    setting.store(false, std::memory_order_release);
    toggler.join();
    for (const uint32_t bit : kept)
        EXPECT_NE(router->GetRouterFlags() & bit, 0u) << std::hex << bit;
    // Each round of the toggling thread ends with a clear, so after the join the bit has to be
    // clear. A set bit here would be a lost clear.
    EXPECT_EQ(router->GetRouterFlags() & kToggled, 0u);
}

// ---- Field writes ------------------------------------------------------------------------------

TEST_F(XDomainTest, ALiveLocalNodeRefusesItsRecordAndStillReadsTheFieldsAfterIt)
{
    CXDomain* router = Make(CXDomain::kTessaryDomainKind);
    ASSERT_NE(router, nullptr);
    // Design and Live together make this the running local node, which must not take its own
    // record from a message. Either flag is set before the fields are applied.
    router->SetFlag(CXNode::Design, true);
    router->SetFlag(CXNode::Live, true);
    // Fields 2, 3 and 7 as a set-fields payload carries them.
    std::vector<uint8_t> payload(8 + 512 + 4, 0);
    // Field 2 takes bytes 0 to 7, field 3 bytes 8 to 519 and field 7 bytes 520 to 523. The bytes
    // 0x10 to 0x17 are read with the highest first, which gives 0x1011121314151617.
    for (int i = 0; i < 8; ++i)
        payload[i] = static_cast<uint8_t>(0x10 + i);
    std::memset(payload.data() + 8, 0xEE, 512);
    const uint8_t version[4] = {5, 5, 7, 9};
    std::memcpy(payload.data() + 520, version, 4);
    const CDiscoMsg before = router->GetDiscoMsg();

    router->ApplyFields(payload.data(), (1u << 2) | (1u << 3) | (1u << 7), 0xFFFF0000u, false,
                        static_cast<uint16_t>(payload.size()));
    EXPECT_EQ(std::memcmp(router->GetDiscoMsg().Bytes(), before.Bytes(), CDiscoMsg::kSize), 0) << "refused";
    EXPECT_EQ(router->GetUniqueID(), 0x1011121314151617ull);
    // The refused field still has to be stepped over by its 512 bytes. If it were not, field 7
    // would be read from the record's filling and come out as 0xEEEEEEEE.
    EXPECT_EQ(router->GetSoftwareVersion(), 0x05050709u) << "field 7 is read from its own place";

    // The same payload once more, with Live taken away. Now the record is accepted, which shows
    // that the refusal depends on the node's state and not on the payload.
    router->SetFlag(CXNode::Live, false);
    router->ApplyFields(payload.data(), (1u << 2) | (1u << 3) | (1u << 7), 0xFFFF0000u, false,
                        static_cast<uint16_t>(payload.size()));
    EXPECT_EQ(router->GetDiscoMsg().Bytes()[100], 0xEE) << "an offline local node takes it";
}

// ---- Messages --------------------------------------------------------------------------------

TEST_F(XDomainTest, ActionsReachTheLogicOnlyWhereThisComputerRunsIt)
{
    RecordContainers();
    std::vector<uint8_t> action(36, 0);
    std::vector<uint8_t> conditional(36, 0);
    // This one byte is the whole difference between the two payloads. With it the action goes to
    // the conditions as well as to the routings; without it, to the routings alone.
    conditional[21] = 3;
    struct Case {
        const char* what;
        int32_t mode;
        bool local;
        const std::vector<uint8_t>* payload;
        size_t routings;
        size_t conditions;
    };
    const Case cases[] = {
        {"a real router in the normal mode drops it", 0, false, &action, 0, 0},
        {"the local node runs it", 0, true, &action, 1, 0},
        {"stand-alone, a real router runs it", 1, false, &action, 1, 0},
        {"a conditional action reaches the conditions too", 1, false, &conditional, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.SetStartUpMode(c.mode);
        CXDomain* router = Make(RouterProduct(1, 0, 0));
        ASSERT_NE(router, nullptr);
        router->SetFlag(CXNode::Design, c.local);
        router->CreateChildren();
        // The level has to be set before MessageTo, which builds the address from it.
        router->SetLevel(2);
        SysXMsgBuffer buffer = MessageTo(*router, SysXAction, false, *c.payload);
        // True in every case: an action that is dropped still ends at the router. What the case
        // decides is whether the containers below see it, and the two counts show that.
        EXPECT_TRUE(Handle(*router, buffer));
        EXPECT_EQ(static_cast<RecordingContainer*>(router->GetRoutingsContainer())->commands.size(), c.routings);
        EXPECT_EQ(static_cast<RecordingContainer*>(router->GetConditionsContainer())->commands.size(), c.conditions);
    }
}

TEST_F(XDomainTest, GroupConfigurationGoesToTheGroupsContainer)
{
    RecordContainers();
    CXDomain* router = Make(RouterProduct(1, 0, 0));
    ASSERT_NE(router, nullptr);
    router->CreateChildren();
    router->SetLevel(2);
    for (const uint16_t command : {SysXUIBrowseSetLocalGroup, SysXUIBrowseSetGlobalGroup,
                                   SysXUIBrowseSetLocalGroupMembers, SysXUIBrowseSetGlobalGroupMembers}) {
        // These messages are addressed one level below the router, yet the router handles them
        // itself and hands them to its groups container.
        SysXMsgBuffer buffer = MessageTo(*router, command, true);
        EXPECT_TRUE(Handle(*router, buffer));
    }
    EXPECT_EQ(static_cast<RecordingContainer*>(router->GetGroupsContainer())->commands,
              (std::vector<uint16_t>{119, 120, 121, 122}));

    ASSERT_TRUE(router->DeleteChildByID(CXDomain::kGroupsId, 0));
    // Without the container the two kinds of group differ: a local group gives a log line, a
    // global one an assertion. The count taken here covers both messages, so the single increase
    // also shows that the local group does not assert.
    const size_t asserts = RouterAsserts();
    SysXMsgBuffer local = MessageTo(*router, SysXUIBrowseSetLocalGroup, true);
    EXPECT_TRUE(Handle(*router, local));
    EXPECT_EQ(LinesContaining("CXGroups == NULL").size(), 1u);
    SysXMsgBuffer global = MessageTo(*router, SysXUIBrowseSetGlobalGroup, true);
    EXPECT_TRUE(Handle(*router, global));
    EXPECT_EQ(RouterAsserts(), asserts + 1) << "a global group without a container is an assertion";
}

TEST_F(XDomainTest, ASetFieldsMessageToTheRouterGivesItAMemberId)
{
    standin::CapturingRoot root;
    // The root owns this router, so it comes from the factory directly and not from Make.
    auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 4, false));
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(root.AddSubNode(router));
    router->SetSerialNumber(0x00001234);
    // With member id 0 in the record, the message sent next carries 0. It is captured by the root
    // and played back to the router below.
    router->SetRouterMemberId(0);
    router->SendBrowseSet(1u << 3, Send_Internal);
    ASSERT_EQ(root.sent.size(), 1u);
    SysXMsgBuffer buffer = root.sent[0].Buffer();

    // Put in so that the played-back message has something to replace. If the message were
    // ignored, the id would still read 0x77 at the end, and 0x00001234 shows both that it was
    // applied and that the 0 in it gave way to the serial number.
    router->SetRouterMemberId(0x77);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    router->MessageIn(msg, nullptr);
    EXPECT_EQ(router->GetDiscoMsg().GetRouterId(), 0x00001234u) << "written as 0, then the serial number";

    // The same message for a node below the router is not the router's.
    SysXMsgBuffer below = MessageTo(*router, SysXUIBrowseSet, true);
    EXPECT_FALSE(Handle(*router, below));
}

TEST_F(XDomainTest, IdentifyingTheRouterItselfEndsAtTheRouter)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    router->SetLevel(2);
    // The two messages differ in their address alone. For the router's own level the handling ends
    // here; one level down the same command belongs to a device and has to go on.
    SysXMsgBuffer own = MessageTo(*router, SysXIdentifyLEDs);
    EXPECT_TRUE(Handle(*router, own));
    SysXMsgBuffer below = MessageTo(*router, SysXIdentifyLEDs, true);
    EXPECT_FALSE(Handle(*router, below));
}

TEST_F(XDomainTest, AnEmergencyTestOfAMissingRouterLogsARouterFault)
{
    // The maker comes before the root, so that the root gets the recording log for its workgroup
    // history.
    SetRootLogMaker(&MakeRecordingLog);
    standin::CapturingRoot root;
    auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(CXDomain::kRouterKind), 4, false));
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(root.AddSubNode(router));

    SysXMsgBuffer present = MessageTo(*router, SysXStartEmergencyFT, true);
    EXPECT_FALSE(Handle(*router, present)) << "the test goes on to the devices";
    EXPECT_TRUE(g_logged.empty());

    // The router is now missing, so its devices cannot report anything themselves. Each test
    // command logs a fault for the router and is still passed on, which is why the result stays
    // false.
    router->SetIntegrity(0);
    for (const uint16_t command : {SysXStartEmergencyFT, SysXStartEmergencyDT}) {
        SysXMsgBuffer buffer = MessageTo(*router, command, true);
        EXPECT_FALSE(Handle(*router, buffer));
    }
    ASSERT_EQ(g_logged.size(), 2u);
    // What is logged is a router fault message of its own, not the test command that caused it.
    EXPECT_EQ(g_logged[0].command, SysXEmergencyRouterFault);
    EXPECT_EQ(g_logged[0].source, 0u);
}

// ---- Clock, warnings ---------------------------------------------------------------------------

TEST_F(XDomainTest, TheRouterTimeOfTheLowestIdWins)
{
    CXDomain* high = Make(CProductId(CXDomain::kRouterKind), 20);
    CXDomain* low = Make(CProductId(CXDomain::kRouterKind), 3);
    ASSERT_TRUE(high != nullptr && low != nullptr);
    // Reading the time ends the current period. The time is shared by all routers of the process,
    // so this discards what an earlier test may have left.
    CXDomain::GetLastRouterTime();
    low->SetRouterTime(NetU32(1000).Stored());
    // Comes later and is larger, yet it does not replace the time of id 3, because within a period
    // the router with the lower id decides. After the reading below a new period starts and id 20
    // counts again until a lower one reports.
    high->SetRouterTime(NetU32(2000).Stored());
    EXPECT_EQ(CXDomain::GetLastRouterTime(), NetU32(1000).Stored());
    high->SetRouterTime(NetU32(3000).Stored());
    EXPECT_EQ(CXDomain::GetLastRouterTime(), NetU32(3000).Stored()) << "a new period";

    // A value this small is ignored altogether, and the router keeps the 3000 it had.
    high->SetRouterTime(NetU32(30).Stored());
    EXPECT_EQ(high->GetRouterTime(), NetU32(3000).Stored()) << "30 or less is no time";
}

TEST_F(XDomainTest, AnIncompatibleSubnetMaskIsFlaggedAndWarnedOnce)
{
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // The router has a 16-bit mask and the computer a 24-bit one. The bit in the record follows
    // the comparison on each call, while the log line is written once although the call is made
    // twice.
    router->ChangeDiscoMsg([](CDiscoMsg& record) { return record.SetSubnetMask(IPv4(NetU32(0xFFFF0000))); },
                           false);
    CDiscoMsg computer;
    computer.SetSubnetMask(IPv4(NetU32(0xFFFFFF00)));
    router->WarnIncompatibleSubnetMask(computer);
    router->WarnIncompatibleSubnetMask(computer);
    EXPECT_TRUE(router->GetDiscoMsg().GetWarnings().TestBit(4));
    EXPECT_EQ(LinesContaining("has an incompatible Subnet Mask").size(), 1u);

    // Now the masks agree, so the warning bit goes away again.
    computer.SetSubnetMask(IPv4(NetU32(0xFFFF0000)));
    router->WarnIncompatibleSubnetMask(computer);
    EXPECT_FALSE(router->GetDiscoMsg().GetWarnings().TestBit(4));
}

} // namespace

// ---- Text-protocol queries --------------------------------------------------------------

namespace {

struct QueryAnswer {
    bool answered = false;
    uint32_t length = 0;
    uint32_t replyCode = 0;
    std::string bytes;
};

// Asks the router directly, without a connection or a tree, and gathers the three results of a
// query: whether it was answered, the reply code left in the query and the reply bytes.
QueryAnswer Ask(CXDomain& router, uint16_t command, std::initializer_list<int32_t> address)
{
    BrenikNetMsg query(command);
    query.SetAddressParts(address);
    uint8_t reply[64] = {};
    QueryAnswer answer;
    // The length works both ways: the room in the buffer goes in, the length of the answer comes
    // out. The copy below is limited to the buffer in case the returned length is larger.
    answer.length = sizeof(reply);
    answer.answered = router.ServiceBrenikNetQuery(query, reply, answer.length);
    answer.replyCode = query.GetReplyCode();
    answer.bytes.assign(reinterpret_cast<const char*>(reply), std::min<uint32_t>(answer.length, sizeof(reply)));
    return answer;
}

} // namespace

TEST_F(XDomainTest, TheRouterAnswersItsOwnNameAndDeviceTypeQueries)
{
    CXDomain* router = Make(RouterProduct(2, 1, 1));
    ASSERT_NE(router, nullptr);
    router->SetName("Plant room", false);
    const auto* info = dynamic_cast<const CRouterProductInfo*>(router->GetProductInfo());
    ASSERT_NE(info, nullptr);

    // The address has one part, which names the router itself. The name comes back without a
    // terminator, so "Plant room" is exactly 10 bytes.
    const QueryAnswer name = Ask(*router, 100, {4});
    EXPECT_TRUE(name.answered);
    EXPECT_EQ(name.replyCode, 165u);
    EXPECT_EQ(name.length, 10u) << "the name's length, no terminator";
    EXPECT_EQ(name.bytes, "Plant room");

    const QueryAnswer type = Ask(*router, 104, {4});
    ASSERT_TRUE(type.answered);
    ASSERT_EQ(type.length, 4u);
    uint32_t word = 0;
    // Copied out byte by byte into a word, since the bytes of a string need not be aligned for
    // reading one directly.
    std::memcpy(&word, type.bytes.data(), 4);
    EXPECT_EQ(word, static_cast<uint32_t>(info->GetRouterType()));
    EXPECT_EQ(router->GetBrenikNetDeviceType(), static_cast<uint32_t>(info->GetRouterType()));

    // A query that names a subnet is not the router's own: it goes down the tree.
    const QueryAnswer below = Ask(*router, 100, {4, 0});
    // A reply code of 0 means the router left the query alone. The second address part names a
    // subnet, so the answer has to come from further down.
    EXPECT_EQ(below.replyCode, 0u);
}

// Statics made before the local node outlive it; discovery's, for one, logs
// as it closes its sockets at exit, and a log line asks for the local address.
TEST(LocalNodeAtExit, WhatOutlivesTheLocalNodeStillAsksForItsAddressSafely)
{
    // In this style the child process runs the test binary anew instead of going on from a fork.
    // The local node does not exist there yet, which the test needs: an earlier test may have
    // created it in this process, and then the static below would not be the older one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const struct AsksAtExit {
                // Statics are destroyed in the reverse order of their construction. This one is
                // complete before GetLocalNode is first called, so its destructor runs after the
                // local node is gone.
                ~AsksAtExit()
                {
                    // With the local node gone, the address has to read as 0 and the node as not
                    // live. The failure leaves with _Exit because calling exit again during exit
                    // is undefined; code 3 then differs from the expected 0.
                    if (GetLocalNodeAddress() != 0 || IsLocalNodeLive())
                        std::_Exit(3);
                }
            } asks;
            (void)asks;
            (void)GetLocalNode();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A discovered router's tooltip says in words how it is connected and what its
// clock reads, each text the one the language file gives for it.
TEST_F(XDomainTest, ADiscoveredRoutersTooltipNamesItsConnectionAndItsClock)
{
    SetRouterSocketMaker(&MakeFakeSocket);
    CXDomain* router = Make();
    ASSERT_NE(router, nullptr);
    // The texts checked here are those of a discovered router, so the flag has to be set before
    // the first tooltip is asked for.
    router->SetFlag(CXNode::Discovered, true);
    std::string tip;

    // Not connected: the discovery link's quality by the router's integrity.
    g_socket.state = 0;
    // The integrity stands for the quality of the discovery link: 7 reads as good and 2 as poor.
    // The router is not missing at 2, since that needs 0.
    router->SetIntegrity(7);
    ASSERT_TRUE(router->GetToolTipText(false, tip));
    EXPECT_EQ(tip, "Not connected, discovery link good");
    router->SetIntegrity(2);
    ASSERT_TRUE(router->GetToolTipText(false, tip));
    EXPECT_EQ(tip, "Not connected, discovery link poor");

    // Connected: the router's clock under the name the routers view gives it.
    g_socket.state = 8;
    router->SetIntegrity(7);
    ASSERT_FALSE(router->IsMissing());
    // A connected router without a clock has nothing to say, and the function answers false
    // instead of showing an empty time.
    EXPECT_FALSE(router->GetToolTipText(false, tip)) << "no clock heard yet";
    // 365 days in seconds, 31536000, is far above the 30 below which a time is ignored.
    router->SetRouterTime(NetU32(86400 * 365).Stored());
    ASSERT_TRUE(router->GetToolTipText(false, tip));
    const std::string caption = GetLang().GetText(1616);
    ASSERT_FALSE(caption.empty());
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // for a prefix. The time itself is not compared; the next check only requires that something
    // follows the caption and the three characters " = ".
    EXPECT_EQ(tip.rfind(caption + " = ", 0), 0u) << tip;
    EXPECT_GT(tip.size(), caption.size() + 3) << "a time follows";
    EXPECT_EQ(tip.find(GetLang().GetText(1174)), std::string::npos) << tip;
}
