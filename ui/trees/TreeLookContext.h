#pragma once
// What an item's look depends on besides its node: the access level, the
// emphasis switch, the keys held when the item is dressed and the trees'
// shared display state. The rules take it as a value, so they stay pure.
#include <cstdint>

#include "model/ApplicationState.h"

struct TreeLookContext {
    uint32_t userMode = kUserLevelLowest;
    // Bit 1 of the experimental options word: bold and colour emphasis of
    // items, from user mode 0x4000000 on.
    bool emphasisSwitch = false;
    bool shiftHeld = false;
    bool spaceHeld = false;
    // The phase the frame's 1-second timer toggles; some marks show only in it.
    bool blinkPhase = false;
    // While set the trees show the upload comparison.
    bool wideIndent = false;

    static constexpr uint32_t kEmphasisSwitchBit = 0x2;

    // The user mode and the emphasis switch as the process holds them now,
    // with the keys and the display state the caller gives.
    static TreeLookContext Current(bool shiftHeld, bool spaceHeld, bool blinkPhase, bool wideIndent);
};
