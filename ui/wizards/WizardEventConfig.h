#pragma once
// An event wizard's link page: the link's name, trigger and action (group,
// block, scene) and condition, the box that carries the condition to the
// following pages and the box that offers Finish at once. Its decisions are
// CWizardEventConfigState's.
#include "ui/wizards/WizardEventConfigState.h"
#include "ui/wizards/WizardPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CWizardEventConfig : public CWizardPage {
    Q_OBJECT
public:
    CWizardEventConfig(CWizardEventConfigState& state, CWizardSheet& sheet);

    // The drop-down list of the page's list.
    QComboBox* ListOf(CWizardEventConfigState::List list) const { return m_pLists[list]; }

protected:
    void OnActivated() override;
    void OnLeaving() override;

private:
    void ReadControls();

    CWizardEventConfigState& m_Config;
    QLabel* m_pInstruction;
    QLineEdit* m_pName;
    QLineEdit* m_pHidden;
    QComboBox* m_pLists[CWizardEventConfigState::ListCount];
    QCheckBox* m_pCarryCondition;
    QCheckBox* m_pAutomatic;
    bool m_bShowing = false;
};
