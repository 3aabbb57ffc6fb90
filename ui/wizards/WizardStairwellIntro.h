#pragma once
// The window of the stairwell wizard's first page.
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardStairwellIntroState.h"

class CWizardStairwellIntro : public CWizardIntroPage {
    Q_OBJECT
public:
    CWizardStairwellIntro(CWizardStairwellIntroState& state, CWizardSheet& sheet) : CWizardIntroPage(state, sheet) {}
};
