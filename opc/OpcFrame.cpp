#include "opc/OpcFrame.h"

#include <atomic>

namespace {
// Installed and removed on the main thread, read by the bus threads.
std::atomic<IOpcFrame*> g_opcFrame{nullptr};
} // namespace

void SetOpcFrame(IOpcFrame* frame)
{
    g_opcFrame.store(frame, std::memory_order_release);
}

IOpcFrame* GetOpcFrame()
{
    return g_opcFrame.load(std::memory_order_acquire);
}
