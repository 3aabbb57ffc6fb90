#pragma once
// CXTNode: a node with a time value, for the time-ordered lists of routing
// entries and schedules. Parent nodes and the event classes derive from it.
#include <cstdint>

#include "model/XNode.h"

class CXTNode : public CXNode {
public:
    CXTNode(const CProductId& productId, uint32_t id, const CEntity* productInfo);

    // ---- The two operations CXTNode adds to the virtual interface -----------
    // Routing entries and schedules say whether their time has come.
    virtual bool TimeUp(uint32_t time);
    virtual void SetNextTimeUp(uint32_t /*time*/) {}
    // ---- End of the virtual interface of CXTNode ----------------------------

    // Time 0 is a fault, but it is stored all the same.
    void SetNextTime(uint32_t time);
    uint32_t GetNextTime() const { return m_Time; }
    bool HasTime() const { return m_Time != 0; }
    void ClearTimeLinks();

    CXTNode* GetNextInTime() const { return m_pNextInTime; }
    CXTNode* GetPrevInTime() const { return m_pPrevInTime; }
    void SetNextInTime(CXTNode* node) { m_pNextInTime = node; }
    void SetPrevInTime(CXTNode* node) { m_pPrevInTime = node; }

protected:
    uint32_t m_Time = 0;
    CXTNode* m_pNextInTime = nullptr;
    CXTNode* m_pPrevInTime = nullptr;
};
