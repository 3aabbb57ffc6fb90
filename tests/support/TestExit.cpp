#include "tests/support/TestExit.h"

#include <mutex>
#include <vector>

namespace {
std::mutex g_lock;
std::vector<void (*)()> g_work; // under g_lock
} // namespace

void AtEndOfMain(void (*work)())
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_work.push_back(work);
}

void RunEndOfMain()
{
    std::vector<void (*)()> work;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        work.swap(g_work);
    }
    // The last registered first, as static objects go.
    for (auto it = work.rbegin(); it != work.rend(); ++it)
        (*it)();
}
