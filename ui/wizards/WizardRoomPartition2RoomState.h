#pragma once
// The room-partition wizard's page of 2 rooms in a row, with one partition
// between them.
#include "ui/wizards/WizardRoomPartitionRoomsState.h"

class CWizardRoomPartition2RoomState : public CWizardRoomPartitionRoomsState {
public:
    explicit CWizardRoomPartition2RoomState(CWizard& wizard)
        : CWizardRoomPartitionRoomsState(WizardPageKind::RoomPartition2Room, wizard, 2, false,
                                         "WizardRoomPartition2Room")
    {
    }
};
