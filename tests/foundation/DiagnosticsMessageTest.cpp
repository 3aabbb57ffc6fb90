/*
 * Checks the text form of a diagnostics message in both directions: eight numbers separated by
 * commas, then the free text. Writing cuts long lines and puts 0 in place of the router address,
 * while reading takes that address as it stands and returns the number of fields it could read.
 */
#include "foundation/DiagnosticsMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The router address is not zero, so the 0 in the written line cannot come from the sample.
DiagnosticsMessage Sample(const std::string& text)
{
    DiagnosticsMessage message;
    message.sequence = 7;
    message.featureWord = 0x80004000u;
    message.level = 3;
    message.origin = 1;
    message.time = 1700000000;
    message.reserved = 0;
    message.notificationType = 38;
    message.routerAddress = 0x0100000A;
    message.text = text;
    return message;
}

TEST(DiagnosticsMessage, TheTextLineHasNineFieldsAndNoRouterAddressOfTheWriter)
{
    EXPECT_EQ(Sample("a, b").ToText(), "7,2147500032,3,1,1700000000,0,38,0,a, b");
    const std::string line = Sample(std::string(2000, 'x')).ToText();
    // The limit covers the whole line, numbers and commas included.
    EXPECT_EQ(line.size(), 1247u);
}

TEST(DiagnosticsMessage, ALineReadsBackFieldByField)
{
    DiagnosticsMessage read;
    EXPECT_EQ(read.FromText("7,2147500032,3,1,1700000000,0,38,167772161,a, b\nnext"), 9);
    EXPECT_EQ(read.sequence, 7u);
    EXPECT_EQ(read.featureWord, 0x80004000u);
    EXPECT_EQ(read.level, 3u);
    EXPECT_EQ(read.origin, 1u);
    EXPECT_EQ(read.time, 1700000000u);
    EXPECT_EQ(read.notificationType, 38u);
    EXPECT_EQ(read.routerAddress, 167772161u) << "taken as stored";
    // The ninth field runs to the newline, so a comma inside it does not split it.
    EXPECT_EQ(read.text, "a, b") << "to the end of the line";

    // The text is kept up to 499 characters.
    DiagnosticsMessage longText;
    EXPECT_EQ(longText.FromText("1,2,3,4,5,6,7,8," + std::string(600, 'y')), 9);
    EXPECT_EQ(longText.text, std::string(499, 'y'));

    struct Partial {
        const char* line;
        int fields;
    };
    // Reading stops at the first field that fails. An empty text is not counted, hence 8, and x at
    // the start gives 0 although a number follows.
    for (const Partial& p : {Partial{"1,2,3", 3}, Partial{"1,2,3,4,5,6,7,8,", 8}, Partial{"", 0},
                             Partial{"x,1", 0}}) {
        DiagnosticsMessage m;
        EXPECT_EQ(m.FromText(p.line), p.fields) << p.line;
    }
}

} // namespace
