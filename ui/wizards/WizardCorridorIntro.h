#pragma once
// The window of the corridor wizard's first page.
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardCorridorIntroState.h"

class CWizardCorridorIntro : public CWizardIntroPage {
    Q_OBJECT
public:
    CWizardCorridorIntro(CWizardCorridorIntroState& state, CWizardSheet& sheet) : CWizardIntroPage(state, sheet) {}
};
