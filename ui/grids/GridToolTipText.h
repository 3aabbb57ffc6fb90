#pragma once
// The text a grid's tooltip shows for a cell, from what the view answered.
#include <cstddef>
#include <string>

class GridToolTipText {
public:
    // viewAnswered: the view's own tooltip operation answered true, and its
    // tip is shown as it stands (empty included). Otherwise the full cell
    // text when the cell shows it shortened with "...", then the tip, with
    // " - " between them when both are there.
    static std::string Compose(bool viewAnswered, const std::string& tip, const std::string& cellText,
                               bool truncated);

    // Characters (code points) of a UTF-8 text.
    static size_t CharacterCount(const std::string& text);
    // A text this long is still set, but logged first.
    static bool NeedsLengthWarning(const std::string& text) { return CharacterCount(text) > kLongText; }
    // The view calls this with the text before setting it: logs the warning
    // for a long text, nothing else.
    static void LogLength(const std::string& text);

    static constexpr size_t kLongText = 1024;
};
