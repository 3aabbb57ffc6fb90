// CXParent: the child list and addressing; adding, removing, renumbering and
// swapping children; message delivery down the tree; inserting new nodes and
// copying subtrees.
#include "model/XParent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include <arpa/inet.h>

#include "model/records/BrenikNetMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeGuid.h"
#include "model/NodeVector.h"
#include "model/SortedNodeVector.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenFields.h"
#include "model/NodeCatalogue.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/Entity.h"
#include "model/records/NodeSubFamily.h"
#include "settings/ProgressInfo.h"

namespace {
// ReportAssert gets this name with the line. The code below counts on that call coming back: a
// failed check is reported and then handled by its own return, continue or fallback, so an added
// check needs one too.
constexpr const char* kModule = "XParent.cpp";

// Field numbers and masks the parent reads.
constexpr unsigned kFieldGTIN = 1;
constexpr unsigned kFieldGuid = 13;
constexpr uint16_t kMaskKind = 0x1;
constexpr uint16_t kMaskGTIN = 0x2;
constexpr uint16_t kMaskCRC = 0x4000;
// The payload of a set-fields message that creates a node: the kind's name in
// a field of 24 bytes, then the GTIN (8 bytes, network order).
constexpr size_t kKindNameSize = 24;
// 24 + 8 = 32 bytes is the least payload that can carry a GTIN; CreateOrReplaceChild compares
// against it before it reads bytes 24 to 31.
constexpr size_t kGtinEnd = kKindNameSize + 8;

// The logic containers, which group walks skip.
constexpr uint32_t kSubFamilyConditions = 15;
constexpr uint32_t kSubFamilyScheduler = 32;
constexpr uint32_t kSubFamilyRoutings = 42;
constexpr uint32_t kSubFamilyGroup = 12;
// Condition brackets and terms keep their node when a message names another kind.
constexpr uint32_t kFamilyConditionBracket = 9;
constexpr uint32_t kFamilyConditionTerm = 10;
constexpr uint32_t kFamilyRoot = 3;

// Application option bits read here.
constexpr uint32_t kOptionNoChildCreation = 0x100;
constexpr uint32_t kOptionMovedChildren = 0x200;
// The progress record's type while a live system is cached.
constexpr uint32_t kCachingProgressType = 1494;

// Text-protocol commands that a parent answers for all its children together.
constexpr uint16_t kFirstAggregateQuery = 160;
constexpr uint16_t kLastAggregateQuery = 165;
constexpr uint32_t kErrorNoSuchDevice = 11;
constexpr uint32_t kErrorAddressOutOfRange = 23;

// The change masks AddSubNode hands the new child.
constexpr uint16_t kAddedFields = 0x2003;
// The same bits as kAddedFields plus kMaskCRC: 0x2003 | 0x4000 = 0x6003.
constexpr uint16_t kAddedChangedFields = 0x6003;

// These values stand for "to the end" rather than for a real address. MessageIn tests for them
// once the upper end lies beyond the last child, and then delivers to every child instead of
// cutting the range.
bool IsBroadcastEnd(uint32_t value)
{
    return value == SYSX_BROADCAST || value == SYSX_ADDR_ROUTER_MASK || value == SYSX_BROADCAST_WIDE;
}

bool IsLogicContainer(uint32_t subFamily)
{
    return subFamily == kSubFamilyConditions || subFamily == kSubFamilyScheduler || subFamily == kSubFamilyRoutings;
}

// A router's four logic containers are made with the router at their own ids:
// a record of another kind never takes the place of one, and of what it holds.
bool IsRouterContainer(uint32_t family)
{
    return family == NF_RouterRoot || family == NF_ConditionRoot || family == NF_GroupsRoot ||
           family == NF_SchedulerRoot;
}

bool IsBrowseGetCommand(uint16_t command)
{
    return command == SysXUIBrowseGet || command == SysXUIBrowseGetRecursive || command == SysXBrowseGetVarLenField;
}

std::string TraceText(const CXMsg& msg, const CXNode* node)
{
    std::string text;
    TraceSysXMsg(msg, text, node);
    return text;
}

// Word 2 of field 13 (host order), 0 when the node has no such word.
uint32_t ReferenceNumberOf(const CXNode* node)
{
    // Field 13 is read here as 32-bit words in network order, so word 2 is bytes 8 to 11 and the
    // field must be at least 12 bytes long. The memcpy avoids an unaligned read from the raw field
    // data.
    const uint8_t* data = node->GetFieldPointer(kFieldGuid);
    if (data == nullptr || node->GetFieldLength(kFieldGuid) < 12)
        return 0;
    uint32_t word = 0;
    std::memcpy(&word, data + 8, 4);
    return ntohl(word);
}

// The GTIN a node carries.
uint64_t GtinOf(const CXNode* node)
{
    // A field 1 never written (0) stands for the product's own GTIN.
    const uint64_t field = node->GetFieldLength(kFieldGTIN) >= 8 ? node->GetGTIN() : 0;
    if (field != 0)
        return field;
    return node->GetProductInfo() != nullptr ? node->GetProductId().GetGtin() : 0;
}

// Makes a copy fit under its reference: the reference's level, subject lock
// and design flag, and the newer of the two time stamps.
void FitCopyToReference(CXNode* copy, const CXNode* reference)
{
    // AddSubNode expects a child one level below its parent, so for a child copy CloneSubtree
    // overwrites this level with the reference's level plus one straight after the call.
    copy->SetLevel(reference->GetLevel());
    CSubject* subject = copy->GetSubject();
    CSubject* lender = reference->GetSubject();
    if (subject != nullptr && subject->OwnsLock())
        ReportAssert(kModule, __LINE__);
    // The lock is borrowed, not handed over: the copy's subject points at the reference's lock
    // unless it owns one. A reference without a subject or lock is reported and the copy keeps
    // what it had.
    if (lender == nullptr || lender->GetLock() == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (subject != nullptr && !subject->OwnsLock())
        subject->SetLock(lender->GetLock());
    copy->SetFlag(CXNode::Design, reference->HasFlag(CXNode::Design));
    copy->UpdateTimeStamp(reference->GetTimeStamp());
}
} // namespace

// ---- Construction and the child list ------------------------------------------------------------

CXParent::CXParent(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXTNode(productId, id, productInfo)
{
    SetFlag(Parent, true);
}

// The children are destroyed while the list still exists, because DeleteChildrenFast takes them
// out through it; the list itself goes last. The null test makes a second pass after
// DestructorHelper harmless.
CXParent::~CXParent()
{
    // A subclass's destructor may already have run DestructorHelper.
    if (m_pChildren)
        DeleteChildrenFast();
    CXNode::CleanUpVersions();
    m_pChildren.reset();
}

// Takes ownership of the list and replaces the one held before. The type test is made once here
// and kept in m_bSortedList, which FirstChildFrom and VisitChildren read to choose their way of
// walking, so a list has to be installed through this method for the flag to match it.
void CXParent::SetChildList(std::unique_ptr<CNodeVector> list)
{
    m_pChildren = std::move(list);
    m_bSortedList = dynamic_cast<const CSortedNodeVector*>(m_pChildren.get()) != nullptr;
}

// Reports an assert when there is no list, so it suits callers that need one. Paths that may run
// without a list, such as destruction, test m_pChildren directly.
bool CXParent::HasChildList() const
{
    if (m_pChildren)
        return true;
    ReportAssert(kModule, __LINE__);
    return false;
}

// Returns the child with the lowest address not below the given one, or null. The parameter has 64
// bits so that the usual step "GetID() + 1" cannot wrap: after a child at 0xFFFFFFFF the next
// start is 0x100000000, which the first test turns into the end of the walk instead of a restart
// at 0.
CXNode* CXParent::FirstChildFrom(uint64_t address) const
{
    if (!m_pChildren || m_pChildren->GetCount() == 0 || address > UINT32_MAX)
        return nullptr;
    if (m_bSortedList) {
        // Positions 0 to count - 1 hold the children in address order.
        size_t low = 0;
        size_t high = m_pChildren->GetCount();
        while (low < high) {
            // Finds the first position whose address is not below the wanted one. With children at
            // 2, 5 and 9 and a search for 6: middle 1 holds 5, so low becomes 2; middle 2 holds 9,
            // so high becomes 2, and position 2 is the answer. A null entry counts as lying beyond
            // the end.
            const size_t middle = low + (high - low) / 2;
            const CXNode* node = m_pChildren->GetAt(middle);
            if (node != nullptr && node->GetID() < address)
                low = middle + 1;
            else
                high = middle;
        }
        return m_pChildren->GetAt(low);
    }
    const uint64_t size = m_pChildren->GetSize();
    // The unsorted list is probed address by address up to its size. Starting at the lowest
    // occupied address skips the empty front part, and the 64-bit counter cannot overflow.
    for (uint64_t i = std::max<uint64_t>(address, m_pChildren->GetLowest()); i < size; ++i) {
        if (CXNode* node = m_pChildren->GetById(static_cast<uint32_t>(i)))
            return node;
    }
    return nullptr;
}

// A snapshot of the occupied addresses in ascending order. Loops that deliver messages or delete
// walk this copy and look each child up again, so a child that disappears on the way is skipped
// instead of being reached through a stale pointer.
std::vector<uint32_t> CXParent::ChildAddresses() const
{
    std::vector<uint32_t> addresses;
    if (!m_pChildren)
        return addresses;
    addresses.reserve(m_pChildren->GetCount());
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        addresses.push_back(node->GetID());
    return addresses;
}

uint32_t CXParent::GetChildCount() const
{
    return m_pChildren ? m_pChildren->GetCount() : 0;
}

uint32_t CXParent::GetFirstChildAddress() const
{
    return m_pChildren ? m_pChildren->GetLowest() : kNoAddress;
}

uint32_t CXParent::GetChildAddressLimit() const
{
    // An exclusive bound: MessageIn subtracts one from it to get the last child's address. Without
    // a list it is 0.
    return m_pChildren ? m_pChildren->GetSize() : 0;
}

CXNode* CXParent::GetNextChild(uint32_t address) const
{
    if (!HasChildList())
        return nullptr;
    return m_pChildren->NextAfter(address);
}

CXNode* CXParent::GetPrevChild(uint32_t address) const
{
    if (!HasChildList())
        return nullptr;
    return m_pChildren->PrevBefore(address);
}

CXNode* CXParent::GetChild(uint32_t address) const
{
    if (!HasChildList())
        return nullptr;
    return m_pChildren->GetById(address);
}

CXNode* CXParent::GetChildNode(uint32_t address) const
{
    return GetChild(address);
}

// Calls visit for the children in ascending address order. The callback must neither delete the
// node it gets nor change the list: the node's address is read after the call to find the next
// one, and the sorted branch fixes its count before the loop.
template <class Visit>
void CXParent::VisitChildren(Visit visit) const
{
    if (m_bSortedList && m_pChildren) {
        // In address order already: one pass, where the walk by address would
        // search the list again for every child; it keeps one child of each address.
        const size_t total = m_pChildren->GetCount();
        const CXNode* previous = nullptr;
        for (size_t i = 0; i < total; ++i) {
            CXNode* node = m_pChildren->GetAt(i);
            if (node == nullptr)
                break;
            // Children sharing an address stand next to each other in the sorted list. Skipping
            // every address that is not above the previous one gives the same result as the walk
            // by address, which steps past an address after its first child.
            if (previous != nullptr && node->GetID() <= previous->GetID())
                continue;
            visit(node);
            previous = node;
        }
        return;
    }
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        visit(node);
}

// Appends to the vector and leaves earlier entries in it. The return value is the list's own
// count, not the size of the vector.
uint32_t CXParent::GetChildren(std::vector<CXNode*>& children) const
{
    if (m_bSortedList && m_pChildren)
        children.reserve(children.size() + m_pChildren->GetCount());
    VisitChildren([&children](CXNode* node) { children.push_back(node); });
    return GetChildCount();
}

uint32_t CXParent::ChildStatusUnion() const
{
    uint32_t status = 0;
    VisitChildren([&status](const CXNode* node) { status |= node->GetNodeStatus(); });
    return status;
}

uint32_t CXParent::CountFlaggedChildren() const
{
    uint32_t count = 0;
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (node->HasSpecialChannel())
            ++count;
    }
    return count;
}

// Direct children are counted here and deeper levels by recursion, so excludeOwn leaves out just
// the direct ones. For a parent with 2 children that hold 3 leaves each, the result is 2 + 3 + 3 =
// 8, or 6 with excludeOwn set.
uint32_t CXParent::GetDescendantCount(bool excludeOwn) const
{
    uint32_t count = excludeOwn ? 0 : GetChildCount();
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        count += node->GetDescendantCount(false);
    return count;
}

size_t CXParent::GetMemorySize() const
{
    size_t size = CXNode::GetMemorySize();
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        size += node->GetMemorySize() + 4;
    return size;
}

// ---- Change counters ----------------------------------------------------------------------------

bool CXParent::HasOwnChanges() const
{
    if (GetNodeData() != nullptr && GetNodeData()->GetChangedMask() != 0)
        return true;
    return GetVarLenFields() != nullptr && GetVarLenFields()->GetFieldsChanged() != 0;
}

bool CXParent::IsModified() const
{
    return m_ChangedChildren != 0 || HasOwnChanges();
}

bool CXParent::IsSavePending() const
{
    return m_ChildrenToSave != 0 || HasFlag(ToBeSaved) ||
           (GetVarLenFields() != nullptr && GetVarLenFields()->GetPendingSaves() != 0);
}

// m_ChangedChildren counts direct children whose branch holds a change, not single changes. If two
// leaves below a clean parent change, the first call raises the grandparent to 1 and the parent to
// 1; the second raises the parent to 2 and leaves the grandparent at 1.
void CXParent::BeginChildChange()
{
    // An ancestor counts each changed branch once: the first change below a
    // parent that has none of its own is passed up before it is counted.
    if (m_ChangedChildren == 0 && !IsModified() && GetParent() != nullptr)
        GetParent()->BeginChildChange();
    ++m_ChangedChildren;
}

// The mirror of BeginChildChange: the ancestors are told once the count is back at 0 and the node
// has no changes of its own left. With a count of 2, the first call passes nothing up and the
// second does. A call at 0 is ignored, so the unsigned counter cannot wrap.
void CXParent::EndChildChange()
{
    if (m_ChangedChildren == 0)
        return;
    --m_ChangedChildren;
    if (m_ChangedChildren == 0 && !IsModified() && GetParent() != nullptr)
        GetParent()->EndChildChange();
}

// ---- Adding, removing, deleting -----------------------------------------------------------------

bool CXParent::AddSubNode(CXNode* node, uint32_t flags, bool changed)
{
    if (!HasChildList())
        return false;
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t family = node->GetFamily();
    // An unknown family is reported here but not refused; the decision is left to CanAddChildType
    // below.
    if (family == kNoFamily)
        ReportAssert(kModule, __LINE__);
    if (!CanAddChildType(family)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    {
        // The test for a free address and the insertion share one lock, so two threads cannot both
        // find the address free. The lock is released before the observers are called further
        // down.
        CCSLockGuard guard(GetLock(), "CXParent::AddSubNode");
        if (m_pChildren->GetById(node->GetID()) != nullptr) {
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                     "CXParent::AddSubNode - address %u on %s already occupied!  Attempting to insert %s",
                     static_cast<unsigned>(node->GetID()), GetName(0).c_str(), node->GetName(0).c_str());
            return false;
        }
        if (!m_pChildren->Add(node))
            return false;
    }

    node->SetFlag(UnderConstruction, false);
    // Parent, lock and roots are set before the defaults, the notifications and CreateChildren. A
    // child added below this node through AddSubNode takes its root and its lock from here, so
    // they must be in place by then.
    node->SetParent(this);
    // One lock serves the observers of a whole subtree.
    CSubject* subject = node->GetSubject();
    if (subject != nullptr && !subject->OwnsLock() && GetSubject() != nullptr && GetSubject()->GetLock() != nullptr)
        subject->SetLock(GetSubject()->GetLock());
    node->SetRoot(GetRootNode());
    node->SetSystemRoot(GetRootNode());

    if (flags & 0x1)
        node->SetDefaults(flags);
    else if (!IsLive())
        node->HasDefaultConfiguration();
    // Only reported: a node with a wrong level stays in the tree. Message delivery picks the
    // address word by level, so such a node would read the wrong word of an address.
    if (node->GetLevel() != GetLevel() + 1)
        ReportAssert(kModule, __LINE__);

    NotifyObservers(ONT_AddNode, 0, node);
    NotifyObservers(ONT_UpdateNode, 0);
    node->FieldChanged(changed ? kAddedChangedFields : kAddedFields);
    // Comes last, when the node is fully attached and announced. The application option can switch
    // it off for the whole program even when the flag asks for it.
    if ((flags & 0x2) && !GetApplicationState().HasOptionBits(kOptionNoChildCreation))
        node->CreateChildren();
    return true;
}

// Does nothing for a null node. When SetID refuses the address or AddSubNode refuses the node,
// nothing is returned, so SwapNodeIDs calls PlaceBack afterwards to find out where the node ended
// up. Flag 4 makes AddSubNode neither set defaults nor create children.
void CXParent::AddSubNodeAt(CXNode* node, uint32_t address, const CProductId& /*productId*/)
{
    if (node != nullptr && node->SetID(address))
        AddSubNode(node, 4, false);
}

// Takes the child out of the list without freeing it: the caller owns the returned node and must
// add it again or destroy it. The address is expected to be occupied; an empty one is reported and
// gives null.
CXNode* CXParent::RemoveSubNodeUsingNodeID(uint32_t address, bool notify)
{
    if (!HasChildList())
        return nullptr;
    CXNode* child = nullptr;
    {
        CCSLockGuard guard(GetLock(), "CXParent::RemoveSubNodeUsingNodeID");
        child = m_pChildren->Remove(address);
    }
    DIAG_LOG(0x4000D, DL_DETAIL, 0, "@CSysXParent::RemoveSubNodeUsingNodeID - NodeID = %u",
             static_cast<unsigned>(address));
    if (child == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The branch the child counted as changed leaves with it; a top-level
    // parent's count must drop too, or it would stay modified for good.
    if (child->IsModified())
        EndChildChange();
    // The notify argument covers the field change on this parent. The observer call below goes out
    // regardless of it when the last child has left.
    if (notify)
        FieldChanged(kAddedFields);
    if (GetChildCount() == 0)
        NotifyObservers(ONT_UpdateNode, 0);
    return child;
}

CXNode* CXParent::RemoveSubNode(uint32_t address, bool notify)
{
    CXNode* child = GetChild(address);
    if (child == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXNode* removed = RemoveSubNodeUsingNodeID(child->GetID(), notify);
    if (removed != child)
        ReportAssert(kModule, __LINE__);
    return removed;
}

void CXParent::DestroyChild(CXNode* child)
{
    delete child;
}

// The branch is emptied first, while it still hangs in the tree, then the child is unlinked and
// destroyed. A reason of 0 removes without a field change on this parent. False means that the
// child was not there or could not be taken out; the caller's pointer is dead only after true.
bool CXParent::DeleteChildByID(uint32_t address, uint32_t reason)
{
    if (!m_pChildren)
        return false;
    CXNode* child = m_pChildren->GetById(address);
    if (child == nullptr)
        return false;
    child->DeleteChildren(reason);
    CXNode* removed = RemoveSubNodeUsingNodeID(address, reason != 0);
    if (removed != child) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    DestroyChild(child);
    return true;
}

bool CXParent::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    if (!m_pChildren)
        return false;
    CXNode* child = m_pChildren->GetById(address);
    if (child == nullptr)
        return false;
    child->DeleteChildren(reason);
    CXNode* removed = nullptr;
    {
        // RemoveSubNodeUsingNodeID takes this same lock again further in, so it has to be a lock
        // that one thread may enter repeatedly. The guard's block ends before DestroyChild, which
        // must run without the node lock.
        CCSLockGuard guard(GetLock(), "CXParent::DeleteChildUsingIndex");
        removed = RemoveSubNode(address, reason != 0);
    }
    if (removed != child) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    DestroyChild(child);
    return true;
}

bool CXParent::DeleteChildNode(CXNode* child, uint32_t reason)
{
    return child != nullptr && DeleteChildByID(child->GetID(), reason);
}

void CXParent::DeleteChildren(uint32_t reason)
{
    if (!HasChildList())
        return;
    // Highest address first; only occupied addresses are visited.
    const std::vector<uint32_t> addresses = ChildAddresses();
    for (auto it = addresses.rbegin(); it != addresses.rend(); ++it)
        DeleteChildUsingIndex(*it, reason);
    m_ChangedChildren = 0;
}

// The quick way for destruction and Assign: no observer is called, no field change is raised and
// the counts of the ancestors are left alone, unlike DeleteChildren, which goes child by child
// through the removal methods.
void CXParent::DeleteChildrenFast()
{
    if (!HasChildList())
        return;
    std::vector<CXNode*> children;
    {
        // GetChildren collects the pointers before anything is removed, as the list no longer
        // leads to a child afterwards. The vector then holds the sole references used to destroy
        // them.
        CCSLockGuard guard(GetLock(), "CXParent::DeleteChildrenFast");
        GetChildren(children);
        // Emptied from the top: each removal then shrinks the list at once.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            m_pChildren->Remove((*it)->GetID());
        m_ChangedChildren = 0;
    }
    // Destroyed after the node lock is let go: a node's destructor takes the
    // global lock, which comes before any node lock.
    for (CXNode* child : children)
        DestroyChild(child);
}

// Lets a subclass destroy the children from its own destructor, while its part of the object still
// exists. Afterwards there is no list, so methods that need one return early, and the base
// destructor finds nothing more to delete.
void CXParent::DestructorHelper()
{
    if (m_pChildren)
        DeleteChildrenFast();
    CXNode::CleanUpVersions();
    m_pChildren.reset();
}

// ---- Renumbering and swapping -------------------------------------------------------------------

bool CXParent::PlaceBack(CXNode* node, uint32_t address)
{
    if (GetChild(node->GetID()) == node)
        return true;
    // A node that could not be placed at its new address goes back where it was.
    node->SetID(address);
    if (AddSubNode(node, 2, false))
        return true;
    ReportAssert(kModule, __LINE__);
    DestroyChild(node);
    return false;
}

// Moves the node at a to b and the node at b to c. With c equal to a this is a plain exchange: for
// a=2, b=5, c=2 the nodes at 2 and 5 change places. For a=2, b=5, c=7 the first goes to 5, the
// second to 7, and 2 is left empty. Either node may be absent.
void CXParent::SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c)
{
    if (a == b) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!HasChildList())
        return;
    CXNode* nodeA = m_pChildren->GetById(a);
    CXNode* nodeB = m_pChildren->GetById(b);
    // B's target must be free once A has moved, or B would be lost.
    if (nodeB != nullptr && (c == b || (c != a && m_pChildren->GetById(c) != nullptr))) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const CProductId idA = nodeA != nullptr ? nodeA->GetProductId() : CProductId();
    const CProductId idB = nodeB != nullptr ? nodeB->GetProductId() : CProductId();
    // Both nodes leave the list before either is added again, since AddSubNode refuses an occupied
    // address and a plain exchange would otherwise find both targets taken.
    if (nodeA != nullptr)
        RemoveSubNodeUsingNodeID(a, true);
    if (nodeB != nullptr)
        RemoveSubNodeUsingNodeID(b, true);

    AddSubNodeAt(nodeA, b, idB);
    AddSubNodeAt(nodeB, c, idA);
    // An absent node counts as kept, as there is nothing to lose. The results are needed below:
    // PlaceBack may have destroyed a node, and notifying through its pointer would touch freed
    // memory.
    const bool keptA = nodeA == nullptr || PlaceBack(nodeA, a);
    const bool keptB = nodeB == nullptr || PlaceBack(nodeB, b);
    if (a != c && nodeA != nullptr)
        AddSubNodeAt(nullptr, a, idA);

    if (nodeA != nullptr && keptA)
        nodeA->NotifyObservers(ONT_UpdateNode, 0);
    if (nodeB != nullptr && keptB)
        nodeB->NotifyObservers(ONT_UpdateNode, 0);
}

// Removes the child, gives it the new address and adds it again, so observers see it as a node
// added anew. An unoccupied old address or a taken new one is reported and changes nothing.
void CXParent::ChangeChildID(uint32_t oldAddress, uint32_t newAddress)
{
    if (!HasChildList())
        return;
    CXNode* child = m_pChildren->GetById(oldAddress);
    if (child == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (oldAddress == newAddress)
        return;
    // A taken address would leave the child in no list at all.
    if (m_pChildren->GetById(newAddress) != nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Removal comes before SetID because the list finds the child by its address. No field change
    // is raised here, as AddSubNode announces the node straight afterwards.
    RemoveSubNodeUsingNodeID(oldAddress, false);
    child->SetID(newAddress);
    if (!AddSubNode(child, 2, false))
        PlaceBack(child, oldAddress);
}

// Sends the request to the given destinations without touching the local tree. The payload is
// three words in network order, a, b, c, 12 bytes in all, which is the exact size MessageForSelf
// demands before it calls SwapNodeIDs.
bool CXParent::SendSwapNodeIDs(uint32_t a, uint32_t b, uint32_t c, uint32_t destinations)
{
    SysXMsgBuffer buffer{};
    BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    msg.AddOperation(SysXMakeOperation(SysXSwapNodeIDs, 0));
    const uint32_t payload[3] = {htonl(a), htonl(b), htonl(c)};
    msg.SetPayload(payload, sizeof(payload));
    return SendToTransport(msg, destinations);
}

// ---- Free addresses and unique ids --------------------------------------------------------------

bool CXParent::FindFreeAddress(uint32_t& address, uint32_t /*family*/)
{
    if (!HasChildList())
        return false;
    const uint32_t end = GetAddressRangeEnd();
    while (address < end) {
        if (m_pChildren->GetById(address) == nullptr)
            return true;
        ++address;
    }
    return false;
}

bool CXParent::FindFreeAddressIfRoom(uint32_t& address)
{
    if (GetChildCount() >= GetMaxChildren())
        return false;
    return FindFreeAddress(address);
}

// Looks for count consecutive free addresses at or above first, and writes first only on success.
// A count of 0 succeeds at once and leaves it unchanged.
bool CXParent::FindFreeAddressRange(uint32_t& first, uint8_t count)
{
    if (!HasChildList())
        return false;
    // Compared before the subtraction, as the unsigned difference would wrap to a huge number if
    // there were more children than the maximum.
    const uint64_t room = GetMaxChildren() > GetChildCount() ? GetMaxChildren() - GetChildCount() : 0;
    if (room < count)
        return false;
    if (count == 0)
        return true;
    uint32_t run = 0;
    const uint64_t end = GetAddressRangeEnd();
    // An occupied address starts the run afresh. With address 3 occupied, first = 1 and count = 3:
    // 1 and 2 make a run of 2, 3 resets it, then 4, 5 and 6 complete it, and first becomes 6 + 1 -
    // 3 = 4.
    for (uint64_t address = first; address < end; ++address) {
        if (m_pChildren->GetById(static_cast<uint32_t>(address)) != nullptr) {
            run = 0;
            continue;
        }
        if (++run == count) {
            first = static_cast<uint32_t>(address + 1 - count);
            return true;
        }
    }
    return false;
}

// Draws addresses from fresh GUIDs, masked to the permitted bits, until one is free, for at most
// kUniqueIdAttempts tries. The limit keeps a crowded list from holding the caller forever.
bool CXParent::GenerateUniqueID(uint32_t& address)
{
    if (!HasChildList())
        return false;
    uint32_t candidate = 0;
    for (uint32_t taken = 0; taken < kUniqueIdAttempts; ++taken) {
        NodeGuid guid;
        if (CreateNodeGuid(guid))
            candidate = guid.Data1 & kUniqueAddressMask;
        else
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "Assert in file %s line %d", "XParent_w.cpp", 2039);
        if (m_pChildren->GetById(candidate) == nullptr) {
            address = candidate;
            return true;
        }
    }
    // On failure the address is set to the exclusive range end, which InsertNodeAtAddress refuses,
    // so a caller that overlooks the false result does not insert at a random place.
    address = GetAddressRangeEnd();
    return false;
}

// ---- Lookups ------------------------------------------------------------------------------------

CXNode* CXParent::FindChildByField(uint32_t reference) const
{
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (ReferenceNumberOf(node) == reference)
            return node;
    }
    if (reference == 0 || !m_pChildren)
        return nullptr;
    return m_pChildren->GetById(reference - 1);
}

uint32_t CXParent::GetReferenceNumber(const CXNode* node)
{
    return node != nullptr ? ReferenceNumberOf(node) : 0;
}

// Walks up from this node until the level fits. Levels shrink towards the root, so meeting a
// smaller one means that the wanted level lies below this node and has no single answer; that is
// reported and gives kNoAddress.
uint32_t CXParent::GetAddressAtLevel(uint16_t level) const
{
    for (const CXNode* node = this; node != nullptr; node = node->GetParent()) {
        if (node->GetLevel() == level)
            return node->GetID();
        if (node->GetLevel() < level) {
            ReportAssert(kModule, __LINE__);
            return kNoAddress;
        }
    }
    return kNoAddress;
}

// A parent without children answers false, not the "true for none" that the loop alone would give.
bool CXParent::AreAllChildrenInGroup(uint32_t group) const
{
    if (GetChildCount() == 0)
        return false;
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (!node->IsInGroup(group, 1))
            return false;
    }
    return true;
}

// One member among the children is enough, in contrast to AreAllChildrenInGroup. The logic
// containers are left out, so a group mentioned inside them does not make the parent a member.
bool CXParent::IsInGroup(uint32_t group, uint32_t /*context*/) const
{
    if (GetSubFamily() == kSubFamilyGroup)
        ReportAssert(kModule, __LINE__);
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (!IsLogicContainer(node->GetSubFamily()) && node->IsInGroup(group, 0))
            return true;
    }
    return false;
}

// ---- Operations over the children ----------------------------------------------------------------

void CXParent::StartThreads(int32_t priority)
{
    // A queue node's own thread is already running and may add children: the
    // list is taken under the lock, the threads are started outside it.
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(GetLock(), "CXParent::StartThreads");
        for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
            children.push_back(node);
    }
    for (CXNode* node : children) {
        if (auto* parent = dynamic_cast<CXParent*>(node))
            parent->StartThreads(priority);
    }
}

void CXParent::ClearChildsNodeStatus(uint16_t bits, uint32_t flag)
{
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1))
        node->ClearNodeStatus(bits, flag);
}

void CXParent::CollectOutputLevels(uint32_t a, uint32_t b)
{
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (auto* parent = dynamic_cast<CXParent*>(node))
            parent->CollectOutputLevels(a, b);
    }
}

CXNode* CXParent::CreateChildFrom(uint32_t /*address*/, CXNode* /*source*/)
{
    // Only the logic containers create design children from a live source.
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

bool CXParent::SendInternal(CXMsg& msg)
{
    // The system root queues internal messages; a parent should never be asked.
    ReportAssert(kModule, __LINE__);
    MessageIn(msg, nullptr);
    return true;
}

// A design node uses BuildAddressEx, which also gets the destinations and may change them; other
// nodes go to the routers.
void CXParent::SendBrowseSetRequest(bool flag)
{
    SysXMsgBuffer buffer{};
    uint32_t destinations = Send_Routers;
    if (HasFlag(Design))
        BuildAddressEx(buffer.data(), &destinations, false);
    else
        BuildAddress(buffer.data(), false);
    CXMsg msg;
    if (!msg.ChangeTree(buffer.data(), false)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0));
    msg.SetHeaderFlag18(flag);
    if (DiagShouldLog(DF_TRANSPORT, DL_DETAIL))
        DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "CXParent::SendBrowseSetRequest - %s", TraceText(msg, this).c_str());
    SendToTransport(msg, destinations);
}

// ---- Message delivery ----------------------------------------------------------------------------

void CXParent::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (DiagShouldLog(0x1000E, DL_DETAIL))
        DIAG_LOG(0x1000E, DL_DETAIL, 0, "PMIn - %s", TraceText(msg, this).c_str());
    // Group messages come first, because they are delivered by membership and not by address
    // range.
    if (HandleGroupMsg(msg))
        return;

    const uint16_t depth = msg.GetChainWordCount();
    const uint16_t level = GetLevel();
    if (depth <= level) {
        MessageForSelf(msg, replyBuffer);
        return;
    }

    uint32_t lower = 0;
    uint32_t upper = 0;
    if (!msg.GetAddress(level, lower, upper)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    bool deleteFlag = false;
    const uint16_t command = msg.OperationCommandOrNone();
    // A child can be created or replaced by its direct parent alone, so the address must end
    // exactly one level below. For deeper addresses the message is simply passed on. A true result
    // means that the message is finished, even when the record was refused.
    if (depth == level + 1 &&
        (command == SysXUIBrowseSet || command == SysXUIBrowseFile || command == SysXBrowseSetReply)) {
        if (CreateOrReplaceChild(msg, replyBuffer, lower, upper, deleteFlag))
            return;
    }

    // Group 0 stands for the ungrouped children: the address range is ignored and each child
    // without a group gets the message, with no reply buffer.
    if (msg.IsGroupMessage() && msg.GetGroup() == 0 && depth == level + 1) {
        DIAG_LOG(0x400E, DL_DETAIL, 0, "PMIn - Addressed ungrouped message");
        for (const uint32_t address : ChildAddresses()) {
            CXNode* child = GetChild(address);
            if (child != nullptr && child->IsUngrouped())
                child->MessageIn(msg, nullptr);
        }
        return;
    }

    const uint32_t limit = GetChildAddressLimit();
    const uint32_t lastChild = limit == 0 ? 0 : limit - 1;
    DIAG_LOG(0x1000E, DL_DETAIL, 0, "PMIn(1) - LastChild:%u, Upper:%u, Lower:%u", static_cast<unsigned>(lastChild),
             static_cast<unsigned>(upper), static_cast<unsigned>(lower));

    bool toAll = false;
    // Three cases follow. With the last child at 9, a range 3 to 6 is delivered as it stands. An
    // upper end beyond 9 that is a broadcast value reaches every child, whatever the lower end.
    // Any other upper end, say 20, is cut to 9.
    if (lastChild >= upper) {
        toAll = GetApplicationState().GetOperationFlag() != 0 && level == 1 && msg.IsRouterBroadcast();
        if (!toAll) {
            DeliverToRange(msg, replyBuffer, lower, upper, deleteFlag);
            return;
        }
    } else if (IsBroadcastEnd(upper)) {
        toAll = true;
    }
    if (toAll) {
        if (deleteFlag) {
            // Until the list is empty; a child that refuses to go ends the loop.
            while (CXNode* child = FirstChildFrom(0)) {
                if (!DeleteChildByID(child->GetID(), command))
                    break;
            }
            return;
        }
        for (const uint32_t address : ChildAddresses()) {
            CXNode* child = GetChild(address);
            if (child == nullptr)
                continue;
            DIAG_LOG(0x400E, DL_DETAIL, 0, "\x1b" "34m@To  - pChild->MessageIn");
            child->MessageIn(msg, replyBuffer);
        }
        return;
    }
    // With the range starting beyond the last child, cutting the end would put it below the start,
    // so the original end is kept; the walk then finds no child in the range.
    DeliverToRange(msg, replyBuffer, lower, lastChild < lower ? upper : lastChild, deleteFlag);
}

// Both ends are inclusive. The address is saved before delivery because the child may be gone
// afterwards, and the search continues from the saved number.
void CXParent::DeliverToRange(CXMsg& msg, uint8_t* replyBuffer, uint32_t lower, uint32_t end, bool deleteFlag)
{
    // Only occupied addresses are visited; the next one is looked up after
    // each delivery, since a child may go while it handles the message.
    CXNode* child = FirstChildFrom(lower);
    while (child != nullptr && child->GetID() <= end) {
        const uint32_t address = child->GetID();
        DeliverToChild(msg, replyBuffer, address, deleteFlag);
        child = FirstChildFrom(uint64_t{address} + 1);
    }
}

void CXParent::DeliverToChild(CXMsg& msg, uint8_t* replyBuffer, uint32_t address, bool deleteFlag)
{
    CXNode* child = GetChild(address);
    if (child == nullptr)
        return;
    const uint16_t command = msg.OperationCommandOrNone();
    // A node that holds versions hands the message to the version of the
    // router it came from, so one router's copy does not overwrite the node.
    CXNode* target = child;
    if (child->HasVersions()) {
        // The router is taken from the message. If no version belongs to it, target stays the
        // child itself and the node takes the message.
        uint32_t router = 0;
        msg.GetRouterAddressNet(router);
        if (CXNode* version = child->FindVersionFromRouter(router)) {
            DIAG_LOG(0x1000001, DL_WARNING, 0, "\x1b" "38mMessage redirected from \"%s\" to \"%s\"",
                     version->GetLocationText().c_str(), child->GetLocationText().c_str());
            target = version;
        }
    }
    // The deletion goes by address and so removes the child itself with its subtree, even if a
    // version was picked as the target above.
    if (deleteFlag) {
        DeleteChildByID(address, command);
        return;
    }
    if (target->HasFlag(Discovered) && IsBrowseGetCommand(command))
        return;
    DIAG_LOG(0x400E, DL_DETAIL, 0, "\x1b" "34m@To  - pChild->MessageIn(%s)", target->GetNameAtAddress().c_str());
    target->MessageIn(msg, replyBuffer);
}

// Handles a message whose address ends at this node. Commands without a case of their own go to
// the base class.
void CXParent::MessageForSelf(CXMsg& msg, uint8_t* replyBuffer)
{
    const uint16_t command = msg.OperationCommandOrNone();
    CApplicationState& state = GetApplicationState();
    switch (command) {
    case SysXUIBrowseSet: {
        if (msg.GetChainWordCount() != GetLevel())
            ReportAssert(kModule, __LINE__);
        uint32_t childCount = 0;
        const bool hasCount = msg.GetOperationData(childCount);
        if (!hasCount && state.HasOptionBits(kOptionCachingRunning) && DiagShouldLog(0x8001, DL_ERROR))
            DIAG_LOG(0x8001, DL_ERROR, 0, "CXParent::MessageIn - No ChildCountReply during caching - %s",
                     TraceText(msg, this).c_str());
        // The low 16 bits of the operation data are the number of children the sender reports; the
        // upper half is dropped.
        if (hasCount)
            SetExpectedChildCount(childCount & 0xFFFF);
        CXNode::MessageIn(msg, replyBuffer);
        CProgressInfo& progress = GetProgressInfo();
        // The progress bar moves when four things come together: a child count, a node not yet
        // cached, the CRC bit in the mask, and a progress record that is showing the caching. A
        // repeated reply for a node already marked as cached does not count again.
        if (hasCount && !HasFlag(Cached) && (msg.GetParameter() & kMaskCRC) &&
            progress.GetType() == kCachingProgressType) {
            progress.IncrementValue(1);
            progress.SetChanged(true);
        }
        break;
    }
    case SysXUIBrowseGet:
    case SysXUIBrowseGetRecursive:
    case SysXBrowseGetVarLenField:
        // The routers answer for the nodes of the live installation.
        if (!HasFlag(Discovered))
            CXNode::MessageIn(msg, replyBuffer);
        break;
    case SysXSwapNodeIDs: {
        const uint8_t* payload = msg.GetPayload();
        if (payload == nullptr || msg.GetPayloadSize() != 12) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        uint32_t words[3];
        std::memcpy(words, payload, sizeof(words));
        // The words come in the order SendSwapNodeIDs packs them. Size and null are tested before
        // the copy, so a payload of another length changes nothing.
        SwapNodeIDs(ntohl(words[0]), ntohl(words[1]), ntohl(words[2]));
        break;
    }
    case SysXRecursiveFieldsReply:
        if (msg.GetChainWordCount() == GetLevel())
            HandleRecursiveFieldReply(msg);
        else
            ReportAssert(kModule, __LINE__);
        break;
    default:
        CXNode::MessageIn(msg, replyBuffer);
        break;
    }
}

// True ends the handling of the message, whether a node was placed or the record refused. False
// lets MessageIn deliver it in the normal way, to update the child there or, with deleteFlag set,
// to remove children.
bool CXParent::CreateOrReplaceChild(CXMsg& msg, uint8_t* replyBuffer, uint32_t lower, uint32_t upper,
                                    bool& deleteFlag)
{
    const uint16_t mask = msg.GetParameter();
    const uint16_t command = msg.OperationCommandOrNone();
    // Without the kind bit nothing can be created. An entirely empty mask is the sign for
    // deletion; a mask such as 0x2, with other bits but no kind, is an ordinary field update for
    // the existing child.
    if (!(mask & kMaskKind)) {
        if (mask == 0)
            deleteFlag = true;
        return false;
    }
    // A record that names a kind creates one node at one address; for a real range the message is
    // passed on to the children already there.
    if (lower != upper)
        return false;

    const uint8_t* payload = msg.GetPayload();
    const uint16_t payloadSize = msg.GetPayloadSize();
    if (payload == nullptr || payloadSize == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The name ends at its zero, within its field and within the payload.
    const size_t nameArea = std::min<size_t>(kKindNameSize, payloadSize);
    const auto* zero = static_cast<const uint8_t*>(std::memchr(payload, 0, nameArea));
    const std::string name(reinterpret_cast<const char*>(payload),
                           zero != nullptr ? static_cast<size_t>(zero - payload) : nameArea);
    const int32_t subFamily = GetSubFamilyNames().GetId(name);
    if (subFamily == static_cast<int32_t>(kNoSubFamily)) {
        DIAG_LOG(0x1000E, DL_ERROR, 0, "PMIn - %s: a record of the unknown kind \"%s\" @%u refused",
                 GetAddressPath().c_str(), name.c_str(), static_cast<unsigned>(lower));
        ReportAssert(kModule, __LINE__);
        return true;
    }
    const bool hasGtin = (mask & kMaskGTIN) != 0;
    uint64_t gtin = 0;
    if (hasGtin) {
        // A payload too short for the GTIN it announces is not read past its end.
        if (payloadSize < kGtinEnd) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        // Most significant byte first: eight bytes 00 00 00 00 00 00 01 02 give 0x0102, which is
        // 258.
        for (size_t i = kKindNameSize; i < kGtinEnd; ++i)
            gtin = (gtin << 8) | payload[i];
    }
    const CProductId productId(static_cast<uint32_t>(subFamily), gtin);

    if (lower >= GetAddressRangeEnd()) {
        DIAG_LOG(0x400E, DL_DETAIL, 0, "PMIn - Lower(%u) >= GetMaxAvailableAddress(%u) - throwing msg away",
                 static_cast<unsigned>(lower), static_cast<unsigned>(GetAddressRangeEnd()));
        return true;
    }

    CXNode* existing = GetChild(lower);
    if (existing != nullptr) {
        const uint32_t family = existing->GetFamily();
        const bool keepsNode = family == kFamilyConditionBracket || family == kFamilyConditionTerm;
        // A GTIN is compared only if the message brings one; otherwise an equal subfamily is
        // enough for the child to stay. GtinOf falls back on the product's GTIN, so a child whose
        // field was never written is not replaced by a record of the same product.
        const bool differs = existing->GetSubFamily() != static_cast<uint32_t>(subFamily) ||
                             (hasGtin && GtinOf(existing) != gtin);
        // False sends the record on as an update of the existing child, which keeps its place and
        // its subtree.
        if (keepsNode || !differs)
            return false;
        if (IsRouterContainer(family)) {
            DIAG_LOG(0x1000E, DL_ERROR, 0, "PMIn - %s: a record of %s @%u would take the place of the %s there; refused",
                     GetAddressPath().c_str(), productId.ToString().c_str(), static_cast<unsigned>(lower),
                     existing->GetTypeName().c_str());
            return true;
        }
    }
    if (GetRootNode() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // The new node is made and its record checked before the one there goes:
    // a record that makes no node leaves the child (and all below it) as it was.
    bool refused = false;
    CXNode* child = CreateChildFromMessage(msg, productId, lower, IsLive(), refused);
    if (refused)
        return true;
    if (child == nullptr) {
        DIAG_LOG(0x1000E, DL_ERROR, 0, "PMIn - %s: Could not create object with family \"%s\" unrecognized",
                 GetAddressPath().c_str(), name.c_str());
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (!CanAddChildType(child->GetFamily())) {
        DIAG_LOG(0x1000E, DL_ERROR, 0, "PMIn - %s: a record of %s @%u names a kind that cannot be placed here; refused",
                 GetAddressPath().c_str(), productId.ToString().c_str(), static_cast<unsigned>(lower));
        // The node exists but is in no list yet, so it has to be freed here. The child at the
        // address has not been touched up to this point.
        DestroyChild(child);
        return true;
    }

    std::vector<std::unique_ptr<CXNode>> savedVersions;
    if (existing != nullptr) {
        if (DiagShouldLog(0x1000E, DL_INFO)) {
            const std::string had = existing->GetProductInfo() != nullptr ? existing->GetProductId().ToString()
                                                                          : std::string();
            DIAG_LOG(0x1000E, DL_INFO, 0, "PMIn - Had to delete child @ %s as its type differs - %s rxd: %s, bHasEAN: %u",
                     existing->GetAddressPath().c_str(), had.c_str(), productId.ToString().c_str(),
                     hasGtin ? 1u : 0u);
        }
        // The versions are moved out before the deletion, as they would go down with the old
        // child. They are owned by this vector until they are given to the new node or back to the
        // old one.
        savedVersions = existing->ForgetVersions();
        if (!DeleteChildByID(lower, command)) {
            DestroyChild(child);
            // The old child stays: it takes the message and the product the GTIN names.
            existing->SetVersions(std::move(savedVersions));
            existing->MessageIn(msg, replyBuffer);
            const CEntity* info =
                GetNodeCatalogue().FindProductInfoByGtin(static_cast<int32_t>(existing->GetFamily()), gtin);
            if (info != nullptr)
                existing->SetProductInfo(info);
            else
                ReportAssert(kModule, __LINE__);
            return true;
        }
    }

    // The new node takes its fields from the payload before it is placed.
    child->MessageIn(msg, replyBuffer);
    if (!AddChildFromMessage(msg, child)) {
        // Not placed: nobody else would ever free it.
        DestroyChild(child);
        return true;
    }
    if (!savedVersions.empty())
        child->SetVersions(std::move(savedVersions));
    return true;
}

// Claims group messages with exactly two address words and returns true for them even if no child
// is a member. Others, including deeper group messages, are left to the addressing in MessageIn.
// Logic containers are skipped, and a child needs both a special channel and membership to get the
// message.
bool CXParent::HandleGroupMsg(CXMsg& msg)
{
    if (!msg.IsGroupMessage() || msg.GetChainWordCount() != 2)
        return false;
    const uint16_t command = msg.OperationCommandOrNone();
    const uint32_t group = msg.GetGroup();
    if (command != SysXStartEmergencyFT && command != SysXStartEmergencyDT && group == 0 &&
        DiagShouldLog(DF_QUEUES, DL_ERROR))
        DIAG_LOG(DF_QUEUES, DL_ERROR, 0, "HandleGroupMsg - Ungrouped - %s", TraceText(msg, this).c_str());
    for (const uint32_t address : ChildAddresses()) {
        CXNode* child = GetChild(address);
        if (child == nullptr || IsLogicContainer(child->GetSubFamily()))
            continue;
        if (child->GetSubFamily() == kNoSubFamily)
            ReportAssert(kModule, __LINE__);
        if (child->HasSpecialChannel() && child->IsInGroup(group, 0))
            child->MessageIn(msg, nullptr);
    }
    return true;
}

// Returns a detached node that the caller has to place or destroy. Null with refused set means
// that the record did not fit and has been reported; null without it means that no node could be
// made, which the caller reports.
CXNode* CXParent::CreateChildFromMessage(CXMsg& msg, const CProductId& productId, uint32_t address, bool live,
                                         bool& refused)
{
    refused = false;
    CXNode* node = nullptr;
    try {
        node = GetNodeCatalogue().CreateNode(productId, address, live);
    } catch (const std::exception&) {
        LogWithNodeInfo(0x400E, DL_DETAIL, false, "PMIn - caught exception");
        return nullptr;
    } catch (...) {
        LogWithNodeInfo(0x400E, DL_DETAIL, false, "PMIn - caught exception");
        return nullptr;
    }
    if (node == nullptr)
        return nullptr;

    if (node->GetFieldLength(kFieldGTIN) >= 8) {
        uint8_t bytes[8];
        uint64_t value = productId.GetGtin();
        // Writes the number out most significant byte first, the reverse of the loop that read it
        // from the payload. The last offset given to SetField is inclusive, so first + 7 covers
        // eight bytes.
        for (int i = 7; i >= 0; --i) {
            bytes[i] = static_cast<uint8_t>(value);
            value >>= 8;
        }
        const uint16_t first = node->GetNodeData()->GetFieldOffset(kFieldGTIN);
        SetFieldResult result;
        node->SetField(result, kFieldGTIN, bytes, false, first, static_cast<uint16_t>(first + 7));
    }
    // The node gets its roots and parent although it is not in the list yet, because the checks
    // and the message handling run before AddSubNode. The parent does not know the node at this
    // stage, so DestroyChild is enough to drop it.
    node->SetRoot(GetSystemRootNode());
    node->SetSystemRoot(GetSystemRootNode());
    node->SetParent(this);
    node->SetFlag(Discovered, live);
    node->SetDefaults(4);
    uint32_t stamp = 0;
    if (msg.HasOperation() && msg.GetTimeStamp(stamp))
        node->UpdateTimeStamp(stamp);
    // A record whose field data does not fit the kind's fields would leave a
    // node of defaults in the tree: it is refused, and what was there stays.
    uint16_t mask = 0;
    uint32_t range = 0;
    if (!node->CheckBrowseSet(msg, mask, range)) {
        DIAG_LOG(0x1000E, DL_ERROR, 0, "PMIn - %s: the record of %s @%u does not fit the fields of its kind; refused",
                 GetAddressPath().c_str(), productId.ToString().c_str(), static_cast<unsigned>(address));
        DestroyChild(node);
        refused = true;
        return nullptr;
    }
    return node;
}

bool CXParent::AddChildFromMessage(const CXMsg& msg, CXNode* node)
{
    CApplicationState& state = GetApplicationState();
    // A record without the CRC bit that arrives after caching has finished marks this parent as
    // cached.
    if (!(msg.GetParameter() & kMaskCRC) && state.HasOptionBits(kOptionCachingFinished))
        SetCached(true);
    // Flag 2 lets the new node create its own children; flag 4 leaves them out.
    const uint32_t flags =
        (state.GetApplicationMode() != 0 || state.HasOptionBits(kOptionMovedChildren)) ? 2u : 4u;
    return AddSubNode(node, flags, true);
}

// Spreads one reply over many children. The payload is a CRC word followed by the fields of each
// child in the range, packed without gaps in ascending address order, so a child's position
// depends on the sizes of those before it.
void CXParent::HandleRecursiveFieldReply(CXMsg& msg)
{
    DIAG_LOG(0x8001, DL_DETAIL, 0, "CXParent::HandleRecursiveFieldReply - HandleRecursiveFieldReply");
    if (!HasChildList() || GetChildCount() == 0)
        return;
    const uint8_t* payload = msg.GetPayload();
    const uint16_t payloadSize = msg.GetPayloadSize();
    uint32_t range = 0;
    if (payload == nullptr || payloadSize < 4 || !msg.GetOperationData(range)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t crcWord = 0;
    std::memcpy(&crcWord, payload, 4);
    // The stored CRC must match the sender's. If it differs, the children may differ too, and the
    // packed bytes could land in the wrong nodes.
    if (ntohl(crcWord) != GetStoredCRC()) {
        DIAG_LOG(0x8001, DL_DETAIL, 0, "CXParent::HandleRecursiveFieldReply - CRC's not equal on %s",
                 GetAddressPath().c_str());
        return;
    }
    const uint16_t mask = msg.GetParameter();
    // The range is packed in one word, first address in the low half and last in the high half,
    // both inclusive: 0x00050002 means children 2 to 5.
    const uint32_t first = range & 0xFFFF;
    const uint32_t last = range >> 16;
    size_t offset = 4;
    CXNode* child = FirstChildFrom(first);
    while (child != nullptr && child->GetID() <= last) {
        const uint32_t address = child->GetID();
        // The size follows from the mask and the child's own fields, so children of different
        // kinds take different amounts. A size of 0 uses up no bytes and the child is passed over.
        const uint16_t size = mask != 0 ? child->GetFieldsLength(mask) : 0;
        if (size != 0) {
            // A reply shorter than the fields it announces stops here: the
            // bytes past its end belong to nobody.
            if (offset + size > payloadSize) {
                DIAG_LOG(0x8001, DL_ERROR, 0,
                         "CXParent::HandleRecursiveFieldReply - reply too short for the child at %u on %s",
                         static_cast<unsigned>(address), GetAddressPath().c_str());
                ReportAssert(kModule, __LINE__);
                return;
            }
            child->ApplyFields(payload + offset, mask, 0xFFFF0000u, false, size);
            child->NotifyObservers(ONT_UpdateNode, 0);
            offset += size;
        }
        child = FirstChildFrom(uint64_t{address} + 1);
    }
}

bool CXParent::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    const uint16_t command = query.GetCommand();
    const bool aggregate = command >= kFirstAggregateQuery && command <= kLastAggregateQuery;
    // The address part one level down picks the child; a negative value means that the query ends
    // at this node. A parent on level 2 asks for part 3.
    const int32_t part = query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1);
    if (part < 0) {
        if (!aggregate)
            return CXNode::ServiceBrenikNetQuery(query, reply, replyLength);
        // Every child is asked; the first answer counts. Each child gets the
        // whole capacity: the length comes back as the size of its answer.
        bool result = false;
        const uint32_t capacity = replyLength;
        uint32_t answerLength = 0;
        // The children share one reply buffer and are all asked, even after one has answered. The
        // length reported is the longest among the answers: with lengths 12 and 20 it is 20. If
        // none answers, replyLength keeps the value it came with.
        for (const uint32_t address : ChildAddresses()) {
            CXNode* child = GetChild(address);
            if (child != nullptr && child->HasSpecialChannel()) {
                uint32_t length = capacity;
                const bool answered = child->ServiceBrenikNetQuery(query, reply, length);
                if (answered)
                    answerLength = std::max(answerLength, length);
                result = result || answered;
            }
        }
        if (result)
            replyLength = answerLength;
        return result;
    }
    const auto address = static_cast<uint32_t>(part);
    if (address < GetMaxChildren()) {
        CXNode* child = GetChild(address);
        if (child != nullptr && child->HasSpecialChannel())
            return child->ServiceBrenikNetQuery(query, reply, replyLength);
        // An aggregate query to an address without a suitable child counts as handled, with no
        // error code and the reply length unchanged. Other queries get the "no such device" error.
        if (aggregate)
            return true;
        query.SetErrorCode(kErrorNoSuchDevice);
    } else {
        query.SetErrorCode(kErrorAddressOutOfRange);
    }
    replyLength = BrenikNetMsg::GetReplySize(query);
    return false;
}

// Builds a comma-separated list of type@address with one-based addresses. Children of types 3 and
// 7 at addresses 0 and 4 give "3@1,7@5". Children without a special channel are left out.
void CXParent::ListChildrenText(char* buffer, size_t capacity) const
{
    if (buffer == nullptr || capacity == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    size_t length = 0;
    buffer[0] = '\0';
    for (CXNode* node = FirstChildFrom(0); node != nullptr; node = FirstChildFrom(uint64_t{node->GetID()} + 1)) {
        if (!node->HasSpecialChannel())
            continue;
        char entry[32];
        const int written = std::snprintf(entry, sizeof(entry), "%u@%u,", static_cast<unsigned>(node->GetBrenikNetDeviceType()),
                                          static_cast<unsigned>(node->GetID() + 1));
        // Only whole entries are appended, and only while they fit.
        if (written <= 0 || length + static_cast<size_t>(written) >= capacity)
            break;
        std::memcpy(buffer + length, entry, static_cast<size_t>(written) + 1);
        length += static_cast<size_t>(written);
    }
    if (length == 0 || buffer[length - 1] != ',') {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The comma after the last entry is overwritten by the terminator. The test above makes sure
    // that there is one, since an empty list would otherwise write before the buffer.
    buffer[length - 1] = '\0';
}

// ---- Inserting new nodes -------------------------------------------------------------------------

CXNode* CXParent::InsertNodeAtAddress(uint32_t address, const CProductId& productId, const std::string& description)
{
    if (GetChild(address) != nullptr) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                 "CXParent::InsertNodeAtAddress unable to insert because it can't find the specified address. "
                 "Address = %u, description = %s",
                 static_cast<unsigned>(address), description.c_str());
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Locks are taken from the outside in: global, root, then this node. Code that takes several
    // of them must keep this order, or two threads can block each other. The guard accepts a null
    // lock when there is no root.
    CCSLockGuard global(&GetGlobalLock(), "CXParent::InsertNodeAtAddress");
    CCSLockGuard rootLock(GetRootNode() != nullptr ? GetRootNode()->GetLock() : nullptr, "CXParent::InsertNodeAtAddress");
    CCSLockGuard own(GetLock(), "CXParent::InsertNodeAtAddress");

    if (address >= GetAddressRangeEnd()) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXNode* node = nullptr;
    try {
        node = GetNodeCatalogue().CreateNode(productId, address, false);
    } catch (const std::exception&) {
        node = nullptr;
    }
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    node->SetID(address);
    node->SetFlag(Discovered, HasFlag(Discovered));
    node->SetMissing(IsLive() && !node->IsLogicEntry(), false);
    // 7 sets both bits that AddSubNode looks at: the node gets its defaults and creates its own
    // children.
    if (!AddSubNode(node, 7, false)) {
        // Refused (a kind this parent cannot hold): the new node goes again.
        DestroyChild(node);
        return nullptr;
    }
    node->SetName(description, true);
    if (!node->IsLogicEntry())
        node->ApplyPendingChanges();
    node->BuildGroupAssociations();

    const uint8_t* guid = node->GetGuid();
    // Eight zero bytes mean that no GUID has been given yet; one that came from elsewhere is kept.
    // The two words are filled from the fresh GUID, the first joining Data3 and Data2: 0x4A21 and
    // 0x90F3 give 0x4A2190F3.
    if (guid != nullptr && std::all_of(guid, guid + 8, [](uint8_t b) { return b == 0; })) {
        NodeGuid fresh;
        if (CreateNodeGuid(fresh)) {
            const uint32_t high = static_cast<uint32_t>(fresh.Data3) * 65536u + fresh.Data2;
            node->GetNodeData()->SetFieldU32(kFieldGuid, 0, high, true);
            node->GetNodeData()->SetFieldU32(kFieldGuid, 1, fresh.Data1, true);
        } else {
            ReportAssert(kModule, __LINE__);
        }
    }
    return node;
}

// Searches from address 0 upward. The family is looked up because FindFreeAddress takes it as an
// argument; the version in this class ignores it.
CXNode* CXParent::InsertNodeAtAvailableAddress(const CProductId& productId, const std::string& description)
{
    const CEntity* info = GetNodeCatalogue().GetProductInfo(productId);
    const uint32_t family = info != nullptr ? static_cast<uint32_t>(info->GetFamily()) : kNoFamily;
    if (family == kNoFamily)
        ReportAssert(kModule, __LINE__);
    uint32_t address = 0;
    if (FindFreeAddress(address, family))
        return InsertNodeAtAddress(address, productId, description);
    ReportAssert(kModule, __LINE__);
    DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
             "CXParent::InsertNodeAtAvailableAddress unable to insert because it can't find a free address. "
             "Address = %u, description = %s",
             static_cast<unsigned>(address), description.c_str());
    return nullptr;
}

CXNode* CXParent::InsertNewNodeWithGuid(uint32_t address, const CProductId& productId, const std::string& description,
                                        CXNode* /*conditions*/)
{
    // Addresses 0 and 1 are taken as given. Any higher one is replaced by a random address from a
    // GUID, masked to the permitted bits; if no GUID can be made, the caller's address is used.
    if (address > 1) {
        NodeGuid guid;
        if (CreateNodeGuid(guid))
            address = guid.Data1 & kUniqueAddressMask;
        else
            ReportAssert(kModule, __LINE__);
    }
    return InsertNodeAtAddress(address, productId, description);
}

// Inserts the products one by one and returns the first new node. With a range end of 6, a start
// at 4, address 5 occupied and a net mask that changes nothing, three products go to 4, 3 and 2:
// after 4 the search meets 5 and the end, then turns to 3.
CXNode* CXParent::InsertProductsAtFreeAddresses(const std::vector<CProductId>& products, uint32_t start,
                                                const std::string& baseName)
{
    if (products.empty() || !HasChildList())
        return nullptr;
    CXNode* firstNode = nullptr;
    // The cursor carries over from product to product; once the upward search
    // has met the range end it runs downward from start - 1 for good.
    int64_t cursor = start;
    bool downward = false;
    const int64_t end = GetAddressRangeEnd();
    for (size_t i = 0; i < products.size(); ++i) {
        for (;;) {
            if (!downward && cursor >= end) {
                downward = true;
                cursor = static_cast<int64_t>(start) - 1;
            }
            // No room is left in either direction: the nodes inserted so far stay, and the first
            // of them is returned, or null if there is none.
            if (cursor < 0)
                return firstNode;
            const uint32_t probe = ApplyNetMask(static_cast<uint32_t>(cursor));
            if (GetChild(probe) == nullptr)
                break;
            // The cursor is not moved after an insertion; the next product finds that address
            // occupied by the node just added and steps on from there.
            cursor += downward ? -1 : 1;
        }
        const auto address = static_cast<uint32_t>(cursor);
        // Below the root the nodes are numbered in the order of the list; elsewhere the number is
        // the address as shown to the user. It is added to the name only when several products are
        // inserted.
        const uint32_t number = GetFamily() == kFamilyRoot ? static_cast<uint32_t>(i + 1)
                                                           : address + GetAddressDisplayBase();
        std::string name;
        if (!baseName.empty()) {
            name = baseName;
            if (products.size() > 1)
                name += " " + std::to_string(number);
        }
        CXNode* node = InsertNodeAtAddress(address, products[i], name);
        // A failed insertion gives null although earlier products may already be in the tree; they
        // are not taken back.
        if (node == nullptr)
            return nullptr;
        if (firstNode == nullptr)
            firstNode = node;
    }
    return firstNode;
}

// The message about missing room is logged only if this parent has children, as an empty parent
// cannot have run out of addresses through occupation.
CXNode* CXParent::InsertAtFreeAddress(const std::vector<CProductId>& products, uint32_t start,
                                      const std::string& baseName)
{
    CXNode* node = InsertProductsAtFreeAddresses(products, start, baseName);
    if (node == nullptr && GetChildCount() != 0)
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "There are not enough free addresses available to insert here.");
    return node;
}

CXNode* CXParent::InsertNodesFromList(uint32_t count, const CProductId& productId, uint32_t start,
                                      const std::string& baseName)
{
    return InsertAtFreeAddress(std::vector<CProductId>(count, productId), start, baseName);
}

// ---- Copying and cloning -------------------------------------------------------------------------

CXNode* CXParent::Clone() const
{
    return Clone(nullptr);
}

CXNode* CXParent::Clone(const CXNode* reference) const
{
    return CloneSubtree(reference, false);
}

// Copies this node and, by recursion, everything below it; the caller owns the result. The
// reference gives the copy its level, lock and design flag. With underReference false the copy
// takes the level of the reference itself, otherwise one more, so under a copy on level 2 the
// children get 3 and theirs 4.
CXNode* CXParent::CloneSubtree(const CXNode* reference, bool underReference) const
{
    CXNode* copy = CXNode::Clone();
    if (copy == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (reference != nullptr) {
        FitCopyToReference(copy, reference);
        // A child copy sits one level below the copy it is cloned for, so the
        // levels of the copied subtree follow the copy's, wherever it is placed.
        if (underReference)
            copy->SetLevel(static_cast<uint16_t>(reference->GetLevel() + 1));
    }
    auto* parentCopy = dynamic_cast<CXParent*>(copy);
    if (parentCopy == nullptr) {
        // The factory made a node that cannot hold the children.
        if (GetChildCount() != 0)
            ReportAssert(kModule, __LINE__);
        return copy;
    }
    for (CXNode* child = FirstChildFrom(0); child != nullptr; child = FirstChildFrom(uint64_t{child->GetID()} + 1)) {
        CXNode* childCopy = nullptr;
        // Children that are parents fit themselves to the copy inside CloneSubtree. For the others
        // Clone takes no reference, so the same fitting is done here by hand.
        if (const auto* parentChild = dynamic_cast<const CXParent*>(child)) {
            childCopy = parentChild->CloneSubtree(copy, true);
        } else {
            childCopy = child->Clone();
            if (childCopy != nullptr) {
                FitCopyToReference(childCopy, copy);
                childCopy->SetLevel(static_cast<uint16_t>(copy->GetLevel() + 1));
            }
        }
        if (childCopy == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // A child that cannot be copied or placed is left out and the rest of the subtree is still
        // copied, so a result that is not null may hold fewer children than the source.
        if (!parentCopy->AddSubNode(childCopy, 2, false))
            DestroyChild(childCopy);
    }
    return copy;
}

void CXParent::Assign(const CXNode& source)
{
    // The old children go first, because AddSubNode refuses an occupied address and the source's
    // children arrive with their own addresses.
    DeleteChildrenFast();
    if (const auto* parent = dynamic_cast<const CXParent*>(&source)) {
        for (CXNode* child = parent->FirstChildFrom(0); child != nullptr;
             child = parent->FirstChildFrom(uint64_t{child->GetID()} + 1)) {
            CXNode* node = nullptr;
            try {
                node = GetNodeCatalogue().CreateNode(child->GetProductId(), child->GetID(), child->HasFlag(Discovered));
            } catch (const std::exception&) {
                node = nullptr;
            }
            if (node == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            // The recursion fills the new child and its subtree before it is added, so this
            // parent's observers hear of a complete node.
            node->Assign(*child);
            if (!AddSubNode(node, 7, false))
                DestroyChild(node);
        }
    }
    CXNode::Assign(source);
    if (const auto* timed = dynamic_cast<const CXTNode*>(&source))
        m_Time = timed->GetNextTime();
}

// Returns the reference number of the copy, or 0 if nothing was copied. An address already taken
// in the target parent is a normal reason for 0 and is not reported.
uint32_t CXParent::CopyNodeIntoParent(CXNode* node, CXParent* parent)
{
    if (node == nullptr || parent == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (parent->GetChild(node->GetID()) != nullptr)
        return 0;
    CXNode* copy = node->Clone();
    if (copy == nullptr)
        return 0;
    if (!parent->AddSubNode(copy, 0, false)) {
        DestroyChild(copy);
        return 0;
    }
    const uint32_t own = ReferenceNumberOf(node);
    // The original's number is kept if it has one. Otherwise the child count is used, read after
    // the insertion so that it includes the copy: as the third child it gets 3, and the result
    // cannot be 0.
    const uint32_t reference = own != 0 ? own : parent->GetChildCount();
    // A field 13 too short for word 2 is left alone; the number is then returned without being
    // stored in the copy.
    if (copy->GetFieldLength(kFieldGuid) >= 12)
        copy->GetNodeData()->SetFieldU32(kFieldGuid, 2, reference, true);
    return reference;
}
