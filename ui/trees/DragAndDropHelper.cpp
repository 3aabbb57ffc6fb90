/*
 * Decides and carries out drops and pastes of nodes and of palette products onto a node.
 * DropObjectRefs walks the references in the data, tests each with CanDropObjectRefOntoObjectRef
 * and, when performing, hands it to DropObjectRefOntoObjectRef, which changes group membership,
 * copies settings or posts an upload request. PasteObjectRefs is the same walk with the copy
 * modifier set. Products take their own pair of methods, both built on ReadProduct. Changes to the
 * model through node drops are collected in g_dropChanged, which DropObjectRefs reads and clears
 * once at its end.
 */
#include "ui/trees/DragAndDropHelper.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/RoutingDropRequest.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "model/BigSceneType.h"
#include "model/ClipboardFormats.h"
#include "model/FeatureSwitches.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/kit/GroupWizards.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"
#include "ui/trees/NodeCopier.h"
#include "ui/trees/PasteContext.h"
#include "ui/trees/UploadDropHook.h"
#include "ui/trees/XTree.h"

namespace {

constexpr const char* kModule = "DragAndDropHelper";
// The lines under which the internal checks report.
constexpr int kNodeMissingLine = 390;
constexpr int kGroupDropWizardOffLine = 447;
constexpr int kNoMemberLine = 454;
constexpr int kNotBroadcastMemberLine = 483;
constexpr int kSourceWithoutChildrenLine = 502;
constexpr int kSourceChildrenInGroupLine = 506;
constexpr int kTargetNotBroadcastMemberLine = 620;
constexpr int kTargetWithoutChildrenLine = 638;
constexpr int kNoMainFrameLine = 699;
constexpr int kCanDropNoDataLine = 741;
constexpr int kCanDropElementSizeLine = 750;
constexpr int kCanDropNoElementLine = 754;
constexpr int kDropNoDataLine = 775;
constexpr int kDropNotContainerLine = 784;
constexpr int kDropElementSizeLine = 793;
constexpr int kDropNoElementLine = 797;
constexpr int kNoFreeAddressLine = 823;

// Language texts of the questions.
constexpr uint32_t kManyNodesTitle = 888;
constexpr uint32_t kManyNodesText = 3046;
constexpr uint32_t kUngroupTitle = 0x39C;
constexpr uint32_t kUngroupText = 917;
// From this many references a drop asks first.
constexpr size_t kManyNodes = 10;

// These are compared with GetSubFamily: the first two with that of a group, the third with that of
// a node dropped on a group.
constexpr uint32_t kUngroupedKind = 13;
constexpr uint32_t kBroadcastKind = 14;
constexpr uint32_t kPresenceSensorKind = 132;
constexpr uint32_t kBlockedStatus = 0x8000;
// The code by which a group tells its observers that its members changed.
constexpr uint32_t kMembersChanged = 0x4000;
// AddToGroup: send the change.
constexpr uint32_t kSendChange = 1;

constexpr const char* kGroupOnGroupTitle = "DnD Group On Group";
constexpr const char* kSensorOnGroupTitle = "DnD PIR sensor";
constexpr int kGroupOnGroupWizard = 2;
constexpr int kGroupOnGroupPage = 2;
constexpr int kSensorWizard = 1;
constexpr int kSensorPage = 4;
constexpr const char* kDefaultEventKey = "DefaultEventForEventChoice";
constexpr uint32_t kDefaultEvent = 2;

// The palette record: the sub-family at 28, the GTIN's low word at 32 and
// its high word at 36, little-endian.
constexpr size_t kRecordSubFamily = 28;
constexpr size_t kRecordGtinLow = 32;
constexpr size_t kRecordGtinHigh = 36;

// Whether the model changed during the current drop; read and cleared at its end.
bool g_dropChanged = false;
// Set while a drop or paste is performed: only then does the quick test tell
// the user that a target cannot take a copy. While the mouse moves it runs
// at every move, and a report there would repeat with each one.
bool g_reportIncompatible = false;

bool ShiftFromKeyboard()
{
    // queryKeyboardModifiers asks for the keys held at this moment, whereas keyboardModifiers
    // would give the state of the last event received, which can be out of date during a drag.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Never null, because SetShiftReader puts the keyboard reader back when it is given null;
// RunGroupOnGroupWizard calls it without a test.
CDragAndDropHelper::ShiftReader g_shiftReader = &ShiftFromKeyboard;

bool IsOneOf(const CXNode* node, std::initializer_list<int32_t> families)
{
    // The node is used without a null test, so callers resolve and check it first.
    const auto family = static_cast<int32_t>(node->GetFamily());
    return std::find(families.begin(), families.end(), family) != families.end();
}

bool IsDesignOnly(const CXNode* node)
{
    return node->HasFlag(CXNode::DesignOnly);
}

bool IsBlocked(const CXNode* node)
{
    return (node->GetStatusBits() & kBlockedStatus) != 0;
}

bool IsGroupNode(const CXNode* node)
{
    return static_cast<int32_t>(node->GetFamily()) == NF_Group;
}

// The targets whose drops copy settings through the clipboard rules.
bool IsCopyTarget(const CXNode* node)
{
    return IsOneOf(node, {NF_DaliSubnet, NF_RVoxSubnet, NF_DMXSubnet, NF_Root, NF_RouterRoot, NF_RouterEntry,
                          NF_ConditionRoot, NF_ConditionBracket, NF_ConditionTerm, NF_SchedulerRoot,
                          NF_SchedulerEntry, NF_Router, NF_DMXDevice, NF_DaliDevice, NF_DaliControl, NF_RVoxDevice});
}

// The parents that join a group through their children.
bool JoinsThroughChildren(const CXNode* node)
{
    // For these families the children's membership decides: a parent without children cannot join,
    // and one whose children are all members has nothing left to join.
    return IsOneOf(node, {NF_DaliSubnet, NF_RVoxSubnet, NF_DaliControl});
}

bool AllChildrenInGroup(const CXNode* node, uint32_t group)
{
    // A node that is no CXParent counts as not in the group. The callers test for zero children
    // beforehand, so the answer for an empty parent never matters.
    const auto* parent = dynamic_cast<const CXParent*>(node);
    return parent != nullptr && parent->AreAllChildrenInGroup(group);
}

// Whether member may join group (or, for "Ungrouped", leave its groups).
bool CanChangeMembership(const CXNode* group, CXNode* member)
{
    // The kind of the group is settled before its number is used: 13 asks whether the member has
    // groups to leave, 14 depends on the member's family alone, and the remaining kinds compare
    // memberships by number. The drop functions branch in the same order, so a change to one of
    // these rules has to be made there too.
    const uint32_t kind = group->GetSubFamily();
    if (kind == kUngroupedKind) {
        if (IsOneOf(member, {NF_DMXDevice, NF_DaliDevice, NF_DaliControl, NF_DaliSubControl, NF_RVoxDevice}))
            return !member->IsUngrouped();
        return false;
    }
    // Present membership is not looked at here, so a member that already belongs can be dropped
    // again.
    if (kind == kBroadcastKind)
        return IsOneOf(member, {NF_DaliControl, NF_DaliSubControl});
    const uint32_t number = group->GetID();
    if (JoinsThroughChildren(member))
        return member->GetChildCount() != 0 && !AllChildrenInGroup(member, number);
    // A subnet of this family may have no membership object; it is refused here, and both drop
    // functions return false for it.
    if (IsOneOf(member, {NF_DMXSubnet}))
        return member->GetGroupMembership() != nullptr && !member->IsGroupMembershipFull() &&
               !member->IsInGroup(number, 0);
    if (IsOneOf(member, {NF_DMXDevice, NF_DaliDevice, NF_RVoxDevice}))
        return !member->IsGroupMembershipFull() && !member->IsInGroup(number, 0);
    if (IsOneOf(member, {NF_Root, NF_GroupsRoot, NF_Workgroup, NF_Router}))
        return false;
    // Families not named above, NF_DaliSubControl among them, need only be outside the group.
    return !member->IsInGroup(number, 0);
}

// The one question of a drop before members leave all their groups.
void AskUngroupOnce(int32_t& answer)
{
    // The answer starts at -1 in DropObjectRefs and is passed by reference through the whole drop.
    // With three members dropped on the group of kind 13, the first that still has groups raises
    // the question, and the other two use the same reply.
    if (answer != -1)
        return;
    const CLang& lang = GetLang();
    answer = GetUserDialogs().Ask(lang.GetText(kUngroupText), lang.GetText(kUngroupTitle), DialogIcon::Warning,
                                  DB_YesNo, DA_No);
}

// The local node of the loaded system: the application root's local domain,
// which is the process's own node while the system is live.
CXDomain* LocalNode()
{
    // The result is never null: without an application root of this type, or without a local
    // domain in it, the process's own node is taken.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return root->GetLocalDomain();
    return &GetLocalNode();
}

CXEvents* LocalRoutings()
{
    // Null when the local node's container is not a CXEvents. Both wizard functions then create no
    // entries, and the drop still counts as done.
    return dynamic_cast<CXEvents*>(LocalNode()->GetRoutingsContainer());
}

RoutingDropRequest RequestOf(const WizardResult& entry)
{
    RoutingDropRequest request;
    request.trigger = BigSceneType(entry.trigger);
    request.action = BigSceneType(entry.action);
    request.conditionRef = static_cast<uint32_t>(entry.conditionRef);
    request.name = entry.name;
    return request;
}

// A group dropped on a group: the entries of its wizard, or those of the
// default event without the wizard; false when the wizard was cancelled.
bool RunGroupOnGroupWizard(uint32_t sourceGroup, uint32_t targetGroup)
{
    IGroupWizards& wizards = GetGroupWizards();
    std::vector<WizardResult> entries;
    // The entries are prepared before the choice below, because the path without a wizard uses
    // them as they come, with only the first trigger changed.
    wizards.ConfigureDropWizard(kGroupOnGroupWizard, kGroupOnGroupPage, {sourceGroup, targetGroup}, entries);
    // Holding Shift brings up the wizard even when the default event choice is switched on.
    if (FeatureSwitches::UsesDefaultEventChoice() && !g_shiftReader()) {
        if (!entries.empty()) {
            BigSceneType first(entries.front().trigger);
            // Only the low eight bits of the profile value are kept: a stored 258 acts as 2, which
            // is also the value used when the key has none.
            first.SetAction(static_cast<uint8_t>(GetUserProfile().GetUInt(kDefaultEventKey, kDefaultEvent)));
            entries.front().trigger = first.Word();
        }
    } else if (!wizards.RunDropWizard(kGroupOnGroupWizard, kGroupOnGroupTitle, entries)) {
        return false;
    }
    if (CXEvents* routings = LocalRoutings()) {
        for (const WizardResult& entry : entries)
            routings->CreateEntryForDroppedDevice(RequestOf(entry));
    }
    return true;
}

// A presence sensor that joined a group without presence detection: the
// sensor wizard's entries, unless it was cancelled.
void RunSensorWizard(CXNode* sensor, CXNode* group)
{
    // Null when the group is not a CXGroup, which ends the function in the test below.
    auto* target = dynamic_cast<CXGroup*>(group);
    if (!FeatureSwitches::IsGroupDropWizardEnabled() || sensor->GetSubFamily() != kPresenceSensorKind ||
        target == nullptr || target->HasPresenceDetection())
        return;
    IGroupWizards& wizards = GetGroupWizards();
    std::vector<WizardResult> entries;
    wizards.ConfigureDropWizard(kSensorWizard, kSensorPage, {group->GetID()}, entries);
    // Cancelling skips the entries only: the sensor was added to the group before this call and
    // stays a member.
    if (!wizards.RunDropWizard(kSensorWizard, kSensorOnGroupTitle, entries))
        return;
    if (CXEvents* routings = LocalRoutings()) {
        for (const WizardResult& entry : entries)
            routings->CreatePresenceEntryForSensor(sensor, RequestOf(entry));
    }
}

// A node (not a group) dropped on a group.
bool DropMemberOnGroup(CXNode* source, CXNode* group, int32_t& answer)
{
    // Returns false only for a subnet without a membership object, which makes DropObjectRefs stop
    // at this reference. The reported cases and a source that is already a member return true, so
    // the walk goes on to the next one.
    const uint32_t number = group->GetID();
    const uint32_t kind = group->GetSubFamily();
    if (kind == kUngroupedKind) {
        if (!source->IsUngrouped())
            AskUngroupOnce(answer);
        // The Yes may have been given for an earlier node of the same drop, so it is tested apart
        // from the question.
        if (answer == DA_Yes) {
            source->RemoveFromAllGroups(true);
            g_dropChanged = true;
        }
    } else if (kind == kBroadcastKind) {
        if (IsOneOf(source, {NF_DaliControl, NF_DaliSubControl})) {
            source->AddToGroup(number, kSendChange);
            g_dropChanged = true;
        } else {
            ReportAssert(kModule, kNotBroadcastMemberLine);
        }
    } else if (JoinsThroughChildren(source)) {
        if (source->GetChildCount() == 0) {
            ReportAssert(kModule, kSourceWithoutChildrenLine);
        } else if (AllChildrenInGroup(source, number)) {
            ReportAssert(kModule, kSourceChildrenInGroupLine);
        } else {
            source->AddToGroup(number, kSendChange);
            g_dropChanged = true;
            // Runs after AddToGroup, since the wizard's entries are meant for a sensor that is
            // already a member.
            RunSensorWizard(source, group);
        }
    } else if (IsOneOf(source, {NF_DMXSubnet}) && source->GetGroupMembership() == nullptr) {
        return false;
    } else if (!source->IsInGroup(number, 0)) {
        source->AddToGroup(number, kSendChange);
        g_dropChanged = true;
    }
    return true;
}

// A group dropped on a node that is no group.
bool DropGroupOnMember(CXNode* group, CXNode* target, int32_t& answer)
{
    // The mirror of DropMemberOnGroup with the target as the member. False ends the whole drop:
    // for a target whose family cannot leave or join groups, and for a subnet without a membership
    // object.
    const uint32_t number = group->GetID();
    const uint32_t kind = group->GetSubFamily();
    if (kind == kUngroupedKind) {
        // DMX devices leave their groups here too: the quick test offers them the drop.
        if (!IsOneOf(target, {NF_DaliDevice, NF_DaliControl, NF_DaliSubControl, NF_RVoxDevice, NF_DMXDevice}))
            return false;
        if (!target->IsUngrouped())
            AskUngroupOnce(answer);
        if (answer == DA_Yes) {
            target->RemoveFromAllGroups(true);
            g_dropChanged = true;
        }
    } else if (kind == kBroadcastKind) {
        if (IsOneOf(target, {NF_DaliControl, NF_DaliSubControl})) {
            target->AddToGroup(number, kSendChange);
            g_dropChanged = true;
        } else {
            ReportAssert(kModule, kTargetNotBroadcastMemberLine);
        }
    } else if (JoinsThroughChildren(target)) {
        if (target->GetChildCount() == 0) {
            ReportAssert(kModule, kTargetWithoutChildrenLine);
        } else if (!AllChildrenInGroup(target, number)) {
            // Reached only when at least one child is outside the group. A target whose children
            // are all members is passed over without a report.
            target->AddToGroup(number, kSendChange);
            g_dropChanged = true;
        }
    } else if (IsOneOf(target, {NF_DMXSubnet}) && target->GetGroupMembership() == nullptr) {
        return false;
    } else if (IsOneOf(target, {NF_Root, NF_GroupsRoot, NF_Workgroup, NF_Router})) {
        return false;
    } else if (!target->IsInGroup(number, 0)) {
        target->AddToGroup(number, kSendChange);
        g_dropChanged = true;
    }
    return true;
}

// The palette product of the data: its identity, and false (after the
// report under the given lines) when the data holds none.
bool ReadProduct(const QMimeData* data, CProductId& product, int sizeLine, int noElementLine)
{
    CClipboardDataWrapper& wrapper = CClipboardDataWrapper::Get();
    // Data without room for a header simply holds no product, so this is no reason for a report;
    // this check also comes before ParseArray is asked to read anything.
    if (wrapper.GetArraySize(data, ProductIdFormat) < CClipboardDataWrapper::kHeaderSize)
        return false;
    std::vector<uint8_t> buffer;
    uint32_t count = 0;
    uint32_t elementSize = 0;
    wrapper.ParseArray(data, ProductIdFormat, buffer, count, elementSize);
    // The offsets 28, 32 and 36 hold only for this record size, so a differing size is turned away
    // before any field is read.
    if (elementSize != CClipboardDataWrapper::kProductRecordSize) {
        ReportAssert(kModule, sizeLine);
        return false;
    }
    if (count == 0) {
        ReportAssert(kModule, noElementLine);
        return false;
    }
    // Only the first record after the header is read, even when the count is higher.
    const uint8_t* record = buffer.data() + CClipboardDataWrapper::kHeaderSize;
    const auto word = [record](size_t at) {
        // Built from single bytes, so neither the alignment of the record nor the byte order of
        // the machine matters: 78 56 34 12 gives 0x12345678. The casts come before the shifts
        // because a byte of 0x80 or more shifted by 24 does not fit a signed int.
        return static_cast<uint32_t>(record[at]) | (static_cast<uint32_t>(record[at + 1]) << 8) |
               (static_cast<uint32_t>(record[at + 2]) << 16) | (static_cast<uint32_t>(record[at + 3]) << 24);
    };
    // The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    const uint64_t gtin = (static_cast<uint64_t>(word(kRecordGtinHigh)) << 32) | word(kRecordGtinLow);
    product = CProductId(word(kRecordSubFamily), gtin);
    return true;
}

const CProductInfo* ProductInfoOf(const CProductId& product)
{
    // Null for an unknown product and for an entry that is no CProductInfo; FamilyOf turns both
    // into NF_None.
    return dynamic_cast<const CProductInfo*>(GetNodeFactory().GetProductInfo(product));
}

uint32_t FamilyOf(const CProductInfo* info)
{
    return info != nullptr ? static_cast<uint32_t>(info->GetFamily()) : static_cast<uint32_t>(NF_None);
}

} // namespace

void CDragAndDropHelper::SetShiftReader(ShiftReader reader)
{
    g_shiftReader = reader != nullptr ? reader : &ShiftFromKeyboard;
}

bool CDragAndDropHelper::CanDropObjectRefOntoObjectRef(uint32_t sourceRef, uint32_t targetRef, bool copyModifier,
                                                      uint32_t sourceWindow)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDragAndDropHelper::CanDropObjectRefOntoObjectRef");
    CXNode* source = ObjectRefs::Resolve(sourceRef);
    CXNode* target = ObjectRefs::Resolve(targetRef);
    if (source == nullptr || target == nullptr || IsBlocked(source))
        return false;
    // True when both nodes are design-only or neither is. Nodes on differing sides can be copied
    // with the modifier; without it the drop is an upload.
    const bool sameSide = IsDesignOnly(source) == IsDesignOnly(target);
    const bool eitherDesignOnly = IsDesignOnly(source) || IsDesignOnly(target);

    // A group as the source is left out here even when the target takes copies, because dropping a
    // group on a node is a matter of membership, decided further down.
    if (IsCopyTarget(target) && !IsGroupNode(source) && (sameSide || copyModifier)) {
        const bool can = CanCopyNodeOntoNode(source, target, sourceWindow);
        if (!can && copyModifier && g_reportIncompatible)
            ReportIncompatibleTarget(target);
        return can;
    }
    if (IsGroupNode(target)) {
        if (eitherDesignOnly)
            return false;
        if (IsOneOf(source, {NF_Root, NF_Workgroup, NF_Router}))
            return false;
        if (IsOneOf(source, {NF_GroupsRoot, NF_Group}))
            return FeatureSwitches::IsGroupDropWizardEnabled();
        return CanChangeMembership(target, source);
    }
    // The group goes first in the call although it is the source: CanChangeMembership expects
    // group and member, whichever of them was dragged.
    if (IsGroupNode(source))
        return !eitherDesignOnly && CanChangeMembership(source, target);
    // What remains without the copy modifier is a pair from both sides, which becomes an upload
    // request and needs two nodes of the same kind.
    return !sameSide && source->IsSameKindAs(target);
}

bool CDragAndDropHelper::DropObjectRefOntoObjectRef(uint32_t sourceRef, uint32_t targetRef, uint32_t count,
                                                   int32_t& answer, bool copyModifier, bool& confirmed, bool& notify)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDragAndDropHelper::DropObjectRefOntoObjectRef");
    CXNode* source = ObjectRefs::Resolve(sourceRef);
    CXNode* target = ObjectRefs::Resolve(targetRef);
    if (source == nullptr || target == nullptr) {
        ReportAssert(kModule, kNodeMissingLine);
        return g_dropChanged;
    }
    const bool eitherDesignOnly = IsDesignOnly(source) || IsDesignOnly(target);

    if (IsGroupNode(target)) {
        // Set before the work is done, so the plain returns in this branch yield true and the walk
        // goes on. A cancelled wizard returns false but leaves the flag set, and the root is still
        // notified at the end of the drop.
        g_dropChanged = true;
        if (eitherDesignOnly)
            return g_dropChanged;
        if (IsOneOf(source, {NF_Root, NF_GroupsRoot, NF_Workgroup, NF_Router})) {
            ReportAssert(kModule, kNoMemberLine);
        } else if (IsGroupNode(source)) {
            if (!FeatureSwitches::IsGroupDropWizardEnabled())
                ReportAssert(kModule, kGroupDropWizardOffLine);
            else if (!RunGroupOnGroupWizard(source->GetID(), target->GetID()))
                return false;
        } else if (!DropMemberOnGroup(source, target, answer)) {
            return false;
        }
        // Sent for each reference that gets here, also when the member was already in the group or
        // a report was made.
        target->NotifyObservers(kMembersChanged, 0);
        return g_dropChanged;
    }

    if (IsDesignOnly(source) && IsOneOf(source, {NF_RouterRoot, NF_RouterEntry, NF_ConditionRoot, NF_ConditionBracket,
                                                 NF_ConditionTerm, NF_SchedulerRoot, NF_SchedulerEntry})) {
        // Design logic goes into the local node's logic, not into the node it was dropped on.
        target = LocalNode()->GetLocalLogicContainer(source);
        // Without a container in the local node for this kind of logic there is nowhere to copy
        // to, and the drop ends.
        if (target == nullptr)
            return false;
    } else if (IsGroupNode(source)) {
        g_dropChanged = true;
        if (eitherDesignOnly)
            return g_dropChanged;
        if (!DropGroupOnMember(source, target, answer))
            return false;
        source->NotifyObservers(kMembersChanged, 0);
        return g_dropChanged;
    }

    // Worked out only now, because the target may have been exchanged for the local logic
    // container above.
    const bool sameSide = IsDesignOnly(source) == IsDesignOnly(target);
    if (sameSide || copyModifier) {
        // Set before the copy starts, so that DropObjectRefs passes it to ReportCopyFailure when
        // the copy fails.
        notify = true;
        PasteContext context(confirmed);
        context.replaceExisting = true;
        context.asNewCopy = false;
        context.skipConfirmation = false;
        // The number of references in the whole drop, not the size of this source.
        context.count = count;
        // The counter is compared before and after the copy. If it stood at 40 and a failing copy
        // leaves it at 43, three writes took place: the hardware is updated and the drop counts as
        // a change, yet the result is false.
        const uint64_t written = NodeCopier::WrittenCount();
        const bool copied = CopyNodeOntoNode(source, target, context);
        // A copy that stops part way has still changed what it wrote.
        const bool changed = copied || NodeCopier::WrittenCount() != written;
        if (changed)
            target->UpdateHardware(true, true);
        // A copy that fails must not hide what the drop changed before it.
        g_dropChanged = g_dropChanged || changed;
        return copied;
    }
    // The sides differ here, so exactly one of the two nodes is design-only and the other is the
    // live one, whichever way the user dragged.
    CXNode* live = IsDesignOnly(source) ? target : source;
    CXNode* designed = IsDesignOnly(source) ? source : target;
    if (!PostUploadDropRequest(ObjectRefs::RefFor(live), ObjectRefs::RefFor(designed)))
        ReportAssert(kModule, kNoMainFrameLine);
    // The request is only posted, so g_dropChanged is left alone. The result is true even when
    // posting failed, which keeps the walk going.
    return true;
}

uint32_t CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef)
{
    if (data == nullptr) {
        ReportAssert(kModule, kCanDropNoDataLine);
        return 0;
    }
    CProductId product;
    if (!ReadProduct(data, product, kCanDropElementSizeLine, kCanDropNoElementLine))
        return 0;
    const uint32_t family = FamilyOf(ProductInfoOf(product));
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDragAndDropHelper::CanDropProductLineItemOntoObjectRef");
    CXNode* target = ObjectRefs::Resolve(targetRef);
    if (target == nullptr)
        return 0;
    const CXParent* parent = target->GetParent();
    // The conditional covers the whole test: 1 when the target or, failing that, its parent takes
    // the family. The parent counts because a product can also be inserted beside the target.
    return target->CanAddChildType(family) || (parent != nullptr && parent->CanAddChildType(family)) ? 1 : 0;
}

bool CDragAndDropHelper::DropProductLineItemOntoObjectRef(const QMimeData* data, uint32_t targetRef, CXTree* tree,
                                                         bool ask)
{
    if (data == nullptr) {
        ReportAssert(kModule, kDropNoDataLine);
        return false;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDragAndDropHelper::DropProductLineItemOntoObjectRef");
    CXNode* target = ObjectRefs::Resolve(targetRef);
    if (target == nullptr || !target->HasFlag(CXNode::Parent))
        return false;
    auto* container = dynamic_cast<CXParent*>(target);
    if (container == nullptr) {
        ReportAssert(kModule, kDropNotContainerLine);
        return false;
    }
    CProductId product;
    if (!ReadProduct(data, product, kDropElementSizeLine, kDropNoElementLine))
        return false;
    // May be null; the family is then NF_None and the count starts at 1.
    const CProductInfo* info = ProductInfoOf(product);
    const uint32_t family = FamilyOf(info);

    CXParent* parent = container;
    uint32_t start = container->GetLocalAddress();
    if (!container->CanAddChildType(family)) {
        // Beside the target, from its own address.
        parent = container->GetParent();
        start = container->GetAddress();
    }
    if (parent == nullptr)
        return false;
    // If nothing is free from the start address, a second search begins at 0 to take in the
    // addresses before it. Only when that fails too is the drop given up.
    if (!parent->FindFreeAddress(start, family)) {
        start = 0;
        if (!parent->FindFreeAddress(start, family)) {
            ReportAssert(kModule, kNoFreeAddressLine);
            return false;
        }
    }
    uint32_t count = info != nullptr ? info->GetChannelCount() : 1;
    std::string description;
    if (ask) {
        // The address and the channel count found so far serve only without the dialog; an
        // accepted dialog replaces both and adds the description. Cancelling leaves the model
        // untouched, since nothing has been inserted yet.
        CDlgInsertNode dialog(QApplication::activeWindow(), *parent, info);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        start = dialog.GetInsertAddress();
        description = dialog.GetDescription();
        count = dialog.GetInsertCount();
    }
    // The same product is listed once for each piece: a count of 4 passes four equal ids in one
    // call.
    CXNode* first = parent->InsertAtFreeAddress(std::vector<CProductId>(count, product), start, description);
    if (first == nullptr)
        return false;
    if (tree != nullptr)
        tree->ShowNode(first, true, true);
    return true;
}

uint32_t DropObjectRefs(const QMimeData* data, uint32_t targetRef, bool perform, bool copyModifier)
{
    // The result is 0 when nothing can be dropped and 2 when at least one reference can be or was.
    // With perform false the references are only tested, which is the form for a moving mouse.
    if (targetRef == ObjectRefs::kNone || data == nullptr)
        return 0;
    std::vector<uint32_t> refs;
    uint32_t sourceWindow = 0;
    if (!CClipboardDataWrapper::Get().ReadObjectRefs(data, refs, sourceWindow))
        return 0;
    uint32_t result = 0;
    {
        // The two methods called in the loop take this same lock again, so it has to admit the
        // thread that already holds it.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "DropObjectRefs");
        // Nine references go ahead without a question, ten ask.
        if (perform && refs.size() >= kManyNodes) {
            const CLang& lang = GetLang();
            // Only a Yes goes on: a question closed unanswered changes nothing.
            if (GetUserDialogs().Ask(lang.GetText(kManyNodesText), lang.GetText(kManyNodesTitle),
                                     DialogIcon::Warning, DB_YesNo, DA_No) != DA_Yes)
                return 0;
        }
        // These three live outside the loop because they span all references: the ungroup reply,
        // the confirmation handed to each copy, and whether a copy was attempted.
        int32_t answer = -1;
        bool confirmed = false;
        bool notify = false;
        // Taken before the first reference, so a failure at the third also tells whether the first
        // two wrote something.
        const uint64_t written = NodeCopier::WrittenCount();
        const auto count = static_cast<uint32_t>(refs.size());
        for (uint32_t ref : refs) {
            // Raised around the test alone. Left set, it would let a later test during a mouse
            // move report as well.
            g_reportIncompatible = perform;
            // Each reference is tested right before its own drop and not all in advance, because
            // an earlier drop in this loop can change the answer, for instance by filling up a
            // target's group memberships.
            const bool can =
                CDragAndDropHelper::CanDropObjectRefOntoObjectRef(ref, targetRef, copyModifier, sourceWindow);
            g_reportIncompatible = false;
            // A refused reference is skipped, not an end: if the second of three is refused, the
            // first and the third are still dropped and the result is 2.
            if (!can)
                continue;
            if (perform && !CDragAndDropHelper::DropObjectRefOntoObjectRef(ref, targetRef, count, answer,
                                                                           copyModifier, confirmed, notify)) {
                ReportCopyFailure(notify, NodeCopier::WrittenCount() != written);
                // What was dropped before stays. A failure at the third of five references returns
                // 2, a failure at the first returns 0.
                break;
            }
            result = 2;
        }
    }
    // Runs after the block above has released its guard, and once for the whole drop instead of
    // once for each reference. The flag is cleared even without a root to notify, so it cannot
    // carry over into the next drop.
    if (g_dropChanged) {
        if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
            root->NotifyChangesHaveBeenApplied(false);
        g_dropChanged = false;
    }
    return result;
}

uint32_t PasteObjectRefs(const QMimeData* data, uint32_t targetRef, bool perform)
{
    // Nodes copied from a design that has been closed since are gone: the
    // paste says so instead of doing nothing.
    std::vector<uint32_t> refs;
    uint32_t sourceWindow = 0;
    // Checked only when pasting for real; a mere test falls through to DropObjectRefs, as do a
    // missing target and unreadable data, which it turns away itself.
    if (perform && targetRef != ObjectRefs::kNone && data != nullptr &&
        CClipboardDataWrapper::Get().ReadObjectRefs(data, refs, sourceWindow) && !refs.empty()) {
        bool anyLive = false;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "PasteObjectRefs");
            // One node that still exists is enough to go on, since the references that no longer
            // resolve are skipped one by one in the walk.
            anyLive = std::any_of(refs.begin(), refs.end(),
                                  [](uint32_t ref) { return ObjectRefs::Resolve(ref) != nullptr; });
        }
        if (!anyLive) {
            // The reason is recorded first, then reported.
            NodeCopier::Refuse(NodeCopier::kParameterError, "Parameter error: the copied nodes are gone");
            ReportCopyFailure(true);
            return 0;
        }
    }
    // The modifier is always set, so pasting between a design-only and a live node copies settings
    // where a plain drop would ask for an upload.
    return DropObjectRefs(data, targetRef, perform, true);
}

bool ClipboardMatchesSelection(const QMimeData* data, const std::vector<uint32_t>& selectedRefs,
                               std::vector<uint32_t>& clipboardRefs)
{
    clipboardRefs.clear();
    // Only a single copied node can match. The caller's list keeps what was read even when the
    // result is false, for example both references of a copied pair.
    if (!CClipboardDataWrapper::Get().GetObjectRefs(data, clipboardRefs) || clipboardRefs.size() != 1)
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "ClipboardMatchesSelection");
    const CXNode* copied = ObjectRefs::Resolve(clipboardRefs.front());
    if (copied == nullptr)
        return false;
    // An empty selection matches, as all_of is true for an empty range; a selected reference that
    // no longer resolves makes the whole answer false.
    return std::all_of(selectedRefs.begin(), selectedRefs.end(), [copied](uint32_t ref) {
        const CXNode* selected = ObjectRefs::Resolve(ref);
        return selected != nullptr && selected->GetSubFamily() == copied->GetSubFamily();
    });
}

size_t FormatText200(char* buffer, size_t count, const char* format, va_list arguments)
{
    if (buffer == nullptr)
        return 0;
    // Emptied before anything can fail, so the buffer holds an empty string after a missing format
    // or a formatting error.
    buffer[0] = '\0';
    if (format == nullptr)
        return 0;
    const size_t limit = std::min(count, kFormatText200Size - 1);
    char full[kFormatText200Size];
    // The return value is the length the complete text would have had, which can exceed what was
    // stored, or is negative on an error; it shows below whether the text was cut.
    const int written = std::vsnprintf(full, sizeof full, format, arguments);
    if (written <= 0)
        return 0;
    size_t length = std::min({static_cast<size_t>(written), limit, sizeof full - 1});
    // Never half a character: back off over the continuation bytes of a cut one.
    if (length < static_cast<size_t>(written)) {
        // The first byte left out decides. With the bytes 61 62 C3 A9 and a limit of 3, the byte
        // at 3 is the continuation A9, so the length drops to 2; C3 there is a leading byte and
        // stops the loop, leaving "ab".
        while (length > 0 && (static_cast<unsigned char>(full[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, full, length);
    buffer[length] = '\0';
    return length;
}
