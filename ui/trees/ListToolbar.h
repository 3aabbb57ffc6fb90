#pragma once
// The rows of the groups pane's "List Toolbar": command, picture, whether a
// group begins before it, and the language text of the button.
#include <array>
#include <cstddef>
#include <cstdint>

class CListToolbar {
public:
    static constexpr const char* kName = "List Toolbar";
    struct Row {
        int32_t commandId;
        uint32_t iconResourceId;
        bool beginGroup;
        uint32_t textId;
    };
    static constexpr size_t kRowCount = 12;
    // The position of the Show keys button, which the list shows only inside a group.
    static constexpr size_t kShowKeysIndex = 9;
    static constexpr int kIconSize = 16;
    static const std::array<Row, kRowCount>& Rows();
};
