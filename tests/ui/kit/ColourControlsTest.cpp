#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ColorStatic.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/ColorStaticSTState.h"
#include "ui/kit/ColourLine.h"
#include "ui/kit/ColourListBox.h"

using Kind = CColorStaticSTState::Kind;

TEST(ColorStaticSTState, BlinkPeriodsBySpeed)
{
    const std::pair<int, int> cases[] = {{0, 2000}, {1, 1000}, {2, 500}, {3, 3}, {250, 250}};
    for (const auto& [speed, period] : cases)
        EXPECT_EQ(CColorStaticSTState::BlinkPeriod(speed), period) << speed;
}

TEST(ColorStaticSTState, BlinkingAlternatesThePhaseColours)
{
    CColorStaticSTState state(0x000000, 0xFFFFFF);
    state.SetTextColour(0x112233);
    state.SetTextBlinkColours(0xAA0000, 0x00AA00);
    state.SetBackBlinkColours(0x0000AA, 0xAAAA00);
    EXPECT_EQ(state.CurrentTextColour(), 0x112233u);
    EXPECT_EQ(state.Blink(Kind::Text, true, 1), 1000);
    EXPECT_EQ(state.CurrentTextColour(), 0xAA0000u);
    EXPECT_FALSE(state.Tick()); // no notify window
    EXPECT_EQ(state.CurrentTextColour(), 0x00AA00u);
    EXPECT_EQ(state.CurrentBackColour(), 0xFFFFFFu);
    state.SetNotify(true);
    EXPECT_FALSE(state.Tick()); // back to phase 0
    EXPECT_TRUE(state.Tick());
    EXPECT_EQ(state.Blink(Kind::Text, false, 1), 0);
    EXPECT_EQ(state.CurrentTextColour(), 0x112233u);
    EXPECT_FALSE(state.Tick());
}

TEST(ColourLine, ASelectedLineShowsItsColoursSwapped)
{
    const ColourLine line{"Group 1", 0x0000FF, 0xFFFF00};
    EXPECT_EQ(line.DrawColours(false).text, 0x0000FFu);
    EXPECT_EQ(line.DrawColours(false).back, 0xFFFF00u);
    EXPECT_EQ(line.DrawColours(true).text, 0xFFFF00u);
    EXPECT_EQ(line.DrawColours(true).back, 0x0000FFu);
    const ColourLine plain;
    EXPECT_EQ(plain.textColour, 0x000000u);
    EXPECT_EQ(plain.backColour, 0xFFFFFFu);
}

TEST(ColorStatic, SetBoldWithTheCurrentValueMakesNoFont)
{
    KitTestApp();
    CColorStatic label;
    EXPECT_EQ(label.SetBold(0), 0);
    EXPECT_FALSE(label.testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(label.SetBold(1), 0);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.SetBold(0), 1);
    EXPECT_FALSE(label.font().bold());
    EXPECT_TRUE(label.SetFontHeight(-20));
    EXPECT_EQ(label.font().pixelSize(), 20);
}

TEST(ColorStatic, ColoursGoToThePalette)
{
    KitTestApp();
    CColorStatic label;
    label.SetTextColour(Qt::red);
    label.SetBackColour(Qt::blue);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::blue));
    label.resize(40, 20);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(ColorStaticST, OneTimerServesBothBlinks)
{
    KitTestApp();
    CColorStaticST label;
    label.BlinkText(true, 3);
    EXPECT_TRUE(label.IsBlinkTimerRunning());
    EXPECT_EQ(label.BlinkTimerPeriod(), 3);
    label.BlinkBack(true, 0);
    EXPECT_EQ(label.BlinkTimerPeriod(), 2000);
    label.BlinkText(false, 0);
    EXPECT_FALSE(label.IsBlinkTimerRunning()); // the background blink stopped too
    EXPECT_TRUE(label.State().IsBackBlinking());
    EXPECT_EQ(CColorStaticST::GetKitVersion(), 10);
    EXPECT_STREQ(CColorStaticST::GetKitVersionText(), "1.0");
}

TEST(ColorStaticST, EachBlinkFlipsTheColoursAndTellsTheNotifyWindow)
{
    KitTestApp();
    CColorStaticST label;
    label.SetControlId(33);
    label.SetBackBlinkColours(Qt::black, Qt::green);
    label.SetBlinkNotify(true, 0x8010);
    QSignalSpy notices(&label, &CColorStaticST::BlinkNotify);
    label.BlinkBack(true, 3);
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::black));
    QTRY_VERIFY_WITH_TIMEOUT(notices.count() >= 1, 5000);
    EXPECT_EQ(notices.at(0).at(0).toUInt(), 0x8010u);
    EXPECT_EQ(notices.at(0).at(1).toInt(), 33);
    label.BlinkBack(false, 0);
    EXPECT_EQ(label.State().BackPhase(), 0);
}

TEST(ColourListBox, LinesShowTheirColoursAndSelectedLinesSwapThem)
{
    KitTestApp();
    CColourListBox list;
    list.resize(200, 100);
    EXPECT_EQ(list.AddLine("Room 1", Qt::red, Qt::yellow), 0);
    EXPECT_EQ(list.AddLine("Room 2"), 1);
    EXPECT_EQ(list.GetLine(0).backColour, 0xFFFF00u);
    EXPECT_EQ(list.GetLine(1).textColour, 0u);
    EXPECT_EQ(list.GetLine(1).backColour, 0xFFFFFFu);
    EXPECT_EQ(list.GetLine(7).text, "");
    list.show();
    const QRect first = list.visualItemRect(list.item(0));
    const QPoint corner = first.topLeft() + QPoint(1, 1) + list.viewport()->pos();
    EXPECT_EQ(list.grab().toImage().pixelColor(corner), QColor(Qt::yellow));
    list.setCurrentRow(0);
    EXPECT_EQ(list.grab().toImage().pixelColor(corner), QColor(Qt::red));
}

TEST(ColourListBox, ASortingListPutsLinesInOrder)
{
    KitTestApp();
    CColourListBox list;
    list.setSortingEnabled(true);
    list.AddLine("b");
    EXPECT_EQ(list.AddLine("a"), 0);
    EXPECT_EQ(list.item(1)->text(), "b");
}
