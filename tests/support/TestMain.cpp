// The main of every test program. Each test process gets a home of its own
// before static initialisation, so that nothing built before main can see the
// real home.
#include <gtest/gtest.h>

#include "comms/EthernetOutput.h"
#include "foundation/Diagnostics.h"
#include "startup/ProcessServices.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestExit.h"

namespace {

__attribute__((constructor(101))) void MakeTestHome()
{
    temporaryhome::Make();
}

__attribute__((destructor(101))) void RemoveTestHome()
{
    temporaryhome::Remove();
}

// No test sends anything beyond this computer: the Ethernet outputs of
// routing entries reach only loopback addresses (127.0.0.0/8).
bool LoopbackOnly(uint32_t ipv4)
{
    return (ipv4 >> 24) == 127;
}

} // namespace

int main(int argc, char** argv)
{
    // As the programs do: the floors connected, then the diagnostics writer
    // built (it reads the user profile of this process's own home).
    InstallProcessServices();
    PrepareDiagnostics();
    CEthernetOutput::SetDestinationFilter(&LoopbackOnly);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RunEndOfMain();
    return result;
}
