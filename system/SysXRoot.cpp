#include "system/SysXRoot.h"

CSysXRoot::CSysXRoot(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXParent(productId, id, productInfo), m_csNodeLock(CreateOwnNodeLock("CSysXRoot"))
{
    // The root's address is its header word alone.
    SetLevel(1);
    SetRoot(this);
}

CSysXRoot::~CSysXRoot() = default;
