#pragma once
// CXEvents: a router's routing-entry container (node kind 42 "Routings" at
// the pseudo-subnet address 0xFFFD). Its queue thread routes every action
// message: the record is matched against the triggers of the entries, each
// matching entry runs its engine, and unless one cancels it the action itself
// becomes a lighting message (XEvents_light.cpp) queued to the system root.
// The routing runs only in a container of a router this program runs itself
// (node flag bit 2); elsewhere the container keeps and edits entries only.
//
// The maps are ordered multimaps keyed by 32-bit words, touched only under the
// node lock "CXEvents::m_pcs".
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "foundation/ExLock.h"
#include "model/EventLinkSequence.h"
#include "logic/RedirectPair.h"
#include "logic/RoutingDropRequest.h"
#include "logic/XEventsBase.h"
#include "model/WfmAction.h"

class CXEvent;
class CXEventBase;

// The hue and saturation a group was last given (0-51200 scales).
struct HueSaturationRecord {
    uint16_t flag = 0; // 1: valid
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t reserved = 0;
};

// What the groups container gives the routing engine of a group: its colour
// and its hue and saturation. The groups install it; until then no group is
// found.
struct GroupColourAccess {
    bool (*getColour)(CXNode* groups, uint32_t group, ColourValue& colour) = nullptr;
    bool (*setColour)(CXNode* groups, uint32_t group, const ColourValue& colour) = nullptr;
    bool (*getHueSaturation)(CXNode* groups, uint32_t group, HueSaturationRecord& record) = nullptr;
    bool (*setHueSaturation)(CXNode* groups, uint32_t group, const HueSaturationRecord& record) = nullptr;
};
void SetGroupColourAccess(const GroupColourAccess& access);
const GroupColourAccess& GetGroupColourAccess();

class CXEvents : public CXEventsBase {
public:
    static constexpr uint32_t kKind = 42;
    static constexpr uint32_t kAddress = 0xFFFD;
    // The probe codes of a routable record, in their fixed order.
    static constexpr uint8_t kProbeCodes[] = {0, 1, 2, 3, 4, 5, 84, 86, 6, 7, 8, 14, 80, 81, 98, 85, 96, 97, 105, 82};

    CXEvents(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXEvents() override;

    // ---- Node operations the container overrides ------------------------------------------------
    void DestructorHelper() override;
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    uint32_t GetMaxChildren() const override;
    uint32_t GetDescendantCount(bool ownChildrenToo) const override;
    uint32_t GetMaxAddress() const override { return 0x3FFFFFFF; }
    void DeleteChildrenFast() override;
    void DeleteChildren(uint32_t reason) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    std::string GetTypePath() const override;
    std::string GetAddressPrefix() const override { return "R"; }
    bool IsSelectable() const override { return false; }
    bool IsEditable() const override { return false; }
    std::string GetTypeName() const override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    uint32_t GetCacheDepth() const override { return 2; }
    uint32_t GetLogicKind() const override { return 1; }
    bool AddSubNode(CXNode* node, uint32_t flags = 4, bool changed = false) override;
    bool DeleteChildUsingIndex(uint32_t address, uint32_t reason) override;
    bool DeleteChildByID(uint32_t address, uint32_t reason) override;
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;
    void UpdateClock() override;
    uint32_t CustomThreadStart() override;
    void OnEventsChanged() override {}

    // ---- Group and event sequences (XEvents_sequences.cpp) --------------------------------
    // Rebuilds the group-link list when its dirty word is set.
    void RebuildRoutingData() override;
    // With recalculate, works the chains of the entries out again and stores
    // them; otherwise nothing.
    void CalculateEventSequences(bool recalculate);
    // The stored chains (recalculated first with recalculate) that touch the
    // filter groups. An empty filter hands out the stored pointers themselves:
    // they stay the container's and are valid until the next recalculation.
    // Otherwise out gets one copy per chain and touched group, cut after the
    // chain's last link with that group (loops are never cut); the caller
    // owns the copies (OwnedPtrVector::clear).
    void CalculateGroupSequences(const std::vector<uint32_t>& filterGroups, std::vector<EventLinkSequence*>& out,
                                 bool recalculate, bool matchConditionGroups);
    // Logs the stored chains, recalculated first when they are stale.
    void PrintSequences();
    // The word the user interface sets; it also raises the changes-pending flag.
    void SetSequenceState(uint32_t value);
    // Gives the system root the sequence-state word of a routing-entry container.
    static void InstallSequenceServices();

    // ---- Circular redirects and routing diagnostics (XEvents_diagnostics.cpp) ---------------
    // An entry was edited or deleted: the routing warnings are refreshed
    // once the edit has been applied. TakeWarningsRefresh answers whether one
    // was asked for and clears the request.
    void RequestWarningsRefresh() { m_WarningsRefresh.store(true, std::memory_order_release); }
    bool TakeWarningsRefresh() { return m_WarningsRefresh.exchange(false, std::memory_order_acq_rel); }
    // The circular-redirect check of an entry: 0 no circle, 1 the entry's
    // trigger word is its action word, 2 the entry closes a circle through
    // other entries. Without a record list every check starts afresh; with
    // one, a circle found is added to it as a record (flags 8) once.
    uint32_t CheckCircularRedirect(CXEventBase* entry, std::vector<DiagnosticsRecord>* records = nullptr);
    // The depth-first walk of the check from the entry's action word along
    // the trigger map; true when a word is reached twice. Every word reached
    // stays in the list.
    bool WalkRedirects(CXEventBase* entry, std::vector<RedirectPair>& current);
    // Whether a circle through both words was found already.
    bool IsInListOfVisitedCurrentLists(uint32_t trigger, uint32_t action) const;
    // The circle text (the words along the circle) and the names of the
    // entries along it.
    void DescribeRedirectCircle(const std::vector<RedirectPair>& current, std::string& circle,
                                std::string& names) const;
    // One record per circle among all the entries of the trigger map.
    void TraceForwardEventEntries(std::vector<DiagnosticsRecord>& records);
    // Request flag 8: the circles of the container.
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override;
    // Sets every entry's temporarily-disabled flag from the check.
    void UpdateEventWarnings();
    // Flags 0x04: the trigger and action groups of the entries, by the
    // category 0x20 (all), 0x40 (ungrouped) or 0x80 (of the groups given).
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    // Installs the system root's hook that refreshes the warnings after edits.
    static void InstallWarningsService();

    // ---- Design side (XEvents_w.cpp) ----------------------------------------------------------
    // Upload: the routing entry made from a design entry, given its trigger
    // and action groups, the conditions' new numbers and sent when they changed.
    CXNode* CreateChildFrom(uint32_t address, CXNode* source) override;
    // The node kind of the entry that carries the action code in its trigger
    // when a device is dropped; 0 for a code without one (every code above 105).
    static uint32_t KindForActionCode(uint32_t code);
    // The scene table's fixed-light entry for the scene word: the one marked
    // with options bit 20, else a new one handed to the routers.
    CXEventBase* FindOrCreateFixedLightEntry(uint32_t sceneWord, bool searchFlag);
    // A presence-redirect entry for a presence sensor (kind 132) dropped on a group.
    bool CreatePresenceEntryForSensor(const CXNode* node, const RoutingDropRequest& request);
    // The entry for a group dropped on a group, by the trigger's action code.
    bool CreateEntryForDroppedDevice(const RoutingDropRequest& request);
    // Re-files the entry under a new trigger and action word.
    void SetEntryWords(CXEventBase* entry, uint32_t trigger, uint32_t action);
    // The views do not list the scene table's fixed-light entries (action code
    // 14, options bit 20); the answer counts every child.
    uint32_t GetShownChildren(std::vector<CXNode*>& children) const override;
    // A container keeps the router it was first placed in.
    void SetParent(CXParent* parent) override;
    bool IsEmpty() const override;
    uint32_t ConvertFromV4(const C42xNode* legacy) override;
    CXNode* ConvertFromV4Ex(const C42xNode* legacyRecord) override;

    // ---- Routing documents (XEvents_json.cpp) ---------------------------------------------------
    using CXEventsBase::Deserialize;
    // Adds the entries of a routing document to the routing-entry container
    // of the program's own router, whichever container it is called on;
    // answers how many were added.
    virtual uint32_t Deserialize(const rapidjson::Value& document);
    // The document's "offset", "namePrefix" and "exclusions"; an absent key
    // leaves the record's default.
    static void ReadImportOptions(const rapidjson::Value& document, class RoutingEntryImport& import);


    // ---- Maps ------------------------------------------------------------------------------------
    // Clears the entry's temporarily-disabled flag and files it in the trigger
    // map (normalised key), the action map (action word) and the group map;
    // an earlier filing of the entry goes first.
    void AddEntryToMaps(CXEventBase* entry);
    // Removes the entry from all three maps.
    void RemoveEntryFromMaps(CXEventBase* entry);
    void RebuildTriggerMaps();
    // The key under which the trigger map files the entry.
    static uint32_t TriggerKeyOf(const CXEventBase& entry);
    CXEventBase* FindEntryByTrigger(uint32_t sceneWord, bool markedOnly) const;
    CXEventBase* FindForwardEntry(uint32_t key, bool loose) const;
    std::vector<CXEventBase*> GetEntriesForGroup(uint32_t key) const;
    // The entries filed under a key, in map order.
    std::vector<CXEventBase*> GetTriggerEntries(uint32_t key) const;
    std::vector<CXEventBase*> GetActionEntries(uint32_t key) const;
    size_t GetTriggerMapSize() const { return m_TriggerMap.size(); }
    size_t GetActionMapSize() const { return m_ActionMap.size(); }
    size_t GetGroupMapSize() const { return m_GroupMap.size(); }
    std::string GetTriggerDescription(uint32_t sceneWord, const CXNode* node) const;
    void TraceRoutingEntries(uint32_t feature) const;

    // ---- Lighting messages (XEvents_light.cpp) ------------------------------------------------------
    // Builds the message for the devices of the record's group into buffer
    // (a whole message buffer); true when one was built.
    bool BuildLightingMessage(SysXMsg* buffer, const WfmAction* record, const CXMsg* incoming);
    // Queues a built message into the system root's queue (Send_Internal only).
    void SendLightingMessage(SysXMsg* buffer);

    // ---- Built-in entries, polled inputs, constant light ----------------------------------------------
    void CreateDefaultEntries();
    // The last value of a polled input; false when none came.
    bool GetPolledInput(uint16_t id, uint16_t& value) const;
    void ShareCLDirectProportion(uint32_t groupWord, int32_t value);
    void SetConstantLightReference(uint32_t group, uint32_t value);
    // The user's answer for conditional entries: {asked, answer}.
    struct QuestionState {
        bool asked = false;
        bool answer = false;
    };
    void ApplyConstantLightTarget(CXEventBase* source, uint32_t group, uint32_t scene, uint8_t level,
                                  QuestionState& state);
    void ApplyLightsOffLevel(CXEventBase* source, uint32_t group, uint32_t scene, uint8_t level);
    static QuestionState& LightsOffQuestionState();

    // ---- Group colours ------------------------------------------------------------------------------
    bool GetGroupColour(uint32_t group, ColourValue& colour);
    bool SetGroupColour(uint32_t group, const ColourValue& colour);
    bool GetGroupHueSaturation(uint32_t group, HueSaturationRecord& record);
    bool SetGroupHueSaturation(uint32_t group, const HueSaturationRecord& record);

    // ---- Change markers -------------------------------------------------------------------------------
    void SetGroupLinksDirty(uint32_t value);
    bool IsRoutingChanged() const { return m_RoutingChanged != 0; }
    void SetRoutingChanged(bool on) { m_RoutingChanged = on ? 1 : 0; }
    bool IsWarningsFlagSet() const { return m_WarningsFlag != 0; }
    void SetWarningsFlag() { m_WarningsFlag = 1; }

private:
    using EntryMap = std::multimap<uint32_t, CXEventBase*>;
    static void EraseEntry(EntryMap& map, const CXEventBase* entry);
    static std::vector<CXEventBase*> EntriesUnder(const EntryMap& map, uint32_t key);
    // Steps of MessageFromQ.
    bool RouteRecord(CXMsg& msg, const WfmAction& record, uint16_t parameter, uint32_t keep);
    void SendLedTellback(const WfmAction& record);
    CXNode* GetGroupsContainer() const;

    CExLock m_SequencesLock{"sequences lock"};
    std::map<uint16_t, uint16_t> m_PolledInputs;
    EntryMap m_GroupMap;
    EntryMap m_TriggerMap; // m_mForwardEventEntries
    EntryMap m_ActionMap;
    uint8_t m_RoutingChanged = 0;
    uint8_t m_WarningsFlag = 0;
    std::vector<CXNode*> m_WorkVector;

    // ---- State of the sequences ----
    // The chains of the last calculation, owned; read and written only under m_SequencesLock.
    std::vector<EventLinkSequence*> m_Sequences;
    void DeleteStoredSequences();

    // ---- State of the diagnostics ----
    std::atomic<bool> m_WarningsRefresh{false};
    // The circles found since the last fresh start of the check.
    std::vector<std::vector<RedirectPair>> m_VisitedLists;

    // ---- State of the design side ----
};
