/*
 * Turns key presses into selection changes and scroll bar calls, and answers with what is left for
 * the window to do. KeyDown first rewrites the Insert and Delete combinations, then captures the
 * moving end, the counts and the scroll positions in a KeyContext, and dispatches on the key. Past
 * the fixed lines an absolute position is the display position plus the scroll, so limits on x and
 * y subtract the scroll while limits on absolute positions do not. Typed characters are sorted
 * separately by Character, which changes no state.
 */
#include "ui/grids/GridKeyRules.h"

namespace {

// A snapshot for one key press: the numbers are not refreshed after the selection or a bar moves,
// so a step must not rely on x, y, h or v once it has changed them.
struct KeyContext {
    GridSelection& selection;
    GridSelectionHost& host;
    bool shift;
    int32_t x, y;   // display position of the active range's moving end
    int32_t fc, fr; // fixed display columns and rows
    int32_t nc, nr; // display column and row counts
    int32_t h, v;   // scroll positions

    bool Single() const
    {
        // Without an active range this is false, which keeps the Ctrl arrows from stepping onto a
        // header when nothing is selected.
        const GridSelectionRange* r = selection.ActiveRange();
        return r && r->IsSingle();
    }
    bool Select(int32_t a, int32_t b) const { return selection.SelectCellAt(a, b, shift, true, false, 0, true); }
    // Built as if the horizontal bar stood at 0, so that a is the absolute column.
    bool SelectAtHorizontalZero(int32_t a, int32_t b) const
    {
        return selection.SelectHit(host.HitAt(a, b, 0, v), shift, true, false, 0, true);
    }
    bool SelectAtVerticalZero(int32_t a, int32_t b) const
    {
        return selection.SelectHit(host.HitAt(a, b, h, 0), shift, true, false, 0, true);
    }
    void SelectTheHit(int32_t a, int32_t b) const
    {
        selection.SelectHit(host.HitAt(a, b, h, v), false, false, false, 0, true);
    }

    void Home() const
    {
        // The bar moves only once the selection has accepted the cell, so a refused selection
        // leaves the view where it was.
        if (SelectAtHorizontalZero(1, y))
            host.SetHorizontalPosition(0);
    }
    void End() const
    {
        // The last column as a display position: with 20 columns, 1 fixed and a scroll of 5 this
        // is 20 - 5 + 1 - 1 = 15, which is absolute column 20.
        if (Select(nc - h + fc - 1, y))
            host.HorizontalToMaximum();
    }
    void CtrlHome() const
    {
        if (SelectAtVerticalZero(x, 1))
            host.SetVerticalPosition(0);
    }
    void CtrlEnd() const
    {
        if (Select(x, nr - v + fr - 1))
            host.VerticalToMaximum();
    }

    // Of the moving end; only asked with a selection.
    int32_t AbsoluteColumn() const { return selection.ActiveRange()->movingEnd.column; }
    int32_t AbsoluteRow() const { return selection.ActiveRange()->movingEnd.row; }

    void Tab() const
    {
        // AbsoluteColumn and AbsoluteRow dereference the active range unchecked, so this test has
        // to come first.
        if (!selection.HasSelection())
            return;
        if (!shift) {
            // The bounds are the grid's, so compare absolute positions.
            if (AbsoluteColumn() < nc + fc - 1) {
                // Shift chooses the direction of Tab, so false is passed here instead of the Shift
                // state that the arrow keys hand on.
                selection.MoveTo(x + 1, y, false);
            } else if (AbsoluteRow() < nr + fr - 1) {
                // The next row starts at its first column, wherever the bar stood.
                if (selection.SelectHit(host.HitAt(1, y + 1, 0, v), false, true, false, 0, true))
                    host.SetHorizontalPosition(0);
            }
        } else if (AbsoluteColumn() > 1) {
            selection.MoveTo(x - 1, y, false);
        } else if (AbsoluteRow() > 1) {
            selection.MoveTo(nc + fc - 1, y - 1, false);
        }
    }
};

} // namespace

GridKeyRules::KeyAction GridKeyRules::KeyDown(GridSelection& selection, GridSelectionHost& host, int key, bool shift,
                                              bool ctrl)
{
    // The classic clipboard keys.
    if (key == kKeyInsert && ctrl) {
        // The rewriting must come before the KeyContext is built, since that copies shift. Ctrl is
        // already set here; the two Shift combinations below set it and drop Shift, so they pass
        // the same Ctrl tests as the letter keys.
        key = kKeyC;
    } else if (key == kKeyInsert && shift) {
        key = kKeyV;
        ctrl = true;
        shift = false;
    } else if (key == kKeyDelete && shift) {
        key = kKeyX;
        ctrl = true;
        shift = false;
    }

    const GridSelection::Cell end = selection.MovingEndDisplay();
    const KeyContext k{selection,
                       host,
                       shift,
                       end.column,
                       end.row,
                       host.FixedDisplayColumns(),
                       host.FixedDisplayRows(),
                       host.DisplayColumnCount(),
                       host.DisplayRowCount(),
                       host.HorizontalScroll(),
                       host.VerticalScroll()};
    const bool has = selection.HasSelection();
    // Ctrl on a single cell at the edge of the data steps onto its header,
    // selecting the whole line.
    const bool singleStep = ctrl && !shift && k.Single();

    switch (key) {
    case kKeyLeft:
        if (ctrl) {
            // With one fixed column, Ctrl+Left on a single cell at display column 1 selects header
            // column 0; from any other column it acts as Home.
            if (singleStep && k.x == k.fc)
                k.SelectTheHit(k.fc - 1, k.y);
            else
                k.Home();
        } else if (!has) {
            // With nothing selected there is no cell to move, so the plain arrow goes to the bar
            // and scrolls the view instead.
            host.SendKeyToHorizontalBar(key);
        } else if (k.x > 0) {
            selection.MoveTo(k.x - 1, k.y, shift);
        }
        break;
    case kKeyRight:
        if (ctrl) {
            if (singleStep && k.x == k.fc - 1)
                k.SelectTheHit(k.fc, k.y);
            else
                k.End();
        } else if (!has) {
            host.SendKeyToHorizontalBar(key);
        } else if (k.x < k.nc - k.h + k.fc - 1) {
            // The limit is the display position of the last column, the same one End selects; at
            // the limit the key does nothing.
            selection.MoveTo(k.x + 1, k.y, shift);
        }
        break;
    case kKeyUp:
        if (ctrl) {
            if (singleStep && k.y == k.fr)
                k.SelectTheHit(k.x, k.fr - 1);
            else
                k.CtrlHome();
        } else if (!has) {
            host.SendKeyToVerticalBar(key);
        } else if (k.y > 0) {
            selection.MoveTo(k.x, k.y - 1, shift);
        }
        break;
    case kKeyDown:
        if (ctrl) {
            if (singleStep && k.y == k.fr - 1)
                k.SelectTheHit(k.x, k.fr);
            else
                k.CtrlEnd();
        } else if (!has) {
            host.SendKeyToVerticalBar(key);
        } else if (k.y < k.nr - k.v + k.fr - 1) {
            selection.MoveTo(k.x, k.y + 1, shift);
        }
        break;
    case kKeyHome:
        if (ctrl)
            k.CtrlHome();
        else
            k.Home();
        break;
    case kKeyEnd:
        if (ctrl)
            k.CtrlEnd();
        else
            k.End();
        break;
    case kKeyPageUp:
    case kKeyPageDown:
        // Paging goes to the bar whether or not there is a selection, and makes no selection call
        // here.
        host.SendKeyToVerticalBar(key);
        break;
    case kKeyTab:
        k.Tab();
        break;
    case kKeyEscape:
        selection.ClearSelection();
        return KeyAction::Escape;
    case kKeyA:
        // The corner: whole rows and whole columns.
        if (ctrl)
            selection.SelectCellAt(0, 0, shift, false, false, 0, true);
        break;
    case kKeyC:
    case kKeyX:
        // Ctrl+X, and so Shift+Delete, gives the same answer as Ctrl+C.
        if (ctrl && has)
            return KeyAction::Copy;
        break;
    case kKeyV:
        if (ctrl && has)
            return KeyAction::PasteObjectRefs;
        break;
    default:
        break;
    }
    return KeyAction::None;
}

GridKeyRules::CharAction GridKeyRules::Character(uint32_t character, bool ctrl, bool editorVisible)
{
    // Tab and Enter are tested before Ctrl and the editor, so Enter answers AsDownKey even while
    // an editor is visible.
    if (character == '\t')
        return CharAction::Ignore;
    if (character == '\r')
        return CharAction::AsDownKey;
    if (ctrl || editorVisible)
        return CharAction::Nothing;
    return CharAction::BeginEdit;
}
