/*
 * Hands packets to one worker thread through a ring of fixed slots. Post copies a packet in at the
 * tail; Run copies it out at the head and calls the write function with the mutex released. That
 * mutex guards the ring, the flags and the counters. One condition variable serves both the worker
 * waiting for packets and callers waiting for idle. Start must come first, since Post refuses
 * packets while nothing runs.
 */
#include "subnets/DaliPacketSender.h"

#include <chrono>
#include <cstring>

CDaliPacketSender::~CDaliPacketSender()
{
    Stop();
}

void CDaliPacketSender::Start(WriteFunction write, FailureFunction failed)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Running)
        return;
    m_Write = std::move(write);
    m_Failed = std::move(failed);
    m_Stop = false;
    m_Running = true;
    m_Thread = std::thread([this] { Run(); });
}

void CDaliPacketSender::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Running)
            return;
        m_Stop = true;
    }
    m_Changed.notify_all();
    // Joined without the mutex, because Run has to take it again after a write before it can see
    // m_Stop.
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Running = false;
    m_Count = 0;
    m_Head = 0;
    m_Write = nullptr;
    m_Failed = nullptr;
}

bool CDaliPacketSender::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Running;
}

bool CDaliPacketSender::Post(const uint8_t* packet, bool shortForm)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // A length byte of 30 is the longest accepted: with the length byte itself it fills the 31
        // bytes of a slot.
        if (packet != nullptr && packet[0] < kPacketBytes && m_Count < kSlots && m_Running) {
            // With m_Head 6 and m_Count 3 the packet goes to slot 9 % 8 = 1.
            Slot& slot = m_Ring[(m_Head + m_Count) % kSlots];
            std::memcpy(slot.bytes.data(), packet, size_t{packet[0]} + 1);
            slot.shortForm = shortForm;
            ++m_Count;
            m_Changed.notify_all();
            return true;
        }
        ++m_Failures;
    }
    return false;
}

uint32_t CDaliPacketSender::GetQueuedCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Count;
}

uint32_t CDaliPacketSender::GetWrittenCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Written;
}

uint32_t CDaliPacketSender::GetFailedCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Failures;
}

bool CDaliPacketSender::WaitUntilIdle(uint32_t timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_Count == 0 && !m_Writing; });
}

void CDaliPacketSender::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Stop || m_Count != 0; });
        if (m_Stop)
            break;
        // Copied out, because Post may fill this slot again once the mutex is released.
        Slot slot = m_Ring[m_Head];
        m_Head = (m_Head + 1) % kSlots;
        --m_Count;
        m_Writing = true;
        lock.unlock();
        // The write may block: nothing of the sender's is held meanwhile.
        const bool written = m_Write && m_Write(slot.bytes.data(), slot.shortForm);
        if (!written && m_Failed)
            m_Failed();
        lock.lock();
        m_Writing = false;
        if (written)
            ++m_Written;
        else
            ++m_Failures;
        m_Changed.notify_all();
    }
}
