#include "ui/trees/GroupsListColumns.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/NaturalCompare.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "model/XNode.h"
#include "settings/MachineProfile.h"
#include "ui/trees/ListColumnWidths.h"

namespace {

constexpr const char* kModule = "GroupsList";
constexpr uint32_t kGroupsSubFamily = 11;
constexpr uint32_t kGroupFamily = 12;

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

bool CGroupsListColumns::UsesGroupColumns(bool shownAlive, uint32_t shownSubFamily, bool reportView)
{
    return shownAlive && shownSubFamily == kGroupsSubFamily && reportView;
}

int CGroupsListColumns::Count(bool shownAlive, uint32_t shownSubFamily, bool reportView, uint32_t userMode)
{
    if (!shownAlive)
        return 0;
    if (UsesGroupColumns(shownAlive, shownSubFamily, reportView))
        return userMode >= kAllColumnsUserMode ? kAllCount : kFewCount;
    return kMemberCount;
}

CGroupsListColumns::GroupFacts CGroupsListColumns::FactsOf(const CXNode& node)
{
    GroupFacts facts;
    facts.subFamily = node.GetSubFamily();
    facts.name = node.GetName(0);
    facts.number = node.GetID();
    facts.associatedCount = static_cast<uint32_t>(node.GetAssociatedNodes().size());
    if (const auto* group = dynamic_cast<const CXGroup*>(&node)) {
        if (const CGroupMemb* clusters = group->GetClusterMembers()) {
            facts.clusterCount = static_cast<uint32_t>(clusters->GetCount());
            facts.clusters = clusters->ToText(2);
        }
        if (const CGroupMemb* routers = group->GetRouterMembers()) {
            facts.routerCount = static_cast<uint32_t>(routers->GetCount());
            facts.routers = routers->ToText(0);
        }
        const LastScenesRecord record = group->GetLastScenes();
        facts.lastScenes = CXGroup::GetLastScenesText(record);
        facts.lastScene = CXGroup::GetLastSceneText(record);
    }
    return facts;
}

std::string CGroupsListColumns::MembersText(uint32_t count, const std::string& members)
{
    return "(" + std::to_string(count) + ") " + members;
}

std::string CGroupsListColumns::GroupText(int column, const GroupFacts& facts)
{
    if (column < 0 || column >= kAllCount) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    if (column == 0)
        return facts.name;
    if (column == 1)
        return std::to_string(facts.number);
    // Ungrouped is every device without a group: it has nothing to count.
    if (facts.subFamily == CXGroup::kUngroupedKind)
        return std::string();
    switch (column) {
    case 2:
        return std::to_string(facts.associatedCount);
    case 3:
        return MembersText(facts.clusterCount, facts.clusters);
    case 4:
        return MembersText(facts.routerCount, facts.routers);
    case 5:
        return facts.lastScenes;
    default:
        return facts.lastScene;
    }
}

bool CGroupsListColumns::ParseWidths(const std::string& text, Widths& widths)
{
    return ParseListColumnWidths(text, widths);
}

std::string CGroupsListColumns::FormatWidths(const Widths& widths)
{
    return FormatListColumnWidths(widths);
}

CGroupsListColumns::Widths CGroupsListColumns::LoadWidths()
{
    Widths widths;
    widths.fill(kDefaultWidth);
    ParseWidths(GetMachineProfile().GetString(kWidthsEntry, kDefaultWidths), widths);
    return widths;
}

void CGroupsListColumns::SaveWidths(const Widths& widths)
{
    GetMachineProfile().SetString(kWidthsEntry, FormatWidths(widths));
}

CGroupsListColumns::SortKey CGroupsListColumns::KeyOf(const CXNode& node)
{
    return {node.GetFamily(), node.GetSubFamily(), node.GetID(), node.GetName(0), node.GetAddressPath(true, 0, 0)};
}

int CGroupsListColumns::CompareGroupRows(int column, const SortKey& a, const SortKey& b)
{
    switch (column) {
    case 0:
        return Sign(NaturalCompareStrings(Lowered(a.name), Lowered(b.name)));
    case 1:
        if (a.family == kGroupFamily && b.family == kGroupFamily)
            return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
        return Sign(NaturalCompareStrings(Lowered(a.addressPath), Lowered(b.addressPath)));
    default:
        return 0;
    }
}
