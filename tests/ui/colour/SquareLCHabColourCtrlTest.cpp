/*
 * Sends mouse and keyboard input to the real control and checks that its colour, its two edits and
 * the notes to its owner agree. Each test builds its own Fixture, which shows the control and
 * collects the notes as pairs of control id and parameter. Expected colours come from the same
 * conversions and gamut constraint that the model's tests use. The last test instead compares
 * painted pixels with the CIE diagram, and so needs the program's picture.
 */
#include "ui/colour/SquareLCHabColourCtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ColourMaths.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

constexpr int kId = 40;
constexpr int kWidth = 380;
constexpr int kHeight = 420;

struct Fixture {
    // The order matters: Qt needs its application object before any widget exists, and the diagram
    // loads its picture once, on first use, so it is asked for before the control can paint. The
    // result is ignored here because only the painting test depends on it. The handler captures
    // this, so a Fixture must stay where it was built.
    Fixture()
    {
        TestQtApp();
        LoadDiagramPicture();
        ctrl = std::make_unique<CSquareLCHabColourCtrl>(0x572);
        ctrl->SetControlId(kId);
        ctrl->SetNotifyHandler([this](int id, int param) { notes.emplace_back(id, param); });
        ctrl->resize(kWidth, kHeight);
        ctrl->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    }
    // Converts to a fixed 32-bit format, so the pixel values do not depend on the platform's own.
    // The callers mask off the top byte, which carries no colour.
    QImage Painted() const { return ctrl->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<CSquareLCHabColourCtrl> ctrl;
    std::vector<std::pair<int, int>> notes;
};

ChromaPoint Constrained(ChromaPoint point) { return CGamutBoundary(point).GetPoint(); }
std::string Shown(const CCtrlEditDouble* edit) { return edit->text().toStdString(); }
std::string TwoDecimals(double value) { return QString::number(value, 'f', 2).toStdString(); }

TEST(SquareLCHabColourCtrlTest, AClickAtTheBottomLeftPicksTheCornerKeptInsideTheGamut)
{
    Fixture f;
    // Row 419 is the last one inside the control, one row above the exact corner, so y is -0.1 +
    // 1.05 / 420 = -0.0975 instead of -0.1.
    QTest::mouseClick(f.ctrl.get(), Qt::LeftButton, {}, QPoint(0, kHeight - 1));
    const ChromaPoint corner = f.ctrl->Model().ChromaticityAt(0, kHeight - 1);
    EXPECT_NEAR(corner.x, -0.1, 1e-12);
    EXPECT_NEAR(corner.y, -0.1 + 1.05 / kHeight, 1e-12);
    EXPECT_EQ(f.ctrl->GetColour(), Constrained(corner));
    EXPECT_EQ(f.notes, (std::vector<std::pair<int, int>>{{kId, 1}}));
    // The edits show the colour after the constraint, not the raw point under the mouse.
    EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(f.ctrl->GetColour().x));
    EXPECT_EQ(Shown(f.ctrl->EditY()), TwoDecimals(f.ctrl->GetColour().y));
}

TEST(SquareLCHabColourCtrlTest, ADragToTheRightEdgeGivesHue360)
{
    Fixture f;
    QTest::mousePress(f.ctrl.get(), Qt::LeftButton, {}, QPoint(kWidth / 2, kHeight / 2));
    // Only column 380, one past the last pixel, gives hue 360: column 379 would give about 359.05.
    // Row 210 is halfway down, hence saturation 50.
    QTest::mouseMove(f.ctrl.get(), QPoint(kWidth, kHeight / 2));
    QTest::mouseRelease(f.ctrl.get(), Qt::LeftButton, {}, QPoint(kWidth, kHeight / 2));
    float x = 0;
    float y = 0;
    HueSaturationToXY(360.0f, 50.0f, x, y);
    EXPECT_EQ(f.ctrl->GetColour(), Constrained(ChromaPoint{y, x}));
    // The press and the move each tell the owner once; the release adds nothing.
    EXPECT_EQ(f.notes, (std::vector<std::pair<int, int>>(2, {kId, 1})));
    EXPECT_EQ(Shown(f.ctrl->EditX()), TwoDecimals(f.ctrl->GetColour().x));
}

TEST(SquareLCHabColourCtrlTest, ACommittedEditBecomesTheColourAndTheOwnerHears)
{
    Fixture f;
    f.ctrl->SetColour(ChromaPoint{0.33, 0.31});
    // A colour set from code is not reported to the owner, so the notes checked below come from
    // the edit.
    ASSERT_TRUE(f.notes.empty());
    f.ctrl->EditX()->setFocus();
    // Selecting the old text lets the typed digits replace it instead of being added to it. Return
    // then commits the value, and y keeps its 0.33.
    f.ctrl->EditX()->selectAll();
    QTest::keyClicks(f.ctrl->EditX(), "0.4");
    QTest::keyClick(f.ctrl->EditX(), Qt::Key_Return);
    EXPECT_NEAR(f.ctrl->GetColour().x, 0.4, 1e-9);
    EXPECT_NEAR(f.ctrl->GetColour().y, 0.33, 1e-9);
    ASSERT_FALSE(f.notes.empty());
    EXPECT_EQ(f.notes.back(), (std::pair<int, int>{kId, 1}));
}

TEST(SquareLCHabColourCtrlTest, TheSquareShowsHueAcrossAndSaturationDownWithTheMarker)
{
    Fixture f;
    // Without the picture every lookup gives no colour and the comparison would mean nothing, so
    // the test stops here.
    ASSERT_TRUE(LoadDiagramPicture());
    const CCieDiagram& diagram = GetCieDiagram();
    f.ctrl->SetColour(ChromaPoint{0.33, 0.31});
    const QImage image = f.Painted();
    // Pixels clear of the overlay lines, the edits and the marker: the
    // colour of their whole hue and saturation step.
    struct Case {
        int column;
        int row;
    };
    for (const Case& c : std::vector<Case>{{20, 400}, {60, 20}, {350, 400}, {250, 300}}) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        // Each pixel is taken at its centre and rounded down to a whole step, with saturation
        // steps counted from the bottom. For (20, 400) the hue is floor(20.5 * 360 / 380) = 19,
        // and the step is floor(19.5 * 100 / 420) = 4, so the saturation is 96.
        const double hue = std::floor((c.column + 0.5) * 360 / kWidth);
        const double step = std::floor((kHeight - c.row - 0.5) * 100 / kHeight);
        float x = 0;
        float y = 0;
        HueSaturationToXY(static_cast<float>(hue), static_cast<float>(100 - step), x, y);
        EXPECT_EQ(image.pixel(c.column, c.row) & 0xFFFFFF, FromColourRef(diagram.GetColourAtXY(x, y)).rgb() & 0xFFFFFF);
    }
    // Saturated at the bottom, nearly white at the top.
    EXPECT_GT(qGray(image.pixel(60, 5)), qGray(image.pixel(60, kHeight - 5)));
    // The marker: white in its middle.
    const ClientPixel marker = f.ctrl->Model().Marker();
    EXPECT_EQ(image.pixel(marker.x, marker.y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(marker, f.ctrl->Model().PixelOf(f.ctrl->GetColour()));
}

} // namespace
