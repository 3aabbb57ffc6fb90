/*
 * Lists the three wizard commands as menu items and, when one is chosen, looks its id up in a
 * table to start the matching wizard with the menu text as its title.
 */
#include "ui/shell/ControlWizards.h"

#include <string>

#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "ui/kit/GroupWizards.h"

namespace {

struct WizardCommand {
    int32_t command;
    int type;
    uint32_t titleText;
};
// The ids and title texts repeat those in Items, so a change to one list must be made in the other
// too.
constexpr WizardCommand kWizardCommands[] = {{51916, 3, 3213}, {51917, 4, 3223}, {51918, 5, 3231}};
// The area wizards never read the routing kind.
constexpr int kAreaStartValue = 123;

} // namespace

std::vector<MenuItem> CControlWizards::Items(const MenuGroupState&)
{
    return {MenuItem(51916, 3213), MenuItem(51917, 3223), MenuItem(51918, 3231), MenuItem::Separator()};
}

bool CControlWizards::RunWizardCommand(int32_t commandId)
{
    for (const WizardCommand& wizard : kWizardCommands) {
        if (wizard.command != commandId)
            continue;
        std::string title;
        GetLang().GetTextTitle(title, wizard.titleText);
        std::vector<WizardResult> unused;
        GetGroupWizards().RunWizard(wizard.type, kAreaStartValue, {}, unused, WithoutMnemonic(title));
        return true;
    }
    return false;
}
