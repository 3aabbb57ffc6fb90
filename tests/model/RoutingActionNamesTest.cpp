/*
 * Checks a table of action texts that is indexed directly by action code. The tests pin its size
 * with sample texts, then which codes have an empty text, then which codes repeat a text, so a
 * slot added or dropped changes the count.
 */
#include "model/RoutingActionNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(RoutingActionNames, OneSlotPerCodeUpToTheNoActionCode)
{
    EXPECT_EQ(std::size(kRoutingActionNames), 123u);
    EXPECT_STREQ(kRoutingActionNames[0], "Scene Redirect");
    EXPECT_STREQ(kRoutingActionNames[14], "Scene Recall Fixed Light");
    EXPECT_STREQ(kRoutingActionNames[33], "Scheduled Update");
    EXPECT_STREQ(kRoutingActionNames[45], "Ups");
    EXPECT_STREQ(kRoutingActionNames[74], "Emergency Identifys");
    EXPECT_STREQ(kRoutingActionNames[77], "Start Emergency Rests");
    EXPECT_STREQ(kRoutingActionNames[82], "");
    EXPECT_STREQ(kRoutingActionNames[122], "");
}

TEST(RoutingActionNames, ExactlyTheUnnamedCodesAreEmpty)
{
    // Codes without a name: these 14, the 8 from 19 to 26 and the 41 from 82 to 122, 63 in all,
    // which leaves 60 named.
    std::set<size_t> unnamed = {10, 11, 32, 34, 35, 38, 40, 41, 56, 57, 64, 65, 66, 70};
    for (size_t code = 19; code <= 26; ++code)
        unnamed.insert(code);
    for (size_t code = 82; code <= 122; ++code)
        unnamed.insert(code);
    for (size_t code = 0; code < kRoutingActionNameCount; ++code) {
        // Has to stop the test on a null entry, since building a std::string from one is
        // undefined.
        ASSERT_NE(kRoutingActionNames[code], nullptr) << code;
        EXPECT_EQ(std::string(kRoutingActionNames[code]).empty(), unnamed.count(code) == 1) << code;
    }
}

TEST(RoutingActionNames, FormsOfOneActionShareTheirText)
{
    const std::vector<std::vector<size_t>> sharing = {
        {0, 1, 2}, {6, 7, 8}, {67, 68, 69}, {16, 58, 61}, {17, 59, 62}, {18, 60, 63}, {29, 43}, {30, 44}, {78, 79, 80, 81},
    };
    // Equal texts collapse in the set, so nine remain only if no two groups share one.
    std::set<std::string> groupTexts;
    for (const auto& codes : sharing) {
        for (const size_t code : codes)
            EXPECT_STREQ(kRoutingActionNames[code], kRoutingActionNames[codes.front()]) << code;
        groupTexts.insert(kRoutingActionNames[codes.front()]);
    }
    EXPECT_EQ(groupTexts.size(), sharing.size()) << "the groups do not share with each other";
    EXPECT_STREQ(kRoutingActionNames[78], "Ethernet Output");
    EXPECT_STREQ(kRoutingActionNames[43], "Up");
}
