/*
 * Keeps a node's list of groups and its associations with the group nodes in step. Changes mostly
 * go through the owner's join and leave operations, and the list is edited directly where a group
 * is removed or the field cleared. The list holds network order while group numbers in arguments
 * and calls to the owner are in host order, so each crossing needs htonl or ntohl. SetGroups and
 * UploadGroups share one course: leave what is no longer wanted, join what is new, and fall back
 * to group 0 when the wanted list is empty.
 */
#include "devices/GroupsField.h"

#include <arpa/inet.h>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/BigSceneType.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {

constexpr const char* kModule = "GroupsField";
constexpr uint32_t kUngrouped = 0;
constexpr uint32_t kBroadcast = 0xFFFF;
// RemoveFromGroup and AddToGroup: the change is sent.
constexpr uint32_t kSend = 1;

// The groups container of the local domain of the node's system, where the
// group nodes a node joins live; null without root, local domain or container.
CXNode* LocalGroupsOf(const CXNode& node)
{
    CXNode* root = node.GetRootNode();
    CXNode* local = root != nullptr ? root->GetDesignRoot() : nullptr;
    return local != nullptr ? local->GetChild(SysXPseudoSubnetGroups) : nullptr;
}

// The numbers of a group list until its first 0, without repeats, ascending.
std::vector<uint32_t> GroupSetOf(const GroupListValue& value)
{
    std::vector<uint32_t> set;
    for (const uint32_t group : value) {
        if (group == 0)
            break;
        set.push_back(group);
    }
    // Sorting comes first because unique drops only neighbouring repeats: 5, 3, 5, 0, 9 becomes 3,
    // 5, the 9 lying behind the end mark.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

// The list must be ascending, or the binary search misses members.
bool SortedHolds(const std::vector<uint32_t>& sorted, uint32_t value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

} // namespace

CGroupsField::CGroupsField(CXNode* owner) : m_pOwner(owner)
{
    if (m_pOwner == nullptr)
        ReportAssert(kModule, __LINE__);
}

CGroupsField::~CGroupsField() = default;

size_t CGroupsField::GetMemorySize() const
{
    return sizeof(*this) + GetLength();
}

bool CGroupsField::IsFull() const
{
    return GetLength() >= kFullBytes;
}

bool CGroupsField::IsEmpty() const
{
    return GetCount() == 0;
}

bool CGroupsField::IsMemberOrUngrouped(uint32_t group) const
{
    return group == kUngrouped ? IsEmpty() : IsMemberHost(group);
}

// Returns a copy, so a caller can go through it while the loop body takes members out of the
// field.
std::vector<uint32_t> CGroupsField::HostValues() const
{
    std::vector<uint32_t> values;
    values.reserve(GetCount());
    for (const uint32_t net : GetValues())
        values.push_back(ntohl(net));
    return values;
}

void CGroupsField::GetGroups(std::vector<uint32_t>& list) const
{
    // The fallback looks at the caller's list, not at the field: an empty field adds 0 only if
    // nothing was in the list before.
    for (const uint32_t group : HostValues()) {
        if (group != 0 && std::find(list.begin(), list.end(), group) == list.end())
            list.push_back(group);
    }
    if (list.empty())
        list.push_back(kUngrouped);
}

void CGroupsField::CopyGroupNumbers(GroupListValue& value) const
{
    const std::vector<uint32_t> groups = HostValues();
    std::copy_n(groups.begin(), std::min(groups.size(), value.size()), value.begin());
}

bool CGroupsField::RemoveGroup(uint32_t group, bool markChanged)
{
    if (!ValidateGroupNumber(group) || !IsMemberOrUngrouped(group))
        return false;
    // The owner leaves the group node only when a member was really taken out; for a valid group
    // that passed the check above the result is true either way.
    if (RemoveMember(htonl(group), markChanged) && m_pOwner != nullptr)
        m_pOwner->LeaveGroupKeepDefault(group);
    return true;
}

bool CGroupsField::RemoveAllGroups(bool markChanged)
{
    if (m_pOwner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_pOwner->LeaveGroup(CXNode::kAllGroups);
    // Copied before Clear empties the field, as the parent still has to be told each number.
    const std::vector<uint32_t> former = HostValues();
    Clear(markChanged);
    // The parents leave a group none of their other children is still in.
    if (CXNode* parent = m_pOwner->GetParent()) {
        for (const uint32_t group : former)
            parent->RemoveFromGroup(group, m_pOwner->GetID(), kSend);
    }
    // The field is empty by now, so the owner moves over to group 0.
    AssociateWithUngrouped();
    return true;
}

void CGroupsField::BuildGroupAssociations(bool noCreate)
{
    if (m_pOwner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> groups;
    GetGroups(groups);
    // GetGroups turns an empty field into the single entry 0, which must not be joined like a real
    // group.
    if (groups.size() == 1 && groups.front() == kUngrouped) {
        AssociateWithUngrouped();
        return;
    }
    for (const uint32_t group : groups) {
        m_pOwner->JoinGroup(group, !noCreate);
        // The parents join too, so that a group message finds its way down to
        // the owner (GetGroupCount of a parent joins without creating and
        // passes the group on upwards).
        if (CXNode* parent = m_pOwner->GetParent()) {
            // GetGroupCount takes its argument by reference, so it gets a copy instead of the
            // loop's constant.
            uint32_t passed = group;
            parent->GetGroupCount(passed);
        }
    }
}

void CGroupsField::AddNewGroups(const GroupListValue& value)
{
    if (m_pOwner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Repeats are already gone from the set, so a number listed twice is joined once. Nothing is
    // inserted into the field here; that is left to the owner's AddToGroup.
    for (const uint32_t group : GroupSetOf(value)) {
        if (!IsMemberHost(group))
            m_pOwner->AddToGroup(group, kSend);
    }
}

// Uses the owner unchecked: callers test it for null first and pass an ascending list.
void CGroupsField::LeaveGroupsNotIn(const std::vector<uint32_t>& sorted)
{
    for (const uint32_t group : HostValues()) {
        if (SortedHolds(sorted, group))
            continue;
        m_pOwner->SetGroupMember(group, true);
        // An owner whose SetGroupMember keeps no list of its own: the field
        // must not go on holding the group it left.
        if (IsMemberHost(group))
            RemoveMember(htonl(group), true);
        // Comes last, when the field no longer holds the group.
        m_pOwner->RemoveFromGroup(group, m_pOwner->GetID(), kSend);
    }
}

void CGroupsField::SetGroups(const GroupListValue& value)
{
    if (m_pOwner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const std::vector<uint32_t> wanted = GroupSetOf(value);
    // Leaving comes before joining. With 2 and 5 held and 5, 7 wanted, the owner leaves 2, keeps 5
    // untouched and then joins 7.
    LeaveGroupsNotIn(wanted);
    for (const uint32_t group : wanted) {
        if (!IsMemberHost(group))
            m_pOwner->AddToGroup(group, kSend);
    }
    if (wanted.empty())
        AssociateWithUngrouped();
}

void CGroupsField::UploadGroups(CXNode* other)
{
    if (m_pOwner == nullptr || other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Group nodes live in each system's own local domain, so both containers are needed to carry a
    // group across.
    CXNode* ownGroups = LocalGroupsOf(*m_pOwner);
    CXNode* otherGroups = LocalGroupsOf(*other);
    std::vector<uint32_t> theirs;
    if (const Cu32xMemb* field = other->GetGroupMembership()) {
        for (const uint32_t net : field->GetValues())
            theirs.push_back(ntohl(net));
    }
    // LeaveGroupsNotIn searches this list by halving and needs it ascending.
    std::sort(theirs.begin(), theirs.end());
    LeaveGroupsNotIn(theirs);
    for (const uint32_t group : theirs) {
        if (IsMemberHost(group))
            continue;
        // Neither reserved number names a group that can be joined; it is reported and the
        // remaining groups are still handled.
        if (group == kUngrouped || group == kBroadcast) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The owner joins the number returned here, not the other side's, and that number is
        // checked against the reserved ones again.
        const uint32_t made = CXNode::SyncChildNameBetweenParents(group, ownGroups, otherGroups);
        if (made != kUngrouped && made != kBroadcast)
            m_pOwner->AddToGroup(made, kSend);
    }
    if (theirs.empty())
        AssociateWithUngrouped();
}

void CGroupsField::AssociateWithUngrouped()
{
    if (m_pOwner == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Subnets and routers named here are never put into group 0. A DMX subnet is, provided it has
    // a membership field.
    switch (static_cast<int32_t>(m_pOwner->GetFamily())) {
    case NF_DaliSubnet:
    case NF_RVoxSubnet:
    case NF_Router:
        return;
    case NF_DMXSubnet:
        if (m_pOwner->GetGroupMembership() == nullptr)
            return;
        break;
    case NF_None:
        // A node without a family is taken like the nodes that can be ungrouped.
        ReportAssert(kModule, __LINE__);
        break;
    default:
        break;
    }
    // Without a container or a group 0 node in it, the owner is left as it is and nothing is
    // reported.
    CXNode* groups = LocalGroupsOf(*m_pOwner);
    if (CXNode* ungrouped = groups != nullptr ? groups->GetChild(kUngrouped) : nullptr)
        ungrouped->Associate(m_pOwner);
}
