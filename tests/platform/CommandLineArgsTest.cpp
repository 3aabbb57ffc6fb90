#include "platform/CommandLineArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    std::string line;
    std::vector<std::string> arguments;
};

const std::vector<SplitCase> kCases = {
    {"", {}},
    {" \t  ", {}},
    {"prog", {"prog"}},
    {"  prog   a\tb  ", {"prog", "a", "b"}},
    {"prog \"a b\"", {"prog", "a b"}},
    {"prog \"\" \"\"", {"prog", "", ""}},
    {"prog a\"b c\"d", {"prog", "ab cd"}},
    {"prog \"runs to the end", {"prog", "runs to the end"}},
    {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
    // Backslashes count only before a quote.
    {"prog C:\\dir\\file.txt a\\\\b", {"prog", "C:\\dir\\file.txt", "a\\\\b"}},
    {"prog \\\"a\\\"", {"prog", "\"a\""}},
    {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
    {"prog \"a\\\\\\\"b\"", {"prog", "a\\\"b"}},
    {"prog a\\\\\\\\\"b c\"", {"prog", "a\\\\b c"}},
    // Nothing a shell would act on.
    {"prog a;b && c | d > e $(f) `g` $HOME", {"prog", "a;b", "&&", "c", "|", "d", ">", "e", "$(f)", "`g`", "$HOME"}},
    {"prog 'a b'", {"prog", "'a", "b'"}},
    {"prog one\ntwo", {"prog", "one\ntwo"}},
    {std::string("prog a\0b c", 10), {"prog", "a"}},
};

TEST(CommandLineArgs, SplitsByTheWindowsQuotingRules)
{
    for (const SplitCase& row : kCases)
        EXPECT_EQ(platform::SplitCommandLine(row.line), row.arguments) << "line: " << row.line;
}

} // namespace
