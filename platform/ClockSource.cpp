/*
 * Keeps the replacement clock in one atomic pointer; release and acquire make its fields visible
 * to a thread that sees it.
 */
#include "platform/ClockSource.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<const ClockSource*> g_source{nullptr};
} // namespace

void SetClockSource(const ClockSource* source) { g_source.store(source, std::memory_order_release); }

const ClockSource* InstalledClockSource() { return g_source.load(std::memory_order_acquire); }

} // namespace platform
