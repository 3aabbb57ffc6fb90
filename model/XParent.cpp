#include "model/XParent.h"

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "model/NodeData.h"
#include "model/NodeVector.h"
#include "model/VarLenFields.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "XParent.cpp";
}

CXParent::CXParent(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXTNode(productId, id, productInfo)
{
    SetFlag(Parent, true);
}

CXParent::~CXParent() = default;

void CXParent::SetChildList(std::unique_ptr<CNodeVector> list)
{
    m_pChildren = std::move(list);
}

bool CXParent::HasOwnChanges() const
{
    if (GetNodeData() != nullptr && GetNodeData()->GetChangedMask() != 0)
        return true;
    return GetVarLenFields() != nullptr && GetVarLenFields()->GetFieldsChanged() != 0;
}

bool CXParent::IsModified() const
{
    return m_ChangedChildren != 0 || HasOwnChanges();
}

bool CXParent::IsSavePending() const
{
    return m_ChildrenToSave != 0 || HasFlag(ToBeSaved) ||
           (GetVarLenFields() != nullptr && GetVarLenFields()->GetPendingSaves() != 0);
}

void CXParent::BeginChildChange()
{
    // An ancestor counts each changed branch once: the first change below a
    // parent that has none of its own is passed up before it is counted.
    if (m_ChangedChildren == 0 && !IsModified() && GetParent() != nullptr)
        GetParent()->BeginChildChange();
    ++m_ChangedChildren;
}

void CXParent::EndChildChange()
{
    if (m_ChangedChildren == 0)
        return;
    --m_ChangedChildren;
    if (m_ChangedChildren == 0 && !IsModified() && GetParent() != nullptr)
        GetParent()->EndChildChange();
}

bool CXParent::AddSubNode(CXNode* node, uint32_t /*flags*/, bool /*changed*/)
{
    if (!m_pChildren) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (!m_pChildren->Add(node))
        return false;
    node->SetParent(this);
    node->SetRoot(GetRoot());
    node->SetSystemRoot(GetRoot());
    // One lock serves the observers of a whole subtree.
    CSubject* subject = node->GetSubject();
    if (subject != nullptr && !subject->OwnsLock() && GetSubject() != nullptr && GetSubject()->GetLock() != nullptr)
        subject->SetLock(GetSubject()->GetLock());
    node->SetFlag(UnderConstruction, false);
    return true;
}

uint32_t CXParent::GetChildCount() const
{
    return m_pChildren ? m_pChildren->GetCount() : 0;
}

uint32_t CXParent::GetFirstChildAddress() const
{
    return m_pChildren ? m_pChildren->GetLowest() : 0xFFFFFFFF;
}

uint32_t CXParent::GetChildAddressLimit() const
{
    return m_pChildren ? m_pChildren->GetSize() : 0;
}

CXNode* CXParent::GetNextChild(uint32_t address) const
{
    if (!m_pChildren) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return m_pChildren->NextAfter(address);
}

CXNode* CXParent::GetPrevChild(uint32_t address) const
{
    if (!m_pChildren) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return m_pChildren->PrevBefore(address);
}

CXNode* CXParent::GetChild(uint32_t address) const
{
    if (!m_pChildren) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return m_pChildren->GetById(address);
}

CXNode* CXParent::GetChildNode(uint32_t address) const
{
    return GetChild(address);
}
