#pragma once
// One IPv4 socket handle with the program's fixed options: address reuse,
// broadcast for UDP, non-blocking mode. The socket remembers the select set it
// was entered in, so that closing it also takes it out of the set. Sockets are
// used by their owner's thread; the lock guards only the final close.
#include <cstdint>

#include "comms/SelectSet.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "platform/NetSocket.h"

class CSocketBase {
public:
    static constexpr uint16_t kRxBufferSize = 1500;
    // A frame begins with a header word.
    static constexpr uint16_t kFrameHeaderSize = 4;

    CSocketBase();
    virtual ~CSocketBase();
    CSocketBase(const CSocketBase&) = delete;
    CSocketBase& operator=(const CSocketBase&) = delete;

    // type SOCK_STREAM or SOCK_DGRAM, protocol IPPROTO_TCP or IPPROTO_UDP.
    bool Create(IPv4 address, uint16_t port, int type, int protocol);
    // The set argument is not used: the socket leaves the set it remembers.
    virtual void Close(SelectSet* unused = nullptr);
    // Remembers the set (or null) and enters an open socket in it.
    void SetSelectSet(SelectSet* set);
    SelectSet* GetSelectSet() const { return m_pSelectSet; }
    // Takes over an open handle (an accepted connection) in place of the
    // current one, which is closed first.
    void Attach(platform::NetHandle handle);

    bool IsValid() const { return m_hSocket != platform::kInvalidNetHandle; }
    platform::NetHandle GetHandle() const { return m_hSocket; }
    uint16_t GetPort() const { return m_Port; }
    IPv4 GetAddress() const { return m_Address; }

    // Waits up to 10 s for this one socket to become readable: as select, the
    // number of marks (readable, urgent data), 0 on a time-out, -1 on failure.
    int Select();
    int RecvFrom(uint8_t* buffer, size_t size, platform::NetAddress& from, int flags = 0);
    // Whether the socket is marked in a set that another thread's wait
    // fills, or becomes so within about 2 s.
    bool WaitUntilSet(const SelectSet* set) const;

    // The framing of the frame readers: bytes of the current frame received
    // so far and bytes it needs.
    uint16_t GetRxPosition() const { return m_RxPosition; }
    void SetRxPosition(uint16_t position) { m_RxPosition = position; }
    uint16_t GetRxExpected() const { return m_RxExpected; }
    void SetRxExpected(uint16_t expected) { m_RxExpected = expected; }
    uint8_t* GetRxBuffer() { return m_RxBuffer; }

protected:
    // As Create, but bound to bindAddress while the socket stands for address
    // (a multicast socket takes its group's traffic on the wildcard address).
    bool CreateBound(IPv4 address, IPv4 bindAddress, uint16_t port, int type, int protocol);
    // Sets a socket option to 1; a failure is logged under the prefix.
    void SetOptionOn(int level, int name, const char* prefix);

    platform::NetHandle m_hSocket = platform::kInvalidNetHandle;
    SelectSet* m_pSelectSet = nullptr;

private:
    uint16_t m_Port = 0;
    IPv4 m_Address;
    uint16_t m_RxPosition = 0;
    uint16_t m_RxExpected = kFrameHeaderSize;
    uint8_t m_RxBuffer[kRxBufferSize] = {};
    CExLock m_csSocket{"m_csSocket"};
};

// Logs the calling thread's last network error under the caller's prefix and
// answers it; nothing is logged for 0 or a would-block.
int ReportWSAError(const char* prefix);
