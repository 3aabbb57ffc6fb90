#pragma once
// The subnet part of a router address: the router's lines, and the pseudo-subnets
// under which a router keeps its tables.
#include <cstdint>
#include <string>

enum SubnetNumber : uint16_t {
    SN_Dali1 = 1,
    SN_Dali2 = 2,
    SN_RVox = 3,
    SN_Dmx = 4,
    SN_EnergyMonitoring = 0xFFFB,
    SN_Groups = 0xFFFC,
    SN_Conditions = 0xFFFD,
    SN_RoutingEntries = 0xFFFE,
    SN_Scheduler = 0xFFFF,
};

// The subnet's name; any other number as its signed 32-bit decimal text.
std::string SubnetTypeName(uint32_t number);
