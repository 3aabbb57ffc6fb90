#pragma once
// A simulated DALI line for the tests: the gear on it, the forward frames that
// reach all of them, and the backward frames they send. It also plays the line
// interface on the serial port: it takes a transmit packet as the line engine
// writes it and answers with the bytes the interface would send back.
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/SimDaliGear.h"

namespace simdali {

// What the bus carried back after one forward frame.
struct Backward {
    enum class Kind { None, Byte, Collision };
    Kind kind = Kind::None;
    uint8_t value = 0; // the byte, when kind is Byte

    bool operator==(const Backward&) const = default;
};

class SimDaliLine {
public:
    // Interface message codes (the first byte of each item).
    static constexpr uint8_t kAcknowledge = 0x64; // 'd'
    static constexpr uint8_t kNoReply = 0x6B;     // 'k'
    static constexpr uint8_t kCollision = 0x6C;   // 'l'
    static constexpr uint8_t kReply = 0x6D;       // 'm'
    static constexpr uint8_t kAbandoned = 0x70;   // 'p'
    static constexpr uint8_t kLinePower = 0x75;   // 'u'
    static constexpr uint8_t kStatus = 0x82;
    // Frame flags of the transmit packet.
    static constexpr uint8_t kReplyExpected = 0x04;
    static constexpr uint8_t kSendTwice = 0x80;

    SimDaliGear& AddGear(uint32_t seed, const GearIdentity& identity = {});
    // The gear with that short address; nullptr when none has it.
    SimDaliGear* FindGear(uint8_t shortAddress);
    const std::vector<std::unique_ptr<SimDaliGear>>& Gear() const { return m_Gear; }

    // One forward frame, to every gear.
    Backward Send(uint8_t address, uint8_t data);
    // The same frame twice in a row, as configuration commands need.
    Backward SendTwice(uint8_t address, uint8_t data);
    // Forward frames carried so far (a frame sent twice counts twice).
    uint32_t FrameCount() const { return m_FrameCount; }

    // The interface side: one packet written by the engine (a length byte, then
    // frames of flags, address byte and data byte), and the bytes the interface
    // answers with, as they come over the serial port.
    std::vector<uint8_t> Transact(const std::vector<uint8_t>& packet);
    // The interface status message (0x82, mode, second byte).
    std::vector<uint8_t> StatusMessage() const;
    void SetInterfaceStatus(uint8_t mode, uint8_t second);
    // Power on the line or off; the answer is the line-power message ('u').
    std::vector<uint8_t> SetLinePower(bool powered);
    bool HasPower() const { return m_Powered; }

private:
    std::vector<uint8_t> PlayFrames(const std::vector<uint8_t>& packet);

    std::vector<std::unique_ptr<SimDaliGear>> m_Gear;
    uint32_t m_FrameCount = 0;
    bool m_Powered = true;
    // Sample data: the interface's mode and second status byte are not given
    // by the engine's side of the protocol beyond mode 2; 0 is the plain form.
    uint8_t m_StatusMode = 0;
    uint8_t m_StatusSecond = 0;
};

} // namespace simdali
