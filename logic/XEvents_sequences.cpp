// The group and event sequences of a routing-entry container and its list of
// group links.
#include "logic/XEvents.h"

void CXEvents::RebuildRoutingData()
{
    // Until the sequences are computed the list stays as it is.
}
