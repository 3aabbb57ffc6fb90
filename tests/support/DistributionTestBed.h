#pragma once
// The fixture of the logic distribution tests: the groups bed (a capturing
// root, a design local domain and the routers A 192.0.2.10, B 192.0.2.11 and
// C 198.51.100.10 with member ids 101, 102 and 103), where the local domain
// and every router also hold their routing-entry, schedule and condition
// containers, made as a router makes them (CreateLogicContainers). Each
// router's unique id holds its member id as serial number, so that the root
// finds it by member id. Routing entries, schedules and conditions are made
// by the node factory with the classes the control logic registers; the
// logic's services are installed for the bed's lifetime.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/RootServices.h"
#include "tests/support/GroupsTestBed.h"

class CCondition;
class CConditions;
class CScheduler;
class CSchedule;
class CXDomain;
class CXEvent;
class CXEvents;
class CXNode;
class CXParent;

namespace distributiontest {

// What makes a routing entry or a schedule: an action code, the options
// word, the group (the trigger's group of a routing entry, the action's of a
// schedule) and the transmission router (host order).
struct EntrySpec {
    uint8_t action = 0;
    uint32_t options = 0;
    uint16_t group = 0;
    uint32_t transmissionRouter = 0;
};

// Options bit 20.
constexpr uint32_t kWorkgroupWide = 0x100000;

class DistributionBed {
public:
    DistributionBed();
    ~DistributionBed();
    DistributionBed(const DistributionBed&) = delete;
    DistributionBed& operator=(const DistributionBed&) = delete;

    // The record of the group in the local domain, and in a router, made when
    // missing; each lists the members (host order) among its router members.
    void DesignLists(uint32_t group, const std::vector<uint32_t>& members);
    void RouterLists(CXDomain* router, uint32_t group, const std::vector<uint32_t>& members);
    // The routers are router members of the group as a sound design has them:
    // the design's record and each router's own record list them.
    void Members(uint32_t group, const std::vector<CXDomain*>& routers);

    // A routing entry of the kind (a fixed-light entry unless told: its only
    // group is its trigger's) in the design's routing-entry container.
    CXEvent* AddEntry(uint32_t id, const EntrySpec& spec, uint32_t kind = kFixedLightKind);
    // A schedule of the kind in the design's scheduler; its action word takes
    // the code and group of the spec (kinds 34 to 36 have no group).
    CSchedule* AddSchedule(uint32_t id, uint32_t kind, const EntrySpec& spec);
    // A condition (an AND bracket) in the design's condition container; with
    // an input term it holds a switch term.
    CXParent* AddCondition(uint32_t id, bool withInputTerm = false);

    // The ids a container holds, in order; the built-in entries (the two
    // presence entries a routing-entry container makes) left out.
    static std::vector<uint32_t> Ids(const CXParent* container);
    // The routers, among A, B and C, whose container of that kind holds the id:
    // a text of their letters in order ("AB", "" for none).
    std::string Holders(CXParent* (CXDomain::*container)() const, uint32_t id) const;

    std::vector<CXDomain*> Routers() const { return {groups.routerA, groups.routerB, groups.routerC}; }

    static constexpr uint32_t kFixedLightKind = 43;
    static constexpr uint32_t kSceneEthernetOutputKind = 53;

    groupstest::GroupsBed groups;
    CXDomain* local = nullptr;
    CXEvents* designRoutings = nullptr;
    CScheduler* designScheduler = nullptr;
    CConditions* designConditions = nullptr;

private:
    RootLogicServices m_SavedLogic;
};

} // namespace distributiontest
