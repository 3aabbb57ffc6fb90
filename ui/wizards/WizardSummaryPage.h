#pragma once
// The window of an area wizard's summary: the target groups and the items to
// be made, each line in its colour, the two help marks and the legend.
#include <QLabel>

#include "ui/kit/ColourListBox.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardSummaryState.h"

class CWizardSummaryPage : public CWizardPage {
    Q_OBJECT
public:
    CWizardSummaryPage(CWizardSummaryState& state, CWizardSheet& sheet);

    CColourListBox& Groups() { return m_Groups; }
    CColourListBox& Entries() { return m_Entries; }
    QLabel& Legend() { return m_Legend; }
    QLabel& GroupsMark() { return m_GroupsMark; }
    QLabel& EntriesMark() { return m_EntriesMark; }

protected:
    void OnActivated() override;

private:
    CWizardSummaryState& m_Summary;
    QLabel m_Title;
    QLabel m_GroupsLabel;
    CColourListBox m_Groups;
    QLabel m_GroupsMark;
    QLabel m_EntriesLabel;
    CColourListBox m_Entries;
    QLabel m_EntriesMark;
    QLabel m_Legend;
};
