#pragma once
// Stand-ins for deeper trees than StandInTree builds: a subnet-like parent
// between a router and its devices, a conditions container, and a device
// that answers the group questions from its own group list, as the device
// classes of a later subsystem do. A parent owns the stand-ins placed under it.
#include <cstdint>

#include "model/XParent.h"
#include "tests/support/StandInNodes.h"

namespace standin {

constexpr uint32_t kConditionsKind = 15; // the conditions container, family ConditionRoot (8)
constexpr uint32_t kRelayKind = 90;      // a relay load, family DaliDevice (21), built as StandInNode

// RegisterStandInProducts, then the subnet kind built as StandInSubnet, a
// record for the conditions container, built as a StandInContainer of its
// kind, and one for the relay: a second device kind, with the container layout.
void RegisterStandInTreeProducts();

// A DALI-subnet-like parent: the container layout and a sparse child list.
class StandInSubnet : public CXParent {
public:
    explicit StandInSubnet(uint32_t id, const CEntity* info = nullptr);
};

// A StandInDevice in the groups of its group list (variable-length field 0,
// host values) and ungrouped while that list is empty.
class GroupedDevice : public StandInDevice {
public:
    explicit GroupedDevice(uint32_t id, const CEntity* info = nullptr) : StandInDevice(id, info) {}

    bool IsInGroup(uint32_t group, uint32_t context) const override;
    bool IsUngrouped() const override;
};

} // namespace standin
