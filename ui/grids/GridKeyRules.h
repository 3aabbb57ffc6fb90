#pragma once
// What the grid's keys and typed characters do to its selection and scroll
// bars. Key codes are the virtual-key numbers the grid's keyboard handling
// speaks (the window adapter turns its own key codes into them).
#include <cstdint>

#include "ui/grids/GridSelection.h"

class GridKeyRules {
public:
    static constexpr int kKeyTab = 0x09;
    static constexpr int kKeyReturn = 0x0D;
    static constexpr int kKeyEscape = 0x1B;
    static constexpr int kKeyPageUp = 0x21;
    static constexpr int kKeyPageDown = 0x22;
    static constexpr int kKeyEnd = 0x23;
    static constexpr int kKeyHome = 0x24;
    static constexpr int kKeyLeft = 0x25;
    static constexpr int kKeyUp = 0x26;
    static constexpr int kKeyRight = 0x27;
    static constexpr int kKeyDown = 0x28;
    static constexpr int kKeyInsert = 0x2D;
    static constexpr int kKeyDelete = 0x2E;
    static constexpr int kKeyA = 0x41;
    static constexpr int kKeyC = 0x43;
    static constexpr int kKeyV = 0x56;
    static constexpr int kKeyX = 0x58;

    // What the window does itself after a key; the selection and the bars
    // have been dealt with already.
    enum class KeyAction {
        None,
        Copy,            // copy the selection as text (mode 0, request 3)
        PasteObjectRefs, // paste the clipboard's object references
        Escape,          // the selection was cleared: tell the view, repaint
    };
    // Every key, handled or not, still gets the window's default processing.
    static KeyAction KeyDown(GridSelection& selection, GridSelectionHost& host, int key, bool shift, bool ctrl);

    enum class CharAction {
        Ignore,    // Tab: the key-down handling had it
        AsDownKey, // Enter: handled as the Down key
        Nothing,   // with Ctrl held, or while an editor is visible
        BeginEdit, // start editing the current cell with the character
    };
    // Only BeginEdit continues with the default processing.
    static CharAction Character(uint32_t character, bool ctrl, bool editorVisible);
};
