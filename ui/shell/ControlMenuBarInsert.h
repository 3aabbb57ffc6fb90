#pragma once
// The placeholder of the main menu's Insert popup. Its one item becomes the
// nested Insert popup, which the insert builder (CControlInsert, key 0) fills
// for the active pane's selected node each time the popup opens.
#include <vector>

#include "ui/kit/MenuItem.h"
#include "ui/shell/MenuBuilder.h"

class CControlMenuBarInsert {
public:
    // One item: the nested Insert group 51517 (text 44).
    static std::vector<MenuItem> Items();
    // The entries the popup shows: the nested Insert popup (caption text 1257),
    // disabled while a long operation runs.
    static std::vector<MenuEntry> Layout(bool busy, const CMenuBuilder::TitleSource& titles);
    static std::vector<MenuEntry> Layout(bool busy);
};
