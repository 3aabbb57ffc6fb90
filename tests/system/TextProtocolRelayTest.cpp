// The text-protocol server's relaying: the reply buffer with its limit and
// time-outs, the collection of the other routers' replies, the transmit queue
// with its limits, the server thread, and the relay datagrams (sent inside a
// network namespace of the test's own). The clock is the test's.
#include "system/BrenikNet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/UDPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/Diagnostics.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/BrenikNetTables.h"
#include "platform/NetSocket.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

// Only the tests that relay through Buffer() call this. AVBufferMsg() stamps a request with the
// current sequence number but does not move it on.
uint16_t NextAVSequence();

namespace {

// One call of AVTransmitReply(): the queue flag tells a reply meant for the transmit queue (true)
// from one answered at once (false).
struct Sent {
    bool queue;
    std::string message;
};

// A server on the test's clock that keeps the replies it would send; with
// passOn they go on to the server's own handling (the transmit queue).
class RelayBrenikNet : public CBrenikNet {
public:
    using CBrenikNet::CBrenikNet;
    using CBrenikNet::ServiceAVReplyBuffer;

    // The server thread reads the clock while a test moves it, which is why now is atomic.
    uint32_t GetTime() const override { return now.load(); }
    // The server's own transmit path, past the recording.
    void Transmit(bool queue, const std::string& message) { CBrenikNet::AVTransmitReply(queue, message); }

    // Returns a copy made under the lock, so a test can look through it while the server thread
    // records further replies.
    std::vector<Sent> Replies()
    {
        std::lock_guard<std::mutex> guard(lock);
        return replies;
    }

    // In milliseconds and moved only by the tests: an entry with 1000 ms, buffered at the start,
    // has its deadline at 101000.
    std::atomic<uint32_t> now{100000};
    // A plain bool that the server thread also reads, so it has to be set before MyCreateThread().
    bool passOn = false;

protected:
    // The inner block releases the lock before the base class is called, so the server's own
    // transmit path never runs with the recording locked.
    void AVTransmitReply(bool queue, const std::string& message) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            replies.push_back({queue, message});
        }
        if (passOn)
            CBrenikNet::AVTransmitReply(queue, message);
    }

private:
    std::mutex lock;
    std::vector<Sent> replies;
};

// Every line of the server, also the detail ones.
class ServerLines {
public:
    // Saves the two feature entries in loop order, DF_BRENIKNET first and DF_INFO second. The
    // destructor restores them by index, so both places must keep the same order.
    ServerLines()
    {
        for (const uint32_t feature : {static_cast<uint32_t>(DF_BRENIKNET), static_cast<uint32_t>(DF_INFO)}) {
            m_Old.push_back(GetDiagnostics().GetFeatureEntry(feature));
            // Changes a copy of the saved entry, so fields not named here keep their old values
            // and m_Old stays as it was for the restore.
            DiagnosticsFeatureEntry entry = m_Old.back();
            entry.maxLevel = DL_DETAIL;
            entry.enabled = 1;
            entry.subFeatureMask = 0xFFFFFFFFu;
            GetDiagnostics().SetFeatureEntry(feature, entry);
        }
    }
    ~ServerLines()
    {
        GetDiagnostics().SetFeatureEntry(DF_BRENIKNET, m_Old[0]);
        GetDiagnostics().SetFeatureEntry(DF_INFO, m_Old[1]);
    }

private:
    std::vector<DiagnosticsFeatureEntry> m_Old;
};

constexpr uint32_t kMask = 0xFFFFFF00;
constexpr uint32_t kBroadcast = 0xC00002FF; // 192.0.2.255

// Each test gets a fresh server without a running thread. Time moves only through Advance(), and
// expired entries are handled only when the test calls ServiceAVReplyBuffer() or has started the
// thread.
class TextProtocolRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        lines = std::make_unique<ServerLines>();
        // The products must be loaded before the root is built, because the constructor call below
        // looks up the root's product information.
        sampledesign::LoadBuiltInProducts(data.path);
        root = std::make_unique<RelayBrenikNet>(
            CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root), CWorkgroup(), 0);
        root->SetName(sampledesign::kWorkgroupName, false);
        local = root->RecreateDesignRoot(IPv4(sampledesign::kDesignAddress), SF_Domain_Tessary);
        ASSERT_NE(local, nullptr);
        local->ChangeDiscoMsg(
            [](CDiscoMsg& record) {
                // Both setters have to run. Written as one expression with the mask first, ||
                // would skip the broadcast address as soon as the mask reported a change.
                const bool mask = record.SetClusterMask(IPv4(kMask));
                return record.SetBroadcastAddress(IPv4(kBroadcast)) || mask;
            },
            false);
    }
    void TearDown() override
    {
        // Fails any test that logged an assert from the BrenikNet sources, unless the test
        // announced it through assertsExpected.
        if (!assertsExpected) {
            EXPECT_TRUE(LinesContaining("Assert in file BrenikNet").empty());
        }
        // The root goes before the products it was built from, and the old log levels return last,
        // so what the server logs while it is destroyed still comes at detail level.
        root.reset();
        sampledesign::UnloadProducts();
        lines.reset();
    }

    // A relayed request as the processing makes it: buffered, then the sequence moves on.
    BrenikNetMsg Buffer(uint16_t command, AVReplyMode mode, const std::string& text = std::string(),
                        uint32_t defaultReply = 0)
    {
        BrenikNetMsg msg;
        msg.SetCommand(command);
        msg.SetVersionField(2);
        // An empty text is passed as null, which makes a raw request: its reply is a record
        // followed by the value instead of text. AVBufferMsg() returns the address of msg itself,
        // so the record is copied before msg goes out of scope.
        BrenikNetMsg relayed = *root->AVBufferMsg(msg, mode, text.empty() ? nullptr : text.c_str(), text.size(),
                                                   defaultReply);
        // Without this step the next request would carry the same number, and a reply could not be
        // matched to one entry.
        NextAVSequence();
        return relayed;
    }

    // Another router's raw internal reply to the relayed request, handed on as
    // the reception does: acknowledged with the error flag set, whatever its type.
    void Answer(const BrenikNetMsg& relayed, const void* data, uint32_t length, bool error = false)
    {
        // Starting from the relayed record keeps its sequence number, by which the server finds
        // the waiting entry.
        BrenikNetMsg reply = relayed;
        reply.SetType(error ? AVRawInternalError : AVRawInternalReply);
        reply.SetDataLength(static_cast<uint16_t>(length));
        root->AVSendReply(true, true, reply, static_cast<const uint8_t*>(data), length, nullptr, 0);
    }
    // Sends the number as its four bytes in host order, the form in which the tests also read
    // totals and error numbers back.
    void Answer(const BrenikNetMsg& relayed, uint32_t value, bool error = false)
    {
        Answer(relayed, &value, sizeof value, error);
    }

    // Moves the clock and nothing else; it does not wake the server thread.
    void Advance(uint32_t ms) { root->now += ms; }

    TempFolder data{"tessary-breniknet-relay"};
    std::unique_ptr<ServerLines> lines;
    std::unique_ptr<RelayBrenikNet> root;
    CXDomain* local = nullptr;
    bool assertsExpected = false;
};

// ---- The reply buffer ---------------------------------------------------------------------------------

TEST_F(TextProtocolRelayTest, FullBufferDropsItsTwentyOldestBeforeAdding)
{
    // The limit is checked before adding and only a count above 256 trips it. The 257th request
    // finds 256 and is added, giving 257; the 258th finds 257, drops 20 and is added, giving 238.
    std::vector<BrenikNetMsg> requests;
    for (int i = 0; i < 256; ++i)
        requests.push_back(Buffer(163, AVR_Timeout));
    EXPECT_EQ(root->GetAVRxBufferCount(), 256u);
    requests.push_back(Buffer(163, AVR_Timeout));
    EXPECT_EQ(root->GetAVRxBufferCount(), 257u) << "256 listed is not yet over the limit";
    EXPECT_TRUE(LinesContaining("Buffer Full").empty());

    requests.push_back(Buffer(163, AVR_Timeout));
    EXPECT_EQ(root->GetAVRxBufferCount(), 238u);
    const auto full = LinesContaining("CBrenikNet::AVBufferMsg() Buffer Full m_AVRxBuffer.size()(257) > (256)");
    ASSERT_EQ(full.size(), 1u);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 3
    // and the 1 would become part of the escape.
    EXPECT_NE(full[0].find("\x1b" "31mCBrenikNet"), std::string::npos) << full[0];

    // The 20 oldest went, the 21st and the newest stay.
    AVBufferEntry* listed = nullptr;
    // The lookup answers in two ways: the returned pointer hands over an entry taken out of the
    // buffer, while listed points to one that stays in it. AVR_Timeout entries stay, so a hit
    // shows only in listed. Index 19 is the 20th request, the last one dropped.
    EXPECT_EQ(root->AVLookupBufferEntry(requests[19].GetSequence(), listed), nullptr);
    EXPECT_EQ(listed, nullptr);
    EXPECT_EQ(root->AVLookupBufferEntry(requests[20].GetSequence(), listed), nullptr);
    EXPECT_NE(listed, nullptr);
    EXPECT_EQ(root->AVLookupBufferEntry(requests.back().GetSequence(), listed), nullptr);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->record.GetSequence(), requests.back().GetSequence());
}

TEST_F(TextProtocolRelayTest, BufferingMakesAnInternalRequestAndKeepsTheRequest)
{
    BrenikNetMsg msg;
    msg.SetCommand(104);
    msg.SetWord(1, 0xC000020A);
    const std::string text = ">V:2,C:104,@10.1.2.3#";
    // Read before buffering, as this is the number the request is about to be given.
    const uint16_t sequence = CBrenikNet::GetAVSequence();
    BrenikNetMsg* relayed = root->AVBufferMsg(msg, AVR_Immediate, text.c_str(), text.size(), 27);
    // The caller's record is changed in place: it becomes an internal request and gets the
    // sequence number in the low 16 bits of word 8.
    ASSERT_EQ(relayed, &msg);
    EXPECT_EQ(msg.GetType(), AVRawInternalCommandOrQuery);
    EXPECT_EQ(msg.GetWord(8), (0u << 24) | sequence);

    AVBufferEntry* listed = nullptr;
    // An AVR_Immediate entry not yet replied is handed over.
    std::unique_ptr<AVBufferEntry> entry = root->AVLookupBufferEntry(sequence, listed);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(listed, nullptr);
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
    EXPECT_EQ(entry->GetMode(), AVR_Immediate);
    EXPECT_EQ(entry->deadline, root->now.load() + 1000);
    EXPECT_EQ(std::string(entry->text, entry->textLength), text);
    EXPECT_TRUE((entry->flags & AVBufferEntry::kViaTCP) != 0);
    // The default reply is put into the entry at once as four bytes. If no router answers, this is
    // the number sent with the error.
    ASSERT_EQ(entry->m_AccumilatedReply.GetUsed(), 4u);
    uint32_t value = 0;
    std::memcpy(&value, entry->m_AccumilatedReply.GetData(), 4);
    EXPECT_EQ(value, 27u);
}

TEST_F(TextProtocolRelayTest, TimeoutIsTheEarliestDeadline)
{
    // With nothing buffered there is no deadline, so the server thread may sleep without limit.
    EXPECT_EQ(root->AVCalculateTimeout(), platform::kInfinite);
    Buffer(163, AVR_Collect); // 5000 ms
    EXPECT_EQ(root->AVCalculateTimeout(), 5000u);
    Advance(300);
    Buffer(163, AVR_Timeout); // 1000 ms from now
    // The collecting entry ends at 105000, the new one at 100300 + 1000 = 101300. The later
    // arrival has the nearer deadline and decides.
    EXPECT_EQ(root->AVCalculateTimeout(), 1000u);
    Advance(999);
    EXPECT_EQ(root->AVCalculateTimeout(), 1u);
    Advance(1);
    EXPECT_EQ(root->AVCalculateTimeout(), 0u);
    Advance(5000);
    // At 106300 both deadlines have passed. The result has to stop at 0, since an unsigned
    // difference would wrap to a wait of weeks.
    EXPECT_EQ(root->AVCalculateTimeout(), 0u) << "a deadline long past";
}

TEST_F(TextProtocolRelayTest, ExpiredEntriesWithoutReplyModeGoSilently)
{
    Buffer(163, AVR_None);
    Buffer(163, AVR_Collect);
    Advance(1000);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->GetAVRxBufferCount(), 1u) << "the collecting entry has 5000 ms";
    EXPECT_TRUE(root->Replies().empty());
    Advance(4000);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
    // The one reply belongs to the AVR_Collect entry, which answers at its deadline even though no
    // router replied. The AVR_None entry left without any.
    ASSERT_EQ(root->Replies().size(), 1u);
}

TEST_F(TextProtocolRelayTest, OneServicePassLooksAtMostAtFiftyOneEntries)
{
    for (int i = 0; i < 60; ++i)
        Buffer(163, AVR_None);
    Advance(1000);
    root->ServiceAVReplyBuffer();
    // A pass stops once its counter exceeds 50, that is after 51 entries, and leaves 60 - 51 = 9
    // for the next call.
    EXPECT_EQ(root->GetAVRxBufferCount(), 9u);
    EXPECT_EQ(LinesContaining("ServiceAVReplyBuffer, loop_ctr > 50, m_AVRxBuffer.size():9").size(), 1u);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
}

// ---- Collecting replies ------------------------------------------------------------------------------

TEST_F(TextProtocolRelayTest, TimeoutRepliesAreSummedAndSentAtTheDeadline)
{
    const BrenikNetMsg relayed = Buffer(163, AVR_Timeout);
    Advance(500);
    // Arrives at 100500 and moves the deadline from 101000 to 101500, so the service pass at
    // 101400 must still find the entry waiting.
    Answer(relayed, 4);
    Advance(900); // past the first deadline: the reply restarted it
    root->ServiceAVReplyBuffer();
    EXPECT_TRUE(root->Replies().empty());
    Answer(relayed, 27, true); // an error number is no part of the total
    Answer(relayed, 6);
    // The last answers came at 101400, so the deadline is 102400: nothing may be sent at 102399,
    // and the reply is due one millisecond later.
    Advance(999);
    root->ServiceAVReplyBuffer();
    EXPECT_TRUE(root->Replies().empty());
    EXPECT_EQ(root->GetAVRxBufferCount(), 1u);

    Advance(1);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
    const auto replies = root->Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].queue) << "the server thread answers at once";
    // The request was buffered without text, so the reply is the raw record with the four-byte
    // total behind it.
    ASSERT_EQ(replies[0].message.size(), BrenikNetMsg::kRawSize + 4);
    BrenikNetMsg reply;
    reply.ReadRaw(reinterpret_cast<const uint8_t*>(replies[0].message.data()), BrenikNetMsg::kRawSize);
    EXPECT_EQ(reply.GetType(), AVRawReply);
    EXPECT_EQ(reply.GetCommand(), 163);
    EXPECT_EQ(reply.GetDataLength(), 4u);
    uint32_t total = 0;
    std::memcpy(&total, replies[0].message.data() + BrenikNetMsg::kRawSize, 4);
    // 4 + 6; had the error number been added, the total would be 37.
    EXPECT_EQ(total, 10u);
}

TEST_F(TextProtocolRelayTest, CollectedValuesAreMergedByTheirKind)
{
    struct Case {
        uint16_t command;
        AVReplyMode mode;
        const char* text;
        std::vector<std::vector<uint8_t>> replies;
        const char* expected;
        // A router that answers with an error number too, which is not collected.
        bool withError = false;
    };
    const auto bytesOf = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    // Copies the float's bits unchanged; command 160 has to add them as floats, 1.25 + 2.5 = 3.75,
    // and not as integers.
    const auto floatOf = [](float value) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    const auto groupsOf = [](std::vector<uint32_t> groups) {
        std::vector<uint8_t> bytes(groups.size() * 4);
        std::memcpy(bytes.data(), groups.data(), bytes.size());
        return bytes;
    };
    // One case per way of merging: floats are added, appended texts are joined with a comma, and
    // collected texts come out with single commas despite a trailing comma and an empty reply.
    // Group lists become one sorted list without duplicates: 7,3,12 and 12,1,3 give 1,3,7,12.
    const Case cases[] = {
        {160, AVR_Timeout, ">V:2,C:160#", {floatOf(1.25f), floatOf(2.5f)}, "?V:2,C:160=3.75#"},
        {108, AVR_TimeoutAppend, ">V:2,C:108#", {bytesOf("@10.1.3.7"), bytesOf("@10.1.3.8")},
         "?V:2,C:108=@10.1.3.7,@10.1.3.8#", true},
        {100, AVR_Collect, ">V:2,C:100,G:1#", {bytesOf("@1.2.1.3,"), bytesOf(""), bytesOf("@1.2.1.4")},
         "?V:2,C:100,G:1=@1.2.1.3,@1.2.1.4#"},
        {165, AVR_Collect, ">V:2,C:165#", {groupsOf({7, 3, 12}), groupsOf({12, 1, 3})}, "?V:2,C:165=1,3,7,12#", true},
    };
    for (const Case& c : cases) {
        const BrenikNetMsg relayed = Buffer(c.command, c.mode, c.text);
        for (const auto& reply : c.replies)
            Answer(relayed, reply.data(), static_cast<uint32_t>(reply.size()));
        if (c.withError)
            Answer(relayed, AVE_GroupDoesNotExist, true);
        // 5000 ms covers the longest time-out used here, so each entry is answered before the next
        // case is buffered and replies stay in the order of the cases.
        Advance(5000);
        root->ServiceAVReplyBuffer();
    }
    const auto replies = root->Replies();
    // Has to be fatal, because the loop below indexes cases by the number of replies.
    ASSERT_EQ(replies.size(), std::size(cases));
    for (size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].message, cases[i].expected) << cases[i].text;
}

TEST_F(TextProtocolRelayTest, ImmediateRequestPassesOnTheFirstReplyOnly)
{
    // The default reply 27 must not appear in the result, since a router does answer.
    const BrenikNetMsg relayed = Buffer(104, AVR_Immediate, ">V:2,C:104,@1.2.1.3#", 27);
    Answer(relayed, 0x00010203);
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
    auto replies = root->Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].queue) << "replies made on the receive thread are queued";
    // 0x00010203 is 66051 in decimal. The request's text is repeated with ? in place of > and the
    // value set before the closing #.
    EXPECT_EQ(replies[0].message, "?V:2,C:104,@1.2.1.3=66051#");

    // The first answer took the entry out of the buffer, so this one finds no match and is only
    // logged.
    Answer(relayed, 0x00010204);
    EXPECT_EQ(root->Replies().size(), 1u);
    EXPECT_EQ(LinesContaining("CBrenikNet::AVLookupBufferEntry() no matching buffer found").size(), 1u);
    // Nothing is left to expire either, so the client does not get the default reply on top of the
    // real one.
    Advance(1000);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->Replies().size(), 1u);
}

TEST_F(TextProtocolRelayTest, UnansweredImmediateRequestGetsAnErrorWithTheDefaultReply)
{
    // A raw request too: an error reply of the record and the number.
    Buffer(109, AVR_Immediate, ">V:2,C:109,G:5#", AVE_GroupDoesNotExist);
    Buffer(109, AVR_Immediate, std::string(), AVE_GroupDoesNotExist);
    Advance(999);
    root->ServiceAVReplyBuffer();
    EXPECT_TRUE(root->Replies().empty());
    Advance(1);
    root->ServiceAVReplyBuffer();
    EXPECT_EQ(root->GetAVRxBufferCount(), 0u);
    const auto replies = root->Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_FALSE(replies[0].queue);
    // The leading > turns into ! for an error, and the default reply, 27 for
    // AVE_GroupDoesNotExist, follows the request's own text.
    EXPECT_EQ(replies[0].message, "!V:2,C:109,G:5=27#");
    ASSERT_EQ(replies[1].message.size(), BrenikNetMsg::kRawSize + 4);
    BrenikNetMsg raw;
    raw.ReadRaw(reinterpret_cast<const uint8_t*>(replies[1].message.data()), BrenikNetMsg::kRawSize);
    EXPECT_EQ(raw.GetType(), AVRawError);
    uint32_t error = 0;
    std::memcpy(&error, replies[1].message.data() + BrenikNetMsg::kRawSize, 4);
    EXPECT_EQ(error, 27u);
}

TEST_F(TextProtocolRelayTest, TextInternalRepliesArePassedOnAsReplies)
{
    const BrenikNetMsg relayed = Buffer(163, AVR_Timeout, ">V:2,C:163#");
    // Only the first character changes on the way to the client: & becomes ? and * becomes !. The
    // rest of the router's text is passed on as it came, at once and without being merged.
    const struct {
        uint8_t type;
        const char* text;
        const char* expected;
    } cases[] = {{AVASCIIInternalReply, "&V:2,C:163,Q:1=5#", "?V:2,C:163,Q:1=5#"},
                 {AVASCIIInternalError, "*V:2,C:163,Q:1=3#", "!V:2,C:163,Q:1=3#"}};
    for (const auto& c : cases) {
        BrenikNetMsg reply = relayed;
        reply.SetType(c.type);
        root->AVSendReply(true, false, reply, nullptr, 0, c.text, std::strlen(c.text));
    }
    const auto replies = root->Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].message, cases[0].expected);
    EXPECT_EQ(replies[1].message, cases[1].expected);
    EXPECT_EQ(root->GetAVRxBufferCount(), 1u) << "a collecting entry waits for its deadline";
}

// ---- The transmit queue ------------------------------------------------------------------------------

TEST_F(TextProtocolRelayTest, QueueDropsItsOldestAtItsLimits)
{
    // Without a thread nothing drains the queue. Short replies meet the count limit of 1024. Long
    // ones meet the memory limit first: 86 replies of 1500 + 20 bytes take 130720 and fit, while
    // an 87th would make 132240.
    const struct {
        size_t length;
        size_t count;
        size_t kept;
    } cases[] = {{10, 1025, 1024}, {1500, 87, 86}};
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.count; ++i)
            root->Transmit(true, std::string(c.length, static_cast<char>('a' + i % 26)));
        EXPECT_EQ(root->GetAVTxQueueCount(), c.kept) << c.length;
        EXPECT_EQ(root->GetAVTxBuffActualRAMUsage(), c.kept * (c.length + 20)) << c.length;
        // Also empties the queue when no thread was ever started, so the second case begins from
        // zero.
        root->KillThreadAndEvents();
        EXPECT_EQ(root->GetAVTxQueueCount(), 0u);
        EXPECT_EQ(root->GetAVTxBuffActualRAMUsage(), 0u);
    }
    EXPECT_TRUE(LinesContaining("AVMessageIn - WARNING").empty());
}

TEST_F(TextProtocolRelayTest, EmptyAndOversizedRepliesAreNotQueued)
{
    // The empty reply and the one of 1501 characters each raise an assert, which TearDown() would
    // otherwise count as a failure. 1500 is the longest length accepted.
    assertsExpected = true;
    root->Transmit(true, std::string());
    root->Transmit(true, std::string(1501, '?'));
    root->Transmit(true, std::string(1500, '?'));
    EXPECT_EQ(root->GetAVTxQueueCount(), 1u);
    EXPECT_EQ(LinesContaining("Assert in file BrenikNet_relay").size(), 2u);
}

TEST_F(TextProtocolRelayTest, StoppingWithoutThreadFreesTheQueuedReplies)
{
    // With passOn the router's answer runs through the recording into the real queue; together
    // with the direct Transmit() that makes two queued replies.
    root->passOn = true;
    const BrenikNetMsg relayed = Buffer(104, AVR_Immediate, ">V:2,C:104,@1.2.1.3#");
    Answer(relayed, 7);
    root->Transmit(true, "?V:2,C:163=1#");
    ASSERT_EQ(root->GetAVTxQueueCount(), 2u);
    root->KillThreadAndEvents();
    EXPECT_EQ(root->GetAVTxQueueCount(), 0u);
    EXPECT_EQ(root->GetAVTxBuffActualRAMUsage(), 0u);
}

TEST_F(TextProtocolRelayTest, ServerThreadSendsTheQueueAndEndsExpiredRequests)
{
    root->passOn = true;
    root->MyCreateThread(0);
    ASSERT_TRUE(root->HasAVThread());
    for (int i = 0; i < 5; ++i)
        root->Transmit(true, "?V:2,C:163=1#");
    // The thread empties the queue in its own time, so the test polls for the result instead of
    // checking once.
    EXPECT_TRUE(WaitUntil([&] { return root->GetAVTxQueueCount() == 0; }));
    EXPECT_EQ(root->GetAVTxBuffActualRAMUsage(), 0u);

    // The thread sleeps until the earliest deadline; a new entry makes it look again.
    Buffer(109, AVR_Immediate, ">V:2,C:109,G:5#", AVE_GroupDoesNotExist);
    // Brings the clock to the first entry's deadline, 101000. The thread does not notice until the
    // next Buffer() wakes it; that second entry lasts until 102000 and is the one left in the
    // buffer.
    Advance(1000);
    Buffer(109, AVR_Immediate, ">V:2,C:109,G:6#", AVE_GroupDoesNotExist);
    EXPECT_TRUE(WaitUntil([&] { return root->GetAVRxBufferCount() == 1; }));
    const auto replies = root->Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies.back().message, "!V:2,C:109,G:5=27#");
    EXPECT_FALSE(replies.back().queue);

    root->KillThreadAndEvents();
    EXPECT_FALSE(root->HasAVThread());
    EXPECT_EQ(LinesContaining("CBrenikNet Exit").size(), 1u);
    EXPECT_TRUE(LinesContaining("failed obtain resource").empty());
    // Nothing of the server is left to signal once it is stopped.
    Buffer(109, AVR_Immediate);
    root->Transmit(true, "?V:2,C:163=1#");
    // With the thread gone nobody sends the reply, so it stays queued.
    EXPECT_EQ(root->GetAVTxQueueCount(), 1u);
}

// ---- Relaying ------------------------------------------------------------------------------------------

// The design's addresses on the namespace's loopback: this computer
// (192.0.2.1/24, so 192.0.2.255 is its broadcast) and the first router.
class TextProtocolRelayNetTest : public TextProtocolRelayTest {
protected:
    void SetUp() override
    {
        TextProtocolRelayTest::SetUp();
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.Command({"ip", "addr", "add", "192.0.2.1/24", "brd", "+", "dev", "lo"}));
        // Gives the router's address to the loopback as well, so that a socket of the test can
        // bind to it and receive in the router's place.
        ASSERT_TRUE(ns.Command({"ip", "addr", "add", "192.0.2.10/32", "dev", "lo"}));
        // A socket belongs to the network namespace it is created in, so only the creation has to
        // run inside. The result is kept in created and checked outside, because a fatal assertion
        // in the lambda would leave just the lambda.
        ns.Run([&] {
            socket = std::make_unique<CUDPSocket>();
            created = socket->Create(IPv4(sampledesign::kDesignAddress), CBrenikNet::kInternalQueryPort);
        });
        ASSERT_TRUE(created);
    }
    void TearDown() override
    {
        // The sockets are closed before the base class destroys the server.
        socket.reset();
        receivers.clear();
        TextProtocolRelayTest::TearDown();
    }

    // A socket that hears datagrams to the address on the relay port.
    CUDPSocket* Listen(uint32_t address)
    {
        bool ok = false;
        auto receiver = std::make_unique<CUDPSocket>();
        // Every socket uses the same port and differs only in its address. One bound to the
        // broadcast address does not hear what is sent to the router's address, and the reverse,
        // which is how the tests tell where a request went.
        ns.Run([&] { ok = receiver->Create(IPv4(address), CBrenikNet::kInternalQueryPort); });
        EXPECT_TRUE(ok) << IPv4Text(IPv4(address));
        // The fixture owns the socket. The returned pointer stays valid when the vector grows,
        // since only the unique_ptr moves.
        receivers.push_back(std::move(receiver));
        return receivers.back().get();
    }

    // The datagrams that have arrived on the socket.
    static std::vector<std::string> Received(CUDPSocket* receiver, bool wait)
    {
        std::vector<std::string> datagrams;
        // Empties the socket and adds to datagrams on each call. It reports true once anything has
        // arrived, which ends the polling in WaitUntil().
        const auto read = [&] {
            char buffer[1500];
            platform::NetAddress from;
            for (;;) {
                const int n = platform::NetRecvFrom(receiver->GetHandle(), buffer, sizeof buffer, 0, from);
                if (n <= 0)
                    break;
                datagrams.emplace_back(buffer, static_cast<size_t>(n));
            }
            return !datagrams.empty();
        };
        // With wait the call returns as soon as something is there; without it the socket is
        // looked at once, for those that should have received nothing.
        if (wait)
            WaitUntil(read);
        else
            read();
        return datagrams;
    }

    // Unlike Buffer() this sets the target in word 1, leaves the version alone and does not move
    // the sequence on. The returned record already has the internal type.
    BrenikNetMsg Relayed(uint16_t command, uint32_t target)
    {
        BrenikNetMsg msg;
        msg.SetCommand(command);
        msg.SetWord(1, target);
        root->AVBufferMsg(msg, AVR_Timeout, nullptr, 0, 0);
        return msg;
    }

    // Declared before the sockets and therefore destroyed after them.
    nettest::NetNamespace ns;
    std::unique_ptr<CUDPSocket> socket;
    std::vector<std::unique_ptr<CUDPSocket>> receivers;
    bool created = false;
};

TEST_F(TextProtocolRelayNetTest, NothingToRelayToIsAnErrorAndSendsNothing)
{
    CUDPSocket* broadcast = Listen(kBroadcast);
    CUDPSocket* router = Listen(0xC000020A);
    const struct {
        AVForwardMode mode;
        uint32_t target;
        uint32_t error;
    } cases[] = {
        {AVMF_Broadcast, 0, AVE_OnlyRouter},
        {AVMF_Target, 0x0A090909, AVE_ClusterDoesNotExist}, // 10.9.9.9: a cluster nobody knows
        {AVMF_Target, 0xC000020A, AVE_RouterDoesNotExist},  // this cluster, but no such router
        {AVMF_ClusterMaster, 0x0A090909, AVE_ClusterDoesNotExist},
    };
    for (const auto& c : cases) {
        BrenikNetMsg msg = Relayed(163, c.target);
        // The return value is 0 or the error number for the client. On an error the record goes
        // back from the internal type to the client's, as the next check shows.
        EXPECT_EQ(root->AVForwardMsg(socket.get(), nullptr, msg, c.mode, nullptr, 0), c.error) << c.mode;
        EXPECT_EQ(msg.GetType(), AVRawCommandOrQuery) << "the type is restored";
    }
    EXPECT_EQ(LinesContaining("AVMF_Broadcast, I am the only router nothing forwarded").size(), 1u);
    // Two cases name this cluster, AVMF_Target and AVMF_ClusterMaster, yet this line is expected
    // only once.
    EXPECT_EQ(LinesContaining("external cluster:10.9.9.0 does not exists, nothing forwarded").size(), 1u);
    EXPECT_EQ(LinesContaining("local router: 192.0.2.10 does not exists, nothing forwarded").size(), 1u);
    EXPECT_TRUE(Received(broadcast, false).empty());
    EXPECT_TRUE(Received(router, false).empty());

    BrenikNetMsg msg = Relayed(163, 0);
    EXPECT_EQ(root->AVForwardMsg(nullptr, nullptr, msg, AVMF_Broadcast, nullptr, 0), 0u) << "no socket, no relay";
}

TEST_F(TextProtocolRelayNetTest, RequestsGoToTheBroadcastAddressOrTheTargetRouter)
{
    ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::Shape{1, 0, 0, 0, false}));
    // An offline data link takes a router's id for its address: the router gets its own back.
    ASSERT_EQ(root->GetRouters().size(), 1u);
    root->GetRouters()[0]->SetIPv4(IPv4(0xC000020A));
    // Both sockets must be open before anything is relayed, as a datagram to a port nobody listens
    // on is lost.
    CUDPSocket* broadcast = Listen(kBroadcast);
    CUDPSocket* router = Listen(0xC000020A);

    BrenikNetMsg msg = Relayed(163, 0);
    ASSERT_EQ(root->AVForwardMsg(socket.get(), nullptr, msg, AVMF_Broadcast, nullptr, 0), 0u);
    EXPECT_EQ(msg.GetType(), AVRawInternalCommandOrQuery);
    uint8_t expected[BrenikNetMsg::kRawSize];
    // Written after the relaying, so the expected bytes are those of the record as AVForwardMsg()
    // left it, internal type included.
    msg.WriteRaw(expected);
    auto datagrams = Received(broadcast, true);
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(datagrams[0], std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    // Looked at only after the broadcast has arrived, so a copy sent to the router earlier would
    // show up here.
    EXPECT_TRUE(Received(router, false).empty());

    const std::string text = ">V:2,C:104,@192.0.2.10.1.3#";
    msg = Relayed(104, 0xC000020A);
    ASSERT_EQ(root->AVForwardMsg(socket.get(), nullptr, msg, AVMF_Target, text.c_str(), text.size()), 0u);
    datagrams = Received(router, true);
    ASSERT_EQ(datagrams.size(), 1u);
    // A client's text request is relayed as the internal record, which carries the sequence number.
    msg.WriteRaw(expected);
    EXPECT_EQ(datagrams[0], std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    // The earlier read emptied this socket, so any datagram found now would come from the targeted
    // request.
    EXPECT_TRUE(Received(broadcast, false).empty());
}

} // namespace
