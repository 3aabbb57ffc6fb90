/*
 * Checks the rules behind the status bar without any window: plain figures go in, and captions,
 * bar steps and pane texts come out. The functions are called statically and the tests share no
 * state, so each expectation depends only on the inputs beside it.
 */
#include "ui/shell/StatusBarIndicators.h"

#include <gtest/gtest.h>

using Indicators = StatusBarIndicators;

TEST(StatusBarIndicators, ProgressCaptionShowsCountersOnlyWhenAsked)
{
    // Both records carry the same figures, so any difference in caption comes from the first
    // number: 3/10 is the progress, and 2 and 7 are added for the caching record alone.
    Indicators::ProgressFigures caching{1494, "Caching", 3, 10, 2, 7};
    Indicators::ProgressFigures other{1496, "Looking", 3, 10, 2, 7};
    struct Case {
        const Indicators::ProgressFigures* figures;
        bool ctrlAndShift;
        uint32_t userMode;
        const char* caption;
    };
    // Counters appear with the keys held or with user mode 0x8000000, but not with 0x4000000. The
    // caching record shows all its figures at 0x10000000.
    const Case cases[] = {
        {&other, false, 0x4000000, "Looking"},      {&other, true, 0x1000000, "Looking: 3/10"},
        {&other, false, 0x8000000, "Looking: 3/10"}, {&caching, false, 0x10000000, "Caching: 3/10 2 7"},
        {&caching, false, 0x1000000, "Caching"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Indicators::ProgressCaption(*c.figures, c.ctrlAndShift, c.userMode), c.caption) << c.caption;
    EXPECT_EQ(Indicators::BarCaption(""), "Progress...");
    EXPECT_EQ(Indicators::BarCaption("Caching"), "Caching");
}

TEST(StatusBarIndicators, EachStateOfTheRecordMovesTheBar)
{
    const auto start = Indicators::StepFor(PS_Start, 0, 5);
    EXPECT_TRUE(start.showBar && start.startWatchdog && start.setRange && start.nextIncrement);
    EXPECT_FALSE(start.removeBar);
    // A changed limit sets the range again as a start does, but leaves the watchdog alone.
    const auto limit = Indicators::StepFor(PS_LimitChanged, 1, 5);
    EXPECT_TRUE(limit.showBar && limit.setRange && limit.nextIncrement);
    EXPECT_FALSE(limit.startWatchdog);
    const auto increment = Indicators::StepFor(PS_Increment, 3, 5);
    EXPECT_TRUE(increment.setPosition && increment.caption && !increment.nextIncrement);
    EXPECT_EQ(increment.position, 3u);
    // Finishing moves the bar to its limit whatever was reached: position 3 of 5 gives 5.
    const auto finish = Indicators::StepFor(PS_Finish, 3, 5);
    EXPECT_TRUE(finish.stopWatchdog && finish.finishPause && finish.removeBar && finish.setPosition);
    EXPECT_EQ(finish.position, 5u);
    // Idle removes the bar at once, without the pause that finishing makes.
    const auto idle = Indicators::StepFor(PS_Idle, 0, 0);
    EXPECT_TRUE(idle.removeBar && !idle.showBar && !idle.finishPause);
}

TEST(StatusBarIndicators, ModePanes)
{
    Indicators::ModeInputs online;
    online.online = true;
    online.liveApplicationMode = 1;
    online.liveOperationFlag = 1;
    // The highest byte comes first: C0, A8, 01, 05 reads 192.168.1.5.
    online.localAddress = 0xC0A80105;
    const auto texts = Indicators::ModeIndicators(online);
    ASSERT_TRUE(texts.address.has_value());
    EXPECT_NE(texts.address->find(": 192.168.1.5"), std::string::npos);
    ASSERT_TRUE(texts.applicationMode.has_value());

    Indicators::ModeInputs offline;
    // Mode and address are filled in although online stays false, to show that they are ignored
    // then.
    offline.liveApplicationMode = 7;
    offline.localAddress = 0xC0A80105;
    const auto off = Indicators::ModeIndicators(offline);
    // Offline gives an address text that is present but empty, whereas stand-alone without a
    // serial line gives no value at all. The optional keeps the two apart.
    EXPECT_EQ(off.address, std::string());
    EXPECT_FALSE(off.applicationMode.has_value());
    EXPECT_EQ(off.operation, "");
    EXPECT_EQ(off.option, "");

    Indicators::ModeInputs standAlone;
    standAlone.standAlone = true;
    EXPECT_FALSE(Indicators::ModeIndicators(standAlone).address.has_value());
    standAlone.showSerialLine = true;
    standAlone.serialLineLabel = "Line 1";
    EXPECT_EQ(Indicators::ModeIndicators(standAlone).address, std::string("Line 1"));
}
