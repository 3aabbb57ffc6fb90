/*
 * Keeps two process-wide values in separate atomics. Each access is atomic by itself, but a reader
 * fetching both may see one updated before the other.
 */
#include "ui/grids/IdentifyState.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_IdentifyState{0};
std::atomic<uint32_t> g_IdentifyKind{0};

} // namespace

uint32_t GetIdentifyState()
{
    return g_IdentifyState.load(std::memory_order_acquire);
}

void SetIdentifyState(uint32_t state)
{
    g_IdentifyState.store(state, std::memory_order_release);
}

uint32_t GetIdentifyKind()
{
    return g_IdentifyKind.load(std::memory_order_acquire);
}

void SetIdentifyKind(uint32_t kind)
{
    g_IdentifyKind.store(kind, std::memory_order_release);
}
