#pragma once
// The window of the corridor wizard's naming page.
#include "ui/wizards/WizardAuxConfigPage.h"
#include "ui/wizards/WizardCorridorAuxConfigState.h"

class CWizardCorridorAuxConfig : public CWizardAuxConfigPage {
    Q_OBJECT
public:
    CWizardCorridorAuxConfig(CWizardCorridorAuxConfigState& state, CWizardSheet& sheet)
        : CWizardAuxConfigPage(state, sheet)
    {
    }
};
