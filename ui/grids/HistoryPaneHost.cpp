/*
 * Holds the one installed host pointer without owning it; null until set.
 */
#include "ui/grids/HistoryPaneHost.h"

namespace {
IHistoryPaneHost* g_host = nullptr; // main thread only
} // namespace

void SetHistoryPaneHost(IHistoryPaneHost* host) { g_host = host; }

IHistoryPaneHost* GetHistoryPaneHost() { return g_host; }
