// A 128 x 4096 grid docked in the main window on the sample design: a column
// width the user dragged comes back from the settings when the view opens
// again, Page Down on its bar scrolls it, and a click on the cell showing
// "5,7" selects that cell. An editable grid in the same place takes clicks,
// the clipboard keys, typing, Delete with the frame's question and an export
// through the frame's file dialog. A node-bound grid hands its selection to
// the frame, which lets go of it when the grid goes, and reaches the frame's
// access prompt and node menu items.
#include <QClipboard>
#include <QDockWidget>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <map>
#include <tuple>
#include <sstream>

#include "foundation/CSLockGuard.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/GridDimensionsSizes.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/CustomEdit.h"
#include "ui/grids/GridViewBase.h"
#include "ui/grids/WorkshopGridView.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/MenuHelper.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {

class SampleGrid : public CGridViewBase {
public:
    int32_t GetColumnCount() override { return 128; }
    int32_t GetRowCount() override { return 4096; }
    // The texts the grid wrote; the others are the default ones.
    std::map<std::pair<int32_t, int32_t>, std::string> written;
    std::vector<std::pair<int32_t, int32_t>> selected;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override
    {
        const auto found = written.find({col, row});
        if (found != written.end())
            *text = found->second;
        else
            CGridViewBase::GetCellTextData(text, colour, col, row, purpose, request);
    }
    void SetCellText(const std::string& text, int32_t col, int32_t row, int32_t, int32_t, int32_t) override
    {
        written[{col, row}] = text;
    }
    void SelectCell(bool has, bool, int32_t col, int32_t row, GridCellKind, bool, bool, int32_t) override
    {
        if (has)
            selected.emplace_back(col, row);
    }
};

// The middle of a display cell of a grid with 35-pixel header and data
// columns (the first data column widths as given) and 22-pixel rows.
QPoint CellMiddle(int32_t column, int32_t row, int32_t firstWidth = 35)
{
    const int32_t x = column == 0 ? 17 : 35 + (column - 1) * firstWidth + firstWidth / 2;
    return QPoint(x, 22 * row + 11);
}

// Its first data row stands for the design's root.
class RootGrid : public CWorkshopGridView {
public:
    int32_t GetColumnCount() override { return 4; }
    int32_t GetRowCount() override { return 3; }
    CXNode* GetRowNode(int32_t, int32_t row) override { return row == 0 ? CXNode::GetAppRoot() : nullptr; }
};

class RecordingAccess : public IAccessLevelCheck {
public:
    bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode) override
    {
        asked.emplace_back(level, remember, mode);
        return level <= 3;
    }
    bool IsAccessLevelOpen(int32_t) override { return false; }
    void SetCurrentAccessLevel(int32_t) override {}
    int32_t GetCurrentAccessLevel() override { return 0; }
    bool GetAccessLevelPassword(int32_t, std::string&) override { return false; }
    void SetAccessLevelPassword(const std::string&, int32_t) override {}
    std::vector<std::tuple<int32_t, bool, int32_t>> asked;
};

class GridWindowTest : public SampleFrameTest<> {
protected:
    struct Docked {
        QDockWidget* dock = nullptr;
        SampleGrid* grid = nullptr;
    };
    Docked Dock(CCmdHandler& frame)
    {
        Docked docked;
        docked.dock = new QDockWidget(QStringLiteral("Grid"), &frame);
        docked.grid = new SampleGrid;
        GridMetrics metrics;
        metrics.columnCountMode = 0;
        metrics.rowCountMode = 0;
        metrics.keyboardEditing = 1;
        const std::string name = "Test Grid";
        EXPECT_TRUE(docked.grid->CreateGrid(&metrics, 0, 0, &name, 24, frame.screen()));
        docked.dock->setWidget(docked.grid);
        frame.addDockWidget(Qt::BottomDockWidgetArea, docked.dock);
        docked.dock->show();
        docked.grid->resize(800, 500);
        docked.grid->RecalcLayout(false);
        return docked;
    }
    TempFolder store{"tessary-grid-store"};
};

TEST_F(GridWindowTest, AReopenedGridKeepsTheDraggedWidthAndAClickSelectsTheCell)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(store.path));
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1200, 900);
    {
        Docked first = Dock(*frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Column 1's right border in the header row, dragged 25 pixels on.
        const QPoint border(35 + 35 - 2, 11);
        QWidget* viewport = first.grid->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, border);
        QTest::mouseMove(viewport, border + QPoint(12, 0));
        QTest::mouseMove(viewport, border + QPoint(25, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, border + QPoint(25, 0));
        EXPECT_EQ(first.grid->OwnDimensions().GetColumnWidth(1), 60);
        ASSERT_TRUE(first.grid->LayoutResult().vertical.shown);
        QTest::keyClick(&first.grid->VerticalBar(), Qt::Key_PageDown);
        EXPECT_GT(first.grid->VerticalScroll(), 0);
        delete first.dock;
    }

    Docked again = Dock(*frame);
    CGridDimensions& dims = again.grid->OwnDimensions();
    EXPECT_EQ(dims.GetColumnWidth(1), 60);
    EXPECT_EQ(dims.GetColumnWidth(40), 60); // every scrolling column shares it

    again.grid->SetScrollPositions(0, 0);
    // Row headers are 35 wide and column headers 22 high; data column 5 and row 7 follow.
    QTest::mouseClick(again.grid->viewport(), Qt::LeftButton, {}, CellMiddle(1 + 5, 1 + 7, 60));
    ASSERT_FALSE(again.grid->selected.empty());
    EXPECT_EQ(again.grid->selected.back(), std::make_pair(5, 7));
    const GridSelectionRange* range = again.grid->Selection().ActiveRange();
    ASSERT_NE(range, nullptr);
    const GridCellHit hit = again.grid->HitAt(range->anchor.column, range->anchor.row, 0, 0);
    std::string text;
    QColor colour;
    again.grid->GetCellTextByKind(&text, &colour, hit, 0, 0);
    EXPECT_EQ(text, "5,7");
}

TEST_F(GridWindowTest, TheUserCopiesPastesTypesDeletesAndExportsInADockedGrid)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(store.path));
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1200, 900);
    Docked docked = Dock(*frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    SampleGrid& grid = *docked.grid;
    QWidget* viewport = grid.viewport();
    sampleframe::Activate(*frame, grid);

    // A click and a Shift+click select a 2 x 2 block; Ctrl+C copies it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellMiddle(1, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellMiddle(2, 2));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "0,0\t1,0\r\n0,1\t1,1\r\n");

    // Ctrl+V elsewhere writes the block from the clicked cell on.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellMiddle(5, 5));
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.written[std::make_pair(4, 4)], "0,0");
    EXPECT_EQ(grid.written[std::make_pair(5, 5)], "1,1");

    // Typing 7 opens the editor on "7"; Enter writes it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellMiddle(3, 8));
    QTest::keyClick(&grid, Qt::Key_7);
    auto* editor = dynamic_cast<CCustomEdit*>(grid.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.written[std::make_pair(2, 7)], "7");

    // Delete asks with the frame's box; Yes clears the cell.
    int asked = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget())) {
            ++asked;
            box->done(6);
        }
    });
    answerer.start(10);
    QTest::keyClick(&grid, Qt::Key_Delete);
    answerer.stop();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid.written[std::make_pair(2, 7)], "");

    // The export goes through the frame's file dialog into a temporary folder.
    const std::string path = store / "exported.csv";
    fileDialog.Choose(path);
    QTest::keyClick(&grid, Qt::Key_F12); // no Shift held: plain CSV
    grid.ExportGrid();
    ASSERT_FALSE(fileDialog.shown.empty());
    const std::string proposed = fileDialog.shown.back().fileName;
    EXPECT_NE(proposed.find(" - Grid"), std::string::npos) << proposed;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    EXPECT_EQ(written.rfind("\"XY0,0\",\"X0,0\",\"X1,0\",", 0), 0u);
    EXPECT_NE(written.find("\r\n\"Y0,4\",\"0,4\",\"1,4\",\"2,4\",\"3,4\",\"0,0\",\"1,0\",\"6,4\""), std::string::npos);
    delete docked.dock;
}

} // namespace

TEST_F(GridWindowTest, ANodeBoundGridIsTheSelectionSourceUntilItGoes)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(store.path));
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1200, 900);
    auto* dock = new QDockWidget(QStringLiteral("Nodes"), frame.get());
    auto* grid = new RootGrid;
    GridMetrics metrics;
    const std::string unnamed;
    ASSERT_TRUE(grid->CreateGrid(&metrics, 4, 3, &unnamed, 24, frame->screen()));
    dock->setWidget(grid);
    frame->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    grid->resize(400, 200);
    grid->RecalcLayout(false);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellMiddle(2, 1));
    ASSERT_EQ(grid->GetSelectedNode(), CXNode::GetAppRoot());
    EXPECT_EQ(frame->SelectionSource(), static_cast<IPropertiesSelectionSource*>(grid));

    // The node's menu items are the frame's own for that node.
    std::vector<MenuItem> expected;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CMenuHelper::GetNodeMenuItems(CXNode::GetAppRoot(), true, expected, 0);
    }
    std::vector<MenuItem> items;
    EXPECT_TRUE(grid->GetEditMenuItems(&items));
    EXPECT_EQ(items, expected);

    // The access prompt gets the grid's arguments as they are.
    RecordingAccess access;
    SetAccessLevelCheck(&access);
    EXPECT_TRUE(grid->RequireAccessLevel(3, 1, 1));
    EXPECT_FALSE(grid->RequireAccessLevel(4, 0, 0));
    SetAccessLevelCheck(nullptr);
    const std::vector<std::tuple<int32_t, bool, int32_t>> asked = {{3, true, 1}, {4, false, 0}};
    EXPECT_EQ(access.asked, asked);

    // A closed grid is no longer the source the frame hands the properties view.
    delete dock;
    EXPECT_EQ(frame->SelectionSource(), nullptr);
}
