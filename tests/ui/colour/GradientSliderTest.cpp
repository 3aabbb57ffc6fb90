#include "ui/colour/GradientSlider.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CCTSlider.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/LuminositySlider.h"
#include "ui/kit/ColourRef.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 350;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

// A slider as a pane holds it, what it tells its owner recorded.
template <typename Slider>
struct Fixture {
    explicit Fixture(std::unique_ptr<Slider> made, int id) : slider(std::move(made))
    {
        slider->SetControlId(id);
        slider->SetNotifyHandler([this](int controlId, int param) { notes.emplace_back(controlId, param); });
        slider->resize(kWidth, kHeight);
        slider->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    }

    QImage Painted() const { return slider->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    int RowOf(double value) const { return static_cast<int>(std::lround(slider->Model().RowOf(value))); }
    int ThumbRow() const { return slider->Model().ThumbRow(); }
    int Centre() const { return slider->Model().ThumbColumn(); }

    std::unique_ptr<Slider> slider;
    std::vector<std::pair<int, int>> notes;
};

struct Temperature : Fixture<CCCTSlider> {
    Temperature()
        : Fixture(std::make_unique<CCCTSlider>(20, 600, CGradientSlider::kPickerValueChangedMessage, Qt::white), 30)
    {
    }
};

struct Intensity : Fixture<CLuminositySlider> {
    Intensity()
        : Fixture(std::make_unique<CLuminositySlider>(0, 100, 50, CGradientSlider::kPickerValueChangedMessage,
                                                      Qt::white),
                  20)
    {
    }
};

QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(uint32_t colourRef) { return FromColourRef(colourRef).rgb() & 0xFFFFFF; }

TEST(GradientSliderTest, PressAndDragTellTheOwnerAndMoveTheValue)
{
    TestQtApp();
    Temperature t;
    t.slider->SetValue(300);
    EXPECT_TRUE(t.notes.empty()); // the owner's own change is not echoed

    // Above the thumb at 300, a press at 250: one page step.
    QTest::mouseClick(t.slider.get(), Qt::LeftButton, {}, QPoint(0, t.RowOf(250)));
    EXPECT_EQ(t.slider->GetValue(), 290);
    EXPECT_EQ(t.notes, (std::vector<std::pair<int, int>>{{30, 0}}));

    // On the thumb: a drag, which runs to the ends and no further.
    t.notes.clear();
    QTest::mousePress(t.slider.get(), Qt::LeftButton, {}, QPoint(t.Centre(), t.ThumbRow()));
    EXPECT_TRUE(t.notes.empty());
    QTest::mouseMove(t.slider.get(), QPoint(t.Centre(), -40));
    EXPECT_EQ(t.slider->GetValue(), 20);
    QTest::mouseMove(t.slider.get(), QPoint(t.Centre(), kHeight + 40));
    EXPECT_EQ(t.slider->GetValue(), 600);
    QTest::mouseMove(t.slider.get(), QPoint(t.Centre(), 175));
    EXPECT_EQ(t.slider->GetValue(), 310);
    QTest::mouseRelease(t.slider.get(), Qt::LeftButton, {}, QPoint(t.Centre(), 175));
    EXPECT_EQ(t.notes, (std::vector<std::pair<int, int>>(3, {30, 0})));

    // With the button up, a move is no drag.
    QTest::mouseMove(t.slider.get(), QPoint(t.Centre(), 20));
    EXPECT_EQ(t.slider->GetValue(), 310);
    EXPECT_EQ(t.notes.size(), 3u);
}

TEST(GradientSliderTest, TheIntensitySliderGrowsUpwardsInTenths)
{
    TestQtApp();
    Intensity f;
    f.slider->ShowThumb(true);
    QTest::mousePress(f.slider.get(), Qt::LeftButton, {}, QPoint(f.Centre(), f.ThumbRow()));
    QTest::mouseMove(f.slider.get(), QPoint(f.Centre(), 100));
    QTest::mouseRelease(f.slider.get(), Qt::LeftButton, {}, QPoint(f.Centre(), 100));
    // Row 100 of 350: (350 - 100 - 8) / 334 of the way up, to a tenth.
    EXPECT_NEAR(f.slider->GetValue(), 72.5, 1e-9);
    EXPECT_EQ(f.notes, (std::vector<std::pair<int, int>>{{20, 0}}));

    // A press below the thumb: five percent less.
    QTest::mouseClick(f.slider.get(), Qt::LeftButton, {}, QPoint(0, kHeight - 20));
    EXPECT_NEAR(f.slider->GetValue(), 70, 1e-9);
    // Page Up at 98 %: 103 rounds to 105, held at 100.
    f.slider->SetValue(98);
    EXPECT_TRUE(f.slider->Step(5));
    EXPECT_EQ(f.slider->GetValue(), 100);
}

TEST(GradientSliderTest, TheTemperatureGradientShowsEachRowsColourAndTheLimits)
{
    TestQtApp();
    ASSERT_TRUE(LoadDiagramPicture());
    const CCieDiagram& diagram = GetCieDiagram();
    Temperature t;
    t.slider->AddRange(153, 370);
    t.slider->SetValue(500);

    QImage image = t.Painted();
    // The margins in the background colour, the track in the Planckian colours.
    EXPECT_EQ(Rgb(image, 2, 3), kWhite);
    EXPECT_EQ(Rgb(image, 2, kHeight - 3), kWhite);
    EXPECT_EQ(Rgb(image, 2, 8), Rgb(diagram.GetColourAtTemperature(20)));
    EXPECT_EQ(Rgb(image, 2, 175), Rgb(diagram.GetColourAtTemperature(310)));
    EXPECT_NE(Rgb(image, 2, 8), Rgb(image, 2, 341));

    // Free: the limits dashed; held inside them: solid.
    const int bound = t.RowOf(153);
    int black = 0;
    for (int x = 0; x < kWidth; ++x)
        black += Rgb(image, x, bound) == kBlack ? 1 : 0;
    EXPECT_GT(black, 0);
    EXPECT_LT(black, kWidth);

    t.slider->SetConstrainToRanges(true);
    EXPECT_EQ(t.slider->GetValue(), 370);
    t.slider->SetValue(300);
    image = t.Painted();
    for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Rgb(image, x, bound), kBlack);
        EXPECT_EQ(Rgb(image, x, t.RowOf(370)), kBlack);
    }
    // The thumb: white inside, outlined in black at its corners.
    const int row = t.RowOf(300);
    EXPECT_EQ(Rgb(image, t.Centre(), row), kWhite);
    EXPECT_EQ(Rgb(image, t.Centre(), row - 6), kBlack);
    EXPECT_EQ(Rgb(image, t.Centre() + 6, row), kBlack);
}

TEST(GradientSliderTest, TheIntensityRampIsGreyFromWhiteToBlack)
{
    TestQtApp();
    Intensity f;
    const QImage image = f.Painted();
    EXPECT_EQ(Rgb(image, 3, 8), kWhite);
    EXPECT_EQ(qGray(image.pixel(3, 175)), 127);
    EXPECT_EQ(Rgb(image, 3, 341), 0x010101u);
    // The thumb is hidden until the owner or the user shows it.
    EXPECT_EQ(qGray(image.pixel(f.Centre(), 175)), 127);
    f.slider->ShowThumb(true);
    EXPECT_EQ(Rgb(f.Painted(), f.Centre(), 175), kWhite);
}

TEST(GradientSliderTest, ADragLeavesTheGradientCachedAndRestoresTheThumbsStrip)
{
    TestQtApp();
    Temperature t;
    t.slider->SetValue(300);
    QCoreApplication::processEvents();
    const qint64 painted = t.slider->Background().cacheKey();
    const int from = t.ThumbRow();
    QTest::mousePress(t.slider.get(), Qt::LeftButton, {}, QPoint(t.Centre(), from));
    QTest::mouseMove(t.slider.get(), QPoint(t.Centre(), 60));
    QTest::mouseRelease(t.slider.get(), Qt::LeftButton, {}, QPoint(t.Centre(), 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(t.slider->Background().cacheKey(), painted);

    // A change of ranges paints the gradient anew.
    t.slider->AddRange(153, 370);
    QCoreApplication::processEvents();
    EXPECT_NE(t.slider->Background().cacheKey(), painted);

    // What the window shows: the old place back as gradient, the thumb at the new one.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(t.slider->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != t.slider->size())
        GTEST_SKIP() << "the platform shows no window contents";
    EXPECT_EQ(Rgb(shown, t.Centre(), from), Rgb(shown, 2, from));
    EXPECT_EQ(Rgb(shown, t.Centre(), t.ThumbRow()), kWhite);
}

} // namespace
