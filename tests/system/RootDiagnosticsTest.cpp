#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The low byte is zero, so `kNet | host` forms an address directly: host 10 gives 0xC000020A,
// which is 192.0.2.10.
constexpr uint32_t kNet = 0xC0000200; // 192.0.2.0
constexpr uint32_t kRoutingsKind = CXDomain::kRoutingsKind;
constexpr uint32_t kConditionsKind = CXDomain::kConditionsKind;

// What the routers, the containers and the hooks were asked, in order.
std::vector<std::string>& Calls()
{
    // One log for the whole process, handed out by reference. SetUp clears it, and a test that
    // makes several requests clears it again in between, because the comparisons look at the whole
    // list or at fixed positions in it.
    static std::vector<std::string> calls;
    return calls;
}

// A router that notes what the root asks of it and otherwise behaves as a router.
class TestRouter : public CXDomain {
public:
    TestRouter(uint32_t subFamily, uint32_t id) : CXDomain(CProductId(subFamily), id, nullptr) {}
    // The call stands in the most derived destructor because the overrides below stop being
    // reachable once this destructor has finished. Whatever still runs for the router has to end
    // before that.
    ~TestRouter() override { KillThreadAndEvents(); }

    // Accepts whatever kind a test hangs below the router, so DALI lines and plain containers can
    // be mixed without product rules getting in the way.
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override
    {
        // The entry holds the router's name, the request as a decimal number and the size of the
        // counter list, for example "diagnostics A 16 3" for request 0x10 with three counters. The
        // record list stays untouched, so records found by a test come from the root or the
        // routings container.
        Calls().push_back("diagnostics " + GetName() + " " + std::to_string(context) + " " +
                          std::to_string(counters.size()));
        (void)list;
    }
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups) override
    {
        // Flags are written in decimal and the groups as a count: flags 0x21 with groups {4, 5}
        // log "collect A 33 2".
        Calls().push_back("collect " + GetName() + " " + std::to_string(flags) + " " + std::to_string(groups.size()));
        (void)list;
    }
    void ExportToFileSystem(const std::string& folder) override
    {
        // The progress is read before the base class exports, so the entry shows the value, limit
        // and type that the root had set at the moment it called this router.
        const CProgressInfo& progress = GetProgressInfo();
        Calls().push_back("export " + GetName() + " into " + fs::path(folder).filename().string() + " at " +
                          std::to_string(progress.GetValue()) + "/" + std::to_string(progress.GetLimit()) +
                          " type " + std::to_string(progress.GetType()));
        // The real export still runs after the note is taken, which lets the export test count
        // what is found on disk as well as the calls.
        CXDomain::ExportToFileSystem(folder);
    }
    std::vector<uint32_t> RefreshGroups() override
    {
        Calls().push_back("refresh " + GetName());
        // A fixed answer that is not empty; the recalculation test looks at the logged call and
        // its place in the order.
        return {1};
    }
};

// The routing-entry container: it notes the diagnostics request it is handed.
class RecordingRoutings : public standin::Branch {
public:
    explicit RecordingRoutings(uint32_t id) : Branch(id, kRoutingsKind) {}
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override
    {
        Calls().push_back("routings " + std::to_string(context) + " " + std::to_string(counters.size()));
        // Adds one record that names this container, marked with the request bit 0x8. With it a
        // test can see that the routing entries come last in the report, after the records the
        // root made itself.
        list.push_back(DiagnosticsRecord{this, 0x8});
    }
};

CXNode* MakeTestRouter(uint32_t subFamily, uint32_t id, bool, const CEntity*)
{
    return new TestRouter(subFamily, id);
}
CXNode* MakeContainer(uint32_t subFamily, uint32_t id, bool, const CEntity*)
{
    // Branch takes the id first and the kind second, the reverse of this function's parameters.
    // Swapping them would compile, since both are uint32_t.
    return new standin::Branch(id, subFamily);
}
CXNode* MakeRoutings(uint32_t, uint32_t id, bool, const CEntity*)
{
    // The sub-family argument is dropped because RecordingRoutings fixes its own kind.
    return new RecordingRoutings(id);
}

// What the hooks answer; the tests fill it.
struct HookAnswers {
    // Filled per line: the inputs the collecting hook returns when it is asked about that node.
    std::map<const CXNode*, std::vector<CXNode*>> inputsOfSubnet;
    std::set<const CXNode*> sharedInputs;
    // One inner list per circle, holding the conditions along its path. The first node of a path
    // is the one that the report and the summary name.
    std::vector<std::vector<CXNode*>> circles;
    std::vector<std::pair<CXNode*, CXNode*>> mismatches;
    std::vector<CXNode*> withoutSource;
    // The number of records the forwarding hook appends, so setting it to 2 makes the root see two
    // problems.
    size_t forwardingProblems = 0;
    const CSysXRoot* root = nullptr;
    // Starts as true and is combined by AND on each subnet call, so a single call without the
    // root's lock turns it false and later calls cannot turn it back.
    bool rootLockHeldForSubnets = true;
    std::vector<const CXNode*> inputsSeen; // what the condition checks were handed
};
HookAnswers& Answers()
{
    // The hooks are lambdas without captures, so they reach the test's data through this function.
    // A test may therefore change the answers after the hooks have been installed.
    static HookAnswers answers;
    return answers;
}

CSysXRoot::DiagnosticsServices RecordingServices()
{
    CSysXRoot::DiagnosticsServices s;
    s.collectInputUnitData = [](CXNode* subnet, std::vector<CXNode*>& inputs) {
        // The index operator creates an empty list for a node no test has filled in, so such a
        // line simply adds nothing. The inputs are appended, not assigned, which lets the root
        // gather several lines into one list: {in1}, then {in2, in3}, gives three inputs in that
        // order.
        const auto& mine = Answers().inputsOfSubnet[subnet];
        inputs.insert(inputs.end(), mine.begin(), mine.end());
    };
    s.isGroupAndPollingInputUnique = [](const std::vector<CXNode*>&, const CXNode* input) {
        // The candidate list is ignored. An input counts as unique unless the test has put it into
        // sharedInputs.
        return Answers().sharedInputs.count(input) == 0;
    };
    s.findCircularReferences = [](CXNode* conditions, std::vector<std::vector<CXNode*>>& paths) {
        // Logged so that the loading test can place the circle search after the sequence
        // calculation.
        Calls().push_back("circles in " + std::to_string(conditions->GetSubFamily()));
        paths = Answers().circles;
    };
    s.checkInputConditionMismatch = [](CXNode*, const std::vector<CXNode*>& inputs,
                                       std::vector<std::pair<CXNode*, CXNode*>>& out) {
        // Both condition checks overwrite the same list, so after a request that runs both it
        // shows what the later one received. The assign call is needed because the target holds
        // pointers to const nodes.
        Answers().inputsSeen.assign(inputs.begin(), inputs.end());
        out = Answers().mismatches;
    };
    s.getConditionsWithoutInputSource = [](CXNode*, const std::vector<CXNode*>& inputs, std::vector<CXNode*>& out) {
        Answers().inputsSeen.assign(inputs.begin(), inputs.end());
        out = Answers().withoutSource;
    };
    s.traceForwardEventEntries = [](CXNode* routings, std::vector<DiagnosticsRecord>& records) {
        // Each record names the routings container and carries no check bits. What the load
        // summary takes from this hook is the number of records.
        for (size_t i = 0; i < Answers().forwardingProblems; ++i)
            records.push_back(DiagnosticsRecord{routings, 0});
    };
    s.calculateEventSequences = [](CXNode* routings) {
        // Writing the sub-family of the node shows which container was handed over, so a call with
        // the wrong container fails the comparison just as a wrong order does.
        Calls().push_back("sequences " + std::to_string(routings->GetSubFamily()));
    };
    s.rebuildRoutingData = [](CXNode* container) {
        Calls().push_back("rebuild " + std::to_string(container->GetSubFamily()));
    };
    return s;
}

class RootDiagnosticsTest : public ::testing::Test {
protected:
    // The order matters. Products and constructors are registered before any node is made, so that
    // CreateChildren at the end builds the recording containers. The answers are emptied and the
    // hooks installed before the root exists.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kRoutingsKind), 161, 4, "Routings", 0.0, 1, 0, 9));
        factory.AddProduct(
            std::make_unique<CProductInfo>(CProductId(kConditionsKind), 161, 8, "Conditions", 0.0, 1, 0, 9));
        factory.RegisterConstructor(standin::kRouterKind, &MakeTestRouter);
        // The three kinds share one constructor function because it passes the sub-family on to
        // the node it makes.
        for (const uint32_t kind : {kConditionsKind, standin::kSchedulerKind, standin::kContainerKind})
            factory.RegisterConstructor(kind, &MakeContainer);
        factory.RegisterConstructor(kRoutingsKind, &MakeRoutings);
        GetApplicationState().SetStartUpMode(0);
        GetProgressInfo().Reset();
        Calls().clear();
        Answers() = HookAnswers{};
        CSysXRoot::SetDiagnosticsServices(RecordingServices());

        root = std::make_unique<CSysXRoot>(CProductId(standin::kRootKind), 0, nullptr);
        root->SetName("Plant", false);
        Answers().root = root.get();
        // The fixture keeps a plain pointer to the local domain and does not delete it; once it
        // has been set on the root, it must not be used after the root is gone.
        local = new TestRouter(standin::kRouterKind, kNet | 0x01);
        local->SetIPv4(IPv4(kNet | 0x01));
        local->SetName("Local", false);
        local->SetFlag(CXNode::Design, true);
        root->SetLocalDomain(local, true);
        // Gives the local domain its containers, on which Condition() and the routing checks
        // depend. A local domain that skips this call has none, and one test uses exactly that
        // state.
        local->CreateChildren();
    }
    // The root is stopped and freed first, while the hooks and the inputs it may refer to still
    // exist. Hooks, domain services, router count and progress are process-wide, so they are put
    // back for the next test. The check for null covers a SetUp that ended before making the root.
    void TearDown() override
    {
        if (root)
            root->KillThreadAndEvents();
        root.reset();
        inputs.clear();
        CSysXRoot::SetDiagnosticsServices(CSysXRoot::DiagnosticsServices{});
        CXDomain::SetDesignServices(CXDomain::DesignServices{});
        CSysXRoot::SetPresentRouterCount(0);
        GetProgressInfo().Reset();
    }

    TestRouter* AddRouter(uint32_t host, const std::string& name)
    {
        // The id is derived from the same address the router gets, so distinct hosts are needed
        // for distinct routers.
        auto* router = new TestRouter(standin::kRouterKind, (kNet | host) & CSysXRoot::kRouterIdMask);
        router->SetIPv4(IPv4(kNet | host));
        router->SetName(name, false);
        // EXPECT is used because this function returns a value, and the ASSERT macros of Google
        // Test need a function returning void.
        EXPECT_TRUE(root->AddRouter(router));
        return router;
    }
    CXParent* AddChild(CXParent* parent, uint32_t kind, uint32_t id)
    {
        // Takes kind before id while Branch takes id before kind, hence the swapped arguments.
        auto* child = new standin::Branch(id, kind);
        EXPECT_TRUE(parent->AddSubNode(child));
        return child;
    }
    // A stand-in for an input of an input unit.
    CXNode* NewInput(const std::string& name)
    {
        // Ids count up from 100: the first input gets 100, the second 101. The mismatch records
        // carry an input's id as their value, so the ids must differ for the checks to tell inputs
        // apart.
        inputs.push_back(std::make_unique<standin::StandInNode>(standin::kDeviceKind, 100 + inputs.size()));
        inputs.back()->SetName(name, false);
        return inputs.back().get();
    }
    // Makes the condition on first use and returns the same node afterwards. A test can therefore
    // write Condition(1) both in the hook answers and in the expected records and compare plain
    // pointers.
    CXNode* Condition(uint32_t id)
    {
        CXParent* conditions = local->GetConditionsContainer();
        if (conditions->GetChild(id) == nullptr)
            AddChild(conditions, standin::kContainerKind, id)->SetName("Condition " + std::to_string(id), false);
        return conditions->GetChild(id);
    }

    std::unique_ptr<CSysXRoot> root;
    TestRouter* local = nullptr;
    // Inputs belong to the fixture and are not hung into the node tree, so a test can use them
    // freely until TearDown clears them.
    std::vector<std::unique_ptr<CXNode>> inputs;
};

// ---- The diagnostic report -------------------------------------------------------------------

TEST_F(RootDiagnosticsTest, EachRequestBitSelectsItsOwnRecordsAfterTheRoutersOwn)
{
    TestRouter* a = AddRouter(10, "A");
    TestRouter* b = AddRouter(11, "B");
    // Router A has a DALI line and a line of another kind; router B one DALI line.
    CXParent* lineA = AddChild(a, standin::kDaliSubnetKind, 0);
    // The line of the other kind gets an input of its own below. If the root did not filter by
    // kind, that input would turn up in inputsSeen.
    CXParent* otherA = AddChild(a, standin::kContainerKind, 1);
    CXParent* lineB = AddChild(b, standin::kDaliSubnetKind, 0);
    CXNode* in1 = NewInput("in1");
    CXNode* in2 = NewInput("in2");
    CXNode* in3 = NewInput("in3");
    Answers().inputsOfSubnet[lineA] = {in1};
    Answers().inputsOfSubnet[otherA] = {NewInput("not a DALI line")};
    Answers().inputsOfSubnet[lineB] = {in2, in3};
    Answers().sharedInputs = {in3};
    Answers().circles = {{Condition(1), Condition(2)}};
    Answers().mismatches = {{Condition(2), in1}};
    Answers().withoutSource = {Condition(3)};
    CXNode* routings = local->GetRoutingsContainer();

    using Records = std::vector<std::pair<const CXNode*, uint32_t>>;
    // The wanted order is fixed: circles, mismatches, shared inputs, missing sources, routing
    // entries. The last case combines the bits: 0x1000 + 0x800 + 0x400 + 0x10 + 0x8 = 0x1C18. Bit
    // 0x1000 alone yields nothing, as the source check depends on 0x800 being requested too.
    const struct {
        const char* what;
        uint32_t request;
        Records expected;
    } cases[] = {
        {"nothing requested", 0x0, {}},
        {"circular references", 0x10, {{Condition(1), 0x10}}},
        {"input mismatches", 0x400, {{Condition(2), 0x400}}},
        {"shared group and polling input", 0x800, {{in3, 0x800}}},
        {"no input source without the shared inputs", 0x1000, {}},
        {"no input source beside the shared inputs", 0x1800, {{in3, 0x800}, {Condition(3), 0x1000}}},
        {"the routing entries", 0x8, {{routings, 0x8}}},
        {"all of them", 0x1C18,
         {{Condition(1), 0x10}, {Condition(2), 0x400}, {in3, 0x800}, {Condition(3), 0x1000}, {routings, 0x8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        Answers().inputsSeen.clear();
        std::vector<DiagnosticsRecord> list;
        // Three zeros, chosen so that the size shows up in the log and proves the caller's own
        // list was passed on.
        std::vector<uint32_t> counters(3);
        root->GetDiagnosticsData(list, c.request, counters);
        Records got;
        for (const DiagnosticsRecord& record : list)
            got.emplace_back(record.node, record.failedChecks);
        EXPECT_EQ(got, c.expected);
        // The routers are asked first, in child order, with the caller's arguments.
        const std::string request = std::to_string(c.request);
        // Must be an ASSERT, since the next lines index the first two entries.
        ASSERT_GE(Calls().size(), 2u);
        EXPECT_EQ(Calls()[0], "diagnostics A " + request + " 3");
        EXPECT_EQ(Calls()[1], "diagnostics B " + request + " 3");
        if (c.request & 0x8) {
            // The routings container is the last one asked. For the combined request 0x1C18 the
            // entry reads "routings 7192 3".
            EXPECT_EQ(Calls().back(), "routings " + request + " 3");
        }
        // The input list is compared just where one of the condition checks has run: for
        // mismatches, or when both 0x800 and 0x1000 are set. Otherwise the hooks need not have
        // been called and the list may be empty.
        if ((c.request & 0x400) || (c.request & 0x1800) == 0x1800) {
            EXPECT_EQ(Answers().inputsSeen, (std::vector<const CXNode*>{in1, in2, in3}))
                << "the inputs of the DALI lines only, router by router";
        }
    }
}

TEST_F(RootDiagnosticsTest, EachKindOfRecordCarriesItsTextValueAndFlag)
{
    TestRouter* a = AddRouter(10, "A");
    CXParent* line = AddChild(a, standin::kDaliSubnetKind, 0);
    CXNode* in1 = NewInput("in1");
    CXNode* in2 = NewInput("in2");
    Answers().inputsOfSubnet[line] = {in1, in2};
    Answers().sharedInputs = {in2};
    Answers().circles = {{Condition(1), Condition(2), Condition(1)}};
    Answers().mismatches = {{Condition(2), in1}, {Condition(3), in2}};
    Answers().withoutSource = {Condition(4)};
    // RecordingServices leaves the path text unset, and the previous test runs without it. Here a
    // copy gets a text function, so the record of a circle has something to carry.
    CSysXRoot::DiagnosticsServices services = RecordingServices();
    services.circularPathText = [](CXNode*, const std::vector<CXNode*>& path) {
        std::string text;
        for (const CXNode* node : path)
            text += (text.empty() ? "" : " --> ") + node->GetName();
        return text;
    };
    CSysXRoot::SetDiagnosticsServices(services);

    std::vector<DiagnosticsRecord> list;
    std::vector<uint32_t> counters;
    // Request 0x1C10 is the four checks made by the root itself. Without 0x8 the routings
    // container adds no record to the list.
    root->GetDiagnosticsData(list, 0x1C10, counters);

    struct Seen {
        const CXNode* node;
        uint32_t kind;
        std::string text;
        uint32_t value;
        uint32_t flag;
    };
    std::vector<Seen> got;
    for (const DiagnosticsRecord& record : list)
        got.push_back({record.node, record.failedChecks, record.text, record.value, record.count});
    const std::vector<Seen> expected = {
        {Condition(1), 0x10, "Condition 1 --> Condition 2 --> Condition 1", 0, 0},
        // An input mismatch names the item that does not match, and says so in its flag.
        {Condition(2), 0x400, "", in1->GetID(), 1},
        {Condition(3), 0x400, "", in2->GetID(), 1},
        {in2, 0x800, "", 0, 0},
        {Condition(4), 0x1000, "", 0, 0},
    };
    // Ends the test on a different length, so the loop below cannot index past the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].node, expected[i].node);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_EQ(got[i].value, expected[i].value);
        EXPECT_EQ(got[i].flag, expected[i].flag);
    }
}

TEST_F(RootDiagnosticsTest, WithoutTheLocalDomainsContainersOnlyTheRoutersAnswer)
{
    // This router and the circle belong to the fixture's own root. Neither may show up when the
    // separate root below is asked.
    AddRouter(10, "A");
    Answers().circles = {{Condition(1)}};
    auto bare = std::make_unique<CSysXRoot>(CProductId(standin::kRootKind), 0, nullptr);
    auto* router = new TestRouter(standin::kRouterKind, (kNet | 20) & CSysXRoot::kRouterIdMask);
    router->SetIPv4(IPv4(kNet | 20));
    router->SetName("Lone", false);
    ASSERT_TRUE(bare->AddRouter(router));
    auto* plain = new TestRouter(standin::kRouterKind, kNet | 0x02);
    // CreateChildren is not called for this domain, which is what leaves it without containers.
    plain->SetFlag(CXNode::Design, true);
    bare->SetLocalDomain(plain, true); // a local domain without containers

    std::vector<DiagnosticsRecord> list;
    std::vector<uint32_t> counters;
    Calls().clear();
    bare->GetDiagnosticsData(list, 0xFFFFFFFF, counters);
    EXPECT_TRUE(list.empty());
    // The exact comparison shows three things: the added router is asked, the local domain is not,
    // and no circle search is started although all request bits are set.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"diagnostics Lone " + std::to_string(0xFFFFFFFFu) + " 0"}));

    SystemStats stats;
    stats.Names = {"kept"};
    bare->GetSystemStats(stats);
    EXPECT_EQ(stats.NameCount, 0u);
    EXPECT_EQ(stats.Names, (std::vector<std::string>{"kept"})) << "no conditions container: the list stays";
    // TearDown knows just the fixture's root, so a root made inside a test has to be stopped here
    // before its pointer frees it.
    bare->KillThreadAndEvents();
}

TEST_F(RootDiagnosticsTest, GroupingAndReportListsAddTheLocalDomainAndTheRouters)
{
    TestRouter* a = AddRouter(10, "A");
    TestRouter* b = AddRouter(11, "B");
    std::vector<GroupingRecord> list;
    root->CollectDiagnostics(list, 0x21, {4, 5});
    // Unlike the diagnostics request, this call includes the local domain, after the routers. 0x21
    // appears as 33.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"collect A 33 2", "collect B 33 2", "collect Local 33 2"}));

    const struct {
        uint32_t flags;
        std::vector<const CXNode*> routers;
    } cases[] = {{0x4, {a, b}}, {0x3, {}}, {0xB, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<GroupingRecord> report;
        root->CollectForReport(report, c.flags);
        std::vector<const CXNode*> got;
        for (const GroupingRecord& record : report)
            got.push_back(record.node);
        EXPECT_EQ(got, c.routers);
    }
}

// ---- The load summary ------------------------------------------------------------------------

TEST_F(RootDiagnosticsTest, SystemStatsCombineTheRoutersCirclesAndForwardingProblems)
{
    TestRouter* a = AddRouter(10, "A");
    TestRouter* b = AddRouter(11, "B");
    AddChild(a, standin::kDaliSubnetKind, 0);
    AddChild(a, standin::kDaliSubnetKind, 1);
    AddChild(b, standin::kDaliSubnetKind, 0);
    CXDomain::DesignServices routerServices;
    // Adds one for each line it is called for and checks on the way that the calling thread holds
    // the root's lock.
    routerServices.addSubnetDeviceStats = [](const CXNode*, SystemStats& stats) {
        ++stats.CountA;
        Answers().rootLockHeldForSubnets =
            Answers().rootLockHeldForSubnets && Answers().root->GetLock()->IsHeldByCurrentThread();
    };
    CXDomain::SetDesignServices(routerServices);

    // The second circle starts from a condition deleted since the search.
    auto gone = std::make_unique<standin::StandInNode>(standin::kContainerKind, 50);
    CXNode* deleted = gone.get();
    // From here on the pointer is a mere address. It goes into a circle to show that the root
    // recognises a node that is gone without reading from it.
    gone.reset();
    // Three circles give a count of 3, while the names come from the first condition of each path:
    // "Condition 1", then nothing for the deleted one, then "Condition 3". Condition 2 is second
    // in its path and so is not listed.
    Answers().circles = {{Condition(1), Condition(2)}, {deleted, Condition(1)}, {Condition(3)}};
    Answers().forwardingProblems = 2;

    SystemStats stats;
    stats.CountA = 5;
    stats.Names = {"from an earlier pass"};
    root->GetSystemStats(stats);
    // Router A has two lines and router B one, so 5 + 3 = 8.
    EXPECT_EQ(stats.CountA, 8u) << "the routers add to what the record holds";
    EXPECT_TRUE(Answers().rootLockHeldForSubnets);
    EXPECT_EQ(stats.NameCount, 3u) << "a circle whose first condition is gone still counts";
    EXPECT_EQ(stats.Names, (std::vector<std::string>{"Condition 1", "Condition 3"}));
    EXPECT_EQ(stats.CountF, 2u);

    // Without circles or forwarding problems the counts stay as they were; the names are emptied.
    Answers().circles.clear();
    Answers().forwardingProblems = 0;
    SystemStats quiet;
    // The values are set to non-zero beforehand, so a count that was overwritten with zero would
    // be noticed.
    quiet.NameCount = 7;
    quiet.CountF = 9;
    quiet.Names = {"stale"};
    root->GetSystemStats(quiet);
    EXPECT_EQ(quiet.NameCount, 7u);
    EXPECT_EQ(quiet.CountF, 9u);
    EXPECT_TRUE(quiet.Names.empty());
}

// ---- Export ----------------------------------------------------------------------------------

// The names of the folder's own entries.
std::set<std::string> Entries(const fs::path& folder)
{
    // Looks at one level and does not descend. A set is used because the order in which a
    // directory is listed is unspecified.
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path().filename().string());
    return entries;
}

TEST_F(RootDiagnosticsTest, ExportStaysInOneSafeFolderBelowTheBaseFolder)
{
    // Slash, colon and bar become underscores, while dots inside a longer name stay: "../../etc/x"
    // turns into ".._.._etc_x", which is one plain folder name. A name made up of dots alone is
    // replaced dot by dot, and an empty name becomes a single underscore.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"../../etc/x", ".._.._etc_x"},
        {"a/b.c", "a_b.c"},
        {"Site: North|South", "Site_ North_South"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the entry checks see nothing left by the case before.
        TempFolder temp("rootdiag");
        // The base folder lies two levels down, so that a name that climbed out would land in temp.
        const fs::path base = temp.Path() / "one" / "two";
        fs::create_directories(base);
        root->SetName(c.name, false);
        root->ExportToFileSystem(base.string());
        EXPECT_EQ(root->GetName(), c.name) << "the root's own name is not changed";
        EXPECT_EQ(Entries(temp.Path()), (std::set<std::string>{"one"}));
        EXPECT_EQ(Entries(temp.Path() / "one"), (std::set<std::string>{"two"}));
        EXPECT_EQ(Entries(base), (std::set<std::string>{c.folder})) << "exactly one folder below the base folder";
        EXPECT_TRUE(fs::is_directory(base / c.folder));
    }
}

TEST_F(RootDiagnosticsTest, ExportWritesTheRootThenTheLocalDomainThenEachRouterWithProgress)
{
    AddRouter(10, "A");
    AddRouter(11, "B");
    TempFolder temp("rootdiag");
    root->ExportToFileSystem(temp.path);
    const fs::path folder = temp.Path() / "Plant";
    ASSERT_TRUE(fs::is_directory(folder));
    // The root's records file and one entry each for the local domain and the routers.
    size_t files = 0;
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        (entry.is_directory() ? folders : files) += 1;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(folders, 3u);
    // The local domain is written under a limit of 2. For the two routers the limit is 4, and the
    // value rises from 1 to 2 between them.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"export Local into Plant at 1/2 type 3057",
                                                 "export A into Plant at 1/4 type 3057",
                                                 "export B into Plant at 2/4 type 3057"}));
    EXPECT_EQ(GetProgressInfo().GetState(), PS_Idle);

    // A second export writes into the folder that is there, without a failure.
    Calls().clear();
    CaptureLog();
    root->ExportToFileSystem(temp.path);
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_TRUE(LinesContaining("CSysXRoot ExportToFileSystem failure").empty());
}

TEST_F(RootDiagnosticsTest, ExportIntoAMissingBaseFolderIsLoggedAndGoesOn)
{
    AddRouter(10, "A");
    TempFolder temp("rootdiag");
    CaptureLog();
    root->ExportToFileSystem(temp / "missing");
    // Error 2 is "no such file or directory": the root does not create the missing base folder
    // itself. The failure is logged once and does not stop the export from asking the domains.
    EXPECT_EQ(LinesContaining("CSysXRoot ExportToFileSystem failure, gle: 2").size(), 1u);
    EXPECT_EQ(Calls().size(), 2u) << "the local domain and the router are still asked";
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));
    EXPECT_EQ(GetProgressInfo().GetState(), PS_Idle);
}

// ---- The router list -------------------------------------------------------------------------

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the line ends as they were written, so the comparison is exact. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RootDiagnosticsTest, RouterListHasAHeadingAndOneLinePerRouter)
{
    TempFolder temp("rootdiag");
    const std::string path = temp / "script.txt";
    {
        // The inner block closes the stream, so the old text is on disk before the list is
        // written. The text is longer than the heading, so writing over it without truncating
        // would leave a visible tail.
        std::ofstream old(path);
        old << "an older list that is longer than the new one\n\n\n";
    }
    root->TraceRouterList(path);
    EXPECT_EQ(ReadAll(path), "# Plant 0 routers\n") << "no routers: the heading alone, the old file replaced";

    TestRouter* a = AddRouter(10, "A");
    TestRouter* b = AddRouter(11, "B");
    // The low half comes first: 0x89ABCDEF and 0x01234567 form 0x0123456789ABCDEF, which the list
    // prints as 81985529216486895.
    a->SetUniqueID(0x89ABCDEF, 0x01234567, false);
    a->ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.SetSubnetMask(IPv4(0xFFFFFF00));
            return record.SetClusterUDPPort(50000);
        },
        false);
    b->ChangeDiscoMsg(
        [](CDiscoMsg& record) {
            record.SetSubnetMask(IPv4(0xFFFF0000));
            return record.SetClusterUDPPort(60011);
        },
        false);
    root->TraceRouterList(path);
    // The final column holds the root's name, not the router's, which is why neither "A" nor "B"
    // appears. Router B has no unique id and shows 18446744073709551615, or 2^64 - 1.
    EXPECT_EQ(ReadAll(path), "# Plant 2 routers\n"
                             "81985529216486895, 192.0.2.10, 255.255.255.0, 50000, 0, Plant\n"
                             "18446744073709551615, 192.0.2.11, 255.255.0.0, 60011, 0, Plant\n")
        << "a router without a unique id is written with all ones";

    root->TraceRouterList(temp / "missing/script.txt");
    EXPECT_FALSE(fs::exists(temp.Path() / "missing")) << "nothing is written where the file cannot be made";
}

// ---- Derived sequence data -------------------------------------------------------------------

TEST_F(RootDiagnosticsTest, RecalculationRebuildsTheLocalLogicThenRefreshesEveryRouter)
{
    AddRouter(10, "A");
    AddRouter(11, "B");
    const std::string routings = std::to_string(kRoutingsKind);
    const std::string schedules = std::to_string(standin::kSchedulerKind);
    root->RecalculateSequences();
    // The sequences come first, then the rebuild of routings and schedules, then the routers. The
    // local domain gets no refresh call.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"sequences " + routings, "rebuild " + routings,
                                                 "rebuild " + schedules, "refresh A", "refresh B"}));
    EXPECT_EQ(standin::AssertsIn("SysXRoot_diagnostics"), 0u);

    // A local domain without its containers: each missing one is reported, the routers still follow.
    auto bare = std::make_unique<CSysXRoot>(CProductId(standin::kRootKind), 0, nullptr);
    auto* router = new TestRouter(standin::kRouterKind, (kNet | 20) & CSysXRoot::kRouterIdMask);
    router->SetIPv4(IPv4(kNet | 20));
    router->SetName("Lone", false);
    ASSERT_TRUE(bare->AddRouter(router));
    Calls().clear();
    CaptureLog();
    bare->RecalculateSequences();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"refresh Lone"}));
    EXPECT_EQ(standin::AssertsIn("SysXRoot_diagnostics"), 2u);
    bare->KillThreadAndEvents();
}

TEST_F(RootDiagnosticsTest, LoadingADesignRecalculatesAndSummarisesIt)
{
    AddRouter(10, "A");
    Answers().circles = {{Condition(1)}};
    root->LoadFinished();
    const std::vector<std::string>& calls = Calls();
    // Returns the first matching entry or end(). Both calls are asserted to be present before
    // their positions are compared, because end() would otherwise count as a late position.
    const auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
    ASSERT_NE(at("sequences " + std::to_string(kRoutingsKind)), calls.end());
    ASSERT_NE(at("circles in " + std::to_string(kConditionsKind)), calls.end());
    EXPECT_LT(at("sequences " + std::to_string(kRoutingsKind)), at("circles in " + std::to_string(kConditionsKind)))
        << "the sequences are recalculated before the summary is made";
}

// The grouping records of a generated design, gathered from the root down
// through its routers and lines: the devices alone, each luminaire under the
// groups it joined while the design was made, the last one under none.
class GeneratedDesignGroupingTest : public SampleDesignTest {};

TEST_F(GeneratedDesignGroupingTest, RecordsNameTheDevicesByTheGroupsTheyJoined)
{
    std::vector<GroupingRecord> list;
    design->CollectDiagnostics(list, 0x23, {});
    std::map<std::string, std::vector<uint32_t>> groups;
    for (const GroupingRecord& record : list) {
        ASSERT_NE(record.node, nullptr);
        const bool load = record.node->IsLoadDevice();
        EXPECT_TRUE(load || record.node->IsControlDevice()) << record.node->GetName(0) << " has a record";
        // The requested flags 0x23 cover both kinds, since 0x21 | 0x22 = 0x23. Each record carries
        // the kind that fits its device.
        EXPECT_EQ(record.kind, load ? 0x21u : 0x22u) << record.node->GetName(0);
        groups[record.node->GetName(0)] = record.values;
    }
    const struct {
        const char* name;
        std::vector<uint32_t> groups;
    } cases[] = {
        {"Sample luminaire 1.1", {1}}, {"Sample luminaire 1.3", {1}}, {"Sample luminaire 1.4", {2}},
        {"Sample luminaire 1.6", {2}}, {"Sample luminaire 1.7", {0}}, {"Sample scene buttons", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groups[c.name], c.groups) << c.name;
}

} // namespace
