#pragma once
// The window of the stairwell wizard's summary.
#include "ui/wizards/WizardSummaryPage.h"
#include "ui/wizards/WizardStairwellSummaryState.h"

class CWizardStairwellSummary : public CWizardSummaryPage {
    Q_OBJECT
public:
    CWizardStairwellSummary(CWizardStairwellSummaryState& state, CWizardSheet& sheet)
        : CWizardSummaryPage(state, sheet)
    {
    }
};
