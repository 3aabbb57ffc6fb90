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
};
