#include "tests/support/SimDaliLine.h"

namespace simdali {

namespace {

constexpr size_t kMaxFrames = 8;
constexpr uint8_t kStartCommand = 0x82;

// Frame flags always carry the forward-frame base 0x50 in bits 4-6; the raw
// interface commands (0x82, 0x8C, ...) do not.
bool IsFrameFlags(uint8_t flags) { return (flags & 0x70) == 0x50; }

} // namespace

SimDaliGear& SimDaliLine::AddGear(uint32_t seed, const GearIdentity& identity)
{
    m_Gear.push_back(std::make_unique<SimDaliGear>(seed, identity));
    return *m_Gear.back();
}

SimDaliGear* SimDaliLine::FindGear(uint8_t shortAddress)
{
    for (const auto& gear : m_Gear)
        if (gear->ShortAddress() == shortAddress && shortAddress != SimDaliGear::kMask)
            return gear.get();
    return nullptr;
}

Backward SimDaliLine::Send(uint8_t address, uint8_t data)
{
    if (!m_Powered)
        return {}; // a line without power carries nothing
    ++m_FrameCount;
    Backward backward;
    unsigned answers = 0;
    // Every gear sees the frame, also after one has answered.
    for (const auto& gear : m_Gear) {
        if (const std::optional<uint8_t> reply = gear->Receive(address, data)) {
            ++answers;
            backward.value = *reply;
        }
    }
    if (answers == 0)
        return {};
    if (answers > 1)
        return {Backward::Kind::Collision, 0};
    backward.kind = Backward::Kind::Byte;
    return backward;
}

Backward SimDaliLine::SendTwice(uint8_t address, uint8_t data)
{
    Send(address, data);
    return Send(address, data);
}

std::vector<uint8_t> SimDaliLine::Transact(const std::vector<uint8_t>& packet)
{
    // The engine writes a length byte and exactly that many bytes; anything
    // else is not a packet, and the interface answers nothing to it (the
    // protocol gives no answer for it).
    if (packet.size() < 2 || packet[0] + 1u != packet.size())
        return {};
    if (packet[1] == kStartCommand)
        return StatusMessage();
    // The other raw commands (reset 0x8C, the timing and skew tests 0x8D and
    // 0x8E) get no answer: the protocol names none.
    if (!IsFrameFlags(packet[1]))
        return {};
    return PlayFrames(packet);
}

std::vector<uint8_t> SimDaliLine::PlayFrames(const std::vector<uint8_t>& packet)
{
    const size_t frames = packet[0] / 3u;
    if (packet[0] % 3 != 0 || frames > kMaxFrames)
        return {};
    for (size_t i = 0; i < frames; ++i)
        if (!IsFrameFlags(packet[1 + 3 * i]))
            return {};
    // Abandoned as the first item of its own message takes three bytes; the
    // protocol does not say what the two after the code hold.
    if (!m_Powered)
        return {kAbandoned, 0x00, 0x00};

    std::vector<uint8_t> message{0, kAcknowledge};
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t flags = packet[1 + 3 * i];
        const uint8_t address = packet[2 + 3 * i];
        const uint8_t data = packet[3 + 3 * i];
        Backward backward = Send(address, data);
        if ((flags & kSendTwice) != 0)
            backward = Send(address, data);
        if ((flags & kReplyExpected) == 0)
            continue;
        switch (backward.kind) {
        case Backward::Kind::None: message.insert(message.end(), {kNoReply, 0x00}); break;
        case Backward::Kind::Collision: message.insert(message.end(), {kCollision, 0x00}); break;
        case Backward::Kind::Byte: message.insert(message.end(), {kReply, backward.value}); break;
        }
    }
    message[0] = static_cast<uint8_t>(message.size() - 1);
    return message;
}

std::vector<uint8_t> SimDaliLine::StatusMessage() const
{
    // A code of 0x20 or above is a three-byte message without a length byte.
    return {kStatus, m_StatusMode, m_StatusSecond};
}

void SimDaliLine::SetInterfaceStatus(uint8_t mode, uint8_t second)
{
    m_StatusMode = mode;
    m_StatusSecond = second;
}

std::vector<uint8_t> SimDaliLine::SetLinePower(bool powered)
{
    m_Powered = powered;
    return {2, kLinePower, static_cast<uint8_t>(powered ? 1 : 0)};
}

} // namespace simdali
