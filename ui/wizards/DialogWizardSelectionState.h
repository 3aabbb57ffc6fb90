#pragma once
// What the wizard-selection dialog decides: the wizards it lists, the
// description shown for a choice, and what a pick in the list or a button
// does to the caller's choice and to the dialog.
#include <cstdint>
#include <optional>
#include <vector>

class CDialogWizardSelectionState {
public:
    // The dialog's answers.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    // The choice the group list opens the dialog with: no wizard picked yet.
    static constexpr int32_t kNoWizardYet = 4;

    // The choice stays the caller's; the dialog reads and writes it.
    explicit CDialogWizardSelectionState(int32_t& choice) : m_Choice(choice) {}

    // The list's texts in order: room partition, stairwell, corridor.
    static std::vector<uint32_t> ListTextIds();
    // The launch button's text.
    static uint32_t LaunchTextId();
    // The multi-line description text of a choice; none leaves the description as it is.
    static std::optional<uint32_t> DescriptionTextId(int32_t choice);

    int32_t GetChoice() const { return m_Choice; }
    // The list's selection becomes the choice; the description to show.
    std::optional<uint32_t> OnSelect(int index);
    // As a selection, and the dialog ends with kOk.
    int OnDoubleClick(int index);
    // The description for the choice the dialog opens with.
    std::optional<uint32_t> OnInit() const { return DescriptionTextId(m_Choice); }

private:
    int32_t& m_Choice;
};
