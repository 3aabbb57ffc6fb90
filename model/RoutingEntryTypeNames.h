#pragma once
// The kind of a routing entry or schedule entry in its JSON form: the member
// "type" holds a text that stands for the action code of the entry's action word.
// Routing-entry templates and wizard output are stored with these texts, so each
// stays exactly as written here.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tables/ActionNames.h"

// X(action code, type text, node kind an entry of that code is created as), in
// row order. The order decides the duplicate: code 4 has two texts and the first
// one is what gets written. "Scene Enable" and "Scene Disable" give the entries
// of codes 10 and 11 a text of their own, so they survive a write and a read
// instead of coming back as "Scene Redirect".
#define ROUTING_ENTRY_TYPE_LIST(X) \
    X(14, "Scene Condition", 43 /* RE_FixedLight */) \
    X(1, "Block Redirect", 50 /* RE_BlockRedirect */) \
    X(7, "Block Link", 47 /* RE_BlockLink */) \
    X(0, "Scene Redirect", 48 /* RE_SceneRedirect */) \
    X(6, "Scene Link", 45 /* RE_SceneLink */) \
    X(2, "Group Redirect", 49 /* RE_GroupRedirect */) \
    X(8, "Group Link", 46 /* RE_GroupLink */) \
    X(3, "Corridor Hold", 51 /* RE_HoldRedirect */) \
    X(82, "Sun Tracking", 63 /* RE_SunTracking */) \
    X(98, "Light Over Time", 56 /* RE_ColourTempSequencer */) \
    X(80, "Scene Triggered Ethernet Output", 53 /* RE_SceneEIO */) \
    X(85, "Blinds Control Somfy", 57 /* RE_BlindsControlSomfy */) \
    X(96, "Blinds Control QMotion", 58 /* RE_BlindsControlQMotion */) \
    X(97, "Blinds Control RS485", 59 /* RE_BlindsControlRS485 */) \
    X(105, "Blinds Control Redirect", 60 /* blinds control through a blinds-controller channel */) \
    X(4, "Presence Detection", 52 /* RE_PresenceRedirect */) \
    X(5, "Constant Light", 44 /* RE_ConstantLight */) \
    X(84, "Open Loop Constant Light", 61 /* RE_OLoopConstantLight */) \
    X(86, "Open Loop Scene Recall", 62 /* RE_LoopSceneRecall */) \
    X(4, "Multisensor Redirect", 52 /* RE_PresenceRedirect */) \
    X(10, "Scene Enable", 54 /* RE_SceneEnable */) \
    X(11, "Scene Disable", 55 /* RE_SceneDisable */) \
    X(81, "Schedule Triggered Ethernet Output", 34 /* Schedule_EIO */) \
    X(9, "Scheduled Scene Recall", 33 /* Schedule_Schedule */) \
    X(12, "Daylight Saving Enable", 35 /* DaylightSavingEnable */) \
    X(13, "Daylight Saving Disable", 36 /* DaylightSavingDisable */) \
    X(71, "Emergency Function Test", 39 /* EmergencyFunctionTest */) \
    X(72, "Emergency Duration Test", 40 /* EmergencyDurationTest */)

struct RoutingEntryTypeRow {
    int code;         // action code
    const char* text; // plain ASCII, unique
    int32_t kind;     // sub-family number of the entry's node kind
};

constexpr size_t kRoutingEntryTypeCount = 28;

extern const RoutingEntryTypeRow kRoutingEntryTypeNames[kRoutingEntryTypeCount];

// The type text of the first row with the code; an empty text when no row has it.
const char* LookupRoutingEntryTypeName(int code);

// The code of the row whose text equals the text byte for byte (nothing trimmed,
// case counts); kNoAction when no row has it, so that an unknown kind cannot be
// mistaken for a scene redirect. The reader decides what to do with a miss.
int LookupRoutingEntryTypeCode(std::string_view text);

// The code of a type text at compile time, for tables keyed by these kinds; a
// text that no row has does not compile.
consteval int RoutingEntryTypeCodeOf(std::string_view text)
{
#define ROUTING_ENTRY_TYPE_ROW(code, text, kind) RoutingEntryTypeRow{code, text, kind},
    constexpr RoutingEntryTypeRow rows[] = {ROUTING_ENTRY_TYPE_LIST(ROUTING_ENTRY_TYPE_ROW)};
#undef ROUTING_ENTRY_TYPE_ROW
    for (const RoutingEntryTypeRow& row : rows) {
        if (text == row.text)
            return row.code;
    }
    throw "no routing-entry kind has this type text";
}
