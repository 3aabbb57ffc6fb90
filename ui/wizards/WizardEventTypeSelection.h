#pragma once
// The event wizard's routing-entry kind page: the list of kinds and the box
// that makes the choice permanent. Its decisions are
// CWizardEventTypeSelectionState's.
#include "ui/wizards/WizardPage.h"

class CWizardEventTypeSelectionState;
class QCheckBox;
class QListWidget;

class CWizardEventTypeSelection : public CWizardPage {
    Q_OBJECT
public:
    CWizardEventTypeSelection(CWizardEventTypeSelectionState& state, CWizardSheet& sheet);

protected:
    void showEvent(QShowEvent* event) override;
    void OnActivated() override;
    void OnLeaving() override;

private:
    CWizardEventTypeSelectionState& m_Kinds;
    QListWidget* m_pList;
    QCheckBox* m_pPermanent;
};
