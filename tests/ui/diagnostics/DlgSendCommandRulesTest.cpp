// The send-command window's rules: the entries read as bytes, the frame's
// interface flags by the DALI command sets, the history record that is the
// frame's answer, and the answer's text.
#include "ui/diagnostics/DlgSendCommandRules.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"
#include "subnets/XSubNet.h"

namespace {

using Rules = DlgSendCommandRules;

TEST(DlgSendCommandRulesTest, ABoxHoldsOneByteInDecimalOrHex)
{
    const struct {
        const char* text;
        std::optional<uint8_t> value;
    } cases[] = {
        {"0", 0},        {"255", 255},     {" 17 ", 17},     {"0x0", 0},         {"0xFF", 255},
        {"0Xa0", 0xA0},  {"256", {}},      {"0x100", {}},    {"", {}},           {"  ", {}},
        {"0x", {}},      {"-1", {}},       {"1 2", {}},      {"A0", {}},         {"12a", {}},
        {"99999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::ParseByte(c.text), c.value) << '"' << c.text << '"';
}

TEST(DlgSendCommandRulesTest, TheFrameGetsTheFlagsItsCommandSetAsksFor)
{
    constexpr uint8_t kPlain = 0x50;
    constexpr uint8_t kQuery = 0x54;
    constexpr uint8_t kTwice = 0xD0;
    const struct {
        uint8_t address;
        uint8_t command;
        uint8_t flags;
    } cases[] = {
        {0x04, 0xA0, kPlain}, // a level to short address 2, not a command
        {0xFE, 0x90, kPlain}, // a broadcast level
        {0x05, 0x00, kPlain}, // OFF
        {0x05, 0x1F, kPlain}, // GO TO SCENE 15
        {0x05, 0x20, kTwice}, // RESET
        {0x81, 0x8F, kTwice}, // the last configuration command, to group 0
        {0xFF, 0x90, kQuery}, // QUERY STATUS, broadcast
        {0x05, 0xA0, kQuery}, // QUERY ACTUAL LEVEL
        {0x05, 0xC4, kQuery}, // the last query of the command set
        {0x05, 0xC5, kPlain},
        {0x05, 0xFF, kPlain}, // an extended command
        {0xA3, 0x10, kPlain}, // DTR
        {0xA5, 0x00, kTwice}, // INITIALISE
        {0xA7, 0x00, kTwice}, // RANDOMISE
        {0xA9, 0x00, kQuery}, // COMPARE
        {0xB9, 0x05, kQuery}, // VERIFY SHORT ADDRESS
        {0xBB, 0x00, kQuery}, // QUERY SHORT ADDRESS
        {0xC1, 0x06, kPlain}, // ENABLE DEVICE TYPE
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::FrameFlags(c.address, c.command), c.flags)
            << std::hex << unsigned{c.address} << " " << unsigned{c.command};
    }
    const std::optional<DaliDirectCommand> entry = Rules::ParseEntry(" 0x05", "160");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, (DaliDirectCommand{kQuery, 0x05, 0xA0}));
    EXPECT_EQ(entry->Packet(), (std::array<uint8_t, 4>{3, kQuery, 0x05, 0xA0}));
    EXPECT_FALSE(Rules::ParseEntry("5", "").has_value());
    EXPECT_FALSE(Rules::ParseEntry("300", "1").has_value());
}

// A frame record as the line engine writes it.
uint32_t Record(uint8_t address, uint8_t data, uint32_t code, bool own = true)
{
    return DaliHistoryWord::kOwnFrame | code << DaliHistoryWord::kCodeShift |
           (own ? DaliHistoryWord::kFromSubnet : 0u) | uint32_t{data} << 8 | address;
}

TEST(DlgSendCommandRulesTest, TheAnswerIsTheRecordOfThatFrame)
{
    const DaliDirectCommand query{0x54, 0x05, 0xA0};
    EXPECT_TRUE(Rules::IsRecordOf(query, Record(0x05, 0xA0, 254)));
    EXPECT_TRUE(Rules::IsRecordOf(query, Record(0x05, 0xA0, 256, false))) << "as a router's line reports it";
    EXPECT_FALSE(Rules::IsRecordOf(query, Record(0x07, 0xA0, 254))) << "another address";
    EXPECT_FALSE(Rules::IsRecordOf(query, Record(0x05, 0xA1, 254))) << "another command";
    EXPECT_FALSE(Rules::IsRecordOf(query, Record(0x05, 0xA0, 254) & ~DaliHistoryWord::kOwnFrame));
    EXPECT_FALSE(Rules::IsRecordOf(query, Record(0x05, 0xA0, 614))) << "an interface event";
    EXPECT_FALSE(Rules::IsRecordOf(query, Record(0x05, 0xA0, 254) | 1u << DaliHistoryWord::kKindShift))
        << "a 17-bit frame";
}

TEST(DlgSendCommandRulesTest, TheAnswerReadsAsTheLinesHistoryWouldShowIt)
{
    const DaliDirectCommand level{0x54, 0x05, 0xA0};
    const DaliDirectCommand status{0x54, 0x05, 0x90};
    const DaliDirectCommand isThere{0x54, 0x05, 0x91};
    const DaliDirectCommand shortAddress{0x54, 0xBB, 0x00};
    const DaliDirectCommand off{0x50, 0x05, 0x00};
    const std::string failed = GetLang().GetText(Rules::kFailedText);
    const std::string sent = GetLang().GetText(Rules::kSentText);
    ASSERT_EQ(sent, "Sent");
    const struct {
        DaliDirectCommand command;
        uint32_t code;
        std::string text;
    } cases[] = {
        {level, 254, "254 (FEh)"},
        {status, 0x45, "01000101"},
        {isThere, 255, "Yes (255)"},
        {shortAddress, 5, "Ad 3"},
        {level, 256, "No Reply"},
        {level, 257, "Multi Reply"},
        {level, 258, failed}, // a query whose reply never came
        {off, 258, sent},
        {off, 259, failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::AnswerText(c.command, Record(c.command.address, c.command.command, c.code)), c.text)
            << "code " << c.code;
}

} // namespace
