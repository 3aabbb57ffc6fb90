#pragma once
// C42xSysXParent: a legacy node with children, kept in a vector indexed by
// child id (empty places are null). It owns its children. Records reach the
// children through ApplyRecord: a record that names a child by id with its
// product id creates or replaces that child; other records walk the ids of
// their range.
#include <memory>
#include <vector>

#include "system/42xSysXNode.h"

class C42xSysXParent : public C42xSysXNode {
public:
    explicit C42xSysXParent(const C42xClassInfo& info) : C42xSysXNode(info) {}
    ~C42xSysXParent() override = default;

    bool IsParent() const override { return true; }
    uint32_t GetChildSlots() const override { return static_cast<uint32_t>(m_Children.size()); }
    C42xSysXNode* FindChild(uint32_t id) const override;
    uint32_t GetChildTotal() const { return m_nChildren; }
    uint32_t GetLowestChildId() const { return m_nLowest; }

    // A child for a product id that the type table lacks: only a DALI subnet
    // gives one (of product type 215); null elsewhere.
    virtual std::unique_ptr<C42xSysXNode> CreateDefaultChild(uint32_t id);
    // Places the child at its id: false (and the child is destroyed) when it
    // does not accept this parent or its id is at or above the capacity. A
    // child already at that id is replaced.
    virtual bool AddChild(std::unique_ptr<C42xSysXNode> child);
    virtual std::unique_ptr<C42xSysXNode> DetachChild(uint32_t id);
    virtual void DeleteChild(uint32_t id);
    void DeleteAllChildren();

    void ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags) override;

protected:
    // The parent's own steps, for the overrides that add to them.
    void ApplyParentRecord(const C42xSysXMessageWrapper& record, uint32_t flags);
    void Place(std::unique_ptr<C42xSysXNode> child);
    // The ids in lo..hi that hold a child, lowest first.
    virtual void CollectChildIds(uint32_t lo, uint32_t hi, std::vector<uint32_t>& ids) const;

private:
    void ApplyToRange(const C42xSysXMessageWrapper& record, uint32_t lo, uint32_t hi, bool deletes, uint32_t flags);
    void Recount();

    std::vector<std::unique_ptr<C42xSysXNode>> m_Children;
    uint32_t m_nChildren = 0;
    uint32_t m_nLowest = 0;
};
