/*
 * Checks range, registry and type on every indexed read, and IndexOf searches through that same
 * read, so a stored node that has gone is not found.
 */
#include "ui/grids/NodeList.h"

#include "foundation/Diagnostics.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"

CXNode* CNodeList::operator[](size_t index) const
{
    if (index >= size())
        return nullptr;
    CXNode* node = std::vector<CXNode*>::operator[](index);
    // Has to precede the dynamic_cast, which would read the object behind the pointer.
    if (IsNodeAlive(node) == nullptr) {
        DIAG_LOG(DF_UI | 0x80000, DL_DETAIL, 0, "CNodeList::operator[] - pNode == NULL - index: %u",
                 static_cast<unsigned>(index));
        return nullptr;
    }
    return dynamic_cast<CXEventBase*>(node) != nullptr ? node : nullptr;
}

int CNodeList::IndexOf(const CXNode* node) const
{
    if (node == nullptr)
        return -1;
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i] == node)
            return static_cast<int>(i);
    }
    return -1;
}
