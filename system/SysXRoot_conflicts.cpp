// After a live system is cached, the routers' differing copies of the design's
// routing entries, schedules and conditions are the design nodes' versions.
// The root finds them, lets each node settle for its newest copy, and makes
// the two router options that every router of a workgroup must share agree.
#include "system/SysXRoot.h"

#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/XParent.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "SysXRoot_conflicts";

constexpr uint32_t kFixingProgress = 3043;
constexpr uint32_t kCommonSettingsAlignedText = 3144;
constexpr uint32_t kNotifyCommonSettings = 30;
// The log word of the search for a condition's newest copy.
constexpr uint32_t kVersionLog = DF_NODES | 0x1000000;
// The DiscoFlags bits that all routers of a workgroup share.
constexpr unsigned kCommonBitA = 3;
constexpr unsigned kCommonBitB = 12;

// A parent counts its children's versions as well (a condition its terms').
bool HasVersionsDeep(const CXNode& node)
{
    if (const auto* parent = dynamic_cast<const CXParent*>(&node))
        return parent->HasVersions(0, true);
    return node.HasVersions();
}

std::vector<CXNode*> ChildrenOf(const CXParent& parent)
{
    std::vector<CXNode*> children;
    if (parent.GetChildList() != nullptr)
        parent.GetChildren(children);
    return children;
}

bool AnyChildHasVersions(const CXParent& container)
{
    for (const CXNode* child : ChildrenOf(container)) {
        if (child != nullptr && HasVersionsDeep(*child))
            return true;
    }
    return false;
}

// Resolves every child with versions; whether there was one.
bool ResolveChildren(CXParent& container)
{
    bool resolved = false;
    for (CXNode* child : ChildrenOf(container)) {
        if (child == nullptr || !HasVersionsDeep(*child))
            continue;
        child->ResolveConflict(0);
        resolved = true;
    }
    return resolved;
}

bool CommonBit(const CXDomain& router, unsigned bit)
{
    return bit == kCommonBitA ? router.GetCommonSetting3() : router.GetCommonSetting12();
}
} // namespace

bool CSysXRoot::HasLogicConflicts()
{
    const char* const hint = "CSysXRoot::HasLogicConflicts";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(GetLock(), hint);
    CXDomain* local = m_pLocalDomain;

    CXParent* routings = local != nullptr ? local->GetRoutingsContainer() : nullptr;
    if (routings == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(routings->GetLock(), hint);
        if (AnyChildHasVersions(*routings))
            return true;
    }

    CXParent* scheduler = local != nullptr ? local->GetSchedulerContainer() : nullptr;
    if (scheduler == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(scheduler->GetLock(), hint);
        if (HasVersionsDeep(*scheduler) || AnyChildHasVersions(*scheduler))
            return true;
    }

    CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(conditions->GetLock(), hint);
        if (AnyChildHasVersions(*conditions))
            return true;
    }
    return false;
}

void CSysXRoot::FixLogicConflicts()
{
    CXDomain* local = m_pLocalDomain;
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const char* const hint = "CSysXRoot::FixLogicConflicts";
    CProgressInfo& progress = GetProgressInfo();
    progress.StartWithLimit(kFixingProgress, 3);
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(GetLock(), hint);
    bool resolved = false;

    if (CXParent* routings = local->GetRoutingsContainer(); routings == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(routings->GetLock(), hint);
        resolved |= ResolveChildren(*routings);
    }
    progress.IncrementValue(1);

    if (CXParent* scheduler = local->GetSchedulerContainer(); scheduler == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(scheduler->GetLock(), hint);
        // The container's own fields by the node rule: its schedules are
        // resolved one by one below, not again through the container.
        if (scheduler->CXNode::HasVersions()) {
            scheduler->CXNode::ResolveConflict(0);
            resolved = true;
        }
        resolved |= ResolveChildren(*scheduler);
    }
    progress.IncrementValue(1);

    if (CXParent* conditions = local->GetConditionsContainer(); conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        CCSLockGuard guard(conditions->GetLock(), hint);
        resolved |= ResolveChildren(*conditions);
    }
    progress.IncrementValue(1);

    progress.Stop();
    if (resolved)
        NotifyObservers(ONT_UpdateNode, 0);
}

void CSysXRoot::GetMostRecentVersion(uint32_t conditionId, CXNode*& newest)
{
    const char* const hint = "CSysXRoot::GetMostRecentVersion";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(GetLock(), hint);
    uint32_t bestStamp = 0;
    for (CXNode* child : ChildrenOf(*this)) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXParent* conditions = router->GetConditionsContainer();
        if (conditions == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        CXNode* copy = conditions->GetChild(conditionId);
        if (copy == nullptr || copy->GetFamily() != NF_ConditionBracket) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const std::string routerName = router->GetNameAtAddress();
        DIAG_LOG(kVersionLog, DL_INFO, 0, "Checking condition %s in %s\n", copy->GetName(0).c_str(),
                 routerName.c_str());
        const uint32_t stamp = copy->GetLatestTimestamp();
        if (stamp > bestStamp) {
            DIAG_LOG(kVersionLog, DL_INFO, 0, "Condition in %s is the latest version\n", routerName.c_str());
            newest = copy;
            bestStamp = stamp;
        }
    }
}

bool CSysXRoot::ValidateRouterCommonSettings()
{
    const char* const hint = "CSysXRoot::ValidateRouterCommonSettings";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard node(GetLock(), hint);
    const std::vector<CXNode*> children = ChildrenOf(*this);
    CXDomain* reference = nullptr;
    bool differ = false;
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (reference == nullptr) {
            reference = router;
            continue;
        }
        // A router that differs in the first bit is not compared on the second.
        const bool differs = CommonBit(*router, kCommonBitA) != CommonBit(*reference, kCommonBitA) ||
                             CommonBit(*router, kCommonBitB) != CommonBit(*reference, kCommonBitB);
        if (!differs)
            continue;
        differ = true;
        // The newer router's settings count; on equal stamps the reference stays.
        if (router->GetTimeStamp() > reference->GetTimeStamp())
            reference = router;
    }
    if (!differ)
        return false;

    CProgressInfo& progress = GetProgressInfo();
    progress.StartWithLimit(kFixingProgress, static_cast<uint32_t>(GetRouters().size()));
    const bool bitA = CommonBit(*reference, kCommonBitA);
    const bool bitB = CommonBit(*reference, kCommonBitB);
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (router != reference) {
            // Each marks the discovery record changed and not yet sent.
            router->SetCommonSetting3(bitA, true);
            router->SetCommonSetting12(bitB, true);
            router->UpdateHardware(true, false);
        }
        progress.IncrementValue(1);
    }
    progress.Stop();

    GetUserNotifications().Notify(kNotifyCommonSettings, GetLang().GetTextA(kCommonSettingsAlignedText).c_str());
    NotifyObservers(ONT_UpdateNode, 0);
    return true;
}
