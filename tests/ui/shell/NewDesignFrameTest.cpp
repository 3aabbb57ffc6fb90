// A design built from nothing in the main window: after File > New a router of
// each product gets the lines of its product; a luminaire, a group, a routing
// entry and a schedule are inserted from the device tree and renamed in the
// properties view, and the saved design opens again whole. A line of the
// upload pane's design is pasted and dropped on a router where its product
// takes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/RouterProductInfo.h"
#include "platform/Thread.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"
#include "settings/ProgressInfo.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/properties/PropertiesView.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/ProductCommandMap.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DevicePalette.h"
#include "ui/trees/DevicePaletteModel.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/XTreeUpload.h"

namespace {
using sampleframe::CollectCommands;
using sampleframe::InsertMenuCommands;

using nodesearch::ChildrenOf;
using nodesearch::NewChildren;
using sampleframe::Activate;

// Command ids given to CCmdHandler::OnCommand, which runs them without a click on the menu.
constexpr int32_t kFileNew = 51501;
constexpr int32_t kFileOpen = 51502;
constexpr int32_t kFileSave = 51504;
constexpr int32_t kDeviceTreePane = 51440;
constexpr int32_t kPalettePane = 51469;
// Insert commands for the nodes under a router's containers. InsertUnder checks that the Insert
// menu offers the command before running it.
constexpr int32_t kInsertGroup = 41000;
constexpr int32_t kInsertFixedLight = 51607;
constexpr int32_t kInsertScheduledRecall = 51612;
// The subfamily values by which the tests recognise a router's lines.
constexpr uint32_t kDaliLine = 7, kRVoxLine = 5, kDmxLine = 6;

// Adds to the sample window fixture what inserting and pasting need: the current thread set as the
// main thread, and a start-up mode that is put back afterwards.
class NewDesignFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        // The paste rules ask on the main thread under the global lock.
        SetMainThreadID(platform::CurrentThreadId());
        // As the program's ordinary start leaves it.
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_StartUpMode);
        SampleFrameTest<>::TearDown();
    }

    // The main window with File > New done, the device tree and the properties view shown.
    std::unique_ptr<CCmdHandler> NewDesign()
    {
        // A null frame is passed on to the caller, and each test asserts on it before going
        // further.
        auto frame = OpenSample();
        if (frame == nullptr)
            return nullptr;
        // Both panes are opened here because the helpers below use the device tree and the
        // properties view without checking that they exist.
        frame->OnCommand(kDeviceTreePane);
        frame->OnCommand(CPropertiesView::kPaneId);
        frame->OnCommand(kFileNew);
        return frame;
    }

    // Initialised when the fixture is constructed, which is before SetUp changes the mode, so it
    // holds the value to restore.
    const int32_t m_StartUpMode = GetApplicationState().GetStartUpMode();
};

// Looks the root up on each call, so no pointer is kept across File > New or File > Open. Gives
// null when the application root is not a CSysXRoot.
CSysXRoot* AppRoot()
{
    return dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
}

// What the notification pump and the event loop have to do, done.
void Pump()
{
    // Notifications go first, so that events which observers post while handling them are
    // processed by the same call.
    GetObserverNotification().DispatchPending();
    QApplication::processEvents();
}

CXTreeDevice& DeviceTree(CCmdHandler& frame)
{
    return frame.DeviceTreeFrame()->Tree();
}

// The node selected in the device tree, the tree the active pane.
bool Select(CCmdHandler& frame, CXNode* node)
{
    Pump();
    if (!frame.ShowNodeInDeviceTree(node, true))
        return false;
    Activate(frame, DeviceTree(frame));
    return true;
}



// The routers the Insert menu offers on the system root, by command.
std::vector<std::pair<int32_t, const CRouterProductInfo*>> OfferedRouters(CCmdHandler& frame)
{
    std::vector<std::pair<int32_t, const CRouterProductInfo*>> routers;
    for (int32_t command : InsertMenuCommands(frame)) {
        const auto record = frame.ProductCommands().Find(command);
        // Skips Insert commands that are not tied to a product.
        if (!record)
            continue;
        // Keeps router products only: the cast gives null for other kinds of record.
        if (const auto* info = dynamic_cast<const CRouterProductInfo*>(GetNodeFactory().GetProductInfo(record->product)))
            routers.emplace_back(command, info);
    }
    return routers;
}

// Runs the Insert menu's command on the node; the children it added.
std::vector<CXNode*> InsertUnder(CCmdHandler& frame, CXNode* parent, int32_t command)
{
    if (!Select(frame, parent))
        return {};
    const std::vector<int32_t> offered = InsertMenuCommands(frame);
    if (std::find(offered.begin(), offered.end(), command) == offered.end()) {
        // Spells out the menu as it stands for the failure message, with "(off)" after disabled
        // entries, so that an entry which is missing can be told from one that is greyed out.
        std::string ids;
        QMenu menu;
        frame.Bars().FillInsertMenu(menu);
        for (QAction* action : menu.actions())
            ids += " " + std::to_string(CCommandRegistry::CommandIdOf(*action)) + (action->isEnabled() ? "" : "(off)") +
                   "[" + action->text().toStdString() + "]";
        ADD_FAILURE() << "the Insert menu does not offer " << command << " on " << parent->GetName(0) << ":" << ids
                      << (GetProgressInfo().IsBusy() ? " busy" : "");
        return {};
    }
    // Taken just before the command, so that children from earlier insertions are not reported as
    // new.
    const std::vector<CXNode*> before = ChildrenOf(parent);
    frame.OnCommand(command);
    Pump();
    return NewChildren(parent, before);
}

// Finds the command for the product on the system root and runs it. Gives null when the product is
// not offered, or when the command did not add exactly one node that is a CXDomain.
CXDomain* InsertRouter(CCmdHandler& frame, const CRouterProductInfo& product)
{
    if (!Select(frame, AppRoot()))
        return nullptr;
    for (const auto& [command, info] : OfferedRouters(frame)) {
        // Compares addresses, not contents. This works because both pointers come from the node
        // factory's product records.
        if (info != &product)
            continue;
        const std::vector<CXNode*> added = InsertUnder(frame, AppRoot(), command);
        return added.size() == 1 ? dynamic_cast<CXDomain*>(added[0]) : nullptr;
    }
    return nullptr;
}

// The kinds of the router's lines in child order, each at its number.
std::vector<uint32_t> LineKinds(CXNode* router)
{
    std::vector<uint32_t> kinds;
    for (CXNode* child : ChildrenOf(router)) {
        // The router's children include more than lines, and those others neither count nor take a
        // number here.
        if (!child->IsSubnet())
            continue;
        // The size before the push is the number the next line must have, so the third line found
        // must have ID 2.
        EXPECT_EQ(child->GetID(), kinds.size()) << "the lines are numbered from 0";
        kinds.push_back(child->GetSubFamily());
    }
    return kinds;
}

// The order is part of the expectation: DALI lines first, then RVox, then DMX. A router with two
// DALI lines and one RVox line gives 7, 7, 5, followed by one 6 for each DMX line.
std::vector<uint32_t> ExpectedLineKinds(const CRouterProductInfo& info)
{
    std::vector<uint32_t> kinds;
    kinds.insert(kinds.end(), static_cast<size_t>(info.GetDaliSubnetCount()), kDaliLine);
    kinds.insert(kinds.end(), static_cast<size_t>(info.GetRVoxSubnetCount()), kRVoxLine);
    kinds.insert(kinds.end(), static_cast<size_t>(info.GetDmxSubnetCount()), kDmxLine);
    return kinds;
}

std::vector<uint32_t> Ids(CXNode* parent)
{
    std::vector<uint32_t> ids;
    for (CXNode* child : ChildrenOf(parent))
        ids.push_back(child->GetID());
    return ids;
}

// Returns the first offered router with these DALI and RVox counts, whatever its DMX count. It
// reads the Insert menu, so the system root must be selected.
const CRouterProductInfo* ProductWith(CCmdHandler& frame, int32_t dali, int32_t rvox)
{
    for (const auto& [command, info] : OfferedRouters(frame))
        if (info->GetDaliSubnetCount() == dali && info->GetRVoxSubnetCount() == rvox)
            return info;
    return nullptr;
}

// The properties view shows the node alone, selected in the device tree; its
// "Name" row (null when the view never showed it).
QTreeWidgetItem* NameRowOf(CCmdHandler& frame, CXNode* node)
{
    if (!Select(frame, node))
        return nullptr;
    CPropertiesView* view = frame.PropertiesView();
    const std::vector<CXNode*> alone{node};
    // The view follows the selection with a delay, so this polls until the node is its whole
    // selection and the tree has rows. Checking for rows alone could accept those of the node
    // shown before.
    propertiespane::WaitFor([&] {
        Pump();
        // Held for the length of one check, as the live nodes are read under the global lock. Pump
        // runs before it is taken.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "NewDesignFrameTest");
        return view->Model().GetSelection().LiveNodes() == alone && view->Tree()->topLevelItemCount() > 0;
    });
    // Walks nested rows too, so the "Name" row is found at whatever depth it stands.
    for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it)
        if ((*it)->text(0) == "Name")
            return *it;
    return nullptr;
}

// Types the name into the node's "Name" row and applies it.
void Rename(CCmdHandler& frame, CXNode* node, const char* name)
{
    SCOPED_TRACE(node->GetName(0));
    QTreeWidgetItem* row = NameRowOf(frame, node);
    ASSERT_NE(row, nullptr) << "the properties view shows the node";
    ASSERT_TRUE(row->flags() & Qt::ItemIsEditable) << "the name can be edited";
    CPropertiesView* view = frame.PropertiesView();
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *row, name));
    // The typed text must count as a pending change before it is applied. Otherwise the wait below
    // could end at once with nothing done.
    ASSERT_TRUE(view->CheckGridItemsForChanges());
    view->OnPanePropertiesApply();
    // Applying runs on a worker, so the name is read only after the worker is idle and the grid
    // has no change left.
    propertiespane::WaitFor([&] { return !view->Worker().IsApplying() && !view->CheckGridItemsForChanges(); });
    Pump();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "NewDesignFrameTest");
    EXPECT_EQ(node->GetName(0), name);
}

} // namespace

// Inserts the offered routers one after another into the same design and checks the lines of each
// against its product record.
TEST_F(NewDesignFrameTest, ARouterOfEachProductGetsItsLinesAndTheLinesTakeDevices)
{
    auto frame = NewDesign();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Select(*frame, AppRoot()));
    // Taken once while the root is selected. The loop below moves the selection to the lines, and
    // InsertRouter selects the root again for the next router.
    const auto routers = OfferedRouters(*frame);
    ASSERT_EQ(routers.size(), 3u) << "the Insert menu offers the three routers on the system";

    frame->OnCommand(kPalettePane);
    DevicePalette* palette = frame->Palette();
    ASSERT_NE(palette, nullptr);
    for (const auto& [command, info] : routers) {
        SCOPED_TRACE(info->GetDisplayName());
        CXDomain* router = InsertRouter(*frame, *info);
        ASSERT_NE(router, nullptr);
        const std::vector<uint32_t> lines = LineKinds(router);
        EXPECT_EQ(lines, ExpectedLineKinds(*info));
        EXPECT_TRUE(Ids(router->GetRoutingsContainer()).empty());
        EXPECT_TRUE(Ids(router->GetSchedulerContainer()).empty());
        EXPECT_TRUE(Ids(router->GetGroupsContainer()).empty());

        // Each line takes devices: its Insert menu and the palette list them, and no router.
        for (CXNode* line : ChildrenOf(router)) {
            if (!line->IsSubnet())
                continue;
            SCOPED_TRACE(line->GetName(0));
            ASSERT_TRUE(Select(*frame, line));
            // One product command among those offered is enough to set this.
            bool product = false;
            for (int32_t offered : InsertMenuCommands(*frame))
                product |= CProductCommandMap::IsProductCommand(offered);
            EXPECT_TRUE(product) << "a product is offered";
            // Lets the palette follow the new selection before its entries are read.
            Pump();
            const auto& entries = palette->Model().GetEntries();
            EXPECT_FALSE(entries.empty());
            for (const ProductLineItem* entry : entries) {
                const CEntity* offered = GetNodeFactory().GetProductInfo(entry->GetProductId());
                ASSERT_NE(offered, nullptr);
                // The product's family is the child type that the line is asked about, so the
                // palette must not list a product which the line would refuse.
                EXPECT_TRUE(line->CanAddChildType(static_cast<uint32_t>(offered->GetFamily())))
                    << entry->GetDisplayText();
            }
        }
    }
    frame->CloseFrame();
}

// Follows one router through insertion, renaming, saving and reopening. What is compared
// afterwards is kept as ids, names and kinds, because the reopened design has nodes of its own.
TEST_F(NewDesignFrameTest, ADesignBuiltFromNothingIsEditedSavedAndOpensWhole)
{
    auto frame = NewDesign();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Select(*frame, AppRoot()));
    const CRouterProductInfo* product = ProductWith(*frame, 2, 1);
    ASSERT_NE(product, nullptr) << "the router with DALI, RVox and DMX lines";
    CXDomain* router = InsertRouter(*frame, *product);
    ASSERT_NE(router, nullptr);
    const uint64_t gtin = router->GetGTIN();
    // The luminaire goes on child 0, so that line must exist before it is selected.
    ASSERT_NE(router->GetChild(0), nullptr);

    // A luminaire on the first line, the first product its Insert menu offers.
    ASSERT_TRUE(Select(*frame, router->GetChild(0)));
    const std::vector<int32_t> offered = InsertMenuCommands(*frame);
    ASSERT_FALSE(offered.empty());
    const std::vector<CXNode*> luminaires = InsertUnder(*frame, router->GetChild(0), offered.front());
    ASSERT_EQ(luminaires.size(), 1u);
    const std::vector<CXNode*> groups = InsertUnder(*frame, router->GetGroupsContainer(), kInsertGroup);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetID(), 1u) << "group 0 is Ungrouped";
    const std::vector<CXNode*> entries = InsertUnder(*frame, router->GetRoutingsContainer(), kInsertFixedLight);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_GT(entries[0]->GetID(), 1u) << "0 and 1 are the built-in entries' addresses";
    const std::vector<CXNode*> schedules =
        InsertUnder(*frame, router->GetSchedulerContainer(), kInsertScheduledRecall);
    ASSERT_EQ(schedules.size(), 1u);
    EXPECT_GT(schedules[0]->GetID(), 1u);

    // Describes an inserted node so that it can be found again after reopening: first its parent
    // by number under the router, then the node by number under that parent.
    struct Made {
        CXNode* node;
        const char* name;
        uint32_t parentId; // under the router
        uint32_t id;
        uint32_t kind;
    };
    std::vector<Made> made;
    const char* names[] = {"Hall luminaire", "Hall group", "Hall fixed light", "Hall morning"};
    const CXNode* nodes[] = {luminaires[0], groups[0], entries[0], schedules[0]};
    // The two arrays run in parallel, and their order is used again further down, where made[2] is
    // the routing entry.
    for (size_t i = 0; i < std::size(nodes); ++i) {
        CXNode* node = const_cast<CXNode*>(nodes[i]);
        made.push_back({node, names[i], node->GetParent()->GetID(), node->GetID(), node->GetSubFamily()});
        ASSERT_NO_FATAL_FAILURE(Rename(*frame, node, names[i]));
    }

    const std::string path = folder / "From nothing.tessary";
    // The answer is set before the command, because the command itself asks for the file.
    fileDialog.Choose(path);
    frame->OnCommand(kFileSave);
    ASSERT_TRUE(std::filesystem::exists(path));
    // An asterisk in the window title marks unsaved changes.
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1) << "saved";

    // A new design again, then the saved one opened.
    frame->OnCommand(kFileNew);
    // The empty design in between shows that the router found after opening comes from the file
    // and is not left over from the editing above.
    ASSERT_TRUE(AppRoot()->GetRouters().empty());
    fileDialog.Choose(path);
    frame->OnCommand(kFileOpen);
    ASSERT_EQ(AppRoot()->GetRouters().size(), 1u);
    CXDomain* reopened = AppRoot()->GetRouters()[0];
    EXPECT_EQ(reopened->GetGTIN(), gtin);
    EXPECT_EQ(LineKinds(reopened), ExpectedLineKinds(*product));
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        CXNode* parent = reopened->GetChild(m.parentId);
        ASSERT_NE(parent, nullptr);
        CXNode* node = parent->GetChild(m.id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(0), m.name);
        EXPECT_EQ(node->GetSubFamily(), m.kind);
    }
    // And the reopened entries are still the user's to edit.
    ASSERT_NO_FATAL_FAILURE(Rename(*frame, reopened->GetRoutingsContainer()->GetChild(made[2].id), "Hall light"));
    frame->CloseFrame();
}

// Takes one line through the clipboard and another through drag and drop. The DALI line fits the
// small router, while the RVox line fits only the large one.
TEST_F(NewDesignFrameTest, ALineOfAnotherDesignIsPastedAndDroppedWhereTheRouterTakesIt)
{
    auto frame = NewDesign();
    ASSERT_NE(frame, nullptr);
    // The sample, copied, open in the upload pane: the other design.
    const std::string copy = folder / "Sample copy.tessary";
    // The test opens a copy in its own folder, so the sample file itself is not the one in use.
    std::filesystem::copy_file(sample, copy);
    fileDialog.Choose(copy);
    frame->OnCommand(51701);
    ASSERT_NE(frame->UploadTree(), nullptr);
    // The upload pane's design has a root of its own, apart from the one AppRoot returns.
    auto* other = dynamic_cast<CSysXRoot*>(GetLoopbackRoot());
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->GetRouters().empty());
    CXDomain* source = other->GetRouters()[0];
    CXNode* daliLine = source->GetChild(0);
    ASSERT_NE(daliLine, nullptr);
    ASSERT_EQ(daliLine->GetSubFamily(), kDaliLine);
    CXNode* rvoxLine = nullptr;
    for (CXNode* child : ChildrenOf(source))
        if (child->GetSubFamily() == kRVoxLine)
            rvoxLine = child;
    ASSERT_NE(rvoxLine, nullptr);
    // Both lines must hold devices, because two empty lists of names would be equal and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(ChildrenOf(daliLine).empty());
    ASSERT_FALSE(ChildrenOf(rvoxLine).empty());

    ASSERT_TRUE(Select(*frame, AppRoot()));
    // The small router has one DALI line and no RVox line. The large one has two DALI lines and
    // one RVox line, so its RVox line has number 2.
    const CRouterProductInfo* single = ProductWith(*frame, 1, 0);
    const CRouterProductInfo* mixed = ProductWith(*frame, 2, 1);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(mixed, nullptr);
    CXDomain* small = InsertRouter(*frame, *single);
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(Select(*frame, AppRoot()));
    CXDomain* large = InsertRouter(*frame, *mixed);
    ASSERT_NE(large, nullptr);

    // Lists the children's names in order. Source and target lines are compared by these lists, as
    // the copied nodes are different objects.
    const auto names = [](CXNode* line) {
        std::vector<std::string> out;
        for (CXNode* child : ChildrenOf(line))
            out.push_back(child->GetName(0));
        return out;
    };

    // Copied in the upload pane, pasted on the one-line router: its line takes the devices.
    CXTree& upload = *frame->UploadTree();
    ASSERT_TRUE(upload.ShowNode(daliLine, true, true));
    // The upload pane is made active for the copy. Selecting the small router afterwards makes the
    // device tree active for the paste.
    Activate(*frame, upload);
    QTest::keyClick(&upload, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Select(*frame, small));
    // The answer is queued before the key press, because the paste asks its question while the key
    // is being handled.
    dialogs.buttonAnswers = {6};
    QTest::keyClick(&DeviceTree(*frame), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs.buttonQuestions.size(), 1u) << "the copy is confirmed";
    ASSERT_NE(small->GetChild(0), nullptr);
    EXPECT_EQ(names(small->GetChild(0)), names(daliLine));

    // The RVox line dropped on the routers: only the router with an RVox line takes it.
    std::unique_ptr<QMimeData> data;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "NewDesignFrameTest");
        data = CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(rvoxLine)},
                                                                CClipboardDataWrapper::SourceIdOf(&upload));
    }
    ASSERT_NE(data, nullptr);
    CXTreeDevice& tree = DeviceTree(*frame);
    // Gives the centre of the node's row as the drop point. Scrolling comes first because the
    // rectangle is relative to the visible area of the tree.
    const auto pointOf = [&](CXNode* node) {
        QTreeWidgetItem* item = tree.FindNodeItem(node);
        EXPECT_NE(item, nullptr);
        tree.scrollToItem(item);
        QApplication::processEvents();
        return item != nullptr ? tree.visualItemRect(item).center() : QPoint();
    };
    // From the other design a drop copies with Shift held; without it, it would link the two.
    QTest::keyPress(frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(Select(*frame, small));
    // Earlier steps may have left notices, so the refusal is recognised by the count rising above
    // this one.
    const size_t told = GetUserNotifications().GetNotifications().size();
    EXPECT_EQ(tree.OnDragOver(data.get(), CMyDropTarget::kKeyShift, pointOf(small)), CMyDropTarget::kEffectNone);
    // The drop is tried although hovering already refused it, which shows that the drop makes its
    // own check and adds nothing even when told to copy.
    EXPECT_EQ(tree.OnDrop(data.get(), CMyDropTarget::kEffectCopy, pointOf(small)), 0u);
    EXPECT_EQ(LineKinds(small), ExpectedLineKinds(*single)) << "nothing was added";
    const std::vector<UserNotification> notices = GetUserNotifications().GetNotifications();
    ASSERT_GT(notices.size(), told) << "the refusal says why";
    // The last notice must contain the name of the router that refused the line.
    EXPECT_NE(notices.back().Message.find(small->GetName(0)), std::string::npos) << notices.back().Message;
    ASSERT_TRUE(Select(*frame, large));
    const QPoint onLarge = pointOf(large);
    // The effect reported while hovering is handed on to the drop, so both steps agree on what is
    // to be done.
    const uint32_t effect = tree.OnDragOver(data.get(), CMyDropTarget::kKeyShift, onLarge);
    EXPECT_NE(effect, CMyDropTarget::kEffectNone);
    dialogs.buttonAnswers = {6};
    EXPECT_NE(tree.OnDrop(data.get(), effect, onLarge), 0u);
    // Shift is released once the drop is done, so the held key does not affect later input.
    QTest::keyRelease(frame->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    // The line is looked for under the same number it has in its source router, then checked for
    // its kind and its devices' names.
    CXNode* target = large->GetChild(rvoxLine->GetID());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetSubFamily(), kRVoxLine);
    EXPECT_EQ(names(target), names(rvoxLine));
    frame->CloseFrame();
}
