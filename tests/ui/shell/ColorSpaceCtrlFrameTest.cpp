// The colour-space control docked in the main window on the sample design,
// narrowed to the gamut of the sample's colour luminaire: a drag beyond the
// gamut keeps the marker on its edge, and unconstrained a click is taken as
// it is.
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliColourDE.h"
#include "foundation/CSLock.h"
#include "model/XParent.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/DeviceColourPrimaries.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

using ColorSpaceCtrlFrameTest = SampleFrameTest<>;

// The load's primaries as points, read through the load itself.
std::vector<ChromaPoint> PrimariesOf(const CDaliColourDE& load, unsigned count)
{
    std::vector<ChromaPoint> points;
    for (unsigned i = 0; i < count; ++i) {
        uint16_t x = 0;
        uint16_t y = 0;
        // A primary that GetPrimary refuses is left out, so the result can be shorter than count;
        // the caller checks the size before it indexes the points. Coordinates are in steps of
        // 1/65536, and ChromaPoint is filled y first, then x.
        if (load.GetPrimary(i, x, y))
            points.push_back(ChromaPoint{y / 65536.0, x / 65536.0});
    }
    return points;
}

// Where the line from D65 towards the target crosses the polygon's edges.
bool WhereTheLineLeaves(const std::vector<ChromaPoint>& polygon, ChromaPoint target, ChromaPoint& crossing)
{
    // Each edge a to b is met with the line w + t * r, where r runs from white to the target. For
    // a target of x 0.05, y 0.60 and the edge from green (0.20, 0.70) to blue (0.15, 0.06), t is
    // about 0.499 and u about 0.368, which puts the crossing near x 0.182, y 0.464.
    const ChromaPoint w = kD65WhitePoint;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ChromaPoint a = polygon[i];
        const ChromaPoint b = polygon[(i + 1) % polygon.size()];
        const double rx = target.x - w.x;
        const double ry = target.y - w.y;
        const double sx = b.x - a.x;
        const double sy = b.y - a.y;
        const double d = rx * sy - ry * sx;
        // A zero cross product means the line and the edge are parallel, and dividing by it would
        // give no usable t or u. A target equal to white makes it zero for every edge, so the
        // function then returns false.
        if (d == 0.0)
            continue;
        const double t = ((a.x - w.x) * sy - (a.y - w.y) * sx) / d;
        const double u = ((a.x - w.x) * ry - (a.y - w.y) * rx) / d;
        // t within 0 to 1 keeps the crossing between white and the target, u keeps it between the
        // edge's two corners. From white inside a convex polygon only one side is crossed, or two
        // at a shared corner, so the first hit will do.
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
            crossing = ChromaPoint{w.y + t * ry, w.x + t * rx};
            return true;
        }
    }
    // A target inside the polygon ends up here, with crossing left as the caller passed it.
    return false;
}

std::string Shown(const CCtrlEditDouble* edit) { return edit->text().toStdString(); }
std::string TwoDecimals(double value) { return QString::number(value, 'f', 2).toStdString(); }

TEST_F(ColorSpaceCtrlFrameTest, DragBeyondTheColourLuminairesGamutStaysOnItsEdge)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CDaliColourDE* load = nullptr;
    {
        // The global lock is held only for the search of the node tree and is released at the
        // closing brace, before the events are processed further down.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "ColorSpaceCtrlFrameTest");
        load = dynamic_cast<CDaliColourDE*>(sampleframe::FindNamed(CXNode::GetAppRoot(), "Sample luminaire 1.3"));
    }
    ASSERT_NE(load, nullptr);
    const DevicePrimaries primaries = DevicePrimariesOf(*load);
    ASSERT_EQ(primaries.Count(), 3u);
    const std::vector<ChromaPoint> triangle = PrimariesOf(*load, primaries.Count());
    ASSERT_EQ(triangle.size(), 3u);
    // The sample's red, green and blue.
    const double sample[3][2] = {{0.68, 0.31}, {0.20, 0.70}, {0.15, 0.06}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(triangle[i].x, sample[i][0], 1.0 / 65536) << i;
        EXPECT_NEAR(triangle[i].y, sample[i][1], 1.0 / 65536) << i;
    }

    // The frame owns the dock as its Qt parent, and the dock owns the control, so neither is
    // deleted here.
    auto* dock = new QDockWidget(QStringLiteral("Colour"), frame.get());
    auto* ctrl = new CColorSpaceCtrl(CColorSpaceCtrl::kColourPickedMessage, dock);
    ctrl->setMinimumSize(300, 250);
    std::vector<int> picks;
    ctrl->SetPickHandler([&picks](int, int param) { picks.push_back(param); });
    dock->setWidget(ctrl);
    frame->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    // The pixels below are worked out from the model, so the control must be shown and have its
    // size first.
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return ctrl->isVisible() && ctrl->Model().Width() >= 300 && ctrl->Model().Height() >= 250;
    }));

    ctrl->SetColour(kD65WhitePoint);
    ctrl->SetDeviceGamut(primaries);
    const CColorSpaceCtrlModel& model = ctrl->Model();

    // From white out past the green-blue side, in three moves.
    const ClientPixel start = model.PixelOf(kD65WhitePoint);
    const ClientPixel end = model.PixelOf(ChromaPoint{0.60, 0.05});
    QTest::mousePress(ctrl, Qt::LeftButton, {}, QPoint(start.x, start.y));
    for (int step = 1; step <= 3; ++step) {
        // Multiplying before dividing makes the third step land exactly on end: a distance of 100
        // gives 33, 66 and 100, where dividing first would stop at 99.
        const QPoint at(start.x + (end.x - start.x) * step / 3, start.y + (end.y - start.y) * step / 3);
        QTest::mouseMove(ctrl, at);
    }
    QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(end.x, end.y));

    ChromaPoint edge;
    // The target is read back from the end pixel, because rounding to whole pixels moves the
    // colour by far more than the 1e-6 allowed below.
    ASSERT_TRUE(WhereTheLineLeaves(triangle, model.ToChromaticity(end.x, end.y), edge));
    const ChromaPoint got = ctrl->GetSelectedPoint();
    EXPECT_NEAR(got.x, edge.x, 1e-6);
    EXPECT_NEAR(got.y, edge.y, 1e-6);
    EXPECT_EQ(model.Markers()[0], model.PixelOf(edge));
    EXPECT_EQ(Shown(ctrl->EditX()), TwoDecimals(edge.x));
    EXPECT_EQ(Shown(ctrl->EditY()), TwoDecimals(edge.y));
    EXPECT_GE(picks.size(), 2u) << "the press and the moves are picks";
    const QImage shown = ctrl->grab().toImage();
    // The mask drops the alpha byte, leaving a plain white pixel at the marker's position.
    EXPECT_EQ(shown.pixel(model.Markers()[0].x, model.Markers()[0].y) & 0xFFFFFF, 0xFFFFFFu);

    // Unconstrained, the same click is taken as it is.
    ctrl->SetConstrainToGamut(false);
    QTest::mouseClick(ctrl, Qt::LeftButton, {}, QPoint(end.x, end.y));
    const ChromaPoint asked = model.ToChromaticity(end.x, end.y);
    EXPECT_DOUBLE_EQ(ctrl->GetSelectedPoint().x, asked.x);
    EXPECT_DOUBLE_EQ(ctrl->GetSelectedPoint().y, asked.y);
    EXPECT_EQ(model.Markers()[0], end);
    EXPECT_EQ(Shown(ctrl->EditX()), TwoDecimals(asked.x));
    EXPECT_EQ(Shown(ctrl->EditY()), TwoDecimals(asked.y));
}

} // namespace
