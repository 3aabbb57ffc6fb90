/*
 * Drives a real CXList over a sample design with simulated mouse and keyboard input, and checks
 * its rows, source path, selection, edits, drags and calls to its frame. The fixture shows the
 * groups container of the local domain, while a recording frame and recording dialogs take the
 * place of the surroundings. A changed node reaches its row through queued observer notifications,
 * so a test changes the node, calls Pump and then looks at the rows. The live answer and the
 * application mode are global state, which TearDown puts back.
 */
#include "ui/trees/XList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/records/ProductId.h"
#include "model/XParent.h"
#include "settings/MachineProfile.h"
#include "system/XDomain.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/WaitUntil.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/XListFrame.h"
#include "ui/trees/XListModel.h"

namespace {

constexpr int32_t kNodeMenuItem = 57634; // what the stand-in frame's node menu holds

// Stands in for the frame around the list. It keeps the last arguments or counts the calls, so a
// test can read after an action what the list asked for.
class RecordingListFrame : public IXListFrame {
public:
    void SetSelectionSourceWnd(CXList* list, bool /*force*/) override { source = list; }
    void SetListPaneTitle(CXList* /*list*/, const std::string& text) override { title = text; }
    // While this answers true, EditDelete stops before it asks the user.
    bool ConfirmPropertiesChanges() override { return applyingEdits; }
    void StepProgress() override { ++steps; }
    void RemoveProgressFromStatusBar() override { ++progressRemoved; }
    void SetTranslateAccelerators(bool on) override { accelerators.push_back(on); }
    void TrackContextMenu(CXList* /*list*/, int x, int y) override
    {
        // Copied during the call, because a test looks at the items only after the list's command
        // has returned.
        menuItems = ContextMenuItems();
        menuAt = QPoint(x, y);
        ++menus;
    }
    void GetNodeMenuItems(CXNode* /*node*/, bool /*single*/, std::vector<MenuItem>& items,
                          uint32_t /*callerFlag*/) override
    {
        // One known item, which the keyboard menu test expects at the end of the menu.
        items.emplace_back(kNodeMenuItem, 1);
    }
    bool GoToReference(const std::string& reference, bool clear) override
    {
        references.push_back(reference);
        cleared = clear;
        return true;
    }

    CXList* source = nullptr;
    std::string title;
    bool applyingEdits = false;
    int steps = 0;
    int progressRemoved = 0;
    // Kept as a history and not as a last value: an edit has to switch the accelerators off and
    // then on again, which reads {false, true}.
    std::vector<bool> accelerators;
    std::vector<MenuItem> menuItems;
    QPoint menuAt;
    int menus = 0;
    std::vector<std::string> references;
    bool cleared = false;
};

// A list that takes no group as its source.
class NoGroupsList : public CXList {
public:
    // A null node is refused as well, before its sub-family is asked for.
    bool AcceptsSource(CXNode* node) override { return node != nullptr && node->GetSubFamily() != SF_Group; }
};

// Lives outside the fixture because the query installed in SetUp is a lambda that captures
// nothing. Tests set it together with an application mode.
bool g_localLive = false;

// Each test gets its own design and a visible list whose root is the groups container. The
// pointers offices and corridor belong to the design, so no test uses them after it has deleted
// their group.
class XListTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        // A widget needs the application object, so this comes before the list is made.
        TestQtApp();
        SampleDesignTest::SetUp();
        SetUserDialogs(&dialogs);
        SetLocalNodeLiveQuery([] { return g_localLive; });
        groups = design->GetLocalDomain()->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        offices = groups->GetChild(sampledesign::kSampleGroups[0]);
        corridor = groups->GetChild(sampledesign::kSampleGroups[1]);
        ASSERT_NE(offices, nullptr);
        ASSERT_NE(corridor, nullptr);
        list = Make<CXList>();
        // The clipboard outlives a single test, so content left by an earlier one is dropped.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The list goes first, while the design it shows and the frame and dialogs it uses still
        // exist.
        list.reset();
        g_localLive = false;
        GetApplicationState().SetApplicationMode(0);
        // The query stays installed after the fixture is gone, so one that asks the real local
        // node replaces the test's own.
        SetLocalNodeLiveQuery([] { return GetLocalNode().IsLive(); });
        SetUserDialogs(nullptr);
        SampleDesignTest::TearDown();
    }

    // Builds a list of the given type, so a test can also run a derived one. The frame is set
    // before Populate, because the title that filling the list produces has to reach it.
    // SetSourceNode sets the root and Populate fills the rows; a test that wants another root
    // repeats both in this order.
    template <typename List>
    std::unique_ptr<List> Make()
    {
        auto made = std::make_unique<List>();
        made->SetFrame(&frame);
        made->resize(600, 400);
        made->show();
        made->SetSourceNode(groups);
        made->Populate(groups);
        return made;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->Model().rowCount(); ++row)
            names.push_back(list->Model().RowAt(row).texts[0].toStdString());
        return names;
    }
    // Gives the first row with this text in column 0, or -1 when there is none. Row numbers change
    // with sorting, adding and deleting, so they are looked up again after such a step.
    int RowNamed(const std::string& name) const
    {
        const std::vector<std::string> names = Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    // Replaces the selection and makes the first given row the current one. An empty vector only
    // clears the selection; the current row then stays where it was.
    void SelectRows(std::vector<int> rows)
    {
        QItemSelectionModel* selection = list->ReportView().selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(list->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection just made.
        if (!rows.empty())
            selection->setCurrentIndex(list->Model().index(rows.front(), 0), QItemSelectionModel::NoUpdate);
    }
    uint32_t RefOf(CXNode* node)
    {
        // References are taken under the global node lock, as tests with other threads change the
        // nodes under it too.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        return ObjectRefs::RefFor(node);
    }
    // Delivers the queued notifications now, on the calling thread. Until then a row may still
    // show the old state of its node.
    void Pump() { GetObserverNotification().DispatchPending(); }
    void ClickHeader(int column)
    {
        QHeaderView* header = list->ReportView().header();
        // Aims at the middle of the section, since a press near its edge would start a resize and
        // not a sort.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }
    // As a user double-clicks: the view sees the first click before the double click.
    void DoubleClick(const QPoint& point)
    {
        QWidget* viewport = list->ReportView().viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    }
    // The open edit box; a closed one may wait for its deletion.
    QLineEdit* Editor() const
    {
        for (QLineEdit* editor : list->ReportView().findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Opens a row's node and waits, because the drill may not be finished when the double click
    // returns. The condition is a path of exactly two entries, so this works only from a list that
    // stands at its root. A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void DrillInto(int row)
    {
        DoubleClick(list->ReportView().visualRect(list->Model().index(row, 0)).center());
        ASSERT_TRUE(WaitUntil([&] {
            QApplication::processEvents();
            return list->SourcePath().Size() == 2;
        }));
    }

    RecordingDialogs dialogs;
    RecordingListFrame frame;
    CXParent* groups = nullptr;
    CXNode* offices = nullptr;
    CXNode* corridor = nullptr;
    // Declared after the frame and the dialogs, so it is also destroyed before them.
    std::unique_ptr<CXList> list;
};

} // namespace

TEST_F(XListTest, TheGroupsContainerShowsARowPerGroupWithItsCaptionsAndTitle)
{
    EXPECT_EQ(list->Model().rowCount(), static_cast<int>(groups->GetChildCount()));
    EXPECT_NE(RowNamed("Sample offices"), -1);
    EXPECT_NE(RowNamed("Sample corridor"), -1);
    EXPECT_EQ(frame.title, groups->GetName(0));
    std::string caption;
    // Compared with the language text and not with a literal, so the check holds whichever
    // language is loaded.
    EXPECT_EQ(list->Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              GetLang().GetTextTitle(caption, 1891));
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_EQ(list->SourcePath().First(), RefOf(groups));
    EXPECT_EQ(list->RowOf(offices), RowNamed("Sample offices"));
    EXPECT_EQ(list->Model().RowAt(list->RowOf(offices)).ref, RefOf(offices)) << "a row holds its node's reference";
}

TEST_F(XListTest, TheFirstHeaderClickSortsDescendingTheNextAscending)
{
    // Every click flips one direction flag that all columns share. The four clicks, on columns 0,
    // 1, 0 and 0, give descending, ascending, descending, ascending.
    ClickHeader(0);
    EXPECT_TRUE(list->SortsDescending());
    // Descending by name puts "Sample offices" before "Sample corridor", as o comes after c.
    EXPECT_LT(RowNamed("Sample offices"), RowNamed("Sample corridor"));
    ClickHeader(1); // the direction belongs to the list, not to the column
    EXPECT_FALSE(list->SortsDescending());
    EXPECT_LT(RowNamed("Sample offices"), RowNamed("Sample corridor")) << "group 1 before group 2";
    ClickHeader(0);
    ClickHeader(0);
    EXPECT_FALSE(list->SortsDescending());
    EXPECT_LT(RowNamed("Sample corridor"), RowNamed("Sample offices"));
    for (CXNode* node : {offices, corridor})
        EXPECT_EQ(list->Model().RowAt(list->RowOf(node)).ref, RefOf(node)) << "the handles follow the rows";
}

TEST_F(XListTest, ColumnWidthsSurviveARebuildAndAreSavedAsFourNumbers)
{
    // An unusual width set by hand; Populate builds the rows anew and has to leave it alone.
    list->ReportView().header()->resizeSection(1, 173);
    list->Populate(groups);
    EXPECT_EQ(list->ReportView().header()->sectionSize(1), 173);
    EXPECT_EQ(list->GetColumnWidth(1), 173u);
    list->SaveColumnWidths();
    EXPECT_EQ(GetMachineProfile().GetString(CXListColumns::kWidthsEntry, ""),
              CXListColumns::FormatWidths(list->ColumnWidths()));
    // The machine profile outlasts the list, so the default widths are written back for the tests
    // that follow.
    GetMachineProfile().SetString(CXListColumns::kWidthsEntry, CXListColumns::kDefaultWidths);
}

TEST_F(XListTest, DoubleClickDrillsInBackReselectsTheGroupAndEscapeAtTheRootDoesNothing)
{
    const int row = RowNamed("Sample corridor");
    ASSERT_NO_FATAL_FAILURE(DrillInto(row));
    EXPECT_EQ(list->SourcePath().Last(), RefOf(corridor));
    EXPECT_EQ(list->GetCommandState(CXListRules::kBack).enabled, true);

    // Unlike the drill, going back is complete when the key event returns, so nothing is waited
    // for.
    QTest::keyClick(&list->ReportView(), Qt::Key_Escape);
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_EQ(list->GetSelectedRefs(), std::vector<uint32_t>{RefOf(corridor)}) << "the group left is selected";

    const std::vector<std::string> before = Names();
    QTest::keyClick(&list->ReportView(), Qt::Key_Escape);
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_EQ(Names(), before);
    EXPECT_FALSE(list->GetCommandState(CXListRules::kBack).enabled);
}

TEST_F(XListTest, AnEscapeThatEndsAnEditDoesNotGoBack)
{
    // From the local node down into its groups container.
    CXNode* local = design->GetLocalDomain();
    // The fixture's root has nothing before it in the path. Starting one level higher gives Escape
    // an entry to return to, so a wrong step back would show.
    list->SetSourceNode(local);
    ASSERT_TRUE(list->Populate(local));
    const int row = list->RowOf(groups);
    ASSERT_NE(row, -1);
    ASSERT_NO_FATAL_FAILURE(DrillInto(row));
    EXPECT_EQ(list->SourcePath().Last(), RefOf(groups));
    SelectRows({RowNamed("Sample offices")});
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Only the press goes to the edit box, which ends the edit. The release then arrives at the
    // view, which must not take it for an Escape of its own; the complete key click further down
    // does go back.
    QTest::keyPress(editor, Qt::Key_Escape);
    QTest::keyRelease(&list->ReportView(), Qt::Key_Escape);
    EXPECT_EQ(list->SourcePath().Size(), 2u) << "the Escape belonged to the edit";
    QTest::keyClick(&list->ReportView(), Qt::Key_Escape);
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_EQ(list->GetSelectedRefs(), std::vector<uint32_t>{RefOf(groups)});
}

TEST_F(XListTest, ASourceTheListRefusesChangesNothing)
{
    // Destroyed before the new list is made. The assignment alone would build the new one while
    // the old one still used the same frame.
    list.reset();
    list = Make<NoGroupsList>();
    const std::vector<std::string> before = Names();
    EXPECT_FALSE(list->Populate(offices));
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    // A double click is the second way to the same refusal. The events are processed before the
    // checks, so a drill that was only queued would have run by then.
    DoubleClick(list->ReportView().visualRect(list->Model().index(RowNamed("Sample offices"), 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_EQ(Names(), before);
}

TEST_F(XListTest, ANullSourceLetsGoOfTheRootAndLeavesTheRows)
{
    // Drilling in and going back first means that the root let go of below is one the list has
    // returned to.
    ASSERT_NO_FATAL_FAILURE(DrillInto(RowNamed("Sample offices")));
    list->Back();
    list->SetSourceNode(nullptr);
    EXPECT_TRUE(list->SourcePath().Empty());
    EXPECT_EQ(list->Model().rowCount(), static_cast<int>(groups->GetChildCount()));
    // Clears what is queued so far, so that an add code found below can only come from the group
    // placed next.
    Pump();
    CXNode* added = sampledesign::Place(*groups, CProductId(SF_Group, 0), 7, "Sample stairs");
    ASSERT_NE(added, nullptr);
    uint32_t low = 0;
    uint32_t high = 0;
    // Read without another Pump, because dispatching would use up the pending codes and a
    // registration left behind would go unnoticed.
    list->GetPendingCodes(low, high);
    EXPECT_EQ(low & ONT_AddNode, 0u) << "the root no longer tells the list";
}

TEST_F(XListTest, TheViewModesShareOneModelAndCheckTheCurrentOne)
{
    EXPECT_EQ(list->GetViewMode(), CXListRules::kReportView);
    SelectRows({0});
    list->OnCommandUI(52917);
    EXPECT_EQ(list->GetViewMode(), 52917u);
    EXPECT_EQ(&list->CurrentView(), &list->IconView());
    // Both views stand on one model, so a change of mode swaps the widget and needs no second set
    // of rows.
    EXPECT_EQ(list->IconView().model(), list->ReportView().model());
    EXPECT_EQ(list->IconView().iconSize(), QSize(64, 64));
    EXPECT_EQ(list->GetCommandState(52917), (CXListRules::CommandState{false, true}));
    EXPECT_EQ(list->GetCommandState(52913), (CXListRules::CommandState{true, false}));
    list->OnCommandUI(52913);
    EXPECT_EQ(&list->CurrentView(), &list->ReportView());
}

TEST_F(XListTest, F2RenamesOnlyWhenAllowedAndTheRowFollowsTheNodesUpdate)
{
    const int row = RowNamed("Sample offices");
    SelectRows({row, RowNamed("Sample corridor")});
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    EXPECT_EQ(Editor(), nullptr) << "two selected";

    // The mode is tested while the local node counts as live, hence the two settings together.
    g_localLive = true;
    GetApplicationState().SetApplicationMode(1);
    SelectRows({row});
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    EXPECT_EQ(Editor(), nullptr) << "application mode 1";
    g_localLive = false;
    GetApplicationState().SetApplicationMode(0);

    // The row is still selected from the refused attempt, so the mode and the live answer are all
    // that changed.
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "Sample offices");
    EXPECT_EQ(editor->maxLength(), 63);
    // A single entry also shows that the two refused F2 keys left the accelerators alone.
    EXPECT_EQ(frame.accelerators, std::vector<bool>{false}) << "the keys reach the edit box";
    editor->setText("Sample open plan");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return Editor() == nullptr;
    }));
    EXPECT_EQ(frame.accelerators, (std::vector<bool>{false, true}));
    // The edit writes to the node and not to the row. The row changes only when the node's own
    // update is dispatched, the same way a rename from elsewhere arrives.
    EXPECT_EQ(offices->GetName(), "Sample open plan");
    EXPECT_EQ(list->Model().RowAt(row).texts[0].toStdString(), "Sample offices") << "until the update arrives";
    Pump();
    EXPECT_EQ(list->Model().RowAt(row).texts[0].toStdString(), "Sample open plan");
}

TEST_F(XListTest, EscapeDiscardsAnEditAndTheSameTextChangesNothing)
{
    const int row = RowNamed("Sample corridor");
    SelectRows({row});
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    // The text differs from the name, so an edit taken by mistake would show in the node.
    Editor()->setText("Sample hall");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return Editor() == nullptr;
    }));
    EXPECT_EQ(corridor->GetName(), "Sample corridor");
    EXPECT_EQ(list->SourcePath().Size(), 1u) << "the Escape belonged to the edit";

    // Empties the queue before the second edit, so that an update code found afterwards could only
    // come from that edit.
    Pump();
    QTest::keyClick(&list->ReportView(), Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return Editor() == nullptr;
    }));
    uint32_t low = 0;
    uint32_t high = 0;
    list->GetPendingCodes(low, high);
    EXPECT_EQ(low & ONT_UpdateNode, 0u) << "nothing was written";
}

TEST_F(XListTest, TheFallbackDeleteAsksOnceAndDeletesTheSelectionInListOrder)
{
    SelectRows({RowNamed("Sample offices"), RowNamed("Sample corridor")});
    frame.applyingEdits = true;
    list->EditDelete();
    EXPECT_TRUE(dialogs.asked.empty()) << "property edits are being applied";

    frame.applyingEdits = false;
    // One question covers the whole selection: the count is 1 after the No and 2 after the Yes,
    // although two groups are selected.
    dialogs.answer = DA_No;
    list->EditDelete();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, GetLang().GetText(1249));
    EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(1235));
    EXPECT_NE(groups->GetChild(sampledesign::kSampleGroups[0]), nullptr);

    CaptureLog();
    dialogs.answer = DA_Yes;
    list->EditDelete();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    // The nodes are gone as soon as EditDelete returns, while their rows are checked only after
    // the Pump.
    EXPECT_EQ(groups->GetChild(sampledesign::kSampleGroups[0]), nullptr);
    EXPECT_EQ(groups->GetChild(sampledesign::kSampleGroups[1]), nullptr);
    EXPECT_EQ(LinesContaining("Assert in file List").size(), 1u) << "the fallback's own report";
    // Two groups are visited and the progress moves between visits, so 2 - 1 = 1 step.
    EXPECT_EQ(frame.steps, 1) << "after every visit but the last";
    EXPECT_EQ(frame.progressRemoved, 1);
    Pump();
    EXPECT_EQ(RowNamed("Sample offices"), -1);
    EXPECT_EQ(RowNamed("Sample corridor"), -1);
}

TEST_F(XListTest, ADragCarriesTheSelectionInListOrderAndTheListsSourceId)
{
    const int officesRow = RowNamed("Sample offices");
    const int corridorRow = RowNamed("Sample corridor");
    SelectRows({corridorRow, officesRow});
    std::unique_ptr<QMimeData> data = list->MakeDragData();
    ASSERT_NE(data, nullptr);
    std::vector<uint32_t> refs;
    uint32_t source = 0;
    ASSERT_TRUE(CClipboardDataWrapper::Get().ReadObjectRefs(data.get(), refs, source));
    // The expected order is worked out from the row numbers, so the test holds whichever group
    // stands first and does not depend on the order of selecting.
    const std::vector<uint32_t> inOrder = officesRow < corridorRow
                                              ? std::vector<uint32_t>{RefOf(offices), RefOf(corridor)}
                                              : std::vector<uint32_t>{RefOf(corridor), RefOf(offices)};
    EXPECT_EQ(refs, inOrder);
    EXPECT_EQ(source, CClipboardDataWrapper::SourceIdOf(list.get()));
    EXPECT_NE(source, 0u);

    SelectRows({});
    // An empty selection gives no data object at all, not an empty one.
    EXPECT_EQ(list->MakeDragData(), nullptr);
}

TEST_F(XListTest, DragsAreRefusedInLiveModesOrWithoutReferencesAndAimAtTheShownNodeOverEmptySpace)
{
    SelectRows({RowNamed("Sample offices")});
    std::unique_ptr<QMimeData> data = list->MakeDragData();
    ASSERT_NE(data, nullptr);
    // Five pixels above the lower edge of the viewport. This is empty space only as long as the
    // rows do not fill the list.
    const QPoint empty(10, list->ReportView().viewport()->height() - 5);
    const QPoint onOffices = list->ReportView().visualRect(list->Model().index(RowNamed("Sample offices"), 0)).center();
    EXPECT_EQ(list->DragTargetRefAt(empty), RefOf(groups));
    EXPECT_EQ(list->DragTargetRefAt(onOffices), RefOf(offices));

    // The answer is 0, yet the highlight moves to the row. The highlight is therefore what tells a
    // drag that was considered from one turned away earlier, which also returns 0.
    EXPECT_EQ(list->OnDragOver(data.get(), 0, onOffices), 0u) << "the rules refuse for now";
    EXPECT_EQ(list->Model().DropHighlight(), RowNamed("Sample offices"));
    list->OnDragLeave();
    EXPECT_EQ(list->Model().DropHighlight(), -1);

    // Plain text carries no object references. OnDragLeave has just cleared the highlight, so -1
    // afterwards means that this drag never set it.
    QMimeData text;
    text.setText("offices");
    EXPECT_EQ(list->OnDragOver(&text, 0, onOffices), 0u);
    EXPECT_EQ(list->Model().DropHighlight(), -1) << "refused before the highlight moves";

    g_localLive = true;
    // Mode 2 refuses drags although CanStartRename allows a rename in it; the two rules differ on
    // this mode.
    GetApplicationState().SetApplicationMode(2);
    EXPECT_EQ(list->OnDragOver(data.get(), 0, onOffices), 0u);
    EXPECT_EQ(list->Model().DropHighlight(), -1);
    // The drop has to refuse by itself and may not rely on the drag over having done so.
    EXPECT_EQ(list->OnDrop(data.get(), 2, onOffices), 0u);
}

TEST_F(XListTest, APasteAimsAtTheOneSelectedNodeOrTheShownNode)
{
    SelectRows({RowNamed("Sample offices"), RowNamed("Sample corridor")});
    EXPECT_EQ(list->PasteTargetRef(), 0u);
    SelectRows({});
    EXPECT_EQ(list->PasteTargetRef(), RefOf(groups));
    SelectRows({RowNamed("Sample corridor")});
    EXPECT_EQ(list->PasteTargetRef(), RefOf(corridor));
}

TEST_F(XListTest, FindAndTheKeyboardMenuGoThroughTheFrame)
{
    SelectRows({RowNamed("Sample corridor")});
    list->OnPaneCommand(CXListRules::kFind);
    std::string reference;
    {
        // The lock covers only the reading of the identifier; the commands before and after it run
        // without the test holding the lock.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        reference = corridor->GetIdentifierText();
    }
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(frame.references, std::vector<std::string>{reference});
    EXPECT_TRUE(frame.cleared);

    list->OnForwardCommand(CXListRules::kKeyboardContextMenu, 0);
    ASSERT_EQ(frame.menus, 1);
    ASSERT_FALSE(frame.menuItems.empty());
    EXPECT_EQ(frame.menuItems.back().commandId, kNodeMenuItem);
    // A menu opened by key has no mouse position, so it appears at the centre of the selected row,
    // here in the coordinates of the viewport.
    const QRect rect = list->ReportView().visualRect(list->Model().index(RowNamed("Sample corridor"), 0));
    EXPECT_EQ(frame.menuAt, rect.center());

    SelectRows({});
    list->OnForwardCommand(CXListRules::kKeyboardContextMenu, 0);
    EXPECT_EQ(frame.menus, 1) << "nothing selected, no menu";
}

TEST_F(XListTest, TheListFollowsGroupsAddedRenamedAndDeletedOnOtherThreads)
{
    // The thread is joined at once, so nothing runs in parallel with the checks. What matters is
    // that the change is made off the UI thread, while the rows change in the Pump on this one.
    std::thread([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        corridor->SetName("Sample hallway", true);
        sampledesign::Place(*groups, CProductId(SF_Group, 0), 7, "Sample stairs");
    }).join();
    Pump();
    EXPECT_NE(RowNamed("Sample hallway"), -1);
    EXPECT_EQ(RowNamed("Sample stairs"), RowNamed("Sample hallway") + 1) << "after its previous sibling";
    EXPECT_EQ(list->GetSelectedRefs().size(), 1u) << "a new row is the only one selected";

    std::thread([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        groups->DeleteChildNode(offices, 6);
    }).join();
    Pump();
    EXPECT_EQ(RowNamed("Sample offices"), -1);
    // Rows below a deleted one move up. Resolving each row's reference and asking for the row of
    // that node has to lead back to the same number, otherwise rows and references have come
    // apart.
    for (int row = 0; row < list->Model().rowCount(); ++row) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        EXPECT_EQ(list->RowOf(ObjectRefs::Resolve(list->Model().RefAt(row))), row);
    }
}

TEST_F(XListTest, RemovingTheShownNodeShowsThePreviousEntry)
{
    ASSERT_NO_FATAL_FAILURE(DrillInto(RowNamed("Sample corridor")));
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListTest");
        // Deletes the node whose content is on display. After the Pump the path has dropped from
        // two entries to one, and the rows are those of the groups container again.
        groups->DeleteChildNode(corridor, 6);
    }
    Pump();
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_NE(RowNamed("Sample offices"), -1);
    EXPECT_EQ(RowNamed("Sample corridor"), -1);
}
