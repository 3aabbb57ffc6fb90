#pragma once
// The window of the corridor wizard's summary.
#include "ui/wizards/WizardSummaryPage.h"
#include "ui/wizards/WizardCorridorSummaryState.h"

class CWizardCorridorSummary : public CWizardSummaryPage {
    Q_OBJECT
public:
    CWizardCorridorSummary(CWizardCorridorSummaryState& state, CWizardSheet& sheet)
        : CWizardSummaryPage(state, sheet)
    {
    }
};
