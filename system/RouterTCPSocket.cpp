#include "system/RouterTCPSocket.h"

CRouterTCPSocket::~CRouterTCPSocket()
{
    // Out of the select set before the handle goes.
    if (m_Link.IsValid())
        m_Link.Close();
}

void CRouterTCPSocket::Close()
{
    if (m_Link.IsValid())
        m_Link.Close();
    else
        m_Link.SetTCPConnState(CTCPSocket::kStateNone, true);
}

int CRouterTCPSocket::SendAll(const void* data, uint32_t length)
{
    const int result = m_Link.SendAll(static_cast<const uint8_t*>(data), length);
    // The router node counts bytes sent; the link answers what was left over.
    return result < 0 ? result : static_cast<int>(length) - result;
}

std::unique_ptr<IRouterSocket> CRouterTCPSocket::Make()
{
    return std::make_unique<CRouterTCPSocket>();
}
