#pragma once
// CEthDR: the transport root, the application root of a live or designed
// installation. Its design side lives here: a received discovery record
// becomes a router node (or, for another computer running this program, a
// virtual router) under the root, records whose router conflicts with a known
// one by address or serial number are refused, routers are added to and taken
// out of the root, a live root is matched with a design root, and the root
// keeps the transport's retry statistics for the console's dumps.
//
// The TCP links are CEth's. Every other router-bound message goes over the
// UDP data link (EthDR_link.cpp): a sequence number, a transmit buffer that
// keeps it until its members acknowledge it, retransmissions and retirement.
// A connector installed with SetTCPDomainConnector takes the place of CEth's
// connect.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <list>

#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "system/Destination.h"
#include "system/Eth.h"
#include "system/EthMsgBuffs.h"
#include "system/UdpPrefix.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

class CDiscoMsg;
class CEthDR;
class CUDPSocket;
class CWorkgroup;

// The connection states of a router's socket as discovery judges them.
inline bool IsConnecting(const IRouterSocket& socket)
{
    const int state = socket.GetConnectionState();
    return state >= 1 && state <= 4;
}
inline bool IsConnected(const IRouterSocket& socket)
{
    const int state = socket.GetConnectionState();
    return state >= 6 && state <= 10;
}

// Opens the router's TCP connection without waiting in place of the
// transport's own connect (a stand-in for tests and tools).
using TCPDomainConnector = void (*)(CEthDR& root, CXDomain& router);
void SetTCPDomainConnector(TCPDomainConnector connector);

class CEthDR : public CEth {
public:
    // One entry of the transport's retry statistics (host order; the address
    // is a stored, network-order word, 0 for a message given up).
    struct RetryRecord {
        uint32_t sequence = 0;
        uint32_t time = 0;
        uint32_t address = 0;
        uint32_t failed = 0;
    };

    // The progress type of the caching of routers.
    static constexpr uint32_t kCachingProgress = 1494;
    // The user notification of a router asked again for its data.
    static constexpr uint32_t kRouterBackNotification = 7;
    // The retry statistics file in the user's folder.
    static constexpr const char* kRetryRecordsFile = "retry_records.csv";
    // The fewest bytes of a discovery record that hold every field read here
    // (flags, GTIN, serial number and address).
    static constexpr size_t kMinimumRecordLength = 48;
    // GetLocalAddress: 10.254.0.1.
    static constexpr uint32_t kLocalAddress = 0x0AFE0001;

    // mode: the transport's options, 23 (0x17) for a root that goes online, else 0.
    CEthDR(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
           uint32_t mode);
    ~CEthDR() override;

    // The listener of a live root.
    void Create() override;

    // ---- Node operations the transport root overrides ------------------------------------
    bool CheckForDeletion() override;
    void RecurseUploadState(uint32_t state) override;
    // The design root's properties, then this computer's network identity
    // and the common router settings.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // The address is a host-order IPv4 address; only its RouterId is tested.
    bool FindFreeAddress(uint32_t& address, uint32_t family = kNoFamily) override;
    // A host-order address reduced to its router part (without the first octet).
    uint32_t ApplyNetMask(uint32_t address) const override { return address & kRouterIdMask; }
    // The address the transport root stands for: 10.254.0.1, host order.
    uint32_t GetLocalAddress() const override { return kLocalAddress; }
    // Routers are placed one at a time (count 1): first becomes the first
    // address from first on whose router part names no router.
    bool FindFreeAddressRange(uint32_t& first, uint8_t count) override;
    bool AddSubNode(CXNode* node, uint32_t reason = 4, bool changed = false) override;
    // The router taken out of the child list, not deleted; null when there is none.
    CXNode* RemoveSubNode(uint32_t address, bool notify) override;

    // ---- Discovery ---------------------------------------------------------------------------
    // Finds or makes the node of the record's sender, starts the caching of a
    // router that needs it and opens its connection. The caller holds the
    // global system lock and the root's node lock.
    void CreateDomainFromDisco(const CDiscoMsg& record);
    // The same for a record as received: only the received bytes are read; a
    // record too short to hold the fields used is logged and dropped.
    void CreateDomainFromDisco(const uint8_t* bytes, size_t receivedLength);
    // True when the record may be processed; a conflict is logged once per router node.
    bool CheckRouterConflicts(const CDiscoMsg& record);
    // Does nothing for a null or Missing router or one whose socket is not idle.
    void ConnectTCPDomain(CXDomain* router) override;
    // The process-wide count of routers made from discovery records.
    static uint16_t GetDiscoveredRouterCount();

    // ---- Retry statistics ---------------------------------------------------------------------
    // Appends an entry stamped with the current time; any thread.
    void AddRetryRecord(uint32_t sequence, uint32_t address, uint32_t failed);
    std::vector<RetryRecord> GetRetryRecords() const;
    // Appends the entries to the file in the user's folder (nothing when it
    // cannot be opened); the console's Ctrl+R runs it before ShowRetryRecords.
    void StoreRetryRecords() const;
    void ShowRetryRecords() const;
    // "<user data folder>/Brenik/Tessary/retry_records.csv"; empty without a data folder.
    static std::string GetRetryRecordsPath();

    // ---- Transport state read here ---------------------------------------------------------------
    uint32_t GetTransportMode() const { return m_TransportMode; }
    // The transmit path sets these: the messages waiting to be sent and
    // whether it is resending.
    void SetTxQueueCount(size_t count) { m_TxQueueCount.store(count, std::memory_order_relaxed); }
    size_t GetTxQueueCount() const { return m_TxQueueCount.load(std::memory_order_relaxed); }
    void SetRetrying(bool on) { m_bRetrying.store(on, std::memory_order_relaxed); }
    bool IsRetrying() const { return m_bRetrying.load(std::memory_order_relaxed); }

    // ---- Data link: system messages to the routers over UDP (EthDR_link.cpp) -------------------
    // The ports of the data link; tests choose their own so that they may run side by side.
    struct DataLinkPorts {
        uint16_t send = 60003;    // every datagram leaves from it
        uint16_t data = 60004;    // read for acknowledgements
        uint16_t ack = 60007;     // read for acknowledgements
        uint16_t router = 60004;  // a router's port for targeted messages
        uint16_t masters = 60006; // the cluster masters' port, also of the one broadcast
    };
    // One message given up: its group, sequence number and the members still outstanding.
    struct TxFailRecord {
        uint32_t group = 0;
        uint16_t seqNum = 0;
        uint16_t outstanding = 0;
    };
    static constexpr uint32_t kRetransmitTimeoutMs = 3000;
    static constexpr uint32_t kMaxRetransmissions = 5;
    static constexpr uint32_t kIdleServiceMs = 5080;
    static constexpr uint32_t kDataLinkPollMs = 500;
    static constexpr uint32_t kDataSocketBudget = 16;
    static constexpr size_t kFailRecordsLogged = 25;
    // The retry statistics keep the newest records beyond this many.
    static constexpr size_t kMaxRetryRecords = 4096;
    static constexpr size_t kTxBufferSize = 1520;
    // m_TxRxDRFlags bits.
    static constexpr uint32_t kSuspendTxs = 0x8;
    static constexpr uint32_t kGDOForwarded = 0x800;

    void SetDataLinkPorts(const DataLinkPorts& ports) { m_DataLinkPorts = ports; }
    const DataLinkPorts& GetDataLinkPorts() const { return m_DataLinkPorts; }
    // The three datagram sockets, when bit 2 or 3 of the options is set; false when any failed.
    bool CreateDataLinkSockets();

    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void CustomEvents(uint32_t event) override;
    void CalculateTimeout() override;
    uint32_t GetPollInterval() const override;
    void MessageCheck() override;
    virtual uint32_t GetNextRetryTime() const;
    virtual uint32_t GetNextTxBufferTimeout();

    // False when the message must not be sent at all; sets ByPassMastering and STM of the next prefix.
    bool DetermineDestinationMemberships(const CXMsg& msg, CDestination& destination);
    // One transmission of a message in wire form; true when at least one datagram left.
    bool SendUdpMessage(UdpPrefix& prefix, const uint8_t* message, uint32_t length, CDestination& destination);
    bool SendUdpMessageToMembers(uint32_t length, Cu32xMemb& members, bool broadcast, bool toMasters,
                                 UdpPrefix& prefix);
    // One sendto of the transmit buffer (address stored, network order): the byte count or -1.
    int SendUdp(UdpPrefix& prefix, uint32_t length, uint32_t address, uint16_t port);
    // Judges one SendUdp result; a member that cannot be reached leaves members.
    bool ProcessUdpBytesTxd(int result, Cu32xMemb& members, uint32_t member);

    // One pass of the transmit-buffer service.
    void CheckTxBuffer();
    // Settles the acknowledgement held in the receive state.
    void ProcessAck();
    void RemoveMember(CTxdMessageEntry& entry, const UdpPrefix& ack, uint32_t sender);
    void ProcessNotForMeAck(uint32_t kind, uint32_t key, CDestination& destination);
    // Reads and checks datagrams from one socket, at most budget of them (0: all waiting).
    void UDPMessageCheck(CUDPSocket* socket, uint32_t budget);

    // ---- Data-link state read by the tests and the console ------------------------------------
    uint16_t GetNextSeqNum() const;
    size_t GetHeldCount() const;
    size_t GetInFlightCount() const;
    bool IsTxSuspended() const { return (m_TxRxDRFlags.load() & kSuspendTxs) != 0; }
    std::vector<TxFailRecord> GetTxFailRecords() const;
    // OutstandingAcksChoke of the local record (its default without a local node).
    uint16_t GetOutstandingAcksChoke() const;
    CUDPSocket* GetSendSocket() const { return m_pSendSocket.get(); }
    CUDPSocket* GetDataSocket() const { return m_pDataSocket.get(); }
    CUDPSocket* GetAckSocket() const { return m_pAckSocket.get(); }

private:
    void CreateWorkstationFromDisco(const CDiscoMsg& record);
    void CreateRouterFromDisco(const CDiscoMsg& record);
    // A new router node for the record under the root; null (reported) when none can be made.
    CXDomain* MakeRouterFromDisco(const CDiscoMsg& record);
    // The caching of a router that is neither cached nor asked; false when the latch holds it back.
    bool StartCaching(CXDomain& router);
    // Takes the router out of the root's collections and destroys it; false
    // for a node the root may not destroy (the local domain, another's virtual router).
    bool DeleteRouter(CXDomain* router);
    // The lowest router member id from 1 up that no router child holds.
    uint32_t FreeRouterMemberId() const;

    // The cluster masters follow a router added or removed here
    // (CSysXRoot::AddSubNodeRecalculateOfflineMasters and
    // CSysXRoot::RemoveSubNodeRecalculateMasters).
    void RecalculateMastersAfterRemoval(IPv4 address);
    void RecalculateOfflineMastersAfterAdd(IPv4 clusterKey);

    uint32_t m_TransportMode = 0;
    std::atomic<size_t> m_TxQueueCount{0};
    std::atomic<bool> m_bRetrying{false};
    mutable std::mutex m_RetryLock; // m_RetryRecords: the transport appends while the console reads
    std::vector<RetryRecord> m_RetryRecords;

    // ---- Data link ---------------------------------------------------------------------------
    using TxList = std::list<std::unique_ptr<CTxdMessageEntry>>;
    // Retires an in-flight entry (the caller holds m_csTxRxObjects); the next one.
    TxList::iterator RetireEntry(TxList::iterator it);
    // Clears SuspendTxs for the guaranteed-order entry being settled, checking it is the one in flight.
    void EndSuspension(const CTxdMessageEntry& entry);
    void AddTxFailRecord(uint32_t group, uint16_t seqNum, uint32_t outstanding);
    // ProcessAck's work on the buffer, under m_csTxRxObjects.
    void SettleAck();
    void UpdateTxQueueCount();
    // The cluster keys discovery knows a master for (stored values).
    static void GetClusterMasterKeys(Cu32xMemb& keys);

    DataLinkPorts m_DataLinkPorts;
    std::unique_ptr<CUDPSocket> m_pSendSocket;
    std::unique_ptr<CUDPSocket> m_pDataSocket;
    std::unique_ptr<CUDPSocket> m_pAckSocket;
    CExLock m_csSockets{"m_csSockets"};
    mutable CExLock m_csTxRxObjects{"m_csTxRxObjects"};
    // The prefix of the next message (queue thread only).
    UdpPrefix m_TxPrefix{{0, UdpPrefix::kAlwaysSet, 0, 0}};
    // The datagram being sent: the prefix in wire form, the message from byte 16
    // (written under discovery's lock).
    uint8_t m_TxDatagram[kTxBufferSize] = {};
    // The receive state: the sender (stored) and the prefix of the last datagram.
    uint32_t m_RxFrom = 0;
    UdpPrefix m_RxPrefix;
    TxList m_TxBuffer;      // held: waiting for room or for a guaranteed-order message
    TxList m_TxBufferChoke; // in flight: sent, waiting for acknowledgements
    std::atomic<uint32_t> m_TxRxDRFlags{0};
    uint16_t m_GDOSeqNum = 0;
    std::atomic<uint32_t> m_NextTxTime{0x7FFFFFFF};
    std::atomic<bool> m_bRetransmitting{false};
    std::vector<TxFailRecord> m_TxFailRecords;
};
