/*
 * Fixes the page kind and title text; generating, colouring and applying come from the base class.
 */
#pragma once
// The stairwell wizard's summary.
#include "ui/wizards/WizardSummaryState.h"

class CWizardStairwellSummaryState : public CWizardSummaryState {
public:
    static constexpr Look kLook = {3228};
    explicit CWizardStairwellSummaryState(CWizard& wizard)
        : CWizardSummaryState(WizardPageKind::StairwellSummary, wizard, kLook)
    {
    }
};
