/*
 * Checks the label layout as plain arithmetic, without a window or real fonts. A fixed-size
 * measurer stands in for text measuring, so each expected rectangle can be worked out by hand. The
 * tests fill the row map, let CalcSize derive the columns and the total size, then either position
 * the label in a client rectangle or call Draw and inspect the returned texts and strokes.
 * CalcSize has to come before the column, position and drawing checks, because those use the sizes
 * it worked out.
 */
#include "ui/charts/DataWndLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 5 pixels wide, every non-empty text 10.25 high: row counts
// that do not give whole pixels show the rounding.
class FixedMeasurer : public IDataLabelMeasurer {
public:
    // The width counts characters, so "Green" gives 25 and ": " gives 10. The override ignores
    // everything but the text, which keeps results the same on every machine.
    LabelRectF Measure(const std::string& text) const override
    {
        // An empty text measures zero in height as well as width, so an empty axis name cannot add
        // anything to its column.
        if (text.empty())
            return {};
        return LabelRectF{0.0f, 0.0f, 5.0f * static_cast<float>(text.size()), 10.25f};
    }
};

// Colour and line width keep the defaults of DataLabelRow; tests that check them set them on the
// returned row.
DataLabelRow Row(const std::string& name, const std::string& axisX, const std::string& valueX,
                 const std::string& axisY, const std::string& valueY, uint32_t dashStyle = 0)
{
    DataLabelRow row;
    row.name = name;
    row.axisNameX = axisX;
    row.valueX = valueX;
    row.axisNameY = axisY;
    row.valueY = valueY;
    row.dashStyle = dashStyle;
    return row;
}

// Two point-label rows: names up to 5 characters, values up to 6.
CDataWndLayout PointLabel()
{
    // The first colour is the fill and the second the border, both with alpha in the top byte; the
    // drawing test reads them back in these roles.
    CDataWndLayout layout(0xE0FFFFFF, 0xFF808080);
    layout.SetValuesMode(true);
    layout.Rows()[1] = Row("Red", "Time", "1.5", "Level", "20.000");
    layout.Rows()[2] = Row("Green", "Time", "12.25", "Level", "7.500");
    return layout;
}

// Reads the left edge of each column in enum order: name, X axis name, X value, Y axis name, Y
// value. The edges are those of the last CalcSize, so measure before calling this.
std::vector<float> ColumnStarts(const CDataWndLayout& layout)
{
    std::vector<float> starts;
    for (int column = 0; column < CDataWndLayout::ColumnCount; ++column)
        starts.push_back(layout.GetColumnRect(static_cast<CDataWndLayout::Column>(column)).x);
    return starts;
}

// Drops positions and colours, so a test can compare which texts are drawn and in what order.
std::vector<std::string> Texts(const DataLabelDrawing& drawing)
{
    std::vector<std::string> texts;
    for (const LabelText& text : drawing.texts)
        texts.push_back(text.text);
    return texts;
}

TEST(DataWndLayoutTest, WithoutRowsTheLabelMeasuresNothing)
{
    for (const bool values : {false, true}) {
        CDataWndLayout layout(0, 0);
        layout.SetValuesMode(values);
        EXPECT_EQ(layout.CalcSize(FixedMeasurer{}), (LabelRect{0, 0, 0, 0})) << values;
        // Rows that were there before go with the measuring too.
        layout.Rows()[0] = Row("Red", "", "", "", "");
        // Proves that the layout held a real size in between; otherwise the zero size after
        // clearing could simply be the one from the first measuring.
        ASSERT_NE(layout.CalcSize(FixedMeasurer{}), (LabelRect{}));
        layout.Rows().clear();
        EXPECT_EQ(layout.CalcSize(FixedMeasurer{}), (LabelRect{0, 0, 0, 0})) << values;
    }
}

TEST(DataWndLayoutTest, PointLabelColumnsFollowTheWidestTextOfEachColumn)
{
    CDataWndLayout layout = PointLabel();
    // Name: 26 + "Green" 25 + gap 3 + ": " 10; each value column its widest text plus 3.
    EXPECT_EQ(layout.CalcSize(FixedMeasurer{}), (LabelRect{0, 0, 178, 26}));
    // Each start is the one before plus that column's width: 26 + 38 = 64, "Time" 20 + 3 gives 87,
    // "12.25" 25 + 3 gives 115, "Level" 25 + 3 gives 143. The last column, "20.000" 30 + 3, ends
    // at 176, and the border adds 2 for the full width of 178.
    EXPECT_EQ(ColumnStarts(layout), (std::vector<float>{26.0f, 64.0f, 87.0f, 115.0f, 143.0f}));
    EXPECT_EQ(layout.GetLabelArea(), (LabelRectF{0.0f, 0.0f, 176.0f, 10.25f}));
    // The height: 2 rows of 10.25 and the top margin (23.5 rounded up), and the border twice.
    layout.Rows()[3] = Row("Blue", "Time", "3", "Level", "1");
    // Three rows make 30.75, and the margin of 3 makes 33.75, which rounds up to 34. Rounding down
    // would cut into the last row. The new row's texts are no wider than those already there, so
    // the height is what changes.
    EXPECT_EQ(layout.CalcSize(FixedMeasurer{}).Height(), 34 + 2);
}

TEST(DataWndLayoutTest, LegendShowsOnlyLineSampleAndName)
{
    CDataWndLayout layout = PointLabel();
    layout.SetValuesMode(false);
    // 26 + "Green" 25 + gap 3, no ": ", no value columns.
    EXPECT_EQ(layout.CalcSize(FixedMeasurer{}), (LabelRect{0, 0, 56, 26}));
    // The size passed in is the one just measured, and the names come out without a colon, unlike
    // in values mode.
    const DataLabelDrawing drawing = layout.Draw(0, 0, 56, 26);
    EXPECT_EQ(Texts(drawing), (std::vector<std::string>{"Red", "Green"}));
}

TEST(DataWndLayoutTest, EmptyAxisNamesTakeNoRoomWhileValueColumnsAlwaysTakeTheirGap)
{
    struct Case {
        const char* label;
        const char* axisX;
        const char* axisY;
        std::vector<float> starts;
        int32_t width;
    };
    // Name column: 26 + "Red" 15 + 3 + 10 = 54.
    const Case cases[] = {
        {"both named", "Time", "Level", {26, 54, 77, 95, 123}, 136 + 2},
        {"no X axis name", "", "Level", {26, 54, 54, 72, 100}, 113 + 2},
        {"no Y axis name", "Time", "", {26, 54, 77, 95, 95}, 108 + 2},
        {"no axis names", "", "", {26, 54, 54, 72, 72}, 85 + 2},
    };
    for (const Case& c : cases) {
        CDataWndLayout layout(0, 0);
        layout.SetValuesMode(true);
        // For the first case the columns add 28 for the name, 23 for "Time", 18 for "1.5", 28 for
        // "Level" and 13 for "20", ending at 136. An empty axis name gives two equal neighbouring
        // starts, such as 54 and 54, because even its gap of 3 is left out.
        layout.Rows()[0] = Row("Red", c.axisX, "1.5", c.axisY, "20");
        EXPECT_EQ(layout.CalcSize(FixedMeasurer{}).Width(), c.width) << c.label;
        EXPECT_EQ(ColumnStarts(layout), c.starts) << c.label;
    }
    // Empty value texts still keep their gap.
    CDataWndLayout layout(0, 0);
    layout.SetValuesMode(true);
    layout.Rows()[0] = Row("Red", "", "", "", "");
    EXPECT_EQ(layout.CalcSize(FixedMeasurer{}).Width(), 54 + 3 + 3 + 2);
}

TEST(DataWndLayoutTest, PointLabelStandsBesideTheCursorAndInsideTheClient)
{
    // The client is 400 wide, so the side changes at x = 200. On the left half the label starts at
    // x + 6; on the right half it ends at x - 6, so x = 300 with width 82 gives 300 - 6 - 82 =
    // 212. A label that would leave the client is moved to 1 pixel inside the edge: 190 + 6 + 252
    // = 448 is too far, so left becomes 147.
    const LabelRect client{0, 0, 400, 300};
    struct Case {
        const char* label;
        int32_t x;
        int32_t width;
        int32_t left;
    };
    const Case cases[] = {
        {"left half: 6 right of the cursor", 100, 82, 106},
        {"last x of the left half", 199, 82, 205},
        {"middle starts the right half: 6 left of it", 200, 82, 112},
        {"right half", 300, 82, 212},
        {"left half, too wide: 1 inside the right edge", 190, 252, 399 - 252},
        {"right half, too wide: 1 inside the left edge", 210, 252, 1},
        {"cursor at the left edge", 0, 82, 6},
        {"cursor at the right edge", 399, 82, 311},
    };
    for (const Case& c : cases) {
        CDataWndLayout layout(0, 0);
        layout.SetValuesMode(true);
        // Empty axis names: a name of width - 47 pixels gives the wanted width.
        layout.Rows()[0] = Row(std::string(static_cast<size_t>(c.width - 26 - 3 - 2 - 10 - 6) / 5, 'n'), "", "", "",
                               "");
        // The name is built from whole characters of 5 pixels, so a case's width must be 47 plus a
        // multiple of 5: 82 gives 7 characters and 252 gives 41. Any other width fails here,
        // before the position is judged.
        ASSERT_EQ(layout.CalcSize(FixedMeasurer{}).Width(), c.width) << c.label;
        layout.PositionNearPoint(client, c.x);
        const LabelRect& rect = layout.GetPositionRect();
        EXPECT_EQ(rect.left, c.left) << c.label;
        EXPECT_EQ(rect.Width(), c.width) << c.label;
        EXPECT_EQ(rect.top, 6) << c.label;
        EXPECT_EQ(rect.Height(), layout.GetSizeRect().Height()) << c.label;
    }
}

TEST(DataWndLayoutTest, LegendStandsSixFromTheTopRight)
{
    // With a 120-wide client the legend of 56 spans 58 to 114, the same distance from the right
    // edge as in the wide client.
    for (const LabelRect& client : {LabelRect{0, 0, 400, 300}, LabelRect{0, 0, 120, 50}}) {
        CDataWndLayout layout = PointLabel();
        layout.SetValuesMode(false);
        layout.CalcSize(FixedMeasurer{});
        layout.PositionTopRight(client);
        EXPECT_EQ(layout.GetPositionRect(), (LabelRect{client.right - 6 - 56, 6, client.right - 6, 6 + 26}));
    }
}

TEST(DataWndLayoutTest, RowsAreDrawnInKeyOrderBelowTheTopMargin)
{
    CDataWndLayout layout(0xE0FFFFFF, 0xFF808080);
    layout.SetValuesMode(true);
    // Added out of order.
    for (const int32_t key : {7, 3, 5})
        layout.Rows()[key] = Row("C" + std::to_string(key), "Time", "1", "Level", "2");
    // The size is taken after all rows are in; Draw gets it back together with an origin other
    // than zero, so that a missing offset would show.
    const LabelRect size = layout.CalcSize(FixedMeasurer{});
    const DataLabelDrawing drawing = layout.Draw(10, 20, size.Width(), size.Height());

    // The outline is one pixel smaller than the size each way, because a one-pixel border drawn
    // from x to x + width touches width + 1 pixels.
    EXPECT_EQ(drawing.outline, (LabelRectF{10.0f, 20.0f, static_cast<float>(size.Width() - 1),
                                           static_cast<float>(size.Height() - 1)}));
    EXPECT_EQ(drawing.fillColour, 0xE0FFFFFFu);
    EXPECT_EQ(drawing.borderColour, 0xFF808080u);
    ASSERT_EQ(drawing.texts.size(), 3u * 5u);
    const char* names[] = {"C3:", "C5:", "C7:"};
    for (size_t row = 0; row < 3; ++row) {
        // Texts come row by row, five to a row, so row r starts at index 5 * r. This holds here
        // because no axis name is empty; an empty one is left out of the list.
        const LabelText& name = drawing.texts[row * 5];
        EXPECT_EQ(name.text, names[row]);
        EXPECT_FLOAT_EQ(name.x, 10.0f + 26.0f);
        EXPECT_FLOAT_EQ(name.y, 20.0f + 3.0f + 10.25f * static_cast<float>(row));
        // Each of the row's texts at its column, on the row's line.
        for (size_t column = 1; column < 5; ++column) {
            EXPECT_FLOAT_EQ(drawing.texts[row * 5 + column].x,
                            10.0f + layout.GetColumnRect(static_cast<CDataWndLayout::Column>(column)).x);
            EXPECT_FLOAT_EQ(drawing.texts[row * 5 + column].y, name.y);
        }
    }
}

TEST(DataWndLayoutTest, TextsTakeTheRowColourAndSkipEmptyAxisNames)
{
    CDataWndLayout layout(0, 0);
    layout.SetValuesMode(true);
    // The X axis name is empty on purpose: the row then yields four texts instead of five.
    DataLabelRow row = Row("Red", "", "1.5", "Level", "20");
    row.colour = 0x80FF0000;
    layout.Rows()[0] = row;
    const LabelRect size = layout.CalcSize(FixedMeasurer{});
    const DataLabelDrawing drawing = layout.Draw(0, 0, size.Width(), size.Height());
    EXPECT_EQ(Texts(drawing), (std::vector<std::string>{"Red:", "1.5", "Level", "20"}));
    for (const LabelText& text : drawing.texts)
        EXPECT_EQ(text.colour, 0x80FF0000u) << text.text;
}

TEST(DataWndLayoutTest, DashStyleFiveDrawsThreePlusSignsInPlaceOfTheLine)
{
    CDataWndLayout layout(0, 0);
    layout.SetValuesMode(false);
    // Dash style 2 is passed through to the stroke as it is, while style 5 in the other row
    // selects the plus signs. Both rows share the width 3.5, so the test can tell that the signs
    // ignore it.
    DataLabelRow line = Row("Line", "", "", "", "", 2);
    line.lineWidth = 3.5f;
    line.colour = 0xFF00FF00;
    DataLabelRow markers = Row("Markers", "", "", "", "", 5);
    markers.lineWidth = 3.5f;
    markers.colour = 0xFF0000FF;
    layout.Rows()[0] = line;
    layout.Rows()[1] = markers;
    const LabelRect size = layout.CalcSize(FixedMeasurer{});
    const DataLabelDrawing drawing = layout.Draw(100, 50, size.Width(), size.Height());

    // First row, its middle at 50 + 3 + 10.25 / 2: one line of the row's pen, 20 long.
    const float lineY = 50.0f + 3.0f + 5.125f;
    ASSERT_EQ(drawing.strokes.size(), 1u + 6u);
    // The sample begins 3 pixels in from the origin at 100 and ends at 123, left of the name
    // column at 126.
    EXPECT_EQ(drawing.strokes[0], (LabelStroke{103.0f, lineY, 123.0f, lineY, 0xFF00FF00, 3.5f, 2}));
    // Second row: a horizontal and a vertical stroke, 6 long, of a plain 1-pixel pen around each centre.
    const float markerY = lineY + 10.25f;
    for (size_t sign = 0; sign < 3; ++sign) {
        // The centres are 106, 113 and 120. With arms of 3 pixels the signs span 103 to 123,
        // exactly the length of the line they replace, with a gap of 1 between neighbours.
        const float centre = 106.0f + 7.0f * static_cast<float>(sign);
        EXPECT_EQ(drawing.strokes[1 + 2 * sign],
                  (LabelStroke{centre - 3.0f, markerY, centre + 3.0f, markerY, 0xFF0000FF, 1.0f, 0}))
            << sign;
        EXPECT_EQ(drawing.strokes[2 + 2 * sign],
                  (LabelStroke{centre, markerY - 3.0f, centre, markerY + 3.0f, 0xFF0000FF, 1.0f, 0}))
            << sign;
    }
}

} // namespace
