#pragma once
// The stairwell wizard's first page: its text and picture.
#include "ui/wizards/WizardIntroState.h"

class CWizardStairwellIntroState : public CWizardIntroState {
public:
    static constexpr Look kLook = {3224, 1383, true};
    explicit CWizardStairwellIntroState(CWizard& wizard)
        : CWizardIntroState(WizardPageKind::StairwellIntro, wizard, kLook)
    {
    }
};
