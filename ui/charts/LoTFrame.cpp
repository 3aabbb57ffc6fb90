/*
 * Holds the installed frame, not owned; null until one is set.
 */
#include "ui/charts/LoTFrame.h"

namespace {
ILoTFrame* g_pFrame = nullptr;
}

void SetLoTFrame(ILoTFrame* frame) { g_pFrame = frame; }

ILoTFrame* GetLoTFrame() { return g_pFrame; }
