#pragma once
// What the routing and scheduler views read of one routing entry or schedule
// for their filter, colours, tooltips and edits, taken in one go so that the
// rules work on plain values.
#include <cstdint>
#include <string>

class CXNode;

// The two views over routing entries: routing entries of a router, or its
// schedules. Their colour rule, sort of direction 0 and sort-column kinds differ.
enum class RoutingEntryViewKind { Routing, Scheduler };

class RoutingEntryRecord {
public:
    uint32_t address = 0;
    uint32_t refNumber = 0;
    std::string name; // the name as the view shows it (the type name when empty)
    uint32_t trigger = 0;
    uint32_t action = 0;
    uint32_t options = 0;
    uint32_t conditionRef = 0;
    uint32_t nodeStatus = 0;
    uint32_t family = 0;
    // Set by the container's warning check.
    bool warning = false;

    // Options bits of the record.
    static constexpr uint32_t kOptEnabled = 1u << 8;
    static constexpr uint32_t kOptCalledAtPowerUp = 1u << 12;
    static constexpr uint32_t kOptSearchFlag = 1u << 20;
    static constexpr uint32_t kStatusDisabled = 0x1;

    uint16_t TriggerGroup() const { return static_cast<uint16_t>(trigger >> 16); }
    uint16_t ActionGroup() const { return static_cast<uint16_t>(action >> 16); }
    uint8_t ActionCode() const { return static_cast<uint8_t>(action & 0xFF); }
    bool CalledAtPowerUp() const { return (options & kOptCalledAtPowerUp) != 0; }
    bool Enabled() const { return (options & kOptEnabled) != 0; }
    bool Disabled() const { return (nodeStatus & kStatusDisabled) != 0; }
    bool SearchFlag() const { return (options & kOptSearchFlag) != 0; }
    // The built-in entries at addresses 0 and 1.
    bool BuiltIn() const { return address < 2; }

    // Reads the record of a node that is still in the node registry and is a
    // routing entry or schedule; false (out untouched) otherwise. The caller
    // holds the global system lock and the container's node lock.
    static bool Read(const CXNode* node, RoutingEntryRecord& out);
};
