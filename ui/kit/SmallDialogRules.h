#pragma once
// The decisions of the small dialogs apart from their windows.
#include <cstdint>
#include <string>

class SmallDialogRules {
public:
    // The filter dialog: OK keeps the edited text, Cancel clears the filter.
    static std::string FilterAfterClose(bool accepted, const std::string& editedText);
    // The warning dialog: the user no longer wants the warning when OK is
    // pressed with "Always display this warning message" unchecked.
    static bool WarningNoLongerWanted(bool okPressed, bool alwaysDisplayChecked);
    // The help-id dialog's text for a help topic.
    static std::string HelpIdText(uint32_t topic);
    // The width of a dialog that shows its whole title: the title's text
    // beside the window icon and up to three title-bar buttons (some window
    // managers keep minimise and maximise on a dialog), each about as wide as
    // the bar is high, with the bar's padding; never narrower than its content.
    static int WidthForTitle(int contentWidth, int titleTextWidth, int titleBarHeight);
};
