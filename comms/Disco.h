#pragma once
// CDisco: the discovery node, one per process (GetDisco). It announces the PC
// with the local record once per discovery interval, reads the records of
// routers and PC clients on its three sockets, and keeps one router node (a
// child) for every router that answers; the router nodes live on a higher
// floor and are reached through the installed IDiscoRouterHost. It also keeps
// the workgroups seen on the network, the PC clients of the own workgroup and
// the primary and secondary master of every cluster: for each cluster key (a
// router's address AND the local cluster mask) the lowest and the highest
// master address, in maps ordered by the keys' host-order values. In an
// offline design the root enters its routers in the maps itself.
//
// The "Disco" thread does all socket work, timing and processing; other
// threads send single records, look routers up and ask for masters. The node
// lock guards the children, the workgroups, the maps and the sets; m_csMCast
// guards the multicast and per-adapter sockets and is never held while the
// node lock is requested.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/DiscoRouterHost.h"
#include "comms/MulticastSocket.h"
#include "comms/NIC.h"
#include "comms/SelectSet.h"
#include "comms/UDPSocket.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"
#include "model/queue/XQueue.h"

class CCSLock;
class Cu32xMemb;
class CWorkgroup;

// Observer codes of the discovery node (low word).
constexpr uint32_t ONT_DiscoWorkgroupChanged = 0x4;
constexpr uint32_t ONT_DiscoWorkgroupAdded = 0x800;
constexpr uint32_t ONT_RouterTimeDifferenceChanged = 0x2000;
constexpr uint32_t ONT_DiscoIntervalEnd = 0x40000;
constexpr uint32_t ONT_WorkgroupMembership = 0x100000;

class CObserverDisco;

class CDisco : public CXQueue {
public:
    using MasterMap = std::map<IPv4, IPv4, IPv4HostOrder>;
    // Value -> remaining lifetime in intervals.
    using LifetimeMap = std::map<IPv4, uint32_t, IPv4HostOrder>;

    // What GetPrimaryMaster and GetSecondaryMaster answer for an unknown key.
    static constexpr IPv4 kNoPrimaryMaster = IPv4(NetU32::FromOctets(255, 255, 255, 255));
    static constexpr IPv4 kNoSecondaryMaster = IPv4();

    static constexpr uint32_t kDiscoInterval = 5080;
    static constexpr uint32_t kSelectTimeoutCap = 500;
    static constexpr uint32_t kSelectMargin = 10;
    static constexpr int kSendAttempts = 5;
    static constexpr uint32_t kBusyRetryMs = 10;
    static constexpr uint32_t kSelectErrorPauseMs = 20;
    // A stop waits for the thread in steps of this long, retrying at most kStopRetries times.
    static constexpr uint32_t kStopStepMs = 5000;
    static constexpr uint32_t kStopRetries = 10;
    static constexpr uint16_t kQueueSize = 2048;
    // A record older than this or this far ahead of the PC's clock is reported.
    static constexpr uint32_t kClockTolerance = 600;

    // State bits.
    static constexpr uint32_t kStateExit = 0x1;
    static constexpr uint32_t kStateOtherTimeMaster = 0x2;
    static constexpr uint32_t kStateRxdDiscoThisInterval = 0x4;
    static constexpr uint32_t kStateSendComplete = 0x8;
    static constexpr uint32_t kStateExcessiveClientsWarned = 0x400;
    static constexpr uint32_t kStateVersionWarned = 0x1000;
    static constexpr uint32_t kStateCompleteSent = 0x2000;

    // The ports; tests choose their own so that they may run side by side.
    struct Ports {
        uint16_t discovery = 60000;
        uint16_t older = 4250;
        uint16_t multicast = CNIC::kMulticastPort;
        uint16_t nicUdp = 60001;
        uint16_t nicOlder = 4255;
    };

    // One router's new settings from a re-addressing script.
    struct ScriptEntry {
        uint64_t serial = 0;
        IPv4 address;
        IPv4 clusterMask;
        uint32_t port = 0;
        uint32_t second = 0;
        uint32_t zero = 0;
        char workgroupName[CDiscoMsg::kWorkgroupNameSize] = {};
    };

    CDisco();
    ~CDisco() override;
    CDisco(const CDisco&) = delete;
    CDisco& operator=(const CDisco&) = delete;

    // The node lock, there from construction; callers that hold another node
    // lock take that one first.
    CCSLock* GetLock() const override { return &m_Lock; }

    // The local node's cluster mask (0.0.0.0 until set) and the low byte of its
    // record's master lifetime (a new record's 5 until set). With a router
    // host installed both follow the local record.
    IPv4 GetLocalClusterMask() const;
    void SetLocalClusterMask(IPv4 mask);
    uint32_t GetLocalMasterLifetime() const;
    void SetLocalMasterLifetime(uint32_t intervals);

    // ---- Master registry -------------------------------------------------------
    // Enters a router of an offline design under its cluster key: the key's
    // primary master becomes the lower and its secondary master the higher of
    // the stored and the new address; the first address of a key is both.
    void AddOfflineRouterIPv4(IPv4 address);
    IPv4 GetPrimaryMaster(IPv4 clusterKey) const;
    IPv4 GetSecondaryMaster(IPv4 clusterKey) const;
    void SetOfflinePrimaryMaster(IPv4 clusterKey);
    void RemoveSecondaryMaster(IPv4 clusterKey);
    // Whether the address is the primary (secondary) master of its own cluster
    // key, made with the local cluster mask alone.
    bool IsPrimaryMaster(IPv4 address) const;
    bool IsSecondaryMaster(IPv4 address) const;
    void TracePrimaryMasters(const char* caption) const;
    void TraceSecondaryMasters(const char* caption) const;
    // Only while GetLock() is held.
    MasterMap& GetPrimaryMasters() { return m_PrimaryMasters; }
    MasterMap& GetSecondaryMasters() { return m_SecondaryMasters; }
    // The cluster keys with a known master and their remaining lifetimes; only while GetLock() is held.
    LifetimeMap& GetClusterMasters() { return m_ClusterMasters; }

    // ---- Sockets and thread ------------------------------------------------------
    void SetPorts(const Ports& ports) { m_Ports = ports; }
    const Ports& GetPorts() const { return m_Ports; }
    bool CreateSockets(IPv4 interfaceAddress, IPv4 group);
    bool CreateMulticast(IPv4 interfaceAddress, IPv4 group);
    bool RestartOnInterface(IPv4 interfaceAddress, IPv4 group);
    void RebuildNICSockets();
    // The record being processed: what the record notifications are about.
    // Read on the discovery thread, in a notification.
    const CDiscoMsg& GetReceivedRecord() const { return m_RxdDm; }
    void SetReceivedRecord(const CDiscoMsg& record) { m_RxdDm = record; }
    // The per-adapter sockets discovery sends its records through.
    size_t GetNICSocketCount() const;
    // The observer that rebuilds the per-adapter sockets when the network
    // settings tell of changed adapters; the main frame attaches and
    // detaches it with its own life.
    CObserver* GetNetworkObserver() const;
    void MyCreateThread(int32_t priority) override;
    void KillThreadAndEvents() override;
    void DestructorHelper() override;
    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
    std::string GetAddressPrefix() const override { return "Disco"; }
    std::string GetSocketName() const { return "Disco Socket"; }

    // ---- Timing -------------------------------------------------------------------
    // The millisecond clock (a GetTickCount reading); tests give their own.
    void SetTickSource(std::function<uint32_t()> source) { m_Tick = std::move(source); }
    void CalculateMyDiscoTxTime(bool first);
    void CalculateDiscoIntervalElapseTime();
    bool HasDiscoIntervalElapsed() const;
    bool IsItTimeToSendDisco() const;
    // Signed distances from now to the next interval boundary and to the next own send.
    int32_t GetNextDiscoIntervalTimeout() const;
    int32_t GetMyNextDiscoTimeout() const;
    uint32_t GetNextTimeout() const override;
    uint32_t GetDiscoIntervalStart() const { return m_DiscoIntervalStart; }
    void CustomTimeProcessing();
    // The end of one discovery interval: counters, master rollover, the
    // interval notification and the expiry of routers and entries.
    void ProcessIntervalEnd();

    // ---- Receiving ----------------------------------------------------------------
    void CheckForIncomingDiscos();
    // Takes one datagram as read from a socket: completes, validates and
    // processes it; false when it was refused.
    bool ProcessDatagram(const uint8_t* bytes, int count, IPv4 sender, bool multicast);
    bool ValidateIncomingDisco();
    void ProcessIncommingDisco();

    // ---- Router nodes -------------------------------------------------------------
    void GetDomainsByIP(IPv4 address, std::vector<CXNode*>& out) const;
    void GetDomains(IPv4 address, uint64_t serial, std::vector<CXNode*>& out) const;
    CXNode* FindRouterById(uint64_t serial) const;
    void ClearRouters();
    // Whether the router may take a new address or a firmware download: not while
    // another changed router shares its address and either of them has debugging
    // on (BSPFlags bit 4).
    bool CheckDomainsForIdenticalIPChangesAndTFTPDownload(const CXNode* router) const;
    // Replaces the router ids of the field by their addresses; ids without one go.
    void TranslateRouterIdsToAddresses(Cu32xMemb& field) const;
    // Every router that is not a virtual one; answers the child count.
    using CXParent::GetOnlineChildren;
    uint32_t GetOnlineChildren(std::vector<CXNode*>& children) const;
    bool AnyClusterCommPortProblems() const;

    // ---- Workgroups, clients ------------------------------------------------------
    CWorkgroup* FindWorkgroupByName(const std::string& name) const;
    // The workgroups heard, in the order first heard; only while GetLock() is held.
    const std::vector<std::unique_ptr<CWorkgroup>>& GetWorkgroups() const { return m_Workgroups; }
    CWorkgroup* FindWorkgroupById(uint32_t id) const;
    void TraceWorkgroups(const char* caption) const;
    void RemoveRouterFromWorkgroups(const CDiscoMsg& record);
    bool IsClient(IPv4 address) const;
    uint32_t GetStateBits() const { return m_StateBits.load(); }
    uint32_t GetIntervalCounter() const { return m_IntervalCounter; }
    // The masters the running interval has heard so far.
    IPv4 GetRunningPrimaryMaster(IPv4 clusterKey) const;

    // ---- Sending --------------------------------------------------------------------
    void PrepareAndSendDisco();
    void SendDiscos();
    void SendBroadcastDisco();
    void SendMulticastDisco();
    void TargetDiscoToAllRouters();
    bool SendOnTo(uint8_t* record, uint16_t length, IPv4 destination);
    bool SendOwnDiscoTo(IPv4 destination);

    // ---- Re-addressing script -------------------------------------------------------
    // The most routers discovery holds (a parent node's child limit), so the
    // most entries a script can usefully make.
    static constexpr uint64_t kMostScriptEntries = 0xFFFF;
    // Reads the script's lines into entries (no file: none). A line that would
    // take the entries past kMostScriptEntries (a range longer than discovery
    // can hold, or one more router than that in all) is logged and skipped.
    static std::vector<ScriptEntry> ReadScript(const std::string& text);
    void RunScript(const std::string& path);
    void ApplyScript(const std::vector<ScriptEntry>& entries);
    // The subnet mask of an address's class (255.0.0.0 for class A).
    static IPv4 SubnetMaskForClass(IPv4 address);

private:
    IPv4 ClusterKeyOf(IPv4 address) const { return IPv4(address.Get() & m_LocalClusterMask.Get()); }
    static void TraceMasters(const MasterMap& masters);
    uint32_t Now() const { return m_Tick(); }
    CDiscoMsg LocalRecord() const;
    bool IsLocalOnline() const;
    uint32_t LocalStateBits() const;
    void DiscoThreadProc();
    int CheckForIncomingDisco(uint8_t* buffer, IPv4& sender, bool& multicast);
    void DoClientDiscoProcessing(const CDiscoMsg& local);
    void ProcessNewWorkgroup();
    void WorkgroupMembershipProcessing(const CDiscoMsg& local);
    void UpdateMasterAwareness(const CDiscoMsg& local);
    bool IsAcceptableRouter(const CDiscoMsg& local);
    bool CheckRouterVersion(const CDiscoMsg& local);
    void CheckForExcessiveClientsAndDisplayWarning(const CDiscoMsg& local);
    void CoordinateTimeSource(const CDiscoMsg& local);
    void AdoptInterfaceForRouter();
    void ReportDeclaredAddressMismatch();
    void ReportRoutersWithSameAddress(const std::vector<CXNode*>& routers);
    void ReportClusterPortWarnings();
    void DoIntegrityProcessing();
    void DoRouterSystemTimeDifferenceToClientTimeProcessing();
    void RollOverMasters();
    // Takes the router out of the children, tells the observers and deletes it.
    void RetireRouter(CXNode* router, const CDiscoMsg& record);
    IPv4 SubnetMaskOrClusterMask(const CDiscoMsg& local) const;

    mutable CExLock m_Lock{"Disco"};
    // Rebuilds the per-adapter sockets when the adapters change.
    std::unique_ptr<CObserverDisco> m_pObserver;
    mutable CExLock m_csMCast{"m_csMCast"};
    Ports m_Ports;
    std::function<uint32_t()> m_Tick;

    // Under m_Lock.
    MasterMap m_PrimaryMasters;
    MasterMap m_SecondaryMasters;
    MasterMap m_RunningPrimaryMasters;
    MasterMap m_RunningSecondaryMasters;
    LifetimeMap m_ClusterMasters;
    LifetimeMap m_Clients;
    LifetimeMap m_Siblings;
    std::map<uint32_t, IPv4> m_SerialMap;
    std::map<uint32_t, IPv4> m_RouterIdMap;
    std::vector<std::unique_ptr<CWorkgroup>> m_Workgroups;
    std::map<uint32_t, uint32_t> m_WorkgroupLifetimes;
    IPv4 m_LocalClusterMask;
    uint32_t m_LocalMasterLifetime = CDiscoMsg::kDefaultMasterLifetime;
    // The local record while no router host is installed.
    CDiscoMsg m_OwnRecord;

    // The "Disco" thread's.
    CDiscoMsg m_RxdDm;
    CDiscoMsg42x m_Rxd42x{};
    IPv4 m_IPv4Rxd;
    int m_BytesRxd = -1;
    bool m_bSameWorkgroup = false;
    uint32_t m_DiscoIntervalStart = 0;
    uint32_t m_MyDiscoTxTime = 0;
    uint32_t m_IntervalCounter = 0;
    uint32_t m_CreatedNodes = 0;
    uint32_t m_SelectErrors = 0;
    std::atomic<uint32_t> m_StateBits{0};

    CUDPSocket m_Socket;
    CUDPSocket m_Socket42x;
    CMulticastSocket m_SocketMulticast; // under m_csMCast
    SelectSet m_SktSet;
    CNIC::UDPSockets m_NICUdpSockets;       // under m_csMCast
    CNIC::MulticastSockets m_NICMulticast;  // under m_csMCast
    CNIC::UDPSockets m_NICOlderSockets;     // under m_csMCast
    // Starting and stopping come from the main and the root threads: one at a
    // time, so that a stop's exit mark is never cleared by a start before the
    // old thread has seen it. The discovery thread itself never takes it.
    std::mutex m_ThreadLock;
    std::thread m_Thread;
    // Set by the thread as it ends, so that a stop can wait for it in steps.
    std::mutex m_EndedLock;
    std::condition_variable m_EndedSignal;
    bool m_ThreadEnded = true;
};

// The process-wide discovery node, built on first use.
CDisco& GetDisco();

// The process-wide count of intervals that passed without a record of the own workgroup.
uint32_t GetIntervalsSinceLastDiscoRxd();
