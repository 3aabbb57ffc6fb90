#pragma once
// Fills a Qt menu from built menu entries: one action per entry with its
// command id in the action's data, a separator before each group but the
// first, enabled state and check mark exactly as built, the status text as
// the status tip the window's status bar shows on hover. A nested command
// group becomes an empty sub-menu for its builder to fill.
#include <vector>

#include "ui/shell/MenuBuilder.h"

class QMenu;

class CQtMenuFiller {
public:
    // Removes the menu's earlier actions first, so opening twice gives one set.
    static void Fill(QMenu& menu, const std::vector<MenuEntry>& entries);
};
