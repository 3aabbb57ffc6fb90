#include "ui/kit/SmallDialogRules.h"

#include <algorithm>

std::string SmallDialogRules::FilterAfterClose(bool accepted, const std::string& editedText)
{
    return accepted ? editedText : std::string();
}

bool SmallDialogRules::WarningNoLongerWanted(bool okPressed, bool alwaysDisplayChecked)
{
    return okPressed && !alwaysDisplayChecked;
}

std::string SmallDialogRules::HelpIdText(uint32_t topic) { return std::to_string(topic); }

int SmallDialogRules::WidthForTitle(int contentWidth, int titleTextWidth, int titleBarHeight)
{
    // The icon, three buttons and the padding around the text, each about a bar's height.
    constexpr int kBarHeightsBesideTheText = 5;
    return std::max(contentWidth, titleTextWidth + kBarHeightsBesideTheText * std::max(titleBarHeight, 0));
}
