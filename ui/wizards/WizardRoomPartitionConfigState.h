#pragma once
// The link page of one room of a custom room partition: the other rooms it
// adjoins, both ways, each under its partition's condition.
#include "ui/wizards/WizardAreaLinkState.h"

class CWizardRoomPartitionConfigState : public CWizardAreaLinkState {
public:
    CWizardRoomPartitionConfigState(CWizard& wizard, uint32_t room)
        : CWizardAreaLinkState(WizardPageKind::RoomPartitionConfig, wizard, Variant::Room, room)
    {
    }
};
