#include "model/RoutingEntryTypeNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/Concurrency.h"

TEST(RoutingEntryTypeNames, RowsHaveUniqueTextsAndEntryKinds)
{
    ASSERT_EQ(std::size(kRoutingEntryTypeNames), 28u);
    EXPECT_STREQ(kRoutingEntryTypeNames[0].text, "Scene Condition");
    EXPECT_STREQ(kRoutingEntryTypeNames[27].text, "Emergency Duration Test");

    std::set<std::string> texts;
    std::map<int, int32_t> kindByCode;
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        EXPECT_TRUE(texts.insert(row.text).second) << row.text;
        // Routing-entry kinds are 43 to 63, schedule kinds 33 to 41.
        EXPECT_TRUE((row.kind >= 43 && row.kind <= 63) || (row.kind >= 33 && row.kind <= 41)) << row.text;
        const auto [it, added] = kindByCode.try_emplace(row.code, row.kind);
        EXPECT_EQ(it->second, row.kind) << "one kind per code: " << row.code;
    }
}

// The codes from which the node factory creates entries: each must have a text,
// or its entries could not be written and read back.
TEST(RoutingEntryTypeNames, EveryCodeTheFactoryCreatesHasAText)
{
    const std::set<int> factoryCodes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                        14, 71, 72, 80, 81, 82, 84, 85, 86, 96, 97, 98, 105};
    std::set<int> tableCodes;
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames)
        tableCodes.insert(row.code);
    EXPECT_EQ(tableCodes, factoryCodes);
}

TEST(RoutingEntryTypeNames, LookupsInBothDirections)
{
    struct Case {
        int code;
        const char* text;
    };
    const Case names[] = {
        {4, "Presence Detection"}, // the first of code 4's two rows
        {14, "Scene Condition"},
        {81, "Schedule Triggered Ethernet Output"},
        {0, "Scene Redirect"},
        {84, "Open Loop Constant Light"},
    };
    for (const Case& c : names)
        EXPECT_STREQ(LookupRoutingEntryTypeName(c.code), c.text) << c.code;

    const Case codes[] = {
        {4, "Presence Detection"},
        {4, "Multisensor Redirect"},
        {105, "Blinds Control Redirect"},
        {72, "Emergency Duration Test"},
        {0, "Scene Redirect"},
    };
    for (const Case& c : codes)
        EXPECT_EQ(LookupRoutingEntryTypeCode(c.text), c.code) << c.text;
}

TEST(RoutingEntryTypeNames, EveryRowsCodeReadsBackToItself)
{
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        EXPECT_EQ(LookupRoutingEntryTypeCode(LookupRoutingEntryTypeName(row.code)), row.code) << row.code;
        EXPECT_EQ(LookupRoutingEntryTypeCode(row.text), row.code) << row.text;
    }
}

// The type texts are their own words, not the action names of the same codes.
TEST(RoutingEntryTypeNames, TypeTextsAreNotActionNames)
{
    for (const int code : {14, 5, 71, 84})
        EXPECT_STRNE(LookupRoutingEntryTypeName(code), LookupActionName(code)) << code;
    EXPECT_EQ(LookupRoutingEntryTypeCode(LookupActionName(14)), kNoAction);
}

TEST(RoutingEntryTypeNames, MissesGiveAnEmptyTextOrNoAction)
{
    for (const int code : {15, 33, 118, kNoAction, -1, 255})
        EXPECT_STREQ(LookupRoutingEntryTypeName(code), "") << code;
    for (const char* text : {"", "Call Scene Fixed Light", "Open LoopConstant Light", "scene redirect",
                             "Scene Redirect ", "Multisensor"})
        EXPECT_EQ(LookupRoutingEntryTypeCode(text), kNoAction) << '"' << text << '"';

    // Nothing was added by the misses.
    EXPECT_STREQ(LookupRoutingEntryTypeName(15), "");
    EXPECT_EQ(LookupRoutingEntryTypeCode("Multisensor"), kNoAction);
}

// Scene-enable and scene-disable entries used to have no text: they were written
// with an empty "type", and that (like any unknown text) read back as 0, a scene
// redirect. They now have texts of their own and an unknown text gives no action.
TEST(RoutingEntryTypeNames, SceneEnableAndDisableSurviveAWriteAndARead)
{
    EXPECT_STREQ(LookupRoutingEntryTypeName(10), "Scene Enable");
    EXPECT_STREQ(LookupRoutingEntryTypeName(11), "Scene Disable");
    EXPECT_EQ(LookupRoutingEntryTypeCode(LookupRoutingEntryTypeName(10)), 10);
    EXPECT_EQ(LookupRoutingEntryTypeCode(LookupRoutingEntryTypeName(11)), 11);
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
        if (row.code == 10) {
            EXPECT_EQ(row.kind, 54); // RE_SceneEnable
        }
        if (row.code == 11) {
            EXPECT_EQ(row.kind, 55); // RE_SceneDisable
        }
    }

    const int unknown = LookupRoutingEntryTypeCode("Scene Toggle");
    EXPECT_NE(unknown, 0);
    EXPECT_EQ(unknown, kNoAction);
    EXPECT_STREQ(LookupRoutingEntryTypeName(unknown), "") << "the miss names no kind";
}

TEST(RoutingEntryTypeNames, CompileTimeCodesMatchTheLookup)
{
    constexpr int multisensor = RoutingEntryTypeCodeOf("Multisensor Redirect");
    constexpr int sceneDisable = RoutingEntryTypeCodeOf("Scene Disable");
    constexpr int lightOverTime = RoutingEntryTypeCodeOf("Light Over Time");
    EXPECT_EQ(multisensor, LookupRoutingEntryTypeCode("Multisensor Redirect"));
    EXPECT_EQ(sceneDisable, LookupRoutingEntryTypeCode("Scene Disable"));
    EXPECT_EQ(lightOverTime, LookupRoutingEntryTypeCode("Light Over Time"));
    EXPECT_EQ(lightOverTime, 98);
}

// Each test runs in its own process, so the threads here meet the maps' first use.
TEST(RoutingEntryTypeNames, ConcurrentFirstLookupsGiveTheSameAnswers)
{
    constexpr int kThreads = 8;
    constexpr int kCodes = 130;
    std::vector<std::pair<std::string, int>> expected;
    for (int code = 0; code < kCodes; ++code) {
        std::string text;
        for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames) {
            if (row.code == code) {
                text = row.text;
                break;
            }
        }
        expected.emplace_back(text, text.empty() ? kNoAction : code);
    }

    const auto seen = RunOnThreadsTogether(kThreads, [&] {
        std::vector<std::pair<std::string, int>> answers;
        for (int round = 0; round < 20; ++round) {
            answers.clear();
            for (int code = 0; code < kCodes; ++code) {
                const std::string text = LookupRoutingEntryTypeName(code);
                answers.emplace_back(text, LookupRoutingEntryTypeCode(text));
            }
        }
        return answers;
    });
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], expected) << "thread " << t;
}
