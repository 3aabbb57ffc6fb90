// The circular-redirect check of a routing-entry container and what it
// gives the diagnostics and grouping reports.
//
// The check reads the trigger map and the entries and changes the visited
// lists; it takes no lock of its own, so its callers hold the global system
// lock while it runs.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/NodeVector.h"
#include "system/SysXRoot.h"

namespace {

constexpr const char* kModule = "XEvents";

// Only redirect entries (scene, block, group and hold redirect) can circle.
constexpr uint8_t kLastRedirectCode = 3;
// Options bit 20 marks built-in and fixed-light entries, which never redirect.
constexpr uint32_t kMarkedOption = CXEventBase::kOptSearchFlag;

// The diagnostics request of the circles, and the record flag of one.
constexpr uint32_t kRequestCircles = 8;
constexpr uint32_t kRecordCircle = 8;

// Grouping report: the routing entries' request bit and the categories.
constexpr uint32_t kRequestRoutingEntries = 0x04;
constexpr uint32_t kCategoryAll = 0x20;
constexpr uint32_t kCategoryUngrouped = 0x40;
constexpr uint32_t kCategoryListed = 0x80;

// Language texts.
constexpr uint32_t kTextTrigger = 906;
constexpr uint32_t kTextAction = 1244;
constexpr uint32_t kTextRedirectsToItself = 3051;

constexpr const char* kCircleSeparator = " --> ";
constexpr const char* kSelfSeparator = " <--> ";

uint16_t GroupOfWord(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}

// The text of one word of a circle, by its action code.
std::string DescribeWord(uint32_t word)
{
    const BigSceneType scene(word);
    switch (scene.Action()) {
    case 0:
        return scene.GetDescription();
    case 2:
        return scene.GetGroupDescription();
    case 1:
    case 3:
        return scene.GetGroupBlockDescription();
    default:
        return std::string();
    }
}

bool IsRoutable(const CXEventBase& entry)
{
    bool handled = false;
    return entry.AllowFurtherRouting(handled);
}

// The system root's hook after edits: the warnings of the local domain's container.
void RefreshEventWarnings(CXNode* routings)
{
    auto* container = dynamic_cast<CXEvents*>(routings);
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The walks must not see the maps change: the global lock first, then the node lock.
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CXEvents::UpdateEventWarnings");
    CCSLockGuard node(container->GetLock(), "CXEvents::UpdateEventWarnings");
    container->UpdateEventWarnings();
}

} // namespace

uint32_t CXEvents::CheckCircularRedirect(CXEventBase* entry, std::vector<DiagnosticsRecord>* records)
{
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (entry->GetOptionBit(kMarkedOption))
        return 0;
    const uint32_t trigger = entry->GetTrigger();
    const uint32_t action = entry->GetAction();
    const bool same = trigger == action;
    if (!IsRoutable(*entry) && !same)
        return 0;
    // A single check starts afresh; a full trace keeps what it found so far.
    if (records == nullptr)
        m_VisitedLists.clear();
    if ((action & 0xFF) > kLastRedirectCode)
        return 0;
    if (IsInListOfVisitedCurrentLists(trigger, action))
        return 0;
    std::vector<RedirectPair> current;
    current.push_back(RedirectPair::Of(trigger, entry->GetID()));
    const bool found = WalkRedirects(entry, current);
    if (!found && !same)
        return 0;
    if (records != nullptr) {
        DiagnosticsRecord record(entry, kRecordCircle);
        DescribeRedirectCircle(current, record.text, record.detail);
        records->push_back(std::move(record));
    }
    m_VisitedLists.push_back(std::move(current));
    return same ? 1 : 2;
}

bool CXEvents::WalkRedirects(CXEventBase* entry, std::vector<RedirectPair>& current)
{
    // Depth first, with the entries still to try on each level kept here
    // rather than on the call stack: a chain may be as long as the container
    // is large. The walk ends because every level adds a word not yet in the
    // list and the list is never shortened.
    struct Level {
        EntryMap::const_iterator next;
        EntryMap::const_iterator end;
    };
    std::vector<Level> levels;
    enum class Step { NoCircle, Circle, Descend };
    const auto visit = [this, &current, &levels](const CXEventBase& at) {
        const uint32_t word = RedirectPair::Normalise(at.GetAction());
        const BigSceneType scene(word);
        scene.Trace(DF_EVENTS, "Testing ", "\n");
        if (!IsRoutable(at))
            return Step::NoCircle;
        const bool seen = std::any_of(current.begin(), current.end(),
                                      [word](const RedirectPair& pair) { return pair.word == word; });
        if (seen) {
            scene.Trace(DF_EVENTS, "   ", " is already in the list\n");
            current.push_back(RedirectPair{word, at.GetID()});
            return Step::Circle;
        }
        scene.Trace(DF_EVENTS, "   Adding ", " to the list\n");
        current.push_back(RedirectPair{word, at.GetID()});
        scene.Trace(DF_EVENTS, "Getting Action: ", "\n");
        const auto range = m_TriggerMap.equal_range(word);
        levels.push_back(Level{range.first, range.second});
        return Step::Descend;
    };
    if (entry == nullptr)
        return false;
    Step step = visit(*entry);
    if (step != Step::Descend)
        return step == Step::Circle;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.end) {
            levels.pop_back();
            continue;
        }
        const CXEventBase* next = level.next->second;
        ++level.next;
        if (next == nullptr)
            continue;
        step = visit(*next);
        if (step == Step::Circle)
            return true;
    }
    return false;
}

bool CXEvents::IsInListOfVisitedCurrentLists(uint32_t trigger, uint32_t action) const
{
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, "IsInListOfVisitedCurrentLists: %u\n",
             static_cast<uint32_t>(m_VisitedLists.size()));
    // The lists hold the words as the walk files them (holds without their
    // scene); compared raw, a hold-redirect circle would be reported once per
    // entry on it.
    const uint32_t t = RedirectPair::Normalise(trigger);
    const uint32_t a = RedirectPair::Normalise(action);
    for (const std::vector<RedirectPair>& list : m_VisitedLists) {
        bool hasTrigger = false;
        bool hasAction = false;
        for (const RedirectPair& pair : list) {
            if (pair.word == t)
                hasTrigger = true;
            else if (pair.word == a)
                hasAction = true;
        }
        if (hasTrigger && hasAction)
            return true;
    }
    return false;
}

void CXEvents::DescribeRedirectCircle(const std::vector<RedirectPair>& current, std::string& circle,
                                      std::string& names) const
{
    circle.clear();
    names.clear();
    if (current.empty())
        return;
    const std::string first = DescribeWord(current.front().word);
    if (current.size() == 1) {
        circle = first + kSelfSeparator + first;
        names = GetLang().GetTextA(kTextRedirectsToItself);
    } else {
        for (size_t i = 0; i + 1 < current.size(); ++i) {
            circle += DescribeWord(current[i].word);
            circle += kCircleSeparator;
        }
        circle += first;
        // The first pair is the checked entry's own trigger: the entries are
        // named from the second pair on.
        bool named = false;
        for (size_t i = 1; i < current.size(); ++i) {
            const auto* entry = dynamic_cast<const CXEvent*>(GetChild(current[i].nodeId));
            if (entry == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            if (named)
                names += kCircleSeparator;
            names += entry->GetNameAtAddress(0);
            named = true;
        }
    }
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, "%s", circle.c_str());
}

void CXEvents::TraceForwardEventEntries(std::vector<DiagnosticsRecord>& records)
{
    m_VisitedLists.clear();
    DIAG_LOG(DF_EVENTS, DL_DETAIL, 0, "\nSize of m_mForwardEventEntries: %u\n",
             static_cast<uint32_t>(m_TriggerMap.size()));
    for (const auto& [key, entry] : m_TriggerMap) {
        BigSceneType(key).Trace(DF_EVENTS, "\n----------------------------------------\n$$$Key Being Considered ",
                                " - \n");
        // The entries of a circle found already are passed over by the check.
        if (entry != nullptr)
            CheckCircularRedirect(entry, &records);
    }
}

void CXEvents::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                                  std::vector<uint32_t>& /*counters*/)
{
    if ((context & kRequestCircles) != 0)
        TraceForwardEventEntries(list);
}

void CXEvents::UpdateEventWarnings()
{
    const CNodeVector* children = GetChildList();
    if (children == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (size_t i = 0; i < children->GetStorageSize(); ++i) {
        CXNode* child = children->GetAt(i);
        if (child == nullptr)
            continue;
        auto* entry = dynamic_cast<CXEvent*>(child);
        if (entry == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const bool circular = CheckCircularRedirect(entry) != 0;
        entry->SetTemporarilyDisabled(circular && CXEventBase::IsRedirectAction(entry->GetTriggerCode()));
    }
}

void CXEvents::CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                                  const std::vector<uint32_t>& groups)
{
    if ((flags & kRequestRoutingEntries) == 0)
        return;
    const auto listed = [&groups](uint32_t group) {
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    };
    const std::string& triggerText = GetLang().GetTextA(kTextTrigger);
    const std::string& actionText = GetLang().GetTextA(kTextAction);
    const auto add = [&list](CXEventBase* entry, uint32_t kind, uint32_t group, const std::string& text) {
        GroupingRecord record(entry);
        record.kind = kind;
        record.group = group;
        record.text = text;
        list.push_back(std::move(record));
    };
    for (const auto& element : m_TriggerMap) {
        CXEventBase* entry = element.second;
        if (entry == nullptr || entry->GetOptionBit(kMarkedOption))
            continue;
        const uint32_t triggerGroup = GroupOfWord(entry->GetTrigger());
        const uint32_t actionGroup = GroupOfWord(entry->GetAction());
        // An Ethernet output sends no action to a group.
        const bool actionCounts = entry->GetSubFamily() != RE_SceneEIO;
        if ((flags & kCategoryAll) != 0) {
            const uint32_t kind = kRequestRoutingEntries | kCategoryAll;
            add(entry, kind, triggerGroup, triggerText);
            if (actionCounts)
                add(entry, kind, actionGroup, actionText);
        } else if ((flags & kCategoryUngrouped) != 0 && entry->IsUngrouped()) {
            const uint32_t kind = kRequestRoutingEntries | kCategoryUngrouped;
            if (triggerGroup == 0)
                add(entry, kind, 0, triggerText);
            if (actionCounts && actionGroup == 0)
                add(entry, kind, 0, actionText);
        } else if ((flags & kCategoryListed) != 0) {
            const uint32_t kind = kRequestRoutingEntries | kCategoryListed;
            if (listed(triggerGroup))
                add(entry, kind, triggerGroup, triggerText);
            if (actionCounts && listed(actionGroup))
                add(entry, kind, actionGroup, actionText);
        }
    }
}

void CXEvents::InstallWarningsService()
{
    CSysXRoot::DiagnosticsServices diagnostics = CSysXRoot::GetDiagnosticsServices();
    diagnostics.traceForwardEventEntries = [](CXNode* routings, std::vector<DiagnosticsRecord>& records) {
        auto* container = dynamic_cast<CXEvents*>(routings);
        if (container == nullptr)
            return;
        // The container's thread rebuilds the maps under these two locks.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CXEvents::TraceForwardEventEntries");
        CCSLockGuard node(container->GetLock(), "CXEvents::TraceForwardEventEntries");
        container->TraceForwardEventEntries(records);
    };
    CSysXRoot::SetDiagnosticsServices(diagnostics);
    CSysXRoot::DesignServices services = CSysXRoot::GetDesignServices();
    services.takeWarningsRefresh = [](CXNode* routings) {
        auto* container = dynamic_cast<CXEvents*>(routings);
        return container != nullptr && container->TakeWarningsRefresh();
    };
    if (services.updateEventWarnings == nullptr)
        services.updateEventWarnings = &RefreshEventWarnings;
    CSysXRoot::SetDesignServices(services);
}
