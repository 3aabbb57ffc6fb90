// The DALI line's own text-protocol answers and the replay of interface
// trace files into its history log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "model/records/BrenikNetMsg.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

using linetest::TestLine;

class DaliSubnetQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        line = tree.Add(tree.router, std::make_unique<TestLine>(CProductId(CDaliSubnet::kSubFamily, 0), 0, nullptr));
    }

    // A query to the line itself; the reply's capacity is its length.
    bool Ask(uint16_t command, std::vector<uint8_t>& reply, uint32_t& length, uint32_t parameter = 0,
             uint32_t kind = 0)
    {
        BrenikNetMsg query(command);
        query.SetAddressParts({static_cast<int32_t>(tree.router->GetID()), 0});
        query.SetParameter(parameter);
        query.SetKind(kind);
        length = static_cast<uint32_t>(reply.size());
        return line->ServiceBrenikNetQuery(query, reply.data(), length);
    }

    CHistoryBaseDE* History() { return dynamic_cast<CHistoryBaseDE*>(line->FindHistoryLog()); }
    // Every word of the history, oldest first.
    std::vector<uint32_t> Words()
    {
        std::vector<uint32_t> words;
        CHistoryBaseDE* history = History();
        for (int32_t row = 0; history != nullptr && history->GetEntry(row) != nullptr; ++row) {
            uint32_t word = 0;
            std::memcpy(&word, history->GetEntry(row)->bytes, sizeof word);
            words.push_back(word);
        }
        return words;
    }

    CaptureLogFirst capture;
    bool registered = (standin::RegisterStandInProducts(), true);
    standin::StandInTree tree;
    TestLine* line = nullptr;
};

TEST_F(DaliSubnetQueryTest, CounterResultsNeedEightBytes)
{
    for (const uint16_t command : {uint16_t{32022}, uint16_t{32024}}) {
        SCOPED_TRACE(command);
        std::vector<uint8_t> reply(8, 0xEE);
        uint32_t length = 0;
        ASSERT_TRUE(Ask(command, reply, length));
        EXPECT_EQ(length, 8u);
        EXPECT_EQ(reply, std::vector<uint8_t>(8, 0));

        std::vector<uint8_t> small(4, 0xEE);
        const size_t before = AllAsserts();
        EXPECT_FALSE(Ask(command, small, length));
        EXPECT_GT(AllAsserts(), before);
        EXPECT_EQ(small, std::vector<uint8_t>(4, 0xEE)) << "nothing written past a short reply";
    }
}

TEST_F(DaliSubnetQueryTest, DeviceTypeVersionAndTestStarts)
{
    std::vector<uint8_t> reply(16, 0xEE);
    uint32_t length = 0;
    ASSERT_TRUE(Ask(104, reply, length));
    EXPECT_EQ(length, 4u);
    uint32_t type = 0;
    std::memcpy(&type, reply.data(), 4);
    EXPECT_EQ(type, 1u);

    line->SetSoftwareVersion(0x01020000);
    ASSERT_TRUE(Ask(32020, reply, length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data())), "1.2");
    EXPECT_EQ(length, 3u);
    std::vector<uint8_t> two(2, 0);
    ASSERT_TRUE(Ask(32020, two, length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(std::string(two.begin(), two.end()), "1.");

    for (const uint16_t command : {uint16_t{32021}, uint16_t{32023}}) {
        EXPECT_TRUE(Ask(command, reply, length));
        EXPECT_EQ(line->GetTimingCounter(0) + line->GetTimingCounter(1) + line->GetSkewCounter(0) +
                      line->GetSkewCounter(1),
                  0u);
    }

    // Replies are never answered.
    EXPECT_FALSE(Ask(32022, reply, length, 0, BrenikNetMsg::kReplyKind));
    EXPECT_FALSE(Ask(104, reply, length, 0, BrenikNetMsg::kReplyKind));
}

TEST_F(DaliSubnetQueryTest, PollingSwitchesFollowTheParameter)
{
    // The switches are bits of the settings word (node field 3).
    const auto bit = [this](uint32_t mask) { return (line->GetSettings() & mask) != 0; };
    struct Case {
        uint16_t command;
        uint32_t parameter;
        bool foreground;
        bool background;
    };
    line->SetDisableForegroundPolling(false, false);
    line->SetDisableBackgroundPolling(false, false);
    const Case cases[] = {
        {32025, 0, true, false}, {32026, 0, true, true}, {32025, 1, false, true}, {32026, 7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.parameter);
        std::vector<uint8_t> reply(4, 0);
        uint32_t length = 0;
        EXPECT_TRUE(Ask(c.command, reply, length, c.parameter));
        EXPECT_EQ(bit(CDaliSubnet::DisableForegroundPolling), c.foreground);
        EXPECT_EQ(bit(CDaliSubnet::DisableBackgroundPolling), c.background);
    }
}

TEST_F(DaliSubnetQueryTest, DirectDaliMessageGoesOnTheLine)
{
    BrenikNetMsg query(32027);
    query.SetAddressParts({static_cast<int32_t>(tree.router->GetID()), 0});
    const uint8_t frame[] = {0x50, 0xFF, 0x05}; // RECALL MAX LEVEL to every device
    query.SetDaliMessage(frame, sizeof frame);
    uint8_t reply[4] = {};
    uint32_t length = sizeof reply;
    ASSERT_TRUE(line->ServiceBrenikNetQuery(query, reply, length));
    // Without a running line the packet is echoed at once and the frame recorded as sent.
    ASSERT_NE(History(), nullptr);
    const ByteBagEntry* newest = History()->GetNewestLiveEntry();
    ASSERT_NE(newest, nullptr);
    uint32_t word = 0;
    std::memcpy(&word, newest->bytes, sizeof word);
    EXPECT_EQ(word, DaliHistoryWord::kOwnFrame | DaliHistoryWord::kFromSubnet |
                        CDaliSubnet::kReplyMissing << DaliHistoryWord::kCodeShift | 0x05u << 8 | 0xFFu);
}

TEST_F(DaliSubnetQueryTest, TraceFileRecordsBecomeHistoryWords)
{
    TempFolder folder;
    const std::string path = folder / "trace.bin";
    const std::vector<uint8_t> trace = {
        3, 0x61, 0x12, 0x34, 2, 0x66, 0x7F,       // a frame and its reply
        3, 0x68, 0x01, 0x02, 3, 0x6B, 0x00, 0x00, // own command set, no reply
        3, 0x61, 0x05, 0x06, 2, 0x6C, 0x00,       // collision
        3, 0x61, 0x07, 0x08, 2, 0x6D, 0x22,       // the other reply code
        3, 0x82, 0x02, 0x05,                      // the interface's version
        1, 0x00,                                  // wrong length
        3, 0x61, 0x09, 0x0A,                      // a frame whose next record is no reply
        3, 0x99, 0x01, 0x02,                      // an unknown code: skipped
        5, 0x61, 0x01,                            // runs past the end of the file
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(trace.data(), 1, trace.size(), file), trace.size());
    std::fclose(file);

    CaptureLog();
    const size_t before = AllAsserts();
    line->ImportTraceFile(path);
    const std::vector<uint32_t> expected = {0x07F03412, 0x10010201, 0x10100605, 0x02200807,
                                            0x28200502, 0x10200000, 0x10200A09};
    EXPECT_EQ(Words(), expected);
    EXPECT_EQ(LinesContaining("runs past the end of the file").size(), 1u);
    EXPECT_EQ(AllAsserts() - before, 2u) << "the wrong length and the cut record";
    // Replayed words are frames seen on the line, not the line's own: they come from 127.0.0.1.
    const uint8_t loopback[4] = {127, 0, 0, 1};
    uint32_t source = 0;
    std::memcpy(&source, loopback, sizeof(source));
    EXPECT_EQ(History()->GetNewestLiveEntry()->address, source);

    line->ImportTraceFile(folder / "missing.bin");
    EXPECT_EQ(Words().size(), expected.size());
}

TEST_F(DaliSubnetQueryTest, TraceRecordNeverReadsPastWhatIsAvailable)
{
    // The record claims three bytes, and a reply record follows it, but only the first four bytes are given.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[4]{3, 0x61, 0x01, 0x02});
    EXPECT_EQ(line->ImportTraceRecord(bytes.get(), 4), 4u);
    EXPECT_EQ(Words(), std::vector<uint32_t>{0x10200201});
    const std::unique_ptr<uint8_t[]> cut(new uint8_t[6]{3, 0x61, 0x03, 0x04, 2, 0x66});
    EXPECT_EQ(line->ImportTraceRecord(cut.get(), 6), 4u) << "a reply record cut short is not taken";
}

} // namespace
