#include "foundation/tables/ActionNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/Concurrency.h"

namespace {

bool IsPrintableAscii(const std::string& text)
{
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return !text.empty();
}

} // namespace

TEST(ActionNames, OneRowPerCodeInCodeOrderWithUniqueNames)
{
    ASSERT_EQ(std::size(kActionNames), 119u);
    std::set<std::string> names;
    for (size_t i = 0; i < std::size(kActionNames); ++i) {
        EXPECT_EQ(kActionNames[i].code, static_cast<int>(i));
        EXPECT_TRUE(IsPrintableAscii(kActionNames[i].name)) << i;
        names.insert(kActionNames[i].name);
    }
    EXPECT_EQ(names.size(), std::size(kActionNames));
}

TEST(ActionNames, NamesAreTheStoredTextsExactly)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Scene Redirect"},
        {18, "Off"},
        {21, "__WFM_DirectLevelSceneMask"},
        {32, "__WFM_ChangeScreen"},
        {33, "Schedule_Update"},
        {34, "Not Used"},
        {35, "WFM_Unusable"},
        {36, "Direct Level"},
        {49, "Direct Level Key Block"},
        {60, "Off Block"},
        {63, "Off Scene"},
        {84, "Open LoopConstant Light"},
        {118, "Direct Colour CT"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(LookupActionName(code), name) << code;
        EXPECT_EQ(LookupActionCode(name), code) << name;
    }
}

TEST(ActionNames, EveryCodeReadsBackToItself)
{
    for (int code = 0; code < static_cast<int>(kActionNameCount); ++code)
        EXPECT_EQ(LookupActionCode(LookupActionName(code)), code) << code;
}

TEST(ActionNames, CodesWithoutARowHaveAnEmptyName)
{
    for (const int code : {-1, 119, kNoAction, 127, 255, 256})
        EXPECT_STREQ(LookupActionName(code), "") << code;
}

// A name that no row has must not come back as 0, which would turn a key's
// unknown action into a scene redirect; it gives the no-action code instead.
TEST(ActionNames, UnknownNameGivesNoActionNotSceneRedirect)
{
    const std::vector<std::string> misses = {
        "",
        "scene redirect",
        "Maximum ",
        " Maximum",
        "Open Loop Constant Light",
        "Scene Condition", // a routing-entry type text, not an action name
        std::string("Off\0", 4),
    };
    for (const std::string& name : misses)
        EXPECT_EQ(LookupActionCode(name), kNoAction) << '"' << name << '"';
    EXPECT_EQ(kNoAction, 123);
    EXPECT_STREQ(LookupActionName(kNoAction), "") << "the no-action code names no action";
}

TEST(ActionNames, MissesLeaveTheMapsUnchanged)
{
    for (const char* name : {"", "Nothing", "Off "})
        EXPECT_EQ(LookupActionCode(name), kNoAction);
    EXPECT_STREQ(LookupActionName(200), "");

    for (const ActionNameRow& row : kActionNames) {
        EXPECT_STREQ(LookupActionName(row.code), row.name);
        EXPECT_EQ(LookupActionCode(row.name), row.code);
    }
    EXPECT_EQ(LookupActionCode("Nothing"), kNoAction);
    EXPECT_STREQ(LookupActionName(200), "");
}

// Each test runs in its own process, so the threads here meet the maps' first use.
TEST(ActionNames, ConcurrentFirstLookupsGiveTheSameAnswers)
{
    constexpr int kThreads = 8;
    constexpr int kCodes = 130; // past the last row, so misses are looked up too
    std::vector<std::pair<std::string, int>> expected;
    for (int code = 0; code < kCodes; ++code) {
        const std::string name = code < static_cast<int>(kActionNameCount) ? kActionNames[code].name : "";
        expected.emplace_back(name, name.empty() ? kNoAction : code);
    }

    const auto seen = RunOnThreadsTogether(kThreads, [&] {
        std::vector<std::pair<std::string, int>> answers;
        for (int round = 0; round < 20; ++round) {
            answers.clear();
            for (int code = 0; code < kCodes; ++code) {
                const std::string name = LookupActionName(code);
                answers.emplace_back(name, LookupActionCode(name));
            }
        }
        return answers;
    });
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], expected) << "thread " << t;
}
