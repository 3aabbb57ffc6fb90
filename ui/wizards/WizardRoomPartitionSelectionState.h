#pragma once
// The room-partition wizard's layout choice: two rooms, three rooms or a
// custom set. The page goes on only through its three buttons, each of which
// records the layout and presses Next; Next then replaces every page an
// earlier choice made with the pages of this one.
#include <cstdint>

#include "ui/wizards/WizardPageState.h"

class CWizardRoomPartitionSelectionState : public CWizardPageState {
public:
    // The wizard's choice for each layout (0 while none is chosen).
    static constexpr int32_t kTwoRooms = 3;
    static constexpr int32_t kThreeRooms = 4;
    static constexpr int32_t kCustom = 5;

    explicit CWizardRoomPartitionSelectionState(CWizard& wizard);

    // Back only: a layout button has to be pressed.
    void OnSetActive() override;
    int OnWizardNext() override;

    // A layout button was pressed: the window presses Next after it.
    void ChooseLayout(int32_t layout);
};
