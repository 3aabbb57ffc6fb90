#pragma once
// The event wizard's strategy page: two picture buttons (star, chain), the
// chosen strategy's description and the box that makes it permanent. Its
// decisions are CWizardEntryState's.
#include "ui/wizards/WizardPage.h"

class CGdipButton;
class CWizardEntryState;
class QCheckBox;
class QLabel;

class CWizardEntry : public CWizardPage {
    Q_OBJECT
public:
    CWizardEntry(CWizardEntryState& state, CWizardSheet& sheet);

protected:
    void OnActivated() override;
    void OnLeaving() override;

private:
    void Choose(int strategy);

    CWizardEntryState& m_Entry;
    CGdipButton* m_pStar;
    CGdipButton* m_pChain;
    QLabel* m_pDescription;
    QCheckBox* m_pPermanent;
};
