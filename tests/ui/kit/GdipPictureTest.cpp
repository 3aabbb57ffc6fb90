#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QPointingDevice>

#include "tests/support/QtApp.h"
#include "ui/kit/GdipButton.h"
#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"
#include "ui/kit/GdipStatic.h"
#include "ui/kit/MemDC.h"
#include "ui/kit/PictureResources.h"

namespace {

constexpr QRgb kNormalColour = 0xFF204080;
constexpr QRgb kAlternateColour = 0xFF808020;

// Resource 1 is a 10 x 10 picture, 2 the alternate one; any other is missing.
struct FakeResources : IPictureResources {
    QImage Load(uint32_t id, const std::string&) override
    {
        if (id != 1 && id != 2)
            return {};
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(id == 1 ? kNormalColour : kAlternateColour);
        return image;
    }
    QImage LoadNamed(const std::string&) override { return {}; }
};

struct ResourcesScope {
    FakeResources resources;
    ResourcesScope() { SetPictureResources(&resources); }
    ~ResourcesScope() { SetPictureResources(nullptr); }
};

void Paint(QWidget& widget)
{
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&target);
}

// A mouse of the test's own, gone before the application: the process-wide
// default device would outlive it.
QPointingDevice& TestMouse()
{
    static QPointingDevice* mouse = nullptr;
    if (mouse == nullptr)
        mouse = new QPointingDevice("test mouse", 4711, QInputDevice::DeviceType::Mouse,
                                    QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                    QString(), QPointingDeviceUniqueId(), &TestQtApp());
    return *mouse;
}

void Press(QAbstractButton& button, QEvent::Type type)
{
    const QPointF at(2, 2);
    QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                      &TestMouse());
    QApplication::sendEvent(&button, &event);
}

} // namespace

TEST(GdipPictureState, TheMatricesBrightenAndGreyAndKeepAlpha)
{
    struct Case {
        uint32_t in;
        const GdipPictureState::ColourMatrix* matrix;
        uint32_t out;
    } cases[] = {
        {0x80000000u, &GdipPictureState::kHotMatrix, 0x800D0D0Du},   // 0.05 added to black
        {0xFF646464u, &GdipPictureState::kHotMatrix, 0xFF767676u},   // 100 * 1.05 + 12.75, rounded
        {0xFFFFFFFFu, &GdipPictureState::kHotMatrix, 0xFFFFFFFFu},   // clamped
        {0x40FF0000u, &GdipPictureState::kGreyMatrix, 0x404D4D4Du},  // 0.30 of red
        {0xFF00FF00u, &GdipPictureState::kGreyMatrix, 0xFF969696u},  // 0.59 of green
        {0xFF0000FFu, &GdipPictureState::kGreyMatrix, 0xFF1C1C1Cu},  // 0.11 of blue
    };
    for (const Case& c : cases)
        EXPECT_EQ(GdipPictureState::ApplyMatrix(c.in, *c.matrix), c.out) << std::hex << c.in;
}

TEST(GdipPictureState, ChoosesByPressHoverAndKind)
{
    GdipPictureState state;
    EXPECT_EQ(state.Choose(false), GdipPicture::Normal);
    EXPECT_TRUE(state.MouseMove());
    EXPECT_FALSE(state.MouseMove());
    state.MouseHover();
    EXPECT_EQ(state.Choose(false), GdipPicture::NormalHot);
    EXPECT_EQ(state.Choose(true), GdipPicture::NormalPressed);
    state.MouseLeave();
    EXPECT_FALSE(state.Tracking());
    EXPECT_EQ(state.Choose(false), GdipPicture::Normal);
    state.SetPictureKind(1);
    EXPECT_EQ(state.Choose(false), GdipPicture::Alternate);
    state.SetPictureKind(2);
    EXPECT_TRUE(state.Disabled());
    EXPECT_EQ(state.Choose(true), GdipPicture::Disabled);
    state.SetPictureKind(0);
    EXPECT_FALSE(state.Disabled());
}

TEST(GdipPictureState, ToggleModeNeedsAnAlternateAndSwitchesOncePerPress)
{
    GdipPictureState state;
    state.SetToggleMode(true);
    EXPECT_FALSE(state.ToggleMode());
    state.SetHasAlternate(true);
    state.SetToggleMode(true);
    EXPECT_EQ(state.Current(), GdipPicture::Alternate);
    EXPECT_EQ(state.Choose(true), GdipPicture::AlternatePressed);
    EXPECT_EQ(state.Choose(true), GdipPicture::AlternatePressed); // drawn again while held
    EXPECT_EQ(state.Choose(false), GdipPicture::Alternate);
    EXPECT_EQ(state.Choose(true), GdipPicture::NormalPressed);
    EXPECT_EQ(state.Choose(false), GdipPicture::Normal);
}

TEST(GdipPictureSet, ComposesShiftedBrightenedAndGreyPicturesLeavingTheRestTransparent)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0xFF646464u);
    GdipPictureSet set;
    set.Compose(picture, QImage(), QSize(8, 8));
    ASSERT_TRUE(set.HasNormal());
    EXPECT_EQ(set.Get(GdipPicture::Normal).pixel(0, 0), 0xFF646464u);
    EXPECT_EQ(qAlpha(set.Get(GdipPicture::Normal).pixel(6, 6)), 0); // the parent shows through
    EXPECT_EQ(qAlpha(set.Get(GdipPicture::NormalPressed).pixel(0, 0)), 0);
    EXPECT_EQ(set.Get(GdipPicture::NormalPressed).pixel(4, 4), 0xFF646464u);
    EXPECT_EQ(set.Get(GdipPicture::NormalHot).pixel(1, 1), 0xFF767676u);
    EXPECT_EQ(set.Get(GdipPicture::Disabled).pixel(1, 1), 0xFF646464u); // grey stays grey
    EXPECT_TRUE(set.Get(GdipPicture::Alternate).isNull());
    set.ForgetNormal();
    EXPECT_FALSE(set.HasNormal());
}

TEST(GdipButton, DrawsTheStatePicturesAndTogglesBetweenTheSets)
{
    TestQtApp();
    ResourcesScope resources;
    CGdipButton button;
    button.resize(12, 12);
    EXPECT_TRUE(button.LoadImage(1, "PNG"));
    EXPECT_TRUE(button.LoadImage(1, "PNG"));
    EXPECT_TRUE(button.LoadAlternateImage(2, "PNG"));
    Paint(button);
    EXPECT_EQ(button.CurrentPicture(), GdipPicture::Normal);
    EXPECT_EQ(button.Pictures().Get(GdipPicture::NormalPressed).pixel(1, 1), kNormalColour);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), &TestMouse());
    QApplication::sendEvent(&button, &enter);
    Paint(button);
    EXPECT_EQ(button.CurrentPicture(), GdipPicture::NormalHot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);

    button.SetToggleMode(true);
    for (GdipPicture expected : {GdipPicture::AlternatePressed, GdipPicture::NormalPressed}) {
        button.setDown(true);
        Paint(button);
        Paint(button);
        EXPECT_EQ(button.CurrentPicture(), expected);
        button.setDown(false);
        Paint(button);
    }
    button.SetPictureKind(2);
    Paint(button);
    EXPECT_EQ(button.CurrentPicture(), GdipPicture::Disabled);
}

TEST(GdipButton, ADoubleClickCountsAsAClick)
{
    TestQtApp();
    CGdipButton button;
    button.resize(12, 12);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    Press(button, QEvent::MouseButtonPress);
    Press(button, QEvent::MouseButtonRelease);
    Press(button, QEvent::MouseButtonDblClick);
    Press(button, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(GdipButton, TooltipTextsAndAMissingPicture)
{
    TestQtApp();
    CGdipButton button;
    EXPECT_FALSE(button.LoadImage(1, "PNG")); // no picture resources installed
    button.resize(12, 12);
    Paint(button);
    button.SetTooltipText("", true);
    EXPECT_TRUE(button.toolTip().isEmpty());
    button.SetTooltipText("Add a room", true);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add a room"));
    button.SetTooltipText("Add a room", false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_EQ(button.TooltipText(), "Add a room");
}

TEST(GdipStatic, ANewPictureIsComposedAgain)
{
    TestQtApp();
    ResourcesScope resources;
    CGdipStatic mark;
    mark.resize(10, 10);
    ASSERT_TRUE(mark.LoadImage(1, "PNG"));
    Paint(mark);
    EXPECT_EQ(mark.Pictures().Get(GdipPicture::Normal).pixel(0, 0), kNormalColour);
    ASSERT_TRUE(mark.LoadImage(2, "PNG"));
    Paint(mark);
    EXPECT_EQ(mark.Pictures().Get(GdipPicture::Normal).pixel(0, 0), kAlternateColour);
    mark.SetPictureKind(2);
    Paint(mark);
    EXPECT_EQ(mark.CurrentPicture(), GdipPicture::Disabled);
}

TEST(MemDC, CollectsTheDrawingAndCopiesItToTheTargetWhenDestroyed)
{
    TestQtApp();
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        {
            CMemDC memory(&painter, QRect(5, 5, 10, 10), true);
            ASSERT_TRUE(memory.DrawsToMemory());
            memory->fillRect(QRect(5, 5, 5, 5), Qt::red); // the target's coordinates
            EXPECT_EQ(target.pixel(6, 6), QColor(Qt::white).rgb()); // nothing copied yet
        }
    }
    EXPECT_EQ(target.pixel(6, 6), QColor(Qt::red).rgb());
    EXPECT_EQ(target.pixel(12, 12), QColor(Qt::white).rgb()); // copied first, so kept
    EXPECT_EQ(target.pixel(2, 2), QColor(Qt::white).rgb());   // outside the rectangle
}

TEST(MemDC, AnEmptyRectangleCoversTheClipBoxOrTheWholeTarget)
{
    TestQtApp();
    QImage target(20, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    {
        CMemDC whole(&painter);
        EXPECT_EQ(whole.Rect(), QRect(0, 0, 20, 10));
    }
    painter.setClipRect(QRect(2, 3, 4, 5));
    CMemDC clipped(&painter);
    EXPECT_EQ(clipped.Rect(), QRect(2, 3, 4, 5));
}

TEST(MemDC, ANullTargetIsReportedAndDrawsNowhere)
{
    CMemDC memory(nullptr);
    EXPECT_FALSE(memory.DrawsToMemory());
    EXPECT_EQ(memory.Painter(), nullptr);
}
