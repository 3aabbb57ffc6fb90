#pragma once
// The window of the corridor wizard's link page.
#include "ui/wizards/WizardAreaLinkPage.h"
#include "ui/wizards/WizardCorridorConfigState.h"

class CWizardCorridorConfig : public CWizardAreaLinkPage {
    Q_OBJECT
public:
    CWizardCorridorConfig(CWizardCorridorConfigState& state, CWizardSheet& sheet) : CWizardAreaLinkPage(state, sheet) {}
};
