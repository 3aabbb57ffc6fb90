/*
 * Exercises three drawing helpers: a hyperlink label, a label that paints nothing but its text,
 * and a bitmap wrapper with a colour key. The rules behind each are checked as plain values first,
 * then through the Qt classes that apply them. Clicks are built by hand and sent straight to the
 * link, whose parent records the click events it receives. Bitmaps come from a fake resource
 * source installed through a global pointer for the length of a test. Link colours are numbers
 * with red in the lowest byte, so 0xFF0000 is blue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>

#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/BitmapDC.h"
#include "ui/kit/BitmapDCRules.h"
#include "ui/kit/HyperLinkClickEvent.h"
#include "ui/kit/HyperLinkState.h"
#include "ui/kit/MyHyperLink.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/TransparentStatic.h"
#include "ui/kit/TransparentStaticFlags.h"

namespace {

// The device is created on first use with the application as its parent, so the application
// deletes it and no test may. Creating it calls TestQtApp, so a caller need not have made the
// application first.
QPointingDevice& TestMouse()
{
    static QPointingDevice* mouse = nullptr;
    if (mouse == nullptr)
        mouse = new QPointingDevice("test mouse", 4712, QInputDevice::DeviceType::Mouse,
                                    QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                    QString(), QPointingDeviceUniqueId(), &TestQtApp());
    return *mouse;
}

// sendEvent delivers synchronously, so the widget's handlers have run by the time this returns and
// the caller can check results at once. The point (1, 1) must lie inside the widget.
void Click(QWidget& widget)
{
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, &TestMouse());
    QApplication::sendEvent(&widget, &press);
    // Qt reports the buttons still held after the event, so a release names LeftButton as its
    // cause but NoButton as the state.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, &TestMouse());
    QApplication::sendEvent(&widget, &release);
}

// A parent that counts the links' click events.
struct LinkParent : QWidget {
    // Ids are kept in order of arrival, and duplicates stay, so comparing the whole vector also
    // catches a click reported twice.
    std::vector<int> clicked;
    bool event(QEvent* event) override
    {
        // The type check makes the cast below valid. Returning true marks the event as handled,
        // and other events go on to QWidget.
        if (event->type() == HyperLinkClickEvent::kType) {
            clicked.push_back(static_cast<HyperLinkClickEvent*>(event)->LinkId());
            return true;
        }
        return QWidget::event(event);
    }
};

// Resource 10 is a 4 x 4 bitmap of the key colour with one red pixel at (0, 0);
// "Named" a 2 x 2 one; any other is missing.
struct FakeResources : IPictureResources {
    // A null image stands for a missing resource. The format has no alpha channel, so transparency
    // in a bitmap made from this image can come only from the colour key.
    QImage Load(uint32_t id, const std::string& type) override
    {
        if (id != 10 || type != "BITMAP")
            return {};
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 128));
        image.setPixel(0, 0, qRgb(255, 0, 0));
        return image;
    }
    QImage LoadNamed(const std::string& name) override
    {
        if (name != "Named")
            return {};
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
};

// Installs its own member as the global source and clears the pointer again before that member
// dies. The destructor sets null instead of restoring an earlier source, so scopes must not be
// nested.
struct ResourcesScope {
    FakeResources resources;
    ResourcesScope() { SetPictureResources(&resources); }
    ~ResourcesScope() { SetPictureResources(nullptr); }
};

} // namespace

// Follows one link from idle blue (0xFF0000) to hovered red (0x0000FF) to visited 0x8F2205, which
// is red 5, green 34, blue 143. The visited colour holds both while the mouse is still over the
// link and after it leaves.
TEST(HyperLinkState, ColoursByStateWithVisitedWinningEvenWhileHovered)
{
    HyperLinkState link;
    EXPECT_EQ(link.TextColour(), 0xFF0000u);
    EXPECT_EQ(link.MouseMove(true), HyperLinkState::Hover::Started);
    // A second move inside the link is no transition, so a caller can tell entering from merely
    // moving.
    EXPECT_EQ(link.MouseMove(true), HyperLinkState::Hover::Unchanged);
    EXPECT_EQ(link.TextColour(), 0x0000FFu);
    EXPECT_EQ(link.Click(), HyperLinkState::ClickAction::OpenUrl);
    EXPECT_EQ(link.TextColour(), 0x8F2205u);
    EXPECT_EQ(link.MouseMove(false), HyperLinkState::Hover::Ended);
    EXPECT_EQ(link.TextColour(), 0x8F2205u);
}

// The second click checks that having been visited does not change the action, and the link counts
// as visited although no address was opened.
TEST(HyperLinkState, NotifyModeNeverOpensTheAddress)
{
    HyperLinkState link;
    EXPECT_TRUE(link.SetNotifyParent(true));
    EXPECT_EQ(link.Click(), HyperLinkState::ClickAction::NotifyParent);
    EXPECT_EQ(link.Click(), HyperLinkState::ClickAction::NotifyParent);
    EXPECT_TRUE(link.Visited());
}

// The link is created with new but belongs to the parent widget, which deletes it at the end of
// the test.
TEST(MyHyperLink, AClickInNotifyModeTellsTheParentAndTurnsTheLinkVisited)
{
    TestQtApp();
    LinkParent parent;
    auto* link = new CMyHyperLink(&parent, 1234);
    link->resize(40, 10);
    link->SetLinkText("www.example.com");
    EXPECT_EQ(link->GetLinkText(), "www.example.com");
    EXPECT_EQ(link->text(), QStringLiteral("www.example.com"));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // This has to come before the click, because a link not set to notify answers a click by
    // opening its address.
    link->SetNotifyParent(true);
    Click(*link);
    EXPECT_EQ(parent.clicked, std::vector<int>{1234});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(5, 34, 143));
    // The enter event starts hovering, yet the palette must keep the visited colour instead of
    // turning red.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), &TestMouse());
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->State().Hovering());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(5, 34, 143));
}

// Text given while tooltips are disabled does not reach the widget, so the same text is set again
// after enabling.
TEST(MyHyperLink, TooltipTextsApplyOnlyWhenEnabled)
{
    TestQtApp();
    CMyHyperLink link;
    link.SetTooltipText("Visit us");
    EXPECT_TRUE(link.toolTip().isEmpty());
    link.EnableTooltip(true);
    link.SetTooltipText("Visit us");
    EXPECT_EQ(link.toolTip(), QStringLiteral("Visit us"));
    EXPECT_EQ(CMyHyperLink::ToColour(0x8F2205), QColor(5, 34, 143));
}

// Word breaking accompanies the plain left, centre and right styles. It is dropped for the centred
// single line, for the ellipsis styles and for the styles 0x4 and 0x8.
TEST(TransparentStaticFlags, StyleBitsBecomeDrawingFlags)
{
    using F = TransparentStaticFlags;
    struct Case {
        uint32_t style;
        uint32_t flags;
    } cases[] = {
        {0, F::DT_LEFT | F::DT_WORDBREAK},
        {F::SS_CENTER, F::DT_CENTER | F::DT_WORDBREAK},
        {F::SS_RIGHT | F::SS_NOPREFIX, F::DT_RIGHT | F::DT_NOPREFIX | F::DT_WORDBREAK},
        {F::SS_CENTERIMAGE, F::DT_VCENTER | F::DT_SINGLELINE},
        {F::SS_ENDELLIPSIS, F::DT_WORD_ELLIPSIS | F::DT_END_ELLIPSIS},
        {F::SS_PATHELLIPSIS, F::DT_WORD_ELLIPSIS | F::DT_PATH_ELLIPSIS},
        {F::SS_ELLIPSISMASK, F::DT_WORD_ELLIPSIS},
        {0x4, F::DT_LEFT},
        {0x8, F::DT_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::DrawFlags(c.style), c.flags) << std::hex << c.style;
}

// The flags are first translated to Qt's, where a single line must exclude word wrap, and then a
// real label is rendered over a green picture.
TEST(TransparentStatic, DrawsOnlyItsTextAndCentresOneLineWithSsCentreImage)
{
    TestQtApp();
    const uint32_t flags = TransparentStaticFlags::DrawFlags(TransparentStaticFlags::SS_CENTERIMAGE);
    const int qtFlags = CTransparentStatic::QtTextFlags(flags);
    EXPECT_TRUE(qtFlags & Qt::AlignVCenter);
    EXPECT_TRUE(qtFlags & Qt::TextSingleLine);
    EXPECT_FALSE(qtFlags & Qt::TextWordWrap);

    CTransparentStatic label(nullptr, TransparentStaticFlags::SS_CENTERIMAGE);
    label.resize(60, 20);
    label.setText(QStringLiteral("Tessary"));
    QImage picture(60, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    // Passing DrawChildren alone leaves out DrawWindowBackground, so render itself fills nothing
    // and a changed corner pixel would come from the label.
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(picture.pixel(0, 0), QColor(Qt::green).rgb()); // no background painted
}

// The first pixel is the key colour (0, 128, 128) and becomes 0, fully transparent. The second
// arrives with alpha 0 and keeps its colour but gets alpha 0xFF.
TEST(BitmapDC, TheColourKeyIsTransparentAndEverythingElseOpaque)
{
    Picture picture{2, 1, {0xFF008080u, 0x00123456u}};
    BitmapDCRules::ApplyColourKey(picture);
    EXPECT_EQ(picture.pixels[0], 0u);
    EXPECT_EQ(picture.pixels[1], 0xFF123456u);
}

// Drawn at (2, 2), the bitmap's red pixel (0, 0) lands on (2, 2), while its key pixel (1, 1) falls
// on (3, 3) and leaves the white there.
TEST(BitmapDC, DrawTransparentLeavesKeyPixelsAndACompletelyKeyedBitmapDrawsNothing)
{
    TestQtApp();
    ResourcesScope resources;
    CBitmapDC bitmap(10u);
    EXPECT_EQ(bitmap.ResourceId(), 10u);
    EXPECT_FALSE(bitmap.HasAlpha());
    const CBitmapDC::BitmapInfo info = bitmap.GetBitmapInfo();
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 4);

    QImage target(8, 8, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before pixels are read and
        // before another painter opens the same image.
        QPainter painter(&target);
        bitmap.DrawTransparent(painter, 2, 2, 4, 4);
    }
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), QColor(Qt::white).rgb());
    {
        QPainter painter(&target);
        // Plain drawing ignores the key, so (1, 1) takes the key colour itself. The 2 x 2 area
        // covers coordinates 0 and 1, which leaves the red pixel at (2, 2) alone.
        bitmap.Draw(painter, 0, 0, 2, 2);
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 128, 128));
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0)); // outside the part drawn

    TempFolder folder("bitmapdc");
    // The same keying must work for a bitmap loaded from a file: with nothing but key pixels, the
    // white target stays unchanged.
    QImage keyed(3, 3, QImage::Format_RGB32);
    keyed.fill(QColor(0, 128, 128));
    ASSERT_TRUE(keyed.save(QString::fromStdString(folder / "keyed.bmp")));
    CBitmapDC fromFile;
    fromFile.LoadBitmapFile(folder / "keyed.bmp");
    QImage clean(3, 3, QImage::Format_ARGB32);
    clean.fill(Qt::white);
    {
        QPainter painter(&clean);
        fromFile.DrawTransparent(painter, 0, 0, 3, 3);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(clean.pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
}

// Errors are thrown as enum values. A case that throws nothing is recorded as a failure, and the
// loop goes on to the next case.
TEST(BitmapDC, FailuresThrowTheirErrorAndASecondLoadKeepsTheFirst)
{
    TestQtApp();
    ResourcesScope resources;
    CBitmapDC empty;
    EXPECT_FALSE(empty.IsLoaded());
    try {
        empty.GetBitmapInfo();
        ADD_FAILURE() << "no throw";
    } catch (CBitmapDC::BitmapDCError error) {
        EXPECT_EQ(error, CBitmapDC::BDE_NotLoaded);
    }
    struct Case {
        const char* label;
        std::function<void()> act;
        CBitmapDC::BitmapDCError expected;
    };
    CBitmapDC loaded(10u);
    // The braces in the first case matter: with parentheses, the line would declare a function
    // named "named" and construct no bitmap. The last case captures "loaded" by reference, so the
    // checks after the loop see the very object whose second load was refused.
    const Case cases[] = {
        {"no name", [] { CBitmapDC named{std::string()}; }, CBitmapDC::BDE_NoName},
        {"missing resource", [] { CBitmapDC missing(99u); }, CBitmapDC::BDE_LoadFailed},
        {"missing file", [] { CBitmapDC file; file.LoadBitmapFile("/no/such.bmp"); }, CBitmapDC::BDE_LoadFailed},
        {"second load", [&] { loaded.LoadBitmap(10); }, CBitmapDC::BDE_AlreadyLoaded},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.label << ": no throw";
        } catch (CBitmapDC::BitmapDCError error) {
            EXPECT_EQ(error, c.expected) << c.label;
        }
    }
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.Width(), 4);
    CBitmapDC named(std::string("Named"));
    EXPECT_EQ(named.Width(), 2);
    // A bitmap loaded by name has no numeric id and reports 0.
    EXPECT_EQ(named.ResourceId(), 0u);
}
