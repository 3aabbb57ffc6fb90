#pragma once
// The stairwell wizard's naming page: the texts, the prefix it starts with, which edits it shows.
#include "ui/wizards/WizardAuxConfigState.h"

class CWizardStairwellAuxConfigState : public CWizardAuxConfigState {
public:
    static constexpr Look kLook = {3226, 3227, true, 3257, true, 1383};
    explicit CWizardStairwellAuxConfigState(CWizard& wizard)
        : CWizardAuxConfigState(WizardPageKind::StairwellAuxConfig, wizard, kLook)
    {
    }
};
