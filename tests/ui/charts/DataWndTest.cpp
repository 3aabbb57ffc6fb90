// The data label's window offscreen: made by its first placing, shown and
// hidden with its rows, drawn into its owner's picture.
#include "ui/charts/DataWnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "tests/support/QtApp.h"

namespace {

// One row under key 0 with both axis names left empty; the two values are enough to give the label
// a size.
DataLabelRows OneRow()
{
    DataLabelRow row;
    row.name = "Red";
    row.valueX = "1.5";
    row.valueY = "20";
    return DataLabelRows{{0, row}};
}

TEST(DataWndTest, RowsShowTheWindowAndNoRowsHideIt)
{
    TestQtApp();
    QWidget owner;
    owner.resize(400, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    CDataWnd label(0xFF00FF00, 0xFF000000);
    // No window before the first placing.
    EXPECT_FALSE(label.ShowOrHide());
    EXPECT_FALSE(label.UpdateRows(OneRow(), owner, 100));
    EXPECT_FALSE(label.Exists());

    // Rows go in before the first placing, since Place works out the position from the size they
    // give.
    label.Rows() = OneRow();
    ASSERT_TRUE(label.Place(owner, 100, true));
    ASSERT_TRUE(label.Exists());
    EXPECT_EQ(label.parentWidget(), &owner);
    EXPECT_TRUE(label.geometry().isEmpty()) << "placing shows nothing yet";
    ASSERT_TRUE(label.ShowOrHide());
    EXPECT_TRUE(label.isVisible());
    // The cursor at 100 lies in the left half of the 400-wide owner, so the label starts 6 to its
    // right.
    EXPECT_EQ(label.geometry().left(), 106);
    const LabelRect& size = label.Layout().GetSizeRect();
    EXPECT_EQ(label.geometry().size(), QSize(size.Width(), size.Height()));

    // An empty update hides the window but does not replace the stored rows, unlike clearing them
    // through Rows() further down.
    EXPECT_FALSE(label.UpdateRows({}, owner, 300));
    EXPECT_TRUE(label.isHidden());
    // The rows it had stay for the next showing.
    EXPECT_EQ(label.Layout().Rows().size(), 1u);

    EXPECT_TRUE(label.UpdateRows(OneRow(), owner, 300));
    EXPECT_TRUE(label.isVisible());
    // QRect::right() is left + width - 1, hence the + 1. The cursor at 300 is in the right half,
    // so the label ends at 300 - 6 = 294.
    EXPECT_EQ(label.geometry().right() + 1, 294);

    label.Rows().clear();
    // The result stays true although the window gets hidden, so it must not be read as "visible".
    EXPECT_TRUE(label.ShowOrHide());
    EXPECT_TRUE(label.isHidden());
}

TEST(DataWndTest, ItDrawsItsFrameInItsFillColourWhereItIsTold)
{
    TestQtApp();
    QWidget owner;
    owner.resize(400, 200);
    CDataWnd label(0xFF00FF00, 0xFF000000);
    label.Rows() = OneRow();
    ASSERT_TRUE(label.Place(owner, 100, true));
    ASSERT_TRUE(label.ShowOrHide());

    QImage picture(400, 200, QImage::Format_ARGB32_Premultiplied);
    // Each call repaints the picture white first, so that nothing from an earlier drawing can
    // satisfy a check.
    const auto drawAt = [&](int dx, int dy) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        label.DrawTo(dx, dy, painter);
    };
    drawAt(50, 40);
    // Two pixels in is past the border and before the line sample, which starts at 3, so only the
    // fill shows there. The next two checks look just left of the label and just below it.
    EXPECT_EQ(picture.pixelColor(52, 42), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(48, 42), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(52, 40 + label.height() + 1), QColor(Qt::white));

    label.SetFillColour(0xFFFF0000, false);
    drawAt(0, 0);
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(255, 0, 0));
}

} // namespace
