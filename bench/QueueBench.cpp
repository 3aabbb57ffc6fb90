// Throughput of the bounded message queue into a system root's queue thread:
// four producer threads queue a fixed 64-byte message through the root's
// message entry (a copy into CMsgQ, then the message-ready event) and the
// root's queue thread drains them. The same number of messages then goes through a
// plain mutex-and-condition-variable queue into one consumer thread, in the
// same run, so the ratio compares on the same machine and load.
//
// Each iteration times both roads from the producers' release until the
// consumer has counted the last message: a final message queued after the
// producers have finished marks the end, as the queue is first in, first out.
// The bounded queue drops its oldest message when full; what it dropped is
// reported, not waited for.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/StandInNodes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProducers = 4;
constexpr size_t kMessages = 200000;
constexpr size_t kPerProducer = kMessages / kProducers;
static_assert(kPerProducer * kProducers == kMessages);
constexpr uint16_t kMessageBytes = 64;
// The parameter that marks the last message of a run.
constexpr uint16_t kWorkParameter = 0;
constexpr uint16_t kEndParameter = 1;

void EnsureProducts()
{
    static const bool registered = [] {
        standin::RegisterStandInProducts();
        return true;
    }();
    (void)registered;
}

// A 64-byte message with a command that a queue node queues (not a browse
// command, and none that takes the system lock): operation, then payload.
SysXMsgBuffer FixedMessage(uint16_t parameter)
{
    SysXMsgBuffer words{};
    words[0] = SYSX_HDR_SOURCE_FIELD | 4;
    CXMsg msg;
    msg.ChangeTree(words.data(), false);
    msg.AddOperation(SysXMakeOperation(SysXTest, parameter));
    const auto offset = static_cast<size_t>(msg.GetPayload() - reinterpret_cast<uint8_t*>(words.data()));
    std::vector<uint8_t> payload(kMessageBytes - offset, 0x5A);
    msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    return words;
}

// A design system root that only counts what its queue thread hands it.
class CountingRoot : public CSysXRoot {
public:
    CountingRoot() : CSysXRoot(CProductId(standin::kRootKind), 0, nullptr) { SetName("Bench root", false); }
    ~CountingRoot() override { KillThreadAndEvents(); }

    void MessageFromQ(CXMsg& msg, uint8_t* /*replyBuffer*/) override
    {
        if (msg.GetParameter() == kEndParameter) {
            std::lock_guard<std::mutex> guard(m_EndLock);
            m_bEnded = true;
            m_EndSeen.notify_all();
            return;
        }
        counted.fetch_add(1, std::memory_order_relaxed);
    }
    uint32_t CustomThreadStart() override { return 0; }

    void WaitForEnd()
    {
        std::unique_lock<std::mutex> guard(m_EndLock);
        m_EndSeen.wait(guard, [&] { return m_bEnded; });
    }

    std::atomic<size_t> counted{0};

private:
    std::mutex m_EndLock;
    std::condition_variable m_EndSeen;
    bool m_bEnded = false;
};

// The plain road: an unbounded deque of heap copies under one mutex, one
// consumer woken by a condition variable, the whole backlog taken per wake.
class PlainQueue {
public:
    void Push(const SysXMsg* words)
    {
        const size_t length = words[0] & SYSX_HDR_LENGTH;
        std::unique_ptr<SysXMsg[]> copy(new SysXMsg[(length + 3) / 4]);
        std::memcpy(copy.get(), words, length);
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_FIFO.push_back(std::move(copy));
        }
        m_Ready.notify_one();
    }
    // Runs on the consumer thread until the end message.
    void Consume()
    {
        std::deque<std::unique_ptr<SysXMsg[]>> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(m_Lock);
                m_Ready.wait(guard, [&] { return !m_FIFO.empty(); });
                batch.swap(m_FIFO);
            }
            for (const auto& words : batch) {
                CXMsg msg;
                msg.ChangeTree(words.get(), false);
                if (msg.GetParameter() == kEndParameter)
                    return;
                counted.fetch_add(1, std::memory_order_relaxed);
            }
            batch.clear();
        }
    }

    std::atomic<size_t> counted{0};

private:
    std::mutex m_Lock;
    std::condition_variable m_Ready;
    std::deque<std::unique_ptr<SysXMsg[]>> m_FIFO;
};

// Runs kProducers threads of kPerProducer sends each, released together;
// answers the seconds from the release until done() has returned.
template <typename Send, typename Done>
double TimeRun(Send send, Done done)
{
    std::latch start(kProducers + 1);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&] {
            SysXMsgBuffer words = FixedMessage(kWorkParameter);
            start.arrive_and_wait();
            for (size_t i = 0; i < kPerProducer; ++i)
                send(words.data());
        });
    }
    start.arrive_and_wait();
    const Clock::time_point began = Clock::now();
    for (std::thread& producer : producers)
        producer.join();
    SysXMsgBuffer end = FixedMessage(kEndParameter);
    send(end.data());
    done();
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void BM_BoundedQueueVsPlain(benchmark::State& state)
{
    EnsureProducts();
    double queueSeconds = 0;
    double plainSeconds = 0;
    size_t queueCounted = 0;
    size_t plainCounted = 0;
    for (auto _ : state) {
        CountingRoot node;
        node.StartThreads(0);
        const double queued = TimeRun(
            [&](SysXMsg* words) {
                CXMsg msg;
                msg.ChangeTree(words, false);
                node.MessageIn(msg, nullptr);
            },
            [&] { node.WaitForEnd(); });
        node.KillThreadAndEvents();
        queueCounted += node.counted.load();

        PlainQueue plain;
        std::thread consumer([&] { plain.Consume(); });
        const double plained = TimeRun([&](SysXMsg* words) { plain.Push(words); }, [&] { consumer.join(); });
        plainCounted += plain.counted.load();

        queueSeconds += queued;
        plainSeconds += plained;
        state.SetIterationTime(queued);
    }
    const double queueRate = static_cast<double>(queueCounted) / queueSeconds;
    const double plainRate = static_cast<double>(plainCounted) / plainSeconds;
    const double sent = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
    state.counters["msgs_per_s"] = queueRate;
    state.counters["plain_msgs_per_s"] = plainRate;
    state.counters["ratio_vs_plain"] = queueRate / plainRate;
    state.counters["dropped"] = (sent - static_cast<double>(queueCounted)) / static_cast<double>(state.iterations());
    state.counters["msg_bytes"] = FixedMessage(kWorkParameter)[0] & SYSX_HDR_LENGTH;
    state.SetItemsProcessed(static_cast<int64_t>(queueCounted));
}
BENCHMARK(BM_BoundedQueueVsPlain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace


