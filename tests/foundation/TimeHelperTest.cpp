#include "foundation/TimeHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"

namespace {

size_t Asserts() { return LinesContaining("Assert in file TimeHelper").size(); }

constexpr uint32_t kHoursToSeconds = THF_Hours | THF_Minutes | THF_Seconds;
constexpr uint32_t kAllFields = kHoursToSeconds | THF_Hundredths;
constexpr uint32_t kHoursMinutes = THF_Hours | THF_Minutes;

} // namespace

TEST(TimeHelper, WritesTheSelectedFieldsInEachStyle)
{
    CaptureLog();
    struct Case {
        uint32_t value;
        uint32_t mask;
        uint32_t style;
        const char* text;
    };
    const Case cases[] = {
        {3723, kHoursToSeconds, THS_Clock, "01:02:03"},
        {3723, kHoursToSeconds, THS_AllUnits, "1 h, 2 min, 3 s"},
        {3723, kHoursToSeconds, THS_Units, "1 h, 2 min, 3 s"},
        {27000, kHoursToSeconds, THS_Clock, "07:30:00"},
        {442800, kHoursToSeconds, THS_Clock, "123:00:00"},
        {360000, kHoursToSeconds, THS_Clock, "100:00:00"},
        {18420, kHoursMinutes, THS_Clock, "05:07"},
        {18459, kHoursMinutes, THS_Units, "5 h, 7 min"},
        // Hundredths: left out of the clock style when 0; in the unit styles the
        // decimals of the seconds whenever they are in the written range.
        {372304, kAllFields, THS_Clock, "01:02:03.04"},
        {250, kAllFields, THS_Clock, "00:00:02.50"},
        {200, kAllFields, THS_Clock, "00:00:02"},
        {372304, kAllFields, THS_Units, "1 h, 2 min, 3.04 s"},
        {525, kAllFields, THS_Units, "5.25 s"},
        {25, kAllFields, THS_Units, "0.25 s"},
        {500, kAllFields, THS_Units, "5 s"},
        {500, kAllFields, THS_AllUnits, "0 h, 0 min, 5.00 s"}, // shown hundredths of 0 too
        {360025, kAllFields, THS_UnitsHours, "1 h, 0 min, 0.25 s"},
        // The unit styles write from the first to the last non-zero field.
        {3600, kHoursToSeconds, THS_Units, "1 h"},
        {3605, kHoursToSeconds, THS_Units, "1 h, 0 min, 5 s"},
        {120, kHoursToSeconds, THS_UnitsSeconds, "2 min"},
        {120, kHoursToSeconds, THS_AllUnits, "0 h, 2 min, 0 s"},
        // All zero: each unit style has its own answer.
        {0, kHoursToSeconds, THS_Units, "0 h, 0 min, 0 s"},
        {0, kHoursToSeconds, THS_UnitsHours, "0 h"},
        {0, kHoursToSeconds, THS_UnitsMinutes, "0 min"},
        {0, kHoursToSeconds, THS_UnitsSeconds, "0 s"},
        {0, kAllFields, THS_Units, "0 h, 0 min, 0.00 s"},
        {0, THF_Minutes | THF_Seconds, THS_UnitsHours, ""},
        // Hundredths after the minutes without the seconds keep the table's suffix.
        {6025, THF_Minutes | THF_Hundredths, THS_Units, "1 min, 25 h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeHelper(c.value).ToText(c.mask, c.style), c.text)
            << c.value << " mask " << c.mask << " style " << c.style;
    EXPECT_EQ(Asserts(), 0u);

    EXPECT_EQ(TimeHelper(3723).ToText(kHoursToSeconds, 6), "01:02:03");
    EXPECT_EQ(Asserts(), 1u);
}

TEST(TimeHelper, SetAndParseTakeOnlyTheSelectedFields)
{
    CaptureLog();
    struct Case {
        uint32_t mask;
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {kHoursToSeconds, "01:02:03", 3723},
        {kAllFields, "01:02:03.04", 372304},
        {kAllFields, "01:02:03", 372300},
        {kHoursToSeconds, "01:30", 5400},
        {kHoursMinutes, "01:02:03", 3720},
        {THF_Hundredths, "01:02:03.04", 4},
        {kHoursToSeconds, "100:00:00", 360000},
    };
    for (const Case& c : cases) {
        TimeHelper duration(99);
        duration.Parse(c.mask, c.text);
        EXPECT_EQ(duration.Get(), c.value) << c.text << " mask " << c.mask;
    }
    TimeHelper duration;
    duration.Set(kAllFields, 1, 2, 3, 4);
    EXPECT_EQ(duration.Get(), 372304u);
    duration.Set(kHoursMinutes, 1, 2, 3, 4);
    EXPECT_EQ(duration.Get(), 3720u);
    EXPECT_EQ(Asserts(), 0u);

    for (const char* bad : {"abc", "", static_cast<const char*>(nullptr)}) {
        duration.SetValue(99);
        duration.Parse(kHoursToSeconds, bad);
        EXPECT_EQ(duration.Get(), 0u);
    }
    EXPECT_EQ(Asserts(), 3u);
}

TEST(TimeHelper, SplitsEachFieldFromWhatTheLowerOnesLeave)
{
    CaptureLog();
    struct Case {
        uint32_t value;
        uint32_t mask;
        uint32_t hours, minutes, seconds, hundredths;
    };
    const Case cases[] = {
        {372304, kAllFields, 1, 2, 3, 4},
        {90061, kHoursToSeconds, 25, 1, 1, 0},
        {3723, THF_Minutes | THF_Seconds, 0, 2, 3, 0},
        {3723, kHoursMinutes, 1, 2, 0, 0},
        {252000000, THF_Hours, 70000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t parts[4] = {};
        TimeHelper(c.value).SplitInts(c.mask, &parts[0], &parts[1], &parts[2], &parts[3]);
        EXPECT_EQ(parts[0], c.hours) << c.value;
        EXPECT_EQ(parts[1], c.minutes) << c.value;
        EXPECT_EQ(parts[2], c.seconds) << c.value;
        EXPECT_EQ(parts[3], c.hundredths) << c.value;

        uint16_t small[4] = {};
        TimeHelper(c.value).Split(c.mask, &small[0], &small[1], &small[2], &small[3]);
        EXPECT_EQ(small[0], static_cast<uint16_t>(c.hours)) << c.value;
        EXPECT_EQ(small[1], c.minutes) << c.value;
    }
    EXPECT_EQ(Asserts(), 0u);

    uint16_t hours = 0;
    uint16_t minutes = 0;
    TimeHelper(3723).Split(kHoursToSeconds, &hours, &minutes, nullptr, nullptr);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(Asserts(), 1u) << "the selected seconds have no output";
}

TEST(TimeHelper, NormaliseFieldMaskReportsEmptyAndGappedMasks)
{
    CaptureLog();
    struct Case {
        uint32_t mask;
        uint32_t normalised;
        bool reported;
    };
    const Case cases[] = {
        {0, kHoursToSeconds, true},
        {THF_Hours | THF_Seconds, THF_Hours | THF_Seconds, true},
        {THF_Hours | THF_Hundredths, THF_Hours | THF_Hundredths, true},
        {THF_Minutes | THF_Hundredths, THF_Minutes | THF_Hundredths, true},
        {THF_Hours | THF_Seconds | THF_Hundredths, THF_Hours | THF_Seconds | THF_Hundredths, true},
        {kHoursToSeconds, kHoursToSeconds, false},
        {kAllFields, kAllFields, false},
        {kHoursMinutes, kHoursMinutes, false},
        {THF_Seconds | THF_Hundredths, THF_Seconds | THF_Hundredths, false},
        {THF_Hundredths, THF_Hundredths, false},
    };
    for (const Case& c : cases) {
        const size_t before = Asserts();
        EXPECT_EQ(TimeHelper::NormaliseFieldMask(c.mask), c.normalised) << c.mask;
        EXPECT_EQ(Asserts() - before, c.reported ? 1u : 0u) << c.mask;
    }
}
