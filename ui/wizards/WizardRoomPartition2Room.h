#pragma once
// The window of the room-partition wizard's page of 2 rooms.
#include "ui/wizards/WizardRoomPartition2RoomState.h"
#include "ui/wizards/WizardRoomPartitionRoomsPage.h"

class CWizardRoomPartition2Room : public CWizardRoomPartitionRoomsPage {
    Q_OBJECT
public:
    CWizardRoomPartition2Room(CWizardRoomPartition2RoomState& state, CWizardSheet& sheet);
};
