#pragma once
// The room-partition wizard's page of 3 rooms in a row, with a partition between
// rooms 1 and 2 and one between rooms 2 and 3; its lists sort by label.
#include "ui/wizards/WizardRoomPartitionRoomsState.h"

class CWizardRoomPartition3RoomState : public CWizardRoomPartitionRoomsState {
public:
    explicit CWizardRoomPartition3RoomState(CWizard& wizard)
        : CWizardRoomPartitionRoomsState(WizardPageKind::RoomPartition3Room, wizard, 3, true,
                                         "WizardRoomPartition3Room")
    {
    }
};
