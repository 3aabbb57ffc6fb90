/*
 * Turns a snapshot of a tree node and the display context into what the tree shows: label,
 * emphasis, image and flags. DressItem is the combined path and passes the same snapshot to
 * BuildLabel and GetEmphasis, so both parts describe one moment. GetUploadStatusClass stands apart
 * and sorts the match state into a class number. Nothing is kept between calls.
 */
#include "ui/trees/TreeItemLook.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

namespace {

constexpr uint32_t kUserMode4 = 0x4000000;
constexpr uint32_t kUserModeTop = 0x10000000;
constexpr uint32_t kRootSubFamily = 1;
constexpr uint32_t kRouterSubFamily = 3;
constexpr uint32_t kConditionFamily = 9;
constexpr uint32_t kGroupFamily = 12;

// vsnprintf returns the length the whole text would need, not what it wrote, so the append is
// capped at 95 characters. A longer piece is cut, and a negative result appends nothing.
__attribute__((format(printf, 2, 3))) void AppendFormat(std::string& text, const char* format, ...)
{
    char buffer[96];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0)
        text.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

// The same three states that GetUploadStatusClass maps to class 3 or 1.
bool InAmberState(uint32_t m)
{
    return m == 2 || m == 4 || m == 6;
}

} // namespace

CTreeItemLook::Dress CTreeItemLook::DressItem(const TreeItemFacts& node, const TreeLookContext& context)
{
    Dress dress;
    dress.joinsBlinkingList = node.hasPendingState && node.isParent;
    dress.label = BuildLabel(node, context);
    dress.emphasis = GetEmphasis(node, context);
    dress.image = node.imageIndex;
    dress.sortsSiblings = node.parentIsConditionsContainer;
    return dress;
}

std::string CTreeItemLook::BuildLabel(const TreeItemFacts& node, const TreeLookContext& context)
{
    std::string label = node.fullName;
    const uint32_t mode = context.userMode;
    // The counters that the top level always sees and level 4 sees with Shift.
    const bool detailed = mode >= kUserModeTop || (mode >= kUserMode4 && context.shiftHeld);

    if (node.isParent) {
        if (node.subFamily == kRootSubFamily) {
            if (!node.isSystemRoot) {
                ReportAssert(kAssertSource, __LINE__);
            } else {
                // With childCount 3 and 5 remembered, the label gains " [RC:3][LRC:5]" in every
                // user mode; with 5 and 5 it does so only when detailed.
                const uint32_t rc = node.childCount;
                const uint32_t lrc = node.rememberedRouterCount;
                // A workgroup that lost or gained routers shows it at every level.
                if (lrc != rc || detailed)
                    AppendFormat(label, " [RC:%u][LRC:%u]", rc, lrc);
            }
        } else if (detailed) {
            // A live, cached, non-design node with 4 children and 2 routers gains " [CC:4]
            // [EC:2][C]".
            AppendFormat(label, " [CC:%u]", node.childCount);
            if (node.isLive && (node.nodeFlags & CXNode::Design) == 0) {
                AppendFormat(label, " [EC:%u]", node.routerCount);
                label += (node.nodeFlags & CXNode::Cached) != 0 ? "[C]" : "[NC]";
            }
        } else if (mode >= kUserMode4) {
            // Reached only without the detailed counters, so from 0x4000000 to just below the top
            // mode with Shift up: 4 children give " (4)".
            AppendFormat(label, " (%u)", node.childCount);
        }
    }

    if (node.subFamily == kRouterSubFamily && node.isRouter && node.isLive && mode >= kUserModeTop &&
        context.spaceHeld)
        AppendFormat(label, "[ARE's:%u][FRE's:%u][HC-R:%08x]", node.areCount, node.freCount,
                     node.routingEntriesWord);
    return label;
}

bool CTreeItemLook::ShowsEmphasis(const TreeLookContext& context)
{
    return context.emphasisSwitch && context.userMode >= kUserMode4;
}

// An engaged result with default values is not the same as nullopt: it asks for plain black on
// white, which clears an earlier emphasis, while nullopt leaves the item untouched.
std::optional<CTreeItemLook::Emphasis> CTreeItemLook::GetEmphasis(const TreeItemFacts& node,
                                                                  const TreeLookContext& context)
{
    if (!ShowsEmphasis(context))
        return std::nullopt;
    Emphasis emphasis;
    if (node.isLoadOrControlDevice) {
        // Ungrouped devices stand out: they react to no group command.
        emphasis.bold = node.isUngrouped;
    } else if (node.family == kConditionFamily) {
        if (node.childCount > 0)
            emphasis.textColour = node.conditionMet ? kGreen : kRed;
        else
            emphasis.bold = true;
    } else if (node.family == kGroupFamily) {
        // A group that several cluster entries claim.
        if (node.clusterEntries.size() > 1) {
            emphasis.bold = true;
            emphasis.textColour = kRed;
        }
    }
    // Tested apart from the family rules, so a group can have red text on amber.
    if (InAmberState(node.matchState))
        emphasis.backColour = kAmber;
    return emphasis;
}

// State 4 gives 3 when uploadable and 1 otherwise. A state outside 0 to 14 gives 13, which the
// tooltip takes as no class.
uint32_t CTreeItemLook::GetUploadStatusClass(const TreeItemFacts& node)
{
    switch (node.matchState) {
    case 0:
    case 1:
        return 0;
    case 2:
    case 4:
    case 6:
        return node.uploadable ? 3 : 1;
    case 3:
    case 5:
    case 7:
        // Tested first because the equality flag counts only when there is a matched node.
        if (!node.hasMatchedNode)
            return 11;
        return node.matchedConfigurationEqual ? 7 : 5;
    case 8:
    case 9:
    case 10:
        return node.uploadable ? 4 : 2;
    case 11:
        return 9;
    case 12:
    case 13:
        return 1;
    case 14:
        return 2;
    default:
        return 13;
    }
}
