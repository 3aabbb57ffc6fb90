#include "model/queue/MsgQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMessageNames.h"
#include "platform/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;
using standin::AssertsIn;

// A message carrying a tag as its operation data word, so the consumer can tell messages apart.
struct Tagged {
    explicit Tagged(uint32_t tag, uint16_t cmd = SysXAction)
    {
        buffer = Buffer({Hdr(4)});
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(cmd, 0));
        msg.AddOperationData(tag);
    }
    const SysXMsg* Words() const { return buffer.data(); }
    SysXMsgBuffer buffer{};
    CXMsg msg;
};

bool HeldByMe(const CCSLock& lock)
{
    return lock.GetRecursionCount() > 0 && lock.GetWhoHasLock() == platform::CurrentThreadId();
}

// The owning node as the queue sees it: records what it is handed, with the
// locks it was handed it under. Only the consumer's thread touches the records.
class RecordingOwner : public CMsgQOwner {
public:
    struct Seen {
        uint32_t tag = 0;
        uint16_t length = 0;
        bool globalLock = false;
        bool nodeLock = false;
    };

    void MessageFromQ(CXMsg& msg, uint8_t* context) override
    {
        Seen seen;
        seen.tag = msg.GetOperationDataOrZero();
        seen.length = msg.GetLength();
        seen.globalLock = HeldByMe(GetProcessGlobals().m_csObjectRefs);
        seen.nodeLock = HeldByMe(nodeLock);
        seen.length = msg.GetLength();
        contexts.push_back(context);
        seen_.push_back(seen);
        if (onMessage)
            onMessage(msg);
    }
    CCSLock* GetQueueNodeLock() const override { return &nodeLock; }
    std::string GetQueueOwnerName() const override
    {
        if (onNameRead)
            onNameRead();
        return "Owner A";
    }
    uint32_t GetQueueOwnerNumber() const override { return 0; } // names "DALI subnet 1"

    std::vector<uint32_t> Tags() const
    {
        std::vector<uint32_t> tags;
        for (const Seen& s : seen_)
            tags.push_back(s.tag);
        return tags;
    }

    mutable CExLock nodeLock{"Owner A"};
    std::vector<Seen> seen_;
    std::vector<uint8_t*> contexts;
    std::function<void(CXMsg&)> onMessage;
    std::function<void()> onNameRead;
};

// Lets the queue's detail lines (the back-off lines among them) through for one test.
class QueueDetailLog {
public:
    QueueDetailLog() : m_saved(GetDiagnostics().GetFeatureEntry(DF_QUEUES))
    {
        DiagnosticsFeatureEntry entry = m_saved;
        entry.enabled = 1;
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask = kDiagAllSubFeatures;
        GetDiagnostics().SetFeatureEntry(DF_QUEUES, entry);
    }
    ~QueueDetailLog() { GetDiagnostics().SetFeatureEntry(DF_QUEUES, m_saved); }
    QueueDetailLog(const QueueDetailLog&) = delete;
    QueueDetailLog& operator=(const QueueDetailLog&) = delete;

private:
    DiagnosticsFeatureEntry m_saved;
};

class MsgQTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    // Queues count messages tagged first, first + 1, ...; the last call's free count.
    static uint16_t Fill(CMsgQ& queue, uint32_t count, uint32_t first = 1)
    {
        uint16_t free = queue.GetCapacity();
        for (uint32_t i = 0; i < count; ++i)
            free = queue.QueueIt(Tagged(first + i).Words());
        return free;
    }

    RecordingOwner owner;
};

TEST_F(MsgQTest, FullQueueDropsExactlyTheOldestAndKeepsOrder)
{
    // Three places: a quarter of it is 0, so no producer ever sleeps here.
    CMsgQ queue(3);
    queue.SetOwner(&owner);
    std::vector<uint16_t> frees;
    for (uint32_t tag = 1; tag <= 5; ++tag)
        frees.push_back(queue.QueueIt(Tagged(tag).Words()));

    EXPECT_EQ(frees, (std::vector<uint16_t>{2, 1, 0, 0, 0}));
    EXPECT_EQ(queue.GetCount(), 3);
    const auto full = LinesContaining("Q-FULL, DALI subnet 1: calling thread ");
    ASSERT_EQ(full.size(), 2u);
    EXPECT_NE(full[0].find("(Owner A)"), std::string::npos);
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 0u);

    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_EQ(owner.Tags(), (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(queue.GetCount(), 0);
}

// Producer back-off: the free count after the call against a quarter, then half, of the capacity.
TEST_F(MsgQTest, ProducerSleepsByTheFreeCountAfterItsMessage)
{
    struct Case {
        uint16_t capacity;
        uint32_t queued; // messages before the one measured
        bool shortSleep;
        bool longSleep;
    };
    const Case cases[] = {
        {2048, 1535, false, false}, // 512 free afterwards: not below a quarter
        {2048, 1536, true, true},   // 511 free, and still below half after 10 ms
        {4096, 3071, false, false},
        {4096, 3072, true, true},
        {8, 5, false, false},
        {8, 6, true, true},
        {3, 3, false, false}, // a quarter of 3 is 0: never
    };
    QueueDetailLog detail;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " places, " << c.queued << " queued");
        CaptureLog();
        CMsgQ queue(c.capacity);
        queue.SetOwner(&owner);
        Fill(queue, c.queued);
        ASSERT_TRUE(LinesContaining("Sleep(").empty());

        const auto start = Clock::now();
        queue.QueueIt(Tagged(0).Words());
        const auto elapsed = Clock::now() - start;

        const auto shortLines = LinesContaining("\x1b" "35mQueueIt space after  Sleep(10) - Qsz:");
        const auto longLines = LinesContaining("\x1b" "35mQueueIt space after Sleep(300) - Qsz:");
        EXPECT_EQ(shortLines.size(), c.shortSleep ? 1u : 0u);
        EXPECT_EQ(longLines.size(), c.longSleep ? 1u : 0u);
        if (c.longSleep) {
            EXPECT_GE(elapsed, std::chrono::milliseconds(310));
            const uint32_t count = std::min<uint32_t>(c.queued + 1, c.capacity);
            const std::string fields = "Qsz:" + std::to_string(c.capacity) + ", QdMsgs b4:" + std::to_string(count) +
                                       ", QdMsgs aft:" + std::to_string(count) + " on Owner A, ID:DALI subnet 1";
            ASSERT_EQ(longLines.size(), 1u);
            EXPECT_NE(longLines[0].find(fields), std::string::npos) << longLines[0];
        }
        queue.FlushQ();
    }
}

TEST_F(MsgQTest, ConsumerCatchingUpDuringTheShortSleepSparesTheLongOne)
{
    QueueDetailLog detail;
    CMsgQ queue(8);
    queue.SetOwner(&owner);
    Fill(queue, 6);
    // The owner's name is read for the line written after the 10 ms sleep:
    // draining there stands for a consumer that caught up meanwhile.
    owner.onNameRead = [&] {
        if (queue.GetCount() > 0)
            queue.PopAndProcess(nullptr);
    };
    EXPECT_EQ(queue.QueueIt(Tagged(7).Words()), 8);
    owner.onNameRead = nullptr;
    EXPECT_EQ(LinesContaining("Sleep(10) - Qsz:8, QdMsgs b4:7, QdMsgs aft:").size(), 1u);
    EXPECT_TRUE(LinesContaining("Sleep(300)").empty());
    EXPECT_EQ(owner.Tags().size(), 7u);
}

// The back-off waits for the consumer instead of sleeping out its time: with
// nobody consuming, a producer is held back 10 ms and then 300 ms, and then it
// goes on; a consumer that frees the queue meanwhile lets it go on at once.
TEST_F(MsgQTest, BackOffEndsAtItsTimeOrAsSoonAsTheConsumerFreesTheQueue)
{
    QueueDetailLog detail;
    {
        SCOPED_TRACE("a stuck consumer");
        CMsgQ queue(8);
        queue.SetOwner(&owner);
        Fill(queue, 6);
        auto producer = std::async(std::launch::async, [&] {
            const auto start = Clock::now();
            queue.QueueIt(Tagged(7).Words());
            return Clock::now() - start;
        });
        ASSERT_EQ(producer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const auto waited = producer.get();
        EXPECT_GE(waited, std::chrono::milliseconds(310));
        EXPECT_LT(waited, std::chrono::milliseconds(310 + 10000)) << "it goes on, however slow the machine";
        EXPECT_EQ(LinesContaining("Sleep(300) - Qsz:8, QdMsgs b4:7, QdMsgs aft:7").size(), 1u);
        queue.FlushQ();
    }
    {
        SCOPED_TRACE("the consumer frees the queue during the long wait");
        // The owner's name is first read for the line after the short wait:
        // the long wait's time starts later, so a producer that goes on before
        // that time from the name read is over was let go by the consumer. A
        // loaded machine may let the time run out before the consumer has
        // freed the queue, or wake the producer late: such a round tells
        // nothing and is run again; a sleeping producer fails every round.
        constexpr int kRounds = 20;
        bool wokenEarly = false;
        for (int round = 0; round < kRounds && !wokenEarly; ++round) {
            CaptureLog();
            RecordingOwner roundOwner;
            CMsgQ queue(8);
            queue.SetOwner(&roundOwner);
            Fill(queue, 6);
            std::atomic<Clock::rep> nameRead{0};
            roundOwner.onNameRead = [&] {
                Clock::rep none = 0;
                nameRead.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
            };
            std::atomic<uint32_t> producerThread{0};
            auto producer = std::async(std::launch::async, [&] {
                producerThread = platform::CurrentThreadId();
                queue.QueueIt(Tagged(7).Words());
                return Clock::now();
            });
            // The short wait's line is written: the producer is on its way into
            // the long one, and is in it once it sleeps on the queue's condition.
            // (A moment's sleep on another lock makes the round tell nothing.)
            ASSERT_TRUE(WaitUntil([] { return !LinesContaining("Sleep(10) - Qsz:8").empty(); }));
            (void)WaitUntil([&] {
                return ThreadWaitsOnALock(producerThread.load()) ||
                       producer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
            EXPECT_TRUE(queue.PopAndProcess(nullptr));
            ASSERT_EQ(producer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
            const auto went = producer.get();
            roundOwner.onNameRead = nullptr;
            EXPECT_EQ(roundOwner.Tags().size(), 7u);
            EXPECT_EQ(queue.GetCount(), 0);
            const Clock::time_point longWaitBegan{Clock::duration(nameRead.load())};
            // The producer may wake while the consumer is still emptying the
            // queue, so the line's count after the wait is any below 7.
            const bool longWaitTaken = !LinesContaining("Sleep(300) - Qsz:8, QdMsgs b4:7").empty() &&
                                       LinesContaining("Sleep(300) - Qsz:8, QdMsgs b4:7, QdMsgs aft:7").empty();
            wokenEarly = longWaitTaken && went < longWaitBegan + std::chrono::milliseconds(300);
        }
        EXPECT_TRUE(wokenEarly) << "in none of " << kRounds << " rounds did the freed queue end the long wait";
    }
}

// Lengths are the low 11 bits of the header: 4 to 1500 bytes are messages.
TEST_F(MsgQTest, LengthsOutsideAMessageAreRefusedAndTheWholeLargestOneIsCarried)
{
    CMsgQ queue(16);
    queue.SetOwner(&owner);
    ASSERT_EQ(Fill(queue, 2), 14);
    for (uint32_t length : {0u, 3u, 1501u, 2047u}) {
        SCOPED_TRACE(length);
        CaptureLog();
        SysXMsgBuffer words = Buffer({Hdr(length)});
        EXPECT_EQ(queue.QueueIt(words.data()), 14);
        EXPECT_EQ(queue.GetCount(), 2);
        EXPECT_EQ(AssertsIn("MsgQ.cpp"), 1u);
    }

    // The largest message: every byte reaches the handler.
    CaptureLog();
    SysXMsgBuffer largest{};
    largest[0] = Hdr(1500);
    for (size_t i = 1; i < largest.size(); ++i)
        largest[i] = static_cast<SysXMsg>(0xA5000000u + i);
    std::vector<SysXMsg> handed;
    owner.onMessage = [&](CXMsg& msg) {
        if (msg.GetLength() == 1500)
            handed.assign(msg.GetWords(), msg.GetWords() + largest.size());
    };
    EXPECT_EQ(queue.QueueIt(largest.data()), 13);
    EXPECT_EQ(queue.QueueIt(Tagged(3).Words()), 12);
    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 0u);
    EXPECT_EQ(handed, std::vector<SysXMsg>(largest.begin(), largest.end()));
    ASSERT_EQ(owner.seen_.size(), 4u);
    EXPECT_EQ(owner.seen_[3].tag, 3u); // the message after the largest one is still handled

    EXPECT_EQ(queue.QueueIt(nullptr), 16);
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 1u);
}

TEST_F(MsgQTest, CompressedBodyIsReportedAndStillQueued)
{
    CMsgQ queue(4);
    queue.SetOwner(&owner);
    Tagged coded(9);
    coded.buffer[0] |= kCoded;
    EXPECT_EQ(queue.QueueIt(coded.Words()), 3);
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 1u);
    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_EQ(owner.seen_.size(), 1u);
}

// The copy in the queue is only as long as the message; a handler that builds
// on the message it is given (as CXMsg allows up to a whole message) must not
// write past it.
TEST_F(MsgQTest, HandlerMayGrowTheMessageItIsGiven)
{
    CMsgQ queue(4);
    queue.SetOwner(&owner);
    std::vector<uint8_t> payload(1400, 0x5A);
    uint16_t grownLength = 0;
    bool secondEndsInZeros = false;
    owner.onMessage = [&](CXMsg& msg) {
        if (msg.GetOperationDataOrZero() == 2) {
            const SysXMsg* words = msg.GetWords();
            secondEndsInZeros = std::all_of(words + 3, words + kSysXMsgMaxWords, [](SysXMsg w) { return w == 0; });
            return;
        }
        msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
        grownLength = msg.GetLength();
    };
    queue.QueueIt(Tagged(1).Words());
    queue.QueueIt(Tagged(2).Words());
    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_EQ(owner.Tags(), (std::vector<uint32_t>{1, 2}));
    EXPECT_GT(grownLength, 1400);
    // The second message starts clean: nothing of the first one's growth shows.
    EXPECT_EQ(owner.seen_[1].length, 12);
    EXPECT_TRUE(secondEndsInZeros);
}

TEST_F(MsgQTest, PopAndProcessReportsWhetherTheQueueHeldMessages)
{
    CMsgQ queue(4);
    queue.SetOwner(&owner);
    EXPECT_FALSE(queue.PopAndProcess(nullptr));
    EXPECT_TRUE(owner.seen_.empty());

    uint8_t context = 0;
    Fill(queue, 2);
    EXPECT_TRUE(queue.PopAndProcess(&context));
    EXPECT_EQ(owner.contexts, (std::vector<uint8_t*>{&context, &context}));
    EXPECT_FALSE(queue.PopAndProcess(nullptr));

    // Without an owner the messages are reported and dropped, yet the queue held some.
    CMsgQ orphan(4);
    Fill(orphan, 2);
    EXPECT_TRUE(orphan.PopAndProcess(nullptr));
    EXPECT_EQ(orphan.GetCount(), 0);
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 2u);
}

// The global system lock only for the commands that need it, the node lock
// always, and never the queue's own lock while a message is handled.
TEST_F(MsgQTest, MessagesAreHandledUnderTheLocksTheirCommandNeeds)
{
    CMsgQ queue(8);
    queue.SetOwner(&owner);
    bool producerGotThrough = false;
    owner.onMessage = [&](CXMsg& msg) {
        if (msg.GetOperationDataOrZero() != 1)
            return;
        auto producer = std::async(std::launch::async, [&] { return queue.QueueIt(Tagged(99).Words()); });
        producerGotThrough = producer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    };
    queue.QueueIt(Tagged(1, SysXAction).Words());
    queue.QueueIt(Tagged(2, SysXUIBrowseReply).Words());
    queue.QueueIt(Tagged(3, SysXUIBrowseSetGlobalGroup).Words());
    EXPECT_TRUE(queue.PopAndProcess(nullptr));

    EXPECT_TRUE(producerGotThrough);
    ASSERT_EQ(owner.Tags(), (std::vector<uint32_t>{1, 2, 3, 99}));
    const bool expectGlobal[] = {false, true, true, false};
    for (size_t i = 0; i < owner.seen_.size(); ++i) {
        SCOPED_TRACE(owner.seen_[i].tag);
        EXPECT_EQ(owner.seen_[i].globalLock, expectGlobal[i]);
        EXPECT_TRUE(owner.seen_[i].nodeLock);
    }
    EXPECT_EQ(GetProcessGlobals().m_csObjectRefs.GetRecursionCount(), 0);
    EXPECT_EQ(owner.nodeLock.GetRecursionCount(), 0);
}

TEST_F(MsgQTest, ExceptionsFromTheHandlerAreLoggedAndTheQueueGoesOn)
{
    CMsgQ queue(4);
    queue.SetOwner(&owner);
    owner.onMessage = [](CXMsg& msg) {
        if (msg.GetOperationDataOrZero() == 1)
            throw std::bad_alloc();
        if (msg.GetOperationDataOrZero() == 2)
            throw std::runtime_error("broken");
    };
    Fill(queue, 3);
    const auto start = Clock::now();
    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5000));

    EXPECT_EQ(owner.Tags(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(LinesContaining("CMsgQ::PopAndProcess - DALI subnet 1 - failure to allocate the requested storage "
                              "space: std::bad_alloc")
                  .size(),
              1u);
    EXPECT_EQ(LinesContaining("PopAndProcess - caught exception from MessageFromQ").size(), 1u);
    EXPECT_EQ(owner.nodeLock.GetRecursionCount(), 0);
}

TEST_F(MsgQTest, FlushDiscardsEverythingAndLogsOnce)
{
    CMsgQ queue(8);
    queue.SetOwner(&owner);
    queue.FlushQ();
    EXPECT_TRUE(LinesContaining("FlushQ : Unprocessed messages are being Discarded").empty());

    Fill(queue, 5);
    queue.FlushQ();
    EXPECT_EQ(LinesContaining("FlushQ : Unprocessed messages are being Discarded").size(), 1u);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.QueueIt(Tagged(6).Words()), 7);
    EXPECT_TRUE(queue.PopAndProcess(nullptr));
    EXPECT_EQ(owner.Tags(), (std::vector<uint32_t>{6}));
}

TEST_F(MsgQTest, UsageAndHalfFullAndRaisedCapacity)
{
    CMsgQ queue(8);
    queue.SetOwner(&owner);
    Fill(queue, 4);
    EXPECT_FLOAT_EQ(queue.QUsage(), 0.5f);
    EXPECT_FALSE(queue.IsOverHalfFull());
    Fill(queue, 1);
    EXPECT_FLOAT_EQ(queue.QUsage(), 0.625f);
    EXPECT_TRUE(queue.IsOverHalfFull());

    CMsgQ small(3);
    small.SetOwner(&owner);
    Fill(small, 3);
    small.RaiseCapacity(2); // refused: it would strand messages
    EXPECT_EQ(AssertsIn("MsgQ.cpp"), 1u);
    EXPECT_EQ(small.GetCapacity(), 3);
    small.RaiseCapacity(5);
    EXPECT_EQ(small.QueueIt(Tagged(4).Words()), 1);
    EXPECT_TRUE(LinesContaining("Q-FULL").empty());
    queue.FlushQ();
    small.FlushQ();
}

// Producers on several threads and the one consumer: each producer's
// messages arrive in its order, and every message is handled, dropped as the
// oldest of a full queue (one Q-FULL line each), or still queued.
TEST_F(MsgQTest, ConcurrentProducersAndOneConsumer)
{
    struct Case {
        uint16_t capacity;
        uint32_t perProducer;
    };
    // 4096 places never fill; 3 places drop messages all the time and never sleep.
    for (const Case c : {Case{4096, 500}, Case{3, 2000}}) {
        SCOPED_TRACE(c.capacity);
        CaptureLog();
        RecordingOwner consumerOwner;
        CMsgQ queue(c.capacity);
        queue.SetOwner(&consumerOwner);
        constexpr uint32_t kProducers = 4;
        std::atomic<uint32_t> producing{kProducers};
        std::thread consumer([&] {
            while (producing.load() > 0)
                queue.PopAndProcess(nullptr);
            queue.PopAndProcess(nullptr);
        });
        std::vector<std::thread> producers;
        for (uint32_t p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (uint32_t i = 0; i < c.perProducer; ++i)
                    queue.QueueIt(Tagged(p << 16 | i).Words());
                producing.fetch_sub(1);
            });
        }
        for (std::thread& t : producers)
            t.join();
        consumer.join();

        const std::vector<uint32_t> tags = consumerOwner.Tags();
        std::vector<int64_t> last(kProducers, -1);
        for (uint32_t tag : tags) {
            const uint32_t p = tag >> 16;
            ASSERT_LT(p, kProducers);
            EXPECT_GT(static_cast<int64_t>(tag & 0xFFFF), last[p]);
            last[p] = tag & 0xFFFF;
        }
        const size_t dropped = LinesContaining("Q-FULL").size();
        EXPECT_EQ(tags.size() + dropped + queue.GetCount(), kProducers * c.perProducer);
        if (c.capacity == 4096) {
            EXPECT_EQ(dropped, 0u);
        }
        EXPECT_EQ(AssertsIn("MsgQ.cpp"), 0u);
    }
}

} // namespace
