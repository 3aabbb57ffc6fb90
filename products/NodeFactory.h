#pragma once
// The process-wide catalogue of product information and the only place where
// nodes are made from a product identity. The catalogue is filled once during
// start-up and only read afterwards, so the lookups and CreateNode run on any
// thread without a lock. All lookups are linear scans in registration order.
//
// The node classes belong to later subsystems: each registers the constructor
// of its sub-families here, and the factory builds through them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "products/Entity.h"
#include "products/ProductId.h"

class CXNode;

// Builds the node class of a sub-family from its product information; null
// when the information is not of the class the node needs.
using NodeConstructor = CXNode* (*)(uint32_t subFamily, uint32_t id, bool hardware, const CEntity* info);

class CNodeFactory {
public:
    // Sub-families 0 to 160 can have a node class.
    static constexpr uint32_t kSubFamilyLimit = 161;

    CNodeFactory();
    ~CNodeFactory();
    CNodeFactory(const CNodeFactory&) = delete;
    CNodeFactory& operator=(const CNodeFactory&) = delete;

    // A new node of the class the identity's sub-family needs (refined by the
    // GTIN within its family), with the given id, in no tree yet; null when it
    // cannot be made. live becomes bit 0 of the node's flag word (a node that
    // stands for one present on the routers). The caller owns the node.
    CXNode* CreateNode(const CProductId& id, uint32_t nodeId, bool live);
    CXNode* CreateNodeBySubFamily(uint32_t subFamily, uint32_t nodeId, bool live);

    // By sub-family, refined by GTIN within the family when the identity has one.
    const CEntity* GetProductInfo(const CProductId& id) const;
    // The base record of the sub-family (124 to 126 share the record of 160);
    // records registered after the base ones are never returned.
    const CEntity* GetProductInfoBySubFamily(uint32_t subFamily) const;
    // The first record of the family with that non-zero GTIN.
    const CEntity* FindProductInfoByGtin(int32_t family, uint64_t gtin) const;
    // The family of the sub-family's base record; NF_None without one.
    int32_t GetFamilyOfSubFamily(uint32_t subFamily) const;

    // Registration, during start-up only. Base records (the built-in base rows
    // and the device-description products) come before all others.
    void AddProduct(std::unique_ptr<CEntity> info, bool base = true);
    void RegisterConstructor(uint32_t subFamily, NodeConstructor make);
    size_t GetProductCount() const { return m_products.size(); }
    size_t GetBaseProductCount() const { return m_baseProductCount; }
    // Back to the empty factory of the first call.
    void ClearForTests();

private:
    CXNode* ConstructNode(uint32_t subFamily, uint32_t nodeId, bool hardware, const CEntity* info) const;

    std::vector<std::unique_ptr<CEntity>> m_products; // registration order
    size_t m_baseProductCount = 0;
    std::array<NodeConstructor, kSubFamilyLimit> m_constructors{};
};

// The process-wide factory, built empty on first use (thread-safe).
CNodeFactory& GetNodeFactory();
