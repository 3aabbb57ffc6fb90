#pragma once
// The corridor wizard's naming page: the texts, the prefix it starts with, which edits it shows.
#include "ui/wizards/WizardAuxConfigState.h"

class CWizardCorridorAuxConfigState : public CWizardAuxConfigState {
public:
    static constexpr Look kLook = {3234, 3235, false, 3255, false, 0};
    explicit CWizardCorridorAuxConfigState(CWizard& wizard)
        : CWizardAuxConfigState(WizardPageKind::CorridorAuxConfig, wizard, kLook)
    {
    }
};
