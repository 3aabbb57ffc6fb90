// Every benchmark program runs in a home of its own, as the tests do: the
// profiles, notifications and logs it writes never reach the real home.
#include "tests/support/TemporaryHome.h"

namespace {

__attribute__((constructor(101))) void MakeBenchHome()
{
    temporaryhome::Make();
}

__attribute__((destructor(101))) void RemoveBenchHome()
{
    temporaryhome::Remove();
}

} // namespace
