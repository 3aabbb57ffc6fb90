#pragma once
// The window of the room-partition wizard's layout choice: three picture
// buttons, each of which chooses its layout and presses Next.
#include <QLabel>

#include "ui/kit/GdipButton.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardRoomPartitionSelectionState.h"

class CWizardRoomPartitionSelection : public CWizardPage {
    Q_OBJECT
public:
    CWizardRoomPartitionSelection(CWizardRoomPartitionSelectionState& state, CWizardSheet& sheet);

    // The buttons of two rooms, three rooms and the custom layout.
    CGdipButton& LayoutButton(int index) { return m_Buttons[index]; }

private:
    void OnLayout(int32_t layout);

    CWizardRoomPartitionSelectionState& m_Selection;
    CGdipButton m_Buttons[3];
    QLabel m_Captions[3];
};
