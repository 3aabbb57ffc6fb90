#include "model/XTNode.h"

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"

namespace {
constexpr const char* kModule = "XTNode.cpp";
}

CXTNode::CXTNode(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXNode(productId, id, productInfo)
{
}

bool CXTNode::TimeUp(uint32_t /*time*/)
{
    // Only routing entries and schedules have a time to come.
    ReportAssert(kModule, __LINE__);
    return false;
}

void CXTNode::SetNextTime(uint32_t time)
{
    if (time == 0)
        ReportAssert(kModule, __LINE__);
    if (time == m_Time)
        return;
    m_Time = time;
    NotifyObservers(ONT_UpdateNodeTransient, 0, this);
}

void CXTNode::ClearTimeLinks()
{
    m_Time = 0;
    m_pNextInTime = nullptr;
    m_pPrevInTime = nullptr;
}
