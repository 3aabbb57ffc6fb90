// The routing and scheduler views offscreen on a design's containers: the
// rows follow the container through the pump, the Ctrl+F filter and Escape,
// a header double-click sorts, in-place edits store names and reference
// numbers, deleting asks once for every selected range, the template
// commands write the selected entries and make entries from the file, and a
// dropped router shows its own container.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "model/RoutingEntryInsertCommands.h"
#include "model/XParent.h"
#include "system/XDomain.h"
#include "tests/support/DistributionTestBed.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "ui/trees/ClipboardRules.h"
#include "settings/UserNotification.h"
#include "foundation/UserDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingView.h"
#include "ui/grids/SchedulerView.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"

namespace {

constexpr uint8_t kSceneLink = 6;
// The answers that the replaced question hook gives. ConfirmDelete hands the same number back
// through its out parameter.
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

// Runs real views without real dialogs: the hooks record what the view wanted to ask or show and
// reply from answer and templatePath, which a test sets before it sends the command.
class RoutingEntryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp(); // before the first widget
        GridShellHooks hooks;
        // Title and content are kept as one string per question, so the size of questions is the
        // number of times the user was asked.
        hooks.taskMessage = [this](const std::string& title, const std::string&, const std::string& content,
                                   uint32_t) {
            questions.push_back(title + "|" + content);
            return answer;
        };
        // An empty templatePath plays a cancelled dialog, which is the result 2; any other path is
        // chosen with the result 0. The recorded mode is 0 when a template is to be written and 1
        // when one is to be read.
        hooks.templateFileDialog = [this](const FileDialogSettings& settings, std::string* path) {
            dialogModes.push_back(settings.mode);
            *path = templatePath;
            return templatePath.empty() ? 2u : 0u;
        };
        hooks.setPaneTitle = [this](int paneId, const std::string& title) {
            titles.emplace_back(paneId, title);
            return true;
        };
        // The hooks are registered under this fixture and capture it, so TearDown has to clear
        // them under the same key before the fixture is gone.
        SetGridShellHooks(this, std::move(hooks));
    }
    void TearDown() override
    {
        // The view goes first, while the hooks it may still call and the containers it observes
        // exist.
        view.reset();
        ClearGridShellHooks(this);
    }

    // A scene link between two groups, with a name, a reference number and a condition reference.
    CXEvent* AddLink(uint32_t address, uint16_t triggerGroup, uint16_t actionGroup, const std::string& name,
                     uint32_t condition = 0)
    {
        CXEvent* entry = bed.AddEntry(address, {kSceneLink, 1u << 8, triggerGroup}, 45);
        if (entry != nullptr) {
            // The group fills the upper 16 bits and the action code the lowest byte: action group
            // 2 gives 0x00020106. The shift binds tighter than the bitwise or, so no further
            // brackets are needed.
            entry->SetRecordWord(CXEventBase::kWordAction,
                                 static_cast<uint32_t>(actionGroup) << 16 | 0x0100 | kSceneLink, false);
            entry->SetName(name, false);
            // The reference number equals the address, so the unsorted view, which goes by
            // reference number, lists the entries in address order.
            entry->SetRefNumber(address, false);
            if (condition != 0)
                entry->SetConditionRef(condition, false);
        }
        return entry;
    }

    // A created routing view on the design's routing entries, laid out offscreen.
    void OpenRoutingView()
    {
        view = std::make_unique<CRoutingView>();
        // A failed assertion leaves just this helper, so the tests call it through
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(view->Create(nullptr), 0);
        view->resize(900, 400);
        view->show();
        view->SetObservedNode(bed.designRoutings);
        // Setting the node merely queues the filling of the rows; without the pump the view would
        // still be empty when the test reads it.
        GetObserverNotification().DispatchPending();
    }

    // The names of the shown rows, the built-in entries apart.
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (int32_t row = 0; row < view->GetRowCount(); ++row) {
            CXNode* node = view->GetRowNode(0, row);
            // Addresses 0 and 1 belong to built-in entries, which the design may hold on its own.
            // Leaving them out lets a test list its own entries alone.
            if (node != nullptr && node->GetAddress() >= 2)
                names.push_back(view->CellText(2, row));
        }
        return names;
    }
    // Gives the first row with this name in column 2, or -1. Sorting, renaming and deleting move
    // rows, so a row number is looked up again after each of them.
    int32_t RowNamed(const std::string& name)
    {
        for (int32_t row = 0; row < view->GetRowCount(); ++row)
            if (view->CellText(2, row) == name)
                return row;
        return -1;
    }
    // Selects a data row's reference cell; add keeps the ranges chosen before.
    void SelectRow(int32_t row, bool add)
    {
        // The selection counts the header as row 0, so data row 0 is selected as 1. A name that
        // was not found, -1, would select the header.
        view->Selection().SelectCellAt(0, row + 1, false, false, add, 0, false);
    }
    // A header cell has no data row and carries -1, which ConfirmDelete takes as a range that
    // starts above the first row.
    GridCellHit HeaderHit(int32_t column)
    {
        GridCellHit hit;
        hit.kind = GCK_ColumnHeader;
        hit.modelColumn = column;
        hit.modelRow = -1;
        return hit;
    }
    GridCellHit DataHit(int32_t column, int32_t row)
    {
        GridCellHit hit;
        hit.kind = GCK_Data;
        hit.modelColumn = column;
        hit.modelRow = row;
        return hit;
    }
    std::string Header(int32_t column)
    {
        std::string text;
        view->GetColumnHeaderText(&text, column, 0, 0);
        return text;
    }

    distributiontest::DistributionBed bed;
    TempFolder folder{"tessary-routing-view"};
    // Held by the base class, so that the same fixture can run the routing view and the scheduler
    // view.
    std::unique_ptr<CRoutingEntryView> view;
    std::vector<std::string> questions;
    std::vector<uint8_t> dialogModes;
    std::vector<std::pair<int, std::string>> titles;
    std::string templatePath;
    // Yes unless a test says otherwise, so commands that ask go through by default.
    int32_t answer = kYes;
};

TEST_F(RoutingEntryViewTest, TheRowsFollowTheContainerThroughThePump)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample one"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Sample one"}));

    // A model change adds a rebuild that the pump carries out.
    ASSERT_NE(AddLink(11, 1, 2, "Sample two"), nullptr);
    // The test queues the rebuild itself and the rows change when the pump runs, not at this call.
    view->AddPendingCodes(ONT_Rebuild, 0);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Sample one", "Sample two"}));

    // No container: no rows.
    view->SetObservedNode(nullptr);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(RoutingEntryViewTest, TheFilterKeepsTheEntriesOfItsGroupsConditionOrNameAndEscapeShowsAll)
{
    // The condition has to exist at address 4 before the entry at 12 refers to it.
    ASSERT_NE(bed.AddCondition(4), nullptr);
    // The four entries are laid out for the cases: 5 occurs once as trigger and once as action
    // group, 3 and 7 are the ends of a range, 6 is in no entry, and the last one has group 0 on
    // both sides and a name in lower case.
    ASSERT_NE(AddLink(10, 5, 9, "Sample five to nine"), nullptr);
    ASSERT_NE(AddLink(11, 3, 7, "Sample three to seven"), nullptr);
    ASSERT_NE(AddLink(12, 8, 5, "Sample eight to five", 4), nullptr);
    ASSERT_NE(AddLink(13, 0, 0, "sample lower case"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());

    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    // For G:3:7 the first entry fits by its trigger 5, the second by 3 or 7 and the third by its
    // action 5, so one group inside the range is enough. G:6:6 finds nothing although 5 and 7 lie
    // right beside it.
    const Case cases[] = {
        // Trigger or action group 5.
        {"G:5", {"Sample five to nine", "Sample eight to five"}},
        // Between 3 and 7, both ends included.
        {"G:3:7", {"Sample five to nine", "Sample three to seven", "Sample eight to five"}},
        {"G:6:6", {}},
        // Three numbers set no range: both 0.
        {"G:1:2:3", {"sample lower case"}},
        {"C:4", {"Sample eight to five"}},
        // Any other text is a part of the name, case counting.
        {"to", {"Sample five to nine", "Sample three to seven", "Sample eight to five"}},
        {"sample", {"sample lower case"}},
    };
    for (const Case& c : cases) {
        // A new filter replaces the one before and does not narrow it: C:4 leaves one row, and the
        // next text shows three again.
        view->ApplyFilterText(c.text);
        EXPECT_EQ(ShownNames(), c.shown) << c.text;
        EXPECT_EQ(view->LastFilterText(), c.text);
    }

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the view and handled before the call returns, so the window needs no
    // keyboard focus and no pump.
    QApplication::sendEvent(view.get(), &escape);
    EXPECT_EQ(ShownNames().size(), 4u) << "Escape shows every entry again";
}

TEST_F(RoutingEntryViewTest, EveryHeaderCellIsTopAlignedAndNotDrawnCentred)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample one"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    CGridDimensions& dimensions = view->OwnDimensions();
    for (int32_t column = 0; column < view->GetColumnCount(); ++column) {
        // Row 0 of the dimensions is the header, so the first data row further down is row 1.
        const GridCellFormat* header = dimensions.GetCellFormat(column, 0);
        ASSERT_NE(header, nullptr) << column;
        EXPECT_EQ(header->verticalAlign, 0) << column;
        EXPECT_EQ(header->drawnCentred, 0) << column;
    }
    // The data rows keep the grid's own alignment (bottom).
    const GridCellFormat* data = dimensions.GetCellFormat(0, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->verticalAlign, 2);
}

TEST_F(RoutingEntryViewTest, AHeaderDoubleClickSortsAndMarksTheHeader)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample b"), nullptr);
    ASSERT_NE(AddLink(11, 1, 2, "Sample c"), nullptr);
    ASSERT_NE(AddLink(12, 1, 2, "Sample a"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    // Taken before any sorting, because the mark is appended to this text.
    const std::string plain = Header(2);
    // Direction 0: by reference number.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Sample b", "Sample c", "Sample a"}));

    struct Step {
        int32_t column;
        std::vector<std::string> names;
        std::string mark;
    };
    // Sorted by name, the entries read a, b, c, while their reference numbers give b, c, a, so a
    // sort that did nothing would be seen. The third step shows that there are two directions and
    // no way back to the unsorted order by repeating the click.
    const Step steps[] = {
        // A new column starts ascending.
        {2, {"Sample a", "Sample b", "Sample c"}, " +"},
        // The same column again turns the direction.
        {2, {"Sample c", "Sample b", "Sample a"}, " -"},
        {2, {"Sample a", "Sample b", "Sample c"}, " +"},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(view->NotifyGridDoubleClickCell(HeaderHit(step.column)));
        EXPECT_EQ(ShownNames(), step.names) << step.mark;
        EXPECT_EQ(Header(2), plain + step.mark);
    }
    // Another column starts at 1 again and the name header loses its mark.
    view->NotifyGridDoubleClickCell(HeaderHit(1));
    EXPECT_EQ(Header(2), plain);
    // The mark is the last two characters, a blank and the sign.
    EXPECT_EQ(Header(1).substr(Header(1).size() - 2), " +");
}

TEST_F(RoutingEntryViewTest, EditsStoreTheNameAndTheReferenceOfEditableCellsOnly)
{
    CXEvent* entry = AddLink(10, 1, 2, "Sample old");
    ASSERT_NE(entry, nullptr);
    // An entry at a built-in address.
    if (bed.designRoutings->GetChildNode(1) == nullptr) {
        // The design may come with its own entry at address 1, so one is added just when it is
        // missing.
        ASSERT_NE(AddLink(1, 1, 2, "Sample built-in"), nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    const int32_t row = RowNamed("Sample old");
    ASSERT_GE(row, 0);
    // The built-in entry is expected in the first row; the assertion below checks this before the
    // row is used as an example of a cell that cannot be edited.
    const int32_t builtIn = 0;
    ASSERT_EQ(view->GetRowNode(0, builtIn)->GetAddress(), 1u);

    struct Editable {
        int32_t column;
        int32_t row;
        bool editable;
    };
    // Column 0 with the reference number and column 2 with the name can be edited, the other two
    // tried here cannot. In a built-in entry's row not even the name can.
    for (const Editable& c : {Editable{0, row, true}, Editable{2, row, true}, Editable{1, row, false},
                              Editable{4, row, false}, Editable{2, builtIn, false}}) {
        EXPECT_EQ(view->IsCellEditable(DataHit(c.column, c.row)), c.editable) << c.column << "," << c.row;
    }
    EXPECT_FALSE(view->IsCellEditable(HeaderHit(2)));

    // The text after the name, from " @ " on, is no part of the name; it is removed before the
    // name is stored.
    view->SetCellText("Sample new @ 1.2", 2, row, 0, 0, 0);
    EXPECT_EQ(entry->GetName(), "Sample new") << "the address part is cut off";
    const int32_t renamed = RowNamed("Sample new");
    ASSERT_GE(renamed, 0);

    // The cell counts from 1 and the entry from 0, so typing 42 stores 41 and the cell shows 42
    // again.
    view->SetCellText("42", 0, renamed, 0, 0, 0);
    EXPECT_EQ(entry->GetRefNumber(), 41u) << "the cell shows the number plus 1";
    EXPECT_EQ(view->CellText(0, renamed), "42");
    // 0 has no number below it to store. 4294967297 is 2 to the power of 32 plus 1 and would
    // become 1 if it were cut to 32 bits, so the range has to be checked before the conversion. In
    // each case the old number stays.
    for (const char* refused : {"0", "x", "4294967297", "-3"}) {
        view->SetCellText(refused, 0, renamed, 0, 0, 0);
        EXPECT_EQ(entry->GetRefNumber(), 41u) << refused;
    }
}

TEST_F(RoutingEntryViewTest, DeletingAsksOnceForEveryRangeAndKeepsTheEntriesOnNo)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample first"), nullptr);
    ASSERT_NE(AddLink(11, 1, 2, "Sample second"), nullptr);
    ASSERT_NE(AddLink(12, 1, 2, "Sample third"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());

    struct Case {
        int32_t answer;
        std::vector<std::string> left;
    };
    // No comes first because it must leave all three entries in place for the second round.
    for (const Case& c : {Case{kNo, {"Sample first", "Sample second", "Sample third"}},
                          Case{kYes, {"Sample second"}}}) {
        answer = c.answer;
        questions.clear();
        // The first call replaces the old selection and the second adds a range of its own, so the
        // row between them is in neither and survives the Yes.
        SelectRow(RowNamed("Sample first"), false);
        SelectRow(RowNamed("Sample third"), true);
        view->OnDeleteCommand();
        EXPECT_EQ(questions.size(), 1u) << "one question for both ranges";
        EXPECT_EQ(ShownNames(), c.left);
    }
    // The rows alone could be out of date, so the container is checked as well.
    std::vector<uint32_t> ids = distributiontest::DistributionBed::Ids(bed.designRoutings);
    EXPECT_EQ(ids, (std::vector<uint32_t>{11}));
}

TEST_F(RoutingEntryViewTest, ADeleteFromTheHeaderRowCoversTheRowsFromTheTop)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample first"), nullptr);
    ASSERT_NE(AddLink(11, 1, 2, "Sample second"), nullptr);
    ASSERT_NE(AddLink(12, 1, 2, "Sample third"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    const int32_t second = RowNamed("Sample second");
    GridCellHit last = DataHit(0, second);
    int32_t word = 0;
    // The range runs from the header, row -1, to the second entry and so takes in every row above
    // it. The result is false although the entries were deleted; the user's answer comes back in
    // word.
    EXPECT_FALSE(view->ConfirmDelete(HeaderHit(0), last, &word));
    EXPECT_EQ(word, kYes);
    // The built-in entries refuse to go; the rows above the last one selected went.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Sample third"}));
    EXPECT_EQ(distributiontest::DistributionBed::Ids(bed.designRoutings), (std::vector<uint32_t>{12}));
}

TEST_F(RoutingEntryViewTest, TheTemplateCommandsWriteTheSelectionAndMakeEntriesFromIt)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample first"), nullptr);
    ASSERT_NE(AddLink(11, 3, 4, "Sample second"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());

    // Cancelled: nothing is written.
    SelectRow(RowNamed("Sample first"), false);
    // The third argument extends the range begun by the line before, so both entries are selected.
    view->Selection().SelectCellAt(0, RowNamed("Sample second") + 1, true, false, false, 0, false);
    // templatePath is still empty, so the dialog reports a cancel. The command counts as handled
    // all the same and returns 1.
    EXPECT_EQ(view->OnGridCommand(CRoutingEntryView::kCreateTemplateCommand, 1), 1);
    EXPECT_EQ(dialogModes, (std::vector<uint8_t>{0}));

    templatePath = folder / "two.json";
    // The selection has survived the cancelled attempt, so both entries are written without
    // selecting them again.
    view->OnGridCommand(CRoutingEntryView::kCreateTemplateCommand, 1);
    ASSERT_TRUE(std::filesystem::exists(templatePath));

    // Read back after one question: two more entries with their groups moved by 100.
    questions.clear();
    view->OnGridCommand(CRoutingEntryView::kCreateFromTemplateCommand, 1);
    EXPECT_EQ(dialogModes.back(), 1);
    EXPECT_EQ(questions.size(), 1u);
    // The two entries from the file are added to the two that were there; reading a template
    // replaces nothing.
    EXPECT_EQ(distributiontest::DistributionBed::Ids(bed.designRoutings).size(), 4u);
    EXPECT_EQ(ShownNames().size(), 4u) << "the rows show the new entries";
    // The groups 1 to 4 of the template became 101 to 104. The first two entries lie outside this
    // range, so the two rows left are the new ones.
    view->ApplyFilterText("G:101:104");
    EXPECT_EQ(ShownNames().size(), 2u);

    // Answered No: nothing more is made.
    answer = kNo;
    view->OnGridCommand(CRoutingEntryView::kCreateFromTemplateCommand, 1);
    EXPECT_EQ(distributiontest::DistributionBed::Ids(bed.designRoutings).size(), 4u);
}

TEST_F(RoutingEntryViewTest, AnInsertCommandMakesAnEntryOfItsKindAtAFreeAddressAndSelectsIt)
{
    // Takes the first address after the built-in ones, so the command has to look further for a
    // free one.
    ASSERT_NE(AddLink(2, 1, 2, "Sample taken"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    const int32_t before = view->GetRowCount();
    // The same command twice: the second run must also pass over the address that the first has
    // just used.
    for (const int32_t command : {51607, 51607}) {
        view->OnPaneCommand(command);
        CXNode* made = view->GetSelectedNode();
        ASSERT_NE(made, nullptr) << command;
        EXPECT_EQ(made->GetParent(), bed.designRoutings);
        EXPECT_NE(made->GetAddress(), 2u) << "a free address";
        // The command number decides the action code of the new entry, through the same mapping
        // that the model offers.
        EXPECT_EQ(static_cast<int>(dynamic_cast<CXEventBase*>(made)->GetActionCode()),
                  InsertCommandToNodeKind(static_cast<uint32_t>(command)));
    }
    EXPECT_EQ(view->GetRowCount(), before + 2);
}

TEST_F(RoutingEntryViewTest, CopyPutsTheSelectedEntryOnTheClipboardAndAPastedRouterShowsItsEntries)
{
    CXEvent* entry = AddLink(10, 1, 2, "Sample copied");
    ASSERT_NE(entry, nullptr);
    if (bed.designRoutings->GetChildNode(1) == nullptr) {
        ASSERT_NE(AddLink(1, 1, 2, "Sample built-in"), nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    // Whatever was copied earlier is removed, or the check for a refused copy could find old
    // references.
    QApplication::clipboard()->clear();

    // A built-in entry is never copied.
    view->Selection().SelectCellAt(0, 1, false, false, false, 0, true);
    // There is a selected node, so the copy below is refused because of the entry and not for want
    // of a selection.
    ASSERT_NE(view->GetSelectedNode(), nullptr);
    view->EditCopy();
    std::vector<uint32_t> refs;
    EXPECT_FALSE(CClipboardDataWrapper::Get().GetObjectRefs(QApplication::clipboard()->mimeData(), refs));

    view->Selection().SelectCellAt(0, RowNamed("Sample copied") + 1, false, false, false, 0, true);
    ASSERT_EQ(view->GetSelectedNode(), entry);
    view->EditCopy();
    ASSERT_TRUE(CClipboardDataWrapper::Get().GetObjectRefs(QApplication::clipboard()->mimeData(), refs));
    {
        // References are made and resolved under the global lock. The scope ends before the view
        // is called again, so the lock is not held while the view works.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_EQ(refs.size(), 1u);
        EXPECT_EQ(ObjectRefs::Resolve(refs[0]), entry);
    }

    // A router pasted onto the view shows that router's entries.
    CXDomain* router = bed.Routers()[1];
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(router)}, 0);
    }
    view->PasteObjectRefs();
    // The view changes its container during the paste itself; just the rows would have to wait for
    // the pump.
    EXPECT_EQ(view->ObservedNode(), router->GetRoutingsContainer());
}

TEST_F(RoutingEntryViewTest, ADroppedRouterShowsItsEntriesAndAnEntryOfTheOtherKindIsRefused)
{
    ASSERT_NE(AddLink(10, 1, 2, "Sample design entry"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    CXDomain* router = bed.Routers()[0];
    CSchedule* schedule = bed.AddSchedule(5, SK_Schedule, {9, 1u << 8, 3});
    uint32_t routerRef = 0;
    uint32_t scheduleRef = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        routerRef = ObjectRefs::RefFor(router);
        // A schedule that could not be made leaves 0, which the assertion before its use catches.
        scheduleRef = schedule != nullptr ? ObjectRefs::RefFor(schedule) : 0;
    }
    uint8_t state = 0;
    // With the third argument false the view says whether it would take the node and changes
    // nothing; with true it carries the drop out.
    EXPECT_TRUE(view->DropObjectRef(routerRef, 1, false, 0, &state));
    EXPECT_EQ(view->ObservedNode(), bed.designRoutings) << "only asked";
    ASSERT_NE(scheduleRef, 0u);
    // Refused even as a real drop: the routing view takes a router or a routing entry, and the
    // schedule is neither.
    EXPECT_FALSE(view->DropObjectRef(scheduleRef, 1, true, 0, &state)) << "a schedule is not a routing entry";

    EXPECT_TRUE(view->DropObjectRef(routerRef, 1, true, 0, &state));
    EXPECT_EQ(view->ObservedNode(), router->GetRoutingsContainer());
    // A live router's entries: the caption names the router.
    ASSERT_FALSE(titles.empty());
    // The caption is set at once with the new container, while the rows are filled by the pump
    // that follows.
    EXPECT_EQ(titles.back(), std::make_pair(CRoutingView::kPaneId,
                                            GetLang().GetText(CRoutingView::kTitleText) + " - " + router->GetFullName()));
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(RowNamed("Sample design entry"), -1);
}

TEST_F(RoutingEntryViewTest, ARefusedPasteNamesTheNodeThatWasToTakeIt)
{
    CXEvent* entry = AddLink(10, 1, 2, "Sample paste target");
    ASSERT_NE(entry, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenRoutingView());
    CSchedule* schedule = bed.AddSchedule(5, SK_Schedule, {9, 1u << 8, 3});
    ASSERT_NE(schedule, nullptr);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(schedule)}, 0);
    }
    RecordingDialogs dialogs;
    // The view's questions now go to the local object, so it has to be taken out again at the end
    // of the test, before it is destroyed.
    SetUserDialogs(&dialogs);
    SetCopyFailureReport(true);
    struct Case {
        const char* what;
        bool selectEntry;
        std::string target;
    };
    // The case without a selection must run first, since the selection made for the other one is
    // not undone. The target is the container's name in the one case and the entry's name in the
    // other.
    const Case cases[] = {
        {"nothing selected: the view's container", false, bed.designRoutings->GetName(0)},
        {"the selected entry", true, "Sample paste target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selectEntry) {
            view->Selection().SelectCellAt(0, RowNamed("Sample paste target") + 1, false, false, false, 0, true);
            ASSERT_EQ(view->GetSelectedNode(), entry);
        }
        dialogs.buttonQuestions.clear();
        // One answer for the one question expected in each round.
        dialogs.buttonAnswers = {2};
        // Notifications pile up over the rounds, so the test looks for one more than before and
        // reads the last.
        const size_t before = GetUserNotifications().GetNotifications().size();
        view->PasteObjectRefs();
        // The same sentence is shown twice: as it stands in the dialog, and set into a second text
        // for the notification.
        const std::string text = FillTextFormat(GetLang().GetText(3184), c.target);
        const auto notices = GetUserNotifications().GetNotifications();
        ASSERT_EQ(notices.size(), before + 1);
        EXPECT_EQ(notices.back().Message, FillTextFormat(GetLang().GetText(3160), text));
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, text);
    }
    SetUserDialogs(nullptr);
}

TEST_F(RoutingEntryViewTest, TheSchedulerViewSortsByAddressAndColoursSchedulesWithoutAGroup)
{
    // This view is neither sized nor shown; its rows and colours can be read without that.
    view = std::make_unique<CSchedulerView>();
    ASSERT_EQ(view->Create(nullptr), 0);
    // Added with the higher address first, so that ascending rows come from sorting and not from
    // the order of adding. The last number is the action group: 0 here, 4 in the next one.
    ASSERT_NE(bed.AddSchedule(7, SK_Schedule, {9, 1u << 8, 0}), nullptr);
    ASSERT_NE(bed.AddSchedule(3, SK_Schedule, {9, 1u << 8, 4}), nullptr);
    view->SetObservedNode(bed.designScheduler);
    GetObserverNotification().DispatchPending();
    std::vector<uint32_t> addresses;
    std::vector<bool> yellow;
    for (int32_t row = 0; row < view->GetRowCount(); ++row) {
        CXNode* node = view->GetRowNode(0, row);
        ASSERT_NE(node, nullptr);
        addresses.push_back(node->GetAddress());
        // A row without a colour of its own compares unequal to the yellow and so counts as not
        // yellow.
        yellow.push_back(view->GetCellColour(row) == std::optional<uint32_t>(0xFFFF85));
    }
    ASSERT_GE(addresses.size(), 2u);
    EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
    // Finds the row by its address, as the design may have further schedules that shift the row
    // numbers. The address has to be in the list, because its position is used as the index.
    const auto at = [&](uint32_t address) {
        return yellow[static_cast<size_t>(std::find(addresses.begin(), addresses.end(), address) - addresses.begin())];
    };
    EXPECT_TRUE(at(7)) << "no action group";
    EXPECT_FALSE(at(3));
}

} // namespace
