/*
 * Builds the look context by reading the user mode and the emphasis switch afresh on each call and
 * taking the other four values from the caller.
 */
#include "ui/trees/TreeLookContext.h"

#include "model/SystemOptions.h"

TreeLookContext TreeLookContext::Current(bool shiftHeld, bool spaceHeld, bool blinkPhase, bool wideIndent)
{
    TreeLookContext context;
    context.userMode = GetApplicationState().GetUserMode();
    context.emphasisSwitch = (GetSystemOptions().GetExperimentalOptions() & kEmphasisSwitchBit) != 0;
    context.shiftHeld = shiftHeld;
    context.spaceHeld = spaceHeld;
    context.blinkPhase = blinkPhase;
    context.wideIndent = wideIndent;
    return context;
}
