/*
 * Maps selections, commands and drag states to plain enum values, which the grid view then acts
 * on. Nothing is stored between calls, and an unknown command comes out as Action::None rather
 * than as an error.
 */
#include "ui/grids/WorkshopGridRules.h"

WorkshopGridRules::Lookup WorkshopGridRules::SelectedNodeLookup(bool multiCell, GridCellKind kind, bool wholeColumns)
{
    if (multiCell || wholeColumns)
        return Lookup::None;
    switch (kind) {
    case GCK_Data: return Lookup::Row;
    case GCK_ColumnHeader: return Lookup::ColumnHeader;
    case GCK_RowHeader: return Lookup::RowHeader;
    case GCK_Corner: return Lookup::Corner;
    case GCK_None: break;
    }
    return Lookup::None;
}

uint16_t WorkshopGridRules::HelpKindWord(bool nodeSelected, uint16_t viewKind)
{
    // With a node selected, view kind 6 answers 1 while the routers view still answers 30; without
    // a node each answers its own kind.
    return nodeSelected && viewKind != kRoutersViewKind ? 1 : viewKind;
}

void WorkshopGridRules::AppendContextMenuTail(bool nodeSelected, bool hasSelectedRowNode, uint32_t userMode,
                                              std::vector<MenuItem>& items)
{
    // 51815 is the Delete id in both command tables below.
    if (!nodeSelected && hasSelectedRowNode)
        items.emplace_back(51815, 1248);
    if (userMode >= kAccessItemsLevel) {
        items.push_back(MenuItem::Separator());
        items.emplace_back(51675, 3069);
        items.emplace_back(51676, 3070);
    }
}

WorkshopGridRules::Action WorkshopGridRules::GridCommandAction(int32_t command)
{
    // Paired ids share one action, so the same command can arrive under either number.
    switch (command) {
    case 34383: return Action::ToggleTranspose;
    case 34384: return Action::ExportGrid;
    case 35000: return Action::DisplayMode0;
    case 35001: return Action::DisplayMode1;
    case 51516:
    case 52957: return Action::ShowLoTView;
    case 51815: return Action::Delete;
    case 51817: return Action::EditCurrentCell;
    case 51836:
    case 57635: return Action::Cut;
    case 51837:
    case 57634: return Action::Copy;
    case 51839:
    case 57637: return Action::PasteObjectRefs;
    case 52885: return Action::ContextMenuAtCurrentCell;
    default: break;
    }
    return Action::None;
}

WorkshopGridRules::Action WorkshopGridRules::PaneCommandAction(int32_t command)
{
    // A separate table, not a subset of the one above: export is 52011 here and 34384 there, and a
    // new command may need an entry in both.
    switch (command) {
    case 51815: return Action::Delete;
    case 51817: return Action::EditCurrentCell;
    case 51836: return Action::Cut;
    case 51837: return Action::Copy;
    case 51839: return Action::PasteObjectRefs;
    case 52957: return Action::ShowLoTView;
    case 52011: return Action::ExportGrid;
    default: break;
    }
    return Action::None;
}

bool WorkshopGridRules::IsCommandChecked(int32_t command, int32_t displayMode)
{
    if (command == 35000)
        return displayMode == 0;
    if (command == 35001)
        return displayMode == 1;
    return false;
}

WorkshopGridRules::Effect WorkshopGridRules::NextDragEffect(Effect current, bool accepted, bool overCell, bool shift)
{
    // A refusal keeps the earlier effect: an accepted reference followed by a refused one still
    // ends as Move, or Copy with Shift.
    if (!accepted || !overCell)
        return current;
    return shift ? Effect::Copy : Effect::Move;
}
