#pragma once
// A TCP connection of the text-protocol server: one a client opened to the
// server's listener, or one the server opened itself to deliver a message.
// The framing of the received stream uses the socket's receive position
// (bytes of the current message so far), expected size and 1500-byte buffer.
#include <cstdint>

#include "comms/TCPSocket.h"

class CEIOSocket : public CTCPSocket {
public:
    // Between messages: nothing received, a message header of 4 bytes expected.
    static constexpr uint16_t kIdleMsgSize = 4;

    CEIOSocket() = default;
    ~CEIOSocket() override = default;

    // The listener's port for accepted connections, the destination port for
    // the ones the server opened.
    uint16_t GetEndPort() const { return m_EndPort; }
    void SetEndPort(uint16_t port) { m_EndPort = port; }

    uint16_t GetRxBufSize() const { return GetRxPosition(); }
    uint16_t GetRxMsgSize() const { return GetRxExpected(); }
    void ResetReceiveState()
    {
        SetRxPosition(0);
        SetRxExpected(kIdleMsgSize);
    }

private:
    uint16_t m_EndPort = 0;
};
