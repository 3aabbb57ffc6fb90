#pragma once
// The corridor wizard's first page: its text and picture.
#include "ui/wizards/WizardIntroState.h"

class CWizardCorridorIntroState : public CWizardIntroState {
public:
    static constexpr Look kLook = {3232, 1389, false};
    explicit CWizardCorridorIntroState(CWizard& wizard)
        : CWizardIntroState(WizardPageKind::CorridorIntro, wizard, kLook)
    {
    }
};
