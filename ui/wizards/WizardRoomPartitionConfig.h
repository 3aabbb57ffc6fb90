#pragma once
// The window of a custom room partition's link page for one room.
#include "ui/wizards/WizardAreaLinkPage.h"
#include "ui/wizards/WizardRoomPartitionConfigState.h"

class CWizardRoomPartitionConfig : public CWizardAreaLinkPage {
    Q_OBJECT
public:
    CWizardRoomPartitionConfig(CWizardRoomPartitionConfigState& state, CWizardSheet& sheet)
        : CWizardAreaLinkPage(state, sheet)
    {
    }
};
