/*
 * Checks how replies are built and shown, with no socket involved. Text requests go through
 * Answer, which parses them and hands the message, the data and the request's own characters to
 * AVBuildReplies; raw requests call that builder directly with a null text. What comes back is a
 * vector of parts, so the tests check the exact bytes of short replies and rejoin the parts of
 * long ones to prove that nothing was lost at a cut. The last test feeds finished replies to
 * ShowBrenikNetReply and compares the line it writes.
 */
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/records/BrenikNetMsg.h"
#include "model/records/BrenikNetTables.h"
#include "system/BrenikNetReply.h"

namespace {

const uint32_t kBase = htonl(0x0A010000u);

// The bytes keep the host's order, so 0x00010203 is stored as 3, 2, 1, 0 on a little-endian
// machine.
std::vector<uint8_t> WordData(uint32_t value)
{
    std::vector<uint8_t> data(4);
    std::memcpy(data.data(), &value, 4);
    return data;
}

// The replies to a text request, answered with data (or, with error, an error number).
std::vector<std::string> Answer(const std::string& request, bool error, const std::vector<uint8_t>& data)
{
    BrenikNetMsg msg;
    size_t consumed = 0;
    // The result is not checked here: a request that fails to parse shows up as a wrong reply in
    // the calling test. The parser sets consumed, which becomes the length of the request text
    // given to the builder.
    BrenikNetMsg::Parse(request.data(), request.size(), msg, consumed, kBase);
    return AVBuildReplies(error, msg, data.data(), static_cast<uint32_t>(data.size()), request.data(), consumed);
}

TEST(TextProtocolReplyTest, RequestTextToReplyText)
{
    float power = 3.75f;
    uint32_t powerWord = 0;
    // Copies the bits, not the number: 3.75f becomes the word 0x40700000, which the C:160 case
    // expects back as 3.75.
    std::memcpy(&powerWord, &power, 4);
    struct Case {
        const char* request;
        bool error;
        uint32_t value;
        const char* reply;
    };
    // The first character pairs request and reply: ">" is answered with "?" or, on error, "!", and
    // "<" with "&" or "*". A "%" field asks for readable text in place of the number. 0x00010203
    // is 66051 plain but 0,1,2,3 with "%", and 1064 is 4 * 256 + 40, shown as 4.40. A negative
    // C:188 value has no text, so its reply ends right after "=".
    const Case cases[] = {
        {">V:2,C:104,@1.2.1.3#", false, 0x00010203u, "?V:2,C:104,@1.2.1.3=66051#"},
        {">V:2,C:104,@1.2.1.3,%#", false, 0x00010203u, "?V:2,C:104,@1.2.1.3,%=0,1,2,3#"},
        {">V:2,C:11,G:1,A:1#", true, 0, "!V:2,C:11,G:1,A:1=0#"},
        {">V:2,C:11,G:5,B:9,S:1,%#", true, 7, "!V:2,C:11,G:5,B:9,S:1,%=Error - Invalid block parameter#"},
        {">C:9999,A:1#", true, 15, "!C:9999,A:1=15#"},
        {">C:9999,%#", true, 15, "!C:9999,%=Error - Invalid message command#"},
        {">C:111,@1.2.1.1,%#", false, 1, "?C:111,@1.2.1.1,%=Disabled#"},
        {">C:113,@1.2.1.1,%#", false, 0, "?C:113,@1.2.1.1,%=Present#"},
        {">C:160#", false, powerWord, "?C:160=3.75#"},
        {">C:175,@1.2.1.1,%#", false, 1, "?C:175,@1.2.1.1,%=1 Hour#"},
        {">C:176,@1.2.1.1,%#", false, 7, "?C:176,@1.2.1.1,%=7 Hours#"},
        {">C:188,%#", false, static_cast<uint32_t>(-3600), "?C:188,%=#"},
        {">C:188#", false, static_cast<uint32_t>(-3600), "?C:188=-3600#"},
        {">C:192,%#", false, 1064, "?C:192,%=4.40#"},
        {">C:151,@1.2.1.1,%#", false, 5, "?C:151,@1.2.1.1,%=00000101#"},
        {"<V:2,C:185,Q:3#", false, 42, "&V:2,C:185,Q:3=42#"},
        {"<V:2,C:185,Q:3#", true, 22, "*V:2,C:185,Q:3=22#"},
    };
    for (const Case& c : cases) {
        const auto parts = Answer(c.request, c.error, WordData(c.value));
        ASSERT_EQ(parts.size(), 1u) << c.request;
        EXPECT_EQ(parts[0], c.reply) << c.request;
    }
}

TEST(TextProtocolReplyTest, LongGroupListIsSplitIntoWholeNumbers)
{
    std::vector<uint8_t> data;
    for (uint32_t g = 1; g <= 300; ++g) {
        // Starting at 100001 gives all numbers six digits, so the list needs 300 * 7 - 1 = 2099
        // characters.
        const auto word = WordData(100000 + g);
        data.insert(data.end(), word.begin(), word.end());
    }
    const auto parts = Answer(">V:2,C:165#", false, data);
    ASSERT_GT(parts.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        EXPECT_LE(part.size(), kBrenikNetTextReplySize + 1);
        // "$" ends a part that has more behind it, "#" the last one.
        EXPECT_EQ(part.back(), i + 1 == parts.size() ? '#' : '$');
        const size_t equals = part.find('=');
        ASSERT_NE(equals, std::string::npos);
        // The comma at a cut is in neither part, so it is put back here; a number cut in two would
        // gain a comma and fail the comparison.
        if (!joined.empty())
            joined += ',';
        // Drops the prefix and the terminator: "?C:160=3.75#" has 12 characters with "=" at 6,
        // which leaves 4, "3.75".
        joined += part.substr(equals + 1, part.size() - equals - 2);
    }
    std::string expected;
    for (uint32_t g = 1; g <= 300; ++g)
        expected += (g == 1 ? "" : ",") + std::to_string(100000 + g);
    EXPECT_EQ(joined, expected);
}

TEST(TextProtocolReplyTest, LongTextListIsCutAfterAComma)
{
    std::string list;
    for (int i = 0; i < 120; ++i)
        list += "@10.1.3." + std::to_string(i) + ",";
    const std::vector<uint8_t> data(list.begin(), list.end());
    const auto parts = Answer(">C:108#", false, data);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].back(), '$');
    EXPECT_EQ(parts[0][parts[0].size() - 2], ',');
    // "?C:108=" is 7 characters, and the terminator is the eighth one dropped. Unlike in the
    // number list, the comma stays in the first part, so the pieces join directly.
    EXPECT_EQ(parts[0].substr(7, parts[0].size() - 8) + parts[1].substr(7, parts[1].size() - 8), list);
}

TEST(TextProtocolReplyTest, RequestTooLongForTheReplyBufferGetsAnError)
{
    const std::string request = ">C:104,@1.2.1.3," + std::string(1100, 'x') + "#";
    // No error is passed in: the builder itself turns the reply into error 28 and leaves the
    // address and the long field out of it.
    const auto parts = Answer(request, false, WordData(1));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], "!C:104=28#");
}

TEST(TextProtocolReplyTest, RawRepliesCarryTheRecordAndTheData)
{
    struct Case {
        uint8_t requestType;
        bool error;
        uint8_t replyType;
    };
    const Case cases[] = {{0, false, AVRawReply}, {0, true, AVRawError}, {3, false, AVRawInternalReply},
                          {3, true, AVRawInternalError}};
    for (const Case& c : cases) {
        BrenikNetMsg msg(104);
        msg.SetType(c.requestType);
        msg.SetReplyRequired(true);
        const auto data = WordData(0x00010203u);
        const auto parts = AVBuildReplies(c.error, msg, data.data(), 4, nullptr, 0);
        ASSERT_EQ(parts.size(), 1u);
        ASSERT_EQ(parts[0].size(), BrenikNetMsg::kRawSize + 4);
        EXPECT_EQ(static_cast<uint8_t>(parts[0][0]), c.replyType);
        // The builder changes the caller's message, so a fresh one is made for each case.
        EXPECT_FALSE(msg.IsReplyRequired());
        BrenikNetMsg back;
        back.ReadRaw(reinterpret_cast<const uint8_t*>(parts[0].data()), BrenikNetMsg::kRawSize);
        EXPECT_EQ(back.GetCommand(), 104);
        EXPECT_EQ(back.GetDataLength(), 4);
    }

    // A long list is cut behind a "," in every part.
    std::string list;
    for (int i = 0; i < 300; ++i)
        list += "1@10.1.3." + std::to_string(i) + ",";
    BrenikNetMsg msg(100);
    const auto parts =
        AVBuildReplies(false, msg, reinterpret_cast<const uint8_t*>(list.data()), static_cast<uint32_t>(list.size()),
                       nullptr, 0);
    ASSERT_GT(parts.size(), 1u);
    std::string joined;
    for (const auto& part : parts) {
        EXPECT_LE(part.size(), BrenikNetMsg::kRawSize + kBrenikNetRawReplyData);
        EXPECT_EQ(part.back(), ',');
        // Each part starts with a record of its own, which must go before the data is joined.
        joined += part.substr(BrenikNetMsg::kRawSize);
    }
    EXPECT_EQ(joined, list);
}

TEST(TextProtocolReplyTest, ReplyDisplayLines)
{
    std::string line;
    const std::string text = "?V:2,C:104,@1.2.1.3=66051#";
    // The same line is reused for all calls, so the function must replace its content, not append
    // to it.
    ShowBrenikNetReply(reinterpret_cast<const uint8_t*>(text.data()), text.size(), text.size(), &line);
    EXPECT_EQ(line, "BrenikNet Reply: Query DeviceType - 66051");
    const std::string error = "!V:2,C:11,G:5=7#";
    ShowBrenikNetReply(reinterpret_cast<const uint8_t*>(error.data()), error.size(), error.size(), &line);
    EXPECT_EQ(line, "BrenikNet Reply: GoTo Scene - Group - Error - Invalid block parameter");

    BrenikNetMsg msg(104);
    msg.SetType(AVRawReply);
    // The bytes 10, 1, 3, 7 are the first half of the address shown; the next word adds 1 from its
    // upper 16 bits and 12 from its lower.
    msg.SetWord(1, 0x0A010307u);
    msg.SetWord(2, 1u << 16 | 12u);
    std::vector<uint8_t> raw(BrenikNetMsg::kRawSize);
    msg.WriteRaw(raw.data());
    const auto value = WordData(0x00010203u);
    raw.insert(raw.end(), value.begin(), value.end());
    ShowBrenikNetReply(raw.data(), raw.size(), 0, &line);
    EXPECT_EQ(line, "Query DeviceType - @10.1.3.7.1.12, Device Type: 0x00010203");
    // Two more bytes make 6 behind the record, where this command's reply holds 4.
    raw.push_back(0);
    raw.push_back(0);
    ShowBrenikNetReply(raw.data(), raw.size(), 0, &line);
    EXPECT_EQ(line, "Error - Invalid reply size, Query DeviceType, Expected 4 bytes, rxd 6");
}

} // namespace
