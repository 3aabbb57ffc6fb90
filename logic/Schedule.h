#pragma once
// CSchedule: one schedule entry, a child of a router's scheduler (CScheduler).
// Its record and engine are CXEventBase's; what makes it a schedule is its
// time word (record word 10, a TimeOfDayWord) and the way it is armed: the
// scheduler files it in its timed list at today's resolved time, and the
// entry's TimeUp runs the action when that time comes. A fired entry is armed
// again by the scheduler's midnight and time-change processing.
//
// Every operation runs under the global system lock and the scheduler's node
// lock; the entry takes no lock of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "logic/XEventBase.h"

class CScheduler;

// The node kinds of schedule entries.
enum ScheduleKind : uint32_t {
    SK_Schedule = 33,
    SK_EIO = 34,
    SK_DaylightSavingEnable = 35,
    SK_DaylightSavingDisable = 36,
    SK_Enable = 37,
    SK_Disable = 38,
    SK_EmergencyFunctionTest = 39,
    SK_EmergencyDurationTest = 40
};

class CSchedule : public CXEventBase {
public:
    static constexpr uint32_t kFirstKind = SK_Schedule;
    static constexpr uint32_t kLastKind = SK_EmergencyDurationTest;
    // Action codes of the entry kinds the scheduler itself looks at.
    static constexpr uint8_t kActionEmergencyFunctionTest = 71;
    static constexpr uint8_t kActionEmergencyDurationTest = 72;

    CSchedule(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CSchedule() override;

    // ---- CXNode operations the entry overrides -----------------------------------------------
    size_t GetMemorySize() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    void UpdateAllVersions(CXNode* routerNode, CXMsg& msg, uint32_t context) override;
    bool IsInGroup(uint32_t group, uint32_t context) const override;
    void GetGroups(std::vector<uint32_t>& list) const override;
    void BuildGroupAssociations() override;
    bool RemoveGroup(uint32_t group) override;
    uint32_t GetLogicKind() const override { return 2; }
    void CollectDiagnostics(std::vector<GroupingRecord>& list, uint32_t flags,
                            const std::vector<uint32_t>& groups = {}) override;
    // Properties 660-673 (Schedule_w.cpp); other ids as the node's.
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first) override;
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override;
    // The JSON form (Schedule_w.cpp): the node's members, then "type",
    // "conditionRef", the kind's members and "triggerTime".
    void Serialize(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator,
                   const std::vector<uint32_t>& keys) override;
    void Deserialize(const rapidjson::Value& object, bool update) override;
    // The JSON "type" text of a schedule's action code ("" for codes without one), and back
    // (kNoAction for a text that names no schedule kind).
    static const char* TypeTextOf(uint8_t code);
    static uint8_t ActionCodeOfTypeText(const std::string& text);

    // ---- CXEventBase operations ---------------------------------------------------------------
    uint32_t ClockToTimeStamp(uint32_t clock) const override;
    std::string GetSummaryText() const override;

    // ---- The entry's own operations --------------------------------------------------------------
    // Files the entry in the scheduler's timed list at today's resolved time
    // when that time is not yet past (now: the scheduler's clock, seconds);
    // true when it was filed.
    bool Arm(uint32_t now);
    // The action code a node kind gives its entries; 0 for a kind that is no schedule.
    static uint8_t ActionCodeOfKind(uint32_t kind);
    // Kinds 34, 35 and 36 belong to no group.
    static bool HasActionGroup(uint32_t kind);

    // Kinds 34-36: nothing; others join the action group (creating a missing
    // group unless noCreate).
    void RefreshGroupAssociation(bool noCreate);
    // Leaves the action group and joins group 0 (entries of a router this
    // program runs only); true.
    bool LeaveAllGroups(bool notify);
    bool RemoveGroup(uint32_t group, bool update);

    // The scheduler above the entry; null when there is none.
    CScheduler* GetScheduler() const;
    bool IsArmed() const { return HasTime(); }
    // The entries at addresses 0 and 1 are the built-in emergency tests.
    bool IsBuiltIn() const { return GetAddress() <= 1; }

private:
    uint32_t SetPropertyValue(uint32_t id, const void* value);
    // Takes the entry off the scheduler's timed list when it is there.
    void Disarm(CScheduler& scheduler);
};
