/*
 * Covers a chat line from its text to the message words and back, and the list that shows the
 * conversation. Build makes the words, and CXMsg parses them again, so sender and reader are
 * checked against each other. The conversation is a bounded list that drops its oldest row.
 */
#include "ui/shell/ChatMessage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/SysXMessageWrapper.h"

TEST(ChatMessage, ALineTravelsAsCommand31WithItsTextAndAddress)
{
    const std::string text = "Scene 3 is wrong in hall B";
    std::vector<SysXMsg> words = CChatMessage::Build(text, 0x0A000005);
    ASSERT_FALSE(words.empty());
    // The text has 26 characters, so the length field holds 46.
    EXPECT_EQ(words[0] & SYSX_HDR_LENGTH, text.size() + 20) << "the length is the text's plus 20";
    EXPECT_NE(words[0] & SYSX_HDR_ADDRESS_FOLLOWS, 0u);
    CXMsg msg;
    // The getters below read from the parsed message, so a failed parse ends the test here.
    ASSERT_TRUE(msg.ChangeTree(words.data(), false));
    EXPECT_EQ(msg.GetCommand(), CChatMessage::kCommand);
    EXPECT_EQ(msg.GetParameter(), 0);
    EXPECT_EQ(msg.GetOperationDataOrZero(), 0x0A000005u);
    EXPECT_EQ(msg.GetDestinations(), static_cast<uint32_t>(Send_Clients));
    EXPECT_EQ(msg.GetChainWordCount(), 2u);
    EXPECT_EQ(words[1], 0xFFFFu) << "the first address word: every workgroup";
    const char* payload = reinterpret_cast<const char*>(msg.GetPayload());
    ASSERT_GE(msg.GetPayloadSize(), text.size() + 1);
    // The search for the zero is bounded by the payload size, so a missing terminator cannot lead
    // the read past the payload.
    EXPECT_EQ(std::string(payload, strnlen(payload, msg.GetPayloadSize())), text) << "with its terminating zero";
}

TEST(ChatMessage, AnEmptyLineSendsNothing)
{
    EXPECT_TRUE(CChatMessage::Build("", 0x0A000005).empty());
}

TEST(ChatMessage, AnUnknownSenderIsNamedByTheMessagesAddress)
{
    EXPECT_EQ(CChatMessage::SenderText("Plant room router", 0x0A000002, true), "Plant room router");
    // The address is written byte by byte from the highest: 0x0A000009 gives 10.0.0.9.
    EXPECT_EQ(CChatMessage::SenderText("", 0x0A000009, false), "Client: <10.0.0.9>");
}

TEST(ChatMessage, TheConversationKeepsTheNewest101Rows)
{
    CChatMessage rows;
    for (int i = 1; i <= 102; ++i)
        rows.Add("Thu Dec 31 12:00:00 2026", "Ann", "line " + std::to_string(i), i % 2 == 0);
    ASSERT_EQ(rows.Rows().size(), 101u);
    EXPECT_EQ(rows.Rows().front().text, "Thu Dec 31 12:00:00 2026 Ann line 2") << "the oldest went";
    EXPECT_EQ(rows.Rows().back().text, "Thu Dec 31 12:00:00 2026 Ann line 102");
    EXPECT_TRUE(rows.Rows().front().known);
    rows.Clear();
    EXPECT_TRUE(rows.Rows().empty());
}
