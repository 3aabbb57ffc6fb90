// The scene table pane on the sample design: the offices' group fills it, a typed level starts a scene edit that marks its row, and the
// stored level survives saving and opening the design again.
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QDropEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <iterator>
#include <string>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeServices.h"
#include "model/SystemOptions.h"
#include "model/XParent.h"
#include "model/queue/XQueue.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/SysXMessageNames.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/HistoryMessages.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/grids/GridCellCentre.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/IntensityPickerView.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/IdentifyView.h"
#include "ui/grids/SceneTable.h"
#include "ui/grids/SceneTableRules.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/GridViewState.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

// Adds to the sample frame the care of process-wide state: the start-up mode and the scene filter
// outlive a frame, so they are noted before a test changes them and put back or cleared after it.
class SceneTablePaneTest : public SampleFrameTest<> {
protected:
    // The start-up mode is set here, before a test body calls OpenSample, so that the main window
    // and its design come up under it.
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        // As an ordinary start leaves it: the router layout of 128 scenes.
        GetApplicationState().SetStartUpMode(5);
        // Noted before the test body runs, because several tests set the lock to 0 or 1 for their
        // own needs.
        m_Locked = SceneViewFilter::filterLocked;
    }
    // The frame is a local of the test body and is gone by now, so nothing on screen follows these
    // resets.
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_StartUpMode);
        // The filter is process-wide: the next test starts from its first state.
        SceneViewFilter::filterLocked = m_Locked;
        // A test that stops at a failed ASSERT can leave in the middle of a scene edit; ending it
        // here keeps the next test from starting inside one.
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::groupOnly = 0;
        SceneViewFilter::filterNode = nullptr;
        SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
        SampleFrameTest<>::TearDown();
    }

private:
    // The initialiser runs when the fixture is constructed, which is before SetUp, so it holds the
    // mode from before SetUp writes 5.
    const int32_t m_StartUpMode = GetApplicationState().GetStartUpMode();
    // Holds 1 only until SetUp replaces it with the lock's real state.
    uint8_t m_Locked = 1;
};

// Each round first hands out the queued observer notifications, then runs Qt's events, and only
// then asks the condition, so the condition sees what both have changed. Conditions may do work of
// their own: some assign the row or column they look for, others pass messages on. False means the
// state was not reached.
bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        return done();
    });
}

// Gives the model column, counted without the fixed header columns, of the first match. Columns
// without an object are passed over, and -1 tells that no column carries the name, which the
// callers also use to wait for a column to appear.
int32_t ColumnNamed(CSceneTable& table, const std::string& name)
{
    for (int32_t column = 0; column < table.GetColumnCount(); ++column)
        if (CXNode* node = table.GetColumnObject(static_cast<uint32_t>(column)); node != nullptr && node->GetName(0) == name)
            return column;
    return -1;
}

// Clicks the named row of the Groups pane, as the user picks a group there.
bool PickInGroupsPane(CCmdHandler& frame, const std::string& name)
{
    // The pane is shown before its list is asked for, and a missing list ends the pick with false
    // instead of a crash.
    if (!frame.ShowPane(51451) || frame.GroupsList() == nullptr)
        return false;
    CXList& list = *frame.GroupsList();
    int row = -1;
    // The condition looks the row up anew in each round and keeps it in row, so the index used
    // below is that of the round in which the list was both filled and visible.
    if (!PumpUntil([&] { return (row = sampleframe::RowNamed(list, name)) >= 0 && list.ReportView().isVisible(); }))
        return false;
    QTreeView& view = list.ReportView();
    const QModelIndex index = view.model()->index(row, 0);
    // The click goes to viewport coordinates, so a row further down has to be scrolled into view
    // before its rectangle is taken.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(index).center());
    // True says only that the click made the row current; whether the scene filter followed is for
    // the caller to check.
    return view.selectionModel()->currentIndex().row() == row;
}

// The global lock covers the search only and is released before the pointer is used. The pointer
// belongs to the loaded design, so a test that opens the design again has to look its nodes up
// again.
CXNode* NodeNamed(const std::string& name)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
    return sampleframe::FindNamed(CXNode::GetAppRoot(), name);
}

// Null both when no node has the name and when the first node with it is not a device.
CDevice* DeviceNamed(const std::string& name) { return dynamic_cast<CDevice*>(NodeNamed(name)); }

// Opens the scene table and waits until it shows the luminaire's column.
void ShowTableWith(CCmdHandler& frame, const std::string& luminaire, CSceneTable*& table, int32_t& column)
{
    // ASSERT needs a function returning void, so the results go out through table and column, and
    // a failure only leaves this function. Callers have to wrap the call in
    // ASSERT_NO_FATAL_FAILURE or ask HasFatalFailure.
    frame.OnCommand(CSceneTable::kPaneId);
    table = frame.GetSceneTable();
    ASSERT_NE(table, nullptr);
    // The columns follow the group filter with a delay, so the lookup is repeated; column ends as
    // the index found in the last round.
    ASSERT_TRUE(PumpUntil([&] {
        column = ColumnNamed(*table, luminaire);
        return column >= 0 && table->isVisible();
    })) << "the table shows " << luminaire;
}

// The table of the offices, shown, with the column of their first luminaire
// in column when asked for; null when it never showed them.
CSceneTable* OfficesTable(CCmdHandler& frame, int32_t* column = nullptr)
{
    // Unlike PickInGroupsPane this sets the group filter directly, for tests whose subject is not
    // the click in the Groups pane.
    CXNode* offices = NodeNamed("Sample offices");
    if (offices == nullptr)
        return nullptr;
    CViewManager::SetGroupToFilterBy(static_cast<uint16_t>(offices->GetID()), true);
    CSceneTable* table = nullptr;
    int32_t found = -1;
    ShowTableWith(frame, "Sample luminaire 1.1", table, found);
    // ShowTableWith returns nothing, so its failed ASSERT is only visible here; without this check
    // the caller would get a table that may not show the offices.
    if (::testing::Test::HasFatalFailure())
        return nullptr;
    // Written only on success: after a null result the caller's variable still has its old value.
    if (column != nullptr)
        *column = found;
    return table;
}

// The table's pane floats at 900 by 700, tall enough for 20 rows.
void FloatTable(CCmdHandler& frame, CSceneTable& table)
{
    // Tests that click cells or read pixels and cell formats call this first, so that enough rows
    // are laid out whatever size the docked pane had.
    QDockWidget* dock = frame.Panes().FindPane(CSceneTable::kPaneId);
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->resize(900, 700);
    // The new size reaches the table through events; cell positions taken before that would belong
    // to the old size.
    ASSERT_TRUE(PumpUntil([&] { return table.viewport()->height() > 400; }));
}

// The column first, from the first scene on.
void ScrollTo(CSceneTable& table, int32_t column)
{
    // Both scrolls count in model cells. The layout is redone at once, so that the hit tests and
    // cell centres a caller asks for next go by the new position: the wanted column then stands at
    // display column FixedDisplayColumns() and scene row 0 at display row FixedDisplayRows().
    table.SetModelColumnScroll(column);
    table.SetModelRowScroll(0);
    table.Layout();
}

// Follows one level the whole way: typed by keys it is pending, the store command makes it the
// device's stored level, and after a save it is read from a newly opened design. A percent is 512
// steps, so the typed 50 is 50 * 512 = 25600.
TEST_F(SceneTablePaneTest, ALevelTypedIntoTheFirstSceneIsStoredAndSaved)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    SceneViewFilter::filterLocked = 1;

    CXNode* offices = NodeNamed("Sample offices");
    ASSERT_NE(offices, nullptr);
    ASSERT_TRUE(PickInGroupsPane(*frame, "Sample offices")) << "the locked filter still takes the pane's pick";

    CSceneTable* table = nullptr;
    int32_t column = -1;
    ASSERT_NO_FATAL_FAILURE(ShowTableWith(*frame, "Sample luminaire 1.1", table, column))
        << "the offices' luminaires fill the table";
    // The scene context carries the group, so this shows that the pick reached the filter and not
    // only the list's selection.
    EXPECT_EQ(BigSceneType(SceneViewFilter::GetSceneContext()).Group(), offices->GetID());

    frame->resize(1600, 1200);
    ASSERT_NO_FATAL_FAILURE(FloatTable(*frame, *table));
    ScrollTo(*table, column);
    // After ScrollTo the first cell past the fixed columns and rows is the luminaire's cell in the
    // first scene.
    const QPoint cell = GridCellCentre(*table, table->FixedDisplayColumns(), table->FixedDisplayRows());
    ASSERT_FALSE(cell.isNull());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    // Each key goes where the focus is: the first opens the cell's editor.
    auto focused = [&] { return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : table->viewport(); };
    QTest::keyClick(focused(), '5');
    QTest::keyClick(focused(), '0');
    QTest::keyClick(focused(), Qt::Key_Return);

    CDevice* luminaire = DeviceNamed("Sample luminaire 1.1");
    ASSERT_NE(luminaire, nullptr);
    // Kept as a plain value, because it is needed again when this table and its window are gone.
    const uint32_t firstScene = table->SceneWordOfRow(0);
    EXPECT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(table->RowHeaderIcon(0), CSceneTable::kIconEditing);
    EXPECT_EQ(table->RowHeaderIcon(1), CSceneTable::kIconAvailable);
    // GetEditSceneLevel also fills in a colour. Its last argument picks the source: false reads
    // the level pending in the edit, true the one stored in the device.
    ColourValue colour;
    EXPECT_EQ(luminaire->GetEditSceneLevel(firstScene, colour, false), 25600) << "pending while edited";

    // Storing moves the pending level into the device and ends the edit, so the two checks below
    // belong together.
    ASSERT_TRUE(table->RunCommand(CSceneTable::kCmdStore));
    EXPECT_EQ(SceneViewFilter::editing, 0);
    EXPECT_EQ(luminaire->GetEditSceneLevel(firstScene, colour, true), 25600) << "stored";

    // Marks the design as changed ahead of the save command.
    CXNode::GetAppRoot()->SetBuildingFlag();
    frame->OnCommand(51504); // save
    frame->CloseFrame();
    // The first window is closed and destroyed before the second one opens the same design. From
    // here on table, offices and luminaire must not be used, which is why the device is looked up
    // again below.
    frame.reset();

    auto reopened = OpenSample();
    ASSERT_NE(reopened, nullptr);
    CDevice* again = DeviceNamed("Sample luminaire 1.1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetEditSceneLevel(firstScene, colour, true), 25600);
    reopened->CloseFrame();
}

// Every level on screen shows whole, "100" and "100.0" too (they showed
// "1..."), and a column's border is dragged in the header row of the names,
// not only in the first header row.
TEST_F(SceneTablePaneTest, LevelsShowWholeAndColumnBordersDragInEveryHeaderRow)
{
    // The first half compares cell formats after a paint, once for each way of showing
    // percentages; the second half drags a real border with mouse events in the last header row.
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(CSceneTable::kPaneId);
    CSceneTable* table = frame->GetSceneTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return table->GetColumnCount() > 1 && table->isVisible(); }));
    frame->resize(1600, 1200);
    ASSERT_NO_FATAL_FAILURE(FloatTable(*frame, *table));

    const int32_t fixedColumns = table->FixedDisplayColumns();
    const int32_t fixedRows = table->FixedDisplayRows();
    // The setting is static and so shared by all scene tables; the value found here is put back
    // after the loop.
    const bool decimals = CSceneTable::ShowsDecimals();
    for (const bool withDecimals : {false, true}) {
        SCOPED_TRACE(withDecimals ? "decimals" : "whole percentages");
        CSceneTable::SetShowsDecimals(withDecimals);
        // Layout and paint are repeated after the switch, so that the formats read below belong to
        // the new texts and not to those of the mode before.
        table->Layout();
        table->Paint(false, true);
        int full = 0;
        // Covers 20 rows of 3 columns, 60 cells in each mode, which is why the pane was made tall
        // enough first.
        for (int32_t row = fixedRows; row < fixedRows + 20; ++row) {
            for (int32_t column = fixedColumns; column < fixedColumns + 3; ++column) {
                // The text is asked for by model cell but the format by display cell; the hit
                // translates one into the other.
                const GridCellHit hit = table->HitAt(column, row, true);
                std::string text;
                table->GetCellTextData(&text, nullptr, hit.modelColumn, hit.modelRow, 0, 0);
                full += text == (withDecimals ? "100.0" : "100") ? 1 : 0;
                GridCellFormat* format = table->OwnDimensions().GetCellFormat(column, row);
                ASSERT_NE(format, nullptr);
                EXPECT_EQ(format->truncated, 0) << "\"" << text << "\" at " << column << "," << row << " in "
                                                << table->OwnDimensions().GetColumnWidth(column) << " pixels";
            }
        }
        // Keeps the loop from passing for nothing: if no cell held a full level, the widest text
        // would never have been measured.
        EXPECT_GT(full, 0) << "the sample has full levels on screen";
    }
    CSceneTable::SetShowsDecimals(decimals);

    // The border between the first two device columns, in the names' header row.
    const QPoint name = GridCellCentre(*table, fixedColumns, fixedRows - 1);
    ASSERT_FALSE(name.isNull());
    // Walks right from the middle of the name cell until the hit test names another column, so
    // border ends on the first pixel beyond the cell.
    int border = name.x();
    while (table->HitTestPoint(QPoint(border, name.y())).displayColumn == fixedColumns)
        ++border;
    // Two pixels back is inside the column again and within the strip that counts as its border,
    // as the next check confirms.
    const QPoint grab(border - 2, name.y());
    ASSERT_EQ(table->HitTestPoint(grab).zone, GridHitTest::ZoneColumnBorder);
    const int32_t before = table->OwnDimensions().GetColumnWidth(fixedColumns);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, grab);
    // A drag is reported with no button changed but the left one still held, so the event is built
    // by hand with NoButton and LeftButton in those two places.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 0)), QPointF(table->viewport()->mapToGlobal(grab + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(30, 0));
    // The width grows by the distance the mouse moved, 30 pixels, so it does not matter that the
    // grab was two pixels beside the border.
    EXPECT_EQ(table->OwnDimensions().GetColumnWidth(fixedColumns), before + 30);
    // The layout is stored as the window goes: the next tests find the width as it was.
    table->SetColumnWidth(fixedColumns, before);
    frame->CloseFrame();
}

// Stores two colours straight into a luminaire, paints the table and compares the pixel in the
// middle of each swatch with the colour the diagram gives for the same value.
TEST_F(SceneTablePaneTest, ASceneColourShowsAsASwatchOfItsCieDiagramColour)
{
    const CCieDiagram& diagram = ProgramCieDiagram();
    ASSERT_TRUE(diagram.GetPicture().IsValid());

    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PickInGroupsPane(*frame, "Sample offices"));
    CSceneTable* table = nullptr;
    int32_t column = -1;
    ASSERT_NO_FATAL_FAILURE(ShowTableWith(*frame, "Sample luminaire 1.3", table, column));
    CDevice* luminaire = DeviceNamed("Sample luminaire 1.3");
    ASSERT_NE(luminaire, nullptr);

    // One colour is given as a chromaticity, x 0.6 and y 0.35, the other as a temperature of 400
    // mirek, which is 1,000,000 / 400 = 2500 K.
    ColourValue reddish;
    reddish.SetXY(0.6, 0.35);
    ColourValue warm;
    warm.SetMirek(400);
    struct Case {
        const char* what;
        int32_t row;
        ColourValue colour;
        // Looked up with the coordinates the ColourValue gives back rather than with 0.6 and 0.35,
        // so that any rounding in its storage affects both sides alike.
        uint32_t expected;
    } cases[] = {
        {"chromaticity", 0, reddish, diagram.GetColourAtXY(reddish.GetX(), reddish.GetY())},
        {"colour temperature", 1, warm, diagram.GetColourAtTemperature(400)},
    };
    for (const Case& c : cases) {
        // Without this check a failed lookup would be compared with a pixel below and give a
        // misleading message.
        ASSERT_NE(c.expected, CLR_INVALID) << c.what;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        // Written directly to the device, without a scene edit, under the global lock. Each case
        // has its own row, so the second store does not replace the first.
        ASSERT_TRUE(luminaire->StoreSceneLevel(table->SceneWordOfRow(c.row), 25600, &c.colour, false)) << c.what;
    }

    frame->resize(1600, 1200);
    ASSERT_NO_FATAL_FAILURE(FloatTable(*frame, *table));
    ScrollTo(*table, column);
    // The pixels are read from the back buffer, so the paint has to come after the stores and the
    // scroll.
    table->Paint(false, true);
    const QImage image = table->BackBuffer();
    ASSERT_FALSE(image.isNull());
    for (const Case& c : cases) {
        const QPoint rowStart = GridCellCentre(*table, table->FixedDisplayColumns(), table->FixedDisplayRows() + c.row);
        ASSERT_FALSE(rowStart.isNull()) << c.what;
        // The luminaire's cell along the row, and the middle of its swatch.
        const int y = rowStart.y();
        // The absolute column counts the fixed columns too; taking them off gives the model
        // column, which can be compared with the one looked for.
        const auto inCell = [&](int x) {
            return table->HitTestPoint(QPoint(x, y)).absoluteColumn - table->FixedDisplayColumns() == column;
        };
        // Finds the cell's first and last pixel by hit tests, because the luminaire need not stand
        // in the first scrolling column. With left 200 and right 279 the width passed on is 279 -
        // 200 + 1 = 80.
        int left = 0;
        while (left < image.width() && !inCell(left))
            ++left;
        int right = left;
        while (right + 1 < image.width() && inCell(right + 1))
            ++right;
        // The scan stops at the image's width when no pixel belongs to the column, so an equal
        // value means the cell is not on screen.
        ASSERT_LT(left, image.width()) << c.what;
        // The swatch is used for its horizontal place alone, so a top of 0 and a height of 20 will
        // do; the pixel's height comes from the cell's centre.
        const SceneTableRules::Swatch swatch = SceneTableRules::SwatchFor(left, 0, right - left + 1, 20);
        EXPECT_EQ(image.pixelColor(swatch.left + swatch.width / 2, y), FromColourRef(c.expected)) << c.what;
    }
    frame->CloseFrame();
}

// Each pick has to set the filter's group and its group flag and to drop the scene, even though
// the filter is locked.
TEST_F(SceneTablePaneTest, AGroupPickedInTheGroupsPaneIsTheSceneViewsFilterGroup)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    SceneViewFilter::filterLocked = 1;
    struct Case {
        const char* group;
    };
    // The offices come again at the end, so that a pick is also checked when it returns to a group
    // chosen before.
    const Case cases[] = {{"Sample offices"}, {"Sample corridor"}, {"Sample offices"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        CXNode* group = NodeNamed(c.group);
        ASSERT_NE(group, nullptr);
        // A scene chosen before: the pick leaves the group and no scene.
        SceneViewFilter::SetSceneContext(BigSceneType(0, 0, 3, 0).Word());
        // Cleared before each pick, so that the 1 expected below can only come from this pick.
        SceneViewFilter::groupOnly = 0;
        ASSERT_TRUE(PickInGroupsPane(*frame, c.group));
        EXPECT_NE(SceneViewFilter::filterFlags & SceneViewFilter::FilterByGroup, 0);
        const BigSceneType context(SceneViewFilter::GetSceneContext());
        EXPECT_EQ(context.Group(), group->GetID());
        // 0xFF in the scene byte stands for no scene, so scene 3 set above is gone.
        EXPECT_EQ(context.SceneByte(), 0xFF);
        EXPECT_EQ(SceneViewFilter::groupOnly, 1);
        EXPECT_EQ(SceneViewFilter::filterLocked, 1) << "the pick does not unlock the filter";
    }
}

// Two steps are kept apart: choosing a column only changes the Identify pane's subject, and the
// command is what begins to signal. The state goes from 0 to 2 and back to 0.
TEST_F(SceneTablePaneTest, TheSceneTablesSelectedLuminaireIsTheIdentifySubjectAndF3IdentifiesIt)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51673);
    ASSERT_NE(frame->IdentifyView(), nullptr);
    ASSERT_TRUE(PickInGroupsPane(*frame, "Sample offices"));
    CSceneTable* table = nullptr;
    int32_t column = -1;
    ASSERT_NO_FATAL_FAILURE(ShowTableWith(*frame, "Sample luminaire 1.2", table, column));
    CDevice* luminaire = DeviceNamed("Sample luminaire 1.2");
    ASSERT_NE(luminaire, nullptr);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        // The flag is changed under the global lock, which is released again before the waits
        // below.
        luminaire->SetFlag(CXNode::Live, true);
    }

    // The column's name cell chosen, as a click on it chooses it.
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    table->viewport()->setFocus();
    // Header rows count from 0, and row 3 is the one with the luminaires' names. The selection is
    // made first and announced by the next call.
    table->SetSelectedNode(false, column, 3, GCK_ColumnHeader, false, false);
    table->NotifySelectionSource(GCK_ColumnHeader, false);
    ASSERT_TRUE(PumpUntil([&] { return table->GetSelectedNode() == luminaire; }));
    EXPECT_TRUE(PumpUntil([&] { return frame->IdentifyView()->Model().GetNode() == luminaire; }))
        << "the chosen column's luminaire is the subject";
    EXPECT_EQ(GetGridViewState().identifyState, 0u) << "choosing does not signal";

    // The command goes to the main window and not to the table, so the test makes sure first that
    // the table is the active pane.
    ASSERT_EQ(frame->GetActivePaneWnd(), table);
    frame->OnCommand(51605);
    EXPECT_EQ(frame->IdentifyView()->Model().GetNode(), luminaire);
    EXPECT_EQ(GetGridViewState().identifyState, 2u) << "F3 identifies the table's luminaire";
    // Ends the signalling that the command before it began, so that the state is 0 again before
    // the frame closes.
    frame->OnCommand(51602);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    frame->CloseFrame();
}

// Goes through an edit from its start to the discard: typed and pasted levels stay pending while
// the light already shows them, cells outside the edited scene are stored directly, larger pastes
// are refused, and a delete is stored at once.
TEST_F(SceneTablePaneTest, EditingASceneHoldsLevelsPendingUntilStored)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    int32_t column = -1;
    CSceneTable* table = OfficesTable(*frame, &column);
    ASSERT_NE(table, nullptr);
    CDevice* luminaire = DeviceNamed("Sample luminaire 1.1");
    ASSERT_NE(luminaire, nullptr);
    const uint32_t scene = table->SceneWordOfRow(0);
    ColourValue colour;
    // Read before the edit begins; the checks below compare with it to prove that a pending level
    // has not been stored.
    const uint16_t stored = luminaire->GetEditSceneLevel(scene, colour, true);

    // Opening the cell's editor starts the scene edit of its row.
    const GridCellHit hit{.modelColumn = column, .modelRow = 0, .kind = GCK_Data};
    // The call does more than answer: asking whether the cell can be edited already opens the edit
    // of its scene and makes that scene the context.
    EXPECT_TRUE(table->CanBeginEdit(hit, QPoint(), std::string(), QRect()));
    ASSERT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), scene);
    EXPECT_TRUE(IsOfflineSceneEditActive()) << "fixed-light and constant-light recalls wait for the edit's end";

    // The expected values are the percentage times 512: 50 gives 25600 and 40 gives 20480. The
    // pasted 150 is held at 100, which is 51200. With parts at 1 the colour in the last text is
    // left out, so its kind stays kColourNone.
    struct Case {
        const char* text;
        int32_t pasted;
        int32_t parts;
        uint16_t pending;
        uint8_t colourKind;
    } cases[] = {
        {"50", 0, 1, 25600, kColourNone},
        {"150", 1, 1, 51200, kColourNone}, // a pasted level is clamped
        {"40,0.31,0.33,-", 1, 1, 20480, kColourNone},
    };
    ASSERT_EQ(GetApplicationState().GetLiveOperationFlag(), 0);
    // Without their threads the queues from the root down to the luminaire hold what
    // was sent: the test hands it on, as the threads would.
    std::vector<CXQueue*> queues;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        // The walk goes up from the luminaire, and inserting at the front turns the order round,
        // so that the queue nearest the root comes first. What it passes down can then be handled
        // by the next queue in the same round.
        for (CXNode* node = luminaire->GetParent(); node != nullptr; node = node->GetParent())
            if (auto* queue = dynamic_cast<CXQueue*>(node))
                queues.insert(queues.begin(), queue);
    }
    ASSERT_FALSE(queues.empty());
    // Runs inside PumpUntil's condition, so the rounds repeat until the level has come down to the
    // luminaire.
    auto deliver = [&] {
        for (CXQueue* queue : queues)
            queue->PopAndProcess();
    };
    // The recall of the edited scene goes first: the light takes the stored level.
    ASSERT_LE(stored, 51200);
    // The stored level has to arrive before the first case is written; a recall still on its way
    // could otherwise overwrite the edited level.
    ASSERT_TRUE(PumpUntil([&] {
        deliver();
        return luminaire->GetTargetLevel() == stored;
    }));
    for (const Case& c : cases) {
        // If the light already had the expected level, the wait below would succeed without
        // anything being sent.
        ASSERT_NE(luminaire->GetTargetLevel(), c.pending);
        table->SetCellText(c.text, column, 0, c.pasted, 0, c.parts);
        EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, false), c.pending) << c.text << " parts " << c.parts;
        EXPECT_TRUE(PumpUntil([&] {
            deliver();
            return luminaire->GetTargetLevel() == c.pending;
        })) << c.text << ": the light shows the edit at once";
        // The colour is still the one filled in by the pending read above; the stored read on the
        // next line overwrites it, so this check has to come first.
        EXPECT_EQ(colour.GetKind(), c.colourKind) << c.text << " parts " << c.parts;
        EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, true), stored) << "nothing stored yet";
    }
    // A colour load takes the point with the level, pasted with both parts.
    int32_t colourColumn = -1;
    // Stops at the first column whose device has a colour type other than 0. Columns that hold no
    // device fail the cast and are skipped.
    for (int32_t c = 0; c < table->GetColumnCount() && colourColumn < 0; ++c)
        if (auto* device = dynamic_cast<CDevice*>(table->GetColumnObject(static_cast<uint32_t>(c)));
            device != nullptr && device->GetColourType() != 0)
            colourColumn = c;
    ASSERT_GE(colourColumn, 0) << "the offices hold a colour load";
    auto* colourLoad = dynamic_cast<CDevice*>(table->GetColumnObject(static_cast<uint32_t>(colourColumn)));
    // The same text is written twice and only the last argument differs: 1 takes the level alone,
    // 3 takes the level and the colour.
    table->SetCellText("40,0.31,0.33,-", colourColumn, 0, 1, 0, 1);
    EXPECT_EQ(colourLoad->GetEditSceneLevel(scene, colour, false), 20480);
    EXPECT_NE(colour.GetKind(), kColourXY) << "levels only";
    table->SetCellText("40,0.31,0.33,-", colourColumn, 0, 1, 0, 3);
    EXPECT_EQ(colourLoad->GetEditSceneLevel(scene, colour, false), 20480);
    EXPECT_EQ(colour.GetKind(), kColourXY);
    // The limit is treated in two ways: a pasted 150 was clamped above, while the same text typed
    // into the editor does not pass.
    std::string typed = "150";
    EXPECT_FALSE(table->IsCellTextValid(column, 0, &typed)) << "typed, 150 is refused";

    // The export carries the cell's text, level and colour.
    std::string exported;
    // The level fills three places, so 40 gets a leading blank; the point's x and y follow, and
    // the last field is a dash.
    table->GetCellTextData(&exported, nullptr, colourColumn, 0, 1, 0);
    EXPECT_EQ(exported, " 40,0.31,0.33,-");

    // Past the first block a cell shows no colour, whatever the device holds.
    ColourValue shownColour;
    uint16_t shownLevel = 0;
    EXPECT_TRUE(table->GetSceneCellColour(&shownColour, &shownLevel, colourColumn, 0));
    // The edit covers the scene of row 0 only. Row 16 is another scene, so its level goes straight
    // into the device: 30 * 512 = 15360.
    table->SetCellText("30,0.31,0.33,-", colourColumn, 16, 1, 1, 3);
    EXPECT_EQ(colourLoad->GetEditSceneLevel(table->SceneWordOfRow(16), colour, true), 15360) << "stored outside the edit";
    EXPECT_FALSE(table->GetSceneCellColour(&shownColour, &shownLevel, colourColumn, 16));
    // The colour fields come out as dashes, although the text was written with both parts.
    table->GetCellTextData(&exported, nullptr, colourColumn, 16, 1, 3);
    EXPECT_EQ(exported, " 30,-,-,-");

    // Pastes of several lines or into several rows wait for the edit's end.
    // The warnings go to the recorded dialogs rather than the frame's boxes.
    ClearGridShellHooks(frame.get());
    // The 2 stands for the lines of the text in this call and for the target rows in the next; one
    // line into one row is still taken during the edit.
    EXPECT_FALSE(table->CanPasteText(1, 2, 1, 1, column, 0, GCK_Data));
    EXPECT_FALSE(table->CanPasteText(1, 1, 1, 2, column, 0, GCK_Data));
    EXPECT_TRUE(table->CanPasteText(1, 1, 1, 1, column, 0, GCK_Data));

    // A delete during the edit stores "no level" at once, unasked.
    const size_t asked = dialogs.asked.size() + dialogs.buttonQuestions.size();
    EXPECT_TRUE(table->ConfirmDelete(hit, hit, nullptr));
    // Unlike a typed level, this does not wait for the store command, so the stored read changes
    // while the edit is still open.
    table->ClearCell(column, 0);
    EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, true), 51202);
    EXPECT_EQ(dialogs.asked.size() + dialogs.buttonQuestions.size(), asked);

    ASSERT_TRUE(table->RunCommand(CSceneTable::kCmdDiscard));
    EXPECT_EQ(SceneViewFilter::editing, 0);
    EXPECT_FALSE(IsOfflineSceneEditActive());
    // With the edit over, a read of the pending level gives the stored one: 51202 from the delete
    // and not the 20480 written before it.
    EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, false), 51202) << "the pending levels are gone";
    frame->CloseFrame();
}

// A level set in the Intensity pane for a luminaire picked in the scene table
// starts the scene views' edit of that cell's scene: the filter on one node
// is let go, the row is marked as edited and the level waits to be stored.
TEST_F(SceneTablePaneTest, ALevelSetInTheIntensityPaneStartsTheEditOfThePickedScene)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    int32_t column = -1;
    CSceneTable* table = OfficesTable(*frame, &column);
    ASSERT_NE(table, nullptr);
    frame->resize(1600, 1200);
    ASSERT_NO_FATAL_FAILURE(FloatTable(*frame, *table));
    ScrollTo(*table, column);

    // The second scene's cell of the luminaire, clicked.
    const QPoint cell = GridCellCentre(*table, table->FixedDisplayColumns(), table->FixedDisplayRows() + 1);
    ASSERT_FALSE(cell.isNull());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    const uint32_t scene = table->SceneWordOfRow(1);
    auto* intensity = dynamic_cast<CIntensityPickerView*>(frame->PickerPane(CPickerViewModel::kIntensityPaneId));
    ASSERT_NE(intensity, nullptr);
    CDevice* luminaire = DeviceNamed("Sample luminaire 1.1");
    ASSERT_NE(luminaire, nullptr);
    // The pane keeps a reference and not a pointer, and gets it by way of notifications, so the
    // test waits for it before typing.
    ASSERT_TRUE(PumpUntil([&] { return intensity->Model().GetDeviceRef() == ObjectRefs::RefFor(luminaire); }))
        << "the click hands the luminaire to the pane";
    EXPECT_EQ(SceneViewFilter::editing, 0) << "a pick alone edits nothing";
    ColourValue colour;
    const uint16_t stored = luminaire->GetEditSceneLevel(scene, colour, true);
    // The level about to be typed must differ from the stored one, or the later check that nothing
    // was stored would prove nothing.
    ASSERT_NE(stored, 20480);

    // The views filtered by one node, as the channel graph's filter leaves them.
    SceneViewFilter::filterFlags = static_cast<uint16_t>(SceneViewFilter::filterFlags | 0x2);
    // The field's old number is selected so that the typed 40 replaces it; 40 * 512 is the 20480
    // expected below.
    intensity->PercentEdit()->selectAll();
    QTest::keyClicks(intensity->PercentEdit(), "40");
    QTest::keyClick(intensity->PercentEdit(), Qt::Key_Return);

    EXPECT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(SceneViewFilter::filterFlags & 0x2, 0);
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), scene);
    EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, false), 20480) << "pending while edited";
    EXPECT_EQ(luminaire->GetEditSceneLevel(scene, colour, true), stored) << "nothing stored yet";
    // The row's mark follows the edit through a notification, so it is waited for, while the
    // filter's own state is checked at once.
    EXPECT_TRUE(PumpUntil([&] { return table->RowHeaderIcon(1) == CSceneTable::kIconEditing; }));

    // Ends the edit without storing, so that the frame does not close with a level still pending.
    ASSERT_TRUE(table->RunCommand(CSceneTable::kCmdDiscard));
    EXPECT_EQ(SceneViewFilter::editing, 0);
    frame->CloseFrame();
}

TEST_F(SceneTablePaneTest, AClearedSceneNameGoesOnlyWhenItsEntryMayBeDeleted)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    // A scene's name is not held by the table: it is the name of a routing entry of the local node
    // that is triggered by the scene's recall.
    auto* entries = dynamic_cast<CXEvents*>(GetLocalNode().GetRoutingsContainer());
    ASSERT_NE(entries, nullptr);
    // The names of the table are the entries marked with bit 20 of their option word.
    struct Case {
        const char* name;
        int32_t row;
        bool marked;
        bool kept;
    } cases[] = {{"an entry of the table's", 3, true, false}, {"an entry made elsewhere", 4, false, true}};
    // The two cases use different rows and so different triggers; the entry kept by one cannot be
    // found by the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is found by the row's scene word with the recall action put in, so the same
        // trigger serves before and after the clearing.
        BigSceneType trigger(table->SceneWordOfRow(c.row));
        trigger.SetAction(BigSceneType::kSceneRecall);
        table->SetRowHeaderText("  Sample reading  ", 1, c.row, 0);
        std::string shown;
        table->GetRowHeaderText(&shown, 1, c.row, 0);
        EXPECT_EQ(shown, "Sample reading") << "a name is kept trimmed";
        CXEventBase* entry = entries->FindEntryByTrigger(trigger.Word(), false);
        ASSERT_NE(entry, nullptr);
        // Both entries come from naming a row in the table; setting or clearing the bit is what
        // makes the second look like one made elsewhere.
        entry->SetOptionBit(1u << 20, c.marked, false);
        // Counted after the naming, so that it includes the new entry: a marked entry's removal
        // gives count - 1, a kept one leaves count.
        const uint32_t count = entries->GetChildCount();

        // A blank is trimmed to nothing, so this is the same as clearing the name.
        table->SetRowHeaderText(" ", 1, c.row, 0);
        CXEventBase* after = entries->FindEntryByTrigger(trigger.Word(), false);
        EXPECT_EQ(after != nullptr, c.kept);
        if (after != nullptr) {
            EXPECT_EQ(after->GetName(0), "Sample reading") << "the old name stays";
        }
        EXPECT_EQ(entries->GetChildCount(), c.kept ? count : count - 1) << "no entry is left behind";
    }
    frame->CloseFrame();
}

TEST_F(SceneTablePaneTest, APasteIsWrittenToTheLocalRouterAndTheRoot)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);
    CXDomain* local = root->GetLocalDomain();
    ASSERT_NE(local, nullptr) << "the design's root keeps its local router";
    ASSERT_FALSE(root->GetRouters().empty());
    CXDomain* router = root->GetRouters().front();
    // The two must be different nodes, or the checks below would look at one router twice.
    ASSERT_NE(router, local);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        // The new names serve only to give both routers an unsent change; that they count as
        // modified is asserted before the paste is reported.
        local->SetName("Sample local router", true);
        router->SetName("Sample first router", true);
    }
    ASSERT_TRUE(local->IsModified());
    ASSERT_TRUE(router->IsModified());
    // No text is pasted here. Reporting a finished paste is what sends the changes, and the
    // modified marks go with them.
    EXPECT_TRUE(table->NotifyPasteComplete(1, 1, 1, 1, 0, 0, GCK_Data));
    EXPECT_FALSE(local->IsModified()) << "the local router's changes went out";
    EXPECT_FALSE(router->IsModified()) << "and the root's";
    frame->CloseFrame();
}

TEST_F(SceneTablePaneTest, ADroppedOrPastedNodeBindsTheTable)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    // Without the group filter the columns are the loads below the bound node.
    SceneViewFilter::filterFlags = 0;
    CXNode* luminaire = DeviceNamed("Sample luminaire 1.2");
    ASSERT_NE(luminaire, nullptr);
    CXNode* line = nullptr;
    CXNode* group = nullptr;
    CXNode* entry = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        line = luminaire->GetParent();
        group = sampleframe::FindNamed(CXNode::GetAppRoot(), "Sample corridor");
        entry = sampleframe::FindNamed(CXNode::GetAppRoot(), "Sample corridor fixed light");
    }
    ASSERT_NE(group, nullptr);
    ASSERT_NE(entry, nullptr);
    // Takes the lock for the one call, so it can be used where the lock is not already held around
    // it.
    auto refOf = [](CXNode* node) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        return ObjectRefs::RefFor(node);
    };
    // Only nodes that have loads below them, or are a load, can be bound. A group and a routing
    // entry are refused although both exist in the design.
    struct Case {
        const char* name;
        CXNode* node;
        bool accepted;
    } cases[] = {
        {"a group", group, false},
        {"a routing entry", entry, false},
        {"a system root", CXNode::GetAppRoot(), true},
        {"a router", line->GetParent(), true},
        {"a line", line, true},
        {"a device", luminaire, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table->DropObjectRef(refOf(c.node), false), c.accepted) << c.name;
    EXPECT_FALSE(table->DropObjectRef(ObjectRefs::kNone, false)) << "a reference to nothing";

    // Dropped on the grid: the device alone fills it; a refused node changes nothing.
    auto drop = [&](CXNode* node) {
        std::unique_ptr<QMimeData> data = CClipboardDataWrapper::Get().AttachObjectRefList({refOf(node)}, 0);
        EXPECT_NE(data, nullptr);
        const QPoint point = table->viewport()->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        QDragMoveEvent over(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &over);
        const bool offered = over.isAccepted();
        // The drop is sent even when the move was refused, so that the test can see a refused node
        // leave the columns as they are.
        QDropEvent dropped(QPointF(point), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &dropped);
        EXPECT_EQ(dropped.isAccepted(), offered);
        return offered;
    };
    EXPECT_TRUE(drop(luminaire));
    ASSERT_EQ(table->GetColumnCount(), 1);
    EXPECT_EQ(table->GetColumnObject(0), luminaire);
    EXPECT_FALSE(drop(group));
    EXPECT_EQ(table->GetColumnCount(), 1);

    // Pasted from the clipboard: the line's loads.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTablePaneTest");
        ASSERT_NE(CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(line)}, 0), nullptr);
    }
    table->PasteObjectRefs();
    // The table held a single column after the dropped device, so more than one shows that the
    // paste bound it to the line.
    EXPECT_GT(table->GetColumnCount(), 1);
    for (int32_t column = 0; column < table->GetColumnCount(); ++column)
        EXPECT_EQ(table->GetColumnObject(static_cast<uint32_t>(column))->GetParent(), line) << column;

    // A clipboard of text pastes a level into the selected cell instead.
    const uint32_t preferences = GetSystemOptions().GetPreferences();
    GetSystemOptions().SetPreferences(preferences & ~0x10u); // no question before the paste
    ScrollTo(*table, 0);
    // Takes display coordinates: the first cell past the fixed ones is model column 0 in row 0
    // after the scroll.
    ASSERT_TRUE(table->SelectCellAt(table->FixedDisplayColumns(), table->FixedDisplayRows(), false, true, false, 0,
                                    true));
    auto* first = dynamic_cast<CDevice*>(table->GetColumnObject(0));
    ASSERT_NE(first, nullptr);
    const uint32_t scene = table->SceneWordOfRow(0);
    ColourValue colour;
    // Makes sure the cell does not already hold 30 percent, or the paste would leave no trace to
    // check.
    ASSERT_NE(first->GetEditSceneLevel(scene, colour, true), 15360);
    const int32_t columns = table->GetColumnCount();
    // The text takes the clipboard over from the object references, so the same paste call now
    // finds a level and no node.
    QApplication::clipboard()->setText(QStringLiteral("30"));
    table->PasteObjectRefs();
    // No edit is open, so the level is in the device at once: 30 * 512 = 15360.
    EXPECT_EQ(first->GetEditSceneLevel(scene, colour, true), 15360);
    EXPECT_EQ(table->GetColumnCount(), columns) << "the text binds nothing";
    GetSystemOptions().SetPreferences(preferences);
    frame->CloseFrame();
}

TEST_F(SceneTablePaneTest, GoingToADeviceScrollsTheTableToIt)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    // A locked filter would keep the group: go-to asks unforced.
    SceneViewFilter::filterLocked = 0;
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    // Narrow enough that not every column shows.
    QDockWidget* dock = frame->Panes().FindPane(CSceneTable::kPaneId);
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->resize(260, 500);
    // Waits until fewer columns show than there are: columns 0 to 2 make 2 - 0 + 1 = 3. If all of
    // them fitted, the device would be on screen without any scrolling.
    ASSERT_TRUE(PumpUntil([&] {
        const GridHitTest::VisibleRange visible = table->GetVisibleRange();
        return table->isVisible() && visible.lastColumn - visible.firstColumn + 1 < table->GetColumnCount();
    }));
    CXNode* corridor = NodeNamed("Sample corridor");
    ASSERT_NE(corridor, nullptr);
    const uint16_t officesGroup = BigSceneType(SceneViewFilter::GetSceneContext()).Group();
    struct Case {
        const char* device;
        uint16_t group; // the scene views' group afterwards
    };
    // The corridor's device makes the views change group, and the last case has to change back to
    // the offices. The first is already a column, so its group must stay.
    const Case cases[] = {
        {"Sample luminaire 1.3", officesGroup},                             // a column already
        {"Sample luminaire 1.6", static_cast<uint16_t>(corridor->GetID())}, // of the other group
        {"Sample luminaire 1.1", officesGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        CXNode* device = DeviceNamed(c.device);
        ASSERT_NE(device, nullptr);
        // Starts each case at the far end of the columns, so that a device further left is only
        // seen if the go-to scrolls.
        table->SetModelColumnScroll(table->GetColumnCount() - 1);
        EXPECT_TRUE(frame->GoToNode(device));
        EXPECT_EQ(BigSceneType(SceneViewFilter::GetSceneContext()).Group(), c.group);
        const GridHitTest::VisibleRange visible = table->GetVisibleRange();
        bool shown = false;
        // The visible range is inclusive at both ends, and it is enough that one of its columns
        // holds the device.
        for (int32_t column = visible.firstColumn; column <= visible.lastColumn; ++column)
            shown = shown || table->GetColumnObject(static_cast<uint32_t>(column)) == device;
        EXPECT_TRUE(shown) << "columns " << visible.firstColumn << ".." << visible.lastColumn;
    }
    frame->CloseFrame();
}

// A device announced to the table with the selection code gets its cell in
// the shown scene selected, unless the table already watches it or does not
// show it.
TEST_F(SceneTablePaneTest, AnAnnouncedDeviceHasItsCellInTheShownSceneSelected)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    BigSceneType context(SceneViewFilter::GetSceneContext());
    // Gives the context a scene, since the cell to be selected is found by device and scene
    // together.
    context.SetSceneByte(5);
    SceneViewFilter::SetSceneContext(context.Word());
    constexpr uint32_t kAnnounce = 0x20000000;

    struct Case {
        const char* name;
        const char* device;
        bool watched;  // the table is attached to the device already
        bool selected; // its cell is selected afterwards
    };
    const Case cases[] = {
        {"a shown device", "Sample luminaire 1.3", false, true},
        {"a device of another group", "Sample luminaire 1.6", false, false},
        {"a watched device", "Sample luminaire 1.1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXNode* device = DeviceNamed(c.device);
        ASSERT_NE(device, nullptr);
        // A selection left by the case before would otherwise be taken for the result of this one.
        table->ClearSelection();
        // Sets the watched state explicitly for each case, because showing the table may already
        // have attached it to its devices.
        if (c.watched)
            table->AttachNodeToObserver(device);
        else
            device->DetachObserver(table);
        std::vector<CXNode*> nodes{device};
        table->ObserverNotify(kAnnounce, 0, &nodes);
        // Notifications and events are run before the selection is read, so that queued work
        // counts too, and a selection made late would be noticed in the cases that expect none.
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        const GridSelectionRange* range = table->Selection().ActiveRange();
        if (!c.selected) {
            EXPECT_EQ(range, nullptr);
            continue;
        }
        ASSERT_NE(range, nullptr);
        GridCellHit first;
        GridCellHit last;
        // The range is turned into its first and last cell; the two being equal further down shows
        // that a single cell is selected and not a whole row or column.
        ASSERT_TRUE(table->Selection().GetRangeHits(range, &first, &last));
        EXPECT_EQ(first.kind, GCK_Data);
        EXPECT_EQ(table->GetColumnObject(static_cast<uint32_t>(first.modelColumn)), device);
        EXPECT_EQ(BigSceneType(table->SceneWordOfRow(first.modelRow)).SceneByte(), 5);
        EXPECT_EQ(first.modelColumn, last.modelColumn);
        EXPECT_EQ(first.modelRow, last.modelRow);
    }
    frame->CloseFrame();
}

// A broadcast scene recalled while the filter is unlocked is what the table
// shows: the luminaires of every group and of none, each at its level.
TEST_F(SceneTablePaneTest, ARecalledBroadcastSceneShowsTheLuminairesOfTheWholeSystem)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CSceneTable* table = OfficesTable(*frame);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(ColumnNamed(*table, "Sample luminaire 1.4"), -1) << "the corridor's luminaire is not an office's";
    struct Case {
        const char* luminaire; // 1.1 lights the offices, 1.4 the corridor, 1.7 no group
        uint16_t level;
        const char* shown;
    };
    const Case cases[] = {
        {"Sample luminaire 1.1", 25600, "50"},
        {"Sample luminaire 1.4", 12800, "25"},
        {"Sample luminaire 1.7", 51201, "L"},
    };
    // Group 0xFFFF addresses everything, here with scene 5. The same word is used to store the
    // levels, to recognise the recalled context and to find the row.
    const BigSceneType broadcast(0xFFFF, 0, 5, 0);
    for (const Case& c : cases) {
        CDevice* device = DeviceNamed(c.luminaire);
        ASSERT_NE(device, nullptr) << c.luminaire;
        // Three different levels, so that a cell showing another luminaire's value would be
        // noticed: 25600 / 512 = 50, 12800 / 512 = 25, and 51201 is no percentage but shows as L.
        ASSERT_TRUE(device->StoreSceneLevel(broadcast.Word(), c.level, nullptr, false));
    }
    // The command toggles the lock, so it is set first to make sure the toggle ends at 0.
    SceneViewFilter::filterLocked = 1;
    frame->OnCommand(51634); // the lock button: the views follow recalled scenes
    ASSERT_EQ(SceneViewFilter::filterLocked, 0);
    // The root hears a recall of the broadcast group's scene 5, as from a wall panel.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);
    HistoryMessage recall(GroupAddress(0xFFFF), SysXCallSceneLastTP, 0x05);
    recall.msg.SetLocallyOriginated(true);
    // The message is handed straight to the root, which needs no device or connection; the scene
    // context then changes by way of the pumped notifications.
    root->LogToHistory(recall.msg);
    ASSERT_TRUE(PumpUntil([&] { return SceneViewFilter::GetSceneContext() == broadcast.Word(); }))
        << std::hex << SceneViewFilter::GetSceneContext();
    // The context changes first and the columns follow, hence a second wait before the cells are
    // read.
    ASSERT_TRUE(PumpUntil([&] { return ColumnNamed(*table, "Sample luminaire 1.4") >= 0; }));
    // Rows begin at scene 0, so scene 5 is row 5; the next check confirms it.
    const int32_t row = 5;
    EXPECT_EQ(table->SceneWordOfRow(row), broadcast.Word());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luminaire);
        const int32_t column = ColumnNamed(*table, c.luminaire);
        ASSERT_GE(column, 0);
        std::string text;
        table->GetCellTextData(&text, nullptr, column, row, 0, 0);
        // Turns " 25" into "25"; a text of blanks only becomes empty and then fails the
        // comparison.
        text.erase(0, text.find_first_not_of(' ')); // levels are right-aligned in three places
        EXPECT_EQ(text, c.shown);
    }

    // Showing only the devices with a level on screen keeps the other groups' luminaires.
    ASSERT_NO_FATAL_FAILURE(FloatTable(*frame, *table));
    table->SetModelRowScroll(0);
    ASSERT_EQ(table->OnGridCommand(35001, 1), 1);
    table->Paint(false, true);
    // The filter goes by the levels on screen, so the row of the broadcast scene has to be among
    // the visible ones for the check to mean anything.
    ASSERT_GE(table->GetVisibleRange().lastRow, row);
    for (const Case& c : cases)
        EXPECT_GE(ColumnNamed(*table, c.luminaire), 0) << c.luminaire;
    table->OnGridCommand(35000, 1);

    // A level typed for the corridor's luminaire in the broadcast scene is held, then stored.
    const int32_t corridor = ColumnNamed(*table, "Sample luminaire 1.4");
    ASSERT_GE(corridor, 0);
    CDevice* luminaire = DeviceNamed("Sample luminaire 1.4");
    ASSERT_NE(luminaire, nullptr);
    const GridCellHit hit{.modelColumn = corridor, .modelRow = row, .kind = GCK_Data};
    EXPECT_TRUE(table->CanBeginEdit(hit, QPoint(), std::string(), QRect()));
    ASSERT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), broadcast.Word());
    // 40 percent is 20480; until the store command the device keeps the 12800 written at the
    // start.
    table->SetCellText("40", corridor, row, 0, 0, 1);
    ColourValue colour;
    EXPECT_EQ(luminaire->GetEditSceneLevel(broadcast.Word(), colour, false), 20480) << "pending while edited";
    EXPECT_EQ(luminaire->GetEditSceneLevel(broadcast.Word(), colour, true), 12800) << "not stored yet";
    ASSERT_TRUE(table->RunCommand(CSceneTable::kCmdStore));
    EXPECT_EQ(SceneViewFilter::editing, 0);
    EXPECT_EQ(luminaire->GetEditSceneLevel(broadcast.Word(), colour, true), 20480) << "stored";
    frame->CloseFrame();
}

} // namespace

namespace {

using SceneTableExportTest = SceneTablePaneTest;

// Runs the pane's own export command against a queued file name, then checks two things: the name
// that was proposed to the user and the lines written to the file.
TEST_F(SceneTableExportTest, TheExportHoldsEveryHeaderRowAndProposesANameWithoutTheChangedMark)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PickInGroupsPane(*frame, "Sample offices"));
    CSceneTable* table = nullptr;
    int32_t column = -1;
    ASSERT_NO_FATAL_FAILURE(ShowTableWith(*frame, "Sample luminaire 1.1", table, column));
    // A changed design: the main window's title carries the changed mark.
    CXNode::GetAppRoot()->SetBuildingFlag();
    frame->UpdateFrameTitle(false);
    // The mark must really be in the title, or its absence from the proposed name would show
    // nothing.
    ASSERT_NE(frame->windowTitle().indexOf('*'), -1) << frame->windowTitle().toStdString();

    TempFolder store{"tessary-scene-export"};
    const std::string path = store / "scenes.csv";
    // The answer is queued before the command, because the export asks for its file while the
    // command is running.
    fileDialog.Choose(path);
    table->OnPaneCommand(52011); // the context menu's Export
    ASSERT_EQ(fileDialog.shown.size(), 1u);
    const std::string proposed = fileDialog.shown[0].fileName;
    EXPECT_EQ(proposed.find('*'), std::string::npos) << proposed;
    EXPECT_NE(proposed.find(GetLang().GetText(1365)), std::string::npos) << "the pane's title: " << proposed;

    // Every header row, the routers' first, then a row per scene.
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    // Takes only lines that end in a line break: "a\r\nb\r\n" gives two, and a rest without one
    // would be left out.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_GE(lines.size(), 5u) << text.substr(0, 400);
    const std::string captions[] = {GetLang().GetText(1564), GetLang().GetText(438), GetLang().GetText(1646),
                                    GetLang().GetText(1622)};
    // A search limited to position 0 means that each line has to begin with its quoted caption, in
    // this order.
    for (size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(captions[row]);
        EXPECT_EQ(lines[row].rfind("\"" + captions[row] + "\"", 0), 0u) << lines[row];
    }
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(app->GetRouters().empty());
    CXNode* router = app->GetRouters().front(); // the offices' luminaires' router
    EXPECT_NE(lines[0].find("\"" + router->GetAddressPath(true, 0, 0) + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("\"Sample luminaire 1.1\""), std::string::npos) << lines[3];
    // Four header rows and one line per scene row, nothing before or after: with 128 rows the file
    // has 132 lines.
    EXPECT_EQ(lines.size(), 4u + static_cast<size_t>(table->GetRowCount()));
    frame->CloseFrame();
}

} // namespace
