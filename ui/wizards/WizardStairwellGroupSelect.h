/*
 * Declares a page that holds its widgets as direct members and keeps only view data of its own.
 * Choices, floors and selection live in the state behind m_Stairwell, which the private Fill
 * methods read and the handlers write.
 */
#pragma once
// The window of the stairwell's floor choice: the two end-group drop-downs,
// a picture, and, once both ends are chosen, the available groups, the
// ordered floors and the buttons that add, remove and move floors.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "ui/kit/ComboBoxAutocomplete.h"
#include "ui/kit/GdipStatic.h"
#include "ui/kit/PictureEx.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardStairwellGroupSelectState.h"

class CWizardStairwellGroupSelect : public CWizardPage {
    Q_OBJECT
public:
    using End = CWizardStairwellGroupSelectState::End;

    CWizardStairwellGroupSelect(CWizardStairwellGroupSelectState& state, CWizardSheet& sheet);

    // These accessors return the live widgets, so changing one through them can run the same
    // handlers as the user's input.
    CComboBoxAutocomplete& EndBox(End end) { return m_EndBoxes[end]; }
    QListWidget& Available() { return m_Available; }
    QListWidget& Floors() { return m_Floors; }
    QLineEdit& Filter() { return m_Filter; }
    QCheckBox& Reversed() { return m_Reversed; }
    QPushButton& AddButton() { return m_Add; }
    QPushButton& RemoveButton() { return m_Remove; }
    QPushButton& UpButton() { return m_Up; }
    QPushButton& DownButton() { return m_Down; }
    CPictureEx& Picture() { return m_Picture; }

protected:
    void OnActivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillEndBox(End end);
    void FillAvailable();
    void FillFloors();
    void ShowPageState();
    void OnEndChosen(End end, int index);
    void TellFloorSelection();

    CWizardStairwellGroupSelectState& m_Stairwell;
    QLabel m_EndLabels[2];
    CComboBoxAutocomplete m_EndBoxes[2];
    CPictureEx m_Picture;
    // Id of the picture last loaded; 0 until the first load.
    uint32_t m_PictureId = 0;
    // Parent of the floor widgets and declared before them. Members are destroyed in reverse
    // order, so the children go first; otherwise this widget's destructor would try to delete
    // members.
    QWidget m_FloorControls;
    QLabel m_FloorsCaption;
    QLineEdit m_Filter;
    CGdipStatic m_Search;
    QListWidget m_Available;
    QListWidget m_Floors;
    QPushButton m_Add;
    QPushButton m_Remove;
    QPushButton m_Up;
    QPushButton m_Down;
    QCheckBox m_Reversed;
};
