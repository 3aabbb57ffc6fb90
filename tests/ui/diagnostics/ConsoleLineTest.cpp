// The console's line for a stored message: its time, where it came from and
// its text as a user reads it, without the terminal colour codes.
#include "ui/diagnostics/ConsoleLine.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

#include "diagnostics/DiagnosticReader.h"
#include "foundation/StringUtils.h"

namespace {

TEST(ConsoleLine, ColourCodesAreLeftOutAndTheRestKept)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"\x1b" "34m>> 12 messages stored before Diagnostics initialization <<",
         ">> 12 messages stored before Diagnostics initialization <<"},
        {"\x1b" "38mDawn: 25200", "Dawn: 25200"},
        {"before \x1b[1;31mred\x1b[0m after", "before red after"},
        {"a lone \x1b at the end \x1b", "a lone  at the end "},
        {"\x1b" "12", "12"},
        {"Grüße 5 m", "Grüße 5 m"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CConsoleLine::WithoutColourCodes(c.text), c.shown) << c.text;
}

TEST(ConsoleLine, ALineShowsTheTimeTheSenderWhenThereIsOneAndTheText)
{
    DiagnosticsMessage message;
    message.time = 1800000000;
    message.text = "\x1b" "33mfopen en.LNG successful";
    std::string stamp;
    FormatTimeStamp(stamp, message.time);
    EXPECT_EQ(CConsoleLine::Text(message), stamp + "  fopen en.LNG successful");
    message.routerAddress = inet_addr("10.0.0.21");
    EXPECT_EQ(CConsoleLine::Text(message), stamp + "  10.0.0.21  fopen en.LNG successful");
}

// The colour of the code a line starts with, else its feature's; a code
// further on in the text, or a broken one, does not count.
TEST(ConsoleLine, ALineTakesTheColourOfItsLeadingCodeElseOfItsFeature)
{
    const CDiagnosticReader& colours = GetDiagnosticReader();
    ASSERT_NE(colours.GetEscapeColour(31), colours.GetFeatureColour(1)) << "the cases tell the two apart";
    const struct {
        uint32_t featureWord;
        std::string text;
        int code;
        DiagnosticsColour colour;
    } cases[] = {
        {1, "\x1b" "31mred line", 31, colours.GetEscapeColour(31)},
        {1, "\x1b[38mDawn: 25200", 38, colours.GetEscapeColour(38)},
        {1, "plain line", -1, colours.GetFeatureColour(1)},
        {0x10000 | 18, "a sub-feature's line", -1, colours.GetFeatureColour(18)},
        {29, "a feature without a colour", -1, 0},
        {1, "ends in \x1b" "31m", -1, colours.GetFeatureColour(1)},
        {1, "\x1b" "31", -1, colours.GetFeatureColour(1)},
        {1, "\x1bm", -1, colours.GetFeatureColour(1)},
    };
    for (const auto& c : cases) {
        DiagnosticsMessage message;
        message.featureWord = c.featureWord;
        message.text = c.text;
        EXPECT_EQ(CConsoleLine::LeadingColourCode(c.text), c.code) << c.text;
        EXPECT_EQ(CConsoleLine::Colour(message, colours), c.colour) << c.text;
    }
}

} // namespace
