#pragma once
// What the main window's command bars hold: the menu-bar popups with their
// command groups and captions, the toolbar's buttons in order with their
// group starts and split buttons, and the captions the toolbar's commands
// take from the language table.
#include <cstdint>
#include <optional>
#include <vector>

class CommandBarTables {
public:
    struct Popup {
        int32_t placeholderId; // the command group that fills the popup
        int32_t captionTextId;
        const char* fallbackCaption; // before the language table is read
    };
    struct ToolbarButton {
        int32_t commandId;
        bool beginGroup;
        bool split; // a button with a popup of the menu of the same number
    };

    static constexpr int kUploadPopupIndex = 4;
    static constexpr int kDevPopupIndex = 8;

    static const std::vector<Popup>& MenuBarPopups();
    static const std::vector<ToolbarButton>& ToolbarButtons();
    // Buttons made but hidden at creation.
    static bool StartsHidden(int32_t commandId);
    // The language text of a toolbar command's caption; none when it has none.
    static std::optional<int32_t> ToolbarCaptionTextId(int32_t commandId);
    // The placeholder of the command group a split button opens.
    static std::optional<int32_t> SplitMenuPlaceholder(int32_t commandId);
};
