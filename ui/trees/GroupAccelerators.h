#pragma once
// The group accelerators: routing entries between the selected groups, and
// the wizards started from the groups list.
#include <cstdint>
#include <vector>

class CXNode;

class CGroupAccelerators {
public:
    static void RunWizardCommand(const std::vector<uint32_t>& selectedGroups);
    static void Create(CXNode* localNode, int32_t commandId, const std::vector<uint32_t>& selectedGroups,
                       bool shiftDown);
};
