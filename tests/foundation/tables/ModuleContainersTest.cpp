#include "foundation/tables/ModuleContainers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ModuleContainers, AllStartEmpty)
{
    EXPECT_TRUE(EmptyNodeList.empty());
    EXPECT_TRUE(ErrorReportMailLines.empty());
    EXPECT_TRUE(ChangedLogicGroups.empty());
    EXPECT_TRUE(RetiredGroups.empty());
    EXPECT_TRUE(RoutersToReceiveLogic.empty());
    EXPECT_TRUE(RoutersToPrune.empty());
    EXPECT_TRUE(ContextMenuItems.empty());
    EXPECT_TRUE(TreeRepaintQueue.empty());
    EXPECT_TRUE(PropertiesSelection.empty());
    EXPECT_TRUE(KeyBitmapCache.empty());
    EXPECT_TRUE(BrenikNetCommandNames.empty());
}

TEST(ModuleContainers, GroupNumbersEnterOnceAndNeverAsZero)
{
    std::vector<uint32_t> groups;
    EXPECT_TRUE(AddGroupNumberOnce(groups, 5));
    EXPECT_TRUE(AddGroupNumberOnce(groups, 9));
    EXPECT_FALSE(AddGroupNumberOnce(groups, 5));
    EXPECT_FALSE(AddGroupNumberOnce(groups, 0));
    EXPECT_EQ(groups, (std::vector<uint32_t>{5, 9}));

    // A router joining two groups in one edit: its identity enters the set once.
    const uint32_t router = 0x0300FE0A; // 10.254.0.3 in network byte order
    RoutersToReceiveLogic.insert(router);
    RoutersToReceiveLogic.insert(router);
    EXPECT_EQ(RoutersToReceiveLogic.size(), 1u);
    RoutersToReceiveLogic.clear();
}

TEST(ModuleContainers, EscapeMapsHoldTheElevenPairsBothWays)
{
    ASSERT_EQ(EscapeLetterToChar.size(), 11u);
    ASSERT_EQ(EscapeCharToLetter.size(), 11u);
    EXPECT_EQ(EscapeCharToLetter.at(10), 'n');
    EXPECT_EQ(EscapeLetterToChar.at('t'), 9);
    EXPECT_EQ(EscapeLetterToChar.at('a'), 7);
    EXPECT_EQ(EscapeLetterToChar.at('v'), 11);
    EXPECT_EQ(EscapeLetterToChar.at('\\'), '\\');
    EXPECT_EQ(EscapeLetterToChar.at('"'), '"');
    for (const auto& [letter, byte] : EscapeLetterToChar)
        EXPECT_EQ(EscapeCharToLetter.at(byte), letter) << letter;
    EXPECT_EQ(EscapeLetterToChar.count('x'), 0u);
}

TEST(ModuleContainers, CommandNameLookupNeverEntersANumber)
{
    EXPECT_EQ(GetBrenikNetCommandName(42), "");
    EXPECT_TRUE(BrenikNetCommandNames.empty());

    BrenikNetCommandNames[7] = "Recall Scene";
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (uint32_t number = 0; number < 500; ++number) {
                const std::string name = GetBrenikNetCommandName(number);
                if (name != (number == 7 ? "Recall Scene" : ""))
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, (std::vector<int>(4, 0)));
    EXPECT_EQ(BrenikNetCommandNames.size(), 1u);
    BrenikNetCommandNames.clear();
}
