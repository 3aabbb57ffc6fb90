/*
 * Holds the choice of a group for each room and a condition for each partition, and decides
 * whether it can be used. Each setter changes one part and ends in Check, which judges the whole
 * and sets the button word. Nothing reaches the area model until Next, which swaps its areas for
 * the rooms chosen here.
 */
#include "ui/wizards/WizardRoomPartitionRoomsState.h"

#include <algorithm>

#include "ui/wizards/AreaGraph.h"
#include "ui/wizards/Wizard.h"

// A row of rooms has one partition fewer than rooms, each starting at entry 0. The test for zero
// rooms keeps the unsigned subtraction from wrapping to a huge size.
CWizardRoomPartitionRoomsState::CWizardRoomPartitionRoomsState(WizardPageKind kind, CWizard& wizard, size_t rooms,
                                                               bool sortedLists, const char* module)
    : CWizardPageState(kind, wizard), m_Module(module), m_bSorted(sortedLists), m_Rooms(rooms),
      m_ConditionSelection(rooms > 0 ? rooms - 1 : 0, 0)
{
}

// The conditions are loaded before Check, which reads them. Later showings skip Init and so keep
// the user's choices.
void CWizardRoomPartitionRoomsState::Init()
{
    m_bInit = true;
    m_Conditions = wizardlists::ConditionChoices(m_Module);
    std::fill(m_ConditionSelection.begin(), m_ConditionSelection.end(), 0);
    for (size_t room = 0; room < m_Rooms.size(); ++room)
        FillRoom(room);
    Check();
}

void CWizardRoomPartitionRoomsState::OnSetActive()
{
    SetTitleTextId(GetWizard().GetTitleTextId());
    if (!m_bInit)
        Init();
    else
        Check();
}

void CWizardRoomPartitionRoomsState::FillRoom(size_t room)
{
    RoomList& list = m_Rooms[room];
    list.entries = wizardlists::FilteredGroups(m_Module, list.filter);
    // The stable sort leaves entries with equal labels in the order they came.
    if (m_bSorted)
        std::stable_sort(list.entries.begin(), list.entries.end(),
                         [](const WizardListEntry& a, const WizardListEntry& b) { return a.text < b.text; });
    // The selection is found again by group, not by position: a group at entry 3 may move to entry
    // 0 under a filter. If the filter hides it, selected stays -1 while group keeps its number.
    list.selected = -1;
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].value == list.group)
            list.selected = static_cast<int>(i);
}

// A room without a selection makes the choice invalid but keeps its remembered group. The loop
// goes on after it, so that the other rooms still record theirs.
void CWizardRoomPartitionRoomsState::Check()
{
    bool valid = true;
    for (RoomList& list : m_Rooms) {
        if (list.selected < 0) {
            valid = false;
            continue;
        }
        list.group = list.entries[static_cast<size_t>(list.selected)].value;
    }
    // Each pair is compared once, and only if all rooms have a selection, since a remembered group
    // may be hidden. Groups 5, 7, 5 fail at the first and third room.
    for (size_t i = 0; valid && i < m_Rooms.size(); ++i)
        for (size_t j = i + 1; j < m_Rooms.size(); ++j)
            if (m_Rooms[i].group == m_Rooms[j].group)
                valid = false;
    // Two partitions opened by one condition would always open together.
    if (m_ConditionSelection.size() == 2 && !m_Conditions.empty() && m_ConditionSelection[0] >= 0 &&
        m_ConditionSelection[0] == m_ConditionSelection[1] && m_ConditionSelection[0] != 0)
        valid = false;
    m_bValid = valid;
    // Back stays: the user may return to the layout choice and choose again.
    SetButtons(kBack | (valid ? kNext : kDisabledFinish));
}

void CWizardRoomPartitionRoomsState::SetFilter(size_t room, const std::string& filter)
{
    if (room >= m_Rooms.size())
        return;
    m_Rooms[room].filter = filter;
    FillRoom(room);
    Check();
}

void CWizardRoomPartitionRoomsState::SelectRoom(size_t room, int entry)
{
    if (room >= m_Rooms.size())
        return;
    RoomList& list = m_Rooms[room];
    // An entry out of range counts as none.
    list.selected = entry >= 0 && entry < static_cast<int>(list.entries.size()) ? entry : -1;
    Check();
}

void CWizardRoomPartitionRoomsState::SelectCondition(size_t partition, int entry)
{
    if (partition >= m_ConditionSelection.size())
        return;
    m_ConditionSelection[partition] = entry >= 0 && entry < static_cast<int>(m_Conditions.size()) ? entry : -1;
    Check();
}

int CWizardRoomPartitionRoomsState::GetConditionSelection(size_t partition) const
{
    return partition < m_ConditionSelection.size() ? m_ConditionSelection[partition] : -1;
}

// Translates the position in the drop-down into the condition's own number; the two need not be
// equal.
int32_t CWizardRoomPartitionRoomsState::GetCondition(size_t partition) const
{
    const int entry = GetConditionSelection(partition);
    if (entry < 0 || entry >= static_cast<int>(m_Conditions.size()))
        return -1;
    return m_Conditions[static_cast<size_t>(entry)].value;
}

int CWizardRoomPartitionRoomsState::OnWizardNext()
{
    if (!m_bValid)
        return kStay;
    AreaGraph& model = GetWizard().m_AreaModel;
    // The rooms replace whatever areas an earlier choice left; the stored
    // link values stay.
    std::vector<uint32_t> areas;
    // The numbers are copied first, because RemoveLink changes the model whose areas are being
    // walked.
    for (const AreaGraph::Area& area : model.GetAreas())
        areas.push_back(area.group);
    for (uint32_t area : areas)
        model.RemoveLink(area, 0);
    // Rooms 4, 9 and 2 give two links: 4 to 9 under partition 0 and 9 to 2 under partition 1.
    // Writing room + 1 on the left avoids an unsigned wrap if there are no rooms.
    for (size_t room = 0; room + 1 < m_Rooms.size(); ++room)
        model.AddLink(static_cast<uint32_t>(m_Rooms[room].group), static_cast<uint32_t>(m_Rooms[room + 1].group),
                      GetCondition(room), false);
    return kGoOn;
}
