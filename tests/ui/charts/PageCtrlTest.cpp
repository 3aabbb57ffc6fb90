// The page button's drawn face: green, lighter while the mouse is over it,
// grey when disabled, black around it, and its arrow turned for the right.
#include "ui/charts/PageCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>

#include "tests/support/QtApp.h"

namespace {

QImage Face(CPageCtrl& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(PageCtrlTest, FaceColourFollowsHoverAndEnabling)
{
    TestQtApp();
    CPageCtrl button(37603, false, true);
    button.resize(32, 32);
    // Inside the face, clear of its outline and of the arrow in the middle.
    const QPoint face(7, 7);
    struct Case {
        const char* what;
        bool enabled;
        bool hover;
        uint32_t colour;
    };
    const Case cases[] = {
        {"enabled", true, false, CPageCtrl::kFaceColour},
        {"under the mouse", true, true, CPageCtrl::kHoverColour},
        {"disabled", false, false, CPageCtrl::kDisabledColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button.setEnabled(c.enabled);
        if (c.hover) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&button, &leave);
        }
        EXPECT_EQ(button.IsHover(), c.hover);
        const QImage image = Face(button);
        EXPECT_EQ(image.pixel(face) | 0xFF000000u, c.colour);
        EXPECT_EQ(image.pixel(0, 16) | 0xFF000000u, 0xFF000000u) << "black border";
    }
}

TEST(PageCtrlTest, RightArrowIsTheLeftOneTurned)
{
    TestQtApp();
    CPageCtrl left(37600, true, false);
    CPageCtrl right(37602, true, true);
    left.resize(32, 32);
    right.resize(32, 32);
    const QImage leftFace = Face(left);
    const QImage turned = Face(right).mirrored(true, true);
    int differing = 0;
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            if (qAbs(qGreen(leftFace.pixel(x, y)) - qGreen(turned.pixel(x, y))) > 60)
                ++differing;
    EXPECT_LT(differing, 8);
    // The arrow is white on the green face.
    EXPECT_EQ(leftFace.pixel(16, 16) | 0xFF000000u, 0xFFFFFFFFu);
}

} // namespace
