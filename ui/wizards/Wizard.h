#pragma once
// One run of a configuration wizard: the starter's choices (type, routing
// kind, selected groups, where the links go), the pages the sheet holds, the
// area model the area pages edit and what the generator makes of it. The
// sheet window (CWizardSheet) shows the pages; this holds what they decide.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "ui/wizards/AreaGraph.h"
#include "ui/wizards/WizardLink.h"
#include "ui/wizards/WizardPageState.h"

// A page the sheet holds: its state, owned here; the page window follows it.
using WizardPageSlot = std::unique_ptr<CWizardPageState>;
// Makes the state of a page kind (the page classes install theirs); without
// one a page is a plain CWizardPageState of that kind.
using WizardPageStateMaker = std::function<std::unique_ptr<CWizardPageState>(WizardPageKind, CWizard&)>;

class CWizard {
public:
    struct GeneratedItem {
        std::string name;
        // A routing entry found to be in the model already.
        bool exists = false;
    };
    struct TargetGroup {
        std::string name;
        // The local groups container has the group already.
        bool exists = false;
    };

    CWizard(std::string caption, int firstPage = 0);
    ~CWizard();
    CWizard(const CWizard&) = delete;
    CWizard& operator=(const CWizard&) = delete;

    // ---- Set-up (the starter) ---------------------------------------------------
    // Before Configure: how page states are made.
    void SetPageStateMaker(WizardPageStateMaker maker) { m_PageStateMaker = std::move(maker); }
    // Stores the type and kind, copies the groups, keeps the link list (which
    // stays the starter's) and adds the first pages.
    void Configure(WizardType type, int32_t kind, const std::vector<uint32_t>& groups,
                   std::vector<WizardLink>* links);
    // The first pages and links of the type; choice 0 first, 1 for the event
    // wizard over groups. A type outside 0 to 5 adds nothing.
    void AddPages();
    // The sheet's title text of the type; 0 for any other value.
    int GetTitleTextId() const;
    const std::string& GetCaption() const { return m_Caption; }
    int GetFirstPage() const { return m_FirstPage; }

    // ---- Pages ------------------------------------------------------------------
    // A new page state of the kind, made by the installed maker.
    std::unique_ptr<CWizardPageState> MakePageState(WizardPageKind kind);
    // The page goes into the slot and to the end of the sheet's pages; a page
    // the slot held leaves the sheet first.
    CWizardPageState& FillSlot(WizardPageSlot& slot, std::unique_ptr<CWizardPageState> page);
    // The page goes to the end of the list and of the sheet's pages.
    CWizardPageState& AppendPage(std::vector<WizardPageSlot>& slots, std::unique_ptr<CWizardPageState> page);
    // The slot's page (if any) leaves the sheet; the slot is empty.
    void EmptySlot(WizardPageSlot& slot);
    void EmptySlots(std::vector<WizardPageSlot>& slots);
    // The pages in the sheet's order (the order they were added in).
    const std::vector<CWizardPageState*>& GetPages() const { return m_PageOrder; }
    // Pages that left the sheet live on until the sheet window has let go of
    // their windows (a page may empty slots while it answers Next).
    void DropRetiredPages() { m_RetiredPages.clear(); }

    // ---- Generation (area wizards) ------------------------------------------------
    // The area model into target groups, conditions and routing entries, in
    // the two documents; the model itself is untouched until Apply.
    void Generate();
    // Moves the areas' control devices (only multisensors when asked), then
    // hands the conditions and routing entries to the local node's containers.
    void Apply(bool onlyMultisensors);
    // The documents' items and the local containers' together above the
    // machine profile's limits ("Max events", "Max conditions").
    bool TooManyEvents() const;
    bool TooManyConditions() const;
    bool AnyTargetGroupExists() const;
    bool AnyGeneratedItemExists() const;

    void AllocateTargetGroup(uint32_t area);
    void AddAreaAndPartitionLogic();
    void AddPathLogic();
    // Every simple path from one area to another over the area snapshot, in the order found.
    std::vector<std::vector<uint32_t>> FindAllPaths(uint32_t from, uint32_t to) const;
    void AddPathEntries(uint32_t a, uint32_t b, const std::vector<std::vector<uint32_t>>& paths);
    void MoveControlDevices(bool onlyMultisensors);
    void ApplyConditions();
    void ApplyRoutingEntries();
    // Target groups that the applied entries brought into being get the names
    // the summary listed; groups that were there before keep theirs.
    void NameCreatedTargetGroups();

    // ---- The generated documents --------------------------------------------------
    // The new condition's number (its reference number plus one).
    int32_t CreateCondition(const std::string& name, int32_t kind);
    // True when the condition numbered so is in the conditions document.
    bool AddConditionRefTerm(const std::string& name, int32_t condition, int32_t referenced);
    bool AddLastSceneTerm(const std::string& name, int32_t condition);
    // Left out (and listed as existing) when an equal entry is in the model.
    void CreateRoutingEntry(const std::string& name, int32_t kind, uint32_t triggerGroup, uint32_t actionGroup,
                            int32_t condition);
    // True when the document's one routing entry equals one in the local container.
    bool CheckDuplicateRoutingEntries(const rapidjson::Document& document);

    // ---- Members --------------------------------------------------------------------
    // Written into the action byte of every new link's two words.
    int32_t m_Kind = 0;
    std::vector<uint32_t> m_SelectedGroups;
    // The starter's; the sheet appends to it.
    std::vector<WizardLink>* m_Links = nullptr;
    AreaGraph m_AreaModel;
    // The area model as it stood before the first generation, so that each
    // generation starts from the user's model.
    std::optional<AreaGraph> m_AreaModelBeforeGeneration;
    // Area to its neighbours, taken by generation.
    std::map<uint32_t, std::vector<uint32_t>> m_AreaSnapshot;
    std::vector<GeneratedItem> m_GeneratedItems;
    // Target group number to its name.
    std::map<uint32_t, TargetGroup> m_TargetGroups;
    // Area group number to its target group number.
    std::map<uint32_t, uint32_t> m_AreaTargets;
    rapidjson::Document m_EventsDocument;
    rapidjson::Document m_ConditionsDocument;
    int32_t m_ConditionCounter = 1;

    // The pages, each slot filled and emptied by the pages as the user's choices go.
    WizardPageSlot m_EntryPage;     // strategy page
    WizardPageSlot m_EventTypePage; // routing-entry kind page
    std::vector<WizardPageSlot> m_LinkPages;
    WizardPageSlot m_RoomPartitionIntro;
    WizardPageSlot m_RoomPartitionSelection; // layout choice
    WizardPageSlot m_RoomPartition2Room;
    WizardPageSlot m_RoomPartition3Room;
    WizardPageSlot m_RoomPartitionGroupSelect; // custom rooms
    std::vector<WizardPageSlot> m_RoomPartitionConfigs; // one link page per room
    WizardPageSlot m_RoomPartitionAuxConfig; // naming page
    WizardPageSlot m_RoomPartitionSummary;
    WizardPageSlot m_StairwellIntro;
    WizardPageSlot m_StairwellGroupSelect; // floor choice
    WizardPageSlot m_StairwellAuxConfig;
    WizardPageSlot m_StairwellSummary;
    WizardPageSlot m_CorridorIntro;
    WizardPageSlot m_CorridorConfig; // link page
    WizardPageSlot m_CorridorAuxConfig;
    WizardPageSlot m_CorridorSummary;

    WizardType m_Type = EventGroups;
    // The option of a choice page: event strategy (1 star, 2 chain) or room layout.
    int32_t m_Choice = 0;
    // Carried from one link page to the next.
    int32_t m_CurrentCondition = -1;

private:
    // The starter's link from the trigger group to the action group, with the sheet's kind.
    void AppendLink(uint32_t triggerGroup, uint32_t actionGroup);
    // The page leaves the sheet's order and waits among the retired ones.
    void Retire(WizardPageSlot& slot);

    std::string m_Caption;
    int m_FirstPage = 0;
    WizardPageStateMaker m_PageStateMaker;
    std::vector<CWizardPageState*> m_PageOrder;
    std::vector<WizardPageSlot> m_RetiredPages;
};
