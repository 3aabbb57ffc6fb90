#pragma once
// The process-wide catalogue of product information and the only place where
// nodes are made from a product identity. The catalogue is filled once during
// start-up (LoadProducts) and only read afterwards, so the lookups and
// CreateNode run on any thread without a lock. All lookups are linear scans in
// registration order.
//
// The node classes belong to later subsystems: each registers the constructor
// of its sub-families here. Until a kind's class is registered the factory
// builds the nearest class that exists (CProvisionalNode) with the field layout
// of the kind's own class.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Observer.h"
#include "model/NodeCatalogue.h"
#include "model/records/Entity.h"
#include "model/records/ProductId.h"
#include "model/records/ProductLineItem.h"

class CXNode;

// Builds the node class of a sub-family from its product information; null
// when the information is not of the class the node needs (the constructor
// checks that itself).
using NodeConstructor = CXNode* (*)(uint32_t subFamily, uint32_t id, bool hardware, const CEntity* info);

class CNodeFactory : public CObserver, public INodeCatalogue {
public:
    // Sub-families 0 to 160 can have a node class.
    static constexpr uint32_t kSubFamilyLimit = 161;

    CNodeFactory();
    ~CNodeFactory() override;
    CNodeFactory(const CNodeFactory&) = delete;
    CNodeFactory& operator=(const CNodeFactory&) = delete;

    // Start-up, once, on the empty factory: the DALI load GTIN map, the built-in
    // base rows, the device-description products, the built-in variants (merged
    // with their base records), the catalogue files, then default icons, the
    // check and sorting of the product line items and the product images.
    void LoadProducts();

    // A new node of the class the identity's sub-family needs (refined by the
    // GTIN within its family), with the given id, in no tree yet; null when it
    // cannot be made. live becomes bit 0 of the node's flag word (a node that
    // stands for one present on the routers). The caller owns the node.
    CXNode* CreateNode(const CProductId& id, uint32_t nodeId, bool live) override;
    CXNode* CreateNodeBySubFamily(uint32_t subFamily, uint32_t nodeId, bool live);

    // By sub-family, refined by GTIN within the family when the identity has one.
    const CEntity* GetProductInfo(const CProductId& id) const override;
    // The base record of the sub-family (124 to 126 share the record of 160);
    // records registered after the base ones are never returned.
    const CEntity* GetProductInfoBySubFamily(uint32_t subFamily) const override;
    // The first record of the family with that non-zero GTIN.
    const CEntity* FindProductInfoByGtin(int32_t family, uint64_t gtin) const override;
    // The family of the sub-family's base record; NF_None without one.
    int32_t GetFamilyOfSubFamily(uint32_t subFamily) const;
    // False when another registered record with the same non-zero GTIN belongs
    // to the same family (the families of the records' base records). A record
    // whose sub-family has no base record is judged by its own family.
    bool IsGtinUnique(const CEntity& candidate) const;

    // The sub-family of one of the maker's DALI ballasts by the GTIN it reports;
    // SF_None (161) for 0 and for a GTIN the map does not hold.
    uint32_t GetDaliLoadSubFamily(uint64_t gtin) const;

    // The catalogue's menu entries, sorted by text once loading is done.
    const std::vector<std::unique_ptr<ProductLineItem>>& GetProductLineItems() const { return m_productLineItems; }
    // The records, in registration order.
    const std::vector<std::unique_ptr<CEntity>>& GetProducts() const { return m_products; }
    size_t GetProductCount() const { return m_products.size(); }
    size_t GetBaseProductCount() const { return m_baseProductCount; }

    // The code of the current language, refreshed on every language change.
    std::string GetLanguageCode() const;

    // Registration, during start-up only. Base records (the built-in base rows
    // and the device-description products) come before all others.
    void AddProduct(std::unique_ptr<CEntity> info, bool base = true);
    void AddProductLineItem(std::unique_ptr<ProductLineItem> item);
    void AddDaliLoadGtin(const CProductId& id);
    void RegisterConstructor(uint32_t subFamily, NodeConstructor make);
    // Back to the empty factory of the first call, without registered
    // constructors (the language observation stays).
    void ClearForTests();

    // Registers the products of every DDP file of the DDP folder (read once, at start-up).
    void LoadDdpFiles();
    // Registers the products of one DDP file: true when it was read to its end in whole records.
    bool addDdpFile(const std::string& folder, const std::string& fileName);
    // Gives the registered products that have their own 16-pixel picture its image index.
    void BuildProductImageList();

    // A language change refreshes the language code; other codes are ignored.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override {}

private:
    CXNode* ConstructNode(uint32_t subFamily, uint32_t nodeId, bool hardware, const CEntity* info) const;
    void AddBuiltInBaseRows();
    void AddBuiltInVariants();
    void AddDaliLoadGtinMap();
    void MergeLateRecords(size_t from);
    void GiveLateRecordsDefaultIcons(size_t from);
    void CheckAndSortProductLineItems();

    std::vector<std::unique_ptr<CEntity>> m_products; // registration order
    size_t m_baseProductCount = 0;
    std::vector<std::unique_ptr<ProductLineItem>> m_productLineItems;
    std::vector<std::unique_ptr<CProductId>> m_productIds; // the DALI load GTIN map
    std::array<NodeConstructor, kSubFamilyLimit> m_constructors{};
    // Written on the notifying thread while others may read it.
    mutable std::mutex m_languageCodeLock;
    std::string m_languageCode;
};

// The process-wide factory, built empty on first use (thread-safe).
CNodeFactory& GetNodeFactory();

struct NodeLayout;

// What the factory knows of a sub-family's own node class, for a floor that
// registers the nearest class it brings in its stead: the class name and the
// field layout; false for a sub-family without a node class.
bool GetNodeClassShape(uint32_t subFamily, const char*& nodeClass, const NodeLayout*& layout);
// Whether the product record is of the class the sub-family's node class is built from.
bool IsNodeClassInfo(uint32_t subFamily, const CEntity* info);
// Registers the constructor for every sub-family whose node class is the named one.
// With a layout, only kinds of that layout (a class that builds its own store
// builds only its own); a kind of another layout is an internal fault.
void RegisterNodeClassConstructor(CNodeFactory& factory, const char* nodeClass, NodeConstructor make,
                                  const NodeLayout* onlyLayout = nullptr);
// The constructor of a node class made from (product identity, node id,
// product record): built only from the record class its kinds need.
template <class Node>
CXNode* MakeNodeOfClass(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    if (!IsNodeClassInfo(subFamily, info))
        return nullptr;
    return new Node(CProductId(subFamily, 0), id, info);
}
