// The group and event sequences of a routing-entry container and its list of
// group links.
//
// A sequence starts as one entry, [trigger, action]. An entry continues
// another when its trigger group is the other's action group and the two
// action codes allow it (see LinkClass). The chains are then combined from
// their starts, chains contained in longer ones are dropped, and the result is
// stored under the sequences lock.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "logic/Conditions.h"
#include "model/EventLinkSequence.h"
#include "logic/GroupLink.h"
#include "logic/SequenceAndLinks.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "platform/Tick.h"
#include "platform/WallClock.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "XEvents_sequences";
// Trigger codes whose entry may end without an action group.
constexpr uint8_t kTerminalTriggerCodes[] = {4, 80, 85, 96, 97, 105};
// A trigger on group 0 takes part only with this code (sun tracking).
constexpr uint8_t kSunTrackingCode = 82;
// A printed sequence line holds at most this many characters.
constexpr size_t kPrintLineLimit = 1023;

// The start map orders the chains by their trigger word without its action byte.
struct ByTriggerScene {
    bool operator()(const EventLink& a, const EventLink& b) const
    {
        return (a.scene & 0xFFFFFF00u) < (b.scene & 0xFFFFFF00u);
    }
};
using StartMap = std::multimap<EventLink, SequenceAndLinks*, ByTriggerScene>;
using TriggerGroupIndex = std::multimap<uint16_t, SequenceAndLinks*>;

// 0: the next trigger must have the same block and scene; 1: the same block;
// 2: any trigger of the group.
uint8_t LinkClass(uint8_t code)
{
    switch (code) {
    case 0:
    case 6:
    case 97: return 0;
    case 1:
    case 3:
    case 7:
    case 85:
    case 96:
    case 105: return 1;
    default: return 2;
    }
}

void Milestone(uint16_t level, const char* text)
{
    if (!DiagShouldLog(kSequenceLogFeature, level))
        return;
    const platform::WallClockReading now = platform::WallClockNow();
    DiagLog(kSequenceLogFeature, level, 0, "%s t: %u:%u - tc:%u", text, static_cast<uint32_t>(now.seconds),
            now.milliseconds, platform::TickCount32());
}

// label: "\tTrigger: ", "Linked: BSF: " and the like.
void LogLink(const char* label, const EventLink& link)
{
    DIAG_LOG(kSequenceLogFeature, DL_DETAIL, 0, "%s%u.%u.%u.%u Routable: %s", label, unsigned{link.Group()},
             link.Block() + 1u, link.Scene() + 1u, unsigned{link.Action()}, link.routable != 0 ? "yes" : "no");
}

void TraceSequenceMap(const StartMap& map)
{
    if (!DiagShouldLog(kSequenceLogFeature, DL_DETAIL))
        return;
    DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "%s\n------------------------",
            "CalculateGroupSequences - Initial sequence and links");
    for (const auto& [key, sequence] : map)
        DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "[%u.%u.%u.%u: %s]", unsigned{key.Group()}, key.Block() + 1u,
                key.Scene() + 1u, unsigned{key.Action()},
                sequence != nullptr ? sequence->ToText().c_str() : "");
    DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "------------------------");
}

// Whether the link's group, or with matchConditionGroups one of its condition groups, is the group.
bool LinkTouches(const EventLink& link, uint32_t group, bool matchConditionGroups)
{
    return link.Group() == group || (matchConditionGroups && link.HasConditionGroup(group));
}

// Whether an entry's action may be continued by the entry whose trigger is first.
bool Continues(const EventLink& last, const EventLink& first)
{
    const uint8_t kind = std::max(LinkClass(last.Action()), LinkClass(first.Action()));
    if (kind == 2) {
        LogLink("Linked: BSF: ", first);
        LogLink("Linked: BSB:  ", last);
        return true;
    }
    if (last.Block() != first.Block())
        return false;
    return kind == 1 || last.Scene() == first.Scene();
}

// Appends every complete chain that starts with the sequence to the final
// list; false when the sequence itself was not appended (the caller deletes
// it). Each step adds the action of the next entry, and a chain that comes
// back to a word already in it is closed as a loop, so the walk ends; it runs
// on a stack of its own because a chain may be as long as the container has
// entries.
bool CombineSequences(SequenceAndLinks* start, std::vector<SequenceAndLinks*>& final)
{
    if (start == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    struct Step {
        SequenceAndLinks* sequence;
        size_t next;
    };
    std::vector<Step> steps;
    bool startKept = false;
    // A sequence is kept when it has no continuation; a combined one that is
    // not kept is deleted once its continuations are done.
    const auto enter = [&](SequenceAndLinks* sequence) {
        sequence->Trace("@CombineSequences");
        if (sequence->m_Links.empty()) {
            final.push_back(sequence);
            if (sequence == start)
                startKept = true;
            return;
        }
        steps.push_back({sequence, 0});
    };
    enter(start);
    while (!steps.empty()) {
        Step& step = steps.back();
        SequenceAndLinks* sequence = step.sequence;
        if (step.next >= sequence->m_Links.size()) {
            steps.pop_back();
            if (sequence != start)
                delete sequence;
            continue;
        }
        SequenceAndLinks* continuation = sequence->m_Links[step.next++];
        if (continuation == nullptr || continuation->empty()) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        auto combined = std::make_unique<SequenceAndLinks>();
        combined->reserve(sequence->size() + continuation->size());
        combined->insert(combined->end(), sequence->begin(), sequence->end());
        combined->insert(combined->end(), continuation->begin() + 1, continuation->end());
        const uint32_t lastWord = continuation->back().scene;
        const bool closes = std::any_of(sequence->begin(), sequence->end(),
                                        [lastWord](const EventLink& link) { return link.scene == lastWord; });
        if (closes)
            combined->m_Loop = 1;
        else
            combined->m_Links = continuation->m_Links;
        continuation->m_Consumed = 1;
        // The step reference may not survive the push.
        enter(combined.release());
    }
    return startKept;
}

// Whether every link group of the inner sequence follows, in order, from the
// first link of the outer one with the inner's first group.
bool Contains(const EventLinkSequence& outer, const EventLinkSequence& inner)
{
    const uint16_t firstGroup = inner.front().Group();
    const auto from = std::find_if(outer.begin(), outer.end(),
                                   [firstGroup](const EventLink& link) { return link.Group() == firstGroup; });
    if (from == outer.end())
        return false;
    const auto available = static_cast<size_t>(outer.end() - from);
    if (inner.size() > available)
        return false;
    for (size_t k = 0; k < inner.size(); ++k) {
        if ((from + static_cast<std::ptrdiff_t>(k))->Group() != inner[k].Group())
            return false;
    }
    return true;
}

uint32_t GetSequenceStateOf(const CXNode* routings)
{
    const auto* container = dynamic_cast<const CXEventsBase*>(routings);
    return container != nullptr ? container->GetSequenceState() : 0;
}

void CalculateAllSequences(CXNode* routings)
{
    if (auto* container = dynamic_cast<CXEvents*>(routings))
        container->CalculateEventSequences(true);
}

void RebuildRoutingDataOf(CXNode* container)
{
    auto* logic = dynamic_cast<CXEventsBase*>(container);
    if (logic == nullptr)
        return;
    // A load or the root rebuilds the links that the root's thread reads under these two locks.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CXEventsBase::RebuildRoutingData");
    CCSLockGuard guard(logic->GetLock(), "CXEventsBase::RebuildRoutingData");
    logic->RebuildRoutingData();
}

} // namespace

// ---- Calculation -----------------------------------------------------------------------------

void CXEvents::CalculateEventSequences(bool recalculate)
{
    if (!recalculate)
        return;
    Milestone(DL_WARNING, "CalculateGroupSequences - Start");
    StartMap starts;
    TriggerGroupIndex byTriggerGroup;
    // Until the store step the sequences belong to the maps (every one made
    // here is in both) and then to the final list.
    std::vector<std::unique_ptr<SequenceAndLinks>> made;

    // Collect: one sequence [trigger, action] per entry that can take part.
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (CXNode* child : children) {
            const auto* entry = dynamic_cast<const CXEventBase*>(child);
            if (entry == nullptr)
                continue;
            bool handled = false;
            const bool routable = entry->AllowFurtherRouting(handled);
            EventLink trigger(entry->GetTrigger(), routable);
            EventLink action(entry->GetAction(), routable);
            LogLink("\tTrigger: ", trigger);
            LogLink("\tAction:  ", action);
            if ((trigger.Group() == 0 && trigger.Action() != kSunTrackingCode) || trigger.scene == action.scene)
                continue;
            const uint32_t condition = entry->GetConditionRef();
            if (condition == kConditionNever)
                continue;
            if (condition != kConditionAlways)
                entry->CollectConditionGroups(action.conditionGroups);
            if (action.Group() == 0) {
                const bool terminalCode = std::find(std::begin(kTerminalTriggerCodes), std::end(kTerminalTriggerCodes),
                                                    trigger.Action()) != std::end(kTerminalTriggerCodes);
                if (!terminalCode && action.conditionGroups.empty())
                    continue;
                trigger.terminal = 1;
            }
            auto sequence = std::make_unique<SequenceAndLinks>();
            sequence->push_back(trigger);
            sequence->push_back(std::move(action));
            starts.emplace(trigger, sequence.get());
            byTriggerGroup.emplace(trigger.Group(), sequence.get());
            made.push_back(std::move(sequence));
        }
    }
    Milestone(DL_WARNING, "CalculateGroupSequences - map built");
    TraceSequenceMap(starts);
    if (starts.size() != byTriggerGroup.size())
        ReportAssert(kModule, __LINE__);

    // Link: each sequence learns the sequences that may continue it.
    for (const auto& [key, sequence] : starts) {
        const EventLink& last = sequence->back();
        if (last.Group() == 0)
            continue;
        DIAG_LOG(kSequenceLogFeature, DL_DETAIL, 0, "Making links for %u", unsigned{last.Group()});
        const auto [from, to] = byTriggerGroup.equal_range(last.Group());
        for (auto it = from; it != to; ++it) {
            SequenceAndLinks* next = it->second;
            const EventLink& first = next->front();
            if (first.terminal != 0 || next->IsSameAs(*sequence) || last.routable == 0)
                continue;
            if (Continues(last, first))
                sequence->m_Links.push_back(next);
        }
    }

    // Combine. The continuations are read until every start has been
    // combined, so the starts that are not kept go only afterwards.
    Milestone(DL_WARNING, "CalculateGroupSequences - SequenceAndLinks on map, combining");
    std::vector<SequenceAndLinks*> final;
    for (const auto& [key, sequence] : starts) {
        if (sequence->m_Consumed != 0 || !CombineSequences(sequence, final))
            sequence->m_Discard = 1;
    }
    for (std::unique_ptr<SequenceAndLinks>& sequence : made) {
        if (sequence->m_Discard != 0)
            sequence.reset();
        else
            sequence.release(); // in the final list
    }
    made.clear();
    Milestone(DL_INFO, "CalculateGroupSequences - CombinedSequences");
    if (DiagShouldLog(kSequenceLogFeature, DL_DETAIL))
        GroupSequences(std::vector<EventLinkSequence*>(final.begin(), final.end()),
                       "CalculateGroupSequences - Combined:");

    // Remove the sequences whose groups are contained in another one.
    Milestone(DL_WARNING, "CalculateGroupSequences - Removing duplicates");
    const size_t count = final.size();
    DIAG_LOG(kSequenceLogFeature, DL_INFO, 0, "CalculateGroupSequences - losFinal.size(%u)",
             static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            if (i == j || final[i]->empty() || final[j]->empty())
                continue;
            if (Contains(*final[i], *final[j]))
                final[j]->clear();
        }
    }
    std::vector<EventLinkSequence*> kept;
    kept.reserve(final.size());
    for (SequenceAndLinks* sequence : final) {
        if (sequence->empty())
            delete sequence;
        else
            kept.push_back(sequence);
    }
    final.clear();
    Milestone(DL_WARNING, "Remove duplicates finish");
    DIAG_LOG(kSequenceLogFeature, DL_DETAIL, 0,
             "CalculateGroupSequences - removed duplicate && empty sequences rlsFinal.size(%u)",
             static_cast<uint32_t>(kept.size()));
    GroupSequences(kept, "rlsFinal after consolidation");

    // Store.
    {
        CCSLockGuard lock(&m_SequencesLock, "CXEvents::CalculateEventSequences");
        DeleteStoredSequences();
        m_Sequences = std::move(kept);
    }
    m_SequenceState = 0;

    // The conditions of the local router follow with their own group sequences.
    CSysXRoot* root = GetSystemRoot();
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    if (auto* conditions = local != nullptr ? dynamic_cast<CConditions*>(local->GetConditionsContainer()) : nullptr)
        conditions->CalculateGroupSequences(this);
    Milestone(DL_WARNING, "CalculateGroupSequences - Complete");
}

void CXEvents::CalculateGroupSequences(const std::vector<uint32_t>& filterGroups, std::vector<EventLinkSequence*>& out,
                                       bool recalculate, bool matchConditionGroups)
{
    CCSLockGuard lock(&m_SequencesLock, "CXEvents::CalculateGroupSequences");
    CalculateEventSequences(recalculate);
    out.clear();
    out.reserve(m_Sequences.size());
    if (filterGroups.empty()) {
        out = m_Sequences;
        return;
    }
    for (const EventLinkSequence* sequence : m_Sequences) {
        if (sequence == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        for (const uint32_t group : filterGroups) {
            const bool touches = std::any_of(sequence->begin(), sequence->end(), [&](const EventLink& link) {
                return LinkTouches(link, group, matchConditionGroups);
            });
            if (!touches)
                continue;
            auto copy = std::make_unique<EventLinkSequence>(*sequence);
            if (!copy->IsLoop()) {
                while (!LinkTouches(copy->back(), group, matchConditionGroups))
                    copy->pop_back();
            }
            out.push_back(copy.release());
        }
    }
}

void CXEvents::PrintSequences()
{
    if (GetSequenceState() != 0) {
        // The pointers received are the stored ones: only the array goes.
        std::vector<EventLinkSequence*> stored;
        CalculateGroupSequences({}, stored, true, true);
    }
    CXNode* router = GetRouterNode();
    const std::string name = router != nullptr ? router->GetNameAtAddress(0) : std::string();
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "Event Logic Group Sequences: %s", name.c_str());
    CCSLockGuard lock(&m_SequencesLock, "CXEvents::PrintSequences");
    for (const EventLinkSequence* sequence : m_Sequences) {
        if (sequence == nullptr)
            continue;
        std::string line;
        for (const EventLink& link : *sequence) {
            AppendFormat(line, " [%u.%u.%u],", unsigned{link.Group()}, link.Block() + 1u, link.Scene() + 1u);
            if (!link.conditionGroups.empty()) {
                line += " C[";
                for (const uint32_t group : link.conditionGroups)
                    AppendFormat(line, "%u ", group);
                line += "],";
            }
            if (line.size() > kPrintLineLimit)
                break;
        }
        if (line.size() > kPrintLineLimit)
            line.resize(kPrintLineLimit);
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "%s", line.c_str());
    }
}

void CXEvents::SetSequenceState(uint32_t value)
{
    CXEventsBase::SetSequenceState(value);
    ::SetChangesPending(true);
}

void CXEvents::DeleteStoredSequences()
{
    CCSLockGuard lock(&m_SequencesLock, "CXEvents::DeleteStoredSequences");
    OwnedPtrVector::clear(m_Sequences);
}

void CXEvents::InstallSequenceServices()
{
    CSysXRoot::DesignServices services = CSysXRoot::GetDesignServices();
    services.groupSequenceState = &GetSequenceStateOf;
    CSysXRoot::SetDesignServices(services);
    // A converted design's entries have their chains worked out again.
    CXDomain::DesignServices router = CXDomain::GetDesignServices();
    router.setRoutingRecalculation = [](CXNode* routings, uint32_t state) {
        if (auto* events = dynamic_cast<CXEvents*>(routings))
            events->SetSequenceState(state);
    };
    CXDomain::SetDesignServices(router);
    CSysXRoot::DiagnosticsServices diagnostics = CSysXRoot::GetDiagnosticsServices();
    diagnostics.calculateEventSequences = &CalculateAllSequences;
    diagnostics.rebuildRoutingData = &RebuildRoutingDataOf;
    CSysXRoot::SetDiagnosticsServices(diagnostics);
}

// ---- Group links --------------------------------------------------------------------------------

void CXEvents::RebuildRoutingData()
{
    if (m_GroupLinksDirty == 0)
        return;
    DeleteGroupLinks(m_GroupLinks.begin(), m_GroupLinks.end());
    m_GroupLinks.clear();
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        std::vector<CXNode*> children;
        GetChildren(children);
        for (const CXNode* child : children) {
            const auto* entry = dynamic_cast<const CXEventBase*>(child);
            if (entry == nullptr)
                continue;
            const EventLink trigger(entry->GetTrigger(), false);
            const EventLink action(entry->GetAction(), false);
            const uint32_t condition = entry->GetConditionRef();
            if ((trigger.Group() == 0 && action.Group() == 0) || condition == kConditionAlways ||
                condition == kConditionNever)
                continue;
            auto record = std::make_unique<GroupLinkRecord>();
            record->group = action.Group();
            entry->CollectConditionGroups(record->linked);
            m_GroupLinks.push_back(std::move(record));
        }
    }
    m_GroupLinksDirty = 0;
}
