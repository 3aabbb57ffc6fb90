// CXNode, design half: conflicts and sync equivalence, and the design-side
// operations of the node interface (matching and upload, versions, data
// requests, properties, JSON, export, diagnostics). Most of them give the base
// answer here; their full behaviour comes with the design side.
#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <arpa/inet.h>

#include <rapidjson/document.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/UserDialogs.h"
#include "foundation/EAN13Type.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/Win32File.h"
#include "model/ApplicationState.h"
#include "model/DiagnosticsRecord.h"
#include "model/ExportFileName.h"
#include "model/GroupingRecord.h"
#include "model/Legacy42xNode.h"
#include "model/DaliRandomAddress.h"
#include "model/CachingCounters.h"
#include "model/NodeData.h"
#include "model/NodeServices.h"
#include "model/ProcessGlobals.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "model/SupportedProperties.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenField.h"
#include "model/VarLenFields.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/Entity.h"
#include "model/NodeCatalogue.h"
#include "settings/JSONObject.h"
#include "settings/JsonEncodings.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "platform/Utf16.h"

namespace {
constexpr const char* kModule = "XNode_w.cpp";
constexpr unsigned kFieldCRC = 14;
constexpr unsigned kFieldMatchAddress = 15;
// Option bit of the application state under which a computed CRC is remembered.
constexpr uint32_t kOptionRememberCRC = 0x20000;

// The GUID in host order; 0 for a node whose layout has no field 13.
uint64_t GuidOf(const CXNode& node)
{
    const uint8_t* bytes = node.GetGuid();
    if (bytes == nullptr)
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

uint32_t CRCOf(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kFieldCRC) < 4)
        return 0;
    return data->GetFieldU32(kFieldCRC, 0);
}
} // namespace

// ---- Conflicts and sync ---------------------------------------------------------

bool CXNode::ConflictsWith(const CXNode* other) const
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint64_t mine = GuidOf(*this);
    const uint64_t theirs = GuidOf(*other);
    if (mine != 0 && theirs != 0 && mine != theirs) {
        // The text shows the low words, as the log readers know it.
        DIAG_LOG(0x1000001, DL_ERROR, 0, "ConflictsWith: ID: %u, guid_a:%08x != %08xguid_b",
                 static_cast<unsigned>(GetID()), static_cast<unsigned>(mine), static_cast<unsigned>(theirs));
    }
    // A different GUID is told, but is no conflict of its own.
    return false;
}

bool CXNode::IsInConflictWith(const CXNode* other) const
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (DiffersFrom(other))
        return true;
    if (!ChecksConflicts() || GuidOf(*this) != GuidOf(*other))
        return false;
    const uint32_t mine = CRCOf(*this);
    const uint32_t theirs = CRCOf(*other);
    return mine != 0 && theirs != 0 && mine != theirs;
}

bool CXNode::ConflictsOrDiffers(const CXNode* other) const
{
    return ConflictsWith(other) || IsInConflictWith(other);
}

bool CXNode::IsSyncEquivalent(CXNode* other)
{
    if (other == nullptr || GetFieldLength(kFieldCRC) < 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    auto ensureCRC = [](CXNode& node, const char* text) {
        if (!node.HasFlag(CRCValid) || CRCOf(node) == 0 || node.m_bCRCStale) {
            node.LogWithNodeInfo(0x400001, DL_DETAIL, false, text);
            // A valid flag over a CRC of 0 holds no CRC: compute it for real.
            node.SetFlag(CRCValid, false);
            node.UpdateCRC(0);
        }
    };
    ensureCRC(*this, "IsSyncEquivalent - Computing HashCode - should have already been computed");
    ensureCRC(*other, "IsSyncEquivalent - Computing HashCode on pNode - should have already been computed");
    return CRCOf(*this) == CRCOf(*other);
}

uint32_t CXNode::GetCachedCRC(bool force)
{
    // Only a forced CRC is remembered, and only while the option asks for it.
    if (force && GetApplicationState().HasOptionBits(kOptionRememberCRC)) {
        if (m_CachedCRC == 0)
            m_CachedCRC = ComputeCRC(true, 0);
        return m_CachedCRC;
    }
    return ComputeCRC(force, 0);
}

// ---- Data requests and the cache queue -------------------------------------------------

namespace {
namespace requests {
// Commands and the bits of their parameter that the requests read.
constexpr uint16_t kCmdBrowseGet = 7;            // SysXUIBrowseGet
constexpr uint32_t kOpBrowseAll = 0x7FFFF;       // SysXUIBrowseGet, every field
constexpr uint32_t kOpReplyAll = 0x9FFFF;        // SysXUIBrowseReply, every field
constexpr uint32_t kOpVarLenAll = 0x76FFFF;      // SysXBrowseGetVarLenField, every field
constexpr uint32_t kOpSyncFields = 0x76000;      // SysXUIBrowseGet, fields 13 and 14
constexpr uint32_t kOpSyncReply = 0x96000;
constexpr uint16_t kParamCachedFields = 0xB1FF;  // fields a cached node already holds
constexpr uint16_t kParamOnce = 0x4000;          // a request that is never queued twice
constexpr uint32_t kRootSubFamily = 1;           // the system root asks without being discovered
// The feature words of the request logs.
constexpr DiagnosticsFeatureWord kTransportLog = DF_TRANSPORT | 0x10000000;
constexpr DiagnosticsFeatureWord kRequestLog = DF_NODES | 0x4000;
// The reply descriptor after a request's operation words: an address word
// follows, Operation and data word present, 16 bytes long.
constexpr uint32_t kReplyDescriptorHeader = 0x80600010;
constexpr uint32_t kReplyDescriptorBytes = 16;
// The most requests one drain sends.
constexpr size_t kMaxSentPerService = 127;
constexpr uint32_t kFamilyRoot = 3;
constexpr uint32_t kFamilyRouter = 17;
constexpr uint32_t kStatusMissing = 0x4;
constexpr unsigned kFieldStatus = 10;

// Progress types a step advances: the caching progress, and the updating,
// reading and saving operations that count their nodes the same way.
constexpr uint32_t kSteppedProgressTypes[] = {484, 1249, 1494, 1495, 1497};

std::atomic<uint32_t> g_BrowseRequestLimit{CXNode::kInitialBrowseRequestLimit};

// Raised, never lowered here: every router online must be able to answer at once.
void RaiseBrowseRequestLimit(uint32_t atLeast)
{
    uint32_t now = g_BrowseRequestLimit.load(std::memory_order_relaxed);
    while (now < atLeast && !g_BrowseRequestLimit.compare_exchange_weak(now, atLeast, std::memory_order_relaxed)) {
    }
}

void SetMessageLength(SysXMsg* words, uint32_t bytes)
{
    words[0] = (words[0] & ~SYSX_HDR_LENGTH) | (bytes & SYSX_HDR_LENGTH);
}
} // namespace requests
} // namespace

uint32_t CXNode::GetBrowseRequestLimit()
{
    return requests::g_BrowseRequestLimit.load(std::memory_order_relaxed);
}

void CXNode::SetBrowseRequestLimit(uint32_t limit)
{
    // A limit of 0 would hold every browse request back and split nothing.
    requests::g_BrowseRequestLimit.store(std::max(limit, 1u), std::memory_order_relaxed);
}

size_t CXNode::GetCacheQueueMessageCount()
{
    ProcessGlobals& globals = GetProcessGlobals();
    CCSLockGuard guard(&globals.m_csToBeCached, "CXNode::GetCacheQueueMessageCount");
    return globals.CacheRequestQueue.Count();
}

void CXNode::RequestFields(uint16_t mask, uint32_t /*context*/)
{
    if (!HasFlag(Discovered))
        return;
    const uint32_t parameter = mask & 0xE00u;
    RequestData(SysXMakeOperation(requests::kCmdBrowseGet, parameter), SysXMakeOperation(9, parameter), false);
}

void CXNode::RequestData(uint32_t operation, uint32_t replyOperation, bool forChildren, CXNode* viaRouter,
                         uint32_t dataWord)
{
    if (m_pSystemRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const CApplicationState& state = GetApplicationState();
    // A design file being read brings its own data.
    if (state.HasOptionBits(kOptionLoadingDesign))
        return;
    if (!HasFlag(Discovered) && GetSubFamily() != requests::kRootSubFamily) {
        DIAG_LOG(requests::kTransportLog, DL_DETAIL, 0, "CXNode::RequestData called on non-cacheable node");
        return;
    }
    const uint16_t command = static_cast<uint16_t>(operation >> 16);
    const uint16_t parameter = static_cast<uint16_t>(operation);
    if (state.HasOptionBits(kOptionCachingFinished) && (parameter & requests::kParamCachedFields))
        DIAG_LOG(requests::kRequestLog, DL_INFO, 0,
                 "\x1b" "35mWARNING - Caching after evaluation should have cached everything by now!^Have routers "
                 "come online after the caching evaluation and/or reprogramming?");
    if (HasFlag(Cached) && command == requests::kCmdBrowseGet && (parameter & requests::kParamCachedFields))
        LogWithNodeInfo(requests::kRequestLog, DL_DETAIL, false, "RequestData called on cached node");
    if (parameter & requests::kParamOnce) {
        if (forChildren && HasFlag(AllChildrenRequested) && !HasFlag(RepeatRequest)) {
            DIAG_LOG(requests::kRequestLog, DL_DETAIL, 0, "RequestData cache all children already requested @ %s",
                     GetAddressPath().c_str());
            return;
        }
        if (!forChildren && HasFlag(DataRequested)) {
            DIAG_LOG(requests::kRequestLog, DL_DETAIL, 0, "RequestData cache already requested @ %s",
                     GetAddressPath().c_str());
            return;
        }
    }

    const uint32_t count = forChildren ? GetExpectedChildCount() : 1;
    if (count == 0)
        return;
    requests::RaiseBrowseRequestLimit(m_pSystemRoot->GetExpectedChildCount());
    const uint32_t limit = std::max(GetBrowseRequestLimit(), 1u);
    // The last piece of a split request reaches the highest child address.
    const uint32_t highest = GetMaxChildren() == 0xFFFF ? 0xFFFE : GetMaxChildren();

    ProcessGlobals& globals = GetProcessGlobals();
    CachingCounters& counters = GetCachingCounters();
    uint64_t start = 0; // 64 bits: start + limit never wraps
    uint32_t remaining = count;
    bool split = false;
    while (remaining != 0) {
        uint32_t pieceCount = remaining;
        uint64_t end = highest;
        if (forChildren && (remaining > limit || split)) {
            if (start > highest) {
                // The announced children do not fit the addresses left: what is left cannot be asked for.
                ReportAssert(kModule, __LINE__);
                return;
            }
            split = true;
            // A piece that would reach the highest address is the last one.
            if (remaining > limit && start + limit < highest) {
                end = start + limit;
                pieceCount = limit;
            }
        }

        SysXMsgBuffer buffer{};
        const uint16_t addressBytes = BuildAddress(buffer.data(), forChildren);
        if (addressBytes < 4) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        if (viaRouter != nullptr && addressBytes >= 8)
            buffer[1] = (buffer[1] & ~SYSX_ADDR_ROUTER_MASK) | (viaRouter->GetID() & SYSX_ADDR_ROUTER_MASK);
        if (split) {
            // The child level becomes the range start; its end word follows the chain.
            const size_t childWord = addressBytes / 4u - 1u;
            buffer[childWord] = (static_cast<uint32_t>(start) & SYSX_ADDR_NODE_MASK) | SYSX_ADDR_RANGE;
            buffer[childWord + 1] = static_cast<uint32_t>(end) & SYSX_ADDR_NODE_MASK;
            requests::SetMessageLength(buffer.data(), addressBytes + 4u);
        }
        CXMsg msg;
        if (!msg.ChangeTree(buffer.data(), false)) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        msg.AddOperation(operation);
        if (dataWord != 0)
            msg.AddOperationData(dataWord);
        if (parameter == 0)
            DIAG_LOG(requests::kTransportLog, DL_DETAIL, 0, "RequestData - Requesting data with Param == 0\n");
        // Where the reply goes and what it is: the routers answer to the local router.
        const uint32_t length = msg.GetLength();
        if (length + requests::kReplyDescriptorBytes > SYSXMSGSIZE_MAX) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        SysXMsg* descriptor = buffer.data() + length / 4u;
        descriptor[0] = requests::kReplyDescriptorHeader;
        // The local router's id: the low 24 bits of its address read as a
        // number, as every router id is (the query answers the stored word).
        descriptor[1] = IPv4::FromStored(GetLocalNodeAddress()).GetRouterId();
        descriptor[2] = replyOperation;
        descriptor[3] = 0;
        requests::SetMessageLength(buffer.data(), length + requests::kReplyDescriptorBytes);

        auto request = std::make_unique<CXMsg>();
        if (!request->ChangeTree(buffer.data(), true)) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        const bool browse = command == requests::kCmdBrowseGet;
        if (browse) {
            request->SetExpectedReplies(pieceCount);
            TraceSysXMsgToLog(*request, requests::kTransportLog, "RequestData - ");
        }
        // The counters change with the queue, under its lock: the transport
        // thread lowers QERCT as it sends.
        CachingCounters::Values before;
        CachingCounters::Values after;
        {
            CCSLockGuard guard(&globals.m_csToBeCached, "CXNode::RequestData");
            if (browse) {
                before = counters.GetValues();
                counters.AddQueued(pieceCount);
                after = counters.GetValues();
            }
            globals.CacheRequestQueue.Push(std::move(request));
        }
        if (browse) {
            DIAG_LOG(requests::kTransportLog, DL_DETAIL, 0, "RequestData - QERCT: %u, EBR: %u\n",
                     static_cast<unsigned>(before.QERCT), static_cast<unsigned>(pieceCount));
            DIAG_LOG(requests::kTransportLog, DL_DETAIL, 0, "RequestData - AccumExpReplies: %u\n",
                     static_cast<unsigned>(after.AccumExpReplies));
        }
        start = end + 1;
        remaining -= pieceCount;
    }
}

bool CXNode::ServiceCacheQueue(CXNode* node)
{
    if (node == nullptr || node->m_pSystemRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!node->IsLive())
        ReportAssert(kModule, __LINE__);

    // The requests leave the queue under its lock and are sent after it is
    // let go: the transport's message entry may take the global system lock
    // or a node lock, which come before the queue's lock.
    ProcessGlobals& globals = GetProcessGlobals();
    CachingCounters& counters = GetCachingCounters();
    std::vector<std::unique_ptr<CXMsg>> batch;
    bool empty = false;
    {
        CCSLockGuard guard(&globals.m_csToBeCached, "CXNode::ServiceCacheQueue");
        const uint32_t limit = GetBrowseRequestLimit();
        size_t taken = 0;
        while (taken < requests::kMaxSentPerService && globals.CacheRequestQueue.Count() != 0) {
            if (!counters.MayRelease(limit))
                break;
            std::unique_ptr<CXMsg> request = globals.CacheRequestQueue.PopFront();
            ++taken;
            if (request == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            uint32_t operation = 0;
            if (!request->TryGetOperation(operation)) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            if ((operation >> 16) == requests::kCmdBrowseGet) {
                const uint32_t replies = request->GetExpectedReplies();
                counters.AddSent(replies);
                const CachingCounters::Values now = counters.GetValues();
                DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "ServiceCacheQueue - GE: %u, BrowseRequests: %u",
                         static_cast<unsigned>(replies), static_cast<unsigned>(now.BrowseRequests));
                DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "ServiceCacheQueue - aft - Queued: %u, Expected: %d\n",
                         static_cast<unsigned>(now.QERCT), static_cast<int>(now.Expected));
            }
            batch.push_back(std::move(request));
        }
        empty = globals.CacheRequestQueue.Count() == 0;
    }
    for (std::unique_ptr<CXMsg>& request : batch) {
        TraceSysXMsgToLog(*request, requests::kTransportLog, "SCQ - ");
        // The transport copies the words; the request goes with the batch.
        node->SendToTransport(*request, Send_Routers);
    }
    return empty;
}

void CXNode::CleanUpCacheQueue(CXNode* node)
{
    if (node == nullptr || !node->IsLive()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ProcessGlobals& globals = GetProcessGlobals();
    CachingCounters& counters = GetCachingCounters();
    CCSLockGuard guard(&globals.m_csToBeCached, "CXNode::CleanUpCacheQueue");
    while (globals.CacheRequestQueue.Count() != 0) {
        std::unique_ptr<CXMsg> request = globals.CacheRequestQueue.PopFront();
        if (request == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // A dropped browse request brings no replies: it leaves QERCT too.
        uint32_t operation = 0;
        if (request->TryGetOperation(operation) && (operation >> 16) == requests::kCmdBrowseGet)
            counters.DropQueued(request->GetExpectedReplies());
    }
}

void CXNode::RequestBrowseRange()
{
    RequestData(requests::kOpBrowseAll, requests::kOpReplyAll, false);
    if (GetVarLenFields() != nullptr) {
        RequestData(requests::kOpVarLenAll, requests::kOpReplyAll, false);
        SetFlag(DataRequested, true);
    }
}

bool CXNode::RequestSyncVerify()
{
    if (!HasFlag(RequestSyncVerifyFlag))
        return false;
    DIAG_LOG(DF_SYNC | 0x8000, DL_WARNING, 0, "Resquested sync verify on node %s (oref: %u)",
             GetNameAtAddress().c_str(), static_cast<unsigned>(GetID()));
    SetFlag(DataRequested, false);
    CXNode* router = m_pRoot != nullptr ? GetRouterNode() : nullptr;
    RequestData(requests::kOpSyncFields, requests::kOpSyncReply, false, router);
    UpdateCRC(0);
    SetFlag(RequestSyncVerifyFlag | SyncVerified, false);
    return HasFlag(RequestSyncVerifyFlag);
}

std::unique_ptr<SysXMsgBuffer> CXNode::NewMessageToMe(uint32_t context) const
{
    // A whole-message buffer: the address builders of the logic classes and
    // the message builders the caller goes on with assume that capacity.
    auto buffer = std::make_unique<SysXMsgBuffer>();
    buffer->fill(0);
    uint32_t value = context;
    const uint16_t addressBytes = BuildAddressEx(buffer->data(), &value, false);
    requests::SetMessageLength(buffer->data(), addressBytes + 4u);
    return buffer;
}

bool CXNode::IsMissingInTree() const
{
    for (const CXNode* node = this; node != nullptr; node = node->GetParent()) {
        // A node without a status field (the root) is never Missing.
        if (node->GetFieldLength(requests::kFieldStatus) >= 4 && (node->GetNodeStatus() & requests::kStatusMissing))
            return true;
    }
    return false;
}

bool CXNode::GetRouterStatus(uint32_t& status) const
{
    for (const CXNode* node = this; node != nullptr; node = node->GetParent()) {
        if (node->GetFamily() == requests::kFamilyRoot)
            return false;
        if (node->GetFamily() == requests::kFamilyRouter) {
            status = node->GetNodeStatus();
            return true;
        }
    }
    ReportAssert(kModule, __LINE__);
    return false;
}

void ProgressStep(uint32_t steps)
{
    if (steps == 0)
        return;
    CProgressInfo& progress = GetProgressInfo();
    const ProgressState state = progress.GetState();
    if (state == PS_Idle || state == PS_Finish)
        return;
    const uint32_t type = progress.GetType();
    if (std::find(std::begin(requests::kSteppedProgressTypes), std::end(requests::kSteppedProgressTypes), type) ==
        std::end(requests::kSteppedProgressTypes))
        return;
    progress.IncrementValue(steps);
}

// ---- Copying to the live side ----------------------------------------------------------

namespace {
namespace copying {
// Writes each variable-length field of the source into the target's field at
// the same position, where the target has one.
void CopyVarLenByPosition(const CXNode& source, CXNode& target)
{
    const CVarLenFields* from = source.GetVarLenFields();
    CVarLenFields* to = target.GetVarLenFields();
    if (from == nullptr || to == nullptr)
        return;
    const size_t count = std::min(from->GetCount(), to->GetCount());
    for (size_t i = 0; i < count; ++i) {
        const CVarLenField* mine = from->GetField(i);
        CVarLenField* theirs = to->GetField(i);
        if (mine != nullptr && theirs != nullptr && theirs->DiffersFrom(*mine))
            theirs->Assign(*mine);
    }
}
} // namespace copying
} // namespace

void CXNode::CopyDataTo(CXNode* target, bool keepNewerTimeStamp) const
{
    if (target == nullptr || target == this) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    NodeData* mine = GetNodeData();
    NodeData* theirs = target->GetNodeData();
    if (mine != nullptr && theirs != nullptr && mine->GetLayout() != nullptr && theirs->GetLayout() != nullptr &&
        std::memcmp(mine->GetLayout()->ends, theirs->GetLayout()->ends, sizeof(mine->GetLayout()->ends)) == 0) {
        std::memcpy(theirs->GetBlock(), mine->GetBlock(), mine->GetDataSize());
        target->m_bCRCStale = m_bCRCStale;
        target->FieldBytesWritten(0, static_cast<uint16_t>(mine->GetDataSize() - 1));
        // The configuration has to reach the target's router.
        target->MarkFieldsChanged(0x31FF);
    }
    if (keepNewerTimeStamp && m_TimeStamp >= target->m_TimeStamp)
        target->m_TimeStamp = m_TimeStamp;
    copying::CopyVarLenByPosition(*this, *target);
}

void CXNode::HandOverTo(CXNode* target)
{
    if (target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode::CopyDataTo(target, false);
    // The target stands in for this node from now on: known, read and complete.
    uint32_t flags = m_Flags | Discovered | Cached | CachedAllChildren;
    flags = IsLoadDevice() ? (flags | LoadDevice) : (flags & ~LoadDevice);
    flags = (flags & ~(Design | CRCValid)) | (target->m_Flags & (Design | CRCValid));
    m_Flags = flags;
    target->m_Flags = m_Flags.load(std::memory_order_relaxed) & ~UnderConstruction;
}

bool CXNode::CopyVariableFields(const CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (node != this)
        copying::CopyVarLenByPosition(*node, *this);
    m_bCRCStale = true;
    return true;
}

// ---- Matching and upload -------------------------------------------------------------------

namespace {
namespace matching {
constexpr uint16_t kConfigurationMask = 0x31FF;
constexpr uint16_t kMatchAddressMask = 1u << kFieldMatchAddress;
constexpr unsigned kFieldUniqueId = 2;
constexpr unsigned kFieldName = 8;
constexpr uint64_t kNoUniqueId = ~0ull;
// A unique id that stands for "not read yet": it never matches.
constexpr uint64_t kPlaceholderUniqueId = 0x0000000000FFFFFEull;
constexpr uint32_t kFamilyRouter = 17;
constexpr uint32_t kFamilyDomain = 18;
// Keys of this kind come with their device and are never created on their own.
constexpr uint32_t kSubFamilyNeverCreated = 96;
// Status bit of classes whose nodes are never paired.
constexpr uint32_t kStatusNotMatchable = 0x8000;
constexpr uint32_t kNoGroup = 0xFFFF;

bool IsMatchedState(uint32_t s)
{
    return s >= 2 && s <= 14;
}
bool IsMatchedById(uint32_t s)
{
    return s == 2 || s == 3 || s == 9;
}
bool IsMatchedByAddress(uint32_t s)
{
    return s == 4 || s == 5 || s == 10;
}

// Routers of both families count: the router node's class is of family 18.
bool IsRouterNode(const CXNode& node)
{
    return node.GetFamily() == kFamilyRouter || node.GetFamily() == kFamilyDomain;
}

CXNode* RouterOf(const CXNode& node)
{
    if (node.GetLevel() < 2 || node.GetRootNode() == nullptr)
        return nullptr;
    return node.GetAncestorAtLevel(2);
}

// Nodes below routers are paired only below a pair of routers.
bool RoutersAllowMatch(const CXNode& node, const CXNode& other)
{
    CXNode* mine = RouterOf(node);
    if (mine == nullptr)
        return false;
    if (IsRouterNode(node))
        return true;
    CXNode* theirs = RouterOf(other);
    return theirs != nullptr && mine->GetMatchedNode() == theirs;
}

// Whether no other child of the node's subnet carries its unique id. Ids 0 and
// all ones are never counted.
bool IsUniqueInParent(const CXNode& node)
{
    CXParent* parent = node.GetParent();
    const uint64_t id = node.GetUniqueID();
    if (parent == nullptr || id == 0 || id == kNoUniqueId)
        return true;
    CCSLockGuard guard(parent->GetLock(), "CXNode::CheckAutoMatch");
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    return std::none_of(children.begin(), children.end(),
                        [&](const CXNode* child) { return child != &node && child->GetUniqueID() == id; });
}

// The comparison of the match by id.
bool UniqueIdsMatch(const CXNode& node, const CXNode& candidate)
{
    const uint64_t s = node.GetUniqueID();
    const uint64_t t = candidate.GetUniqueID();
    if (s == kPlaceholderUniqueId)
        return false;
    uint64_t mine = s;
    uint64_t theirs = t;
    if (node.IsLoadDevice() && candidate.IsLoadDevice()) {
        uint32_t randomMine = 0;
        uint32_t randomTheirs = 0;
        const bool haveMine = GetDaliRandomAddress(node, randomMine);
        const bool haveTheirs = GetDaliRandomAddress(candidate, randomTheirs);
        if (s != t || s == kNoUniqueId) {
            // Without the ids, a DALI device is known by its random address.
            if (!haveMine || !haveTheirs)
                return false;
            mine = randomMine;
            theirs = randomTheirs;
        } else if (s != 0 && node.GetProductWord() > 1) {
            // The channels of one device share its id; the random address tells them apart.
            mine = s + (uint64_t{randomMine & 0xFu} << 24);
            theirs = t + (uint64_t{randomTheirs & 0xFu} << 24);
        }
    }
    return mine == theirs && mine != kNoUniqueId;
}

// Lets the pair go without ClearMatch, which would delete a twin in state 11.
void ReleasePair(CXNode& node)
{
    CXNode* partner = node.GetMatchedNode();
    if (partner == nullptr)
        return;
    if (partner->GetMatchedNode() == &node)
        partner->SetMatchState(1);
    node.SetMatchState(1);
}

// Clears the matches of both nodes and of their old partners before they are
// paired. Nodes already paired with each other are only released: clearing
// them would delete one of them in state 11. False when a clearing took one of
// the two away.
bool ClearForPairing(CXNode& node, CXNode& other)
{
    if (node.GetMatchedNode() == &other || other.GetMatchedNode() == &node) {
        ReleasePair(node);
        ReleasePair(other);
    }
    CXNode* oldMine = node.GetMatchedNode();
    CXNode* oldTheirs = other.GetMatchedNode();
    node.ClearMatch();
    if (IsNodeAlive(&other) != nullptr)
        other.ClearMatch();
    for (CXNode* old : {oldMine, oldTheirs}) {
        if (old != nullptr && old != &node && old != &other && IsNodeAlive(old) != nullptr)
            old->ClearMatch();
    }
    return IsNodeAlive(&node) != nullptr && IsNodeAlive(&other) != nullptr;
}

void Pair(CXNode& node, CXNode& other, uint32_t state)
{
    node.SetMatchedNode(&other);
    other.SetMatchedNode(&node);
    node.SetMatchState(state);
    other.SetMatchState(state);
}

// Writes the other node's whole field n into the node's (as far as both reach).
void CopyWholeField(const CXNode& from, CXNode& to, unsigned n, bool update)
{
    if (!from.HasField(n) || !to.HasField(n))
        return;
    const uint16_t length = std::min(from.GetFieldLength(n), to.GetFieldLength(n));
    const uint16_t first = to.GetNodeData()->GetFieldOffset(n);
    SetFieldResult result;
    to.SetField(result, n, from.GetFieldPointer(n), update, first, static_cast<uint16_t>(first + length - 1));
}

uint32_t CompatibleSubFamily(const CXNode& node)
{
    const CEntity* info = node.GetProductInfo();
    return info != nullptr ? info->GetEffectiveSubFamily() : node.GetSubFamily();
}

std::string FieldText(const CXNode& node, unsigned n)
{
    const auto* text = reinterpret_cast<const char*>(node.GetFieldPointer(n));
    return text != nullptr ? std::string(text, strnlen(text, node.GetFieldLength(n))) : std::string();
}
} // namespace matching

// The windows show a question on the main thread and wait there for the
// answer; the main thread may need the global lock or a node lock before it
// gets that far. So the calling thread lets go of every hold it has on the
// global lock and on the node locks along the nodes' lines (the caller's holds
// included) while the question is up, and takes them back afterwards: the
// global lock first, then the node locks from the root down, each as deep as
// before and under the hint it had. What was read under them before the
// question must be looked at again after it.
DialogAnswer AskWithLocksLetGo(std::initializer_list<const CXNode*> lines, const std::string& text,
                               const std::string& caption, DialogIcon icon, DialogButtons buttons,
                               DialogAnswer defaultAnswer)
{
    struct Hold {
        CCSLock* lock;
        std::string hint;
        int depth;
    };
    std::vector<Hold> holds; // in the order they are taken back
    auto letGo = [&holds](CCSLock* lock) {
        // A lock met twice on the lines is no longer held the second time.
        if (lock == nullptr || !lock->IsHeldByCurrentThread())
            return;
        Hold hold{lock, lock->GetLockHint(), 0};
        while (lock->IsHeldByCurrentThread() && lock->Unlock())
            ++hold.depth;
        holds.push_back(std::move(hold));
    };
    letGo(&CXNode::GetGlobalLock());
    for (const CXNode* node : lines) {
        std::vector<CCSLock*> line;
        for (const CXNode* at = node; at != nullptr; at = at->GetParent())
            line.push_back(at->GetLock());
        if (node != nullptr && node->GetRootNode() != nullptr)
            line.push_back(node->GetRootNode()->GetLock());
        for (auto it = line.rbegin(); it != line.rend(); ++it)
            letGo(*it);
    }

    const DialogAnswer answer = GetUserDialogs().Ask(text, caption, icon, buttons, defaultAnswer);

    for (const Hold& hold : holds) {
        for (int level = 0; level < hold.depth; ++level) {
            if (!hold.lock->Lock(hold.hint.c_str(), -1))
                ReportAssert(kModule, __LINE__);
        }
    }
    return answer;
}
} // namespace

void CXNode::SetMatchState(uint32_t state)
{
    m_MatchState = state;
    if (state <= 1)
        CXNode::SetMatchedNode(nullptr);
    NotifyObservers(ONT_UpdateNode, 0);
}

bool CXNode::SetMatchedNode(CXNode* node)
{
    if (node != nullptr && m_pMatchedNode != nullptr)
        return false;
    m_pMatchedNode = node;
    NodeData* data = GetNodeData();
    if (HasFlag(DesignOnly) && data != nullptr && (data->GetPresentMask() & matching::kMatchAddressMask)) {
        // The partner's address is kept with the design, so that the match can be restored.
        const uint16_t length = data->GetFieldLength(kFieldMatchAddress);
        uint8_t* field = length != 0 ? data->GetFieldData(kFieldMatchAddress) : nullptr;
        if (field == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            std::memset(field, 0xFF, length);
            if (node != nullptr) {
                SysXMsgBuffer address{};
                const uint16_t bytes = node->BuildAddress(address.data(), false);
                std::memcpy(field, address.data(), std::min<size_t>(bytes, length));
            }
            FieldChanged(matching::kMatchAddressMask);
        }
    }
    return true;
}

void CXNode::ClearMatchAddress()
{
    NodeData* data = GetNodeData();
    if (data == nullptr || !(data->GetPresentMask() & matching::kMatchAddressMask))
        return;
    if (data->GetFieldLength(kFieldMatchAddress) == 0)
        ReportAssert(kModule, __LINE__);
    else
        data->ClearField(kFieldMatchAddress);
    FieldChanged(matching::kMatchAddressMask);
}

void CXNode::RestoreMatch(CXNode* root)
{
    NodeData* data = GetNodeData();
    if (data == nullptr || !(data->GetPresentMask() & matching::kMatchAddressMask))
        return;
    const uint16_t length = data->GetFieldLength(kFieldMatchAddress);
    const uint8_t* field = length >= 4 ? data->GetFieldData(kFieldMatchAddress) : nullptr;
    if (field == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t header = 0;
    std::memcpy(&header, field, sizeof(header));
    if (header == 0 || header == 0xFFFFFFFF)
        return;
    SysXMsgBuffer address{};
    std::memcpy(address.data(), field, std::min<size_t>(length, sizeof(address)));
    CXMsg msg;
    if (!msg.ChangeTree(address.data(), false))
        return;
    CXNode* node = msg.FindAddressedNode(root);
    if (node != nullptr && node != this)
        node->MatchWith(this, true, nullptr);
}

bool CXNode::ClearMatch()
{
    CXNode* partner = m_pMatchedNode;
    if (partner != nullptr) {
        partner->SetMatchState(1);
        // The twin that the upload created goes with the match.
        if (m_MatchState == 11) {
            if (CXParent* parent = partner->GetParent())
                parent->DeleteChildByID(partner->GetID(), 6);
            else
                ReportAssert(kModule, __LINE__);
        }
    }
    SetMatchState(1);
    m_pMatchedNode = nullptr;
    if (m_pParent != nullptr)
        m_pParent->UpdateUploadState();
    return true;
}

bool CXNode::IsMatched(bool ancestorsOnly) const
{
    if (m_pParent != nullptr) {
        if (!m_pParent->IsMatched(false))
            return false;
        if (ancestorsOnly)
            return true;
    }
    return m_pMatchedNode != nullptr;
}

bool CXNode::IsMatchedWith(const CXNode* node) const
{
    return node != nullptr && m_pMatchedNode == node && matching::IsMatchedState(m_MatchState) &&
           node->m_pMatchedNode == this;
}

bool CXNode::IsSameKindAs(const CXNode* node) const
{
    if (node == nullptr)
        return false;
    if ((GetStatusBits() & matching::kStatusNotMatchable) || (node->GetStatusBits() & matching::kStatusNotMatchable))
        return false;
    if (m_SubFamily == kNoSubFamily || node->m_SubFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    if (m_SubFamily == node->m_SubFamily)
        return true;
    return matching::CompatibleSubFamily(*this) == matching::CompatibleSubFamily(*node);
}

bool CXNode::IsConfigurationEqual(const CXNode* other) const
{
    if (other == nullptr)
        return false;
    for (unsigned n = 0; n < 16; ++n) {
        if (!(matching::kConfigurationMask & (1u << n)))
            continue;
        const bool mine = HasField(n);
        if (mine != other->HasField(n))
            return false;
        if (!mine)
            continue;
        if (n == matching::kFieldName) {
            // Whatever follows the name's zero is no part of it.
            if (matching::FieldText(*this, n) != matching::FieldText(*other, n))
                return false;
            continue;
        }
        const uint16_t length = GetFieldLength(n);
        if (length != other->GetFieldLength(n) || std::memcmp(GetFieldPointer(n), other->GetFieldPointer(n), length) != 0)
            return false;
    }
    const CVarLenFields* mine = GetVarLenFields();
    const CVarLenFields* theirs = other->GetVarLenFields();
    if (mine == nullptr || theirs == nullptr)
        return mine == theirs;
    return mine->GetCount() == theirs->GetCount() && mine->IsSameAs(*theirs);
}

bool CXNode::CheckAutoMatch(CXNode* candidate, bool quiet)
{
    if (candidate == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Two load devices are matched by id only where their ids are unique in their subnets.
    bool byIdAllowed = true;
    if (IsLoadDevice() && candidate->IsLoadDevice())
        byIdAllowed = matching::IsUniqueInParent(*this) && matching::IsUniqueInParent(*candidate);

    bool matched = false;
    if (IsSameKindAs(candidate) && matching::RoutersAllowMatch(*this, *candidate)) {
        if (byIdAllowed && HasField(matching::kFieldUniqueId) && matching::UniqueIdsMatch(*this, *candidate)) {
            if (matching::ClearForPairing(*this, *candidate)) {
                const uint32_t state = (IsUploadable() && !IsControlDevice()) ? 3
                                       : IsConfigurationEqual(candidate)       ? 9
                                                                               : 2;
                matching::Pair(*this, *candidate, state);
                matched = true;
            }
        } else if (!matching::IsMatchedById(m_MatchState) && !matching::IsMatchedById(candidate->m_MatchState) &&
                   !matching::IsMatchedByAddress(m_MatchState) && GetID() == candidate->GetID()) {
            if (matching::ClearForPairing(*this, *candidate)) {
                const uint32_t state = (IsUploadable() && !IsControlDevice()) ? 5
                                       : IsConfigurationEqual(candidate)       ? 10
                                                                               : 4;
                matching::Pair(*this, *candidate, state);
                matched = true;
            }
        }
        if (!matched && !quiet)
            DIAG_LOG(DF_NODES, DL_WARNING, 0,
                     "The two items will not be automatically matched because their serial numbers and/or long and "
                     "short addresses are different. If you wish to match these two items perform a manual match to "
                     "force the match");
    }
    if (matched)
        return true;
    NotifyObservers(ONT_UpdateNode, 0);
    return false;
}

uint32_t CXNode::MergeMatchState(CXNode* other)
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return m_MatchState;
    }
    const bool bothUnmatched = m_MatchState <= 1 && other->m_MatchState <= 1;
    const bool onlyByAddress = m_MatchState == 4 || m_MatchState == 5 || other->m_MatchState == 4 ||
                               other->m_MatchState == 5;
    // A pair found by address is looked at again by id.
    if (bothUnmatched || (onlyByAddress && HasField(matching::kFieldUniqueId)))
        CheckAutoMatch(other, false);
    return m_MatchState;
}

bool CXNode::MatchWith(CXNode* other, bool clearFirst, void* /*window*/)
{
    if (other == nullptr || other == this) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!IsSameKindAs(other) || !IsMatched(true) || !other->IsMatched(true))
        return false;
    const bool allowed = (m_MatchState <= 1 && other->m_MatchState < 2) || (m_MatchState == 11 && IsConditionTerm());
    if (!allowed)
        return false;

    if (matching::RoutersAllowMatch(*this, *other)) {
        if (!CheckAutoMatch(other, true)) {
            if (clearFirst) {
                if (!matching::ClearForPairing(*this, *other))
                    return false;
            } else if (CXNode* old = m_pMatchedNode) {
                // Released first, so that clearing it cannot delete this node.
                matching::ReleasePair(*this);
                if (IsNodeAlive(old) != nullptr)
                    old->ClearMatch();
            }
            const uint32_t state = IsUploadable() ? 7 : IsConfigurationEqual(other) ? 8 : 6;
            matching::Pair(*this, *other, state);
        }
        if (m_pParent != nullptr)
            m_pParent->UpdateUploadState();
        return true;
    }
    if (m_Level == 3 || m_Level == 4) {
        ReportAssert(kModule, __LINE__);
        // Nothing is read after the message: the answer changes nothing.
        AskWithLocksLetGo({this, other},
                          std::string("Subnets or devices can not be matched unless\n") +
                              "their respective Routers have previously been matched together.",
                          "", DialogIcon::Information, DB_OK, DA_OK);
    }
    return false;
}

void CXNode::RefreshMatchState()
{
    CXNode* partner = m_pMatchedNode;
    if (partner == nullptr)
        return;
    const bool equal = IsConfigurationEqual(partner);
    uint32_t state = m_MatchState;
    switch (state) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
        return;
    case 2:
        state = equal ? 9 : 2;
        break;
    case 4:
        state = equal ? 10 : 4;
        break;
    case 6:
        state = equal ? 8 : 6;
        break;
    case 8:
        state = equal ? 8 : 6;
        break;
    case 9:
        state = equal ? 9 : 2;
        break;
    case 10:
        state = equal ? 10 : 4;
        break;
    default:
        if (state > 14)
            ReportAssert(kModule, __LINE__);
        break;
    }
    if (state != m_MatchState)
        SetMatchState(state);
    if (IsNodeAlive(partner) == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (partner->m_MatchState != state)
        partner->SetMatchState(state);
    if (m_pParent != nullptr)
        m_pParent->UpdateUploadState();
}

bool CXNode::IsOpenForMatching() const
{
    if (m_MatchState >= 8 && m_MatchState <= 11)
        return false;
    return !(m_Level > 3 && matching::IsMatchedById(m_MatchState));
}

bool CXNode::HasPendingState() const
{
    if ((GetNodeStatus() & 0xB0) != 0 && !IsMissing())
        return true;
    return m_MatchState == 3 || m_MatchState == 5 || m_MatchState == 7;
}

bool CXNode::Upload(bool update)
{
    if (m_pSystemRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CXNode* partner = m_pMatchedNode;
    // A twin the upload created already has its data, unless its class sends it differently.
    const bool copy = matching::IsMatchedState(m_MatchState) && partner != nullptr &&
                      (m_MatchState != 11 || IsRVoxDevice() || IsDMXDevice());
    if (copy) {
        const uint16_t mask = GetFieldMask();
        for (unsigned n = 0; n < 16; ++n) {
            if (!(mask & (1u << n)))
                continue;
            switch (n) {
            case matching::kFieldUniqueId:
                if (HasField(n) && partner->HasField(n)) {
                    const uint64_t mine = GetUniqueID();
                    if (mine == matching::kNoUniqueId || mine == matching::kPlaceholderUniqueId) {
                        const uint64_t theirs = partner->GetUniqueID();
                        SetUniqueID(static_cast<uint32_t>(theirs), static_cast<uint32_t>(theirs >> 32), update);
                    } else {
                        partner->SetUniqueID(static_cast<uint32_t>(mine), static_cast<uint32_t>(mine >> 32), update);
                    }
                }
                break;
            case 3:
                if (!UploadClassData(update ? 1 : 0))
                    matching::CopyWholeField(*partner, *this, n, update);
                break;
            case 4:
            case 5:
            case 6:
            case 8:
            case 12:
            case 13:
                matching::CopyWholeField(*partner, *this, n, update);
                break;
            default:
                break;
            }
        }
        UploadVariableFields();
    }
    GetProgressInfo().IncrementValue(1);
    return true;
}

bool CXNode::IsUploadable() const
{
    // The device, parent and logic classes answer it.
    ReportAssert(kModule, __LINE__);
    return false;
}

bool CXNode::UploadVariableFields()
{
    if (m_pMatchedNode == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return CopyVariableFields(m_pMatchedNode);
}

bool CXNode::UploadCreate(void* window)
{
    if (m_Level < 4)
        return true;
    CXParent* liveParent = nullptr;
    uint32_t address = 0;
    // The question is put with the locks let go, so everything it rests on is
    // looked at again afterwards: the live side may have changed meanwhile.
    // The answer holds for the node it was asked about.
    uint64_t askedAbout = 0;
    DialogAnswer answer = DA_Yes;
    for (;;) {
        if (m_pMatchedNode != nullptr || m_SubFamily == matching::kSubFamilyNeverCreated || m_pParent == nullptr)
            return false;
        liveParent = dynamic_cast<CXParent*>(m_pParent->GetMatchedNode());
        if (liveParent == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        address = GetID();
        CXNode* existing = liveParent->GetChild(address);
        if (existing == nullptr)
            break;
        if (existing->GetMatchedNode() == nullptr && existing->IsSameKindAs(this)) {
            if (existing->GetSerialNumber() != askedAbout) {
                ReportAssert(kModule, __LINE__);
                askedAbout = existing->GetSerialNumber();
                answer = AskWithLocksLetGo(
                    {this, liveParent},
                    "A similar device already exists at the same address in the Devices tree.\n\n"
                    "Do you wish to match to the existing device, rather than create a new device?\n\n"
                    "Click Yes to create a match,\nclick No to create a new device,\n"
                    "or click Cancel to abort the creation process at this point.",
                    "", DialogIcon::Question, DB_YesNoCancel, DA_Yes);
                continue;
            }
            if (answer == DA_Cancel)
                return false;
            if (answer == DA_Yes) {
                MergeMatchState(existing);
                return true;
            }
        }
        if (!liveParent->FindFreeAddress(address, GetFamily())) {
            address = 0;
            if (!liveParent->FindFreeAddress(address, GetFamily())) {
                ReportAssert(kModule, __LINE__);
                DIAG_LOG(DF_INFO, DL_ERROR, 0, "There were no free addresses available in the parent's matched subnet.");
                return false;
            }
        }
        break;
    }

    CXNode* node = GetNodeCatalogue().CreateNode(GetProductId(), address, liveParent->IsLive());
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!liveParent->AddSubNode(node, 7, false)) {
        // Nobody took it: it is ours to destroy.
        ReportAssert(kModule, __LINE__);
        delete node;
        return false;
    }
    if (!MatchWith(node, true, window)) {
        // An unpaired twin would be created again by the next upload. The
        // refusal may have been shown with the locks let go.
        ReportAssert(kModule, __LINE__);
        if (IsNodeAlive(liveParent) != nullptr)
            liveParent->DeleteChildByID(address, 0);
        return false;
    }
    CopyDataTo(node, true);
    if (IsLogicEntry())
        liveParent->IsRouterReference(node);
    else
        node->RefreshGroupMemberships();
    RecurseUploadState(11);
    node->RecurseUploadState(11);
    const bool varLenChanged = node->GetVarLenFields() != nullptr && node->GetVarLenFields()->GetFieldsChanged() != 0;
    if (node->IsLive() && (node->IsUploadable() || varLenChanged))
        node->SendBrowseSet(node->GetUploadFieldMask(), Send_Routers | Send_Clients);
    liveParent->UpdateUploadState();
    return true;
}

uint32_t CXNode::SyncChildNameBetweenParents(uint32_t group, CXNode* liveGroups, CXNode* designGroups)
{
    if (liveGroups == nullptr || designGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return matching::kNoGroup;
    }
    CXNode* liveGroup = liveGroups->GetChild(group);
    if (liveGroup == nullptr) {
        const GroupCreator creator = GetGroupCreator();
        liveGroup = creator != nullptr ? creator(liveGroups, group, true) : nullptr;
        if (liveGroup == nullptr)
            return matching::kNoGroup;
        CXNode* designGroup = designGroups->GetChild(group);
        if (designGroup != nullptr && designGroup->GetMatchedNode() == nullptr) {
            liveGroup->SetName(designGroup->GetName(), true);
            matching::Pair(*liveGroup, *designGroup, 6);
            liveGroup->NotifyObservers(ONT_UpdateNode, 0);
            designGroup->NotifyObservers(ONT_UpdateNode, 0);
        }
    }
    return liveGroup->GetID();
}

bool CXNode::IsEmpty() const
{
    ReportAssert(kModule, __LINE__);
    return false;
}

// ---- Versions ------------------------------------------------------------------------------------

namespace {
constexpr uint32_t kVersionLog = DF_NODES | 0x1000000;
constexpr uint32_t kSyncLog = DF_SYNC | 0x8000;
constexpr uint32_t kCRCLog = DF_NODES | 0x200000;
constexpr uint32_t kVersionlessTermFamily = 10;
// The fields that a repaired or resolved node sends to its routers again.
constexpr uint16_t kResendMask = 0x31FF;
// User notification types of a resolved conflict and of one that cannot be.
constexpr uint32_t kNotifyConflictResolved = 30;
constexpr uint32_t kNotifyConflictUnresolved = 31;

// A node of the same product and id that never enters the tree: a received
// copy is applied to it to be compared with the node.
std::unique_ptr<CXNode> MakeTemporaryNode(const CXNode& node)
{
    std::unique_ptr<CXNode> copy(GetNodeCatalogue().CreateNode(node.GetProductId(), node.GetID(),
                                                             node.HasFlag(CXNode::Discovered)));
    if (!copy)
        return nullptr;
    copy->SetLevel(node.GetLevel());
    copy->SetFlag(0xFFFFFFFF, false);
    copy->SetFlag(node.GetFlags() | CXNode::TemporaryNode, true);
    copy->SetSystemRoot(node.GetSystemRootNode());
    return copy;
}

// Applies a received set-fields message to a temporary node, with its time
// stamp when it is not older. False when the message carries no time stamp.
bool ApplyReceivedCopy(CXNode& copy, const CXMsg& msg)
{
    // A copy of the message: applying it may not change the caller's.
    CXMsg applied(msg);
    copy.HandleBrowseSet(applied, false);
    uint32_t stamp = 0;
    if (!msg.GetTimeStamp(stamp))
        return false;
    if (stamp >= copy.GetTimeStamp())
        copy.UpdateTimeStamp(stamp);
    return true;
}

// The language text with its first "%s" replaced by the value; the text is
// never used as a format of its own.
std::string FillFirstArgument(const std::string& text, const std::string& value)
{
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

const char* TrueOrFalse(bool value)
{
    return value ? "true" : "false";
}
} // namespace

CXNode* PickNewestVersion(const CXNode* node, const std::vector<std::unique_ptr<CXNode>>& versions)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXNode* newest = nullptr;
    bool anyDiffers = false;
    for (const auto& version : versions) {
        if (!version)
            continue;
        if (version->GetTimeStamp() != node->GetTimeStamp())
            anyDiffers = true;
        if (newest == nullptr || version->GetTimeStamp() > newest->GetTimeStamp())
            newest = version.get();
    }
    return anyDiffers ? newest : nullptr;
}

bool CXNode::AddToVersionsEx(const CXMsg& msg)
{
    if (m_Family == kVersionlessTermFamily || !IsLogicEntry() || IsReservedLogicEntry())
        return false;
    // A node without a CRC has nothing a copy could be compared with.
    if (CRCOf(*this) == 0)
        return false;
    std::unique_ptr<CXNode> copy = MakeTemporaryNode(*this);
    if (!copy) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    LogWithNodeInfo(kVersionLog, DL_DETAIL, false, "AddToVersionsEx - ");
    ApplyReceivedCopy(*copy, msg);

    if (!ConflictsOrDiffers(copy.get()))
        return false;
    uint32_t router = 0;
    msg.GetRouterAddressNet(router);
    for (const auto& version : m_Versions) {
        if (!version || version->ConflictsOrDiffers(copy.get()))
            continue;
        if (!version->m_pVersionEntry)
            version->m_pVersionEntry = std::make_unique<NodeVersionEntry>();
        version->m_pVersionEntry->origins.push_back(router);
        return true;
    }

    copy->m_pVersionEntry = std::make_unique<NodeVersionEntry>();
    copy->m_pVersionEntry->count = 1;
    copy->m_pVersionEntry->origins.push_back(router);
    DIAG_LOG(kVersionLog, DL_INFO, 0, "\x1b" "38mConflict found in %s timestamps:[%u | %u] crc:[0x%08X | 0x%08X]",
             GetName(0).c_str(), static_cast<unsigned>(GetTimeStamp()), static_cast<unsigned>(copy->GetTimeStamp()),
             static_cast<unsigned>(CRCOf(*this)), static_cast<unsigned>(CRCOf(*copy)));
    if (DiagShouldLog(kVersionLog, DL_WARNING)) {
        std::string line;
        TraceSysXMsg(msg, line, this);
        DiagLog(kVersionLog, DL_WARNING, 0, "AddToVersionsEx %s", line.c_str());
    }
    m_Versions.push_back(std::move(copy));
    ++m_VersionCount;
    return true;
}

bool CXNode::AddToVersions(CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    node->LogWithNodeInfo(kVersionLog, DL_DETAIL, false, "AddToVersions - ");
    for (const auto& version : m_Versions) {
        if (!version || !version->IsSyncEquivalent(node))
            continue;
        if (!version->m_pVersionEntry)
            version->m_pVersionEntry = std::make_unique<NodeVersionEntry>();
        ++version->m_pVersionEntry->count;
        return true;
    }
    // The node alone, without its children.
    std::unique_ptr<CXNode> copy(node->CXNode::Clone());
    if (!copy) {
        // An entry without a copy would be nothing to compare or resolve with.
        ReportAssert(kModule, __LINE__);
        return false;
    }
    copy->m_pVersionEntry = std::make_unique<NodeVersionEntry>();
    copy->m_pVersionEntry->count = 1;
    DIAG_LOG(kVersionLog, DL_DETAIL, 0, "AddToVersions: this: 0x%08x, version.m_pXNode: 0x%08x, IsHashCodeUpToDate: %u",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(copy.get())), copy->HasFlag(CRCValid) ? 1u : 0u);
    if (!copy->HasFlag(UnderConstruction))
        ReportAssert(kModule, __LINE__);
    m_Versions.push_back(std::move(copy));
    ++m_VersionCount;
    return false;
}

bool CXNode::AddVarLenVersion(const CXMsg& msg)
{
    if (m_Versions.empty())
        return false;
    uint32_t stamp = 0;
    if (!msg.GetTimeStamp(stamp)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    for (const auto& version : m_Versions) {
        if (!version || version->GetTimeStamp() != stamp)
            continue;
        if (version->m_pVarLenFields) {
            version->m_pVarLenFields->MessageIn(msg);
            // The variable-length fields are part of the CRC.
            version->m_bCRCStale = true;
        }
        return true;
    }
    return false;
}

bool CXNode::VerifySync(const CXMsg& msg)
{
    std::unique_ptr<CXNode> copy = MakeTemporaryNode(*this);
    if (!copy) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (!ApplyReceivedCopy(*copy, msg))
        ReportAssert(kModule, __LINE__);

    const bool stampConflict = ConflictsWith(copy.get());
    if (stampConflict) {
        LogWithNodeInfo(kSyncLog, DL_DETAIL, false, "\x1b" "38mVerifySync - Conflicting Time Stamps - ");
        DIAG_LOG(kSyncLog, DL_DETAIL, 0, "\x1b" "38mVerifySync - Conflicting Time Stamps - myVS:0x%08x : rxd:0x%08x",
                 static_cast<unsigned>(GetTimeStamp()), static_cast<unsigned>(copy->GetTimeStamp()));
    }
    const bool crcConflict = IsInConflictWith(copy.get());
    if (crcConflict) {
        LogWithNodeInfo(kSyncLog, DL_DETAIL, false, "\x1b" "38mVerifySync - Conflicting CRCs - ");
        DIAG_LOG(kSyncLog, DL_DETAIL, 0, "\x1b" "38mVerifySync - Conflicting CRCs - myCRC:0x%08x : rxd:0x%08x",
                 static_cast<unsigned>(CRCOf(*this)), static_cast<unsigned>(CRCOf(*copy)));
    }
    if (!stampConflict && !crcConflict) {
        SetFlag(InSync | SyncVerified, true);
        return true;
    }

    DIAG_LOG(kSyncLog, DL_INFO, 0,
             "\x1b" "31m ????? @VerifySync - %s isn't synchronized. Conflicts (crc: %s, timestamp: %s) ",
             GetAddressPath().c_str(), TrueOrFalse(crcConflict), TrueOrFalse(stampConflict));
    SetFlag(InSync, false);
    // The router's copy is never taken: the application's copy goes to it again.
    MarkFieldsChanged(kResendMask);
    if (m_pVarLenFields)
        m_pVarLenFields->MarkAllChanged();
    UpdateHardware(false, true);
    GetApplicationState().SetSyncVerifyRequested(false);
    SetFlag(SyncVerified, true);
    return true;
}

void CXNode::CleanUpVersions()
{
    m_Versions.clear();
    m_VersionCount = 0;
}

uint32_t CXNode::GetVersionSummary() const
{
    if (!HasFlag(VersionsShown) || m_Versions.empty())
        return 0;
    std::string text;
    for (size_t i = 0; i < m_Versions.size(); ++i) {
        if (m_Versions[i])
            m_Versions[i]->LogWithNodeInfo(kVersionLog, DL_DETAIL, false,
                                           FormatString(text, "V:%u", static_cast<unsigned>(i)).c_str());
    }
    return static_cast<uint32_t>(m_Versions.size());
}

bool CXNode::ResolveConflict(uint32_t /*context*/)
{
    if (m_Versions.empty())
        return false;
    CXNode* winner = PickNewestVersion(this, m_Versions);
    if (winner == nullptr) {
        // Every version carries the node's own time stamp: nothing tells which is newer.
        GetUserNotifications().Notify(kNotifyConflictUnresolved,
                                      FillFirstArgument(GetLang().GetTextA(3083), GetNameAtAddress()).c_str());
        CXNode::CleanUpVersions();
        return false;
    }

    // The newer data wins: a version older than the node's own data does not
    // replace it; the node's data then goes to the routers as it is.
    if (winner->GetTimeStamp() > GetTimeStamp()) {
        NodeData* mine = GetNodeData();
        const NodeData* theirs = winner->GetNodeData();
        if (mine != nullptr && theirs != nullptr && mine->GetLayout() != nullptr && theirs->GetLayout() != nullptr &&
            std::memcmp(mine->GetLayout()->ends, theirs->GetLayout()->ends, sizeof(mine->GetLayout()->ends)) == 0) {
            // The configuration only: status, match and CRC fields stay the node's own.
            for (unsigned n = 0; n < 16; ++n) {
                const uint16_t length = mine->GetFieldLength(n);
                if ((kResendMask & (1u << n)) == 0 || length == 0)
                    continue;
                const uint16_t at = mine->GetFieldOffset(n);
                std::memcpy(mine->GetBlock() + at, theirs->GetBlock() + at, length);
                FieldBytesWritten(at, static_cast<uint16_t>(at + length - 1));
            }
        }
        if (m_pVarLenFields && winner->m_pVarLenFields)
            m_pVarLenFields->AssignFrom(*winner->m_pVarLenFields);
        UpdateTimeStamp(winner->GetTimeStamp());
        m_bCRCStale = true;
    }
    MarkFieldsChanged(kResendMask);
    if (m_pVarLenFields)
        m_pVarLenFields->MarkAllChanged();
    GetUserNotifications().Notify(kNotifyConflictResolved,
                                  FillFirstArgument(GetLang().GetTextA(3044), GetName(0)).c_str());
    CXNode::CleanUpVersions();
    UpdateHardware(true, true);
    return true;
}

void CXNode::ReportVersions(const std::string& prefix) const
{
    for (const auto& version : m_Versions) {
        if (!version || !DiagShouldLog(kVersionLog, DL_DETAIL))
            continue;
        std::string origins;
        if (version->m_pVersionEntry)
            IPv4ListToString(version->m_pVersionEntry->origins, origins);
        DiagLog(kVersionLog, DL_DETAIL, 0, "%s%s originated from %s", prefix.c_str(),
                             version->GetName(0).c_str(), origins.c_str());
    }
}

bool CXNode::ValidateCRCs(uint32_t /*context*/)
{
    const uint32_t forced = GetCachedCRC(true);
    const uint32_t stored = GetCachedCRC(false);
    if (forced == stored)
        return true;
    std::string text;
    LogWithNodeInfo(kCRCLog, DL_DETAIL, false,
                    FormatString(text, "ValidateCRCs - crcForced(0x%08x) != crcStored(0x%08x) - ",
                                 static_cast<unsigned>(forced), static_cast<unsigned>(stored))
                        .c_str());
    StoreCRC(forced);
    return false;
}

bool CXNode::ReleaseVersion(CXNode* node, bool erase)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    for (auto it = m_Versions.begin(); it != m_Versions.end(); ++it) {
        CXNode* version = it->get();
        if (version == nullptr || !version->IsSyncEquivalent(node))
            continue;
        NodeVersionEntry* entry = version->m_pVersionEntry.get();
        if (entry != nullptr && entry->count > 0)
            --entry->count;
        if (entry == nullptr || entry->count == 0) {
            if (erase)
                m_Versions.erase(it);
            else
                it->reset(); // the entry stays, without its copy
        }
        return true;
    }
    if (!m_Versions.empty())
        ReportAssert(kModule, __LINE__);
    return !m_Versions.empty();
}

void CXNode::AcceptSingleVersion()
{
    if (m_Versions.size() != 1 || !m_Versions.front()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Versions.front()->HandOverTo(this);
    FlagSyncVerify(0, 0);
}

CXNode* CXNode::FindEquivalentVersion(CXNode* other) const
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    for (const auto& version : m_Versions) {
        if (version && version.get() != other && version->IsSyncEquivalent(other))
            return version.get();
    }
    return nullptr;
}

CXNode* CXNode::FindVersionFromRouter(uint32_t router) const
{
    for (const auto& version : m_Versions) {
        if (!version || !version->m_pVersionEntry)
            continue;
        const std::vector<uint32_t>& origins = version->m_pVersionEntry->origins;
        if (std::find(origins.begin(), origins.end(), router) != origins.end())
            return version.get();
    }
    return nullptr;
}

// ---- Router twins, export and diagnostics ----------------------------------------------------------

namespace {
constexpr unsigned kFieldName = 8;
constexpr unsigned kFieldStatusWord = 10;
constexpr unsigned kFieldCRCAdjacent = 11;
constexpr unsigned kFieldSoftwareVersion = 7;
constexpr uint32_t kFamilyRouterNode = 17;
constexpr uint32_t kFamilyDomainNode = 18;
constexpr uint32_t kNoSubFamilyValue = 161;
constexpr uint32_t kHighestGroupNumber = 0xFFFE;

std::atomic<RouterListQuery> g_RouterListQuery{nullptr};
std::atomic<ConditionCopier> g_ConditionCopier{nullptr};
// The change markers live under the global system lock.
bool g_bChangesPending = false;
std::vector<uint32_t> g_ChangedGroupNumbers;
std::atomic<bool> g_bUploadCommandFlag{false};

bool IsRouterFamily(const CXNode* node)
{
    return node != nullptr && (node->GetFamily() == kFamilyRouterNode || node->GetFamily() == kFamilyDomainNode);
}

// The groups' own check of a group number (0 to 0xFFFE).
bool IsValidGroupNumber(uint32_t group)
{
    if (group <= kHighestGroupNumber)
        return true;
    DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
    return false;
}

// The local router of the node's tree: the system root's design root.
CXNode* LocalRouterOf(const CXNode& node)
{
    CXNode* root = node.GetSystemRootNode() != nullptr ? node.GetSystemRootNode() : node.GetRootNode();
    return root != nullptr ? root->GetDesignRoot() : nullptr;
}

CXNode* LocalConditionsOf(const CXNode& node)
{
    CXNode* local = LocalRouterOf(node);
    return local != nullptr ? local->GetChild(SysXPseudoSubnetConditions) : nullptr;
}

// "folder/name.extension", both parts safe as one folder entry.
std::string ExportFilePath(const std::string& folder, const std::string& name, const std::string& extension)
{
    return folder + "/" + MakeExportFileName(name) + "." + MakeExportFileName(extension);
}

// The real groups of a list (the default group 0 is no group).
bool HasRealGroup(const std::vector<uint32_t>& groups)
{
    return std::any_of(groups.begin(), groups.end(), [](uint32_t group) { return group != 0; });
}
} // namespace

void SetRouterListQuery(RouterListQuery query)
{
    g_RouterListQuery.store(query);
}

void SetConditionCopier(ConditionCopier copier)
{
    g_ConditionCopier.store(copier);
}

bool IsChangesPending()
{
    return g_bChangesPending;
}

void SetChangesPending(bool on)
{
    g_bChangesPending = on;
}

std::vector<uint32_t>& GetChangedGroupNumbers()
{
    return g_ChangedGroupNumbers;
}

void AddChangedGroupNumber(std::vector<uint32_t>& list, uint32_t number)
{
    if (std::find(list.begin(), list.end(), number) != list.end())
        return;
    list.push_back(number);
    g_bChangesPending = true;
}

void SetLoopbackRoot(CXNode* root)
{
    CXNode::SetUploadRoot(root);
    if (root != nullptr)
        g_bUploadCommandFlag.store(false);
}

bool IsUploadCommandFlagSet()
{
    return g_bUploadCommandFlag.load();
}

void SetUploadCommandFlag(bool on)
{
    g_bUploadCommandFlag.store(on);
}

void CXNode::SendToOtherRouters(CXNode* leaveOut, CXMsg& msg, bool update)
{
    CXNode* root = GetSystemRootNode() != nullptr ? GetSystemRootNode() : GetRootNode();
    const RouterListQuery query = g_RouterListQuery.load();
    std::vector<CXNode*> routers;
    if (root == nullptr || query == nullptr || !query(root, routers)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (CXNode* router : routers) {
        if (!IsRouterFamily(router)) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (router != leaveOut)
            SendToVersionInRouter(router, msg, update);
    }
    CXNode* local = root->GetDesignRoot();
    if (local != nullptr && local != leaveOut)
        SendToVersionInRouter(local, msg, update);
}

void CXNode::SendToVersionInRouter(CXNode* router, CXMsg& msg, bool update)
{
    if (router == nullptr || m_pParent == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode* container = router->GetChild(m_pParent->GetID());
    if (container == nullptr)
        return;
    if (dynamic_cast<CXParent*>(container) == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode* twin = container->GetChild(GetID());
    // The node itself is nobody's twin.
    if (twin == nullptr || twin == this || twin->IsReservedLogicEntry())
        return;
    if (msg.HasOperation() && msg.GetCommand() == SysXBrowseSetVarLenField) {
        twin->UpdateTimeStampAndForward(msg);
    } else {
        twin->HandleBrowseSet(msg, true);
        uint32_t stamp = 0;
        if (msg.GetTimeStamp(stamp))
            twin->UpdateTimeStamp(stamp);
    }
    if (twin->HasFlag(Design))
        return;
    CopyReferencedConditions(twin, router);
    twin->UpdateHardware(false, update);
}

void CXNode::CopyReferencedConditions(CXNode* node, CXNode* router)
{
    if (node == nullptr || router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> numbers;
    node->CollectReferencedGroups(numbers);
    if (numbers.empty())
        return;
    const ConditionCopier copier = g_ConditionCopier.load();
    if (copier != nullptr)
        copier(router, LocalConditionsOf(*node), numbers, 1);
}

bool CXNode::RemoveFromAllGroups(bool /*notify*/)
{
    return true;
}

bool CXNode::UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context)
{
    if (GetApplicationState().GetStandAlone() != 0)
        return false;
    if (m_pParent == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The routers keep the membership of their domain.
    return m_pParent->UpdateDomainGroupMembership(group, join, context);
}

void CXNode::AddToGroup(uint32_t group, uint32_t context)
{
    if (!IsValidGroupNumber(group))
        return;
    UpdateDomainGroupMembership(group, true, context);
    JoinGroup(group, true);
}

void CXNode::GetConditionGroups(std::vector<uint32_t>& list, uint32_t condition) const
{
    CXNode* conditions = LocalConditionsOf(*this);
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Condition ids are addresses, not positions: a count says nothing of them.
    if (CXNode* node = conditions->GetChild(condition))
        node->GetGroups(list);
}

uint32_t CXNode::CompareConditionGroups(uint32_t first, uint32_t second) const
{
    std::vector<uint32_t> firstGroups;
    std::vector<uint32_t> secondGroups;
    GetConditionGroups(firstGroups, first);
    GetConditionGroups(secondGroups, second);
    if (firstGroups == secondGroups)
        return 2;
    if (secondGroups.empty() && !firstGroups.empty()) {
        for (uint32_t group : firstGroups) {
            if (group != 0)
                AddChangedGroupNumber(g_ChangedGroupNumbers, group);
        }
        return 1;
    }
    return 0;
}

namespace {

// The groups a condition reference reaches, each once and without group 0;
// none for always and never.
std::vector<uint32_t> ReachedGroups(const CXNode& node, uint32_t reference)
{
    std::vector<uint32_t> groups;
    if (reference != CXNode::kConditionAlways && reference != CXNode::kConditionNever)
        node.GetConditionGroups(groups, reference);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    groups.erase(std::remove(groups.begin(), groups.end(), 0u), groups.end());
    return groups;
}

} // namespace

uint32_t CXNode::CollectRelated(uint32_t newReference, uint32_t oldReference) const
{
    const std::vector<uint32_t> added = ReachedGroups(*this, newReference);
    const std::vector<uint32_t> old = ReachedGroups(*this, oldReference);
    if (old.empty() && !added.empty()) {
        for (const uint32_t group : added)
            AddChangedGroupNumber(g_ChangedGroupNumbers, group);
        return 1;
    }
    if (!old.empty() && !added.empty() && old != added)
        return 2;
    return 0;
}

void CXNode::SetViewData(const void* view, uint32_t value)
{
    for (NodeViewData& entry : m_ViewData) {
        if (entry.view == view) {
            entry.data = value;
            return;
        }
    }
}

uint32_t CXNode::GetViewData(const void* view, uint32_t defaultValue) const
{
    for (const NodeViewData& entry : m_ViewData) {
        if (entry.view == view)
            return entry.data;
    }
    return defaultValue;
}

void CXNode::RemoveViewData(const void* view)
{
    m_ViewData.erase(std::remove_if(m_ViewData.begin(), m_ViewData.end(),
                                    [view](const NodeViewData& entry) { return entry.view == view; }),
                     m_ViewData.end());
}

bool CXNode::IsSubFamily(uint32_t subFamily) const
{
    if (m_SubFamily == kNoSubFamilyValue)
        ReportAssert(kModule, __LINE__);
    return m_SubFamily == subFamily;
}

bool CXNode::HasVariableLengthFields() const
{
    return m_pVarLenFields && m_pVarLenFields->GetCount() != 0;
}

void CXNode::SetSoftwareVersion(uint32_t value)
{
    if (GetFieldLength(kFieldSoftwareVersion) < 4) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t net = htonl(value);
    const uint16_t at = m_pNodeData->GetFieldOffset(kFieldSoftwareVersion);
    SetFieldResult result;
    SetField(result, kFieldSoftwareVersion, &net, true, at, static_cast<uint16_t>(at + 3));
}

void CXNode::ExportToFile(const std::string& folder)
{
    const std::string path = ExportFilePath(folder, GetNameAtAddress(), GetSubFamilyName());
    CWin32File file(path, "w");
    if (!file.Open()) {
        const int error = errno;
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXParent ExportToFile failure, gle: %u\n", static_cast<unsigned>(error));
        return;
    }
    // The caller holds the global system lock; the associations are under the node lock.
    CCSLockGuard global(&GetGlobalLock(), "CXNode::ExportToFile");
    CCSLockGuard own(GetLock(), "CXNode::ExportToFile");
    for (CXNode* node : m_AssociatedNodes) {
        if (IsNodeAlive(node) != nullptr)
            file.Write(node->GetNameAtAddress() + "\n");
    }
}

void CXNode::ExportToFileSystem(const std::string& folder)
{
    // The name is made safe here as well: a name must never reach outside the folder.
    const std::string path = ExportFilePath(folder, GetNameAtAddress(), GetSubFamilyName());
    CWin32File file(path, "w");
    if (!file.Open()) {
        const int error = errno;
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXParent ExportToFile failure, gle: %u\n", static_cast<unsigned>(error));
    }
}

uint32_t CXNode::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    const uint16_t nameLength = legacy->GetFieldLength(kFieldName);
    if (nameLength != 0) {
        std::vector<uint8_t> bytes(nameLength);
        if (legacy->GetFieldData(kFieldName, 0, static_cast<uint16_t>(nameLength - 1), bytes.data())) {
            // The legacy name is 8-bit text ended by a zero (the field's last
            // byte always is one); old files may carry bytes that are no UTF-8.
            const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
            std::string name(bytes.begin(), end);
            platform::ReplaceInvalidUtf8(name);
            SetName(name, false);
        }
    }
    // Fields 10 and 11 are read from the legacy node with the byte range that
    // starts at this node's field-10 offset, as the legacy reader expects it.
    const uint16_t rangeStart = m_pNodeData ? m_pNodeData->GetFieldOffset(kFieldStatusWord) : 0;
    for (unsigned n : {kFieldStatusWord, kFieldCRCAdjacent}) {
        const uint16_t mine = GetFieldLength(n);
        const uint16_t theirs = legacy->GetFieldLength(n);
        const uint16_t length = std::min(mine, theirs);
        if (length == 0)
            continue;
        std::vector<uint8_t> bytes(length);
        if (!legacy->GetFieldData(n, rangeStart, static_cast<uint16_t>(rangeStart + length - 1), bytes.data()))
            continue;
        const uint16_t at = m_pNodeData->GetFieldOffset(n);
        SetFieldResult result;
        SetField(result, n, bytes.data(), false, at, static_cast<uint16_t>(at + length - 1));
    }
    return 1;
}

void CXNode::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& /*counters*/)
{
    const uint32_t mask = context;
    // A node without a status word fails none of the status checks.
    const uint32_t status = GetFieldLength(kFieldStatusWord) >= 4 ? GetNodeStatus() : 0;
    auto ungrouped = [this]() {
        std::vector<uint32_t> groups;
        GetGroups(groups);
        return !HasRealGroup(groups);
    };
    const struct {
        uint32_t bit;
        bool failed;
    } checks[] = {
        {0x100, (status & 0x4) != 0},
        {0x200, (status & 0x2) != 0 && IsLoadDevice()},
        {0x40, IsControlDevice() && ungrouped()},
        // The DMX loads (sub-family 77) depend on their subnet's mode, which the DMX subnet keeps.
        {0x20, m_SubFamily != 77 && IsLoadDevice() && ungrouped()},
        {0x2000, (GetStatusBits() & 0x8000) != 0},
        {0x8000, (status & (1u << 25)) != 0},
        {0x10000, (status & (1u << 27)) != 0},
    };
    for (const auto& check : checks) {
        if ((mask & check.bit) && check.failed)
            list.push_back(DiagnosticsRecord{this, check.bit});
    }
}

void CXNode::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags, const std::vector<uint32_t>& /*groups*/)
{
    if (!(flags & 0x20))
        return;
    // Only the devices of a kind asked for are listed here; routers, lines,
    // keys and containers have no row of their own in the report, and the
    // logic nodes answer for themselves.
    uint32_t kind = 0;
    if ((flags & 0x1) && IsLoadDevice())
        kind = 0x1;
    else if ((flags & 0x2) && IsControlDevice())
        kind = 0x2;
    if (kind == 0)
        return;
    std::vector<uint32_t> groups;
    GetGroups(groups);
    // A row per group; a device in none has the one row of group 0.
    groups.erase(std::remove(groups.begin(), groups.end(), 0u), groups.end());
    if (groups.empty())
        groups.push_back(0);
    list.push_back(GroupingRecord{this, 0x20 | kind, std::move(groups)});
}

// ---- Properties and JSON -----------------------------------------------------------------------------

namespace {
// Result codes of the property protocol.
constexpr uint32_t kPropertyEqual = 0x1F000C01;
constexpr uint32_t kPropertyDiffers = 0x1F000C05;
constexpr uint32_t kPropertyAccumulated = 0x1F001C01;
constexpr uint32_t kPropertyAccumulatedDouble = 0x1F001E01;
// Added while a discovered live node has not been read yet.
constexpr uint32_t kPropertyNotCached = 0x200;
// User levels from this one on see values of uncached nodes as they are.
constexpr uint32_t kUserModeSeesUncached = 0x4000000;

constexpr uint32_t kPropertyNotSupported = 0;
constexpr uint32_t kPropertySupported = 1;
constexpr uint32_t kPropertySizeMismatch = 2;
constexpr uint32_t kPropertyReadOnly = 0x200;
// Bit 2 of a result: the value differs from an earlier node's of the selection.
constexpr uint32_t kPropertyMixed = 0x4;

constexpr uint32_t kPropFamilyDaliSubnet = 0;
constexpr uint32_t kPropFamilySystemRoot = 3;
constexpr unsigned kPropFieldKind = 0;
constexpr unsigned kPropFieldGTIN = 1;
constexpr unsigned kPropFieldSoftwareVersion = 7;
constexpr unsigned kPropFieldStatus = 10;
constexpr unsigned kPropFieldCommon = 13;

// The value sizes of the base properties 1 to 17 (0: none).
constexpr uint32_t kBasePropertySizes[] = {0, 4, 120, 4, 4, 120, 64, 4, 0, 64, 24, 24, 120, 1023, 14, 1, 1, 64};
static_assert(std::size(kBasePropertySizes) == 18, "one size for each id 0 to 17");

// Status word bits in the order their texts follow one another, each with its
// language text, and the text of a DALI subnet node where it has its own.
struct StatusText {
    uint32_t bit;
    uint32_t text;
    uint32_t daliSubnetText;
};
constexpr StatusText kStatusTexts[] = {
    {20, 158, 158}, {3, 152, 160},  {1, 159, 159},   {0, 1251, 1251}, {2, 1757, 148}, {4, 1774, 1774},
    {24, 1267, 1267}, {8, 162, 162}, {10, 156, 156}, {17, 154, 154},  {12, 153, 153}, {22, 155, 155},
    {16, 150, 150}, {13, 149, 149}, {23, 151, 151},  {21, 157, 157},  {18, 147, 147}, {31, 146, 146},
    {25, 3065, 3065}, {26, 1499, 1499},
};
static_assert(std::size(kStatusTexts) == 20, "twenty status bits have a text");
constexpr uint32_t kDeviceMissingText = 1760;
constexpr uint32_t kNothingToReportText = 161;

uint32_t UserMode()
{
    return GetApplicationState().GetUserMode();
}

// Word 2 of field 13 (host order); 0 without the field.
uint32_t RefNumberOf(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    if (data == nullptr || data->GetFieldLength(kPropFieldCommon) < 12)
        return 0;
    return data->GetFieldU32(kPropFieldCommon, 2);
}

// Field 0 up to its terminating zero, never beyond the field.
std::string KindTextOf(const CXNode& node)
{
    const char* text = reinterpret_cast<const char*>(node.GetFieldPointer(kPropFieldKind));
    if (text == nullptr)
        return std::string();
    return std::string(text, strnlen(text, node.GetFieldLength(kPropFieldKind)));
}

std::atomic<NodeWarningsTextQuery> g_warningsTextQuery{nullptr};

std::string StatusTextOf(const CXNode& node)
{
    const bool hasStatus = node.HasField(kPropFieldStatus);
    const uint32_t status = hasStatus ? node.GetNodeStatus() : 0;
    // Down to device level a node carries its own missing mark: the word just
    // read answers it, where a router or a line would walk its children again.
    constexpr uint32_t kDeviceMissingBit = 0x40000000;
    const bool deviceMissing =
        hasStatus && node.GetLevel() <= 4 ? (status & kDeviceMissingBit) != 0 : node.IsDeviceMissing();
    const bool daliSubnet = node.GetFamily() == kPropFamilyDaliSubnet;
    std::string text;
    if (NodeWarningsTextQuery query = g_warningsTextQuery.load(std::memory_order_acquire)) {
        std::string warnings;
        if (query(node, warnings) && !warnings.empty())
            text += warnings + ", ";
    }
    auto append = [&text](uint32_t id) { text += GetLang().GetTextA(id) + ", "; };
    for (const StatusText& entry : kStatusTexts) {
        if (status & (1u << entry.bit))
            append(daliSubnet ? entry.daliSubnetText : entry.text);
    }
    if (deviceMissing)
        append(kDeviceMissingText);
    if (text.empty())
        return GetLang().GetTextA(kNothingToReportText);
    text.resize(text.size() - 2);
    return text;
}
} // namespace

void SetNodeWarningsTextQuery(NodeWarningsTextQuery query)
{
    g_warningsTextQuery.store(query, std::memory_order_release);
}

CPropertyItem* CXNode::AddPropertyByKey(CPropertyList& list, uint32_t id, uint32_t addFlags)
{
    return AddPropertyEx(list, id, GetPropertyDefinition(id), addFlags);
}

CPropertyItem* CXNode::AddPropertyEx(CPropertyList& list, uint32_t id, const PropertyDescriptor* descriptor,
                                     uint32_t addFlags)
{
    if (descriptor == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CPropertyItem* item = FindProperty(list, id, descriptor->GetSize());
    if (item == nullptr)
        return nullptr;
    item->SetDescriptor(descriptor);
    RefreshProperty(*item, 0);
    item->SetResult(item->GetResult() | addFlags);
    item->ApplyDescriptor(*descriptor);
    return item;
}

CPropertyItem* CXNode::FindProperty(CPropertyList& list, uint32_t id, uint32_t size)
{
    try {
        if (CPropertyItem* item = list.Find(id)) {
            item->SetFirst(false);
            // Values are never read beyond the item's buffer.
            item->EnsureSize(size);
            return item;
        }
        return list.Append(std::make_unique<CPropertyItem>(id, size));
    } catch (const std::bad_alloc&) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
}

void CXNode::BuildProperties(CPropertyList& list)
{
    CPropertyItem* group = AddPropertyByKey(list, 1, 0);
    if (group == nullptr)
        return;
    list.BeginGroup(group);
    if (m_Family != kPropFamilySystemRoot)
        AddPropertyByKey(list, 2, kPropertyReadOnly);
    AddPropertyByKey(list, 3, 0);
    AddPropertyByKey(list, 4, 0);
    AddPropertyByKey(list, 5, kPropertyReadOnly);
    AddPropertyByKey(list, 6, 0);
    if (HasField(kPropFieldSoftwareVersion))
        AddPropertyByKey(list, 7, kPropertyReadOnly);
    if (GetFieldLength(kPropFieldGTIN) == 8)
        AddPropertyByKey(list, 9, kPropertyReadOnly);
    if (GetFieldLength(kPropFieldKind) == 24)
        AddPropertyByKey(list, 10, kPropertyReadOnly);
    AddPropertyByKey(list, 11, 0);
    AddPropertyByKey(list, 12, 0);
    AddPropertyByKey(list, 13, kPropertyReadOnly);
    if (HasField(kFieldCRC))
        AddPropertyByKey(list, 14, kPropertyReadOnly);
    AddPropertyByKey(list, 15, 0);
    AddPropertyByKey(list, 16, 0);
    AddPropertyByKey(list, 17, kPropertyReadOnly);
    list.EndGroup();
}

void CXNode::NotifyProperty(uint32_t /*id*/, uint32_t /*value*/, bool /*apply*/, ShowHideVector& states)
{
    const uint32_t mode = UserMode();
    states.push_back({3, true, true, false, 0});
    for (uint32_t id : {10u, 11u, 14u, 50u})
        states.push_back({id, mode >= kUserLevelHighest, true, false, 0});
    states.push_back({15, mode >= kUserModeSeesUncached && IsLive(), true, false, 0});
    states.push_back({17, mode >= kUserModeSeesUncached, true, false, 0});
}

void CXNode::GetSupportedProperties(SupportedProperties& set)
{
    set.ClearAll();
    for (uint32_t id = 0; id < SupportedProperties::kPropertyCount; ++id) {
        if (GetProperty(id, nullptr, nullptr, false) & 1)
            set.Set(id);
    }
}

uint32_t CXNode::CompareAndCopyFlag(void* destination, bool on, uint32_t width, bool copy) const
{
    if (width == 1) {
        const uint8_t byte = on ? 1 : 0;
        return CompareAndCopy(destination, &byte, 1, copy);
    }
    const uint32_t word = on ? 1 : 0;
    return CompareAndCopy(destination, &word, sizeof(word), copy);
}

uint32_t CXNode::CompareAndCopy(void* destination, const void* source, size_t length, bool copy) const
{
    uint32_t result = kPropertyEqual;
    if (copy)
        std::memcpy(destination, source, length);
    else if (std::memcmp(destination, source, length) != 0)
        result = kPropertyDiffers;
    if (IsLive() && HasFlag(Discovered) && GetApplicationState().GetUserMode() < kUserModeSeesUncached &&
        !HasFlag(Cached))
        result |= kPropertyNotCached;
    return result;
}

uint32_t CXNode::CompareAndCopyInto(CPropertyItem& record, const void* source, uint32_t length, uint32_t code) const
{
    if (source == nullptr && length != 0) {
        ReportAssert(kModule, __LINE__);
        return record.GetResult();
    }
    // The item's value is never read or written past its own size.
    if (record.GetSize() < length)
        record.EnsureSize(length);
    if (length != 0) {
        if (record.IsFirst())
            std::memcpy(record.GetValue(), source, length);
        else if (std::memcmp(record.GetValue(), source, length) != 0)
            code += 4;
    }
    if (IsLive() && HasFlag(Discovered) && GetApplicationState().GetUserMode() < kUserModeSeesUncached &&
        !HasFlag(Cached))
        code |= kPropertyNotCached;
    record.SetResult(code);
    return code;
}

uint32_t CXNode::AccumulateValue(uint32_t& accumulator, uint32_t value, bool reset)
{
    if (reset)
        accumulator = 0;
    accumulator += value;
    return kPropertyAccumulated;
}

uint32_t CXNode::AccumulateWord(void* record, uint32_t value, bool reset)
{
    uint32_t word = 0;
    std::memcpy(&word, record, sizeof(word));
    const uint32_t result = AccumulateValue(word, value, reset);
    std::memcpy(record, &word, sizeof(word));
    return result;
}

uint32_t CXNode::AccumulateDouble(double& accumulator, double value, bool reset)
{
    if (reset)
        accumulator = 0.0;
    accumulator += value;
    return kPropertyAccumulatedDouble;
}

uint32_t CXNode::RefreshProperty(CPropertyItem& record, uint32_t /*context*/)
{
    // A selection stays marked mixed, and read-only, once any of its nodes made it so.
    const uint32_t kept = record.IsFirst() ? 0 : (record.GetResult() & (kPropertyMixed | kPropertyReadOnly));
    uint32_t result = GetProperty(record.GetID(), record.GetValue(), record.GetDescriptor(), record.IsFirst());
    if (result == kPropertyNotSupported)
        result = kPropertySupported;
    record.SetResult(result | kept);
    return record.GetResult();
}

uint32_t CXNode::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const uint32_t mode = UserMode();
    const bool highest = mode >= kUserLevelHighest;
    const bool root = m_Family == kPropFamilySystemRoot;
    bool supported = false;
    switch (id) {
    case 1: case 4: case 5: case 6: case 11: case 12: case 13: case 15: case 16: case 17:
        supported = true;
        break;
    case 2: case 3: supported = !root; break;
    case 7: supported = HasField(kPropFieldSoftwareVersion); break;
    case 9: supported = GetFieldLength(kPropFieldGTIN) == 8; break;
    case 10: supported = GetFieldLength(kPropFieldKind) == 24; break;
    case 14: supported = highest && HasField(kFieldCRC); break;
    default: break;
    }
    if (!supported) {
        if (id == 9 && value != nullptr)
            ReportAssert(kModule, __LINE__);
        return kPropertyNotSupported;
    }
    if (value == nullptr)
        return kPropertySupported;
    const uint32_t size = kBasePropertySizes[id];
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropertySizeMismatch;
    }

    // Every text is cut to fit the value with its zero, and zero-filled behind
    // it, so that equal texts compare equal across the selection.
    auto text = [&](const std::string& source) {
        std::vector<char> bounded(size, 0);
        std::memcpy(bounded.data(), source.data(), std::min<size_t>(source.size(), size - 1));
        return CompareAndCopy(value, bounded.data(), size, first);
    };
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) {
        const uint8_t byte = on ? 1 : 0;
        return CompareAndCopy(value, &byte, 1, first);
    };
    std::string scratch;

    switch (id) {
    case 1: {
        // The count of the selected nodes: each node adds 1.
        uint32_t result = AccumulateWord(value, 1, first);
        if (IsLive() && HasFlag(Discovered) && mode < kUserModeSeesUncached && !HasFlag(Cached))
            result |= kPropertyNotCached;
        return result;
    }
    case 2: {
        std::string address = "@" + GetAddressPath();
        if (highest)
            address += FormatString(scratch, " (depth %d)", static_cast<int>(m_Level));
        return text(address);
    }
    case 3: {
        const uint32_t reference = RefNumberOf(*this);
        uint32_t result = number((reference != 0 ? reference : GetID()) + 1);
        if (mode < kUserModeSeesUncached)
            result |= kPropertyReadOnly;
        return result;
    }
    case 4:
        return number(m_TimeStamp) | kPropertyReadOnly;
    case 5:
        return text(GetTypeName()) | kPropertyReadOnly;
    case 6:
        return text(GetName());
    case 7: {
        // The grid shows the word in its number form. Only the table's own
        // entry is adjusted, once; a caller's descriptor stays as it is.
        PropertyDescriptor* writable = FindWritableDescriptor(descriptor);
        if (writable != nullptr && (writable->word1 & 0xFF000u) != (6u << 12))
            writable->word1 = (writable->word1 & ~0xFF000u) | (6u << 12);
        return number(GetSoftwareVersion()) | kPropertyReadOnly;
    }
    case 9:
        return text(EAN13Type(GetGTIN()).ToText()) | kPropertyReadOnly;
    case 10:
    case 11: {
        const uint32_t result = text(id == 10 ? KindTextOf(*this) : GetSubFamilyName());
        return (result & ~0x0F000000u) | 0x10000000u;
    }
    case 12:
        return text(StatusTextOf(*this)) | kPropertyReadOnly;
    case 13: {
        // Lines until the node has no further one; the value bounds the loop too.
        std::string lines;
        std::string line;
        // Asked by number: the skip flag alone would repeat a second line for ever.
        for (uint32_t n = 0; lines.size() < size && GetToolTipLine(n, line); ++n) {
            if (n != 0)
                lines += "\r\n";
            lines += line;
            line.clear();
        }
        return text(lines);
    }
    case 14:
        return text(FormatString(scratch, "0x%08x", static_cast<unsigned>(GetStoredCRC())));
    case 15:
        if (mode < kUserModeSeesUncached)
            return kPropertyReadOnly;
        return flag(HasFlag(Cached));
    case 16:
        return flag(IsDeviceMissing());
    case 17: {
        if (mode < kUserModeSeesUncached)
            return kPropertyReadOnly;
        const size_t bytes = GetMemorySize();
        return text(FormatString(scratch, "%.2f MB - %.2f KB - %u B", static_cast<double>(bytes) / 1048576.0,
                                 static_cast<double>(bytes) / 1024.0, static_cast<unsigned>(bytes)));
    }
    default:
        return kPropertyNotSupported;
    }
}

uint32_t CXNode::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    uint32_t size = 0;
    switch (id) {
    case 1: size = 64; break;
    case 3:
        if (m_Family == kPropFamilySystemRoot)
            return 0;
        size = 4;
        break;
    case 6: size = 64; break;
    default: return 0;
    }
    if (value == nullptr) {
        if (descriptor == nullptr)
            return 1;
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return 2;
    }
    switch (id) {
    case 3: {
        uint32_t reference = 0;
        std::memcpy(&reference, value, sizeof(reference));
        if (UserMode() >= kUserModeSeesUncached && reference != 0 && GetFieldLength(kPropFieldCommon) >= 12)
            m_pNodeData->SetFieldU32(kPropFieldCommon, 2, reference - 1, true);
        return 0;
    }
    case 6: {
        // The edited text is read no further than its value, with or without a zero.
        const char* text = static_cast<const char*>(value);
        SetName(std::string(text, strnlen(text, size)), true);
        return 1;
    }
    default:
        return 0;
    }
}

void CXNode::Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                       const std::vector<uint32_t>& keys)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    auto wanted = [&keys](uint32_t key) {
        return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    if (wanted(53))
        JSONObject::AddStringCopy(object, "address", GetAddressPath(), allocator);
    if (wanted(9))
        JSONObject::AddUInt(object, "id", RefNumberOf(*this) + 1, allocator);
    if (wanted(0))
        JSONObject::AddTimestamp(object, allocator, "version", m_TimeStamp);
    if (wanted(52) && !IsKey()) {
        if (GetFieldLength(kPropFieldGTIN) < 8)
            ReportAssert(kModule, __LINE__);
        else
            JSONObject::AddStringCopy(object, "gtin", EAN13Type(GetGTIN()).ToText(), allocator);
    }
    if (wanted(3))
        JSONObject::AddStringCopy(object, "subFamily", GetSubFamilyName(), allocator);
    if (wanted(37))
        JSONObject::AddStringCopy(object, "name", GetName(), allocator);
}

void CXNode::SerializeOperation(rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    if (!document.IsObject() || !document.HasMember("operations") || !document["operations"].IsArray()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    rapidjson::Value operation(rapidjson::kObjectType);
    Serialize(operation, document.GetAllocator(), keys);
    document["operations"].PushBack(operation, document.GetAllocator());
}

void CXNode::SerializeChildren(rapidjson::Value& /*object*/,
                               rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& /*allocator*/,
                               const std::vector<uint32_t>& /*keys*/)
{
    ReportAssert(kModule, __LINE__);
}

void CXNode::Deserialize(const rapidjson::Value& object, bool update)
{
    if (!object.IsObject())
        return;
    const auto name = object.FindMember("name");
    if (name != object.MemberEnd() && name->value.IsString())
        SetName(std::string(name->value.GetString(), name->value.GetStringLength()), update);
}

// ---- Reference number ----------------------------------------------------------------------

namespace {
namespace reference {
constexpr unsigned kField = 13;
constexpr unsigned kWord = 2;
// Field 13 takes part only when the field set has it and it reaches word 2.
bool HasRefWord(const CXNode& node)
{
    const NodeData* data = node.GetNodeData();
    return data != nullptr && (data->GetPresentMask() & (1u << kField)) != 0 &&
           data->GetFieldLength(kField) >= 4 * (kWord + 1);
}
} // namespace reference
} // namespace

uint32_t CXNode::GetRefNumber() const
{
    if (!reference::HasRefWord(*this))
        return 0;
    return GetNodeData()->GetFieldU32(reference::kField, reference::kWord);
}

void CXNode::SetRefNumber(uint32_t number, bool markChanged)
{
    if (!reference::HasRefWord(*this))
        return;
    GetNodeData()->SetFieldU32(reference::kField, reference::kWord, number, markChanged);
}
