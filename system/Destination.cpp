/*
 * Fills, copies and counts two membership sets that travel with a group number. Copying and
 * SetFromGroup both hand the values to AssignMembers, so a set is replaced in one way only.
 */
#include "system/Destination.h"

#include "foundation/Diagnostics.h"
#include "model/VarLenFields.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "Destination";
constexpr size_t kClusterField = 0;
constexpr size_t kRouterField = 1;

const Cu32xMemb* MembershipField(const CXNode& group, size_t index)
{
    const CVarLenFields* fields = group.GetVarLenFields();
    if (fields == nullptr || index >= fields->GetCount())
        return nullptr;
    // A field of another type gives null here, so the caller reports it just like a missing field.
    return dynamic_cast<const Cu32xMemb*>(fields->GetField(index));
}
} // namespace

void AssignMembers(Cu32xMemb& target, const Cu32xMemb& source)
{
    const std::vector<uint32_t>& values = source.GetValues();
    target.SetFromPacked(static_cast<uint32_t>(values.size()), values.data(), nullptr);
}

CDestination::CDestination() = default;

CDestination::CDestination(const CDestination& other) : m_G(other.m_G)
{
    AssignMembers(m_ClusterMembers, other.m_ClusterMembers);
    AssignMembers(m_RouterMembers, other.m_RouterMembers);
}

CDestination& CDestination::operator=(const CDestination& other)
{
    // Without this test, self-assignment would feed a set its own storage while that set is being
    // replaced.
    if (this != &other) {
        AssignMembers(m_ClusterMembers, other.m_ClusterMembers);
        AssignMembers(m_RouterMembers, other.m_RouterMembers);
        m_G = other.m_G;
    }
    return *this;
}

CDestination::~CDestination() = default;

void CDestination::SetFromGroup(const CXNode& group, bool includeRouters)
{
    m_G = group.GetID();
    if (const Cu32xMemb* clusters = MembershipField(group, kClusterField))
        AssignMembers(m_ClusterMembers, *clusters);
    else
        ReportAssert(kModule, __LINE__);
    // The router set is left untouched here; it is not emptied, so a reused destination keeps its
    // earlier routers.
    if (!includeRouters)
        return;
    if (const Cu32xMemb* routers = MembershipField(group, kRouterField))
        AssignMembers(m_RouterMembers, *routers);
    else
        ReportAssert(kModule, __LINE__);
}

uint32_t CDestination::GetMemberCount() const
{
    // A router present in both sets counts twice: 3 cluster keys and 1 router give 4.
    return static_cast<uint32_t>(m_ClusterMembers.GetCount() + m_RouterMembers.GetCount());
}
