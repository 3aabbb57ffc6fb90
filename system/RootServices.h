#pragma once
// What the system root needs of subsystems built after it: its history logs,
// and the group and condition records of the logic containers. Each of those
// installs its answers here when it exists; until then a root keeps no logs
// and sees every group record as empty.
#include <cstdint>
#include <memory>
#include <string>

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
    bool (*retireRouterMember)(CXNode* group, uint32_t member) = nullptr;
    bool (*retireClusterMember)(CXNode* group, uint32_t clusterId) = nullptr;
    bool (*addRouterMember)(CXNode* group, uint32_t member) = nullptr;
    bool (*addClusterMember)(CXNode* group, uint32_t clusterId) = nullptr;
    // The scene word of a SysXCallSceneLastTP message; false when it has none.
    bool (*decodeScene)(const CXMsg& msg, uint32_t& scene) = nullptr;
    // The conditions container asks for the data of its light-level terms.
    void (*requestLightLevelTermData)(CXNode* conditions) = nullptr;
};
void SetRootGroupServices(const RootGroupServices& services);
const RootGroupServices& GetRootGroupServices();
