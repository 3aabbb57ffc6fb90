/*
 * Hands the shared rooms page three captions, two partition labels and picture 1361.
 */
#include "ui/wizards/WizardRoomPartition3Room.h"

CWizardRoomPartition3Room::CWizardRoomPartition3Room(CWizardRoomPartition3RoomState& state, CWizardSheet& sheet)
    : CWizardRoomPartitionRoomsPage(state, sheet, {3247, 3248, 3249}, {3250, 3251}, 1361)
{
}
