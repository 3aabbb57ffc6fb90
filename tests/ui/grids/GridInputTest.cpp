// The grid window under the user's hands, offscreen: clicks select by the
// kind of cell, borders drag, a drag below the grid keeps scrolling, typing
// and double clicks edit in place, the clipboard keys copy and paste
// tab-separated text, Delete asks per range, export writes through the
// frame's dialog, and dropped text pastes without being taken from its source.
#include "ui/grids/GridViewBase.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/grids/CustomEdit.h"
#include "ui/grids/GridShellHooks.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

// Six data columns and 200 rows behind one header row and one header column;
// texts are the default ones until the grid writes a cell.
class TextGrid : public CGridViewBase {
public:
    std::map<Cell, std::string> cells;
    std::map<Cell, std::string> columnHeaders;
    std::vector<Cell> readOnly;
    std::vector<std::tuple<bool, int32_t, int32_t, GridCellKind>> told;
    int32_t GetColumnCount() override { return 6; }
    int32_t GetRowCount() override { return 200; }
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override
    {
        const auto found = cells.find({col, row});
        if (found != cells.end())
            *text = found->second;
        else
            CGridViewBase::GetCellTextData(text, colour, col, row, purpose, request);
    }
    void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override
    {
        const auto found = columnHeaders.find({col, row});
        if (found != columnHeaders.end())
            *text = found->second;
        else
            CGridViewBase::GetColumnHeaderText(text, col, row, purpose);
    }
    void SetCellText(const std::string& text, int32_t col, int32_t row, int32_t, int32_t, int32_t) override
    {
        cells[{col, row}] = text;
    }
    void SetColumnHeaderText(const std::string& text, int32_t col, int32_t row, int32_t) override
    {
        columnHeaders[{col, row}] = text;
    }
    bool IsCellEditable(const GridCellHit& hit) override
    {
        return std::find(readOnly.begin(), readOnly.end(), Cell{hit.modelColumn, hit.modelRow}) == readOnly.end();
    }
    void SelectCell(bool has, bool, int32_t col, int32_t row, GridCellKind kind, bool, bool, int32_t) override
    {
        told.emplace_back(has, col, row, kind);
    }
};

class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        hooks.taskMessage = [this](const std::string&, const std::string&, const std::string&, uint32_t style) {
            styles.push_back(style);
            return answer;
        };
        hooks.confirmPropertiesChanges = [this] { return propertiesPending; };
        hooks.exportSaveDialog = [this](const FileDialogSettings& settings, std::string* path) {
            dialogs.push_back(settings);
            *path = exportPath;
            return dialogResult;
        };
        SetGridShellHooks(this, hooks);
        Make(grid, 1);
    }
    void TearDown() override { ClearGridShellHooks(this); }

    static void Make(TextGrid& g, uint8_t keyboardEditing)
    {
        GridMetrics metrics;
        metrics.keyboardEditing = keyboardEditing;
        metrics.rowCountMode = 0;
        metrics.transposable = 1;
        const std::string unnamed; // nothing is stored
        ASSERT_TRUE(g.CreateGrid(&metrics, 6, 200, &unnamed, 24, nullptr));
        g.resize(400, 300);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        g.RecalcLayout(false);
    }
    // The middle of a display cell: columns 35 wide, rows 22 high.
    static QPoint At(int32_t displayColumn, int32_t displayRow)
    {
        return QPoint(35 * displayColumn + 17, 22 * displayRow + 11);
    }
    void Click(int32_t c, int32_t r, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, At(c, r));
    }
    CCustomEdit* Editor() { return dynamic_cast<CCustomEdit*>(grid.ActiveEditor()); }

    QApplication& app = TestQtApp(); // before the first widget
    GridShellHooks hooks;
    std::vector<uint32_t> styles;
    int32_t answer = 6;
    bool propertiesPending = false;
    std::vector<FileDialogSettings> dialogs;
    std::string exportPath;
    uint32_t dialogResult = 0;
    TextGrid grid;
};

TEST_F(GridInputTest, ClicksSelectByTheKindOfCell)
{
    struct Case {
        const char* what;
        Cell click;
        std::vector<Cell> in;
        std::vector<Cell> out;
    } const cases[] = {
        {"the corner selects everything", {0, 0}, {{0, 0}, {6, 199}, {3, 150}}, {}},
        {"a column header selects the whole column", {2, 0}, {{2, 0}, {2, 1}, {2, 199}}, {{1, 1}, {3, 5}}},
        {"a row header selects the whole row", {0, 3}, {{0, 3}, {1, 3}, {6, 3}}, {{1, 2}, {1, 4}}},
        {"a data cell selects itself", {2, 3}, {{2, 3}}, {{2, 4}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.ClearSelection();
        Click(c.click.first, c.click.second);
        for (const Cell& in : c.in)
            EXPECT_TRUE(grid.Selection().IsSelected(in.first, in.second)) << in.first << "," << in.second;
        for (const Cell& out : c.out)
            EXPECT_FALSE(grid.Selection().IsSelected(out.first, out.second)) << out.first << "," << out.second;
    }
}

TEST_F(GridInputTest, ShiftExtendsCtrlAddsAndTheSameCellTellsNothing)
{
    Click(2, 3);
    Click(4, 5, Qt::ShiftModifier);
    EXPECT_TRUE(grid.Selection().IsSelected(3, 4));
    EXPECT_FALSE(grid.Selection().IsSelected(5, 4));
    Click(1, 1, Qt::ControlModifier);
    EXPECT_TRUE(grid.Selection().IsSelected(1, 1));
    EXPECT_TRUE(grid.Selection().IsSelected(3, 4)) << "the older range stays behind the new one";
    EXPECT_EQ(grid.Selection().ActiveRange()->anchor.column, 1);
    const size_t told = grid.told.size();
    Click(1, 1, Qt::ControlModifier);
    EXPECT_EQ(grid.told.size(), told) << "a step onto the last cell tells the view nothing";
}

TEST_F(GridInputTest, DraggingAColumnBorderResizesToAtLeastTheMinimum)
{
    struct Case {
        int dx;
        int32_t width;
    } const cases[] = {{40, 75}, {-100, 24}};
    for (const Case& c : cases) {
        grid.OwnDimensions().SetColumnWidth(2, 35);
        grid.RecalcLayout(false);
        const QPoint border(35 * 3 - 2, 11); // inside column 2's right edge, in the header row
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
        EXPECT_EQ(grid.MouseState(), 2);
        QTest::mouseMove(grid.viewport(), border + QPoint(c.dx, 0));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(c.dx, 0));
        EXPECT_EQ(grid.OwnDimensions().GetColumnWidth(2), c.width) << c.dx;
        EXPECT_EQ(grid.OwnDimensions().GetColumnWidth(3), 35) << "a bounded grid resizes one column";
    }
}

TEST_F(GridInputTest, DragBelowTheGridKeepsScrollingOnItsTimer)
{
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, At(2, 2));
    const QPoint below(At(2, 2).x(), grid.viewport()->height() + 30);
    QTest::mouseMove(grid.viewport(), below);
    EXPECT_EQ(grid.MouseState(), 5);
    const int32_t first = grid.VerticalScroll();
    EXPECT_GT(first, 0) << "the step beyond the last visible row scrolled it into view";
    QTRY_VERIFY_WITH_TIMEOUT(grid.VerticalScroll() > first, 10000);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(grid.MouseState(), 1);
    EXPECT_TRUE(grid.Selection().IsSelected(2, 2));
    EXPECT_TRUE(grid.Selection().IsSelected(2, first + 5));
}

TEST_F(GridInputTest, TypingEditsTheCellAndEnterCommits)
{
    Click(2, 3);
    QTest::keyClick(&grid, Qt::Key_7);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->text(), QStringLiteral("7"));
    EXPECT_EQ(Editor()->cursorPosition(), 1);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditorActive());
    EXPECT_EQ(grid.cells[Cell(1, 2)], "7");

    // A grid without keyboard editing opens nothing for a typed character.
    TextGrid plain;
    Make(plain, 0);
    QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, At(2, 3));
    QTest::keyClick(&plain, Qt::Key_7);
    EXPECT_FALSE(plain.IsEditorActive());
}

TEST_F(GridInputTest, DoubleClickEditsTheWholeTextAndEscOrScrollingCancels)
{
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, At(2, 3));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QStringLiteral("1,2"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("1,2"));
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditorActive());
    EXPECT_EQ(grid.cells.count(Cell(1, 2)), 0u);

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, At(2, 3));
    ASSERT_TRUE(grid.IsEditorActive());
    QTest::keyClicks(Editor(), QStringLiteral("y"));
    grid.ScrollVertically(3);
    EXPECT_FALSE(grid.IsEditorActive());
    EXPECT_EQ(grid.cells.count(Cell(1, 2)), 0u);
}

TEST_F(GridInputTest, CopyAndPasteTabSeparatedText)
{
    Click(1, 1);
    Click(2, 2, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "0,0\t1,0\r\n0,1\t1,1\r\n");

    Click(4, 4);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.cells[Cell(3, 3)], "0,0");
    EXPECT_EQ(grid.cells[Cell(4, 3)], "1,0");
    EXPECT_EQ(grid.cells[Cell(3, 4)], "0,1");
    EXPECT_EQ(grid.cells[Cell(4, 4)], "1,1");
    EXPECT_TRUE(styles.empty()) << "a block onto one cell is pasted without asking";

    // Onto a 2 x 2 selection of another size than the 2 x 3 text, the user is asked; No keeps the cells.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"));
    Click(1, 6);
    Click(3, 7, Qt::ShiftModifier);
    answer = 7;
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(styles, (std::vector<uint32_t>{0x34}));
    EXPECT_EQ(grid.cells.count(Cell(0, 5)), 0u);

    // An empty selection copies nothing.
    grid.ClearSelection();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    grid.EditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(GridInputTest, DeleteAsksPerRangeAndClearsWhatMayBeEdited)
{
    grid.readOnly = {{1, 1}};
    Click(2, 2); // model (1, 1): read-only
    Click(2, 3, Qt::ShiftModifier);
    Click(4, 4, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(styles.size(), 2u) << "one question per range";
    EXPECT_EQ(grid.cells.count(Cell(1, 1)), 0u);
    EXPECT_EQ(grid.cells[Cell(1, 2)], "");
    EXPECT_EQ(grid.cells[Cell(3, 3)], "");
    EXPECT_FALSE(grid.Selection().HasSelection());

    // A whole column clears its header through the header's own writer.
    styles.clear();
    Click(5, 0);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.columnHeaders[Cell(4, 0)], "");
    EXPECT_EQ(grid.cells[Cell(4, 150)], "");

    // No keeps the cells; pending property edits stop the command before it asks.
    grid.cells.clear();
    answer = 7;
    Click(2, 5);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.cells.count(Cell(1, 4)), 0u);
    styles.clear();
    propertiesPending = true;
    Click(2, 6);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_TRUE(styles.empty());
    EXPECT_TRUE(grid.Selection().HasSelection());
}

TEST_F(GridInputTest, CutCopiesBeforeItClears)
{
    Click(3, 3);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "2,2\r\n");
    EXPECT_EQ(grid.cells[Cell(2, 2)], "");
}

TEST_F(GridInputTest, ExportWritesThroughTheFramesDialog)
{
    TempFolder folder("tessary-grid-export");
    grid.cells = {{{0, 0}, "say \"hi\""}, {{1, 0}, "1,5"}};
    struct Case {
        const char* file;
        bool shift;
        const char* firstRow;
    } const cases[] = {
        {"grid.csv", false, "\"XY0,0\",\"X0,0\",\"X1,0\""},
        {"grid.tsv", false, "XY0,0\tX0,0\tX1,0"},
        // Shift held: a text with a comma becomes a formula of itself.
        {"formulas.csv", true, "=\"XY0,0\",=\"X0,0\",=\"X1,0\""},
    };
    for (const Case& c : cases) {
        exportPath = folder / c.file;
        // The keys held now are the last key event's.
        if (c.shift)
            QTest::keyPress(&grid, Qt::Key_Shift, Qt::ShiftModifier);
        else
            QTest::keyClick(&grid, Qt::Key_F12);
        grid.ExportGrid();
        if (c.shift)
            QTest::keyRelease(&grid, Qt::Key_Shift, Qt::NoModifier);
        std::ifstream in(exportPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string written = text.str();
        EXPECT_EQ(written.substr(0, written.find("\r\n")).substr(0, std::string(c.firstRow).size()), c.firstRow);
        EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << "lines end with CR LF";
        std::string second = written.substr(written.find("\r\n") + 2);
        second = second.substr(0, second.find("\r\n"));
        if (std::string(c.file) == "grid.csv") {
            EXPECT_EQ(second, "\"Y0,0\",\"say \"\"hi\"\"\",\"1,5\",\"2,0\",\"3,0\",\"4,0\",\"5,0\"");
        }
    }
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].extensions, (std::vector<std::string>{"csv", "tsv"}));

    // A failing dialog says so; a cancelled one writes nothing.
    dialogResult = 1;
    grid.ExportGrid();
    EXPECT_EQ(styles, (std::vector<uint32_t>{0x30}));
}

TEST_F(GridInputTest, TooltipShowsACutText)
{
    grid.cells[{0, 0}] = "a text far too wide for its cell";
    grid.Paint(false, true);
    EXPECT_EQ(grid.ToolTipFor(1, 1), "a text far too wide for its cell");
    EXPECT_EQ(grid.ToolTipFor(2, 1), "") << "a text that fits needs no tooltip";
}

TEST_F(GridInputTest, DroppedTextPastesAndIsNotTakenFromItsSource)
{
    Click(3, 4);
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(At(3, 4), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(At(3, 4)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_EQ(grid.cells[Cell(2, 3)], "dropped");
    EXPECT_FALSE(drop.isAccepted());
}

TEST_F(GridInputTest, WheelScrollsAndTransposingClearsTheSelection)
{
    QWheelEvent wheel(QPointF(At(2, 2)), QPointF(grid.viewport()->mapToGlobal(At(2, 2))), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(grid.VerticalScroll(), 2);

    Click(2, 2);
    grid.ToggleTranspose();
    EXPECT_TRUE(grid.IsTransposed());
    EXPECT_FALSE(grid.Selection().HasSelection());
}

} // namespace
