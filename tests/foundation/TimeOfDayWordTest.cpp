/*
 * Checks how a word that packs a kind and a number of seconds is resolved to a second of the day
 * and turned into text, and how the dawn and dusk seconds are stored. SetDawnDusk writes slot 0
 * for dawn and slot 1 for dusk of the process-wide TimeState::DawnDuskSeconds, and
 * ResolveTimeOfDay reads them for every offset kind. The fixture clears that state before each
 * test, so a test that needs dawn or dusk sets them first.
 */
#include "foundation/TimeOfDayWord.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Lang.h"
#include "tests/foundation/TimeTestZone.h"

using time_test::AssertCount;

namespace {

class TimeOfDayWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        time_test::ResetTimeState();
        CaptureLog();
    }
};

std::string Text(uint32_t id) { return GetLang().GetTextA(id); }

} // namespace

TEST_F(TimeOfDayWordTest, SetDawnDuskBringsTheTimeIntoOneDay)
{
    struct Case {
        int32_t seconds;
        int32_t stored;
    };
    // Negative times wrap back from midnight: -90000 + 2 * 86400 = 82800. Large ones lose whole
    // days: 200000 - 2 * 86400 = 27200.
    const Case cases[] = {
        {-3600, 82800}, {-90000, 82800}, {0, 0},          {86399, 86399},
        {86400, 0},     {90000, 3600},   {200000, 27200}, {172800, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetDawnDusk(77, c.seconds, 0), 77u);
        EXPECT_EQ(TimeState::DawnDuskSeconds[0].load(), c.stored) << c.seconds;
        SetDawnDusk(0, c.seconds, 1);
        EXPECT_EQ(TimeState::DawnDuskSeconds[1].load(), c.stored) << c.seconds;
    }
    EXPECT_EQ(AssertCount(), 0u);

    // Slot 2 does not exist: the call asserts once, still returns its first argument and leaves
    // both slots at the 0 stored by the last row.
    EXPECT_EQ(SetDawnDusk(5, 1000, 2), 5u);
    EXPECT_EQ(AssertCount(), 1u);
    EXPECT_EQ(TimeState::DawnDuskSeconds[0].load(), 0);
    EXPECT_EQ(TimeState::DawnDuskSeconds[1].load(), 0);
}

TEST_F(TimeOfDayWordTest, ResolvesDawnAndDuskOffsetsWithinTheDay)
{
    SetDawnDusk(0, 25000, 0);
    SetDawnDusk(0, 80000, 1);
    struct Case {
        uint32_t kind;
        uint32_t seconds;
        uint32_t resolved;
    };
    // Offsets stop at the ends of the day instead of wrapping: 25000 - 30000 gives 0, and 80000 +
    // 7200 gives 86399. A clock time passes through unchecked, and an unknown kind gives 0.
    const Case cases[] = {
        {TOD_Clock, 3600, 3600},
        {TOD_Clock, 0xFFFFFF, 0xFFFFFF},
        {TOD_BeforeDawn, 3600, 21400},
        {TOD_BeforeDawn, 25000, 0},
        {TOD_BeforeDawn, 30000, 0},
        {TOD_BeforeDusk, 7200, 72800},
        {TOD_AfterDawn, 3600, 28600},
        {TOD_AfterDusk, 6398, 86398},
        {TOD_AfterDusk, 6399, 86399},
        {TOD_AfterDusk, 7200, 86399},
        {5, 100, 0},
        {0xFF, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveTimeOfDay(TimeOfDayWord(c.kind, c.seconds)), c.resolved) << c.kind << " " << c.seconds;
    // The raw word holds 0x1C20 = 7200 in its low 24 bits and kind 4 in the top byte, so it
    // resolves like the row for 7200 seconds after dusk.
    EXPECT_EQ(ResolveTimeOfDay(TimeOfDayWord(0x04001C20)), 86399u);
}

TEST_F(TimeOfDayWordTest, FormatsOffsetsAndTimesOfDay)
{
    struct Case {
        uint32_t kind;
        uint32_t seconds;
        std::string offset;
        std::string text;
    };
    // Offsets drop odd seconds: 7259 is two hours. Below one minute the full text names only dawn
    // (1813) or dusk (1814), without an offset.
    const Case cases[] = {
        {TOD_Clock, 27000, "7h 30m", "07:30:00"},
        {TOD_Clock, 86399, "23h 59m", "23:59:59"},
        {TOD_BeforeDawn, 5400, "1h 30m", "1h 30m " + Text(1806)},
        {TOD_BeforeDusk, 2700, "45 " + Text(1810), "45 " + Text(1810) + " " + Text(1807)},
        {TOD_AfterDawn, 3600, "1 " + Text(1808), "1 " + Text(1808) + " " + Text(1804)},
        {TOD_AfterDusk, 7259, "2 " + Text(1809), "2 " + Text(1809) + " " + Text(1805)},
        {TOD_AfterDusk, 60, "1 " + Text(1810), "1 " + Text(1810) + " " + Text(1805)},
        {TOD_BeforeDawn, 59, "0 " + Text(1808), Text(1813)},
        {TOD_AfterDawn, 0, "0 " + Text(1808), Text(1813)},
        {TOD_BeforeDusk, 30, "0 " + Text(1808), Text(1814)},
        {TOD_AfterDusk, 59, "0 " + Text(1808), Text(1814)},
        {5, 3600, "1 " + Text(1808), "Invalid Time"},
    };
    for (const Case& c : cases) {
        const TimeOfDayWord word(c.kind, c.seconds);
        EXPECT_EQ(FormatOffsetDuration(word), c.offset) << c.kind << " " << c.seconds;
        EXPECT_EQ(FormatTimeOfDay(word), c.text) << c.kind << " " << c.seconds;
    }
    EXPECT_EQ(AssertCount(), 0u);
}
