/*
 * Drives a real colour diagram control with mouse and key events and checks that its marker
 * pixels, edit texts, painted colours and reported picks agree. Each test builds a Fixture, gives
 * it one or several points and then reads the model, the edits, the recorded picks or a painted
 * image. Expected positions at the edge of a device gamut are computed here independently, by
 * intersecting a line from D65 with a small triangle. ChromaPoint is written y first throughout,
 * so {0.60, 0.20} means x 0.20 and y 0.60.
 */
#include "ui/colour/ColorSpaceCtrl.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "model/ApplicationState.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ControlNotifyEvent.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

constexpr int kControlId = 1234;

// A control as a pane holds it, its picks recorded.
struct Fixture {
    explicit Fixture(int width = 300, int height = 250)
    {
        // Qt allows no widget before the application object exists, so this comes before the
        // control is made.
        TestQtApp();
        ProgramCieDiagram();
        ctrl = std::make_unique<CColorSpaceCtrl>(CColorSpaceCtrl::kColourPickedMessage);
        ctrl->SetControlId(kControlId);
        // Captures this, so a Fixture has to stay where it was built; the tests keep it as a
        // local. A pick arrives as control id and parameter.
        ctrl->SetPickHandler([this](int id, int param) { picks.emplace_back(id, param); });
        ctrl->resize(width, height);
        ctrl->show();
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a window that
        // never appears is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    }

    // grab() renders the widget afresh, so this shows what a full repaint gives, not what stands
    // on the screen. The drag test needs that difference.
    QImage Painted() const { return ctrl->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    ClientPixel PixelOf(ChromaPoint point) const { return ctrl->Model().PixelOf(point); }
    // Format_RGB32 keeps 0xFF in the top byte; the mask drops it so that pixels compare equal to
    // constants such as kWhite.
    QRgb At(const QImage& image, ClientPixel pixel) const { return image.pixel(pixel.x, pixel.y) & 0xFFFFFF; }
    void Click(ClientPixel pixel) const { QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y)); }

    std::unique_ptr<CColorSpaceCtrl> ctrl;
    std::vector<std::pair<int, int>> picks;
};

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x008000;

// Points inside the visible gamut, away from the white of the diagram.
const std::vector<ChromaPoint> kThree = {{0.60, 0.20}, {0.45, 0.30}, {0.25, 0.45}};

// Builds the byte record from (x, y) pairs, x first here unlike ChromaPoint. Point i takes bytes
// 4i to 4i+3, x then y, each a 16-bit fraction with the high byte first, and byte 25 holds the
// number of points. Six points fill bytes 0 to 23; a seventh would run over the count.
DevicePrimaries Primaries(const std::vector<std::pair<double, double>>& xy)
{
    DevicePrimaries primaries;
    const auto put = [&primaries](size_t offset, double value) {
        // The cast truncates: 0.40 * 65536 = 26214.4 becomes 26214, stored as 0x66 0x66. A value
        // of 1.0 would not fit in 16 bits, so coordinates stay below it.
        const auto word = static_cast<uint16_t>(value * 65536);
        primaries.bytes[offset] = static_cast<uint8_t>(word >> 8);
        primaries.bytes[offset + 1] = static_cast<uint8_t>(word & 0xFF);
    };
    for (size_t i = 0; i < xy.size(); ++i) {
        put(4 * i, xy[i].first);
        put(4 * i + 2, xy[i].second);
    }
    primaries.bytes[25] = static_cast<uint8_t>(xy.size());
    return primaries;
}

// A triangle around D65, well inside the visible gamut (x, y).
const std::vector<std::pair<double, double>> kTriangle = {{0.40, 0.35}, {0.30, 0.40}, {0.28, 0.27}};

// A coordinate as the record holds it.
double Stored(double value) { return std::floor(value * 65536) / 65536; }

// Where the line from D65 towards the point leaves the triangle.
ChromaPoint WhereItLeavesTheTriangle(ChromaPoint target)
{
    // Tries the edges in turn, the modulo closing the last one back to the first corner. With D65
    // at about (0.313, 0.329) and a target of x 1.0 at the same height, the edge between (0.28,
    // 0.27) and (0.40, 0.35) is hit near x 0.37.
    for (size_t i = 0; i < kTriangle.size(); ++i) {
        // Uses the truncated corners, as the record does: truncation can shift a coordinate by
        // almost 1/65536, about 1.5e-5, which is more than the 1e-6 the tests allow.
        const double ax = Stored(kTriangle[i].first);
        const double ay = Stored(kTriangle[i].second);
        const double bx = Stored(kTriangle[(i + 1) % kTriangle.size()].first);
        const double by = Stored(kTriangle[(i + 1) % kTriangle.size()].second);
        const double rx = target.x - kD65WhitePoint.x;
        const double ry = target.y - kD65WhitePoint.y;
        const double sx = bx - ax;
        const double sy = by - ay;
        // Cross product of the line and the edge. Zero means they are parallel, and it would be
        // divided by below.
        const double d = rx * sy - ry * sx;
        if (d == 0.0)
            continue;
        // t runs from D65 (0) to the target (1), u along the edge from corner a (0) to corner b
        // (1); both in range means the two segments cross. A target inside the triangle gives no
        // crossing and ends in the failure below.
        const double t = ((ax - kD65WhitePoint.x) * sy - (ay - kD65WhitePoint.y) * sx) / d;
        const double u = ((ax - kD65WhitePoint.x) * ry - (ay - kD65WhitePoint.y) * rx) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
            return ChromaPoint{kD65WhitePoint.y + t * ry, kD65WhitePoint.x + t * rx};
    }
    ADD_FAILURE() << "the line does not leave the triangle";
    return ChromaPoint{};
}

std::string Shown(const CCtrlEditDouble* edit) { return edit->text().toStdString(); }
std::string TwoDecimals(double value) { return QString::number(value, 'f', 2).toStdString(); }

// The darkest grey in the 5 x 5 square around a pixel.
int Darkest(const QImage& image, ClientPixel at)
{
    // The square reaches two pixels each way, so the caller has to pass a pixel at least that far
    // from the image border.
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(at.x + dx, at.y + dy)));
    return darkest;
}

TEST(ColorSpaceCtrlTest, FirstColourDrawsOneMarkerAndShowsItsCoordinates)
{
    Fixture f;
    f.ctrl->SetColour(kThree[0]);
    // A single colour is not a selection within a list, hence -1 although its marker exists.
    EXPECT_EQ(f.ctrl->GetSelectedIndex(), -1);
    ASSERT_EQ(f.ctrl->Model().Markers().size(), 1u);
    const QImage image = f.Painted();
    EXPECT_EQ(f.At(image, f.PixelOf(kThree[0])), kWhite);
    // The other points show the diagram, not a marker.
    EXPECT_NE(f.At(image, f.PixelOf(kThree[2])), kWhite);
    EXPECT_EQ(Shown(f.ctrl->EditX()), "0.20");
    EXPECT_EQ(Shown(f.ctrl->EditY()), "0.60");
    EXPECT_TRUE(f.picks.empty());

    // A larger control draws the marker where its chromaticity is now.
    f.ctrl->resize(640, 520);
    const QImage larger = f.Painted();
    EXPECT_EQ(larger.size(), QSize(640, 520));
    EXPECT_EQ(f.At(larger, f.PixelOf(kThree[0])), kWhite);
}

TEST(ColorSpaceCtrlTest, ClicksMoveTheOnlyMarkerOrTheOneHit)
{
    struct Case {
        bool touch;
        int offset;           // from marker 2, within the radius or not
        int expectedSelected; // the marker that moves to the click
    };
    // The offsets bracket the hit radius: with a mouse 4 pixels still hits marker 2 and 7 misses
    // it, with touch 7 hits and 10 misses. On a miss the marker selected beforehand, 0, moves to
    // the click instead.
    const Case cases[] = {{false, 4, 2}, {false, 7, 0}, {true, 7, 2}, {true, 10, 0}};
    CApplicationState& state = GetApplicationState();
    // The touch flag lives in state shared beyond this test, so the old value is kept and put back
    // after the loop.
    const bool touchBefore = state.IsTouch();
    for (const Case& c : cases) {
        state.SetTouch(c.touch);
        Fixture f;
        f.ctrl->SetColours(kThree, 0);
        const std::vector<ClientPixel> before = f.ctrl->Model().Markers();
        const ClientPixel click{before[2].x + c.offset, before[2].y};
        f.Click(click);
        EXPECT_EQ(f.ctrl->GetSelectedIndex(), c.expectedSelected) << c.touch << " " << c.offset;
        EXPECT_EQ(f.ctrl->Model().Markers()[c.expectedSelected], click);
        // Marker 1 is neither selected nor hit in these cases, so it has to stay put.
        EXPECT_EQ(f.ctrl->Model().Markers()[1], before[1]);
        ASSERT_EQ(f.picks.size(), 1u);
        EXPECT_EQ(f.picks[0], std::make_pair(kControlId, 1));
        const ChromaPoint picked = f.ctrl->GetSelectedPoint();
        EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(picked.x));
        EXPECT_EQ(Shown(f.ctrl->EditY()), TwoDecimals(picked.y));
        EXPECT_EQ(f.At(f.Painted(), click), kWhite);
    }
    state.SetTouch(touchBefore);

    // One marker follows a click anywhere.
    Fixture one;
    one.ctrl->SetColour(kThree[0]);
    const ClientPixel far = one.PixelOf(kThree[2]);
    one.Click(far);
    EXPECT_EQ(one.ctrl->Model().Markers()[0], far);
    EXPECT_EQ(one.picks.size(), 1u);
}

TEST(ColorSpaceCtrlTest, ClickOutsideTheDeviceGamutLandsWhereTheLineFromWhiteLeavesIt)
{
    Fixture f;
    f.ctrl->SetColour(kD65WhitePoint);
    f.ctrl->SetDeviceGamut(Primaries(kTriangle));
    for (const ChromaPoint target : {ChromaPoint{0.60, 0.20}, ChromaPoint{0.10, 0.50}, ChromaPoint{0.45, 0.45}}) {
        const ClientPixel click = f.PixelOf(target);
        f.Click(click);
        // A click lands on a whole pixel, so the target is read back from that pixel; the
        // unrounded coordinate could miss the 1e-6 tolerance.
        const ChromaPoint asked = f.ctrl->Model().ToChromaticity(click.x, click.y);
        const ChromaPoint expected = WhereItLeavesTheTriangle(asked);
        const ChromaPoint got = f.ctrl->GetSelectedPoint();
        EXPECT_NEAR(got.x, expected.x, 1e-6) << target.x << "," << target.y;
        EXPECT_NEAR(got.y, expected.y, 1e-6) << target.x << "," << target.y;
        EXPECT_EQ(f.ctrl->Model().Markers()[0], f.PixelOf(expected));
        EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(expected.x));
        EXPECT_EQ(Shown(f.ctrl->EditY()), TwoDecimals(expected.y));
    }
}

// Sees what the x edit shows when its commit reaches the control.
class CommitWatcher : public QObject {
public:
    explicit CommitWatcher(const CCtrlEditDouble* edit) : m_edit(edit) {}
    std::vector<std::string> shownAtCommit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An event filter runs before the watched object's own handling, so the text is captured
        // after the edit has limited the number and before the control pulls the point into the
        // gamut.
        if (event->type() == ControlNotifyEvent::TypeOf(CColorSpaceCtrl::kSetColourMessage))
            shownAtCommit.push_back(Shown(m_edit));
        // The base class returns false, which lets the event go on to the control; swallowing it
        // would stop the commit.
        return QObject::eventFilter(watched, event);
    }

private:
    const CCtrlEditDouble* m_edit;
};

TEST(ColorSpaceCtrlTest, TypedXIsLimitedByTheEditThenKeptInTheGamut)
{
    Fixture f;
    f.ctrl->SetColour(kD65WhitePoint);
    f.ctrl->SetDeviceGamut(Primaries(kTriangle));
    // Typing x is meant to leave y as it was, so y is kept here to build the target of the line.
    const double y = f.ctrl->GetSelectedPoint().y;
    CommitWatcher watcher(f.ctrl->EditX());
    f.ctrl->installEventFilter(&watcher);

    f.ctrl->EditX()->selectAll();
    QTest::keyClicks(f.ctrl->EditX(), "1.5");
    QTest::keyClick(f.ctrl->EditX(), Qt::Key_Return);

    ASSERT_EQ(watcher.shownAtCommit.size(), 1u);
    EXPECT_EQ(watcher.shownAtCommit[0], "1.00");
    // Two limits apply in turn: the edit cuts 1.5 to 1.00, then the control moves the point with x
    // 1.0 back towards D65 until it meets the triangle.
    const ChromaPoint expected = WhereItLeavesTheTriangle(ChromaPoint{y, 1.0});
    const ChromaPoint got = f.ctrl->GetSelectedPoint();
    EXPECT_NEAR(got.x, expected.x, 1e-6);
    EXPECT_NEAR(got.y, expected.y, 1e-6);
    EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(expected.x));
    EXPECT_EQ(Shown(f.ctrl->EditY()), TwoDecimals(expected.y));
    // Both corrections together still amount to one notification.
    ASSERT_EQ(f.picks.size(), 1u);
    EXPECT_EQ(f.picks[0], std::make_pair(kControlId, 1));
    f.ctrl->removeEventFilter(&watcher);
}

TEST(ColorSpaceCtrlTest, SeveralMarkersAreRedBeforeWhiteSelectedGreenAfterJoinedByArrows)
{
    // Both fixtures of this test have the same size, so a pixel computed for one image addresses
    // the same spot in the other.
    Fixture f(426, 436);
    f.ctrl->SetColours(kThree, 1);
    EXPECT_EQ(f.ctrl->GetSelectedIndex(), 1);
    EXPECT_EQ(Shown(f.ctrl->EditX()), "0.30");
    EXPECT_EQ(Shown(f.ctrl->EditY()), "0.45");
    const QImage image = f.Painted();
    EXPECT_EQ(f.At(image, f.PixelOf(kThree[0])), kRed);
    EXPECT_EQ(f.At(image, f.PixelOf(kThree[1])), kWhite);
    EXPECT_EQ(f.At(image, f.PixelOf(kThree[2])), kGreen);

    // The arrows: dark half-way between the markers, and not without them.
    Fixture plain(426, 436);
    plain.ctrl->SetColour(ChromaPoint{0.1, 0.1});
    const QImage without = plain.Painted();
    for (size_t i = 0; i + 1 < kThree.size(); ++i) {
        const ClientPixel a = f.PixelOf(kThree[i]);
        const ClientPixel b = f.PixelOf(kThree[i + 1]);
        const ClientPixel middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Integer halving can put the midpoint beside the line, hence the search around it. The
        // second check compares with the bare diagram, so a region that is dark by itself cannot
        // pass for an arrow.
        EXPECT_LT(Darkest(image, middle), 90) << i;
        EXPECT_GT(Darkest(without, middle), Darkest(image, middle) + 60) << i;
    }
}

TEST(ColorSpaceCtrlTest, ModeOneDrawsNoMarkersYetPicksAndModeTwoIgnoresClicks)
{
    Fixture f;
    f.ctrl->SetColour(kThree[0]);
    f.ctrl->SetMode(1);
    EXPECT_NE(f.At(f.Painted(), f.PixelOf(kThree[0])), kWhite);
    const ClientPixel click = f.PixelOf(kThree[2]);
    f.Click(click);
    EXPECT_EQ(f.picks.size(), 1u);
    EXPECT_EQ(f.ctrl->Model().Markers()[0], click);
    // The pick moved the marker in the model, yet mode 1 keeps it out of the picture.
    EXPECT_NE(f.At(f.Painted(), click), kWhite);
    EXPECT_TRUE(f.ctrl->EditX()->isEnabled());

    f.ctrl->SetMode(2);
    EXPECT_FALSE(f.ctrl->EditX()->isEnabled());
    EXPECT_FALSE(f.ctrl->EditY()->isEnabled());
    const ClientPixel ignored = f.PixelOf(kThree[1]);
    f.Click(ignored);
    EXPECT_EQ(f.picks.size(), 1u);
    EXPECT_EQ(f.ctrl->Model().Markers()[0], click);

    f.ctrl->SetMode(0);
    EXPECT_TRUE(f.ctrl->EditX()->isEnabled());
    // Back in mode 0 the marker shows at the pixel picked in mode 1, so that pick was stored
    // although it was not drawn.
    EXPECT_EQ(f.At(f.Painted(), click), kWhite);
}

TEST(ColorSpaceCtrlTest, DragRepaintsOnlyTheMarkerSquaresFromTheCache)
{
    Fixture f;
    f.ctrl->SetColour(kThree[0]);
    // Handles pending paints now, so that later changes in the window come from the drag.
    QCoreApplication::processEvents();
    const ClientPixel start = f.PixelOf(kThree[0]);
    const ClientPixel end = f.PixelOf(kThree[2]);
    QTest::mousePress(f.ctrl.get(), Qt::LeftButton, {}, QPoint(start.x, start.y));
    QTest::mouseMove(f.ctrl.get(), QPoint(end.x, end.y));
    QTest::mouseRelease(f.ctrl.get(), Qt::LeftButton, {}, QPoint(end.x, end.y));
    EXPECT_EQ(f.ctrl->Model().Markers()[0], end);
    // Press, move and release together give two picks, not three.
    EXPECT_EQ(f.picks.size(), 2u);
    EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(f.ctrl->GetSelectedPoint().x));

    // What the window shows: the old square back as the diagram, the marker
    // at its new place.
    QCoreApplication::processEvents();
    // Reads the window itself; grab() would redraw everything and hide an old square left
    // unrestored.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(f.ctrl->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // If the sizes differ, as they also do with a device pixel ratio other than 1, pixel positions
    // would not match.
    if (shown.size() != f.ctrl->size())
        GTEST_SKIP() << "the platform shows no window contents";
    // A full repaint is the reference: after the partial one, the old square must hold the same
    // diagram pixel.
    EXPECT_EQ(f.At(shown, start), f.At(f.Painted(), start));
    EXPECT_NE(f.At(shown, start), kWhite);
    EXPECT_EQ(f.At(shown, end), kWhite);
}

} // namespace
