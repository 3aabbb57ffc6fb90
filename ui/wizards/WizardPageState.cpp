/*
 * Supplies the defaults of a page: Back and Next as buttons, Next and Back let through, Finish
 * accepted, no title of its own.
 */
#include "ui/wizards/WizardPageState.h"

CWizardPageState::CWizardPageState(WizardPageKind kind, CWizard& wizard) : m_Kind(kind), m_Wizard(wizard) {}

CWizardPageState::~CWizardPageState() = default;

void CWizardPageState::OnSetActive()
{
    SetButtons(kBack | kNext);
}

int CWizardPageState::OnWizardNext()
{
    return kGoOn;
}

int CWizardPageState::OnWizardBack()
{
    return kGoOn;
}

bool CWizardPageState::OnWizardFinish()
{
    return true;
}
