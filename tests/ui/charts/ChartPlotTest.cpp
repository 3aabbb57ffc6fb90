/*
 * Checks how CChartPlot turns a chart container into what is drawn: the pixel mapping, the lines,
 * the values under the cursor, the legend rows and the colours along a line. The geometry tests
 * share a container of four charts, which differ in visibility and in having points, and ask plots
 * of 301 x 101 pixels about it. Rows come back keyed by the chart index that AddChart returned.
 * The colour tests need no container: they call static functions with single points or colour
 * stops, and the one that compares diagram colours is skipped when the picture cannot be loaded.
 */
#include "ui/charts/ChartPlot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/charts/ChartContainerModel.h"

namespace {

// The points are made from time and level alone, so they carry no display colour.
std::vector<ChartPoint> Points(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<ChartPoint> points;
    for (const auto& [x, y] : xy)
        points.emplace_back(x, y);
    return points;
}

// "Rise" 10..30 and "Fall" 15..40 visible, "Hidden" 0..100 not, "Empty" without points.
class ChartPlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container.SetAxisXName("Time", false);
        container.SetPrecisionX(1, false);
        // Alpha 0x40 lies below half opacity on purpose; the label test depends on it.
        rise = container.AddChart(true, true, "Rise", "Level", 2, 0, 2.0f, 0.0f, 0x40FF0000,
                                  Points({{10, 0}, {20, 100}, {30, 50}}), false);
        hidden = container.AddChart(false, true, "Hidden", "Level", 2, 0, 2.0f, 0.0f, 0xFF00FF00,
                                    Points({{0, 10}, {100, 10}}), false);
        // The later point is given first, yet the tests expect the chart to span 15..40 and to be
        // read between its points in order of time.
        fall = container.AddChart(true, true, "Fall", "", 0, 5, 3.0f, 0.0f, 0xFF0000FF,
                                  Points({{40, 80}, {15, 20}}), false);
        empty = container.AddChart(true, true, "Empty", "Level", 2, 0, 2.0f, 0.0f, 0xFF000000, {}, false);
    }

    CChartContainerModel container;
    // Indices returned by AddChart, used both for GetChart and as keys into the label rows; -1
    // until SetUp has run.
    int32_t rise = -1;
    int32_t hidden = -1;
    int32_t fall = -1;
    int32_t empty = -1;
};

TEST_F(ChartPlotTest, TheVisibleChartsSpanTheWidthAndLevelsTheHeight)
{
    // Pixels run 0..300 and 0..100, so the 30 time units from 10 to 40 take ten pixels each and a
    // level takes one, counted from the bottom. Time 25 is (25 - 10) * 10 = 150 across, and level
    // 25 is 100 - 25 = 75 down.
    const CChartPlot plot(container, 301, 101);
    ASSERT_TRUE(plot.HasRange());
    // The hidden chart's 0..100 does not count.
    EXPECT_EQ(plot.GetLowX(), 10.0);
    EXPECT_EQ(plot.GetHighX(), 40.0);
    EXPECT_EQ(plot.PixelOf(10, 100), (PlotPoint{0, 0}));
    EXPECT_EQ(plot.PixelOf(40, 0), (PlotPoint{300, 100}));
    EXPECT_EQ(plot.PixelOf(25, 25), (PlotPoint{150, 75}));
    EXPECT_EQ(plot.XAtPixel(150), 25.0);
    EXPECT_EQ(plot.Line(*container.GetChart(rise)), (std::vector<PlotPoint>{{0, 100}, {100, 0}, {200, 50}}));
    // A hidden chart has points but yields no line.
    EXPECT_TRUE(plot.Line(*container.GetChart(hidden)).empty());

    // Without a visible chart with points there is nothing to show.
    container.GetChart(rise)->SetVisible(false);
    container.GetChart(fall)->SetVisible(false);
    // "Empty" is still visible here, so visibility without points gives no range. The queries must
    // then answer with nothing instead of dividing by a missing width.
    const CChartPlot none(container, 301, 101);
    EXPECT_FALSE(none.HasRange());
    EXPECT_EQ(none.XAtPixel(150), std::nullopt);
    EXPECT_TRUE(none.PointLabelRows(150).empty());
    EXPECT_TRUE(none.LegendRows().empty());
}

TEST_F(ChartPlotTest, AChartOfOneTimeStillGetsAWidth)
{
    CChartContainerModel single;
    single.AddChart(true, true, "One", "Level", 2, 0, 2.0f, 0.0f, 0xFF000000, Points({{5, 40}}), false);
    const CChartPlot plot(single, 101, 101);
    ASSERT_TRUE(plot.HasRange());
    // The lowest and highest time are both 5, a width of zero that could not be mapped. The range
    // is widened around it, so the point lands in the middle of 0..100, with level 40 at 100 - 40
    // = 60.
    EXPECT_EQ(plot.PixelOf(5, 40), (PlotPoint{50, 60}));
    ASSERT_EQ(plot.PointLabelRows(50).size(), 1u);
}

TEST_F(ChartPlotTest, TheValueAtATimeLiesOnTheLineBetweenItsPoints)
{
    const CChart& chart = *container.GetChart(rise);
    struct Case {
        double x;
        std::optional<double> y;
    };
    // Both end points belong to the line, and outside them there is no value rather than an
    // extended one. At 12.5 the level is a quarter of the way from 0 to 100, and at 27.5 three
    // quarters of the way from 100 to 50, which is 62.5.
    const Case cases[] = {
        {9.999, std::nullopt}, {10, 0.0}, {12.5, 25.0}, {20, 100.0}, {27.5, 62.5}, {30, 50.0}, {30.001, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CChartPlot::ValueAt(chart, c.x), c.y) << c.x;
    EXPECT_EQ(CChartPlot::ValueAt(*container.GetChart(empty), 10), std::nullopt);
}

TEST_F(ChartPlotTest, ThePointLabelHasARowForEachVisibleChartWithAValueAtTheCursor)
{
    const CChartPlot plot(container, 301, 101);
    // Pixel 50 is time 15: both visible charts have a value there.
    DataLabelRows rows = plot.PointLabelRows(50);
    ASSERT_EQ(rows.size(), 2u);
    // This reference and the one to the second row point into rows, so they must not be used once
    // rows is assigned again below.
    const DataLabelRow& first = rows.at(rise);
    EXPECT_EQ(first.name, "Rise");
    EXPECT_EQ(first.axisNameX, "Time");
    // One decimal is the container's x precision, while the two decimals of the level are the
    // chart's own.
    EXPECT_EQ(first.valueX, "15.0");
    EXPECT_EQ(first.axisNameY, "Level");
    EXPECT_EQ(first.valueY, "50.00");
    // A faint chart's colour is raised to half opacity for its texts.
    EXPECT_EQ(first.colour, 0x80FF0000u);
    const DataLabelRow& second = rows.at(fall);
    // "Fall" starts exactly at time 15, so its first point's level 20 is shown, with no decimals
    // at precision 0.
    EXPECT_EQ(second.valueY, "20");
    EXPECT_EQ(second.axisNameY, "");
    EXPECT_EQ(second.dashStyle, 5u);
    EXPECT_EQ(second.lineWidth, 3.0f);

    // Time 35 lies after "Rise" ends: only "Fall", at 68.
    rows = plot.PointLabelRows(250);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(fall).valueX, "35.0");
    // From (15, 20) to (40, 80) the level at 35 is 20 + 60 * 20 / 25 = 68.
    EXPECT_EQ(rows.at(fall).valueY, "68");
}

TEST_F(ChartPlotTest, TheLegendNamesEachVisibleChartWithPoints)
{
    const DataLabelRows rows = CChartPlot(container, 301, 101).LegendRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(rise).name, "Rise");
    EXPECT_EQ(rows.at(fall).name, "Fall");
    // Legend rows identify a chart without a cursor position, so the axis names and values stay
    // empty. Joining the four texts checks them in one comparison.
    for (const auto& [index, row] : rows)
        EXPECT_EQ(row.valueX + row.axisNameX + row.valueY + row.axisNameY, "") << index;
}

} // namespace

namespace {

// SetColour also works out the display colour that the tests compare with. The level is fixed
// because it plays no part in the colours.
ChartPoint Coloured(double x, const ColourValue& colour)
{
    ChartPoint point(x, 50);
    point.SetColour(colour);
    return point;
}

TEST(ChartPlotColours, ASegmentRunsThroughTheDiagramBetweenItsPointsColours)
{
    if (!LoadDiagramPicture())
        GTEST_SKIP() << "no colour diagram beside the tests";
    // Unlike the colours of the points, so a result shows whether the chart's colour stood in.
    constexpr uint32_t kChart = 0xFF708090;
    ColourValue red;
    red.SetXY(0.64, 0.33);
    ColourValue green;
    green.SetXY(0.30, 0.60);
    ColourValue warm;
    warm.SetMirek(400);
    ColourValue cold;
    cold.SetMirek(160);
    ColourValue none;
    none.SetWord(0xFF);

    const ChartPoint redPoint = Coloured(0, red);
    const ChartPoint greenPoint = Coloured(10, green);
    const std::vector<uint32_t> xy = CChartPlot::SegmentColours(redPoint, greenPoint, kChart);
    // More than the two ends are needed for the middle colour to mean anything, and front and back
    // need a list that is not empty.
    ASSERT_GT(xy.size(), 4u);
    EXPECT_EQ(xy.front(), redPoint.displayColour);
    EXPECT_EQ(xy.back(), greenPoint.displayColour);
    // On the way from red to green the green rises and the red falls, roughly.
    const uint32_t middle = xy[xy.size() / 2];
    // Colours are ARGB words, so a shift by 8 picks green and one by 16 red. The middle must be
    // greener than the red end and redder than the green end.
    EXPECT_GT(middle >> 8 & 0xFF, redPoint.displayColour >> 8 & 0xFF);
    EXPECT_GT(middle >> 16 & 0xFF, greenPoint.displayColour >> 16 & 0xFF);
    for (const uint32_t colour : xy)
        EXPECT_EQ(colour >> 24, 0xFFu);

    struct Case {
        ChartPoint a;
        ChartPoint b;
        std::vector<uint32_t> colours;
    };
    const ChartPoint warmPoint = Coloured(0, warm);
    const ChartPoint coldPoint = Coloured(10, cold);
    // Each pair here gives exactly two colours, with no run through the diagram between them. The
    // last row shows that an untouched point counts as having no colour, although its kind is xy.
    const Case cases[] = {
        // Colour temperatures: the two ends only.
        {warmPoint, coldPoint, {warmPoint.displayColour, coldPoint.displayColour}},
        // A point of no colour, or one never given a colour, stands in the chart's colour.
        {Coloured(0, none), greenPoint, {kChart, greenPoint.displayColour}},
        {redPoint, Coloured(10, none), {redPoint.displayColour, kChart}},
        {ChartPoint(0, 50), ChartPoint(10, 50), {kChart, kChart}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CChartPlot::SegmentColours(c.a, c.b, kChart), c.colours);
    EXPECT_EQ(CChartPlot::PointColour(Coloured(0, none), kChart), kChart);
    EXPECT_EQ(CChartPlot::PointColour(redPoint, kChart), redPoint.displayColour);
}

TEST(ChartPlotColours, EachPixelColumnTakesTheColourBetweenTheStopsAroundIt)
{
    // The two stops at 6.0 form a jump: red ends there and green begins, with no mixing between
    // them.
    const std::vector<ColourStop> stops = {
        {2.0, 0xFF000000}, {6.0, 0xFFFF0000}, {6.0, 0xFF00FF00}, {8.0, 0xFF0000FF},
    };
    // Column x is read at x + 0.5: before the first stop its colour, between
    // two stops their mix, at a jump the later colour, after the last its colour.
    const std::vector<uint32_t> expected = {
        0xFF000000, 0xFF000000, 0xFF200000, 0xFF600000, 0xFF9F0000, 0xFFDF0000,
        0xFF00BF40, 0xFF0040BF, 0xFF0000FF, 0xFF0000FF,
    };
    // Column 2 is read at 2.5, an eighth of the way from 2 to 6, so red is 255 / 8 = 31.9, rounded
    // to 0x20. Column 6 is read at 6.5, a quarter of the way from green to blue, giving 0xBF green
    // and 0x40 blue.
    EXPECT_EQ(CChartPlot::ColumnColours(stops, 10), expected);
    // Half-transparent colours mix their alpha too.
    EXPECT_EQ(CChartPlot::ColumnColours({{0.0, 0x00000000}, {2.0, 0xFF000000}}, 2),
              (std::vector<uint32_t>{0x40000000, 0xBF000000}));
    // No stops or no columns gives an empty list, so a caller cannot count on one colour per
    // column then.
    EXPECT_TRUE(CChartPlot::ColumnColours({}, 10).empty());
    EXPECT_TRUE(CChartPlot::ColumnColours(stops, 0).empty());
}

} // namespace
