// The chart data view's decisions without a window: layout, pages and their
// buttons, picks and what the container hears of them, title and placement.
#include "ui/charts/ChartDataViewModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/UserDialogs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "ui/charts/ChartContainerModel.h"

namespace {

// Every character 10 units wide; cell lines 20 high, title lines 30.
class FixedMeasurer : public IDataViewMeasurer {
public:
    double TextWidth(const std::string& text, DataViewFont /*font*/) const override
    {
        return 10.0 * static_cast<double>(text.size());
    }
    double FontHeight(DataViewFont font) const override { return font == DataViewFont::Title ? 30.0 : 20.0; }
};

class RecordingOwner : public IChartDataViewOwner {
public:
    struct Toggle {
        int32_t chartIndex;
        int32_t pointIndex;
        double x;
        bool picked;
    };
    void DataViewTogglePick(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point, bool picked) override
    {
        toggles.push_back({chartIndex, pointIndex, point.x, picked});
    }
    void DataViewSetPicks(int32_t chartIndex, const std::map<int32_t, ChartPoint>& picks) override
    {
        picksSetFor.push_back(chartIndex);
        lastPicks = picks;
    }
    void DataViewClose() override { ++closes; }

    std::vector<Toggle> toggles;
    std::vector<int32_t> picksSetFor;
    std::map<int32_t, ChartPoint> lastPicks;
    int closes = 0;
};

// Points at x = 100, 101, ... (three digits) and y = 50: with precision 0 the
// texts are as wide for 95 points as for 96.
std::vector<ChartPoint> Points(size_t count, double firstX = 100.0)
{
    std::vector<ChartPoint> points;
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(firstX + static_cast<double>(i), 50.0);
    return points;
}

std::vector<int32_t> Keys(const std::map<int32_t, ChartPoint>& picks)
{
    std::vector<int32_t> keys;
    for (const auto& entry : picks)
        keys.push_back(entry.first);
    return keys;
}

class ChartDataViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 300 dots per inch: one pixel a drawing unit, a pen width of 1.
        model.SetSurface(&measurer, CChartDataViewModel::kWidth, CChartDataViewModel::kHeight, 300.0, 300.0);
        model.SetOwner(&owner);
        container.SetPrecisionX(0, false);
    }

    // 420 pixels high: (419 - 140 - 90) / 30 = 6.3 less 2 gives 4 rows; with
    // fewer than 100 points 5 groups of them, 20 points a page.
    void ShortWindow()
    {
        model.SetSurface(&measurer, CChartDataViewModel::kWidth, 420, 300.0, 300.0);
    }

    CChart& AddChart(const std::vector<ChartPoint>& points, int32_t precisionY = 0, const std::string& yName = "L")
    {
        const int32_t index =
            container.AddChart(true, true, "Day", yName, precisionY, 0, 2.0f, 0.0f, 0xFF000000, points, false);
        return *container.GetChart(index);
    }

    // The middle of a point's x cell, in pixels (one a unit here).
    std::pair<double, double> CellCentre(int32_t pointIndex) const
    {
        for (const DataViewCell& cell : model.PageCells(model.GetPage())) {
            if (cell.pointIndex == pointIndex && cell.text == model.GetTextsX()[static_cast<size_t>(pointIndex)])
                return {model.TableLeft() + cell.rect.x + cell.rect.width / 2,
                        model.TableTop() + cell.rect.y + cell.rect.height / 2};
        }
        ADD_FAILURE() << "point " << pointIndex << " is not on the page";
        return {-1, -1};
    }

    FixedMeasurer measurer;
    RecordingOwner owner;
    CChartContainerModel container;
    CChartDataViewModel model;
};

TEST_F(ChartDataViewModelTest, LayoutFollowsTheTextWidthsAndTheWindowHeight)
{
    // Area 706 x 873 units. Rows: (873 - 140 - 2 * 45) / 30 = 21.4, less 2.
    struct Case {
        const char* what;
        size_t points;
        int32_t precisionX;
        int32_t precisionY;
        double indexWidth;
        double xWidth;
        double yWidth;
        int32_t groups;
        double gap;
    };
    const Case cases[] = {
        // "10" + "99"; "109" and "50" plus 6; 686 / (102 + 20) = 5.62: 5
        // groups, gap 0.62 * 102 / 6.
        {"three-digit times", 10, 0, 0, 40, 36, 26, 5, (686.0 / 122.0 - 5.0) * 102.0 / 6.0},
        // Texts of 14 characters: group 30 + 146 + 146 = 322; 686 / 342 =
        // 2.006 leaves a gap below 6, so one group fewer, centred.
        {"one group fewer for a narrow gap", 3, 10, 11, 30, 146, 146, 1, (686.0 - 322.0) / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.SetPrecisionX(c.precisionX, false);
        model.SetChartData(AddChart(Points(c.points), c.precisionY), true, container);
        const DataViewLayout& layout = model.GetLayout();
        EXPECT_DOUBLE_EQ(layout.pen, 1.0);
        EXPECT_DOUBLE_EQ(layout.areaWidth, 706.0);
        EXPECT_DOUBLE_EQ(layout.areaHeight, 873.0);
        EXPECT_DOUBLE_EQ(layout.titleRowHeight, 45.0);
        EXPECT_DOUBLE_EQ(layout.rowHeight, 30.0);
        EXPECT_EQ(layout.title, (DataViewRect{10, 10, 686, 90}));
        EXPECT_DOUBLE_EQ(layout.indexWidth, c.indexWidth);
        EXPECT_DOUBLE_EQ(layout.xWidth, c.xWidth);
        EXPECT_DOUBLE_EQ(layout.yWidth, c.yWidth);
        EXPECT_EQ(layout.groupsPerPage, c.groups);
        EXPECT_NEAR(layout.gap, c.gap, 1e-9);
        EXPECT_NEAR(layout.groupsLeft, 10.0 + c.gap, 1e-9);
        EXPECT_EQ(layout.rowsPerColumn, 19);
        EXPECT_EQ(layout.pointsPerPage, 19 * c.groups);
    }
}

TEST_F(ChartDataViewModelTest, UnequalResolutionsAreReportedAndTheHorizontalOneIsUsed)
{
    CaptureLog();
    model.SetSurface(&measurer, CChartDataViewModel::kWidth, CChartDataViewModel::kHeight, 150.0, 300.0);
    ASSERT_NO_THROW(model.SetChartData(AddChart(Points(10)), true, container));
    EXPECT_FALSE(LinesContaining("ChartDataView.cpp").empty());
    EXPECT_DOUBLE_EQ(model.GetLayout().pen, 2.0);
    EXPECT_DOUBLE_EQ(model.GetLayout().areaWidth, 710.0 * 2.0 - 8.0);
}

TEST_F(ChartDataViewModelTest, PageButtonsFollowThePage)
{
    using Buttons = CChartDataViewModel::PageButtons;
    struct Case {
        const char* what;
        size_t points;
        int32_t command;
        int32_t pages;
        int32_t page;
        Buttons buttons;
    };
    const Case cases[] = {
        {"one full page", 20, 0, 1, 0, {false, false, false, false}},
        {"one more point, first page", 21, 0, 2, 0, {false, false, true, true}},
        {"next page", 21, CChartDataViewModel::kNextPage, 2, 1, {true, true, false, false}},
        {"last page", 99, CChartDataViewModel::kLastPage, 5, 4, {true, true, false, false}},
        {"previous stays on the first", 99, CChartDataViewModel::kPreviousPage, 5, 0, {false, false, true, true}},
        {"next from the first of many", 99, CChartDataViewModel::kNextPage, 5, 1, {true, true, true, true}},
    };
    ShortWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.SetChartData(AddChart(Points(c.points)), true, container);
        ASSERT_EQ(model.GetLayout().pointsPerPage, 20);
        if (c.command != 0)
            model.OnPageCommand(c.command);
        EXPECT_EQ(model.GetPageCount(), c.pages);
        EXPECT_EQ(model.GetPage(), c.page);
        EXPECT_EQ(model.GetPageButtons(), c.buttons);
    }
    model.OnPageCommand(CChartDataViewModel::kLastPage);
    EXPECT_FALSE(model.OnPageCommand(CChartDataViewModel::kLastPage));
    EXPECT_TRUE(model.OnPageCommand(CChartDataViewModel::kFirstPage));
    EXPECT_EQ(model.GetPage(), 0);
    EXPECT_EQ(model.PageLabel(1), "Page 2 of 5");
}

TEST_F(ChartDataViewModelTest, AppendKeepsThePageRemovalKeepsItWhileItExistsReplaceGoesToTheFirst)
{
    // With three-digit indexes 4 groups of 19, 76 points a page.
    CChart& chart = AddChart(Points(300));
    model.SetChartData(chart, true, container);
    model.OnPageCommand(CChartDataViewModel::kLastPage);
    ASSERT_EQ(model.GetLayout().pointsPerPage, 76);
    ASSERT_EQ(model.GetPage(), 3);

    for (const ChartPoint& point : Points(5, 400))
        chart.GetPoints().push_back(point);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsAppended, container);
    EXPECT_EQ(model.GetPoints().size(), 305u);
    EXPECT_EQ(model.GetTextsX().back(), "404");
    EXPECT_EQ(model.GetPage(), 3);
    EXPECT_EQ(model.GetPageCount(), 5);

    // Removing points 10..19 leaves four pages.
    std::vector<ChartPoint>& points = chart.GetPoints();
    CChartDataViewModel::RemovedRange range{points[10], points[19]};
    points.erase(points.begin() + 10, points.begin() + 20);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsRemoved, container, range);
    EXPECT_EQ(model.GetPoints().size(), 295u);
    EXPECT_EQ(model.GetTextsX()[10], "120");
    EXPECT_EQ(model.GetPage(), 3);

    // Removing 200 more leaves no fourth page.
    range = {points[0], points[199]};
    points.erase(points.begin(), points.begin() + 200);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsRemoved, container, range);
    EXPECT_EQ(model.GetPageCount(), 1);
    EXPECT_EQ(model.GetPage(), 0);

    chart.GetPoints() = Points(300);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsAppended, container);
    model.OnPageCommand(CChartDataViewModel::kNextPage);
    chart.GetPoints() = Points(300, 500);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsReplaced, container);
    EXPECT_EQ(model.GetPage(), 0);
    EXPECT_EQ(model.GetTextsX().front(), "500");
}

TEST_F(ChartDataViewModelTest, AppendWithoutNewPointsChangesNothing)
{
    CChart& chart = AddChart(Points(200));
    model.SetChartData(chart, true, container);
    model.OnPageCommand(CChartDataViewModel::kNextPage);
    chart.GetPoints().pop_back();
    model.OnChartChanged(chart, CChartDataViewModel::kPointsAppended, container);
    EXPECT_EQ(model.GetPoints().size(), 200u);
    EXPECT_EQ(model.GetPage(), 1);
}

TEST_F(ChartDataViewModelTest, ClickedCellIsPickedAndClickedAgainUnpicked)
{
    CChart& chart = AddChart(Points(200));
    model.SetChartData(chart, true, container);
    model.OnPageCommand(CChartDataViewModel::kNextPage);
    const auto [x, y] = CellCentre(120);
    ASSERT_TRUE(model.ClickAt(x, y));
    EXPECT_EQ(Keys(model.GetPicks()), std::vector<int32_t>{120});
    EXPECT_DOUBLE_EQ(model.GetPicks().at(120).x, 220.0);
    ASSERT_TRUE(model.ClickAt(x, y));
    EXPECT_TRUE(model.GetPicks().empty());
    ASSERT_EQ(owner.toggles.size(), 2u);
    EXPECT_EQ(owner.toggles[0].chartIndex, chart.GetIndex());
    EXPECT_EQ(owner.toggles[0].pointIndex, 120);
    EXPECT_DOUBLE_EQ(owner.toggles[0].x, 220.0);
    EXPECT_TRUE(owner.toggles[0].picked);
    EXPECT_EQ(owner.toggles[1].pointIndex, 120);
    EXPECT_FALSE(owner.toggles[1].picked);

    // The header row and the space between groups pick nothing.
    EXPECT_FALSE(model.ClickAt(model.TableLeft() + 1, model.TableTop() + 1));
    EXPECT_FALSE(model.ClickAt(1, 1));
    EXPECT_EQ(owner.toggles.size(), 2u);
}

TEST_F(ChartDataViewModelTest, HeadersAreTheAxisNamesOrXAndY)
{
    struct Case {
        const char* axisX;
        const char* axisY;
        const char* headerX;
        const char* headerY;
    };
    const Case cases[] = {{"", "", "X", "Y"}, {"Time", "Level", "Time", "Level"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerX);
        container.SetAxisXName(c.axisX, false);
        model.SetChartData(AddChart(Points(4), 0, c.axisY), true, container);
        EXPECT_EQ(model.GetHeaderX(), c.headerX);
        EXPECT_EQ(model.GetHeaderY(), c.headerY);
        const std::vector<DataViewCell> cells = model.PageCells(0);
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells[1].text, c.headerX);
        EXPECT_EQ(cells[2].text, c.headerY);
    }
}

TEST_F(ChartDataViewModelTest, PicksFollowTheirPointsAfterRemovalAndReplacement)
{
    CChart& chart = AddChart(Points(20));
    model.SetChartData(chart, true, container);
    for (int32_t index : {2, 5, 15})
        model.TogglePick(index);

    // Points 4..6 go: 2 stays, 5 is dropped, 15 becomes 12.
    std::vector<ChartPoint>& points = chart.GetPoints();
    const CChartDataViewModel::RemovedRange range{points[4], points[6]};
    points.erase(points.begin() + 4, points.begin() + 7);
    model.OnChartChanged(chart, CChartDataViewModel::kPointsRemoved, container, range);
    EXPECT_EQ(Keys(model.GetPicks()), (std::vector<int32_t>{2, 12}));
    ASSERT_EQ(owner.picksSetFor, std::vector<int32_t>{chart.GetIndex()});
    EXPECT_EQ(Keys(owner.lastPicks), (std::vector<int32_t>{2, 12}));

    // A replacement matches by x alone and always tells the container: new
    // levels keep their picks, a time before the chart's first is dropped.
    chart.GetPoints() = Points(18, 103);
    for (ChartPoint& point : chart.GetPoints())
        point.y = 70.0;
    model.OnChartChanged(chart, CChartDataViewModel::kAllPointsReplaced, container);
    EXPECT_EQ(Keys(model.GetPicks()), std::vector<int32_t>{12});
    EXPECT_DOUBLE_EQ(model.GetPicks().at(12).y, 70.0);
    EXPECT_EQ(owner.picksSetFor.size(), 2u);
    EXPECT_EQ(Keys(owner.lastPicks), std::vector<int32_t>{12});

    // The same chart given again keeps the picks that still match, by x and y.
    chart.GetPoints()[12].y = 10.0;
    model.SetChartData(chart, false, container);
    EXPECT_TRUE(model.GetPicks().empty());
    EXPECT_EQ(owner.picksSetFor.size(), 3u);
}

TEST_F(ChartDataViewModelTest, RemovedRangeNotFoundIsReportedAndTheChartTakenAnew)
{
    CaptureLog();
    CChart& chart = AddChart(Points(20));
    model.SetChartData(chart, true, container);
    chart.GetPoints().erase(chart.GetPoints().begin(), chart.GetPoints().begin() + 3);
    const CChartDataViewModel::RemovedRange missing{ChartPoint(7.5, 1.0), ChartPoint(8.5, 1.0)};
    ASSERT_NO_THROW(model.OnChartChanged(chart, CChartDataViewModel::kPointsRemoved, container, missing));
    EXPECT_FALSE(LinesContaining("ChartDataView.cpp").empty());
    ASSERT_EQ(model.GetPoints().size(), 17u);
    EXPECT_EQ(model.GetTextsX().front(), "103");
}

TEST_F(ChartDataViewModelTest, ChartWithoutPointsClosesTheViewAndOtherChartsAreIgnored)
{
    CChart& shown = AddChart(Points(20));
    CChart& other = AddChart(Points(30));
    model.SetChartData(shown, true, container);
    other.GetPoints().clear();
    EXPECT_EQ(model.OnChartChanged(other, CChartDataViewModel::kPointsReplaced, container),
              CChartDataViewModel::ChangeResult::Ignored);
    EXPECT_EQ(owner.closes, 0);
    EXPECT_EQ(model.GetPoints().size(), 20u);

    shown.GetPoints().clear();
    EXPECT_EQ(model.OnChartChanged(shown, CChartDataViewModel::kPointsReplaced, container),
              CChartDataViewModel::ChangeResult::Closed);
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(model.GetChartIndex(), -1);
}

TEST_F(ChartDataViewModelTest, PrecisionChangeReformatsTheTexts)
{
    CChart& chart = AddChart(Points(3));
    model.SetChartData(chart, true, container);
    container.SetPrecisionX(2, false);
    chart.SetPrecisionY(1);
    model.OnChartChanged(chart, CChartDataViewModel::kNoPointChange, container);
    EXPECT_EQ(model.GetTextsX()[1], "101.00");
    EXPECT_EQ(model.GetTextsY()[1], "50.0");
    EXPECT_DOUBLE_EQ(model.GetLayout().xWidth, 66.0);
}

TEST_F(ChartDataViewModelTest, RightClickAsksBeforeClearingThePicks)
{
    model.SetChartData(AddChart(Points(20)), true, container);
    RecordingDialogs dialogs;
    EXPECT_FALSE(model.AskDeselectAll(dialogs));
    EXPECT_TRUE(dialogs.asked.empty());

    model.TogglePick(3);
    dialogs.answer = DA_No;
    EXPECT_FALSE(model.AskDeselectAll(dialogs));
    EXPECT_EQ(model.GetPicks().size(), 1u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Are you going to deselect all selected cells?(YES/NO");
    EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Question);
    EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);

    dialogs.answer = DA_Yes;
    owner.toggles.clear();
    EXPECT_TRUE(model.AskDeselectAll(dialogs));
    EXPECT_TRUE(model.GetPicks().empty());
    ASSERT_EQ(owner.toggles.size(), 1u);
    EXPECT_EQ(owner.toggles[0].chartIndex, -1);
}

TEST_F(ChartDataViewModelTest, LastPageSpreadsItsPointsOverTheGroups)
{
    // 5 groups of 4 rows: full groups while more than 4 points remain, the
    // rest spread over the groups left.
    ShortWindow();
    struct Case {
        size_t points;
        std::vector<int32_t> secondPage;
    };
    const Case cases[] = {
        {40, {4, 4, 4, 4, 4}},
        {23, {1, 1, 1, 0, 0}},
        {29, {4, 4, 1, 0, 0}},
        {33, {4, 4, 4, 1, 0}},
        {26, {4, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        model.SetChartData(AddChart(Points(c.points)), true, container);
        EXPECT_EQ(model.RowsPerColumn(0), (std::vector<int32_t>{4, 4, 4, 4, 4}));
        EXPECT_EQ(model.RowsPerColumn(1), c.secondPage);
    }
    const std::vector<DataViewCell> cells = model.PageCells(1);
    // Five header triples and 6 point triples, the first point 20.
    ASSERT_EQ(cells.size(), 3u * (5 + 6));
    EXPECT_EQ(cells[3].text, " 20 ");
    EXPECT_EQ(cells[3].pointIndex, 20);
    EXPECT_EQ(cells[4].text, "120");
}

TEST_F(ChartDataViewModelTest, TitleNamesChartPointsAndTime)
{
    std::tm when{};
    when.tm_year = 2027 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_wday = 5;
    when.tm_hour = 7;
    when.tm_min = 5;
    EXPECT_EQ(CChartDataViewModel::BuildTitle("Day", 12, when), "Day (12 Points)      \nFri, Jan 01, 2027, 07:05");
    model.SetChartData(AddChart(Points(12)), true, container);
    EXPECT_EQ(model.GetTitle().rfind("Day (12 Points)      \n", 0), 0u);
}

TEST(ChartDataViewPlaceTest, BesideTheParentOrInsideTheWorkAreasTopRight)
{
    struct Case {
        const char* what;
        DataViewPlace parent;
        DataViewPlace work;
        DataViewPlace expected;
    };
    const Case cases[] = {
        {"beside", {100, 200, 800, 600}, {0, 0, 1920, 1080}, {150, 150, 710, 874}},
        {"above the top", {100, 20, 800, 600}, {0, 0, 1920, 1080}, {1920 - 50 - 710, 50, 710, 874}},
        {"past the right", {1500, 200, 400, 600}, {0, 0, 1920, 1080}, {1920 - 50 - 710, 50, 710, 874}},
        {"small work area", {10, 10, 100, 100}, {0, 0, 600, 700}, {0, 50, 550, 650}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CChartDataViewModel::Place(c.parent, c.work), c.expected);
    }
}

TEST_F(ChartDataViewModelTest, PrintRangeStaysInTheTable)
{
    ShortWindow();
    model.SetChartData(AddChart(Points(99)), true, container);
    using Range = CChartDataViewModel::PageRange;
    EXPECT_EQ(model.PrintRange(2, 3), (Range{2, 3}));
    EXPECT_EQ(model.PrintRange(0, 9), (Range{1, 5}));
    EXPECT_EQ(model.PrintRange(4, 2), (Range{4, 4}));
}

} // namespace

namespace {

TEST_F(ChartDataViewModelTest, ChangeOfTheChartShownIsRecognisedFromItsPoints)
{
    using Change = CChartDataViewModel::Change;
    struct Case {
        const char* what;
        void (*edit)(CChart& chart, CChartContainerModel& container);
        std::optional<uint32_t> kind;
        std::optional<std::pair<double, double>> removedX;
    };
    const Case cases[] = {
        {"nothing", [](CChart&, CChartContainerModel&) {}, std::nullopt, std::nullopt},
        {"appended", [](CChart& c, CChartContainerModel&) { c.GetPoints().emplace_back(300, 1); },
         CChartDataViewModel::kPointsAppended, std::nullopt},
        {"middle removed",
         [](CChart& c, CChartContainerModel&) {
             c.GetPoints().erase(c.GetPoints().begin() + 3, c.GetPoints().begin() + 5);
         },
         CChartDataViewModel::kPointsRemoved, std::pair{103.0, 104.0}},
        {"last removed", [](CChart& c, CChartContainerModel&) { c.GetPoints().pop_back(); },
         CChartDataViewModel::kPointsRemoved, std::pair{109.0, 109.0}},
        {"a level changed", [](CChart& c, CChartContainerModel&) { c.GetPoints()[4].y = 1; },
         CChartDataViewModel::kPointsReplaced, std::nullopt},
        {"a point inserted",
         [](CChart& c, CChartContainerModel&) {
             c.GetPoints().insert(c.GetPoints().begin() + 1, ChartPoint(100.5, 2));
         },
         CChartDataViewModel::kPointsReplaced, std::nullopt},
        {"emptied", [](CChart& c, CChartContainerModel&) { c.GetPoints().clear(); },
         CChartDataViewModel::kPointsReplaced, std::nullopt},
        {"renamed", [](CChart& c, CChartContainerModel&) { c.SetName("Night"); }, CChartDataViewModel::kNoPointChange,
         std::nullopt},
        {"x precision", [](CChart&, CChartContainerModel& k) { k.SetPrecisionX(2, false); },
         CChartDataViewModel::kNoPointChange, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.SetPrecisionX(0, false);
        CChart& chart = AddChart(Points(10));
        model.SetChartData(chart, true, container);
        c.edit(chart, container);
        const std::optional<Change> change = model.DetectChange(chart, container);
        ASSERT_EQ(change.has_value(), c.kind.has_value());
        if (!change)
            continue;
        EXPECT_EQ(change->kind, *c.kind);
        ASSERT_EQ(change->removed.has_value(), c.removedX.has_value());
        if (c.removedX) {
            EXPECT_DOUBLE_EQ(change->removed->first.x, c.removedX->first);
            EXPECT_DOUBLE_EQ(change->removed->last.x, c.removedX->second);
            model.OnChartChanged(chart, change->kind, container, change->removed);
            EXPECT_FALSE(model.DetectChange(chart, container).has_value());
        }
    }
    CChart& other = AddChart(Points(3));
    other.GetPoints().pop_back();
    EXPECT_FALSE(model.DetectChange(other, container).has_value());
}

} // namespace

namespace {

TEST_F(ChartDataViewModelTest, CalculatingNoticeOnlyForALargeChartNewToTheView)
{
    const int32_t shown = AddChart(Points(3)).GetIndex();
    model.SetChartData(*container.GetChart(shown), true, container);
    struct Case {
        int32_t chartIndex;
        size_t points;
        bool notice;
    };
    const Case cases[] = {
        {shown + 1, 10001, true},
        {shown + 1, 10000, false},
        {shown, 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(model.NeedsCalculatingNotice(c.chartIndex, c.points), c.notice);
    }
}

} // namespace

namespace {

TEST_F(ChartDataViewModelTest, WindowTooSmallForAGroupOrARowStillShowsOnePointAPage)
{
    // 100 x 200 units: 76 across leave no room for the 102 units of a group
    // and 20 between, nor is there room for a row below the title and above
    // the buttons.
    model.SetSurface(&measurer, 100, 200, 300.0, 300.0);
    model.SetChartData(AddChart(Points(10)), true, container);
    const DataViewLayout& layout = model.GetLayout();
    EXPECT_EQ(layout.groupsPerPage, 1);
    EXPECT_EQ(layout.rowsPerColumn, 1);
    EXPECT_EQ(model.GetPageCount(), 10);
    EXPECT_EQ(model.RowsPerColumn(9), std::vector<int32_t>{1});
}

} // namespace
