#pragma once
// CXEvent: one routing entry, a child of a router's routing-entry container
// (CXEvents). Its record and engine are CXEventBase's; the entry adds its 21
// node kinds with their first trigger and action words, the protection
// against circular redirects when an edit is sent to the routers, re-filing in
// the container's maps after a save, the associations of its trigger and
// action groups, its summary text and the Ethernet-output scene-name reply.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "logic/XEventBase.h"

class ReplyBuffer;

// The node kinds of routing entries.
enum RoutingEntryKind : uint32_t {
    RE_FixedLight = 43,
    RE_ConstantLight = 44,
    RE_SceneLink = 45,
    RE_GroupLink = 46,
    RE_BlockLink = 47,
    RE_SceneRedirect = 48,
    RE_GroupRedirect = 49,
    RE_BlockRedirect = 50,
    RE_HoldRedirect = 51,
    RE_PresenceRedirect = 52,
    RE_SceneEIO = 53,
    RE_SceneEnable = 54,
    RE_SceneDisable = 55,
    RE_ColourTempSequencer = 56,
    RE_BlindsControlSomfy = 57,
    RE_BlindsControlQMotion = 58,
    RE_BlindsControlRS485 = 59,
    RE_BlindsControl571 = 60,
    RE_OLoopConstantLight = 61,
    RE_LoopSceneRecall = 62,
    RE_SunTracking = 63
};

class CXEvent : public CXEventBase {
public:
    static constexpr uint32_t kFirstKind = RE_FixedLight;
    static constexpr uint32_t kLastKind = RE_SunTracking;

    CXEvent(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXEvent() override;

    // ---- CXNode operations the entry overrides -----------------------------------------------
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool SaveToFlash() override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    void UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context) override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void BuildGroupAssociations() override;
    bool RemoveGroup(uint32_t group) override;
    uint32_t GetLogicKind() const override { return 1; }
    bool IsConsistent() const override;

    // ---- CXEventBase operations ---------------------------------------------------------------
    uint32_t ClockToTimeStamp(uint32_t clock) const override;
    std::string GetSummaryText() const override;

    // ---- Properties and design side (XEvent_w.cpp) ----------------------------------------------
    // The property page of a routing entry; see XEvent_w.cpp for the table.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    // Marks the container (warnings, routing changed, observers told with
    // code 4) around every write; group, block and scene writes re-file the
    // entry in the container's maps.
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // Forgets the user's answers of the constant-light spreading (the two
    // target-level ranges and the lights-off levels); the property view
    // calls it at the start of a multi-node edit.
    static void ResetSpreadQuestions();

    // ---- JSON (XEvent_json.cpp) --------------------------------------------------------------------
    // The node's own members, then the entry's by node kind.
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    // Sets the entry from the members present; notify goes to every setter.
    void Deserialize(const rapidjson::Value& object, bool notify) override;

    // ---- The operation CXEvent adds --------------------------------------------------------------
    virtual bool IsRoutingEntry() const { return true; }

    // Joins the trigger group and, except for kinds 43, 52 and 53, the action
    // group (creating a missing group unless noCreate).
    void RefreshGroupAssociation(bool noCreate);
    // Leaves both groups and joins group 0 (entries of a router this program
    // runs only); true.
    bool LeaveAllGroups(bool notify);
    bool RemoveGroup(uint32_t group, bool update);

    // "@G.B.S:name", appended to a comma-separated reply; only for entries
    // whose action code is 14.
    void GetEIOSceneName(ReplyBuffer& reply) const;
    bool IsLogCancelledTrigger() const { return IsLogCancelledTriggerSceneRecall(); }
    bool SetPercentageWord(uint32_t value);
    bool SetInputSource(uint32_t value, bool notify);

    // Edits through the property page and the JSON reader mark the local
    // domain's routing-entry container (routing changed, sequences, links).
    void MarkRoutingChanged();
    void ChangeGroupAndMarkSequences(uint32_t group, bool force);

    // Kind groups.
    static bool IsRedirectKind(uint32_t kind);
    static bool IsLinkKind(uint32_t kind);
    static bool IsPresenceKind(uint32_t kind) { return kind == RE_PresenceRedirect; }
    static bool IsFixedLightKind(uint32_t kind) { return kind == RE_FixedLight; }
    static bool IsConstantLightKind(uint32_t kind);
    static bool IsOpenLoopKind(uint32_t kind);
    static bool IsBlindsKind(uint32_t kind);
    static bool IsSunTrackingKind(uint32_t kind) { return kind == RE_SunTracking; }
    static bool IsEthernetOutputKind(uint32_t kind) { return kind == RE_SceneEIO; }
    // The kinds whose action group the entry does not join: 43, 52 and 53.
    static bool JoinsActionGroup(uint32_t kind);
};
