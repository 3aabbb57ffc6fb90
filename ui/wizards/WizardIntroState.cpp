/*
 * Keeps the flag that drives the intro picture: showing the page sets it, and Next clears it only
 * when the look has stopsOnNext.
 */
#include "ui/wizards/WizardIntroState.h"

#include "ui/wizards/Wizard.h"

CWizardIntroState::CWizardIntroState(WizardPageKind kind, CWizard& wizard, Look look)
    : CWizardPageState(kind, wizard), m_Look(look)
{
}

void CWizardIntroState::OnSetActive()
{
    SetButtons(kNext);
    SetTitleTextId(GetWizard().GetTitleTextId());
    m_bDrawing = true;
}

int CWizardIntroState::OnWizardNext()
{
    if (m_Look.stopsOnNext)
        m_bDrawing = false;
    return kGoOn;
}
