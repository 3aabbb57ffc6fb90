#pragma once
// CBrenikNet: the application root when the program serves the BrenikNet
// text protocol to outside control systems ("/breniknet"): the router data
// link of CEthDR with a protocol server added.
//
// The server listens on TCP 50000 and reads datagrams on UDP 50001 (clients),
// 50002 and 50003 (other servers' internal messages and queries) and, unless
// multicast discovery is off, the multicast ports 50004 and 50005; all bound
// to the local node's address. "Transport Rx" does all reception, parsing and
// processing, one message at a time, also while the installation is offline.
// Requests for other routers are kept in the reply buffer and relayed; the
// server's own thread "BrenikNet" sends the queued replies and answers the
// relayed requests whose time ran out.
//
// Safe forms (user profile, 0 or empty = the protocol's own behaviour):
//   "BrenikNet Refuse Settings"      1: clients may not change the router's
//                                    settings nor start or stop emergency tests
//   "BrenikNet Refuse DALI Messages" 1: clients may not send raw DALI frames
//   "BrenikNet Allowed Clients"      the addresses served: a comma-separated
//                                    list of "a.b.c.d" or "a.b.c.d/bits";
//                                    empty: the interface's own subnet and
//                                    loopback. Others' connections are closed
//                                    and their datagrams dropped, with a log line.
// The first two also hold for requests that other servers relay (answered
// with silence). A client's request never runs with the local operator's
// access level: an offline design takes no group commands from clients,
// whoever is logged on.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/EIOSocket.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "model/records/BrenikNetMsg.h"
#include "platform/Event.h"
#include "platform/NetSocket.h"
#include "system/AVBufferEntry.h"
#include "system/EthDR.h"
#include "system/SysXAVMsgQEntry.h"

class CMulticastSocket;
class CTCPSocket;
class CUDPSocket;
class CWorkgroup;

// How a request is relayed to the other routers.
enum AVForwardMode : uint32_t {
    AVMF_Broadcast = 0,
    AVMF_Target = 1,
    AVMF_ClusterMaster = 2,
};

// What a groups container answers of a group's last scenes, as it records
// them (0xFFFF: no such group or nothing recalled). The control logic
// installs them; until then every group answers 0xFFFF.
struct BrenikNetGroupQueries {
    uint16_t (*lastSceneInBlock)(CXNode* groups, uint32_t group, uint32_t block) = nullptr;
    uint16_t (*lastSceneInGroup)(CXNode* groups, uint32_t group) = nullptr;
};
void SetBrenikNetGroupQueries(const BrenikNetGroupQueries& queries);

class CBrenikNet : public CEthDR {
public:
    // The user profile entries of the safe forms.
    static constexpr const char* kRefuseSettingsKey = "BrenikNet Refuse Settings";
    static constexpr const char* kRefuseDaliKey = "BrenikNet Refuse DALI Messages";
    static constexpr const char* kAllowedClientsKey = "BrenikNet Allowed Clients";
    // Fade times above this are taken as this.
    static constexpr uint32_t kMaxFadeTime = 16559999;
    // The system message code of a command that carries none.
    static constexpr uint32_t kNoSysXCode = 129;

    // ---- Ports -------------------------------------------------------------------------------
    static constexpr uint16_t kTCPPort = 50000;
    static constexpr uint16_t kUDPMessagePort = 50001;
    static constexpr uint16_t kInternalMessagePort = 50002;
    static constexpr uint16_t kInternalQueryPort = 50003;
    static constexpr uint16_t kMulticastMessagePort = 50004;
    static constexpr uint16_t kMulticastQueryPort = 50005;

    // ---- Limits ------------------------------------------------------------------------------
    static constexpr uint32_t kRxSize = 1500;          // a datagram, a connection's message
    static constexpr uint32_t kMaxConnectionsPerAddress = 2;
    static constexpr size_t kAVRxMaxBufferSz = 256;     // reply-buffer entries
    static constexpr size_t kAVRxBufferDrop = 20;       // dropped when it is over
    static constexpr size_t kAVTxMaxEntries = 1024;     // queued replies
    static constexpr uint32_t kAVTxMaxBytes = 131072;   // their byte count
    static constexpr size_t kServicePassEntries = 51;  // entries looked at per service pass
    static constexpr uint32_t kReplyTimeoutMs = 1000;
    static constexpr uint32_t kCollectTimeoutMs = 5000;
    static constexpr uint32_t kTxPendingWaitMs = 1000;
    // Datagram reads per pass: client socket, each internal socket.
    static constexpr uint32_t kClientReadsPerPass = 10;
    static constexpr uint32_t kInternalReadsPerPass = 15;
    // m_msgsLeftToProcess bits of the datagram reads.
    static constexpr uint32_t kLeftClient = 0x20;
    static constexpr uint32_t kLeftInternalMessage = 0x40;
    static constexpr uint32_t kLeftInternalQuery = 0x80;

    // The server thread's events.
    enum AVEvent : uint32_t {
        TxRxAVEventMessageReady = 0,
        TxRxAVEventCalcTimeout = 1,
        TxRxAVEventThreadExit = 2,
        kAVEventCount = 3,
    };

    // The client connections by peer address (host order of the address
    // value), oldest first among equal addresses.
    using ConnectionTable = std::multimap<uint32_t, std::unique_ptr<CEIOSocket>>;

    CBrenikNet(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
               uint32_t mode);
    ~CBrenikNet() override;

    // ---- Operations of the bases the server overrides ------------------------------------------
    void DestructorHelper() override { DestructorHelper(false); }
    void KillThreadAndEvents() override;
    void MyCreateThread(int32_t priority) override;
    void CreateEvents() override;
    void Create() override;
    void ReduceRouterIntegrities() override;
    void MessageCheck() override;
    // The operation the server adds: reads the client connections, deletes
    // the dead ones, accepts the new ones.
    virtual void AVServiceSockets();

    // The form of the destructor (fromDestructor) leaves the bases' parts to their destructors.
    void DestructorHelper(bool fromDestructor);

    // ---- Reception -------------------------------------------------------------------------------
    // Reads one datagram from one of the server's UDP sockets and processes
    // every message in it; true when more may be waiting (see the loop in MessageCheck).
    bool AVUdpMessageCheck(CUDPSocket* socket);
    // Processes every message of one datagram read on the port, from the
    // requester set for it; the same answer as AVUdpMessageCheck.
    bool AVWalkDatagram(uint8_t* buffer, size_t total, unsigned port);
    // One read on a client connection; a complete message is processed.
    void AVCheckTCPConnection(CEIOSocket& connection);

    // ---- Client connections ------------------------------------------------------------------------
    void AVCheckConnections();
    void AVProcessConnectionRequests();
    uint32_t AVGetConnectionsPerAddressAndPort(uint32_t address, platform::NetHandle handle);
    bool CloseFirstConnection(uint32_t address);
    void AVTCPDeleteDomains();
    void HandleTCPReadFailure(CEIOSocket& connection, int result);
    // address network order; handle 0 for any.
    CEIOSocket* AVLookupConnection(uint32_t address, int handle, uint16_t port);
    CEIOSocket* AVMakeConnection(uint32_t address, uint16_t port, CEIOSocket* connection);
    void AVSendMsgViaTCP(const uint8_t* bytes, uint32_t length, uint32_t address, int handle, uint16_t port,
                         bool connectIfNeeded);
    void AVSendMsgViaUDP(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port);
    // Whether the safe form lets a client at the address (network order) be served.
    bool IsAllowedClient(uint32_t address);
    // Reads the allowed clients from the user profile; Create does it.
    void LoadAllowedClients();

    // ---- Processing ----------------------------------------------------------------------------------
    // One parsed request (types 0, 3, 4, 5, 38, 42, 60); text and textLength
    // are the request's text (none for a raw request). Returns the protocol
    // error number; bit 23 of the record set on return asks the caller for a
    // reply carrying it.
    uint32_t AVProcessMessage(BrenikNetMsg& msg, const char* text, size_t textLength);
    // The system message command that carries a device command or a group
    // store command; kNoSysXCode (reported) for any other.
    static uint32_t AVCommandToSysXCode(uint32_t command);

    // The group direct level (command 13) into the tree as an action message.
    void ConvertToSysXMsgAndSendInternal(BrenikNetMsg& msg);
    // A setting goes on to every other router as an internal command.
    void PrepareBufferAndForwardMsg(BrenikNetMsg& msg);

    // ---- Relaying and the reply buffer ---------------------------------------------------------------
    // Stores the request for the replies of the other routers and makes the
    // record an internal request stamped with the current sequence number;
    // the record to relay.
    virtual BrenikNetMsg* AVBufferMsg(BrenikNetMsg& msg, AVReplyMode mode, const char* text, size_t textLength,
                                      uint32_t defaultReply);
    // Relays the record (or the text) to the other routers: 0 sent, 9 no
    // such cluster, 10 no such router, 21 no other router.
    virtual uint32_t AVForwardMsg(CUDPSocket* socket, CMulticastSocket* multicast, BrenikNetMsg& msg,
                                  AVForwardMode mode, const char* text, size_t textLength);
    // The buffered request of the sequence number. An AVR_Immediate entry not
    // yet replied is taken out of the buffer and handed to the caller; any
    // other stays owned by the buffer (use it under GetAVLock()).
    std::unique_ptr<AVBufferEntry> AVLookupBufferEntry(uint16_t sequence, AVBufferEntry*& listed);
    // Takes the request of the sequence number out of the buffer without an answer.
    void AVDiscardBufferEntry(uint16_t sequence);
    // Milliseconds to the earliest deadline; 0 when one has passed, platform::kInfinite for none.
    uint32_t AVCalculateTimeout();
    void ServiceAVReplyBuffer();
    void AVTraceBufferEntries();

    // ---- Replies -------------------------------------------------------------------------------------
    // Answers the request (queue: through the transmit queue); an internal
    // reply of another router is collected instead (AVCollectReply).
    virtual void AVSendReply(bool queue, bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                             const char* text, size_t textLength);
    // Queues a reply for the server thread.
    void AVMessageIn(std::unique_ptr<SysXAVMsgQEntry> entry);
    // A routing entry's Ethernet output (address in network order) for the
    // server's thread, which sends it from the server's datagram socket or over
    // a connection it opens for it. Any thread may call it, whatever locks it
    // holds: it takes none of the server's.
    void AVSendExternal(const uint8_t* bytes, uint32_t length, uint32_t address, uint16_t port, bool tcp);
    void ServiceAVTxMsgs();
    void AVSendQueuedMsg(const SysXAVMsgQEntry& entry);
    void AVTxBufferMsgs();

    // ---- State the processing keeps ------------------------------------------------------------
    uint32_t GetAVLastForwardResult() const { return m_AVLastForwardResult; }
    // The process-wide sequence number of internal messages.
    static uint16_t GetAVSequence();
    CExLock& GetAVLock() { return m_csAVObjects; }

    // ---- Read by the tests ---------------------------------------------------------------------
    size_t GetAVConnectionCount();
    size_t GetAVRxBufferCount();
    size_t GetAVTxQueueCount();
    uint32_t GetAVTxBuffActualRAMUsage();
    bool HasAVThread() const { return m_bHaveAVThread.load(); }
    CTCPSocket* GetAVListener() const { return BrenikNetTCPListenerSocket.get(); }
    CUDPSocket* GetAVMessageSocket() const { return BrenikNetUDPMessageSocket.get(); }
    CUDPSocket* GetAVInternalMessageSocket() const { return BrenikNetUDPInternalMessageSocket.get(); }
    CUDPSocket* GetAVInternalQuerySocket() const { return BrenikNetUDPInternalQuerySocket.get(); }
    CMulticastSocket* GetAVMulticastMessageSocket() const { return BrenikNetUDPInternalMulticastMessageSocket.get(); }
    CMulticastSocket* GetAVMulticastQuerySocket() const { return BrenikNetUDPInternalMulticastQuerySocket.get(); }
    bool IsAVMulticast() const { return m_bAVMulticast; }

protected:
    // The receive thread runs also while the installation is offline.
    bool RunsReceiveThread() const override;
    // One finished reply message (a text, or a raw record with its data) to
    // the requester: queued for the server thread, or sent at once.
    virtual void AVTransmitReply(bool queue, const std::string& message);
    // The reply of another router to a relayed request, for the buffer entry
    // of its sequence number.
    virtual void AVCollectReply(bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                                const char* text, size_t textLength);
    // Whether a router at the address (network order) belongs to this workgroup.
    virtual bool IsWorkgroupRouter(uint32_t address);
    // The server thread's body.
    void ThreadProcInstance();

private:
    uint32_t ProcessGroupCommand(BrenikNetMsg& msg);
    uint32_t SendGroupStoreMessage(BrenikNetMsg& msg, uint32_t block, uint32_t scene);
    uint32_t ProcessDeviceCommand(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessAddressedQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupDescription(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessWorkgroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupList(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessLocalTotal(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupTotal(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessLocalValue(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessSetting(BrenikNetMsg& msg);
    uint32_t ProcessFactoryParameters(BrenikNetMsg& msg);
    // The safe forms: true when a client's request is refused.
    bool IsRefusedForClients(const BrenikNetMsg& msg) const;
    // Buffers and relays an external request to every other router: the
    // forwarding result, also kept as the last one.
    uint32_t BufferAndForward(BrenikNetMsg& msg, AVReplyMode mode, AVForwardMode forward, const char* text,
                              size_t textLength, uint32_t defaultReply);
    void ReplyValue(BrenikNetMsg& msg, uint32_t value, const char* text, size_t textLength);

    // The hand-over of one complete text message (processing or reply display)
    // and its acknowledgement; parseResult is what the parser answered.
    void AVHandleText(const char* text, size_t consumed, BrenikNetMsg& msg, uint32_t parseResult, bool processErrors);
    // The hand-over of one complete raw message (header in host order).
    void AVHandleRaw(uint8_t* bytes, size_t length, bool tcp);
    // The local node's address word (network order) that text addresses override; 0 without one.
    uint32_t GetLocalAddressWord() const;
    void SetRequester(uint32_t address, int socket, bool tcp);
    void DeleteServerSockets();
    void StopAVThread();
    // Signals one of the server thread's events; nothing before they exist.
    void SetAVEvent(AVEvent event);
    void ClearAVTxMsgs();
    // The port of a server UDP socket, for the log lines.
    static unsigned PortOf(const CUDPSocket* socket);

    // Guards every member below but the thread and the events; recursive.
    CExLock m_csAVObjects{"m_csAVObjects"};
    std::unique_ptr<CTCPSocket> BrenikNetTCPListenerSocket;
    std::unique_ptr<CUDPSocket> BrenikNetUDPMessageSocket;
    std::unique_ptr<CMulticastSocket> BrenikNetUDPInternalMulticastMessageSocket;
    std::unique_ptr<CMulticastSocket> BrenikNetUDPInternalMulticastQuerySocket;
    bool m_bAVMulticast = false;
    std::unique_ptr<CUDPSocket> BrenikNetUDPInternalMessageSocket;
    std::unique_ptr<CUDPSocket> BrenikNetUDPInternalQuerySocket;
    ConnectionTable m_AVConnections;
    // The allowed clients (network and mask, host order); the default is the
    // interface's subnet and loopback.
    std::vector<std::pair<uint32_t, uint32_t>> m_AVAllowedClients;
    bool m_bAVAllowedDefault = true;
    platform::NetAddress m_AVFromAddress{};
    // The sender of the message being processed (network order), its socket and transport.
    uint32_t m_AVRequesterAddress = 0;
    int m_AVRequesterSocket = 0;
    bool m_bAVReplyViaTCP = true;
    std::list<std::unique_ptr<AVBufferEntry>> m_AVRxBuffer;
    uint32_t m_AVLastForwardResult = 0;
    // Touched only by the server thread.
    uint32_t m_AVWaitTimeout = platform::kInfinite;
    std::list<std::unique_ptr<SysXAVMsgQEntry>> m_qAVTxMsgs;
    // The routing entries' outputs on their way to the server thread, under their own lock.
    std::mutex m_ExternalLock;
    std::list<std::unique_ptr<SysXAVMsgQEntry>> m_qAVExternal;
    uint32_t m_AVTxBuffActualRAMUsage = 0;

    std::thread m_hTxRxAVThread;
    std::atomic<bool> m_bHaveAVThread{false};
    platform::Event m_AVThreadEnded{true, false};
    std::unique_ptr<platform::Event> m_EventsTxRxAV[kAVEventCount];
};
