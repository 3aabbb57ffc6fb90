#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/ui/charts/ChartFileFixture.h"
#include "ui/charts/ChartFile.h"
#include "ui/charts/LoTChart.h"

using namespace chartfiles;

namespace {

// Counts what the window would be asked for.
class CountingContainer : public CChartContainerModel {
public:
    int redraws = 0;
    std::vector<int32_t> notified;

protected:
    void Redraw() override { ++redraws; }
    void NotifyChartsChanged(int32_t chartIndex) override { notified.push_back(chartIndex); }
};

int32_t Add(CChartContainerModel& container, const std::string& name, std::vector<ChartPoint> points = {},
            bool visible = true)
{
    return container.AddChart(visible, true, name, "Y", 3, 0, 2, 0, 0xFF000000, points, false);
}

TEST(ChartContainerModel, NewChartsGetTheNextIndexAndAUniqueName)
{
    CChartContainerModel container;
    struct Step {
        const char* name;
        int32_t index;
        const char* given;
    };
    const Step steps[] = {{"Level", 0, "Level"}, {"", 1, "Cnart_1"}, {"Level", 2, "Level_2"},
                          {"Cnart_1", 3, "Cnart_1_3"}, {"level", 4, "level"}};
    for (const Step& step : steps) {
        EXPECT_EQ(Add(container, step.name), step.index) << step.name;
        EXPECT_EQ(container.GetChart(step.index)->GetName(), step.given);
        EXPECT_EQ(container.GetChart(step.index)->GetIndex(), step.index);
        EXPECT_NE(dynamic_cast<CLoTChart*>(container.GetChart(step.index)), nullptr);
    }
    EXPECT_EQ(container.GetChartIndexByName("Level_2"), 2);
    EXPECT_EQ(container.GetChartIndexByName("Absent"), -1);
    // One above the highest, whatever went before it.
    container.RemoveChart(0, false);
    container.RemoveChart(2, false);
    EXPECT_EQ(Add(container, ""), 5);
    container.RemoveChart(5, false);
    container.RemoveChart(4, false);
    EXPECT_EQ(Add(container, "Level"), 4);
    EXPECT_EQ(container.GetChart(4)->GetName(), "Level");
}

// Names are found by an index: a chart renamed, removed or taken over from
// another container is found under its name of now, never under an old one.
TEST(ChartContainerModel, NamesAreFoundUnderWhatTheChartsAreCalledNow)
{
    struct Taking : CChartContainerModel {
        using CChartContainerModel::TakeChartsOf;
    };
    Taking container;
    Add(container, "Dawn");
    Add(container, "Dusk");
    ASSERT_EQ(container.GetChartIndexByName("Dusk"), 1);
    container.GetChart(1)->SetName("Night");
    EXPECT_EQ(container.GetChartIndexByName("Dusk"), -1);
    EXPECT_EQ(container.GetChartIndexByName("Night"), 1);
    // A new chart clashes with the name of now, not with the old one.
    EXPECT_EQ(Add(container, "Dusk"), 2);
    EXPECT_EQ(container.GetChart(2)->GetName(), "Dusk");
    EXPECT_EQ(Add(container, "Night"), 3);
    EXPECT_EQ(container.GetChart(3)->GetName(), "Night_3");
    // Two charts given one name: the lower index answers, then the other once it is gone.
    container.GetChart(0)->SetName("Night");
    EXPECT_EQ(container.GetChartIndexByName("Night"), 0);
    container.RemoveChart(0, false);
    EXPECT_EQ(container.GetChartIndexByName("Night"), 1);
    container.RemoveChart(1, false);
    EXPECT_EQ(container.GetChartIndexByName("Night"), -1);
    EXPECT_EQ(Add(container, "Night"), 4);
    EXPECT_EQ(container.GetChart(4)->GetName(), "Night");
    // Renamed in another container: still found here by its own name.
    CChartContainerModel other;
    Add(other, "Night");
    other.GetChart(0)->SetName("Noon");
    EXPECT_EQ(container.GetChartIndexByName("Night"), 4);
    // Charts taken over from another container bring their names; the old ones go.
    container.TakeChartsOf(other);
    EXPECT_EQ(container.GetChartIndexByName("Noon"), 0);
    EXPECT_EQ(container.GetChartIndexByName("Night"), -1);
    EXPECT_EQ(other.GetChartIndexByName("Noon"), -1);
    container.RemoveAllCharts(false);
    EXPECT_EQ(container.GetChartIndexByName("Noon"), -1);
}

// Many charts of one name each get a name of their own.
TEST(ChartContainerModel, ManyChartsOfOneNameStayApart)
{
    CChartContainerModel container;
    std::set<std::string> names;
    for (int32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(Add(container, i % 2 == 0 ? "Curve" : ""), i);
        names.insert(container.GetChart(i)->GetName());
        ASSERT_EQ(container.GetChartIndexByName(container.GetChart(i)->GetName()), i);
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_EQ(container.GetChart(2)->GetName(), "Curve_2");
}

TEST(ChartContainerModel, AddedPointsAreSortedAndSetTheRanges)
{
    CChartContainerModel container;
    const int32_t index =
        Add(container, "A", {XYPoint(30, 5, 0, 0, 1), XYPoint(-2, 7, 0, 0, 2), XYPoint(10, 250, 0, 0, 3)});
    const CChart& chart = *container.GetChart(index);
    ASSERT_EQ(chart.GetPoints().size(), 3u);
    EXPECT_EQ(chart.GetPoints()[0].pointType, 2);
    EXPECT_EQ(chart.GetPoints()[1].pointType, 3);
    EXPECT_EQ(chart.GetPoints()[2].pointType, 1);
    EXPECT_EQ(chart.GetMinX(), -2);
    EXPECT_EQ(chart.GetMaxX(), 30);
    EXPECT_EQ(chart.GetMinY(), 0);
    EXPECT_EQ(chart.GetMaxY(), 100);

    const CChart& empty = *container.GetChart(Add(container, "B"));
    EXPECT_GT(empty.GetMinX(), empty.GetMaxX()) << "no point has set the X range";
    EXPECT_EQ(empty.GetMaxY(), 100);
}

TEST(ChartContainerModel, VisibleChartsWithPointsAreFoundByIndexOrFirst)
{
    CChartContainerModel container;
    EXPECT_EQ(container.FindVisibleChartWithPoints(-1), nullptr);
    Add(container, "Hidden", {XYPoint(1, 1, 0, 0)}, false);
    Add(container, "Empty");
    EXPECT_FALSE(container.HasVisibleChartWithPoints(-1));
    Add(container, "Shown", {XYPoint(1, 1, 0, 0)});
    Add(container, "Later", {XYPoint(1, 1, 0, 0)});
    EXPECT_EQ(container.FindVisibleChartWithPoints(-1), container.GetChart(2));
    EXPECT_EQ(container.FindVisibleChartWithPoints(3), container.GetChart(3));
    EXPECT_EQ(container.FindVisibleChartWithPoints(0), nullptr);
    EXPECT_EQ(container.FindVisibleChartWithPoints(1), nullptr);
    EXPECT_EQ(container.FindVisibleChartWithPoints(9), nullptr);
}

TEST(ChartContainerModel, RemovingTheCurrentChartLeavesNoneAndResetGoesBackToANewContainer)
{
    CountingContainer container;
    Add(container, "A", {XYPoint(1, 1, 0, 0), XYPoint(2, 1, 0, 0)});
    Add(container, "B", {XYPoint(1, 1, 0, 0)});
    container.SetCurrentChart(1);
    container.SelectPoint(0);
    EXPECT_TRUE(container.HasCurrentPoint());
    container.SelectPoint(1);
    container.SelectPoint(-1);
    container.SelectPoint(-2);
    EXPECT_EQ(container.GetCurrentPointIndex(), 0) << "indexes outside the chart change nothing";

    container.RemoveChart(7, true);
    EXPECT_EQ(container.redraws, 0);
    container.RemoveChart(1, true);
    EXPECT_EQ(container.GetCurrentChartIndex(), -1);
    EXPECT_FALSE(container.HasCurrentPoint());
    EXPECT_EQ(container.redraws, 1);
    EXPECT_EQ(container.notified.back(), 1);

    container.SetContainerName("Name");
    container.SetAxisXName("Time", false);
    container.SetPrecisionX(6, false);
    container.rangePickMode = 2;
    container.startTimeOfDay = 300;
    container.ResetContainer(true, false);
    EXPECT_EQ(container.GetCharts().size(), 1u);
    EXPECT_EQ(container.GetContainerName(), "");
    EXPECT_EQ(container.GetAxisXName(), "");
    EXPECT_EQ(container.GetPrecisionX(), 3);
    EXPECT_EQ(container.rangePickMode, 0);
    EXPECT_EQ(container.startTimeOfDay, 300);
    container.ResetContainer(false, true);
    EXPECT_TRUE(container.GetCharts().empty());
    EXPECT_EQ(container.startTimeOfDay, -1);
}

TEST(ChartContainerModel, TheAxisNamesAndFormattersGiveTheLabelRows)
{
    CChartContainerModel container;
    const int32_t index = container.AddChart(true, true, "Warm", "Level", 1, 3, 1.5f, 0, 0x20FF8000,
                                             {XYPoint(1, 1, 0, 0)}, false);
    container.SetAxisNames(index, "Minutes", "Per cent");
    container.SetFormatterX([](double value, int32_t precision, uint32_t) {
        return std::to_string(static_cast<int>(value)) + "/" + std::to_string(precision);
    });
    container.SetPrecisionX(2, false);
    const CChart& chart = *container.GetChart(index);
    const DataLabelRow row =
        chart.MakeDataLabelRow(container.GetAxisXName(), 90.7, 42.25, container.GetFormatterX(),
                               container.GetPrecisionX());
    EXPECT_EQ(row, (DataLabelRow{1.5f, 3, 0x80FF8000, "42.2", "Per cent", "90/2", "Minutes", "Warm"}));

    DataLabelRow legend;
    ASSERT_TRUE(chart.MakeLegendRow(legend));
    EXPECT_EQ(legend, (DataLabelRow{1.5f, 3, 0x80FF8000, "", "", "", "", "Warm"}));
    container.GetChart(index)->SetColour(0xC0000000);
    ASSERT_TRUE(chart.MakeLegendRow(legend));
    EXPECT_EQ(legend.colour, 0xC0000000u) << "an alpha above 128 stays";
    container.GetChart(index)->SetVisible(false);
    EXPECT_FALSE(chart.MakeLegendRow(legend));
    EXPECT_FALSE(container.GetChart(Add(container, "Empty"))->MakeLegendRow(legend));
}

TEST(ChartContainerModel, FormattedValuesUseAPointAndTheirPrecision)
{
    struct Case {
        double value;
        int32_t precision;
        const char* text;
    };
    const Case cases[] = {{1.1234567, 3, "1.123"},
                          {-12.5, 1, "-12.5"},
                          {2.5, 1, "2.5"},
                          {1e21, 2, "1000000000000000000000.00"},
                          {0.1, -4, "0"},
                          {1.0 / 3, 40, "0.33333333333333331"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatChartValue(c.value, c.precision, 0), c.text) << c.value << " " << c.precision;
}

struct ReplaceTest : ChartFileTest {};

TEST_F(ReplaceTest, ReplacingTakesAWholeFileAndKeepsTheChartsOtherwise)
{
    CChartContainerModel written;
    written.SetContainerName("File");
    written.SetAxisXName("Time", false);
    Add(written, "One", {XYPoint(1, 2, 0.3, 0.3)});
    Add(written, "Two", {XYPoint(3, 4, 0.3, 0.3)});
    const std::string good = folder / "good.xml";
    ASSERT_EQ(SaveChartFile(good, written, "", true), 0);

    CountingContainer container;
    Add(container, "Mine", {XYPoint(1, 1, 0, 0)});
    container.SetCurrentChart(0);
    EXPECT_EQ(container.ReplaceContainerCharts(good), 0);
    ASSERT_EQ(container.GetCharts().size(), 2u);
    EXPECT_EQ(container.GetChart(1)->GetName(), "Two");
    EXPECT_EQ(container.GetContainerName(), "File");
    EXPECT_EQ(container.GetCurrentChartIndex(), -1);
    EXPECT_EQ(container.redraws, 1);
    EXPECT_EQ(container.notified.back(), -1);

    const std::string bad = Write("bad.xml", "<Charts><Container Cont_Name=\"x\"");
    ClearReports();
    EXPECT_NE(container.ReplaceContainerCharts(bad), 0);
    ExpectReportedOnce("Can't load chart file ");
    EXPECT_EQ(LinesContaining("ReplaceContainerCharts (" + bad + ") failed with reason").size(), 1u);
    ASSERT_EQ(container.GetCharts().size(), 2u);
    EXPECT_EQ(container.GetContainerName(), "File");
    EXPECT_EQ(container.redraws, 1);
}

} // namespace
