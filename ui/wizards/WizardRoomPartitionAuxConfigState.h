#pragma once
// The room-partition wizard's naming page: the texts, the prefix it starts with, which edits it shows.
#include "ui/wizards/WizardAuxConfigState.h"

class CWizardRoomPartitionAuxConfigState : public CWizardAuxConfigState {
public:
    static constexpr Look kLook = {3217, 3218, true, 3256, true, 0};
    explicit CWizardRoomPartitionAuxConfigState(CWizard& wizard)
        : CWizardAuxConfigState(WizardPageKind::RoomPartitionAuxConfig, wizard, kLook)
    {
    }
};
