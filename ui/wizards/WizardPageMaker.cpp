#include "ui/wizards/WizardPageMaker.h"

#include "ui/wizards/WizardPage.h"

std::unique_ptr<CWizardPageState> MakeWizardPageState(WizardPageKind kind, CWizard& wizard)
{
    switch (kind) {
    default:
        return std::make_unique<CWizardPageState>(kind, wizard);
    }
}

CWizardPage* MakeWizardPage(CWizardPageState& state, CWizardSheet& sheet)
{
    switch (state.GetKind()) {
    default:
        return new CWizardPage(state, sheet);
    }
}
