#pragma once
// CEth: the root of a live system that also carries the system's TCP traffic
// with the routers and with other computers running this program (clients).
// One thread, "Transport Rx", reads every link of the process-wide select set
// without blocking and hands complete frames to the root; the root's queue
// thread sends browse requests, replies and pings on the links and runs the
// link checks. Connection set-up, the handshake of discovery records and the
// integrity counts that decide when a router is missing or a client is gone
// are here too; CObserverTxRx feeds them from discovery's notifications.
//
// A frame is one system message in network order: a header word whose low 11
// bits give the length (7 to 1500, header included) and whose bit 19 marks a
// run-length-coded body, then the rest of the message.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

#include "comms/SelectSet.h"
#include "foundation/IPv4.h"
#include "model/SysXMsg.h"
#include "platform/Event.h"
#include "system/SysXRoot.h"

class CMulticastSocket;
class CObserverTxRx;
class CTCPSocket;
class CUDPSocket;
class CWorkgroup;
class CXDomain;

class CEth : public CSysXRoot {
public:
    // m_EthOptions bits.
    static constexpr uint16_t kOptionTCP = 0x1;         // listener and TCP links are read
    static constexpr uint16_t kOptionTCPPair = 0x2;     // always set with kOptionTCP
    static constexpr uint16_t kOptionPassOn = 0x4;      // received messages go on to the root
    static constexpr uint16_t kOptionDatagrams = 0x8;   // the data link's datagram sockets
    static constexpr uint16_t kOptionSendPending = 0x10; // a handshake releases the held-back messages
    // What the root factory gives a live root.
    static constexpr uint16_t kLiveOptions = 0x17;

    static constexpr uint16_t kTransportPort = 60002;
    static constexpr uint16_t kMinFrameLength = 7;
    static constexpr uint16_t kMaxFrameLength = 1500;
    static constexpr uint16_t kDiscoRecordLength = 512;
    static constexpr uint32_t kPollIntervalMs = 1000;
    static constexpr uint32_t kSelectSlackMs = 10;
    static constexpr uint32_t kServiceDelayMs = 100;
    static constexpr uint32_t kLinkCheckDelayMs = 200;
    // The thread word: bits 1 and 2 at rest, bit 4 asks the receive thread to end.
    static constexpr uint32_t kThreadWordInitial = 0x6;
    static constexpr uint32_t kThreadExit = 0x10;
    // "None due" of the link-check time.
    static constexpr uint32_t kNoCheckDue = 0x7FFFFFFF;
    // The range end that addresses every router or client.
    static constexpr uint32_t kDRBroadcast = 0xFFFF;
    // The oldest peer version accepted at the handshake (5.0.0.0).
    static constexpr uint32_t kMinimumPeerVersion = 0x05000000;
    // The program's own product kind of a client computer.
    static constexpr uint32_t kClientKind = 8;

    // The node lists the transport walks: the child routers or the client list.
    enum class NodeList { Routers, Clients };
    // The tool tip kinds of GetToolTipText.
    enum class ToolTipKind : uint32_t { Root = 0, Address = 1, Routers = 2, Caching = 3 };

    // Options as m_EthOptions; a workgroup flagged online also gets the discovery observer.
    CEth(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
         uint16_t options);
    // Options 0, no name, no observer.
    CEth(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CEth() override;

    // ---- Operations of the root that the transport overrides --------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    void KillThreadAndEvents() override;
    using CSysXRoot::GetToolTipText;
    // Line n is tool tip kind n: the root, the local address, the routers, caching.
    bool GetToolTipLine(uint32_t n, std::string& out) const override;
    void StartThreads(int32_t priority) override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void CustomEvents(uint32_t event) override;
    uint32_t GetNextTimeout() const override;
    void CalculateTimeout() override;
    void MyCreateThread(int32_t priority) override;
    uint32_t CustomThreadStart() override;

    // ---- The operations the transport adds, in order ------------------------------------
    virtual uint32_t GetTime() const;
    // The local node's address and 127.0.0.1.
    virtual bool IsOwnAddress(IPv4 address) const;
    // One discovery interval's ageing of clients and live routers.
    virtual void ReduceRouterIntegrities();
    // One read pass over every TCP link, then the dead clients go.
    virtual void CheckTCPDomains();
    // Sends the wire bytes to the routers (or clients) firstId..lastId of the
    // list: one router id, or every node with lastId kDRBroadcast.
    virtual void SendToConnections(const CXMsg& msg, const uint8_t* wire, uint32_t length, uint32_t firstId,
                                   uint32_t lastId, NodeList list);
    // Starts an outgoing connection when the node has none.
    virtual void ConnectTCPDomain(CXDomain* node);
    // Node status 0x20 on every child router.
    virtual void ClearUpToDateDomains();
    // 1000 ms, 0 once the receive thread is asked to end.
    virtual uint32_t GetPollInterval() const;
    // The read pass of a live root; the subclasses read their datagram sockets too.
    virtual void MessageCheck();
    // ---- End of the operations the transport adds ------------------------------------

    // The form of the destructor (final) leaves the system root's part to its destructor.
    void DestructorHelper(bool final);
    bool GetToolTipText(ToolTipKind kind, std::string& out) const;

    bool HasOption(uint16_t mask) const { return (m_EthOptions.load() & mask) == mask; }
    // True when any bit of the mask was clear.
    bool SetOption(uint16_t mask);
    // True when every bit of the mask was set.
    bool ClearOption(uint16_t mask);
    uint16_t GetOptions() const { return m_EthOptions.load(); }

    // Marks the message for internal delivery and queues it for the root.
    void QueueReceivedMessage(CXMsg& msg);

    // ---- Links ---------------------------------------------------------------------------
    // Accepts every waiting connection on the listener.
    void ProcessConnectionRequests();
    // The handshake: true when the frame was a discovery record and has been dealt with.
    bool ProcessTCPDisco(const uint8_t* frame, uint32_t length, CXDomain* node);
    // Deletes the clients whose integrity is 0.
    void TCPDeleteDomains();
    // Reads the node's link; true when a frame was completed.
    bool CheckTCPConnection(CXDomain* node);
    // The receive-error handler of a read that answered result (0 or less).
    void CheckTcp(CXDomain* node, int result);
    // The received-message filter (message in host order).
    void HandleRxdMessage(CXMsg& msg, CXDomain* node);
    // The wire form of the message in the send buffer: its bytes and length; null when it cannot be had.
    const uint8_t* BuildWireMessage(const CXMsg& msg, uint32_t& length);
    // Sends to one node: what SendAll answered, or -1 when nothing went.
    int SendToConnection(CXDomain* node, const uint8_t* wire, uint32_t length);
    void SendAllOnDomains(NodeList list);
    // The nodes of the list, a copy taken under the root's lock.
    std::vector<CXDomain*> NodesOf(NodeList list);

    // ---- Socket factories for the subclasses: each closes and deletes what the member held
    bool CreateTCPListenerSocket(std::unique_ptr<CTCPSocket>& member, uint16_t port);
    bool CreateUDPCommunicationsSocket(std::unique_ptr<CUDPSocket>& member, uint16_t port);
    bool CreateMulticastSocket(std::unique_ptr<CMulticastSocket>& member, uint16_t port);

    // The listener on the transport port, when option kOptionTCP is set.
    bool CreateListener();
    CTCPSocket* GetListener() const { return m_pListener.get(); }

    // ---- The client list --------------------------------------------------------------------
    // The clients in list order.
    std::vector<CXDomain*> GetClients();
    // The root keeps a client node it made (or was given) until the client goes.
    void AdoptClient(std::unique_ptr<CXDomain> node);
    // Takes the client out of the list (notifying the observers with notify) and destroys it.
    bool DeleteClient(CXDomain* node, bool notify);

    // ---- Safe form ---------------------------------------------------------------------------
    // Client connections are taken only from addresses discovery saw in the own
    // workgroup; this answers whether an address was seen. Without one every
    // address the root knows as a router or client (made from a record of the
    // own workgroup) passes.
    using WorkgroupMemberCheck = bool (*)(IPv4 address);
    static void SetWorkgroupMemberCheck(WorkgroupMemberCheck check);

    // ---- State read by the tests and the subclasses ---------------------------------------
    SelectSet& GetReadSet() { return m_SktReadSet; }
    uint32_t GetThreadWord() const { return m_ThreadWord.load(); }
    bool IsReceiveThreadRunning() const { return m_bHaveRxThread.load(); }
    // The port of the transport's listener and of its outgoing connections.
    uint16_t GetTransportPort() const { return m_TransportPort; }
    void SetTransportPort(uint16_t port) { m_TransportPort = port; }
    CObserverTxRx* GetObserver() const { return m_pObserver.get(); }
    uint32_t GetNextSendCheck() const { return m_NextSendCheck.load(); }
    void SetMsgsLeftToProcess(uint32_t bits) { m_msgsLeftToProcess.fetch_or(bits); }

    // The link of a router or client node; null when it has none.
    static CTCPSocket* LinkOf(const CXDomain* node);
    static const char* HardwareIssueName(uint32_t issue);
    // The issue number with bit 31 ignored; -1 (reported) for an unknown one.
    static int32_t HardwareIssue(uint32_t issue);

protected:
    // Logs why an accept found nothing (a would-block is not logged).
    static void HandleAcceptFailure();
    // Whether "Transport Rx" runs: while the installation is live.
    virtual bool RunsReceiveThread() const { return IsLive(); }
    // Stops "Transport Rx" and waits for it; the subclasses' destructors call it
    // first, so the thread never runs into a part that is gone.
    void StopReceiveThread();
    void TxRxThreadProc();

    std::atomic<uint32_t> m_msgsLeftToProcess{0};
    SelectSet m_SktReadSet;

private:
    static void* RxThreadEntry(void* self);
    void InitEth(uint16_t options);
    void TCPMessageCheckDomains(NodeList list);
    bool IsAcceptableClient(IPv4 address);
    // Resets the socket's framing to the next header.
    static void ResetFrame(CTCPSocket& link);
    void ReadFrameRest(CTCPSocket& link, uint16_t length);
    void HandleFrame(CXDomain* node, CTCPSocket& link);
    void DestroyAllClients();

    std::atomic<uint32_t> m_RxActivity{0};
    std::unique_ptr<CTCPSocket> m_pListener;
    // A compressed frame is expanded into the receive buffer; the wire form of
    // an outgoing message is built in the send buffer.
    SysXMsgBuffer m_RxBuffer{};
    SysXMsgBuffer m_TxBuffer{};
    SysXMsgBuffer m_TxWork{};
    std::unique_ptr<CObserverTxRx> m_pObserver;
    std::atomic<uint32_t> m_ThreadWord{kThreadWordInitial};
    pthread_t m_hRxThread{};
    std::atomic<bool> m_bHaveRxThread{false};
    platform::Event m_RxThreadEnded{true, false};
    std::atomic<uint32_t> m_NextSendCheck{kNoCheckDue};
    mutable std::atomic<uint32_t> m_NextServiceTime{0};
    std::atomic<uint16_t> m_EthOptions{0};
    uint16_t m_TransportPort = kTransportPort;
    // The client nodes the root owns; the client list itself does not own them.
    std::vector<std::unique_ptr<CXDomain>> m_OwnedClients;
};
