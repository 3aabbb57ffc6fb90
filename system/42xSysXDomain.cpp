#include "system/42xSysXDomain.h"

#include "system/42xSysXMessageWrapper.h"
#include "system/Legacy42xFactory.h"

namespace {

constexpr uint16_t kRoutingsType = 234;
constexpr uint16_t kSchedulerType = 241;
constexpr uint16_t kConditionsType = 236;
constexpr uint16_t kGroupsType = 239;

} // namespace

C42xSysXDomain::C42xSysXDomain(const C42xClassInfo& info) : C42xSysXParent(info) {}

C42xSysXDomain::~C42xSysXDomain()
{
    // The logic containers go first, the local groups after them.
    for (uint32_t id : {k42xRoutingsId, k42xSchedulerId, k42xConditionsId, k42xLocalGroupsId, k42xGlobalGroupsId})
        Special(id).reset();
}

void C42xSysXDomain::MakeSpecial(uint32_t id, uint16_t type)
{
    std::unique_ptr<C42xSysXNode>& place = Special(id);
    if (place != nullptr)
        return;
    place = CreateLegacyNode(id, type, id == k42xLocalGroupsId);
    if (place == nullptr)
        return;
    place->SetLegacyRoot(GetLegacyRoot());
    place->SetParent(this);
}

void C42xSysXDomain::EnsureGroups()
{
    MakeSpecial(k42xGlobalGroupsId, kGroupsType);
    MakeSpecial(k42xLocalGroupsId, kGroupsType);
}

void C42xSysXDomain::EnsureLogicContainers()
{
    MakeSpecial(k42xRoutingsId, kRoutingsType);
    MakeSpecial(k42xSchedulerId, kSchedulerType);
    MakeSpecial(k42xConditionsId, kConditionsType);
}

void C42xSysXDomain::MarkLocal()
{
    m_bLocal = true;
    EnsureGroups();
    EnsureLogicContainers();
}

C42xSysXNode* C42xSysXDomain::FindChild(uint32_t id) const
{
    if (id >= kFirstSpecialId && id < kFirstSpecialId + kSpecialCount)
        return m_Specials[id - kFirstSpecialId].get();
    if (id >= kFirstSpecialId)
        return nullptr;
    return C42xSysXParent::FindChild(id);
}

bool C42xSysXDomain::AddChild(std::unique_ptr<C42xSysXNode> child)
{
    if (child == nullptr)
        return false;
    const uint32_t id = child->GetId();
    if (id == k42xGlobalGroupsId)
        return false; // the router keeps its own
    if (id >= kFirstSpecialId && id < kFirstSpecialId + kSpecialCount) {
        std::unique_ptr<C42xSysXNode>& place = Special(id);
        if (place != nullptr || child->GetLevel() <= GetLevel())
            return false;
        child->SetLegacyRoot(GetLegacyRoot());
        child->SetParent(this);
        place = std::move(child);
        return true;
    }
    return C42xSysXParent::AddChild(std::move(child));
}

std::unique_ptr<C42xSysXNode> C42xSysXDomain::DetachChild(uint32_t id)
{
    if (id >= kFirstSpecialId && id < kFirstSpecialId + kSpecialCount) {
        std::unique_ptr<C42xSysXNode> child = std::move(Special(id));
        if (child != nullptr)
            child->SetParent(nullptr);
        return child;
    }
    return C42xSysXParent::DetachChild(id);
}

void C42xSysXDomain::CollectChildIds(uint32_t lo, uint32_t hi, std::vector<uint32_t>& ids) const
{
    C42xSysXParent::CollectChildIds(lo, hi, ids);
    for (uint32_t id = kFirstSpecialId; id < kFirstSpecialId + kSpecialCount; ++id)
        if (id >= lo && id <= hi && m_Specials[id - kFirstSpecialId] != nullptr)
            ids.push_back(id);
}

void C42xSysXDomain::ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags)
{
    EnsureGroups();
    if (record.CarriesFields() && record.GetChainWords() == 2) {
        ApplyFields(record);
        return;
    }
    ApplyParentRecord(record, flags);
}
