/*
 * Checks how a rotated drawing context maps angles to quarter turns, turns rectangles and places a
 * drawing on a target. The first two tests call the static helpers with plain numbers. The third
 * paints into an image between Begin and End and then reads single pixels, so it covers the turn,
 * the clipping and the restored transform together. The last gives Begin a painter on a printer,
 * which it must refuse without changing the painter.
 */
#include "ui/grids/RotatedDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"

namespace {

using Rect = CRotatedDC::Rect;

// Right and bottom are exclusive edges, so {50, 40, 80, 160} becomes 30 by 120 pixels. The last
// pixel inside, which QRect::bottomRight() gives, is then (79, 159).
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

TEST(RotatedDC, AnglesGiveTheirQuarters)
{
    struct Case {
        int angle, quarter;
    };
    // Angles wrap into 0 to 3 whatever their sign or size: -90 is 270, hence 3, and 450 is 90 past
    // a full turn, hence 1.
    for (const Case& c : {Case{0, 0}, Case{90, 1}, Case{180, 2}, Case{270, 3}, Case{-90, 3}, Case{450, 1},
                          Case{360, 0}, Case{-180, 2}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(CRotatedDC::QuarterOf(c.angle), c.quarter);
    }
}

TEST(RotatedDC, RotateRectTurnsAboutTheCentreForOddQuarters)
{
    struct Case {
        Rect rect;
        int quarter;
        Rect turned;
    };
    const Case cases[] = {
        {{10, 20, 30, 120}, 1, {-30, 60, 70, 80}},
        {{10, 20, 30, 120}, 3, {-30, 60, 70, 80}},
        {{10, 20, 30, 120}, 0, {10, 20, 30, 120}},
        {{10, 20, 30, 120}, 2, {10, 20, 30, 120}},
        // Integer halves as computed: an odd width and height.
        {{0, 0, 5, 11}, 1, {-3, 3, 8, 8}},
    };
    // The 20 by 100 rectangle has its centre at (20, 70). An odd quarter swaps the sides to 100 by
    // 20 about that point, giving {-30, 60, 70, 80}; an even quarter leaves it as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " q" << c.quarter);
        EXPECT_EQ(CRotatedDC::RotateRect(c.rect, c.quarter), c.turned);
    }
}

TEST(RotatedDC, HorizontalDrawingArrivesTurnedInsideTheTarget)
{
    TestQtApp();
    // The start of a horizontal drawing (its left end, where a text begins)
    // and where it lands: at 270 degrees a header text reads bottom to top.
    struct Case {
        int angle;
        Rect target;
        QPoint startLands, endLands;
    };
    const Rect tall{50, 40, 80, 160};
    const Rect wide{40, 80, 160, 110};
    const Case cases[] = {
        {0, wide, {45, 95}, {155, 95}},
        {90, tall, {65, 45}, {65, 155}},
        {180, wide, {155, 95}, {45, 95}},
        {270, tall, {65, 155}, {65, 45}},
        {-90, tall, {65, 155}, {65, 45}},
        {450, tall, {65, 45}, {65, 155}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QTransform before = painter.transform();
        CRotatedDC dc;
        ASSERT_TRUE(dc.Begin(&painter, c.target, c.angle));
        const QRect area = ToQRect(dc.GetRotatedRect());
        // Beyond the drawing area nothing arrives on the target.
        painter.fillRect(area.adjusted(-100, -100, 100, 100), Qt::gray);
        // The black quarter marks where the drawing starts. On the tall target it is 120 / 4 = 30
        // pixels long, so at 270 degrees it covers the bottom 30 rows, where (65, 155) is sampled.
        painter.fillRect(QRect(area.left(), area.top(), area.width() / 4, area.height()), Qt::black);
        EXPECT_TRUE(dc.End());
        // A second End has nothing left to undo and must say so.
        EXPECT_FALSE(dc.End());
        EXPECT_EQ(painter.transform(), before);
        painter.end();

        EXPECT_EQ(image.pixelColor(c.startLands), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(c.endLands), QColor(Qt::gray));
        const QRect target = ToQRect(c.target);
        // These points lie one pixel outside the target, at two corners and beside two edges. The
        // gray fill overshoots by 100 on each side, so missing clipping would colour them.
        for (const QPoint outside : {target.topLeft() - QPoint(1, 1), target.bottomRight() + QPoint(1, 1),
                                     QPoint(target.left() - 1, target.center().y()),
                                     QPoint(target.center().x(), target.bottom() + 1)})
            EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
        // The corner pixels may be black or gray depending on the angle; what counts is that the
        // drawing reaches them.
        EXPECT_EQ(image.pixelColor(target.topLeft()) == QColor(Qt::white), false);
        EXPECT_EQ(image.pixelColor(target.bottomRight()) == QColor(Qt::white), false);
    }
}

TEST(RotatedDC, APrinterIsRefused)
{
    TestQtApp();
    TempFolder folder;
    // The printer is declared before the painter so that the painter, which must not outlive its
    // device, is destroyed first. The output file is set before painting begins.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder / "out.pdf"));
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());
    const QTransform before = painter.transform();
    CRotatedDC dc;
    EXPECT_FALSE(dc.Begin(&painter, {0, 0, 20, 100}, 270));
    // After a refusal the context holds no area, the painter's transform is unchanged and there is
    // nothing to end.
    EXPECT_TRUE(dc.GetRotatedRect().IsEmpty());
    EXPECT_EQ(painter.transform(), before);
    EXPECT_FALSE(dc.End());
}
