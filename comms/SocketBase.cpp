#include "comms/SocketBase.h"

#include <cstdio>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "platform/Thread.h"

namespace {

// Transport lines of the socket layer (sub-feature 0x4000).
constexpr DiagnosticsFeatureWord kSocketFeature = 0x4000 | DF_TRANSPORT;
constexpr uint32_t kSelectTimeoutMs = 10000;
constexpr uint32_t kWaitUntilSetStepMs = 100;
constexpr int kWaitUntilSetSteps = 21;

} // namespace

int ReportWSAError(const char* prefix)
{
    const int error = platform::NetLastError();
    if (error == 0 || error == platform::WSAEWOULDBLOCK)
        return error;
    const std::string lead = std::string(prefix != nullptr ? prefix : "") + " ";
    if (const char* text = platform::NetErrorText(error))
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "%sIE - %s", lead.c_str(), text);
    else
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "%sIE - Socekt Error - not handled - gle = %u", lead.c_str(),
                 static_cast<unsigned>(error));
    return error;
}

CSocketBase::CSocketBase() = default;

CSocketBase::~CSocketBase()
{
    CCSLockGuard guard(&m_csSocket, "CSocketBase::~CSocketBase");
    if (IsValid())
        CSocketBase::Close(m_pSelectSet);
}

void CSocketBase::SetOptionOn(int level, int name, const char* prefix)
{
    const int result = platform::NetSetOptionInt(m_hSocket, level, name, 1);
    if (result < 0)
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "setsockopt - Failure: result = %u ", static_cast<unsigned>(result));
    if (result != 0)
        ReportWSAError(prefix);
}

bool CSocketBase::Create(IPv4 address, uint16_t port, int type, int protocol)
{
    return CreateBound(address, address, port, type, protocol);
}

bool CSocketBase::CreateBound(IPv4 address, IPv4 bindAddress, uint16_t port, int type, int protocol)
{
    // A handle still open would be lost (and stay in its set) when replaced.
    if (IsValid())
        Close(m_pSelectSet);

    const platform::NetHandle handle = platform::NetOpen(type, protocol);
    if (handle == platform::kInvalidNetHandle) {
        ReportWSAError("CSocketBase::Create - call to socket ");
        return false;
    }
    m_hSocket = handle;
    m_Port = port;
    m_Address = address;

    SetOptionOn(SOL_SOCKET, SO_REUSEADDR, "CSocketBase::Create - call to SetSocKOpt ");
    if (protocol == IPPROTO_UDP)
        SetOptionOn(SOL_SOCKET, SO_BROADCAST, "CUDPSocket::Create call to SetSockOpt");

    if (platform::NetBind(m_hSocket, platform::NetAddress{bindAddress.Stored(), port}) != 0) {
        ReportWSAError("CSocketBase::Create - call to bind failed");
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "Create - Port:%u, Address:%s Handle:%08x", static_cast<unsigned>(port),
                 IPv4Text(address).c_str(), static_cast<unsigned>(m_hSocket));
        return false;
    }
    DIAG_LOG(kSocketFeature, DL_DETAIL, 0,
             "\x1b"
             "34mCreate - Port:%u, Address:%s Handle:%08x",
             static_cast<unsigned>(port), IPv4Text(address).c_str(), static_cast<unsigned>(m_hSocket));

    if (platform::NetSetNonBlocking(m_hSocket, true) != 0)
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "ioctlsocket FAILED to set socket to non-blocking - gle = %u",
                 static_cast<unsigned>(platform::NetLastError()));
    return true;
}

void CSocketBase::Close(SelectSet* /*unused*/)
{
    DIAG_LOG(kSocketFeature, DL_DETAIL, 0, "Close - Port:%u, m_hSocket:%04x", static_cast<unsigned>(m_Port),
             static_cast<unsigned>(m_hSocket));
    if (!IsValid())
        return;
    m_RxPosition = 0;
    m_RxExpected = kFrameHeaderSize;
    if (m_pSelectSet != nullptr) {
        if (FdIsSet(m_hSocket, m_pSelectSet)) {
            FdSetRemove(m_hSocket, m_pSelectSet);
        } else {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "Close - m_hSocket:%04x - Is not set",
                     static_cast<unsigned>(m_hSocket));
            DumpSelectSet(DF_TRANSPORT, "Close ", m_pSelectSet);
        }
    }
    if (platform::NetClose(m_hSocket) != 0)
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "Close - closesocket failure: %u, gle: %u", static_cast<unsigned>(-1),
                 static_cast<unsigned>(platform::NetLastError()));
    m_hSocket = platform::kInvalidNetHandle;
}

void CSocketBase::SetSelectSet(SelectSet* set)
{
    if (set != nullptr && IsValid())
        FdSetAdd(m_hSocket, set);
    m_pSelectSet = set;
}

void CSocketBase::Attach(platform::NetHandle handle)
{
    if (IsValid())
        Close(m_pSelectSet);
    m_hSocket = handle;
}

int CSocketBase::Select()
{
    platform::NetPollEntry entry;
    entry.handle = m_hSocket;
    const int result = platform::NetPoll(&entry, 1, kSelectTimeoutMs);
    if (result == platform::kNetSocketError) {
        std::fputs("select call performed on an invalid socket!\n", stdout);
        return result;
    }
    if (entry.exceptional)
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "EXCEPTION IN SELECT! - CSocketBase::Select()");
    // As select counts: one mark per set the socket is found in.
    return (entry.readable ? 1 : 0) + (entry.exceptional ? 1 : 0);
}

int CSocketBase::RecvFrom(uint8_t* buffer, size_t size, platform::NetAddress& from, int flags)
{
    return platform::NetRecvFrom(m_hSocket, buffer, size, flags, from);
}

bool CSocketBase::WaitUntilSet(const SelectSet* set) const
{
    if (!IsValid())
        return false;
    for (int sleeps = 0;; ++sleeps) {
        if (FdIsSet(m_hSocket, set))
            return true;
        if (sleeps == kWaitUntilSetSteps)
            return false;
        platform::SleepMs(kWaitUntilSetStepMs);
    }
}
