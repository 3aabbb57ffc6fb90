/*
 * Holds the stairwell choice: two end groups and, between them, an ordered list of floors kept in
 * the wizard's area model. The entry lists are copies rebuilt from the model and the group list
 * after a change, and callers address them by row. Adding, removing and moving therefore translate
 * rows to group numbers, change the model and then refill. Next puts the ends around the floors
 * and links neighbours into a chain.
 */
#include "ui/wizards/WizardStairwellGroupSelectState.h"

#include <algorithm>
#include <cctype>

#include "ui/wizards/AreaGraph.h"
#include "ui/wizards/Wizard.h"

namespace {

constexpr const char* kModule = "WizardStairwellGroupSelect";

// Works byte by byte. The unsigned char parameter matters, because tolower is undefined for
// negative values other than EOF.
std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

CWizardStairwellGroupSelectState::CWizardStairwellGroupSelectState(CWizard& wizard)
    : CWizardPageState(WizardPageKind::StairwellGroupSelect, wizard)
{
}

void CWizardStairwellGroupSelectState::Init()
{
    m_bInit = true;
    FillEndBox(Upper);
    FillEndBox(Lower);
    RemoveEndsFromAreas();
    ShowPageState();
}

void CWizardStairwellGroupSelectState::OnSetActive()
{
    // The first visit fills everything; later visits only set the buttons again, so the user's
    // choices survive leaving and returning.
    if (!m_bInit)
        Init();
    else
        SetButtons(AreFloorControlsShown() ? kBack | kNext : kBack);
}

void CWizardStairwellGroupSelectState::ShowPageState()
{
    if (AreFloorControlsShown()) {
        FillFloors();
        FillAvailable();
        SetButtons(kBack | kNext);
    } else {
        SetButtons(kBack);
    }
}

// Returns 0 for no choice, also when the selected row is outside the entries; callers test for 0
// instead of checking the row.
uint32_t CWizardStairwellGroupSelectState::GetEndGroup(End end) const
{
    const EndBox& box = m_Ends[end];
    if (box.selected < 0 || box.selected >= static_cast<int>(box.entries.size()))
        return 0;
    return static_cast<uint32_t>(box.entries[static_cast<size_t>(box.selected)].value);
}

void CWizardStairwellGroupSelectState::FillEndBox(End end)
{
    EndBox& box = m_Ends[end];
    // Both groups are read before the entries are cleared, since GetEndGroup looks them up in
    // those entries.
    const uint32_t own = GetEndGroup(end);
    const uint32_t other = GetEndGroup(end == Upper ? Lower : Upper);
    const AreaGraph& model = GetWizard().m_AreaModel;
    box.entries.clear();
    box.selected = -1;
    for (const WizardGroup& group : wizardlists::ReadGroups(kModule).value_or(std::vector<WizardGroup>{})) {
        // The box keeps its own choice even while that group is an area (after
        // Back from the naming page the ends are), so that opening the
        // drop-down never changes the end the user chose.
        if (group.number == other || (group.number != own && !model.IsNotArea(group.number)))
            continue;
        // The size before push_back is the row this group is about to get. With own 5, other 7 and
        // groups 3, 5 and 7, where 3 is no area, the entries become 3 and 5 and row 1 is selected.
        if (group.number == own)
            box.selected = static_cast<int>(box.entries.size());
        box.entries.push_back({group.name, static_cast<int32_t>(group.number)});
    }
}

void CWizardStairwellGroupSelectState::OpenEndBox(End end) { FillEndBox(end); }

void CWizardStairwellGroupSelectState::SelectEnd(End end, int entry)
{
    EndBox& box = m_Ends[end];
    // A row outside the entries becomes -1. The method then returns before marking the end as
    // chosen or updating the page.
    box.selected = entry >= 0 && entry < static_cast<int>(box.entries.size()) ? entry : -1;
    if (GetEndGroup(end) == 0)
        return;
    box.chosen = true;
    ShowPageState();
}

void CWizardStairwellGroupSelectState::FillAvailable()
{
    m_Available.clear();
    const std::string filter = LowerCase(m_Filter);
    const uint32_t upper = GetEndGroup(Upper);
    const uint32_t lower = GetEndGroup(Lower);
    const AreaGraph& model = GetWizard().m_AreaModel;
    std::vector<WizardGroup> groups = wizardlists::ReadGroups(kModule).value_or(std::vector<WizardGroup>{});
    // Reverses this copy alone, so the order of the floors and of the end boxes is unaffected.
    if (m_bReversed)
        std::reverse(groups.begin(), groups.end());
    for (const WizardGroup& group : groups) {
        if (group.number == upper || group.number == lower || !model.IsNotArea(group.number))
            continue;
        // An empty filter is found in every name and so hides nothing; "gar" keeps "Garage", as
        // both sides are in lower case.
        if (LowerCase(group.name).find(filter) == std::string::npos)
            continue;
        m_Available.push_back({group.name, static_cast<int32_t>(group.number)});
    }
}

void CWizardStairwellGroupSelectState::FillFloors()
{
    const int caret = m_FloorCaret;
    m_Floors.clear();
    for (const AreaGraph::Area& area : GetWizard().m_AreaModel.GetAreas())
        m_Floors.push_back({wizardlists::GroupName(area.group), static_cast<int32_t>(area.group)});
    const int count = static_cast<int>(m_Floors.size());
    // Keeps the caret inside the new list: caret 4 with three floors left becomes 2, caret -1
    // becomes 0, and an empty list gives -1. The selection shrinks to the caret row, so the move
    // methods set theirs again afterwards.
    m_FloorCaret = count == 0 ? -1 : std::min(std::max(caret, 0), count - 1);
    m_FloorSelection.clear();
    if (m_FloorCaret >= 0)
        m_FloorSelection.push_back(m_FloorCaret);
}

void CWizardStairwellGroupSelectState::SetFilter(const std::string& filter)
{
    m_Filter = filter;
    FillAvailable();
}

void CWizardStairwellGroupSelectState::SetReversed(bool reversed)
{
    m_bReversed = reversed;
    FillAvailable();
}

void CWizardStairwellGroupSelectState::Add(const std::vector<int>& selected)
{
    AreaGraph& model = GetWizard().m_AreaModel;
    // The rows index m_Available, which is not rebuilt until the loop is over, so they stay valid
    // while links are added. Rows out of range are skipped.
    for (int index : selected)
        if (index >= 0 && index < static_cast<int>(m_Available.size()))
            model.AddLink(static_cast<uint32_t>(m_Available[static_cast<size_t>(index)].value), 0, -1, false);
    FillFloors();
    FillAvailable();
}

void CWizardStairwellGroupSelectState::Remove(const std::vector<int>& selected)
{
    AreaGraph& model = GetWizard().m_AreaModel;
    // Rows become group numbers before the model changes, and the lists are rebuilt only after the
    // last removal.
    std::vector<uint32_t> floors;
    for (int index : selected)
        if (index >= 0 && index < static_cast<int>(m_Floors.size()))
            floors.push_back(static_cast<uint32_t>(m_Floors[static_cast<size_t>(index)].value));
    for (uint32_t floor : floors)
        model.RemoveLink(floor, 0);
    FillFloors();
    FillAvailable();
}

void CWizardStairwellGroupSelectState::SetFloorSelection(const std::vector<int>& selected, int caret)
{
    m_FloorSelection.clear();
    for (int index : selected)
        if (index >= 0 && index < static_cast<int>(m_Floors.size()))
            m_FloorSelection.push_back(index);
    // The move methods depend on ascending rows: MoveUp walks them from the top, MoveDown from the
    // bottom.
    std::sort(m_FloorSelection.begin(), m_FloorSelection.end());
    m_FloorCaret = caret >= 0 && caret < static_cast<int>(m_Floors.size()) ? caret : -1;
}

// Selects first to last inclusive, cut to the list; a range that lies wholly outside it or runs
// backwards selects nothing.
void CWizardStairwellGroupSelectState::SelectFloors(int first, int last)
{
    m_FloorSelection.clear();
    for (int index = std::max(first, 0); index <= last && index < static_cast<int>(m_Floors.size()); ++index)
        m_FloorSelection.push_back(index);
}

void CWizardStairwellGroupSelectState::MoveUp()
{
    // Saved because FillFloors below resets both caret and selection.
    const int caret = m_FloorCaret;
    if (caret <= 0)
        return;
    AreaGraph& model = GetWizard().m_AreaModel;
    std::vector<uint32_t> moving;
    for (int index : m_FloorSelection)
        moving.push_back(static_cast<uint32_t>(m_Floors[static_cast<size_t>(index)].value));
    // Top row first, so a block keeps its order. With floors A B C D, rows 1 and 2 selected and
    // the caret on 2, B and then C move up to give B C A D; rows 0 and 1 are selected and the
    // caret becomes 1.
    for (uint32_t floor : moving)
        model.MoveAreaUp(floor);
    const int n = static_cast<int>(moving.size());
    FillFloors();
    SelectFloors(caret - std::min(caret, n), caret - 1);
    m_FloorCaret = caret - 1;
}

void CWizardStairwellGroupSelectState::MoveDown()
{
    const int caret = m_FloorCaret;
    const int count = static_cast<int>(m_Floors.size());
    if (caret < 0 || caret >= count)
        return;
    AreaGraph& model = GetWizard().m_AreaModel;
    std::vector<uint32_t> moving;
    for (int index : m_FloorSelection)
        moving.push_back(static_cast<uint32_t>(m_Floors[static_cast<size_t>(index)].value));
    // Bottom row first, or the upper floors of a block would only swap with the lower ones. With A
    // B C D, rows 1 and 2 selected and the caret on 2, the result is A D B C with rows 2 and 3
    // selected.
    for (auto floor = moving.rbegin(); floor != moving.rend(); ++floor)
        model.MoveAreaDown(*floor);
    const int n = static_cast<int>(moving.size());
    FillFloors();
    // On the last floor nothing moves and nothing stays selected.
    SelectFloors(caret - n + 2, caret + 1);
    // The caret stops at the last row: with four floors, caret 3 stays 3.
    m_FloorCaret = std::min(caret + 1, count - 1);
}

// Takes a chosen end out of the areas so that it is not also listed as a floor. An end without a
// choice, or one that is no area, is skipped.
void CWizardStairwellGroupSelectState::RemoveEndsFromAreas()
{
    AreaGraph& model = GetWizard().m_AreaModel;
    for (End end : {Upper, Lower}) {
        const uint32_t group = GetEndGroup(end);
        if (group != 0 && !model.IsNotArea(group))
            model.RemoveLink(group, 0);
    }
}

int CWizardStairwellGroupSelectState::OnWizardNext()
{
    const uint32_t upper = GetEndGroup(Upper);
    const uint32_t lower = GetEndGroup(Lower);
    // Checked before anything is changed, so a refused Next leaves pages and model as they were.
    if (!AreFloorControlsShown() || upper == 0 || lower == 0)
        return kStay;
    CWizard& wizard = GetWizard();
    // Old pages are dropped before new ones are made, so pressing Next again after Back starts
    // them afresh.
    wizard.EmptySlot(wizard.m_StairwellAuxConfig);
    wizard.EmptySlot(wizard.m_StairwellSummary);
    wizard.FillSlot(wizard.m_StairwellAuxConfig, wizard.MakePageState(WizardPageKind::StairwellAuxConfig));
    wizard.FillSlot(wizard.m_StairwellSummary, wizard.MakePageState(WizardPageKind::StairwellSummary));

    AreaGraph& model = wizard.m_AreaModel;
    // After an earlier Next the ends may already be areas; they are taken out first so that the
    // steps below place them anew around the current floors.
    RemoveEndsFromAreas();
    model.MoveAreaToFront(upper);
    model.AddLink(lower, 0, -1, false);
    // The numbers are copied out first, so AddLink never runs while the model's areas are being
    // walked.
    std::vector<uint32_t> chain;
    for (const AreaGraph::Area& area : model.GetAreas())
        chain.push_back(area.group);
    // Starts at 1 because each area is linked to the one before it: areas 10, 20, 30 and 40 give
    // the links 20 to 10, 30 to 20 and 40 to 30.
    for (size_t i = 1; i < chain.size(); ++i)
        model.AddLink(chain[i], chain[i - 1], -1, false);
    return kGoOn;
}
