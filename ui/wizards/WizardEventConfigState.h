#pragma once
// The decisions of an event wizard's link page: the lists it shows (groups,
// blocks, scenes, conditions of the local node), what it selects for its
// link, which lists the wizard type and the routing-entry kind disable, the
// condition carried to the following pages, and what it saves into the link.
// Lists carry group numbers and condition ids, never nodes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/wizards/WizardPageState.h"

class CWizard;
class CXDomain;
struct WizardLink;

class CWizardEventConfigState : public CWizardPageState {
public:
    static constexpr uint32_t kGroupsInstructionText = 2946;
    static constexpr uint32_t kSensorInstructionText = 2958;
    static constexpr uint32_t kNameLabelText = 2951;
    static constexpr uint32_t kGroupLabelText = 2947;
    static constexpr uint32_t kBlockLabelText = 2948;
    static constexpr uint32_t kSceneLabelText = 2949;
    static constexpr uint32_t kConditionLabelText = 2950;
    static constexpr uint32_t kNoConditionText = 175;
    static constexpr uint32_t kLastConditionText = 181;
    static constexpr int32_t kNoCondition = -1;
    static constexpr int32_t kLastCondition = -2;
    static constexpr int kBlocks = 8;
    static constexpr int kScenes = 16;

    // The drop-down lists of the page.
    enum List { TriggerGroup, TriggerBlock, TriggerScene, ActionGroup, ActionBlock, ActionScene, Condition, ListCount };

    // One line of a list: its text, or a language text when textId is not 0.
    struct Line {
        std::string text;
        uint32_t textId = 0;
    };

    // The local node's groups and conditions are listed (null: none). The
    // page's place among the sheet's pages picks its link.
    CWizardEventConfigState(CWizard& wizard, const CXDomain* local);
    // The local node of the loaded system: the application root's local
    // domain, else the process's own node.
    static const CXDomain* SystemLocalNode();

    // Fills the lists on the first activation, selects what the link holds,
    // and sets the buttons.
    void OnSetActive() override;
    // Both save the link first.
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    // The instruction for the wizard type (0: none).
    uint32_t GetInstructionTextId() const;
    const std::vector<Line>& Lines(List list) const { return m_Lines[list]; }
    // -1: nothing selected.
    int GetSelection(List list) const { return m_Selection[list]; }
    void Select(List list, int line) { m_Selection[list] = line; }
    bool IsEnabled(List list) const;
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

    // Box 1787: ticked, the condition selected now is preselected on every
    // link page activated afterwards; unticked, no longer.
    void SetCarryCondition(bool ticked);
    bool IsCarryingCondition() const { return m_bCarryCondition; }
    // Box 1786: ticked, the sheet offers Finish at once (and Back when it
    // has more than one page); unticked, the page's usual buttons.
    void SetAutomatic(bool ticked);
    bool IsAutomatic() const { return m_bAutomatic; }

    // Stores the selections and the name into the page's link.
    void SaveLink();

private:
    // The page's place in the sheet, and the link it edits: the one before
    // its place (the first page edits the first link).
    int Position() const;
    WizardLink* Link() const;
    int ButtonsWanted() const;
    void FillGroups();
    void FillConditions();
    int GroupLine(uint32_t group) const;
    int ConditionLine(int32_t condition) const;
    uint32_t GroupAt(List list) const;

    const CXDomain* m_pLocal;
    std::vector<Line> m_Lines[ListCount];
    int m_Selection[ListCount];
    std::map<int, uint32_t> m_LineToGroup;
    std::map<uint32_t, int> m_GroupToLine;
    std::map<int, int32_t> m_LineToCondition;
    std::map<int32_t, int> m_ConditionToLine;
    std::string m_Name;
    bool m_bCarryCondition = false;
    bool m_bAutomatic = false;
    bool m_bFilled = false;
};
