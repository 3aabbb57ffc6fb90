/*
 * Drives CChartContainerModel without a window and checks zooming, panning, point editing, even
 * spacing, picking, moving and the start marker. Two recorders stand at its edges: a subclass
 * counts redraws, label refreshes and chart notifications, and a fake owner logs the calls meant
 * for the view and gives preset answers to its questions. The fixture joins them to recorded
 * dialogs, and its Show puts a chart in place and makes it current, which the helpers that read
 * times and levels rely on. Many tests loop over a table of cases on one shared container, so the
 * loops remove the old charts and clear the logs before judging the next case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "settings/UserNotification.h"
#include "tests/support/RecordingDialogs.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTChartOwner.h"

namespace {

// Keeps what the container asks of its window.
class RecordingContainer : public CChartContainerModel {
public:
    // These logs grow until a test resets them. A test that checks an exact count therefore zeroes
    // them after its setup and just before the call under test.
    int redraws = 0;
    int labelRefreshes = 0;
    std::vector<int32_t> notified;

    void RefreshDataLabel() override { ++labelRefreshes; }

protected:
    void Redraw() override { ++redraws; }
    void NotifyChartsChanged(int32_t chartIndex) override { notified.push_back(chartIndex); }
};

// Keeps what the container asks of its view.
class RecordingOwner : public ILoTChartOwner {
public:
    // One entry per call, so comparing with a one-element vector checks both the value passed and
    // that the call came exactly once.
    std::vector<bool> dataChanged;
    std::vector<bool> pointChanged;
    std::vector<double> times;
    bool repeatNotOneDay = true;
    // The answer ConfirmDeleteLastPoint gives. The counter beside it shows whether the container
    // asked at all, which a refused deletion alone would not reveal.
    bool deleteLast = true;
    int lastPointQuestions = 0;

    void SetDataChanged(bool changed) override { dataChanged.push_back(changed); }
    void OnChartPointChanged(bool intensityOnly) override { pointChanged.push_back(intensityOnly); }
    void SetTime(double minutes) override { times.push_back(minutes); }
    bool IsRepeatNotOneDay() const override { return repeatNotOneDay; }
    bool ConfirmDeleteLastPoint() override
    {
        ++lastPointQuestions;
        return deleteLast;
    }
};

// All points made here share one colour, so tests built on them depend on times and levels alone.
ChartPoint At(double x, double y = 50)
{
    ChartPoint point(x, y);
    point.colour.SetMirek(250);
    return point;
}

// The level comes last because it has a default: XY(100, 0.4, 0.3, 70) is time 100, colour x 0.4,
// colour y 0.3, level 70.
ChartPoint XY(double x, double cx, double cy, double y = 50)
{
    ChartPoint point(x, y);
    point.colour.SetXY(cx, cy);
    return point;
}

// Dereferences the current chart without a check, so a chart must have been shown first. The
// result is a copy, which lets a test compare the times before and after an operation.
std::vector<double> Times(const CChartContainerModel& container)
{
    std::vector<double> times;
    for (const ChartPoint& point : container.GetCurrentChart()->GetPoints())
        times.push_back(point.x);
    return times;
}

std::vector<double> Levels(const CChartContainerModel& container)
{
    std::vector<double> levels;
    for (const ChartPoint& point : container.GetCurrentChart()->GetPoints())
        levels.push_back(point.y);
    return levels;
}

// Lists the keys in the order the container iterates over them. The tests expect ascending indexes
// whatever the order of picking: 4 picked before 1 still reads 1, 2, 3, 4.
std::vector<int32_t> PickIndexes(const CChartContainerModel& container)
{
    std::vector<int32_t> indexes;
    for (const auto& entry : container.GetPickedPoints())
        indexes.push_back(entry.first);
    return indexes;
}

struct ContainerOps : ::testing::Test {
    ContainerOps()
    {
        // The dialogs are registered globally while the object belongs to this fixture. The
        // destructor body runs before the members are destroyed, so the global pointer is cleared
        // while the object still exists.
        SetUserDialogs(&dialogs);
        container.SetOwner(&owner);
    }
    ~ContainerOps() override { SetUserDialogs(nullptr); }

    // A current chart of those points.
    CLoTChart& Show(const std::vector<ChartPoint>& points)
    {
        // AddChart does not make the new chart current, so its index is passed on to
        // SetCurrentChart. The returned reference belongs to the container; the looping tests
        // fetch a new one after RemoveAllCharts.
        const int32_t index = container.AddChart(true, false, "LoT", "Level", 3, 0, 2, 0, 0xFF708090, points, false);
        container.SetCurrentChart(index);
        return *container.GetLoTChart(index);
    }

    // Times start at 0, so the last one is (count - 1) * step: Evenly(5) gives 0, 10, 20, 30, 40.
    // All levels are the default 50.
    std::vector<ChartPoint> Evenly(size_t count, double step = 10)
    {
        std::vector<ChartPoint> points;
        for (size_t i = 0; i < count; ++i)
            points.push_back(At(static_cast<double>(i) * step));
        return points;
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
    // function that returns one. If the query fails and writes nothing, the result stays at -1,
    // -1.
    std::pair<double, double> Visible() const
    {
        double low = -1;
        double high = -1;
        EXPECT_TRUE(container.GetVisibleRangeX(low, high));
        return {low, high};
    }

    // Members are destroyed in reverse order, so the container goes before the owner it points to.
    // Moving the container above the owner would turn that round.
    RecordingDialogs dialogs;
    RecordingOwner owner;
    RecordingContainer container;
};

TEST_F(ContainerOps, ZoomInNarrowsTenPerCentASideAndBackAndResetReturn)
{
    Show({At(0), At(500), At(1000)});
    enum class Op { In, Back, Reset, SelectLast };
    struct Step {
        Op op;
        uint8_t state;
        double low;
        double high;
    };
    // One continuous sequence, not separate cases: each row starts from the range the row before
    // it left. A step takes a tenth of the visible width off both sides, so 0..1000 becomes
    // 100..900 and then, from a width of 800, 180..820. With the point at 1000 current, the
    // narrowed width is centred on it instead: 1000 - 400 to 1000 + 400, then 1000 - 320 to 1000 +
    // 320. The range may run past the last point.
    const Step steps[] = {
        {Op::In, 7, 100, 900},          {Op::In, 7, 180, 820},   {Op::Back, 7, 100, 900},
        {Op::Back, 0, 0, 1000},         {Op::Back, 0, 0, 1000},  {Op::In, 7, 100, 900},
        {Op::In, 7, 180, 820},          {Op::Reset, 0, 0, 1000}, {Op::Back, 0, 0, 1000},
        // Around the current point when there is one.
        {Op::SelectLast, 0, 0, 1000},   {Op::In, 7, 600, 1400},  {Op::In, 7, 680, 1320},
        {Op::Back, 7, 600, 1400},
    };
    for (const Step& step : steps) {
        switch (step.op) {
        case Op::In: container.ZoomIn(); break;
        // Undoes a single step, so the state stays 7 while an earlier step remains and drops to 0
        // with the last one. With nothing left to undo, the whole range stays as it is.
        case Op::Back: container.ZoomBack(); break;
        case Op::Reset: container.ZoomReset(); break;
        case Op::SelectLast: container.SelectPoint(2); break;
        }
        const auto [low, high] = Visible();
        EXPECT_EQ(container.GetZoomState(), step.state) << static_cast<int>(step.op) << " to " << low;
        EXPECT_EQ(container.IsZoomed(), step.state != 0);
        EXPECT_DOUBLE_EQ(low, step.low);
        EXPECT_DOUBLE_EQ(high, step.high);
    }
    // The window hears of every change of the range.
    EXPECT_FALSE(container.notified.empty());
    // A change of the visible range is announced with -1 instead of a chart index.
    EXPECT_EQ(container.notified.back(), -1);
}

TEST_F(ContainerOps, ANewCurveAfterTheLastChartWentShowsEverything)
{
    // Removing all charts at once and removing the last one by its index must both drop the zoom.
    // The removal at the end of the body leaves the second pass without charts.
    for (bool all : {true, false}) {
        Show({At(0), At(1000)});
        // Two steps leave a history as well as a narrowed range. If that history outlived the
        // chart, ZoomBack on the new curve could bring back a range such as 100..900, far beyond
        // its end at 200.
        container.ZoomIn();
        container.ZoomIn();
        ASSERT_TRUE(container.IsZoomed());
        if (all)
            container.RemoveAllCharts(false);
        else
            container.RemoveChart(container.GetCurrentChartIndex(), false);
        Show({At(0), At(200)});
        EXPECT_FALSE(container.IsZoomed());
        EXPECT_EQ(Visible(), std::make_pair(0.0, 200.0));
        container.ZoomBack();
        EXPECT_EQ(Visible(), std::make_pair(0.0, 200.0)) << "no history left";
        container.RemoveAllCharts(false);
    }
}

TEST_F(ContainerOps, PanMovesOnePerCentAndEarlierTimesStopAtZero)
{
    Show({At(0), At(1000)});
    container.ZoomIn(); // 100..900: a step is 8
    container.notified.clear();
    // The left key shifts the view to later times and the right key to earlier ones, as if the
    // curve itself were pushed. The step is a hundredth of the visible width, which panning does
    // not alter.
    container.OnKey(CChartContainerModel::kKeyLeft);
    EXPECT_EQ(Visible(), std::make_pair(108.0, 908.0));
    EXPECT_EQ(container.notified, std::vector<int32_t>{-1});
    container.OnKey(CChartContainerModel::kKeyRight);
    EXPECT_EQ(Visible(), std::make_pair(100.0, 900.0));
    for (int i = 0; i < 12; ++i)
        container.OnKey(CChartContainerModel::kKeyRight);
    // Twelve steps of 8 take 96 off the start, from 100 to 4, so the next full step would pass 0.
    EXPECT_EQ(Visible(), std::make_pair(4.0, 804.0));
    // The last step is shortened to reach 0, the width stays; then nothing moves.
    container.OnKey(CChartContainerModel::kKeyRight);
    EXPECT_EQ(Visible(), std::make_pair(0.0, 800.0));
    // Cleared so that the two key presses below can be seen to notify nobody: one has no room left
    // to move, the other is a key the container does not pan on.
    container.notified.clear();
    container.OnKey(CChartContainerModel::kKeyRight);
    container.OnKey(40);
    EXPECT_EQ(Visible(), std::make_pair(0.0, 800.0));
    EXPECT_TRUE(container.notified.empty());
    EXPECT_EQ(container.GetZoomState(), CChartContainerModel::kZoomedIn);
}

TEST_F(ContainerOps, PanningTheWholeCurveMovesItAwayFromEverything)
{
    Show({At(0), At(1000)});
    // The whole curve already starts at 0, so moving to earlier times changes nothing and does not
    // count as a zoom.
    container.OnKey(CChartContainerModel::kKeyRight);
    EXPECT_FALSE(container.IsZoomed());
    container.OnKey(CChartContainerModel::kKeyLeft);
    // A shift of the full range has its own state, distinct from a narrowed one, yet ZoomBack
    // undoes it as well. The step is a hundredth of 1000, hence 10..1010.
    EXPECT_EQ(container.GetZoomState(), CChartContainerModel::kZoomMoved);
    EXPECT_EQ(Visible(), std::make_pair(10.0, 1010.0));
    container.ZoomBack();
    EXPECT_EQ(Visible(), std::make_pair(0.0, 1000.0));
    EXPECT_FALSE(container.IsZoomed());
}

TEST_F(ContainerOps, AddingAtNinetyNinePointsWarnsWithOneHundred)
{
    // The two counts sit on either side of the limit: 98 points may become 99, while 99 points are
    // refused another. Both passes therefore end with 99 points.
    for (size_t count : {98u, 99u}) {
        SCOPED_TRACE(count);
        container.RemoveAllCharts(false);
        dialogs.asked.clear();
        owner.dataChanged.clear();
        Show(Evenly(count));
        container.SelectPoint(50);
        const bool added = container.AddPointAfterCurrent(true);
        EXPECT_EQ(added, count < 99);
        EXPECT_EQ(container.GetCurrentChart()->GetPoints().size(), 99u);
        if (added) {
            EXPECT_TRUE(dialogs.asked.empty());
            // The new point goes in directly after the current one and becomes current itself, so
            // 50 turns into 51. A refusal leaves the selection where it was and reports no change.
            EXPECT_EQ(container.GetCurrentPointIndex(), 51);
            EXPECT_EQ(owner.dataChanged, std::vector<bool>{true});
            continue;
        }
        ASSERT_EQ(dialogs.asked.size(), 1u);
        const RecordingDialogs::Question& warning = dialogs.asked.front();
        EXPECT_EQ(warning.text, FillTextFormat(GetLang().GetText(3100), "100"));
        // Checks the number separately. Both sides of the comparison above are built from the same
        // text, so they would also agree if that text had no place for the number.
        EXPECT_NE(warning.text.find("100"), std::string::npos) << warning.text;
        EXPECT_EQ(warning.caption, GetLang().GetText(2161));
        EXPECT_EQ(warning.icon, DialogIcon::Warning);
        EXPECT_EQ(container.GetCurrentPointIndex(), 50);
        EXPECT_TRUE(owner.dataChanged.empty());
    }
}

TEST_F(ContainerOps, AnAddedPointLiesMidwayOrPastTheLast)
{
    struct Case {
        const char* what;
        std::vector<ChartPoint> points;
        int32_t current;
        bool lock;
        double rangeEnd;
        double x;
        double y;
        double cx;
    };
    // Between two points the new one takes the mean of time, level and colour: times 0 and 100,
    // levels 20 and 60, colour x 0.2 and 0.4 give 50, 40 and 0.3. After the last point it goes
    // half the previous step further, 100 + 100 / 2 = 150, and copies the level and colour of the
    // last. A locked range caps that time: at 120 when the range ends there, or at 100, on top of
    // the last point.
    const Case cases[] = {
        {"midway", {XY(0, 0.2, 0.3, 20), XY(100, 0.4, 0.3, 60), XY(300, 0.4, 0.3)}, 0, false, 300, 50, 40, 0.3},
        {"past the last by half its step", {XY(0, 0.2, 0.3), XY(100, 0.4, 0.3, 70)}, 1, false, 100, 150, 70, 0.4},
        {"no further than a locked end", {XY(0, 0.2, 0.3), XY(100, 0.4, 0.3, 70)}, 1, true, 120, 120, 70, 0.4},
        {"at a locked end", {XY(0, 0.2, 0.3), XY(100, 0.4, 0.3, 70)}, 1, true, 100, 100, 70, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        CLoTChart& chart = Show(c.points);
        chart.SetLockFlag(c.lock);
        chart.SetRangeX(0, c.rangeEnd);
        container.SelectPoint(c.current);
        ASSERT_TRUE(container.AddPointAfterCurrent(false));
        // The insertion shifts the later points, so the added one is found right behind the index
        // that was current before the call.
        const ChartPoint& added = chart.GetPoints()[static_cast<size_t>(c.current) + 1];
        EXPECT_DOUBLE_EQ(added.x, c.x);
        EXPECT_DOUBLE_EQ(added.y, c.y);
        EXPECT_NEAR(added.colour.GetX(), c.cx, 1e-4);
        EXPECT_GE(chart.GetMaxX(), chart.GetPoints().back().x);
        // An unlocked range grows to hold the new point, from 100 to 150 in the second case, but
        // does not shrink to fit: the midway case keeps its 300. A locked range keeps its end.
        EXPECT_EQ(chart.GetMaxX(), c.lock ? c.rangeEnd : std::max(c.rangeEnd, chart.GetPoints().back().x));
    }
}

TEST_F(ContainerOps, TheFirstPointIsNeverDeletedAndTwoStay)
{
    struct Case {
        const char* what;
        size_t count;
        int32_t current;
        bool ownerAgrees;
        bool deleted;
        int questions;
    };
    // The owner is asked only when the last point is current and the deletion is otherwise
    // allowed. With two points the request fails before any question, since one point would be
    // left.
    const Case cases[] = {
        {"the first point", 5, 0, true, false, 0},   {"down to one point", 2, 1, true, false, 0},
        {"a middle point", 3, 1, true, true, 0},     {"the last point, agreed", 3, 2, true, true, 1},
        {"the last point, refused", 3, 2, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        // Assigns over the existing object, so its address stays the same and the pointer the
        // container holds remains valid.
        owner = RecordingOwner();
        owner.deleteLast = c.ownerAgrees;
        Show(Evenly(c.count));
        container.SelectPoint(c.current);
        // SelectPoint has itself reported a new current point, so the log is emptied to leave just
        // what the deletion reports.
        owner.pointChanged.clear();
        EXPECT_EQ(container.DeleteCurrentPoint(true), c.deleted);
        EXPECT_EQ(container.GetCurrentChart()->GetPoints().size(), c.deleted ? c.count - 1 : c.count);
        EXPECT_EQ(owner.lastPointQuestions, c.questions);
        // After a deletion the point before the deleted one becomes current. Such a point exists
        // because index 0 cannot be deleted.
        EXPECT_EQ(container.GetCurrentPointIndex(), c.deleted ? c.current - 1 : c.current);
        // The view tells the pickers of the new current point.
        EXPECT_EQ(owner.pointChanged, c.deleted ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(owner.dataChanged, c.deleted ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(ContainerOps, PicksFollowTheirPointsThroughAddingAndDeleting)
{
    Show(Evenly(5));
    const std::vector<ChartPoint>& points = container.GetCurrentChart()->GetPoints();
    for (int32_t index : {1, 2, 4})
        container.TogglePickedPoint(0, index, points[static_cast<size_t>(index)], true);
    container.SelectPoint(1);
    ASSERT_TRUE(container.AddPointAfterCurrent(false));
    // The new point takes index 2, so picks at or above 2 move up by one: 2 becomes 3 and 4
    // becomes 5, while 1 stays. The new point is not picked.
    EXPECT_EQ(PickIndexes(container), (std::vector<int32_t>{1, 3, 5}));
    container.SelectPoint(3);
    ASSERT_TRUE(container.DeleteCurrentPoint(false));
    // Deleting a picked point drops its pick, and the higher ones move down: 3 goes and 5 becomes
    // 4. The stored point must still be the one at time 40.
    EXPECT_EQ(PickIndexes(container), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(container.GetPickedPoints().at(4).x, 40);
}

TEST_F(ContainerOps, SpacingNeedsThreePointsAndGivesEqualSteps)
{
    struct Case {
        const char* what;
        std::vector<ChartPoint> points;
        std::vector<int32_t> picks;
        bool byColour;
        std::vector<double> times; // empty: nothing changes
    };
    // The ends of the span stay fixed and the points between them move. In time, picks 1 and 3
    // split 5..90 into two steps of 42.5, giving 47.5. By colour, the steps follow the distance in
    // x and y: 0.3 across and 0.4 up make 0.5, then come 0.1 and 0, so 90 is shared out as 75, 15
    // and 0. With no colour distance at all there is nothing to share out, and the times stay.
    const Case cases[] = {
        {"two points in time", {At(0), At(70)}, {}, false, {}},
        {"two points by colour", {XY(0, 0.1, 0.1), XY(70, 0.3, 0.1)}, {}, true, {}},
        {"three points in time", {At(0), At(10), At(100)}, {}, false, {0, 50, 100}},
        {"already even", {At(0), At(50), At(100)}, {}, false, {}},
        {"a picked range", {At(0), At(5), At(10), At(90), At(100)}, {1, 3}, false, {0, 5, 47.5, 90, 100}},
        {"two picked points", {At(0), At(5), At(10), At(90)}, {1, 2}, false, {}},
        {"by colour", {XY(0, 0.1, 0.1), XY(50, 0.2, 0.1), XY(100, 0.5, 0.1)}, {}, true, {0, 25, 100}},
        {"by colour, steps of x and y", {XY(0, 0.1, 0.1), XY(10, 0.4, 0.5), XY(20, 0.4, 0.6), XY(90, 0.4, 0.6)},
         {}, true, {0, 75, 90, 90}},
        {"one colour throughout", {XY(0, 0.3, 0.3), XY(10, 0.3, 0.3), XY(90, 0.3, 0.3)}, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        owner.dataChanged.clear();
        container.redraws = 0;
        container.labelRefreshes = 0;
        Show(c.points);
        for (int32_t index : c.picks)
            container.TogglePickedPoint(0, index, c.points[static_cast<size_t>(index)], true);
        // Zeroed again after the picks, so the count below covers the spacing call alone.
        container.redraws = 0;
        const std::vector<double> before = Times(container);
        const bool changed = c.byColour ? container.SpaceEvenlyByColour() : container.SpaceEvenlyInTime();
        EXPECT_EQ(changed, !c.times.empty());
        const std::vector<double> after = Times(container);
        // An empty expectation means the call must return false and leave the times exactly as
        // they were, so the earlier copy serves as the reference.
        const std::vector<double>& expected = c.times.empty() ? before : c.times;
        ASSERT_EQ(after.size(), expected.size());
        // Colour coordinates are kept to 1/65536.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], expected[i], 0.01) << i;
        EXPECT_EQ(owner.dataChanged, changed ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(container.labelRefreshes, changed ? 1 : 0);
        EXPECT_EQ(container.redraws, changed ? 1 : 0);
    }
}

TEST_F(ContainerOps, RangePickingArmsPicksTheFirstThenTheRange)
{
    Show(Evenly(6));
    EXPECT_FALSE(container.PickRangePoint(2)) << "not armed";
    EXPECT_TRUE(container.GetPickedPoints().empty());

    // The mode runs from armed through first to off. A click outside the chart does not advance
    // it, so the user can click again.
    container.rangePickMode = CChartContainerModel::kRangePickArmed;
    EXPECT_FALSE(container.PickRangePoint(6)) << "outside the chart";
    EXPECT_EQ(container.rangePickMode, CChartContainerModel::kRangePickArmed);
    ASSERT_TRUE(container.PickRangePoint(4));
    EXPECT_EQ(container.rangePickMode, CChartContainerModel::kRangePickFirst);
    EXPECT_EQ(PickIndexes(container), std::vector<int32_t>{4});
    EXPECT_EQ(container.GetCurrentPointIndex(), 4);
    // The second click may lie before the first. The range covers all points between the two, both
    // included, and the clicked point becomes current.
    ASSERT_TRUE(container.PickRangePoint(1));
    EXPECT_EQ(container.rangePickMode, CChartContainerModel::kRangePickOff);
    EXPECT_EQ(PickIndexes(container), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(container.GetCurrentPointIndex(), 1);
    int32_t first = -1;
    int32_t last = -1;
    ASSERT_TRUE(container.GetPickedRange(first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 4));
    EXPECT_FALSE(container.PickRangePoint(2)) << "the mode ended";

    // The spacing keeps to the range.
    container.MovePoint(2, 11, 50);
    // The move left the times at 0, 10, 11, 30, 40, 50. The picked range from point 1 to point 4
    // spans 10..40, so three equal steps of 10 bring point 2 back to 20.
    ASSERT_TRUE(container.SpaceEvenlyInTime());
    EXPECT_EQ(Times(container), (std::vector<double>{0, 10, 20, 30, 40, 50}));
    // Re-arming starts a new range.
    container.rangePickMode = CChartContainerModel::kRangePickArmed;
    container.PickRangePoint(5);
    // The first click after re-arming discards the old range 1 to 4 instead of extending it.
    EXPECT_EQ(PickIndexes(container), std::vector<int32_t>{5});
    // The first pick's point deleted before the second click: the range is the second point.
    ASSERT_TRUE(container.DeleteCurrentPoint(false));
    // Picking point 5 had also made it current, so the deletion removed both the point and its
    // pick. The mode still waits for a second click but has no start left, so the range shrinks to
    // the clicked point.
    ASSERT_TRUE(container.PickRangePoint(2));
    EXPECT_EQ(PickIndexes(container), std::vector<int32_t>{2});
}

TEST_F(ContainerOps, PointsMoveAsTheMovingModesSay)
{
    enum Mode { None, Mode1, Mode2 };
    struct Case {
        const char* what;
        Mode mode;
        bool lock;
        int32_t index;
        double to;
        std::vector<double> times;
        double rangeEnd;
    };
    // Points at 0, 100, 200, 300, 400; the range ends at 400.
    const Case cases[] = {
        {"alone", None, false, 2, 250, {0, 100, 250, 300, 400}, 400},
        {"alone, up to its neighbour", None, false, 2, 350, {0, 100, 300, 300, 400}, 400},
        {"alone, down to its neighbour", None, false, 2, 50, {0, 100, 100, 300, 400}, 400},
        {"the first, not below 0", None, false, 0, -30, {0, 100, 200, 300, 400}, 400},
        {"the first, later", None, false, 0, 60, {60, 100, 200, 300, 400}, 400},
        {"the last, past the end", None, false, 4, 500, {0, 100, 200, 300, 500}, 500},
        {"the last, past a locked end", None, true, 4, 500, {0, 100, 200, 300, 400}, 400},
        {"the last, back before a locked end", None, true, 4, 350, {0, 100, 200, 300, 350}, 400},
        {"mode 1 takes the later points", Mode1, false, 2, 250, {0, 100, 250, 350, 450}, 450},
        {"mode 1, earlier", Mode1, false, 2, 150, {0, 100, 150, 250, 350}, 400},
        {"mode 1, down to its neighbour", Mode1, false, 2, 20, {0, 100, 100, 200, 300}, 400},
        {"mode 1, against a locked end", Mode1, true, 2, 250, {0, 100, 200, 300, 400}, 400},
        {"mode 1, the first", Mode1, false, 0, 60, {60, 160, 260, 360, 460}, 460},
        {"mode 2 stretches and squeezes", Mode2, false, 2, 300, {0, 150, 300, 350, 400}, 400},
        {"mode 2, earlier", Mode2, false, 1, 50, {0, 50, 166.66666666666666, 283.33333333333331, 400}, 400},
        {"mode 2, no further than the last", Mode2, false, 2, 900, {0, 200, 400, 400, 400}, 400},
        {"mode 2, the last past the end", Mode2, false, 4, 500, {0, 125, 250, 375, 500}, 500},
        {"mode 2, the last past a locked end", Mode2, true, 4, 500, {0, 100, 200, 300, 400}, 400},
        {"mode 2, the first", Mode2, false, 0, 200, {200, 250, 300, 350, 400}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        owner.dataChanged.clear();
        CLoTChart& chart = Show(Evenly(5, 100));
        chart.SetLockFlag(c.lock);
        // Both modes are set in every pass, because the container is shared and would otherwise
        // carry a mode over from the case before.
        container.moveMode1 = c.mode == Mode1 ? 1 : 0;
        container.moveMode2 = c.mode == Mode2 ? 1 : 0;
        const std::vector<double> before = Times(container);
        // The level passed is the one the points already have, so a time limited back to its old
        // value leaves nothing changed. The call must then return false and the owner must hear
        // nothing.
        const bool moved = container.MovePoint(c.index, c.to, 50);
        EXPECT_EQ(moved, before != c.times);
        const std::vector<double> after = Times(container);
        ASSERT_EQ(after.size(), c.times.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], c.times[i], 1e-9) << i;
        // Equal neighbours are allowed, as a limited move may land exactly on the next point; only
        // a step back in time fails here.
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
        // The end follows the last point outwards but not inwards: in "mode 1, earlier" the last
        // point falls to 350 and the range still ends at 400.
        EXPECT_DOUBLE_EQ(chart.GetMaxX(), c.rangeEnd);
        EXPECT_EQ(owner.dataChanged, moved ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(ContainerOps, LinkedEndsTakeOneLevelAndLevelsStayWithinRange)
{
    struct Case {
        const char* what;
        bool link;
        int32_t index;
        double level;
        std::vector<double> levels;
    };
    // The link works in both directions between the first and last points and leaves the middle
    // ones alone. The limit to 0..100 applies to both ends: -5 on the linked last point stores 0
    // there and at the first.
    const Case cases[] = {
        {"the first, linked", true, 0, 40, {40, 50, 50, 40}},
        {"the last, linked", true, 3, 70, {70, 50, 50, 70}},
        {"a middle point, linked", true, 1, 70, {50, 70, 50, 50}},
        {"the first, not linked", false, 0, 40, {40, 50, 50, 50}},
        {"above 100", false, 2, 130, {50, 50, 100, 50}},
        {"below 0", true, 3, -5, {0, 50, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        CLoTChart& chart = Show(Evenly(4));
        chart.SetLinkFlag(c.link);
        // The point's own time is passed back in, so the move changes nothing but the level.
        const double time = chart.GetPoints()[static_cast<size_t>(c.index)].x;
        ASSERT_TRUE(container.MovePoint(c.index, time, c.level));
        EXPECT_EQ(Levels(container), c.levels);
    }
}

TEST_F(ContainerOps, LevelsFromThePickersKeepSpecialWords)
{
    struct Case {
        const char* what;
        bool link;
        uint16_t level;
        double y;
        bool sign;
        double lastY;
    };
    // The current point is the last of 20, 30, 40.
    const Case cases[] = {
        {"per cent", false, 60, 60, false, 60},
        {"above 100 per cent", false, 300, 100, false, 100},
        {"a special word", false, 51201, 51201, false, 51201},
        {"keep the previous level", false, 51202, 30, true, 30},
        {"linked, the first follows", true, 75, 75, false, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.RemoveAllCharts(false);
        std::vector<ChartPoint> points = {At(0, 20), At(10, 30), At(20, 40)};
        CLoTChart& chart = Show(points);
        chart.SetLinkFlag(c.link);
        container.SelectPoint(2);
        ASSERT_TRUE(container.SetPointLevel(c.level, 0));
        const ChartPoint& point = chart.GetPoints()[2];
        EXPECT_EQ(point.y, c.y);
        EXPECT_EQ(point.signFlag, c.sign);
        EXPECT_EQ(chart.GetPoints()[0].y, c.link ? c.y : 20);
        EXPECT_EQ(container.GetCurrentPointValue(), c.lastY);
        EXPECT_EQ(owner.dataChanged.back(), true);
        // The repeat is judged by what would be stored, not by the number passed: 300 was kept as
        // 100, so sending 300 again is no change.
        EXPECT_FALSE(container.SetPointLevel(c.level, 0)) << "the same again";
    }
}

TEST_F(ContainerOps, PointsThatKeepTheLevelFollowTheOneBefore)
{
    std::vector<ChartPoint> points = {At(0, 20), At(10, 30), At(20, 30), At(30, 30), At(40, 80)};
    // Points 2 and 3 form a chain. Point 3 follows point 2, which itself follows point 1, so one
    // new level has to run through both and stop at point 4, which has no flag.
    points[2].signFlag = true;
    points[3].signFlag = true;
    Show(points);
    container.SelectPoint(1);
    ASSERT_TRUE(container.SetPointLevel(45, 0));
    EXPECT_EQ(Levels(container), (std::vector<double>{20, 45, 45, 45, 80}));
    ASSERT_TRUE(container.MovePoint(1, 10, 60));
    EXPECT_EQ(Levels(container), (std::vector<double>{20, 60, 60, 60, 80}));
    // Deleting the point they keep gives them the one before it.
    ASSERT_TRUE(container.DeleteCurrentPoint(false));
    // Point 1 is gone, so the two flagged points now stand behind the first point and take its 20.
    // The unflagged 80 stays.
    EXPECT_EQ(Levels(container), (std::vector<double>{20, 20, 20, 80}));
}

TEST_F(ContainerOps, TheCurrentPointsColourTimeAndValue)
{
    // Without a chart both getters answer -1 instead of failing. GetCurrentPointData does the same
    // when there is a chart but no current point.
    EXPECT_EQ(container.GetCurrentPointTime(), -1);
    EXPECT_EQ(container.GetCurrentPointValue(), -1);
    CLoTChart& chart = Show({XY(0, 0.2, 0.2), XY(30, 0.3, 0.3, 80), XY(60, 0.4, 0.4)});
    std::vector<uint32_t> refs;
    ColourValue colour;
    EXPECT_EQ(container.GetCurrentPointData(refs, colour, 0), -1) << "no current point";
    container.SelectPoint(1);
    EXPECT_EQ(container.GetCurrentPointData(refs, colour, 0), 1);
    EXPECT_EQ(colour.GetWord(), chart.GetPoints()[1].colour.GetWord());
    EXPECT_TRUE(refs.empty()) << "no entry";
    EXPECT_EQ(container.GetCurrentPointTime(), 30);
    EXPECT_EQ(container.GetCurrentPointValue(), 80);

    ColourValue warm;
    warm.SetMirek(370);
    owner.dataChanged.clear();
    container.labelRefreshes = 0;
    // The 64-bit colour word travels as two halves, the low 32 bits first and then the high 32.
    ASSERT_TRUE(container.SetPointColourValue(static_cast<uint32_t>(warm.GetWord()),
                                              static_cast<uint32_t>(warm.GetWord() >> 32), 0));
    EXPECT_EQ(chart.GetPoints()[1].colour.GetWord(), warm.GetWord());
    EXPECT_EQ(owner.dataChanged, std::vector<bool>{true});
    EXPECT_EQ(container.labelRefreshes, 1);
    EXPECT_FALSE(container.SetPointColourValue(static_cast<uint32_t>(warm.GetWord()),
                                               static_cast<uint32_t>(warm.GetWord() >> 32), 0));
    EXPECT_FALSE(container.SetPointColourValue(0, 0, 7)) << "no such chart";

    ColourValue cool;
    cool.SetXY(0.25, 0.25);
    container.redraws = 0;
    container.SetCurrentPointColour(cool, true);
    EXPECT_EQ(chart.GetPoints()[1].colour.GetWord(), cool.GetWord());
    EXPECT_EQ(container.redraws, 1);

    container.SetCurrentPointTime(45);
    container.SetCurrentPointValue(10);
    EXPECT_EQ(container.GetCurrentPointTime(), 45);
    EXPECT_EQ(container.GetCurrentPointValue(), 10);
    container.SetCurrentPointTime(90);
    // The next point lies at 60, so the requested 90 is cut to 60 and the two points share one
    // time.
    EXPECT_EQ(container.GetCurrentPointTime(), 60) << "in time order";
}

TEST_F(ContainerOps, LockAndLinkFlagsAreTheCurrentChartsAndNotifyWhenAsked)
{
    EXPECT_FALSE(container.GetLockFlag());
    // With no chart there is nothing to hold the flag: the call is ignored and the getter keeps
    // answering false.
    container.SetLockFlag(true, true);
    EXPECT_FALSE(container.GetLockFlag()) << "no chart";
    CLoTChart& chart = Show(Evenly(3));
    struct Case {
        bool lock;
        bool link;
        bool notify;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}, Case{true, true, true}}) {
        container.notified.clear();
        container.SetLockFlag(c.lock, c.notify);
        container.SetLinkFlag(c.link, c.notify);
        EXPECT_EQ(container.GetLockFlag(), c.lock);
        EXPECT_EQ(chart.GetLockFlag(), c.lock);
        EXPECT_EQ(container.GetLinkFlag(), c.link);
        // The two zeros are the index of the current chart, one from each setter. The notification
        // depends on the argument and not on a change: in the first case the link flag was already
        // false, and its setter still notifies.
        EXPECT_EQ(container.notified, (c.notify ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{}));
    }
}

TEST_F(ContainerOps, TheStartMarkerDragsOnlyWhenTheEntryRepeatsOtherThanDaily)
{
    Show(Evenly(3));
    EXPECT_EQ(container.GetStartMarker(), -1);
    EXPECT_FALSE(container.BeginStartMarkerDrag()) << "no marker";
    container.SetStartMarker(120, true);
    EXPECT_EQ(container.notified.back(), -1);
    EXPECT_EQ(container.GetStartMarker(), 120);

    owner.repeatNotOneDay = false;
    EXPECT_FALSE(container.BeginStartMarkerDrag());
    EXPECT_FALSE(container.IsDraggingStartMarker());
    // Ending a drag that never began must not send a time to the owner.
    container.EndStartMarkerDrag();
    EXPECT_TRUE(owner.times.empty());

    owner.repeatNotOneDay = true;
    ASSERT_TRUE(container.BeginStartMarkerDrag());
    EXPECT_TRUE(container.IsDraggingStartMarker());
    // Times below 0 are held at 0. There is no matching limit at the end of the curve: the points
    // stop at 20, yet the marker may stand at 200.
    container.DragStartMarkerTo(-20);
    EXPECT_EQ(container.GetStartMarker(), 0);
    container.DragStartMarkerTo(200);
    container.EndStartMarkerDrag();
    EXPECT_FALSE(container.IsDraggingStartMarker());
    // The owner hears one time, when the drag ends. The 0 passed on the way is not reported.
    EXPECT_EQ(owner.times, std::vector<double>{200});
    container.DragStartMarkerTo(300);
    EXPECT_EQ(container.GetStartMarker(), 200) << "dropped";

    container.SetStartMarker(-5, false);
    // A negative time removes the marker, and the getter then answers -1 whatever number was
    // given.
    EXPECT_EQ(container.GetStartMarker(), -1);
}

TEST_F(ContainerOps, PicksAreTheCurrentChartsAndSelectingTellsTheOwner)
{
    Show(Evenly(4));
    // This second chart is added but not made current, so picks addressed to it must leave the
    // current chart's picks untouched.
    const int32_t other = container.AddChart(true, false, "Other", "Y", 3, 0, 2, 0, 0, Evenly(4), false);
    const ChartPoint& point = container.GetCurrentChart()->GetPoints()[2];
    container.TogglePickedPoint(0, 2, point, true);
    container.TogglePickedPoint(0, 3, point, true);
    EXPECT_EQ(PickIndexes(container), (std::vector<int32_t>{2, 3}));
    container.TogglePickedPoint(0, 2, point, false);
    EXPECT_EQ(PickIndexes(container), std::vector<int32_t>{3});
    container.TogglePickedPoint(other, 1, point, true);
    EXPECT_EQ(PickIndexes(container), std::vector<int32_t>{3});
    // With -1 as the chart, the call clears all picks; the index and the point beside it play no
    // part.
    container.TogglePickedPoint(-1, 0, point, false);
    EXPECT_TRUE(container.GetPickedPoints().empty());

    CChartContainerModel::PickedPoints picks{{0, point}, {1, point}};
    container.SetPickedPoints(other, picks);
    EXPECT_TRUE(container.GetPickedPoints().empty());
    container.SetPickedPoints(0, picks);
    EXPECT_EQ(PickIndexes(container), (std::vector<int32_t>{0, 1}));

    owner.pointChanged.clear();
    container.SelectPoint(1);
    container.SelectPoint(1);
    container.SelectPoint(-1);
    container.SelectPoint(4);
    // Four calls, one report: selecting the current point again is no change, and -1 and 4 lie
    // outside the four points, so they are refused and point 1 stays current.
    EXPECT_EQ(owner.pointChanged, std::vector<bool>{false});
    EXPECT_EQ(container.GetCurrentPointIndex(), 1);
}

TEST_F(ContainerOps, TheCurrentChartCarriesTheEntry)
{
    EXPECT_EQ(container.GetCurrentChartNode(), nullptr);
    Show(Evenly(2));
    // A made-up address that points to no object. The test just compares it, so the container has
    // to store and return it without looking inside.
    auto* entry = reinterpret_cast<CXNode*>(0x1000);
    container.SetCurrentChartNode(entry);
    EXPECT_EQ(container.GetCurrentChartNode(), entry);
    // The entry is kept by the chart itself, which is why it can be read there as well as through
    // the container.
    EXPECT_EQ(container.GetCurrentLoTChart()->GetNode(), entry);
    container.SetCurrentChartNode(nullptr);
    EXPECT_EQ(container.GetCurrentChartNode(), nullptr);
}

} // namespace
