#pragma once
// Loopback TCP ports for the tests of the FTP clients: one that accepts
// connections and never says anything (a router that hangs), and one where
// nothing listens (a router whose service is off).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SilentLoopbackListener {
public:
    SilentLoopbackListener()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_Socket < 0 || ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Socket, 4) != 0)
            return;
        socklen_t length = sizeof address;
        if (::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~SilentLoopbackListener()
    {
        if (m_Socket >= 0)
            ::close(m_Socket);
    }
    SilentLoopbackListener(const SilentLoopbackListener&) = delete;
    SilentLoopbackListener& operator=(const SilentLoopbackListener&) = delete;

    // 0 when it could not listen.
    int Port() const { return m_Port; }

private:
    int m_Socket = -1;
    int m_Port = 0;
};

// A loopback port that was free a moment ago and has nothing listening.
inline int ClosedLoopbackPort()
{
    const int closed = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (closed >= 0 && ::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (closed >= 0)
        ::close(closed);
    return port;
}
