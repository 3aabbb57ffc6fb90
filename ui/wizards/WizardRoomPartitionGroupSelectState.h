#pragma once
// The room-partition wizard's custom room choice: groups move from a filtered
// list of every group into the areas of the area model (">") and back ("<").
// Next makes one link page per area, in area order, then the naming page and
// the summary, in place of those an earlier Next made.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/wizards/WizardLists.h"
#include "ui/wizards/WizardPageState.h"

class CWizardRoomPartitionGroupSelectState : public CWizardPageState {
public:
    // More areas than this show the note 2017.
    static constexpr size_t kAreasBeforeNote = 5;
    static constexpr size_t kLeastAreas = 2;

    explicit CWizardRoomPartitionGroupSelectState(CWizard& wizard);

    void OnSetActive() override;
    int OnWizardNext() override;

    // The user typed in the filter edit: the available list is filled again.
    void SetFilter(const std::string& filter);
    // ">" (or a double-click in the available list) over the available list's selected entries.
    void Add(const std::vector<int>& selected);
    // "<" (or a double-click in the areas list) over the areas list's selected entries.
    void Remove(const std::vector<int>& selected);
    // The areas list's caret moved (the window tells before Add and Remove).
    void SetCaret(int index) { m_Caret = index; }

    const std::string& GetFilter() const { return m_Filter; }
    // By label, with the group number as value; areas are listed too.
    const std::vector<WizardListEntry>& GetAvailable() const { return m_Available; }
    // By plain name, in area order.
    const std::vector<WizardListEntry>& GetAreas() const { return m_Areas; }
    // The areas list's one selected entry after a fill (-1: none).
    int GetAreaSelection() const { return m_AreaSelection; }
    int GetCaret() const { return m_Caret; }
    bool IsNoteShown() const { return m_Areas.size() > kAreasBeforeNote; }

private:
    void FillAvailable();
    void FillAreas();
    void PostButtons();

    bool m_bInit = false;
    std::string m_Filter;
    std::vector<WizardListEntry> m_Available;
    std::vector<WizardListEntry> m_Areas;
    int m_AreaSelection = -1;
    int m_Caret = -1;
};
