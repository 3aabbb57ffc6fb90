// A 128 x 4096 grid docked in the main window on the sample design: a column
// width the user set comes back from the settings when the view opens again,
// Page Down on its bar scrolls it, and the point over the cell showing "5,7"
// resolves to that cell. The grid's mouse and key handling are not there yet,
// so the width is set through the dimensions and the point resolved through
// the same layout walk the painting uses.
#include <QDockWidget>
#include <QSettings>
#include <QTest>

#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/GridDimensionsSizes.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/GridViewBase.h"

namespace {

class SampleGrid : public CGridViewBase {
public:
    int32_t GetColumnCount() override { return 128; }
    int32_t GetRowCount() override { return 4096; }
};

class GridWindowTest : public SampleFrameTest<> {
protected:
    struct Docked {
        QDockWidget* dock = nullptr;
        SampleGrid* grid = nullptr;
    };
    Docked Dock(CCmdHandler& frame)
    {
        Docked docked;
        docked.dock = new QDockWidget(QStringLiteral("Grid"), &frame);
        docked.grid = new SampleGrid;
        GridMetrics metrics;
        metrics.columnCountMode = 0;
        metrics.rowCountMode = 0;
        const std::string name = "Test Grid";
        EXPECT_TRUE(docked.grid->CreateGrid(&metrics, 0, 0, &name, 24, frame.screen()));
        docked.dock->setWidget(docked.grid);
        frame.addDockWidget(Qt::BottomDockWidgetArea, docked.dock);
        docked.dock->show();
        docked.grid->resize(800, 500);
        docked.grid->RecalcLayout(false);
        return docked;
    }
    TempFolder store{"tessary-grid-store"};
};

TEST_F(GridWindowTest, AReopenedGridKeepsItsWidthAndResolvesTheCellUnderAPoint)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(store.path));
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1200, 900);
    {
        Docked first = Dock(*frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        first.grid->OwnDimensions().SetColumnWidth(1, 60);
        first.grid->RecalcLayout(false);
        ASSERT_TRUE(first.grid->LayoutResult().vertical.shown);
        QTest::keyClick(&first.grid->VerticalBar(), Qt::Key_PageDown);
        EXPECT_GT(first.grid->VerticalScroll(), 0);
        delete first.dock;
    }

    Docked again = Dock(*frame);
    CGridDimensions& dims = again.grid->OwnDimensions();
    EXPECT_EQ(dims.GetColumnWidth(1), 60);
    EXPECT_EQ(dims.GetColumnWidth(40), 60); // every scrolling column shares it

    again.grid->SetScrollPositions(0, 0);
    GridDimensionsSizes sizes(dims);
    sizes.SetModelCounts(128, 4096);
    const GridRect& area = again.grid->LayoutResult().dataArea;
    // Row headers are 35 wide and column headers 22 high; data column 5 and row 7 follow.
    const int32_t x = area.left + 35 + 5 * 60 + 30;
    const int32_t y = area.top + 22 + 7 * 22 + 11;
    int32_t column = -1;
    int32_t row = -1;
    ASSERT_TRUE(GridLayout::DisplayCellAt(sizes, again.grid->HorizontalScroll(), again.grid->VerticalScroll(), area,
                                          x, y, &column, &row));
    const GridCellHit hit = again.grid->HitAt(column, row, true);
    EXPECT_EQ(hit.kind, GCK_Data);
    EXPECT_EQ(hit.modelColumn, 5);
    EXPECT_EQ(hit.modelRow, 7);
    std::string text;
    QColor colour;
    again.grid->GetCellTextByKind(&text, &colour, hit, 0, 0);
    EXPECT_EQ(text, "5,7");
}

} // namespace
