#pragma once
// The start of every test program, as the programs start: the floors
// connected, then the diagnostics writer built (it reads the user profile of
// this process's own home); and no test sends anything beyond this computer:
// the Ethernet outputs of routing entries reach only loopback addresses
// (127.0.0.0/8).
#include <cstdint>

#include "comms/EthernetOutput.h"
#include "foundation/Diagnostics.h"
#include "startup/ProcessServices.h"

namespace testsupport {

inline bool LoopbackOnly(uint32_t ipv4)
{
    return (ipv4 >> 24) == 127;
}

inline void StartTestProcess()
{
    InstallProcessServices();
    PrepareDiagnostics();
    CEthernetOutput::SetDestinationFilter(&LoopbackOnly);
}

} // namespace testsupport
