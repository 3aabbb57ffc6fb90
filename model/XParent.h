#pragma once
// CXParent: a node with children. This is its first form: the change counter
// that lets an ancestor know which branches hold unsent or unsaved changes,
// the child list and the accessors of it; the rest of the parent's operations
// come with the parent nodes themselves.
#include <cstdint>
#include <memory>
#include <string>

#include "model/XTNode.h"

class CNodeVector;

class CXParent : public CXTNode {
public:
    CXParent(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXParent() override;

    // Answers of the node interface that a parent gives through its child list.
    bool IsModified() const override;
    bool IsSavePending() const override;
    uint32_t GetChildCount() const override;
    uint32_t GetFirstChildAddress() const override;
    uint32_t GetChildAddressLimit() const override;
    uint32_t GetMaxChildren() const override { return 0xFFFF; }
    CXNode* GetNextChild(uint32_t address) const override;
    CXNode* GetPrevChild(uint32_t address) const override;
    CXNode* GetChild(uint32_t address) const override;
    CXNode* GetChildNode(uint32_t address) const override;
    bool CanHaveChildren() const override { return true; }
    bool CanAddChild() const override { return GetChildCount() < GetMaxChildren(); }

    // Places the child under this parent: its parent, level, root and system
    // root, the subject lock it borrows; clears UnderConstruction. False when
    // the list refuses it (no list, null node, address taken).
    virtual bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false);
    // A child counts as changed while it or a descendant holds changes.
    virtual void BeginChildChange();
    virtual void EndChildChange();
    // A child reports that its own data has been cached.
    virtual void NotifyAChildHasBeenCached(CXNode* /*child*/, uint32_t /*origin*/) {}

    uint32_t GetChangedChildren() const { return m_ChangedChildren; }
    uint32_t GetChildrenToSave() const { return m_ChildrenToSave; }
    CNodeVector* GetChildList() const { return m_pChildren.get(); }
    // Each concrete parent class gives its list (plain or sorted) in its constructor.
    void SetChildList(std::unique_ptr<CNodeVector> list);

protected:
    // Whether the parent's own fields or variable-length fields hold changes.
    bool HasOwnChanges() const;

    std::string m_Text; // the base does not read it
    uint32_t m_ExpectedChildCount = 0;
    uint32_t m_CachedChildCount = 0;
    uint32_t m_ChangedChildren = 0;
    uint32_t m_ChildrenToSave = 0;
    std::unique_ptr<CNodeVector> m_pChildren;
};
