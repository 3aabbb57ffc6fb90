/*
 * Exercises the object that holds a table grid's column widths, row heights and cell formats, from
 * sizing its lists to saving and restoring them as text. One helper initialises it with metrics
 * and counts and then allocates its lists; the tests change sizes, turn the table between its two
 * orientations, or feed it a layout. A layout arrives as a text parsed directly or through a store
 * kept in a temporary settings file. Parse errors and asserts show up in the log, so the tests
 * that look for them first start a capture at detail level.
 */
#include "ui/grids/GridDimensions.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/RegMgrGrid.h"

namespace {

// The layout of a scene table: four header rows, two header columns, both
// counts unbounded, transposable.
GridMetrics SceneTableMetrics()
{
    GridMetrics metrics;
    // In an unbounded direction a size list holds one entry per header line and one more shared by
    // the scrolling lines. These two numbers therefore give the list lengths spelled out further
    // down: 2 + 1 = 3 widths and 4 + 1 = 5 heights, and the reverse, 5 widths and 3 heights, when
    // transposed.
    metrics.fixedRows = 4;
    metrics.fixedColumns = 2;
    metrics.transposable = 1;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    return metrics;
}

// Init has to run before Allocate, which sizes the lists from the metrics and counts given to
// Init. Many callers pass a temporary GridMetrics that is destroyed before the returned object is
// used, so the tests need an object that works without the pointer handed to Init.
CGridDimensions Allocated(const GridMetrics& metrics, int columns, int rows, int firstColumnMinimum = 20,
                          int screenWidth = 1920)
{
    CGridDimensions dimensions;
    dimensions.Init(&metrics, columns, rows);
    dimensions.Allocate(firstColumnMinimum, screenWidth);
    return dimensions;
}

// Leaves out the minimums so that a whole list can be compared with a literal at once, which
// checks its length as well as its values.
std::vector<int32_t> Sizes(const std::vector<GridSizeEntry>& entries)
{
    std::vector<int32_t> sizes;
    for (const GridSizeEntry& entry : entries)
        sizes.push_back(entry.size);
    return sizes;
}

// The feature entry is edited in a local copy, so it takes effect only once it is set back. Tests
// that expect an exact number of log lines call this for each case and rely on the capture
// starting afresh.
void LogUiDetail()
{
    CaptureLog();
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_UI);
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_UI, entry);
}

// Single spaces separate the tokens and one more ends the text. ComposeText is compared with this
// whole string, so the spacing, the order of the sections and the final space are part of what is
// expected.
const std::string kSceneExample =
    "<WndPlacement> 493 149 931 607 <NoCustomWidths> 3 <ColWidths> 25 150 28 <NoCustomHeights> 5 <RowHeights> 33 22 "
    "22 116 22 <ColTransposeWidths> 60 60 60 60 60 <RowTransposeHeights> 22 22 22 <TransposeStatus> 0 <ColSorts> 0 0 ";

} // namespace

TEST(GridDimensions, CapacitiesFollowTheCountModes)
{
    struct Case {
        const char* name;
        // The counts matter only where the mode is 1. The 99s belong to unbounded directions and
        // must have no influence on the result.
        int fixedRows, fixedColumns, minimumWidth, columnMode, rowMode, columns, rows, screen;
        // An unbounded capacity is the screen width divided by the minimum column width, rounded
        // down, plus 10, and that holds for rows too: 1920 / 24 + 10 = 90, 1000 / 30 + 10 = 43,
        // 480 / 24 + 10 = 30. A fixed row count has the header rows added, so 2 rows and 1 header
        // row give 3.
        int columnCapacity, rowCapacity, widths, transposedWidths, transposedHeights, heights;
    };
    // The column mode decides the length of both width lists and the row mode that of both height
    // lists. A fixed count gives the two lists the same length, capacity + 1, as 16 columns give
    // 17 and 17. An unbounded one uses the header lines of the orientation concerned, so the first
    // case has 2 + 1 widths but 4 + 1 transposed widths.
    const Case cases[] = {
        {"both unbounded", 4, 2, 24, 0, 0, 0, 0, 1920, 90, 90, 3, 5, 3, 5},
        {"both fixed", 1, 0, 24, 1, 1, 16, 2, 1920, 16, 3, 17, 17, 4, 4},
        {"fixed columns, unbounded rows", 1, 0, 30, 1, 0, 7, 99, 1000, 7, 43, 8, 8, 1, 2},
        {"unbounded columns, fixed rows", 2, 1, 24, 0, 1, 99, 5, 480, 30, 7, 2, 3, 8, 8},
        // A minimum width of 0 would divide by 0; the default minimum counts instead.
        {"no minimum width", 1, 1, 0, 0, 0, 0, 0, 1920, 90, 90, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridMetrics metrics;
        metrics.fixedRows = c.fixedRows;
        metrics.fixedColumns = c.fixedColumns;
        metrics.minimumColumnWidth = c.minimumWidth;
        metrics.columnCountMode = c.columnMode;
        metrics.rowCountMode = c.rowMode;
        CGridDimensions dimensions = Allocated(metrics, c.columns, c.rows, 20, c.screen);
        EXPECT_EQ(dimensions.GetCreationColumnCount(), c.columnMode == 1 ? c.columns : 0);
        EXPECT_EQ(dimensions.GetCreationRowCount(), c.rowMode == 1 ? c.rows : 0);
        EXPECT_EQ(dimensions.GetColumnCapacity(), c.columnCapacity);
        EXPECT_EQ(dimensions.GetRowCapacity(), c.rowCapacity);
        EXPECT_EQ(dimensions.GetWidths().size(), size_t(c.widths));
        EXPECT_EQ(dimensions.GetTransposedWidths().size(), size_t(c.transposedWidths));
        EXPECT_EQ(dimensions.GetTransposedHeights().size(), size_t(c.transposedHeights));
        EXPECT_EQ(dimensions.GetHeights().size(), size_t(c.heights));
        // Every position of the table can be looked up, the last one included.
        GridCellFormat* last = dimensions.GetCellFormat(c.columnCapacity - 1, c.rowCapacity - 1);
        // A null here has to end the test, because the next line dereferences the pointer.
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->valid, 1);
    }
}

TEST(GridDimensions, UnknownCountModeChangesNothingAndAsserts)
{
    // The capture must be running before the object is set up, since the assert is raised during
    // that step and not by a later lookup.
    LogUiDetail();
    GridMetrics metrics;
    metrics.columnCountMode = 2;
    metrics.rowCountMode = 1;
    CGridDimensions dimensions = Allocated(metrics, 5, 3);
    EXPECT_FALSE(LinesContaining("Assert in file GridDimensions").empty());
    EXPECT_EQ(dimensions.GetColumnCapacity(), 1);
    EXPECT_TRUE(dimensions.GetWidths().empty());
    // The row side is still sized although the column mode is unknown: 3 rows and 1 header row
    // give 4.
    EXPECT_EQ(dimensions.GetRowCapacity(), 4);
    // With no width entries there is no last entry to fall back on, so the lookup answers with the
    // default.
    EXPECT_EQ(dimensions.GetColumnWidth(3), CGridDimensions::kDefaultWidth);
}

TEST(GridDimensions, DefaultSizesAndHeaderFormats)
{
    // The first column starts at the larger of the default width, 35, and the minimum passed in,
    // so 40 becomes its size as well as its minimum.
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0, 40);
    EXPECT_EQ(dimensions.GetWidths()[0].size, 40);
    EXPECT_EQ(dimensions.GetWidths()[0].minimum, 40);
    for (size_t i = 1; i < dimensions.GetWidths().size(); ++i) {
        EXPECT_EQ(dimensions.GetWidths()[i].size, 35);
        EXPECT_EQ(dimensions.GetWidths()[i].minimum, 24);
    }
    for (const auto* entries : {&dimensions.GetHeights(), &dimensions.GetTransposedHeights()})
        for (const GridSizeEntry& entry : *entries) {
            EXPECT_EQ(entry.size, 22);
            EXPECT_EQ(entry.minimum, 20);
        }
    // The first-column minimum is for the upright widths. The first transposed width keeps 35 and
    // 24 like its neighbours, although 40 was passed.
    for (const GridSizeEntry& entry : dimensions.GetTransposedWidths()) {
        EXPECT_EQ(entry.size, 35);
        EXPECT_EQ(entry.minimum, 24);
    }
    // A small first-column minimum still gives the default width.
    EXPECT_EQ(Allocated(SceneTableMetrics(), 0, 0, 20).GetColumnWidth(0), 35);

    // Headers: the four fixed rows and the two fixed columns.
    struct Position {
        int column, row;
        bool header;
    };
    // A cell is a header if its column is below 2 or its row is below 4. The pair 2,3 and 2,4 lies
    // on either side of the row limit, and 89,89 is the last cell within the capacity of 90 by 90.
    for (const Position& p : {Position{0, 10, true}, Position{1, 50, true}, Position{2, 3, true},
                              Position{60, 0, true}, Position{2, 4, false}, Position{89, 89, false}}) {
        SCOPED_TRACE(testing::Message() << p.column << "," << p.row);
        EXPECT_EQ(dimensions.GetCellFormat(p.column, p.row)->header, p.header ? 1 : 0);
    }
}

TEST(GridDimensions, LookupsBeyondATableTakeItsLastEntry)
{
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0);
    // With 3 widths and 5 heights, indexes 2 and 4 are the last entries. Higher indexes are mapped
    // to them when writing as well as when reading, so setting column 700 later changes what
    // column 2 returns.
    dimensions.SetColumnWidth(2, 80);
    dimensions.SetRowHeight(4, 40);
    // Every scrolling column and row shares the entry after the headers.
    EXPECT_EQ(dimensions.GetColumnWidth(2), 80);
    EXPECT_EQ(dimensions.GetColumnWidth(500), 80);
    EXPECT_EQ(dimensions.GetRowHeight(4096), 40);
    dimensions.SetColumnWidth(700, 90);
    EXPECT_EQ(dimensions.GetColumnWidth(2), 90);
    // A size below the entry's minimum is raised to it.
    dimensions.SetColumnWidth(1, 3);
    EXPECT_EQ(dimensions.GetColumnWidth(1), 24);
    dimensions.SetRowHeight(0, -5);
    EXPECT_EQ(dimensions.GetRowHeight(0), 20);
    // Column 0 has its own minimum, the 20 that Allocated passes by default, while the columns
    // after it have 24.
    EXPECT_EQ(dimensions.GetMinimumWidth(0), 20);
    EXPECT_EQ(dimensions.GetMinimumWidth(99), 24);

    struct Lookup {
        int column, row;
        int expectedColumn, expectedRow;
        bool valid;
    };
    // Each coordinate is limited on its own to 0 up to 89: 90,3 gives the cell 89,3 and -1,2 gives
    // 0,2. The caller gets a usable cell in either case and learns from the valid flag that the
    // position was outside.
    for (const Lookup& l : {Lookup{5, 6, 5, 6, true}, Lookup{89, 89, 89, 89, true}, Lookup{90, 3, 89, 3, false},
                            Lookup{3, 4000, 3, 89, false}, Lookup{-1, 2, 0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << l.column << "," << l.row);
        GridCellFormat* format = dimensions.GetCellFormat(l.column, l.row);
        ASSERT_NE(format, nullptr);
        // The flag is part of the shared cell and not of the answer, as the pointer comparison
        // below shows. It is read before the cell is looked up a second time, under its proper
        // position.
        EXPECT_EQ(format->valid, l.valid ? 1 : 0);
        EXPECT_EQ(format, dimensions.GetCellFormat(l.expectedColumn, l.expectedRow));
    }
    // Before Allocate there is no cell to fall back on, so this is the one lookup here that gives
    // null.
    EXPECT_EQ(CGridDimensions().GetCellFormat(0, 0), nullptr);
}

TEST(GridDimensions, TransposingSwapsSizesAndTurnsTheFormats)
{
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0);
    // This goes into the upright widths. Turning the table switches to the other list instead of
    // altering this one, so 70 is out of sight while transposed and returns afterwards.
    dimensions.SetColumnWidth(1, 70);
    dimensions.SetCellRotation(7, 1, 0, 0);   // explicit 0: transposing turns it to 270
    dimensions.SetCellRotation(8, 1, 90, 0);  // 90 stays
    // The last argument sets the reach: 0 is the single cell, 1 runs on along the row and 2 runs
    // on down the column. Here row 9 is set from column 3 on, which after the turn is column 9
    // from row 3 on, so 9,2 must stay unset.
    dimensions.SetCellCentred(3, 9, true, 1); // the rest of display row 9
    dimensions.SetTransposed(true);
    EXPECT_TRUE(dimensions.IsTransposed());
    EXPECT_EQ(dimensions.GetColumnWidth(1), 35); // the transposed widths now
    EXPECT_EQ(dimensions.GetCellFormat(1, 7)->rotation, 270);
    EXPECT_EQ(dimensions.GetCellFormat(1, 8)->rotation, 90);
    EXPECT_EQ(dimensions.GetCellFormat(9, 3)->drawnCentred, 1);
    EXPECT_EQ(dimensions.GetCellFormat(9, 80)->drawnCentred, 1);
    EXPECT_EQ(dimensions.GetCellFormat(9, 2)->drawnCentred, 0);
    EXPECT_EQ(dimensions.GetCellFormat(0, 3)->header, 1); // the old fixed columns are now rows
    EXPECT_EQ(dimensions.GetCellFormat(3, 0)->header, 1);
    // This cell and the next prove the turn. Upright, 3,5 is data and 5,3 is a header; transposed,
    // with 4 header columns and 2 header rows, it is the other way round. The two cells above are
    // headers in both orientations.
    EXPECT_EQ(dimensions.GetCellFormat(3, 5)->header, 1);
    EXPECT_EQ(dimensions.GetCellFormat(5, 3)->header, 0);

    // While transposed, setters take display coordinates and turn the angle.
    dimensions.SetCellRotation(4, 6, 270, 0);
    dimensions.SetCellVAlign(10, 20, 0, 2); // display column 10 from row 20 down
    dimensions.SetTransposed(false);
    EXPECT_EQ(dimensions.GetColumnWidth(1), 70);
    EXPECT_EQ(dimensions.GetCellFormat(4, 6)->rotation, 270); // turned to 0 when set, back by the turn
    EXPECT_EQ(dimensions.GetCellFormat(1, 7)->rotation, 0);
    EXPECT_EQ(dimensions.GetCellFormat(10, 20)->verticalAlign, 0);
    // The fill reaches the last row of the capacity, 89. The cell above its start and the column
    // beside it keep the alignment 2 they had.
    EXPECT_EQ(dimensions.GetCellFormat(10, 89)->verticalAlign, 0);
    EXPECT_EQ(dimensions.GetCellFormat(10, 19)->verticalAlign, 2);
    EXPECT_EQ(dimensions.GetCellFormat(11, 20)->verticalAlign, 2);
}

TEST(GridDimensions, TheStoredExampleReadsAsItsSizesAndWritesBackTheSame)
{
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0);
    dimensions.ParseText(kSceneExample);
    EXPECT_EQ(Sizes(dimensions.GetWidths()), (std::vector<int32_t>{25, 150, 28}));
    EXPECT_EQ(Sizes(dimensions.GetHeights()), (std::vector<int32_t>{33, 22, 22, 116, 22}));
    EXPECT_EQ(Sizes(dimensions.GetTransposedWidths()), (std::vector<int32_t>{60, 60, 60, 60, 60}));
    EXPECT_EQ(Sizes(dimensions.GetTransposedHeights()), (std::vector<int32_t>{22, 22, 22}));
    EXPECT_FALSE(dimensions.IsTransposed());
    EXPECT_EQ(dimensions.GetMetrics().sortColumn, CGridDimensions::kNoSortColumn);
    const CGridDimensions::WindowRect placement{493, 149, 931, 607};
    // The four placement numbers stand for left, top, right and bottom in that order, so the third
    // one, 931, is the right edge.
    EXPECT_EQ(dimensions.GetReadPlacement().right, 931);
    // Reading left kNoSortColumn in place of the 0 in the text. It is put back here so that the
    // composed text can match the original to its end.
    dimensions.Metrics().sortColumn = 0;
    EXPECT_EQ(dimensions.ComposeText(placement), kSceneExample);
}

TEST(GridDimensions, AWrittenLayoutReadsBackThroughTheStore)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    {
        // The block ends this store's life before another one opens the same file, so the layout
        // has to come back through a new store and not from the object that wrote it.
        CRegMgrGrid store(file);
        CGridDimensions written = Allocated(SceneTableMetrics(), 0, 0);
        written.SetViewName("Scene Table");
        written.SetColumnWidth(0, 61);
        written.SetColumnWidth(2, 77);
        written.SetRowHeight(3, 44);
        // The order matters from here on. Sizes set above this call belong to the upright lists,
        // sizes set below it to the transposed ones, and all four lists must survive the round
        // trip separately.
        written.SetTransposed(true);
        written.SetColumnWidth(4, 55); // a transposed width
        written.SetRowHeight(1, 33);   // a transposed height
        written.Metrics().sortDirection = -1;
        written.Metrics().sortColumn = 3;
        written.Write(store, {1, 2, 300, 400});
    }
    CRegMgrGrid store(file);
    CGridDimensions read = Allocated(SceneTableMetrics(), 0, 0);
    read.SetViewName("Scene Table");
    read.Read(store);
    EXPECT_TRUE(read.IsTransposed());
    EXPECT_EQ(read.GetCellFormat(0, 3)->header, 1); // the table turned with the flag
    EXPECT_EQ(read.GetCellFormat(3, 0)->header, 1);
    EXPECT_EQ(read.GetCellFormat(5, 3)->header, 0);
    // GetWidths and GetHeights return the upright lists even while the grid is transposed, unlike
    // GetColumnWidth, which follows the orientation.
    EXPECT_EQ(Sizes(read.GetWidths()), (std::vector<int32_t>{61, 35, 77}));
    EXPECT_EQ(Sizes(read.GetHeights()), (std::vector<int32_t>{22, 22, 22, 44, 22}));
    EXPECT_EQ(Sizes(read.GetTransposedWidths()), (std::vector<int32_t>{35, 35, 35, 35, 55}));
    EXPECT_EQ(Sizes(read.GetTransposedHeights()), (std::vector<int32_t>{22, 33, 22}));
    EXPECT_EQ(read.GetMetrics().sortDirection, -1);
    // Column 3 was written, yet the read ends with no sort column. The sort direction, in
    // contrast, comes back as stored.
    EXPECT_EQ(read.GetMetrics().sortColumn, CGridDimensions::kNoSortColumn);
    EXPECT_EQ(read.GetReadPlacement().bottom, 400);
}

TEST(GridDimensions, AKnownViewWithNothingStoredReadsItsBuiltInLayout)
{
    TempFolder folder;
    CRegMgrGrid store(folder / "settings.ini");
    GridMetrics metrics; // the routers view: one header row, 16 fixed columns, unbounded rows
    metrics.fixedColumns = 0;
    metrics.rowCountMode = 0;
    // A fixed count of 16 gives 17 width entries, one more than the built-in text supplies, so the
    // last one shows what a read leaves alone.
    CGridDimensions dimensions = Allocated(metrics, 16, 0, 40);
    dimensions.SetViewName("Routers View");
    // The store is new and empty, so the widths below can only come from the layout built in for
    // this view name.
    dimensions.Read(store);
    EXPECT_EQ(dimensions.GetColumnWidth(0), 130);
    EXPECT_EQ(dimensions.GetColumnWidth(14), 24);
    EXPECT_EQ(dimensions.GetColumnWidth(15), 60);
    EXPECT_EQ(dimensions.GetColumnWidth(16), 35); // the 17th entry is not in the text
    EXPECT_EQ(dimensions.GetMetrics().sortColumn, CGridDimensions::kNoSortColumn);
}

TEST(GridDimensions, AnEmptyNameNeitherReadsNorWrites)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    CRegMgrGrid store(file);
    // One layout is stored first so that a read without a name has something it could pick up. Its
    // first width is 25, which would replace the 99 set below.
    ASSERT_EQ(store.SetGridDimensions("Scene Table", kSceneExample), 0);
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0);
    dimensions.SetColumnWidth(0, 99);
    dimensions.Read(store);
    EXPECT_EQ(dimensions.GetColumnWidth(0), 99);
    // A read of a text with a sort section would leave kNoSortColumn, so 0 confirms that nothing
    // was parsed.
    EXPECT_EQ(dimensions.GetMetrics().sortColumn, 0);
    dimensions.Write(store, {});
    // The keys are counted in the settings file itself. The one key is the layout stored at the
    // start, so Write added none.
    QSettings raw(QString::fromStdString(file), QSettings::IniFormat);
    EXPECT_EQ(raw.allKeys().size(), 1);
}

TEST(GridDimensions, StoredTextEdgeCases)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> widths, heights, transposedWidths;
        bool transposed;
        // A text with a sort section sets the direction it names, but the column becomes 100
        // whether the text says 4 or 2. Without that section both stay at 0.
        int32_t sortDirection, sortColumn;
    };
    const std::string head = "<WndPlacement> 1 2 3 4 ";
    // This group is optional as a whole: the first case goes straight from the row heights to the
    // sorts. Once its first keyword is there, though, the other two keywords have to follow.
    const std::string transposed = "<ColTransposeWidths> 61 62 63 64 65 <RowTransposeHeights> 22 22 22 ";
    // Surplus entries are handled differently for the two counts. Five widths are consumed by
    // their count, so the heights keyword is found after them. Of seven heights only five are
    // taken, and 36 then stands where a keyword is looked for, which ends the reading. That text's
    // transposed sizes, status and sorts therefore have no effect.
    const Case cases[] = {
        {"widths of 0 or less read as 35, below the minimum are raised",
         head + "<NoCustomWidths> 3 <ColWidths> 0 -7 5 <NoCustomHeights> 5 <RowHeights> 0 -1 3 40 22 <ColSorts> 1 4 ",
         {35, 35, 24}, {22, 22, 20, 40, 22}, {35, 35, 35, 35, 35}, false, 1, 100},
        {"extra widths are skipped and the rest is read",
         head + "<NoCustomWidths> 5 <ColWidths> 41 42 43 44 45 <NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 " +
             transposed + "<TransposeStatus> 0 <ColSorts> -1 2 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {61, 62, 63, 64, 65}, false, -1, 100},
        {"extra heights become the next tokens, so the rest is ignored without error",
         head + "<NoCustomWidths> 3 <ColWidths> 41 42 43 <NoCustomHeights> 7 <RowHeights> 31 32 33 34 35 36 37 " +
             transposed + "<TransposeStatus> 1 <ColSorts> -1 2 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {35, 35, 35, 35, 35}, false, 0, 0},
        {"a transpose status of 1 opens transposed",
         head + "<NoCustomWidths> 3 <ColWidths> 41 42 43 <NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 " +
             transposed + "<TransposeStatus> 1 <ColSorts> 1 2 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {61, 62, 63, 64, 65}, true, 1, 100},
        // Such texts were written by grids whose transposed lists differ in
        // length from the other orientation's.
        {"a longer transposed list is read up to its keyword",
         head + "<NoCustomWidths> 3 <ColWidths> 41 42 43 <NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 " +
             "<ColTransposeWidths> 61 62 63 64 65 66 67 <RowTransposeHeights> 22 22 22 22 <TransposeStatus> 0 "
             "<ColSorts> 1 2 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {61, 62, 63, 64, 65}, false, 1, 100},
        {"a shorter transposed list sets the sizes it holds",
         head + "<NoCustomWidths> 3 <ColWidths> 41 42 43 <NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 " +
             "<ColTransposeWidths> 61 62 <RowTransposeHeights> 22 <TransposeStatus> 0 <ColSorts> 1 2 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {61, 62, 35, 35, 35}, false, 1, 100},
        {"without the sort section the sort stays",
         head + "<NoCustomWidths> 3 <ColWidths> 41 42 43 <NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 ",
         {41, 42, 43}, {31, 32, 33, 34, 35}, {35, 35, 35, 35, 35}, false, 0, 0},
        {"an empty text changes nothing", "", {20, 35, 35}, {22, 22, 22, 22, 22}, {35, 35, 35, 35, 35}, false, 0, 0},
    };
    // One capture covers all the cases, since the check after the loop expects no parse error from
    // any of them.
    LogUiDetail();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0, 20);
        // 20 differs from the default of 35, so the empty text can be seen to leave the width
        // alone instead of resetting it. It is also this column's minimum, so it is stored
        // unchanged.
        dimensions.SetColumnWidth(0, 20);
        dimensions.ParseText(c.text);
        EXPECT_EQ(Sizes(dimensions.GetWidths()), c.widths);
        EXPECT_EQ(Sizes(dimensions.GetHeights()), c.heights);
        EXPECT_EQ(Sizes(dimensions.GetTransposedWidths()), c.transposedWidths);
        EXPECT_EQ(dimensions.IsTransposed(), c.transposed);
        EXPECT_EQ(dimensions.GetMetrics().sortDirection, c.sortDirection);
        EXPECT_EQ(dimensions.GetMetrics().sortColumn, c.sortColumn);
    }
    EXPECT_TRUE(LinesContaining("Error - LEX_").empty());
}

TEST(GridDimensions, EachMalformedTextIsLoggedAndTheDefaultsReturn)
{
    struct Case {
        std::string text;
        const char* error;
        bool transposed;
    };
    // Both prefixes are well formed, so a case built on them fails at the keyword appended to it
    // and not earlier.
    const std::string widths = "<WndPlacement> 1 2 3 4 <NoCustomWidths> 3 <ColWidths> 41 42 43 ";
    const std::string heights = widths + "<NoCustomHeights> 5 <RowHeights> 31 32 33 34 35 ";
    // Errors are tied to keywords, not to missing numbers. A text that stops within the placement
    // is reported at the next keyword due, the one for the width count.
    const Case cases[] = {
        {"<Placement> 1 2 3 4 ", "Error - LEX_WND_PLACEMENT", false},
        {"<WndPlacement> 1 2 3 4 <NoWidths> 3 ", "Error - LEX_NO_CUSTOM_WIDTHS", false},
        {"<WndPlacement> 1 2 3 4 <NoCustomWidths> 3 <Widths> 41 ", "Error - LEX_COL_WIDTHS", false},
        {widths + "<NoHeights> 5 ", "Error - LEX_NO_CUSTOM_HEIGHTS", false},
        {widths + "<NoCustomHeights> 5 <Heights> ", "Error - LEX_ROW_HEIGHTS", false},
        {heights + "<ColTransposeWidths> 61 62 63 64 65 <RowHeights> ", "Error - LEX_ROW_TRANSPOSE_HEIGHTS", false},
        {heights + "<ColTransposeWidths> 61 62 63 64 65 <RowTransposeHeights> 1 2 3 <Status> 1 ",
         "Error - LEX_TRANSPOSED", false},
        // Two spaces give an empty token where a keyword belongs.
        {"<WndPlacement> 1 2 3 4  <NoCustomWidths> 3 ", "Error - LEX_NO_CUSTOM_WIDTHS", false},
        // The text ends where values and keywords are still due.
        {"<WndPlacement> 1 2 3 4 <NoCustomWidths> 2000000000 <ColWidths> 41 42 ", "Error - LEX_NO_CUSTOM_HEIGHTS",
         false},
        {"<WndPlacement> 1 2", "Error - LEX_NO_CUSTOM_WIDTHS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture per case is what makes the counts of exactly 1 below possible.
        LogUiDetail();
        CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0, 20);
        // Neither these sizes nor those read before the error, such as 41 to 43, may remain. A
        // malformed text resets the sizes to their defaults and does not bring back the state
        // before the call.
        dimensions.SetColumnWidth(1, 99);
        dimensions.SetRowHeight(0, 99);
        dimensions.ParseText(c.text);
        EXPECT_EQ(LinesContaining(c.error).size(), 1u);
        // Reading stops at the first error, so one text never reports a second one.
        EXPECT_EQ(LinesContaining("Error - LEX_").size(), 1u);
        EXPECT_EQ(Sizes(dimensions.GetWidths()), (std::vector<int32_t>{35, 35, 35}));
        EXPECT_EQ(Sizes(dimensions.GetHeights()), (std::vector<int32_t>{22, 22, 22, 22, 22}));
        // The reset touches the sizes but not the minimums: column 0 keeps the 20 given to
        // Allocate.
        EXPECT_EQ(dimensions.GetMinimumWidth(0), 20);
        EXPECT_EQ(dimensions.IsTransposed(), c.transposed);
        EXPECT_TRUE(LinesContaining("Assert in file").empty());
    }
}

TEST(GridDimensions, ReadingStopsAtTheTextsEndWhateverCountItHolds)
{
    LogUiDetail();
    const std::string text = "<WndPlacement> 1 2 3 4 <NoCustomWidths> 2000000000 <ColWidths> 41 42 ";
    // Five tokens for the placement, two for the count and three for the widths. ParseText returns
    // the number of tokens it read, which shows that the huge count did not keep it looping.
    const int tokens = 10;
    CGridDimensions dimensions = Allocated(SceneTableMetrics(), 0, 0);
    // The tokens of the text and the one read at its end that finds no keyword.
    EXPECT_EQ(dimensions.ParseText(text), tokens + 1);
    EXPECT_EQ(LinesContaining("Error - LEX_NO_CUSTOM_HEIGHTS").size(), 1u);
    // Fifteen tokens and again one read at the end make 16. This text has no final space, so that
    // space does not affect the count.
    EXPECT_EQ(dimensions.ParseText("<WndPlacement> 1 2 3 4 <NoCustomWidths> 3 <ColWidths> 41 42 43 "
                                   "<NoCustomHeights> 2000000000 <RowHeights> 31"),
              16);
    // The sections after the heights are optional, so ending here is no error and 31 is kept. A
    // reset would have left 22.
    EXPECT_EQ(dimensions.GetRowHeight(0), 31);
}
