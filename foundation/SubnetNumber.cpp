#include "foundation/SubnetNumber.h"

#include <cinttypes>
#include <cstdio>

std::string SubnetTypeName(uint32_t number)
{
    switch (number) {
    case SN_Dali1:
        return "DALI subnet 1";
    case SN_Dali2:
        return "DALI subnet 2";
    case SN_RVox:
        return "RVOX subnet";
    case SN_Dmx:
        return "DMX subnet";
    case SN_EnergyMonitoring:
        return "Energy monitoring";
    case SN_Groups:
        return "Groups";
    case SN_Conditions:
        return "Conditions";
    case SN_RoutingEntries:
        return "Routing Entries";
    case SN_Scheduler:
        return "Scheduler";
    default:
        break;
    }
    // "%ld" of a 32-bit long: numbers from 2^31 on are written negative.
    char text[16];
    std::snprintf(text, sizeof text, "%" PRId32, static_cast<int32_t>(number));
    return text;
}
