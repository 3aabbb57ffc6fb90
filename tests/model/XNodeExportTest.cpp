// A node's export into folders and text files (with names that must not lead
// outside the chosen folder), its changes reaching its twins in the other
// routers, the group hooks towards the routers, the condition-group
// comparison, the diagnostics and grouping records, and the conversion of a
// version 4.2x node.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/ExportFileName.h"
#include "model/GroupingRecord.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "startup/ProcessServices.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"
#include "tests/support/TempFolder.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// The fixtures place plain Branch nodes at these addresses. Since the containers share one class,
// the address is what tells routings, conditions and groups apart.
constexpr uint32_t kRoutingsAddress = 0xFFFD;
constexpr uint32_t kConditionsAddress = 0xFFFC;
constexpr uint32_t kGroupsAddress = 0xFFFB;
// The twin tests need an entry that is not reserved. Entry 1 is, as the test of reserved entries
// shows, so this number must not become 1.
constexpr uint32_t kEntryId = 4;

// A leaf whose name at its address is exactly its name, so that any name
// reaches the export as it is.
class BareNamed : public StandInNode {
public:
    explicit BareNamed(uint32_t id, std::string name) : StandInNode(kWorkgroupKind, id), m_Name(std::move(name)) {}
    std::string GetNameAtAddress(uint32_t /*context*/) const override { return m_Name; }

private:
    std::string m_Name;
};

// The counterpart for nodes with children: its name is used for a folder and also for the list
// file inside that folder.
class BareNamedBranch : public Branch {
public:
    BareNamedBranch(uint32_t id, std::string name) : Branch(id), m_Name(std::move(name)) {}
    std::string GetNameAtAddress(uint32_t /*context*/) const override { return m_Name; }

private:
    std::string m_Name;
};

// Every entry below the folder, as paths relative to it, sorted.
std::vector<std::string> Entries(const fs::path& folder)
{
    // A folder gets a trailing slash, so it cannot be mistaken for a file of the same name. The
    // result is sorted because directory iteration has no fixed order; expected lists have to be
    // sorted in the same way.
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
}

// --- Export --------------------------------------------------------------------------------

class XNodeExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
    }
};

TEST_F(XNodeExportTest, ExportNamesAreSafeAsOneFolderEntry)
{
    // Separators, wildcards and control characters become underscores one for one. Dots are
    // replaced only when the name consists of nothing else, so ".." gives "__" while "../../etc"
    // keeps its dots and loses its slashes. The name with a zero byte is built with its length, 3,
    // or it would end at the zero. The literal "\xbc" is closed before "che" because a following c
    // would be read as another hex digit.
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"Lamp @ 5.1", "Lamp @ 5.1"},
        {"A:B/C", "A_B_C"},
        {"x\\y|z\"?*<>", "x_y_z_____"},
        {"../../etc", ".._.._etc"},
        {"", "_"},
        {".", "_"},
        {"..", "__"},
        {"...", "___"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\x7f", "tab_here_"},
        {"K\xc3\xbc" "che", "K\xc3\xbc" "che"}, // UTF-8 stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeExportFileName(c.name), c.safe) << c.name;
}

TEST_F(XNodeExportTest, SubtreeBecomesAFolderPerParentWithItsListAndAnEmptyFilePerLeaf)
{
    StandInTree tree(false);
    WriteName(*tree.router, "Main");
    // The subnet is added after the tree's own device and is still expected before it in the
    // router's list file, so that list does not follow the order of adding.
    auto* subnet = tree.Add(tree.router, std::make_unique<StandInSubnet>(0));
    WriteName(*subnet, "Line 1");
    auto* first = tree.Add(subnet, std::make_unique<StandInDevice>(0));
    auto* second = tree.Add(subnet, std::make_unique<StandInDevice>(1));
    WriteName(*first, "Lamp A");
    WriteName(*second, "Lamp B");
    WriteName(*tree.device, "Spot");

    TempFolder folder;
    tree.router->ExportToFileSystem(folder.path);

    const std::string router = MakeExportFileName(tree.router->GetNameAtAddress());
    const std::string line = MakeExportFileName(subnet->GetNameAtAddress());
    const std::string kind = first->GetSubFamilyName();
    // rfind with position 0 is a starts-with test. It confirms that the written name reaches the
    // folder name with the address behind it.
    ASSERT_EQ(router.rfind("Main @ ", 0), 0u) << router;
    // The lambda runs at once, so the list can be sorted and still be const. It has seven entries:
    // a folder and a list file each for the router and the line, and one file for each of the
    // three devices. Comparing the full listing also fails on an extra file.
    const std::vector<std::string> expected = [&] {
        std::vector<std::string> list{router + "/",
                                      router + "/" + router,
                                      router + "/" + line + "/",
                                      router + "/" + line + "/" + line,
                                      router + "/" + line + "/" + MakeExportFileName(first->GetNameAtAddress()) +
                                          "." + kind,
                                      router + "/" + line + "/" + MakeExportFileName(second->GetNameAtAddress()) +
                                          "." + kind,
                                      router + "/" + MakeExportFileName(tree.device->GetNameAtAddress()) + "." +
                                          kind};
        std::sort(list.begin(), list.end());
        return list;
    }();
    EXPECT_EQ(Entries(folder.Path()), expected);

    // Each list file names the parent's children, one per line.
    EXPECT_EQ(ReadText(folder / (router + "/" + router)),
              subnet->GetNameAtAddress() + "\n" + tree.device->GetNameAtAddress() + "\n");
    EXPECT_EQ(ReadText(folder / (router + "/" + line + "/" + line)),
              first->GetNameAtAddress() + "\n" + second->GetNameAtAddress() + "\n");
    EXPECT_EQ(ReadText(folder / (router + "/" + MakeExportFileName(tree.device->GetNameAtAddress()) + "." + kind)),
              "");
}

TEST_F(XNodeExportTest, NamesThatWouldLeaveTheFolderStayBelowIt)
{
    // The export goes into a subfolder of the temporary folder. A name that climbs one level
    // therefore lands in the outer folder, where the test can see it. One that climbs further
    // would be missing from the exact listing at the end.
    TempFolder outer;
    const std::string chosen = outer / "chosen";
    ASSERT_TRUE(fs::create_directory(chosen));

    auto top = std::make_unique<BareNamedBranch>(0, "../..");
    Place<BareNamed>(top.get(), 0, "../../escaped");
    Place<BareNamed>(top.get(), 1, "/tmp/absolute");
    Place<BareNamed>(top.get(), 2, "");
    Place<BareNamed>(top.get(), 3, "A:B/C");
    // A parent named ".." with a child named "." checks the dot names one level down, where an
    // unsafe folder name would send its children back up.
    auto* inner = Place<BareNamedBranch>(top.get(), 4, "..");
    Place<BareNamed>(inner, 0, ".");

    top->ExportToFileSystem(chosen);

    // Nothing beside the chosen folder, everything inside it under the safe names.
    EXPECT_EQ(Entries(outer.Path()).front(), "chosen/");
    for (const std::string& entry : Entries(outer.Path()))
        EXPECT_EQ(entry.rfind("chosen/", 0), 0u) << entry;
    const std::string kind = "." + MakeExportFileName(top->GetChild(0)->GetSubFamilyName());
    // Folder "../.." becomes ".._.." and holds a list file of the same name. The empty name and
    // "." both turn into "_", which does not clash here because the two leaves have different
    // parents. The inner folder and its list file are both called "__".
    std::vector<std::string> expected{".._../",
                                      ".._../.._..",
                                      ".._../.._.._escaped" + kind,
                                      ".._../_tmp_absolute" + kind,
                                      ".._../_" + kind,
                                      ".._../A_B_C" + kind,
                                      ".._../__/",
                                      ".._../__/__",
                                      ".._../__/_" + kind};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(chosen), expected);
}

TEST_F(XNodeExportTest, NodeFileListsItsAssociatedNodesStillAlive)
{
    StandInTree tree(false);
    WriteName(*tree.device, "A:B/C");
    auto* partner = tree.Add(tree.router, std::make_unique<StandInDevice>(8));
    WriteName(*partner, "Partner");
    // This node is associated and then destroyed before the export. The file may list just the
    // partner; following a stale pointer to the destroyed node would be an access to freed memory.
    auto gone = std::make_unique<StandInDevice>(9);
    tree.device->Associate(partner);
    tree.device->Associate(gone.get());
    gone.reset();

    TempFolder folder;
    tree.device->ExportToFile(folder.path);
    const std::vector<std::string> entries = Entries(folder.Path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("A_B_C @ ", 0), 0u) << entries[0];
    // The tail compared is the kind name plus one character for the dot. With a kind of four
    // letters, these are the last five characters of the file name.
    EXPECT_EQ(entries[0].substr(entries[0].size() - tree.device->GetSubFamilyName().size() - 1),
              "." + tree.device->GetSubFamilyName());
    EXPECT_EQ(ReadText(folder / entries[0]), partner->GetNameAtAddress() + "\n");
}

TEST_F(XNodeExportTest, FilesThatCannotBeWrittenAreLoggedAndTheExportGoesOn)
{
    LetThrough(18, DL_ERROR);
    // The target folder does not exist, so creating the branch's folder fails first, then its list
    // file, then the child's file. That makes one folder message and two file messages, which
    // shows that no failure ends the walk.
    Branch top(0);
    Place<StandInNode>(&top, kWorkgroupKind, 1);
    top.ExportToFileSystem("/nonexistent-folder-of-the-export-test");
    EXPECT_EQ(LinesContaining("CXParent ExportToFileSystem failure, gle: 2").size(), 1u);
    // The list file and the child's file fail in turn.
    EXPECT_EQ(LinesContaining("CXParent ExportToFile failure, gle: 2").size(), 2u);
}

// --- Router twins --------------------------------------------------------------------------

// A logic node that names the conditions it references.
class Entry : public StandInNode {
public:
    // The tests fill the public list after the node is placed, so each twin can reference
    // different conditions.
    explicit Entry(uint32_t id) : StandInNode(kRoutingEntryKind, id) {}
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override
    {
        list.insert(list.end(), referenced.begin(), referenced.end());
    }
    std::vector<uint32_t> referenced;
};

// The query is a plain function without a context of its own, so the list it hands out is a global
// that a test can reorder or shorten.
std::vector<CXNode*> g_routers;
bool ListRouters(CXNode* /*root*/, std::vector<CXNode*>& routers)
{
    // The caller's list is replaced, not extended, and the root is ignored.
    routers = g_routers;
    return true;
}

// The numbers are held by value, since the copier receives them by reference and the tests look at
// them after the call has returned.
struct CopierCall {
    CXNode* router;
    CXNode* conditions;
    std::vector<uint32_t> numbers;
    uint32_t flag;
};
std::vector<CopierCall> g_copies;
void CopyConditions(CXNode* router, CXNode* conditions, const std::vector<uint32_t>& numbers, uint32_t flag)
{
    g_copies.push_back({router, conditions, numbers, flag});
}

// root -> routers 1, 2, 3, each -> routings -> entry 4; the design root holds
// the same entry and a conditions container; router 4, in no router list,
// holds the source entry.
class XNodeTwinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        // The root gets a raw pointer to the design router, while the fixture owns both. The
        // design pointer is set before any node is placed below the design router.
        root = std::make_unique<DesignedRoot>();
        design = std::make_unique<DesignRouter>();
        root->design = design.get();
        conditions = Place<Branch>(design.get(), kConditionsAddress);
        localTwin = Place<Entry>(Place<Branch>(design.get(), kRoutingsAddress), kEntryId);
        for (uint32_t id : {1u, 2u, 3u}) {
            auto* router = Place<StandInRouter>(root.get(), id);
            router->holdsAnyKind = true;
            routers.push_back(router);
            // The lists routers and twins run in parallel: twins[i] is the entry below routers[i],
            // whose address is i + 1.
            twins.push_back(Place<Entry>(Place<Branch>(router, kRoutingsAddress), kEntryId));
        }
        // Router 4 is in no router list: its entry reaches all the others.
        auto* outside = Place<StandInRouter>(root.get(), 4);
        outside->holdsAnyKind = true;
        source = Place<Entry>(Place<Branch>(outside, kRoutingsAddress), kEntryId);
        // These nodes hang below the design router, which is no child of the root. Their root is
        // therefore set by hand; placing them does not connect them to it.
        for (CXNode* node : std::vector<CXNode*>{design.get(), conditions, localTwin->GetParent(), localTwin})
            node->SetRoot(root.get());
        g_routers = {routers[0], routers[1], routers[2]};
        g_copies.clear();
        SetRouterListQuery(ListRouters);
        SetConditionCopier(CopyConditions);
        // The application root is set last, when the whole tree stands and the hooks already point
        // to the test's functions.
        CXNode::SetAppRoot(root.get());
    }
    void TearDown() override
    {
        // The program's own hooks come back for the tests that follow.
        InstallProcessServices();
        // Cleared after the process services are installed, so that null is what remains. The
        // application root is cleared before the root is destroyed, and the root goes before the
        // design router it points to.
        SetConditionCopier(nullptr);
        CXNode::SetAppRoot(nullptr);
        root.reset();
        design.reset();
    }

    // A set-fields message of the name field with a time stamp.
    struct NameMessage {
        // The message works on the buffer beside it, so ChangeTree has to come before anything is
        // added, and a copy of this struct would still refer to the buffer of the first. The
        // operation's low part is a field mask, where 1 << 8 names field 8 alone. The name goes
        // out as a fixed block of 64 bytes; strncpy takes at most 63, so the zero at the end stays
        // even for a longer name.
        NameMessage(const char* name, uint32_t stamp)
        {
            buffer = Buffer({Hdr(4)});
            msg.ChangeTree(buffer.data(), false);
            msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 1u << 8));
            msg.AddTimeStamp(stamp);
            char field[64] = {};
            std::strncpy(field, name, sizeof(field) - 1);
            msg.SetPayload(field, sizeof(field));
        }
        SysXMsgBuffer buffer{};
        CXMsg msg;
    };

    // The router word of every message the root received, in order.
    std::vector<uint32_t> SentToRouters() const
    {
        std::vector<uint32_t> words;
        for (const CapturedMessage& captured : root->sent) {
            SysXMsgBuffer buffer = captured.Buffer();
            CXMsg msg;
            EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
            uint32_t start = 0;
            uint32_t end = 0;
            msg.GetRouterAddress(start, end);
            words.push_back(start);
        }
        return words;
    }

    std::unique_ptr<DesignedRoot> root;
    std::unique_ptr<DesignRouter> design;
    Branch* conditions = nullptr;
    Entry* localTwin = nullptr;
    std::vector<StandInRouter*> routers;
    std::vector<Entry*> twins;
    Entry* source = nullptr;
};

TEST_F(XNodeTwinsTest, ChangeReachesTheTwinInEveryOtherRouterAndTheLocalRouter)
{
    NameMessage change("Renamed", 1700000000);
    // Router 1 is passed as the one to leave out, so its own entry must keep the old name even
    // though the call starts from that entry.
    twins[0]->SendToOtherRouters(routers[0], change.msg, false);

    EXPECT_NE(twins[0]->GetName(), "Renamed") << "the router left out keeps its node";
    for (CXNode* twin : {static_cast<CXNode*>(twins[1]), static_cast<CXNode*>(twins[2]),
                         static_cast<CXNode*>(localTwin)}) {
        EXPECT_EQ(twin->GetName(), "Renamed");
        EXPECT_EQ(twin->GetTimeStamp(), 1700000000u);
    }
    // The routers' twins send their change; the local router's design twin does not.
    EXPECT_EQ(SentToRouters(), (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(twins[1]->IsModified());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XNodeTwinsTest, WithNoRouterLeftOutTheTwinsAreReachedInListOrderThenTheLocalOne)
{
    // The list order 3, 1, 2 differs from the address order, so the expected messages show that
    // the list decides. Source stands below router 4, which is not in the list, and no message for
    // router 4 is expected.
    g_routers = {routers[2], routers[0], routers[1]};
    NameMessage change("Everywhere", 1700000100);
    source->SendToOtherRouters(nullptr, change.msg, false);
    EXPECT_EQ(SentToRouters(), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(localTwin->GetName(), "Everywhere");
    EXPECT_NE(source->GetName(), "Everywhere") << "the node is not its own twin";
}

TEST_F(XNodeTwinsTest, TwinsCopyTheConditionsTheyReferenceIntoTheirRouter)
{
    for (Entry* twin : twins)
        twin->referenced = {3, 9};
    // The design twin references condition 3 too, but two copies are expected and both are for
    // listed routers. The design router already holds the conditions container that serves as the
    // source of the copies. Router 1 is left out, so its references lead to no copy.
    localTwin->referenced = {3};
    NameMessage change("With conditions", 1700000200);
    twins[0]->SendToOtherRouters(routers[0], change.msg, false);
    ASSERT_EQ(g_copies.size(), 2u);
    EXPECT_EQ(g_copies[0].router, routers[1]);
    EXPECT_EQ(g_copies[1].router, routers[2]);
    EXPECT_EQ(g_copies[0].conditions, conditions);
    EXPECT_EQ(g_copies[0].numbers, (std::vector<uint32_t>{3, 9}));
    EXPECT_EQ(g_copies[0].flag, 1u);
}

TEST_F(XNodeTwinsTest, ReservedEntriesAndMissingTwinsAreLeftAlone)
{
    // Entry 1 is reserved; router 3 and the local router have no entry 1.
    auto* reserved = Place<Entry>(twins[1]->GetParent(), 1);
    // The sender stands in router 1 and its twin in router 2. Router 2 covers the reserved number,
    // and router 3 covers the missing twin. Neither may lead to a message or an assert.
    auto* sender = Place<Entry>(twins[0]->GetParent(), 1);
    NameMessage change("Reserved", 1700000300);
    sender->SendToOtherRouters(routers[0], change.msg, false);
    EXPECT_NE(reserved->GetName(), "Reserved");
    EXPECT_TRUE(root->sent.empty());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XNodeTwinsTest, VariableLengthFieldChangeIsForwardedToTheTwinsFields)
{
    auto* first = Place<StandInDevice>(twins[0]->GetParent(), 6);
    auto* second = Place<StandInDevice>(twins[1]->GetParent(), 6);
    // The payload carries the member numbers in network byte order, while IsMemberHost is asked in
    // host order. Two numbers make a payload of 8 bytes.
    const uint32_t values[] = {htonl(11), htonl(12)};
    SysXMsgBuffer buffer = Buffer({Hdr(4)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(SysXBrowseSetVarLenField, 1));
    msg.SetPayload(values, sizeof(values));
    // Just router 2 has a twin at address 6, and it gains both members. The sender's own list
    // stays empty, because the call forwards the change without applying it to the node it is
    // called on.
    first->SendToOtherRouters(routers[0], msg, false);
    EXPECT_TRUE(second->Members().IsMemberHost(11));
    EXPECT_TRUE(second->Members().IsMemberHost(12));
    EXPECT_EQ(first->Members().GetCount(), 0u);
}

TEST_F(XNodeTwinsTest, WithoutARouterListTheCallIsReported)
{
    // Taking the query away has to end in one assert, with the twins unchanged. TearDown installs
    // the program's hooks again, so the null does not reach later tests.
    SetRouterListQuery(nullptr);
    NameMessage change("Nowhere", 1700000400);
    twins[0]->SendToOtherRouters(nullptr, change.msg, false);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
    EXPECT_NE(twins[1]->GetName(), "Nowhere");
}

// --- Group hooks -----------------------------------------------------------------------------

class ListedDevice : public StandInDevice {
public:
    explicit ListedDevice(uint32_t id) : StandInDevice(id) {}
    // Replaces the caller's list, so the announced groups are exactly those that the test put into
    // display.
    void GetGroupsForDisplay(std::vector<uint32_t>& list) const override { list = display; }
    std::vector<uint32_t> display;
};

// A condition with its groups.
class Condition : public StandInNode {
public:
    // The groups are fixed at construction and kept as given, with zeros, duplicates and order
    // untouched, so that clean-up is left to the code that compares them.
    Condition(uint32_t id, std::vector<uint32_t> groups) : StandInNode(kBracketKind, id), m_Groups(std::move(groups))
    {
    }
    void GetGroups(std::vector<uint32_t>& list) const override { list = m_Groups; }

private:
    std::vector<uint32_t> m_Groups;
};

class XNodeGroupHooksTest : public ::testing::Test {
protected:
    // As a decimal number this is about 37 million, while the container holds four conditions. A
    // lookup that walks addresses from 0 up to the child count would not find it.
    static constexpr uint32_t kSparseCondition = 0x2345678;

    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        // The routers are told about group changes just at the stand-alone value 0, so the tests
        // of those updates need it set.
        GetApplicationState().SetStandAlone(0);
        design = std::make_unique<DesignRouter>();
        auto* groups = Place<Branch>(design.get(), kGroupsAddress);
        // The position in groupNodes is not the group number: groupNodes[2] is group 8.
        for (uint32_t number : {0u, 5u, 8u})
            groupNodes.push_back(Place<StandInNode>(groups, kGroupKind, number));
        auto* conditions = Place<Branch>(design.get(), kConditionsAddress);
        Place<Condition>(conditions, 1, std::vector<uint32_t>{1, 2});
        Place<Condition>(conditions, 2, std::vector<uint32_t>{1, 2});
        Place<Condition>(conditions, 3, std::vector<uint32_t>{});
        // Conditions made later stand at generated addresses far above the count.
        Place<Condition>(conditions, kSparseCondition, std::vector<uint32_t>{9, 0, 4, 9});
        root = std::make_unique<DesignedRoot>();
        root->design = design.get();
        router = Place<MembershipRouter>(root.get(), 5);
        device = Place<ListedDevice>(router, 7);
        for (CXNode* node : std::vector<CXNode*>{design.get(), groups, conditions})
            node->SetRoot(root.get());
        // The changed group numbers and the pending flag are global and accumulate. They are
        // emptied here and again in TearDown, so neither an earlier test nor this one leaves
        // entries behind.
        GetChangedGroupNumbers().clear();
        SetChangesPending(false);
    }
    void TearDown() override
    {
        root.reset();
        design.reset();
        GetChangedGroupNumbers().clear();
        SetChangesPending(false);
    }

    std::unique_ptr<DesignRouter> design;
    std::unique_ptr<DesignedRoot> root;
    std::vector<CXNode*> groupNodes;
    MembershipRouter* router = nullptr;
    ListedDevice* device = nullptr;
};

TEST_F(XNodeGroupHooksTest, AddToGroupTellsTheRouterAndJoinsAValidGroup)
{
    // Group 8 exists in the design router, so the call does two things: it tells the router and
    // associates the device with the group's node. The invalid number 0xFFFF stops before the
    // router is told, which is why the update count stays at 1.
    device->AddToGroup(8, 0);
    EXPECT_EQ(router->updates, (std::vector<std::pair<uint32_t, bool>>{{8, true}}));
    EXPECT_TRUE(groupNodes[2]->Associated(device));

    device->AddToGroup(0xFFFF, 0);
    EXPECT_EQ(router->updates.size(), 1u);
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group 65535").size(), 1u);
}

TEST_F(XNodeGroupHooksTest, RefreshGroupMembershipsAnnouncesEveryDisplayedGroup)
{
    device->display = {5, 8};
    device->RefreshGroupMemberships();
    EXPECT_EQ(router->updates, (std::vector<std::pair<uint32_t, bool>>{{5, true}, {8, true}}));

    // Away from the stand-alone value 0 the routers are not told.
    router->updates.clear();
    GetApplicationState().SetStandAlone(1);
    device->RefreshGroupMemberships();
    EXPECT_TRUE(router->updates.empty());
    // The value is put back before the orphan is tried. At stand-alone 1 the routers are not told
    // at all, and the missing router would go unreported.
    GetApplicationState().SetStandAlone(0);

    StandInDevice orphan(3);
    orphan.UpdateDomainGroupMembership(5, true, 0);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(XNodeGroupHooksTest, ConditionGroupsCompareAndNoteTheGroupsTheSecondLacks)
{
    // Conditions 1 and 2 hold the same groups and give 2. Against the empty condition 3 the answer
    // is 1, and groups 1 and 2 are noted.
    EXPECT_EQ(device->CompareConditionGroups(1, 2), 2u);
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
    EXPECT_FALSE(IsChangesPending());

    EXPECT_EQ(device->CompareConditionGroups(1, 3), 1u);
    // The repeated call gives the same answer and adds nothing, so a group already in the list is
    // not entered again.
    EXPECT_EQ(device->CompareConditionGroups(1, 3), 1u);
    EXPECT_EQ(GetChangedGroupNumbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(IsChangesPending());

    EXPECT_EQ(device->CompareConditionGroups(3, 1), 0u);
}

TEST_F(XNodeGroupHooksTest, AConditionChangeSaysWhetherItReachesOtherGroups)
{
    // The sparse condition holds 9, 0, 4, 9 and is noted as 4, 9: sorted, without the zero and
    // without the duplicate. An old reference to kConditionAlways counts like one without groups
    // and gives 1. When both conditions reach groups but different ones, the answer is 2 and
    // nothing is noted. Equal groups, or a new reference that reaches none, give 0.
    const struct {
        uint32_t newReference;
        uint32_t oldReference;
        uint32_t answer;
        std::vector<uint32_t> noted;
    } cases[] = {
        {kSparseCondition, 3, 1, {4, 9}}, // from no groups to some: they are noted
        {kSparseCondition, CXNode::kConditionAlways, 1, {4, 9}},
        {kSparseCondition, 1, 2, {}},     // both reach groups, other ones
        {2, 1, 0, {}},                    // the same groups
        {3, 1, 0, {}},                    // to no groups
        {CXNode::kConditionNever, kSparseCondition, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newReference << " from " << c.oldReference);
        // The noted numbers add up over calls, so without this the second case would also see the
        // groups of the first.
        GetChangedGroupNumbers().clear();
        EXPECT_EQ(device->CollectRelated(c.newReference, c.oldReference), c.answer);
        EXPECT_EQ(GetChangedGroupNumbers(), c.noted);
    }
}

// --- Diagnostics and grouping records ------------------------------------------------------------

class CheckedDevice : public StandInDevice {
public:
    explicit CheckedDevice(uint32_t id) : StandInDevice(id) {}
    bool IsLoadDevice() const override { return load; }
    bool IsControlDevice() const override { return control; }
    uint32_t GetStatusBits() const override { return statusBits; }
    void GetGroups(std::vector<uint32_t>& list) const override { list = groups; }

    bool load = false;
    bool control = false;
    uint32_t statusBits = 0;
    // The device is in a group by default, so the checks for ungrouped loads and control devices
    // do not fire unless a case asks for them.
    std::vector<uint32_t> groups{3};
};

TEST_F(XNodeExportTest, DiagnosticsRecordsOneEntryPerFailedCheckOfTheMask)
{
    // The second case has the missing bit set, but its mask 0x200 leaves out 0x100, so nothing is
    // recorded. Status bit 1 counts for a load device alone. A group list of {0} is as good as
    // empty, while {0, 3} counts as grouped. Bits 25 and 27 together give two records with one
    // check each, not one record with both bits.
    const struct {
        const char* what;
        uint32_t status;
        bool load, control;
        uint32_t statusBits;
        std::vector<uint32_t> groups;
        uint32_t mask;
        std::vector<uint32_t> failed;
    } cases[] = {
        {"missing", 0x4, false, false, 0, {3}, 0xFFFFFFFF, {0x100}},
        {"missing, not asked", 0x4, false, false, 0, {3}, 0x200, {}},
        {"status bit 1 on a load", 0x2, true, false, 0, {3}, 0xFFFFFFFF, {0x200}},
        {"status bit 1 elsewhere", 0x2, false, false, 0, {3}, 0xFFFFFFFF, {}},
        {"ungrouped control device", 0, false, true, 0, {0}, 0xFFFFFFFF, {0x40}},
        {"ungrouped load", 0, true, false, 0, {}, 0xFFFFFFFF, {0x20}},
        {"grouped load", 0, true, false, 0, {0, 3}, 0xFFFFFFFF, {}},
        {"status bits 15", 0, false, false, 0x8000, {3}, 0xFFFFFFFF, {0x2000}},
        {"status bits 25 and 27", (1u << 25) | (1u << 27), false, false, 0, {3}, 0xFFFFFFFF, {0x8000, 0x10000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedDevice device(1);
        device.WriteNodeStatus(c.status, 0);
        device.load = c.load;
        device.control = c.control;
        device.statusBits = c.statusBits;
        device.groups = c.groups;
        std::vector<DiagnosticsRecord> records;
        std::vector<uint32_t> out;
        device.GetDiagnosticsData(records, c.mask, out);
        std::vector<uint32_t> failed;
        // The failed checks are collected in record order, so the comparison covers the order as
        // well as the values.
        for (const DiagnosticsRecord& record : records) {
            EXPECT_EQ(record.node, &device);
            failed.push_back(record.failedChecks);
        }
        EXPECT_EQ(failed, c.failed);
    }
}

// The grouping report's records of the node core: one per device of a kind
// asked for, its kind word the kind bit with the all-groups scope, its values
// the groups the device is in (0 alone for none). Other nodes have none.
TEST_F(XNodeExportTest, GroupingRecordsListDevicesOfTheKindsAskedForByTheirGroups)
{
    constexpr uint32_t kNone = 0;
    // Flag 0x20 is the all-groups scope, 0x1 asks for loads and 0x2 for control devices. So 0x21
    // yields a load's record with kind 0x21, while 0x41 lacks the scope bit and 0x22 does not ask
    // for loads. Group 0 is dropped beside real groups, {0, 5} giving {5}, and stands alone when
    // there are none.
    const struct {
        const char* what;
        bool load, control;
        std::vector<uint32_t> groups;
        uint32_t flags;
        uint32_t kind; // kNone: no record
        std::vector<uint32_t> values;
    } cases[] = {
        {"not the all-groups scope", true, false, {3}, 0x41, kNone, {}},
        {"neither load nor control device", false, false, {3}, 0x3F, kNone, {}},
        {"load with groups", true, false, {3, 4}, 0x21, 0x21, {3, 4}},
        {"load without groups", true, false, {}, 0x21, 0x21, {0}},
        {"load, group 0 beside its groups", true, false, {0, 5}, 0x21, 0x21, {5}},
        {"load, loads not asked", true, false, {3}, 0x22, kNone, {}},
        {"control device with groups", false, true, {3, 7}, 0x22, 0x22, {3, 7}},
        {"control device without groups", false, true, {0}, 0x22, 0x22, {0}},
        {"control device, controls not asked", false, true, {3}, 0x21, kNone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedDevice device(1);
        device.load = c.load;
        device.control = c.control;
        device.groups = c.groups;
        std::vector<GroupingRecord> records;
        device.CollectDiagnostics(records, c.flags);
        if (c.kind == kNone) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        // The assertion ends the test if the count is wrong, so records[0] is not read from an
        // empty vector.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].node, &device);
        EXPECT_EQ(records[0].kind, c.kind);
        EXPECT_EQ(records[0].values, c.values);
    }
}

// --- Conversion from version 4.2x ------------------------------------------------------------

class Legacy : public C42xNode {
public:
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t /*index*/) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned n) const override
    {
        return n < fields.size() ? static_cast<uint16_t>(fields[n].size()) : 0;
    }
    // The range is inclusive: first 40 and last 43 mean 4 bytes. It sets the length alone, since
    // copying starts at the beginning of the stored field whatever first is. A request longer than
    // the stored data fails and leaves the output untouched. The range is noted before these
    // checks, so refused reads are visible to the test too.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        ranges.push_back({n, first, last});
        const size_t length = static_cast<size_t>(last - first) + 1;
        if (n >= fields.size() || length > fields[n].size())
            return false;
        std::memcpy(out, fields[n].data(), length);
        return true;
    }
    bool GetProductNumber(uint8_t (&/*bcd*/)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 0; }

    // Sixteen empty fields exist from the start, so a test can assign to fields 8, 10 and 11 by
    // index without growing the vector.
    std::vector<std::vector<uint8_t>> fields = std::vector<std::vector<uint8_t>>(16);
    struct Range {
        unsigned n;
        uint16_t first, last;
    };
    // Mutable because GetFieldData is const and still has to record what it was asked for.
    mutable std::vector<Range> ranges;
};

TEST_F(XNodeExportTest, ConversionFromV4TakesTheNameAndFieldsTenAndEleven)
{
    Legacy legacy;
    // "Küche" in UTF-8 up to its zero; what follows it is not part of the name.
    legacy.fields[8] = {'K', 0xC3, 0xBC, 'c', 'h', 'e', 0, 'x', 0};
    StandInDevice device(1);
    const uint16_t ten = device.GetFieldLength(10);
    const uint16_t eleven = device.GetFieldLength(11);
    ASSERT_GT(ten, 0u);
    // The old field is 4 bytes longer than the node's own field 10, so the conversion has to limit
    // the read to the node's length. A read of the whole old field would run past the space the
    // node has for it.
    legacy.fields[10].assign(ten + 4u, 0xA5);
    if (eleven > 0)
        legacy.fields[11].assign(1, 0x5A);

    EXPECT_EQ(device.ConvertFromV4(&legacy), 1u);
    EXPECT_EQ(device.GetName(), "K\xc3\xbc" "che");
    EXPECT_FALSE(device.IsModified()) << "converted data is not sent";
    const uint8_t* field = device.GetFieldPointer(10);
    EXPECT_TRUE(std::all_of(field, field + ten, [](uint8_t b) { return b == 0xA5; }));

    // Field 11 is read with the range that starts at this node's field-10 offset.
    const uint16_t offset = device.GetNodeData()->GetFieldOffset(10);
    // Without this flag the loop would also pass if field 10 had not been read at all. Field 11
    // has no such check, because the node may have no field 11.
    bool sawTen = false;
    for (const Legacy::Range& range : legacy.ranges) {
        if (range.n == 10) {
            sawTen = true;
            EXPECT_EQ(range.first, offset);
            // The end is inclusive, hence the minus 1: at offset 40, a field of 4 bytes is read as
            // 40 to 43.
            EXPECT_EQ(range.last, offset + ten - 1);
        } else if (range.n == 11) {
            EXPECT_EQ(range.first, offset);
            EXPECT_EQ(range.last, offset);
        }
    }
    EXPECT_TRUE(sawTen);
    EXPECT_EQ(device.ConvertFromV4(nullptr), 0u);

    // A byte that is no UTF-8 (a Latin-1 "ü") is replaced, not kept nor cut at.
    Legacy latin;
    latin.fields[8] = {'K', 0xFC, 'c', 'h', 'e', 0};
    // The same device is converted again, so the new name has to replace the earlier one. The
    // bytes EF BF BD are the UTF-8 form of the replacement character U+FFFD, and the letters after
    // the bad byte are kept.
    device.ConvertFromV4(&latin);
    EXPECT_EQ(device.GetName(), "K\xef\xbf\xbd" "che");
}

} // namespace
