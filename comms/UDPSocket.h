#pragma once
// A UDP socket that allows broadcast, with the destination its sends go to:
// the port is the socket's own, the address is filled in by the socket kinds
// that send to one fixed place (the multicast group).
#include "comms/SocketBase.h"

class CUDPSocket : public CSocketBase {
public:
    static constexpr int kCreateAttempts = 20;
    static constexpr uint32_t kCreateRetryMs = 100;

    CUDPSocket();
    ~CUDPSocket() override;

    // Retries while the address cannot be had yet (an adapter coming up).
    bool Create(IPv4 address, uint16_t port);

    const platform::NetAddress& GetDestination() const { return m_Destination; }

protected:
    platform::NetAddress m_Destination;
};
