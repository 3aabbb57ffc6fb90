#pragma once
// A TCP link to one peer: whole-buffer sends with a bounded wait, messages
// held back until the link is up, and the link state that failures count
// down:
//   0     no usable connection
//   1-3   reached only by counting down from 4
//   4     being set up (connect started, or connection accepted)
//   5     reached only by counting down; the next count-down drops to 0
//   6-10  connected; 10 on every sign of life
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "comms/SocketBase.h"

class CTCPSocket : public CSocketBase {
public:
    static constexpr int32_t kStateNone = 0;
    static constexpr int32_t kStateConnecting = 4;
    static constexpr int32_t kStateLastSetUp = 5;
    static constexpr int32_t kStateConnectedLow = 6;
    static constexpr int32_t kStateAlive = 10;
    static constexpr int kListenBacklog = 3;
    static constexpr uint32_t kSendDeadlineMs = 2000;
    static constexpr uint32_t kSendRetryMs = 500;

    // A message that waits for the link, with its own copy of the bytes.
    class PendingMsg {
    public:
        PendingMsg(const uint8_t* bytes, uint32_t length) : m_Length(length), m_Bytes(bytes, bytes + length) {}
        uint32_t GetLength() const { return m_Length; }
        const uint8_t* GetBytes() const { return m_Bytes.data(); }

    private:
        uint32_t m_Length;
        std::vector<uint8_t> m_Bytes;
    };

    CTCPSocket();
    ~CTCPSocket() override;

    void Close(SelectSet* unused = nullptr) override;
    bool Listen();
    // The accepted handle and the peer; false when nothing was accepted.
    virtual bool Accept(platform::NetHandle& handle, platform::NetAddress& peer);

    // 0 when everything went, the number of bytes left on a time-out, a
    // negative value on failure or when the message was held back.
    int SendAll(const uint8_t* bytes, uint32_t length);
    // The link is up: sends what was held back for it.
    void ConnectionEstablished();

    int32_t GetTCPConnState() const { return m_TCPConnState; }
    // Writes only when a connection is being tracked (state not 0) or when forced.
    void SetTCPConnState(int32_t state, bool force);
    // One failure on the link; true when it is now to be considered lost.
    bool CountDownTCPConnState();
    bool IsConnected() const { return m_TCPConnState >= kStateConnectedLow && m_TCPConnState <= kStateAlive; }

    int Recv(uint8_t* buffer, size_t size, int flags = 0);

    IPv4 GetPeerAddress() const { return m_PeerAddress; }
    void SetPeerAddress(IPv4 address) { m_PeerAddress = address; }
    size_t GetPendingCount() const
    {
        std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
        return m_Pending.size();
    }

private:
    void ReleasePending()
    {
        std::lock_guard<std::recursive_mutex> guard(m_LinkLock);
        m_Pending.clear();
    }

    // A sender to one router and the receive thread use the link from two
    // threads: the handle's closing, the reads and the held-back messages go
    // one at a time. Nothing else is locked while it is held.
    mutable std::recursive_mutex m_LinkLock;

    // Read by the receive thread while a sender on another thread may set it.
    std::atomic<int32_t> m_TCPConnState{kStateNone};
    IPv4 m_PeerAddress;
    std::vector<std::unique_ptr<PendingMsg>> m_Pending;
};
