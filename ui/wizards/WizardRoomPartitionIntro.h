#pragma once
// The window of the room-partition wizard's first page.
#include "ui/wizards/WizardIntroPage.h"
#include "ui/wizards/WizardRoomPartitionIntroState.h"

class CWizardRoomPartitionIntro : public CWizardIntroPage {
    Q_OBJECT
public:
    CWizardRoomPartitionIntro(CWizardRoomPartitionIntroState& state, CWizardSheet& sheet)
        : CWizardIntroPage(state, sheet)
    {
    }
};
