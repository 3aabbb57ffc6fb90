/*
 * Hands the shared rooms page two captions, one partition label and picture 1360.
 */
#include "ui/wizards/WizardRoomPartition2Room.h"

CWizardRoomPartition2Room::CWizardRoomPartition2Room(CWizardRoomPartition2RoomState& state, CWizardSheet& sheet)
    : CWizardRoomPartitionRoomsPage(state, sheet, {3247, 3248}, {3250}, 1360)
{
}
