#pragma once
// What a grid's export decides without a window: the proposed file name,
// the form chosen for the file, and the writing of the text.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class GridExport {
public:
    // The name proposed in the save dialog: the local time as
    // "%Y-%m-%d %H-%M " followed by the non-empty window titles joined by
    // " - ", outermost first. The titles come innermost first (the grid's
    // parent, then its ancestors), each as FileNamePart gives it.
    static std::string DefaultFileName(const std::vector<std::string>& titlesInnermostFirst, const std::tm& now);
    // A window title as part of a file name: without the changed mark ("*",
    // or Qt's "[*]"), every character that no file name may hold (a folder
    // separator, ":", "?", quotes, "<", ">", "|", control characters) as "_",
    // and without blanks at either end.
    static std::string FileNamePart(const std::string& title);

    // The text form (GridRangeTextMode) for the chosen file: tab-separated
    // when its extension (without the dot, as the dialog reports it) is
    // exactly "tsv", else the formula form when Shift is held, else plain CSV.
    static int32_t ExportMode(std::string_view extension, bool shiftHeld);

    // Writes the UTF-8 text with every LF as CR LF, replacing a file that is
    // there. False, with nothing written, for an empty path or an empty text,
    // and false when the file cannot be created or written.
    static bool WriteExportFile(const std::string& path, const std::string& text);
};
