#include "platform/NetSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local int t_LastError = 0;

// Records the system's error for the caller and answers the failure value.
int Fail()
{
    t_LastError = NetErrorFromErrno(errno);
    return kNetSocketError;
}

sockaddr_in ToSockAddr(const NetAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(address.port);
    out.sin_addr.s_addr = address.address;
    return out;
}

NetAddress FromSockAddr(const sockaddr_in& in)
{
    return NetAddress{in.sin_addr.s_addr, ntohs(in.sin_port)};
}

// The remaining part of a wait that a signal cut short.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int PollRetrying(pollfd* fds, size_t count, uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int timeout = static_cast<int>(timeoutMs);
    for (;;) {
        const int result = ::poll(fds, count, timeout);
        if (result >= 0 || errno != EINTR)
            return result;
        timeout = RemainingMs(deadline);
    }
}

} // namespace

int NetErrorFromErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    // A send on a stream whose sending side is shut down (or broken).
    case EPIPE:
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return error;
    }
}

int NetLastError()
{
    return t_LastError;
}

void NetSetLastError(int error)
{
    t_LastError = error;
}

const char* NetErrorText(int error)
{
    switch (error) {
    case WSAEACCES:
        return "WSAEACCES   The requested address is a broadcast address, but the appropriate flag was not set. ";
    case WSAEFAULT: return "WSAEFAULT   The lpBuf argument is not in a valid part of the user address space. ";
    case WSAEINVAL: return "WSAEINVAL   The socket has not been bound with Bind. ";
    case WSAEINPROGRESS: return "WSAEINPROGRESS   A blocking Windows Sockets operation is in progress. ";
    case WSAENOTSOCK: return "WSAENOTSOCK   The descriptor is not a socket. ";
    case WSAEMSGSIZE:
        return "WSAEMSGSIZE   The socket is of type SOCK_DGRAM, and the datagram is larger than the maximum "
               "supported by the Windows Sockets implementation.";
    case WSAEOPNOTSUPP: return "WSAEOPNOTSUPP   MSG_OOB was specified, but the socket is not of type SOCK_STREAM. ";
    case WSAEAFNOSUPPORT: return "WSAEAFNOSUPPORT   An address incompatible with the requested protocol was used. ";
    case WSAEADDRINUSE:
        return "WSAEADDRINUSE   Only one usage of each socket address (protocol/network address/port) is normally "
               "permitted.";
    case WSAEADDRNOTAVAIL: return "WSAEADDRNOTAVAIL   Is the network adapter connected?. ";
    case WSAENETDOWN:
        return "WSAENETDOWN   The Windows Sockets implementation detected that the network subsystem failed. ";
    case WSAENETRESET:
        return "WSAENETRESET   The connection must be reset because the Windows Sockets implementation dropped it. ";
    case WSAECONNABORTED: return "WSAECONNABORTED   The virtual circuit was aborted due to timeout or other failure. ";
    case WSAECONNRESET: return "WSAECONNRESET   The virtual circuit was reset by the remote side. ";
    case WSAENOBUFS: return "WSAENOBUFS   The Windows Sockets implementation reports a buffer deadlock. ";
    case WSAENOTCONN: return "WSAENOTCONN   The socket is not connected(TCP) or no address was supplied(UDP). ";
    case WSAESHUTDOWN:
        return "WSAESHUTDOWN   The socket has been shut down; it is not possible to call Send on a socket after "
               "ShutDown has been invoked with nHow set to 1 or 2. ";
    case WSANOTINITIALISED: return "WSANOTINITIALISED   A successful WSAStartup must occur before using this API. ";
    default: return nullptr;
    }
}

NetHandle NetOpen(int type, int protocol)
{
    const int handle = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    return handle >= 0 ? handle : Fail();
}

int NetClose(NetHandle handle)
{
    return ::close(handle) == 0 ? 0 : Fail();
}

int NetBind(NetHandle handle, const NetAddress& local)
{
    const sockaddr_in address = ToSockAddr(local);
    return ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : Fail();
}

int NetLocalAddress(NetHandle handle, NetAddress& local)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return Fail();
    local = FromSockAddr(address);
    return 0;
}

int NetSetNonBlocking(NetHandle handle, bool on)
{
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0)
        return Fail();
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(handle, F_SETFL, wanted) == 0 ? 0 : Fail();
}

int NetSetOptionInt(NetHandle handle, int level, int name, int value)
{
    return ::setsockopt(handle, level, name, &value, sizeof value) == 0 ? 0 : Fail();
}

int NetSetOptionByte(NetHandle handle, int level, int name, uint8_t value)
{
    return ::setsockopt(handle, level, name, &value, sizeof value) == 0 ? 0 : Fail();
}

int NetGetOptionInt(NetHandle handle, int level, int name, int& value)
{
    socklen_t length = sizeof value;
    return ::getsockopt(handle, level, name, &value, &length) == 0 ? 0 : Fail();
}

int NetGetOptionByte(NetHandle handle, int level, int name, uint8_t& value)
{
    // The system may answer a one-byte option in a whole int.
    int word = 0;
    socklen_t length = sizeof word;
    if (::getsockopt(handle, level, name, &word, &length) != 0)
        return Fail();
    value = length == 1 ? *reinterpret_cast<uint8_t*>(&word) : static_cast<uint8_t>(word);
    return 0;
}

int NetSetMembership(NetHandle handle, uint32_t group, uint32_t interfaceAddress, bool join)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = interfaceAddress;
    const int name = join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP;
    return ::setsockopt(handle, IPPROTO_IP, name, &request, sizeof request) == 0 ? 0 : Fail();
}

int NetSetMulticastInterface(NetHandle handle, uint32_t interfaceAddress)
{
    in_addr address{};
    address.s_addr = interfaceAddress;
    return ::setsockopt(handle, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof address) == 0 ? 0 : Fail();
}

int NetListen(NetHandle handle, int backlog)
{
    return ::listen(handle, backlog) == 0 ? 0 : Fail();
}

NetHandle NetAccept(NetHandle handle, NetAddress& peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int accepted =
        ::accept4(handle, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0)
        return Fail();
    peer = FromSockAddr(address);
    return accepted;
}

int NetConnect(NetHandle handle, const NetAddress& remote)
{
    const sockaddr_in address = ToSockAddr(remote);
    return ::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : Fail();
}

int NetFinishConnect(NetHandle handle, uint32_t timeoutMs)
{
    pollfd entry{handle, POLLOUT, 0};
    const int ready = PollRetrying(&entry, 1, timeoutMs);
    if (ready < 0)
        return Fail();
    if (ready == 0) {
        t_LastError = WSAEWOULDBLOCK;
        return kNetSocketError;
    }
    if ((entry.revents & POLLNVAL) != 0) {
        t_LastError = WSAENOTSOCK;
        return kNetSocketError;
    }
    // The outcome of a background connect is the socket's pending error.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return Fail();
    if (error != 0) {
        t_LastError = NetErrorFromErrno(error);
        return kNetSocketError;
    }
    return 0;
}

int NetSend(NetHandle handle, const void* bytes, size_t length, int flags)
{
    const ssize_t sent = ::send(handle, bytes, length, flags | MSG_NOSIGNAL);
    return sent >= 0 ? static_cast<int>(sent) : Fail();
}

int NetSendTo(NetHandle handle, const void* bytes, size_t length, int flags, const NetAddress& remote)
{
    const sockaddr_in address = ToSockAddr(remote);
    const ssize_t sent = ::sendto(handle, bytes, length, flags | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent >= 0 ? static_cast<int>(sent) : Fail();
}

int NetRecv(NetHandle handle, void* buffer, size_t size, int flags)
{
    const ssize_t got = ::recv(handle, buffer, size, flags);
    return got >= 0 ? static_cast<int>(got) : Fail();
}

int NetRecvFrom(NetHandle handle, void* buffer, size_t size, int flags, NetAddress& from)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const ssize_t got = ::recvfrom(handle, buffer, size, flags, reinterpret_cast<sockaddr*>(&address), &length);
    if (got < 0)
        return Fail();
    from = FromSockAddr(address);
    return static_cast<int>(got);
}

int NetPoll(NetPollEntry* entries, size_t count, uint32_t timeoutMs)
{
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        short events = 0;
        if (entries[i].wantRead)
            events |= POLLIN | POLLPRI;
        if (entries[i].wantWrite)
            events |= POLLOUT;
        fds[i] = pollfd{entries[i].handle, events, 0};
        entries[i].readable = entries[i].writable = entries[i].exceptional = false;
    }
    const int result = PollRetrying(fds.data(), count, timeoutMs);
    if (result < 0)
        return Fail();
    int found = 0;
    for (size_t i = 0; i < count; ++i) {
        const short revents = fds[i].revents;
        // A closed or foreign number in the set fails the whole wait, as select does.
        if ((revents & POLLNVAL) != 0 || entries[i].handle < 0) {
            t_LastError = WSAENOTSOCK;
            return kNetSocketError;
        }
        NetPollEntry& entry = entries[i];
        // A hang-up or an error is read by the caller's receive, which reports it.
        entry.readable = entry.wantRead && (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        entry.writable = entry.wantWrite && (revents & (POLLOUT | POLLERR)) != 0;
        entry.exceptional = entry.wantRead && (revents & POLLPRI) != 0;
        if (entry.readable || entry.writable || entry.exceptional)
            ++found;
    }
    return found;
}

} // namespace platform
