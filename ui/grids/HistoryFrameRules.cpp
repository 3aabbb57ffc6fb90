/*
 * Turns plain facts about a history pane into its caption and its buttons' states, keeping nothing
 * between calls but a constant button table. Callers pass in the pause, the names and the row
 * count, so no lock or window is touched here.
 */
#include "ui/grids/HistoryFrameRules.h"

const std::array<HistoryFrameRules::ToolbarRow, 4>& HistoryFrameRules::ToolbarRows()
{
    static const std::array<ToolbarRow, 4> rows = {{
        {kResumeCommand, 6000, 16, true, 963},
        {kPauseCommand, 6001, 16, false, 961},
        {kClearCommand, 6002, 16, true, 959},
        {kExportCommand, 6003, 16, false, 848},
    }};
    return rows;
}

std::string HistoryFrameRules::CaptionText(const CaptionParts& parts)
{
    std::string text;
    if (!parts.hasView)
        return text;
    // The node wins over the log: node "Pump 3", paused, with the pause text "paused", gives "Pump
    // 3 (paused)". With neither, the early return avoids a lone pause suffix.
    if (parts.hasNode)
        text = parts.nodeFullName;
    else if (parts.hasLog)
        text = parts.recordText + parts.logFileText;
    else
        return text;
    if (parts.paused)
        text += " (" + parts.pausedText + ")";
    return text;
}

bool HistoryFrameRules::IsCommandEnabled(int32_t commandId, bool hasView, bool paused, int32_t rowCount)
{
    if (!hasView)
        return false;
    switch (commandId) {
    case kResumeCommand:
        return paused;
    case kPauseCommand:
        return !paused;
    case kClearCommand:
    case kExportCommand:
        return rowCount > 0;
    default:
        return false;
    }
}
