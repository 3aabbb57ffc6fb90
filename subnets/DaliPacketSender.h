#pragma once
// CDaliPacketSender: writes a DALI line's transmit packets to its interface on
// a thread of its own. The line engine runs under the global system lock and
// its node lock; a serial interface that does not take the bytes can block a
// write for a long time, so the engine only hands the packet over (a copy
// into a fixed ring, no allocation) and goes on. The engine waits for the
// interface's acknowledgement anyway, so at most a packet or two are ever
// queued; a full ring drops the new packet as a failed write.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CDaliPacketSender {
public:
    // A packet is a length byte and at most 30 bytes.
    static constexpr uint32_t kPacketBytes = 31;
    static constexpr uint32_t kSlots = 8;
    // The blocking write of one packet; false when it failed.
    using WriteFunction = std::function<bool(const uint8_t* packet, bool shortForm)>;
    // A failed write is told here, on the sender's thread.
    using FailureFunction = std::function<void()>;

    CDaliPacketSender() = default;
    ~CDaliPacketSender();
    CDaliPacketSender(const CDaliPacketSender&) = delete;
    CDaliPacketSender& operator=(const CDaliPacketSender&) = delete;

    // Starts the thread when it does not run yet.
    void Start(WriteFunction write, FailureFunction failed);
    // Ends the thread after the write in progress; packets not yet written are dropped.
    void Stop();
    bool IsRunning() const;

    // Queues a copy of the packet (its length byte says how long it is, at most
    // 30); false, counted as a failure, when the ring is full or the packet is
    // too long. Never blocks on the write.
    bool Post(const uint8_t* packet, bool shortForm);
    uint32_t GetQueuedCount() const;
    uint32_t GetWrittenCount() const;
    uint32_t GetFailedCount() const;
    // Waits until nothing is queued and no write is in progress; false on the time-out.
    bool WaitUntilIdle(uint32_t timeoutMs) const;

private:
    struct Slot {
        std::array<uint8_t, kPacketBytes> bytes{};
        bool shortForm = false;
    };
    void Run();

    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::thread m_Thread;
    WriteFunction m_Write;
    FailureFunction m_Failed;
    std::array<Slot, kSlots> m_Ring{};
    uint32_t m_Head = 0;
    uint32_t m_Count = 0;
    bool m_Writing = false;
    bool m_Stop = false;
    bool m_Running = false;
    uint32_t m_Written = 0;
    uint32_t m_Failures = 0;
};
