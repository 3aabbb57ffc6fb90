#pragma once
// What the system root needs of subsystems built after it: its history logs,
// and the group and condition records of the logic containers. Each of those
// installs its answers here when it exists; until then a root keeps no logs
// and sees every group record as empty.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/EventLinkSequence.h"
#include "model/GroupLinkRecord.h"

class Cu32xMemb;
class CXMsg;
class CXNode;
class CSysXRoot;

// One history log of a root (the workgroup history, the scene events, the
// emergency log). source is the message's completed source address.
class IRootLog {
public:
    virtual ~IRootLog() = default;
    virtual void LogMessage(const CXMsg& msg, uint32_t source, uint32_t arg) = 0;
    // The log's node, for the history views; null when it has none.
    virtual CXNode* GetNode() { return nullptr; }
    // Test results have come in that the user has not yet looked at in the
    // emergency report (the emergency log's flag; any thread may raise it).
    bool HasNewResults() const { return m_bNewResults.load(); }
    void SetNewResults(bool on) { m_bNewResults.store(on); }

private:
    std::atomic<bool> m_bNewResults{false};
};

enum class RootLogKind { WorkgroupHistory, SceneEvents, Emergency };

// Makes one log of the root, named name; null makes no log.
using RootLogMaker = std::unique_ptr<IRootLog> (*)(RootLogKind kind, const std::string& name, CSysXRoot* owner);
void SetRootLogMaker(RootLogMaker maker);
RootLogMaker GetRootLogMaker();

// The operations of a groups container and its group records that the root
// runs over all routers. A null entry answers as an empty record.
struct RootGroupServices {
    // The groups container logs a level or scene event to a group.
    void (*logEvent)(CXNode* groups, const CXMsg& msg) = nullptr;
    // Whether the record has a cluster-member set, and whether the cluster is in it.
    bool (*hasClusterMember)(const CXNode* group, uint32_t clusterId) = nullptr;
    // Whether the record has any router member left.
    bool (*hasRouterMembers)(const CXNode* group) = nullptr;
    // Whether the record has a router-member set, and whether the member is in it.
    bool (*hasRouterMember)(const CXNode* group, uint32_t member) = nullptr;
    // Lends the record's router members to another record.
    void (*applyRouterMembersTo)(const CXNode* group, CXNode* target) = nullptr;
    // Each is true when the set changed; markChanged marks the set for the next upload.
    bool (*retireRouterMember)(CXNode* group, uint32_t member, bool markChanged) = nullptr;
    bool (*retireClusterMember)(CXNode* group, uint32_t clusterId, bool markChanged) = nullptr;
    bool (*addRouterMember)(CXNode* group, uint32_t member, bool markChanged) = nullptr;
    bool (*addClusterMember)(CXNode* group, uint32_t clusterId, bool markChanged) = nullptr;
    // The target record's cluster members become the union of its own and the record's.
    void (*applyClusterMembersTo)(const CXNode* group, CXNode* target) = nullptr;
    // The groups container makes the groups that the last-scene terms of the
    // conditions container refer to.
    void (*addGroupsUsedByLastSceneTerms)(CXNode* groups, CXNode* conditions) = nullptr;
    // The conditions container asks for the data of its light-level terms.
    void (*requestLightLevelTermData)(CXNode* conditions) = nullptr;
};
void SetRootGroupServices(const RootGroupServices& services);
const RootGroupServices& GetRootGroupServices();

// A group record's member sets (its first two variable-length fields): the
// cluster members and the router members; null for a node without them.
Cu32xMemb* GroupClusterMembers(CXNode* group);
Cu32xMemb* GroupRouterMembers(CXNode* group);
const Cu32xMemb* GroupClusterMembers(const CXNode* group);
const Cu32xMemb* GroupRouterMembers(const CXNode* group);
// Whether the record lists the router member id (host order) among its router members.
bool ListsRouterMember(const CXNode* group, uint32_t member);

// What the root and the routers read of a routing entry or a schedule.
struct LogicEntryFacts {
    // The action code (byte 0 of the action word) and the options word.
    uint32_t action = 0;
    uint32_t options = 0;
    // The group part of the trigger word.
    uint32_t triggerGroup = 0;
    // The router that sends an Ethernet output, in host order (IPv4::Get).
    uint32_t transmissionRouter = 0;
};

// What the root and its routers decide the distribution of logic by.
namespace logicentry {
// Action codes.
constexpr uint32_t kPresenceDetection = 4;
constexpr uint32_t kDaylightSavingEnable = 12;
constexpr uint32_t kDaylightSavingDisable = 13;
constexpr uint32_t kTriggerGroupOnly = 14;
constexpr uint32_t kEmergencyFunctionTest = 71;
constexpr uint32_t kEmergencyDurationTest = 72;
constexpr uint32_t kSceneEthernetOutput = 80;
constexpr uint32_t kTimeEthernetOutput = 81;
// Options bit 20: the entry serves the whole workgroup when it names no group.
constexpr uint32_t kWorkgroupWide = 0x100000;

bool IsRoutingEntry(const CXNode* node);
bool IsSchedule(const CXNode* node);
bool IsCondition(const CXNode* node);
// The entry's facts through the logic's answer; false (nothing to decide by)
// for a node that is no entry.
bool Describe(const CXNode* entry, LogicEntryFacts& facts);
// Whether the node names a group other than 0.
bool HasRealGroup(const CXNode* node);
// Options bit 20 and no group.
bool IsWorkgroupWide(const LogicEntryFacts& facts, const CXNode* entry);
} // namespace logicentry

// The operations of the logic containers that the root's distribution of
// logic and its condition and sequence groups run. A null entry does nothing
// (or answers false, or gives nothing).
struct RootLogicServices {
    // A routing entry's or schedule's facts; false for any other node.
    bool (*describeEntry)(const CXNode* entry, LogicEntryFacts& facts) = nullptr;
    // Whether a condition has input terms.
    bool (*hasInputTerms)(const CXNode* condition) = nullptr;
    // The built-in entries of a routing-entry container, the built-in schedules of a scheduler.
    void (*createDefaultEntries)(CXNode* routings) = nullptr;
    void (*createDefaultSchedules)(CXNode* scheduler) = nullptr;
    // The entries a routing-entry container files under a trigger key, and
    // the schedules a scheduler files under a key, in the containers' order.
    void (*entriesForTrigger)(const CXNode* routings, uint32_t key, std::vector<CXNode*>& out) = nullptr;
    void (*schedulesOfType)(const CXNode* scheduler, uint32_t key, std::vector<CXNode*>& out) = nullptr;
    // A routing-entry or schedule container's group links of the groups (all
    // of them for an empty list), as they stand or rebuilt first.
    void (*groupLinks)(CXNode* container, bool rebuild, const std::vector<uint32_t>& groups,
                       std::vector<GroupLinkRecord>& out) = nullptr;
    // Copies of the routing sequences of a routing-entry container that touch
    // the groups (all of them for an empty list), recalculated first with recalculate.
    void (*groupSequences)(CXNode* routings, const std::vector<uint32_t>& groups, bool recalculate,
                           std::vector<EventLinkSequence>& out) = nullptr;
    // Copies of the routing sequences a conditions container keeps for a group.
    void (*conditionSequencesOfGroup)(const CXNode* conditions, uint32_t group,
                                      std::vector<EventLinkSequence>& out) = nullptr;
};
void SetRootLogicServices(const RootLogicServices& services);
const RootLogicServices& GetRootLogicServices();
