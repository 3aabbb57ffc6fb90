/*
 * Decides whether one tree node may be copied onto another, asks the user where needed, carries
 * the copy out and reports what stopped it. CopyNodeOntoNode confirms, looks up the rule for the
 * pair of families and runs it; several rules call it again for children, so a paste can walk down
 * the tree in recursion. The PasteContext, passed by reference, carries the user's answers through
 * the levels. Refusals are left in NodeCopier's last error, which ReportCopyFailure turns into a
 * notice and then clears. The rules undo nothing: a refusal part way leaves the copies made before
 * it.
 */
#include "ui/trees/ClipboardRules.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/UserDialogs.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/ClipboardRules.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/Gtin.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "ui/trees/NodeCopier.h"

namespace {

#include "products/sample/MakerCompanyPrefix.inc"

enum class RouterRole { A, B, C };

struct RouterProductGtin {
    RouterRole role;
    uint32_t itemReference;
};

// The macro turns each line of the included list into one row: role A with item 5 becomes
// {RouterRole::A, 5}.
constexpr RouterProductGtin kRouterProductGtins[] = {
#define ROUTER_PRODUCT_GTIN(role, item) {RouterRole::role, item},
#include "products/sample/RouterProductGtins.inc"
#undef ROUTER_PRODUCT_GTIN
};

// The first row for the role counts. Every role used below needs one, since 0 is also what GtinOf
// gives a node without a GTIN and would then match it.
uint64_t RouterGtin(RouterRole role)
{
    for (const RouterProductGtin& entry : kRouterProductGtins) {
        if (entry.role == role)
            return CGtin::Compose(kMakerCompanyPrefix, entry.itemReference).GetValue();
    }
    return 0;
}

// The preference bits of the "More Preferences" word.
constexpr uint32_t kCopyConfirmationBit = 0x100000;  // bit 20: ask before copying onto nodes
constexpr uint32_t kCopyFailureReportBit = 0x20000;  // bit 17: copy failures in a message box
// The application state's option bit that keeps every question of these rules away.
constexpr uint32_t kOptionQuiet = 0x200000;           // bit 21
// The type of the user notifications of pastes and drops.
constexpr uint32_t kPasteNotification = 40;

// Language texts.
constexpr uint32_t kCopyButton = 3156;
constexpr uint32_t kCopyDoNotAskButton = 3162;
constexpr uint32_t kDoNotCopyButton = 1794;
constexpr uint32_t kAddressTakenQuestion = 2998;
constexpr uint32_t kReplaceButton = 3008;
constexpr uint32_t kAddNewButton = 3009;
constexpr uint32_t kReplaceAllButton = 3010;
constexpr uint32_t kAddNewAllButton = 3011;
constexpr uint32_t kCloseButton = 1791;
constexpr uint32_t kCloseDoNotShowButton = 3088;
constexpr uint32_t kNoCopyMade = 3158;
constexpr uint32_t kIncompatibleTarget = 3184;

// Answers of the questions.
constexpr int32_t kAnswerYes = 6;
constexpr int32_t kAnswerNo = 7;
constexpr int32_t kAnswerCancel = 2;
// Shares its value with kAnswerForAll, so the two must not be offered in one question.
constexpr int32_t kAnswerDoNotAskAgain = 512;
// Replace, add new and for all are separate bits, so a button can combine them: replace all is 128
// | 512 = 640, add new all is 256 | 512 = 768.
constexpr int32_t kAnswerReplace = 128;
constexpr int32_t kAnswerAddNew = 256;
constexpr int32_t kAnswerForAll = 512;

// Field 1 holds a node's product GTIN.
constexpr unsigned kGtinField = 1;

// Relaxed order is enough for this one number: no other data is published through it. 0 means no
// groups list is known.
std::atomic<uint32_t> g_GroupsListSource{0};

std::string Text(uint32_t id)
{
    return GetLang().GetText(id);
}

bool IsQuiet()
{
    return (GetApplicationState().GetOptionBits() & kOptionQuiet) != 0;
}

bool HasPreference(uint32_t mask)
{
    return (GetSystemOptions().GetMorePreferences() & mask) != 0;
}

// Rewrites the whole word with one bit changed, so the other preferences in it survive: clearing
// 0x20000 in 0x120000 leaves 0x100000. The running options and the user profile are set together
// to keep them alike.
void SetPreference(uint32_t mask, bool on)
{
    SystemOptions& options = GetSystemOptions();
    const uint32_t word = on ? options.GetMorePreferences() | mask : options.GetMorePreferences() & ~mask;
    options.SetMorePreferences(word);
    GetUserProfile().SetUInt("More Preferences", word, false);
}

// A node without a GTIN field counts as one without a GTIN.
uint64_t GtinOf(const CXNode* node)
{
    // The GTIN is taken as an 8-byte value, so a shorter field is not read.
    if (node == nullptr || !node->HasField(kGtinField) || node->GetFieldLength(kGtinField) < 8)
        return 0;
    return node->GetGTIN();
}

// Returns a list of its own, so a loop over it does not see children added by the copying inside
// the loop. A null node, or one that is no container, gives an empty list.
std::vector<CXNode*> ChildrenOf(const CXNode* node)
{
    std::vector<CXNode*> children;
    if (const auto* parent = dynamic_cast<const CXParent*>(node))
        parent->GetChildren(children);
    return children;
}

bool IsContainer(const CXNode* node)
{
    return dynamic_cast<const CXParent*>(node) != nullptr;
}

CXNode* ChildAt(const CXNode* node, uint32_t address)
{
    const auto* parent = dynamic_cast<const CXParent*>(node);
    return parent != nullptr && parent->GetChildList() != nullptr ? parent->GetChildNode(address) : nullptr;
}

std::string NameOf(const CXNode* node)
{
    return node != nullptr ? node->GetName(0) : std::string();
}

// An empty result makes BuildCopyConfirmationText choose a wording without the router, so a name
// of blanks alone is trimmed down to that case.
std::string RouterNameOf(const CXNode* node)
{
    // A node outside every tree has no router.
    if (node == nullptr || node->GetRootNode() == nullptr)
        return {};
    std::string name = NameOf(node->GetRouterNode());
    return TrimString(name, " \t\r\n");
}

// The message box of a refusal, while the preference allows it: its second
// button turns the preference off for good.
void ShowFailureBox(const std::string& text)
{
    const int32_t answer = GetUserDialogs().AskButtons(
        text, {{Text(kCloseButton), kAnswerCancel}, {Text(kCloseDoNotShowButton), kAnswerDoNotAskAgain}},
        kAnswerCancel);
    if (answer != kAnswerCancel)
        SetCopyFailureReport(false);
}

// Each child of the source onto the target, stopping at the first refusal.
bool EachChildOnto(CXNode* source, CXNode* target, PasteContext& context)
{
    for (CXNode* child : ChildrenOf(source)) {
        if (!CopyNodeOntoNode(child, target, context))
            return false;
    }
    return true;
}

// A container counts as empty when it holds nothing but a router's built-in
// entries: every router has them from the factory, and they are never copied onto.
bool HoldsOnlyBuiltIns(const CXNode* container)
{
    // True also for no children at all, and so for a node that is no container; PasteIntoEmpty
    // tests IsContainer first for that reason.
    const std::vector<CXNode*> children = ChildrenOf(container);
    return std::all_of(children.begin(), children.end(), [](const CXNode* child) { return child->IsOutOfBoxItem(); });
}

// A child of a copied container that the copy leaves out: a container that the
// rules copy onto no container of its kind (a router's groups, whose records
// follow the memberships of the nodes copied), and a child whose counterpart
// in the target is one of the target's built-in entries.
bool LeftOutOfCopy(const CXNode* child, const CXNode* target)
{
    // Used by both the check in RouterTakesChildrenOf and the copying in CopyChildrenInto, so that
    // both pass over the same children.
    const auto family = static_cast<int32_t>(child->GetFamily());
    if (IsContainer(child) && !LookupClipboardRule(family, family))
        return true;
    const CXNode* counterpart = ChildAt(target, child->GetID());
    return counterpart != nullptr && counterpart->IsOutOfBoxItem();
}

// Whether every child of the source router can go onto the target router
// before anything is copied: a line or list of entries goes onto the target's
// container of its kind at its address, which must be empty, or where the
// target has none, into a new one the target's product can take. Sets the
// refusal and answers false when one cannot.
bool RouterTakesChildrenOf(const CXNode* source, const CXNode* target)
{
    for (const CXNode* child : ChildrenOf(source)) {
        if (LeftOutOfCopy(child, target))
            continue;
        const CXNode* counterpart = ChildAt(target, child->GetID());
        // Without a counterpart the copy has to add a new child, so only the target's ability to
        // take this family counts.
        if (counterpart == nullptr) {
            if (!target->CanAddChildType(child->GetFamily())) {
                NodeCopier::Refuse(NodeCopier::kNotSameSubtype, "Target not the same subtype");
                return false;
            }
            continue;
        }
        if (counterpart->GetFamily() != child->GetFamily()) {
            NodeCopier::Refuse(NodeCopier::kNotSameSubtype, "Target not the same subtype");
            return false;
        }
        const auto family = static_cast<int32_t>(child->GetFamily());
        const std::optional<CopyRule> rule = LookupClipboardRule(family, family);
        // Only the rule that demands an empty target is tested here; a counterpart under another
        // rule is left to that rule's own checks. A missing rule compares unequal to any value, so
        // the optional needs no test of its own.
        if (rule == CopyRule::PasteIntoEmpty && !HoldsOnlyBuiltIns(counterpart)) {
            NodeCopier::Refuse(NodeCopier::kTargetNotEmpty, "Target not empty");
            return false;
        }
    }
    return true;
}

bool RunRule(CopyRule rule, CXNode* source, CXNode* target, PasteContext& context)
{
    switch (rule) {
    case CopyRule::PasteIntoEmpty: return PasteIntoEmpty(source, target, context);
    case CopyRule::PasteWithIdCheck: return PasteWithIdCheck(source, target, context);
    case CopyRule::PasteNodeOntoNode: return PasteNodeOntoNode(source, target, context);
    case CopyRule::PasteSameProduct: return PasteSameProduct(source, target, context);
    case CopyRule::PasteAsChild: return PasteAsChild(source, target, context);
    case CopyRule::PasteBracketWithTerms: return PasteBracketWithTerms(source, target, context);
    case CopyRule::PasteBracketTree: return PasteBracketTree(source, target, context);
    }
    return false;
}

} // namespace

const uint64_t RouterProductA = RouterGtin(RouterRole::A);
const uint64_t RouterProductB = RouterGtin(RouterRole::B);
const uint64_t RouterProductC = RouterGtin(RouterRole::C);

void SetGroupsListSource(uint32_t sourceId)
{
    g_GroupsListSource.store(sourceId, std::memory_order_relaxed);
}

uint32_t GetGroupsListSource()
{
    return g_GroupsListSource.load(std::memory_order_relaxed);
}

bool CanCopyNodeOntoNode(const CXNode* source, const CXNode* target, uint32_t sourceWindow)
{
    if (source == nullptr || target == nullptr || source == target)
        return false;
    const uint32_t groupsList = GetGroupsListSource();
    // Out of the groups list's window only groups may be copied. A stored id of 0 switches the
    // test off, since a source window of 0 would otherwise match it.
    if (groupsList != 0 && sourceWindow == groupsList && source->GetSubFamily() != SF_Group)
        return false;
    const auto sourceFamily = static_cast<int32_t>(source->GetFamily());
    const auto targetFamily = static_cast<int32_t>(target->GetFamily());
    // The table is asked target first, then source; swapping them would ask about the opposite
    // copy.
    if (!LookupClipboardRule(targetFamily, sourceFamily))
        return false;
    switch (sourceFamily) {
    case NF_DaliSubnet:
        // A subnet with ID 1 is turned down by a RouterProductC target, while ID 0 passes; on
        // other targets the ID is not looked at. PasteNodeOntoNode makes product tests of its own
        // when copying, so a change here belongs there as well.
        return GtinOf(target) != RouterProductC || source->GetID() == 0;
    case NF_RVoxSubnet:
    case NF_DMXSubnet:
        return targetFamily != NF_Router || GtinOf(target) == RouterProductB;
    case NF_Router:
        // Two routers without a GTIN must not count as the same product, hence the test for 0
        // before the comparison.
        return targetFamily != NF_Router || (GtinOf(source) != 0 && GtinOf(source) == GtinOf(target));
    default:
        return true;
    }
}

bool CopyNodeOntoNode(CXNode* source, CXNode* target, PasteContext& context)
{
    if (source == nullptr || target == nullptr) {
        NodeCopier::Refuse(NodeCopier::kParameterError, "Parameter error");
        return false;
    }
    // Once confirmed, the flag stays in the context, so the calls made from here for child nodes
    // do not ask again. A no returns without recording a refusal.
    if (!context.skipConfirmation && !context.confirmed) {
        context.confirmed = ConfirmCopyNodeOntoNode(source, target, context);
        if (!context.confirmed)
            return false;
    }
    if (source == target && !context.asNewCopy) {
        NodeCopier::Refuse(NodeCopier::kSameNode, "Source and target are the same");
        return false;
    }
    const std::optional<CopyRule> rule =
        LookupClipboardRule(static_cast<int32_t>(target->GetFamily()), static_cast<int32_t>(source->GetFamily()));
    // No refusal is recorded for a pair without a rule; if no error is pending, ReportCopyFailure
    // falls back to its general text.
    if (!rule)
        return false;
    return RunRule(*rule, source, target, context);
}

bool ConfirmCopyNodeOntoNode(const CXNode* source, const CXNode* target, PasteContext& context)
{
    if (!IsCopyConfirmationOn())
        return true;
    const std::string text = BuildCopyConfirmationText(source, target, context.count, context.asNewCopy);
    if (IsQuiet())
        return true;
    const int32_t answer = GetUserDialogs().AskButtons(text,
                                                       {{Text(kCopyButton), kAnswerYes},
                                                        {Text(kCopyDoNotAskButton), kAnswerDoNotAskAgain},
                                                        {Text(kDoNotCopyButton), kAnswerNo}},
                                                       kAnswerCancel);
    switch (answer) {
    case kAnswerYes: return true;
    case kAnswerDoNotAskAgain: SetCopyConfirmation(false); return true;
    // No, and a question closed without a button: nothing is copied.
    default: return false;
    }
}

std::string BuildCopyConfirmationText(const CXNode* source, const CXNode* target, uint32_t count, bool asNewCopy)
{
    const std::string s = NameOf(source);
    const std::string t = NameOf(target);
    const std::string p = target != nullptr ? NameOf(target->GetParent()) : std::string();
    const std::string rs = RouterNameOf(source);
    const std::string rt = RouterNameOf(target);
    const bool bothRouters = !rs.empty() && !rt.empty();
    const auto format = [](uint32_t id, std::initializer_list<std::string> values) {
        return FillTextFormats(Text(id), values);
    };

    // With several nodes no single source can be named, so only the target, and its router when
    // known, goes into the text.
    if (count >= 2)
        return rt.empty() ? format(3173, {t}) : format(3174, {t, rt});
    switch (source != nullptr ? source->GetFamily() : static_cast<uint32_t>(NF_None)) {
    case NF_DaliSubnet:
    case NF_RVoxSubnet:
    case NF_DMXSubnet:
        return bothRouters ? format(3172, {s, rs, t, rt}) : format(3171, {s, t});
    case NF_RouterEntry:
    case NF_ConditionBracket:
    case NF_ConditionTerm:
    case NF_SchedulerEntry:
        if (asNewCopy)
            return p.empty() ? format(3180, {s}) : format(3179, {s, p});
        // A copy onto an entry, rather than a new one beside it, is worded like a copy between the
        // containers.
        [[fallthrough]];
    case NF_RouterRoot:
    case NF_ConditionRoot:
    case NF_GroupsRoot:
    case NF_SchedulerRoot:
        return bothRouters ? format(3177, {s, rs, t, rt}) : format(3178, {s, t});
    case NF_Router:
        return format(3170, {s, t});
    default:
        return bothRouters ? format(3176, {s, rs, t, rt}) : format(3175, {s, t});
    }
}

void ReportCopyFailure(bool notify, bool partial)
{
    const uint32_t error = NodeCopier::LastCopyError();
    // Closing the address question part way leaves error 0 with partial true, so neither
    // notification nor box appears. Error 0 with partial false sends kNoCopyMade as a notification
    // if notify is set, but opens no box.
    const std::string text = Text(error != 0 ? error : kNoCopyMade);
    // An action that stopped part way without a refusal (an address question
    // closed) did copy something: it is not reported as having copied nothing.
    if (notify && (error != 0 || !partial))
        GetUserNotifications().Notify(kPasteNotification, text.c_str());
    if (error != 0 && IsCopyFailureReportOn())
        ShowFailureBox(text);
    // Cleared so that the next action does not report this refusal again.
    NodeCopier::SetLastCopyError(0);
}

void ReportIncompatibleTarget(const CXNode* target)
{
    ReportIncompatibleTargetNamed(NameOf(target));
}

void ReportIncompatibleTargetNamed(const std::string& targetName)
{
    const std::string text = FillTextFormat(Text(kIncompatibleTarget), targetName);
    GetUserNotifications().Notify(kPasteNotification, text.c_str());
    if (!IsQuiet() && IsCopyFailureReportOn())
        ShowFailureBox(text);
}

bool PasteIntoEmpty(CXNode* source, CXNode* target, PasteContext& context)
{
    if (IsContainer(target) && HoldsOnlyBuiltIns(target))
        return PasteNodeOntoNode(source, target, context);
    NodeCopier::Refuse(NodeCopier::kTargetNotEmpty, "Target not empty");
    return false;
}

bool PasteWithIdCheck(CXNode* source, CXNode* target, PasteContext& context)
{
    // Null nodes go straight on, because PasteNodeOntoNode records the parameter error for them.
    if (source == nullptr || target == nullptr)
        return PasteNodeOntoNode(source, target, context);
    // The node would be dropped into the container it already sits in, at its own address.
    if (IsContainer(target) && ChildAt(target, source->GetID()) == source) {
        NodeCopier::Refuse(NodeCopier::kSameNode, "Dragged and Target Nodes are the same, aborting");
        return false;
    }
    if (NodeCopier::IsIdInUse(source, target)) {
        if (GetApplyToAll()) {
            // The answer given for all stands for every later copy of the
            // action, also where the caller made a fresh context.
            context.replaceExisting = GetApplyToAllReplaces();
        } else {
            const std::string text = FillTextFormat(Text(kAddressTakenQuestion), source->GetNameAtAddress());
            std::vector<DialogButton> buttons;
            if (context.count < 2) {
                buttons = {{Text(kReplaceButton), kAnswerReplace},
                           {Text(kAddNewButton), kAnswerAddNew},
                           {Text(kCloseButton), kAnswerCancel}};
            } else {
                buttons = {{Text(kReplaceButton), kAnswerReplace},
                           {Text(kReplaceAllButton), kAnswerReplace | kAnswerForAll},
                           {Text(kAddNewButton), kAnswerAddNew},
                           {Text(kAddNewAllButton), kAnswerAddNew | kAnswerForAll},
                           {Text(kCloseButton), kAnswerCancel}};
            }
            const int32_t answer = GetUserDialogs().AskButtons(text, buttons, kAnswerCancel);
            // Closing the question ends the copy without a refusal: the error is set to 0, and the
            // false result alone stops the callers' loops.
            if (answer == kAnswerCancel) {
                NodeCopier::SetLastCopyError(0);
                return false;
            }
            // Replace all, 640, has bits 128 and 512 set: replaceExisting and forAll are both
            // true. Add new all, 768, gives false and true; plain add new, 256, gives false for
            // both.
            context.replaceExisting = (answer & kAnswerReplace) != 0;
            const bool forAll = (answer & kAnswerForAll) != 0;
            SetApplyToAll(forAll);
            if (forAll)
                RememberApplyToAllReplaces(context.replaceExisting);
        }
    }
    return PasteNodeOntoNode(source, target, context);
}

bool PasteSameProduct(CXNode* source, CXNode* target, PasteContext& context)
{
    const uint64_t gtin = GtinOf(source);
    // A source without a GTIN passes this test and is judged by its subfamily below. A source with
    // one needs the very same number, so a target without a GTIN is refused too.
    if (gtin != 0 && gtin != GtinOf(target)) {
        NodeCopier::Refuse(NodeCopier::kNotSameSubtype, "Target not the same subtype");
        return false;
    }
    // Generic kinds carry no GTIN: another kind of gear (a ballast onto an LED
    // driver) fits no more than another product does. The copy engine would
    // only try to add the source under a device that holds no such child,
    // and the user would learn nothing but that the copy failed.
    if (source != nullptr && target != nullptr && source->GetSubFamily() != target->GetSubFamily() &&
        ChildAt(target, source->GetID()) == nullptr && !target->CanAddChildType(source->GetFamily())) {
        // Reached only when three things hold together: the subfamilies differ, the target has no
        // child at the source's address, and it cannot take one of that family. If any of them
        // fails, the decision is left to the copy engine.
        NodeCopier::Refuse(NodeCopier::kNotSameSubtype, "Target not the same subtype");
        return false;
    }
    return NodeCopier::CopyNodeInto(source, target, context) != nullptr;
}

bool PasteAsChild(CXNode* source, CXNode* target, PasteContext& context)
{
    return NodeCopier::CopyNodeInto(source, target, context) != nullptr;
}

bool PasteBracketWithTerms(CXNode* source, CXNode* target, PasteContext& context)
{
    CXNode* copy = NodeCopier::CopyNodeInto(source, target, context);
    if (copy != nullptr && IsContainer(source)) {
        // Terms go under the new bracket, one level deep and without a rule lookup. The result
        // depends on the bracket alone, and a refused term does not stop the others.
        for (CXNode* child : ChildrenOf(source))
            NodeCopier::CopyNodeInto(child, copy, context);
        return true;
    }
    if (NodeCopier::LastCopyError() == 0)
        NodeCopier::Refuse(NodeCopier::kParameterError, "Parameter error");
    return false;
}

bool PasteBracketTree(CXNode* source, CXNode* target, PasteContext& context)
{
    CXNode* copy = NodeCopier::CopyNodeInto(source, target, context);
    // A bracket that could not be copied reports its refusal, and its terms
    // have nowhere to go.
    if (copy == nullptr)
        return false;
    // Each copy becomes the target for the next level, so nested brackets keep their depth. A
    // refused child leaves out its own subtree while its siblings still go on; true says only that
    // the source itself was copied.
    for (CXNode* child : ChildrenOf(source))
        PasteBracketTree(child, copy, context);
    return true;
}

bool CopyNodeTree(CXNode* source, CXNode* target, PasteContext& context)
{
    CXNode* copy = NodeCopier::CopyNodeInto(source, target, context);
    // Without the copy nothing was made: its refusal stands.
    if (copy == nullptr)
        return false;
    // Unlike in PasteBracketTree, the children go through the rule table again, and the first
    // refusal ends the copy.
    for (CXNode* child : ChildrenOf(source)) {
        if (!CopyNodeOntoNode(child, copy, context))
            return false;
    }
    return true;
}

bool CopyChildrenInto(CXNode* source, CXNode* target, PasteContext& context)
{
    // The container's own settings first.
    NodeCopier::CopyNodeInto(source, target, context);
    for (CXNode* child : ChildrenOf(source)) {
        if (LeftOutOfCopy(child, target))
            continue;
        // Two steps for each child: CopyNodeInto gives the node under the target, then
        // CopyNodeOntoNode applies the rule for the pair, which may bring over what lies beneath
        // it.
        CXNode* copy = NodeCopier::CopyNodeInto(child, target, context);
        // The copy engine's refusal says more than a missing target would.
        if (copy == nullptr || !CopyNodeOntoNode(child, copy, context))
            return false;
    }
    return true;
}

bool PasteNodeOntoNode(CXNode* source, CXNode* target, PasteContext& context)
{
    if (source == nullptr || target == nullptr) {
        NodeCopier::Refuse(NodeCopier::kParameterError, "Parameter error");
        return false;
    }
    // The target's family picks the case and the source's family the step within it. A pair that
    // breaks out of the switch has no step here and ends in the logic error at the bottom.
    const uint32_t sourceFamily = source->GetFamily();
    const uint32_t targetFamily = target->GetFamily();
    switch (targetFamily) {
    case NF_DaliSubnet:
    case NF_RVoxSubnet:
    case NF_DMXSubnet: {
        // The device family that belongs to this kind of subnet; a DALI subnet also takes
        // NF_DaliControl, the other two only their devices.
        const uint32_t device = targetFamily == NF_DaliSubnet   ? NF_DaliDevice
                                : targetFamily == NF_RVoxSubnet ? NF_RVoxDevice
                                                                : NF_DMXDevice;
        if (sourceFamily == targetFamily)
            return EachChildOnto(source, target, context);
        if (sourceFamily == device || (targetFamily == NF_DaliSubnet && sourceFamily == NF_DaliControl))
            return NodeCopier::CopyNodeInto(source, target, context) != nullptr;
        break;
    }
    case NF_Root:
        if (sourceFamily == NF_Root)
            return EachChildOnto(source, target, context);
        if (sourceFamily == NF_Router) {
            // The router is first made under the root, then given its contents by the rule for a
            // router onto a router.
            CXNode* copy = NodeCopier::CopyNodeInto(source, target, context);
            return copy != nullptr && CopyNodeOntoNode(source, copy, context);
        }
        // Any other source goes onto each child of the root in turn, up to the first refusal;
        // those done before it keep their copies.
        for (CXNode* router : ChildrenOf(target)) {
            if (!CopyNodeOntoNode(source, router, context))
                return false;
        }
        return true;
    case NF_RouterRoot:
    case NF_ConditionRoot:
    case NF_SchedulerRoot:
        if (sourceFamily == targetFamily)
            return CopyChildrenInto(source, target, context);
        break;
    case NF_Router: {
        const uint64_t gtin = GtinOf(target);
        auto* router = dynamic_cast<CXDomain*>(target);
        switch (sourceFamily) {
        case NF_DaliSubnet:
            if (gtin == RouterProductA || gtin == RouterProductB || (gtin == RouterProductC && source->GetID() == 0))
                return CopyNodeTree(source, target, context);
            NodeCopier::SetLastCopyError(NodeCopier::kNotSameSubtype);
            return false;
        case NF_RVoxSubnet:
        case NF_DMXSubnet:
            if (gtin == RouterProductB)
                return CopyNodeTree(source, target, context);
            NodeCopier::SetLastCopyError(NodeCopier::kNotSameSubtype);
            return false;
        case NF_RouterEntry:
            // An entry dropped on a router is sent on to the container for its kind. If the target
            // is no CXDomain, the null passed on is refused by CopyNodeOntoNode as a parameter
            // error. A confirmation already held in the context is not asked for again.
            return CopyNodeOntoNode(source, router != nullptr ? router->GetRoutingsContainer() : nullptr, context);
        case NF_ConditionBracket:
            return CopyNodeOntoNode(source, router != nullptr ? router->GetConditionsContainer() : nullptr, context);
        case NF_SchedulerEntry:
            return CopyNodeOntoNode(source, router != nullptr ? router->GetSchedulerContainer() : nullptr, context);
        case NF_Router:
            // The order matters: RouterTakesChildrenOf only looks, so when it answers false
            // nothing has been copied into the target router yet.
            if (gtin != 0 && gtin == GtinOf(source))
                return RouterTakesChildrenOf(source, target) && CopyChildrenInto(source, target, context);
            NodeCopier::SetLastCopyError(NodeCopier::kNotSameSubtype);
            return false;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    NodeCopier::Refuse(NodeCopier::kLogicError, "Logic error");
    return false;
}

bool IsCopyConfirmationOn()
{
    return HasPreference(kCopyConfirmationBit);
}

void SetCopyConfirmation(bool on)
{
    SetPreference(kCopyConfirmationBit, on);
}

bool IsCopyFailureReportOn()
{
    return HasPreference(kCopyFailureReportBit);
}

void SetCopyFailureReport(bool on)
{
    SetPreference(kCopyFailureReportBit, on);
}
