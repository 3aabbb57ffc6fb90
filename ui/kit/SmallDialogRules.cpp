#include "ui/kit/SmallDialogRules.h"

std::string SmallDialogRules::FilterAfterClose(bool accepted, const std::string& editedText)
{
    return accepted ? editedText : std::string();
}

bool SmallDialogRules::WarningNoLongerWanted(bool okPressed, bool alwaysDisplayChecked)
{
    return okPressed && !alwaysDisplayChecked;
}

std::string SmallDialogRules::HelpIdText(uint32_t topic) { return std::to_string(topic); }
