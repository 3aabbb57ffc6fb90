#pragma once
// The decisions of the node-bound grid view, apart from its window: which
// lookup resolves the selected node, the kind word of the help question, the
// context menu's fixed items, the grid command table and the drag-over
// effect. Qt-free.
#include <cstdint>
#include <vector>

#include "ui/grids/GridCellHit.h"
#include "ui/kit/MenuItem.h"

class WorkshopGridRules {
public:
    // The view kind of the routers view, whose help topic names its own kind
    // even with a node selected.
    static constexpr uint16_t kRoutersViewKind = 30;
    // The sub-family of a colour-temperature sequencer routing entry: its
    // Light-over-Time view follows it as its menu opens.
    static constexpr uint32_t kColourSequencerSubFamily = 56;
    // The two highest user levels see the access-level commands.
    static constexpr uint32_t kAccessItemsLevel = 0x8000000;

    enum class Lookup { None, Row, ColumnHeader, RowHeader, Corner };
    // Several cells and whole columns have no node; otherwise the cell's kind
    // names the lookup (none for a selection without a cell).
    static Lookup SelectedNodeLookup(bool multiCell, GridCellKind kind, bool wholeColumns);

    // The word answered with the selected node for the help topic: 1 for a
    // node of an ordinary view, else the view's own kind.
    static uint16_t HelpKindWord(bool nodeSelected, uint16_t viewKind);

    // Appends what the context menu holds after the selected node's items:
    // Delete when no node was selected but the first selected row has one,
    // then, at the two highest user levels, a separator and the access-level
    // commands.
    static void AppendContextMenuTail(bool nodeSelected, bool hasSelectedRowNode, uint32_t userMode,
                                      std::vector<MenuItem>& items);

    enum class Action {
        None,
        ToggleTranspose,
        ExportGrid,
        DisplayMode0,
        DisplayMode1,
        ShowLoTView,
        Delete,
        EditCurrentCell,
        Cut,
        Copy,
        PasteObjectRefs,
        ContextMenuAtCurrentCell,
    };
    // The action of a command the frame forwards to the grid.
    static Action GridCommandAction(int32_t command);
    // The action of the window's command map (the menu and accelerator ids).
    static Action PaneCommandAction(int32_t command);
    // Whether the command shows checked with this display mode.
    static bool IsCommandChecked(int32_t command, int32_t displayMode);

    // The drag-over effect after one more reference: an accepted reference
    // over a cell copies while Shift is held, else moves; a refused one, or
    // one away from the cells, leaves the effect as it was.
    enum class Effect { None, Copy, Move };
    static Effect NextDragEffect(Effect current, bool accepted, bool overCell, bool shift);
};
