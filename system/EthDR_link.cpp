// CEthDR's data link: router-bound system messages that are not browse
// requests or replies go over UDP with a sequence number, stay in the
// transmit buffer until every addressed cluster or router has acknowledged
// them, are retransmitted on a time-out and retired when their retries run out.
#include "system/EthDR.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/socket.h>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/UDPSocket.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "platform/NetSocket.h"
#include "platform/Thread.h"
#include "settings/ProgressInfo.h"
#include "platform/Tick.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "EthDR";

constexpr DiagnosticsFeatureWord kReceiveFeature = 0x20000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kSendUdpFeature = 0x40000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kFromQFeature = 0x80000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kSettleFeature = 0x100000 | DF_TRANSPORT;
constexpr DiagnosticsFeatureWord kRetryFeature = 0x400000 | DF_TRANSPORT;

// The receive buffer's size. UDPMessageCheck compares a datagram's own length with it and drops a
// longer one whole.
constexpr uint32_t kReceiveSize = 1500;
// All ones reads the same in host and network order, so the value can be compared with stored
// addresses without conversion.
constexpr uint32_t kBroadcastStored = 0xFFFFFFFF;
// Header bit 18 of a system message: no later message may go before it is settled.
constexpr uint32_t kHeaderGuaranteeOrder = 1u << 18;
// DiscoFlags bits of the local record read here.
constexpr uint32_t kDiscoMasterBit = 0x1;
// With this bit set in the local record, a group message is addressed to the clusters of all
// masters discovery knows, and SendUdpMessage sends to those masters instead of the destination's
// own clusters.
constexpr uint32_t kDiscoAllMastersBit = 1u << 13;
// Byte 222 of the local record: messages stay inside the program.
constexpr uint8_t kMarkerInternalOnly = 2;
// Application-state option bit 2: data datagrams are reported.
constexpr uint32_t kOptionReportData = 0x4;
// Run-time option bit 16: more than four clusters are reached by one broadcast.
constexpr uint32_t kPrefBroadcastToMasters = 1u << 16;
// The test is "greater than": four clusters still get one datagram each, five are reached by one
// broadcast when the run-time option allows it.
constexpr uint32_t kBroadcastAboveClusters = 4;
// The wake-up of the buffer service for every so many datagrams received.
constexpr uint32_t kWakeEveryDatagrams = 32;
// The pause runs while discovery's lock and the transmit buffer's lock are held, so a longer one
// would also hold up the settling of acknowledgements.
constexpr uint32_t kWouldBlockPauseMs = 10;
// The progress operation whose limit follows the messages buffered.
constexpr uint32_t kProgressUploadType = 484;
// Stands in when the local record gives port 0, or when there is no local record to ask.
constexpr uint16_t kDefaultClusterUDPPort = 60005;

// Commands the destination rules name.
constexpr uint16_t kCmdBrowseGet = 7;
constexpr uint16_t kCmdBrowseReply = 8;
constexpr uint16_t kCmdChat = 31;
// The values matter beyond their names, because DetermineDestinationMemberships tests ranges: 120
// to 122 are taken together, and so are 111 to 119 with 118 left out.
constexpr uint16_t kCmdUpdateGroupDescription = 110;
constexpr uint16_t kCmdFirstGroupsOnly = 111;
constexpr uint16_t kCmdLastGroupsOnly = 119;
constexpr uint16_t kCmdBrowseBroadcast = 118;
constexpr uint16_t kCmdSetGlobalGroup = 120;
constexpr uint16_t kCmdSetLocalGroupMembers = 121;
constexpr uint16_t kCmdSetGlobalGroupMembers = 122;
constexpr uint32_t kAddressBroadcast = 0xFFFF;

// A send time of 0 would read as "not yet sent".
uint32_t DueAfter(uint32_t now, uint32_t ms)
{
    // The sum may wrap round the 32-bit tick. With now at 0xFFFFF448 and 3000 ms the sum is
    // exactly 0, and the answer becomes 1, one millisecond late but still marked as sent.
    const uint32_t due = now + ms;
    return due == 0 ? 1 : due;
}

std::string StoredText(uint32_t stored)
{
    return IPv4Text(IPv4::FromStored(stored));
}

// Neither value names a single master: zero is no address, and all ones would turn a send meant
// for one cluster into a broadcast.
bool IsBadMaster(IPv4 master)
{
    return master.Stored() == 0 || master.Stored() == kBroadcastStored;
}

void TraceMembers(const char* caption, const Cu32xMemb& members)
{
    // Tested before the text is built, so that a retransmission does not pay for formatting a
    // member list nobody logs.
    if (!DiagShouldLog(kRetryFeature, DL_INFO))
        return;
    std::string text = caption;
    for (const uint32_t value : members.GetValues())
        text += StoredText(value) + " ";
    DIAG_LOG(kRetryFeature, DL_INFO, 0, "%s", text.c_str());
}

// A node of the container with the given id, found under its lock.
CXNode* FindChildUnderLock(CXParent& container, uint32_t id, const char* hint)
{
    CCSLockGuard guard(container.GetLock(), hint);
    return container.GetChild(id);
}
} // namespace

// ---- Sockets ---------------------------------------------------------------------------------------

bool CEthDR::CreateDataLinkSockets()
{
    // With neither option set the root has no data link to open. That counts as success, and the
    // three socket members stay null.
    if (!HasOption(kOptionPassOn) && !HasOption(kOptionDatagrams))
        return true;
    bool failed = false;
    // Each socket member is paired with its configured port, so that one loop opens all three. A
    // failure does not stop the loop: the remaining sockets are still tried and stay open.
    const std::pair<std::unique_ptr<CUDPSocket>*, uint16_t> sockets[] = {
        {&m_pSendSocket, m_DataLinkPorts.send},
        {&m_pDataSocket, m_DataLinkPorts.data},
        {&m_pAckSocket, m_DataLinkPorts.ack}};
    // MessageCheck holds the same lock while it reads, so a receive pass cannot meet a socket that
    // is still being set up.
    CCSLockGuard guard(&m_csSockets, "CEthDR::Create");
    for (const auto& [member, port] : sockets) {
        if (!CreateUDPCommunicationsSocket(*member, port)) {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CreateUDPCommunicationsSocket Port: %u - Failed",
                     static_cast<unsigned>(port));
            // Null is how the rest of the data link recognises a socket that is not there:
            // MessageCheck passes over it and SendUdp turns it into a send error.
            member->reset();
            failed = true;
        }
    }
    // The send socket is written to, never read.
    if (m_pSendSocket)
        m_pSendSocket->SetSelectSet(nullptr);
    if (failed) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CreateUDPCommunicationsSocket Failed");
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CEthDR::Create - CreateUDPCommunicationsSocket failed\n");
    }
    return !failed;
}

// ---- State ------------------------------------------------------------------------------------------

uint16_t CEthDR::GetOutstandingAcksChoke() const
{
    const CXDomain* local = GetLocalDomain();
    // The window limits how many messages may be in flight at once. It is read from a copy of the
    // record, since discovery may be writing the record on another thread.
    return local != nullptr ? local->CopyDiscoMsg().GetTxWindow() : CDiscoMsg::kDefaultTxWindow;
}

uint16_t CEthDR::GetNextSeqNum() const
{
    // MessageFromQ advances the number under this lock, and does so when a message enters the
    // buffer, so the answer is the number the next buffered message will carry.
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::GetNextSeqNum");
    return m_TxPrefix.GetSeqNum();
}

size_t CEthDR::GetHeldCount() const
{
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::GetHeldCount");
    return m_TxBuffer.size();
}

size_t CEthDR::GetInFlightCount() const
{
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::GetInFlightCount");
    return m_TxBufferChoke.size();
}

std::vector<CEthDR::TxFailRecord> CEthDR::GetTxFailRecords() const
{
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::GetTxFailRecords");
    // The caller gets a copy and can read it without the lock. The list itself is emptied by
    // CheckTxBuffer once it has been logged.
    return m_TxFailRecords;
}

// Called with m_csTxRxObjects held, because it adds the sizes of both lists. The sum goes into an
// atomic, so that readers of the count need no lock.
void CEthDR::UpdateTxQueueCount()
{
    SetTxQueueCount(m_TxBuffer.size() + m_TxBufferChoke.size());
}

void CEthDR::GetClusterMasterKeys(Cu32xMemb& keys)
{
    CDisco& disco = GetDisco();
    // MessageFromQ and SendUdpMessage already hold discovery's lock when they come here, so it has
    // to be a lock that one thread may take again.
    CCSLockGuard guard(disco.GetLock(), "CEthDR::GetClusterMasterKeys");
    std::vector<uint32_t> values;
    for (const auto& [key, lifetime] : disco.GetClusterMasters())
        values.push_back(key.Stored());
    keys.SetFromPacked(static_cast<uint32_t>(values.size()), values.data(), nullptr);
}

// ---- Transmit path ------------------------------------------------------------------------------------

void CEthDR::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    // Browse traffic belongs to CEth's TCP path alone. A message that does go over UDP is still
    // handed to CEth at the end of this method; the one way out that skips CEth is a destination
    // judged "must not be sent".
    if (msg.GetWords() == nullptr || msg.IsBrowseGetOrReply()) {
        CEth::MessageFromQ(msg, replyBuffer);
        return;
    }
    if (DiagShouldLog(kFromQFeature, DL_INFO))
        DiagLogMsg(kFromQFeature, DL_INFO, 0, msg, "CEthDR::MessageFromQ - UDP message -");
    const CXDomain* local = GetLocalDomain();
    if (local != nullptr && local->CopyDiscoMsg().GetMarkerByte() == kMarkerInternalOnly)
        msg.SetDestinations(Send_Internal);
    // Read after SetDestinations, so that the router test further down sees the destinations as
    // they stand after the internal-only rule.
    const uint32_t header = msg.GetWords()[0];
    // A message too long for one datagram, or one without an operation whose command could be
    // judged, cannot take the UDP path. It is reported and left to CEth.
    if (msg.GetLength() > SYSXMSGSIZE_MAX || (header & SYSX_HDR_HAS_OPERATION) == 0) {
        ReportAssert(kModule, __LINE__);
        CEth::MessageFromQ(msg, replyBuffer);
        return;
    }
    // No router is among the destinations, so the data link has nothing to do. No sequence number
    // is spent.
    if ((header & SYSX_HDR_SEND_ROUTERS) == 0) {
        CEth::MessageFromQ(msg, replyBuffer);
        return;
    }
    DIAG_LOG(kFromQFeature, DL_INFO, 0, "CEthDR::MessageFromQ - SeqNum:%04u -",
             static_cast<unsigned>(m_TxPrefix.GetSeqNum()));

    CDestination destination;
    bool send = false;
    {
        // The queue thread holds the root's lock already; taken here too so
        // that every caller keeps the order root, then discovery.
        CCSLockGuard family(GetLock(), "CEthDR::MessageFromQ");
        CCSLockGuard disco(GetDisco().GetLock(), "CEthDR::DetermineDestinationMemberships");
        send = DetermineDestinationMemberships(msg, destination);
    }
    // m_TxPrefix outlives the message, so the flags that belong to one message are dropped on the
    // ways out from here on, while the sequence number stays. A ByPassMastering bit left from a
    // targeted message would otherwise mark a later message whose path does not touch it.
    const auto clearPrefix = [this] {
        m_TxPrefix.SetFlag(UdpPrefix::kBroadcast | UdpPrefix::kSTMMask | UdpPrefix::kByPassMastering |
                               UdpPrefix::kGuarenteeDeliveryOrder,
                           false);
    };
    // The message ends here, without CEth: it was for group 0, for a router in the Missing state,
    // or carried no router address.
    if (!send) {
        DIAG_LOG(kFromQFeature, DL_INFO, 0,
                 "\x1b" "38mCEthDR::MessageFromQ - DetermineDestinationMemberships returned false");
        clearPrefix();
        return;
    }
    if (!m_TxPrefix.IsByPassMastering() && destination.m_RouterMembers.GetCount() != 0)
        ReportAssert(kModule, __LINE__);
    // An empty destination is not a refusal. Commands 111 to 117 and 119, for example, arrive here
    // with no members and go on to CEth without using a sequence number.
    if (destination.GetMemberCount() == 0) {
        DIAG_LOG(kFromQFeature, DL_DETAIL, 0, "\x1b" "31mCEthDR::MessageFromQ - Message discarded, destination count zero!");
        clearPrefix();
        CEth::MessageFromQ(msg, replyBuffer);
        return;
    }

    // Must come before BuildWireMessage, so that the wire form kept for retransmissions carries
    // the sender's address.
    if (local != nullptr)
        msg.SetSenderAddress(local->GetIPv4().Stored());
    LogToHistory(msg);
    m_TxPrefix.SetFlag(UdpPrefix::kGuarenteeDeliveryOrder, (header & kHeaderGuaranteeOrder) != 0);
    uint32_t length = 0;
    const uint8_t* built = BuildWireMessage(msg, length);
    if (built == nullptr || length == 0) {
        ReportAssert(kModule, __LINE__);
        clearPrefix();
        CEth::MessageFromQ(msg, replyBuffer);
        return;
    }
    // The wire form is kept apart: CEth reuses its send buffer.
    const std::vector<uint8_t> wire(built, built + length);
    if (m_TxPrefix.IsByPassMastering() && m_TxPrefix.IsBroadcast())
        ReportAssert(kModule, __LINE__);
    // STM 1 makes SendUdpMessageToMembers ask for a cluster's primary master first. A targeted
    // message keeps the 0 set with its destination, since it goes straight to the router.
    if (!m_TxPrefix.IsByPassMastering())
        m_TxPrefix.SetSTM(1);

    // The buffer's lock is held from the choke test to the insertion, the
    // first transmission included: on a fast link the acknowledgement can be
    // read before the entry would otherwise be in the buffer, and would then
    // find nothing to settle.
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::MessageFromQ");
    // A message already held counts as a choke even when the window has room, because a new
    // message sent now would overtake it. With a window of 8, five in flight and one held, the new
    // message queues behind the held one.
    const bool choked = !m_TxBuffer.empty() || m_TxBufferChoke.size() >= GetOutstandingAcksChoke();
    const bool suspended = IsTxSuspended();
    // Stays 0 unless a datagram really left. An entry stored with 0 is "not yet sent", and
    // CheckTxBuffer gives it its first transmission without counting a retry.
    uint32_t timeout = 0;
    if (!choked && !suspended) {
        if (SendUdpMessage(m_TxPrefix, wire.data(), length, destination))
            timeout = DueAfter(GetTime(), kRetransmitTimeoutMs);
        DIAG_LOG(kFromQFeature, DL_INFO, 0, "CEthDR::MessageFromQ - SeqNum:%04u, Timeout: %u",
                 static_cast<unsigned>(m_TxPrefix.GetSeqNum()), timeout);
    }
    // Tested again because SendUdpMessage may have taken members out: clusters without a known
    // master, or ones the socket could not reach. If none is left, nothing is stored and the next
    // message uses the same sequence number.
    if (destination.GetMemberCount() != 0) {
        auto entry = std::make_unique<CTxdMessageEntry>(m_TxPrefix, length, wire.data(), destination, timeout);
        CProgressInfo& progress = GetProgressInfo();
        // The limit grows by one for a message buffered during an upload, and SettleAck steps the
        // progress by one when a message is fully acknowledged.
        if (progress.IsBusy() && progress.GetType() == kProgressUploadType)
            progress.IncrementLimit(1);
        // The list depends on the choke and the suspension, not on the result of the send. A
        // message whose first send failed also goes in flight, with time-out 0, so that the
        // service picks it up.
        if (choked || suspended)
            m_TxBuffer.push_back(std::move(entry));
        else
            m_TxBufferChoke.push_back(std::move(entry));
        // Later messages are held back from the moment a guaranteed-order message has left. One
        // that is still unsent starts its suspension in CheckTxBuffer. The number and the
        // forwarded bit together tell EndSuspension which entry it should be settling.
        if (m_TxPrefix.IsGuarenteeDeliveryOrder() && timeout != 0) {
            m_GDOSeqNum = m_TxPrefix.GetSeqNum();
            m_TxRxDRFlags.fetch_and(~kGDOForwarded);
            m_TxRxDRFlags.fetch_or(kSuspendTxs);
        }
        // The number is 16 bits wide and wraps, so 65535 is followed by 0. It must advance after
        // the entry was made, which carries the old value.
        m_TxPrefix.SetSeqNum(static_cast<uint16_t>(m_TxPrefix.GetSeqNum() + 1));
        UpdateTxQueueCount();
    }
    // Released before CEth takes the message, so that acknowledgements can be settled while CEth
    // is at work.
    guard.Unlock();
    clearPrefix();
    CEth::MessageFromQ(msg, replyBuffer);
}

// The rules are tried in a fixed order: commands that maintain groups, commands 111 to 119, group
// messages, router broadcasts, and at last a single router. Cluster destinations are stored as
// masked cluster keys, a single router as its full address. True with an empty destination means
// "leave it to CEth". The caller holds the root's lock and then discovery's.
bool CEthDR::DetermineDestinationMemberships(const CXMsg& msg, CDestination& destination)
{
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    const IPv4 clusterMask = local->GetClusterMask();
    const uint16_t command = msg.OperationCommandOrNone();
    if (command == kCmdUpdateGroupDescription || (command >= kCmdSetGlobalGroup && command <= kCmdSetGlobalGroupMembers)) {
        CXParent* groups = local->GetGroupsContainer();
        if (groups == nullptr) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        m_TxPrefix.SetFlag(UdpPrefix::kByPassMastering, false);
        // This command names a router, but it is sent to the master of that router's cluster, so
        // the destination becomes a cluster key instead of a router address.
        if (command == kCmdSetLocalGroupMembers) {
            std::vector<CXDomain*> routers = GetRouters();
            const IPv4 first = routers.empty() || routers.front() == nullptr ? local->GetIPv4() : routers.front()->GetIPv4();
            uint32_t start = 0;
            uint32_t end = 0;
            msg.GetRouterAddress(start, end);
            const IPv4 router(NetU32((first.Get() & 0xFF000000u) | (start & 0x00FFFFFFu)));
            const IPv4 key(NetU32(router.Get() & clusterMask.Get()));
            const IPv4 master = GetDisco().GetPrimaryMaster(key);
            const uint32_t member = IsBadMaster(master) ? 0u : IPv4(NetU32(master.Get() & clusterMask.Get())).Stored();
            destination.m_ClusterMembers.AddMember(member, false);
            return true;
        }
        if (command == kCmdUpdateGroupDescription)
            ReportAssert(kModule, __LINE__);
        if (command == kCmdUpdateGroupDescription || command == kCmdSetGlobalGroup ||
            command == kCmdSetGlobalGroupMembers) {
            uint32_t start = 0;
            uint32_t end = 0;
            // For these commands the start of the device address is the id of the group, and the
            // group's node supplies the destination. A group that is not found leaves the
            // destination empty, so CEth alone gets the message.
            CXNode* group = msg.GetDeviceAddress(start, end)
                                ? FindChildUnderLock(*groups, start, "CEthDR::DetermineDestinationMemberships")
                                : nullptr;
            if (group == nullptr)
                ReportAssert(kModule, __LINE__);
            else
                destination.SetFromGroup(*group, false);
        }
        return true;
    }
    // Nothing is added to the destination here, which makes MessageFromQ hand the message to CEth
    // alone. Command 118 lies inside the range but is judged by the rules further down.
    if (command >= kCmdFirstGroupsOnly && command <= kCmdLastGroupsOnly && command != kCmdBrowseBroadcast) {
        m_TxPrefix.SetFlag(UdpPrefix::kByPassMastering, false);
        return true;
    }
    if (msg.IsGroupMessage()) {
        const uint32_t group = msg.GetGroup();
        // Group 0 addresses nobody: the false answer stops the message altogether, CEth's part
        // included.
        if (group == 0)
            return false;
        if (group == kAddressBroadcast) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        // The group is not looked up in this case; the known clusters are all addressed, and the
        // message stays in the buffer until they have answered or it is given up.
        if ((local->GetDiscoFlags() & kDiscoAllMastersBit) != 0) {
            GetClusterMasterKeys(destination.m_ClusterMembers);
        } else if (CXParent* groups = local->GetGroupsContainer()) {
            CXNode* node = FindChildUnderLock(*groups, group, "CEthDR::DetermineDestinationMemberships");
            if (node == nullptr)
                ReportAssert(kModule, __LINE__);
            else
                destination.SetFromGroup(*node, !local->IsVirtualRouter());
        } else {
            ReportAssert(kModule, __LINE__);
        }
        m_TxPrefix.SetFlag(UdpPrefix::kByPassMastering, false);
        return true;
    }
    if (msg.IsRouterBroadcast()) {
        if (command == kCmdChat) {
            ReportAssert(kModule, __LINE__);
        } else {
            // One key is added for each known master, so a broadcast is tracked cluster by cluster
            // like any other message.
            GetClusterMasterKeys(destination.m_ClusterMembers);
            m_TxPrefix.SetFlag(UdpPrefix::kByPassMastering, false);
        }
        return true;
    }
    if (command == kCmdBrowseGet || command == kCmdBrowseReply || command == kCmdBrowseBroadcast) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    uint32_t start = 0;
    uint32_t end = 0;
    // Past the group and broadcast rules a message must name a router. Without an address there is
    // nobody to send to, and the message is stopped.
    if (!msg.GetRouterAddress(start, end)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (start == kAddressBroadcast) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // The datagram will go directly to the router, not by way of a cluster master, so no choice of
    // master is wanted.
    m_TxPrefix.SetSTM(0);
    m_TxPrefix.SetFlag(UdpPrefix::kByPassMastering, true);
    CXDomain* router = nullptr;
    for (CXDomain* candidate : GetRouters()) {
        if (candidate != nullptr && candidate->GetRouterId() == (start & 0x00FFFFFFu)) {
            router = candidate;
            break;
        }
    }
    // An unknown router and a Missing one are treated differently: the unknown one leaves an empty
    // destination and the message still reaches CEth, while the Missing one stops the message.
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (router->IsMissing())
        return false;
    // Kept in stored, network-order form, because RemoveMember looks for the acknowledgement's
    // sender as it came from the socket.
    destination.m_RouterMembers.AddMember(router->GetIPv4().Stored(), false);
    return true;
}

// The message is copied behind the prefix in m_TxDatagram, the flags are settled, the prefix is
// written in front, and the datagram goes to one router or to cluster masters. Discovery's lock
// guards both the master lookups and the shared datagram buffer. The caller's prefix is changed
// and its destination may lose clusters, so callers look at the member count again afterwards.
bool CEthDR::SendUdpMessage(UdpPrefix& prefix, const uint8_t* message, uint32_t length, CDestination& destination)
{
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "CEthDR::SendUdpMessage");
    const CXDomain* local = GetLocalDomain();
    if (local == nullptr || message == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A forwarded message keeps the source it came with; otherwise the local address is filled in
    // at each transmission, so a changed address is picked up by a retransmission too.
    if (!prefix.IsForwarded())
        prefix.SetSourceStored(local->GetIPv4().Stored());
    // Must stay ahead of the copy: m_TxDatagram holds 1520 bytes and the prefix takes the first
    // 16, which leaves 1504 for the message. SYSXMSGSIZE_MAX may not grow beyond that.
    if (length > SYSXMSGSIZE_MAX) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "\x1b" "31mWARNING - Tx MessageSize(%u) > SYSXMSGSIZE_MAX(%u) - Too Big!\n",
                 length, static_cast<unsigned>(SYSXMSGSIZE_MAX));
        return false;
    }
    std::memcpy(m_TxDatagram + UdpPrefix::kSize, message, length);
    const uint32_t discoFlags = local->GetDiscoFlags();
    // Set anew for every transmission, since the local router's role may have changed while the
    // message waited for its acknowledgement.
    prefix.SetFlag(UdpPrefix::kMasterFlag, (discoFlags & kDiscoMasterBit) != 0);
    prefix.SetFlag(UdpPrefix::kZeroBits, false);
    DIAG_LOG(kSendUdpFeature, DL_DETAIL, 0, "CEthDR::SendUdpMessage() SrcSeqNum:%04u SeqNum:%04u\n",
             static_cast<unsigned>(prefix.GetSrcSeqNum()), static_cast<unsigned>(prefix.GetSeqNum()));
    // A suspension does not stop the send here; the callers decide that. The guaranteed-order
    // message itself has to be retransmitted while it suspends the others.
    if (IsTxSuspended())
        DIAG_LOG(DF_TRANSPORT, DL_INFO, 0, "Txs are suspended - SeqNum:%04u", static_cast<unsigned>(prefix.GetSeqNum()));
    const uint32_t datagramLength = length + static_cast<uint32_t>(UdpPrefix::kSize);

    if (prefix.IsByPassMastering()) {
        if (prefix.IsBroadcast()) {
            DIAG_LOG(kSendUdpFeature, DL_INFO, 0,
                     "CEthDR::SendUdpMessage() SeqNum:%04u, ByPassMastering had UdpPrefix.b.b.Broadcast == true\n",
                     static_cast<unsigned>(prefix.GetSeqNum()));
            prefix.SetFlag(UdpPrefix::kBroadcast, false);
        }
        prefix.ToWire(m_TxDatagram);
        // A message that goes past the masters has exactly one target. Any other count is refused,
        // and the caller handles it as a failed send.
        if (destination.m_RouterMembers.GetCount() != 1) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        const uint32_t address = destination.m_RouterMembers.GetAt(0);
        if (address == 0)
            ReportAssert(kModule, __LINE__);
        DIAG_LOG(kSendUdpFeature, DL_DETAIL, 0, "CEthDR::SendUdpMessage() SrcSeqNum:%04u SeqNum:%04u to %s",
                 static_cast<unsigned>(prefix.GetSrcSeqNum()), static_cast<unsigned>(prefix.GetSeqNum()),
                 StoredText(address).c_str());
        if (SendUdp(prefix, datagramLength, address, m_DataLinkPorts.router) > 0)
            return true;
        ReportWSAError("CEthDR::SendUdpMessage");
        DIAG_LOG(kSendUdpFeature, DL_ERROR, 0, "CEthDR::SendUdpMessage() Fail - Targetted - IPv4: %s:\n",
                 StoredText(address).c_str());
        return false;
    }

    Cu32xMemb masters;
    GetClusterMasterKeys(masters);
    const bool allMasters = (discoFlags & kDiscoAllMastersBit) != 0;
    if (!allMasters) {
        // Clusters whose master discovery does not know leave the destination for good.
        destination.m_ClusterMembers.IntersectWith(masters);
    }
    // The reference decides what a failed send costs. Normally it is the destination itself, so an
    // unreachable cluster is gone from later retransmissions too. With the all-masters bit it is
    // the local list, and the destination keeps its members.
    Cu32xMemb& targets = allMasters ? masters : destination.m_ClusterMembers;
    if (destination.m_RouterMembers.GetCount() != 0)
        ReportAssert(kModule, __LINE__);
    // When the intersection has emptied the destination, the caller finds no members left:
    // MessageFromQ stores nothing and CheckTxBuffer retires the entry.
    if (targets.GetCount() == 0)
        return false;
    const bool broadcast = (GetSystemOptions().GetPreferences() & kPrefBroadcastToMasters) != 0 &&
                           targets.GetCount() > kBroadcastAboveClusters;
    // The flag has to be settled before ToWire writes the prefix into the datagram.
    prefix.SetFlag(UdpPrefix::kBroadcast, broadcast);
    prefix.ToWire(m_TxDatagram);
    return SendUdpMessageToMembers(datagramLength, targets, broadcast, true, prefix);
}

// Sends one broadcast, or one datagram for each cluster to its master, and answers true when at
// least one was accepted. A cluster without a usable master is passed over but stays in the set,
// so the next transmission tries it again; one whose send fails for good is removed.
bool CEthDR::SendUdpMessageToMembers(uint32_t length, Cu32xMemb& members, bool broadcast, bool toMasters,
                                     UdpPrefix& prefix)
{
    if (members.GetCount() == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (broadcast) {
        uint16_t port = m_DataLinkPorts.masters;
        // A broadcast to masters goes to their common port. One meant for the cluster's routers
        // uses the port in the local record, with the default in place of 0.
        if (!toMasters) {
            const CXDomain* local = GetLocalDomain();
            port = local != nullptr ? local->CopyDiscoMsg().GetClusterUDPPort() : 0;
            if (port == 0)
                port = kDefaultClusterUDPPort;
        }
        const int result = SendUdp(prefix, length, kBroadcastStored, port);
        // A failed broadcast cannot be charged to one cluster, so member 0 is passed instead of a
        // cluster key.
        return ProcessUdpBytesTxd(result, members, 0);
    }
    CDisco& disco = GetDisco();
    bool sent = false;
    // A failed member leaves the set on the way: walk a copy.
    const std::vector<uint32_t> keys = members.GetValues();
    for (const uint32_t stored : keys) {
        const IPv4 key = IPv4::FromStored(stored);
        if (prefix.GetSTM() != 1)
            ReportAssert(kModule, __LINE__);
        IPv4 master = prefix.GetSTM() == 1 ? disco.GetPrimaryMaster(key) : disco.GetSecondaryMaster(key);
        if (IsBadMaster(master)) {
            // The preferred master is unusable, so the cluster's other one is tried: the secondary
            // where the primary was asked for, and the other way round.
            master = prefix.GetSTM() == 1 ? disco.GetSecondaryMaster(key) : disco.GetPrimaryMaster(key);
            DIAG_LOG(kSendUdpFeature, DL_DETAIL, 0, "Swapping to Master: %sn", IPv4Text(master).c_str());
        }
        if (IsBadMaster(master)) {
            DIAG_LOG(kSendUdpFeature, DL_WARNING, 0, "SendUdpMessageToMembers - Got bad master %s:%s",
                     IPv4Text(key).c_str(), IPv4Text(master).c_str());
            continue;
        }
        const int result = SendUdp(prefix, length, master.Stored(), m_DataLinkPorts.masters);
        // The cluster key is passed, not the master's address, because the set holds keys and a
        // failed one must be found there.
        if (ProcessUdpBytesTxd(result, members, stored))
            sent = true;
        else
            DIAG_LOG(kSendUdpFeature, DL_ERROR, 0, "SendUdpMessageToMembers Failure - Master:%s:%s",
                     IPv4Text(key).c_str(), IPv4Text(master).c_str());
    }
    return sent;
}

// Writes the final addresses straight into the prefix already in m_TxDatagram, destination at
// bytes 12 to 15 and source at 8 to 11. One prepared datagram can so be sent to several masters
// without being built again. The length includes the 16 bytes of the prefix.
int CEthDR::SendUdp(UdpPrefix& prefix, uint32_t length, uint32_t address, uint16_t port)
{
    // The kind alone would miss an entry's first resend: its retry count is still 0 then and it
    // goes out with the data kind. The flag set by CheckTxBuffer brings it into the statistics as
    // well.
    if (prefix.GetKind() == UdpPrefix::kKindRetransmission || m_bRetransmitting.load())
        AddRetryRecord(prefix.GetSeqNum(), address, 0);
    if (address == kBroadcastStored && !prefix.IsBroadcast())
        ReportAssert(kModule, __LINE__);
    if (address == 0 && prefix.IsByPassMastering())
        ReportAssert(kModule, __LINE__);
    prefix.SetDestinationStored(address);
    std::memcpy(m_TxDatagram + 12, &address, 4);
    // The source of a forwarded message was written by ToWire and must remain that of the router
    // it came from.
    if (!prefix.IsForwarded()) {
        const CXDomain* local = GetLocalDomain();
        const uint32_t source = local != nullptr ? local->GetIPv4().Stored() : 0;
        prefix.SetSourceStored(source);
        std::memcpy(m_TxDatagram + 8, &source, 4);
    }
    int result = platform::kNetSocketError;
    if (m_pSendSocket == nullptr || !m_pSendSocket->IsValid()) {
        ReportAssert(kModule, __LINE__);
        // Gives the caller an error code to judge, as a failed sendto would. For a cluster send
        // ProcessUdpBytesTxd counts it as final, not as a passing shortage.
        platform::NetSetLastError(platform::WSAENOTSOCK);
    } else {
        platform::NetAddress to;
        to.address = address;
        to.port = port;
        result = platform::NetSendTo(m_pSendSocket->GetHandle(), m_TxDatagram, length, 0, to);
        if (result >= 0)
            return result;
    }
    // Read before anything else is called, since the reporting below may change the last error.
    const int error = platform::NetLastError();
    ReportWSAError("CEthDR::SendUdp");
    DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CEthDR::SendUdp() SrcSeqNum:%04u, SeqNum:%04u, STM: %u, IPv4: %s",
             static_cast<unsigned>(prefix.GetSrcSeqNum()), static_cast<unsigned>(prefix.GetSeqNum()), prefix.GetSTM(),
             StoredText(address).c_str());
    // The caller judges the error: the log above must not have replaced it.
    platform::NetSetLastError(error);
    return -1;
}

// Call it directly after SendUdp, because for a result of -1 it reads the last socket error. A
// full send queue or an unavailable address is taken as passing: the member stays and a later
// retransmission tries it again. Any other error takes the member out for good. A result of 0
// counts as not sent but costs nothing.
bool CEthDR::ProcessUdpBytesTxd(int result, Cu32xMemb& members, uint32_t member)
{
    if (result != -1)
        return result > 0;
    const int error = platform::NetLastError();
    ReportWSAError("CEthDR::ProcessUdpBytesTxd");
    if (error == platform::WSAEWOULDBLOCK || error == platform::WSAEADDRNOTAVAIL) {
        DIAG_LOG(DF_TRANSPORT, DL_INFO, 0, "SendUdpMessageToMembers - WSAEWOULDBLOCK - Sleep(10)\n");
        platform::SleepMs(kWouldBlockPauseMs);
        return false;
    }
    DIAG_LOG(DF_TRANSPORT, DL_INFO, 0, "SendUdpMessageToMembers - RetireMember(%s)\n", StoredText(member).c_str());
    members.RemoveMember(member, false);
    return false;
}

// ---- Transmit buffer ---------------------------------------------------------------------------------

void CEthDR::AddTxFailRecord(uint32_t group, uint16_t seqNum, uint32_t outstanding)
{
    // Called with m_csTxRxObjects held. An outstanding count of 0 marks an entry that was erased
    // because no member was left.
    m_TxFailRecords.push_back({group, seqNum, static_cast<uint16_t>(outstanding)});
}

// Sequence number and forwarded bit must both match the message that started the suspension. A
// mismatch is reported, yet the bit is cleared all the same, so the held messages do not stay
// blocked behind an entry that is about to go.
void CEthDR::EndSuspension(const CTxdMessageEntry& entry)
{
    const uint32_t flags = m_TxRxDRFlags.load();
    if ((flags & kSuspendTxs) == 0 || entry.m_Prefix.GetSeqNum() != m_GDOSeqNum ||
        entry.m_Prefix.IsForwarded() != ((flags & kGDOForwarded) != 0))
        ReportAssert(kModule, __LINE__);
    m_TxRxDRFlags.fetch_and(~kSuspendTxs);
}

CEthDR::TxList::iterator CEthDR::RetireEntry(TxList::iterator it)
{
    const CTxdMessageEntry& entry = **it;
    DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
             "CEthDR::CheckTxBuffer() Retiring SrcSeqNum:%04u, SeqNum:%04u m_TxRxDRFlags.b.SuspendTxs: %u",
             static_cast<unsigned>(entry.m_Prefix.GetSrcSeqNum()), static_cast<unsigned>(entry.m_Prefix.GetSeqNum()),
             IsTxSuspended() ? 1u : 0u);
    // The suspension has to end before the entry is erased: the entry is needed for the check, and
    // once it is gone no acknowledgement could lift the suspension.
    if (entry.m_Prefix.IsGuarenteeDeliveryOrder())
        EndSuspension(entry);
    return m_TxBufferChoke.erase(it);
}

// First fills the in-flight list from the held one, then walks it: due entries are sent, resent or
// retired. Places freed on the way are refilled by a further wake-up, not in this pass. The method
// takes the root's lock itself, so a caller must not come in holding m_csTxRxObjects alone.
void CEthDR::CheckTxBuffer()
{
    // The routers in the Missing state, read before the buffer's lock: the
    // root's lock always comes first.
    std::vector<uint32_t> missing;
    {
        CCSLockGuard family(GetLock(), "CEthDR::CheckTxBuffer");
        for (const CXDomain* router : GetRouters())
            if (router != nullptr && router->IsMissing())
                missing.push_back(router->GetIPv4().Stored());
    }
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::CheckTxBuffer");
    const uint16_t choke = GetOutstandingAcksChoke();
    // Taken from the front, so held messages keep their order. They move even during a suspension,
    // but with time-out 0 they are not due until it ends.
    while (m_TxBufferChoke.size() < choke && !m_TxBuffer.empty()) {
        m_TxBufferChoke.push_back(std::move(m_TxBuffer.front()));
        m_TxBuffer.pop_front();
    }
    const uint32_t now = GetTime();
    for (auto it = m_TxBufferChoke.begin(); it != m_TxBufferChoke.end();) {
        CTxdMessageEntry& entry = **it;
        // An entry already tried waits for its time-out and is resent even during a suspension; an
        // unsent one waits for the suspension alone. The test is made afresh for each entry: with
        // 10, 11 and 12 unsent and 11 guaranteed, 10 and 11 leave in this pass and 12 stays back.
        const bool due = entry.m_Timeout != 0 ? platform::IsTickDue(entry.m_Timeout, now) : !IsTxSuspended();
        if (!due) {
            ++it;
            continue;
        }
        const unsigned seq = entry.m_Prefix.GetSeqNum();
        DIAG_LOG(DF_TRANSPORT, DL_INFO, 0, "CEthDR::CheckTxBuffer() SeqNum:%04u, Timeout:%u - TickCount:%u, MemberCount: %u",
                 seq, entry.m_Timeout, now, entry.m_Destination.GetMemberCount());
        if (entry.m_Destination.GetMemberCount() == 0) {
            if (entry.m_Retries == 0)
                DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CEthDR::CheckTxBuffer() Erasing a non-retried message - SeqNum:%04u",
                         seq);
            AddTxFailRecord(entry.m_Destination.m_G, entry.m_Prefix.GetSeqNum(), 0);
            it = RetireEntry(it);
            continue;
        }
        uint32_t limit = kMaxRetransmissions;
        // A targeted message to a router that has gone Missing gets no further attempts: with a
        // limit of 0 it is retired the next time it is due.
        if (entry.m_Prefix.IsByPassMastering() && entry.m_Destination.m_RouterMembers.GetCount() == 1 &&
            std::find(missing.begin(), missing.end(), entry.m_Destination.m_RouterMembers.GetAt(0)) != missing.end())
            limit = 0;
        // A message first sent at 0 s is resent at about 3, 6, 9, 12 and 15 s, which brings the
        // count to 5, and is given up at about 18 s.
        if (entry.m_Retries >= limit) {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "CEthDR::CheckTxBuffer() Resending Failure Retries SeqNum:%04u Fwd: %u - CMC:%u - RMC:%u", seq,
                     entry.m_Prefix.IsForwarded() ? 1u : 0u,
                     static_cast<unsigned>(entry.m_Destination.m_ClusterMembers.GetCount()),
                     static_cast<unsigned>(entry.m_Destination.m_RouterMembers.GetCount()));
            TraceMembers("CEthDR::CheckTxBuffer() CM - ", entry.m_Destination.m_ClusterMembers);
            TraceMembers("CEthDR::CheckTxBuffer() RM - ", entry.m_Destination.m_RouterMembers);
            if (entry.m_Prefix.IsGuarenteeDeliveryOrder())
                DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                         "CEthDR::CheckTxBuffer() GuarenteeDeliveryOrder message retirement, was not acknowledged");
            AddTxFailRecord(entry.m_Destination.m_G, entry.m_Prefix.GetSeqNum(), entry.m_Destination.GetMemberCount());
            AddRetryRecord(seq, 0, 1);
            it = RetireEntry(it);
            continue;
        }

        entry.m_Prefix.SetKind(entry.m_Retries > 0 ? UdpPrefix::kKindRetransmission : UdpPrefix::kKindData);
        // A time-out other than 0 means an earlier attempt was made. The first transmission of a
        // held message is therefore neither marked as a retry nor counted as one.
        const bool retransmitting = entry.m_Timeout != 0;
        m_bRetransmitting.store(retransmitting);
        SetRetrying(retransmitting);
        const bool sent = SendUdpMessage(entry.m_Prefix, entry.GetMessage(), entry.m_Length, entry.m_Destination);
        if (sent && retransmitting) {
            ++entry.m_Retries;
            DIAG_LOG(kRetryFeature, DL_INFO, 0, "CheckTxBuff - SeqNum:%04u - Retried:%u", seq, entry.m_Retries);
            TraceMembers("CEthDR::CheckTxBuffer() CM - Retrying", entry.m_Destination.m_ClusterMembers);
            TraceMembers("CEthDR::CheckTxBuffer() RM - Retrying", entry.m_Destination.m_RouterMembers);
        } else if (!sent) {
            // A failed send spends an attempt and waits its time-out: a target
            // that cannot be reached is given up after its retries instead of
            // being tried again at every pass for ever.
            ++entry.m_Retries;
        }
        // Records which message the suspension belongs to. Forwarded and own messages may carry
        // the same number, so the forwarded bit is kept beside it.
        if (sent && entry.m_Prefix.IsGuarenteeDeliveryOrder()) {
            m_GDOSeqNum = entry.m_Prefix.GetSeqNum();
            if (entry.m_Prefix.IsForwarded())
                m_TxRxDRFlags.fetch_or(kGDOForwarded);
            else
                m_TxRxDRFlags.fetch_and(~kGDOForwarded);
        }
        // Cleared after each entry, or the first transmission of the next one would be recorded as
        // a retry.
        m_bRetransmitting.store(false);
        SetRetrying(false);

        // The send itself can empty the destination, when no addressed cluster has a known master
        // or the last one could not be reached. There is nobody left to wait for.
        if (entry.m_Destination.GetMemberCount() == 0) {
            DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0,
                     "CEthDR::CheckTxBuffer() Resending Failure Targets don't exist anymore - SrcSeqNum:%04u, SeqNum:%04u",
                     static_cast<unsigned>(entry.m_Prefix.GetSrcSeqNum()), seq);
            it = RetireEntry(it);
            continue;
        }
        // The clock is read again instead of using now, because the sends of this pass may have
        // paused; the full time-out then starts after this send.
        if (sent || entry.m_Retries > 0)
            entry.m_Timeout = DueAfter(GetTime(), kRetransmitTimeoutMs);
        if (entry.m_Prefix.IsGuarenteeDeliveryOrder() && entry.m_Timeout != 0) {
            const uint32_t flags = m_TxRxDRFlags.load();
            DIAG_LOG(DF_TRANSPORT, DL_INFO, 0,
                     "CEthDR::CheckTxBuffer() SeqNum:%04u, m_GDOSeqNum:%04u, Forwarded: %u, GDOForwarded: %u", seq,
                     static_cast<unsigned>(m_GDOSeqNum), entry.m_Prefix.IsForwarded() ? 1u : 0u,
                     (flags & kGDOForwarded) != 0 ? 1u : 0u);
            if (entry.m_Prefix.GetSeqNum() != m_GDOSeqNum ||
                entry.m_Prefix.IsForwarded() != ((flags & kGDOForwarded) != 0))
                ReportAssert(kModule, __LINE__);
            // Set inside the loop, so that unsent entries further down the list are held back in
            // this same pass.
            m_TxRxDRFlags.fetch_or(kSuspendTxs);
            DIAG_LOG(DF_TRANSPORT, DL_INFO, 0,
                     "CEthDR::CheckTxBuffer() m_TxRxDRFlags.b.SuspendTxs: %u, m_GDOSeqNum:%04u, GuarenteeDeliveryOrder: %u",
                     1u, static_cast<unsigned>(m_GDOSeqNum), 1u);
        }
        ++it;
    }
    // The refill ran before the walk, so places freed by retirements would stay empty until the
    // next time-out. The event brings another pass soon.
    if (m_TxBufferChoke.size() < choke && !m_TxBuffer.empty() && IsThreadRunning())
        MySetEvent(EventMessageCheckTxBuffer);
    // Failures are gathered and logged as one line when at least 25 have come together, then the
    // list starts again.
    if (m_TxFailRecords.size() >= kFailRecordsLogged) {
        std::string text = "Tx Fails:";
        for (const TxFailRecord& record : m_TxFailRecords) {
            std::string part;
            FormatString(part, "G: %u, SeqNum:%04u,", record.group, static_cast<unsigned>(record.seqNum));
            text += part;
            if (record.outstanding != 0) {
                FormatString(part, "F:%u,", static_cast<unsigned>(record.outstanding));
                text += part;
            }
        }
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "%s", text.c_str());
        m_TxFailRecords.clear();
    }
    UpdateTxQueueCount();
}

// ---- Acknowledgements -----------------------------------------------------------------------------------

void CEthDR::ProcessAck()
{
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::ProcessAck");
    // Compared with the state after settling, so that the service runs from here just when this
    // acknowledgement ended a suspension.
    const bool wasSuspended = IsTxSuspended();
    SettleAck();
    // CheckTxBuffer takes the root's lock and then the buffer's. Calling it with the buffer's lock
    // still held would reverse that order and could deadlock.
    guard.Unlock();
    // The held messages go out within the same receive pass.
    if (wasSuspended && !IsTxSuspended())
        CheckTxBuffer();
}

void CEthDR::SettleAck()
{
    const UdpPrefix ack = m_RxPrefix;
    const uint32_t sender = m_RxFrom;
    // The number alone is not enough, since a forwarded message and an own one can share it. Just
    // the in-flight list is searched for settling, as held messages have not been sent.
    const auto matches = [&ack](const std::unique_ptr<CTxdMessageEntry>& entry) {
        return entry->m_Prefix.GetSeqNum() == ack.GetSeqNum() && entry->m_Prefix.IsForwarded() == ack.IsForwarded();
    };
    auto it = std::find_if(m_TxBufferChoke.begin(), m_TxBufferChoke.end(), matches);
    if (it != m_TxBufferChoke.end()) {
        CTxdMessageEntry& entry = **it;
        RemoveMember(entry, ack, sender);
        // The entry stays until its last member has answered. With three clusters, two
        // acknowledgements leave it in flight with one member, and a resend normally goes to that
        // one cluster.
        if (entry.m_Destination.GetMemberCount() == 0) {
            if (entry.m_Prefix.IsGuarenteeDeliveryOrder()) {
                const uint32_t flags = m_TxRxDRFlags.load();
                DIAG_LOG(kSettleFeature, DL_INFO, 0,
                         "\x1b" "31mCEthDR::ProcessAck() Retiring GuarenteeDeliveryOrder message m_TxRxDRFlags.b.SuspendTxs: %u, SrcSeqNum:%04u, SeqNum:%04u",
                         (flags & kSuspendTxs) != 0 ? 1u : 0u, static_cast<unsigned>(entry.m_Prefix.GetSrcSeqNum()),
                         static_cast<unsigned>(entry.m_Prefix.GetSeqNum()));
                DIAG_LOG(kSettleFeature, DL_INFO, 0,
                         "CEthDR::ProcessAck() SeqNum:%04u, m_GDOSeqNum:%04u, Forwarded: %u, GDOForwarded: %u",
                         static_cast<unsigned>(entry.m_Prefix.GetSeqNum()), static_cast<unsigned>(m_GDOSeqNum),
                         entry.m_Prefix.IsForwarded() ? 1u : 0u, (flags & kGDOForwarded) != 0 ? 1u : 0u);
                // Must come before the erase below, which destroys the entry this reads.
                EndSuspension(entry);
            }
            ProgressStep(1);
            m_TxBufferChoke.erase(it);
            UpdateTxQueueCount();
        }
    } else {
        // Happens when an acknowledgement arrives twice or after its message was retired. It is
        // logged and changes nothing.
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "CEthDR::ProcessAck() Rxd Ack SeqNum:%04u entry not found from %s",
                 static_cast<unsigned>(ack.GetSeqNum()), StoredText(sender).c_str());
        if (std::any_of(m_TxBuffer.begin(), m_TxBuffer.end(), matches))
            DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "CEthDR::ProcessAck() Rxd Ack SeqNum:%04u found in the TxBuffer instead",
                     static_cast<unsigned>(ack.GetSeqNum()));
    }
}

void CEthDR::RemoveMember(CTxdMessageEntry& entry, const UdpPrefix& ack, uint32_t sender)
{
    const CXDomain* local = GetLocalDomain();
    const uint32_t mask = local != nullptr ? local->GetClusterMask().Stored() : 0;
    const uint32_t key = sender & mask;
    CDestination& destination = entry.m_Destination;
    switch (ack.GetKind()) {
    case UdpPrefix::kKindAck:
        if (entry.m_Prefix.IsByPassMastering()) {
            // A targeted message is settled by the addressed router itself, compared by full
            // address. An answer from another router of its cluster does not count.
            if (destination.GetMemberCount() == 1 && destination.m_RouterMembers.IsMember(sender))
                destination.m_RouterMembers.Clear(false);
            else
                ReportAssert(kModule, __LINE__);
        } else if (!destination.m_ClusterMembers.RemoveMember(key, false)) {
            // A second acknowledgement from the same cluster ends here, while others are
            // outstanding: its key is already gone and the entry is left as it is.
            DIAG_LOG(kSettleFeature, DL_ERROR, 0, "RemoveMember SeqNum:%04u, G:%u from %s, failed",
                     static_cast<unsigned>(ack.GetSeqNum()), destination.m_G, StoredText(sender).c_str());
        }
        break;
    case UdpPrefix::kKindNotForMeSettles:
    case UdpPrefix::kKindNotForMe: ProcessNotForMeAck(ack.GetKind(), key, destination); break;
    default: ReportAssert(kModule, __LINE__); break;
    }
}

void CEthDR::ProcessNotForMeAck(uint32_t kind, uint32_t key, CDestination& destination)
{
    CXDomain* local = GetLocalDomain();
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    switch (kind) {
    // This answer settles the sender's cluster just as an acknowledgement does. A key that is no
    // longer there is passed over without a log entry.
    case UdpPrefix::kKindNotForMeSettles: destination.m_ClusterMembers.RemoveMember(key, false); break;
    case UdpPrefix::kKindNotForMe: {
        CXParent* groups = local->GetGroupsContainer();
        if (groups == nullptr) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        CCSLockGuard guard(groups->GetLock(), "CEthDR::ProcessNotForMeAck");
        break;
    }
    default: ReportAssert(kModule, __LINE__); break;
    }
}

// ---- Receiving ------------------------------------------------------------------------------------------------

void CEthDR::MessageCheck()
{
    if (!IsLive())
        return;
    {
        // Held over the whole reading. An acknowledgement can lead on to CheckTxBuffer, so this
        // lock is taken ahead of the root's and the buffer's locks; code holding either of those
        // must not ask for it.
        CCSLockGuard guard(&m_csSockets, "CEthDR::MessageCheck");
        if (m_pAckSocket)
            UDPMessageCheck(m_pAckSocket.get(), 0);
        // The acknowledgement port is emptied first; this port gets at most 16 datagrams a pass,
        // so that a flood on it cannot keep the TCP routers from being checked.
        if (m_pDataSocket)
            UDPMessageCheck(m_pDataSocket.get(), kDataSocketBudget);
    }
    if (IsLive())
        CheckTCPDomains();
}

// Takes datagrams one by one, drops what is not an acknowledgement from another computer, and
// gives the rest to ProcessAck through m_RxFrom and m_RxPrefix. The caller holds m_csSockets.
void CEthDR::UDPMessageCheck(CUDPSocket* socket, uint32_t budget)
{
    if (socket == nullptr || !socket->IsValid())
        return;
    const CXDomain* local = GetLocalDomain();
    // Discovery may be writing the computer's record (its adopted interface) meanwhile.
    const uint32_t own = local != nullptr ? local->CopyDiscoMsg().GetIPv4Address().Stored() : 0;
    const unsigned port = socket->GetPort();
    uint32_t read = 0;
    uint32_t counted = 0;
    while (budget == 0 || read < budget) {
        uint8_t buffer[kReceiveSize] = {};
        platform::NetAddress from;
        // MSG_TRUNC answers the datagram's own length, so that one longer
        // than the buffer is recognised rather than read cut short.
        const int got = platform::NetRecvFrom(socket->GetHandle(), buffer, sizeof(buffer), MSG_TRUNC, from);
        // With a budget of 0 this is the way out of the loop: reading goes on until the socket has
        // nothing more to give or fails.
        if (got < 0) {
            ReportWSAError("CEthDR::UDPMessageCheck");
            break;
        }
        // Counted before the datagram is judged, so dropped ones use up the budget too and junk
        // cannot prolong the pass.
        ++read;
        if (from.address == own)
            continue;
        const std::string sender = StoredText(from.address);
        const unsigned bytes = static_cast<unsigned>(got);
        DIAG_LOG(kReceiveFeature, DL_DETAIL, 0, "UMC - from %s:%u - bytesRxd:%u", sender.c_str(), port, bytes);
        // Lengths are judged before anything behind the prefix is touched.
        if (bytes > kReceiveSize) {
            DIAG_LOG(kReceiveFeature, DL_WARNING, 0, "UDPMessageCheck - datagram too long from %s:%u - bytesRxd:%u, dropped",
                     sender.c_str(), port, bytes);
            continue;
        }
        if (bytes < UdpPrefix::kSize) {
            DIAG_LOG(kReceiveFeature, DL_WARNING, 0, "UDPMessageCheck - datagram too short from %s:%u - bytesRxd:%u, dropped",
                     sender.c_str(), port, bytes);
            continue;
        }
        const UdpPrefix prefix = UdpPrefix::FromWire(buffer);
        const uint32_t kind = prefix.GetKind();
        // Both data kinds are recognised but go no further; this link reads acknowledgements. They
        // are reported just under the application option.
        if (kind == UdpPrefix::kKindData || kind == UdpPrefix::kKindRetransmission) {
            if (GetApplicationState().HasOptionBits(kOptionReportData))
                DIAG_LOG(kReceiveFeature, DL_INFO, 0, "ValidateUDPMessage() == false from %s:%u, continue", sender.c_str(),
                         port);
            continue;
        }
        // A range test, which relies on the acknowledgement kinds having neighbouring values from
        // kKindAck to kKindNotForMe.
        if (kind < UdpPrefix::kKindAck || kind > UdpPrefix::kKindNotForMe) {
            DIAG_LOG(kReceiveFeature, DL_INFO, 0, "ValidateUDPMessage() == false from %s:%u, continue", sender.c_str(), port);
            continue;
        }
        if (IsOwnAddress(IPv4::FromStored(from.address))) {
            DIAG_LOG(kReceiveFeature, DL_DETAIL, 0, "UDPMessageCheck - IsAddressLocal and Forwarded, throwing message away %s",
                     sender.c_str());
            continue;
        }
        if (bytes != UdpPrefix::kSize) {
            // An acknowledgement is a prefix alone; the data link reads nothing else.
            DIAG_LOG(kReceiveFeature, DL_WARNING, 0,
                     "UDPMessageCheck - acknowledgement of %u bytes from %s:%u, dropped", bytes, sender.c_str(), port);
            continue;
        }
        // Counts accepted acknowledgements, not datagrams read. With 40 of them on one socket the
        // service is woken after the 1st and the 32nd, and once more after the loop for the
        // remaining 8.
        ++counted;
        // The receive state is shared, and the nested call at the end of the loop overwrites it.
        // ProcessAck must therefore have finished with it before that call.
        m_RxFrom = from.address;
        m_RxPrefix = prefix;
        // An exception costs this one acknowledgement; the remaining datagrams are still read, and
        // the message is resent if it was not settled.
        try {
            ProcessAck();
        } catch (const std::exception&) {
            DIAG_LOG(kReceiveFeature, DL_ERROR, 0, "UDPMessageCheck - caught exception from ProcessRxBuff");
        }
        // The buffer service is woken once the acknowledgement has freed its
        // place, or it could run first, find no room and leave the held
        // messages waiting for the next time-out.
        if ((counted == 1 || counted % kWakeEveryDatagrams == 0) && IsThreadRunning())
            MySetEvent(EventMessageCheckTxBuffer);
        // The acknowledgement socket is emptied between the datagrams of another socket. The
        // nested call goes no deeper, because there the socket is the acknowledgement socket
        // itself.
        if (socket != m_pAckSocket.get() && m_pAckSocket)
            UDPMessageCheck(m_pAckSocket.get(), 0);
    }
    // The places freed by the acknowledgements after the last wake-up are refilled too.
    if (counted > 1 && counted % kWakeEveryDatagrams != 0 && IsThreadRunning())
        MySetEvent(EventMessageCheckTxBuffer);
}

// ---- Timers -----------------------------------------------------------------------------------------------------

void CEthDR::CustomEvents(uint32_t event)
{
    if (event == EventMessageCheckTxBuffer) {
        // Reset before the pass, because CheckTxBuffer may set the event again to ask for another
        // one. Resetting it afterwards would lose that request.
        MyResetEvent(EventMessageCheckTxBuffer);
        CheckTxBuffer();
    }
    // The signed difference stays right when the tick wraps: with the time due at 0xFFFFFFF0 and
    // the clock at 5 it is -21, so the service is due.
    if (static_cast<int32_t>(m_NextTxTime.load() - GetTime()) < 0)
        CheckTxBuffer();
    CEth::CustomEvents(event);
}

uint32_t CEthDR::GetNextTxBufferTimeout()
{
    CCSLockGuard guard(&m_csTxRxObjects, "CEthDR::GetNextTxBufferTimeout");
    const uint32_t now = GetTime();
    // The buffer is looked at after about five seconds even with nothing in flight.
    const uint32_t idle = now + kIdleServiceMs;
    if (m_TxBufferChoke.empty())
        return idle;
    if (!IsTxSuspended() && m_TxBufferChoke.back() != nullptr && m_TxBufferChoke.back()->m_Timeout == 0)
        return 1;
    // The earliest due entry; entries still unsent wait for the suspension to end.
    uint32_t due = idle;
    for (const auto& entry : m_TxBufferChoke) {
        if (entry == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Entries with time-out 0 have no due time and are left out. The search starts from the
        // idle time, so the result is not later than that, and the signed difference copes with a
        // wrapped tick.
        if (entry->m_Timeout != 0 && static_cast<int32_t>(entry->m_Timeout - due) < 0)
            due = entry->m_Timeout;
    }
    return due;
}

void CEthDR::CalculateTimeout()
{
    // Must run first: it sets the event time-out that the last line may shorten.
    CEth::CalculateTimeout();
    const uint32_t next = GetNextTxBufferTimeout();
    m_NextTxTime.store(next);
    // Rounded up to whole units so that the thread does not wake before the entry is due: 2995 ms
    // gives 300 units, 3001 ms gives 301. A time already past gives 1 unit.
    const int32_t ms = static_cast<int32_t>(next - GetTime());
    // The queue thread waits in units of 10 ms: a value in milliseconds would
    // make every retransmission ten times late.
    const uint32_t units = ms > 0 ? (static_cast<uint32_t>(ms) + 9) / 10 : 1;
    // The shorter wait wins, so the data link can bring the wake-up forward but not delay what
    // CEth asked for.
    SetEventTimeOut(std::min(GetEventTimeOut(), units));
}

uint32_t CEthDR::GetNextRetryTime() const
{
    return GetTime() + kIdleServiceMs;
}

uint32_t CEthDR::GetPollInterval() const
{
    // A 0 from CEth is passed on as it is; any other interval is replaced by the data link's own
    // 500 ms.
    return CEth::GetPollInterval() == 0 ? 0 : kDataLinkPollMs;
}
