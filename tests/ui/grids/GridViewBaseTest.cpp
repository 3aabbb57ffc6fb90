// The grid window offscreen: a paint asks only the visible cells of a
// 128 x 4096 grid for their texts, a window repaint only copies the buffer,
// and the header and data cells come out in the state table's colours.
#include "ui/grids/GridViewBase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <QTest>

#include "tests/support/QtApp.h"
#include "ui/grids/GridCellPens.h"
#include "ui/kit/KitColours.h"

namespace {

struct UnboundedSizes : GridLayoutSizes {
    int32_t DisplayColumnCount() const override { return 128; }
    int32_t DisplayRowCount() const override { return 4096; }
    int32_t FixedDisplayColumns() const override { return 1; }
    int32_t FixedDisplayRows() const override { return 1; }
    int32_t ColumnWidth(int32_t) const override { return 35; }
    int32_t RowHeight(int32_t) const override { return 22; }
    int32_t DisplayRowCountMode() const override { return 0; }
};

class CountingGrid : public CGridViewBase {
public:
    std::vector<std::pair<int32_t, int32_t>> asked;
    int32_t GetColumnCount() override { return 128; }
    int32_t GetRowCount() override { return 4096; }
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override
    {
        asked.emplace_back(col, row);
        CGridViewBase::GetCellTextData(text, colour, col, row, purpose, request);
    }
};

struct GridBed {
    GridBed()
    {
        grid.SetLayoutSizes(&sizes);
        grid.SetFixedCounts(1, 1);
        grid.resize(400, 300);
        grid.RecalcLayout(false);
    }
    QApplication& app = TestQtApp(); // before the first widget
    UnboundedSizes sizes;
    CountingGrid grid;
};

TEST(GridViewBaseTest, PaintAsksOnlyTheVisibleCells)
{
    GridBed bed;
    bed.grid.SetScrollPositions(10, 2000);
    bed.grid.asked.clear();
    bed.grid.Paint(false, true);
    ASSERT_FALSE(bed.grid.asked.empty());
    const GridRect& area = bed.grid.LayoutResult().dataArea;
    const size_t columns = static_cast<size_t>((area.Width() - 35) / 35 + 2);
    const size_t rows = static_cast<size_t>((area.Height() - 22) / 22 + 2);
    EXPECT_LE(bed.grid.asked.size(), columns * rows);
    for (const auto& [col, row] : bed.grid.asked) {
        EXPECT_GE(col, 10);
        EXPECT_LT(col, 10 + static_cast<int32_t>(columns));
        EXPECT_GE(row, 2000);
        EXPECT_LT(row, 2000 + static_cast<int32_t>(rows));
    }
    const std::set<std::pair<int32_t, int32_t>> once(bed.grid.asked.begin(), bed.grid.asked.end());
    EXPECT_EQ(once.size(), bed.grid.asked.size());

    // A window repaint only shows the buffer again.
    bed.grid.asked.clear();
    bed.grid.Paint(false, false);
    bed.grid.repaint();
    EXPECT_TRUE(bed.grid.asked.empty());
}

TEST(GridViewBaseTest, CellsInTheStateTableColours)
{
    GridBed bed;
    bed.grid.Paint(false, true);
    const QImage& image = bed.grid.BackBuffer();
    ASSERT_FALSE(image.isNull());
    const QPalette& palette = bed.grid.palette();
    // The second column's header: light face fill, darker bottom edge.
    EXPECT_EQ(image.pixel(35 + 2, 2), CKitColours::Get(KitColour::A, palette).rgb());
    EXPECT_EQ(image.pixel(35 + 2, 21), CKitColours::Get(KitColour::B, palette).rgb());
    // A data cell: no fill, its grid line on the right.
    EXPECT_EQ(image.pixel(35 + 2, 22 + 2), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(image.pixel(2 * 35 - 1, 22 + 2), CKitColours::Get(KitColour::A, palette).rgb());
}

TEST(GridViewBaseTest, BarsSitWhereTheLayoutPutsThemAndScrollTheGrid)
{
    GridBed bed;
    const GridLayout::Result& r = bed.grid.LayoutResult();
    ASSERT_TRUE(r.horizontal.shown);
    ASSERT_TRUE(r.vertical.shown);
    CGridScrollBar& vertical = bed.grid.VerticalBar();
    EXPECT_FALSE(vertical.isHidden());
    EXPECT_EQ(vertical.geometry(), QRect(r.vertical.rect.left, r.vertical.rect.top, 16, r.vertical.rect.Height()));
    EXPECT_EQ(vertical.maximum(), 4095);
    EXPECT_EQ(bed.grid.HorizontalBar().maximum(), 128);

    bed.grid.Paint(false, true);
    bed.grid.asked.clear();
    vertical.ScrollBy(500);
    EXPECT_EQ(bed.grid.VerticalScroll(), 500);
    // The repaint comes through the throttle, now or from its timer.
    QTRY_VERIFY_WITH_TIMEOUT(!bed.grid.asked.empty(), 10000);
    for (const auto& cell : bed.grid.asked)
        EXPECT_GE(cell.second, 500);
}

TEST(GridViewBaseTest, TruncatedFlagFollowsTheColumnWidth)
{
    QApplication& app = TestQtApp();
    (void)app;
    GridMetrics metrics;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    CGridDimensions dimensions;
    dimensions.Init(&metrics, 0, 0);
    dimensions.Allocate(40, 1920);
    CountingGrid grid;
    grid.SetDimensions(&dimensions);
    grid.resize(400, 300);
    grid.SetScrollPositions(100, 4000);
    grid.Paint(false, true);
    GridCellFormat* format = dimensions.GetCellFormat(1, 1);
    ASSERT_NE(format, nullptr);
    // "100,4000" does not fit a 35-pixel column.
    EXPECT_EQ(format->truncated, 1);

    dimensions.SetColumnWidth(1, 200);
    grid.RecalcLayout(false);
    grid.Paint(false, true);
    EXPECT_EQ(format->truncated, 0);
}

} // namespace

namespace {

// A grid with a picture in data cell (0, 0), one selected position and the
// rectangle each cell's background step received.
class PictureGrid : public CountingGrid {
public:
    CBitmapPainting* picture = nullptr;
    std::pair<int32_t, int32_t> selected{-1, -1};
    std::vector<std::pair<GridCellHit, QRect>> backgrounds;
    CBitmapPainting* GetDataCellBitmap(int32_t col, int32_t row) override
    {
        return col == 0 && row == 0 ? picture : nullptr;
    }
    void PaintCellBackground(QPainter&, GridCellFormat&, const GridCellHit& hit, QRect* cell) override
    {
        backgrounds.emplace_back(hit, *cell);
    }
    bool IsPositionSelected(int32_t c, int32_t r) const override { return std::make_pair(c, r) == selected; }
};

} // namespace

TEST(GridViewBaseTest, PictureAtTheLeftEdgeKeyColourLeftOutTextAfterIt)
{
    QApplication& app = TestQtApp();
    (void)app;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    image.setPixel(0, 0, qRgb(0, 128, 128)); // the transparent key
    const QString path = QDir::temp().filePath(QStringLiteral("grid-picture-%1.bmp").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(image.save(path, "BMP"));
    CBitmapPainting picture;
    picture.LoadBitmapFile(path.toStdString());
    QFile::remove(path);

    UnboundedSizes sizes;
    PictureGrid grid;
    grid.picture = &picture;
    grid.SetLayoutSizes(&sizes);
    grid.SetFixedCounts(1, 1);
    grid.resize(400, 300);
    grid.RecalcLayout(false);
    grid.Paint(false, true);

    // Data cell (0, 0) is display cell (1, 1): 35 x 22 at (35, 22); inside its
    // frame the picture sits at the left, at the top as the plain format says.
    const QImage& buffer = grid.BackBuffer();
    const int left = 35 + 1;
    const int top = 22 + 1;
    EXPECT_EQ(buffer.pixel(left + 1, top + 1), qRgb(200, 0, 0));
    EXPECT_EQ(buffer.pixel(left + 5, top + 3), qRgb(200, 0, 0));
    EXPECT_EQ(buffer.pixel(left, top), grid.palette().color(QPalette::Base).rgb());
    for (const auto& [hit, rect] : grid.backgrounds) {
        if (hit.kind == GCK_Data && hit.modelColumn == 0 && hit.modelRow == 0) {
            EXPECT_EQ(rect.left(), left + 6 + 1);
        } else if (hit.kind == GCK_Data && hit.modelColumn == 1 && hit.modelRow == 0) {
            EXPECT_EQ(rect.left(), 2 * 35 + 1);
        }
    }
}

TEST(GridViewBaseTest, SelectedPositionTakesTheSelectedFillAndTopOffsetKeepsRoom)
{
    QApplication& app = TestQtApp();
    (void)app;
    UnboundedSizes sizes;
    PictureGrid grid;
    grid.selected = {2, 3};
    grid.SetLayoutSizes(&sizes);
    grid.SetFixedCounts(1, 1);
    grid.resize(400, 300);
    grid.RecalcLayout(false);
    grid.Paint(false, true);
    const QPalette& palette = grid.palette();
    const QColor selectedFill = CKitColours::Get(KitColour::A, palette); // without focus: B1
    EXPECT_EQ(grid.BackBuffer().pixel(2 * 35 + 5, 3 * 22 + 5), selectedFill.rgb());
    EXPECT_EQ(grid.BackBuffer().pixel(3 * 35 + 5, 3 * 22 + 5), palette.color(QPalette::Base).rgb());

    EXPECT_EQ(grid.GetFixedRowsHeight(), 22);
    EXPECT_EQ(grid.GetFixedColumnsWidth(), 35);
}

TEST(GridViewBaseTest, ModelScrollsMoveTheBarOfTheirOrientation)
{
    struct Case {
        bool transposed;
        bool columnsOnVertical;
    } const cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        GridBed bed;
        bed.grid.SetTransposed(c.transposed);
        bed.grid.RecalcLayout(false);
        bed.grid.SetModelColumnScroll(7);
        bed.grid.SetModelRowScroll(9);
        EXPECT_EQ(c.columnsOnVertical ? bed.grid.VerticalScroll() : bed.grid.HorizontalScroll(), 7) << c.transposed;
        EXPECT_EQ(c.columnsOnVertical ? bed.grid.HorizontalScroll() : bed.grid.VerticalScroll(), 9) << c.transposed;
        EXPECT_TRUE(bed.grid.ScrollVertically(3));
        EXPECT_EQ(bed.grid.VerticalScroll(), c.columnsOnVertical ? 10 : 12);
    }
}

namespace {

// Every data cell shows one settable text, right-aligned: where it lands and
// whether it is cut both hang on its measured width.
class OneTextGrid : public CountingGrid {
public:
    std::string text = "7";
    void GetCellTextData(std::string* out, QColor*, int32_t, int32_t, int32_t, int32_t) override { *out = text; }
    int32_t GetTextAlign(GridCellKind kind) override { return kind == GCK_Data ? 2 : 0; }
};

struct OneTextBed {
    explicit OneTextBed(const std::string& text, const QFont* font = nullptr)
    {
        grid.text = text;
        if (font != nullptr)
            grid.setFont(*font);
        grid.SetLayoutSizes(&sizes);
        grid.SetFixedCounts(1, 1);
        grid.resize(400, 300);
        grid.RecalcLayout(false);
    }
    QApplication& app = TestQtApp();
    UnboundedSizes sizes;
    OneTextGrid grid;
};

} // namespace

// The widths kept between paints never outlive the text or the font they were
// measured for: a grid that painted other texts or another font before draws
// exactly what a grid painting the new state first draws.
TEST(GridViewBaseTest, RepaintAfterTextOrFontChangeMatchesAFreshPaint)
{
    OneTextBed painted("7");
    painted.grid.Paint(false, true);
    const QImage before = painted.grid.BackBuffer().copy();

    for (const char* text : {"88", "12345678", "7", "1,000"}) {
        SCOPED_TRACE(text);
        painted.grid.text = text;
        painted.grid.Paint(false, true);
        OneTextBed fresh(text);
        fresh.grid.Paint(false, true);
        EXPECT_TRUE(painted.grid.BackBuffer() == fresh.grid.BackBuffer());
    }
    EXPECT_FALSE(painted.grid.BackBuffer() == before);

    // A larger cell font: "1,000" no longer fits a 35-pixel column, and "7",
    // painted before in the smaller font, is drawn larger.
    const QImage smaller = painted.grid.BackBuffer().copy();
    QFont larger = painted.grid.font();
    larger.setPixelSize(15);
    painted.grid.setFont(larger);
    painted.grid.Paint(false, true);
    EXPECT_FALSE(painted.grid.BackBuffer() == smaller);
    for (const char* text : {"1,000", "7"}) {
        SCOPED_TRACE(text);
        painted.grid.text = text;
        painted.grid.Paint(false, true);
        OneTextBed fresh(text, &larger);
        fresh.grid.Paint(false, true);
        EXPECT_TRUE(painted.grid.BackBuffer() == fresh.grid.BackBuffer());
    }
}

namespace {

// 240-pixel columns, 22-pixel rows: room for every text of the table.
struct WideSizes : UnboundedSizes {
    int32_t ColumnWidth(int32_t) const override { return 240; }
};

// Data row r shows texts[r % size], in the alignment the test chooses.
class TableTextGrid : public CountingGrid {
public:
    std::vector<std::string> texts;
    int32_t align = 0;
    void GetCellTextData(std::string* out, QColor*, int32_t, int32_t row, int32_t, int32_t) override
    {
        *out = texts[static_cast<size_t>(row) % texts.size()];
    }
    int32_t GetTextAlign(GridCellKind kind) override { return kind == GCK_Data ? align : 0; }
};

const std::vector<std::string> kTexts = {
    "50", "*", "100.0", "37.5,0.31,0.33,-", "Sample luminaire 12", "M\xC3\xBCller \xC3\x84\xC3\x96\xC3\x9C \xC3\x9F",
    "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x9F\xD1\x80\xD0\xB8", "21 \xC2\xB0""C 5 \xE2\x82\xAC", "a\tb",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc", "\xE6\xBC\xA2\xE5\xAD\x97 x", "ffi fl Wy Tj"};

} // namespace

// A text drawn in a cell shows the pixels the painter's own text drawing gives
// at the cell's text position, whatever way the grid draws it.
TEST(GridViewBaseTest, CellTextsLookAsThePainterDrawsThem)
{
    QApplication& app = TestQtApp();
    (void)app;
    WideSizes sizes;
    TableTextGrid grid;
    grid.texts = kTexts;
    grid.SetLayoutSizes(&sizes);
    grid.SetFixedCounts(1, 1);
    grid.resize(600, 22 * static_cast<int>(kTexts.size() + 2) + 40);
    grid.RecalcLayout(false);
    grid.Paint(false, true);
    grid.Paint(false, true); // the second paint from what the first one kept
    const QImage& buffer = grid.BackBuffer();
    const QFontMetrics metrics(grid.font());
    const QColor textColour = CKitColours::Get(GridCellPens::TextColour(false, false), grid.palette());
    for (size_t row = 0; row < kTexts.size(); ++row) {
        SCOPED_TRACE(kTexts[row]);
        // Data row r is display row r + 1 of the second column; inside its frame,
        // the plain format puts the text 4 pixels in and 4 below the top.
        const QRect inner = QRect(240, 22 * static_cast<int>(row + 1), 240, 22).adjusted(1, 1, -1, -1);
        QImage expected = buffer.copy();
        QPainter painter(&expected);
        painter.setFont(grid.font());
        painter.fillRect(inner, grid.palette().color(QPalette::Base));
        painter.setClipRect(inner);
        painter.setPen(textColour);
        const int dy = inner.height() > metrics.height() + 4 ? 4 : inner.height() - metrics.height();
        painter.drawText(inner.left() + 4, inner.top() + dy + metrics.ascent(), QString::fromStdString(kTexts[row]));
        painter.end();
        EXPECT_TRUE(buffer.copy(inner) == expected.copy(inner));
    }
}

// A text stays inside its cell: the one-pixel column left of a data cell's
// frame line and the frame lines themselves keep their colours for texts that
// fit, that only just fit and that are cut, in every alignment, also in cells
// too narrow or too low for any text.
TEST(GridViewBaseTest, CellTextsNeverLeaveTheirCell)
{
    QApplication& app = TestQtApp();
    (void)app;
    struct Sizes : UnboundedSizes {
        int32_t width = 35;
        int32_t height = 22;
        int32_t ColumnWidth(int32_t) const override { return width; }
        int32_t RowHeight(int32_t) const override { return height; }
    };
    const struct {
        int32_t width;
        int32_t height;
    } shapes[] = {{35, 22}, {7, 22}, {35, 11}, {48, 20}};
    for (const auto& shape : shapes) {
        for (const int32_t align : {0, 2, 6}) {
            SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << " align " << align);
            Sizes sizes;
            sizes.width = shape.width;
            sizes.height = shape.height;
            TableTextGrid grid;
            grid.align = align;
            grid.texts = {"1", "88", "888", "8888", "WWWW", "jjjj", "100.0", "Sample", "\xC3\x84g"};
            grid.SetLayoutSizes(&sizes);
            grid.SetFixedCounts(1, 1);
            grid.resize(400, 300);
            grid.RecalcLayout(false);
            grid.Paint(false, true);
            const QImage& buffer = grid.BackBuffer();
            const QRgb base = grid.palette().color(QPalette::Base).rgb();
            const QRgb line = CKitColours::Get(GridCellPens::ColourOf(GridGdi::P5), grid.palette()).rgb();
            const int w = shape.width;
            const int h = shape.height;
            for (int row = 1; row <= static_cast<int>(grid.texts.size()) && (row + 1) * h < 260; ++row) {
                for (int column = 1; (column + 1) * w < 360 && column < 8; ++column) {
                    const QRect cell(w * column, h * row, w, h);
                    for (int y = cell.top(); y < cell.top() + h - 1; ++y) {
                        ASSERT_EQ(buffer.pixel(cell.left(), y), base) << "row " << row << " column " << column;
                        ASSERT_EQ(buffer.pixel(cell.left() + w - 1, y), line) << "row " << row << " column " << column;
                    }
                    for (int x = cell.left(); x < cell.left() + w; ++x) {
                        if (x < cell.left() + w - 1) {
                            ASSERT_EQ(buffer.pixel(x, cell.top()), base) << "row " << row << " column " << column;
                        }
                        ASSERT_EQ(buffer.pixel(x, cell.top() + h - 1), line) << "row " << row << " column " << column;
                    }
                }
            }
        }
    }
}
