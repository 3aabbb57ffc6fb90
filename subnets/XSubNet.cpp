/*
 * Implements the behaviour shared by the lines of a router: the children's serial numbers, the
 * line's history log, its answers to text queries, and the reports and statistics gathered over
 * its children. Adding and removing children feeds a map from serial to node ids, which the
 * uniqueness test, the diagnostics and the repeat count then read under the line's lock. The
 * history log is made on the first request for it and belongs to the line, while event reporting
 * writes only to a log that already exists. Messages taken from the queue are checked here before
 * they go on to the parent class's delivery. The queue thread must be stopped before the log and
 * the map are destroyed.
 */
#include "subnets/XSubNet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "devices/Device.h"
#include "devices/LogDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ReplyBuffer.h"
#include "foundation/Subject.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/ProductInfo.h"
#include "platform/Tick.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "XSubNet";

// The field store of every line kind fits this block (the DALI and DMX lines use all of it).
constexpr size_t kSubnetBlock = 472;
constexpr unsigned kUniqueIdField = 2;
constexpr unsigned kStatusField = 10;
// Stands for a node whose serial cannot be read. A serial of zero is a different value, which
// AddSerialNodeId turns away as well.
constexpr uint64_t kNoSerial = ~0ull;

// The feature word of the line's system-message log lines.
constexpr uint32_t kMessageFeature = 0x200004;

// Text-protocol commands the line answers itself.
constexpr uint16_t kQueryDeviceTypesAndAddresses = 100;
constexpr uint16_t kQueryPowerConsumption = 160;
constexpr uint16_t kQueryNumberOfLoads = 162;

// Selection bits of the report collection.
constexpr uint32_t kReportControls = 0x1;
constexpr uint32_t kReportLoads = 0x2;
constexpr uint32_t kReportSubnets = 0x8;

// The layout of the line kind's node class; a kind without one, or with one too
// large for a line's block, gets the DALI line's.
const NodeLayout* SubnetLayout(uint32_t subFamily)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    // The order of the tests matters: the layout is known to be non-null before its last end
    // offset is compared with the block size.
    if (GetNodeClassShape(subFamily, nodeClass, layout) && layout != nullptr && layout->ends[15] <= kSubnetBlock)
        return layout;
    return &kDaliSubnetLayout;
}

// Four bytes in network order as a host value.
uint32_t ReadHalf(const uint8_t* bytes)
{
    // Bytes 01 02 03 04 give 0x01020304. Widening each byte before its shift keeps a top byte of
    // 0x80 or more out of the sign bit of an int.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The records of a propagated history (a length byte and that many bytes each)
// into the line's log while it records.
void PropagateHistory(CXSubNet& subnet, const CXMsg& msg)
{
    const uint8_t* payload = msg.GetPayload();
    const uint32_t size = payload != nullptr ? msg.GetPayloadSize() : 0;
    if (size == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Without a log the walk still runs, so a record with a bad length is reported either way.
    auto* log = dynamic_cast<CLogDE*>(subnet.FindHistoryLog());
    uint32_t at = 0;
    while (at < size) {
        // The payload 02 AA BB 01 CC holds two records: the walk goes from 0 to 3 to 5 and ends
        // there. Since at is below size here, size - at - 1 cannot wrap below zero.
        const uint32_t length = payload[at];
        // A length byte that promises more than the payload holds ends the walk:
        // nothing beyond the payload is read.
        if (length > size - at - 1) {
            DIAG_LOG(kMessageFeature, DL_WARNING, 0,
                     "CXSubNet::MessageFromQ - history record of %u bytes at %u runs past the payload of %u bytes\n",
                     length, at, size);
            break;
        }
        if (log != nullptr && log->GetLoggingMode() != CLogDE::kLogOff)
            log->AddEntry(payload + at + 1, static_cast<uint16_t>(length), 0, 0);
        // The added 1 steps over the length byte, so even a record of length 0 moves the walk
        // forward and the loop must end.
        at += 1 + length;
    }
}
} // namespace

// ---- The history log ------------------------------------------------------------------------

CXNode* CXSubNet::FindHistoryLog() const
{
    // Creation is put off until somebody asks. If CreateHistoryLog gives nothing, the pointer
    // stays empty and the next call tries again.
    if (!m_pHistoryLog) {
        const CXNode* root = GetRootNode();
        // The log gets the name of the tree's root, or an empty name while the line is outside a
        // tree.
        m_pHistoryLog = const_cast<CXSubNet*>(this)->CreateHistoryLog(root != nullptr ? root->GetName() : std::string());
        if (m_pHistoryLog)
            m_pHistoryLog->SetParent(const_cast<CXSubNet*>(this));
    }
    // The line keeps ownership; the returned pointer is good only until DestructorHelper drops the
    // log.
    return m_pHistoryLog.get();
}

// An event never creates the log: the member is tested directly instead of through FindHistoryLog.
// OnEventReported runs in every case, even for a code out of range that was not logged.
void CXSubNet::ReportEvent(uint32_t code, uint16_t parameter)
{
    if (code > DSE_Last) {
        ReportAssert(kModule, __LINE__);
    } else if (m_pHistoryLog) {
        LogToHistory(DaliHistoryWord::Event(code, parameter));
    }
    OnEventReported();
}

// Unlike LogIfHistory, this goes through FindHistoryLog and so may create the log. Having no log
// at all is asserted, while a log that is switched off is a normal, silent return.
void CXSubNet::LogToHistory(uint32_t word)
{
    auto* log = dynamic_cast<CLogDE*>(FindHistoryLog());
    if (log == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (log->GetLoggingMode() == CLogDE::kLogOff)
        return;
    // The word itself carries its origin: the kFromSubnet bit chooses between the line's own
    // source and the source for traffic seen on the line.
    const uint32_t source = (word & DaliHistoryWord::kFromSubnet) ? kOwnSource : kLineSource;
    const bool added = log->AddEntry(&word, sizeof(word), source, 0);
    // The frame was on the line twice.
    if ((word & DaliHistoryWord::kSentTwice) && log->GetLoggingMode() != CLogDE::kLogOff)
        log->AddEntry(&word, sizeof(word), source, 0);
    // The file size is checked once, after the possible second entry, and depends on the first
    // entry alone having been accepted.
    if (added)
        log->CheckLogFileSize();
}

// For callers that must not bring a log into being just by having something to record.
void CXSubNet::LogIfHistory(uint32_t word)
{
    if (m_pHistoryLog)
        LogToHistory(word);
}

// ---- Construction ---------------------------------------------------------------------------

CXSubNet::CXSubNet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    // The line classes take the field store of their kind; the constructors
    // below this one (the settings defaults of a DALI line) already write to it.
    if (GetNodeData() == nullptr)
        InitNodeData(std::make_unique<NodeDataWithBlock<kSubnetBlock>>(this, SubnetLayout(GetSubFamily())));
    // The lock can only be created on an existing subject, so a node without one is passed over.
    if (GetSubject() != nullptr)
        GetSubject()->CreateLock("CXSubNet::m_pcs");
    // A child list that is already in place is kept, with whatever it holds.
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
}

CXSubNet::~CXSubNet()
{
    // A queue thread still running could reach the log while it goes.
    KillThreadAndEvents();
    // With true the helper stops at this class and does not run the queue's helper.
    DestructorHelper(true);
    m_SerialMap.clear();
}

void CXSubNet::DestructorHelper(bool fromDestructor)
{
    m_pHistoryLog.reset();
    if (!fromDestructor)
        CXQueue::DestructorHelper(false);
}

// ---- Node operations ------------------------------------------------------------------------

void CXSubNet::CollectGroupsForRemoval(std::vector<uint32_t>& list)
{
    // Only a DALI line's devices hold groups of their own.
    if (GetSubFamily() == kDaliSubFamily)
        CXQueue::CollectGroupsForRemoval(list);
}

uint32_t CXSubNet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    // The queue class's result is kept and passed on by reference, so the router-missing bit is
    // added to it rather than replacing it.
    uint32_t result = CXQueue::GetProperty(id, value, descriptor, first);
    // A subnet outside a tree has no router to be missing.
    if (GetRootNode() != nullptr)
        AddRouterMissingBit(result);
    return result;
}

uint32_t CXSubNet::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXQueue::SetProperty(id, value, descriptor);
}

// On entry replyLength is the room in the fixed reply, on return the length of the text without
// its terminator. A false return leaves replyLength as it was.
bool CXSubNet::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    const uint16_t command = query.GetCommand();
    // The line lists its children only when the query has no address part one level below the
    // line; otherwise the query falls through to the queue class.
    if (command == kQueryDeviceTypesAndAddresses &&
        query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1) < 0) {
        // The fixed reply is required even when the query also carries a growable one.
        if (reply == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // The buffer starts zeroed, so a line without children yields an empty text and the length
        // count below still finds an end.
        std::vector<char> text(kChildrenReplySize, '\0');
        {
            // The lock covers only the building of the list from the children; the copy into the
            // reply works on the local text after the lock is released.
            CCSLockGuard guard(GetLock(), "CXSubNet::ServiceBrenikNetQuery");
            if (GetChildCount() != 0)
                ListChildrenText(text.data(), text.size());
        }
        size_t length = std::strlen(text.data());
        if (ReplyBuffer* textReply = query.GetTextReply()) {
            // Emptied first, so that the failure return below leaves no earlier text marked as
            // used.
            textReply->SetUsed(0);
            // Room for the longest list a line can give.
            if (textReply->GetCapacity() < kChildrenReplySize)
                textReply->Reserve(static_cast<uint16_t>(kChildrenReplySize));
            // Tested again after the attempt to grow: if there is still no room for the text and
            // its terminator, the query fails instead of giving a shortened list.
            if (textReply->GetData() == nullptr || textReply->GetCapacity() < length + 1)
                return false;
            std::memcpy(textReply->GetData(), text.data(), length + 1);
            textReply->SetUsed(static_cast<uint16_t>(length));
        } else {
            // Without a growable reply the text is cut to the fixed reply.
            length = std::min<size_t>(length, replyLength);
            // With room for 10 bytes, a text of 25 is cut to 10 and gets no terminator, while a
            // text of 4 is followed by a zero at index 4. The caller must therefore go by
            // replyLength.
            std::memcpy(reply, text.data(), length);
            if (length < replyLength)
                reply[length] = 0;
        }
        replyLength = static_cast<uint32_t>(length);
        return true;
    }
    if (command == kQueryPowerConsumption || command == kQueryNumberOfLoads) {
        // A query that names another line of the router is that line's.
        const uint32_t subnet = query.GetSubnetField();
        // The field counts lines from 1 and 0 names none, while ids count from 0: the line with id
        // 2 answers for 0 and 3 and refuses the rest.
        if (subnet != 0 && subnet != GetID() + 1)
            return false;
    }
    return CXQueue::ServiceBrenikNetQuery(query, reply, replyLength);
}

void CXSubNet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters)
{
    CXQueue::GetDiagnosticsData(list, context, counters);
    if ((context & kRepeatedSerialFlag) == 0)
        return;
    // Held through the whole walk, because the loop refers to entries inside the map, which adding
    // or removing a child may change.
    CCSLockGuard guard(GetLock(), "CXSubNet::GetDiagnosticsData");
    for (const auto& [serial, ids] : m_SerialMap) {
        if (ids.size() < 2)
            continue;
        // Each repeated serial gives a group of records, the line first and then its nodes: a
        // serial shared by ids 4 and 9 gives the line, node 4 and node 9.
        list.emplace_back(this, kRepeatedSerialFlag);
        for (const uint32_t id : ids) {
            // A child deleted without passing RemoveSubNode leaves its id behind: no record without a node.
            if (CXNode* child = GetChild(id))
                list.emplace_back(child, kRepeatedSerialFlag);
        }
    }
}

void CXSubNet::CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags)
{
    if (flags & kReportSubnets)
        list.push_back(GroupingRecord{this, 0, {}});
    if ((flags & (kReportControls | kReportLoads)) == 0)
        return;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        // One condition covers both selections, so a child that is a control and a load at once is
        // listed a single time.
        if (((flags & kReportControls) && child->IsControlDevice()) || ((flags & kReportLoads) && child->IsLoadDevice()))
            list.push_back(GroupingRecord{child, 0, {}});
    }
}

bool CXSubNet::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    // The base class comes first: a node it refuses is neither announced nor entered in the serial
    // map.
    if (!CXQueue::AddSubNode(node, flags, changed))
        return false;
    if (CXNode* root = GetRootNode(); root != nullptr && node->IsLoadDevice())
        root->NotifyObservers(kNodeAddedCode, 0, node);
    // This keeps out nodes with no readable serial; AddSerialNodeId itself turns away zero serials
    // and devices with several channels.
    if (GetDeviceSerial(*node) != kNoSerial)
        AddSerialNodeId(node, node->GetID());
    return true;
}

// The notify flag reaches only the base class; the root's observers are told of a removed load
// whatever its value. The removed child is handed back to the caller.
CXNode* CXSubNet::RemoveSubNode(uint32_t address, bool notify)
{
    CXNode* child = CXQueue::RemoveSubNode(address, notify);
    if (child == nullptr)
        return nullptr;
    if (CXNode* root = GetRootNode(); root != nullptr && child->IsLoadDevice())
        root->NotifyObservers(kNodeRemovedCode, 0, child);
    // No test for a missing serial is needed, since removing one that was never entered does
    // nothing.
    RemoveSerialNodeId(GetDeviceSerial(*child), child->GetID());
    return child;
}

std::unique_ptr<CLogDE> CXSubNet::CreateHistoryLog(const std::string& /*name*/)
{
    // With this version in effect FindHistoryLog gives null, so events go unlogged and a direct
    // LogToHistory asserts.
    return nullptr;
}

// ---- System messages ------------------------------------------------------------------------

void CXSubNet::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t data = 0;
    switch (msg.GetCommand()) {
    case SysXStartEmergencyOOBFT:
    case SysXStartEmergencyOOBDT:
        if (GetSubFamily() != kDaliSubFamily) {
            DIAG_LOG(kMessageFeature, DL_DETAIL, 0, "CXSubNet::MessageFromQ - emergency OOB not supported on this subnet\n");
            return;
        }
        [[fallthrough]];
    case SysXDirectLevelLastTP:
    case SysXCallSceneLastTP:
    case SysXStoreSceneFromTempLevels:
    case SysXModifyProportionWithSceneMask:
    case SysXDirectProportionWithSceneMask:
    case SysXCallSceneLEDOnly:
        // Only the presence of the data is tested for these commands; one that lacks it is dropped
        // before delivery.
        if (!msg.GetOperationData(data)) {
            DIAG_LOG(kMessageFeature, DL_DETAIL, 0, "CXSubNet::MessageFromQ - HasParam1 is false, returning");
            return;
        }
        break;
    case SysXPropagateHistory:
        PropagateHistory(*this, msg);
        break;
    case SysXControlHistory:
        // Cleared before the data is read, so a message with a value of 0 or with no data ends a
        // running period.
        m_HistoryControlDeadline = 0;
        if (!msg.GetOperationData(data)) {
            ReportAssert(kModule, __LINE__);
        } else if (data != 0) {
            // A value of 5000 at tick 1000 sets the deadline to 6000. The value must stay below
            // 2^31, because IsHistoryControlActive reads the remaining distance as a signed
            // number.
            m_HistoryControlDeadline = platform::TickCount32() + data;
            // 0 means no deadline: a sum that wraps to it still stands for one.
            if (m_HistoryControlDeadline == 0)
                m_HistoryControlDeadline = 1;
        }
        break;
    default:
        break;
    }
    // The call names the parent class on purpose of dispatch: a virtual call could reach a line
    // class's MessageIn that queues messages, and put this one back in the queue.
    CXParent::MessageIn(msg, replyBuffer);
}

// ---- The serial map -------------------------------------------------------------------------

void CXSubNet::AddSerialNodeId(CXNode* device, uint32_t nodeId)
{
    if (device == nullptr)
        return;
    // A physical device that carries several nodes shares its serial among them.
    if (const auto* info = dynamic_cast<const CProductInfo*>(device->GetProductInfo());
        info != nullptr && info->GetChannelCount() != 1)
        return;
    const uint64_t serial = GetDeviceSerial(*device);
    if (serial == 0 || serial == kNoSerial)
        return;
    CCSLockGuard guard(GetLock(), "CXSubNet::AddSerialNodeId");
    // The lookup creates a missing entry, and the id is then added at once, so no serial is left
    // with an empty list.
    std::vector<uint32_t>& ids = m_SerialMap[serial];
    if (std::find(ids.begin(), ids.end(), nodeId) == ids.end())
        ids.push_back(nodeId);
}

void CXSubNet::RemoveSerialNodeId(uint64_t serial, uint32_t nodeId)
{
    CCSLockGuard guard(GetLock(), "CXSubNet::RemoveSerialNodeId");
    const auto found = m_SerialMap.find(serial);
    if (found == m_SerialMap.end())
        return;
    std::vector<uint32_t>& ids = found->second;
    ids.erase(std::remove(ids.begin(), ids.end(), nodeId), ids.end());
    // Dropping the emptied entry keeps the rule that a stored serial has at least one id. IsUnique
    // depends on it, as an empty list would count as not unique.
    if (ids.empty())
        m_SerialMap.erase(found);
}

// A serial that is not in the map counts as unique, so a new device can be tested before it is
// added.
bool CXSubNet::IsUnique(uint64_t serial) const
{
    CCSLockGuard guard(GetLock(), "CXSubNet::IsUnique");
    const auto found = m_SerialMap.find(serial);
    return found == m_SerialMap.end() || found->second.size() == 1;
}

CXSubNet::SerialNodeMap CXSubNet::GetSerialMap() const
{
    // The caller gets a copy made under the lock and can walk it while children come and go.
    CCSLockGuard guard(GetLock(), "CXSubNet::GetSerialMap");
    return m_SerialMap;
}

uint64_t CXSubNet::GetDeviceSerial(const CXNode& device)
{
    if (!device.HasField(kUniqueIdField) || device.GetFieldLength(kUniqueIdField) < 8)
        return kNoSerial;
    const uint8_t* bytes = device.GetFieldPointer(kUniqueIdField);
    if (bytes == nullptr)
        return kNoSerial;
    // The second group of four bytes is the high half: 00 00 00 01 00 00 00 02 gives
    // 0x0000000200000001.
    return uint64_t{ReadHalf(bytes + 4)} << 32 | ReadHalf(bytes);
}

// ---- Statistics, levels and texts -----------------------------------------------------------

uint32_t CXSubNet::GetRepeatedDevicesCount() const
{
    CCSLockGuard guard(GetLock(), "CXSubNet::GetRepeatedDevicesCount");
    uint32_t count = 0;
    for (const auto& [serial, ids] : m_SerialMap) {
        // Nodes are counted, not serials: three serials with 1, 2 and 3 ids give 5.
        if (ids.size() >= 2)
            count += static_cast<uint32_t>(ids.size());
    }
    return count;
}

// Every figure is added to what stats already holds, so one structure can total several lines; the
// caller must clear it first.
void CXSubNet::GetDevicesStats(DeviceStatistics& stats) const
{
    // GetRepeatedDevicesCount takes the same lock again inside this guard, so the lock has to let
    // one thread enter it twice.
    CCSLockGuard guard(GetLock(), "CXSubNet::GetDevicesStats");
    stats.repeatedSerials += GetRepeatedDevicesCount();
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        ++stats.devices;
        if (child->IsUngrouped())
            ++stats.ungrouped;
        // The length test must stay ahead of the read, as a child may have no four-byte status
        // field.
        if (child->GetFieldLength(kStatusField) >= 4 && (child->GetNodeData()->GetFieldU32(kStatusField, 0) & 0x4))
            ++stats.missing;
        const uint32_t status = child->GetNodeStatus();
        if (status & (1u << 3))
            ++stats.status3;
        if (status & (1u << 25))
            ++stats.status25;
        if (status & (1u << 26))
            ++stats.status26;
        if (child->IsCorvantisDevice() && !child->IsCorvantisWithFascia())
            ++stats.panelsWithoutFascia;
    }
}

void CXSubNet::CollectGroupOutputLevels(std::map<uint32_t, float>& levels) const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        const auto* load = dynamic_cast<const CDevice*>(child);
        if (load == nullptr || !child->IsLoadDevice())
            continue;
        const auto power = static_cast<float>(load->GetLoadPower());
        std::vector<uint32_t> groups;
        child->GetGroups(groups);
        // A load counts in full for each of its groups: a power of 50 in groups 1 and 4 adds 50 to
        // both, so the sum over groups can exceed the line's total. Values already in the map are
        // added to.
        for (const uint32_t group : groups)
            levels[group] += power;
    }
}

// With the deadline at 0x10 and the tick count at 0xFFFFFFF0, the difference is 0x20, so the
// period still runs across the wrap.
bool CXSubNet::IsHistoryControlActive()
{
    if (m_HistoryControlDeadline == 0)
        return false;
    // Ticks wrap: the deadline lies ahead while the distance to it is positive.
    if (static_cast<int32_t>(m_HistoryControlDeadline - platform::TickCount32()) > 0)
        return true;
    // An expired deadline is forgotten, since after enough further ticks the signed distance would
    // turn positive and the period would seem to run again.
    m_HistoryControlDeadline = 0;
    return false;
}

std::string CXSubNet::GetDeviceAddressText(uint32_t deviceId) const
{
    if (const CXNode* child = GetChild(deviceId))
        return child->GetNameAtAddress();
    const CXNode* router = GetParent();
    if (router == nullptr)
        return std::string();
    char text[40];
    std::snprintf(text, sizeof text, "%u.%u.%u", router->GetID() + 1, GetID() + 1, deviceId + 1);
    return text;
}

bool CXSubNet::HasUngroupedSensor() const
{
    if (GetSubFamily() != kDaliSubFamily)
        return false;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        const uint32_t kind = child->GetSubFamily();
        if (std::find(std::begin(kSensorKinds), std::end(kSensorKinds), kind) != std::end(kSensorKinds) &&
            child->IsUngrouped())
            return true;
    }
    return false;
}

void CXSubNet::LogBytes(const uint8_t* bytes, uint32_t length) const
{
    // A null pointer is accepted together with a length of 0, which logs as "[0]".
    if (bytes == nullptr && length != 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Tested before the text is built, so a line whose detail logging is off does not pay for the
    // formatting.
    if (!DiagShouldLog(DF_SUBNETS, DL_DETAIL))
        return;
    char part[16];
    std::snprintf(part, sizeof part, "[%u]", length);
    std::string text = part;
    // The bytes 01 FF come out as "[2],01,FF".
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, ",%02X", static_cast<unsigned>(bytes[i]));
        text += part;
    }
    text += "\n";
    DiagLog(DF_SUBNETS, DL_DETAIL, 0, "%s", text.c_str());
}

bool CXSubNet::DeliverGroupMessage(CXMsg& msg)
{
    const uint32_t group = msg.GetGroup();
    std::vector<CXNode*> children;
    if (GetChildList() != nullptr)
        GetChildren(children);
    // The result tells whether at least one device handled the message. In the loop the device's
    // call stands before the or, so an earlier success does not keep later devices from getting
    // the message.
    bool handled = false;
    for (CXNode* child : children) {
        auto* device = dynamic_cast<CDevice*>(child);
        if (device == nullptr || !(device->HasLevelParameters() || device->IsControlDevice()))
            continue;
        // Group 0xFFFF addresses every suitable device, so membership is not asked for.
        if (group != 0xFFFF && !device->IsInGroup(group, 1))
            continue;
        // The device's own first-command flag, as its message entry would pass it.
        handled = device->HandleLightingMessage(msg, device->GetFirstCommandFlag()) || handled;
    }
    return handled;
}
