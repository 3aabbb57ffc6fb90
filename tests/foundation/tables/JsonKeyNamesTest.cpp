#include "foundation/tables/JsonKeyNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

TEST(JsonKeyNames, EveryTextIsPlainAsciiWithoutOuterBlanks)
{
    for (size_t key = 0; key < kJsonKeyCount; ++key) {
        const std::string text = kJsonKeyNames[key];
        ASSERT_FALSE(text.empty()) << key;
        EXPECT_NE(text.front(), ' ') << key;
        EXPECT_NE(text.back(), ' ') << key;
        for (const char c : text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << key;
    }
}

TEST(JsonKeyNames, TextsAtSeveralNumbersAreExactlyTheListedOnes)
{
    const std::map<std::string, std::vector<int>> expected = {
        {"address", {1, 53, 343}},
        {"group", {3, 216, 286, 300, 307}},
        {"id", {9, 181}},
        {"name", {37, 182}},
        {"type", {38, 223}},
        {"conditionRef", {44, 217}},
        {"subnetMask", {54, 344}},
        {"clusterMask", {55, 346}},
        {"groups", {57, 263}},
        {"router", {60, 334}},
        {"timeFrom", {67, 218}},
        {"timeTo", {68, 219}},
        {"timeType", {69, 222}},
        {"destination", {78, 136}},
        {"inputSource", {119, 196}},
        {"scene", {141, 215}},
        {"children", {177, 199}},
        {"Output Level", {226, 265}},
        {"Circuit Power Loading", {234, 270}},
        {"Serial Number", {240, 285}},
        {"Scene", {287, 302, 309}},
        {"Block", {301, 308}},
        {"Fade Rate", {311, 331}},
        {"Condition", {314, 315}},
    };
    std::map<std::string, std::vector<int>> numbers;
    for (size_t key = 0; key < kJsonKeyCount; ++key)
        numbers[kJsonKeyNames[key]].push_back(static_cast<int>(key));
    std::map<std::string, std::vector<int>> repeated;
    for (const auto& [text, keys] : numbers) {
        if (keys.size() > 1)
            repeated.emplace(text, keys);
    }
    EXPECT_EQ(numbers.size(), 330u);
    EXPECT_EQ(repeated, expected);
}

TEST(JsonKeyNames, KeysThatCallersPassByNumber)
{
    const std::map<int, std::string> expected = {
        {13, "tessary"},   {21, "Schema"},     {22, "User Definitions"},
        {39, "trigger"},   {40, "G"},          {41, "B"},
        {42, "S"},         {43, "action"},     {52, "gtin"},
        {70, "Clock"},     {74, "After Sunset"}, {89, "offset"},
        {90, "offsetUnits"}, {112, "presenceCheckingFromOff"}, {113, "absenceCheckingFromOn"},
        {115, "fixedOrConstantLight"}, {135, "transmissionRouter"}, {154, "destinationIpAddress"},
        {160, "time"},     {175, "Always"},    {176, "Never"},
        {274, "Temporary Scaling LowerBound"}, {276, "Colour System"}, {278, "XY"},
        {293, "enOcean ID"}, {297, "Use Main Set"}, {303, "Press"},
        {320, "Short Press/Step"}, {333, "Continuous"}, {358, "temporaryAbsoluteMaxLevel"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_STREQ(kJsonKeyNames[key], text.c_str()) << key;
}

TEST(JsonKeyNames, IndexKeepsTheFirstNumberOfEachText)
{
    EXPECT_EQ(kJsonKeyIndex.size(), 330u);
    EXPECT_EQ(kJsonKeyIndex.at("group"), 3);
    EXPECT_EQ(kJsonKeyIndex.at("Scene"), 287);
    EXPECT_EQ(kJsonKeyIndex.at("Condition"), 314);
    EXPECT_EQ(kJsonKeyIndex.at("address"), 1);
    EXPECT_EQ(kJsonKeyIndex.at("version"), 0);
    EXPECT_EQ(kJsonKeyIndex.at("temporaryAbsoluteMaxLevel"), 358);
    EXPECT_EQ(kJsonKeyIndex.count("Group"), 0u) << "names are case-sensitive";
    for (const auto& [text, key] : kJsonKeyIndex)
        EXPECT_EQ(text, kJsonKeyNames[key]);
}

TEST(JsonKeyNames, TypeNamesAndNotificationKeysTheReadersCompareWith)
{
    // The legacy-profile conversion finds arrays and objects by these names.
    EXPECT_STREQ(kJsonTypeNames[3], "Object");
    EXPECT_STREQ(kJsonTypeNames[4], "Array");
    EXPECT_STREQ(kJsonTypeNames[0], "Null");
    EXPECT_STREQ(kJsonTypeNames[6], "Number");
    EXPECT_STREQ(kUserNotificationKeys[0], "User Notifications");
    EXPECT_STREQ(kUserNotificationKeys[5], "Handled Timestamp");
    EXPECT_STREQ(kUserNotificationKeys[8], "Severity");
}
