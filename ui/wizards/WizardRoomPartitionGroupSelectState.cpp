/*
 * Turns the user's picks into areas of the wizard's area model and, on Next, into the pages that
 * follow. The model is the truth about which rooms are chosen; m_Areas is a copy for display,
 * rebuilt after each Add or Remove. Those two also renew the button word, as Next needs at least
 * two areas.
 */
#include "ui/wizards/WizardRoomPartitionGroupSelectState.h"

#include <algorithm>

#include "ui/wizards/AreaGraph.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardRoomPartitionConfigState.h"

namespace {

constexpr const char* kModule = "WizardRoomPartitionGroupSelect";

} // namespace

CWizardRoomPartitionGroupSelectState::CWizardRoomPartitionGroupSelectState(CWizard& wizard)
    : CWizardPageState(WizardPageKind::RoomPartitionGroupSelect, wizard)
{
}

// The lists are filled on the first showing only; coming back keeps filter, entries and caret and
// just works out the buttons again.
void CWizardRoomPartitionGroupSelectState::OnSetActive()
{
    if (!m_bInit) {
        m_bInit = true;
        FillAreas();
        FillAvailable();
    }
    PostButtons();
}

void CWizardRoomPartitionGroupSelectState::PostButtons()
{
    // With one area the word is 1 | 8 = 9, Back and a disabled Finish; with two it is 1 | 2 = 3,
    // Back and Next.
    SetButtons(kBack | (GetWizard().m_AreaModel.GetAreas().size() >= kLeastAreas ? kNext : kDisabledFinish));
}

void CWizardRoomPartitionGroupSelectState::FillAvailable()
{
    m_Available = wizardlists::FilteredGroups(kModule, m_Filter);
}

// Example: with the caret on 2 and the last of three areas removed, count is 2 and the selection
// becomes min(2, 1) = 1. A caret of -1 moves to the first area, unless the list is empty.
void CWizardRoomPartitionGroupSelectState::FillAreas()
{
    const int caret = m_Caret;
    m_Areas.clear();
    for (const AreaGraph::Area& area : GetWizard().m_AreaModel.GetAreas())
        m_Areas.push_back({wizardlists::GroupName(area.group), static_cast<int32_t>(area.group)});
    const int count = static_cast<int>(m_Areas.size());
    // The caret's item stays selected; past the end, the last one is.
    m_AreaSelection = count == 0 ? -1 : std::min(std::max(caret, 0), count - 1);
    m_Caret = m_AreaSelection;
}

void CWizardRoomPartitionGroupSelectState::SetFilter(const std::string& filter)
{
    m_Filter = filter;
    FillAvailable();
}

void CWizardRoomPartitionGroupSelectState::Add(const std::vector<int>& selected)
{
    AreaGraph& model = GetWizard().m_AreaModel;
    // Indices outside the list are skipped. The link names no second group and no condition; those
    // are left to the link pages.
    for (int index : selected)
        if (index >= 0 && index < static_cast<int>(m_Available.size()))
            model.AddLink(static_cast<uint32_t>(m_Available[static_cast<size_t>(index)].value), 0, -1, false);
    FillAreas();
    PostButtons();
}

void CWizardRoomPartitionGroupSelectState::Remove(const std::vector<int>& selected)
{
    AreaGraph& model = GetWizard().m_AreaModel;
    // Rows are translated to group numbers while m_Areas still matches what the user selected;
    // FillAreas below renumbers them.
    std::vector<uint32_t> groups;
    for (int index : selected)
        if (index >= 0 && index < static_cast<int>(m_Areas.size()))
            groups.push_back(static_cast<uint32_t>(m_Areas[static_cast<size_t>(index)].value));
    for (uint32_t group : groups)
        model.RemoveLink(group, 0);
    FillAreas();
    PostButtons();
}

// The count is tested here too, so the rule does not hang on the button state alone.
int CWizardRoomPartitionGroupSelectState::OnWizardNext()
{
    CWizard& wizard = GetWizard();
    if (wizard.m_AreaModel.GetAreas().size() < kLeastAreas)
        return kStay;
    // Pages of an earlier Next go first. Otherwise, going back from three areas to two would leave
    // link pages for rooms no longer chosen.
    wizard.EmptySlots(wizard.m_RoomPartitionConfigs);
    wizard.EmptySlot(wizard.m_RoomPartitionAuxConfig);
    wizard.EmptySlot(wizard.m_RoomPartitionSummary);
    // The group numbers are copied so that the loop making pages, which hands the wizard to each
    // new state, does not walk the model's own list meanwhile.
    std::vector<uint32_t> areas;
    for (const AreaGraph::Area& area : wizard.m_AreaModel.GetAreas())
        areas.push_back(area.group);
    for (uint32_t area : areas)
        wizard.AppendPage(wizard.m_RoomPartitionConfigs,
                          std::make_unique<CWizardRoomPartitionConfigState>(wizard, area));
    wizard.FillSlot(wizard.m_RoomPartitionAuxConfig, wizard.MakePageState(WizardPageKind::RoomPartitionAuxConfig));
    wizard.FillSlot(wizard.m_RoomPartitionSummary, wizard.MakePageState(WizardPageKind::RoomPartitionSummary));
    return kGoOn;
}
