// The Light-over-Time chart container offscreen: its picture (segments in the
// colours between their points, axes, markers, symbols), the same painting on
// another device, and its input: selecting, dragging points, dragging the
// start marker, range picking and the arrow keys, also through its owner view.
#include "ui/charts/LoTChartContainer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/ApplicationState.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/charts/ChartHitTest.h"
#include "ui/charts/DataWnd.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTChartOwner.h"

namespace {

// The view's side of the container, as heard.
class RecordingOwner : public ILoTChartOwner {
public:
    // Calls are appended in order, so a test can check how many came and what the last one said,
    // and an empty list proves that nothing was told.
    void SetDataChanged(bool changed) override { dataChanged.push_back(changed); }
    void OnChartPointChanged(bool intensityOnly) override { pointChanged.push_back(intensityOnly); }
    void SetTime(double minutes) override { times.push_back(minutes); }
    // The tests flip this answer; the start marker can be dragged while it is true and stays put
    // while it is false.
    bool IsRepeatNotOneDay() const override { return repeatNotOneDay; }
    bool ConfirmDeleteLastPoint() override { return true; }

    std::vector<bool> dataChanged;
    std::vector<bool> pointChanged;
    std::vector<double> times;
    bool repeatNotOneDay = false;
};

// Builds a point whose colour is given as chromaticity coordinates. The colour is filled in first
// and then handed to the point through SetColour.
ChartPoint XYPoint(double minutes, double level, double x, double y)
{
    ChartPoint point(minutes, level);
    ColourValue colour;
    colour.SetXY(x, y);
    point.SetColour(colour);
    return point;
}

// 0..255 per channel.
int Distance(const QColor& a, const QColor& b)
{
    // The largest difference of the three channels, not their sum: (10, 20, 30) against (14, 20,
    // 5) gives 25. A bound of 24 therefore holds for each channel by itself. Alpha is left out.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour a gradient of evenly spread stops has at fraction f.
QColor Between(const std::vector<uint32_t>& stops, double f)
{
    // Places f on the stops' own scale and mixes the two neighbours. With 5 stops and f = 0.3, at
    // is 1.2, so stop 1 and stop 2 are mixed 80 to 20.
    const double at = f * static_cast<double>(stops.size() - 1);
    // At f = 1 the floor would be the last stop, which has no neighbour above it. The limit takes
    // the pair before it with t = 1 instead. It needs at least two stops, as size() - 2 is
    // unsigned and would wrap for one.
    const size_t low = std::min(static_cast<size_t>(std::floor(at)), stops.size() - 2);
    const double t = at - static_cast<double>(low);
    const QColor a = QColor::fromRgba(stops[low]);
    const QColor b = QColor::fromRgba(stops[low + 1]);
    const auto mix = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// 601 x 301: the plot runs from (46, 10) to (586, 278), 0..1440 minutes at
// 0.375 pixels a minute, a level of 50 % on row 144.
constexpr int kWidth = 601;
constexpr int kHeight = 301;
// The plot's 268 rows stand for 0..100 %, so a percent is 2.68 rows and 50 % lies at 10 + 50 *
// 2.68 = 144.
constexpr double kRow = 144.0;

double PixelX(double minutes)
{
    // Noon, for example, is at 46 + 720 * 0.375 = 316. This holds for a container of kWidth that
    // shows 0..1440 minutes; once the shown range may differ, take positions from MakePlot.
    return 46.0 + minutes * 0.375;
}

class LoTChartContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QWidget needs a running QApplication, so this comes before the container is made.
        TestQtApp();
        // Tells whether the diagram picture is there to take colours from; the tests that compare
        // colours with it skip those checks when it is not.
        hasColours = LoadDiagramPicture();
        container = std::make_unique<CLoTChartContainer>();
        container->SetOwner(&owner);
        container->resize(kWidth, kHeight);
        container->show();
        // A window that was not exposed may have no painting to look at. A fatal failure in SetUp
        // also keeps the test's body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    }

    // Red, green and blue points at 50 %, at 0:00, 12:00 and 24:00.
    void AddRedGreenBlue()
    {
        // The curve as given stays in this member, so a test can later compare the painting with
        // it or put the chart's points back.
        points = {XYPoint(0, 50, 0.64, 0.33), XYPoint(720, 50, 0.30, 0.60), XYPoint(1440, 50, 0.15, 0.06)};
        chart = container->AddChart(true, false, "LoT", "Level", 3, 0, 2.0f, 0.0f, 0xFF708090, points, true);
        // AddChart answers with the chart's index, which PointOf and the calls of GetChart in the
        // tests rely on.
        container->SetCurrentChart(chart);
    }

    // repaint() paints at once, where update() would wait for the event loop, so the image shows
    // the state set just before the call. It has no effect on a hidden widget, which is why SetUp
    // shows the container.
    QImage Painted()
    {
        container->repaint();
        return container->Image();
    }

    // Delivers one mouse event straight to the container, or to another widget such as its view,
    // and returns after it was handled. The position is in the target's own pixels. As in Qt's own
    // events, a move names no button, and buttons is the state after the event, so a release
    // passes NoButton.
    void Send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, QWidget* to = nullptr)
    {
        QWidget* target = to != nullptr ? to : container.get();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        // sendEvent does not take ownership, so the event can live on the stack; postEvent would
        // need one on the heap.
        QApplication::sendEvent(target, &event);
    }

    // Press, a move to halfway, a move to the end and the release, so a drag is seen in more than
    // one step.
    void DragFromTo(QPointF from, QPointF to, QWidget* target = nullptr)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, target);
        Send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, target);
        Send(QEvent::MouseMove, to, Qt::LeftButton, target);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton, target);
    }

    // A press and release on one spot, with moves between them that go nowhere; such moves must
    // not count as a drag.
    void Click(QPointF at) { DragFromTo(at, at); }

    // Reads the container's point, not the one in the points member, so it shows what the input
    // did. The chart index must have been set before.
    const ChartPoint& PointOf(size_t index) const { return container->GetChart(chart)->GetPoints()[index]; }

    // Declared before the container, which holds a pointer to it: members are destroyed in reverse
    // order, so the owner outlives the container.
    RecordingOwner owner;
    std::unique_ptr<CLoTChartContainer> container;
    std::vector<ChartPoint> points;
    int32_t chart = -1;
    bool hasColours = false;
};

// Compares single pixels on the 50 % row with colours worked out from the segment's stops, first
// in the window and then in a larger image.
TEST_F(LoTChartContainerTest, EachSegmentShowsTheColoursBetweenItsPointsOnAnyDevice)
{
    if (!hasColours)
        GTEST_SKIP() << "no colour diagram beside the tests";
    AddRedGreenBlue();
    // The expected stops come from the plot's own function, so this test checks where and how they
    // are painted, not how they are chosen.
    const std::vector<uint32_t> redToGreen = CChartPlot::SegmentColours(points[0], points[1], 0xFF708090);
    const std::vector<uint32_t> greenToBlue = CChartPlot::SegmentColours(points[1], points[2], 0xFF708090);
    // With just two stops a plain blend of the end colours would pass too; more stops make the
    // path between them count.
    ASSERT_GT(redToGreen.size(), 2u);

    // The window's picture, and the same painting into a picture twice its size.
    QImage large(2 * kWidth - 1, 2 * kHeight - 1, QImage::Format_ARGB32_Premultiplied);
    {
        // The braces end the painter before the image is read. The image is 1201 x 601, so the
        // last column goes from 600 to 1200 and the last row from 300 to 600.
        QPainter painter(&large);
        container->Draw(painter, large.width(), large.height());
    }
    const QImage window = Painted();
    const CChartPlot largePlot = container->MakePlot(large.width(), large.height());
    // The margins keep their size in pixels on a larger device. In the window 24:00 is at 600 - 14
    // = 586, here at 1200 - 14 = 1186, so positions on the large image come from its own plot and
    // not from doubling PixelX.
    ASSERT_EQ(largePlot.PixelOf(1440, 50).x, large.width() - 1 - CLoTChartContainer::kMargins.right);
    struct Case {
        double minutes;
        const std::vector<uint32_t>* stops;
        double fraction;
    };
    // Away from the markers and the grid's lines (every 3 hours).
    const Case cases[] = {
        {40, &redToGreen, 40.0 / 720}, {250, &redToGreen, 250.0 / 720}, {470, &redToGreen, 470.0 / 720},
        {690, &redToGreen, 690.0 / 720}, {900, &greenToBlue, 180.0 / 720}, {1330, &greenToBlue, 610.0 / 720},
    };
    for (const Case& c : cases) {
        const QColor expected = Between(*c.stops, c.fraction);
        // At 40 minutes this is 46 + 15 = 61; at 250 minutes 139.75 is rounded to 140.
        const int x = static_cast<int>(std::lround(PixelX(c.minutes)));
        EXPECT_LE(Distance(window.pixelColor(x, static_cast<int>(kRow)), expected), 24)
            << c.minutes << ": " << window.pixelColor(x, static_cast<int>(kRow)).name().toStdString() << " for "
            << expected.name().toStdString();
        // Twice the size: the same colours at the same time.
        const PlotPoint there = largePlot.PixelOf(c.minutes, 50);
        // The position is cut to a whole pixel here, not rounded as in the window, and the bound
        // is wider: 40 instead of 24.
        const QColor onLarge = large.pixelColor(static_cast<int>(there.x), static_cast<int>(there.y));
        EXPECT_LE(Distance(onLarge, expected), 40) << c.minutes << ": " << onLarge.name().toStdString();
    }
    // Near the start the point's own colour; the middle differs from both ends.
    EXPECT_LE(Distance(window.pixelColor(int(PixelX(25)), int(kRow)), QColor::fromRgba(points[0].displayColour)), 40);
    // Ten minutes past the segment's middle, because 360 minutes lies on a grid line. A segment
    // painted in one end's colour would fail one of the two checks below.
    const QColor middle = window.pixelColor(int(PixelX(360 + 10)), int(kRow));
    EXPECT_GT(Distance(middle, QColor::fromRgba(points[0].displayColour)), 40);
    EXPECT_GT(Distance(middle, QColor::fromRgba(points[1].displayColour)), 40);

    // Points of no colour show, and join, in the chart's colour.
    ColourValue none;
    none.SetWord(0xFF);
    // The chart's points are changed in place, and the next Painted() shows it. The first point
    // stays red, so the first segment still has one coloured end and the second has none.
    container->GetChart(chart)->GetPoints()[1].SetColour(none);
    container->GetChart(chart)->GetPoints()[2].SetColour(none);
    const QImage plain = Painted();
    for (const double minutes : {900.0, 1330.0, 1440.0})
        EXPECT_LE(Distance(plain.pixelColor(int(PixelX(minutes)), int(kRow)), QColor::fromRgba(0xFF708090)), 24)
            << minutes;
    // The segment from the red point runs into the chart's colour.
    EXPECT_LE(Distance(plain.pixelColor(int(PixelX(25)), int(kRow)), QColor::fromRgba(points[0].displayColour)), 40);
}

TEST_F(LoTChartContainerTest, PointsShowAsMarkersWithTheCurrentRingedAndPicksShaded)
{
    AddRedGreenBlue();
    // Selection, keep-level flag and pick each go to a different point, so that one picture can
    // show each mark and also its absence elsewhere.
    container->SelectPoint(1);
    // The first point keeps the previous level: a bar above it.
    container->GetChart(chart)->GetPoints()[0].signFlag = true;
    // Picks are held by point index, together with the point itself.
    CChartContainerModel::PickedPoints picks;
    picks.emplace(2, PointOf(2));
    container->SetPickedPoints(picks);
    const QImage image = Painted();
    // The current point's ring seven pixels above it.
    EXPECT_LT(image.pixelColor(int(PixelX(720)), int(kRow) - 7).lightness(), 80);
    // The same height beside the first point is light, so the dark pixel above is the ring and not
    // something that runs along the row.
    EXPECT_GT(image.pixelColor(int(PixelX(0)) + 12, int(kRow) - 7).lightness(), 200);
    // The picked last point's shade: yellow over white.
    const QColor shade = image.pixelColor(int(PixelX(1440)) - 5, int(kRow) - 5);
    // Yellow over white takes away blue and leaves red and green high. The first point's pixel at
    // the mirrored place keeps its blue, as it is not picked. The samples lie on the plot's side
    // of both end points.
    EXPECT_GT(shade.red(), 200);
    EXPECT_GT(shade.green(), 200);
    EXPECT_LT(shade.blue(), 215);
    EXPECT_GT(image.pixelColor(int(PixelX(0)) + 5, int(kRow) - 5).blue(), 240) << "no pick, no shade";
    EXPECT_LT(image.pixelColor(int(PixelX(0)) + 3, int(kRow) - 7).lightness(), 128) << "the keep-level bar";
    EXPECT_GT(image.pixelColor(int(PixelX(1440)) - 3, int(kRow) - 8).lightness(), 128) << "no bar";
    if (hasColours) {
        // Each marker in its point's colour.
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LE(Distance(image.pixelColor(int(std::lround(PixelX(points[i].x))), int(kRow)),
                               QColor::fromRgba(points[i].displayColour)),
                      24)
                << i;
    }
}

TEST_F(LoTChartContainerTest, ThePictureHoldsTheAxesLabelsMarkersAndSymbols)
{
    AddRedGreenBlue();
    // True as soon as one pixel is darker than half lightness. QRect's bottom() and right() are
    // the last row and column inside, hence the <=: a rectangle at row 139 of height 10 covers
    // 139..148.
    const auto darkIn = [](const QImage& image, QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    QImage image = Painted();
    // "50 %" left of the plot on the 50 % row, "12:00" under the plot's middle.
    EXPECT_TRUE(darkIn(image, QRect(2, int(kRow) - 5, 40, 10)));
    // Noon is at 316, so this searches columns 301..330 and rows 282..297, below the plot's last
    // row 278.
    EXPECT_TRUE(darkIn(image, QRect(int(PixelX(720)) - 15, 282, 30, 16)));
    EXPECT_FALSE(darkIn(image, QRect(2, int(kRow) + 20, 40, 10))) << "no label between the ticks";

    // The start marker at 6:30 runs all down the plot, dashed; the start time of day dotted.
    const auto markedRows = [](const QImage& image, double x, uint32_t colour) {
        // Counts the rows from 20 to 269 that are near the colour in one column. A dashed or
        // dotted line covers just part of these 250 rows, so the checks ask for more than 100 and
        // more than 50.
        int marked = 0;
        for (int y = 20; y < 270; ++y)
            marked += Distance(image.pixelColor(static_cast<int>(x), y), QColor::fromRgba(colour)) < 60;
        return marked;
    };
    // Counted before the marker is set, to show that nothing else in this column has its colour.
    EXPECT_EQ(markedRows(image, PixelX(390), CLoTChartContainer::kStartMarkerColour), 0);
    container->SetStartMarker(390, false);
    container->startTimeOfDay = 1000;
    image = Painted();
    EXPECT_GT(markedRows(image, PixelX(390), CLoTChartContainer::kStartMarkerColour), 100);
    EXPECT_GT(markedRows(image, PixelX(1000), CLoTChartContainer::kTimeOfDayColour), 50);
    // Six pixels beside the line nothing is marked, so what was counted is a thin upright line and
    // not an area.
    EXPECT_EQ(markedRows(image, PixelX(1000) + 6, CLoTChartContainer::kTimeOfDayColour), 0);

    // The lock and link symbols show while the flags are set.
    const CChartPlot plot = container->MakePlot(kWidth, kHeight);
    const QRect lock = CLoTChartContainer::LockSymbolRect(plot).toAlignedRect();
    const QRect link = CLoTChartContainer::LinkSymbolRect(plot).toAlignedRect();
    // toAlignedRect rounds outwards, so the outermost pixels may belong to what lies around the
    // symbol. The check for emptiness leaves them out.
    EXPECT_FALSE(darkIn(Painted(), lock.adjusted(1, 1, -1, -1)));
    // The flags are set one after the other, so the link symbol's place can be seen empty while
    // the lock already shows.
    container->SetLockFlag(true, false);
    image = Painted();
    EXPECT_TRUE(darkIn(image, lock));
    EXPECT_FALSE(darkIn(image, link.adjusted(1, 1, -1, -1)));
    container->SetLinkFlag(true, false);
    EXPECT_TRUE(darkIn(Painted(), link));
}

TEST_F(LoTChartContainerTest, AClickSelectsTheNearestPointWithinTheRadius)
{
    AddRedGreenBlue();
    struct Case {
        QPointF at;
        int32_t current;
    };
    // The offsets are 5, about 2.8, 8 and about 5.1 pixels from a point. The cases build on each
    // other: the third expects 2 because the second selected it and the miss does not clear it.
    const Case cases[] = {
        {{PixelX(720) + 4, kRow - 3}, 1},
        {{PixelX(1440) - 2, kRow + 2}, 2},
        // Eight pixels away is beyond the radius: the selection stays.
        {{PixelX(0) + 8, kRow}, 2},
        {{PixelX(0) + 1, kRow + 5}, 0},
    };
    for (const Case& c : cases) {
        Click(c.at);
        EXPECT_EQ(container->GetCurrentPointIndex(), c.current) << c.at.x();
    }
    // Each new current point was told to the owner; a click alone changes nothing.
    EXPECT_EQ(owner.pointChanged.size(), 3u);
    // Selecting is no edit, so the owner must not be told of changed data, and the clicked point
    // keeps its time.
    EXPECT_TRUE(owner.dataChanged.empty());
    EXPECT_EQ(PointOf(1).x, 720.0);
}

TEST_F(LoTChartContainerTest, DraggingAPointMovesItAndMarksTheDataChanged)
{
    AddRedGreenBlue();
    // The second point 54 pixels (144 minutes) later and 27 pixels (10 %) up, grabbed two pixels off.
    DragFromTo({PixelX(720) + 2, kRow + 1}, {PixelX(720) + 56, kRow + 1 - 26.8});
    EXPECT_EQ(container->GetCurrentPointIndex(), 1);
    // The point moves by the drag's distance: 54 / 0.375 = 144 minutes, so 720 becomes 864.
    // Jumping to the cursor would add the two pixels of the grab and end near 869.
    EXPECT_NEAR(PointOf(1).x, 864.0, 0.5);
    EXPECT_NEAR(PointOf(1).y, 60.0, 0.5);
    EXPECT_EQ(PointOf(0).x, 0.0);
    EXPECT_EQ(PointOf(2).x, 1440.0);
    ASSERT_FALSE(owner.dataChanged.empty());
    EXPECT_TRUE(owner.dataChanged.back());
    // The point label shows the dragged point's values.
    ASSERT_FALSE(container->PointLabel().isHidden());
    // The label has its rows by chart index. The text is compared with FormatX of the moved point,
    // so a label left at the old time would fail.
    const DataLabelRows& rows = container->PointLabel().Layout().Rows();
    ASSERT_EQ(rows.count(chart), 1u);
    EXPECT_EQ(rows.at(chart).valueX, container->FormatX(PointOf(1).x));

    // The moving modes choose how the later points follow.
    struct Mode {
        uint8_t mode1;
        uint8_t mode2;
        double second;
        double last;
    };
    // The second point goes from 720 to 864 in both modes. In the first the last point follows by
    // the same 144 minutes, to 1584; in the other it stays at 1440.
    const Mode modes[] = {{1, 0, 864.0, 1584.0}, {0, 1, 864.0, 1440.0}};
    for (const Mode& m : modes) {
        // Puts the curve back, as the drag before has moved its points.
        container->GetChart(chart)->GetPoints() = points;
        container->moveMode1 = m.mode1;
        container->moveMode2 = m.mode2;
        // The plot is made anew for each mode, since PixelX fits just the range 0..1440 and an
        // earlier drag may have moved points past it.
        const CChartPlot plot = container->MakePlot(kWidth, kHeight);
        const PlotPoint from = plot.PixelOf(720, 50);
        // Turns 144 minutes into pixels at the plot's present scale; over 0..1440 that is 144 *
        // 540 / 1440 = 54. The row stays the same, so the level does not change.
        DragFromTo({from.x, from.y}, {from.x + 144 * (plot.Right() - plot.Left()) / (plot.GetHighX() - plot.GetLowX()),
                                      from.y});
        EXPECT_NEAR(PointOf(1).x, m.second, 0.5) << int(m.mode1) << int(m.mode2);
        EXPECT_NEAR(PointOf(2).x, m.last, 0.5) << int(m.mode1) << int(m.mode2);
        EXPECT_EQ(PointOf(0).x, 0.0);
    }
    container->moveMode1 = 0;
    container->moveMode2 = 0;

    // A press that moves less than the drag threshold moves nothing.
    owner.dataChanged.clear();
    const double before = PointOf(1).x;
    DragFromTo({PixelX(before), kRow - 26.8}, {PixelX(before) + 2, kRow - 26.8});
    EXPECT_EQ(PointOf(1).x, before);
    EXPECT_TRUE(owner.dataChanged.empty());
}

TEST(LoTChartContainerTouch, TheTouchOptionWidensThePointHitRadius)
{
    TestQtApp();
    CApplicationState& state = GetApplicationState();
    // The option belongs to the whole process, so its value is kept here and put back at the end.
    const bool before = state.IsTouch();
    state.SetTouch(false);
    { const CLoTChartContainer plain; }
    // The container is already gone here: its constructor sets a radius that all hit tests share
    // and that outlives it.
    EXPECT_EQ(CChartHitTest::GetPointHitRadius(), CChartHitTest::kPointHitRadius);
    state.SetTouch(true);
    { const CLoTChartContainer touch; }
    EXPECT_EQ(CChartHitTest::GetPointHitRadius(), CChartHitTest::kTouchPointHitRadius);
    state.SetTouch(before);
    // Putting the option back does not reset the shared radius, since that happens when a
    // container is made, so it is set here as well.
    CChartHitTest::SetPointHitRadius(CChartHitTest::kPointHitRadius);
}

TEST_F(LoTChartContainerTest, TheStartMarkerDragsOnlyWhileTheOwnerRepeatsNotOnceADay)
{
    AddRedGreenBlue();
    container->SetStartMarker(400, false);
    // Row 220 is far below the points on row 144, so the press can hit the marker's line but no
    // point.
    const QPointF marker(PixelX(400), 220);
    const QPointF later(PixelX(400) + 60, 220);

    owner.repeatNotOneDay = false;
    DragFromTo(marker, later);
    EXPECT_EQ(container->GetStartMarker(), 400.0);
    EXPECT_TRUE(owner.times.empty());

    owner.repeatNotOneDay = true;
    // Sent one by one instead of through DragFromTo, so the state between the move and the release
    // can be checked.
    Send(QEvent::MouseButtonPress, marker, Qt::LeftButton);
    Send(QEvent::MouseMove, later, Qt::LeftButton);
    EXPECT_TRUE(container->IsDraggingStartMarker());
    // 60 pixels are 60 / 0.375 = 160 minutes, so the marker goes from 400 to 560 while the button
    // is still down.
    EXPECT_NEAR(container->GetStartMarker(), 560.0, 0.5);
    EXPECT_TRUE(owner.times.empty()) << "the time is set when the marker is dropped";
    Send(QEvent::MouseButtonRelease, later, Qt::NoButton);
    EXPECT_FALSE(container->IsDraggingStartMarker());
    ASSERT_EQ(owner.times.size(), 1u);
    EXPECT_NEAR(owner.times[0], 560.0, 0.5);
    // Dragging never moves a point.
    EXPECT_TRUE(owner.dataChanged.empty());
    EXPECT_EQ(PointOf(1).x, 720.0);
}

TEST_F(LoTChartContainerTest, TwoClicksWhileRangePickingArmedPickTheRange)
{
    container->AddChart(true, false, "LoT", "Level", 3, 0, 2.0f, 0.0f, 0xFF708090,
                        {ChartPoint(0, 10), ChartPoint(360, 20), ChartPoint(720, 30), ChartPoint(1080, 40),
                         ChartPoint(1440, 50)},
                        true);
    // The first chart of a new container has index 0; PointOf needs it here because
    // AddRedGreenBlue was not called.
    chart = 0;
    container->SetCurrentChart(chart);
    // The row of a level with 2.68 rows a percent: 20 % is at 10 + 80 * 2.68 = 224.4 and 40 % at
    // 170.8.
    const auto rowOf = [](double level) { return 10.0 + (100.0 - level) * 2.68; };
    container->rangePickMode = CChartContainerModel::kRangePickArmed;
    Click({PixelX(360), rowOf(20)});
    // The first click sets one end and waits for the other. The second takes both ends and what
    // lies between them, here 1 to 3, and ends the picking.
    EXPECT_EQ(container->rangePickMode, CChartContainerModel::kRangePickFirst);
    Click({PixelX(1080) + 3, rowOf(40)});
    std::vector<int32_t> picked;
    for (const auto& [index, point] : container->GetPickedPoints())
        picked.push_back(index);
    EXPECT_EQ(picked, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(container->rangePickMode, CChartContainerModel::kRangePickOff);
    // The picks do not move the points.
    EXPECT_EQ(PointOf(3).x, 1080.0);
    EXPECT_TRUE(owner.dataChanged.empty());
}

TEST_F(LoTChartContainerTest, TheArrowKeysMoveTheShownRangeAlsoFromTheOwnerView)
{
    AddRedGreenBlue();
    container->ZoomIn();
    double low = 0;
    double high = 0;
    ASSERT_TRUE(container->GetVisibleRangeX(low, high));
    const double width = high - low;
    // Zooming must leave room before the shown range, or moving it towards earlier times would
    // have nowhere to go.
    ASSERT_GT(low, 0.0);

    QTest::keyClick(container.get(), Qt::Key_Left);
    double movedLow = 0;
    double movedHigh = 0;
    ASSERT_TRUE(container->GetVisibleRangeX(movedLow, movedHigh));
    // The left key moves the range to later times, by a hundredth of its width, and keeps the
    // width.
    EXPECT_NEAR(movedLow, low + width / 100, 1e-9);
    EXPECT_NEAR(movedHigh - movedLow, width, 1e-9);

    // Inside its view the container takes the view's keys and mouse.
    QWidget view;
    view.resize(kWidth + 20, kHeight + 20);
    container->SetOwner(&owner);
    // The container sits 10 pixels in from the view's left and top edges; the mouse positions
    // further down add this.
    container->Create(view, QRect(10, 10, kWidth, kHeight), &view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The keys go to the view, not to the container, which must still act on them.
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_TRUE(container->GetVisibleRangeX(movedLow, movedHigh));
    // One step up from the left key and two down from the right keys leave the range one step
    // below where it began.
    EXPECT_NEAR(movedLow, low - width / 100, 1e-9);
    // The view's pixels are the container's moved by its place.
    const CChartPlot plot = container->MakePlot(kWidth, kHeight);
    // The range is zoomed and shifted by now, so the point's place has to come from the plot and
    // not from PixelX.
    const PlotPoint third = plot.PixelOf(PointOf(1).x, PointOf(1).y);
    const QPointF inView(third.x + 10 + 3, third.y + 10 - 2);
    DragFromTo(inView, inView, &view);
    EXPECT_EQ(container->GetCurrentPointIndex(), 1);

    // Keys other than the arrows leave the range.
    QTest::keyClick(container.get(), Qt::Key_Up);
    double same = 0;
    double sameHigh = 0;
    container->GetVisibleRangeX(same, sameHigh);
    EXPECT_EQ(same, movedLow);
    // A QWidget deletes its children when it is destroyed. The view dies at the end of this test
    // and the container belongs to the fixture's unique_ptr, so without this it would be deleted
    // twice.
    container->setParent(nullptr);
}

} // namespace
