/*
 * Checks the picture controls from the inside out: the colour matrices and state choice, the
 * composed picture set, then the button and static widgets, their tooltips and the memory drawing
 * surface. Pictures come from a fake resource provider installed globally for one test, so a test
 * without that scope sees loading fail. Widgets are mostly painted into images and fed events
 * directly, then asked which picture they chose or what its pixels are. Only the tooltip tests
 * show windows and wait in real time. Tests with widgets call TestQtApp first, since Qt needs an
 * application object before a widget is built.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QPointingDevice>
#include <QPrinter>

#include <filesystem>
#include <fstream>

#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/GdipButton.h"
#include "ui/kit/GdipPictureSet.h"
#include "ui/kit/GdipPictureState.h"
#include "ui/kit/GdipPictureTooltip.h"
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
        // A null image is how a missing resource looks to the loader.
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
    // Clearing the provider matters to other tests: some rely on none being installed and expect
    // LoadImage to fail.
    ~ResourcesScope() { SetPictureResources(nullptr); }
};

// Rendering into an image makes the widget paint at once, without being shown. The image is thrown
// away; tests look at the state the painting left in the widget.
void Paint(QWidget& widget)
{
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&target);
}

// A mouse of the test's own, gone before the application: the process-wide
// default device would outlive it.
QPointingDevice& TestMouse()
{
    // Made on first use and parented to the application object, which deletes it with its other
    // children.
    static QPointingDevice* mouse = nullptr;
    if (mouse == nullptr)
        mouse = new QPointingDevice("test mouse", 4711, QInputDevice::DeviceType::Mouse,
                                    QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                    QString(), QPointingDeviceUniqueId(), &TestQtApp());
    return *mouse;
}

// Delivers the event synchronously, so its effect can be checked on the next line. A release still
// names the left button as its cause but reports no button as held, the way Qt describes a real
// one.
void Press(QAbstractButton& button, QEvent::Type type)
{
    const QPointF at(2, 2);
    QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                      &TestMouse());
    QApplication::sendEvent(&button, &event);
}

} // namespace

// Each channel is scaled, offset and rounded while alpha passes through. For the hot matrix 100
// gives 117.75, so 118 or 0x76; for grey, full red gives 0.30 * 255 = 76.5, so 77 or 0x4D in all
// three channels.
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
    // The first move starts tracking and returns true; further moves return false until the mouse
    // leaves, so tracking is requested once per visit.
    EXPECT_TRUE(state.MouseMove());
    EXPECT_FALSE(state.MouseMove());
    state.MouseHover();
    EXPECT_EQ(state.Choose(false), GdipPicture::NormalHot);
    // Pressed wins over hot, and below the disabled kind wins over pressed.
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
    // Without an alternate picture the request is ignored, so the alternate has to be announced
    // before toggle mode is switched on.
    state.SetToggleMode(true);
    EXPECT_FALSE(state.ToggleMode());
    state.SetHasAlternate(true);
    state.SetToggleMode(true);
    EXPECT_EQ(state.Current(), GdipPicture::Alternate);
    // The set changes on the step from released to pressed, not on each call. Repeated pressed
    // calls are repaints of one press and must keep the picture, or it would flicker while the
    // button is held.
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
    // The 4 x 4 picture lies at the top left of an 8 x 8 surface, covering pixels 0 to 3. The
    // pressed version is shifted down and right, which clears (0, 0) and fills (4, 4).
    set.Compose(picture, QImage(), QSize(8, 8));
    ASSERT_TRUE(set.HasNormal());
    EXPECT_EQ(set.Get(GdipPicture::Normal).pixel(0, 0), 0xFF646464u);
    EXPECT_EQ(qAlpha(set.Get(GdipPicture::Normal).pixel(6, 6)), 0); // the parent shows through
    EXPECT_EQ(qAlpha(set.Get(GdipPicture::NormalPressed).pixel(0, 0)), 0);
    EXPECT_EQ(set.Get(GdipPicture::NormalPressed).pixel(4, 4), 0xFF646464u);
    EXPECT_EQ(set.Get(GdipPicture::NormalHot).pixel(1, 1), 0xFF767676u);
    // The grey weights 0.30, 0.59 and 0.11 add up to 1, so a colour with equal channels comes out
    // unchanged.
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
    // Loading the same picture a second time must succeed as well, not only the first load.
    EXPECT_TRUE(button.LoadImage(1, "PNG"));
    EXPECT_TRUE(button.LoadAlternateImage(2, "PNG"));
    Paint(button);
    EXPECT_EQ(button.CurrentPicture(), GdipPicture::Normal);
    // The button is 12 wide and the picture 10, so (1, 1) is inside the pressed picture once it is
    // shifted.
    EXPECT_EQ(button.Pictures().Get(GdipPicture::NormalPressed).pixel(1, 1), kNormalColour);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), &TestMouse());
    QApplication::sendEvent(&button, &enter);
    Paint(button);
    EXPECT_EQ(button.CurrentPicture(), GdipPicture::NormalHot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);

    button.SetToggleMode(true);
    // Two paints while down stand for a repaint during one press and must give the same picture.
    // The paint after the release lets the unpressed state be drawn, so that the next round counts
    // as a new press.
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

// Qt delivers the second press of a quick pair as a double click event. The button has to treat it
// as a press, otherwise fast clicking would lose every second click.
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
    // Painting with no picture and no caption has to get through without one.
    Paint(button);
    button.SetTooltipText("", true);
    EXPECT_TRUE(button.toolTip().isEmpty());
    button.SetTooltipText("Add a room", true);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add a room"));
    // Switching the tip off empties what Qt would show, but the text itself is kept and can still
    // be read back.
    button.SetTooltipText("Add a room", false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_EQ(button.TooltipText(), "Add a room");
}

namespace {

// The pixels the button draws itself over a white surface.
int DrawnPixels(CGdipButton& button)
{
    QImage target(button.size(), QImage::Format_ARGB32);
    target.fill(Qt::white);
    // Passing only DrawChildren leaves out the window background, so a pixel that is no longer
    // white was drawn by the button's own painting.
    button.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    int drawn = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            drawn += target.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return drawn;
}

} // namespace

// Without its picture a button with a caption shows the caption, sized to
// it; one with neither stays the bare background.
TEST(GdipButton, AMissingPictureShowsTheCaptionInstead)
{
    TestQtApp();
    CGdipButton bare;
    ASSERT_FALSE(bare.LoadImage(1, "PNG"));
    bare.resize(60, 24);
    EXPECT_EQ(DrawnPixels(bare), 0);

    CGdipButton captioned;
    ASSERT_FALSE(captioned.LoadImage(1, "PNG"));
    captioned.setText(QStringLiteral("Apply"));
    const QSize hint = captioned.sizeHint();
    // The hint must be strictly larger than the bare text, which leaves room around the caption.
    EXPECT_GT(hint.width(), captioned.fontMetrics().horizontalAdvance(QStringLiteral("Apply")));
    EXPECT_GT(hint.height(), captioned.fontMetrics().height());
    captioned.resize(hint);
    EXPECT_GT(DrawnPixels(captioned), 0);

    // A picture, when there is one, wins over the caption.
    ResourcesScope resources;
    CGdipButton pictured;
    pictured.setText(QStringLiteral("Apply"));
    ASSERT_TRUE(pictured.LoadImage(1, "PNG"));
    // The hint is now the size of the picture, 10 x 10, and the caption no longer counts.
    EXPECT_EQ(pictured.sizeHint(), QSize(10, 10));
}

// The display time is ten times the delay, so 800 gives 8000, and a negative delay counts as 0. A
// wrap width of 0 means no wrapping: 500 against a maximum of 500 still fits, 501 wraps at 500,
// and a maximum of 0 sets no limit.
TEST(GdipPictureTooltip, AnAutomaticDelaySetsTheTimesAndLongLinesWrap)
{
    struct Timing {
        int delay;
        int initial;
        int autoPop;
    } timings[] = {{800, 800, 8000}, {2000, 2000, 20000}, {0, 0, 0}, {-5, 0, 0}};
    for (const Timing& t : timings) {
        EXPECT_EQ(GdipPictureTooltip::FromAutomaticDelay(t.delay).initial_ms, t.initial) << t.delay;
        EXPECT_EQ(GdipPictureTooltip::FromAutomaticDelay(t.delay).autoPop_ms, t.autoPop) << t.delay;
    }
    struct Wrap {
        int widest;
        int maximum;
        int width;
    } wraps[] = {{499, 500, 0}, {500, 500, 0}, {501, 500, 500}, {9000, 0, 0}};
    for (const Wrap& w : wraps)
        EXPECT_EQ(GdipPictureTooltip::WrapWidth(w.widest, w.maximum), w.width) << w.widest << " " << w.maximum;
}

namespace {

// QToolTip does not hand out its window, so it is looked up among the top-level widgets by the
// name of Qt's internal class. Returns null when no tip is visible.
const QWidget* ShownTip()
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    return nullptr;
}

void Enter(QWidget& widget)
{
    const QPointF at(2, 2);
    QEnterEvent enter(at, at, widget.mapToGlobal(at), &TestMouse());
    QApplication::sendEvent(&widget, &enter);
}

void Leave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

} // namespace

TEST(GdipButton, TheTooltipShowsOnlyAfterTheMouseRestedTwoSeconds)
{
    TestQtApp();
    QWidget window;
    window.resize(100, 100);
    auto* button = new CGdipButton(&window);
    button->setGeometry(10, 10, 20, 20);
    button->SetTooltipText("Add a room", true);
    window.show();
    QElapsedTimer rested;
    // The clock starts before the mouse enters, so the measured time can't come out shorter than
    // the real rest. The bound of 1900 leaves 100 ms for a timer that fires a little early.
    rested.start();
    Enter(*button);
    EXPECT_FALSE(QToolTip::isVisible());
    // Seen as soon as it shows: never before the mouse has rested its time.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 30000);
    EXPECT_GE(rested.elapsed(), 1900);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Add a room"));
    Press(*button, QEvent::MouseButtonPress); // a press pops the tip
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 30000);
    Press(*button, QEvent::MouseButtonRelease);
    Leave(*button);

    Enter(*button);
    Leave(*button); // gone before the delay: no tip
    // The delay is real time: a wait past it, however slow the machine, shows
    // the tip of a timer left running.
    QTest::qWait(2300);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(GdipStatic, TheTooltipShowsAtOnceAndWrapsLongTextsAtTheMaximumWidth)
{
    TestQtApp();
    QWidget window;
    window.resize(100, 100);
    auto* mark = new CGdipStatic(&window);
    mark->setGeometry(10, 10, 16, 16);
    window.show();
    mark->SetTooltipText("The room's name", true);
    EXPECT_EQ(mark->TooltipShownText(), QStringLiteral("The room's name"));
    // Unlike the button, the static shows its tip while handling the enter event, so the check
    // needs no waiting.
    Enter(*mark);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("The room's name"));
    Leave(*mark);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 30000);

    std::string longText;
    // Sixty words of ten characters make a 600 character line, meant to exceed the maximum width.
    // The tail with angle brackets and an ampersand tests escaping.
    for (int word = 0; word < 60; ++word)
        longText += "luminaire ";
    longText += "<all> & more";
    mark->SetTooltipText(longText, true);
    Enter(*mark);
    const QWidget* tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->width(), CGdipStatic::kTooltipMaxWidth_px);
    // The 40 extra pixels allow for the frame and margins of the tip around the wrapped text.
    EXPECT_LE(tip->width(), CGdipStatic::kTooltipMaxWidth_px + 40);
    EXPECT_GT(tip->height(), 3 * QFontMetrics(QToolTip::font()).height()); // broken into lines
    // The wrapped tip is passed on as markup, so special characters in the text must be escaped to
    // appear literally instead of being read as tags.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;all&gt; &amp; more")));
    Leave(*mark);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 30000);
}

TEST(GdipPicture, PicturesComposedAfterSetBackgroundLieOverIt)
{
    TestQtApp();
    ResourcesScope resources;
    QWidget window;
    window.resize(40, 40);
    auto* button = new CGdipButton(&window);
    button->setGeometry(4, 4, 12, 12);
    auto* mark = new CGdipStatic(&window);
    mark->setGeometry(20, 20, 12, 12);
    QImage parent(40, 40, QImage::Format_ARGB32_Premultiplied);
    parent.fill(Qt::green);
    {
        QPainter painter(&parent);
        painter.fillRect(QRect(4, 4, 12, 12), Qt::red);
        painter.fillRect(QRect(20, 20, 12, 12), Qt::blue);
        // The painter has to be active on the parent's image here, and the parent already painted,
        // because each control takes the part lying under its own geometry. The pictures are
        // loaded only after that, so they are composed over it.
        button->SetBackground(&painter);
        mark->SetBackground(&painter);
    }
    ASSERT_TRUE(button->LoadImage(1, "PNG"));
    ASSERT_TRUE(mark->LoadImage(1, "PNG"));
    Paint(*button);
    Paint(*mark);
    const QImage& normal = button->Pictures().Get(GdipPicture::Normal);
    EXPECT_EQ(normal.pixel(0, 0), kNormalColour);
    // The picture covers 0 to 9 of a 12 pixel control, so the last pixel shows the background
    // taken from the parent: red for the button, blue for the static.
    EXPECT_EQ(normal.pixel(11, 11), QColor(Qt::red).rgb()); // the part of the parent at the button
    // Shifting the pressed picture uncovers the top left pixel, where the background must appear
    // instead of a hole.
    EXPECT_EQ(button->Pictures().Get(GdipPicture::NormalPressed).pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(mark->Pictures().Get(GdipPicture::Disabled).pixel(11, 0), QColor(Qt::blue).rgb());

    CaptureLog();
    // A null painter is reported as a single assert line in the log, and the call returns.
    button->SetBackground(nullptr);
    EXPECT_EQ(LinesContaining("Assert in file GdipButton line").size(), 1u);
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
    // The first paint has already composed pictures from resource 1. Loading another must drop
    // them, or the next paint would go on using the old ones.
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
            // The inner block ends the surface while the painter is still active, since the copy
            // back happens in its destructor. The last argument copies the target in first, which
            // is why untouched pixels inside the rectangle survive.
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

// With no rectangle given, the surface falls back to the painter's clip box when there is one and
// otherwise to the full 20 x 10 image.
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

namespace {

// One PDF page through a memory surface over the printer's painter; draw
// fills a square on it, or nothing.
void PrintPage(const std::string& path, bool draw)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());
    // A paged device has no pixels to read, so the result is a null image, and the surface below
    // has to work without a buffer.
    EXPECT_TRUE(CMemDC::ReadBack(painter, QRect(0, 0, 40, 40)).isNull()) << "a printer cannot be read back";
    CMemDC memory(&painter, QRect(0, 0, 200, 200), true);
    EXPECT_FALSE(memory.DrawsToMemory());
    EXPECT_EQ(memory.Painter(), &painter) << "the drawing goes straight to the printer";
    EXPECT_TRUE(memory.Rect().isNull());
    if (draw)
        memory->fillRect(QRect(10, 10, 120, 80), Qt::red);
}

} // namespace

TEST(MemDC, OnAPrinterTheDrawingGoesStraightToThePage)
{
    TestQtApp();
    TempFolder folder{"tessary-memdc-print"};
    const std::string blank = folder / "blank.pdf";
    const std::string drawn = folder / "drawn.pdf";
    PrintPage(blank, false);
    PrintPage(drawn, true);
    std::ifstream file(drawn, std::ios::binary);
    std::string head(4, '\0');
    file.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    // Both files come from the same steps except for the one fill, so the extra bytes must come
    // from the square.
    EXPECT_GT(std::filesystem::file_size(drawn), std::filesystem::file_size(blank)) << "the square is on the page";
}

// Leaving the test also runs the destructor with no target, so it has to cope without anything to
// copy to.
TEST(MemDC, ANullTargetIsReportedAndDrawsNowhere)
{
    CMemDC memory(nullptr);
    EXPECT_FALSE(memory.DrawsToMemory());
    EXPECT_EQ(memory.Painter(), nullptr);
}

namespace {

// A parent that paints itself red, and a child that draws a blue corner
// through a copy-first memory surface and leaves the rest as it found it.
class RedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

class CornerChild : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Declared before the surface so that it outlives it: the surface copies its content
        // through this painter when it is destroyed.
        QPainter painter(this);
        CMemDC memory(&painter, rect(), true);
        memory->fillRect(QRect(0, 0, 2, 2), Qt::blue);
    }
};

} // namespace

TEST(MemDC, CopyFirstOnAWidgetStartsFromWhatLiesUnderIt)
{
    TestQtApp();
    RedWindow window;
    window.resize(30, 30);
    auto* child = new CornerChild(&window);
    child->setGeometry(10, 10, 10, 10);
    // Grabbing paints the window first and the child over it. The child sits at (10, 10), so its
    // blue corner covers 10 and 11 in each direction, and (15, 15) is a child pixel it never drew,
    // which must show the window's red.
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(shown.pixel(15, 15), QColor(Qt::red).rgb());
    EXPECT_EQ(shown.pixel(5, 5), QColor(Qt::red).rgb());
}
