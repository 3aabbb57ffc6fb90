#pragma once
// CRouterTCPSocket: a router node's connection as a real TCP link. The router
// node sees it through IRouterSocket; the transport root reads and writes the
// CTCPSocket behind it.
#include <cstdint>
#include <memory>

#include "comms/TCPSocket.h"
#include "system/XDomain.h"

class CRouterTCPSocket : public IRouterSocket {
public:
    CRouterTCPSocket() = default;
    ~CRouterTCPSocket() override;

    int GetConnectionState() const override { return m_Link.GetTCPConnState(); }
    bool IsOpen() const override { return m_Link.IsValid(); }
    void Close() override;
    int SendAll(const void* data, uint32_t length) override;
    CTCPSocket* GetTCPLink() override { return &m_Link; }

    // The maker the transport installs for new router nodes.
    static std::unique_ptr<IRouterSocket> Make();

private:
    CTCPSocket m_Link;
};
