/*
 * Builds the context-menu entries of a node by appending pairs of command id and text id to a
 * list. The process state is copied once into a Context, and the decisions then rest on that copy
 * and on the node itself. GetMenuItems holds the global node lock, resolves each reference and
 * passes the node to the overload that takes a Context. That overload sets the menu order:
 * editing, hardware, upload and expert entries, then the nested groups, with separators between
 * the blocks.
 */
#include "ui/shell/MenuHelper.h"

#include <utility>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/GridViewState.h"
#include "ui/kit/ObjectRefs.h"

namespace {
constexpr const char* kModule = "MenuHelper";

// The modes are compared with >=, so each is a threshold: 0x10000000 also passes the tests for
// 0x8000000 and 0x4000000, while the default 0x1000000 passes none of them.
constexpr uint32_t kUserMode2 = 0x4000000;
constexpr uint32_t kUserMode3 = 0x8000000;
constexpr uint32_t kUserMode4 = 0x10000000;

constexpr uint32_t kFamilyRoot = 3;
constexpr uint32_t kFamilyGroupsRoot = 11;
constexpr uint32_t kFamilyGroup = 12;
constexpr uint32_t kFamilyRouter = 17;
constexpr uint32_t kSubFamilyColourTempSequencer = 56;
constexpr uint32_t kSubFamilyColour = 91;

constexpr uint32_t kStatusMissing = 0x4;
constexpr uint32_t kLogicOption = 1u << 16;
constexpr uint32_t kGroupToolsOption = 1u << 19;

// The static is built on the first call, so a query can be installed before this file's other code
// has run. It starts as an empty function.
CMenuHelper::ClipboardQuery& ClipboardQueryHook()
{
    static CMenuHelper::ClipboardQuery query;
    return query;
}

void Add(std::vector<MenuItem>& items, int32_t commandId, int32_t textId)
{
    items.emplace_back(commandId, textId);
}

void AddSeparator(std::vector<MenuItem>& items)
{
    items.push_back(MenuItem::Separator());
}

// With several nodes selected this stops after its separator, so the entries below that point need
// a single selection.
void AddEditingItems(const CXNode& node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag,
                     const CMenuHelper::Context& context)
{
    if (node.GetSubFamily() == kSubFamilyColourTempSequencer && single)
        Add(items, 51516, 2536);
    Add(items, 57634, 1642);
    if (context.clipboardHasData)
        Add(items, 57637, 1644);
    if (node.IsDeletable())
        Add(items, 51815, 593);
    AddSeparator(items);
    if (!single)
        return;
    // A group shown in a tree or list is not renamed from here.
    if (node.IsEditable() && !(callerFlag == 1 && node.IsGroup()))
        Add(items, 51817, 595);
    if (node.IsBusy() && !context.sceneContext)
        Add(items, 51603, 65);
    if (context.userMode >= kUserMode4 && node.GetSubFamily() == kSubFamilyColour)
        Add(items, 51933, 591);
}

void AddHardwareItems(const CXNode& node, std::vector<MenuItem>& items, const CMenuHelper::Context& context)
{
    if (context.userMode >= kUserMode4 && node.CanBeScanned())
        Add(items, 51604, 594);
    if (node.IsOnlineHardware()) {
        AddSeparator(items);
        // States 1 and 2 offer 51602 in place of 51605, so the menu never holds both.
        if (context.identifyState == 1 || context.identifyState == 2)
            Add(items, 51602, 592);
        else
            Add(items, 51605, 1986);
    }
    // The whole block needs a nonzero emergency state and a device that is present. If either
    // fails, a node that supports the tests still gets 51875 alone, for example with state 0.
    if (node.GetEmergencyState() != 0 && !node.IsDeviceMissing()) {
        AddSeparator(items);
        if (node.SupportsEmergencyTests())
            Add(items, 51875, 657);
        Add(items, 51876, 658);
        Add(items, 51877, 659);
        Add(items, 51878, 1059);
        Add(items, 51879, 1057);
        Add(items, 51880, 1056);
        Add(items, 51881, 1061);
    } else if (node.SupportsEmergencyTests()) {
        AddSeparator(items);
        Add(items, 51875, 657);
    }
}

void AddUploadItems(const CXNode& node, std::vector<MenuItem>& items)
{
    if (node.IsUploadable())
        Add(items, 51705, 1948);
    // Exactly one of 51709 and 51710 is added, depending on whether the node has a partner.
    if (node.GetMatchedNode() == nullptr)
        Add(items, 51709, 1949);
    else
        Add(items, 51710, 1958);
    if (node.NeedsCreate())
        Add(items, 51711, 1960);
    AddSeparator(items);
}

void AddNestedGroups(const CXNode& node, std::vector<MenuItem>& items, const CMenuHelper::Context& context)
{
    const uint32_t family = node.GetFamily();
    if (family == kFamilyRoot || family == kFamilyRouter) {
        Add(items, 51519, 942);
        if ((context.optionWord1 & kLogicOption) != 0)
            Add(items, 51545, 2933);
        AddSeparator(items);
    }
    if (family == kFamilyGroupsRoot || family == kFamilyGroup) {
        if ((context.optionWord1 & kGroupToolsOption) != 0)
            Add(items, 51519, 942);
        AddSeparator(items);
    }
}
} // namespace

CMenuHelper::Context CMenuHelper::Context::FromProcess()
{
    const CApplicationState& app = GetApplicationState();
    const GridViewState& views = GetGridViewState();
    Context context;
    context.userMode = app.GetUserMode();
    context.applicationMode = app.GetLiveApplicationMode();
    context.optionWord1 = GetSystemOptions().GetMorePreferences();
    context.sceneContext = views.sceneContextFlag;
    context.identifyState = GetGridViewState().identifyState;
    const ClipboardQuery& query = ClipboardQueryHook();
    // An empty std::function tests false, and the && then keeps it from being called, which would
    // throw.
    context.clipboardHasData = query && query();
    return context;
}

void CMenuHelper::SetClipboardQuery(ClipboardQuery query)
{
    ClipboardQueryHook() = std::move(query);
}

void CMenuHelper::GetMenuItems(const std::vector<uint32_t>& objectRefs)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CMenuHelper::GetMenuItems");
    // One snapshot serves the whole selection, so all nodes are judged by the same modes and
    // options.
    const Context context = Context::FromProcess();
    for (uint32_t ref : objectRefs) {
        CXNode* node = ObjectRefs::Resolve(ref);
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        GetNodeMenuItems(node, true, ContextMenuItems(), 0, context);
    }
}

void CMenuHelper::GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag)
{
    // Takes a fresh snapshot but no lock.
    GetNodeMenuItems(node, single, items, callerFlag, Context::FromProcess());
}

void CMenuHelper::GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag,
                                   const Context& context)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (context.applicationMode == 0)
        AddEditingItems(*node, single, items, callerFlag, context);
    // A live node marked missing offers no hardware commands.
    if (single && node->IsLive() && (node->GetNodeStatus() & kStatusMissing) == 0)
        AddHardwareItems(*node, items, context);
    if (single && !context.sceneContext && node->GetLogicKind() == 0) {
        AddSeparator(items);
        Add(items, 51635, 590);
    }
    // Items the caller had in the list before the call count here too, so a node that added
    // nothing so far can still get a separator.
    if (!items.empty())
        AddSeparator(items);
    // The node's own partner is not asked: its ancestors must be matched.
    if (node->IsMatched(true))
        AddUploadItems(*node, items);
    if (single) {
        if (context.userMode >= kUserMode3) {
            if (node->AllowsExpertCommands())
                Add(items, 51522, 288);
            Add(items, 52041, 2936);
        }
        if (!items.empty())
            AddSeparator(items);
        Add(items, 51446, 1988);
    }
    // Unlike the block above, this also runs for a multiple selection.
    if (context.userMode >= kUserMode2) {
        AddSeparator(items);
        AddNestedGroups(*node, items, context);
    }
}
