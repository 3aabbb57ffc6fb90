#pragma once
// A DALI interface on a pseudo-terminal for the tests: the line engine opens
// the terminal's name as its serial port, and behind it a thread plays every
// packet the engine writes on the simulated line and sends back the bytes the
// interface would answer with. Crafted bytes can be sent with chosen pauses
// between them, to try the receive side's framing over a real port.
//
// With no simulated line the interface echoes every byte it gets.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SimDaliLine.h"

namespace simdali {

class PtyDaliInterface {
public:
    using Bytes = std::vector<uint8_t>;
    // Bytes sent after a pause.
    struct Chunk {
        uint32_t pauseMs = 0;
        Bytes bytes;
    };

    // line may be null: an echo.
    explicit PtyDaliInterface(SimDaliLine* line);
    ~PtyDaliInterface();
    PtyDaliInterface(const PtyDaliInterface&) = delete;
    PtyDaliInterface& operator=(const PtyDaliInterface&) = delete;

    // False when no pseudo-terminal could be had.
    bool IsOpen() const { return m_Master >= 0; }
    // The name a port opens ("/dev/pts/N").
    const std::string& PortName() const { return m_SlaveName; }

    // Sends the bytes to the port, each chunk after its pause.
    void Send(const std::vector<Chunk>& chunks);
    void Send(const Bytes& bytes) { Send({Chunk{0, bytes}}); }
    // Powers the simulated line on or off and sends the line-power message.
    void SetLinePower(bool powered);

    // The packets the engine wrote, in order.
    std::vector<Bytes> Received() const;
    void ClearReceived();
    // Waits until a written packet satisfies the test; false at the time-out.
    bool WaitForPacket(const std::function<bool(const Bytes&)>& test, uint32_t timeoutMs = 60000) const;
    // While set the packets are taken and answered with nothing.
    void SetSilent(bool silent);
    // While set nothing is read from the port: what the engine writes stays
    // in the terminal until its buffer is full.
    void Pause(bool paused);
    // Runs the call on the simulated line while the interface thread leaves it alone.
    void WithLine(const std::function<void(SimDaliLine&)>& call);

private:
    void Run();
    // Whole packets off the front of the bytes read: a length byte and its
    // bytes, or the three bytes of the short form.
    void TakePackets();
    void WriteMaster(const Bytes& bytes);

    SimDaliLine* m_pLine;
    int m_Master = -1;
    // Held open so that the terminal stays up while no port has it open.
    int m_SlaveHold = -1;
    int m_WakeFd = -1;
    std::string m_SlaveName;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::mutex m_WriteLock;
    Bytes m_Pending;
    std::vector<Bytes> m_Received;
    bool m_Silent = false;
    bool m_Paused = false;
    std::thread m_Thread;
};

} // namespace simdali
