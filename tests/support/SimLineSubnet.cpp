/*
 * Plays the engine's packets on a simulated DALI line and brings the answers back as if an
 * interface had sent them. Write puts each answer into an inbox and sets the comms event;
 * CustomEvents then drains the inbox into the engine and starts the next transaction. One mutex
 * guards the inbox, the record of writes and the flags, and one condition variable serves both
 * held writes and WaitIdle.
 */
#include "tests/support/SimLineSubnet.h"

#include <chrono>
#include <future>

#include "foundation/CSLockGuard.h"
#include "model/records/ProductId.h"

namespace simdali {

SimLineSubnet::SimLineSubnet(SimDaliLine& line, uint32_t id, const CEntity* info)
    : CDaliSubnet(CProductId(CDaliSubnet::kSubFamily, 0), id, info), m_Line(line)
{
}

SimLineSubnet::~SimLineSubnet()
{
    // A write blocked in the hold waits without a timeout, so it is let go before the threads are
    // ended.
    HoldWrites(false);
    KillThreadAndEvents();
}

bool SimLineSubnet::Write(const uint8_t* packet, bool shortForm)
{
    // The first byte counts the bytes after it: a packet starting with 4 is taken as 5 bytes,
    // count included. The short form takes bytes 1 to 3 only.
    std::vector<uint8_t> bytes;
    if (shortForm)
        bytes.assign(packet + 1, packet + 4);
    else
        bytes.assign(packet, packet + packet[0] + 1);
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Written.push_back(bytes);
    if (m_Hold) {
        m_Held = true;
        m_Changed.notify_all();
        // The wait gives up m_Lock, so HoldWrites and IsWriteHeld still get through; the packet is
        // already in m_Written.
        m_Changed.wait(lock, [this] { return !m_Hold; });
        m_Held = false;
    }
    if (m_Silent)
        return true;
    std::vector<uint8_t> answer = m_Line.Transact(bytes);
    if (answer.empty())
        return true;
    m_Inbox.push_back(std::move(answer));
    ++m_Unprocessed;
    lock.unlock();
    MySetEvent(EventCommsIn);
    return true;
}

void SimLineSubnet::CustomEvents(uint32_t event)
{
    CDaliSubnet::CustomEvents(event);
    if (event == EventCommsIn) {
        // Reset before the drain: a message that arrives after the inbox was found empty sets the
        // event again and is not lost.
        MyResetEvent(EventCommsIn);
        for (;;) {
            std::vector<uint8_t> message;
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                if (m_Inbox.empty())
                    break;
                message = std::move(m_Inbox.front());
                m_Inbox.pop_front();
            }
            ProcessInterfaceMessage(message.data(), static_cast<uint32_t>(message.size()));
            if (IsDriverIdle())
                NextTransaction();
            std::lock_guard<std::mutex> guard(m_Lock);
            // Counted down only after handling, so WaitIdle does not take an empty inbox for a
            // finished message.
            --m_Unprocessed;
        }
    }
    if (IsDriverIdle())
        NextTransaction();
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Changed.notify_all();
}

bool SimLineSubnet::Start(uint32_t timeoutMs)
{
    MyCreateThread(0);
    if (!IsThreadRunning() || !WaitIdle(timeoutMs))
        return false;
    // A powered line says so after the start: the line is no longer missing.
    if (m_Line.HasPower())
        Inject(m_Line.SetLinePower(true));
    return WaitIdle(timeoutMs) && (CXNode::GetNodeStatus() & kStatusMissing) == 0;
}

void SimLineSubnet::RunOnLine(const std::function<void()>& call)
{
    std::promise<void> done;
    // When the call cannot be posted it runs on this thread, under the global lock first and then
    // the node lock.
    if (!PostCall([&] {
            call();
            done.set_value();
        })) {
        CCSLockGuard system(&GetGlobalLock(), "SimLineSubnet::RunOnLine");
        CCSLockGuard node(GetLock(), "SimLineSubnet::RunOnLine");
        call();
        return;
    }
    done.get_future().wait();
}

void SimLineSubnet::Inject(const std::vector<uint8_t>& message)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Inbox.push_back(message);
        ++m_Unprocessed;
    }
    MySetEvent(EventCommsIn);
}

bool SimLineSubnet::WaitIdle(uint32_t timeoutMs)
{
    // A timeout of 0 gives false without a look at the state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        bool idle = false;
        RunOnLine([&] {
            idle = IsDriverIdle() && !IsPacketPending() && GetPendingCount() == 0 &&
                   GetCurrentAddress() == kNoAddress && GetUnsentPackets() == 0;
        });
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            idle = idle && m_Unprocessed == 0;
        }
        // A write may have queued an answer after the first look at the count, so it is read again
        // once the sender is idle.
        if (idle && GetSender().WaitUntilIdle(0)) {
            std::lock_guard<std::mutex> guard(m_Lock);
            if (m_Unprocessed == 0)
                return true;
        }
        std::unique_lock<std::mutex> lock(m_Lock);
        // Write does not notify when it finishes, so the wait is cut to 2 ms and the state polled.
        m_Changed.wait_for(lock, std::chrono::milliseconds(2));
    }
    return false;
}

std::vector<std::vector<uint8_t>> SimLineSubnet::Written() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Written;
}

void SimLineSubnet::ClearWritten()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Written.clear();
}

void SimLineSubnet::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Silent = silent;
}

void SimLineSubnet::HoldWrites(bool hold)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Hold = hold;
    m_Changed.notify_all();
}

bool SimLineSubnet::IsWriteHeld() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Held;
}

} // namespace simdali
