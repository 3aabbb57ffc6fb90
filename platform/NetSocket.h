#pragma once
// IPv4 sockets as the socket classes use them, over the system's calls.
//
// Failures answer -1 (as the Winsock calls answer SOCKET_ERROR) and leave the
// error, translated to its Winsock number, as the calling thread's last
// network error (NetLastError), so that the callers' error handling and log
// texts work on one table on every system. Addresses are IPv4 words in network
// byte order (as stored), ports are in host order.
#include <cstddef>
#include <cstdint>

namespace platform {

using NetHandle = int;
inline constexpr NetHandle kInvalidNetHandle = -1;
inline constexpr int kNetSocketError = -1;

// The Winsock error numbers the socket layer tells apart.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSANOTINITIALISED = 10093;

// The Winsock number of a system error number. A connect that goes on in the
// background (EINPROGRESS) is a would-block, as Winsock reports it; a number
// with no Winsock counterpart is kept as it is.
int NetErrorFromErrno(int error);
// The calling thread's last network error (0 when none was set).
int NetLastError();
void NetSetLastError(int error);
// The fixed explanation of an error that the socket layer logs, without the
// caller's prefix; null for a would-block (never logged) and for any number
// the table does not name.
const char* NetErrorText(int error);

// An IPv4 end point: the address word in network byte order, the port in host order.
struct NetAddress {
    uint32_t address = 0;
    uint16_t port = 0;
};

// A socket of family AF_INET, closed on exec; type SOCK_STREAM or SOCK_DGRAM.
NetHandle NetOpen(int type, int protocol);
int NetClose(NetHandle handle);
int NetBind(NetHandle handle, const NetAddress& local);
// The address and port the socket is bound to (the port chosen for a bind to port 0).
int NetLocalAddress(NetHandle handle, NetAddress& local);
int NetSetNonBlocking(NetHandle handle, bool on);

// Options: level and name as the system's setsockopt takes them.
int NetSetOptionInt(NetHandle handle, int level, int name, int value);
int NetSetOptionByte(NetHandle handle, int level, int name, uint8_t value);
int NetGetOptionInt(NetHandle handle, int level, int name, int& value);
int NetGetOptionByte(NetHandle handle, int level, int name, uint8_t& value);
// Joins or leaves a multicast group on the interface of the given address.
int NetSetMembership(NetHandle handle, uint32_t group, uint32_t interfaceAddress, bool join);
// The interface multicast is sent on, by its address.
int NetSetMulticastInterface(NetHandle handle, uint32_t interfaceAddress);

int NetListen(NetHandle handle, int backlog);
// The accepted socket is non-blocking and closed on exec, as the listener's
// mode is passed on under Winsock; kInvalidNetHandle on failure (a
// would-block when nobody waits).
NetHandle NetAccept(NetHandle handle, NetAddress& peer);
// Starts a connect: 0 when connected at once, else -1 with a would-block
// while it goes on in the background.
int NetConnect(NetHandle handle, const NetAddress& remote);
// Waits up to timeoutMs for a started connect: 0 when connected, -1 with the
// connect's own error when it failed, or with a would-block when it is still
// going on.
int NetFinishConnect(NetHandle handle, uint32_t timeoutMs);

// Sends never raise SIGPIPE on a broken connection; the error comes back instead.
int NetSend(NetHandle handle, const void* bytes, size_t length, int flags);
int NetSendTo(NetHandle handle, const void* bytes, size_t length, int flags, const NetAddress& remote);
int NetRecv(NetHandle handle, void* buffer, size_t size, int flags);
int NetRecvFrom(NetHandle handle, void* buffer, size_t size, int flags, NetAddress& from);

// One handle of a wait: what is wanted, and what the wait found.
struct NetPollEntry {
    NetHandle handle = kInvalidNetHandle;
    bool wantRead = true;
    bool wantWrite = false;
    // Data, a connection to accept, the end of the stream or an error to read.
    bool readable = false;
    bool writable = false;
    // Urgent data.
    bool exceptional = false;
};

// Waits up to timeoutMs for any of the entries: the number of entries with
// something found, 0 on a time-out, -1 when the wait failed or an entry holds
// no open socket (WSAENOTSOCK, as select reports it).
int NetPoll(NetPollEntry* entries, size_t count, uint32_t timeoutMs);

} // namespace platform
