#include "ui/trees/TreeDisplayState.h"

std::atomic<bool> CTreeDisplayState::s_blinkPhase{false};
std::atomic<bool> CTreeDisplayState::s_wideIndent{false};
