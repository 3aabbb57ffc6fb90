#include "model/RoutingActionNames.h"

#include "foundation/tables/ActionNames.h"
#include "foundation/tables/TableCheck.h"

constexpr const char* kRoutingActionNames[kRoutingActionNameCount] = TABLE_ROWS(kRoutingActionNames,
    "Scene Redirect", // 0
    "Scene Redirect", // 1
    "Scene Redirect", // 2
    "Corridor Hold", // 3
    "Presence Detection", // 4
    "Light Sensor", // 5
    "Scene Link", // 6
    "Scene Link", // 7
    "Scene Link", // 8
    "Scheduled Scene Recall", // 9
    "", // 10
    "", // 11
    "Daylight Saving Enable", // 12
    "Daylight Saving Disable", // 13
    "Scene Recall Fixed Light", // 14
    "Scene Recall Constant Light", // 15
    "Maximum", // 16
    "Minimum", // 17
    "Off", // 18
    "", // 19
    "", // 20
    "", // 21
    "", // 22
    "", // 23
    "", // 24
    "", // 25
    "", // 26
    "Store Scene", // 27
    "Direct Proportion Key Group", // 28
    "Up", // 29
    "Down", // 30
    "Modifier Rotary", // 31
    "", // 32
    "Scheduled Update", // 33
    "", // 34
    "", // 35
    "Direct Level Key Group", // 36
    "Direct Level Slide Group", // 37
    "", // 38
    "PIR Retrigger", // 39
    "", // 40
    "", // 41
    "Light Sensor Result", // 42
    "Up", // 43
    "Down", // 44
    "Ups", // 45
    "Downs", // 46
    "Direct Proportion Key Block", // 47
    "Direct Proportion Key Scene", // 48
    "Direct Level Key Block", // 49
    "Direct Level Key Scene", // 50
    "Direct Proportion Slide Group", // 51
    "Direct Proportion Slide Block", // 52
    "Direct Proportion Slide Scene", // 53
    "Direct Level Slide Block", // 54
    "Direct Level Slide Scene", // 55
    "", // 56
    "", // 57
    "Maximum", // 58
    "Minimum", // 59
    "Off", // 60
    "Maximum", // 61
    "Minimum", // 62
    "Off", // 63
    "", // 64
    "", // 65
    "", // 66
    "Last Level", // 67
    "Last Level", // 68
    "Last Level", // 69
    "", // 70
    "Start Emergency Function Tests", // 71
    "Start Emergency Duration Tests", // 72
    "Stop Emergency Tests", // 73
    "Emergency Identifys", // 74
    "Start Emergency Inhibits", // 75
    "Stop Emergency Inhibits", // 76
    "Start Emergency Rests", // 77
    "Ethernet Output", // 78
    "Ethernet Output", // 79
    "Ethernet Output", // 80
    "Ethernet Output", // 81
    "", // 82
    "", // 83
    "", // 84
    "", // 85
    "", // 86
    "", // 87
    "", // 88
    "", // 89
    "", // 90
    "", // 91
    "", // 92
    "", // 93
    "", // 94
    "", // 95
    "", // 96
    "", // 97
    "", // 98
    "", // 99
    "", // 100
    "", // 101
    "", // 102
    "", // 103
    "", // 104
    "", // 105
    "", // 106
    "", // 107
    "", // 108
    "", // 109
    "", // 110
    "", // 111
    "", // 112
    "", // 113
    "", // 114
    "", // 115
    "", // 116
    "", // 117
    "", // 118
    "", // 119
    "", // 120
    "", // 121
    "", // 122
);

namespace {

// The bound comes from the header, so a missing row would be a null pointer.
constexpr bool EveryRowFilled()
{
    for (const char* name : kRoutingActionNames) {
        if (name == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "one text, possibly empty, per action code");
static_assert(kRoutingActionNameCount == static_cast<size_t>(kNoAction), "the no-action code lies one past the last slot");

} // namespace
