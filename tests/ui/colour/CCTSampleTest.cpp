/*
 * Drives the real sample widget, reading its pixels from a grab and its notifications from a
 * recording handler. Each test builds its own Fixture, which starts the Qt application, loads the
 * diagram picture and shows a 40 by 60 widget, so the halves meet at row 30. Colours are compared
 * without their alpha byte, on both the grabbed and the expected side.
 */
#include "ui/colour/CCTSample.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <utility>
#include <vector>

#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ColourRef.h"

namespace {

constexpr int kId = 13;
constexpr int kWidth = 40;
constexpr int kHeight = 60;

struct Fixture {
    Fixture()
    {
        TestQtApp();
        LoadDiagramPicture();
        sample = std::make_unique<CCCTSample>(0x572);
        sample->SetControlId(kId);
        // The handler captures this, so a Fixture has to stay where it was built; a moved one
        // would leave the handler writing to the old object's notes.
        sample->SetNotifyHandler([this](int id, int param) { notes.emplace_back(id, param); });
        sample->resize(kWidth, kHeight);
        sample->show();
        // An ASSERT cannot be used in a constructor, so a window that never appears is reported
        // here and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sample.get()));
    }
    QRgb At(int x, int y) const { return sample->grab().toImage().pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<CCCTSample> sample;
    std::vector<std::pair<int, int>> notes;
};

QRgb Rgb(uint32_t colourRef) { return FromColourRef(colourRef).rgb() & 0xFFFFFF; }

TEST(CCTSampleTest, TheTopHalfShowsBeforeAndTheBottomHalfAfter)
{
    Fixture f;
    // The constructor ignores the result of its own load, so it is asserted here, before colours
    // are taken from the diagram.
    ASSERT_TRUE(LoadDiagramPicture());
    ColourValue warm;
    warm.SetMirek(370);
    f.sample->SetBeforeColour(warm);
    f.sample->SetAfterPoint(0.6, 0.33);
    const ColourValue after = f.sample->Model().AfterColour();
    EXPECT_EQ(f.At(20, 10), Rgb(GetCieDiagram().GetColourAtTemperature(370)));
    EXPECT_EQ(f.At(20, 45), Rgb(GetCieDiagram().GetColourAtXY(after.GetX(), after.GetY())));
    EXPECT_NE(f.At(20, 10), f.At(20, 45));
    // A black frame and a black line across the middle.
    EXPECT_EQ(f.At(0, 10), 0u);
    EXPECT_EQ(f.At(kWidth - 1, 45), 0u);
    EXPECT_EQ(f.At(20, kHeight / 2), 0u);
}

int RedPixels(const QImage& image, int top, int bottom)
{
    int red = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
    return red;
}

TEST(CCTSampleTest, NoColourIsCrossedInRed)
{
    Fixture f;
    // Both halves start without colour: red on the diagonals, window colour beside.
    const QRgb window = f.sample->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    QImage image = f.sample->grab().toImage();
    // Two diagonals across a half 40 wide and 30 high give about two red pixels a row or more;
    // asking for 40 leaves room for the frame and the crossing point.
    EXPECT_GE(RedPixels(image, 0, kHeight / 2), kWidth);
    EXPECT_GE(RedPixels(image, kHeight / 2, kHeight), kWidth);
    EXPECT_EQ(f.At(20, 5), window);
    EXPECT_EQ(f.At(20, kHeight - 5), window);

    // Kind 0 is no colour only for the before half; after, it is left unfilled.
    ColourValue none;
    none.SetWord(kColourNone);
    f.sample->SetBeforeColour(none);
    f.sample->SetAfterColour(none);
    image = f.sample->grab().toImage();
    EXPECT_GE(RedPixels(image, 0, kHeight / 2), kWidth);
    // Counting starts one row below the middle, which keeps the dividing line out of the bottom
    // half.
    EXPECT_EQ(RedPixels(image, kHeight / 2 + 1, kHeight), 0);
}

TEST(CCTSampleTest, APressOnTheTopHalfAsksForTheBeforeColour)
{
    Fixture f;
    QTest::mouseClick(f.sample.get(), Qt::LeftButton, {}, QPoint(20, kHeight / 2 + 5));
    QTest::mouseClick(f.sample.get(), Qt::RightButton, {}, QPoint(20, 5));
    EXPECT_TRUE(f.notes.empty());
    // The whole list is compared, so a second notification for one click would fail too.
    QTest::mouseClick(f.sample.get(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(f.notes, (std::vector<std::pair<int, int>>{{kId, 1}}));
}

} // namespace
