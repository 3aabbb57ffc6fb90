/*
 * Declares a page that owns its widgets but keeps no choice itself: the handlers pass selected
 * rows to the state, and the fill methods copy the result back into the lists.
 */
#pragma once
// The window of the custom room choice: the filtered list of groups, the
// list of rooms, and ">" and "<" between them.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "ui/kit/GdipStatic.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardRoomPartitionGroupSelectState.h"

class CWizardRoomPartitionGroupSelect : public CWizardPage {
    Q_OBJECT
public:
    CWizardRoomPartitionGroupSelect(CWizardRoomPartitionGroupSelectState& state, CWizardSheet& sheet);

    QLineEdit& Filter() { return m_Filter; }
    QListWidget& Available() { return m_Available; }
    QListWidget& Areas() { return m_Areas; }
    QPushButton& AddButton() { return m_Add; }
    QPushButton& RemoveButton() { return m_Remove; }
    QLabel& Note() { return m_Note; }

protected:
    void OnActivated() override;

private:
    // Rows in ascending order, empty when nothing is selected.
    static std::vector<int> SelectedRows(const QListWidget& list);
    void FillAvailable();
    void FillAreas();
    void OnAdd();
    void OnRemove();

    // Held by reference, so the state has to outlive the window.
    CWizardRoomPartitionGroupSelectState& m_Select;
    // The widgets are members, so they are destroyed before the base class and leave its child
    // list before it deletes its children.
    QLabel m_Instruction;
    QLineEdit m_Filter;
    CGdipStatic m_Search;
    QListWidget m_Available;
    QLabel m_AreasCaption;
    QListWidget m_Areas;
    QPushButton m_Add;
    QPushButton m_Remove;
    QLabel m_Note;
};
