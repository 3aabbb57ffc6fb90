#pragma once
// The corridor wizard's link page: the corridor group chosen on the page and
// the areas opening onto it, linked one way from the corridor.
#include "ui/wizards/WizardAreaLinkState.h"

class CWizardCorridorConfigState : public CWizardAreaLinkState {
public:
    explicit CWizardCorridorConfigState(CWizard& wizard)
        : CWizardAreaLinkState(WizardPageKind::CorridorConfig, wizard, Variant::Corridor, 0)
    {
    }
};
