#pragma once
// The routers view's context menu, its Ctrl-key commands, the keys it leaves
// to the grid's own key handling, and its Edit-menu filter. Qt-free; keys are
// the grid's key codes (GridKeyRules: letters by their capital, 33 to 40 Page
// Up to Down arrow, and the numeric-pad and function keys below).
#include <cstdint>
#include <vector>

#include "ui/kit/MenuItem.h"

class RoutersViewMenu {
public:
    // The "User Mode" levels from which the two blocks of router operations show.
    static constexpr uint32_t kEngineerLevel = 0x10000000;
    static constexpr uint32_t kInstallerLevel = 0x4000000;

    // Commands the view starts itself.
    static constexpr int32_t kIdentifyCommand = 51605;
    static constexpr int32_t kStopIdentifyCommand = 51602;
    static constexpr int32_t kSingleRouterCommand = 51910;

    // Key codes besides the letters.
    static constexpr int kKeyNumpad1 = 0x61;
    static constexpr int kKeyNumpad3 = 0x63;
    static constexpr int kKeyF7 = 0x76;
    static constexpr int kKeyF9 = 0x78;

    // The context menu: the level's router operations, the single-router item
    // when exactly one row node is selected, then identify or, while the
    // identify view toggles, stop identifying.
    static std::vector<MenuItem> ContextMenuItems(uint32_t userLevel, bool oneRowNodeSelected, uint32_t identifyState);

    // The command of a key pressed with Ctrl; 0 for a key without one.
    static int32_t CtrlKeyCommand(int key, uint32_t identifyState);
    // Whether the grid's own key handling gets the key (with or without
    // Ctrl); every other key is swallowed.
    static bool PassesToGrid(int key);

    // The Edit menu of a selected router leaves out delete and in-place edit.
    static void FilterEditMenu(std::vector<MenuItem>& items);
};
