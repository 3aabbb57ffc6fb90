#pragma once
// The one routine that shows a context menu (trees, lists, grids, reports).
// A window fills the shared item list (ContextMenuItems) and tracks it here;
// when the popup opens, the list as it is then becomes the menu's entries,
// and the chosen command goes to the main frame's dispatcher.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/kit/MenuItem.h"
#include "ui/shell/MenuBuilder.h"

class CCmdHandler;
class QMenu;
class QWidget;

class CControlContext {
public:
    // The one disabled entry of a list that reached the popup empty.
    static constexpr int32_t kEmptyCommand = 51803;
    static constexpr int32_t kEmptyText = 1001;
    // An entry that shows nothing in a context menu.
    static constexpr int32_t kNoEntryCommand = 52046;
    static constexpr int32_t kDeleteCommand = 51815;

    // The entries the popup shows for the list (Qt-free). Separators mark the
    // next entry as a group start; the five nested-group ids become nested
    // groups (Insert disabled while busy); 52046 shows nothing; delete is left
    // out while busy. Every other entry is a plain button captioned from the
    // language table (the literal when its text id is -1) and disabled while
    // busy, except 51460, 51525, 51526 and 51601, which always take their
    // language caption and stay enabled. The items' control type, check mark
    // and enabled fields are not used. An empty list gives the disabled 51803.
    static std::vector<MenuEntry> BuildLayout(const std::vector<MenuItem>& items, bool busy,
                                              const CMenuBuilder::TitleSource& titles);
    static std::vector<MenuEntry> BuildLayout(const std::vector<MenuItem>& items, bool busy);

    // What the menu hands its work to: the main frame's dispatcher, and the
    // frame's filling of a nested command group when its popup opens (the
    // Insert group 51517 at once, when the menu itself opens).
    struct Target {
        std::function<void(int32_t commandId)> run;
        std::function<void(QMenu& menu, int32_t groupId)> fillGroup;
    };
    // The main frame's dispatcher and groups; a context menu's Insert entry
    // is itself the Insert popup, so it takes the builder's items directly.
    static Target FrameTarget(CCmdHandler& frame);

    // Shows the list at (x, y) in the window's client coordinates. An empty
    // list shows nothing (the references are not looked at); with object
    // references their node entries are appended to ContextMenuItems first
    // (CMenuHelper::GetMenuItems). Blocks until the menu closes; the chosen
    // command runs after that. A null window, or no frame, is an assertion
    // report and nothing is shown. This form takes the application's frame.
    static void TrackContextMenu(const std::vector<uint32_t>* objectRefs, std::vector<MenuItem>& items,
                                 QWidget* window, int x, int y);
    static void TrackContextMenu(const std::vector<uint32_t>* objectRefs, std::vector<MenuItem>& items,
                                 QWidget* window, int x, int y, const Target& target);

    // Fills an opening popup from the layout of the list (busy as the progress
    // record says now) and connects its nested groups to the target.
    static void FillMenu(QMenu& menu, const std::vector<MenuItem>& items, const Target& target);
};
