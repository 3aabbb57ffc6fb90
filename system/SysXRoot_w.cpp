// The design side of the system root: uploading the routers, the root's part
// of caching, carrying applied edits to the routers, copying a system into
// another root, and the lookups that the editor and the trees ask of it.
#include "system/SysXRoot.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/ModuleContainers.h"
#include "comms/Disco.h"
#include "model/ApplicationState.h"
#include "model/ChannelFilter.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "settings/ProfileKeys.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "SysXRoot_w";
constexpr uint32_t kRootsMatchedState = 7;

constexpr uint32_t kUploadProgress = 851;
constexpr uint32_t kUploadCreateProgress = 1960;
constexpr uint32_t kCachingLog = DF_NODES | 0x10000;
constexpr uint32_t kGroupsLog = DF_GROUPS | 0x200000;
constexpr uint32_t ONT_UpdateNode = 0x100;
// Option bits of the application state.
constexpr uint32_t kOptionCaching = 0x2;
constexpr uint32_t kOptionCachingComplete = 0x4;
constexpr uint32_t kOptionCRCValidation = 0x20000;
// "Preferences" bit 31: every edit redistributes all logic.
constexpr uint32_t kPreferFullRedistribution = 0x80000000;
// A change state that asks for the condition groups to be recomputed.
constexpr uint32_t kConditionGroupsToRecompute = 2;

// Node families of the logic nodes.
constexpr uint32_t kFamilyRouterRoot = 4;
constexpr uint32_t kFamilyRouterEntry = 5;
constexpr uint32_t kFamilyConditionRoot = 8;
constexpr uint32_t kFamilyConditionBracket = 9;
constexpr uint32_t kFamilyConditionTerm = 10;
constexpr uint32_t kFamilySchedulerRoot = 13;
constexpr uint32_t kFamilySchedulerEntry = 14;

CSysXRoot::DesignServices& DesignServicesRecord()
{
    // One record serves every root of the process. Being local to the function it is made at the
    // first call, so it exists even for a caller that runs while other statics are still being set
    // up.
    static CSysXRoot::DesignServices services;
    return services;
}

// Match states of a router that count as settled: matched, or one of the
// final upload states.
bool IsSettledMatchState(uint32_t state)
{
    // State 7, which MatchWith gives to two matched roots, is not in this set, and neither are 3
    // and 5. A router in one of those states keeps AreAllChildrenHappilyMatched false.
    return state == 2 || state == 4 || state == 6 || (state >= 8 && state <= 14);
}

uint32_t UploadPauseMs()
{
    return GetUserProfile().GetUInt(CSysXRoot::kUploadPauseKey,
                                    ProfileKeyDefaultNumber(ProfileId::kUser, CSysXRoot::kUploadPauseKey));
}

void Pause(uint32_t ms)
{
    // A pause of 0 skips the sleep call altogether, so the thread does not give up its turn for
    // nothing.
    if (ms != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The groups, without repeats, in the order first met.
void AppendNew(std::vector<uint32_t>& list, const std::vector<uint32_t>& more)
{
    // The search runs over the growing list, so repeats inside the added numbers are dropped as
    // well: {3, 5} with {5, 8, 8} becomes {3, 5, 8}. Repeats that the list already held stay.
    for (const uint32_t group : more) {
        if (std::find(list.begin(), list.end(), group) == list.end())
            list.push_back(group);
    }
}

// Each router under the root's lock goes to the step; an empty place in the
// list is reported.
void EachRouter(CSysXRoot& root, const char* hint, const std::function<void(CXNode* router)>& step)
{
    // The lock is held until the last step has returned, so a step must not wait for another
    // thread that needs this root. The qualified call below goes round this class's own
    // GetChildren, which can filter on Discovered.
    CCSLockGuard guard(root.GetLock(), hint);
    std::vector<CXNode*> children;
    root.CXParent::GetChildren(children);
    for (CXNode* router : children) {
        if (router == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            step(router);
    }
}
} // namespace

void CSysXRoot::SetDesignServices(const DesignServices& services)
{
    // The whole record is replaced, so a service left null in the new one is switched off. The
    // callers in this file test each pointer before they use it.
    DesignServicesRecord() = services;
}

const CSysXRoot::DesignServices& CSysXRoot::GetDesignServices()
{
    return DesignServicesRecord();
}

// ---- Upload ----------------------------------------------------------------------------

bool CSysXRoot::Upload(bool live)
{
    // The result is true whatever the routers did; it does not tell whether their upload
    // succeeded.
    UploadChildren(live ? 1 : 0);
    return true;
}

// Hands each router in turn to the step, with the upload pause before each
// and the progress counting them. Between routers both locks are free, so
// that the "Root" and the transport threads can deliver the replies of a long
// upload; the child is looked up again under them (null when it has gone).
void CSysXRoot::ForEachRouterPaced(uint32_t progressKind, const char* hint,
                                   const std::function<void(CXNode* child)>& step)
{
    // The number of turns is fixed here. If the list shrinks from 5 routers to 4 on the way, the
    // fifth turn still runs and hands the step null, and the progress still reaches its limit.
    const uint32_t count = GetChildCount();
    CProgressInfo& progress = GetProgressInfo();
    progress.Start(progressKind);
    progress.SetLimit(count);
    const uint32_t pause = UploadPauseMs();
    for (uint32_t i = 0; i < count; ++i) {
        Pause(pause);
        // The global lock comes first and the root's own second, as in CheckForDeletion,
        // GetChannels and Simulate. Taking them the other way round could leave two threads
        // waiting for each other.
        CCSLockGuard system(&GetGlobalLock(), hint);
        CCSLockGuard node(GetLock(), hint);
        std::vector<CXNode*> children;
        CXParent::GetChildren(children);
        step(i < children.size() ? children[i] : nullptr);
        progress.IncrementValue(1);
    }
    progress.Stop();
}

bool CSysXRoot::UploadChildren(uint32_t arg)
{
    // A root that cannot be uploaded counts as done, so the caller sees no failure.
    if (!IsUploadable())
        return true;
    // An empty place and a child that is no router are both reported. A missing router is left out
    // silently, though its turn still counts in the progress.
    ForEachRouterPaced(kUploadProgress, "CSysXRoot::UploadChildren", [arg](CXNode* child) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr)
            ReportAssert(kModule, __LINE__);
        else if (!router->IsMissing())
            router->Upload(arg != 0);
    });
    return true;
}

bool CSysXRoot::UploadCreate(void* window)
{
    // One router that created something is enough for true; later routers cannot set it back.
    // UploadCreate is called only on routers that say they need it.
    bool created = false;
    ForEachRouterPaced(kUploadCreateProgress, "CSysXRoot::UploadCreate", [window, &created](CXNode* child) {
        auto* router = dynamic_cast<CXDomain*>(child);
        // A missing router is still asked: its nodes are made for when it is back.
        if (router != nullptr && router->NeedsCreate() && router->UploadCreate(window))
            created = true;
    });
    return created;
}

bool CSysXRoot::AreAllChildrenHappilyMatched() const
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::AreAllChildrenHappilyMatched");
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    // Without this test an empty root would count as matched, because all_of is true for an empty
    // list.
    if (children.empty())
        return false;
    // An empty place in the list does not hold the result back.
    return std::all_of(children.begin(), children.end(), [](const CXNode* router) {
        return router == nullptr || IsSettledMatchState(router->GetMatchState());
    });
}

void CSysXRoot::RestoreMatch(CXNode* root)
{
    EachRouter(*this, "CSysXRoot::RestoreMatch", [root](CXNode* router) { router->RestoreMatch(root); });
}

// A root is matched only with another root, the live system with its design.
bool CSysXRoot::MatchWith(CXNode* node, bool clearFirst, void* /*window*/)
{
    if (node == nullptr)
        return false;
    auto* other = dynamic_cast<CSysXRoot*>(node);
    // Null was refused quietly above; a node of another type, or one not at level 1, is a caller's
    // mistake and is reported.
    if (node->GetLevel() != 1 || other == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t state = GetMatchState();
    // Both roots must already point at each other. A link known to one side only goes through the
    // whole match again, while a complete one returns here and spares the user a second question
    // about the names.
    if (GetMatchedNode() == node && state >= 2 && state <= 14 && node->GetMatchedNode() == this)
        return true;
    const std::string mine = GetName(0);
    const std::string theirs = node->GetName(0);
    // Different names do not rule out the match; the user decides, with No as the default. Nothing
    // has been changed up to this point, so a refusal leaves both roots as they were.
    if (mine != theirs) {
        ReportAssert(kModule, __LINE__);
        const CLang& lang = GetLang();
        std::string first;
        std::string second;
        lang.GetTextMultiline(first, 1949);
        lang.GetTextMultiline(second, 2014);
        const std::string text = first + "\n\n" + FillTextFormats(second, {mine, theirs});
        if (GetUserDialogs().Ask(text, std::string(), DialogIcon::Warning, DB_YesNo, DA_No) != DA_Yes)
            return false;
    }
    // The old matches go before the new links are written, on both sides, so that the clearing
    // cannot touch the new ones.
    if (clearFirst) {
        ClearMatch();
        node->ClearMatch();
    }
    // Links and states are written on both sides because the early return above tests both links.
    // State 7 lies in its range of 2 to 14, so a repeated call ends there.
    SetMatchedNode(node);
    node->SetMatchedNode(this);
    MatchLocalDomains(other);
    SetMatchState(kRootsMatchedState);
    node->SetMatchState(kRootsMatchedState);
    return true;
}

void CSysXRoot::MatchLocalDomains(CSysXRoot* other)
{
    // A null root is treated like a root without a local router: it is reported and nothing is
    // merged.
    CXDomain* theirs = other != nullptr ? other->GetLocalDomain() : nullptr;
    if (theirs == nullptr || m_pLocalDomain == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The other root's local router is the one told to match, whereas the containers below are
    // merged from this side.
    theirs->MatchWith(m_pLocalDomain, false, nullptr);
    const auto merge = [](CXParent* mine, CXParent* other) {
        // A container missing on either side costs only its own pair; the remaining pairs are
        // still merged.
        if (mine == nullptr || other == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        mine->MergeMatchState(other);
    };
    merge(m_pLocalDomain->GetGroupsContainer(), theirs->GetGroupsContainer());
    merge(m_pLocalDomain->GetConditionsContainer(), theirs->GetConditionsContainer());
    merge(m_pLocalDomain->GetSchedulerContainer(), theirs->GetSchedulerContainer());
    // Only this side's routing entries are checked: the merge reports a missing partner itself.
    if (CXParent* routings = m_pLocalDomain->GetRoutingsContainer())
        routings->MergeMatchState(theirs->GetRoutingsContainer());
    else
        ReportAssert(kModule, __LINE__);
}

void CSysXRoot::PushNodeData(uint16_t mask)
{
    // With Shift held, only the local router gets the data. Without it, each router of the list
    // gets it first and the local router last. A missing key service counts as Shift not held.
    const auto shiftDown = GetDesignServices().isShiftKeyDown;
    if (shiftDown != nullptr && shiftDown()) {
        if (m_pLocalDomain != nullptr)
            m_pLocalDomain->PushNodeData(mask);
        else
            ReportAssert(kModule, __LINE__);
        return;
    }
    // This keeps the routers and the local router in one locked step. EachRouter takes the same
    // lock again inside, so the code relies on a lock that its owner may enter twice.
    CCSLockGuard guard(GetLock(), "CSysXRoot::PushNodeData");
    EachRouter(*this, "CSysXRoot::PushNodeData", [mask](CXNode* router) { router->PushNodeData(mask); });
    if (m_pLocalDomain != nullptr)
        m_pLocalDomain->PushNodeData(mask);
    else
        ReportAssert(kModule, __LINE__);
}

uint32_t CSysXRoot::GetChildren(std::vector<CXNode*>& children, bool presentOnly) const
{
    if (!presentOnly)
        return CXParent::GetChildren(children);
    CCSLockGuard guard(GetLock(), "CSysXRoot::GetChildren");
    std::vector<CXNode*> all;
    CXParent::GetChildren(all);
    for (CXNode* router : all) {
        if (router == nullptr)
            ReportAssert(kModule, __LINE__);
        else if (router->HasFlag(Discovered))
            children.push_back(router);
    }
    // This counts the whole child list, not what was appended: with 5 routers of which 3 are
    // Discovered, 3 are added and 5 is returned. A caller that needs the number added must look at
    // the list.
    return GetChildCount();
}

// ---- Caching -----------------------------------------------------------------------------

void CSysXRoot::SetCached(bool on)
{
    // The root follows its routers; nothing should mark it directly.
    ReportAssert(kModule, __LINE__);
    SetFlag(Cached, on);
    CCSLockGuard guard(GetLock(), "CSysXRoot::SetCached");
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    for (CXNode* router : children)
        router->SetCached(on);
}

void CSysXRoot::SetCachedAllChildren(bool on)
{
    // Switching off also restarts the count that NotifyAChildHasBeenCached keeps, so the next
    // caching begins at zero. Switching on leaves that count alone.
    SetFlag(CachedAllChildren, on);
    if (!on)
        m_CachedChildCount = 0;
}

void CSysXRoot::NotifyAChildHasBeenCached(CXNode* child, CXNode* /*origin*/)
{
    // The parent's counting, against the process-wide number of routers being cached.
    const uint32_t expected = GetRouterCount();
    // With 3 expected, the first two calls raise the count to 1 and 2; the third reaches 3, sets
    // both flags, tells the observers and starts again at 0. With 0 expected nothing is counted
    // and every call sets the flags at once.
    if (expected == 0 || m_CachedChildCount < expected) {
        if (expected != 0)
            ++m_CachedChildCount;
        if (expected == 0 || m_CachedChildCount == expected) {
            SetFlag(Cached | CachedAllChildren, true);
            NotifyObservers(ONT_UpdateNode, 0);
            m_CachedChildCount = 0;
        }
    }
    CCSLockGuard guard(GetLock(), "CSysXRoot::NotifyAChildHasBeenCached");
    const uint32_t routers = GetChildCount();
    CProgressInfo& progress = GetProgressInfo();
    progress.SetLimit(routers);
    uint32_t inProgress = 0;
    uint32_t cached = 0;
    // These numbers come from the children and not from m_CachedChildCount. With 4 of 5 routers
    // cached, CachedAllChildren is taken back below even if it was set above, while Cached stays
    // set.
    CountChildren(inProgress, cached);
    progress.SetValue(cached);
    // Recomputed on every notification: set exactly when every router is cached.
    SetFlag(CachedAllChildren, cached == routers);
    // The text is made only for a line that will be written.
    if (child != nullptr && DiagShouldLog(kCachingLog, DL_WARNING)) {
        // Three ten-digit numbers make a text of 105 characters, which fits. Longer wording would
        // be cut at 127 characters, as snprintf keeps within the size given.
        char text[128];
        std::snprintf(text, sizeof text,
                      "CSysXRoot::NotifyAChildHasBeenCached - cached %u of %u routers - in progress %u -", cached,
                      routers, inProgress);
        child->LogWithNodeInfo(kCachingLog, DL_WARNING, false, text);
    }
}

void CSysXRoot::ResetRouterHashCodeUpToDateState()
{
    EachRouter(*this, "CSysXRoot::ResetRouterHashCodeUpToDateState",
               [](CXNode* router) { router->SetFlag(CRCValid, false); });
}

void CSysXRoot::ClearChildsNodeStatus(uint16_t bits, uint32_t flag)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::ClearChildsNodeStatus");
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    for (CXNode* router : children)
        router->ClearNodeStatus(bits, flag);
}

void CSysXRoot::ReportCachingProgress(uint32_t n)
{
    CProgressInfo& progress = GetProgressInfo();
    // Without a running progress there is no limit to correct, so a late report has no effect.
    if (!progress.IsBusy())
        return;
    const uint32_t limit = progress.GetLimit();
    // The share of what will not come is taken off the limit, and the value stays: 100 less 30
    // gives 70. The test keeps the unsigned subtraction from wrapping, so 10 less 12 gives 0 and
    // not a huge number.
    if (progress.SetLimit(limit > n ? limit - n : 0) && m_pLocalDomain != nullptr)
        m_pLocalDomain->TraceCachingComplete();
}

uint32_t CSysXRoot::NotifyADomainIsMissing(CXDomain* router)
{
    // The local router cannot be reported missing; such a call is a mistake, as is a null router.
    // The result is 0 on every path and carries no information.
    if (router == nullptr || router->IsLocalNode()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    std::string address;
    IPv4ToString(router->GetIPv4().Stored(), address);
    DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "NotifyADomainIsMissing @ %s", address.c_str());
    const CApplicationState& state = GetApplicationState();
    // With the caching option off, the transport log line above is all that happens.
    if (!state.HasOptionBits(kOptionCaching))
        return 0;
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s has just been diagnosed as missing!", router->GetName().c_str());
    // While caching is still running only the progress is corrected. The masters are looked at
    // once caching is complete.
    if (!state.HasOptionBits(kOptionCachingComplete)) {
        // Caching completes without the router.
        ReportCachingProgress(router->NotifyADomainIsMissing(0u));
        return 0;
    }
    const IPv4 network = router->GetNetworkAddress();
    CDisco& disco = GetDisco();
    // The two roles are tested one by one, without an else, because one router can hold both, as
    // the only router of a cluster does.
    if (disco.GetPrimaryMaster(network) == router->GetIPv4())
        disco.SetOfflinePrimaryMaster(network);
    if (disco.GetSecondaryMaster(network) == router->GetIPv4())
        disco.RemoveSecondaryMaster(network);
    return 0;
}

bool CSysXRoot::ValidateCRCs(uint32_t context)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::ValidateCRCs");
    CApplicationState& state = GetApplicationState();
    // The option bit stays on across both checks and is switched off at the single exit. A return
    // added in between would have to switch it off too.
    state.SetOptionBitsTo(kOptionCRCValidation, true);
    // A root without a local router is reported, but its missing check counts as passed; the
    // result then rests on the routers alone.
    bool local = true;
    if (m_pLocalDomain != nullptr)
        local = m_pLocalDomain->ValidateCRCs(context);
    else
        ReportAssert(kModule, __LINE__);
    // Each result has its own variable so that the routers are checked even when the local router
    // has failed. Joining the calls with && would skip them.
    const bool routers = CXParent::ValidateCRCs(context);
    state.SetOptionBitsTo(kOptionCRCValidation, false);
    return local && routers;
}

bool CSysXRoot::CheckForDeletion()
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::CheckForDeletion");
    CCSLockGuard node(GetLock(), "CSysXRoot::CheckForDeletion");
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    // The first router that answers yes ends the search. The local router is asked last, and only
    // if none of the others did; without one the answer is no.
    for (CXNode* router : children) {
        if (router != nullptr && router->CheckForDeletion())
            return true;
    }
    return m_pLocalDomain != nullptr && m_pLocalDomain->CheckForDeletion();
}

// ---- Edits applied ---------------------------------------------------------------------------

bool CSysXRoot::NotifyChangesHaveBeenApplied(bool force)
{
    const DesignServices& services = GetDesignServices();
    {
        // The editors fill the pending changes under the global lock; they are
        // read and emptied under it too, so that no edit of another thread is
        // lost between the recomputation and the emptying.
        CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::NotifyChangesHaveBeenApplied");
        if (IsChangesPending())
            ApplyPendingLogicChanges(force);
    }
    // From here on everything runs on each call, with or without pending changes, and after this
    // method has given the global lock back.
    UpdateHardwareEx(true, false);
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    if (routings != nullptr && services.takeWarningsRefresh != nullptr && services.takeWarningsRefresh(routings) &&
        services.updateEventWarnings != nullptr)
        services.updateEventWarnings(routings);
    // The return value is this user setting. It does not say whether any change was pending or
    // applied.
    const bool topUser = GetSystemOptions().HasBit15ForTopUser();
    if (topUser)
        GetApplicationState().SetOptionBitsTo(kOptionSyncVerifyRequested, false);
    return topUser;
}

void CSysXRoot::ApplyPendingLogicChanges(bool force)
{
    const DesignServices& services = GetDesignServices();
    // This is a reference to the pending list itself, not a copy: the merge below adds to it, and
    // the clearing at the end empties it for the next edit.
    std::vector<uint32_t>& changedGroups = GetChangedGroupNumbers();
    // Groups whose routers' logic changed count as changed groups too.
    for (uint32_t group : ChangedLogicGroups) {
        if (std::find(changedGroups.begin(), changedGroups.end(), group) == changedGroups.end())
            changedGroups.push_back(group);
    }
    std::vector<uint32_t>& removedRouterGroups = RetiredGroups;
    CXParent* routings = m_pLocalDomain != nullptr ? m_pLocalDomain->GetRoutingsContainer() : nullptr;
    CXParent* schedules = m_pLocalDomain != nullptr ? m_pLocalDomain->GetSchedulerContainer() : nullptr;
    if (routings == nullptr || schedules == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        // A service that is not installed counts as state 0, which asks for no recomputation.
        const auto stateOf = [](uint32_t (*query)(const CXNode*), const CXNode* container) {
            return query != nullptr ? query(container) : 0u;
        };
        const bool rcgc = AreRoutersConditionsGroupsChanged() == kConditionGroupsToRecompute;
        // The number is kept because it is used in two ways: only 2 counts as an indicator for the
        // full redistribution, while any value but 0 sets the flag passed to groupSequences. State
        // 1 thus does the second without the first.
        const uint32_t sequenceState = stateOf(services.groupSequenceState, routings);
        const bool gsnr = sequenceState == kConditionGroupsToRecompute;
        const bool ecgnr = stateOf(services.conditionGroupState, routings) == kConditionGroupsToRecompute;
        const bool scgnr = stateOf(services.conditionGroupState, schedules) == kConditionGroupsToRecompute;
        const bool ldcgc = m_pLocalDomain->GetLogicChanged() == static_cast<int>(kConditionGroupsToRecompute);
        const bool gr = !removedRouterGroups.empty();
        DIAG_LOG(kGroupsLog, DL_WARNING, 0,
                 "NotifyChangesHaveBeenApplied - RCGC:%u, GSNR:%u, ECGNR:%u, SCGNR:%u, LDCGC:%u, GR:%u", rcgc ? 1u : 0u,
                 gsnr ? 1u : 0u, ecgnr ? 1u : 0u, scgnr ? 1u : 0u, ldcgc ? 1u : 0u, gr ? 1u : 0u);
        const bool anyIndicator = rcgc || gsnr || ecgnr || scgnr || ldcgc || gr;
        // An indicator alone is not enough. If one is set but neither force nor the preference is,
        // and group 7 has changed, only the shorter path for group 7 runs; with no changed group,
        // nothing is redistributed.
        const bool fullAllowed = force || (GetSystemOptions().GetPreferences() & kPreferFullRedistribution) != 0;
        if (anyIndicator && fullAllowed) {
            CleanGroups();
            AddLogicToAllRouters();
        } else if (!changedGroups.empty()) {
            const RootLogicServices& logic = GetRootLogicServices();
            std::vector<EventLinkSequence> sequences;
            if (logic.groupSequences != nullptr)
                logic.groupSequences(routings, changedGroups, sequenceState != 0, sequences);
            for (const EventLinkSequence& sequence : sequences)
                UpdateLRMsForSequence(sequence);
            if (logic.groupLinks != nullptr) {
                for (CXParent* container : {routings, schedules}) {
                    // Each container gets a fresh list, so that the links of the routings are not
                    // handed on a second time together with those of the schedules.
                    std::vector<GroupLinkRecord> links;
                    logic.groupLinks(container, true, changedGroups, links);
                    AddRoutersToEventBaseConditionGroups(links);
                }
            }
            CollectRoutersOfChangedGroups();
            AddRoutingEntriesToRouters();
            AddSchedulesToRouters();
            AddConditionsToRouters();
            // Emptied after the last of the three calls, so that the next edit does not begin with
            // the routers of this one.
            RoutersToReceiveLogic.clear();
        }
    }
    // Consumed whichever path ran, and also when the containers are missing.
    SetChangesPending(false);
    removedRouterGroups.clear();
    changedGroups.clear();
    ChangedLogicGroups.clear();
}

// ---- Copying ----------------------------------------------------------------------------------

void CSysXRoot::CopyInto(CXNode* other) const
{
    auto* target = dynamic_cast<CSysXRoot*>(other);
    if (target == nullptr || m_pLocalDomain == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    target->SetName(GetName(), true);
    // The target builds its design root anew with this local router's address and subfamily. The
    // router returned is the target's own, and its containers are the ones worked on further down.
    CXDomain* local = target->RecreateDesignRoot(m_pLocalDomain->GetIPv4(), m_pLocalDomain->GetSubFamily());
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pLocalDomain->TakeOverFrom(local);

    const std::vector<CXDomain*> routers = GetRouters();
    for (CXDomain* router : routers) {
        // At the router's own id, its RouterId: the target's lookups and
        // the group step below find the copy by it.
        CXNode* made = target->InsertNodeAtAddress(RouterIdOf(router->GetIPv4()), router->GetProductId(),
                                                   router->GetName());
        router->CopyInto(made);
    }
    // The groups are joined in a second pass, when the copying pass over all routers has ended.
    for (CXDomain* router : routers) {
        // The copy was inserted at the RouterId of the address but is looked up by the router's
        // id. The two must agree, which is why ChangeRouterIPv4 sets them together.
        CXNode* copy = target->GetChildNode(router->GetID());
        if (copy == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        std::vector<uint32_t> groups;
        router->GetGroups(groups);
        // Both sources are merged before joining: {1, 4} from GetGroups and {4, 9} from
        // RefreshGroups lead to 1, 4 and 9, so group 4 is not joined a second time.
        AppendNew(groups, router->RefreshGroups());
        for (const uint32_t group : groups)
            copy->UpdateDomainGroupMembership(group, true, 0);
    }

    const DesignServices& services = GetDesignServices();
    const RootLogicServices& logic = GetRootLogicServices();
    CXParent* routings = local->GetRoutingsContainer();
    CXParent* schedules = local->GetSchedulerContainer();
    if (routings != nullptr && schedules != nullptr) {
        // The list is left empty on purpose of the call: no group is singled out, whereas
        // ApplyPendingLogicChanges passes its changed groups in the same place and gets there only
        // when it has some.
        const std::vector<uint32_t> allGroups;
        std::vector<EventLinkSequence> sequences;
        if (logic.groupSequences != nullptr)
            logic.groupSequences(routings, allGroups, true, sequences);
        for (const EventLinkSequence& sequence : sequences)
            target->UpdateLRMsForSequence(sequence);
        if (logic.groupLinks != nullptr) {
            for (CXParent* container : {routings, schedules}) {
                std::vector<GroupLinkRecord> links;
                logic.groupLinks(container, true, allGroups, links);
                target->AddRoutersToEventBaseConditionGroups(links);
            }
        }
    }
    if (routings != nullptr && services.rebuildTriggerMaps != nullptr)
        services.rebuildTriggerMaps(routings);
    if (schedules != nullptr && services.rebuildScheduleMap != nullptr)
        services.rebuildScheduleMap(schedules);

    // This pass comes last because the target's routers take their logic from its local router,
    // whose sequences, links and maps have been dealt with above.
    std::vector<CXNode*> children;
    target->CXParent::GetChildren(children);
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        router->CopyRoutingEntriesFromLocalDomain();
        router->CopySchedulesFromLocalDomain();
        router->CopyConditionsFromLocalDomain();
    }
}

// ---- Small operations -------------------------------------------------------------------------

uint32_t CSysXRoot::GetChannels(std::vector<CXNode*>& list, const ChannelFilter& filter, uint32_t statusMask) const
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::GetChannels");
    CCSLockGuard node(GetLock(), "CSysXRoot::GetChannels");
    if (IsOutsideFilterNode(*this, filter))
        return 0;
    // In stand-alone mode the local router alone answers and the child list is not looked at.
    if (GetApplicationState().IsStandAlone()) {
        if (m_pLocalDomain == nullptr) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        return m_pLocalDomain->GetChannels(list, filter, statusMask) & 0xFFFF;
    }
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    uint32_t sum = 0;
    for (const CXNode* router : children) {
        if (router != nullptr)
            sum += router->GetChannels(list, filter, statusMask);
    }
    // Only the low 16 bits are returned: a sum of 65540 comes back as 4. The list itself is not
    // shortened.
    return sum & 0xFFFF;
}

void CSysXRoot::Simulate(uint32_t kind, uint32_t value)
{
    CCSLockGuard system(&GetGlobalLock(), "CSysXRoot::Simulate");
    CCSLockGuard node(GetLock(), "CSysXRoot::Simulate");
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    for (CXNode* router : children) {
        if (router != nullptr)
            router->Simulate(kind, value);
    }
}

void CSysXRoot::SendToAllRouters(CXMsg& msg)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<CXNode*> children;
    CXParent::GetChildren(children);
    // The same message object goes to each router in turn; no copy is made here.
    for (CXNode* router : children) {
        if (router != nullptr)
            router->MessageIn(msg, nullptr);
    }
}

void CSysXRoot::AddEventToRouter(IPv4 address, CXNode* node)
{
    if (node == nullptr)
        return;
    const uint32_t family = node->GetFamily();
    // Only single routing and schedule entries are passed on. Their roots, the condition nodes and
    // an address without a router are ignored without a report.
    if (family != kFamilyRouterEntry && family != kFamilySchedulerEntry)
        return;
    CXDomain* router = GetDomain(address);
    if (router == nullptr)
        return;
    if (family == kFamilyRouterEntry)
        router->AddRoutingEntryIfConcerned(node);
    else
        router->AddScheduleIfConcerned(node);
}

CXNode* CSysXRoot::FindNodeByAddressVector(const AddressVector& vector) const
{
    // The first element is the router's address in its stored form; the next three are places
    // counted from 1, where 0 ends the path. {address, 1, 5, 3} leads to child 0 of the router,
    // child 4 of that and child 2 of that, while {address, 2, 0, 0} stops at child 1 of the
    // router.
    auto* router = dynamic_cast<CXDomain*>(GetChildNode(RouterIdOf(IPv4::FromStored(vector[0]))));
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The test for 0 has to come before the subtraction on the next level, because 0 names the
    // node reached so far and has no place of its own.
    if (vector[1] == 0)
        return router;
    auto* subnet = dynamic_cast<CXParent*>(router->GetChildNode(vector[1] - 1));
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (vector[2] == 0)
        return subnet;
    CXNode* device = subnet->GetChildNode(vector[2] - 1);
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (vector[3] == 0)
        return device;
    // Unlike the levels above, a last step that finds nothing returns null without a report.
    return device->GetChildNode(vector[3] - 1);
}

CXNode* CSysXRoot::GetLocalContainerFor(const CXNode* node) const
{
    if (node == nullptr)
        return nullptr;
    const uint32_t family = node->GetFamily();
    // A node without a family is reported, whereas a family that has no container here ends in the
    // default branch with a quiet null.
    if (family == kNoFamily) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    CXDomain& localNode = GetLocalNode();
    switch (family) {
    // The root of a tree and its entries lead to the same container, so the caller may pass
    // either; the node's own router plays no part in the choice.
    case kFamilyRouterRoot:
    case kFamilyRouterEntry:
        return localNode.GetRoutingsContainer();
    case kFamilyConditionRoot:
    case kFamilyConditionBracket:
        return localNode.GetConditionsContainer();
    case kFamilySchedulerRoot:
    case kFamilySchedulerEntry:
        return localNode.GetSchedulerContainer();
    // Terms go one level deeper than the rest. A term whose parent has id 12 leads to the local
    // condition with id 12, or to null if there is none, and a term without a parent is reported.
    case kFamilyConditionTerm: {
        CXParent* conditions = localNode.GetConditionsContainer();
        if (conditions == nullptr || node->GetParent() == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        // A term belongs to its condition: the one at its parent's id.
        return conditions->GetChildNode(node->GetParent()->GetID());
    }
    default:
        return nullptr;
    }
}
