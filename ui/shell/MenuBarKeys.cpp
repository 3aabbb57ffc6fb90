/*
 * Checks modifiers, then the code: Alt+F passes, Ctrl+Alt+F does not.
 */
#include "ui/shell/MenuBarKeys.h"

bool CMenuBarKeys::IsMenuKey(uint32_t key, bool alt, bool ctrl, bool meta)
{
    if (!alt || ctrl || meta)
        return false;
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}
