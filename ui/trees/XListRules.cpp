/*
 * Answers what a list may do from plain values alone, so it takes no lock and touches no node or
 * window. The caller gathers the facts first and acts on the answer; in the target rules a
 * reference of 0 means there is nothing to aim at.
 */
#include "ui/trees/XListRules.h"

#include "model/XNode.h"
#include "ui/trees/XTreeRename.h"

namespace {

constexpr uint32_t kRootFamily = 3;
constexpr uint32_t kRouterRootFamily = 4;
constexpr uint32_t kConditionRootFamily = 8;
constexpr uint32_t kGroupsRootFamily = 11;
constexpr uint32_t kGroupFamily = 12;
constexpr uint32_t kSchedulerRootFamily = 13;
// The same number as kSchedulerRootFamily, but compared with the subfamily, so the two never meet.
constexpr uint32_t kUngroupedSubFamily = 13;
constexpr uint32_t kBroadcastSubFamily = 14;
constexpr uint32_t kMostEnabledLevel = 3;

} // namespace

bool CXListRules::CanStartRename(int32_t liveApplicationMode, size_t selectedCount)
{
    return liveApplicationMode != 1 && selectedCount == 1;
}

bool CXListRules::MayEditNode(uint32_t family, uint32_t subFamily, uint32_t flags)
{
    switch (family) {
    case kRootFamily:
    case kRouterRootFamily:
    case kConditionRootFamily:
    case kGroupsRootFamily:
    case kSchedulerRootFamily:
        return false;
    case kGroupFamily:
        // Both parts are needed: a group outside a design is refused whatever its subfamily is.
        return (flags & CXNode::Design) != 0 && subFamily != kUngroupedSubFamily && subFamily != kBroadcastSubFamily;
    default:
        return true;
    }
}

bool CXListRules::ShouldApply(const std::string& typed, const std::string& original)
{
    return CXTreeRename::ShouldApply(typed, original);
}

CXListRules::CommandState CXListRules::StateOf(uint32_t command, const CommandFacts& facts)
{
    CommandState state;
    if (command == kUp) {
        // A shown node at level 3 still enables the command, one at level 4 does not, and neither
        // does a node that is gone.
        state.enabled = facts.liveApplicationMode != 1 && facts.shownAlive && facts.shownLevel <= kMostEnabledLevel;
    } else if (command == kBack) {
        state.enabled = !facts.pathEmpty && facts.pathHasDistinctEnds;
    } else if (IsViewMode(command)) {
        state.checked = command == facts.viewMode;
        // The mode already shown is checked and disabled, so just the other modes can be chosen.
        state.enabled = !state.checked;
    }
    // A command that matched no branch leaves with both states off.
    return state;
}

int CXListRules::IconSizeOf(uint32_t viewMode)
{
    switch (viewMode) {
    case kReportView:
    case kListView:
    case kIconView16:
        return 16;
    case kIconView16 + 1:
        return 32;
    case kIconView16 + 2:
        return 64;
    case kIconView128:
        return 128;
    default:
        return 0;
    }
}

bool CXListRules::AcceptsDrag(int32_t liveApplicationMode, bool hasObjectRefs)
{
    return liveApplicationMode == 0 && hasObjectRefs;
}

uint32_t CXListRules::DragTarget(uint32_t rowRef, uint32_t shownRef)
{
    return rowRef != 0 ? rowRef : shownRef;
}

uint32_t CXListRules::PasteTarget(const std::vector<uint32_t>& selectedRefs, uint32_t shownRef)
{
    // With 8 and 9 selected the answer is 0, with 8 alone it is 8, and with none it is the shown
    // node.
    if (selectedRefs.size() > 1)
        return 0;
    return selectedRefs.empty() ? shownRef : selectedRefs.front();
}
