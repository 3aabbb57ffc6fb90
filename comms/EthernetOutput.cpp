#include "comms/EthernetOutput.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {

std::atomic<CEthernetOutput::DestinationFilter> g_filter{nullptr};

std::string AddressText(uint32_t ipv4)
{
    std::string text;
    return IPv4ToString(htonl(ipv4), text);
}

// A refused destination gets nothing, and says so.
bool IsAllowed(uint32_t ipv4, const char* sender)
{
    const CEthernetOutput::DestinationFilter filter = g_filter.load(std::memory_order_acquire);
    if (filter == nullptr || filter(ipv4))
        return true;
    DIAG_LOG(DF_BRENIKNET, DL_WARNING, 0, "%s - destination %s refused, nothing sent\n", sender,
             AddressText(ipv4).c_str());
    return false;
}

sockaddr_in MakeAddress(uint32_t ipv4, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    return address;
}

// Closes the socket when the send is over, whichever way it ends.
class SocketCloser {
public:
    explicit SocketCloser(int fd) : m_fd(fd) {}
    ~SocketCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketCloser(const SocketCloser&) = delete;
    SocketCloser& operator=(const SocketCloser&) = delete;

private:
    int m_fd;
};

// A connect that gives up after the time-out instead of the system's minutes.
bool ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (result < 0 && errno != EINPROGRESS)
        return false;
    if (result < 0) {
        pollfd waiter{fd, POLLOUT, 0};
        do {
            result = ::poll(&waiter, 1, timeoutMs);
        } while (result < 0 && errno == EINTR);
        if (result <= 0)
            return false;
        int error = 0;
        socklen_t size = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0 || error != 0)
            return false;
    }
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

bool CEthernetOutput::AVSendMsgViaUDP(const uint8_t* bytes, size_t length, uint32_t ipv4, uint16_t port)
{
    if (bytes == nullptr && length != 0) {
        ReportAssert("EthernetOutput", __LINE__);
        return false;
    }
    if (!IsAllowed(ipv4, "AVSendMsgViaUDP"))
        return false;
    // Without the text-protocol server, each datagram goes out of a socket of its own.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    SocketCloser closer(fd);
    const sockaddr_in address = MakeAddress(ipv4, port);
    const ssize_t sent = fd < 0 ? -1
                                : ::sendto(fd, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                                           sizeof(address));
    if (sent < 0 || static_cast<size_t>(sent) != length) {
        DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "AVSendReplyViaUDP - Tx failure\n");
        return false;
    }
    return true;
}

bool CEthernetOutput::AVSendMsgViaTCP(const uint8_t* bytes, size_t length, uint32_t ipv4, void* /*replyContext*/,
                                 uint16_t port, bool /*connect*/)
{
    if (bytes == nullptr && length != 0) {
        ReportAssert("EthernetOutput", __LINE__);
        return false;
    }
    if (!IsAllowed(ipv4, "AVSendMsgViaTCP"))
        return false;
    // No connection is kept between sends: every send connects first.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    SocketCloser closer(fd);
    const sockaddr_in address = MakeAddress(ipv4, port);
    if (fd < 0 || !ConnectWithin(fd, address, kConnectTimeoutMs)) {
        DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "AVSendMsgViaTCP - connect to %s:%u failed\n", AddressText(ipv4).c_str(),
                 static_cast<unsigned>(port));
        return false;
    }
    // A peer that stops reading must not hold the caller's thread for ever.
    timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    size_t done = 0;
    while (done < length) {
        const ssize_t sent = ::send(fd, bytes + done, length - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            DIAG_LOG(DF_BRENIKNET, DL_ERROR, 0, "AVSendMsgViaTCP - Tx failure after %u of %u bytes to %s:%u\n",
                     static_cast<unsigned>(done), static_cast<unsigned>(length), AddressText(ipv4).c_str(),
                     static_cast<unsigned>(port));
            return false;
        }
        done += static_cast<size_t>(sent);
    }
    return true;
}

void CEthernetOutput::SetDestinationFilter(DestinationFilter filter)
{
    g_filter.store(filter, std::memory_order_release);
}
