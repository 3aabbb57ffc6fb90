#pragma once
// What the two-room and three-room pages share: a filtered list of groups for
// each room in a row and a partition-condition drop-down between each two
// neighbours. A room remembers its group while a filter hides it, so that
// clearing the filter selects it again. The choice is valid when every room
// has a group and no group is used twice; on three rooms the two partitions
// must not share a condition other than "no condition". Next replaces the
// area model's areas with the rooms, each linked to the next under its
// partition's condition.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/wizards/WizardLists.h"
#include "ui/wizards/WizardPageState.h"

class CWizardRoomPartitionRoomsState : public CWizardPageState {
public:
    struct RoomList {
        std::string filter;
        // By label, with the group number as value.
        std::vector<WizardListEntry> entries;
        int selected = -1;
        // The group chosen for the room; -1 until one is.
        int32_t group = -1;
    };

    void OnSetActive() override;
    int OnWizardNext() override;

    // The user typed in a room's filter edit: its list is filled again.
    void SetFilter(size_t room, const std::string& filter);
    // The user selected an entry of a room's list (-1: none).
    void SelectRoom(size_t room, int entry);
    // The user picked an entry of a partition's drop-down (partition 0 lies
    // between rooms 1 and 2).
    void SelectCondition(size_t partition, int entry);

    const std::vector<RoomList>& GetRooms() const { return m_Rooms; }
    const std::vector<WizardListEntry>& GetConditionChoices() const { return m_Conditions; }
    int GetConditionSelection(size_t partition) const;
    // The partition's condition: the selected entry's value, -1 for none.
    int32_t GetCondition(size_t partition) const;
    bool IsValid() const { return m_bValid; }

protected:
    CWizardRoomPartitionRoomsState(WizardPageKind kind, CWizard& wizard, size_t rooms, bool sortedLists,
                                   const char* module);

private:
    void Init();
    void FillRoom(size_t room);
    void Check();

    const char* m_Module;
    bool m_bSorted;
    bool m_bInit = false;
    bool m_bValid = false;
    std::vector<RoomList> m_Rooms;
    std::vector<WizardListEntry> m_Conditions;
    std::vector<int> m_ConditionSelection;
};
