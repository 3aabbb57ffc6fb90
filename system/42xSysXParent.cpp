#include "system/42xSysXParent.h"

#include <cstring>

#include "system/42xSysXMessageWrapper.h"
#include "system/42xSysXRoot.h"
#include "system/42xSysXRoutingEntryBase.h"
#include "system/Legacy42xFactory.h"

namespace {

constexpr uint16_t kDaliSubnetType = 229;
constexpr uint16_t kDefaultDaliType = 215;
constexpr uint32_t kGroupAddressBase = 0x800000;

} // namespace

C42xSysXNode* C42xSysXParent::FindChild(uint32_t id) const
{
    return id < m_Children.size() ? m_Children[id].get() : nullptr;
}

std::unique_ptr<C42xSysXNode> C42xSysXParent::CreateDefaultChild(uint32_t id)
{
    if (GetProductType() != kDaliSubnetType)
        return nullptr;
    return CreateLegacyNode(id, kDefaultDaliType);
}

void C42xSysXParent::Recount()
{
    m_nChildren = 0;
    m_nLowest = 0;
    bool first = true;
    for (size_t id = 0; id < m_Children.size(); ++id) {
        if (m_Children[id] == nullptr)
            continue;
        ++m_nChildren;
        if (first)
            m_nLowest = static_cast<uint32_t>(id);
        first = false;
    }
}

void C42xSysXParent::Place(std::unique_ptr<C42xSysXNode> child)
{
    const uint32_t id = child->GetId();
    if (id >= m_Children.size())
        m_Children.resize(static_cast<size_t>(id) + 1);
    child->SetLegacyRoot(GetLegacyRoot());
    child->SetParent(this);
    m_Children[id] = std::move(child);
    Recount();
}

bool C42xSysXParent::AddChild(std::unique_ptr<C42xSysXNode> child)
{
    // A child stands one level deeper than its parent; the levels end at 5, so
    // no file can nest the tree deeper than that.
    if (child == nullptr || !child->IsAllowedUnder(GetProductType()) || child->GetId() >= GetChildCapacity() ||
        child->GetLevel() <= GetLevel())
        return false;
    if (!child->SetId(child->GetId()))
        return false;
    Place(std::move(child));
    return true;
}

std::unique_ptr<C42xSysXNode> C42xSysXParent::DetachChild(uint32_t id)
{
    if (id >= m_Children.size() || m_Children[id] == nullptr)
        return nullptr;
    std::unique_ptr<C42xSysXNode> child = std::move(m_Children[id]);
    while (!m_Children.empty() && m_Children.back() == nullptr)
        m_Children.pop_back();
    Recount();
    child->SetParent(nullptr);
    return child;
}

void C42xSysXParent::DeleteChild(uint32_t id)
{
    DetachChild(id); // its own children go with it
}

void C42xSysXParent::DeleteAllChildren()
{
    m_Children.clear();
    Recount();
}

void C42xSysXParent::ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags)
{
    ApplyParentRecord(record, flags);
}

void C42xSysXParent::ApplyParentRecord(const C42xSysXMessageWrapper& record, uint32_t flags)
{
    const unsigned level = GetLevel();
    const unsigned chain = record.GetChainWords();
    if (chain <= level) {
        if (record.CarriesFields())
            ApplyFields(record);
        return;
    }
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!record.GetAddress(level, lo, hi) || !record.HasOperation())
        return;
    bool deletes = false;
    if (chain == level + 1 && record.CarriesFields()) {
        const uint16_t parameter = record.GetParameter();
        if ((parameter & 1) == 0) {
            deletes = parameter == 0;
        } else if (lo == hi && record.GetDataLength() >= 8) {
            const uint8_t* productId = record.GetData();
            if (lo >= GetChildCapacity())
                return;
            if (C42xSysXNode* existing = FindChild(lo)) {
                const uint8_t* ownId = existing->GetFieldPtr(0);
                const bool same = ownId != nullptr && std::memcmp(ownId, productId, 8) == 0;
                // A record of another product replaces the child, routers included:
                // the old one goes with its children.
                if (same) {
                    ApplyToRange(record, lo, hi, false, flags);
                    return;
                }
                DeleteChild(lo);
            }
            if (GetLegacyRoot() == nullptr)
                return;
            const uint16_t type = GetLegacyProductType(productId);
            if (type == kDaliSubnetType && lo >= 2)
                return;
            std::unique_ptr<C42xSysXNode> child = CreateLegacyNode(lo, type);
            if (child == nullptr) {
                child = CreateDefaultChild(lo);
                if (child == nullptr)
                    return;
                bool changed = false;
                child->WriteField(changed, 0, productId, 0, 7);
            }
            child->SetLegacyRoot(GetLegacyRoot());
            child->SetParent(this);
            child->ApplyRecord(record, flags);
            if (IsEmptyLegacyEntry(*child))
                return;
            AddChild(std::move(child));
            return;
        }
    }
    ApplyToRange(record, lo, hi, deletes, flags);
}

void C42xSysXParent::ApplyToRange(const C42xSysXMessageWrapper& record, uint32_t lo, uint32_t hi, bool deletes,
                                  uint32_t flags)
{
    if (lo >= kGroupAddressBase)
        return;
    const uint32_t slots = GetChildSlots();
    const uint32_t last = slots == 0 ? 0 : slots - 1;
    if (hi > last && lo <= last)
        hi = last;
    if (lo > hi)
        return;
    // Only the ids that hold a child are walked: a range of all values costs
    // no more than the children there are.
    std::vector<uint32_t> ids;
    CollectChildIds(lo, hi, ids);
    for (uint32_t id : ids) {
        C42xSysXNode* child = FindChild(id);
        if (child == nullptr)
            continue;
        if (deletes)
            DeleteChild(id);
        else
            child->ApplyRecord(record, flags);
    }
}

void C42xSysXParent::CollectChildIds(uint32_t lo, uint32_t hi, std::vector<uint32_t>& ids) const
{
    for (size_t id = lo; id <= hi && id < m_Children.size(); ++id)
        if (m_Children[id] != nullptr)
            ids.push_back(static_cast<uint32_t>(id));
}
