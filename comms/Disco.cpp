/*
 * Finds routers and clients by exchanging UDP discovery records, and keeps router nodes,
 * workgroups and master tables from what it hears. A thread repeats one pass: run the timers,
 * which end intervals and send the local record, wait on the sockets, then read datagrams until
 * none is left. Each datagram is copied into m_RxdDm, m_IPv4Rxd and m_BytesRxd, which the later
 * steps read, so it must be finished before the next. Records refresh lifetimes that interval ends
 * lower. The node lock guards tables and children, m_csMCast the multicast and adapter sockets;
 * the global node lock, where needed, is taken before the node lock.
 */
#include "comms/Disco.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "comms/NetworkSettings.h"
#include "comms/ObserverDisco.h"
#include "comms/Workgroup.h"
#include "diagnostics/DiagnosticReader.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "foundation/StringUtils.h"
#include "foundation/ThreadName.h"
#include "foundation/TimeState.h"
#include "model/records/Entity.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/ContainerNodeData.h"
#include "model/NodeServices.h"
#include "model/NodeVector.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/u32xMemb.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "platform/Thread.h"

namespace {

constexpr const char* kModule = "Disco";

// Sub-features of the discovery lines.
constexpr DiagnosticsFeatureWord kTiming = DF_DISCO | 0x10000;
constexpr DiagnosticsFeatureWord kSockets = DF_DISCO | 0x20000;
constexpr DiagnosticsFeatureWord kMulticast = DF_DISCO | 0x40000;
constexpr DiagnosticsFeatureWord kSelect = DF_DISCO | 0x80000;
constexpr DiagnosticsFeatureWord kReceived = DF_DISCO | 0x4000;
constexpr DiagnosticsFeatureWord kSent = DF_DISCO | 0x8000;
constexpr DiagnosticsFeatureWord kClusterPorts = static_cast<DiagnosticsFeatureWord>(24);

constexpr IPv4 kAllOnes = IPv4(NetU32::FromOctets(255, 255, 255, 255));
// Routers behind a link-local gateway all answer from this address.
constexpr IPv4 kSharedRouterAddress = IPv4(NetU32::FromOctets(10, 254, 0, 1));

constexpr uint32_t kPrefTimeSource = 0x4;
constexpr uint32_t kBuildTargetedDiscos = 0x400;
constexpr uint32_t kUserLevelOlderRouters = 0x4000000;
constexpr uint32_t kUserLevelTop = 0x10000000;
constexpr uint32_t kLowestVersion = 0x05040000;

// User notification types.
constexpr uint32_t kNotifyClient = 17;
constexpr uint32_t kNotifySameAddress = 20;
constexpr uint32_t kNotifyClock = 21;
constexpr uint32_t kNotifyVersion = 24;
constexpr uint32_t kVersionText = 2885;
constexpr uint32_t kNotifyRouterIdConflict = 28;
// The messages of the three cluster comms port conflicts and of a router id in use twice.
constexpr uint32_t kClusterPortConflictTexts[3] = {2835, 2836, 2837};
constexpr uint32_t kRouterIdConflictText = 3024;
constexpr int32_t kClusterConflictSeverity = 4;

// Borrowed, not owned: nothing here deletes it. It may be null, in which case this PC counts as
// offline and no router node is made.
IDiscoRouterHost* g_pHost = nullptr;
// Atomic, because the interval end writes it on the discovery thread while the getter may be
// called from another one.
std::atomic<uint32_t> g_IntervalsSinceLastDiscoRxd{0};

// The 32-bit value wraps after about 49.7 days, so two readings must be compared through TickDiff
// and not with a plain less-than.
uint32_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Signed distance a - b of two tick readings.
int32_t TickDiff(uint32_t a, uint32_t b)
{
    // The unsigned subtraction wraps, so the distance stays right across the overflow: a = 5 and b
    // = 0xFFFFFFFB give 10. This holds while the readings are less than about 24.8 days apart.
    return static_cast<int32_t>(a - b);
}

// The number of interval ends a silent router survives, kept within 5 to 25: a setting of 2 gives
// 5, one of 40 gives 25. DoClientDiscoProcessing hands it to the host as a router's fresh
// integrity.
uint32_t DiscoveryTolerance()
{
    const uint32_t value = GetUserProfile().GetUInt("Discovery Tolerance", 5);
    return std::clamp<uint32_t>(value, 5, 25);
}

IPv4 AddOffset(IPv4 address, uint32_t offset)
{
    return IPv4(address.Get() + offset);
}

} // namespace

void SetDiscoRouterHost(IDiscoRouterHost* host)
{
    g_pHost = host;
}

IDiscoRouterHost* GetDiscoRouterHost()
{
    return g_pHost;
}

// The number of intervals in a row that ended without an accepted record from this PC's own
// workgroup. ProcessIntervalEnd sets it back to 0 after an interval that had one.
uint32_t GetIntervalsSinceLastDiscoRxd()
{
    return g_IntervalsSinceLastDiscoRxd.load();
}

// ---- Construction ------------------------------------------------------------------------

namespace {

// The node's own kind record, the same as the catalogue's: the process-wide
// node is built on first use, also where no catalogue is loaded.
const CEntity& DiscoRecord()
{
    static const CEntity record(CProductId(2), NF_Disco, 525, 170);
    return record;
}

} // namespace

CDisco::CDisco() : CXQueue(CProductId(2), 0, &DiscoRecord(), kQueueSize), m_Tick(SteadyMilliseconds)
{
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    SetChildList(std::make_unique<CNodeVector>());
    GetSubject()->CreateLock("CDisco::m_pcs");
    SetName("Disco", false);
    // Made and registered last, when the child list, the lock and the name are in place: from here
    // on a notification or an adapter change can reach this node through the observer.
    m_pObserver = std::make_unique<CObserverDisco>(*this);
    GetObserverNotification().Register(m_pObserver.get());
    NetworkSettings().GetSubject().AttachObserver(m_pObserver.get());
}

CObserver* CDisco::GetNetworkObserver() const
{
    return m_pObserver.get();
}

CDisco::~CDisco()
{
    DestructorHelper();
}

void CDisco::DestructorHelper()
{
    // The observer is detached before anything is torn down, so that no adapter change has sockets
    // rebuilt on a node that is going away.
    if (m_pObserver) {
        NetworkSettings().GetSubject().DetachObserver(m_pObserver.get());
        GetObserverNotification().Unregister(m_pObserver.get());
    }
    // The thread reads the sockets and the children: it ends before they go.
    KillThreadAndEvents();
    {
        // The inner block gives the node lock back before the multicast lock is taken below, so
        // the two are not nested here.
        CCSLockGuard guard(&m_Lock, "CDisco::DestructorHelper");
        m_Workgroups.clear();
        m_WorkgroupLifetimes.clear();
        DeleteChildrenFast();
    }
    m_Socket.Close();
    m_Socket42x.Close();
    CCSLockGuard guard(&m_csMCast, "CDisco::DestructorHelper");
    m_NICUdpSockets.clear();
    m_NICOlderSockets.clear();
    m_NICMulticast.clear();
    m_SocketMulticast.Close();
}

// ---- Local node ---------------------------------------------------------------------------

CDiscoMsg CDisco::LocalRecord() const
{
    // The host's record comes first; m_OwnRecord serves only when no host is set. Callers get a
    // copy, so a method that fetches it once works on one consistent record even if the local
    // settings change meanwhile.
    if (g_pHost != nullptr)
        return g_pHost->GetLocalRecord();
    CCSLockGuard guard(&m_Lock, "CDisco::LocalRecord");
    return m_OwnRecord;
}

// Without a host the answer is offline, which turns off the regular sending and selects the
// adapter sockets for SendOnTo and for receiving multicast.
bool CDisco::IsLocalOnline() const
{
    return g_pHost != nullptr && g_pHost->IsLocalOnline();
}

// No host gives 0, so the cluster bookkeeping and the older-router records are both off then.
uint32_t CDisco::LocalStateBits() const
{
    return g_pHost != nullptr ? g_pHost->GetLocalStateBits() : 0;
}

IPv4 CDisco::GetLocalClusterMask() const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetLocalClusterMask");
    return m_LocalClusterMask;
}

void CDisco::SetLocalClusterMask(IPv4 mask)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetLocalClusterMask");
    m_LocalClusterMask = mask;
}

uint32_t CDisco::GetLocalMasterLifetime() const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetLocalMasterLifetime");
    return m_LocalMasterLifetime;
}

void CDisco::SetLocalMasterLifetime(uint32_t intervals)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetLocalMasterLifetime");
    m_LocalMasterLifetime = intervals;
}

IPv4 CDisco::SubnetMaskOrClusterMask(const CDiscoMsg& local) const
{
    // A cluster mask of 0 means none is set, and the subnet mask of the given record takes its
    // place. The member is read without a lock here; UpdateMasterAwareness calls this with the
    // node lock held.
    return m_LocalClusterMask.Get() != 0 ? m_LocalClusterMask : local.GetSubnetMask();
}

// ---- Master registry ------------------------------------------------------------------

void CDisco::AddOfflineRouterIPv4(IPv4 address)
{
    CCSLockGuard guard(&m_Lock, "CDisco::AddOfflineRouterIPv4");
    const IPv4 key = ClusterKeyOf(address);
    // In each cluster the lowest address is the primary master and the highest the secondary.
    // try_emplace leaves an existing entry alone, and the comparison then decides: adding .20, .10
    // and .30 leaves .10 as primary and .30 as secondary. A single router holds both places.
    const auto [primary, newPrimary] = m_PrimaryMasters.try_emplace(key, address);
    if (!newPrimary && address.Get() < primary->second.Get())
        primary->second = address;
    const auto [secondary, newSecondary] = m_SecondaryMasters.try_emplace(key, address);
    if (!newSecondary && address.Get() > secondary->second.Get())
        secondary->second = address;
}

// Gives kNoPrimaryMaster for an unknown cluster. The map can also hold that value itself, because
// DoIntegrityProcessing stores it when a cluster's masters lapse, so a caller cannot tell the two
// cases apart.
IPv4 CDisco::GetPrimaryMaster(IPv4 clusterKey) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetPrimaryMaster");
    const auto it = m_PrimaryMasters.find(clusterKey);
    return it != m_PrimaryMasters.end() ? it->second : kNoPrimaryMaster;
}

// The lock is taken here too: another thread may be changing the map, and the
// lock is recursive, so callers that already hold it lose nothing.
IPv4 CDisco::GetSecondaryMaster(IPv4 clusterKey) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetSecondaryMaster");
    const auto it = m_SecondaryMasters.find(clusterKey);
    return it != m_SecondaryMasters.end() ? it->second : kNoSecondaryMaster;
}

// Reads the table still being collected in the current round; RollOverMasters turns it into the
// one that GetPrimaryMaster reads.
IPv4 CDisco::GetRunningPrimaryMaster(IPv4 clusterKey) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetRunningPrimaryMaster");
    const auto it = m_RunningPrimaryMasters.find(clusterKey);
    return it != m_RunningPrimaryMasters.end() ? it->second : kNoPrimaryMaster;
}

// Expects the cluster key, not a router's address. The cluster's secondary master stays as it is.
void CDisco::SetOfflinePrimaryMaster(IPv4 clusterKey)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetOfflinePrimaryMaster");
    m_PrimaryMasters.erase(clusterKey);
}

void CDisco::RemoveSecondaryMaster(IPv4 clusterKey)
{
    CCSLockGuard guard(&m_Lock, "CDisco::RemoveSecondaryMaster");
    m_SecondaryMasters.erase(clusterKey);
}

// The address is first reduced to its cluster key, so a router can only be the primary master of
// its own cluster. An unknown cluster gives false.
bool CDisco::IsPrimaryMaster(IPv4 address) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::IsPrimaryMaster");
    const auto it = m_PrimaryMasters.find(ClusterKeyOf(address));
    return it != m_PrimaryMasters.end() && it->second == address;
}

bool CDisco::IsSecondaryMaster(IPv4 address) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::IsSecondaryMaster");
    const auto it = m_SecondaryMasters.find(ClusterKeyOf(address));
    return it != m_SecondaryMasters.end() && it->second == address;
}

void CDisco::TracePrimaryMasters(const char* caption) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::TracePrimaryMasters");
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TracePrimaryMasters %s", caption != nullptr ? caption : "");
    TraceMasters(m_PrimaryMasters);
}

void CDisco::TraceSecondaryMasters(const char* caption) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::TraceSecondaryMasters");
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TraceSecondaryMasters: %s", caption != nullptr ? caption : "");
    TraceMasters(m_SecondaryMasters);
}

// Both maps are traced under the one heading.
void CDisco::TraceMasters(const MasterMap& masters)
{
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TracePrimaryMasters");
    // Both callers hold the node lock while the map is walked here.
    for (const auto& [key, master] : masters)
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "%s - %s", IPv4Text(key).c_str(), IPv4Text(master).c_str());
}

// ---- Sockets and thread ----------------------------------------------------------------------

bool CDisco::CreateSockets(IPv4 interfaceAddress, IPv4 group)
{
    // The result speaks for the two sockets bound below. A failed multicast join is logged and
    // does not change it.
    bool ok = true;
    const std::string address = IPv4Text(interfaceAddress);
    // The old socket is closed first, as it may hold the very address and port the new one asks
    // for.
    if (m_Socket.IsValid())
        m_Socket.Close();
    if (m_Socket.Create(interfaceAddress, m_Ports.discovery)) {
        // Enters the socket in the set that the thread waits on. Without this its datagrams would
        // not end a wait.
        m_Socket.SetSelectSet(&m_SktSet);
        DIAG_LOG(kSockets, DL_INFO, 0, "Disco - connected to %s:%d", address.c_str(), m_Ports.discovery);
    } else {
        DIAG_LOG(kSockets, DL_ERROR, 0, "Disco socket creation failed! %s:%d - failed with error: %u", address.c_str(),
                 m_Ports.discovery, static_cast<unsigned>(platform::NetLastError()));
        ok = false;
    }
    if (m_Socket42x.IsValid())
        m_Socket42x.Close();
    if (m_Socket42x.Create(interfaceAddress, m_Ports.older)) {
        m_Socket42x.SetSelectSet(&m_SktSet);
        DIAG_LOG(kSockets, DL_INFO, 0, "Disco socket (42x) connected to %s:%d", address.c_str(), m_Ports.older);
    } else {
        DIAG_LOG(kSockets, DL_ERROR, 0, "Disco socket (42x) creation failed! %s:%d - failed with error: %u",
                 address.c_str(), m_Ports.older, static_cast<unsigned>(platform::NetLastError()));
        ok = false;
    }
    if (!CreateMulticast(interfaceAddress, group))
        DIAG_LOG(kMulticast, DL_ERROR, 0, "CreateMulticast failed! %s:%s:%d - failed with error: %u", address.c_str(),
                 IPv4Text(group).c_str(), m_Ports.multicast, static_cast<unsigned>(platform::NetLastError()));

    const CDiscoMsg local = LocalRecord();
    {
        CCSLockGuard guard(&m_Lock, "CDisco::CreateSockets");
        m_SerialMap[local.GetSerialNumber()] = local.GetIPv4Address();
        m_RouterIdMap[local.GetRouterId()] = local.GetIPv4Address();
        // The keys and lifetimes of the bookkeeping follow the record this PC sends.
        if (g_pHost != nullptr) {
            m_LocalClusterMask = local.GetClusterMask();
            // Only the low byte counts: 0x0103 gives a lifetime of 3 intervals.
            m_LocalMasterLifetime = local.GetMasterLifetime() & 0xFF;
        }
    }
    // Passed as the first call, because a new node has no interval start yet and it must be set
    // without raising an assert.
    CalculateMyDiscoTxTime(true);
    return ok;
}

bool CDisco::CreateMulticast(IPv4 interfaceAddress, IPv4 group)
{
    // No group means there is nothing to join, which counts as success. Otherwise the interface
    // decides: address 0 opens sockets on the adapters for the group, and a given address joins
    // the group with the one multicast socket.
    if (group.Get() == 0) {
        DIAG_LOG(kMulticast, DL_WARNING, 0, "CreateMulticast - Multicast Address is not set");
        return true;
    }
    if (interfaceAddress.Get() == 0) {
        // The adapters are read before the multicast lock is taken: an
        // enumeration holds the settings' lock while it has this node rebuild
        // its sockets under the multicast lock, so that is the order of the two.
        CNIC::MulticastSockets sockets;
        CNIC::GetAllMulticastSockets(sockets, group);
        CCSLockGuard guard(&m_csMCast, "CDisco::CreateMulticast");
        m_NICMulticast = std::move(sockets);
        return true;
    }
    CCSLockGuard guard(&m_csMCast, "CDisco::CreateMulticast");
    return m_SocketMulticast.CreateMulticast(interfaceAddress, m_Ports.multicast, group, &m_SktSet);
}

bool CDisco::RestartOnInterface(IPv4 interfaceAddress, IPv4 group)
{
    // The thread waits on and reads the main sockets without a lock, so it must have ended before
    // they are replaced, and it starts again only when the new ones exist.
    KillThreadAndEvents();
    CreateSockets(interfaceAddress, group);
    StartThreads(0);
    return true;
}

void CDisco::RebuildNICSockets()
{
    // Built before the multicast lock is taken, as in CreateMulticast.
    CNIC::UDPSockets udp;
    CNIC::GetAllUDPSockets(udp, m_Ports.nicUdp, nullptr);
    // Read once, so that what is built below and what is stored at the end agree even if this PC
    // goes online or offline in between.
    const bool online = IsLocalOnline();
    CNIC::MulticastSockets multicast;
    CNIC::UDPSockets older;
    if (!online) {
        CNIC::GetAllMulticastSockets(multicast, LocalRecord().GetMulticastAddress());
        CNIC::GetAllUDPSockets(older, m_Ports.nicOlder, nullptr);
    }
    CCSLockGuard guard(&m_csMCast, "CDisco::RebuildNICSockets");
    m_NICUdpSockets = std::move(udp);
    // Online, the adapters' multicast and older sockets are left alone: they are read and written
    // only while this PC is offline.
    if (online)
        return;
    m_NICMulticast = std::move(multicast);
    m_NICOlderSockets = std::move(older);
}

size_t CDisco::GetNICSocketCount() const
{
    CCSLockGuard guard(&m_csMCast, "CDisco::GetNICSocketCount");
    return m_NICUdpSockets.size();
}

void CDisco::MyCreateThread(int32_t /*priority*/)
{
    std::lock_guard<std::mutex> guard(m_ThreadLock);
    // A thread that was started and not yet joined makes a second call do nothing.
    if (m_Thread.joinable())
        return;
    // Cleared before the thread starts, otherwise its loop would end at the first test.
    m_StateBits &= ~kStateExit;
    try {
        {
            // Reset before the thread exists. Done afterwards, it could wipe out the end mark of a
            // thread that finished at once, and KillThreadAndEvents would then wait through all
            // its retries.
            std::lock_guard<std::mutex> ended(m_EndedLock);
            m_ThreadEnded = false;
        }
        m_Thread = std::thread([this] {
            DiscoThreadProc();
            std::lock_guard<std::mutex> ended(m_EndedLock);
            m_ThreadEnded = true;
            m_EndedSignal.notify_all();
        });
    } catch (const std::exception&) {
        // std::thread reports a failed start by an exception. It ends here in a log line, and
        // m_Thread stays not joinable, so a later call can try again.
        DIAG_LOG(DF_DISCO, DL_ERROR, 0, "CreateThread - failure - gle: %u",
                 static_cast<unsigned>(platform::NetLastError()));
    }
}

void CDisco::KillThreadAndEvents()
{
    std::lock_guard<std::mutex> guard(m_ThreadLock);
    CXQueue::KillThreadAndEvents();
    // The loop of DiscoThreadProc tests this bit once per pass. As a wait there is capped at
    // kSelectTimeoutCap, the bit is seen soon even when no datagram arrives.
    m_StateBits |= kStateExit;
    // A thread cannot join itself, so a stop called on the discovery thread takes the other
    // branch.
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) {
        {
            std::unique_lock<std::mutex> ended(m_EndedLock);
            // The wait releases m_EndedLock, so the thread can set m_ThreadEnded under it. The
            // predicate makes an end that came before the wait count at once. The steps only
            // produce log lines for a slow stop; the join below is what makes sure of the end.
            for (uint32_t retries = 0; !m_EndedSignal.wait_for(ended, std::chrono::milliseconds(kStopStepMs),
                                                                [this] { return m_ThreadEnded; });) {
                if (retries >= kStopRetries)
                    break;
                ++retries;
                DIAG_LOG(DF_DISCO, DL_ERROR, 0,
                         "CDisco::KillThreadAndEvents failed obtain resource after 5 secs, ctr: %u, gle: %u", retries,
                         static_cast<unsigned>(platform::NetLastError()));
            }
        }
        // Still joined after the last retry: the thread uses this node, so it may not outlive it.
        m_Thread.join();
    }
    else if (m_Thread.joinable())
        m_Thread.detach();
}

void CDisco::DiscoThreadProc()
{
    SetThreadName(platform::CurrentThreadId(), GetName().c_str());
    // Each open socket should be in the select set before the first wait, or its traffic would not
    // wake the thread. A socket that does not get there is logged, and the loop starts all the
    // same.
    if (m_Socket.IsValid() && !m_Socket.WaitUntilSet(&m_SktSet))
        DIAG_LOG(kSelect, DL_ERROR, 0, "FdIsSet(m_Socket) in CDisco::DiscoThreadProc failed after 20 tries");
    if (m_Socket42x.IsValid() && !m_Socket42x.WaitUntilSet(&m_SktSet))
        DIAG_LOG(kSelect, DL_ERROR, 0, "FdIsSet(m_Socket42x) in CDisco::DiscoThreadProc failed after 20 tries");
    {
        CCSLockGuard guard(&m_csMCast, "CDisco::DiscoThreadProc");
        if (m_SocketMulticast.IsValid() && !m_SocketMulticast.WaitUntilSet(&m_SktSet))
            DIAG_LOG(kSelect, DL_ERROR, 0,
                     "FdIsSet(m_SocketMulticast) in CDisco::DiscoThreadProc failed after 20 tries");
    }
    CalculateMyDiscoTxTime(true);
    while ((m_StateBits.load() & kStateExit) == 0) {
        CustomTimeProcessing();
        const uint32_t timeout = GetNextTimeout();
        DIAG_LOG(kSelect, DL_DETAIL, 0, "DiscoThreadProc - timeout:%u, waiting for:%ld ", timeout,
                 static_cast<long>((timeout + kSelectMargin) * 1000));
        // Select overwrites the set it is given with the sockets that are ready, so it works on a
        // copy and m_SktSet stays complete for the next pass.
        SelectSet ready = m_SktSet;
        // A wait is cut short so that a stop is seen soon.
        if (SelectRead(ready, std::min<uint32_t>(timeout + kSelectMargin, kSelectTimeoutCap)) < 0) {
            // Logs the 1st, 129th, 257th failure and so on, so that a lasting error does not flood
            // the log.
            if (m_SelectErrors++ % 128 == 0) {
                DIAG_LOG(kSelect, DL_ERROR, 0, "Select: %d, gle:%d", -1, platform::NetLastError());
                DumpSelectSet(kSelect, "m_SktSet", &m_SktSet);
            }
            // A failing select returns at once; without the pause the loop would keep a processor
            // busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(kSelectErrorPauseMs));
        }
        // Runs after every wait, also after a timeout or an error. The set that select returned is
        // not looked at: sockets with nothing to read simply give no datagram.
        CheckForIncomingDiscos();
    }
}

// ---- Timing ---------------------------------------------------------------------------------

void CDisco::CalculateMyDiscoTxTime(bool first)
{
    // 0 stands for a start not yet set. Only a first call may find it so; it then takes the
    // current tick.
    if (m_DiscoIntervalStart == 0) {
        if (!first)
            ReportAssert(kModule, __LINE__);
        m_DiscoIntervalStart = Now();
    }
    // The own record is due at the very tick the interval ends, so ending an interval and sending
    // fall into the same pass of CustomTimeProcessing.
    m_MyDiscoTxTime = m_DiscoIntervalStart;
    DIAG_LOG(kTiming, DL_DETAIL, 0, "\x1b" "36mCalculateMyDiscoTxTime - m_MyDiscoTxTime: %u", m_MyDiscoTxTime);
}

bool CDisco::HasDiscoIntervalElapsed() const
{
    // The member holds the tick at which the running interval ends and the next begins, so the
    // interval is over once the clock has reached it.
    return TickDiff(Now(), m_DiscoIntervalStart) >= 0;
}

bool CDisco::IsItTimeToSendDisco() const
{
    const bool due = TickDiff(Now(), m_MyDiscoTxTime) >= 0;
    DIAG_LOG(kTiming, DL_DETAIL, 0, "\x1b" "36mIsItTimeToSendDisco - %u", static_cast<unsigned>(due));
    return due;
}

void CDisco::CalculateDiscoIntervalElapseTime()
{
    const uint32_t now = Now();
    const uint32_t before = m_DiscoIntervalStart;
    // How far the end was overshot is taken off again, so delays do not add up. With an interval
    // of 1000, an end at 5000 noticed at 5030 gives late 30 and the next end 5030 - 30 + 1000 =
    // 6000.
    int32_t late = TickDiff(now, m_DiscoIntervalStart);
    // After a gap of several intervals only the remainder counts, so the missed ones are skipped
    // and the rhythm is kept. With an interval of 1000, late 2300 becomes 300.
    if (late > static_cast<int32_t>(kDiscoInterval) - 1 || late < -(static_cast<int32_t>(kDiscoInterval) - 1))
        late %= static_cast<int32_t>(kDiscoInterval);
    m_DiscoIntervalStart = now - static_cast<uint32_t>(late) + kDiscoInterval;
    DIAG_LOG(kTiming, DL_DETAIL, 0,
             "\x1b" "35mCalculateDiscoIntervalElapseTime - GetTickCount: %u, m_DiscoIntervalStart: %u (b4:%u), DiscoTxError: %d",
             now, m_DiscoIntervalStart, before, late);
    // An end still in the future makes late negative and pushes the new end too far out. With an
    // interval of 1000, late -300 puts it 1300 ahead, and one subtraction brings it back to 300.
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t ahead = TickDiff(m_DiscoIntervalStart, now);
        if (ahead <= static_cast<int32_t>(kDiscoInterval))
            break;
        if (pass == 0)
            DIAG_LOG(kTiming, DL_WARNING, 0,
                     "\x1b" "35mWARNING: CalculateDiscoIntervalElapseTime - DiscoIntervalTimeout(%u) > kDiscoInterval(%u) subtracting kDiscoInterval",
                     static_cast<unsigned>(ahead), kDiscoInterval);
        m_DiscoIntervalStart -= kDiscoInterval;
    }
}

// Milliseconds until the interval ends; zero or negative once it is over.
int32_t CDisco::GetNextDiscoIntervalTimeout() const
{
    return TickDiff(m_DiscoIntervalStart, Now());
}

int32_t CDisco::GetMyNextDiscoTimeout() const
{
    return TickDiff(m_MyDiscoTxTime, Now());
}

uint32_t CDisco::GetNextTimeout() const
{
    // Offline, the wait is the fixed cap and the timers are not consulted.
    if (!IsLocalOnline())
        return kSelectTimeoutCap;
    const int32_t toInterval = GetNextDiscoIntervalTimeout();
    // The wait ends at whichever comes first: the cap, the interval's end or the send time. With
    // 300 ms to the end and 120 ms to the send, both below the cap, the result is 120. An end
    // already passed gives 0, so the thread does not wait for it.
    uint32_t t = toInterval <= 0 ? 0 : std::min<uint32_t>(kSelectTimeoutCap, static_cast<uint32_t>(toInterval));
    const int32_t toSend = GetMyNextDiscoTimeout();
    if (toSend > 0)
        return std::min<uint32_t>(t, static_cast<uint32_t>(toSend));
    DIAG_LOG(kTiming, DL_DETAIL, 0, "GetNextTimeout - falling behind MyDiscoTxTimeout:%d", toSend);
    return t;
}

void CDisco::CustomTimeProcessing()
{
    // The interval is closed before the send time is tested. m_MyDiscoTxTime still holds the old
    // end at that point, so the send is due in this same pass and is then moved to the new end.
    if (HasDiscoIntervalElapsed()) {
        ProcessIntervalEnd();
        CalculateDiscoIntervalElapseTime();
    }
    if (!IsItTimeToSendDisco())
        return;
    if (IsLocalOnline()) {
        PrepareAndSendDisco();
        CalculateMyDiscoTxTime(false);
        return;
    }
    // Offline, the record goes out once: the bit set after this send keeps later passes from
    // repeating it. A complete broadcast or multicast sent while online sets the same bit.
    if ((m_StateBits.load() & kStateCompleteSent) == 0) {
        CDiscoMsg local = LocalRecord();
        SendOnTo(local.Bytes(), CDiscoMsg::kSize, kAllOnes);
        m_StateBits |= kStateCompleteSent;
    }
    CalculateMyDiscoTxTime(false);
    // Unlike the single record above, the older form is sent at each due time while this PC is
    // offline, provided the host asks for older routers.
    if ((LocalStateBits() & IDiscoRouterHost::kLocalOlderRouters) != 0) {
        CDiscoMsg42x older{};
        LocalRecord().ConvertTo42x(older);
        // Computed after the conversion, because it has to cover the bytes in their older layout.
        older.StoreChecksum();
        CCSLockGuard guard(&m_csMCast, "CDisco::SendOnTo");
        CNIC::SendToAll(m_NICOlderSockets, older.Bytes(), CDiscoMsg42x::kSize, kAllOnes, m_Ports.older);
    }
}

void CDisco::ProcessIntervalEnd()
{
    const CDiscoMsg local = LocalRecord();
    const bool rxd = (m_StateBits.load() & kStateRxdDiscoThisInterval) != 0;
    DIAG_LOG(kTiming, DL_DETAIL, 0, "\x1b" "35mCustomTimeProcessing - EndOfClusterDiscoInterval: %s",
             IPv4Text(local.GetIPv4Address()).c_str());
    DIAG_LOG(kTiming, DL_DETAIL, 0, "\x1b" "35mCTP - IntervalsSinceLastDiscoRxd: %u, RxdDiscoThisInterval: %u",
             g_IntervalsSinceLastDiscoRxd.load(), static_cast<unsigned>(rxd));
    // One accepted record in the interval is enough to start the count of silent intervals again.
    if (rxd)
        g_IntervalsSinceLastDiscoRxd = 0;
    else
        ++g_IntervalsSinceLastDiscoRxd;
    m_StateBits &= ~kStateRxdDiscoThisInterval;
    // The odd counter makes this every second interval: the first end finds 0 and skips it, the
    // second finds 1. A master thus has two intervals to be heard before the collected tables
    // replace the current ones.
    if ((LocalStateBits() & IDiscoRouterHost::kLocalClusterBookkeeping) != 0 && (m_IntervalCounter & 1) != 0) {
        RollOverMasters();
        DoRouterSystemTimeDifferenceToClientTimeProcessing();
    }
    ++m_IntervalCounter;
    NotifyObservers(ONT_DiscoIntervalEnd, 0);
    DoIntegrityProcessing();
}

void CDisco::DoRouterSystemTimeDifferenceToClientTimeProcessing()
{
    CXNode* root = CXNode::GetAppRoot();
    const auto firstReachable = GetNodeRootServices().firstReachableRouter;
    // Compares clocks only in a live system with a host. The service that finds a reachable router
    // may not be set, so the function pointer is tested as well.
    if (g_pHost == nullptr || root == nullptr || !root->IsLive() || firstReachable == nullptr)
        return;
    uint32_t difference = 0;
    {
        // Held while the router is looked up and its clock offset read, since the pointer may not
        // be used once the node can be removed.
        CCSLockGuard guard(root->GetLock(), "CDisco::DoRouterSystemTimeDifferenceToClientTimeProcessing");
        CXNode* router = firstReachable(root);
        if (router == nullptr)
            return;
        difference = SetPendingClockOffset(g_pHost->GetRouterClockOffset(router));
    }
    // Observers are told after the root's lock has been released, so they may take locks of their
    // own. Differences up to 5 are not reported.
    if (difference > 5)
        NotifyObservers(ONT_RouterTimeDifferenceChanged, 0);
}

void CDisco::RollOverMasters()
{
    CCSLockGuard guard(&m_Lock, "CDisco::CustomTimeProcessing");
    // The collected tables replace the current ones and are not merged into them, so a master that
    // was silent during the round drops out. A moved-from map has no defined content, so each is
    // cleared before the next round fills it.
    m_PrimaryMasters = std::move(m_RunningPrimaryMasters);
    m_RunningPrimaryMasters.clear();
    m_SecondaryMasters = std::move(m_RunningSecondaryMasters);
    m_RunningSecondaryMasters.clear();
}

// ---- Receiving -------------------------------------------------------------------------------

void CDisco::CheckForIncomingDiscos()
{
    const CDiscoMsg local = LocalRecord();
    {
        CCSLockGuard guard(&m_Lock, "CDisco::CheckForIncomingDiscos");
        IPv4& serialEntry = m_SerialMap[local.GetSerialNumber()];
        if (serialEntry != local.GetIPv4Address()) {
            DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                     "CDisco::CheckForIncomingDiscos() Conflicting Serial number IPv4 combination %u, %s",
                     local.GetSerialNumber(), IPv4Text(serialEntry).c_str());
            // The log line comes before the erase, because serialEntry refers into the map and is
            // gone with its entry.
            m_SerialMap.erase(local.GetSerialNumber());
        }
        IPv4& idEntry = m_RouterIdMap[local.GetRouterId()];
        if (idEntry != local.GetIPv4Address()) {
            DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                     "CDisco::CheckForIncomingDiscos() Conflicting Router Id IPv4 combination %u, %s",
                     local.GetRouterId(), IPv4Text(idEntry).c_str());
            m_RouterIdMap.erase(local.GetRouterId());
        }
    }
    uint8_t buffer[CDiscoMsg::kSize];
    IPv4 sender;
    bool multicast = false;
    // Empties the sockets datagram by datagram. Each is handled before the next is read, since
    // they share the buffer here and the members that ProcessDatagram fills.
    for (;;) {
        const int count = CheckForIncomingDisco(buffer, sender, multicast);
        if (count <= 0)
            break;
        ProcessDatagram(buffer, count, sender, multicast);
    }
}

// Delivers one datagram per call and gives its size, or -1 when no socket has any. The order is
// fixed: main socket, older records, the joined multicast socket, then the adapters' multicast
// sockets.
int CDisco::CheckForIncomingDisco(uint8_t* buffer, IPv4& sender, bool& multicast)
{
    platform::NetAddress from;
    multicast = false;
    if (m_Socket.IsValid()) {
        const int n = m_Socket.RecvFrom(buffer, CDiscoMsg::kSize, from);
        if (n > 0) {
            sender = IPv4::FromStored(from.address);
            DIAG_LOG(kReceived, DL_DETAIL, 0,
                     "CDisco::CheckForIncomingDisco() m_RxdDm.Address=%s m_IPv4Rxd=%s m_BytesRxd=%u",
                     IPv4Text(CDiscoMsg::View(buffer).GetIPv4Address()).c_str(), IPv4Text(sender).c_str(),
                     static_cast<unsigned>(n));
            return n;
        }
        ReportWSAError("Rxd Broadcast Disco");
    }
    // Older records nobody asked for are dropped, and the next one read at once.
    while (m_Socket42x.IsValid()) {
        const int n = m_Socket42x.RecvFrom(m_Rxd42x.Bytes(), CDiscoMsg42x::kSize, from);
        if (n <= 0)
            break;
        if (GetApplicationState().GetUserMode() >= kUserLevelOlderRouters &&
            (LocalStateBits() & IDiscoRouterHost::kLocalOlderRouters) != 0 &&
            n == static_cast<int>(CDiscoMsg42x::kSize)) {
            sender = IPv4::FromStored(from.address);
            CDiscoMsg converted = m_RxdDm;
            converted.ConvertFrom42x(m_Rxd42x);
            // A converted record is handed on as a full-size one. The later steps choose by byte
            // count, so they treat it like a current record.
            converted.SetLength(CDiscoMsg::kSize);
            std::memcpy(buffer, converted.Bytes(), CDiscoMsg::kSize);
            return static_cast<int>(CDiscoMsg::kSize);
        }
    }
    CCSLockGuard guard(&m_csMCast, "CDisco::CheckForIncomingDisco");
    if (m_SocketMulticast.IsValid()) {
        const int n = m_SocketMulticast.RecvFrom(buffer, CDiscoMsg::kSize, from);
        if (n > 0) {
            sender = IPv4::FromStored(from.address);
            // The flag only chooses a word in a log line of ProcessDatagram; the record is handled
            // the same way.
            multicast = true;
            return n;
        }
    }
    // The adapters' own multicast sockets are read only while this PC is offline; online, the one
    // joined socket serves.
    if (!IsLocalOnline()) {
        for (const auto& socket : m_NICMulticast) {
            const int n = socket->RecvFrom(buffer, CDiscoMsg::kSize, from);
            if (n > 0) {
                sender = IPv4::FromStored(from.address);
                multicast = true;
                return n;
            }
            ReportWSAError("Rxd Multicast Disco");
        }
    }
    return -1;
}

bool CDisco::ProcessDatagram(const uint8_t* bytes, int count, IPv4 sender, bool multicast)
{
    // The size must be positive, as it is turned into an unsigned one below.
    if (bytes == nullptr || count <= 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const size_t taken = std::min<size_t>(static_cast<size_t>(count), CDiscoMsg::kSize);
    // What the datagram did not carry reads as zero.
    std::memset(m_RxdDm.Bytes(), 0, CDiscoMsg::kSize);
    std::memcpy(m_RxdDm.Bytes(), bytes, taken);
    m_IPv4Rxd = sender;
    m_BytesRxd = static_cast<int>(taken);
    // A short datagram is not refused here. One of 72 bytes whose length field says 72 passes
    // quietly if its short-form bit is set, and a different length is only logged.
    // ValidateIncomingDisco decides which sizes are accepted.
    if (taken != CDiscoMsg::kSize) {
        const uint16_t length = m_RxdDm.GetLength();
        if (taken == length) {
            if (!m_RxdDm.GetPrefixWord().TestBit(CDiscoMsg::kShortFormBit))
                ReportAssert(kModule, __LINE__);
        } else {
            DIAG_LOG(kReceived, DL_WARNING, 0, "Disco - %s Bytes read (%u) != (%u) bytes sent",
                     multicast ? "Multicast" : "Broadcast", static_cast<unsigned>(taken),
                     static_cast<unsigned>(length));
        }
    }
    if (!ValidateIncomingDisco()) {
        DIAG_LOG(kReceived, DL_DETAIL, 0, "CDisco::CheckForIncomingDiscos() InvalidDisco");
        return false;
    }
    ProcessIncommingDisco();
    return true;
}

bool CDisco::ValidateIncomingDisco()
{
    const std::string from = IPv4Text(m_IPv4Rxd);
    // A broadcast also comes back to its sender, so records from this PC's own address are
    // dropped.
    if (m_IPv4Rxd == LocalRecord().GetIPv4Address()) {
        DIAG_LOG(kReceived, DL_DETAIL, 0, "CDisco::ValidateIncomingDisco() Same IP Address from %s", from.c_str());
        return false;
    }
    // The length is tested before the command, so that the command is not judged from bytes that
    // never arrived and merely read as zero.
    if (m_BytesRxd < 16) {
        DIAG_LOG(kReceived, DL_WARNING, 0, "CDisco::ValidateIncomingDisco() Not enough bytes received from %s",
                 from.c_str());
        return false;
    }
    if (m_RxdDm.GetCommand() != CDiscoMsg::kDiscoveryCommand)
        return false;
    // Three sizes are accepted: 72, 84 and the full record. Any other size is refused with a log
    // line, even if its command is right.
    if (m_BytesRxd == 72 || m_BytesRxd == static_cast<int>(CDiscoMsg::kSize))
        return true;
    if (m_BytesRxd == 84) {
        DIAG_LOG(kReceived, DL_INFO, 0, "CDisco::ValidateIncomingDisco() Special from %s", from.c_str());
        return true;
    }
    DIAG_LOG(kReceived, DL_WARNING, 0, "CDisco::ValidateIncomingDisco() m_BytesRxd:%u from %s",
             static_cast<unsigned>(m_BytesRxd), from.c_str());
    return false;
}

void CDisco::ProcessIncommingDisco()
{
    if (m_RxdDm.GetCommand() != CDiscoMsg::kDiscoveryCommand)
        return;
    const CDiscoMsg local = LocalRecord();
    // A sender going offline is handled whatever its workgroup. Otherwise an online PC takes only
    // records of its own workgroup, while an offline PC takes them all. The port warnings at the
    // end are reported in each case.
    if (m_RxdDm.GetDiscoFlags().IsOffline()) {
        NotifyObservers(ONT_RxdOfflineDisco, 0);
        // A sender that goes offline takes its router node with it.
        DoClientDiscoProcessing(local);
    } else if (IsLocalOnline()) {
        m_bSameWorkgroup = local.GetWorkgroupID() == m_RxdDm.GetWorkgroupID();
        if (m_bSameWorkgroup) {
            // Without an address yet, this PC picks the interface that reaches the router it has
            // just heard.
            if (local.GetIPv4Address().Get() == 0)
                AdoptInterfaceForRouter();
            if (IsAcceptableRouter(local)) {
                m_StateBits |= kStateRxdDiscoThisInterval;
                WorkgroupMembershipProcessing(local);
                // The clock is compared only for a full-size record, because fields that a shorter
                // one left out read as zero.
                if (m_BytesRxd == static_cast<int>(CDiscoMsg::kSize))
                    CoordinateTimeSource(local);
            }
            // Runs for a router refused by its version too; such a record just does not count as
            // heard in this interval.
            DoClientDiscoProcessing(local);
        }
    } else {
        DoClientDiscoProcessing(local);
    }
    ReportClusterPortWarnings();
}

void CDisco::ReportClusterPortWarnings()
{
    const DiscoWarnings& warnings = m_RxdDm.GetWarnings();
    const std::string address = IPv4Text(m_RxdDm.GetIPv4Address());
    if (warnings.HasAnyConflict()) {
        DIAG_LOG(kClusterPorts, DL_WARNING, 0, "Router %s detected a Cluster Comm Ports conflict", address.c_str());
        const IPv4 key(m_RxdDm.GetIPv4Address().Get() & m_RxdDm.GetClusterMask().Get());
        std::string source;
        FormatString(source, "%s @ %s", IPv4Text(key).c_str(), m_RxdDm.GetWorkgroupName().c_str());
        const std::string cluster = IPv4Text(key);
        // Only the lowest conflict kind is reported, since the loop ends after the first: with
        // kinds 2 and 3 both set, the message is that of kind 2.
        for (unsigned kind = 1; kind <= 3; ++kind) {
            if (!warnings.HasConflict(kind))
                continue;
            // The kind selects both the text and the notification type: kind 2 takes the text at
            // index 1 and type 2 + 2 = 4. Its text is filled with cluster, workgroup and port, the
            // others with the cluster alone.
            const std::string& format = GetLang().GetTextA(kClusterPortConflictTexts[kind - 1]);
            const std::string message =
                kind == 2 ? FillTextFormats(format, {cluster, m_RxdDm.GetWorkgroupName(),
                                                     std::to_string(m_RxdDm.GetClusterUDPPort())})
                          : FillTextFormat(format, cluster);
            // The source names the cluster, so that each cluster's conflict stands on its own.
            UserNotification record(message, static_cast<int32_t>(2 + kind), kClusterConflictSeverity);
            record.Source = source;
            record.Value = m_RxdDm.GetClusterUDPPort();
            GetUserNotifications().Push(record);
            break;
        }
    }
    // Independent of the port conflicts above, so one record can lead to two notifications.
    if (warnings.TestBit(DiscoWarnings::kRouterIdConflict)) {
        DIAG_LOG(kClusterPorts, DL_WARNING, 0, "Router %s detected a Cluster Comm Ports conflict", address.c_str());
        const std::string message = FillTextFormats(GetLang().GetTextA(kRouterIdConflictText),
                                                    {address, std::to_string(m_RxdDm.GetRouterId())});
        UserNotification record(message, static_cast<int32_t>(kNotifyRouterIdConflict), kClusterConflictSeverity);
        record.Value = static_cast<int32_t>(m_RxdDm.GetRouterId());
        GetUserNotifications().Push(record);
    }
}

void CDisco::AdoptInterfaceForRouter()
{
    IPv4 localAddress;
    // Without an interface that reaches the router nothing changes, and the next record from the
    // workgroup tries again.
    if (!NetworkSettings().GetNetIfaceAddressForRouterIPv4Address(m_RxdDm.GetIPv4Address(), localAddress))
        return;
    IPv4Interface iface;
    if (!NetworkSettings().LookupInterface(localAddress, iface)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The host is told before the sockets are created, because CreateSockets reads the local
    // record from the host to fill the serial and router id tables.
    if (g_pHost != nullptr)
        g_pHost->SetLocalInterface(iface.address, iface.netmask);
    CreateSockets(iface.address, m_RxdDm.GetMulticastAddress());
}

bool CDisco::IsAcceptableRouter(const CDiscoMsg& local)
{
    // The highest user level skips the version test and accepts any router.
    if (GetApplicationState().GetUserMode() < kUserLevelTop && !CheckRouterVersion(local))
        return false;
    CheckForExcessiveClientsAndDisplayWarning(local);
    return true;
}

bool CDisco::CheckRouterVersion(const CDiscoMsg& /*local*/)
{
    const AppVersion version = m_RxdDm.GetAppVersion();
    const uint32_t word = version.Get();
    // A version passes if it counts as compatible itself or if its upper 16 bits equal those of
    // the lowest version: 0x05040321 passes by its upper half 0x0504, 0x05030000 does not.
    if (version.IsCompatible() || (word >> 16) == (kLowestVersion >> 16))
        return true;
    if ((m_StateBits.load() & kStateVersionWarned) == 0 && IsLocalOnline()) {
        // Set before the message is made, so the user is told once and not at every record of the
        // router.
        m_StateBits |= kStateVersionWarned;
        const std::string lowest = AppVersion(NetU32(kLowestVersion)).ToString();
        // The upper end of the range appears only in the message; the test above does not use it.
        const std::string highest = AppVersion(NetU32(kLowestVersion | 0x0900)).ToString();
        std::string text;
        FormatString(text,
                     "A router with an incompatible version has been detected.  Connections can only be made with "
                     "routers with versions in the range of %s to %s.",
                     lowest.c_str(), highest.c_str());
        const std::string message = FillTextFormats(GetLang().GetText(kVersionText), {lowest, highest});
        GetUserNotifications().Notify(kNotifyVersion, message.c_str());
        DIAG_LOG(DF_DISCO, DL_ERROR, 0, "%s", text.c_str());
    }
    return false;
}

void CDisco::CheckForExcessiveClientsAndDisplayWarning(const CDiscoMsg& local)
{
    const uint32_t mask = GetLocalClusterMask().Get();
    if ((m_IPv4Rxd.Get() & mask) != (local.GetIPv4Address().Get() & mask) ||
        (m_StateBits.load() & kStateExcessiveClientsWarned) != 0)
        return;
    CCSLockGuard guard(&m_Lock, "CDisco::CheckForExcessiveClientsAndDisplayWarning");
    if (m_Siblings.count(m_IPv4Rxd) == 0 && m_Siblings.size() >= 10) {
        m_StateBits |= kStateExcessiveClientsWarned;
        DIAG_LOG(DF_INFO, DL_INFO, 0,
                 "WARNING: %u clients are already connected to this Workgroup.  System performance might be affected "
                 "when simultaneously browsing with another client.",
                 10u);
    }
}

void CDisco::WorkgroupMembershipProcessing(const CDiscoMsg& local)
{
    bool client = false;
    {
        CCSLockGuard guard(&m_Lock, "CDisco::WorkgroupMembershipProcessing");
        if (m_RxdDm.GetDiscoFlags().IsClient()) {
            // Each record sets the client's lifetime back to full; DoIntegrityProcessing lowers it
            // and drops the client when it runs out.
            m_Clients[m_IPv4Rxd] = m_LocalMasterLifetime;
            client = true;
        } else if (m_RxdDm.GetDiscoFlags().IsClusterMaster()) {
            UpdateMasterAwareness(local);
        }
    }
    // The notification is raised after the node lock has been given back, which is why the result
    // is carried out of the block in a flag.
    if (client) {
        std::string argument;
        FormatString(argument, "%s@%s", m_RxdDm.GetRouterName().c_str(), IPv4Text(m_IPv4Rxd).c_str());
        GetUserNotifications().Notify(kNotifyClient, argument.c_str(), static_cast<int32_t>(m_RxdDm.GetClientValue()));
    }
    NotifyObservers(ONT_WorkgroupMembership, 0);
}

void CDisco::UpdateMasterAwareness(const CDiscoMsg& local)
{
    CCSLockGuard guard(&m_Lock, "CDisco::UpdateMasterAwareness");
    const IPv4 key(m_IPv4Rxd.Get() & SubnetMaskOrClusterMask(local).Get());
    if (m_ClusterMasters.count(key) == 0)
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "ProcessHandshake m_ClusterMasters.AddMember - %s", IPv4Text(key).c_str());
    m_ClusterMasters[key] = m_LocalMasterLifetime;
    // The same rule as in AddOfflineRouterIPv4, lowest address primary and highest secondary, but
    // written to the running tables. The current ones stay unchanged until the round is over.
    const auto [primary, newPrimary] = m_RunningPrimaryMasters.try_emplace(key, m_IPv4Rxd);
    if (!newPrimary && m_IPv4Rxd.Get() < primary->second.Get())
        primary->second = m_IPv4Rxd;
    const auto [secondary, newSecondary] = m_RunningSecondaryMasters.try_emplace(key, m_IPv4Rxd);
    if (!newSecondary && m_IPv4Rxd.Get() > secondary->second.Get())
        secondary->second = m_IPv4Rxd;
}

void CDisco::CoordinateTimeSource(const CDiscoMsg& local)
{
    SystemOptions& options = GetSystemOptions();
    const bool client = m_RxdDm.GetDiscoFlags().IsClient();
    if ((options.GetPreferences() & kPrefTimeSource) != 0 && m_RxdDm.GetTime() != 0 && client) {
        // Of two clients that both publish a time, the one with the higher serial stays the
        // source. If this PC has 100 and hears 250, it gives up the role and stores that in the
        // profile. A local serial of 0 does not yield.
        if (local.GetSerialNumber() != 0 && m_RxdDm.GetSerialNumber() > local.GetSerialNumber()) {
            options.SetPreferences(options.GetPreferences() & ~kPrefTimeSource);
            GetUserProfile().SetUInt("Preferences", options.GetPreferences(), false);
        } else if ((m_StateBits.load() & kStateOtherTimeMaster) == 0 &&
                   m_RxdDm.GetRouterName() != local.GetRouterName()) {
            m_StateBits |= kStateOtherTimeMaster;
        }
    } else if (!client) {
        // The tick base is taken from routers, not from clients.
        TimeState::TickBase = m_RxdDm.GetTickBase();
    }
}

void CDisco::DoClientDiscoProcessing(const CDiscoMsg& local)
{
    DIAG_LOG(kReceived, DL_DETAIL, 0, "\x1b" "38mProcessIncommingDisco - %s", IPv4Text(m_IPv4Rxd).c_str());
    if (m_IPv4Rxd == local.GetIPv4Address())
        return;
    const bool offline = m_RxdDm.GetDiscoFlags().IsOffline();
    // Workgroups are collected only from senders that are not going offline, and only when the
    // host does no cluster bookkeeping or the application mode is 2.
    if (!offline && ((LocalStateBits() & IDiscoRouterHost::kLocalClusterBookkeeping) == 0 ||
                     GetApplicationState().GetApplicationMode() == 2))
        ProcessNewWorkgroup();
    if (m_RxdDm.GetIPv4Address() != m_IPv4Rxd)
        ReportDeclaredAddressMismatch();
    IDiscoRouterHost* host = g_pHost;
    if (host == nullptr)
        return;

    const uint64_t serial = m_RxdDm.GetSerialNumber();
    CXNode* node = nullptr;
    // Locked by hand, because the lock is given back in the middle while the host makes a node.
    // Each return below must release it first.
    m_Lock.Lock("CDisco::DoClientDiscoProcessing", -1);
    std::vector<CXNode*> same;
    GetDomainsByIP(m_IPv4Rxd, same);
    // Several routers behind a link-local gateway share one address by design, so that address is
    // no conflict.
    if (same.size() > 1 && m_IPv4Rxd != kSharedRouterAddress)
        ReportRoutersWithSameAddress(same);
    // A single router at the sender's address with the right serial is the quick match. Otherwise
    // the serial alone decides, so a router that has changed its address is found again and not
    // made twice.
    if (same.size() == 1 && same[0]->GetUniqueID() == serial)
        node = same[0];
    else
        node = FindRouterById(serial);

    if (node == nullptr && !offline) {
        // The host makes the node without the node lock being held. The lock is taken again before
        // the node becomes a child.
        m_Lock.Unlock();
        CXNode* made = host->MakeRouter(m_RxdDm, m_CreatedNodes++);
        if (made == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        m_Lock.Lock("CDisco::DoClientDiscoProcessing", -1);
        // Until it is accepted as a child, the new node belongs to this method, so a refused one
        // is deleted here.
        if (!AddSubNode(made, 0, false)) {
            m_Lock.Unlock();
            delete made;
            return;
        }
        node = made;
        // A router new to discovery gets the capture filter that running diagnostics use.
        if (IsDiagnosticsOn())
            GetDiagnosticReader().SendCaptureFilter(true, m_RxdDm.GetIPv4Address().Stored());
    }
    if (node == nullptr) {
        m_Lock.Unlock();
        return;
    }
    host->PointAtAppRoot(node);
    if (offline) {
        const CDiscoMsg record = m_RxdDm;
        // RetireRouter needs the global node lock as well, and that one is taken first everywhere
        // in discovery. The node lock is therefore released and both are taken again in that
        // order, as the reverse could deadlock with another thread.
        m_Lock.Unlock();
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CDisco::DoClientDiscoProcessing");
        CCSLockGuard guard(&m_Lock, "CDisco::DoClientDiscoProcessing");
        RetireRouter(node, record);
        return;
    }
    // Each record refills the integrity that DoIntegrityProcessing lowers by one per interval.
    host->SetIntegrity(node, static_cast<int>(DiscoveryTolerance()));
    host->TakeRecord(node, m_RxdDm);

    // A record without a clock (time 0) publishes none: there is nothing to compare.
    const uint32_t time = m_RxdDm.GetTime();
    bool differs = false;
    if (time != 0) {
        const uint32_t now = MyTimeNow(false, true);
        // The tolerance is added on both sides and not subtracted, since these are unsigned values
        // that would wrap below zero. With a tolerance of 60, a record of 1000 differs at now
        // 1100, as 1060 < 1100, but not at now 1050.
        differs = time > now + kClockTolerance || time + kClockTolerance < now;
    }
    if (differs)
        GetUserNotifications().Notify(kNotifyClock, IPv4Text(m_RxdDm.GetIPv4Address()).c_str());
    // Written for every record, so the warning disappears once the clocks agree again.
    host->SetWarningBit(node, DiscoWarnings::kClockDifference, differs);
    m_Lock.Unlock();
}

void CDisco::ReportDeclaredAddressMismatch()
{
    const std::string sender = IPv4Text(m_IPv4Rxd);
    const std::string declared = IPv4Text(m_RxdDm.GetIPv4Address());
    if (m_RxdDm.GetDiscoFlags().IsClient())
        DIAG_LOG(DF_DISCO, DL_ERROR, 0,
                 "A client with an IPv4 Address of %s, is declaring an IPv4 Address of %s in its disco message!",
                 sender.c_str(), declared.c_str());
    else
        DIAG_LOG(DF_DISCO, DL_ERROR, 0,
                 "A router with serial number %u, and IPv4 Address %s, is declaring an IPv4 Address of %s in its disco "
                 "message!",
                 m_RxdDm.GetSerialNumber(), sender.c_str(), declared.c_str());
}

void CDisco::ReportRoutersWithSameAddress(const std::vector<CXNode*>& routers)
{
    IDiscoRouterHost* host = g_pHost;
    std::string list;
    bool any = false;
    for (CXNode* router : routers) {
        char id[32];
        std::snprintf(id, sizeof(id), "%" PRIu64 ",", router->GetUniqueID());
        list += id;
        // A message goes out only if at least one of the routers has not been reported yet. It
        // then lists all of them, so a third router joining a known pair is shown together with
        // that pair.
        if (!host->HasStateBits(router, kDiscoSameAddressReported)) {
            host->SetStateBits(router, kDiscoSameAddressReported);
            any = true;
        }
    }
    if (!any)
        return;
    // Drops the comma after the last serial. The list cannot be empty here, because at least one
    // router was added to it.
    list.pop_back();
    DIAG_LOG(DF_DISCO, DL_ERROR, 0,
             "The following routers are using the same IP Address '%s'.It is advised that you resolve the address "
             "conflict before attempting to go online to a router system.",
             list.c_str());
    GetUserNotifications().Notify(kNotifySameAddress, list.c_str());
}

// ---- Workgroups ---------------------------------------------------------------------------

void CDisco::ProcessNewWorkgroup()
{
    const std::string name = m_RxdDm.GetWorkgroupName();
    // A record without a workgroup name leaves the list untouched.
    if (name.empty())
        return;
    const uint32_t id = m_RxdDm.GetWorkgroupID();
    uint32_t code = 0;
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CDisco::ProcessNewWorkgroup");
        CCSLockGuard guard(&m_Lock, "CDisco::ProcessNewWorkgroup");
        // Refreshed for a known workgroup as well as for a new one, so a workgroup lives as long
        // as any member is heard.
        m_WorkgroupLifetimes[id] = m_LocalMasterLifetime;
        if (CWorkgroup* known = FindWorkgroupById(id)) {
            // A known workgroup leads to a notification only if the record changed it; otherwise
            // the code stays 0 and the observers are left alone.
            if (known->AddOrUpdateMember(m_RxdDm))
                code = ONT_DiscoWorkgroupChanged;
        } else {
            auto workgroup = std::make_unique<CWorkgroup>(id, name);
            workgroup->SetClusterMask(m_RxdDm.GetClusterMask());
            workgroup->AddOrUpdateMember(m_RxdDm);
            m_Workgroups.push_back(std::move(workgroup));
            code = ONT_DiscoWorkgroupAdded;
        }
    }
    // Sent after both locks have been released, so observers can look at the workgroups
    // themselves.
    if (code != 0)
        NotifyObservers(code, 0);
}

CWorkgroup* CDisco::FindWorkgroupById(uint32_t id) const
{
    // The pointer is good only as long as the workgroup stays in the list. A caller that uses it
    // must hold the node lock around both the call and the use, as ProcessNewWorkgroup does.
    CCSLockGuard guard(&m_Lock, "CDisco::FindWorkgroupById");
    for (const auto& workgroup : m_Workgroups)
        if (workgroup->GetID() == id)
            return workgroup.get();
    return nullptr;
}

CWorkgroup* CDisco::FindWorkgroupByName(const std::string& name) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::FindWorkgroupByName");
    for (const auto& workgroup : m_Workgroups)
        if (workgroup->GetName(1) == name)
            return workgroup.get();
    return nullptr;
}

void CDisco::TraceWorkgroups(const char* caption) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::TraceWorkgroups");
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "%s", caption != nullptr ? caption : "");
    std::string all;
    for (const auto& workgroup : m_Workgroups) {
        const std::string name = workgroup->GetName(1);
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "%s", name.c_str());
        all += name + "\n";
    }
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "%s", all.c_str());
}

void CDisco::RemoveRouterFromWorkgroups(const CDiscoMsg& record)
{
    CCSLockGuard guard(&m_Lock, "CDisco::RemoveRouterFromWorkgroups");
    // Every workgroup is searched by address. One that loses its last member stays listed until
    // its lifetime runs out.
    for (const auto& workgroup : m_Workgroups)
        workgroup->RemoveMember(record.GetIPv4Address());
}

bool CDisco::IsClient(IPv4 address) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::IsClient");
    return m_Clients.count(address) != 0;
}

// ---- Router nodes --------------------------------------------------------------------------

void CDisco::GetDomainsByIP(IPv4 address, std::vector<CXNode*>& out) const
{
    IDiscoRouterHost* host = g_pHost;
    if (host == nullptr)
        return;
    CCSLockGuard guard(&m_Lock, "CDisco::GetDomainsByIP");
    // Compares the address in each router's record, as the host gives it; children without a
    // record are passed over. Matches are appended, so the caller's vector should start empty.
    std::vector<CXNode*> children;
    GetChildren(children);
    CDiscoMsg record;
    for (CXNode* child : children)
        if (host->GetRecord(child, record) && record.GetIPv4Address() == address)
            out.push_back(child);
}

void CDisco::GetDomains(IPv4 address, uint64_t serial, std::vector<CXNode*>& out) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetDomains");
    std::vector<CXNode*> same;
    GetDomainsByIP(address, same);
    // Narrows the routers at the address to those whose unique id equals the serial, and appends
    // them in child order.
    for (CXNode* router : same)
        if (router->GetUniqueID() == serial)
            out.push_back(router);
}

CXNode* CDisco::FindRouterById(uint64_t serial) const
{
    IDiscoRouterHost* host = g_pHost;
    // Records come from the host, so without one no router can be found.
    if (host == nullptr)
        return nullptr;
    CCSLockGuard guard(&m_Lock, "CDisco::FindRouterById");
    std::vector<CXNode*> children;
    GetChildren(children);
    CDiscoMsg record;
    for (CXNode* child : children)
        if (host->GetRecord(child, record) && record.GetSerialNumber() == serial)
            return child;
    return nullptr;
}

void CDisco::ClearRouters()
{
    CCSLockGuard guard(&m_Lock, "CDisco::ClearRouters");
    // Everything goes at once, without the steps that RetireRouter takes for each router.
    m_Workgroups.clear();
    m_WorkgroupLifetimes.clear();
    DeleteChildrenFast();
}

bool CDisco::CheckDomainsForIdenticalIPChangesAndTFTPDownload(const CXNode* router) const
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    IDiscoRouterHost* host = g_pHost;
    CDiscoMsg own;
    // A router without a record has no address to compare, so it cannot stand in the way and the
    // answer is true.
    if (host == nullptr || !host->GetRecord(router, own))
        return true;
    const bool ownDebugging = own.GetBSPFlags().TestBit(BSPFlags::kRouterDebuggingEnabled);
    CCSLockGuard guard(&m_Lock, "CDisco::CheckDomainsForIdenticalIPChangesAndTFTPDownload");
    std::vector<CXNode*> children;
    GetChildren(children);
    CDiscoMsg record;
    for (const CXNode* child : children) {
        // Only other routers with pending modifications count. The answer is false if one of them
        // has the same address and either of the two has router debugging enabled.
        if (child == router || !child->IsModified() || !host->GetRecord(child, record))
            continue;
        if (record.GetIPv4Address() != own.GetIPv4Address())
            continue;
        if (ownDebugging || record.GetBSPFlags().TestBit(BSPFlags::kRouterDebuggingEnabled))
            return false;
    }
    return true;
}

void CDisco::TranslateRouterIdsToAddresses(Cu32xMemb& field) const
{
    std::vector<uint32_t> addresses;
    {
        CCSLockGuard guard(&m_Lock, "CDisco::TranslateRouterIdsToAddresses");
        for (const uint32_t value : field.GetValues()) {
            // The field holds its ids in stored byte order, while the map is keyed by the plain
            // number, so each value is converted before the lookup.
            const auto entry = m_RouterIdMap.find(NetU32::FromStored(value).Get());
            // Ids that are not known are left out: of three ids with one unknown, two addresses
            // remain.
            if (entry != m_RouterIdMap.end())
                addresses.push_back(entry->second.Stored());
        }
    }
    // Compared before the field is overwritten, since its old count is lost with the next line.
    const bool countChanged = addresses.size() != field.GetCount();
    field.SetFromPacked(static_cast<uint32_t>(addresses.size()), addresses.data(), nullptr);
    if (countChanged)
        field.CheckAndAddFieldsChanged(field.MarkChanged(true));
}

uint32_t CDisco::GetOnlineChildren(std::vector<CXNode*>& children) const
{
    std::vector<CXNode*> all;
    const uint32_t count = GetChildren(all);
    for (CXNode* child : all)
        if (!child->IsVirtualRouter())
            children.push_back(child);
    return count;
}

bool CDisco::AnyClusterCommPortProblems() const
{
    IDiscoRouterHost* host = g_pHost;
    if (host == nullptr)
        return false;
    // The global node lock comes before the node lock, the same order as in the other methods that
    // need both.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CDisco::AnyClusterCommPortProblems");
    CCSLockGuard guard(&m_Lock, "CDisco::AnyClusterCommPortProblems");
    std::vector<CXNode*> children;
    GetChildren(children);
    CDiscoMsg record;
    for (CXNode* child : children)
        if (host->GetRecord(child, record) && record.GetWarnings().HasAnyConflict())
            return true;
    return false;
}

void CDisco::RetireRouter(CXNode* router, const CDiscoMsg& record)
{
    // Callers hold the global node lock and the node lock. The record names the address under
    // which the workgroups know the router.
    RemoveRouterFromWorkgroups(record);
    if (RemoveSubNode(router->GetID(), false) != router) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Observers are told after the router has left the child list but before it is deleted, so the
    // pointer they get is still good. After this method returns, the caller may not use the router
    // any more.
    NotifyObservers(ONT_RemoveNode, 0, router);
    delete router;
}

void CDisco::DoIntegrityProcessing()
{
    IDiscoRouterHost* host = g_pHost;
    std::vector<uint32_t> gone;
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CDisco::DoIntegrityProcessing");
        CCSLockGuard guard(&m_Lock, "CDisco::DoIntegrityProcessing");
        if (host != nullptr) {
            std::vector<CXNode*> children;
            // The children are copied into a vector first, because RetireRouter takes nodes out of
            // the child list during the loop.
            GetChildren(children);
            CDiscoMsg record;
            for (CXNode* router : children) {
                if (!host->GetRecord(router, record))
                    continue;
                const int integrity = host->GetIntegrity(router);
                const bool leaving = record.GetDiscoFlags().TestBit(DiscoFlags::kLeaving);
                if (integrity == 0) {
                    RetireRouter(router, record);
                } else if (integrity == 1 || (integrity == 3 && leaving)) {
                    host->SetIntegrity(router, 0);
                    RetireRouter(router, record);
                } else {
                    host->SetIntegrity(router, integrity - 1);
                }
            }
        }
        for (auto it = m_Workgroups.begin(); it != m_Workgroups.end();) {
            // A workgroup without an entry gets one with 0 here and so goes at once. One with a
            // lifetime of 3 falls to 2, then 1, and is removed at the third end.
            uint32_t& lifetime = m_WorkgroupLifetimes[(*it)->GetID()];
            if (lifetime <= 1) {
                m_WorkgroupLifetimes.erase((*it)->GetID());
                it = m_Workgroups.erase(it);
                // The value has no meaning; the vector's size tells how many notifications to send
                // once the locks are released.
                gone.push_back(0);
            } else {
                --lifetime;
                ++it;
            }
        }
    }
    for (size_t i = 0; i < gone.size(); ++i)
        NotifyObservers(ONT_DiscoWorkgroupChanged, 0);

    // Siblings, cluster masters and clients are aged only when the host asks for cluster
    // bookkeeping.
    if ((LocalStateBits() & IDiscoRouterHost::kLocalClusterBookkeeping) == 0)
        return;
    const IPv4 localAddress = LocalRecord().GetIPv4Address();
    CCSLockGuard guard(&m_Lock, "CDisco::DoIntegrityProcessing");
    // Set afresh before the loop lowers it, so with a lifetime above 1 this PC's own entry does
    // not lapse.
    m_Siblings[localAddress] = m_LocalMasterLifetime;
    for (auto it = m_Siblings.begin(); it != m_Siblings.end();) {
        if (it->second > 1) {
            --it->second;
            ++it;
            continue;
        }
        const IPv4 address = it->first;
        // A lapsed sibling takes its serial and router id entries with it, so that its address no
        // longer claims them.
        std::erase_if(m_SerialMap, [address](const auto& entry) { return entry.second == address; });
        std::erase_if(m_RouterIdMap, [address](const auto& entry) { return entry.second == address; });
        it = m_Siblings.erase(it);
    }
    for (auto it = m_ClusterMasters.begin(); it != m_ClusterMasters.end();) {
        if (it->second > 1) {
            --it->second;
            ++it;
            continue;
        }
        // The clusters keep an entry with the marker for no master, so the lookups that follow
        // give the same answer as for an unknown cluster.
        m_PrimaryMasters[it->first] = kNoPrimaryMaster;
        m_SecondaryMasters[it->first] = kNoSecondaryMaster;
        it = m_ClusterMasters.erase(it);
    }
    // Clients are only counted down here; the next record of a client sets it back to full.
    for (auto it = m_Clients.begin(); it != m_Clients.end();) {
        if (it->second > 1) {
            --it->second;
            ++it;
        } else {
            it = m_Clients.erase(it);
        }
    }
}

// ---- Sending -------------------------------------------------------------------------------

void CDisco::PrepareAndSendDisco()
{
    DIAG_LOG(kSent, DL_DETAIL, 0, "CDisco::PrepareAndSendDisco()");
    SendBroadcastDisco();
    SendMulticastDisco();
    TargetDiscoToAllRouters();
}

void CDisco::SendDiscos()
{
    SendBroadcastDisco();
    SendMulticastDisco();
}

namespace {

// The local record as it goes out: stamped with the clock when this PC is
// the time source, with time 0 otherwise, length 512 and its checksum.
CDiscoMsg Stamped(CDiscoMsg record)
{
    if ((GetSystemOptions().GetPreferences() & kPrefTimeSource) != 0) {
        int32_t offset = 0;
        bool daylight = false;
        GetZoneOffset(false, offset, daylight);
        record.GetDiscoFlags().SetBitFrom(DiscoFlags::kDaylightSaving, TimeState::DaylightSavingActive.load());
        record.SetTimeZoneOffset(offset);
        record.SetTime(MyTimeNow(false, true));
    } else {
        record.SetTime(0);
    }
    record.SetLength(CDiscoMsg::kSize);
    // Stored last, as it has to cover the time, the flags and the length set above.
    record.StoreChecksum();
    return record;
}

// A full send buffer and an address that is not available at the moment can both pass, so these
// two errors are worth another attempt.
bool IsRetryableSendError(int error)
{
    return error == platform::WSAEWOULDBLOCK || error == platform::WSAEADDRNOTAVAIL;
}

} // namespace

void CDisco::SendBroadcastDisco()
{
    const CDiscoMsg local = Stamped(LocalRecord());
    const bool b = local.GetDiscoFlags().IsBroadcastDiscosDisabled();
    const bool m = local.GetDiscoFlags().IsMulticastDiscosDisabled();
    // Broadcasting stops only when it is disabled and multicast is not. With both disabled both
    // are sent, because SendMulticastDisco uses the mirrored rule, so the two flags together
    // cannot silence this PC.
    const bool send = !b || m;
    DIAG_LOG(kSent, DL_DETAIL, 0,
             "CDisco::SendBroadcastDisco() bSendABroadcastDisco=%u bBroadcastDiscosDisabled=%u bMulticastDiscosDisabled=%u",
             static_cast<unsigned>(send), static_cast<unsigned>(b), static_cast<unsigned>(m));
    if (!send)
        return;
    if (g_pHost != nullptr)
        g_pHost->TraceLocalLostGroups();
    m_StateBits &= ~kStateSendComplete;
    // The configured broadcast address is used if there is one, otherwise 255.255.255.255.
    IPv4 destination = local.GetBroadcastAddress().Get() != 0 ? local.GetBroadcastAddress() : kAllOnes;
    for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
        DIAG_LOG(kSent, DL_DETAIL, 0, "CDisco::SendBroadcastDisco() Sending from address %s",
                 IPv4Text(m_Socket.GetAddress()).c_str());
        platform::NetAddress to;
        to.address = destination.Stored();
        to.port = m_Ports.discovery;
        const int sent = m_Socket.IsValid()
                             ? platform::NetSendTo(m_Socket.GetHandle(), local.Bytes(), CDiscoMsg::kSize, 0, to)
                             : -1;
        DIAG_LOG(kSent, DL_DETAIL, 0, "CDisco::SendBroadcastDisco() bytesTxd=%u", static_cast<unsigned>(sent));
        if (sent >= 0) {
            // Only a complete record sets the bits. A partial one is logged and not sent again, as
            // the loop ends either way once bytes have left.
            if (sent == static_cast<int>(CDiscoMsg::kSize))
                m_StateBits |= kStateSendComplete | kStateCompleteSent;
            else
                DIAG_LOG(kSent, DL_WARNING, 0,
                         "\x1b" "31mCDisco::SendBroadcastDisco() WARNING - Partial disco sent bytesTxd(%u)",
                         static_cast<unsigned>(sent));
            return;
        }
        DIAG_LOG(kSent, DL_ERROR, 0, "CDisco::SendBroadcastDisco() SOCKET_ERROR - %s", IPv4Text(destination).c_str());
        const int error = ReportWSAError("CDisco::SendBroadcastDisco");
        // A passing error is tried again with the same destination after a short pause.
        if (IsRetryableSendError(error)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
            continue;
        }
        if (destination == kAllOnes)
            return;
        // When the attempt before the last fails for another reason, the last one goes to
        // 255.255.255.255. If that was already the destination, there is nothing else to try and
        // the method has returned above.
        if (attempt == kSendAttempts - 1)
            destination = kAllOnes;
    }
}

void CDisco::SendMulticastDisco()
{
    const CDiscoMsg local = Stamped(LocalRecord());
    const bool b = local.GetDiscoFlags().IsBroadcastDiscosDisabled();
    const bool m = local.GetDiscoFlags().IsMulticastDiscosDisabled();
    // The mirror of the broadcast rule: multicast is left out only when it is disabled and
    // broadcasting is not.
    const bool send = !m || b;
    DIAG_LOG(kSent, DL_DETAIL, 0, "CDisco::SendMulticastDisco() bSendAMulticastDisco=%u", static_cast<unsigned>(send));
    if (!send)
        return;
    m_StateBits &= ~kStateSendComplete;
    for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
        int sent = -1;
        IPv4 group;
        {
            // The lock covers just the send and the group's name for the log, so it is not held
            // during the pause before a retry.
            CCSLockGuard guard(&m_csMCast, "CDisco::SendMulticastDisco");
            group = m_SocketMulticast.GetJoinedGroup();
            if (m_SocketMulticast.IsValid())
                sent = m_SocketMulticast.SendToGroup(local.Bytes(), CDiscoMsg::kSize);
        }
        DIAG_LOG(kSent, DL_DETAIL, 0, "CDisco::SendMulticastDisco() bytesTxd=%u", static_cast<unsigned>(sent));
        if (sent == static_cast<int>(CDiscoMsg::kSize)) {
            m_StateBits |= kStateSendComplete | kStateCompleteSent;
            return;
        }
        if (sent >= 0) {
            DIAG_LOG(kSent, DL_WARNING, 0,
                     "\x1b" "31mCDisco::SendMulticastDisco() WARNING - Partial disco sent bytesTxd(%u)",
                     static_cast<unsigned>(sent));
            return;
        }
        DIAG_LOG(kSent, DL_ERROR, 0, "CDisco::SendMulticastDisco() SOCKET_ERROR - %s", IPv4Text(group).c_str());
        const int error = ReportWSAError("CDisco::SendMulticastDisco");
        if (IsRetryableSendError(error))
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
        else
            DIAG_LOG(kSent, DL_ERROR, 0, "CDisco::SendMulticastDisco() Failure");
    }
}

void CDisco::TargetDiscoToAllRouters()
{
    if (!IsLocalOnline() || (GetSystemOptions().GetMorePreferences() & kBuildTargetedDiscos) == 0 ||
        g_pHost == nullptr)
        return;
    const CDiscoMsg local = Stamped(LocalRecord());
    CCSLockGuard guard(&m_Lock, "CDisco::TargetDiscoToAllRouters");
    std::vector<CXNode*> children;
    GetChildren(children);
    CDiscoMsg record;
    for (CXNode* child : children) {
        // Routers without a record or with address 0 cannot be addressed and are passed over.
        if (!g_pHost->GetRecord(child, record) || record.GetIPv4Address().Get() == 0)
            continue;
        platform::NetAddress to;
        to.address = record.GetIPv4Address().Stored();
        to.port = m_Ports.discovery;
        // An error for one router is reported, and the loop goes on with the next.
        if (platform::NetSendTo(m_Socket.GetHandle(), local.Bytes(), CDiscoMsg::kSize, 0, to) < 0) {
            DIAG_LOG(kSent, DL_ERROR, 0, "CDisco::TargetDiscoToAllRouters() - SOCKET_ERROR - %s",
                     IPv4Text(record.GetIPv4Address()).c_str());
            ReportWSAError("CDisco::TargetDiscoToAllRouters");
        }
    }
}

bool CDisco::SendOnTo(uint8_t* bytes, uint16_t length, IPv4 destination)
{
    // The record is 512 bytes and carries at least its header words.
    if (bytes == nullptr || length < 16 || length > CDiscoMsg::kSize) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The shared address does not name a single router, so the record goes to everybody instead.
    if (destination == kSharedRouterAddress)
        destination = kAllOnes;
    CDiscoMsg& record = CDiscoMsg::View(bytes);
    // The buffer must be 512 bytes long even when length is smaller: the rest is zeroed here and
    // the checksum stored over the record before it is sent.
    std::memset(bytes + length, 0, CDiscoMsg::kSize - length);
    record.StoreChecksum();
    const CDiscoMsg local = LocalRecord();
    // Three ways out, and the first that applies is taken. With multicast enabled the record goes
    // to the group and the destination is not used. Otherwise an online PC sends from its main
    // socket, and an offline one from the adapters' sockets.
    if (!local.GetDiscoFlags().IsMulticastDiscosDisabled()) {
        CCSLockGuard guard(&m_csMCast, "CDisco::SendOnTo");
        return m_SocketMulticast.IsValid() && m_SocketMulticast.SendToGroup(bytes, length) == length;
    }
    if (IsLocalOnline()) {
        platform::NetAddress to;
        to.address = destination.Stored();
        to.port = m_Ports.discovery;
        const int sent = m_Socket.IsValid() ? platform::NetSendTo(m_Socket.GetHandle(), bytes, length, 0, to) : -1;
        if (sent != length) {
            ReportWSAError("CDisco::SendOnTo");
            return false;
        }
        return true;
    }
    CCSLockGuard guard(&m_csMCast, "CDisco::SendOnTo");
    return CNIC::SendToAll(m_NICUdpSockets, bytes, length, destination, m_Ports.discovery);
}

bool CDisco::SendOwnDiscoTo(IPv4 destination)
{
    // A copy is needed because SendOnTo writes a checksum into the bytes it is given.
    CDiscoMsg local = LocalRecord();
    return SendOnTo(local.Bytes(), CDiscoMsg::kSize, destination);
}

// ---- Re-addressing script --------------------------------------------------------------------

std::vector<CDisco::ScriptEntry> CDisco::ReadScript(const std::string& text)
{
    std::vector<ScriptEntry> entries;
    std::istringstream lines(text);
    std::string line;
    uint64_t previousLast = 0;
    while (std::getline(lines, line)) {
        // A usable line has exactly six fields: serial or serial range, address, cluster mask,
        // port, a second number and the workgroup name. Empty lines, lines starting with # and
        // lines with another number of commas are skipped silently.
        if (line.empty() || line[0] == '#' || std::count(line.begin(), line.end(), ',') != 5)
            continue;
        char serialText[50] = {};
        char addressText[50] = {};
        char maskText[50] = {};
        char name[50] = {};
        unsigned port = 0;
        unsigned second = 0;
        // The width of 49 leaves room for the terminating zero in the 50-byte buffers.
        if (std::sscanf(line.c_str(), "%49[^,], %49[^,], %49[^,], %u, %u, %49[^,]", serialText, addressText, maskText,
                        &port, &second, name) != 6) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        ScriptEntry entry;
        entry.address = IPv4::Parse(addressText);
        entry.clusterMask = IPv4::Parse(maskText);
        entry.port = port;
        entry.second = second;
        std::string workgroup(name);
        // A line read with its carriage return keeps it out of the name.
        while (!workgroup.empty() && (workgroup.back() == '\r' || workgroup.back() == '\n'))
            workgroup.pop_back();
        std::strncpy(entry.workgroupName, workgroup.c_str(), sizeof(entry.workgroupName) - 1);
        if (std::strchr(serialText, ':') != nullptr) {
            unsigned first = 0;
            unsigned last = 0;
            if (std::sscanf(serialText, "%u:%u", &first, &last) != 2) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            uint64_t from = first;
            uint64_t to = last;
            // A range that starts with 0 continues after the last range and gives a count instead
            // of an end: after 100:103, the text 0:2 means 104 to 2 + 103 = 105. Single serials do
            // not move that point.
            if (first == 0) {
                from = previousLast + 1;
                to = last + previousLast;
            }
            // One entry a serial: a range longer than discovery holds routers
            // would ask for billions of them.
            if (to >= from && to - from + 1 > kMostScriptEntries - entries.size()) {
                DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                         "CDisco::ReadScript - serials %" PRIu64 " to %" PRIu64
                         " are more routers than discovery holds (%" PRIu64 " in all), line skipped: %s",
                         from, to, kMostScriptEntries, serialText);
                continue;
            }
            const IPv4 base = entry.address;
            for (uint64_t k = from; k <= to; ++k) {
                entry.serial = k;
                entry.address = AddOffset(base, static_cast<uint32_t>(k - from));
                entries.push_back(entry);
                previousLast = k;
            }
        } else {
            if (entries.size() >= kMostScriptEntries) {
                DIAG_LOG(DF_DISCO, DL_WARNING, 0,
                         "CDisco::ReadScript - serial %s is more routers than discovery holds (%" PRIu64
                         " in all), line skipped",
                         serialText, kMostScriptEntries);
                continue;
            }
            entry.serial = static_cast<uint64_t>(static_cast<int64_t>(std::strtol(serialText, nullptr, 10)));
            entries.push_back(entry);
        }
    }
    return entries;
}

void CDisco::RunScript(const std::string& path)
{
    // Opened in binary mode, so carriage returns stay in the text; ReadScript takes them off the
    // workgroup name. A file that cannot be opened leaves everything as it is.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::ostringstream text;
    text << file.rdbuf();
    ApplyScript(ReadScript(text.str()));
}

IPv4 CDisco::SubnetMaskForClass(IPv4 address)
{
    const uint32_t top = address.Get() >> 28;
    if ((top & 0xC) == 0x8)
        return IPv4(NetU32::FromOctets(255, 255, 0, 0));
    if ((top & 0xE) == 0xC)
        return IPv4(NetU32::FromOctets(255, 255, 255, 0));
    if ((top & 0xE) == 0xE)
        return IPv4(NetU32::FromOctets(255, 255, 255, 240));
    return IPv4(NetU32::FromOctets(255, 0, 0, 0));
}

void CDisco::ApplyScript(const std::vector<ScriptEntry>& entries)
{
    for (const ScriptEntry& entry : entries)
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "@%llu %s %s %u %llu", static_cast<unsigned long long>(entry.serial),
                 IPv4Text(entry.address).c_str(), IPv4Text(entry.clusterMask).c_str(), entry.port,
                 static_cast<unsigned long long>((static_cast<uint64_t>(entry.zero) << 32) | entry.second));
    IDiscoRouterHost* host = g_pHost;
    if (host == nullptr)
        return;
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CDisco::RunScript");
    CCSLockGuard guard(&m_Lock, "CDisco::RunScript");
    for (const ScriptEntry& entry : entries) {
        // The children are listed again for each entry, because a router matched by an earlier one
        // has been deleted.
        std::vector<CXNode*> children;
        GetChildren(children);
        CDiscoMsg record;
        for (CXNode* router : children) {
            if (!host->GetRecord(router, record) || router->GetUniqueID() != entry.serial)
                continue;
            IDiscoRouterHost::NetworkSettings settings;
            settings.address = entry.address;
            // The script carries no subnet mask, so it is derived from the class of the new
            // address.
            settings.subnetMask = SubnetMaskForClass(entry.address);
            settings.clusterMask = entry.clusterMask;
            settings.clusterPort = static_cast<uint16_t>(entry.port);
            settings.second = entry.second;
            std::memcpy(settings.workgroupName, entry.workgroupName, sizeof(settings.workgroupName));
            // The settings go out while the node still exists. The record was read before them, so
            // it still has the old address that RetireRouter needs to take the router out of its
            // workgroups.
            host->ApplyNetworkSettings(router, settings);
            // It is found again under its new address.
            RetireRouter(router, record);
        }
    }
}

CDisco& GetDisco()
{
    // Built at the first call, which C++ makes once even when several threads arrive together, and
    // destroyed at program exit, where the destructor stops the thread.
    static CDisco disco;
    return disco;
}
