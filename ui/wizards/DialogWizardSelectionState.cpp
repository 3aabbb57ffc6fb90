/*
 * Turns picks in the list into description texts, writing each pick through a reference, so the
 * caller's variable changes at once.
 */
#include "ui/wizards/DialogWizardSelectionState.h"

std::vector<uint32_t> CDialogWizardSelectionState::ListTextIds()
{
    return {3213, 3223, 3231};
}

uint32_t CDialogWizardSelectionState::LaunchTextId()
{
    return 3268;
}

std::optional<uint32_t> CDialogWizardSelectionState::DescriptionTextId(int32_t choice)
{
    switch (choice) {
    case 0:
        return 3278;
    case 1:
        return 3279;
    case 2:
        return 3280;
    // This value, 4, lies past the list indexes 0 to 2, so no listed wizard shares it; 3 gets no
    // description.
    case kNoWizardYet:
        return 3281;
    default:
        return std::nullopt;
    }
}

std::optional<uint32_t> CDialogWizardSelectionState::OnSelect(int index)
{
    m_Choice = index;
    return DescriptionTextId(m_Choice);
}

int CDialogWizardSelectionState::OnDoubleClick(int index)
{
    OnSelect(index);
    return kOk;
}
