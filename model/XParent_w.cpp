// CXParent, design side: caching of children, operations over the subtree,
// matching and upload of children, conversion of version 4.2x trees.
#include "model/XParent.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <utility>
#include <arpa/inet.h>
#include <sys/stat.h>
#include <rapidjson/document.h>
#include "model/records/BrenikNetMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "foundation/Win32File.h"
#include "model/ApplicationState.h"
#include "model/ChannelFilter.h"
#include "model/DiagnosticsRecord.h"
#include "model/ExportFileName.h"
#include "model/GroupingRecord.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/Legacy42xNode.h"
#include "model/LegacyProductIds.h"
#include "model/NodeData.h"
#include "model/NodeGuid.h"
#include "model/NodeVector.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "model/VarLenFields.h"
#include "model/NodeCatalogue.h"
#include "model/records/NodeSubFamily.h"
#include "settings/ProgressInfo.h"

namespace {
// Passed with `__LINE__` to ReportAssert in this file, so a report points to one exact place even
// where several asserts stand in the same method.
constexpr const char* kModule = "XParent_w";
} // namespace

// ---- Caching of children

namespace {
namespace caching {
// The feature word of the caching logs.
constexpr DiagnosticsFeatureWord kCachingLog = 0x8001;
// The progress type of caching: its value counts the cached nodes.
constexpr uint32_t kCachingProgress = 1494;
// Routers: a missing child never completes them.
constexpr uint32_t kFamilyRouterNode = 17;
// The field-10 and field-11 request a parent sends itself once its subtree is cached.
constexpr uint16_t kParamStatusFields = 0xC00;
// Node flag 0x100000: set by the single-node caching; without it a node counts as one outstanding reply.
constexpr uint32_t kFlagCountsItsReplies = CXNode::CRCReceived;
// Caching asks for fields 0 to 14, and for every variable-length field.
constexpr uint16_t kParamCachedFields = 0x7FFF;
constexpr uint16_t kParamAllVarLen = 0xFFFF;
// Parents deeper than this ask for their own data only.
constexpr uint16_t kDeepestCachingParent = 4;
} // namespace caching
} // namespace

// Caching works by request and reply: this method sends the requests, notes in DataRequested and
// AllChildrenRequested what has been asked, and returns. Completion is worked out later in
// NotifyAChildHasBeenCached. A parent that isn't Live asks for nothing.
void CXParent::CacheAllChildren(bool recursive, bool ownData)
{
    if (!IsLive())
        return;
    DIAG_LOG(caching::kCachingLog, DL_WARNING, 0, "\x1b" "34m%*sCXParent::CacheAllChildren - %s",
             static_cast<int>(GetLevel()), "", GetNameAtAddress().c_str());
    const bool liveInstallation = HasFlag(Discovered);
    // Levels 0 and 1 go on even without Discovered; from level 2 down an undiscovered parent stops
    // here. An undiscovered parent of level 1 therefore skips its own data below and asks for its
    // children only.
    if (GetLevel() >= 2 && !liveInstallation)
        return;
    // With false, SetCachedAllChildren clears the one flag and returns, so no parent is notified
    // and no child is touched.
    if (recursive)
        SetCachedAllChildren(false);
    const uint32_t request =
        SysXMakeOperation(recursive ? SysXUIBrowseGetRecursive : SysXUIBrowseGet, caching::kParamCachedFields);
    const uint32_t reply = SysXMakeOperation(SysXUIBrowseReply, caching::kParamCachedFields);
    // Three outcomes follow. Discovered with ownData and recursive sends one request and returns.
    // Discovered with ownData but not recursive asks for the parent's data and then goes on to the
    // children. Without ownData only the children's requests remain.
    if (liveInstallation && ownData) {
        RequestData(request, reply, false);
        SetFlag(DataRequested, true);
        // The recursive request brings the whole subtree.
        if (recursive)
            return;
    }
    // Level 4 still asks for its children and level 5 does not. A Design parent stops here as
    // well, whatever its level.
    if (GetLevel() > caching::kDeepestCachingParent || HasFlag(Design))
        return;
    // The count starts again at 0 before the requests go out, because replies are counted against
    // m_ExpectedChildCount from here. The expected number itself is left as it is.
    m_CachedChildCount = 0;
    RequestData(request, reply, true);
    RequestData(SysXMakeOperation(SysXBrowseGetVarLenField, caching::kParamAllVarLen),
                SysXMakeOperation(SysXUIBrowseReply, caching::kParamAllVarLen), true);
    SetFlag(AllChildrenRequested, true);
}

// Counts one more cached child and, when the expected number is reached, marks this parent cached
// and reports it to its own parent as a cached child. Completion so climbs the tree until it meets
// a parent that still waits for others. With 3 expected and 2 counted, this call makes it 3, and
// the parent is complete.
void CXParent::NotifyAChildHasBeenCached(CXNode* child, CXNode* origin)
{
    bool complete = false;
    // An expected count of 0 means there is nothing to wait for, so the parent is complete at
    // once. If the count has already reached a nonzero expected number, the call neither counts
    // nor completes, so the same completion isn't passed up again.
    if (m_ExpectedChildCount == 0 || m_CachedChildCount < m_ExpectedChildCount) {
        if (m_ExpectedChildCount != 0) {
            // With 5 expected and 4 counted, a missing child leaves the count at 4 and the
            // comparison below stays false. Only a router whose child has a field 10 of at least 4
            // bytes takes this branch; other missing children are counted.
            if (GetFamily() == caching::kFamilyRouterNode && child != nullptr && child->GetFieldLength(10) >= 4 &&
                child->IsMissing()) {
                // A router's missing child has not been read: it must not complete the router.
                ReportAssert(kModule, __LINE__);
            } else {
                ++m_CachedChildCount;
            }
            complete = m_CachedChildCount == m_ExpectedChildCount;
        } else {
            complete = true;
        }
        DIAG_LOG(caching::kCachingLog, DL_WARNING, 0, "CXParent::NotifyAChildHasBeenCached - cached %u of %u children",
                 static_cast<unsigned>(m_CachedChildCount), static_cast<unsigned>(m_ExpectedChildCount));
    }
    if (complete) {
        // The flags are set before observers and the parent are told, so that code running from
        // those calls already finds this parent complete.
        SetFlag(Cached | CachedAllChildren, true);
        NotifyObservers(0x100, 0);
        if (m_pParent != nullptr) {
            DIAG_LOG(caching::kCachingLog, DL_WARNING, 0,
                     "CXParent::NotifyAChildHasBeenCached - completed caching %u children",
                     static_cast<unsigned>(m_CachedChildCount));
            // At the next level this parent takes the place of the child, while origin is handed
            // on unchanged and still names the node that began the climb.
            m_pParent->NotifyAChildHasBeenCached(this, origin);
        }
        // Both counters are cleared only now because the log above still prints the count. Zero in
        // both is the state from which a new caching pass starts.
        m_CachedChildCount = 0;
        m_ExpectedChildCount = 0;
    }
    // Only the caching progress counts cached nodes; any other operation's
    // progress is left alone. Through the record's own lock: the main thread
    // reads it meanwhile.
    CProgressInfo& progress = GetProgressInfo();
    // This runs at each level of the climb. A last child that completes its parent and through it
    // the grandparent adds 2 to the progress, one for each parent notified.
    if (progress.GetType() == caching::kCachingProgress) {
        progress.IncrementValue(1);
        progress.SetChanged(true);
    }
}

// Clearing touches the one flag of this parent. Setting does much more: it reports to the parent,
// marks the whole subtree cached and may send a request to the node itself.
void CXParent::SetCachedAllChildren(bool on)
{
    DIAG_LOG(caching::kCachingLog, DL_DETAIL, 0, "CXParent::SetCachedAllChildren(%u)", on ? 1u : 0u);
    SetFlag(CachedAllChildren, on);
    if (!on)
        return;
    // The upward report is left out once the application has finished caching, so that a later
    // change of the flag doesn't disturb the counters above. Levels 0 and 1 do not report either.
    if (!GetApplicationState().HasOptionBits(kOptionCachingFinished) && GetLevel() > 1 && m_pParent != nullptr)
        m_pParent->NotifyAChildHasBeenCached(this, this);
    SetChildrenCached(true);
    // The status request goes out only for a parent of logic kind 0 that has children or still
    // expects some; for an empty parent there would be no subtree status to ask for.
    if (GetLogicKind() == 0 && (GetExpectedChildCount() != 0 || GetChildCount() != 0))
        SendToMe(SysXRecursiveFieldsRequest, caching::kParamStatusFields, kNoDataWord, Send_Routers);
}

// The argument is ignored: a call marks the subtree cached whatever is passed, and clearing has to
// go through SetCached(false) or SetFlag. SetCached already reaches every node below; the walk
// that follows is needed to set CachedAllChildren on the nested parents too.
void CXParent::SetChildrenCached(bool /*on*/)
{
    SetCached(true);
    SetFlag(CachedAllChildren, true);
    // The next search starts one above the last address, in 64 bits. A child at 0xFFFFFFFF then
    // gives 0x100000000, which ends the walk; in 32 bits it would wrap to 0 and start over.
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        node->SetChildrenCached(true);
}

// Sets or clears Cached on this parent and passes the same value to each child. CachedAllChildren
// is a separate flag and stays as it was.
void CXParent::SetCached(bool on)
{
    SetFlag(Cached, on);
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        node->SetCached(on);
}

// Decides from the results of a comparison whether the subtree may stay cached. With anyCount
// false it is marked cached whatever the others say. With anyCount true it stays cached only if
// changed is false and countsEqual is true. The argument noOldCRC appears in the log but has no
// part in the decision.
void CXParent::EvaluateCachedState(bool changed, bool countsEqual, bool anyCount, bool noOldCRC)
{
    LogWithNodeInfo(caching::kCachingLog, DL_DETAIL, false, "CXParent::EvaluateCachedState - ");
    DIAG_LOG(caching::kCachingLog, DL_DETAIL, 0,
             "%*sCXParent::EvaluateCachedState - LocalDomain: %u, bChanged:%u, bCachedChildCount:%u, "
             "bHasChildren:%u, bWasDefault:%u",
             static_cast<int>(GetLevel()), "", HasFlag(Design) ? 1u : 0u, changed ? 1u : 0u, countsEqual ? 1u : 0u,
             anyCount ? 1u : 0u, noOldCRC ? 1u : 0u);
    // A subtree that changed, or whose children do not all match the
    // router's count, must be read again.
    SetCached(!(anyCount && (changed || !countsEqual)));
}

// Returns how many replies are still outstanding at and below this parent: 0 when it is cached,
// otherwise the sum over its children plus the children announced but not yet present. Without
// kFlagCountsItsReplies the parent counts as 1 whatever the sum, though its children have been
// visited all the same.
uint32_t CXParent::NotifyADomainIsMissing(uint32_t context)
{
    if (HasFlag(Cached))
        return 0;
    uint32_t outstanding = 0;
    if (HasFlag(AllChildrenRequested)) {
        uint32_t uncached = 0;
        for (CXNode* node = FirstChildFrom(0); node != nullptr;
             node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
            outstanding += node->NotifyADomainIsMissing(context);
            // These children are counted as one reply each, and they are also among the announced
            // ones. The number is kept so that it can be taken off below; otherwise they would
            // count twice.
            if (!node->HasFlag(Cached) && !node->HasFlag(caching::kFlagCountsItsReplies))
                ++uncached;
        }
        // Children the router announced that have not arrived. The expected
        // count may have been lowered by a later reply: never below zero.
        const uint32_t announced =
            m_ExpectedChildCount > m_CachedChildCount ? m_ExpectedChildCount - m_CachedChildCount : 0;
        // Say 5 are expected, 2 are cached and one uncached child without the flag has answered 1.
        // Then announced is 3 and uncached is 1, so 2 more are added and outstanding becomes 3. If
        // more uncached children are present than were announced, nothing is added or taken away.
        if (announced > uncached)
            outstanding += announced - uncached;
    }
    return HasFlag(caching::kFlagCountsItsReplies) ? outstanding : 1;
}

// Counts the direct children, not the subtree. Both results are reset first, so the caller's old
// values are lost. A cached child counts as cached even if a request is also pending, and a child
// that is neither appears in neither number.
void CXParent::CountChildren(uint32_t& requested, uint32_t& cached) const
{
    requested = 0;
    cached = 0;
    auto count = [&](const CXNode* node) {
        if (node->IsDataCached())
            ++cached;
        else if (node->IsCachePending())
            ++requested;
    };
    if (m_bSortedList && m_pChildren) {
        // In address order already: one pass, where the walk by address searches
        // the list again for every child (the root counts its routers for every
        // node that is cached).
        const size_t total = m_pChildren->GetCount();
        const CXNode* previous = nullptr;
        for (size_t i = 0; i < total; ++i) {
            const CXNode* node = m_pChildren->GetAt(i);
            if (node == nullptr)
                break;
            // The walk by address visits one child of each address.
            if (previous != nullptr && node->GetID() <= previous->GetID())
                continue;
            count(node);
            previous = node;
        }
        return;
    }
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        count(node);
}

// Logs the incomplete parts of the tree from the top down. A cached parent ends its branch, so
// only paths that lead to a gap show up in the log.
void CXParent::ReportCachingFailures()
{
    if (HasFlag(Cached))
        return;
    DIAG_LOG(caching::kCachingLog, DL_ERROR, 0,
             "CXParent::ReportCachingFailures - Caching incomplete in %s - %u of %u children cached",
             GetFullName().c_str(), static_cast<unsigned>(m_CachedChildCount),
             static_cast<unsigned>(GetChildAddressLimit()));
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        node->ReportCachingFailures();
}

// Clears the caching flags of this parent and goes on through all its children, including those
// already cached. It sends nothing itself; the requests come with the next caching pass.
void CXParent::RetryCachingFailures()
{
    DIAG_LOG(caching::kCachingLog, DL_ERROR, 0,
             "%*sCXParent::RetryCachingFailures - Caching Failure in %s - %u of %u children cached",
             static_cast<int>(GetLevel()), "", GetFullName().c_str(), static_cast<unsigned>(m_CachedChildCount),
             static_cast<unsigned>(GetChildAddressLimit()));
    // The next caching pass asks for the parent's own data again; its reply
    // finds the subtree uncached and asks for the children.
    SetFlag(Cached | DataRequested | CachedAllChildren, false);
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        node->RetryCachingFailures();
}

// ---- Operations over the subtree

namespace {
namespace subtree {
// The containers many walks skip.
constexpr uint32_t kGroups = 11;
constexpr uint32_t kGroup = 12;
constexpr uint32_t kConditions = 15;
constexpr uint32_t kScheduler = 32;
constexpr uint32_t kRoutings = 42;
constexpr uint32_t kRVoxSubnet = 5;
constexpr uint32_t kDMXSubnet = 6;
constexpr uint32_t kInvalid = 161;
// Serial dimmers are made used again instead of being deleted when they are saved.
constexpr uint32_t kFamilySerialDimmer = 25;
constexpr uint32_t kFieldCRC = 14;
constexpr uint32_t kDeepestCRC = 10;
// Option bit of the application state: CRCs are cached.
constexpr uint32_t kOptionCRCCaching = 0x20000;
constexpr DiagnosticsFeatureWord kSaveTrace = 0x4000006;
// The members of a child's element that name the child.
constexpr size_t kKeyId = 9;
constexpr size_t kKeyAddress = 53;

// A child's sub-family, with the assertion report for an invalid one.
uint32_t SubFamilyOf(const CXNode* child)
{
    const uint32_t subFamily = child->GetSubFamily();
    // An invalid sub-family is reported but still returned. Since 161 is none of the containers
    // that the walks skip, such a child is visited like an ordinary one.
    if (subFamily == kInvalid)
        ReportAssert(kModule, __LINE__);
    return subFamily;
}

bool IsLogicContainer(uint32_t subFamily)
{
    return subFamily == kConditions || subFamily == kScheduler || subFamily == kRoutings;
}

bool IsGroupsOrLogic(uint32_t subFamily)
{
    return subFamily == kGroups || IsLogicContainer(subFamily);
}

// The groups container of the system root's design root, where JoinGroup and LeaveGroup find the group nodes.
CXNode* DesignGroupsOf(const CXNode& node)
{
    CXNode* root = node.GetRootNode();
    CXNode* designRoot = root != nullptr ? root->GetDesignRoot() : nullptr;
    return designRoot != nullptr ? designRoot->GetChild(SysXPseudoSubnetGroups) : nullptr;
}

// A child's CRC word (field 14, host order); all ones when it has none.
uint32_t ChildCRC(const CXNode* child)
{
    // A missing node data block or a field shorter than 4 bytes is reported and gives 0xFFFFFFFF.
    // UpdateCRC folds that value in like any other, so the child still influences the parent's CRC
    // instead of dropping out of it.
    const NodeData* data = child->GetNodeData();
    if (data == nullptr || child->GetFieldLength(kFieldCRC) < 4) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return data->GetFieldU32(kFieldCRC, 0);
}
} // namespace subtree
} // namespace

namespace {
// A walk visits the children in address order, from the list as it was when
// the walk began; walks that may delete a child look each one up again instead.
template <class Visit>
void ForEachChild(const CXParent& parent, Visit visit)
{
    // The copy holds plain pointers. Children added during the walk are not visited, but a visit
    // that destroys a later child would leave a dangling pointer in the list. No lock is taken
    // here; callers that need one hold it around the call.
    std::vector<CXNode*> children;
    parent.GetChildren(children);
    for (CXNode* child : children)
        visit(child);
}
} // namespace

void CXParent::Online(bool on)
{
    SetFlag(Live, on);
    // Both directions forget what was requested and cached, so a node that comes online again has
    // to be read anew. If DataRequested or AllChildrenRequested stayed set, they would claim
    // requests that belong to the earlier connection.
    SetFlag(Cached | DataRequested | CachedAllChildren | AllChildrenRequested | CRCReceived, false);
    CCSLockGuard guard(GetLock(), "CXParent::Online");
    ForEachChild(*this, [on](CXNode* child) { child->Online(on); });
}

void CXParent::KillThreadAndEvents()
{
    ForEachChild(*this, [](CXNode* child) { child->KillThreadAndEvents(); });
}

void CXParent::LoadFinished()
{
    CCSLockGuard guard(GetLock(), "CXParent::LoadFinished");
    ForEachChild(*this, [](CXNode* child) { child->LoadFinished(); });
}

void CXParent::Save(IRecordWriter* fileManager)
{
    // A parent's record comes before its children's: the loader places each child under a parent it has read.
    CXNode::Save(fileManager);
    ForEachChild(*this, [fileManager](CXNode* child) { child->Save(fileManager); });
}

void CXParent::ApplyPendingChanges()
{
    CXNode::ApplyPendingChanges();
    ForEachChild(*this, [](CXNode* child) { child->ApplyPendingChanges(); });
}

void CXParent::PushNodeData(uint16_t mask)
{
    // The flags are kept and put back so that marking the fields for sending leaves no trace in
    // m_Flags, whatever bits MarkFieldsChanged sets there.
    const uint32_t flags = m_Flags;
    MarkFieldsChanged(mask);
    m_Flags = flags;
    // The base version is called on purpose: it sends this node alone. The override in this class
    // would visit the modified children only, whereas the walk below pushes the fields of every
    // child.
    CXNode::UpdateHardware(false, false);
    ForEachChild(*this, [mask](CXNode* child) { child->PushNodeData(mask); });
}

void CXParent::NodeStatusChangeUpdates(uint32_t status)
{
    CXNode::NodeStatusChangeUpdates(status);
    // Only a status with bit 0x4 goes down the tree. 0x2, for example, is handled by this node
    // alone, while 0x6 reaches the children with all its bits.
    if (!(status & 0x4))
        return;
    CCSLockGuard guard(GetLock(), "CXParent::NodeStatusChangeUpdates");
    ForEachChild(*this, [status](CXNode* child) { child->NodeStatusChangeUpdates(status); });
}

bool CXParent::SetTemporaryAbsoluteMinLevel(uint32_t level, bool send)
{
    CCSLockGuard guard(GetLock(), "CXParent::SetTemporaryAbsoluteMinLevel");
    // The children's answers are dropped: the call returns true even if a child refuses the level.
    // SetTemporaryAbsoluteMaxLevel does the same.
    ForEachChild(*this, [level, send](CXNode* child) { child->SetTemporaryAbsoluteMinLevel(level, send); });
    return true;
}

bool CXParent::SetTemporaryAbsoluteMaxLevel(uint32_t level, bool send)
{
    CCSLockGuard guard(GetLock(), "CXParent::SetTemporaryAbsoluteMaxLevel");
    ForEachChild(*this, [level, send](CXNode* child) { child->SetTemporaryAbsoluteMaxLevel(level, send); });
    return true;
}

void CXParent::RemoveRouterMember(uint32_t member)
{
    CCSLockGuard guard(GetLock(), "CXParent::RemoveRouterMember");
    ForEachChild(*this, [member](CXNode* child) { child->RemoveRouterMember(member); });
}

void CXParent::RemoveClusterMember(uint32_t member)
{
    CCSLockGuard guard(GetLock(), "CXParent::RemoveClusterMember");
    ForEachChild(*this, [member](CXNode* child) { child->RemoveClusterMember(member); });
}

void CXParent::CleanUpNonSiblingMembers()
{
    CCSLockGuard guard(GetLock(), "CXParent::CleanUpNonSiblingMembers");
    ForEachChild(*this, [](CXNode* child) { child->CleanUpNonSiblingMembers(); });
}

void CXParent::CleanNonExistantClusters(const std::vector<uint32_t>& clusters)
{
    CCSLockGuard guard(GetLock(), "CXParent::CleanNonExistantClusters");
    ForEachChild(*this, [&clusters](CXNode* child) { child->CleanNonExistantClusters(clusters); });
}

void CXParent::RouteLogRecord(const void* record, uint32_t length)
{
    ForEachChild(*this, [record, length](CXNode* child) { child->RouteLogRecord(record, length); });
}

void CXParent::ReplaceConditionRef(uint32_t oldReference, uint32_t newReference)
{
    if (oldReference == newReference)
        return;
    ForEachChild(*this, [=](CXNode* child) { child->ReplaceConditionRef(oldReference, newReference); });
}

void CXParent::RemoveConditionRef(uint32_t reference, bool notify)
{
    ForEachChild(*this, [=](CXNode* child) { child->RemoveConditionRef(reference, notify); });
}

void CXParent::GroupDeleted(uint32_t context)
{
    ForEachChild(*this, [context](CXNode* child) { child->GroupDeleted(context); });
}

void CXParent::CollectGroupsForRemoval(std::vector<uint32_t>& list)
{
    ForEachChild(*this, [&list](CXNode* child) { child->CollectGroupsForRemoval(list); });
}

void CXParent::GetGroupList(std::vector<uint32_t>& list) const
{
    ForEachChild(*this, [&list](CXNode* child) { child->GetGroupList(list); });
}

void CXParent::BuildGroupAssociations()
{
    CCSLockGuard guard(GetLock(), "CXParent::BuildGroupAssociations");
    ForEachChild(*this, [](CXNode* child) { child->BuildGroupAssociations(); });
}

void CXParent::ResetCRC()
{
    CXNode::ResetCRC();
    ForEachChild(*this, [](CXNode* child) { child->ResetCRC(); });
}

// -- Walks that skip containers by sub-family

void CXParent::GetGroups(std::vector<uint32_t>& list) const
{
    ForEachChild(*this, [&list](CXNode* child) {
        if (!subtree::IsGroupsOrLogic(subtree::SubFamilyOf(child)))
            child->GetGroups(list);
    });
}

void CXParent::CollectReferencedGroups(std::vector<uint32_t>& list) const
{
    ForEachChild(*this, [&list](CXNode* child) {
        const uint32_t subFamily = subtree::SubFamilyOf(child);
        // Schedulers and routings are entered here, although GetGroups skips them. Only the groups
        // container and the conditions are left out.
        if (subFamily != subtree::kGroups && subFamily != subtree::kConditions)
            child->CollectReferencedGroups(list);
    });
}

void CXParent::ModifySynchedConditionRef(uint32_t oldReference, uint32_t newReference)
{
    // ReplaceConditionRef quietly accepts two equal references; here the same call is reported as
    // a mistake of the caller before it returns.
    if (oldReference == newReference) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ForEachChild(*this, [=](CXNode* child) {
        if (!subtree::IsGroupsOrLogic(subtree::SubFamilyOf(child)))
            child->ModifySynchedConditionRef(oldReference, newReference);
    });
}

void CXParent::CollectForReport(std::vector<GroupingRecord>& list, uint32_t flags)
{
    ForEachChild(*this, [&list, flags](CXNode* child) {
        if (!subtree::IsGroupsOrLogic(subtree::SubFamilyOf(child)))
            child->CollectForReport(list, flags);
    });
}

void CXParent::CheckEmergencyTestTimes(std::vector<EmergencyReportEntry>& list, uint32_t options)
{
    ForEachChild(*this, [&list, options](CXNode* child) {
        if (!subtree::IsGroupsOrLogic(subtree::SubFamilyOf(child)))
            child->CheckEmergencyTestTimes(list, options);
    });
}

void CXParent::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters)
{
    CXNode::GetDiagnosticsData(list, context, counters);
    // A design parent's logic containers are checked as well.
    const bool withLogic = HasFlag(Design);
    ForEachChild(*this, [&, withLogic](CXNode* child) {
        const uint32_t subFamily = subtree::SubFamilyOf(child);
        // The groups container is skipped for every parent. Logic containers depend on the Design
        // flag: conditions, sub-family 15, are entered below a Design parent and skipped below any
        // other.
        if (subFamily != subtree::kGroups && (withLogic || !subtree::IsLogicContainer(subFamily)))
            child->GetDiagnosticsData(list, context, counters);
    });
}

void CXParent::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                  const std::vector<uint32_t>& groups)
{
    CXNode::CollectDiagnostics(list, flags, groups);
    const bool withLogic = HasFlag(Design);
    ForEachChild(*this, [&, withLogic](CXNode* child) {
        const uint32_t subFamily = subtree::SubFamilyOf(child);
        if (subFamily != subtree::kGroups && (withLogic || !subtree::IsLogicContainer(subFamily)))
            child->CollectDiagnostics(list, flags, groups);
    });
}

CXNode* CXParent::GetFirstNodeFromGroup(uint32_t group, uint32_t subFamily)
{
    // If the base check finds a match, the answer is this parent itself. Otherwise the search goes
    // depth first in address order, so the first match in the lowest child wins and later children
    // are not asked.
    if (CXNode::GetFirstNodeFromGroup(group, subFamily) != nullptr)
        return this;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        const uint32_t kind = subtree::SubFamilyOf(child);
        // RVox and DMX subnets are left out together with the logic containers. The groups
        // container is not in this list, so it is searched.
        if (kind == subtree::kRVoxSubnet || kind == subtree::kDMXSubnet || subtree::IsLogicContainer(kind))
            continue;
        if (CXNode* found = child->GetFirstNodeFromGroup(group, subFamily))
            return found;
    }
    return nullptr;
}

// -- Combined answers

bool CXParent::IsGroupReferenced(uint32_t group) const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    return std::all_of(children.begin(), children.end(),
                       [group](const CXNode* child) { return child->IsGroupReferenced(group); });
}

void CXParent::GetChildrenStatus(uint32_t& out) const
{
    out = ChildStatusUnion();
}

bool CXParent::CheckForDeletion()
{
    CCSLockGuard guard(GetLock(), "CXParent::CheckForDeletion");
    std::vector<CXNode*> children;
    GetChildren(children);
    // The search ends with the first child that answers true; the children after it are not asked
    // in this call.
    return std::any_of(children.begin(), children.end(), [](CXNode* child) { return child->CheckForDeletion(); });
}

uint32_t CXParent::GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const
{
    // The global lock comes before the parent's own, as in Upload and UploadCreate. A path that
    // took them the other way round could deadlock with these.
    CCSLockGuard global(&GetGlobalLock(), "CXParent::GetChannels");
    CCSLockGuard own(GetLock(), "CXParent::GetChannels");
    if (IsOutsideFilterNode(*this, filter))
        return 0;
    uint32_t sum = 0;
    ForEachChild(*this, [&](CXNode* child) { sum += child->GetChannels(list, filter, statusMask); });
    // The result is cut to 16 bits: a sum of 65537 comes back as 1. The list itself isn't cut, so
    // a caller that needs the exact number should use its size.
    return sum & 0xFFFF;
}

// -- Group membership up and down the tree

void CXParent::GetGroupCount(uint32_t& group) const
{
    // This method counts nothing: it makes this parent a member of the group and then does the
    // same for each ancestor. Group 0 stands for no group and ends it at once.
    if (group == 0)
        return;
    // Every ancestor of a member becomes a member, so a group message finds its way down.
    auto* self = const_cast<CXParent*>(this);
    // The method is const but joining changes the node, hence the cast. It must not be called on
    // an object that was itself declared const.
    self->JoinGroup(group, false);
    if (GetParent() != nullptr) {
        // The ancestors get a copy because the parameter is a reference; nothing they do to it can
        // change the caller's group.
        uint32_t passed = group;
        GetParent()->GetGroupCount(passed);
    }
}

// Undoes upward what GetGroupCount sets up. The parent leaves the group only if no child other
// than id is still a member, and then asks its own parent with its own ID. Say children 3 and 7
// are members: removing 3 changes nothing here because 7 remains, while removing 7 afterwards
// makes this parent leave and climbs further.
uint32_t CXParent::RemoveFromGroup(uint32_t group, uint32_t id, uint32_t context)
{
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        if (child->GetID() != id && child->IsInGroup(group, 1))
            return 0;
    }
    LeaveGroupKeepDefault(group);
    return GetParent() != nullptr ? GetParent()->RemoveFromGroup(group, GetID(), context) : 0;
}

bool CXParent::RemoveGroup(uint32_t group)
{
    bool any = false;
    std::vector<uint32_t> addresses = ChildAddresses();
    // The addresses are taken first and each child is looked up when its turn comes, because
    // removing a group may change the list. A child that has gone meanwhile is skipped.
    for (uint32_t address : addresses) {
        CXNode* child = GetChild(address);
        if (child == nullptr || !child->RemoveGroup(group))
            continue;
        any = true;
        child->RemoveFromGroup(group, child->GetID(), 0);
    }
    // The group node drops its link to this parent even when no child had anything to remove, so
    // any is not tested here.
    if (CXNode* groups = subtree::DesignGroupsOf(*this)) {
        if (CXNode* groupNode = groups->GetChild(group))
            groupNode->Dissociate(this);
    }
    return any;
}

// Adds the children, not this parent itself, to the group. 0xFFFE is the highest number accepted;
// from 0xFFFF on the call is logged and has no effect.
void CXParent::AddToGroup(uint32_t group, uint32_t context)
{
    if (group > 0xFFFE) {
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
        return;
    }
    ForEachChild(*this, [group, context](CXNode* child) {
        // Control devices, children with status bit 0x8000 and children that are already members
        // are passed over, so repeating the call doesn't add a member twice.
        if (!child->IsControlDevice() && !(child->GetStatusBits() & 0x8000) && !child->IsInGroup(group, 1))
            child->AddToGroup(group, context);
    });
}

bool CXParent::RemoveFromAllGroups(bool notify)
{
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        // The first child that fails ends the walk. The children before it have already left their
        // groups and the ones after it keep theirs, so false can mean a half-finished removal.
        if (!child->RemoveFromAllGroups(notify))
            return false;
    }
    return true;
}

// Works from the top down: the ancestors are updated first and this parent joins last. The result
// is whatever the ancestors report, not whether this parent changed. With join false nothing is
// removed at this level.
bool CXParent::UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context)
{
    // Membership is kept up in application mode 0 only. In another mode the call returns false
    // without going to the ancestors.
    if (GetApplicationState().GetApplicationMode() != 0)
        return false;
    if (GetParent() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const bool changed = GetParent()->UpdateDomainGroupMembership(group, join, context);
    if (join)
        JoinGroup(group, false);
    return changed;
}

void CXParent::CopyConfigurationFrom(const CXNode* other)
{
    if (other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode::CopyConfigurationFrom(other);
    // A source that is not a parent still gives this node its own configuration; only the children
    // are left alone.
    const auto* source = dynamic_cast<const CXParent*>(other);
    if (source == nullptr)
        return;
    // Children are paired by address and none is created or removed. Where the source has no child
    // at an address, the child is given null; a nested parent reports that and stays unchanged.
    ForEachChild(*this, [source](CXNode* child) { child->CopyConfigurationFrom(source->GetChild(child->GetID())); });
}

// -- Saving and sending the changes of the subtree

bool CXParent::SetToBeSaved()
{
    // Starts a save pass by counting afresh the children that have something to save; ChildSaved
    // counts the same number down again. If 2 of 4 children answer true, two later
    // ChildSaved(false) calls bring it back to 0. A child must therefore answer true just once for
    // each report it will make.
    m_ChildrenToSave = 0;
    ForEachChild(*this, [this](CXNode* child) {
        if (child->SetToBeSaved())
            ++m_ChildrenToSave;
    });
    if (HasFlag(Modified))
        return CXNode::SetToBeSaved();
    return m_ChildrenToSave != 0;
}

// The end of what SetToBeSaved began. With own true the parent's own data has been written and
// ToBeSaved is cleared; with own false one counted child is done.
void CXParent::ChildSaved(bool own)
{
    if (own) {
        SetFlag(ToBeSaved, false);
    } else if (m_ChildrenToSave == 0) {
        // Nothing was counted here (a subtree saved on its own tells ancestors
        // that never asked it): passing it on would miscount them.
        return;
    } else {
        --m_ChildrenToSave;
    }
    // The ancestors count this parent once: it is saved when its own data and every counted child are.
    if (!IsSavePending() && GetParent() != nullptr)
        GetParent()->ChildSaved(false);
}

// Called when the number of modified children found by a walk differs from the counter kept
// beforehand. It brings the counter back in line so that the tree doesn't go on looking changed
// for children that have nothing to send.
void CXParent::RepairChangedChildren(const char* method, uint32_t found, uint32_t previous)
{
    DIAG_LOG(0, DL_DETAIL, 0, "%s - %s actual changed children found %u - Previous_ChangedChildren %u ", method,
             GetNameAtAddress().c_str(), static_cast<unsigned>(found), static_cast<unsigned>(previous));
    // Only a counter that is still up tells the ancestors: one that the walk
    // brought to 0 already has.
    if (m_ChangedChildren != 0) {
        // Whatever number is left becomes 1, so that the single EndChildChange call ends it as the
        // last open change and the ancestors hear of it once.
        m_ChangedChildren = 1;
        EndChildChange();
    }
}

// Saves in small steps: a call returns true as soon as one piece has been written, so emptying a
// subtree takes repeated calls. The order is the parent's own changes, modified children, the
// parent's pending save and at last children with pending saves. False means that this call wrote
// nothing.
bool CXParent::SaveToFlash()
{
    if (HasOwnChanges())
        return CXNode::SaveToFlash();

    // One counter is shared by all parents and threads, hence the atomic. The trace appears on
    // calls 256, 512 and so on, because the method runs far too often to log each call.
    static std::atomic<uint32_t> calls{0};
    if ((++calls & 0xFF) == 0)
        DIAG_LOG(subtree::kSaveTrace, DL_DETAIL, 0, "CXParent::SaveToFlash - %s - m_ChangedChildren:%u",
                 GetNameAtAddress().c_str(), static_cast<unsigned>(m_ChangedChildren));

    if (m_ChangedChildren != 0) {
        const uint32_t previous = m_ChangedChildren;
        uint32_t modified = 0;
        // Walks by address because a saved child may be deleted inside the loop.
        for (uint32_t address : ChildAddresses()) {
            CXNode* child = GetChild(address);
            if (child == nullptr || !child->IsModified())
                continue;
            // The child is counted before the attempt to save it. A child that is modified but
            // cannot be saved now must still agree with the counter, or the repair below would
            // clear a change that still exists.
            ++modified;
            if (!child->SaveToFlash())
                continue;
            // A child marked unused goes once its last state has been saved. A serial dimmer stays
            // in the tree and is only marked used again. After DeleteChildByID the pointer is no
            // longer valid, so the method returns without touching the child.
            if (child->HasFlag(MarkedUnused)) {
                if (child->GetFamily() == subtree::kFamilySerialDimmer)
                    child->SetUnused(0);
                else
                    DeleteChildByID(address, 0);
            }
            return true;
        }
        // Reached only if no child was saved in this call. A counter of 3 with 1 modified child
        // found is repaired; a counter of 2 with 2 found is left, and those children are tried
        // again next time.
        if (modified != previous)
            RepairChangedChildren("CXParent::SaveToFlash", modified, previous);
    }

    // Variable-length fields keep their own count of pending saves, so they can call for a save
    // even when ToBeSaved is clear.
    if (HasFlag(ToBeSaved) || (GetVarLenFields() != nullptr && GetVarLenFields()->GetPendingSaves() != 0))
        return CXNode::SaveToFlash();
    if (m_ChildrenToSave == 0)
        return false;
    for (uint32_t address : ChildAddresses()) {
        CXNode* child = GetChild(address);
        if (child != nullptr && child->IsSavePending() && child->SaveToFlash())
            return true;
    }
    return false;
}

// Sends the parent's own changes first and then those of all modified children. Unlike SaveToFlash
// it doesn't stop after the first one, so a single call goes through the whole changed subtree.
void CXParent::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    if (HasOwnChanges())
        CXNode::UpdateHardware(updateTimeStamp, updateVersions);
    if (m_ChangedChildren == 0)
        return;
    // The counter is remembered before the walk because sending a child can lower it. Comparing
    // with the value afterwards would show a difference after a normal pass.
    const uint32_t previous = m_ChangedChildren;
    uint32_t modified = 0;
    for (uint32_t address : ChildAddresses()) {
        CXNode* child = GetChild(address);
        if (child == nullptr || !child->IsModified())
            continue;
        // Counted before the update, since IsModified may no longer hold once the child has sent
        // its changes.
        ++modified;
        child->UpdateHardware(updateTimeStamp, updateVersions);
    }
    if (modified != previous)
        RepairChangedChildren("CXParent::UpdateHardware", modified, previous);
}

void CXParent::SetUnused(uint32_t state)
{
    // Marking unused goes down to all children before the parent itself is marked. Making a parent
    // used again, with state 0, changes the parent alone, and each child has to be restored
    // separately.
    if (state != 0)
        ForEachChild(*this, [state](CXNode* child) { child->SetUnused(state); });
    CXNode::SetUnused(state);
}

// -- CRC of the subtree

void CXParent::UpdateCRC(uint32_t level)
{
    // Level 9 still computes its CRC and level 10 returns at once. The parent at level 9 then
    // folds in whatever CRC its children already have stored.
    if (level + 1 > subtree::kDeepestCRC)
        return;
    if (HasFlag(CRCValid) && !IsCRCStale())
        return;
    // The register begins with the parent's own data and stays open while the children's CRCs are
    // fed in; it is finalized once at the end. The result depends on the order, so the children
    // must be taken in address order for equal trees to give equal CRCs.
    uint32_t crcRegister = ComputeCRC(false, 0);
    ForEachChild(*this, [&crcRegister, level](CXNode* child) {
        // A child brings its own CRC up to date first (it does nothing when it is).
        child->UpdateCRC(level + 1);
        Crc32UpdateU32(crcRegister, subtree::ChildCRC(child));
    });
    Crc32Finalize(crcRegister);
    // The value is stored before CRCValid is set and the CRC is marked current. Without those two
    // marks the next call would go through the subtree again.
    StoreCRC(crcRegister);
    SetFlag(CRCValid, true);
    MarkCRCCurrent();
}

// Computes the CRC of the subtree without storing it in field 14; UpdateCRC is the method that
// writes it there. Without recursive the base class answers for this node alone.
uint32_t CXParent::GetCachedCRC(bool force, bool recursive)
{
    if (!recursive)
        return CXNode::GetCachedCRC(force);
    const bool caching = GetApplicationState().HasOptionBits(subtree::kOptionCRCCaching);
    // Zero in m_CachedCRC means that nothing is cached, so a subtree whose CRC really is 0 is
    // computed every time. The kept value is returned before force is looked at; ResetCRC on the
    // base class is the place that goes with discarding old CRCs.
    if (caching && m_CachedCRC != 0)
        return m_CachedCRC;
    uint32_t crcRegister = ComputeCRC(force, 0);
    ForEachChild(*this, [&crcRegister, force](CXNode* child) {
        auto* parent = dynamic_cast<CXParent*>(child);
        // The cast chooses the recursive form for nested parents, so that their value covers their
        // own subtree. Other children contribute the CRC of their own data.
        Crc32UpdateU32(crcRegister, parent != nullptr ? parent->GetCachedCRC(force, true) : child->GetCachedCRC(force));
    });
    Crc32Finalize(crcRegister);
    if (caching)
        m_CachedCRC = crcRegister;
    return crcRegister;
}

// -- JSON of the subtree

void CXParent::SerializeChildren(rapidjson::Value& object,
                                 rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                                 const std::vector<uint32_t>& keys)
{
    if (!object.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    rapidjson::Value children(rapidjson::kArrayType);
    {
        // The lock covers the walk over the children only. Adding the finished array to the object
        // needs no access to the tree.
        CCSLockGuard guard(GetLock(), "CXParent::Serialize");
        ForEachChild(*this, [&](CXNode* child) {
            if (!child->IsSerializable())
                return;
            rapidjson::Value element(rapidjson::kObjectType);
            child->Serialize(element, allocator, keys);
            // The nested children go into the same element as their parent's own members, under
            // the key that this child supplies, so the document repeats the shape of the tree.
            if (child->CanHaveChildren())
                child->SerializeChildren(element, allocator, keys);
            children.PushBack(element, allocator);
        });
    }
    const uint32_t key = GetChildrenKey();
    // A parent whose children are all left out writes no member at all instead of an empty array.
    // A key outside the name table has the same effect and keeps the table from being read past
    // its end.
    if (children.Empty() || key >= kJsonKeyCount)
        return;
    // StringRef keeps a pointer to the name and doesn't copy it, so the key table must outlive the
    // document. AddMember moves the array, which is empty afterwards.
    object.AddMember(rapidjson::StringRef(kJsonKeyNames[key]), children, allocator);
}

// Reads the parent's own members and then matches each element of the children's array to an
// existing child, first by reference number and, where that isn't conclusive, by address. Children
// that the document doesn't mention are not touched.
void CXParent::Deserialize(const rapidjson::Value& object, bool update)
{
    CXNode::Deserialize(object, update);
    const uint32_t key = GetChildrenKey();
    if (!object.IsObject() || key >= kJsonKeyCount)
        return;
    const auto member = object.FindMember(kJsonKeyNames[key]);
    if (member == object.MemberEnd() || !member->value.IsArray())
        return;
    for (const rapidjson::Value& element : member->value.GetArray()) {
        CXNode* child = nullptr;
        if (element.IsObject()) {
            const auto id = element.FindMember(kJsonKeyNames[subtree::kKeyId]);
            const auto address = element.FindMember(kJsonKeyNames[subtree::kKeyAddress]);
            if (id != element.MemberEnd()) {
                if (id->value.IsUint())
                    child = FindChildByField(id->value.GetUint());
                // Children without a reference number of their own (the keys
                // of a device) all write "id" 1, which would read every one
                // of them into the first: where no child carries the number,
                // the element's address tells them apart. That holds as well
                // where the number names no child at all.
                uint32_t childAddress = kNoAddress;
                // FindChildByField may return a child whose reference number differs from the one
                // asked for, so the number is compared once more. Only a real match makes the
                // address unnecessary.
                const bool carriesNumber =
                    child != nullptr && id->value.IsUint() && GetReferenceNumber(child) == id->value.GetUint();
                if (!carriesNumber &&
                    address != element.MemberEnd() && ChildAddressFromJson(address->value, childAddress)) {
                    // The child found by number is replaced only if the address really leads to
                    // one. Otherwise the earlier result stands, even if it is null.
                    if (CXNode* addressed = GetChildNode(childAddress))
                        child = addressed;
                }
            } else if (address != element.MemberEnd()) {
                uint32_t childAddress = kNoAddress;
                if (ChildAddressFromJson(address->value, childAddress))
                    child = GetChildNode(childAddress);
            }
        }
        if (child == nullptr) {
            // Nothing is created from a document: an element must name a child that exists.
            ReportAssert(kModule, __LINE__);
            // One unknown element doesn't end the reading; the elements after it are still
            // applied.
            continue;
        }
        child->Deserialize(element, update);
    }
}

// A JSON number is taken as the internal address, while a string is taken as the displayed path
// and converted by the display base. With a base of 1 the string "2.1.5" ends in 5 and gives
// address 4, whereas the number 4 gives 4 directly. On false the caller's address is left as it
// was.
bool CXParent::ChildAddressFromJson(const rapidjson::Value& value, uint32_t& address) const
{
    if (value.IsUint()) {
        address = value.GetUint();
        return true;
    }
    if (!value.IsString())
        return false;
    // The address path ends with the child's own number as people see it.
    const std::string text(value.GetString(), value.GetStringLength());
    const size_t dot = text.rfind('.');
    const std::string last = dot == std::string::npos ? text : text.substr(dot + 1);
    // The digit check keeps stoull from throwing on text or a sign, and ten digits at most cannot
    // overflow its 64 bits. An empty last part, as in "2.1.", is refused as well.
    if (last.empty() || last.size() > 10 || last.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long shown = std::stoull(last);
    const uint32_t base = GetAddressDisplayBase();
    // With a base of 1, "0" is refused because the subtraction would wrap around. The upper limit
    // is tested after the base is taken off, so "4294967296" is still accepted and gives
    // 0xFFFFFFFF.
    if (shown < base || shown - base > 0xFFFFFFFFull)
        return false;
    address = static_cast<uint32_t>(shown - base);
    return true;
}

// -- Export to the file system

void CXParent::ExportToFileSystem(const std::string& folder)
{
    // Builds a folder tree that repeats the node tree: a folder for this parent, a list file of
    // the same name in it, and then each child's export inside that folder.
    std::string ownFolder;
    try {
        ownFolder = folder + "/" + MakeExportFileName(GetNameAtAddress());
        if (::mkdir(ownFolder.c_str(), 0777) != 0) {
            // errno is copied first because the logging calls may change it.
            const int error = errno;
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXParent ExportToFileSystem failure, gle: %u\n",
                     static_cast<unsigned>(error));
        }
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXParent ExportToFileSystem failure: %s", error.what());
        return;
    }
    // The export goes on either way: a folder that is already there is written into.
    ExportToFile(ownFolder);
    ForEachChild(*this, [&ownFolder](CXNode* child) { child->ExportToFileSystem(ownFolder); });
}

// Writes the names of the direct children, one to a line. Deeper levels are not listed here; their
// parents write files of their own when ExportToFileSystem reaches them.
void CXParent::ExportToFile(const std::string& folder)
{
    const std::string path = folder + "/" + MakeExportFileName(GetNameAtAddress());
    CWin32File file(path, "w");
    if (!file.Open()) {
        const int error = errno;
        if (error == EEXIST)
            ReportAssert(kModule, __LINE__);
        else
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CXParent ExportToFile failure, gle: %u\n", static_cast<unsigned>(error));
        return;
    }
    ForEachChild(*this, [&file](CXNode* child) { file.Write(child->GetNameAtAddress() + "\n"); });
}

// -- Diagnostic listing

void CXParent::DumpTree(uint32_t depth, bool recursive) const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        // A nested parent lists its children before its own line is printed, so in the log a
        // branch stands above the node it belongs to.
        if (recursive && child->HasFlag(Parent)) {
            if (auto* parent = dynamic_cast<CXParent*>(child))
                parent->DumpTree(depth + 1, recursive);
        }
        // The number shown is the address plus 1: the child at address 0 appears as 1.
        DIAG_LOG(0, DL_WARNING, 0, "\x1b" "38m%u\t%s\n", static_cast<unsigned>(child->GetID() + 1),
                 child->GetName(0).c_str());
    }
    DIAG_LOG(0, DL_WARNING, 0, "\x1b" "38m%s", "");
}

// ---- Matching, upload of children and legacy conversion

namespace {
namespace upload {
// Condition brackets create their children even when their own creation fails.
constexpr uint32_t kFamilyConditionBracket = 9;
// Legacy kinds whose records hold nothing further to convert.
constexpr uint32_t kNoContentKinds[] = {94, 95, 130};
// The deletion reason of the upload.
constexpr uint32_t kUploadDeletion = 6;

// States 2 to 14 belong to nodes that have a partner. The methods below do not pass uploads or
// state changes on for states outside this range.
bool IsMatchedState(uint32_t s)
{
    return s >= 2 && s <= 14;
}
// Leaves out 3, 5 and 7, the pending states that Settle still has to turn into a final one. State
// 9 is accepted, for example, and state 3 is not.
bool IsHappyState(uint32_t s)
{
    return s == 2 || s == 4 || s == 6 || (s >= 8 && s <= 14);
}
// A pending state in its settled form: equal or differing configurations.
uint32_t Settle(uint32_t state, bool equal)
{
    // Each pending state has one result for equal and one for differing configurations: 3 becomes
    // 9 or 2, 5 becomes 10 or 4, 7 becomes 8 or 6. A state that is already settled passes through
    // unchanged, so settling twice does no harm.
    switch (state) {
    case 3:
        return equal ? 9 : 2;
    case 5:
        return equal ? 10 : 4;
    case 7:
        return equal ? 8 : 6;
    default:
        return state;
    }
}
// The list a walk goes through: a child that the walk removes is looked up again.
std::vector<uint32_t> AddressesOf(const CXParent& parent)
{
    std::vector<CXNode*> children;
    parent.GetChildren(children);
    std::vector<uint32_t> addresses;
    addresses.reserve(children.size());
    for (const CXNode* child : children)
        addresses.push_back(child->GetID());
    return addresses;
}
// Gives the lock of the tree's root, or null if this parent has no root node.
CCSLock* RootLockOf(const CXParent& parent)
{
    return parent.GetRootNode() != nullptr ? parent.GetRootNode()->GetLock() : nullptr;
}
} // namespace upload
} // namespace

bool CXParent::AreAllChildrenHappilyMatched() const
{
    std::vector<CXNode*> children;
    GetChildren(children);
    // A parent without children gives false. all_of alone would answer true for an empty list,
    // hence the separate test.
    return !children.empty() && std::all_of(children.begin(), children.end(), [](const CXNode* child) {
        return upload::IsHappyState(child->GetMatchState());
    });
}

// The answer has two meanings. For a parent that isn't uploadable, having any child is enough. For
// an uploadable one, all children must be in states 8 to 11 and there must be at least one, so the
// states 8, 9 and 12 give false.
bool CXParent::HasUploadableChildren() const
{
    if (!IsUploadable())
        return GetChildCount() != 0;
    std::vector<CXNode*> children;
    GetChildren(children);
    // From the last address down: the first child that is not settled decides.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const uint32_t state = (*it)->GetMatchState();
        if (state < 8 || state > 11)
            return false;
    }
    return !children.empty();
}

// Matches this parent with another node and then pairs their children. The descent happens only if
// the two are already matched to each other and this parent is uploadable; otherwise the base
// result is returned unchanged.
uint32_t CXParent::MergeMatchState(CXNode* other)
{
    const uint32_t state = CXNode::MergeMatchState(other);
    if (m_pMatchedNode == nullptr || !upload::IsMatchedState(state) || !IsUploadable() || other != m_pMatchedNode)
        return state;
    auto* otherParent = dynamic_cast<CXParent*>(other);
    if (GetChildCount() != 0 || other->GetChildCount() != 0) {
        for (uint32_t address : upload::AddressesOf(*this)) {
            CXNode* child = GetChild(address);
            // Children that are already settled with a partner are left out on both sides, so a
            // later candidate cannot take an existing pair apart.
            if (child == nullptr || !child->IsOpenForMatching())
                continue;
            if (child->GetFieldLength(2) != 0) {
                // A child with a unique id may have moved: it is tried with every open child.
                if (otherParent == nullptr)
                    continue;
                for (uint32_t theirs : upload::AddressesOf(*otherParent)) {
                    CXNode* candidate = otherParent->GetChild(theirs);
                    if (candidate == nullptr || !candidate->IsOpenForMatching())
                        continue;
                    const uint32_t result = child->MergeMatchState(candidate);
                    // Results 2, 3, 8 and 9 end the search for this child because its partner has
                    // been found. After any other result the next open child of the other side is
                    // tried.
                    if (result == 2 || result == 3 || result == 8 || result == 9)
                        break;
                }
            } else if (CXNode* candidate = other->GetChild(address)) {
                // Without a unique id a child can only be recognised by its position, so it is
                // compared with the child at the same address and with no other.
                child->MergeMatchState(candidate);
            }
        }
        // Observers are told in a second pass, when all pairs are made, so a display doesn't show
        // states that a later comparison still changes.
        for (uint32_t address : upload::AddressesOf(*this)) {
            if (CXNode* child = GetChild(address))
                child->NotifyObservers(ONT_UpdateNode, 0);
        }
    } else {
        // Two parents without children have nothing left to compare below them, so both sides go
        // straight to state 8.
        SetMatchState(8);
        other->SetMatchState(8);
    }
    UpdateUploadState();
    // UpdateUploadState may have changed the state, so the member is returned and not the local
    // value from the beginning.
    return m_MatchState;
}

// Settles this parent's state from its own configuration and from the states of the children on
// both sides, gives the partner the same state, and repeats this for the parent above. The climb
// ends at an ancestor without a partner or with a state outside the matched range.
void CXParent::UpdateUploadState()
{
    CXNode* matched = m_pMatchedNode;
    if (matched == nullptr || !upload::IsMatchedState(m_MatchState))
        return;
    const bool equal = CXNode::IsConfigurationEqual(matched);
    uint32_t state = m_MatchState;
    bool onlyTellParent = false;
    if (!IsUploadable()) {
        state = upload::Settle(state, equal);
    } else {
        auto* matchedParent = dynamic_cast<CXParent*>(matched);
        const bool mineHappy = AreAllChildrenHappilyMatched();
        const bool theirsHappy = matchedParent != nullptr && matchedParent->AreAllChildrenHappilyMatched();
        const bool mineUploadable = HasUploadableChildren();
        const bool theirsUploadable = matchedParent != nullptr && matchedParent->HasUploadableChildren();
        // If both sides have uploadable children, equality of the parents decides: state 5 becomes
        // 10 if equal and 4 if not. If only this side has them, the partner's children must be
        // happily matched; if this side has none, both sides must be. The state then settles as
        // differing even when the parents' own data is equal. In the remaining cases it stays
        // pending.
        if (mineUploadable && theirsUploadable)
            state = upload::Settle(state, equal);
        else if (mineUploadable ? !theirsHappy : (!mineHappy || !theirsHappy))
            onlyTellParent = true;
        else
            state = upload::Settle(state, false);
    }
    if (!onlyTellParent) {
        if (state != m_MatchState)
            SetMatchState(state);
        // The partner gets the state even when this parent's own didn't change, so the two halves
        // of a pair can't drift apart.
        matched->SetMatchState(state);
    }
    // The parent above is asked in any case, also when this state stays pending, because its
    // answer depends on all its children and not on this one alone.
    if (m_pParent != nullptr)
        m_pParent->UpdateUploadState();
}

// The reverse of Settle: a settled state goes back to the pending one it came from, 2 and 9 to 3,
// 4 and 10 to 5, 6 and 8 to 7. It is used when a matched node changes, and the ancestors follow
// because their settled state rested on this one.
void CXParent::MarkMatchChanged()
{
    uint32_t pending = 0;
    switch (m_MatchState) {
    case 2:
    case 9:
        pending = 3;
        break;
    case 4:
    case 10:
        pending = 5;
        break;
    case 6:
    case 8:
        pending = 7;
        break;
    default:
        // A state that is already pending, or has no pending form, only refreshes the partner. The
        // climb ends here, so a chain of ancestors that is already pending isn't walked again for
        // each change.
        if (upload::IsMatchedState(m_MatchState) && m_pMatchedNode != nullptr)
            m_pMatchedNode->SetMatchState(m_MatchState);
        return;
    }
    SetMatchState(pending);
    if (m_pParent != nullptr)
        m_pParent->MarkMatchChanged();
    if (m_pMatchedNode != nullptr)
        m_pMatchedNode->SetMatchState(m_MatchState);
}

bool CXParent::Upload(bool update)
{
    CCSLockGuard global(&GetGlobalLock(), "CXParent::Upload");
    CCSLockGuard own(GetLock(), "CXParent::Upload");
    // The base class is given true whatever the caller passed. The argument update affects the
    // children only, and their results do not enter the return value.
    const bool result = CXNode::Upload(true);
    if (upload::IsMatchedState(m_MatchState) && m_pMatchedNode != nullptr)
        UploadChildren(update ? 1 : 0);
    return result;
}

bool CXParent::UploadChildren(uint32_t arg)
{
    CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadChildren");
    CCSLockGuard own(GetLock(), "CXParent::UploadChildren");
    if (!IsUploadable())
        return true;
    // The limit grows by the number of children before the first one is uploaded, so the progress
    // doesn't reach its end while nested levels are still adding work.
    GetProgressInfo().IncrementLimit(GetChildCount());
    for (uint32_t address : upload::AddressesOf(*this)) {
        if (CXNode* child = GetChild(address))
            child->Upload(arg != 0);
    }
    return true;
}

// Looks down the tree: a parent needs creation if some node below it does. A parent that isn't
// uploadable answers no without asking its children.
bool CXParent::NeedsCreate() const
{
    if (!IsUploadable())
        return false;
    std::vector<CXNode*> children;
    GetChildren(children);
    return std::any_of(children.begin(), children.end(), [](const CXNode* child) { return child->NeedsCreate(); });
}

bool CXParent::UploadCreate(void* window)
{
    // The walk holds both locks throughout, except while a node below asks the
    // user: it lets them go for the question (the dialog waits for the main
    // thread, which may need them) and takes them back. Children are looked up
    // by address afterwards, so the walk goes on over the tree as it is then.
    CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadCreate");
    CCSLockGuard own(GetLock(), "CXParent::UploadCreate");
    if (!NeedsCreate())
        return false;
    if (!CXNode::UploadCreate(window) && GetFamily() != upload::kFamilyConditionBracket)
        return false;
    // The children are created under the partner, so without one there is nowhere to put them.
    // This also holds for a condition bracket whose own creation failed just before.
    if (m_pMatchedNode == nullptr)
        return false;
    GetProgressInfo().IncrementLimit(GetChildCount());
    bool any = false;
    for (uint32_t address : upload::AddressesOf(*this)) {
        CXNode* child = GetChild(address);
        // True means that a child below was created. A parent that created only itself and no
        // child returns false.
        if (child != nullptr && child->NeedsCreate() && child->UploadCreate(window))
            any = true;
        // The step is counted for skipped children too, because the limit was raised by the number
        // of all children.
        GetProgressInfo().IncrementValue(1);
    }
    return any;
}

// Copies the children of the matched parent into this one. With matchFirst, children that are
// already represented here are not copied, and repeated children are removed at the end.
void CXParent::UploadAdd(bool matchFirst, bool keepAddress)
{
    auto* source = dynamic_cast<CXParent*>(m_pMatchedNode);
    if (source == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (uint32_t theirs : upload::AddressesOf(*source)) {
        CXNode* sourceChild = source->GetChild(theirs);
        if (sourceChild == nullptr)
            continue;
        if (matchFirst) {
            std::vector<CXNode*> children;
            GetChildren(children);
            // A child counts as represented only if its configuration is equal and it could also
            // be pasted from the source. Equal data alone is not enough.
            const bool represented = std::any_of(children.begin(), children.end(), [&](const CXNode* child) {
                return child->IsConfigurationEqual(sourceChild) && child->CanPasteFrom(sourceChild);
            });
            if (represented)
                continue;
        }
        // The locks are taken for one child at a time and released between them, so other threads
        // can get in during a long copy. The order is global, root, own, as in the two helpers
        // below.
        CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadAdd");
        CCSLockGuard rootLock(upload::RootLockOf(*this), "CXParent::UploadAdd");
        CCSLockGuard own(GetLock(), "CXParent::UploadAdd");
        // Without keepAddress the new child goes to the current address limit, that is, behind the
        // existing ones. The limit is read again for each child, since it can move with every
        // addition.
        CreateChildFrom(keepAddress ? sourceChild->GetID() : GetChildAddressLimit(), sourceChild);
    }
    if (!matchFirst)
        return;
    // The same child twice: the later copies go.
    for (uint32_t address : upload::AddressesOf(*this)) {
        CXNode* child = GetChild(address);
        if (child == nullptr)
            continue;
        // Compares each child with those at higher addresses and keeps the lowest: of equal
        // children at 2 and 5, the one at 5 goes. The limit is read in every round because a
        // deletion may lower it.
        for (uint32_t i = address + 1; i < GetChildAddressLimit(); ++i) {
            CXNode* repeated = GetChild(i);
            if (repeated == nullptr || !child->IsConfigurationEqual(repeated))
                continue;
            CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadAdd");
            CCSLockGuard own(GetLock(), "CXParent::UploadAdd");
            // The router is told first, while the node still exists and can send its own message.
            // After the deletion the pointer is invalid.
            repeated->SendDeleteToRouter();
            DeleteChildUsingIndex(i, upload::kUploadDeletion);
        }
    }
}

void CXParent::UploadAddHelper(uint32_t address, CXNode* source)
{
    CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadAddHelper");
    CCSLockGuard rootLock(upload::RootLockOf(*this), "CXParent::UploadAddHelper");
    CCSLockGuard own(GetLock(), "CXParent::UploadAddHelper");
    CreateChildFrom(address, source);
}

// The child is looked up after the locks are taken, so it can't disappear between the lookup and
// the deletion. An address without a child does nothing.
void CXParent::UploadDeleteHelper(uint32_t address)
{
    CCSLockGuard global(&GetGlobalLock(), "CXParent::UploadDeleteHelper");
    CCSLockGuard rootLock(upload::RootLockOf(*this), "CXParent::UploadDeleteHelper");
    CCSLockGuard own(GetLock(), "CXParent::UploadDeleteHelper");
    if (CXNode* child = GetChild(address)) {
        child->SendDeleteToRouter();
        DeleteChildUsingIndex(address, upload::kUploadDeletion);
    }
}

bool CXParent::ClearChildMatches()
{
    if (!IsUploadable())
        return true;
    for (uint32_t address : upload::AddressesOf(*this)) {
        if (CXNode* child = GetChild(address))
            child->ClearMatch();
    }
    return true;
}

bool CXParent::ClearMatch()
{
    // The children are cleared first, while this parent still has its own match. Code that clears
    // a child can then still reach the pair above it.
    ClearChildMatches();
    return CXNode::ClearMatch();
}

// Changing the partner of a parent makes the pairs below it meaningless, so they are dissolved in
// both trees. Children that are parents themselves do the same for their own children through this
// method.
bool CXParent::SetMatchedNode(CXNode* node)
{
    if (!CXNode::SetMatchedNode(node))
        return false;
    // Both halves of each child pair go, so that neither keeps a pointer to a
    // node the other tree may destroy.
    for (uint32_t address : upload::AddressesOf(*this)) {
        CXNode* child = GetChild(address);
        if (child == nullptr)
            continue;
        // The partner has to be read before the child is cleared, since the child holds the only
        // pointer to it used here.
        CXNode* partner = child->GetMatchedNode();
        child->SetMatchedNode(nullptr);
        // The pointer is tested with IsNodeAlive before it is used, because the partner may have
        // been destroyed. It is cleared only if it still points back to this child; a partner
        // matched elsewhere in the meantime keeps its new match.
        if (partner != nullptr && IsNodeAlive(partner) != nullptr && partner->GetMatchedNode() == child)
            partner->SetMatchedNode(nullptr);
    }
    return true;
}

bool CXParent::MatchWith(CXNode* node, bool clearChildren, void* window)
{
    if (!CXNode::MatchWith(node, clearChildren, window))
        return false;
    auto* other = dynamic_cast<CXParent*>(node);
    if (!clearChildren || other == nullptr)
        return true;
    // Both trees are walked by the union of their addresses, so children present on one side only
    // are cleared too. Addresses 0 and 2 here and 1 and 2 there give 0, 1, 2. The sorting is
    // needed for unique to drop repeats and for the break at the limit.
    std::vector<uint32_t> addresses = upload::AddressesOf(*this);
    const std::vector<uint32_t> theirs = upload::AddressesOf(*other);
    addresses.insert(addresses.end(), theirs.begin(), theirs.end());
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const uint32_t limit = GetChildAddressLimit();
    for (uint32_t address : addresses) {
        if (address >= limit)
            break;
        // Each is looked up only now: clearing a twin in state 11 deletes its partner.
        if (CXNode* child = GetChild(address))
            child->ClearMatch();
        if (CXNode* theirsChild = other->GetChild(address))
            theirsChild->ClearMatch();
    }
    return true;
}

void CXParent::CopyDataTo(CXNode* target, bool keepNewerTimeStamp) const
{
    CXNode::CopyDataTo(target, keepNewerTimeStamp);
    if (!IsUploadable())
        return;
    for (uint32_t address : upload::AddressesOf(*this)) {
        // The target of a child is its own matched node, not the target's child at the same
        // address, because matching may have paired children at different addresses. Children
        // without a partner are left out.
        CXNode* child = GetChild(address);
        if (child != nullptr && child->GetMatchedNode() != nullptr)
            child->CopyDataTo(child->GetMatchedNode(), keepNewerTimeStamp);
    }
}

void CXParent::HandOverTo(CXNode* target)
{
    CXNode::HandOverTo(target);
    auto* other = dynamic_cast<CXParent*>(target);
    if (target == nullptr)
        return;
    // Children are handed over only between parents of the same sub-family; otherwise their
    // addresses would not mean the same thing on both sides.
    if (other == nullptr || target->GetSubFamily() != GetSubFamily()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (uint32_t address : upload::AddressesOf(*this)) {
        CXNode* child = GetChild(address);
        if (child == nullptr)
            continue;
        CXNode* theirs = other->GetChild(address);
        if (theirs == nullptr) {
            // A child that the target lacks is created with the same product and address, and in
            // the same live state as the target parent. Children that only the target has are left
            // as they are.
            theirs = GetNodeCatalogue().CreateNode(child->GetProductId(), address, other->IsLive());
            if (theirs == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            // On success the target parent takes over the new node. If it refuses, the node still
            // belongs to this method and has to be deleted here.
            if (!other->AddSubNode(theirs, 7, false)) {
                delete theirs;
                continue;
            }
        }
        child->HandOverTo(theirs);
    }
}

void CXParent::UploadChildrenState(uint32_t state)
{
    if (!IsUploadable())
        return;
    for (uint32_t address : upload::AddressesOf(*this)) {
        CXNode* child = GetChild(address);
        if (child == nullptr)
            continue;
        // A child in state 11 loses its match, and the state is not passed into its subtree. All
        // other children receive the call; this parent's own state isn't set here.
        if (child->GetMatchState() == 11)
            child->ClearMatch();
        else
            child->UploadChildrenState(state);
    }
}

void CXParent::RestoreMatch(CXNode* root)
{
    CXNode::RestoreMatch(root);
    for (uint32_t address : upload::AddressesOf(*this)) {
        if (CXNode* child = GetChild(address))
            child->RestoreMatch(root);
    }
}

void CXParent::RecurseUploadState(uint32_t state)
{
    for (uint32_t address : upload::AddressesOf(*this)) {
        if (CXNode* child = GetChild(address))
            child->RecurseUploadState(state);
    }
    // The parent is set after its children, and on purpose without testing IsUploadable: the whole
    // subtree ends up in the same state.
    SetMatchState(state);
}

void CXParent::ClearMatchAddress()
{
    for (uint32_t address : upload::AddressesOf(*this)) {
        if (CXNode* child = GetChild(address))
            child->ClearMatchAddress();
    }
    CXNode::ClearMatchAddress();
}

// Each byte holds two decimal digits, the high half first, and the most significant byte comes
// first. 0x12 followed by 0x34 gives 12 and then 12 * 100 + 34 = 1234. Sixteen digits fit easily
// into 64 bits. Halves above 9 are not refused: 0x1A counts as 1 * 10 + 10 = 20.
uint64_t CXParent::DecodeBcdSerial(const uint8_t (&bytes)[8])
{
    uint64_t value = 0;
    for (uint8_t byte : bytes)
        value = value * 100 + (byte >> 4) * 10u + (byte & 0xFu);
    return value;
}

// Takes over the legacy node's own data and then creates a child for each legacy child. Together
// with ConvertFromV4Ex, which calls this method on the new node, it works through the whole legacy
// tree.
uint32_t CXParent::ConvertFromV4(const C42xNode* legacy)
{
    if (legacy == nullptr)
        return 0;
    if (!legacy->IsValid())
        return 0;
    CXNode::ConvertFromV4(legacy);
    // The legacy child count is read again after each child.
    for (uint16_t i = 0; i < legacy->GetChildCount(); ++i) {
        if (const C42xNode* child = legacy->GetChild(i))
            ConvertFromV4Ex(child);
    }
    // This is the number of legacy children, not of nodes created: children that could not be
    // converted are included.
    return legacy->GetChildCount();
}

CXNode* CXParent::ConvertFromV4Ex(const C42xNode* legacyRecord)
{
    if (legacyRecord == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Stays at this value if the record has no product number or the number isn't known. That is
    // reported, yet the catalogue is still asked with an empty identity, and only a null node from
    // it ends the conversion.
    uint32_t subFamily = kNoSubFamily;
    uint64_t gtin = 0;
    uint8_t number[8] = {};
    if (legacyRecord->GetProductNumber(number)) {
        const LegacyProductMatch match = ConvertLegacyProductId(DecodeBcdSerial(number), legacyRecord->GetVariant());
        subFamily = static_cast<uint32_t>(match.subFamily);
        gtin = match.gtin;
    }
    if (subFamily == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    const CProductId identity = subFamily == kNoSubFamily ? CProductId() : CProductId(subFamily, gtin);
    CXNode* node = GetNodeCatalogue().CreateNode(identity, legacyRecord->GetAddress(), false);
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(0, DL_DETAIL, 0, "CXParent::ConvertFromV4Ex - Can't call AddSubnode(); unrecognized device %u\n",
                 static_cast<unsigned>(subFamily));
        return nullptr;
    }
    if (!AddSubNode(node, 7, false)) {
        // The parent refused it: the record is skipped like one it cannot create.
        delete node;
        return nullptr;
    }
    // The kind is asked of the node that was created, not taken from the legacy match. Nodes of
    // the kinds in the list stay in the tree and are returned; only the further conversion is left
    // out.
    const uint32_t kind = node->GetSubFamily();
    if (std::find(std::begin(upload::kNoContentKinds), std::end(upload::kNoContentKinds), kind) ==
        std::end(upload::kNoContentKinds))
        node->ConvertFromV4(legacyRecord);
    return node;
}

// ---- Versions

void CXParent::CleanUpVersions()
{
    CXNode::CleanUpVersions();
    CCSLockGuard guard(GetLock(), "CXParent::CleanUpVersions");
    ForEachChild(*this, [](CXNode* child) { child->CleanUpVersions(); });
}

uint32_t CXParent::GetVersionSummary() const
{
    uint32_t count = CXNode::GetVersionSummary();
    ForEachChild(*this, [&count](CXNode* child) { count += child->GetVersionSummary(); });
    return count;
}

bool CXParent::ResolveConflict(uint32_t context)
{
    // The children settle first, so the parent's own resolution sends a settled subtree.
    ForEachChild(*this, [context](CXNode* child) { child->ResolveConflict(context); });
    return CXNode::ResolveConflict(context);
}

void CXParent::ReportVersions(const std::string& prefix) const
{
    CXNode::ReportVersions(prefix);
    // Each child gets a single tab whatever prefix this parent was given, so deeper levels are not
    // indented further.
    ForEachChild(*this, [](CXNode* child) { child->ReportVersions("\t"); });
}

bool CXParent::HasVersions(uint32_t context, bool recursive) const
{
    if (recursive) {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children) {
            const auto* parent = dynamic_cast<const CXParent*>(child);
            // The children are asked before the node itself, and the first one with versions ends
            // the search. Nested parents get the recursive form; without it only their own
            // versions would be seen.
            if (parent != nullptr ? parent->HasVersions(context, true) : child->HasVersions())
                return true;
        }
    }
    return CXNode::HasVersions();
}

uint32_t CXParent::GetVersionCount() const
{
    uint32_t count = CXNode::GetVersionCount();
    ForEachChild(*this, [&count](CXNode* child) { count += child->GetVersionCount(); });
    return count;
}

bool CXParent::IsUnsynchronised() const
{
    // The parent's own flag is tested first, so a parent that is out of step answers without
    // taking the lock or walking its children.
    if (!HasFlag(InSync))
        return true;
    CCSLockGuard guard(GetLock(), "CXParent::IsUnsynchronised");
    std::vector<CXNode*> children;
    GetChildren(children);
    return std::any_of(children.begin(), children.end(), [](CXNode* child) { return child->IsUnsynchronised(); });
}

bool CXParent::ValidateCRCs(uint32_t context)
{
    // A parent's field 14 holds its subtree's CRC (UpdateCRC), so it is checked
    // against the subtree's, not against the parent's own data alone: that
    // would never match and would overwrite the subtree's CRC.
    bool valid = true;
    // The comparison value is built from freshly requested CRCs of the children, not from the CRC
    // words they have stored. A wrong stored word in a child is therefore found at that child in
    // the walk below.
    const uint32_t forced = GetCachedCRC(true, true);
    const uint32_t stored = GetStoredCRC();
    if (forced != stored) {
        char text[96];
        std::snprintf(text, sizeof text, "ValidateCRCs - crcForced(0x%08x) != crcStored(0x%08x) - ",
                      static_cast<unsigned>(forced), static_cast<unsigned>(stored));
        LogWithNodeInfo(DF_NODES | 0x200000, DL_DETAIL, false, text);
        StoreCRC(forced);
        valid = false;
    }
    // Every child is checked even after a failure: validation also repairs the stored CRCs.
    ForEachChild(*this, [context, &valid](CXNode* child) {
        if (!child->ValidateCRCs(context))
            valid = false;
    });
    return valid;
}

bool CXParent::RequestSyncVerify()
{
    if (!GetSystemOptions().HasBit15ForTopUser())
        return false;
    // Without the flag a parent verifies itself only; level 1 includes its children in any case.
    // The children come first, and the parent's own request is made after the walk.
    if (HasFlag(RequestSyncVerifyFlag) || GetLevel() == 1) {
        CCSLockGuard guard(GetLock(), "CXParent::RequestSyncVerify");
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children) {
            if (child->RequestSyncVerify())
                return false;
        }
    }
    return CXNode::RequestSyncVerify();
}

