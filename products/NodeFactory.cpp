#include "products/NodeFactory.h"

#include <string>

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeFamilies.h"
#include "model/SubFamilyNames.h"
#include "model/XNode.h"
#include "products/NodeFamily.h"
#include "products/NodeSubFamily.h"

namespace {
constexpr const char* kModule = "NodeFactory";

// The scene-panel kinds described by the record of "Dali Control DDP".
constexpr uint32_t kDaliControlDdp = 160;
constexpr unsigned kGtinField = 1;

bool IsNone(uint32_t subFamily)
{
    return subFamily == static_cast<uint32_t>(SF_None);
}

// Sub-families that have no node class by design: asked for, they give none quietly.
bool HasNoNodeClass(uint32_t subFamily)
{
    return subFamily == 1 || subFamily == 93 || subFamily == 136;
}
} // namespace

CNodeFactory::CNodeFactory() = default;

CNodeFactory::~CNodeFactory() = default;

void CNodeFactory::AddProduct(std::unique_ptr<CEntity> info, bool base)
{
    if (!info) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (base && m_baseProductCount != m_products.size()) {
        // The lookup by sub-family searches a leading run of base records: a
        // late one can only be an ordinary record.
        ReportAssert(kModule, __LINE__);
        base = false;
    }
    m_products.push_back(std::move(info));
    if (base)
        m_baseProductCount = m_products.size();
}

void CNodeFactory::RegisterConstructor(uint32_t subFamily, NodeConstructor make)
{
    if (subFamily >= kSubFamilyLimit) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_constructors[subFamily] = make;
}

void CNodeFactory::ClearForTests()
{
    m_products.clear();
    m_baseProductCount = 0;
    m_constructors.fill(nullptr);
}

const CEntity* CNodeFactory::GetProductInfoBySubFamily(uint32_t subFamily) const
{
    const uint32_t key = (subFamily >= 124 && subFamily <= 126) ? kDaliControlDdp : subFamily;
    for (size_t i = 0; i < m_baseProductCount && i < m_products.size(); ++i) {
        if (m_products[i]->GetProductId().GetSubFamily() == key)
            return m_products[i].get();
    }
    if (!IsNone(subFamily))
        ReportAssert(kModule, __LINE__);
    return nullptr;
}

const CEntity* CNodeFactory::FindProductInfoByGtin(int32_t family, uint64_t gtin) const
{
    for (const auto& product : m_products) {
        const uint64_t productGtin = product->GetProductId().GetGtin();
        if (productGtin == 0 || productGtin != gtin)
            continue;
        if (product->GetFamily() == NF_None)
            ReportAssert(kModule, __LINE__);
        if (product->GetFamily() == family)
            return product.get();
    }
    return nullptr;
}

const CEntity* CNodeFactory::GetProductInfo(const CProductId& id) const
{
    if (IsNone(id.GetSubFamily()))
        ReportAssert(kModule, __LINE__);
    const CEntity* base = GetProductInfoBySubFamily(id.GetSubFamily());
    if (base == nullptr || id.GetGtin() == 0)
        return base;
    const int32_t family = base->GetFamily();
    if (family == NF_None)
        ReportAssert(kModule, __LINE__);
    const CEntity* found = FindProductInfoByGtin(family, id.GetGtin());
    return found != nullptr ? found : base;
}

int32_t CNodeFactory::GetFamilyOfSubFamily(uint32_t subFamily) const
{
    const CEntity* base = GetProductInfoBySubFamily(subFamily);
    if (base == nullptr)
        return NF_None;
    if (base->GetFamily() == NF_None)
        ReportAssert(kModule, __LINE__);
    return base->GetFamily();
}

CXNode* CNodeFactory::CreateNodeBySubFamily(uint32_t subFamily, uint32_t nodeId, bool live)
{
    return CreateNode(CProductId(subFamily, 0), nodeId, live);
}

CXNode* CNodeFactory::CreateNode(const CProductId& id, uint32_t nodeId, bool live)
{
    const uint32_t subFamily = id.GetSubFamily();
    if (IsNone(subFamily)) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "ERROR - Invalid ProductId passed to Node Factory no node created.");
        return nullptr;
    }

    const CEntity* base = GetProductInfoBySubFamily(subFamily);
    if (base == nullptr) {
        ReportAssert(kModule, __LINE__);
        DIAG_LOG(DF_INFO, DL_WARNING, 0,
                 "ERROR IN NODE FACTORY STATIC DATA - Node Factory failed to find node information for sub family %s",
                 GetSubFamilyNames().GetName(static_cast<int32_t>(subFamily)).c_str());
        return nullptr;
    }

    if (id.GetGtin() == 0) {
        // 124 to 126 are built as their base record's kind, 160.
        CXNode* node = ConstructNode(base->GetProductId().GetSubFamily(), nodeId, live, base);
        if (node == nullptr)
            ReportAssert(kModule, __LINE__);
        return node;
    }

    if (base->GetFamily() == NF_None)
        ReportAssert(kModule, __LINE__);
    CXNode* node = nullptr;
    if (const CEntity* found = FindProductInfoByGtin(base->GetFamily(), id.GetGtin())) {
        // The product that owns the GTIN decides the kind within the family.
        node = ConstructNode(found->GetProductId().GetSubFamily(), nodeId, live, found);
    } else {
        node = ConstructNode(subFamily, nodeId, live, base);
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "Node Factory could not find gtin %s with family %s creating generic node",
                 std::to_string(id.GetGtin()).c_str(), GetNodeFamilyName(GetFamilyOfSubFamily(subFamily)).c_str());
    }
    if (node != nullptr)
        node->SetGTIN(id.GetGtin());
    else
        ReportAssert(kModule, __LINE__);
    return node;
}

CXNode* CNodeFactory::ConstructNode(uint32_t subFamily, uint32_t nodeId, bool hardware, const CEntity* info) const
{
    if (HasNoNodeClass(subFamily))
        return nullptr;
    const NodeConstructor make = subFamily < kSubFamilyLimit ? m_constructors[subFamily] : nullptr;
    if (make == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXNode* node = make(subFamily, nodeId, hardware, info);
    if (node == nullptr)
        return nullptr;

    NodeData* data = node->GetNodeData();
    if (data == nullptr)
        ReportAssert(kModule, __LINE__);
    node->SetFlag(CXNode::Discovered, hardware);
    if (data != nullptr && (data->GetPresentMask() & (1u << kGtinField)) != 0) {
        if (info == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            const uint64_t gtin = info->GetProductId().GetGtin();
            uint8_t bytes[8];
            for (int i = 0; i < 8; ++i)
                bytes[i] = static_cast<uint8_t>(gtin >> (56 - 8 * i));
            // The range of the 8 bytes given, so a shorter field never reads past them.
            const uint16_t first = data->GetFieldOffset(kGtinField);
            SetFieldResult result;
            node->SetField(result, kGtinField, bytes, false, first, static_cast<uint16_t>(first + 7));
        }
    }
    node->SetFlag(CXNode::NeverSet, true);
    return node;
}

CNodeFactory& GetNodeFactory()
{
    static CNodeFactory factory;
    return factory;
}
