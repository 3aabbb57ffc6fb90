/*
 * Keeps the one installed frame in an atomic pointer without owning it; null means none.
 */
#include "ui/colour/PickerFrame.h"

#include <atomic>

namespace {
std::atomic<IPickerFrame*> g_pFrame{nullptr};
}

void SetPickerFrame(IPickerFrame* frame)
{
    g_pFrame.store(frame, std::memory_order_release);
}

IPickerFrame* GetPickerFrame()
{
    return g_pFrame.load(std::memory_order_acquire);
}
