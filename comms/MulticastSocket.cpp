/*
 * Opens a UDP socket, joins it to one IPv4 multicast group and sends to that group.
 * CreateMulticast runs the steps in order: close an open socket, CreateSocket, enter the select
 * set, JoinMulticastGroup. The send destination is completed along the way, its port on creation
 * and its address on joining, so SendToGroup belongs after both. m_JoinedGroup, zero while there
 * is no group, blocks a second join and tells Close whether there is a group to leave.
 */
#include "comms/MulticastSocket.h"

#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "platform/Thread.h"

namespace {

constexpr const char* kModule = "MulticastSocket";
// Discovery lines of the multicast sockets (sub-feature 0x40000).
constexpr DiagnosticsFeatureWord kMulticastFeature = 0x40000 | DF_DISCO;

unsigned LastError()
{
    return static_cast<unsigned>(platform::NetLastError());
}

} // namespace

CMulticastSocket::CMulticastSocket() = default;

CMulticastSocket::~CMulticastSocket() = default;

bool CMulticastSocket::CreateSocket(IPv4 address, uint16_t port)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // Group datagrams are addressed to the group, not to the interface:
        // the port is taken on every address, the interface is the membership's.
        const bool created = CreateBound(address, IPv4(0), port, SOCK_DGRAM, IPPROTO_UDP);
        // The pause comes before the result is looked at, so a successful attempt waits too. The
        // caller is blocked for at least kCreateRetryMs, and for kCreateAttempts times that when
        // every attempt fails.
        platform::SleepMs(kCreateRetryMs);
        if (!created)
            continue;
        m_Destination.port = port;
        // On Linux this option acts on the sending side, so other sockets on this machine don't
        // receive these datagrams either. A failure here or in the next option is logged only; the
        // socket still counts as created.
        if (platform::NetSetOptionByte(m_hSocket, IPPROTO_IP, IP_MULTICAST_LOOP, 0) != 0)
            DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                     "Multicast socket creation failure! IP_MULTICAST_LOOP on %s:%u, error:%u",
                     IPv4Text(address).c_str(), static_cast<unsigned>(port), LastError());
        // Without this the socket would also hear every group any other socket of the machine joined.
        if (platform::NetSetOptionInt(m_hSocket, IPPROTO_IP, IP_MULTICAST_ALL, 0) != 0)
            DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                     "Multicast socket creation failure! IP_MULTICAST_ALL on %s:%u, error:%u",
                     IPv4Text(address).c_str(), static_cast<unsigned>(port), LastError());
        return true;
    }
    DIAG_LOG(kMulticastFeature, DL_ERROR, 0, "Multicast socket creation failure! %s:%u, error:%u",
             IPv4Text(address).c_str(), static_cast<unsigned>(port), LastError());
    return false;
}

bool CMulticastSocket::JoinMulticastGroup(IPv4 group)
{
    // One group at a time: joining another needs LeaveMulticastGroup first. A closed socket or a
    // second join is reported as an assert and changes nothing.
    if (!IsValid() || m_JoinedGroup != IPv4(0)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const IPv4 address = GetAddress();
    bool result = true;
    // Recorded before the membership is requested, so it stays set even when the join fails. Close
    // then still goes through LeaveMulticastGroup, and another join is refused until that has run.
    m_JoinedGroup = group;
    if (platform::NetSetMembership(m_hSocket, group.Stored(), address.Stored(), true) != 0) {
        DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                 "JoinMulticastGroup - IP_ADD_MEMBERSHIP failure! Multicast: %s, Address: %s, error: %u",
                 IPv4Text(group).c_str(), IPv4Text(address).c_str(), LastError());
        result = false;
    }
    // Set whether or not the membership succeeded. A failed step doesn't stop the ones after it;
    // it only makes the final result false.
    m_Destination.address = group.Stored();
    // The membership covers receiving only. Without this, the system would choose the interface
    // that outgoing group datagrams use.
    if (platform::NetSetMulticastInterface(m_hSocket, address.Stored()) != 0) {
        DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                 "JoinMulticastGroup - IP_MULTICAST_IF failure! Multicast: %s, Address: %s, error: %u",
                 IPv4Text(group).c_str(), IPv4Text(address).c_str(), LastError());
        result = false;
    }
    // The system's default for multicast is 1, which keeps datagrams on the local network; a
    // higher value lets multicast routers forward them.
    if (platform::NetSetOptionByte(m_hSocket, IPPROTO_IP, IP_MULTICAST_TTL, kTimeToLive) != 0) {
        DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                 "JoinMulticastGroup - IP_MULTICAST_TTL failure! Multicast: %s, Address: %s, TTL: %u, error: %u",
                 IPv4Text(group).c_str(), IPv4Text(address).c_str(), static_cast<unsigned>(kTimeToLive),
                 LastError());
        return false;
    }
    return result;
}

bool CMulticastSocket::LeaveMulticastGroup()
{
    // With no open socket there is nothing to leave, which counts as success. An open socket
    // without a group also returns true, but is reported as an assert.
    if (!IsValid())
        return true;
    if (m_JoinedGroup == IPv4(0)) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    const IPv4 address = GetAddress();
    // Copied because the member is cleared before the log lines that name the group.
    const IPv4 group = m_JoinedGroup;
    bool result = true;
    const int dropped = platform::NetSetMembership(m_hSocket, group.Stored(), address.Stored(), false);
    // Cleared even when the drop failed, so Close won't try to leave again and a new join is
    // accepted. m_Destination keeps the group's address.
    m_JoinedGroup = IPv4(0);
    if (dropped != 0) {
        DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                 "LeaveMulticastGroup - IP_DROP_MEMBERSHIP failure! Multicast: %s, Address: %s",
                 IPv4Text(group).c_str(), IPv4Text(address).c_str());
        result = false;
    }
    if (platform::NetSetMulticastInterface(m_hSocket, address.Stored()) != 0) {
        DIAG_LOG(kMulticastFeature, DL_ERROR, 0,
                 "LeaveMulticastGroup - IP_MULTICAST_IF failure! Multicast: %s, Address: %s",
                 IPv4Text(group).c_str(), IPv4Text(address).c_str());
        return false;
    }
    return result;
}

// A socket that never joined (a creation attempt that failed) has nothing to leave.
void CMulticastSocket::Close(SelectSet* set)
{
    // Leaving has to come before the base class closes the socket, because LeaveMulticastGroup
    // does nothing without a valid one. The test avoids its assert for a socket that has no group.
    if (m_JoinedGroup != IPv4(0))
        LeaveMulticastGroup();
    CUDPSocket::Close(set);
}

bool CMulticastSocket::CreateMulticast(IPv4 address, uint16_t port, IPv4 group, SelectSet* set)
{
    if (IsValid())
        Close(set);
    if (!CreateSocket(address, port))
        return false;
    // Done before joining, which is why a socket whose join failed is already in the set; a later
    // Close should be given the same set.
    SetSelectSet(set);
    DIAG_LOG(kMulticastFeature, DL_DETAIL, 0, "CMulticastSocket::CreateMulticast() Multicast socket created on %s:%d",
             IPv4Text(address).c_str(), static_cast<int>(port));
    if (JoinMulticastGroup(group)) {
        DIAG_LOG(kMulticastFeature, DL_DETAIL, 0,
                 "CMulticastSocket::CreateMulticast() Multicast socket JoinMulticastGroup OK %s:%d",
                 IPv4Text(group).c_str(), static_cast<int>(port));
        return true;
    }
    DIAG_LOG(kMulticastFeature, DL_DETAIL, 0,
             "CMulticastSocket::CreateMulticast() Multicast socket JoinMulticastGroup failure! %s:%d - error: %u",
             IPv4Text(group).c_str(), static_cast<int>(port), LastError());
    return false;
}

int CMulticastSocket::SendToGroup(const uint8_t* bytes, uint32_t length)
{
    // The result is passed on as it comes, so the caller has to check for a failed or short send.
    return platform::NetSendTo(m_hSocket, bytes, length, 0, m_Destination);
}
