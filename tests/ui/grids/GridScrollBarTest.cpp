/*
 * Checks the grid's scroll bar in two layers: the plain functions that turn a slider action into a
 * scroll code and a code into a target position, and the Qt widget driven by actions, the mouse
 * and the grid's own calls. The fixture puts a vertical bar with range 0 to 100 into a shown
 * parent, and the widget tests compare its value with the number of Scrolled signals. A user's
 * step notifies even when the bar cannot move, while the grid's own moves notify only on a change.
 * Each spy is made after the starting value is set, so that this move is not counted.
 */
#include "ui/grids/GridScrollBar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include "tests/support/QtApp.h"
#include "ui/grids/GridScrollCodes.h"

namespace {

// Made before the widgets of the fixture.
struct QtAppFirst {
    QtAppFirst() { TestQtApp(); }
};

struct GridScrollBarTest : testing::Test {
    // Members are built in the order they are declared, so this must stay above parent: a QWidget
    // cannot be made before the application object.
    QtAppFirst app;

    GridScrollBarTest()
    {
        parent.resize(40, 300);
        // The parent owns the bar and deletes it with itself, so the raw pointer is not deleted
        // here.
        bar = new CGridScrollBar(Qt::Vertical, &parent);
        bar->setGeometry(0, 0, 16, 300);
        bar->setRange(0, 100);
        bar->setPageStep(10);
        parent.show();
    }

    // Gives a part's rectangle in the bar's own coordinates, ready for the mouse calls. The
    // thumb's place follows from value, range and page step, so ask again after a move.
    QRect SubControl(QStyle::SubControl control) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    }

    QWidget parent;
    CGridScrollBar* bar = nullptr;
};

} // namespace

TEST(GridScrollCodes, EachCodeMovesOrLeavesThePosition)
{
    struct Case {
        GridScrollCode code;
        std::optional<int> target;
    };
    // From position 50 with page 10 and track position 7. An empty target leaves the position
    // alone, as for GSC_THUMB_POSITION, since tracking has already moved there.
    for (const Case& c : {Case{GSC_LINE_UP, 49}, Case{GSC_LINE_DOWN, 51}, Case{GSC_PAGE_UP, 40},
                          Case{GSC_PAGE_DOWN, 60}, Case{GSC_THUMB_TRACK, 7}, Case{GSC_THUMB_POSITION, std::nullopt},
                          Case{GSC_TOP, std::nullopt}, Case{GSC_BOTTOM, std::nullopt},
                          Case{GSC_END_SCROLL, std::nullopt}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GridScrollTarget(c.code, 50, 10, 7), c.target);
    }
    struct Action {
        QAbstractSlider::SliderAction action;
        GridScrollCode code;
    };
    for (const Action& a : {Action{QAbstractSlider::SliderSingleStepSub, GSC_LINE_UP},
                            Action{QAbstractSlider::SliderSingleStepAdd, GSC_LINE_DOWN},
                            Action{QAbstractSlider::SliderPageStepSub, GSC_PAGE_UP},
                            Action{QAbstractSlider::SliderPageStepAdd, GSC_PAGE_DOWN},
                            Action{QAbstractSlider::SliderMove, GSC_THUMB_TRACK},
                            Action{QAbstractSlider::SliderToMinimum, GSC_TOP},
                            Action{QAbstractSlider::SliderToMaximum, GSC_BOTTOM},
                            Action{QAbstractSlider::SliderNoAction, GSC_END_SCROLL}}) {
        SCOPED_TRACE(a.action);
        EXPECT_EQ(GridScrollCodeOfAction(a.action), a.code);
    }
}

TEST_F(GridScrollBarTest, ActionsMoveTheBarAndTellTheGridOnce)
{
    struct Case {
        int start;
        QAbstractSlider::SliderAction action;
        int end;
        int notifications;
    };
    // At 0 a step up still notifies once, and a page up from 5 stops at 0. The jumps to either end
    // have no target, so the bar stays at 50 in silence.
    for (const Case& c : {Case{0, QAbstractSlider::SliderSingleStepSub, 0, 1},
                          Case{5, QAbstractSlider::SliderSingleStepAdd, 6, 1},
                          Case{100, QAbstractSlider::SliderSingleStepAdd, 100, 1},
                          Case{50, QAbstractSlider::SliderPageStepAdd, 60, 1},
                          Case{5, QAbstractSlider::SliderPageStepSub, 0, 1},
                          Case{50, QAbstractSlider::SliderToMinimum, 50, 0},
                          Case{50, QAbstractSlider::SliderToMaximum, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << c.start << " action " << c.action);
        bar->setValue(c.start);
        QSignalSpy scrolled(bar, &CGridScrollBar::Scrolled);
        bar->triggerAction(c.action);
        EXPECT_EQ(bar->value(), c.end);
        // Qt keeps the slider position apart from the value, and both must agree after the action.
        EXPECT_EQ(bar->sliderPosition(), c.end);
        EXPECT_EQ(scrolled.count(), c.notifications);
    }
}

TEST_F(GridScrollBarTest, AClickOnTheArrowAtZeroStaysAndNotifiesOnce)
{
    bar->setValue(0);
    const QRect arrow = SubControl(QStyle::SC_ScrollBarSubLine);
    ASSERT_FALSE(arrow.isEmpty());
    QSignalSpy scrolled(bar, &CGridScrollBar::Scrolled);
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow.center());
    // A held arrow repeats its step after a delay; the release ends that and must not notify
    // itself.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow.center());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(scrolled.count(), 1);
}

TEST_F(GridScrollBarTest, DraggingTheThumbNotifiesOnEveryMoveAndNotOnRelease)
{
    bar->setValue(10);
    QSignalSpy scrolled(bar, &CGridScrollBar::Scrolled);
    bar->setSliderDown(true);
    bar->setSliderPosition(20);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(scrolled.count(), 1);
    bar->setSliderPosition(35);
    EXPECT_EQ(bar->value(), 35);
    EXPECT_EQ(scrolled.count(), 2);
    // Qt sends one more move on release if the slider position differs from the value. Here both
    // are 35, so the count stays at 2.
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 35);
    EXPECT_EQ(scrolled.count(), 2);

    // The same with the mouse on the thumb.
    const QRect thumb = SubControl(QStyle::SC_ScrollBarSlider);
    ASSERT_FALSE(thumb.isEmpty());
    scrolled.clear();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(bar, thumb.center() + QPoint(0, 60));
    // How far 60 pixels move the value depends on the style, so the result is kept and compared
    // with itself after the release.
    const int dragged = bar->value();
    EXPECT_GT(dragged, 35);
    const qsizetype moves = scrolled.count();
    EXPECT_GE(moves, 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, 60));
    EXPECT_EQ(bar->value(), dragged);
    EXPECT_EQ(scrolled.count(), moves);
}

TEST_F(GridScrollBarTest, TheGridsOwnMovesNotifyOnlyOnChange)
{
    bar->setValue(2);
    QSignalSpy scrolled(bar, &CGridScrollBar::Scrolled);
    bar->SetPosition(2);
    EXPECT_EQ(scrolled.count(), 0);
    bar->SetPosition(500);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(scrolled.count(), 1);
    // 100 - 130 is below the range and stops at 0, which is still a change and notifies once.
    bar->ScrollBy(-130);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(scrolled.count(), 2);
    bar->ScrollToEnd();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(scrolled.count(), 3);
}
