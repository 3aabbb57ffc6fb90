#include "ui/trees/DeviceTreeFilter.h"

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
}

bool CDeviceTreeFilter::IsFilteredOut(const CXNode& node, bool note)
{
    const uint32_t bit = FamilyBit(node.GetFamily());
    if (bit != 0 && (m_FilterWord & bit) != 0)
        return true;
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
    m_HiddenFamilies &= ~FamilyBit(m_NotedFamily);
    m_HasNotedFamily = false;
}
