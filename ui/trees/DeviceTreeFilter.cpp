/*
 * Keeps the tree's filter as one word of bits and answers what a node or a command means for it.
 * OnFilterCommand flips bits and returns the action the tree has to take; IsFilteredOut judges a
 * node by the word, and StateOf turns the same word into check marks. The families noted as hidden
 * outlive a pass, which lets ShowsAgain find those that a later change of the word uncovers.
 */
#include "ui/trees/DeviceTreeFilter.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "XTreeDevice";
constexpr uint32_t kWorkgroupSubFamily = 0;
constexpr uint32_t kRootSubFamily = 1;
constexpr uint32_t kAnyContext = 1;

bool IsWorkgroupOrRoot(const CXNode& node)
{
    const uint32_t subFamily = node.GetSubFamily();
    return subFamily == kWorkgroupSubFamily || subFamily == kRootSubFamily;
}
} // namespace

uint32_t CDeviceTreeFilter::FamilyBit(uint32_t family)
{
    // A family without a bit yields 0, so noting it as hidden or clearing it after a pass changes
    // nothing.
    switch (family) {
    case 4:
        return kHideRoutingEntries;
    case 13:
        return kHideSchedules;
    case 8:
        return kHideConditions;
    case 11:
        return kHideGroups;
    default:
        return 0;
    }
}

void CDeviceTreeFilter::Reset()
{
    m_FilterWord = 0;
    m_HiddenFamilies = 0;
    m_HasNotedFamily = false;
    m_BackDepth = 0;
}

void CDeviceTreeFilter::NoteShallower(int fromDepth)
{
    // Keeps the largest depth. After a Shallower from 5 to 4, StateOf compares 4 with max(3, 5)
    // and still offers Deeper; back at 5 it no longer does.
    m_BackDepth = std::max(m_BackDepth, fromDepth);
}

bool CDeviceTreeFilter::IsFilteredOut(const CXNode& node, bool note)
{
    // The family bits come first, so a hidden container family stays hidden whatever the versions
    // or group filter would say.
    const uint32_t bit = FamilyBit(node.GetFamily());
    if (bit != 0 && (m_FilterWord & bit) != 0)
        return true;
    // With this bit set each path below returns, so the group filter is not consulted even when
    // both bits are on (0x90).
    if ((m_FilterWord & kOnlyWithVersions) != 0) {
        if (IsWorkgroupOrRoot(node))
            return false;
        if (!node.HasVersions() && !node.HasFlag(kVersionsShownFlag))
            return true;
        if (note)
            m_HiddenFamilies |= kOnlyWithVersions;
        return false;
    }
    if ((m_FilterWord & kOnlyGroupMembers) != 0)
        return !IsWorkgroupOrRoot(node) && !node.IsInGroup(m_FilterGroup, kAnyContext);
    return false;
}

CDeviceTreeFilter::Action CDeviceTreeFilter::OnFilterCommand(int32_t commandId)
{
    switch (commandId) {
    case 51731:
        m_FilterWord ^= kHideRoutingEntries;
        return Action::Refresh;
    case 51732:
        m_FilterWord ^= kHideSchedules;
        return Action::Refresh;
    case 51733:
        m_FilterWord ^= kHideConditions;
        return Action::Refresh;
    case 51741:
        m_FilterWord ^= kHideGroups;
        return Action::Refresh;
    case 51738: {
        const bool wasOn = (m_FilterWord & kOnlyWithVersions) != 0;
        // The bits 0x1, 0x2 and 0x4 are cleared when the versions filter goes on and when it goes
        // off, while 0x8 stays. From 0x0B the word becomes 0x18 with Refresh; the next press gives
        // 0x08 with Rebuild.
        m_FilterWord &= ~(kHideRoutingEntries | kHideSchedules | kHideConditions);
        m_FilterWord ^= kOnlyWithVersions;
        return wasOn ? Action::Rebuild : Action::Refresh;
    }
    case 51740:
        return Action::Rebuild;
    case 51742:
        ReportAssert(kModule, __LINE__);
        m_FilterGroup = kCommandFilterGroup;
        m_FilterWord ^= kOnlyGroupMembers;
        return Action::RefreshAndSayExperimental;
    case 51745:
        return Action::ExpandDeeper;
    case 51746:
        return Action::ExpandShallower;
    default:
        return Action::SayNotImplemented;
    }
}

void CDeviceTreeFilter::EndPass()
{
    if (!m_HasNotedFamily)
        return;
    // A second call without a new NoteInserted in between does nothing.
    m_HiddenFamilies &= ~FamilyBit(m_NotedFamily);
    m_HasNotedFamily = false;
}

const std::vector<CDeviceTreeFilter::ToolbarRow>& CDeviceTreeFilter::ToolbarRows()
{
    static const std::vector<ToolbarRow> rows = {
        {51731, 5029, true, 3013},  {51732, 5027, false, 3014}, {51733, 5031, false, 3015},
        {51741, 1279, false, -1},   {51738, 5076, false, 3016}, {51734, 5081, true, -1},
        {51744, 5083, false, -1},   {51735, 5078, false, -1},   {51742, 5079, true, 3018},
        {51743, 5080, false, -1},   {51739, 5082, false, -1},   {51740, 1310, true, 3017},
        {51745, 5084, true, -1},    {51746, 5085, false, -1},
    };
    return rows;
}

CDeviceTreeFilter::CommandState CDeviceTreeFilter::StateOf(int32_t commandId, int expandDepth) const
{
    const auto checkedBy = [this](uint32_t bit) { return CommandState{(m_FilterWord & bit) != 0, std::nullopt}; };
    switch (commandId) {
    case 51731:
        return checkedBy(kHideRoutingEntries);
    case 51732:
        return checkedBy(kHideSchedules);
    case 51733:
        return checkedBy(kHideConditions);
    case 51738:
        return checkedBy(kOnlyWithVersions);
    case 51741:
        return checkedBy(kHideGroups);
    case 51742:
        return checkedBy(kOnlyGroupMembers);
    case 51745:
        return CommandState{std::nullopt, expandDepth < std::max(kDeepestExpansion, m_BackDepth)};
    default:
        return {};
    }
}
