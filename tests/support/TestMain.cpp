// The main of every test program. Each test process gets a home of its own
// before static initialisation, so that nothing built before main can see the
// real home.
#include <gtest/gtest.h>

#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessStart.h"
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

} // namespace

int main(int argc, char** argv)
{
    testsupport::StartTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RunEndOfMain();
    return result;
}
