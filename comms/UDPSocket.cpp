/*
 * Opens a datagram socket that may broadcast, and takes over the destination port and the
 * broadcast option only after an attempt has succeeded.
 */
#include "comms/UDPSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/Thread.h"

CUDPSocket::CUDPSocket() = default;

CUDPSocket::~CUDPSocket() = default;

bool CUDPSocket::Create(IPv4 address, uint16_t port)
{
    bool created = false;
    // Twenty failed attempts hold the calling thread for about two seconds (20 x 100 ms).
    for (int attempt = 0; attempt < kCreateAttempts && !created; ++attempt) {
        created = CSocketBase::Create(address, port, SOCK_DGRAM, IPPROTO_UDP);
        platform::SleepMs(kCreateRetryMs);
    }
    if (!created)
        return false;
    m_Destination.port = port;
    SetOptionOn(SOL_SOCKET, SO_BROADCAST, "CUDPSocket::Create call to SetSockOpt");
    return true;
}
