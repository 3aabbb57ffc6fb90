#pragma once
// One entry of a menu's item list. Every menu is built from such a list when
// it opens, so the code that decides which commands a menu offers never
// touches a window class. Command id 0 makes the entry a separator.
#include <cstdint>
#include <string>

struct MenuItem {
    static constexpr int32_t kLiteralText = -1;
    static constexpr int32_t kButton = 1;
    static constexpr int32_t kPopup = 2;

    int32_t commandId = 0;
    // Language text id of the caption; -1: the literal text is the caption.
    int32_t textId = kLiteralText;
    std::string text; // UTF-8, used only when textId is -1
    int32_t controlType = kButton;
    bool checked = false;
    bool enabled = true;

    MenuItem(int32_t commandId, int32_t textId, int32_t controlType = kButton, bool checked = false,
             bool enabled = true);
    MenuItem(int32_t commandId, std::string text, int32_t controlType = kButton, bool checked = false,
             bool enabled = true);

    static MenuItem Separator() { return MenuItem(0, kLiteralText); }
    // An entry saying that a menu has nothing to offer or cannot be used now.
    static MenuItem Disabled(int32_t commandId, int32_t textId) { return MenuItem(commandId, textId, kButton, false, false); }
    bool IsSeparator() const { return commandId == 0; }

    bool operator==(const MenuItem&) const = default;
};
