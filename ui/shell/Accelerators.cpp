/*
 * Supplies one fixed list pairing key combinations with command ids, the same vector on every
 * call.
 */
#include "ui/shell/Accelerators.h"

const std::vector<Accelerator>& CAccelerators::Table()
{
    // Built on the first call and kept until the program ends, so references to it may be held.
    // Looking up a key by id is ambiguous: for 57637 a search from the top meets Ctrl+Shift+V
    // before Ctrl+V.
    static const std::vector<Accelerator> table = {
        {"Ctrl+Shift+C", 51887},
        {"Ctrl+C", 57634},
        {"Ctrl+D", 51832},
        {"Ctrl+Shift+D", 51471},
        {"Ctrl+Shift+E", 51891},
        {"Ctrl+G", 51606},
        {"Ctrl+Shift+G", 51451},
        {"Ctrl+Shift+H", 51911},
        {"Shift+H", 51912},
        {"Ctrl+H", 51909},
        {"Ctrl+N", 51501},
        {"Ctrl+O", 51502},
        {"Ctrl+Alt+Shift+P", 34597},
        {"Ctrl+S", 51504},
        {"Ctrl+T", 51442},
        {"Ctrl+Shift+V", 57637},
        {"Ctrl+V", 57637},
        {"Alt+Return", 51446},
        {"F4", 51446},
        {"Ctrl+Return", 52883},
        {"Alt+Shift+Return", 51897},
        {"Menu", 52885},
        {"Del", 51815},
        {"Ctrl+Del", 51815},
        {"F1", 51533},
        {"Ctrl+Shift+F1", 51533},
        {"F2", 51817},
        {"F3", 51605},
        {"F5", 51447},
        {"F6", 51673},
        {"F7", 51674},
        {"F8", 51603},
        {"F9", 51441},
        {"F11", 51440},
        {"F12", 51452},
        {"Ctrl+Shift+F12", 51861},
    };
    return table;
}
