#include "system/42xSysXRoot.h"

#include "system/42xSysXDomain.h"
#include "system/42xSysXMessageWrapper.h"
#include "system/Legacy42xFactory.h"

namespace {

constexpr uint16_t kRootType = 233;
constexpr uint32_t kLocalRouterBit = 0x400000;

} // namespace

C42xSysXRoot::C42xSysXRoot() : C42xSysXParent(GetLegacyClassInfo(kRootType))
{
    SetProductType(kRootType);
    SetLegacyRoot(this);
    SetId(0);
    bool changed = false;
    const LegacyProductIdBytes id = GetLegacyProductIdBytes(kRootType);
    WriteField(changed, 0, id.data(), 0, 7);
}

C42xSysXRoot::~C42xSysXRoot()
{
    DeleteAllChildren();
    m_pLocalDomain.reset();
}

void C42xSysXRoot::CreateLocalDomain(uint32_t id, uint16_t productType)
{
    m_pLocalDomain.reset();
    std::unique_ptr<C42xSysXNode> node = CreateLegacyNode(id, productType);
    auto* domain = dynamic_cast<C42xSysXDomain*>(node.get());
    if (domain == nullptr)
        return;
    node.release();
    m_pLocalDomain.reset(domain);
    domain->SetParent(this);
    domain->SetLegacyRoot(this);
    domain->SetId(id);
    domain->MarkLocal();
}

C42xSysXNode* C42xSysXRoot::FindChild(uint32_t id) const
{
    if (id == k42xLocalDomainId)
        return m_pLocalDomain.get();
    if (id >= 0xFFF3)
        return nullptr;
    return C42xSysXParent::FindChild(id);
}

void C42xSysXRoot::FeedRecord(const C42xSysXMessageWrapper& record)
{
    if (record.IsEmpty() || !record.HasOperation() || record.GetLength() > k42xRecordMax)
        return;
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!record.GetAddress(1, lo, hi)) {
        ApplyRecord(record, 0);
        return;
    }
    if (record.GetContainerFlags() != 0) {
        // Every router's logic ends up in the local router's containers.
        if (m_pLocalDomain != nullptr)
            m_pLocalDomain->ApplyRecord(record, 0);
        return;
    }
    if (lo & kLocalRouterBit)
        return;
    ApplyRecord(record, 0);
}

bool LookUpLegacyGroupId(const C42xNode* device, uint32_t index, uint16_t& groupId)
{
    const auto* node = dynamic_cast<const C42xSysXNode*>(device);
    const C42xSysXNode* router = node != nullptr ? node->GetParentOfType(2) : nullptr;
    const C42xSysXNode* table = router != nullptr ? router->FindChild(k42xLocalGroupsId) : nullptr;
    const C42xSysXNode* group = table != nullptr ? table->FindChild(index) : nullptr;
    uint8_t bytes[2] = {};
    if (group == nullptr || !group->GetFieldData(2, 2, 3, bytes))
        return false;
    groupId = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}
