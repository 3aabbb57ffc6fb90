// The duration editor over a stand-in grid: the live field it shows and
// where it stands, typing and keys through the window, clicks into the cell,
// the painted duration and how an edit ends.
#include "ui/grids/CustomDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <string>

#include "tests/ui/grids/FakeGridEditorHost.h"

namespace {

struct Bed {
    // The focus checks below mean something only in an active window, so each test confirms that
    // first.
    Bed() { EXPECT_TRUE(host.windowActive); }
    // The field's rectangle in the grid, for the host's font.
    QRect FieldRect(int index) const
    {
        // The metrics come from the host's font, so the expected rectangles scale with whatever
        // font the platform gives.
        const QFontMetrics metrics(host.font());
        const auto rects = DurationEditFields::LayoutFieldRects(
            metrics.horizontalAdvance("00"), metrics.horizontalAdvance("."), metrics.horizontalAdvance("0"),
            metrics.height());
        const GridRect& r = rects[static_cast<size_t>(index)];
        // The editor rectangle starts 4 in and (text offset 4) - 1 + 4 down.
        return QRect(40 + 4 + r.left, 20 + 7 + r.top, r.Width(), r.Height());
    }
    // The host is declared first because the editor takes its address. Members are destroyed in
    // reverse order, so the host also outlives the editor.
    FakeGridEditorHost host;
    CCustomDateTimeCtrl ctrl{&host};
};

TEST(CustomDateTimeCtrlTest, AKeyboardStartShowsTheTypedDigitInTheSecondsField)
{
    Bed bed;
    // The typed 7 replaces the whole seconds value 33 and is padded to two digits. Hours and
    // minutes keep their start values, so 1:02:33 ends as 01:02:07.00.
    bed.host.Begin(bed.ctrl, QPoint(0, 0), "1:02:33", U'7');
    EXPECT_TRUE(bed.ctrl.isVisible());
    EXPECT_TRUE(bed.ctrl.hasFocus());
    EXPECT_FALSE(bed.host.preTranslation);
    EXPECT_EQ(bed.ctrl.text(), "07");
    EXPECT_EQ(bed.ctrl.selectedText(), "07");
    EXPECT_EQ(bed.ctrl.geometry(), bed.FieldRect(DurationEditFields::kSeconds));
    QTest::keyClick(&bed.ctrl, Qt::Key_Return);
    // There is exactly one end call for Enter. Its first flag is true where the text is committed
    // and false after Escape.
    EXPECT_EQ(bed.host.ends, (std::vector<EndCall>{{true, true, false}}));
    EXPECT_EQ(bed.host.committed, std::vector<std::string>{"01:02:07.00"});
    EXPECT_FALSE(bed.ctrl.isVisible());
    EXPECT_TRUE(bed.host.preTranslation);
}

TEST(CustomDateTimeCtrlTest, TypingAndKeysMoveTheLiveFieldWithoutWrapping)
{
    Bed bed;
    bed.host.Begin(bed.ctrl, QPoint(0, 1), "0");
    // Shift+Tab can reach a widget as Tab with a modifier or as Backtab, so both forms are sent.
    // Further steps back must stay on the hours instead of coming round to the tenths.
    QTest::keyClick(&bed.ctrl, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(&bed.ctrl, Qt::Key_Left);
    QTest::keyClick(&bed.ctrl, Qt::Key_Backtab);
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kHours);
    EXPECT_EQ(bed.ctrl.geometry(), bed.FieldRect(DurationEditFields::kHours));
    // Letters, Backspace and the clipboard's shortcut do nothing.
    QTest::keyClicks(&bed.ctrl, "4a6");
    QTest::keyClick(&bed.ctrl, Qt::Key_Backspace);
    QTest::keyClick(&bed.ctrl, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(bed.ctrl.text(), "04");
    // Two digits fill the hours, so the editor moves on to the minutes by itself, with no Tab. The
    // field's widget has to move along with the current field.
    QTest::keyClicks(&bed.ctrl, "45");
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kMinutes);
    EXPECT_EQ(bed.ctrl.geometry(), bed.FieldRect(DurationEditFields::kMinutes));
    QTest::keyClick(&bed.ctrl, Qt::Key_Up);
    QTest::keyClick(&bed.ctrl, Qt::Key_Up);
    EXPECT_EQ(bed.ctrl.text(), "02");
    // Two steps lead from the minutes over the seconds to the tenths. The third has nowhere to go
    // and must not wrap to the hours.
    QTest::keyClick(&bed.ctrl, Qt::Key_Tab);
    QTest::keyClick(&bed.ctrl, Qt::Key_Right);
    QTest::keyClick(&bed.ctrl, Qt::Key_Right);
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kTenths);
    // Down at zero stays at zero; it neither turns to 9 nor borrows from the seconds.
    QTest::keyClick(&bed.ctrl, Qt::Key_Down);
    EXPECT_EQ(bed.ctrl.text(), "0");
    QTest::keyClick(&bed.ctrl, '3');
    std::string text;
    bed.ctrl.GetEditText(text);
    // The tenths field holds one digit, but the text always shows two places, so 3 reads as .30.
    EXPECT_EQ(text, "45:02:00.30");
    // Tab and the arrows belong to the fields here, so none may reach the grid and move its
    // selection.
    EXPECT_TRUE(bed.host.forwarded.empty());
}

TEST(CustomDateTimeCtrlTest, EscapeCancelsAndLosingTheFocusDoesNotEnd)
{
    Bed bed;
    bed.host.Begin(bed.ctrl, QPoint(0, 0), "5", U'9');
    // Unlike the text editor, which commits when the focus leaves, this one keeps the edit open
    // and reports no end.
    bed.host.other->setFocus();
    EXPECT_TRUE(bed.ctrl.IsEditing());
    EXPECT_TRUE(bed.host.ends.empty());
    bed.ctrl.FocusEditor();
    QTest::keyClick(&bed.ctrl, Qt::Key_Escape);
    EXPECT_EQ(bed.host.ends, (std::vector<EndCall>{{false, true, false}}));
    EXPECT_TRUE(bed.host.committed.empty());
    EXPECT_FALSE(bed.ctrl.IsEditing());
}

TEST(CustomDateTimeCtrlTest, AClickIntoTheCellCommitsTheFieldAndMovesToTheClickedOne)
{
    Bed bed;
    bed.host.Begin(bed.ctrl, QPoint(0, 0), "0:00:00", U'2');
    const QRect hours = bed.FieldRect(DurationEditFields::kHours);
    // The click is given in grid coordinates, like FieldRect. One pixel in from the corner is
    // surely inside the hours.
    EXPECT_TRUE(bed.ctrl.HandleClickAt(Qt::NoModifier, hours.topLeft() + QPoint(1, 1)));
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kHours);
    EXPECT_EQ(bed.ctrl.geometry(), hours);
    // The single digit typed before the click is not lost: 2 has become the seconds value although
    // the field was never filled.
    EXPECT_EQ(bed.ctrl.Fields().ValueText(), "00:00:02.00");
    // In the cell but on no field: taken, nothing moves.
    EXPECT_TRUE(bed.ctrl.HandleClickAt(Qt::NoModifier, QPoint(155, 40)));
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kHours);
    // This point lies outside the cell, which starts at (40, 20), so the click is left to the
    // caller.
    EXPECT_FALSE(bed.ctrl.HandleClickAt(Qt::NoModifier, QPoint(10, 10)));
}

TEST(CustomDateTimeCtrlTest, ADoubleClickOnAFieldStartsThere)
{
    Bed bed;
    const QRect minutes = bed.FieldRect(DurationEditFields::kMinutes);
    // The start point alone selects the minutes, with no later click. The value is selected too,
    // so the next digit replaces it.
    bed.host.Begin(bed.ctrl, minutes.topLeft() + QPoint(2, 2), "1:02:03");
    EXPECT_EQ(bed.ctrl.Fields().CurrentField(), DurationEditFields::kMinutes);
    EXPECT_EQ(bed.ctrl.text(), "02");
    EXPECT_EQ(bed.ctrl.selectedText(), "02");
}

TEST(CustomDateTimeCtrlTest, TheGridPaintsTheDurationAndTheEditorFollowsTheDataArea)
{
    Bed bed;
    bed.host.Begin(bed.ctrl, QPoint(0, 0), "1:02:03");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read. It needs the host's font set, or the text would not match the metrics measured
        // below.
        QPainter painter(&image);
        painter.setFont(bed.host.font());
        bed.ctrl.DrawEditFrame(painter);
    }
    // The start text stands at the text origin, inside the frame, and nowhere else.
    const QFontMetrics metrics(bed.host.font());
    const QRect text(44, 27, metrics.horizontalAdvance("1:02:03"), metrics.height());
    // Counts the pixels that are not white. QRect's right and bottom are the last pixels inside,
    // hence the inclusive loops.
    auto inkIn = [&image](const QRect& area) {
        int ink = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                ink += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(inkIn(text), 0);
    // The area starts one spare column after the text and stops at 157 and 42, just short of the
    // frame's right and bottom lines, so only stray text could leave ink.
    EXPECT_EQ(inkIn(QRect(QPoint(text.right() + 2, 21), QPoint(157, 42))), 0);
    // Columns 41 to 43 are the gap between the frame's left line at 40 and the text at 44.
    EXPECT_EQ(inkIn(QRect(QPoint(41, 21), QPoint(43, 42))), 0);
    // The data area no longer meets the cell, so clipping leaves nothing of the field to show.
    bed.host.dataArea = QRect(0, 0, 10, 10);
    bed.ctrl.UpdatePositionIfEditing();
    EXPECT_TRUE(bed.ctrl.geometry().isEmpty());
}

} // namespace
