#pragma once
// The window of an area's link page: the corridor choice (corridor only),
// the check list of candidates and the rows of links, each with its
// drop-down of conditions.
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "ui/kit/CheckListBox.h"
#include "ui/kit/ComboBoxAutocomplete.h"
#include "ui/wizards/WizardAreaLinkState.h"
#include "ui/wizards/WizardPage.h"

class CWizardAreaLinkPage : public CWizardPage {
    Q_OBJECT
public:
    CWizardAreaLinkPage(CWizardAreaLinkState& state, CWizardSheet& sheet);

    CCheckListBox& Candidates() { return m_Candidates; }
    QTreeWidget& Links() { return m_Links; }
    CComboBoxAutocomplete& Corridor() { return m_Corridor; }
    QLabel& Heading() { return m_Heading; }
    QLabel& Note() { return m_Note; }
    QComboBox* RowCombo(int row) const;

protected:
    void OnActivated() override;
    void OnLeaving() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowState();
    void ShowCandidates();
    void ShowRows();
    void FillCorridorChoices();
    void OnCheckChanged(int index);
    void OnCorridorChosen(int index);

    CWizardAreaLinkState& m_Link;
    QLabel m_Heading;
    QLabel m_SubjectLabel;
    QLabel m_SubjectName;
    CComboBoxAutocomplete m_Corridor;
    CCheckListBox m_Candidates;
    QTreeWidget m_Links;
    QLabel m_Note;
};
