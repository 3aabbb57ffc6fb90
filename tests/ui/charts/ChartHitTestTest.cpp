// The chart window's mapping and hit testing without a window: a plot with
// axis margins, what a press grabs, where a drag takes a point or the start
// marker.
#include "ui/charts/ChartHitTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/charts/ChartContainerModel.h"

void PrintTo(const ChartPress& press, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(press.kind) << ", chart " << press.chartIndex << ", point " << press.pointIndex
         << "}";
}

void PrintTo(const PlotPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

std::vector<ChartPoint> Points(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<ChartPoint> points;
    for (const auto& [x, y] : xy)
        points.emplace_back(x, y);
    return points;
}

// A 401 x 221 window with 40 pixels on the left and 10 above and below kept
// for the axes: the plot runs from (40, 10) to (400, 210), 0..1440 minutes
// across (a quarter pixel a minute), 0..100 % up (two pixels a per cent).
constexpr PlotMargins kMargins{40, 10, 0, 10};

class ChartHitTestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At pixels (40, 10), (220, 110) and (400, 210).
        day = container.AddChart(true, true, "Day", "Level", 2, 0, 2.0f, 0.0f, 0xFF000000,
                                 Points({{0, 100}, {720, 50}, {1440, 0}}), false);
        container.SetCurrentChart(day);
    }

    CChartPlot Plot() const { return CChartPlot(container, 401, 221, kMargins); }

    CChartContainerModel container;
    int32_t day = -1;
};

TEST_F(ChartHitTestTest, ThePlotMapsTimesAndLevelsInsideItsMarginsBothWays)
{
    CChartPlot plot = Plot();
    EXPECT_EQ(plot.Left(), 40.0);
    EXPECT_EQ(plot.Right(), 400.0);
    EXPECT_EQ(plot.Top(), 10.0);
    EXPECT_EQ(plot.Bottom(), 210.0);
    struct Case {
        double x;
        double y;
        PlotPoint pixel;
    };
    const Case cases[] = {
        {0, 100, {40, 10}}, {1440, 0, {400, 210}}, {720, 50, {220, 110}}, {360, 75, {130, 60}},
        // Beyond the shown range the mapping goes on; drawing clips it.
        {-160, 105, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plot.PixelOf(c.x, c.y), c.pixel) << c.x << "," << c.y;
        EXPECT_EQ(plot.ValueAtPixel(c.pixel.x, c.pixel.y), (PlotPoint{c.x, c.y})) << c.x << "," << c.y;
    }
    EXPECT_EQ(plot.XAtPixel(220), 720.0);

    // The container's zoom shows 600..660: a minute is six pixels.
    plot.SetRangeX(600, 660);
    EXPECT_EQ(plot.PixelOf(630, 50), (PlotPoint{220, 110}));
    EXPECT_EQ(plot.ValueAtPixel(40, 210), (PlotPoint{600, 0}));
    // An empty or reversed range is no zoom.
    plot.SetRangeX(700, 700);
    EXPECT_EQ(plot.GetLowX(), 600.0);
    plot.SetRangeX(900, 800);
    EXPECT_EQ(plot.GetHighX(), 660.0);
}

TEST_F(ChartHitTestTest, TheAxesTicksStandAtRoundStepsTheirLabelsApart)
{
    CChartPlot plot = Plot();
    // A quarter pixel a minute: 4 hours are the first step 50 pixels wide.
    std::vector<std::string> texts;
    std::vector<double> pixels;
    for (const PlotTick& tick : plot.TimeTicks(50)) {
        texts.push_back(tick.text);
        pixels.push_back(tick.pixel);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0:00", "4:00", "8:00", "12:00", "16:00", "20:00", "24:00"}));
    EXPECT_EQ(pixels, (std::vector<double>{40, 100, 160, 220, 280, 340, 400}));

    // Zoomed to 605..665 at six pixels a minute: every ten minutes from 10:10.
    plot.SetRangeX(605, 665);
    texts.clear();
    for (const PlotTick& tick : plot.TimeTicks(50))
        texts.push_back(tick.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"10:10", "10:20", "10:30", "10:40", "10:50", "11:00"}));

    // A week in 361 pixels: whole days, still apart.
    plot.SetRangeX(0, 7 * 1440);
    const std::vector<PlotTick> days = plot.TimeTicks(100);
    ASSERT_GE(days.size(), 2u);
    EXPECT_GE(days[1].pixel - days[0].pixel, 100.0);
    EXPECT_EQ(static_cast<long long>(days[1].value) % 1440, 0);

    std::vector<std::pair<double, std::string>> levels;
    for (const PlotTick& tick : plot.LevelTicks())
        levels.emplace_back(tick.pixel, tick.text);
    EXPECT_EQ(levels, (std::vector<std::pair<double, std::string>>{
                          {210, "0 %"}, {160, "25 %"}, {110, "50 %"}, {60, "75 %"}, {10, "100 %"}}));

    const std::pair<double, const char*> minutes[] = {
        {0, "0:00"}, {59.6, "1:00"}, {61, "1:01"}, {1500, "25:00"}, {-30, "-0:30"}, {-90.4, "-1:30"},
    };
    for (const auto& [value, text] : minutes)
        EXPECT_EQ(CChartPlot::FormatMinutes(value), text) << value;
}

TEST_F(ChartHitTestTest, APressGrabsTheNearestPointWithinTheRadiusBeforeTheStartMarker)
{
    // A second chart with a point two pixels beside "Day"'s middle one.
    const int32_t other = container.AddChart(true, true, "Other", "Level", 2, 0, 2.0f, 0.0f, 0xFF000000,
                                             Points({{0, 0}, {728, 50}, {1440, 50}}), false);
    const CChartPlot plot = Plot();
    const CChartHitTest hit(container, plot, 6);
    const ChartPressState still{360, false, 0};
    const ChartPressState movable{360, true, 0};
    struct Case {
        double x;
        double y;
        ChartPressState state;
        ChartPress grabbed;
    };
    const Case cases[] = {
        {219, 113, still, {ChartPressKind::Point, day, 1}},
        {222, 113, still, {ChartPressKind::Point, other, 1}},
        // (226, 110) is six pixels from "Day"'s point, four from "Other"'s at (222, 110).
        {226, 110, still, {ChartPressKind::Point, other, 1}},
        {221, 110, still, {ChartPressKind::Point, day, 1}},
        {215, 110, still, {ChartPressKind::Point, day, 1}},
        {213, 110, still, {}},
        {40, 10, still, {ChartPressKind::Point, day, 0}},
        {44, 208, still, {ChartPressKind::Point, other, 0}},
        // The start marker at 6:00 stands at pixel 130, all down the plot.
        {131, 150, movable, {ChartPressKind::StartMarker, -1, -1}},
        {136, 20, movable, {ChartPressKind::StartMarker, -1, -1}},
        {137, 150, movable, {}},
        {131, 150, still, {}},
        {131, 150, ChartPressState{-1, true, 0}, {}},
        // Armed range picking takes the current chart's points only.
        {224, 110, ChartPressState{360, true, 1}, {ChartPressKind::RangePick, day, 1}},
        {226, 110, ChartPressState{360, true, 2}, {ChartPressKind::RangePick, day, 1}},
        {131, 150, ChartPressState{360, true, 1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit.WhatPressGrabs(c.x, c.y, c.state), c.grabbed) << c.x << "," << c.y;

    // Where both charts' points lie equally near, the current chart's wins.
    EXPECT_EQ(hit.WhatPressGrabs(221, 110, still), (ChartPress{ChartPressKind::Point, day, 1}));
    container.SetCurrentChart(other);
    EXPECT_EQ(hit.WhatPressGrabs(221, 110, still), (ChartPress{ChartPressKind::Point, other, 1}));
    container.SetCurrentChart(day);

    // A hidden chart's points are not there to grab.
    container.GetChart(other)->SetVisible(false);
    EXPECT_EQ(CChartHitTest(container, plot, 6).WhatPressGrabs(226, 110, still),
              (ChartPress{ChartPressKind::Point, day, 1}));
}

TEST_F(ChartHitTestTest, TheProcessWideRadiusWidensTheHits)
{
    ASSERT_EQ(CChartHitTest::GetPointHitRadius(), CChartHitTest::kPointHitRadius);
    const CChartPlot plot = Plot();
    EXPECT_EQ(CChartHitTest(container, plot).NearestPoint(232, 110), std::nullopt);
    CChartHitTest::SetPointHitRadius(CChartHitTest::kTouchPointHitRadius);
    EXPECT_EQ(CChartHitTest(container, plot).NearestPoint(232, 110)->pointIndex, 1);
    EXPECT_EQ(CChartHitTest(container, plot).NearestPoint(236, 110), std::nullopt);
    CChartHitTest::SetPointHitRadius(0);
    EXPECT_EQ(CChartHitTest::GetPointHitRadius(), 1);
    CChartHitTest::SetPointHitRadius(CChartHitTest::kPointHitRadius);

    // Without a visible chart nothing is hit.
    container.GetChart(day)->SetVisible(false);
    const CChartPlot empty = Plot();
    EXPECT_EQ(CChartHitTest(container, empty).WhatPressGrabs(220, 110, ChartPressState{360, true, 0}),
              ChartPress{});
}

TEST_F(ChartHitTestTest, ADragMovesByTheMousesWayAndKeepsLevelsAndTheMarkerInBounds)
{
    CChartPlot plot = Plot();
    const CChartHitTest hit(container, plot);
    struct Case {
        double nowX;
        double nowY;
        PlotPoint to;
    };
    // Grabbed at (720, 50) two pixels off, at (222, 112).
    const Case cases[] = {
        {222, 112, {720, 50}},
        {262, 62, {880, 75}},
        {182, 162, {560, 25}},
        {222, -100, {720, 100}},
        {222, 400, {720, 0}},
        // Times may leave the shown range: the container decides what holds.
        {-200, 112, {-968, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit.DraggedPoint(720, 50, 222, 112, c.nowX, c.nowY), c.to) << c.nowX << "," << c.nowY;

    const std::pair<double, double> markers[] = {{130, 360}, {0, 0}, {500, 1440}, {40, 0}};
    for (const auto& [x, minutes] : markers)
        EXPECT_EQ(hit.DraggedStartMarker(x), minutes) << x;
    plot.SetRangeX(600, 660);
    EXPECT_EQ(hit.DraggedStartMarker(0), 600.0);
    EXPECT_EQ(hit.DraggedStartMarker(220), 630.0);
    plot.SetRangeX(-60, 60);
    EXPECT_EQ(hit.DraggedStartMarker(41), 0.0);

    const std::pair<PlotPoint, bool> drags[] = {
        {{2, 2}, false}, {{-2, 2}, false}, {{3, 0}, true}, {{0, -3}, true}, {{0, 0}, false},
    };
    for (const auto& [to, drag] : drags)
        EXPECT_EQ(CChartHitTest::IsDrag(100, 100, 100 + to.x, 100 + to.y), drag) << to.x << "," << to.y;
}

} // namespace
