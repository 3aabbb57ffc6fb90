#pragma once
// The window of the stairwell wizard's naming page.
#include "ui/wizards/WizardAuxConfigPage.h"
#include "ui/wizards/WizardStairwellAuxConfigState.h"

class CWizardStairwellAuxConfig : public CWizardAuxConfigPage {
    Q_OBJECT
public:
    CWizardStairwellAuxConfig(CWizardStairwellAuxConfigState& state, CWizardSheet& sheet)
        : CWizardAuxConfigPage(state, sheet)
    {
    }
};
