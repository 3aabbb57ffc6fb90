#include "logic/RoutingEntryTypeTexts.h"

namespace {

struct TypeTextRow {
    uint8_t code;
    const char* text;
};

// For a code with two rows the first one is written; both are read.
constexpr TypeTextRow kTypeTexts[] = {
    {14, "Scene Condition"},
    {1, "Block Redirect"},
    {7, "Block Link"},
    {0, "Scene Redirect"},
    {6, "Scene Link"},
    {2, "Group Redirect"},
    {8, "Group Link"},
    {3, "Corridor Hold"},
    {82, "Sun Tracking"},
    {98, "Light Over Time"},
    {80, "Scene Triggered Ethernet Output"},
    {85, "Blinds Control Somfy"},
    {96, "Blinds Control QMotion"},
    {97, "Blinds Control RS485"},
    {105, "Blinds Control Redirect"},
    {4, "Presence Detection"},
    {5, "Constant Light"},
    {84, "Open Loop Constant Light"},
    {86, "Open Loop Scene Recall"},
    {4, "Multisensor Redirect"},
    {81, "Schedule Triggered Ethernet Output"},
    {9, "Scheduled Scene Recall"},
    {12, "Daylight Saving Enable"},
    {13, "Daylight Saving Disable"},
    {71, "Emergency Function Test"},
    {72, "Emergency Duration Test"},
};

} // namespace

const char* RoutingEntryTypeTextOf(uint32_t code)
{
    for (const TypeTextRow& row : kTypeTexts) {
        if (row.code == code)
            return row.text;
    }
    return "";
}

uint8_t RoutingEntryActionCodeOf(const std::string& text)
{
    for (const TypeTextRow& row : kTypeTexts) {
        if (text == row.text)
            return row.code;
    }
    return 0;
}
