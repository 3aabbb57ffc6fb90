#pragma once
// What a history pane's frame decides without a window: its caption and the
// buttons of its toolbar with their enabled states.
#include <array>
#include <cstdint>
#include <string>

class HistoryFrameRules {
public:
    static constexpr int32_t kResumeCommand = 51620;
    static constexpr int32_t kPauseCommand = 51621;
    static constexpr int32_t kClearCommand = 51622;
    static constexpr int32_t kExportCommand = 52011;
    // The language text put in parentheses after a paused pane's name.
    static constexpr uint32_t kPausedText = 491;

    struct ToolbarRow {
        int32_t commandId;
        uint32_t iconResourceId;
        uint32_t imageFlags;
        bool beginGroup;
        uint32_t textId;
    };
    // The buttons in their order on the toolbar.
    static const std::array<ToolbarRow, 4>& ToolbarRows();

    // What the caption is made of; a text is read only when its flag says it is there.
    struct CaptionParts {
        bool hasView = false;
        bool paused = false;
        bool hasNode = false;
        std::string nodeFullName;
        bool hasLog = false;
        std::string recordText;
        std::string logFileText;
        std::string pausedText; // language text 491
    };
    // The node's full name, else the log's title and its logging text; a
    // paused pane adds " (paused text)". Empty without a view or without both.
    static std::string CaptionText(const CaptionParts& parts);

    // Without a view every command is disabled; resume only while paused,
    // pause only while live; clear and export only with a row to act on.
    // Other commands are not the toolbar's: false.
    static bool IsCommandEnabled(int32_t commandId, bool hasView, bool paused, int32_t rowCount);
};
