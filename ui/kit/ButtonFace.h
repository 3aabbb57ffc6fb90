#pragma once
// What a picture button (a toolbar's or a picture push button) shows,
// without a window: its picture when the program has one, else its caption,
// so that a button whose picture is missing (the program ships few) still
// says what it does. A button with neither stays blank.
#include <string>

class ButtonFace {
public:
    enum class Kind { Picture, Text, Blank };

    static Kind Choose(bool hasPicture, const std::string& caption);
    // The caption a button takes from its language text: the part before the
    // first backslash (the rest is the detail that the tooltip shows), with
    // the blanks at both ends dropped.
    static std::string CaptionOf(const std::string& languageText);
};
