#pragma once
// The room-partition wizard's first page: its text and picture.
#include "ui/wizards/WizardIntroState.h"

class CWizardRoomPartitionIntroState : public CWizardIntroState {
public:
    static constexpr Look kLook = {3214, 1379, true};
    explicit CWizardRoomPartitionIntroState(CWizard& wizard)
        : CWizardIntroState(WizardPageKind::RoomPartitionIntro, wizard, kLook)
    {
    }
};
