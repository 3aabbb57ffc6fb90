#include "comms/TCPSocket.h"

#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "platform/Thread.h"
#include "platform/Tick.h"

namespace {

constexpr const char* kModule = "TCPSocket";
constexpr DiagnosticsFeatureWord kSocketFeature = 0x4000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kSendFailFeature = 0x10000 | DF_TRANSPORT;
constexpr uint32_t kPendingRetryMs = 10;
constexpr uint32_t kPendingCheckEvery = 10;

} // namespace

CTCPSocket::CTCPSocket() = default;

// The held-back messages go before the base closes the handle.
CTCPSocket::~CTCPSocket()
{
    ReleasePending();
}

void CTCPSocket::Close(SelectSet* unused)
{
    std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
    m_TCPConnState = kStateNone;
    DIAG_LOG(kSocketFeature, DL_INFO, 0, "Closing TCP @ %s", IPv4Text(m_PeerAddress).c_str());
    CSocketBase::Close(unused);
}

bool CTCPSocket::Listen()
{
    return platform::NetListen(m_hSocket, kListenBacklog) != platform::kNetSocketError;
}

bool CTCPSocket::Accept(platform::NetHandle& handle, platform::NetAddress& peer)
{
    handle = platform::NetAccept(m_hSocket, peer);
    if (handle == platform::kInvalidNetHandle)
        return false;
    if (handle == 0)
        ReportAssert(kModule, __LINE__);
    return true;
}

int CTCPSocket::SendAll(const uint8_t* bytes, uint32_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
    const uint32_t start = platform::TickCount32();
    uint32_t done = 0;
    for (;;) {
        const uint32_t left = length - done;
        if (!IsValid() || m_TCPConnState <= kStateConnecting) {
            m_Pending.push_back(std::make_unique<PendingMsg>(bytes + done, left));
            return -1;
        }
        m_TCPConnState = kStateAlive;
        const int sent = platform::NetSend(m_hSocket, bytes + done, left, 0);
        if (sent < 0) {
            const int error = ReportWSAError("CTCPSocket::SendAll");
            if (error != platform::WSAEWOULDBLOCK && error != platform::WSAENOTCONN) {
                DIAG_LOG(kSendFailFeature, DL_ERROR, 0, "SendAll to %s failed - TCPCSDeleteSock",
                         IPv4Text(m_PeerAddress).c_str());
                m_TCPConnState = kStateNone;
                Close(m_pSelectSet);
                return sent;
            }
        } else {
            done += static_cast<uint32_t>(sent);
        }
        if (done >= length)
            return 0;
        platform::SleepMs(kSendRetryMs);
        if (platform::TickCount32() - start >= kSendDeadlineMs) {
            DIAG_LOG(kSendFailFeature, DL_ERROR, 0, "SendAll to %s failed - TCPCSDeleteSock",
                     IPv4Text(m_PeerAddress).c_str());
            m_TCPConnState = kStateNone;
            return static_cast<int>(length - done);
        }
    }
}

void CTCPSocket::ConnectionEstablished()
{
    std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
    if (m_TCPConnState != kStateNone)
        m_TCPConnState = kStateAlive;

    uint32_t attempts = 1;
    uint32_t sent = 0;
    uint32_t sentAtCheck = 0;
    while (!m_Pending.empty()) {
        // A link that is gone cannot take them; sending would only hold copies back again.
        if (!IsValid() || m_TCPConnState <= kStateConnecting)
            break;
        const PendingMsg& message = *m_Pending.front();
        if (SendAll(message.GetBytes(), message.GetLength()) == 0) {
            m_Pending.erase(m_Pending.begin());
            ++sent;
        } else {
            platform::SleepMs(kPendingRetryMs);
            ++attempts;
        }
        if (attempts % kPendingCheckEvery == 0) {
            if (sent == sentAtCheck)
                break;
            sentAtCheck = sent;
        }
    }
    if (!m_Pending.empty()) {
        DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "ConnectionEstablished - FailedMsgCount: %u\n",
                 static_cast<unsigned>(m_Pending.size()));
        ReleasePending();
    }
}

void CTCPSocket::SetTCPConnState(int32_t state, bool force)
{
    if (m_TCPConnState != kStateNone || force)
        m_TCPConnState = state;
}

bool CTCPSocket::CountDownTCPConnState()
{
    switch (m_TCPConnState) {
    case kStateNone: return true;
    case 1:
    case kStateLastSetUp: m_TCPConnState = kStateNone; return true;
    default: --m_TCPConnState; return false;
    }
}

int CTCPSocket::Recv(uint8_t* buffer, size_t size, int flags)
{
    std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
    return platform::NetRecv(m_hSocket, buffer, size, flags);
}
