#include "foundation/HundredthsDuration.h"

#include <gtest/gtest.h>

TEST(HundredthsDuration, Texts)
{
    struct Case {
        uint32_t hundredths;
        const char* words;
        const char* clock;
    };
    const Case cases[] = {
        {0, "0.0 seconds", "00:00:00.00"},
        {50, "0.50 seconds", "00:00:00.50"},
        {100, "1 second", "00:00:01.00"},
        {150, "1.50 second", "00:00:01.50"}, // the plural follows the whole seconds
        {250, "2.50 seconds", "00:00:02.50"},
        {6000, "1 minute", "00:01:00.00"},
        {12105, "2 minutes 1.05 second", "00:02:01.05"},
        {360000, "1 hour", "01:00:00.00"},
        {366100, "1 hour 1 minute 1 second", "01:01:01.00"},
        {720000 + 59 * 6000 + 5999, "2 hours 59 minutes 59.99 seconds", "02:59:59.99"},
        // The largest count: the hours of a 32-bit count fit the 32-bit long of Windows.
        {0xFFFFFFFFu, "11930 hours 27 minutes 52.95 seconds", "11930:27:52.95"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatHundredthsDuration(c.hundredths, true), c.words) << c.hundredths;
        EXPECT_EQ(FormatHundredthsDuration(c.hundredths, false), c.clock) << c.hundredths;
    }
}
