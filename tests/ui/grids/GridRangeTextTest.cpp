// The clipboard and export texts of a rectangle of grid positions: the three
// forms, the formula form's two-cell split, the clipboard's trimming and the
// whole-grid rectangle.
#include "ui/grids/GridRangeText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

// A grid of texts by absolute position; positions it does not hold are empty.
struct TextGrid {
    std::map<std::pair<int32_t, int32_t>, std::string> texts;
    std::vector<int32_t> requests;

    GridPositionText Source()
    {
        return [this](int32_t column, int32_t row, int32_t request) {
            requests.push_back(request);
            const auto found = texts.find({column, row});
            return found == texts.end() ? std::string() : found->second;
        };
    }
};

std::string OneCell(int32_t mode, const std::string& text)
{
    TextGrid grid;
    grid.texts[{0, 0}] = text;
    return GridRangeText::BuildRangeText(mode, GridRect{0, 0, 1, 1}, 0, false, grid.Source());
}

struct CellCase {
    const char* text;
    const char* csv;
    const char* formula;
};

const CellCase kCellCases[] = {
    {"Kitchen", "\"Kitchen\"\n", "\"Kitchen\"\n"},
    {"", "\"\"\n", "\"\"\n"},
    // A quote inside a cell is doubled, so the cell stays one value.
    {"say \"hi\"", "\"say \"\"hi\"\"\"\n", "\"say \"\"hi\"\"\"\n"},
    {"x \"a,b\"", "\"x \"\"a,b\"\"\"\n", "=\"x \"\"a,b\"\"\"\n"},
    {"a (b) c: d", "\"a (b) c: d\"\n", "\"a (b) c: d\"\n"},
    {"Küche", "\"Küche\"\n", "\"Küche\"\n"},
    // A comma makes a formula of the quoted text.
    {"1,5", "\"1,5\"\n", "=\"1,5\"\n"},
    {"a,b,c", "\"a,b,c\"\n", "=\"a,b,c\"\n"},
    // "):" splits into the head up to the ")" and the value behind the colon
    // and the character after it; the value is the rest of the text.
    {"Group (12): Kitchen", "\"Group (12): Kitchen\"\n", "\"Group (12)\",=\"Kitchen\"\n"},
    {"Group (12): Kitchen light", "\"Group (12): Kitchen light\"\n", "\"Group (12)\",=\"Kitchen light\"\n"},
    {"A, B (1): x", "\"A, B (1): x\"\n", "=\"A, B (1)\",=\"x\"\n"},
    {"a): b): c", "\"a): b): c\"\n", "\"a)\",=\"b): c\"\n"},
    {"x):", "\"x):\"\n", "\"x)\",=\"\"\n"},
    {"x):y", "\"x):y\"\n", "\"x)\",=\"\"\n"},
    {"x): y", "\"x): y\"\n", "\"x)\",=\"y\"\n"},
    // The character skipped after the colon is skipped whole, and the value
    // keeps every character of its own.
    {"Zone (2):\xC3\xA9Licht", "\"Zone (2):\xC3\xA9Licht\"\n", "\"Zone (2)\",=\"Licht\"\n"},
    {"Zone (2):\xE2\x82\xAC\xC3\xBC", "\"Zone (2):\xE2\x82\xAC\xC3\xBC\"\n", "\"Zone (2)\",=\"\xC3\xBC\"\n"},
    {"Zone (2): K\xC3\xBC" "che", "\"Zone (2): K\xC3\xBC" "che\"\n", "\"Zone (2)\",=\"K\xC3\xBC" "che\"\n"},
};

TEST(GridRangeText, EachCellInTheCsvAndFormulaForms)
{
    for (const CellCase& c : kCellCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OneCell(GRTM_Csv, c.text), c.csv);
        EXPECT_EQ(OneCell(GRTM_CsvFormula, c.text), c.formula);
        // Tab-separated text is the cell's own text.
        EXPECT_EQ(OneCell(GRTM_Tsv, c.text), std::string(c.text) + "\n");
    }
}

TEST(GridRangeText, RowsAndSeparatorsOfEachForm)
{
    // Row 0 is a header row inside the rectangle; it is written like the cells.
    TextGrid grid;
    grid.texts = {{{1, 0}, "Name"}, {{2, 0}, "Level"}, {{3, 0}, "Off"},
                  {{1, 1}, "Hall"}, {{2, 1}, "1,5"},   {{3, 1}, "x"},
                  {{1, 2}, "Desk"}, {{2, 2}, ""},      {{3, 2}, "L (3): on"}};
    const GridRect rect{1, 0, 4, 3};
    struct Case {
        int32_t mode;
        bool crlf;
        const char* text;
    };
    const Case cases[] = {
        {GRTM_Tsv, false, "Name\tLevel\tOff\nHall\t1,5\tx\nDesk\t\tL (3): on\n"},
        {GRTM_Tsv, true, "Name\tLevel\tOff\r\nHall\t1,5\tx\r\nDesk\t\tL (3): on\r\n"},
        {GRTM_Csv, false, "\"Name\",\"Level\",\"Off\"\n\"Hall\",\"1,5\",\"x\"\n\"Desk\",\"\",\"L (3): on\"\n"},
        // crlf is the clipboard's: the CSV forms keep LF.
        {GRTM_Csv, true, "\"Name\",\"Level\",\"Off\"\n\"Hall\",\"1,5\",\"x\"\n\"Desk\",\"\",\"L (3): on\"\n"},
        {GRTM_CsvFormula, false,
         "\"Name\",\"Level\",\"Off\"\n\"Hall\",=\"1,5\",\"x\"\n\"Desk\",\"\",\"L (3)\",=\"on\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " crlf " << c.crlf);
        EXPECT_EQ(GridRangeText::BuildRangeText(c.mode, rect, 0, c.crlf, grid.Source()), c.text);
    }
}

TEST(GridRangeText, AsksEveryPositionOnceWithTheRequest)
{
    TextGrid grid;
    GridRangeText::BuildRangeText(GRTM_Tsv, GridRect{2, 5, 5, 7}, 3, false, grid.Source());
    EXPECT_EQ(grid.requests, std::vector<int32_t>(6, 3));
    EXPECT_EQ(GridRangeText::BuildRangeText(GRTM_Csv, GridRect{2, 5, 2, 7}, 0, false, grid.Source()), "");
}

TEST(GridRangeText, ClipboardTextIsCrLfRowsWithoutLeadingSpaces)
{
    TextGrid grid;
    grid.texts = {{{0, 0}, "  a"}, {{1, 0}, " b"}, {{0, 1}, " c"}, {{1, 1}, "d "}};
    // Only the spaces in front of the whole text go.
    EXPECT_EQ(GridRangeText::ClipboardText(GridRect{0, 0, 2, 2}, 3, grid.Source()), "a\t b\r\n c\td \r\n");
    // A text of spaces alone leaves its row end.
    grid.texts = {{{0, 0}, "   "}};
    EXPECT_EQ(GridRangeText::ClipboardText(GridRect{0, 0, 1, 1}, 3, grid.Source()), "\r\n");
    // Tabs in front are not spaces: the empty first cell stays.
    grid.texts = {{{0, 0}, ""}, {{1, 0}, " x"}};
    EXPECT_EQ(GridRangeText::ClipboardText(GridRect{0, 0, 2, 1}, 3, grid.Source()), "\t x\r\n");
}

TEST(GridRangeText, NoSelectionCopiesNothing)
{
    TextGrid grid;
    grid.texts = {{{0, 0}, "a"}};
    EXPECT_FALSE(GridRangeText::ClipboardText(std::nullopt, 3, grid.Source()).has_value());
    // A selection clipped away to nothing holds no position.
    EXPECT_FALSE(GridRangeText::ClipboardText(GridRect{3, 0, 3, 2}, 3, grid.Source()).has_value());
    EXPECT_TRUE(grid.requests.empty());
}

TEST(GridRangeText, WholeGridSkipsTheFirstHeaderOnlyWhenThereAreMore)
{
    struct Case {
        int32_t columns, fixedColumns, rows, fixedRows;
        GridRect rect;
    };
    const Case cases[] = {
        {4, 0, 10, 1, {0, 0, 4, 11}},
        {4, 1, 10, 1, {0, 0, 5, 11}},
        {4, 2, 10, 1, {1, 0, 6, 11}},
        {4, 1, 10, 2, {0, 1, 5, 12}},
        {4, 3, 10, 3, {1, 1, 7, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixedColumns << " fixed columns, " << c.fixedRows << " fixed rows");
        EXPECT_EQ(GridRangeText::WholeGridRect(c.columns, c.fixedColumns, c.rows, c.fixedRows), c.rect);
    }
}

TEST(GridRangeText, AGridThatKeepsItsFirstHeaderRowOrColumnExportsIt)
{
    // The first header of several is kept where the grid says it holds texts.
    EXPECT_EQ(GridRangeText::WholeGridRect(4, 2, 10, 4, false, true), (GridRect{1, 0, 6, 14}));
    EXPECT_EQ(GridRangeText::WholeGridRect(4, 2, 10, 4, true, false), (GridRect{0, 1, 6, 14}));
    EXPECT_EQ(GridRangeText::WholeGridRect(4, 2, 10, 4, true, true), (GridRect{0, 0, 6, 14}));
    // With a single header there is nothing to leave out either way.
    EXPECT_EQ(GridRangeText::WholeGridRect(4, 1, 10, 1, false, false), (GridRect{0, 0, 5, 11}));
}

TEST(GridRangeText, TsvOfTheWholeGridWithTwoHeaderRows)
{
    // Two header rows and one header column: the first header row is left
    // out, the header column is kept.
    TextGrid grid;
    grid.texts = {{{0, 0}, "top"}, {{1, 0}, "Group"}, {{0, 1}, ""},  {{1, 1}, "Name"},
                  {{0, 2}, "1"},   {{1, 2}, "Hall"},  {{0, 3}, "2"}, {{1, 3}, "Desk"}};
    const GridRect rect = GridRangeText::WholeGridRect(1, 1, 2, 2);
    EXPECT_EQ(GridRangeText::BuildRangeText(GRTM_Tsv, rect, 0, false, grid.Source()), "\tName\n1\tHall\n2\tDesk\n");
}

} // namespace
