// The chart data view offscreen, as the chart container shows it: its page
// buttons, picks shared with the container, closing, and printing a page range.
#include "ui/charts/ChartDataView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UserDialogs.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/charts/ChartContainer.h"
#include "ui/charts/PageCtrl.h"

namespace {

// Times 1000, 1001, ... (four digits) at level 50: texts of one width.
std::vector<ChartPoint> Points(size_t count)
{
    std::vector<ChartPoint> points;
    // A point's x is 1000 plus its index, so the tests below can work out an expected text from an
    // index: point 7 reads 1007, and the last of 905 points reads 1904.
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(1000.0 + static_cast<double>(i), 50.0);
    return points;
}

// Returns what a shell command writes to its standard output. A pipe that cannot be opened gives
// an empty string, so a caller that looks for a text in the output fails there.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // The buffer is not null-terminated, so the count from fread decides how much of it is
    // appended. The last block is usually a short one.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    pclose(pipe);
    return output;
}

// The container owns the chart and hands out the view; the fixture keeps only the container and
// the chart's index. A test calls Show first and then drives the view with mouse clicks or through
// the container.
class ChartDataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes before
        // the container.
        TestQtApp();
        container = std::make_unique<CChartContainer>();
        container->resize(400, 200);
        // With no decimals the x texts are plain whole numbers such as "1006", which the tests
        // compare directly.
        container->SetPrecisionX(0, false);
        container->SetAxisXName("Time", false);
        container->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
        SetUserDialogs(&dialogs);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture goes away.
        SetUserDialogs(nullptr);
        container.reset();
        // No event loop runs between tests, so objects waiting for a deferred delete would stay
        // alive into the next test unless these events are delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CChartDataView& Show(size_t points)
    {
        chart = container->AddChart(true, true, "Day", "Level", 0, 0, 2.0f, 0.0f, 0xFF000000, Points(points), true);
        container->SetCurrentChart(chart);
        CChartDataView* view = container->ShowDataView(chart);
        // The ASSERT macros work only in functions returning void, so this helper, which returns a
        // reference, uses EXPECT.
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        return *view;
    }

    // The middle of a point's x cell in the window's pixels.
    static QPoint CellCentre(const CChartDataView& view, int32_t pointIndex)
    {
        const CChartDataViewModel& model = view.Model();
        // The model's table offsets and cell rectangles are in units of which one window pixel
        // takes pen, so the sum is divided by pen to get a click position.
        const double pen = model.GetLayout().pen;
        // Several cells of a row carry the same point index. Comparing the text as well singles
        // out the x cell: for point 7 the index cell and the level cell do not read "1007".
        for (const DataViewCell& cell : model.PageCells(model.GetPage())) {
            if (cell.pointIndex == pointIndex && cell.text == model.GetTextsX()[static_cast<size_t>(pointIndex)])
                return QPoint(static_cast<int>((model.TableLeft() + cell.rect.x + cell.rect.width / 2) / pen),
                              static_cast<int>((model.TableTop() + cell.rect.y + cell.rect.height / 2) / pen));
        }
        // This failure does not end the test; the caller carries on with the point (0, 0).
        ADD_FAILURE() << "point " << pointIndex << " is not on the page";
        return {};
    }

    // The states come in the order first, previous, next, last, which is how the expected arrays
    // below are to be read.
    static std::array<bool, 4> Enabled(const CChartDataView& view)
    {
        return {view.PageButton(CChartDataViewModel::kFirstPage)->isEnabled(),
                view.PageButton(CChartDataViewModel::kPreviousPage)->isEnabled(),
                view.PageButton(CChartDataViewModel::kNextPage)->isEnabled(),
                view.PageButton(CChartDataViewModel::kLastPage)->isEnabled()};
    }

    RecordingDialogs dialogs;
    std::unique_ptr<CChartContainer> container;
    // Set by Show; -1 means that no chart has been added yet.
    int32_t chart = -1;
};

TEST_F(ChartDataViewTest, ViewIsTheTitledTopLevelWindowInsideTheScreen)
{
    CChartDataView& view = Show(10);
    EXPECT_TRUE(view.isWindow());
    EXPECT_EQ(view.windowTitle(), "Chart Data View");
    EXPECT_LE(view.width(), 710);
    EXPECT_LE(view.height(), 874);
    const QRect work = view.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(view.frameGeometry())) << "view outside the work area";
    EXPECT_EQ(view.Model().GetHeaderX(), "Time");
    // Searching backwards from position 0 can match only at the start, so this checks the title's
    // beginning and leaves the rest open.
    EXPECT_EQ(view.Model().GetTitle().rfind("Day (10 Points)", 0), 0u);
}

TEST_F(ChartDataViewTest, PageButtonsTurnThePagesAndAreEnabledByThem)
{
    CChartDataView& view = Show(900);
    const int32_t pages = view.Model().GetPageCount();
    // With three pages there is one in the middle. With two, page 1 would be the last, and the
    // check for all four buttons enabled would fail.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(Enabled(view), (std::array<bool, 4>{false, false, true, true}));

    QTest::mouseClick(view.PageButton(CChartDataViewModel::kNextPage), Qt::LeftButton);
    EXPECT_EQ(view.Model().GetPage(), 1);
    EXPECT_EQ(Enabled(view), (std::array<bool, 4>{true, true, true, true}));

    QTest::mouseClick(view.PageButton(CChartDataViewModel::kLastPage), Qt::LeftButton);
    EXPECT_EQ(view.Model().GetPage(), pages - 1);
    EXPECT_EQ(Enabled(view), (std::array<bool, 4>{true, true, false, false}));
    // A disabled button turns nothing.
    QTest::mouseClick(view.PageButton(CChartDataViewModel::kNextPage), Qt::LeftButton);
    EXPECT_EQ(view.Model().GetPage(), pages - 1);

    QTest::mouseClick(view.PageButton(CChartDataViewModel::kPreviousPage), Qt::LeftButton);
    EXPECT_EQ(view.Model().GetPage(), pages - 2);
    QTest::mouseClick(view.PageButton(CChartDataViewModel::kFirstPage), Qt::LeftButton);
    EXPECT_EQ(view.Model().GetPage(), 0);

    // Points appended to the chart keep the page.
    QTest::mouseClick(view.PageButton(CChartDataViewModel::kNextPage), Qt::LeftButton);
    // Points(905) runs from 1000 to 1904. The chart already holds 1000 to 1899, so the test below
    // lets through just the five from 1900 on.
    for (const ChartPoint& point : Points(905))
        if (point.x >= 1900)
            container->GetChart(chart)->GetPoints().push_back(point);
    // The points went straight into the chart's vector, so the view is brought up to date by this
    // call before its model is checked.
    container->Refresh();
    EXPECT_EQ(view.Model().GetPoints().size(), 905u);
    EXPECT_EQ(view.Model().GetPage(), 1);
}

TEST_F(ChartDataViewTest, ChartOnOnePageDisablesEveryPageButton)
{
    // With one page, page 0 is the first and the last at once, so neither direction has anywhere
    // to go.
    CChartDataView& view = Show(5);
    EXPECT_EQ(view.Model().GetPageCount(), 1);
    EXPECT_EQ(Enabled(view), (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(ChartDataViewTest, ClickedCellsArePickedInTheViewAndTheContainer)
{
    CChartDataView& view = Show(40);
    const QPoint cell = CellCentre(view, 7);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_EQ(view.Model().GetPicks().count(7), 1u);
    ASSERT_EQ(container->GetPickedPoints().count(7), 1u);
    EXPECT_DOUBLE_EQ(container->GetPickedPoints().at(7).x, 1007.0);

    // The picked row is shaded, yellow over white, where its index cell has no text.
    view.repaint();
    const CChartDataViewModel& model = view.Model();
    // The page's cells start with three for the header, followed by three for each point with the
    // index cell first. Point 7 therefore begins at 3 + 3 * 7 = 24.
    const DataViewCell index = model.PageCells(0)[3 + 3 * 7];
    ASSERT_EQ(index.pointIndex, 7);
    const double left = model.TableLeft() + index.rect.x + 4 * model.GetLayout().pen;
    const double middle = model.TableTop() + index.rect.y + index.rect.height / 2;
    const QColor shaded = view.Image().pixelColor(static_cast<int>(left), static_cast<int>(middle));
    EXPECT_EQ(shaded.red(), 255);
    EXPECT_EQ(shaded.green(), 255);
    // Yellow over white leaves red and green full and lowers only blue, so a blue clearly under
    // 255 shows the shading.
    EXPECT_LT(shaded.blue(), 230);

    // Point 9 is picked before point 7 is clicked a second time, so the checks show that the
    // second click removes that one pick and leaves the other.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, CellCentre(view, 9));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(view.Model().GetPicks().count(7), 0u);
    EXPECT_EQ(container->GetPickedPoints().count(7), 0u);
    EXPECT_EQ(container->GetPickedPoints().count(9), 1u);

    // A right click asks; yes clears both.
    dialogs.answer = DA_Yes;
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, cell);
    // One recorded question shows that the left clicks before it asked nothing.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Are you going to deselect all selected cells?(YES/NO");
    EXPECT_TRUE(view.Model().GetPicks().empty());
    EXPECT_TRUE(container->GetPickedPoints().empty());
}

TEST_F(ChartDataViewTest, ContainersPointOperationsReachTheView)
{
    CChartDataView& view = Show(40);
    // The pick lies behind the point about to be deleted, so its index has to move.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, CellCentre(view, 30));
    container->SelectPoint(5);
    // Removes the point at 1005. The one at 1006 moves up to index 5, and the picked point goes
    // from index 30 to 29.
    ASSERT_TRUE(container->DeleteCurrentPoint(true));
    ASSERT_EQ(view.Model().GetPoints().size(), 39u);
    EXPECT_EQ(view.Model().GetTextsX()[5], "1006");
    // The pick follows its point, in the view and the container.
    EXPECT_EQ(view.Model().GetPicks().count(29), 1u);
    EXPECT_EQ(container->GetPickedPoints().count(29), 1u);

    container->SelectPoint(0);
    ASSERT_TRUE(container->AddPointAfterCurrent(true));
    ASSERT_EQ(view.Model().GetPoints().size(), 40u);
    // The new point's x is not compared with a fixed number; the view only has to agree with the
    // chart at each index.
    for (size_t i = 0; i < 40; ++i)
        EXPECT_DOUBLE_EQ(view.Model().GetPoints()[i].x, container->GetChart(chart)->GetPoints()[i].x) << i;
}

TEST_F(ChartDataViewTest, CloseButtonAndLosingTheChartDestroyTheView)
{
    // A QPointer turns null when its object is destroyed, so it can be asked about the view after
    // the view is gone.
    QPointer<CChartDataView> view = &Show(40);
    QTest::mouseClick(view.data(), Qt::LeftButton, Qt::NoModifier, CellCentre(*view, 3));
    QTest::mouseClick(view->CloseButton(), Qt::LeftButton);
    // The container lets go of the view at once, while the object itself lives until the deferred
    // delete is delivered below.
    EXPECT_EQ(container->DataView(), nullptr);
    EXPECT_TRUE(container->GetPickedPoints().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());

    // Shown again, then the chart goes: the view goes with it.
    view = container->ShowDataView(chart);
    ASSERT_FALSE(view.isNull());
    // Here nobody closes the view; taking its chart away has to have the same effect as the close
    // button.
    container->RemoveChart(chart, true);
    EXPECT_EQ(container->DataView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

TEST_F(ChartDataViewTest, PrintingPagesTwoToThreeOfFivePrintsThoseTwoPages)
{
    CChartDataView& view = Show(200);
    // The page capacity depends on the layout, so it is read from the model and the number of
    // points is derived from it.
    const int32_t perPage = view.Model().GetLayout().pointsPerPage;
    // Five pages, every index of three digits like the 200 points'.
    const size_t points = static_cast<size_t>(4 * perPage + 1);
    // Keeping the count between 100 and 999 keeps the widest index at three digits. Another width
    // could change the layout, and with it the capacity that the count was built on; the check
    // after the refresh confirms that it held.
    ASSERT_GE(points, 100u);
    ASSERT_LT(points, 1000u);
    container->GetChart(chart)->GetPoints() = Points(points);
    container->Refresh();
    ASSERT_EQ(view.Model().GetLayout().pointsPerPage, perPage);
    ASSERT_EQ(view.Model().GetPageCount(), 5);

    TempFolder folder("chart-data-view");
    const std::string pdf = folder / "table.pdf";
    {
        // The printer lives in its own block so that its destructor has run before the commands
        // below open the PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        // The range counts pages from 1, like the printed "Page 2 of 5", whereas the model's
        // GetPage counts from 0.
        view.PrintPages(printer, 2, 3);
    }
    // This check and the next need the Poppler tools pdfinfo and pdftotext on the path; without
    // them the output lacks the expected texts and the test fails.
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Page 2 of 5"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 3 of 5"), std::string::npos);
    for (const char* absent : {"Page 1 of", "Page 4 of", "Page 5 of"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // Page 2 starts with the point after the first page's last.
    EXPECT_NE(text.find(std::to_string(1000 + perPage)), std::string::npos);
    // Page 4 would begin with point 3 * perPage, so the absence of its x shows that the printed
    // rows stop at the end of page 3.
    EXPECT_EQ(text.find(std::to_string(1000 + 3 * perPage)), std::string::npos);
}

} // namespace
