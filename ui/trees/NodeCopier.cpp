#include "ui/trees/NodeCopier.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/TickClock.h"
#include "foundation/tables/NodeFamilies.h"
#include "logic/XEvent.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "ClipboardRules";

// The memory image of a DALI device and the byte of it that describes the
// device's own gear.
constexpr unsigned kMemoryImageField = 3;
constexpr unsigned kOwnGearByte = 15;
// The fields of a new copy that the next set-fields message carries: 0, 1 and 13.
constexpr uint16_t kNewCopyFields = 0x2003;
// AddSubNode: set the defaults, make the node's own children.
constexpr uint32_t kAddAsCopy = 7;
// The placeholder unique id of a router whose identity is still to be read.
constexpr uint32_t kRouterPlaceholderId = 0xFFFFFE;
// Status bit of a control device that keeps its keys out of a copy.
constexpr uint32_t kStatusKeepKeys = 0x1;

std::atomic<uint32_t> g_LastCopyError{0};
std::atomic<uint64_t> g_WrittenCount{0};

void CreationFailed()
{
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Copy operation failed");
    NodeCopier::SetLastCopyError(NodeCopier::kCopyFailed);
}

bool IsEntryFamily(uint32_t family)
{
    return family == NF_RouterEntry || family == NF_SchedulerEntry;
}

// The group number an entry's trigger or action word carries in its upper half.
uint32_t GroupOf(uint32_t word)
{
    return word >> 16;
}

bool SameKey(const CXNode& a, const CXNode& b)
{
    const uint8_t* first = a.GetGuid();
    const uint8_t* second = b.GetGuid();
    return first != nullptr && second != nullptr && std::memcmp(first, second, sizeof(uint64_t)) == 0;
}

std::vector<CXNode*> ChildrenOf(const CXNode* node)
{
    std::vector<CXNode*> children;
    if (const auto* parent = dynamic_cast<const CXParent*>(node))
        parent->GetChildren(children);
    return children;
}

CXNode* ChildAt(const CXNode* node, uint32_t address)
{
    const auto* parent = dynamic_cast<const CXParent*>(node);
    return parent != nullptr && parent->GetChildList() != nullptr ? parent->GetChildNode(address) : nullptr;
}

// The entry joins the source's group for its trigger or its action; a routing
// entry also marks its router's routing sequences for recalculation.
void JoinEntryGroup(CXNode& target, uint32_t group, uint32_t oldGroup)
{
    if (auto* entry = dynamic_cast<CXEvent*>(&target)) {
        entry->ChangeGroupAndMarkSequences(group, oldGroup != 0);
        return;
    }
    target.JoinGroupOnly(group);
    if (group != 0) {
        AddChangedGroupNumber(GetChangedGroupNumbers(), group);
        SetChangesPending(true);
    }
}

// What a copy puts back on its target.
struct Saved {
    uint32_t oldTriggerGroup = 0;
    uint32_t oldActionGroup = 0;
    uint32_t sourceTriggerGroup = 0;
    uint32_t sourceActionGroup = 0;
    uint32_t randomAddress = 0;
    uint8_t ownGearByte = 0;
    bool hasOwnGearByte = false;
    std::vector<uint32_t> groups;
    uint64_t uniqueId = 0;
    uint32_t refNumber = 0;
    uint32_t status = 0;
    IPv4 routerAddress;
};

} // namespace

uint32_t NodeCopier::LastCopyError()
{
    return g_LastCopyError.load(std::memory_order_relaxed);
}

uint64_t NodeCopier::WrittenCount()
{
    return g_WrittenCount.load(std::memory_order_relaxed);
}

void NodeCopier::SetLastCopyError(uint32_t id)
{
    g_LastCopyError.store(id, std::memory_order_relaxed);
}

CXNode* NodeCopier::CopyNodeInto(CXNode* source, CXNode* target, PasteContext& context)
{
    if (source == nullptr || target == nullptr) {
        NodeCopier::Refuse(kParameterError, "Parameter error");
        return nullptr;
    }
    if (source == target) {
        NodeCopier::Refuse(kSameNode, "Source and target are the same");
        return nullptr;
    }
    if (target->IsOutOfBoxItem()) {
        NodeCopier::Refuse(kOutOfBoxTarget, "Target is an out of box item, and is not permitted");
        return nullptr;
    }

    if (context.replaceExisting && !context.asNewCopy) {
        if (source->GetSubFamily() == target->GetSubFamily() ||
            (source->GetFamily() == NF_ConditionBracket && target->GetFamily() == NF_ConditionBracket)) {
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Target '%s' matches source '%s'", target->GetName(0).c_str(),
                     source->GetName(0).c_str());
            return CopyNodeData(source, target, false, false) ? target : nullptr;
        }
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Target '%s' not the same subtype as '%s'", target->GetName(0).c_str(),
                 source->GetName(0).c_str());
        if (CXNode* child = ChildAt(target, source->GetID()))
            return CopyNodeData(source, child, false, false) ? child : nullptr;
    }

    const uint32_t address = ChooseAddressForCopy(source, target, context);
    // A router's address is its IPv4 address; its node id is the router id
    // under which the root keeps it.
    const bool router = source->GetFamily() == NF_Router;
    const uint32_t id = router ? CSysXRoot::RouterIdOf(IPv4(address)) : address;
    CXNode* node = GetNodeFactory().CreateNode(source->GetProductId(), id, false);
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        CreationFailed();
        return nullptr;
    }
    auto* parent = dynamic_cast<CXParent*>(target);
    if (parent == nullptr) {
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Target '%s' not a parent", target->GetName(0).c_str());
        CXNode::DeleteNode(node);
        CreationFailed();
        return nullptr;
    }
    if (auto* copy = router ? dynamic_cast<CXDomain*>(node) : nullptr)
        copy->SetIPv4(IPv4(address));
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Target '%s' created", node->GetName(0).c_str());
    node->SetFlag(~0u, false);
    node->SetFlag(source->GetFlags(), true);
    // The parent refuses a node it cannot place (its address taken, a kind it
    // does not hold): such a node was never copied and goes at once.
    if (!parent->AddSubNode(node, kAddAsCopy, false)) {
        CXNode::DeleteNode(node);
        CreationFailed();
        return nullptr;
    }
    CopyNodeData(source, node, true, context.asNewCopy);
    std::vector<uint32_t> groups;
    source->GetGroups(groups);
    if (!groups.empty() && groups.front() != 0) {
        for (uint32_t group : groups)
            node->AddToGroup(group, 1);
    }
    node->MarkFieldsChanged(kNewCopyFields);
    context.replaceExisting = true;
    return node;
}

bool NodeCopier::CopyNodeData(CXNode* source, CXNode* target, bool isNew, bool keepFreeAddress)
{
    if (source != nullptr && source == target) {
        NodeCopier::Refuse(kSameNode, "Source and target are the same");
        return false;
    }
    if (target != nullptr && target->IsOutOfBoxItem()) {
        NodeCopier::Refuse(kOutOfBoxTarget, "Target is an out of box item, and is not permitted");
        return false;
    }
    if (source == nullptr)
        return true;
    if (target == nullptr) {
        NodeCopier::Refuse(kParameterError, "Parameter error");
        return false;
    }

    const uint32_t family = source->GetFamily();
    Saved saved;
    switch (family) {
    case NF_RouterEntry:
    case NF_SchedulerEntry:
        if (const auto* entry = dynamic_cast<const CXEventBase*>(target)) {
            saved.oldTriggerGroup = GroupOf(entry->GetTrigger());
            saved.oldActionGroup = GroupOf(entry->GetAction());
            target->LeaveGroupKeepDefault(saved.oldTriggerGroup);
            target->LeaveGroupKeepDefault(saved.oldActionGroup);
        }
        if (const auto* entry = dynamic_cast<const CXEventBase*>(source)) {
            saved.sourceTriggerGroup = GroupOf(entry->GetTrigger());
            saved.sourceActionGroup = GroupOf(entry->GetAction());
        }
        break;
    case NF_DaliDevice:
    case NF_DaliControl:
        if (family == NF_DaliDevice) {
            if (const auto* device = dynamic_cast<const CBaseDaliDE*>(target))
                saved.randomAddress = device->GetRandomAddress();
        }
        if (const uint8_t* image = target->GetFieldPointer(kMemoryImageField);
            image != nullptr && target->GetFieldLength(kMemoryImageField) > kOwnGearByte) {
            saved.ownGearByte = image[kOwnGearByte];
            saved.hasOwnGearByte = true;
        }
        target->SetRefNumber(source->GetRefNumber(), true);
        break;
    default:
        break;
    }

    target->GetGroups(saved.groups);
    saved.uniqueId = target->GetUniqueID();
    saved.refNumber = target->GetRefNumber();
    saved.status = target->GetNodeStatus();
    // A router's address is part of its discovery record, which the copy
    // overwrites: the router keeps its own.
    if (family == NF_Router) {
        if (const auto* router = dynamic_cast<const CXDomain*>(target))
            saved.routerAddress = router->GetIPv4();
    }

    if (!isNew) {
        source->CopyMatchStateEx(target, 0);
        target->WriteNodeStatus(saved.status, 1);
        target->BuildGroupAssociations();
    } else {
        target->SetFlag(CXNode::Discovered, source->HasFlag(CXNode::Discovered));
        if (target->GetParent() != nullptr)
            target->SetRoot(target->GetParent()->GetRootNode());
        else
            ReportAssert(kModule, __LINE__);
        source->CopyMatchStateEx(target, 0);
        target->SetMissing(false, true);
    }

    target->UpdateTimeStamp(NowSeconds());

    switch (family) {
    case NF_Router: {
        if (auto* router = dynamic_cast<CXDomain*>(target)) {
            if (saved.routerAddress.Get() != 0)
                router->SetIPv4(saved.routerAddress);
            const IPv4 address = IPv4::Parse(target->GetAddressPath(true, 0, 0));
            target->SetUniqueID(kRouterPlaceholderId, 0, true);
            if (address.Get() != 0) {
                const CDiscoMsg record = router->CopyDiscoMsg();
                const IPv4 subnetMask = record.GetSubnetMask();
                const IPv4 clusterMask = record.GetClusterMask();
                CXDomain::NetworkSettings settings;
                settings.address = &address;
                settings.subnetMask = &subnetMask;
                settings.clusterMask = &clusterMask;
                settings.clusterPort = record.GetClusterUDPPort();
                router->SetNetworkSettings(settings);
            }
        } else {
            target->SetUniqueID(kRouterPlaceholderId, 0, true);
        }
        g_WrittenCount.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    case NF_ConditionBracket:
    case NF_RouterEntry:
    case NF_ConditionTerm:
    case NF_SchedulerEntry: {
        if (family == NF_ConditionBracket)
            target->SetSubFamily(source->GetSubFamily(), true);
        auto* parent = target->GetParent();
        if (isNew) {
            // The new entry moves to the source's id only while no other node
            // holds it, so that two children never share an id.
            const bool keep = keepFreeAddress && IsIdInUse(source, parent);
            if (!keep && parent != nullptr && source->GetID() != target->GetID() &&
                parent->GetChildNode(source->GetID()) == nullptr)
                parent->ChangeChildID(target->GetID(), source->GetID());
            target->SetRefNumber(parent != nullptr ? parent->GetChildCount() : 0, true);
        } else {
            target->SetRefNumber(saved.refNumber, true);
        }
        if (IsEntryFamily(family)) {
            JoinEntryGroup(*target, saved.sourceTriggerGroup, saved.oldTriggerGroup);
            JoinEntryGroup(*target, saved.sourceActionGroup, saved.oldActionGroup);
        }
        break;
    }
    case NF_DaliDevice:
    case NF_DaliControl: {
        if (family == NF_DaliDevice) {
            if (auto* device = dynamic_cast<CBaseDaliDE*>(target))
                device->SetRandomAddress(saved.randomAddress, true);
        }
        target->SetUniqueID(static_cast<uint32_t>(saved.uniqueId), static_cast<uint32_t>(saved.uniqueId >> 32), true);
        if (!isNew && saved.hasOwnGearByte)
            target->SetFieldByte(kMemoryImageField, kOwnGearByte, saved.ownGearByte, false);
        if (target->GetFamily() == NF_DaliControl) {
            const uint32_t limit = source->GetChildAddressLimit();
            for (uint32_t address = 0; address < limit; ++address) {
                CXNode* from = ChildAt(source, address);
                CXNode* to = ChildAt(target, address);
                if (from != nullptr && to != nullptr && (target->GetNodeStatus() & kStatusKeepKeys) == 0)
                    CopyNodeData(from, to, false, false);
            }
        }
        break;
    }
    default:
        break;
    }

    std::vector<uint32_t> groups;
    target->GetGroups(groups);
    for (uint32_t group : saved.groups) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            target->RemoveFromGroup(group, target->GetID(), 1);
    }
    g_WrittenCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint32_t NodeCopier::ChooseAddressForCopy(const CXNode* source, CXNode* parent, const PasteContext& context)
{
    if (source == nullptr || parent == nullptr)
        return 0;
    const uint32_t family = source->GetFamily();
    const uint32_t id = source->GetID();
    uint32_t address = id;
    bool search = true;
    switch (family) {
    case NF_RouterEntry:
    case NF_SchedulerEntry:
    case NF_ConditionBracket: {
        if (IsEntryFamily(family) && id <= 1)
            return id;
        const std::vector<CXNode*> children = ChildrenOf(parent);
        search = std::any_of(children.begin(), children.end(),
                             [source](const CXNode* child) { return SameKey(*child, *source); });
        break;
    }
    case NF_ConditionTerm:
        return id;
    case NF_Router: {
        // A router's free address is one that no router of the parent has.
        IPv4 candidate = IPv4::Parse(source->GetAddressPath(false, 0, 0));
        const std::vector<CXNode*> children = ChildrenOf(parent);
        auto taken = [&children](IPv4 value) {
            return std::any_of(children.begin(), children.end(), [value](const CXNode* child) {
                const auto* router = dynamic_cast<const CXDomain*>(child);
                return router != nullptr && router->GetIPv4() == value;
            });
        };
        while (candidate.Get() != 0 && taken(candidate))
            ++candidate;
        return candidate.Get();
    }
    case NF_DMXDevice:
    case NF_DaliDevice:
    case NF_DaliControl:
    case NF_RVoxDevice:
        search = !context.replaceExisting;
        break;
    default:
        break;
    }
    if (search) {
        if (auto* container = dynamic_cast<CXParent*>(parent))
            container->FindFreeAddress(address, family);
    }
    return address;
}

bool NodeCopier::IsIdInUse(const CXNode* node, const CXNode* parent)
{
    if (node == nullptr)
        return false;
    if (node->GetFamily() == NF_Router)
        return FindRouterByAddress(node, parent) != -1;
    return ChildAt(parent, node->GetID()) != nullptr;
}

int64_t NodeCopier::FindRouterByAddress(const CXNode* router, const CXNode* parent)
{
    if (router == nullptr)
        return -1;
    const std::string text = router->GetAddressPath(false, 0, 0);
    for (const CXNode* child : ChildrenOf(parent)) {
        if (child->GetAddressPath(true, 0, 0) == text)
            return child->GetID();
    }
    return -1;
}

bool NodeCopier::IsChildOfParent(const CXNode* node, const CXNode* parent)
{
    return node != nullptr && ChildAt(parent, node->GetID()) == node;
}

void NodeCopier::Refuse(uint32_t id, const char* text)
{
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Copy operation failed: \"%s\"", text);
    SetLastCopyError(id);
}
