#pragma once
// The stairwell wizard's floor choice: an upper and a lower end group, and
// between them the floors (the area model's areas) in the order the user
// gives them. The floor controls stay hidden, and Next unavailable, until
// both ends are chosen. Next makes the chain: the upper end first, the floors
// in order, the lower end last, each linked to the one before it.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/wizards/WizardLists.h"
#include "ui/wizards/WizardPageState.h"

class CWizardStairwellGroupSelectState : public CWizardPageState {
public:
    enum End : size_t { Upper = 0, Lower = 1 };
    static constexpr uint32_t kChosenPicture = 1363;
    static constexpr uint32_t kUnchosenPicture = 1376;

    struct EndBox {
        // By name, with the group number as value.
        std::vector<WizardListEntry> entries;
        int selected = -1;
        // A group has been chosen in the box (never cleared).
        bool chosen = false;
    };

    explicit CWizardStairwellGroupSelectState(CWizard& wizard);

    void OnSetActive() override;
    int OnWizardNext() override;

    // The end box's drop-down opens: it is filled again.
    void OpenEndBox(End end);
    // The user picked an entry of an end box.
    void SelectEnd(End end, int entry);
    // The filter edit's text, and check box 2164 (reverse order, checked at start).
    void SetFilter(const std::string& filter);
    void SetReversed(bool reversed);
    // ">" and "<" over the selected entries of the available list and of the floor list.
    void Add(const std::vector<int>& selected);
    void Remove(const std::vector<int>& selected);
    // The floor list's selection and caret as the user left them.
    void SetFloorSelection(const std::vector<int>& selected, int caret);
    // "^" and "v" over the floor list's selection.
    void MoveUp();
    void MoveDown();

    const EndBox& GetEndBox(End end) const { return m_Ends[end]; }
    // The group selected in the box; 0 without one.
    uint32_t GetEndGroup(End end) const;
    bool AreFloorControlsShown() const { return m_Ends[Upper].chosen && m_Ends[Lower].chosen; }
    uint32_t GetPictureId() const { return AreFloorControlsShown() ? kChosenPicture : kUnchosenPicture; }
    const std::string& GetFilter() const { return m_Filter; }
    bool IsReversed() const { return m_bReversed; }
    // By plain name, with the group number as value.
    const std::vector<WizardListEntry>& GetAvailable() const { return m_Available; }
    const std::vector<WizardListEntry>& GetFloors() const { return m_Floors; }
    const std::vector<int>& GetFloorSelection() const { return m_FloorSelection; }
    int GetFloorCaret() const { return m_FloorCaret; }

private:
    void Init();
    void ShowPageState();
    void FillEndBox(End end);
    void FillAvailable();
    void FillFloors();
    void RemoveEndsFromAreas();
    void SelectFloors(int first, int last);

    bool m_bInit = false;
    EndBox m_Ends[2];
    std::string m_Filter;
    bool m_bReversed = true;
    std::vector<WizardListEntry> m_Available;
    std::vector<WizardListEntry> m_Floors;
    std::vector<int> m_FloorSelection;
    int m_FloorCaret = -1;
};
