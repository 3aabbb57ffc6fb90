// A grid view's stored layout over its life: created under a view name it
// reads the text stored under that name, and when the window goes it writes
// its sizes, transposed state and sort direction back, so the next view of
// that name opens as the user left it. Settings live in a temporary folder.
#include "ui/grids/GridViewBase.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/RegMgrGrid.h"

namespace {

class FixedGrid : public CGridViewBase {
public:
    int layouts = 0;
    void RecalcLayout(bool scrollToEnd) override
    {
        ++layouts;
        CGridViewBase::RecalcLayout(scrollToEnd);
    }
    int32_t GetColumnCount() override { return 6; }
    int32_t GetRowCount() override { return 4; }
};

GridMetrics SortableMetrics()
{
    GridMetrics metrics;
    // Only an unbounded grid has the square format table a turn needs.
    metrics.transposable = 1;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    return metrics;
}

class GridViewStoredLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.path));
    }
    std::unique_ptr<FixedGrid> Open(const std::string& name, const GridMetrics& metrics)
    {
        auto grid = std::make_unique<FixedGrid>();
        EXPECT_TRUE(grid->CreateGrid(&metrics, 6, 4, &name, 30, QGuiApplication::primaryScreen()));
        return grid;
    }
    TempFolder folder;
};

TEST_F(GridViewStoredLayout, ClosingStoresWhatTheNextViewOfThatNameOpensWith)
{
    GridMetrics metrics = SortableMetrics();
    {
        auto grid = Open("Test Grid", metrics);
        CGridDimensions& dims = grid->OwnDimensions();
        dims.SetColumnWidth(1, 77);
        dims.SetRowHeight(1, 41);
        dims.Metrics().sortDirection = 1;
        dims.Metrics().sortColumn = 2;
        dims.SetTransposed(true);
        ASSERT_TRUE(dims.IsTransposed());
    }
    const std::string stored = CRegMgrGrid().GetGridDimensions("Test Grid");
    ASSERT_FALSE(stored.empty()) << stored;

    auto again = Open("Test Grid", metrics);
    const CGridDimensions& dims = again->OwnDimensions();
    EXPECT_TRUE(dims.IsTransposed());
    EXPECT_TRUE(again->IsTransposed());
    EXPECT_EQ(dims.GetMetrics().sortDirection, 1);
    EXPECT_EQ(dims.GetMetrics().sortColumn, CGridDimensions::kNoSortColumn);
    // Back in the normal orientation the sizes are those the user set.
    again->OwnDimensions().SetTransposed(false);
    EXPECT_EQ(dims.GetColumnWidth(1), 77);
    EXPECT_EQ(dims.GetRowHeight(1), 41);

    // Another name keeps its own layout.
    auto other = Open("Other Grid", metrics);
    EXPECT_EQ(other->OwnDimensions().GetColumnWidth(1), CGridDimensions::kDefaultWidth);
    EXPECT_FALSE(other->OwnDimensions().IsTransposed());
}

TEST_F(GridViewStoredLayout, AKnownViewOpensWithItsBuiltInLayoutAndAnEmptyNameStoresNothing)
{
    GridMetrics metrics;
    metrics.fixedRows = 4;
    metrics.fixedColumns = 2;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    {
        auto scene = Open("Scene Table", metrics);
        // Its built-in text begins with the widths 25 150 28.
        EXPECT_EQ(scene->OwnDimensions().GetColumnWidth(1), 150);
        auto unnamed = Open("", metrics);
        unnamed->OwnDimensions().SetColumnWidth(1, 99);
    }
    QSettings raw(QSettings::IniFormat, QSettings::UserScope, "BRENIK", "Tessary Du10");
    raw.beginGroup("Views");
    raw.beginGroup("GridDimensions");
    // Only the named view stored its layout.
    EXPECT_EQ(raw.childKeys(), QStringList{"Scene Table"});
}

TEST_F(GridViewStoredLayout, AnUnboundedGridHoldsTheColumnsOfItsScreen)
{
    GridMetrics metrics;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    auto grid = Open("Wide Grid", metrics);
    EXPECT_EQ(grid->OwnDimensions().GetColumnCapacity(), screen->geometry().width() / metrics.minimumColumnWidth + 10);
}

TEST_F(GridViewStoredLayout, OnlyALanguageChangeFromThePumpLaysTheGridOutAgain)
{
    struct Case {
        uint32_t low;
        bool withPayload;
        int layouts;
    };
    int node = 0;
    for (const Case& c : {Case{0x20, false, 1}, Case{0x20 | 0x4, false, 1}, Case{0x20, true, 0},
                          Case{0x4, false, 0}, Case{0x100, false, 0}}) {
        auto grid = Open("", SortableMetrics());
        grid->ObserverNotify(c.low, 0, c.withPayload ? &node : nullptr);
        EXPECT_EQ(grid->layouts, c.layouts) << std::hex << c.low << " payload " << c.withPayload;
    }
}

} // namespace
