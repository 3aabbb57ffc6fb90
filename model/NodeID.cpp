#include "model/NodeID.h"

bool CNodeID::SetID(uint32_t id)
{
    m_ID = id;
    return true;
}
