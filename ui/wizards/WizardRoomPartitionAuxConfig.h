#pragma once
// The window of the room-partition wizard's naming page.
#include "ui/wizards/WizardAuxConfigPage.h"
#include "ui/wizards/WizardRoomPartitionAuxConfigState.h"

class CWizardRoomPartitionAuxConfig : public CWizardAuxConfigPage {
    Q_OBJECT
public:
    CWizardRoomPartitionAuxConfig(CWizardRoomPartitionAuxConfigState& state, CWizardSheet& sheet)
        : CWizardAuxConfigPage(state, sheet)
    {
    }
};
