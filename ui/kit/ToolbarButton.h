#pragma once
// One toolbar button as a docking frame or a view describes it, and the
// control types a frame's toolbar takes.
#include <QIcon>

#include <cstdint>

struct ToolbarButton {
    int32_t commandId = 0;
    uint32_t iconResourceId = 0;
    int iconSize = 16; // square, in pixels
    bool beginGroup = false;
};

// The command-bar control types that the toolbars know.
enum ToolbarControlType : int32_t {
    kToolbarButtonControl = 1,
    kToolbarComboBoxControl = 5,
    kToolbarEditControl = 6,
    kToolbarLabelControl = 8,
    kToolbarCheckBoxControl = 9,
};

// The button's picture resource at the button's size; a null icon when the
// program has no such picture.
QIcon ToolbarButtonIcon(const ToolbarButton& button);
