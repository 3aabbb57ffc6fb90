// The circular-redirect check of a routing-entry container and what it
// gives the diagnostics and grouping reports.
#include "logic/XEvents.h"

uint32_t CXEvents::CheckCircularRedirect(CXEventBase* /*entry*/)
{
    // Until the check is built no entry is taken to close a circle.
    return 0;
}
