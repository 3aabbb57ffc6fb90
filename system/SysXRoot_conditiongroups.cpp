// The groups that the routers' conditions, routing sequences and the
// conditions of their routing entries and schedules make them members of,
// recomputed after logic edits.
#include "system/SysXRoot.h"

#include <algorithm>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/MaxSequenceDepth.h"
#include "system/RootServices.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "SysXRoot_conditiongroups";

// The clean-up's lines: the groups feature with its clean-up sub-feature.
constexpr DiagnosticsFeatureWord kCleanLog = 0x20000D;

// A router whose logic changed so that its condition groups are recomputed with removal.
constexpr int kRecomputeWithRemoval = 2;

// The container's group links as they stand, or rebuilt first.
std::vector<GroupLinkRecord> GroupLinksOf(CXNode* container, bool rebuild)
{
    std::vector<GroupLinkRecord> links;
    const auto groupLinks = GetRootLogicServices().groupLinks;
    if (groupLinks != nullptr)
        groupLinks(container, rebuild, {}, links);
    return links;
}

// Copies of the routing-entry container's sequences of all groups.
std::vector<EventLinkSequence> SequencesOf(CXNode* routings, bool recalculate)
{
    std::vector<EventLinkSequence> sequences;
    const auto groupSequences = GetRootLogicServices().groupSequences;
    if (groupSequences != nullptr)
        groupSequences(routings, {}, recalculate, sequences);
    return sequences;
}

} // namespace

void CSysXRoot::CleanGroups()
{
    DIAG_LOG(kCleanLog, DL_WARNING, 0, "CleanGroups");
    const auto start = std::chrono::steady_clock::now();
    if (m_pLocalDomain == nullptr)
        ReportAssert(kModule, __LINE__);
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    CXParent* schedules = m_pLocalDomain != nullptr ? m_pLocalDomain->GetSchedulerContainer() : nullptr;
    // Each step takes the locks itself: the sequence step must be able to
    // wait for the root's queue with none held.
    const auto linksOf = [this](CXNode* container, bool rebuild) {
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::CleanGroups");
        CCSLockGuard node(GetLock(), "CSysXRoot::CleanGroups");
        return GroupLinksOf(container, rebuild);
    };
    if (routings != nullptr && schedules != nullptr) {
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> RemoveRoutersFromConditionGroups");
        RemoveRoutersFromConditionGroups();
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> RemoveRoutersFromSequenceGroups");
        RemoveRoutersFromSequenceGroups();
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Events - RemoveRoutersFromEventBaseConditionGroups");
        RemoveRoutersFromEventBaseConditionGroups(linksOf(routings, false));
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Schedules - RemoveRoutersFromEventBaseConditionGroups");
        RemoveRoutersFromEventBaseConditionGroups(linksOf(schedules, false));
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> AddRoutersToConditionGroups");
        AddRoutersToConditionGroups();
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> AddRoutersToSequenceGroups");
        AddRoutersToSequenceGroups();
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Events - CalculateEventBaseGroupAndConditions");
        const std::vector<GroupLinkRecord> eventLinks = linksOf(routings, true);
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Events - AddRoutersToEventBaseConditionGroups");
        AddRoutersToEventBaseConditionGroups(eventLinks);
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Schedules - CalculateEventBaseGroupAndConditions");
        const std::vector<GroupLinkRecord> scheduleLinks = linksOf(schedules, true);
        DIAG_LOG(kCleanLog, DL_INFO, 0, "CleanGroups -> Schedules - AddRoutersToEventBaseConditionGroups");
        AddRoutersToEventBaseConditionGroups(scheduleLinks);
    }
    {
        CCSLockGuard node(GetLock(), "CSysXRoot::CleanGroups");
        m_mGroupClusterMembership.clear();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    DIAG_LOG(kCleanLog, DL_WARNING, 0, "CleanGroups took %lld microseconds", micros);
}

void CSysXRoot::RemoveRoutersFromConditionGroups()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::RemoveRoutersFromConditionGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::RemoveRoutersFromConditionGroups");
    const bool all = m_pLocalDomain != nullptr && m_pLocalDomain->GetLogicChanged() == kRecomputeWithRemoval;
    for (CXDomain* router : GetRouters()) {
        if (all || router->GetLogicChanged() == kRecomputeWithRemoval)
            router->RemoveRouterFromConditionGroups();
    }
}

void CSysXRoot::RemoveRoutersFromSequenceGroups()
{
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    if (routings == nullptr)
        return;
    const std::vector<EventLinkSequence> sequences = SequencesOf(routings, false);
    if (sequences.empty())
        return;
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::RemoveRoutersFromSequenceGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::RemoveRoutersFromSequenceGroups");
    for (CXDomain* router : GetRouters())
        router->RemoveRouterFromSequenceGroups(sequences);
}

void CSysXRoot::AddRoutersToConditionGroups()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::AddRoutersToConditionGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::AddRoutersToConditionGroups");
    const bool all = m_pLocalDomain != nullptr && m_pLocalDomain->GetLogicChanged() != 0;
    for (CXDomain* router : GetRouters()) {
        if (all || router->GetLogicChanged() != 0)
            router->RefreshGroups();
        router->AddRouterToConditionGroups();
    }
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->SetLogicChanged(0);
}

void CSysXRoot::AddRoutersToSequenceGroups()
{
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    if (routings == nullptr)
        return;
    const auto stateOf = GetDesignServices().groupSequenceState;
    const bool recalculate = stateOf != nullptr && stateOf(routings) != 0;
    const std::vector<EventLinkSequence> sequences = SequencesOf(routings, recalculate);
    for (const EventLinkSequence& sequence : sequences) {
        UpdateLRMsForSequence(sequence);
        WaitForQueueRoom();
    }
}

void CSysXRoot::CalculateRoutersConditionGroups()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::CalculateRoutersConditionGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::CalculateRoutersConditionGroups");
    for (CXDomain* router : GetRouters())
        router->RefreshGroups();
}

void CSysXRoot::RemoveRoutersFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links)
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::RemoveRoutersFromEventBaseConditionGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::RemoveRoutersFromEventBaseConditionGroups");
    for (CXDomain* router : GetRouters()) {
        if (!router->IsMissing())
            router->RemoveRouterFromEventBaseConditionGroups(links);
    }
}

void CSysXRoot::AddRoutersToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links)
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::AddRoutersToEventBaseConditionGroups");
    CCSLockGuard node(GetLock(), "CSysXRoot::AddRoutersToEventBaseConditionGroups");
    for (CXDomain* router : GetRouters()) {
        if (!router->IsMissing())
            router->AddRouterToEventBaseConditionGroups(links);
    }
}

uint32_t CSysXRoot::AreRoutersConditionsGroupsChanged() const
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::AreRoutersConditionsGroupsChanged");
    CCSLockGuard node(GetLock(), "CSysXRoot::AreRoutersConditionsGroupsChanged");
    uint32_t result = 0;
    for (const CXDomain* router : GetRouters()) {
        if (router == nullptr || router->IsMissing())
            continue;
        if (router->GetLogicChanged() == kRecomputeWithRemoval)
            return 2;
        if (router->GetLogicChanged() != 0)
            result = 1;
    }
    return result;
}

uint32_t CSysXRoot::GetMaxSequenceDepth()
{
    // The program's start reads it; a root used without that start reads it here, once.
    LoadMaxSequenceDepth();
    return gMaxSequenceDepth;
}
