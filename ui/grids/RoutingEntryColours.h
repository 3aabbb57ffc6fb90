#pragma once
// The colours and the reference cell's tooltip of the routing and scheduler
// views. Colours are 0xRRGGBB words.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/grids/RoutingEntryRecord.h"

class RoutingEntryColours {
public:
    static constexpr uint32_t kSearchFlagText = 0xC0C0C0;  // RGB(192, 192, 192)
    static constexpr uint32_t kWarningBack = 0xFF3838;     // RGB(255, 56, 56)
    static constexpr uint32_t kNoGroupBack = 0xFFFF85;     // RGB(255, 255, 133)
    static constexpr uint32_t kSelectedBack = 0x3399FF;    // RGB(51, 153, 255)

    // The tooltip texts of the reference cell, in the order they are added.
    static constexpr uint32_t kDisabledTextId = 742;
    static constexpr uint32_t kNotEnabledTextId = 741;
    static constexpr uint32_t kPowerUpTextId = 743;
    // The family whose entries show the power-up mark.
    static constexpr uint32_t kPowerUpFamily = 5;

    // The text colour of every cell of the entry: grey for an entry marked by
    // options bit 20, else the grid's own.
    static std::optional<uint32_t> TextColour(const RoutingEntryRecord& entry);

    // The background of the entry's row; none for the built-in entries at
    // addresses 0 and 1. Routing entries: red with a warning, else light
    // yellow when the trigger group is 0 (sun tracking apart) or the action
    // group is 0 (the actions that need none apart). Schedules: light yellow
    // when the action group is 0, unless the action is a daylight-saving
    // change or a time-triggered Ethernet output.
    static std::optional<uint32_t> RowColour(RoutingEntryViewKind view, const RoutingEntryRecord& entry);

    // The marks of the flags column and the reference cell's tooltip, in
    // order: disabled (742), not enabled (741), a family-5 entry called at
    // power-up (743).
    static std::vector<uint32_t> MarkTextIds(const RoutingEntryRecord& entry);
    // The tooltip of a cell: only the reference column (0) of a row with an
    // entry has one (true), to which " " and the language text of each mark
    // are appended; any other cell adds nothing (false).
    static bool CellToolTip(int32_t column, const RoutingEntryRecord* entry, std::string& text);
};
