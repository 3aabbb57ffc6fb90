// What a paste of tab-separated text writes into the selection: the counts,
// the shapes, the question, the values and the reports on malformed text.
#include "ui/grids/GridPastePlan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using Cells = std::vector<GridPasteAssignment>;

} // namespace

// Failures name the positions and values rather than bytes.
void PrintTo(const GridPasteAssignment& cell, std::ostream* out)
{
    *out << "(" << cell.column << ", " << cell.row << ") \"" << cell.value << "\"";
}

namespace {

// A grid of 10 x 10 absolute positions, one header row and one header column.
GridPasteSelection Selection(int32_t left, int32_t top, int32_t columns, int32_t rows)
{
    return GridPasteSelection{left, top, columns, rows, 10, 10};
}

GridCellKind KindWithHeaders(int32_t column, int32_t row)
{
    if (column == 0 && row == 0)
        return GCK_Corner;
    if (row == 0)
        return GCK_ColumnHeader;
    if (column == 0)
        return GCK_RowHeader;
    return GCK_Data;
}

size_t GridAsserts() { return LinesContaining("Assert in file GridViewBase line").size(); }

class GridPastePlanTest : public testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

TEST_F(GridPastePlanTest, CountsColumnsBeforeTheFirstReturnAndRowsByReturns)
{
    struct Case {
        const char* text;
        int32_t columns, rows;
    };
    const Case cases[] = {
        {"x", 1, 1},
        {"x\r\n", 1, 1},
        {"a\tb\tc", 3, 1},
        {"a\tb\r\nc\r\n", 2, 2},
        // Tabs of later rows are not counted.
        {"a\r\nb\tc\td\r\n", 1, 2},
        {"\t\t\r\n\r\n\r\n", 3, 3},
        // Line feeds alone end rows as returns do.
        {"a\tb\nc\td\n", 2, 2},
        {"a\nb\r\nc", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GridPastePlan plan(c.text, Selection(1, 1, 1, 1));
        EXPECT_EQ(plan.TextColumns(), c.columns);
        EXPECT_EQ(plan.TextRows(), c.rows);
    }
}

TEST_F(GridPastePlanTest, ShapeAndQuestionFromTextAndSelection)
{
    struct Case {
        const char* text;
        int32_t columns, rows;
        GridPasteShape shape;
        bool asks;
    };
    const Case cases[] = {
        {"v", 3, 3, GPS_SingleValue, false},
        {"a\tb", 2, 2, GPS_ValuePerColumn, false},
        {"a\tb\tc", 4, 3, GPS_ValuePerColumn, false},
        {"a\r\nb\r\n", 2, 3, GPS_ValuePerRow, false},
        {"a\r\nb\r\nc\r\n", 4, 1, GPS_RowsAcross, false},
        {"a\tb\tc", 1, 4, GPS_ColumnsDown, false},
        // A block onto a single cell is laid out from there without a question.
        {"a\tb\tc\r\nd\te\tf\r\n", 1, 1, GPS_Layout, false},
        // Onto a selection of another size the user is asked first.
        {"a\tb\tc\r\nd\te\tf\r\n", 2, 2, GPS_Layout, true},
        {"a\tb\tc\r\nd\te\tf\r\n", 3, 3, GPS_Layout, true},
        // Of the same size: no question.
        {"a\tb\tc\r\nd\te\tf\r\n", 3, 2, GPS_Layout, false},
        {"a\tb", 1, 1, GPS_Layout, false},
        {"a\r\nb\r\n", 1, 1, GPS_Layout, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " onto " << c.columns << " x " << c.rows);
        const GridPastePlan plan(c.text, Selection(1, 1, c.columns, c.rows));
        EXPECT_EQ(plan.Shape(), c.shape);
        EXPECT_EQ(plan.NeedsQuestion(), c.asks);
    }
}

TEST_F(GridPastePlanTest, SingleValueGoesToEverySelectedPosition)
{
    // Control characters anywhere are left out of the value.
    const GridPastePlan plan("Hall\x01 1\r\n", Selection(2, 3, 2, 2));
    EXPECT_EQ(plan.Assignments(KindWithHeaders),
              (Cells{{2, 3, "Hall 1"}, {3, 3, "Hall 1"}, {2, 4, "Hall 1"}, {3, 4, "Hall 1"}}));
}

TEST_F(GridPastePlanTest, SingleValueOnMixedKindsGoesOnlyToDataCells)
{
    struct Case {
        const char* what;
        GridPasteSelection selection;
        Cells cells;
    };
    const Case cases[] = {
        {"a row with its header", Selection(0, 2, 3, 1), {{1, 2, "v"}, {2, 2, "v"}}},
        {"corner and headers", Selection(0, 0, 2, 2), {{1, 1, "v"}}},
        // A whole column takes in its header cell from above.
        {"a column with its header", Selection(3, 0, 1, 3), {{3, 1, "v"}, {3, 2, "v"}}},
        // Headers alone, all of one kind, receive it.
        {"column headers alone", Selection(1, 0, 2, 1), {{1, 0, "v"}, {2, 0, "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridPastePlan("v", c.selection).Assignments(KindWithHeaders), c.cells);
    }
}

TEST_F(GridPastePlanTest, PositionsOutsideTheGridAreSkipped)
{
    GridPasteSelection selection = Selection(8, 8, 1, 1);
    selection.columnLimit = 9;
    selection.rowLimit = 10;
    const Cells cells = GridPastePlan("a\tb\r\nc\td\r\ne\tf\r\n", selection).Assignments(KindWithHeaders);
    EXPECT_EQ(cells, (Cells{{8, 8, "a"}, {8, 9, "c"}}));
}

TEST_F(GridPastePlanTest, FillShapesSpreadTheirValues)
{
    struct Case {
        const char* what;
        const char* text;
        GridPasteSelection selection;
        Cells cells;
    };
    const Case cases[] = {
        {"a value down each column", "a\tb", Selection(1, 1, 2, 2),
         {{1, 1, "a"}, {1, 2, "a"}, {2, 1, "b"}, {2, 2, "b"}}},
        // Three columns read three values from a text of two: the third is empty.
        {"a value down each column, past the text", "a\tb", Selection(1, 1, 3, 2),
         {{1, 1, "a"}, {1, 2, "a"}, {2, 1, "b"}, {2, 2, "b"}, {3, 1, ""}, {3, 2, ""}}},
        {"a value across each row", "a\r\nb\r\n", Selection(1, 1, 2, 3),
         {{1, 1, "a"}, {2, 1, "a"}, {1, 2, "b"}, {2, 2, "b"}, {1, 3, ""}, {2, 3, ""}}},
        // The rows of the text go below the one selected row.
        {"rows across a selected row", "a\r\nb\r\nc\r\n", Selection(1, 4, 2, 1),
         {{1, 4, "a"}, {2, 4, "a"}, {1, 5, "b"}, {2, 5, "b"}, {1, 6, "c"}, {2, 6, "c"}}},
        // An empty line is skipped by the reader, so the last row runs past.
        {"rows across, an empty line", "a\r\n\r\nc\r\n", Selection(1, 4, 2, 1),
         {{1, 4, "a"}, {2, 4, "a"}, {1, 5, "c"}, {2, 5, "c"}, {1, 6, ""}, {2, 6, ""}}},
        {"columns down a selected column", "a\tb\tc", Selection(2, 1, 1, 2),
         {{2, 1, "a"}, {2, 2, "a"}, {3, 1, "b"}, {3, 2, "b"}, {4, 1, "c"}, {4, 2, "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridPastePlan(c.text, c.selection).Assignments(KindWithHeaders), c.cells);
    }
    EXPECT_EQ(GridAsserts(), 0u);
}

TEST_F(GridPastePlanTest, BlockIsLaidOutFromTheTopLeftPosition)
{
    const char* block = "a\tb\tc\r\nd\t\tf\r\n";
    const Cells expected{{2, 3, "a"}, {3, 3, "b"}, {4, 3, "c"}, {2, 4, "d"}, {3, 4, ""}, {4, 4, "f"}};
    // After the question the layout is the same as onto one cell.
    EXPECT_EQ(GridPastePlan(block, Selection(2, 3, 1, 1)).Assignments(KindWithHeaders), expected);
    EXPECT_EQ(GridPastePlan(block, Selection(2, 3, 2, 2)).Assignments(KindWithHeaders), expected);
    // What follows the text's last tab or line end is not set.
    EXPECT_EQ(GridPastePlan("a\tb\r\nc\td", Selection(2, 3, 1, 1)).Assignments(KindWithHeaders),
              (Cells{{2, 3, "a"}, {3, 3, "b"}, {2, 4, "c"}}));
    EXPECT_EQ(GridAsserts(), 0u);
}

TEST_F(GridPastePlanTest, MalformedTextIsReported)
{
    struct Case {
        const char* what;
        const char* text;
        Cells cells;
    };
    const Case cases[] = {
        // A lone return ends its row; the walk goes on with the next.
        {"lone carriage return", "a\tb\rc\td\r\n", {{1, 1, "a"}, {2, 1, "b"}, {1, 2, "c"}, {2, 2, "d"}}},
        // Another control character sets the value and ends the walk.
        {"other control character", "a\tb\x02z\r\nc\td\r\n", {{1, 1, "a"}, {2, 1, "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = GridAsserts();
        EXPECT_EQ(GridPastePlan(c.text, Selection(1, 1, 1, 1)).Assignments(KindWithHeaders), c.cells);
        EXPECT_EQ(GridAsserts(), before + 1);
    }
}

TEST_F(GridPastePlanTest, EmptyTextIsReportedAndWritesNothing)
{
    const GridPastePlan plan("", Selection(1, 1, 2, 2));
    EXPECT_EQ(GridAsserts(), 1u);
    EXPECT_EQ(plan.Shape(), GPS_Nothing);
    EXPECT_FALSE(plan.NeedsQuestion());
    EXPECT_TRUE(plan.Assignments(KindWithHeaders).empty());
}

TEST_F(GridPastePlanTest, Utf8ValuesStayWhole)
{
    const std::string kueche = "K\xC3\xBC" "che";
    const std::string euro = "\xE2\x82\xAC 5";
    EXPECT_EQ(GridPastePlan(kueche + "\r\n", Selection(1, 1, 1, 1)).Assignments(KindWithHeaders),
              (Cells{{1, 1, kueche}}));
    EXPECT_EQ(GridPastePlan(kueche + "\t" + euro, Selection(1, 1, 2, 2)).Assignments(KindWithHeaders),
              (Cells{{1, 1, kueche}, {1, 2, kueche}, {2, 1, euro}, {2, 2, euro}}));
    EXPECT_EQ(GridPastePlan(kueche + "\t" + euro + "\r\n", Selection(1, 1, 1, 1)).Assignments(KindWithHeaders),
              (Cells{{1, 1, kueche}, {2, 1, euro}}));
    EXPECT_EQ(GridAsserts(), 0u);
}

} // namespace

TEST_F(GridPastePlanTest, LinesEndedByLineFeedsAloneLayOutAsRows)
{
    const size_t before = GridAsserts();
    EXPECT_EQ(GridPastePlan("a\tb\nc\td\n", Selection(1, 1, 1, 1)).Assignments(KindWithHeaders),
              (Cells{{1, 1, "a"}, {2, 1, "b"}, {1, 2, "c"}, {2, 2, "d"}}));
    EXPECT_EQ(GridAsserts(), before);
}
