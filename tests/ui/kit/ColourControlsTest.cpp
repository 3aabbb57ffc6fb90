#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <memory>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/ui/kit/KitTestApp.h"
#include "ui/kit/ColorStatic.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/ControlNotifyEvent.h"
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
}

TEST(ColorStatic, FontHeightsAreCharacterHeightsWhenNegativeAndCellHeightsWhenPositive)
{
    KitTestApp();
    CColorStatic label;
    EXPECT_TRUE(label.SetFontHeight(-20));
    EXPECT_EQ(label.font().pixelSize(), 20);
    for (int cell : {12, 20, 31}) {
        EXPECT_TRUE(label.SetFontHeight(cell));
        const int pixels = label.font().pixelSize();
        EXPECT_LE(QFontMetrics(label.font()).height(), cell) << cell;
        QFont larger = label.font();
        larger.setPixelSize(pixels + 1);
        EXPECT_GT(QFontMetrics(larger).height(), cell) << cell;
    }
    // The cell takes in the leading, so its characters are smaller than the
    // same number given as a character height.
    label.SetFontHeight(31);
    const int cellPixels = label.font().pixelSize();
    label.SetFontHeight(-31);
    EXPECT_LT(cellPixels, label.font().pixelSize());
    // No height is the default height again.
    EXPECT_TRUE(label.SetFontHeight(0));
    EXPECT_EQ(QFontInfo(label.font()).pixelSize(), QFontInfo(QApplication::font(&label)).pixelSize());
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

namespace {

// A window that keeps the blink messages posted to it.
class NotifyWindow : public QWidget {
public:
    struct Notice {
        int type;
        unsigned message;
        int id;
        int param;
    };
    std::vector<Notice> notices;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() >= QEvent::User) {
            const auto* blink = static_cast<ControlNotifyEvent*>(event);
            notices.push_back({event->type(), blink->Message(), blink->ControlId(), blink->Param()});
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(ColorStaticST, EachBlinkFlipsTheColoursAndPostsToTheNotifyWindow)
{
    KitTestApp();
    CColorStaticST label;
    NotifyWindow window;
    label.SetControlId(33);
    label.SetBackBlinkColours(Qt::black, Qt::green);
    label.SetBlinkNotify(&window, 0x8010);
    label.BlinkBack(true, 3);
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::black));
    QTRY_VERIFY_WITH_TIMEOUT(window.notices.size() >= 2, 30000);
    label.BlinkBack(false, 0);
    EXPECT_EQ(label.State().BackPhase(), 0);
    QCoreApplication::sendPostedEvents(&window);
    const NotifyWindow::Notice& first = window.notices.front();
    EXPECT_EQ(first.type, QEvent::User + 0x8010);
    EXPECT_EQ(first.message, 0x8010u);
    EXPECT_EQ(first.id, 33);
    EXPECT_EQ(first.param, 0);
}

namespace {

// Blinks the text from phase 0 and runs the event loop until a tick has
// turned it to phase 1: a tick that tells the notify window, if there is one.
bool BlinkedToPhaseOne(CColorStaticST& label)
{
    label.BlinkText(true, 3);
    return QTest::qWaitFor([&] { return label.State().TextPhase() == 1; }, 30000);
}

} // namespace

TEST(ColorStaticST, NoNoticeWithoutAWindowNorAfterTheWindowIsGone)
{
    KitTestApp();
    CaptureLog();
    CColorStaticST label;
    auto window = std::make_unique<NotifyWindow>();
    label.SetBlinkNotify(window.get());
    label.SetBlinkNotify(nullptr);
    ASSERT_TRUE(BlinkedToPhaseOne(label));
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_TRUE(window->notices.empty());

    label.SetBlinkNotify(window.get());
    // Closed while the label still blinks; the tick comes after.
    label.BlinkText(true, 3);
    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.State().TextPhase() == 1; }, 30000));
    QCoreApplication::sendPostedEvents();

    // A message beyond Qt's user event types cannot be posted: reported, and
    // the label tells nobody.
    NotifyWindow other;
    label.SetBlinkNotify(&other, 0xFF00);
    EXPECT_EQ(LinesContaining("Assert in file ColorStaticST line").size(), 1u);
    ASSERT_TRUE(BlinkedToPhaseOne(label));
    QCoreApplication::sendPostedEvents(&other);
    EXPECT_TRUE(other.notices.empty());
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

TEST(ColourListBox, ALineWithoutItsColoursIsReportedAndDrawnPlainly)
{
    KitTestApp();
    CaptureLog();
    CColourListBox list;
    list.resize(200, 100);
    list.AddLine("Room 1", Qt::red, Qt::yellow);
    list.addItem("added past AddLine");
    list.show();
    const QPoint corner = list.visualItemRect(list.item(1)).topLeft() + QPoint(1, 1) + list.viewport()->pos();
    const QImage shown = list.grab().toImage();
    EXPECT_EQ(shown.pixelColor(corner), list.palette().color(QPalette::Base));
    EXPECT_FALSE(LinesContaining("Assert in file ColourListBox line").empty());
}
