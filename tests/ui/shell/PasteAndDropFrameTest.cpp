// Paste and drop in the main window on the sample design: a DALI device copied
// in the device tree with Ctrl+C and pasted with Ctrl+V on another of its
// product gives it its settings and keeps its address; a device dropped on a
// group in the Groups pane joins it; both hold after the design is saved and
// opened again. A product of the device palette dropped on a line is inserted
// at the line's first free address. A refused paste tells the user why, and a
// luminaire pasted on another line is added there or copied onto the node at
// its address, as the user answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "platform/Thread.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/NodeSearch.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"
#include "ui/trees/DevicePalette.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/NodeCopier.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

using nodesearch::ChildrenOf;
using nodesearch::NewChildren;
using sampleframe::AnswerInsertDialog;
using sampleframe::Activate;
using sampleframe::RowNamed;

class PasteAndDropFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        // The rules ask their questions on the main thread under the global lock.
        SetMainThreadID(platform::CurrentThreadId());
        // As an ordinary start leaves it: a load keeps its groups in the system's membership list.
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_StartUpMode);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        if (m_bCopyReports)
            GetSystemOptions().SetMorePreferences(m_MorePreferences);
        SampleFrameTest<>::TearDown();
    }

    // Every copy is confirmed and every failed one reported, until the test ends.
    void ReportCopies()
    {
        m_MorePreferences = GetSystemOptions().GetMorePreferences();
        m_bCopyReports = true;
        SetCopyConfirmation(true);
        SetCopyFailureReport(true);
    }

    // The sample opened with its device tree shown.
    void OpenWithDeviceTree(std::unique_ptr<CCmdHandler>& frame, CXTreeDevice*& tree)
    {
        frame = OpenSample();
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(51440);
        ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
        tree = &frame->DeviceTreeFrame()->Tree();
    }

    // The design saved, the window closed, and the design opened again.
    std::unique_ptr<CCmdHandler> SaveAndReopen(std::unique_ptr<CCmdHandler>& frame)
    {
        frame->OnCommand(51504);
        frame->CloseFrame();
        frame.reset();
        return OpenSample();
    }

    const int32_t m_StartUpMode = GetApplicationState().GetStartUpMode();
    uint32_t m_MorePreferences = 0;
    bool m_bCopyReports = false;
};

CSysXRoot* AppRoot()
{
    return dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
}

// The first DALI line, as a container.
CXParent* FirstLine()
{
    return dynamic_cast<CXParent*>(sampleframe::FirstLine());
}

CXNode* CorridorOf(CSysXRoot* root)
{
    CXParent* groups = root != nullptr ? root->GetLocalDomain()->GetGroupsContainer() : nullptr;
    return groups != nullptr ? groups->GetChild(sampledesign::kSampleGroups[1]) : nullptr;
}

// The Edit menu, as it opens, lists the command.
bool EditMenuHas(CCmdHandler& frame, int32_t commandId)
{
    QMenu* edit = frame.Bars().Popup(1);
    frame.Bars().FillGroupMenu(*edit, 51516);
    for (const QAction* action : edit->actions())
        if (CCommandRegistry::CommandIdOf(*action) == commandId)
            return true;
    return false;
}

// Two devices of one product on the line: the source and the target of the paste.
bool SameProductPair(CXParent* line, CXNode*& source, CXNode*& target)
{
    const std::vector<CXNode*> devices = ChildrenOf(line);
    for (size_t i = 0; i < devices.size(); ++i)
        for (size_t j = i + 1; j < devices.size(); ++j)
            if (devices[i]->GetFamily() == devices[j]->GetFamily() &&
                devices[i]->GetSubFamily() == devices[j]->GetSubFamily() &&
                devices[i]->GetGTIN() == devices[j]->GetGTIN()) {
                source = devices[i];
                target = devices[j];
                return true;
            }
    return false;
}


// The user clicks the node's item in the tree, as a desktop brings the window
// forward first; the keys then go wherever the focus is.
void ClickNode(CCmdHandler& frame, CXTreeDevice& tree, CXNode* node)
{
    Activate(frame, tree);
    ASSERT_TRUE(tree.ShowNode(node, false, false));
    QTreeWidgetItem* item = tree.FindNodeItem(node);
    ASSERT_NE(item, nullptr);
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(item).center());
    ASSERT_EQ(tree.GetFirstSelectedNode(), node);
}

// The report of a refused copy: the question shown holds the reason's text,
// and the user's notifications gained one that holds it.
void ExpectReported(const std::string& shown, uint32_t reasonId, size_t notices)
{
    const std::string reason = GetLang().GetText(reasonId);
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(shown, reason);
    const std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
    ASSERT_EQ(all.size(), notices + 1);
    EXPECT_NE(all.back().Message.find(reason), std::string::npos) << all.back().Message;
}

// Ctrl with the letter, where the focus is.
void PressCtrl(Qt::Key letter)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, letter, Qt::ControlModifier);
}

} // namespace

TEST_F(PasteAndDropFrameTest, APastedDeviceTakesTheSettingsAndADroppedOneJoinsTheGroupAndBothAreSaved)
{
    std::unique_ptr<CCmdHandler> frame;
    CXTreeDevice* shown = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDeviceTree(frame, shown));
    CXTreeDevice& tree = *shown;
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    CXNode* source = nullptr;
    CXNode* target = nullptr;
    ASSERT_TRUE(SameProductPair(line, source, target)) << "the sample's first line has two devices of one product";
    const uint32_t targetAddress = target->GetID();
    const uint32_t sourceAddress = source->GetID();
    const std::string copiedName = "Copied over";
    source->SetName(copiedName, true);

    // Copied in the tree, pasted on the other device; the copy is confirmed.
    ASSERT_TRUE(tree.ShowNode(source, true, true));
    Activate(*frame, tree);
    ASSERT_NE(frame->GetActivePaneWnd(), nullptr) << "the device tree's pane is the active one";
    // The frame's keys hand the edit commands to the active pane.
    EXPECT_TRUE(EditMenuHas(*frame, 57634)) << "the Edit menu offers Copy";
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(tree.ShowNode(target, true, true));
    dialogs.buttonAnswers = {6};
    EXPECT_TRUE(EditMenuHas(*frame, 57637)) << "once copied, the Edit menu offers Paste";
    QTest::keyClick(&tree, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u) << "the copy is confirmed once";
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_EQ(line->GetChild(targetAddress), target) << "the target stays where it was";
        EXPECT_EQ(target->GetName(), copiedName);
        EXPECT_EQ(line->GetChild(sourceAddress), source);
    }

    // The source dropped on the corridor in the Groups pane joins it.
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    CXNode* corridor = CorridorOf(AppRoot());
    ASSERT_NE(corridor, nullptr);
    const uint32_t corridorGroup = corridor->GetID();
    ASSERT_FALSE(source->IsInGroup(corridorGroup, 0));
    const int row = RowNamed(*list, "Sample corridor");
    ASSERT_NE(row, -1);
    std::unique_ptr<QMimeData> data;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        data = CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(source)},
                                                                CClipboardDataWrapper::SourceIdOf(&tree));
    }
    ASSERT_NE(data, nullptr);
    QAbstractItemView& view = list->ReportView();
    view.scrollTo(list->Model().index(row, 0));
    QApplication::processEvents();
    const QPoint point = view.visualRect(list->Model().index(row, 0)).center();
    ASSERT_EQ(view.indexAt(point).row(), row) << "the point is on the corridor's row";
    EXPECT_EQ(list->OnDragOver(data.get(), 0, point), CMyDropTarget::kEffectMove);
    EXPECT_NE(list->OnDrop(data.get(), CMyDropTarget::kEffectMove, point), 0u);
    EXPECT_TRUE(source->IsInGroup(corridorGroup, 0));

    // Saved and opened again: both hold.
    auto again = SaveAndReopen(frame);
    ASSERT_NE(again, nullptr);
    CXParent* reopenedLine = FirstLine();
    ASSERT_NE(reopenedLine, nullptr);
    CXNode* pasted = reopenedLine->GetChild(targetAddress);
    CXNode* dropped = reopenedLine->GetChild(sourceAddress);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(pasted->GetName(), copiedName);
    EXPECT_TRUE(dropped->IsInGroup(corridorGroup, 0));
    again->CloseFrame();
}

TEST_F(PasteAndDropFrameTest, APaletteProductDroppedOnALineIsInsertedAtItsFirstFreeAddress)
{
    GetApplicationState().SetUserMode(0x8000000);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51469);
    DevicePalette* palette = frame->Palette();
    ASSERT_NE(palette, nullptr);
    frame->OnCommand(51440);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    Activate(*frame, tree);
    QTreeWidgetItem* gear = palette->FindCategoryItem(4);
    ASSERT_NE(gear, nullptr);
    ASSERT_GT(gear->childCount(), 0);
    const std::unique_ptr<QMimeData> data = palette->MakeDragData(gear->child(0));
    ASSERT_NE(data, nullptr);

    uint32_t firstFree = 0;
    const size_t before = line->GetChildCount();
    ASSERT_TRUE(line->FindFreeAddress(firstFree));
    QTreeWidgetItem* lineItem = tree.FindNodeItem(line);
    ASSERT_NE(lineItem, nullptr);
    const QPoint point = tree.visualItemRect(lineItem).center();
    EXPECT_EQ(tree.OnDragOver(data.get(), 0, point), CMyDropTarget::kEffectCopy);
    EXPECT_NE(tree.OnDrop(data.get(), CMyDropTarget::kEffectCopy, point), 0u);
    CXNode* inserted = line->GetChild(firstFree);
    ASSERT_NE(inserted, nullptr) << "a device at the line's first free address";
    EXPECT_GT(line->GetChildCount(), before);

    // With Shift held the insert dialog decides how many and their description.
    const std::vector<CXNode*> present = ChildrenOf(line);
    bool answered = false;
    AnswerInsertDialog("2", "Spare", answered);
    QTest::keyPress(frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(tree.OnDragOver(data.get(), CMyDropTarget::kKeyShift, point), CMyDropTarget::kEffectCopy);
    EXPECT_NE(tree.OnDrop(data.get(), CMyDropTarget::kEffectCopy, point), 0u);
    QTest::keyRelease(frame->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(answered);
    const std::vector<CXNode*> added = NewChildren(line, present);
    ASSERT_EQ(added.size(), 2u);
    for (const CXNode* node : added)
        EXPECT_EQ(node->GetName(1).rfind("Spare", 0), 0u) << node->GetName(1);
    frame->CloseFrame();
}

namespace {

// A DALI line of the second router with a luminaire at address 0, made as a
// design's line would be: a paste of the first line's luminaire 0 onto it
// finds its address taken.
CXParent* SecondRoutersLine(CSysXRoot* root, const CXNode* like)
{
    if (root == nullptr || root->GetRouters().size() < 2 || like == nullptr)
        return nullptr;
    CXDomain* router = root->GetRouters()[1];
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    CXParent* line = nullptr;
    for (CXNode* child : ChildrenOf(router))
        if (child->GetFamily() == NF_DaliSubnet && (line = dynamic_cast<CXParent*>(child)) != nullptr)
            break;
    if (line == nullptr) {
        uint32_t id = 0;
        while (router->GetChild(id) != nullptr)
            ++id;
        line = dynamic_cast<CXParent*>(sampledesign::Place(*router, CProductId(SF_DaliSubnet, 0), id, "Second line"));
    }
    if (line == nullptr)
        return nullptr;
    if (line->GetChild(0) == nullptr && sampledesign::Place(*line, like->GetProductId(), 0, "Kept") == nullptr)
        return nullptr;
    return line;
}

} // namespace

// Ctrl+C and Ctrl+V in the device tree as a user meets them: a refused paste
// tells why in the system's words and changes nothing; a luminaire pasted on
// a line where its address is taken is added at a free address or copied onto
// the node there, as the user answers, and the copy is saved with the design.
TEST_F(PasteAndDropFrameTest, ARefusedPasteSaysWhyAndAPasteOnALineAddsOrReplaces)
{
    ReportCopies();
    std::unique_ptr<CCmdHandler> frame;
    CXTreeDevice* shown = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDeviceTree(frame, shown));
    CXTreeDevice& tree = *shown;
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    CXNode* led = line->GetChild(0);
    CXNode* ballast = line->GetChild(6);
    ASSERT_NE(led, nullptr);
    ASSERT_NE(ballast, nullptr);
    ASSERT_EQ(ballast->GetSubFamily(), static_cast<uint32_t>(SF_FluorescentBallast));
    ASSERT_NE(led->GetSubFamily(), ballast->GetSubFamily());
    const std::string ledName = led->GetName();
    const CLang& lang = GetLang();

    // The user clicks the source, copies, clicks the target and pastes; the
    // keys go wherever the focus is.
    const auto click = [&](CXNode* node) { ClickNode(*frame, tree, node); };
    const auto copyAndPaste = [&](CXNode* source, CXNode* target, std::vector<int32_t> answers) {
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = std::move(answers);
        click(source);
        PressCtrl(Qt::Key_C);
        click(target);
        EXPECT_TRUE(tree.hasFocus()) << "the tree keeps the focus once its node is selected";
        PressCtrl(Qt::Key_V);
    };

    const struct {
        const char* what;
        CXNode* source;
        CXNode* target;
        uint32_t reason;
    } refused[] = {
        {"a fluorescent ballast's settings onto an LED driver", ballast, led, NodeCopier::kNotSameSubtype},
        {"a luminaire onto its own line", led, line, NodeCopier::kSameNode},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const size_t notices = GetUserNotifications().GetNotifications().size();
        const uint32_t devices = line->GetChildCount();
        // Copy, then close the report.
        copyAndPaste(c.source, c.target, {6, 2});
        ASSERT_EQ(dialogs.buttonQuestions.size(), 2u) << "the confirmation, then the report";
        EXPECT_NE(lang.GetText(c.reason), lang.GetText(NodeCopier::kCopyFailed));
        ASSERT_NO_FATAL_FAILURE(ExpectReported(dialogs.buttonQuestions[1].text, c.reason, notices));
        EXPECT_EQ(line->GetChildCount(), devices);
        EXPECT_EQ(led->GetName(), ledName);
        EXPECT_EQ(led->GetSubFamily(), static_cast<uint32_t>(SF_LED));
    }

    // Onto a line of the second router, where address 0 is taken.
    CXParent* other = SecondRoutersLine(AppRoot(), led);
    ASSERT_NE(other, nullptr);
    CXNode* kept = other->GetChild(0);
    ASSERT_NE(kept, nullptr);
    const std::string keptName = kept->GetName();
    ASSERT_NE(keptName, ledName);
    QApplication::processEvents();
    const std::vector<CXNode*> present = ChildrenOf(other);
    // Copy, then "Add a new node".
    copyAndPaste(led, other, {6, 256});
    ASSERT_EQ(dialogs.buttonQuestions.size(), 2u) << "the confirmation, then the address question";
    EXPECT_NE(dialogs.buttonQuestions[1].text.find(ledName), std::string::npos) << dialogs.buttonQuestions[1].text;
    EXPECT_EQ(dialogs.buttonQuestions[1].buttons.size(), 3u);
    const std::vector<CXNode*> added = NewChildren(other, present);
    ASSERT_EQ(added.size(), 1u) << "a copy at a free address";
    CXNode* copy = added.front();
    const uint32_t copyAddress = copy->GetID();
    EXPECT_NE(copyAddress, 0u);
    EXPECT_EQ(copy->GetName(), ledName);
    EXPECT_EQ(copy->GetSubFamily(), led->GetSubFamily());
    EXPECT_EQ(kept->GetName(), keptName) << "the node at the taken address is left alone";
    EXPECT_EQ(line->GetChild(0), led) << "the source stays where it was";

    // Copy, then "Replace the existing node": the node there takes the settings and keeps its place.
    const uint32_t count = other->GetChildCount();
    copyAndPaste(led, other, {6, 128});
    ASSERT_EQ(dialogs.buttonQuestions.size(), 2u);
    EXPECT_EQ(other->GetChildCount(), count);
    EXPECT_EQ(other->GetChild(0), kept);
    EXPECT_EQ(kept->GetName(), ledName);

    // Saved and opened again, the added copy is there.
    const uint32_t otherRouter = other->GetParent()->GetID();
    const uint32_t otherId = other->GetID();
    auto again = SaveAndReopen(frame);
    ASSERT_NE(again, nullptr);
    CSysXRoot* root = AppRoot();
    ASSERT_NE(root, nullptr);
    auto* router = dynamic_cast<CXParent*>(root->GetChild(otherRouter));
    ASSERT_NE(router, nullptr);
    auto* reopened = dynamic_cast<CXParent*>(router->GetChild(otherId));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetChild(copyAddress), nullptr);
    EXPECT_EQ(reopened->GetChild(copyAddress)->GetName(), ledName);
    EXPECT_EQ(reopened->GetChild(0)->GetName(), ledName);
    again->CloseFrame();
}

// Nodes copied in a design that was closed since (the design opened again
// from its file) are gone: Ctrl+V says so and changes nothing.
TEST_F(PasteAndDropFrameTest, APasteOfNodesFromADesignClosedSinceSaysTheyAreGone)
{
    ReportCopies();
    std::unique_ptr<CCmdHandler> frame;
    CXTreeDevice* shown = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDeviceTree(frame, shown));
    CXTreeDevice& tree = *shown;
    const auto click = [&](CXNode* node) { ClickNode(*frame, tree, node); };
    ASSERT_NE(FirstLine(), nullptr);
    click(FirstLine()->GetChild(0));
    PressCtrl(Qt::Key_C);

    ASSERT_EQ(frame->FileCommands().OpenDesignFile(sample, AppRoot()), 0u);
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    const uint32_t devices = line->GetChildCount();
    const size_t notices = GetUserNotifications().GetNotifications().size();
    dialogs.buttonQuestions.clear();
    dialogs.buttonAnswers = {2};
    click(line);
    PressCtrl(Qt::Key_V);

    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u) << "only the report: there is nothing to confirm";
    ASSERT_NO_FATAL_FAILURE(ExpectReported(dialogs.buttonQuestions[0].text, NodeCopier::kParameterError, notices));
    EXPECT_EQ(line->GetChildCount(), devices);
    frame->CloseFrame();
}

namespace {

// What a router holds, by child: its name and, for a container, its children's names.
std::vector<std::string> Contents(CXNode* router)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    std::vector<std::string> contents;
    for (CXNode* child : ChildrenOf(router)) {
        std::string row = std::to_string(child->GetID()) + " " + child->GetName(0) + ":";
        for (CXNode* grandchild : ChildrenOf(child))
            row += " " + std::to_string(grandchild->GetID()) + "=" + grandchild->GetName(0);
        contents.push_back(row);
    }
    return contents;
}

} // namespace

// A router copied with Ctrl+C and pasted with Ctrl+V on another router of its
// product: the other takes its settings, its lines with their devices and its
// own routing entries, schedules and conditions, keeps its built-in entries
// and its groups' records, and the design saved keeps the copy. Pasted again,
// where the lines are no longer empty, the copy is refused with its reason
// before anything changes.
TEST_F(PasteAndDropFrameTest, ARouterPastedOnAnotherCopiesItsLinesAndLogicOrSaysWhyNot)
{
    ReportCopies();
    std::unique_ptr<CCmdHandler> frame;
    CXTreeDevice* shown = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDeviceTree(frame, shown));
    CXTreeDevice& tree = *shown;
    CSysXRoot* root = AppRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->GetRouters().size(), 2u);
    CXDomain* source = root->GetRouters()[0];
    CXDomain* target = root->GetRouters()[1];
    ASSERT_NE(source->GetGTIN(), 0u);
    ASSERT_EQ(source->GetGTIN(), target->GetGTIN()) << "the sample's routers are of one product";
    CXParent* entries = target->GetRoutingsContainer();
    CXParent* groups = target->GetGroupsContainer();
    ASSERT_NE(entries, nullptr);
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(entries->GetChildNode(0), nullptr);
    ASSERT_TRUE(entries->GetChildNode(0)->IsOutOfBoxItem()) << "every router has its built-in entries";
    const CXNode* builtIn = entries->GetChildNode(1);
    ASSERT_NE(builtIn, nullptr);
    const std::string builtInName = builtIn->GetName();
    const std::vector<CXNode*> groupRecords = ChildrenOf(groups);
    ASSERT_FALSE(groupRecords.empty());
    ASSERT_FALSE(ChildrenOf(source->GetGroupsContainer()).empty());
    source->SetName("Copied router", true);
    const auto copyAndPaste = [&](std::vector<int32_t> answers) {
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = std::move(answers);
        ASSERT_TRUE(tree.ShowNode(source, true, true));
        Activate(*frame, tree);
        QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(tree.ShowNode(target, true, true));
        QTest::keyClick(&tree, Qt::Key_V, Qt::ControlModifier);
    };

    // Copy.
    size_t notices = GetUserNotifications().GetNotifications().size();
    copyAndPaste({6, 2});
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u) << "the confirmation, and no report of a failure";
    EXPECT_EQ(GetUserNotifications().GetNotifications().size(), notices) << "nothing to report";
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(target->GetName(), "Copied router");
        // Every line with its devices, every list of entries and the
        // conditions; the groups' records stay the target's own, and so do its
        // built-in entries.
        for (CXNode* child : ChildrenOf(source)) {
            SCOPED_TRACE(child->GetName());
            CXNode* copy = target->GetChild(child->GetID());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetFamily(), child->GetFamily());
            if (copy == groups)
                continue;
            for (CXNode* grandchild : ChildrenOf(child)) {
                CXNode* copied = dynamic_cast<CXParent*>(copy)->GetChild(grandchild->GetID());
                ASSERT_NE(copied, nullptr) << grandchild->GetName();
                if (!copied->IsOutOfBoxItem()) {
                    EXPECT_EQ(copied->GetName(), grandchild->GetName());
                }
            }
        }
        EXPECT_EQ(entries->GetChildNode(1), builtIn);
        EXPECT_EQ(builtIn->GetName(), builtInName);
        EXPECT_EQ(ChildrenOf(groups), groupRecords);
        EXPECT_FALSE(IsChangesPending()) << "the change reached the application root";
    }

    // Again, onto the lines it now holds: refused, and nothing changes.
    source->SetName("Renamed since", true);
    const std::vector<std::string> expected = Contents(target);
    notices = GetUserNotifications().GetNotifications().size();
    copyAndPaste({6, 2});
    ASSERT_EQ(dialogs.buttonQuestions.size(), 2u) << "the confirmation, then the report";
    ASSERT_NO_FATAL_FAILURE(ExpectReported(dialogs.buttonQuestions[1].text, NodeCopier::kTargetNotEmpty, notices));
    EXPECT_EQ(Contents(target), expected);
    EXPECT_EQ(target->GetName(), "Copied router") << "not even the router's own settings";

    // Two luminaires onto the copied line, where both addresses are taken: the
    // first replaces the node at its address, the question for the second is
    // closed. The copy made is not reported as nothing copied.
    CXNode* first = source->GetChild(0);
    auto* copiedLine = dynamic_cast<CXParent*>(target->GetChild(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(copiedLine, nullptr);
    CXNode* one = dynamic_cast<CXParent*>(first)->GetChild(0);
    CXNode* two = dynamic_cast<CXParent*>(first)->GetChild(1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(copiedLine->GetChild(0), nullptr);
    ASSERT_NE(copiedLine->GetChild(1), nullptr);
    one->SetName("First of two", true);
    two->SetName("Second of two", true);
    dialogs.buttonQuestions.clear();
    dialogs.buttonAnswers = {6, 128, 2};
    ASSERT_TRUE(tree.ShowNode(one, true, true));
    ASSERT_TRUE(tree.ShowNode(two, true, false));
    Activate(*frame, tree);
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(tree.ShowNode(copiedLine, true, true));
    notices = GetUserNotifications().GetNotifications().size();
    QTest::keyClick(&tree, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.buttonQuestions.size(), 3u) << "the confirmation, then the address question for each";
    EXPECT_EQ(copiedLine->GetChild(0)->GetName(), "First of two");
    EXPECT_NE(copiedLine->GetChild(1)->GetName(), "Second of two");
    for (size_t i = notices; i < GetUserNotifications().GetNotifications().size(); ++i)
        EXPECT_EQ(GetUserNotifications().GetNotifications()[i].Message.find(GetLang().GetText(3158)),
                  std::string::npos)
            << GetUserNotifications().GetNotifications()[i].Message;
    const std::vector<std::string> saved = Contents(target);

    // Saved and opened again, the copy is there.
    const uint32_t targetId = target->GetID();
    auto again = SaveAndReopen(frame);
    ASSERT_NE(again, nullptr);
    root = AppRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetChild(targetId), nullptr);
    EXPECT_EQ(Contents(root->GetChild(targetId)), saved);
    again->CloseFrame();
}
