// Cell texts read as durations: the accepted forms and their carries, and
// the forms refused with the output left as it was.
#include "ui/grids/ParseDurationText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* text;
    std::optional<uint32_t> hundredths; // none: refused
};

// A value that no accepted case yields, so a refused text that still wrote its output would show.
constexpr uint32_t kUntouched = 424242;

// Results are hundredths of a second. A fraction is read by place: ".5" adds 50, ".05" adds 5.
// Digits after "h" are minutes, so "1h30" is 5400 s, or 540000. Small units may carry: "1m70" is
// 60 + 70 = 130 s, or 13000. "45:60:00" adds up to 46 hours and is refused just as "46h" is.
const Case kCases[] = {
    {"", 100},
    {"90", 9000},
    {"0", 0},
    {"1:30.5", 9050},
    {"1:30.05", 9005},
    {"1:30.25", 9025},
    {"1:02:03", 372300},
    {"45:59:59.99", 16559999},
    {"1h30", 540000},
    {"1H30", 540000},
    {"1h30m15", 541500},
    {"1h30m15.5", 541550},
    {"90m", 540000},
    {"2h", 720000},
    {"1m70", 13000},
    {"1m30.5", 9050},
    {"61:00", 366000},
    {"45h", 16200000},
    {"5.", 500},
    {"1h.5", std::nullopt},
    {"2:3:4:5", std::nullopt},
    {"46h", std::nullopt},
    {"45:60:00", std::nullopt},
    {"5.123", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1hh", std::nullopt},
    {"1mm", std::nullopt},
    {"1:2h", std::nullopt},
    {"1:2m", std::nullopt},
    {"1h:2", std::nullopt},
    {"1m:2", std::nullopt},
    {"h30", std::nullopt},
    {"1m2h", std::nullopt},
    {"1.5m", std::nullopt},
    {"1.5h", std::nullopt},
    {"1.5:3", std::nullopt},
    {"1 30", std::nullopt},
    {"-5", std::nullopt},
    {"1s", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"000000000000000000001", std::nullopt},
};

TEST(ParseDurationTextTest, ReadsTheAcceptedFormsAndRefusesTheOthers)
{
    for (const Case& c : kCases) {
        // The parser changes the text it is given, so each case works on a copy and the messages
        // print the original.
        std::string text = c.text;
        uint32_t hundredths = kUntouched;
        const bool ok = ParseDurationText(text, &hundredths);
        EXPECT_EQ(ok, c.hundredths.has_value()) << "'" << c.text << "'";
        // One comparison serves both outcomes: the expected value when accepted, the untouched
        // marker when refused.
        EXPECT_EQ(hundredths, c.hundredths.value_or(kUntouched)) << "'" << c.text << "'";
    }
}

TEST(ParseDurationTextTest, LowerCasesTheTextInPlace)
{
    std::string text = "1H30M";
    uint32_t hundredths = 0;
    EXPECT_TRUE(ParseDurationText(text, &hundredths));
    EXPECT_EQ(text, "1h30m");
}

} // namespace
