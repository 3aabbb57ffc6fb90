// The lighting message of an action that no routing entry consumed.
#include "logic/XEvents.h"

bool CXEvents::BuildLightingMessage(SysXMsg* /*buffer*/, const WfmAction* /*record*/, const CXMsg* /*incoming*/)
{
    return false;
}
