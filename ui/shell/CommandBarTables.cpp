/*
 * Holds the fixed tables from which the menu bar and the toolbar are built, and looks up single
 * commands in them. The lists are made on first use and handed out by reference, so callers share
 * one copy. The tables are joined by command id: a button's caption text, its hidden start and the
 * group it opens are each found by the id in its toolbar row, so a new button may need an entry in
 * several places.
 */
#include "ui/shell/CommandBarTables.h"

#include <algorithm>
#include <array>
#include <utility>

const std::vector<CommandBarTables::Popup>& CommandBarTables::MenuBarPopups()
{
    // The order is the order on the bar, and kUploadPopupIndex (4) and kDevPopupIndex (8) count
    // into it; a row put in before &Dev means changing them as well.
    static const std::vector<Popup> popups = {
        {52007, 774, "&File"},  {51516, 42, "&Edit"},     {51886, 46, "&View"},   {51517, 44, "&Insert"},
        {51503, 1992, "&Upload"}, {52008, 45, "&Tools"},  {52015, 2943, "Wi&zards"}, {52009, 47, "&Window"},
        {51920, 41, "&Dev"},    {51533, 43, "&Help"},
    };
    return popups;
}

const std::vector<CommandBarTables::ToolbarButton>& CommandBarTables::ToolbarButtons()
{
    // Rows marked split (51460, 51470, 51403) need a case in SplitMenuPlaceholder, which names the
    // group that fills their popup.
    static const std::vector<ToolbarButton> buttons = {
        {51506, true, false}, {51513, false, false}, {51473, true, false}, {51474, true, false},
        {51475, true, false}, {51511, true, false},  {51512, false, false}, {51501, true, false},
        {51502, false, false}, {51504, false, false}, {51505, false, false}, {51558, false, false},
        {51815, true, false}, {57635, false, false}, {57634, false, false}, {57637, false, false},
        {51606, true, false}, {51440, true, false},  {51452, false, false}, {51451, false, false},
        {51469, false, false}, {51441, false, false}, {51442, false, false}, {51443, false, false},
        {51444, false, false}, {51445, false, false}, {51458, false, false}, {51453, false, false},
        {51460, false, true}, {51471, false, false}, {51459, false, false}, {51524, false, false},
        {51449, true, false}, {51450, false, false}, {51448, false, false}, {51472, false, false},
        {51476, true, false}, {51470, true, true},   {51403, true, true},
    };
    return buttons;
}

bool CommandBarTables::StartsHidden(int32_t commandId)
{
    return commandId == 51513 || commandId == 57635 || commandId == 57634 || commandId == 57637;
}

std::optional<int32_t> CommandBarTables::ToolbarCaptionTextId(int32_t commandId)
{
    // The size is written out: a further row needs it raised, and a size too large would leave
    // rows of zeros that match command 0. Commands may share a text, as 51473 to 51475 do.
    static constexpr std::array<std::pair<int32_t, int32_t>, 39> captions = {{
        {51506, 51},    {51513, 50},    {51473, 2841},  {51474, 2841},  {51475, 2841},  {51511, 49},
        {51512, 1207},  {51501, 1260},  {51502, 1069},  {51504, 850},   {51505, 848},   {51558, 53},
        {51815, 1248},  {57635, 1643},  {57634, 1642},  {57637, 1644},  {51606, 52},    {51440, 1978},
        {51452, 996},   {51441, 1361},  {51442, 1365},  {51443, 1665},  {51444, 1255},  {51445, 189},
        {51524, 48},    {51448, 119},   {51472, 2161},  {51449, 100},   {51450, 126},   {51451, 942},
        {51458, 991},   {51453, 2618},  {51459, 851},   {51460, 965},   {51471, 546},   {51469, 1977},
        {51470, 1963},  {51403, 1980},  {51476, 3110},
    }};
    const auto found = std::find_if(captions.begin(), captions.end(),
                                    [commandId](const auto& row) { return row.first == commandId; });
    // No row means the caller leaves the command's caption alone.
    if (found == captions.end())
        return std::nullopt;
    return found->second;
}

std::optional<int32_t> CommandBarTables::SplitMenuPlaceholder(int32_t commandId)
{
    switch (commandId) {
    case 51403:
        return 51559; // Language
    case 51460:
        return 51518; // History
    case 51470:
        return 51556; // User Mode
    default:
        return std::nullopt;
    }
}
