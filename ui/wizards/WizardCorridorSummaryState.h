#pragma once
// The corridor wizard's summary.
#include "ui/wizards/WizardSummaryState.h"

class CWizardCorridorSummaryState : public CWizardSummaryState {
public:
    static constexpr Look kLook = {3236};
    explicit CWizardCorridorSummaryState(CWizard& wizard)
        : CWizardSummaryState(WizardPageKind::CorridorSummary, wizard, kLook)
    {
    }
};
