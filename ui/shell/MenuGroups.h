#pragma once
// The item lists of the main menu's command groups, of the toolbar's
// split-button menus and of the nested groups their lists open, by the id of
// the placeholder (or nested popup) that the main window fills.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CMenuGroups {
public:
    // The list for a placeholder or nested-group id. None means: keep the
    // controls of the last rebuild (the Edit menu while busy), and is also the
    // answer for an id built elsewhere (Insert 51517, the context menu 51521)
    // or unknown. An empty list (a nested group with nothing to offer) shows nothing.
    static std::optional<std::vector<MenuItem>> Items(int32_t placeholderId, const MenuGroupState& state);
    // Whether Items builds the list for the id.
    static bool IsPlaceholder(int32_t id);

    // The start of every nested group's builder: the one disabled entry shown
    // while busy or in live mode 1, or an empty list when the frame is missing
    // (an assertion report under the module name); none when the builder goes on.
    static std::optional<std::vector<MenuItem>> NestedGuard(const MenuGroupState& state, const char* module);
    // A nested group's entry: a literal caption, the caption part of the language text.
    static MenuItem NestedItem(int32_t commandId, int32_t textId);
};
