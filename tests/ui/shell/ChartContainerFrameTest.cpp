// A chart container docked in the main window on the sample design: it takes
// the charts of a file written from another container, its point label follows
// the mouse with each chart's value, and a malformed file leaves its charts.
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/charts/ChartContainer.h"
#include "ui/charts/ChartFile.h"
#include "ui/charts/DataWnd.h"

namespace {

using ChartContainerFrameTest = SampleFrameTest<>;

// Times 0 to 800 over an 801-pixel window: the cursor's pixel is its time.
std::vector<ChartPoint> Line(double y0, double y1)
{
    return {ChartPoint(0, y0), ChartPoint(800, y1)};
}

TEST_F(ChartContainerFrameTest, ThePointLabelFollowsTheMouseOverTheChartsOfAFile)
{
    // The file: two charts of another container, written as the chart file is.
    CChartContainerModel source;
    source.SetAxisXName("Minutes", false);
    source.AddChart(true, true, "Rise", "Level", 1, 0, 2.0f, 0.0f, 0xFFFF0000, Line(0, 100), false);
    source.AddChart(true, true, "Fall", "Level", 3, 5, 1.0f, 0.0f, 0xFF0000FF, Line(100, 0), false);
    const std::string charts = folder / "charts.xml";
    ASSERT_EQ(SaveChartFile(charts, source, "", false), 0);

    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    auto* dock = new QDockWidget(QStringLiteral("Charts"), frame.get());
    auto* container = new CChartContainer;
    container->setFixedSize(801, 201);
    dock->setWidget(container);
    frame->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(container->isVisible());

    std::vector<int32_t> changed;
    container->SetChangeNotification([&](uint32_t code, int32_t index) {
        if (code == CChartContainer::kChartsChangedCode)
            changed.push_back(index);
    });
    ASSERT_EQ(container->ReplaceContainerCharts(charts), 0);
    EXPECT_EQ(changed, std::vector<int32_t>{-1});
    const int32_t rise = container->GetChartIndexByName("Rise");
    const int32_t fall = container->GetChartIndexByName("Fall");
    ASSERT_GE(rise, 0);
    ASSERT_GE(fall, 0);
    EXPECT_EQ(container->Legend().Layout().Rows().size(), 2u);
    EXPECT_FALSE(container->Legend().isHidden());

    struct Case {
        int x;
        const char* time;
        const char* rise;
        const char* fall;
        bool rightOfCursor;
    };
    // The middle pixel, 400, belongs to the right half.
    const Case cases[] = {
        {80, "80.000", "10.0", "90.000", true},
        {399, "399.000", "49.9", "50.125", true},
        {400, "400.000", "50.0", "50.000", false},
        {720, "720.000", "90.0", "10.000", false},
    };
    const CDataWnd& label = container->PointLabel();
    for (const Case& c : cases) {
        QTest::mouseMove(container, QPoint(c.x, 120));
        ASSERT_TRUE(label.isVisible()) << c.x;
        const DataLabelRows& rows = label.Layout().Rows();
        ASSERT_EQ(rows.size(), 2u) << c.x;
        EXPECT_EQ(rows.at(rise).name, "Rise");
        EXPECT_EQ(rows.at(rise).axisNameX, "Minutes");
        EXPECT_EQ(rows.at(rise).valueX, c.time) << c.x;
        EXPECT_EQ(rows.at(rise).valueY, c.rise) << c.x;
        EXPECT_EQ(rows.at(fall).valueY, c.fall) << c.x;
        EXPECT_EQ(rows.at(fall).dashStyle, 5u);
        if (c.rightOfCursor)
            EXPECT_EQ(label.geometry().left(), c.x + 6) << c.x;
        else
            EXPECT_EQ(label.geometry().left() + label.geometry().width(), c.x - 6) << c.x;
        EXPECT_EQ(label.geometry().top(), 6) << c.x;
    }

    // A malformed file: said once, and the container keeps its charts.
    const std::string malformed = folder / "malformed.xml";
    std::ofstream(malformed) << "<Charts><Container Name=\"x\"><Chart>";
    const size_t said = dialogs.asked.size();
    changed.clear();
    EXPECT_NE(container->ReplaceContainerCharts(malformed), 0);
    EXPECT_EQ(dialogs.asked.size(), said + 1);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(container->GetCharts().size(), 2u);
    EXPECT_EQ(container->GetChartIndexByName("Rise"), rise);
    QTest::mouseMove(container, QPoint(80, 120));
    ASSERT_EQ(label.Layout().Rows().size(), 2u);
    EXPECT_EQ(label.Layout().Rows().at(fall).valueY, "90.000");
    EXPECT_EQ(container->Legend().Layout().Rows().size(), 2u);
}

} // namespace
