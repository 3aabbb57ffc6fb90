/*
 * Drives CNodeCommands by command id on a design built in memory, with no window behind it. A
 * recording host supplies the keys, the selection and the dialogs' answers, while a recording root
 * catches system commands that nodes send upwards. A test sets the host's fields, calls Run or
 * ProcessNodeBasedCommand, and then looks at the model's children, the host's recorded calls, the
 * captured log or the user notifications. The log and the notifications keep growing, so they are
 * mostly judged by a count taken just before the call. Products have to be loaded before the root
 * is built and outlive it, which the fixture sees to.
 */
#include "ui/shell/NodeCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/NodeSearch.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/ProductCommandMap.h"

namespace {

using nodesearch::ChildrenOf;
using nodesearch::NewChildren;

// One system command a node sent.
struct SentCommand {
    uint16_t command = 0;
    uint16_t parameter = 0;
    // Kept apart from data because GetOperationDataOrZero gives 0 both for no data and for data of
    // 0. The test start commands expect true with 0, the inhibit commands false with 0.
    bool hasData = false;
    uint32_t data = 0;
    bool operator==(const SentCommand&) const = default;
};

// A design root that keeps the system commands its nodes send and counts its
// sends of changes to the routers.
class RecordingRoot : public CSysXRoot {
public:
    // The product info comes from the node factory at construction, so the built-in products must
    // be loaded before a root is made.
    RecordingRoot() : CSysXRoot(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root)) {}

    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        if (msg.HasOperation()) {
            const uint16_t command = msg.GetCommand();
            // The emergency commands are matched as one range of values, both ends included, so
            // this depends on the order of those constants.
            if (command == SysXUIRefreshNode || (command >= SysXStartEmergencyFT && command <= SysXEmergencyRest) ||
                command == SysXForceComputeCRC) {
                sent.push_back({command, msg.GetParameter(), msg.HasOperationData(), msg.GetOperationDataOrZero()});
                // A recorded command ends here: the base class does not act on it and the reply
                // buffer stays untouched.
                return;
            }
        }
        CSysXRoot::MessageIn(msg, replyBuffer);
    }
    void UpdateHardwareEx(bool updateTimeStamp, bool updateVersions) override
    {
        // Only counted on the way through; the base class still does its update.
        ++hardwareUpdates;
        CSysXRoot::UpdateHardwareEx(updateTimeStamp, updateVersions);
    }

    std::vector<SentCommand> sent;
    int hardwareUpdates = 0;
};

// The main window as the node commands see it: the keys, the selection and
// the answers of the dialogs are the test's; what the commands ask is kept.
class RecordingHost : public INodeCommandHost {
public:
    bool IsShiftHeld() override { return shift; }
    bool IsCtrlHeld() override { return ctrl; }
    bool IsSpaceHeld() override { return space; }
    bool IsInsertHeld() override { return insert; }
    CXNode* GetActivePaneSelectedNode() override { return selected; }
    // The selection is a list of object refs, not pointers, so a test can leave in it the ref of a
    // node that has since been deleted.
    std::vector<uint32_t> GetActivePaneSelection() override { return selection; }
    bool SendToActivePane(CXNode* node) override
    {
        selectedInPane.push_back(node);
        return true;
    }
    bool ShowNodeInDeviceTree(CXNode* node, bool clear) override
    {
        shownInTree.push_back(node);
        // Holds the flag of the latest call only, unlike the list of shown nodes, which grows.
        clearedTree = clear;
        return true;
    }
    CSysXRoot* GetAppRoot() override { return appRoot; }
    CSysXRoot* GetUploadRoot() override { return nullptr; }
    // Derived from appRoot, so a test that sets appRoot to null takes the local node away as well.
    CXDomain* GetLocalNode() override { return appRoot != nullptr ? appRoot->GetLocalDomain() : nullptr; }
    bool IsLocalNodeLive() override { return localLive; }
    bool AnyClusterCommPortProblems() override { return commPortProblems; }
    std::vector<uint32_t> GetKnownClusters() override { return {}; }
    std::optional<InsertChoice> AskInsert(CXParent& /*parent*/, const CProductInfo* product) override
    {
        // Recorded before the answer is given, so a cancelled dialog counts as asked too. The same
        // answer is given again until the test changes it.
        askedInsert.push_back(product);
        return insertChoice;
    }
    struct Box {
        std::string title, instruction, content;
        uint32_t style;
    };
    int32_t ShowTaskMessageBox(const std::string& title, const std::string& instruction, const std::string& content,
                               uint32_t style) override
    {
        boxes.push_back({title, instruction, content, style});
        return 1;
    }
    std::string PickFolder(const std::string& /*prompt*/, const std::string& /*start*/) override { return {}; }
    std::optional<uint32_t> AskRouterMemberToRemove() override { return std::nullopt; }
    std::optional<uint32_t> AskClusterMemberToRemove() override { return std::nullopt; }
    bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) override
    {
        // Kept even when programStarts is false, so the list counts attempts and not successful
        // starts.
        programs.push_back(arguments);
        programTitles.push_back(title);
        return programStarts;
    }
    void OpenNodeDataDialog(CXNode* /*node*/) override {}
    void OpenSendCommandDialog(CXNode* /*line*/) override {}
    bool ProgramRouters(CSysXRoot* /*root*/) override { return false; }
    void RefreshDeviceTreeParentStatus() override {}

    bool shift = false, ctrl = false, space = false, insert = false;
    CXNode* selected = nullptr;
    std::vector<uint32_t> selection;
    CSysXRoot* appRoot = nullptr;
    bool localLive = false;
    bool commPortProblems = false;
    // No value stands for a cancelled dialog.
    std::optional<InsertChoice> insertChoice;
    bool programStarts = true;

    std::vector<CXNode*> selectedInPane;
    std::vector<CXNode*> shownInTree;
    bool clearedTree = false;
    std::vector<const CProductInfo*> askedInsert;
    std::vector<Box> boxes;
    std::vector<std::vector<std::string>> programs;
    std::vector<std::string> programTitles;
};

// Counts over the whole captured log, so callers compare two counts. Assertions raised in files of
// another name do not match the text.
size_t Asserts()
{
    return LinesContaining("Assert in file NodeCommands line").size();
}

// Must be called before the insert under test, since the insert takes the address. A node that is
// no CXParent fails the expectation and gives 0, without reaching FindFreeAddress.
uint32_t FirstFreeAddress(CXNode* node)
{
    uint32_t address = 0;
    auto* parent = dynamic_cast<CXParent*>(node);
    EXPECT_TRUE(parent != nullptr && parent->FindFreeAddress(address));
    return address;
}

class NodeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capture comes first so that LinesContaining has a log to search when a test looks
        // for assertions or ids.
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        root = std::make_unique<RecordingRoot>();
        sampledesign::PrepareDesignRoot(*root);
        // A fatal failure here leaves SetUp; GoogleTest then skips the test body but still runs
        // TearDown, which copes with a root that is null.
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::kSampleShape));
        routers = root->GetRouters();
        ASSERT_EQ(routers.size(), 2u);
        line = dynamic_cast<CXParent*>(routers[0]->GetChild(0));
        ASSERT_NE(line, nullptr);
        local = root->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        conditions = local->GetConditionsContainer();
        ASSERT_NE(conditions, nullptr);
        // The host only borrows the root; the fixture owns it.
        host.appRoot = root.get();
    }
    void TearDown() override
    {
        // The design goes before the products, because its root was constructed with a product
        // info from the factory. The raw pointers of the fixture dangle from here on.
        root.reset();
        sampledesign::UnloadProducts();
    }

    uint32_t Ref(CXNode* node)
    {
        // The ref is made under the global node lock, as are the other direct dealings with nodes'
        // identity and deletion here.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        return ObjectRefs::RefFor(node);
    }
    std::vector<UserNotification> NotificationsSince(size_t first) const
    {
        std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
        // The start is clamped to the list's size: with first 5 and only 3 notifications left, the
        // range starts at the end and the result is empty instead of reading past it.
        return std::vector<UserNotification>(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())),
                                             all.end());
    }

    TempFolder data{"tessary-nodecmds-data"};
    std::unique_ptr<RecordingRoot> root;
    std::vector<CXDomain*> routers;
    CXParent* line = nullptr;
    CXDomain* local = nullptr;
    CXParent* conditions = nullptr;
    RecordingHost host;
    CProductCommandMap products;
    // Declared after host and products because members are constructed in order and this one is
    // bound to both. Products entered later by a test are seen through that binding.
    CNodeCommands commands{host, products};
};

} // namespace

TEST_F(NodeCommandsTest, ABracketGoesToTheFirstFreeAddressUnnamedAndIsSelected)
{
    host.selected = conditions;
    const std::vector<CXNode*> before = ChildrenOf(conditions);
    const uint32_t free = FirstFreeAddress(conditions);
    // False although a node was added: the design is offline, so there is no live change to
    // report.
    EXPECT_FALSE(commands.Run(40705));
    const std::vector<CXNode*> added = NewChildren(conditions, before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->GetSubFamily(), 19u) << "Bracket_Or";
    EXPECT_EQ(added[0]->GetID(), free);
    EXPECT_EQ(added[0]->GetName(1), "");
    EXPECT_EQ(host.selectedInPane, std::vector<CXNode*>{added[0]});
    EXPECT_TRUE(host.askedInsert.empty()) << "no dialog without Shift";

    // A node that holds no children takes none.
    host.selected = local->GetRoutingsContainer()->GetChild(sampledesign::kSampleEntryId);
    ASSERT_NE(host.selected, nullptr);
    host.selectedInPane.clear();
    // Counted right before the run, so that exactly one new assertion can be pinned on the refused
    // insert.
    const size_t asserts = Asserts();
    EXPECT_FALSE(commands.Run(40961));
    EXPECT_TRUE(host.selectedInPane.empty());
    EXPECT_EQ(Asserts(), asserts + 1) << "a term needs a parent";
}

TEST_F(NodeCommandsTest, ShiftAsksAndACountAboveOneNumbersTheDescriptions)
{
    host.selected = conditions;
    host.shift = true;
    // Taken once for the whole test, so the numbers of new children add up: 0 after the cancel, 3
    // after the series, still 3 after the count of 0.
    const std::vector<CXNode*> before = ChildrenOf(conditions);

    host.insertChoice = std::nullopt; // cancelled
    commands.Run(40704);
    EXPECT_EQ(NewChildren(conditions, before).size(), 0u);
    EXPECT_EQ(host.askedInsert.size(), 1u);

    // Three nodes described as D, with no address chosen, must come out as D 1, D 2 and D 3.
    host.insertChoice = INodeCommandHost::InsertChoice{3, INodeCommandHost::kNoAddress, "D"};
    commands.Run(40704);
    const std::vector<CXNode*> added = NewChildren(conditions, before);
    ASSERT_EQ(added.size(), 3u);
    std::vector<std::string> names;
    for (CXNode* node : added)
        names.push_back(node->GetName(1));
    EXPECT_EQ(names, (std::vector<std::string>{"D 1", "D 2", "D 3"}));
    // One selection for the whole series, not one per node, and none from the cancelled dialog
    // before it.
    ASSERT_EQ(host.selectedInPane.size(), 1u);
    EXPECT_EQ(host.selectedInPane[0]->GetName(1), "D 3") << "the last one inserted";

    // A count of 0 inserts nothing.
    host.insertChoice = INodeCommandHost::InsertChoice{0, INodeCommandHost::kNoAddress, "E"};
    commands.Run(40704);
    EXPECT_EQ(NewChildren(conditions, before).size(), 3u);
}

TEST_F(NodeCommandsTest, ACountOfOneInsertsATermAtTheDialogsAddressAndABracketAtTheFirstFree)
{
    CXNode* condition = conditions->GetChild(sampledesign::kSampleConditionId);
    ASSERT_NE(condition, nullptr);
    host.shift = true;
    struct Case {
        CXNode* parent;
        int32_t command;
        uint32_t dialogAddress;
        // Tells whether the dialog's address is expected to be used. A term asked for at 9 lands
        // at 9, a term without an address takes the first free one, and a bracket takes the first
        // free one although the dialog said 9.
        bool atDialogAddress;
    } cases[] = {
        {condition, 40961, 9, true},
        {condition, 40962, INodeCommandHost::kNoAddress, false},
        {conditions, 40706, 9, false},
    };
    for (const Case& c : cases) {
        host.selected = c.parent;
        host.insertChoice = INodeCommandHost::InsertChoice{1, c.dialogAddress, "unused"};
        const std::vector<CXNode*> before = ChildrenOf(c.parent);
        // Worked out anew for each case, because the first two insert under the same condition and
        // the first of them may change what is free.
        const uint32_t free = FirstFreeAddress(c.parent);
        commands.Run(c.command);
        const std::vector<CXNode*> added = NewChildren(c.parent, before);
        ASSERT_EQ(added.size(), 1u) << c.command;
        EXPECT_EQ(added[0]->GetID(), c.atDialogAddress ? c.dialogAddress : free) << c.command;
        EXPECT_EQ(added[0]->GetName(1), "") << c.command << ": the description names a series only";
    }
}

TEST_F(NodeCommandsTest, ALiveClustersCommPortProblemStopsAConditionInsertWithItsBox)
{
    host.selected = conditions;
    host.commPortProblems = true;
    const std::vector<CXNode*> before = ChildrenOf(conditions);

    // Both conditions are needed for the box: a live local node and a port problem. The second
    // half of the test keeps the problem and drops only the live state.
    host.localLive = true;
    commands.Run(40707);
    EXPECT_TRUE(NewChildren(conditions, before).empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    const CLang& lang = GetLang();
    EXPECT_EQ(host.boxes[0].title, WithoutMnemonic(lang.GetText(1257)));
    EXPECT_EQ(host.boxes[0].instruction, lang.GetText(2889));
    EXPECT_EQ(host.boxes[0].content, lang.GetText(2890));
    // Two empty texts would compare equal as well, so the check above needs a text that is really
    // there.
    EXPECT_FALSE(host.boxes[0].content.empty());
    EXPECT_EQ(host.boxes[0].style, CNodeCommands::kWarningStyle);

    // Offline the routers' ports do not matter.
    host.localLive = false;
    commands.Run(40707);
    EXPECT_EQ(NewChildren(conditions, before).size(), 1u);
    // Still the one box from the live run; the offline insert added none.
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(NodeCommandsTest, AProductInsertsItsChannelsAtTheFirstFreeAddressAndShowsTheFirstInTheDeviceTree)
{
    // The product of the line's first device, and a variant of it whose default is no node at all.
    const CProductId device = line->GetChild(0)->GetProductId();
    // Same sub family as the device but a GTIN of its own, so the factory can tell the two
    // products apart.
    const CProductId none(device.GetSubFamily(), 4006381333931ull);
    GetNodeFactory().AddProduct(std::make_unique<CProductInfo>(none, static_cast<int32_t>(device.GetSubFamily()),
                                                               line->GetChild(0)->GetFamily(), "No channels", 2.0,
                                                               0, 0, 0),
                                false);
    const auto* variant = dynamic_cast<const CProductInfo*>(GetNodeFactory().GetProductInfo(none));
    // Makes sure the lookup returns the variant just added, with its channel count of 0; otherwise
    // the later check of an insert without nodes would prove nothing.
    ASSERT_TRUE(variant != nullptr && variant->GetChannelCount() == 0);
    // The test fills the map by hand, as no menu is built here. 60002 is left out on purpose of
    // the last check, which needs an id without a product.
    products.Set(60000, {0, device});
    products.Set(60001, {0, none});
    host.selected = line;

    const std::vector<CXNode*> before = ChildrenOf(line);
    const uint32_t free = FirstFreeAddress(line);
    commands.Run(60000);
    const std::vector<CXNode*> added = NewChildren(line, before);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added[0]->GetID(), free);
    EXPECT_EQ(added[0]->GetProductId().GetGtin(), device.GetGtin());
    // A product may add several nodes, but the tree is asked to show just the first, and only
    // once.
    EXPECT_EQ(host.shownInTree, std::vector<CXNode*>{added[0]});
    EXPECT_TRUE(host.clearedTree);

    commands.Run(60001);
    EXPECT_EQ(NewChildren(line, before).size(), added.size()) << "a default count of 0 inserts nothing";
    EXPECT_EQ(host.shownInTree.size(), 1u);

    // A command the menus never filled in is an assertion and no insert.
    const size_t asserts = Asserts();
    commands.Run(60002);
    EXPECT_EQ(Asserts(), asserts + 1);
    EXPECT_EQ(NewChildren(line, before).size(), added.size());
}

TEST_F(NodeCommandsTest, ExtractDataRunsPerlWithEachSelectedRoutersAddressAndSkipsNodesGone)
{
    CXNode* device = line->GetChild(1);
    ASSERT_NE(device, nullptr);
    // The ref has to be taken while the node still exists; the deletion below then turns it into a
    // ref to nothing.
    const uint32_t goneRef = Ref(device);
    // The two routers are mixed with a deleted node and a device that is no router. The device is
    // passed over silently, and the deleted node costs one assertion without ending the walk, so
    // the last router is still reached.
    host.selection = {Ref(routers[0]), goneRef, Ref(line->GetChild(0)), Ref(routers[1])};
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_TRUE(line->DeleteChildByID(1, 0));
    }
    const size_t asserts = Asserts();
    // Each address is preceded by a space, the first one too. Run hands them to the program as
    // separate arguments, without the spaces.
    EXPECT_EQ(commands.ProcessNodeBasedCommand(51525), " 192.0.2.10 192.0.2.11");
    EXPECT_EQ(Asserts(), asserts + 1) << "the node gone";

    commands.Run(51525);
    ASSERT_EQ(host.programs.size(), 1u);
    EXPECT_EQ(host.programs[0],
              (std::vector<std::string>{"perl", CNodeCommands::kExtractScript, "192.0.2.10", "192.0.2.11"}));
    EXPECT_EQ(host.programTitles[0], "Extract Data");
    EXPECT_TRUE(host.boxes.empty());

    host.programStarts = false;
    commands.Run(51525);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, GetLang().GetText(1597));
    EXPECT_FALSE(host.boxes[0].title.empty());
    EXPECT_EQ(host.boxes[0].content, "Extract Data failed, is Perl installed?");

    // No router among the selection: no addresses and no program.
    host.selection = {Ref(line), Ref(line->GetChild(0))};
    EXPECT_EQ(commands.ProcessNodeBasedCommand(51525), "");
    commands.Run(51525);
    // The two attempts are the successful start and the failed one; the run without a router added
    // none.
    EXPECT_EQ(host.programs.size(), 2u);
}

TEST_F(NodeCommandsTest, TheEmergencyCommandsSendTheirSystemCommandToEachSelectedNode)
{
    CXNode* first = line->GetChild(0);
    CXNode* second = line->GetChild(2);
    host.selection = {Ref(first), Ref(second)};
    constexpr uint32_t kNone = 0;
    // One command id can lead to different parameters: 51876 sends the inhibit command with 3, or
    // with 6 when Shift is held, and 51877 sends the same command with 0.
    struct Case {
        int32_t command;
        bool shift;
        SentCommand sent;
    } cases[] = {
        {51875, false, {SysXEmergencyIdentify, 0, false, kNone}},
        {51876, false, {SysXEmergencyInhibit, 3, false, kNone}},
        {51876, true, {SysXEmergencyInhibit, 6, false, kNone}},
        {51877, false, {SysXEmergencyInhibit, 0, false, kNone}},
        {51878, false, {SysXEmergencyRest, 0, false, kNone}},
        {51879, false, {SysXStartEmergencyFT, 0, true, 0}},
        {51880, false, {SysXStartEmergencyDT, 0, true, 0}},
        {51881, false, {SysXStopEmergencyTest, 0, false, kNone}},
        {51604, false, {SysXUIRefreshNode, 0, false, kNone}},
    };
    for (const Case& c : cases) {
        // The root's list only grows, so without this the second case would find four entries
        // instead of two.
        root->sent.clear();
        host.shift = c.shift;
        EXPECT_FALSE(commands.Run(c.command));
        // Two equal entries, one for each selected node. The record does not hold the sender, so
        // this checks the number of sends and not who sent them.
        EXPECT_EQ(root->sent, (std::vector<SentCommand>{c.sent, c.sent})) << c.command << " shift " << c.shift;
    }
}

TEST_F(NodeCommandsTest, TheUniqueIdIsLoggedWhole)
{
    CXNode* device = line->GetChild(0);
    device->SetUniqueID(0x00000007, 0x00000002, false);
    const uint64_t id = device->GetUniqueID();
    // Both arguments above are nonzero, so the high half is in use whichever of them it comes
    // from. If it is the 7, the id is 30064771074, and an output cut to 32 bits would show only 2.
    ASSERT_GT(id >> 32, 0u) << "the id's high half is in use";
    host.selection = {Ref(device)};
    const std::string whole = std::to_string(id);
    EXPECT_EQ(commands.ProcessNodeBasedCommand(51526), " " + whole);
    EXPECT_FALSE(LinesContaining(whole).empty());
}

TEST_F(NodeCommandsTest, EachMaintenanceCommandRunsItsOperationAndTellsItsNotification)
{
    // The commands of the table: the notification type and text, or 0 for none.
    struct Case {
        int32_t command;
        uint32_t type;
        uint32_t text;
    } cases[] = {
        {51960, 34, 189},  {51961, 34, 635},  {51972, 34, 1255}, {51973, 34, 914},  {51963, 33, 1255},
        {51964, 33, 914},  {51965, 33, 189},  {51966, 33, 2213}, {51967, 33, 2213}, {51968, 32, 1255},
        {51969, 32, 914},  {51970, 32, 189},  {51971, 32, 2213}, {51974, 0, 0},     {51975, 0, 0},
        {51976, 0, 0},     {51977, 0, 0},     {51962, 0, 0},
    };
    // The root is selected because cleaning acts on the whole system only; on a router it would
    // tell nothing and its cases would fail.
    host.selected = root.get();
    for (const Case& c : cases) {
        const CNodeCommands::Maintenance* entry = CNodeCommands::FindMaintenance(c.command);
        ASSERT_NE(entry, nullptr) << c.command;
        // Taken inside the loop, so that each case sees just its own notification and not those of
        // the cases before it.
        const size_t first = GetUserNotifications().GetNotifications().size();
        EXPECT_FALSE(commands.Run(c.command)) << c.command << ": an offline design is not live";
        const std::vector<UserNotification> told = NotificationsSince(first);
        if (c.type == 0) {
            EXPECT_TRUE(told.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << c.command;
        EXPECT_EQ(told[0].Type, static_cast<int32_t>(c.type)) << c.command;
        EXPECT_NE(told[0].Message.find(GetLang().GetText(c.text)), std::string::npos) << told[0].Message;
        // Searching for an empty text succeeds at position 0, so the check above counts only if
        // the text is not empty.
        EXPECT_FALSE(GetLang().GetText(c.text).empty()) << c.text;
    }
}

TEST_F(NodeCommandsTest, PruningARouterCountsWhatItRemoved)
{
    // The router holds a routing entry of a group it has no part in.
    CXDomain* router = routers[1];
    CXParent* routings = router->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    CXNode* entry = local->GetRoutingsContainer()->GetChild(sampledesign::kSampleEntryId);
    ASSERT_NE(entry, nullptr);
    router->AddRoutingEntry(entry, false);
    const uint32_t held = routings->GetChildCount();
    // The entry must really have reached the router, or the prune would have nothing to remove.
    ASSERT_GT(held, 0u);

    host.selected = router;
    const size_t first = GetUserNotifications().GetNotifications().size();
    commands.Run(51968);
    // The expected number comes from the model itself: with 1 entry held and 0 left, the message
    // must contain the text followed by a colon, a space and 1.
    const uint32_t removed = held - routings->GetChildCount();
    EXPECT_GT(removed, 0u);
    const std::vector<UserNotification> told = NotificationsSince(first);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Type, 32);
    EXPECT_NE(told[0].Message.find(GetLang().GetText(1255) + ": " + std::to_string(removed)), std::string::npos)
        << told[0].Message;

    // Cleaning is for the whole system: on a router it does nothing at all.
    router->AddRoutingEntry(entry, false);
    // On a live node a change makes Run return true, so the false expected below shows that
    // nothing was changed, not merely that the router was offline.
    router->SetFlag(CXNode::Live, true);
    const uint32_t before = routings->GetChildCount();
    const size_t later = GetUserNotifications().GetNotifications().size();
    EXPECT_FALSE(commands.Run(51963));
    EXPECT_EQ(routings->GetChildCount(), before);
    EXPECT_TRUE(NotificationsSince(later).empty());
    router->SetFlag(CXNode::Live, false);
}

TEST_F(NodeCommandsTest, AChangeOfALiveSystemGoesToTheRoutersUnlessCtrlIsHeld)
{
    // A copy on a line changes nothing in the model but marks the line's change.
    host.selected = line;
    line->SetFlag(CXNode::Live, true);
    // Building the design may already have counted updates, so the count starts from 0 here.
    root->hardwareUpdates = 0;
    EXPECT_TRUE(commands.Run(51974));
    EXPECT_EQ(root->hardwareUpdates, 1);

    host.ctrl = true;
    // Ctrl holds back only the sending; the result still reports the change.
    EXPECT_TRUE(commands.Run(51974)) << "changed all the same";
    EXPECT_EQ(root->hardwareUpdates, 1) << "kept local";

    // Without an application root there is nothing to send it with.
    host.ctrl = false;
    // Only the host's pointer is cleared. The fixture's root lives on, so its counter can still be
    // read.
    host.appRoot = nullptr;
    EXPECT_TRUE(commands.Run(51974));
    EXPECT_EQ(root->hardwareUpdates, 1);

    line->SetFlag(CXNode::Live, false);
    // The host still has no root here, yet the live run above returned true in that state, so the
    // false comes from the cleared Live flag alone.
    EXPECT_FALSE(commands.Run(51974)) << "offline: no change to send";
}
