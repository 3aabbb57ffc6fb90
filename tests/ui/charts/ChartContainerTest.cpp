// The chart container's window offscreen: its charts and labels in its
// picture, the point label following the mouse, the legend at the top right.
#include "ui/charts/ChartContainer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"
#include "ui/charts/DataWnd.h"

namespace {

// Opaque label colours, so that the picture shows them as they are.
constexpr uint32_t kFill = 0xFF00FF00;
constexpr uint32_t kBorder = 0xFF000000;

std::vector<ChartPoint> Line(double y0, double y1)
{
    return {ChartPoint(0, y0), ChartPoint(100, y1)};
}

LabelRect PlaceOf(const CDataWnd& label)
{
    const QRect shown = label.geometry();
    return LabelRect{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
}

class ChartContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        container = std::make_unique<CChartContainer>(nullptr, kFill, kBorder);
        container->resize(401, 201);
        container->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    }

    // "Red" rises from 0 to 100 over times 0..100, "Blue" falls.
    void AddRedAndBlue()
    {
        red = container->AddChart(true, true, "Red", "Level", 3, 0, 2.0f, 0.0f, 0xFFFF0000, Line(0, 100), true);
        blue = container->AddChart(true, true, "Blue", "Level", 3, 0, 2.0f, 0.0f, 0xFF0000FF, Line(100, 0), true);
    }

    QColor PixelAt(int x, int y)
    {
        container->repaint();
        return container->Image().pixelColor(x, y);
    }

    std::unique_ptr<CChartContainer> container;
    int32_t red = -1;
    int32_t blue = -1;
};

TEST_F(ChartContainerTest, ThePointLabelFollowsTheCursorWithEachChartsValue)
{
    AddRedAndBlue();
    struct Case {
        int x;
        const char* time;
        const char* redValue;
        const char* blueValue;
        bool rightOfCursor;
    };
    const Case cases[] = {
        {100, "25.000", "25.000", "75.000", true},
        {199, "49.750", "49.750", "50.250", true},
        {200, "50.000", "50.000", "50.000", false},
        {300, "75.000", "75.000", "25.000", false},
    };
    for (const Case& c : cases) {
        QTest::mouseMove(container.get(), QPoint(c.x, 100));
        const CDataWnd& label = container->PointLabel();
        ASSERT_TRUE(label.Exists()) << c.x;
        ASSERT_FALSE(label.isHidden()) << c.x;
        const DataLabelRows& rows = label.Layout().Rows();
        ASSERT_EQ(rows.size(), 2u) << c.x;
        EXPECT_EQ(rows.at(red).valueX, c.time) << c.x;
        EXPECT_EQ(rows.at(red).valueY, c.redValue) << c.x;
        EXPECT_EQ(rows.at(blue).valueY, c.blueValue) << c.x;
        const LabelRect place = PlaceOf(label);
        EXPECT_EQ(place, label.Layout().GetPositionRect()) << c.x;
        if (c.rightOfCursor)
            EXPECT_EQ(place.left, c.x + 6) << c.x;
        else
            EXPECT_EQ(place.right, c.x - 6) << c.x;
        EXPECT_EQ(place.top, 6) << c.x;
    }
}

TEST_F(ChartContainerTest, TheLabelTakesNoMouseAndGoesWhenTheMouseLeaves)
{
    AddRedAndBlue();
    QTest::mouseMove(container.get(), QPoint(100, 100));
    const LabelRect before = PlaceOf(container->PointLabel());
    // Over the label itself the container still has the mouse.
    const QPoint over(before.left + 4, before.top + 4);
    QTest::mouseMove(container.get(), over);
    EXPECT_EQ(PlaceOf(container->PointLabel()).left, over.x() + 6);
    EXPECT_EQ(container->PointLabel().focusPolicy(), Qt::NoFocus);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(container.get(), &leave);
    EXPECT_TRUE(container->PointLabel().isHidden());
}

TEST_F(ChartContainerTest, TheLegendStandsAtTheTopRightWhileAChartIsShown)
{
    EXPECT_TRUE(container->Legend().isHidden());
    AddRedAndBlue();
    ASSERT_FALSE(container->Legend().isHidden());
    EXPECT_EQ(PlaceOf(container->Legend()).right, 401 - 6);
    EXPECT_EQ(PlaceOf(container->Legend()).top, 6);
    EXPECT_EQ(container->Legend().Layout().Rows().size(), 2u);

    container->resize(301, 201);
    EXPECT_EQ(PlaceOf(container->Legend()).right, 301 - 6);

    container->RemoveChart(red, true);
    EXPECT_EQ(container->Legend().Layout().Rows().size(), 1u);
    container->RemoveChart(blue, true);
    EXPECT_TRUE(container->Legend().isHidden());
}

TEST_F(ChartContainerTest, ThePictureShowsTheLinesThenTheLegendAndThePointLabel)
{
    AddRedAndBlue();
    // At time 12.5 "Red" stands at level 12.5, 175 pixels down; "Blue" at 87.5, 25 down.
    const QColor redLine = PixelAt(50, 175);
    EXPECT_GT(redLine.red(), 150);
    EXPECT_LT(redLine.blue(), 100);
    const QColor blueLine = PixelAt(50, 25);
    EXPECT_GT(blueLine.blue(), 150);
    EXPECT_LT(blueLine.red(), 100);
    EXPECT_EQ(PixelAt(50, 100), QColor(Qt::white));

    // Inside the legend's frame and in the point label's top margin: the fill.
    const LabelRect legend = PlaceOf(container->Legend());
    EXPECT_EQ(PixelAt(legend.left + 2, legend.top + 2), QColor::fromRgba(kFill));
    QTest::mouseMove(container.get(), QPoint(100, 150));
    const LabelRect label = PlaceOf(container->PointLabel());
    EXPECT_EQ(PixelAt(label.left + 2, label.top + 2), QColor::fromRgba(kFill));
    // Its border.
    EXPECT_LT(PixelAt(label.left + 4, label.top).green(), 200);
}

TEST_F(ChartContainerTest, ItsParentHearsOfChangedCharts)
{
    std::vector<std::pair<uint32_t, int32_t>> heard;
    container->SetChangeNotification([&](uint32_t code, int32_t index) { heard.emplace_back(code, index); });
    AddRedAndBlue();
    container->RemoveChart(red, true);
    container->RemoveChart(red, true); // gone already: nothing changes
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, int32_t>>{{15, red}, {15, blue}, {15, red}}));
}

} // namespace
