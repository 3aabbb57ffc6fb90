#pragma once
// The selection rules of the project trees, apart from the window.
#include <cstddef>
#include <cstdint>
#include <vector>

class CXTreeSelection {
public:
    // Whether a selection change with this new item and selected count is
    // passed on: not when both equal the last pair that any tree passed on.
    // A pair passed on is remembered. Main thread.
    static bool PassOn(uint32_t itemRef, size_t selectedCount);
    // The one selected reference, or 0 when not exactly one is selected.
    static uint32_t SingleRef(const std::vector<uint32_t>& selected);
    // The selected references, or, with nothing selected, the remembered one
    // alone (none when it is 0).
    static std::vector<uint32_t> SelectedOrRemembered(const std::vector<uint32_t>& selected, uint32_t remembered);

    // Where a click lands.
    enum class Hit {
        Nowhere,
        // On an item's row, beside its label and icon (indent, expand button).
        Row,
        // On an item's label or icon.
        Label,
    };
    // What the right button does to the selection before the menu opens.
    enum class RightClick {
        Keep,
        Clear,
        // Clear, then select the item alone and make it current.
        SelectAlone,
    };
    // Empty space clears the selection; an unselected item clears it and is
    // selected when the click is on its label; a selected item keeps it all.
    static RightClick RightButtonDown(Hit hit, bool itemSelected);
};
