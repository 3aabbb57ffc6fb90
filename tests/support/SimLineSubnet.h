#pragma once
// A DALI line node whose interface is the simulated line of the tests: the
// engine's packets are played on the simulated bus, and the interface's
// answers come back to the engine on its queue thread, as the serial receive
// side would deliver them. The service step after every wake-up sends the
// next transaction when the driver is idle.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "subnets/DaliSubnet.h"
#include "tests/support/SimDaliLine.h"

namespace simdali {

class SimLineSubnet : public CDaliSubnet {
public:
    // The line's node id (0 the first line); the catalogue record, when the
    // line is to take children without a tree's stand-in kinds.
    explicit SimLineSubnet(SimDaliLine& line, uint32_t id = 0, const CEntity* info = nullptr);
    ~SimLineSubnet() override;

    bool Write(const uint8_t* packet, bool shortForm) override;
    void CustomEvents(uint32_t event) override;

    // Starts the queue thread: the engine sends its start command, takes the
    // interface's status and, on a powered line, its line-power message. False
    // when the line did not come up within the time.
    bool Start(uint32_t timeoutMs = 30000);
    // Runs the call on the queue thread, under the global system lock and the
    // node lock, and waits for it to end.
    void RunOnLine(const std::function<void()>& call);
    // A message from the interface, as it arrives over the serial port.
    void Inject(const std::vector<uint8_t>& message);
    // Waits until nothing is left to do: no pending work, no packet, the driver
    // idle, nothing unwritten and no answer unread.
    bool WaitIdle(uint32_t timeoutMs = 30000);
    // Waits until every packet handed to the interface has been written.
    bool WaitForWrites(uint32_t timeoutMs = 30000) { return GetSender().WaitUntilIdle(timeoutMs); }

    // The packets written so far, in order.
    std::vector<std::vector<uint8_t>> Written() const;
    void ClearWritten();
    // While set the interface takes packets but answers nothing.
    void SetSilent(bool silent);
    // While set a write blocks, as on an interface that does not take the bytes,
    // until the hold is released.
    void HoldWrites(bool hold);
    // Whether a write is blocked in the hold right now.
    bool IsWriteHeld() const;

private:
    SimDaliLine& m_Line;
    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<std::vector<uint8_t>> m_Inbox;
    // Answers and injected messages not yet handled by the engine.
    uint32_t m_Unprocessed = 0;
    std::vector<std::vector<uint8_t>> m_Written;
    bool m_Silent = false;
    bool m_Hold = false;
    bool m_Held = false;
};

} // namespace simdali
