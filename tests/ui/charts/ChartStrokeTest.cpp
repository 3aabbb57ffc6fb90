#include "ui/charts/ChartStroke.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// A strip of opaque colours changing every few columns, narrower than the
// device so that it repeats.
QImage Strip(int width, uint8_t alpha = 255)
{
    QImage strip(width, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < width; ++x)
        strip.setPixel(x, 0, qPremultiply(qRgba((x * 37) % 256, (x * 11 + 80) % 256, 255 - (x * 5) % 256, alpha)));
    return strip;
}

// A zigzag with steep and flat segments, a vertical one, two points of the
// same place and a segment leaving the clip.
QPolygonF Zigzag()
{
    return QPolygonF({QPointF(4.5, 150), QPointF(40, 10.25), QPointF(41, 140), QPointF(41, 20), QPointF(90.5, 80),
                      QPointF(90.5, 80), QPointF(160, 82), QPointF(220.75, 5), QPointF(318, 158),
                      QPointF(360, 40)});
}

struct Rendered {
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    bool drawn = true;
};

Rendered Render(bool throughLayer, const QPen& pen, const QImage& strip, bool clip, bool scaled = false)
{
    Rendered out;
    out.image.fill(QColor(250, 248, 240));
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (clip)
        painter.setClipRect(QRectF(10.5, 8.25, 280.5, 140.0));
    if (scaled)
        painter.scale(0.5, 0.5);
    if (throughLayer)
        out.drawn = StrokeSegmentsThroughLayer(painter, Zigzag(), pen, strip);
    else
        StrokeSegmentsWithBrush(painter, Zigzag(), pen, strip);
    return out;
}

QPen Pen(double width, Qt::PenStyle style)
{
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setStyle(style);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

struct StrokeCase {
    std::string name;
    double width;
    Qt::PenStyle style;
    bool clip;
};

class ChartStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

// The layer gives the pixels of the segments stroked one by one with the
// picture: the same pixels touched, each in its column's colour; only the
// shading of a few edge pixels where segments meet differs a little.
TEST_P(ChartStrokeTest, LayerGivesThePixelsOfTheBrushedSegments)
{
    const StrokeCase& c = GetParam();
    const QImage strip = Strip(250);
    const Rendered brushed = Render(false, Pen(c.width, c.style), strip, c.clip);
    const Rendered layered = Render(true, Pen(c.width, c.style), strip, c.clip);
    ASSERT_TRUE(layered.drawn);
    const QRgb background = QColor(250, 248, 240).rgba();
    int painted = 0;
    int worst = 0;
    int shadedOtherwise = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb a = brushed.image.pixel(x, y);
            const QRgb b = layered.image.pixel(x, y);
            worst = std::max(worst, ChannelDifference(a, b));
            if (ChannelDifference(a, b) > 4)
                ++shadedOtherwise;
            if (a != background)
                ++painted;
            // Where the brushed stroke covers a pixel fully, the layer shows exactly its column's colour.
            if (ChannelDifference(a, strip.pixel(x % strip.width(), 0)) == 0) {
                EXPECT_LE(ChannelDifference(a, b), 4) << x << "," << y;
            }
            // A pixel plainly touched by one is touched by the other.
            if (ChannelDifference(a, background) > 8 || ChannelDifference(b, background) > 8) {
                EXPECT_TRUE(a != background && b != background) << x << "," << y;
            }
            // A pixel outside the clip stays as it was.
            if (c.clip && !QRectF(10.5, 8.25, 280.5, 140.0).toAlignedRect().contains(x, y)) {
                EXPECT_EQ(b, background) << x << "," << y;
            }
        }
    }
    EXPECT_GT(painted, 500);
    // Only edge pixels where segments meet are shaded a little otherwise.
    EXPECT_LE(worst, 40);
    EXPECT_LT(shadedOtherwise, painted / 50);
}

INSTANTIATE_TEST_SUITE_P(Pens, ChartStrokeTest,
                         ::testing::Values(StrokeCase{"Thin", 2.0, Qt::SolidLine, false},
                                           StrokeCase{"ThinClipped", 2.0, Qt::SolidLine, true},
                                           StrokeCase{"Wide", 7.0, Qt::SolidLine, true},
                                           StrokeCase{"Dashed", 3.0, Qt::DashLine, true},
                                           StrokeCase{"Dotted", 2.0, Qt::DotLine, false}),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// Where the layer would not give the same pixels it draws nothing and says so.
TEST(ChartStrokeLayerTest, RefusesWhatItCannotDrawAlike)
{
    const QPen pen = Pen(2.0, Qt::SolidLine);
    const QRgb background = QColor(250, 248, 240).rgba();
    for (const bool scaled : {false, true}) {
        const Rendered out = Render(true, pen, Strip(250, scaled ? 255 : 128), false, scaled);
        EXPECT_FALSE(out.drawn) << scaled;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(out.image.pixel(x, y), background) << x << "," << y;
    }
}

} // namespace
