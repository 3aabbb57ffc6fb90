/*
 * Keeps the chosen layout in the wizard, not in the page, and turns it into the pages that follow.
 * ChooseLayout just writes m_Choice and OnWizardNext reads it later, so the choice has to be
 * stored before Next runs. Next first empties the page slots, then fills those the chosen layout
 * needs.
 */
#include "ui/wizards/WizardRoomPartitionSelectionState.h"

#include "ui/wizards/Wizard.h"

CWizardRoomPartitionSelectionState::CWizardRoomPartitionSelectionState(CWizard& wizard)
    : CWizardPageState(WizardPageKind::RoomPartitionSelection, wizard)
{
}

void CWizardRoomPartitionSelectionState::OnSetActive()
{
    SetTitleTextId(GetWizard().GetTitleTextId());
    SetButtons(kBack);
}

void CWizardRoomPartitionSelectionState::ChooseLayout(int32_t layout) { GetWizard().m_Choice = layout; }

int CWizardRoomPartitionSelectionState::OnWizardNext()
{
    CWizard& wizard = GetWizard();
    // Going back and choosing again must leave no page of the earlier choice.
    wizard.EmptySlot(wizard.m_RoomPartition2Room);
    wizard.EmptySlot(wizard.m_RoomPartition3Room);
    wizard.EmptySlot(wizard.m_RoomPartitionGroupSelect);
    wizard.EmptySlots(wizard.m_RoomPartitionConfigs);
    wizard.EmptySlot(wizard.m_RoomPartitionAuxConfig);
    wizard.EmptySlot(wizard.m_RoomPartitionSummary);
    switch (wizard.m_Choice) {
    case kTwoRooms:
        wizard.FillSlot(wizard.m_RoomPartition2Room, wizard.MakePageState(WizardPageKind::RoomPartition2Room));
        break;
    case kThreeRooms:
        wizard.FillSlot(wizard.m_RoomPartition3Room, wizard.MakePageState(WizardPageKind::RoomPartition3Room));
        break;
    case kCustom:
        // The custom layout gets the group selection alone: it returns before the AuxConfig and
        // Summary slots are filled below.
        wizard.FillSlot(wizard.m_RoomPartitionGroupSelect,
                        wizard.MakePageState(WizardPageKind::RoomPartitionGroupSelect));
        return kGoOn;
    // Any other value, such as 0 for no choice, goes on with these slots left empty.
    default:
        return kGoOn;
    }
    wizard.FillSlot(wizard.m_RoomPartitionAuxConfig, wizard.MakePageState(WizardPageKind::RoomPartitionAuxConfig));
    wizard.FillSlot(wizard.m_RoomPartitionSummary, wizard.MakePageState(WizardPageKind::RoomPartitionSummary));
    return kGoOn;
}
