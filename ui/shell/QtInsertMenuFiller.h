#pragma once
// Fills a Qt menu from the Insert builder's entries: one action per item with
// its command id in the action's data, a separator before each group start
// but the first, the icon of the entry's image in the 16-pixel application
// image list, and a nested menu per popup, filled at once with its own entries.
#include <QIcon>
#include <functional>
#include <vector>

#include "ui/shell/ControlInsert.h"

class QMenu;

class CQtInsertMenuFiller {
public:
    // The icon of an image index of the 16-pixel list; a null icon for none.
    using IconSource = std::function<QIcon(int32_t imageIndex)>;

    // Removes the menu's earlier actions and sub-menus first. Without an icon
    // source the application's 16-pixel image list gives the icons.
    static void Fill(QMenu& menu, const std::vector<InsertMenuEntry>& entries, const IconSource& icons = {});
    static QIcon ApplicationIcon(int32_t imageIndex);
};
