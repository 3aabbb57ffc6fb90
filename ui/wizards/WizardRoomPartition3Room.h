#pragma once
// The window of the room-partition wizard's page of 3 rooms.
#include "ui/wizards/WizardRoomPartition3RoomState.h"
#include "ui/wizards/WizardRoomPartitionRoomsPage.h"

class CWizardRoomPartition3Room : public CWizardRoomPartitionRoomsPage {
    Q_OBJECT
public:
    CWizardRoomPartition3Room(CWizardRoomPartition3RoomState& state, CWizardSheet& sheet);
};
