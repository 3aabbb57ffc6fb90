#include "model/queue/MsgQ.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/SysXMsgTrace.h"
#include "foundation/SubnetNumber.h"
#include "model/ProcessGlobals.h"
#include "platform/Thread.h"

namespace {
const char* const kModule = "MsgQ.cpp";

// Feature words of the queue's log lines: DF_QUEUES with the sub-feature of
// the producer's side and of the consumer's side.
constexpr DiagnosticsFeatureWord kQueueItFeature = 0x20000 | DF_QUEUES;
constexpr DiagnosticsFeatureWord kPopFeature = 0x40000 | DF_QUEUES;

constexpr uint32_t kBackOffMs = 10;
constexpr uint32_t kLongBackOffMs = 300;
constexpr uint32_t kOutOfMemoryPauseMs = 5000;

size_t WordsFor(uint32_t bytes)
{
    return (bytes + 3) / 4;
}

// A message length the queue carries: the header's own word up to a whole message.
bool IsQueueableLength(uint32_t length)
{
    return length >= SYSXMSGSIZE_MIN && length <= SYSXMSGSIZE_MAX;
}

uint16_t ClampFree(int32_t free)
{
    return static_cast<uint16_t>(std::max<int32_t>(free, 0));
}
} // namespace

CMsgQ::CMsgQ(uint16_t capacity) : m_Qsz(capacity) {}

CMsgQ::~CMsgQ() = default;

void CMsgQ::RaiseCapacity(uint16_t capacity)
{
    CCSLockGuard guard(&m_csQueue, "CMsgQ::RaiseCapacity");
    if (capacity < m_Qsz.load(std::memory_order_relaxed)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Qsz.store(capacity, std::memory_order_relaxed);
}

int32_t CMsgQ::FreeCount() const
{
    return static_cast<int32_t>(m_Qsz.load(std::memory_order_relaxed)) -
           static_cast<int32_t>(m_QdMsgs.load(std::memory_order_seq_cst));
}

std::string CMsgQ::OwnerIdText() const
{
    const CMsgQOwner* owner = GetOwner();
    return owner != nullptr ? SubnetTypeName(owner->GetQueueOwnerNumber() + 1) : std::string();
}

std::string CMsgQ::OwnerName() const
{
    const CMsgQOwner* owner = GetOwner();
    return owner != nullptr ? owner->GetQueueOwnerName() : std::string();
}

uint16_t CMsgQ::QueueIt(const SysXMsg* words)
{
    if (words == nullptr) {
        ReportAssert(kModule, __LINE__);
        return ClampFree(FreeCount());
    }
    const uint32_t header = words[0];
    if ((header & SYSX_HDR_COMPRESSED) != 0)
        ReportAssert(kModule, __LINE__); // queued all the same
    const uint32_t length = header & SYSX_HDR_LENGTH;
    if (!IsQueueableLength(length)) {
        ReportAssert(kModule, __LINE__);
        return ClampFree(FreeCount());
    }

    // The copy is made before the lock is taken: a failed allocation then
    // loses nothing, not even the oldest message of a full queue.
    std::unique_ptr<SysXMsg[]> copy(new (std::nothrow) SysXMsg[WordsFor(length)]());
    if (!copy) {
        ReportAssert(kModule, __LINE__);
        return ClampFree(FreeCount());
    }
    std::memcpy(copy.get(), words, length);

    {
        CCSLockGuard guard(&m_csQueue, "CMsgQ::QueueIt");
        const uint16_t capacity = m_Qsz.load(std::memory_order_relaxed);
        const uint16_t count = m_QdMsgs.load(std::memory_order_relaxed);
        if (count >= capacity) {
            if (DiagShouldLog(kQueueItFeature, DL_DETAIL) || DiagShouldLog(kQueueItFeature, DL_ERROR)) {
                CXMsg trace;
                trace.ChangeTree(copy.get(), false);
                if (DiagShouldLog(kQueueItFeature, DL_DETAIL))
                    DiagLogMsg(kQueueItFeature, DL_DETAIL, 0, trace, "@QueueIt - ");
                if (DiagShouldLog(kQueueItFeature, DL_ERROR))
                    DiagLogMsg(kQueueItFeature, DL_ERROR, 0, trace, "Q-FULL, %s: calling thread %u, (%s)",
                                            OwnerIdText().c_str(), platform::CurrentThreadId(),
                                            OwnerName().c_str());
            }
            if (count > capacity + 1)
                ReportAssert(kModule, __LINE__);
            if (!m_FIFO.empty()) {
                m_FIFO.pop_front();
                m_QdMsgs.store(static_cast<uint16_t>(count - 1), std::memory_order_relaxed);
            }
        }
        m_FIFO.push_back(std::move(copy));
        // Sequentially consistent: the owner's wake-up flag is read after it (CXQueue::MessageIn).
        m_QdMsgs.fetch_add(1, std::memory_order_seq_cst);
    }

    // Back-off on the producer's own thread, outside the lock, so that a fast
    // producer gives the consumer time to catch up. Each pause ends as soon as
    // the consumer has freed half the queue, the mark after which no further
    // pause would follow: a producer is held back no longer than it must.
    const int32_t capacity = m_Qsz.load(std::memory_order_relaxed);
    if (FreeCount() < capacity / 4) {
        uint16_t before = GetCount();
        WaitForSpace(kBackOffMs);
        DIAG_LOG(kQueueItFeature, DL_DETAIL, 0,
                 "\x1b" "35mQueueIt space after  Sleep(10) - Qsz:%u, QdMsgs b4:%u, QdMsgs aft:%u on %s, ID:%s",
                 static_cast<unsigned>(capacity), static_cast<unsigned>(before), static_cast<unsigned>(GetCount()),
                 OwnerName().c_str(), OwnerIdText().c_str());
        if (FreeCount() < capacity / 2) {
            before = GetCount();
            WaitForSpace(kLongBackOffMs);
            DIAG_LOG(kQueueItFeature, DL_ERROR, 0,
                     "\x1b" "35mQueueIt space after Sleep(300) - Qsz:%u, QdMsgs b4:%u, QdMsgs aft:%u on %s, ID:%s\n",
                     static_cast<unsigned>(capacity), static_cast<unsigned>(before),
                     static_cast<unsigned>(GetCount()), OwnerName().c_str(), OwnerIdText().c_str());
        }
    }
    return ClampFree(FreeCount());
}

bool CMsgQ::HasSpaceForWaiters() const
{
    return FreeCount() >= static_cast<int32_t>(m_Qsz.load(std::memory_order_relaxed)) / 2;
}

bool CMsgQ::WaitForSpace(uint32_t ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m_SpaceLock);
    // Sequentially consistent with the consumer's count and its look at the
    // waiters: either the consumer sees this waiter, or this producer sees
    // the count the consumer left.
    m_SpaceWaiters.fetch_add(1, std::memory_order_seq_cst);
    const bool freed = m_SpaceFreed.wait_until(lock, deadline, [this] { return HasSpaceForWaiters(); });
    m_SpaceWaiters.fetch_sub(1, std::memory_order_relaxed);
    return freed;
}

void CMsgQ::SignalSpace()
{
    if (m_SpaceWaiters.load(std::memory_order_seq_cst) == 0 || !HasSpaceForWaiters())
        return;
    // Taking the lock orders the wake-up after a waiter's last look at the count.
    { std::lock_guard<std::mutex> lock(m_SpaceLock); }
    m_SpaceFreed.notify_all();
}

bool CMsgQ::PopAndProcess(uint8_t* context)
{
    m_csQueue.Lock("CMsgQ::PopAndProcess", -1);
    const bool heldMessages = !m_FIFO.empty();
    while (!m_FIFO.empty()) {
        const uint16_t count = m_QdMsgs.load(std::memory_order_relaxed);
        if (count == 0)
            ReportAssert(kModule, __LINE__); // counter and FIFO disagree: the FIFO rules
        std::unique_ptr<SysXMsg[]> buffer = std::move(m_FIFO.front());
        m_FIFO.pop_front();
        if (count > 0)
            m_QdMsgs.store(static_cast<uint16_t>(count - 1), std::memory_order_seq_cst);
        // Never held while a message is processed, so producers are not held up by it.
        m_csQueue.Unlock();
        SignalSpace();
        CMsgQOwner* owner = GetOwner();
        if (!buffer || owner == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            ProcessOne(std::move(buffer), owner, context);
        m_csQueue.Lock("CMsgQ::PopAndProcess", -1);
    }
    m_csQueue.Unlock();
    return heldMessages;
}

void CMsgQ::ProcessOne(std::unique_ptr<SysXMsg[]> buffer, CMsgQOwner* owner, uint8_t* context)
{
    const uint32_t length = buffer[0] & SYSX_HDR_LENGTH;
    if (!IsQueueableLength(length)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Into the whole-message work buffer. The rest is cleared: an earlier
    // message, or a handler that built on it, may have left words behind, and
    // a handler that builds on this one must find zeros as in a fresh buffer.
    const size_t words = WordsFor(length);
    std::copy(buffer.get(), buffer.get() + words, m_WorkWords.begin());
    std::fill(m_WorkWords.begin() + static_cast<std::ptrdiff_t>(words), m_WorkWords.end(), 0u);
    buffer.reset();

    if (!m_WorkMsg.ChangeTree(m_WorkWords.data(), false)) {
        // A message the parser refuses has nothing a handler could read.
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (DiagShouldLog(kPopFeature, DL_DETAIL))
        DiagLogMsg(kPopFeature, DL_DETAIL, 0, m_WorkMsg, "@PopAndProcess - ");

    // The global system lock first (only for the commands that need it), then the node lock.
    CCSLockGuard global(m_WorkMsg.NeedsSystemLock() ? &GetProcessGlobals().m_csObjectRefs : nullptr,
                        "CMsgQ::PopAndProcess");
    CCSLockGuard node(owner->GetQueueNodeLock(), "CMsgQ::PopAndProcess:1");
    try {
        owner->MessageFromQ(m_WorkMsg, context);
    } catch (const std::bad_alloc& error) {
        DIAG_LOG(DF_QUEUES, DL_ERROR, 0,
                 "CMsgQ::PopAndProcess - %s - failure to allocate the requested storage space: %s",
                 OwnerIdText().c_str(), error.what());
        platform::SleepMs(kOutOfMemoryPauseMs);
    } catch (...) {
        DIAG_LOG(DF_QUEUES, DL_ERROR, 0, "PopAndProcess - caught exception from MessageFromQ");
    }
    // The node lock goes first, then the global lock (guards unwind in reverse order).
}

void CMsgQ::FlushQ()
{
    CCSLockGuard guard(&m_csQueue, "CMsgQ::FlushQ");
    if (m_QdMsgs.load(std::memory_order_relaxed) != m_FIFO.size())
        ReportAssert(kModule, __LINE__);
    if (m_FIFO.empty())
        return;
    DIAG_LOG(DF_QUEUES, DL_INFO, 0, "FlushQ : Unprocessed messages are being Discarded");
    m_FIFO.clear();
    m_QdMsgs.store(0, std::memory_order_seq_cst);
    guard.Unlock();
    SignalSpace();
}

float CMsgQ::QUsage() const
{
    const uint16_t capacity = GetCapacity();
    // A queue of no places is always full.
    return capacity == 0 ? 1.0f : static_cast<float>(GetCount()) / static_cast<float>(capacity);
}

bool CMsgQ::IsOverHalfFull() const
{
    return GetCapacity() / 2 < GetCount();
}
