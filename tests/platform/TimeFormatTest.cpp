/*
 * Checks the strftime-like formatter with fields broken down from UTC instants: the names stay
 * English under another locale, and a text that does not fit gives an empty string.
 */
#include "platform/TimeFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/TimeZone.h"

TEST(TimeFormat, WritesEnglishNamesWhateverTheProgramLocale)
{
    // The program may run in the user's locale; the names stay the C locale's.
    std::setlocale(LC_ALL, "C.UTF-8");
    std::tm fields{};
    ASSERT_TRUE(platform::UtcFields(1709202030, fields)); // 2024-02-29 10:20:30 UTC
    EXPECT_EQ(platform::FormatTimeFields("%a %d %B %Y %H:%M:%S %b", fields, 100),
              "Thu 29 February 2024 10:20:30 Feb");
    std::setlocale(LC_ALL, "C");
}

TEST(TimeFormat, ATextThatDoesNotFitIsEmpty)
{
    std::tm fields{};
    ASSERT_TRUE(platform::UtcFields(0, fields));
    const char* format = "%H:%M:%S %d-%b-%Y"; // 20 characters
    // The size counts the terminating NUL: 20 characters fit into 21, while 20 leaves no room for
    // it and gives an empty text, not a cut one.
    EXPECT_EQ(platform::FormatTimeFields(format, fields, 21), "00:00:00 01-Jan-1970");
    EXPECT_EQ(platform::FormatTimeFields(format, fields, 20), "");
    EXPECT_EQ(platform::FormatTimeFields(nullptr, fields, 100), "");
    EXPECT_EQ(platform::FormatTimeFields(format, fields, 0), "");
}
