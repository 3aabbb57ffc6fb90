#pragma once
// A UDP socket in one IPv4 multicast group on the interface of its address,
// sending to that group at its own port. It is joined from creation until
// Close, which leaves the group first. Its own datagrams do not come back to
// it, and it hears only the groups it joined itself.
#include "comms/UDPSocket.h"

class CMulticastSocket : public CUDPSocket {
public:
    static constexpr uint8_t kTimeToLive = 31;

    CMulticastSocket();
    ~CMulticastSocket() override;

    // Closes the socket when open, creates it, enters it in the set (when
    // given) and joins the group; a failed join leaves it open and in the set.
    bool CreateMulticast(IPv4 address, uint16_t port, IPv4 group, SelectSet* set);
    // The socket of the group, before joining.
    bool CreateSocket(IPv4 address, uint16_t port);
    bool JoinMulticastGroup(IPv4 group);
    bool LeaveMulticastGroup();
    void Close(SelectSet* set = nullptr) override;
    int SendToGroup(const uint8_t* bytes, uint32_t length);

    IPv4 GetJoinedGroup() const { return m_JoinedGroup; }

private:
    IPv4 m_JoinedGroup;
};
